/*
 * Turns style attribute names and their text values into typed properties, and maps interface IDs
 * back to names. The vocabulary is one hash table, built on first use from a list of plain names
 * and four builders that compose names from prefixes and suffixes; it does not change afterwards,
 * so pointers into it stay valid. make_properties finds a name's entry and reads the text by the
 * value class given there. The numeric classes share one lenient parser, leading_number, whose
 * result is clamped to the integer or real bounds. name_of uses a second table, inverted from the
 * first on its own first use.
 */
#include "styles/stylevocabulary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

#include "base/cstring.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"

namespace stylevocabulary {

namespace {

// Keyed by the full attribute name, compared exactly and with case. The iteration order is
// unspecified, which name_of has to allow for.
typedef std::unordered_map<std::string, Entry> Table;

// Assigns rather than inserts, so adding a name a second time replaces its earlier entry. An iid2
// of 0 means the name sets a single property.
void add(Table& t, const std::string& name, ValueClass cls, PMIID iid, PMIID iid2 = 0) { t[name] = {cls, iid, iid2}; }

// The names that stand alone, each with its entry (a second interface ID
// only where one name sets two).
struct Plain {
	// A plain pointer instead of a std::string, which lets the whole list be a compile-time
	// constant; table() makes the string keys from it.
	const char* name;
	Entry entry;
};

// The value class in each row decides how make_properties reads the text, so changing a class
// changes the type of property created under that ID. For example "size" is read as a real, while
// "tabs" keeps its text whole.
constexpr Plain kPlain[] = {
	// Character attributes.
	{"color", {kColor, IID_IFONTCOLOR, 0}},
	{"font", {kText, IID_IFONTNAME, 0}},
	{"style", {kText, IID_IFONTFACE, 0}},
	{"size", {kReal, IID_IFONTSIZE, 0}},
	{"leading", {kReal, IID_ILEADING, 0}},
	{"language", {kText, IID_ILANGUAGE, 0}},
	{"tint", {kReal, IID_IFONTTINT, 0}},
	{"position", {kText, IID_IPOSITION, 0}},
	{"baselineshift", {kReal, IID_IBASELINESHIFT, 0}},
	{"underline", {kUnderline, IID_IUNDERLINE, 0}},
	{"underline_offset", {kReal, IID_IUNDERLINE_OFFSET, 0}},
	{"underline_weight", {kReal, IID_IUNDERLINE_WEIGHT, 0}},
	{"underline_color", {kColor, IID_IUNDERLINE_COLOR, 0}},
	{"underline_tint", {kReal, IID_IUNDERLINE_TINT, 0}},
	// The switch is spelt "strikethru", its companions in full.
	{"strikethru", {kInteger, IID_ISTRIKETHRU, 0}},
	{"strikethrough_color", {kColor, IID_ISTRIKETHRU_COLOR, 0}},
	{"strikethrough_tint", {kReal, IID_ISTRIKETHRU_TINT, 0}},
	{"strikethrough_offset", {kReal, IID_ISTRIKETHRU_OFFSET, 0}},
	{"strikethrough_weight", {kReal, IID_ISTRIKETHRU_WEIGHT, 0}},
	{"glyphscale_x", {kReal, IID_IGLYPHSCALE_X, 0}},
	{"glyphscale_y", {kReal, IID_IGLYPHSCALE_Y, 0}},
	{"overprint", {kInteger, IID_IOVERPRINT_TEXT, 0}},
	{"trackkern", {kTrackkern, IID_ITRACKKERN, 0}},
	// Paragraph attributes.
	{"alignment", {kText, IID_IALIGNMENT, 0}},
	{"alignment_single", {kText, IID_IALIGNMENT_SINGLE, 0}},
	{"tabs", {kText, IID_ITABS, 0}},
	{"indent_left", {kReal, IID_IINDENTLEFT, 0}},
	{"indent_right", {kReal, IID_IINDENTRIGHT, 0}},
	{"indent_first", {kReal, IID_IINDENTFIRST, 0}},
	// Paragraph and table spacing in one: whatever kind of style carries it.
	{"space_before", {kReal, IID_ISPACEBEFORE, IID_ITABLE_SPACE_BEFORE}},
	{"space_after", {kReal, IID_ISPACEAFTER, IID_ITABLE_SPACE_AFTER}},
	{"hyphen_method", {kText, IID_IHYPHENMETHOD, 0}},
	{"hyphen_ladder", {kInteger, IID_IHYPHENLADDER, 0}},
	{"min_before", {kInteger, IID_IMINBEFORE, 0}},
	{"min_after", {kInteger, IID_IMINAFTER, 0}},
	{"hyphen_capitalized", {kInteger, IID_IHYPHENCAPITALIZED, 0}},
	{"shortest_word", {kInteger, IID_ISHORTESTWORD, 0}},
	{"hyphen_last", {kInteger, IID_IHYPHENLAST, 0}},
	{"hyphen_weight", {kInteger, IID_IHYPHEN_WEIGHT, 0}},
	{"hyphen_cross_frames", {kInteger, IID_IHYPHEN_CROSS_FRAME, 0}},
	{"hyphen_zone", {kReal, IID_IHYPHENZONE, 0}},
	{"wordspace_min", {kReal, IID_IWORDSPACE_MIN, 0}},
	{"wordspace_max", {kReal, IID_IWORDSPACE_MAX, 0}},
	// Lists.
	{"list_type", {kText, IID_ILIST_TYPE, 0}},
	{"list_style", {kText, IID_ILIST_STYLE, 0}},
	{"list_level", {kInteger, IID_ILIST_LEVEL, 0}},
	{"list_start_at", {kInteger, IID_ILIST_START_AT, 0}},
	{"list_numbering_continue", {kInteger, IID_ILIST_NUMBERING_CONTINUE, 0}},
	{"list_numbering_restart", {kInteger, IID_ILIST_NUMBERING_RESTART, 0}},
	{"list_bullet_char", {kText, IID_ILIST_BULLET_CHAR, 0}},
	{"list_bullet_font", {kText, IID_ILIST_BULLET_FONT, 0}},
	{"list_bullet_style", {kText, IID_ILIST_BULLET_STYLE, 0}},
	{"list_bullet_charstyle", {kText, IID_ILIST_BULLET_CHARSTYLE, 0}},
	{"list_bullet_align", {kText, IID_ILIST_BULLET_ALIGN, 0}},
	{"list_bullet_text_after", {kText, IID_ILIST_BULLET_TEXT_AFTER, 0}},
	{"list_number_style", {kText, IID_ILIST_NUMBER_STYLE, 0}},
	{"list_number_number", {kText, IID_ILIST_NUMBER_NUMBER, 0}},
	{"list_number_charstyle", {kText, IID_ILIST_NUMBER_CHARSTYLE, 0}},
	{"list_number_align", {kText, IID_ILIST_NUMBER_ALIGN, 0}},
	// Table styles: the cell styles of the table parts and the table-wide settings.
	{"header_cell_style", {kText, IID_HEADER_CELLSTYLE, 0}},
	{"footer_cell_style", {kText, IID_FOOTER_CELLSTYLE, 0}},
	{"body_cell_style", {kText, IID_BODY_CELLSTYLE, 0}},
	{"left_cell_style", {kText, IID_LEFTCOL_CELLSTYLE, 0}},
	{"right_cell_style", {kText, IID_RIGHTCOL_CELLSTYLE, 0}},
	{"fill_priority", {kInteger, IID_ITABLE_FILLPATTERN_PRIORITY, 0}},
	{"table_stroke_order", {kInteger, IID_ITABLE_STROKEORDER, 0}},
	// Cell styles.
	{"para_style", {kText, IID_ICELL_PARASTYLE, 0}},
	{"fill_color", {kColor, IID_ICELL_FILLCOLOR, 0}},
	{"fill_tint", {kReal, IID_ICELL_FILLTINT, 0}},
	{"vjust", {kInteger, IID_ICELL_VJUST, 0}},
	{"rotation", {kRotation, IID_ICELL_ROTATION, 0}},
	// Object styles: stroke, content and text frame.
	{"stroke_color", {kColor, IID_ISTROKECOLOR, 0}},
	{"stroke_gapcolor", {kColor, IID_ISTROKEGAPCOLOR, 0}},
	{"stroke_weight", {kReal, IID_ISTROKEWIDTH, 0}},
	{"stroke_type", {kText, IID_ISTROKETYPE, 0}},
	{"stroke_evenodd", {kInteger, IID_IEVENODD, 0}},
	{"stroke_gradient_angle", {kReal, IID_ISTROKEGRADIENT, 0}},
	{"stroke_cap", {kText, IID_ISTROKECAP, 0}},
	{"stroke_join", {kText, IID_ISTROKEJOIN, 0}},
	{"stroke_miterlimit", {kReal, IID_ISTROKEMITER, 0}},
	{"stroke_tint", {kReal, IID_ISTROKETINT, 0}},
	{"stroke_gaptint", {kReal, IID_ISTROKEGAPTINT, 0}},
	{"stroke_overprint", {kInteger, IID_STROKEOVERPRINT, 0}},
	{"stroke_gapoverprint", {kInteger, IID_STROKEGAPOVERPRINT, 0}},
	{"stroke_linestart", {kText, IID_ISTROKELINESTART, 0}},
	{"stroke_lineend", {kText, IID_ISTROKELINEEND, 0}},
	{"stroke_align", {kInteger, IID_ISTROKE_ALIGNMENT, 0}},
	{"content_color", {kColor, IID_IFILLCOLOR, 0}},
	{"content_gradient_angle", {kReal, IID_IGRADIENT, 0}},
	{"content_tint", {kReal, IID_ICOLORTINT, 0}},
	{"content_overprint", {kInteger, IID_IOVERPRINT, 0}},
	{"content_noprint", {kInteger, IID_INOPRINT, 0}},
	// A text frame's paragraph style goes under the paragraph style ID itself.
	{"text_parastyle", {kText, IID_IPARASTYLE, 0}},
	{"text_apply_next_parastyle", {kInteger, IID_IAPPLYNEXTPARASTYLE, 0}},
	{"text_columns", {kInteger, IID_ITEXTCOLUMNS, 0}},
	{"text_columns_type", {kText, IID_ITEXTCOLUMNSTYPE, 0}},
	{"text_columns_gutter", {kReal, IID_ITEXTCOLUMNSGUTTER, 0}},
	{"text_columns_fixwidth", {kReal, IID_ITEXTCOLUMNSFIXWIDTH, 0}},
	{"text_columns_maxwidth", {kReal, IID_ITEXTCOLUMNSMAXWIDTH, 0}},
	{"text_columns_balance", {kInteger, IID_ITEXTCOLUMNSBALANCE, 0}},
	{"text_inset_left", {kReal, IID_ITEXTINSET_LEFT, 0}},
	{"text_inset_top", {kReal, IID_ITEXTINSET_TOP, 0}},
	{"text_inset_right", {kReal, IID_ITEXTINSET_RIGHT, 0}},
	{"text_inset_bottom", {kReal, IID_ITEXTINSET_BOTTOM, 0}},
	{"text_vjust", {kText, IID_ITEXTVERITCALALIGN, 0}},
	{"text_vtreshold", {kReal, IID_ITEXTVTRESHOLD, 0}},
	{"text_ignorewrap", {kInteger, IID_ITEXTIGNOREWRAP, 0}},
};

// A family of names built from a prefix and suffixes whose interface IDs are
// a base plus the suffix's offset.
struct Member {
	const char* suffix;
	ValueClass cls;
	// Added to the base ID given to add_family. It must match the position of the ID within its
	// block, whatever the order of the rows here.
	PMIID offset;
};

// One member list serves several blocks of IDs, provided each block is laid out in the same order.
// With prefix "outer_left_stroke_", the member "gap_color" at offset 4 becomes
// "outer_left_stroke_gap_color" under IID_ITABLE_LEFT_STROKE_WIDTH + 4. N is deduced from the
// array, so no count has to be kept.
template <size_t N>
void add_family(Table& t, const std::string& prefix, PMIID base, const Member (&members)[N])
{
	for (const Member& m : members)
		add(t, prefix + m.suffix, m.cls, base + m.offset);
}

// Adds the settings of the paragraph rules above and below as pairs of names. Both IDs are spelt
// out per row instead of being computed from a base, so nothing here depends on how the two sets
// of IDs are numbered.
void add_rules(Table& t)
{
	struct Rule {
		const char* suffix;
		ValueClass cls;
		PMIID above, below;
	};
	static const Rule kRules[] = {{"on", kInteger, IID_IABOVELINE_ON, IID_IBELOWLINE_ON},
		{"color", kColor, IID_IABOVELINE_COLOR, IID_IBELOWLINE_COLOR},
		{"gapcolor", kColor, IID_IABOVELINE_GAPCOLOR, IID_IBELOWLINE_GAPCOLOR},
		{"stroke", kText, IID_IABOVELINE_STROKETYPE, IID_IBELOWLINE_STROKETYPE},
		{"width", kReal, IID_IABOVELINE_WIDTH, IID_IBELOWLINE_WIDTH},
		{"offset", kReal, IID_IABOVELINE_OFFSET, IID_IBELOWLINE_OFFSET},
		{"mode", kText, IID_IABOVELINE_MODE, IID_IBELOWLINE_MODE},
		{"indent_left", kReal, IID_IABOVELINE_INDENT_L, IID_IBELOWLINE_INDENT_L},
		{"indent_right", kReal, IID_IABOVELINE_INDENT_R, IID_IBELOWLINE_INDENT_R},
		{"overprint", kInteger, IID_IABOVELINE_OVERPRINT, IID_IBELOWLINE_OVERPRINT},
		{"gapoverprint", kInteger, IID_IABOVELINE_GAPOVP, IID_IBELOWLINE_GAPOVP},
		// The rule below has no keep-in-frame setting.
		{"keep_in_frame", kInteger, IID_IABOVELINE_KEEPINFRAME, 0},
		{"tint", kReal, IID_IABOVELINE_TINT, IID_IBELOWLINE_TINT},
		{"gaptint", kReal, IID_IABOVELINE_GAPTINT, IID_IBELOWLINE_GAPTINT}};
	for (const Rule& r : kRules) {
		add(t, std::string("aboveline_") + r.suffix, r.cls, r.above);
		// A 0 marks a setting that exists only above, so "aboveline_keep_in_frame" is added and
		// "belowline_keep_in_frame" stays unknown to find.
		if (r.below)
			add(t, std::string("belowline_") + r.suffix, r.cls, r.below);
	}
}

// Adds the outer border, alternating fill and alternating stroke names of table styles. Only the
// first ID of each block is named; the rest follow by offset, so a change in the numbering of a
// block must be matched in the lists here.
void add_table_strokes(Table& t)
{
	// Each of the four borders takes eight consecutive IDs, from its width ID to that ID plus 7.
	static const Member kOuter[] = {{"width", kReal, 0}, {"type", kText, 1}, {"color", kColor, 2}, {"tint", kReal, 3},
		{"gap_color", kColor, 4}, {"gap_tint", kReal, 5}, {"overprint", kInteger, 6}, {"gap_overprint", kInteger, 7}};
	add_family(t, "outer_left_stroke_", IID_ITABLE_LEFT_STROKE_WIDTH, kOuter);
	add_family(t, "outer_top_stroke_", IID_ITABLE_TOP_STROKE_WIDTH, kOuter);
	add_family(t, "outer_right_stroke_", IID_ITABLE_RIGHT_STROKE_WIDTH, kOuter);
	add_family(t, "outer_bottom_stroke_", IID_ITABLE_BOTTOM_STROKE_WIDTH, kOuter);

	// Rows and columns share this layout of ten IDs, for example "col_fill_second_tint" at
	// IID_ICOLFILL_START + 8.
	static const Member kFills[] = {{"start", kInteger, 0}, {"end", kInteger, 1}, {"first_count", kInteger, 2},
		{"first_color", kColor, 3}, {"first_tint", kReal, 4}, {"first_overprint", kInteger, 5},
		{"second_count", kInteger, 6}, {"second_color", kColor, 7}, {"second_tint", kReal, 8},
		{"second_overprint", kInteger, 9}};
	add_family(t, "row_fill_", IID_IROWFILL_START, kFills);
	add_family(t, "col_fill_", IID_ICOLFILL_START, kFills);

	// The first and second strokes repeat the same nine settings, the second set lying 9 further
	// on: "first_width" is at 3 and "second_width" at 12.
	static const Member kStrokes[] = {{"start", kInteger, 0}, {"end", kInteger, 1}, {"first_count", kInteger, 2},
		{"first_width", kReal, 3}, {"first_type", kText, 4}, {"first_color", kColor, 5}, {"first_tint", kReal, 6},
		{"first_overprint", kInteger, 7}, {"first_gap_color", kColor, 8}, {"first_gap_tint", kReal, 9},
		{"first_gap_overprint", kInteger, 10}, {"second_count", kInteger, 11}, {"second_width", kReal, 12},
		{"second_type", kText, 13}, {"second_color", kColor, 14}, {"second_tint", kReal, 15},
		{"second_overprint", kInteger, 16}, {"second_gap_color", kColor, 17}, {"second_gap_tint", kReal, 18},
		{"second_gap_overprint", kInteger, 19}};
	add_family(t, "row_stroke_", IID_IROWSTROKE_START, kStrokes);
	add_family(t, "col_stroke_", IID_ICOLSTROKE_START, kStrokes);
}

void add_cell_sides(Table& t)
{
	// Seven IDs per side in one block, the overprints and priorities in
	// blocks of four.
	static const Member kSide[] = {{"_stroke_width", kReal, 0}, {"_stroke_type", kText, 1},
		{"_stroke_color", kColor, 2}, {"_stroke_tint", kReal, 3}, {"_stroke_gap_color", kColor, 4},
		{"_stroke_gap_tint", kReal, 5}, {"_inset", kReal, 6}};
	// The order is part of the ID arithmetic below: the index of a side selects its block, so the
	// sides cannot be rearranged on their own.
	static const char* const kSides[] = {"left", "top", "right", "bottom"};
	for (PMIID i = 0; i < 4; ++i) {
		// For "right", i is 2, so its block starts 14 after the left stroke width and
		// "right_inset" lands at 14 + 6 = 20. Its overprint, in a block of four, is only 2 after
		// the left one.
		add_family(t, kSides[i], IID_ICELL_LEFTSTROKE_WIDTH + 7 * i, kSide);
		add(t, std::string(kSides[i]) + "_stroke_overprint", kInteger, IID_ICELL_LEFTSTROKE_OVERPRINT + i);
		add(t, std::string(kSides[i]) + "_stroke_gap_overprint", kInteger, IID_ICELL_LEFTSTROKE_GAPOVERPRINT + i);
		add(t, std::string(kSides[i]) + "_stroke_priority", kInteger, IID_ICELL_LEFTSTROKE_PRIORITY + i);
	}
}

// Crosses four targets with four settings, giving names such as "transparency_fill_opacity".
// Opacity is read as a real and the other three as integers, so a blend mode is expected as a
// number, not as a word.
void add_transparency(Table& t)
{
	struct Target {
		const char* name;
		PMIID opacity, blendmode, isolate, knockout;
	};
	static const Target kTargets[] = {
		{"object", IID_IFRAMEOPACITY, IID_IBLENDMODE, IID_IISOLATION, IID_IKNOCKOUT},
		{"fill", IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IISOLATION_FACE, IID_IKNOCKOUT_FACE},
		{"stroke", IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IISOLATION_STROKE, IID_IKNOCKOUT_STROKE},
		{"content", IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IISOLATION_TEXT, IID_IKNOCKOUT_TEXT}};
	for (const Target& g : kTargets) {
		const std::string prefix = std::string("transparency_") + g.name;
		add(t, prefix + "_opacity", kReal, g.opacity);
		add(t, prefix + "_blendmode", kInteger, g.blendmode);
		add(t, prefix + "_isolate", kInteger, g.isolate);
		add(t, prefix + "_knockout", kInteger, g.knockout);
	}
}

const Table& table()
{
	// A function-local static is built once, on the first call, and the language makes that safe
	// when several threads arrive together. It also avoids depending on the order in which globals
	// of different source files are initialised.
	static const Table t = [] {
		Table made;
		// The plain names go in first, so a composed name equal to one of them would replace its
		// entry.
		for (const Plain& p : kPlain)
			made[p.name] = p.entry;
		add_rules(made);
		add_table_strokes(made);
		add_cell_sides(made);
		add_transparency(made);
		return made;
	}();
	return t;
}

// A negative result means the character is no hex digit; the callers test for that. The cast keeps
// bytes above 127 from being passed on as negative values where char is signed.
int hex_digit(char c) { return hex_value(static_cast<unsigned char>(c)); }

// Where digits stop adding to a reading: above both bounds, so that the
// bounds themselves are reached exactly.
constexpr double kDigitsCap = 1e18;

// The number a text begins with, as the XML reader types attribute values.
struct Leading {
	// Whole and decimal are kept apart because read_integer accepts only whole numbers. With kNone
	// the value stays 0, which read_real passes on as its answer.
	enum Kind { kNone, kWhole, kDecimal } kind = kNone;
	double value = 0.0;  // finite, at most kDigitsCap in size
};

// Skips leading blanks, reads the longest number it recognises and ignores whatever follows:
// "12pt" gives whole 12, "12.5pt" decimal 12.5, "#1F" whole 31 and "-0x10" whole -16. Empty text
// or text without a number at its start gives kNone.
Leading leading_number(const std::string& s)
{
	Leading out;
	size_t i = 0;
	while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
		++i;
	bool hex = false;
	bool negative = false;
	// The '#' form takes no sign on either side: "-#1F" and "#-1" both end as kNone. The digit is
	// checked before '#' is consumed.
	if (i + 1 < s.size() && s[i] == '#' && hex_digit(s[i + 1]) >= 0) {
		hex = true;
		++i;
	} else {
		// The sign is taken off here and applied at the end, since std::from_chars does not accept
		// a leading plus.
		if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
			negative = s[i] == '-';
			++i;
		}
		// A hex digit must follow the x; otherwise the text falls through to the decimal path,
		// where "0x" or "0xg" reads as whole 0.
		if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && hex_digit(s[i + 2]) >= 0) {
			hex = true;
			i += 2;
		}
	}
	const double sign = negative ? -1.0 : 1.0;
	if (hex) {
		// Accumulated in a double that stops growing at the bound.
		double v = 0.0;
		for (; i < s.size() && hex_digit(s[i]) >= 0; ++i)
			v = std::min(v * 16 + hex_digit(s[i]), kDigitsCap);
		out.kind = Leading::kWhole;
		out.value = sign * v;
		return out;
	}
	const size_t start = i;
	size_t j = i;
	while (j < s.size() && is_digit(s[j]))
		++j;
	const bool intDigits = j > start;
	// Only a point makes a number decimal, and an exponent is looked for only after one. So "1e5"
	// reads as whole 1, while "1.0e5" reads as 100000.
	if (j < s.size() && s[j] == '.') {
		size_t k = j + 1;
		while (k < s.size() && is_digit(s[k]))
			++k;
		// Digits on one side of the point are enough: "5." and ".5" are both decimals, but a lone
		// "." is no number.
		if (intDigits || k > j + 1) {
			// With an exponent the number is as small as its exponent is
			// negative; without one, as its whole part is 0.
			bool tiny = s.find_first_not_of('0', start) >= j;
			if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
				size_t e = k + 1;
				const bool negExponent = e < s.size() && s[e] == '-';
				if (e < s.size() && (s[e] == '+' || s[e] == '-'))
					++e;
				// The exponent counts only if it has a digit. In "1.5em" k stays before the 'e',
				// and the result is 1.5.
				if (e < s.size() && is_digit(s[e])) {
					while (e < s.size() && is_digit(s[e]))
						++e;
					k = e;
					tiny = negExponent;
				}
			}
			double v = 0.0;
			// The range ends at k, so the scan above decides what belongs to the number. On an
			// out-of-range result v is left unchanged, which is why tiny is needed to tell the two
			// cases apart: "1.0e400" becomes kDigitsCap and "1.0e-400" becomes 0.
			const auto res = std::from_chars(s.data() + start, s.data() + k, v, std::chars_format::general);
			if (res.ec == std::errc::result_out_of_range) {
				// Too large or too small for a double: saturate or vanish.
				v = tiny ? 0.0 : kDigitsCap;
			} else if (res.ec != std::errc() || !std::isfinite(v)) {
				v = 0.0;
			}
			out.kind = Leading::kDecimal;
			out.value = sign * std::min(v, kDigitsCap);
			return out;
		}
	}
	if (!intDigits)
		return out;
	double v = 0.0;
	// Capping at each step keeps a very long run of digits from growing to infinity.
	for (size_t k = start; k < j; ++k)
		v = std::min(v * 10 + (s[k] - '0'), kDigitsCap);
	out.kind = Leading::kWhole;
	out.value = sign * v;
	return out;
}

}  // namespace

// Gives null for an unknown name. The pointer refers into the static table, so the caller must not
// free it and may keep it.
const Entry* find(const cstring& name)
{
	const Table& t = table();
	auto it = t.find(static_cast<const std::string&>(name));
	return it == t.end() ? nullptr : &it->second;
}

// Counts names, not IDs: "space_before" sets two properties but counts once.
int32 size() { return static_cast<int32>(table().size()); }

// Gives null for an unknown ID and then leaves *entry untouched; entry itself may be null if only
// the name is wanted. The returned name and entry belong to the static map and remain valid.
const char* name_of(PMIID iid, const Entry** entry)
{
	static const std::unordered_map<PMIID, std::pair<std::string, Entry>> names = [] {
		std::unordered_map<PMIID, std::pair<std::string, Entry>> out;
		for (const auto& [name, e] : table()) {
			// An entry with two IDs is filed under both, so IID_ISPACEBEFORE and
			// IID_ITABLE_SPACE_BEFORE each lead to "space_before" and to the full entry with both
			// IDs.
			for (PMIID id : {e.iid, e.iid2}) {
				if (!id)
					continue;
				auto found = out.find(id);
				// When several names share an ID, the one that sorts first wins. Without this the
				// answer would depend on the hash table's iteration order.
				if (found == out.end() || name < found->second.first)
					out[id] = {name, e};
			}
		}
		return out;
	}();
	auto it = names.find(iid);
	if (it == names.end())
		return nullptr;
	if (entry)
		*entry = &it->second.second;
	return it->second.first.c_str();
}

// A decimal is refused, not rounded: "12" gives 12, but "12.5" and "12.0" give 0, as does text
// without a number.
SInt64 read_integer(const cstring& text)
{
	const Leading n = leading_number(text);
	if (n.kind != Leading::kWhole)
		return 0;
	const double bound = static_cast<double>(kMaxInteger);
	// The clamp has to come before the cast, because converting a double outside the integer's
	// range is undefined.
	return static_cast<SInt64>(std::clamp(n.value, -bound, bound));
}

// Takes whole, hex and decimal numbers alike, so "#10" gives 16; text without a number gives 0.
double read_real(const cstring& text) { return std::clamp(leading_number(text).value, -kMaxReal, kMaxReal); }

// Creates one property per nonzero ID of the name's entry and returns how many, from 0 to 2. They
// fill out from the front, and slots past the count are not written, so the caller must go by the
// count. The objects come from new and are handed over through out; nothing here keeps or deletes
// them.
int32 make_properties(const cstring& name, const cstring& value, IDataBase* db, cproperty* out[2])
{
	const Entry* e = find(name);
	if (!e)
		return 0;
	int32 n = 0;
	for (PMIID iid : {e->iid, e->iid2}) {
		if (!iid)
			continue;
		// There is no default case: a value class without a case here would create nothing and
		// leave the count as it was.
		switch (e->cls) {
		case kText:
			out[n++] = new cstringval(value, iid);
			break;
		case kInteger:
			out[n++] = new cint32val(static_cast<long>(read_integer(value)), iid);
			break;
		case kReal:
			out[n++] = new crealval(read_real(value), iid);
			break;
		case kColor:
			out[n++] = new ccolor(db, value, cstring(), false, 0, 0, 0, 0, iid);
			break;
		case kUnderline:
			// Only the value "single" switches underlining on; other text, including "1", gives 0.
			out[n++] = new cint32val(value == "single" ? 1L : 0L, iid);
			break;
		case kTrackkern:
			// The text holds a fraction and the property a thousand times that: "0.5" is stored as
			// 500.
			out[n++] = new crealval(read_real(value) * 1000.0, iid);
			break;
		case kRotation:
			// Read as a real first, since read_integer would turn "90.0" into 0. The fraction is
			// then cut towards zero, so "-45.7" gives -45.
			out[n++] = new cint32val(static_cast<long>(std::trunc(read_real(value))), iid);
			break;
		}
	}
	return n;
}

}  // namespace stylevocabulary
