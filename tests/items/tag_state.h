#pragma once
// Every attribute of a placeholder tag as one text, reals bit for bit, so
// that two tags can be compared whole: the saved line (WriteToString), the
// attributes the line does not hold, the stored dates, the block of rarely
// set attributes and the reserved ids.

#include <ctime>
#include <string>
#include <utility>

#include "base/cstring.h"
#include "items/placeholdertag.h"

namespace tagtest {

// A tag of a class of its own: the copies read it through the interface.
class derived_tag final : public DataLinkDataTagTextAttr {
public:
	derived_tag() : DataLinkDataTagTextAttr(nullptr) {}
};

// A named setting up of a tag: a row of a table of cases.
typedef std::pair<const char*, void (*)(DataLinkDataTagTextAttr& t)> tag_case;

inline std::string real_bits(const PMReal& r) { return std::string(cstring(nullptr, "%a", ToDouble(r))); }

inline std::string rect_bits(const PMRect_& r)
{
	return real_bits(r.left) + "," + real_bits(r.top) + "," + real_bits(r.right) + "," + real_bits(r.bottom);
}

inline std::string id_text(const idtype& id)
{
	return std::string(cstring(nullptr, "%ld/%ld/%ld/%ld/%d/[", id.l1, id.l2, id.l3, id.l4, id.compares)) +
		std::string(id.s1) + "]";
}

// A date the tag has no stored value for (or one it cannot show) is written
// as the clock's time when it is written: such a text, the time of this or
// one of the two seconds before, stands as "now", so that two states taken
// across a turn of the clock's second still compare.
inline std::string clock_masked(std::string text)
{
	const std::time_t t = std::time(nullptr);
	for (std::time_t back = 0; back <= 2; ++back) {
		const std::time_t at = t - back;
		std::tm tm {};
		char digits[16];
		if (!localtime_r(&at, &tm) || std::strftime(digits, sizeof digits, "%Y%m%d%H%M%S", &tm) != 14)
			continue;
		for (size_t pos = text.find(digits); pos != std::string::npos; pos = text.find(digits, pos))
			text.replace(pos, 14, "now");
	}
	return text;
}

inline std::string tag_state(DataLinkDataTagTextAttr& t)
{
	using Tag = DataLinkDataTagTextAttr;
	std::string out = clock_masked(std::string(t.WriteToString()));
	out += "\nnumbers";
	for (const int n : t.numbers)
		out += " " + std::to_string(n);
	out += "\ndates " + std::to_string(t.fCreated_Lo) + " " + std::to_string(t.fCreated_Hi) + " " +
		std::to_string(t.fModified_Lo) + " " + std::to_string(t.fModified_Hi);
	out += "\nname [" + std::string(t.name) + "] table [" + std::string(t.fTable) + "] sid [" +
		std::string(t.fStringID) + "] flags " + std::to_string(t.name.fTranslated) +
		std::to_string(t.fTable.fTranslated) + std::to_string(t.fStringID.fTranslated);
	out += "\nmisc " + std::to_string(t.fTagID) + " " + std::to_string(t.state) + " " + real_bits(t.fSize.x) + " " +
		real_bits(t.fSize.y) + " " + std::to_string(t.children.length()) + " " + std::to_string(t.fUID.uid) + " " +
		std::to_string(t.fControlUID.uid) + " " + std::to_string(t.fLefthanded) + " " +
		std::to_string(t.fLineBasement) + " " + std::to_string(t.fHoverBackchain.uid) + " " + std::to_string(t.fMyID) +
		" " + std::to_string(t.fTmpID) + " " + std::to_string(t.fOldGroupID) + " " + std::to_string(t.fPageBreakID) +
		" " + std::to_string(t.fPageBreakTemplateID) + " " + std::to_string(t.fPageBreakType) + " " +
		std::to_string(t.fOldLayer) + " " + std::to_string(t.fOldLock) + " " + std::to_string(t.fGroupID) + " [" +
		std::string(t.fGroupMembers) + "]";
	out += "\nreorg " + id_text(t.fBuildByID) + " " + std::to_string(t.fChapter) + " " +
		std::to_string(t.fChapterRule) + " " + std::to_string(t.fIsContinue) + " " +
		real_bits(t.fHeightFromTemplate) + " " + std::to_string(t.fStaticLink) + " " +
		std::to_string(t.fRepetitionParent) + " " + std::to_string(t.fOriginalTemplate);
	out += "\nreserved2 " + id_text(t.fReservedID2);
	out += "\nreserved " + std::to_string(t.has_reserved());
	for (const idtype* id : {&t.reserved().fReservedID1, &t.reserved().fReservedID3, &t.reserved().fReservedID4})
		out += " " + id_text(*id);
	const Tag::tag_extras& e = t.extras();
	out += "\nextras " + std::to_string(t.has_extras());
	for (const PMPoint& p : e.fLastPos)
		out += " " + real_bits(p.x) + ":" + real_bits(p.y);
	for (const PMString* s : {&e.fPreRuleParams, &e.fPostRuleParams, &e.fAdParams, &e.fInfo1, &e.fInfo2})
		out += " [" + std::string(*s) + "]" + std::to_string(s->fTranslated) + std::to_string(s->fTranslatable);
	out += " [" + std::string(t.GetImageInfos()) + "] [" + std::string(t.GetSmartItemInfos()) + "]";
	for (const cstring* s : {&e.fFunctionVariables, &e.fValueHashes, &e.fAdaptGroup,
			 &e.fUniqueTmpID, &e.fOldMembers, &e.fPageBreakBkLayer, &e.fPrefix, &e.fPostfix, &e.fPrefixIfEmpty,
			 &e.fPostfixIfEmpty, &e.fLastPPPStart, &e.fLastPPPEnd})
		out += " [" + std::string(*s) + "]";
	for (const PMPoint* p : {&e.fGroupRectLT, &e.fGroupRectLB, &e.fGroupRectRB, &e.fGroupRectRT})
		out += " " + real_bits(p->x) + ":" + real_bits(p->y);
	const PMRect_ held3 = t.GetOldFrame3();
	for (const PMRect_* r : {&e.fOldFrame2, &held3, &e.fOriginBBox})
		out += " " + rect_bits(*r);
	// The tag macros as they are replaced.
	cstring macros("<Placeholder> <Class> <Select> <Group> <&Name> <&Table> <&Infos1> <&Infos2> <Chapter> "
				   "<HeightFromTemplate> <&AdaptGroup> <ObjectNameID>");
	t.ReplaceValues(macros);
	out += "\nmacros " + std::string(macros);
	return out;
}

}  // namespace tagtest
