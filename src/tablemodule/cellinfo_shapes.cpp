// Running the shape actions of a cell or of its table: the area each action
// addresses, whether it applies to a target cell, the standard functions
// (unmerge, broaden to the frame, equal column widths, fit columns; the
// merging ones in cellinfo_merge.cpp) and the scripts of the shape-action
// catalogue with their generated globals.

#include <string>
#include <vector>

#include "base/corestate.h"
#include "document/idatabase.h"
#include "edit/table/tablescript.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/scriptspace.h"
#include "services/documentservice.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/datapanel.h"
#include "tablemodule/script_handle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

std::string int_line(const char* head, long v) { return std::string(head) + std::to_string(v) + ";\n"; }

// The value ends up inside a string literal of generated script source, so it is escaped first; a
// quote in a group name would otherwise end the literal early.
std::string text_line(const char* head, const cstring& v)
{
	return std::string(head) + "\"" + script::literal_escape(v) + "\";\n";
}

// Whether index fits the pattern from base: first start (1-based, below 1
// as 1), then every step-th (below 1 as 1).
bool fits_pattern(int32 index, int32 base, int32 start, int32 step)
{
	const int32 s = start > 0 ? start - 1 : 0;
	const int32 k = step > 0 ? step : 1;
	// Example with base 2, start 2, step 3: s is 1 and k is 3, so index 3 (d = 1) and index 6 (d =
	// 4) fit, while index 2 lies before the start and index 4 leaves a remainder.
	const int32 d = index - base;
	return d >= s && (d - s) % k == 0;
}

// Tells the column functions below whether to test the columns of the table one by one or to work
// from the cell's own column.
bool table_wide(const shape_action* shp) { return shp->dest == kDestTable || shp->dest == kDestTableCells; }

void log_area(const GridArea& ga)
{
	wlog("# >> working on area [%d, %d] - [%d, %d]\n", static_cast<int>(ga.leftCol), static_cast<int>(ga.topRow),
		static_cast<int>(ga.rightCol), static_cast<int>(ga.bottomRow));
}

}  // namespace

// Modes 0 and 1 run the cell's own lists and 8 and 9 the table's; any other mode applies the cell
// settings through apply(). A null table reference is turned down before a cellinfo is built on
// it.
long cellinfo::expand_shapes(const UIDRef& tableRef, long row, long col, long mode)
{
	if (!tableRef.fDB || !tableRef.fUID.Get())
		return table::tableRefErr;
	const int32 r = static_cast<int32>(row), c = static_cast<int32>(col);
	switch (mode) {
	case 0: return cellinfo(tableRef, r, c, false).execute_shapes(PreAction);
	case 1: return cellinfo(tableRef, r, c, false).execute_shapes(PostAction);
	// Table actions start from cell [0, 0], so one whose destination is a row or a column
	// addresses the first row or the first column.
	case 8: return cellinfo(tableRef, 0, 0, false).execute_shapes(PreActionTable);
	case 9: return cellinfo(tableRef, 0, 0, false).execute_shapes(PostActionTable);
	default: return apply(tableRef, r, c);
	}
}

// Works through one list in order: derives the area from the destination, asks can_exec_shape()
// and hands the area to execute_shape(). An empty list returns 0 before the table is measured.
int32 cellinfo::execute_shapes(shape_type type)
{
	shape_actions* list = nullptr;
	switch (type) {
	// The getter is called for its effect on the list, so it has to come before the list is read
	// through actions().
	case PreAction: get_preactions(); list = &actions().pre; break;
	case PostAction: get_postactions(); list = &actions().post; break;
	case PreActionTable: get_tablepreactions(); list = &actions().tablePre; break;
	case PostActionTable: get_tablepostactions(); list = &actions().tablePost; break;
	default: return 0;
	}
	if (list->length() == 0)
		return 0;
	int32 result = 0;
	const int32 rows = static_cast<int32>(table::rows(fTableRef, table::kAllRows));
	const int32 cols = static_cast<int32>(table::columns(fTableRef));
	for (shape_action* a = list->first(); a; a = list->next()) {
		// Areas are zero-based and exclude their right column and bottom row, so a single cell at
		// row 2, column 1 is top 2, left 1, bottom 3, right 2.
		GridArea ga(fRow, fCol, fRow + 1, fCol + 1);
		switch (a->dest) {
		// For a cell in row 0 this gives topRow -1; the range check after the switch then skips
		// the action. The previous column works the same way.
		case kDestPreRow: --ga.topRow; --ga.bottomRow; break;
		case kDestPreCol: --ga.leftCol; --ga.rightCol; break;
		// The area starts at the cell and not at the table's edge: from row 2 of 10 it covers rows
		// 2 to 9.
		case kDestCol: ga.bottomRow = rows; break;
		case kDestRow: ga.rightCol = cols; break;
		case kDestArea:
		case kDestAreaCells: {
			ga = get_childarea();
			// A cell with a row action but no column action stretches its child area to the right
			// edge, and the reverse case stretches it to the bottom. With both or neither, the
			// child area stays as it is.
			const bool rowAction = get_action(kRow) != 0, colAction = get_action(kCol) != 0;
			if (rowAction && !colAction)
				ga.rightCol = cols;
			if (colAction && !rowAction)
				ga.bottomRow = rows;
			break;
		}
		case kDestTable:
		case kDestTableCells: ga = GridArea(0, 0, rows, cols); break;
		default: break;
		}
		if (ga.leftCol < 0 || ga.topRow < 0 || ga.Width() == 0 || ga.Height() == 0)
			continue;
		if (a->dest == kDestAreaCells || a->dest == kDestTableCells) {
			for (int32 r = ga.topRow; r < ga.bottomRow; ++r) {
				// A failure ends the remaining cells of this action, but the next action in the
				// list still runs. The whole-area case further down returns at once instead.
				bool failed = false;
				for (int32 c = ga.leftCol; c < ga.rightCol && !failed; ++c) {
					if (!can_exec_shape(type, a, r, c))
						continue;
					result = execute_shape(fTableRef, GridArea(r, c, r + 1, c + 1), a);
					if (result != 0) {
						wlog("# Error %d : ", static_cast<int>(result));
						wlog("Cannot execute shape action '%s' at cell [%d, %d] for cell [%d, %d]", a->name.c_str(),
							static_cast<int>(fRow), static_cast<int>(fCol), static_cast<int>(r), static_cast<int>(c));
						wlog("\n");
						failed = true;
					}
				}
				if (failed)
					break;
			}
			continue;
		}
		// For a whole area the top left cell alone decides whether the action applies.
		if (!can_exec_shape(type, a, ga.topRow, ga.leftCol))
			continue;
		result = execute_shape(fTableRef, ga, a);
		if (result != 0) {
			wlog("# Error %d : ", static_cast<int>(result));
			wlog("Cannot execute shape action '%s' at cell [%d, %d] for cell [%d, %d].", a->name.c_str(),
				static_cast<int>(fRow), static_cast<int>(fCol), static_cast<int>(ga.topRow),
				static_cast<int>(ga.leftCol));
			wlog("\n");
			return result;
		}
	}
	return result;
}

// Tests run from general to specific: anchors, then groups, then the column and row patterns. Both
// the cell that owns the action and the target have to be anchors.
bool cellinfo::can_exec_shape(shape_type type, const shape_action* shp, int32 irow, int32 icol) const
{
	if (!shp)
		return false;
	// At table level these functions skip the tests here. With a table-wide destination,
	// broaden_to_table(), equal_cols() and fit_cols() call back with SingleColumn to test the
	// columns themselves.
	if ((type == PreActionTable || type == PostActionTable) &&
		(shp->id == kBroadenToFrame || shp->id == kEqualCols || shp->id == kFitCols || shp->id == kMergeEqualCells ||
			shp->id == kUnmergeCell))
		return true;
	if (!isanchor())
		return false;
	cellinfo target(fTableRef, irow, icol, false);
	if (!target.isanchor())
		return false;
	if (shp->groups && (!shp->memberOf_matches(&target) || !shp->notMemberOf_matches(&target)))
		return false;
	// Actions run before the cell ignore the alternating patterns; groups are still respected, as
	// they were tested above.
	if (type == PreAction)
		return true;
	if (shp->altcol == 0 && shp->alt == 0)
		return true;
	const bool cellsDest = shp->dest == kDestAreaCells || shp->dest == kDestTableCells;
	// The pattern counts from column 0 for per-cell destinations, otherwise from the target's
	// parent column. Without a parent it counts from 0 if the target has a column action; if not,
	// the negative base switches the column test off.
	if (shp->altcol) {
		int32 base = 0;
		if (!cellsDest) {
			base = target.get_parent(kCol);
			if (base < 0 && target.get_action(kCol) >= 0)
				base = 0;
		}
		if (base >= 0 && !fits_pattern(icol, base, shp->startcol, shp->stepcol))
			return false;
	}
	// Callers that test a single column pass row 0 as a placeholder, so the row pattern must not
	// be applied to it.
	if (type == SingleColumn || shp->alt == 0)
		return true;
	int32 base = 0;
	if (!cellsDest) {
		base = target.get_parent(kRow);
		if (base < 0 && target.get_action(kRow) >= 0)
			base = 0;
	}
	return base < 0 || fits_pattern(irow, base, shp->start, shp->step);
}

// Negative ids go to the built-in functions, the others to a script looked up in the catalogue. A
// disabled action, a null one or an area with a negative start counts as done and returns 0.
int32 cellinfo::execute_shape(const UIDRef& tableRef, const GridArea& ga, const shape_action* shp)
{
	if (!shp || !shp->enabled || !tableRef.fDB || ga.leftCol < 0 || ga.topRow < 0)
		return 0;
	const char* name = shp->name.c_str();
	const int id = static_cast<int>(shp->id);
	if (shp->id < 0) {
		wlog("# Executing standard shape action '%s' with internal id %d\n", name, id);
		log_area(ga);
		// The built-in functions work from the top left cell of the area; merge_equal() and
		// unmerge() are also given the area itself.
		cellinfo ci(tableRef, ga.topRow, ga.leftCol, false);
		int32 result = 0;
		switch (shp->id) {
		case kMergeSimRows: result = ci.merge_similar(kRow); break;
		case kMergeSimCols: result = ci.merge_similar(kCol); break;
		case kBroadenToFrame: result = ci.broaden_to_table(shp); break;
		case kEqualCols: result = ci.equal_cols(shp); break;
		case kFitCols: result = ci.fit_cols(shp); break;
		case kMergeEqualCells: result = ci.merge_equal(shp, ga); break;
		case kUnmergeCell: result = ci.unmerge(shp, ga); break;
		default: break;
		}
		if (result != 0)
			wlog("# Executing FAILED with error code %d : standard shape action '%s' with internal id %d\n",
				static_cast<int>(result), name, id);
		else
			wlog("# Executing done : standard shape action '%s' with internal id %d\n", name, id);
		return result;
	}

	// An id missing from the loaded catalogue, or an entry without a statement, is no error:
	// nothing runs and the result is 0.
	const DataPanel::action* entry = DataPanel::find(DataPanel::stShapeActions, shp->id);
	if (!entry || entry->statement.empty())
		return 0;
	ctablemodel* t = table::model(tableRef);
	if (!t)
		return table::tableRefErr;
	ctextmodel* story = t->GetParent();
	if (!story)
		return table::tableTextModelErr;
	UIDRef docRef = tableRef.fDB ? UIDRef(tableRef.fDB, tableRef.fDB->GetRootUID()) : UIDRef::gNull;
	cstring documentID;
	DataPanelDocumentServices::get_api_document_id(documentID, docRef);

	// The script text holds the handle merely as a number, so both locals have to live until the
	// script has run. Declared in this order, live outlasts gTable.
	UIDRef live = tableRef;
	const script_handle gTable(script::kTable, &live);
	// The globals are written ahead of the statement so that the script can read them. For the
	// single cell at row 1, column 2 they say gAreaLeft 2, gAreaTop 1, gAreaRight 3 and
	// gAreaBottom 2.
	std::string text;
	text += "Table\t\tgTable \t\t\t= " + std::to_string(gTable.handle()) + ";\n";
	text += int_line("int\t\t\tgAreaLeft \t\t\t= ", ga.leftCol);
	text += int_line("int\t\t\tgAreaTop\t\t\t= ", ga.topRow);
	text += int_line("int\t\t\tgAreaRight \t\t= ", ga.rightCol);
	text += int_line("int\t\t\tgAreaBottom \t\t= ", ga.bottomRow);
	text += text_line("char\t\t\tgGroups []\t\t\t= ", shp->memberOf);
	text += text_line("char\t\t\tgNotInGroups []\t\t= ", shp->notMemberOf);
	text += int_line("int\t\t\tgAlternatingColumnsOn= ", shp->altcol);
	text += int_line("int\t\t\tgAlternatingColumnsStart= ", shp->startcol);
	text += int_line("int\t\t\tgAlternatingColumnsStep= ", shp->stepcol);
	text += int_line("int\t\t\tgAlternatingRowsOn= ", shp->alt);
	text += int_line("int\t\t\tgAlternatingRowsStart= ", shp->start);
	text += int_line("int\t\t\tgAlternatingRowsStep= ", shp->step);
	text += text_line("\nchar\t\tgDocumentID[]   = ", documentID);
	text += "\n";
	text += entry->statement;

	wlog("# Executing shape action '%s' with id %d\n", name, id);
	log_area(ga);
	const bool ok = script::exec_script_text(text, &docRef, story, 0, story->TotalLength() - 1, nullptr,
		UIDRef::gNull, 0, nullptr, "Shape action " + std::string(shp->name), static_cast<int32_t>(shp->id));
	if (!ok) {
		wlog("# Executing FAILED :  shape action '%s' with id %d\n", name, id);
		return -1;
	}
	wlog("# Executing done : shape action '%s' with id %d\n", name, id);
	return 0;
}

// Passes on the top left cell of the area alone, column before row.
int32 cellinfo::unmerge(const shape_action*, const GridArea& iga)
{
	if (!fTableRef.fDB)
		return -1;
	return static_cast<int32>(table::unmerge(fTableRef, iga.leftCol, iga.topRow));
}

int32 cellinfo::broaden_to_table(const shape_action* shp)
{
	if (!fTableRef.fDB)
		return -1;
	long column = fCol;
	// Column -1 is passed when every column qualifies, otherwise the first that does. With four
	// columns and a column pattern of start 2, step 2, columns 1 and 3 fit and column 1 is used;
	// if none qualifies, the table is left alone.
	if (shp && table_wide(shp)) {
		const int32 cols = static_cast<int32>(table::columns(fTableRef));
		long firstPassing = -1;
		bool all = cols > 0;
		for (int32 c = 0; c < cols; ++c) {
			if (can_exec_shape(SingleColumn, shp, 0, c)) {
				if (firstPassing < 0)
					firstPassing = c;
			} else {
				all = false;
			}
		}
		if (firstPassing < 0)
			return 0;
		column = all ? -1 : firstPassing;
	}
	return static_cast<int32>(table::broaden_to_frame(fTableRef, column));
}

int32 cellinfo::equal_cols(const shape_action* shp)
{
	if (!fTableRef.fDB)
		return -1;
	int32 result = 0;
	const int32 cols = static_cast<int32>(table::columns(fTableRef));
	if (shp && table_wide(shp)) {
		std::vector<long> list;
		for (int32 c = 0; c < cols; ++c)
			if (can_exec_shape(SingleColumn, shp, 0, c))
				list.push_back(c);
		result = list.size() > 1 ? static_cast<int32>(table::equal_cols(fTableRef, list)) : 0;
	}
	std::vector<long> list{fCol};
	// Collects the columns to the right whose cell in this row has this cell as its column parent.
	// A single column has nothing to be levelled with, so the call is skipped.
	const idtype me = get_cellid();
	for (int32 c = fCol + 1; c < cols; ++c)
		if (cellinfo(fTableRef, fRow, c, false).get_parent_id(kCol) == me)
			list.push_back(c);
	result = list.size() > 1 ? static_cast<int32>(table::equal_cols(fTableRef, list)) : 0;
	return result;
}

int32 cellinfo::fit_cols(const shape_action* shp)
{
	if (!fTableRef.fDB)
		return 0;
	const bool canShrink = shp && shp->fitcol_params.canShrink;
	const bool keepLineHeights = shp && shp->fitcol_params.keepLineHeights;
	// Without an action, or with one that is not table-wide, the cell's own column is fitted; a
	// null action leaves both options off.
	if (!shp || !table_wide(shp))
		return static_cast<int32>(
			table::fit_col(fTableRef, fCol, canShrink, keepLineHeights, PMReal(0.0), PMReal(1000.0), 30));
	const int32 cols = static_cast<int32>(table::columns(fTableRef));
	for (int32 c = 0; c < cols; ++c) {
		if (!can_exec_shape(SingleColumn, shp, 0, c))
			continue;
		// The first error stops the walk; columns fitted before it stay fitted.
		if (const long e = table::fit_col(fTableRef, c, canShrink, keepLineHeights, PMReal(0.0), PMReal(1000.0), 30))
			return static_cast<int32>(e);
	}
	return 0;
}
