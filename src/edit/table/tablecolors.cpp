// Cell fills, insets, rotation and table spacing; cell strokes by side with
// their attribute lists, their reset, and the stroke and fill readers.

#include "edit/table/tablescript.h"

#include <cmath>
#include <iterator>

#include "document/cdocument.h"
#include "styles/ccolor.h"

namespace table {

namespace {

// The normalised area of the four bounds, widened to whole merged cells;
// null when the table or the area fails.
ctablemodel* checked_area(const UIDRef& table, long left, long top, long right, long bottom, GridArea& area)
{
	ctablemodel* t = model(table);
	area = GridArea(static_cast<int32>(top), static_cast<int32>(left), static_cast<int32>(bottom),
		static_cast<int32>(right));
	if (!t || !justify_cells(table, area))
		return nullptr;
	span(t, area);
	return t;
}

// Calls f(cell, row, col) for each cell of the area, row by row.
template <class F>
void each_cell(ctablemodel* t, const GridArea& area, F f)
{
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
	if (const long e = justified_model(table, a, t))
		return e;
	a = t->FindCellAnchor(a, -1);
	if (auto* p = dynamic_cast<P*>(t->GetProperty(a.row, a.col, iid, false, true, nullptr)))
		read(*p);
	return 0;
}

}  // namespace

long colorize(const UIDRef& table, long left, long top, long right, long bottom, UID colorID, const PMReal& tint)
{
	if (colorID.uid == 0 && tint < 0)
		return 0;
	return each_area_cell(table, left, top, right, bottom, [&](ccell* cell, int32, int32) {
		if (colorID.uid != 0)
			cell->fProperties.set_property<ccolor, const UIDRef&>(IID_ICELL_FILLCOLOR, UIDRef(table.fDB, colorID));
		if (tint >= 0)
			cell->fProperties.set_property<crealval, double>(IID_ICELL_FILLTINT, ToDouble(tint));
	});
}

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
	double v[4] = {0, 0, 0, 0};
	const PMIID ids[4] = {IID_ICELL_LEFTINSET, IID_ICELL_TOPINSET, IID_ICELL_RIGHTINSET, IID_ICELL_BOTTOMINSET};
	for (int i = 0; i < 4; ++i)
		if (const long err = read_anchor<crealval>(table, left, top, ids[i], [&](crealval& p) { v[i] = p.get_value(); }))
			return err;
	bbox = PMRect_(v[0], v[1], v[2], v[3]);
	return 0;
}

long rotate(const UIDRef& table, long left, long top, long right, long bottom, const PMReal& angle)
{
	const long degrees = static_cast<long>(std::trunc(ToDouble(angle)));
	if (degrees % 90 != 0)
		return -1;
	return each_area_cell(table, left, top, right, bottom, [&](ccell* cell, int32, int32) {
		cell->fProperties.set_property<cint32val, int32>(IID_ICELL_ROTATION, static_cast<int32>(degrees));
	});
}

long get_rotate(const UIDRef& table, long left, long top, PMReal& angle)
{
	double degrees = 0;
	const long err = read_anchor<cint32val>(table, left, top, IID_ICELL_ROTATION,
		[&](cint32val& p) { degrees = static_cast<double>(p.get_value()); });
	if (err == 0)
		angle = degrees;
	return err;
}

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

const char* const kStrokeTypes[] = {"SOLID", "DASHED", "DASH4X4", "DASH3X2", "DOT", "WAVY", "STRAIGTHASH",
	"RIGHTSLANT", "LEFTSLANT", "DIAMOND", "JAPANESEDOTS", "THINTHIN", "THINTHICK", "THICKTHIN", "THICKTHICK",
	"THINTHICKTHIN", "THICKTHINTHICK", "TRIPLE", "TABLESTRIP"};
constexpr long kStrokeTypeCount = static_cast<long>(std::size(kStrokeTypes));

// The attribute offsets inside an edge's ID range: weight, type, colour,
// tint, gap colour, gap tint; then the first IDs of the edges.
enum { kWeight = 0, kType = 1, kColor = 2, kTint = 3, kGapColor = 4, kGapTint = 5 };
const PMIID kEdgeBase[4] = {IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_RIGHTSTROKE_WIDTH,
	IID_ICELL_BOTTOMSTROKE_WIDTH};
const PMIID kEdgeOverprint[4] = {IID_ICELL_LEFTSTROKE_OVERPRINT, IID_ICELL_TOPSTROKE_OVERPRINT,
	IID_ICELL_RIGHTSTROKE_OVERPRINT, IID_ICELL_BOTTOMSTROKE_OVERPRINT};
const PMIID kEdgeGapOverprint[4] = {IID_ICELL_LEFTSTROKE_GAPOVERPRINT, IID_ICELL_TOPSTROKE_GAPOVERPRINT,
	IID_ICELL_RIGHTSTROKE_GAPOVERPRINT, IID_ICELL_BOTTOMSTROKE_GAPOVERPRINT};
// Row and column steps to the cell across each edge; the opposite edge.
const int32 kAcrossRow[4] = {0, -1, 0, 1};
const int32 kAcrossCol[4] = {-1, 0, 1, 0};
const int kOpposite[4] = {2, 3, 0, 1};

// Whether the side value chooses edge e (0 left, 1 top, 2 right, 3 bottom)
// of the cell (r, c) of the area: the value is compared whole.
bool side_chosen(long sides, int e, int32 r, int32 c, const GridArea& a)
{
	static const long kSingle[4] = {Tables::eLeftSide, Tables::eTopSide, Tables::eRightSide, Tables::eBottomSide};
	if (sides == Tables::eAllSides || sides == kSingle[e])
		return true;
	if (sides != Tables::eInteriorCols)
		return false;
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
	const cstring upper = name.upper();
	for (long i = 0; i < kStrokeTypeCount; ++i)
		if (upper == kStrokeTypes[i])
			return i <= 16 ? i : i - 1;
	return -1;
}

}  // namespace

cstring stroke_type_name(long lineType)
{
	return lineType >= 0 && lineType < kStrokeTypeCount ? cstring(kStrokeTypes[lineType]) : cstring("solid");
}

namespace {

// Runs body(t, each_side) over a stroke change's area: each_side(fn) calls
// fn(cell, r, c, e) for each side e of each cell that sides chooses. 0, or
// -1 for an area the table does not hold; no side chosen changes nothing.
template <class F>
long on_chosen_sides(const UIDRef& table, long left, long top, long right, long bottom, long sides, F body)
{
	if (sides == Tables::eNoSides)
		return 0;
	GridArea area;
	ctablemodel* t = checked_area(table, left, top, right, bottom, area);
	if (!t)
		return -1;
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

long stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides, const stroke_attrs& s)
{
	return on_chosen_sides(table, left, top, right, bottom, sides, [&](ctablemodel* t, auto each_side) {
		auto put = [&](int attr, auto setter) {
			each_side([&](ccell* cell, int32 r, int32 c, int e) {
				setter(cell->fProperties, kEdgeBase[e] + attr);
				if (ccell* other = t->GetCell(r + kAcrossRow[e], c + kAcrossCol[e]))
					setter(other->fProperties, kEdgeBase[kOpposite[e]] + attr);
			});
		};
		auto real = [](double v) {
			return [v](cproperties& p, PMIID iid) { p.set_property<crealval, double>(iid, v); };
		};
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

long reset_stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides)
{
	return on_chosen_sides(table, left, top, right, bottom, sides, [](ctablemodel*, auto each_side) {
		each_side([](ccell* cell, int32, int32, int e) {
			cproperties walk(cell->fProperties);
			for (cproperty* p = walk.first(); p; p = walk.next())
				if (p->fInterfaceID >= kEdgeBase[e] && p->fInterfaceID <= kEdgeBase[e] + kGapTint) {
					cell->fProperties.remove_object(p);
					delete p;
				}
		});
	});
}

long get_cellstroke(const UIDRef& table, long row, long col, stroke_data& d)
{
	if (!ref_test(table))
		return -1;
	if (d.sides == Tables::eNoSides)
		return 0;
	ctablemodel* t = model(table);
	if (!t || !t->GetCell(static_cast<int32>(row), static_cast<int32>(col)))
		return -1;
	const int32 r = static_cast<int32>(row), c = static_cast<int32>(col);
	auto find = [&](PMIID iid) { return t->GetProperty(r, c, iid, false, true, nullptr); };
	if (d.sides == Tables::eCell) {
		if (auto* p = dynamic_cast<ccolor*>(find(IID_ICELL_FILLCOLOR))) {
			d.color = p->fSwatchUID;
			d.colorObj = p;
		}
		if (auto* p = dynamic_cast<crealval*>(find(IID_ICELL_FILLTINT)))
			d.tint = p->get_value();
		if (auto* p = dynamic_cast<cint32val*>(find(IID_ICELL_FILLOVERPRINT)))
			d.overprint = p->get_value() != 0;
		return 0;
	}
	int e = -1;
	switch (d.sides) {
	case Tables::eLeftSide: e = 0; break;
	case Tables::eTopSide: e = 1; break;
	case Tables::eRightSide: e = 2; break;
	case Tables::eBottomSide: e = 3; break;
	default: return 0;
	}
	if (auto* p = dynamic_cast<cstringval*>(find(kEdgeBase[e] + kType)))
		if (const long n = stroke_type_number(p->get_value()); n >= 0)
			d.lineType = n;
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

long get_stroke(const UIDRef& table, long col, long row, long side, long& type, double& weight)
{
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
	if (const long e = get_cellstroke(table, row, col, d); e != 0)
		return e;
	type = d.lineType;
	weight = d.weight;
	return 0;
}

}  // namespace table
