// Cell fills, insets, rotation and table spacing; cell strokes by side with
// their attribute lists, their reset, and the stroke and fill readers.

#include <cmath>
#include <iterator>

#include "document/cdocument.h"
#include "edit/color/cscolor.h"
#include "edit/frame/framescript.h"
#include "script/frame/framerows.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "styles/ccolor.h"

using namespace script;
using namespace framerows;

namespace table {

namespace {

// The normalised area of the four bounds, widened to whole merged cells;
// null when the table or the area fails.
ctablemodel* checked_area(const UIDRef& table, long left, long top, long right, long bottom, GridArea& area)
{
	// The script side passes left before top, while GridArea takes top, left, bottom, right; hence
	// the changed order.
	ctablemodel* t = model(table);
	area = GridArea(static_cast<int32>(top), static_cast<int32>(left), static_cast<int32>(bottom),
		static_cast<int32>(right));
	if (!t || !justify_cells(table, area))
		return nullptr;
	// Widening comes after justify_cells() has accepted the area. The caller's area is changed in
	// place, so its loops and the edge tests in side_chosen() see the widened bounds.
	span(t, area);
	return t;
}

// Calls f(cell, row, col) for each cell of the area, row by row.
template <class F>
void each_cell(ctablemodel* t, const GridArea& area, F f)
{
	// bottomRow and rightCol lie one past the last cell: rows 1 to 3 have topRow 1 and bottomRow
	// 4. Positions for which GetCell() gives nothing are skipped.
	for (int32 r = area.topRow; r < area.bottomRow; ++r)
		for (int32 c = area.leftCol; c < area.rightCol; ++c)
			if (ccell* cell = t->GetCell(r, c))
				f(cell, r, c);
}

// Calls f(cell, row, col) for each cell of the area of the four bounds
// (checked_area): 0, or -1 when the table or the area fails.
template <class F>
long each_area_cell(const UIDRef& table, long left, long top, long right, long bottom, F f)
{
	// The area is checked as a whole before the first call of f, so a result of -1 means that no
	// cell was changed.
	GridArea area;
	ctablemodel* t = checked_area(table, left, top, right, bottom, area);
	if (!t)
		return -1;
	each_cell(t, area, f);
	return 0;
}

// Calls read(property) with the property iid of the cell's anchor at a
// normalised address when it is a P: 0, -1 without the table,
// tableIndexErr for an address outside it.
template <class P, class F>
long read_anchor(const UIDRef& table, long left, long top, PMIID iid, F read)
{
	ctablemodel* t = nullptr;
	GridAddress a(static_cast<int32>(top), static_cast<int32>(left));
	// The address a goes through justified_model() before it is used, and its error code is passed
	// on as it is.
	if (const long e = justified_model(table, a, t))
		return e;
	// The property is looked up at the anchor, so an address inside a merged cell reads the same
	// value as its anchor.
	a = t->FindCellAnchor(a, -1);
	// A property that is missing or of another class is no error: read is not called, the result
	// is 0, and the caller's preset value stands.
	if (auto* p = dynamic_cast<P*>(t->GetProperty(a.row, a.col, iid, false, true, nullptr)))
		read(*p);
	return 0;
}

}  // namespace

// A colour UID of 0 and a negative tint each mean "leave as it is", so colour and tint can be set
// apart from each other. A tint of 0 is a real value and is written.
long colorize(const UIDRef& table, long left, long top, long right, long bottom, UID colorID, const PMReal& tint)
{
	// With nothing to set the answer is 0 before the table is looked at, so a bad table or area is
	// not reported here.
	if (colorID.uid == 0 && tint < 0)
		return 0;
	return each_area_cell(table, left, top, right, bottom, [&](ccell* cell, int32, int32) {
		// The colour UID is taken to belong to the table's own database.
		if (colorID.uid != 0)
			cell->fProperties.set_property<ccolor, const UIDRef&>(IID_ICELL_FILLCOLOR, UIDRef(table.fDB, colorID));
		if (tint >= 0)
			cell->fProperties.set_property<crealval, double>(IID_ICELL_FILLTINT, ToDouble(tint));
	});
}

// Here sides is a bit mask, and several insets can be set in one call: left combined with bottom
// writes two properties per cell. The stroke functions below compare their side value whole
// instead.
long inset(const UIDRef& table, long left, long top, long right, long bottom, long sides, const PMReal& value)
{
	static const std::pair<long, PMIID> kSides[] = {{Tables::eLeftSide, IID_ICELL_LEFTINSET},
		{Tables::eTopSide, IID_ICELL_TOPINSET}, {Tables::eRightSide, IID_ICELL_RIGHTINSET},
		{Tables::eBottomSide, IID_ICELL_BOTTOMINSET}};
	return each_area_cell(table, left, top, right, bottom, [&](ccell* cell, int32, int32) {
		for (const auto& [bit, iid] : kSides)
			if (sides & bit)
				cell->fProperties.set_property<crealval, double>(iid, ToDouble(value));
	});
}

long get_cellinsets(const UIDRef& table, long left, long top, PMRect_& bbox)
{
	// An inset that the cell does not hold is reported as 0.
	double v[4] = {0, 0, 0, 0};
	const PMIID ids[4] = {IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET};
	// The IDs stand in the order of the PMRect_ arguments: left, top, right, bottom. The first
	// failing read returns at once, before bbox is written.
	for (int i = 0; i < 4; ++i)
		if (const long err = read_anchor<crealval>(table, left, top, ids[i], [&](crealval& p) { v[i] = p.get_value(); }))
			return err;
	bbox = PMRect_(v[0], v[1], v[2], v[3]);
	return 0;
}

// Cuts off the fraction before testing for a quarter turn: 90.7 is stored as 90, 89.9 becomes 89
// and gives -1, and -90 passes. Whole turns are not taken off, so 450 is stored as 450.
long rotate(const UIDRef& table, long left, long top, long right, long bottom, const PMReal& angle)
{
	const long degrees = static_cast<long>(std::trunc(ToDouble(angle)));
	if (degrees % 90 != 0)
		return -1;
	return each_area_cell(table, left, top, right, bottom, [&](ccell* cell, int32, int32) {
		cell->fProperties.set_property<cint32val, int32>(IID_ICELL_ROTATION, static_cast<int32>(degrees));
	});
}

// A cell without the rotation property reads as 0. On an error angle keeps the caller's value.
long get_rotate(const UIDRef& table, long left, long top, PMReal& angle)
{
	double degrees = 0;
	const long err = read_anchor<cint32val>(table, left, top, IID_ICELL_ROTATION,
		[&](cint32val& p) { degrees = static_cast<double>(p.get_value()); });
	if (err == 0)
		angle = degrees;
	return err;
}

// Writes to the property list of the table model, not to the cells; the flag only picks which of
// the two properties is set.
long space_before_after(const UIDRef& table, const PMReal& space, bool before)
{
	ctablemodel* t = model(table);
	if (!t)
		return -1;
	t->fProperties.set_property<crealval, double>(before ? IID_ITABLE_SPACE_BEFORE : IID_ITABLE_SPACE_AFTER,
		ToDouble(space));
	return 0;
}

// --- strokes ---

namespace {

// The position in this list is the line-type number that stroke_type_name() turns into a stored
// name. Inserting or moving an entry changes the meaning of the numbers in existing scripts.
// Entries must be upper case, because stroke_type_number() compares them with the upper-cased
// name.
const char* const kStrokeTypes[] = {"SOLID", "DASHED", "DASH4X4", "DASH3X2", "DOT", "WAVY", "STRAIGTHASH",
	"RIGHTSLANT", "LEFTSLANT", "DIAMOND", "JAPANESEDOTS", "THINTHIN", "THINTHICK", "THICKTHIN", "THICKTHICK",
	"THINTHICKTHIN", "THICKTHINTHICK", "TRIPLE", "TABLESTRIP"};
constexpr long kStrokeTypeCount = static_cast<long>(std::size(kStrokeTypes));

// The attribute offsets inside an edge's ID range: weight, type, colour,
// tint, gap colour, gap tint; then the first IDs of the edges.
enum { kWeight = 0, kType = 1, kColor = 2, kTint = 3, kGapColor = 4, kGapTint = 5 };
// Indexed by edge, 0 left, 1 top, 2 right, 3 bottom, like the other edge arrays here. An
// attribute's ID is the edge's entry plus its offset, so the tint of the top edge is kEdgeBase[1]
// + kTint.
const PMIID kEdgeBase[4] = {IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
	IID_ICELL_BOTTOMSTROKE_WIDTH};
// The overprint IDs are listed one by one because they are not addressed through the offsets
// above.
const PMIID kEdgeOverprint[4] = {IID_ICELL_LEFTSTROKE_OVERPRINT, IID_ICELL_TOPSTROKE_OVERPRINT,
	IID_ICELL_RIGHTSTROKE_OVERPRINT, IID_ICELL_BOTTOMSTROKE_OVERPRINT};
const PMIID kEdgeGapOverprint[4] = {IID_ICELL_LEFTSTROKE_GAPOVERPRINT, IID_ICELL_TOPSTROKE_GAPOVERPRINT,
	IID_ICELL_RIGHTSTROKE_GAPOVERPRINT, IID_ICELL_BOTTOMSTROKE_GAPOVERPRINT};
// Row and column steps to the cell across each edge; the opposite edge.
const int32 kAcrossRow[4] = {0, -1, 0, 1};
const int32 kAcrossCol[4] = {-1, 0, 1, 0};
// Used with the two step arrays: the left edge (0) of cell (2, 3) is shared with cell (2, 2),
// where it is edge 2, the right one.
const int kOpposite[4] = {2, 3, 0, 1};

// Whether the side value chooses edge e (0 left, 1 top, 2 right, 3 bottom)
// of the cell (r, c) of the area: the value is compared whole.
bool side_chosen(long sides, int e, int32 r, int32 c, const GridArea& a)
{
	// Since the value is not a mask in this function, two sides added together match no entry and
	// choose nothing.
	static const long kSingle[4] = {Tables::eLeftSide, Tables::eTopSide, Tables::eRightSide, Tables::eBottomSide};
	if (sides == Tables::eAllSides || sides == kSingle[e])
		return true;
	if (sides != Tables::eInteriorCols)
		return false;
	// An edge counts as interior when the cell across it also lies in the area, between rows as
	// well as between columns. With leftCol 1 and rightCol 4, the right edges of columns 1 and 2
	// are chosen, that of column 3 is not.
	switch (e) {
	case 0: return c > a.leftCol;
	case 1: return r > a.topRow;
	case 2: return c < a.rightCol - 1;
	default: return r < a.bottomRow - 1;
	}
}

// The line-type number a stored name reads back as; -1 for a name that
// gives none.
long stroke_type_number(const cstring& name)
{
	// Upper-casing lets the lower-case "solid" that stroke_type_name() falls back to read as 0.
	const cstring upper = name.upper();
	// Up to index 16 the number is the index. The last two names read back one lower: TRIPLE at
	// index 17 gives 16, the same as THICKTHINTHICK, and TABLESTRIP at 18 gives 17.
	for (long i = 0; i < kStrokeTypeCount; ++i)
		if (upper == kStrokeTypes[i])
			return i <= 16 ? i : i - 1;
	return -1;
}

}  // namespace

cstring stroke_type_name(long lineType)
{
	// Numbers outside the list, such as -1 or 19, give a solid line rather than an error.
	return lineType >= 0 && lineType < kStrokeTypeCount ? cstring(kStrokeTypes[lineType]) : cstring("solid");
}

namespace {

// Runs body(t, each_side) over a stroke change's area: each_side(fn) calls
// fn(cell, r, c, e) for each side e of each cell that sides chooses. 0, or
// -1 for an area the table does not hold; no side chosen changes nothing.
template <class F>
long on_chosen_sides(const UIDRef& table, long left, long top, long right, long bottom, long sides, F body)
{
	// Tested before the table, so a call without sides succeeds even when the table or the area
	// would fail.
	if (sides == Tables::eNoSides)
		return 0;
	GridArea area;
	ctablemodel* t = checked_area(table, left, top, right, bottom, area);
	if (!t)
		return -1;
	// body runs once, but it may use each_side several times, and each use is a full pass over the
	// area. The area is checked beforehand, so a failure leaves the strokes untouched.
	body(t, [&](auto fn) {
		each_cell(t, area, [&](ccell* cell, int32 r, int32 c) {
			for (int e = 0; e < 4; ++e)
				if (side_chosen(sides, e, r, c, area))
					fn(cell, r, c, e);
		});
	});
	return 0;
}

}  // namespace

// Sets only the attributes that s really holds: a negative number, an empty line type or a colour
// UID of 0 leaves that attribute of the edge unchanged. A weight or tint of 0 is written.
long stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides, const stroke_attrs& s)
{
	return on_chosen_sides(table, left, top, right, bottom, sides, [&](ctablemodel* t, auto each_side) {
		// Writes one attribute in a pass of its own; setter stores the value under the ID it is
		// handed, so the same code serves numbers, names and colours.
		auto put = [&](int attr, auto setter) {
			each_side([&](ccell* cell, int32 r, int32 c, int e) {
				setter(cell->fProperties, kEdgeBase[e] + attr);
				// Two neighbouring cells each store the edge between them, so the value also goes
				// to the cell across, under its opposite edge. This reaches cells just outside the
				// area as well. Where GetCell() gives none, only the cell itself is written.
				if (ccell* other = t->GetCell(r + kAcrossRow[e], c + kAcrossCol[e]))
					setter(other->fProperties, kEdgeBase[kOpposite[e]] + attr);
			});
		};
		auto real = [](double v) {
			return [v](cproperties& p, PMIID iid) { p.set_property<crealval, double>(iid, v); };
		};
		// The setter holds table by reference and must not outlive this call; put() uses it at
		// once.
		auto colour = [&](UID id) {
			return [&table, id](cproperties& p, PMIID iid) {
				p.set_property<ccolor, const UIDRef&>(iid, UIDRef(table.fDB, id));
			};
		};
		if (s.weight >= 0)
			put(kWeight, real(s.weight));
		if (!s.lineType.empty())
			put(kType, [&](cproperties& p, PMIID iid) { p.set_property<cstringval, const cstring&>(iid, s.lineType); });
		if (s.tint >= 0)
			put(kTint, real(s.tint));
		if (s.gapTint >= 0)
			put(kGapTint, real(s.gapTint));
		if (s.color.uid != 0)
			put(kColor, colour(s.color));
		if (s.gapColor.uid != 0)
			put(kGapColor, colour(s.gapColor));
	});
}

// Removes the stroke properties from the chosen edges instead of writing defaults. Unlike
// stroke(), it works on the cells of the area only and does not touch the cell across the edge.
long reset_stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides)
{
	return on_chosen_sides(table, left, top, right, bottom, sides, [](ctablemodel*, auto each_side) {
		each_side([](ccell* cell, int32, int32, int e) {
			// The loop walks a copy of the property list, because taking entries out of the cell's
			// own list would disturb first() and next().
			cproperties walk(cell->fProperties);
			// The ID range runs from the edge's weight to its gap tint, six IDs with both ends
			// included.
			for (cproperty* p = walk.first(); p; p = walk.next())
				if (p->fInterfaceID >= kEdgeBase[e] && p->fInterfaceID <= kEdgeBase[e] + kGapTint) {
					// The object leaves the list before it is deleted, so the cell never holds a
					// dangling pointer.
					cell->fProperties.remove_object(p);
					delete p;
				}
		});
	});
}

// Fills d from the properties found and leaves a field alone when its property is missing, so the
// caller's preset values act as defaults. d.sides is input: it chooses between the cell's fill and
// one single edge.
long get_cellstroke(const UIDRef& table, long row, long col, stroke_data& d)
{
	if (!ref_test(table))
		return -1;
	if (d.sides == Tables::eNoSides)
		return 0;
	// The position is used as given, without normalising it, and a position without a cell gives
	// -1.
	ctablemodel* t = model(table);
	if (!t || !t->GetCell(static_cast<int32>(row), static_cast<int32>(col)))
		return -1;
	const int32 r = static_cast<int32>(row), c = static_cast<int32>(col);
	auto find = [&](PMIID iid) { return t->GetProperty(r, c, iid, false, true, nullptr); };
	// eCell asks for the fill: its colour, tint and overprint land in the same fields that a
	// stroke uses.
	if (d.sides == Tables::eCell) {
		if (auto* p = dynamic_cast<ccolor*>(find(IID_ICELL_FILLCOLOR))) {
			d.color = p->fSwatchUID;
			// The pointer refers to the property object itself, not to a copy, and must not be
			// used after that property has been removed.
			d.colorObj = p;
		}
		if (auto* p = dynamic_cast<crealval*>(find(IID_ICELL_FILLTINT)))
			d.tint = p->get_value();
		if (auto* p = dynamic_cast<cint32val*>(find(IID_ICELL_FILLOVERPRINT)))
			d.overprint = p->get_value() != 0;
		return 0;
	}
	// Only a single side can be read. Any other value leaves d as it was and still returns 0.
	int e = -1;
	switch (d.sides) {
	case Tables::eLeftSide: e = 0; break;
	case Tables::eTopSide: e = 1; break;
	case Tables::eRightSide: e = 2; break;
	case Tables::eBottomSide: e = 3; break;
	default: return 0;
	}
	// A stored name that is not in the list leaves d.lineType at its former value.
	if (auto* p = dynamic_cast<cstringval*>(find(kEdgeBase[e] + kType)))
		if (const long n = stroke_type_number(p->get_value()); n >= 0)
			d.lineType = n;
	// Must stay ahead of the colour: an edge whose colour is named "none" counts as having no
	// width, and reading the weight afterwards would bring the width back.
	if (auto* p = dynamic_cast<crealval*>(find(kEdgeBase[e] + kWeight)))
		d.weight = p->get_value();
	if (auto* p = dynamic_cast<ccolor*>(find(kEdgeBase[e] + kColor))) {
		d.color = p->fSwatchUID;
		d.colorObj = p;
		if (p->fName.lower() == "none")
			d.weight = 0;
	}
	if (auto* p = dynamic_cast<crealval*>(find(kEdgeBase[e] + kTint)))
		d.tint = p->get_value();
	if (auto* p = dynamic_cast<cint32val*>(find(kEdgeOverprint[e])))
		d.overprint = p->get_value() != 0;
	// The gap colour has fields of its own, so one call delivers both colours and the caller
	// picks.
	if (auto* p = dynamic_cast<ccolor*>(find(kEdgeBase[e] + kGapColor))) {
		d.gapColor = p->fSwatchUID;
		d.gapColorObj = p;
	}
	if (auto* p = dynamic_cast<crealval*>(find(kEdgeBase[e] + kGapTint)))
		d.gapTint = p->get_value();
	if (auto* p = dynamic_cast<cint32val*>(find(kEdgeGapOverprint[e])))
		d.gapOverprint = p->get_value() != 0;
	return 0;
}

// Takes the column before the row, the reverse of get_cellstroke().
long get_stroke(const UIDRef& table, long col, long row, long side, long& type, double& weight)
{
	// Set first, so that side 0 and the error returns leave -1 and 0 in the outputs.
	type = -1;
	weight = 0;
	if (side == 0)
		return 0;
	if (!model(table))
		return -1;
	GridAddress a(static_cast<int32>(row), static_cast<int32>(col));
	if (!justify_cells(table, a))
		return tableIndexErr;
	stroke_data d;
	d.sides = side;
	// d still has its initial values where the edge holds no property, and these are what the
	// caller then gets.
	if (const long e = get_cellstroke(table, row, col, d); e != 0)
		return e;
	type = d.lineType;
	weight = d.weight;
	return 0;
}

}  // namespace table

namespace tablerows {

using table::scriptable::table_ref;

namespace {

// A fill row: the area, then either a name and a tint or red, green, blue,
// a tint and a name (the name only with exactly nameCount arguments).
int64_t fill(callargs& a, const area4& r, int first, int nameCount)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	// At least one argument must follow the area, or there is no colour to set.
	if (a.count() < first + 1)
		return table::fillArgsErr;
	UID id;
	double tint = 100.0;
	// The number of arguments picks the form. With first = 3, 4 or 5 arguments mean a name and
	// perhaps a tint; 6 or more mean red, green and blue at 3 to 5 and the tint at 6.
	if (a.count() <= first + 2) {
		id = cscolor::get(cstring(a.str(first)));
		tint = a.number(first + 1, 100.0f);
	} else {
		// With nameCount 8 the name is argument 7. With any other count it stays empty and the
		// colour is asked for by its values alone.
		const cstring name(a.count() == nameCount ? a.str(first + 4) : std::string());
		id = cscolor::get(name, static_cast<long>(a.integer(first)), static_cast<long>(a.integer(first + 1)),
			static_cast<long>(a.integer(first + 2)));
		tint = a.number(first + 3, 100.0f);
	}
	return table::colorize(t, r.left, r.top, r.right, r.bottom, id, PMReal(tint));
}

int64_t SI_colorize_rows(cinterpreter&, callargs& a)
{
	// Two arguments describe the rows, so the colour starts at 3, and the full form with table,
	// rows, three values, tint and name has 8 arguments.
	return fill(a, rows_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2))), 3, 8);
}
int64_t SI_colorize_cols(cinterpreter&, callargs& a)
{
	return fill(a, cols_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2))), 3, 8);
}
// Four bounds move everything up by two compared with the row and column forms: colour from 5,
// full form with 10 arguments.
int64_t SI_colorize(cinterpreter&, callargs& a) { return fill(a, area_args(a, 1), 5, 10); }

// The colour rows over the area of arguments 1 to 4: the colour colour()
// makes, the tint at argument tintAt (100 without it); parameterMissingErr
// with fewer than tintAt arguments.
template <class Colour>
int64_t fill_area(callargs& a, int tintAt, Colour colour)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	// The tint itself may be absent: the count only has to reach past the last colour component.
	if (a.count() < tintAt)
		return table::parameterMissingErr;
	const area4 r = area_args(a, 1);
	// The colour is asked for only after the table and the argument count have passed, so a
	// rejected call never gets as far as cscolor::get().
	const UID id = colour();
	return table::colorize(t, r.left, r.top, r.right, r.bottom, id, PMReal(a.number(tintAt, 100.0f)));
}

int64_t SI_colorize_cmyk(cinterpreter&, callargs& a)
{
	// Components are arguments 5 to 8, then the tint at 9 and an optional name at 10.
	return fill_area(a, 9,
		[&] { return cscolor::get(cstring(a.str(10)), a.number(5), a.number(6), a.number(7), a.number(8)); });
}

int64_t SI_colorize_lab(cinterpreter&, callargs& a)
{
	// One component fewer than CMYK, so tint and name move down to 8 and 9. The first component is
	// read as a real number, the other two as integers.
	return fill_area(a, 8, [&] {
		return cscolor::get(cstring(a.str(9)), a.number(5), static_cast<long>(a.integer(6)),
			static_cast<long>(a.integer(7)));
	});
}

// Rows of one value over an area (inset, rotation): kind 0 rows, 1 columns,
// 2 the area; the value arguments follow.
template <int Kind>
area4 kind_area(const callargs& a)
{
	if (Kind == 0)
		return rows_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)));
	if (Kind == 1)
		return cols_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)));
	return area_args(a, 1);
}
// Must agree with kind_area(): rows and columns use arguments 1 and 2, the full area 1 to 4, and
// the values start right behind.
constexpr int value_at(int kind) { return kind == 2 ? 5 : 3; }

// Calls set with the table (tableRefErr without one), the area of kind
// Kind and the position of the first value argument.
template <int Kind, class Set>
int64_t on_kind_area(const callargs& a, Set set)
{
	// The table is tested before the area is read or set is called, so the callbacks can rely on a
	// table that passed uid_test().
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	const area4 r = kind_area<Kind>(a);
	return set(t, r, value_at(Kind));
}

template <int Kind>
int64_t SI_inset(cinterpreter&, callargs& a)
{
	// The side mask comes first, the inset value right after it.
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int at) {
		return table::inset(t, r.left, r.top, r.right, r.bottom, static_cast<long>(a.integer(at)),
			PMReal(a.number(at + 1)));
	});
}

template <int Kind>
int64_t SI_rotate(cinterpreter&, callargs& a)
{
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int at) {
		return table::rotate(t, r.left, r.top, r.right, r.bottom, PMReal(a.number(at)));
	});
}

int64_t SI_get_cellinsets(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	// The four insets go to arguments 3 to 6, and only on success, so a failed call leaves the
	// script's variables alone.
	PMRect_ in;
	const long e = table::get_cellinsets(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), in);
	if (e == 0)
		put_floats(a, 3, {in.Left(), in.Top(), in.Right(), in.Bottom()});
	return e;
}

int64_t SI_get_rotate(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	PMReal angle = 0;
	// This row returns the angle itself, so there is no room for an error code: too few arguments,
	// a bad table and a bad address all give 0.0, just like a cell that is not rotated.
	if (a.count() < 3 || !table::uid_test(t) ||
		table::get_rotate(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), angle) != 0)
		return callargs::real_result(0.0);
	return callargs::real_result(ToDouble(angle));
}

template <bool Before>
int64_t SI_space(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? table::space_before_after(t, PMReal(a.number(1)), Before) : table::tableRefErr;
}

// --- strokes ---

// The script attribute list from slot first on.
table::stroke_attrs read_attrs(const callargs& a, int first)
{
	// Reads pairs of a code and its value until the arguments run out. Codes may come in any
	// order, and a repeated one overrides the earlier. Attributes not named keep the initial
	// values of stroke_attrs, except for the gap colour.
	table::stroke_attrs s;
	// Because of this preset, a stroke row that names no gap colour still sets it to Paper,
	// provided the lookup gives a UID other than 0.
	s.gapColor = cscolor::get(cstring("Paper"));
	// A code in the last argument has no value behind it and is ignored.
	for (int i = first; i + 1 < a.count();) {
		const int64_t code = a.integer(i);
		const int at = i + 1;
		// These two codes are followed by red, green and blue instead of one value. With the code
		// at argument 4 the values are 5 to 7 and the next code is 8. An incomplete triple ends
		// the list, but what was read before it still counts.
		if (code == 256 || code == 257) {
			if (at + 2 >= a.count())
				break;
			const UID id = cscolor::get(cstring(), static_cast<long>(a.integer(at)), static_cast<long>(a.integer(at + 1)),
				static_cast<long>(a.integer(at + 2)));
			(code == 256 ? s.color : s.gapColor) = id;
			i = at + 3;
			continue;
		}
		// Codes are compared whole and not combined as bits: 3 is not weight plus colour but an
		// unknown code, skipped together with its one value.
		switch (code) {
		case 1: s.weight = a.number(at); break;
		case 2: s.color = cscolor::get(cstring(a.str(at))); break;
		case 4: s.lineType = table::stroke_type_name(static_cast<long>(a.integer(at))); break;
		case 8: s.tint = a.number(at); break;
		case 32: s.gapColor = cscolor::get(cstring(a.str(at))); break;
		case 64: s.gapTint = a.number(at); break;
		default: break;
		}
		i = at + 1;
	}
	return s;
}

template <int Kind>
int64_t SI_stroke(cinterpreter&, callargs& a)
{
	// The side value stands where the other rows have their first value, and the attribute list
	// starts right behind it.
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int sidesAt) {
		return table::stroke(t, r.left, r.top, r.right, r.bottom, static_cast<long>(a.integer(sidesAt)),
			read_attrs(a, sidesAt + 1));
	});
}

template <int Kind>
int64_t SI_reset_stroke(cinterpreter&, callargs& a)
{
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int at) {
		return table::reset_stroke(t, r.left, r.top, r.right, r.bottom, static_cast<long>(a.integer(at)));
	});
}

int64_t SI_get_stroke(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	long type = -1;
	double weight = 0;
	// The script passes the row as argument 1 and the column as 2; they change places here because
	// get_stroke() wants the column first.
	const long e = table::get_stroke(t, static_cast<long>(a.integer(2)), static_cast<long>(a.integer(1)),
		static_cast<long>(a.integer(3)), type, weight);
	if (e == 0) {
		a.put_int(4, type);
		put_floats(a, 5, {PMReal(weight)});
	}
	return e;
}

// The colour readers: space 5 RGB, 6 CMYK, 7 Lab; stroke readers take a side
// (negative: the gap colour).
template <int Space, bool Stroke>
int64_t SI_get_color(cinterpreter&, callargs& a)
{
	if (a.count() < (Stroke ? 4 : 3))
		return table::parameterMissingErr;
	const UIDRef t = table_ref(a, 0);
	if (!table::ref_test(t))
		return table::tableRefErr;
	// The fill reader has no side argument and always asks for eCell, which is never negative in
	// effect for a gap: only stroke readers can reach the gap fields.
	const long side = Stroke ? static_cast<long>(a.integer(3)) : static_cast<long>(Tables::eCell);
	table::stroke_data d;
	// The sign only tells line colour from gap colour and is taken off before the lookup;
	// get_cellstroke() fetches both in any case.
	d.sides = std::labs(side);
	if (const long e = table::get_cellstroke(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), d); e != 0)
		return e;
	const bool gap = side < 0;
	ccolor* col = gap ? d.gapColorObj : d.colorObj;
	const double tint = gap ? d.gapTint : d.tint;
	const bool overprint = gap ? d.gapOverprint : d.overprint;
	cscolor_def def(col, tint);
	int at = Stroke ? 4 : 3;
	// The name is written only when the call has an argument for it. The position advances either
	// way, so the numbers behind it keep their places.
	if (a.count() > at) {
		cstring name;
		def.get_name(name);
		a.write_text(at, name);
	}
	++at;
	const UIDRef docRef(t.fDB, t.fDB ? t.fDB->GetRootUID() : UID());
	if (Space == 5) {
		double r = 0, g = 0, b = 0;
		def.get_rgb(r, g, b, docRef);
		// Scales 0 to 1 up to 0 to 255 and rounds to the nearest integer: 0.5 gives 127.5 and is
		// returned as 128.
		for (double v : {r, g, b})
			a.put_int(at++, static_cast<int64_t>(v * 255.0 + 0.5));
	} else if (Space == 6) {
		float c = 0, m = 0, y = 0, k = 0;
		def.get_cmyk(c, m, y, k, docRef);
		// CMYK parts are returned as percentages, 0.25 as 25.
		put_floats(a, at, {c * 100.0, m * 100.0, y * 100.0, k * 100.0});
		at += 4;
	} else {
		float l = 0, la = 0, lb = 0;
		def.get_lab(l, la, lb, docRef);
		put_floats(a, at++, {PMReal(l)});
		// The cast drops the fraction towards zero, so -12.7 is returned as -12.
		a.put_int(at++, static_cast<int64_t>(la));
		a.put_int(at++, static_cast<int64_t>(lb));
	}
	// Tint and overprint follow the last component. For a stroke in RGB or Lab that is 8 and 9, in
	// CMYK 9 and 10; the fill readers lie one lower, as they have no side argument.
	put_floats(a, at++, {PMReal(tint)});
	a.put_int(at, overprint ? 1 : 0);
	return 0;
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablecolors.inc"
