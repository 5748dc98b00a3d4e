#pragma once
// The data-driven attribute records of a table (IID_IDATALINKTABLETABLEATTR
// on the table model) and of its cells (IID_IDATALINKTABLEATTR on each
// cell): numbered slots, each an integer, a text and a record id.
//
// Stored form: the attribute object's text (tables/ctableattr.h), one slot
// a line: "<slot>=<integer>;<l1>,<l2>,<l3>,<l4>;<s1>;<text>", with "\",
// ";", "<", ">" and the line end escaped in the two texts ("\\", "\;",
// "\<", "\>", "\n"), so the record can stand inside a tag.
//
// Failure: reading a slot of a record that does not exist, or of a slot the
// record does not hold, answers -1; writing makes the record first.

#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "tables/ctablemodel.h"

namespace tableattrs {

enum slot_id : int32 {
	kColID = 7,
	kRowID = 14,
	kGroups = 15,
	kContentType = 16,
	kContentTypeEntry = 17,
	kContentMap = 18,
	kTableID = 34,
	kTablePlaceholderID = 41,
	kTableParentUID = 46,
	kTableInfo1 = 52,
	kTableInfo2 = 53,
	kCellInfo1 = 54,
	kCellInfo2 = 55,
	kTableTemplateID = 56,
	kCellOwnerCell = 59,
};

struct slot {
	int64_t value = 0;
	cstring text;
	idtype id;
};

// The record text with one slot read or written.
bool read_slot(const cstring& record, int32 which, slot& out);
cstring write_slot(const cstring& record, int32 which, const slot& in);

// On a table model: 0, or -1 (no model, no record, no such slot).
int32 get_table_slot(ctablemodel* t, int32 which, slot& out);
int32 set_table_slot(ctablemodel* t, int32 which, const slot& in);
// On the cell (row, col): also -1 for a position without cell.
int32 get_cell_slot(ctablemodel* t, int32 row, int32 col, int32 which, slot& out);
int32 set_cell_slot(ctablemodel* t, int32 row, int32 col, int32 which, const slot& in);
// The text of a cell slot ("" when it cannot be read); the slot's result.
int32 get_cell_string(ctablemodel* t, int32 row, int32 col, int32 which, cstring& out);

// The names of a group list: runs of letters, digits, "_" and non-ASCII
// characters.
std::vector<cstring> group_tokens(const cstring& list);
// Whether one of names is one of the cell's groups (kGroups).
bool group_member(ctablemodel* t, int32 row, int32 col, const std::vector<cstring>& names);

}  // namespace tableattrs
