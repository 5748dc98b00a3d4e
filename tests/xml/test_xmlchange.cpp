// Changing XML data through the statement engine: xmlset, xmlinsert,
// xmldelete and xmlcommit, writing back (temporary file and rename), the
// tree cache after a change, and the indexes after changes; the cache of the
// data pool: one parse, fresh reads after writes and edits, automatic indexes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "test_xmlstatement_util.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace {

struct changefolder {
	xst::folder dir;
	cxmldatafiles files;
	cxmlindex index;
	cxmls cache;
	changefolder()
	{
		cxmldatafile::load_all(dir.pool(), &files);
		index.load(dir.pool(&files), "xindex.xml");
	}
	~changefolder() { files.clear(true); }
	cxmltree* engine(bool autocommit)
	{
		cxmltree* t = new cxmltree("items.xml", dir.pool(&files), autocommit, &cache, &index, nullptr, &files,
			cxml::kParserDefault);
		t->fQuiet = true;
		return t;
	}
	std::string text() const { return xmltest::read_file(dir.file("items.xml")); }
};

// Runs a changing statement; returns the changed-row count (-1 when execute fails).
SInt32 change(cxmltree& t, const std::string& stmt)
{
	t.send(cstring(stmt));
	if (!t.execute(false))
		return -1;
	return t.fChangedRows;
}

// Writes text to path in a process of its own (as another program would),
// with the modification time of the same second as before; whether it did.
bool write_elsewhere(const std::string& path, const std::string& text, const struct stat& before)
{
	const pid_t pid = ::fork();
	if (pid < 0)
		return false;
	if (pid == 0) {
		const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
		const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
		const struct timespec times[2] = {before.st_mtim,
			{before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1000000000}};
		const bool closed = fd >= 0 && ::close(fd) == 0;
		::_exit(written && closed && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : 1);
	}
	int status = 0;
	return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(XMLChange, StatementsAndCounts)
{
	struct row {
		const char* statement;
		SInt32 changed;
		const char* check;
		int outputs;
		std::vector<std::string> after;
	};
	const std::vector<row> rows = {
		{"xmlset name = 'new', nothere = 'z' node items.item where group = '2'", 3,
			"xmlget name node items.item orderby name", 1, {"it's", "item2", "new", "new", "new"}},
		{"xmlset name = 'a', code node items.item where id = 1", 1, "xmlget name, code node items.item where id = 1",
			2, {"a|007"}},
		{"xmlset note = 'n' node items.item", 4, "xmlget note node items.item", 1, {"n", "n", "n", "n"}},
		{"update @type = 'gone' node items.item where id = 4", 1, "xmlget @type node items.item where id = 4", 1,
			{"gone"}},
		{"xmlset name = 'x' node items.item where id = 99", 0, "xmlget name node items.item where name = 'x'", 1,
			{}},
		{"insert name = 'copy', qty = 1.5 node items.item where id = 5", 1,
			"xmlget id, name, @type, qty node items.item", 4,
			{"1|item10|tool|5", "2|item2|fruit|3", "3|Apple|tool|7", "4|it's|toy|0", "5|pear|tool|9",
				"5|copy|tool|1.500000"}},
		{"xmlinsert node items.item where id = 77", 0, "xmlget id node items.item where id > 4", 1, {"5"}},
		{"xmldelete node items.item where group = '2'", 3, "xmlget id node items.item", 1, {"2", "4"}},
		{"xmldelete node items.item where id < 3", 2, "xmlget id, name node items.item", 2,
			{"3|Apple", "4|it's", "5|pear"}},
		{"xmldelete node items.item", 5, "xmlget id node items.item", 1, {}},
		{"delete node items.item.@type", 5, "xmlget id node items.item where type = 'tool'", 1, {}},
		{"xmldelete orderby a", 0, "xmlget id node items.item", 1, {"1", "2", "3", "4", "5"}},
		{"xmldelete", -1, "xmlget id node items.item where id = 1", 1, {"1"}},
	};
	for (const row& r : rows) {
		changefolder f;
		cxmltree* t = f.engine(false);
		EXPECT_EQ(change(*t, r.statement), r.changed) << r.statement << " " << std::string(t->get_error());
		EXPECT_EQ(xst::rows(*t, r.check, r.outputs), r.after) << r.statement;
		delete t;
	}
}

TEST(XMLChange, WritingBack)
{
	changefolder f;
	const std::string original = f.text();

	// Without autocommit nothing is written, also when the tree is released.
	cxmltree* t = f.engine(false);
	EXPECT_EQ(change(*t, "xmlset name = 'plain' node items.item where id = 1"), 1);
	EXPECT_TRUE(t->fChanged);
	delete t;
	EXPECT_EQ(f.text(), original);
	f.cache.remove_tree(cstring(f.dir.file("items.xml")), nullptr);

	// With autocommit an xmlset waits for the release of the tree.
	t = f.engine(true);
	EXPECT_EQ(change(*t, "xmlset name = 'auto' node items.item where id = 1"), 1);
	EXPECT_EQ(f.text(), original);
	delete t;
	EXPECT_NE(f.text().find("<name>auto</name>"), std::string::npos);

	// xmldelete with autocommit writes at once; the cache keeps its
	// (now current) document, a fresh engine sees the change.
	t = f.engine(true);
	EXPECT_EQ(change(*t, "xmldelete node items.item where id > 3"), 2);
	EXPECT_EQ(f.text().find("<id>4</id>"), std::string::npos);
	EXPECT_EQ(f.text().find("pear"), std::string::npos);
	delete t;
	EXPECT_EQ(f.cache.length(), 1);

	// An edit from outside is re-read by the cache.
	std::string text = f.text();
	text.replace(text.find("Apple"), 5, "Mango");
	xmltest::write_file(f.dir.file("items.xml"), text);
	t = f.engine(false);
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 3", 1), std::vector<std::string>{"Mango"});

	// xmlcommit writes the file through a temporary file; no leftovers.
	EXPECT_EQ(change(*t, "xmlset name = 'committed' node items.item where id = 3"), 1);
	EXPECT_EQ(change(*t, "xmlcommit"), 0);
	EXPECT_FALSE(t->fChanged);
	EXPECT_NE(f.text().find("committed"), std::string::npos);
	for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
		EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

	// A failed write keeps the old file and reports 17; fChanged stays.
	const std::string before = f.text();
	EXPECT_EQ(change(*t, "xmlset name = 'this is a much longer name than before' node items.item"), 3);
	struct rlimit old;
	getrlimit(RLIMIT_FSIZE, &old);
	auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = old;
	small.rlim_cur = 64;
	setrlimit(RLIMIT_FSIZE, &small);
	t->send("xmlcommit");
	const bool ok = t->execute(false);
	setrlimit(RLIMIT_FSIZE, &old);
	std::signal(SIGXFSZ, oldHandler);
	EXPECT_FALSE(ok);
	EXPECT_EQ(std::string(t->get_errnum()), "17");
	EXPECT_EQ(std::string(t->get_error()), "xmlcommit : Writing file failed with error 27.");
	EXPECT_TRUE(t->fChanged);
	EXPECT_EQ(f.text(), before);
	delete t;

	// xmlcommit on a tree that belongs to no document: 16.
	cxml doc(nullptr, true);
	doc.parse_text("<r/>", "/mem/r.xml", cxml::kParserOld);
	cxmltree n(doc.root);
	n.fQuiet = true;
	n.send("xmlcommit");
	EXPECT_FALSE(n.execute(false));
	EXPECT_EQ(std::string(n.get_error()), "xmlcommit : Cannot write empty xml tree");
}

TEST(XMLChange, RootsAndIndexesSurviveChanges)
{
	// The tree's root is never deleted: without node clause, and through a
	// path that climbs above an engine's own root.
	cxml doc(nullptr, true);
	doc.parse_text("<top><sub><v>1</v></sub></top>", "/mem/r.xml", cxml::kParserOld);
	XMLNode* sub = doc.root->find_subnode("sub");
	ASSERT_NE(sub, nullptr);
	{
		cxmltree t(sub);
		t.fQuiet = true;
		EXPECT_EQ(change(t, "xmldelete node .."), 0);
		EXPECT_EQ(change(t, "xmldelete orderby a"), 0);
		EXPECT_EQ(change(t, "xmldelete node v"), 1);
		EXPECT_EQ(xst::rows(t, "xmlget v", 1), std::vector<std::string>{});
	}
	EXPECT_EQ(doc.root->find_subnode("sub"), sub);

	// Deleted nodes leave every index, also without automatic index upkeep.
	changefolder f;
	cxmltree* t = f.engine(false);
	t->fAutoupdateIndex = false;
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 3", 1), std::vector<std::string>{"Apple"});
	EXPECT_NE(t->find_index("items.item.id"), nullptr);
	EXPECT_EQ(change(*t, "xmldelete node items.item where id = 3"), 1);
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 3", 1), std::vector<std::string>{});
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where group = '2' orderby name", 1),
		(std::vector<std::string>{"item10", "pear"}));
	delete t;

	// With index upkeep a change drops the indexes; the next statement
	// builds them again.
	xst::logcapture log;
	t = new cxmltree("items.xml", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files,
		cxml::kParserDefault);
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 2", 1), std::vector<std::string>{"item2"});
	EXPECT_EQ(change(*t, "xmlset name = 'two' node items.item where id = 2"), 1);
	EXPECT_EQ(t->find_index("items.item.id"), nullptr);
	EXPECT_EQ(xst::rows(*t, "xmlget name node items.item where id = 2", 1), std::vector<std::string>{"two"});
	delete t;
	const std::string text = log.text();
	size_t count = 0;
	for (size_t at = text.find("# Creating unique index 'items.item.id'"); at != std::string::npos;
		 at = text.find("# Creating unique index 'items.item.id'", at + 1))
		++count;
	// Built before the log was captured, dropped by the xmlset, built again.
	EXPECT_EQ(count, 1u) << text;
}

TEST(XMLPoolCache, ParsedOnceAndReadFreshAfterWritesAndEdits)
{
	changefolder f;
	const std::vector<std::string> apple{"Apple"};
	const char* const byId = "xmlget name node items.item where id = 3";
	const char* const byGroup = "xmlget name node items.item where group = '2' orderby name";

	// Two engines on the file share one parse of it.
	cxmltree* reader = f.engine(false);
	EXPECT_EQ(xst::rows(*reader, byId, 1), apple);
	cxmltree* other = f.engine(false);
	EXPECT_EQ(xst::rows(*other, byGroup, 1), (std::vector<std::string>{"Apple", "item10", "pear"}));
	EXPECT_EQ(f.cache.length(), 1);
	EXPECT_EQ(reader->root, other->root);
	delete other;

	// Written through the pool (another engine, committed to the file): the
	// engine kept from before reads the written value at its next statement,
	// and the file holds it.
	cxmltree* writer = f.engine(false);
	EXPECT_EQ(change(*writer, "xmlset name = 'Plum' node items.item where id = 3"), 1);
	EXPECT_EQ(change(*writer, "xmlcommit"), 0);
	delete writer;
	EXPECT_NE(f.text().find("<name>Plum</name>"), std::string::npos);
	EXPECT_EQ(xst::rows(*reader, byId, 1), std::vector<std::string>{"Plum"});
	EXPECT_EQ(f.cache.length(), 1);

	// Changed on disk between two statements of the same engine, to a text
	// of the same size within the same second: the second statement reads
	// the file again, through an index made for the new parse.
	std::string text = f.text();
	text.replace(text.find("Plum"), 4, "Kiwi");
	text.replace(text.find("<group>1</group>"), 16, "<group>2</group>");
	xmltest::write_file(f.dir.file("items.xml"), text);
	EXPECT_EQ(xst::rows(*reader, byId, 1), std::vector<std::string>{"Kiwi"});
	EXPECT_EQ(xst::rows(*reader, byGroup, 1), (std::vector<std::string>{"item10", "item2", "Kiwi", "pear"}));
	EXPECT_EQ(f.cache.length(), 1);

	// An unchanged file keeps its parse from one statement to the next.
	XMLNode* const parsed = reader->root;
	EXPECT_EQ(xst::rows(*reader, byId, 1), std::vector<std::string>{"Kiwi"});
	EXPECT_EQ(reader->root, parsed);
	delete reader;

	// A fresh engine after a change on disk reads it too.
	text.replace(text.find("Kiwi"), 4, "Lime");
	xmltest::write_file(f.dir.file("items.xml"), text);
	cxmltree* fresh = f.engine(false);
	EXPECT_EQ(xst::rows(*fresh, byId, 1), std::vector<std::string>{"Lime"});
	delete fresh;
	EXPECT_EQ(f.cache.length(), 1);
}

TEST(XMLPoolCache, StatementsAndTheirCountsInTheMainLog)
{
	// An engine that is not quiet writes its file, its statement and the
	// number of rows found.
	changefolder f;
	xst::logcapture log;
	cxmltree t("items.xml", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files, cxml::kParserDefault);
	const std::string file = "\"" + f.dir.file("items.xml") + "\"\n";
	std::string expected;
	for (const auto& [stmt, found] : std::vector<std::pair<std::string, std::string>>{
			 {"xmlget name node items.item where id = 999", "# no results found\n\n"},
			 {"xmlget name node items.item where id = 3", "# 1 result found\n\n"},
			 {"xmlget name node items.item where group = '2'", "# 3 results found\n\n"}}) {
		const size_t before = log.text().size();
		xst::rows(t, stmt, 1);
		const std::string added = log.text().substr(before);
		EXPECT_EQ(added.substr(added.size() < found.size() ? 0 : added.size() - found.size()), found) << added;
		EXPECT_EQ(added.rfind(file + stmt + "\n", 0), 0u) << added;
	}
}

TEST(XMLPoolCache, FilesAskedForInTurnKeepTheirOwnParses)
{
	// The cache keeps the full path of the file asked for last: engines on
	// two files, each changed on disk between statements, each read fresh.
	changefolder f;
	cxmltree* items = f.engine(false);
	cxmltree* catalog = new cxmltree(
		"catalog.xml", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files, cxml::kParserDefault);
	catalog->fQuiet = true;
	cxmltree* alias = new cxmltree(
		"$catalog", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files, cxml::kParserDefault);
	alias->fQuiet = true;
	const char* const item = "xmlget name node items.item where id = 3";
	const char* const tool = "xmlget name node catalog.item where price = 30";
	std::string itemsText = f.text();
	std::string catalogText = xmltest::read_file(f.dir.file("catalog.xml"));
	for (const char* name : {"Plum", "Kiwi", "Lime"}) {
		EXPECT_EQ(xst::rows(*items, item, 1), std::vector<std::string>{"Apple"});
		EXPECT_EQ(xst::rows(*catalog, tool, 1), std::vector<std::string>{"Drill"});
		EXPECT_EQ(xst::rows(*alias, tool, 1), std::vector<std::string>{"Drill"});
		EXPECT_EQ(f.cache.length(), 2);
		catalogText.replace(catalogText.find("Drill"), 5, name);
		xmltest::write_file(f.dir.file("catalog.xml"), catalogText);
		EXPECT_EQ(xst::rows(*catalog, tool, 1), std::vector<std::string>{name});
		EXPECT_EQ(xst::rows(*items, item, 1), std::vector<std::string>{"Apple"});
		EXPECT_EQ(xst::rows(*alias, tool, 1), std::vector<std::string>{name});
		catalogText.replace(catalogText.find(name), std::string(name).size(), "Drill");
		xmltest::write_file(f.dir.file("catalog.xml"), catalogText);
	}
	itemsText.replace(itemsText.find("Apple"), 5, "Pear");
	xmltest::write_file(f.dir.file("items.xml"), itemsText);
	EXPECT_EQ(xst::rows(*catalog, tool, 1), std::vector<std::string>{"Drill"});
	EXPECT_EQ(xst::rows(*items, item, 1), std::vector<std::string>{"Pear"});
	EXPECT_EQ(f.cache.length(), 2);
	delete alias;
	delete catalog;
	delete items;
}

TEST(XMLPoolCache, FiltersByAnIntegerFieldAnswerAsAWalkDoes)
{
	changefolder f;
	// 200 records, every id twice (ties in document order), names telling
	// the position; a second file whose record 150 has no id.
	const auto write = [&](const char* name, bool gap, int ids = 100, int records = 200, bool down = false) {
		std::string text = "<?xml version=\"1.0\"?>\n<r>\n";
		for (int i = 0; i < records; ++i) {
			text += "<rec>";
			if (!(gap && i == 150))
				text += "<id>" + std::to_string((down ? records - 1 - i : i) % ids) + "</id>";
			text += "<name>n" + std::to_string(i) + "</name></rec>\n";
		}
		xmltest::write_file(f.dir.file(name), text + "</r>\n");
	};
	write("many.xml", false);
	write("gap.xml", true);
	write("once.xml", false, 200);
	// A file of a few records: ids 0 to 6, and 0 to 2 twice.
	write("few.xml", false, 7, 10);
	// Ids in the records' order (once.xml) and against it, each once, and
	// 0 to 6 repeated from the last record up.
	write("down.xml", false, 200, 200, true);
	write("fewdown.xml", false, 7, 10, true);
	const auto engine = [&](const char* name, bool cached) {
		auto* t = new cxmltree(name, f.dir.pool(&f.files), false, cached ? &f.cache : nullptr, &f.index, nullptr,
			&f.files, cxml::kParserDefault);
		t->fQuiet = true;
		return std::unique_ptr<cxmltree>(t);
	};
	const std::vector<std::string> statements = {
		"xmlget name node r.rec where id = 7",
		"xmlget name node r.rec where id == 99",
		"xmlget name node r.rec where id = 100",
		"xmlget name node r.rec where id = 3 and name = 'n103'",
		"xmlget name node r.rec where 5 = id",
		"xmlget name node r.rec where id = 8 orderby name",
		"xmlget name node r.rec where id=9",
		"xmlget name node r.rec where id = 007",
		"xmlget name node r.rec where (id = 11)",
		"xmlget name node r.rec where id = 12 or id = 13",
		"xmlget name node r.rec where id = 14 and id = 14",
		"xmlget name node r.rec where id = 4294967311",
		"xmlget name node r.rec where id = 15 node name",
		"xmlget name node r.rec where id = 0",
		"xmlget name node r.rec where id = 2",
		"xmlget name node r.rec where id = 150",
		"xmlget name node r.rec where id = 199 ",
		"xmlget name node r.rec where id = 150 and id = 150",
		"xmlget distinct name node r.rec where id = 42",
	};
	for (const char* file : {"many.xml", "gap.xml", "once.xml", "few.xml", "down.xml", "fewdown.xml"}) {
		auto cached = engine(file, true);
		auto walked = engine(file, false);
		for (const std::string& s : statements) {
			EXPECT_EQ(xst::rows(*cached, s, 1), xst::rows(*walked, s, 1)) << file << ": " << s;
			cstring a, b;
			EXPECT_EQ(cached->get_exec_error(a), walked->get_exec_error(b)) << file << ": " << s;
		}
	}
	auto cached = engine("many.xml", true);
	EXPECT_EQ(xst::rows(*cached, "xmlget name node r.rec where id = 7", 1), (std::vector<std::string>{"n7", "n107"}));
	// A change of the field is seen by the next lookup.
	EXPECT_EQ(change(*cached, "xmlset id = 7 node r.rec where name = 'n8'"), 1);
	EXPECT_EQ(xst::rows(*cached, "xmlget name node r.rec where id = 7", 1),
		(std::vector<std::string>{"n7", "n8", "n107"}));
	EXPECT_EQ(xst::rows(*cached, "xmlget name node r.rec where id = 8", 1), std::vector<std::string>{"n108"});
}

// An automatic index keeps its records' numbers: a lookup in them finds
// the same nodes, in the same order, as one that reads each node's number.
TEST(XMLPoolCache, IndexLookupsByKeptNumbersAsByTheNodes)
{
	std::string text = "<r>";
	const std::vector<int> ids = {-5, -5, 0, 1, 1, 1, 2, 7, 7, 9, 10, 11, 11, 2000000000};
	for (size_t i = 0; i < ids.size(); ++i)
		text += "<rec><id>" + std::to_string(ids[i]) + "</id><n>" + std::to_string(i) + "</n></rec>";
	cxml doc(nullptr, true);
	ASSERT_TRUE(doc.parse_text(cstring(text + "</r>"), "/mem/ids.xml", cxml::kParserOld));
	std::vector<XMLNode*> keys;
	std::vector<SInt32> numbers;
	clist_iterator<XMLNode> it(doc.root->fChildren->first()->fChildren);
	for (XMLNode* rec = it.first(); rec; rec = it.next()) {
		keys.push_back(rec->find_child("id"));
		numbers.push_back(rec->find_child("id")->content.operator SInt32());
	}
	cxml::index kept(cstring("r.rec.id"), keys, false);
	kept.keys = numbers;
	cxml::index read(cstring("r.rec.id"), keys, false);
	cxmltree t(doc.root);
	t.fQuiet = true;
	const auto found = [&](cxml::index* idx, const char* value) {
		std::vector<XMLNode*> out;
		XMLNodes hits = t.find_in_index(idx, cstring(value));
		clist_iterator<XMLNode> h(&hits);
		for (XMLNode* n = h.first(); n; n = h.next())
			out.push_back(n);
		return out;
	};
	for (const char* value : {"-5", "0", "1", "2", "3", "7", "9", "10", "11", "12", "-6", "2000000000", "007", "x", ""}) {
		SCOPED_TRACE(value);
		EXPECT_EQ(found(&kept, value), found(&read, value));
	}
	EXPECT_EQ(found(&kept, "1").size(), 3u);
	EXPECT_EQ(found(&kept, "11").size(), 2u);
	EXPECT_TRUE(found(&kept, "3").empty());
}

// A filter on a field that is not an integer field (a child element of the
// records, with integers and texts as keys) answers through the cache as a
// walk does: the same rows in the same order, for repeated keys, keys
// written otherwise ("07"), a key no record has, a record without the key or
// with it twice, and a file changed between two statements.
TEST(XMLPoolCache, FiltersByAFieldOfTextsAnswerAsAWalkDoes)
{
	changefolder f;
	const auto write = [&](const char* name, int gap, int twice) {
		const std::vector<std::string> keys = {"3", "4", "3", "07", "x1", "7", "3", "x1", "", "12", "4", "3"};
		std::string text = "<?xml version=\"1.0\"?>\n<prices>\n";
		for (size_t i = 0; i < keys.size(); ++i) {
			text += "<price>";
			if (static_cast<int>(i) != gap)
				text += "<product>" + keys[i] + "</product>";
			if (static_cast<int>(i) == twice)
				text += "<product>" + keys[i] + "</product>";
			text += "<quantity>" + std::to_string((i * 7) % 5) + "</quantity><value>v" + std::to_string(i) +
				"</value></price>\n";
		}
		xmltest::write_file(f.dir.file(name), text + "</prices>\n");
	};
	write("prices.xml", -1, -1);
	write("gap.xml", 5, -1);
	write("twice.xml", -1, 2);
	const auto engine = [&](const char* name, bool cached) {
		auto* t = new cxmltree(name, f.dir.pool(&f.files), false, cached ? &f.cache : nullptr, &f.index, nullptr,
			&f.files, cxml::kParserDefault);
		t->fQuiet = true;
		return std::unique_ptr<cxmltree>(t);
	};
	const std::string head = "xmlget value, quantity node prices.price where ";
	const std::vector<std::string> conditions = {
		"product = 3",
		"product == 4",
		"product = 7",
		"product = 07",
		"product = 0",
		"product = 99",
		"product = \"3\"",
		"product = '07'",
		"product = \"x1\"",
		"product = \"\"",
		"product = \"nothing\"",
		"3 = product",
		"product = 3 and quantity = 2",
		"product = 3 or product = 4",
		"product <> 3",
		"product > 3",
		"product like \"x%\"",
		"product = 3 orderby quantity",
		"product = 12 node value",
		"product = 3.0",
		"product = 0x3",
		"product = 1234567890",
	};
	for (const char* file : {"prices.xml", "gap.xml", "twice.xml"}) {
		auto cached = engine(file, true);
		auto walked = engine(file, false);
		for (const std::string& c : conditions) {
			EXPECT_EQ(xst::rows(*cached, head + c, 2), xst::rows(*walked, head + c, 2)) << file << ": " << c;
			cstring a, b;
			EXPECT_EQ(cached->get_exec_error(a), walked->get_exec_error(b)) << file << ": " << c;
		}
	}
	auto cached = engine("prices.xml", true);
	EXPECT_EQ(xst::rows(*cached, head + "product = 3", 2), (std::vector<std::string>{"v0|0", "v2|4", "v6|2", "v11|2"}));
	EXPECT_EQ(xst::rows(*cached, head + "product = 7", 2), (std::vector<std::string>{"v3|1", "v5|0"}));
	EXPECT_EQ(xst::rows(*cached, head + "product = '7'", 2), (std::vector<std::string>{"v5|0"}));
	EXPECT_EQ(xst::rows(*cached, head + "product = \"x1\"", 2), (std::vector<std::string>{"v4|3", "v7|4"}));
	// Changed on disk between two statements: the next one reads it again.
	std::string text = xmltest::read_file(f.dir.file("prices.xml"));
	text.replace(text.find("<product>4</product>"), 20, "<product>3</product>");
	xmltest::write_file(f.dir.file("prices.xml"), text);
	auto walked = engine("prices.xml", false);
	for (const std::string& c : conditions)
		EXPECT_EQ(xst::rows(*cached, head + c, 2), xst::rows(*walked, head + c, 2)) << "changed: " << c;
	EXPECT_EQ(xst::rows(*cached, head + "product = 3", 2),
		(std::vector<std::string>{"v0|0", "v1|2", "v2|4", "v6|2", "v11|2"}));
	write("prices.xml", 0, -1);
	EXPECT_EQ(xst::rows(*cached, head + "product = 3", 2), (std::vector<std::string>{"v2|4", "v6|2", "v11|2"}));
	EXPECT_EQ(xst::rows(*cached, head + "product = '3'", 2), (std::vector<std::string>{"v2|4", "v6|2", "v11|2"}));
}

// The statements of one record ask for it again and again with other
// columns: through the cache they answer as a walk over the file does, for a
// record, repeated ids, a missing id and two files of the same records
// asked in turn, and a change between two statements is seen by the second
// one: an edit on disk of the same size within the same second, a change
// made in memory through another engine of the cache, and a file removed
// from the cache.
TEST(XMLPoolCache, OneRecordAskedAgainAnswersAsAWalkDoes)
{
	changefolder f;
	const auto write = [&](const char* name, const char* tag) {
		std::string text = "<?xml version=\"1.0\"?>\n<r>\n";
		for (int i = 0; i < 12; ++i)
			text += "<rec><id>" + std::to_string(i < 10 ? i : 4) + "</id><name>" + tag + std::to_string(i) +
				"</name><price>" + std::to_string(10 + i) + "</price></rec>\n";
		xmltest::write_file(f.dir.file(name), text + "</r>\n");
	};
	write("recs.xml", "n");
	write("other.xml", "o");
	const auto engine = [&](const char* name, bool cached) {
		auto* t = new cxmltree(name, f.dir.pool(&f.files), false, cached ? &f.cache : nullptr, &f.index, nullptr,
			&f.files, cxml::kParserDefault);
		t->fQuiet = true;
		return std::unique_ptr<cxmltree>(t);
	};
	auto cached = engine("recs.xml", true);
	auto other = engine("other.xml", true);
	const std::vector<std::string> ids = {"3", "3", "4", "4", "42", "42", "0", "3"};
	for (const std::string& id : ids) {
		auto walked = engine("recs.xml", false);
		const std::pair<const char*, int> columns[] = {{"name", 1}, {"price", 1}, {"name, price", 2}, {"id", 1}};
		for (const auto& [list, n] : columns) {
			const std::string s = std::string("xmlget ") + list + " node r.rec where id = " + id;
			EXPECT_EQ(xst::rows(*cached, s, n), xst::rows(*walked, s, n)) << s;
			EXPECT_EQ(xst::rows(*other, s, n), xst::rows(*engine("other.xml", false), s, n)) << s;
		}
	}
	const std::string byName = "xmlget name node r.rec where id = 4";
	EXPECT_EQ(xst::rows(*cached, byName, 1), (std::vector<std::string>{"n4", "n10", "n11"}));
	EXPECT_EQ(xst::rows(*other, byName, 1), (std::vector<std::string>{"o4", "o10", "o11"}));
	EXPECT_TRUE(xst::rows(*cached, "xmlget name node r.rec where id = 42", 1).empty());

	// Edited on disk with the same size within the same second.
	const std::string path = f.dir.file("recs.xml");
	struct stat before;
	ASSERT_EQ(stat(path.c_str(), &before), 0);
	std::string text = xmltest::read_file(path);
	text.replace(text.find("<name>n10</name>"), 16, "<name>m10</name>");
	xmltest::write_file(path, text);
	struct timespec times[2] = {before.st_mtim, before.st_mtim};
	times[1].tv_nsec = (before.st_mtim.tv_nsec + 1) % 1000000000;
	ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
	EXPECT_EQ(xst::rows(*cached, byName, 1), (std::vector<std::string>{"n4", "m10", "n11"}));

	// Changed in memory through another engine of the cache.
	auto changer = engine("recs.xml", true);
	EXPECT_EQ(change(*changer, "xmlset name = 'c11' node r.rec where name = 'n11'"), 1);
	EXPECT_EQ(xst::rows(*cached, byName, 1), (std::vector<std::string>{"n4", "m10", "c11"}));
	EXPECT_EQ(change(*changer, "xmlset id = 5 node r.rec where name = 'n4'"), 1);
	EXPECT_EQ(xst::rows(*cached, byName, 1), (std::vector<std::string>{"m10", "c11"}));

	// Dropped from the cache: the file is read again, without the changes
	// made in memory.
	f.cache.remove_tree(cstring(path), nullptr);
	EXPECT_EQ(xst::rows(*cached, byName, 1), (std::vector<std::string>{"n4", "m10", "n11"}));
}

// The cache gives each request the document the walk over its documents
// finds: the same one again for the same file and kind, each kind and each
// file its own when they are asked in turn, a new one after a removal or an
// edit, and the same one after its own write was noted.
TEST(XMLPoolCache, TreeCacheAnswersEachFileAndKindInTurn)
{
	xst::folder dir;
	cxmls cache;
	cstring err;
	xmltest::write_file(dir.file("a.xml"), "<r><rec><id>1</id></rec></r>\n");
	xmltest::write_file(dir.file("b.xml"), "<r><rec><id>2</id></rec></r>\n");
	const cstring a(dir.file("a.xml")), b(dir.file("b.xml"));
	const auto get = [&](const cstring& path, cxml::parse_type kind) {
		return cache.find_or_insert(path, nullptr, order(), order(), nullptr, err, kind);
	};
	cxml* treeA = get(a, cxml::kParserDefault);
	cxml* treeB = get(b, cxml::kParserDefault);
	cxml* xpathA = get(a, cxml::kParserPugi);
	ASSERT_TRUE(treeA && treeB && xpathA);
	EXPECT_TRUE(treeA != treeB && treeA != xpathA);
	for (int round = 0; round < 3; ++round) {
		EXPECT_EQ(get(a, cxml::kParserDefault), treeA);
		EXPECT_EQ(get(a, cxml::kParserDefault), treeA);
		EXPECT_EQ(get(b, cxml::kParserDefault), treeB);
		EXPECT_EQ(get(a, cxml::kParserPugi), xpathA);
	}
	EXPECT_EQ(cache.length(), 3);

	// Removed: the next request parses the file again.
	cache.remove_tree(a, nullptr);
	cxml* again = get(a, cxml::kParserDefault);
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(cache.length(), 3);
	EXPECT_EQ(get(a, cxml::kParserDefault), again);

	// Its own write noted: the same document; an edit: a new one.
	xmltest::write_file(dir.file("a.xml"), "<r><rec><id>3</id></rec></r>\n");
	cache.refresh(again);
	EXPECT_EQ(get(a, cxml::kParserDefault), again);
	struct stat st;
	ASSERT_EQ(stat(a.c_str(), &st), 0);
	struct timespec times[2] = {st.st_mtim, st.st_mtim};
	times[1].tv_nsec = (st.st_mtim.tv_nsec + 1) % 1000000000;
	ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
	cxml* edited = get(a, cxml::kParserDefault);
	ASSERT_NE(edited, nullptr);
	EXPECT_EQ(get(a, cxml::kParserDefault), edited);
	EXPECT_EQ(get(b, cxml::kParserDefault), treeB);
	EXPECT_EQ(cache.length(), 3);
}

TEST(XMLPoolCache, ColumnsAreTheFieldsOfEachRow)
{
	changefolder f;
	// A record with its name twice, one without a name, fields under a
	// sub-element.
	xmltest::write_file(f.dir.file("cols.xml"),
		"<?xml version=\"1.0\"?>\n<r>\n"
		"<rec><id>1</id><name>one</name><sub><x>x1</x></sub><name>dup</name></rec>\n"
		"<rec><id>2</id><name>two</name><sub><x>x2</x></sub><my_id>20</my_id></rec>\n"
		"<rec><id>3</id><sub><x>x3</x></sub></rec>\n"
		"</r>\n");
	cxmltree t("cols.xml", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files, cxml::kParserDefault);
	t.fQuiet = true;
	struct expectation {
		const char* statement;
		int columns;
		std::vector<std::string> rows;
		bool missing;  // a row lacks a column
	};
	const std::vector<expectation> cases = {
		{"xmlget id, name node r.rec", 2, {"1|one", "2|two"}, true},
		{"xmlget name, id node r.rec where id < 3", 2, {"one|1", "two|2"}, false},
		{"xmlget sub.x, id node r.rec", 2, {"x1|1", "x2|2", "x3|3"}, false},
		{"xmlget x, ..id node r.rec.sub where x = 'x2'", 2, {"x2|2"}, false},
		{"xmlget my_id, id node r.rec", 2, {"20|2"}, true},
		{"xmlget id, 7 node r.rec where id = 1", 2, {"1|7"}, false},
		{"xmlget 5, id, 7 node r.rec where id < 3", 3, {"5|1|7", "5|2|7"}, false},
		{"xmlget nothing node r.rec", 1, {}, true},
		{"xmlget $name node r.rec where id = 2", 1, {"two"}, false},
		{"xmlget @name node r.rec where id = 2", 1, {}, true},
	};
	for (const expectation& c : cases) {
		EXPECT_EQ(xst::rows(t, c.statement, c.columns), c.rows) << c.statement;
		cstring message;
		EXPECT_EQ(t.get_exec_error(message) == 1290, c.missing) << c.statement;
	}
	// A column of one name finds what the same column read as a path from
	// the record (".name") finds.
	for (const char* column : {"id", "name", "my_id", "sub", "nothing"}) {
		const std::string tail = std::string(" node r.rec");
		EXPECT_EQ(xst::rows(t, std::string("xmlget ") + column + tail, 1),
			xst::rows(t, std::string("xmlget .") + column + tail, 1))
			<< column;
	}
}

// A statement of a kept engine reads what the file holds on disk now, after
// each change made between two statements, while another file is asked for
// in between: rewritten to the same size within the same second by this
// process and by another one, removed (its parse stays in use), made again.
TEST(XMLPoolCache, KeptEngineSeesEachChangeOnDisk)
{
	changefolder f;
	const std::string path = f.dir.file("items.xml");
	const auto same_size = [&](const char* from, const char* to) {
		std::string text = f.text();
		text.replace(text.find(from), std::string(from).size(), to);
		return text;
	};
	const auto same_second = [&](const std::function<void(const struct stat&)>& write) {
		struct stat before;
		ASSERT_EQ(stat(path.c_str(), &before), 0);
		write(before);
		struct stat after;
		ASSERT_EQ(stat(path.c_str(), &after), 0);
		ASSERT_EQ(after.st_size, before.st_size);
		ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
	};
	const struct {
		const char* what;
		std::function<void()> change;
		const char* name;
	} steps[] = {
		{"unchanged", [] {}, "Apple"},
		{"rewritten here", [&] {
			 same_second([&](const struct stat& before) {
				 xmltest::write_file(path, same_size("Apple", "Mango"));
				 const struct timespec times[2] = {before.st_mtim,
					 {before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1000000000}};
				 ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
			 });
		 },
			"Mango"},
		{"rewritten by another process", [&] {
			 same_second([&](const struct stat& before) {
				 ASSERT_TRUE(write_elsewhere(path, same_size("Mango", "Lemon"), before));
			 });
		 },
			"Lemon"},
		{"removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, "Lemon"},
		{"made again", [&] {
			 xmltest::write_file(path, xmltest::read_file(f.dir.file("items.xml.kept")));
		 },
			"Guava"},
		{"unchanged again", [] {}, "Guava"},
	};
	cxmltree* reader = f.engine(false);
	auto* other = new cxmltree("catalog.xml", f.dir.pool(&f.files), false, &f.cache, &f.index, nullptr, &f.files,
		cxml::kParserDefault);
	other->fQuiet = true;
	for (const auto& st : steps) {
		SCOPED_TRACE(st.what);
		if (std::string(st.what) == "removed")
			xmltest::write_file(f.dir.file("items.xml.kept"), same_size("Lemon", "Guava"));
		st.change();
		EXPECT_EQ(xst::rows(*reader, "xmlget name node items.item where id = 3", 1), std::vector<std::string>{st.name});
		other->send("xmlget a node b");
		other->execute(false);
	}
	delete other;
	delete reader;
}
