// stroke_data: filling a side from the property owners, the overlay and the
// value contest, widths and corner arms. Drawing is in celledges.cpp.
#include "tables/cellstroke.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"

namespace {

bool same_color(const ccolor* a, const ccolor* b) { return a == b || (a && b && *a == *b); }

// Stroke type names compared regardless of case; equal names (the usual
// case) need no lowered copies.
bool same_type(const cstring& a, const cstring& b)
{
	return static_cast<const std::string&>(a) == static_cast<const std::string&>(b) || a.tolower() == b.tolower();
}

int64_t first_index(const ctablemodel* t, int32 r, int32 c) { return (static_cast<int64_t>(r) * t->fColNum + c) * 4; }

}  // namespace

bool table_number(cproperty* p, double& out)
{
	// A real (a final class: its type alone tells it) is asked first, as
	// most widths, insets and tints are reals.
	if (p && typeid(*p) == typeid(crealval)) {
		out = static_cast<crealval*>(p)->get_value();
		return true;
	}
	if (auto* v = dynamic_cast<cint32val*>(p)) {
		out = static_cast<double>(v->get_value());
		return true;
	}
	return false;
}

ccolor* stroke_data::stBlack()
{
	static ccolor black("TABLESTROKE", "cmyk", 0, 0, 0, 1, IID_ISTROKECOLOR);
	return &black;
}

const cstring& stroke_data::stSolid()
{
	static const cstring solid("solid");
	return solid;
}

namespace {

// The defaults of a new record, asked of stSolid and stBlack once: a
// table's array of records makes four for each cell.
const cstring& default_type()
{
	static const cstring& type = stroke_data::stSolid();
	return type;
}

ccolor* default_colour()
{
	static ccolor* const colour = stroke_data::stBlack();
	return colour;
}

}  // namespace

stroke_data::stroke_data() : type(default_type()), col(default_colour()) {}

bool stroke_data::operator==(const stroke_data& o) const
{
	return width == o.width && same_type(type, o.type) && same_color(col, o.col) &&
		same_color(gapcol, o.gapcol) && tint == o.tint && gaptint == o.gaptint;
}

int32 stroke_data::row(const ctablemodel* table) const
{
	const int32 cols = table && table->fColNum > 0 ? table->fColNum : 1;
	return static_cast<int32>((indexInOwner / 4) / cols);
}

int32 stroke_data::column(const ctablemodel* table) const { return column(table, row(table)); }

int32 stroke_data::column(const ctablemodel* table, int32 row) const
{
	const int32 cols = table && table->fColNum > 0 ? table->fColNum : 1;
	return static_cast<int32>((indexInOwner - 4 * static_cast<int64_t>(cols) * row) / 4);
}

const stroke_data* stroke_data::at(const ctablemodel* table, int64_t i) const
{
	if (!table || !owner || i < 0 || i >= static_cast<int64_t>(table->fRowNum) * table->fColNum * 4)
		return nullptr;
	return owner + i;
}

void stroke_data::value_place(const ctablemodel* table, int32 r, int32& row, PMIID& iid)
{
	// The header's bottom stroke and the footer's top stroke rule the lines
	// they share with the body.
	row = r;
	if (table->fHeaderRows > 0 && iid >= IID_ICELL_TOPSTROKE_WIDTH && iid <= IID_ICELL_TOPSTROKE_GAPTINT &&
		r == table->fHeaderRows) {
		row = r - 1;
		iid += 14;
	} else if (table->fFooterRows > 0 && iid >= IID_ICELL_BOTTOMSTROKE_WIDTH &&
		iid <= IID_ICELL_BOTTOMSTROKE_GAPTINT && r == table->fRowNum - table->fFooterRows - 1) {
		row = r + 1;
		iid -= 14;
	}
}

void stroke_data::take_found(const stroke_data& o, unsigned values)
{
	auto take = [values](ValueType vtype, auto& value, Tables::ECellPropertyOwner& owner, const auto& from,
					Tables::ECellPropertyOwner by) {
		if (by == Tables::eUnknown || !(values & (1u << vtype)))
			return;
		value = from;
		owner = by;
	};
	take(kWidth, width, width_owner, o.width, o.width_owner);
	inited = inited || (o.width_owner != Tables::eUnknown && (values & (1u << kWidth)));
	take(kType, type, type_owner, o.type, o.type_owner);
	take(kCol, col, col_owner, o.col, o.col_owner);
	take(kGapCol, gapcol, gapcol_owner, o.gapcol, o.gapcol_owner);
	take(kTint, tint, tint_owner, o.tint, o.tint_owner);
	take(kGapTint, gaptint, gaptint_owner, o.gaptint, o.gaptint_owner);
}

void stroke_data::set_value(ctablemodel* table, int32 r, int32 c, PMIID iid, ValueType vtype, bool check_owner)
{
	if (!table)
		return;
	cell = cell_at(table, r, c);
	int32 row = r;
	value_place(table, r, row, iid);
	found_value v;
	if (row < 0) {
		v.prop = table->GetProperty(iid, &v.owner);
	} else {
		v.prop = table->GetProperty(row, c, iid, false, !isAlt, &v.owner);
		// The covering anchor's value; a missing cell or an anchor is its
		// own anchor, so asking again would give the same answer.
		ccell* own = v.prop ? nullptr : cell_at(table, row, c);
		if (own && !own->IsAnchor())
			v.prop = table->GetProperty(row, c, iid, true, !isAlt, &v.owner);
		if (isAlt) {
			Tables::ECellPropertyOwner o = Tables::eUnknown;
			cproperty* own = table->GetProperty(row, c, iid, true, true, &o);
			if (own && o <= Tables::eCellStyleFromTable) {
				v.prop = own;
				v.owner = o;
			}
		}
	}
	take_value(v, vtype, check_owner);
}

bool stroke_data::find_table_value(ctablemodel* table, PMIID iid, found_value& out)
{
	int32 row = -1;
	value_place(table, -1, row, iid);
	if (row >= 0)
		return false;
	out.owner = Tables::eUnknown;
	out.prop = table->GetProperty(iid, &out.owner);
	return true;
}

void stroke_data::take_value(const found_value& v, ValueType vtype, bool check_owner)
{
	cproperty* prop = v.prop;
	const Tables::ECellPropertyOwner found = v.owner;
	if (!prop || (check_owner && found > owner_of(vtype)))
		return;
	double n = 0;
	switch (vtype) {
	case kWidth:
		if (table_number(prop, n)) {
			width = n;
			width_owner = found;
			inited = true;
		}
		break;
	case kType:
		type = prop->write(cproperty::kContent);
		type_owner = found;
		break;
	case kCol:
	case kGapCol:
		if (auto* c2 = dynamic_cast<ccolor*>(prop)) {
			(vtype == kCol ? col : gapcol) = c2;
			(vtype == kCol ? col_owner : gapcol_owner) = found;
		}
		break;
	case kTint:
	case kGapTint:
		if (table_number(prop, n)) {
			(vtype == kTint ? tint : gaptint) = n;
			(vtype == kTint ? tint_owner : gaptint_owner) = found;
		}
		break;
	}
}

namespace {

// Whether the sides of table have overlays at all (its body rows shown are
// known).
bool has_overlays(const ctablemodel* table)
{
	return table->fFirstPartialBodyRow >= 0 && table->fLastPartialBodyRow >= 0;
}

// The index of the overlay of side s of grid position (r, c) of table, the
// record at index self (inside the array of n records); -1 for none.
inline int64_t overlay_index(const ctablemodel* table, int32 r, int32 c, int32 s, int64_t self, int64_t n)
{
	// The neighbour's record stands a side (4 records) or a row (4 x cols)
	// away, the side facing this one.
	const int32 rows = table->fRowNum, cols = table->fColNum;
	const int32 header = table->fHeaderRows, footer = table->fFooterRows;
	int64_t i = -1;
	switch (s) {
	case stroke_data::kLeft:
		return c > 0 ? self - 4 + stroke_data::kRight - stroke_data::kLeft : -1;
	case stroke_data::kRight:
		return c < cols - 1 ? self + 4 + stroke_data::kLeft - stroke_data::kRight : -1;
	case stroke_data::kTop:
		if (r == 0 || (footer > 0 && r == rows - footer))
			return -1;
		i = header > 0 && r + 1 == table->fFirstPartialBodyRow
			? first_index(table, header - 1, c) + stroke_data::kBottom
			: self - static_cast<int64_t>(cols) * 4 + stroke_data::kBottom - stroke_data::kTop;
		break;
	default:
		if (r == rows - 1 || (header > 0 && r == header - 1))
			return -1;
		i = footer > 0 && r + 1 == table->fLastPartialBodyRow
			? first_index(table, rows - footer, c) + stroke_data::kTop
			: self + static_cast<int64_t>(cols) * 4 + stroke_data::kTop - stroke_data::kBottom;
		break;
	}
	return i >= 0 && i < n ? i : -1;
}

}  // namespace

void stroke_data::body_shown(const ctablemodel* table, int32& first, int32& last)
{
	first = table->fHeaderRows;
	last = table->fRowNum - table->fFooterRows - 1;
	if (!has_overlays(table))
		return;
	first = std::max(first, table->fFirstPartialBodyRow - 1);
	last = std::min(last, table->fLastPartialBodyRow - 1);
}

stroke_data::line_rows stroke_data::rows_at_line(const ctablemodel* table, int32 R)
{
	line_rows at { R - 1, R };
	const int32 header = table->fHeaderRows, footer = table->fFooterRows, rows = table->fRowNum;
	int32 first = 0, last = 0;
	body_shown(table, first, last);
	// A part that goes on from an earlier frame: its first body row has the
	// repeated header rows above it, or no row.
	if (first > header && (R == first || (header > 0 && R == header)))
		at = { header - 1, first };
	// A part that goes on in a later frame: its last body row has the
	// footer rows below it, or no row.
	else if (last < rows - footer - 1 && (R == last + 1 || (footer > 0 && R == rows - footer)))
		at = { last, footer > 0 ? rows - footer : rows };
	return at;
}

stroke_data* stroke_data::get_overlay(ctablemodel* table) const
{
	if (!table || !owner || !has_overlays(table))
		return nullptr;
	// A record outside its array has no neighbour in it.
	const int32 cols = table->fColNum;
	const int64_t self = indexInOwner, n = static_cast<int64_t>(table->fRowNum) * cols * 4;
	if (self < 0 || self >= n)
		return nullptr;
	const int64_t place = self / 4;
	const auto r = static_cast<int32>(place / cols), c = static_cast<int32>(place - static_cast<int64_t>(cols) * r);
	const int64_t i = overlay_index(table, r, c, static_cast<int32>(self % 4), self, n);
	return i >= 0 ? owner + i : nullptr;
}

Tables::ECellPropertyOwner stroke_data::owner_of(ValueType vtype) const
{
	switch (vtype) {
	case kWidth:
		return width_owner;
	case kType:
		return type_owner;
	case kCol:
		return col_owner;
	case kGapCol:
		return gapcol_owner;
	case kTint:
		return tint_owner;
	default:
		return gaptint_owner;
	}
}

bool stroke_data::wins(const stroke_data* o, ValueType vtype) const
{
	if (!o)
		return true;
	const Tables::ECellPropertyOwner mine = owner_of(vtype), theirs = o->owner_of(vtype);
	if (cell && o->cell && mine == Tables::eCellStyle && theirs == Tables::eCellStyle &&
		cell->fStylePrio != o->cell->fStylePrio)
		return cell->fStylePrio > o->cell->fStylePrio;
	if (mine != theirs)
		return mine < theirs;
	bool differ = false;
	switch (vtype) {
	case kWidth:
		differ = width != o->width;
		break;
	case kType:
		differ = type != o->type;
		break;
	case kCol:
		differ = col != o->col;
		break;
	case kGapCol:
		differ = gapcol != o->gapcol;
		break;
	case kTint:
		differ = tint != o->tint;
		break;
	case kGapTint:
		differ = gaptint != o->gaptint;
		break;
	}
	// The left cell's right side and the upper cell's bottom side prevail
	// on the line they share.
	return !differ || side() == kRight || side() == kBottom;
}

double stroke_data::get_value(const stroke_data* overlay, ValueType vtype) const
{
	auto field = [vtype](const stroke_data& sd) -> const double* {
		switch (vtype) {
		case kWidth:
			return &sd.width;
		case kTint:
			return &sd.tint;
		case kGapTint:
			return &sd.gaptint;
		default:
			return nullptr;
		}
	};
	const double* mine = field(*this);
	if (!mine)
		return 0;
	// Two sides of the same number (bit for bit, the usual case) give it
	// whichever of them wins.
	if (!overlay || std::memcmp(mine, field(*overlay), sizeof(double)) == 0)
		return *mine;
	return *field(wins(overlay, vtype) ? *this : *overlay);
}

cstring stroke_data::get_type(const stroke_data* overlay) const
{
	return wins(overlay, kType) ? type : overlay->type;
}

ccolor* stroke_data::get_color(const stroke_data* overlay, ValueType vtype) const
{
	if (vtype != kCol && vtype != kGapCol)
		return nullptr;
	const stroke_data& w = wins(overlay, vtype) ? *this : *overlay;
	return vtype == kCol ? w.col : w.gapcol;
}

bool stroke_data::holds_values_of(const stroke_data& o) const
{
	auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
	return same(width, o.width) && same(tint, o.tint) && same(gaptint, o.gaptint) && col == o.col &&
		gapcol == o.gapcol && std::string_view(type) == std::string_view(o.type);
}

void stroke_data::get_overlay_values(const stroke_data* overlay)
{
	// Sides of equal values keep them whoever wins.
	if (!overlay || holds_values_of(*overlay))
		return;
	// Each contest reads its own value alone, so each value can be
	// replaced as soon as its contest is decided; the type is copied only
	// when the overlay's wins.
	width = get_value(overlay, kWidth);
	if (!wins(overlay, kType))
		type = overlay->type;
	col = get_color(overlay, kCol);
	tint = get_value(overlay, kTint);
	gapcol = get_color(overlay, kGapCol);
	gaptint = get_value(overlay, kGapTint);
}

double stroke_data::get_width(ctablemodel* table, int64_t iio, Tables::ECellPropertyOwner* prop_owner, cstring* ltype,
	stroke_data* rstroke) const
{
	if (ltype)
		ltype->clear();
	const stroke_data* d = at(table, iio);
	if (!d)
		return 0;
	const stroke_data* o = d->get_overlay(table);
	double w = d->width;
	Tables::ECellPropertyOwner wo = d->width_owner;
	if (ltype)
		*ltype = d->type;
	if (rstroke)
		*rstroke = *d;
	if (o && (o->width_owner < d->width_owner || d->width == 0)) {
		w = o->width;
		wo = o->width_owner;
		if (rstroke) {
			rstroke->width = w;
			rstroke->width_owner = wo;
		}
	}
	if (o && o->type_owner < d->type_owner) {
		if (ltype)
			*ltype = o->type;
		if (rstroke) {
			rstroke->type = o->type;
			rstroke->type_owner = o->type_owner;
		}
	}
	if (o && o->col_owner < d->col_owner && rstroke) {
		rstroke->col = o->col;
		rstroke->col_owner = o->col_owner;
	}
	if (prop_owner)
		*prop_owner = wo;
	return w;
}

double stroke_data::get_width(ctablemodel* table, int32 r, int32 c, int32 side, Tables::ECellPropertyOwner* prop_owner,
	cstring* ltype) const
{
	if (!table || r < 0 || c < 0 || r >= table->fRowNum || c >= table->fColNum || side < 0 || side > 3)
		return 0;
	return get_width(table, first_index(table, r, c) + side, prop_owner, ltype, nullptr);
}

double stroke_data::get_width(ctablemodel* table, int32 r, int32 c, int32 side, stroke_data& result_stroke) const
{
	result_stroke = stroke_data();
	if (!table || r < 0 || c < 0 || r >= table->fRowNum || c >= table->fColNum || side < 0 || side > 3)
		return 0;
	return get_width(table, first_index(table, r, c) + side, nullptr, nullptr, &result_stroke);
}

bool corner_arm::same_otherwise(const corner_arm& o) const
{
	static const cstring none;
	return same_color(col, o.col) && same_type(type ? *type : none, o.type ? *o.type : none);
}

stroke_data::corner stroke_data::corner_at(const ctablemodel* table, bool isStart) const
{
	const int32 r = row(table);
	return corner_of(r, column(table, r), side(), isStart);
}

void stroke_data::find_arms(ctablemodel* table, const corner& k, corner_arm arms[4], unsigned which,
	colour_drawn* drawn, bool* anyDown) const
{
	if (anyDown)
		*anyDown = false;
	const int32 C = k.col;
	const int32 header = table->fHeaderRows, footer = table->fFooterRows, rows = table->fRowNum, cols = table->fColNum;
	// The rows above and below the corner's line, and the first and last
	// body rows, as the table is shown (a part of it in a frame).
	const line_rows line = rows_at_line(table, k.row);
	const int32 up = line.above, down = line.below;
	int32 firstBody = 0, lastBody = 0;
	body_shown(table, firstBody, lastBody);
	const int64_t n = static_cast<int64_t>(rows) * cols * 4;
	// The overlay of a side picked is found from the place it was looked
	// for at.
	const bool overlays = owner && has_overlays(table);
	struct cand {
		int32 r, c, side;
	};
	// The two candidates (m: 0, 1) of each arm a: left, up, right, down.
	auto cand_of = [&](int a, int m) -> cand {
		switch (a) {
		case 0:
			return m == 0 ? cand { down, C - 1, kTop } : cand { up, C - 1, kBottom };
		case 1:
			return m == 0 ? cand { up, C, kLeft } : cand { up, C - 1, kRight };
		case 2:
			return m == 0 ? cand { down, C, kTop } : cand { up, C, kBottom };
		default:
			// Below the last row shown no line goes down: the corners
			// there have no down arm (their sides meet as at the others).
			return m == 0 ? cand { down, C, kLeft } : cand { k.down && down < rows ? up : down, C - 1, kRight };
		}
	};
	auto valid = [&](const cand& cd) {
		// Inside the grid (as the table's IsValid tells it).
		if (cd.r < 0 || cd.r >= rows || cd.c < 0 || cd.c >= cols)
			return false;
		if (cd.side == kTop && header > 0 && cd.r == firstBody)
			return false;
		if (cd.side == kBottom && footer > 0 && cd.r == lastBody)
			return false;
		return true;
	};
	colour_drawn own;
	colour_drawn& last = drawn ? *drawn : own;
	for (int a = 0; a < 4; ++a) {
		if (!(which & (1u << a)))
			continue;
		cand picked { 0, 0, -1 };
		for (int pass = 0; pass < 2 && picked.side < 0; ++pass)
			for (int m = 0; m < 2 && picked.side < 0; ++m) {
				const cand cd = cand_of(a, m);
				// A valid candidate lies inside the array.
				if (!owner || !valid(cd) || !(pass == 1 || owner[first_index(table, cd.r, cd.c) + cd.side].inited))
					continue;
				picked = cd;
				// The first side looked for is the same for both flags.
				if (a == 3 && anyDown)
					*anyDown = pass == 0 && m == 0;
			}
		// An arm of no side has no values; the one of a side takes each.
		if (picked.side < 0) {
			arms[a] = corner_arm();
			continue;
		}
		const int64_t at = first_index(table, picked.r, picked.c) + picked.side;
		const stroke_data* pick = owner + at;
		const int64_t oi = overlays ? overlay_index(table, picked.r, picked.c, picked.side, at, n) : -1;
		const stroke_data* o = oi >= 0 ? owner + oi : nullptr;
		corner_arm& arm = arms[a];
		arm.picked = true;
		arm.width = o && o->width_owner < pick->width_owner ? o->width : pick->width;
		arm.type = o && o->type_owner < pick->type_owner ? &o->type : &pick->type;
		arm.col = o && o->col_owner < pick->col_owner ? o->col : pick->col;
		arm.tint = o && o->tint_owner < pick->tint_owner ? o->tint : pick->tint;
		const ccolor* co = arm.col;
		if (co && co != last.col) {
			last.col = co;
			last.draws = co->is_valid_color() && co->fName != "None" && co->fName != "none";
		}
		if (co && !last.draws)
			arm.width = 0;
	}
}

double stroke_data::get_max_cross_width(ctablemodel* table, bool isStart, stroke_data* results) const
{
	if (results)
		for (int k = 0; k < 4; ++k) {
			results[k].width = 0;
			results[k].type.clear();
			results[k].col = nullptr;
		}
	if (!table || !owner)
		return 0;
	corner_arm arms[4];
	find_arms(table, corner_at(table, isStart), arms);
	double w[4] = { 0, 0, 0, 0 };
	for (int a = 0; a < 4; ++a) {
		if (!arms[a].picked)
			continue;
		w[a] = arms[a].width;
		if (results) {
			results[a].width = arms[a].width;
			results[a].type = *arms[a].type;
			results[a].col = arms[a].col;
			results[a].tint = arms[a].tint;
		}
	}
	double order = 2;
	table_number(table->GetProperty(IID_ITABLE_STROKEORDER, nullptr), order);
	const int32 s = side();
	const bool horizontal = s == kTop || s == kBottom;
	const bool A = w[0] != w[2] && w[1] == w[3];
	if (order == 2) {
		if (A)
			return horizontal ? 0 : std::max(w[0], w[2]);
		return horizontal ? std::max(w[1], w[3]) : 0;
	}
	if (A)
		return horizontal ? std::max(w[1], w[3]) : 0;
	return horizontal ? 0 : std::max(w[0], w[2]);
}
