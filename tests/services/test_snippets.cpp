// The snippet store: the record (defaults, XML form, pool names, the record
// built from a product entry), picking a snippet, and loading, fetching,
// changing and deleting on the three routes: an XML data folder with
// snippets.xml, an SQLite database through the ODBC driver and the loopback
// fake publishing server. The rows of every route:
//   S1 id 1 label B, S2 id 2 label A (x 10.5, width 120, height 80), S3 id 3
//   label A, all of record (5, 0, 0, "") and template 7 in the document
//   fi.vezi of the test's folder; S4 id 4 label C of record 6, template 8,
//   in other.vezi with the server document id D9.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/settings_scope.h"
#include "../common/temp_dir.h"
#include "../server/soap_fake_documents.h"
#include "base/corestate.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "edit/xmlscript.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "server/csoap.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/snippets.h"
#include "settings/args.h"
#include "sqlite_source.h"
#include "xml/xmlnode.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using SH = SnippetHandler;
using soaptest::read_file;
using soaptest::write_file;

// The snippets_xml and sql_pool helpers both build their store from this one table, so the routes
// can be held to the same expected results.
struct row_def {
	int id;
	const char* label;
	int record;
	int templ;
	const char* doc;     // documentName; the folder is the test's (other.vezi: "/other")
	const char* docId;   // publicationPlannerDocumentId
	const char* string;  // recordStringId
	double x, width, height;
};
// Label order differs from id order: a load of record 5 sorted by label gives 2, 3, 1. The quote
// in row 4's string id needs its own escaping on the XML and the SQL route.
const row_def kRows[] = {
	{1, "B", 5, 7, "fi.vezi", "", "", 0, 0, 0},
	{2, "A", 5, 7, "fi.vezi", "", "", 10.5, 120, 80},
	{3, "A", 5, 7, "fi.vezi", "", "", 0, 0, 0},
	{4, "C", 6, 8, "other.vezi", "D9", "O'Neil", 0, 0, 0},
};

// The test folder differs from run to run, so it is passed in and not stored in kRows. A lookup by
// document compares the folder as well as the name, so this must give the same string that
// store_run opens the document with.
std::string folder_of(const row_def& r, const std::string& dir)
{
	return std::string(r.doc) == "fi.vezi" ? dir : "/other";
}

// One record of snippets.xml: the store's record template with the values
// given (already escaped for XML).
std::string record(const std::map<std::string, std::string>& values)
{
	std::string s(SH::kSnippetXML.c_str());
	// Replaces the text between the first opening tag of that name and the closing tag after it.
	// The search includes the angle brackets, so id does not hit recordId. With an empty element
	// id at offset 0, a is 0, the opening tag is 4 long and b is 4, so 0 characters are replaced
	// and the value is inserted.
	for (const auto& [name, value] : values) {
		const std::string open = "<" + name + ">", close = "</" + name + ">";
		const size_t a = s.find(open);
		const size_t b = s.find(close, a);
		// A name the template lacks is reported as a non-fatal failure; the loop goes on with the
		// remaining values.
		if (a == std::string::npos || b == std::string::npos)
			ADD_FAILURE() << name;
		else
			s.replace(a + open.size(), b - a - open.size(), value);
	}
	return s;
}

std::string file_of(const std::string& records)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<snippets>\n" + records + "</snippets>\n";
}

// The rows as snippets.xml.
std::string snippets_xml(const std::string& dir)
{
	std::string s;
	for (const row_def& r : kRows) {
		// The record function inserts text as it is, so the apostrophe of O'Neil is written as an
		// entity here. std::to_string gives six decimals, 10.5 becoming 10.500000. The fixed
		// updatedOn and updatedBy let the tests see whether a change has rewritten them.
		s += record({{"id", std::to_string(r.id)}, {"label", r.label}, {"description", "d" + std::to_string(r.id)},
			{"templateId", std::to_string(r.templ)}, {"publicationPlannerDocumentId", r.docId},
			{"documentName", r.doc}, {"documentPath", folder_of(r, dir)}, {"recordId", std::to_string(r.record)},
			{"recordStringId", std::string(r.string) == "O'Neil" ? "O&apos;Neil" : r.string},
			{"x", std::to_string(r.x)}, {"width", std::to_string(r.width)}, {"height", std::to_string(r.height)},
			{"updatedOn", "20240102030405"}, {"updatedBy", "old"}});
	}
	return file_of(s);
}

// Gives an SQL text literal: quotes around the text and each inner quote doubled, so O'Neil
// becomes 'O''Neil'.
std::string sql_text(const std::string& s)
{
	std::string out = "'";
	for (char c : s) {
		out += c;
		if (c == '\'')
			out += '\'';
	}
	return out + "'";
}

// 100,000 bytes with NUL bytes among them.
std::string blob_bytes()
{
	std::string b(100000, '\0');
	// The pattern repeats after 251 bytes with values 0 to 250. Zeros stand at offsets 0, 251, 502
	// and so on, so code that handled the data as a C string would stop at the very first byte.
	for (size_t i = 0; i < b.size(); ++i)
		b[i] = static_cast<char>((i * 7) % 251);
	return b;
}

std::string hex(const std::string& bytes)
{
	static const char* d = "0123456789ABCDEF";
	std::string h;
	// The bytes are taken as unsigned char because a negative char would give a negative index
	// into the digits. Example: 250 gives 15 and 10, written FA.
	for (unsigned char c : bytes) {
		h += d[c >> 4];
		h += d[c & 15];
	}
	return h;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
std::vector<int> ids(const std::vector<snippet>& v)
{
	std::vector<int> out;
	for (const snippet& s : v)
		out.push_back(static_cast<int>(s.id));
	return out;
}


// The run of one test: its folder with the document fi.vezi opened from it
// and the cache folder below it.
struct store_run {
	testutil::Quiet quiet;
	const settings_scope settings{ "/opt/vomra-snippet-tests" };
	testutil::services_scope services;
	// Declared before dir, whose initializer reads tmp.path(); members are initialized in the
	// order they are declared.
	testutil::temp_dir tmp{"snippets"};
	// The resolved path. The same string goes into documentPath of the rows and into the call that
	// opens the document, so the two can match.
	std::string dir = fs::canonical(tmp.path()).string();
	// Read while the members are initialized, before the constructor body sets the test's own
	// cache path; the destructor puts it back.
	std::string oldCache = ICoreServiceUtils::cache_path(true).c_str();
	UIDRef doc;

	store_run()
	{
		fs::copy_file(VOMRA_FIXTURES "/vezi/script_documents/Doc.vezi", dir + "/fi.vezi");
		ICoreServiceUtils::set_cache_path(cstring((dir + "/cache").c_str()));
		// A failed open leaves doc null and is not reported here, so tests that need the document
		// assert run.doc first.
		doc = IDataPanelServiceUtils::openfile(cstring((dir + "/fi.vezi").c_str()));
	}
	// The body runs before the members are destroyed: the document is closed and the old cache
	// path is back before tmp and the services go.
	~store_run()
	{
		IDataPanelServiceUtils::closefile(cstring((dir + "/fi.vezi").c_str()), false);
		cdocument::set_reader(nullptr);
		ICoreServiceUtils::set_cache_path(cstring(oldCache.c_str()));
	}
	// A copy would run the destructor a second time, closing the document and resetting the cache
	// path under a test still in progress.
	store_run(const store_run&) = delete;
	store_run& operator=(const store_run&) = delete;
	std::string cache(const std::string& name) const { return dir + "/cache/Snippets/" + name; }
};

// An XML data folder with snippets.xml, snippets/1.idms and
// snippet_previews/1.jpg as the run's pool.
struct xml_pool {
	std::string path;
	// The folder lies below the run's folder, so the store_run must be built first and outlive the
	// pool. With withSnippets false the data folder is complete except for snippets.xml.
	explicit xml_pool(const store_run& run, bool withSnippets = true) : path(run.dir + "/xml")
	{
		write_file(path + "/panelstatements.xml", "<panelstatements/>\n");
		if (withSnippets)
			write_file(path + "/snippets.xml", snippets_xml(run.dir));
		// Snippet 1 alone gets a data file and a preview, which leaves snippet 4 as the case of a
		// row without files.
		write_file(path + "/snippets/1.idms", "idms 1");
		write_file(path + "/snippet_previews/1.jpg", "jpg 1");
		// The folder becomes the pool after its files are written.
		ICoreServiceUtils::set_xmlpath(cstring(path.c_str()));
	}
	~xml_pool()
	{
		// Takes the folder out of use first and then drops the global buffers, so a later test
		// starts without this folder's path and buffered content.
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
	xml_pool(const xml_pool&) = delete;
	xml_pool& operator=(const xml_pool&) = delete;
	// Reads the file from disk at each call, so the tests compare what was really written and not
	// a buffered state.
	std::string text() const { return read_file(path + "/snippets.xml"); }
};

// The SQLite table vomra_snippets with the rows (S1 with a 100,000-byte
// snippet and a preview) as the run's database pool.
struct sql_pool {
	sqlite_source src;
	database* con = nullptr;
	// Saved by the member initializer, before the constructor body points connection::dbc at the
	// test database.
	database* old = connection::dbc;
	explicit sql_pool(const store_run& run)
	{
		std::string sql =
			"create table vomra_snippets (id integer, label text, description text, vomraGroupId integer, "
			"templateId integer, recordId integer, recordId2 integer, recordId3 integer, recordStringId text, "
			"x real, y real, width real, height real, updatedOn text, updatedBy text, "
			"publicationPlannerDocumentId text, documentName text, documentPath text, snippet blob, preview blob)";
		for (const row_def& r : kRows) {
			// Appends one insert per row to the same text, separated by semicolons, and src.exec
			// runs the whole text at once. Row 1 gets the large blob and a four-byte preview as
			// hex literals; the other rows hold null in both columns.
			sql += ";\ninsert into vomra_snippets values (" + std::to_string(r.id) + ", " + sql_text(r.label) +
				", 'd" + std::to_string(r.id) + "', 0, " + std::to_string(r.templ) + ", " + std::to_string(r.record) +
				", 0, 0, " + sql_text(r.string) + ", " + std::to_string(r.x) + ", 0, " + std::to_string(r.width) +
				", " + std::to_string(r.height) + ", '20240102030405', 'old', " + sql_text(r.docId) + ", " +
				sql_text(r.doc) + ", " + sql_text(folder_of(r, run.dir)) + ", " +
				(r.id == 1 ? "X'" + hex(blob_bytes()) + "', X'FFD8FFE0'" : std::string("null, null")) + ")";
		}
		src.exec(sql);
		// The user name u given here is what changeSnippetMetaData later writes into updatedBy.
		// The result is not checked here; the test asserts pool.con before it uses the pool.
		con = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
			cstring());
		connection::dbc = con;
	}
	~sql_pool()
	{
		// The shared pointer is put back before the connection is deleted, so connection::dbc does
		// not point at a destroyed object. The member src is destroyed after this body, hence
		// after the connection.
		connection::dbc = old;
		delete con;
	}
	sql_pool(const sql_pool&) = delete;
	sql_pool& operator=(const sql_pool&) = delete;
	std::vector<std::string> column(const std::string& sql)
	{
		// Expects a statement with one result column. The variable v is attached before execute
		// and read again after each fetch. A statement that does not execute gives the same empty
		// list as one without rows.
		std::vector<std::string> out;
		std::unique_ptr<database::query> q(con->new_query());
		cstring v;
		q->send(cstring(sql.c_str()));
		*q >> v;
		if (q->execute())
			while (q->fetch())
				out.push_back(v.c_str());
		return out;
	}
};

// The fake publishing server (newer generation) as the run's pool.
struct server_pool {
	// Declared before con, so the connection is destroyed before the server it talks to.
	soaptest::python_fake fake;
	csoap con{order(), no_unicode};
	bool ok = false;
	explicit server_pool(const std::string& rules)
	{
		// The rules are a JSON array as text, pasted into the configuration. The login is tried if
		// the fake has started; ok is true when both succeed, and tests must assert it before
		// making calls.
		ok = fake.start("{\"generation\": 1, \"handshake\": \"appserv=ruk4\", \"rules\": " + rules + "}") &&
			con.login(cstring(fake.url()), "u", "p", "de", "cl", false);
		connection::fSoap = &con;
	}
	// Clears the shared pointer before the member con is destroyed.
	~server_pool() { connection::fSoap = nullptr; }
	server_pool(const server_pool&) = delete;
	server_pool& operator=(const server_pool&) = delete;
	// "op fileId" of every request after the login.
	std::vector<std::string> requests() const
	{
		// Requests without a fileId field are listed with an empty one, so the operation still
		// shows up in the comparison.
		std::vector<std::string> r;
		for (const json& j : raw())
			r.push_back(std::string(j["op"]) + " " + j["fields"].value("fileId", ""));
		return r;
	}
	// The transfers after the login (the message look-ups of refused calls
	// left out).
	std::vector<json> raw() const
	{
		// A refused call causes an extra getMessage request. Leaving those out keeps the positions
		// fixed that the tests use to address the transfers.
		std::vector<json> r;
		for (const json& j : soaptest::document_requests(fake))
			if (j["op"] != "getMessage")
				r.push_back(j);
		return r;
	}
};

// Building the rule through the JSON library escapes quotes and line breaks, so whole XML files
// can be passed as content.
std::string file_rule(const std::string& fileId, const std::string& content)
{
	return json({{"op", "getBinaryFile"}, {"match", {{"fileId", fileId}}},
					{"file", {{"filename", "f"}, {"mimetype", "text/xml"}, {"content", content}}}})
		.dump();
}

// --- the record ---

TEST(Snippet, DefaultsXMLFormAndPoolNames)
{
	// The two times bracket the construction of the snippet, so its default dates can be checked
	// without knowing the clock. The checks use "not greater", which also accepts equal times.
	const datetime before(shortDateTime);
	snippet s;
	const datetime after(shortDateTime);
	EXPECT_FALSE(before > s.createdOn);
	EXPECT_FALSE(s.createdOn > after);
	EXPECT_FALSE(before > s.updatedOn);
	EXPECT_FALSE(s.docRef);
	EXPECT_EQ(s.pp, nullptr);

	s.id = 3;
	// Holds characters that XML reserves. The node must carry them unchanged in its content, as
	// values[1] shows below.
	s.label = "a<b & 'c'";
	s.width = 120;
	s.x = 12.5;
	s.createdBy = "me";
	std::unique_ptr<XMLNode> n(s.asXMLNode("c", 7, ""));
	ASSERT_TRUE(n->fChildren);
	std::vector<std::string> names, values;
	for (SInt32 i = 0; i < n->fChildren->length(); ++i) {
		names.push_back(n->fChildren->get_object(i, false)->fName.c_str());
		values.push_back(n->fChildren->get_object(i, false)->content.c_str());
	}
	// The order matters, since the checks below address the children by position: 0 is id, 20 is
	// x, 22 is width, 24 is createdOn and 26 is createdBy.
	EXPECT_EQ(names, (std::vector<std::string>{"id", "label", "description", "component", "vomraGroupId",
						 "templateId", "dataId", "preview", "recordId", "recordId2", "recordId3", "recordStringId",
						 "objectEntityClass", "objectEntityId", "objectGroupId", "objectId",
						 "parentObjectEntityClass", "parentObjectEntityId", "parentObjectGroupId", "parentObjectId",
						 "x", "y", "width", "height", "createdOn", "updatedOn", "createdBy", "updatedBy"}));
	// The id passed to asXMLNode wins over the snippet's own id 3.
	EXPECT_EQ(values[0], "7");
	EXPECT_EQ(values[1], "a<b & 'c'");
	EXPECT_EQ(values[3], "c");
	EXPECT_EQ(values[20], "12.500000");
	EXPECT_EQ(values[22], "120.000000");
	EXPECT_EQ(values[24].size(), 14u);
	EXPECT_EQ(values[24], std::string(s.createdOn.write(yyyymmddhhmmss)));
	EXPECT_EQ(values[26], "me");

	// With -1 the snippet's own id is written, and a user name that is not empty replaces
	// createdBy, "me" before. The empty name in the first call kept "me".
	n.reset(s.asXMLNode("c", -1, "u-new"));
	EXPECT_EQ(std::string(n->fChildren->get_object(0, false)->content), "3");
	EXPECT_EQ(std::string(n->fChildren->get_object(26, false)->content), "u-new");

	database db(ODBC, order(), no_unicode, database::kRecordingOff);
	db.server = "srv";
	db.dbname = "db";
	db.language = "de";
	datapool pool;
	pool.set_dbc(&db);
	EXPECT_EQ(std::string(snippet::get_pool_name(pool)), "srv/db/de");
	// Empty parts are dropped together with their slash, so srv/db/de shrinks to db. A folder pool
	// uses its path without the outer slashes.
	db.server = cstring();
	db.language = cstring();
	EXPECT_EQ(std::string(snippet::get_pool_name(pool)), "db");
	datapool folder;
	folder.set_xml("/data/xml/");
	EXPECT_EQ(std::string(snippet::get_pool_name(folder)), "data/xml");
}

// A product entry of the product list as the hooks read it.
struct product_entry {
	// Stands in for the entry behind the untyped pointer that a snippet keeps in pp; entry_value
	// casts that pointer back to this type.
	int32 id = 0, id2 = 0, id3 = 0, pageitem = 0;
	cstring stringid;
	UIDRef story = UIDRef::gNull;
	UIDList originals;
};

void entry_value(void* pp, int32 sel, int32& n, cstring& s, UIDRef* ref, UIDList* list)
{
	// The selector decides which output is written; the others, and those of an unlisted selector,
	// stay as the caller set them. The cast requires that pp points to a product_entry.
	const product_entry& e = *static_cast<product_entry*>(pp);
	switch (sel) {
	case 1: n = e.id; break;
	case 2: n = e.id2; break;
	case 3: n = e.id3; break;
	case 4: n = e.pageitem; break;
	case 23: s = e.stringid; break;
	case 25:
		if (ref)
			*ref = e.story;
		break;
	case 33:
		if (list)
			*list = e.originals;
		break;
	}
}

// The smart groups of the page templates: 7 left, 8 single, 9 right.
ErrorCode smart_group(int32 id, int32 out[6])
{
	// The six slots are cleared first, so a template without a group leaves zeros along with the
	// result -1.
	for (int i = 0; i < 6; ++i)
		out[i] = 0;
	if (id == 7 || id == 8 || id == 9) {
		out[0] = 7, out[1] = 8, out[2] = 9;
		return 0;
	}
	// A group with just the single-page variant: the left and right slots stay 0. The picking test
	// uses it for groups that must be skipped.
	if (id == 5) {
		out[1] = 5;
		return 0;
	}
	return -1;
}

struct hooks_scope {
	// Installing the hooks returns the former ones, so saving and replacing are one step. The
	// destructor puts them back, and later tests do not meet entry_value with entries of another
	// type.
	SH::product_hooks old = SH::set_product_hooks({&entry_value, &smart_group});
	~hooks_scope() { SH::set_product_hooks(old); }
};

TEST(Snippet, FromAProductEntry)
{
	hooks_scope hooks;
	itemtest::Doc doc;
	chierarchy* a = doc.item(11, PMRect_(10, 20, 110, 70));
	chierarchy* b = doc.item(12, PMRect_(50, 40, 200, 90));
	product_entry e;
	e.id = 5;
	e.id2 = 6;
	e.pageitem = 7;
	// The constructor splits this at the # signs into objectId, objectGroupId and objectEntityId,
	// in that order. The parts that are not given stay empty.
	e.stringid = "11#22#33";
	e.originals = UIDList(doc.db());
	e.originals.Append(a->fUIDRef.fUID);
	e.originals.Append(b->fUIDRef.fUID);

	snippet s(&e);
	EXPECT_EQ(s.pp, &e);
	EXPECT_EQ(s.recordId, 5);
	EXPECT_EQ(s.recordId2, 6);
	EXPECT_EQ(s.templateId, 7);
	EXPECT_EQ(std::string(s.objectId), "11");
	EXPECT_EQ(std::string(s.objectGroupId), "22");
	EXPECT_EQ(std::string(s.objectEntityId), "33");
	for (const cstring* part : {&s.objectEntityClass, &s.parentObjectId, &s.parentObjectGroupId,
			 &s.parentObjectEntityId, &s.parentObjectEntityClass})
		EXPECT_TRUE(part->empty());
	// The box is the union of both frames: 10 20 110 70 and 50 40 200 90 give 10 20 200 90, hence
	// width 190 and height 70.
	EXPECT_DOUBLE_EQ(s.x, 10);
	EXPECT_DOUBLE_EQ(s.y, 20);
	EXPECT_DOUBLE_EQ(s.width, 190);
	EXPECT_DOUBLE_EQ(s.height, 70);
	EXPECT_TRUE(s.docRef == UIDRef(doc.db(), doc.db()->GetRootUID()));
	EXPECT_EQ(s.frames.fUIDs.size(), 2u);
	// The copy keeps the same entry address in pp; the entry itself is not duplicated.
	const snippet copy = s;
	EXPECT_EQ(copy.pp, &e);
	EXPECT_TRUE(copy.docRef == s.docRef);

	// Inside a text, without frames, with a continuation frame: defaults.
	product_entry inText = e;
	inText.story = a->fUIDRef;
	product_entry none = e;
	none.originals = UIDList(doc.db());
	product_entry continued = e;
	// The flag is set on the frame itself, after s was built from it; the entries hold the frame's
	// UID.
	b->fTag->SetIsContinue(1);
	for (product_entry* p : {&inText, &none, &continued}) {
		snippet d(p);
		// The entry is remembered even when nothing else is read from it.
		EXPECT_EQ(d.pp, p);
		EXPECT_EQ(d.recordId, 0);
		EXPECT_EQ(d.templateId, 0);
		EXPECT_TRUE(d.frames.fUIDs.empty());
		EXPECT_FALSE(d.docRef);
	}
	snippet nothing(nullptr);
	EXPECT_EQ(nothing.pp, nullptr);
}

// --- picking ---

snippet made(int32 id, int32 record, int32 templ)
{
	// The remaining fields keep their defaults, since picking is tested on these three.
	snippet s;
	s.id = id;
	s.recordId = record;
	s.templateId = templ;
	return s;
}

TEST(SnippetPick, RecordTemplateAndPageSide)
{
	hooks_scope hooks;
	const std::vector<snippet> list = {made(1, 6, 7), made(2, 5, 5), made(3, 5, 9), made(4, 5, 5), made(5, 5, 7)};
	// A positive template is matched directly and the first hit wins: template 5 gives snippet 2,
	// not 4. With 0 or -1 the page side chooses within a smart group. For record 5, template 9 and
	// template 7 share the group 7, 8, 9, so a right page wants 9 and finds snippet 3, while a
	// left page wants 7 and finds snippet 5.
	struct row {
		const char* name;
		idtype id;
		int32 templ;
		PageType page;
		ErrorCode result;
		int32 picked;
	} rows[] = {
		{"id.l1 0 ignores records", idtype(0, 0, 0, ""), 5, kUnisexPage, 0, 2},
		{"record 6 and template 7", idtype(6, 0, 0, ""), 7, kLeftPage, 0, 1},
		{"record 5 and template 7", idtype(5, 0, 0, ""), 7, kLeftPage, 0, 5},
		{"no such record", idtype(8, 0, 0, ""), 7, kLeftPage, -1, 0},
		{"right page: the right variant", idtype(5, 0, 0, ""), 0, kRightPage, 0, 3},
		{"left page: the left variant", idtype(5, 0, 0, ""), 0, kLeftPage, 0, 5},
		{"single-sided page: none", idtype(5, 0, 0, ""), 0, kUnisexPage, -1, 0},
		{"any record, right page: groups without a left variant skipped", idtype(0, 0, 0, ""), -1, kRightPage, 0, 3},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.name);
		// The id 99 is in no list, so it shows that a failed pick leaves the output untouched.
		snippet out = made(99, 0, 0);
		EXPECT_EQ(SH::getSnippetFromList(r.id, r.templ, r.page, list, out), r.result);
		EXPECT_EQ(out.id, r.result == 0 ? r.picked : 99);
	}
	snippet out = made(99, 0, 0);
	EXPECT_EQ(SH::getSnippetFromList(idtype(5, 0, 0, ""), 5, kLeftPage, {}, out), -1);
	EXPECT_EQ(out.id, 99);
	// Only snippet 2's template 5 has a group without a left variant: on a
	// right page the wanted id is the given 0, which no snippet has.
	EXPECT_EQ(SH::getSnippetFromList(idtype(0, 0, 0, ""), 0, kRightPage, {made(2, 5, 5)}, out), -1);
}

// --- the XML data folder ---

TEST(SnippetStoreXML, LoadFilesChangeAndDelete)
{
	store_run run;
	ASSERT_TRUE(run.doc);
	// Declared after run, so it is destroyed first, while the folder and the services are still
	// there.
	xml_pool pool(run);
	std::vector<snippet> v;
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	// Sorted by label: the two A rows, then B. Row 4 has another record and template.
	EXPECT_EQ(ids(v), (std::vector<int>{2, 3, 1}));
	ASSERT_EQ(v.size(), 3u);
	EXPECT_DOUBLE_EQ(v[0].x, 10.5);
	EXPECT_DOUBLE_EQ(v[0].width, 120);
	EXPECT_DOUBLE_EQ(v[0].height, 80);
	EXPECT_EQ(std::string(cstring(v[0].width)), "120.000000");
	EXPECT_EQ(std::string(v[0].description), "d2");
	EXPECT_EQ(std::string(v[0].updatedBy), "old");
	EXPECT_EQ(std::string(v[0].updatedOn.write(yyyymmddhhmmss)), "20240102030405");
	EXPECT_FALSE(v[0].docRef);
	// Loading appends to the list: three rows are there already and three more make six. The tests
	// therefore clear the list where they need a fresh result.
	ASSERT_EQ(SH::loadSnippets(5, 0, 0, "", 7, v), 0);
	EXPECT_EQ(v.size(), 6u);

	// By document: its name and folder; with a server id only that.
	v.clear();
	ASSERT_EQ(SH::loadSnippets(run.doc, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{2, 3, 1}));
	EXPECT_TRUE(v[0].docRef == run.doc);
	v.clear();
	ASSERT_EQ(SH::loadSnippets(idtype(6, 0, 0, "O'Neil"), 8, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{4}));
	// From here on the document is looked up by this id. Row 4 is found although its name and
	// folder are those of another document, and rows 1 to 3 no longer match.
	xmlscript::set_document_attribute(run.doc, "documentId", "D9");
	v.clear();
	ASSERT_EQ(SH::loadSnippets(run.doc, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{4}));
	// No condition at all: refused.
	v.clear();
	EXPECT_EQ(SH::loadSnippets(idtype(0, 0, 0, ""), 0, v), 401);
	EXPECT_TRUE(v.empty());

	cstring p;
	EXPECT_EQ(SH::loadSnippetFile(1, p), 0);
	EXPECT_EQ(std::string(p), pool.path + "/snippets/1.idms");
	// The expected path is handed out even though the file does not exist, so callers must go by
	// the result code and not by the path.
	EXPECT_EQ(SH::loadSnippetFile(4, p), -1);
	EXPECT_EQ(std::string(p), pool.path + "/snippets/4.idms");
	EXPECT_EQ(SH::loadPreviewFile(1, p), 0);
	EXPECT_EQ(std::string(p), pool.path + "/snippet_previews/1.jpg");
	EXPECT_EQ(SH::loadPreviewFile(4, p), -1);
	EXPECT_EQ(std::string(p), pool.path + "/snippet_previews/4.jpg");

	// Changes: "---" keeps a field; updatedBy and updatedOn are set.
	const std::string before = pool.text();
	// With nothing to change the file stays byte for byte the same; updatedOn is not touched
	// either.
	EXPECT_EQ(SH::changeSnippetMetaData(2, "---", "---"), 0);
	EXPECT_EQ(pool.text(), before);
	EXPECT_EQ(SH::changeSnippetMetaData(2, "---", "new"), 0);
	v.clear();
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	ASSERT_EQ(v.size(), 3u);
	EXPECT_EQ(std::string(v[0].label), "A");
	EXPECT_EQ(std::string(v[0].description), "new");
	EXPECT_NE(std::string(v[0].updatedBy), "old");
	EXPECT_NE(std::string(v[0].updatedOn.write(yyyymmddhhmmss)), "20240102030405");
	EXPECT_EQ(std::string(v[1].description), "d3");

	// Deletes: a closed document, an empty list, by ids, by record.
	EXPECT_EQ(SH::deleteSnippets(UIDRef::gNull), 401);
	// An empty list is a successful delete of nothing, unlike the closed document above.
	EXPECT_EQ(SH::deleteSnippets(std::vector<SInt64>{}), 0);
	EXPECT_EQ(SH::deleteSnippets(std::vector<SInt64>{2, 3}), 0);
	v.clear();
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{1}));
	// Text ids are compared as texts: "D9" and "O'Neil" name S4 only.
	EXPECT_EQ(SH::deleteSnippets(cstring("D7")), 0);
	// The record matches row 4 but the string id does not. A delete that finds no row still
	// returns 0, so the file's text must show that the row is left.
	EXPECT_EQ(SH::deleteSnippets(6, 0, 0, "Other"), 0);
	EXPECT_NE(pool.text().find("<id>4</id>"), std::string::npos);
	EXPECT_EQ(SH::deleteSnippets(6, 0, 0, "O'Neil"), 0);
	EXPECT_EQ(pool.text().find("<id>4</id>"), std::string::npos);
	EXPECT_NE(pool.text().find("<id>1</id>"), std::string::npos);
	EXPECT_EQ(SH::deleteSnippets(run.doc), 0);  // by its server id D9: no row left of it
	EXPECT_NE(pool.text().find("<id>1</id>"), std::string::npos);
	// Without a server id the lookup goes back to name and folder, which lets the next delete
	// reach row 1.
	xmlscript::set_document_attribute(run.doc, "documentId", "");
	EXPECT_EQ(SH::deleteSnippets(run.doc), 0);
	EXPECT_EQ(pool.text().find("<id>1</id>"), std::string::npos);
}

TEST(SnippetStoreXML, WithoutSnippetsFile)
{
	store_run run;
	xml_pool pool(run, false);
	MainLog log;
	std::vector<snippet> v;
	EXPECT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 401);
	EXPECT_TRUE(v.empty());
	// Drops the lines written by the load, so that the next take holds those of the delete.
	log.take();
	// A missing file is an error for loading, but a delete returns 0 and leaves just a line in the
	// log.
	EXPECT_EQ(SH::deleteSnippets(5, 0, 0, ""), 0);
	EXPECT_NE(log.take().find("# deleteSnippets Error: snippets.xml does not exist\n"), std::string::npos);
}

TEST(SnippetStoreXML, BadInput)
{
	store_run run;
	xml_pool pool(run);
	const std::string longLabel(10000, 'z');
	// The first record has an unreadable id, number and date, the second a very long label, the
	// third an unreadable template.
	write_file(pool.path + "/snippets.xml",
		file_of(record({{"id", "x1"}, {"label", "it's &amp; &lt;"}, {"templateId", "7"}, {"recordId", "5"},
					{"x", "abc"}, {"width", "1e999999"}, {"updatedOn", "never"}}) +
			record({{"id", "9"}, {"label", longLabel}, {"templateId", "7"}, {"recordId", "5"}}) +
			record({{"id", "10"}, {"label", "z"}, {"templateId", "seven"}, {"recordId", "5"}})));
	// The file was replaced after the pool had been set up, so buffered content must go before the
	// next load.
	ICoreServiceUtils::reset_global_buffers();
	std::vector<snippet> v;
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	// Record 10 is missing because its template "seven" is read as 0, which is not 7. Bad numbers
	// in the first record do not stop the load; they become 0 as well.
	ASSERT_EQ(v.size(), 2u);
	EXPECT_EQ(std::string(v[0].label), "it's & <");
	EXPECT_EQ(v[0].id, 0);
	EXPECT_DOUBLE_EQ(v[0].x, 0);
	EXPECT_EQ(v[1].label.size(), 10000u);
	// The text is passed unescaped and must come back the same, so the store has to escape it when
	// it writes the file.
	EXPECT_EQ(SH::changeSnippetMetaData(9, "a'b&c<d", "---"), 0);
	v.clear();
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, "x"), 7, v), 0);
	EXPECT_TRUE(v.empty());
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	ASSERT_EQ(v.size(), 2u);
	// Snippet 9 moves to the front, because its new label sorts before "it's".
	EXPECT_EQ(std::string(v[0].label), "a'b&c<d");
	v.clear();
	// Template 0 sets no condition on the template, so record 10 now appears too.
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 0, v), 0);
	ASSERT_EQ(v.size(), 3u);
	EXPECT_EQ(v[2].id, 10);
	EXPECT_EQ(v[2].templateId, 0);
}

// --- the database ---

TEST(SnippetStoreSQL, LoadFilesChangeAndDelete)
{
	store_run run;
	ASSERT_TRUE(run.doc);
	sql_pool pool(run);
	ASSERT_NE(pool.con, nullptr);
	MainLog log;
	std::vector<snippet> v;
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{2, 3, 1}));
	ASSERT_EQ(v.size(), 3u);
	EXPECT_DOUBLE_EQ(v[0].x, 10.5);
	EXPECT_DOUBLE_EQ(v[0].width, 120);
	EXPECT_EQ(std::string(v[0].updatedOn.write(yyyymmddhhmmss)), "20240102030405");
	EXPECT_EQ(std::string(v[0].description), "d2");
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	EXPECT_EQ(v.size(), 6u);
	// The values are bound: a quote in a value is no statement text.
	v.clear();
	ASSERT_EQ(SH::loadSnippets(idtype(6, 0, 0, "O'Neil"), 8, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{4}));
	v.clear();
	ASSERT_EQ(SH::loadSnippets(run.doc, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{2, 3, 1}));
	// Template -1 counts as no condition, as 0 does on the XML route, so a call without ids is
	// refused.
	EXPECT_EQ(SH::loadSnippets(idtype(0, 0, 0, ""), -1, v), 401);

	// The data file: streamed once, then found in the cache.
	log.take();
	cstring p;
	ASSERT_EQ(SH::loadSnippetFile(1, p), 0);
	EXPECT_EQ(std::string(p), run.cache("1.idms"));
	// Comparing all 100,000 bytes shows that neither the zero bytes nor the length cut the file
	// short.
	EXPECT_EQ(read_file(run.cache("1.idms")), blob_bytes());
	EXPECT_NE(log.take().find("select snippet from vomra_snippets where id = "), std::string::npos);
	ASSERT_EQ(SH::loadSnippetFile(1, p), 0);
	EXPECT_EQ(std::string(p), run.cache("1.idms"));
	// The take above emptied the log, so a second read from the database would show up here.
	EXPECT_EQ(log.take().find("select snippet"), std::string::npos);
	// A missing row: 0 and no file.
	EXPECT_EQ(SH::loadSnippetFile(9, p), 0);
	EXPECT_FALSE(fs::exists(run.cache("9.idms")));

	ASSERT_EQ(SH::loadPreviewFile(1, p), 0);
	// The first call, which fetches the preview, answers with the $CACHE prefix; the next one
	// finds the file and answers with the full path. Callers have to accept both forms.
	EXPECT_EQ(std::string(p), "$CACHE/Snippets/1.jpg");
	EXPECT_EQ(read_file(run.cache("1.jpg")), std::string("\xFF\xD8\xFF\xE0", 4));
	ASSERT_EQ(SH::loadPreviewFile(1, p), 0);
	EXPECT_EQ(std::string(p), run.cache("1.jpg"));

	EXPECT_EQ(SH::changeSnippetMetaData(2, "---", "---"), 0);
	EXPECT_EQ(SH::changeSnippetMetaData(2, "---", "new"), 0);
	// The three columns are joined into one text because column reads a single one. The label is
	// kept, the description is new and the user is that of the login.
	EXPECT_EQ(pool.column("select label || '|' || description || '|' || updatedBy from vomra_snippets where id = 2"),
		std::vector<std::string>{"A|new|u"});
	const std::vector<std::string> on = pool.column("select updatedOn from vomra_snippets where id = 2");
	ASSERT_EQ(on.size(), 1u);
	EXPECT_NE(on[0], "20240102030405");
	EXPECT_EQ(on[0].size(), 14u);

	EXPECT_EQ(SH::deleteSnippets(std::vector<SInt64>{2, 3}), 0);
	EXPECT_EQ(pool.column("select id from vomra_snippets order by id"), (std::vector<std::string>{"1", "4"}));
	EXPECT_EQ(SH::deleteSnippets(cstring("D9")), 0);
	EXPECT_EQ(pool.column("select id from vomra_snippets order by id"), (std::vector<std::string>{"1"}));
	// The document has no server id in this test, so row 1 is found by name and folder.
	EXPECT_EQ(SH::deleteSnippets(run.doc), 0);
	EXPECT_TRUE(pool.column("select id from vomra_snippets").empty());

	fs::create_directories(run.dir + "/outside");
	write_file(run.dir + "/outside/keep", "keep");
	// The link leads out of the cache. Clearing must remove the link itself without following it,
	// or the file keep would be lost. The Snippets folder exists by now because of the loads
	// above.
	fs::create_symlink(run.dir + "/outside", run.cache("link"));
	fs::create_directories(run.cache("sub/deeper"));
	write_file(run.cache("sub/deeper/f"), "f");
	EXPECT_EQ(SH::clearSnippetCache(), 0);
	EXPECT_TRUE(fs::is_empty(run.dir + "/cache/Snippets"));
	EXPECT_EQ(read_file(run.dir + "/outside/keep"), "keep");
}

// --- the publishing server ---

TEST(SnippetStoreServer, LoadFilesChangeAndDelete)
{
	store_run run;
	ASSERT_TRUE(run.doc);
	// Holds all four rows, also the one of record 6, so the client must still select from what the
	// server sends.
	const std::string rows = snippets_xml(run.dir);
	const std::string one = file_of(record({{"id", "2"}, {"label", "A"}, {"description", "d2"}}));
	// The last rule names no file and refuses the downloads the others do not answer, such as
	// those for id 3.
	server_pool pool("[" + file_rule("[dozudidav]/snippets.xml?recordId=5&templateId=7", rows) + ", " +
		file_rule("[dozudidav]/snippet_data?id=2", "<idms>2</idms>") + ", " +
		file_rule("[dozudidav]/snippet_preview?id=2", "JPEG2") + ", " +
		file_rule("[dozudidav]/snippets.xml?id=2", one) + ", " +
		R"({"op": "getBinaryFile", "resultCode": 3, "message": "no such file"}])");
	ASSERT_TRUE(pool.ok) << pool.fake.failure;
	std::vector<snippet> v;
	ASSERT_EQ(SH::loadSnippets(idtype(5, 0, 0, ""), 7, v), 0);
	EXPECT_EQ(ids(v), (std::vector<int>{2, 3, 1}));  // the answer's rows of the record, in label order
	EXPECT_FALSE(fs::exists(run.cache("SnippetsTempIn.xml")));
	cstring p;
	ASSERT_EQ(SH::loadSnippetFile(2, p), 0);
	EXPECT_EQ(std::string(p), run.cache("2.idms"));
	EXPECT_EQ(read_file(run.cache("2.idms")), "<idms>2</idms>");
	// Answered from the cache: the list of requests below has snippet_data for id 2 just once.
	ASSERT_EQ(SH::loadSnippetFile(2, p), 0);
	ASSERT_EQ(SH::loadPreviewFile(2, p), 0);
	EXPECT_EQ(std::string(p), "$CACHE/Snippets/2.jpg");
	EXPECT_EQ(read_file(run.cache("2.jpg")), "JPEG2");
	EXPECT_EQ(SH::loadSnippetFile(3, p), -1);  // refused
	EXPECT_FALSE(fs::exists(run.cache("3.idms")));
	EXPECT_EQ(SH::loadPreviewFile(3, p), -1);
	EXPECT_EQ(pool.requests(),
		(std::vector<std::string>{"getBinaryFile [dozudidav]/snippets.xml?recordId=5&templateId=7",
			"getBinaryFile [dozudidav]/snippet_data?id=2", "getBinaryFile [dozudidav]/snippet_preview?id=2",
			"getBinaryFile [dozudidav]/snippet_data?id=3", "getBinaryFile [dozudidav]/snippet_preview?id=3"}));

	// Only the description changes: one row down, the file up.
	EXPECT_EQ(SH::changeSnippetMetaData(2, "---", "---"), 0);
	// Two "---" cause no transfer, so the count stays at the five downloads above.
	EXPECT_EQ(pool.raw().size(), 5u);
	ASSERT_EQ(SH::changeSnippetMetaData(2, "---", "new"), 0);
	std::vector<json> r = pool.raw();
	// Positions 0 to 4 are the loads, 5 fetches the row to be changed and 6 sends it back.
	ASSERT_EQ(r.size(), 7u);
	EXPECT_EQ(r[5]["fields"]["fileId"], "[dozudidav]/snippets.xml?id=2");
	EXPECT_EQ(r[6]["op"], "putBinaryFile");
	EXPECT_EQ(r[6]["fields"]["fileId"], "[dozudidav]/snippets.xml");
	ASSERT_EQ(r[6]["attachments"].size(), 1u);
	const std::string sent = r[6]["attachments"][0]["text"];
	EXPECT_NE(sent.find("<description>new</description>"), std::string::npos) << sent;
	EXPECT_NE(sent.find("<label>A</label>"), std::string::npos) << sent;
	// Unlike the folder and the database routes, this one does not send who made the change.
	EXPECT_EQ(sent.find("updatedBy"), std::string::npos) << sent;

	// Deletes: by record, by ids; a closed document sends nothing.
	EXPECT_EQ(SH::deleteSnippets(5, 0, 0, ""), 0);
	EXPECT_EQ(SH::deleteSnippets(std::vector<SInt64>{2, 3}), 0);
	EXPECT_EQ(SH::deleteSnippets(UIDRef::gNull), 401);
	r = pool.raw();
	// Seven transfers so far, one for the delete by record and one per id make ten; the closed
	// document adds none.
	ASSERT_EQ(r.size(), 10u);
	const std::vector<std::string> deletes = {"[dozudidav]/~snippets.xml?recordId=5", "[dozudidav]/~snippets.xml?id=2",
		"[dozudidav]/~snippets.xml?id=3"};
	// A delete is an upload of an empty file whose name has a ~ before snippets.xml and the
	// condition after it.
	for (size_t i = 0; i < deletes.size(); ++i) {
		EXPECT_EQ(r[7 + i]["op"], "putBinaryFile");
		EXPECT_EQ(r[7 + i]["fields"]["fileId"], deletes[i]);
		EXPECT_EQ(r[7 + i]["fields"]["file"]["size"], "0");
	}
	for (const char* f : {"SnippetsTempOutDelete.xml", "SnippetsTempDelete.xml", "SnippetsTempIn.xml"})
		EXPECT_FALSE(fs::exists(run.cache(f))) << f;
}

TEST(SnippetStoreServer, BadAnswersAndRefusedUploads)
{
	store_run run;
	const std::string longLabel(10000, 'L');
	server_pool pool("[" + file_rule("[dozudidav]/snippets.xml?recordId=1", "this is <not xml") + ", " +
		file_rule("[dozudidav]/snippets.xml?recordId=2", "") + ", " +
		file_rule("[dozudidav]/snippets.xml?recordId=3",
			file_of(record({{"id", "7"}, {"label", "it's &amp; &lt;" + longLabel}, {"recordId", "3"},
				{"x", "text"}}))) +
		", " + R"({"op": "putBinaryFile", "resultCode": 3, "message": "refused"},)" +
		R"({"op": "getBinaryFile", "resultCode": 3, "message": "no such file"}])");
	ASSERT_TRUE(pool.ok) << pool.fake.failure;
	MainLog log;
	std::vector<snippet> v;
	// Template 0 is left out of the request, which is why the rules above name just the recordId.
	// An answer that is not XML gives 401, an empty one -1.
	EXPECT_EQ(SH::loadSnippets(1, 0, 0, "", 0, v), 401);
	EXPECT_EQ(SH::loadSnippets(2, 0, 0, "", 0, v), -1);
	EXPECT_TRUE(v.empty());
	ASSERT_EQ(SH::loadSnippets(3, 0, 0, "", 0, v), 0);
	ASSERT_EQ(v.size(), 1u);
	EXPECT_EQ(std::string(v[0].label), "it's & <" + longLabel);
	EXPECT_DOUBLE_EQ(v[0].x, 0);
	EXPECT_EQ(SH::loadSnippets(9, 0, 0, "", 0, v), -1);  // refused download
	// The row is downloaded before it is changed; that download is refused, so the call ends with
	// -1.
	EXPECT_EQ(SH::changeSnippetMetaData(9, "x", "---"), -1);
	log.take();
	EXPECT_EQ(SH::deleteSnippets(5, 0, 0, ""), -1);
	EXPECT_EQ(SH::deleteSnippets(std::vector<SInt64>{2, 3}), -1);
	const std::string text = log.take();
	EXPECT_NE(text.find("# deleteSnippets Error: Could not upload " + run.cache("SnippetsTempDelete.xml") +
				  " for writing"),
		std::string::npos)
		<< text;
	// The delete by ids stopped at the first failure.
	std::vector<json> r = pool.raw();
	// Makes sure there is a last element before r.back() is used below.
	ASSERT_FALSE(r.empty());
	// The last transfer is the one for id 2, so id 3 was not sent.
	EXPECT_EQ(r.back()["fields"]["fileId"], "[dozudidav]/~snippets.xml?id=2");
	// The temporary file is removed after a refused upload too.
	EXPECT_FALSE(fs::exists(run.cache("SnippetsTempDelete.xml")));
}

}  // namespace
