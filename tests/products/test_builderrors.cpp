// Error reports of a product build: the message table, typed formatting with
// its byte limits, the log report of one failure and the user message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/main_log.h"
#include "products/builderrors.h"

namespace be = builderrors;
using PS = IProductsServiceUtils;

namespace {

// The copy lets a failed check compare by content and print the text; it ends at the first zero
// byte, as it is taken from c_str().
std::string err_text(const cstring& s) { return std::string(s.c_str()); }

}  // namespace

TEST(BuildErrors, MessageTable)
{
	struct row {
		int32 nr;
		const char* text;
	};
	// Numbers may share a text, as 42 and 55 do. For the rows with "" the table must answer with
	// an empty string and not with null, since EXPECT_STREQ tells the two apart.
	const row rows[] = {
		{29, "The given page item %d is not defined or of wrong page type."},
		{42, "Error while eliminating oversets."},
		{55, "Error while eliminating oversets."},
		{83, "Cannot move frames by (%f x %f) to  element %d of page template %d."},
		{96, "Cannot insert snippet %d (%s)."},
		{97, ""},
		{118, ""},
		{119, ""},
		{-1, ""},
	};
	for (const row& r : rows)
		EXPECT_STREQ(be::message(r.nr), r.text) << r.nr;
	// These two are compared only with each other, so their wording is not pinned here.
	EXPECT_STREQ(be::message(50), be::message(58));
}

TEST(BuildErrors, Formatting)
{
	struct row {
		const char* fmt;
		be::values vals;
		const char* out;
	};
	// Each value keeps the type it was given, and the format converts it to what the specifier
	// asks: the int 0 under %f prints as 0.000000. The lowest 64-bit integer is written as a
	// subtraction because its digits alone do not fit a signed literal.
	const row rows[] = {
		{"%d of %d", {3, 7L}, "3 of 7"},
		{"(%f x %f)", {12.5, 0}, "(12.500000 x 0.000000)"},
		{"'%s' %d%%", {cstring("a"), 5}, "'a' 5%"},
		{"0x%x", {255}, "0xff"},
		{"%d and %s", {}, "0 and "},          // missing values read as 0 and ""
		{"%s", {42}, "42"},                   // a number where text is asked
		{"%d", {"text"}, "0"},                // text where a number is asked
		{"%ld/%5.2f", {-3L, 2.0}, "-3/ 2.00"},
		// Integers with and without flags, width and precision.
		{"[%i|%d|%lld]", {-9223372036854775807LL - 1, 0, 9223372036854775807LL},
			"[-9223372036854775808|0|9223372036854775807]"},
		{"[%5d|%-4d|%05d|%+d|%.3d]", {42, 7, -3, 8, 5}, "[   42|7   |-0003|+8|005]"},
		{"%d %i", {2.9, -2.9}, "2 -2"},       // a real where a number is asked: cut
		{"text only", {1}, "text only"},
		{"ends with %", {}, "ends with "},
	};
	for (const row& r : rows)
		EXPECT_EQ(err_text(be::format(r.fmt, r.vals, be::kMessageLimit)), r.out) << r.fmt;
}

TEST(BuildErrors, LimitsCutOnCharacterBoundary)
{
	// "ä" is two bytes: a limit that falls inside it drops it whole.
	const std::string longText = std::string(5998, 'a') + "\xC3\xA4" + "tail";
	// A whole umlaut would give 6000 bytes and half of it 5999, so the size 5998 proves that both
	// of its bytes went, along with the tail.
	const cstring out = be::format("%s", {cstring(longText)}, be::kMessageLimit);
	EXPECT_EQ(out.size(), 5998u);
	// "ab" and the three-byte euro sign make 5 bytes. A limit of 4 falls inside the sign and
	// leaves "ab", while a limit of 5 keeps everything, so the limit itself still counts as
	// allowed.
	EXPECT_EQ(err_text(be::cut_utf8(cstring("ab\xE2\x82\xAC"), 4)), "ab");
	EXPECT_EQ(err_text(be::cut_utf8(cstring("ab\xE2\x82\xAC"), 5)), "ab\xE2\x82\xAC");
	EXPECT_EQ(err_text(be::cut_utf8(cstring("abc"), 0)), "");

	cstring res;
	GetErrString(res, "%s!", {cstring(std::string(40000, 'x'))});
	// The input has 40001 bytes. The result stays one byte below the limit, unlike cut_utf8, which
	// fills its limit completely.
	EXPECT_EQ(res.size(), be::kErrStringLimit - 1);
	// The same string is used again on purpose: the long text must be replaced, not extended.
	GetErrString(res, "Error %d in '%s'", {7, "x"});
	EXPECT_EQ(err_text(res), "Error 7 in 'x'");
}

TEST(BuildErrors, WriteErrReports)
{
	MainLog log;
	PS::product p;
	p.id = idtype(12, 3, 4, "A");
	// The list starts with frame 101 and gets 102 after it, which the report prints as "101, 102".
	// The context keeps only the addresses of the product and this list, so both must outlive the
	// calls that use it.
	UIDList inserted(nullptr, UID(101));
	inserted.fUIDs.push_back(102);
	be::report_context ctx;
	ctx.product = &p;
	ctx.counter = 2;
	ctx.productCount = 14;
	ctx.pageNum = 1;
	ctx.pageUID = UID(55);
	ctx.pageType = kRightPage;
	ctx.layer = "Layer 1";
	ctx.pageTemplate = 7;
	ctx.pageTemplateName = "Centred grid";
	ctx.seq = 2;
	ctx.elementDefined = true;
	ctx.pageItem = 101;
	ctx.inserted = &inserted;
	// One counter runs through all rows, so their order matters: message 83 raises it to 1, the
	// giving-up report leaves it at 1, and message 29 raises it to 2.
	int32 counter = 0;

	struct row {
		int32 msg;
		int32 code;
		be::FuncID phase;
		be::values vals;
		std::vector<std::string> lines;  // each found in the report
		int32 counterAfter;
	};
	const row rows[] = {
		{83,
			-1,
			be::kDoJustification,
			{12.5, 0, 2, 7},
			{"\n# ============== ERROR -1 (Error -1) while building/reorganizing products ==============\n",
				"#\tJustify imported frames according to the settings of the page element.\n",
				"#\tMessageNr \t: 83\n",
				"#\tMessage \t\t: Cannot move frames by (12.500000 x 0.000000) to  element 2 of page template 7.\n",
				"#\tProduct\t\t: [12, 3, 4, 'A']\n", "#\tCounter\t\t: 2/14\n", "#\tPage \t\t: 1 with uid 55\n",
				"#\tPagetype\t\t: right\n", "#\tLayer\t\t: 'Layer 1'\n", "#\tPage templ\t: 7 (Centred grid)\n",
				"#\tElement\t\t: 2 (defined)\n", "#\tTemplate\t\t: 101\n", "#\tInserted frames\t: 101, 102\n"},
			1},
		{0,
			be::kGivingUpOversets,
			be::kImport,
			{},
			{"\n# ============================\n#\n# Giving up solving oversets for this product\n#\n"
			 "# ============================\n"},
			1},
		{29,
			-1,
			be::kFixPageTemplate,
			{99},
			{"#\tChecking page template 7\n", "#\t\t\t  \t  Function may set the page template of page 1 to 7.\n",
				"#\tMessageNr \t: 29\n", "#\tMessage \t\t: The given page item 99 is not defined or of wrong page type.\n"},
			2},
	};
	for (const row& r : rows) {
		be::write_err(ctx, counter, r.msg, r.code, r.phase, r.vals);
		// Taking the log in each round keeps a line of an earlier report from satisfying the
		// search in a later one.
		const std::string text = log.take();
		for (const std::string& line : r.lines)
			EXPECT_NE(text.find(line), std::string::npos) << r.msg << ": " << line << "\nin\n" << text;
		EXPECT_EQ(counter, r.counterAfter) << r.msg;
	}
	// The giving-up report is the six lines only.
	be::write_err(ctx, counter, 0, be::kGivingUpOversets, be::kImport, {});
	EXPECT_EQ(log.take(),
		"\n# ============================\n#\n# Giving up solving oversets for this product\n#\n"
		"# ============================\n");

	// Without product, list and inserted frames.
	be::report_context bare;
	// The context refers to this list by address, so it is cleared only after the report has been
	// written and checked.
	StringList layers;
	layers.insert(new cstring("Background"));
	bare.errLayers = &layers;
	be::write_err(bare, counter, 20, 1212, be::kConstructor, {});
	const std::string text = log.take();
	// A missing product is reported with a zero id and an empty string, so the line itself stays
	// in the report.
	EXPECT_NE(text.find("#\tProduct\t\t: [0, 0, 0, '']\n"), std::string::npos) << text;
	EXPECT_NE(text.find("#\tCounter\t\t: 0/0\n"), std::string::npos);
	EXPECT_NE(text.find("#\tPagetype\t\t: uni\n"), std::string::npos);
	EXPECT_NE(text.find("#\tElement\t\t: 0 (not defined now)\n"), std::string::npos);
	EXPECT_NE(text.find("#\tInitializing process:#\tInternal\t\t: ImportFocus::ImportFocus\n"), std::string::npos);
	EXPECT_NE(text.find("#\t\t\t\t  - 'Background'\n"), std::string::npos);
	// Unlike the product line, the line of inserted frames is left out altogether when the context
	// has no such list.
	EXPECT_EQ(text.find("Inserted frames"), std::string::npos);
	layers.clear(true);
}

TEST(BuildErrors, ShowErrorsComposes)
{
	MainLog log;
	PS::product p;
	p.id = idtype(1, 0, 0, "");
	struct row {
		int32 errnum;
		int32 where;
		const char* expected;  // errmess after the call
	};
	const row rows[] = {
		{1000, 2, "3. product, ID = [1, 0, 0, '']\r\rError 1000 while importing product."},
		{4, 2,
			"3. product, ID = [1, 0, 0, '']\r\rError 1000 while importing product.\n\n"
			"3. product, ID = [1, 0, 0, '']\r\rPage item is too big for the current page element, but now I cannot "
			"find a next page element to use for the products placement.\r\r"
			"3. product, ID = [1, 0, 0, '']\r\rError 1000 while importing product."},
	};
	// The message is carried from row to row. The second call therefore starts with the first
	// row's text and must yield that text, a blank line, the new message under its product
	// heading, and then the old text once more.
	cstring errmess;
	for (const row& r : rows) {
		be::show_errors(errmess, 0, 3, &p, r.errnum, r.where);
		EXPECT_EQ(err_text(errmess), r.expected) << r.errnum;
		// The log receives the complete message as it stands after the call, closed by one line
		// feed.
		EXPECT_EQ(log.take(), std::string(r.expected) + "\n");
	}

	cstring prep;
	be::show_errors(prep, 0, 0, nullptr, 14, 1);
	EXPECT_EQ(err_text(prep), "Checking import paramenters and prepare import\r\rError while collecting import data.");
	// Without a product there is no heading, and number 25 gets the general sentence with the
	// number in it, where 14 above has a text of its own.
	cstring none;
	be::show_errors(none, 0, 0, nullptr, 25, 3);
	EXPECT_EQ(err_text(none), "Error 25 while importing product.");
	cstring quiet;
	// The arguments equal those of the call for prep except for the second one, and with it the
	// message must stay empty.
	be::show_errors(quiet, 0x20000, 0, nullptr, 14, 1);
	EXPECT_TRUE(quiet.empty());
	log.take();
}
