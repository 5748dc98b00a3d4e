// The script rows over the operations of edit/table/tablecolors.cpp, which does the work:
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
	// Without an argument behind the area there is neither a name nor a colour value, and the row
	// stops before it looks up a colour.
	if (a.count() < first + 1)
		return table::fillArgsErr;
	UID id;
	double tint = 100.0;
	// Up to two arguments behind the area are read as name and tint, more as colour values. For
	// the area form, with first = 5, 6 or 7 arguments are the name form and 8 or more the value
	// form.
	if (a.count() <= first + 2) {
		id = cscolor::get(cstring(a.str(first)));
		tint = a.number(first + 1, 100.0f);
	} else {
		// For the area form the name is argument 9, read only when there are exactly 10 arguments.
		const cstring name(a.count() == nameCount ? a.str(first + 4) : std::string());
		id = cscolor::get(name, static_cast<long>(a.integer(first)), static_cast<long>(a.integer(first + 1)),
			static_cast<long>(a.integer(first + 2)));
		tint = a.number(first + 3, 100.0f);
	}
	return table::colorize(t, r.left, r.top, r.right, r.bottom, id, PMReal(tint));
}

int64_t SI_colorize_rows(cinterpreter&, callargs& a)
{
	// The limits count from the table at argument 0: rows at 1 and 2, values at 3 to 5, tint at 6,
	// name at 7, which makes 8.
	return fill(a, rows_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2))), 3, 8);
}
int64_t SI_colorize_cols(cinterpreter&, callargs& a)
{
	return fill(a, cols_area(static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2))), 3, 8);
}
// Uses four bounds instead of two, so both limits are two higher than in the row and column forms.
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
	// tintAt is also the smallest count allowed, because arguments 0 to tintAt - 1 are the table,
	// the area and the colour components.
	if (a.count() < tintAt)
		return table::parameterMissingErr;
	const area4 r = area_args(a, 1);
	// Called late on purpose of order: the checks above must pass before a colour is requested.
	const UID id = colour();
	return table::colorize(t, r.left, r.top, r.right, r.bottom, id, PMReal(a.number(tintAt, 100.0f)));
}

int64_t SI_colorize_cmyk(cinterpreter&, callargs& a)
{
	// The name at 10 comes behind the tint at 9, so a script that wants to give a name has to give
	// a tint too.
	return fill_area(a, 9,
		[&] { return cscolor::get(cstring(a.str(10)), a.number(5), a.number(6), a.number(7), a.number(8)); });
}

int64_t SI_colorize_lab(cinterpreter&, callargs& a)
{
	// The layout is the table, four bounds, three components at 5 to 7, the tint at 8 and the name
	// at 9.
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
// Has to change together with kind_area(), as it is the position just behind the arguments read
// there.
constexpr int value_at(int kind) { return kind == 2 ? 5 : 3; }

// Calls set with the table (tableRefErr without one), the area of kind
// Kind and the position of the first value argument.
template <int Kind, class Set>
int64_t on_kind_area(const callargs& a, Set set)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	// Kind is fixed when the row is compiled, so the same callback serves rows, columns and areas
	// and only the position at differs.
	const area4 r = kind_area<Kind>(a);
	return set(t, r, value_at(Kind));
}

template <int Kind>
int64_t SI_inset(cinterpreter&, callargs& a)
{
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int at) {
		// For rows and columns the sides are argument 3 and the value 4; for an area they are 5
		// and 6.
		return table::inset(t, r.left, r.top, r.right, r.bottom, static_cast<long>(a.integer(at)),
			PMReal(a.number(at + 1)));
	});
}

template <int Kind>
int64_t SI_rotate(cinterpreter&, callargs& a)
{
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int at) {
		// The angle is passed on unchecked; table::rotate() refuses anything but quarter turns,
		// and its -1 becomes the result of the row.
		return table::rotate(t, r.left, r.top, r.right, r.bottom, PMReal(a.number(at)));
	});
}

int64_t SI_get_cellinsets(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	if (!table::uid_test(t))
		return table::tableRefErr;
	PMRect_ in;
	// The results are left, top, right and bottom from argument 3 on, written only when the read
	// succeeds.
	const long e = table::get_cellinsets(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), in);
	if (e == 0)
		put_floats(a, 3, {in.Left(), in.Top(), in.Right(), in.Bottom()});
	return e;
}

int64_t SI_get_rotate(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	PMReal angle = 0;
	// The tests run from left to right, so the cell is read only with enough arguments and a
	// usable table. Each failure ends in the same 0.0 as a cell without rotation.
	if (a.count() < 3 || !table::uid_test(t) ||
		table::get_rotate(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), angle) != 0)
		return callargs::real_result(0.0);
	return callargs::real_result(ToDouble(angle));
}

template <bool Before>
int64_t SI_space(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	// The distance is argument 1, since a spacing belongs to the whole table and no area comes
	// before it.
	return table::uid_test(t) ? table::space_before_after(t, PMReal(a.number(1)), Before) : table::tableRefErr;
}

// --- strokes ---

// The script attribute list from slot first on.
table::stroke_attrs read_attrs(const callargs& a, int first)
{
	table::stroke_attrs s;
	// Preset before the loop, so codes 32 and 257 can replace it. Without them Paper is handed to
	// table::stroke() like a gap colour given by the script.
	s.gapColor = cscolor::get(cstring("Paper"));
	// There is no step in the loop header because entries differ in length: an ordinary code moves
	// i by 2, a colour given by values moves it by 4.
	for (int i = first; i + 1 < a.count();) {
		const int64_t code = a.integer(i);
		const int at = i + 1;
		if (code == 256 || code == 257) {
			// Stops rather than reading past the arguments when fewer than three values are left;
			// the attributes collected so far are still applied.
			if (at + 2 >= a.count())
				break;
			const UID id = cscolor::get(cstring(), static_cast<long>(a.integer(at)), static_cast<long>(a.integer(at + 1)),
				static_cast<long>(a.integer(at + 2)));
			(code == 256 ? s.color : s.gapColor) = id;
			i = at + 3;
			continue;
		}
		switch (code) {
		case 1: s.weight = a.number(at); break;
		case 2: s.color = cscolor::get(cstring(a.str(at))); break;
		// The script gives a number, but the attribute holds a name, so the number is translated
		// here; one outside the list becomes "solid".
		case 4: s.lineType = table::stroke_type_name(static_cast<long>(a.integer(at))); break;
		case 8: s.tint = a.number(at); break;
		case 32: s.gapColor = cscolor::get(cstring(a.str(at))); break;
		case 64: s.gapTint = a.number(at); break;
		// An unknown code is passed over with its value, which keeps the pairs behind it in step.
		default: break;
		}
		i = at + 1;
	}
	return s;
}

template <int Kind>
int64_t SI_stroke(cinterpreter&, callargs& a)
{
	return on_kind_area<Kind>(a, [&](const UIDRef& t, const area4& r, int sidesAt) {
		// The attributes begin one argument behind the sides: at 4 for rows and columns, at 6 for
		// an area.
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
	// Row and column are exchanged on purpose of the parameter order: the script has the row at 1,
	// the function expects the column first.
	const long e = table::get_stroke(t, static_cast<long>(a.integer(2)), static_cast<long>(a.integer(1)),
		static_cast<long>(a.integer(3)), type, weight);
	// Arguments 4 and 5 receive type and weight only on success. An edge without a known line type
	// gives the initial type of stroke_data.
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
	// A negative side asks for the gap colour of that edge; the fill reader has the fixed value
	// eCell instead.
	const long side = Stroke ? static_cast<long>(a.integer(3)) : static_cast<long>(Tables::eCell);
	table::stroke_data d;
	d.sides = std::labs(side);
	if (const long e = table::get_cellstroke(t, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), d); e != 0)
		return e;
	const bool gap = side < 0;
	ccolor* col = gap ? d.gapColorObj : d.colorObj;
	const double tint = gap ? d.gapTint : d.tint;
	const bool overprint = gap ? d.gapOverprint : d.overprint;
	cscolor_def def(col, tint);
	int at = Stroke ? 4 : 3;
	// An argument for the name is optional, but its position stays reserved, so the colour values
	// start at 5 for strokes and 4 for fills either way.
	if (a.count() > at) {
		cstring name;
		def.get_name(name);
		a.write_text(at, name);
	}
	++at;
	// The conversions get the root of the table's database as their document; without a database
	// an empty UID is passed.
	const UIDRef docRef(t.fDB, t.fDB ? t.fDB->GetRootUID() : UID());
	if (Space == 5) {
		double r = 0, g = 0, b = 0;
		def.get_rgb(r, g, b, docRef);
		for (double v : {r, g, b})
			a.put_int(at++, static_cast<int64_t>(v * 255.0 + 0.5));
	} else if (Space == 6) {
		float c = 0, m = 0, y = 0, k = 0;
		def.get_cmyk(c, m, y, k, docRef);
		// Written as one block of four, therefore at moves on by 4 afterwards, while the other
		// branches advance with each value.
		put_floats(a, at, {c * 100.0, m * 100.0, y * 100.0, k * 100.0});
		at += 4;
	} else {
		float l = 0, la = 0, lb = 0;
		def.get_lab(l, la, lb, docRef);
		put_floats(a, at++, {PMReal(l)});
		a.put_int(at++, static_cast<int64_t>(la));
		a.put_int(at++, static_cast<int64_t>(lb));
	}
	put_floats(a, at++, {PMReal(tint)});
	// Last output, directly behind the tint: for a fill in RGB argument 8, in CMYK argument 9.
	a.put_int(at, overprint ? 1 : 0);
	return 0;
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tablecolors.inc"
