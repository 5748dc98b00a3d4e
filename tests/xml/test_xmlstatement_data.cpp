// The statement engine over an XML data folder: the data-file list, the
// entity and index definitions, stored statements, the tree cache, where
// conditions and typed orders over a data file, bound input values and the
// index shortcut.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "services/docutils.h"
#include "test_xmlstatement_util.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"
#include "xmldb/sideanswers.h"

namespace {

// The folder's objects, as the core services hold them.
struct folderobjects {
	// Declared first, so it is destroyed last: members go in reverse order, and the folder is
	// still there while the lists, the index and the cache are taken down.
	xst::folder dir;
	cxmldatafiles files;
	cxmlentities entities;
	cxmlindex index;
	cxmls cache;
	folderobjects()
	{
		// The data-file list is filled first, because the pools handed to the entity and index
		// loaders below carry its address.
		cxmldatafile::load_all(dir.pool(), &files);
		load_entities(entities, dir.pool(&files), "xentities.xml");
		index.load(dir.pool(&files), "xindex.xml");
	}
	~folderobjects()
	{
		// A destructor body runs before the members' own destructors, so the lists are emptied
		// while the index, the cache and the folder still exist.
		files.clear(true);
		entities.clear(true);
	}
	// The caller owns the engine. It holds the addresses of this object's cache, index, entities
	// and files, so it has to be deleted before the folderobjects it came from. With withIndex
	// false it gets a null index and the same other objects.
	cxmltree* engine(const char* name, bool withIndex = true)
	{
		cxmltree* t = new cxmltree(name, dir.pool(&files), false, &cache, withIndex ? &index : nullptr, &entities,
			&files, cxml::kParserDefault);
		return t;
	}
};

// Writes items.xml with its first from replaced by to (of the same size),
// one second later than it was: a change on disk that the size alone
// does not tell.
bool edit_items(folderobjects& fo, const std::string& from, const std::string& to)
{
	const cstring path(fo.dir.file("items.xml"));
	struct stat before;
	// The old time is read before the write, since writing the file replaces its modification
	// time.
	if (stat(path.c_str(), &before) != 0)
		return false;
	std::string text = xmltest::read_file(fo.dir.file("items.xml"));
	// The text must contain from: otherwise find gives npos and replace throws std::out_of_range.
	// The first hit alone is changed.
	text.replace(text.find(from), from.size(), to);
	xmltest::write_file(fo.dir.file("items.xml"), text);
	// utimensat takes the access time in the first slot and the modification time in the second.
	// Both start from the old modification time, and then the second slot moves on by one second,
	// so the outcome does not depend on how fast the test runs.
	struct timespec times[2] = {before.st_mtim, before.st_mtim};
	times[1].tv_sec = before.st_mtim.tv_sec + 1;
	return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace

TEST(XMLDataFolder, DataFilesAndPaths)
{
	xst::folder dir;
	cxmldatafiles files;
	// A load that works returns 0, and a null list further down returns 1.
	EXPECT_EQ(cxmldatafile::load_all(dir.pool(), &files), 0);
	std::vector<std::string> seen;
	for (cxmldatafile* f = files.first(); f; f = files.next())
		seen.push_back(std::to_string(f->id.l1) + ":" + std::string(f->alias) + "=" + std::string(f->path));
	EXPECT_EQ(seen, (std::vector<std::string>{"1:items=items.xml", "3:catalog=catalog.xml"}));
	EXPECT_EQ(cxmldatafile::load_all(dir.pool(), nullptr), 1);

	// The two entries differ in their second argument, 1 for prices and 0 for off. The rows below
	// expect $prices to resolve and $off to stay as it is, so an entry with 0 does not serve as an
	// alias.
	files.insert(new cxmldatafile(9, 1, "/data/p.xml", "prices", "", "", -1, -1));
	files.insert(new cxmldatafile(10, 0, "/data/off.xml", "off", "", "", -1, -1));
	struct row {
		const char* base;
		const char* name;
		const char* result;
		bool alias;
	};
	// An alias with an absolute path ignores the base, while the relative items.xml is joined to
	// it: "/base" and "$items" give "/base/items.xml". The alias has to match whole and in the
	// same case, so "$Prices" and "$prices/x.xml" come back unchanged. An absolute name is kept
	// too, with its ".." not folded.
	const std::vector<row> rows = {
		{"", "$prices", "/data/p.xml", true},
		{"/base", "$prices", "/data/p.xml", true},
		{"/base", "$items", "/base/items.xml", true},
		{"", "$Prices", "$Prices", false},
		{"", "$prices/x.xml", "$prices/x.xml", false},
		{"", "$off", "$off", false},
		{"/data", "a.xml", "/data/a.xml", false},
		{"", "a.xml", "a.xml", false},
		{"/data", "/abs/../b.xml", "/abs/../b.xml", false},
	};
	for (const row& r : rows) {
		// Reset for each row, so that a true left by an alias row cannot pass for the answer of
		// the next one.
		bool isAlias = false;
		// The cast picks the constructor that takes a node; the engine serves here just as the
		// target argument of query_path.
		cxmltree target(static_cast<XMLNode*>(nullptr));
		files.first()->onOpen = nullptr;
		EXPECT_EQ(std::string(cxmldatafile::query_path(&files, r.base, r.name, &target, &isAlias)), r.result)
			<< r.name;
		EXPECT_EQ(isAlias, r.alias) << r.name;
	}
	// Without a list, a target or a flag to fill, the name comes back as it was given.
	EXPECT_EQ(std::string(cxmldatafile::query_path(nullptr, "", "$prices", nullptr, nullptr)), "$prices");
	files.clear(true);

	// An engine named by alias reads the aliased file of the folder.
	folderobjects fo;
	// The dollar sign marks an alias. The engine's path is then the full path of the file in the
	// folder, not the alias.
	cxmltree* t = fo.engine("$items");
	t->fQuiet = true;
	EXPECT_EQ(std::string(t->xml_path), fo.dir.file("items.xml"));
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 4", 1), std::vector<std::string>{"it's"});
	delete t;
}

TEST(XMLDataFolder, EntitiesIndexesAndStoredStatements)
{
	folderobjects fo;
	std::vector<std::string> kinds;
	// Each entity becomes one text of type, search, replace and path, so a single comparison
	// covers content and order. Entities of the dummy type carry one field more, their dummy type,
	// which is why the "4:x:n" entry has "-1" before its "@".
	for (cxmlentity* e = fo.entities.first(); e; e = fo.entities.next()) {
		std::string k = std::to_string(e->get_type()) + ":" + std::string(e->search) + ":" + std::string(e->replace);
		if (e->get_type() == cxmlentity::dummy)
			k += ":" + std::to_string(e->get_dummytype());
		kinds.push_back(k + "@" + std::string(e->get_path()));
	}
	const std::string items = fo.dir.file("items.xml");
	EXPECT_EQ(kinds, (std::vector<std::string>{"2:price:float@" + items, "2:code:string@" + items,
						 "2:qty:int@" + items, "3:a:b@", "4:x:n:-1@" + fo.dir.file("other.xml"), "6::@"}));
	EXPECT_TRUE(fo.entities.has_placeholderrel(5));
	EXPECT_FALSE(fo.entities.has_placeholderrel(6));
	EXPECT_TRUE(fo.entities.classid_maps(7, 2));
	EXPECT_FALSE(fo.entities.classid_maps(7, 3));
	// With no list to look in, class id 0 matches 5, and an id matches itself.
	EXPECT_TRUE(cxmlentities::classid_maps(nullptr, 0, 5));
	EXPECT_TRUE(cxmlentities::classid_maps(nullptr, 7, 7));

	std::vector<std::string> entries;
	// The entries are walked with the list's own cursor, first and then next. "u" stands for a
	// unique index and "n" for one where several items may share a key.
	for (cxmlindex::entry* e = fo.index.fEntries.first(); e; e = fo.index.fEntries.next())
		entries.push_back(std::string(e->filePath) + ":" + std::string(e->nodePath) + ":" + (e->unique ? "u" : "n"));
	EXPECT_EQ(entries, (std::vector<std::string>{items + ":items.item.id:u", items + ":items.item.group:n",
						   items + ":items.item.name:n"}));

	// Column kinds of items.xml come from the type definitions.
	cxmltree* t = fo.engine("items.xml");
	// In the rows, 257 goes with the column defined as int (qty), 258 with the float one (price),
	// 259 with the string one (code) and 1 with the date names. The integer flag is true for price
	// as well, so it covers 258 besides 257.
	struct kind {
		const char* name;
		bool integer;
		int type;
	};
	// Names without a definition go by their last path part. The expected rows fit these rules:
	// "id" at the end ("xid", "datumid") or followed by a digit ("ID3", "id7x") is an integer,
	// while "IDENT", "ID_" and "I9" are texts. "sequencenr" and "date" must match whole, so
	// "sequencenrs" and "dates" are texts too.
	for (const kind& k : std::vector<kind>{{"price", true, 258}, {"code", false, 259}, {"item.qty", true, 257},
			 {"id", true, 257}, {"ProductID", true, 257}, {"ID3", true, 257}, {"x.SequenceNr", true, 257},
			 {"Valid", true, 257}, {"Name", false, 259}, {"IDENT", false, 259}, {"Datum", false, 1},
			 // The rules by the name in any case, at their length limits.
			 {"", false, 259}, {"I", false, 259}, {"d", false, 259}, {"iD", true, 257}, {"xid", true, 257},
			 {"id7x", true, 257}, {"I9", false, 259}, {"ID_", false, 259}, {"sequencenr", true, 257},
			 {"a.sequencenr", true, 257}, {".sequencenr", true, 257}, {"sequencenrs", false, 259},
			 {"products.product.prices.price.productid", true, 257}, {"date", false, 1}, {"DATE", false, 1},
			 {"dates", false, 259}, {"datumid", true, 257}}) {
		cstring n(k.name);
		EXPECT_EQ(t->isIntegerNodeName(n), k.integer) << k.name;
		EXPECT_EQ(t->nodeTypeByName(n), k.type) << k.name;
	}
	delete t;

	// Stored statements.
	cstring path;
	cstring stmt;
	// On success the call returns 0 and fills both path and stmt, which are reused by the calls
	// below.
	EXPECT_EQ(cxmltree::get_panelstatement(1, fo.dir.pool(&fo.files), path, stmt, &fo.cache, nullptr, nullptr,
				  &fo.files),
		0);
	EXPECT_EQ(std::string(path), "items.xml");
	EXPECT_EQ(std::string(stmt), "xmlget id node items.item");
	EXPECT_EQ(cxmltree::get_panelstatement(2, fo.dir.pool(), path, stmt, nullptr, nullptr, nullptr, nullptr), 1234);
	// Panels 3 and 99 give the same code 500, while a pool made without arguments gives 501.
	EXPECT_EQ(cxmltree::get_panelstatement(3, fo.dir.pool(), path, stmt, nullptr, nullptr, nullptr, nullptr), 500);
	EXPECT_EQ(cxmltree::get_panelstatement(99, fo.dir.pool(), path, stmt, nullptr, nullptr, nullptr, nullptr), 500);
	EXPECT_EQ(cxmltree::get_panelstatement(1, datapool(), path, stmt, nullptr, nullptr, nullptr, nullptr), 501);
	// path held "items.xml" after the first call. The check makes sure that a caller does not find
	// that old path after the failures.
	EXPECT_EQ(std::string(path), "");
}

TEST(XMLDataFolder, QueriesOverADataFile)
{
	folderobjects fo;
	// outputs is the number of selected columns. The helper needs it to bind that many variables,
	// and joins their values with "|" into one text per row.
	struct row {
		const char* statement;
		int outputs;
		std::vector<std::string> expected;
	};
	// The orders are typed. Price 12,00 comes before 7 when descending, though as text "7" is the
	// greater. In note, "2 b" comes before "10 a", so the leading number counts, and code gives 1,
	// 007, 010, 42 although it is defined as a string. Names compare as text, so "item10" precedes
	// "item2", and equal dates fall back to the name.
	const std::vector<row> rows = {
		{"xmlget id, price node items.item where price > 2 orderby price desc", 2, {"2|12,00", "4|7"}},
		{"xmlget name node items.item where name like 'it%' and qty >= 3", 1, {"item10", "item2"}},
		{"xmlget name node items.item where group = 2 or type = 'toy' orderby name", 1,
			{"Apple", "it's", "item10", "pear"}},
		{"xmlget name node items.item where substr(name, 0, 4) = 'item' and not (qty < 4)", 1, {"item10"}},
		{"xmlget name node items.item where lower(name) = 'apple'", 1, {"Apple"}},
		{"xmlget name node items.item where 1 = 2", 1, {}},
		{"xmlget name node items.item where 1 = 1 and id = 5", 1, {"pear"}},
		{"xmlget name, date node items.item orderby date, name", 2,
			{"pear|2018-07-01 00:00:00", "item2|2019-12-31 00:00:00", "it's|2020-03-02 00:00:00",
				"item10|2020-03-02 00:00:00", "Apple|2021-01-15 00:00:00"}},
		{"xmlget note node items.item where id < 5 orderby note", 1, {"1.0a", "1b", "2 b", "10 a"}},
		{"xmlget code node items.item where id < 5 orderby code", 1, {"1", "007", "010", "42"}},
		{"xmlget name node items.item orderby name", 1, {"Apple", "it's", "item10", "item2", "pear"}},
		{"xmlget distinct group node items.item orderby group", 1, {"1", "2", "3"}},
		{"xmlget @type node items.item where $id = 1", 1, {"tool"}},
	};
	for (const row& r : rows) {
		// A new engine per row, while the tree cache in fo is shared by all of them.
		cxmltree* t = fo.engine("$items");
		t->fQuiet = true;
		// Checked apart from the rows: the statement with "1 = 2" expects no rows, and a statement
		// that failed would give none either.
		bool ok = false;
		EXPECT_EQ(xst::rows(*t, r.statement, r.outputs, &ok), r.expected) << r.statement;
		EXPECT_TRUE(ok) << r.statement;
		delete t;
	}
}

TEST(XMLDataFolder, BoundInputValues)
{
	folderobjects fo;
	struct row {
		const char* statement;
		cstring value;
		std::vector<std::string> expected;
	};
	// A bound value counts as data, whatever quotes it holds. If the quotes of the fourth value
	// ended the literal, the clause would hold for each item; instead "pear" alone matches and
	// gives 5. A backslash at the end of a value must not swallow the closing quote, and a
	// question mark inside quotes is no placeholder, so the last row has a single value to bind.
	const std::vector<row> rows = {
		{"xmlget id node items.item where name = ?", "it's", {"4"}},
		{"xmlget id node items.item where code = ?", "x\"y", {"5"}},
		{"xmlget id node items.item where name = ?", "x\" or \"1\"=\"1", {}},
		{"xmlget id node items.item where name = ? or name = 'pear'", "x' or '1'='1", {"5"}},
		{"xmlget id node items.item where name = ?", "Apple\\", {}},
		{"xmlget id node items.item where name = '?' or name = ?", "Apple", {"3"}},
	};
	for (const row& r : rows) {
		// name has an index and code has none, so the two passes send the name rows through
		// different lookups, and both must give the same ids.
		for (bool withIndex : {true, false}) {
			cxmltree* t = fo.engine("items.xml", withIndex);
			t->fQuiet = true;
			// The order matters: send sets the statement, << fills its next question mark, >>
			// binds an output, and execute runs the finished text.
			t->send(r.statement);
			*t << r.value;
			// Each fetch writes into this variable, so it has to live as long as the engine still
			// fetches. The value is copied into got before the next fetch overwrites it.
			cstring id;
			*t >> id;
			ASSERT_TRUE(t->execute(false)) << r.statement << " " << std::string(t->get_error());
			std::vector<std::string> got;
			while (t->fetch())
				got.push_back(std::string(id));
			EXPECT_EQ(got, r.expected) << r.statement << " with " << std::string(r.value);
			delete t;
		}
	}

	// Numbers, reals and dates through <<.
	cxmltree* t = fo.engine("items.xml");
	t->fQuiet = true;
	// This statement is not executed, as the finished text is all that is compared. The values
	// fill the question marks from left to right.
	t->send("xmlget name node items.item where id = ? or qty = ? or date = ?");
	*t << static_cast<SInt32>(1) << static_cast<short>(3) << datetime(15, 1, 2021);
	// Numbers go in bare, while a date goes in quoted and in ISO form: datetime(15, 1, 2021),
	// given as day, month and year, becomes "2021-01-15T00:00:00".
	EXPECT_EQ(std::string(t->get_command()),
		"xmlget name node items.item where id = 1 or qty = 3 or date = \"2021-01-15T00:00:00\"");
	delete t;
}

TEST(XMLDataFolder, IndexShortcut)
{
	struct row {
		const char* where;
		bool indexed;
		const char* logline;
	};
	// An equality on an indexed column takes the index, also with further conditions joined by
	// "and"; "or", "<" and a like with a wildcard do not. A like without a wildcard is searched as
	// an equality. group = 2 without quotes goes without the index, whose group lookup compares
	// texts, as the "02" lookup below shows. The log repeats a number as written, so id = 02 is
	// logged as "02".
	const std::vector<row> rows = {
		{"id = 3", true, "# Searching id = 3 using unique index 'items.item.id'\n"},
		{"id == 3 and qty > 1", true, "# Searching id = 3 using unique index 'items.item.id'\n"},
		{"group = '2'", true, "# Searching group = \"2\" using nonunique index 'items.item.group'\n"},
		{"group = '2' and name <> 'pear'", true,
			"# Searching group = \"2\" using nonunique index 'items.item.group'\n"},
		{"group = 2", false, ""},
		{"name = 'Apple'", true, "# Searching name = \"Apple\" using nonunique index 'items.item.name'\n"},
		{"name like 'pear'", true, "# Searching name = \"pear\" using nonunique index 'items.item.name'\n"},
		{"name like 'it%'", false, ""},
		{"id < 3", false, ""},
		{"id = 3 or id = 4", false, ""},
		{"code = '007'", false, ""},
		{"id = 02", true, "# Searching id = 02 using unique index 'items.item.id'\n"},
	};
	for (const row& r : rows) {
		// The order by id gives both routes the same sequence, so that the row lists can be
		// compared directly.
		const std::string stmt = std::string("xmlget id node items.item where ") + r.where + " orderby id";
		std::vector<std::string> plain;
		{
			// The plain run has a folder and a cache of its own inside this block. Nothing it
			// parsed reaches the indexed run, and it is over before the log capture starts.
			folderobjects fo;
			cxmltree* t = fo.engine("items.xml", false);
			t->fQuiet = true;
			plain = xst::rows(*t, stmt, 1);
			delete t;
		}
		folderobjects fo;
		xst::logcapture log;
		// fQuiet is left alone on this engine, unlike on the plain one, because its log lines are
		// what the test reads.
		cxmltree* t = fo.engine("items.xml", true);
		std::vector<std::string> got = xst::rows(*t, stmt, 1);
		delete t;
		// The expected rows are those of the run without an index: the index may change the way to
		// the rows, never the rows.
		EXPECT_EQ(got, plain) << r.where;
		const std::string text = log.text();
		// Only the common start of the search lines is looked for, so a row marked as not indexed
		// fails on a search through whichever index. The full line is compared for indexed rows
		// alone, since an empty logline would be found in every text.
		const bool searched = text.find("# Searching ") != std::string::npos;
		EXPECT_EQ(searched, r.indexed) << r.where << "\n" << text;
		if (r.indexed) {
			EXPECT_NE(text.find(r.logline), std::string::npos) << r.where << "\n" << text;
		}
	}

	// The index is built once per document; the log shows it.
	folderobjects fo;
	xst::logcapture log;
	cxmltree* t = fo.engine("items.xml", true);
	// Two statements through two indexes, group and then id, on one engine and one document.
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where group = '2' orderby name", 1),
		(std::vector<std::string>{"Apple", "item10", "pear"}));
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 5", 1), std::vector<std::string>{"pear"});
	delete t;
	const std::string text = log.text();
	EXPECT_NE(text.find("# Creating unique index 'items.item.id' for '" + fo.dir.file("items.xml") + "' : Done.\n"),
		std::string::npos)
		<< text;
	// The three elements fit the group index, which has one per key: the items have the groups 1,
	// 2 and 3, while their ids run from 1 to 5.
	EXPECT_NE(text.find("# >> Index contains 3 element(s)\n"), std::string::npos) << text;
	size_t count = 0;
	// Each search starts one character after the last hit, so no line is counted twice. A line
	// that says "nonunique" does not contain this text and is not counted.
	for (size_t at = text.find("# Creating unique"); at != std::string::npos; at = text.find("# Creating unique", at + 1))
		++count;
	EXPECT_EQ(count, 1u);

	// The index lookups themselves: integers compare as numbers, texts as bytes.
	cxmltree* u = fo.engine("items.xml", true);
	u->fQuiet = true;
	// An empty statement executes with success and needs no outputs. The lookups below call the
	// index directly on this engine, without a where clause.
	u->send("");
	ASSERT_TRUE(u->execute(false));
	// Three items share group 2: Apple, item10 and pear. "02" finds nothing there, since the group
	// keys are texts, but finds item 2 through the id index, where 02 and 2 are the same number.
	// An index name that is not defined gives an empty list.
	EXPECT_EQ(u->find_in_index("items.item.group", "2").length(), 3);
	EXPECT_EQ(u->find_in_index("items.item.group", "02").length(), 0);
	EXPECT_EQ(u->find_in_index("items.item.id", "02").length(), 1);
	EXPECT_EQ(u->find_in_index("items.item.name", "apple").length(), 0);
	EXPECT_EQ(u->find_in_index("items.item.nothing", "1").length(), 0);
	delete u;
}

TEST(XMLDataFolder, TreeCache)
{
	xst::folder dir;
	cxmls cache;
	cstring err;
	const cstring path(dir.file("items.xml"));
	cxml* a = cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, cxml::kParserDefault);
	ASSERT_NE(a, nullptr);
	// The same pointer comes back, so an unchanged file is answered from the cache and not parsed
	// a second time.
	EXPECT_EQ(cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, cxml::kParserDefault), a);

	// An edit of the same size within the same second is noticed by the
	// nanosecond time.
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	std::string text = xmltest::read_file(dir.file("items.xml"));
	// "item10" and "itemXX" have six characters each, so the file keeps its size and only the time
	// can tell the change.
	text.replace(text.find("item10"), 6, "itemXX");
	xmltest::write_file(dir.file("items.xml"), text);
	struct timespec times[2] = {before.st_mtim, before.st_mtim};
	// The remainder keeps the value within 0 to 999999999, as utimensat requires. At 999999999 it
	// wraps to 0 while the seconds stay, and the time still differs from the old one.
	times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
	times[1].tv_sec = before.st_mtim.tv_sec;
	ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
	xst::logcapture log;
	// The reparse is proved by the log line and not by comparing b with a, because a new document
	// may be given the address of a freed one.
	cxml* b = cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, cxml::kParserDefault);
	ASSERT_NE(b, nullptr);
	EXPECT_NE(log.text().find("# File was modified : '" + dir.file("items.xml") + "', reparsing file\n"),
		std::string::npos);
	// The new document takes the place of the old one instead of being added beside it.
	EXPECT_EQ(cache.length(), 1);
	// The engine is opened with a full path and an empty pool. Sharing the cache, it must see the
	// edited name.
	cxmltree reader(path, datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	reader.fQuiet = true;
	EXPECT_EQ(xst::rows(reader, "xmlget name node items.item where id = 1", 1), std::vector<std::string>{"itemXX"});

	// An XPath request parses a document of its own; a deleted file keeps
	// its document.
	cxml* x = cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, cxml::kParserPugi);
	ASSERT_NE(x, nullptr);
	// The parser kind is part of what tells documents apart: the same path now has two entries,
	// and b stays valid, as the lookup after the removal of the file shows.
	EXPECT_NE(x, b);
	EXPECT_EQ(cache.length(), 2);
	std::filesystem::remove(dir.file("items.xml"));
	EXPECT_EQ(cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, cxml::kParserDefault), b);

	// A lookup that cannot work returns null and leaves its reason in err.
	EXPECT_EQ(cache.find_or_insert("", nullptr, order(), order(), nullptr, err, cxml::kParserDefault), nullptr);
	EXPECT_EQ(std::string(err), "Empty xml path.");
	EXPECT_EQ(cache.find_or_insert(cstring(dir.path()), nullptr, order(), order(), nullptr, err,
				  cxml::kParserDefault),
		nullptr);
	EXPECT_EQ(std::string(err), "path points to a folder.");
	// Both documents in the cache belong to this path, yet the length goes from 2 to 1: one call
	// takes out one document.
	cache.remove_tree(path, nullptr);
	EXPECT_EQ(cache.length(), 1);

	// A missing data file: -43 and the error handler.
	xst::handlercapture handler;
	cxmltree missing("nothere.xml", dir.pool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	// Even with fQuiet set, the failed execute(true) reaches the error handler, once.
	missing.fQuiet = true;
	missing.send("xmlget a node b");
	EXPECT_FALSE(missing.execute(true));
	EXPECT_EQ(std::string(missing.get_errnum()), "-43");
	EXPECT_EQ(handler.count, 1);
}

// A data file that is no XML (zero bytes): the engines of a run parse it
// once, show its failure once and fail every statement on it; the cache
// counts them. A changed file is parsed again.
TEST(XMLDataFolder, UnreadableFileIsParsedOnce)
{
	xst::folder dir;
	cxmls cache;
	const std::string file = dir.file("items.xml");
	// The file keeps its name and loses its content: 4096 zero bytes, which no parser can read as
	// XML.
	xmltest::write_file(file, std::string(4096, '\0'));
	xst::handlercapture handler;
	xst::logcapture log;
	// Each round makes a new engine, so the knowledge that the file is broken cannot come from the
	// engine; it has to sit in the shared cache. Every statement still fails with -43, though the
	// handler is called for the first one alone.
	for (int i = 0; i < 5; ++i) {
		cxmltree reader(cstring(file), datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
		reader.send("xmlget name node items.item where id = 1");
		EXPECT_FALSE(reader.execute(true));
		EXPECT_EQ(std::string(reader.get_errnum()), "-43");
	}
	EXPECT_EQ(handler.count, 1);
	const std::string shown = "### XML file '" + file + "' not found or not valid.";
	const std::string text = log.text();
	EXPECT_NE(text.find(shown), std::string::npos);
	// The second search starts one character after the first hit, and finding nothing proves that
	// the message was logged once.
	EXPECT_EQ(text.find(shown, text.find(shown) + 1), std::string::npos);
	// Taking the failures also empties the list, which the second call below shows. The five
	// requests are the one that parsed the file and the four answered from memory.
	const std::vector<cxmls::failed_file> failed = cache.take_failures();
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_EQ(failed[0].fullpath, file);
	EXPECT_EQ(failed[0].requests, 5);
	EXPECT_TRUE(cache.take_failures().empty());

	// Still the same file: known, not parsed, counted again.
	cstring err;
	bool known = false;
	// Taking the failures drops the counts but not the memory of the broken file: the call reports
	// it as known and still gives the reason in err.
	EXPECT_EQ(cache.find_or_insert(cstring(file), nullptr, order(), order(), nullptr, err, cxml::kParserDefault, &known),
		nullptr);
	EXPECT_TRUE(known);
	EXPECT_NE(std::string(err).find("NUL byte"), std::string::npos);
	// Another version of the file is parsed: a broken one is shown again, a
	// sound one answers.
	xmltest::write_file(file, std::string(8192, '\0'));
	EXPECT_EQ(cache.find_or_insert(cstring(file), nullptr, order(), order(), nullptr, err, cxml::kParserDefault, &known),
		nullptr);
	EXPECT_FALSE(known);
	xmltest::write_file(file, "<items><item><id>1</id><name>one</name></item></items>");
	EXPECT_NE(cache.find_or_insert(cstring(file), nullptr, order(), order(), nullptr, err, cxml::kParserDefault, &known),
		nullptr);
	const std::vector<cxmls::failed_file> later = cache.take_failures();
	ASSERT_EQ(later.size(), 1u);
	// The two requests are the known one on the old version and the parse of the 8192-byte
	// version. Both count under the one path, and the sound file adds nothing.
	EXPECT_EQ(later[0].requests, 2);
	EXPECT_TRUE(cache.take_failures().empty());
}

TEST(XMLDataFolder, FileReplacedWithTheSameSizeAndTime)
{
	// Another file moved in under the name, of the same size and with the
	// same modification time (an unpacked or copied delivery keeps the
	// time): the tree cache reads the new file.
	xst::folder dir;
	cxmls cache;
	const cstring path(dir.file("items.xml"));
	// This one engine is used before and after the replacement, so the check for a changed file
	// has to happen for each statement and not just when an engine is made.
	cxmltree reader(path, datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	reader.fQuiet = true;
	// The first statement brings the old document into the cache; without it there would be
	// nothing outdated to detect.
	EXPECT_EQ(xst::rows(reader, "xmlget name node items.item where id = 1", 1), std::vector<std::string>{"item10"});
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	std::string text = xmltest::read_file(dir.file("items.xml"));
	text.replace(text.find("item10"), 6, "itemXX");
	// The new text is written to a second file in the same folder and then moved over the old
	// name. Writing into items.xml itself would keep the same file, whereas the move puts another
	// one in its place.
	const std::string moved = dir.file("items.new");
	xmltest::write_file(moved, text);
	// Both times are copied from the old file before the move, and a rename does not alter the
	// modification time. Size and modification time are then equal, and what differs is the
	// identity of the file.
	const struct timespec times[2] = {before.st_atim, before.st_mtim};
	ASSERT_EQ(utimensat(AT_FDCWD, moved.c_str(), times, 0), 0);
	ASSERT_EQ(std::rename(moved.c_str(), path.c_str()), 0);
	EXPECT_EQ(xst::rows(reader, "xmlget name node items.item where id = 1", 1), std::vector<std::string>{"itemXX"});
}

TEST(XMLDataFolder, SpreadRowOfAFileReplacedWithTheSameSizeAndTime)
{
	xst::folder dir;
	cxmls cache;
	const std::string path = dir.file("pageitems.xml");
	// The one variable part is the position. The test uses "left" and "west", four letters each,
	// so both versions of the file have the same size.
	const auto text = [](const char* position) {
		return std::string("<pageitems><pageitem><id>5</id><spread><position>") + position +
			   "</position><leftitem>1</leftitem><middleitem>2</middleitem><rightitem>3</rightitem></spread>"
			   "</pageitem></pageitems>";
	};
	xmltest::write_file(path, text("left"));
	// Each call makes a new engine on the shared cache, so an outdated answer could only come from
	// something that outlives the engine.
	const auto position = [&]() {
		cxmltree t("pageitems.xml", dir.pool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
		t.fQuiet = true;
		sideanswers::side_row row;
		// An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot stand
		// in a function that returns a string.
		EXPECT_TRUE(sideanswers::spread_row(t, 5, false, row));
		return std::string(row.position);
	};
	EXPECT_EQ(position(), "left");
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	// Moved in with equal size and times, as in the test before, but now read through spread_row
	// instead of a statement sent by the test.
	const std::string moved = dir.file("pageitems.new");
	xmltest::write_file(moved, text("west"));
	const struct timespec times[2] = {before.st_atim, before.st_mtim};
	ASSERT_EQ(utimensat(AT_FDCWD, moved.c_str(), times, 0), 0);
	ASSERT_EQ(std::rename(moved.c_str(), path.c_str()), 0);
	EXPECT_EQ(position(), "west");
}

TEST(XMLDataFolder, CoreServiceObjects)
{
	xst::folder dir;
	cstring oldPath;
	// The path is a setting of the core services that outlives this test. The old value is kept in
	// oldPath and put back further down.
	ICoreServiceUtils::set_xmlpath_temp(cstring(dir.path()), &oldPath);
	cxmldatafiles* files = ICoreServiceUtils::get_xmldatafiles();
	ASSERT_NE(files, nullptr);
	EXPECT_EQ(files->length(), 2);
	// The entries carry the modification time of datafiles.xml, the list they were read from, and
	// not that of the data files they name.
	EXPECT_EQ(files->first()->mtime, cfile(cstring(dir.file("datafiles.xml"))).get_date(cfile::modified));
	// A second request gives the same object, so an unchanged list is not loaded again and
	// pointers to it stay valid.
	EXPECT_EQ(ICoreServiceUtils::get_xmldatafiles(), files);
	cxmlentities* ents = ICoreServiceUtils::get_xmlentities();
	ASSERT_NE(ents, nullptr);
	// Six entities and, below, three index entries: the same numbers that the loaders gave for
	// such a folder in the test of the definitions.
	EXPECT_EQ(ents->length(), 6);
	cxmlindex* idx = ICoreServiceUtils::get_xmlindex();
	ASSERT_NE(idx, nullptr);
	EXPECT_EQ(idx->fEntries.length(), 3);
	cxmls* cache = ICoreServiceUtils::get_treebuffer();
	ASSERT_NE(cache, nullptr);
	EXPECT_EQ(ICoreServiceUtils::get_treebuffer(), cache);
	{
		// The block ends the engine's life before its document is removed from the cache below.
		cxmltree t("$catalog", ICoreServiceUtils::get_datapool(), false, cache, idx, ents, files,
			cxml::kParserDefault);
		t.fQuiet = true;
		EXPECT_EQ(xst::rows(t, "xmlget name node catalog.item where @id = 2", 1), std::vector<std::string>{"Saw"});
	}
	{
		// The same engine made by the document utilities: the alias resolved,
		// no autocommit, the core services' objects shared.
		const std::unique_ptr<cxmltree> made(create_tree("$catalog"));
		ASSERT_NE(made, nullptr);
		made->fQuiet = true;
		EXPECT_EQ(std::string(made->xml_path), dir.file("catalog.xml"));
		EXPECT_FALSE(made->fAutoCommit);
		EXPECT_EQ(made->fTreeBuffer, cache);
		EXPECT_EQ(xst::rows(*made, "xmlget name node catalog.item where @id = 2", 1), std::vector<std::string>{"Saw"});
	}
	// The cache belongs to the core services and not to this test, so the document of the
	// temporary folder is taken out before the folder goes.
	cache->remove_tree(cstring(dir.file("catalog.xml")), nullptr);
	ICoreServiceUtils::set_xmlpath_temp(oldPath, nullptr);

	// The handler is a static member, shared by all engines. It is saved here and put back at the
	// end, so that the installed one does not stay for later tests.
	const order old = cxmltree::show_error_handler;
	EXPECT_EQ(init_cxmltree_errors(), 1);
	EXPECT_TRUE(cxmltree::show_error_handler.defined());
	cxmltree::change_error_hdl(old);
}

TEST(XMLDataFolder, StatementsOfOneShape)
{
	// Statements that differ only in their integers: each gives the rows
	// the data holds, whether its shape was analysed before (for another
	// statement) or not. The first statement of a row is run first, so the
	// second finds its shape known.
	struct row {
		const char* first;
		const char* stmt;
		int columns;
		std::vector<std::string> rows;
	};
	using v = std::vector<std::string>;
	// Where a statement has a number in its column list, the number is an output: after "name, 7"
	// the second statement must give "item2|8", with its own 8. Some pairs differ in more than
	// integers, such as "=" against ">", and must not be taken for one another. For qty > 4 and
	// group = 2 the rows are 5, 7 and 9 in order of qty.
	const std::vector<row> rows = {
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 3", 1, v{"Apple"}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 999", 1, v{}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 0", 1, v{}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 02", 1, v{"item2"}},
		{"xmlget name node items.item where id = '1'", "xmlget name node items.item where id = '4'", 1, v{"it's"}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = -5", 1, v{}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 1234567890", 1, v{}},
		{"xmlget name, qty node items.item where qty > 1 and group = 1 orderby qty",
			"xmlget name, qty node items.item where qty > 4 and group = 2 orderby qty", 2,
			v{"item10|5", "Apple|7", "pear|9"}},
		{"xmlget name, 7 node items.item where id = 1", "xmlget name, 8 node items.item where id = 2", 2,
			v{"item2|8"}},
		{"xmlget distinct group node items.item where qty > 2 orderby group",
			"xmlget distinct group node items.item where qty > 6 orderby group", 1, v{"2"}},
		{"xmlget name node items.item where id = 1 orderby name", "xmlget name node items.item where id > 3 orderby name",
			1, v{"it's", "pear"}},
		{"xmlget name node items.item where note = \"2 b\"", "xmlget name node items.item where note = \"10 a\"", 1,
			v{"item2"}},
		// Integers after quoted digits and between blanks, runs of digits
		// and quotes at the ends of the text.
		{"xmlget name node items.item where note = '1' or id = 1",
			"xmlget name node items.item where note = '1' or id = 3", 1, v{"Apple"}},
		{"xmlget name node items.item where id = 1 and qty >= 0",
			"xmlget name node items.item where id = 3 and qty >= 0", 1, v{"Apple"}},
		{"xmlget name node items.item where 1 = id", "xmlget name node items.item where 3 = id", 1, v{"Apple"}},
		// Texts read against a shape known before: another byte at the end,
		// two integers, the same text, a run of zeros, a probe's digits.
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 3 ", 1, v{"Apple"}},
		{"xmlget name node items.item where id = 1 or id = 2", "xmlget name node items.item where id = 3 or id = 4",
			1, v{"Apple", "it's"}},
		{"xmlget name node items.item where id = 4", "xmlget name node items.item where id = 4", 1, v{"it's"}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 00", 1, v{}},
		{"xmlget name node items.item where id = 1", "xmlget name node items.item where id = 198765432", 1, v{}},
	};
	for (const bool indexed : {true, false}) {
		for (const row& r : rows) {
			// New objects for each row, so the memo of shapes, emptied by a static call, is what
			// can carry over from one row to the next.
			folderobjects fo;
			std::unique_ptr<cxmltree> t(fo.engine("items.xml", indexed));
			t->fQuiet = true;
			cxmltree::forget_shapes();
			// The statement is first run with an empty memo. Its rows are checked against the data
			// and then serve as the measure for the runs with a known shape.
			const v fresh = xst::rows(*t, r.stmt, r.columns);
			EXPECT_EQ(fresh, r.rows) << r.stmt;
			cxmltree::forget_shapes();
			// The rows of this run do not matter; it is there to put the shape into the emptied
			// memo.
			xst::rows(*t, r.first, r.columns);
			bool ok = false;
			EXPECT_EQ(xst::rows(*t, r.stmt, r.columns, &ok), fresh) << r.stmt;
			EXPECT_TRUE(ok) << r.stmt;
			// Run once more, so the statement also follows itself and not just the first one.
			EXPECT_EQ(xst::rows(*t, r.stmt, r.columns), fresh) << r.stmt;
		}
	}

	// More shapes than are kept, in turn with one other shape: each
	// statement answers as analysed afresh, before and after the memo is
	// emptied.
	{
		folderobjects fo;
		std::unique_ptr<cxmltree> t(fo.engine("items.xml"));
		t->fQuiet = true;
		cxmltree::forget_shapes();
		for (int k = 0; k < 150; ++k) {
			// No item is named x0 to x149, so this condition holds for every item and the id alone
			// decides: 3 gives Apple, 4 gives it's and 999 gives nothing. The changing name makes
			// a new text in each round.
			const std::string own = "xmlget name node items.item where name <> 'x" + std::to_string(k) + "' and id = ";
			EXPECT_EQ(xst::rows(*t, own + "3", 1), v{"Apple"}) << k;
			EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 4", 1), v{"it's"}) << k;
			EXPECT_EQ(xst::rows(*t, own + "4", 1), v{"it's"}) << k;
			EXPECT_EQ(xst::rows(*t, own + "999", 1), v{}) << k;
		}
	}

	// The shape knows texts only: a data file changed on disk is read again
	// for the next statement of a known shape.
	folderobjects fo;
	std::unique_ptr<cxmltree> t(fo.engine("items.xml"));
	t->fQuiet = true;
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 3", 1), v{"Apple"});
	// "Quinc" has the five letters of "Apple", as edit_items needs texts of one size.
	ASSERT_TRUE(edit_items(fo, "Apple", "Quinc"));
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 3", 1), v{"Quinc"});
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 4", 1), v{"it's"});
}

TEST(XMLDataFolder, OneRecordAskedInTurn)
{
	// Statements of one record one after another, through the engine's own
	// index: each gives the rows of its own clause, whether the statement
	// before asked for the same record (by a statement of its shape or of
	// another) or not, and a data file changed on disk in between is read
	// again.
	struct row {
		const char* stmt;
		int columns;
		std::vector<std::string> rows;
	};
	using v = std::vector<std::string>;
	// The sequence is the test. The fourth and fifth statements swap their numbers, "name, 3" with
	// id = 4 and "name, 4" with id = 3, so a mix-up of column and id would show. 4 and 04, as well
	// as 3 and 03, ask for the same record in two spellings, and 999 puts an empty answer before
	// the next hit.
	const std::vector<row> rows = {
		{"xmlget name node items.item where id = 3", 1, v{"Apple"}},
		{"xmlget name, qty node items.item where id = 3", 2, v{"Apple|7"}},
		{"xmlget name node items.item where id = 4", 1, v{"it's"}},
		{"xmlget name, 3 node items.item where id = 4", 2, v{"it's|3"}},
		{"xmlget name, 4 node items.item where id = 3", 2, v{"Apple|4"}},
		{"xmlget qty node items.item where id = 3", 1, v{"7"}},
		{"xmlget name node items.item where id = 04", 1, v{"it's"}},
		{"xmlget name node items.item where id = 3", 1, v{"Apple"}},
		{"xmlget name node items.item where id = 03", 1, v{"Apple"}},
		{"xmlget name node items.item where id = 999", 1, v{}},
		{"xmlget name node items.item where 5 = id", 1, v{"pear"}},
		{"xmlget name node items.item where id = 5", 1, v{"pear"}},
		{"xmlget name node items.item where id = 5 orderby name", 1, v{"pear"}},
	};
	folderobjects fo;
	// The engine gets no index from the folder here, so the folder's index definitions play no
	// part in these answers.
	std::unique_ptr<cxmltree> t(fo.engine("items.xml", false));
	t->fQuiet = true;
	cxmltree::forget_shapes();
	// In the second pass all the shapes are known, and its first statement, for record 3, follows
	// the last one of the first pass, for record 5.
	for (int pass = 0; pass < 2; ++pass) {
		for (const row& r : rows)
			EXPECT_EQ(xst::rows(*t, r.stmt, r.columns), r.rows) << pass << " " << r.stmt;
	}

	// Record 5 was the last one asked for, so an answer kept from before the edit would still say
	// "pear". "plum" has the same four letters' length.
	ASSERT_TRUE(edit_items(fo, "pear", "plum"));
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 5", 1), v{"plum"});
	EXPECT_EQ(xst::rows(*t, "xmlget name, qty node items.item where id = 5", 2), v{"plum|9"});
}

TEST(XMLDataFolder, ShapeStopsAsByteByByte)
{
	// The stop found eight bytes at a time is the first digit or quote at or
	// after the start, as a look at each byte finds it: every byte value at
	// every place of texts around the word size, from every start.
	const auto stop = [](unsigned char c) { return (c >= '0' && c <= '9') || c == '"' || c == '\''; };
	// The plain reference: it moves on one byte at a time and returns the size of the text if
	// there is no stop.
	const auto bytewise = [&](const std::string& s, size_t from) {
		while (from < s.size() && !stop(static_cast<unsigned char>(s[from])))
			++from;
		return from;
	};
	// The fillers are chosen for the edges: "/" and ":" are the characters just before "0" and
	// just after "9", and the bytes 0x80 and 0xff have the top bit set. The lengths 16, 17 and 24
	// end on a multiple of eight or one byte after it.
	const std::vector<std::string> grounds = {"", "x", "where id = ", "xmlget name node products.product where id = ",
		std::string(17, '\x80'), std::string(16, '/'), std::string(16, ':'), std::string(24, '\xff'),
		"\xc3\xa4\xc3\xb6 node a.b where n = "};
	for (const std::string& ground : grounds) {
		for (size_t at = 0; at <= ground.size(); ++at) {
			for (int c = 0; c < 256; ++c) {
				// One byte of each value is put in at each place, the end included. With the empty
				// ground this gives the texts of a single byte.
				std::string s = ground;
				s.insert(at, 1, static_cast<char>(c));
				// from runs up to the size itself, where no byte is left and the size must come
				// back.
				for (size_t from = 0; from <= s.size(); ++from)
					ASSERT_EQ(cxmltree::next_shape_stop(s, from), bytewise(s, from)) << ground << " " << at << " " << c;
			}
		}
		// The ground as it is, with nothing put in; for the empty one this checks the empty text
		// from position 0.
		for (size_t from = 0; from <= ground.size(); ++from)
			EXPECT_EQ(cxmltree::next_shape_stop(ground, from), bytewise(ground, from)) << ground;
	}
}

namespace {

// What an engine answers to one statement, and its state around it.
struct engine_outcome {
	std::string path;
	// Addresses kept for comparison and never followed. They can be equal for two engines because
	// both are given the objects of the same folderobjects.
	const void* dbc = nullptr;
	const void* onOpen = nullptr;
	bool ok = false;
	std::vector<std::string> rows;
	std::string error, errnum, execError;
	SInt32 execErrnum = 0;
	// The defaulted comparison covers every member, so a field added to the struct is compared
	// without further work.
	bool operator==(const engine_outcome&) const = default;
};

// The members a statement run reads, as text: equal for a new engine and a
// reopened one.
std::string fresh_state(const cxmltree& t)
{
	// Addresses of shared objects are compared as numbers, but the root and the pugi document only
	// by whether they exist, as each engine may have its own. Lists count by their length. A
	// member added to the engine has to be added here by hand, or a value left over from the last
	// use goes unnoticed.
	return std::string(t.xml_path) + "|" + std::to_string(reinterpret_cast<uintptr_t>(t.dbc)) + "|" +
		   std::to_string(reinterpret_cast<uintptr_t>(t.parser)) + std::to_string(t.root != nullptr) +
		   std::to_string(t.pugiDoc != nullptr) + std::to_string(reinterpret_cast<uintptr_t>(t.onOpen)) + "|" +
		   std::to_string(t.fromString) + std::to_string(t.fromNode) + std::to_string(t.fQuiet) +
		   std::to_string(static_cast<int>(t.fParseType)) + std::to_string(reinterpret_cast<uintptr_t>(t.fTreeBuffer)) +
		   "|" + std::to_string(t.fResults.length()) + std::to_string(t.fColumns.length()) +
		   std::to_string(t.fChangedRows) + std::string(t.fRetCols) +
		   std::to_string(t.fUploadDestination != nullptr) + "|" + std::string(t.fCommand) +
		   std::to_string(t.fResetCommand) + std::to_string(t.fInitFetch) + std::string(t.fQueryError) + "|" +
		   std::string(t.fExecErrorString) + std::to_string(t.fExecError) + std::to_string(t.fErrnum) +
		   std::to_string(t.fResultRows.length()) + std::to_string(t.fExternResultRows) +
		   std::to_string(t.fUpdateValues.length()) + std::to_string(t.fAutoCommit) + std::to_string(t.fChanged) +
		   std::to_string(t.fAutoupdateIndex) + std::to_string(reinterpret_cast<uintptr_t>(t.indexlist)) +
		   std::to_string(reinterpret_cast<uintptr_t>(t.fEntities)) + std::to_string(t.fCellStore.length());
}

}  // namespace

// An engine reopened after any statement, ended or not, answers every
// statement as a new engine of the same arguments does.
TEST(XMLDataFolder, ReopenedEngineAnswersAsANewOne)
{
	folderobjects fo;
	const std::string absolute = fo.dir.file("items.xml");
	// A case tells how the engine is opened, what it runs and in what state it is left. With 0 or
	// a few fetches the result is not read to its end, so the next reopen meets a statement still
	// in progress.
	struct run_case {
		std::string file;
		const char* statement;
		int outputs;
		int fetches;        // rows fetched; -1: all of them
		bool quiet;
		bool withIndex;
		bool execError;     // an execution error recorded after the run
	};
	// Besides plain queries there are an alias that does not resolve, a file that does not exist,
	// a bare "xmlget", a text that is no statement, an XPath expression and an empty statement: an
	// engine must also come back clean from failures.
	const std::vector<run_case> cases = {
		{"items.xml", "xmlget name node items.item where id = 3", 1, -1, true, true, false},
		{"$items", "xmlget name, price node items.item where group = 2 orderby name", 2, 1, true, true, false},
		{"catalog.xml", "xmlget name node catalog.item", 1, 0, true, false, true},
		{"$catalog", "xmlget name, price node catalog.item where price > 5", 2, -1, false, true, false},
		{absolute, "xmlget id node items.item orderby id desc", 1, 2, true, true, false},
		{"none.xml", "xmlget name node items.item", 1, -1, true, true, false},
		{"items.xml", "xmlget", 1, -1, true, true, false},
		{"items.xml", "nonsense a b", 1, -1, true, true, true},
		{"$off", "xmlget name node items.item", 1, -1, true, false, false},
		{"items.xml", "count(//item)", 1, -1, true, true, false},
		{"items.xml", "xmlget distinct group node items.item", 1, -1, true, true, false},
		{"items.xml", "", 0, -1, true, true, false},
	};
	xst::handlercapture handler;
	auto run = [&](cxmltree& t, const run_case& c) {
		engine_outcome o;
		// Path, dbc and onOpen are noted before the run, as they result from opening the engine.
		o.path = t.xml_path;
		o.dbc = t.dbc;
		o.onOpen = t.onOpen;
		t.fQuiet = c.quiet;
		t.send(cstring(c.statement));
		// The vector gets its full size before the outputs are bound. Growing it later would move
		// the strings away from where fetch writes.
		std::vector<cstring> values(static_cast<size_t>(c.outputs));
		for (cstring& v : values)
			t >> v;
		o.ok = t.execute(false);
		// The limit is tested before fetch is called, so 0 fetches means that fetch is not called
		// at all, and 1 leaves the second row unread. With -1 the loop ends when fetch returns
		// false.
		for (int i = 0; (c.fetches < 0 || i < c.fetches) && t.fetch(); ++i) {
			std::string s;
			for (const cstring& v : values)
				s += std::string(v) + "|";
			o.rows.push_back(s);
		}
		// Leaves an error in the engine after the run, which the next reopen has to clear.
		if (c.execError)
			t.set_exec_error(7, "recorded");
		o.error = t.get_error();
		o.errnum = t.get_errnum();
		cstring msg;
		o.execErrnum = t.get_exec_error(msg);
		o.execError = msg;
		// The outputs go with this run: nothing may write them later.
		t.fResultRows.clear(true);
		return o;
	};
	auto make = [&](const run_case& c) {
		return std::unique_ptr<cxmltree>(fo.engine(c.file.c_str(), c.withIndex));
	};
	auto reopen = [&](cxmltree& t, const run_case& c) {
		// The arguments have to match those of folderobjects::engine, since a new engine made
		// there is the measure for the reopened one.
		return t.reopen(cstring(c.file), fo.dir.pool(&fo.files), false, &fo.cache, c.withIndex ? &fo.index : nullptr,
			&fo.entities, &fo.files, cxml::kParserDefault);
	};
	// In order, backwards and each after itself: every case meets the state
	// of several others.
	std::vector<size_t> order;
	for (size_t i = 0; i < cases.size(); ++i)
		order.push_back(i);
	// The test and the decrement are one step, so the unsigned index runs from the last case down
	// to 0 without wrapping into the loop body. The 12 cases give 36 runs: 12 forwards and 24
	// backwards.
	for (size_t i = cases.size(); i-- > 0;) {
		order.push_back(i);
		order.push_back(i);
	}
	// Opened with the first case, which is also the first in the order, so the first round has
	// nothing to reopen.
	std::unique_ptr<cxmltree> kept = make(cases[0]);
	bool first = true;
	for (size_t i : order) {
		const run_case& c = cases[i];
		std::unique_ptr<cxmltree> fresh = make(c);
		if (!first) {
			ASSERT_TRUE(reopen(*kept, c)) << c.statement;
		}
		first = false;
		// Compared before either engine runs, so a leftover shows up even if it would not change
		// the answer.
		EXPECT_EQ(fresh_state(*kept), fresh_state(*fresh)) << c.file << " " << c.statement;
		const int handled = handler.count;
		const engine_outcome a = run(*fresh, c);
		const int freshHandled = handler.count - handled;
		const engine_outcome b = run(*kept, c);
		// Both runs must call the error handler equally often. If the count was 2 and the new
		// engine makes it 3, the kept one has to make it 4: 4 - 2 - 1 = 1.
		EXPECT_EQ(handler.count - handled - freshHandled, freshHandled) << c.statement;
		EXPECT_TRUE(a == b) << c.file << " " << c.statement << ": " << a.rows.size() << " " << b.rows.size() << " '"
							<< a.error << "' '" << b.error << "'";
	}
	// Only engines of files with a tree cache are reopened.
	cxmltree text("<r/>", datapool(), cstring(fo.dir.path()), "unit", cxml::kParserDefault);
	EXPECT_FALSE(reopen(text, cases[0]));
	EXPECT_FALSE(kept->reopen("items.xml", fo.dir.pool(&fo.files), false, nullptr, nullptr, nullptr, nullptr,
		cxml::kParserDefault));
}

// A reopened engine reads the file of the name in the folder of the pool it
// is opened with, whichever pool and name it was opened with before.
TEST(XMLDataFolder, ReopenedEngineReadsThePoolsFolder)
{
	xst::folder a, b;
	cxmls cache;
	// b's item 3 has a name of its own.
	xmltest::write_file(b.file("items.xml"), "<items><item><id>3</id><name>Other</name></item></items>");
	const auto pool_of = [](const xst::folder& f) {
		return datapool(nullptr, cstring(f.path()), datetime::now(), cstring(), nullptr);
	};
	// One cache serves both folders, so their documents have to be kept apart by full path.
	cxmltree t("items.xml", pool_of(a), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	// The cases stay in a folder, change to the other, come back, and return from a file that does
	// not exist. A null answer stands for no rows.
	const struct {
		const xst::folder* dir;
		const char* name;
		const char* answer;
	} cases[] = {
		{&a, "items.xml", "Apple"},
		{&a, "items.xml", "Apple"},
		{&b, "items.xml", "Other"},
		{&b, "items.xml", "Other"},
		{&a, "items.xml", "Apple"},
		{&a, "none.xml", nullptr},
		{&a, "items.xml", "Apple"},
	};
	bool first = true;
	for (const auto& c : cases) {
		if (!first) {
			ASSERT_TRUE(t.reopen(cstring(c.name), pool_of(*c.dir), false, &cache, nullptr, nullptr, nullptr,
				cxml::kParserDefault));
		}
		first = false;
		// The path is renewed by each reopen, also for none.xml, which is in neither folder.
		EXPECT_EQ(std::string(t.xml_path), c.dir->file(c.name));
		// Set again in each round, because a reopened engine has the settings of a new one.
		t.fQuiet = true;
		const std::vector<std::string> got = xst::rows(t, "xmlget name node items.item where id = 3", 1);
		EXPECT_EQ(got, c.answer ? std::vector<std::string>{c.answer} : std::vector<std::string>{}) << c.name;
	}
}
