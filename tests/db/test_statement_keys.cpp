// Key functions after tag names: reading them from the tag text, the bare
// name, and their results on values (one table).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/keyhandler.h"

namespace {

struct key_case {
	const char* tag;
	const char* value;
	const char* name;     // the name prepare gives
	size_t functions;     // key functions read
	const char* result;   // value after apply
	bool madeLong;        // the bind type became bind_type_long
};

}  // namespace

TEST(key_handlers, PrepareAndApply)
{
	const std::vector<key_case> cases = {
		{"StringID", "abc", "StringID", 0, "abc", false},
		{"StringID reverse substr(0, 2)", "abcdef", "StringID", 2, "fe", false},
		{"StringID substr(0, 2) reverse", "abcdef", "StringID", 2, "ba", false},
		{"StringID substr(1,3)", "abcdef", "StringID", 1, "bcd", false},
		{"StringID substr(0, 100)", "abcde", "StringID", 1, "abcde", false},
		{"StringID substr(2, -1)", "abcde", "StringID", 1, "cde", false},
		{"StringID substr(5, 2)", "abcde", "StringID", 1, "", false},
		{"StringID substr(9, 2)", "abcde", "StringID", 1, "", false},
		{"StringID substr(-3, 2)", "abcde", "StringID", 1, "ab", false},
		{"StringID substr(0x1, 2)", "abcde", "StringID", 1, "bc", false},
		{"StringID rsubstr(0, 2)", "abcde", "StringID", 1, "de", false},
		{"StringID rsubstr(0, 3)", "abcde", "StringID", 1, "cde", false},
		{"StringID rsubstr(1, 2)", "abcde", "StringID", 1, "cd", false},
		{"StringID token(1, ;)", "a;b;c", "StringID", 1, "b", false},
		{"StringID token(3, ;)", "a;b;c", "StringID", 1, "", false},
		{"StringID token(0, ;)", ";a;b", "StringID", 1, "", false},
		{"StringID token(-1, ;)", "a;b", "StringID", 1, "", false},
		{"StringID token(1, ' ')", "x y z", "StringID", 1, "y", false},
		{"StringID token(2,,)", "x,y,z", "StringID", 1, "z", false},
		{"StringID token(1, \"|\")", "p|q", "StringID", 1, "q", false},
		{"StringID lower", "ÄBC Straße", "StringID", 1, "äbc straße", false},
		{"StringID upper", "äbc", "StringID", 1, "ÄBC", false},
		{"StringID reverse", "aäb€", "StringID", 1, "€bäa", false},
		{"StringID trim", " \t a b \r\n\v\f", "StringID", 1, "a b", false},
		{"StringID trim", "   ", "StringID", 1, "", false},
		{"StringID hash", "abc", "StringID", 1, "26499", true},
		{"StringID hash", "", "StringID", 1, "", false},
		{"StringID upper hash", "abc", "StringID", 2, "17763", true},
		{"StringID hash", "Grüße aus Köln, lange Zeile", "StringID", 1, "83321461", true},
		// Misspelt and malformed functions are skipped; later ones still apply.
		{"StringID Upper reverse", "abc", "StringID", 1, "cba", false},
		{"StringID substr(1) upper", "abc", "StringID", 1, "ABC", false},
		// The misfit "x" is consumed; ")" then ends the list.
		{"StringID substr(1, x) upper", "abc", "StringID", 0, "abc", false},
		{"StringID token(1) lower", "A;B", "StringID", 1, "a;b", false},
		// A number, string or character ends the list of functions.
		{"StringID 5 upper", "abc", "StringID", 0, "abc", false},
		{"StringID = upper", "abc", "StringID", 0, "abc", false},
		// A name with a dot is not one identifier: no functions after it.
		{"Record.Id upper", "abc", "Record.Id", 0, "abc", false},
		{"Unquoted_Name  lower", "ABC", "Unquoted_Name", 1, "abc", false},
		// An empty value stays empty whatever the functions.
		{"StringID upper reverse token(0, ;) substr(0, 1)", "", "StringID", 4, "", false},
	};
	for (const key_case& c : cases) {
		key_handlers kh;
		cstring name = kh.prepare(c.tag);
		EXPECT_EQ(std::string(name), c.name) << c.tag;
		EXPECT_EQ(static_cast<size_t>(kh.length()), c.functions) << c.tag;
		cstring value(c.value);
		bind_data_type type = bind_type_cstr;
		kh.apply(value, &type);
		EXPECT_EQ(std::string(value), c.result) << c.tag << " on '" << c.value << "'";
		EXPECT_EQ(type == bind_type_long, c.madeLong) << c.tag;
		// Without a bind type the value is the same.
		cstring again(c.value);
		kh.apply(again, nullptr);
		EXPECT_EQ(std::string(again), c.result) << c.tag;
	}
}

// A name of one word is taken as it stands; it reads as the scanner reads it
// with a blank behind (the general reading), and words that are not one
// name still go to the scanner.
TEST(key_handlers, NamesOfOneWord)
{
	for (const char* name : {"ID", "ID2", "StringID", "Content_Name", "_x", "lower", "a1b2", "RootTableRecordID"}) {
		key_handlers bare, general;
		EXPECT_EQ(std::string(bare.prepare(name)), name);
		EXPECT_EQ(std::string(general.prepare(cstring(name) + " ")), name);
		EXPECT_EQ(bare.length(), 0);
		EXPECT_EQ(general.length(), 0);
	}
	key_handlers digits;
	EXPECT_EQ(std::string(digits.prepare("1lower")), "1lower");
	EXPECT_EQ(digits.length(), 1);
}

TEST(key_handlers, ReadFunctionArguments)
{
	key_handlers kh;
	kh.prepare("StringID substr(2, 3) token(4, '#') rsubstr(-1, 5)");
	ASSERT_EQ(kh.length(), 3);
	key_handler* k = kh.first();
	EXPECT_EQ(k->fn, cstring("substr"));
	EXPECT_EQ(k->s1, 2);
	EXPECT_EQ(k->s2, 3);
	EXPECT_EQ(k->delim, 0);
	k = kh.next();
	EXPECT_EQ(k->fn, cstring("token"));
	EXPECT_EQ(k->s1, 4);
	EXPECT_EQ(k->s2, -1);
	EXPECT_EQ(k->delim, '#');
	k = kh.next();
	EXPECT_EQ(k->s1, -1);
	EXPECT_EQ(k->s2, 5);
}
