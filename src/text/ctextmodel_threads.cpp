// Story threads and the id index: lengths and spans of a story, the frames
// of its chain, the frame showing a position, and the mapping between the
// id index (the story's text, then the anchor cells of its tables in table
// order) and positions inside the story or cell story that holds them.

#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

// The length a cell takes in the id index: its story's total length, at
// least 1; 0 for a cell covered by another cell's span.
int32 cell_length(ccell* cell)
{
	if (!cell->IsAnchor())
		return 0;
	ctextmodel* story = cell->get_textmodel();
	const int32 len = story ? story->TotalLength() : 1;
	return len < 1 ? 1 : len;
}

// The story's tables in table order: its own tables, then depth first the
// tables in their cell stories (the order of GetModelCount(true)).
void tables_in_order(const ctextmodel* story, ctables& out)
{
	const_cast<ctablemodellist&>(story->fTableModels).CollectAllTables(&out);
}

}  // namespace

int32 ctextmodel::TotalLength() const
{
	int32 len = GetPrimaryStoryThreadSpan();
	// Without tables of its own a story has none in cells either.
	if (const_cast<ctablemodellist&>(fTableModels).GetModelCount(false) == 0)
		return len;
	ctables tables;
	tables_in_order(this, tables);
	clist_iterator<ctablemodel> it(&tables);
	for (ctablemodel* t = it.first(); t; t = it.next())
		len += t->GetTextLength();
	return len;
}

int32 ctextmodel::GetPrimaryStoryThreadSpan() const { return fText ? fText->length() + 1 : 0; }

int32 ctextmodel::GetStoryThreadSpan(int32, int32* minPos, int32* maxPos) const
{
	const int32 span = GetPrimaryStoryThreadSpan();
	if (!fText)
		return 0;
	if (minPos)
		*minPos = 0;
	if (maxPos)
		*maxPos = span;
	return span;
}

UIDList ctextmodel::QueryFrameList() const
{
	UIDList frames(fUIDRef.fDB);
	if (fParent)
		frames.Append(fParent->get_chain());
	return frames;
}

UIDRef ctextmodel::GetFrameContaining(TextIndex at) const
{
	if (at == -1) {
		const UIDList frames = QueryFrameList();
		if (frames.size() == 0)
			return UIDRef::gNull;
		return UIDRef(frames.GetDataBase(), frames[static_cast<int32>(frames.size()) - 1]);
	}
	clist_iterator<range_data> it(const_cast<range_datas*>(&ex().fRangeData));
	for (range_data* r = it.first(); r; r = it.next()) {
		if (r->fStart <= at && (r->fEnd == -1 || r->fEnd >= at))
			return r->fFrameRef;
	}
	return UIDRef::gNull;
}

int32 ctextmodel::GetFrameIndexContaining(TextIndex at) const
{
	const UIDRef frame = GetFrameContaining(at);
	if (!frame)
		return -1;
	return QueryFrameList().Location(frame.fUID);
}

int32 ctextmodel::id_index_of_table(const UIDRef& tableRef) const
{
	if (!tableRef)
		return -1;
	int32 index = GetPrimaryStoryThreadSpan();
	ctables tables;
	tables_in_order(this, tables);
	clist_iterator<ctablemodel> it(&tables);
	for (ctablemodel* t = it.first(); t; t = it.next()) {
		if (t->fUIDRef == tableRef)
			return index;
		index += t->GetTextLength();
	}
	return -1;
}

int32 ctextmodel::id_index_of_cell(const UIDRef& tableRef, int32 r, int32 c, int32& len) const
{
	len = 0;
	int32 index = id_index_of_table(tableRef);
	if (index < 0)
		return index;
	ctablemodel* table = dynamic_cast<ctablemodel*>(tableRef.get_data());
	if (!table)
		return index;
	clist_iterator<crow> rows(&table->rows());
	int32 a = 0;
	for (crow* row = rows.first(); row && a <= r; row = rows.next(), ++a) {
		int32 b = 0;
		clist_iterator<ccell> cells(&row->cells);
		// b counts every column, also those covered by a merged cell.
		for (ccell* cell = cells.first(); cell; cell = cells.next(), ++b) {
			if (!cell->IsAnchor())
				continue;
			if (a == r && b == c) {
				len = cell_length(cell);
				return index;
			}
			index += cell_length(cell);
		}
	}
	return index;
}

int32 ctextmodel::id_index_2_pdf_index(int32 idx, ctextmodel*& tm, ccell** foundCell)
{
	tm = nullptr;
	if (foundCell)
		*foundCell = nullptr;
	// A negative index lies in no story: not in this one's text, not in a
	// cell.
	if (idx < 0)
		return idx;
	int32 index = GetPrimaryStoryThreadSpan();
	if (idx < index) {
		tm = this;
		return idx;
	}
	ctables tables;
	tables_in_order(this, tables);
	clist_iterator<ctablemodel> it(&tables);
	for (ctablemodel* t = it.first(); t; t = it.next()) {
		const int32 tlen = t->GetTextLength();
		if (index + tlen <= idx) {
			index += tlen;
			continue;
		}
		clist_iterator<crow> rows(&t->rows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				const int32 clen = cell_length(cell);
				if (clen == 0 || index + clen <= idx) {
					index += clen;
					continue;
				}
				InterfacePtr<ctextmodel> story(cell, IID_ITEXTMODEL);
				if (!story)
					return idx;
				tm = story;
				if (foundCell)
					*foundCell = cell;
				return idx - index;
			}
		}
	}
	return idx;
}

int32 ctextmodel::pdf_index_2_id_index(int32 idx, ccell* theCell) const
{
	if (!theCell)
		return idx;
	int32 sum = 0;
	ctables tables;
	tables_in_order(this, tables);
	clist_iterator<ctablemodel> it(&tables);
	for (ctablemodel* t = it.first(); t; t = it.next()) {
		clist_iterator<crow> rows(&t->rows());
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				if (cell == theCell)
					return idx + GetPrimaryStoryThreadSpan() + sum;
				sum += cell_length(cell);
			}
		}
	}
	return idx;
}

void ctextmodel::start_fit(PDF* p)
{
	export_(p, kExportPrepare, true);
	fInFitFrame = true;
}

void ctextmodel::end_fit(PDF* p)
{
	fInFitFrame = false;
	if (fEx)
		fEx->drop_tableflows();
	if (fTableflow)
		fTableflow->clear_light();
	export_(p, kExportDone, true);
}
