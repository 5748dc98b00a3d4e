// Document services: the vezi check, closing and the document ids; the
// publishing-server entry points without a server (with the flag refresh,
// callback and task texts they use); the update folder; the choice of the
// network interface; and the export service writing streamed values.

#include <gtest/gtest.h>

#include <cerrno>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../common/child_process.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/temp_dir.h"
#include "../common/services.h"
#include "../pdfkit/kit_test_util.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/typedlists.h"
#include "db/define.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/exportservice.h"
#include "server/csoap.h"
#include "services/publication.h"
#include "services/syncservice.h"
#include "settings/args.h"
#include "document/cspread.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The run settings for one test (made when the process has none).
struct Settings {
	bool owned = !gArgs;
	Settings()
	{
		if (owned)
			args::init(cstring("/opt/vomra-documents-tests"));
	}
	~Settings()
	{
		gArgs->docid = cstring();
		gArgs->updatePath = cstring();
		if (owned)
			args::release();
	}
	Settings(const Settings&) = delete;
	Settings& operator=(const Settings&) = delete;
};

}  // namespace

TEST(DocumentService, VeziCheck)
{
	kittest::tempdir dir;
	struct Row {
		const char* content;
		bool isVezi;
	} rows[] = {
		{ "<vkt:elementlist version=\"4.1.6\">", true },
		{ "<?xml version=\"1.0\"?>\n<vkt:elementlist>", false },
		{ "", false },
		{ "<vkt:element", false },
	};
	for (const Row& row : rows) {
		std::ofstream(dir.file("f.vezi"), std::ios::binary) << row.content;
		cfile fi(cstring(dir.file("f.vezi").c_str()));
		bool isVezi = !row.isVezi;
		EXPECT_EQ(0, IDataPanelServiceUtils::is_vezi(fi, isVezi)) << row.content;
		EXPECT_EQ(row.isVezi, isVezi) << row.content;
	}
	bool isVezi = true;
	cfile folder(cstring(dir.path().c_str()));
	EXPECT_EQ(-1, IDataPanelServiceUtils::is_vezi(folder, isVezi));
	EXPECT_FALSE(isVezi);
	cfile missing(cstring(dir.file("none.vezi").c_str()));
	EXPECT_EQ(-1, IDataPanelServiceUtils::is_vezi(missing, isVezi));
}

TEST(DocumentService, OpenCloseAndIds)
{
	testutil::Quiet quiet;
	Settings settings;
	const cstring path = cstring(VOMRA_FIXTURES "/vezi/script_documents/Doc.vezi");
	EXPECT_EQ(201, IDataPanelServiceUtils::closefile(path, false));
	EXPECT_EQ(-1, IDataPanelServiceUtils::closefile(UIDRef::gNull, false));

	gArgs->docid = "9";
	cstring id;
	EXPECT_EQ(0, IDataPanelServiceUtils::get_api_document_id(id, UIDRef::gNull));
	EXPECT_EQ(std::string(id), "9");
	gArgs->docid = cstring();
	if (!GetFrontDocument()) {
		EXPECT_EQ(114, IDataPanelServiceUtils::get_api_document_id(id, UIDRef::gNull));
	}
	const testutil::services_scope services;

	const UIDRef doc = IDataPanelServiceUtils::openfile(path);
	ASSERT_TRUE(doc);
	EXPECT_TRUE(IDataPanelServiceUtils::openfile(path) == doc);  // the open document again
	// The element list: the whole document, a spread past the last one
	// (-1, no tree), options that ask for the saved form.
	cxmltree* tree = reinterpret_cast<cxmltree*>(1);
	EXPECT_EQ(0, IDataPanelServiceUtils::get_elements(tree, doc, 0, 0, ""));
	ASSERT_NE(nullptr, tree);
	ASSERT_NE(nullptr, tree->root);
	EXPECT_EQ(std::string(tree->root->fName), "vkt:elementlist");
	delete tree;
	cdocument* opened = doc.fDB->get_document();
	tree = reinterpret_cast<cxmltree*>(1);
	EXPECT_EQ(-1, IDataPanelServiceUtils::get_elements(tree, doc, 1, opened->fDocSpreads->GetSpreadCount(), ""));
	EXPECT_EQ(nullptr, tree);
	EXPECT_EQ(0, IDataPanelServiceUtils::get_elements(tree, doc, 0, 0, "content:tagged,properties"));
	ASSERT_NE(nullptr, tree);
	EXPECT_NE(nullptr, tree->root->find_child("settings"));
	delete tree;
	EXPECT_EQ(0, IDataPanelServiceUtils::get_elements(tree, doc, 0, 0, "content:tagged, properties"));
	EXPECT_EQ(nullptr, tree);
	EXPECT_EQ(-1, IDataPanelServiceUtils::export_vezi(UIDRef::gNull, "/tmp/x.vezi"));
	// The document written as `vezi` (folders made); a target that cannot be
	// replaced answers the error.
	const testutil::temp_dir out("docservice");
	const cstring saved(out.file("deep/x.vezi").c_str());
	EXPECT_EQ(0, IDataPanelServiceUtils::export_vezi(doc, saved));
	cfile savedFile(saved);
	bool savedIsVezi = false;
	EXPECT_EQ(0, IDataPanelServiceUtils::is_vezi(savedFile, savedIsVezi));
	EXPECT_TRUE(savedIsVezi);
	EXPECT_EQ(EINVAL, IDataPanelServiceUtils::export_vezi(doc, "/dev/full"));
	EXPECT_EQ(0, IDataPanelServiceUtils::get_api_document_id(id, doc));
	EXPECT_EQ(std::string(id), std::string(IDataPanelServiceUtils::get_document_id(doc)));

	EXPECT_EQ(0, IDataPanelServiceUtils::closefile(path, false));
	EXPECT_EQ(nullptr, gApp->get_doclist()->FindDoc(cfile(path)));
	EXPECT_EQ(201, IDataPanelServiceUtils::closefile(path, false));

	// A document of another owner stays open.
	cdocument* other = new cdocument(cstring(), PMPoint(100, 100), kZeroRect, kZeroRect, 1, false);
	EXPECT_EQ(-1, IDataPanelServiceUtils::closefile(GetUIDRef(other), false));
	delete other;
	cdocument::set_reader(nullptr);
}

// Asked before any data pool is defined, the URL-link destination script is
// missing for the whole run: a pool defined later is not read for it. (In a
// child process, which starts without the looked-for flag of this program.)
TEST(DocumentService, UrlLinkDestinationScriptAskedBeforeAnyPool)
{
	testutil::Quiet quiet;
	Settings settings;
	const fs::path folder = fs::temp_directory_path() / ("vomra_urllink0_" + std::to_string(getpid()));
	fs::create_directories(folder);
	std::ofstream(folder / "panelstatements.xml")
		<< "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<panelstatements>\n"
		   "<panelstatement><id>141</id><statement>int main () { return 0; }</statement></panelstatement>\n"
		   "</panelstatements>\n";
	EXPECT_TRUE(testutil::in_child([&] {
		if (ICoreServiceUtils::get_datapool(false, true).defined() || sync_service::has_urllink_dest_script())
			return false;
		ICoreServiceUtils::set_xmlpath(cstring(folder.c_str()));
		const bool found = sync_service::has_urllink_dest_script() ||
						   !sync_service::get_urllink_dest(UIDRef::gNull, "http://h/a.jpg", "a.jpg").empty();
		return ICoreServiceUtils::get_datapool(false, true).defined() && !found;
	}));
	fs::remove_all(folder);
}

// The URL-link destination script of an XML data folder runs with the image's
// address (quotes kept) and name and answers the folder it leaves; it is
// looked for once per run. The metadata archive has no writer; the asset
// download forwards the transfer's codes and answer.
TEST(DocumentService, UrlLinkDestinationMetadataAndAssets)
{
	testutil::Quiet quiet;
	Settings settings;
	const fs::path folder = fs::temp_directory_path() / ("vomra_urllink_" + std::to_string(getpid()));
	fs::create_directories(folder);
	std::ofstream(folder / "panelstatements.xml")
		<< "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<panelstatements>\n"
		   "<panelstatement><id>141</id><statement>int main () { strcpy (gDestFolder, \"/dest/\"); "
		   "strcat (gDestFolder, gDestName); strcat (gDestFolder, \"|\"); strcat (gDestFolder, gURL); "
		   "return 0; }</statement></panelstatement>\n</panelstatements>\n";
	ICoreServiceUtils::set_xmlpath(cstring(folder.c_str()));
	EXPECT_TRUE(sync_service::has_urllink_dest_script());
	EXPECT_EQ(std::string(sync_service::get_urllink_dest(UIDRef::gNull, "http://h/a\"b\\c.jpg", "c.jpg")),
		"/dest/c.jpg|http://h/a\"b\\c.jpg");
	corestate::set_xmlpath(cstring(), nullptr);
	ICoreServiceUtils::reset_global_buffers();
	EXPECT_TRUE(sync_service::has_urllink_dest_script());  // once per run

	// Without the writer of the batch layer no archive is made.
	const fs::path archive = folder / "doc.vezi.meta.zip";
	const auto writer = DataPanelDocumentServices::get_metadata_writer();
	DataPanelDocumentServices::set_metadata_writer(nullptr);
	EXPECT_EQ(DataPanelDocumentServices::kNoMetadataArchiveErr,
		IDataPanelServiceUtils::create_doc_metadata(UIDRef::gNull, "", cfile(archive.c_str()), 7));
	EXPECT_FALSE(fs::exists(archive));
	DataPanelDocumentServices::set_metadata_writer(writer);

	std::ofstream(folder / "asset.txt") << "asset bytes";
	cstring answer = "old";
	size_t received = 7;
	EXPECT_EQ(1, IDataPanelServiceUtils::aem_get_asset("nohost", "", "", "", "", answer, received));
	EXPECT_EQ(0u, received);
	EXPECT_TRUE(answer.empty());
	fs::remove_all(folder);
}

TEST(DovantDocuments, WithoutServer)
{
	Settings settings;
	cfile fi(cstring("/tmp/none.vezi"));
	EXPECT_EQ(nullptr, ICoreServiceUtils::get_dovant_connection());
	EXPECT_EQ(400, ICoreServiceUtils::checkout_document("12", "", "", fi));
	EXPECT_EQ(-1, ICoreServiceUtils::document_status("12", ""));
	EXPECT_EQ(400, ICoreServiceUtils::download_metadata("12", "", fi));
	EXPECT_EQ(400, ICoreServiceUtils::revert_document("12", "", fi));
	EXPECT_EQ(400, ICoreServiceUtils::checkin_document("12", "", fi));
	EXPECT_EQ(400, ICoreServiceUtils::upload_metadata("12", "/tmp/none.vezi", "", "", 0, ""));

	// The steps after the connection check.
	connection::fDovantPrefs = 0;
	const auto s = ICoreServiceUtils::refresh_dovant_settings();
	EXPECT_EQ(57, connection::fDovantPrefs);
	EXPECT_TRUE(s.localbackup && s.updateprogress);
	EXPECT_EQ(CoreDocumentServices::kAutoDownload, s.mode);
	EXPECT_EQ(CoreDocumentServices::kAlwaysDownload, ICoreServiceUtils::settings_of(6).mode);
	EXPECT_EQ(CoreDocumentServices::kNeverDownload, ICoreServiceUtils::settings_of(4).mode);
	EXPECT_FALSE(ICoreServiceUtils::settings_of(6).localbackup);
	EXPECT_EQ(std::string(ICoreServiceUtils::checkin_task_name("D1", 48000000)),
		"Checking in 'D1' (45.78MB, estimated time  0:16:40)...");
	EXPECT_TRUE(std::regex_match(std::string(ICoreServiceUtils::checkout_callback("")),
		std::regex("mac:[0-9A-F]{12};")));
	EXPECT_TRUE(std::regex_match(std::string(ICoreServiceUtils::checkout_callback("cb;")),
		std::regex("cb;mac:[0-9A-F]{12};")));
}

TEST(DovantDocuments, UpdateRecording)
{
	Settings settings;
	const std::string dump = std::string(ICoreServiceUtils::app_path()) + "/dump";
	const bool existed = fs::exists(dump);
	EXPECT_EQ(std::string(ICoreServiceUtils::get_updatepath()), dump);
	EXPECT_TRUE(fs::is_directory(dump));
	if (!existed)
		fs::remove_all(dump);
	kittest::tempdir dir;
	EXPECT_EQ(0, ICoreServiceUtils::set_updatepath(cstring(dir.file("a/b").c_str())));
	EXPECT_TRUE(fs::is_directory(dir.file("a/b")));
	EXPECT_EQ(std::string(ICoreServiceUtils::get_updatepath()), dir.file("a/b"));

	EXPECT_EQ(0, ICoreServiceUtils::enable_recording_updates(true));
	EXPECT_FALSE(ICoreServiceUtils::can_record_updates());
	ICoreServiceUtils::set_updatetype(CoreDocumentServices::kUpdateRecord);
	EXPECT_TRUE(ICoreServiceUtils::can_record_updates());
	ICoreServiceUtils::set_updatetype(CoreDocumentServices::kUpdateStd);
}

TEST(DovantDocuments, NetworkInterfaceChoice)
{
	using N = csystem::netif;
	const N lo{ "lo", true, { 1, 2, 3, 4, 5, 6 } };
	const N eth0{ "eth0", false, { 0xAA, 0, 0, 0, 0, 1 } };
	const N eth0zero{ "eth0", false, {} };
	const N wlan{ "wlan0", false, { 0xBB, 0, 0, 0, 0, 2 } };
	const N enp{ "enp3s0", false, { 0xCC, 0, 0, 0, 0, 3 } };
	struct Row {
		std::vector<N> ifs;
		int pick;
	} rows[] = {
		{ { lo, enp, eth0 }, 2 },
		{ { lo, wlan, enp }, 1 },
		{ { eth0zero, enp }, 1 },
		{ { lo }, -1 },
		{ {}, -1 },
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.pick, csystem::pick_netif(row.ifs)) << row.ifs.size();
}

namespace {

// Streams pieces into a service as a query column would.
template <class Service>
void stream(Service& s, const std::vector<std::string>& pieces, bool last = true)
{
	int32 id = 7;
	define_exporter ex(s.as_order(), &id, 32000, cstring());
	ex.first_call(0);
	for (const std::string& p : pieces)
		ex.data_call(const_cast<char*>(p.data()), p.size());
	if (last)
		ex.last_call();
}

// Runs write with the file size limit at 100 bytes (SIGXFSZ ignored), then
// puts both back.
template <class Write>
void with_small_file_limit(Write&& write)
{
	struct rlimit old;
	ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
	auto oldHandler = signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = old;
	small.rlim_cur = 100;
	ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
	write();
	setrlimit(RLIMIT_FSIZE, &old);
	signal(SIGXFSZ, oldHandler);
}

int entries(const std::string& folder)
{
	int n = 0;
	for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
		++n;
	return n;
}

}  // namespace

TEST(ExportService, AppendsAndKeepsTheOldFileOnFailure)
{
	MainLog log;
	kittest::tempdir dir;
	const std::string path = dir.file("sub/value.bin");
	{
		export_service s(cfile(cstring(path.c_str())));
		stream(s, {});
	}
	EXPECT_TRUE(fs::exists(path));
	EXPECT_EQ("", slurp(path));
	{
		export_service s(cfile(cstring(path.c_str())));
		stream(s, { "abc", "def" });
		stream(s, { "gh" });  // a second value is appended too
	}
	EXPECT_EQ("abcdefgh", slurp(path));

	// A value that ends before its last piece leaves the earlier file.
	{
		export_service s(cfile(cstring(path.c_str())));
		stream(s, { "xyz" }, false);
	}
	EXPECT_EQ("abcdefgh", slurp(path));
	EXPECT_NE(std::string::npos, log.take().find("the earlier file is kept"));

	// A write the system refuses (file size limit) is logged; the old file
	// stays as it was and no temporary file is left.
	ErrorCode err = 0;
	with_small_file_limit([&] {
		export_service s(cfile(cstring(path.c_str())));
		stream(s, { std::string(20000, 'x') });
		err = s.error();
	});
	EXPECT_EQ(EFBIG, err);
	EXPECT_EQ("abcdefgh", slurp(path));
	EXPECT_NE(std::string::npos, log.take().find("failed"));
	EXPECT_EQ(1, entries(dir.file("sub")));
}

// The second exporter replaces the file with every value; a value without its
// last piece, or one the system refuses to write, leaves the earlier file.
TEST(ExportService, TheSecondFormReplacesTheFile)
{
	MainLog log;
	kittest::tempdir dir;
	const std::string path = dir.file("a/b/value.bin");
	const cfile target(cstring(path.c_str()));
	{
		export_service_2 s(target);
		EXPECT_EQ(0, s.handler(nullptr, nullptr));
		stream(s, {"abc", "def"});
		EXPECT_FALSE(s.opened);
		EXPECT_EQ("abcdef", slurp(path));
		stream(s, {"gh"});
	}
	EXPECT_EQ("gh", slurp(path));
	{
		export_service_2 s(target);
		stream(s, {});
	}
	EXPECT_EQ("", slurp(path));
	std::ofstream(path) << "old";
	{
		export_service_2 s(target);
		stream(s, {"xyz"}, false);
		EXPECT_TRUE(s.opened);
		stream(s, {"uvw"}, false);  // a new value drops the open one
		EXPECT_EQ("old", slurp(path));
	}
	EXPECT_EQ("old", slurp(path));
	EXPECT_NE(std::string::npos, log.take().find("the earlier file is kept"));

	int err = 0;
	with_small_file_limit([&] {
		export_service_2 s(target);
		stream(s, {std::string(20000, 'x'), "more"});
		err = s.error();
	});
	EXPECT_EQ(EFBIG, err);
	EXPECT_EQ("old", slurp(path));
	EXPECT_EQ(1, entries(dir.file("a/b")));
}

TEST(Publication, OnlyInAPublishingServerPool)
{
	Settings settings;
	MainLog log;
	EXPECT_EQ(std::string(publication::get_publication_folder("/c", "cl", "D7").c_str()),
		"/c/publication/cl/94f5a64e61ba849a9213f6b6f62b151d/");
	// The client is one path component: the folder stays below the cache.
	const struct {
		const char* client;
		const char* part;
	} kClients[] = {{"cl", "cl"}, {"../x", ".._x"}, {"..", "_"}, {".", "_"}, {"a\\b/c", "a_b_c"}, {"...", "..."},
		{"", ""}};
	for (const auto& c : kClients) {
		EXPECT_EQ(std::string(publication_client(c.client).c_str()), c.part) << c.client;
		EXPECT_EQ(std::string(publication::get_publication_folder("/c", c.client, "D7").c_str()),
			std::string("/c/publication/") + c.part + "/94f5a64e61ba849a9213f6b6f62b151d/")
			<< c.client;
	}
	StringList list;
	list.insert(new cstring("a"));
	list.insert(new cstring("Bb"));
	EXPECT_TRUE(publication::list_contains(&list, "Bb"));
	EXPECT_FALSE(publication::list_contains(&list, "bb"));
	EXPECT_FALSE(publication::list_contains(nullptr, "a"));
	list.clear(true);

	// Without a publishing-server pool nothing is touched: one log line, -1.
	const std::string dir = testing::TempDir() + "/publication-" + std::to_string(getpid());
	std::filesystem::create_directories(dir);
	std::ofstream(dir + "/D7.vezi") << "doc";
	cstring path(dir + "/D7.vezi");
	cstring out;
	EXPECT_EQ(publication::checkout_document_with_server("D7", out), -1);
	EXPECT_TRUE(out.empty());
	EXPECT_EQ(publication::checkin_document_with_server("D7", path), -1);
	EXPECT_EQ(publication::revert_document_with_server("D7", path), -1);
	const std::string text = log.take();
	EXPECT_NE(text.find("# Error: attempt to checkout a document in a non-soap / non DozUdidav environment\n"),
		std::string::npos);
	size_t checkins = 0;
	for (size_t p = 0; (p = text.find("# Error: attempt to checkin a document in a non-soap", p)) != std::string::npos;
		 ++p)
		++checkins;
	EXPECT_EQ(checkins, 2u);
	std::ifstream in(dir + "/D7.vezi");
	EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "doc");
	std::filesystem::remove_all(dir);
}
