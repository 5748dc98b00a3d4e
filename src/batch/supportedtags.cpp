// The supported tag names and the tag filter: see supportedtags.h.

#include "batch/supportedtags.h"

#include <unordered_set>

#include "text/ctext.h"

namespace {

// The names a tag may have to survive the filter. They are compared exactly, including case. The
// name pStyle, which the filter below also looks for, is not among them.
const char* const kSupportedTags[] = {
	"qz", "qzgroup", "outerqz", "outqz", "in", "tab", "nonskipablespace", "ParaStyle", "CharStyle",
	"pTextAlignment", "pTabRuler", "cLanguage", "cFont", "cLeading", "cSize", "cTypeface", "cColorTint",
	"cPosition", "cBaselineShift", "cUnderline", "cUnderlineOffset", "cUnderlineColor", "cUnderlineTint",
	"cUnderlineWeightOffset", "cStrikethru", "cStrikeThroughColor", "cStrikeThroughWeightOffset",
	"cStrikeThroughOffset", "cTracking", "cKerning", "cColor", "pLeftIndent", "pRightIndent", "pFirstLineIndent",
	"", "pSpaceBefore", "pSpaceAfter", "pRuleAboveColor", "pRuleAboveStroke", "pRuleAboveTint",
	"pRuleAboveOffset", "pRuleAboveLeftIndent", "pRuleAboveRightIndent", "pRuleAboveMode", "pRuleAboveOn",
	"pRuleAboveStrokeType", "pRuleAboveGapColor", "pRuleAboveGapTint", "pRuleAboveKeepInFrame", "pRuleBelowColor",
	"pRuleBelowStroke", "pRuleBelowTint", "pRuleBelowOffset", "pRuleBelowLeftIndent", "pRuleBelowRightIndent",
	"pRuleBelowMode", "pRuleBelowOn", "pRuleBelowStrokeType", "pRuleBelowGapColor", "pRuleBelowGapTint",
	"pRuleBelowKeepInFrame", "pHyphenation", "pMinWordSpace", "pMaxWordSpace", "TableStyle", "TableStart",
	"tCellDefaultCellType", "ColStart", "tColAttrWidth", "RowStart", "tRowAttrHeight", "tRowAttrMinRowSize",
	"tRowAttrMaxRowSize", "tRowAutoGrow", "CellStyle", "StylePriority", "CellStart", "CellEnd", "RowEnd",
	"TableEnd", "tCellAttrLeftStrokeWeight", "tcLeftStrokeType", "tCellLeftStrokeColor",
	"tCellAttrLeftStrokeTint", "tCellLeftStrokeGapColor", "tCellLeftStrokeGapTint", "tCellAttrLeftInset",
	"tCellAttrTopStrokeWeight", "tcTopStrokeType", "tCellTopStrokeColor", "tCellAttrTopStrokeTint",
	"tCellTopStrokeGapColor", "tCellTopStrokeGapTint", "tCellAttrTopInset", "tCellAttrRightStrokeWeight",
	"tcRightStrokeType", "tCellRightStrokeColor", "tCellAttrRightStrokeTint", "tCellRightStrokeGapColor",
	"tCellRightStrokeGapTint", "tCellAttrRightInset", "tCellAttrBottomStrokeWeight", "tcBottomStrokeType",
	"tCellBottomStrokeColor", "tCellAttrBottomStrokeTint", "tCellBottomStrokeGapColor",
	"tCellBottomStrokeGapTint", "tCellAttrBottomInset", "tCellAttrFillTint", "tCellFillColor",
	"tTextCellVerticalJustification", "tCellAttrRotation", "tTableRowFillPatternStartValue",
	"tTableRowFillPatternEndValue", "tTableRowFillPatternFirstCount", "tRowFillPatFirstColor",
	"tTableRowFillPatternFirstTint", "tTableRowFillPatternFirstOverprint", "tTableRowFillPatternSecondCount",
	"tRowFillPatSecondColor", "tTableRowFillPatternSecondTint", "tTableRowFillPatternSecondOverprint",
	"tTableColFillPatternStartValue", "tTablerColFillPatternEndValue", "tTableColFillPatternFirstCount",
	"tColFillPatFirstColor", "tTableColFillPatternFirstTint", "tTableColFillPatternFirstOverprint",
	"tTableColFillPatternSecondCount", "tColFillPatSecondColor", "tTableColFillPatternSecondTint",
	"tTableColFillPatternSecondOverprint", "tTableRowStrokePatternStartVal", "tTableRowStrokePatternEndVal",
	"tTableRowStrokePatternFirstCount", "tRowStrokePatternFirstWeight", "tRowStrokePatternFirstType",
	"tRowStrokePatFirstColor", "tTableRowStrokePatternFirstTint", "tTableRowStrokePatternFirstOverprint",
	"tRowStrokePatternFirstGapColor", "tRowStrokePatternFirstGapTint", "tRowStrokePatternFirstGapOverprint",
	"tTableRowStrokePatternSecondCount", "tRowStrokePatternSecondWeight", "tRowStrokePatternSecondType",
	"tRowStrokePatSecondColor", "tTableRowStrokePatternSecondTint", "tTableRowStrokePatternSecondOverprint",
	"tRowStrokePatternSecondGapColor", "tRowStrokePatternSecondGapTint", "tRowStrokePatternSecondGapOverprint",
	"tTableColStrokePatternStartVal", "tTableColStrokePatternEndVal", "tTableColStrokePatternFirstCount",
	"tColStrokePatternFirstWeight", "tColStrokePatternFirstType", "tColStrokePatFirstColor",
	"tTableColStrokePatternFirstTint", "tTableColStrokePatternFirstOverprint", "tColStrokePatternFirstGapColor",
	"tColStrokePatternFirstGapTint", "tColStrokePatternFirstGapOverprint", "tTableColStrokePatternSecondCount",
	"tColStrokePatternSecondWeight", "tColStrokePatternSecondType", "tColStrokePatSecondColor",
	"tTableColStrokePatternSecondTint", "tTableColStrokePatternSecondOverprint",
	"tColStrokePatternSecondGapColor", "tColStrokePatternSecondGapTint", "tColStrokePatternSecondGapOverprint",
	"tStrokeOrder", "tStartOn", "qzTable", "qzCell", "qzinline", "bnListType", "bnBulletCharacter",
	"bnNumberingStyle", "bnNumberStartAt", "bulTextAfter", "bulFont", "bulTypeFace", "bulCharStyle",
	"numCFPrevious", "numCharStyle", "numNumber", "numListLevel", "numListName", "bulAlignment", "numAlignment",
	"cHorizontalScale", "cVerticalScale", "tOuterLeftStrokeWeight", "tOuterLeftStrokeType",
	"tCellOuterLeftStrokeColor", "tOuterLeftStrokeTint", "tOuterLeftGapColor", "tOuterLeftGapTint",
	"tTableOuterLeftStrokeOverprint", "tOuterLeftGapOverprint", "tCellLeftStrokeOverprint",
	"tCellLeftStrokeGapOverprint", "tOuterTopStrokeWeight", "tOuterTopStrokeType", "tCellOuterTopStrokeColor",
	"tOuterTopStrokeTint", "tOuterTopGapColor", "tOuterTopGapTint", "tTableOuterTopStrokeOverprint",
	"tOuterTopGapOverprint", "tCellTopStrokeOverprint", "tCellTopStrokeGapOverprint", "tOuterRightStrokeWeight",
	"tOuterRightStrokeType", "tCellOuterRightStrokeColor", "tOuterRightStrokeTint", "tOuterRightGapColor",
	"tOuterRightGapTint", "tTableOuterRightStrokeOverprint", "tOuterRightGapOverprint",
	"tCellRightStrokeOverprint", "tCellRightStrokeGapOverprint", "tOuterBottomStrokeWeight",
	"tOuterBottomStrokeType", "tCellOuterBottomStrokeColor", "tOuterBottomStrokeTint", "tOuterBottomGapColor",
	"tOuterBottomGapTint", "tTableOuterBottomStrokeOverprint", "tOuterBottomGapOverprint",
	"tCellBottomStrokeOverprint", "tCellBottomStrokeGapOverprint", "tCellFillOverprint", "cOverprint",
	"cStrokeOverprint", "cStrokeGapOverprint", "cStrikeThroughOverprint", "cStrikethroughGapOverprint",
	"cUnderlineOverprint", "cUnderlineGapOverprint", "pRuleAboveOverprint", "pRuleAboveGapOverprint",
	"pRuleBelowOverprint", "pRuleBelowGapOverprint", "cUnderlineType", "cStrikeThroughType", "cUnderlineGapColor",
	"cStrikeThroughGapColor", "cPageNumType", "TextVarName", "Hyperlink", "HyperlinkName", "HyperlinkDest",
	"HyperlinkDestFile", "HyperlinkDestKey", "CharStyleRef", "HyperlinkLength", "HyperlinkStartOffset", "Hidden",
	"BrdrVisible", "BrdrWidth", "BrdrHilight", "BrdrStyle", "BrdrColor", "HyperlinkDestName", "HyperlinkDestUrl",
	"HyperlinkDestPage", "HyperlinkDestPageZoomType", "HyperlinkDestPageZoomFactor", "cNextXChars"
};

// Filled by the first call of get_supported_tags and not changed afterwards in this code; callers
// receive a pointer to this very list.
std::vector<cstring> stSupportedTags;

bool listed(const std::string& name)
{
	// Built once, on the first lookup, because the filter asks for each tag it meets and a search
	// through the whole list would be slow. Names added to the list after that would not be
	// noticed here.
	static const std::unordered_set<std::string> stNames = [] {
		std::unordered_set<std::string> names;
		// Going through the function instead of the vector makes sure that the list has been
		// filled before it is copied.
		for (const cstring& s : *get_supported_tags())
			names.insert(s);
		return names;
	}();
	return stNames.count(name) != 0;
}

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// The list belongs to this module and lives as long as the program, so the caller must not delete
// it. Its order is that of the table above.
const std::vector<cstring>* get_supported_tags()
{
	if (stSupportedTags.empty())
		for (const char* name : kSupportedTags)
			stSupportedTags.push_back(cstring(name));
	return &stSupportedTags;
}

namespace server {

// Works in one pass over the text and changes it in place. Each outermost tag is judged by its
// name and either stays as it is or is cut out with its whole content: <Foo:1>Text becomes Text,
// while <cSize:12>Text is unchanged.
void remove_unsupported_tags(cstring& text, bool forVEZI)
{
	// A reference, not a copy: each erase below acts directly on the caller's text.
	std::string& s = text;
	constexpr size_t kUnset = std::string::npos;
	size_t pos = 0;
	long nesting = 0;
	// The two positions hold the outermost tag being read; kUnset means that there is none.
	size_t tagStart = kUnset;
	size_t tagEnd = kUnset;
	// Line breaks directly behind a removed tag go with it until the first paragraph style tag,
	// since before that they would be left over as empty lines. Thus <Foo:1>, a line break and
	// Text becomes just Text, but after a ParaStyle tag the same break stays. Within one call this
	// never switches back.
	bool swallowBreaks = true;
	// The text ends at its first zero byte, as the tagged-text readers see it.
	while (pos < s.size() && s[pos] != '\0') {
		const char c = s[pos];
		// A backslash takes the next character with it, so an escaped angle bracket neither opens
		// nor closes a tag, inside a tag as well as outside. The step may pass the end of the
		// text, which the loop condition catches.
		if (c == '\\') {
			pos += 2;
			continue;
		}
		if (c == '<') {
			// Only the outermost bracket marks a start. In <cSize:<Foo:1>> the inner tag is not
			// looked at by itself: it stays or goes with cSize. A bracket that is never closed
			// keeps the nesting above 0, so the rest of the text remains untouched.
			if (nesting == 0)
				tagStart = pos;
			++nesting;
		} else if (c == '>' && nesting > 0) {
			if (--nesting == 0)
				tagEnd = pos;
		}
		// A closing bracket without an opening one fails this test and stays as plain text. The
		// empty tag <> is left alone too, which also guarantees that tag[0] below exists.
		if (nesting == 0 && c == '>' && tagStart != kUnset && tagEnd != kUnset && tagEnd - tagStart != 1) {
			const std::string tag = s.substr(tagStart + 1, tagEnd - tagStart - 1);
			// Without a colon find gives npos and the whole tag is the name, as for <CellEnd>.
			const std::string name = tag.substr(0, tag.find(':'));
			// Decided before the breaks are counted, so those behind the first paragraph style tag
			// are already kept, even if that tag itself is removed.
			if (name == "pStyle" || name == "ParaStyle")
				swallowBreaks = false;
			// One past the last character to cut. It matters only for a tag that is removed;
			// breaks behind a kept tag stay in any case.
			size_t rangeEnd = tagEnd + 1;
			while (swallowBreaks && rangeEnd < s.size() && is_line_break(s[rangeEnd]))
				++rangeEnd;
			// The text model is asked only when the caller wants it and the name is not in the
			// list; any id other than 0 keeps the tag.
			const bool supported =
				listed(name) || (forVEZI && ctext::get_tag_interface(cstring(name)) != 0);
			// A tag beginning with the digit 0, such as <0x2022>, is kept whatever the list says.
			if (tag[0] != '0' && !supported) {
				s.erase(tagStart, rangeEnd - tagStart);
				// The text behind the cut has moved up to tagStart, so reading goes on there
				// without the step at the end of the loop. Otherwise the second tag in
				// <Foo:1><Bar:2> would lose its opening bracket to that step and be missed.
				pos = tagStart;
				tagStart = tagEnd = kUnset;
				continue;
			}
			// A kept tag has to be forgotten, or a later lone closing bracket would have this old
			// range judged again.
			tagStart = tagEnd = kUnset;
		}
		++pos;
	}
}

}  // namespace server
