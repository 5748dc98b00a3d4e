#include "styles/local_style.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/placeholdertag.h"
#include "styles/cstyle.h"
#include "settings/args.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/texthooks.h"

cstring gDefaultFont = "Verdana";
double gDefaultFontSize = 11.0;


namespace {

enum Conversion { kText, kNumber, kPercent, kInteger };

struct AttributeTag {
	std::string_view name;
	PMIID id;
	int32 level;
	Conversion conversion;
};

// The attribute and list tags of tagged text, with the level they set.
const AttributeTag kAttributeTags[] = {
	{"cFont", IID_IFONTNAME, 0, kText},
	{"cLeading", IID_ILEADING, 0, kNumber},
	{"cSize", IID_IFONTSIZE, 0, kNumber},
	{"cTypeface", IID_IFONTFACE, 0, kText},
	{"cColorTint", IID_IFONTTINT, 0, kPercent},
	{"cLanguage", IID_ILANGUAGE, 0, kText},
	{"pTextAlignment", IID_IALIGNMENT, 0, kText},
	{"cPosition", IID_IPOSITION, 0, kText},
	{"cBaselineShift", IID_IBASELINESHIFT, 0, kNumber},
	{"cUnderline", IID_IUNDERLINE, 0, kInteger},
	{"cUnderlineOffset", IID_IUNDERLINE_OFFSET, 0, kNumber},
	{"cUnderlineWeightOffset", IID_IUNDERLINE_WEIGHT, 0, kNumber},
	{"cUnderlineTint", IID_IUNDERLINE_TINT, 0, kPercent},
	{"cStrikethru", IID_ISTRIKETHRU, 0, kInteger},
	{"cStrikeThroughOffset", IID_ISTRIKETHRU_OFFSET, 0, kNumber},
	{"cStrikeThroughWeightOffset", IID_ISTRIKETHRU_WEIGHT, 0, kNumber},
	{"cStrikethruTint", IID_ISTRIKETHRU_TINT, 0, kPercent},
	{"pTabRuler", IID_ITABS, 0, kText},
	{"cTracking", IID_ITRACKKERN, 0, kNumber},
	{"cKerning", IID_IPAIRKERN, 0, kNumber},
	{"pLeftIndent", IID_IINDENTLEFT, 2, kNumber},
	{"pRightIndent", IID_IINDENTRIGHT, 2, kNumber},
	{"pFirstLineIndent", IID_IINDENTFIRST, 2, kNumber},
	{"pSpaceBefore", IID_ISPACEBEFORE, 2, kNumber},
	{"pSpaceAfter", IID_ISPACEAFTER, 2, kNumber},
	{"cHorizontalScale", IID_IGLYPHSCALE_X, 2, kNumber},
	{"cVerticalScale", IID_IGLYPHSCALE_Y, 2, kNumber},
	{"cOverprint", IID_IOVERPRINT_TEXT, 2, kInteger},
	{"pHyphenation", IID_IHYPHENMETHOD, 2, kText},
	{"pMinWordSpace", IID_IWORDSPACE_MIN, 2, kNumber},
	{"pMaxWordSpace", IID_IWORDSPACE_MAX, 2, kNumber},
	{"bnListType", IID_ILIST_TYPE, 0, kText},
	{"bnBulletCharacter", IID_ILIST_BULLET_CHAR, 0, kText},
	{"bulFont", IID_ILIST_BULLET_FONT, 0, kText},
	{"bulTypeFace", IID_ILIST_BULLET_STYLE, 0, kText},
	{"bulTextAfter", IID_ILIST_BULLET_TEXT_AFTER, 0, kText},
	{"bulCharStyle", IID_ILIST_BULLET_CHARSTYLE, 0, kText},
	{"bulAlignment", IID_ILIST_BULLET_ALIGN, 0, kText},
	{"bnNumberingStyle", IID_ILIST_NUMBER_STYLE, 0, kText},
	{"numNumber", IID_ILIST_NUMBER_NUMBER, 0, kText},
	{"bnNumberStartAt", IID_ILIST_START_AT, 0, kInteger},
	{"numCharStyle", IID_ILIST_NUMBER_CHARSTYLE, 0, kText},
	{"numCFPrevious", IID_ILIST_NUMBERING_RESTART, 0, kInteger},
	{"numListLevel", IID_ILIST_LEVEL, 0, kInteger},
	{"numListName", IID_ILIST_STYLE, 0, kText},
	{"numShouldRestart", IID_ILIST_NUMBERING_CONTINUE, 0, kInteger},
	{"numAlignment", IID_ILIST_NUMBER_ALIGN, 0, kText},
};

struct ColorTag {
	std::string_view name;
	PMIID id;
};

const ColorTag kColorTags[] = {
	{"cColor", IID_IFONTCOLOR},
	{"cUnderlineColor", IID_IUNDERLINE_COLOR},
	{"cStrikeThroughColor", IID_ISTRIKETHRU_COLOR},
};

// The attributes a style gives a level, in reading order.
const PMIID kStyleAttributes[] = {IID_IFONTNAME, IID_IFONTFACE, IID_IFONTSIZE, IID_ILEADING, IID_IFONTCOLOR,
	IID_IFONTTINT, IID_IALIGNMENT, IID_ILANGUAGE, IID_IHYPHENMETHOD, IID_IWORDSPACE_MIN, IID_IWORDSPACE_MAX,
	IID_IPOSITION, IID_IBASELINESHIFT, IID_IUNDERLINE, IID_IUNDERLINE_OFFSET, IID_IUNDERLINE_WEIGHT,
	IID_IUNDERLINE_COLOR, IID_IUNDERLINE_TINT, IID_ISTRIKETHRU, IID_ISTRIKETHRU_OFFSET, IID_ISTRIKETHRU_WEIGHT,
	IID_ISTRIKETHRU_COLOR, IID_ISTRIKETHRU_TINT, IID_ITABS, IID_ITRACKKERN, IID_IPAIRKERN, IID_IINDENTLEFT,
	IID_IINDENTRIGHT, IID_IINDENTFIRST, IID_ISPACEBEFORE, IID_ISPACEAFTER, IID_IABOVELINE_MARK, IID_IBELOWLINE_MARK,
	IID_IGLYPHSCALE_X, IID_IGLYPHSCALE_Y, IID_ILIST_TYPE, IID_ILIST_BULLET_CHAR, IID_ILIST_BULLET_FONT,
	IID_ILIST_BULLET_STYLE, IID_ILIST_BULLET_TEXT_AFTER, IID_ILIST_BULLET_CHARSTYLE, IID_ILIST_BULLET_ALIGN,
	IID_ILIST_NUMBER_STYLE, IID_ILIST_NUMBER_NUMBER, IID_ILIST_START_AT, IID_ILIST_NUMBER_CHARSTYLE,
	IID_ILIST_NUMBERING_RESTART, IID_ILIST_STYLE, IID_ILIST_LEVEL, IID_ILIST_NUMBERING_CONTINUE,
	IID_ILIST_NUMBER_ALIGN, IID_IOVERPRINT_TEXT, IID_IABOVELINE_OVERPRINT, IID_IABOVELINE_GAPOVERPRINT,
	IID_IBELOWLINE_OVERPRINT, IID_IBELOWLINE_GAPOVERPRINT};

// Whether a style gives a level the attribute of id (one of
// kStyleAttributes): the IDs lie close behind the first property ID, and a
// table by that distance answers them without a search.
bool is_style_attribute(PMIID id)
{
	constexpr PMIID kSpan = 256;
	static const std::array<bool, kSpan> kIn = [] {
		std::array<bool, kSpan> in{};
		for (const PMIID a : kStyleAttributes)
			if (a - IID_IPROPERTY >= 0 && a - IID_IPROPERTY < kSpan)
				in[static_cast<size_t>(a - IID_IPROPERTY)] = true;
		return in;
	}();
	// The few further off, sorted.
	static const std::vector<PMIID> kOutside = [] {
		std::vector<PMIID> ids;
		for (const PMIID a : kStyleAttributes)
			if (a - IID_IPROPERTY < 0 || a - IID_IPROPERTY >= kSpan)
				ids.push_back(a);
		std::sort(ids.begin(), ids.end());
		return ids;
	}();
	const PMIID d = id - IID_IPROPERTY;
	if (d >= 0 && d < kSpan)
		return kIn[static_cast<size_t>(d)];
	return std::binary_search(kOutside.begin(), kOutside.end(), id);
}

enum RuleField { kOn, kColor, kStroke, kTint, kOffset, kLeftIndent, kRightIndent, kMode, kStrokeType, kGapColor,
	kGapTint, kKeep, kOverprint, kGapOverprint };

// The paragraph rule tags behind "pRuleAbove" / "pRuleBelow".
const struct {
	const char* suffix;
	RuleField field;
} kRuleTags[] = {{"On", kOn}, {"Color", kColor}, {"Stroke", kStroke}, {"Tint", kTint}, {"Offset", kOffset},
	{"LeftIndent", kLeftIndent}, {"RightIndent", kRightIndent}, {"Mode", kMode}, {"StrokeType", kStrokeType},
	{"GapColor", kGapColor}, {"GapTint", kGapTint}, {"KeepInFrame", kKeep}, {"Overprint", kOverprint},
	{"GapOverprint", kGapOverprint}};

// The style properties of a rule, above / below (0: not read for that kind).
const struct {
	PMIID above, below;
	RuleField field;
} kRuleProperties[] = {{IID_IABOVELINE_OFFSET, IID_IBELOWLINE_OFFSET, kOffset},
	{IID_IABOVELINE_WIDTH, IID_IBELOWLINE_WIDTH, kStroke},
	{IID_IABOVELINE_STROKETYPE, IID_IBELOWLINE_STROKETYPE, kStrokeType},
	{IID_IABOVELINE_MODE, IID_IBELOWLINE_MODE, kMode},
	{IID_IABOVELINE_INDENT_L, IID_IBELOWLINE_INDENT_L, kLeftIndent},
	{IID_IABOVELINE_INDENT_R, IID_IBELOWLINE_INDENT_R, kRightIndent},
	{IID_IABOVELINE_COLOR, IID_IBELOWLINE_COLOR, kColor}, {IID_IABOVELINE_TINT, IID_IBELOWLINE_TINT, kTint},
	{IID_IABOVELINE_GAPCOLOR, IID_IBELOWLINE_GAPCOLOR, kGapColor},
	{IID_IABOVELINE_GAPTINT, IID_IBELOWLINE_GAPTINT, kGapTint}, {IID_IABOVELINE_KEEPINFRAME, 0, kKeep},
	{IID_IABOVELINE_OVERPRINT, IID_IBELOWLINE_OVERPRINT, kOverprint},
	{IID_IABOVELINE_GAPOVP, IID_IBELOWLINE_GAPOVP, kGapOverprint}};

// Sets one field of a rule from a value text.
void set_rule_field(cparaline& rule, RuleField field, const cstring& value)
{
	const double num = static_cast<double>(value);
	const int32 integer = static_cast<SInt32>(value);
	switch (field) {
	case kOn: rule.fOn = integer; break;
	case kColor: rule.fColor = value; break;
	case kStroke: rule.set_width(num); break;
	case kTint: rule.fTint = num; break;
	case kOffset: rule.fOffset = num; break;
	case kLeftIndent: rule.fLeftIndent = num; break;
	case kRightIndent: rule.fRightIndent = num; break;
	case kMode: rule.fMode = value; break;
	case kStrokeType: rule.fStroketype = value; break;
	case kGapColor: rule.fGapColor = value; break;
	case kGapTint: rule.fGapTint = num; break;
	case kKeep: rule.fKeep = integer; break;
	case kOverprint: rule.fOverprint = integer; break;
	case kGapOverprint: rule.fGapOverprint = integer; break;
	}
}

// The value text of a style property: a colour by its swatch name.
cstring property_text(cproperty* p)
{
	if (auto* c = dynamic_cast<ccolor*>(p))
		return c->fName;
	return p->write(cproperty::kContent);
}

// The marking colour of a placeholder colour ID as red, green and blue
// 0..255: the tag colour palette's, handed down at start-up; light green
// without it.
void placeholder_mark_color(int32 colorID, int& r, int& g, int& b)
{
	if (const auto fn = text::get_hooks().tag_color) {
		fn(colorID, r, g, b);
		return;
	}
	r = 204;
	g = 255;
	b = 204;
}

cdocument* doc_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

bool starts_with(const cstring& s, const char* prefix) { return static_cast<const std::string&>(s).rfind(prefix, 0) == 0; }

// p as one of the value classes T: a class test where p is of one of them
// exactly (they are not derived from each other), else dynamic_cast.
template <class T>
T* as(cproperty* p)
{
	if (!p)
		return nullptr;
	const std::type_info& type = typeid(*p);
	if (same_type(type, typeid(T)))
		return static_cast<T*>(p);
	if (same_type(type, typeid(cstringval)) || same_type(type, typeid(crealval)) ||
		same_type(type, typeid(cint32val)) || same_type(type, typeid(ccolor)))
		return nullptr;
	return dynamic_cast<T*>(p);
}

// Copies the value of a style property into the level's field of the same
// interface ID, converting between the value classes where they differ.
void copy_value(ctextstyle_data& level, cproperty* from, IDataBase* styleDB)
{
	cproperty* field = level.get_property(from->fInterfaceID);
	if (auto* c = as<ccolor>(field)) {
		level.set_color(from->fInterfaceID, from->write(cproperty::kContent));
		c->define_swatch(styleDB);
	} else if (auto* s = as<cstringval>(field)) {
		// Assigned in place: the text's room is reused, no copy made first.
		if (auto* src = as<cstringval>(from))
			s->fValue = src->fValue;
		else
			s->fValue = from->write(cproperty::kContent);
	} else if (auto* r = as<crealval>(field)) {
		if (auto* src = as<crealval>(from))
			r->fValue = src->fValue;
		else if (auto* isrc = as<cint32val>(from))
			r->fValue = static_cast<double>(isrc->fValue);
		else
			r->set_str_value(from->write(cproperty::kContent));
	} else if (auto* i = as<cint32val>(field)) {
		if (auto* src = as<cint32val>(from))
			i->fValue = src->fValue;
		else
			i->set_str_value(from->write(cproperty::kContent));
	}
}

}  // namespace

local_style::local_style(IDataBase* db, PMIID interfaceID) : fInterfaceID(interfaceID)
{
	ctextstyle_data& d = fLevels[kDefaults];
	d.fFontname.fValue = gDefaultFont;
	d.fFontsize.fValue = gDefaultFontSize;
	// The default colours are gray by tint; their tints stay undefined, which
	// prints them at full strength (black): a tint of 0 would print the text
	// and its decorations in paper white.
	d.set_color(IID_IFONTCOLOR, "##gray##");
	d.fAlignment.fValue = cstring();
	d.fLanguage.fValue = cstring();
	d.fPosition.fValue = "normal";
	d.set_color(IID_IUNDERLINE_COLOR, "##gray##");
	d.set_color(IID_ISTRIKETHRU_COLOR, "##gray##");
	d.fBnListType.fValue = cstring();
	d.fBulAlignment.fValue = "left";
	d.fBnNumberStartAt.fValue = 1;
	d.fNumCFPrevious.fValue = 0;
	d.fNumListName.fValue = cstring();
	d.fNumListLevel.fValue = 1;
	d.fNumShouldRestart.fValue = 0;
	d.fNumAlignment.fValue = "left";
	read_document_defaults(db);
}

void local_style::read_document_defaults(IDataBase* db)
{
	if (cdocument* doc = doc_of(db)) {
		if (cstyle* standard = doc->find_style(cstring(), IID_IPARASTYLE))
			init(nullptr, kDefaults, standard);
	}
}

void local_style::renew(const local_style& builtIn, IDataBase* db, PMIID interfaceID)
{
	// builtIn is a state of the built-in defaults alone: the levels above
	// its defaults are those of a new record, which this one's levels
	// become in place (without reading builtIn's, seldom read otherwise).
	// The rest is copied as a copy of it copies it.
	fTabCounter = builtIn.fTabCounter;
	fLeftIndent = builtIn.fLeftIndent;
	fRightIndent = builtIn.fRightIndent;
	for (int32 i = 0; i < kDefaults; ++i)
		if (i != kUnused)  // never written: unset on both sides
			unset_level(i);
	copy_level(builtIn, kDefaults);
	fParaTagged = builtIn.fParaTagged;
	fAboveLine = nullptr;
	fBelowLine = nullptr;
	fInterfaceID = interfaceID;
	restart(builtIn);
	read_document_defaults(db);
}

void local_style::renew_as_copy(const local_style& builtIn, const local_style& org)
{
	// renew(builtIn, nullptr, 0) reads nothing of a document, and the copy
	// of org writes over all its copy of builtIn wrote.
	restart(builtIn);
	*this = org;
}

void local_style::restart(const local_style& builtIn)
{
	// What a copy leaves: the notes, the overprint state and the two
	// colour flags (the inline frames and level 3 hold what a new state
	// holds: nothing sets them but a run of an inline frame).
	fWriteNotes = 0;
	fFolded = 0;
	fOverprintPDF = nullptr;
	fOverprintGState = -1;
	for (int32 i = 0; i < kLevels; ++i) {
		// A level of builtIn's copy mark holds its colour flags already
		// (same_values reads them).
		if (fCopyMarks[i] != 0 && fCopyMarks[i] == builtIn.fCopyMarks[i])
			continue;
		for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
			const ctextstyle_data::color_field f = ctextstyle_data::kColorFields[k];
			ccolor& to = fLevels[i].*f;
			const ccolor& from = builtIn.fLevels[i].*f;
			if (to.swatchIsVisible == from.swatchIsVisible && to.isUIColor == from.isUIColor)
				continue;
			forget(i);
			to.swatchIsVisible = from.swatchIsVisible;
			to.isUIColor = from.isUIColor;
		}
	}
}

local_style& local_style::operator=(const local_style& org)
{
	if (this == &org)
		return *this;
	fInterfaceID = org.fInterfaceID;
	fTabCounter = org.fTabCounter;
	fLeftIndent = org.fLeftIndent;
	fRightIndent = org.fRightIndent;
	for (int32 i = 0; i < kLevels; ++i)
		if (i != kUnused)  // never written: unset on both sides
			copy_level(org, i);
	fParaTagged = org.fParaTagged;
	fAboveLine = nullptr;
	fBelowLine = nullptr;
	return *this;
}

void local_style::init(ctextmodel* textModel, int32 cascade, cstyle* style)
{
	// A new paragraph (or the defaults) ends the rule above; a character
	// style inside the paragraph keeps it, so later rule tags of the
	// paragraph still reach its rule.
	if (cascade != kCharStyle)
		fAboveLine = nullptr;
	if (!style || cascade < 0 || cascade >= kLevels)
		return;
	cdocument* doc = doc_of(style->fUIDRef.fDB);
	if (!doc)
		return;
	// The based-on chain, read from its root down so that each style
	// overrides its ancestors. A chain that comes back to a style already
	// met ends there.
	// (Chains are short: the styles met are searched in the chain itself,
	// held in place up to kShortChain of them; a longer chain keeps a set of
	// the styles met, so that its walk stays linear.)
	constexpr size_t kShortChain = 16;
	cstyle* shortChain[kShortChain];
	std::vector<cstyle*> longChain;
	std::unordered_set<const cstyle*> longMet;
	size_t length = 0;
	for (cstyle* s = style; s; s = s->fBasedOn.uid == 0 ? nullptr : doc->find_style(s->fBasedOn, s->fInterfaceID)) {
		if (length <= kShortChain ? std::find(shortChain, shortChain + length, s) != shortChain + length
								  : !longMet.insert(s).second)
			break;
		if (length == kShortChain) {
			longChain.assign(shortChain, shortChain + kShortChain);
			longMet.insert(shortChain, shortChain + kShortChain);
			longMet.insert(s);
		}
		if (length < kShortChain)
			shortChain[length] = s;
		else
			longChain.push_back(s);
		++length;
	}
	cstyle* const* chain = length <= kShortChain ? shortChain : longChain.data();
	for (size_t i = length; i-- > 0;)
		read_style(chain[i], cascade);
	read_rules(textModel, cascade, style);
	// The paragraph's indents, which reactivate_para_settings restores; a
	// character style holds none and leaves them.
	if (cascade != kCharStyle) {
		fLeftIndent = fLevels[cascade].fLeftIndent.fValue;
		fRightIndent = fLevels[cascade].fRightIndent.fValue;
	}
}

void local_style::read_style(cstyle* style, int32 cascade)
{
	// One walk along the style's properties (a style holds few of the
	// attributes, and a lookup by ID walks them all); the first property of
	// an ID is the one a lookup finds. Each value goes to its own field, so
	// the order of the walk does not matter.
	clist_iterator<cproperty> it(&style->fProperties);
	for (cproperty* p = it.first(); p; p = it.next()) {
		const PMIID id = p->fInterfaceID;
		if (!is_style_attribute(id) || !interface_active(id) || style->fProperties.find(id) != p)
			continue;
		copy_value(edit_level(cascade), p, style->fUIDRef.fDB);
	}
}

void local_style::read_rules(ctextmodel* textModel, int32 cascade, cstyle* style)
{
	if (!textModel)
		return;
	const bool above[2] = {true, false};
	for (bool isAbove : above) {
		const PMIID on = isAbove ? IID_IABOVELINE_ON : IID_IBELOWLINE_ON;
		if (!interface_active(on))
			continue;
		// Rule settings are inherited along the based-on chain.
		cproperty* onProp = style->FindProperty(on, style->fInterfaceID);
		if (!onProp || static_cast<SInt32>(onProp->write(cproperty::kContent)) == 0)
			continue;
		cparaline* rule = textModel->create_paraline(isAbove ? IID_IABOVELINE : IID_IBELOWLINE);
		if (!rule)
			continue;
		(isAbove ? fAboveLine : fBelowLine) = rule;
		edit_level(cascade).set_int(isAbove ? IID_IABOVELINE_MARK : IID_IBELOWLINE_MARK, rule->fMark);
		rule->fOn = 1;
		const cstring fontColor = fLevels[cascade].fFontcolor.fName;
		rule->fColor = fontColor;
		rule->fGapColor = fontColor;
		for (const auto& rp : kRuleProperties) {
			const PMIID id = isAbove ? rp.above : rp.below;
			if (id == 0)
				continue;
			if (cproperty* p = style->FindProperty(id, style->fInterfaceID))
				set_rule_field(*rule, rp.field, property_text(p));
		}
	}
}

void local_style::apply_rule(ctextmodel* textModel, const cstring& name, const cstring& value)
{
	const bool isAbove = starts_with(name, "pRuleAbove");
	if (!interface_active(isAbove ? IID_IABOVELINE_MARK : IID_IBELOWLINE_MARK) || !textModel)
		return;
	const cstring suffix(static_cast<const std::string&>(name).substr(10));
	cparaline*& current = isAbove ? fAboveLine : fBelowLine;
	for (const auto& t : kRuleTags) {
		if (suffix != t.suffix)
			continue;
		if (value.empty()) {
			if (isAbove && t.field == kOn)
				current = nullptr;
			return;
		}
		if (!current)
			current = textModel->create_paraline(isAbove ? IID_IABOVELINE : IID_IBELOWLINE);
		if (!current)
			return;
		set_rule_field(*current, t.field, value);
		if (t.field == kOn)
			edit_level(kPara).set_int(isAbove ? IID_IABOVELINE_MARK : IID_IBELOWLINE_MARK, current->fMark);
		return;
	}
}

void local_style::mark_placeholder(const cstring& value, int32 colorID)
{
	if (!gArgs || !(gArgs->adornments & adornment_bit('p')) || !interface_active(IID_IUNDERLINE))
		return;
	ctextstyle_data& local = edit_level(kLocal);
	if (value.empty()) {
		local.set_int(IID_IUNDERLINE, 0);
		local.set_color(IID_IUNDERLINE_COLOR, "##undef##");
		local.set_real(IID_IUNDERLINE_OFFSET, std::numeric_limits<double>::min());
		local.set_real(IID_IUNDERLINE_WEIGHT, std::numeric_limits<double>::min());
		return;
	}
	int r = 0, g = 0, b = 0;
	placeholder_mark_color(colorID, r, g, b);
	local.set_int(IID_IUNDERLINE, 1);
	local.set_color(IID_IUNDERLINE_COLOR,
		cstring(nullptr, "COLOR\\:RGB\\:Process\\:%f\\,%f\\,%f", r / 255.0, g / 255.0, b / 255.0));
	local.set_real(IID_IUNDERLINE_OFFSET, -1000.0);
	local.set_real(IID_IUNDERLINE_WEIGHT, -1000.0);
}

void local_style::apply_color(PMIID id, const cstring& value, IDataBase* db)
{
	ctextstyle_data& local = edit_level(kLocal);
	cstring def = value;
	cstyle::replace_id_escapes(def);
	local.set_color(id, def);
	auto* c = static_cast<ccolor*>(local.get_property(id));
	c->fSwatchUID = UID();
	c->define_swatch(db);
}

void local_style::apply(ctextmodel* textModel, ctext::style* st, bool forTaggedText)
{
	if (!st || !st->fProperty)
		return;
	// The name read in place where the run holds it.
	cstring scratch;
	apply_named(textModel, st, st->name_in(scratch), forTaggedText);
}

void local_style::apply_named(ctextmodel* textModel, ctext::style* st, const cstring& name, bool forTaggedText)
{
	if (!st || !st->fProperty)
		return;
	// Compared as a view: names of other lengths are told apart without
	// comparing their bytes.
	const std::string_view nm(name);
	if (nm == "qz") {
		// A placeholder's text form is only read when placeholders are marked.
		static const UInt32 placeholderBit = adornment_bit('p');
		if (gArgs && (gArgs->adornments & placeholderBit) && interface_active(IID_IUNDERLINE)) {
			const auto* run = dynamic_cast<ctag*>(st->fProperty);
			mark_placeholder(st->get_content(), run && run->fData ? run->fData->GetColorID() : 0);
			++fFolded;
		}
		return;
	}
	++fFolded;
	const cstring value = st->get_content();
	IDataBase* db = textModel ? textModel->fDB : nullptr;
	cdocument* doc = doc_of(db);
	if (nm == "ParaStyle") {
		if (forTaggedText)
			return;
		for (int32 i = kPara; i >= kLocal; --i)
			reset_level(i);
		fParaTagged.clear();
		fTabCounter = 0;
		init(textModel, kPara, doc ? doc->find_style(value, IID_IPARASTYLE) : nullptr);
		return;
	}
	if (nm == "CharStyle") {
		if (forTaggedText)
			return;
		reset_level(kCharStyle);
		if (!value.empty() && doc)
			init(textModel, kCharStyle, doc->find_style(value, IID_ICHARSTYLE));
		return;
	}
	if (nm == "tab") {
		++fTabCounter;
		return;
	}
	for (const AttributeTag& t : kAttributeTags) {
		if (nm != t.name)
			continue;
		if (t.id == IID_IINDENTLEFT)
			fLeftIndent = static_cast<double>(value);
		if (t.id == IID_IINDENTRIGHT)
			fRightIndent = static_cast<double>(value);
		if (!interface_active(t.id))
			return;
		ctextstyle_data& level = edit_level(t.level);
		if (t.level == kPara)
			fParaTagged.insert(t.id);
		switch (t.conversion) {
		case kText:
			level.set_string(t.id, value);
			break;
		case kNumber:
			level.set_real(t.id, value.empty() ? std::numeric_limits<double>::min() : static_cast<double>(value));
			break;
		case kPercent:
			level.set_real(t.id, value.empty() ? std::numeric_limits<double>::min() : static_cast<double>(value) / 100.0);
			break;
		case kInteger:
			level.set_int(t.id, static_cast<SInt32>(value));
			break;
		}
		return;
	}
	if (starts_with(name, "pRuleAbove") || starts_with(name, "pRuleBelow")) {
		apply_rule(textModel, name, value);
		return;
	}
	for (const ColorTag& t : kColorTags) {
		if (nm != t.name)
			continue;
		if (!interface_active(t.id))
			return;
		if (!forTaggedText)
			apply_color(t.id, value, db);
		else if (ccolor* c = get_local_property<ccolor>(t.id))
			c->fName = value;  // tagged-text mode only renames the local colour
		return;
	}
	if (nm == "in" && !forTaggedText && interface_active(IID_IINLINE_FRAME)) {
		cinline& frame = edit_level(kLocal).fInlineframe;
		fReadInline = true;
		frame.mytag.value = value;
		if (!value.empty() && value != "##undef##") {
			if (auto* own = dynamic_cast<cinline*>(st->fProperty))
				frame.set_frame(own->get_frame(), false);
		}
	}
}

void local_style::reactivate_para_settings()
{
	ctextstyle_data& para = edit_level(kPara);
	para.fLeftIndent.fValue = fLeftIndent;
	para.fRightIndent.fValue = fRightIndent;
}

namespace {

// The states given back to spare_styles, and the state of the built-in
// defaults they are made from.
struct spare_store {
	std::unique_ptr<local_style> builtIn;
	std::vector<std::unique_ptr<local_style>> spare;
};
thread_local spare_store stSpare;

// The state of the built-in defaults of now, made again when gDefaultFont or
// gDefaultFontSize changed.
const local_style& built_in(spare_store& store)
{
	if (store.builtIn) {
		const ctextstyle_data& d = store.builtIn->level(local_style::kDefaults);
		const std::string& font = d.fFontname.fValue;
		if (font != static_cast<const std::string&>(gDefaultFont) ||
			std::memcmp(&d.fFontsize.fValue, &gDefaultFontSize, sizeof(double)) != 0)
			store.builtIn.reset();
	}
	if (!store.builtIn)
		store.builtIn = std::make_unique<local_style>(nullptr, 0);
	return *store.builtIn;
}

// The last state given back (there is one), taken out of the store.
spare_styles::state take_spare(spare_store& store)
{
	spare_styles::state taken(store.spare.back().release());
	store.spare.pop_back();
	return taken;
}

}  // namespace

spare_styles::state spare_styles::make(IDataBase* db, PMIID interfaceID)
{
	spare_store& store = stSpare;
	if (store.spare.empty())
		return state(new local_style(db, interfaceID));
	const local_style& builtIn = built_in(store);
	state made = take_spare(store);
	made->renew(builtIn, db, interfaceID);
	return made;
}

spare_styles::state spare_styles::copy_of(const local_style& org)
{
	spare_store& store = stSpare;
	if (store.spare.empty()) {
		state made(new local_style(nullptr, 0));
		*made = org;
		return made;
	}
	const local_style& builtIn = built_in(store);
	state made = take_spare(store);
	made->renew_as_copy(builtIn, org);
	return made;
}

void spare_styles::give_back::operator()(local_style* state) const
{
	spare_store& store = stSpare;
	if (state && !state->fReadInline && store.spare.size() < kSpare)
		store.spare.emplace_back(state);
	else
		delete state;
}

size_t spare_styles::spare_count() { return stSpare.spare.size(); }

namespace {

thread_local fresh_styles* stFreshStyles = nullptr;

}  // namespace

fresh_styles::fresh_styles(IDataBase* db)
	: fDB(db), fFresh(spare_styles::make(db, 0)), fOuter(stFreshStyles)
{
	stFreshStyles = this;
}

fresh_styles::~fresh_styles() { stFreshStyles = fOuter; }

local_style* fresh_styles::borrow(IDataBase* db)
{
	fresh_styles* s = stFreshStyles;
	if (!s || s->fDB != db)
		return nullptr;
	for (int i = 0; i < kWork; ++i) {
		if (s->fLent[i])
			continue;
		// Everything a walk reads is copied; the paragraph rules go back to
		// none and the overprint state is made again in the walk's output.
		// A work state is made at its first loan (most scopes lend one at a
		// time) and written over with the fresh one at every loan: it need
		// not read the document's styles itself.
		if (!s->fWork[i])
			s->fWork[i] = spare_styles::copy_of(*s->fFresh);
		else
			*s->fWork[i] = *s->fFresh;
		local_style& w = *s->fWork[i];
		w.fOverprintPDF = nullptr;
		w.fOverprintGState = -1;
		s->fLent[i] = true;
		return &w;
	}
	return nullptr;
}

local_style* fresh_styles::fresh(IDataBase* db)
{
	fresh_styles* s = stFreshStyles;
	return s && s->fDB == db ? s->fFresh.get() : nullptr;
}

void fresh_styles::give_back(local_style* state)
{
	if (!stFreshStyles)
		return;
	const int i = stFreshStyles->work_index(state);
	if (i >= 0)
		stFreshStyles->fLent[i] = false;
}

int fresh_styles::work_index(const local_style* state) const
{
	for (int i = 0; i < kWork; ++i)
		if (fWork[i] && state == fWork[i].get())
			return i;
	return -1;
}

bool local_style::same_for_write(const local_style& other) const
{
	if (fInterfaceID != other.fInterfaceID || fTabCounter != other.fTabCounter)
		return false;
	for (int32 i = 0; i < kLevels; ++i) {
		if (i == kUnused)
			continue;
		uint64_t& mine = fSameMarks[i];
		uint64_t& theirs = other.fSameMarks[i];
		if (mine != 0 && mine == theirs)
			continue;
		if (!fLevels[i].same_values(other.fLevels[i]))
			return false;
		// Equal (and so without a NaN): the two share a mark, the one this
		// state holds where it holds one.
		if (mine == 0)
			mine = theirs != 0 ? theirs : (theirs = new_mark());
		else
			theirs = mine;
	}
	return true;
}

void local_style::copy_level(const local_style& org, int32 i)
{
	if (fCopyMarks[i] != 0 && fCopyMarks[i] == org.fCopyMarks[i]) {
		if (org.fSameMarks[i] != 0)
			fSameMarks[i] = org.fSameMarks[i];
		return;
	}
	fLevels[i] = org.fLevels[i];
	// The level is org's now, bit for bit, in what the copy wrote; where the
	// rest is equal as well the two share org's marks.
	if (same_uncopied(org, i)) {
		if (org.fCopyMarks[i] == 0)
			org.fCopyMarks[i] = new_mark();
		fCopyMarks[i] = org.fCopyMarks[i];
		fSameMarks[i] = org.fSameMarks[i];
	} else {
		forget(i);
	}
}

bool local_style::same_uncopied(const local_style& org, int32 cascade) const
{
	const ctextstyle_data& a = fLevels[cascade];
	const ctextstyle_data& b = org.fLevels[cascade];
	for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
		const ctextstyle_data::color_field f = ctextstyle_data::kColorFields[k];
		if ((a.*f).swatchIsVisible != (b.*f).swatchIsVisible || (a.*f).isUIColor != (b.*f).isUIColor)
			return false;
	}
	return a.fInlineframe.get_frame() == b.fInlineframe.get_frame() &&
		a.fInlineframe.mytag.value == b.fInlineframe.mytag.value;
}

bool local_style::rest_clear(int32 cascade) const
{
	// (A new record's colours are visible swatches, no colours of the
	// interface.)
	const ctextstyle_data& d = fLevels[cascade];
	for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
		const ccolor& c = d.*ctextstyle_data::kColorFields[k];
		if (!c.swatchIsVisible || c.isUIColor)
			return false;
	}
	return d.fInlineframe.get_frame() == nullptr && !is_set(&d.fInlineframe);
}

void local_style::unset_level(int32 cascade)
{
	if (fCopyMarks[cascade] == kClear)
		return;
	edit_level(cascade).unset_all();
	if (rest_clear(cascade))
		fCopyMarks[cascade] = fSameMarks[cascade] = kClear;
}

void local_style::reset_level(int32 cascade)
{
	if (fCopyMarks[cascade] == kClear)
		return;
	const bool clears = fLevels[cascade].reset_unsets_all();
	edit_level(cascade).reset();
	if (clears && rest_clear(cascade))
		fCopyMarks[cascade] = fSameMarks[cascade] = kClear;
}

uint64_t local_style::new_mark()
{
	// Above kClear, which no level takes but by holding nothing.
	static std::atomic<uint64_t> last{kClear};
	return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

// "\n", "\r" or "\r\n", told by the length first.
bool is_line_end(const cstring& chunk)
{
	const std::string& s = chunk;
	if (s.size() == 1)
		return s[0] == '\n' || s[0] == '\r';
	return s.size() == 2 && s[0] == '\r' && s[1] == '\n';
}

double fontscale() { return gArgs ? gArgs->fontscale : 1.0; }

}  // namespace

cstring written_options::write(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, answers& out, local_style::afmd& moreData)
{
	note(sty, p, doc, textModel, exportState, chunk, moreData);
	return hand_out(out, moreData);
}

void written_options::note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData)
{
	fPDF = p;
	fDoc = doc;
	fExportState = exportState;
	fLineEnd = is_line_end(chunk);
	fCharStyle = moreData.isCharStyle;
	fSplitting = moreData.splittingMethod;
	fFontSizeIn = moreData.fontSizeIn;
	fFontscale = fontscale();
	fBase = ctextmodel::stBasePDFTextOptions;
	fAnswers = answers();
	fOptions = sty.write(p, doc, textModel, cstring(), fAnswers.usedFont, fAnswers.usedLeading, exportState,
		fAnswers.inlineHeight, chunk, fAnswers.spaceBefore, fAnswers.paraRulesAbove, fAnswers.lastalignment, false,
		moreData);
	fNotes = sty.write_notes();
	fKeepable = !(fNotes & local_style::kWroteForStory);
	fFontName = moreData.fontName;
	fFontSize = moreData.fontSize;
}

bool written_options::same_request(PDF* p, cdocument* doc, cdocobject::ExportState exportState,
	const cstring& chunk, const local_style::afmd& moreData) const
{
	if (!(fPDF == p && fDoc == doc && fExportState == exportState && fLineEnd == is_line_end(chunk) &&
			fCharStyle == moreData.isCharStyle && fSplitting == moreData.splittingMethod &&
			fFontSizeIn == moreData.fontSizeIn && fFontscale == fontscale() &&
			fBase == ctextmodel::stBasePDFTextOptions))
		return false;
	// A font substitute was chosen for the text written: the same one for
	// this chunk's text (the write's font name is the substitute).
	if (!(fNotes & local_style::kChunkSubstitute))
		return true;
	const auto substitute = ::text::get_hooks().chunk_substitute;
	return substitute && substitute(chunk) == fFontName;
}

cstring written_options::again(local_style& sty, answers& out, local_style::afmd& moreData) const
{
	repeat(sty, moreData);
	return hand_out(out, moreData);
}

void written_options::repeat(local_style& sty, local_style::afmd& moreData) const
{
	sty.consume_indents(fNotes, fCharStyle);
	moreData.fontName = fFontName;
	moreData.fontSize = fFontSize;
}

cstring written_options::hand_out(answers& out, local_style::afmd& moreData) const
{
	out.usedFont << fAnswers.usedFont;
	out.usedLeading = fAnswers.usedLeading;
	out.lastalignment << fAnswers.lastalignment;
	out.inlineHeight = fAnswers.inlineHeight;
	out.spaceBefore = fAnswers.spaceBefore;
	out.paraRulesAbove += fAnswers.paraRulesAbove;
	moreData.fontName = fFontName;
	moreData.fontSize = fFontSize;
	return fOptions;
}

cstring fresh_styles::write_untouched(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, written_options::answers& answers,
	local_style::afmd& moreData)
{
	std::unique_ptr<written_options> own;
	return note_untouched(sty, p, doc, textModel, exportState, chunk, moreData, own).hand_out(answers, moreData);
}

const written_options& fresh_styles::note_untouched(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData,
	std::unique_ptr<written_options>& own)
{
	fresh_styles* s = stFreshStyles;
	const bool ours = s && s->work_index(&sty) >= 0;
	if (ours && s->fKept && s->fKept->same_request(p, doc, exportState, chunk, moreData)) {
		s->fKept->repeat(sty, moreData);
		return *s->fKept;
	}
	// A write kept by the document's export answers as well (the scope keeps
	// its own copy of it).
	if (const auto* kept = export_options::shared_note(sty, p, doc, textModel, exportState, chunk, moreData)) {
		if (ours && (*kept)->keepable())
			s->fKept = *kept;
		return **kept;
	}
	if (!own)
		own = std::make_unique<written_options>();
	own->note(sty, p, doc, textModel, exportState, chunk, moreData);
	if (!ours || !own->keepable())
		return *own;
	s->fKept = std::move(own);
	return *s->fKept;
}

cstring walk_options::write(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, written_options::answers& answers,
	local_style::afmd& moreData)
{
	return note(sty, p, doc, textModel, exportState, chunk, moreData).hand_out(answers, moreData);
}

const written_options& walk_options::note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData)
{
	if (fHave && fKept.same_request(p, doc, exportState, chunk, moreData) && sty.same_for_write(*fRead)) {
		fMisses = 0;
		fKept.repeat(sty, moreData);
		return fKept;
	}
	fHave = false;
	if (fMisses >= kMaxMisses) {
		if (!fPlain)
			fPlain = std::make_unique<written_options>();
		fPlain->note(sty, p, doc, textModel, exportState, chunk, moreData);
		return *fPlain;
	}
	++fMisses;
	// The state as the write reads it, before it consumes anything.
	if (!fRead)
		fRead = spare_styles::copy_of(sty);
	else
		*fRead = sty;
	fKept.note(sty, p, doc, textModel, exportState, chunk, moreData);
	fHave = fKept.keepable();
	return fKept;
}

namespace {

thread_local export_options* stExportOptions = nullptr;

}  // namespace

export_options::export_options(cdocument* doc, PDF* p, kept_writes* writes)
	: fDoc(doc), fPDF(p), fOuter(stExportOptions), fOwn(writes ? nullptr : std::make_unique<kept_writes>()),
	  fWrites(writes ? writes : fOwn.get())
{
	stExportOptions = this;
}

export_options::~export_options() { stExportOptions = fOuter; }

const written_options* export_options::note(local_style& sty, PDF* p, cdocument* doc, ctextmodel* textModel,
	cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData)
{
	const auto* held = shared_note(sty, p, doc, textModel, exportState, chunk, moreData);
	return held ? held->get() : nullptr;
}

const std::shared_ptr<written_options>* export_options::shared_note(local_style& sty, PDF* p, cdocument* doc,
	ctextmodel* textModel, cdocobject::ExportState exportState, const cstring& chunk, local_style::afmd& moreData)
{
	export_options* scope = stExportOptions;
	if (!scope || !p || scope->fPDF != p || scope->fDoc != doc)
		return nullptr;
	kept_writes* s = scope->fWrites;
	// The walks repeat the states in the order they were kept: the search
	// starts behind the last one answered.
	for (int k = 0; k < s->fCount; ++k) {
		const int i = (s->fLastHit + 1 + k) % s->fCount;
		kept_writes::kept& e = *s->fKept[i];
		if (e.options->same_request(p, doc, exportState, chunk, moreData) && sty.same_for_write(*e.read)) {
			s->fLastHit = i;
			e.options->repeat(sty, moreData);
			return &e.options;
		}
	}
	// The state as the write reads it, before it consumes anything.
	if (!s->fScratch) {
		s->fScratch = std::make_unique<kept_writes::kept>();
		s->fScratch->read = spare_styles::copy_of(sty);
	} else {
		*s->fScratch->read = sty;
	}
	kept_writes::kept& e = *s->fScratch;
	if (!e.options || e.options.use_count() > 1)
		e.options = std::make_shared<written_options>();
	e.options->note(sty, p, doc, textModel, exportState, chunk, moreData);
	if (!e.options->keepable() || (sty.write_notes() & local_style::kReadSwatch))
		return &e.options;
	int i = s->fCount;
	if (s->fCount < kKept) {
		++s->fCount;
	} else {
		i = s->fOldest;
		s->fOldest = (s->fOldest + 1) % kKept;
	}
	std::swap(s->fKept[i], s->fScratch);
	s->fLastHit = i;
	return &s->fKept[i]->options;
}
