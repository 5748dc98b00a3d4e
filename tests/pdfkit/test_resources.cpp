// The font resource file: the fonts of the search path's folders (not the
// folders below them) in the Unix PostScript Resource form, through
// PDF_set_option "enumeratefonts saveresources", and the readers of the
// PostScript names of Type 1 metrics files.

#include "pdfkit/kit_resources.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void write_resource_input(const std::string& path, const std::string& data)
{
	std::ofstream(path, std::ios::binary) << data;
}

// A PFM file: the version 1.0, and at the driver-information offset (the
// 32-bit value at byte 139) the PostScript name.
std::string pfm_file(const std::string& name, uint32_t offset = 147)
{
	std::string d(147, '\0');
	d[0] = 0x00;
	d[1] = 0x01;
	for (int i = 0; i < 4; ++i)
		d[139 + static_cast<size_t>(i)] = static_cast<char>((offset >> (8 * i)) & 0xFF);
	return d + name + std::string(1, '\0');
}

// Runs the options on a fresh kit object; "" or the error message.
std::string set_options(const std::vector<std::string>& options)
{
	PDF* p = PDF_new();
	std::string failure;
	try {
		for (const std::string& o : options)
			PDF_set_option(p, o.c_str());
	} catch (const pdfkit::error& e) {
		failure = std::to_string(e.errnum()) + " " + e.what();
	}
	PDF_delete(p);
	return failure;
}

TEST(FontResources, ListsTheFontsOfTheFoldersInTheirSections)
{
	if (!std::filesystem::exists(kDejaVuSans))
		GTEST_SKIP() << "fonts-dejavu-core missing";
	kittest::tempdir dir;
	const std::string d = dir.path().string();
	std::filesystem::copy_file(kDejaVuSans, dir.file("DejaVuSans.ttf"));
	write_resource_input(dir.file("Metrics.afm"), "StartFontMetrics 4.1\nFontName   Test-Roman \r\nFullName Test Roman\nEndFontMetrics\n");
	write_resource_input(dir.file("Nameless.afm"), "StartFontMetrics 4.1\nFullName No Name\nEndFontMetrics\n");
	write_resource_input(dir.file("Win.PFM"), pfm_file("Test-Bold"));
	write_resource_input(dir.file("notes.txt"), "not a font\n");
	// A folder below is not read unless it is named too.
	std::filesystem::create_directories(dir.file("below"));
	std::filesystem::copy_file(kDejaVuSans, dir.file("below/Again.ttf"));

	const std::string upr = dir.file("fonts.upr");
	// The folder named twice is read once.
	EXPECT_EQ(set_options({ "searchpath={{" + d + "} {" + d + "/}}", "enumeratefonts saveresources={filename={" + upr + "}}" }), "");
	EXPECT_EQ(kittest::slurp(upr), "PS-Resources-1.0\nFontAFM\nFontPFM\nFontOutline\n.\n"
						  "FontAFM\nTest-Roman=" + d + "/Metrics.afm\n.\n"
						  "FontPFM\nTest-Bold=" + d + "/Win.PFM\n.\n"
						  "FontOutline\nDejaVuSans=" + d + "/DejaVuSans.ttf\n.\n");
}

TEST(FontResources, EmptySearchPathWritesTheHeaderOnly)
{
	kittest::tempdir dir;
	const std::string upr = dir.file("fonts.upr");
	EXPECT_EQ(set_options({ "searchpath={{" + dir.file("none") + "}} enumeratefonts saveresources={filename={" + upr + "}}" }), "");
	EXPECT_EQ(kittest::slurp(upr), "PS-Resources-1.0\n.\n");
}

TEST(FontResources, TargetsThatCannotBeWrittenFailNamingTheFile)
{
	kittest::tempdir dir;
	std::filesystem::create_directories(dir.file("folder"));
	const struct {
		std::string target;
		std::string message;
	} rows[] = {
		{ dir.file("missing/fonts.upr"), "2501 Couldn't open font resource file '" + dir.file("missing/fonts.upr") + "'" },
		{ dir.file("folder"), "2501 Couldn't open font resource file '" + dir.file("folder") + "' for writing (it is a folder)" },
		{ "/dev/full", "2501 Couldn't open font resource file '/dev/full' for writing (not a regular file)" },
	};
	for (const auto& row : rows) {
		const std::string failure = set_options({ "enumeratefonts saveresources={filename={" + row.target + "}}" });
		EXPECT_EQ(failure.compare(0, row.message.size(), row.message), 0) << failure;
	}
	EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder")));
	EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
	EXPECT_EQ(set_options({ "saveresources={filename={}}" }), "2102 Option 'saveresources' needs a filename");
}

TEST(FontResources, MetricsNames)
{
	const struct {
		std::string data;
		std::string afm;
	} afmRows[] = {
		{ "StartFontMetrics 2.0\nFontName Courier\n", "Courier" },
		{ "StartFontMetrics 2.0\r\nFontName\tTimes-Roman\t\r\n", "Times-Roman" },
		{ "FontNameX Wrong\nFamilyName Courier\n", "" },
		{ "", "" },
	};
	for (const auto& row : afmRows)
		EXPECT_EQ(pdfkit::afm_font_name(row.data), row.afm) << row.data;
	const struct {
		std::string data;
		std::string name;
	} pfmRows[] = {
		{ pfm_file("Helvetica-Bold"), "Helvetica-Bold" },
		{ pfm_file("Helvetica-Bold").substr(0, 100), "" },                       // shorter than the header
		{ std::string(1, '\x02') + pfm_file("X").substr(1), "" },                // another version
		{ pfm_file("X", 100000), "" },                                           // the offset past the end
		{ pfm_file("Unended").substr(0, 147 + 7), "" },                          // no end of the name
		{ pfm_file(std::string(300, 'N')), "" },                                 // longer than a name may be
	};
	for (const auto& row : pfmRows)
		EXPECT_EQ(pdfkit::pfm_font_name(row.data), row.name);
}

}  // namespace
