// Making a new table in a story (ctextmodel::create_table).

#include <algorithm>
#include <string>

#include "base/corestate.h"
#include "document/idatabase.h"
#include "text/ctextmodel.h"

UIDRef ctextmodel::create_table(int32 pos_utf8, int32 rows, int32 cols, int header, int footer, const PMReal& width,
	const PMReal& height, const cstring& style)
{
	IDataBase* db = fUIDRef.fDB ? fUIDRef.fDB : fDB;
	if (rows <= 0 || cols <= 0 || !db)
		return UIDRef::gNull;
	if (rows > ctablemodel::kMaxTableCells / cols) {
		wlog("Table of %ld x %ld cells not made: more than %ld cells\n", rows, cols, ctablemodel::kMaxTableCells);
		return UIDRef::gNull;
	}
	const UIDRef ref = ctablemodel::new_table_ref(db);
	if (!ref.fDB)
		return UIDRef::gNull;
	if (!fText)
		fText = new ctext(this);
	text_changed();

	// Header and footer rows stay within the rows.
	const int32 headerRows = std::clamp<int32>(header, 0, rows);
	const int32 footerRows = std::clamp<int32>(footer, 0, rows - headerRows);
	auto* table = new ctablemodel(ref, this, rows, cols, headerRows, footerRows, style, nullptr);
	for (int32 r = 0; r < rows; ++r)
		table->SetRowHeight(r, height);
	for (int32 c = 0; c < cols; ++c)
		table->SetColWidth(c, width);
	fTableModels.AddModel(table);

	const int32 length = fText->length();
	cstring anchor = ctablemodel::build_anchor(ref);
	// At or behind the end (a negative position included): a new line.
	if (pos_utf8 < 0 || pos_utf8 >= length) {
		anchor = cstring("\n") + anchor;
		pos_utf8 = length;
	}
	const size_t byteAt = fText->byte_of(pos_utf8);
	dump("r", "Create table @ %ld [%zu] BEFORE", pos_utf8, byteAt);
	fText->splice(byteAt, 0, anchor);
	const int32 shift = anchor.utf8_length();
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* run = it.first(); run; run = it.next()) {
		// A paragraph starting at the position keeps its start: the table
		// opens that paragraph instead of standing in front of it.
		if (run->get_pos() > pos_utf8 || (run->get_pos() == pos_utf8 && !run->named("ParaStyle")))
			run->set_pos(run->get_pos() + shift);
	}
	dump("r", "Create table @ %ld [%zu] AFTER", pos_utf8, byteAt);
	return ref;
}
