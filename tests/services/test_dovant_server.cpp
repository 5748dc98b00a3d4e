// The core services' document operations on a publishing-server connection
// against the loopback fake server: the preference flags written into the
// connection before each operation (check-out mode, local backup, progress),
// the hardware address in the check-out's options, the metadata download into
// the ".meta" file of the publication folder, the session-conflict alert of
// result code 14, the metadata upload of a document whose archive has no
// writer (nothing sent), the check-in and revert of a local file, and two
// check-outs of one document into its publication folder.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "../server/soap_fake_documents.h"
#include "base/csystem.h"
#include "server/csoap.h"
#include "services/connection.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/publication.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A connection to the fake installed as the connection of the document
// operations for the lifetime of the object; the cache folder below dir.
struct dovant_scope {
	soaptest::python_fake fake;
	csoap con{order(), no_unicode};
	std::string oldCache = ICoreServiceUtils::cache_path(true).c_str();
	bool ok = false;

	dovant_scope(const std::string& rules, const std::string& cache)
	{
		ok = fake.start("{\"generation\": 2, \"handshake\": \"publications=ruk4\", \"rules\": " + rules + "}") &&
			con.login(cstring(fake.url()), "u", "p", "de", "cl", false);
		ICoreServiceUtils::set_cache_path(cstring(cache));
		connection::fDovantSoap = &con;
		connection::fDovantChecked = true;
		connection::fDovantLabel = "u@fake:cl";
	}
	~dovant_scope()
	{
		connection::fDovantSoap = nullptr;
		connection::fDovantChecked = false;
		connection::fDovantPrefs = 0;
		connection::fDovantLabel = cstring();
		ICoreServiceUtils::set_cache_path(cstring(oldCache));
	}
	std::vector<json> requests() const { return soaptest::document_requests(fake); }
};

using soaptest::read_file;
using soaptest::write_file;

TEST(DovantServer, TheFlagsSteerTheCheckOut)
{
	testutil::temp_dir tmp("dovant-server");
	const fs::path dir = tmp.path();
	MainLog log;
	struct row {
		int32 prefs;
		csoap::dovant_checkout mode;
		bool backup;
		bool progress;
		std::vector<std::string> options;  // of the check-out requests
		ErrorCode result;
	} rows[] = {
		// never download: the missing shared path fails at once
		{ICoreServiceUtils::kDovantNeverDownload, csoap::kNeverDownload, false, false, {"download:auto;"}, -43},
		// always download: forced at once (the fake then answers the path
		// again: no content, forced, -43)
		{ICoreServiceUtils::kDovantAlwaysDownload | ICoreServiceUtils::kDovantLocalBackup, csoap::kAlwaysDownload,
			true, false, {"download:true;"}, -43},
		// automatic: a second request, forced
		{ICoreServiceUtils::kDovantAutoDownload | ICoreServiceUtils::kDovantShowProgress, csoap::kAutoDownload, false,
			true, {"download:auto;", "download:true;"}, -43},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.prefs);
		dovant_scope s(R"([{"op": "checkoutDocument", "document": {"path": ")" + (dir / "missing.vezi").string() +
				"\"}}]",
			(dir / "cache").string());
		ASSERT_TRUE(s.ok) << s.fake.failure;
		connection::fDovantPrefs = r.prefs;
		cfile fi;
		EXPECT_EQ(ICoreServiceUtils::checkout_document("D7", "", "cb;", fi, false), r.result);
		EXPECT_EQ(s.con.checkout_mode, r.mode);
		EXPECT_EQ(s.con.localbackup, r.backup);
		EXPECT_EQ(s.con.updateprogress, r.progress);
		const std::vector<json> q = s.requests();
		ASSERT_EQ(q.size(), r.options.size());
		for (size_t i = 0; i < q.size(); ++i) {
			const std::string options = q[i]["fields"]["options"];
			EXPECT_TRUE(std::regex_match(options, std::regex(r.options[i] + "zip:true;cb;mac:[0-9A-F]{12};")))
				<< options;
		}
	}
}

TEST(DovantServer, CheckOutWithMetadataThenCheckInAndRevert)
{
	testutil::temp_dir tmp("dovant-server");
	const fs::path dir = tmp.path();
	MainLog log;
	write_file(dir / "shared" / "D7.vezi", "shared");
	dovant_scope s(R"([{"op": "checkoutDocument", "document": {"path": ")" + (dir / "shared" / "D7.vezi").string() +
			R"("}}, {"op": "checkinDocument"}, {"op": "revertDocument"}])",
		(dir / "cache").string());
	ASSERT_TRUE(s.ok) << s.fake.failure;
	cfile fi;
	ASSERT_EQ(ICoreServiceUtils::checkout_document("D7", "", "", fi), 0);
	EXPECT_EQ(std::string(fi.fullpath().c_str()), (dir / "shared" / "D7.vezi").string());
	// The default flags (57) keep a backup beside a document used in place.
	EXPECT_EQ(read_file(dir / "shared" / ".D7.vezi.backup"), "shared");
	std::vector<json> q = s.requests();
	ASSERT_EQ(q.size(), 2u);
	EXPECT_EQ(q[0]["op"], "downloadMetaData");
	EXPECT_EQ(q[0]["fields"]["callback"], "download:auto;");
	EXPECT_EQ(q[1]["op"], "checkoutDocument");

	EXPECT_EQ(ICoreServiceUtils::checkin_document("D7", "cb;", fi), 0);
	EXPECT_EQ(ICoreServiceUtils::revert_document("D7", "", fi), 0);
	q = s.requests();
	ASSERT_EQ(q.size(), 4u);
	EXPECT_EQ(q[2]["op"], "checkinDocument");
	EXPECT_EQ(q[2]["fields"]["callback"], "cb;zip:true;");
	EXPECT_EQ(q[3]["op"], "revertDocument");
	EXPECT_EQ(ICoreServiceUtils::document_status("D7", ""), 0);
	EXPECT_FALSE(fs::exists(dir / "shared" / ".D7.vezi.backup"));
	EXPECT_EQ(read_file(dir / "shared" / "D7.vezi"), "shared");
}

TEST(DovantServer, CheckedOutElsewhere)
{
	testutil::temp_dir tmp("dovant-server");
	MainLog log;
	const testutil::Quiet quiet;
	CAlert::SetShowAlerts(true);
	CAlert::SetLogAlerts(true);
	dovant_scope s(R"([{"op": "checkoutDocument", "resultCode": 14}])", tmp.path() + "/cache");
	ASSERT_TRUE(s.ok) << s.fake.failure;
	cfile fi;
	EXPECT_EQ(ICoreServiceUtils::checkout_document("D7", "", "", fi, false), 14);
	const std::string text = log.take();
	EXPECT_NE(text.find("The requested document seems to be checked out on another machine / another user. Cannot "
						"check out."),
		std::string::npos)
		<< text;
	EXPECT_EQ(text.find("Checkout document 'D7' failed."), std::string::npos);
}

TEST(DovantServer, MetadataUploadWithoutArchiveSendsNothing)
{
	testutil::temp_dir tmp("dovant-server");
	MainLog log;
	const testutil::services_scope services;
	const fs::path doc = fs::path(tmp.path()) / "D7.vezi";
	fs::copy_file(VOMRA_SOURCE_DIR "/examples/one-page.vezi", doc);
	dovant_scope s("[]", tmp.path() + "/cache");
	ASSERT_TRUE(s.ok) << s.fake.failure;
	EXPECT_EQ(ICoreServiceUtils::upload_metadata("D7", cstring(tmp.path() + "/none.vezi"), "", "", 7, ""), -43);
	soap_set_metadata_wait([](SInt32) {});
	// No archive writer: the upload has nothing to send.
	const auto writer = DataPanelDocumentServices::get_metadata_writer();
	DataPanelDocumentServices::set_metadata_writer(nullptr);
	const ErrorCode r = ICoreServiceUtils::upload_metadata("D7", cstring(doc.string()), "", "", 7, "");
	// With a forced extension the archive is "<name>.<extension>.meta.zip":
	// the document file itself is never taken for it.
	const ErrorCode forced = ICoreServiceUtils::upload_metadata("D7", cstring(doc.string()), "", "", 7, "vezi");
	DataPanelDocumentServices::set_metadata_writer(writer);
	EXPECT_EQ(forced, -42);
	EXPECT_EQ(read_file(doc), read_file(VOMRA_SOURCE_DIR "/examples/one-page.vezi"));
	soap_set_metadata_wait(nullptr);
	EXPECT_EQ(r, -42);
	EXPECT_FALSE(fs::exists(doc.string() + ".meta.zip"));
	EXPECT_TRUE(s.requests().empty());
	IDataPanelServiceUtils::closefile(cstring(doc.string()), false);
}

// The second check-out of a document keeps the first file under a dated name
// and removes the old metadata folder before it downloads.
TEST(DovantServer, SecondCheckOutKeepsTheFirstFile)
{
	testutil::temp_dir tmp("dovant-server");
	const fs::path dir = tmp.path();
	MainLog log;
	write_file(dir / "z" / "D7.vezi", "first");
	cfile zip(cstring((dir / "D7.zip").string()));
	ASSERT_EQ(zip.zip(cstring((dir / "z" / "D7.vezi").string())), 0);
	dovant_scope s(R"([{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": ")" +
			(dir / "D7.zip").string() + "\"}}]",
		(dir / "cache").string());
	ASSERT_TRUE(s.ok) << s.fake.failure;
	connection::fSoap = &s.con;
	cstring first;
	EXPECT_EQ(publication::checkout_document_with_server("D7", first), 0);
	const fs::path folder = fs::path(first.c_str()).parent_path();
	EXPECT_EQ(folder.filename(), csystem::md5("D7").c_str()) << first.c_str();
	EXPECT_EQ(folder.parent_path().parent_path(), dir / "cache" / "publication");
	EXPECT_EQ(read_file(first.c_str()), "first");
	write_file(folder / ".meta" / "stale", "old");
	log.take();

	cstring second;
	EXPECT_EQ(publication::checkout_document_with_server("D7", second), 0);
	connection::fSoap = nullptr;
	EXPECT_EQ(second, first);
	const std::string text = log.take();
	const std::regex warning("# Warning: destination file for document checkout '" + std::string(first.c_str()) +
		"' exists, backing up to D7\\.vezi\\.([0-9]+)\\.\n");
	std::smatch m;
	ASSERT_TRUE(std::regex_search(text, m, warning)) << text;
	EXPECT_EQ(read_file(folder / ("D7.vezi." + m[1].str())), "first");
	EXPECT_EQ(read_file(second.c_str()), "first");
	EXPECT_FALSE(fs::exists(folder / ".meta" / "stale"));
	// Each check-out: the metadata into the ".meta" folder, the core's own
	// metadata download, the document.
	std::vector<std::string> ops;
	for (const json& r : s.requests())
		ops.push_back(r["op"]);
	EXPECT_EQ(ops, (std::vector<std::string>{"downloadMetaData", "downloadMetaData", "checkoutDocument",
					   "downloadMetaData", "downloadMetaData", "checkoutDocument"}));
}

}  // namespace
