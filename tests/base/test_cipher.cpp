// The text cipher: its byte format, restoring every byte value, and the
// scrambled ".crpt" script files of XML data folders and server pools.

#include "base/textcipher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/datetime.h"
#include "db/database.h"
#include "db/datapool.h"
#include "services/coreservices.h"

namespace {

std::string S(const cstring& c)
{
	return std::string(c);
}

std::string read_all(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

void put(const std::string& path, const std::string& data)
{
	std::ofstream(path, std::ios::binary) << data;
}

bool there(const std::string& path)
{
	struct stat st;
	return ::lstat(path.c_str(), &st) == 0;
}

// A server connection that keeps what is uploaded and hands it back.
class fake_server : public database {
public:
	fake_server(database_type t, database_subtype sub) : database(t, order(), unicode_utf8, kRecordingOff)
	{
		set_subtype(sub);
	}

	bool upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring&, order) override
	{
		fileUploads.push_back(S(id));
		lastMime = S(mimetype);
		lastBytes = read_all(S(fi.fullpath()));
		if (!accept)
			return false;
		stored[S(id)] = lastBytes;
		return true;
	}
	bool upload(unsigned char* data, UInt32 len, const cstring& id, const cstring& path, const cstring& mimetype,
		const cstring&, order) override
	{
		bufferUploads.push_back(S(id) + "@" + S(path));
		lastMime = S(mimetype);
		lastBytes.assign(reinterpret_cast<char*>(data), len);
		if (!accept)
			return false;
		stored[S(path)] = lastBytes;
		return true;
	}
	bool download(const cstring& id, cfile& fi, const cstring&, SInt32, SInt32, order) override
	{
		++fileDownloads;
		auto it = stored.find(S(id));
		if (it == stored.end())
			return false;
		std::string name = S(id).substr(S(id).rfind('/') + 1);
		std::string path = S(fi.fullpath()) + "/" + name;
		cfile::make_path(fi.fullpath());
		put(path, it->second);
		fi = cfile(cstring(path));
		return true;
	}
	bool download(const cstring& id, char*& result, SInt32& len, bool& is_string, order) override
	{
		result = nullptr;
		len = 0;
		is_string = false;
		auto it = stored.find(S(id));
		if (it == stored.end())
			return false;
		len = SInt32(it->second.size());
		result = new char[it->second.size() + 1];
		std::memcpy(result, it->second.data(), it->second.size());
		result[it->second.size()] = '\0';
		is_string = asString;
		return true;
	}

	std::map<std::string, std::string> stored;
	std::vector<std::string> fileUploads, bufferUploads;
	std::string lastMime, lastBytes;
	int fileDownloads = 0;
	bool accept = true;
	bool asString = false;
};

class CipherFiles : public ::testing::Test {
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/vomra_cipher_XXXXXX";
		char* made = ::mkdtemp(tmpl);
		ASSERT_NE(made, nullptr);
		fDir = made;
		::mkdir(at("data").c_str(), 0755);
		::mkdir(at("cache").c_str(), 0755);
		fOldCache = ICoreServiceUtils::cache_path();
		ICoreServiceUtils::set_cache_path(cstring(at("cache")));
	}
	void TearDown() override
	{
		ICoreServiceUtils::set_cache_path(fOldCache);
		if (!fDir.empty())
			cfile(cstring(fDir)).remove();
	}
	std::string at(const std::string& rel) const { return fDir + "/" + rel; }
	datapool xml_pool() const
	{
		return datapool(nullptr, cstring(at("data")), datetime::now(), cstring(), nullptr);
	}
	datapool server_pool(database* dbc, const datetime& login) const
	{
		return datapool(dbc, cstring(), login, cstring(at("cache")), nullptr);
	}

	std::string fDir;
	cstring fOldCache;
};

}  // namespace

TEST(TextCipher, TableIsAPermutationWithoutZero)
{
	std::set<int> seen;
	for (unsigned char c : textcipher::chmap) {
		EXPECT_NE(c, 0);
		seen.insert(c);
	}
	EXPECT_EQ(seen.size(), 255u);
	for (int i = 0; i < 255; ++i)
		EXPECT_EQ(textcipher::find_index(textcipher::chmap[i]), i);
	EXPECT_EQ(textcipher::find_index(0), 0);

	// The built-in table stays as it is: texts scrambled by earlier runs must
	// keep restoring.
	cstring pinned = textcipher::crypt(cstring("abcdefgh"), textcipher::kScriptShift, 100);
	std::string expected;
	for (unsigned char c : std::string("abcdef"))
		expected += char(textcipher::chmap[(c + 100) % 255]);
	expected += char(100);
	for (unsigned char c : std::string("gh"))
		expected += char(textcipher::chmap[(c + 100) % 255]);
	EXPECT_EQ(S(pinned), expected);
	EXPECT_EQ(S(pinned), "\x33\x39\x1C\x1F\x2B\xE2\x64\x15\xCD");
}

TEST(TextCipher, FormatAndBaseValue)
{
	struct Row {
		std::string plain;
		size_t basePos;
	};
	const std::vector<Row> rows = {
		{ "a", 1 }, { "abc", 3 }, { "abcdef", 6 }, { "abcdefg", 6 }, { std::string(1000, 'x'), 6 },
	};
	for (const Row& r : rows) {
		for (int base : { 1, 2, 127, 249, 254 }) {
			cstring c = textcipher::crypt(cstring(r.plain), 17, static_cast<unsigned char>(base));
			ASSERT_EQ(c.size(), r.plain.size() + 1);
			EXPECT_EQ(static_cast<unsigned char>(S(c)[r.basePos]), base) << "base value in clear";
			EXPECT_EQ(S(c).find('\0'), std::string::npos) << "no scrambled byte is zero";
			EXPECT_EQ(S(textcipher::decrypt(c, 17)), r.plain);
		}
		// two base values: two scrambled texts, one plain text
		cstring one = textcipher::crypt(cstring(r.plain), 5, 40);
		cstring two = textcipher::crypt(cstring(r.plain), 5, 41);
		EXPECT_NE(S(one), S(two));
		EXPECT_EQ(S(textcipher::decrypt(one, 5)), S(textcipher::decrypt(two, 5)));
	}

	// the clock's choice: a base value of 1 to 249 at index 6 (or last)
	cstring now = textcipher::crypt(cstring("0123456789"), textcipher::kLoginShift);
	unsigned char b = static_cast<unsigned char>(S(now)[6]);
	EXPECT_GE(b, 1);
	EXPECT_LE(b, 249);
	EXPECT_EQ(S(textcipher::decrypt(now, textcipher::kLoginShift)), "0123456789");

	const std::vector<std::pair<int, int>> seconds = { { 0, 1 }, { 1, 4 }, { 30, 127 }, { 59, 249 }, { 60, 254 } };
	for (const auto& [sec, base] : seconds)
		EXPECT_EQ(textcipher::base_value(sec), base) << sec;

	EXPECT_EQ(S(textcipher::crypt(cstring(), 3)), "");
	EXPECT_EQ(S(textcipher::decrypt(cstring(), 3)), "");
	// the base value alone restores to an empty text
	EXPECT_EQ(S(textcipher::decrypt(cstring("\x05"), 3)), "");
}

TEST(TextCipher, RestoresEveryByteValueWithEveryShift)
{
	std::string all;
	for (int c = 0; c <= 0xFE; ++c)
		all += char(c);
	for (int shift = 0; shift < 256; ++shift) {
		for (int base = 1; base <= 254; base += 11) {
			cstring c = textcipher::crypt(cstring(all), static_cast<unsigned char>(shift),
				static_cast<unsigned char>(base));
			ASSERT_EQ(S(textcipher::decrypt(c, static_cast<unsigned char>(shift))), all) << shift << " " << base;
			// each short length puts the base value elsewhere
			for (size_t len = 1; len <= 8; ++len) {
				std::string part = all.substr(static_cast<size_t>(base) % 240, len);
				cstring p = textcipher::crypt(cstring(part), static_cast<unsigned char>(shift),
					static_cast<unsigned char>(base));
				ASSERT_EQ(S(textcipher::decrypt(p, static_cast<unsigned char>(shift))), part);
			}
		}
	}
	// 0xFF is the one byte that does not come back: the modulus is 255
	cstring ff = textcipher::crypt(cstring("ab\xFF"), 9, 33);
	EXPECT_EQ(S(textcipher::decrypt(ff, 9)), std::string("ab\0", 3));
	// another shift restores other bytes, without any error
	cstring wrong = textcipher::crypt(cstring("plain text"), textcipher::kScriptShift, 50);
	EXPECT_NE(S(textcipher::decrypt(wrong, textcipher::kURLShift)), "plain text");
	EXPECT_NE(textcipher::kScriptShift, textcipher::kLoginShift);
	EXPECT_NE(textcipher::kLoginShift, textcipher::kURLShift);
}

TEST_F(CipherFiles, CryptPaths)
{
	fake_server odbc(ODBC, UnknownDatabaseSubType);
	fake_server soap(SOAP, SOAP_KDQ);
	datapool xml = xml_pool();
	datapool odbcPool(&odbc, cstring(), datetime::now(), cstring(), nullptr);
	datapool soapPool = server_pool(&soap, datetime::now());
	datapool none;
	struct Row {
		SInt32 id;
		const char* table;
		const datapool* pool;
		const char* path;
	};
	const std::vector<Row> rows = {
		{ 17, "actions", &xml, "actions/17.crpt" },
		{ 17, nullptr, &xml, "17.crpt" },
		{ 17, "", &xml, "17.crpt" },
		{ 0, "actions", &xml, "actions/0.crpt" },
		{ -1, "actions", &xml, "" },
		{ 17, "actions", &odbcPool, "" },
		{ 17, "actions", &none, "" },
		{ 17, "actions", &soapPool, "actions/17.crpt" },
		// table names that would name a path are refused
		{ 17, "..", &xml, "" },
		{ 17, ".", &xml, "" },
		{ 17, "../etc", &xml, "" },
		{ 17, "a/b", &xml, "" },
		{ 17, "a\\b", &xml, "" },
		{ 17, "$HOME", &xml, "" },
		{ 17, "c:", &xml, "" },
		{ 17, "..actions", &xml, "..actions/17.crpt" },
	};
	for (const Row& r : rows)
		EXPECT_EQ(S(textcipher::get_crypt_path(r.id, r.table, *r.pool)), r.path)
			<< r.id << " " << (r.table ? r.table : "(null)");
}

TEST_F(CipherFiles, XmlFolderScriptsAreWrittenScrambledAndReadBack)
{
	datapool pool = xml_pool();
	const std::string script = "showmessage(\"Grüße\");\n// every byte 1..254 follows\n";
	std::string all = script;
	for (int c = 1; c <= 0xFE; ++c)
		all += char(c);

	ASSERT_EQ(textcipher::crypt_script(cstring(all), 17, "actions", "statement", pool), 0);
	std::string onDisk = read_all(at("data/actions/17.crpt"));
	ASSERT_EQ(onDisk.size(), all.size() + 1);
	EXPECT_EQ(onDisk.find("showmessage"), std::string::npos) << "not in clear";
	EXPECT_EQ(S(textcipher::decrypt(cstring(onDisk), textcipher::kScriptShift)), all);

	cstring back;
	EXPECT_EQ(textcipher::decrypt_script(back, 17, "actions", "statement", pool), 0);
	EXPECT_EQ(S(back), all);
	EXPECT_EQ(textcipher::decrypt_script(back, cstring(at("data/actions/17.crpt")), nullptr), 0);
	EXPECT_EQ(S(back), all);

	// replaced whole by the next write
	ASSERT_EQ(textcipher::crypt_script(cstring("x"), 17, "actions", "statement", pool), 0);
	EXPECT_EQ(read_all(at("data/actions/17.crpt")).size(), 2u);
	EXPECT_EQ(textcipher::decrypt_script(back, 17, "actions", "statement", pool), 0);
	EXPECT_EQ(S(back), "x");

	// without a table the file lies in the folder itself
	ASSERT_EQ(textcipher::crypt_script(cstring("top"), 3, nullptr, nullptr, pool), 0);
	EXPECT_TRUE(there(at("data/3.crpt")));
	EXPECT_EQ(textcipher::decrypt_script(back, 3, nullptr, nullptr, pool), 0);
	EXPECT_EQ(S(back), "top");
}

TEST_F(CipherFiles, ScriptFileStatuses)
{
	datapool pool = xml_pool();
	cstring text("stale");
	struct Row {
		const char* what;
		int status;
	};

	// a folder where the file belongs: nothing written, status 1
	::mkdir(at("data/actions").c_str(), 0755);
	::mkdir(at("data/actions/5.crpt").c_str(), 0755);
	EXPECT_EQ(textcipher::crypt_script(cstring("x"), 5, "actions", "statement", pool), 1);
	EXPECT_EQ(textcipher::decrypt_script(text, 5, "actions", "statement", pool), 1);
	EXPECT_EQ(S(text), "");
	EXPECT_EQ(::rmdir(at("data/actions/5.crpt").c_str()), 0) << "the folder stays empty";

	// an empty file: 0 and an empty text
	put(at("data/actions/6.crpt"), "");
	text = "stale";
	EXPECT_EQ(textcipher::decrypt_script(text, 6, "actions", "statement", pool), 0);
	EXPECT_EQ(S(text), "");

	// a missing file, a negative id, a pool without a place for scripts
	text = "stale";
	EXPECT_EQ(textcipher::decrypt_script(text, 7, "actions", "statement", pool), -43);
	EXPECT_EQ(S(text), "");
	EXPECT_EQ(textcipher::decrypt_script(text, -7, "actions", "statement", pool), 1);
	EXPECT_EQ(textcipher::crypt_script(cstring("x"), -7, "actions", "statement", pool), 1);
	EXPECT_EQ(textcipher::crypt_script(cstring("x"), 7, "actions", "statement", datapool()), 1);
	EXPECT_EQ(textcipher::crypt_script(cstring("x"), 7, "../outside", "statement", pool), 1);
	EXPECT_FALSE(there(at("outside")));

	// a file left in clear text: not scrambled, no text (never restored
	// into garbage); the same text scrambled reads back
	const std::string statement = "\"products.xml\" xmlget name node products.product where id = <ID>\n";
	put(at("data/actions/9.crpt"), statement);
	text = "stale";
	EXPECT_EQ(textcipher::decrypt_script(text, 9, "actions", "statement", pool), textcipher::kNotScrambled);
	EXPECT_EQ(S(text), "");
	put(at("data/actions/9.crpt"), S(textcipher::crypt(cstring(statement), textcipher::kScriptShift, 40)));
	EXPECT_EQ(textcipher::decrypt_script(text, 9, "actions", "statement", pool), 0);
	EXPECT_EQ(S(text), statement);

	// a plain file where the table folder belongs cannot be written into
	put(at("data/blocked"), "file");
	EXPECT_NE(textcipher::crypt_script(cstring("x"), 8, "blocked", "statement", pool), 0);
	EXPECT_EQ(read_all(at("data/blocked")), "file");
}

TEST_F(CipherFiles, ScriptsThroughAConnectionBuffer)
{
	fake_server server(SOAP, SOAP_KDQ);
	cstring scrambled = textcipher::crypt(cstring("buffer script"), textcipher::kScriptShift, 77);
	server.stored["scripts/1.crpt"] = S(scrambled);
	for (bool asString : { false, true }) {
		server.asString = asString;
		cstring text;
		EXPECT_EQ(textcipher::decrypt_script(text, cstring("scripts/1.crpt"), &server), 0);
		EXPECT_EQ(S(text), "buffer script");
	}
	cstring text("stale");
	EXPECT_EQ(textcipher::decrypt_script(text, cstring("scripts/missing.crpt"), &server), -1);
	EXPECT_EQ(S(text), "");
}

TEST_F(CipherFiles, ServerPoolUploadsPlainAndCachesScrambled)
{
	fake_server server(SOAP, SOAP_KDQ);
	datapool pool = server_pool(&server, datetime::now());

	ASSERT_EQ(textcipher::crypt_script(cstring("server script"), 21, "actions", "statement", pool), 0);
	ASSERT_EQ(server.bufferUploads.size(), 1u);
	EXPECT_EQ(server.bufferUploads[0], "21@actions/21.crpt");
	EXPECT_EQ(server.lastMime, "text/plain");
	EXPECT_EQ(server.lastBytes, "server script") << "the server keeps the plain text";
	EXPECT_EQ(server.fileDownloads, 1) << "the cache was refreshed";

	std::string cached = read_all(at("cache/actions/21.crpt"));
	ASSERT_EQ(cached.size(), std::string("server script").size() + 1);
	EXPECT_EQ(S(textcipher::decrypt(cstring(cached), textcipher::kScriptShift)), "server script");

	cstring text;
	EXPECT_EQ(textcipher::decrypt_script(text, 21, "actions", "statement", pool), 0);
	EXPECT_EQ(S(text), "server script");
	EXPECT_EQ(server.fileDownloads, 1) << "a copy fetched during this login is used as it is";
	EXPECT_EQ(textcipher::decrypt_script(text, 21, "actions", "statement", pool, true), 0);
	EXPECT_EQ(server.fileDownloads, 2) << "removeExisting fetches again";
	EXPECT_EQ(S(text), "server script");

	// nothing on the server: -1 and no text
	EXPECT_EQ(textcipher::decrypt_script(text, 22, "actions", "statement", pool), -1);
	EXPECT_EQ(S(text), "");

	// a refused upload is reported, not taken for success
	server.accept = false;
	EXPECT_EQ(textcipher::crypt_script(cstring("lost"), 23, "actions", "statement", pool), -889);
	EXPECT_EQ(server.fileDownloads, 3);
}

TEST_F(CipherFiles, AssetServerUploadsTheScrambledFile)
{
	fake_server server(SOAP, SOAP_AEM);
	datapool pool = server_pool(&server, datetime::now());

	ASSERT_EQ(textcipher::crypt_script(cstring("asset script"), 31, "actions", "statement", pool), 0);
	ASSERT_EQ(server.fileUploads.size(), 1u);
	EXPECT_EQ(server.fileUploads[0], "actions/31.crpt");
	EXPECT_EQ(server.lastMime, "");
	std::string local = read_all(at("cache/tmp_aem/31.crpt"));
	EXPECT_EQ(server.lastBytes, local);
	EXPECT_EQ(S(textcipher::decrypt(cstring(local), textcipher::kScriptShift)), "asset script");

	server.accept = false;
	EXPECT_EQ(textcipher::crypt_script(cstring("lost"), 32, "actions", "statement", pool), -889);
	EXPECT_TRUE(there(at("cache/tmp_aem/32.crpt")));

	// no cache folder for the run: nothing is written anywhere
	ICoreServiceUtils::set_cache_path(cstring());
	server.accept = true;
	EXPECT_EQ(textcipher::crypt_script(cstring("nowhere"), 33, "actions", "statement", pool), -1);
	EXPECT_EQ(server.fileUploads.size(), 2u);
	EXPECT_FALSE(there("/tmp_aem/33.crpt"));
}
