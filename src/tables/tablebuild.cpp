// Building a kit table from a table model (ctable_data::init), releasing it
// (clear) and the record's small operations.
#include "tables/tablerecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/local_style.h"
#include "tables/cellstroke.h"
#include "tables/ctableface.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"
#include "tables/rowheights.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

namespace {

bool verbose(char letter)
{
	return gArgs && (gArgs->verbose.find(letter) != std::string::npos || gArgs->verbose.find('*') != std::string::npos);
}

// A cell property (no anchor search, styles included) as a number.
bool cell_number(ctablemodel* t, int32 r, int32 c, PMIID iid, double& out)
{
	return table_number(t->GetProperty(r, c, iid, false, true, nullptr), out);
}

// The colour named "none" in any case (only four ASCII letters lower to it).
bool is_none(const ccolor* c)
{
	return c && c->fName.size() == 4 && strncasecmp(c->fName.c_str(), "none", 4) == 0;
}

// The value types of a side in the order of its IDs.
constexpr int kSideValues = 6;
constexpr stroke_data::ValueType kSideOrder[kSideValues] = { stroke_data::kWidth, stroke_data::kType, stroke_data::kCol,
	stroke_data::kTint, stroke_data::kGapCol, stroke_data::kGapTint };

// The six properties of one side, in the order width, type, colour, tint,
// gap colour, gap tint, starting at the side's width ID.
void read_side(stroke_data& sd, ctablemodel* t, int32 r, int32 c, PMIID base, bool checkOwner)
{
	for (int k = 0; k < kSideValues; ++k)
		sd.set_value(t, r, c, base + k, kSideOrder[k], checkOwner);
}

// The six values of a side and their owners, from one record (a side or a
// copy of its values, side_values) to another.
template <class To, class From>
void copy_side_values(To& to, const From& from)
{
	to.width = from.width;
	if (std::string_view(to.type) != std::string_view(from.type))
		to.type = from.type;
	to.col = from.col;
	to.gapcol = from.gapcol;
	to.tint = from.tint;
	to.gaptint = from.gaptint;
	to.width_owner = from.width_owner;
	to.type_owner = from.type_owner;
	to.col_owner = from.col_owner;
	to.gapcol_owner = from.gapcol_owner;
	to.tint_owner = from.tint_owner;
	to.gaptint_owner = from.gaptint_owner;
}

// A colour named "none" draws nothing.
void none_draws_nothing(stroke_data& sd)
{
	if (is_none(sd.col))
		sd.width = 0;
}

void fill_side(stroke_data& sd, ctablemodel* t, int32 r, int32 c, PMIID base, bool checkOwner)
{
	read_side(sd, t, r, c, base, checkOwner);
	none_draws_nothing(sd);
}

// The sides the cells of one table take from their region's cell style or
// the table alone, by region and side: most cells of a table set no stroke
// value of their own or a few (a ruled cell its widths), and reading the
// six values costs more than copying them.
class inherited_sides {
public:
	// Fills side base of the cell at (r, c) as fill_side does.
	void fill(stroke_data& sd, ctablemodel* t, int32 r, int32 c, PMIID base)
	{
		int32 row = r;
		PMIID at = base;
		stroke_data::value_place(t, r, row, at);
		ccell* own = sd.isAlt ? nullptr : cell_at(t, row, c);
		if (own && own != fLastCell) {
			fLastCell = own;
			fLastInherits = held_side_values(*own, fLastHeld);
		}
		if (!own || !fLastInherits) {
			fill_side(sd, t, r, c, base, false);
			return;
		}
		constexpr PMIID kSideSpan = IID_ICELL_TOPSTROKE_WIDTH - IID_ICELL_LEFTSTROKE_WIDTH;
		const unsigned held = (fLastHeld >> (kSideValues * ((at - IID_ICELL_LEFTSTROKE_WIDTH) / kSideSpan))) & 0x3Fu;
		sd.cell = row == r ? own : cell_at(t, r, c);
		if (!held) {
			sd.take_found(kept(t, cell_region(t, row, c), at));
			none_draws_nothing(sd);
			return;
		}
		// The values the cell holds are its own (as GetProperty finds them
		// first), the others those its region inherits.
		unsigned inherited = 0;
		for (int k = 0; k < kSideValues; ++k) {
			if (!(held & (1u << k))) {
				inherited |= 1u << kSideOrder[k];
				continue;
			}
			stroke_data::found_value v;
			v.prop = own->fProperties.find(at + k);
			v.owner = Tables::eDirect;
			sd.take_value(v, kSideOrder[k], false);
		}
		if (inherited)
			sd.take_found(kept(t, cell_region(t, row, c), at), inherited);
		none_draws_nothing(sd);
	}

	// Fills the four sides s of the anchor own at (r, c) as fill does each
	// (left, top, right, bottom). The sides of a cell are those of the cell
	// filled last this way where the two hold the same side values (reals,
	// the same numbers bit for bit in the same order), lie in the same region
	// and read their own row (no header or footer line), and the sides were
	// untouched: the values are copied then.
	void fill_cell(stroke_data* s, ctablemodel* t, int32 r, int32 c, ccell& own)
	{
		const bool ownRow = !(t->fHeaderRows > 0 && r == t->fHeaderRows) &&
			!(t->fFooterRows > 0 && r == t->fRowNum - t->fFooterRows - 1);
		bool same = ownRow;
		for (int side = 0; side < 4 && same; ++side)
			same = untouched(s[side]);
		const PMIID region = same ? cell_region(t, r, c) : 0;
		const size_t slot = static_cast<size_t>(region - IID_HEADER_CELLSTYLE);
		kept_cell* kept = same && slot < kRegions ? &fCells[slot] : nullptr;
		cell_numbers now;
		now.count = kept ? held_side_numbers(own, now.places, now.numbers, kHeldMax) : -1;
		if (now.count >= 0 && now == kept->numbers) {
			for (int side = 0; side < 4; ++side) {
				copy_side_values(s[side], kept->sides[side]);
				s[side].inited = kept->sides[side].inited;
				s[side].cell = &own;
			}
			return;
		}
		static constexpr PMIID kBases[4] = { IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_TOPSTROKE_WIDTH,
			IID_ICELL_RIGHTSTROKE_WIDTH, IID_ICELL_BOTTOMSTROKE_WIDTH };
		for (int side = 0; side < 4; ++side)
			fill(s[side], t, r, c, kBases[side]);
		if (now.count < 0)
			return;
		kept->numbers = now;
		for (int side = 0; side < 4; ++side) {
			copy_side_values(kept->sides[side], s[side]);
			kept->sides[side].inited = s[side].inited;
		}
	}

private:
	// Whether a side holds the values and owners it is made with.
	static bool untouched(const stroke_data& sd)
	{
		return !sd.isAlt && !sd.inited && sd.width_owner == Tables::eUnknown && sd.type_owner == Tables::eUnknown &&
			sd.col_owner == Tables::eUnknown && sd.gapcol_owner == Tables::eUnknown &&
			sd.tint_owner == Tables::eUnknown && sd.gaptint_owner == Tables::eUnknown;
	}

	// The side values a cell holds (held_side_numbers; count -1: none
	// known).
	static constexpr int kHeldMax = 24;
	struct cell_numbers {
		int count = -1;
		int places[kHeldMax];
		double numbers[kHeldMax];
		bool operator==(const cell_numbers& o) const
		{
			if (count != o.count)
				return false;
			const auto n = static_cast<size_t>(count);
			return std::memcmp(places, o.places, n * sizeof(int)) == 0 &&
				std::memcmp(numbers, o.numbers, n * sizeof(double)) == 0;
		}
	};
	// What fill_cell keeps of a side: its six values, their owners and
	// whether it holds a width (a table keeps a few of them, made with it).
	struct side_values {
		double width = 0;
		cstring type;
		ccolor* col = nullptr;
		ccolor* gapcol = nullptr;
		double tint = 100, gaptint = 100;
		Tables::ECellPropertyOwner width_owner = Tables::eUnknown, type_owner = Tables::eUnknown,
					   col_owner = Tables::eUnknown, gapcol_owner = Tables::eUnknown,
					   tint_owner = Tables::eUnknown, gaptint_owner = Tables::eUnknown;
		bool inited = false;
	};
	// The cell of each region (by its cell style ID from the header's on)
	// filled last by fill_cell, and its four sides' values.
	static constexpr size_t kRegions = 5;
	struct kept_cell {
		cell_numbers numbers;
		side_values sides[4];
	};
	kept_cell fCells[kRegions];

	// The six values a cell of region holding none of them and no style of
	// its own takes for the side at.
	const stroke_data& kept(ctablemodel* t, PMIID region, PMIID at)
	{
		// One entry per region cell style and side (the regions of one style,
		// or of none, inherit the same values): the first that matches is
		// the one.
		cstyle* style = style_of(t, region);
		for (const entry& e : fKept)
			if (e.style == style && e.base == at)
				return e.values;
		// Room for a few region styles at once: the values are made in place.
		if (fKept.empty())
			fKept.reserve(kKeptRoom);
		stroke_data& values = fKept.emplace_back(style, at).values;
		for (int k = 0; k < kSideValues; ++k) {
			// GetInheritedProperty's answer, from the style found.
			stroke_data::found_value v;
			v.prop = t->InheritedFromStyle(style, at + k, &v.owner);
			values.take_value(v, kSideOrder[k], false);
		}
		return values;
	}

	// The cell style region inherits (GetInheritedStyle), asked once for each
	// region: the table's styles stay as they are while its sides are filled.
	cstyle* style_of(ctablemodel* t, PMIID region)
	{
		for (const auto& [known, style] : fStyles)
			if (known == region)
				return style;
		return fStyles.emplace_back(region, t->GetInheritedStyle(region)).second;
	}

	struct entry {
		entry(const cstyle* s, PMIID b) : style(s), base(b) {}
		const cstyle* style;
		PMIID base;
		stroke_data values;
	};
	// The regions met, each with its style (a table has five regions).
	std::vector<std::pair<PMIID, cstyle*>> fStyles;
	// A few region styles times four sides (each answer of kept is read
	// before the next is asked for).
	static constexpr size_t kKeptRoom = 8;
	std::vector<entry> fKept;
	// The values the cell asked for last holds (held_side_values): the
	// sides of one grid position are filled one after the other, and no
	// cell changes while the sides are filled.
	const ccell* fLastCell = nullptr;
	bool fLastInherits = false;
	unsigned fLastHeld = 0;
};

// One of the table's own sides, read once: each outer record along it takes
// the same six values (fill_side for row and column -1, each value where its
// owner is at least as strong as the record's).
class table_side {
public:
	table_side(ctablemodel* t, PMIID base) : fTable(t), fBase(base)
	{
		for (int k = 0; k < kSideValues && fRead; ++k)
			fRead = stroke_data::find_table_value(t, base + k, fValues[k]);
		// A value the table lacks changes no record: only those it holds
		// are taken.
		for (int k = 0; k < kSideValues && fRead; ++k)
			if (fValues[k].prop)
				fHeld[fHeldCount++] = k;
	}

	void fill(stroke_data& sd) const
	{
		if (!fRead) {
			fill_side(sd, fTable, -1, -1, fBase, true);
			return;
		}
		sd.cell = nullptr;  // no cell at (-1, -1)
		for (int i = 0; i < fHeldCount; ++i)
			sd.take_value(fValues[fHeld[i]], kSideOrder[fHeld[i]], true);
		none_draws_nothing(sd);
	}

private:
	ctablemodel* fTable;
	PMIID fBase;
	bool fRead = true;
	stroke_data::found_value fValues[kSideValues];
	// The places of the values found, in their order.
	int fHeld[kSideValues] = {};
	int fHeldCount = 0;
};

}  // namespace

ctable_data::~ctable_data() { clear(nullptr); }

int64_t ctable_data::idx(int32 r, int32 c) const
{
	const int32 cols = fTableModel ? fTableModel->fColNum : 0;
	return (static_cast<int64_t>(r) * cols + c) * 4;
}

double ctable_data::get_stroke_width(stroke_data* sdata, int64_t index, ctablemodel* table)
{
	if (!sdata)
		return 0;
	return sdata[index].get_value(table, stroke_data::kWidth);
}

double ctable_data::get_max_stroke(const GridArea& ga, int32 side, ctablemodel* table)
{
	double m = 0;
	if (!sdata || !table)
		return 0;
	auto width = [&](int64_t index) { return sdata[index].width_in(table, oneWidth); };
	switch (side) {
	case stroke_data::kLeft:
	case stroke_data::kRight:
		for (int32 r = ga.topRow; r < ga.bottomRow; ++r)
			m = std::max(m, width(idx(r, side == stroke_data::kLeft ? ga.leftCol : ga.rightCol - 1) + side));
		break;
	case stroke_data::kTop:
	case stroke_data::kBottom:
		for (int32 c = ga.leftCol; c < ga.rightCol; ++c)
			m = std::max(m, width(idx(side == stroke_data::kTop ? ga.topRow : ga.bottomRow - 1, c) + side));
		break;
	default:
		break;
	}
	return m;
}

void ctable_data::clear_light()
{
	fTable = -1;
	fTableModel = nullptr;
	sdata = nullptr;
	noSideDraws = oneWidth = altSides = false;
	style.reset();
	fGrid.reset();
}

void ctable_data::clear(PDF* p)
{
	if (p && fTable != -1)
		PDF_delete_table(p, fTable, "");
	fTable = -1;
	if (fTableModel) {
		const bool dump = verbose('y');
		for (crow* row = fTableModel->FirstRow(); row; row = fTableModel->NextRow()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				// A cell whose story was not made for this export has none to end.
				ctextmodel* story = cell->made_textmodel();
				if (!story)
					continue;
				if (dump && story->fText && !story->fText->fText.empty())
					story->dump("y", "---------------------------- table clean (before) -----------------------------");
				// The kit table owned the cell's flow.
				story->fTextflow = -1;
				story->export_(p, cdocobject::kExportDone, true, false, false, ctextmodel::kStdWordSplitting);
				cell->release_export_story();
			}
		}
		fTableModel->release_export_rows();
		fTableModel->fExporting = false;
	}
	fTableModel = nullptr;
	delete[] sdata;
	sdata = nullptr;
	noSideDraws = oneWidth = altSides = false;
	nextRow = rowCount = 0;
	maxLeftStrokeW = maxTopStrokeW = maxRightStrokeW = maxBottomStrokeW = 0;
	leftTop = PMPoint(0, 0);
	leftTopInited = false;
	style.reset();
	fGrid.reset();
}

namespace {

// The alternating strokes of the table's face: rows (bottom sides) and
// columns (right sides), with their overlays.
void face_strokes(ctable_data& d, ctablemodel* table, const ctableface& face)
{
	const int32 rows = table->fRowNum, cols = table->fColNum;
	for (int dir = ITableTypes::kRow; dir <= ITableTypes::kCol; ++dir) {
		const auto dn = static_cast<ITableTypes::Direction>(dir);
		if (!face.has_strokes(dn))
			continue;
		for (int32 r = 0; r < rows; ++r)
			for (int32 c = 0; c < cols; ++c) {
				const ctableface::stroke_values* v = face.get_stroke(r, c, dn);
				if (!v)
					continue;
				stroke_data& sd =
					d.sdata[d.idx(r, c) + (dn == ITableTypes::kRow ? stroke_data::kBottom : stroke_data::kRight)];
				stroke_data* ov = sd.get_overlay(table);
				for (stroke_data* s : { &sd, ov }) {
					if (!s)
						continue;
					s->isAlt = true;
					d.altSides = true;
					s->width = v->fWidth;
					s->type = v->fType;
					s->col = v->fColor.fColor;
					s->tint = v->fColor.fTint;
					s->gapcol = v->fGapColor.fColor;
					s->gaptint = v->fGapColor.fTint;
					s->width_owner = s->type_owner = s->col_owner = s->tint_owner = s->gapcol_owner = s->gaptint_owner =
						Tables::eTableStyle;
				}
			}
	}
}

// The sides of every grid position from the cell properties; inside a
// horizontal span the top and bottom are the anchor's.
void cell_strokes(ctable_data& d, ctablemodel* table)
{
	const int32 rows = table->fRowNum, cols = table->fColNum;
	inherited_sides sides;
	for (int32 r = 0; r < rows; ++r)
		for (int32 c = 0; c < cols; ++c) {
			// An anchor (or an empty place) is its own anchor.
			const ccell* own = cell_at(table, r, c);
			const GridAddress a =
				!own || own->IsAnchor() ? GridAddress(r, c) : table->FindCellAnchor(GridAddress(r, c), -1);
			stroke_data* s = d.sdata + d.idx(r, c);
			if (own && a.row == r && a.col == c) {
				sides.fill_cell(s, table, r, c, *const_cast<ccell*>(own));
				continue;
			}
			sides.fill(s[stroke_data::kLeft], table, r, c, IID_ICELL_LEFTSTROKE_WIDTH);
			if (a.col == c)
				sides.fill(s[stroke_data::kTop], table, r, c, IID_ICELL_TOPSTROKE_WIDTH);
			sides.fill(s[stroke_data::kRight], table, r, c, IID_ICELL_RIGHTSTROKE_WIDTH);
			if (a.col == c)
				sides.fill(s[stroke_data::kBottom], table, r, c, IID_ICELL_BOTTOMSTROKE_WIDTH);
			if (a.col < c) {
				const stroke_data* an = d.sdata + d.idx(r, a.col);
				for (int side : { stroke_data::kTop, stroke_data::kBottom }) {
					copy_side_values(s[side], an[side]);
				}
			}
		}
}

// The table's outer strokes where they are at least as strong.
void outer_strokes(ctable_data& d, ctablemodel* table)
{
	const int32 rows = table->fRowNum, cols = table->fColNum;
	const table_side top(table, IID_ITABLE_TOP_STROKE_WIDTH), bottom(table, IID_ITABLE_BOTTOM_STROKE_WIDTH);
	for (int32 c = 0; c < cols; ++c) {
		top.fill(d.sdata[d.idx(0, c) + stroke_data::kTop]);
		bottom.fill(d.sdata[d.idx(rows - 1, c) + stroke_data::kBottom]);
	}
	const table_side left(table, IID_ITABLE_LEFT_STROKE_WIDTH), right(table, IID_ITABLE_RIGHT_STROKE_WIDTH);
	for (int32 r = 0; r < rows; ++r) {
		left.fill(d.sdata[d.idx(r, 0) + stroke_data::kLeft]);
		right.fill(d.sdata[d.idx(r, cols - 1) + stroke_data::kRight]);
	}
}

// The margins of a cell: d* from the stroke widths (at least 4), m* from
// the cell's insets (-1 without one; left and right scaled into the column,
// a bottom below 0.6 raised to it at the top's cost), e* the margins that
// hold (m* where set, else d*).
struct cell_margins {
	double dL, dT, dR, dB;
	double mL = -1, mT = -1, mR = -1, mB = -1;
	double eL, eT, eR, eB;
};

cell_margins margins_of(const stroke_data* s, const ctable_data& d, ctablemodel* table, const cell_insets& in,
	double colW)
{
	// The widths the row's measure read along with the insets, else read.
	auto width = [&](int side) {
		if (in.strokesRead)
			return in.strokeWidth[side];
		return s[side].width_in(table, d.oneWidth);
	};
	const double wL = width(stroke_data::kLeft), wT = width(stroke_data::kTop);
	const double wR = width(stroke_data::kRight), wB = width(stroke_data::kBottom);
	cell_margins m;
	m.dL = std::max(wL / 2, 4.0);
	m.dT = std::max(wT / 2, 4.0);
	m.dR = std::max(wR / 2, 4.0);
	m.dB = std::max(wB / 2, 4.0);
	if (in.has[0])
		m.mL = wL / 2 + in.value[0] + 0.5;
	if (in.has[1])
		m.mT = std::max(wT / 2, in.value[1]);
	if (in.has[2])
		m.mR = in.value[2] + wR / 2;
	if (in.has[3])
		m.mB = std::max(wB / 2, in.value[3]);
	const double sum = std::max(m.mL, 0.0) + std::max(m.mR, 0.0);
	if (sum > 0 && sum > colW) {
		m.mL *= colW / sum;
		m.mR *= colW / sum;
	}
	if (m.mB >= 0 && m.mB < 0.6 && m.mT >= 0.6) {
		m.mB = 0.6;
		m.mT -= 0.6;
	}
	m.eL = m.mL >= 0 ? m.mL : m.dL;
	m.eT = m.mT >= 0 ? m.mT : m.dT;
	m.eR = m.mR >= 0 ? m.mR : m.dR;
	m.eB = m.mB >= 0 ? m.mB : m.dB;
	return m;
}

// The numbers of the cells' option lists as append_fixed6 writes them, and
// as the kit reads them back, for the values met last (of the thread's
// tables: each text and value depends on the number alone): the cells of a
// table, and the tables made one after the other, repeat their column
// widths, heights and margins, and writing a number costs more than finding
// it again.
class fixed6_values {
public:
	void append(std::string& out, double v) { out += find(v).text; }
	double read_back(double v) { return find(v).back; }

private:
	struct slot {
		double in = 0;
		cstring text;
		double back = 0;
	};
	const slot& find(double v)
	{
		for (size_t i = 0; i < fUsed; ++i)
			if (std::memcmp(&fSlots[i].in, &v, sizeof v) == 0)  // -0 writes apart from 0
				return fSlots[i];
		slot& s = fSlots[fNext];
		s.in = v;
		s.text.clear();
		append_fixed6(s.text, v);
		s.back = v;
		std::from_chars(s.text.c_str(), s.text.c_str() + s.text.length(), s.back);
		fUsed = std::max(fUsed, fNext + 1);
		fNext = (fNext + 1) % kSize;
		return s;
	}

	static constexpr size_t kSize = 8;
	slot fSlots[kSize];
	size_t fUsed = 0, fNext = 0;
};

// The fitting options of a cell's text flow, from the cell's vertical
// alignment and orientation (read: its look, in the places of kCellLookIDs); rewound
// once its flow has been fitted for the measure.
struct fit_options {
	const char* valign = nullptr;  // the alignment's option after the default one; none
	const char* orient = nullptr;  // none: upright
	bool upright = true;           // the text stands upright at the top of its cell
	bool rewound = false;

	explicit fit_options(cproperty* const* read)
	{
		double v = 0;
		if (table_number(read[kCellLookVJust], v)) {
			valign = v == 1 ? " verticalalign=center" : v == 2 ? " verticalalign=bottom" : " verticalalign=top";
			upright = v != 1 && v != 2;
		}
		if (table_number(read[kCellLookRotation], v) && (v == 90 || v == 180 || v == 270)) {
			orient = v == 90 ? " orientate=east" : v == 180 ? " orientate=south" : " orientate=west";
			upright = false;
		}
	}
	// Room for the longest text write puts (117 characters).
	static constexpr size_t kMaxText = 128;
	// The cell's "fittextflow" option, put piece by piece (put takes a
	// string_view).
	template <class Put>
	void write(Put&& put) const
	{
		put(" fittextflow={ firstlinedist=ascender lastlinedist=0 verticalalign=top");
		if (valign)
			put(valign);
		if (orient)
			put(orient);
		if (rewound)
			put(" rewind=1");
		put("}");
	}
};

// The part of a cell's option list in front of its flow's handle, and the
// values it is written from: the cells of a table mostly repeat their
// sizes, margins and spans, and writing the numbers costs more than
// comparing them.
class cell_front {
public:
	struct values {
		// The column width, the row height, the current row height (0 when
		// there is none), the default margins d* and the inset ones m*.
		static constexpr int kNumbers = 11;
		double numbers[kNumbers];
		bool grows, boxfull, current;
		int32 rowSpan, colSpan;
	};

	// The front of v and the row join group, written again unless the last
	// one was of the same values (the same numbers bit for bit).
	const std::string& of(const values& v, const cstring& joinGroup, fixed6_values& numbers)
	{
		if (fKnown && std::memcmp(v.numbers, fLast.numbers, sizeof v.numbers) == 0 && v.grows == fLast.grows &&
			v.boxfull == fLast.boxfull && v.current == fLast.current && v.rowSpan == fLast.rowSpan &&
			v.colSpan == fLast.colSpan && joinGroup == fJoinGroup)
			return fText;
		fLast = v;
		fJoinGroup = joinGroup;
		fKnown = true;
		std::string& out = fText;
		out.clear();
		auto number = [&out, &numbers](std::string_view key, double n) {
			out += key;
			numbers.append(out, n);
		};
		const double colW = v.numbers[0], rowHeight = v.numbers[1], currentHeight = v.numbers[2];
		const double dL = v.numbers[3], dT = v.numbers[4], dR = v.numbers[5], dB = v.numbers[6];
		const double mL = v.numbers[7], mT = v.numbers[8], mR = v.numbers[9], mB = v.numbers[10];
		number("colwidth=", colW);
		number(" rowheight=", rowHeight);
		// Four equal margins as one option, spans of 1 (the kit's default)
		// left out: the option list is read for every cell.
		if (dL == dT && dL == dR && dL == dB) {
			number(" margin=", dL);
		} else {
			number(" marginleft=", dL);
			number(" margintop=", dT);
			number(" marginright=", dR);
			number(" marginbottom=", dB);
		}
		out += v.grows ? std::string_view(" continuetextflow=false") : std::string_view(" continuetextflow=true");
		if (!joinGroup.empty())
			(out += " rowjoingroup=") += joinGroup;
		if (v.rowSpan != 1)
			(out += " rowspan=") += std::to_string(v.rowSpan);
		if (v.colSpan != 1)
			(out += " colspan=") += std::to_string(v.colSpan);
		if (mL >= 0)
			number(" marginleft=", mL);
		if (mT >= 0)
			number(" margintop=", mT);
		if (mR >= 0)
			number(" marginright=", mR);
		if (mB >= 0)
			number(" marginbottom=", mB);
		if (v.boxfull)
			out += " continuetextflow=true";
		if (v.current)
			number(" rowheight=", currentHeight);
		return fText;
	}

private:
	values fLast {};
	cstring fJoinGroup;
	bool fKnown = false;
	std::string fText;
};

// What a cell's measure found for the kit: the text height of its flow at
// the width the kit lays it out at, where all of its text fitted the cell
// and stands upright at the top (the kit's own measure would find the
// same); none while width is below 0.
struct known_measure {
	double width = -1, textheight = 0;
};

// The kit cells of a table, row by row.
class cell_builder {
public:
	cell_builder(PDF* p, ctable_data& d, ctextmodel* textModel, ctablemodel* table, const ctableface& face)
		: p(p), d(d), textModel(textModel), table(table), face(face),
		  db(textModel->fDB ? textModel->fDB : table->fUIDRef.fDB), freshStates(db), trace(verbose('T'))
	{
	}

	// The kit table handle; -1 when the kit refused the last cell.
	int add_rows();

private:
	void add_row(int32 ri);
	bool add_cell(int32 ri, int32 ci, crow* row, double rowHeight, bool& added);
	int measured_textflow(ccell* cell, int32 ri, int32 ci, crow* row, double colW, const cell_insets& in,
		const cell_margins& m, fit_options& fit, bool& boxfull, known_measure& known);
	void add_fill(cstring& opts, int32 ri, int32 ci, cproperty* fillColor);
	void drop_kept(int32 r);

	PDF* p;
	ctable_data& d;
	ctextmodel* textModel;
	ctablemodel* table;
	const ctableface& face;
	IDataBase* db;
	// The cell stories' hyphenation passes copy one fresh attribute state.
	const fresh_styles freshStates;
	const bool trace;
	cstring joinGroup;
	// The measured cells' flows, built in p, placed without a second build.
	std::vector<int> kept;
	// The insets the row's measure read, by column.
	std::vector<cell_insets> insets;
	// The option list of the cell being added (its storage reused), and
	// its front as the cell before wrote it.
	cstring cellText;
	cell_front fronts;
	static thread_local fixed6_values numbers;
	int handle = -1;
};

thread_local fixed6_values cell_builder::numbers;

// Kept flows no cell took (a failed build) are deleted.
void cell_builder::drop_kept(int32 r)
{
	for (size_t c = 0; c < kept.size(); ++c)
		if (kept[c] != -1) {
			PDF_delete_textflow(p, kept[c]);
			if (ccell* cell = cell_at(table, r, static_cast<int32>(c)))
				if (ctextmodel* story = cell->get_textmodel())
					story->fTextflow = -1;
			kept[c] = -1;
		}
}

int cell_builder::add_rows()
{
	for (int32 ri = 0; ri < table->fRowNum; ++ri)
		add_row(ri);
	return handle;
}

// The anchor cells of row ri; a cell the kit refuses ends the row (the
// handle is -1 then).
void cell_builder::add_row(int32 ri)
{
	crow* row = row_at(table, ri);
	bool added = false;
	const double rowHeight = ToDouble(CalculateRowHeight(table, ri, p, &d, textModel, &kept, &insets));
	if (row->GetKeepWithNext() && joinGroup.empty())
		joinGroup = cstring(nullptr, "rowjoingroup_%d", static_cast<int>(ri));
	for (int32 ci = 0; ci < table->fColNum; ++ci) {
		ccell* cell = cell_at(table, ri, ci);
		if (!cell || !cell->IsAnchor())
			continue;
		if (!add_cell(ri, ci, row, rowHeight, added)) {
			handle = -1;
			drop_kept(ri);
			break;
		}
	}
	if (!row->GetKeepWithNext())
		joinGroup.clear();
}

// The cell's text, fitted once without output to learn whether the row must
// grow: its flow (-1 for none, also when it does not fit its cell).
int cell_builder::measured_textflow(ccell* cell, int32 ri, int32 ci, crow* row, double colW, const cell_insets& in,
	const cell_margins& m, fit_options& fit, bool& boxfull, known_measure& known)
{
	int tf = -1;
	if (static_cast<size_t>(ci) < kept.size() && kept[static_cast<size_t>(ci)] != -1)
		tf = std::exchange(kept[static_cast<size_t>(ci)], -1);
	else if (!cell->get_frameref().fUID.uid)
		tf = create_textflow(cell, p, ri, ci, row, cell->fTable == table ? &in : nullptr);
	ctextmodel* story = cell->get_textmodel();
	if (tf != -1 && story && cell->GetSpan() == GridSpan(1, 1)) {
		// The width the kit lays the cell's text out at (its column width less
		// its margins, as it reads them from the cell's options), so that its
		// own measure and its drawing take these lines again.
		const double bw = numbers.read_back(colW) - numbers.read_back(m.eL) - numbers.read_back(m.eR);
		const double bh = ToDouble(row->GetMaxHeight()) - m.eT - m.eB;
		// The kit's answer, held by the flow until its next fit.
		PDF_fit_extent placed;
		const std::string_view res = PDF_fit_textflow_extent(p, tf, 0, 0, std::max(bw, 0.0), std::max(bh, 0.0),
			"firstlinedist=ascender lastlinedist=0 blind rewind=1", &placed);
		const double rightx = placed.rightlinex, th = placed.textheight;
		if (p != get_canvas())
			story->fCellOverset = !res.empty() && res != "_stop";
		if (res == "_boxempty" || rightx > bw + 0.001) {
			PDF_delete_textflow(p, tf);
			story->fTextflow = -1;
			tf = -1;
			// Never dropped silently.
			cdocument::add_export_error(table->fUIDRef, cdocument::kOverset, CAlert::kWarningAlert,
				cstring(nullptr, "Overset in table %d, cell [%d, %d]: the text does not fit its cell",
					static_cast<int>(table->fUIDRef.fUID.uid), static_cast<int>(ri), static_cast<int>(ci)));
		} else if (res == "_boxfull") {
			row->SetCurrentHeight(th + m.eT + m.eB);
			boxfull = true;
		} else if (res == "_stop" && fit.upright && bw > 0) {
			known.width = bw;
			known.textheight = th;
		}
		fit.rewound = true;
	}
	return tf;
}

// The fill: the cell's own colour (fillColor, its IID_ICELL_FILLCOLOR) and
// tint, else the face's; a matchbox of that colour (overprinting when the
// cell says so).
void cell_builder::add_fill(cstring& opts, int32 ri, int32 ci, cproperty* fillColor)
{
	ccolor* fill = dynamic_cast<ccolor*>(fillColor);
	const ctableface::fill_values* ff = face.get_fill(ri, ci);
	if (ff && !ff->fColor.fColor)
		ff = nullptr;
	// Neither the cell nor the face fills it: its tint and overprint go unread.
	if (!fill && !ff)
		return;
	double tint = 100;
	const bool ownTint = cell_number(table, ri, ci, IID_ICELL_FILLTINT, tint);
	double over = 0;
	const bool overprint = cell_number(table, ri, ci, IID_ICELL_FILLOVERPRINT, over) && over > 0;
	if (!fill && ff) {
		if (ff->fColor.fColor->fName != ctableface::stUndefColor)
			fill = ff->fColor.fColor;
		if (ff->fColor.fTint >= 0)
			tint = ff->fColor.fTint;
	} else if (fill && ff && ff->fColor.fTint >= 0 && !ownTint) {
		tint = ff->fColor.fTint;
	}
	if (is_none(fill))
		fill = nullptr;
	if (!fill)
		return;
	cstring name(nullptr, "cell_%d_%d_%d_%d", static_cast<int>(textModel->fUIDRef.fUID.uid),
		static_cast<int>(table->fUIDRef.fUID.uid), static_cast<int>(ri + 1), static_cast<int>(ci + 1));
	name.replace_all("-", "_");
	opts << " matchbox={name=" << name << " fillcolor={" << fill->get_definition(p, tint, db) << "}";
	if (overprint)
		opts << cstring(nullptr, " gstate={%d}", PDF_create_gstate(p, " overprintmode=1 overprintfill=true"));
	opts << "}";
}

// One anchor cell as a kit cell; false when the kit refused it.
bool cell_builder::add_cell(int32 ri, int32 ci, crow* row, double rowHeight, bool& added)
{
	const int32 R = ri + 1, C = ci + 1;
	ccell* cell = cell_at(table, ri, ci);
	const GridArea area = cell ? GridArea(GridAddress(ri, ci), cell->GetSpan()) : GridArea();
	bool grows = false;
	for (int32 k = area.topRow; k < area.bottomRow && !grows; ++k)
		grows = (k == ri ? row : row_at(table, k))->GetAutoGrow();
	const double colW = ToDouble(table->GetColWidth(ci));
	// The row's measure read the cell's insets and look along with its
	// strokes; a cell it skipped reads them here.
	const bool measured = static_cast<size_t>(ci) < insets.size() && insets[static_cast<size_t>(ci)].lookRead;
	const cell_insets in = measured ? insets[static_cast<size_t>(ci)] : read_cell_insets(table, ri, ci, true);
	const cell_margins m = margins_of(d.sdata + d.idx(ri, ci), d, table, in, colW);
	cproperty* const* read = in.look;
	fit_options fit(read);
	bool boxfull = false;
	known_measure known;
	const int tf = measured_textflow(cell, ri, ci, row, colW, in, m, fit, boxfull, known);

	cstring& opts = cellText;
	// Appended as a string (the keys' lengths known when compiled), grown
	// once for the table, not at every option or cell.
	std::string& out = opts;
	out.clear();
	out.reserve(384);
	const bool current = row->GetCurrentHeight() > 0;
	const cell_front::values front { { colW, rowHeight, current ? ToDouble(row->GetCurrentHeight()) : 0, m.dL, m.dT,
										 m.dR, m.dB, m.mL, m.mT, m.mR, m.mB },
		grows, boxfull, current, std::max<int32>(1, cell->GetSpan().height), std::max<int32>(1, cell->GetSpan().width) };
	out += fronts.of(front, joinGroup, numbers);
	// The flow's handle and the fitting option, written in one piece.
	char tail[32 + fit_options::kMaxText];
	char* at = tail;
	auto put = [&at](std::string_view v) { at = std::copy(v.begin(), v.end(), at); };
	if (tf != -1) {
		put(" textflow=");
		at = std::to_chars(at, at + 16, tf).ptr;
	}
	fit.write(put);
	out.append(tail, static_cast<size_t>(at - tail));
	add_fill(opts, ri, ci, read[kCellLookFillColor]);
	if (!added) {
		crow* next = ri + 1 < table->fRowNum ? row_at(table, ri + 1) : nullptr;
		if (next && (next->GetStartAt() == Tables::eStartNextFrame || next->GetStartAt() == Tables::eStartNextColumn))
			opts << cstring(nullptr, " return={eStartNextFrame_%d}", static_cast<int>(R));
	}
	if (trace)
		printf("[%d %d] : %s\n\n", static_cast<int>(ri), static_cast<int>(ci), opts.c_str());
	const int answer = PDF_add_table_cell(p, handle, C, R, "", 0, opts.c_str());
	if (answer == -1)
		return false;
	handle = answer;
	added = true;
	// The kit's table takes the cell's measure rather than fitting its flow
	// once more.
	if (tf != -1 && known.width >= 0)
		PDF_set_table_cell_measure(p, handle, C, R, known.width, known.textheight);
	return true;
}

}  // namespace

int ctable_data::init(PDF* p, ctextmodel* textModel, ctablemodel* table, const table_anchor* in_style, double, double)
{
	int result = -1;
	const int32 oldFirst = table ? table->fFirstPartialBodyRow : -1;
	const int32 oldLast = table ? table->fLastPartialBodyRow : -1;
	clear(p);
	bool builtCells = false;
	int handle = -1;
	auto finish = [&]() {
		if (builtCells && handle == -1)
			result = -1;
		if (builtCells && handle != -1) {
			fTable = handle;
			GridArea head = table->GetHeaderArea();
			if (head.IsEmpty())
				head = GridArea(static_cast<int32>(nextRow), 0, static_cast<int32>(nextRow) + 1, table->fColNum);
			maxTopStrokeW = get_max_stroke(head, stroke_data::kTop, table);
			maxLeftStrokeW = get_max_stroke(table->GetTotalArea(), stroke_data::kLeft, table);
			maxRightStrokeW = get_max_stroke(table->GetTotalArea(), stroke_data::kRight, table);
		}
		// The records are drawn from here on, which may change a width.
		oneWidth = false;
		if (table) {
			table->fFirstPartialBodyRow = oldFirst;
			table->fLastPartialBodyRow = oldLast;
			table->ResetCurrentHeights();
		}
		if (result != 0)
			clear(p);
		return result;
	};
	if (!textModel || !table)
		return finish();
	table->fFirstPartialBodyRow = table->fHeaderRows + 1;
	table->fLastPartialBodyRow = table->fRowNum - table->fFooterRows;
	result = 0;
	fTableModel = table;
	table->fExporting = true;
	if (in_style)
		style = *in_style;
	const int32 rows = table->fRowNum, cols = table->fColNum;
	if (rows <= 0 || cols <= 0)
		return finish();
	// The model holds at most kMaxTableCells cells, four sides each.
	if (static_cast<int64_t>(rows) * cols > ctablemodel::kMaxTableCells) {
		result = -1;
		return finish();
	}
	const int64_t n = static_cast<int64_t>(rows) * cols * 4;
	sdata = new stroke_data[static_cast<size_t>(n)];
	for (int64_t i = 0; i < n; ++i) {
		sdata[i].owner = sdata;
		sdata[i].indexInOwner = i;
	}
	fGrid = std::make_shared<table_grid>(table);
	// Held here too: a failed build clears the record while the scope lives.
	const std::shared_ptr<table_grid> grid = fGrid;
	const grid_scope scope(grid.get());

	const ctableface face(table);
	face_strokes(*this, table, face);
	cell_strokes(*this, table);
	outer_strokes(*this, table);
	noSideDraws = stroke_data::none_draws(sdata, n);
	const double firstWidth = sdata[0].width;
	oneWidth = std::all_of(sdata, sdata + n,
		[&](const stroke_data& s) { return std::memcmp(&s.width, &firstWidth, sizeof firstWidth) == 0; });
	if (!p)
		return finish();

	builtCells = true;
	cell_builder cells(p, *this, textModel, table, face);
	try {
		handle = cells.add_rows();
	} catch (const pdfkit::error& e) {
		CAlert::ErrorAlert(cstring(nullptr, "PDFlib exception occurred in ctextmodel::create_table : [%d]\n# %s\n# %s\n",
			PDF_get_errnum(p), PDF_get_apiname(p), PDF_get_errmsg(p)));
		table->fFirstPartialBodyRow = oldFirst;
		table->fLastPartialBodyRow = oldLast;
		table->ResetCurrentHeights();
		oneWidth = false;
		throw;
	}
	return finish();
}

bool no_whitespaces(const char* str)
{
	if (!str || !*str)
		return true;
	for (const unsigned char* s = reinterpret_cast<const unsigned char*>(str); *s; ++s) {
		if (*s == ' ')
			return false;
		// U+2000 .. U+200F: E2 80 80 .. E2 80 8F.
		if (s[0] == 0xE2 && s[1] == 0x80 && s[2] >= 0x80 && s[2] <= 0x8F)
			return false;
	}
	return true;
}
