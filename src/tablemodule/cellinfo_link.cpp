// The cell contents of a table build: the copies of a cell's content and the
// linking of a cell to its record (its placeholders and inner tables).

#include <algorithm>
#include <optional>

#include "edit/table/tableattrs.h"
#include "edit/table/tableparents.h"
#include "edit/table/tablescript.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/cellinfo_steps.h"
#include "tables/ctablemodel.h"
#include "tables/datalinktableattr.h"
#include "text/ctextmodel.h"

using namespace cellbuild;

// --- contents ---

int32 cellinfo::copy_cell_content(long fromRow, long fromCol, long)
{
	if (!fTableRef.fDB)
		return kNoTable;
	const long nrows = table::rows(fTableRef, table::kAllRows), ncols = table::columns(fTableRef);
	if (fromRow >= nrows || fromCol >= ncols || fRow >= nrows || fCol >= ncols || fromRow < 0 || fromCol < 0 ||
		fRow < 0 || fCol < 0)
		return 0;
	return copy_cell_from(table::model(fTableRef), static_cast<int32>(fromRow), static_cast<int32>(fromCol));
}

int32 cellinfo::copy_cell_from(ctablemodel* model, int32 fromRow, int32 fromCol)
{
	if (!model)
		return kNoTable;
	ccell* from = model->GetCell(fromRow, fromCol);
	ccell* to = model->GetCell(fRow, fCol);
	if (!from || !to)
		return kNoCell;
	if (from == to)
		return 0;
	to->delete_textmodel();
	ctextmodel* target = static_cast<ctextmodel*>(to->QueryInterface(IID_ITEXTMODEL));
	ctextmodel* source = from->get_textmodel();
	if (target && source)
		target->assign(source, to, nullptr);
	return 0;
}

long cellinfo::copy_content(const UIDRef& tableRef, long fromRow, long fromCol, long toRow, long toCol)
{
	cellinfo target(tableRef, static_cast<int32>(toRow), static_cast<int32>(toCol), false);
	target.fTableRef = tableRef;
	return target.copy_cell_content(fromRow, fromCol, -1);
}

int32 cellinfo::load_cell_content(bool suppressLoad)
{
	std::optional<idtype> root;
	ctablemodel* model = table::model(fTableRef);
	return link_cell(model, model ? model->GetCell(fRow, fCol) : nullptr, suppressLoad, root);
}

int32 cellinfo::link_cell(ctablemodel*& model, ccell* cell, bool suppressLoad, std::optional<idtype>& root)
{
	if (!fTableRef.fDB || !model)
		return kNoTable;
	// A cell whose content does not come from its content action has no
	// content id to load (load_contentid's first test): the model and the
	// cell found stay the table's, and the cell's id is composed from the
	// record read for its content type.
	idtype id;
	if (const slot_reader record(model, cell); record.number(&IDataLinkTableAttr::GetContentType) != 0) {
		// The content action may run a script: the table's id is read again,
		// its model and the cell looked up again.
		root.reset();
		const int32 loaded = load_contentid();
		if (loaded != 0)
			return loaded;
		if (!(model = table::model(fTableRef)))
			return kNoTable;
		cell = model->GetCell(fRow, fCol);
		id = current_id(model);
	} else
		id = mapped_id(record, &root);
	if (!model->IsValid(GridAddress(fRow, fCol)))
		return static_cast<int32>(table::tableIndexErr);
	if (!cell || !cell->IsAnchor())
		return static_cast<int32>(table::tableTextContainerErr);
	if (!model->GetParent())
		return kNoStory;
	// The placeholder services walk the cell's own story (made now for a
	// cell that has none), the whole of it: the range the cell takes in
	// the table's story is that story from its start, and a walk from the
	// table's story would only lead there (a walk over all rows before the
	// cell, for every cell the build links).
	ctextmodel* story = nullptr;
	long rangeLen = 0, storyLen = 0;
	const bool placing = stPlaceholderHooks.set_recordID || stPlaceholderHooks.load;
	if (placing) {
		InterfacePtr<ctextmodel> made(cell, IID_ITEXTMODEL);
		story = made;
		if (!story)
			return kNoStory;
		storyLen = story->TotalLength();
		rangeLen = std::max<long>(storyLen, 1);
	}
	ctextmodel* own = cell ? cell->get_textmodel() : nullptr;
	logf("# Linking table cell (%d, %d) with id [%d, %d, %d, '%s']\n", fRow, fCol, id.l1, id.l2, id.l3, id.s1.c_str());
	int32 result = stPlaceholderHooks.set_recordID ? stPlaceholderHooks.set_recordID(story, id, 0, rangeLen) : 0;
	int32 k = 0;
	// Giving the placeholders a record id leaves the text as it is: the
	// cell's own story is the one just measured.
	const long ownLen = !own ? 0 : own == story ? storyLen : own->TotalLength();
	for (long i = 0; own && may_hold_tables(own) && i < table::count(own, 0, ownLen); ++i) {
		const UIDRef inner = table::get_nth(own, i, 0, ownLen);
		if (!table::model(inner))
			break;
		++k;
		logf("# Set RootTableRecordID of %d. inner table of cell (%d, %d) to [%d, %d, %d, '%s'].\n", k, fRow, fCol,
			id.l1, id.l2, id.l3, id.s1.c_str());
		tableattrs::set_tableattr(inner, kTableID, 0, cstring(), id);
		tableattrs::set_tableattr(inner, kTableParentUID, static_cast<int32>(fTableRef.fUID.Get()), cstring(), kNoRecord);
		logf("# Building %d. inner table of cell (%d, %d)\n", k, fRow, fCol);
		int32 ie = static_cast<int32>(reduce(inner, -1, -1));
		if (ie != 0) {
			logf("# Building %d. inner table of cell (%d, %d) FAILED with error %d on table::reset.\n", k, fRow, fCol,
				ie);
			return ie;
		}
		ie = apply(inner, -1, -1);
		if (ie != 0) {
			logf("# Building %d. inner table of cell (%d, %d) FAILED with error %d.\n", k, fRow, fCol, ie);
			return ie;
		}
		logf("# Building %d. inner table of cell (%d, %d) done.\n", k, fRow, fCol);
	}
	// An inner table's build may run scripts: the table's id is read again,
	// its model looked up again.
	if (k > 0) {
		root.reset();
		model = table::model(fTableRef);
	}
	// A failed tagging stays the result, also when inner tables were built.
	if (result != 0)
		return result;
	if (suppressLoad || !stPlaceholderHooks.load)
		return 0;
	result = stPlaceholderHooks.load(story, 0, rangeLen);
	// The placeholders' scripts may have changed the table's lines or ids.
	table::parent_index::forget(fTableRef);
	root.reset();
	model = table::model(fTableRef);
	return result;
}
