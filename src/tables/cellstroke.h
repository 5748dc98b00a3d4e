#pragma once
// stroke_data: the resolved stroke of one side of one table cell.
//
// A table's sides live in one array of rows x columns x 4 records; the
// record of side s of grid position (r, c) has the index
// ((r x columns) + c) x 4 + s (s: kLeft 0, kTop 1, kRight 2, kBottom 3).
// Each record knows the array (owner) and its index, so it finds the
// coinciding side of the neighbouring cell, its overlay. Where the two
// disagree the stronger owner (smaller Tables::ECellPropertyOwner) wins.
// The corner arms decide how far a side is lengthened or shortened so that
// the lines crossing at its ends join cleanly; draw_line (celledges.cpp)
// draws one side with the page-item stroke drawer.
//
// Ownership: colours, the cell and the array are not owned. Copies share
// them. Failure: nothing fails; missing tables or records give 0 or null.

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/cstring.h"
#include "sdk/iids.h"
#include "sdk/pmreal.h"
#include "tables/ctableface.h"
#include "tables/ctablemodel.h"

typedef struct PDF_s PDF;
class ccell;
class ccolor;
class chierarchy;
class cproperty;
class ctablemodel;
class edge_pen;
class IDataBase;

// A real or integer property as a number; false (out unchanged) for anything
// else, null included.
bool table_number(cproperty* p, double& out);

// One arm of a corner as the fitting of a side's end reads it: the side
// running away from the corner (picked), its winning width, type, colour
// and tint. An arm with no side has no width, type or colour.
struct corner_arm {
	bool picked = false;
	double width = 0;
	const cstring* type = nullptr;  // null: no type
	ccolor* col = nullptr;
	double tint = 100;

	// Width, type (ignoring case), colour (same object or equal) and tint,
	// as stroke_data compares them: arms of the same colour object and type
	// text (the usual case) are told equal here.
	bool operator==(const corner_arm& o) const
	{
		if (width != o.width || tint != o.tint)
			return false;
		if (col == o.col && (type == o.type ||
								(type && o.type && std::string_view(*type) == std::string_view(*o.type))))
			return true;
		return same_otherwise(o);
	}

private:
	// Colours of other objects or types of other texts compared.
	bool same_otherwise(const corner_arm& o) const;
};

class stroke_data {
public:
	enum CellSide { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
	enum DrawAlt { kAlways = 0, kYes = 1, kNo = 2 };
	enum ValueType { kWidth = 0, kType = 1, kCol = 2, kGapCol = 3, kTint = 4, kGapTint = 5 };

	// The default stroke colour: a free CMYK black named "TABLESTROKE".
	static ccolor* stBlack();
	// The default stroke type, "solid" (copied into each new record).
	static const cstring& stSolid();

	double width = 0;
	cstring type;  // stSolid() after construction
	ccolor* col = nullptr;  // stBlack() after construction; null: invisible
	ccolor* gapcol = nullptr;
	double tint = 100;
	double gaptint = 100;
	ccell* cell = nullptr;
	Tables::ECellPropertyOwner width_owner = Tables::eUnknown, type_owner = Tables::eUnknown,
				   col_owner = Tables::eUnknown, gapcol_owner = Tables::eUnknown, tint_owner = Tables::eUnknown,
				   gaptint_owner = Tables::eUnknown;
	bool inited = false;
	bool coords_inited = false;
	double l = 0, t = 0, r = 0, b = 0;
	stroke_data* owner = nullptr;
	int64_t indexInOwner = -1;
	bool isAlt = false;
	bool frameDrawn = false;

	stroke_data();

	// Width, type (ignoring case), colours (same object or equal colours)
	// and tints; owners, cell, coordinates and flags take no part.
	bool operator==(const stroke_data& o) const;
	bool operator!=(const stroke_data& o) const { return !(*this == o); }
	bool is_valid() const { return coords_inited; }

	// Row, column and side of this record, from its index.
	int32 row(const ctablemodel* table) const;
	int32 column(const ctablemodel* table) const;
	// The column when the record's row (row(table)) is known.
	int32 column(const ctablemodel* table, int32 row) const;
	int32 side() const { return static_cast<int32>(indexInOwner % 4); }

	// Fills one value from the owners of cell (r, c); with check_owner only
	// when the new owner is at least as strong as the recorded one.
	void set_value(ctablemodel* table, int32 r, int32 c, PMIID iid, ValueType vtype, bool check_owner);
	// A value as set_value finds it: the property (null: none) and its owner.
	struct found_value {
		cproperty* prop = nullptr;
		Tables::ECellPropertyOwner owner = Tables::eUnknown;
	};
	// The table's own value of iid, as set_value reads it for a row below 0
	// (the same for every record); false when set_value would read a cell's
	// instead (value_place moves it into a row).
	static bool find_table_value(ctablemodel* table, PMIID iid, found_value& out);
	// Takes a found value as set_value does after its look-up.
	void take_value(const found_value& v, ValueType vtype, bool check_owner);
	// The row (into row) and the ID (iid, changed in place) set_value reads
	// for iid of a cell in row r: the header's bottom and the footer's top
	// strokes stand for the body's lines next to them.
	static void value_place(const ctablemodel* table, int32 r, int32& row, PMIID& iid);
	// Each value other holds from an owner (its owner is known), with the
	// owner, as set_value would have set it; with values only the value
	// types whose bit (1 << type) it holds.
	void take_found(const stroke_data& other, unsigned values = 0x3Fu);
	// The coinciding side of the neighbouring cell; null.
	stroke_data* get_overlay(ctablemodel* table) const;
	// The winning width, tint or gap tint against overlay (null: own value).
	double get_value(const stroke_data* overlay, ValueType vtype) const;
	double get_value(ctablemodel* table, ValueType vtype) const { return get_value(get_overlay(table), vtype); }
	// The winning width; its own one where every record of its table's
	// array holds the same width (ctable_data::oneWidth).
	double width_in(ctablemodel* table, bool oneWidth) const { return oneWidth ? width : get_value(table, kWidth); }
	cstring get_type(const stroke_data* overlay) const;
	// The winning colour for kCol or kGapCol; null for other value types.
	ccolor* get_color(const stroke_data* overlay, ValueType vtype) const;
	// Replaces the six values by the winners against overlay.
	void get_overlay_values(const stroke_data* overlay);
	// Whether the side drawn against overlay is solid (not dotted) and of
	// no width, as a copy given get_overlay_values(overlay) is: it draws
	// nothing.
	bool resolves_to_nothing(const stroke_data* overlay) const;
	// Whether each of the n records of one array resolves to nothing on its
	// own (no width, not dotted): against any overlay among them, whichever
	// wins, it resolves to nothing then too, and asked to draw with a PDF
	// (no result asked for, no highlight) it draws nothing and changes
	// nothing.
	static bool none_draws(const stroke_data* sides, int64_t n);

	// The width of side iio of this record's array: the record's own, or
	// its overlay's when that owner is stronger or the own width is 0.
	double get_width(ctablemodel* table, int64_t iio, Tables::ECellPropertyOwner* prop_owner, cstring* ltype,
		stroke_data* rstroke) const;
	double get_width(ctablemodel* table, int32 r, int32 c, int32 side, Tables::ECellPropertyOwner* prop_owner,
		cstring* ltype) const;
	double get_width(ctablemodel* table, int32 r, int32 c, int32 side, stroke_data& result_stroke) const;

	// The four arms (left, up, right, down) meeting at the start (isStart)
	// or the end of this side into results (may be null); the crossing width.
	double get_max_cross_width(ctablemodel* table, bool isStart, stroke_data* results) const;
	// The corner at the start (isStart) or the end of this side: the top
	// left corner of grid position (row, col); down for the corners whose
	// down arm is looked for in the row above too where the table goes on
	// below (see find_arms).
	struct corner {
		int32 row = 0, col = 0;
		bool down = false;
	};
	corner corner_at(const ctablemodel* table, bool isStart) const;
	// The rows on either side of the horizontal grid line at the top of row
	// R as the table is shown: row R - 1 above, row R below, but for a part
	// of the table placed in a frame: the last header row (or none) above
	// its first body row placed, and the first footer row (or none) below
	// its last, the line under the header rows (and above the footer rows)
	// meeting those rows too. None above is -1, none below the row count.
	struct line_rows {
		int32 above = 0, below = 0;
	};
	static line_rows rows_at_line(const ctablemodel* table, int32 R);
	// The first and the last body rows shown: those placed in the frame
	// while it is drawn, else all of them.
	static void body_shown(const ctablemodel* table, int32& first, int32& last);
	// The corner at the start or end of side s of grid position (r, c), as
	// corner_at gives it for that side's record.
	static corner corner_of(int32 r, int32 c, int32 s, bool isStart)
	{
		const bool right = (s == kTop && !isStart) || (s == kRight && isStart) || (s == kRight && !isStart) ||
			(s == kBottom && !isStart);
		const bool down = (s == kLeft && !isStart) || (s == kBottom) || (s == kRight && !isStart);
		return { down ? r + 1 : r, right ? c + 1 : c, down };
	}
	// The four arms (left, up, right, down) of corner k among the sides of
	// this record's array; only those whose bit (1 << arm) which holds (the
	// others are left as they are). Only the down arm depends on the
	// corner's down flag: the other three are those of the corner of the
	// same place and the other flag. An arm is found from the two sides
	// that meet the corner on its line alone, so the right arm of a corner
	// is the left arm of the corner on its right, and the down arm of a
	// corner without the down flag the up arm of the corner below.
	// The arms of corners mostly share one colour: whether it draws is kept
	// in drawn (may be null) for the next call, the colour unchanged.
	struct colour_drawn {
		const ccolor* col = nullptr;
		bool draws = false;
	};
	// With anyDown (may be null), whether the down arm found is that of the
	// corner of the other flag too (its side the first looked for, for both).
	void find_arms(ctablemodel* table, const corner& k, corner_arm arms[4], unsigned which = 0xFu,
		colour_drawn* drawn = nullptr, bool* anyDown = nullptr) const;

	// Draws this side (p null: resolves only). -1 not handled, 0 no
	// coordinates, 1 resolved or drawn as part of a longer dotted line,
	// else the stroke drawer's result.
	// pen (may be null) draws the solid sides it can.
	int draw_line(PDF* p, ctablemodel* table, bool calcCrossing, DrawAlt drawAlt, chierarchy* frame,
		bool blueStrokes, stroke_data* p_result, bool* p_canDraw, edge_pen* pen = nullptr);

private:
	// Whether o holds this side's six values (the numbers bit for bit):
	// get_overlay_values keeps them then, whoever wins.
	bool holds_values_of(const stroke_data& o) const;
	// The record at index i of this record's array; null outside.
	const stroke_data* at(const ctablemodel* table, int64_t i) const;
	Tables::ECellPropertyOwner owner_of(ValueType vtype) const;
	// Whether this side wins the contest of vtype against overlay.
	bool wins(const stroke_data* overlay, ValueType vtype) const;
};

// The sides drawn in one pass share the graphics state of their lines and
// mostly a colour or two: the pen draws a solid side as the page-item
// stroke drawer does (the same content, butt ends), with the kit values of
// the colours met last. The colours must stay in place and as they are while the pen lives.
// The sides of one look drawn one after the other are written in one kit
// call: flush writes those taken and not yet written, before anything else
// is drawn on the page and at the end of the pass (a pen dropped before
// writes none of them).
//
// The pen also keeps the arms of the corners met in the pass: a corner
// joins up to four sides, each drawn twice where two cells meet. The
// sides' values must stay as they are while the pen lives.
class edge_pen {
public:
	// Draws side R from start to end; false when R is not a solid side of
	// a colour the pen knows how to set (the caller draws it then).
	bool stroke(PDF* p, IDataBase* db, const stroke_data& R, const PMPoint& start, const PMPoint& end);
	// Writes the sides taken and not yet written (the kit's failure, thrown,
	// leaves none to write).
	void flush();
	// The arms of the corner at the start (isStart) or the end of side, as
	// side.find_arms finds them.
	const corner_arm* arms(ctablemodel* table, const stroke_data& side, bool isStart);
	// The same for the corner k of side (side.corner_at's answer).
	const corner_arm* arms(ctablemodel* table, const stroke_data& side, const stroke_data::corner& k)
	{
		return fit_of(table, side, k).arm;
	}
	// A corner's arms, with whether its left and right arms are equal (lr)
	// and its up and down ones (ud), as corner_arm's == tells them, and
	// whether the corner of the same place and the other down flag has
	// a down arm of the same values (all four arms alike then: the numbers
	// bit for bit, the colour object and the type text).
	struct corner_fit {
		bool known = false;
		bool lr = false, ud = false;
		bool downShared = false;
		corner_arm arm[4];
	};
	// The arms of corner k of side, as arms gives them.
	const corner_fit& fit_of(ctablemodel* table, const stroke_data& side, const stroke_data::corner& k);
	// The fitting of the ends of a side drawn with its own values: its
	// corners (start, end), whether each corner's arms are those of the
	// other down flag too (corner_fit's downShared), whether the side is on an
	// outer row or column and whether its insets were read from that (where
	// no arm gives an end a width), and the insets of its ends.
	struct fitting {
		const stroke_data* side = nullptr;
		stroke_data::corner ends[2];
		bool shared[2] = { false, false };
		bool outer = false;
		bool outerRead = false;
		double startW = 0, endW = 0;
	};
	// Keeps fit for the side's twin.
	void keep_fitting(const ctablemodel* table, const fitting& fit);
	// Whether twin (the overlay of fit.side, whose values fit.side holds)
	// was kept with the same arms at both ends and the same outer flag
	// where its insets were read from it:
	// fit.side's ends are fitted as twin's then, and fit's insets are set to
	// those kept.
	bool twin_fitting(fitting& fit, const stroke_data& twin) const;
	// The table's stroke order (IID_ITABLE_STROKEORDER, 0 without one),
	// read once for the pass: the table's properties stay as they are while
	// the pen lives.
	double stroke_order(ctablemodel* table);

private:
	static constexpr unsigned kDownArm = 1u << 3;
	// The corners of grid row row among the two rows asked for last, and
	// among all found so far; null: none.
	std::vector<corner_fit>* recent_corners(int32 row) const;
	std::vector<corner_fit>* known_row(int32 row);
	// The arms of corner k (of row, its col not below 0) that the corner
	// on its left and the one above it found already, into arm: the bits
	// (1 << arm) of those taken.
	unsigned neighbour_arms(const ctablemodel* table, const stroke_data::corner& k, const std::vector<corner_fit>& row,
		corner_arm arm[4]);

	struct colour {
		const ccolor* col = nullptr;
		double tint = 0;
		bool usable = false;
		cstring space;
		double c[4] = { 0, 0, 0, 0 };
	};
	const colour& colour_of(PDF* p, IDataBase* db, ccolor* col, double tint);

	static constexpr size_t kColours = 4;
	colour fColours[kColours];
	size_t fUsed = 0, fNext = 0;
	int fGstate = -1;

	// The sides taken and not yet written (up to kRunSides): their kit
	// object, colour space, colour values and width, and their ends (4
	// numbers a side).
	static constexpr size_t kRunSides = 512;
	PDF* fRunOn = nullptr;
	cstring fRunSpace;
	double fRunValues[5] = { 0, 0, 0, 0, 0 };
	std::unique_ptr<double[]> fRunEnds;
	size_t fRunSides = 0;
	// Whether a side of the look of those taken joins them (none of its
	// numbers unequal to itself); the colour and tint of the side taken last.
	bool fRunJoins = false;
	const ccolor* fLastCol = nullptr;
	double fLastTint = 0;

	// The corners of one grid row, by column and down flag (the two
	// corners of a place, of each flag, next to each other).
	std::unordered_map<int32, std::vector<corner_fit>> fCorners;
	// The two rows asked for last (a side's ends lie on one row or two
	// next to each other); null: none. The map keeps its values in place.
	struct recent_row {
		int32 row = 0;
		std::vector<corner_fit>* corners = nullptr;
	};
	recent_row fRecent[2];
	size_t fRecentNext = 0;
	stroke_data::colour_drawn fDrawn;
	// The fittings kept, by the index of their side in its array modulo
	// the size (a side takes the place of another of the same place).
	std::vector<fitting> fFits;

	const ctablemodel* fOrderOf = nullptr;
	double fOrder = 0;
};
