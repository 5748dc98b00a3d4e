// The placeholder tag's values by slot number (GetValue, ChangeValue) and its
// attributes as statement translations (AddTrans) and text macros
// (ReplaceValues). The slot numbers are StdAttributesEnum::SlotIds
// (tagslots.h).

#include <cstdlib>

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
	cstring (*get_text)(const DataLinkDataTagTextAttr&);
};

typedef DataLinkDataTagTextAttr T;
const macro_row stMacroRows[] = {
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
	{"&Name", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetName(); }},
	{"&Table", macro_row::text, nullptr, [](const T& t) -> cstring { return t.fTable; }},
	{"Grid", macro_row::number, [](const T& t) -> long { return t.GetGridID(); }, nullptr},
	{"GridElement", macro_row::number, [](const T& t) -> long { return t.GetGridElementID(); }, nullptr},
	{"PreRule", macro_row::number, [](const T& t) -> long { return t.GetPreRuleID(); }, nullptr},
	{"PostRule", macro_row::number, [](const T& t) -> long { return t.GetPostRuleID(); }, nullptr},
	{"&PreRuleParams", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetPreRuleParams(); }},
	{"&PostRuleParams", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetPostRuleParams(); }},
	{"&AdParams", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetAdParams(); }},
	{"&Infos1", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetInfos1(); }},
	{"&Infos2", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetInfos2(); }},
	{"SequenceNr", macro_row::number, [](const T& t) -> long { return t.GetSequenceNr(); }, nullptr},
	{"PostScript", macro_row::number, [](const T& t) -> long { return t.GetPostScriptID(); }, nullptr},
	{"ShowPostScript", macro_row::number, [](const T& t) -> long { return t.GetShowSequenceNr(); }, nullptr},
	{"TextflowType", macro_row::number, [](const T& t) -> long { return t.GetTextflowType(); }, nullptr},
	{"TextflowOnly", macro_row::number, [](const T& t) -> long { return t.GetTextflowUsage(); }, nullptr},
	{"AdaptSequ", macro_row::number, [](const T& t) -> long { return t.GetAdaptSequ(); }, nullptr},
	{"&AdaptGroup", macro_row::text, nullptr, [](const T& t) -> cstring { return t.GetAdaptGroup(); }},
	{"PageitemID", macro_row::number, [](const T& t) -> long { return t.GetPageitemID(); }, nullptr},
	{"OrgPageitemID", macro_row::number, [](const T& t) -> long { return t.GetOrgPageitemID(); }, nullptr},
	{"ObjectNameID", macro_row::number, [](const T& t) -> long { return t.GetObjectNameID(); }, nullptr},
	{"Chapter", macro_row::number, [](const T& t) -> long { return t.GetChapter(); }, nullptr},
	{"ChapterRule", macro_row::number, [](const T& t) -> long { return t.GetChapterRule(); }, nullptr},
	{"IsContinue", macro_row::number, [](const T& t) -> long { return t.GetIsContinue(); }, nullptr},
	{"HeightFromTemplate", macro_row::real, nullptr, nullptr},
};

}  // namespace

void DataLinkDataTagTextAttr::GetValue(int slot, long& value, cstring& svalue) const
{
	value = 0;
	svalue.clear();
	const idtype id = GetID();
	const idtype buildBy = GetBuildByID();
	switch (slot) {
	case S::slotPlaceholder: value = GetPlaceholderID(); break;
	case S::slotID: value = id.l1; break;
	case S::slotID2: value = id.l2; break;
	case S::slotID3: value = id.l3; break;
	case S::slotClass: value = GetClassID(); break;
	case S::slotSelect: value = GetSelectID(); break;
	case S::slotSync: value = GetSyncID(); break;
	case S::slotUpdate: value = GetStoreID(); break;
	case S::slotLov: value = GetLovID(); break;
	case S::slotRelatedTo: value = GetRelatedToID(); break;
	case S::slotColor: value = GetColorID(); break;
	case S::slotSyncStateInvisible: value = GetSyncStateInvisible(); break;
	case S::slotLoadConstraint: value = GetLoadConstraint(); break;
	case S::slotFormat: value = GetFormat(); break;
	case S::slotName: svalue = GetName(); break;
	case S::slotTable: svalue = fTable; break;
	case S::slotCreated: svalue = date_digits(GetCreated()); break;
	case S::slotModified: svalue = date_digits(GetModified()); break;
	case S::slotGrid: value = GetGridID(); break;
	case S::slotGridElement: value = GetGridElementID(); break;
	case S::slotPreRule: value = GetPreRuleID(); break;
	case S::slotPostRule: value = GetPostRuleID(); break;
	case S::slotPreRuleParams: svalue = GetPreRuleParams(); break;
	case S::slotPostRuleParams: svalue = GetPostRuleParams(); break;
	case S::slotGroup: value = GetGroupID(); break;
	case S::slotAdParams: svalue = GetAdParams(); break;
	case S::slotStringID: svalue = id.s1; break;
	case S::slotInfos1: svalue = GetInfos1(); break;
	case S::slotInfos2: svalue = GetInfos2(); break;
	case S::slotPostScript: value = GetPostScriptID(); break;
	case S::slotSequenceNr: value = GetSequenceNr(); break;
	case S::slotShowSequenceNr: value = GetShowSequenceNr(); break;
	case S::slotTextflowType: value = GetTextflowType(); break;
	case S::slotBuildUsage: value = GetBuildUsage(); break;
	case S::slotTextflowUsage: value = GetTextflowUsage(); break;
	case S::slotAdaptSequ: value = GetAdaptSequ(); break;
	case S::slotAdaptGroup: svalue = GetAdaptGroup(); break;
	case S::slotGroupMember:
		svalue = GetGroupMembers();
		value = GetGroupID();
		break;
	case S::slotPageitemID: value = GetPageitemID(); break;
	case S::slotImageInfos: svalue = GetImageInfos(); break;
	case S::slotWatchGeomtry: value = GetWatchGeometry(); break;
	case S::slotLayoutRules: svalue = GetLayoutRules(); break;
	case S::slotTempID: value = GetTempID(); break;
	case S::slotOldFrame: svalue = fReservedID1.s1; break;
	case S::slotParentGroupID: value = GetParentGroupID(); break;
	case S::slotOldGroupID: value = GetOldVomraGroup(); break;
	case S::slotOldParentGroupID: value = GetOldVomraParentGroup(); break;
	case S::slotOldGroupUID: value = GetOldVomraGroupUID(); break;
	case S::slotSmartitemInfo: svalue = GetSmartItemInfos(); break;
	case S::slotObjectNameID: value = GetObjectNameID(); break;
	case S::slotBuildByID1: value = buildBy.l1; break;
	case S::slotBuildByID2: value = buildBy.l2; break;
	case S::slotBuildByID3: value = buildBy.l3; break;
	case S::slotBuildByStringID: svalue = buildBy.s1; break;
	case S::slotChapter: value = GetChapter(); break;
	case S::slotChapterRule: value = GetChapterRule(); break;
	case S::slotContinue: value = GetIsContinue(); break;
	case kSlotReadFrameUID: value = fReservedID3.l1; break;
	case kSlotReadGroupID: value = fReservedID3.l2; break;
	case kSlotOldLayer: value = GetOldLayer(); break;
	case S::slotHeightFromTemplate:
		svalue = cstring(nullptr, "%lf", ToDouble(GetHeightFromTemplate()));
		break;
	case S::slotOriginBBox: svalue = origin_box_text(GetOriginBBox()); break;
	case S::slotPrefix: svalue = GetPrefix(); break;
	case S::slotPostfix: svalue = GetPostfix(); break;
	case S::slotPrefixIfEmpty: svalue = GetPrefixIfEmpty(); break;
	case S::slotPostfixIfEmpty: svalue = GetPostfixIfEmpty(); break;
	case S::slotRepetitionParent: value = GetRepetitionParent(); break;
	case S::slotOriginalTemplate: value = GetOriginalTemplate(); break;
	case S::slotOrgTemplate: value = GetOrgPageitemID(); break;
	case S::slotMyID: value = GetMyID(); break;
	case S::slotFuncVars: svalue = GetFunctionVariables(); break;
	case S::slotHashValues: svalue = GetValueHashes(); break;
	case S::slotStaticLink: value = GetStaticLink(); break;
	default: break;  // slot 0, 128 and the unknown ones
	}
}

void DataLinkDataTagTextAttr::ChangeValue(int slot, long value, const cstring& svalue, const PMRect_& r)
{
	// The record id and the build-by id are changed part by part, the other
	// parts staying.
	idtype id = GetID();
	idtype buildBy = GetBuildByID();
	switch (slot) {
	case S::slotPlaceholder: SetPlaceholderID(value); break;
	case S::slotID: id.l1 = value; SetID(id); break;
	case S::slotID2: id.l2 = value; SetID(id); break;
	case S::slotID3: id.l3 = value; SetID(id); break;
	case S::slotStringID: id.s1 = svalue; SetID(id); break;
	case S::slotClass: SetClassID(value); break;
	case S::slotSelect: SetSelectID(value); break;
	case S::slotSync: SetSyncID(value); break;
	case S::slotUpdate: SetStoreID(value); break;
	case S::slotLov: SetLovID(value); break;
	case S::slotRelatedTo: SetRelatedToID(value); break;
	case S::slotColor: SetColorID(value); break;
	case S::slotSyncStateInvisible: SetSyncStateInvisible(value); break;
	case S::slotLoadConstraint: SetLoadConstraint(value); break;
	case S::slotFormat: SetFormat(value); break;
	case S::slotName: SetName(PMString(svalue)); break;
	case S::slotTable: SetTable(PMString(svalue)); break;
	case S::slotCreated: SetCreated(date_of(svalue)); break;
	case S::slotModified: SetModified(date_of(svalue)); break;
	case S::slotGrid: SetGridID(value); break;
	case S::slotGridElement: SetGridElementID(value); break;
	case S::slotPreRule: SetPreRuleID(value); break;
	case S::slotPostRule: SetPostRuleID(value); break;
	case S::slotPreRuleParams: SetPreRuleParams(PMString(svalue)); break;
	case S::slotPostRuleParams: SetPostRuleParams(PMString(svalue)); break;
	case S::slotGroup: SetGroupID(value, false); break;
	case S::slotAdParams: SetAdParams(PMString(svalue)); break;
	case S::slotInfos1: SetInfos1(PMString(svalue)); break;
	case S::slotInfos2: SetInfos2(PMString(svalue)); break;
	case S::slotPostScript: SetPostScriptID(value); break;
	case S::slotSequenceNr: SetSequenceNr(value); break;
	case S::slotShowSequenceNr: SetShowSequenceNr(value); break;
	case S::slotTextflowType: SetTextflowType(value); break;
	case S::slotBuildUsage: SetBuildUsage(value); break;
	case S::slotTextflowUsage: SetTextflowUsage(value); break;
	case S::slotAdaptSequ: SetAdaptSequ(value); break;
	case S::slotAdaptGroup: SetAdaptGroup(PMString(svalue)); break;
	case S::slotPageitemID: SetPageitemID(value); break;
	case S::slotImageInfos: SetImageInfos(svalue); break;
	case S::slotWatchGeomtry: SetWatchGeometry(value); break;
	case S::slotLayoutRules: SetLayoutRules(svalue); break;
	case S::slotTempID: SetTempID(value); break;
	case S::slotOldFrame: fReservedID1.s1 = svalue; break;
	case S::slotParentGroupID: SetParentGroupID(value); break;
	case S::slotOldGroupID: SetOldVomraGroup(value); break;
	case S::slotOldParentGroupID: SetOldVomraParentGroup(value); break;
	case S::slotOldGroupUID: SetOldVomraGroupUID(value); break;
	case S::slotSmartitemInfo: SetSmartItemInfos(svalue); break;
	case S::slotObjectNameID: SetObjectNameID(value); break;
	case S::slotBuildByID1: buildBy.l1 = value; SetBuildByID(buildBy); break;
	case S::slotBuildByID2: buildBy.l2 = value; SetBuildByID(buildBy); break;
	case S::slotBuildByID3: buildBy.l3 = value; SetBuildByID(buildBy); break;
	case S::slotBuildByStringID: buildBy.s1 = svalue; SetBuildByID(buildBy); break;
	case S::slotChapter: SetChapter(value); break;
	case S::slotChapterRule: SetChapterRule(value); break;
	case S::slotContinue: SetIsContinue(value); break;
	case kSlotOldLayer: SetOldLayer(value); break;
	case S::slotHeightFromTemplate: SetHeightFromTemplate(PMReal(atof(svalue.c_str()))); break;
	case S::slotOriginBBox: SetOriginBBox(r); break;
	case S::slotPrefix: SetPrefix(svalue); break;
	case S::slotPostfix: SetPostfix(svalue); break;
	case S::slotPrefixIfEmpty: SetPrefixIfEmpty(svalue); break;
	case S::slotPostfixIfEmpty: SetPostfixIfEmpty(svalue); break;
	case S::slotRepetitionParent: SetRepetitionParent(value); break;
	case S::slotOriginalTemplate: SetOriginalTemplate(value); break;
	case S::slotOrgTemplate: SetOrgPageitemID(value); break;
	case S::slotMyID: SetMyID(value); break;
	case S::slotFuncVars: SetFunctionVariables(svalue); break;
	case S::slotHashValues: SetValueHashes(svalue); break;
	case S::slotStaticLink: SetStaticLink(value); break;
	case kSlotState: state = static_cast<int>(value); break;  // no modification date, no repaint
	default: break;  // slot 0, the group member list, 58, 59 and the unknown ones
	}
}

void DataLinkDataTagTextAttr::AddTrans(statement* stmt) const
{
	if (!stmt)
		return;
	for (const macro_row& row : stMacroRows) {
		switch (row.what) {
		case macro_row::number: stmt->add_trans(row.key, static_cast<SInt32>(row.get_number(*this))); break;
		case macro_row::text: stmt->add_trans(row.key, row.get_text(*this), true); break;
		case macro_row::real: stmt->add_trans(row.key, ToDouble(GetHeightFromTemplate())); break;
		}
	}
}

void DataLinkDataTagTextAttr::ReplaceValues(cstring& tmp) const
{
	for (const macro_row& row : stMacroRows) {
		const cstring macro = cstring("<") + row.key + ">";
		switch (row.what) {
		case macro_row::number: tmp.replace_all(macro, cstring(static_cast<SInt32>(row.get_number(*this)))); break;
		case macro_row::text: tmp.replace_qu(macro, row.get_text(*this)); break;
		case macro_row::real:
			tmp.replace_all(macro, cstring(nullptr, "%lf", ToDouble(GetHeightFromTemplate())));
			break;
		}
	}
}
