// Putting record ids, string ids and translations into statement texts:
// the rules of replace and bind, quoting by name, the scanning passes, the
// registering of translations, pragma lines and the refusal of unsafe values
// in SQL text.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../common/main_log.h"
#include "db/statement.h"
#include "xmldb/cxmltree.h"
#include "memdb_util.h"

using dbtest::memdb;

namespace {

// A statement with the record 7, 8, 9, 10 and a string id in three parts.
struct fixture_statement : statement {
	fixture_statement() : statement(5, define_type_cstr, "")
	{
		record_id = idtype(7, 8, 9, 10);
		record_id.s1 = "it's|--|two|--|three|--|four";
	}
};

std::string replaced(statement& s, const char* tag)
{
	cstring v("untouched");
	return s.replace(tag, v) ? std::string(v) : std::string("<no rule>");
}

}  // namespace

TEST(statement_subst, ReplaceRules)
{
	fixture_statement s;
	s.add_trans("&Record.Id", "O'Neil", true);
	s.add_trans("&Plain", "a'b", false);
	s.add_trans("Count", SInt32(5));
	s.add_trans("Ratio", 2.5);
	s.add_trans("Key", "Mixed Case", false);
	const std::vector<std::pair<const char*, const char*>> cases = {
		{"ID", "7"},
		{"ID2", "8"},
		{"ID3", "9"},
		{"ID4", "10"},
		{"ID upper", "7"},
		{"StringID", "it''s|--|two|--|three|--|four"},
		{"STRINGID", "'it''s|--|two|--|three|--|four'"},
		{"Unquoted_StringID", "it''s|--|two|--|three|--|four"},
		{"Unquoted_STRINGID", "it''s|--|two|--|three|--|four"},
		{"Content_StringID", "it's|--|two|--|three|--|four"},
		{"Content_STRINGID", "it's|--|two|--|three|--|four"},
		{"StringID1", "it''s"},
		{"STRINGID1", "'it''s'"},
		{"Content_StringID1", "it's"},
		{"StringID2", "two"},
		{"Unquoted_STRINGID2", "two"},
		{"StringID3", "three|--|four"},
		{"STRINGID3 upper", "'THREE|--|FOUR'"},
		{"StringID substr(0, 4) upper", "IT''S"},
		{"StringID4", "<no rule>"},
		{"stringid", "<no rule>"},
		{"Record.Id", "'O''Neil'"},
		{"Unquoted_Record.Id", "O''Neil"},
		{"Content_Record.Id", "O'Neil"},
		{"Plain", "a''b"},
		{"Content_Plain", "a''b"},
		{"Count", "5"},
		{"Count substr(0, 0)", "5"},
		{"Ratio", "2.500000"},
		{"Key lower", "mixed case"},
		{"key", "<no rule>"},
		{"a", "<no rule>"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(replaced(s, c.first), c.second) << c.first;

	// A string id without separators: part 1 is all of it, the others empty.
	s.record_id.s1 = "solo";
	EXPECT_EQ(replaced(s, "StringID1"), "solo");
	EXPECT_EQ(replaced(s, "StringID2"), "");
	EXPECT_EQ(replaced(s, "STRINGID3"), "''");
}

TEST(statement_subst, Translations)
{
	statement s(1, define_type_cstr, "");
	s.add_trans("&Record.Id", "first", true);
	s.add_trans("&Record.Id", "second", false);
	std::vector<std::string> keys;
	for (statement::translation* t = s.trans_list().first(); t; t = s.trans_list().next()) {
		keys.push_back(t->key);
		EXPECT_EQ(t->s, cstring("second"));
		EXPECT_FALSE(t->quoted);
	}
	EXPECT_EQ(keys, (std::vector<std::string>{"Record.Id", "Unquoted_Record.Id", "Content_Record.Id"}));

	// "&StringID" also registers the upper-case forms; numbers keep their key.
	s.clear_trans();
	EXPECT_EQ(s.trans_list().length(), 0);
	s.add_trans("&StringID", "x", true);
	s.add_trans("&N", SInt32(3));
	s.add_trans("&N", 1.5);
	keys.clear();
	for (statement::translation* t = s.trans_list().first(); t; t = s.trans_list().next())
		keys.push_back(t->key);
	EXPECT_EQ(keys, (std::vector<std::string>{"StringID", "Unquoted_StringID", "Content_StringID", "STRINGID",
						"Unquoted_STRINGID", "Content_STRINGID", "&N"}));
	statement::translation* n = s.find_trans("&N");
	ASSERT_NE(n, nullptr);
	EXPECT_EQ(n->type, define_type_double);
	EXPECT_EQ(n->d, 1.5);
	EXPECT_EQ(s.find_trans("N"), nullptr);
	// The built-in names win over translations of the same name.
	s.record_id.s1 = "record";
	cstring v;
	ASSERT_TRUE(s.replace("StringID", v));
	EXPECT_EQ(v, cstring("record"));
}

// Lookups answer what a walk of the list in insertion order answers, also
// after the list was changed directly.
TEST(statement_subst, TranslationLookupsAsByAWalk)
{
	statement s(1, define_type_cstr, "");
	// Many keys: every form of every key found, with its own value.
	for (int i = 0; i < 300; ++i)
		s.add_trans(cstring(nullptr, "&Key%d", i), cstring(nullptr, "v%d", i), i % 2 == 0);
	EXPECT_EQ(s.trans_list().length(), 900);
	for (int i = 0; i < 300; i += 37) {
		for (const char* form : {"Key%d", "Unquoted_Key%d", "Content_Key%d"}) {
			statement::translation* t = s.find_trans(cstring(nullptr, form, i));
			ASSERT_NE(t, nullptr) << form << i;
			EXPECT_EQ(t->s, cstring(nullptr, "v%d", i));
			EXPECT_EQ(t->quoted, i % 2 == 0);
		}
	}
	EXPECT_EQ(s.find_trans("Key300"), nullptr);
	EXPECT_EQ(s.find_trans("&Key1"), nullptr);
	EXPECT_EQ(s.find_trans("key1"), nullptr);
	// Every "&" of a key is replaced.
	s.add_trans("a&b&", "two", true);
	for (const char* name : {"ab", "aUnquoted_bUnquoted_", "aContent_bContent_"}) {
		ASSERT_NE(s.find_trans(name), nullptr) << name;
		EXPECT_EQ(s.find_trans(name)->s, cstring("two"));
	}

	// Put into the list directly: of equal keys the first one is found and
	// updated; once it is gone, the next one.
	s.clear_trans();
	EXPECT_EQ(s.find_trans("Key1"), nullptr);
	s.trans_list().insert(new statement::translation("a", "first", true), -1);
	s.trans_list().insert(new statement::translation("a", "second", false), -1);
	s.trans_list().insert(new statement::translation("b", SInt32(2)), 0);
	ASSERT_NE(s.find_trans("a"), nullptr);
	EXPECT_EQ(s.find_trans("a")->s, cstring("first"));
	s.add_trans("a", 2.5);
	EXPECT_EQ(s.trans_list().length(), 3);
	EXPECT_EQ(s.find_trans("a")->type, define_type_double);
	EXPECT_EQ(s.trans_list().get_object(1)->type, define_type_double);
	delete s.trans_list().remove(SInt32(1));
	ASSERT_NE(s.find_trans("a"), nullptr);
	EXPECT_EQ(s.find_trans("a")->s, cstring("second"));
	EXPECT_EQ(s.find_trans("b")->l, 2);
	// Added after a direct change: found as well.
	s.add_trans("c", SInt32(3));
	s.add_trans("b", SInt32(4));
	EXPECT_EQ(s.trans_list().length(), 3);
	EXPECT_EQ(s.find_trans("c")->l, 3);
	EXPECT_EQ(s.find_trans("b")->l, 4);
}

TEST(statement_subst, Passes)
{
	struct pass_case {
		const char* text;
		const char* replace1;   // value tags only
		const char* tagpass;    // bind1 with an XML tree: plain tags
		const char* tags;       // replace_tags
	};
	const std::vector<pass_case> cases = {
		{"select <*ID3> from t where id = <ID>", "select 9 from t where id = <ID>", "select <*ID3> from t where id = 7",
			"select <*ID3> from t where id = 7"},
		{"<ID><ID2>", "<ID><ID2>", "78", "78"},
		{"<*E><*ID>", "7", "<*E><*ID>", "<*E><*ID>"},
		// A comparison without a blank after "<" is a tag without a rule.
		{"a <b and c > d <ID>", "a <b and c > d <ID>", "a <b and c > d 7", "a <b and c > d 7"},
		{"x <Looks> y", "x <Looks> y", "x <ID> y", "x <ID> y"},
		{"<*Looks>", "<ID>", "<*Looks>", "<*Looks>"},
		{"<*a>=<a>", "1=<a>", "<*a>=1", "<*a>=<a>"},
		{"<Count>\n<Ratio>", "<Count>\n<Ratio>", "5\n2.500000", "5\n2.500000"},
		{"<>", "<>", "<>", "<>"},
		// No tag at all; "<" signs that open none, before and after tags.
		{"select 1 from t", "select 1 from t", "select 1 from t", "select 1 from t"},
		{"a * b *ID> <ID>", "a * b *ID> <ID>", "a * b *ID> 7", "a * b *ID> 7"},
		{"\xff select *ID>", "\xff select *ID>", "\xff select *ID>", "\xff select *ID>"},
		{"a<<<*ID>< <ID2><", "a<<7< <ID2><", "a<<<*ID>< 8<", "a<<<*ID>< 8<"},
		{"<<ID>> < 3", "<<ID>> < 3", "<7> < 3", "<7> < 3"},
		// Characters of more than one byte around tags; a tag never closed.
		{"\xc3\xbc<ID>\xe2\x82\xac<*ID2>\xf0\x9f\x98\x80", "\xc3\xbc<ID>\xe2\x82\xac" "8\xf0\x9f\x98\x80",
			"\xc3\xbc" "7\xe2\x82\xac<*ID2>\xf0\x9f\x98\x80", "\xc3\xbc" "7\xe2\x82\xac<*ID2>\xf0\x9f\x98\x80"},
		{"<ID2> <ID", "<ID2> <ID", "8 <ID", "8 <ID"},
		// A text that is not UTF-8 is not read for tags.
		{"\xff <ID> <*ID2>", "\xff <ID> <*ID2>", "\xff <ID> <*ID2>", "\xff <ID> <*ID2>"},
		{"<ID> \xc3\x28", "<ID> \xc3\x28", "<ID> \xc3\x28", "<ID> \xc3\x28"},
		// A value that leaves the text no UTF-8 hands the rest of the pass to
		// the regular expression, which reads on from behind it; values of
		// whole characters keep the text UTF-8.
		{"<Bad> <ID> <*ID2>", "<Bad> <ID> 8", "\xff 7 <*ID2>", "\xff 7 <*ID2>"},
		{"<*Bad> <*ID> <ID2>", "\xff 7 <ID2>", "<*Bad> <*ID> 8", "<*Bad> <*ID> 8"},
		{"<Lead><ID>", "<Lead><ID>", "\xc3" "7", "\xc3" "7"},
		{"<*Lead><*ID>", "\xc3" "7", "<*Lead><*ID>", "<*Lead><*ID>"},
		{"<Bad><Wide>\xe2\x82\xac<ID>", "<Bad><Wide>\xe2\x82\xac<ID>", "\xff\xc3\xbc\xe2\x82\xac" "7", "\xff\xc3\xbc\xe2\x82\xac" "7"},
		{"<ID> \xff <ID2>", "<ID> \xff <ID2>", "<ID> \xff <ID2>", "<ID> \xff <ID2>"},
		{"<Wide><ID>\xe2\x82\xac<Wide>", "<Wide><ID>\xe2\x82\xac<Wide>", "\xc3\xbc" "7\xe2\x82\xac\xc3\xbc",
			"\xc3\xbc" "7\xe2\x82\xac\xc3\xbc"},
		{"<*Wide><*ID2><*Bad><*ID>", "\xc3\xbc" "8\xff" "7", "<*Wide><*ID2><*Bad><*ID>", "<*Wide><*ID2><*Bad><*ID>"},
		{"<Wide><ID><Lead><ID2>", "<Wide><ID><Lead><ID2>", "\xc3\xbc" "7\xc3" "8", "\xc3\xbc" "7\xc3" "8"},
		{"\xff<Wide><ID>", "\xff<Wide><ID>", "\xff<Wide><ID>", "\xff<Wide><ID>"},
	};
	for (const pass_case& c : cases) {
		statement s(1, define_type_cstr, c.text);
		s.record_id = idtype(7, 8, 9, 10);
		s.add_trans("E", "", false);
		s.add_trans("Looks", "<ID>", false);
		s.add_trans("a", "1", false);
		s.add_trans("Count", SInt32(5));
		s.add_trans("Ratio", 2.5);
		s.add_trans("Bad", "\xff", false);
		s.add_trans("Lead", "\xc3", false);
		s.add_trans("Wide", "\xc3\xbc", false);
		cstring t1(c.text), t2(c.text), t3;
		EXPECT_TRUE(s.replace1(t1));
		EXPECT_EQ(std::string(t1), c.replace1) << c.text;
		EXPECT_TRUE(s.bind1(t2, static_cast<cxmltree*>(nullptr)));
		EXPECT_EQ(std::string(t2), c.tagpass) << c.text;
		EXPECT_TRUE(s.replace_tags(t3));
		EXPECT_EQ(std::string(t3), c.tags) << c.text;
	}
	// A character of each length, and bytes that are none, at every place
	// around the eight-byte steps of the ASCII run before it: tags are read
	// exactly when the whole text is UTF-8.
	const std::vector<std::pair<std::string, bool>> chars = {{"\xc3\xbc", true}, {"\xe2\x82\xac", true},
		{"\xf0\x9f\x98\x80", true}, {"\xff", false}, {"\xc3\x28", false}, {"\xe2\x82", false},
		{"\xc0\xaf", false}, {"\xed\xa0\x80", false}, {"\x80", false}};
	for (size_t lead = 0; lead <= 18; ++lead) {
		for (const auto& [ch, utf8] : chars) {
			for (const bool tagFirst : {false, true}) {
				const std::string ascii(lead, 'a');
				const std::string text = tagFirst ? "<ID>" + ascii + ch : ascii + ch + " <ID>";
				const std::string tagged = tagFirst ? "7" + ascii + ch : ascii + ch + " 7";
				statement s(1, define_type_cstr, "");
				s.record_id = idtype(7, 8, 9, 10);
				cstring t(text);
				EXPECT_TRUE(s.bind1(t, static_cast<cxmltree*>(nullptr)));
				EXPECT_EQ(std::string(t), utf8 ? tagged : text) << lead << " " << tagFirst;
			}
		}
	}
	// param1: value tags first, then the plain tags.
	statement s(1, define_type_cstr, "");
	s.record_id = idtype(4, 5);
	s.add_trans("&Name", "it's", true);
	cstring t("exec f(<ID>, <*ID2>, <Name>, <Content_Name>)");
	EXPECT_TRUE(s.param1(t));
	EXPECT_EQ(t, cstring("exec f(4, 5, 'it''s', it's)"));
}

// The XML replacement of a text run again for other records (through the
// template of its first run) gives what the passes give it afresh: the
// record-id tags with the new record's numbers, every other tag by its rule.
TEST(statement_subst, XMLTextsRunAgainFillAsAfresh)
{
	struct xml_statement : statement {
		using statement::statement;
		using statement::substitute_xml;
	};
	const std::vector<const char*> texts = {
		"\"a.xml\" xmlget name node a.b where id = <ID>",
		"<ID2>-<ID3>-<ID4>:<ID>",
		"<ID upper> <ID substr(0, 1)> <ID2 lower>",
		"<Count> <ID> <Key lower> <Nope> <id> <ID5>",
		"x = '<ID>' and y = \"<ID2>\"",
		"\xc3\xbc<ID>\xe2\x82\xac<Wide>",
		"no tag",
	};
	const std::vector<idtype> records = {idtype(7, 8, 9, 10), idtype(123456789, -5, 0, 42), idtype(0),
		idtype(-2147483647L - 1, 2147483647L, 1, 1)};
	cxmltree tree(static_cast<XMLNode*>(nullptr));
	for (const char* text : texts) {
		xml_statement kept(1, define_type_cstr, text);
		kept.add_trans("Count", SInt32(5));
		kept.add_trans("Key", "Mixed Case", false);
		kept.add_trans("Wide", "\xc3\xbc", false);
		for (int round = 0; round < 2; ++round) {
			for (const idtype& r : records) {
				xml_statement fresh(1, define_type_cstr, text);
				fresh.add_trans("Count", SInt32(5));
				fresh.add_trans("Key", "Mixed Case", false);
				fresh.add_trans("Wide", "\xc3\xbc", false);
				kept.record_id = fresh.record_id = r;
				cstring again(text), first(text);
				ASSERT_TRUE(kept.substitute_xml(again, tree)) << text;
				ASSERT_TRUE(fresh.substitute_xml(first, tree)) << text;
				EXPECT_EQ(std::string(again), std::string(first)) << text << " " << r.l1;
			}
		}
	}
	// The record's numbers as replace writes them.
	xml_statement s(1, define_type_cstr, "");
	s.record_id = idtype(-12, 0, 3000000000L, 4);
	cstring t("<ID>,<ID2>,<ID3>,<ID4>");
	ASSERT_TRUE(s.substitute_xml(t, tree));
	t = "<ID>,<ID2>,<ID3>,<ID4>";
	ASSERT_TRUE(s.substitute_xml(t, tree));
	EXPECT_EQ(t, cstring("-12,0,3000000000,4"));
}

TEST(statement_subst, BindOnAQuery)
{
	memdb db;
	database::query q(&db);
	fixture_statement s;
	s.add_trans("&Name", "O'Neil", true);
	s.add_trans("Count", SInt32(5));
	s.add_trans("Ratio", 2.5);
	cstring text("select a from t where id = <ID> and s = <STRINGID> and u = <Unquoted_StringID>"
				 " and c = <Content_STRINGID> and p = <StringID1> and n = <Name> and k = <Count>"
				 " and r = <Ratio> and h = <StringID hash> and x = <Nothing>");
	EXPECT_TRUE(s.bind1(text, &q));
	EXPECT_EQ(text, cstring("select a from t where id = ? and s = ? and u = ? and c = ? and p = <StringID1> and "
							"n = ? and k = ? and r = ? and h = ? and x = <Nothing>"));
	ASSERT_EQ(q.binds.length(), 8);
	const std::vector<bind_data_type> types = {bind_type_long, bind_type_cstr, bind_type_cstr, bind_type_cstr,
		bind_type_cstr, bind_type_long, bind_type_double, bind_type_long};
	// (the fifth is the text translation Name)
	std::vector<bind_data_type> got;
	for (cbind* b = q.binds.first(); b; b = q.binds.next())
		got.push_back(b->type == bind_type_longlong ? bind_type_long : b->type);
	EXPECT_EQ(got, types);
	q.append_command(text);
	const cstring sid("'it''s|--|two|--|three|--|four'");
	cstring hash(cstring(s.record_id.s1).hashpjw());
	EXPECT_EQ(q.dump_command(true), cstring("select a from t where id = 7 and s = ") + sid + " and u = " + sid +
			" and c = " + sid + " and p = <StringID1> and n = 'O''Neil' and k = 5 and r = 2.5000 and h = " + hash +
			" and x = <Nothing>");
}

TEST(statement_subst, PragmaLines)
{
	struct pragma_case {
		const char* text;
		const char* cleaned;
		std::vector<std::string> names;
		std::vector<std::vector<std::string>> values;
	};
	const std::vector<pragma_case> cases = {
		{"#pragma var \"Group\" 2 'two words'\r\nselect 1\n#pragma   var Size 10\nfrom t", "select 1\n\nfrom t",
			{"Group", "Size"}, {{"2", "two words"}, {"10"}}},
		{"select 2\n#pragma var Last", "select 2", {"Last"}, {{}}},
		{"  no pragmas here \n", "no pragmas here", {}, {}},
		{"#pragma var A 1\n#pragma var B 2", "", {"A", "B"}, {{"1"}, {"2"}}},
		{"#pragmavar X\nkeep", "#pragmavar X\nkeep", {}, {}},
		// Written in capitals it is no pragma line; blanks and tabs between
		// the words are.
		{"#PRAGMA var Z\nkeep", "#PRAGMA var Z\nkeep", {}, {}},
		{"a\n#pragma \t var T 7\nb #pragma", "a\n\nb #pragma", {"T"}, {{"7"}}},
	};
	for (const pragma_case& c : cases) {
		cstring text(c.text);
		statement::pragma_vars args;
		args.insert(new statement::pragma_var);  // emptied first
		EXPECT_TRUE(statement::clean_pragmavars(text, &args));
		EXPECT_EQ(std::string(text), c.cleaned) << c.text;
		std::vector<std::string> names;
		std::vector<std::vector<std::string>> values;
		for (statement::pragma_var* v = args.first(); v; v = args.next()) {
			names.push_back(v->name);
			values.emplace_back(v->values.begin(), v->values.end());
			EXPECT_EQ(v->value, v->values.empty() ? cstring() : v->values.front());
		}
		EXPECT_EQ(names, c.names) << c.text;
		EXPECT_EQ(values, c.values) << c.text;
		cstring again(c.text);
		EXPECT_TRUE(statement::clean_pragmavars(again, nullptr));
		EXPECT_EQ(std::string(again), c.cleaned);
	}
	SInt32 pos = 0;
	EXPECT_EQ(statement::get_pragma_line("x\n#pragma var a b\r\ny", pos), cstring("#pragma var a b"));
	EXPECT_EQ(pos, 2);
	pos = 3;
	EXPECT_TRUE(statement::get_pragma_line("x\n#pragma var a", pos).empty());
	EXPECT_EQ(pos, -1);
}

TEST(statement_subst, UnsafeValuesStayOutOfSqlText)
{
	memdb db;
	MainLog log;
	struct value_case {
		const char* value;
		bool accepted;
	};
	const std::vector<value_case> cases = {
		{"", true},
		{"42", true},
		{"-3.25", true},
		{"1, 2,3", true},
		{"items", true},
		{"shop.items", true},
		{"_x9", true},
		{"a.b.c", false},
		{"1,", false},
		{"items; drop table t", false},
		{"1 or 1=1", false},
		{"'x'", false},
		{"a b", false},
		{"9a", false},
	};
	for (const value_case& c : cases) {
		statement s(3, define_type_cstr, "select v from <*Table> where id in (<*Table>) and k = <Table>");
		s.add_trans("Table", c.value, false);
		database::query q(&db);
		cstring out;
		EXPECT_EQ(s.prepare(idtype(1), &q, out), c.accepted) << c.value;
		if (c.accepted) {
			EXPECT_EQ(std::string(out), "select v from " + std::string(c.value) + " where id in (" + c.value +
					") and k = ?");
			EXPECT_EQ(q.binds.length(), 1);
		} else {
			EXPECT_EQ(q.binds.length(), 0) << c.value;
			EXPECT_EQ(log.take(), "# Statement 3 refused: the value of <*Table> may not stand in SQL text "
								  "(numbers, lists of numbers and identifiers only)\n");
		}
	}
	// The textual passes outside SQL runs are not checked.
	statement s(3, define_type_cstr, "");
	s.add_trans("Table", "x; y", false);
	cstring t("<*Table>");
	EXPECT_TRUE(s.replace1(t));
	EXPECT_EQ(t, cstring("x; y"));
	// The XML-tree bind writes its notice and binds nothing without an engine.
	EXPECT_FALSE(s.bind("Table", static_cast<cxmltree*>(nullptr)));
	EXPECT_EQ(log.take(), "### Unexpected call to statement::bind with tag 'Table'\n");
}

TEST(statement_subst, TableOfRecords)
{
	struct record_case {
		idtype record;
		const char* xml;   // an XML statement after its textual passes
		const char* dump;  // the SQL statement with its bound values; "" when refused
	};
	const char* xmlText = "xmlget a node t where id = <ID> and s = '<StringID>' and p = <STRINGID1> and q = "
						  "'<Content_StringID2 upper>' and n = <Key>";
	const char* sqlText = "select <*ID>, <*StringID2> from t where a = <ID2> and b = <StringID> and c = <StringID3> "
						  "and d = <Key>";
	auto rec = [](SInt32 l1, SInt32 l2, const char* s1) {
		idtype id(l1, l2);
		id.s1 = s1;
		return id;
	};
	const std::vector<record_case> cases = {
		{rec(1, 2, "plain"), "xmlget a node t where id = 1 and s = 'plain' and p = 'plain' and q = '' and n = 7",
			"select 1,  from t where a = 2 and b = 'plain' and c = <StringID3> and d = 7"},
		{rec(-5, 0, ""), "xmlget a node t where id = -5 and s = '' and p = '' and q = '' and n = 7",
			"select -5,  from t where a = 0 and b = '' and c = <StringID3> and d = 7"},
		{rec(3, 4, "a'b|--|col_2|--|d"),
			"xmlget a node t where id = 3 and s = 'a''b|--|col_2|--|d' and p = 'a''b' and q = 'COL_2' and n = 7",
			"select 3, col_2 from t where a = 4 and b = 'a''b|--|col_2|--|d' and c = <StringID3> and d = 7"},
		{rec(8, 9, "x|--|1 or 1=1"),
			"xmlget a node t where id = 8 and s = 'x|--|1 or 1=1' and p = 'x' and q = '1 OR 1=1' and n = 7", ""},
	};
	memdb db;
	MainLog log;
	for (const record_case& c : cases) {
		statement s(1, define_type_cstr, sqlText);
		s.add_trans("Key", SInt32(7));
		cstring out;
		s.fCommand = xmlText;
		EXPECT_TRUE(s.prepare(c.record, static_cast<cxmltree*>(nullptr), out));
		EXPECT_EQ(std::string(out), c.xml);

		s.fCommand = sqlText;
		database::query q(&db);
		EXPECT_EQ(s.prepare(c.record, &q, out), *c.dump != 0);
		if (*c.dump) {
			q.append_command(out);
			EXPECT_EQ(std::string(q.dump_command(true)), c.dump);
		} else {
			EXPECT_NE(log.take().find("refused"), std::string::npos);
		}
	}
}

// A statement used for one placeholder after another: after clear_trans
// each run sees only its own translations, with their own values, kinds and
// quoting, in the order it added them, whatever the runs before added.
TEST(statement_subst, EachRunSeesOnlyItsOwnTranslations)
{
	statement s(1, define_type_cstr, "");
	for (int run = 0; run < 4; ++run) {
		SCOPED_TRACE(run);
		s.clear_trans();
		EXPECT_EQ(s.trans_list().length(), 0);
		// Every run has its own keys as well as shared ones; the shared ones
		// change kind from run to run.
		const cstring own(nullptr, "&Run%d", run);
		s.add_trans(own, cstring(nullptr, "r%d", run), run % 2 == 0);
		if (run % 2 == 0)
			s.add_trans("shared", cstring("text"), true);
		else
			s.add_trans("shared", SInt32(run));
		s.add_trans("ratio", 0.5 * run);
		std::vector<std::string> keys;
		for (statement::translation* t = s.trans_list().first(); t; t = s.trans_list().next())
			keys.push_back(t->key);
		const std::string r = std::to_string(run);
		EXPECT_EQ(keys, (std::vector<std::string>{"Run" + r, "Unquoted_Run" + r, "Content_Run" + r, "shared", "ratio"}));
		for (int other = 0; other < 4; ++other) {
			if (other != run) {
				EXPECT_EQ(s.find_trans(cstring(nullptr, "Run%d", other)), nullptr) << other;
			}
		}
		statement::translation* t = s.find_trans(cstring(nullptr, "Unquoted_Run%d", run));
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(t->s, cstring(nullptr, "r%d", run));
		EXPECT_EQ(t->quoted, run % 2 == 0);
		EXPECT_EQ(t->type, define_type_cstr);
		statement::translation* shared = s.find_trans("shared");
		ASSERT_NE(shared, nullptr);
		if (run % 2 == 0) {
			EXPECT_EQ(shared->type, define_type_cstr);
			EXPECT_EQ(shared->s, cstring("text"));
			EXPECT_TRUE(shared->quoted);
		} else {
			EXPECT_EQ(shared->type, define_type_long);
			EXPECT_EQ(shared->l, run);
			EXPECT_EQ(shared->s, cstring());
			EXPECT_FALSE(shared->quoted);
		}
		statement::translation* ratio = s.find_trans("ratio");
		ASSERT_NE(ratio, nullptr);
		EXPECT_EQ(ratio->type, define_type_double);
		EXPECT_EQ(ratio->d, 0.5 * run);
		EXPECT_EQ(ratio->l, 0);
	}
	// Many keys in one run, then few: the few are all there is.
	s.clear_trans();
	for (int i = 0; i < 400; ++i)
		s.add_trans(cstring(nullptr, "k%d", i), SInt32(i));
	s.clear_trans();
	s.add_trans("k7", cstring("seven"), false);
	EXPECT_EQ(s.trans_list().length(), 1);
	ASSERT_NE(s.find_trans("k7"), nullptr);
	EXPECT_EQ(s.find_trans("k7")->s, cstring("seven"));
	EXPECT_EQ(s.find_trans("k8"), nullptr);
}

// Runs after runs: whatever order and kinds the runs before used, and after
// the list was changed directly, a run's list holds its own additions in its
// order, each key once, new keys with an empty text and zero numbers.
TEST(statement_subst, RunsInOtherOrdersKeepTheirOwnValues)
{
	struct add {
		const char* key;
		char kind;  // 't' text, 'l' number, 'd' double
		int value;
	};
	struct run_case {
		std::vector<add> adds;
		std::vector<std::string> keys;  // the list after the run
	};
	const std::vector<run_case> runs = {
		{{{"&a", 't', 1}, {"b", 'l', 2}, {"c", 'd', 3}}, {"a", "Unquoted_a", "Content_a", "b", "c"}},
		// The same keys, other kinds: nothing of the run before is left.
		{{{"&a", 't', 4}, {"b", 't', 5}, {"c", 'l', 6}}, {"a", "Unquoted_a", "Content_a", "b", "c"}},
		// Another order, one key twice (updated in place).
		{{{"c", 'd', 7}, {"&a", 't', 8}, {"c", 'l', 9}, {"b", 'd', 10}}, {"c", "a", "Unquoted_a", "Content_a", "b"}},
		// Fewer keys, then the others again.
		{{{"b", 'l', 11}}, {"b"}},
		{{{"&a", 't', 12}, {"c", 't', 13}, {"b", 'l', 14}}, {"a", "Unquoted_a", "Content_a", "c", "b"}},
		// A key holding "&" in the middle and the forms of "&StringID".
		{{{"x&y", 't', 15}, {"&StringID", 't', 16}},
			{"xy", "xUnquoted_y", "xContent_y", "StringID", "Unquoted_StringID", "Content_StringID", "STRINGID",
				"Unquoted_STRINGID", "Content_STRINGID"}},
		{{{"x&y", 't', 17}, {"&a", 't', 18}}, {"xy", "xUnquoted_y", "xContent_y", "a", "Unquoted_a", "Content_a"}},
	};
	statement s(1, define_type_cstr, "");
	for (size_t r = 0; r < runs.size(); ++r) {
		SCOPED_TRACE(r);
		s.clear_trans();
		std::map<std::string, add> last;
		for (const add& a : runs[r].adds) {
			if (a.kind == 't')
				s.add_trans(a.key, cstring(nullptr, "v%d", a.value), a.value % 2 == 0);
			else if (a.kind == 'l')
				s.add_trans(a.key, SInt32(a.value));
			else
				s.add_trans(a.key, a.value + 0.5);
			last[a.key] = a;
		}
		std::vector<std::string> keys;
		for (statement::translation* t = s.trans_list().first(); t; t = s.trans_list().next())
			keys.push_back(t->key);
		EXPECT_EQ(keys, runs[r].keys);
		for (const char* absent : {"a", "b", "c", "xy", "StringID"}) {
			bool added = false;
			for (const std::string& k : runs[r].keys)
				added = added || k == absent;
			if (!added) {
				EXPECT_EQ(s.find_trans(absent), nullptr) << absent;
			}
		}
		for (const auto& [key, a] : last) {
			const std::string name = key[0] == '&' && a.kind == 't' ? key.substr(1) : key;
			statement::translation* t = s.find_trans(name == "x&y" ? "xy" : name);
			ASSERT_NE(t, nullptr) << key;
			if (a.kind == 't') {
				EXPECT_EQ(t->type, define_type_cstr);
				EXPECT_EQ(t->s, cstring(nullptr, "v%d", a.value));
				EXPECT_EQ(t->quoted, a.value % 2 == 0);
			} else if (a.kind == 'l') {
				EXPECT_EQ(t->type, define_type_long);
				EXPECT_EQ(t->l, a.value);
				EXPECT_FALSE(t->quoted);
			} else {
				EXPECT_EQ(t->type, define_type_double);
				EXPECT_EQ(t->d, a.value + 0.5);
			}
		}
	}
	// A key that is just "&", and one with text on both sides of it, run
	// after run.
	for (int run = 0; run < 3; ++run) {
		s.clear_trans();
		s.add_trans("&", cstring(nullptr, "x%d", run), true);
		s.add_trans("a&b", cstring(nullptr, "y%d", run), false);
		std::vector<std::string> keys;
		for (statement::translation* t = s.trans_list().first(); t; t = s.trans_list().next())
			keys.push_back(t->key);
		EXPECT_EQ(keys, (std::vector<std::string>{"", "Unquoted_", "Content_", "ab", "aUnquoted_b", "aContent_b"}));
		ASSERT_NE(s.find_trans("Unquoted_"), nullptr);
		EXPECT_EQ(s.find_trans("Unquoted_")->s, cstring(nullptr, "x%d", run));
		ASSERT_NE(s.find_trans("aContent_b"), nullptr);
		EXPECT_EQ(s.find_trans("aContent_b")->s, cstring(nullptr, "y%d", run));
	}
	// The first run of a key gives it empty fields: "b" as a number after
	// being a text two runs before.
	s.clear_trans();
	s.add_trans("b", cstring("text"), true);
	s.clear_trans();
	s.add_trans("c", SInt32(1));
	s.clear_trans();
	s.add_trans("b", SInt32(5));
	ASSERT_NE(s.find_trans("b"), nullptr);
	EXPECT_EQ(s.find_trans("b")->s, cstring());
	EXPECT_EQ(s.find_trans("b")->d, 0.0);

	// A translation put into the list directly, then a run adding its key:
	// one translation of the key, with the run's value.
	s.trans_list().insert(new statement::translation("c", "direct", true), -1);
	s.clear_trans();
	s.add_trans("b", SInt32(1));
	s.add_trans("c", SInt32(2));
	EXPECT_EQ(s.trans_list().length(), 2);
	EXPECT_EQ(s.find_trans("c")->l, 2);
	EXPECT_EQ(s.find_trans("c")->s, cstring());
	s.trans_list().insert(new statement::translation("b", "direct", true), 0);
	ASSERT_NE(s.find_trans("b"), nullptr);
	EXPECT_EQ(s.find_trans("b")->s, cstring("direct"));
	s.clear_trans();
	s.add_trans("b", SInt32(3));
	EXPECT_EQ(s.trans_list().length(), 1);
	EXPECT_EQ(s.find_trans("b")->l, 3);
	EXPECT_EQ(s.find_trans("c"), nullptr);
}

// Additions are seen by every way of asking (a lookup, a substitution, the
// list), in their order, also more of them than are made at once; a
// translation a lookup gave is updated in place by a later addition of its
// key; clear_trans drops additions nobody asked for.
TEST(statement_subst, AdditionsSeenByEveryAsk)
{
	statement s(1, define_type_cstr, "");
	for (int i = 0; i < 2500; ++i)
		s.add_trans(cstring(nullptr, "k%d", i % 700), SInt32(i));
	EXPECT_EQ(s.trans_list().length(), 700);
	EXPECT_EQ(s.trans_list().get_object(5)->key, cstring("k5"));
	ASSERT_NE(s.find_trans("k5"), nullptr);
	EXPECT_EQ(s.find_trans("k5")->l, 2105);
	EXPECT_EQ(s.find_trans("k699")->l, 2099);
	statement::translation* t = s.find_trans("k5");
	s.add_trans("k5", cstring("five"), false);
	s.add_trans("&Name", cstring("O'Neil"), true);
	cstring v;
	ASSERT_TRUE(s.replace("Unquoted_Name", v));
	EXPECT_EQ(v, cstring("O''Neil"));
	EXPECT_EQ(t->s, cstring("five"));
	EXPECT_EQ(t->type, define_type_cstr);
	EXPECT_EQ(s.trans_list().length(), 703);
	s.add_trans("late", SInt32(1));
	s.clear_trans();
	EXPECT_EQ(s.find_trans("late"), nullptr);
	EXPECT_EQ(s.trans_list().length(), 0);
	s.add_trans("late", 2.0);
	ASSERT_TRUE(s.replace("late", v));
	EXPECT_EQ(v, cstring("2.000000"));
}

// The translation list: positions out of range append, give null or change
// nothing; a walk gives the elements in list order.
TEST(statement_subst, TranslationListPositions)
{
	statement::translations list;
	const auto keys = [&] {
		std::string all;
		for (statement::translation* t = list.first(); t; t = list.next())
			all += t->key;
		return all;
	};
	list.insert(new statement::translation("b", SInt32(1)));
	list.insert(new statement::translation("d", SInt32(2)), 5);
	list.insert(new statement::translation("a", SInt32(3)), 0);
	list.insert(new statement::translation("c", SInt32(4)), 2);
	list.insert(new statement::translation("e", SInt32(5)), -7);
	EXPECT_EQ(keys(), "abcde");
	EXPECT_EQ(list.length(), 5);
	EXPECT_EQ(list.get_object(-1), nullptr);
	EXPECT_EQ(list.get_object(5), nullptr);
	ASSERT_NE(list.get_object(4), nullptr);
	EXPECT_EQ(list.get_object(4)->key, cstring("e"));
	const UInt32 before = list.changes();
	EXPECT_EQ(list.remove(5), nullptr);
	EXPECT_EQ(list.remove(-1), nullptr);
	EXPECT_EQ(list.changes(), before);
	delete list.remove(1);
	EXPECT_NE(list.changes(), before);
	EXPECT_EQ(keys(), "acde");
	list.clear(true);
	EXPECT_EQ(list.length(), 0);
	EXPECT_EQ(list.first(), nullptr);
}
