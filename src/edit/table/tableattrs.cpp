// The slot accessors of the data-driven attribute records of tables and
// cells.

#include "edit/table/tableattrs.h"

#include <typeinfo>

#include "edit/table/tablescript.h"
#include "tables/ctableattr.h"

namespace tableattrs {

namespace {

// Run by the getters before any lookup, so a caller that gets -1 finds 0, an empty string and a
// zero id.l1 instead of values left from an earlier call.
void preset(int32& ival, cstring& sval, idtype& id)
{
	ival = 0;
	sval.clear();
	id.l1 = 0;
}

// Finds the link record of a cell. With make, a cell without one gets a new wrapper among its
// properties; without make, the cell is left unchanged and the answer is null.
IDataLinkTableAttr* find_record(ccell* cell, bool make)
{
	if (!cell)
		return nullptr;
	// Read for every cell slot of a build: the record of exactly the cell
	// record class is taken without the general cast.
	cproperty* found = cell->fProperties.find(IID_IDATALINKTABLEATTR);
	// The null test comes first because typeid of a dereferenced null pointer throws. A class
	// derived from ctablecellattr fails the exact comparison and is still found by dynamic_cast.
	auto* w = found && typeid(*found) == typeid(ctablecellattr) ? static_cast<ctablecellattr*>(found)
																 : dynamic_cast<ctablecellattr*>(found);
	if (!w && make) {
		w = new ctablecellattr(cstring());
		cell->fProperties.insert(w);
	}
	return w ? w->get_value() : nullptr;
}

IDataLinkTableAttr* find_record(ctablemodel* t, int32 row, int32 col, bool make)
{
	return find_record(t ? t->GetCell(row, col) : nullptr, make);
}

// The table's record wrapper among its properties: one of exactly the
// record class is taken without the general cast (read several times a
// build).
ctableattr* table_wrapper(cproperty* found)
{
	// A null property falls through to dynamic_cast, which answers null for it.
	return found && typeid(*found) == typeid(ctableattr) ? static_cast<ctableattr*>(found)
														  : dynamic_cast<ctableattr*>(found);
}

}  // namespace

// The overloads taking a reference look up the model and hand over to those taking a model, where
// a null model is answered with -1.
int32 get_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id)
{
	return get_tableattr(table::model(tableRef), slot, ival, sval, id);
}

// Never adds a record: null stands for no table, no wrapper or a wrapper without a value.
IDataLinkTableTableAttr* table_record(ctablemodel* t)
{
	ctableattr* w = t ? table_wrapper(t->GetProperty(IID_IDATALINKTABLETABLEATTR, nullptr)) : nullptr;
	return w ? w->get_value() : nullptr;
}

int32 get_tableattr(ctablemodel* t, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id)
{
	preset(ival, sval, id);
	IDataLinkTableTableAttr* a = table_record(t);
	if (!a)
		return -1;
	a->GetSlot(slot, ival, sval, id);
	return 0;
}

int32 set_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id)
{
	return set_tableattr(table::model(tableRef), slot, ival, sval, id);
}

int32 set_tableattr(ctablemodel* t, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id)
{
	if (!t)
		return -1;
	ctableattr* w = table_wrapper(t->fProperties.find(IID_IDATALINKTABLETABLEATTR));
	// The first write to a table creates its record, so reading a slot gives -1 until some slot
	// has been set.
	if (!w) {
		w = new ctableattr(cstring());
		t->fProperties.insert(w);
	}
	IDataLinkTableTableAttr* a = w->get_value();
	if (!a)
		return -1;
	a->SetSlot(slot, ival, sval, id);
	return 0;
}

int32 get_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32& ival, cstring& sval,
	idtype& id)
{
	return get_cellattr(table::model(tableRef), row, col, slot, ival, sval, id);
}

int32 get_cellattr(ctablemodel* t, int32 row, int32 col, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id)
{
	preset(ival, sval, id);
	// Reading passes false for make, so asking for a slot does not leave an empty record on the
	// cell.
	IDataLinkTableAttr* a = find_record(t, row, col, false);
	if (!a)
		return -1;
	a->GetSlot(slot, ival, sval, id);
	return 0;
}

int32 set_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32 ival, const cstring& sval,
	const idtype& id, bool saveMethod)
{
	return set_cellattr(table::model(tableRef), row, col, slot, ival, sval, id, saveMethod);
}

int32 set_cellattr(ctablemodel* t, int32 row, int32 col, CellAttrSlot slot, int32 ival, const cstring& sval,
	const idtype& id, bool)
{
	// Writing creates the record if needed; -1 is left for a missing table or cell, or a wrapper
	// without a value.
	IDataLinkTableAttr* a = find_record(t, row, col, true);
	if (!a)
		return -1;
	a->SetSlot(slot, ival, sval, id);
	return 0;
}

// Lets a caller that handles several slots of one cell look the record up once and then use the
// overloads taking a record.
IDataLinkTableAttr* cell_record(ctablemodel* model, int32 row, int32 col, bool make)
{
	return find_record(model, row, col, make);
}

IDataLinkTableAttr* cell_record(ccell* cell, bool make) { return find_record(cell, make); }

int32 get_cellattr(IDataLinkTableAttr* record, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id)
{
	preset(ival, sval, id);
	if (!record)
		return -1;
	record->GetSlot(slot, ival, sval, id);
	return 0;
}

int32 set_cellattr(IDataLinkTableAttr* record, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id)
{
	if (!record)
		return -1;
	record->SetSlot(slot, ival, sval, id);
	return 0;
}

int32 get_cell_string(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, cstring& out)
{
	int32 v = 0;
	idtype id;
	// The number and id of the slot are dropped; on failure out is empty, cleared by the preset.
	return get_cellattr(tableRef, row, col, slot, v, out, id);
}

}  // namespace tableattrs
