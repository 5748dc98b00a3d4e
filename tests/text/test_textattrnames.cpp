// Attribute name tables: tag names and report names of interface IDs in both
// directions, the names shared by two IDs, unknown names and case, the shape
// of the tables and a repeated init.

#include <gtest/gtest.h>

#include "text/ctext.h"

namespace {

// Checks the two name tables of ctext, one from interface ID to tag name and one from ID to
// attribute name, together with the lookups that go from a name back to an ID. A table of sample
// rows drives the round trip, while separate cases take the names that two IDs share, which cannot
// round trip for both. The later tests read the maps themselves, so they call init first, and
// count entries to catch rows lost or added anywhere. An empty string in a row means that the ID
// has no name in that table.
struct names_case {
	PMIID id;
	const char* tag;        // "" for none
	const char* attribute;  // "" for none
};

// One or more rows of every family and every kind of entry.
const names_case kCases[] = {
	{IID_IFONTNAME, "cFont", "font"},
	{IID_IFONTCOLOR, "cColor", "color"},
	{IID_IFONTFACE, "cTypeface", "style"},
	{IID_ITABS, "tabs", "tabs"},
	{IID_ITRACKKERN, "cTracking", ""},
	{IID_IPAIRKERN, "cKerning", ""},
	{IID_ISTRIKETHRU_TINT, "cStrikethruTint", "strikethrough_tint"},
	{IID_ICELL_LEFTSTROKE_WIDTH, "tCellAttrLeftStrokeWeight", "left_stroke_width"},
	{IID_ICELL_TOPSTROKE_TYPE, "tcTopStrokeType", "top_stroke_type"},
	{IID_ICELL_RIGHTINSET, "tCellAttrRightInset", "right_inset"},
	{IID_ICELL_BOTTOMSTROKE_GAPOVERPRINT, "tCellBottomStrokeGapOverprint", "bottom_stroke_gap_overprint"},
	{IID_ICELL_TOPSTROKE_PRIORITY, "", "top_stroke_priority"},
	{IID_ITABLE_RIGHT_STROKE_COLOR, "tCellOuterRightStrokeColor", "outer_right_stroke_color"},
	{IID_ITABLE_LEFT_STROKE_OVERPRINT, "tTableOuterLeftStrokeOverprint", "outer_left_stroke_overprint"},
	{IID_ITABLE_BOTTOM_STROKE_GAPOVERPRINT, "tOuterBottomGapOverprint", "outer_bottom_stroke_gap_overprint"},
	{IID_IROWFILL_START, "tTableRowFillPatternStartValue", "row_fill_start"},
	{IID_IROWFILL_END, "tTableRowFillPatternEndValue", "row_fill_end"},
	{IID_ICOLFILL_END, "tTablerColFillPatternEndValue", "col_fill_end"},
	{IID_IROWFILL_SECOND_COLOR, "tRowFillPatSecondColor", "row_fill_second_color"},
	{IID_ICOLSTROKE_END, "tTableColStrokePatternEndVal", "col_stroke_end"},
	{IID_IROWSTROKE_FIRST_WIDTH, "tRowStrokePatternFirstWeight", "row_stroke_first_width"},
	{IID_ICOLSTROKE_SECOND_GAPOVERPRINT, "tColStrokePatternSecondGapOverprint", "col_stroke_second_gap_overprint"},
	{IID_IABOVELINE_COLOR, "pRuleAboveColor", "aboveline_color"},
	{IID_IBELOWLINE_STROKETYPE, "pRuleBelowStrokeType", "belowline_stroke"},
	{IID_IBELOWLINE_GAPTINT, "pRuleBelowGapTint", "belowline_gaptint"},
	{IID_IABOVELINE_MARK, "pRuleAbove", ""},
	{IID_IBELOWLINE_MARK, "pRuleBelow", ""},
	{IID_IABOVELINE_KEEPINFRAME, "pRuleAboveKeepInFrame", "aboveline_keep_in_frame"},
	{IID_IFRAMEOPACITY, "", "transparency_object_opacity"},
	{IID_IBLENDMODE_TEXT, "", "transparency_content_blendmode"},
	{IID_IKNOCKOUT_FACE, "", "transparency_fill_knockout"},
	{IID_IISOLATION_STROKE, "", "transparency_stroke_isolate"},
	{IID_ILIST_NUMBERING_RESTART, "numCFPrevious", "list_numbering_restart"},
	{IID_ILIST_BULLET_TEXT_AFTER, "bulTextAfter", "list_bullet_text_after"},
	{IID_IDATALINKTABLETABLEATTR, "qzTable", ""},
	{IID_IDATALINKTABLEATTR, "qzCell", ""},
	{IID_ITABLE_STROKEORDER, "tStrokeOrder", "table_stroke_order"},
	{IID_BODY_CELLSTYLE, "", "body_cell_style"},
	{IID_IHYPHEN_CROSS_FRAME, "", "hyphen_cross_frames"},
	{IID_IEVENODD, "", "stroke_evenodd"},
	{IID_IPARASTYLE, "", "text_parastyle"},
	{IID_ITEXTCOLUMNS, "", "text_columns"},
	{IID_ITEXTINSET_BOTTOM, "", "text_inset_bottoom"},
	// Known IDs and other values without a name.
	{IID_ILIGATURES, "", ""},
	{IID_IHYPERLINK_START, "", ""},
	{IID_IDEFAULTIID, "", ""},
	{-7, "", ""},
};

}  // namespace

TEST(TextAttrNames, NamesOfIDsAndBack)
{
	// A row may not hold the higher ID of a shared attribute name: IID_ITABLE_SPACE_BEFORE would
	// get "space_before" but come back as IID_ISPACEBEFORE.
	for (const names_case& c : kCases) {
		SCOPED_TRACE(c.id);
		EXPECT_EQ(ctext::get_tag_name(c.id), c.tag);
		EXPECT_EQ(ctext::get_attribute_name(c.id), c.attribute);
		// Empty names are not looked up in reverse, since "" gives IID_IUNDEF and not the row's
		// ID, as for the row with -7.
		if (*c.tag) {
			EXPECT_EQ(ctext::get_tag_interface(c.tag), c.id);
		}
		if (*c.attribute) {
			EXPECT_EQ(ctext::get_attribute_interface(c.attribute), c.id);
		}
	}
}

TEST(TextAttrNames, SharedAttributeNamesGiveTheLowestID)
{
	const struct {
		const char* name;
		PMIID lowest;
		PMIID other;
	} shared[] = {
		{"space_before", IID_ISPACEBEFORE, IID_ITABLE_SPACE_BEFORE},
		{"space_after", IID_ISPACEAFTER, IID_ITABLE_SPACE_AFTER},
		{"text_vjust", IID_ITEXTVERITCALALIGN, IID_ITEXTVTRESHOLD},
	};
	for (const auto& s : shared) {
		SCOPED_TRACE(s.name);
		EXPECT_EQ(ctext::get_attribute_interface(s.name), s.lowest);
		EXPECT_EQ(ctext::get_attribute_name(s.lowest), s.name);
		// Both IDs give the name, but only the lower one is reached from it, so going from ID to
		// name and back can change the ID.
		EXPECT_EQ(ctext::get_attribute_name(s.other), s.name);
	}
	// The literal pins the value itself; the checks above would still pass if the constant and the
	// table moved together.
	EXPECT_EQ(ctext::get_attribute_interface("space_before"), 1000069);
}

TEST(TextAttrNames, UnknownNamesAndOtherCaseGiveZero)
{
	// The match is exact: case counts, a trailing space is not trimmed, and "font" is an attribute
	// name that the tag lookup must not accept.
	for (const char* tag : {"", "cfont", "CFONT", "cFont ", "font", "qzcell", "ParaStyle"})
		EXPECT_EQ(ctext::get_tag_interface(tag), IID_IUNDEF) << '"' << tag << '"';
	for (const char* attribute : {"", "Font", "cFont", "text_inset_bottom", "space_Before"})
		EXPECT_EQ(ctext::get_attribute_interface(attribute), IID_IUNDEF) << '"' << attribute << '"';
}

TEST(TextAttrNames, TablesHaveTheirShape)
{
	// The maps are read directly below, so they must be filled whichever test ran before.
	ctext::init();
	const ctext::TagMapping& tags = ctext::fTagMapping;
	const ctext::TagMapping& attributes = ctext::fAttributeMapping;
	EXPECT_EQ(tags.size(), 218u);
	EXPECT_EQ(attributes.size(), 285u);
	// Fatal on failure, because at() below throws for a missing key.
	ASSERT_TRUE(tags.count(IID_IUNDEF) && attributes.count(IID_IUNDEF));
	EXPECT_EQ(tags.at(IID_IUNDEF), "");
	EXPECT_EQ(attributes.at(IID_IUNDEF), "");

	size_t both = 0, tagOnly = 0;
	for (const auto& [id, name] : tags) {
		if (id == IID_IUNDEF)
			continue;
		EXPECT_FALSE(name.empty()) << id;
		// Tag names are unique: each leads back to its own ID.
		EXPECT_EQ(ctext::get_tag_interface(name), id) << name;
		(attributes.count(id) ? both : tagOnly)++;
	}
	// The counts fit together: 218 tags are 211 + 6 and the IID_IUNDEF entry, 285 attributes are
	// 211 + 73 and that entry. A new name changes a size and one of these three.
	EXPECT_EQ(both, 211u);
	EXPECT_EQ(tagOnly, 6u);
	EXPECT_EQ(attributes.size() - 1 - both, 73u);

	size_t shared = 0;
	for (const auto& [id, name] : attributes) {
		if (id == IID_IUNDEF)
			continue;
		const PMIID back = ctext::get_attribute_interface(name);
		// A failed lookup could slip through here as a low value, but it differs from id, so it
		// would raise shared above 3.
		EXPECT_LE(back, id) << name;
		shared += back != id;
	}
	// One for the higher ID of each pair in SharedAttributeNamesGiveTheLowestID; the lower ID
	// leads back to itself and is not counted.
	EXPECT_EQ(shared, 3u);
}

TEST(TextAttrNames, InitAgainChangesNothing)
{
	ctext::init();
	// Copies, not references, or the comparison after the second init would hold the maps against
	// themselves.
	const ctext::TagMapping tags = ctext::fTagMapping;
	const ctext::TagMapping attributes = ctext::fAttributeMapping;
	const cstring* font = &ctext::get_tag_name(IID_IFONTNAME);
	ctext::init();
	EXPECT_EQ(ctext::fTagMapping, tags);
	EXPECT_EQ(ctext::fAttributeMapping, attributes);
	// Clearing and refilling the map with equal names could pass the two comparisons, yet leave
	// references handed out earlier dangling; the unchanged address guards against that.
	EXPECT_EQ(&ctext::get_tag_name(IID_IFONTNAME), font);
}
