#include "script/runtime/stringobjects.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/base64.h"
#include "base/charsets.h"
#include "base/corestate.h"
#include "base/cregex.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/textconv.h"
#include "base/urlcredentials.h"
#include "db/database.h"
#include "db/datapool.h"
#include "script/interpreter/scriptvalues.h"
#include "script/interpreter/strformat.h"
#include "script/runtime/assets.h"
#include "script/runtime/messagehooks.h"
#include "script/runtime/netweight.h"

namespace script {

size_t utf8_pos_to_byte(const std::string& s, uint64_t pos)
{
	size_t b = 0;
	while (pos > 0 && b < s.size()) {
		const unsigned char c = static_cast<unsigned char>(s[b]);
		b += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
		--pos;
	}
	return std::min(b, s.size());
}

size_t utf8_byte_to_pos(const std::string& s, size_t off)
{
	size_t n = 0;
	for (size_t b = 0; b < off && b < s.size(); ++n) {
		const unsigned char c = static_cast<unsigned char>(s[b]);
		b += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
	}
	return n;
}

namespace {

// ---------------------------------------------------------------- helpers

cstring* str(const callargs& a, int i) { return static_cast<cstring*>(a.object(i, kString)); }

bool has_text(const callargs& a, int i)
{
	std::string t;
	return a.text(i, t);
}

std::string base64_of(const std::string& s)
{
	return Base64Encode(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
}

std::string base64_decoded(const std::string& s)
{
	unsigned int len = static_cast<unsigned int>(s.size());
	unsigned char* d = Base64Decode(reinterpret_cast<const unsigned char*>(s.c_str()), len);
	std::string r(reinterpret_cast<const char*>(d), len);
	delete[] d;
	return r;
}

// The text of argument i, used as a format over the arguments after it when
// there are more than i + 1.
std::string formatted(const callargs& a, int i)
{
	std::string t = a.str(i);
	if (a.count() > i + 1) {
		std::string r;
		StrFormatStr(a, i + 1, r, t);
		return r;
	}
	return t;
}

// The String's own character buffer as a handle (one per String).
int64_t buffer_of(cinterpreter& ip, const callargs& a, cstring* s)
{
	return s ? ip.space().object_view(a.value(0), s) : 0;
}

// Writes an integer into the script variable or array element at the handle;
// false when it names no room for it.
bool put_int(cinterpreter& ip, int64_t h, int64_t v)
{
	unsigned char* p = ip.space().resolve(h, 8);
	if (!p)
		return false;
	memcpy(p, &v, 8);
	return true;
}

bool get_int(cinterpreter& ip, int64_t h, int64_t& v)
{
	const unsigned char* p = ip.space().resolve(h, 8);
	if (!p)
		return false;
	memcpy(&v, p, 8);
	return true;
}

bool is_object_pattern(const std::string& s, std::string& pattern)
{
	if (s.rfind("regexp:", 0) == 0 && s.size() >= 8) {
		pattern = s.substr(7);
		return true;
	}
	if (s.rfind("pcre:", 0) == 0 && s.size() >= 6) {
		pattern = s.substr(5);
		return true;
	}
	return false;
}

void put_utf8_cp(std::string& out, unsigned long cp)
{
	if (cp)
		put_utf8(out, cp);
}

std::string reverse_chars(const std::string& s)
{
	cstring c(s);
	c.reverse();
	return c;
}

// One match of a pattern: its entries (0 the whole match, then the groups)
// as byte offset and length; -1 for a group that took no part.
struct match {
	size_t start = 0, length = 0;
	std::vector<std::pair<int64_t, int64_t>> entries;
};

bool find_pattern(const std::string& pattern, const std::string& subject, size_t from, const int options[3], match& m)
{
	if (from >= subject.size())
		return false;
	idlist ids;
	int opts[3] = {options[0], options[1], options[2]};
	size_t len = 0;
	const size_t at = cregex::pcre(cstring(pattern), cstring(subject), from, len, &ids, opts);
	if (at == static_cast<size_t>(-1)) {
		ids.clear(true);
		return false;
	}
	m.start = at;
	m.length = len;
	m.entries.clear();
	for (idtype* e = ids.first(); e && m.entries.size() < 100; e = ids.next())
		m.entries.emplace_back(e->l1, e->l2);
	ids.clear(true);
	return true;
}

// The replacement text of a pattern match: the markers of every entry, in
// ascending order of entries.
std::string replacement(const std::string& repl, const std::string& subject, const match& m)
{
	std::string r = repl;
	auto replace_all = [&r](const std::string& what, const std::string& with) {
		for (size_t p = r.find(what); p != std::string::npos; p = r.find(what, p + with.size()))
			r.replace(p, what.size(), with);
	};
	for (size_t i = 0; i < m.entries.size(); ++i) {
		const auto& e = m.entries[i];
		const std::string t = e.first < 0 ? std::string()
		                                   : subject.substr(static_cast<size_t>(e.first), static_cast<size_t>(e.second));
		const std::string n = std::to_string(i);
		replace_all("\\" + n, t);
		replace_all("\\u" + n, cstring(t).upper());
		replace_all("\\l" + n, cstring(t).lower());
		replace_all("\\r" + n, reverse_chars(t));
		if (i < 10) {
			// "\p", a fill character, the entry's digit: the fill once per byte.
			const char digit = static_cast<char>('0' + i);
			for (size_t p = r.find("\\p"); p != std::string::npos;) {
				if (p + 3 < r.size() && r[p + 3] == digit) {
					const std::string fill(t.size(), r[p + 2]);
					r.replace(p, 4, fill);
					p = r.find("\\p", p + fill.size());
				} else {
					p = r.find("\\p", p + 2);
				}
			}
		}
	}
	return r;
}

int options_at(const callargs& a, int first, int out[3])
{
	for (int k = 0; k < 3; ++k)
		out[k] = static_cast<int>(a.integer(first + k));
	return 0;
}

// ---------------------------------------------------------------- creation, access

int64_t SC_alloc(cinterpreter& ip, callargs& a)
{
	std::string t;
	if (a.count() == 1)
		t = a.str(0);
	else if (a.count() >= 2)
		t = formatted(a, 0);
	return ip.new_string(t);
}

int64_t SC_release(cinterpreter& ip, callargs& a)
{
	if (cstring* s = str(a, 0))
		ip.release(kString, s, true, false);
	return 0;
}

int64_t SC_length(cinterpreter&, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s)
		return 0;
	if (a.count() >= 2 && a.integer(1) == 0)
		return static_cast<int64_t>(utf8_byte_to_pos(*s, s->size()));
	return static_cast<int64_t>(s->size());
}

int64_t SC_get(cinterpreter& ip, callargs& a) { return buffer_of(ip, a, str(a, 0)); }

int64_t SC_set(cinterpreter& ip, callargs& a)
{
	if (a.count() < 2 || a.value(0) == 0 || !has_text(a, 1))
		return a.value(0);
	a.write_text(0, formatted(a, 1));
	if (a.type(0) != cstring_)
		ip.override_return_type(a.type(0));
	return a.value(0);
}

int64_t SC_append(cinterpreter&, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s)
		return 0;
	std::string_view t;
	if (a.count() > 2)
		s->append(formatted(a, 1));
	else if (a.text_view(1, t))
		s->append(t);  // straight from its place, which may be s itself
	return a.value(0);
}

// ---------------------------------------------------------------- editing

int64_t SC_replace_all(cinterpreter& ip, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s)
		return 0;
	const std::string what = a.str(1), with = a.str(2);
	if (!what.empty())
		s->replace_all(cstring(what), cstring(with));
	return buffer_of(ip, a, s);
}

int64_t SC_replace_multis(cinterpreter& ip, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s)
		return 0;
	std::string chars = a.str(1);
	if (chars.empty())
		chars = " ";
	for (char c : chars) {
		std::string r;
		for (char x : *s)
			if (!(x == c && !r.empty() && r.back() == c))
				r += x;
		s->assign(r);
	}
	return buffer_of(ip, a, s);
}

int64_t SC_token_count(cinterpreter&, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s)
		return 0;
	return s->get_token_count(static_cast<char>(a.integer(1)));
}

int64_t SC_token(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s)
		return 0;
	const int64_t n = a.integer(2);
	return ip.own_string(a, n < 0 ? std::string() : std::string(s->get_token(static_cast<UInt32>(n), static_cast<char>(a.integer(1)))));
}

// Changes the String argument 0 in place; answers it (0 when missing).
template <class F>
int64_t in_place(const callargs& a, F change)
{
	cstring* s = str(a, 0);
	if (!s)
		return 0;
	change(*s);
	return a.value(0);
}

int64_t SC_upper(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& s) { s.to_upper(); });
}
int64_t SC_lower(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& s) { s.to_lower(); });
}
int64_t SC_trim(cinterpreter&, callargs& a)
{
	return in_place(a, [&a](cstring& s) { s = s.trim(static_cast<char>(a.integer(1))); });
}
int64_t SC_reverse(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& s) { s.assign(reverse_chars(s)); });
}

int64_t SC_insert(cinterpreter&, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s || !has_text(a, 2))
		return 0;
	const size_t at = a.integer(1) < 0 ? s->size() : utf8_pos_to_byte(*s, static_cast<uint64_t>(a.integer(1)));
	s->insert(at, a.str(2));
	return a.value(0);
}

// The byte range of the characters from position on, length characters
// (absent, 0 or negative: to the end).
void char_range(const std::string& s, const callargs& a, size_t& from, size_t& to)
{
	from = utf8_pos_to_byte(s, static_cast<uint64_t>(a.integer(1)));
	const int64_t len = a.integer(2);
	to = a.count() < 3 || len <= 0 ? s.size() : utf8_pos_to_byte(s, static_cast<uint64_t>(utf8_byte_to_pos(s, from)) + static_cast<uint64_t>(len));
}

int64_t SC_erase(cinterpreter&, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s)
		return 0;
	size_t from, to;
	char_range(*s, a, from, to);
	s->erase(from, to - from);
	return a.value(0);
}

int64_t SC_substring(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	if (a.count() < 2 || !s)
		return ip.own_string(a, std::string());
	size_t from, to;
	char_range(*s, a, from, to);
	return ip.own_string(a, s->substr(from, to - from));
}

// ---------------------------------------------------------------- numbers

int64_t SC_to_int(cinterpreter&, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s)
		return 0;
	const cstring trimmed = s->trim();
	// Its bytes and the terminator after them.
	const char* t = trimmed.c_str();
	const size_t n = trimmed.size();
	size_t i = 0;
	bool neg = false;
	if (i < n && (t[i] == '-' || t[i] == '+'))
		neg = t[i++] == '-';
	if (i < n && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
		const uint64_t v = strtoull(t + i + 2, nullptr, 16);
		return static_cast<int64_t>(neg ? 0 - v : v);
	}
	if (i >= n || t[i] < '0' || t[i] > '9')
		return 0;
	const double d = strtod(t + i, nullptr);
	if (!std::isfinite(d) || d >= 9.2e18)
		return neg ? INT64_MIN : INT64_MAX;
	const int64_t v = static_cast<int64_t>(d);
	return neg ? -v : v;
}

int64_t SC_from_int(cinterpreter& ip, callargs& a)
{
	return ip.own_string(a, a.count() < 1 ? std::string() : std::to_string(a.integer(0)));
}

int64_t SC_to_float(cinterpreter&, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s)
		return callargs::real_result(0.0f);
	std::string t = *s;
	std::replace(t.begin(), t.end(), ',', '.');
	return callargs::real_result(static_cast<float>(strtod(t.c_str(), nullptr)));
}

// v written with a printf format that holds at most one floating-point
// conversion (flags, width and precision of up to three digits, "%%" as
// text); false for any other format, which is never handed to printf.
bool format_float(const std::string& fmt, double v, std::string& out)
{
	int conversions = 0;
	for (size_t i = 0; i < fmt.size(); ++i) {
		if (fmt[i] != '%')
			continue;
		if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
			++i;
			continue;
		}
		size_t j = i + 1;
		while (j < fmt.size() && strchr("-+ #0", fmt[j]))
			++j;
		for (int n = 0; j < fmt.size() && isdigit(static_cast<unsigned char>(fmt[j])); ++n, ++j)
			if (n == 3)
				return false;
		if (j < fmt.size() && fmt[j] == '.') {
			++j;
			for (int n = 0; j < fmt.size() && isdigit(static_cast<unsigned char>(fmt[j])); ++n, ++j)
				if (n == 3)
					return false;
		}
		if (j < fmt.size() && fmt[j] == 'l')
			++j;
		if (j >= fmt.size() || !strchr("fFeEgGaA", fmt[j]) || ++conversions > 1)
			return false;
		i = j;
	}
	const int n = snprintf(nullptr, 0, fmt.c_str(), v);
	if (n < 0)
		return false;
	std::vector<char> b(static_cast<size_t>(n) + 1);
	snprintf(b.data(), b.size(), fmt.c_str(), v);
	out.assign(b.data(), static_cast<size_t>(n));
	return true;
}

int64_t SC_from_float(cinterpreter& ip, callargs& a)
{
	std::string fmt = "%f", r;
	if ((a.count() >= 2 && !a.text(1, fmt)) || !format_float(fmt, static_cast<double>(a.number(0)), r))
		r.clear();  // a missing or unusable format leaves the result empty
	return ip.own_string(a, r);
}

// ---------------------------------------------------------------- comparing, searching

int64_t SC_compare(cinterpreter&, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s || !has_text(a, 1))
		return -1;
	std::string x = *s, y = a.str(1);
	const int64_t maxLength = a.integer(2);
	if (a.integer(3) != 0) {
		// The net-weight forms, the second text's against the first's.
		const int c = text::compare_netweight_strings(*s, cstring(y),
			maxLength > 0 && maxLength <= INT_MAX ? static_cast<int>(maxLength) : 0);
		return c < 0 ? -1 : c > 0 ? 1 : 0;
	}
	if (maxLength > 0) {
		x = x.substr(0, static_cast<size_t>(maxLength));
		y = y.substr(0, static_cast<size_t>(maxLength));
	}
	const int c = x.compare(y);  // unsigned bytes; a shorter prefix first
	return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int64_t SC_find(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s || !has_text(a, 1))
		return -1;
	const std::string search = a.str(1);
	const int64_t from = a.integer(2);
	std::string pattern;
	if (!is_object_pattern(search, pattern)) {
		// Literal: bytes, from the byte offset the position gives as it is.
		if (from < 0 || static_cast<size_t>(from) > s->size())
			return -1;
		const size_t p = s->find(search, static_cast<size_t>(from));
		return p == std::string::npos ? -1 : static_cast<int64_t>(p);
	}
	int opts[3];
	options_at(a, 5, opts);
	match m;
	if (!find_pattern(pattern, *s, utf8_pos_to_byte(*s, static_cast<uint64_t>(from)), opts, m))
		return -1;
	const int64_t at = static_cast<int64_t>(utf8_byte_to_pos(*s, m.start));
	auto chars = [&](int64_t start, int64_t len) {
		return static_cast<int64_t>(utf8_byte_to_pos(*s, static_cast<size_t>(start + len)) -
			utf8_byte_to_pos(*s, static_cast<size_t>(start)));
	};
	if (a.value(3))
		a.put_int(3, chars(static_cast<int64_t>(m.start), static_cast<int64_t>(m.length)));
	if (a.value(4)) {
		int64_t h = a.value(4);
		bool room = true;
		for (const auto& e : m.entries) {
			const int64_t pos = e.first < 0 ? -1 : static_cast<int64_t>(utf8_byte_to_pos(*s, static_cast<size_t>(e.first)));
			const int64_t len = e.first < 0 ? 0 : chars(e.first, e.second);
			room = put_int(ip, h, pos) && put_int(ip, h + 8, len);
			if (!room)
				break;
			h += 16;
		}
		if (room && put_int(ip, h, -1))
			put_int(ip, h + 8, 0);
		if (!room)
			wlog("# %s: matches cut to the array\n", a.name().c_str());
	}
	return at;
}

int64_t SC_replace(cinterpreter&, callargs& a)
{
	cstring* s = str(a, 0);
	if (!s || !has_text(a, 1) || !has_text(a, 2))
		return 0;
	const std::string search = a.str(1), repl = a.str(2);
	const bool all = a.count() < 5 || a.integer(4) != 0;
	std::string pattern;
	if (!is_object_pattern(search, pattern)) {
		if (search.empty())
			return all ? a.value(0) : 0;
		if (all) {
			s->replace_all(cstring(search), cstring(repl));
		} else {
			const size_t p = s->find(search);
			if (p != std::string::npos)
				s->replace(p, search.size(), repl);
		}
		return a.value(0);
	}
	int opts[3];
	options_at(a, 5, opts);
	size_t from = utf8_pos_to_byte(*s, static_cast<uint64_t>(a.integer(3)));
	match m;
	while (find_pattern(pattern, *s, from, opts, m)) {
		if (m.length == 0) {
			// An empty match replaces nothing; go on one character further.
			from = utf8_pos_to_byte(*s, utf8_byte_to_pos(*s, m.start) + 1);
			if (from <= m.start || !all)
				break;
			continue;
		}
		const std::string with = replacement(repl, *s, m);
		s->replace(m.start, m.length, with);
		from = m.start + with.size();
		if (!all)
			break;
	}
	return a.value(0);
}

// ---------------------------------------------------------------- own-result texts

int64_t SC_get_netweight(cinterpreter& ip, callargs& a)
{
	const cstring t(a.str(0));
	return ip.own_string(a,
		t.empty() ? std::string() : std::string(text::get_netweight_string(t, a.integer(2) != 0, a.integer(3) != 0)));
}

// The catalogue's translation (message::catalogue; the text itself without
// a connected data pool), used as the format when the first argument is a
// text; with 0 first the second argument translated, or with a third
// argument other than 0 the key whose translation it is.
int64_t SC_translate(cinterpreter& ip, callargs& a)
{
	if (a.count() >= 1 && a.value(0) == 0)
		return ip.own_string(a, message::catalogue(cstring(a.str(1)), a.integer(2) != 0));
	const cstring translated = message::catalogue(cstring(a.str(0)), false);
	if (a.count() < 2)
		return ip.own_string(a, translated);
	std::string r;
	StrFormatStr(a, 1, r, translated);
	return ip.own_string(a, r);
}

int64_t SC_md5(cinterpreter& ip, callargs& a)
{
	if (!has_text(a, 0))
		return ip.own_string(a, std::string());
	return ip.own_string(a, cstring(a.str(0)).md5hash(a.integer(1) != 0));
}

int64_t SC_encode_base64(cinterpreter& ip, callargs& a)
{
	return ip.own_string(a, base64_of(a.str(0)));
}

int64_t SC_decode_base64(cinterpreter& ip, callargs& a)
{
	const std::string t = a.str(0);
	if (t.empty())
		return ip.own_string(a, std::string());
	std::string r = base64_decoded(t);
	const size_t z = r.find('\0');
	if (z != std::string::npos)
		r.resize(z);
	return ip.own_string(a, r);
}

// Windows-1252 bytes of UTF-8 text, as the base library writes that code
// page (win1252_byte).
std::string to_cp1252(const std::string& s)
{
	std::string r;
	for (unsigned long cp : cstring::toUnicode(cstring(s)))
		r += static_cast<char>(win1252_byte(cp));
	return r;
}

// UTF-8 of 8-bit text: bytes above 0x7F through byteToCp; tagged-text
// escapes decoded when tags is set.
std::string from_8bit(const std::string& s, unsigned long (*byteToCp)(unsigned char), bool tags)
{
	std::string r;
	for (size_t i = 0; i < s.size();) {
		char digits[8];
		short len = 0;
		if (tags && s[i] == '<' && is_tagged_char(s.c_str() + i, digits, &len) && len > 0) {
			put_utf8_cp(r, strtoul(digits, nullptr, 16));
			i += static_cast<size_t>(len);
			continue;
		}
		const unsigned char c = static_cast<unsigned char>(s[i++]);
		put_utf8_cp(r, c < 0x80 ? c : byteToCp(c));
	}
	return r;
}

unsigned long latin1(unsigned char c) { return c; }

int64_t SC_to_cp1252(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	return ip.own_result(a, s ? to_cp1252(*s) : std::string());
}

int64_t SC_to_macroman(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	std::string r = s ? to_cp1252(*s) : std::string();
	for (char& c : r)
		c = static_cast<char>(win_to_mac(static_cast<unsigned char>(c)));
	return ip.own_result(a, r);
}

int64_t SC_to_systemcharset(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	std::string r;
	if (s)
		for (unsigned long cp : cstring::toUnicode(*s)) {
			const unsigned char m = cp <= 0xFF ? win_to_mac(static_cast<unsigned char>(cp)) : 0;
			if (cp < 0x80)
				r += static_cast<char>(cp);
			else if (cp <= 0xFF && m != kNoMacChar && m != 0)
				r += static_cast<char>(m);
			else {
				char b[32];
				snprintf(b, sizeof b, "&#x%04lX;", cp);
				r += b;
			}
		}
	return ip.own_result(a, r);
}

int64_t SC_from_cp1252(cinterpreter& ip, callargs& a) { return ip.own_string(a, from_8bit(a.str(0), latin1, true)); }
int64_t SC_from_systemcharset(cinterpreter& ip, callargs& a)
{
	return ip.own_string(a, from_8bit(a.str(0), mac_to_unicode, true));
}
int64_t SC_from_macroman(cinterpreter& ip, callargs& a)
{
	return ip.own_string(a, from_8bit(a.str(0), mac_to_unicode, false));
}

int64_t SC_to_wchar(cinterpreter& ip, callargs& a)
{
	const cstring* s = str(a, 0);
	if (!s || a.value(1) == 0)
		return a.value(1);
	int64_t h = a.value(1);
	const char* p = s->c_str();
	while (*p) {
		unsigned short u = 0;
		short n = 0;
		utf8_to_uint16(p, &u, &n);
		if (n <= 0)
			n = 1;
		if (!put_int(ip, h, u)) {
			wlog("# %s: result cut to the array\n", a.name().c_str());
			break;
		}
		h += 8;
		p += std::min<size_t>(static_cast<size_t>(n), strlen(p));
	}
	return a.value(1);
}

int64_t SC_from_wchar(cinterpreter& ip, callargs& a)
{
	std::string r;
	int64_t v = 0;
	for (int64_t h = a.value(0); h && get_int(ip, h, v) && (v & 0xFFFF) != 0; h += 8) {
		char b[8];
		short n = 0;
		uint16_to_utf8(static_cast<unsigned short>(v & 0xFFFF), b, &n);
		r.append(b, static_cast<size_t>(std::max<short>(n, 0)));
	}
	return ip.own_string(a, r);
}

int64_t SC_escape_tagged(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& s) {
		long len = 0;
		char* t = UTF8Str2TaggedText(s.c_str(), &len);
		s.assign(t ? std::string(t, static_cast<size_t>(len)) : std::string());
		delete[] t;
	});
}

int64_t SC_unescape_tagged(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& s) { s.assign(from_8bit(s, mac_to_unicode, true)); });
}

// ---------------------------------------------------------------- asset-store URLs

// The login of an asset-store URL: the current asset-store connection's,
// else each of the arguments that is a non-empty text, else the default
// setting.
void asset_login(const callargs& a, std::string& user, std::string& password)
{
	const database* store = datapool::current().soap();
	if (store && store->get_subtype() == SOAP_AEM) {
		user = store->user;
		password = store->password;
		return;
	}
	std::string defaultUser, defaultPassword;
	default_asset_login(defaultUser, defaultPassword);
	user = has_text(a, 1) ? a.str(1) : std::string();
	password = has_text(a, 2) ? a.str(2) : std::string();
	if (user.empty())
		user = defaultUser;
	if (password.empty())
		password = defaultPassword;
}

int64_t SC_prepare_aem_url(cinterpreter&, callargs& a)
{
	cstring* url = str(a, 0);
	if (!url)
		return 0;
	url->replace_all("/assetdetails.html", "");
	url->replace_all("/content/dam/", "/api/assets/");
	url->replace_all("%20", " ");
	// The login goes in escaped (after the path changes, which must not touch
	// it), so that "@", ":" or "/" in it cannot change the URL's parts.
	const size_t p = url->find("://");
	if (p != std::string::npos) {
		std::string user, password;
		asset_login(a, user, password);
		url->insert(p + 3, escape_userinfo(user) + ":" + escape_userinfo(password) + "@");
		std::fill(password.begin(), password.end(), '\0');
	}
	return a.value(0);
}

// The String URL (argument 0) turned into its stored form (password
// scrambled) and back; the link service stores URLs the same way.
int64_t SC_crypt_url_credentials(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& url) { url = url_credentials::crypt(url); });
}

int64_t SC_decrypt_url_credentials(cinterpreter&, callargs& a)
{
	return in_place(a, [](cstring& url) { url = url_credentials::decrypt(url); });
}

}  // namespace

#include "builtin_table_stringobjects.inc"

}  // namespace script
