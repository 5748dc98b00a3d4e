// The placeholder tag's values by slot number (GetValue, ChangeValue) and its
// attributes as statement translations (AddTrans) and text macros
// (ReplaceValues). The slot numbers are StdAttributesEnum::SlotIds
// (tagslots.h).

#include <array>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>

#include "base/datetime.h"
#include "db/statement.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"

namespace {

// The slots without a name.
constexpr int kSlotReadFrameUID = 58;
constexpr int kSlotReadGroupID = 59;
constexpr int kSlotOldLayer = 60;
constexpr int kSlotState = 128;

typedef StdAttributesEnum S;

cstring date_digits(const datetime& d)
{
	return d.write(yyyymmddhhmmss);
}

datetime date_of(const cstring& text)
{
	return datetime(text, shortDateTime);
}

cstring origin_box_text(const PMRect_& r)
{
	// The four sides at single precision, six decimals each.
	return cstring(nullptr, "%f %f %f %f", static_cast<double>(static_cast<float>(ToDouble(r.left))),
		static_cast<double>(static_cast<float>(ToDouble(r.top))),
		static_cast<double>(static_cast<float>(ToDouble(r.right))),
		static_cast<double>(static_cast<float>(ToDouble(r.bottom))));
}

// The attributes that statements and text macros reach, in their order: a
// key (a text's key starts with "&") and how the tag gives its value.
struct macro_row {
	enum kind { number, text, real };
	const char* key;
	kind what;
	long (*get_number)(const DataLinkDataTagTextAttr&);
	// A text is the attribute itself, of the tag or of its block of rarely
	// set attributes (read once for all rows).
	const cstring& (*get_text)(const DataLinkDataTagTextAttr&, const DataLinkDataTagTextAttr::tag_extras&);
};

typedef DataLinkDataTagTextAttr T;
typedef T::tag_extras E;
constexpr macro_row stMacroRows[] = {
	{"Placeholder", macro_row::number, [](const T& t) -> long { return t.GetPlaceholderID(); }, nullptr},
	{"Platzhalter", macro_row::number, [](const T& t) -> long { return t.GetPlaceholderID(); }, nullptr},
	{"Class", macro_row::number, [](const T& t) -> long { return t.GetClassID(); }, nullptr},
	{"Select", macro_row::number, [](const T& t) -> long { return t.GetSelectID(); }, nullptr},
	{"Sync", macro_row::number, [](const T& t) -> long { return t.GetSyncID(); }, nullptr},
	{"Lov", macro_row::number, [](const T& t) -> long { return t.GetLovID(); }, nullptr},
	{"RelatedTo", macro_row::number, [](const T& t) -> long { return t.GetRelatedToID(); }, nullptr},
	{"Color", macro_row::number, [](const T& t) -> long { return t.GetColorID(); }, nullptr},
	{"SyncStateInvisible", macro_row::number, [](const T& t) -> long { return t.GetSyncStateInvisible(); },
		nullptr},
	{"LoadConstraint", macro_row::number, [](const T& t) -> long { return t.GetLoadConstraint(); }, nullptr},
	{"Format", macro_row::number, [](const T& t) -> long { return t.GetFormat(); }, nullptr},
	{"Group", macro_row::number, [](const T& t) -> long { return t.GetGroupID(); }, nullptr},
	{"&Name", macro_row::text, nullptr, [](const T& t, const E&) -> const cstring& { return t.name; }},
	{"&Table", macro_row::text, nullptr, [](const T& t, const E&) -> const cstring& { return t.fTable; }},
	{"Grid", macro_row::number, [](const T& t) -> long { return t.GetGridID(); }, nullptr},
	{"GridElement", macro_row::number, [](const T& t) -> long { return t.GetGridElementID(); }, nullptr},
	{"PreRule", macro_row::number, [](const T& t) -> long { return t.GetPreRuleID(); }, nullptr},
	{"PostRule", macro_row::number, [](const T& t) -> long { return t.GetPostRuleID(); }, nullptr},
	{"&PreRuleParams", macro_row::text, nullptr,
		[](const T&, const E& e) -> const cstring& { return e.fPreRuleParams; }},
	{"&PostRuleParams", macro_row::text, nullptr,
		[](const T&, const E& e) -> const cstring& { return e.fPostRuleParams; }},
	{"&AdParams", macro_row::text, nullptr, [](const T&, const E& e) -> const cstring& { return e.fAdParams; }},
	{"&Infos1", macro_row::text, nullptr, [](const T&, const E& e) -> const cstring& { return e.fInfo1; }},
	{"&Infos2", macro_row::text, nullptr, [](const T&, const E& e) -> const cstring& { return e.fInfo2; }},
	{"SequenceNr", macro_row::number, [](const T& t) -> long { return t.GetSequenceNr(); }, nullptr},
	{"PostScript", macro_row::number, [](const T& t) -> long { return t.GetPostScriptID(); }, nullptr},
	{"ShowPostScript", macro_row::number, [](const T& t) -> long { return t.GetShowSequenceNr(); }, nullptr},
	{"TextflowType", macro_row::number, [](const T& t) -> long { return t.GetTextflowType(); }, nullptr},
	{"TextflowOnly", macro_row::number, [](const T& t) -> long { return t.GetTextflowUsage(); }, nullptr},
	{"AdaptSequ", macro_row::number, [](const T& t) -> long { return t.GetAdaptSequ(); }, nullptr},
	{"&AdaptGroup", macro_row::text, nullptr, [](const T&, const E& e) -> const cstring& { return e.fAdaptGroup; }},
	{"PageitemID", macro_row::number, [](const T& t) -> long { return t.GetPageitemID(); }, nullptr},
	{"OrgPageitemID", macro_row::number, [](const T& t) -> long { return t.GetOrgPageitemID(); }, nullptr},
	{"ObjectNameID", macro_row::number, [](const T& t) -> long { return t.GetObjectNameID(); }, nullptr},
	{"Chapter", macro_row::number, [](const T& t) -> long { return t.GetChapter(); }, nullptr},
	{"ChapterRule", macro_row::number, [](const T& t) -> long { return t.GetChapterRule(); }, nullptr},
	{"IsContinue", macro_row::number, [](const T& t) -> long { return t.GetIsContinue(); }, nullptr},
	{"HeightFromTemplate", macro_row::real, nullptr, nullptr},
};

// One slot: how GetValue reads it (value and svalue start as 0 and "") and
// how ChangeValue writes it (value, svalue or the box r by the slot's kind;
// the record id and the build-by id part by part, the other parts staying).
struct slot_row {
	int slot;
	void (*get)(const T& t, long& value, cstring& svalue);
	void (*set)(T& t, long value, const cstring& svalue, const PMRect_& r);
};

#define VOMRA_SLOT(slot, getexpr, setexpr)                                                                \
	{                                                                                                     \
		slot,                                                                                             \
			[]([[maybe_unused]] const T& t, [[maybe_unused]] long& value,                                 \
				[[maybe_unused]] cstring& svalue) { getexpr; },                                           \
			[]([[maybe_unused]] T& t, [[maybe_unused]] long value, [[maybe_unused]] const cstring& svalue, \
				[[maybe_unused]] const PMRect_& r) { setexpr; }                                           \
	}
#define VOMRA_NUMBER_SLOT(slot, name) VOMRA_SLOT(slot, value = t.Get##name(), t.Set##name(value))
#define VOMRA_TEXT_SLOT(slot, name, as) VOMRA_SLOT(slot, svalue = t.Get##name(), t.Set##name(as(svalue)))
// One part of the record id or the build-by id; the other parts stay.
#define VOMRA_ID_SLOT(slot, name, part, from) \
	VOMRA_SLOT(slot, from = t.Get##name().part, idtype id = t.Get##name(); id.part = from; t.Set##name(id))

const slot_row kSlotRows[] = {
	VOMRA_NUMBER_SLOT(S::slotPlaceholder, PlaceholderID),
	VOMRA_ID_SLOT(S::slotID, ID, l1, value),
	VOMRA_ID_SLOT(S::slotID2, ID, l2, value),
	VOMRA_ID_SLOT(S::slotID3, ID, l3, value),
	VOMRA_ID_SLOT(S::slotStringID, ID, s1, svalue),
	VOMRA_NUMBER_SLOT(S::slotClass, ClassID),
	VOMRA_NUMBER_SLOT(S::slotSelect, SelectID),
	VOMRA_NUMBER_SLOT(S::slotSync, SyncID),
	VOMRA_NUMBER_SLOT(S::slotUpdate, StoreID),
	VOMRA_NUMBER_SLOT(S::slotLov, LovID),
	VOMRA_NUMBER_SLOT(S::slotRelatedTo, RelatedToID),
	VOMRA_NUMBER_SLOT(S::slotColor, ColorID),
	VOMRA_NUMBER_SLOT(S::slotSyncStateInvisible, SyncStateInvisible),
	VOMRA_NUMBER_SLOT(S::slotLoadConstraint, LoadConstraint),
	VOMRA_NUMBER_SLOT(S::slotFormat, Format),
	VOMRA_TEXT_SLOT(S::slotName, Name, PMString),
	VOMRA_SLOT(S::slotTable, svalue = t.fTable, t.SetTable(PMString(svalue))),
	VOMRA_SLOT(S::slotCreated, svalue = date_digits(t.GetCreated()), t.SetCreated(date_of(svalue))),
	VOMRA_SLOT(S::slotModified, svalue = date_digits(t.GetModified()), t.SetModified(date_of(svalue))),
	VOMRA_NUMBER_SLOT(S::slotGrid, GridID),
	VOMRA_NUMBER_SLOT(S::slotGridElement, GridElementID),
	VOMRA_NUMBER_SLOT(S::slotPreRule, PreRuleID),
	VOMRA_NUMBER_SLOT(S::slotPostRule, PostRuleID),
	VOMRA_TEXT_SLOT(S::slotPreRuleParams, PreRuleParams, PMString),
	VOMRA_TEXT_SLOT(S::slotPostRuleParams, PostRuleParams, PMString),
	VOMRA_SLOT(S::slotGroup, value = t.GetGroupID(), t.SetGroupID(value, false)),
	VOMRA_TEXT_SLOT(S::slotAdParams, AdParams, PMString),
	VOMRA_TEXT_SLOT(S::slotInfos1, Infos1, PMString),
	VOMRA_TEXT_SLOT(S::slotInfos2, Infos2, PMString),
	VOMRA_NUMBER_SLOT(S::slotPostScript, PostScriptID),
	VOMRA_NUMBER_SLOT(S::slotSequenceNr, SequenceNr),
	VOMRA_NUMBER_SLOT(S::slotShowSequenceNr, ShowSequenceNr),
	VOMRA_NUMBER_SLOT(S::slotTextflowType, TextflowType),
	VOMRA_NUMBER_SLOT(S::slotBuildUsage, BuildUsage),
	VOMRA_NUMBER_SLOT(S::slotTextflowUsage, TextflowUsage),
	VOMRA_NUMBER_SLOT(S::slotAdaptSequ, AdaptSequ),
	VOMRA_TEXT_SLOT(S::slotAdaptGroup, AdaptGroup, PMString),
	// The member list is read only (with the group id).
	VOMRA_SLOT(S::slotGroupMember, svalue = t.GetGroupMembers(); value = t.GetGroupID(), ),
	VOMRA_NUMBER_SLOT(S::slotPageitemID, PageitemID),
	VOMRA_TEXT_SLOT(S::slotImageInfos, ImageInfos, cstring),
	VOMRA_NUMBER_SLOT(S::slotWatchGeomtry, WatchGeometry),
	VOMRA_TEXT_SLOT(S::slotLayoutRules, LayoutRules, cstring),
	VOMRA_NUMBER_SLOT(S::slotTempID, TempID),
	VOMRA_SLOT(S::slotOldFrame, svalue = t.reserved().fReservedID1.s1,
		t.set_reserved(&T::tag_reserved::fReservedID1, &idtype::s1, svalue)),
	VOMRA_NUMBER_SLOT(S::slotParentGroupID, ParentGroupID),
	VOMRA_NUMBER_SLOT(S::slotOldGroupID, OldVomraGroup),
	VOMRA_NUMBER_SLOT(S::slotOldParentGroupID, OldVomraParentGroup),
	VOMRA_NUMBER_SLOT(S::slotOldGroupUID, OldVomraGroupUID),
	VOMRA_TEXT_SLOT(S::slotSmartitemInfo, SmartItemInfos, cstring),
	VOMRA_NUMBER_SLOT(S::slotObjectNameID, ObjectNameID),
	VOMRA_ID_SLOT(S::slotBuildByID1, BuildByID, l1, value),
	VOMRA_ID_SLOT(S::slotBuildByID2, BuildByID, l2, value),
	VOMRA_ID_SLOT(S::slotBuildByID3, BuildByID, l3, value),
	VOMRA_ID_SLOT(S::slotBuildByStringID, BuildByID, s1, svalue),
	VOMRA_NUMBER_SLOT(S::slotChapter, Chapter),
	VOMRA_NUMBER_SLOT(S::slotChapterRule, ChapterRule),
	VOMRA_NUMBER_SLOT(S::slotContinue, IsContinue),
	// Read only: the frame UID and group id as the stored tag line had them.
	VOMRA_SLOT(kSlotReadFrameUID, value = t.reserved().fReservedID3.l1, ),
	VOMRA_SLOT(kSlotReadGroupID, value = t.reserved().fReservedID3.l2, ),
	VOMRA_NUMBER_SLOT(kSlotOldLayer, OldLayer),
	VOMRA_SLOT(S::slotHeightFromTemplate, svalue = cstring(nullptr, "%lf", ToDouble(t.GetHeightFromTemplate())),
		t.SetHeightFromTemplate(PMReal(atof(svalue.c_str())))),
	VOMRA_SLOT(S::slotOriginBBox, svalue = origin_box_text(t.GetOriginBBox()), t.SetOriginBBox(r)),
	VOMRA_TEXT_SLOT(S::slotPrefix, Prefix, cstring),
	VOMRA_TEXT_SLOT(S::slotPostfix, Postfix, cstring),
	VOMRA_TEXT_SLOT(S::slotPrefixIfEmpty, PrefixIfEmpty, cstring),
	VOMRA_TEXT_SLOT(S::slotPostfixIfEmpty, PostfixIfEmpty, cstring),
	VOMRA_NUMBER_SLOT(S::slotRepetitionParent, RepetitionParent),
	VOMRA_NUMBER_SLOT(S::slotOriginalTemplate, OriginalTemplate),
	VOMRA_NUMBER_SLOT(S::slotOrgTemplate, OrgPageitemID),
	VOMRA_NUMBER_SLOT(S::slotMyID, MyID),
	VOMRA_TEXT_SLOT(S::slotFuncVars, FunctionVariables, cstring),
	VOMRA_TEXT_SLOT(S::slotHashValues, ValueHashes, cstring),
	VOMRA_NUMBER_SLOT(S::slotStaticLink, StaticLink),
	// Changed only: the state, without modification date or repaint.
	VOMRA_SLOT(kSlotState, , t.state = static_cast<int>(value)),
};

#undef VOMRA_SLOT
#undef VOMRA_NUMBER_SLOT
#undef VOMRA_TEXT_SLOT
#undef VOMRA_ID_SLOT

// The row of a slot; null for slot 0 and the unknown ones.
const slot_row* slot_row_of(int slot)
{
	static const auto byNumber = [] {
		std::array<const slot_row*, kSlotState + 1> rows {};
		for (const slot_row& row : kSlotRows)
			rows[static_cast<size_t>(row.slot)] = &row;
		return rows;
	}();
	return slot >= 0 && slot <= kSlotState ? byNumber[static_cast<size_t>(slot)] : nullptr;
}

}  // namespace

void DataLinkDataTagTextAttr::GetValue(int slot, long& value, cstring& svalue) const
{
	value = 0;
	svalue.clear();
	if (const slot_row* row = slot_row_of(slot))
		row->get(*this, value, svalue);
}

void DataLinkDataTagTextAttr::ChangeValue(int slot, long value, const cstring& svalue, const PMRect_& r)
{
	if (const slot_row* row = slot_row_of(slot))
		row->set(*this, value, svalue, r);
}

namespace {

// The keys of stMacroRows as texts, made once: every statement of every
// placeholder gets all of them.
const std::array<cstring, std::size(stMacroRows)>& macro_keys()
{
	static const auto keys = [] {
		std::array<cstring, std::size(stMacroRows)> k;
		for (size_t i = 0; i < k.size(); ++i)
			k[i] = cstring(stMacroRows[i].key);
		return k;
	}();
	return keys;
}

}  // namespace

namespace {

// The number of texts among the rows of stMacroRows before row i.
constexpr size_t text_slot(size_t i)
{
	size_t n = 0;
	for (size_t k = 0; k < i; ++k)
		n += stMacroRows[k].what == macro_row::text ? 1 : 0;
	return n;
}

// The values of stMacroRows of one tag, taken when made: a statement asks
// for them only when it looks a translation up, which most runs never do.
class macro_values final : public statement::translation_source {
public:
	explicit macro_values(const DataLinkDataTagTextAttr& t)
	{
		take(t, std::make_index_sequence<std::size(stMacroRows)>());
	}

	void put(statement& to) const override
	{
		const auto& keys = macro_keys();
		size_t text = 0;
		for (size_t i = 0; i < keys.size(); ++i) {
			switch (stMacroRows[i].what) {
			case macro_row::number: put_number(to, keys[i], fNumbers[i]); break;
			case macro_row::text: put_text(to, keys[i], fTexts[text++], true); break;
			case macro_row::real: put_real(to, keys[i], fReal); break;
			}
		}
	}

private:
	// Each row read as its kind says, the kind told when compiled.
	template <size_t... I>
	void take(const DataLinkDataTagTextAttr& t, std::index_sequence<I...>)
	{
		const E& e = t.extras();
		(take_row<I>(t, e), ...);
	}
	template <size_t I>
	void take_row(const DataLinkDataTagTextAttr& t, [[maybe_unused]] const E& e)
	{
		constexpr macro_row row = stMacroRows[I];
		if constexpr (row.what == macro_row::number)
			fNumbers[I] = static_cast<SInt32>(row.get_number(t));
		else if constexpr (row.what == macro_row::text) {
			// Most of the texts are empty: the empty one made is theirs.
			const cstring& text = row.get_text(t, e);
			if (!text.empty())
				fTexts[text_slot(I)] = text;
		}
		else
			fReal = ToDouble(t.GetHeightFromTemplate());
	}

	std::array<SInt32, std::size(stMacroRows)> fNumbers {};
	std::array<cstring, text_slot(std::size(stMacroRows))> fTexts;
	double fReal = 0.0;
};

}  // namespace

void DataLinkDataTagTextAttr::AddTrans(statement* stmt) const
{
	if (stmt)
		stmt->add_source(std::make_unique<macro_values>(*this));
}

void DataLinkDataTagTextAttr::ReplaceValues(cstring& tmp) const
{
	const tag_extras& e = extras();
	for (const macro_row& row : stMacroRows) {
		const cstring macro = cstring("<") + row.key + ">";
		switch (row.what) {
		case macro_row::number: tmp.replace_all(macro, cstring(static_cast<SInt32>(row.get_number(*this)))); break;
		case macro_row::text: tmp.replace_qu(macro, row.get_text(*this, e)); break;
		case macro_row::real:
			tmp.replace_all(macro, cstring(nullptr, "%lf", ToDouble(GetHeightFromTemplate())));
			break;
		}
	}
}
