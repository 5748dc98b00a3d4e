// Base64 against RFC 4648 and the coreutils tools, MD5 against md5sum on
// random data, and file blurring: blur then clean gives the file back.

#include "base/base64.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../common/child_process.h"
#include "base/blurfile.h"
#include "base/cfile.h"
#include "base/csystem.h"
#include "base/md5.h"
#include "base/runlimits.h"

namespace {

std::string encode(const std::string& s)
{
	return Base64Encode(reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()));
}

std::string decode(const std::string& s)
{
	unsigned int len = static_cast<unsigned int>(s.size());
	unsigned char* out = Base64Decode(reinterpret_cast<const unsigned char*>(s.data()), len);
	std::string r(reinterpret_cast<const char*>(out), len);
	EXPECT_EQ(out[len], 0) << "terminator after the decoded bytes";
	delete[] out;
	return r;
}

std::string md5_hex(const std::string& data)
{
	md5_state_s st;
	md5_init(&st);
	md5_append(&st, data.data(), static_cast<int>(data.size()));
	unsigned char d[16];
	md5_finish(&st, d);
	char hex[33];
	for (int i = 0; i < 16; ++i)
		std::snprintf(hex + 2 * i, 3, "%02x", d[i]);
	return hex;
}

// The standard output of a fixed command line of the test (paths made by the
// test itself, no outside text).
std::string run(const std::string& cmd)
{
	std::string out;
	FILE* p = ::popen(cmd.c_str(), "r");
	if (!p)
		return out;
	char buf[4096];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
		out.append(buf, n);
	::pclose(p);
	return out;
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

std::string random_bytes(std::mt19937& gen, size_t n)
{
	std::string s(n, '\0');
	for (char& c : s)
		c = static_cast<char>(gen() & 0xFF);
	return s;
}

class TempFolder : public ::testing::Test {
protected:
	void SetUp() override
	{
		char tmpl[] = "/tmp/vomra_blur_XXXXXX";
		char* made = ::mkdtemp(tmpl);
		ASSERT_NE(made, nullptr);
		fDir = made;
	}
	void TearDown() override
	{
		if (!fDir.empty())
			cfile(cstring(fDir)).remove();
	}
	std::string at(const std::string& rel) const { return fDir + "/" + rel; }

	std::string fDir;
};

using Base64Tools = TempFolder;
using BlurFile = TempFolder;

}  // namespace

TEST(Base64, EncodesAndDecodesRfc4648Vectors)
{
	const std::vector<std::pair<std::string, std::string>> rows = {
		// RFC 4648, section 10
		{ "", "" },
		{ "f", "Zg==" },
		{ "fo", "Zm8=" },
		{ "foo", "Zm9v" },
		{ "foob", "Zm9vYg==" },
		{ "fooba", "Zm9vYmE=" },
		{ "foobar", "Zm9vYmFy" },
		{ "a", "YQ==" },
		{ "ab", "YWI=" },
		{ "abc", "YWJj" },
		{ std::string("\0\0\0", 3), "AAAA" },
		{ "\xFF\xFF\xFE", "///+" },
		{ "\xFB\xEF\xBE", "++++" },
	};
	for (const auto& [plain, text] : rows) {
		EXPECT_EQ(encode(plain), text) << text;
		EXPECT_EQ(decode(text), plain) << text;
	}
	EXPECT_EQ(Base64Encode(nullptr, 5), "");
}

TEST(Base64, DecodesLeniently)
{
	struct Row {
		std::string text;
		std::string bytes;
	};
	const std::vector<Row> rows = {
		// a "=" in the third or fourth place ends the decoding
		{ "YWI=", "ab" },
		{ "YQ==YWJj", "a" },
		{ "YWI=YWJj", "ab" },
		{ "YWJjYQ==Zm9v", "abca" },
		{ "YW=j", "a" },
		// final groups without padding still give their bytes
		{ "YWI", "ab" },
		{ "YQ", "a" },
		{ "Y", "`" },  // 24 << 2
		{ "YWJjZA", "abcd" },
		// "=" in the first two places is just a byte outside the alphabet
		{ "==", "\xFF" },
		// bytes outside the alphabet count as all bits set; white space is
		// not skipped
		{ "YW\nJ", "\x61\x6F\xC9" },
		{ " WJj", "\xFD\x62\x63" },
	};
	for (const Row& r : rows)
		EXPECT_EQ(decode(r.text), r.bytes) << r.text;

	unsigned int len = 4;
	unsigned char* out = Base64Decode(nullptr, len);
	EXPECT_EQ(len, 0u);
	delete[] out;

	// only the first len characters are read
	len = 4;
	out = Base64Decode(reinterpret_cast<const unsigned char*>("YWJjZGVm"), len);
	EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), "abc");
	delete[] out;
}

TEST_F(Base64Tools, AgreeWithCoreutilsOnRandomData)
{
	std::mt19937 gen(20261216);
	const size_t sizes[] = { 1, 2, 3, 4, 5, 55, 56, 63, 64, 65, 1000, 4096, 65537, 300001 };
	for (size_t n : sizes) {
		std::string data = random_bytes(gen, n);
		std::string path = at("data.bin");
		put(path, data);
		std::string expected = run("base64 -w0 '" + path + "'");
		ASSERT_FALSE(expected.empty());
		std::string mine = encode(data);
		EXPECT_EQ(mine, expected) << n;
		EXPECT_EQ(decode(expected), data) << n;

		std::string sum = run("md5sum '" + path + "'").substr(0, 32);
		EXPECT_EQ(md5_hex(data), sum) << n;

		// and the tool reads back what we wrote
		put(at("text.b64"), mine);
		EXPECT_EQ(run("base64 -d '" + at("text.b64") + "'"), data) << n;
	}
}

TEST_F(BlurFile, BlurThenCleanGivesTheFileBack)
{
	// The position table's shape: ascending, non-overlapping, then the end.
	int pairs = 0;
	for (; blurfile::pp[pairs].a >= 0; ++pairs) {
		EXPECT_LT(blurfile::pp[pairs].a, blurfile::pp[pairs].b);
		if (pairs > 0) {
			EXPECT_LE(blurfile::pp[pairs - 1].b, blurfile::pp[pairs].a);
		}
	}
	EXPECT_EQ(pairs, 4);
	EXPECT_LT(blurfile::pp[4].b, 0);

	std::mt19937 gen(4711);
	std::vector<size_t> sizes = { 1, 2, 3, 7, 8, 9, 20, 39, 40, 41, 100, 516, 517, 518, 1000, 70000 };
	for (int k = 0; k < 4; ++k) {
		sizes.push_back(static_cast<size_t>(blurfile::pp[k].a));
		sizes.push_back(static_cast<size_t>(blurfile::pp[k].b));
	}
	for (size_t n : sizes) {
		if (n == 0)
			continue;
		std::string data = random_bytes(gen, n);
		std::string path = at("image.bin");
		put(path, data);
		blurfile bf{ cfile(cstring(path)) };
		ASSERT_EQ(bf.blur(), 0) << n;

		// The rule, followed independently: a run goes in where its start lies
		// inside the data as it grows.
		std::string blurred = read_all(path);
		size_t length = n;
		std::vector<int> inserted;
		for (int k = 0; k < pairs && size_t(blurfile::pp[k].a) < length; ++k) {
			inserted.push_back(k);
			length += size_t(blurfile::pp[k].b - blurfile::pp[k].a);
		}
		ASSERT_EQ(blurred.size(), length) << n;
		EXPECT_FALSE(inserted.empty()) << "every non-empty file gets the first run";
		std::string stripped = blurred;
		for (auto it = inserted.rbegin(); it != inserted.rend(); ++it)
			stripped.erase(size_t(blurfile::pp[*it].a), size_t(blurfile::pp[*it].b - blurfile::pp[*it].a));
		EXPECT_EQ(stripped, data) << n;

		ASSERT_EQ(bf.clean(), 0) << n;
		ASSERT_EQ(bf.buflen, SInt64(n));
		EXPECT_EQ(std::string(reinterpret_cast<char*>(bf.buf), size_t(bf.buflen)), data) << n;
		EXPECT_EQ(read_all(path), blurred) << "clean leaves the file alone";

		bf.reset();
		EXPECT_EQ(bf.buf, nullptr);
		EXPECT_EQ(bf.buflen, 0);
	}
}

TEST_F(BlurFile, ReportsMissingEmptyAndFolder)
{
	struct Row {
		std::string rel;
		OSStatus_ code;
	};
	put(at("empty"), "");
	::mkdir(at("folder").c_str(), 0755);
	// A FIFO no writer ever opens reads as empty without blocking; a file
	// one byte over the limit of image files (sparse) is refused unread.
	ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
	put(at("big"), "x");
	const off_t big = static_cast<off_t>(limit_of(run_limit::image_bytes) + 1);
	ASSERT_EQ(::truncate(at("big").c_str(), big), 0);
	const std::vector<Row> rows = {
		{ "missing", -43 },
		{ "folder", -43 },
		{ "empty", -36 },
		{ "pipe", -36 },
		{ "big", EFBIG },
	};
	for (const Row& r : rows) {
		blurfile bf{ cfile(cstring(at(r.rel))) };
		EXPECT_EQ(bf.blur(), r.code) << r.rel;
		EXPECT_EQ(bf.clean(), r.code) << r.rel;
		EXPECT_EQ(bf.buf, nullptr);
		EXPECT_EQ(bf.buflen, 0);
	}
	EXPECT_EQ(read_all(at("empty")), "");
	struct stat st {};
	ASSERT_EQ(::stat(at("big").c_str(), &st), 0);
	EXPECT_EQ(st.st_size, big) << "a refused file is left as it was";

	// setfile forgets the cleaned bytes of the previous file
	put(at("one"), "x");
	blurfile bf{ cfile(cstring(at("one"))) };
	ASSERT_EQ(bf.blur(), 0);
	ASSERT_EQ(bf.clean(), 0);
	EXPECT_EQ(bf.buflen, 1);
	bf.setfile(cfile(cstring(at("missing"))));
	EXPECT_EQ(bf.buf, nullptr);
	EXPECT_EQ(bf.clean(), -43);
}

TEST_F(BlurFile, UnreadableFileKeepsItsBytes)
{
	put(at("locked"), "secret");
	::chmod(at("locked").c_str(), 0);
	::chmod(fDir.c_str(), 0755);
	EXPECT_TRUE(testutil::as_unprivileged([&] {
		blurfile bf{ cfile(cstring(at("locked"))) };
		return bf.blur() != 0;
	}));
	::chmod(at("locked").c_str(), 0644);
	EXPECT_EQ(read_all(at("locked")), "secret");
}
