// The documents list: entries with their statements and macros, the
// checked-out documents list with its XML form and lookups, the connection
// id, the list service with its status file under a private home, the
// check-in and revert scripts, the file search, and hostile status files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "db/query.h"
#include "services/checkedoutdocs.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/documentslist.h"
#include "services/searchmethod.h"
#include "services/sqlobject.h"
#include "sqlite_source.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

namespace fs = std::filesystem;
using DLS = IDocumentsServiceUtils::DocumentsListService;

std::string status_text(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

void put_file(const std::string& path, const std::string& text)
{
	fs::create_directories(fs::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << text;
}

// The statements and the list service at their start-up state, before and
// after a test.
// The service moves an old status file out of the program folder, which
// every test program of this build shares: test processes that run side by
// side take turns through a lock file there, so one test's planted file is
// not moved by another's load.
struct list_scope {
	list_scope()
		: lock(::open((std::string(ICoreServiceUtils::plugin_path().c_str()) + "/.documentslist.lock").c_str(),
			  O_CREAT | O_RDWR | O_CLOEXEC, 0644))
	{
		if (lock >= 0)
			::flock(lock, LOCK_EX);
		SQLObject::reset_statements();
		DLS::reset();
		DLS::init();
	}
	~list_scope()
	{
		SQLObject::reset_statements();
		DLS::reset();
		if (lock >= 0)
			::close(lock);
	}
	int lock;
	list_scope(const list_scope&) = delete;
	list_scope& operator=(const list_scope&) = delete;
};

// A home folder of the test's own ($PREFS is its ".config").
struct home_scope {
	testutil::temp_dir dir{"docslist-home"};
	std::string old;
	bool had;
	home_scope()
	{
		const char* h = getenv("HOME");
		had = h != nullptr;
		old = h ? h : "";
		setenv("HOME", dir.path().c_str(), 1);
	}
	~home_scope()
	{
		if (had)
			setenv("HOME", old.c_str(), 1);
		else
			unsetenv("HOME");
	}
	std::string status() const { return dir.path() + "/.config/davivod/checkout.xml"; }
};

const char* const kCheckin =
	"int main () { strcpy (gDocumentPath, \"/n/new.vezi\"); *gDocumentStatus = 3; return 0; }";

// The current XML data folder: panelstatements.xml with the given rows
// (id, statement) and nothing else.
struct xml_folder {
	testutil::temp_dir dir{"docslist-xml"};
	explicit xml_folder(const std::vector<std::pair<int, std::string>>& rows)
	{
		std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<panelstatements>\n";
		for (const auto& [id, text] : rows)
			x += "\t<panelstatement><id>" + std::to_string(id) + "</id><statement>" + text +
				"</statement></panelstatement>\n";
		x += "</panelstatements>\n";
		put_file(dir.path() + "/panelstatements.xml", x);
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));
	}
	~xml_folder()
	{
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
};

// The three documents-list statements of a configuration with check-in and
// check-out.
std::vector<std::pair<int, std::string>> status_rows(const std::string& checkin = kCheckin)
{
	return {{114, "select status"}, {115, checkin}, {117, "int main () { return 0; }"}};
}

// A configuration with check-in and check-out loaded from an XML folder,
// under a private home, with the services of a run and the main log.
struct loaded_config {
	list_scope scope;
	home_scope home;
	testutil::services_scope services;
	MainLog log;
	xml_folder folder;
	bool loaded;
	explicit loaded_config(const std::string& checkin = kCheckin)
		: folder(status_rows(checkin)), loaded(SQLObject::LoadStatements(ICoreServiceUtils::get_datapool()))
	{
	}
};

XMLNode* parse_document(cxml& xml, const std::string& text)
{
	if (!xml.parse_text(cstring(text.c_str()), "t.xml", cxml::kParserDefault) || !xml.root)
		return nullptr;
	return xml.root->find_child("document");
}

std::string written(XMLNode* n)
{
	cstring s;
	n->write(s, 0);
	return s;
}

const char* const kDefaultObj =
	"<obj id1=\"0\" id2=\"0\" id3=\"0\" stringid=\"_\" name=\"\" domain=\"\" markt=\"\" auftragsinfo1=\"\" "
	"auftragsinfo2=\"\" status=\"\" serverStatus=\"-2\" documentInfo=\"\" path=\"\" url=\"\" canOverrideURL=\"0\" "
	"canOverrideLocal=\"0\" toDelete=\"0\" linked=\"0\" doubleClickID=\"0\" statementID=\"0\" depth=\"0\" "
	"exists=\"0\" docType=\"unknown\"/>";

// A document element of connection c with an obj of the given extra text.
std::string document_xml(const std::string& id, const std::string& obj, const std::string& c = "c1")
{
	return "<document id=\"" + id + "\" path=\"/p/x.vezi\" date=\"2026-01-02T03:04:05\"><connection id=\"" + c +
		"\"/>" + obj + "</document>";
}

std::string full_obj(const std::string& extra)
{
	return "<obj id1=\"1\" id2=\"2\" id3=\"3\" stringid=\"_s\" name=\"n\" domain=\"d\" markt=\"m\" auftragsinfo1=\"a\" "
		   "auftragsinfo2=\"b\" serverStatus=\"4\" documentInfo=\"i\" path=\"/p\" url=\"u\" canOverrideURL=\"0\" "
		   "canOverrideLocal=\"1\" toDelete=\"0\" linked=\"1\" doubleClickID=\"5\" statementID=\"6\" depth=\"2\" "
		   "exists=\"1\" " +
		extra + "/>";
}

// text with its first from replaced by to.
std::string with(std::string text, const std::string& from, const std::string& to)
{
	const size_t at = text.find(from);
	if (at != std::string::npos)
		text.replace(at, from.size(), to);
	return text;
}

}  // namespace

// --- entries ---

TEST(DocumentsListEntry, FieldsCopiesAndTypes)
{
	const struct {
		int32 given, local;
		bool hide;
	} rows[] = {{3, 1, true}, {2, 0, true}, {1, 1, false}};
	for (const auto& r : rows) {
		SQLObject o(idtype(1, 0, 0, ""), "n", "", "", "", "", "", "", "", "", 0, r.given, 0, SQLObject::kVEZIDocument);
		EXPECT_EQ(o.fCanOverrideLocal, r.local) << r.given;
		EXPECT_EQ(o.fHideOpener, r.hide) << r.given;
	}

	SQLObject src(idtype(4, 5, 6, "s"), "n", "", "", "", "", "", "", "", "", 0, 1, 0, 7, 8, 9, 3,
		SQLObject::kVEZIDocument);
	src.fServerStatus = 5;
	src.fDocumentID = "D9";
	src.fIconID = 11;
	SQLObject copy(&src);
	EXPECT_EQ(copy.fServerStatus, -2);
	EXPECT_TRUE(copy.fDocumentID.empty());
	EXPECT_EQ(copy.GetDepth(), 3);
	EXPECT_EQ(copy.linked, 7);
	EXPECT_EQ(copy.fIconID, 11);
	EXPECT_EQ(copy.fDoubleClickID, 8);
	EXPECT_TRUE(copy.GetObjectId() == src.GetObjectId());

	EXPECT_EQ(SQLObject::stringToDocType("vezi"), SQLObject::kVEZIDocument);
	EXPECT_EQ(SQLObject::stringToDocType("inDesign"), SQLObject::kInDesignDocument);
	EXPECT_EQ(SQLObject::stringToDocType("InDesign"), SQLObject::kUnknownDocument);
	EXPECT_EQ(SQLObject::stringToDocType("VEZI"), SQLObject::kUnknownDocument);
	EXPECT_EQ(SQLObject::docTypeToString(static_cast<SQLObject::DocType>(7)), "unknown");

	SQLObject t;
	t.fAuftragsInfo2 = "x<0x00E4>y";
	t.fName = "<0x00FC>";
	t.resolveTaggedText();
	EXPECT_EQ(t.fAuftragsInfo2, "x\xC3\xA4y");
	EXPECT_EQ(t.fName, "\xC3\xBC");
}

TEST(DocumentsListEntry, MacrosOfTheEntryAndItsParents)
{
	list_scope scope;
	SQLObject o(idtype(7, 8, 9, "sid"), "O'Neil", "", "", "", "", "", "", "", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	const struct {
		const char* in;
		const char* out;
	} quotes[] = {
		{"<Name>", "'O''Neil'"},
		{"<Unquoted_Name>", "O''Neil"},
		{"<Content_Name>", "O'Neil"},
		{"<&Name>", "<&Name>"},
		{"<ID>,<ID2>,<ID3>", "7,8,9"},
		{"<StringID>", "'sid'"},
		{"<CanOverrideLocal>", "1"},
	};
	for (const auto& q : quotes) {
		cstring r;
		EXPECT_TRUE(o.prepare_statement(q.in, r, false, true));
		EXPECT_EQ(r, q.out) << q.in;
	}
	EXPECT_EQ(o.GetAttributeText("Content_Name"), "O'Neil");

	SQLObject parent(idtype(3, 0, 0, ""), "P", "", "", "", "", "", "", "", "", 0, 0, 0, SQLObject::kVEZIDocument);
	o.parent = &parent;
	const struct {
		bool onOpen, dbl;
		const char* in;
		const char* out;
	} levels[] = {
		{false, true, "<ID> <parent.ID> <parent.parent.ID>", "7 3 0"},
		{false, true, "<parent.Name>|<parent.parent.Name>|<parent.parent.Content_Name>", "'P'|''|"},
		{true, false, "<parent.ID> <parent.parent.ID>", "7 3"},
		{false, false, "<parent.ID> <parent.parent.ID>", "3 0"},
		{false, true, "<parent.Foo> <parent.ID>", "<parent.Foo> 3"},
	};
	for (const auto& l : levels) {
		cstring r;
		EXPECT_TRUE(o.prepare_statement(l.in, r, l.onOpen, l.dbl));
		EXPECT_EQ(r, l.out) << l.in;
	}

	// The double-click action needs a primary id above 0.
	SQLObject none;
	SQLObject::stmtDblClickAction = "select 1";
	none.fDoubleClickID = 4;
	EXPECT_TRUE(none.LoadDoubleClickAction(ICoreServiceUtils::get_datapool()));
	EXPECT_EQ(none.fDoubleClickID, 4);
}

TEST(DocumentsListEntry, StatementsFromSqliteAndXml)
{
	list_scope scope;
	{
		sqlite_source src;
		src.exec("create table panelstatements(id integer, statement text);\n"
				 "insert into panelstatements values(36, 'select list');\n"
				 "insert into panelstatements values(115, 'checkin text');\n"
				 "insert into panelstatements values(110, 'connection data')");
		testutil::Quiet quiet;
		database* c = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
			cstring());
		ASSERT_NE(c, nullptr);
		database::query* q = c->new_query();
		EXPECT_TRUE(SQLObject::LoadStatements(q));
		delete q;
		delete c;
		EXPECT_EQ(SQLObject::stmtList, "select list");
		EXPECT_EQ(SQLObject::stmtDocumentCheckin, "checkin text");
		EXPECT_EQ(SQLObject::stmtConnectionData, "connection data");
		EXPECT_EQ(SQLObject::stmtCountPreviews, "select id from documentpreviews where id > 0 and docid = ? order by id");
		EXPECT_FALSE(SQLObject::hasCheckinCheckout);  // no status statement 114
		EXPECT_FALSE(SQLObject::hasStringID);         // no hasStringIDs column, no error
		EXPECT_FALSE(SQLObject::LoadStatements(static_cast<database::query*>(nullptr)));
	}
	{
		xml_folder folder(status_rows());
		EXPECT_TRUE(SQLObject::LoadStatements(ICoreServiceUtils::get_datapool()));
		EXPECT_TRUE(SQLObject::hasCheckinCheckout);
		EXPECT_EQ(SQLObject::stmtDocumentCheckin, kCheckin);
		EXPECT_EQ(SQLObject::stmtDocumentStatus, "select status");
		EXPECT_EQ(SQLObject::stmtCountPreviews, "\"documentpreviews.xml\" select id node "
												"documentpreviews.documentpreview where id > 0 and docid = ? orderby id");
	}
	{
		xml_folder folder({{36, "list"}});
		EXPECT_TRUE(SQLObject::LoadStatements(ICoreServiceUtils::get_datapool()));
		EXPECT_TRUE(SQLObject::hasCheckinCheckout);  // never set false by a load
		EXPECT_EQ(SQLObject::stmtList, "list");
	}
}

// --- the XML form ---

TEST(CheckedOutDocuments, XmlFormWrittenAndReadBack)
{
	list_scope scope;
	checkedout_doc d(UIDRef::gNull, "", "u@h:c", "/p/x.vezi", nullptr);
	std::unique_ptr<XMLNode> n(d.toXml());
	const std::string w = written(n.get());
	EXPECT_TRUE(std::regex_search(w, std::regex("^<document id=\"_\" path=\"/p/x.vezi\" "
												"date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\">")))
		<< w;
	EXPECT_NE(w.find("<connection id=\"u@h:c\"/>"), std::string::npos) << w;
	EXPECT_NE(w.find(kDefaultObj), std::string::npos) << w;
	EXPECT_LT(w.find("<connection"), w.find("<obj"));

	cxml xml(nullptr, true);
	std::unique_ptr<checkedout_doc> back(checkedout_doc::create(parse_document(xml, w)));
	ASSERT_TRUE(back);
	ASSERT_TRUE(back->obj);
	EXPECT_EQ(back->obj->fDocType, SQLObject::kUnknownDocument);
	EXPECT_EQ(back->obj->fServerStatus, -2);
	EXPECT_EQ(back->connectID, "u@h:c");
	EXPECT_EQ(back->path, "/p/x.vezi");
	EXPECT_TRUE(back->documentID.empty());
	EXPECT_TRUE(back->obj->GetObjectId().s1.empty());

	// An id that begins with an underscore keeps it.
	checkedout_doc u(UIDRef::gNull, "_x", "", "/p/y.vezi", nullptr);
	std::unique_ptr<XMLNode> un(u.toXml());
	EXPECT_NE(written(un.get()).find("id=\"__x\""), std::string::npos);
	cxml ux(nullptr, true);
	std::unique_ptr<checkedout_doc> uback(checkedout_doc::create(parse_document(ux, written(un.get()))));
	ASSERT_TRUE(uback);
	EXPECT_EQ(uback->documentID, "_x");
}

TEST(CheckedOutDocuments, XmlFormReaderCases)
{
	list_scope scope;
	struct row {
		const char* name;
		std::string xml;
		bool made;
		const char* fName;
		const char* status;
		SQLObject::DocType type;
	};
	const row rows[] = {
		{"no status, no docType", document_xml("_D", full_obj("")), true, "n", "", SQLObject::kInDesignDocument},
		{"docType vezi", document_xml("_D", full_obj("status=\"st\" docType=\"vezi\"")), true, "n", "st",
			SQLObject::kVEZIDocument},
		{"docType in another case", document_xml("_D", full_obj("docType=\"InDesign\"")), true, "n", "",
			SQLObject::kUnknownDocument},
		{"no connection", "<document id=\"_D\" path=\"/p\">" + full_obj("") + "</document>", false, "", "",
			SQLObject::kUnknownDocument},
		{"no obj", document_xml("_D", ""), false, "", "", SQLObject::kUnknownDocument},
		{"no path", "<document id=\"_D\"><connection id=\"c\"/>" + full_obj("") + "</document>", false, "", "",
			SQLObject::kUnknownDocument},
		{"an integer that is text", document_xml("_D", "<obj id1=\"x\"/>"), false, "", "", SQLObject::kUnknownDocument},
		{"a missing required text",
			document_xml("_D",
				"<obj id1=\"1\" id2=\"2\" id3=\"3\" stringid=\"_s\" domain=\"d\" markt=\"m\" auftragsinfo1=\"a\" "
				"auftragsinfo2=\"b\" serverStatus=\"4\" documentInfo=\"i\" path=\"/p\" url=\"u\" canOverrideURL=\"0\" "
				"canOverrideLocal=\"1\" toDelete=\"0\" linked=\"1\" doubleClickID=\"5\" statementID=\"6\" depth=\"2\" "
				"exists=\"1\"/>"),
			false, "", "", SQLObject::kUnknownDocument},
		{"a real where an integer belongs", document_xml("_D", with(full_obj(""), "id1=\"1\"", "id1=\"1.5\"")), false,
			"", "", SQLObject::kUnknownDocument},
	};
	for (const row& r : rows) {
		cxml xml(nullptr, true);
		std::unique_ptr<checkedout_doc> d(checkedout_doc::create(parse_document(xml, r.xml)));
		EXPECT_EQ(d != nullptr, r.made) << r.name;
		if (!d || !r.made)
			continue;
		ASSERT_TRUE(d->obj);
		EXPECT_EQ(d->obj->fName, r.fName) << r.name;
		EXPECT_EQ(d->obj->fStatus, r.status) << r.name;
		EXPECT_EQ(d->obj->fDocType, r.type) << r.name;
		EXPECT_EQ(d->obj->GetObjectId().s1, "s") << r.name;
		EXPECT_EQ(d->obj->GetDepth(), 2) << r.name;
		EXPECT_TRUE(d->obj->fExists) << r.name;
	}

	for (const char* name : {"007", "1.5", "true"}) {
		cxml xml(nullptr, true);
		std::string obj = full_obj("");
		obj.replace(obj.find("name=\"n\""), 8, std::string("name=\"") + name + "\"");
		std::unique_ptr<checkedout_doc> d(checkedout_doc::create(parse_document(xml, document_xml("_D", obj))));
		ASSERT_TRUE(d && d->obj) << name;
		EXPECT_EQ(d->obj->fName, name);
	}
}

// --- the list ---

TEST(CheckedOutDocuments, PathRuleLookupsAndOrder)
{
	list_scope scope;
	const struct {
		const char* a;
		const char* b;
		bool same;
	} paths[] = {
		{"/f/x.indd", "/f/x.vezi", true},
		{"/f/x.indd", "/f/x", true},
		{"/f/x.indd", "/g/x.indd", false},
		{"/f/x.tar.gz", "/f/x.tar.zip", true},
		{"/f/x.tar.gz", "/f/x.gz", false},
	};
	for (const auto& p : paths)
		EXPECT_EQ(checkedout_docs::same_path(p.a, p.b), p.same) << p.a << " " << p.b;

	checkedout_docs list;
	SQLObject o;
	cfile file(cstring("/f/x.vezi"));
	EXPECT_EQ(list.addOrUpdate("D1", "c", file), nullptr);
	EXPECT_EQ(list.addOrUpdate(file, &o), nullptr);
	EXPECT_EQ(list.addOrUpdate(UIDRef::gNull), nullptr);
	EXPECT_EQ(list.addOrUpdate(UIDRef::gNull, &o), nullptr);
	EXPECT_EQ(list.length(), 0);

	itemtest::Doc doc;
	doc.d->fPath = "/f/x.indd";
	const UIDRef ref(doc.db(), UID(1));
	auto* bound = new checkedout_doc(UIDRef::gNull, "D1", "c", "/f/x.vezi", nullptr);
	list.insert(bound, -1);
	EXPECT_EQ(list.find(ref), bound);
	EXPECT_TRUE(bound->docRef == ref);
	doc.d->fPath = "/elsewhere/y.vezi";
	EXPECT_EQ(list.find(ref), bound);  // by reference now
	EXPECT_EQ(list.find(cstring("/f/x"), cstring("c")), bound);
	EXPECT_EQ(list.find(cstring("/f/x"), cstring("d")), nullptr);
	EXPECT_EQ(list.find_by_id("D1"), bound);
	list.clear(true);

	const char* ids[] = {"b", "a", "b", ""};
	for (int i = 0; i < 4; ++i)
		list.insert(new checkedout_doc(UIDRef::gNull, cstring(std::to_string(i).c_str()), ids[i], "/p", nullptr), -1);
	list.sortByConnectionID();
	std::string order;
	for (checkedout_doc* d = list.first(); d; d = list.next())
		order += "[" + std::string(d->connectID.c_str()) + d->documentID.c_str() + "]";
	EXPECT_EQ(order, "[3][a1][b0][b2]");
	checkedout_doc* taken = list.remove_by_id("1");
	ASSERT_NE(taken, nullptr);
	delete taken;
	EXPECT_EQ(list.length(), 3);
	list.clear(true);
}

// --- the connection id ---

TEST(DocumentsListConnection, ServerPoolFolderAndOfflinePolicy)
{
	list_scope scope;
	MainLog log;
	{
		database server(SOAP, order(), no_unicode, database::kRecordingOff);
		server.user = "u";
		server.server = "h";
		server.client = "c";
		connection::fDovantSoap = &server;
		connection::fDovantChecked = true;
		EXPECT_EQ(DLS::current_connect_id(), "u@h:c");
		EXPECT_TRUE(DLS::st2ndConnectionChecked);
		connection::fDovantSoap = nullptr;
	}
	EXPECT_EQ(log.take().find("WARNING"), std::string::npos);

	DLS::reset();
	{
		xml_folder folder({{36, "list"}});
		EXPECT_EQ(DLS::current_connect_id(), cfile(cstring(folder.dir.path().c_str())).fullpath());
	}

	DLS::reset();
	SQLObject::stmtConnectionData = "select connection";
	SQLObject::hasCheckinCheckout = true;
	connection::fDovantPrefs = CoreDocumentServices::kDovantFullOfflineOP;
	connection::fDovantLabel = "u@srv:cl";
	EXPECT_EQ(DLS::current_connect_id(), "u@srv:cl");
	EXPECT_EQ(DLS::current_connect_id(), "u@srv:cl");
	EXPECT_FALSE(SQLObject::hasCheckinCheckout);
	EXPECT_FALSE(DLS::st2ndConnectionChecked);
	EXPECT_TRUE(DLS::st2ndConnectionFailed);
	const std::string text = log.take();
	const std::string warning = "dovant:vomraserver connection failed : Connecting to doovant:vomraserver failed, the "
								"current configuration allows unlimited operation in offline mode.";
	const size_t at = text.find(warning);
	EXPECT_NE(at, std::string::npos) << text;
	EXPECT_EQ(text.find(warning, at + 1), std::string::npos) << text;
	connection::fDovantPrefs = 0;
	connection::fDovantLabel = cstring();
	connection::fDovantChecked = false;
}

// --- the service and its status file ---

TEST(DocumentsListService, OffWhileNoStatusStatementWasLoaded)
{
	list_scope scope;
	home_scope home;
	cfile file(cstring("/abs/doc.vezi"));
	EXPECT_EQ(IDocumentsServiceUtils::document_checkedout("D7", "c", file), 0);
	EXPECT_EQ(IDocumentsServiceUtils::checkin_document("D7", "/abs/doc.vezi"), -1);
	EXPECT_EQ(IDocumentsServiceUtils::revert_document("D7", "/abs/doc.vezi"), -1);
	EXPECT_EQ(DLS::srv()->load_checkout_status(), 0);
	SQLObject o;
	EXPECT_EQ(DLS::srv()->run_publication_script(&o, "x", "checkin", PMString(), UIDRef::gNull, false, nullptr), 0);
	EXPECT_FALSE(fs::exists(home.dir.path() + "/.config/davivod"));
}

TEST(DocumentsListService, StatusFileMadeAndReplacedPerConnection)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	MainLog& log = config.log;
	home_scope& home = config.home;
	const cstring me = DLS::current_connect_id();

	cfile file(cstring("/abs/doc.vezi"));
	EXPECT_EQ(IDocumentsServiceUtils::document_checkedout("D7", "", file), 0);
	const std::string first = status_text(home.status());
	EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documents>", 0), 0u) << first;
	EXPECT_NE(first.find("<document id=\"_D7\" path=\"/abs/doc.vezi\""), std::string::npos) << first;
	EXPECT_NE(first.find(std::string("<connection id=\"") + me.c_str() + "\"/>"), std::string::npos) << first;

	// Entries of another connection stay; the current one's are replaced.
	put_file(home.status(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documents>" +
			document_xml("_OTHER", full_obj(""), "someone@else:x") + document_xml("_OLD", full_obj(""), me.c_str()) +
			"</documents>");
	DLS::srv()->save_checkout_status();
	const std::string second = status_text(home.status());
	EXPECT_NE(second.find("id=\"_OTHER\""), std::string::npos) << second;
	EXPECT_EQ(second.find("id=\"_OLD\""), std::string::npos) << second;
	EXPECT_NE(second.find("id=\"_D7\""), std::string::npos) << second;

	// Read back: the current connection's entries, and all of them.
	EXPECT_EQ(DLS::srv()->load_checkout_status(), 0);
	EXPECT_EQ(DLS::stCheckedoutDocs.length(), 1);
	EXPECT_EQ(DLS::stAllCheckedoutDocs.length(), 2);
	EXPECT_TRUE(DLS::stAllCheckedoutLoaded);

	// No documents element: -54 and the message.
	log.take();
	put_file(home.status(), "<?xml version=\"1.0\"?><other/>");
	EXPECT_EQ(DLS::srv()->load_checkout_status(), -54);
	EXPECT_NE(log.take().find("is corrupted."), std::string::npos);
	DLS::srv()->save_checkout_status();
	EXPECT_EQ(status_text(home.status()), "<?xml version=\"1.0\"?><other/>");

	// A folder in the file's place: -1302, nothing written.
	fs::remove(home.status());
	fs::create_directories(home.status());
	EXPECT_EQ(DLS::srv()->load_checkout_status(), -1302);
	DLS::srv()->save_checkout_status();
	EXPECT_TRUE(fs::is_directory(home.status()));
	EXPECT_TRUE(fs::is_empty(home.status()));
}

TEST(DocumentsListService, OldStatusFileIsMoved)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	MainLog& log = config.log;
	home_scope& home = config.home;
	const std::string old = std::string(ICoreServiceUtils::plugin_path().c_str()) + "/checkout_" +
		csystem::getlogin().c_str() + ".xml";
	const std::string content = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documents>" +
		document_xml("_D1", full_obj(""), DLS::current_connect_id().c_str()) + "</documents>";
	put_file(old, content);
	EXPECT_EQ(DLS::srv()->load_checkout_status(), 0);
	const bool moved = !fs::exists(old);
	fs::remove(old);
	EXPECT_TRUE(moved);
	EXPECT_EQ(status_text(home.status()), content);
	EXPECT_EQ(DLS::stCheckedoutDocs.length(), 1);
	const std::string text = log.take();
	const std::string info = "Document checkout status is moved in the user dependent application preferences folder";
	EXPECT_NE(text.find(info), std::string::npos) << text;
	EXPECT_EQ(text.find(info, text.find(info) + 1), std::string::npos);
	EXPECT_NE(text.find("# Duplicating checkout.xml to private place : '" + home.status() + "'"), std::string::npos);
}

// --- check-in and revert ---

TEST(DocumentsListService, CheckinRunsTheStatementAndClosesTheDocument)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	MainLog& log = config.log;

	SQLObject entry(idtype(5, 6, 7, "a\"b"), "old.vezi", "", "", "", "", "", "", "/o", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	checkedout_doc doc(UIDRef::gNull, "D\"7", "", "/o/old.vezi", &entry);
	EXPECT_EQ(DLS::srv()->run_publication_script(&entry, SQLObject::stmtDocumentCheckin, "checkin", PMString(),
				  UIDRef::gNull, false, &doc),
		0);
	EXPECT_EQ(entry.fPath, "/n");
	EXPECT_EQ(entry.fName, "new.vezi");
	EXPECT_EQ(entry.fServerStatus, 3);
	EXPECT_EQ(entry.fDocumentID, "D\\\"7");  // the escaped form the script was given
	std::string text = log.take();
	EXPECT_NE(text.find("# Execute publications 'checkin' script for obj [5, 6, 7, \"a\"b\"]"), std::string::npos)
		<< text;

	entry.fPath = "/o";
	entry.fName = "old.vezi";
	EXPECT_EQ(DLS::srv()->checkin_document(&entry, false, true, &doc), 201);  // not open
	EXPECT_EQ(entry.fPath, "/n");
	EXPECT_EQ(entry.fName, "new.vezi");
	EXPECT_EQ(entry.fServerStatus, -2);  // the check-in resets the status
	text = log.take();
	EXPECT_NE(text.find("# Check in document '/o', 'old.vezi'"), std::string::npos) << text;
	EXPECT_NE(text.find("# Execute publications 'checkin' script for obj [5, 6, 7, \"a\"b\"]"), std::string::npos);

	// The script's values: a string id with a quote and a backslash stays
	// one text.
	SQLObject::stmtDocumentCheckin = "int main () { printf (\"[%s|%s|%s]\\n\", gRecordStringID, gDocumentID, "
									 "gDocumentPath); *gDocumentStatus = 9; return 0; }";
	SQLObject tricky(idtype(1, 0, 0, "x\\\";y"), "t.vezi", "", "", "", "", "", "", "/t", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	testing::internal::CaptureStdout();
	EXPECT_EQ(DLS::srv()->run_publication_script(&tricky, SQLObject::stmtDocumentCheckin, "checkin", PMString(),
				  UIDRef::gNull, false, nullptr),
		0);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("[x\\\";y||/t/t.vezi]"), std::string::npos) << out;
	EXPECT_EQ(tricky.fServerStatus, 9);
}

TEST(DocumentsListService, ScriptFailuresAndMissingStatements)
{
	loaded_config config("int main () { return -61; }");
	ASSERT_TRUE(config.loaded);
	MainLog& log = config.log;
	SQLObject entry(idtype(5, 0, 0, ""), "d.vezi", "", "", "", "", "", "", "/o", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	EXPECT_EQ(DLS::srv()->checkin_document(&entry, false, true, nullptr), -61);
	std::string text = log.take();
	EXPECT_NE(text.find("Document cannot be checked out, because a local version of this document already exists."),
		std::string::npos)
		<< text;
	EXPECT_EQ(entry.fName, "d.vezi");

	SQLObject::stmtDocumentCheckin.clear();
	SQLObject::stmtDocumentRevert.clear();
	EXPECT_EQ(DLS::srv()->checkin_document(&entry, false, true, nullptr), -1);
	EXPECT_EQ(DLS::srv()->revert_document(&entry, false, true, nullptr), -1);
	EXPECT_EQ(DLS::srv()->checkin_document(nullptr, false, true, nullptr), -1);
	text = log.take();
	EXPECT_NE(text.find("Missing configuration: checkin : The current configuration supports extended document status "
						"and checkin / checkout, but there is no checkin script defined (Panelstatement 115)."),
		std::string::npos)
		<< text;
	EXPECT_NE(text.find("there is no revert script defined (Panelstatement 117)."), std::string::npos);

	// Reverting by path: the entry of the list with its object.
	SQLObject::stmtDocumentRevert = "int main () { return 0; }";
	cfile file(cstring("/o/d.vezi"));
	checkedout_doc* d = DLS::stCheckedoutDocs.addOrUpdate("D5", "", file);
	ASSERT_NE(d, nullptr);
	EXPECT_EQ(IDocumentsServiceUtils::revert_document("D5", "/o/d.indd"), -1);  // no entry object yet
	d->set_obj(&entry);
	EXPECT_EQ(IDocumentsServiceUtils::revert_document("D5", "/o/d.indd"), 201);
}

// --- the file search ---

TEST(DocumentsListSearch, AskingHintsAndPools)
{
	MainLog log;
	testutil::temp_dir dir("docslist-search");
	const std::string mine = dir.path() + "/mine.vezi";
	put_file(mine, "x");
	{
		xml_folder folder({{36, "list"}});
		searchmethod ask(1, "n", "s", "d", "ask", false, 0);
		ask.mypath = mine.c_str();
		EXPECT_TRUE(ask.get_file("").fullpath().empty());
		EXPECT_EQ(ask.label, " : File not found: ");
		EXPECT_NE(log.take().find("searchmethod::get_file : Cannot ask for file."), std::string::npos);
		EXPECT_EQ(ask.get_file("").fullpath(), mine);
		EXPECT_EQ(ask.label, "mine.vezi");
		EXPECT_EQ(log.take().find("Cannot ask"), std::string::npos);

		searchmethod always(2, "n", "s", "d", "ASKALWAYS", false, 0);
		always.mypath = mine.c_str();
		for (int i = 0; i < 2; ++i) {
			EXPECT_TRUE(always.get_file("").fullpath().empty());
			EXPECT_NE(log.take().find("Cannot ask for file."), std::string::npos) << i;
		}
		searchmethod other(3, "n", "s", "d", "word", false, 0);
		EXPECT_TRUE(other.get_file("").fullpath().empty());
		EXPECT_TRUE(other.label.empty());
	}
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(5, 'U');\n"
			 "create table pageitems(id integer, scriptid integer, dataVEZI text);\n"
			 "create table panelstatements(id integer, statement text)");
	{
		testutil::Quiet quiet;
		ASSERT_TRUE(connection::login(datapool::DATABASE_Pool, "vomra_login", "u", "", "", "", no_unicode,
			database::kRecordingOff, cstring()));
	}
	searchmethod sql(4, "n", "s", "d", "ask", false, 0);
	sql.mypath = mine.c_str();
	EXPECT_TRUE(sql.get_file("").fullpath().empty());
	EXPECT_EQ(sql.label, " : File not found: ");
	connection::logout(datapool::DATABASE_Pool);
}

// --- hostile status files and paths ---

TEST(DocumentsListService, HostileStatusFilesAndPaths)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	MainLog& log = config.log;
	home_scope& home = config.home;
	const std::string me = DLS::current_connect_id().c_str();

	// 1 MB that is no XML: corrupted.
	put_file(home.status(), std::string(1u << 20, '<'));
	EXPECT_EQ(DLS::srv()->load_checkout_status(), -54);
	EXPECT_EQ(DLS::stCheckedoutDocs.length(), 0);

	// 10,000 entries, every tenth of another connection, every hundredth
	// with a wrong type: those are skipped.
	std::string big = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documents>";
	for (int i = 0; i < 10000; ++i) {
		std::string obj = full_obj("");
		if (i % 100 == 1)
			obj.replace(obj.find("depth=\"2\""), 9, "depth=\"deep\"");
		big += document_xml("_D" + std::to_string(i), obj, i % 10 == 0 ? "other" : me);
	}
	big += "</documents>";
	put_file(home.status(), big);
	EXPECT_EQ(DLS::srv()->load_checkout_status(), 0);
	EXPECT_EQ(DLS::stCheckedoutDocs.length(), 8900);
	EXPECT_EQ(DLS::stAllCheckedoutDocs.length(), 9900);
	DLS::srv()->save_checkout_status();
	cxml xml(nullptr, true);
	ASSERT_TRUE(xml.parse(cstring(home.status().c_str()), nullptr, order(), order(), cxml::kParserDefault));
	EXPECT_EQ(DLS::srv()->load_checkout_status(), 0);
	EXPECT_EQ(DLS::stCheckedoutDocs.length(), 8900);
	EXPECT_EQ(DLS::stAllCheckedoutDocs.length(), 8900 + 1000);

	// A script that writes 5,000 bytes: cut at the buffer's end.
	SQLObject::stmtDocumentCheckin =
		cstring(("int main () { strcpy (gDocumentPath, \"/" + std::string(4999, 'p') + "\"); return 0; }").c_str());
	SQLObject entry(idtype(5, 0, 0, ""), "d.vezi", "", "", "", "", "", "", "/o", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	log.take();
	EXPECT_EQ(DLS::srv()->run_publication_script(&entry, SQLObject::stmtDocumentCheckin, "checkin", PMString(),
				  UIDRef::gNull, false, nullptr),
		0);
	EXPECT_EQ(entry.fPath, "");
	EXPECT_EQ(entry.fName.size(), 4094u);
	EXPECT_NE(log.take().find("cut"), std::string::npos);

	// A document path longer than the buffer reaches the script cut.
	SQLObject::stmtDocumentCheckin = "int main () { return 0; }";
	SQLObject longer(idtype(6, 0, 0, ""), cstring(std::string(5000, 'n').c_str()), "", "", "", "", "", "", "/o", "",
		0, 1, 0, SQLObject::kVEZIDocument);
	EXPECT_EQ(DLS::srv()->run_publication_script(&longer, SQLObject::stmtDocumentCheckin, "checkin", PMString(),
				  UIDRef::gNull, false, nullptr),
		0);
	EXPECT_EQ(longer.fPath.size() + 1 + longer.fName.size(), 4095u);
	EXPECT_NE(log.take().find("cut to 4095 bytes"), std::string::npos);
}

// --- the double-click action and the publication cache ---

TEST(DocumentsListEntry, DoubleClickActionFromSqlite)
{
	list_scope scope;
	sqlite_source src;
	src.exec("create table iuser(ID integer, LoginName text);\n"
			 "insert into iuser values(5, 'U');\n"
			 "create table pageitems(id integer, scriptid integer, dataVEZI text);\n"
			 "create table panelstatements(id integer, statement text);\n"
			 "create table docs(id integer, id2 integer, id3 integer, sid text, name text, dbl integer);\n"
			 "insert into docs values(5, 6, 7, 's', 'O''Neil', 42);\n"
			 "insert into docs values(5, 6, 7, 's', 'O', 13);\n"
			 "insert into docs values(5, 6, 7, 's', 'x'' or name = ''O', 7)");
	{
		testutil::Quiet quiet;
		ASSERT_TRUE(connection::login(datapool::DATABASE_Pool, "vomra_login", "u", "", "", "", no_unicode,
			database::kRecordingOff, cstring()));
	}
	// The name reaches the statement with its quote doubled, in every form;
	// the record id goes to the bound parameters.
	SQLObject::stmtDblClickAction =
		"select dbl from docs where name = '<Content_Name>' and id = ? and id2 = ? and id3 = ? and sid = ?";
	SQLObject o(idtype(5, 6, 7, "s"), "O'Neil", "", "", "", "", "", "", "", "", 0, 1, 0, SQLObject::kVEZIDocument);
	EXPECT_TRUE(o.LoadDoubleClickAction(ICoreServiceUtils::get_datapool()));
	EXPECT_EQ(o.fDoubleClickID, 42);

	SQLObject::stmtDblClickAction = "select dbl from docs where name = <Name> and sid = <StringID> and id = ? and "
									"id2 = ? and id3 = ? and sid = ?";
	SQLObject sneaky(idtype(5, 6, 7, "s"), "x' or name = 'O", "", "", "", "", "", "", "", "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	EXPECT_TRUE(sneaky.LoadDoubleClickAction(ICoreServiceUtils::get_datapool()));
	EXPECT_EQ(sneaky.fDoubleClickID, 7);  // the name is one text, its quotes doubled once
	connection::logout(datapool::DATABASE_Pool);
}

TEST(DocumentsListService, RevertInThePublicationCache)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	testutil::temp_dir cache("docslist-cache");
	const std::string oldCache = ICoreServiceUtils::cache_path(true).c_str();
	ICoreServiceUtils::set_cache_path(cstring(cache.path().c_str()));
	database server(SOAP, order(), no_unicode, database::kRecordingOff);
	server.client = "cl";
	connection::fDovantSoap = &server;
	connection::fDovantChecked = true;

	const std::string folder = cfile(cstring(cache.path().c_str())).fullpath().c_str() + std::string("/publication/cl/x");
	fs::create_directories(folder + "/d.vezi.meta");
	put_file(folder + "/d.vezi.meta/m.txt", "m");
	put_file(folder + "/d.vezi", "v");
	SQLObject inside(idtype(1, 0, 0, ""), "d.vezi", "", "", "", "", "", "", folder.c_str(), "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	EXPECT_EQ(DLS::srv()->revert_document(&inside, false, true, nullptr), 201);
	EXPECT_FALSE(fs::exists(folder + "/d.vezi.meta"));
	EXPECT_EQ(inside.fServerStatus, -2);

	// Outside the cache the folder stays.
	testutil::temp_dir elsewhere("docslist-elsewhere");
	fs::create_directories(elsewhere.path() + "/e.vezi.meta");
	SQLObject outside(idtype(1, 0, 0, ""), "e.vezi", "", "", "", "", "", "", elsewhere.path().c_str(), "", 0, 1, 0,
		SQLObject::kVEZIDocument);
	EXPECT_EQ(DLS::srv()->revert_document(&outside, false, true, nullptr), 201);
	EXPECT_TRUE(fs::exists(elsewhere.path() + "/e.vezi.meta"));

	connection::fDovantSoap = nullptr;
	connection::fDovantChecked = false;
	ICoreServiceUtils::set_cache_path(cstring(oldCache.c_str()));
}

TEST(DocumentsListService, PathsTheScriptWritesBack)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	// written: the path as the script leaves it in the buffer.
	const struct {
		const char* written;
		const char* folder;
		const char* name;
	} rows[] = {
		{R"(\\srv\share\d.vezi)", "", R"(\\srv\share\d.vezi)"},     // a network path stays
		{R"(c:\\docs\\d.vezi)", "", R"(c:\docs\d.vezi)"},           // doubled backslashes made single
		{"/n/m/d.vezi", "/n/m", "d.vezi"},                          // slashes stay
	};
	for (const auto& r : rows) {
		std::string literal;
		for (const char* c = r.written; *c; ++c)
			literal += *c == '\\' ? std::string("\\\\") : std::string(1, *c);
		SQLObject::stmtDocumentCheckin =
			cstring(("int main () { strcpy (gDocumentPath, \"" + literal + "\"); return 0; }").c_str());
		SQLObject entry(idtype(1, 0, 0, ""), "d.vezi", "", "", "", "", "", "", "/o", "", 0, 1, 0,
			SQLObject::kVEZIDocument);
		EXPECT_EQ(DLS::srv()->run_publication_script(&entry, SQLObject::stmtDocumentCheckin, "checkin", PMString(),
					  UIDRef::gNull, false, nullptr),
			0)
			<< r.written;
		EXPECT_EQ(entry.fPath, r.folder) << r.written;
		EXPECT_EQ(entry.fName, r.name) << r.written;
	}
}

TEST(DocumentsListService, FailedSaveKeepsTheOldFile)
{
	loaded_config config;
	ASSERT_TRUE(config.loaded);
	const std::string status = config.home.status();
	const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<documents></documents>";
	put_file(status, old);
	cfile file(cstring("/abs/doc.vezi"));
	ASSERT_NE(DLS::stCheckedoutDocs.addOrUpdate("D7", "", file), nullptr);
	// The child runs as a user who may read but not write the folder.
	for (const std::string& d : {config.home.dir.path(), config.home.dir.path() + "/.config"})
		fs::permissions(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
				fs::perms::others_read | fs::perms::others_exec);
	fs::permissions(fs::path(status).parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
			fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
	const bool kept = testutil::as_unprivileged([&] {
		cfile fi;
		cstring path;
		const OSStatus_ code = DLS::srv()->test_or_create_checkout_file(fi, path, true);
		DLS::srv()->save_checkout_status();
		return code == -1 && status_text(status) == old;
	});
	fs::permissions(fs::path(status).parent_path(), fs::perms::owner_all);
	EXPECT_TRUE(kept);
}
