#pragma once
// provisional: t26model replaces this
//
// The smallest working forms of the table model's property lookups, grid
// queries, row current heights and table face that the table drawing calls.
// The table model's own members take their place; the calls here name them
// as free functions with the table first.
//
// Ownership: returned properties and colours belong to their owners (cell,
// style, table, document). Failure: lookups answer null or empty areas.

#include <vector>

#include "base/cstring.h"
#include "sdk/gridtypes.h"
#include "sdk/iids.h"
#include "sdk/pmreal.h"

class ccell;
class ccolor;
class cproperty;
class crow;
class ctablemodel;

namespace Tables {
// Who supplied a table or cell value; a smaller number is a stronger owner.
enum ECellPropertyOwner {
	eDirect = 1,
	eCellStyle = 2,
	eCellStyleFromTable = 3,
	eFromTable = 4,
	eTableStyle = 5,
	eUnknown = 61439
};
}

namespace ITableTypes {
enum Direction { kRow = 0, kCol = 1 };
}

namespace tprov {


// Table-level lookup: the table's own properties, then its table style.
cproperty* GetProperty(ctablemodel* t, PMIID iid, Tables::ECellPropertyOwner* owner);
// Cell-level lookup: cell, cell style, region cell style, table level.
cproperty* GetProperty(ctablemodel* t, int32 r, int32 c, PMIID iid, bool searchAnchor, bool lookInStyles,
	Tables::ECellPropertyOwner* owner);
// The anchor of the span covering a; a itself when no anchor covers it.
GridAddress FindCellAnchor(ctablemodel* t, const GridAddress& a, int32 unused = -1);
// The area of the span anchored at anchor (one position for a covered one).
GridArea GetCellArea(ctablemodel* t, const GridAddress& anchor);
GridArea GetTotalArea(ctablemodel* t);
GridArea GetHeaderArea(ctablemodel* t);
GridArea GetBodyArea(ctablemodel* t);
GridArea GetFooterArea(ctablemodel* t);
RowRange GetBodyRows(ctablemodel* t);
bool IsValid(ctablemodel* t, const GridAddress& a);
// A row's current (measured) height; setting keeps the larger value.
PMReal GetCurrentHeight(const crow* row);
void SetCurrentHeight(crow* row, const PMReal& h);
void ResetCurrentHeight(ctablemodel* t);
// The paragraph style of the body cell style; "" when none.
cstring get_surrounding_parastyle(ctablemodel* t, bool cellHasText);

// The alternating fills and strokes of a table.
class ctableface {
public:
	static const cstring stUndefColor;  // "__UNDEF__COLOR__"
	struct color {
		ccolor* fColor = nullptr;  // not owned
		double fTint = -1;
		int32 fOverprint = -1;
		void read(ctablemodel* t, PMIID base);
	};
	struct fill_values {
		int32 fCount = 0;
		color fColor;
	};
	struct fill_type {
		int32 fStart = -1, fEnd = -1;
		fill_values fFirst, fSecond;
		void read(ctablemodel* t, PMIID base);
	};
	struct stroke_values {
		int32 fCount = 0;
		double fWidth = -1;
		cstring fType;
		color fColor, fGapColor;
	};
	struct stroke_type {
		int32 fStart = -1, fEnd = -1;
		stroke_values fFirst, fSecond;
		void read(ctablemodel* t, PMIID base);
	};

	ctablemodel* fTable = nullptr;
	fill_type fRowFill, fColFill;
	int32 fFillPriority = 0;
	stroke_type fRowStroke, fColStroke;

	explicit ctableface(ctablemodel* t);
	const fill_values* get_fill(int32 r, int32 c) const;
	const stroke_values* get_stroke(int32 r, int32 c, ITableTypes::Direction d) const;
	bool has_strokes(ITableTypes::Direction d) const;
};

}  // namespace tprov
