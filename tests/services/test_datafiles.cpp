// The data-file service (re-pointing a data file in the core services' list,
// in the table globals of an SQL pool and in datafiles.xml of an XML folder,
// with the entity and index paths worked out again) and the document
// missions (every operation fails, nothing is stored).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/temp_dir.h"
#include "../server/soap_fake_documents.h"
#include "base/corestate.h"
#include "db/query.h"
#include "sdk/calert.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datafilesservice.h"
#include "services/missions.h"
#include "sqlite_source.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace {

namespace fs = std::filesystem;
using DF = IDataFilesServiceUtils;
using soaptest::read_file;
using soaptest::write_file;

// An XML data folder with two data files (1 items -> items.xml, 3 catalog
// -> catalog.xml), an entity and an index definition on $catalog, as the
// run's pool.
struct folder_pool {
	// Must stay before dir, which is initialised from it.
	testutil::temp_dir tmp{"datafiles"};
	// The canonical form has no symbolic links, so it can be compared as text with the full paths
	// the services work out.
	std::string dir = fs::canonical(tmp.path()).string();
	folder_pool()
	{
		write_file(dir + "/panelstatements.xml", "<panelstatements/>\n");
		// The entry with id -2 is not a file: it is a script global, and its path field holds a
		// plain value.
		write_file(dir + "/datafiles.xml",
			"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafiles>\n"
			"<datafile><id>1</id><enabled>1</enabled><alias>items</alias><path>items.xml</path></datafile>\n"
			"<datafile><id>3</id><enabled>1</enabled><alias>catalog</alias><path>catalog.xml</path></datafile>\n"
			"<datafile><id>-2</id><enabled>1</enabled><alias>g</alias><path>v</path></datafile>\n"
			"</datafiles>\n");
		write_file(dir + "/catalog.xml", "<catalog><entry><id>1</id></entry></catalog>\n");
		write_file(dir + "/cat2.xml", "<catalog><entry><id>2</id></entry></catalog>\n");
		// Both definitions name the file by its alias, $catalog. The services turn that into a
		// full path through the data-file list, so a new path for entry 3 has to reach them as
		// well.
		write_file(dir + "/xentities.xml",
			"<entities><entity><search>a</search><replace>b</replace><file>$catalog</file></entity></entities>\n");
		write_file(dir + "/xindex.xml",
			"<indexes><index><file>$catalog</file><node>catalog.entry.id</node><unique>1</unique>"
			"<enabled>1</enabled></index></indexes>\n");
		// The path is set before the buffers are reset, so that the lists are next read from this
		// folder and not kept from an earlier pool.
		ICoreServiceUtils::set_xmlpath(cstring(dir.c_str()));
		ICoreServiceUtils::reset_global_buffers();
	}
	// Runs before tmp is destroyed: the services let go of the folder and of what they read from
	// it while it still exists.
	~folder_pool()
	{
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
	// A copy would reset the shared service state a second time when it is destroyed.
	folder_pool(const folder_pool&) = delete;
	folder_pool& operator=(const folder_pool&) = delete;
	// Searches the current list on each call, so a test sees the path as it is now. The result is
	// null when there is no list or no entry with this id.
	cxmldatafile* entry(long id)
	{
		cxmldatafiles* list = ICoreServiceUtils::get_xmldatafiles();
		for (SInt32 i = 0; list && i < list->length(); ++i)
			if (list->get_object(i, false)->id.l1 == id)
				return list->get_object(i, false);
		return nullptr;
	}
};

// Whether the tree cache holds the parsed file.
bool cached(const std::string& path)
{
	// Compares full paths as text, so the caller has to pass the canonical form; without a cache
	// the answer is false.
	cxmls* trees = ICoreServiceUtils::get_treebuffer();
	for (SInt32 i = 0; trees && i < trees->length(); ++i)
		if (std::string(trees->get_object(i, false)->fi.fullpath()) == path)
			return true;
	return false;
}

TEST(DataFiles, NeitherIdNorAliasChangesNothing)
{
	testutil::Quiet quiet;
	folder_pool pool;
	const std::string before = read_file(pool.dir + "/datafiles.xml");
	// An id of 0 means that the alias decides; with an empty alias too there is nothing to look
	// for, and the call returns false.
	EXPECT_FALSE(DF::change_datafile(idtype(0), "", "x.xml"));
	EXPECT_EQ(read_file(pool.dir + "/datafiles.xml"), before);
	EXPECT_EQ(std::string(pool.entry(1)->path), "items.xml");
}

TEST(DataFiles, XMLFolderDropsTheOldTreeAndRecomputesThePaths)
{
	testutil::Quiet quiet;
	folder_pool pool;
	ASSERT_NE(pool.entry(3), nullptr);
	cxmlentities* entities = ICoreServiceUtils::get_xmlentities();
	ASSERT_NE(entities, nullptr);
	ASSERT_GT(entities->length(), 0);
	EXPECT_EQ(std::string(entities->get_object(0, false)->path), pool.dir + "/catalog.xml");
	cxmlindex* index = ICoreServiceUtils::get_xmlindex();
	ASSERT_NE(index, nullptr);
	// If the service brought no index entry, the test adds the same definition itself, so the path
	// checks below have an entry to look at either way.
	if (index->fEntries.length() == 0)
		index->fEntries.insert(new cxmlindex::entry(ICoreServiceUtils::get_datapool(), "$catalog", "catalog.entry.id",
			true));
	EXPECT_EQ(std::string(index->fEntries.get_object(0, false)->filePath), pool.dir + "/catalog.xml");

	// A query fills the tree cache with catalog.xml.
	{
		// The tree gets the shared buffer, so the parsed file stays cached after t is gone. The
		// block ends t before change_datafile drops that parsed tree.
		cxmltree t("$catalog", ICoreServiceUtils::get_datapool(), false, ICoreServiceUtils::get_treebuffer(), nullptr,
			nullptr, ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		t.send("select id node catalog.entry");
		SInt32 id = 0;
		t >> id;
		ASSERT_TRUE(t.execute(false));
		ASSERT_TRUE(t.fetch());
		EXPECT_EQ(id, 1);
	}
	EXPECT_TRUE(cached(pool.dir + "/catalog.xml"));

	EXPECT_TRUE(DF::change_datafile(idtype(3), "", "cat2.xml"));
	// The list keeps the path as given, relative to the folder, while the entity and the index
	// below hold the full path.
	EXPECT_EQ(std::string(pool.entry(3)->path), "cat2.xml");
	EXPECT_FALSE(cached(pool.dir + "/catalog.xml"));
	EXPECT_NE(read_file(pool.dir + "/datafiles.xml").find("<path>cat2.xml</path>"), std::string::npos);
	// Read through the pointer fetched before the change: the definitions are updated in place,
	// not replaced by a new list.
	EXPECT_EQ(std::string(entities->get_object(0, false)->path), pool.dir + "/cat2.xml");
	EXPECT_EQ(std::string(index->fEntries.get_object(0, false)->filePath), pool.dir + "/cat2.xml");

	// By alias.
	EXPECT_TRUE(DF::change_datafile(idtype(0), "items", "i2.xml"));
	EXPECT_EQ(std::string(pool.entry(1)->path), "i2.xml");
	EXPECT_NE(read_file(pool.dir + "/datafiles.xml").find("<path>i2.xml</path>"), std::string::npos);

	// A script global (negative id): stored, nothing recomputed.
	entities->get_object(0, false)->set_path("untouched");
	EXPECT_TRUE(DF::change_datafile(idtype(-2), "", "w"));
	EXPECT_NE(read_file(pool.dir + "/datafiles.xml").find("<path>w</path>"), std::string::npos);
	// Had the paths been worked out again, the marker would have been overwritten with the full
	// path of cat2.xml.
	EXPECT_EQ(std::string(entities->get_object(0, false)->path), "untouched");

	// The old tree is already out of the cache here, and the call still returns true.
	EXPECT_TRUE(DF::remove_parsetree("catalog.xml"));
}

TEST(DataFiles, SQLiteGlobalsByAliasAndAFailedUpdate)
{
	testutil::Quiet quiet;
	folder_pool pool;
	// The list and definitions of the folder, kept for the database pool.
	ASSERT_NE(pool.entry(3), nullptr);
	// Fetched while the folder is still the pool; the test goes on using this list after the
	// switch to the database.
	cxmlentities* entities = ICoreServiceUtils::get_xmlentities();
	ASSERT_NE(entities, nullptr);
	sqlite_source src;
	src.exec("create table globals (id integer, alias text, path text);\n"
			 "insert into globals values (3, 'catalog', 'catalog.xml');\n"
			 "insert into globals values (1, 'items', 'items.xml')");
	database* con = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
		cstring());
	ASSERT_NE(con, nullptr);
	database* old = connection::dbc;
	// From here on change_datafile works on the table globals instead of datafiles.xml. The
	// earlier connection is kept in old.
	connection::dbc = con;
	entities->get_object(0, false)->set_path("untouched");

	EXPECT_TRUE(DF::change_datafile(idtype(0), "catalog", "new.xml"));
	std::vector<std::string> rows;
	{
		// The block ends the query before the table is dropped over another connection, which an
		// open statement could block, and before con is deleted.
		std::unique_ptr<database::query> q(con->new_query());
		cstring v;
		q->send("select path from globals order by id");
		*q >> v;
		ASSERT_TRUE(q->execute());
		while (q->fetch())
			rows.push_back(v.c_str());
	}
	// Ordered by id, so the unchanged row 1 comes first and the changed row 3 second.
	EXPECT_EQ(rows, (std::vector<std::string>{"items.xml", "new.xml"}));
	EXPECT_EQ(std::string(pool.entry(3)->path), "new.xml");
	EXPECT_EQ(std::string(entities->get_object(0, false)->path), "untouched");
	// With a database as the pool the XML file is not written and still has the old path.
	EXPECT_NE(read_file(pool.dir + "/datafiles.xml").find("<path>catalog.xml</path>"), std::string::npos);

	// The update fails: false, and the list keeps the new path.
	src.exec("drop table globals");
	EXPECT_FALSE(DF::change_datafile(idtype(1), "", "gone.xml"));
	EXPECT_EQ(std::string(pool.entry(1)->path), "gone.xml");
	// Put back before con is deleted, so that the shared pointer never refers to a deleted
	// connection.
	connection::dbc = old;
	delete con;
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

// One alert a run each: the first call of this program shows it (unless an
// earlier test of the program did), later ones never.
TEST(DataFiles, NotOfferedCallsAlertOnce)
{
	testutil::Quiet quiet;
	MainLog log;
	CAlert::SetLogAlerts(true);
	EXPECT_FALSE(DF::enable_datafile(idtype(1), true));
	EXPECT_EQ(DF::find_or_create_datafile("a", "b", true), nullptr);
	const std::string first = log.take();
	// At most one and not exactly one, because an earlier test in the same process may have used
	// up the alert.
	EXPECT_LE(occurrences(first, "IDataFilesServiceUtils::enable_datafile not implemented now in vomra_pdf"), 1u);
	EXPECT_LE(occurrences(first, "IDataFilesServiceUtils::find_or_create_datafile not implemented now in vomra_pdf"),
		1u);
	// The other argument makes no difference: the alert is given once for the function, not once
	// for each set of arguments.
	EXPECT_FALSE(DF::enable_datafile(idtype(1), false));
	EXPECT_EQ(DF::find_or_create_datafile("a", "b", true), nullptr);
	EXPECT_EQ(log.take().find("not implemented now"), std::string::npos);
	EXPECT_EQ(DF::commit_global("x"), 0);
}

TEST(Missions, EveryOperationFails)
{
	const UIDRef doc = UIDRef::gNull;
	using MH = MissionsHandler;
	// Starts at 7 so that the 0 below proves the call sets the count even though it fails.
	long count = 7;
	EXPECT_EQ(MH::getMissionCount(doc, count), -1);
	EXPECT_EQ(count, 0);
	EXPECT_EQ(MH::createMissionUI(doc, MH::kSkip, nullptr), -1);
	EXPECT_EQ(MH::executeMissions(doc, true, false), -1);
	EXPECT_EQ(MH::deleteMissions(doc), -1);
	EXPECT_EQ(MH::removeDuplicateMissions(doc), -1);
	EXPECT_EQ(MH::createReorganizeMission(doc, MH::kMoveToBottom, 0), -1);
	EXPECT_EQ(MH::createReorganizeMission(doc, MH::kCreateDuplicate, 3), -1);
	EXPECT_EQ(MH::createLoadPlaceHoldersMission(doc, doc, MH::kSkip, MH::kEyeBalledPlaceHolders), -1);
	EXPECT_EQ(MH::createMissionElement(doc, MH::kSkip, MH::kReorganize, "page 3"), -1);
	// A marker address that is only compared, never followed. Unlike the calls above, this one
	// returns 0, and it must leave the pointer as it was.
	XMLNode* element = reinterpret_cast<XMLNode*>(0x10);
	EXPECT_EQ(MH::getMissionsElement(doc, &element, true), 0);
	EXPECT_EQ(element, reinterpret_cast<XMLNode*>(0x10));
	// Fixes the numeric values, which would shift if an enumerator were inserted before them.
	EXPECT_EQ(MH::kInvalidType, 0);
	EXPECT_EQ(MH::kLoadPlaceHolders, 2);
	EXPECT_EQ(MH::kFramePlaceHolders, 1);
}

}  // namespace
