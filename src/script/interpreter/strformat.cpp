/*
 * Renders printf-like templates in three ways, for scripts and for C++ callers. One walks a
 * template over script call arguments and appends to a string; the display and format rows hand it
 * their template and the index of the first value. One fills a fixed buffer from 64-bit slots in
 * the same template language. The last rebuilds each C printf conversion with length letters of
 * its own and lets snprintf render it. The two slot readers share slot_float, and nothing is kept
 * between calls.
 */
#include "script/interpreter/strformat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace script {

namespace {

constexpr int kMaxWidth = 32767;
constexpr int kMaxPrecision = 1000;

// Pairs are folded from the left, so "%%%" becomes "%%" and a single '%' stays.
std::string fold_percent(const std::string& t)
{
	std::string r;
	for (size_t i = 0; i < t.size(); ++i) {
		r += t[i];
		if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == '%')
			++i;
	}
	return r;
}

}  // namespace

void StrFormatStr(const callargs& args, int first, std::string& result, const std::string& tmpl)
{
	const int cparams = args.count() - first;
	if (cparams <= 0) {
		result += fold_percent(tmpl);
		return;
	}
	int started = 0;
	int next = first;
	const size_t n = tmpl.size();
	for (size_t i = 0; i < n;) {
		const char ch = tmpl[i];
		// Once as many conversions have started as there are arguments, a further '%' is plain
		// text: with the one argument 5, "%d %d" gives "5 %d". This keeps next inside the
		// arguments.
		if (ch != '%' || started >= cparams) {
			result += ch;
			++i;
			if (ch == '%' && i < n && tmpl[i] == '%')
				++i;
			continue;
		}
		if (++i >= n)
			return;
		if (tmpl[i] == '%') {
			result += '%';
			++i;
			continue;
		}
		++started;
		bool left = false;
		char pad = ' ';
		int width = 0, precision = 4;
		if (tmpl[i] == '-') {
			left = true;
			if (++i >= n)
				return;
		}
		if (tmpl[i] == '#') {
			if (++i >= n)
				return;
			pad = tmpl[i];
			if (++i >= n)
				return;
		}
		if (tmpl[i] >= '0' && tmpl[i] <= '9') {
			if (tmpl[i] == '0')
				pad = '0';
			while (i < n && tmpl[i] >= '0' && tmpl[i] <= '9') {
				// Clamping at each digit keeps the int from overflowing: the largest step is 32767
				// * 10 + 9 = 327,679.
				width = std::min(kMaxWidth, width * 10 + (tmpl[i] - '0'));
				++i;
			}
			if (i >= n)
				return;
		}
		if (tmpl[i] == '.') {
			precision = 0;
			++i;
			while (i < n && tmpl[i] >= '0' && tmpl[i] <= '9') {
				precision = std::min(kMaxPrecision, precision * 10 + (tmpl[i] - '0'));
				++i;
			}
			if (i >= n)
				return;
		}
		const char conv = tmpl[i++];
		std::string text;
		int padWidth = width;
		char b[64];
		switch (conv) {
		case 'd':
		case 'i':
			snprintf(b, sizeof b, "%lld", static_cast<long long>(args.value(next++)));
			text = b;
			break;
		case 'x':
		case 'X':
			snprintf(b, sizeof b, conv == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(args.value(next++)));
			text = b;
			break;
		case 'f':
		case 'F': {
			const double v = static_cast<double>(args.real(next++));
			// Measured first, since b is too small for 1,000 decimals. The extra byte holds
			// snprintf's terminator and is cut off again.
			const int len = snprintf(nullptr, 0, "%.*f", precision, v);
			text.resize(static_cast<size_t>(len) + 1);
			snprintf(text.data(), text.size(), "%.*f", precision, v);
			text.resize(static_cast<size_t>(len));
			break;
		}
		case 'c': {
			const char c = static_cast<char>(args.value(next++));
			if (c)
				text = std::string(1, c);
			// The character is taken off the width here and counts as 0 in fill, so "%3c" pads by
			// two even when a zero byte adds no text.
			padWidth = width - 1;
			break;
		}
		case 's':
			if (!args.text(next++, text))
				text = "NULL";
			break;
		case '%':
			// After flags or a width '%' is a conversion of its own: no
			// argument, padded like the others.
			text = "%";
			break;
		default:
			result += conv;
			continue;
		}
		const int fill = padWidth - static_cast<int>(conv == 'c' ? 0 : text.size());
		if (fill > 0 && !left)
			result.append(static_cast<size_t>(fill), pad);
		result += text;
		if (fill > 0 && left)
			result.append(static_cast<size_t>(fill), pad);
	}
}

int64_t SI_display(cinterpreter&, callargs& args)
{
	std::string out, t;
	// A nonzero first argument is the template. After a zero one the second argument is printed as
	// it stands, its '%' signs untouched, like an argument that comes alone.
	if (args.count() >= 2 && args.value(0) != 0) {
		args.text(0, t);
		StrFormatStr(args, 1, out, t);
	} else if (args.count() >= 2) {
		args.text(1, out);
	} else if (args.count() == 1) {
		args.text(0, out);
	}
	fwrite(out.data(), 1, out.size(), stdout);
	fflush(stdout);
	return 0;
}

int64_t SI_format(cinterpreter&, callargs& args)
{
	if (args.count() < 2)
		return 0;
	std::string out, t;
	args.text(1, t);
	StrFormatStr(args, 2, out, t);
	// Written after the arguments have been read, so the destination may also be one of them.
	args.write_text(0, out);
	return args.value(0);
}

namespace {

// A float slot: the single in its low 32 bits.
double slot_float(int64_t v)
{
	const uint32_t bits = static_cast<uint32_t>(v);
	float f;
	std::memcpy(&f, &bits, sizeof f);
	return static_cast<double>(f);
}

}  // namespace

char* SFormatStr(char (&result)[kSFormatBufferSize], const char* tmpl, const int64_t* params, size_t count)
{
	// 32,762 bytes, the 5 of " ...\n" and the terminator make exactly the 32,768 of the buffer;
	// raising this limit alone would write past its end.
	constexpr size_t kLimit = 32762;        // output stops here
	constexpr size_t kStringLimit = 32751;  // a string argument stops here
	size_t o = 0;
	size_t next = 0;
	auto arg = [&]() -> int64_t {
		const int64_t v = next < count && params ? params[next] : 0;
		++next;
		return v;
	};
	auto put = [&](char c) {
		if (o < kLimit)
			result[o++] = c;
	};
	auto puts = [&](const char* t, size_t n) {
		for (size_t k = 0; k < n; ++k)
			put(t[k]);
	};
	bool ended = false;
	const char* t = tmpl ? tmpl : "";
	while (*t && o < kLimit && !ended) {
		if (*t != '%') {
			put(*t++);
			continue;
		}
		++t;
		bool left = false;
		char pad = ' ';
		int width = 0, precision = 4;
		if (*t == '-') {
			left = true;
			++t;
		}
		// Testing t[1] keeps a template that ends in '#' from moving t past its terminator.
		if (*t == '#' && t[1]) {
			pad = t[1];
			t += 2;
		} else if (*t == '#') {
			break;
		}
		if (*t >= '0' && *t <= '9') {
			if (*t == '0')
				pad = '0';
			for (; *t >= '0' && *t <= '9'; ++t)
				width = std::min(kMaxWidth, width * 10 + (*t - '0'));
		}
		if (*t == '.') {
			precision = 0;
			for (++t; *t >= '0' && *t <= '9'; ++t)
				precision = std::min(kMaxPrecision, precision * 10 + (*t - '0'));
		}
		if (!*t)
			break;
		const char conv = *t++;
		char num[512];
		const char* text = num;
		size_t len = 0;
		int padWidth = width;
		bool isString = false;
		switch (conv) {
		case 'd':
		case 'i':
			snprintf(num, sizeof num, "%lld", static_cast<long long>(arg()));
			break;
		case 'x':
		case 'X':
			snprintf(num, sizeof num, conv == 'x' ? "%llx" : "%llX", static_cast<unsigned long long>(arg()));
			break;
		case 'f':
		case 'F':
			// With 100 decimals at most, the longest float takes a sign, 39 digits, a point and
			// the decimals: 141 characters, well within num.
			snprintf(num, sizeof num, "%.*f", std::min(precision, 100), slot_float(arg()));
			break;
		case 'c':
			num[0] = static_cast<char>(arg());
			num[1] = '\0';
			padWidth = width - 1;
			break;
		case 's': {
			const int64_t v = arg();
			// A nonzero slot is used as an address, so the caller must keep zero-terminated text
			// there during the call.
			text = v ? reinterpret_cast<const char*>(v) : "NULL";
			isString = true;
			break;
		}
		default:
			put(conv);
			continue;
		}
		len = conv == 'c' ? (num[0] ? 1 : 0) : strlen(text);
		const int fill = padWidth - static_cast<int>(conv == 'c' ? 0 : len);
		if (fill > 0 && !left)
			for (int k = 0; k < fill && o < kLimit; ++k)
				put(pad);
		if (isString) {
			for (size_t k = 0; k < len && o < kStringLimit; ++k)
				put(text[k]);
			// For a string begun below the limit, 32,751 + 8 = 32,759 stays under kLimit, so the
			// closing " ...\n" is not added too. The break also leaves out padding on the right.
			if (len > kStringLimit) {
				puts("...\n...\n", 8);
				ended = true;
				break;
			}
		} else {
			puts(text, len);
		}
		if (fill > 0 && left)
			for (int k = 0; k < fill && o < kLimit; ++k)
				put(pad);
	}
	if (o >= kLimit) {
		memcpy(result + o, " ...\n", 5);
		o += 5;
	}
	result[o] = '\0';
	return result;
}

void script_sprintf(std::string& s, const char* format, int count, const int64_t* params)
{
	// Cleared before format is read, so neither format nor a %s slot may point into s.
	s.clear();
	const char* f = format ? format : "";
	if (count < 0 || count > 33) {
		char b[128];
		snprintf(b, sizeof b, "Too many parameters (%d) for formatted writing, max parameters 32.", count);
		s = b;
		return;
	}
	// Nothing is parsed here, so "%%" stays doubled.
	if (count == 0) {
		s = f;
		return;
	}
	int next = 0;
	auto arg = [&]() -> int64_t { return next < count && params ? params[next++] : (++next, 0); };
	while (*f) {
		if (*f != '%') {
			s += *f++;
			continue;
		}
		// One conversion: flags, width, precision (a '*' takes a slot),
		// length letters, the conversion character.
		std::string spec = "%";
		++f;
		// strchr also finds the terminator, so without the test of *f the loop would run past the
		// end.
		while (*f && strchr("-+ #0'", *f))
			spec += *f++;
		auto number = [&]() {
			if (*f == '*') {
				// The slot's number is written into spec as digits, before the value's slot is
				// read: "%*d" over 6 and 42 becomes "%6lld" and prints 42 after four spaces.
				spec += std::to_string(std::clamp<int64_t>(arg(), -kMaxWidth, kMaxWidth));
				++f;
			}
			int v = 0;
			bool any = false;
			for (; *f >= '0' && *f <= '9'; ++f) {
				v = std::min(kMaxWidth, v * 10 + (*f - '0'));
				any = true;
			}
			if (any)
				spec += std::to_string(v);
		};
		number();
		if (*f == '.') {
			spec += *f++;
			number();
		}
		// Dropped because the cases below add letters that match the type they pass: "%hd" over
		// 70000 prints 70000.
		while (*f && strchr("hlLqjzt", *f))
			++f;
		if (!*f)
			break;
		const char conv = *f++;
		// Each caller must pair value with a conversion of its type, as snprintf cannot check it.
		auto render = [&](auto value, const std::string& full) {
			const int len = snprintf(nullptr, 0, full.c_str(), value);
			if (len <= 0)
				return;
			std::string b(static_cast<size_t>(len) + 1, '\0');
			snprintf(b.data(), b.size(), full.c_str(), value);
			s.append(b.data(), static_cast<size_t>(len));
		};
		switch (conv) {
		case 'd':
		case 'i':
			render(static_cast<long long>(arg()), spec + "lld");
			break;
		case 'u':
		case 'x':
		case 'X':
		case 'o':
			render(static_cast<unsigned long long>(arg()), spec + "ll" + conv);
			break;
		case 'f':
		case 'F':
		case 'e':
		case 'E':
		case 'g':
		case 'G':
		case 'a':
		case 'A':
			render(slot_float(arg()), spec + conv);
			break;
		case 'c': {
			// A zero byte would end the C text: it produces nothing.
			const int c = static_cast<unsigned char>(arg());
			// Rendering an empty string keeps the padding: "%3c" over a zero byte gives three
			// spaces.
			if (c)
				render(c, spec + "c");
			else
				render("", spec + "s");
			break;
		}
		case 's': {
			const int64_t v = arg();
			render(v ? reinterpret_cast<const char*>(v) : "NULL", spec + "s");
			break;
		}
		case 'p':
			render(static_cast<unsigned long long>(arg()), spec + "llx");
			break;
		case 'n':
			// The slot is still used up, so later conversions keep their places.
			arg();
			break;
		case '%':
			s += '%';
			break;
		default:
			s += conv;
			break;
		}
	}
}

}  // namespace script
