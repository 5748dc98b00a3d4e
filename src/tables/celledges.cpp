// stroke_data::draw_line: one cell side on the page, its ends fitted to the
// lines crossing there, dotted pieces of a row joined into one line.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "items/item_effects.h"
#include "pdfkit/pdf_api.h"
#include "sdk/pmrect.h"
#include "styles/ccolor.h"
#include "styles/stockcolors.h"
#include "tables/cellstroke.h"
#include "tables/ctablemodel.h"

namespace {

bool is_dotted(const cstring& t)
{
	const std::string_view v(t);
	return v == "japanesedots" || v == "dot" || v == "JapaneseDots" || v == "CannedDot";
}

double stroke_order(ctablemodel* table)
{
	double order = 0;
	table_number(table->GetProperty(IID_ITABLE_STROKEORDER, nullptr), order);
	return order;
}

// The inset of one end of side R (horizontal: a top or bottom side) from
// four arms meeting there, no two opposite ones equal (end_inset).
double uneven_inset(const stroke_data& R, const corner_arm arms[4], bool horizontal, double O, bool outerRowOrCol,
	bool& outerRead)
{
	const corner_arm &L = arms[0], &U = arms[1], &R4 = arms[2], &D = arms[3];
	// R as an arm, compared with two equal arms meeting here.
	corner_arm E;
	E.width = R.width;
	E.type = &R.type;
	E.col = R.col;
	E.tint = R.tint;
	const corner_arm* pairs[4][2] = { { &L, &U }, { &U, &R4 }, { &R4, &D }, { &D, &L } };
	for (auto& pr : pairs) {
		if (*pr[0] == *pr[1] && pr[0]->width > 0) {
			const double w = pr[0]->width;
			if (!(E == *pr[0]))
				return w;
			const bool positive = (horizontal && O == 2) || (!horizontal && O != 2);
			return positive ? w : -w;
		}
	}
	double W = 0;
	if (O == 2)
		W = horizontal ? std::max(U.width, D.width) : 0;
	else
		W = horizontal ? 0 : std::max(L.width, R4.width);
	if (W == 0) {
		outerRead = true;
		if (horizontal && (L.width == 0 || R4.width == 0))
			W = std::max(U.width, D.width);
		else if (!horizontal && (U.width == 0 || D.width == 0))
			W = std::max(L.width, R4.width);
		const bool reach = R.width > 0 && R.col && R.tint > 0 &&
			(R.col->is_visible() || (horizontal && O != 2 && outerRowOrCol) || (!horizontal && O == 2 && outerRowOrCol));
		if (reach)
			W = -W;
	}
	return W;
}

// The inset of one end of side R (horizontal: a top or bottom side) from the
// four arms meeting there: positive shortens, negative lengthens.
// lr: whether the left and right arms are equal; ud: the up and down ones.
// outerRead is set where the inset is read from outerRowOrCol (where no arm
// gives the end a width). Opposite arms alike (most ends) are told here.
inline double end_inset(const stroke_data& R, const corner_arm arms[4], bool lr, bool ud, bool horizontal, double O,
	bool outerRowOrCol, bool& outerRead)
{
	if (lr && ud) {
		if (O == 2)
			return horizontal ? arms[1].width : 0;
		return horizontal ? 0 : arms[0].width;
	}
	if (lr)
		return horizontal ? 0 : arms[0].width;
	if (ud)
		return horizontal ? arms[3].width : 0;
	return uneven_inset(R, arms, horizontal, O, outerRowOrCol, outerRead);
}

}  // namespace

bool stroke_data::resolves_to_nothing(const stroke_data* overlay) const
{
	double w = width;
	const cstring* t = &type;
	if (overlay && !holds_values_of(*overlay)) {
		w = get_value(overlay, kWidth);
		if (!wins(overlay, kType))
			t = &overlay->type;
	}
	return w <= 0.000001 && !is_dotted(*t);
}

bool stroke_data::none_draws(const stroke_data* sides, int64_t n)
{
	for (int64_t i = 0; i < n; ++i)
		if (!sides[i].resolves_to_nothing(nullptr))
			return false;
	return true;
}

namespace {

// Whether a stroke type reads "solid" to the stroke drawer (any case of
// ASCII letters, "canned" before it); a type of other bytes is left to it.
bool solid_type(const cstring& t)
{
	std::string_view v(t);
	if (v == "solid")
		return true;
	auto same = [](std::string_view a, std::string_view lower) {
		if (a.size() != lower.size())
			return false;
		for (size_t i = 0; i < a.size(); ++i) {
			const auto ch = static_cast<unsigned char>(a[i]);
			if ((ch >= 'A' && ch <= 'Z' ? ch + ('a' - 'A') : ch) != static_cast<unsigned char>(lower[i]))
				return false;
		}
		return true;
	};
	if (v.size() == 11 && same(v.substr(0, 6), "canned"))
		v.remove_prefix(6);
	return same(v, "solid");
}

// Whether a colour's name is "none" to the stroke drawer; a name of bytes
// outside ASCII counts as one (the drawer's own case mapping decides then).
bool maybe_none(const cstring& name)
{
	for (const char ch : std::string_view(name))
		if (static_cast<unsigned char>(ch) >= 0x80)
			return true;
	return name.size() == 4 && strncasecmp(name.c_str(), "none", 4) == 0;
}

// Whether two arms are of the same values: the numbers bit for bit, the
// same colour object and the same type text (of one side or of two).
bool same_arm(const corner_arm& a, const corner_arm& b)
{
	return a.picked == b.picked && std::memcmp(&a.width, &b.width, sizeof a.width) == 0 && a.col == b.col &&
		std::memcmp(&a.tint, &b.tint, sizeof a.tint) == 0 &&
		(a.type == b.type || (a.type && b.type && std::string_view(*a.type) == std::string_view(*b.type)));
}

}  // namespace

const edge_pen::colour& edge_pen::colour_of(PDF* p, IDataBase* db, ccolor* col, double tint)
{
	for (size_t i = 0; i < fUsed; ++i)
		if (fColours[i].col == col && std::memcmp(&fColours[i].tint, &tint, sizeof tint) == 0)
			return fColours[i];
	colour& k = fColours[fNext];
	fUsed = std::max(fUsed, fNext + 1);
	fNext = (fNext + 1) % kColours;
	k.col = col;
	k.tint = tint;
	k.usable = false;
	// As chierarchy::set_color sets a stroke colour: a valid colour, not
	// "none", of a document, its swatch's when bound to one; a spot colour
	// (made on first use inside the line's drawing) is left to the drawer.
	if (!col || maybe_none(col->fName) || !col->is_valid_color() || !db || !db->get_document())
		return k;
	ccolor* use = col;
	if (col->fSwatchUID.uid != 0)
		if (auto* swatch = interface_cast<ccolor>(::QueryInterface(UIDRef(db, col->fSwatchUID), IID_ICOLOR)))
			use = swatch;
	if (use->fSwatchUID.uid != 0 && use->is_spot())
		return k;
	k.usable = color_tinted_values(p, use, tint, k.space, k.c) == 0;
	return k;
}

bool edge_pen::stroke(PDF* p, IDataBase* db, const stroke_data& R, const PMPoint& start, const PMPoint& end)
{
	if (!solid_type(R.type))
		return false;
	// A side of the colour, tint and width of the side taken last is of the
	// look of the sides taken: its colour is not looked up again.
	const bool asLast = fRunSides > 0 && fRunJoins && p == fRunOn && R.col == fLastCol &&
		std::memcmp(&R.tint, &fLastTint, sizeof(double)) == 0 && std::memcmp(&R.width, &fRunValues[4], sizeof(double)) == 0;
	const colour* k = asLast ? nullptr : &colour_of(p, db, R.col, R.tint);
	if (k && !k->usable)
		return false;
	const double x1 = ToDouble(start.x), y1 = ToDouble(start.y), x2 = ToDouble(end.x), y2 = ToDouble(end.y);
	const double dx = std::fabs(x1 - x2), dy = std::fabs(y1 - y2);
	if (!(std::sqrt(dx * dx + dy * dy) > 0))
		return false;
	// The same entries answer the same handle: asked once for the pass.
	if (fGstate == -1)
		fGstate = PDF_create_gstate(p, "smoothness=0.0");
	if (k) {
		// A side of the look of those taken (the same numbers, none of them
		// unequal to itself) joins them.
		const double values[5] = { k->c[0], k->c[1], k->c[2], k->c[3], R.width };
		const bool sameLook = p == fRunOn && std::memcmp(values, fRunValues, sizeof values) == 0 &&
			std::equal(values, values + 5, fRunValues) && std::string_view(k->space) == std::string_view(fRunSpace);
		if (!sameLook) {
			flush();
			fRunOn = p;
			fRunSpace = k->space;
			std::copy(values, values + 5, fRunValues);
			fRunJoins = std::equal(values, values + 5, values);
		}
		fLastCol = R.col;
		fLastTint = R.tint;
	}
	if (fRunSides == kRunSides)
		flush();
	// Room for the ends, made at the first side taken (each written before
	// it is read).
	if (!fRunEnds)
		fRunEnds = std::make_unique_for_overwrite<double[]>(4 * kRunSides);
	double* e = fRunEnds.get() + 4 * fRunSides++;
	e[0] = x1;
	e[1] = y1;
	e[2] = x2;
	e[3] = y2;
	return true;
}

void edge_pen::flush()
{
	if (fRunSides == 0)
		return;
	const size_t n = fRunSides;
	fRunSides = 0;
	const double* v = fRunValues;
	PDF_stroke_rules(fRunOn, fGstate, " linecap=butt", fRunSpace.c_str(), v[0], v[1], v[2], v[3], v[4],
		fRunEnds.get(), n);
}

double edge_pen::stroke_order(ctablemodel* table)
{
	if (fOrderOf != table) {
		fOrder = ::stroke_order(table);
		fOrderOf = table;
	}
	return fOrder;
}

const corner_arm* edge_pen::arms(ctablemodel* table, const stroke_data& side, bool isStart)
{
	return arms(table, side, side.corner_at(table, isStart));
}

const edge_pen::corner_fit& edge_pen::fit_of(ctablemodel* table, const stroke_data& side, const stroke_data::corner& k)
{
	std::vector<corner_fit>* corners = recent_corners(k.row);
	if (!corners) {
		std::vector<corner_fit>& row = fCorners[k.row];
		// Copies of one empty corner: less work than making each anew.
		if (row.empty())
			row.assign((static_cast<size_t>(std::max<int32>(table->fColNum, 0)) + 1) * 2, corner_fit());
		corners = &row;
		fRecent[fRecentNext] = recent_row { k.row, corners };
		fRecentNext = (fRecentNext + 1) % 2;
	}
	const size_t i = static_cast<size_t>(std::max<int32>(k.col, 0)) * 2 + (k.down ? 1 : 0);
	if (i >= corners->size())
		corners->resize(i + 1);
	corner_fit& c = (*corners)[i];
	if (!c.known) {
		// The corner of the same place and the other down flag shares its
		// left, up and right arms: it is found along with it.
		corner_fit* twin = (i ^ 1) < corners->size() ? &(*corners)[i ^ 1] : nullptr;
		// Its down arm too where find_arms tells it is the same.
		bool anyDown = false;
		if (twin && twin->known) {
			std::copy(twin->arm, twin->arm + 3, c.arm);
			side.find_arms(table, k, c.arm, kDownArm, &fDrawn);
		} else {
			const unsigned taken = k.col >= 0 ? neighbour_arms(table, k, *corners, c.arm) : 0;
			side.find_arms(table, k, c.arm, 0xFu & ~taken, &fDrawn, &anyDown);
			if (twin) {
				std::copy(c.arm, c.arm + (anyDown ? 4 : 3), twin->arm);
				if (!anyDown)
					side.find_arms(table, stroke_data::corner { k.row, k.col, !k.down }, twin->arm, kDownArm, &fDrawn);
				twin->known = true;
			}
		}
		c.known = true;
		c.lr = c.arm[0] == c.arm[2];
		c.ud = c.arm[1] == c.arm[3];
		if (twin) {
			twin->lr = c.lr;
			c.downShared = twin->downShared = same_arm(c.arm[3], twin->arm[3]);
			// Down arms of the same values: the twin's up and down arms
			// compare as this corner's (its up arm is a copy of this one's).
			twin->ud = twin->downShared ? c.ud : twin->arm[1] == twin->arm[3];
		}
	}
	return c;
}

std::vector<edge_pen::corner_fit>* edge_pen::recent_corners(int32 row) const
{
	for (const recent_row& recent : fRecent)
		if (recent.corners && recent.row == row)
			return recent.corners;
	return nullptr;
}

std::vector<edge_pen::corner_fit>* edge_pen::known_row(int32 row)
{
	if (std::vector<corner_fit>* corners = recent_corners(row))
		return corners;
	const auto it = fCorners.find(row);
	return it == fCorners.end() ? nullptr : &it->second;
}

unsigned edge_pen::neighbour_arms(const ctablemodel* table, const stroke_data::corner& k,
	const std::vector<corner_fit>& row, corner_arm arm[4])
{
	// The corners of a place (of either flag) are found together: the
	// first of them known tells both are. The sides are drawn row by row,
	// each from its start: the corner on the left and the one above are
	// those found before.
	const auto place = static_cast<size_t>(k.col);
	unsigned taken = 0;
	if (place > 0 && place * 2 <= row.size() && row[place * 2 - 2].known) {
		arm[0] = row[place * 2 - 2].arm[2];
		taken |= 1u;
	}
	// The corner above is of the same line only where its row below is
	// this line's row above (not at the top of a part of the table in a
	// frame, where the rows of the two lines differ).
	const std::vector<corner_fit>* above = known_row(k.row - 1);
	if (above && stroke_data::rows_at_line(table, k.row).above == stroke_data::rows_at_line(table, k.row - 1).below &&
		place * 2 + 1 < above->size() && (*above)[place * 2].known) {
		arm[1] = (*above)[place * 2].arm[3];
		taken |= 2u;
	}
	return taken;
}

inline void edge_pen::keep_fitting(const ctablemodel* table, const fitting& fit)
{
	if (!fit.side || fit.side->indexInOwner < 0)
		return;
	// Room for the sides of two rows: a side's twin is drawn before the
	// sides of the row after the next take its place.
	// Copies of one empty fitting: less work than making each anew.
	if (fFits.empty())
		fFits.assign((static_cast<size_t>(std::max<int32>(table->fColNum, 0)) + 1) * 8, fitting());
	fFits[static_cast<size_t>(fit.side->indexInOwner) % fFits.size()] = fit;
}

inline bool edge_pen::twin_fitting(fitting& fit, const stroke_data& twin) const
{
	if (fFits.empty() || twin.indexInOwner < 0)
		return false;
	const fitting& kept = fFits[static_cast<size_t>(twin.indexInOwner) % fFits.size()];
	if (kept.side != &twin || (kept.outerRead && kept.outer != fit.outer))
		return false;
	for (int e = 0; e < 2; ++e) {
		const stroke_data::corner &a = kept.ends[e], &b = fit.ends[e];
		if (a.row != b.row || a.col != b.col || (a.down != b.down && !kept.shared[e]))
			return false;
	}
	fit.startW = kept.startW;
	fit.endW = kept.endW;
	return true;
}

namespace {

// The insets of the start (startW) and end (endW) of side (of grid position
// (row0, col0)) drawn as R. twin
// (may be null): the side's overlay when R is the side's own record; the
// pen's fitting of it serves where it was found from equal inputs.
void fit_ends(ctablemodel* table, const stroke_data& side, int32 row0, int32 col0, const stroke_data& R,
	const stroke_data* twin, double O, edge_pen* pen, double& startW, double& endW)
{
	const int32 s = side.side();
	const bool horizontal = s == stroke_data::kTop || s == stroke_data::kBottom;
	// The outer rows of the table as it is shown: a part of it in a frame
	// without header (footer) rows begins (ends) with a body row.
	int32 firstBody = 0, lastBody = 0;
	if (horizontal)
		stroke_data::body_shown(table, firstBody, lastBody);
	const bool outer = horizontal
		? (row0 == (table->fHeaderRows > 0 ? 0 : firstBody) ||
			  row0 == (table->fFooterRows > 0 ? table->fRowNum - 1 : lastBody))
		: (col0 == 0 || col0 == table->fColNum - 1);
	const stroke_data::corner ks[2] = { stroke_data::corner_of(row0, col0, s, true),
		stroke_data::corner_of(row0, col0, s, false) };
	edge_pen::fitting fit { &side, { ks[0], ks[1] }, { false, false }, outer, false, 0, 0 };
	if (pen && twin && pen->twin_fitting(fit, *twin)) {
		startW = fit.startW;
		endW = fit.endW;
		return;
	}
	// The arms of a corner: the pen's, else found into found (made only
	// then: a side drawn with a pen makes no room for them).
	std::unique_ptr<edge_pen::corner_fit> found;
	auto arms_of = [&](int e) -> const edge_pen::corner_fit& {
		if (pen) {
			const edge_pen::corner_fit& k = pen->fit_of(table, side, ks[e]);
			fit.shared[e] = k.downShared;
			return k;
		}
		found = std::make_unique<edge_pen::corner_fit>();
		side.find_arms(table, ks[e], found->arm);
		found->lr = found->arm[0] == found->arm[2];
		found->ud = found->arm[1] == found->arm[3];
		return *found;
	};
	const edge_pen::corner_fit* k = &arms_of(0);
	const corner_arm* at = k->arm;
	startW = end_inset(R, at, k->lr, k->ud, horizontal, O, outer, fit.outerRead);
	// The arms of the start carry their tint into an arm of no side at
	// the end (an arm of no side has the tint of none, 100, at the start).
	double carried[4];
	for (int a = 0; a < 4; ++a)
		carried[a] = at[a].tint;
	k = &arms_of(1);
	at = k->arm;
	bool carries = false;
	if (!(at[0].picked && at[1].picked && at[2].picked && at[3].picked))
		for (int a = 0; a < 4; ++a)
			carries = carries || (!at[a].picked && std::memcmp(&at[a].tint, &carried[a], sizeof(double)) != 0);
	if (carries) {
		corner_arm arms[4];
		for (int a = 0; a < 4; ++a) {
			arms[a] = at[a];
			if (!at[a].picked)
				arms[a].tint = carried[a];
		}
		endW = end_inset(R, arms, arms[0] == arms[2], arms[1] == arms[3], horizontal, O, outer, fit.outerRead);
	} else {
		endW = end_inset(R, at, k->lr, k->ud, horizontal, O, outer, fit.outerRead);
	}
	// Kept for the twin only where R is the side's own record.
	if (pen && &R == &side) {
		fit.startW = startW;
		fit.endW = endW;
		pen->keep_fitting(table, fit);
	}
}

}  // namespace

int stroke_data::draw_line(PDF* p, ctablemodel* table, bool calcCrossing, DrawAlt drawAlt, chierarchy* frame,
	bool blueStrokes, stroke_data* p_result, bool* p_canDraw, edge_pen* pen)
{
	if (!owner || !table || (drawAlt == kYes && !isAlt) || (drawAlt == kNo && isAlt))
		return -1;
	const double ownWidth = width;
	if (blueStrokes)
		width = 0.1;
	stroke_data* overlay = get_overlay(table);
	// A side that draws nothing with its own values and nothing with the
	// winners against its overlay draws nothing whichever of the two the
	// cases below take (they only choose between them).
	const bool asked = p && !p_result && !p_canDraw && !blueStrokes;
	const bool ownNothing = asked && resolves_to_nothing(nullptr);
	if (ownNothing && (!overlay || resolves_to_nothing(overlay)))
		return 0;
	const int32 s = side(), row0 = row(table), col0 = column(table, row0);
	const bool horizontal = s == kTop || s == kBottom;
	// Two table-style sides meeting on a top line: the side keeps its own.
	// Only a table style owns values as the table style: a table without
	// one has no such side.
	if (s == kTop && overlay && cell && overlay->cell && !table->fStyle.empty()) {
		Tables::ECellPropertyOwner o1 = Tables::eUnknown, o2 = Tables::eUnknown;
		table->GetProperty(row0, col0, IID_ICELL_TOPSTROKE_WIDTH, true, true, &o1);
		const GridAddress a = table->FindCellAnchor(GridAddress(row0, col0), -1);
		table->GetProperty(overlay->row(table), a.col, IID_ICELL_BOTTOMSTROKE_WIDTH, false, true, &o2);
		if (o1 == Tables::eTableStyle && o2 == Tables::eTableStyle)
			overlay = nullptr;
	}
	if (p && !is_valid() && !(overlay && overlay->is_valid())) {
		width = ownWidth;
		return 0;
	}
	// Sides of the values of their overlay (the usual case) are drawn with
	// their own; the others with a copy given the winners.
	const bool ownValues = !overlay || holds_values_of(*overlay);
	// A solid side of no width draws nothing: its ends need no fitting (and
	// its values no copy).
	if (asked && (ownValues ? ownNothing : resolves_to_nothing(overlay))) {
		width = ownWidth;
		return 0;
	}
	// The copy is made only where it is needed: a side drawn with its own
	// values makes no room for one.
	std::unique_ptr<stroke_data> resolved;
	if (blueStrokes || !ownValues) {
		resolved = std::make_unique<stroke_data>(*this);
		if (!blueStrokes)
			resolved->get_overlay_values(overlay);
	}
	const stroke_data& R = resolved ? *resolved : *this;
	const double O = pen ? pen->stroke_order(table) : stroke_order(table);
	double startW = 0, endW = 0;
	if (!blueStrokes)
		fit_ends(table, *this, row0, col0, R, resolved || !overlay ? nullptr : overlay, O, pen, startW, endW);
	PMPoint start, end;
	switch (s) {
	case kLeft:
		start = PMPoint(l, t + startW / 2);
		end = PMPoint(l, b - endW / 2);
		break;
	case kTop:
		start = PMPoint(l + startW / 2, t);
		end = PMPoint(r - endW / 2, t);
		break;
	case kRight:
		start = PMPoint(r, t + startW / 2);
		end = PMPoint(r, b - endW / 2);
		break;
	default:
		start = PMPoint(l + startW / 2, b);
		end = PMPoint(r - endW / 2, b);
		break;
	}
	std::unique_ptr<ccolor> highlight;
	if (blueStrokes) {
		long index = 0;
		if (frame) {
			cdocument* doc = frame->fUIDRef.fDB ? frame->fUIDRef.fDB->get_document() : nullptr;
			if (clayer* layer = doc ? doc->find_layer(frame->GetLayerUID(), nullptr) : nullptr)
				index = layer->GetColorIndex();
		}
		const StockColor& sc = stock_color(index);
		highlight = std::make_unique<ccolor>(sc.name, "rgb", sc.r, sc.g, sc.b, 0, IID_ISTROKECOLOR);
		resolved->col = highlight.get();
		resolved->type = "solid";
		resolved->tint = 100;
		resolved->gapcol = nullptr;
		resolved->gaptint = 0;
	}
	bool canDraw = true;
	if (!blueStrokes && is_dotted(R.type)) {
		if (horizontal) {
			const stroke_data* leftPiece = col0 > 0 ? at(table, (static_cast<int64_t>(row0) * table->fColNum + col0 - 1) * 4 + s) : nullptr;
			stroke_data resolved;
			bool joinedFromLeft = false;
			if (leftPiece) {
				resolved = *leftPiece;
				resolved.get_overlay_values(leftPiece->get_overlay(table));
				joinedFromLeft = resolved == R;
				if (joinedFromLeft) {
					const double w1 = get_width(table, row0 - 1, col0, kLeft, nullptr, nullptr);
					const double w2 = get_width(table, row0, col0, kLeft, nullptr, nullptr);
					if (w1 == resolved.width && w2 == resolved.width)
						canDraw = false;
				}
			}
			if (!joinedFromLeft) {
				for (int32 c = col0 + 1; c < table->fColNum; ++c) {
					const stroke_data* piece = at(table, (static_cast<int64_t>(row0) * table->fColNum + c) * 4 + s);
					if (!piece)
						break;
					stroke_data pr = *piece;
					pr.get_overlay_values(piece->get_overlay(table));
					const double w1 = get_width(table, row0 - 1, c - 1, kRight, nullptr, nullptr);
					const double w2 = get_width(table, row0, c - 1, kRight, nullptr, nullptr);
					if (!(pr == R) || w1 != pr.width || w2 != pr.width)
						break;
					end.x = piece->r + (calcCrossing ? piece->get_max_cross_width(table, false, nullptr) / 2 : 0);
				}
				start.x += ownWidth / 2;
				end.x -= ownWidth / 2;
			}
		} else {
			start.y += ownWidth / 2;
			end.y -= ownWidth / 2;
		}
	}
	if (p_result)
		*p_result = R;
	if (p_canDraw)
		*p_canDraw = canDraw;
	int result = 1;
	// A line of no width (or no length) draws nothing: no graphics state
	// is written for it.
	if (p && canDraw && R.width > 0.000001 && !(start == end) && !blueStrokes && pen &&
		pen->stroke(p, table->fUIDRef.fDB, R, start, end)) {
		result = 0;
	} else if (p && canDraw && R.width > 0.000001 && !(start == end)) {
		if (pen)
			pen->flush();
		PDF_save(p);
		PDF_set_gstate(p, PDF_create_gstate(p, "smoothness=0.0"));
		const stroke_style line =
			stroke_style(R.width, R.type, R.col, R.tint, R.gapcol, R.gaptint).ends("butt", cstring(), 0.0);
		result = chierarchy::draw_stroke_line(p, start, end, 1.0, 0.0, table->fUIDRef.fDB, line, true, true);
		PDF_restore(p);
	} else if (p && canDraw) {
		result = 0;
	}
	width = ownWidth;
	return result;
}
