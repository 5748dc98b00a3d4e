// Table face (alternating fills and strokes) and the property resolution of
// tables and cells.

#include "tables/ctableface.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "tables/tablegrid.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

cdocument* document_of(const ctablemodel* table)
{
	return table && table->fUIDRef.fDB ? table->fUIDRef.fDB->get_document() : nullptr;
}

// Goes through the table-level GetProperty, so the value may be the table's own or its table
// style's. Null stands both for a missing property and for one of another kind.
template <class T>
T* table_value(ctablemodel* table, PMIID iid)
{
	return table ? dynamic_cast<T*>(table->GetProperty(iid, nullptr)) : nullptr;
}

// Leaves out untouched when there is no such value, so the member initialisers in the header (-1
// or 0) act as the defaults of a face.
void read_int(ctablemodel* table, PMIID iid, int32& out)
{
	if (cint32val* v = table_value<cint32val>(table, iid))
		out = v->get_value();
}

void read_real(ctablemodel* table, PMIID iid, double& out)
{
	if (crealval* v = table_value<crealval>(table, iid))
		out = v->get_value();
}

bool usable_style_name(const cstring& name) { return !name.empty() && name != ctablemodel::kNoStyle; }

}  // namespace

// Rows are tested before columns, so a corner cell belongs to the header or footer. With 5 rows,
// one header and one footer row, (0, 0) is header, (4, 0) footer and (2, 0) left column. In a
// table of one column the left column wins over the right.
PMIID cell_region(const ctablemodel* t, int32 r, int32 c)
{
	// The header rows and the footer rows as GetHeaderRows and
	// GetFooterRows give them.
	if (r >= 0 && r < t->fHeaderRows)
		return IID_HEADER_CELLSTYLE;
	if (r >= t->fRowNum - t->fFooterRows && r < t->fRowNum)
		return IID_FOOTER_CELLSTYLE;
	if (c == 0)
		return IID_LEFTCOL_CELLSTYLE;
	if (c == t->fColNum - 1)
		return IID_RIGHTCOL_CELLSTYLE;
	return IID_BODY_CELLSTYLE;
}

bool has_cell_style(const ccell& cell) { return usable_style_name(cell.fStyle); }

bool inherits_properties(const ccell& cell, PMIID first, int32 count)
{
	// A cell style of its own may supply any of the properties, so such a cell is refused without
	// looking into the style.
	if (!cell.IsAnchor() || usable_style_name(cell.fStyle))
		return false;
	// One walk over the cell's properties for the count IDs at once (it ends
	// at a null item, as each find would).
	clist_iterator<cproperty> own(&const_cast<cproperties&>(cell.fProperties));
	// The range is half open: with first 100 and count 3 the IDs 100, 101 and 102 match.
	for (const cproperty* p = own.first(); p; p = own.next())
		if (p->fInterfaceID >= first && p->fInterfaceID - first < count)
			return false;
	return true;
}

namespace {

// The bit of a cell property in held_side_values; -1 for a property of no
// side's six values.
int held_place(PMIID iid)
{
	// Each side takes 7 consecutive IDs, of which the first 6 are stroke values; the seventh is
	// refused by at % span < 6. The gap tint of the top stroke lies at 7 + 5 = 12, which gives
	// side 12 / 7 = 1, value 12 % 7 = 5 and place 6 * 1 + 5 = 11.
	constexpr PMIID first = IID_ICELL_LEFTSTROKE_WIDTH, span = 7;
	// The arithmetic holds only while the IDs keep this spacing; a renumbering that breaks it
	// stops the build here.
	static_assert(IID_ICELL_TOPSTROKE_WIDTH == first + span && IID_ICELL_RIGHTSTROKE_WIDTH == first + 2 * span &&
		IID_ICELL_BOTTOMSTROKE_WIDTH == first + 3 * span && IID_ICELL_LEFTSTROKE_GAPTINT == first + 5);
	const PMIID at = iid - first;
	return at >= 0 && at < 4 * span && at % span < 6 ? static_cast<int>(6 * (at / span) + at % span) : -1;
}

}  // namespace

bool held_side_values(const ccell& cell, unsigned& held)
{
	if (!cell.IsAnchor() || usable_style_name(cell.fStyle))
		return false;
	// Cleared only once the cell has been accepted, so a refused call leaves the caller's bits
	// alone. Places run from 0 to 23 and fit in one unsigned.
	held = 0;
	clist_iterator<cproperty> own(&const_cast<cproperties&>(cell.fProperties));
	for (const cproperty* p = own.first(); p; p = own.next())
		if (const int place = held_place(p->fInterfaceID); place >= 0)
			held |= 1u << place;
	return true;
}

// Exactly max values are accepted; only one more gives -1. The arrays may be partly filled by
// then, so after -1 their content must not be used.
int held_side_numbers(const ccell& cell, int* places, double* numbers, int max)
{
	if (!cell.IsAnchor() || usable_style_name(cell.fStyle))
		return -1;
	int n = 0;
	clist_iterator<cproperty> own(&const_cast<cproperties&>(cell.fProperties));
	for (const cproperty* p = own.first(); p; p = own.next()) {
		const int place = held_place(p->fInterfaceID);
		if (place < 0)
			continue;
		// A real (a final class: its type alone tells it), as table_number
		// asks for it first.
		if (typeid(*p) != typeid(crealval) || n == max)
			return -1;
		places[n] = place;
		// The cast needs no check of its own because the exact type was compared just above.
		numbers[n++] = static_cast<const crealval*>(p)->get_value();
	}
	return n;
}

namespace {

// The style name a region property holds: a text value is read where it
// is, any other kind through its written content, kept in scratch.
const cstring& style_name_of(const cproperty& named, cstring& scratch)
{
	// The result refers either into the property or into scratch, so both must live as long as the
	// name is used.
	if (typeid(named) == typeid(cstringval))
		return static_cast<const cstringval&>(named).fValue;
	scratch = named.write(cproperty::kContent);
	return scratch;
}

// The cell style that the table's region property names, "like body
// cells" standing for the body's name; null when there is none.
cstyle* region_style(ctablemodel* table, cdocument& doc, PMIID region)
{
	// This is the table-level lookup, so a region may be named by the table itself or by its table
	// style.
	const cproperty* named = table->GetProperty(region, nullptr);
	if (!named)
		return nullptr;
	cstring scratch;
	const cstring* name = &style_name_of(*named, scratch);
	// The reference to the body is followed once; what the body's property holds is then taken as
	// a plain name.
	if (*name == ctablemodel::kLikeBodyCells) {
		named = table->GetProperty(IID_BODY_CELLSTYLE, nullptr);
		if (!named)
			return nullptr;
		// May overwrite scratch, to which name can still point. That is fine only because the old
		// name has been compared already and is replaced here.
		name = &style_name_of(*named, scratch);
	}
	if (!usable_style_name(*name))
		return nullptr;
	return doc.find_style(*name, IID_ICELLSTYLE);
}

// Property iid of the region's cell style (region_style); null when there
// is none.
cproperty* region_style_property(cstyle* style, PMIID iid)
{
	return style ? style->FindProperty(iid, IID_ICELLSTYLE) : nullptr;
}

// Index of a pattern position among count1 + count2 alternating places:
// 0 for the first values, 1 for the second, -1 when the counts give no
// period.
int pick(int32 pos, int32 count1, int32 count2)
{
	// Summed in 64 bits, since two large counts could overflow an int32.
	const int64_t period = static_cast<int64_t>(count1) + count2;
	if (period <= 0)
		return -1;
	// With counts 2 and 1 the positions 0, 1, 2, 3 give 0, 0, 1, 0. A first count of 0 gives the
	// second values at each position from 0 on.
	return static_cast<int64_t>(pos) % period < count1 ? 0 : 1;
}

}  // namespace

const cstring ctableface::stUndefColor("__UNDEF__COLOR__");

ctableface::color::color(ctablemodel* table, PMIID base)
{
	if (ccolor* c = table_value<ccolor>(table, base)) {
		if (cdocument* doc = document_of(table)) {
			// The swatch is looked up by name in the table's document; without a document the
			// colour stays null, while tint and overprint are still read below.
			fColor = doc->find_swatch(c->fName, cstring(), 0, 0, 0, 0, false, false);
			// A swatch tint of exactly 1.0 is treated as not set, which leaves fTint at -1.
			if (fColor && fColor->mytint >= 0 && fColor->mytint != 1.0)
				fTint = fColor->mytint;
		}
	}
	// Read after the swatch's tint so that the table's own value wins: a swatch tint of 40 with a
	// tint property of 20 gives 20, and without the property 40.
	read_real(table, base + 1, fTint);
	read_int(table, base + 2, fOverprint);
}

// Takes four IDs: the count, then colour, tint and overprint.
ctableface::fill_values::fill_values(ctablemodel* table, PMIID base) : fColor(table, base + 1)
{
	read_int(table, base, fCount);
}

// Takes nine IDs: count, width and type, then three each for the colour and the gap colour.
ctableface::stroke_values::stroke_values(ctablemodel* table, PMIID base)
	: fColor(table, base + 3), fGapColor(table, base + 6)
{
	read_int(table, base, fCount);
	read_real(table, base + 1, fWidth);
	// The type is kept as written content, so any kind of property is accepted, not just a text
	// value.
	if (cproperty* t = table ? table->GetProperty(base + 2, nullptr) : nullptr)
		fType = t->write(cproperty::kContent);
}

// kSecond is 2 for start and end plus the length of one set of values: 2 + 4 = 6 for fills, 2 + 9
// = 11 for strokes. A value added to either set moves it.
template <class Values, PMIID kSecond>
ctableface::alternating<Values, kSecond>::alternating(ctablemodel* table, PMIID base)
	: fFirst(table, base + 2), fSecond(table, base + kSecond)
{
	read_int(table, base, fStart);
	read_int(table, base + 1, fEnd);
}

// The constructor's body is in this source file only, so both kinds are instantiated here for
// other files to link to.
template class ctableface::alternating<ctableface::fill_values, 6>;
template class ctableface::alternating<ctableface::stroke_values, 11>;

namespace {

// The face's properties lie in one span of IDs.
constexpr PMIID kFirstFaceID = IID_ITABLE_FILLPATTERN_PRIORITY;
constexpr PMIID kLastFaceID = IID_ICOLSTROKE_SECOND_GAPOVERPRINT;
// Ties the span to its ends: a stroke group has 2 + 2 * 9 = 20 IDs, so its last one is start + 19.
// A face property numbered outside the span would be overlooked by may_have_face.
static_assert(IID_IROWFILL_START == kFirstFaceID + 1 && IID_ICOLSTROKE_START + 19 == kLastFaceID);

// Whether the table may give a face property: it has a table style (whose
// properties it takes) or one of its own in the face's span.
bool may_have_face(ctablemodel* table)
{
	// The style is not searched; its mere name is enough to have the face read in full.
	if (!table->fStyle.empty())
		return true;
	clist_iterator<cproperty> own(&table->fProperties);
	for (const cproperty* p = own.first(); p; p = own.next())
		if (p->fInterfaceID >= kFirstFaceID && p->fInterfaceID <= kLastFaceID)
			return true;
	return false;
}

}  // namespace

ctableface::ctableface(ctablemodel* table, bool readAll) : fTable(table)
{
	// A table without any face property keeps the defaults each read would
	// leave in place.
	if (!table || (!readAll && !may_have_face(table)))
		return;
	fRowFill = fill_type(table, IID_IROWFILL_START);
	fColFill = fill_type(table, IID_ICOLFILL_START);
	fRowStroke = stroke_type(table, IID_IROWSTROKE_START);
	fColStroke = stroke_type(table, IID_ICOLSTROKE_START);
	read_int(table, IID_ITABLE_FILLPATTERN_PRIORITY, fFillPriority);
}

// One count above 0 is enough here, while get_fill asks for both afterwards.
bool ctableface::fill_defined(const fill_type* fill, int32& count1, int32& count2)
{
	if (!fill || (fill->fFirst.fCount <= 0 && fill->fSecond.fCount <= 0))
		return false;
	count1 = fill->fFirst.fCount;
	count2 = fill->fSecond.fCount;
	return true;
}

const ctableface::fill_values* ctableface::get_fill(int32 r, int32 c) const
{
	if (!fTable)
		return nullptr;
	// first and last are the inclusive bounds within which the group's start and end are counted.
	struct Candidate {
		const fill_type* group;
		int32 first, last, index;
	};
	const RowRange body = fTable->GetBodyRows();
	// Row patterns are counted from the first body row, so header rows do not shift them; column
	// patterns use the full width.
	const Candidate rows{&fRowFill, body.start, body.start + body.count - 1, r};
	const Candidate cols{&fColFill, 0, fTable->fColNum - 1, c};
	const Candidate* chosen = nullptr;
	int32 count1 = 1, count2 = 1;
	// The candidate tested second wins when both are defined.
	const Candidate* order[2] = {&cols, &rows};
	if (fFillPriority == 1)
		std::swap(order[0], order[1]);
	for (const Candidate* cand : order) {
		int32 n1 = 0, n2 = 0;
		// A group with a single count above 0 still takes the choice from the other one, and the
		// cell then gets no pattern fill.
		if (fill_defined(cand->group, n1, n2)) {
			chosen = cand;
			count1 = n1;
			count2 = n2;
		}
	}
	if (!chosen || chosen->index < 0 || count1 <= 0 || count2 <= 0)
		return nullptr;
	const fill_type& g = *chosen->group;
	// With the body starting at row 1 and a start of 1, row 1 is skipped and row 2 is the first to
	// be filled. A start of -1 switches the test off.
	if (chosen->first >= 0 && g.fStart >= 0 && chosen->index < chosen->first + g.fStart)
		return nullptr;
	if (chosen->last >= 0 && g.fEnd >= 0 && chosen->index > chosen->last - g.fEnd)
		return nullptr;
	// Continuing that case with counts 1 and 1, row 2 has position 0 and takes the first values,
	// row 3 has position 1 and takes the second.
	const int32 pos = chosen->index - (g.fStart > 0 ? g.fStart : 0) - chosen->first;
	const int which = pick(pos, count1, count2);
	// The pointer leads into this face, so it must not be used after the face is gone.
	return which < 0 ? nullptr : which == 0 ? &g.fFirst : &g.fSecond;
}

const ctableface::stroke_values* ctableface::get_stroke(int32 r, int32 c, ITableTypes::Direction direction) const
{
	if (!fTable)
		return nullptr;
	const stroke_type* g = nullptr;
	int32 first = 0, last = 0, index = 0;
	if (direction == ITableTypes::kRow) {
		const RowRange body = fTable->GetBodyRows();
		g = &fRowStroke;
		first = body.start;
		last = body.start + body.count - 1;
		index = r;
	} else if (direction == ITableTypes::kCol) {
		g = &fColStroke;
		last = fTable->fColNum - 1;
		index = c;
	} else {
		return nullptr;
	}
	// One count is enough for strokes: counts 0 and 2 give the second values throughout. Counts
	// such as -1 and 1 pass this test but have no period, and pick then answers -1.
	const int32 count1 = g->fFirst.fCount, count2 = g->fSecond.fCount;
	if (index < 0 || (count1 <= 0 && count2 <= 0))
		return nullptr;
	if (first >= 0 && g->fStart >= 0 && index < first + g->fStart)
		return nullptr;
	// Unlike the fill's test this one includes equality, because the edge after the last row or
	// column is not between two of them. With last 4 and an end of 0, indexes up to 3 get a
	// stroke.
	if (last >= 0 && g->fEnd >= 0 && index >= last - g->fEnd)
		return nullptr;
	const int32 pos = index - (g->fStart > 0 ? g->fStart : 0) - first;
	const int which = pick(pos, count1, count2);
	return which < 0 ? nullptr : which == 0 ? &g->fFirst : &g->fSecond;
}

// A quick test before asking for single edges: false means both counts are 0, so get_stroke would
// give null; after true get_stroke still decides.
bool ctableface::has_strokes(ITableTypes::Direction direction) const
{
	if (!fTable)
		return false;
	if (direction == ITableTypes::kRow)
		return fRowStroke.fFirst.fCount != 0 || fRowStroke.fSecond.fCount != 0;
	if (direction == ITableTypes::kCol)
		return fColStroke.fFirst.fCount != 0 || fColStroke.fSecond.fCount != 0;
	return false;
}

int reportAttribute(PMIID iid, cproperty* prop, cstring& name, cstring& value)
{
	if (iid == 0 || !prop)
		return -1;
	name = ctext::get_tag_name(iid);
	value = prop->write(cproperty::kContent);
	return 0;
}

// --- property resolution of the table model ---

cproperty* ctablemodel::GetProperty(PMIID iid, Tables::ECellPropertyOwner* owner)
{
	if (cproperty* own = fProperties.find(iid)) {
		if (owner)
			*owner = Tables::eFromTable;
		return own;
	}
	// The table's own property has been ruled out, so only the table style is left to ask.
	if (fStyle.empty())
		return nullptr;
	cdocument* doc = document_of(this);
	cstyle* style = doc ? doc->find_style(fStyle, IID_ITABLESTYLE) : nullptr;
	cproperty* found = style ? style->FindProperty(iid, IID_ITABLESTYLE) : nullptr;
	// owner is written only when something is found, so callers that need a definite answer set it
	// to eUnknown first.
	if (found && owner)
		*owner = Tables::eTableStyle;
	return found;
}

// The first holder wins: the cell itself, its own cell style, the cell style of its region, the
// table, the table style. Without lookInStyles the search ends at the cell.
cproperty* ctablemodel::GetProperty(int32 r_in, int32 c_in, PMIID iid, bool searchAnchor, bool lookInStyles,
	Tables::ECellPropertyOwner* owner)
{
	if (owner)
		*owner = Tables::eUnknown;
	GridAddress at(r_in, c_in);
	// From here on the anchor's address counts for the region too: a cell at (3, 2) covered by an
	// anchor at (3, 0) in a body row inherits from the left column.
	if (searchAnchor)
		at = FindCellAnchor(at, -1);
	// Through the cell index of the table being drawn, when there is one.
	ccell* cell = cell_at(this, at.row, at.col);
	if (!cell)
		return nullptr;
	if (cproperty* own = cell->fProperties.find(iid)) {
		if (owner)
			*owner = Tables::eDirect;
		return own;
	}
	if (!lookInStyles || !fUIDRef.fDB)
		return nullptr;
	cdocument* doc = document_of(this);
	if (doc && usable_style_name(cell->fStyle)) {
		// The style found is remembered on the cell and not compared with the name again, so a
		// change of fStyle must also reset fStylePtr. A failed search is repeated at the next
		// call.
		if (!cell->fStylePtr)
			cell->fStylePtr = doc->find_style(cell->fStyle, IID_ICELLSTYLE);
		if (cproperty* p = cell->fStylePtr ? cell->fStylePtr->FindProperty(iid, IID_ICELLSTYLE) : nullptr) {
			if (owner)
				*owner = Tables::eCellStyle;
			return p;
		}
	}
	// Reached also when the cell's own style exists but lacks the property.
	return scoped_inherited_property(doc, cell_region(this, at.row, at.col), iid, owner);
}

// The inheriting end of the cell lookup, for a caller that knows the region and has established
// that the cell itself gives no value.
cproperty* ctablemodel::GetInheritedProperty(PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	if (owner)
		*owner = Tables::eUnknown;
	if (!fUIDRef.fDB)
		return nullptr;
	return scoped_inherited_property(document_of(this), region, iid, owner);
}

namespace {

// The cell style of region (region_style), found once for the open scope
// when there is one (it depends on what the scope's kept answers depend on).
cstyle* scoped_region_style(ctablemodel* table, grid_scope* scope, cdocument& doc, PMIID region)
{
	grid_scope::kept_style* kept = scope ? scope->style_of(region) : nullptr;
	if (!kept)
		return region_style(table, doc, region);
	// known is kept apart from the style because null is a valid answer too, and need not be
	// searched for again.
	if (!kept->known) {
		kept->style = region_style(table, doc, region);
		kept->known = true;
	}
	return kept->style;
}

}  // namespace

// Together with InheritedFromStyle this splits GetInheritedProperty in two, so the region's style
// is found once and then asked for several properties.
cstyle* ctablemodel::GetInheritedStyle(PMIID region)
{
	cdocument* doc = fUIDRef.fDB ? document_of(this) : nullptr;
	return doc ? scoped_region_style(this, grid_scope::open_for(this), *doc, region) : nullptr;
}

cproperty* ctablemodel::InheritedFromStyle(cstyle* style, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	if (owner)
		*owner = Tables::eUnknown;
	return fUIDRef.fDB ? value_of_style(style, iid, owner) : nullptr;
}

cproperty* ctablemodel::scoped_inherited_property(
	cdocument* doc, PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	grid_scope* scope = grid_scope::open_for(this);
	grid_scope::answer* kept = scope ? scope->inherited(region, iid) : nullptr;
	if (!kept)
		return inherited_property(doc, region, iid, owner);
	if (!kept->known) {
		// inherited_property, the region's cell style found once for the
		// scope.
		Tables::ECellPropertyOwner found = Tables::eUnknown;
		// The owner is always recorded, even when this caller does not want it, since a later
		// caller served from the kept answer may ask for it.
		kept->prop = value_of_style(doc ? scoped_region_style(this, scope, *doc, region) : nullptr, iid, &found);
		kept->owner = found;
		kept->known = true;
	}
	if (owner)
		*owner = static_cast<Tables::ECellPropertyOwner>(kept->owner);
	return kept->prop;
}

cproperty* ctablemodel::inherited_property(
	cdocument* doc, PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	return value_of_style(doc ? region_style(this, *doc, region) : nullptr, iid, owner);
}

// A null style is allowed and leads straight to the table. The owner tells the cases apart:
// eCellStyleFromTable here, eFromTable or eTableStyle from the table's lookup.
cproperty* ctablemodel::value_of_style(cstyle* style, PMIID iid, Tables::ECellPropertyOwner* owner)
{
	if (cproperty* p = region_style_property(style, iid)) {
		if (owner)
			*owner = Tables::eCellStyleFromTable;
		return p;
	}
	return GetProperty(iid, owner);
}

cstring ctablemodel::get_cell_color(PDF* p, int32 r, int32 c, ctableface* in_tface)
{
	if (r < 0 || r >= fRowNum || c >= fColNum)
		return cstring();
	// The anchor is not searched, so a covered cell is answered by its own properties and its own
	// region.
	ccolor* color = dynamic_cast<ccolor*>(GetProperty(r, c, IID_ICELL_FILLCOLOR, false, true, nullptr));
	double tint = 1.0;
	crealval* tintProp = dynamic_cast<crealval*>(GetProperty(r, c, IID_ICELL_FILLTINT, false, true, nullptr));
	if (tintProp)
		tint = tintProp->get_value();

	std::unique_ptr<ctableface> own;
	ctableface* face = in_tface;
	if (!face) {
		// Built only when the caller passes no face. own must stay in scope to the end, as pattern
		// points into it.
		own = std::make_unique<ctableface>(this);
		face = own.get();
	}
	const ctableface::fill_values* pattern = face->get_fill(r, c);
	// A pattern without a swatch is dropped whole, so its tint cannot affect the cell's colour
	// either.
	if (pattern && !pattern->fColor.fColor)
		pattern = nullptr;

	// A fill named none counts as no fill, which lets the pattern show.
	if (color && color->fName.tolower() == "none")
		color = nullptr;
	if (!color && pattern) {
		// With the undefined colour the pattern gives nothing to paint, and the result is an empty
		// string whatever the tint.
		if (pattern->fColor.fColor->fName != ctableface::stUndefColor)
			color = pattern->fColor.fColor;
		// Where the pattern supplies the colour, its tint replaces one found for the cell.
		if (pattern->fColor.fTint >= 0)
			tint = pattern->fColor.fTint;
	} else if (color && pattern && pattern->fColor.fTint >= 0 && !tintProp) {
		// The cell's colour without a tint property borrows the pattern's: a pattern tint of 20
		// applies, but a cell tint of 50 would stay 50.
		tint = pattern->fColor.fTint;
	}
	return color ? color->get_definition(p, tint, fUIDRef.fDB) : cstring();
}

// Asks the body cell style's linked paragraph style first, then falls back to the paragraph style
// in force where the table is anchored in its parent story.
cstring ctablemodel::get_surrounding_parastyle(bool cellHasText)
{
	cdocument* doc = document_of(this);
	if (!doc)
		return cstring();
	if (cproperty* body = GetProperty(IID_BODY_CELLSTYLE, nullptr)) {
		if (cstyle* cellStyle = doc->find_style(body->write(cproperty::kContent), IID_ICELLSTYLE)) {
			const UID linked = cellStyle->get_charstyle();
			cstyle* para = linked.uid == 0 ? doc->find_style(cstring(), IID_IPARASTYLE)
										   : doc->find_style(linked, IID_IPARASTYLE);
			// The root style is accepted only for a cell without text; with text the search goes
			// on in the story.
			if (para && (!cellHasText || !para->get_is_root()))
				return para->get_name(false);
		}
	}
	ctextmodel* story = GetParent();
	if (!story || !story->fText)
		return cstring();
	// The anchor's text position, in characters.
	const std::string& text = story->fText->fText;
	const size_t byteAt = text.find(std::string(build_anchor(fUIDRef)));
	if (byteAt == std::string::npos)
		return cstring();
	int32 anchorAt = 0;
	// Run positions count characters while find gives bytes, so UTF-8 continuation bytes
	// (10xxxxxx) are left out. One two-byte letter and one ASCII letter before the anchor give
	// byte 3 but position 2.
	for (size_t b = 0; b < byteAt; ++b)
		anchorAt += (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80 ? 1 : 0;
	cstring name;
	clist_iterator<ctext::style> runs(&story->fText->fStyles);
	// Relies on the runs being in order of position, as it stops at the first one past the anchor;
	// a run right at the anchor still counts.
	for (ctext::style* run = runs.first(); run && run->get_pos() <= anchorAt; run = runs.next()) {
		if (run->get_name() != "ParaStyle")
			continue;
		const cstring content = run->get_content();
		if (!content.empty()) {
			name = content;
		} else if (!name.empty()) {
			// An empty ParaStyle run moves on to the next style of the current one. If Head is set
			// at 0, its next style is Body and an empty run follows at 10, an anchor at 15 gets
			// Body. Without a next style the name stays.
			cstyle* current = doc->find_style(name, IID_IPARASTYLE);
			cstyle* next = current && current->get_next().uid != 0 ? doc->find_style(current->get_next(), IID_IPARASTYLE)
																	: nullptr;
			if (next)
				name = next->get_name(false);
		}
	}
	// Only when no run up to the anchor has set a name does the text style of the story's parent
	// apply.
	if (name.empty() && story->fParent)
		name = story->fParent->fTextStyle;
	return name;
}
