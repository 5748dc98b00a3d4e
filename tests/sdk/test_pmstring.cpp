#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/pmstring.h"

TEST(PMString, TextAndFlags)
{
	struct Row {
		std::vector<UTF16TextChar> units;
		int32 count;
		const char* text;
	};
	const std::vector<Row> rows = {
		{{'A', 0x00E4, 0}, 3, "A<0x00E4>"},
		{{'A', 0x00E4, 'b'}, 2, "A<0x00E4>"},
		{{0xD83D, 0xDE00}, 2, "<0xD83D><0xDE00>"},
		{{'x', 0, 'y'}, 3, "x"},
		{{'x'}, 0, ""},
		{{'x'}, -4, ""},
	};
	for (const Row& r : rows) {
		PMString s("old");
		s.fTranslated = true;
		s.fTranslatable = true;
		s.SetXString(r.units.data(), r.count);
		EXPECT_STREQ(s.GrabCString(), r.text);
		EXPECT_FALSE(s.fTranslated);
		EXPECT_FALSE(s.fTranslatable);
	}
	PMString empty("keep");
	empty.SetXString(nullptr, 5);
	EXPECT_STREQ(empty.GrabCString(), "");

	PMString flagged(cstring("t"));
	EXPECT_FALSE(flagged.fTranslated);
	flagged.SetTranslated();
	EXPECT_TRUE(flagged.fTranslated);
	EXPECT_FALSE(flagged.fTranslatable);
	EXPECT_STREQ(flagged.GrabCString(), "t");

	// Copy construction copies the text and clears the flags; assignment
	// copies both.
	PMString copied(flagged);
	EXPECT_STREQ(copied.GrabCString(), "t");
	EXPECT_FALSE(copied.fTranslated);
	PMString assigned;
	assigned = flagged;
	EXPECT_TRUE(assigned.fTranslated);
	EXPECT_STREQ(PMString("u", PMString::kTranslateDuringCall).GrabCString(), "u");
	EXPECT_STREQ(PMString().GrabCString(), "");
}

TEST(PMString, ToCString)
{
	PMString withZero(cstring("a\0b", 3UL));
	cstring plain(withZero);
	EXPECT_EQ(static_cast<const std::string&>(plain), "a");
}
