// The shape-action lists of a cell and of its table: loading the stored
// texts into lists, writing them back, pruning a copied cell's lists, the
// combined list and storing an edited combined list.

#include "edit/table/tableattrs.h"
#include "facades/cmdutils.h"
#include "settings/stringkeys.h"
#include "tablemodule/cellinfo.h"
#include "tables/datalinktabletableattr.h"

namespace {

// Decides between the cell's record and the table's; every slot other than these two is handled as
// a table slot.
bool is_cell_slot(CellAttrSlot slot) { return slot == kPreprocess || slot == kPostprocess; }

// Appends copies of every record of from with when and forTable.
void append_copies(shape_actions& to, shape_actions& from, int32 when, bool forTable)
{
	// Copies are needed because each list deletes its own records when it is cleared.
	for (shape_action* a = from.first(); a; a = from.next())
		to.insert(new shape_action(a, when, forTable));
}

}  // namespace

// Replaces the list's content and returns the stored text unparsed. when and forTable are not
// derived from slot, so the caller must pass the pair that belongs to it, as the getters below do.
cstring cellinfo::load_list(shape_actions& list, CellAttrSlot slot, int32 when, bool forTable)
{
	list.clear(true);
	// Without a table model both reads leave the text empty.
	int32 v = 0;
	cstring text;
	idtype id;
	if (is_cell_slot(slot))
		get_cell(slot, v, text, id);
	else
		get_table(slot, v, text, id);
	list.read(text, when, forTable);
	return text;
}

// Overwrites the whole stored text, so the list must be loaded or rebuilt first; an empty list
// empties the slot.
int32 cellinfo::store_list(shape_actions& list, CellAttrSlot slot)
{
	if (!bound())
		return -1;
	const cstring text = list.text();
	return is_cell_slot(slot) ? put_cell(slot, 0, text, idtype()) : put_table(slot, 0, text, idtype());
}

bool cellinfo::holds_shapes(ctablemodel* t, int32 row, int32 col, CellAttrSlot slot)
{
	return slot_reader(t, row, col).holds_list(slot);
}

bool cellinfo::holds_shapes(ctablemodel* t, ccell* cell, CellAttrSlot slot)
{
	return slot_reader(t, cell).holds_list(slot);
}

bool cellinfo::table_holds_shapes(ctablemodel* t, CellAttrSlot slot)
{
	// The two list texts through the record's getters (the slot reads of
	// its class).
	if (slot == kTablePreprocess || slot == kTablePostprocess) {
		const IDataLinkTableTableAttr* a = tableattrs::table_record(t);
		return a && !(slot == kTablePreprocess ? a->GetPreprocess() : a->GetPostprocess()).empty();
	}
	int32 v = 0;
	cstring text;
	idtype id;
	tableattrs::get_tableattr(t, slot, v, text, id);
	return !text.empty();
}

cstring cellinfo::get_preactions() { return load_list(actions().pre, kPreprocess, PreAction, false); }
cstring cellinfo::get_postactions() { return load_list(actions().post, kPostprocess, PostAction, false); }
cstring cellinfo::get_tablepreactions() { return load_list(actions().tablePre, kTablePreprocess, PreAction, true); }
cstring cellinfo::get_tablepostactions() { return load_list(actions().tablePost, kTablePostprocess, PostAction, true); }
int32 cellinfo::set_preactions() { return store_list(actions().pre, kPreprocess); }
int32 cellinfo::set_postactions() { return store_list(actions().post, kPostprocess); }
int32 cellinfo::set_tablepreactions() { return store_list(actions().tablePre, kTablePreprocess); }
int32 cellinfo::set_tablepostactions() { return store_list(actions().tablePost, kTablePostprocess); }

namespace {

// Takes the entries a new parent of direction typ resets out of list.
void drop_parent_resets(shape_actions& list, cellinfo::slot_type typ)
{
	// Runs from the end so that a removal does not shift entries still to be visited. For kRow,
	// the destinations self, pre-column, row become self, row.
	for (int32 i = list.length() - 1; i >= 0; --i) {
		const shape_action* a = list.get_object(i);
		bool keep = false;
		switch (a->dest) {
		case kDestSelf: keep = true; break;
		case kDestPreRow:
		case kDestRow: keep = typ == cellinfo::kRow; break;
		case kDestPreCol: keep = typ == cellinfo::kCol; break;
		// Two actions on the column go even when the new parent is a column one.
		case kDestCol: keep = typ == cellinfo::kCol && a->id != cellinfo::kBroadenToFrame && a->id != cellinfo::kEqualCols; break;
		default: break;
		}
		if (!keep)
			delete list.remove_pos(i);
	}
}

}  // namespace

int32 cellinfo::prune_list(shape_actions& list, CellAttrSlot slot, slot_type typ, shape_reset_type what)
{
	if (!fTableRef.fDB)
		return -1;
	// A full reset needs no parsing: the slot is emptied and the list in memory stays as it was.
	if (what == kResetAll)
		return put_cell(slot, 0, cstring(), idtype());
	load_list(list, slot, slot == kPreprocess ? PreAction : PostAction, false);
	drop_parent_resets(list, typ);
	return store_list(list, slot);
}

int32 cellinfo::prune_list(shape_actions& list, const slot_writer& cell, CellAttrSlot slot, slot_type typ)
{
	list.clear(true);
	// An empty list stays empty: its text would be written as it is.
	const cstring text = cell.text(slot);
	// A cell that is not writable goes on to put, so that the caller gets its result instead of 0.
	if (text.empty() && cell.writable())
		return 0;
	list.read(text, slot == kPreprocess ? PreAction : PostAction, false);
	drop_parent_resets(list, typ);
	return cell.put(slot, 0, list.text(), idtype());
}

int32 cellinfo::clear_preactions(slot_type typ, shape_reset_type what)
{
	return prune_list(actions().pre, kPreprocess, typ, what);
}

int32 cellinfo::clear_postactions(slot_type typ, shape_reset_type what)
{
	return prune_list(actions().post, kPostprocess, typ, what);
}

// Reloads all four lists from storage, which discards edits not yet stored. The returned list
// belongs to this object and is refilled by the next call.
shape_actions* cellinfo::get_shapeactions(bool includeTableActions)
{
	action_lists& a = actions();
	a.shapes.clear(true);
	get_tablepreactions();
	get_preactions();
	get_postactions();
	get_tablepostactions();
	if (includeTableActions)
		append_copies(a.shapes, a.tablePre, PreAction, true);
	append_copies(a.shapes, a.pre, PreAction, false);
	append_copies(a.shapes, a.post, PostAction, false);
	if (includeTableActions)
		append_copies(a.shapes, a.tablePost, PostAction, true);
	return &a.shapes;
}

// Gives the positions in the combined list as last built, so get_shapeactions has to run first;
// three records give "0", "1", "2".
StringList* cellinfo::get_shapes()
{
	fShapesIndexes.clear(true);
	const int32 n = actions().shapes.length();
	for (int32 i = 0; i < n; ++i)
		fShapesIndexes.insert(new cstring(nullptr, "%ld", static_cast<long>(i)));
	return &fShapesIndexes;
}

// Splits the edited combined list back into the four stored ones. Without includeTableActions the
// table lists are not cleared: their loaded entries still count in newPos and are written back.
// ofThis is matched by address, not by content.
int32 cellinfo::shapeactions_changed(bool includeTableActions, int32& newPos, const shape_action* ofThis)
{
	newPos = -1;
	action_lists& all = actions();
	// Table pre, pre, post, table post.
	shape_actions* lists[4] = {&all.tablePre, &all.pre, &all.post, &all.tablePost};
	int32 local[4] = {-1, -1, -1, -1};
	all.pre.clear(true);
	all.post.clear(true);
	if (includeTableActions) {
		all.tablePre.clear(true);
		all.tablePost.clear(true);
	}
	for (shape_action* a = all.shapes.first(); a; a = all.shapes.next()) {
		const int k = a->when == 0 ? (a->forTable ? 0 : 1) : (a->forTable ? 3 : 2);
		// The length before the insert is the position the copy will take in its list.
		if (a == ofThis)
			local[k] = lists[k]->length();
		lists[k]->insert(new shape_action(a, k < 2 ? PreAction : PostAction, k == 0 || k == 3));
	}
	if (ofThis) {
		int32 before = 0;
		// With lengths 2, 1, 3, 0 and the record at position 1 of the post list, before grows to
		// 2, then 3, and newPos becomes 4.
		for (int k = 0; k < 4; ++k) {
			if (local[k] >= 0) {
				newPos = before + local[k];
				break;
			}
			before += lists[k]->length();
		}
	}
	// The sequence groups the four writes into one step for undo, so each way out below has to end
	// it.
	ICommandSequence* seq = CmdUtils::BeginCommandSequence();
	seq->SetName(PMString(kDataPanelTablemoduleChangedStringKey));
	// Same order as lists. The four setters must keep this common signature to fit the array.
	int32 (cellinfo::*writes[4])() = {&cellinfo::set_tablepreactions, &cellinfo::set_preactions,
		&cellinfo::set_postactions, &cellinfo::set_tablepostactions};
	for (auto w : writes) {
		// The first failing write ends the loop, and the combined list is then not rebuilt.
		if (const int32 e = (this->*w)(); e != 0) {
			CmdUtils::EndCommandSequence(seq);
			return e;
		}
	}
	CmdUtils::EndCommandSequence(seq);
	// Rebuilt with the table's actions because newPos counts them. This deletes the old records,
	// so ofThis must not be used after success; newPos takes its place.
	get_shapeactions(true);
	return 0;
}
