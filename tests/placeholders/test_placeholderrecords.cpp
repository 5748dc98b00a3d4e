// The services around placeholder content: the number-aware key order of
// individualization, the element colours and the tag colour palette (built
// in, from a SQLite pool, read again after a new login), and the refresh of
// a tag's definition and the update of older tags.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../common/main_log.h"
#include "../common/temp_dir.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/funcvars.h"
#include "placeholders/loadwalker.h"
#include "placeholders/placeholderlist.h"
#include "placeholders/taglinkservice.h"
#include "base/pagekinds.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "sqlite_pool.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

namespace {

// The pool is a function static, so the tests share one database and a change made by one test is
// still there for the next. The flag takes the result of the fill: after a failed run the next
// call tries again, after a good one the tables are left alone.
phtest::sqlite_pool& records_pool()
{
	static phtest::sqlite_pool p;
	static bool filled = false;
	if (p.db && !filled) {
		// Each table is dropped before it is created, so tables left from an earlier run cannot
		// make the create statements fail. The colour channels are percentages. The one
		// placeholder row has id 7, colour 4, character style 2, class 3, load 11 and store 21,
		// which the definition test reads back.
		filled = p.run_all({
			"drop table if exists placeholder", "drop table if exists d_colors",
			"drop table if exists panelstatements",
			"create table panelstatements (id integer, statement text)",
			"create table d_colors (name varchar(20), id integer, red integer, green integer, blue integer)",
			"insert into d_colors values ('Orange', 5, 100, 50, 0), ('Over', 6, 150, -20, 50)",
			"create table placeholder (ID integer, Name varchar(60), DomainID integer, ColorID integer, "
			"RelatedtoID integer, CharacterStyleID integer, classID integer, syncStateInvisible integer, "
			"loadConstraint integer, loadID integer, storeID integer, lovID integer, syncID integer, "
			"ObjectNameID integer, prefix varchar(20), postfix varchar(20), prefixifempty varchar(20), "
			"postfixifempty varchar(20))",
			"insert into placeholder values (7, '', 1, 4, 1, 2, 3, 0, 0, 11, 21, 0, 0, 0, 'p', 'q', 'r', 's')",
		});
	}
	return p;
}

// A macro and not a function, because a failed ASSERT_TRUE returns only from the function it
// stands in; here that must be the test itself. The do/while makes it one statement that takes a
// semicolon.
#define REQUIRE_RECORDS_POOL()                                                          \
	do {                                                                        \
		ASSERT_TRUE(records_pool().db) << "SQLite data source: " << records_pool().errors.text; \
	} while (0)

// The SQLite pool as the current data pool while it lives; the palette is
// emptied before and after.
struct current_pool {
	// Member initializers run before the constructor body, so this holds the former pool before
	// the body replaces it.
	database* old = connection::dbc;
	// The palette is emptied first, so colours read under the former pool cannot answer for this
	// one. The login time is set once the new pool is current.
	explicit current_pool(database* d)
	{
		ITagLinkServiceUtils::load_colors(true);
		connection::dbc = d;
		ICoreServiceUtils::set_lastlogin();
	}
	// Runs on an early return from a failed ASSERT as well, so the SQLite pool and its colours do
	// not reach later tests.
	~current_pool()
	{
		connection::dbc = old;
		ITagLinkServiceUtils::load_colors(true);
	}
};

// Also checks lookups that find nothing: those answer id 0 with 204, 255, 204.
void expect_rgb(const color& c, int id, int r, int g, int b)
{
	EXPECT_EQ(c.ID, id);
	EXPECT_EQ(c.r, r);
	EXPECT_EQ(c.g, g);
	EXPECT_EQ(c.b, b);
}

}  // namespace

TEST(PlaceholderRecords, KeysCompareByTheirLeadingNumbers)
{
	// Number parts compare by value: 10 stands after 9 in "1.2.10", where a plain text order would
	// put "1" before "9". A key that is the beginning of another stands first, letters compare
	// without regard to case, and a key starting with a letter stands after a number. Equal keys
	// are neither less nor greater, as a sort needs it.
	const struct {
		const char* a;
		const char* b;
		bool less;
		bool greater;
	} rows[] = {
		{"1.2.10", "1.2.9", false, true},
		{"1.2", "1.2.1", true, false},
		{"1.2.1", "1.2", false, true},
		{"2", "10", true, false},
		{"abc", "ABD", true, false},
		{"Abd", "abc", false, true},
		{"1.2", "1.2", false, false},
		{"x1", "2", false, true},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(s1_less_s2(r.a, r.b), r.less) << r.a << " < " << r.b;
		EXPECT_EQ(s1_greater_s2(r.a, r.b), r.greater) << r.a << " > " << r.b;
	}
}

TEST(PlaceholderRecords, ElementColorsWrapAround)
{
	// Valid positions are 0 to 49, so 50 comes round to the first colour, aquamarine. A negative
	// position does not count back from the end: -1 answers khaki, while the last colour, at 49,
	// is yellow.
	EXPECT_EQ(CountMyColors(), 50);
	EXPECT_STREQ(GetMyColor(50)->name, "aquamarine");
	EXPECT_STREQ(GetMyColor(49)->name, "yellow");
	EXPECT_STREQ(GetMyColor(-1)->name, "khaki");
	EXPECT_EQ(GetMyColor(8)->r, 132.0f);
	EXPECT_EQ(std::string(GetMyColorName(8)), "slateblue");
	EXPECT_EQ(std::string(GetMyColorName(50)), "aquamarine");
}

TEST(PlaceholderRecords, PaletteWithoutPoolIsTheElementColors)
{
	// Forces the next lookup to build the palette anew, whatever an earlier test left in it. The
	// ids of the built-in colours start at 1: id 1 is aquamarine from position 0, id 3 is
	// cadetblue from position 2.
	ITagLinkServiceUtils::load_colors(true);
	expect_rgb(ITagLinkServiceUtils::get_color(3), 3, 95, 158, 160);
	expect_rgb(ITagLinkServiceUtils::get_color(1), 1, 127, 255, 212);
	expect_rgb(ITagLinkServiceUtils::get_color(77), 0, 204, 255, 204);
	// Positions do not wrap here as they do in GetMyColor: 50 is one past the end and gets the
	// same default colour as the unknown id 77.
	expect_rgb(ITagLinkServiceUtils::get_colorbypos(50), 0, 204, 255, 204);
	EXPECT_EQ(std::string(ITagLinkServiceUtils::get_colorbypos(2).name), "cadetblue");
	EXPECT_EQ(ITagLinkServiceUtils::count_colors(), 50);
	ITagLinkServiceUtils::load_colors(true);
}

TEST(PlaceholderRecords, PaletteFromThePoolReadOncePerLogin)
{
	// Has to come before the next line, which dereferences the database pointer.
	REQUIRE_RECORDS_POOL();
	current_pool cp(records_pool().db.get());
	// Percent to 0..255, cut towards zero; values outside 0..100 % are kept
	// inside the channel range.
	expect_rgb(ITagLinkServiceUtils::get_color(5), 5, 255, 127, 0);
	// The row holds 150, -20 and 50 percent: 150 is held at 255, -20 at 0, and 50 percent of 255
	// is 127.5, cut to 127.
	expect_rgb(ITagLinkServiceUtils::get_color(6), 6, 255, 0, 127);
	// The colours of the pool replace the built-in ones and are not added to them, so id 3, known
	// without a pool, now gets the default.
	EXPECT_EQ(ITagLinkServiceUtils::count_colors(), 2);
	expect_rgb(ITagLinkServiceUtils::get_color(3), 0, 204, 255, 204);

	// The row changes but the login does not, so the next lookup must still answer the green of
	// 127 read before.
	ASSERT_TRUE(records_pool().run("update d_colors set green = 0 where id = 5"));
	expect_rgb(ITagLinkServiceUtils::get_color(5), 5, 255, 127, 0);
	// A new login to the same database is later: the palette is read again.
	const std::time_t before = std::time(nullptr);
	// std::time counts whole seconds. Without waiting for the next one, the new login could carry
	// the same time as the former and would not count as later.
	while (std::time(nullptr) == before)
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	ICoreServiceUtils::set_lastlogin();
	expect_rgb(ITagLinkServiceUtils::get_color(5), 5, 255, 0, 0);
	// Puts the shared row back, so that the test finds the same values when it is repeated in one
	// process.
	ASSERT_TRUE(records_pool().run("update d_colors set green = 50 where id = 5"));
}

TEST(PlaceholderRecords, DefinitionRefreshFromTheDatabase)
{
	REQUIRE_RECORDS_POOL();
	current_pool cp(records_pool().db.get());
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetPlaceholderID(7);
	// The old texts are set so that the refresh can be seen to empty them; the row's own 'p' and
	// 's' are not taken over either.
	tag.SetPrefix("old");
	tag.SetPostfixIfEmpty("old");
	// A value the call does not give, so the 0 expected below proves that the error code was
	// written.
	ErrorCode mine = 9;
	EXPECT_EQ(DataLinkTagUtils::placeholder_definition(&tag, mine), 0);
	EXPECT_EQ(mine, 0);
	EXPECT_EQ(tag.GetClassID(), 3);
	EXPECT_EQ(tag.GetSelectID(), 11);
	EXPECT_EQ(tag.GetStoreID(), 21);
	EXPECT_EQ(tag.GetColorID(), 4);
	EXPECT_EQ(tag.GetFormat(), 2);
	// The pool has no prefix columns switched on: the texts become empty.
	EXPECT_EQ(std::string(tag.GetPrefix()), "");
	EXPECT_EQ(std::string(tag.GetPostfixIfEmpty()), "");

	DataLinkDataTagTextAttr missing(nullptr);
	missing.SetPlaceholderID(8);
	missing.SetSelectID(5);
	// Id 8 has no row: the return value and the error code both tell it, and the tag keeps its
	// select id 5.
	EXPECT_EQ(DataLinkTagUtils::placeholder_definition(&missing, mine), -1);
	EXPECT_EQ(mine, -1);
	EXPECT_EQ(missing.GetSelectID(), 5);
	// A null tag counts as nothing to do. The error code is not touched; the -1 is still that of
	// the call before.
	EXPECT_EQ(DataLinkTagUtils::placeholder_definition(nullptr, mine), 0);
	EXPECT_EQ(mine, -1);
}

TEST(PlaceholderRecords, DefinitionMissingFromTheXmlFolderIsLogged)
{
	testutil::temp_dir dir{"vomra-phrefresh"};
	// The test works on a copy, because the next statement overwrites placeholder.xml with a list
	// that knows placeholder 9 only.
	std::filesystem::copy(VOMRA_FIXTURES "/xmldata", dir.path(), std::filesystem::copy_options::recursive);
	std::ofstream(dir.file("placeholder.xml"))
		<< "<?xml version=\"1.0\"?><metadata><placeholder><id>9</id><class>2</class><load>11</load><store>0</store>"
		   "<lov>0</lov><sync>0</sync><color><id>3</id></color><styleid>0</styleid><loadconstraint>0</loadconstraint>"
		   "<syncstateinvisible>0</syncstateinvisible></placeholder></metadata>";
	cstring old;
	ITagLinkServiceUtils::load_colors(true);
	ASSERT_TRUE(ICoreServiceUtils::set_xmlpath_temp(cstring(dir.path().c_str()), &old));
	MainLog log;
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetPlaceholderID(7);
	tag.SetClassID(5);
	ErrorCode mine = 0;
	// Unlike with the SQL pool, a placeholder missing from the folder returns 0; only the error
	// code and the log line tell that the tag was not reset.
	EXPECT_EQ(DataLinkTagUtils::placeholder_definition(&tag, mine), 0);
	EXPECT_EQ(mine, -1);
	EXPECT_EQ(tag.GetClassID(), 5);
	EXPECT_NE(log.take().find("# Placeholder 7 not found in current data pool, cannot reset\n"), std::string::npos);
	tag.SetPlaceholderID(9);
	EXPECT_EQ(DataLinkTagUtils::placeholder_definition(&tag, mine), 0);
	EXPECT_EQ(mine, 0);
	EXPECT_EQ(tag.GetClassID(), 2);
	ICoreServiceUtils::set_xmlpath_temp(old, nullptr);
	// The palette may hold colours read while the temporary folder was set, so it is emptied once
	// the former path is back.
	ITagLinkServiceUtils::load_colors(true);
}

TEST(PlaceholderRecords, UpdateStepsByNumberOrCreationDate)
{
	// Gives every field that an update step may clear a value other than empty or 0, so each
	// expectation shows whether its step ran.
	auto filled = [](DataLinkDataTagTextAttr& t) {
		t.SetCreated(datetime(cstring("20050901120000"), yyyymmddhhmmss));
		t.SetGridID(4);
		t.SetPreRuleID(5);
		t.SetInfos1(PMString(cstring("i1")));
		t.SetInfos2(PMString(cstring("i2")));
		t.SetPostScriptID(6);
		t.SetSequenceNr(7);
	};
	// -2: the tag was made after the 2005 cut-offs and before the 2006 ones.
	DataLinkDataTagTextAttr t(nullptr);
	filled(t);
	EXPECT_EQ(DataLinkTagUtils::placeholder_update(&t, -2, 0, 0, UIDRef()), 0);
	EXPECT_EQ(std::string(t.GetCreated().write(yyyymmddhhmmss)), "20050901120000");
	EXPECT_EQ(t.GetGridID(), 4);
	EXPECT_EQ(t.GetPreRuleID(), 5);
	EXPECT_EQ(std::string(t.GetInfos1()), "");
	EXPECT_EQ(std::string(t.GetInfos2()), "");
	EXPECT_EQ(t.GetPostScriptID(), 0);
	EXPECT_EQ(t.GetSequenceNr(), 0);

	DataLinkDataTagTextAttr one(nullptr);
	filled(one);
	// A step asked for by number runs whatever the creation date: 123 clears the grid and pre-rule
	// ids that -2 kept for the same date, and leaves the infos alone. Step 134 then keeps the
	// sequence number.
	EXPECT_EQ(DataLinkTagUtils::placeholder_update(&one, 123, 0, 0, UIDRef()), 0);
	EXPECT_EQ(one.GetGridID(), 0);
	EXPECT_EQ(one.GetPreRuleID(), 0);
	EXPECT_EQ(std::string(one.GetInfos1()), "i1");
	EXPECT_EQ(DataLinkTagUtils::placeholder_update(&one, 134, 0, 0, UIDRef()), 0);
	EXPECT_EQ(one.GetSequenceNr(), 7);
	EXPECT_EQ(DataLinkTagUtils::placeholder_update(nullptr, -1, 0, 0, UIDRef()), -1);
}

TEST(PlaceholderRecords, ContentKeyOfTagAndFunctionVariables)
{
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetPlaceholderID(7);
	tag.SetID(idtype(1, 2, 3, cstring("a\"b")));
	EXPECT_EQ(std::string(ITagLinkServiceUtils::tag2key(&tag, 11)),
		"placeholder=7, actionid=11, recordid=[1 2 3 \"a\\\"b\"]");
	// Function variables are stored as quoted triples of name, value and action type. The key
	// takes name and value, and writes the line break as a mark so that the key stays on one line.
	tag.SetFunctionVariables(cstring("\"size\" \"two\nlines\" \"1\""));
	EXPECT_EQ(std::string(ITagLinkServiceUtils::tag2key(&tag, 11)),
		"placeholder=7, actionid=11, recordid=[1 2 3 \"a\\\"b\"], size=\"two<DOVANT_NL>lines\"");
	EXPECT_EQ(std::string(ITagLinkServiceUtils::tag2key(nullptr, 11)), "");
}

TEST(PlaceholderRecords, SerialTextTakesTheFieldOfItsLoadAction)
{
	const std::string zwsp = "\u200b";
	const struct {
		const char* tag;
		std::vector<const char*> fields;
		std::string text;
		int32 state;
		const char* log;
	} rows[] = {
		{"definition 0 10 2 0 0 0 0 0 0 0", {"a", "b", "c"}, "b", 1, "done with result code 0. \n"},
		{"definition 0 10 2 0 0 0 0 0 0 0", {"a"}, zwsp, -4, "done with result code 0. \n"},
		{"definition 0 10 2 0 0 0 0 0 0 0", {"a", ""}, zwsp, 1, "done with result code 0. \n"},
		// No load action: nothing changes (the state of a read tag is 1).
		{"definition 0 12 0 0 0 0 0 0 0 0", {"a"}, "s", 1, "Ignore serial action 0.\n"},
	};
	// The third number of the definition is the load action and picks the field counting from 1: 2
	// takes "b" out of a, b, c. A missing field and an empty one both leave a zero width space,
	// but only the missing one sets the state to -4.
	for (const auto& r : rows) {
		ctextmodel m{UIDRef(), nullptr, nullptr};
		m.insert_text(cstring(std::string("%!TT<qz: 30, 1, 0, 0, '', ") + r.tag + ">s<qz:>"), -1, false, nullptr,
			false, cstring(), 1);
		XMLNode entry(cstring("e"), XMLNode::kNormal);
		for (const char* f : r.fields) {
			auto* child = new XMLNode(cstring("x"), XMLNode::kNormal);
			child->content = f;
			entry.insert_child(child);
		}
		MainLog log;
		DataLinkLoadStoryCallback w(nullptr, nullptr, 0, nullptr, 0, false, nullptr, &entry, nullptr);
		EXPECT_EQ(w.Callback(&m, -1, -1), 0) << r.tag;
		// The end is one short of the total length, which leaves the story's last character out of
		// the comparison.
		EXPECT_EQ(std::string(m.get_text(0, m.TotalLength() - 1, ctextmodel::kPlain)), r.text) << r.tag;
		int32 at = 0, len = 0;
		IDataLinkDataTagTextAttr* t = ITagLinkServiceUtils::get_tag(&m, at, len);
		ASSERT_NE(t, nullptr);
		EXPECT_EQ(t->GetState(), r.state) << r.tag;
		EXPECT_NE(log.take().find(r.log), std::string::npos) << r.tag;
	}
	// Without serial data a serial placeholder is left as it is.
	ctextmodel m{UIDRef(), nullptr, nullptr};
	m.insert_text(cstring("%!TT<qz: 30, 1, 0, 0, '', definition 0 10 2 0 0 0 0 0 0 0>s<qz:>"), -1, false, nullptr,
		false, cstring(), 1);
	DataLinkLoadStoryCallback w(nullptr, nullptr, 0, nullptr, 0, false, nullptr, nullptr, nullptr);
	EXPECT_EQ(w.Callback(&m, -1, -1), 0);
	EXPECT_EQ(std::string(m.get_text(0, m.TotalLength() - 1, ctextmodel::kPlain)), "s");
}

// The variables a placeholder stores are those of its text as it is at the
// call, of the action type asked for (all for none), each marked as the
// placeholder's own; a text changed or emptied between two calls answers
// the new one.
TEST(PlaceholderRecords, OwnFunctionVariablesFollowTheStoredText)
{
	typedef PlaceHolderFunctionVariable FV;
	// One tag serves all rows, so variables remembered from an earlier text would show up in a
	// later row.
	DataLinkDataTagTextAttr tag(nullptr);
	const auto own = [&](FV::ActionType type) {
		std::string out;
		for (const FV& v : PlaceHolderFunctionVariableUtils::getFuncVarsFromPlaceHolder(&tag, type)) {
			EXPECT_EQ(v.fStatus, FV::kFromOwner);
			out += std::string(v.fName) + "=" + std::string(v.fValue.fActualValue) + ";";
		}
		return out;
	};
	// The third text of a triple is the action type: "1" answers to the load action, "2" to the
	// write action. With size as "1" and color as "2", a load request gives size only, a write
	// request color only, and kInvalidAction both in stored order.
	const struct {
		const char* stored;
		FV::ActionType type;
		const char* want;
	} rows[] = {
		{"", FV::kLoadAction, ""},
		{"\"size\" \"m\" \"1\"", FV::kLoadAction, "size=m;"},
		{"\"size\" \"m\" \"1\"", FV::kWriteAction, ""},
		{"\"size\" \"m\" \"1\"", FV::kInvalidAction, "size=m;"},
		{"", FV::kInvalidAction, ""},
		{"\"size\" \"l\" \"1\" \"color\" \"red\" \"2\"", FV::kLoadAction, "size=l;"},
		{"\"size\" \"l\" \"1\" \"color\" \"red\" \"2\"", FV::kWriteAction, "color=red;"},
		{"\"size\" \"l\" \"1\" \"color\" \"red\" \"2\"", FV::kInvalidAction, "size=l;color=red;"},
		{"", FV::kWriteAction, ""},
	};
	for (const auto& r : rows) {
		tag.SetFunctionVariables(cstring(r.stored));
		EXPECT_EQ(own(r.type), r.want) << r.stored << " " << r.type;
	}
	EXPECT_TRUE(PlaceHolderFunctionVariableUtils::getFuncVarsFromPlaceHolder(nullptr, FV::kLoadAction).empty());
}
