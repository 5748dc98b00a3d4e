#pragma once
// The table face: the alternating row and column fills and strokes of one
// table, read from the table's properties (its own or its table style's) at
// construction. Also the property resolution of tables and cells
// (ctablemodel::GetProperty, get_cell_color, get_surrounding_parastyle, in
// ctableface.cpp) and reportAttribute.
//
// A face lives for one drawing or one query; it owns nothing but its strings.
// Swatches it points to belong to the table's document.
//
// Patterns: a group has a start and an end (rows or columns to skip, -1 not
// set) and two alternating values, each with a count (0 not set). A fill
// needs both counts above 0; a stroke one. Counts that sum to 0 or less give
// no pattern value (nothing is divided by them).

#include "base/cstring.h"
#include "sdk/iids.h"
#include "sdk/sdktypes.h"

class ccell;
class ctablemodel;
class ccolor;
class cproperty;

namespace ITableTypes {
enum Direction { kRow = 0, kCol = 1 };
}

class ctableface {
public:
	// A swatch with its tint (percent, -1 not set) and overprint (-1 not set).
	class color {
	public:
		ccolor* fColor = nullptr;  // the document's swatch, not owned
		double fTint = -1.0;
		int32 fOverprint = -1;
		color() = default;
		// Reads colour (base), tint (base + 1) and overprint (base + 2).
		color(ctablemodel* table, PMIID base);
	};
	class fill_values {
	public:
		int32 fCount = 0;
		color fColor;
		fill_values() = default;
		// Count at base, colour from base + 1.
		fill_values(ctablemodel* table, PMIID base);
	};
	// Alternating values: start and end at base and base + 1, the first
	// values at base + 2, the second at base + kSecond.
	template <class Values, PMIID kSecond>
	class alternating {
	public:
		int32 fStart = -1;
		int32 fEnd = -1;
		Values fFirst;
		Values fSecond;
		alternating() = default;
		alternating(ctablemodel* table, PMIID base);
	};
	using fill_type = alternating<fill_values, 6>;
	class stroke_values {
	public:
		int32 fCount = 0;
		double fWidth = -1.0;
		cstring fType;
		color fColor;
		color fGapColor;
		stroke_values() = default;
		// Count, width, type; colour from base + 3, gap colour from base + 6.
		stroke_values(ctablemodel* table, PMIID base);
	};
	using stroke_type = alternating<stroke_values, 11>;

	// The swatch name that counts as no colour in a pattern.
	static const cstring stUndefColor;  // "__UNDEF__COLOR__"

	ctablemodel* fTable = nullptr;  // not owned
	fill_type fRowFill;
	fill_type fColFill;
	int32 fFillPriority = 0;  // 1: column fills win over row fills
	stroke_type fRowStroke;
	stroke_type fColStroke;

	// Reads the face of table (null: none). A table holding no face
	// property of its own and no table style is not asked for each one,
	// unless readAll.
	explicit ctableface(ctablemodel* table, bool readAll = false);

	// The alternating fill of cell (r, c) (zero-based): fFirst or fSecond of
	// the winning group (rows unless the priority is 1); null for none.
	const fill_values* get_fill(int32 r, int32 c) const;
	// The alternating stroke on the bottom edge of row r (kRow) or the right
	// edge of column c (kCol); null for none.
	const stroke_values* get_stroke(int32 r, int32 c, ITableTypes::Direction direction) const;
	// The group of that direction has a stroke count.
	bool has_strokes(ITableTypes::Direction direction) const;
	// A fill group with a count above 0: true, both counts copied out.
	static bool fill_defined(const fill_type* fill, int32& count1, int32& count2);
};

// Whether the cell names a cell style of its own (not empty, not "no
// style"), whose properties it takes before its region's.
bool has_cell_style(const ccell& cell);
// The table property naming the cell style of the region of (r, c):
// header, footer, left column, right column, else body.
PMIID cell_region(const ctablemodel* t, int32 r, int32 c);
// Whether the anchor cell takes each of the count properties from first on
// from its region's cell style or the table (ctablemodel::GetProperty with
// styles): it holds none of them and has no cell style of its own. A
// non-anchor cell answers false (its anchor's values count).
bool inherits_properties(const ccell& cell, PMIID first, int32 count);
// Which of the six stroke values of each side (from the side's width ID on)
// an anchor cell without a cell style of its own holds, from one walk: bit
// 6 * s + k for value k of side s (left, top, right, bottom). Each value it
// does not hold it takes from its region's cell style or the table
// (ctablemodel::GetProperty with styles). False (held untouched) for a
// non-anchor cell or one with a cell style.
bool held_side_values(const ccell& cell, unsigned& held);
// The stroke values such a cell holds, in the order of its properties: the
// bit each takes in held_side_values (places) and its number (numbers), up
// to max of them; their count. -1 when the cell answers false there, holds
// more than max or holds one that is not a real.
int held_side_numbers(const ccell& cell, int* places, double* numbers, int max);

// The tagged-text name and content of one attached property: 0 and both set
// for an ID other than 0 and a given property; -1 and nothing written
// otherwise.
int reportAttribute(PMIID iid, cproperty* prop, cstring& name, cstring& value);
