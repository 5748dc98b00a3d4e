#pragma once
// Test helper of the table-module tests: a table of a story in a one-page
// document, with cell texts and a cell's raw attribute slots at hand.

#include <string>

#include "../common/item_doc.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tablescript.h"
#include "tablemodule/cellinfo.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace tmtest {

struct TableDoc : itemtest::Doc {
	ctextmodel story{UIDRef(&d->fDB, UID(700)), &d->fDB, nullptr};
	UIDRef t;
	TableDoc(long rows, long cols) { t = table::create(&story, -1, rows, cols, PMReal(20.0), PMReal(40.0), 0, 0); }
	// Cell texts in row order.
	void texts(std::initializer_list<const char*> words)
	{
		long i = 0;
		const long cols = table::columns(t);
		for (const char* w : words) {
			table::set_text(t, i % cols, i / cols, cstring(w), 0, -1);
			++i;
		}
	}
	std::string text(long row, long col)
	{
		cstring s;
		table::get_text(t, col, row, s, 0);
		return s;
	}
	void set(int32 row, int32 col, CellAttrSlot slot, const char* text)
	{
		tableattrs::set_cellattr(t, row, col, slot, 0, cstring(text), idtype());
	}
	std::string get(int32 row, int32 col, CellAttrSlot slot)
	{
		int32 v = 0;
		cstring s;
		idtype id;
		tableattrs::get_cellattr(t, row, col, slot, v, s, id);
		return s;
	}
	std::string table_get(CellAttrSlot slot)
	{
		int32 v = 0;
		cstring s;
		idtype id;
		tableattrs::get_tableattr(t, slot, v, s, id);
		return s;
	}
	// "left top right bottom" of the cell at (row, col).
	std::string span(int32 row, int32 col)
	{
		ctablemodel* m = table::model(t);
		const GridAddress a = m->FindCellAnchor(GridAddress(row, col), -1);
		const GridSpan s = m->GetCellSpan(a);
		return std::to_string(a.col) + " " + std::to_string(a.row) + " " + std::to_string(a.col + s.width) + " " +
			std::to_string(a.row + s.height);
	}
};

// The text prepared for the cell as its row action.
inline std::string prepared(cellinfo& ci, const char* text)
{
	statement_kind kind = statement::kUndef;
	return std::string(ci.prepare_action(cellinfo::kRow, cstring(text), kind));
}

}  // namespace tmtest
