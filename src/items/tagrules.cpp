/*
 * Turns scanner tokens into rule entries, copies entries and lists deeply, and writes a list back
 * as text. tag_rule::read takes the tokens in the order in which tag_rules::write puts them down,
 * so the two must change together. Copies run through copy_from and copy_entries, which build new
 * strings and entries instead of sharing them. The block searches keep a depth count while they
 * walk from a position, and choose_default and written_value apply the empty label for
 * set_defaults and write.
 */
#include "items/tagrules.h"

#include <string>

namespace {

// Copies the strings of from into to (a null element as an empty string).
// Choice lists are short; the walk by position keeps null elements apart from
// the end of the list.
void copy_choices(StringList& to, StringList& from)
{
	const SInt32 n = from.length();
	for (SInt32 i = 0; i < n; ++i) {
		const cstring* s = from.get_object(i);
		to.insert(new cstring(s ? *s : cstring()));
	}
}

// Compares as std::string, so length and letter case count; the comparison of cstring itself is
// not used.
bool same_text(const cstring& a, const cstring& b)
{
	return static_cast<const std::string&>(a) == static_cast<const std::string&>(b);
}

// The value of one parameter after set_defaults.
void choose_default(cstring& value, StringList& choices, int32 index, const cstring& emptyLabel)
{
	const SInt32 n = choices.length();
	if (n <= 0)
		return;
	// With three choices, index -1 gives 0, index 1 gives 1 and index 7 keeps the preset 2.
	SInt32 at = n - 1;
	if (index <= 0)
		at = 0;
	else if (index < n)
		at = index;
	const cstring* choice = choices.get_object(at);
	value = choice ? *choice : cstring();
	// Tested after the choice is made, so a choice list may offer the label itself as its entry
	// for "no value".
	if (same_text(value, emptyLabel))
		value.clear();
}

// One value as the text form writes it, without its quotes.
cstring written_value(const cstring& value, const cstring& emptyLabel)
{
	cstring v(value.c_str());  // the text form ends a value at a zero byte
	v.replace_all("'", "''");
	if (same_text(v, emptyLabel))
		v.clear();
	return v;
}

}  // namespace

tag_rule* tag_rule::read(cscanner* scanner)
{
	if (!scanner)
		return nullptr;
	int32 numbers[2] = {0, 0};
	for (int32& n : numbers) {
		if (scanner->yylex(true, false) != cscanner::integer_)
			return nullptr;
		n = scanner->yylong;
	}
	cstring values[4];
	for (cstring& v : values) {
		if (scanner->yylex(true, false) != cscanner::string_)
			return nullptr;
		v = scanner->yytext;
	}
	// Created only after all six tokens have matched, so the early returns have nothing to free.
	return new tag_rule(numbers[0], numbers[1], values[0], values[1], values[2], values[3]);
}

tag_rule::tag_rule(int32 vid, int32 vwhen, const cstring& vv1, const cstring& vv2, const cstring& vv3,
	const cstring& vv4)
	: id(vid), when(vwhen), v1(vv1), v2(vv2), v3(vv3), v4(vv4)
{
}

tag_rule::tag_rule(const cstring& vname, int32 vid, int32 vwhen, const cstring& vn1, const cstring& vn2,
	const cstring& vn3, const cstring& vn4, const cstring& vv1, const cstring& vv2, const cstring& vv3,
	const cstring& vv4, StringList* l1, StringList* l2, StringList* l3, StringList* l4, int32 vdefault1,
	int32 vdefault2, int32 vdefault3, int32 vdefault4)
	: id(vid), name(vname), when(vwhen), n1(vn1), n2(vn2), n3(vn3), n4(vn4), v1(vv1), v2(vv2), v3(vv3), v4(vv4),
	  default1(vdefault1), default2(vdefault2), default3(vdefault3), default4(vdefault4)
{
	StringList* given[4] = {l1, l2, l3, l4};
	StringList* own[4] = {&pl1, &pl2, &pl3, &pl4};
	for (int i = 0; i < 4; ++i) {
		if (!given[i])
			continue;
		copy_choices(*own[i], *given[i]);
		// Must follow the copy, as it deletes the strings just read. A list passed for two
		// parameters would be empty the second time.
		given[i]->clear(true);
	}
}

tag_rule::tag_rule(const tag_rule& other)
{
	copy_from(other);
}

tag_rule& tag_rule::operator=(const tag_rule& other)
{
	// Without this test copy_from would clear the very choice lists it is about to read.
	if (this != &other)
		copy_from(other);
	return *this;
}

tag_rule::~tag_rule()
{
	pl1.clear(true);
	pl2.clear(true);
	pl3.clear(true);
	pl4.clear(true);
}

// Copies field by field, so a new member must be added here, or the copy constructor and the
// assignment both lose it.
void tag_rule::copy_from(const tag_rule& other)
{
	id = other.id;
	name = other.name;
	when = other.when;
	n1 = other.n1;
	n2 = other.n2;
	n3 = other.n3;
	n4 = other.n4;
	v1 = other.v1;
	v2 = other.v2;
	v3 = other.v3;
	v4 = other.v4;
	default1 = other.default1;
	default2 = other.default2;
	default3 = other.default3;
	default4 = other.default4;
	StringList* own[4] = {&pl1, &pl2, &pl3, &pl4};
	const StringList* theirs[4] = {&other.pl1, &other.pl2, &other.pl3, &other.pl4};
	for (int i = 0; i < 4; ++i) {
		own[i]->clear(true);
		copy_choices(*own[i], const_cast<StringList&>(*theirs[i]));
	}
}

void tag_rule::set_defaults(const PMString& emptyLabel)
{
	choose_default(v1, pl1, default1, emptyLabel);
	choose_default(v2, pl2, default2, emptyLabel);
	choose_default(v3, pl3, default3, emptyLabel);
	choose_default(v4, pl4, default4, emptyLabel);
}

tag_rules::tag_rules(const tag_rules& other) : tag_rules_imp()
{
	copy_entries(other);
}

tag_rules& tag_rules::operator=(const tag_rules& other)
{
	if (this != &other) {
		// Deletes the old entries; the self test above keeps this from deleting the source.
		clear(true);
		copy_entries(other);
	}
	return *this;
}

tag_rules::~tag_rules()
{
	clear(true);
}

void tag_rules::copy_entries(const tag_rules& other)
{
	clist_iterator<tag_rule> it(const_cast<tag_rules*>(&other));
	for (tag_rule* r = it.first(); r; r = it.next())
		insert(new tag_rule(*r));
}

// Walks backwards, adding a level at an END and taking one off at an IF, until the block's own IF
// brings the count to 0. In the list IF, rule, IF, END, ELSE, rule, END (positions 0 to 6), a
// start at 5 rises to level 2 at 3, falls to 1 at 2 and returns 0.
SInt32 tag_rules::find_if(SInt32 pos)
{
	clist_iterator<tag_rule> it(this);
	tag_rule* r = it.get_object(pos, true);
	if (!r)
		return -1;
	if (r->is_if())
		return pos;
	SInt32 level = 1;
	SInt32 i = pos;
	for (r = it.prev(); r; r = it.prev()) {
		--i;
		if (r->is_end())
			++level;
		else if (r->is_if() && --level == 0)
			return i;
	}
	return -1;
}

SInt32 tag_rules::find_else_end(SInt32 pos, bool& isElse)
{
	return find_closing(pos, true, isElse);
}

SInt32 tag_rules::find_end(SInt32 pos)
{
	bool isElse = false;
	return find_closing(pos, false, isElse);
}

SInt32 tag_rules::find_closing(SInt32 pos, bool atElse, bool& isElse)
{
	isElse = false;
	clist_iterator<tag_rule> it(this);
	tag_rule* r = it.get_object(pos, true);
	if (!r)
		return -1;
	if (r->is_end() || (atElse && r->is_else())) {
		isElse = r->is_else();
		return pos;
	}
	// The start entry is not counted, so an IF and a rule inside its block both begin at level 1.
	// In the list described at find_if, a start at 0 passes the inner IF and END at 2 and 3, then
	// stops at the ELSE at 4 with atElse and at the END at 6 without it.
	SInt32 level = 1;
	SInt32 i = pos;
	for (r = it.next(); r; r = it.next()) {
		++i;
		if (r->is_if())
			++level;
		else if (r->is_end() && --level == 0)
			return i;
		else if (atElse && r->is_else() && level == 1) {
			isElse = true;
			return i;
		}
	}
	return -1;
}

SInt32 tag_rules::get_nesting_level(SInt32 pos)
{
	clist_iterator<tag_rule> it(this);
	SInt32 level = 0;
	SInt32 i = 0;
	tag_rule* at = nullptr;
	for (tag_rule* r = it.first(); r && i <= pos; r = it.next(), ++i) {
		if (r->is_if())
			++level;
		else if (r->is_end())
			--level;
		if (i == pos)
			at = r;
	}
	if (!at)
		return -1;
	// The loop has counted an IF at pos already, and an ELSE still stands inside its block's
	// count, so both go down one; an END has taken off its own level. The IF, ELSE and END of an
	// outermost block thus all give 0.
	if (at->when32() < 0 && !at->is_end())
		--level;
	return level;
}

cstring tag_rules::write(const PMString& emptyLabel)
{
	std::string out;
	clist_iterator<tag_rule> it(this);
	for (tag_rule* r = it.first(); r; r = it.next()) {
		if (!out.empty())
			out += ' ';
		// Both numbers are narrowed to 32 bits, since int32 is wider here: an end marker held as
		// 2147483649 is written as -2147483647.
		out += std::to_string(static_cast<std::int32_t>(r->id));
		out += ' ';
		out += std::to_string(r->when32());
		const cstring* values[4] = {&r->v1, &r->v2, &r->v3, &r->v4};
		for (int i = 0; i < 4; ++i) {
			out += i == 0 ? " '" : "\t'";
			out += written_value(*values[i], emptyLabel);
			out += '\'';
		}
	}
	return cstring(out);
}
