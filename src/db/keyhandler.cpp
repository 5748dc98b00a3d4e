#include "db/keyhandler.h"

#include "base/cscanner.h"

namespace {

// The part of value from byte start with len bytes; a negative len, or one
// past the end, takes the rest. The start is clamped into the value, so the
// result never reaches outside it.
cstring byte_part(const cstring& value, SInt32 start, SInt32 len)
{
	const SInt32 size = static_cast<SInt32>(value.size());
	if (start < 0)
		start = 0;
	if (start >= size)
		return cstring();
	SInt32 left = size - start;
	if (len < 0 || len > left)
		len = left;
	return cstring(value.substr(static_cast<size_t>(start), static_cast<size_t>(len)));
}

// Reads "(" integer ","; false at the first token that does not fit (that
// token is consumed).
bool read_open_number(cscanner& sc, SInt32& a)
{
	if (sc.yylex(true, true) != '(')
		return false;
	if (sc.yylex(true, true) != cscanner::integer_)
		return false;
	a = sc.yylong;
	return sc.yylex(true, true) == ',';
}

// Reads "(" integer "," integer ")"; false at the first token that does not
// fit (that token is consumed).
bool read_two_numbers(cscanner& sc, SInt32& a, SInt32& b)
{
	if (!read_open_number(sc, a))
		return false;
	if (sc.yylex(true, true) != cscanner::integer_)
		return false;
	b = sc.yylong;
	return sc.yylex(true, true) == ')';
}

// Reads "(" integer "," any token ")"; the delimiter is the first byte of
// that token's text (of a string's content; 0 for an empty string).
bool read_number_and_delimiter(cscanner& sc, SInt32& index, char& delim)
{
	if (!read_open_number(sc, index))
		return false;
	if (sc.yylex(true, true) == cscanner::eof_)
		return false;
	delim = sc.yytext.empty() ? 0 : sc.yytext[0];
	return sc.yylex(true, true) == ')';
}

}  // namespace

void key_handler::apply(cstring& value, bind_data_type* bindType)
{
	if (value.empty())
		return;
	if (fn == "substr") {
		value = byte_part(value, s1, s2);
	} else if (fn == "rsubstr") {
		cstring reversed(value);
		reversed.reverse();
		value = byte_part(reversed, s1, s2);
		value.reverse();
	} else if (fn == "token") {
		// The index is compared as an unsigned number: a negative one is
		// never below the field count and gives an empty value.
		if (static_cast<UInt64>(value.get_token_count(delim)) > static_cast<UInt64>(s1))
			value = value.get_token(static_cast<UInt32>(s1), delim);
		else
			value.clear();
	} else if (fn == "lower") {
		value = value.lower();
	} else if (fn == "upper") {
		value = value.upper();
	} else if (fn == "reverse") {
		value.reverse();
	} else if (fn == "trim") {
		value = value.trim();
	} else if (fn == "hash") {
		value = cstring(value.hashpjw());
		if (bindType)
			*bindType = bind_type_long;
	}
}

namespace {

// A letter or "_", then letters, digits and "_" only: one word to the
// scanner, so a name without handlers.
bool bare_name(const std::string& tag)
{
	const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
	if (tag.empty() || !letter(tag[0]))
		return false;
	for (const char c : tag)
		if (!letter(c) && !(c >= '0' && c <= '9'))
			return false;
	return true;
}

}  // namespace

cstring key_handlers::prepare(const cstring& tag)
{
	if (bare_name(tag))
		return tag;
	// The scanner reads tag in place; tag outlives it.
	cscanner sc(tag, nullptr, true, cscanner::cplus, true, false, true, false);
	sc.yylex(true, true);  // the name, or its first piece
	while (sc.yylex(true, true) == cscanner::ident_) {
		const cstring word = sc.yytext;
		if (word == "substr" || word == "rsubstr") {
			SInt32 a = -1, b = -1;
			if (read_two_numbers(sc, a, b))
				insert(new key_handler(word, a, b));
		} else if (word == "token") {
			SInt32 index = -1;
			char delim = 0;
			if (read_number_and_delimiter(sc, index, delim))
				insert(new key_handler(word, index, delim));
		} else if (word == "lower" || word == "upper" || word == "reverse" || word == "trim" || word == "hash") {
			insert(new key_handler(word));
		}
	}
	size_t blank = tag.find(' ');
	return blank == std::string::npos ? tag : cstring(tag.substr(0, blank));
}

void key_handlers::apply(cstring& value, bind_data_type* bindType)
{
	clist_iterator<key_handler> it(this);
	for (key_handler* k = it.first(); k; k = it.next())
		k->apply(value, bindType);
}
