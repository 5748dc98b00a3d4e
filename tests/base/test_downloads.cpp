// Transfers of cfile: downloads and uploads through the transfer tool against
// a loopback HTTP server (200, 404, redirects, refused schemes), copies for
// plain paths, the asset store's login and how it reaches the tool, header
// fields and the cache of server files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "base/datetime.h"
#include "base/runlimits.h"
#include "base/textcipher.h"
#include "base_test_util.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/serverfiles.h"
#include "loopback_server.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder for one test.
class TempDir : public temp_folder {
public:
	TempDir() : temp_folder("vomra-transfer") {}
};

// The main log written into a file of the test for one scope.
class LogCapture {
public:
	explicit LogCapture(const std::string& path) : fPath(path)
	{
		ICoreServiceUtils::set_log_path(cstring(fPath));
		set_logstate(1);
	}
	~LogCapture()
	{
		ICoreServiceUtils::set_log_path(cstring());
		set_logstate(0);
	}
	std::string text() const { return slurp(fPath); }

private:
	std::string fPath;
};

// A server connection that stores a fixed content under the id's last part
// (":" read as "_") in the folder it is given.
class fake_server : public database {
public:
	explicit fake_server(database_type kind = SOAP, database_subtype sub = SOAP_KDQ)
		: database(kind, order(), no_unicode, kRecordingOff)
	{
		subtype = sub;
	}
	bool download(const cstring& id, cfile& fi, const cstring&, SInt32, SInt32, order) override
	{
		++calls;
		if (fail)
			return false;
		std::string name = id;
		name = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
		for (char& c : name)
			if (c == ':')
				c = '_';
		std::string path = std::string(fi.fullpath()) + "/" + name;
		put_with_folders(path, content);
		if (growTo > 0 && ::truncate(path.c_str(), static_cast<off_t>(growTo)) != 0)
			return false;
		if (pipe && (::unlink(path.c_str()) != 0 || ::mkfifo(path.c_str(), 0600) != 0))
			return false;
		fi = cfile(cstring(path));
		return true;
	}
	int calls = 0;
	bool fail = false;
	int64_t growTo = 0;  // the size of the file stored (sparse), when set
	bool pipe = false;   // a FIFO stored in place of the file
	std::string content = "server bytes \x01\x7f\xfe";
};

// The Authorization header of a basic login, encoded by the system's base64
// tool.
std::string basic_header(const std::string& folder, const std::string& login)
{
	std::string plain = folder + "/plain.txt";
	put(plain, login);
	std::string encoded;
	tool_run run;
	run.argv = {"base64", "-w0", plain};
	run.output = &encoded;
	EXPECT_EQ(run_tool(run), 0);
	return "Basic " + encoded;
}

// Every byte value once, as a binary payload.
std::string all_bytes()
{
	std::string s;
	for (int i = 0; i < 256; ++i)
		s += static_cast<char>(i);
	return s;
}

} // namespace

TEST(Downloads, FetchesFromTheLoopbackServer)
{
	TempDir dir;
	std::string root = dir.path() + "/root";
	fs::create_directories(root);
	put(root + "/hello.txt", "hello\n");
	put(root + "/o$;'d.bin", all_bytes());
	loopback_server server(root);
	ASSERT_TRUE(server.ok());

	struct row {
		const char* path;
		bool succeeds;
		std::string content;
	};
	const std::vector<row> rows = {
		{"/hello.txt", true, "hello\n"},
		{"/redirect/hello.txt", true, "hello\n"},
		{"/o$;'d.bin", true, all_bytes()},
		{"/empty", true, ""},
		{"/missing.txt", false, ""},
		{"/to-file", false, ""},
		{"/to-ftp", false, ""},
	};
	int n = 0;
	for (const row& r : rows) {
		SCOPED_TRACE(r.path);
		// Folders that a shell would read as several words or as commands.
		std::string folder = dir.path() + "/out " + std::to_string(++n) + " $HOME;'\"-x";
		std::string target = folder + "/-target file.bin";
		cfile f(target.c_str());
		OSStatus_ status = f.download(cstring(server.url(r.path)));
		if (r.succeeds) {
			EXPECT_EQ(status, 0);
			EXPECT_EQ(slurp(target), r.content);
		} else {
			EXPECT_NE(status, 0);
			EXPECT_FALSE(there(target));
		}
		// No temporary file is left beside the target.
		EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), r.succeeds ? 1 : 0);
	}

	// An HTTP error is the tool's failure code, and it leaves an existing
	// target as it was.
	std::string kept = dir.path() + "/kept.txt";
	put(kept, "old");
	cfile k(kept.c_str());
	OSStatus_ status = k.download(cstring(server.url("/missing.txt")));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 22);
	EXPECT_EQ(slurp(kept), "old");
	// A successful download replaces it, as every file is replaced: through
	// a link, keeping the old file's permissions.
	::chmod(kept.c_str(), 0600);
	fs::create_symlink(kept, dir.path() + "/link.txt");
	cfile viaLink((dir.path() + "/link.txt").c_str());
	EXPECT_EQ(viaLink.download(cstring(server.url("/hello.txt"))), 0);
	EXPECT_EQ(slurp(kept), "hello\n");
	EXPECT_TRUE(fs::is_symlink(dir.path() + "/link.txt"));
	EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Downloads, RefusesOtherSchemes)
{
	TempDir dir;
	LogCapture log(dir.path() + "/main.log");
	std::string source = dir.path() + "/source.txt";
	put(source, "data");
	for (const char* url : {"file:///etc/hostname", "FILE:/etc/hostname", "ftp://127.0.0.1/x", "ftps://127.0.0.1/x",
		     "gopher://127.0.0.1/x", "http://", "mailto:someone@example.com"}) {
		SCOPED_TRACE(url);
		std::string target = dir.path() + "/target.txt";
		cfile f(target.c_str());
		EXPECT_EQ(f.download(cstring(url)), kBadParameter);
		EXPECT_FALSE(there(target));
		cfile src(source.c_str());
		EXPECT_EQ(src.upload(cstring(url)), kBadParameter);
		EXPECT_FALSE(is_transfer_address(cstring(url)));
	}
	EXPECT_NE(log.text().find("# Download refused: 'file:' is no http or https address\n"), std::string::npos);
	EXPECT_NE(log.text().find("# Upload refused: 'ftp:' is no http or https address\n"), std::string::npos);
	EXPECT_TRUE(is_transfer_address(cstring("HTTPS://Example.com/a b")));
}

TEST(Downloads, PlainPathsAreCopied)
{
	TempDir dir;
	std::string source = dir.path() + "/src/logo.png";
	fs::create_directories(dir.path() + "/src");
	put(source, "png bytes");

	// download: into the target's folder under the target's name; an
	// existing target makes the next free name.
	std::string target = dir.path() + "/dst/new folder/logo.png";
	cfile t(target.c_str());
	EXPECT_EQ(t.download(cstring(source)), 0);
	EXPECT_EQ(slurp(target), "png bytes");
	EXPECT_EQ(t.download(cstring(source)), 0);
	EXPECT_EQ(slurp(dir.path() + "/dst/new folder/logo_1.png"), "png bytes");

	// upload: into the folder part of the destination, under the source's
	// own name.
	cfile s(source.c_str());
	EXPECT_EQ(s.upload(cstring(dir.path() + "/up/ignored.txt")), 0);
	EXPECT_EQ(slurp(dir.path() + "/up/logo.png"), "png bytes");
	EXPECT_EQ(s.upload(cstring(dir.path() + "/up/ignored.txt")), 0);
	EXPECT_TRUE(there(dir.path() + "/up/logo_1.png"));
}

TEST(Downloads, UploadsToTheLoopbackServer)
{
	TempDir dir;
	std::string root = dir.path() + "/root";
	fs::create_directories(root);
	loopback_server server(root);
	ASSERT_TRUE(server.ok());

	std::string source = dir.path() + "/-odd $name;'.bin";
	put(source, all_bytes());
	cfile s(source.c_str());
	EXPECT_EQ(s.upload(cstring(server.url("/store/payload.bin"))), 0);
	EXPECT_EQ(slurp(root + "/put/payload.bin"), all_bytes());
	EXPECT_EQ(slurp(root + "/put/payload.bin.auth"), "none");
	// An HTTP error is a failed upload.
	OSStatus_ status = s.upload(cstring(server.url("/forbidden/x.bin")));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 22);
}

TEST(Downloads, CredentialsReachTheToolOnItsStandardInput)
{
	TempDir dir;
	std::string root = dir.path() + "/root";
	fs::create_directories(root);
	loopback_server server(root);
	ASSERT_TRUE(server.ok());
	LogCapture log(dir.path() + "/main.log");

	// A tool in front of the real one that writes down its arguments.
	std::string argsFile = dir.path() + "/args.txt";
	std::string wrapper = dir.path() + "/tool.sh";
	put(wrapper, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + argsFile + "'\nexec /usr/bin/curl \"$@\"\n");
	::chmod(wrapper.c_str(), 0700);
	const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());

	struct row {
		std::string inAddress;  // the login written into the address
		std::string user;       // the login given apart
		std::string password;
		std::string received;   // the login the server gets; empty: none
		std::string secret;     // what neither the arguments nor the log may hold
	};
	const std::vector<row> rows = {
		{"", "editor", "s3cret \"quoted\" \\back $HOME;x", "editor:s3cret \"quoted\" \\back $HOME;x", "s3cret"},
		{"urluser:pw%20in%40url@", "", "", "urluser:pw in@url", "pw%20in"},
		{"urluser:pwinurl@", "editor", "given", "editor:given", "pwinurl"},
		{"onlyuser@", "", "", "onlyuser:", "onlyuser"},
		{"", "", "", "", "--config"},
	};
	std::string source = dir.path() + "/up.txt";
	put(source, "payload");
	for (const row& r : rows) {
		SCOPED_TRACE(r.inAddress + " " + r.user);
		fs::remove(argsFile);
		set_transfer_tool(cstring(wrapper));
		std::string target = dir.path() + "/auth.txt";
		EXPECT_EQ(transfer_download(cstring("http://" + r.inAddress + hostPort + "/auth"), cstring(target),
				  cstring(r.user), cstring(r.password)), 0);
		EXPECT_EQ(transfer_upload(cstring(source), cstring("http://" + r.inAddress + hostPort + "/up.txt"),
				  cstring(r.user), cstring(r.password)), 0);
		set_transfer_tool(cstring());

		std::string header = r.received.empty() ? "none" : basic_header(dir.path(), r.received);
		EXPECT_EQ(slurp(target), header);
		EXPECT_EQ(slurp(root + "/put/up.txt.auth"), header);
		// The tool gets the address without the login, and the login only on
		// its standard input.
		std::string args = slurp(argsFile);
		EXPECT_NE(args.find("--url\nhttp://" + hostPort + "/auth\n"), std::string::npos) << args;
		EXPECT_EQ(args.find("--config\n-\n") != std::string::npos, !r.received.empty());
		std::vector<std::string> secrets = {r.secret};
		if (!r.received.empty())
			secrets.push_back(header.substr(6));
		for (const std::string& secret : secrets) {
			EXPECT_EQ(args.find(secret), std::string::npos) << secret;
			EXPECT_EQ(log.text().find(secret), std::string::npos) << secret;
		}
	}
}

TEST(Downloads, AssetStoreLoginOnlyForItsOwnAddresses)
{
	struct row {
		database_type kind;
		database_subtype sub;
		const char* xml;
		const char* server;
		const char* url;
		bool expected;
	};
	const char* dam = "http://127.0.0.1:4502/content/dam/x";
	const std::vector<row> rows = {
		{SOAP, SOAP_AEM, dam, "", "http://127.0.0.1:4502/content/dam/x/a.png", true},
		{SOAP, SOAP_AEM, dam, "", "http://127.0.0.1:4502/content/dam/x", true},
		{SOAP, SOAP_AEM, dam, "", "HTTP://127.0.0.1:4502/content/dam/x/a.png", true},
		{SOAP, SOAP_AEM, "http://127.0.0.1:4502/content/dam/x/", "", "http://127.0.0.1:4502/content/dam/x/b", true},
		{SOAP, SOAP_AEM, dam, "", "http://127.0.0.1:4502/content/dam/xy/a.png", false},
		{SOAP, SOAP_AEM, dam, "", "https://127.0.0.1:4502/content/dam/x/a.png", false},
		{SOAP, SOAP_AEM, dam, "", "http://127.0.0.1:4503/content/dam/x/a.png", false},
		{SOAP, SOAP_AEM, dam, "", "http://127.0.0.1:4502@evil.example/content/dam/x/a", false},
		{SOAP, SOAP_AEM, dam, "", "http://evil.example/content/dam/x/a.png", false},
		{SOAP, SOAP_AEM, "", "http://127.0.0.1:4502", "http://127.0.0.1:4502/anything", true},
		{SOAP, SOAP_AEM, "", "", "http://127.0.0.1:4502/anything", false},
		{SOAP, SOAP_KDQ, dam, "", "http://127.0.0.1:4502/content/dam/x/a.png", false},
		{ODBC, SOAP_AEM, dam, "", "http://127.0.0.1:4502/content/dam/x/a.png", false},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(std::string(r.xml) + " | " + r.url);
		fake_server dbc(r.kind, r.sub);
		dbc.server = r.server;
		dbc.user = "editor";
		dbc.password = "pw";
		datapool pool(&dbc, cstring(r.xml), datetime::now(), cstring(), nullptr);
		cstring user("untouched"), password("untouched");
		EXPECT_EQ(asset_store_login(pool, cstring(r.url), user, password), r.expected);
		EXPECT_EQ(std::string(user), r.expected ? "editor" : "untouched");
		EXPECT_EQ(std::string(password), r.expected ? "pw" : "untouched");
	}
	datapool none;
	cstring user, password;
	EXPECT_FALSE(asset_store_login(none, cstring("http://127.0.0.1/x"), user, password));
}

TEST(Downloads, HeaderFields)
{
	struct row {
		const char* head;
		const char* info;
		const char* expected;
	};
	const std::vector<row> rows = {
		{"Name: logo\r\nType: Embed\r\nSize: 12\r\n", "Type", "Embed"},
		{"Name: logo\r\nType: Embed\r\n", "Missing", ""},
		{"Name: logo\r\nType:\r\nSize: 12\r\n", "Type", ""},
		{"Name: logo\nType:\nSize: 12\n", "Type", ""},
		{"LinkURL: http://a\r\nURL: http://b\r\n", "URL", "http://a"},
		// Trimmed before the cut at the line end: blanks before it stay.
		{"Type:   spaced value  \r\nNext: x", "Type", "spaced value  "},
		{"Type: last", "Type", "last"},
		{"Name: logo\r\nType", "Type", ""},
		{"", "Type", ""},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.head);
		EXPECT_EQ(std::string(cfile::get_url_head_info(cstring(r.head), cstring(r.info))), r.expected);
	}
}

TEST(Downloads, ProgressRecord)
{
	cfile::notify_data info;
	EXPECT_EQ(info.errorCode, 0);
	EXPECT_FALSE(info.done || info.userCanceled || info.threaded);
	EXPECT_EQ(info.percentComplete + info.fullSize + info.currentSize, 0);
	EXPECT_EQ(info.downloadThread, 0UL);
	EXPECT_FALSE(info.notify.defined());
	EXPECT_FALSE(cfile::url_idle(&info));
	info.done = true;
	EXPECT_TRUE(cfile::url_idle(&info));
}

TEST(Downloads, CachedServerFiles)
{
	TempDir dir;
	LogCapture log(dir.path() + "/main.log");
	std::string base = dir.path() + "/cache/images";
	fs::create_directories(base);
	fake_server server;
	datetime before = datetime::now() - 600;
	datetime after = datetime::now() + 3600;

	// The cache is the database code's: without its hook nothing is fetched.
	EXPECT_TRUE(cfile::soap_cached(&server, cstring(base), cstring("a.png"), before, order(), false, false)
			.fullpath()
			.empty());
	EXPECT_EQ(server.calls, 0);
	server_cache_installed hook;

	// Nothing to fetch, or nobody to fetch it from.
	EXPECT_TRUE(cfile::soap_cached(&server, cstring(base), cstring(), before, order(), false, false).fullpath().empty());
	EXPECT_TRUE(cfile::soap_cached(nullptr, cstring(base), cstring("a.png"), before, order(), false, false)
			.fullpath()
			.empty());
	fake_server odbc(ODBC);
	EXPECT_TRUE(cfile::soap_cached(&odbc, cstring(base), cstring("a.png"), before, order(), false, false)
			.fullpath()
			.empty());
	EXPECT_EQ(server.calls + odbc.calls, 0);

	// A first fetch; ":" in the id becomes "_" in the cache name.
	const cstring id("media/pub:12:logo.png");
	const std::string cached = base + "/pub_12_logo.png";
	cfile got = cfile::soap_cached(&server, cstring(base), id, before, order(), false, false);
	EXPECT_EQ(std::string(got.fullpath()), cached);
	EXPECT_EQ(server.calls, 1);
	EXPECT_EQ(slurp(cached), server.content);
	EXPECT_NE(log.text().find("# download file with id 'media/pub:12:logo.png' to cache : '" + cached + "'\n"),
		std::string::npos);

	// Fetched during this login: taken as it is.
	got = cfile::soap_cached(&server, cstring(base), id, before, order(), false, false);
	EXPECT_EQ(std::string(got.fullpath()), cached);
	EXPECT_EQ(server.calls, 1);
	EXPECT_NE(log.text().find("# '" + cached + "' exists\n#\tlogin time\t: "), std::string::npos);

	// Fetched before the login, or a fresh copy asked for: fetched again.
	got = cfile::soap_cached(&server, cstring(base), id, after, order(), false, false);
	EXPECT_EQ(server.calls, 2);
	EXPECT_NE(log.text().find("#\t\toverriding existing cached file\n"), std::string::npos);
	got = cfile::soap_cached(&server, cstring(base), id, before, order(), false, true);
	EXPECT_EQ(server.calls, 3);
	EXPECT_NE(log.text().find("# overriding existing cached file\n"), std::string::npos);
	EXPECT_EQ(std::string(got.fullpath()), cached);

	// Scrambled when asked: the cipher restores the server's bytes.
	got = cfile::soap_cached(&server, cstring(base), cstring("script:7.crpt"), before, order(), true, false);
	std::string scrambled = slurp(base + "/script_7.crpt");
	EXPECT_NE(scrambled, server.content);
	EXPECT_EQ(scrambled.size(), server.content.size() + 1);
	EXPECT_EQ(std::string(textcipher::decrypt(cstring(scrambled), textcipher::kScriptShift)), server.content);

	// A file to scramble one byte over the limit of downloads is not read: it
	// is removed and reported, naming it and the limit.
	server.growTo = limit_of(run_limit::download_bytes) + 1;
	got = cfile::soap_cached(&server, cstring(base), cstring("script:8.crpt"), before, order(), true, false);
	EXPECT_TRUE(got.fullpath().empty());
	EXPECT_FALSE(fs::exists(base + "/script_8.crpt"));
	EXPECT_NE(log.text().find("# cannot scramble the cached file '" + base + "/script_8.crpt': it is larger than " +
				  std::to_string(server.growTo - 1) + " bytes (VOMRA_LIMIT_DOWNLOAD_BYTES)\n"),
		std::string::npos)
		<< log.text();
	server.growTo = 0;
	// A FIFO in its place is refused at once, without waiting for a writer.
	server.pipe = true;
	got = cfile::soap_cached(&server, cstring(base), cstring("script:9.crpt"), before, order(), true, false);
	EXPECT_TRUE(got.fullpath().empty());
	EXPECT_NE(log.text().find("# cannot scramble the cached file '" + base + "/script_9.crpt': it is not a regular file\n"),
		std::string::npos);
	server.pipe = false;

	// A failed download gives an empty file object.
	server.fail = true;
	got = cfile::soap_cached(&server, cstring(base), cstring("other.png"), before, order(), false, false);
	EXPECT_TRUE(got.fullpath().empty());
	EXPECT_NE(log.text().find("# download failed : '" + base + "/other.png'\n"), std::string::npos);
}

TEST(Downloads, CachedPoolFilesKeepTheFolderOfTheirId)
{
	TempDir dir;
	fake_server server;
	const datetime before = datetime::now() - 600;
	const struct {
		const char* id;
		const char* local;
	} rows[] = {
		{"pageitems/data/7.vezi", "/pageitems/data/7.vezi"},
		{"top.xml", "/top.xml"},
	};
	for (const auto& r : rows) {
		const cfile got = cached_pool_file(&server, cstring(dir.path()), cstring(r.id), before, order());
		EXPECT_EQ(std::string(got.fullpath()), dir.path() + r.local) << r.id;
		EXPECT_EQ(slurp(dir.path() + r.local), server.content) << r.id;
	}
	EXPECT_EQ(server.calls, 2);
	// The copy of this login is taken again without a download.
	cached_pool_file(&server, cstring(dir.path()), cstring("top.xml"), before, order());
	EXPECT_EQ(server.calls, 2);
	fake_server odbc(ODBC);
	EXPECT_TRUE(cached_pool_file(&odbc, cstring(dir.path()), cstring("top.xml"), before, order()).fullpath().empty());
}
