// The string built-ins, each row a script body and what it prints.

#include "script_run.h"

using namespace script_test;

TEST(Strings, CompareAndLength)
{
	const row rows[] = {
		{R"~(printf ("%d %d %d", strncmp ("abc", "abcdef", -1), strncmp ("abc", "abcdef", 0), strncmp ("abd", "abc", 2));)~",
			"0 0 0"},
		{R"~(printf ("%d %d", strcmp ("b", "a", 1) < 0, strcmp ("b", "a") > 0);)~", "1 1"},
		{R"~(printf ("%d %d %d %d", strcmp (0, 0), strcmp (0, "a"), strcmp ("a", 0), strcmp ("a")); )~", "0 -1 1 1"},
		{R"~(printf ("%d %d %d %d", strncmp ("äbc", "äbx", 2), strncmp ("äbc", "äbx", 3) < 0, strncmp ("a", "b"), textcmp ("a"));)~",
			"0 1 1 0"},
		{R"~(printf ("%d %d %d", textcmp ("<0x0061>b", "ab"), textcmp ("<ParaStyle:x>ab", "ab", 1), textcmp ("<cFont:A>ab", "ab") != 0);)~",
			"0 0 1"},
		{R"~(printf ("%d %d %d %d", strlen ("äb"), strlen ("äb", 1), strsize ("äb"), strlen (0));)~", "2 3 3 0"},
		{R"~(printf ("%d %d %d %d %d", get_realindex ("äb", 1), get_utf8index ("äb", 2), get_utf8index ("äb", 1), get_realindex ("äb", -1), get_realindex ("äb"));)~",
			"2 1 1 3 -1"},
		{R"~(printf ("%d", strhash ("abc"));)~", "26499"},
	};
	expect_rows(rows);
}

TEST(Strings, CopyAndAppend)
{
	const row rows[] = {
		{R"~(char b[16]; strcpy (b, "abcdef", 2, 3); printf ("%s|", b); strcpy (b, "abcdef", 2); printf ("%s|", b); strcpy (b, "abc", 5); printf ("%s|", b); strcpy (b, 0); printf ("%s|", b);)~",
			"cde|cdef|||"},
		{R"~(char b[16] = "ab"; strcat (b, "cd"); printf ("%s ", b); strncat (b, "xyz", 2); printf ("%s ", b); strncpy (b, "äbc", 2); printf ("%s ", b); strncpy (b, "q", 0); printf ("[%s]", b);)~",
			"abcd abcdxy äb []"},
		// A result longer than the buffer is cut at a character, terminator kept.
		{R"~(char b[4]; char c[4] = "xyz"; strcpy (b, "toolong"); printf ("%s %s ", b, c); strcpy (b, "äää"); printf ("%d", strlen (b, 1));)~",
			"too xyz 2"},
		{R"~(char b[8] = "abc"; int n = 8; char* p = str_append (b, "defgh", &n); printf ("%s %d %s ", p, n, b); p = str_append (p, "i", &n); printf ("%s %d", p, n);)~",
			"abcdefgh 4104 abc abcdefghi 4104"},
		// An initialiser longer than its array enlarges it, a zero-sized one too.
		{R"~(char a[2] = "wide"; char z[0] = "glob"; printf ("%s %s", a, z);)~", "wide glob"},
	};
	expect_rows(rows);
}

TEST(Strings, Search)
{
	const row rows[] = {
		{R"~(printf ("%s %d %d %d", strchr ("abc", 'b'), strchrpos ("äbc", 'c'), strchrpos ("abc", 'x'), strchr ("abc", 'x'));)~",
			"bc 2 -1 0"},
		{R"~(int n = 0; printf ("%d %s ", strstrpos ("äbc", "c"), strstr ("abc", "regexp:b", 0, &n)); printf ("%d %s %d", n, strstr ("abc", ""), strstrpos ("abc", "regexp:"));)~",
			"2 bc 1 abc -1"},
		{R"~(int m[8]; int n; strstr ("xäby", "regexp:(ä)(b)", 0, &n, m); printf ("%d %d %d %d %d %d %d %d %d", n, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);)~",
			"2 1 2 1 1 2 1 -1 0"},
		// The pairs stop at the end of the script's array.
		{R"~(int m[3]; int after = 5; strstr ("ab", "regexp:(a)(b)", 0, 0, m); printf ("%d %d %d %d", m[0], m[1], m[2], after);)~",
			"0 2 0 5"},
		{R"~(printf ("%d %d %d", strstrpos ("abcabc", "pcre:c", 3), strstrpos ("abc", "pcre:a", 5), strstrpos ("abc", "regexp:("));)~",
			"5 -1 -1"},
	};
	expect_rows(rows);
}

TEST(Strings, Replace)
{
	const row rows[] = {
		{R"~(char b[16] = "a-b-c"; strreplace (b, "-", "+"); printf ("%s ", b); strcpy (b, "a-b-c"); strreplace (b, "-", "+", 0); printf ("%s ", b); strreplace (b, "-", "--"); printf ("%s", b);)~",
			"a+b+c a+b-c a+b--c"},
		{R"~(char b[32] = "blue sky"; strreplace (b, "regexp:(\\w+) (\\w+)", "\\2, \\u1"); printf ("%s", b);)~",
			"sky, BLUE"},
		{R"~(char b[32] = "abc"; strreplace (b, "regexp:(b)", "[\\r0\\p*1\\l0]"); printf ("%s ", b); strcpy (b, "xay"); strreplace (b, "pcre:a", "b"); printf ("%s", b);)~",
			"a[b*b]c xby"},
		// Replace-all with a pattern that matches the empty text comes to an end.
		{R"~(char b[16] = "abcb"; strreplace (b, "regexp:b*", "-"); printf ("%s ", b); strcpy (b, "abc"); strreplace (b, "regexp:x*", "-"); printf ("%s", b);)~",
			"a-c- abc"},
		{R"~(char b[16] = "a  b,,c"; strreplace_multis (b, " ,"); printf ("%s|", b); strcpy (b, "a   b"); strreplace_multis (b); printf ("%s", b);)~",
			"a b,c|a b"},
		{R"~(printf ("%d %d", strreplace ("", "a", "b"), strreplace ("a", "b"));)~", "0 0"},
	};
	expect_rows(rows);
}

TEST(Strings, ReplaceAllGoesOnInTheChangedText)
{
	// Each search of a replace-all reads the text as changed so far: a line
	// or text start, a word boundary or a lookbehind sees what was inserted
	// before it, also far into a long text and behind characters of several
	// bytes; a replacement that is not UTF-8 ends it at the next search.
	const row rows[] = {
		{R"~(char b[16] = "aaab"; strreplace (b, "regexp:^a", ""); printf ("%s", b);)~", "b"},
		{R"~(char b[16] = "abbb"; strreplace (b, "regexp:(?<=[aX])b", "X"); printf ("%s", b);)~", "aXXX"},
		{R"~(char b[16] = "xxx"; strreplace (b, "regexp:\\bx", " "); printf ("[%s]", b);)~", "[   ]"},
		{R"~(char b[16] = "xxx"; strreplace (b, "regexp:^x", "\n", 1, 0, 2); strreplace (b, "\n", "|"); printf ("%s", b);)~",
			"|||"},
		{R"~(char b[20000]; int i; strcpy (b, "a"); for (i = 0; i < 3000; i++) strcat (b, "b");
strreplace (b, "regexp:(?<=[aé])b", "é"); printf ("%d %d %d", strlen (b, 1), strlen (b), strstrpos (b, "b"));)~",
			"6001 3001 -1"},
		{R"~(char b[16] = "aaa"; char r[4]; r[0] = 255; r[1] = 0; strreplace (b, "regexp:a", r); printf ("%d", strlen (b, 1));)~",
			"3"},
	};
	expect_rows(rows);
}

TEST(Strings, TokensAndWords)
{
	const row rows[] = {
		{R"~(printf ("%d %d %d", strtokencount ("a,,b", ','), strtokencount ("", ','), strtokencount ("ab", 0));)~", "3 0 0"},
		// One call of a holder built-in per printf: its next call replaces the text.
		{R"~(printf ("%s|", strtoken ("a,,b", ',', 0)); printf ("%s|", strtoken ("a,,b", ',', 1)); printf ("%s|", strtoken ("a,,b", ',', 2)); printf ("%s|", strtoken ("a,,b", ',', 3)); printf ("%s|", strtoken ("a,,b", ',', -1)); printf ("%s", strtoken (",a", ',', 0));)~",
			"a||b|||"},
		{R"~(printf ("%s|", strword ("ab 12.5,x", 0)); printf ("%s|", strword ("ab 12.5,x", 1)); printf ("%s|", strword ("ab 12.5,x", 2)); printf ("%s|", strword ("ab 12.5,x", 3)); printf ("%s", strword ("ab 12.5,x", 4));)~",
			"ab| |12.5,|x|"},
		// The holder lives on: an earlier answer reads the later text, never NULL.
		{R"~(char* a = strtoken ("x;y", ';', 0); char* b = strtoken ("x;y", ';', 1); printf ("%s %s", a, b);)~", "y y"},
		// A holder is replaced by the next call of its own built-in only.
		{R"~(char* a = strtoken ("x;y", ';', 0); char* w = strword ("z", 0); char* b = strtoken ("x;y", ';', 1); printf ("%s %s", w, b);)~",
			"z y"},
	};
	expect_rows(rows);
}

// Built-ins answering their own text: arguments are evaluated left to right,
// so two calls in one printf both show the second call's text.
TEST(Strings, OwnHolderRows)
{
	const row rows[] = {
		{R"~(printf ("%s|%s", system::revision (), system::revision ());)~", "25152|25152"},
		{R"~(printf ("%s|%s", system::vomra_version (), system::vomra_version ());)~", "4.1.6|4.1.6"},
		{R"~(char b[8] = "a-b-c"; printf ("%s|%s", strtoken (b, 45, 1), strtoken (b, 45, 2));)~", "c|c"},
		{R"~(printf ("%s|%s", strword ("ab cd", 0), strword ("ab cd", 2));)~", "cd|cd"},
		{R"~(printf ("%s|%s", strsubstring ("abcdef", 0, 2), strsubstring ("abcdef", 3, 2));)~", "de|de"},
	};
	expect_rows(rows);
}

TEST(Strings, Editing)
{
	const row rows[] = {
		{R"~(char b[16] = "abcdef"; strcut (b, 2, 2); printf ("%s ", b); strcpy (b, "abcdef"); strcut (b, 2); printf ("%s ", b); strcpy (b, "abcdef"); strcut (b, 2, 0); strcut (b, -1); printf ("%s", b);)~",
			"abef ab abcdef"},
		{R"~(char b[16] = "abc"; strinsert (b, 10, "X"); printf ("%s ", b); strinsert (b, 0, "X"); printf ("%s ", b); strinsert (b, 1, 0); printf ("%s", b);)~",
			"abcX XabcX XabcX"},
		{R"~(char b[16] = "xxabxx"; strtrim (b, 'x'); printf ("[%s]", b); strcpy (b, " \tab \n"); strtrim (b); printf ("[%s]", b);)~",
			"[ab][ab]"},
		{R"~(char b[16] = "äbß"; strupper (b); printf ("%s ", b); strlower (b); printf ("%s ", b); strcpy (b, "aäb"); strreverse (b); printf ("%s %d", b, strlower (""));)~",
			"ÄBß äbß bäa 0"},
		// strch: a character position converted to bytes, or bytes; outside the text 303 and nothing written.
		{R"~(char b[8] = "äb"; int r = strch (b, 1, 'X'); printf ("%d %s ", r, b); r = strch (b, 2, 'Y', 1); printf ("%d %s ", r, b); printf ("%d %d %d %s", strch (b, 2, 'Z'), strch (b, -1, 'Z'), strch (b, 1), b);)~",
			"0 äX 0 äY 303 303 1115 äY"},
	};
	expect_rows(rows);
}

TEST(Strings, SubstringAndNetText)
{
	const row rows[] = {
		{R"~(printf ("%s|", strsubstring ("abcdef", 2, 3)); printf ("%s|", strsubstring ("abcdef", -3, 2)); printf ("%s|", strsubstring ("abcdef", 10)); printf ("%s", strsubstring ("äbc", 1));)~",
			"cde|ab||bc"},
		{R"~(char b[32]; get_netweight_str (b, "„a“ – b", 1, 1); printf ("%s", b);)~", "\"a\" - b"},
	};
	expect_rows(rows);
}

namespace {

// A String object holding argument 0's text, for the rows below (no module
// of the script language makes Strings yet).
int64_t test_string(script::cinterpreter& ip, script::callargs& args)
{
	std::string s;
	args.text(0, s);
	ip.override_return_type(script::cstring_);
	return ip.new_string(s);
}

}  // namespace

// A String destination takes the whole result, and the call's value is that
// String.
TEST(Strings, StringDestinations)
{
	std::vector<script::INTRINSIC> rows = script::cscript::intrinsics();
	rows.push_back({"test_string", test_string, script::cstring_});
	const std::string body = R"~(printf ("%s|", strcpy (test_string ("old"), "abcdefgh")); printf ("%s|", strcat (test_string ("ab"), "cd")); )~"
		R"~(printf ("%s|", system::AM (test_string ("x"))); printf ("%s|", tagged_to_utf8 (test_string (""), "<0x00E4>")); )~"
		R"~(printf ("%d|%s", strlen (test_string ("äb")), strupper (test_string ("äb")));)~";
	CAlert::SetShowAlerts(false);
	script::cscript s(1 << 16, "", -2000);
	s.set_intrinsics(rows.data(), rows.size());
	testing::internal::CaptureStdout();
	EXPECT_TRUE(s.run(M(body), false));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "abcdefgh|abcd|am|ä|2|ÄB");
}
