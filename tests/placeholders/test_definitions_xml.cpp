// Placeholder definitions and actions of an XML data folder (a copy of the
// test data folder with placeholder.xml and enciphered action statements),
// the reading of action names and the relation-type names.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../common/temp_dir.h"
#include "base/textcipher.h"
#include "placeholders/placeholder.h"

namespace {

// The relation is given by its type name, not by number, and the style by name and ID together.
// Definition 13 has no object name or prefix nodes, while 12 has them, which lets the tests switch
// their reading on and off.
const char kPlaceholders[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<metadata>
	<placeholder><id>12</id><name>Multi</name><domain>Products</domain><load>77</load><store>20</store><lov>0</lov>
		<sync>21</sync><color><id>3</id></color><type>Multi Frames</type><style>Price box</style><styleid>12</styleid>
		<class>4</class><syncstateinvisible>1</syncstateinvisible><loadconstraint>2</loadconstraint>
		<objectnameid>9</objectnameid><prefix>pre</prefix><postfix>post</postfix><prefixifempty>pe</prefixifempty>
		<postfixifempty>poe</postfixifempty></placeholder>
	<placeholder><id>13</id><name>Name</name><domain>Prices</domain><load>0</load><store>0</store><lov>0</lov>
		<sync>0</sync><color><id>5</id></color><type>text</type><style>Bold</style><styleid>12</styleid>
		<class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>
</metadata>
)";

// A copy of the test data folder with the definitions and the statement of
// action 77.
struct xml_folder {
	// Declared before the pool, so the folder exists first and is removed last, since members are
	// destroyed in reverse order.
	testutil::temp_dir dir{"vomra-phxml"};
	datapool pool;

	xml_folder()
	{
		// The tests write into the folder, so they work on a copy and leave the shared fixture
		// data unchanged.
		std::filesystem::copy(VOMRA_FIXTURES "/xmldata", dir.path(), std::filesystem::copy_options::recursive);
		// The temporary stream is closed at the end of this statement, so the whole text is on
		// disk before the pool is asked to read it.
		std::ofstream(dir.file("placeholder.xml")) << kPlaceholders;
		// The pool has to know its folder before crypt_script runs, because the enciphered
		// statement is written below that folder as actions/77.crpt.
		pool.set_xml(cstring(dir.path().c_str()));
		textcipher::crypt_script("\"items.xml\" xmlget name node items.item where id = <ID>", 77, "actions",
			"statement", pool);
	}
};

}  // namespace

TEST(PlaceholderXml, DefinitionsOfTheDataFolder)
{
	xml_folder f;
	// Stops here if the cipher file was not written, since the statement checks below depend on
	// it.
	ASSERT_TRUE(std::filesystem::exists(f.dir.file("actions/77.crpt")));
	// read_xml returns a new object that the caller owns, or null when there is no definition
	// file, so the pointer is asserted before use.
	std::unique_ptr<PlaceHolder> ph(PlaceHolder::read_xml(f.pool, 12, true));
	ASSERT_TRUE(ph);
	EXPECT_EQ(ph->ID, 12);
	EXPECT_EQ(std::string(ph->name), "Multi");
	EXPECT_EQ(std::string(ph->domain), "Products");
	EXPECT_EQ(ph->relatedTo, PlaceHolder::kMultiFrame);
	EXPECT_EQ(std::string(ph->characterStyle), "Price box");
	EXPECT_EQ(ph->characterStyleID, 12);
	EXPECT_EQ(ph->colorID, 3);
	EXPECT_EQ(ph->classID, 4);
	EXPECT_EQ(ph->syncStateInvisible, 1);
	EXPECT_EQ(ph->loadConstraint, 2);
	// The action IDs are taken over as they stand in the XML. Action 20 has no statement file and
	// keeps its ID, whereas in the SQLite tables a missing action turns into 0.
	EXPECT_EQ(ph->load.ID, 77);
	EXPECT_EQ(ph->store.ID, 20);
	EXPECT_EQ(ph->sync.ID, 21);
	// The statement of action 77 is the deciphered script; 20 has no file.
	EXPECT_EQ(std::string(ph->load.statement), "\"items.xml\" xmlget name node items.item where id = <ID>");
	EXPECT_TRUE(ph->store.statement.empty());
	// Without the pool's flags the optional nodes are not read.
	EXPECT_EQ(ph->objectNameID, 0);
	EXPECT_TRUE(ph->prefix.empty());

	// For XML the optional nodes depend on these flags of the pool and not on arguments, so they
	// must be set before the definition is read again.
	f.pool.fInfos.hasObjectName = true;
	f.pool.fInfos.hasPlaceholderPrefix = true;
	ph.reset(PlaceHolder::read_xml(f.pool, 12, false));
	ASSERT_TRUE(ph);
	EXPECT_EQ(ph->objectNameID, 9);
	EXPECT_EQ(std::string(ph->prefix), "pre");
	EXPECT_EQ(std::string(ph->postfixifempty), "poe");
	EXPECT_TRUE(ph->load.statement.empty());  // actions without their statements

	f.pool.fInfos.reset();
	ph.reset(PlaceHolder::read_xml(f.pool, 13, false));
	ASSERT_TRUE(ph);
	EXPECT_EQ(std::string(ph->name), "Name");
	EXPECT_EQ(ph->relatedTo, PlaceHolder::kText);
	// Both definitions have style ID 12, yet this one is "Bold" and the other "Price box", because
	// the name comes from the style node of the definition itself.
	EXPECT_EQ(std::string(ph->characterStyle), "Bold");
}

TEST(PlaceholderXml, NoFileNoDefinition)
{
	testutil::temp_dir dir("vomra-phxml");
	datapool pool;
	pool.set_xml(cstring(dir.path().c_str()));
	// An empty folder gives a null pointer and not an object with default values, so callers have
	// to test the result.
	EXPECT_EQ(PlaceHolder::read_xml(pool, 12, false), nullptr);
}

TEST(PlaceholderXml, ActionStatementsComeFromTheCipherFiles)
{
	xml_folder f;
	// Here the name is passed in and split at the double comma, while the statement is fetched by
	// the action ID from the cipher file.
	PlaceHolderAction a(77, PlaceHolderAction::kUntyped, "Load,,Text", "", "", f.pool, true);
	EXPECT_EQ(std::string(a.statement), "\"items.xml\" xmlget name node items.item where id = <ID>");
	EXPECT_EQ(std::string(a.name), "Load");
	EXPECT_EQ(std::string(a.context), "TextContext");
	PlaceHolderAction without(77, PlaceHolderAction::kUntyped, "Load", "", "", f.pool, false);
	EXPECT_TRUE(without.statement.empty());
	// There is no file for 78: the statement stays empty but the ID is kept, so the ID alone does
	// not tell whether a statement was found.
	PlaceHolderAction missing(78, PlaceHolderAction::kLoad, "x", "", "", f.pool, true);
	EXPECT_TRUE(missing.statement.empty());
	EXPECT_EQ(missing.ID, 78);
	// A database-less, folder-less pool gives no statement.
	PlaceHolderAction nopool(77, PlaceHolderAction::kUntyped, "x", "", "", datapool(), true);
	EXPECT_TRUE(nopool.statement.empty());
	EXPECT_EQ(nopool.defaultSituation, 7);
	EXPECT_EQ(nopool.allowedSituations, -1);
}

TEST(PlaceholderActionNames, ShortcutFlagsAndContext)
{
	struct row {
		const char* stored;
		const char* name;
		const char* shortcut;
		const char* context;
		bool panel, document, login;
	};
	// The split is at the last double comma: "a,,b,,Ctrl+K Table" gives the name "a,,b", the
	// shortcut "Ctrl+K" and the context of Table. Text wins over Table in either order. Spaces
	// around the name and shortcut are trimmed when there is a separator, but " No shortcut " has
	// none, so it stays as it is and its context is empty rather than DefaultContext.
	const row rows[] = {
		{"Label,,Panel Dialog Login", "Label", "", "DialogContext", true, false, true},
		{"Label,,Table Text", "Label", "", "TextContext", false, false, false},
		{"Label,,Text Table", "Label", "", "TextContext", false, false, false},
		{"Label,,XML", "Label", "", "KBSCContext_XMLStructureContext", false, false, false},
		{"Label,,Ever Document", "Label", "", "DefaultContext", false, true, false},
		{"a,,b,,Ctrl+K Table", "a,,b", "Ctrl+K", "TableContext", false, false, false},
		{" Label ,, F5 ", "Label", "F5", "DefaultContext", false, false, false},
		{" No shortcut ", " No shortcut ", "", "", false, false, false},
		{",,", "", "", "DefaultContext", false, false, false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.stored);
		// The statement flag is false and the pool is empty, so the results can depend on the
		// stored name alone.
		PlaceHolderAction a(3, PlaceHolderAction::kUntyped, r.stored, "", "", datapool(), false);
		EXPECT_EQ(std::string(a.name), r.name);
		EXPECT_EQ(std::string(a.shortcut), r.shortcut);
		EXPECT_EQ(std::string(a.context), r.context);
		EXPECT_EQ(a.needsPanel, r.panel);
		EXPECT_EQ(a.needsDocument, r.document);
		EXPECT_EQ(a.needsLogin, r.login);
		EXPECT_EQ(a.ID, 3);
	}
}

TEST(PlaceholderTypes, NamesInAnyCase)
{
	struct row {
		const char* name;
		PlaceHolder::RelatedToType type;
	};
	// Case is ignored, but spaces count: "multi text" is known, while "MULTIFRAMES" without its
	// space and "Text " with a trailing one are not. Unknown and empty names fall back to
	// kNotRelated.
	const row rows[] = {
		{"Multi Frames", PlaceHolder::kMultiFrame},
		{"multi text", PlaceHolder::kMultiText},
		{"MULTIFRAMES", PlaceHolder::kNotRelated},
		{"", PlaceHolder::kNotRelated},
		{"TextFrame", PlaceHolder::kTextFrame},
		{"imageframe", PlaceHolder::kImageFrame},
		{"xml element", PlaceHolder::kXMLElement},
		{"Document", PlaceHolder::kDocument},
		{"table", PlaceHolder::kAutoTable},
		{"CrossRef", PlaceHolder::kCrossRef},
		{"serialtext", PlaceHolder::kSerialText},
		{"SerialFrame", PlaceHolder::kSerialFrame},
		{"SerialPageItem", PlaceHolder::kSerialPageitem},
		{"Text ", PlaceHolder::kNotRelated},
	};
	for (const row& r : rows)
		EXPECT_EQ(PlaceHolder::NameToType(r.name), r.type) << r.name;
}
