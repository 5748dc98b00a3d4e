// Placeholder definitions and their actions read from the tables of a SQLite
// data source: names, domains, relation types, style names from
// characterstyles or pageitems, the optional columns, the copy into a tag,
// the actions' statements and the log line of a missing action.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/main_log.h"
#include "items/placeholdertag.h"
#include "placeholders/placeholder.h"
#include "sqlite_pool.h"

namespace {

// The pool is created on first use and shared by the tests. filled becomes true just when the
// whole batch has succeeded, so after a failure the next call tries again; the drop statements at
// the start make that repeatable. Without a connection nothing is run, and REQUIRE_POOL reports
// it.
phtest::sqlite_pool& pool()
{
	static phtest::sqlite_pool p;
	static bool filled = false;
	if (p.db && !filled) {
		filled = p.run_all({
			"drop table if exists placeholder", "drop table if exists domain",
			"drop table if exists characterstyles", "drop table if exists pageitems", "drop table if exists actions",
			"create table domain (ID integer, Name varchar(60))",
			"create table characterstyles (id integer, Name varchar(60))",
			"create table pageitems (id integer, Name varchar(60))",
			"create table placeholder (ID integer, Name varchar(60), DomainID integer, ColorID integer, "
			"RelatedtoID integer, CharacterStyleID integer, classID integer, syncStateInvisible integer, "
			"loadConstraint integer, loadID integer, storeID integer, lovID integer, syncID integer, "
			"ObjectNameID integer, prefix varchar(20), postfix varchar(20), prefixifempty varchar(20), "
			"postfixifempty varchar(20))",
			"create table actions (ID integer, name varchar(80), statement text, inputdocumentation varchar(80), "
			"outputdocumentation varchar(80), ClassID integer, domainID integer, sequencenr integer)",
			"insert into domain values (1, 'Products'), (2, 'Prices')",
			"insert into characterstyles values (12, 'Bold'), (13, 'Italic')",
			"insert into pageitems values (12, 'Price box')",
			// 12 multi frames over page item 12; its load action 77 is missing,
			// it has no list action.
			"insert into placeholder values (12, 'Multi', 1, 3, 6, 12, 4, 1, 2, 77, 20, 0, 21, 9, 'pre', 'post', "
			"'pe', 'poe')",
			// 13 text over character style 12, 14 an unknown relation and no
			// style, 15 a negative relation.
			"insert into placeholder values (13, 'Name', 2, 5, 1, 12, 0, 0, 0, 20, 0, 0, 0, 0, '', '', '', '')",
			"insert into placeholder values (14, 'Odd', 1, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', '', '', '')",
			"insert into placeholder values (15, 'Neg', 1, 0, -1, 13, 0, 0, 0, 0, 0, 0, 0, 0, '', '', '', '')",
			"insert into actions values (20, 'Label,,Panel Dialog Login', 'select name from items where id = <ID>', "
			"'in', 'out', 3, 1, 1)",
			"insert into actions values (21, 'Keep,,sync', 'select 1', '', '', 0, 1, 2)",
		});
	}
	return p;
}

// This is a macro because a failing ASSERT_TRUE returns from the function it stands in: inside a
// helper function it would leave the helper and let the test go on. The do-while wrapper makes it
// a single statement.
#define REQUIRE_POOL()                                                                    \
	do {                                                                                  \
		ASSERT_TRUE(pool().db) << "SQLite data source: " << pool().errors.text;           \
	} while (0)

// The caller owns the query, and the unique_ptr deletes it at the end of the scope. The connection
// is dereferenced without a check, so REQUIRE_POOL has to come first in a test.
std::unique_ptr<database::query> query() { return std::unique_ptr<database::query>(pool().db->new_query()); }

}  // namespace

TEST(PlaceholderTables, DefinitionsTakeTheirStyleNameByRelation)
{
	REQUIRE_POOL();
	MainLog log;
	struct row {
		int32 id;
		const char* name;
		const char* domain;
		PlaceHolder::RelatedToType related;
		int32 styleID;
		const char* style;
		int32 color;
		int32 icon;
	};
	// Style ID 12 exists in both style tables, as "Bold" in characterstyles and "Price box" in
	// pageitems, so the name shows which table was read. Relation 6 of row 12 leads to pageitems,
	// relation 1 of row 13 to characterstyles. Relations 13 and -1 both become kNotRelated, yet
	// row 15 still gets "Italic" from characterstyles.
	const row rows[] = {
		{12, "Multi", "Products", PlaceHolder::kMultiFrame, 12, "Price box", 3, 207},
		{13, "Name", "Prices", PlaceHolder::kText, 12, "Bold", 5, 201},
		{14, "Odd", "Products", PlaceHolder::kNotRelated, 0, "", 0, 0},
		{15, "Neg", "Products", PlaceHolder::kNotRelated, 13, "Italic", 0, 0},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.id);
		auto q = query();
		PlaceHolder ph(r.id, q.get(), false, false, false);
		EXPECT_EQ(ph.ID, r.id);
		EXPECT_EQ(std::string(ph.name), r.name);
		EXPECT_EQ(std::string(ph.domain), r.domain);
		EXPECT_EQ(ph.relatedTo, r.related);
		EXPECT_EQ(ph.characterStyleID, r.styleID);
		EXPECT_EQ(std::string(ph.characterStyle), r.style);
		EXPECT_EQ(ph.colorID, r.color);
		EXPECT_EQ(ph.GetRelatedToIcon(), r.icon);
		// Without the flags the optional columns are not read.
		EXPECT_EQ(ph.objectNameID, 0);
		EXPECT_TRUE(ph.prefix.empty());
	}
	// A select that went wrong could leave plain default values behind, so the error text of the
	// pool is checked as well.
	EXPECT_TRUE(pool().errors.text.empty()) << pool().errors.text;
}

TEST(PlaceholderTables, IdZeroHasNoColourWithBothConstructors)
{
	REQUIRE_POOL();
	auto q = query();
	PlaceHolder byQuery(0, q.get(), false, true, true);
	EXPECT_EQ(byQuery.colorID, -1);
	// The icon depends on ID 0 too: the unrelated definitions 14 and 15 give icon 0, but ID 0
	// gives 205.
	EXPECT_EQ(byQuery.GetRelatedToIcon(), 205);
	// The colour 7 passed here is replaced by -1 because the ID is 0. The same values with ID 5
	// keep the 7.
	PlaceHolder byValues(datapool(), false, 0, "n", "d", 0, 0, 0, 0, 7, PlaceHolder::kText, "", 0, 0, 0, 0, 0, "",
		"", "", "");
	EXPECT_EQ(byValues.colorID, -1);
	PlaceHolder kept(datapool(), false, 5, "n", "d", 0, 0, 0, 0, 7, PlaceHolder::kText, "", 0, 0, 0, 0, 0, "", "",
		"", "");
	EXPECT_EQ(kept.colorID, 7);
	// No query: the defaults.
	PlaceHolder none(12, nullptr, false, true, true);
	EXPECT_TRUE(none.name.empty());
	EXPECT_EQ(none.load.ID, 0);
	EXPECT_EQ(none.colorID, 0);
}

TEST(PlaceholderTables, OptionalColumnsFollowTheFlagsAndFillTheTag)
{
	REQUIRE_POOL();
	MainLog log;
	auto q = query();
	// The last two arguments switch on the reading of the object name and prefix columns. It is
	// the same row 12 that left them at 0 and empty when both were false.
	PlaceHolder ph(12, q.get(), false, true, true);
	EXPECT_EQ(ph.objectNameID, 9);
	EXPECT_EQ(std::string(ph.prefix), "pre");
	EXPECT_EQ(std::string(ph.postfix), "post");
	EXPECT_EQ(std::string(ph.prefixifempty), "pe");
	EXPECT_EQ(std::string(ph.postfixifempty), "poe");
	EXPECT_EQ(ph.load.ID, 0);  // action 77 is missing
	EXPECT_EQ(ph.store.ID, 20);
	EXPECT_EQ(ph.lov.ID, 0);
	EXPECT_EQ(ph.sync.ID, 21);

	DataLinkDataTagTextAttr tag(nullptr);
	// A value other than 0 is set first, so that the 0 expected below proves that SetTag
	// overwrites the select ID even when the load action is missing.
	tag.SetSelectID(99);
	ph.SetTag(&tag, nullptr, 0);
	EXPECT_EQ(tag.GetPlaceholderID(), 12);
	EXPECT_EQ(tag.GetSelectID(), 0);
	EXPECT_EQ(tag.GetStoreID(), 20);
	EXPECT_EQ(tag.GetLovID(), 0);
	EXPECT_EQ(tag.GetSyncID(), 21);
	EXPECT_EQ(tag.GetFormat(), 12);
	EXPECT_EQ(tag.GetClassID(), 4);
	EXPECT_EQ(tag.GetRelatedToID(), PlaceHolder::kMultiFrame);
	EXPECT_EQ(tag.GetColorID(), 3);
	EXPECT_EQ(tag.GetSyncStateInvisible(), 1);
	EXPECT_EQ(tag.GetLoadConstraint(), 2);
	EXPECT_EQ(tag.GetObjectNameID(), 9);
	EXPECT_EQ(std::string(tag.GetPrefix()), "pre");
	EXPECT_EQ(std::string(tag.GetPostfix()), "post");
	EXPECT_EQ(std::string(tag.GetPrefixIfEmpty()), "pe");
	EXPECT_EQ(std::string(tag.GetPostfixIfEmpty()), "poe");
	ph.SetTag(nullptr, nullptr, 0);  // nothing without a tag

	// The marker 111 shows which entries SetData leaves untouched: 4, 10 and 11. The array needs
	// at least 15 entries because index 14 is written.
	int32 slots[15];
	for (int32& s : slots)
		s = 111;
	ph.SetData(slots);
	// Entries 0 to 3 are the load, store, lov and sync actions. Further on, 6 holds the colour 3,
	// 8 the relation 6, 9 the class 4, and 12 to 14 hold the sync state 1, the load constraint 2
	// and the object name ID 9.
	const int32 want[15] = {0, 20, 0, 21, 111, 12, 3, 12, 6, 4, 111, 111, 1, 2, 9};
	for (int i = 0; i < 15; i++)
		EXPECT_EQ(slots[i], want[i]) << "slot " << i;
}

TEST(PlaceholderTables, MissingActionsAreLoggedExceptEmptyColumnsAndSync)
{
	REQUIRE_POOL();
	MainLog log;
	{
		auto q = query();
		PlaceHolder ph(12, q.get(), true, false, false);
		// The load column holds 77, which has no row in actions, so the ID falls back to 0 and the
		// statement stays empty. The store action 20 does exist and is read from the same query
		// object afterwards.
		EXPECT_EQ(ph.load.ID, 0);
		EXPECT_TRUE(ph.load.statement.empty());
		EXPECT_EQ(std::string(ph.store.statement), "select name from items where id = <ID>");
	}
	std::string text = log.take();
	// The expected text names the kind of action, the missing number and the placeholder, and is
	// compared word for word, including the line end.
	EXPECT_NE(text.find(" # load action 77 of placeholder 12 is not defined in action and therfor set to 0\n"),
		std::string::npos)
		<< text;
	// The list action column holds 0: silent.
	EXPECT_EQ(text.find("lov action"), std::string::npos) << text;
	{
		// No placeholder row: the sync action becomes -1 silently, the others
		// log the lookup's -1.
		auto q = query();
		// With no row to read there are no action columns either, so the lookup itself yields -1.
		// That is the number in the store message below, while load.ID still ends at 0.
		PlaceHolder ph(99, q.get(), false, false, false);
		EXPECT_EQ(ph.sync.ID, -1);
		EXPECT_EQ(ph.load.ID, 0);
		EXPECT_TRUE(ph.name.empty());
		EXPECT_EQ(ph.relatedTo, PlaceHolder::kNotRelated);
	}
	text = log.take();
	EXPECT_NE(text.find(" # store action -1 of placeholder 99 is not defined"), std::string::npos) << text;
	EXPECT_EQ(text.find("sync action"), std::string::npos) << text;
}

TEST(PlaceholderTables, ActionsReadTheirRowAndName)
{
	REQUIRE_POOL();
	auto q = query();
	// With a type such as kLoad the first argument is a placeholder ID: 13 is looked up in
	// placeholder, and its load column leads to action 20. With kUntyped the first argument is the
	// action ID itself.
	PlaceHolderAction typed(13, PlaceHolderAction::kLoad, q.get(), false);
	EXPECT_EQ(typed.ID, 20);
	// The stored name is "Label,,Panel Dialog Login". The part before the double comma becomes the
	// name; in the part after it, Dialog picks the context while Panel and Login set their flags.
	// Document does not occur, so needsDocument stays false.
	EXPECT_EQ(std::string(typed.name), "Label");
	EXPECT_EQ(std::string(typed.context), "DialogContext");
	EXPECT_TRUE(typed.needsPanel);
	EXPECT_TRUE(typed.needsLogin);
	EXPECT_FALSE(typed.needsDocument);
	EXPECT_EQ(std::string(typed.statement), "select name from items where id = <ID>");
	EXPECT_EQ(std::string(typed.docuIn), "in");
	EXPECT_EQ(std::string(typed.docuOut), "out");

	// For an untyped action the last argument decides whether the statement is read. The two
	// objects for action 21 differ in nothing else, and the ID is found either way.
	PlaceHolderAction withStatement(21, PlaceHolderAction::kUntyped, q.get(), true);
	EXPECT_EQ(withStatement.ID, 21);
	EXPECT_EQ(std::string(withStatement.statement), "select 1");
	EXPECT_EQ(std::string(withStatement.name), "Keep");
	PlaceHolderAction without(21, PlaceHolderAction::kUntyped, q.get(), false);
	EXPECT_EQ(without.ID, 21);
	EXPECT_TRUE(without.statement.empty());

	// An action that is looked up in vain gets ID 0, and the number asked for survives just in its
	// name. Without a query, as in the next case, no lookup takes place and the name stays empty.
	PlaceHolderAction missing(55, PlaceHolderAction::kUntyped, q.get(), true);
	EXPECT_EQ(missing.ID, 0);
	EXPECT_EQ(std::string(missing.name), "Undefined action 55");

	PlaceHolderAction none(20, PlaceHolderAction::kUntyped, nullptr, true);
	EXPECT_EQ(none.ID, 0);
	EXPECT_TRUE(none.name.empty());
	EXPECT_EQ(none.defaultSituation, 7);
	EXPECT_EQ(none.allowedSituations, -1);
	EXPECT_EQ(none.type, PlaceHolderAction::kUntyped);
}
