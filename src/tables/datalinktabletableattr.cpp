#include "tables/datalinktabletableattr.h"

#include "tables/attrtext.h"

namespace {

using attrtext::item;
using attrtext::kind;
using TableA = DataLinkTableTableAttr;

bool gSafeTaggedText = false;

// The text form, in its stored order: 32 pairs.
const item<TableA> kTableItems[] = {
	{"RootTableRecordID", kind::id, nullptr, nullptr, &TableA::fID},
	{"OjectName", kind::text, nullptr, &TableA::fObjectName},
	{"Groups", kind::tagged, nullptr, &TableA::fGroups},
	{"MoreGroups", kind::text, nullptr, &TableA::fMoreGroups},
	{"Preprocess", kind::text, nullptr, &TableA::fPreprocess},
	{"Postprocess", kind::text, nullptr, &TableA::fPostprocess},
	{"ParentTable", kind::id, nullptr, nullptr, &TableA::fParentTable},
	{"ShowGroups", kind::integer, &TableA::fShowGroups},
	{"PlaceholderID", kind::integer, &TableA::fPlaceholderID},
	{"AutoRemove", kind::integer, &TableA::fAutoRemove},
	{"OriginalText", kind::original, nullptr, &TableA::fOriginalText},
	{"SudokuFirstCell", kind::id, nullptr, nullptr, &TableA::fSudokuFirstCell},
	{"ReservedLong", kind::integer, &TableA::fUnusedLong4},
	// Stored documents carry the cell mappings and Info1 under these keys.
	{"ReservedString3", kind::text, nullptr, &TableA::fCellMappings},
	{"ReservedString4", kind::text, nullptr, &TableA::fUnusedStr4},
	{"Reserved1", kind::id, nullptr, nullptr, &TableA::fUnusedID3},
	{"Reserved2", kind::id, nullptr, nullptr, &TableA::fUnusedID4},
};

const attrtext::keys<TableA>& table_item_keys()
{
	static const attrtext::keys<TableA> keys(kTableItems, std::size(kTableItems));
	return keys;
}

}  // namespace

IDataLinkTableTableAttr::IDataLinkTableTableAttr(cdocobject* parent)
	: cdocobject(UIDRef::gNull, IID_IDATALINKTABLETABLEATTR, false), fParent(parent)
{
}

IDataLinkTableTableAttr* IDataLinkTableTableAttr::Instantiate(cdocobject* parent)
{
	return new DataLinkTableTableAttr(parent);
}

bool IDataLinkTableTableAttr::set_safe_taggedtext(bool safe)
{
	const bool was = gSafeTaggedText;
	gSafeTaggedText = safe;
	return was;
}

bool IDataLinkTableTableAttr::safe_taggedtext() { return gSafeTaggedText; }

DataLinkTableTableAttr::DataLinkTableTableAttr(cdocobject* parent) : IDataLinkTableTableAttr(parent) {}

cstring DataLinkTableTableAttr::WriteToString(bool forTaggedText) const
{
	attrtext::options opt;
	opt.tagged = forTaggedText;
	opt.base64 = gSafeTaggedText;
	return attrtext::write(*this, kTableItems, std::size(kTableItems), opt);
}

void DataLinkTableTableAttr::ReadFromString(const cstring& text) { attrtext::read(*this, table_item_keys(), text); }


void DataLinkTableTableAttr::DoInitTable()
{
	SetID(idtype(0L, 0L, 0L, cstring()));
	SetObjectName(cstring());
	SetGroups(cstring());
	SetMoreGroups(cstring());
	SetCellMappings(cstring());
}

void DataLinkTableTableAttr::DoInit(int32 onlyThis)
{
	const idtype zero(0L, 0L, 0L, cstring());
	if (onlyThis == 1) {
		fID = zero;
		return;
	}
	if (onlyThis != 0)
		return;
	fID = fSudokuFirstCell = fParentTable = fUnusedID3 = fUnusedID4 = zero;
	for (cstring* s : {&fObjectName, &fGroups, &fPreprocess, &fPostprocess, &fOriginalText, &fUnusedStr1,
			 &fMoreGroups, &fCellMappings, &fUnusedStr4})
		s->clear();
	fShowGroups = fPlaceholderID = fAutoRemove = fUnusedLong4 = 0;
}

void DataLinkTableTableAttr::CopyFrom(const IDataLinkTableTableAttr* org)
{
	if (!org || org == this)
		return;
	SetID(org->GetID());
	SetObjectName(org->GetObjectName());
	SetGroups(org->GetGroups());
	SetMoreGroups(org->GetMoreGroups());
	SetShowGroups(org->GetShowGroups());
	SetPreprocess(org->GetPreprocess());
	SetPostprocess(org->GetPostprocess());
	SetPlaceholderID(org->GetPlaceholderID());
	SetOriginalText(org->GetOriginalText());
	SetSudokuFirstCell(org->GetSudokuFirstCell());
	SetParentTable(org->GetParentTable());
	SetCellMappings(org->GetCellMappings());
	SetAutoRemove(org->GetAutoRemove());
	SetInfo1(org->GetInfo1());
	SetInfo2(org->GetInfo2());
	SetTemplateID(org->GetTemplateID());
	SetUseGroupsAsStyle(org->GetUseGroupsAsStyle());
}

void DataLinkTableTableAttr::SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id)
{
	switch (slot) {
	case kTableID: SetID(id); break;
	case kTableGroups: SetGroups(svalue); break;
	case kTableObjectName: SetObjectName(svalue); break;
	case kTableShowGroups: SetShowGroups(value); break;
	case kInitTable: DoInitTable(); break;
	case kTablePreprocess: SetPreprocess(svalue); break;
	case kTablePostprocess: SetPostprocess(svalue); break;
	case kTablePlaceholderID: SetPlaceholderID(value); break;
	case kTableOriginalText: SetOriginalText(svalue); break;
	case kTableSudokuFirstCell: SetSudokuFirstCell(id); break;
	case kTableParentUID: {
		idtype p = fParentTable;
		p.l1 = value;
		SetParentTable(p);
		break;
	}
	case kTableMoreGroups: SetMoreGroups(svalue); break;
	case kTableAutoRemove: SetAutoRemove(value); break;
	case kTableScriptHelper: fUnusedLong4 = value; break;
	case kCellMappings: SetCellMappings(svalue); break;
	case kTableInfo1: SetInfo1(svalue); break;
	case kTableInfo2: SetInfo2(svalue); break;
	case kTableTemplateID: SetTemplateID(value); break;
	case kTableUseGroupAsStyle: SetUseGroupsAsStyle(value); break;
	case kResetTableModuleData: {
		const idtype zero(0L, 0L, 0L, cstring());
		DoInitTable();
		SetShowGroups(0);
		SetPreprocess(cstring());
		SetPostprocess(cstring());
		SetPlaceholderID(0);
		SetOriginalText(cstring());
		SetSudokuFirstCell(zero);
		SetParentTable(zero);
		SetAutoRemove(0);
		SetInfo1(cstring());
		SetInfo2(cstring());
		SetTemplateID(0);
		SetUseGroupsAsStyle(0);
		break;
	}
	default: break;
	}
}

void DataLinkTableTableAttr::GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const
{
	switch (slot) {
	case kTableID: id = GetID(); break;
	case kTableGroups: svalue = GetGroups(); break;
	case kTableObjectName: svalue = GetObjectName(); break;
	case kTableShowGroups: value = GetShowGroups(); break;
	case kTablePreprocess: svalue = GetPreprocess(); break;
	case kTablePostprocess: svalue = GetPostprocess(); break;
	case kTablePlaceholderID: value = GetPlaceholderID(); break;
	case kTableOriginalText: svalue = GetOriginalText(); break;
	case kTableSudokuFirstCell: id = GetSudokuFirstCell(); break;
	case kTableParentUID: value = fParentTable.l1; break;
	case kTableMoreGroups: svalue = GetMoreGroups(); break;
	case kTableAutoRemove: value = GetAutoRemove(); break;
	case kCellMappings: svalue = GetCellMappings(); break;
	case kTableInfo1: svalue = GetInfo1(); break;
	case kTableInfo2: svalue = GetInfo2(); break;
	case kTableTemplateID: value = GetTemplateID(); break;
	case kTableUseGroupAsStyle: value = GetUseGroupsAsStyle(); break;
	default: break;
	}
}
