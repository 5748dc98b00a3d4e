#include "script/runtime/strings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "base/corestate.h"
#include "base/cregex.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/textconv.h"
#include "edit/striptags.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/netweight.h"
#include "sdk/pmstring.h"
#include "sdk/resultcodes.h"

namespace script {

namespace {

// ---------------------------------------------------------------- run state

// What the built-ins of one run keep: the buffers they made. The object is
// registered with the run, so it ends with the run.
struct runstate {
	cinterpreter* ip;
	std::set<int64_t> buffers;
};
std::map<cinterpreter*, runstate*> stRuns;

runstate* run_state(cinterpreter& ip)
{
	auto it = stRuns.find(&ip);
	if (it != stRuns.end())
		return it->second;
	auto* r = new runstate{&ip, {}};
	// A typed record: the run frees it when it ends (kNoType objects are
	// never freed by a run).
	if (!ip.alloc(std::string("strings::runstate"), r, [](void* p) {
		    auto* s = static_cast<runstate*>(p);
		    stRuns.erase(s->ip);
		    delete s;
	    })) {
		delete r;
		return nullptr;
	}
	stRuns[&ip] = r;
	return r;
}

// ---------------------------------------------------------------- characters

// Byte offset of character position pos (a negative one counts as beyond
// the end), never past the text's end.
size_t byte_of(const std::string& s, int64_t pos)
{
	if (pos < 0)
		return s.size();
	const cstring c(s);
	const SInt32 r = c.get_realindex(pos > INT32_MAX ? UINT32_MAX : static_cast<UInt32>(pos));
	return std::min(static_cast<size_t>(r < 0 ? 0 : r), s.size());
}

// Character position of byte offset off.
int64_t char_of(const std::string& s, size_t off)
{
	return cstring(s).get_utf8charpos(off > UINT32_MAX ? UINT32_MAX : static_cast<UInt32>(off));
}

int64_t char_count(const std::string& s) { return char_of(s, s.size()); }

bool is_pattern(const std::string& s, std::string& pattern)
{
	for (const char* prefix : {"regexp:", "pcre:"}) {
		const size_t n = strlen(prefix);
		if (s.size() > n && s.compare(0, n, prefix) == 0) {
			pattern = s.substr(n);
			return true;
		}
	}
	return false;
}

std::string upper(const std::string& s)
{
	PMString p(s.c_str());
	p.ToUpper();
	return std::string(p.c_str());
}

std::string lower(const std::string& s)
{
	PMString p(s.c_str());
	p.ToLower();
	return std::string(p.c_str());
}

std::string reversed(const std::string& s)
{
	cstring c(s);
	c.reverse();
	return c;
}

// A conversion of the base library into an owned text.
std::string converted(char* (*conv)(const char*, long*, mem_action), const std::string& s)
{
	std::unique_ptr<char[]> r(conv(s.c_str(), nullptr, retain));
	return r ? std::string(r.get()) : std::string();
}

using tvtextadjust::str_strip_tags;

// ---------------------------------------------------------------- arguments

struct textarg {
	bool has = false;
	std::string s;
};

textarg arg_text(callargs& args, int i)
{
	textarg t;
	t.has = args.text(i, t.s);
	return t;
}

// The text of argument 1 that a row writes, in some form, into the variable
// of argument 0: false without either (the row then answers
// unchanged_answer).
bool source_text(callargs& args, std::string& src)
{
	if (args.count() < 2)
		return false;
	const textarg t = arg_text(args, 1);
	if (!args.value(0) || !t.has)
		return false;
	src = t.s;
	return true;
}

// What such a row answers when it writes nothing: the variable of argument 0,
// 0 without arguments.
int64_t unchanged_answer(callargs& args) { return args.count() ? args.value(0) : 0; }

// The address of byte off of argument i's buffer; 0 for a String, which the
// script cannot point into.
int64_t address_in(callargs& args, int i, size_t off)
{
	return args.type(i) == cstring_ ? 0 : args.value(i) + static_cast<int64_t>(off);
}

// Writes the results of a pattern match: the length in characters at
// matchlen, the (position, length) pairs of the match and its groups and the
// end pair (-1, 0) at matches, as far as the script's array reaches.
void match_outputs(cinterpreter& ip, const std::string& s, int64_t matchlen, int64_t matches, size_t at,
	size_t len, idlist& groups)
{
	if (matchlen)
		store_int(ip, matchlen, char_of(s.substr(at), len));
	if (!matches)
		return;
	int64_t h = matches;
	for (idtype* g = groups.first(); g; g = groups.next(), h += 16) {
		const bool none = g->l1 < 0;
		const size_t gs = none ? 0 : static_cast<size_t>(g->l1);
		const int64_t pos = none ? -1 : char_of(s, gs);
		const int64_t n = none ? 0 : char_of(s.substr(gs), static_cast<size_t>(g->l2));
		if (!store_int(ip, h, pos) || !store_int(ip, h + 8, n))
			return;
	}
	store_int(ip, h, -1) && store_int(ip, h + 8, 0);
}

// The search of strstr and strstrpos: the byte offset of the match in s,
// npos for none.
size_t search(cinterpreter& ip, callargs& args, const std::string& s, const std::string& what)
{
	std::string pattern;
	if (!is_pattern(what, pattern))
		return s.find(what);
	int options[3] = {static_cast<int>(args.integer(5)), static_cast<int>(args.integer(6)),
		static_cast<int>(args.integer(7))};
	size_t len = 0;
	idlist groups;
	const size_t at = cregex::pcre(pattern, s, byte_of(s, args.integer(2)), len, &groups, options);
	if (at != static_cast<size_t>(-1))
		match_outputs(ip, s, args.value(3), args.value(4), at, len, groups);
	groups.clear(true);
	return at == static_cast<size_t>(-1) ? std::string::npos : at;
}

// The replacement text of one match: group references of the forms \i, \ui,
// \li, \ri and \pci, group by group in increasing order.
std::string build_replacement(const std::string& repl, idlist& groups)
{
	cstring r(repl);
	int i = 0;
	for (idtype* g = groups.first(); g; g = groups.next(), ++i) {
		const std::string text = g->l1 < 0 ? std::string() : std::string(g->s1);
		const std::string n = std::to_string(i);
		r.replace_all("\\" + n, text);
		r.replace_all("\\u" + n, upper(text));
		r.replace_all("\\l" + n, lower(text));
		r.replace_all("\\r" + n, reversed(text));
		if (i > 9)
			continue;
		for (size_t k = r.find("\\p"); k != std::string::npos; k = r.find("\\p", k + 1)) {
			if (k + 3 < r.size() && r[k + 3] == static_cast<char>('0' + i))
				r.replace_all(r.substr(k, 4), std::string(text.size(), r[k + 2]));
		}
	}
	return r;
}

// ---------------------------------------------------------------- comparison

// The comparisons: n < 0 without a count (strcmp, textcmp); with a count
// (hasN) the first n characters of s1 as bytes, all of s1 for a negative n.
// The net form compares s2's net text against s1's (the opposite sign).
int64_t compare(callargs& args, bool hasN, int64_t n, bool net, bool tagged, bool strip)
{
	textarg a = arg_text(args, 0), b = arg_text(args, 1);
	if (tagged) {
		a.s = converted(TaggedText2UTF8Str, a.s);
		b.s = converted(TaggedText2UTF8Str, b.s);
		if (strip)
			a.s = str_strip_tags(a.s), b.s = str_strip_tags(b.s);
		a.has = b.has = true;
	}
	if (!a.has && !b.has)
		return 0;
	if (!a.has)
		return -1;
	if (!b.has)
		return 1;
	if (net) {
		std::string x = a.s, y = b.s;
		if (hasN && n >= 0)
			x = x.substr(0, static_cast<size_t>(n)), y = y.substr(0, static_cast<size_t>(n));
		return text::compare_netweight_strings(cstring(x), cstring(y), 0);
	}
	if (!hasN)
		return strcmp(a.s.c_str(), b.s.c_str());
	return strncmp(a.s.c_str(), b.s.c_str(), n < 0 ? a.s.size() : byte_of(a.s, n));
}

int64_t SI_strcmp(cinterpreter&, callargs& args)
{
	return compare(args, false, 0, args.integer(2) != 0, false, false);
}

int64_t SI_strncmp(cinterpreter&, callargs& args)
{
	return compare(args, true, args.integer(2), args.integer(3) != 0, false, false);
}

int64_t SI_textcmp(cinterpreter&, callargs& args)
{
	return compare(args, false, 0, false, true, args.integer(2) != 0);
}

int64_t SI_textncmp(cinterpreter&, callargs& args)
{
	return compare(args, true, args.integer(2), false, true, args.integer(3) != 0);
}

// ---------------------------------------------------------------- copying

int64_t SI_strcpy(cinterpreter& ip, callargs& args)
{
	if (args.count() < 2)
		return unchanged_answer(args);
	const textarg src = arg_text(args, 1);
	std::string out = src.s;
	if (args.count() >= 3 && !src.s.empty()) {
		const size_t from = byte_of(src.s, args.integer(2));
		const int64_t len = args.count() >= 4 ? args.integer(3) : -1;
		out = src.s.substr(from, len < 0 ? std::string::npos : byte_of(src.s.substr(from), len));
	}
	return put_text(ip, args, 0, out);
}

int64_t SI_strcat(cinterpreter& ip, callargs& args)
{
	std::string add;
	if (!source_text(args, add))
		return unchanged_answer(args);
	return put_text(ip, args, 0, arg_text(args, 0).s + add);
}

int64_t SI_str_append(cinterpreter& ip, callargs& args)
{
	int64_t cap = 0;
	if (!args.value(0) || !args.value(1) || !args.get_int(2, cap))
		return 0;
	const std::string cur = arg_text(args, 0).s, add = arg_text(args, 1).s;
	int64_t buffer = args.value(0);
	const int64_t need = static_cast<int64_t>(cur.size() + add.size());
	if (args.type(0) != cstring_ && need >= cap) {
		while (need >= cap)
			cap += 4096;
		const int64_t grown = new_script_buffer(ip, static_cast<size_t>(cap));
		if (!grown)
			return 0;
		if (is_script_buffer(ip, buffer)) {
			if (runstate* r = run_state(ip))
				r->buffers.erase(buffer);
			ip.space().release(buffer);
		}
		buffer = grown;
		args.put_int(2, cap);
	}
	std::vector<int64_t> values = {buffer};
	std::vector<uint8_t> types = {args.type(0)};
	callargs target(ip, values, types, args.name());
	return put_text(ip, target, 0, cur + add);
}

int64_t copy_n(cinterpreter& ip, callargs& args, bool append)
{
	const textarg dst = arg_text(args, 0), src = arg_text(args, 1);
	if (!args.value(0) || !src.has)
		return 0;
	const int64_t n = args.integer(2);
	const std::string part = n < 0 ? src.s : src.s.substr(0, byte_of(src.s, n));
	return put_text(ip, args, 0, append ? dst.s + part : part);
}

int64_t SI_strncpy(cinterpreter& ip, callargs& args) { return copy_n(ip, args, false); }
int64_t SI_strncat(cinterpreter& ip, callargs& args) { return copy_n(ip, args, true); }

int64_t SI_strlen(cinterpreter&, callargs& args)
{
	const textarg s = arg_text(args, 0);
	return args.integer(1) ? static_cast<int64_t>(s.s.size()) : char_count(s.s);
}

int64_t SI_strsize(cinterpreter&, callargs& args) { return static_cast<int64_t>(arg_text(args, 0).s.size()); }

// ---------------------------------------------------------------- search

// The byte offset of the low byte of c in s (the terminator for 0); npos
// for none.
size_t find_byte(const textarg& s, int64_t c)
{
	if (!s.has)
		return std::string::npos;
	const char b = static_cast<char>(c & 0xFF);
	return b ? s.s.find(b) : s.s.size();
}

int64_t SI_strchr(cinterpreter&, callargs& args)
{
	wlog("Character to look for: %d\n", static_cast<int>(args.integer(1)));
	const size_t at = find_byte(arg_text(args, 0), args.integer(1));
	return at == std::string::npos ? 0 : address_in(args, 0, at);
}

int64_t SI_strchrpos(cinterpreter&, callargs& args)
{
	const textarg s = arg_text(args, 0);
	const size_t at = find_byte(s, args.integer(1));
	return at == std::string::npos ? -1 : char_of(s.s, at);
}

int64_t SI_strstr(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0), what = arg_text(args, 1);
	if (!s.has || !args.value(1))
		return 0;
	const size_t at = search(ip, args, s.s, what.s);
	return at == std::string::npos ? 0 : address_in(args, 0, at);
}

int64_t SI_strstrpos(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0), what = arg_text(args, 1);
	if (!s.has || !args.value(1))
		return -1;
	const size_t at = search(ip, args, s.s, what.s);
	return at == std::string::npos ? -1 : char_of(s.s, at);
}

// ---------------------------------------------------------------- replacement

// Whether text is valid UTF-8 without a zero byte.
bool plain_utf8(const std::string& text)
{
	unsigned char failed[6];
	return cregex::check_utf8(text.c_str(), failed) == static_cast<size_t>(-1) &&
		text.find('\0') == std::string::npos;
}

// Replace-all with a regular expression goes on behind each inserted text in
// the changed text. Done in place, each replacement moves the rest of the
// text and each search checks all of it again: time grows with the square of
// the text. Here the changed text is made in a second string, and each
// search runs on the rest of the source, led by the end of the changed text
// as far as a match can look back (and by all of it while it is short): the
// bytes a search reads are those it reads in place, so the matches are the
// same. out is the source, from pos. True when out is the changed text.
// False when the in-place replacement has to go on, from pos, with out as
// far as replaced: for an expression that looks back far, for a replacement
// that is not plain UTF-8 (the in-place search reports it as before), or for
// a match before its start.
bool replace_from_source(
	const std::string& pattern, int* options, const std::string& repl, cstring& out, size_t& pos, idlist& groups)
{
	// The first search is the in-place one: it checks the whole text.
	size_t len = 0;
	size_t at = cregex::pcre(pattern, out, pos, len, &groups, options);
	if (at == static_cast<size_t>(-1))
		return true;
	const int back = cregex::lookbehind(pattern, options);
	if (back < 0 || back > 255)
		return false;
	// Four characters more than the longest lookbehind: the line start
	// before it (a CR LF) and the start of the text read as in place.
	const size_t lead = (static_cast<size_t>(back) + 4) * 4;
	// The source behind room for the lead; the lead of a search overwrites
	// only source bytes before the rest, which nothing reads again.
	std::string buffer(lead, ' ');
	buffer += out;
	const std::string_view source(buffer.data() + lead, buffer.size() - lead);
	std::string done(source.substr(0, pos));
	const auto finish = [&](size_t rest) {
		const size_t resume = done.size();
		done.append(source.substr(rest));
		out = done;
		pos = resume;
	};
	// The rest of the source from p.
	size_t p = pos;
	for (bool first = true;; first = false) {
		if (!first) {
			// The end of the changed text, from the start of a character,
			// goes before the rest.
			size_t keep = std::min(done.size(), lead);
			while (keep > 0 && keep < done.size() &&
				(static_cast<unsigned char>(done[done.size() - keep]) & 0xC0) == 0x80)
				--keep;
			const size_t from = lead + p - keep;
			std::memcpy(buffer.data() + from, done.data() + done.size() - keep, keep);
			const std::string_view text(buffer.data() + from, buffer.size() - from);
			at = cregex::pcre_in(pattern, text, keep, len, &groups, options, true);
			if (at != static_cast<size_t>(-1) && at < keep) {
				finish(p);
				return false;
			}
			if (at != static_cast<size_t>(-1))
				at = p + (at - keep);
		}
		if (at == static_cast<size_t>(-1)) {
			finish(p);
			return true;
		}
		if (len == 0) {
			// An empty match replaces nothing; the search steps over one
			// character.
			if (at >= source.size()) {
				finish(p);
				return true;
			}
			const size_t step = std::min<size_t>(source.size() - at, byte_of(std::string(source.substr(at, 4)), 1));
			done.append(source.substr(p, at + step - p));
			p = at + step;
			continue;
		}
		const std::string built = build_replacement(repl, groups);
		done.append(source.substr(p, at - p));
		done += built;
		p = at + len;
		if (!plain_utf8(built)) {
			finish(p);
			return false;
		}
	}
}

int64_t SI_strreplace(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0), what = arg_text(args, 1), repl = arg_text(args, 2);
	if (s.s.empty())
		return 0;
	if (!what.has)
		return args.value(0);
	const bool all = args.count() < 4 || args.integer(3) != 0;
	std::string pattern;
	cstring out(s.s);
	if (!is_pattern(what.s, pattern)) {
		if (all) {
			out.replace_all(what.s, repl.s);
		} else if (!what.s.empty()) {
			const size_t at = out.find(what.s);
			if (at != std::string::npos)
				out.replace(at, what.s.size(), repl.s);
		}
		return put_text(ip, args, 0, out);
	}
	int options[3] = {static_cast<int>(args.integer(5)), static_cast<int>(args.integer(6)),
		static_cast<int>(args.integer(7))};
	size_t pos = byte_of(out, args.integer(4));
	idlist groups;
	if (all && replace_from_source(pattern, options, repl.s, out, pos, groups)) {
		groups.clear(true);
		return put_text(ip, args, 0, out);
	}
	for (;;) {
		size_t len = 0;
		const size_t at = cregex::pcre(pattern, out, pos, len, &groups, options);
		if (at == static_cast<size_t>(-1))
			break;
		if (len == 0) {
			// An empty match replaces nothing; replace-all steps over one
			// character so it always comes to an end.
			if (!all || at >= out.size())
				break;
			pos = at + std::min<size_t>(out.size() - at, byte_of(out.substr(at), 1));
			continue;
		}
		const std::string built = build_replacement(repl.s, groups);
		out.replace(at, len, built);
		if (!all)
			break;
		pos = at + built.size();
	}
	groups.clear(true);
	return put_text(ip, args, 0, out);
}

int64_t SI_strreplace_multis(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0), set = arg_text(args, 1);
	const std::string runs = set.s.empty() ? std::string(" ") : set.s;
	std::string t = s.s;
	for (char rc : runs) {
		std::string kept;
		for (char c : t)
			if (!(c == rc && !kept.empty() && kept.back() == rc))
				kept += c;
		t.swap(kept);
	}
	if (t.size() != s.s.size())
		return put_text(ip, args, 0, t);
	return args.value(0);
}

// ---------------------------------------------------------------- tokens

int64_t SI_strtokencount(cinterpreter&, callargs& args)
{
	const textarg s = arg_text(args, 0);
	const char d = static_cast<char>(args.integer(1) & 0xFF);
	if (s.s.empty() || !d)
		return 0;
	return static_cast<int64_t>(std::count(s.s.begin(), s.s.end(), d)) + 1;
}

int64_t SI_strtoken(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	const char d = static_cast<char>(args.integer(1) & 0xFF);
	std::string field;
	int64_t n = args.integer(2);
	if (args.count() >= 3 && !s.s.empty() && d && n >= 0) {
		size_t from = 0;
		for (; n > 0 && from != std::string::npos; --n) {
			from = s.s.find(d, from);
			if (from != std::string::npos)
				++from;
		}
		if (from != std::string::npos)
			field = s.s.substr(from, s.s.find(d, from) - from);
	}
	return own_text_result(ip, "strtoken", field);
}

bool is_name_start(unsigned char c) { return isalpha(c) || c == '_'; }

int64_t SI_strword(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	std::string word;
	int64_t n = args.integer(1);
	if (args.count() >= 2 && !s.s.empty() && n >= 0) {
		const std::string& t = s.s;
		for (size_t i = 0; i < t.size(); --n) {
			const unsigned char c = static_cast<unsigned char>(t[i]);
			size_t e = i + 1;
			if (c < 0x80 && isdigit(c)) {
				while (e < t.size() && (isdigit(static_cast<unsigned char>(t[e])) || t[e] == '.' || t[e] == ','))
					++e;
			} else if (c < 0x80 && is_name_start(c)) {
				while (e < t.size() && (isalnum(static_cast<unsigned char>(t[e])) || t[e] == '_'))
					++e;
			}
			if (n == 0) {
				word = t.substr(i, e - i);
				break;
			}
			i = e;
		}
	}
	return own_text_result(ip, "strword", word);
}

// ---------------------------------------------------------------- editing

int64_t SI_strtrim(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	if (s.s.empty())
		return 0;
	const char c = static_cast<char>(args.integer(1) & 0xFF);
	const std::string set = c ? std::string(1, c) : std::string(" \t\n\r\v\f");
	const size_t b = s.s.find_first_not_of(set);
	return put_text(ip, args, 0, b == std::string::npos ? std::string() : s.s.substr(b, s.s.find_last_not_of(set) + 1 - b));
}

int64_t SI_strupper(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	if (!s.has)
		return 0;
	return s.s.empty() ? args.value(0) : put_text(ip, args, 0, upper(s.s));
}

int64_t SI_strlower(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	return s.s.empty() ? 0 : put_text(ip, args, 0, lower(s.s));
}

int64_t SI_strcut(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	if (s.s.empty())
		return 0;
	const int64_t start = args.integer(1), count = args.count() >= 3 ? args.integer(2) : -1;
	if (count == 0 || start < 0 || start > static_cast<int64_t>(s.s.size()))
		return args.value(0);
	const size_t from = byte_of(s.s, start);
	const bool rest = count < 0 || start + count >= static_cast<int64_t>(s.s.size());
	std::string out = s.s;
	out.erase(from, rest ? std::string::npos : byte_of(s.s.substr(from), count));
	return put_text(ip, args, 0, out);
}

int64_t SI_strinsert(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	if (s.s.empty())
		return 0;
	std::string out = s.s;
	out.insert(byte_of(s.s, args.integer(1)), arg_text(args, 2).s);
	return put_text(ip, args, 0, out);
}

int64_t SI_strreverse(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	return s.s.empty() ? 0 : put_text(ip, args, 0, reversed(s.s));
}

int64_t SI_strsetch(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	if (!s.has)
		return kParameterMissingErr;
	const int64_t index = args.integer(1);
	if (index < 0)
		return kLengthErr;
	const size_t at = args.integer(3) ? static_cast<size_t>(index) : byte_of(s.s, index);
	if (at >= s.s.size())
		return kLengthErr;  // outside the text: nothing is written
	std::string out = s.s;
	out[at] = static_cast<char>(args.integer(2) & 0xFF);
	put_text(ip, args, 0, out);
	return 0;
}

// ---------------------------------------------------------------- substrings

int64_t SI_strsubstring(cinterpreter& ip, callargs& args)
{
	const textarg s = arg_text(args, 0);
	std::string out;
	const int64_t pos = std::max<int64_t>(0, args.integer(1));
	const int64_t count = args.count() >= 3 ? args.integer(2) : -1;
	if (args.count() >= 2 && !s.s.empty() && pos < static_cast<int64_t>(s.s.size())) {
		const size_t from = byte_of(s.s, pos);
		const bool rest = count < 0 || pos + count >= static_cast<int64_t>(s.s.size());
		out = s.s.substr(from, rest ? std::string::npos : byte_of(s.s.substr(from), count));
	}
	return own_text_result(ip, "strsubstring", out);
}

int64_t SI_strhash(cinterpreter&, callargs& args)
{
	uint32_t h = 0;
	for (char c : arg_text(args, 0).s) {
		h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
		const uint32_t g = h & 0xF0000000u;
		if (g)
			h = (h ^ (g >> 24)) ^ g;
	}
	return static_cast<int64_t>(h & 0x7FFFFFFu);
}

int64_t SI_get_utf8index(cinterpreter&, callargs& args)
{
	const std::string s = arg_text(args, 0).s;
	const int64_t off = args.integer(1);
	return off <= 0 ? 0 : char_of(s, static_cast<size_t>(off));
}

int64_t SI_get_realindex(cinterpreter&, callargs& args)
{
	const std::string s = arg_text(args, 0).s;
	return static_cast<int64_t>(byte_of(s, args.integer(1)));
}

int64_t SI_get_netweight_str(cinterpreter& ip, callargs& args)
{
	std::string src;
	if (!source_text(args, src))
		return unchanged_answer(args);
	return put_text(ip, args, 0,
		text::get_netweight_string(cstring(src), args.integer(2) != 0, args.integer(3) != 0));
}

}  // namespace

#include "builtin_table_strings.inc"

// ---------------------------------------------------------------- shared helpers

int64_t own_text_result(cinterpreter& ip, const char* key, const std::string& text) { return ip.own_text(key, text); }

int64_t new_script_buffer(cinterpreter& ip, size_t size)
{
	const int64_t h = ip.space().alloc(size);
	if (runstate* r = run_state(ip); r && h)
		r->buffers.insert(h);
	return h;
}

int64_t new_script_text(cinterpreter& ip, const std::string& text)
{
	const int64_t h = new_script_buffer(ip, text.size() + 1);
	if (h)
		memcpy(ip.space().resolve(h, text.size() + 1), text.c_str(), text.size() + 1);
	return h;
}

bool is_script_buffer(cinterpreter& ip, int64_t handle)
{
	runstate* r = run_state(ip);
	return r && r->buffers.count(handle) && ip.space().size_of(handle) > 0;
}

bool load_int(cinterpreter& ip, int64_t handle, int64_t& v)
{
	const unsigned char* p = handle ? ip.space().resolve(handle, 8) : nullptr;
	if (!p)
		return false;
	memcpy(&v, p, 8);
	return true;
}

bool store_int(cinterpreter& ip, int64_t handle, int64_t v)
{
	unsigned char* p = handle ? ip.space().resolve(handle, 8) : nullptr;
	if (!p)
		return false;
	memcpy(p, &v, 8);
	return true;
}

int64_t arg_result(cinterpreter& ip, const callargs& args, int i)
{
	if (args.type(i) == cstring_)
		ip.override_return_type(cstring_);
	return args.value(i);
}

int64_t put_text(cinterpreter& ip, callargs& args, int i, const std::string& text)
{
	args.write_text(i, text);
	return arg_result(ip, args, i);
}

int64_t put_text_or_0(cinterpreter& ip, callargs& args, int i, const std::string& text)
{
	return args.write_text(i, text) < 0 ? 0 : arg_result(ip, args, i);
}

}  // namespace script
