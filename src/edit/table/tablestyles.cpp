// Cell and table styles of tables: finding them by name, applying a cell
// style to an area (merged cells keep one style), applying a table style,
// and the names of the styles a table and a cell have.

#include "edit/table/tablescript.h"

#include <iterator>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "styles/cstyle.h"

namespace table {

namespace {

// A reference that fails ref_test falls back to the front document, so styles can be looked up by
// name without a table at hand.
cdocument* get_doc(const UIDRef& ref)
{
	if (!ref_test(ref))
		return GetFrontDocument();
	return ref.fDB->get_document();
}

// The style of that kind and name; the root style for an empty name.
cstyle* style_named(cdocument* doc, const cstring& name, PMIID kind)
{
	if (!doc)
		return nullptr;
	if (!name.empty())
		return doc->find_style(name, kind);
	// An empty name is not searched for: the list is walked to the first root style, and null
	// comes back if there is no list or no root in it.
	cstyles* list = doc->find_style_list(kind);
	for (cstyle* s = list ? list->first() : nullptr; s; s = list->next())
		if (s->get_is_root())
			return s;
	return nullptr;
}

UIDRef ref_of(cstyle* s) { return s ? s->fUIDRef : UIDRef::gNull; }

// A style that is no root style of its kind.
UIDRef own_style(cdocument* doc, const cstring& name, PMIID kind)
{
	if (name.empty() || !doc)
		return UIDRef::gNull;
	cstyle* s = doc->find_style(name, kind);
	// A root style is treated like no style: the callers get the null reference for both.
	return s && !s->get_is_root() ? s->fUIDRef : UIDRef::gNull;
}

}  // namespace

UIDRef find_cellstyle(const cstring& name, const UIDRef& base)
{
	return ref_of(style_named(get_doc(base), name, IID_ICELLSTYLE));
}

UIDRef find_tablestyle(const cstring& name, const UIDRef& base)
{
	return ref_of(style_named(get_doc(base), name, IID_ITABLESTYLE));
}

UIDRef get_tablestyle(const UIDRef& table)
{
	ctablemodel* t = model(table);
	return t ? own_style(get_doc(table), t->GetStyle(), IID_ITABLESTYLE) : UIDRef::gNull;
}

// The style is read from the anchor, so a cell covered by a merge reports the style of the merged
// cell.
UIDRef get_cellstyle(const UIDRef& table, const GridAddress& address)
{
	GridAddress a = address;
	ctablemodel* t = model(table);
	if (!t || !justify_cells(table, a))
		return UIDRef::gNull;
	ccell* anchor = nullptr;
	const GridAddress at = t->FindCellAnchor(a, -1);
	anchor = t->GetCell(at.row, at.col);
	return anchor ? own_style(get_doc(table), anchor->fStyle, IID_ICELLSTYLE) : UIDRef::gNull;
}

cstring get_stylename(const UIDRef& style)
{
	cdocument* doc = ref_test(style) ? style.fDB->get_document() : nullptr;
	if (!doc)
		return cstring();
	// The kind is not known from the reference, so the table styles are tried first and the cell
	// styles after them.
	cstyle* s = doc->find_style(style.fUID, IID_ITABLESTYLE);
	if (!s)
		s = doc->find_style(style.fUID, IID_ICELLSTYLE);
	return s ? s->get_name(false) : cstring();
}

// Sets the style on the area's cells and on the whole of each merged cell the area touches, so
// that no merged cell ends up with two styles.
long apply_cellstyle(const UIDRef& style, const UIDRef& table, const GridArea& area, bool removeOverrides)
{
	if (!ref_test(style))
		return styleNotFoundErr;
	if (!ref_test(table))
		return tableNotFoundErr;
	GridArea a = area;
	if (!justify_cells(table, a))
		return tableIndexErr;
	ctablemodel* t = model(table);
	cdocument* doc = style.fDB->get_document();
	cstyle* s = doc ? doc->find_style(style.fUID, IID_ICELLSTYLE) : nullptr;
	if (!t || !s)
		return -1;
	const cstring name = s->get_name(false);
	// Holds the row and column of the cells already styled. A merged cell is finished as a whole
	// at its first visit, and the later visits of its cells change nothing.
	idlist handled;
	for (int32 r = a.topRow; r < a.bottomRow; ++r)
		for (int32 c = a.leftCol; c < a.rightCol; ++c) {
			if (!t->GetCell(r, c))
				continue;
			const GridAddress anchor = t->FindCellAnchor(GridAddress(r, c), -1);
			const GridArea merged = t->GetCellArea(anchor);
			cstring use = name;
			// The scan goes row by row, so an anchor inside the area comes before the cells it
			// covers. If (1, 1) to (2, 2) are merged and the area starts at row 2, the visit at
			// (2, 1) finds the anchor outside, and the four cells get the style the anchor already
			// has instead of the new one.
			if (anchor != GridAddress(r, c)) {
				const cstring old = get_stylename(get_cellstyle(table, anchor));
				// get_cellstyle gives no reference for a root style, so the name is empty then and
				// kNoStyle is written.
				use = old.empty() ? ctablemodel::kNoStyle : old;
			}
			for (int32 mr = merged.topRow; mr < merged.bottomRow; ++mr)
				for (int32 mc = merged.leftCol; mc < merged.rightCol; ++mc) {
					const idtype key(static_cast<SInt32>(mr), static_cast<SInt32>(mc));
					if (handled.contains(key))
						continue;
					handled += key;
					if (ccell* cell = t->GetCell(mr, mc))
						cell->SetStyle(use, removeOverrides);
				}
		}
	handled.clear(true);
	return 0;
}

long apply_tablestyle(const UIDRef& style, const UIDRef& table, bool removeTableOverrides, bool removeCellStyle)
{
	ctablemodel* t = model(table);
	cdocument* doc = ref_test(style) ? style.fDB->get_document() : nullptr;
	cstyle* s = doc ? doc->find_style(style.fUID, IID_ITABLESTYLE) : nullptr;
	if (!t || !s)
		return -1;
	// The table takes the style by its name, not by its reference.
	t->SetStyle(s->get_name(false), removeTableOverrides);
	if (removeCellStyle)
		for (int32 r = 0; r < t->GetTotalRows().count; ++r)
			for (int32 c = 0; c < t->GetTotalCols().count; ++c)
				if (ccell* cell = t->GetCell(r, c)) {
					// Name and pointer are cleared together, so the cell keeps no pointer to a
					// style it no longer names.
					cell->fStyle = cstring();
					cell->fStylePtr = nullptr;
				}
	return 0;
}

}  // namespace table
