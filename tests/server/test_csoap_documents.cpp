// The document operations of the publishing-server connection against the
// loopback fake server (second generation): one table of cases, each with its
// own server scenario and cache folder. Check-out into the publication folder
// (an existing target, a path in the shared file system with its backup, the
// check-out modes, a document checked out elsewhere, bad archives), check-in
// (an archive from below the cache, a path from elsewhere), the metadata
// archives (the waits of the upload, a path that is no folder), revert, status
// and the first service generation, which has no document operations.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../common/main_log.h"
#include "../common/temp_dir.h"
#include "base/cfile.h"
#include "base/csystem.h"
#include "base/typedlists.h"
#include "server/csoap.h"
#include "soap_fake_documents.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The progress events of an operation with their texts.
class events : public service {
public:
	// One call of the progress order. The texts are copied into std::string, so a case can check
	// them after the operation has ended without relying on the list handed to exec.
	struct event {
		SInt32 task;
		std::vector<std::string> texts;
	};
	// Events in order of arrival. The test loop empties it after the login, so front() and back()
	// are the first and last event of the operation under test.
	std::vector<event> seen;
	// The callback behind get(): in points to the task number, out to a StringList or to null. A
	// null list gives an event without texts, and the return value is always 0.
	SInt32 exec(void* in, void* out)
	{
		event e{*static_cast<SInt32*>(in), {}};
		if (auto* list = static_cast<StringList*>(out))
			for (SInt32 i = 0; i < list->length(); ++i)
				e.texts.push_back(list->get_object(i)->c_str());
		seen.push_back(e);
		return 0;
	}
	// Binds the order to this object, so the events object must live as long as an operation may
	// still report to it.
	order get() { return order(this, &events::exec); }
	// Returns the first event of the task, or nullptr if it was never reported. The pointer leads
	// into seen and becomes invalid when another event is appended or the list is cleared.
	const event* find(SInt32 task) const
	{
		for (const event& e : seen)
			if (e.task == task)
				return &e;
		return nullptr;
	}
};

using soaptest::read_file;
using soaptest::write_file;

// One case: its folder (the cache below it), the fake and a connection.
struct env {
	fs::path dir;
	std::string cache;
	soaptest::python_fake fake;
	// Declared after the fake and therefore destroyed before it, so the connection is gone before
	// the server object is. A new connection for each case also keeps a changed checkout_mode from
	// reaching the next one.
	csoap con{order(), no_unicode};
	events progress;
	// Borrowed from the test loop, which sets it before the case runs; env does not own it.
	MainLog* log = nullptr;

	// The publication folder of D7.
	fs::path pub() const
	{
		// "cl" is the same value the test loop passes to login, and the last folder is the MD5 of
		// the document id. A case with another id or client would need another path.
		return fs::path(cache) / "publication" / "cl" / csystem::md5("D7").c_str();
	}
	// The requests other than login and logout.
	std::vector<json> requests() const { return soaptest::document_requests(fake); }
	std::vector<std::string> ops() const
	{
		// The operation names in the order the server received them. Comparing the whole list also
		// proves that no further request was made, which a search for one name would miss.
		std::vector<std::string> o;
		for (const json& j : requests())
			o.push_back(j["op"]);
		return o;
	}
	// Check-out with the arguments the cases share. The caller's options are just "mac:0;"; the
	// download and zip options seen by the server are put in front by the connection.
	int checkout(cfile& fi) { return con.checkoutDocument("D7", "", "mac:0;", fi, cstring(cache), false, progress.get()); }
};

// One line of the table. The rules are the server's side of the case, and run holds both the
// preparation of files and the expectations.
struct row {
	const char* name;
	// The scenario's rules; "@ZIP@" stands for a zip of D7.vezi, "@DIR@"
	// for the case's folder. Generation 1 when gen1 is set.
	std::string rules;
	bool gen1 = false;
	std::function<void(env&)> run;
};

// A zip archive holding D7.vezi with the text given, made with the zip tool.
std::string make_zip(const fs::path& dir, const std::string& text)
{
	// The source lies in a folder of its own, away from the cache and the shared folder, so a
	// D7.vezi found there later can only come from the operation or from the case itself.
	const fs::path src = dir / "zipsrc" / "D7.vezi";
	write_file(src, text);
	cfile zip(cstring((dir / "D7.zip").string()));
	// An expectation in a helper records the failure but does not stop the case; later errors
	// about the archive may then only be a consequence.
	EXPECT_EQ(zip.zip(cstring(src.string())), 0);
	return (dir / "D7.zip").string();
}

// Replaces every occurrence, searching from the start again after each step. The new text must
// therefore not contain the old one, or the loop would never end. Example: "@DIR@/shared" with
// "/tmp/x" for "@DIR@" becomes "/tmp/x/shared".
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
	for (size_t p; (p = s.find(from)) != std::string::npos;)
		s.replace(p, from.size(), to);
	return s;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void wait_for_third(SInt32);

// The file the metadata upload waits for, made during its third wait.
fs::path stLateArchive;
// The wait hook is given as a plain function without data of its own, so its counter and path live
// at file scope. A case that installs a hook has to reset the counter first, since the cases share
// it.
int stWaits = 0;
void wait_for_third(SInt32)
{
	// Calls one and two only count. The third writes the 96000 bytes, and later calls would leave
	// the file alone.
	if (++stWaits == 3)
		write_file(stLateArchive, std::string(96000, 'm'));
}

// The cases run in this order, each with a new env. The functions capture nothing and get all they
// need through env. An ASSERT inside one returns from that function only, so the following cases
// still run.
const row kRows[] = {
	{"the target exists: -61, nothing overwritten",
		R"([{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			write_file(e.pub() / "D7.vezi", "old");
			cfile fi;
			EXPECT_EQ(e.checkout(fi), -61);
			EXPECT_EQ(read_file(e.pub() / "D7.vezi"), "old");
			// The archive would be stored beside the target under this name, so its absence shows
			// that the check-out stopped before leaving anything in the folder.
			EXPECT_FALSE(fs::exists(e.pub() / "D7.vezi.zip"));
		}},
	{"an archive: unpacked into the publication folder, no backup",
		R"([{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "@ZIP@", "mtom": true}}])",
		false,
		[](env& e) {
			// A stale archive of an earlier check-out is replaced.
			write_file(e.pub() / "D7.vezi.zip", "stale");
			cfile fi;
			ASSERT_EQ(e.checkout(fi), 0);
			// The cfile is an output: it goes in empty and comes back naming the unpacked
			// document, not the archive.
			EXPECT_EQ(std::string(fi.fullpath().c_str()), (e.pub() / "D7.vezi").string());
			EXPECT_EQ(read_file(e.pub() / "D7.vezi"), "new document");
			EXPECT_FALSE(fs::exists(e.pub() / "D7.vezi.zip"));
			EXPECT_FALSE(fs::exists(e.pub() / ".D7.vezi.backup"));
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			// The connection puts "download:auto;zip:true;" in front of the caller's "mac:0;".
			EXPECT_EQ(r[0]["fields"]["options"], "download:auto;zip:true;mac:0;");
			EXPECT_EQ(r[0]["fields"]["documentID"], "D7");
			// Has to be an ASSERT, because the next line dereferences the event found.
			ASSERT_NE(e.progress.find(csoap::kDownloading), nullptr);
			EXPECT_EQ(e.progress.find(csoap::kDownloading)->texts, std::vector<std::string>{"D7"});
			EXPECT_EQ(e.progress.seen.back().task, csoap::kDone);
		}},
	{"a path to an existing file: 0, the backup beside it",
		R"([{"op": "checkoutDocument", "document": {"path": "@DIR@/shared/D7.vezi"}}])", false,
		[](env& e) {
			write_file(e.dir / "shared" / "D7.vezi", "shared");
			cfile fi;
			ASSERT_EQ(e.checkout(fi), 0);
			EXPECT_EQ(std::string(fi.fullpath().c_str()), (e.dir / "shared" / "D7.vezi").string());
			EXPECT_EQ(read_file(e.dir / "shared" / ".D7.vezi.backup"), "shared");
			EXPECT_EQ(read_file(e.dir / "shared" / "D7.vezi"), "shared");
			// An existing backup stays: the next copy takes the next free name.
			write_file(e.dir / "shared" / "D7.vezi", "changed");
			// The rule has no "times", so the fake answers the second check-out with the same
			// path.
			cfile again;
			ASSERT_EQ(e.checkout(again), 0);
			EXPECT_EQ(read_file(e.dir / "shared" / ".D7.vezi.backup"), "shared");
			EXPECT_EQ(read_file(e.dir / "shared" / ".D7.vezi_1.backup"), "changed");
			EXPECT_EQ(e.ops(), (std::vector<std::string>{"checkoutDocument", "checkoutDocument"}));
		}},
	{"never download, a missing path: -43 without a second request",
		R"([{"op": "checkoutDocument", "document": {"path": "@DIR@/missing.vezi"}}])", false,
		[](env& e) {
			// With this mode the connection may not fall back to a download, so the unusable path
			// becomes the result. The next case shows the same answer under the default mode.
			e.con.checkout_mode = csoap::kNeverDownload;
			cfile fi;
			EXPECT_EQ(e.checkout(fi), -43);
			EXPECT_EQ(e.ops(), std::vector<std::string>{"checkoutDocument"});
		}},
	{"automatic download, a missing path: one forced request",
		R"([{"op": "checkoutDocument", "times": 1, "document": {"path": "@DIR@/missing.vezi"}},
			{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), 0);
			// The first rule is used up after one answer ("times": 1), so the forced request
			// reaches the second rule and gets the archive.
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 2u);
			// Only the download option differs from a first request: "auto" has become "true", and
			// the rest is unchanged.
			EXPECT_EQ(r[1]["fields"]["options"], "download:true;zip:true;mac:0;");
			EXPECT_EQ(read_file(e.pub() / "D7.vezi"), "new document");
			EXPECT_TRUE(contains(e.log->take(), "cannot be opened from file system ... attempt to download the file"));
		}},
	{"result code 14: 14 without a report",
		R"([{"op": "checkoutDocument", "resultCode": 14}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), 14);
			EXPECT_EQ(e.ops(), std::vector<std::string>{"checkoutDocument"});
			// Code 14 is passed to the caller as an answer, without a log line and, as the list of
			// operations shows, without a getMessage request.
			EXPECT_FALSE(contains(e.log->take(), "Checkout document 'D7' failed."));
		}},
	{"another result code: reported, with the server's message",
		R"([{"op": "checkoutDocument", "resultCode": 5}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), 5);
			// The second request fetches the message text for the result code; it does not repeat
			// the check-out.
			EXPECT_EQ(e.ops(), (std::vector<std::string>{"checkoutDocument", "getMessage"}));
			EXPECT_TRUE(contains(e.log->take(), "Checkout document 'D7' failed."));
		}},
	{"a lost session: one reconnect, the check-out once more",
		R"([{"op": "checkoutDocument", "times": 1, "resultCode": 2},
			{"op": "checkoutDocument", "document": {"filename": "D7.vezi", "contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), 0);
			// The list leaves out login and logout, so the reconnect itself is not visible here,
			// only the repeated check-out. Code 2 never reaches the caller.
			EXPECT_EQ(e.ops(), (std::vector<std::string>{"checkoutDocument", "checkoutDocument"}));
		}},
	{"a server file name with a path: -50, nothing written",
		R"([{"op": "checkoutDocument", "document": {"filename": "../../x.vezi", "contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), -50);
			// pub() is cache/publication/cl/<md5>, so "../../x.vezi" taken from there would end at
			// cache/publication/x.vezi. This line checks for the document at that place, the next
			// one for its archive.
			EXPECT_FALSE(fs::exists(e.pub().parent_path().parent_path() / "x.vezi"));
			EXPECT_FALSE(fs::exists(fs::path(e.cache) / "publication" / "x.vezi.zip"));
		}},
	{"an archive without the document: -42",
		R"([{"op": "checkoutDocument", "document": {"filename": "other.vezi", "contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			cfile fi;
			EXPECT_EQ(e.checkout(fi), -42);
			// The archive is unpacked before the expected name is looked for: it holds D7.vezi
			// while the server announced other.vezi. The unpacked file stays although the result
			// is an error.
			EXPECT_TRUE(fs::exists(e.pub() / "D7.vezi"));
		}},
	{"check-in below the cache: a zip and kUploading",
		R"([{"op": "checkinDocument"}])", false,
		[](env& e) {
			write_file(e.pub() / "D7.vezi", "checked-in content");
			cfile fi(cstring((e.pub() / "D7.vezi").string()));
			ASSERT_EQ(e.con.checkinDocument("D7", "cb;", fi, cstring(e.cache), e.progress.get()), 0);
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			// Here the connection appends its option behind the caller's "cb;", whereas a
			// check-out puts its options in front.
			EXPECT_EQ(r[0]["fields"]["callback"], "cb;zip:true;");
			EXPECT_EQ(r[0]["fields"]["document"]["documentID"], "D7");
			// A document below the cache travels as an attachment, so the request names no path.
			// The next case shows the reverse.
			EXPECT_FALSE(r[0]["fields"]["document"].contains("path"));
			ASSERT_EQ(r[0]["attachments"].size(), 1u);
			EXPECT_EQ(r[0]["attachments"][0]["type"], "application/octet-stream");
			// Zip archives begin with the letters PK, which tells the archive from the bare
			// document text.
			EXPECT_EQ(r[0]["attachments"][0]["text"].get<std::string>().substr(0, 2), "PK");
			const events::event* up = e.progress.find(csoap::kUploading);
			ASSERT_NE(up, nullptr);
			EXPECT_EQ(up->texts.size(), 3u);
			EXPECT_EQ(up->texts[0], "D7");
			// The archive of this short text is far below the 48000 bytes that count as one
			// second, so the estimate is zero.
			EXPECT_EQ(up->texts[2], "00:00:00");
			// An upload reports kUploading in place of kCheckin, never both.
			EXPECT_EQ(e.progress.find(csoap::kCheckin), nullptr);
			EXPECT_EQ(e.progress.seen.back().task, csoap::kDone);
			EXPECT_FALSE(fs::exists(e.pub() / "D7.vezi.zip"));
			// The archive the server received holds the document.
			cfile got(cstring((e.dir / "received" / "1-checkinDocument.bin").string()));
			// Unpacks what the fake saved under "received", which proves that the content survived
			// the transfer and not only that something with a zip header was sent.
			ASSERT_EQ(got.unzip(cstring((e.dir / "unpacked").string()), cfile::kDecompress), 0);
			EXPECT_EQ(read_file(e.dir / "unpacked" / "D7.vezi"), "checked-in content");
		}},
	{"check-in elsewhere: only the path and kCheckin",
		R"([{"op": "checkinDocument"}])", false,
		[](env& e) {
			write_file(e.dir / "shared" / "D7.vezi", "in place");
			cfile fi(cstring((e.dir / "shared" / "D7.vezi").string()));
			ASSERT_EQ(e.con.checkinDocument("D7", "", fi, cstring(e.cache), e.progress.get()), 0);
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			// Outside the cache the file is taken to be reachable for the server too: its full
			// path is sent, and the content stays where it is.
			EXPECT_EQ(r[0]["fields"]["document"]["path"], (e.dir / "shared" / "D7.vezi").string());
			EXPECT_TRUE(r[0]["attachments"].empty());
			EXPECT_NE(e.progress.find(csoap::kCheckin), nullptr);
			EXPECT_EQ(e.progress.find(csoap::kUploading), nullptr);
		}},
	{"the upload estimate: 96000 bytes take 00:00:02",
		R"([{"op": "uploadMetaData"}])", false,
		[](env& e) {
			// The estimate counts 48000 bytes per second: 96000 / 48000 = 2 seconds.
			EXPECT_EQ(soap_upload_estimate(96000), "00:00:02");
			// 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, which checks the
			// carry into each part of the time.
			EXPECT_EQ(soap_upload_estimate(48000 * 3725), "01:02:05");
			write_file(e.dir / "meta.zip", std::string(96000, 'z'));
			cfile zip(cstring((e.dir / "meta.zip").string()));
			ASSERT_EQ(e.con.uploadMetaData("D7", "cb;", zip, e.progress.get()), 0);
			const events::event* up = e.progress.find(csoap::kUploadingMetadata);
			ASSERT_NE(up, nullptr);
			// The texts are the document id, the size in megabytes and the estimate. 96000 bytes
			// are about 0.092 MB of 1048576 bytes, shown with two decimals.
			EXPECT_EQ(up->texts, (std::vector<std::string>{"D7", "0.09", "00:00:02"}));
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			// The size equals that of the file on disk: the metadata archive goes out as it is and
			// is not zipped again.
			EXPECT_EQ(r[0]["attachments"][0]["size"], 96000);
			EXPECT_TRUE(contains(e.log->take(), "Uploading Metadata 0.09MB, estimated time (standard dsl): 00:00:02"));
		}},
	{"a metadata archive made during the third wait: three waiting lines",
		R"([{"op": "uploadMetaData"}])", false,
		[](env& e) {
			// The path is set before the hook is installed, because the hook writes to it. The
			// file does not exist yet when the upload starts.
			stLateArchive = e.dir / "late.zip";
			stWaits = 0;
			soap_set_metadata_wait(&wait_for_third);
			cfile zip(cstring(stLateArchive.string()));
			const int r = e.con.uploadMetaData("D7", "", zip, order());
			// The hook is not part of the connection, so it is taken out before any expectation is
			// checked; otherwise it would stay active for the cases that follow.
			soap_set_metadata_wait(nullptr);
			EXPECT_EQ(r, 0);
			const std::string log = e.log->take();
			EXPECT_TRUE(contains(log, "waiting for ZIP file '" + stLateArchive.string() + "', third attempt"));
			// The file appears during the third wait, so the upload must go on without announcing
			// a fourth.
			EXPECT_FALSE(contains(log, "4. attempt"));
			EXPECT_TRUE(contains(log, "#\tuploadMetaData: file exists (2nd try): 1"));
			EXPECT_EQ(e.ops(), std::vector<std::string>{"uploadMetaData"});
		}},
	{"a metadata archive that never comes: -42 after ten waits, nothing sent",
		R"([{"op": "uploadMetaData"}])", false,
		[](env& e) {
			stWaits = 0;
			stLateArchive = e.dir / "unused";
			// This hook only counts and makes no file, so the upload runs through all its waits
			// without any real delay.
			soap_set_metadata_wait([](SInt32) { ++stWaits; });
			cfile zip(cstring((e.dir / "never.zip").string()));
			const int r = e.con.uploadMetaData("D7", "", zip, order());
			soap_set_metadata_wait(nullptr);
			EXPECT_EQ(r, -42);
			EXPECT_EQ(stWaits, 10);
			EXPECT_TRUE(e.ops().empty());
		}},
	{"revert without a backup: logged, the server still called",
		R"([{"op": "revertDocument"}])", false,
		[](env& e) {
			write_file(e.dir / "shared" / "D7.vezi", "changed");
			cfile fi(cstring((e.dir / "shared" / "D7.vezi").string()));
			EXPECT_EQ(e.con.revertDocument("D7", "cb;", fi, cstring(e.cache), e.progress.get()), 0);
			EXPECT_TRUE(contains(e.log->take(), "No backup file found at '" + (e.dir / "shared").string() +
				"/.D7.vezi.backup'"));
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			EXPECT_EQ(r[0]["op"], "revertDocument");
			EXPECT_EQ(r[0]["fields"]["callback"], "cb;");
			// Without a backup there is nothing to restore, so the changed text stays even though
			// the call answers 0.
			EXPECT_EQ(read_file(e.dir / "shared" / "D7.vezi"), "changed");
			EXPECT_EQ(e.progress.seen.front().task, csoap::kReverting);
			EXPECT_EQ(e.progress.seen.back().task, csoap::kDone);
		}},
	{"revert with a backup: the backup renamed over the document",
		R"([{"op": "revertDocument"}])", false,
		[](env& e) {
			write_file(e.dir / "shared" / "D7.vezi", "changed");
			write_file(e.dir / "shared" / ".D7.vezi.backup", "original");
			cfile fi(cstring((e.dir / "shared" / "D7.vezi").string()));
			EXPECT_EQ(e.con.revertDocument("D7", "", fi, cstring(e.cache), order()), 0);
			EXPECT_EQ(read_file(e.dir / "shared" / "D7.vezi"), "original");
			// The backup is moved, not copied, so none is left to be restored a second time.
			EXPECT_FALSE(fs::exists(e.dir / "shared" / ".D7.vezi.backup"));
		}},
	{"revert whose backup cannot be renamed: both kept, the error answered",
		R"([{"op": "revertDocument"}])", false,
		[](env& e) {
			// A folder at the document's place cannot be replaced by a file.
			write_file(e.dir / "shared" / "D7.vezi" / "inner", "x");
			write_file(e.dir / "shared" / ".D7.vezi.backup", "original");
			cfile fi(cstring((e.dir / "shared" / "D7.vezi").string()));
			// Renaming a file onto an existing folder fails with EISDIR. That system error becomes
			// the result of the whole call, although the server was asked as well.
			EXPECT_EQ(e.con.revertDocument("D7", "", fi, cstring(e.cache), order()), EISDIR);
			EXPECT_EQ(read_file(e.dir / "shared" / ".D7.vezi.backup"), "original");
			EXPECT_EQ(read_file(e.dir / "shared" / "D7.vezi" / "inner"), "x");
			EXPECT_EQ(e.ops(), std::vector<std::string>{"revertDocument"});
			EXPECT_TRUE(contains(e.log->take(), "failed (error " + std::to_string(EISDIR) + ")"));
		}},
	{"metadata path that is a plain file, never download: -43",
		R"([{"op": "downloadMetaData", "document": {"path": "@DIR@/plain"}}])", false,
		[](env& e) {
			write_file(e.dir / "plain", "x");
			e.con.checkout_mode = csoap::kNeverDownload;
			cfile fi(cstring((e.pub() / ".meta").string()));
			// The path exists but is a plain file. Metadata has to be a folder, so this counts
			// like a missing path and, without a download, ends in the same -43 as the check-out.
			EXPECT_EQ(e.con.downloadMetaData("D7", "", cstring(e.cache), fi, false, order()), -43);
			EXPECT_EQ(e.ops(), std::vector<std::string>{"downloadMetaData"});
		}},
	{"metadata path that is a plain file, automatic: one forced request, the archive unpacked",
		R"([{"op": "downloadMetaData", "times": 1, "document": {"path": "@DIR@/plain"}},
			{"op": "downloadMetaData", "document": {"contentFile": "@ZIP@"}}])", false,
		[](env& e) {
			write_file(e.dir / "plain", "x");
			cfile fi(cstring((e.pub() / ".meta").string()));
			EXPECT_EQ(e.con.downloadMetaData("D7", "cb;", cstring(e.cache), fi, false, order()), 0);
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 2u);
			EXPECT_EQ(r[0]["fields"]["callback"], "download:auto;cb;");
			// The forced request carries "download:true;" twice, before and after the caller's
			// "cb;". The comparison is exact, so a change to how the text is built shows up here.
			EXPECT_EQ(r[1]["fields"]["callback"], "download:true;cb;download:true;");
			// The archive is unpacked into the folder that holds fi, not into a folder named
			// .meta. The temporary archive takes its name from fi, ".meta.zip", and is removed
			// afterwards.
			EXPECT_EQ(read_file(e.pub() / "D7.vezi"), "new document");
			EXPECT_FALSE(fs::exists(e.pub() / ".meta.zip"));
		}},
	{"metadata in the shared file system: 0, nothing written",
		R"([{"op": "downloadMetaData", "document": {"path": "@DIR@"}}])", false,
		[](env& e) {
			cfile fi(cstring((e.pub() / ".meta").string()));
			EXPECT_EQ(e.con.downloadMetaData("D7", "", cstring(e.cache), fi, false, order()), 0);
			// Not even the publication folder is created when the server's path is a usable
			// folder.
			EXPECT_FALSE(fs::exists(e.pub()));
		}},
	{"status: the server's number; without connection -1",
		R"([{"op": "documentStatus", "status": 3}])", false,
		[](env& e) {
			EXPECT_EQ(e.con.documentStatus("D7", "cb;"), 3);
			const std::vector<json> r = e.requests();
			ASSERT_EQ(r.size(), 1u);
			EXPECT_EQ(r[0]["fields"]["documentID"], "D7");
			// A second connection that never logs in. Status and check-out answer -1 there, while
			// revert answers 0.
			csoap off(order(), no_unicode);
			EXPECT_EQ(off.documentStatus("D7", ""), -1);
			cfile fi;
			EXPECT_EQ(off.checkoutDocument("D7", "", "", fi, cstring(e.cache), false, order()), -1);
			EXPECT_EQ(off.revertDocument("D7", "", fi, cstring(e.cache), order()), 0);
			// Still the one status request from above, so the calls on the unconnected object sent
			// nothing to the fake.
			EXPECT_EQ(e.requests().size(), 1u);
		}},
	{"a first-generation server: every document operation -1 without a request", "[]", true,
		[](env& e) {
			// Document and metadata archive both exist, so each -1 below comes from the server's
			// generation and not from a missing file.
			write_file(e.dir / "shared" / "D7.vezi", "x");
			cfile fi(cstring((e.dir / "shared" / "D7.vezi").string()));
			cfile meta(cstring((e.dir / "m.zip").string()));
			write_file(e.dir / "m.zip", "zip");
			EXPECT_EQ(e.checkout(fi), -1);
			EXPECT_EQ(e.con.checkinDocument("D7", "", fi, cstring(e.cache), order()), -1);
			EXPECT_EQ(e.con.uploadMetaData("D7", "", meta, order()), -1);
			EXPECT_EQ(e.con.downloadMetaData("D7", "", cstring(e.cache), fi, false, order()), -1);
			EXPECT_EQ(e.con.documentStatus("D7", ""), -1);
			EXPECT_EQ(e.con.revertDocument("D7", "", fi, cstring(e.cache), order()), -1);
			EXPECT_TRUE(e.requests().empty());
		}},
};

TEST(CsoapDocuments, AgainstTheFakeServer)
{
	// Each row gets its own folder, fake server, connection and log, so no case depends on what an
	// earlier one left behind.
	for (const row& r : kRows) {
		SCOPED_TRACE(r.name);
		// Declared before env and so destroyed after it: the folder outlasts the connection and
		// the fake that use it.
		testutil::temp_dir tmp("csoap-docs");
		env e;
		e.dir = tmp.path();
		e.cache = (e.dir / "cache").string();
		MainLog log;
		e.log = &log;
		const std::string zip = make_zip(e.dir, "new document");
		// The rules can be completed only now, since both paths depend on the temporary folder of
		// this row.
		std::string rules = replaced(replaced(r.rules, "@ZIP@", zip), "@DIR@", e.dir.string());
		// The rules are inserted as raw JSON, so each row must hold a complete array, "[]" if
		// there are none. Unlike an ASSERT within a case, a failure here or at the login ends the
		// whole test, and the remaining rows do not run.
		ASSERT_TRUE(e.fake.start(std::string("{\"generation\": ") + (r.gen1 ? "1" : "2") +
			", \"handshake\": \"publications=ruk4\", \"saveAttachments\": \"" + (e.dir / "received").string() +
			"\", \"rules\": " + rules + "}"))
			<< e.fake.failure;
		ASSERT_TRUE(e.con.login(cstring(e.fake.url()), "u", "p", "de", "cl", false));
		// Starts the recording afresh, so that the cases may rely on front() and back().
		e.progress.seen.clear();
		r.run(e);
	}
}

}  // namespace
