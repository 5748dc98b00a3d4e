#pragma once
// shape_action: one step that reshapes a data-driven table before or after
// its rows and columns are built: a standard function of the module (merge
// similar or equal cells, unmerge, broaden to the frame, equal column
// widths, fit columns; negative ids) or a script of the shape-action
// catalogue (positive ids, tablemodule/datapanel.h). shape_actions is the
// list the attribute slots store as one text.
//
// Text form of a list: the actions one behind the other, nothing between
// them. One action: thirteen integers, each followed by a blank (id, type,
// dest, first, inner, last, altcol, startcol, stepcol, alt, start - 1, step,
// groups), then the member field and the non-member field, each a quoted
// text followed by a blank (double quotes, inner double quotes and
// backslashes doubled). The member field carries the merge or fit
// parameters behind "--PNC--"; a switched-off action's non-member field
// begins with the quoted marker "--000--". Read with the list scanner
// (tables/tablelists.h).
//
// Ownership: a list owns its actions only when cleared with clear(true); its
// destructor just unlinks them.
// Failure: reading stops quietly at the first malformed action.

#include "base/clist.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"

class cellinfo;

// The part of the table an action works on.
enum shape_dest_type : long {
	kDestUndef = -1,
	kDestPreRow = 0,     // the cell above the executing cell
	kDestPreCol = 1,     // the cell left of it
	kDestSelf = 2,       // the executing cell
	kDestCol = 3,        // it and every cell below it
	kDestRow = 4,        // it and every cell right of it
	kDestArea = 5,       // its child area, once
	kDestAreaCells = 6,  // its child area, every cell
	kDestTable = 7,      // the whole table, once
	kDestTableCells = 8, // the whole table, every cell
	kDestLast = 9,       // end marker (as kDestSelf)
};

class shape_action {
public:
	// Parameters of merging equal cells.
	struct mergecell_values {
		int32 justify_h = 1;
		int32 justify_v = 1;
		int32 xjustify_h = -1;
		int32 yjustify_h = -1;
		int32 xjustify_v = -1;
		int32 yjustify_v = -1;
		int32 checkPageBreaks = 0;
		int32 cmpPlaceholders = 0;
	};
	// Parameters of fitting columns.
	struct fitcol_values {
		int32 keepLineHeights = 0;
		int32 canShrink = 0;
	};

	cstring name;
	int32 id = 0;
	int32 type = 0;
	int32 when = 0;  // 0 pre list, 1 post list; never stored
	int32 dest = kDestPreCol;
	int32 first = 0;
	int32 inner = 0;
	int32 last = 0;
	int32 altcol = 0;
	int32 startcol = 0;
	int32 stepcol = 0;
	int32 alt = 0;
	int32 start = 0;
	int32 step = 0;
	int32 groups = 0;
	cstring memberOf;
	cstring notMemberOf;
	int32 enabled = 1;
	bool forTable = false;  // never stored
	int32 globalID = 0;     // never stored; 0 in every copy
	mergecell_values mergecell_params;
	fitcol_values fitcol_params;

	shape_action() = default;
	// The defaults, or a copy of org (globalID 0); then when and forTable.
	shape_action(const shape_action* org, int32 iwhen, bool iforTable);
	// A copy with globalID 0.
	shape_action(const shape_action& org) { *this = org; }
	shape_action& operator=(const shape_action& org);

	// id and the name derived from it.
	void set_id(int32 iid);
	// The next action of a list text; false without scanner, at the end or
	// for a malformed action (fields read before it stay changed).
	bool scan(cscanner* sc);
	// Appends the text of this action.
	void dump(cstring& str) const;
	// The group filters for one cell: true without a cell or an empty list.
	bool memberOf_matches(cellinfo* ci) const;
	bool notMemberOf_matches(cellinfo* ci) const;
};

class shape_actions : public typedlist<shape_action> {
public:
	shape_actions() = default;
	shape_actions(const shape_actions&) = delete;
	shape_actions& operator=(const shape_actions&) = delete;
	// Reads a list text: copies of one scratch record with when and
	// forTable, appended until scan fails.
	void read(const cstring& text, int32 when, bool forTable);
	// The text form of the list.
	cstring text();
};

// Replaces every oldName in the group lists of the actions stored in slot
// (kPreprocess or kPostprocess of cell (r, c), any other slot of the table
// attribute) by newName and stores the list again; -1 without table model,
// else the write's code.
int32 change_shape_actions(const UIDRef& tableRef, int32 r, int32 c, CellAttrSlot slot, const cstring& oldName,
	const cstring& newName);
