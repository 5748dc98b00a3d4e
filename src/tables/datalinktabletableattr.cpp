/*
 * Holds a table attribute's members and moves them in and out in three ways: as text, as a copy
 * and by numbered slot. One item table maps stored keys to members, and writing, reading and
 * CopyAsRead all go through it, so they agree on names. CopyFrom and the slot switches work from
 * macro lists of accessor pairs instead. A process-wide switch, read at each write or CopyAsRead,
 * sets the base64 option of the text form.
 */
#include "tables/datalinktabletableattr.h"

#include "tables/attrslots.h"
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

// Built from kTableItems on the first call and kept for the life of the process, so later reads
// reuse the same look-up.
const attrtext::keys<TableA>& table_item_keys()
{
	static const attrtext::keys<TableA> keys(kTableItems, std::size(kTableItems));
	return keys;
}

// The options of the text form, for tagged text or not.
attrtext::options text_options(bool forTaggedText)
{
	attrtext::options opt;
	opt.tagged = forTaggedText;
	opt.base64 = gSafeTaggedText;
	return opt;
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
	// Taken before the overwrite so that a caller can put the old state back: from false, setting
	// true answers false, and passing that false in again restores it.
	const bool was = gSafeTaggedText;
	gSafeTaggedText = safe;
	return was;
}

bool IDataLinkTableTableAttr::safe_taggedtext() { return gSafeTaggedText; }

DataLinkTableTableAttr::DataLinkTableTableAttr(cdocobject* parent) : IDataLinkTableTableAttr(parent) {}

cstring DataLinkTableTableAttr::WriteToString(bool forTaggedText) const
{
	return attrtext::write(*this, kTableItems, std::size(kTableItems), text_options(forTaggedText));
}

void DataLinkTableTableAttr::ReadFromString(const cstring& text) { attrtext::read(*this, table_item_keys(), text); }

bool DataLinkTableTableAttr::CopyAsRead(const IDataLinkTableTableAttr* org)
{
	// A null org and one of another class both give a null pointer here, so both end in false with
	// nothing changed.
	const auto* from = dynamic_cast<const DataLinkTableTableAttr*>(org);
	if (!from)
		return false;
	// The options are those of WriteToString(false), switch included, because the result has to
	// match what reading that text would give.
	return attrtext::copy_as_read(*this, *from, kTableItems, std::size(kTableItems), text_options(false));
}


// Goes through the setters, while DoInit assigns the members directly. Preprocess, ParentTable,
// the Info values and the rest keep their values; kResetTableModuleData clears those itself after
// calling this.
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
	// Values other than 0 and 1 leave the attribute untouched.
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
	// A null source is ignored. Members without a row in VOMRA_TABLE_ATTRS, such as fUnusedLong4
	// and fUnusedID4, are not copied here, although the text form carries those two.
	if (!org || org == this)
		return;
	VOMRA_TABLE_ATTRS(VOMRA_ACCESSOR_COPY)
}

// The slots read and written through a Get/Set pair as they are, one row
// each: the slot and the name of the pair.
#define VOMRA_TABLE_SLOTS(X) \
	X(kTableID, ID) \
	X(kTableGroups, Groups) \
	X(kTableObjectName, ObjectName) \
	X(kTableShowGroups, ShowGroups) \
	X(kTablePreprocess, Preprocess) \
	X(kTablePostprocess, Postprocess) \
	X(kTablePlaceholderID, PlaceholderID) \
	X(kTableOriginalText, OriginalText) \
	X(kTableSudokuFirstCell, SudokuFirstCell) \
	X(kTableMoreGroups, MoreGroups) \
	X(kTableAutoRemove, AutoRemove) \
	X(kCellMappings, CellMappings) \
	X(kTableInfo1, Info1) \
	X(kTableInfo2, Info2) \
	X(kTableTemplateID, TemplateID) \
	X(kTableUseGroupAsStyle, UseGroupsAsStyle)

void DataLinkTableTableAttr::SetSlot(CellAttrSlot slot, int32 value, const cstring& svalue, const idtype& id)
{
	const cstring& slotText = svalue;
	switch (slot) {
		// Expands to one case for each row of the list, so a slot listed there cannot also have a
		// case written out below.
		VOMRA_TABLE_SLOTS(VOMRA_SET_SLOT)
	case kInitTable: DoInitTable(); break;
	case kTableParentUID: {
		// Only l1 is replaced: with value 57 the parent id gets l1 = 57 and keeps its other parts,
		// which is why the whole id is copied first.
		idtype p = fParentTable;
		p.l1 = value;
		SetParentTable(p);
		break;
	}
	case kTableScriptHelper: fUnusedLong4 = value; break;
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
		// Info2, TemplateID and UseGroupsAsStyle are s1, l1 and l2 of the one id fUnusedID3,
		// stored under the key Reserved1; assigning that member as a whole changes all three.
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
		VOMRA_TABLE_SLOTS(VOMRA_GET_SLOT)
	case kTableParentUID: value = fParentTable.l1; break;
	// An unhandled slot leaves value, svalue and id as the caller passed them, so they need a
	// starting value beforehand.
	default: break;
	}
}
