// Font-name registry: the built-in table, fontnames_default.xml and the -P
// file overriding each other, installed font files turning kit names into
// paths, the substitution levels with their warnings, the corrections in the
// kit's option list, and fonts loaded through the registry embedded in a PDF
// (checked with pdffonts).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/cfontnames.h"
#include "driver_test_util.h"
#include "pdfkit/pdf_api.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"
#include "text/texthooks.h"

using namespace driver_test;

namespace {

// A fresh registry state, as at the start of a run.
void reset_registry()
{
	cfontnames::fMappings.clear();
	cfontnames::fInfos.clear(true);
	for (StringList* l : { &cfontnames::fWarnedFonts, &cfontnames::fMissingFonts, &cfontnames::fFailedFonts })
		l->clear(true);
	cfontnames::fMissingFont = "Arial";
	cfontnames::fMissingFontColor = "cmyk 0 1 0 0";
	cfontnames::fFontHelpMessage = false;
	gSuppressFontWarning = false;
	gCurrentTextChunk = cstring();
}

std::string s(const cstring& c) { return std::string(c.c_str()); }

size_t count(const std::string& text, const std::string& what)
{
	size_t n = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
		++n;
	return n;
}

}  // namespace

TEST(FontNames, RegisterOverridesAndCorrections)
{
	reset_registry();
	const fs::path program = ICoreServiceUtils::get_apppath(1, cstring()).c_str();
	char templ[] = "/tmp/vomra_fontnames_XXXXXX";
	const fs::path dir = ::mkdtemp(templ);
	// This test alone writes the program folder's default file.
	const fs::path defaults = program / "fontnames_default.xml";
	spit(defaults,
		"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fontnames>\n"
		"<missing_font ps=\"MissPS\" color=\"rgb 1 0 0\"/>\n"
		"<fontname id=\"Arial Regular\" ps=\"DefaultArial\"/>\n"
		"<fontname id=\"Minion Pro Regular\" ps=\"ps-minion\" linux=\"linux-minion\"/>\n"
		"<fontname><id>Child Elements</id><ps>ChildPS</ps></fontname>\n"
		"<fontname id=\"Tall\" ps=\"TallPS\" asc=\"0.75\" desc=\"0.25\"/>\n"
		"<fontname id=\"Lower Case\" ps=\"dejavusans\"/>\n"
		"<fontname id=\"Sans Book\" ps=\"DejaVuSans\"/>\n"
		"</fontnames>\n");
	const fs::path extra = dir / "fontnames.xml";
	spit(extra,
		"<fontnames>\n"
		"<fontname id=\"Arial Regular\" linux=\"ExtraArial\"/>\n"
		"<fontname id=\"Tall\" asc=\"0.754\" desc=\"0.755\"/>\n"
		"<fontname id=\"Verdana Bold\" ps=\"Verdana-Bold-Own\"/>\n"
		"<missing_font linux=\"MissLinux\"/>\n"
		"</fontnames>\n");

	EXPECT_EQ(cfontnames::register_(cstring(extra.string())), 0);
	fs::remove(defaults);

	const std::string dejavu = s(cfontnames::fMappings["Sans Book"]);
	const std::vector<std::pair<const char*, std::string>> rows = {
		{ "Arial Regular", "ExtraArial" },                   // built-in < default < -P
		{ "Minion Pro Regular", "linux-minion" },            // linux beats ps in one file
		{ "Child Elements", "ChildPS" },                     // values as child elements
		{ "Verdana Bold", "Verdana-Bold-Own" },              // -P beats the built-in table
		{ "Verdana Italic", "Verdana-Italic" },              // built-in table
		{ "AbsaraHeadOT Regular", "AbsaraHeadOT-Regular" },  // built-in table
		{ "Apple Color Emoji Regular", "AppleColorEmoji" },
		{ "Tall", "TallPS" },                                // a correction row adds no mapping
		{ "Lower Case", "dejavusans" },                      // file names compare case-sensitively
	};
	for (const auto& r : rows)
		EXPECT_EQ(s(cfontnames::fMappings[r.first]), r.second) << r.first;
	EXPECT_EQ(s(cfontnames::fMissingFont), "MissLinux");
	EXPECT_EQ(s(cfontnames::fMissingFontColor), "rgb 1 0 0");
	EXPECT_EQ(s(cfontnames::get_missing_font_color()), "rgb 1 0 0");
	EXPECT_EQ(s(cfontnames::get_id_name("ExtraArial")), "Arial Regular");
	EXPECT_EQ(s(cfontnames::get_id_name("nothing-like-it")), "");
	if (fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
		EXPECT_EQ(dejavu, "/usr/share/fonts/truetype/dejavu/DejaVuSans");
		EXPECT_EQ(s(cfontnames::fMappings["DejaVu Sans Book"]), dejavu);
	}

	// Corrections: the last row of the name wins; rows without asc and desc
	// give none.
	struct corr {
		const char* name;
		const char* options;
	};
	const std::vector<corr> corrections = {
		{ "Tall", "keepfont=true ascender=75 descender=-76" },
		{ "Arial Regular", "keepfont=true" },
		{ "Nothing", "keepfont=true" },
	};
	for (const corr& c : corrections)
		EXPECT_EQ(s(cfontnames::load_options(c.name)), c.options) << c.name;
	cfontnames::fInfos.insert(new cfontnames::FontInfo("Tall", 0.75, 0.25));
	EXPECT_EQ(s(cfontnames::load_options("Tall")), "keepfont=true ascender=75 descender=-25");
	EXPECT_EQ(cfontnames::get_info("Arial Regular"), nullptr);
	EXPECT_EQ(cfontnames::get_info("T\\all"), cfontnames::get_info("Tall"));

	// Errors: only the extra file counts.
	EXPECT_EQ(cfontnames::register_(cstring()), 0);
	EXPECT_EQ(s(cfontnames::fMappings["Arial Regular"]), "ArialMT");
	EXPECT_EQ(cfontnames::register_(cstring((dir / "missing.xml").string())), -43);
	EXPECT_EQ(cfontnames::register_(cstring(dir.string())), -43);
	fs::remove_all(dir);
	reset_registry();
}

TEST(FontNames, UnescapeRows)
{
	const std::vector<std::pair<std::string, std::string>> rows = {
		{ "Minion Pro Bold", "Minion Pro Bold" },
		{ "", "" },
		{ "A\\\\B", "A\\B" },
		{ "A\\B\\", "AB" },
		{ "\\\\\\x", "\\x" },
		{ std::string("Cut\0Here", 8), "Cut" },
	};
	for (const auto& r : rows)
		EXPECT_EQ(static_cast<const std::string&>(cfontnames::unescape(cstring(r.first))), r.second) << r.first;
	reset_registry();
	EXPECT_EQ(cfontnames::get_info("Anything"), nullptr);
	cfontnames::fInfos.insert(new cfontnames::FontInfo("Any\\thing", 0.5, 0.5));
	EXPECT_EQ(cfontnames::get_info("Any\\\\thing"), cfontnames::fInfos.get_object(0));
	EXPECT_EQ(cfontnames::get_info("Anything"), nullptr);
	reset_registry();
}

TEST(FontNames, LookupLevelsAndWarnings)
{
	reset_registry();
	PDF* p = PDF_new();
	ASSERT_NE(p, nullptr);
	cfontnames::fMappings["Mapped Regular"] = "LiberationSerif";
	cfontnames::fMappings["Broken Regular"] = "NoSuchFont-Anywhere";
	cfontnames::fMissingFont = "LiberationSans";
	int32 level = -1;
	int fontid = 99;

	// Map only: no warning, no load, "" for an unknown name.
	testing::internal::CaptureStdout();
	EXPECT_EQ(s(cfontnames::get_postscript_name("Unknown Font", p, level, false, &fontid)), "");
	EXPECT_EQ(level, 0);
	EXPECT_EQ(fontid, -1);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(cfontnames::fMappings.count("Unknown Font"), 1u);

	// Found and loaded, once into a kit document: asked again, the same font.
	EXPECT_EQ(s(cfontnames::get_postscript_name("Mapped Regular", p, level, true, &fontid)), "LiberationSerif");
	EXPECT_EQ(level, 0);
	EXPECT_GE(fontid, 0);
	const int loaded = fontid;
	EXPECT_EQ(s(cfontnames::get_postscript_name("Mapped\\ Regular", p, level, true, &fontid)), "LiberationSerif");
	EXPECT_EQ(fontid, loaded);

	// Level 2: the text model's default font, warned once per name.
	testing::internal::CaptureStdout();
	for (int i = 0; i < 2; ++i) {
		EXPECT_EQ(s(cfontnames::get_postscript_name("Unknown Font", p, level, true, &fontid)),
			s(ctextmodel::stDefaultFont));
		EXPECT_EQ(level, 2);
	}
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(count(out, "No post script name found for font 'Unknown Font', using 'Garuda'."), 1u) << out;
	EXPECT_EQ(count(out, "\tTo define font name mappings, edit fontnames_default.xml"), 1u) << out;
	EXPECT_EQ(count(out, "YOUR_DOCU_FOLDER/InDesign/Plugins/vomra_pdf.html#Schriften"), 1u) << out;
	// Level 2 for a text being set: the missing-font face when it covers the
	// text (a Latin text is not set in the Thai default face), the default
	// font when it does not.
	struct { const char* text; std::string face; } rows[] = {
		{ "Chair \xE2\x82\xAC 12,50", "LiberationSans" },
		{ "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", s(ctextmodel::stDefaultFont) },
		{ "", s(ctextmodel::stDefaultFont) },
	};
	testing::internal::CaptureStdout();
	for (const auto& row : rows) {
		const cstring chunk(row.text);
		const text::chunk_scope scope(chunk);
		EXPECT_EQ(s(cfontnames::get_postscript_name("Unknown Font", p, level, true, &fontid)), row.face) << row.text;
		EXPECT_EQ(level, 2);
	}
	testing::internal::GetCapturedStdout();

	// Level 3: a kit name that cannot be loaded, three text runs.
	gCurrentTextChunk = "A text chunk that is longer than thirty-two bytes";
	testing::internal::CaptureStdout();
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(s(cfontnames::get_postscript_name("Broken Regular", p, level, true, &fontid)), "LiberationSans");
		EXPECT_EQ(level, 3);
		EXPECT_EQ(fontid, -1);
	}
	out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(count(out, "Cannot load font 'NoSuchFont-Anywhere', please check font installation."), 1u) << out;
	EXPECT_EQ(count(out,
				  "Font not found : 'Broken Regular', using 'LiberationSans'. Font used for text 'A text chunk "
				  "that is longer than...'."),
		1u)
		<< out;
	EXPECT_EQ(count(out, "To define font name mappings"), 0u) << "the help comes once per run";
	gCurrentTextChunk = cstring();

	// Level 1: the default entry; "undef_" there means none.
	cfontnames::fMappings[""] = "LiberationMono";
	testing::internal::CaptureStdout();
	EXPECT_EQ(s(cfontnames::get_postscript_name("Other Font", p, level, true, &fontid)), "LiberationMono");
	EXPECT_EQ(level, 1);
	cfontnames::fMappings[""] = "undef_";
	EXPECT_EQ(s(cfontnames::get_postscript_name("Third Font", p, level, true, &fontid)),
		s(ctextmodel::stDefaultFont));
	EXPECT_EQ(level, 2);
	out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(count(out, "No post script name found for font 'Other Font', using 'LiberationMono'."), 1u) << out;
	EXPECT_EQ(count(out, "'Third Font', using 'undef_'"), 0u) << out;

	// Substitution off: reported, not replaced.
	cfontnames::fMissingFont = "undef_";
	cfontnames::fMappings["Broken Bold"] = "NoSuchFont-Bold";
	testing::internal::CaptureStdout();
	EXPECT_EQ(s(cfontnames::get_postscript_name("Broken Bold", p, level, true, &fontid)), "NoSuchFont-Bold");
	EXPECT_EQ(level, 0);
	out = testing::internal::GetCapturedStdout();
	EXPECT_EQ(count(out, "Cannot load font 'NoSuchFont-Bold'"), 1u) << out;

	// Suppressed warnings.
	gSuppressFontWarning = true;
	testing::internal::CaptureStdout();
	cfontnames::get_postscript_name("Yet Another", p, level, true, &fontid);
	EXPECT_EQ(count(testing::internal::GetCapturedStdout(), "No post script name"), 0u);

	EXPECT_FALSE(cfontnames::find_fontname(nullptr, "x", true));
	StringList list;
	EXPECT_FALSE(cfontnames::find_fontname(&list, "x", true));
	EXPECT_TRUE(cfontnames::find_fontname(&list, "x", true));
	EXPECT_EQ(list.length(), 1);
	list.clear(true);
	PDF_delete(p);
	reset_registry();
}

TEST(FontNames, MappedFontsEmbedded)
{
	if (!fs::exists("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf") ||
		!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
		GTEST_SKIP() << "fonts-liberation2 and fonts-dejavu-core are not installed";
	reset_registry();
	cfontnames::fMappings["Arial Regular"] = "LiberationSans";                            // PostScript name
	cfontnames::fMappings["Arial Bold"] = "Liberation Sans:Bold";                        // family:style
	cfontnames::fMappings["DejaVu Sans Book"] = "/usr/share/fonts/truetype/dejavu/DejaVuSans";  // file
	cfontnames::fMappings["Arial Tall"] = "LiberationSerif";
	cfontnames::fMappings["Serif Plain"] = "DejaVu Serif";  // family alone: its regular face
	cfontnames::fInfos.insert(new cfontnames::FontInfo("Arial Tall", 0.9, 0.3));
	char templ[] = "/tmp/vomra_fontpdf_XXXXXX";
	const fs::path dir = ::mkdtemp(templ);
	const std::string pdf = (dir / "fonts.pdf").string();

	PDF* p = PDF_new();
	ASSERT_NE(p, nullptr);
	ASSERT_NE(PDF_begin_document(p, pdf.c_str(), 0, ""), -1) << PDF_get_errmsg(p);
	PDF_begin_page_ext(p, 300, 300, "");
	double y = 270;
	for (const char* name : { "Arial Regular", "Arial Bold", "DejaVu Sans Book", "Arial Tall", "Serif Plain" }) {
		int32 level = -1;
		int fontid = -1;
		cfontnames::get_postscript_name(name, p, level, true, &fontid);
		EXPECT_EQ(level, 0) << name;
		ASSERT_GE(fontid, 0) << name;
		PDF_setfont(p, fontid, 12);
		PDF_set_text_pos(p, 20, y);
		PDF_show(p, name);
		y -= 30;
		if (std::string(name) == "Arial Tall") {
			// The corrections 0.9 and 0.3 of the size, in effect as such.
			EXPECT_NEAR(PDF_info_font(p, fontid, "ascender", "fontsize=1000"), 900, 1e-9);
			EXPECT_NEAR(PDF_info_font(p, fontid, "descender", "fontsize=1000"), -300, 1e-9);
		}
	}
	PDF_end_page_ext(p, "");
	PDF_end_document(p, "");
	PDF_delete(p);

	const std::string fonts = output_of("pdffonts " + pdf);
	for (const char* ps : { "LiberationSans ", "LiberationSans-Bold ", "DejaVuSans ", "LiberationSerif ", "DejaVuSerif " }) {
		size_t at = fonts.find(std::string("+") + ps);
		ASSERT_NE(at, std::string::npos) << ps << "\n" << fonts;
		const std::string line = fonts.substr(at, fonts.find('\n', at) - at);
		EXPECT_NE(line.find(" yes "), std::string::npos) << "embedded: " << line;
	}
	fs::remove_all(dir);
	reset_registry();
}

// The corrections of a display name hold in every kit document its font is
// loaded into through the registry, not only in the first: a run sets text
// in the scratch canvas and in each PDF it exports, one after the other or
// side by side, and the text flow then asks for the font by its kit name.
TEST(FontNames, CorrectionsInEveryDocument)
{
	if (!fs::exists("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"))
		GTEST_SKIP() << "fonts-liberation2 is not installed";
	reset_registry();
	cfontnames::fMappings["Arial Tall"] = "LiberationSerif";
	cfontnames::fInfos.insert(new cfontnames::FontInfo("Arial Tall", 0.9, 0.3));
	// The descender the text flow finds in p after the registry was asked.
	const auto descender = [](PDF* p) {
		int32 level = -1;
		const cstring ps = cfontnames::get_postscript_name("Arial Tall", p, level, true);
		EXPECT_EQ(level, 0);
		const int font = PDF_load_font(p, ps.c_str(), 0, "unicode", "");
		return font == -1 ? 0.0 : PDF_info_font(p, font, "descender", "fontsize=1000");
	};
	PDF* first = PDF_new();
	PDF* beside = PDF_new();
	EXPECT_NEAR(descender(first), -300, 1e-9) << "the first document";
	EXPECT_NEAR(descender(beside), -300, 1e-9) << "a document open beside it";
	EXPECT_NEAR(descender(first), -300, 1e-9) << "the first document again";
	PDF_delete(first);
	PDF_delete(beside);
	// A document made after the others were deleted (possibly where one of
	// them stood).
	PDF* later = PDF_new();
	EXPECT_NEAR(descender(later), -300, 1e-9) << "a later document";
	PDF_delete(later);
	reset_registry();
}
