// Spread-type words, page kinds, the element colours and the object class
// table.

#include <gtest/gtest.h>

#include <string>

#include "base/pagekinds.h"

// Checks fixed lookup tables by feeding each lookup a small set of inputs and comparing the
// answers row by row. A word has to match a whole table word, whatever the case of its letters:
// LINKS gives 1, while LEFT with a blank before or after it gives 0. Colours and object classes
// are pinned by position, so a row inserted or moved in those tables shows up here.
TEST(PageKinds, SpreadTypeWords)
{
	const struct {
		const char* name;
		// onEmpty is the answer for an empty word, so 3 gives 3 and 0 gives 0.
		long onEmpty, id;
	} cases[] = {{"", 3, 3}, {"", 0, 0}, {"links", 0, 1}, {"Links", 0, 1}, {"LINKS", 0, 1}, {"unisex", 0, 2},
		{"middle", 0, 2}, {"FortSetzung_Rechts", 0, 6}, {" LEFT", 0, 0}, {"LEFT ", 0, 0}, {"CONTINUE-LEFT", 0, 0},
		{"continue_left", 0, 4}, {"Fortsetzung", 0, 5}, {"rechts", 0, 3}, {"mittel", 0, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(SpreadTypesEnum::GetId(c.name, c.onEmpty), c.id) << c.name;
	const struct {
		const char* name;
		long id;
	} kinds[] = {{"table", 1}, {"Snippet", 2}, {"", 0}, {"frame", 0}, {"TABLES", 0}};
	for (const auto& c : kinds)
		EXPECT_EQ(PageKindsEnum::GetId(c.name), c.id) << c.name;
}

TEST(PageKinds, ElementColours)
{
	EXPECT_EQ(CountMyColors(), 50);
	const struct {
		// With 50 colours, indexes 50 and 0 both give aquamarine, and -1 still gives a row.
		long index;
		const char* name;
		float r, g, b;
	} cases[] = {{50, "aquamarine", 127, 255, 212}, {49, "yellow", 255, 255, 0}, {-1, "khaki", 240, 230, 140},
		{8, "slateblue", 132, 112, 255}, {0, "aquamarine", 127, 255, 212}};
	for (const auto& c : cases) {
		const MyColorType* row = GetMyColor(c.index);
		ASSERT_NE(row, nullptr);
		EXPECT_STREQ(row->name, c.name) << c.index;
		EXPECT_EQ(row->r, c.r);
		EXPECT_EQ(row->g, c.g);
		EXPECT_EQ(row->b, c.b);
		EXPECT_EQ(std::string(GetMyColorName(c.index).c_str()), c.name) << c.index;
	}
}

TEST(PageKinds, ObjectClassTable)
{
	const struct {
		int row;
		const char* name;
		long classid, list, object;
	} cases[] = {{0, "Stauden", 1, 1, 2}, {4, "Rahmenaktion", -1, 0, 0}, {30, "ToDoList", 10, 200001, 200002},
		{48, "DataFiles 2", 0, 89, 90}, {50, "BuildProducts_Prescript", 14, 0, 0}, {54, "PageitemPostScript", 17, 93, 94},
		{102, "Metadata Options", 155, 255, 355}, {114, "PackageBook", 144, 145, 0}, {115, "", 0, 0, 0}};
	for (const auto& c : cases) {
		const ObjectClassDefinition& d = objectClassDefinitions[c.row];
		EXPECT_STREQ(d.name, c.name) << c.row;
		EXPECT_EQ(d.classid, c.classid) << c.row;
		EXPECT_EQ(d.stmtListid, c.list) << c.row;
		EXPECT_EQ(d.stmtObjectid, c.object) << c.row;
	}
	// The count includes the empty row at index 115, the last one.
	EXPECT_EQ(sizeof(objectClassDefinitions) / sizeof(objectClassDefinitions[0]), 116u);
}
