#include "pdfkit/optlist.h"

#include "pdfkit/kit_common.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <strings.h>

namespace pdfkit {

namespace {

// Options whose value is a boolean. Only these may stand bare or with "no".
const std::string_view kBooleanKeys[] = {
	"alphaisshape", "blind", "clip", "close", "clockwise", "embedding", "enumeratefonts",
	"fakebold", "fill", "flush", "hidden", "isolated", "keepfont", "kerning", "knockout", "largearc",
	"multiline", "newwindow", "noprint", "notext", "optimize", "overline", "overprintfill", "overprintstroke",
	"password", "readonly", "remove", "required", "scratch", "scrollable", "shrug", "staticid", "strikeout",
	"stroke", "strokeadjust", "subsetting", "textknockout", "topdown", "underline", "usercoordinates",
};

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string shorten(std::string_view text)
{
	if (text.size() <= 40)
		return std::string(text);
	return std::string(text.substr(0, 37)) + "...";
}

class scanner {
public:
	explicit scanner(std::string_view text) : fText(text) {}

	void skip_space()
	{
		while (fPos < fText.size() && is_space(fText[fPos]))
			++fPos;
	}
	bool at_end() const { return fPos >= fText.size(); }
	char peek() const { return fText[fPos]; }
	// Skips white space: false at the end of the text, else true with c the
	// character there (not consumed).
	bool next(char& c)
	{
		skip_space();
		if (at_end())
			return false;
		c = peek();
		return true;
	}
	size_t pos() const { return fPos; }
	void advance() { ++fPos; }

	// A word: up to white space, '=' (when stopAtEquals), a brace or a quote.
	std::string_view word(bool stopAtEquals)
	{
		size_t start = fPos;
		while (fPos < fText.size()) {
			char c = fText[fPos];
			if (is_space(c) || c == '{' || c == '}' || c == '"' || c == '\'')
				break;
			if (stopAtEquals && c == '=')
				break;
			++fPos;
		}
		return fText.substr(start, fPos - start);
	}

	// At '{': the text up to the matching '}' (which is consumed). A value
	// quoted right behind its '=' (key='a} b') is passed over whole when its
	// closing quote follows, so a nested list can hold a quoted text whose
	// braces do not balance.
	bool braced(std::string_view& out)
	{
		size_t start = ++fPos;
		int depth = 1;
		while (fPos < fText.size()) {
			char c = fText[fPos];
			if ((c == '"' || c == '\'') && fPos > start && fText[fPos - 1] == '=') {
				const size_t close = fText.find(c, fPos + 1);
				if (close != std::string_view::npos) {
					fPos = close + 1;
					continue;
				}
			}
			if (c == '{') {
				++depth;
			} else if (c == '}') {
				if (--depth == 0) {
					out = fText.substr(start, fPos - start);
					++fPos;
					return true;
				}
			}
			++fPos;
		}
		return false;
	}

	// At a quote: the text up to the same quote (which is consumed).
	bool quoted(std::string_view& out)
	{
		char q = fText[fPos];
		size_t start = ++fPos;
		while (fPos < fText.size() && fText[fPos] != q)
			++fPos;
		if (fPos >= fText.size())
			return false;
		out = fText.substr(start, fPos - start);
		++fPos;
		return true;
	}

	// Whether the next word (after white space) is followed directly by '='.
	bool next_word_is_key() const
	{
		size_t p = fPos;
		while (p < fText.size() && is_space(fText[p]))
			++p;
		size_t start = p;
		while (p < fText.size() && !is_space(fText[p]) && fText[p] != '=' && fText[p] != '{' &&
				fText[p] != '}' && fText[p] != '"' && fText[p] != '\'')
			++p;
		if (p == start)
			return false;
		while (p < fText.size() && is_space(fText[p]))
			++p;
		return p < fText.size() && fText[p] == '=';
	}

private:
	std::string_view fText;
	size_t fPos = 0;
};

[[noreturn]] void syntax_error(const std::string& what)
{
	fail(kErrOptionSyntax, "Option list: " + what);
}

[[noreturn]] void value_error(std::string_view key, std::string_view value, const char* expected)
{
	fail(kErrOptionValue, "Option '" + std::string(key) + "' has bad value '" + shorten(value) +
			"' (" + expected + " expected)");
}

std::string_view trim(std::string_view s)
{
	while (!s.empty() && is_space(s.front()))
		s.remove_prefix(1);
	while (!s.empty() && is_space(s.back()))
		s.remove_suffix(1);
	return s;
}

// Reads one value at the scanner (after "key=" or "key "): braced, quoted or
// a word. Throws on unbalanced braces or quotes.
optlist::entry read_value(scanner& sc, std::string_view key)
{
	optlist::entry e;
	e.key = std::string(key);
	char c = sc.peek();
	std::string_view v;
	if (c == '{') {
		if (!sc.braced(v))
			syntax_error("unbalanced braces in the value of '" + std::string(key) + "'");
		e.braced = true;
	} else if (c == '"' || c == '\'') {
		if (!sc.quoted(v))
			syntax_error("unterminated quoted string in the value of '" + std::string(key) + "'");
	} else if (c == '}') {
		syntax_error("unexpected '}' after '" + std::string(key) + "'");
	} else {
		v = sc.word(false);
		if (v.empty())
			syntax_error("option '" + std::string(key) + "' has no value");
	}
	e.value = std::string(v);
	return e;
}

}  // namespace

bool optlist::is_boolean_key(std::string_view key)
{
	for (auto k : kBooleanKeys)
		if (k == key)
			return true;
	return false;
}

optlist optlist::parse(const char* text)
{
	return parse(std::string_view(text ? text : ""));
}

const optlist& optlist_memo::parse(std::string_view text)
{
	if (text.size() < optlist::kShortList) {
		if (const optlist* kept = fShort.find(text))
			return *kept;
		return fShort.keep(text, optlist::parse_text(text));
	}
	if (const optlist* kept = fRecent.find(text))
		return *kept;
	return fRecent.keep(text, optlist::parse_text(text));
}

uint64_t optlist::new_serial()
{
	static std::atomic<uint64_t> last{ 0 };
	return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

optlist optlist::parse(std::string_view text)
{
	if (text.size() < kShortList)
		return parse_text(text);
	thread_local optlist_memo recent;
	return recent.parse(text);
}

size_t optlist::apart_at(std::string_view text, std::string_view key, size_t& end)
{
	// " key=" with digits up to a space or the end.
	size_t at = std::string_view::npos;
	end = 0;
	for (size_t from = 0; (at = text.find(key, from)) != std::string_view::npos; from = at + 1) {
		const size_t eq = at + key.size();
		if (at == 0 || !is_space(text[at - 1]) || eq >= text.size() || text[eq] != '=')
			continue;
		end = eq + 1;
		while (end < text.size() && text[end] >= '0' && text[end] <= '9')
			++end;
		if (end > eq + 1 && (end == text.size() || is_space(text[end])))
			break;
	}
	return at;
}

size_t optlist::last_int_at(std::string_view text, std::string_view key, long& value)
{
	size_t digits = text.size();
	while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
		--digits;
	const size_t count = text.size() - digits;
	if (count == 0 || count > 9)
		return std::string_view::npos;
	const bool minus = digits > 0 && text[digits - 1] == '-';
	const size_t eq = digits - (minus ? 1 : 0);
	if (eq < key.size() + 1 || text[eq - 1] != '=')
		return std::string_view::npos;
	const size_t at = eq - 1 - key.size();
	if (text.substr(at, key.size()) != key || (at > 0 && !is_space(text[at - 1])))
		return std::string_view::npos;
	long n = 0;
	for (size_t i = digits; i < text.size(); ++i)
		n = n * 10 + (text[i] - '0');
	value = minus ? -n : n;
	return at;
}

optlist optlist::parse_apart(std::string_view text, std::string_view key)
{
	size_t end = 0;
	const size_t at = apart_at(text, key, end);
	if (at == std::string_view::npos)
		return parse(text);
	// The text in front must be whole entries for the split to read as the
	// whole text does (no brace or quote left open, no key waiting for its
	// value); a part that does not parse on its own leaves the split, and
	// the whole text's parse gives the answer (or the failure, with its
	// position in the whole text).
	optlist front, back;
	try {
		front = parse(text.substr(0, at));
		back = parse(text.substr(end));
	} catch (const kit_failure&) {
		return parse(text);
	}
	entry number;
	number.key = std::string(key);
	number.value = std::string(text.substr(at + key.size() + 1, end - at - key.size() - 1));
	front.fEntries.push_back(std::move(number));
	front.fEntries.insert(front.fEntries.end(), std::make_move_iterator(back.fEntries.begin()),
		std::make_move_iterator(back.fEntries.end()));
	front.fKeyBits |= key_bit(key);
	front.fKeyBits |= back.fKeyBits;
	front.fSerial = new_serial();
	return front;
}

optlist optlist::parse_text(std::string_view text)
{
	optlist list;
	scanner sc(text);
	for (char c = 0; sc.next(c);) {
		if (c == '=' || c == '{' || c == '}' || c == '"' || c == '\'')
			syntax_error(std::string("unexpected '") + c + "' at position " + std::to_string(sc.pos() + 1) +
					" where an option name belongs");
		std::string_view key = sc.word(true);
		char first = key[0];
		if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
			syntax_error("bad option name '" + shorten(key) + "'");
		sc.skip_space();
		if (!sc.at_end() && sc.peek() == '=') {
			sc.advance();
			sc.skip_space();
			if (sc.at_end())
				syntax_error("option '" + std::string(key) + "' has no value");
			list.fEntries.push_back(read_value(sc, key));
			continue;
		}
		bool boolean = is_boolean_key(key);
		bool negated = !boolean && key.size() > 2 && key.substr(0, 2) == "no" && is_boolean_key(key.substr(2));
		if (sc.at_end() || negated) {
			entry e;
			e.key = std::string(negated ? key.substr(2) : key);
			e.bare = !negated;
			if (negated)
				e.value = "false";
			list.fEntries.push_back(e);
			continue;
		}
		c = sc.peek();
		if (c == '}')
			syntax_error("unexpected '}' at position " + std::to_string(sc.pos() + 1));
		// Braces and quotes always give the value. A boolean key takes a
		// following word only when it is a truth value; any other key stands
		// bare before a word that is the next key ("key other=...").
		bool bare = false;
		if (c != '{' && c != '"' && c != '\'') {
			if (boolean) {
				scanner look = sc;
				std::string_view w = look.word(false);
				bare = w != "true" && w != "false";
			} else {
				bare = sc.next_word_is_key();
			}
		}
		if (bare) {
			entry e;
			e.key = std::string(key);
			e.bare = true;
			list.fEntries.push_back(e);
			continue;
		}
		list.fEntries.push_back(read_value(sc, key));
	}
	for (const entry& e : list.fEntries)
		list.fKeyBits |= key_bit(e.key);
	list.fSerial = new_serial();
	return list;
}

const optlist::entry* optlist::find(std::string_view key) const
{
	if (!key.empty() && !fKeyBits.holds(key_bit(key)))
		return nullptr;
	for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it)
		if (it->key == key)
			return &*it;
	return nullptr;
}

bool optlist::get_bool(std::string_view key, bool& out) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	if (e->bare) {
		out = true;
		return true;
	}
	std::string_view v = trim(e->value);
	if (v == "true")
		out = true;
	else if (v == "false")
		out = false;
	else
		value_error(key, e->value, "true or false");
	return true;
}

bool optlist::get_number(std::string_view key, double& out, bool* percent) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	std::string_view v = trim(e->value);
	if (e->bare)
		value_error(key, "", "number");
	bool pct = !v.empty() && v.back() == '%';
	if (pct) {
		if (!percent)
			value_error(key, e->value, "number");
		v.remove_suffix(1);
	}
	double d = 0;
	if (!parse_number(v, d))
		value_error(key, e->value, pct ? "percentage" : "number");
	out = d;
	if (percent)
		*percent = pct;
	return true;
}

bool optlist::get_int(std::string_view key, long& out) const
{
	double d = 0;
	if (!get_number(key, d))
		return false;
	if (d != std::floor(d) || std::fabs(d) > 2147483647.0)
		value_error(key, find(key)->value, "integer");
	out = static_cast<long>(d);
	return true;
}

bool optlist::get_string(std::string_view key, std::string& out) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	if (e->bare)
		value_error(key, "", "string");
	out = e->value;
	return true;
}

bool optlist::get_keyword(std::string_view key, const std::string_view* allowed, size_t count, int& index) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	std::string_view v = trim(e->value);
	for (size_t i = 0; i < count; ++i) {
		if (allowed[i].size() == v.size() &&
				strncasecmp(allowed[i].data(), v.data(), v.size()) == 0) {
			index = static_cast<int>(i);
			return true;
		}
	}
	std::string expected = "one of";
	for (size_t i = 0; i < count; ++i) {
		expected += ' ';
		expected += allowed[i];
	}
	value_error(key, e->value, expected.c_str());
}

namespace {

// Calls item with each item of a list's text, in order; a fault in the
// text's syntax throws before item sees anything behind it.
template <class Item>
void each_item(std::string_view text, const Item& item)
{
	scanner sc(text);
	for (char c = 0; sc.next(c);) {
		std::string_view v;
		if (c == '{') {
			if (!sc.braced(v))
				syntax_error("unbalanced braces in '" + shorten(text) + "'");
		} else if (c == '"' || c == '\'') {
			if (!sc.quoted(v))
				syntax_error("unterminated quoted string in '" + shorten(text) + "'");
		} else if (c == '}') {
			syntax_error("unexpected '}' in '" + shorten(text) + "'");
		} else {
			v = sc.word(false);
		}
		item(v);
	}
}

}  // namespace

std::vector<std::string> optlist::split_items(std::string_view text)
{
	std::vector<std::string> items;
	each_item(text, [&items](std::string_view v) { items.emplace_back(v); });
	return items;
}

bool optlist::get_items(std::string_view key, std::vector<std::string>& out) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	if (e->bare)
		value_error(key, "", "list");
	out = e->braced ? split_items(e->value) : std::vector<std::string> { e->value };
	return true;
}

bool optlist::get_numbers(std::string_view key, std::vector<double>& out, size_t min,
		size_t max) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	if (e->bare)
		value_error(key, "", "list");
	// The items are read in place: the first few numbers in a buffer of the
	// call, the others behind them in more. A list whose syntax is wrong
	// fails as such before a number in it that is not one.
	constexpr size_t kFew = 8;
	double few[kFew];
	std::vector<double> more;
	size_t count = 0;
	bool numbers = true;
	auto add = [&](std::string_view item) {
		double d = 0;
		if (!parse_number(trim(item), d))
			numbers = false;
		if (count < kFew)
			few[count] = d;
		else
			more.push_back(d);
		++count;
	};
	if (e->braced)
		each_item(e->value, add);
	else
		add(e->value);
	if (!numbers)
		value_error(key, e->value, "list of numbers");
	if (count < min || count > max) {
		std::string expected = min == max ? std::to_string(min) + " numbers"
										  : std::to_string(min) + " to " + std::to_string(max) + " numbers";
		value_error(key, e->value, expected.c_str());
	}
	out.assign(few, few + std::min(count, kFew));
	out.insert(out.end(), more.begin(), more.end());
	return true;
}

bool optlist::get_list(std::string_view key, optlist& out) const
{
	const entry* e = find(key);
	if (!e)
		return false;
	if (e->bare)
		value_error(key, "", "option list");
	out = parse(e->value);
	return true;
}

}  // namespace pdfkit
