#include "tables/datalinktableattr.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "base/cscanner.h"
#include "base/textconv.h"
#include "tables/attrtext.h"
#include "tables/tablelists.h"

namespace {

using attrtext::item;
using attrtext::kind;
using CellA = DataLinkTableAttr;

// The text form, in its stored order: 39 rows, 69 items.
const item<CellA> kCellItems[] = {
	{"ColActionID", kind::integer, &CellA::fColActionID},
	{"ColMany", kind::integer, &CellA::fColMany},
	{"ColGroup", kind::text, nullptr, &CellA::fColGroup},
	{"ColGroupPrefix1", kind::text, nullptr, &CellA::fColGroupPrefix1},
	{"ColGroupPrefixN", kind::text, nullptr, &CellA::fColGroupPrefixN},
	{"ColID", kind::id, nullptr, nullptr, &CellA::fColID},
	{"RowActionID", kind::integer, &CellA::fRowActionID},
	{"RowMany", kind::integer, &CellA::fRowMany},
	{"RowGroup", kind::text, nullptr, &CellA::fRowGroup},
	{"RowGroupPrefix1", kind::text, nullptr, &CellA::fRowGroupPrefix1},
	{"RowGroupPrefixN", kind::text, nullptr, &CellA::fRowGroupPrefixN},
	{"RowID", kind::id, nullptr, nullptr, &CellA::fRowID},
	{"Groups", kind::tagged, nullptr, &CellA::fGroups},
	{"ContentType", kind::integer, &CellA::fContentType},
	{"ContentTypeEntry", kind::integer, &CellA::fContentTypeEntry},
	{"ContentMap", kind::map, nullptr, nullptr, &CellA::fContentMap},
	{"Preprocess", kind::text, nullptr, &CellA::fPreprocess},
	{"Postprocess", kind::text, nullptr, &CellA::fPostprocess},
	{"IdentMappings", kind::text, nullptr, &CellA::fIdentMappings},
	{"ContentID", kind::id, nullptr, nullptr, &CellA::fContentID},
	{"ColFirstLast", kind::integer, &CellA::fColFirstLast},
	{"RowFirstLast", kind::integer, &CellA::fRowFirstLast},
	{"ColOmitActionID", kind::integer, &CellA::fColOmitActionID},
	{"RowOmitActionID", kind::integer, &CellA::fRowOmitActionID},
	{"RepeatContent", kind::integer, &CellA::fRepeatContent},
	// The members themselves, not the getters' corrected values.
	{"ColBlockSize", kind::integer, &CellA::fColBlockSize},
	{"RowBlockSize", kind::integer, &CellA::fRowBlockSize},
	{"CellID", kind::id, nullptr, nullptr, &CellA::fCellID},
	{"ColParentID", kind::id, nullptr, nullptr, &CellA::fColParentID},
	{"RowParentID", kind::id, nullptr, nullptr, &CellA::fRowParentID},
	{"ReservedString2", kind::text, nullptr, &CellA::fString2},
	{"ReservedString3", kind::text, nullptr, &CellA::fString3},
	{"CellFunctionVariables", kind::text, nullptr, &CellA::fString4},
	{"ReservedID2", kind::id, nullptr, nullptr, &CellA::fID2},
	{"ReservedID3", kind::id, nullptr, nullptr, &CellA::fID3},
	{"ReservedID4", kind::id, nullptr, nullptr, &CellA::fID4},
	{"ReservedLong4", kind::integer, &CellA::fLong4},
	{"ReservedLong5", kind::integer, &CellA::fLong5},
	{"ReservedLong6", kind::integer, &CellA::fLong6},
};

const attrtext::keys<CellA>& cell_item_keys()
{
	static const attrtext::keys<CellA> keys(kCellItems, std::size(kCellItems));
	return keys;
}

// A code of the content map into its source value (Part of GetCurrentID):
// number 0..2 of an id, 3 its string; false for no source.
bool content_id_source(long code, const idtype& root, const idtype& col, const idtype& row, const idtype*& from, int& part)
{
	if (code >= 2 && code <= 5) {
		from = &root;
		part = static_cast<int>(code - 2);
	} else if (code >= 7 && code <= 10) {
		from = &col;
		part = static_cast<int>(code - 7);
	} else if (code >= 12 && code <= 15) {
		from = &row;
		part = static_cast<int>(code - 12);
	} else {
		return false;
	}
	return true;
}

long content_id_number(const idtype& id, int part) { return part == 0 ? id.l1 : part == 1 ? id.l2 : id.l3; }

}  // namespace

IDataLinkTableAttr::IDataLinkTableAttr(cdocobject* parent)
	: cdocobject(UIDRef::gNull, IID_IDATALINKTABLEATTR, false), fParent(parent)
{
}

IDataLinkTableAttr* IDataLinkTableAttr::Instantiate(cdocobject* parent) { return new DataLinkTableAttr(parent); }

DataLinkTableAttr::DataLinkTableAttr(cdocobject* parent) : IDataLinkTableAttr(parent) { InitCellID(); }

cstring DataLinkTableAttr::WriteToString() const { return attrtext::write(*this, kCellItems, std::size(kCellItems)); }

void DataLinkTableAttr::ReadFromString(const cstring& text) { attrtext::read(*this, cell_item_keys(), text); }

void DataLinkTableAttr::SetColBlockSize(int32 v) { attrtext::set_if(fColBlockSize, v); }
void DataLinkTableAttr::SetRowBlockSize(int32 v) { attrtext::set_if(fRowBlockSize, v); }

void DataLinkTableAttr::SetOriginalCell(int32 row, int32 column)
{
	attrtext::set_if(fID2.l1, row);
	attrtext::set_if(fID2.l2, column);
}

void DataLinkTableAttr::GetOriginalCell(int32& row, int32& column) const
{
	row = fID2.l1;
	column = fID2.l2;
}

void DataLinkTableAttr::SetOwnerCell(int32 row, int32 column)
{
	attrtext::set_if(fID3.l1, row);
	attrtext::set_if(fID3.l2, column);
}

void DataLinkTableAttr::GetOwnerCell(int32& row, int32& column) const
{
	row = fID3.l1;
	column = fID3.l2;
}

void DataLinkTableAttr::InitCell()
{
	InitCellID();
	Init(0);
}

void DataLinkTableAttr::Init(int32 onlyThis)
{
	if (onlyThis != 0 && onlyThis != 1)
		return;
	fCellID = idtype(0L, 0L);
	if (onlyThis == 1)
		return;
	const idtype pair(0L, 0L), zero(0L, 0L, 0L, cstring());
	fColParentID = fRowParentID = pair;
	fColActionID = fColOmitActionID = fColMany = fRowActionID = fRowOmitActionID = fRowMany = 0;
	fContentType = fContentTypeEntry = fColFirstLast = fRowFirstLast = fRepeatContent = 0;
	fLong4 = fLong5 = fLong6 = 0;
	for (cstring* s : {&fColGroup, &fColGroupPrefix1, &fColGroupPrefixN, &fRowGroup, &fRowGroupPrefix1,
			 &fRowGroupPrefixN, &fGroups, &fPreprocess, &fPostprocess, &fIdentMappings, &fString2, &fString3,
			 &fString4})
		s->clear();
	fColID = fRowID = fContentID = fID2 = fID3 = fID4 = zero;
	fContentMap = idtype(0L, 0L, 0L, 0L);
	fTint = PMReal(1.0);
	fColorUID = UID(0);
	fColBlockSize = fRowBlockSize = 1;
}

void DataLinkTableAttr::CopyFrom(const IDataLinkTableAttr* org)
{
	if (!org || org == this)
		return;
	SetCellID(org->GetCellID());
	SetColParentID(org->GetColParentID());
	SetColActionID(org->GetColActionID());
	SetColOmitActionID(org->GetColOmitActionID());
	SetColMany(org->GetColMany());
	SetColGroup(org->GetColGroup());
	SetColGroupPrefix1(org->GetColGroupPrefix1());
	SetColGroupPrefixN(org->GetColGroupPrefixN());
	SetColID(org->GetColID());
	SetColBlockSize(org->GetColBlockSize());
	SetRowParentID(org->GetRowParentID());
	SetRowActionID(org->GetRowActionID());
	SetRowOmitActionID(org->GetRowOmitActionID());
	SetRowMany(org->GetRowMany());
	SetRowGroup(org->GetRowGroup());
	SetRowGroupPrefix1(org->GetRowGroupPrefix1());
	SetRowGroupPrefixN(org->GetRowGroupPrefixN());
	SetRowID(org->GetRowID());
	SetRowBlockSize(org->GetRowBlockSize());
	SetGroups(org->GetGroups());
	SetContentType(org->GetContentType());
	SetContentTypeEntry(org->GetContentTypeEntry());
	SetContentID(org->GetContentID());
	SetContentMap(org->GetContentMap());
	SetPreprocess(org->GetPreprocess());
	SetPostprocess(org->GetPostprocess());
	SetColFirstLast(org->GetColFirstLast());
	SetRowFirstLast(org->GetRowFirstLast());
	SetTint(org->GetTint());
	SetColorUID(org->GetColorUID());
	SetIdentMappings(org->GetIdentMappings());
	SetRepeatContent(org->GetRepeatContent());
	SetInfo1(org->GetInfo1());
	SetInfo2(org->GetInfo2());
	SetApplyOrder(org->GetApplyOrder());
	Set_fID2(org->Get_fID2());
	Set_fID3(org->Get_fID3());
	Set_fID4(org->Get_fID4());
	SetCellFunctionVariables(org->GetCellFunctionVariables());
}

idtype DataLinkTableAttr::GetCurrentID(const idtype& rootID) const
{
	if (fContentType != 0)
		return fContentID;
	idtype result(0L, 0L, 0L, cstring());
	const long codes[4] = {fContentMap.l1, fContentMap.l2, fContentMap.l3, fContentMap.l4};
	for (int pos = 0; pos < 4; ++pos) {
		const idtype* from = nullptr;
		int part = 0;
		if (!content_id_source(codes[pos], rootID, fColID, fRowID, from, part))
			continue;
		if (pos == 3) {
			result.s1 = part == 3 ? from->s1 : cstring(nullptr, "%ld", content_id_number(*from, part));
			continue;
		}
		const long v = part == 3 ? static_cast<long>(from->s1) : content_id_number(*from, part);
		(pos == 0 ? result.l1 : pos == 1 ? result.l2 : result.l3) = v;
	}
	return result;
}

void DataLinkTableAttr::SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id)
{
	// Strings written through slots keep at most kMaxSlotText bytes, cut
	// between characters.
	const cstring s = tablelists::cut_utf8(svalue, kMaxSlotText);
	switch (slot) {
	case kColActionID: SetColActionID(value); break;
	case kColOmitActionID: SetColOmitActionID(value); break;
	case kColMany: SetColMany(value); break;
	case kColGroup: SetColGroup(s); break;
	case kColGroupPrefix1: SetColGroupPrefix1(s); break;
	case kColGroupPrefixN: SetColGroupPrefixN(s); break;
	case kColID: SetColID(id); break;
	case kRowActionID: SetRowActionID(value); break;
	case kRowOmitActionID: SetRowOmitActionID(value); break;
	case kRowMany: SetRowMany(value); break;
	case kRowGroup: SetRowGroup(s); break;
	case kRowGroupPrefix1: SetRowGroupPrefix1(s); break;
	case kRowGroupPrefixN: SetRowGroupPrefixN(s); break;
	case kRowID: SetRowID(id); break;
	case kGroups: SetGroups(s); break;
	case kContentType: SetContentType(value); break;
	case kContentTypeEntry: SetContentTypeEntry(value); break;
	case kContentMap: SetContentMap(id); break;
	case kContentID: SetContentID(id); break;
	case kPreprocess: SetPreprocess(s); break;
	case kPostprocess: SetPostprocess(s); break;
	case kCellID: SetCellID(id); break;
	case kInitCellID: InitCellID(); break;
	case kInitCell: InitCell(); break;
	case kColParentID: SetColParentID(id); break;
	case kRowParentID: SetRowParentID(id); break;
	case kColFirstLast: SetColFirstLast(value); break;
	case kRowFirstLast: SetRowFirstLast(value); break;
	case kGroupColor: {
		// The colour UID, then the tint when it is written with a decimal
		// point; the text is used whole.
		cscanner sc = tablelists::scanner(svalue);
		if (sc.yylex(true, true) != cscanner::integer_)
			break;
		SetColorUID(UID(sc.yylong));
		if (sc.yylex(true, true) == cscanner::real_)
			SetTint(PMReal(sc.yydouble));
		break;
	}
	case kIdentMappings: SetIdentMappings(s); break;
	case kRepeatContent: SetRepeatContent(value); break;
	case kColBlockSize: SetColBlockSize(value); break;
	case kRowBlockSize: SetRowBlockSize(value); break;
	case kScriptHelper: fLong6 = value; break;
	case kCellInfo1: SetInfo1(s); break;
	case kCellInfo2: SetInfo2(s); break;
	case kCellOriginalCell: SetOriginalCell(id.l1, id.l2); break;
	case kCellApplyOrder: SetApplyOrder(value); break;
	case kCellOwnerCell: SetOwnerCell(id.l1, id.l2); break;
	case kCellFunctionVariables: SetCellFunctionVariables(svalue); break;
	case kPolicyCounter: SetPolicyCounter(GetPolicyCounter() + 1); break;
	case kWasEmptyCell: SetWasEmptyCell(value); break;
	case kGraphiCellData: SetGraphiCellData(s); break;
	default: break;
	}
}

void DataLinkTableAttr::GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const
{
	switch (slot) {
	case kColActionID: value = GetColActionID(); break;
	case kColOmitActionID: value = GetColOmitActionID(); break;
	case kColMany: value = GetColMany(); break;
	case kColGroup: svalue = GetColGroup(); break;
	case kColGroupPrefix1: svalue = GetColGroupPrefix1(); break;
	case kColGroupPrefixN: svalue = GetColGroupPrefixN(); break;
	case kColID: id = GetColID(); break;
	case kRowActionID: value = GetRowActionID(); break;
	case kRowOmitActionID: value = GetRowOmitActionID(); break;
	case kRowMany: value = GetRowMany(); break;
	case kRowGroup: svalue = GetRowGroup(); break;
	case kRowGroupPrefix1: svalue = GetRowGroupPrefix1(); break;
	case kRowGroupPrefixN: svalue = GetRowGroupPrefixN(); break;
	case kRowID: id = GetRowID(); break;
	case kGroups: svalue = GetGroups(); break;
	case kContentType: value = GetContentType(); break;
	case kContentTypeEntry: value = GetContentTypeEntry(); break;
	case kContentMap: id = GetContentMap(); break;
	case kContentID: id = GetContentID(); break;
	case kPreprocess: svalue = GetPreprocess(); break;
	case kPostprocess: svalue = GetPostprocess(); break;
	case kCellID: id = GetCellID(); break;
	case kColParentID: id = GetColParentID(); break;
	case kRowParentID: id = GetRowParentID(); break;
	case kCurrentID: id = GetCurrentID(id); break;
	case kColFirstLast: value = GetColFirstLast(); break;
	case kRowFirstLast: value = GetRowFirstLast(); break;
	case kGroupColor:
		svalue = cstring(nullptr, "%d %f", static_cast<int>(fColorUID.Get()), static_cast<double>(ToFloat(fTint)));
		break;
	case kIdentMappings: svalue = GetIdentMappings(); break;
	case kRepeatContent: value = GetRepeatContent(); break;
	case kColBlockSize: value = GetColBlockSize(); break;
	case kRowBlockSize: value = GetRowBlockSize(); break;
	case kCellInfo1: svalue = GetInfo1(); break;
	case kCellInfo2: svalue = GetInfo2(); break;
	case kCellOriginalCell: GetOriginalCell(id.l1, id.l2); break;
	case kCellApplyOrder: value = GetApplyOrder(); break;
	case kCellOwnerCell: GetOwnerCell(id.l1, id.l2); break;
	case kCellFunctionVariables: svalue = GetCellFunctionVariables(); break;
	case kPolicyCounter: value = GetPolicyCounter(); break;
	case kWasEmptyCell: value = GetWasEmptyCell(); break;
	case kGraphiCellData: svalue = GetGraphiCellData(); break;
	default: break;
	}
}
