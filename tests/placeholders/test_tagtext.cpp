// Placeholder tags in tagged text, function variables and attribute names:
// what is written reads back as it was (quotes, backslashes, non-ASCII
// string ids, dates), malformed values stop reading without harm, and the
// stored function-variable text keeps its values.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "placeholders/funcvars.h"
#include "placeholders/prologs.h"
#include "text/ctag.h"

namespace {

// The tag a text form reads into (no data pool: a missing definition stays
// missing).
std::unique_ptr<DataLinkDataTagTextAttr> read(const std::string& text)
{
	auto t = std::make_unique<DataLinkDataTagTextAttr>(nullptr);
	DataLinkAttrImportExport(t.get()).SetTagValue(cstring(text), nullptr);
	return t;
}

std::string write(IDataLinkDataTagTextAttr* t)
{
	cstring out;
	DataLinkAttrImportExport(t).GetTagValue(&out, reinterpret_cast<IDataBase*>(1));
	return out;
}

}  // namespace

TEST(TagText, RoundTripKeepsEveryText)
{
	struct Case {
		const char* name;
		std::string sid, prefix, funcvars;
	};
	const std::vector<Case> cases = {
		{"quote", "it's", "a'b", "\"v\" \"it's\" \"1\""},
		{"backslash", "a\\b\\n", "C:\\x", "\"v\" \"a\\\\b\" \"1\""},
		{"double quotes", "a\"b", "\"q\"", "\"v\" \"x\"\"y\" \"1\""},
	};
	for (const Case& c : cases) {
		DataLinkDataTagTextAttr t(nullptr);
		t.SetPlaceholderID(7);
		t.SetID(idtype(1, 2, 3, cstring(c.sid)));
		t.SetClassID(3);
		t.SetSelectID(11);
		t.SetPrefix(cstring(c.prefix));
		t.SetFunctionVariables(cstring(c.funcvars));
		t.SetCreated(datetime(31, 1, 2024, 23, 59, 59));
		// (an unset modification date reads as the time of each write)
		t.SetModified(datetime(1, 2, 2024, 0, 0, 1));
		auto back = read(write(&t));
		EXPECT_EQ(std::string(back->GetID().s1), c.sid) << c.name;
		EXPECT_EQ(std::string(back->GetPrefix()), c.prefix) << c.name;
		EXPECT_EQ(std::string(back->GetFunctionVariables()), c.funcvars) << c.name;
		EXPECT_EQ(back->GetSelectID(), 11) << c.name;
		EXPECT_EQ(std::string(back->GetCreated().write(yyyymmddhhmmss)), "20240131235959") << c.name;
		EXPECT_EQ(write(back.get()), write(&t)) << c.name;
	}
}

// The text form of a tag, every part in its place: the numbers with their
// signs, empty texts as two quotes, the dates as fourteen digits.
TEST(TagText, WrittenLayout)
{
	DataLinkDataTagTextAttr t(nullptr);
	t.SetPlaceholderID(-2147483647 - 1);
	t.SetID(idtype(2147483647, -5, 0, cstring("s")));
	t.SetClassID(3);
	t.SetStoreID(-21);
	t.SetLoadConstraint(10);
	t.SetInfos2(cstring("i'2"));
	t.SetPostfix(cstring("\xC3\xBC"));
	t.SetFunctionVariables(cstring("\xC3\xBC"));
	t.SetCreated(datetime(31, 1, 2024, 23, 59, 59));
	t.SetModified(datetime(1, 2, 2025, 0, 0, 1));
	EXPECT_EQ(write(&t), " -2147483648, 2147483647, -5, 0, 's', definition 3 0 0 -21 0 0 0 0 0 10, infos1 '', "
						 "infos2 'i''2', prefix '', prefixifempty '', postfix '<0x00FC>', postfixifempty '', created "
						 "'20240131235959', modified '20250201000001', rules '', functionvariables '\xC3\xBC', "
						 "valuehashes ''");
}

// The readers of a text form agree: where the reader of the written layout
// or the quick reader takes a text, the tag is the one the scanner reads.
// The written-layout reader takes the texts GetTagValue writes of tags
// whose texts need no quote or backslash doubled, and no other order or set
// of keys.
TEST(TagText, ReadersAgree)
{
	struct Tag {
		int32 placeholder;
		idtype id;
		const char *prefix, *infos1;
		bool plain;  // no quote or backslash in its texts
	};
	const std::vector<Tag> tags = {
		{7, idtype(1, 2, 3, "ab"), "", "", true},
		{15, idtype(4711, 0, 0, ""), "p", "i", true},
		{-3, idtype(-1, 2147483647, -2147483647, "a'b\\c"), "x'y", "", false},
		{9, idtype(1, 0, 0, "\xC3\xA4<b>"), "\xC3\xBC", "\xE2\x82\xAC", true},
		{12, idtype(0, 0, 0, "1, 2"), ", prefix 'q'", "  ", false},
	};
	std::vector<std::pair<std::string, bool>> written;
	for (const Tag& c : tags) {
		DataLinkDataTagTextAttr t(nullptr);
		t.SetPlaceholderID(c.placeholder);
		t.SetID(c.id);
		t.SetClassID(3);
		t.SetStoreID(-21);
		t.SetLoadConstraint(10);
		t.SetPrefix(cstring(c.prefix));
		t.SetInfos1(cstring(c.infos1));
		// A date read back: a tag read without one is stamped now.
		t.SetCreated(datetime(31, 1, 2024, 23, 59, 59));
		t.SetModified(datetime(1, 2, 2025, 0, 0, 1));
		written.emplace_back(write(&t), c.plain);
	}
	using reader = DataLinkAttrImportExport::reader;
	struct Case {
		std::string text;
		int written;  // 1: taken by the written-layout reader, 0: not, -1: either
	};
	std::vector<Case> cases;
	for (const auto& [w, plain] : written) {
		cases.push_back({w, plain ? 1 : 0});
		const size_t def = w.find(", definition");
		const size_t infos = w.find(", infos1 ");
		cases.push_back({"  " + w.substr(1), -1});
		cases.push_back({w + " ", 0});
		cases.push_back({w + ", infos1 'z'", 0});
		cases.push_back({w.substr(0, def) + w.substr(infos) + w.substr(def, infos - def), 0});
		cases.push_back({w.substr(0, infos) + w.substr(w.find(", infos2 ")), 0});
		cases.push_back({w.substr(0, infos) + ",infos1 ''" + w.substr(w.find(", infos2 ")), 0});
		cases.push_back({w.substr(0, def) + ", definition 1 2 3" + w.substr(infos), 0});
	}
	const std::string head = " 7, 1, 2, 3, 'ab', definition 1 2 3 4 5 6 7 8 9 10, infos1 '', infos2 '', prefix ";
	const std::string tail = ", prefixifempty '', postfix '', postfixifempty '', created '20240131235959', modified "
							 "'20250201000001', rules '', functionvariables '', valuehashes ''";
	for (const char* prefix : {"'p'", "'p''q'", "'p\\q'", "\"p\"", "'p\tq'", "'p'/* c */", "'p'x"})
		cases.push_back({head + prefix + tail, std::string(prefix) == "'p'" ? 1 : 0});
	cases.push_back({" 7, 1, 2, 3, 'ab', definition 1 2 3 4 5 6 7 8 9 10x" + tail, 0});
	cases.push_back({" 7, 1, 2, 3, 'ab', definition 1 2 3 4 5 6 7 8 9 1" + std::string("0") + tail.substr(0, 40) +
						 std::string(1, '\0') + tail.substr(40),
		0});
	// A month 13 is no date: neither reader sets one.
	std::string badDate = head + "'p'" + tail;
	badDate.replace(badDate.find("20250201"), 8, "20241301");
	cases.push_back({badDate, 1});
	cases.push_back({" 7, 99999999999, 2, 3, 'ab', definition 1 2 3 4 5 6 7 8 9 10" + head.substr(head.find(", infos1")) +
						 "''" + tail,
		1});
	for (const Case& c : cases) {
		DataLinkDataTagTextAttr scanned(nullptr);
		ASSERT_EQ(DataLinkAttrImportExport(&scanned).read_by(cstring(c.text), reader::scanner), 0) << c.text;
		for (const reader r : {reader::written, reader::quick}) {
			DataLinkDataTagTextAttr t(nullptr);
			const int read = DataLinkAttrImportExport(&t).read_by(cstring(c.text), r);
			if (r == reader::written && c.written >= 0) {
				EXPECT_EQ(read == 0, c.written == 1) << c.text;
			}
			if (read == 0) {
				EXPECT_EQ(write(&t), write(&scanned)) << c.text;
			}
		}
		// SetTagValue gives what the scanner gives.
		EXPECT_EQ(write(read(c.text).get()), write(&scanned)) << c.text;
	}
}

// A text that is no well-formed UTF-8 before a quote: the quote is not
// taken into the malformed sequence, so what is written reads back and
// writes the same.
TEST(TagText, MalformedUtf8BeforeAQuote)
{
	DataLinkDataTagTextAttr t(nullptr);
	t.SetPlaceholderID(7);
	t.SetID(idtype(1, 0, 0, cstring("i\xBB's\xC3\xA4")));
	t.SetPrefix(cstring("\xC3'x"));
	const cstring once = write(&t);
	auto back = read(once);
	EXPECT_EQ(write(back.get()), once);
	EXPECT_EQ(back->GetPlaceholderID(), 7);
}

TEST(TagText, MalformedValuesStopReadingOnly)
{
	// A short date is not read; an unknown key and its value are passed over.
	auto t = read(" 7, 1, 0, 0, 'x', created '2024', color 5, infos1 'i', definition 3 1 11 21 0 0 0 0 0 0");
	EXPECT_EQ(t->GetPlaceholderID(), 7);
	EXPECT_EQ(std::string(t->GetInfos1()), "i");
	EXPECT_EQ(t->GetStoreID(), 21);
	// Nine definition numbers set nine values, and reading ends there.
	auto nine = read(" 7, 1, definition 3 1 11 21 0 0 0 0 0, prefix 'p'");
	EXPECT_EQ(nine->GetStoreID(), 21);
	EXPECT_EQ(std::string(nine->GetPrefix()), "");
	// No placeholder id: only the table name changes.
	DataLinkDataTagTextAttr bad(nullptr);
	EXPECT_EQ(DataLinkAttrImportExport(&bad).SetTagValue(cstring("x, 1"), nullptr), 1);
	EXPECT_EQ(std::string(bad.GetTable()), "murel");
	// Only an id and one number: the record id (n, 0, 0, "").
	auto one = read(" 12, 4711");
	EXPECT_EQ(one->GetID(), idtype(4711, 0, 0, cstring()));
}

// Every way of writing a value that the reader's rules allow gives the tag
// those rules say: white space and comments between the parts, double
// quotes, doubled quotes and escapes in texts, signed, hexadecimal and
// overlong numbers, keys in any order, unknown keys, a definition of more or
// fewer than ten numbers.
TEST(TagText, EveryWritingReadsByTheRules)
{
	struct Case {
		std::string text;
		int32 placeholder;
		idtype id;
		int32 storeID, loadConstraint;
		const char* prefix;
		const char* infos1;
	};
	const std::string def = "definition 1 2 3 4 5 6 7 8 9 10";
	const idtype ab(1, 2, 3, "ab");
	const std::vector<Case> cases = {
		{" 7, 1, 2, 3, 'ab', " + def + ", prefix 'p', infos1 'i'", 7, ab, 4, 10, "p", "i"},
		{"/* c */ 7 ,1,\t2,\n3 , 'ab' , " + def + " , prefix 'p' // end", 7, ab, 4, 10, "p", ""},
		{" 7, 1, 2, 3, \"ab\", " + def + ", prefix \"p\"", 7, ab, 4, 10, "p", ""},
		{" 7, 1, 2, 3, 'a''b', " + def + ", prefix 'p''q'", 7, idtype(1, 2, 3, "a'b"), 4, 10, "p'q", ""},
		{" 7, 1, 2, 3, 'a\\x41\\'', " + def + ", prefix '\\\\'", 7, idtype(1, 2, 3, "aA'"), 4, 10, "\\", ""},
		{" 7, 1, 2, 3, 'a\tb', " + def + ", prefix 'p\nq'", 7, idtype(1, 2, 3, "a\tb"), 4, 10, "p\nq", ""},
		{" 0x10, +1, -2, 4294967299, '', " + def, 16, idtype(1, -2, 3, ""), 4, 10, "", ""},
		{" 7, 1, 2, 3, 'ab', prefix 'p', color 5, apply_infos, " + def + ", infos1 'i'", 7, ab, 4, 10, "p", "i"},
		{" 7, 1, 2, 3, 'ab', " + def + " 11, prefix 'p'", 7, ab, 4, 10, "", ""},
		{" 7, 1, 2, 3, 'ab', definition 1 2 3 4 5.5 6 7 8 9 10, prefix 'p'", 7, ab, 4, 0, "", ""},
		{" 7, 1, 2, 3, 'ab', prefix:x 'q', " + def + ", prefix 'p'", 7, ab, 4, 10, "p", ""},
		{" 7, 1, 2, 3, 'ab', " + def + ", prefix 'p'x, infos1 'i'", 7, ab, 4, 10, "p", ""},
		{" 7, 1, 2, 3, 'ab', " + def + ", prefix 'p', infos1 'i', prefix 'r'", 7, ab, 4, 10, "r", "i"},
		{" 7, 1, 2, 3, 'ab', " + def + ", prefix 'p'" + std::string(1, '\0') + ", infos1 'i'", 7, ab, 4, 10, "p",
			""},
	};
	for (const Case& c : cases) {
		auto t = read(c.text);
		EXPECT_EQ(t->GetPlaceholderID(), c.placeholder) << c.text;
		EXPECT_EQ(t->GetID(), c.id) << c.text;
		EXPECT_EQ(t->GetStoreID(), c.storeID) << c.text;
		EXPECT_EQ(t->GetLoadConstraint(), c.loadConstraint) << c.text;
		EXPECT_EQ(std::string(t->GetPrefix()), c.prefix) << c.text;
		EXPECT_EQ(std::string(t->GetInfos1()), c.infos1) << c.text;
		EXPECT_EQ(std::string(t->GetTable()), "murel") << c.text;
	}
}

TEST(FuncVars, StoredTextReadsBack)
{
	typedef PlaceHolderFunctionVariableUtils U;
	FuncVars vars(2);
	vars[0].fName = "a";
	vars[0].fValue.fActualValue = "1";
	vars[0].fDefinedBy = PlaceHolderFunctionVariable::kLoadAction;
	vars[1].fName = "b";
	vars[1].fValue.fActualValue = "\"hi\" C:\\n";
	vars[1].fDefinedBy = PlaceHolderFunctionVariable::kWriteAction;
	const cstring text = U::funcVarsToString(vars, true);
	EXPECT_EQ(std::string(text), "\"a\" \"1\" \"1\" \"b\" \"\"\"hi\"\" C:\\\\\\\\n\" \"2\"");
	const FuncVars back = U::stringToFuncVars(text);
	ASSERT_EQ(back.size(), 2u);
	EXPECT_EQ(std::string(back[1].fValue.fActualValue), "\"hi\" C:\\n");
	EXPECT_EQ(back[1].fDefinedBy, PlaceHolderFunctionVariable::kWriteAction);
	// A name holding a backslash or a double quote reads back as itself, and
	// the list as the same list.
	FuncVars names(2);
	names[0].fName = "a\\b";
	names[0].fValue.fActualValue = "1";
	names[1].fName = "q\"x\\";
	names[1].fValue.fActualValue = "2";
	const cstring namesText = U::funcVarsToString(names, true);
	const FuncVars namesBack = U::stringToFuncVars(namesText);
	ASSERT_EQ(namesBack.size(), 2u);
	EXPECT_EQ(std::string(namesBack[0].fName), "a\\b");
	EXPECT_EQ(std::string(namesBack[1].fName), "q\"x\\");
	EXPECT_EQ(std::string(namesBack[1].fValue.fActualValue), "2");
	EXPECT_EQ(U::funcVarsToString(namesBack, true), namesText);
	// A value holding "//" (or ending in "/") is no pair of actual and
	// display value: it reads back whole.
	FuncVars slashes(2);
	slashes[0].fName = "u";
	slashes[0].fValue.fActualValue = "http://x//y";
	slashes[1].fName = "e";
	slashes[1].fValue.fActualValue = "a\\/";
	const FuncVars slashesBack = U::stringToFuncVars(U::funcVarsToString(slashes, true));
	ASSERT_EQ(slashesBack.size(), 2u);
	EXPECT_EQ(std::string(slashesBack[0].fValue.fActualValue), "http://x//y");
	EXPECT_EQ(std::string(slashesBack[0].fValue.fDisplayValue), "");
	EXPECT_EQ(std::string(slashesBack[1].fValue.fActualValue), "a\\/");
	// Five tokens make one variable.
	EXPECT_EQ(U::stringToFuncVars(cstring("\"a\" \"1\" \"1\" \"b\" \"x\"")).size(), 1u);
}

TEST(FuncVars, SplitAndActionCalls)
{
	typedef PlaceHolderFunctionVariableUtils U;
	struct Case {
		const char* in;
		const char* actual;
		const char* display;
	};
	const Case cases[] = {{"s//Small", "s", "Small"}, {"a\\/\\/b", "a//b", ""}, {"http://x", "http:", "x"},
		{"a//b//c", "b", "c"}, {"tail\\", "tail", ""}};
	for (const Case& c : cases) {
		const auto v = U::splitToken(cstring(c.in));
		EXPECT_EQ(std::string(v.fActualValue), c.actual) << c.in;
		EXPECT_EQ(std::string(v.fDisplayValue), c.display) << c.in;
	}
	int32 id = 0;
	EXPECT_FALSE(U::isActionCall(cstring("##"), id));
	EXPECT_TRUE(U::isActionCall(cstring("##12"), id));
	EXPECT_EQ(id, 12);
	EXPECT_FALSE(U::isActionCall(cstring("#12"), id));
}

// The var lines of a statement: only "#pragma var" lines count, each its
// name and its value tokens in order.
TEST(FuncVars, StatementVarLines)
{
	struct Case {
		const char* text;
		const char* lines;  // name=value,value;... in order
	};
	const Case cases[] = {{"\"products.xml\" xmlget name node products.product where id = <ID>", ""},
		{"#pragma var \"size\" \"s//Small\" \"l//Large\"\nselect 1", "size=s//Small,l//Large;"},
		{"select 1\n#pragma var \"a\" \"1\"\n#pragma var \"b\"\n", "a=1;b=;"},
		{"#pragma _start_\nselect 1", ""}, {"", ""}};
	for (const Case& c : cases) {
		std::string got;
		for (const auto& [name, values] : funcvar_text::var_lines(cstring(c.text), false)) {
			got += std::string(name) + "=";
			for (size_t i = 0; i < values.size(); ++i)
				got += (i ? "," : "") + std::string(values[i]);
			got += ";";
		}
		EXPECT_EQ(got, c.lines) << c.text;
	}
}

TEST(AttributeNames, GetId)
{
	const std::pair<const char*, int> cases[] = {{"id", 2}, {"Id", 2}, {"Platzhalter", 1}, {"colour", 11},
		{"TEXTFLOWONLY", 34}, {"PAGEITEMDIRECTID", 68}, {"HeightFromTemplate", 61}, {"", 0}, {" ID", 0},
		{"GROUPMEMBER", 0}, {"MYID", 0}, {"BUILTBYID1", 0}};
	for (const auto& [name, slot] : cases)
		EXPECT_EQ(StdAttributesEnum::GetId(cstring(name)), slot) << name;
}

TEST(Prologs, ValuesCannotEndTheirLiteral)
{
	DataLinkDataTagTextAttr t(nullptr);
	t.SetPlaceholderID(8);
	t.SetID(idtype(3, 4, 5, cstring("a\"b\\c\nd")));
	placeholders::prolog_values v;
	v.tag = &t;
	v.vars.resize(2);
	v.vars[0].fName = "size";
	v.vars[0].fValue.fActualValue = "m\"";
	v.vars[1].fName = "no name";
	const std::string p = placeholders::text_load_prolog(v, 0, 0, 0, 0, false);
	EXPECT_NE(p.find("char \tgRecordStringID[] = \"a\\\"b\\\\c\\x0Ad\";\n"), std::string::npos) << p;
	EXPECT_NE(p.find("char\t\tsize[] = \"m\\\"\";\n"), std::string::npos);
	EXPECT_EQ(p.find("no name[]"), std::string::npos);
	EXPECT_NE(p.find("StringList gFuncVarNames = 0;\n"), std::string::npos);
}

// The cells of the text load prolog are written as decimal numbers of any
// size and sign, its dates as the fourteen digits of the tag's dates.
TEST(Prologs, TextLoadCellsAndDates)
{
	DataLinkDataTagTextAttr t(nullptr);
	t.SetPlaceholderID(8);
	t.SetCreated(datetime(5, 3, 2021, 14, 7, 9, false, shortDateTime));
	t.SetModified(datetime(31, 12, 2022, 23, 59, 58, false, shortDateTime));
	placeholders::prolog_values v;
	v.tag = &t;
	v.names = -7;
	v.values = int64_t(1) << 40;
	const int64_t cells[][4] = {{0, 1, 9, 10}, {int64_t(1) << 40, -1, 123456789012345, INT64_MIN}};
	for (const auto& c : cells) {
		const std::string p = placeholders::text_load_prolog(v, c[0], c[1], c[2], c[3], true);
		EXPECT_NE(p.find("int*\tgTableID = " + std::to_string(c[0]) + ";\nint*\tgBuildTable = " +
			std::to_string(c[1]) + ";\nint*\tgSyncChanged = " + std::to_string(c[2]) + ";\n"), std::string::npos) << p;
		EXPECT_NE(p.find("char*\tgExportValue = " + std::to_string(c[3]) + ";\nint\t\tgRepagination = 1;\n"),
			std::string::npos) << p;
		EXPECT_NE(p.find("char\tgCreated [] = \"20210305140709\";\nchar\tgModified [] = \"20221231235958\";\n"),
			std::string::npos) << p;
		EXPECT_NE(p.find("StringList gFuncVarNames = -7;\nStringList gFuncVarValues = 1099511627776;\n"),
			std::string::npos) << p;
	}
}

// The record ids and the placeholder id are written as a cstring of the
// number writes them, for each number of the table.
TEST(Prologs, RecordNumbers)
{
	const long numbers[] = {0, 1, -1, 9, 10, 123456789, 2147483647, -2147483647 - 1};
	for (const long n : numbers) {
		DataLinkDataTagTextAttr t(nullptr);
		t.SetPlaceholderID(static_cast<SInt32>(n));
		t.SetID(idtype(static_cast<SInt32>(n), static_cast<SInt32>(-n / 3), static_cast<SInt32>(n / 7), cstring("")));
		placeholders::prolog_values v;
		v.tag = &t;
		const std::string p = placeholders::text_load_prolog(v, 0, 0, 0, 0, false);
		const auto written = [](long x) { return std::string(cstring(static_cast<SInt32>(x))); };
		EXPECT_EQ(p.rfind("int \tgRecordID = " + written(n) + ";\nint \tgRecordID2 = " + written(-n / 3) +
			";\nint \tgRecordID3 = " + written(n / 7) + ";\n", 0), 0u) << p;
		EXPECT_NE(p.find("int \tgPlaceholderID = " + written(n) + ";\n"), std::string::npos) << p;
	}
}

namespace {

// The values of the prolog tests: placeholder 8 of record [3, 4, 5,
// 'a"b'] in document 77, one function variable, lists 11 and 12.
placeholders::prolog_values sample_values(DataLinkDataTagTextAttr& t)
{
	t.SetPlaceholderID(8);
	t.SetID(idtype(3, 4, 5, cstring("a\"b")));
	placeholders::prolog_values v;
	v.tag = &t;
	v.documentID = "77";
	v.names = 11;
	v.values = 12;
	v.vars.resize(1);
	v.vars[0].fName = "size";
	v.vars[0].fValue.fActualValue = "m";
	return v;
}

}  // namespace

// The text load prolog line by line: the record, the publication parts of
// the string id, the placeholder, the link, the dates, the cells, the
// function variables and their lists, the document.
TEST(Prologs, TextLoadLines)
{
	DataLinkDataTagTextAttr t(nullptr);
	t.SetCreated(datetime(5, 3, 2021, 14, 7, 9, false, shortDateTime));
	t.SetModified(datetime(31, 12, 2022, 23, 59, 58, false, shortDateTime));
	const placeholders::prolog_values v = sample_values(t);
	const std::string head = "int \tgRecordID = 3;\nint \tgRecordID2 = 4;\nint \tgRecordID3 = 5;\n"
							 "char \tgRecordStringID[] = \"a\\\"b\";\n";
	const std::string tail =
		"int \tgPlaceholderID = 8;\nchar \tgLink [] = \"\";\nchar \tgLinkName [] = \"\";\n"
		"char \tgLinkFolder [] = \"\";\nchar\tgCreated [] = \"20210305140709\";\n"
		"char\tgModified [] = \"20221231235958\";\nint*\tgTableID = 1;\nint*\tgBuildTable = 2;\n"
		"int*\tgSyncChanged = 3;\nchar*\tgNewValue = 0;\nchar*\tgOldValue = 0;\nchar*\tgExportValue = 4;\n"
		"int\t\tgRepagination = @;\nint\t\tgTimestamp = 0;\nchar\t\tsize[] = \"m\";\n"
		"StringList gFuncVarNames = 11;\nStringList gFuncVarValues = 12;\n\n\nchar\tgDocumentID[]   = \"77\";\n";
	const char* const pub[8] = {"gPSRecordId", "gPSGroupId", "gPSEntityId", "gPSEntityClass", "gPSParentRecordId",
		"gPSParentGroupId", "gPSParentEntityId", "gPSParentEntityClass"};
	for (const bool repagination : {false, true}) {
		const std::string p = placeholders::text_load_prolog(v, 1, 2, 3, 4, repagination);
		ASSERT_EQ(p.rfind(head, 0), 0u) << p;
		size_t at = p.find("char \tgRecordStringID3[] = \"");
		ASSERT_NE(at, std::string::npos) << p;
		at = p.find("\";\n", at) + 3;
		for (const char* name : pub) {
			const std::string line = std::string("char\t\t") + name + "[] = \"";
			ASSERT_EQ(p.compare(at, line.size(), line), 0) << name << "\n" << p;
			at = p.find("\";\n", at) + 3;
		}
		std::string rest = tail;
		rest.replace(rest.find('@'), 1, repagination ? "1" : "0");
		EXPECT_EQ(p.substr(at), rest) << p;
	}
}

TEST(Prologs, FrameAndSerialKinds)
{
	DataLinkDataTagTextAttr t(nullptr);
	const placeholders::prolog_values v = sample_values(t);
	placeholders::element_data_cells cells;
	cells.productIDs = 21;
	cells.classID = 22;
	struct Case {
		const char* kind;
		std::string text;
		std::vector<std::string> has, hasNot;
	};
	const std::vector<Case> cases = {
		{"serial", placeholders::serial_text_prolog(v, 31, 32),
			{"int \tgRecordID = 3;\n", "int \tgPlaceholderID = 8;\nchar\t\tgPSRecordId[] = ", "int*\tgSyncChanged = 31;\n",
				"XMLNode gData = 32;\n", "char\t\tsize[] = \"m\";\n", "\n\nchar\t\tgDocumentID[] = \"77\";\n"},
			{"gLink", "gTableID", "gRepagination"}},
		{"frame load", placeholders::frame_load_prolog(v, "/img/a b.tif", 31, 0, 0),
			{"int \t\tgRecordID \t\t\t= 3;\n", "char \t\tgRecordStringID[] \t= \"a\\\"b\";\n",
				"char \t\tgLink [] \t\t\t= \"/img/a b.tif\";\n", "char \t\tgLinkName [] \t\t= \"a b.tif\";\n",
				"char \t\tgLinkFolder [] \t\t= \"/img\";\n", "int\t*\tgSyncChanged\t\t= 31;\n",
				"char\t*\tgExportValue\t\t= 0;\n", "char\tsize[] =\t\"m\";\n", "StringList gFuncVarValues = 12;\n",
				"\n\nchar\t\tgDocumentID[]   = \"77\";\n"},
			{}},
		{"frame store", placeholders::frame_store_prolog(v, ""),
			{"int \t\tgRecordID2 \t\t= 4;\n", "char \tgLink [] \t\t\t= \"\";\n", "int\t\tgTimestamp \t\t= 0;\n\n",
				"char\t\tsize[]\t\t=\t\t\"m\";\n"},
			{"gSyncChanged", "gExportValue"}},
		{"build post", placeholders::build_post_prolog(v, 41),
			{"int \t\tgRecordID3 \t\t= 5;\n", "ItemList \tgFrames \t\t\t= 41;\n", "gDocumentID[]   = \"77\";\n"},
			{"gCreated", "gLink", "size[]", "gFuncVarNames"}},
		{"element data", placeholders::element_data_prolog(v, "", cells),
			{"\nchar\t\tgDocumentID[]\t\t = \"77\";\nchar\t\tgCreated []", "IDTypeList\tgProductIDs\t\t\t= 21;\n",
				"int*\t\t\tgClassID\t\t\t= 22;\n", "int\t\t*\tgPrivateSync\t\t= 0;\n", "StringList gFuncVarNames = 11;\n"},
			{}},
		{"database content", placeholders::db_content_prolog(v, "", 31, 51, 52),
			{"int \tgRecordID \t\t\t= 3;\n", "char\t*\tgNewValue\t\t\t= 51;\n", "char\t*\tgOldValue\t\t\t= 52;\n",
				"char\t\tsize[]\t\t=\t\t\"m\";\n"},
			{"gFuncVarNames", "gDocumentID"}},
	};
	for (const Case& c : cases) {
		for (const std::string& h : c.has)
			EXPECT_NE(c.text.find(h), std::string::npos) << c.kind << ": " << h << "\n" << c.text;
		for (const std::string& h : c.hasNot)
			EXPECT_EQ(c.text.find(h), std::string::npos) << c.kind << ": " << h;
	}
}
