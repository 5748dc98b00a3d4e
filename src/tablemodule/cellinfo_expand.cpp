// The expansion of a table build: a cell's row or column repeated once per
// record of its action, one line or a block of lines a record, with the ids,
// parents and groups of the new lines.

#include "edit/table/tablescript.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/cellinfo_steps.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"

using namespace cellbuild;

// --- expansion ---

// What the expansion of one cell's action reads before it edits the table.
struct cellinfo::expansion {
	slot_type typ;
	bool rows;           // rows (kRow, kLoadCell) or columns (kCol)
	int32 actionID;
	long count;          // the records, at least one (the empty record)
	ctablemodel* built;  // the table's model the expansion edits
	int32 blockSize;     // the lines of one record
	int32 many;          // 0: the first record only
	int32 pos;           // the cell's row (rows) or column
	idtype parID;        // the parent id the new lines are marked with
};

int32 cellinfo::apply(slot_type typ, long& countCreated, long& countResults)
{
	countCreated = countResults = 0;
	if (!fTableRef.fDB || !fTableRef.fUID.Get()) {
		log_error(kNoTable, "Table not found");
		return kNoTable;
	}
	ctablemodel* model = table::model(fTableRef);
	if (!model) {
		log_error(kNoTable, "Table model not found, internal document error");
		return kNoTable;
	}
	// The action and id at one look at the record: a cell without an id would
	// mark its lines with the empty pair, which cleaning reads as "not generated".
	const slot_reader own(model, fRow, fCol);
	const int32 actionID = get_action(own, typ);
	if (actionID <= 0)
		return 0;
	if (const idtype id = own.id(&IDataLinkTableAttr::GetCellID, kNoPair); idtype(id.l1, id.l2) == kNoPair)
		init_cellid();
	idlist ids;
	StringList moreGroups;
	idtype parID;
	struct lists_guard {
		idlist& i;
		StringList& g;
		~lists_guard()
		{
			i.clear(true);
			g.clear(true);
		}
	} guard{ids, moreGroups};
	int32 e = load_ids(typ, actionID, ids, moreGroups, parID);
	if (e != 0)
		return e;
	if (ids.length() == 0)
		ids.insert(new idtype(kNoRecord));
	else
		countResults = ids.length();
	const bool rows = typ != kCol;
	// Both read afresh (the action may have been a script); from here on the build only edits this model.
	ctablemodel* const built = table::model(fTableRef);
	const slot_reader sizes(built, fRow, fCol);
	const expansion x{typ, rows, actionID, ids.length(), built,
		sizes.number(typ == kRow ? &IDataLinkTableAttr::GetRowBlockSize : &IDataLinkTableAttr::GetColBlockSize),
		sizes.number(typ == kRow ? &IDataLinkTableAttr::GetRowMany : &IDataLinkTableAttr::GetColMany),
		rows ? fRow : fCol, parID};
	bool first = true, created = false;
	long ix = 0;
	for (idtype* id = ids.first(); id; id = ids.next()) {
		e = x.blockSize <= 1 ? expand_line(x, *id, first, created, countCreated)
							 : expand_block(x, *id, ix, first, countCreated);
		if (e != 0)
			return e;
		first = false;
		ix += 1;
		if (x.many == 0)
			break;
	}
	return finish_expansion(x, model, ix, countCreated, moreGroups);
}

int32 cellinfo::insert_copies(const expansion& x, long countCreated)
{
	const bool rows = x.rows;
	ctablemodel* const built = x.built;
	const long n = x.count - 1;
	if (n == 1)
		logf(rows ? "# Creating new row under cell [%d, %d] ..." : "# Creating new column after cell [%d, %d] ...", fRow,
			fCol);
	else
		logf(rows ? "# Creating %d new rows under cell [%d, %d] ..." : "# Creating %d new columns after cell [%d, %d] ...",
			static_cast<int>(n), fRow, fCol);
	int32 e = rows ? table::insert_rows(fTableRef, fRow + countCreated, n, Tables::eAfter, 0)
				   : table::insert_cols(fTableRef, fCol + countCreated, n, Tables::eAfter, 0);
	if (e != 0) {
		log_error(e, format(rows ? "Cannot insert row %ld" : "\nCannot insert column %ld", x.pos + countCreated + 1));
		return e;
	}
	logf(" done.\n");
	const int32 nrows = built ? built->GetTotalRows().count : 0;
	const int32 ncols = built ? built->GetTotalCols().count : 0;
	if (rows && n == 1)
		logf("# Copy content of [%d, %d-%d] to row %d ...", fRow, fCol, ncols - 1, fRow + 1);
	else if (rows)
		logf("# Copy content of [%d, %d-%d] to rows %d - %d ...", fRow, fCol, ncols - 1, fRow + 1,
			static_cast<int>(fRow + n));
	else if (n == 1)
		logf("# Copy content of [%d-%d, %d] to column %d ...", fRow, nrows - 1, fCol, fCol + 1);
	else
		logf("# Copy content of [%d-%d, %d] to columns %d - %d ...", fRow, nrows - 1, fCol, fCol + 1,
			static_cast<int>(fCol + n));
	// One handle moved over the new cells: each gets an id and the content
	// of its model cell. The copies change no lines: the table's model and
	// size stay the ones read, every cell named is inside them.
	cellinfo target(built, 0, 0, false);
	for (long k = n; k >= 1 && e == 0; --k) {
		const int32 last = rows ? ncols - 1 : nrows - 1;
		for (int32 c = last; c >= (rows ? fCol : fRow) && e == 0; --c) {
			target.fRow = rows ? fRow + static_cast<int32>(k) : c;
			target.fCol = rows ? c : fCol + static_cast<int32>(k);
			slot_writer(built, target.fRow, target.fCol).put(&IDataLinkTableAttr::SetCellID, next_cellid());
			e = !target.fTableRef.fDB ? kNoTable
				: rows               ? target.copy_cell_from(built, fRow, c)
									 : target.copy_cell_from(built, c, fCol);
			if (e != 0)
				log_error(e, format(rows ? "Cannot copy content of row %ld to row %ld, failed at column %ld"
										 : "Cannot copy content of column %ld to column %ld, failed at row %ld",
								 x.pos, x.pos + k, c));
		}
	}
	logf(" done.\n");
	return e;
}

int32 cellinfo::expand_line(const expansion& x, const idtype& id, bool first, bool& created, long& countCreated)
{
	int32 e = 0;
	if (!first) {
		if (!created) {
			if ((e = insert_copies(x, countCreated)) != 0)
				return e;
			created = true;
		}
		countCreated += 1;
		if ((e = merge_cells(x.typ, static_cast<int32>(countCreated))) != 0) {
			log_error(e, format("Cannot merge cells at cell [%ld, %ld]", fRow, fCol));
			return e;
		}
		if ((e = set_parent(x.built, x.typ, static_cast<int32>(countCreated), x.parID, true, false)) != 0) {
			log_error(e, format("Cannot reset cell actions for cell [%ld, %ld]", fRow, fCol));
			return e;
		}
	}
	if ((e = set_ids(x.built, x.typ, static_cast<int32>(countCreated), id)) != 0) {
		log_error(e, format("Cannot set ids for cell [%ld, %ld]", fRow, fCol));
		return e;
	}
	return 0;
}

int32 cellinfo::expand_block(const expansion& x, const idtype& id, long ix, bool first, long& countCreated)
{
	const bool rows = x.rows;
	const int32 blockSize = x.blockSize;
	const int32 pos = x.pos;
	logf("# Apply %s action %d for cell [%d, %d] with id [%d, %d, %d, '%s'] (data set %d/%d)\n",
		rows ? "row" : "column", static_cast<int>(x.actionID), fRow, fCol, static_cast<int>(id.l1),
		static_cast<int>(id.l2), static_cast<int>(id.l3), id.s1.c_str(), static_cast<int>(ix + 1),
		static_cast<int>(x.count));
	const int32 base = static_cast<int32>(ix) * blockSize;
	int32 e = 0;
	if (first) {
		logf("### Step 1 : ... done\n");
		logf("### Step 2 : ... done\n");
		logf("### Step 3 : ... done\n");
	} else {
		logf("### Step 1 : Inserting %d %s \n", static_cast<int>(blockSize), rows ? "rows" : "columns");
		if ((e = insert(x.typ, pos, base + pos, blockSize)) != 0) {
			log_error(e, format(rows ? "Cannot insert %ld rows at cell [%ld, %ld]" : "Cannot insert %ld columns at cell [%ld, %ld]",
							 blockSize, fRow, fCol));
			return e;
		}
		logf("### Step 1 : done\n");
		logf("### Step 2 : copy_cell_content\n");
		const int32 last = rows ? static_cast<int32>(table::columns(fTableRef)) - 1
								: static_cast<int32>(table::rows(fTableRef, table::kAllRows)) - 1;
		for (int32 i = 0; i < blockSize; ++i)
			for (int32 c = rows ? fCol : fRow; c <= last; ++c) {
				cellinfo target(fTableRef, rows ? fRow + base + i : c, rows ? c : fCol + base + i, false);
				e = rows ? target.copy_cell_content(fRow + i, c, -1) : target.copy_cell_content(c, fCol + i, -1);
				if (e != 0) {
					log_error(e, format(rows ? "Cannot copy content of row %ld to row %ld, failed at column %ld"
											 : "Cannot copy content of column %ld to column %ld, failed at row %ld",
									 pos + i, pos + base + i, c));
					return e;
				}
			}
		logf("### Step 2 : done\n");
		logf("### Step 3 : setting parent cell\n");
		for (int32 i = 0; i < blockSize; ++i)
			if ((e = set_parent(x.built, x.typ, base + i, x.parID, i == 0, true)) != 0) {
				log_error(e, format("Cannot reset cell actions for cell [%ld, %ld]", fRow, fCol));
				return e;
			}
		logf("### Step 3 : done\n");
		countCreated += blockSize;
	}
	logf("### Step 4 : calculating cell ids\n");
	for (int32 i = 0; i < blockSize; ++i)
		if ((e = set_ids(x.built, x.typ, base + i, id)) != 0) {
			log_error(e, format("Cannot set ids for cell [%ld, %ld]", fRow, fCol));
			return e;
		}
	logf("### Step 4 : done\n");
	return 0;
}

int32 cellinfo::finish_expansion(const expansion& x, ctablemodel* model, long ix, long countCreated,
	StringList& moreGroups)
{
	const bool rows = x.rows;
	const int32 blockSize = x.blockSize;
	if (blockSize > 1 && x.count > 1 && x.many != 0 && (rows ? fCol : fRow) > 0) {
		const GridAddress anchor = model->FindCellAnchor(GridAddress(rows ? fRow : fRow - 1, rows ? fCol - 1 : fCol), -1);
		const GridSpan sp = model->GetCellSpan(anchor);
		if ((rows ? anchor.row + sp.height : anchor.col + sp.width) == x.pos + blockSize) {
			const int32 m = merge_cells(x.typ, static_cast<int32>(ix) * blockSize - 1);
			if (m != 0)
				log_error(m, format("Cannot merge cells at cell [%ld, %ld]", fRow, fCol));
		}
	}
	int32 e = set_groups(x.built, x.typ, static_cast<int32>(countCreated), static_cast<int32>(ix));
	if (e != 0) {
		log_error(e, format("Cannot set groups for cell [%ld, %ld]", fRow, fCol));
		return e;
	}
	// The group texts in record order, read as the list is walked.
	cstring* groups = moreGroups.first();
	for (long i = 0; i < ix && blockSize > 0 && groups; ++i, groups = moreGroups.next())
		for (int32 k = 0; k < blockSize; ++k)
			if ((e = add_moregroups(x.typ, static_cast<int32>(i) * blockSize + k, *groups)) != 0) {
				log_error(e, format("Cannot set additional groups for cell [%ld, %ld]", fRow, fCol));
				return e;
			}
	return 0;
}
