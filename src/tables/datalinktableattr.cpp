/*
 * Implements the attribute of a table cell: its text form, access by slot number, resetting,
 * copying, and the working out of the record id the cell stands for. Frequently used values are
 * plain members, while the rarely set ones sit in a block that set_extra makes once a value
 * differs from its default; until then reads go to one shared set of defaults. WriteToString and
 * ReadFromString work from the item table, and SetSlot and GetSlot mostly pass on to the Get/Set
 * pairs. CopyFrom, the copying constructor and copy_of must agree on what a copy holds, so a
 * change to one of them concerns the others.
 */
#include "tables/datalinktableattr.h"

#include <cstdio>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

#include "base/cscanner.h"
#include "base/textconv.h"
#include "tables/attrslots.h"
#include "tables/attrtext.h"
#include "tables/tablelists.h"

namespace {

using attrtext::item;
using attrtext::kind;
using CellA = DataLinkTableAttr;
using CellX = DataLinkTableAttr::cell_extras;

// The text form, in its stored order: 39 rows, 69 items.
const item<CellA> kCellItems[] = {
	{"ColActionID", kind::integer, &CellA::fColActionID},
	{"ColMany", kind::integer, &CellA::fColMany},
	{"ColGroup", kind::text, nullptr, nullptr, nullptr, &CellX::fColGroup},
	{"ColGroupPrefix1", kind::text, nullptr, nullptr, nullptr, &CellX::fColGroupPrefix1},
	{"ColGroupPrefixN", kind::text, nullptr, nullptr, nullptr, &CellX::fColGroupPrefixN},
	{"ColID", kind::id, nullptr, nullptr, nullptr, nullptr, &CellX::fColID},
	{"RowActionID", kind::integer, &CellA::fRowActionID},
	{"RowMany", kind::integer, &CellA::fRowMany},
	{"RowGroup", kind::text, nullptr, nullptr, nullptr, &CellX::fRowGroup},
	{"RowGroupPrefix1", kind::text, nullptr, nullptr, nullptr, &CellX::fRowGroupPrefix1},
	{"RowGroupPrefixN", kind::text, nullptr, nullptr, nullptr, &CellX::fRowGroupPrefixN},
	{"RowID", kind::id, nullptr, nullptr, &CellA::fRowID},
	{"Groups", kind::tagged, nullptr, nullptr, nullptr, &CellX::fGroups},
	{"ContentType", kind::integer, &CellA::fContentType},
	{"ContentTypeEntry", kind::integer, &CellA::fContentTypeEntry},
	{"ContentMap", kind::map, nullptr, nullptr, &CellA::fContentMap},
	{"Preprocess", kind::text, nullptr, nullptr, nullptr, &CellX::fPreprocess},
	{"Postprocess", kind::text, nullptr, nullptr, nullptr, &CellX::fPostprocess},
	{"IdentMappings", kind::text, nullptr, nullptr, nullptr, &CellX::fIdentMappings},
	{"ContentID", kind::id, nullptr, nullptr, nullptr, nullptr, &CellX::fContentID},
	{"ColFirstLast", kind::integer, &CellA::fColFirstLast},
	{"RowFirstLast", kind::integer, &CellA::fRowFirstLast},
	{"ColOmitActionID", kind::integer, &CellA::fColOmitActionID},
	{"RowOmitActionID", kind::integer, &CellA::fRowOmitActionID},
	{"RepeatContent", kind::integer, &CellA::fRepeatContent},
	// The members themselves, not the getters' corrected values.
	{"ColBlockSize", kind::integer, &CellA::fColBlockSize},
	{"RowBlockSize", kind::integer, &CellA::fRowBlockSize},
	{"CellID", kind::id, nullptr, nullptr, &CellA::fCellID},
	{"ColParentID", kind::id, nullptr, nullptr, nullptr, nullptr, &CellX::fColParentID},
	{"RowParentID", kind::id, nullptr, nullptr, &CellA::fRowParentID},
	{"ReservedString2", kind::text, nullptr, nullptr, nullptr, &CellX::fString2},
	{"ReservedString3", kind::text, nullptr, nullptr, nullptr, &CellX::fString3},
	{"CellFunctionVariables", kind::text, nullptr, nullptr, nullptr, &CellX::fString4},
	{"ReservedID2", kind::id, nullptr, nullptr, nullptr, nullptr, &CellX::fID2},
	{"ReservedID3", kind::id, nullptr, nullptr, &CellA::fID3},
	{"ReservedID4", kind::id, nullptr, nullptr, nullptr, nullptr, &CellX::fID4},
	{"ReservedLong4", kind::integer, &CellA::fLong4},
	{"ReservedLong5", kind::integer, &CellA::fLong5},
	{"ReservedLong6", kind::integer, &CellA::fLong6},
};

const attrtext::keys<CellA>& cell_item_keys()
{
	// Built on the first call and shared by later reads. It is made over kCellItems, so a new row
	// in that table needs no second entry here.
	static const attrtext::keys<CellA> keys(kCellItems, std::size(kCellItems));
	return keys;
}

// A code of the content map into its source value (Part of GetCurrentID):
// number 0..2 of an id, 3 its string; false for no source.
bool content_id_source(long code, const idtype& root, const idtype& col, const idtype& row, const idtype*& from, int& part)
{
	// Each source has four consecutive codes: 2 to 5 for the root, 7 to 10 for the column, 12 to
	// 15 for the row. Code 8 gives the column id and part 1, its second number.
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
		// Codes between the ranges, such as 0, 6 or 11, end here with from and part left as they
		// were, so the caller must test the result before using them.
		return false;
	}
	return true;
}

// Any part other than 0 or 1 yields l3, so callers must deal with part 3, the string, before
// calling.
long content_id_number(const idtype& id, int part) { return part == 0 ? id.l1 : part == 1 ? id.l2 : id.l3; }

}  // namespace

IDataLinkTableAttr::IDataLinkTableAttr(cdocobject* parent)
	: cdocobject(UIDRef::gNull, IID_IDATALINKTABLEATTR, false), fParent(parent)
{
}

IDataLinkTableAttr* IDataLinkTableAttr::Instantiate(cdocobject* parent) { return new DataLinkTableAttr(parent); }

// fCellID is the one member whose initial value is set here and not at its declaration. A virtual
// call inside a constructor runs this class's InitCellID, even when a derived object is being
// built.
DataLinkTableAttr::DataLinkTableAttr(cdocobject* parent) : IDataLinkTableAttr(parent) { InitCellID(); }

// One constant block serves every attribute that has none of its own. set_extra also compares
// against it, so its values decide when a block gets made.
const DataLinkTableAttr::cell_extras& DataLinkTableAttr::no_extras()
{
	static const cell_extras none;
	return none;
}

DataLinkTableAttr::cell_extras& DataLinkTableAttr::extras_for_write()
{
	// A reference returned from here is good only until Init(0), which drops the block.
	if (!fExtras)
		fExtras = std::make_unique<cell_extras>();
	return *fExtras;
}

cstring DataLinkTableAttr::WriteToString() const { return attrtext::write(*this, kCellItems, std::size(kCellItems)); }

void DataLinkTableAttr::ReadFromString(const cstring& text) { attrtext::read(*this, cell_item_keys(), text); }

// The value is stored as given, even 0 or less; the getter corrects it. After SetColBlockSize(0)
// the member and the text form hold 0 while GetColBlockSize answers 1.
void DataLinkTableAttr::SetColBlockSize(int32 v) { attrtext::set_if(fColBlockSize, v); }
void DataLinkTableAttr::SetRowBlockSize(int32 v) { attrtext::set_if(fRowBlockSize, v); }

namespace {

// A cell's row and column, kept in the first two numbers of an id.
void set_cell_pair(idtype& at, int32 row, int32 column)
{
	// Only l1 and l2 are touched. In fID3 the third number and the string hold WasEmptyCell and
	// GraphiCellData, which must survive a change of owner cell.
	attrtext::set_if(at.l1, row);
	attrtext::set_if(at.l2, column);
}

void get_cell_pair(const idtype& at, int32& row, int32& column)
{
	row = at.l1;
	column = at.l2;
}

}  // namespace

void DataLinkTableAttr::SetOriginalCell(int32 row, int32 column)
{
	// Going through set_extra keeps the block unmade for the pair 0, 0. For row 0 and column 5 the
	// first call does nothing and the second makes the block. The third number of fID2, the policy
	// counter, stays as it is.
	set_extra([](auto& e) -> auto& { return e.fID2.l1; }, row);
	set_extra([](auto& e) -> auto& { return e.fID2.l2; }, column);
}
void DataLinkTableAttr::GetOriginalCell(int32& row, int32& column) const { get_cell_pair(extras().fID2, row, column); }
void DataLinkTableAttr::SetOwnerCell(int32 row, int32 column) { set_cell_pair(fID3, row, column); }
void DataLinkTableAttr::GetOwnerCell(int32& row, int32& column) const { get_cell_pair(fID3, row, column); }

void DataLinkTableAttr::InitCell()
{
	// Init(0) runs second and sets the cell id again, so the id ends as two zero numbers, not the
	// single one InitCellID gives.
	InitCellID();
	Init(0);
}

void DataLinkTableAttr::Init(int32 onlyThis)
{
	if (onlyThis != 0 && onlyThis != 1)
		return;
	// Reached for both 0 and 1, so the cell id is reset either way.
	fCellID = idtype(0L, 0L);
	if (onlyThis == 1)
		return;
	// The block's defaults are the values the rarely set attributes start
	// from.
	fExtras.reset();
	const idtype pair(0L, 0L), zero(0L, 0L, 0L, cstring());
	fRowParentID = pair;
	fColActionID = fColOmitActionID = fColMany = fRowActionID = fRowOmitActionID = fRowMany = 0;
	fContentType = fContentTypeEntry = fColFirstLast = fRowFirstLast = fRepeatContent = 0;
	fLong4 = fLong5 = fLong6 = 0;
	fRowID = fID3 = zero;
	fContentMap = idtype(0L, 0L, 0L, 0L);
	fTint = PMReal(1.0);
	fColorUID = UID(0);
	fColBlockSize = fRowBlockSize = 1;
}

void DataLinkTableAttr::CopyFrom(const IDataLinkTableAttr* org)
{
	// A null org or the attribute itself leaves everything unchanged.
	if (!org || org == this)
		return;
	// Both sides must be exactly this class, because a derived class may override the accessors.
	// Only then are members read directly; otherwise each value goes through its Get/Set pair.
	if (typeid(*org) == typeid(DataLinkTableAttr) && typeid(*this) == typeid(DataLinkTableAttr)) {
		copy_members(*static_cast<const DataLinkTableAttr*>(org));
		return;
	}
	VOMRA_CELL_ATTRS(VOMRA_ACCESSOR_COPY)
	VOMRA_CELL_EXTRAS(VOMRA_ACCESSOR_COPY)
	SetColBlockSize(org->GetColBlockSize());
	SetRowBlockSize(org->GetRowBlockSize());
}

// Each member takes org's value where it differs from it, as its setter
// does with what its getter answers; the block is looked at only when one
// of the two has one.
#define VOMRA_CELL_COPY_MEMBER(T, N, M) \
	{                                   \
		const T& v = org.M;             \
		if (M != v)                     \
			M = v;                      \
	}
// org.extras() answers the shared defaults when org has no block, so this works whichever side
// lacks one.
#define VOMRA_CELL_COPY_EXTRA(T, N, M) \
	set_extra([](auto& e) -> auto& { return e.M; }, static_cast<const T&>(org.extras().M));

void DataLinkTableAttr::copy_members(const DataLinkTableAttr& org)
{
	// WasEmptyCell and GraphiCellData have rows of their own ahead of the row for the whole fID3.
	// They therefore arrive even when the two ids compare equal and the whole id is not assigned.
	VOMRA_CELL_ATTRS(VOMRA_CELL_COPY_MEMBER)
	if (fExtras || org.fExtras) {
		// If only this attribute has a block, its values go back to the defaults but the block
		// stays. If only org has one, a block is made here at the first value that is not a
		// default.
		VOMRA_CELL_EXTRAS(VOMRA_CELL_COPY_EXTRA)
	}
	// Read through the getter, so a stored size of 0 in org arrives as 1.
	attrtext::set_if(fColBlockSize, org.GetColBlockSize());
	attrtext::set_if(fRowBlockSize, org.GetRowBlockSize());
}

// The members take org's values as copy_members gives them to a new
// attribute: an id, or the tint, that compares equal to the new attribute's
// keeps the new one's value; the id that holds WasEmptyCell and
// GraphiCellData keeps org's values of those two even then.
DataLinkTableAttr::DataLinkTableAttr(const DataLinkTableAttr& org)
	: IDataLinkTableAttr(nullptr), fCellID(org.fCellID), fColActionID(org.fColActionID),
	  fColOmitActionID(org.fColOmitActionID), fColMany(org.fColMany), fColBlockSize(org.GetColBlockSize()),
	  fRowParentID(org.fRowParentID), fRowActionID(org.fRowActionID), fRowOmitActionID(org.fRowOmitActionID),
	  fRowMany(org.fRowMany), fRowID(org.fRowID), fRowBlockSize(org.GetRowBlockSize()),
	  fContentType(org.fContentType), fContentTypeEntry(org.fContentTypeEntry), fContentMap(org.fContentMap),
	  fColFirstLast(org.fColFirstLast), fRowFirstLast(org.fRowFirstLast), fTint(org.fTint),
	  fColorUID(org.fColorUID), fID3(org.fID3), fRepeatContent(org.fRepeatContent), fLong4(org.fLong4)
{
	// Stands for the new attribute that copy_members would start from. It is built by the other
	// constructor, so this one does not call itself.
	static const DataLinkTableAttr fresh(nullptr);
	// Equal ids hold the same string: the numbers make them the same.
	const auto take_numbers = [](idtype& id, const idtype& from) {
		id.l1 = from.l1;
		id.l2 = from.l2;
		id.l3 = from.l3;
		id.l4 = from.l4;
		id.compares = from.compares;
	};
	for (auto member : {&DataLinkTableAttr::fCellID, &DataLinkTableAttr::fRowParentID, &DataLinkTableAttr::fRowID,
			 &DataLinkTableAttr::fContentMap}) {
		// Written as the negation of != because copy_members decides by != whether to assign; both
		// must use the same test to give the same copy.
		if (!(this->*member != fresh.*member))
			take_numbers(this->*member, fresh.*member);
	}
	if (!(fTint != fresh.fTint))
		fTint = fresh.fTint;
	// The new one's id holding org's WasEmptyCell (and GraphiCellData, the
	// same string on both sides), compared in its numbers.
	idtype kept, own;
	// Rebuilds fID3 as copy_members would have it just before the row for the whole id: fresh
	// numbers, with org's third number already in place. The strings of kept and own stay empty,
	// so only numbers are compared.
	take_numbers(kept, fresh.fID3);
	kept.l3 = fID3.l3;
	take_numbers(own, fID3);
	if (!(own != kept))
		take_numbers(fID3, kept);
	// Without a block in org the new attribute already reads the same defaults. A block in org
	// that holds nothing but defaults makes none here either.
	if (org.fExtras) {
		VOMRA_CELL_EXTRAS(VOMRA_CELL_COPY_EXTRA)
	}
}

IDataLinkTableAttr* DataLinkTableAttr::copy_of(const IDataLinkTableAttr* org)
{
	// The exact class is copied in one step by the constructor. Another class, or null, takes the
	// longer way, where CopyFrom returns at once for null and leaves the new attribute as made.
	if (org && typeid(*org) == typeid(DataLinkTableAttr))
		return new DataLinkTableAttr(*static_cast<const DataLinkTableAttr*>(org));
	IDataLinkTableAttr* copy = Instantiate(nullptr);
	copy->CopyFrom(org);
	return copy;
}

idtype DataLinkTableAttr::GetCurrentID(const idtype& rootID) const
{
	// With a content type set, the stored content id is the answer, and rootID and the content map
	// play no part.
	if (fContentType != 0)
		return extras().fContentID;
	idtype result(0L, 0L, 0L, cstring());
	// The four numbers of the map say where l1, l2, l3 and s1 of the result come from. With codes
	// 2, 12, 0, 10 the result takes the root's l1, the row's l1, 0, and the column's string.
	const long codes[4] = {fContentMap.l1, fContentMap.l2, fContentMap.l3, fContentMap.l4};
	for (int pos = 0; pos < 4; ++pos) {
		const idtype* from = nullptr;
		int part = 0;
		// A position without a source keeps its initial 0 or empty string.
		if (!content_id_source(codes[pos], rootID, extras().fColID, fRowID, from, part))
			continue;
		if (pos == 3) {
			// The fourth position is text, so a number is written in decimal: code 7 with a column
			// l1 of 15 gives "15".
			result.s1 = part == 3 ? from->s1 : cstring(nullptr, "%ld", content_id_number(*from, part));
			continue;
		}
		// A string source for a numeric position goes through the conversion of cstring to long.
		const long v = part == 3 ? static_cast<long>(from->s1) : content_id_number(*from, part);
		(pos == 0 ? result.l1 : pos == 1 ? result.l2 : result.l3) = v;
	}
	return result;
}

// The slots read and written through a Get/Set pair as they are, one row
// each: the slot and the name of the pair.
#define VOMRA_CELL_SLOTS(X) \
	X(kColActionID, ColActionID) \
	X(kColOmitActionID, ColOmitActionID) \
	X(kColMany, ColMany) \
	X(kColGroup, ColGroup) \
	X(kColGroupPrefix1, ColGroupPrefix1) \
	X(kColGroupPrefixN, ColGroupPrefixN) \
	X(kColID, ColID) \
	X(kRowActionID, RowActionID) \
	X(kRowOmitActionID, RowOmitActionID) \
	X(kRowMany, RowMany) \
	X(kRowGroup, RowGroup) \
	X(kRowGroupPrefix1, RowGroupPrefix1) \
	X(kRowGroupPrefixN, RowGroupPrefixN) \
	X(kRowID, RowID) \
	X(kGroups, Groups) \
	X(kContentType, ContentType) \
	X(kContentTypeEntry, ContentTypeEntry) \
	X(kContentMap, ContentMap) \
	X(kContentID, ContentID) \
	X(kPreprocess, Preprocess) \
	X(kPostprocess, Postprocess) \
	X(kCellID, CellID) \
	X(kColParentID, ColParentID) \
	X(kRowParentID, RowParentID) \
	X(kColFirstLast, ColFirstLast) \
	X(kRowFirstLast, RowFirstLast) \
	X(kIdentMappings, IdentMappings) \
	X(kRepeatContent, RepeatContent) \
	X(kColBlockSize, ColBlockSize) \
	X(kRowBlockSize, RowBlockSize) \
	X(kCellInfo1, Info1) \
	X(kCellInfo2, Info2) \
	X(kCellApplyOrder, ApplyOrder) \
	X(kWasEmptyCell, WasEmptyCell) \
	X(kGraphiCellData, GraphiCellData)

void DataLinkTableAttr::SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id)
{
	// Strings written through slots keep at most kMaxSlotText bytes, cut
	// between characters; a text that fits is written as given.
	cstring cut;
	const std::string& given = svalue;
	// cut is declared outside this expression because slotText may refer to it throughout the
	// switch. Text within the limit is not copied here.
	const cstring& slotText =
		given.size() <= kMaxSlotText ? svalue : (cut = tablelists::cut_utf8(svalue, kMaxSlotText));
	switch (slot) {
		VOMRA_CELL_SLOTS(VOMRA_SET_SLOT)
	case kInitCellID: InitCellID(); break;
	case kInitCell: InitCell(); break;
	case kGroupColor: {
		// The colour UID, then the tint when it is written with a decimal
		// point; the text is used whole.
		cscanner sc = tablelists::scanner(svalue);
		// Text that does not start with an integer changes neither colour nor tint. "12 0.5" sets
		// both, while "12" alone sets the colour and keeps the present tint.
		if (sc.yylex(true, true) != cscanner::integer_)
			break;
		SetColorUID(UID(sc.yylong));
		if (sc.yylex(true, true) == cscanner::real_)
			SetTint(PMReal(sc.yydouble));
		break;
	}
	case kScriptHelper: fLong6 = value; break;
	case kCellOriginalCell: SetOriginalCell(id.l1, id.l2); break;
	case kCellOwnerCell: SetOwnerCell(id.l1, id.l2); break;
	// Takes svalue itself, not slotText, so the kMaxSlotText limit does not apply to it.
	case kCellFunctionVariables: SetCellFunctionVariables(svalue); break;
	// Counts up by one and ignores the value passed. Without a block the getter answers 0, so the
	// first count writes 1 and makes the block.
	case kPolicyCounter: SetPolicyCounter(GetPolicyCounter() + 1); break;
	default: break;
	}
}

void DataLinkTableAttr::GetSlot(CellAttrSlot slot, int32& value, cstring& svalue, idtype& id) const
{
	switch (slot) {
		VOMRA_CELL_SLOTS(VOMRA_GET_SLOT)
	case kCurrentID: id = GetCurrentID(id); break;
	case kGroupColor:
		// %f prints a decimal point even for a whole tint, as in "12 1.000000". SetSlot needs that
		// point to take the second part as a tint.
		svalue = cstring(nullptr, "%d %f", static_cast<int>(fColorUID.Get()), static_cast<double>(ToFloat(fTint)));
		break;
	// Only l1 and l2 of id are filled, with row and column; its other parts keep what the caller
	// had there.
	case kCellOriginalCell: GetOriginalCell(id.l1, id.l2); break;
	case kCellOwnerCell: GetOwnerCell(id.l1, id.l2); break;
	case kCellFunctionVariables: svalue = GetCellFunctionVariables(); break;
	case kPolicyCounter: value = GetPolicyCounter(); break;
	// A slot without a case leaves value, svalue and id as they were passed in.
	default: break;
	}
}
