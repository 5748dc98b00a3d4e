// The download pool of URL-linked images against a loopback file server
// (tests/e2e/lib/url_server.py): one job per URL and destination, empty
// batches, pushes after the end, the session cookie, failed answers that
// write nothing and keep an older file, the ETag side file that spares a
// second download, credentials sent as such but never logged, stalled,
// reset and large transfers; and the link service's answers for a document
// that was never saved and for a URL that ends after "//".

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/item_doc.h"
#include "../common/server_process.h"
#include "../common/temp_dir.h"
#include "base/urlcredentials.h"
#include "items/urllink_tags.h"
#include "server/urllink_download.h"
#include "server/urllink_service.h"

namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as empty text, because the stream fails to open and both
// iterators are then at the end. A test that expects text therefore fails on a missing file
// without a separate check.
std::string ul_read_all(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Parent folders are made first, since an output stream does not create them. The temporary stream
// is closed at the end of its statement, so the data can be read by the server as soon as this
// returns.
void ul_write_all(const std::string& path, const std::string& data)
{
	fs::create_directories(fs::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << data;
}

// 8 signature bytes and 60 letters make 68 bytes, the Content-Length that ul_kHead expects.
const std::string ul_kImage = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(60, 'i');
// The exact text expected in the side file of a.png. It depends on the length of ul_kImage, so a
// change there has to be made here too.
const std::string ul_kHead =
	"Last-Modified:Wed, 05 Jun 2024 10:20:30 GMT\nContent-Length:68\nContent-Type:image/png\nETag:\"e1\"";

// The file server with /img/a.png, its request log and a folder for
// downloads; the server stops with the object.
struct ULFileServer {
	// Declared before the server, so it is destroyed after it: the process stops while its folder
	// still exists.
	testutil::temp_dir dir{"urllink"};
	std::unique_ptr<testutil::server_process> server;
	std::string url;

	ULFileServer()
	{
		ul_write_all(dir.file("root/img/a.png"), ul_kImage);
		ul_write_all(dir.file("root/img/b.png"), ul_kImage + "b");
		server = std::make_unique<testutil::server_process>(std::vector<std::string>{testutil::python(),
			VOMRA_SOURCE_DIR "/tests/e2e/lib/url_server.py", dir.file("root"), dir.file("port"), dir.file("requests")});
		// Without a port the url stays empty, and the tests check that first instead of sending
		// requests to a half address.
		const int port = server->wait_port(dir.file("port"));
		if (port > 0)
			url = "http://127.0.0.1:" + std::to_string(port);
	}
	// Reads the log afresh on each call, one entry per request; before the first request the list
	// is empty.
	std::vector<std::string> requests() const
	{
		std::vector<std::string> lines;
		std::istringstream in(ul_read_all(dir.file("requests")));
		for (std::string l; std::getline(in, l);)
			lines.push_back(l);
		return lines;
	}
	// The first word of each log line in order of arrival, joined by blanks, so a whole exchange
	// compares as one text such as "GET HEAD HEAD".
	std::string methods() const
	{
		std::string m;
		for (const std::string& l : requests())
			m += (m.empty() ? "" : " ") + l.substr(0, l.find(' '));
		return m;
	}
	// Only names the path. The folder "out" is made by the tests that expect a file in it.
	std::string dest(const std::string& name) const { return dir.file("out/" + name); }
};

// Runs a batch to its end (a hang fails the test after a minute).
void ul_finish(ICURLBatchJob& batch)
{
	batch.run();
	// The limit is 90 seconds, on the steady clock so that a change of the system time cannot move
	// it.
	const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
	while (batch.getState() != ICURLBatchJob::kFinished && std::chrono::steady_clock::now() < end)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	// A fatal assertion leaves only this helper; the calling test carries on with its own checks.
	ASSERT_EQ(batch.getState(), ICURLBatchJob::kFinished);
}

// Held for each append. The tests read the list without it, after the batch has reached kFinished.
std::mutex ul_stMessagesLock;
std::vector<std::string> ul_stMessages;
void ul_collect(const cstring& m)
{
	std::lock_guard<std::mutex> lock(ul_stMessagesLock);
	ul_stMessages.emplace_back(m.c_str());
}

// Starts with an empty list, so messages of an earlier scope do not count, and takes the log
// function back at the end so later tests add nothing.
struct ULMessageScope {
	ULMessageScope()
	{
		ul_stMessages.clear();
		Download::setLogFunction(&ul_collect);
	}
	~ULMessageScope() { Download::setLogFunction(nullptr); }
};

}  // namespace

TEST(URLLinkDownload, OneJobPerDestination)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	fs::create_directories(s.dir.file("out"));
	const cstring a = s.url + "/img/a.png";
	DownloadBatchJob batch(4);
	batch.push(a, s.dest("one.png"));
	batch.push(a, s.dest("one.png"));
	EXPECT_EQ(batch.jobCount(), 1);
	batch.push(a, s.dest("two.png"));
	EXPECT_EQ(batch.jobCount(), 2);
	// One URL with credentials scrambled twice: one download for the
	// destination, a result for each text.
	const cstring c1 = url_credentials::crypt(s.url.substr(0, 7) + "usr:pw@" + s.url.substr(7) + "/img/b.png");
	// Scrambling the same URL again gives another text. The assertion below makes sure of it, as
	// with equal texts the test would show nothing about two spellings of one URL.
	const cstring c2 = url_credentials::crypt(url_credentials::decrypt(c1));
	ASSERT_NE(std::string(c1.c_str()), std::string(c2.c_str()));
	batch.push(c1, s.dest("b.png"));
	batch.push(c2, s.dest("b.png"));
	EXPECT_EQ(batch.jobCount(), 3);
	ul_finish(batch);
	const auto results = batch.getResults();
	// Results are kept by the URL text as pushed: a, c1 and c2. The two destinations of a share
	// one entry, which names the later one, two.png.
	ASSERT_EQ(results.size(), 3u);
	EXPECT_EQ(std::string(results.at(a).fDestination.c_str()), s.dest("two.png"));
	for (const cstring& u : {c1, c2}) {
		EXPECT_EQ(results.at(u).fHTMLCode, 200);
		EXPECT_EQ(std::string(results.at(u).fDestination.c_str()), s.dest("b.png"));
	}
	EXPECT_EQ(ul_read_all(s.dest("one.png")), ul_kImage);
	EXPECT_EQ(ul_read_all(s.dest("two.png")), ul_kImage);
	EXPECT_EQ(ul_read_all(s.dest("b.png")), ul_kImage + "b");
	int gets = 0;
	// Counts only lines that begin with "GET ", because a download also sends HEAD requests. The
	// three jobs are one.png, two.png and b.png.
	for (const std::string& l : s.requests())
		gets += l.rfind("GET ", 0) == 0;
	EXPECT_EQ(gets, 3);

	// A header job has no destination, so the URL alone decides whether it is a duplicate.
	GetURLHeaderBatchJob heads(4);
	heads.push(a);
	heads.push(a);
	EXPECT_EQ(heads.jobCount(), 1);
}

TEST(URLLinkDownload, EmptyBatchAndLatePushes)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	DownloadBatchJob downloads(4);
	GetURLHeaderBatchJob heads(4);
	// With no job to end it, an empty batch has to reach kFinished by itself, or ul_finish would
	// wait until its limit.
	for (ICURLBatchJob* batch : {static_cast<ICURLBatchJob*>(&downloads), static_cast<ICURLBatchJob*>(&heads)}) {
		EXPECT_EQ(batch->getState(), ICURLBatchJob::kNotRunning);
		ul_finish(*batch);
	}
	// Both batches have finished, so these pushes are dropped: no job, no result and no request.
	downloads.push(s.url + "/img/a.png", s.dest("a.png"));
	heads.push(s.url + "/img/a.png");
	EXPECT_EQ(downloads.jobCount(), 0);
	EXPECT_EQ(heads.jobCount(), 0);
	EXPECT_TRUE(downloads.getResults().empty() && heads.getResults().empty());
	EXPECT_TRUE(s.requests().empty());
}

TEST(URLLinkDownload, SessionCookieOnlyForServerDownloads)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	// The query added to the URL, the session ID set, and the cookie field expected in the request
	// log, where "-" stands for none.
	struct Row {
		const char* query;
		const char* session;
		const char* cookie;
	};
	const Row rows[] = {
		{"?downloadUrl=http://x/y", "S42", "RizErezIdudAR=S42"},
		{"?downloadUrl=http://x/y", "", "-"},
		{"?other=http://x/y", "S42", "-"},
	};
	for (const Row& r : rows) {
		// Each row starts without a log, so the single request counted below is its own.
		fs::remove(s.dir.file("requests"));
		Download::setSessionID(r.session);
		GetURLHeaderBatchJob batch(4);
		batch.push(s.url + "/img/a.png" + r.query);
		ul_finish(batch);
		const std::vector<std::string> req = s.requests();
		ASSERT_EQ(req.size(), 1u) << r.query;
		// The cookie is the last field of a log line, the text after the last blank.
		EXPECT_EQ(req[0].substr(req[0].rfind(' ') + 1), r.cookie) << r.query << " " << r.session;
	}
	// The session ID is static state shared by all batches, so it is emptied for the tests that
	// follow.
	Download::setSessionID("");
}

TEST(URLLinkDownload, SideFileSparesTheSecondDownload)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	fs::create_directories(s.dir.file("out"));
	const cstring a = s.url + "/img/a.png";
	// The first round sends GET, then HEAD for the side file. The second sends only HEAD, finds
	// the stored head unchanged and fetches no body, yet still reports 200.
	for (int round = 0; round < 2; ++round) {
		DownloadBatchJob batch(4);
		batch.push(a, s.dest("a.png"));
		ul_finish(batch);
		const DownloadBatchJob::DownloadResult r = batch.getResults().at(a);
		EXPECT_EQ(r.fHTMLCode, 200);
		EXPECT_TRUE(r.fError.empty());
	}
	EXPECT_EQ(ul_read_all(s.dest("a.png")), ul_kImage);
	// The side file takes the name of the destination with .txt as its suffix, in the folder etags
	// beside it: out/a.png has out/etags/a.txt.
	EXPECT_EQ(ul_read_all(s.dir.file("out/etags/a.txt")), ul_kHead);
	EXPECT_EQ(s.methods(), "GET HEAD HEAD");
	// A changed head downloads again and rewrites the side file.
	ul_write_all(s.dir.file("root/img/a.png.etag"), "\"e2\"");
	DownloadBatchJob batch(4);
	batch.push(a, s.dest("a.png"));
	ul_finish(batch);
	// The last three belong to this batch: HEAD finds a head that differs from the stored one, GET
	// fetches the image, and HEAD supplies the new side file.
	EXPECT_EQ(s.methods(), "GET HEAD HEAD HEAD GET HEAD");
	EXPECT_NE(ul_read_all(s.dir.file("out/etags/a.txt")).find("ETag:\"e2\""), std::string::npos);
}

TEST(URLLinkDownload, FailedAnswersWriteNothingAndKeepTheOldFile)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	// One second keeps the stalled row short. The setting is static, so 60 is set again at the
	// end.
	Download::setStallSeconds(1);
	struct Row {
		const char* path;
		int code;
	};
	// The last two rows begin as good answers and break off later, so the code 200 does not mean
	// success; the error text does.
	const Row rows[] = {
		{"/img/none.png", 404},
		{"/redirect/img/a.png", 302},
		{"/stall/a.png", 200},
		{"/reset/a.png", 200},
	};
	for (const Row& r : rows) {
		// Both rows with code 200 use old200.png and old200.txt, which is why the two files are
		// written again for each row.
		const std::string dest = s.dest(std::string("old") + std::to_string(r.code) + ".png");
		const std::string side = s.dir.file("out/etags/old" + std::to_string(r.code) + ".txt");
		ul_write_all(dest, "old image");
		ul_write_all(side, "old head");
		// A new destination only for the quick answers (a stall takes seconds).
		const std::vector<std::string> dests =
			std::string(r.path).find("stall") == std::string::npos ? std::vector<std::string>{dest, s.dest("new.png")}
																	: std::vector<std::string>{dest};
		for (const std::string& d : dests) {
			DownloadBatchJob batch(4);
			batch.push(s.url + r.path, d);
			ul_finish(batch);
			const DownloadBatchJob::DownloadResult res = batch.getResults().at(s.url + r.path);
			EXPECT_FALSE(res.fError.empty()) << r.path;
			// For a transfer that breaks off only the error is required, and the code is left
			// open.
			if (r.code != 200) {
				EXPECT_EQ(res.fHTMLCode, r.code) << r.path;
			}
		}
		EXPECT_EQ(ul_read_all(dest), "old image") << r.path;
		EXPECT_EQ(ul_read_all(side), "old head") << r.path;
		EXPECT_FALSE(fs::exists(s.dest("new.png"))) << r.path;
		EXPECT_FALSE(fs::exists(s.dir.file("out/etags/new.txt"))) << r.path;
		// No temporary file is left beside the destination.
		for (const auto& e : fs::directory_iterator(s.dir.file("out")))
			EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
	}
	Download::setStallSeconds(60);
}

TEST(URLLinkDownload, CredentialsGoToTheServerNotToTheLog)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	fs::create_directories(s.dir.file("out"));
	ULMessageScope messages;
	const cstring stored = url_credentials::crypt(s.url.substr(0, 7) + "usr:pw@" + s.url.substr(7) + "/img/a.png");
	DownloadBatchJob batch(4);
	batch.push(stored, s.dest("a.png"));
	ul_finish(batch);
	// The result is found under the scrambled text that was pushed, not under the readable URL.
	EXPECT_EQ(batch.getResults().at(stored).fHTMLCode, 200);
	const std::vector<std::string> req = s.requests();
	// There is no side file yet, so the download is one GET and one HEAD, and both must carry the
	// credentials.
	ASSERT_EQ(req.size(), 2u);
	for (const std::string& l : req)
		EXPECT_NE(l.find(" /img/a.png Basic dXNyOnB3 "), std::string::npos) << l;
	// Without any message the loop below would pass with nothing checked.
	ASSERT_FALSE(ul_stMessages.empty());
	for (const std::string& m : ul_stMessages)
		EXPECT_EQ(m.find("usr:pw@"), std::string::npos) << m;
}

TEST(URLLinkDownload, LargeBodyIsStreamedToTheFile)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	fs::create_directories(s.dir.file("out"));
	const cstring big = s.url + "/big/100";
	DownloadBatchJob batch(4);
	batch.push(big, s.dest("big.bin"));
	ul_finish(batch);
	EXPECT_EQ(batch.getResults().at(big).fHTMLCode, 200);
	// 100 shifted left by 20 bits is 104857600 bytes, the full length of the answer to /big/100.
	EXPECT_EQ(fs::file_size(s.dest("big.bin")), 100u << 20);
	EXPECT_DOUBLE_EQ(batch.getProgress(), 100.0);
}

TEST(URLLinkDownload, ManyFramesOfFewURLs)
{
	ULFileServer s;
	ASSERT_FALSE(s.url.empty());
	fs::create_directories(s.dir.file("out"));
	ul_write_all(s.dir.file("root/img/c.png"), ul_kImage);
	DownloadBatchJob batch(4);
	for (int i = 0; i < 1000; ++i) {
		// Pushes 0, 50, 100 and so on up to 950 share both n0.png and ?v=0, so 1000 pushes make 50
		// different pairs of URL and destination.
		const std::string name = "n" + std::to_string(i % 50) + ".png";
		batch.push(s.url + "/img/c.png?v=" + std::to_string(i % 50), s.dest(name));
	}
	EXPECT_EQ(batch.jobCount(), 50);
	ul_finish(batch);
	EXPECT_EQ(batch.getResults().size(), 50u);
	int gets = 0;
	for (const std::string& l : s.requests())
		gets += l.rfind("GET ", 0) == 0;
	EXPECT_EQ(gets, 50);
}

TEST(URLLinkService, NeverSavedAndInvalidURL)
{
	std::vector<std::string> logged;
	// A lambda without captures can use a static variable but not a local one, so the static
	// pointer leads it to the list of this test.
	static std::vector<std::string>* sink = nullptr;
	sink = &logged;
	URLLinkUtils::setLogFunction([](const cstring& m) { sink->emplace_back(m.c_str()); });
	{
		itemtest::Doc doc;
		doc.item(42);
		const UIDRef f(&doc.d->fDB, UID(42));
		// The URL is well formed, so the missing document path alone ends the call, with 1294.
		EXPECT_EQ(IURLLinkServiceUtils::link({URLLink::LinkInfo(f, "http://127.0.0.1:9/img/a.png", 5, 0.0)}, true, 0),
			1294);
		ASSERT_FALSE(logged.empty());
		EXPECT_EQ(logged.back(), "# URLLink ERROR : Document was never saved. Aborting URL Link...\n\n");
		// The tags stay.
		EXPECT_EQ(URLLink::getLinkType(f), URLLink::kLink);
	}
	{
		testutil::temp_dir dir("urllink");
		itemtest::Doc doc;
		// Only the path is set and no file is written; that is enough to get past the check for a
		// saved document and reach the one for the URL.
		doc.d->fPath = (dir.path() + "/doc.vezi").c_str();
		doc.item(42);
		const UIDRef f(&doc.d->fDB, UID(42));
		logged.clear();
		EXPECT_EQ(IURLLinkServiceUtils::link({URLLink::LinkInfo(f, "http://", 5, 0.0)}, true, 0), 1296);
		bool invalid = false;
		// The message may stand anywhere in the log, unlike the one above, which has to be the
		// last.
		for (const std::string& m : logged)
			invalid = invalid || m == "# URLLink ERROR : URL 'http://' is invalid\n\n";
		EXPECT_TRUE(invalid);
		// An empty list is no error: the result is 0.
		EXPECT_EQ(IURLLinkServiceUtils::link({}, true, 0), 0);
	}
	// The sink points to a local list, so the function has to be taken back before the test
	// returns.
	URLLinkUtils::resetLogFunction();
}

TEST(URLLinkService, LocalNames)
{
	struct Row {
		const char* url;
		const char* md5Of;
		const char* suffix;
	};
	// The hashed text lacks the scheme and the credentials but keeps the port and the query, so
	// ?v=2 gets a name of its own. The suffix comes from the last path part without the query,
	// ends before a hyphen ("a-b.png" gives "_a") and is empty when the path ends in a slash.
	const Row rows[] = {
		{"http://127.0.0.1:8080/img/a.png", "127.0.0.1:8080/img/a.png", "_a.png"},
		{"http://usr:pw@127.0.0.1:8080/img/a.png", "127.0.0.1:8080/img/a.png", "_a.png"},
		{"http://h/img/a-b.png", "h/img/a-b.png", "_a"},
		{"http://h/img/x.png?v=2", "h/img/x.png?v=2", "_x.png"},
		{"http://h/img/", "h/img/", ""},
	};
	for (const Row& r : rows)
		EXPECT_EQ(std::string(IURLLinkServiceUtils::getLocalName(r.url).c_str()),
			std::string(cstring(r.md5Of).md5hash(false).c_str()) + r.suffix)
			<< r.url;
	// A scrambled URL gets the same name as the plain one without credentials, so changing the
	// password does not change the local name.
	const cstring stored = url_credentials::crypt("http://usr:pw@h/img/a.png");
	EXPECT_EQ(IURLLinkServiceUtils::getLocalName(stored), IURLLinkServiceUtils::getLocalName("http://h/img/a.png"));
}
