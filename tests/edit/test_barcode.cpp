// Barcode pages: check digit, QR capacities, escaping, the safety checks of
// types and option values, the option text and the page around a line.

#include <gtest/gtest.h>

#include <string>

#include "edit/barcode.h"

namespace {

// Checks the barcode helpers from input to finished page: a code is verified, options are
// collected in a string, both become one PostScript line, and a page is wrapped around such a
// line. add_option and barcode_line return an error code, 0 for success, and leave their text in
// the string passed by reference.
TEST(Barcode, Ean13CheckDigit)
{
	EXPECT_EQ(image::ean13_check_digit("4006381333931"), 1);
	EXPECT_EQ(image::ean13_check_digit("5901234123457"), 7);
	EXPECT_EQ(image::ean13_check_digit("0000000000000"), 0);
	EXPECT_EQ(image::barcode_check("4006381333932", "ean13"), 302);
	EXPECT_EQ(image::barcode_check("400638133393", "ean13"), 303);
	EXPECT_EQ(image::barcode_check("4006381333931", "ean13"), 0);
}

TEST(Barcode, QrCapacities)
{
	// An unknown level such as x counts as M, 14 bytes in version 1; versions outside 1 to 40 hold
	// 0.
	struct {
		char level;
		int version;
		int64_t bytes;
	} const rows[] = {{'L', 1, 17}, {'M', 1, 14}, {'Q', 1, 11}, {'H', 1, 7}, {'M', 2, 26}, {'H', 10, 119},
		{'L', 40, 2953}, {'M', 40, 2331}, {'Q', 40, 1663}, {'H', 40, 1273}, {'x', 1, 14}, {'M', 0, 0}, {'M', 41, 0}};
	for (const auto& r : rows)
		EXPECT_EQ(image::qr_capacity(r.level, r.version), r.bytes) << r.level << r.version;
}

TEST(Barcode, Safety)
{
	EXPECT_EQ(image::ps_escape("A(B)\\x\"y"), "A\\(B\\)\\\\x\"y");
	for (const char* bad : {"", "ean13 ", "ean/13", "a(b", "qr{code}", "c%d", "\xc3\xa4"})
		EXPECT_FALSE(image::is_encoder_name(bad)) << bad;
	EXPECT_TRUE(image::is_encoder_name("gs1-128"));
	for (const char* bad : {"a)b", "a(b", "a\\b", "a/b", "{x}", "1%", "a\nb", "\x7f"})
		EXPECT_FALSE(image::is_safe_option_value(bad)) << bad;
	EXPECT_TRUE(image::is_safe_option_value("FF0000 textfont=Helvetica"));
	EXPECT_EQ(image::barcode_check("1", "ean13 /x"), 1116);
}

TEST(Barcode, OptionText)
{
	std::string o = "includetext ";
	EXPECT_EQ(image::add_option(o, "barcolor", "FF0000", 0, 0), 0);
	EXPECT_EQ(image::add_option(o, "textsize", "", 0, 10.0), 0);
	EXPECT_EQ(image::add_option(o, "version", "", 3, 0), 0);
	EXPECT_EQ(image::add_option(o, "unknown", "x", 1, 1), 0);
	// Each addition brings its own leading space, hence the two after includetext. barcolor also
	// writes color, and an unknown key adds nothing yet returns 0.
	EXPECT_EQ(o, "includetext  barcolor=FF0000 color=FF0000 textsize=10.000000 version=3");
	o = "guardwhitespace x";
	EXPECT_EQ(image::add_option(o, "guardwhitespace", "", 0, 0), 0);
	EXPECT_EQ(o, " x");
	// The closing parenthesis would end a PostScript string early, so the value is refused and o
	// stays unchanged.
	EXPECT_EQ(image::add_option(o, "options", "a) exec (", 0, 0), 1116);
	EXPECT_EQ(o, " x");

	std::string line;
	EXPECT_EQ(image::barcode_line("A(B)", "code128", 10, 20, "includetext suppresstext", line), 0);
	// suppresstext cancels includetext and neither is passed on; the space between them is all
	// that remains.
	EXPECT_EQ(line, "10 20 moveto (A\\(B\\)) ( ) /code128 /uk.co.terryburton.bwipp findresource exec");
	// Without a level the limits of M apply: 15 bytes exceed the 14 of version 1 but fit the 26 of
	// version 2.
	EXPECT_EQ(image::barcode_line(std::string(15, 'a'), "qrcode", 10, 10, "version=1", line), -1);
	EXPECT_EQ(image::barcode_line(std::string(15, 'a'), "qrcode", 10, 10, "version=2", line), 0);
	// Escapes are not counted: 14 parentheses fit version 1.
	EXPECT_EQ(image::barcode_line(std::string(14, '('), "qrcode", 10, 10, "version=1", line), 0);
}

TEST(Barcode, Page)
{
	ASSERT_FALSE(image::barcode_library().empty());
	const std::string page = image::barcode_program(144, 92, "LINE");
	// Searching backwards from position 0 can match only there, so this tests the prefix.
	EXPECT_EQ(page.rfind("%!PS-Adobe-2.0\n", 0), 0u);
	EXPECT_NE(page.find("\n%%BoundingBox: 0 0 144 92\n"), std::string::npos);
	EXPECT_NE(page.find("\n<< /PageSize [144 92] >> setpagedevice \n\n% Barcode Writer in Pure PostScript"),
		std::string::npos);
	EXPECT_NE(page.find("% --END TEMPLATE--\n\nLINE\n\nshowpage\n\n"), std::string::npos);
}

}  // namespace
