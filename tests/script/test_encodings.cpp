// The encoding, digest and Base64 built-ins, each row a script body and what
// it prints.

#include "script_run.h"

using namespace script_test;

TEST(Encodings, Conversions)
{
	const row rows[] = {
		{R"~(char b[32]; utf8_to_tagged (b, "ä"); printf ("%s ", b); tagged_to_utf8 (b, "<0x00E4>b"); printf ("%s", b);)~",
			"<0x00E4> äb"},
		{R"~(int w[4]; char b[32]; tagged_to_wchar (w, "a<0x00E4>"); printf ("%d %d %d ", w[0], w[1], w[2]); wchar_to_tagged (b, w); printf ("%s", b);)~",
			"97 228 0 a<0x00E4>"},
		{R"~(char b[8]; char c[16]; tagged_to_cp1252 (b, "<0x00E4>x"); printf ("%d ", strlen (b, 1)); cp1252_to_tagged (c, "a"); printf ("%s ", c); tagged_to_macroman (b, "<0x00E4>"); macroman_to_tagged (c, b); printf ("%s ", c); tagged_to_systemcharset (b, "<0x00E4>"); systemcharset_to_tagged (c, b); printf ("%s", c);)~",
			"2 a <0x00E4> <0x00E4>"},
		{R"~(char b[8]; printf ("%d %d %d", utf8_to_tagged (b), utf8_to_tagged (0, "a"), utf8_to_tagged (b, 0));)~", "0 0 0"},
		// Results longer than the destination are cut, the terminator kept.
		{R"~(char s[3]; int w[2]; int after = 7; tagged_to_utf8 (s, "<0x00E4><0x00E4>"); tagged_to_wchar (w, "abc"); printf ("%s %d %d %d", s, w[0], w[1], after);)~",
			"ä 97 0 7"},
	};
	expect_rows(rows);
}

TEST(Encodings, Digest)
{
	const row rows[] = {
		{R"~(printf ("%s ", strmd5hash ("abc")); printf ("%s ", strmd5hash ("abc", 1)); printf ("[%s] ", strmd5hash ("")); printf ("[%s]", strmd5hash ());)~",
			"900150983cd24fb0d6963f7d28e17f72 900150983CD24FB0D6963F7D28E17F72 [] []"},
	};
	expect_rows(rows);
}

TEST(Encodings, Base64)
{
	const row rows[] = {
		{R"~(printf ("%s %s %s %d %d", encode_base64 ("abc"), encode_base64 ("ab"), encode_base64 ("a"), encode_base64 (""), encode_base64 ());)~",
			"YWJj YWI= YQ== 0 0"},
		// Binary data needs its length; a first byte 0 gives 0 all the same.
		{R"~(char z[4] = "a"; char y[4]; z[2] = 'b'; y[1] = 'c'; printf ("%s %s %d", encode_base64 (z, 3), encode_base64 (z, 9), encode_base64 (y, 2));)~",
			"YQBi YQBiAA== 0"},
		{R"~(int n = 0; char* d = decode_base64 ("YWJj", 0, &n); printf ("%s %d %s %s ", d, n, decode_base64 ("YWI="), decode_base64 ("YQ"));)~",
			"abc 3 ab a "},
		{R"~(int n = 0; char* d = decode_base64 ("YQBi", 1, &n); printf ("%d %d %d %d ", n, d[0], d[1], d[2]); d = decode_base64 ("YQBi", 0, &n); printf ("%s %d %d", d, n, decode_base64 (""));)~",
			"3 97 0 98 a 3 0"},
		// Characters outside the alphabet give wrong bytes, never more of them.
		{R"~(int n = 0; char* d = decode_base64 ("Y!Jj\nYWJj", 0, &n); printf ("%d %d", n <= 9, strlen (decode_base64 ("=")) >= 0);)~",
			"1 1"},
		// The length goes out by the rule of every out-argument: a float
		// variable gets it as a float.
		{R"~(float f = 0.0; decode_base64 ("YWJj", 0, &f); printf ("%f", f);)~", "3.0000"},
	};
	expect_rows(rows);
}
