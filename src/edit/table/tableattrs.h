#pragma once
// The accessors of the data-driven attribute records of a table (the table
// property IID_IDATALINKTABLETABLEATTR) and of its cells (the cell property
// IID_IDATALINKTABLEATTR): one setting at a time, addressed by its slot
// (tables/cellattrslot.h), in the three channels of SetSlot and GetSlot (an
// integer, a text, a record id). The records and their stored text are the
// table module's (tables/datalinktableattr.h, tables/datalinktabletableattr.h).
//
// Reads preset the outputs (value 0, empty text, the id's first number 0;
// the rest of the id stays the caller's) and never make a record. Writes
// make the record first: a table property on a table without one, a cell
// property on an existing cell without one. Nothing marks the document as
// changed.
//
// Failure: -1 for a null reference, no table model, no cell (writes), no
// property or no record (reads); 0 otherwise.

#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"

class ccell;
class ctablemodel;
class IDataLinkTableAttr;
class IDataLinkTableTableAttr;

namespace tableattrs {

int32 get_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id);
int32 set_tableattr(const UIDRef& tableRef, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id);
int32 get_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32& ival, cstring& sval,
	idtype& id);
// saveMethod is accepted for the callers and has no effect.
int32 set_cellattr(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, int32 ival, const cstring& sval,
	const idtype& id, bool saveMethod = true);

// The same on a table model already looked up (null: -1), for a caller that
// reads or writes many slots of one table.
int32 get_tableattr(ctablemodel* model, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id);
int32 set_tableattr(ctablemodel* model, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id);
int32 get_cellattr(ctablemodel* model, int32 row, int32 col, CellAttrSlot slot, int32& ival, cstring& sval,
	idtype& id);
int32 set_cellattr(ctablemodel* model, int32 row, int32 col, CellAttrSlot slot, int32 ival, const cstring& sval,
	const idtype& id, bool saveMethod = true);

// The attribute record of a cell, found once for several accesses (null
// without one; with make one is made on an existing cell, as a write makes
// it), and a read and a write on it as get_cellattr's and set_cellattr's
// (null: -1).
IDataLinkTableAttr* cell_record(ctablemodel* model, int32 row, int32 col, bool make = false);
// The same for a cell already found (null: null).
IDataLinkTableAttr* cell_record(ccell* cell, bool make = false);
int32 get_cellattr(IDataLinkTableAttr* record, CellAttrSlot slot, int32& ival, cstring& sval, idtype& id);
int32 set_cellattr(IDataLinkTableAttr* record, CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id);

// The attribute record of a table, found for a read of one of its values
// through its getter (null without one, never made).
IDataLinkTableTableAttr* table_record(ctablemodel* model);

// The text of a cell slot ("" when it cannot be read); the read's result.
int32 get_cell_string(const UIDRef& tableRef, int32 row, int32 col, CellAttrSlot slot, cstring& out);

}  // namespace tableattrs
