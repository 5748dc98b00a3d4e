// The build of a data-driven table: the driver (cellinfo::apply) that runs
// its steps in order: cleaning (cellinfo_clean.cpp), the table's and the
// cells' pre-actions, the expansion of the cells' row and column actions
// (cellinfo_expand.cpp, with the records of cellinfo_load.cpp and the texts
// of cellinfo_prepare.cpp), the linking and loading of the cells
// (cellinfo_link.cpp) and the post-actions. The insertion and marking of the
// new lines are in cellinfo_marks.cpp.
//
// Generated lines carry no mark of their own: they are known by the parent
// ids written into their cells, which is how the next build or a reduce
// finds and removes them.

#include <algorithm>
#include <memory>
#include <optional>

#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "edit/table/tablescript.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/cellinfo_steps.h"
#include "tablemodule/datapanel.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"
#include "tables/datalinktabletableattr.h"
#include "text/ctextmodel.h"

using namespace cellbuild;

cellinfo::placeholder_hooks cellinfo::stPlaceholderHooks;

// --- the driver ---

namespace {

void banner_line() { logf("# ***************************************************************\n"); }

int32 design_posts(const UIDRef& tableRef)
{
	const int uid = static_cast<int>(tableRef.fUID.Get());
	logf("\n# TABLE : Executing design post-actions of table with UID %d ...\n", uid);
	// One handle moved from cell to cell: each run loads the cell's list.
	// A cell without post-actions runs nothing, so the table's model and
	// size stay the ones read until a cell's actions have run.
	ctablemodel* model = table::model(tableRef);
	cellinfo ci(model, 0, 0, false);
	int32 rows = model ? model->GetTotalRows().count : 0;
	int32 cols = model ? model->GetTotalCols().count : 0;
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c) {
			ccell* cell = model ? model->GetCell(r, c) : nullptr;
			if (!cell || !cell->IsAnchor() || !cellinfo::holds_shapes(model, cell, kPostprocess))
				continue;
			ci.fRow = r;
			ci.fCol = c;
			const int32 e = ci.execute_shapes(cellinfo::PostAction);
			if (e != 0) {
				log_error(e, format("Executing POST-actions of cell [%ld, %ld]", r, c));
				return e;
			}
			model = table::model(tableRef);
			rows = static_cast<int32>(table::rows(tableRef, table::kAllRows));
			cols = static_cast<int32>(table::columns(tableRef));
		}
	const int32 e = cellinfo::table_holds_shapes(table::model(tableRef), kTablePostprocess)
		? cellinfo(tableRef, 0, 0, false).execute_shapes(cellinfo::PostActionTable)
		: 0;
	if (e != 0) {
		log_error(e, "Executing POST-actions of Table");
		return e;
	}
	logf("# TABLE : Executing design post-actions of table with UID %d successfully finished.\n\n", uid);
	return 0;
}

// Removes the table from its story; false when it cannot be found there.
bool remove_table(const UIDRef& tableRef, int32& result)
{
	ctextmodel* story = nullptr;
	long start = 0, len = 0;
	if (table::get_text_model(tableRef, 0, 0, story, start, len) != 0 || !story)
		return false;
	for (long i = 0; i < table::count(story, 0, -1); ++i)
		if (table::get_nth(story, i, 0, -1) == tableRef) {
			result = static_cast<int32>(table::remove(tableRef));
			return result == 0;
		}
	return false;
}

// A log text between two banner lines, an empty line before and after.
template <class... A>
void log_framed(const char* fmt, A... args)
{
	logf("\n");
	banner_line();
	logf("#\n");
	logf(fmt, args...);
	logf("#\n");
	banner_line();
	logf("\n");
}

// The build of a design table (one without a record id): its pre-actions,
// then the post-actions of its cells and its own.
int32 run_design_actions(cellinfo& first, const UIDRef& tableRef, int uid)
{
	logf("\n# TABLE : Executing design pre-actions of table with UID %d ...\n", uid);
	const int32 result = first.execute_shapes(cellinfo::PreActionTable);
	if (result != 0) {
		log_error(result, "Executing PRE-actions of Table");
		return result;
	}
	logf("# TABLE : Executing design pre-actions of table with UID %d successfully finished.\n\n", uid);
	return design_posts(tableRef);
}

// The linking of the cells a cell's build of one direction inserted (the
// lines past rBefore and cBefore after irow and icol), then their
// post-actions.
int32 link_inserted(const UIDRef& tableRef, int32 irow, int32 icol, long rBefore, long cBefore, int uid)
{
	const int32 rn = static_cast<int32>(table::rows(tableRef, table::kAllRows));
	const int32 cn = static_cast<int32>(table::columns(tableRef));
	const GridArea ncols = cn > cBefore ? GridArea(0, icol, rn, icol + (cn - static_cast<int32>(cBefore)) + 1)
										: GridArea(0, 0, 0, 0);
	const GridArea nrows = rn > rBefore ? GridArea(irow, 0, irow + (rn - static_cast<int32>(rBefore)) + 1, cn)
										: GridArea(0, 0, 0, 0);
	logf("# TABLE : Linking cells of table with UID %d ...\n", uid);
	logf("# Inserted rows \t%d %d %d %d\n", nrows.leftCol, nrows.topRow, nrows.rightCol, nrows.bottomRow);
	logf("# Inserted columns\t%d %d %d %d\n", ncols.leftCol, ncols.topRow, ncols.rightCol, ncols.bottomRow);
	const int32 bottom = std::max(nrows.bottomRow, ncols.bottomRow), right = std::max(nrows.rightCol, ncols.rightCol);
	auto inside = [](const GridArea& a, int32 r, int32 c) {
		return r >= a.topRow && r < a.bottomRow && c >= a.leftCol && c < a.rightCol;
	};
	int32 result = 0;
	// Linking (pass 0) changes no lines, record ids or owner numbers; the
	// post-actions (pass 1) may.
	auto parents = std::make_unique<table::parent_index>(tableRef);
	for (int pass = 0; pass < 2 && result == 0; ++pass) {
		if (pass == 1) {
			parents.reset();
			logf("\n# TABLE : Executing design post-actions of table with UID %d ...\n", uid);
		}
		for (int32 r = irow; r < bottom && result == 0; ++r)
			for (int32 c = icol; c < right && result == 0; ++c) {
				cellinfo ci(tableRef, r, c, false);
				if (!(inside(ncols, r, c) || inside(nrows, r, c)) || !ci.isanchor())
					continue;
				result = pass == 0 ? ci.load_cell_content(false) : ci.execute_shapes(cellinfo::PostAction);
				if (result != 0)
					log_error(result, format(pass == 0 ? "Linking cell [%ld, %ld]" : "Executing POST-actions of cell [%ld, %ld]", r, c));
			}
		if (pass == 1 && result == 0)
			logf("# TABLE : Executing design post-actions of table with UID %d successfully finished.\n\n", uid);
	}
	return result;
}

}  // namespace

int32 cellinfo::apply(const UIDRef& tableRef, int32 irow, int32 icol)
{
	ctablemodel* const tableModel = tableRef.fDB && tableRef.fUID.Get() ? table::model(tableRef) : nullptr;
	if (!tableModel)
		return kNoTable;
	command_sequence seq("Build table");
	const int uid = static_cast<int>(tableRef.fUID.Get());
	// The table-level slots and lists, through the first cell.
	cellinfo first(tableModel, 0, 0, false);
	if (first.table_id().l1 <= 0)
		return seq.done(run_design_actions(first, tableRef, uid));
	// Groups are not hidden in this build (hidegroups does nothing): no
	// handle is made for it.
	int32 result = irow < 0 ? first.clean_table() : cellinfo(tableRef, irow, icol, false).delete_my_cells(kLoadCell);
	if (result != 0)
		return seq.done(result);
	{
		// A table without additional group names has none to clean out of
		// its cells (clean_moregroups reads them from the same record).
		const IDataLinkTableTableAttr* a = tableattrs::table_record(table::model(first.fTableRef));
		if (a && !a->GetMoreGroups().empty())
			cellinfo(tableRef, 0, 0, false).clean_moregroups();
	}
	const long rBefore = table::rows(tableRef, table::kAllRows), cBefore = table::columns(tableRef);
	log_framed("# TABLE : Building table with UID %d...\n", uid);
	result = table_holds_shapes(table::model(tableRef), kTablePreprocess) ? first.execute_shapes(PreActionTable) : 0;
	if (result != 0)
		log_error(result, "Executing PRE-actions of Table");
	long rResults = 0, cResults = 0;
	if (result == 0)
		result = expand_cells(tableRef, irow, icol, rBefore, rResults, cResults);
	bool removed = false;
	if (result == 0 && rResults == 0 && cResults == 0 && first.get_autoremove()) {
		int32 removal = 0;
		removed = remove_table(tableRef, removal);
	}
	if (result == 0 && !removed && (irow < 0 || icol < 0))
		result = link_table(tableRef, uid);
	else if (result == 0 && !removed)
		result = link_inserted(tableRef, irow, icol, rBefore, cBefore, uid);
	if (result == 0)
		DataPanel::UpdatePanel2(0);
	if (result == 0)
		log_framed("# TABLE : Building table with UID %d successfully finished.\n", uid);
	else
		log_framed("# TABLE : Building table with UID %d failed with error %d.\n", uid, static_cast<int>(result));
	return seq.done(result);
}

int32 cellinfo::expand_cells(const UIDRef& tableRef, int32 irow, int32 icol, long rows, long& rResults,
	long& cResults)
{
	int32 result = 0;
	// One handle moved over the anchors: the actions and lists of each are
	// read afresh. A cell that runs nothing leaves the table's model and
	// size the ones read: they are looked up again after a cell's steps.
	ctablemodel* model = table::model(tableRef);
	cellinfo ci(model, 0, 0, false);
	for (int32 row = irow >= 0 ? irow : 0; result == 0 && row < rows; ++row) {
		int32 col = icol >= 0 ? icol : 0;
		// The columns a column action makes are walked in this row too.
		long cols = model ? model->GetTotalCols().count : 0;
		for (; result == 0 && col < cols; ++col) {
			ccell* anchor = model ? model->GetCell(row, col) : nullptr;
			if (!anchor || !anchor->IsAnchor())
				continue;
			ci.fRow = row;
			ci.fCol = col;
			// The model just found is the handle's while it names the table:
			// the apply order, the pre-actions and the actions of both
			// directions are read through the cell's record at once. An
			// action read so stays valid until a step of the cell has run.
			const bool own = ci.fTableRef == tableRef;
			const slot_reader cell = own ? slot_reader(model, anchor) : slot_reader(table::model(ci.fTableRef), row, col);
			const int32 order = cell.number(&IDataLinkTableAttr::GetApplyOrder);
			const bool preActions = !own || cell.holds_list(kPreprocess);
			if (preActions && (result = ci.execute_shapes(PreAction)) != 0) {
				log_error(result, format("Executing PRE-actions of cell [%ld, %ld]", row, col));
				break;
			}
			bool ran = preActions;
			for (int pass = 0; pass < 2 && result == 0; ++pass) {
				const bool doRows = (order == kRowActionFirst) == (pass == 0);
				if (!ran && cell.number(doRows ? &IDataLinkTableAttr::GetRowActionID : &IDataLinkTableAttr::GetColActionID) <= 0)
					continue;
				ran = true;
				long created = 0, found = 0;
				result = ci.apply(doRows ? kRow : kCol, created, found);
				if (result != 0) {
					log_error(result, format(doRows ? "Executing row-action of cell [%ld, %ld]"
													: "Executing column-action of cell [%ld, %ld]",
										  row, col));
				} else if (doRows) {
					rows += created;
					rResults += found;
				} else {
					cols += created;
					cResults += found;
				}
			}
			if (ran)
				model = table::model(tableRef);
			if (icol >= 0)
				break;
		}
		if (irow >= 0)
			break;
	}
	return result;
}

int32 cellinfo::link_table(const UIDRef& tableRef, int uid)
{
	int32 result = 0;
	logf("# TABLE : Linking cells of table with UID %d ...\n", uid);
	{
		// Linking changes no lines, record ids or owner numbers of the table:
		// its size is read once.
		const table::parent_index parents(tableRef);
		// One handle moved from cell to cell: linking reads what it needs of each cell afresh. The table's
		// id, read at first use, and its model stay until a cell's step may run a script (see link_cell).
		cellinfo ci(tableRef, 0, 0, false);
		std::optional<idtype> root;
		ctablemodel* model = table::model(tableRef);
		const int32 width = static_cast<int32>(table::columns(tableRef));
		for (int32 r = static_cast<int32>(table::rows(tableRef, table::kAllRows)) - 1; r >= 0 && result == 0; --r)
			for (int32 c = width - 1; c >= 0 && result == 0; --c) {
				ci.fRow = r;
				ci.fCol = c;
				ccell* cell = model ? model->GetCell(r, c) : nullptr;
				if (cell && cell->IsAnchor() && (result = ci.link_cell(model, cell, true, root)) != 0)
					log_error(result, format("Linking cell [%ld, %ld]", r, c));
			}
	}
	if (result == 0) {
		logf("# TABLE : Loading cells of table with UID %d ...\n", uid);
		ctablemodel* model = table::model(tableRef);
		if (!model)
			result = kNoTable;
		// The loads keep the model (its cells are read from it); the
		// table's width is looked up afresh for each row, so a load
		// that removed the table ends the walk.
		for (int32 r = model ? model->GetTotalRows().count - 1 : -1; r >= 0 && result == 0; --r)
			for (int32 c = static_cast<int32>(table::columns(tableRef)) - 1; c >= 0 && result == 0; --c) {
				ccell* cell = model->GetCell(r, c);
				ctextmodel* text = cell ? cell->get_textmodel() : nullptr;
				if (text && stPlaceholderHooks.load)
					result = stPlaceholderHooks.load(text, 0, -1);
			}
	}
	if (result == 0)
		result = design_posts(tableRef);
	return result;
}
