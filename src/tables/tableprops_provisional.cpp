// provisional: t26model replaces this
#include "tables/tableprops_provisional.h"

#include <algorithm>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"

namespace tprov {

namespace {

// Answers null when the table, its database or the document is missing, so callers test one
// pointer.
cdocument* doc_of(ctablemodel* t)
{
	IDataBase* db = t ? t->fUIDRef.fDB : nullptr;
	return db ? db->get_document() : nullptr;
}

// An empty name and "[None]" both mean that no style is set, so neither reaches the document's
// style search.
cproperty* from_style(cdocument* doc, const cstring& name, PMIID kind, PMIID iid)
{
	if (!doc || name.empty() || name == "[None]")
		return nullptr;
	cstyle* st = doc->find_style(name, kind);
	return st ? st->FindProperty(iid, kind) : nullptr;
}

cstring string_of(cproperty* p) { return p ? p->write(cproperty::kContent) : cstring(); }

// Leaves out untouched and answers false when the property is missing or not numeric, so the
// defaults of the face's fields (-1, or 0 for counts) survive as "not set". A real value read into
// an integer field loses its fraction.
template <class T>
bool read_value(ctablemodel* t, PMIID iid, T& out)
{
	cproperty* p = GetProperty(t, iid, nullptr);
	if (auto* v = dynamic_cast<cint32val*>(p)) {
		out = static_cast<T>(v->get_value());
		return true;
	}
	if (auto* v = dynamic_cast<crealval*>(p)) {
		out = static_cast<T>(v->get_value());
		return true;
	}
	return false;
}

// Which of the two values of a pattern applies at index; null outside.
template <class G, class V>
const V* pick(const G& g, int32 first, int32 last, int32 index, bool isFill)
{
	// Negative counts are taken as 0. A fill needs both counts above 0, while a stroke pattern
	// works with just one.
	const int32 n1 = std::max<int32>(g.fFirst.fCount, 0), n2 = std::max<int32>(g.fSecond.fCount, 0);
	if (index < 0 || n1 + n2 <= 0 || (isFill && (n1 <= 0 || n2 <= 0)))
		return nullptr;
	if (first >= 0 && g.fStart >= 0 && index < first + g.fStart)
		return nullptr;
	// Strokes stop one index earlier than fills: with last 9 and fEnd 1, a fill reaches index 8
	// and a stroke only index 7. A negative fEnd sets no limit.
	if (last >= 0 && g.fEnd >= 0 && (isFill ? index > last - g.fEnd : index >= last - g.fEnd))
		return nullptr;
	// The pattern counts from the first index behind the skipped ones. With first 2, fStart 1 and
	// counts 2 and 1, indexes 3 and 4 take the first value, 5 the second, and 6 the first again.
	int32 pos = index - first - (g.fStart > 0 ? g.fStart : 0);
	// Only an unset fStart lets an index before first get here, such as a header row. Its distance
	// is mirrored, which also keeps the remainder below from going negative.
	if (pos < 0)
		pos = -pos;
	return pos % (n1 + n2) < n1 ? &g.fFirst : &g.fSecond;
}

}  // namespace

// Writes owner only when a property is found; a caller that needs a defined answer on failure must
// set it beforehand, as the cell-level lookup does.
cproperty* GetProperty(ctablemodel* t, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	if (!t)
		return nullptr;
	if (cproperty* p = t->fProperties.find(iid)) {
		if (owner)
			*owner = Tables::eFromTable;
		return p;
	}
	cproperty* p = from_style(doc_of(t), t->fStyle, IID_ITABLESTYLE, iid);
	if (p && owner)
		*owner = Tables::eTableStyle;
	return p;
}

cproperty* GetProperty(ctablemodel* t, int32 r, int32 c, PMIID iid, bool searchAnchor, bool lookInStyles,
	Tables::ECellPropertyOwner* owner)
{
	if (owner)
		*owner = Tables::eUnknown;
	if (!t)
		return nullptr;
	if (searchAnchor) {
		// From here on the anchor's position also decides the region, so a covered position gets
		// the same answer as its anchor.
		const GridAddress a = FindCellAnchor(t, GridAddress(r, c));
		r = a.row;
		c = a.col;
	}
	ccell* cell = cell_at(t, r, c);
	if (!cell)
		return nullptr;
	if (cproperty* p = cell->fProperties.find(iid)) {
		if (owner)
			*owner = Tables::eDirect;
		return p;
	}
	if (!lookInStyles)
		return nullptr;
	cdocument* doc = doc_of(t);
	// Without a database the lookup ends here, before the table's own properties are tried.
	if (!t->fUIDRef.fDB)
		return nullptr;
	if (cproperty* p = from_style(doc, cell->fStyle, IID_ICELLSTYLE, iid)) {
		if (owner)
			*owner = Tables::eCellStyle;
		return p;
	}
	if (doc) {
		// The first matching region wins: header, footer, left column, right column, then body. A
		// header cell in column 0 therefore takes the header style, and the cells of a one-column
		// body take the left column's.
		PMIID region = IID_BODY_CELLSTYLE;
		if (t->GetHeaderRows().Contains(r))
			region = IID_HEADER_CELLSTYLE;
		else if (t->fFooterRows > 0 && t->GetFooterRows().Contains(r))
			region = IID_FOOTER_CELLSTYLE;
		else if (c == 0)
			region = IID_LEFTCOL_CELLSTYLE;
		else if (c == t->fColNum - 1)
			region = IID_RIGHTCOL_CELLSTYLE;
		cstring name = string_of(GetProperty(t, region, nullptr));
		// This marker is no style name: the region borrows whatever the body region names.
		if (name == "__like_body_cells__")
			name = string_of(GetProperty(t, IID_BODY_CELLSTYLE, nullptr));
		if (cproperty* p = from_style(doc, name, IID_ICELLSTYLE, iid)) {
			if (owner)
				*owner = Tables::eCellStyleFromTable;
			return p;
		}
	}
	return GetProperty(t, iid, owner);
}

GridAddress FindCellAnchor(ctablemodel* t, const GridAddress& a, int32)
{
	ccell* cell = cell_at(t, a.row, a.col);
	if (!cell || cell->IsAnchor())
		return a;
	// A span reaches only down and right from its anchor, so the anchor can't lie below or right
	// of a. The walk goes backwards and tests each anchor's area, since a nearer anchor may belong
	// to a neighbouring span.
	for (int32 r = a.row; r >= 0; --r)
		for (int32 c = a.col; c >= 0; --c) {
			ccell* k = cell_at(t, r, c);
			if (k && k->IsAnchor() && GridArea(GridAddress(r, c), k->GetSpan()).Contains(a))
				return GridAddress(r, c);
		}
	return a;
}

GridArea GetCellArea(ctablemodel* t, const GridAddress& anchor)
{
	ccell* cell = cell_at(t, anchor.row, anchor.col);
	if (!cell || !cell->IsAnchor())
		return GridArea(anchor, GridSpan(1, 1));
	return GridArea(anchor, cell->GetSpan());
}

GridArea GetTotalArea(ctablemodel* t) { return t ? GridArea(0, 0, t->fRowNum, t->fColNum) : GridArea(); }

GridArea GetHeaderArea(ctablemodel* t) { return t ? GridArea(0, 0, t->fHeaderRows, t->fColNum) : GridArea(); }

// Areas take an exclusive end, rows take a start and a count: with 10 rows, 2 header and 1 footer
// row, this is rows 2 up to 9, and GetBodyRows answers start 2, count 7.
GridArea GetBodyArea(ctablemodel* t)
{
	return t ? GridArea(t->fHeaderRows, 0, t->fRowNum - t->fFooterRows, t->fColNum) : GridArea();
}

GridArea GetFooterArea(ctablemodel* t)
{
	return t ? GridArea(t->fRowNum - t->fFooterRows, 0, t->fRowNum, t->fColNum) : GridArea();
}

RowRange GetBodyRows(ctablemodel* t)
{
	return t ? RowRange(t->fHeaderRows, std::max<int32>(0, t->fRowNum - t->fHeaderRows - t->fFooterRows)) : RowRange();
}

bool IsValid(ctablemodel* t, const GridAddress& a)
{
	return t && a.row >= 0 && a.col >= 0 && a.row < t->fRowNum && a.col < t->fColNum;
}

PMReal GetCurrentHeight(const crow* row) { return row ? row->fCurrentHeight : PMReal(0); }

void SetCurrentHeight(crow* row, const PMReal& h)
{
	// Heights only grow here, so a smaller measurement needs ResetCurrentHeight first.
	if (row && h > row->fCurrentHeight)
		row->fCurrentHeight = h;
}

void ResetCurrentHeight(ctablemodel* t)
{
	if (!t)
		return;
	for (crow* row = t->FirstRow(); row; row = t->NextRow())
		row->fCurrentHeight = 0;
}

cstring get_surrounding_parastyle(ctablemodel* t, bool)
{
	cdocument* doc = doc_of(t);
	const cstring body = string_of(GetProperty(t, IID_BODY_CELLSTYLE, nullptr));
	if (!doc || body.empty())
		return cstring();
	return string_of(from_style(doc, body, IID_ICELLSTYLE, IID_ICELL_PARASTYLE));
}

const cstring ctableface::stUndefColor("__UNDEF__COLOR__");

// Three IDs in a row: colour, tint, overprint. fColor becomes null when the property is missing or
// no colour.
void ctableface::color::read(ctablemodel* t, PMIID base)
{
	fColor = dynamic_cast<ccolor*>(GetProperty(t, base, nullptr));
	read_value(t, base + 1, fTint);
	read_value(t, base + 2, fOverprint);
}

// Ten IDs from base: start, end, then count and three colour IDs for each of the two values. The
// order must match the property IDs, because the offsets are fixed here.
void ctableface::fill_type::read(ctablemodel* t, PMIID base)
{
	read_value(t, base, fStart);
	read_value(t, base + 1, fEnd);
	read_value(t, base + 2, fFirst.fCount);
	fFirst.fColor.read(t, base + 3);
	read_value(t, base + 6, fSecond.fCount);
	fSecond.fColor.read(t, base + 7);
}

void ctableface::stroke_type::read(ctablemodel* t, PMIID base)
{
	read_value(t, base, fStart);
	read_value(t, base + 1, fEnd);
	for (int k = 0; k < 2; ++k) {
		stroke_values& v = k == 0 ? fFirst : fSecond;
		// Each value takes nine IDs behind start and end: the first begins at base + 2, the second
		// at base + 11.
		const PMIID b = base + 2 + 9 * k;
		read_value(t, b, v.fCount);
		read_value(t, b + 1, v.fWidth);
		v.fType = string_of(GetProperty(t, b + 2, nullptr));
		v.fColor.read(t, b + 3);
		v.fGapColor.read(t, b + 6);
	}
}

// The patterns are read once, so later changes to the table's properties don't show in this face.
// Its colour pointers stay owned by those properties and must not be used after them.
ctableface::ctableface(ctablemodel* t) : fTable(t)
{
	if (!t)
		return;
	fRowFill.read(t, IID_IROWFILL_START);
	fColFill.read(t, IID_ICOLFILL_START);
	read_value(t, IID_ITABLE_FILLPATTERN_PRIORITY, fFillPriority);
	fRowStroke.read(t, IID_IROWSTROKE_START);
	fColStroke.read(t, IID_ICOLSTROKE_START);
}

const ctableface::fill_values* ctableface::get_fill(int32 r, int32 c) const
{
	if (!fTable)
		return nullptr;
	const RowRange body = GetBodyRows(fTable);
	auto defined = [](const fill_type& f) { return f.fFirst.fCount > 0 || f.fSecond.fCount > 0; };
	const fill_values* result = nullptr;
	auto rows = [&] {
		if (defined(fRowFill))
			result = pick<fill_type, fill_values>(fRowFill, body.start, body.start + body.count - 1, r, true);
	};
	auto cols = [&] {
		if (defined(fColFill))
			result = pick<fill_type, fill_values>(fColFill, 0, fTable->fColNum - 1, c, true);
	};
	// The pattern run last decides, and its null replaces an earlier result too. With priority 1
	// that is the column pattern, otherwise the row pattern; an undefined pattern leaves the
	// other's result standing.
	if (fFillPriority == 1) {
		rows();
		if (defined(fColFill))
			cols();
	} else {
		cols();
		if (defined(fRowFill))
			rows();
	}
	return result;
}

const ctableface::stroke_values* ctableface::get_stroke(int32 r, int32 c, ITableTypes::Direction d) const
{
	if (!fTable)
		return nullptr;
	// Row patterns count from the first body row, column patterns from column 0 over the whole
	// width.
	if (d == ITableTypes::kRow) {
		const RowRange body = GetBodyRows(fTable);
		return pick<stroke_type, stroke_values>(fRowStroke, body.start, body.start + body.count - 1, r, false);
	}
	if (d == ITableTypes::kCol)
		return pick<stroke_type, stroke_values>(fColStroke, 0, fTable->fColNum - 1, c, false);
	return nullptr;
}

bool ctableface::has_strokes(ITableTypes::Direction d) const
{
	if (!fTable)
		return false;
	const stroke_type& s = d == ITableTypes::kRow ? fRowStroke : fColStroke;
	// Any direction past kCol answers false, although the line above has picked the column pattern
	// for it.
	return d <= ITableTypes::kCol && (s.fFirst.fCount != 0 || s.fSecond.fCount != 0);
}

}  // namespace tprov
