#include "tables/ctablemodel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <libdeflate.h>

#include "base/corestate.h"

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "styles/cstyle.h"
#include "tables/rowsform.h"
#include "tables/tabletags.h"
#include "text/chyperlink.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"

const cstring ctablemodel::stTableMark("TTT");
const cstring ctablemodel::stTableMarkRex("TTT[0-9]{8}");
const cstring ctablemodel::kLikeBodyCells("__like_body_cells__");
const cstring ctablemodel::kNoStyle("[None]");

// --- ccell ---

ccell::ccell(IDataBase* db, ctablemodel* table) : cdocobject(UIDRef::gNull, IID_ITABLECELL, false), fDB(db), fTable(table)
{
}

ccell::~ccell()
{
	// (The kept text goes with the cell.)
	delete fTextModel;
	fProperties.clear(true);
	if (fFrame)
		delete fFrame->fObject;
}

void ccell::adopt_frame(cdocobject* frame)
{
	if (!fFrame && !frame)
		return;
	if (!fFrame)
		fFrame = std::make_unique<frame_slot>();
	if (fFrame->fObject != frame)
		delete fFrame->fObject;
	fFrame->fObject = frame;
	fFrame->fRef = GetUIDRef(frame);
}

void ccell::set_frameref(const UIDRef& ref)
{
	if (!fFrame && !ref.fDB && !ref.fUID.uid)
		return;
	if (!fFrame)
		fFrame = std::make_unique<frame_slot>();
	fFrame->fRef = ref;
}

cdocobject* ccell::QueryInterface(PMIID iid)
{
	if (iid == IID_ITEXTMODEL) {
		if (has_kept_text() || fTextModel)
			return make_from_kept(false);
		if (fDB)
			fTextModel = new ctextmodel(UIDRef(fDB, fDB->get_next_uid()), fDB, this);
		return fTextModel;
	}
	return fProperties.find(iid);
}

ctextmodel* ccell::get_textmodel() const
{
	if (!has_kept_text() && !fStoryForExport)
		return fTextModel;
	const bool forExport = fTable && fTable->fExporting;
	// A story made already is the one asked for during an export.
	if (fTextModel && forExport)
		return fTextModel;
	return make_from_kept(forExport);
}

ctextmodel* ccell::make_from_kept(bool forExport) const
{
	if (!fTextModel && has_kept_text()) {
		auto* self = const_cast<ccell*>(this);
		fTextModel = new ctextmodel(UIDRef(fDB, fKeptUID), fDB, self);
		// The tagged text made in place, in one piece of its own size.
		cstring tagged;
		std::string& text = tagged;
		text.reserve(4 + fKeptText.size());
		text.append("%!TT", 4).append(fKeptText);
		fTextModel->insert_text(tagged, 0, true, nullptr, false, cstring(), ctextmodel::kRight);
		fStoryForExport = true;
	}
	if (!forExport && has_kept_text()) {
		// From now on the story is the cell's content.
		std::string().swap(fKeptText);
		fHasKept = false;
		fStoryForExport = false;
	}
	return fTextModel;
}

void ccell::set_text_kept(const cstring& taggedText, const UID* uid)
{
	static const std::string kMark = "%!TT";
	if (fTextModel || has_kept_text() || !fDB || taggedText.compare(0, kMark.size(), kMark) != 0) {
		if (ctextmodel* story = static_cast<ctextmodel*>(QueryInterface(IID_ITEXTMODEL)))
			story->insert_text(taggedText, 0, true, nullptr, false, cstring(), ctextmodel::kRight);
		return;
	}
	fKeptText.assign(taggedText, kMark.size(), std::string::npos);
	fKeptUID = uid ? *uid : fDB->get_next_uid();
	fHasKept = true;
}

void ccell::release_export_story()
{
	// A cell left with overset keeps its story: the overset is reported
	// from it when the frame's export ends.
	if (!fStoryForExport || !has_kept_text() || (fTextModel && fTextModel->fCellOverset))
		return;
	delete fTextModel;
	fTextModel = nullptr;
	fStoryForExport = false;
}

namespace {

// Whether story holds only what its tagged text carries whole, with every
// other setting as a cell story made from that text has it.
bool story_kept_whole(ctextmodel& story)
{
	if (story.fParent || story.fTableModels.GetModelCount(false) != 0 || story.has_export_state() ||
		story.has_links() || story.fTableflow || story.fCellOverset || story.fHasOverset || story.fPrev ||
		story.fNext || story.fTextflow != -1 || story.fDirection != ctextmodel::kRunter || story.fRows != 1 ||
		story.fGutter != 0.0 || story.fTextOnPath || story.fStartBracket != 0.0 || story.fEndBracket != 0.0 ||
		story.fVerticalJustification != Text::kVJTop || story.fOriginalUID != UID() || story.fExportAnnotation ||
		story.fTypographicQuotas || !story.fMeasureIndentToHere || story.is_in_fit() || !story.get_ctext())
		return false;
	clist_iterator<ctext::style> it(&story.get_ctext()->fStyles);
	for (ctext::style* run = it.first(); run; run = it.next()) {
		// A placeholder run (of a final class) is neither.
		if (run->fProperty && typeid(*run->fProperty) == typeid(ctag))
			continue;
		if (dynamic_cast<cinline*>(run->fProperty) || dynamic_cast<chyperlink*>(run->fProperty))
			return false;
	}
	return true;
}

}  // namespace

bool ccell::keep_story_as_text()
{
	if (!fTextModel || has_kept_text() || !fDB || !story_kept_whole(*fTextModel))
		return false;
	const UID uid = fTextModel->get_uidref().fUID;
	const cstring kept = kept_cell_text(fTextModel->get_text(0, -1, ctextmodel::kTaggedText, true, false));
	delete fTextModel;
	fTextModel = nullptr;
	fStoryForExport = false;
	set_text_kept(kept, &uid);
	return has_kept_text();
}

GridAddress ccell::GetAddress()
{
	if (!fTable)
		return GridAddress();
	int32 r = 0;
	for (crow* row = fTable->FirstRow(); row; row = fTable->NextRow(), ++r) {
		const SInt32 c = row->cells.get_pos(this);
		if (c >= 0 && c != static_cast<SInt32>(kNoPosition))
			return GridAddress(r, c);
	}
	return GridAddress();
}

void ccell::delete_textmodel()
{
	delete fTextModel;
	fTextModel = nullptr;
	std::string().swap(fKeptText);
	fHasKept = false;
	fStoryForExport = false;
}

// --- crow ---

crow::crow(IDataBase* db, int32 cols, ctablemodel* table) : fTable(table)
{
	for (int32 c = 0; c < cols; ++c)
		cells.insert(new ccell(db, table));
}

void crow::SetHeight(const PMReal& h)
{
	if (h.fRealValue > 0)
		fHeight = h;
}

void crow::SetMaxHeight(const PMReal& h)
{
	if (h.fRealValue > 0)
		fMaxHeight = h;
}

void crow::SetMinHeight(const PMReal& h, int setSet)
{
	if (h.fRealValue > 0)
		fMinHeight = h;
	if (setSet <= 1)
		fMinHeightSet = setSet != 0;
}

// --- ctablemodel ---

ctablemodel::ctablemodel(const UIDRef& uidref, ctextmodel* parent, int32 rows, int32 cols, int32 header, int32 footer,
	const cstring& style, IDataBase* fromDB, bool rowsLater)
	: cdocobject(uidref, IID_ITABLEMODEL, false), fParent(parent), fStyle(style), fRowNum(rows < 0 ? 0 : rows),
	  fHeaderRows(header), fFooterRows(footer), fColNum(cols < 0 ? 0 : cols), fRowsLater(rowsLater)
{
	if (!fRowsLater)
		add_default_rows();
	fColWidths.assign(static_cast<size_t>(fColNum), PMReal(stMinColWidth));
	if (style.empty() || !fromDB || !uidref.fDB || !uidref.fDB->get_document())
		return;
	cstyle* copied = cstyle::duplicate(style, IID_ITABLESTYLE, fromDB, uidref.fDB);
	if (!copied)
		return;
	// The region cell styles the table style names come along.
	for (PMIID region : {IID_LEFTCOL_CELLSTYLE, IID_RIGHTCOL_CELLSTYLE, IID_HEADER_CELLSTYLE, IID_FOOTER_CELLSTYLE,
			 IID_BODY_CELLSTYLE}) {
		cproperty* p = copied->FindProperty(region, IID_ICELLSTYLE);
		if (!p)
			continue;
		const cstring name = p->write(cproperty::kContent);
		if (name != kLikeBodyCells)
			cstyle::duplicate(name, IID_ICELLSTYLE, fromDB, uidref.fDB);
	}
}

ctablemodel::~ctablemodel()
{
	fRowList.clear(true);
	fProperties.clear(true);
}

cdocobject* ctablemodel::QueryInterface(PMIID iid) { return fProperties.find(iid); }

bool ctablemodel::IsAnchor(const GridAddress& element)
{
	ccell* cell = GetCell(element.row, element.col);
	return cell && cell->IsAnchor();
}

void ctablemodel::add_default_rows() const
{
	auto* self = const_cast<ctablemodel*>(this);
	for (int32 r = 0; r < fRowNum; ++r)
		fRowList.insert(new crow(fUIDRef.fDB, fColNum, self));
}

crows& ctablemodel::rows() const
{
	if (fRowsLater) {
		fRowsLater = false;
		add_default_rows();
	}
	if (fRowsOut) {
		fRowsOut = false;
		fRowIndexBuilt = false;
		// Held aside while the rows are made: the reading looks rows up.
		std::unique_ptr<kept_rows> kept = std::move(fKept);
		make_kept_rows(*kept);
		if (fExporting) {
			fKept = std::move(kept);
			fRowsForExport = true;
		}
		return fRowList;
	}
	// Rows asked for outside an export are the table's content from now on.
	if (fKept && !fExporting) {
		fKept.reset();
		fRowsForExport = false;
	}
	return fRowList;
}

namespace {

struct compressor_free {
	void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct decompressor_free {
	void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The thread's packer and unpacker of kept rows, made at first use and kept:
// making one for each table costs more than packing its text. Null when
// none could be made.
libdeflate_compressor* kept_packer()
{
	// The fastest level: the text of a table is packed once and unpacked
	// at each export, and tag text shrinks well at any level.
	thread_local const std::unique_ptr<libdeflate_compressor, compressor_free> c(libdeflate_alloc_compressor(1));
	return c.get();
}

libdeflate_decompressor* kept_unpacker()
{
	thread_local const std::unique_ptr<libdeflate_decompressor, decompressor_free> d(libdeflate_alloc_decompressor());
	return d.get();
}

}  // namespace

void ctablemodel::keep_rows_text(kept_rows&& kept)
{
	fRowsLater = false;
	fRowList.clear(true);
	fRowIndex.clear();
	fRowIndexBuilt = false;
	fKept = std::make_unique<kept_rows>(std::move(kept));
	// The rows' text where it stands: in the reading's text, or held.
	const std::string_view text = fKept->packed ? std::string_view()
		: fKept->source.data()					? fKept->source
												: std::string_view(fKept->text);
	if (text.size() > 1) {
		// Tag text deflates to about a sixth; a table whose text does not
		// shrink (the packing does not fit in fewer bytes) keeps it as it is.
		// The packing stays in memory: a raw stream, without a wrapper or
		// checksum, of the text's pieces (rowsform).
		// The packing goes to a room left as it is (not cleared first) and
		// is kept in a string of its own size.
		const std::string form = rowsform::make(text, fKept->cuts);
		const size_t room = text.size() - 1;
		const std::unique_ptr<char[]> packed(new char[room]);
		libdeflate_compressor* c = kept_packer();
		const size_t n = c ? libdeflate_deflate_compress(c, form.data(), form.size(), packed.get(), room) : 0;
		if (n > 0) {
			fKept->size = text.size();
			fKept->formSize = form.size();
			fKept->text.assign(packed.get(), n);
			fKept->packed = true;
		}
	}
	if (!fKept->packed && fKept->source.data())
		fKept->text.assign(fKept->source);
	fKept->source = std::string_view();
	fKept->text.shrink_to_fit();
	fKept->cuts = std::vector<uint32_t>();
	fRowsOut = true;
	fRowsForExport = false;
}

std::string ctablemodel::kept_rows::unpacked() const
{
	if (!packed)
		return text;
	std::string form(formSize, '\0');
	std::string out;
	libdeflate_decompressor* d = kept_unpacker();
	size_t made = 0;
	if (d &&
		libdeflate_deflate_decompress(d, text.data(), text.size(), form.data(), form.size(), &made) ==
			LIBDEFLATE_SUCCESS &&
		made == formSize)
		rowsform::read(form, size, out);
	return out;
}

void ctablemodel::release_export_rows()
{
	if (!fKept || fRowsOut || !fRowsForExport)
		return;
	for (crow* row = fRowList.first(); row; row = fRowList.next()) {
		clist_iterator<ccell> cells(&row->cells);
		for (ccell* cell = cells.first(); cell; cell = cells.next())
			if (cell->made_textmodel()) {
				// A cell kept its story (overset is reported from it): the
				// rows stay the table's content.
				fKept.reset();
				fRowsForExport = false;
				return;
			}
	}
	keep_rows_text(std::move(*fKept));
}

cstring ctablemodel::read_tagged_text()
{
	const ctables_read_as_export reading(this);
	return get_tagged_text();
}

ctables_read_as_export::ctables_read_as_export(ctablemodellist& tables)
{
	clist_iterator<ctablemodel> it(&tables.fTables);
	for (ctablemodel* t = it.first(); t; t = it.next())
		take(t);
}

ctables_read_as_export::ctables_read_as_export(ctablemodel* table) { take(table); }

void ctables_read_as_export::take(ctablemodel* table)
{
	if (!table || table->fExporting || !table->rows_kept())
		return;
	table->fExporting = true;
	fTables.push_back(table);
}

ctables_read_as_export::~ctables_read_as_export()
{
	for (ctablemodel* t : fTables) {
		for (crow* row = t->fRowList.first(); row; row = t->fRowList.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next())
				cell->release_export_story();
		}
		t->release_export_rows();
		t->fExporting = false;
	}
}

int32 ctablemodel::keep_cell_texts()
{
	if (fRowsOut || fExporting)
		return 0;
	int32 given = 0;
	for (crow* row = fRowList.first(); row; row = fRowList.next()) {
		clist_iterator<ccell> cells(&row->cells);
		for (ccell* cell = cells.first(); cell; cell = cells.next())
			given += cell->keep_story_as_text() ? 1 : 0;
	}
	return given;
}

crow* ctablemodel::indexed_row(int32 r) const
{
	crows& list = rows();
	if (!fRowIndexBuilt || fRowIndexChanges != list.changes()) {
		fRowIndex.clear();
		clist_iterator<crow> it(&list);
		for (crow* row = it.first(); row; row = it.next())
			fRowIndex.push_back(row);
		fRowIndexChanges = list.changes();
		fRowIndexBuilt = true;
	}
	return r >= 0 && static_cast<size_t>(r) < fRowIndex.size() ? fRowIndex[static_cast<size_t>(r)] : nullptr;
}

ccell* ctablemodel::GetCell(int32 r, int32 c) const
{
	if (r < 0 || c < 0 || r >= fRowNum)
		return nullptr;
	crow* row = row_at(r);
	if (!row)
		return nullptr;
	clist_iterator<ccell> cells(&row->cells);
	return cells.get_object(static_cast<SInt32>(c));
}

ccell* ctablemodel::get_cell(int32 r, int32 c) const
{
	return c < fColNum ? GetCell(r, c) : nullptr;
}

GridSpan ctablemodel::GetCellSpan(const GridAddress& element) const
{
	ccell* cell = IsValid(element) ? GetCell(element.row, element.col) : nullptr;
	return cell ? cell->GetSpan() : GridSpan(0, 0);
}

GridArea ctablemodel::GetCellArea(const GridAddress& element) const
{
	ccell* cell = IsValid(element) ? GetCell(element.row, element.col) : nullptr;
	return cell ? GridArea(element, cell->GetSpan()) : GridArea();
}

GridAddress ctablemodel::FindCellAnchor(const GridAddress& element, int32 ignoreColumn) const
{
	if (!IsValid(element))
		return element;
	ccell* own = GetCell(element.row, element.col);
	if (!own || own->IsAnchor())
		return element;
	// Backwards from the element: rows up, in each row columns left.
	clist_iterator<crow> it(&rows());
	crow* row = it.get_object(static_cast<SInt32>(element.row), true);
	for (int32 r = element.row; r >= 0 && row; --r, row = it.prev()) {
		clist_iterator<ccell> cells(&row->cells);
		ccell* cell = cells.get_object(static_cast<SInt32>(std::min(element.col, fColNum - 1)), true);
		for (int32 c = std::min(element.col, fColNum - 1); c >= 0 && cell; --c, cell = cells.prev()) {
			if (c == ignoreColumn || (r == element.row && c == element.col) || !cell->IsAnchor())
				continue;
			const GridSpan sp = cell->GetSpan();
			const int32 d = ignoreColumn >= 0 && c <= ignoreColumn && ignoreColumn < c + sp.width ? 1 : 0;
			if (element.row < r + sp.height && element.col - d < c + sp.width)
				return GridAddress(r, c);
		}
	}
	return element;
}

GridArea ctablemodel::GetAreaSpan(const GridArea& area) const
{
	GridArea out = area;
	for (int32 r = area.topRow; r < area.bottomRow; ++r) {
		for (int32 c = area.leftCol; c < area.rightCol; ++c)
			out |= GetCellArea(FindCellAnchor(GridAddress(r, c), -1));
	}
	return out;
}

cstring ctablemodel::GetCellText(int32 r, int32 c, int fmt) const
{
	ctextmodel* story = GetCellTextModel(r, c);
	return story ? story->get_text(0, -1, static_cast<ctextmodel::TextFormat>(fmt)) : cstring();
}

UIDRef ctablemodel::GetCellGraphicContent(const GridAddress& a) const
{
	ccell* cell = IsValid(a) ? GetCell(a.row, a.col) : nullptr;
	return cell && cell->IsAnchor() ? cell->get_frameref() : UIDRef::gNull;
}

UIDList ctablemodel::GetCellsGraphicContentList(const GridArea& area) const
{
	UIDList out(fUIDRef.fDB);
	for (int32 r = area.topRow; r < area.bottomRow; ++r) {
		for (int32 c = area.leftCol; c < area.rightCol; ++c) {
			ccell* cell = GetCell(r, c);
			if (cell && cell->get_frameref())
				out.Append(cell->get_frameref().fUID);
		}
	}
	return out;
}

void ctablemodel::PrintSpans(const char* mess) const
{
	std::printf("%s\n", mess ? mess : "");
	for (int32 r = 0; r < fRowNum; ++r) {
		for (int32 c = 0; c < fColNum; ++c) {
			const GridSpan sp = GetCellSpan(GridAddress(r, c));
			std::printf("|  %ld %ld\t", static_cast<long>(sp.height), static_cast<long>(sp.width));
		}
		std::printf("|\n");
	}
	std::printf("\n");
}

ctextmodel* ctablemodel::GetCellTextModel(int32 r, int32 c) const
{
	ccell* cell = GetCell(r, c);
	return cell && (cell->made_textmodel() || cell->has_kept_text())
		? static_cast<ctextmodel*>(cell->QueryInterface(IID_ITEXTMODEL))
		: nullptr;
}

int32 ctablemodel::GetTextLength() const
{
	int32 len = 0;
	clist_iterator<crow> it(&rows());
	for (crow* row = it.first(); row; row = it.next()) {
		clist_iterator<ccell> cells(&row->cells);
		for (ccell* cell = cells.first(); cell; cell = cells.next()) {
			if (!cell->IsAnchor())
				continue;
			ctextmodel* story = cell->get_textmodel();
			const int32 l = story ? story->TotalLength() : 1;
			len += l < 1 ? 1 : l;
		}
	}
	return len;
}

crow* ctablemodel::GetRow(int32 r, bool setpos)
{
	if (r < 0 || r >= fRowNum)
		return nullptr;
	if (setpos)
		return rows().get_object(static_cast<SInt32>(r), true);
	return row_at(r);
}

ErrorCode ctablemodel::SetRowHeight(int32 r, const PMReal& newHeight)
{
	crow* row = GetRow(r, false);
	if (!row || !(newHeight.fRealValue > 0))
		return -1;
	row->SetHeight(newHeight);
	return 0;
}

ErrorCode ctablemodel::SetColWidth(int32 col, const PMReal& newWidth)
{
	if (col < 0 || col >= static_cast<int32>(fColWidths.size()))
		return -1;
	fColWidths[static_cast<size_t>(col)] = newWidth;
	return 0;
}

PMReal ctablemodel::GetColWidth(int32 col) const
{
	if (col < 0) {
		PMReal sum;
		for (int32 c = 0; c < fColNum; ++c)
			sum += GetColWidth(c);
		return sum;
	}
	if (col >= static_cast<int32>(fColWidths.size()))
		return PMReal(stMinColWidth);
	return fColWidths[static_cast<size_t>(col)];
}

namespace {

// Calls fn(r, c, cell) for every cell of the area row by row, walking the
// lists once; stops early when fn answers false. False when stopped.
template <class F>
bool for_area(crows& rowList, const GridArea& area, F fn)
{
	clist_iterator<crow> rows(&rowList);
	crow* row = rows.get_object(static_cast<SInt32>(area.topRow), true);
	for (int32 r = area.topRow; r < area.bottomRow && row; ++r, row = rows.next()) {
		clist_iterator<ccell> cells(&row->cells);
		ccell* cell = cells.get_object(static_cast<SInt32>(area.leftCol), true);
		for (int32 c = area.leftCol; c < area.rightCol && cell; ++c, cell = cells.next()) {
			if (!fn(r, c, cell))
				return false;
		}
	}
	return true;
}

}  // namespace

ErrorCode ctablemodel::Merge(const GridArea& ga)
{
	const GridArea area(std::max<int32>(ga.topRow, 0), std::max<int32>(ga.leftCol, 0),
		std::min(ga.bottomRow, fRowNum), std::min(ga.rightCol, fColNum));
	if (area.IsEmpty())
		return -1;
	const int32 last = area.bottomRow - 1;
	if ((area.topRow < fHeaderRows && last >= fHeaderRows) ||
		(area.topRow < fRowNum - fFooterRows && last >= fRowNum - fFooterRows))
		return 13;
	ccell* anchor = GetCell(area.topRow, area.leftCol);
	if (!anchor || !anchor->IsAnchor())
		return -1;
	// No merged cell may reach out of the area, and no cell covered from
	// outside may lie in it: a covered cell of the area's top row (left
	// column) must be reached by an anchor of that row (column) inside it.
	int32 reachRight = area.leftCol;
	int32 reachDown = area.topRow;
	const bool whole = for_area(rows(), area, [&](int32 r, int32 c, ccell* cell) {
		const GridSpan sp = cell->GetSpan();
		if (cell->IsAnchor()) {
			if (r + sp.height > area.bottomRow || c + sp.width > area.rightCol)
				return false;
			if (r == area.topRow)
				reachRight = std::max(reachRight, c + sp.width);
			if (c == area.leftCol)
				reachDown = std::max(reachDown, r + sp.height);
			return true;
		}
		return !((r == area.topRow && c >= reachRight) || (c == area.leftCol && r >= reachDown));
	});
	if (!whole)
		return -1;

	anchor->SetSpan(area.GetSpan());
	for_area(rows(), area, [&](int32, int32, ccell* cell) {
		if (cell == anchor)
			return true;
		cell->SetSpan(GridSpan(0, 0));
		ctextmodel* covered = cell->get_textmodel();
		if (!covered)
			return true;
		if (!covered->get_text(0, -1, ctextmodel::kPlain).empty()) {
			ctextmodel* story = anchor->get_textmodel();
			if (story && story->get_text(0, -1, ctextmodel::kPlain).empty())
				anchor->delete_textmodel();
			InterfacePtr<ctextmodel> target(anchor, IID_ITEXTMODEL);
			if (target)
				target->insert_text(covered->get_text(0, -1, ctextmodel::kTaggedText), -1, true, nullptr, false,
					cstring(), ctextmodel::kRight);
		}
		cell->delete_textmodel();
		return true;
	});
	return 0;
}

cstring ctablemodel::build_anchor(const UIDRef& tref)
{
	long n = static_cast<long>(tref.fUID.uid);
	if (n < 0)
		n = 10000000 - n;
	// The number in eight digits at least, zeros in front ("%08ld").
	char digits[24];
	const size_t count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
	cstring anchor;
	std::string& out = anchor;
	out.reserve(stTableMark.size() + std::max<size_t>(count, 8));
	out.append(stTableMark);
	if (count < 8)
		out.append(8 - count, '0');
	out.append(digits, count);
	return anchor;
}

UID ctablemodel::get_uid_from_anchor(const cstring& anchor)
{
	const std::string& s = anchor;
	if (s.compare(0, stTableMark.size(), stTableMark) != 0)
		return UID(0);
	long n = std::strtol(s.c_str() + stTableMark.size(), nullptr, 10);
	if (n > 10000000)
		n = -(n - 10000000);
	return UID(n);
}

UIDRef ctablemodel::new_table_ref(IDataBase* db)
{
	if (!db)
		return UIDRef::gNull;
	const UID next = db->get_next_uid();
	if (next.uid != 0 && next.uid >= kMinAnchorUID && next.uid <= kMaxAnchorUID)
		return UIDRef(db, next);
	// A counter past the anchor range: negative UIDs below every registered
	// one are free (such a counter only hands out positive ones).
	const int32 below = std::min<int32>(db->lowest_uid(), 0);
	if (next.uid > 0 && below - 1 >= kMinAnchorUID)
		return UIDRef(db, UID(below - 1));
	wlog("Table ids exhausted: no UID left that a table anchor can carry, table not made\n");
	return UIDRef::gNull;
}

// --- ctablemodellist ---

ctablemodellist::ctablemodellist(const UIDRef& ref, ctextmodel* story)
	: cdocobject(ref, IID_ITABLEMODELLIST, false), parent(story)
{
}

ctablemodellist::~ctablemodellist() { Clear(); }

void ctablemodellist::Clear()
{
	// (Most stories hold no table: their empty list is left as it is.)
	if (fTables.length() != 0)
		fTables.clear(true);
}

int32 ctablemodellist::GetModelCount(bool diveInto)
{
	if (!diveInto)
		return fTables.length();
	ctables all;
	CollectAllTables(&all);
	return all.length();
}

ctablemodel* ctablemodellist::QueryNthModel(int32 n)
{
	if (n < 0)
		return nullptr;
	if (n < fTables.length()) {
		clist_iterator<ctablemodel> it(&fTables);
		return it.get_object(static_cast<SInt32>(n));
	}
	ctables all;
	CollectAllTables(&all);
	clist_iterator<ctablemodel> it(&all);
	return n < all.length() ? it.get_object(static_cast<SInt32>(n)) : nullptr;
}

UID ctablemodellist::GetNthModelUID(int32 n)
{
	ctablemodel* t = QueryNthModel(n);
	return t ? t->fUIDRef.fUID : UID(0);
}

ctablemodel* ctablemodellist::QueryModelByUID(const UID& uid)
{
	ctables all;
	CollectAllTables(&all);
	clist_iterator<ctablemodel> it(&all);
	for (ctablemodel* t = it.first(); t; t = it.next()) {
		if (t->fUIDRef.fUID == uid)
			return t;
	}
	return nullptr;
}

void ctablemodellist::AddModel(ctablemodel* table)
{
	if (table)
		fTables.insert(table);
}

void ctablemodellist::RemoveModel(const UID& uid)
{
	ctablemodel* t = QueryModelByUID(uid);
	// A nested table belongs to the list of the cell story whose text
	// anchors it: it goes when its anchor leaves that story's text.
	if (!t || fTables.get_pos(t) == static_cast<SInt32>(kNoPosition))
		return;
	fTables.remove_object(t);
	delete t;
}

void ctablemodellist::CollectAllTables(ctables* li)
{
	if (!li)
		return;
	clist_iterator<ctablemodel> it(&fTables);
	for (ctablemodel* t = it.first(); t; t = it.next())
		li->insert(t);
	for (ctablemodel* t = it.first(); t; t = it.next()) {
		// Rows kept as text hold no cell stories, so no tables.
		if (t->rows_kept())
			continue;
		clist_iterator<crow> rows(&t->rows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				// Kept cell text holds no tables.
				if (ctextmodel* story = cell->made_textmodel())
					story->fTableModels.CollectAllTables(li);
			}
		}
	}
}
