// String objects: creation and release through the run, editing in place,
// character positions, searching and replacing, own results, conversions;
// each case a script body and what it prints.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../db/memdb_util.h"
#include "db/datapool.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/assets.h"
#include "script/runtime/stringobjects.h"
#include "sdk/calert.h"

using namespace script;

namespace {

struct outcome {
	std::string out;
	int err;
};

// Wraps the body in a main that already owns two empty Strings, s and t, so a row can start using
// them at once. A row that needs more variables declares them itself.
outcome run(const std::string& body)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cscript s(1 << 16, "", 0);
	s.show_errors = false;
	// The capture has to be closed before the outcome is built. The braces evaluate from left to
	// right, so the output is fetched first and then the error number, which is static and would
	// be overwritten by the next run.
	testing::internal::CaptureStdout();
	s.run("int main () { String s = string::alloc (); String t = string::alloc (); " + body + " return 0; }", false);
	return {testing::internal::GetCapturedStdout(), cinterpreter::stErr};
}

}  // namespace

TEST(StringObjects, Rows)
{
	// Offsets depend on the kind of search. In "äb" a plain find of "b" answers byte 2, while the
	// regexp form answers character 1. For "regexp:(a)(b)" in "xab" the array takes position and
	// length pairs: 1 2 for the whole match, 1 1 and 2 1 for the groups, then -1 0 as the end
	// mark.
	struct {
		const char* body;
		const char* out;
	} cases[] = {
		{"string::set (s, \"\\xc3\\xa4b\"); printf (\"%d %d\", string::length (s), string::length (s, 0));", "3 2"},
		{"string::set (s, \"\\xc3\\xa4\"); string::append (s, \"bc\"); printf (\"[%s]\", string::substring (s, 5)); "
		 "printf (\"[%s]\", string::substring (s, 1, 0)); printf (\"[%s][%s]\", string::substring (s, 2, -1), "
		 "string::substring (s, 1, 1));",
			"[][bc][b][b]"},  // one own result: the last call wins
		{"string::set (s, \"\\xc3\\xa4\"); string::append (s, \"bc\"); t = string::substring (s, 1, 1); printf (\"%s\", t);", "b"},
		{"string::set (s, \"ab\"); string::insert (s, -1, \"X\"); string::insert (s, 99, \"Y\"); string::insert (s, 1, \"-\"); "
		 "printf (\"%s\", s);",
			"a-bXY"},
		{"string::set (s, \"\\xc3\\xa4\"); string::append (s, \"bc\"); string::erase (s, 0, 1); printf (\"%s\", s);", "bc"},
		{"string::set (s, \"\\xc3\\xa4\"); string::append (s, \"b\"); printf (\"%d %d\", string::find (s, \"b\"), string::find (s, \"regexp:b\"));",
			"2 1"},
		{"int m[8]; int n; string::set (s, \"xab\"); printf (\"%d \", string::find (s, \"regexp:(a)(b)\", 0, &n, m)); "
		 "printf (\"%d %d %d %d %d %d %d %d %d\", n, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);",
			"1 2 1 2 1 1 2 1 -1 0"},
		{"string::set (s, \"ab@cd\"); string::replace (s, \"regexp:(\\\\w+)@(\\\\w+)\", \"\\\\2 at \\\\u1\"); printf (\"%s\", s);",
			"cd at AB"},
		{"string::set (s, \"axxxb\"); string::replace (s, \"regexp:(x+)\", \"\\\\p-1\"); printf (\"%s\", s);", "a---b"},
		{"string::set (s, \"a.a.a\"); string::replace (s, \".\", \"-\", 3, 0); printf (\"%s \", s); "
		 "string::replace_all (s, \"a\", \"aa\"); printf (\"%s\", s);",
			"a-a.a aa-aa.aa"},
		{"string::set (s, \"a;;b\"); printf (\"[%s]\", string::token (s, ';', 1)); printf (\"[%s]\", string::token (s, ';', 2)); "
		 "printf (\"[%s]\", string::token (s, ';', 5)); string::set (s, \"\"); printf (\"%d\", string::token_count (s, ';'));",
			"[][b][]1"},
		{"string::set (s, \" 0x1F \"); printf (\"%d \", string::to_int (s)); string::set (s, \"-2.7\"); printf (\"%d \", "
		 "string::to_int (s)); string::set (s, \"abc\"); printf (\"%d \", string::to_int (s)); string::set (s, \"1,5\"); "
		 "printf (\"%f\", string::to_float (s));",
			"31 -2 0 1.5000"},
		{"string::set (s, \"xxaxx\"); string::trim (s, 'x'); string::set (t, \" b \"); string::trim (t, 'x'); "
		 "printf (\"[%s][%s]\", s, t);",
			"[a][ b ]"},
		{"string::set (s, \"abc\"); printf (\"%d %d\", string::compare (s, \"abd\") < 0, string::compare (s, \"abd\", 2));",
			"1 0"},
		{"string::set (s, \"\\xc3\\xa4x\"); string::upper (s); printf (\"%s \", s); string::reverse (s); printf (\"%s\", s);",
			"\xc3\x84X X\xc3\x84"},
		{"printf (\"%s \", string::md5 (\"abc\")); printf (\"%s\", string::md5 (\"abc\", 1));",
			"900150983cd24fb0d6963f7d28e17f72 900150983CD24FB0D6963F7D28E17F72"},
		{"printf (\"[%s]\", string::from_float (1.5)); printf (\"[%s]\", string::from_float (-2.25, \"%8.2f%%\")); "
		 "printf (\"[%s]\", string::from_float (1.5, \"%s%n\")); printf (\"[%s]\", string::from_float (1.5, 3));",
			"[1.500000][   -2.25%][][]"},
		{"printf (\"%s \", string::encode_base64 (\"hi!\")); printf (\"%s\", string::decode_base64 (\"aGkh\"));", "aGkh hi!"},
		{"String r = string::substring (s, 0); string::release (r); printf (\"%d\", string::length (string::from_int (42)));",
			"2"},  // releasing an own result does nothing
		{"string::set (s, \"http://h/content/dam/a%20b/assetdetails.html\"); string::prepare_aem_url (s); printf (\"%s\", s);",
			"http://zadur:zadur@h/api/assets/a b"},
		{"string::set (s, \"http://u:secret@h\"); string::crypt_url_credentials (s); printf (\"%d \", string::find (s, \"secret\")); "
		 "string::decrypt_url_credentials (s); printf (\"%s\", s);",
			"-1 http://u:secret@h"},
		{"int w[4]; string::set (s, \"A\\xc3\\xa4\"); string::to_wchar (s, w); w[2] = 0; printf (\"%d %d %s\", w[0], w[1], "
		 "string::from_wchar (w));",
			"65 228 A\xc3\xa4"},
		{"char* c; string::set (s, \"\\xc3\\xa4\"); c = string::to_cp1252 (s); printf (\"%d \", c[0] & 255); string::escape_tagged (s); "
		 "printf (\"%s \", s); string::unescape_tagged (s); printf (\"%s\", s);",
			"228 <0x00E4> \xc3\xa4"},
		// the characters Windows-1252 puts at 0x80 to 0x9F keep their byte
		{"char* c; string::set (s, \"\\xe2\\x82\\xac\\xe2\\x80\\x9c\\xc2\\x80\"); c = string::to_cp1252 (s); "
		 "printf (\"%d %d %d \", c[0] & 255, c[1] & 255, c[2] & 255); c = string::to_macroman (s); printf (\"%d\", c[0] & 255);",
			"128 147 191 219"},
		{"String a = string::alloc (\"%d-%s\", 7, \"x\"); char b[4]; string::set (b, \"toolong\"); string::append (a, \"!\"); "
		 "printf (\"%s %s %d\", a, b, string::length (0));",
			"7-x! too 0"},
		// appending a String to itself, also through its own buffer
		{"string::set (s, \"ab\"); string::append (s, s); string::append (s, string::get (s)); printf (\"%s\", s);",
			"abababab"},
		// without values the text is taken as it is; with them it is a format
		{"char b[8]; string::set (s, \"a%%b\"); string::append (s, \"%%\"); string::append (s, 0); string::append (s, \"\"); "
		 "string::set (b, \"cd\"); string::append (s, b); string::append (s, \"[%d+%s]\", 3, \"x\"); printf (\"%d %s\", "
		 "string::length (s), s);",
			"13 a%%b%%cd[3+x]"},
		{"char* p; string::set (s, \"abc\"); p = string::get (s); printf (\"%d %s \", p == string::data (s), p); "
		 "string::release (s); printf (\"%d\", string::length (s));",
			"1 abc 0"},
	};
	// The error number is checked beside the output, because a script could print the expected
	// text and still fail afterwards.
	for (const auto& c : cases) {
		const outcome o = run(c.body);
		EXPECT_EQ(o.out, c.out) << c.body;
		EXPECT_EQ(o.err, 0) << c.body << " " << cinterpreter::stErrDescr;
	}
	// A pointer into a String's buffer fails cleanly once the String is gone.
	EXPECT_EQ(run("char* p; string::set (s, \"abc\"); p = string::get (s); string::release (s); printf (\"%c\", *p);").err,
		14);
}

TEST(StringObjects, Positions)
{
	// The literal is split because a hex escape takes as many hex digits as follow, and both b and
	// c are hex digits. The text has 7 bytes and 4 characters: ä at bytes 0 and 1, b at 2, the
	// euro sign at 3 to 5, c at 6.
	const std::string s = "\xc3\xa4" "b\xe2\x82\xac" "c";
	EXPECT_EQ(utf8_pos_to_byte(s, 0), 0u);
	// Two characters, ä and b, take 2 + 1 bytes, so the third one starts at byte 3.
	EXPECT_EQ(utf8_pos_to_byte(s, 2), 3u);
	EXPECT_EQ(utf8_pos_to_byte(s, 99), s.size());
	// Cast to unsigned, -1 becomes the largest position there is and, like 99, ends at the size of
	// the text. An addition inside the conversion must not wrap around.
	EXPECT_EQ(utf8_pos_to_byte(s, static_cast<uint64_t>(-1)), s.size());
	EXPECT_EQ(utf8_byte_to_pos(s, 3), 2u);
	EXPECT_EQ(utf8_byte_to_pos(s, 4), 3u);  // inside a character: it started before
	EXPECT_EQ(utf8_byte_to_pos(s, s.size()), 4u);
}

namespace {

// The text of %-escapes decoded.
std::string percent_decoded(const std::string& s)
{
	std::string r;
	for (size_t i = 0; i < s.size(); ++i) {
		// An escape needs two characters after the percent sign, so a cut-off one at the end is
		// copied as it stands. Those two must start with a hex digit, otherwise stoi throws.
		if (s[i] == '%' && i + 2 < s.size()) {
			r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
			// Skips the two digits, and the loop's own step skips the percent sign: "%40" gives
			// one "@" and reading goes on behind the 0.
			i += 2;
		} else {
			r += s[i];
		}
	}
	return r;
}

// The source is installed as a plain function, which cannot carry a store of its own, so it finds
// the store through this pointer. The pointer has to be set before the function is installed and
// stay valid until another source takes its place.
dbtest::memdb* stAssetStore = nullptr;
datapool asset_store_pool() { return datapool(stAssetStore, cstring(), datetime(), cstring(), nullptr); }

}  // namespace

// Covers which login ends up in the URL: the arguments of the call as long as no asset store is
// connected, and the login of the connection once there is one.
TEST(StringObjects, AssetStoreURLs)
{
	// User and password are escaped, so the user-info reads back as given.
	const outcome o = run("string::set (s, \"https://h/content/dam/x%20y\"); string::prepare_aem_url (s, \"a@b\", \"p:w/x\"); "
		"printf (\"%s\", s);");
	EXPECT_EQ(o.out, "https://a%40b:p%3Aw%2Fx@h/api/assets/x y");
	// Searching for the first colon and the first @ behind the scheme works only because those
	// inside the user and the password are escaped. Left raw, "a@b" would end the user-info after
	// the a.
	const size_t from = o.out.find("://") + 3, at = o.out.find('@', from), colon = o.out.find(':', from);
	// If the colon is missing, find answers npos, which is not below the position of the @. The
	// test then stops here instead of handing a wrong range to substr.
	ASSERT_LT(colon, at);
	EXPECT_EQ(percent_decoded(o.out.substr(from, colon - from)), "a@b");
	EXPECT_EQ(percent_decoded(o.out.substr(colon + 1, at - colon - 1)), "p:w/x");
	// Unreserved characters stay; a blank is escaped too.
	EXPECT_EQ(run("string::set (s, \"http://h\"); string::prepare_aem_url (s, \"A-z_0.9~\", \"a b\"); printf (\"%s\", s);").out,
		"http://A-z_0.9~:a%20b@h");

	// An asset-store connection's login comes first.
	dbtest::memdb store;
	// Type and subtype together make this an asset-store connection. Further down only the subtype
	// changes, and that is enough for the login of the call to be used again.
	store.type = SOAP;
	store.set_subtype(SOAP_AEM);
	store.user = "store";
	// The ampersand shows that the login of a connection is escaped just like one given in the
	// call: "s&e" becomes "s%26e".
	store.password = "s&e";
	stAssetStore = &store;
	// The current source outlives this test, so the previous one is kept and put back at the end.
	// Otherwise later tests would ask a store that no longer exists.
	const datapool::current_source saved = datapool::set_current_source(asset_store_pool);
	EXPECT_EQ(run("string::set (s, \"http://h/c\"); string::prepare_aem_url (s, \"a\", \"b\"); printf (\"%s\", s);").out,
		"http://store:s%26e@h/c");
	// Another server connection does not count.
	store.set_subtype(UnknownDatabaseSubType);
	EXPECT_EQ(run("string::set (s, \"http://h/c\"); string::prepare_aem_url (s, \"a\", \"b\"); printf (\"%s\", s);").out,
		"http://a:b@h/c");
	// The source goes back before the pointer is cleared, so at no time is the function installed
	// with a null store behind it.
	datapool::set_current_source(saved);
	stAssetStore = nullptr;
}

// User and password fall back separately: a file that names only one of them still gets the
// default for the other. An empty element counts like a missing one, and a file that is not XML
// gives both defaults.
TEST(StringObjects, AssetStoreDefaultLogin)
{
	// mkdtemp writes the final name over the six X, so this has to be a writable array and cannot
	// be a pointer to a literal.
	char dir[] = "/tmp/vomra_aem_XXXXXX";
	ASSERT_NE(mkdtemp(dir), nullptr);
	const std::string file = std::string(dir) + "/assetstore.xml";
	struct {
		const char* content;  // null: no file
		const char* user;
		const char* password;
	} rows[] = {
		{nullptr, "zadur", "zadur"},
		{"<settings><user>u1</user><password>p&amp;1</password></settings>", "u1", "p&1"},
		{"<settings><user>only</user></settings>", "only", "zadur"},
		{"<settings><password>pw</password></settings>", "zadur", "pw"},
		{"<settings><user></user><password/></settings>", "zadur", "zadur"},
		{"not xml", "zadur", "zadur"},
	};
	for (const auto& r : rows) {
		// Each row starts without the file of the row before. The null row depends on this if the
		// rows are ever put in another order.
		std::remove(file.c_str());
		// The stream is a temporary that closes at the end of its statement, so the content is on
		// disk before the login is read.
		if (r.content)
			std::ofstream(file) << r.content;
		// Fresh strings for each row, so a value left over from the row before cannot pass for an
		// answer.
		std::string user, password;
		default_asset_login(user, password, file);
		EXPECT_EQ(user, r.user) << (r.content ? r.content : "no file");
		EXPECT_EQ(password, r.password) << (r.content ? r.content : "no file");
	}
	std::filesystem::remove_all(dir);
}
