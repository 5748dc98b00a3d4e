// cstring editing: case maps, word and sentence capitals, trim, reverse,
// tokens, replacements with statement quoting, record-id tokens, comparison
// keys, hashes, and the default locale.
//
// Independent references: the C library's wide case maps and classes under
// en_US.UTF-8 (towupper_l, iswspace_l, iswalpha_l) for the per-character
// rules; python3 (hashlib and a separate hashpjw) for the hash values.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <sstream>
#include <string>
#include <vector>
#include <wctype.h>

#include "base/cstring.h"

namespace {

// Takes an explicit std::string copy, so the comparisons below run between standard strings and do
// not depend on cstring's own operators or conversions. Zero bytes inside the text are kept.
std::string S(const cstring& s)
{
	return std::string(s);
}

// Encodes one code point as one to four bytes. U+00E4 takes the two-byte branch: 0xE4 >> 6 is 3,
// giving 0xC3, and the low six bits 0x24 give 0xA4. Surrogates and values above U+10FFFF are not
// rejected, so callers must leave them out.
std::string utf8(unsigned long cp)
{
	std::string out;
	if (cp < 0x80) {
		out += char(cp);
	} else if (cp < 0x800) {
		out += char(0xC0 | (cp >> 6));
		out += char(0x80 | (cp & 0x3F));
	} else if (cp < 0x10000) {
		out += char(0xE0 | (cp >> 12));
		out += char(0x80 | ((cp >> 6) & 0x3F));
		out += char(0x80 | (cp & 0x3F));
	} else {
		out += char(0xF0 | (cp >> 18));
		out += char(0x80 | ((cp >> 12) & 0x3F));
		out += char(0x80 | ((cp >> 6) & 0x3F));
		out += char(0x80 | (cp & 0x3F));
	}
	return out;
}

// The host's en_US.UTF-8 locale as a handle (no process-wide change), or null.
locale_t en_us()
{
	// Created on the first call and kept until the process ends. A failed newlocale gives null,
	// which is kept as well, so the tests that need the locale check the handle and skip
	// themselves.
	static locale_t loc = newlocale(LC_ALL_MASK, "en_US.UTF-8", (locale_t)0);
	return loc;
}

}  // namespace

// Covers both families of case functions: tolower, lower, toupper and upper return a new string,
// while to_lower and to_upper change the string itself and return a reference to it.
TEST(CaseMap, Rows)
{
	struct Row {
		const char* in;
		const char* lower;
		const char* upper;
	};
	const std::vector<Row> rows = {
		{ "", "", "" },
		{ "Hello, World 123", "hello, world 123", "HELLO, WORLD 123" },
		{ "Stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRA\xC3\x9F" "E" },  // ß stays ß
		{ "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC",
			"\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96\xC3\x9C" },
		// per character: final sigma is not chosen by context
		{ "\xCE\xA3\xCE\x9F\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x83", "\xCE\xA3\xCE\x9F\xCE\xA3" },
		{ "\xCF\x82", "\xCF\x82", "\xCE\xA3" },
		// U+0149 has only a two-character upper form: unchanged
		{ "\xC5\x89", "\xC5\x89", "\xC5\x89" },
		// U+0130 lower-cases to a plain i
		{ "\xC4\xB0", "i", "\xC4\xB0" },
		// Deseret, outside the 16-bit range
		{ "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", "\xF0\x90\x90\x80" },
		{ "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80X" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(S(s.tolower()), r.lower) << r.in;
		EXPECT_EQ(S(s.lower()), r.lower) << r.in;
		EXPECT_EQ(S(s.toupper()), r.upper) << r.in;
		EXPECT_EQ(S(s.upper()), r.upper) << r.in;
		// After four calls the source must still hold its input, which proves that none of them
		// worked in place.
		EXPECT_EQ(S(s), r.in);
		cstring a(r.in), b(r.in);
		EXPECT_EQ(&a.to_lower(), &a);
		EXPECT_EQ(S(a), r.lower);
		EXPECT_EQ(&b.to_upper(), &b);
		EXPECT_EQ(S(b), r.upper);
	}
}

// Every character of the Basic Multilingual Plane maps as the C library's
// simple wide case maps do under en_US.UTF-8.
TEST(CaseMap, MatchesCLibraryMapsUnderEnUs)
{
	locale_t loc = en_us();
	if (!loc)
		GTEST_SKIP() << "en_US.UTF-8 is not installed";
	std::string text, up, low;
	for (unsigned long cp = 1; cp < 0x10000; ++cp) {
		// Surrogates are not characters and have no valid UTF-8 form, and U+FFFE and U+FFFF are
		// noncharacters. The same skip applies to all three strings, so they stay aligned
		// character by character.
		if ((cp >= 0xD800 && cp < 0xE000) || cp >= 0xFFFE)
			continue;
		text += utf8(cp);
		up += utf8((unsigned long)towupper_l(wint_t(cp), loc));
		low += utf8((unsigned long)towlower_l(wint_t(cp), loc));
	}
	cstring s(text);
	// The whole plane is mapped in one call, so neighbours of different byte lengths and results
	// that grow or shrink are covered too. Comparing inside EXPECT_TRUE keeps a failure from
	// printing texts of well over 100,000 bytes.
	EXPECT_TRUE(S(s.toupper()) == up);
	EXPECT_TRUE(S(s.tolower()) == low);
}

// Both functions lower-case the text first and then raise single letters. For words, the first
// character and the one after white space are raised, whatever they are: "(abc)" stays small
// because the bracket takes the turn. For sentences, the start of the text and each period leave a
// capital pending until a letter comes, so "(abc)" gives "(Abc)" and "3 apples" after a period
// gives "3 Apples". An exclamation mark or a line break starts no sentence.
TEST(WordSentenceUpper, Rows)
{
	struct Row {
		const char* in;
		const char* words;
		const char* sentences;
	};
	const std::vector<Row> rows = {
		{ "", "", "" },
		{ "hELLO wORLD", "Hello World", "Hello world" },
		{ "one. two! three", "One. Two! Three", "One. Two! three" },
		{ "hello-world foo", "Hello-world Foo", "Hello-world foo" },
		{ "(abc) def", "(abc) Def", "(Abc) def" },
		{ "  two  spaces", "  Two  Spaces", "  Two  spaces" },
		{ "a\tb\nc\rd", "A\tB\nC\rD", "A\tb\nc\rd" },
		{ "HELLO. 3 apples. ok", "Hello. 3 Apples. Ok", "Hello. 3 Apples. Ok" },
		{ "...abc", "...abc", "...Abc" },
		{ "x.y", "X.y", "X.Y" },
		{ "\xC3\xBC" "ber. \xC3\xA4pfel", "\xC3\x9C" "ber. \xC3\x84pfel", "\xC3\x9C" "ber. \xC3\x84pfel" },
		// a no-break space is not white space under en_US.UTF-8
		{ "x\xC2\xA0y z", "X\xC2\xA0y Z", "X\xC2\xA0y z" },
		// an ideographic space is
		{ "x\xE3\x80\x80y", "X\xE3\x80\x80Y", "X\xE3\x80\x80y" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(S(s.word_upper()), r.words) << r.in;
		EXPECT_EQ(S(s.sentence_upper()), r.sentences) << r.in;
		EXPECT_EQ(S(s), r.in);
	}
}

// White space (word starts) and letters (sentence starts) are classified as
// the C library classifies them under en_US.UTF-8.
TEST(WordSentenceUpper, ClassesMatchCLibraryUnderEnUs)
{
	locale_t loc = en_us();
	if (!loc)
		GTEST_SKIP() << "en_US.UTF-8 is not installed";
	for (unsigned long cp = 1; cp < 0x3100; ++cp) {
		if (cp >= 0xD800 && cp < 0xE000)
			continue;
		wint_t low = towlower_l(wint_t(cp), loc);
		// The leading x always becomes X as the start of the text, so the tested character stands
		// inside a word and is lower-cased. The final y then shows its class: 'A' gives "Xay",
		// while a space gives "X Y".
		std::string expect = "X" + utf8(low) + (iswspace_l(low, loc) ? "Y" : "y");
		EXPECT_EQ(S(cstring("x" + utf8(cp) + "y").word_upper()), expect) << std::hex << cp;
	}
	// Letters up to U+0BFF: scripts whose classes both libraries agree on.
	for (unsigned long cp = 1; cp < 0x0C00; ++cp) {
		// The expected character goes down and up again because the function lower-cases before it
		// raises. The round trip need not return to the start: U+0130 goes to a plain i and then
		// to I.
		wint_t up = towupper_l(towlower_l(wint_t(cp), loc), loc);
		if (up == L'.')
			continue;
		// The period leaves a capital pending. A letter uses it up and the b stays small; any
		// other character passes it on and the b becomes B.
		std::string expect = "." + utf8(up) + (iswalpha_l(up, loc) ? "b" : "B");
		EXPECT_EQ(S(cstring("." + utf8(cp) + "b").sentence_upper()), expect) << std::hex << cp;
	}
}

// A zero ch selects white-space trimming; any other value strips just that character, so " xax "
// with 'x' keeps its blanks and with them the x's behind. Characters between the kept ends are
// untouched, and a string made up of trimmed characters becomes empty.
TEST(Trim, Rows)
{
	struct Row {
		const char* in;
		char ch;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "", 0, "" },
		{ " \t ", 0, "" },
		{ " \t a b \r\n\v\f", 0, "a b" },
		{ "\xC2\xA0" "a", 0, "\xC2\xA0" "a" },  // only the six ASCII white-space bytes
		{ "xxaxx", 'x', "a" },
		{ " xax ", 'x', " xax " },
		{ "xxx", 'x', "" },
		{ "  a  ", ' ', "a" },
		{ "\ta\t", ' ', "\ta\t" },
	};
	for (const Row& r : rows)
		EXPECT_EQ(S(cstring(r.in).trim(r.ch)), r.out) << "[" << r.in << "] " << int(r.ch);
}

// The order of the characters is reversed but the bytes within each one are not, since a plain
// byte reversal would break every multi-byte sequence. The string is changed in place.
TEST(Reverse, ByCharacters)
{
	struct Row {
		const char* in;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "", "" },
		{ "abc", "cba" },
		{ "a\xC3\xA4" "b", "b\xC3\xA4" "a" },
		{ "a\xE2\x82\xAC\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80\xE2\x82\xAC" "a" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(&s.reverse(), &s);
		EXPECT_EQ(S(s), r.out);
	}
}

// The count is the number of delimiters plus one, so an empty string still has one empty field and
// "a;;b" has three. Fields are numbered from 0. A number past the last, up to UInt32(-1), gives an
// empty text, which cannot be told from an empty field without the count.
TEST(Tokens, Rows)
{
	struct Row {
		const char* in;
		char delim;
		SInt32 count;
		UInt32 n;
		const char* field;
	};
	const std::vector<Row> rows = {
		{ "", ';', 1, 0, "" },
		{ "abc", ';', 1, 0, "abc" },
		{ "a;;b", ';', 3, 0, "a" },
		{ "a;;b", ';', 3, 1, "" },
		{ "a;;b", ';', 3, 2, "b" },
		{ ";a", ';', 2, 0, "" },
		{ ";a", ';', 2, 1, "a" },
		{ "a;", ';', 2, 1, "" },
		{ "a;b", ';', 2, 5, "" },
		{ "a;b", ';', 2, UInt32(-1), "" },
		{ "a,b,c", ',', 3, 2, "c" },
		{ "a,b,c", ';', 1, 0, "a,b,c" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(s.get_token_count(r.delim), r.count) << r.in;
		EXPECT_EQ(S(s.get_token(r.n, r.delim)), r.field) << r.in << " #" << r.n;
	}
}

// The search runs left to right and does not look into text it has just inserted; otherwise
// replacing "a" by "aa" would never end. Matches do not overlap: "aaa" with "aa" to "b" takes the
// first two and leaves "ba". An empty search text changes nothing.
TEST(ReplaceAll, Rows)
{
	struct Row {
		const char* in;
		const char* search;
		const char* repl;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "aaa", "a", "aa", "aaaaaa" },
		{ "abc", "", "x", "abc" },
		{ "a.b.c", ".", "", "abc" },
		{ "xyzxyz", "yz", "Q", "xQxQ" },
		{ "aaaa", "aa", "b", "bb" },
		{ "aaa", "aa", "b", "ba" },
		{ "abc", "d", "e", "abc" },
		{ "", "a", "b", "" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(&s.replace_all(r.search, r.repl), &s);
		EXPECT_EQ(S(s), r.out) << r.in << " / " << r.search;
	}
}

// The '&' in a key marks where a prefix may stand, so "<&ID>" serves three tags. <ID> gets the
// value in quotes with inner quotes doubled, <Unquoted_ID> gets it doubled but without the outer
// quotes, and <Content_ID> gets it as it is.
TEST(ReplaceQuoting, ReplaceQuRows)
{
	struct Row {
		const char* text;
		const char* key;
		const char* value;
		const char* out;
	};
	const std::vector<Row> rows = {
		{ "<ID>|<Unquoted_ID>|<Content_ID>", "<&ID>", "O'Neil", "'O''Neil'|O''Neil|O'Neil" },
		{ "where n = <Name> and m = <Name>", "<&Name>", "x", "where n = 'x' and m = 'x'" },
		{ "<ID>", "<&ID>", "", "''" },
		{ "<Other>", "<&ID>", "x", "<Other>" },
		{ "<ID>", "<ID>", "x", "'x'" },  // a key without '&' serves only the first rendition
	};
	for (const Row& r : rows) {
		cstring s(r.text);
		EXPECT_EQ(&s.replace_qu(r.key, r.value), &s);
		EXPECT_EQ(S(s), r.out) << r.text;
	}
}

// The tag's spelling alone selects the rendition. <StringID> is an exception among the tags
// without a prefix: its quotes are doubled, but no outer quotes are added.
TEST(ReplaceQuoting, ReplaceTagRows)
{
	struct Row {
		const char* value;
		const char* tag;
		const char* rendition;
		// The call also changes the string it is made on: except for Content_ tags, the inner
		// quotes stay doubled in it, while the outer quotes appear only in the result. A caller
		// that still needs the raw value must work on a copy.
		const char* after;  // the string itself afterwards
	};
	const std::vector<Row> rows = {
		{ "O'Neil", "<Name>", "'O''Neil'", "O''Neil" },
		{ "O'Neil", "<Unquoted_Name>", "O''Neil", "O''Neil" },
		{ "O'Neil", "<Content_Name>", "O'Neil", "O'Neil" },
		{ "a'b", "<StringID>", "a''b", "a''b" },
		{ "a'b", "<Content_StringID>", "a'b", "a'b" },
		{ "", "<x>", "''", "" },
	};
	for (const Row& r : rows) {
		cstring s(r.value);
		EXPECT_EQ(S(s.replace_tag(r.tag)), r.rendition) << r.tag;
		EXPECT_EQ(S(s), r.after) << r.tag;
	}
}

// At most two delimiters are used for splitting, so the third part takes the rest with any further
// "|--|" in it: "a|--|b|--|c|--|d" ends with "c|--|d".
TEST(RecordIds, StringIdTokens)
{
	struct Row {
		const char* in;
		const char* p1;
		const char* p2;
		const char* p3;
	};
	const std::vector<Row> rows = {
		{ "a|--|b|--|c|--|d", "a", "b", "c|--|d" },
		{ "a|--|b|--|c", "a", "b", "c" },
		{ "a|--|b", "a", "b", "" },
		{ "abc", "abc", "", "" },
		{ "", "", "", "" },
		{ "|--||--|", "", "", "" },
		{ "a|--||--|c", "a", "", "c" },
		{ "a|-|b", "a|-|b", "", "" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		// The old contents show that parts missing from the id are cleared, not left as they were.
		// The pub id tokens below behave differently.
		cstring a("old"), b("old"), c("old");
		s.get_stringid_tokens(a, b, c);
		EXPECT_EQ(S(a), r.p1) << r.in;
		EXPECT_EQ(S(b), r.p2) << r.in;
		EXPECT_EQ(S(c), r.p3) << r.in;
		// Parts are numbered from 1 here, unlike the fields of get_token; 0, 4 and negative
		// numbers give an empty text.
		EXPECT_EQ(S(s.get_stringid_token(1)), r.p1);
		EXPECT_EQ(S(s.get_stringid_token(2)), r.p2);
		EXPECT_EQ(S(s.get_stringid_token(3)), r.p3);
		EXPECT_EQ(S(s.get_stringid_token(0)), "");
		EXPECT_EQ(S(s.get_stringid_token(4)), "");
		EXPECT_EQ(S(s.get_stringid_token(-1)), "");
	}
	// With true as second argument, each double quote in the returned part gets a backslash before
	// it; with false the part comes back as stored.
	cstring q("say \"hi\"|--|x\"y");
	EXPECT_EQ(S(q.get_stringid_token(1, true)), "say \\\"hi\\\"");
	EXPECT_EQ(S(q.get_stringid_token(1, false)), "say \"hi\"");
	EXPECT_EQ(S(q.get_stringid_token(2, true)), "x\\\"y");
}

// Splits at '#' into up to eight fields. An empty field between two delimiters is assigned, but
// fields after the end of the text are not touched, and neither is the second one for "1#". A
// ninth field is dropped instead of being joined to the eighth.
TEST(RecordIds, PubIdTokens)
{
	struct Row {
		const char* in;
		std::vector<std::string> fields;  // "?" = left unchanged
	};
	const std::vector<Row> rows = {
		{ "1#2#3", { "1", "2", "3", "?", "?", "?", "?", "?" } },
		{ "1##3", { "1", "", "3", "?", "?", "?", "?", "?" } },
		{ "1#", { "1", "?", "?", "?", "?", "?", "?", "?" } },
		{ "1", { "1", "?", "?", "?", "?", "?", "?", "?" } },
		{ "", { "", "?", "?", "?", "?", "?", "?", "?" } },
		{ "#x", { "", "x", "?", "?", "?", "?", "?", "?" } },
		{ "a#b#c#d#e#f#g#h", { "a", "b", "c", "d", "e", "f", "g", "h" } },
		{ "a#b#c#d#e#f#g#h#i", { "a", "b", "c", "d", "e", "f", "g", "h" } },
	};
	for (const Row& r : rows) {
		// The outputs need a known value beforehand, since only that shows which of them the call
		// has written. Callers likewise have to preset their variables.
		std::vector<cstring> f(8, cstring("?"));
		cstring(r.in).get_pubid_tokens(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
		for (size_t i = 0; i < 8; ++i)
			EXPECT_EQ(S(f[i]), r.fields[i]) << r.in << " field " << i;
	}
}

// One step of a splitting loop: the token is written to the output and the result points behind
// the delimiter, or at the terminating zero if there was none. For "a#b" that is 2 bytes on, for
// "abc" 3.
TEST(RecordIds, NextToken)
{
	struct Row {
		const char* in;
		const char* out;
		size_t advance;
	};
	const std::vector<Row> rows = {
		{ "a#b", "a", 2 },
		{ "#b", "", 1 },
		{ "abc", "abc", 3 },
		{ "", "", 0 },
	};
	for (const Row& r : rows) {
		cstring out("old");
		const char* next = cstring::next_token(r.in, '#', out);
		EXPECT_EQ(S(out), r.out);
		// The subtraction is valid because the result points into the input itself, so it can be
		// used only while that text lives.
		EXPECT_EQ(size_t(next - r.in), r.advance) << r.in;
	}
}

TEST(RecordIds, ReplaceStringIdAndPubId)
{
	// Mixes the tag for the whole id with those for its parts, in both spellings. <StringID> must
	// not be taken for the beginning of <StringID1>, and the quote in the second part shows the
	// doubling in each rendition.
	cstring st("<StringID>,<StringID1>,<Unquoted_StringID2>,<Content_STRINGID3>,<STRINGID>,<StringID3>");
	st.replace_stringid("a|--|b'|--|c");
	EXPECT_EQ(S(st), "'a|--|b''|--|c','a',b'',c,'a|--|b''|--|c','c'");

	// The tags stand in the order of the fields in the id, so the expected text reads off the
	// mapping: first field to <Record.Id>, fourth to <Entity.Class>, eighth to
	// <Entity.ParentClass>.
	const char* pubText = "<Record.Id>/<Unquoted_Record.GroupId>/<Content_Entity.Id>/<Entity.Class>/"
		"<Record.ParentId>/<Record.ParentGroupId>/<Entity.ParentId>/<Entity.ParentClass>";
	cstring full(pubText);
	EXPECT_EQ(&full.replace_pubid("1#2#3#C#4#5#6#P"), &full);
	EXPECT_EQ(S(full), "'1'/2/3/'C'/'4'/'5'/'6'/'P'");
	// With one field given, the other tags are still replaced, by nothing or by '' depending on
	// the prefix, so no tag is left in the statement.
	cstring shortId(pubText);
	shortId.replace_pubid("1");
	EXPECT_EQ(S(shortId), "'1'///''/''/''/''/''");
}

// Ordering works on keys in which umlauts become two letters and ß becomes sz; without case
// sensitivity the key is upper-cased as well.
TEST(Ordering, KeysLessGreater)
{
	struct KeyRow {
		const char* in;
		bool cs;
		const char* key;
	};
	const std::vector<KeyRow> keys = {
		{ "M\xC3\xBCller", false, "MUELLER" },
		{ "M\xC3\xBCller", true, "Mueller" },
		{ "Stra\xC3\x9F" "e", true, "Strasze" },
		{ "Stra\xC3\x9F" "e", false, "STRASZE" },
		{ "\xC3\x84rger \xC3\xB6l \xC3\x9C" "ber", true, "AErger oel UEber" },
		{ "\xC3\x84rger \xC3\xB6l \xC3\x9C" "ber", false, "AERGER OEL UEBER" },
		{ "plain", true, "plain" },
	};
	for (const KeyRow& r : keys)
		EXPECT_EQ(S(cstring(r.in).comprehensive(r.cs)), r.key) << r.in << " " << r.cs;

	// When neither less nor greater holds, the keys are equal though the strings may differ, as
	// for "Müller" and "Mueller"; a sorted container using this order would treat them as one.
	// With case, "apple" comes after "Banana" because 'a' (0x61) is above 'B' (0x42).
	struct OrderRow {
		const char* a;
		const char* b;
		bool cs;
		bool less;
		bool greater;
	};
	const std::vector<OrderRow> orders = {
		{ "M\xC3\xBCller", "Mueller", false, false, false },
		{ "M\xC3\xBCller", "Mueller", true, false, false },
		{ "apple", "Banana", false, true, false },
		{ "apple", "Banana", true, false, true },
		{ "Stra\xC3\x9F" "e", "Strasze", true, false, false },
		{ "Zebra", "\xC3\x84pfel", false, false, true },
		{ "", "a", true, true, false },
	};
	for (const OrderRow& r : orders) {
		EXPECT_EQ(cstring(r.a).less(r.b, r.cs), r.less) << r.a << " " << r.b;
		EXPECT_EQ(cstring(r.a).greater(r.b, r.cs), r.greater) << r.a << " " << r.b;
	}
}

// In the pjw hash each step shifts the value left by four bits and adds the next byte: "AB" gives
// 65 * 16 + 66 = 1106. Longer texts also fold the top bits back in, which the longer rows
// exercise.
TEST(Hashes, HashPjwAndMd5)
{
	struct Row {
		std::string in;
		SInt32 pjw;
		const char* md5;
	};
	// Values from python3: a separate hashpjw over signed bytes, and hashlib.
	const std::vector<Row> rows = {
		{ "", 0, "d41d8cd98f00b204e9800998ecf8427e" },
		{ "A", 65, "7fc56270e7a70fa81a5935b72eacbe29" },
		{ "AB", 1106, "b86fc6b051f63d73de262d4c34e3a0a9" },
		{ "hello world", 18131988, "5eb63bbbe01eeed093cb22bb8f5acdc3" },
		{ "The quick brown fox jumps over the lazy dog", 69733463, "9e107d9d372bb6826bd81d3542a419d6" },
		{ "M\xC3\xBCller-Stra\xC3\x9F" "e", 25772677, "98374708714c92d2d2ee18fba1b4f191" },
		{ std::string(12, '\xFF'), 117440511, "c1fa1f22fa36d331be4027e683baad06" },
		{ "abcdefghijklmnopqrstuvwxyz0123456789", 108887817, "6d2286301265512f019781cc0ce7a39f" },
		// the hash reads up to the first zero byte, the digest takes every byte
		{ std::string("a\0b", 3), 97, "70350f6027bce3713f6b76473084309b" },
	};
	for (const Row& r : rows) {
		cstring s(r.in);
		EXPECT_EQ(s.hashpjw(), r.pjw) << r.in;
		EXPECT_EQ(S(s.md5hash(false)), r.md5) << r.in;
		std::string upper = r.md5;
		// The flag of md5hash changes only the case of the hex digits, so the expected text is
		// derived from the lower-case one. The cast is needed because toupper is undefined for
		// negative char values.
		for (char& c : upper)
			c = char(std::toupper((unsigned char)c));
		EXPECT_EQ(S(s.md5hash(true)), upper) << r.in;
	}
}

namespace {

// Runs in a child process: installs the default locale under the environment
// locale `env` and checks that numbers keep their C form and case maps work.
int check_global_locale(const char* env)
{
	// LC_ALL overrides the other locale variables, so the result does not depend on how the test
	// machine is set up.
	setenv("LC_ALL", env, 1);
	set_global_locale();
	// The second call checks that installing the locale again does no harm. Each check below has
	// its own return value, which becomes the exit status and names the step that failed.
	set_global_locale();
	char buf[32];
	std::snprintf(buf, sizeof buf, "%.1f", 1.5);
	if (std::strcmp(buf, "1.5") != 0)
		return 1;
	// In a locale with a decimal comma, sscanf would stop at the period and store 2.
	double d = 0;
	if (std::sscanf("2.5", "%lf", &d) != 1 || d != 2.5)
		return 2;
	// A stream takes the global C++ locale when it is constructed, so it has to be made after the
	// calls above. Grouping of thousands would show here as "1,234.5".
	std::ostringstream os;
	os << 1234.5;
	if (os.str() != "1234.5")
		return 3;
	// Case maps must know characters beyond ASCII even when the environment asks for "C" or for a
	// locale that does not exist.
	if (std::string(cstring("stra\xC3\x9F" "e").toupper()) != "STRA\xC3\x9F" "E")
		return 4;
	return 0;
}

}  // namespace

TEST(GlobalLocale, NumbersStayInCFormUnderAnyEnvironment)
{
	// In this style the child starts the test program anew instead of continuing from a fork, so
	// each environment meets a fresh process, and the changed locale and variables never reach the
	// other tests.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// A locale with a decimal comma, one with a period and grouping, a name that cannot be loaded,
	// and the plain C locale; all must give the same numbers.
	const char* envs[] = { "de_DE.UTF-8", "en_US.UTF-8", "xx_YY.no-such-locale", "C" };
	for (const char* env : envs)
		EXPECT_EXIT(std::exit(check_global_locale(env)), ::testing::ExitedWithCode(0), "") << env;
}
