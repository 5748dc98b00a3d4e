// Helpers of the publishing-server SOAP client: the Base64 codec with MIME
// line breaks, the attachment ids, the code-point encoder and the log lines
// of failed calls.

#include "server/soaputil.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace soaputil;

namespace {

// The length goes in as the input size and comes back as the size of the result with its closing
// NUL, 5 for "a". The array belongs to the caller and is released with delete[].
std::string encode(const std::string& in, int chunkAfter, unsigned int* lenOut = nullptr)
{
	unsigned int len = static_cast<unsigned int>(in.size());
	char* out = Base64::encode(in.data(), len, chunkAfter);
	std::string r(out);
	delete[] out;
	if (lenOut)
		*lenOut = len;
	return r;
}

// Here the length comes back without the NUL. The string is built from pointer and length because
// decoded bytes may contain zeros, and out[len] must be read before the array is freed.
std::string decode(const std::string& in, bool chunkSafe, bool isString = false)
{
	unsigned int len = static_cast<unsigned int>(in.size());
	unsigned char* out = Base64::decode(in.data(), len, isString, chunkSafe);
	std::string r(reinterpret_cast<const char*>(out), len);
	EXPECT_EQ(out[len], 0) << "a NUL after the decoded bytes";
	delete[] out;
	return r;
}

// The two characters of a break count towards the line they open: with 4, the first line holds 3
// characters and later full ones 2, and padding is split as well. With 76 this gives 75, then 74.
TEST(SoapUtil, Base64Encode)
{
	struct encode_case {
		std::string in;
		int chunkAfter;
		std::string out;
	};
	const encode_case cases[] = {
		{"", 0, ""},
		{"f", 0, "Zg=="},
		{"fo", 0, "Zm8="},
		{"foo", 0, "Zm9v"},
		{"foobar", 76, "Zm9vYmFy"},
		{"foob", 4, "Zm9\r\nvY\r\ng=\r\n="},
		{"foo", 1, "\r\nZ\r\nm\r\n9\r\nv"},
	};
	for (const encode_case& c : cases)
		EXPECT_EQ(encode(c.in, c.chunkAfter), c.out) << c.in << " / " << c.chunkAfter;

	unsigned int len = 0;
	encode("a", 0, &len);
	EXPECT_EQ(len, 5u) << "four characters and the NUL";

	// 57 bytes give 76 characters: a line break after the 75th with 76, none
	// without chunking.
	std::string bytes(57, '\xA5');
	std::string chunked = encode(bytes, 76, &len);
	std::string plain = encode(bytes, 0);
	ASSERT_EQ(plain.size(), 76u);
	EXPECT_EQ(plain.find('\r'), std::string::npos);
	EXPECT_EQ(chunked, plain.substr(0, 75) + "\r\n" + plain.substr(75));
	EXPECT_EQ(len, 79u);

	// Long input: the first line 75 characters, each further full one 74.
	std::string big(1000, 'x');
	std::string lines = encode(big, 76);
	std::vector<size_t> lengths;
	// The length is recorded before the loop can end, so the last line is included. 1000 bytes
	// make 1336 characters: 75, then 17 lines of 74, then 3.
	for (size_t from = 0;;) {
		size_t br = lines.find("\r\n", from);
		lengths.push_back((br == std::string::npos ? lines.size() : br) - from);
		if (br == std::string::npos)
			break;
		from = br + 2;
	}
	ASSERT_GT(lengths.size(), 3u);
	EXPECT_EQ(lengths[0], 75u);
	for (size_t i = 1; i + 1 < lengths.size(); ++i)
		EXPECT_EQ(lengths[i], 74u) << i;
	// A break after 75 characters falls inside a group of four, where decode does not skip it even
	// with chunkSafe, so the breaks are removed first.
	std::string joined;
	for (char ch : lines)
		if (ch != '\r' && ch != '\n')
			joined += ch;
	EXPECT_EQ(joined, encode(big, 0));
	EXPECT_EQ(decode(joined, false), big);
}

// Decoding goes by groups of four and stops at padding, so "Zg==Zm9v" yields only "f". An
// unfinished last group gives the bytes its characters can fill: three give two, two give one, and
// a single one holds just 6 bits and gives none.
TEST(SoapUtil, Base64Decode)
{
	struct decode_case {
		const char* name;
		std::string in;
		bool chunkSafe;
		std::string out;
	};
	const decode_case cases[] = {
		{"groups", "Zm9vYmFy", false, "foobar"},
		{"padding ends", "Zg==Zm9v", false, "f"},
		{"two characters give one byte", "Zm", false, "f"},
		{"three characters give two", "Zm8", false, "fo"},
		{"a single last character gives none", "Zm9vY", false, "foo"},
		{"line break between groups skipped", "Zm9v\r\nYmFy", true, "foobar"},
		{"lone line feeds between groups skipped", "\nZm9v\nYmFy\n", true, "foobar"},
		{"empty", "", true, ""},
	};
	for (const decode_case& c : cases)
		EXPECT_EQ(decode(c.in, c.chunkSafe), c.out) << c.name;
	// A line break inside a group is not skipped: the group reads it as data.
	EXPECT_NE(decode("Zm\r\n9vYmFy", true), "foobar");
	// Without chunkSafe, the line break between groups is data as well.
	EXPECT_NE(decode("Zm9v\r\nYmFy", false), "foobar");
	EXPECT_EQ(decode("Zm8=", false, true), "fo");

	unsigned int len = 0;
	unsigned char* none = Base64::decode(nullptr, len, true, true);
	EXPECT_EQ(len, 0u);
	EXPECT_EQ(none[0], 0);
	delete[] none;

	// Every byte value survives the way there and back.
	std::string all;
	for (int i = 0; i < 256; ++i)
		all += static_cast<char>(i);
	EXPECT_EQ(decode(encode(all, 0), false), all);
	// MIME lines of 76 characters (whole groups) decode with chunkSafe.
	std::string mime = encode(all, 0);
	// The step is 78 because each insertion moves the rest by 2. A line of 76 characters is 19
	// whole groups, so the breaks fall where chunkSafe skips them.
	for (size_t at = 76; at < mime.size(); at += 78)
		mime.insert(at, "\r\n");
	EXPECT_EQ(decode(mime, true), all);
}

// The NUL is not counted, unlike in the length encode returns. The division is cut down to a whole
// number: 10 * 4 / 3 gives 13, while the padded text of 10 bytes has 16 characters.
TEST(SoapUtil, Base64Length)
{
	EXPECT_EQ(Base64::base64len(0, 76), 0u);
	EXPECT_EQ(Base64::base64len(3, 0), 4u);
	EXPECT_EQ(Base64::base64len(57, 0), 76u);
	EXPECT_EQ(Base64::base64len(57, 76), 78u);
	EXPECT_EQ(Base64::base64len(10, 0), 13u);
}

// The digits of an id.
std::vector<int> digits_of(const std::string& id)
{
	std::vector<int> d;
	for (char c : id) {
		const char* p = std::strchr(kSerialChars, c);
		// strchr also finds the closing NUL of kSerialChars, so a zero character is checked
		// separately and counts as -1.
		d.push_back(p && c ? static_cast<int>(p - kSerialChars) : -1);
	}
	return d;
}

// The two ids must be taken with no other getSerial call between them, because the digits of the
// first, advanced by one step, are compared with those of the second.
TEST(SoapUtil, SerialIds)
{
	ASSERT_EQ(std::strlen(kSerialChars), 36u);
	std::string a = getSerial();
	std::string b = getSerial();
	ASSERT_EQ(a.size(), 32u);
	ASSERT_EQ(b.size(), 32u);
	std::vector<int> da = digits_of(a), db = digits_of(b);
	for (int d : da)
		EXPECT_GE(d, 0) << a;
	EXPECT_NE(a, b);
	int step[kSerialLength];
	for (int i = 0; i < kSerialLength; ++i)
		step[i] = da[i];
	serial_count_up(step);
	EXPECT_EQ(std::vector<int>(step, step + kSerialLength), db) << "one step of the counter apart";
}

// The digits are base 36 with the last one lowest: 4, 35, 35 becomes 5, 0, 0. Past its highest
// value the counter wraps to all zeros.
TEST(SoapUtil, SerialCounter)
{
	int d[kSerialLength] = {};
	serial_count_up(d);
	EXPECT_EQ(d[31], 1);
	d[31] = 35;
	d[30] = 35;
	d[29] = 4;
	serial_count_up(d);
	EXPECT_EQ(d[29], 5);
	EXPECT_EQ(d[30], 0);
	EXPECT_EQ(d[31], 0);
	for (int& v : d)
		v = 35;
	serial_count_up(d);
	for (int v : d)
		EXPECT_EQ(v, 0);
}

TEST(SoapUtil, SerialIdsFromThreads)
{
	// Ids taken on four threads at once are all different and well formed.
	std::vector<std::vector<std::string>> got(4);
	std::vector<std::thread> threads;
	// Each thread fills a list of its own, so the lists need no lock. The outer vector must not be
	// resized while the threads hold references into it.
	for (auto& list : got)
		threads.emplace_back([&list] {
			for (int i = 0; i < 500; ++i)
				list.push_back(getSerial());
		});
	for (auto& t : threads)
		t.join();
	std::set<std::string> all;
	for (auto& list : got)
		for (auto& id : list) {
			EXPECT_EQ(id.size(), 32u);
			all.insert(id);
		}
	EXPECT_EQ(all.size(), 2000u);
}

// A negative code gives its low byte unencoded: -191 + 256 is 65, "A". Two bytes start at 0x80 and
// three at 0x800; 0xFFFE is still encoded, while the codes from 0xFFFF up give U+FFFD, the bytes
// EF BF BD.
TEST(SoapUtil, CodePoints)
{
	struct cp_case {
		long long code;
		std::string bytes;
	};
	const cp_case cases[] = {
		{0x41, "A"},
		{0x7F, "\x7F"},
		{-1, "\xFF"},
		{-191, "A"},
		{0x80, "\xC2\x80"},
		{0xE9, "\xC3\xA9"},
		{0x7FF, "\xDF\xBF"},
		{0x800, "\xE0\xA0\x80"},
		{0x20AC, "\xE2\x82\xAC"},
		{0xFFFE, "\xEF\xBF\xBE"},
		{0xFFFF, "\xEF\xBF\xBD"},
		{0x1F600, "\xEF\xBF\xBD"},
		{0x7FFFFFFFFFLL, "\xEF\xBF\xBD"},
	};
	for (const cp_case& c : cases) {
		// The filler shows that the zero behind the encoded bytes is written by the function and
		// not left from initialisation.
		char buf[5] = {'#', '#', '#', '#', '#'};
		UInt16 n = 0;
		uint16_to_utf8(c.code, buf, &n);
		EXPECT_EQ(std::string(buf, n), c.bytes) << c.code;
		EXPECT_EQ(buf[n], 0) << c.code;
	}
	char buf[5];
	uint16_to_utf8(0x20AC, buf);
	EXPECT_STREQ(buf, "\xE2\x82\xAC");
}

// This is a global because the logger is a plain function that cannot carry state; each case has
// to clear it first.
std::string stLogged;

void capture(const char* format, ...)
{
	char buf[2048];
	va_list ap;
	va_start(ap, format);
	std::vsnprintf(buf, sizeof buf, format, ap);
	va_end(ap);
	stLogged += buf;
}

// Up to two lines appear in these rows: one for a code other than 0, then the reasons given with
// code -1 if they are not empty, or the missing response if hasResponse is 0. The code is returned
// unchanged.
TEST(SoapUtil, LogError)
{
	struct log_case {
		const char* name;
		int code;
		int hasResponse;
		const char* eof;
		const char* lines;
	};
	const log_case cases[] = {
		{"known code", 4, 1, nullptr, "\tvomra__getList : SOAP error 4 (SOAP_TYPE: An XML Schema type mismatch.)\n"},
		{"no data", 14, 1, nullptr, "\tvomra__getList : SOAP error 14 (SOAP_NO_DATA:No data in HTTP message.)\n"},
		{"unknown code", 33, 1, nullptr, "\tvomra__getList : SOAP error 33 (Unknown SOAP error)\n"},
		{"timeout", 47, 1, nullptr, "\tvomra__getList : SOAP error 47 (TIMEOUT! Server-side execution too long.)\n"},
		{"no response only", 0, 0, nullptr, "\tvomra__getList : No response from server 'http://h/soap'\n"},
		{"end of input with reasons", -1, 1, "connection reset",
			"\tvomra__getList : SOAP error -1 (SOAP_EOF: Unexpected end of file, no input, or timeout while receiving "
			"data.)\n\tvomra__getList : connection reset\n"},
		{"end of input without reasons", -1, 1, "",
			"\tvomra__getList : SOAP error -1 (SOAP_EOF: Unexpected end of file, no input, or timeout while receiving "
			"data.)\n"},
		{"generic and no response", 1001, 0, nullptr,
			"\tvomra__getList : SOAP error 1001 (Generic SOAP error, see logfile for more informations.)\n"
			"\tvomra__getList : No response from server 'http://h/soap'\n"},
		{"nothing", 0, 1, nullptr, ""},
	};
	for (const log_case& c : cases) {
		stLogged.clear();
		EXPECT_EQ(log_error(capture, "http://h/soap", "vomra__getList", c.code, c.hasResponse, c.eof), c.code)
			<< c.name;
		EXPECT_EQ(stLogged, c.lines) << c.name;
	}
	// Without a log function the result is 0, not the code 4 that was passed in.
	EXPECT_EQ(log_error(nullptr, "http://h/soap", "vomra__getList", 4, 0, nullptr), 0);
	EXPECT_STREQ(log_error_text(28), "SOAP_TCP_ERROR: A tcp connection error occured.");
	EXPECT_STREQ(log_error_text(1000), "Not connected to any service.");
}

}  // namespace
