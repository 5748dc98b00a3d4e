// The script rows over the operations of edit/table/tablecontent.cpp, which does the work:
// Table cell content: the range of a cell in its story, writing and reading
// cell texts, tagged text and images in cells, clearing cells and copying
// cell content; the data-driven attributes of tables and cells, anchors,
// spans and parents; and the calculations over cell values.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/corestate.h"
#include "document/idatabase.h"
#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "script/frame/framerows.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/unsupported.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "tables/tablelists.h"
#include "text/ctextmodel.h"

using namespace script;
using namespace framerows;

namespace tablerows {

using table::scriptable::table_ref;

namespace {

// The area comes in as left, top, right and bottom from argument 1 on, with right and bottom one
// past the last cell: 1, 2, 3, 5 clears columns 1 and 2 of rows 2 to 4. SI_cell_clear builds the
// same kind of area for one cell.
int64_t SI_clear(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	const area4 r = area_args(a, 1);
	return table::clear(t, r.left, r.top, r.right, r.bottom);
}

int64_t SI_set_text(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	return table::set_text(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), cstring(a.str(3)),
		static_cast<long>(a.integer(4, 0)), static_cast<long>(a.integer(5, -1)));
}

int64_t SI_get_text(cinterpreter& ip, callargs& a)
{
	// The result is argument 3 itself, so the declared return type has to follow what the script
	// passed there: a string object or a plain string.
	ip.override_return_type(ip.string_object(a.value(3)) ? cstring_ : string_);
	// Emptied before the table is tested, so a missing table or a failed read gives an empty text
	// and not the variable's old content.
	a.write_text(3, std::string());
	const UIDRef t = table_ref(a, 0);
	cstring text;
	if (table::uid_test(t) &&
		table::get_text(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), text,
			static_cast<int>(a.integer(4, 0))) == 0)
		a.write_text(3, text);
	return a.value(3);
}

// Two forms, told apart by the argument count: with three arguments the table's index in its story
// and its text length, with five or more the start and length of one cell's text.
int64_t SI_get_textpos(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	if (a.count() <= 3) {
		if (a.count() != 3)
			return table::parameterMissingErr;
		ctablemodel* m = table::model(t);
		if (!m)
			return table::tableRefErr;
		// A table model without a parent story reports index -1, and the call still succeeds.
		a.put_int(1, m->GetParent() ? m->GetParent()->id_index_of_table(t) : -1);
		a.put_int(2, m->GetTextLength());
		return 0;
	}
	// Four arguments would leave no place for the length, so the cell form needs at least five.
	if (a.count() == 4)
		return table::parameterMissingErr;
	ctextmodel* story = nullptr;
	long s = 0, l = 0;
	const long e = table::get_text_model(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), story, s, l);
	// A positive length is reported one short: 6 becomes 5 and 1 becomes 0. The test for l > 0
	// keeps an empty range from turning into -1.
	if (e == 0 && l > 0)
		--l;
	// Both results are written on failure too, as -1 and 0, so the script never goes on with
	// values from an earlier call.
	a.put_int(3, e == 0 ? s : -1);
	a.put_int(4, e == 0 ? l : 0);
	return e;
}

int64_t SI_insert_taggedtext(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	return table::insert_taggedtext(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
		cstring(a.str(3)), static_cast<long>(a.integer(4, 0)), static_cast<long>(a.integer(5, -1)));
}

int64_t SI_insertimage(cinterpreter&, callargs& a)
{
	// The script's argument order is not that of table::insert_image: arguments 8 and 9 go last,
	// and 12 goes before 11. Check each index against the parameter it feeds when either list
	// changes.
	return table::insert_image(table_ref(a, 0), static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
		cstring(a.str(3)), a.number(4, -1.0f), a.number(5, -1.0f), static_cast<long>(a.integer(6, 5)), a.number(7),
		static_cast<long>(a.integer(10, -2)), static_cast<long>(a.integer(12, 4)), a.integer(11) != 0, a.number(13),
		a.number(14), a.number(15), static_cast<long>(a.integer(8, 0)), static_cast<long>(a.integer(9, -1)));
}

// The script names each cell by column, then row, while the runner takes row, then column: 1, 2,
// 3, 4 copies from row 2, column 1 to row 4, column 3.
int64_t SI_copy_content(cinterpreter& ip, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	const long fc = static_cast<long>(a.integer(1)), fr = static_cast<long>(a.integer(2));
	const long tc = static_cast<long>(a.integer(3)), tr = static_cast<long>(a.integer(4));
	// Source and target must differ; copying a cell onto itself is an index error and never
	// reaches the runner.
	if (fc == tc && fr == tr)
		return table::tableIndexErr;
	// The copying is done by a runner fetched at call time. Without one, the call is answered by
	// the general row for missing functions.
	const table::copy_runner run = table::get_copy_runner();
	if (!run)
		return SI_missing_int_(ip, a);
	return run(t, fr, fc, tr, tc);
}

int64_t SI_cell_clear(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	const long c = static_cast<long>(a.integer(1)), r = static_cast<long>(a.integer(2));
	// One cell as an area with exclusive ends: column 2, row 3 becomes 2, 3, 3, 4.
	return table::clear(t, c, r, c + 1, r + 1);
}

int64_t SI_get_type(cinterpreter&, callargs& a)
{
	// Argument 3 is an output: the null reference is written straight into the script's own
	// object, hence the const_cast. With fewer than four arguments or no valid table it stays
	// untouched, and the result is 0 either way.
	if (a.count() >= 4 && table::ref_test(table_ref(a, 0)))
		if (const UIDRef* f = a.object<UIDRef>(3, kUIDRef))
			*const_cast<UIDRef*>(f) = UIDRef::gNull;
	return 0;
}

int64_t SI_set_type(cinterpreter&, callargs& a)
{
	// Type 0 is the only one accepted; another type or an invalid table gives -1 and leaves
	// argument 4 as it was.
	if (!table::ref_test(table_ref(a, 0)) || a.integer(3) != 0)
		return -1;
	if (const UIDRef* f = a.object<UIDRef>(4, kUIDRef))
		*const_cast<UIDRef*>(f) = UIDRef::gNull;
	return 0;
}

// --- attributes ---

int64_t SI_get_cellinfo(cinterpreter& ip, callargs& a)
{
	cstring info;
	const UIDRef t = table_ref(a, 0);
	// A missing argument 3 counts as 1; another value there leaves the text empty. The attribute
	// functions take row before column, so arguments 2 and 1 are swapped on the way.
	if (a.count() >= 3 && table::uid_test(t) && a.integer(3, 1) == 1)
		tableattrs::get_cell_string(t, static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1)), kGroups,
			info);
	return ip.own_result(a, info);
}

int64_t SI_set_cellinfo(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	const std::string prop = a.str(3);
	const int32 col = static_cast<int32>(a.integer(1)), row = static_cast<int32>(a.integer(2));
	// Handled ahead of the record IDs because its value is a single text in argument 4, where they
	// use arguments 4 to 7.
	if (prop == "groups")
		return tableattrs::set_cellattr(t, row, col, kGroups, 0, cstring(a.str(4)), idtype());
	// Unknown names are refused here, which is why the last return only has to tell the column
	// from the row.
	if (prop != "rootTableRecordID" && prop != "columnRecordID" && prop != "rowRecordID")
		return table::parameterMissingErr;
	const idtype id(static_cast<SInt32>(a.integer(4)), static_cast<SInt32>(a.integer(5)),
		static_cast<SInt32>(a.integer(6)), cstring(a.str(7)));
	// This ID belongs to the whole table, so the column and row arguments have no effect on it.
	if (prop == "rootTableRecordID")
		return tableattrs::set_tableattr(t, kTableID, 0, cstring(), id);
	return tableattrs::set_cellattr(t, row, col, prop == "columnRecordID" ? kColID : kRowID, 0, cstring(), id);
}

// Reads the attribute Slot of the table of argument 0 into v and text:
// false without a table or when the table does not answer it.
template <CellAttrSlot Slot>
bool get_table_attr(const callargs& a, int32& v, cstring& text)
{
	idtype id;
	// The count is tested first; without arguments the null reference makes the test below fail.
	const UIDRef t = a.count() >= 1 ? table_ref(a, 0) : UIDRef::gNull;
	return table::ref_test(t) && tableattrs::get_tableattr(t, Slot, v, text, id) == 0;
}

// Sets the attribute Slot of the table of argument 0 to v and text: -1
// without the value argument (1) or without a table.
template <CellAttrSlot Slot>
int64_t set_table_attr(const callargs& a, int32 v, const cstring& text)
{
	const UIDRef t = a.count() >= 2 ? table_ref(a, 0) : UIDRef::gNull;
	if (!table::ref_test(t))
		return -1;
	return tableattrs::set_tableattr(t, Slot, v, text, idtype());
}

template <CellAttrSlot Slot>
int64_t SI_get_table_text(cinterpreter& ip, callargs& a)
{
	int32 v = 0;
	cstring text;
	// A failed read may have left something in the text, so it is cleared to make the script see
	// an empty string.
	if (!get_table_attr<Slot>(a, v, text))
		text.clear();
	return ip.own_result(a, text);
}

template <CellAttrSlot Slot>
int64_t SI_set_table_text(cinterpreter&, callargs& a)
{
	// An attribute is set with a number and a text together; the text form passes 0 for the
	// number, and the integer form below passes an empty text.
	return set_table_attr<Slot>(a, 0, cstring(a.str(1)));
}

template <CellAttrSlot Slot>
int64_t SI_get_table_int(cinterpreter&, callargs& a)
{
	int32 v = 0;
	cstring text;
	// A failed read gives 0, which the script can't tell from a stored 0.
	return get_table_attr<Slot>(a, v, text) ? v : 0;
}

template <CellAttrSlot Slot>
int64_t SI_set_table_int(cinterpreter&, callargs& a)
{
	return set_table_attr<Slot>(a, static_cast<int32>(a.integer(1)), cstring());
}

template <CellAttrSlot Slot>
int64_t SI_get_cell_text(cinterpreter& ip, callargs& a)
{
	cstring text;
	// Table, column and row are all required; with fewer arguments the null reference leads to an
	// empty text.
	const UIDRef t = a.count() >= 3 ? table_ref(a, 0) : UIDRef::gNull;
	if (table::ref_test(t))
		tableattrs::get_cell_string(t, static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1)), Slot, text);
	return ip.own_result(a, text);
}

template <CellAttrSlot Slot>
int64_t SI_set_cell_text(cinterpreter&, callargs& a)
{
	// The fourth argument is the new text, so a call without it gives -1 and changes nothing.
	const UIDRef t = a.count() >= 4 ? table_ref(a, 0) : UIDRef::gNull;
	if (!table::ref_test(t))
		return -1;
	return tableattrs::set_cellattr(t, static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1)), Slot, 0,
		cstring(a.str(3)), idtype());
}

// Anchor rows: 0 is_anchor, 1 get_anchor.
template <int Kind>
int64_t SI_anchor(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	// The two kinds fail differently: is_anchor answers 0, a plain no, while get_anchor answers an
	// error code.
	if (a.count() < 3 || !table::ref_test(t))
		return Kind == 0 ? 0 : -1;
	ctablemodel* m = table::model(t);
	if (!m)
		return Kind == 0 ? 0 : int64_t{table::tableNotFoundErr};
	const GridAddress at(static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1)));
	const GridAddress anchor = m->FindCellAnchor(at, -1);
	// Both kinds write the anchor's column and row. If column 2, row 2 is covered by a cell
	// anchored at column 1, row 2, both write 1 and 2; is_anchor then answers 0, because it judges
	// the cell asked for and not the anchor found.
	a.put_int(3, anchor.col);
	a.put_int(4, anchor.row);
	return Kind == 0 ? (m->IsAnchor(at) ? 1 : 0) : 0;
}

int64_t SI_get_span(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return -1;
	ctablemodel* m = table::model(t);
	if (!m)
		return table::tableNotFoundErr;
	// The span is read at the anchor, so each cell of a merged area reports the whole area.
	const GridAddress anchor =
		m->FindCellAnchor(GridAddress(static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(1))), -1);
	const GridSpan sp = m->GetCellSpan(anchor);
	a.put_int(3, anchor.col);
	a.put_int(4, anchor.row);
	// The ends are exclusive: an anchor at column 1, row 2 with width 2 and height 3 gives 1, 2,
	// 3, 5, the same form of area that SI_clear takes.
	a.put_int(5, anchor.col + sp.width);
	a.put_int(6, anchor.row + sp.height);
	return 0;
}

// --- parents ---

int64_t SI_cell_get_parent(cinterpreter&, callargs& a)
{
	// Set before any test, so each failing path leaves -1 in both results.
	a.put_int(4, -1);
	a.put_int(5, -1);
	const UIDRef t = table_ref(a, 0);
	if (a.count() < 4 || !table::ref_test(t))
		return -1;
	const long dir = static_cast<long>(a.integer(3));
	if (dir != 1 && dir != 2)
		return table::fillArgsErr;
	long orow = -1, ocol = -1;
	const long e = table::cell_get_parent(t, static_cast<long>(a.integer(2)), static_cast<long>(a.integer(1)), dir, orow, ocol);
	if (e == 0) {
		// The parent comes back as row, then column, the reverse of the column and row arguments
		// that name the cell.
		a.put_int(4, orow);
		a.put_int(5, ocol);
	}
	return e;
}

// The parent table: one module-wide reference, handed to the script as a
// Table the run never frees.
UIDRef stParentUIDRef;

int64_t SI_get_parent(cinterpreter& ip, callargs& a)
{
	// Reset on each call, or a table without a parent would hand out the one found by an earlier
	// call.
	stParentUIDRef = UIDRef::gNull;
	const UIDRef t = table_ref(a, 0);
	int32 v = 0;
	cstring text;
	idtype id;
	// The attribute holds only the UID; the parent is looked for in the database of the table
	// itself.
	if (table::ref_test(t) && tableattrs::get_tableattr(t, kTableParentUID, v, text, id) == 0)
		stParentUIDRef = UIDRef(t.fDB, UID(v));
	// The release function does nothing because the reference is static and must not be deleted.
	return ip.alloc(kTable, &stParentUIDRef, [](void*) {});
}

int64_t SI_has_parent(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	int32 v = 0;
	cstring text;
	idtype id;
	// The stored UID must also lead to a table model, so one that no longer does counts as no
	// parent. SI_get_parent does not make this test.
	return table::ref_test(t) && tableattrs::get_tableattr(t, kTableParentUID, v, text, id) == 0 &&
			table::model(UIDRef(t.fDB, UID(v)))
		? 1
		: 0;
}

// table::build and table::expand, table::reset and table::reduce: through
// the table module; the running placeholder's range follows the change of
// the story's length.
// The running placeholder's range around a change of t's story.
struct story_upkeep : table::scriptable::range_upkeep {
	// Without a table model the story is null, and the upkeep then does nothing.
	story_upkeep(cinterpreter& ip, const UIDRef& t)
		: range_upkeep(ip, table::model(t) ? table::model(t)->GetParent() : nullptr, table::get_anchorpos(t, nullptr))
	{
	}
};

int64_t SI_expand(cinterpreter& ip, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	// Values below -1 are raised to -1: -7 becomes -1, while 3 stays 3.
	const long row = std::max<long>(static_cast<long>(a.integer(1, -1)), -1);
	const long col = std::max<long>(static_cast<long>(a.integer(2, -1)), -1);
	const long mode = static_cast<long>(a.integer(3, -1));
	const table::shape_runner run = table::get_shape_runner();
	if (!run)
		return SI_missing_int_(ip, a);
	// Must be a named local opened before the run: it records the story's length now and corrects
	// the placeholder's range when it goes out of scope after the run.
	const story_upkeep upkeep(ip, t);
	return run(t, row, col, mode);
}

// table::reduce: table::expand's arguments without the mode.
int64_t SI_reduce(cinterpreter& ip, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	const table::reduce_runner run = table::get_reduce_runner();
	if (!run)
		return SI_missing_int_(ip, a);
	// Opened before the run, as in SI_expand, so that the shorter story is measured against the
	// old length.
	const story_upkeep upkeep(ip, t);
	return run(t, std::max<long>(static_cast<long>(a.integer(1, -1)), -1),
		std::max<long>(static_cast<long>(a.integer(2, -1)), -1));
}

int64_t SI_minus_one(cinterpreter&, callargs&) { return -1; }
int64_t SI_zero(cinterpreter&, callargs&) { return 0; }
int64_t SI_eleven(cinterpreter&, callargs&) { return table::tableRefErr; }
int64_t SI_empty(cinterpreter& ip, callargs& a) { return ip.own_result(a, std::string()); }

// --- calculations ---

template <int Which>
int64_t SI_calc(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	// Real results travel inside the integer return value, so the zero for an invalid table has to
	// go through real_result as well.
	if (!table::ref_test(t))
		return callargs::real_result(0.0);
	const cstring groups(a.str(1));
	// Unlike the cell functions, the calculations take row before column, for the cells read and
	// for the destination. A missing argument is passed on as -1.
	const long row = static_cast<long>(a.integer(2, -1)), col = static_cast<long>(a.integer(3, -1));
	const GridAddress dest(static_cast<int32>(a.integer(4, -1)), static_cast<int32>(a.integer(5, -1)));
	double v = 0;
	// Which is fixed for each binding; a value other than 0, 1 or 2 selects the average deviation.
	switch (Which) {
	case 0: v = table::sum(t, dest, groups, nullptr, row, col); break;
	case 1: v = table::average(t, dest, groups, row, col); break;
	case 2: v = table::std_deviation(t, dest, groups, nullptr, row, col); break;
	default: v = table::std_avg_deviation(t, dest, groups, row, col); break;
	}
	return callargs::real_result(v);
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablecontent.inc"
