// Preview images through poppler: the formats it writes itself, and the
// answer without document.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/temp_dir.h"
#include "driver/previewimage.h"

TEST(PreviewImage, FormatSwitches)
{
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
