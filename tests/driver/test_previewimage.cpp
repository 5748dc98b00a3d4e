// Preview images through poppler: the formats it writes itself, whole and
// clipped pages at a resolution, an earlier image kept when rendering
// fails, and the answer without document.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "document/cdocument.h"
#include "driver/jobs.h"
#include "driver/previewimage.h"
#include "driver_test_util.h"
#include "services/coreservices.h"

using namespace driver_test;

namespace {

// Preview images are rendered from a one-page document, and the files are then judged by their raw
// bytes. The fixture sets the cache path and opens the document; the tests pass it to
// make_preview_image with a page, a clip and a resolution and read the result back through the
// helpers here. A file that cannot be opened reads as an empty string, so a missing image shows up
// as a failed comparison.
std::string bytes_of(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "width x height" of a PNG file; empty for anything else.
std::string png_size(const std::string& path)
{
	// The size needs 24 bytes: the signature of 8, the length and type of the first chunk with 4
	// each, then width and height with 4 each.
	const std::string d = bytes_of(path);
	if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
		return std::string();
	// PNG stores numbers with the high byte first. The cast to unsigned char keeps bytes from 0x80
	// up from being sign-extended into the upper bits.
	const auto be = [&](size_t at) {
		uint32_t v = 0;
		for (size_t i = 0; i < 4; ++i)
			v = (v << 8) | static_cast<unsigned char>(d[at + i]);
		return v;
	};
	return std::to_string(be(16)) + " x " + std::to_string(be(20));
}

struct PreviewFixture : ::testing::Test {
	testutil::Quiet quiet;
	ProgramFolder pf;
	testutil::services_scope services;
	// Declared last, so the document is destroyed first, while the services and the program folder
	// still exist.
	std::unique_ptr<cdocument> doc;
	void SetUp() override
	{
		ICoreServiceUtils::set_cache_path(cstring((pf.path() / "cache").string()));
		// One page of 400 x 800 points.
		doc.reset(open_or_create_doc(cstring(std::string(VOMRA_FIXTURES) + "/merge/tall.vezi"), nullptr));
	}
	std::string out(const char* name) const { return (pf.path() / name).string(); }
};

}  // namespace

TEST(PreviewImage, FormatSwitches)
{
	// Case is ignored, and jpg and tif are accepted as short forms. Anything else gives an empty
	// switch, including a text that already looks like one.
	const struct {
		const char* format;
		const char* flag;
	} cases[] = {
		{"png", "-png"}, {"PNG", "-png"}, {"jpeg", "-jpeg"}, {"jpg", "-jpeg"}, {"JPG", "-jpeg"},
		{"tiff", "-tiff"}, {"tif", "-tiff"}, {"gif", ""}, {"", ""}, {"-png", ""},
	};
	for (const auto& c : cases)
		EXPECT_EQ(helpers::poppler_format_switch(c.format), c.flag) << c.format;
}

TEST(PreviewImage, NothingWithoutDocument)
{
	testutil::temp_dir tmp("previewimage");
	const std::string out = tmp.path() + "/0.png";
	EXPECT_EQ(helpers::make_preview_image(nullptr, 0, 1, PMRect_(), cstring(out.c_str()), "png", PMReal(36.0), true),
		-1);
	EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(PreviewFixture, WholeAndClippedPages)
{
	ASSERT_TRUE(doc);
	// Pixels are points times dpi / 72: at 36 dpi the page of 400 x 800 becomes 200 x 400. The
	// clip runs from 100 to 300 across and from 50 to 150 down, 200 x 100 points, and doubles at
	// 144 dpi. An empty rectangle means the whole page.
	const struct {
		const char* name;
		PMRect_ clip;
		double dpi;
		bool alpha;
		const char* size;
	} cases[] = {
		{"whole.png", PMRect_(), 36.0, true, "200 x 400"},
		{"whole72.png", PMRect_(), 72.0, false, "400 x 800"},
		{"clip.png", PMRect_(100, 50, 300, 150), 144.0, false, "400 x 200"},
	};
	for (const auto& c : cases) {
		const std::string path = out(c.name);
		EXPECT_EQ(helpers::make_preview_image(doc.get(), 0, 1, c.clip, cstring(path), "PNG", PMReal(c.dpi), c.alpha), 0)
			<< c.name;
		EXPECT_EQ(png_size(path), c.size) << c.name;
	}
	const std::string jpeg = out("whole.jpg");
	ASSERT_EQ(helpers::make_preview_image(doc.get(), 0, 1, PMRect_(), cstring(jpeg), "jpeg", PMReal(18.0), false), 0);
	// A JPEG file begins with the bytes FF D8 FF.
	EXPECT_EQ(bytes_of(jpeg).compare(0, 3, "\xff\xd8\xff"), 0);

	// A page the document does not have: no image, the earlier file stays.
	const std::string kept = out("kept.png");
	{
		// The stream is a temporary, so the file is written and closed at the end of this
		// statement, before the renderer sees it.
		std::ofstream(kept) << "old";
	}
	// Pages count from 0 and the document has just page 0, so page 5 must fail.
	EXPECT_NE(helpers::make_preview_image(doc.get(), 5, 1, PMRect_(), cstring(kept), "png", PMReal(36.0), true), 0);
	EXPECT_EQ(bytes_of(kept), "old");
}
