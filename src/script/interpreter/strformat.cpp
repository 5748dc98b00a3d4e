#include "script/interpreter/strformat.h"

#include <algorithm>
#include <cstdio>

namespace script {

namespace {

constexpr int kMaxWidth = 32767;
constexpr int kMaxPrecision = 1000;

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
			padWidth = width - 1;
			break;
		}
		case 's':
			if (!args.text(next++, text))
				text = "NULL";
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
	args.write_text(0, out);
	return args.value(0);
}

}  // namespace script
