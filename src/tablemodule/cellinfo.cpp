/*
 * Reads and writes the stored settings of one table cell, addressed by table reference, row and
 * column. The named accessors turn a direction into an attribute slot and go through get_cell and
 * put_cell, which look the table model up afresh on each access; slot_reader and slot_writer do
 * that lookup once and keep the cell's record for a run of accesses. Without a table model, reads
 * give defaults and writes give -1. Cell ids tie generated lines to their source: a generated cell
 * stores its parent's id, get_parent searches the table for it, and get_childarea measures the
 * produced area from those answers.
 */
#include "tablemodule/cellinfo.h"

#include <ctime>
#include <utility>

#include "document/idatabase.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"
#include "tables/tablelists.h"

const bool cellinfo::fSaveMethod = true;

cellinfo::cellinfo() = default;

cellinfo::cellinfo(const UIDRef& tableRef, int32 row, int32 col, bool queryTable)
{
	set(table::model(tableRef), row, col, queryTable);
}

cellinfo::cellinfo(ctablemodel* tableModel, int32 row, int32 col, bool queryTable)
{
	set(tableModel, row, col, queryTable);
}

// The members start at their defaults before the assignment runs, so the clearing in operator=
// meets empty lists here.
cellinfo::cellinfo(const cellinfo& org) : service() { *this = org; }

// Copies the cell's address and the two group lists. The action lists, shape indexes, ident
// mappings and fGroupsRead of the target stay as they were, so a caller that needs them for the
// new address has to load them again.
cellinfo& cellinfo::operator=(const cellinfo& org)
{
	// Without this test a self-assignment would clear the group lists before reading them.
	if (&org == this)
		return *this;
	fTableRef = org.fTableRef;
	fRow = org.fRow;
	fCol = org.fCol;
	fGroups.clear(true);
	fMoreGroups.clear(true);
	// Each string is duplicated because both objects clear their own lists. The walk uses the
	// position kept inside the source list, hence the const_cast, so copying a cellinfo disturbs a
	// first/next walk its owner has under way on the same list.
	for (cstring* s = const_cast<StringList&>(org.fGroups).first(); s; s = const_cast<StringList&>(org.fGroups).next())
		fGroups.insert(new cstring(*s));
	for (cstring* s = const_cast<StringList&>(org.fMoreGroups).first(); s;
		 s = const_cast<StringList&>(org.fMoreGroups).next())
		fMoreGroups.insert(new cstring(*s));
	return *this;
}

cellinfo::~cellinfo()
{
	// Most cellinfos of a build read and write slots only: their lists stay
	// empty and need no walk.
	if (fActions)
		for (shape_actions* l : {&fActions->tablePre, &fActions->tablePost, &fActions->pre, &fActions->post,
				 &fActions->shapes, &fActions->visible})
			if (l->length() != 0)
				l->clear(true);
	for (StringList* l : {&fShapesIndexes, &fGroups, &fMoreGroups})
		if (l->length() != 0)
			l->clear(true);
	if (fIdentMappings.length() != 0)
		fIdentMappings.clear(true);
}

// Moves the handle to another cell. A null model empties everything through reset, but a valid one
// replaces only the address: lists loaded for the former cell remain until they are reloaded.
void cellinfo::set(ctablemodel* tableModel, int32 row, int32 col, bool queryTable)
{
	if (!tableModel) {
		reset();
		return;
	}
	fTableRef = GetUIDRef(tableModel);
	fRow = row;
	fCol = col;
	// When this runs from a constructor, the virtual call reaches cellinfo's own
	// query_table_for_groups, not an override in a derived class.
	if (queryTable)
		query_table_for_groups();
}

// Returns to the unbound state: with the null reference and -1 for row and column, later reads
// fall to their defaults and writes fail. The action lists are emptied but stay allocated, so
// pointers handed out by GetShapeActions remain valid.
void cellinfo::reset()
{
	fTableRef = UIDRef::gNull;
	fRow = fCol = -1;
	fGroupsRead = false;
	fGroups.clear(true);
	fMoreGroups.clear(true);
	if (fActions)
		for (shape_actions* l : {&fActions->tablePre, &fActions->tablePost, &fActions->pre, &fActions->post,
				 &fActions->shapes, &fActions->visible})
			l->clear(true);
	fShapesIndexes.clear(true);
	fIdentMappings.clear(true);
}

// Compares the address only; two handles on the same cell are equal even when their loaded lists
// differ.
bool cellinfo::operator==(const cellinfo& other) const
{
	return fTableRef == other.fTableRef && fRow == other.fRow && fCol == other.fCol;
}

bool cellinfo::bound() const { return table::model(fTableRef) != nullptr; }

bool cellinfo::isanchor() const
{
	ctablemodel* t = table::model(fTableRef);
	return t && t->IsAnchor(GridAddress(fRow, fCol));
}

// --- slot access ---

// The table model is looked up once a slot (a script may drop the table
// between two accesses) and handed to the accessor.
int32 cellinfo::get_cell(CellAttrSlot slot, int32& ival, cstring& sval, idtype& id) const
{
	ctablemodel* t = table::model(fTableRef);
	return t ? tableattrs::get_cellattr(t, fRow, fCol, slot, ival, sval, id) : -1;
}

int32 cellinfo::put_cell(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const
{
	ctablemodel* t = table::model(fTableRef);
	return t ? tableattrs::set_cellattr(t, fRow, fCol, slot, ival, sval, id, fSaveMethod) : -1;
}

int32 cellinfo::get_table(CellAttrSlot slot, int32& ival, cstring& sval, idtype& id) const
{
	ctablemodel* t = table::model(fTableRef);
	return t ? tableattrs::get_tableattr(t, slot, ival, sval, id) : -1;
}

int32 cellinfo::put_table(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const
{
	ctablemodel* t = table::model(fTableRef);
	return t ? tableattrs::set_tableattr(t, slot, ival, sval, id) : -1;
}

// The result of get_cell is dropped on purpose of the return type: with no table model nothing is
// written into c, so the caller gets 0, an empty text and the preset.
cellinfo::cell_value cellinfo::read_cell(CellAttrSlot slot, const idtype& preset) const
{
	cell_value c;
	c.id = preset;
	get_cell(slot, c.number, c.text, c.id);
	return c;
}

cellinfo::slot_reader::slot_reader(const cellinfo& cell) : slot_reader(table::model(cell.fTableRef), cell.fRow, cell.fCol)
{
}

// fBound and fRecord are separate facts. A table can be found while the cell has no record, and
// then reads still go to the accessor with a null record. The record pointer is kept, so a reader
// must not outlive a change of the table.
cellinfo::slot_reader::slot_reader(ctablemodel* t, int32 row, int32 col)
	: fBound(t != nullptr), fRecord(t ? tableattrs::cell_record(t, row, col) : nullptr)
{
}

cellinfo::slot_reader::slot_reader(ctablemodel* t, ccell* cell)
	: fBound(t != nullptr), fRecord(t ? tableattrs::cell_record(cell) : nullptr)
{
}

cellinfo::cell_value cellinfo::slot_reader::read(CellAttrSlot slot, const idtype& preset) const
{
	cell_value c;
	c.id = preset;
	if (fBound)
		tableattrs::get_cellattr(fRecord, slot, c.number, c.text, c.id);
	return c;
}

namespace {

// The three values of one slot of a cell's record.
struct slot_values {
	int32 number = 0;
	cstring text;
	idtype id;
};

// Reads slot into out when bound (the table was found): a record's number,
// text or id without building the others twice.
slot_values& read_record(bool bound, IDataLinkTableAttr* record, CellAttrSlot slot, slot_values& out)
{
	// Only the table is tested, not the record: a null record still goes to the accessor, which
	// supplies the slot's defaults. Unbound, out keeps what the caller put in.
	if (bound)
		tableattrs::get_cellattr(record, slot, out.number, out.text, out.id);
	return out;
}

idtype record_id(bool bound, IDataLinkTableAttr* record, CellAttrSlot slot, const idtype& preset)
{
	// Read in place into the id handed back: no copy of it on the way out.
	idtype id = preset;
	if (bound) {
		int32 number = 0;
		cstring text;
		tableattrs::get_cellattr(record, slot, number, text, id);
	}
	return id;
}

}  // namespace

int32 cellinfo::slot_reader::number(CellAttrSlot slot) const
{
	slot_values out;
	return read_record(fBound, fRecord, slot, out).number;
}

idtype cellinfo::slot_reader::id(CellAttrSlot slot, const idtype& preset) const
{
	return record_id(fBound, fRecord, slot, preset);
}

int32 cellinfo::slot_reader::number(int32 (IDataLinkTableAttr::*get)() const) const
{
	// Without a record the slot read gives its number's default.
	return fRecord ? (fRecord->*get)() : 0;
}

// Must agree with the slot read for all three cases: with a record the getter's id, bound without
// a record the preset with l1 set to 0, unbound the preset untouched. A preset of (5, 6) thus
// comes back as (0, 6) in the second case.
idtype cellinfo::slot_reader::id(idtype (IDataLinkTableAttr::*get)() const, const idtype& preset) const
{
	if (fRecord)
		return (fRecord->*get)();
	// Without a record: the preset, with the first number the slot read of
	// a bound reader sets.
	idtype id = preset;
	if (fBound)
		id.l1 = 0;
	return id;
}

cstring cellinfo::slot_reader::text(cstring (IDataLinkTableAttr::*get)() const) const
{
	// Without a record the slot read leaves the text empty.
	return fRecord ? (fRecord->*get)() : cstring();
}

// Only kPreprocess is told apart; any other slot is answered from the postprocess text, so callers
// must pass one of the two list slots.
bool cellinfo::slot_reader::holds_list(CellAttrSlot slot) const
{
	// The slot's text is its record's list text (the slot read of the
	// record's class), read without the slot's other values.
	if (!fBound || !fRecord)
		return false;
	return !(slot == kPreprocess ? fRecord->GetPreprocess() : fRecord->GetPostprocess()).empty();
}

cellinfo::slot_writer::slot_writer(const cellinfo& cell)
	: slot_writer(table::model(cell.fTableRef), cell.fRow, cell.fCol)
{
}

// The extra true lets the lookup make a missing record, which the reader's lookup does not ask
// for. Constructing a writer can therefore already change the cell, before any put.
cellinfo::slot_writer::slot_writer(ctablemodel* t, int32 row, int32 col)
	: fBound(t != nullptr), fRecord(t ? tableattrs::cell_record(t, row, col, true) : nullptr)
{
}

int32 cellinfo::slot_writer::put(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const
{
	return fBound ? tableattrs::set_cellattr(fRecord, slot, ival, sval, id) : -1;
}

// The setter is called on the record directly, so a missing record has to be caught here; the slot
// form of put hands even a null record on and returns the accessor's code.
int32 cellinfo::slot_writer::put(void (IDataLinkTableAttr::*set)(int32), int32 value) const
{
	if (!writable())
		return -1;
	(fRecord->*set)(value);
	return 0;
}

int32 cellinfo::slot_writer::put(void (IDataLinkTableAttr::*set)(const idtype&), const idtype& id) const
{
	if (!writable())
		return -1;
	(fRecord->*set)(id);
	return 0;
}

idtype cellinfo::slot_writer::id(CellAttrSlot slot, const idtype& preset) const
{
	return record_id(fBound, fRecord, slot, preset);
}

// Both owner numbers are stored by one setter, so the pair is read first and one half replaced.
// With (4, 7) stored, set_owner(true, 9) writes (9, 7) and set_owner(false, 9) writes (4, 9).
int32 cellinfo::slot_writer::set_owner(bool rows, int32 value) const
{
	if (!writable())
		return -1;
	int32 row = 0, col = 0;
	fRecord->GetOwnerCell(row, col);
	(rows ? row : col) = value;
	fRecord->SetOwnerCell(row, col);
	return 0;
}

cstring cellinfo::slot_writer::text(CellAttrSlot slot) const
{
	// The two list texts through their getters, without the slot read's
	// other values.
	if (slot == kPreprocess || slot == kPostprocess)
		return !writable() ? cstring() : slot == kPreprocess ? fRecord->GetPreprocess() : fRecord->GetPostprocess();
	slot_values out;
	// read_record returns a reference to out, so its text would be copied on return; the move is
	// sound because out ends here.
	return std::move(read_record(fBound, fRecord, slot, out).text);
}

int32 cellinfo::cell_int(CellAttrSlot slot) const { return read_cell(slot).number; }

cstring cellinfo::cell_text(CellAttrSlot slot) const { return read_cell(slot).text; }
idtype cellinfo::cell_id(CellAttrSlot slot, const idtype& preset) const { return read_cell(slot, preset).id; }

namespace {

// Every direction other than kRow selects the column slot. The id accessors further down do the
// reverse and take the row slot for everything but kCol, so the two kinds differ for a value such
// as kLoadCell.
CellAttrSlot row_or_col(cellinfo::slot_type tp, CellAttrSlot row, CellAttrSlot col)
{
	return tp == cellinfo::kRow ? row : col;
}

// The action slot of a direction; kResetCell (no slot) for the others.
CellAttrSlot action_slot(cellinfo::slot_type tp)
{
	switch (tp) {
	case cellinfo::kRow: return kRowActionID;
	case cellinfo::kCol: return kColActionID;
	// The content action shares its slot with the entry of the id sources: set_action(kLoadCell,
	// n) and set_id_sources(n, kEntry) overwrite the same number.
	case cellinfo::kLoadCell: return kContentTypeEntry;
	case cellinfo::kRowsToOmit: return kRowOmitActionID;
	case cellinfo::kColsToOmit: return kColOmitActionID;
	default: return kResetCell;
	}
}

CellAttrSlot firstlast_slot(cellinfo::slot_type tp)
{
	return tp == cellinfo::kRow ? kRowFirstLast : tp == cellinfo::kCol ? kColFirstLast : kResetCell;
}

}  // namespace

cstring cellinfo::get_group(slot_type tp) const { return cell_text(row_or_col(tp, kRowGroup, kColGroup)); }
int32 cellinfo::set_group(slot_type tp, const cstring& str)
{
	return put_cell(row_or_col(tp, kRowGroup, kColGroup), 0, str, idtype());
}
cstring cellinfo::get_group_prefix1(slot_type tp) const
{
	return cell_text(row_or_col(tp, kRowGroupPrefix1, kColGroupPrefix1));
}
int32 cellinfo::set_group_prefix1(slot_type tp, const cstring& str)
{
	return put_cell(row_or_col(tp, kRowGroupPrefix1, kColGroupPrefix1), 0, str, idtype());
}
cstring cellinfo::get_group_prefixN(slot_type tp) const
{
	return cell_text(row_or_col(tp, kRowGroupPrefixN, kColGroupPrefixN));
}
int32 cellinfo::set_group_prefixN(slot_type tp, const cstring& str)
{
	return put_cell(row_or_col(tp, kRowGroupPrefixN, kColGroupPrefixN), 0, str, idtype());
}
int32 cellinfo::get_many(slot_type tp) const { return cell_int(row_or_col(tp, kRowMany, kColMany)); }
int32 cellinfo::set_many(slot_type tp, int32 value) { return put_slot_int(row_or_col(tp, kRowMany, kColMany), value); }
int32 cellinfo::get_blocksize(slot_type tp) const { return cell_int(row_or_col(tp, kRowBlockSize, kColBlockSize)); }
int32 cellinfo::set_blocksize(slot_type tp, int32 value) { return put_slot_int(row_or_col(tp, kRowBlockSize, kColBlockSize), value); }

// kResetCell marks a direction that has no such slot. It is caught here and in put_slot_int so
// that it never reaches the accessors as a real slot.
int32 cellinfo::slot_int(CellAttrSlot slot) const { return slot == kResetCell ? 0 : cell_int(slot); }
int32 cellinfo::put_slot_int(CellAttrSlot slot, int32 value) const
{
	return slot == kResetCell ? -1 : put_cell(slot, value, cstring(), idtype());
}

int32 cellinfo::put_slot_int(const slot_writer& cell, CellAttrSlot slot, int32 value)
{
	// A number slot takes the number only: the empty text and id are made
	// once.
	static const cstring noText;
	static const idtype noId;
	return slot == kResetCell ? -1 : cell.put(slot, value, noText, noId);
}

int32 cellinfo::set_firstlast(const slot_writer& cell, slot_type tp, int32 value)
{
	// The marks of the two directions through their setters.
	if (tp == kRow || tp == kCol)
		return cell.put(tp == kRow ? &IDataLinkTableAttr::SetRowFirstLast : &IDataLinkTableAttr::SetColFirstLast, value);
	// Only directions without a mark arrive here; firstlast_slot gives kResetCell for them and the
	// result is -1.
	return put_slot_int(cell, firstlast_slot(tp), value);
}

// Stops at the first failing step and returns its code; writes made before that stay in place.
// Nothing is rolled back.
int32 cellinfo::reset_for_parent(const slot_writer& cell, slot_type typ, const idtype& parID, bool resetAction,
	bool resetOther, bool prune)
{
	// set_parent_id, set_firstlast, set_action and the two list prunings in
	// their order, each with its result.
	const bool rows = typ != kCol;
	int32 e = cell.put(typ == kCol ? &IDataLinkTableAttr::SetColParentID : &IDataLinkTableAttr::SetRowParentID, parID);
	if (e == 0)
		e = set_firstlast(cell, typ, 0);
	// The two action numbers through their setters (the action slots of
	// the directions).
	const auto row_action = &IDataLinkTableAttr::SetRowActionID, col_action = &IDataLinkTableAttr::SetColActionID;
	// resetOther gates both action resets. For kRow with resetOther set and resetAction clear,
	// only the column action becomes 0; with resetOther clear, resetAction has no effect.
	if (e == 0 && resetOther) {
		if (resetAction)
			e = cell.put(rows ? row_action : col_action, 0);
		if (e == 0)
			e = cell.put(rows ? col_action : row_action, 0);
	}
	if (e == 0 && prune) {
		// One working list serves both prunings and is emptied whether or not they succeed,
		// because its entries are held by pointer.
		shape_actions list;
		e = prune_list(list, cell, kPreprocess, typ);
		if (e == 0)
			e = prune_list(list, cell, kPostprocess, typ);
		list.clear(true);
	}
	return e;
}

int32 cellinfo::get_action(slot_type tp) const { return slot_int(action_slot(tp)); }
int32 cellinfo::get_action(const slot_reader& cell, slot_type tp)
{
	const CellAttrSlot slot = action_slot(tp);
	return slot == kResetCell ? 0 : cell.number(slot);
}
int32 cellinfo::set_action(slot_type tp, int32 value) { return put_slot_int(action_slot(tp), value); }
int32 cellinfo::get_firstlast(slot_type tp) const { return slot_int(firstlast_slot(tp)); }
int32 cellinfo::set_firstlast(slot_type tp, int32 value) { return put_slot_int(firstlast_slot(tp), value); }

idtype cellinfo::get_id(slot_type type) const
{
	return cell_id(type == kCol ? kColID : kRowID, idtype(0L, 0L, 0L, cstring()));
}

// The last argument is accepted for the callers' sake but not used: the id is written the same way
// for either value.
int32 cellinfo::set_id(slot_type type, const idtype& id, bool)
{
	return put_cell(type == kCol ? kColID : kRowID, 0, cstring(), id);
}

idtype cellinfo::get_parent_id(slot_type slot) const
{
	return cell_id(slot == kCol ? kColParentID : kRowParentID, idtype(0L, 0L));
}

int32 cellinfo::set_parent_id(slot_type slot, const idtype& id)
{
	return put_cell(slot == kCol ? kColParentID : kRowParentID, 0, cstring(), id);
}

// Cut down to the two numbers that next_cellid assigns, so that anything else held in the stored
// id plays no part when get_parent compares it.
idtype cellinfo::get_cellid() const
{
	const idtype id = cell_id(kCellID, idtype(0L, 0L));
	return idtype(id.l1, id.l2);
}

int32 cellinfo::set_cellid(const idtype& id) { return put_cell(kCellID, 0, cstring(), id); }

idtype cellinfo::next_cellid()
{
	// A pair no other cell of the run gets: parent searches and cleaning
	// read the pair (0, 0) as "no parent", so both numbers stay above 0.
	static const long runStart = [] {
		// Taken once, at the first call. std::time reports failure as -1, which the next line
		// turns into 1.
		const long now = static_cast<long>(std::time(nullptr));
		return now > 0 ? now : 1L;
	}();
	// Incremented before use, so the ids of a run started at second 1000 are (1000, 1), (1000, 2)
	// and so on.
	static long counter = 0;
	return idtype(runStart, ++counter);
}

int32 cellinfo::init_cellid() { return put_cell(kCellID, 0, cstring(), next_cellid()); }

int32 cellinfo::init() { return put_cell(kInitCell, 0, cstring(), idtype()); }

idtype cellinfo::get_contentid() const { return cell_id(kContentID, idtype(0L, 0L, 0L, cstring())); }
int32 cellinfo::set_contentid(const idtype& id) { return put_cell(kContentID, 0, cstring(), id); }
int32 cellinfo::get_repeat_content() const { return cell_int(kRepeatContent); }
int32 cellinfo::set_repeat_content(int32 value) { return put_cell(kRepeatContent, value, cstring(), idtype()); }
int32 cellinfo::get_apply_order() const { return cell_int(kCellApplyOrder); }
int32 cellinfo::set_apply_order(int32 state) { return put_cell(kCellApplyOrder, state, cstring(), idtype()); }

bool cellinfo::get_autoremove() const
{
	int32 v = 0;
	cstring s;
	idtype id;
	get_table(kTableAutoRemove, v, s, id);
	// Only the exact stored code counts as on; any other number, 1 included, reads as off.
	// set_autoremove writes that code for every nonzero state, so its values read back correctly.
	return v == kAutoRemoveOn;
}

int32 cellinfo::set_autoremove(int32 state)
{
	return put_table(kTableAutoRemove, state ? kAutoRemoveOn : 0, cstring(), idtype());
}

int32 cellinfo::get_use_group_as_style() const
{
	int32 v = 0;
	cstring s;
	idtype id;
	get_table(kTableUseGroupAsStyle, v, s, id);
	return v;
}

int32 cellinfo::set_use_group_as_style(int32 state)
{
	return put_table(kTableUseGroupAsStyle, state, cstring(), idtype());
}

cstring cellinfo::get_plaingroups() const { return cell_text(kGroups); }
int32 cellinfo::set_plaingroups(const cstring& str) { return put_cell(kGroups, 0, str, idtype()); }

void cellinfo::get_id_sources(int32& contentType, int32& entry, int32& forid, int32& forid2, int32& forid3,
	int32& forstringid) const
{
	id_sources(slot_reader(*this), contentType, entry, forid, forid2, forid3, forstringid);
}

void cellinfo::id_sources(const slot_reader& cell, int32& contentType, int32& entry, int32& forid, int32& forid2,
	int32& forid3, int32& forstringid) const
{
	// An unbound cell answers content type 1 with all codes 0. A bound one replaces every value,
	// so the 1 never stands for a cell that has simply no setting.
	contentType = 1;
	entry = forid = forid2 = forid3 = forstringid = 0;
	if (!cell.bound())
		return;
	contentType = cell.number(kContentType);
	entry = cell.number(kContentTypeEntry);
	const idtype map = cell.id(kContentMap, idtype(0L, 0L, 0L, 0L));
	forid = map.l1;
	forid2 = map.l2;
	forid3 = map.l3;
	forstringid = map.l4;
}

// Sets one id source. The result tells only whether the table was found: it is true even for a
// slot the switch does not handle, and the codes of the writes are not passed on.
bool cellinfo::set_id_sources(int32 newfor, slot_type slot)
{
	if (!bound())
		return false;
	idtype map = cell_id(kContentMap, idtype(0L, 0L, 0L, 0L));
	switch (slot) {
	// slot_type reuses numbers: kCopy equals kRow, kEntry equals kCol and kID1 equals kLoadCell. A
	// direction passed here by mistake is taken as an id source.
	case kCopy: put_cell(kContentType, newfor, cstring(), idtype()); break;
	case kEntry: put_cell(kContentTypeEntry, newfor, cstring(), idtype()); break;
	case kID1:
	case kID2:
	case kID3:
	case kStringID:
		(slot == kID1 ? map.l1 : slot == kID2 ? map.l2 : slot == kID3 ? map.l3 : map.l4) = newfor;
		put_cell(kContentMap, 0, cstring(), map);
		break;
	default: break;
	}
	return true;
}

bool cellinfo::group_member(const cstring& str, const cstring* groupList) const
{
	if (!bound())
		return false;
	// Only a null pointer falls back to the cell's groups; an empty list that is passed in is
	// searched as it is.
	return tablelists::member(groupList ? *groupList : cell_text(kGroups), str);
}

// Finds the parent by scanning the table for its cell id, since only the id is stored. Row and
// column stay -1 when there is no table, no parent id, no cell with that id, or a slot other than
// kRow and kCol. The cost grows with the number of cells, as each probe looks up the table again.
void cellinfo::get_parent(slot_type slot, int32& row, int32& col) const
{
	row = col = -1;
	if (!bound())
		return;
	const idtype myid = get_parent_id(slot);
	// (0, 0) means no parent. Without this exit the scan would match the first cell that has no id
	// of its own.
	if (myid == idtype(0L, 0L))
		return;
	if (slot == kCol) {
		// The column search goes row by row and skips this cell's own column, because a column is
		// generated from a different one. Setting col ends both loops, so the first match wins.
		// The row search below mirrors this, column by column and without the cell's own row.
		for (int32 r = 0; col < 0 && r < table::rows(fTableRef, table::kAllRows); ++r)
			for (int32 c = 0; col < 0 && c < table::columns(fTableRef); ++c)
				if (c != fCol && cellinfo(fTableRef, r, c, false).get_cellid() == myid) {
					row = r;
					col = c;
				}
	} else if (slot == kRow) {
		for (int32 c = 0; row < 0 && c < table::columns(fTableRef); ++c)
			for (int32 r = 0; row < 0 && r < table::rows(fTableRef, table::kAllRows); ++r)
				if (r != fRow && cellinfo(fTableRef, r, c, false).get_cellid() == myid) {
					row = r;
					col = c;
				}
	}
}

// Gives only the line number of the parent: its column for kCol, its row otherwise, -1 for none.
int32 cellinfo::get_parent(slot_type slot) const
{
	int32 r = -1, c = -1;
	get_parent(slot, r, c);
	return slot == kCol ? c : r;
}

// Loads the mappings from pairs of a code and a text. The list is emptied first, so it is also
// empty after a failed read; an unset slot gives an empty list and the accessor's 0.
int32 cellinfo::read_identmappings()
{
	fIdentMappings.clear(true);
	int32 v = 0;
	cstring text;
	idtype id;
	const int32 e = get_cell(kIdentMappings, v, text, id);
	if (e != 0 || text.empty())
		return e;
	cscanner sc = tablelists::scanner(text);
	while (sc.yylex(true, true) == cscanner::integer_) {
		// Kept before the next token is read, since the scanner reports each token through the
		// same members.
		const long code = sc.yylong;
		// A code at the end without its text is dropped, and the pairs before it are kept.
		if (sc.yylex(true, true) == cscanner::eof_)
			break;
		fIdentMappings.insert(new idtype(code, 0L, 0L, sc.yytext));
	}
	return 0;
}

int32 cellinfo::write_identmappings()
{
	if (!bound())
		return -1;
	cstring text;
	for (idtype* m = fIdentMappings.first(); m; m = fIdentMappings.next()) {
		if (!text.empty())
			text += " ";
		// Each pair becomes the code, a space and the quoted text, with a space between pairs:
		// codes 7 and 9 give 7, text, 9, text, the order read_identmappings expects. An empty list
		// stores an empty text. The cast makes the argument match %ld.
		text += cstring(nullptr, "%ld ", static_cast<long>(m->l1)) + tablelists::quoted(m->s1);
	}
	return put_cell(kIdentMappings, 0, text, idtype());
}

// The right and bottom bounds are exclusive. For cell (2, 1) whose columns 2 and 3 come from
// column 1, the area grows from (2, 1, 3, 2) to (2, 1, 3, 4).
GridArea cellinfo::get_childarea() const
{
	GridArea area(-1, -1, -1, -1);
	if (!fTableRef.fDB)
		return area;
	area = GridArea(fRow, fCol, fRow + 1, fCol + 1);
	// The run ends at the first neighbour whose parent lies in another column or is missing, so
	// children behind a gap are not counted. A missing parent reads as -1; the test of fCol keeps
	// an unset column of -1 from matching that on every step without end.
	for (int32 x = fCol + 1; cellinfo(fTableRef, fRow, x, false).get_parent(kCol) == fCol && fCol >= 0; ++x)
		++area.rightCol;
	for (int32 y = fRow + 1; cellinfo(fTableRef, y, fCol, false).get_parent(kRow) == fRow && fRow >= 0; ++y)
		++area.bottomRow;
	return area;
}

// Changes nothing in the document; it only reports whether the table can be reached.
int32 cellinfo::clear_tags2() const { return bound() ? 0 : static_cast<int32>(table::tableRefErr); }

shape_dest_type cellinfo::ShapeDestOfIndex(int32 index)
{
	// The position in this array is the index of the destination choice, so the order must stay
	// fixed. The bound 10 here and in IndexOfShapeDest has to follow the array's length.
	static const shape_dest_type kMap[] = {kDestTable, kDestTableCells, kDestUndef, kDestSelf, kDestCol, kDestRow,
		kDestPreCol, kDestPreRow, kDestArea, kDestAreaCells};
	return index >= 0 && index < 10 ? kMap[index] : kDestUndef;
}

// Searches through ShapeDestOfIndex, so both directions use one table: kDestCol gives 4.
// kDestUndef is itself an entry and gives 2, not -1.
int32 cellinfo::IndexOfShapeDest(shape_dest_type destType)
{
	for (int32 i = 0; i < 10; ++i)
		if (ShapeDestOfIndex(i) == destType)
			return i;
	return -1;
}
