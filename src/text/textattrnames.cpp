/*
 * Translates between attribute interface IDs and two sets of names, tag names and attribute names,
 * in both directions. Constant tables hold the names: families spell theirs as patterns with
 * placeholders, which expand() fills in once per variant, and kSingles lists the rest outright. On
 * first use build() runs all of them through add() into two ordered maps keyed by ID, corrects one
 * name, and then derives the two name-to-ID hash maps. The four ctext lookups go through name_of()
 * or id_of(), which make sure the build has happened before they search. After that the maps are
 * only read, so returned references stay good and lookups need no further locking.
 */
#include "text/textattrnames.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "text/ctext.h"

namespace {

// The ordered tables the ctext statics refer to, and their reverse indexes
// (name to lowest ID). Written only inside build(), under stOnce.
TextAttrNameMap stTagNames;
TextAttrNameMap stAttributeNames;
// Derived from the ordered tables by index_names(), so a name changed in those tables after
// indexing would not be found here.
std::unordered_map<std::string, PMIID> stTagIDs;
std::unordered_map<std::string, PMIID> stAttributeIDs;
// Guards all four maps together: a thread that arrives during the build waits until both the
// tables and their indexes are complete.
std::once_flag stOnce;

// Stands for "no name". name_of() returns a reference to it, so it has to be an object that
// outlives the call, not a temporary.
const cstring stNoName;

// One placeholder of a name pattern ("{S}") and the word it stands for.
struct word {
	// Matched literally and with case, braces included, so "{S}" and "{s}" are separate
	// placeholders that can stand side by side in one variant.
	const char* key;
	const char* value;
};

// One variant of a family: the words of its placeholders (unused ones null).
struct variant {
	// Filled from the front: expand() stops at the first null key, so a word placed after a gap
	// would be ignored. Initialisers may list fewer than four, since the language zeroes the rest.
	word words[4];
};

// One row of a family: the ID of each variant (in the family's variant
// order), the tag-name and attribute-name patterns; null for no name.
struct family_row {
	// Matched to the variants by position alone. For kSides the order is left, top, right, bottom;
	// two IDs swapped here would compile and silently exchange their names.
	PMIID ids[4];
	const char* tag;
	const char* attribute;
};

// One attribute given by itself; null for no name.
struct entry {
	// Should appear in one row only: add() assigns, so a later row with the same ID replaces the
	// names it gives and leaves the other name as it was.
	PMIID id;
	const char* tag;
	const char* attribute;
};

// Builds one concrete name from a pattern by replacing every placeholder the variant knows. With
// the Top variant, "tCellAttr{S}StrokeWeight" becomes "tCellAttrTopStrokeWeight" and
// "{s}_stroke_width" becomes "top_stroke_width". A placeholder the variant lacks stays in the name
// as written, so patterns and variants must agree. The pattern must not be null; add_family()
// tests for that before calling.
cstring expand(const char* pattern, const variant& v)
{
	std::string out(pattern);
	for (const word& w : v.words) {
		if (!w.key)
			break;
		const std::string key(w.key);
		// The search resumes at the start of the inserted word, not behind it. A value must
		// therefore never contain its own key, or the loop would not end; the plain words used
		// here cannot.
		for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at))
			out.replace(at, key.size(), w.value);
	}
	return cstring(out);
}

// Enters one attribute under its ID. An empty name means the attribute has none in that
// vocabulary, and no entry is made.
void add(PMIID id, const cstring& tag, const cstring& attribute)
{
	// Skipping empty names keeps them out of the reverse index too, where the empty name belongs
	// to IID_IUNDEF alone. A lookup by ID still answers empty, through the fallback in name_of().
	if (!tag.empty())
		stTagNames[id] = tag;
	if (!attribute.empty())
		stAttributeNames[id] = attribute;
}

// Adds every combination of row and variant, so a family of 4 variants and 3 rows makes 12 calls
// of add(). Both array sizes are deduced from the arguments, so a new row is picked up without a
// count to maintain.
template <size_t NV, size_t NR>
void add_family(const variant (&variants)[NV], const family_row (&rows)[NR])
{
	// The limit is the size of family_row::ids; a fifth variant would read past its end.
	static_assert(NV <= 4, "a family has at most four variants");
	// Each row has to give as many IDs as there are variants. A missing one is zero-initialised,
	// which is IID_IUNDEF, and would put a real name in the entry reserved for the empty one.
	for (const family_row& r : rows)
		for (size_t v = 0; v < NV; ++v)
			add(r.ids[v], r.tag ? expand(r.tag, variants[v]) : cstring(),
				r.attribute ? expand(r.attribute, variants[v]) : cstring());
}

// Cell and outer table strokes: {S} Left, Top, Right, Bottom; {s} in lower case.
const variant kSides[] = {
	{{{"{S}", "Left"}, {"{s}", "left"}}},
	{{{"{S}", "Top"}, {"{s}", "top"}}},
	{{{"{S}", "Right"}, {"{s}", "right"}}},
	{{{"{S}", "Bottom"}, {"{s}", "bottom"}}},
};

// The tag patterns follow no common prefix ("tCellAttr{S}...", "tc{S}...", "tCell{S}..."), so each
// is spelled out and none can be derived from its neighbour. Insets share the family because they
// vary by side in the same way. The priority row has no tag pattern: its IDs get names such as
// "left_stroke_priority" but answer the empty name as a tag.
const family_row kCellStrokes[] = {
	{{IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
	  IID_ICELL_BOTTOMSTROKE_WIDTH},
	 "tCellAttr{S}StrokeWeight", "{s}_stroke_width"},
	{{IID_ICELL_LEFTSTROKE_TYPE, IID_ICELL_TOPSTROKE_TYPE, IID_ICELL_RIGHTSTROKE_TYPE, IID_ICELL_BOTTOMSTROKE_TYPE},
	 "tc{S}StrokeType", "{s}_stroke_type"},
	{{IID_ICELL_LEFTSTROKE_COLOR, IID_ICELL_TOPSTROKE_COLOR, IID_ICELL_RIGHTSTROKE_COLOR,
	  IID_ICELL_BOTTOMSTROKE_COLOR},
	 "tCell{S}StrokeColor", "{s}_stroke_color"},
	{{IID_ICELL_LEFTSTROKE_TINT, IID_ICELL_TOPSTROKE_TINT, IID_ICELL_RIGHTSTROKE_TINT, IID_ICELL_BOTTOMSTROKE_TINT},
	 "tCellAttr{S}StrokeTint", "{s}_stroke_tint"},
	{{IID_ICELL_LEFTSTROKE_GAPCOLOR, IID_ICELL_TOPSTROKE_GAPCOLOR, IID_ICELL_RIGHTSTROKE_GAPCOLOR,
	  IID_ICELL_BOTTOMSTROKE_GAPCOLOR},
	 "tCell{S}StrokeGapColor", "{s}_stroke_gap_color"},
	{{IID_ICELL_LEFTSTROKE_GAPTINT, IID_ICELL_TOPSTROKE_GAPTINT, IID_ICELL_RIGHTSTROKE_GAPTINT,
	  IID_ICELL_BOTTOMSTROKE_GAPTINT},
	 "tCell{S}StrokeGapTint", "{s}_stroke_gap_tint"},
	{{IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET}, "tCellAttr{S}Inset",
	 "{s}_inset"},
	{{IID_ICELL_LEFTSTROKE_OVERPRINT, IID_ICELL_TOPSTROKE_OVERPRINT, IID_ICELL_RIGHTSTROKE_OVERPRINT,
	  IID_ICELL_BOTTOMSTROKE_OVERPRINT},
	 "tCell{S}StrokeOverprint", "{s}_stroke_overprint"},
	{{IID_ICELL_LEFTSTROKE_GAPOVERPRINT, IID_ICELL_TOPSTROKE_GAPOVERPRINT, IID_ICELL_RIGHTSTROKE_GAPOVERPRINT,
	  IID_ICELL_BOTTOMSTROKE_GAPOVERPRINT},
	 "tCell{S}StrokeGapOverprint", "{s}_stroke_gap_overprint"},
	{{IID_ICELL_LEFTSTROKE_PRIORITY, IID_ICELL_TOPSTROKE_PRIORITY, IID_ICELL_RIGHTSTROKE_PRIORITY,
	  IID_ICELL_BOTTOMSTROKE_PRIORITY},
	 nullptr, "{s}_stroke_priority"},
};

// Uses the same sides as the cell strokes. The "outer_" prefix keeps the attribute names apart:
// "left_stroke_width" is the cell's, "outer_left_stroke_width" the table's, and without it a
// lookup by name could reach only one of the two IDs.
const family_row kOuterStrokes[] = {
	{{IID_ITABLE_LEFT_STROKE_WIDTH, IID_ITABLE_TOP_STROKE_WIDTH, IID_ITABLE_RIGHT_STROKE_WIDTH,
	  IID_ITABLE_BOTTOM_STROKE_WIDTH},
	 "tOuter{S}StrokeWeight", "outer_{s}_stroke_width"},
	{{IID_ITABLE_LEFT_STROKE_TYPE, IID_ITABLE_TOP_STROKE_TYPE, IID_ITABLE_RIGHT_STROKE_TYPE,
	  IID_ITABLE_BOTTOM_STROKE_TYPE},
	 "tOuter{S}StrokeType", "outer_{s}_stroke_type"},
	{{IID_ITABLE_LEFT_STROKE_COLOR, IID_ITABLE_TOP_STROKE_COLOR, IID_ITABLE_RIGHT_STROKE_COLOR,
	  IID_ITABLE_BOTTOM_STROKE_COLOR},
	 "tCellOuter{S}StrokeColor", "outer_{s}_stroke_color"},
	{{IID_ITABLE_LEFT_STROKE_TINT, IID_ITABLE_TOP_STROKE_TINT, IID_ITABLE_RIGHT_STROKE_TINT,
	  IID_ITABLE_BOTTOM_STROKE_TINT},
	 "tOuter{S}StrokeTint", "outer_{s}_stroke_tint"},
	{{IID_ITABLE_LEFT_STROKE_GAPCOLOR, IID_ITABLE_TOP_STROKE_GAPCOLOR, IID_ITABLE_RIGHT_STROKE_GAPCOLOR,
	  IID_ITABLE_BOTTOM_STROKE_GAPCOLOR},
	 "tOuter{S}GapColor", "outer_{s}_stroke_gap_color"},
	{{IID_ITABLE_LEFT_STROKE_GAPTINT, IID_ITABLE_TOP_STROKE_GAPTINT, IID_ITABLE_RIGHT_STROKE_GAPTINT,
	  IID_ITABLE_BOTTOM_STROKE_GAPTINT},
	 "tOuter{S}GapTint", "outer_{s}_stroke_gap_tint"},
	{{IID_ITABLE_LEFT_STROKE_OVERPRINT, IID_ITABLE_TOP_STROKE_OVERPRINT, IID_ITABLE_RIGHT_STROKE_OVERPRINT,
	  IID_ITABLE_BOTTOM_STROKE_OVERPRINT},
	 "tTableOuter{S}StrokeOverprint", "outer_{s}_stroke_overprint"},
	{{IID_ITABLE_LEFT_STROKE_GAPOVERPRINT, IID_ITABLE_TOP_STROKE_GAPOVERPRINT, IID_ITABLE_RIGHT_STROKE_GAPOVERPRINT,
	  IID_ITABLE_BOTTOM_STROKE_GAPOVERPRINT},
	 "tOuter{S}GapOverprint", "outer_{s}_stroke_gap_overprint"},
};

// Fill and stroke patterns of rows and columns: {R} Row or Col, {r} in lower
// case; {N} First or Second, {n} in lower case.
const variant kRowsCols[] = {
	{{{"{R}", "Row"}, {"{r}", "row"}}},
	{{{"{R}", "Col"}, {"{r}", "col"}}},
};

// Two IDs per row, for rows and then columns, to go with kRowsCols. These patterns may use {R} and
// {r} only, as that variant list has no words for {N} and {n}.
const family_row kPatternEnds[] = {
	{{IID_IROWFILL_START, IID_ICOLFILL_START}, "tTable{R}FillPatternStartValue", "{r}_fill_start"},
	{{IID_IROWFILL_END, IID_ICOLFILL_END}, "tTable{R}FillPatternEndValue", "{r}_fill_end"},
	{{IID_IROWSTROKE_START, IID_ICOLSTROKE_START}, "tTable{R}StrokePatternStartVal", "{r}_stroke_start"},
	{{IID_IROWSTROKE_END, IID_ICOLSTROKE_END}, "tTable{R}StrokePatternEndVal", "{r}_stroke_end"},
};

// The second word changes fastest: row first, row second, column first, column second. The ID
// lists in kPatterns follow this order.
const variant kRowsColsNth[] = {
	{{{"{R}", "Row"}, {"{r}", "row"}, {"{N}", "First"}, {"{n}", "first"}}},
	{{{"{R}", "Row"}, {"{r}", "row"}, {"{N}", "Second"}, {"{n}", "second"}}},
	{{{"{R}", "Col"}, {"{r}", "col"}, {"{N}", "First"}, {"{n}", "first"}}},
	{{{"{R}", "Col"}, {"{r}", "col"}, {"{N}", "Second"}, {"{n}", "second"}}},
};

// The third ID of a row belongs to the third variant, Col and First. So IID_ICOLFILL_FIRST_COLOR
// gets the tag "tColFillPatFirstColor" and the attribute name "col_fill_first_color". The tag
// patterns differ in prefix and in "Pat" against "Pattern", while the attribute patterns are
// regular.
const family_row kPatterns[] = {
	{{IID_IROWFILL_FIRST_COUNT, IID_IROWFILL_SECOND_COUNT, IID_ICOLFILL_FIRST_COUNT, IID_ICOLFILL_SECOND_COUNT},
	 "tTable{R}FillPattern{N}Count", "{r}_fill_{n}_count"},
	{{IID_IROWFILL_FIRST_COLOR, IID_IROWFILL_SECOND_COLOR, IID_ICOLFILL_FIRST_COLOR, IID_ICOLFILL_SECOND_COLOR},
	 "t{R}FillPat{N}Color", "{r}_fill_{n}_color"},
	{{IID_IROWFILL_FIRST_TINT, IID_IROWFILL_SECOND_TINT, IID_ICOLFILL_FIRST_TINT, IID_ICOLFILL_SECOND_TINT},
	 "tTable{R}FillPattern{N}Tint", "{r}_fill_{n}_tint"},
	{{IID_IROWFILL_FIRST_OVERPRINT, IID_IROWFILL_SECOND_OVERPRINT, IID_ICOLFILL_FIRST_OVERPRINT,
	  IID_ICOLFILL_SECOND_OVERPRINT},
	 "tTable{R}FillPattern{N}Overprint", "{r}_fill_{n}_overprint"},
	{{IID_IROWSTROKE_FIRST_COUNT, IID_IROWSTROKE_SECOND_COUNT, IID_ICOLSTROKE_FIRST_COUNT,
	  IID_ICOLSTROKE_SECOND_COUNT},
	 "tTable{R}StrokePattern{N}Count", "{r}_stroke_{n}_count"},
	{{IID_IROWSTROKE_FIRST_WIDTH, IID_IROWSTROKE_SECOND_WIDTH, IID_ICOLSTROKE_FIRST_WIDTH,
	  IID_ICOLSTROKE_SECOND_WIDTH},
	 "t{R}StrokePattern{N}Weight", "{r}_stroke_{n}_width"},
	{{IID_IROWSTROKE_FIRST_TYPE, IID_IROWSTROKE_SECOND_TYPE, IID_ICOLSTROKE_FIRST_TYPE, IID_ICOLSTROKE_SECOND_TYPE},
	 "t{R}StrokePattern{N}Type", "{r}_stroke_{n}_type"},
	{{IID_IROWSTROKE_FIRST_COLOR, IID_IROWSTROKE_SECOND_COLOR, IID_ICOLSTROKE_FIRST_COLOR,
	  IID_ICOLSTROKE_SECOND_COLOR},
	 "t{R}StrokePat{N}Color", "{r}_stroke_{n}_color"},
	{{IID_IROWSTROKE_FIRST_TINT, IID_IROWSTROKE_SECOND_TINT, IID_ICOLSTROKE_FIRST_TINT, IID_ICOLSTROKE_SECOND_TINT},
	 "tTable{R}StrokePattern{N}Tint", "{r}_stroke_{n}_tint"},
	{{IID_IROWSTROKE_FIRST_OVERPRINT, IID_IROWSTROKE_SECOND_OVERPRINT, IID_ICOLSTROKE_FIRST_OVERPRINT,
	  IID_ICOLSTROKE_SECOND_OVERPRINT},
	 "tTable{R}StrokePattern{N}Overprint", "{r}_stroke_{n}_overprint"},
	{{IID_IROWSTROKE_FIRST_GAPCOLOR, IID_IROWSTROKE_SECOND_GAPCOLOR, IID_ICOLSTROKE_FIRST_GAPCOLOR,
	  IID_ICOLSTROKE_SECOND_GAPCOLOR},
	 "t{R}StrokePattern{N}GapColor", "{r}_stroke_{n}_gap_color"},
	{{IID_IROWSTROKE_FIRST_GAPTINT, IID_IROWSTROKE_SECOND_GAPTINT, IID_ICOLSTROKE_FIRST_GAPTINT,
	  IID_ICOLSTROKE_SECOND_GAPTINT},
	 "t{R}StrokePattern{N}GapTint", "{r}_stroke_{n}_gap_tint"},
	{{IID_IROWSTROKE_FIRST_GAPOVERPRINT, IID_IROWSTROKE_SECOND_GAPOVERPRINT, IID_ICOLSTROKE_FIRST_GAPOVERPRINT,
	  IID_ICOLSTROKE_SECOND_GAPOVERPRINT},
	 "t{R}StrokePattern{N}GapOverprint", "{r}_stroke_{n}_gap_overprint"},
};

// Paragraph rules: {A} Above or Below, {a} aboveline or belowline.
const variant kRules[] = {
	{{{"{A}", "Above"}, {"{a}", "aboveline"}}},
	{{{"{A}", "Below"}, {"{a}", "belowline"}}},
};

// The two vocabularies use different words for a rule, hence two placeholders:
// IID_IBELOWLINE_WIDTH is "pRuleBelowStroke" as a tag and "belowline_width" as an attribute. The
// MARK row has a tag only, the bare "pRuleAbove" or "pRuleBelow".
const family_row kRuleAttributes[] = {
	{{IID_IABOVELINE_COLOR, IID_IBELOWLINE_COLOR}, "pRule{A}Color", "{a}_color"},
	{{IID_IABOVELINE_WIDTH, IID_IBELOWLINE_WIDTH}, "pRule{A}Stroke", "{a}_width"},
	{{IID_IABOVELINE_TINT, IID_IBELOWLINE_TINT}, "pRule{A}Tint", "{a}_tint"},
	{{IID_IABOVELINE_OFFSET, IID_IBELOWLINE_OFFSET}, "pRule{A}Offset", "{a}_offset"},
	{{IID_IABOVELINE_INDENT_L, IID_IBELOWLINE_INDENT_L}, "pRule{A}LeftIndent", "{a}_indent_left"},
	{{IID_IABOVELINE_INDENT_R, IID_IBELOWLINE_INDENT_R}, "pRule{A}RightIndent", "{a}_indent_right"},
	{{IID_IABOVELINE_MODE, IID_IBELOWLINE_MODE}, "pRule{A}Mode", "{a}_mode"},
	{{IID_IABOVELINE_OVERPRINT, IID_IBELOWLINE_OVERPRINT}, "pRule{A}Overprint", "{a}_overprint"},
	{{IID_IABOVELINE_GAPOVERPRINT, IID_IBELOWLINE_GAPOVERPRINT}, "pRule{A}GapOverprint", "{a}_gapoverprint"},
	{{IID_IABOVELINE_ON, IID_IBELOWLINE_ON}, "pRule{A}On", "{a}_on"},
	{{IID_IABOVELINE_STROKETYPE, IID_IBELOWLINE_STROKETYPE}, "pRule{A}StrokeType", "{a}_stroke"},
	{{IID_IABOVELINE_GAPCOLOR, IID_IBELOWLINE_GAPCOLOR}, "pRule{A}GapColor", "{a}_gapcolor"},
	{{IID_IABOVELINE_GAPTINT, IID_IBELOWLINE_GAPTINT}, "pRule{A}GapTint", "{a}_gaptint"},
	{{IID_IABOVELINE_MARK, IID_IBELOWLINE_MARK}, "pRule{A}", nullptr},
};

// Transparency of a frame's parts: {o} object, stroke, fill or content.
const variant kTransparencyParts[] = {
	{{{"{o}", "object"}}},
	{{{"{o}", "stroke"}}},
	{{{"{o}", "fill"}}},
	{{{"{o}", "content"}}},
};

// No row has a tag pattern, so these IDs are known by attribute name alone. The words of the names
// differ from those of the IDs: the FACE IDs come third and get "fill", the TEXT IDs come fourth
// and get "content", as in "transparency_content_opacity" for IID_ITEXTOPACITY.
const family_row kTransparency[] = {
	{{IID_IFRAMEOPACITY, IID_ISTROKEOPACITY, IID_IFACEOPACITY, IID_ITEXTOPACITY}, nullptr,
	 "transparency_{o}_opacity"},
	{{IID_IBLENDMODE, IID_IBLENDMODE_STROKE, IID_IBLENDMODE_FACE, IID_IBLENDMODE_TEXT}, nullptr,
	 "transparency_{o}_blendmode"},
	{{IID_IKNOCKOUT, IID_IKNOCKOUT_STROKE, IID_IKNOCKOUT_FACE, IID_IKNOCKOUT_TEXT}, nullptr,
	 "transparency_{o}_knockout"},
	{{IID_IISOLATION, IID_IISOLATION_STROKE, IID_IISOLATION_FACE, IID_IISOLATION_TEXT}, nullptr,
	 "transparency_{o}_isolate"},
};

// Names that belong to no family, taken literally: a placeholder in here would not be expanded.
// Where two rows share a name, as with "text_vjust", both IDs give that name, but the name leads
// back to one ID, chosen by ID value and not by the order of rows.
const entry kSingles[] = {
	// Characters
	{IID_IFONTCOLOR, "cColor", "color"},
	{IID_IFONTNAME, "cFont", "font"},
	{IID_IFONTFACE, "cTypeface", "style"},
	{IID_IFONTSIZE, "cSize", "size"},
	{IID_IFONTTINT, "cColorTint", "tint"},
	{IID_ILEADING, "cLeading", "leading"},
	{IID_ILANGUAGE, "cLanguage", "language"},
	{IID_IGLYPHSCALE_X, "cHorizontalScale", "glyphscale_x"},
	{IID_IGLYPHSCALE_Y, "cVerticalScale", "glyphscale_y"},
	{IID_ITRACKKERN, "cTracking", nullptr},
	{IID_IBASELINESHIFT, "cBaselineShift", "baselineshift"},
	{IID_IPAIRKERN, "cKerning", nullptr},
	{IID_IUNDERLINE, "cUnderline", "underline"},
	{IID_IPOSITION, "cPosition", "position"},
	{IID_ISTRIKETHRU, "cStrikethru", "strikethru"},
	{IID_STROKEOVERPRINT, "cStrokeOverprint", "stroke_overprint"},
	{IID_STROKEGAPOVERPRINT, "cStrokeGapOverprint", "stroke_gapoverprint"},
	{IID_IOVERPRINT_TEXT, "cOverprint", "overprint"},
	{IID_IUNDERLINE_COLOR, "cUnderlineColor", "underline_color"},
	{IID_IUNDERLINE_OFFSET, "cUnderlineOffset", "underline_offset"},
	{IID_IUNDERLINE_TINT, "cUnderlineTint", "underline_tint"},
	{IID_IUNDERLINE_WEIGHT, "cUnderlineWeightOffset", "underline_weight"},
	{IID_ISTRIKETHRU_COLOR, "cStrikeThroughColor", "strikethrough_color"},
	{IID_ISTRIKETHRU_OFFSET, "cStrikeThroughOffset", "strikethrough_offset"},
	{IID_ISTRIKETHRU_TINT, "cStrikethruTint", "strikethrough_tint"},
	{IID_ISTRIKETHRU_WEIGHT, "cStrikeThroughWeightOffset", "strikethrough_weight"},
	// Paragraphs
	{IID_IALIGNMENT, "pTextAlignment", "alignment"},
	{IID_IINDENTLEFT, "pLeftIndent", "indent_left"},
	{IID_IINDENTRIGHT, "pRightIndent", "indent_right"},
	{IID_IINDENTFIRST, "pFirstLineIndent", "indent_first"},
	{IID_IHYPHENMETHOD, "pHyphenation", "hyphen_method"},
	{IID_ISPACEBEFORE, "pSpaceBefore", "space_before"},
	{IID_ISPACEAFTER, "pSpaceAfter", "space_after"},
	{IID_ITABS, "tabs", "tabs"},
	{IID_IWORDSPACE_MIN, "pMinWordSpace", "wordspace_min"},
	{IID_IWORDSPACE_MAX, "pMaxWordSpace", "wordspace_max"},
	{IID_IABOVELINE_KEEPINFRAME, "pRuleAboveKeepInFrame", "aboveline_keep_in_frame"},
	// Lists
	{IID_ILIST_TYPE, "bnListType", "list_type"},
	{IID_ILIST_BULLET_CHAR, "bnBulletCharacter", "list_bullet_char"},
	{IID_ILIST_START_AT, "bnNumberStartAt", "list_start_at"},
	{IID_ILIST_LEVEL, "numListLevel", "list_level"},
	{IID_ILIST_NUMBERING_CONTINUE, "numShouldRestart", "list_numbering_continue"},
	{IID_ILIST_NUMBERING_RESTART, "numCFPrevious", "list_numbering_restart"},
	{IID_ILIST_BULLET_ALIGN, "bulAlignment", "list_bullet_align"},
	{IID_ILIST_NUMBER_ALIGN, "numAlignment", "list_number_align"},
	{IID_ILIST_NUMBER_STYLE, "bnNumberingStyle", "list_number_style"},
	{IID_ILIST_BULLET_FONT, "bulFont", "list_bullet_font"},
	{IID_ILIST_BULLET_STYLE, "bulTypeFace", "list_bullet_style"},
	{IID_ILIST_STYLE, "numListName", "list_style"},
	{IID_ILIST_BULLET_CHARSTYLE, "bulCharStyle", "list_bullet_charstyle"},
	{IID_ILIST_NUMBER_CHARSTYLE, "numCharStyle", "list_number_charstyle"},
	{IID_ILIST_NUMBER_NUMBER, "numNumber", "list_number_number"},
	{IID_ILIST_BULLET_TEXT_AFTER, "bulTextAfter", "list_bullet_text_after"},
	// Table cells and tables
	{IID_ICELL_FILLCOLOR, "tCellFillColor", "fill_color"},
	{IID_ICELL_FILLTINT, "tCellAttrFillTint", "fill_tint"},
	{IID_ICELL_VJUST, "tTextCellVerticalJustification", "vjust"},
	{IID_ICELL_ROTATION, "tCellAttrRotation", "rotation"},
	{IID_ICELL_PARASTYLE, nullptr, "para_style"},
	{IID_ITABLE_SPACE_BEFORE, nullptr, "space_before"},
	{IID_ITABLE_SPACE_AFTER, nullptr, "space_after"},
	{IID_HEADER_CELLSTYLE, nullptr, "header_cell_style"},
	{IID_FOOTER_CELLSTYLE, nullptr, "footer_cell_style"},
	{IID_BODY_CELLSTYLE, nullptr, "body_cell_style"},
	{IID_LEFTCOL_CELLSTYLE, nullptr, "left_cell_style"},
	{IID_RIGHTCOL_CELLSTYLE, nullptr, "right_cell_style"},
	{IID_ICELL_FILLOVERPRINT, "tCellFillOverprint", "cell_fill_overprint"},
	{IID_IDATALINKTABLETABLEATTR, "qzTable", nullptr},
	{IID_IDATALINKTABLEATTR, "qzCell", nullptr},
	{IID_ITABLE_STROKEORDER, "tStrokeOrder", "table_stroke_order"},
	// Hyphenation and composition
	{IID_IHYPHENLADDER, nullptr, "hyphen_ladder"},
	{IID_IMINBEFORE, nullptr, "min_before"},
	{IID_IMINAFTER, nullptr, "min_after"},
	{IID_IHYPHENCAPITALIZED, nullptr, "hyphen_capitalized"},
	{IID_ISHORTESTWORD, nullptr, "shortest_word"},
	{IID_IHYPHENZONE, nullptr, "hyphen_zone"},
	{IID_IHYPHENLAST, nullptr, "hyphen_last"},
	{IID_IALIGNMENT_SINGLE, nullptr, "alignment_single"},
	{IID_IHYPHEN_WEIGHT, nullptr, "hyphen_weight"},
	{IID_IHYPHEN_CROSS_FRAME, nullptr, "hyphen_cross_frames"},
	// Frame strokes, fills and corners
	{IID_ISTROKETYPE, nullptr, "stroke_type"},
	{IID_ISTROKEWIDTH, nullptr, "stroke_weight"},
	{IID_ISTROKEMITER, nullptr, "stroke_miterlimit"},
	{IID_ISTROKECAP, nullptr, "stroke_cap"},
	{IID_ISTROKEJOIN, nullptr, "stroke_join"},
	{IID_ISTROKELINESTART, nullptr, "stroke_linestart"},
	{IID_ISTROKELINEEND, nullptr, "stroke_lineend"},
	{IID_ICORNERS, nullptr, "corners"},
	{IID_IEVENODD, nullptr, "stroke_evenodd"},
	{IID_IFILLCOLOR, nullptr, "content_color"},
	{IID_ICOLORTINT, nullptr, "content_tint"},
	{IID_ISTROKECOLOR, nullptr, "stroke_color"},
	{IID_ISTROKEGAPCOLOR, nullptr, "stroke_gapcolor"},
	{IID_ISTROKETINT, nullptr, "stroke_tint"},
	{IID_ISTROKEGAPTINT, nullptr, "stroke_gaptint"},
	{IID_IOVERPRINT, nullptr, "content_overprint"},
	{IID_ISTROKEGRADIENT, nullptr, "stroke_gradient_angle"},
	{IID_IGRADIENT, nullptr, "content_gradient_angle"},
	{IID_ISTROKE_ALIGNMENT, nullptr, "stroke_alignment"},
	{IID_INOPRINT, nullptr, "content_noprint"},
	// Text frames and paragraph style
	{IID_IPARASTYLE, nullptr, "text_parastyle"},
	{IID_IAPPLYNEXTPARASTYLE, nullptr, "text_apply_next_parastyle"},
	{IID_ITEXTCOLUMNS, nullptr, "text_columns"},
	{IID_ITEXTCOLUMNSTYPE, nullptr, "text_columns_type"},
	{IID_ITEXTCOLUMNSGUTTER, nullptr, "text_columns_gutter"},
	{IID_ITEXTCOLUMNSFIXWIDTH, nullptr, "text_columns_fixwidth"},
	{IID_ITEXTCOLUMNSMAXWIDTH, nullptr, "text_columns_maxwidth"},
	{IID_ITEXTCOLUMNSBALANCE, nullptr, "text_columns_balance"},
	{IID_ITEXTVERITCALALIGN, nullptr, "text_vjust"},
	{IID_ITEXTVTRESHOLD, nullptr, "text_vjust"},
	{IID_ITEXTIGNOREWRAP, nullptr, "text_ignorewrap"},
	{IID_ITEXTINSET_LEFT, nullptr, "text_inset_left"},
	{IID_ITEXTINSET_TOP, nullptr, "text_inset_top"},
	{IID_ITEXTINSET_RIGHT, nullptr, "text_inset_right"},
	// Spelled so in stored documents and reports.
	{IID_ITEXTINSET_BOTTOM, nullptr, "text_inset_bottoom"},
};

// The name to ID index of a table; the ordered walk makes the lowest ID win
// where a name serves several IDs.
void index_names(const TextAttrNameMap& names, std::unordered_map<std::string, PMIID>& ids)
{
	// The table's size is an upper limit for the number of distinct names, so the index does not
	// rehash while it is filled.
	ids.reserve(names.size());
	// emplace leaves an existing key alone, and that is what keeps the first, lowest ID. Assigning
	// with operator[] would let the highest win instead.
	for (const auto& [id, name] : names)
		ids.emplace(name, id);
}

// Runs inside call_once, so nothing called from here may use the lookups: they would enter
// call_once on the same flag and wait for themselves. If an allocation throws, the flag stays
// unset and the next caller runs this again from the start. That works over half-filled maps,
// because the same assignments are repeated and the indexes are made from the finished tables.
void build()
{
	// Written directly because add() drops empty names. The entry also makes the empty name lead
	// back to IID_IUNDEF, the same answer an unknown name gets.
	stTagNames[IID_IUNDEF] = stNoName;
	stAttributeNames[IID_IUNDEF] = stNoName;
	add_family(kSides, kCellStrokes);
	add_family(kSides, kOuterStrokes);
	add_family(kRowsCols, kPatternEnds);
	add_family(kRowsColsNth, kPatterns);
	add_family(kRules, kRuleAttributes);
	add_family(kTransparencyParts, kTransparency);
	// The null test comes before the conversion, so cstring is never constructed from a null
	// pointer; an absent name reaches add() as an empty one.
	for (const entry& e : kSingles)
		add(e.id, e.tag ? cstring(e.tag) : cstring(), e.attribute ? cstring(e.attribute) : cstring());
	// The one name off its pattern, as documents carry it.
	stTagNames[IID_ICOLFILL_END] = "tTablerColFillPatternEndValue";
	// Indexing comes last, after the corrected name above has replaced the one expanded from the
	// pattern. Indexed earlier, "tTableColFillPatternEndValue" would be found by name while the ID
	// answered something else.
	index_names(stTagNames, stTagIDs);
	index_names(stAttributeNames, stAttributeIDs);
}

// Cheap to call on every lookup: once the build has succeeded, call_once returns without running
// it again.
void ensure_built() { std::call_once(stOnce, build); }

// Finds the name of an ID in either table. The reference points into the map or at stNoName, both
// of which last as long as the program's statics, so callers may hold on to it without copying.
const cstring& name_of(const TextAttrNameMap& names, PMIID id)
{
	ensure_built();
	const auto it = names.find(id);
	// Both branches are lvalues of type const cstring, so the result refers to the stored object.
	// A literal or a cstring() in place of stNoName would make a temporary and leave the caller
	// with a dangling reference.
	return it == names.end() ? stNoName : it->second;
}

// The reverse of name_of(), for either index. The name has to match exactly, case included; an
// unknown one gives IID_IUNDEF, so callers can test for that value instead of handling an error.
PMIID id_of(const std::unordered_map<std::string, PMIID>& ids, const cstring& name)
{
	ensure_built();
	const auto it = ids.find(name);
	return it == ids.end() ? IID_IUNDEF : it->second;
}

}  // namespace

// Bound to the storage above at compile time, so valid from the start;
// empty until the tables are built.
const TextAttrNameMap& ctext::fTagMapping = stTagNames;
// Reading a table through these references does not trigger the build, unlike the four lookups.
// Code that walks a mapping directly needs ctext::init() or a lookup to have run before.
const TextAttrNameMap& ctext::fAttributeMapping = stAttributeNames;

// May be called repeatedly and from several threads; only the first successful call does the work.
// Calling it early also moves the cost of the build out of the first lookup.
void ctext::init() { ensure_built(); }

// Gives the empty name both for an ID the tables do not hold and for one that has an attribute
// name only, such as IID_ICELL_PARASTYLE.
const cstring& ctext::get_tag_name(PMIID interfaceID) { return name_of(stTagNames, interfaceID); }

// Searches tag names only: "cFont" gives IID_IFONTNAME, while "font" is a word of the other
// vocabulary and gives IID_IUNDEF.
PMIID ctext::get_tag_interface(const cstring& tag) { return id_of(stTagIDs, tag); }

const cstring& ctext::get_attribute_name(PMIID interfaceID) { return name_of(stAttributeNames, interfaceID); }

// Does not always undo get_attribute_name(): IID_ISPACEBEFORE and IID_ITABLE_SPACE_BEFORE both
// give "space_before", which leads back to the lower of the two. Code that must tell them apart
// has to keep the ID.
PMIID ctext::get_attribute_interface(const cstring& tag) { return id_of(stAttributeIDs, tag); }
