#include "tables/ctablemodel.h"

#include <cstdlib>

#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "text/ctextmodel.h"

const cstring ctablemodel::stTableMark("TTT");
const cstring ctablemodel::stTableMarkRex("TTT[0-9]{8}");

// --- ccell ---

ccell::ccell(IDataBase* db, ctablemodel* table) : cdocobject(UIDRef::gNull, IID_ITABLECELL, false), fDB(db), fTable(table)
{
}

ccell::~ccell()
{
	delete_textmodel();
	fProperties.clear(true);
}

cdocobject* ccell::QueryInterface(PMIID iid)
{
	if (iid == IID_ITEXTMODEL) {
		if (!fTextModel && fDB)
			fTextModel = new ctextmodel(UIDRef(fDB, fDB->get_next_uid()), fDB, this);
		return fTextModel;
	}
	return fProperties.find(iid);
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
}

// --- crow ---

crow::crow(IDataBase* db, int32 cols, ctablemodel* table) : fTable(table)
{
	for (int32 c = 0; c < cols; ++c)
		cells.insert(new ccell(db, table));
}

// --- ctablemodel ---

ctablemodel::ctablemodel(const UIDRef& uidref, ctextmodel* parent, int32 rows, int32 cols, int32 header, int32 footer,
	const cstring& style, IDataBase*)
	: cdocobject(uidref, IID_ITABLEMODEL, false), fParent(parent), fStyle(style), fRowNum(rows < 0 ? 0 : rows),
	  fHeaderRows(header), fFooterRows(footer), fColNum(cols < 0 ? 0 : cols)
{
	for (int32 r = 0; r < fRowNum; ++r)
		fRows.insert(new crow(uidref.fDB, fColNum, this));
}

ctablemodel::~ctablemodel()
{
	fRows.clear(true);
	fProperties.clear(true);
}

cdocobject* ctablemodel::QueryInterface(PMIID iid) { return fProperties.find(iid); }

bool ctablemodel::IsAnchor(const GridAddress& element)
{
	ccell* cell = GetCell(element.row, element.col);
	return cell && cell->IsAnchor();
}

ccell* ctablemodel::GetCell(int32 r, int32 c) const
{
	if (r < 0 || c < 0 || r >= fRowNum)
		return nullptr;
	clist_iterator<crow> rows(const_cast<crows*>(&fRows));
	crow* row = rows.get_object(static_cast<SInt32>(r));
	if (!row)
		return nullptr;
	clist_iterator<ccell> cells(&row->cells);
	return cells.get_object(static_cast<SInt32>(c));
}

ctextmodel* ctablemodel::GetCellTextModel(int32 r, int32 c) const
{
	ccell* cell = GetCell(r, c);
	return cell ? cell->get_textmodel() : nullptr;
}

int32 ctablemodel::GetTextLength() const
{
	int32 len = 0;
	clist_iterator<crow> rows(const_cast<crows*>(&fRows));
	for (crow* row = rows.first(); row; row = rows.next()) {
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

void ctablemodel::assign_cells(ctablemodel* src)
{
	if (!src || src == this)
		return;
	fHeaderRows = src->fHeaderRows;
	fFooterRows = src->fFooterRows;
	for (int32 r = 0; r < fRowNum; ++r) {
		for (int32 c = 0; c < fColNum; ++c) {
			ccell* to = GetCell(r, c);
			ccell* from = src->GetCell(r, c);
			if (!to || !from)
				continue;
			to->fSpan = from->fSpan;
			to->fStyle = from->fStyle;
			to->fStylePrio = from->fStylePrio;
			to->fFrameRef = from->fFrameRef;
			clist_iterator<cproperty> props(&from->fProperties);
			for (cproperty* p = props.first(); p; p = props.next()) {
				if (cproperty* copy = p->duplicate(from->fDB, to->fDB))
					to->fProperties.insert(copy, kNoPosition, true);
			}
			to->delete_textmodel();
			if (ctextmodel* story = from->get_textmodel()) {
				InterfacePtr<ctextmodel> made(to, IID_ITEXTMODEL);
				if (made)
					made->assign(story, to, nullptr);
			}
		}
	}
}

cstring ctablemodel::build_anchor(const UIDRef& tref)
{
	long n = static_cast<long>(tref.fUID.uid);
	if (n < 0)
		n = 10000000 - n;
	return cstring(nullptr, "%s%08ld", stTableMark.c_str(), n);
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

// --- ctablemodellist ---

ctablemodellist::ctablemodellist(const UIDRef& ref, ctextmodel* story)
	: cdocobject(ref, IID_ITABLEMODELLIST, false), parent(story)
{
}

ctablemodellist::~ctablemodellist() { Clear(); }

void ctablemodellist::Clear() { fTables.clear(true); }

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
	if (!t)
		return;
	// A nested table lives in the list of the cell story that anchors it.
	ctablemodellist* owner = this;
	if (fTables.get_pos(t) == static_cast<SInt32>(kNoPosition) && t->GetParent())
		owner = &t->GetParent()->fTableModels;
	owner->fTables.remove_object(t);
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
		clist_iterator<crow> rows(&t->fRows);
		for (crow* row = rows.first(); row; row = rows.next()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				if (ctextmodel* story = cell->get_textmodel())
					story->fTableModels.CollectAllTables(li);
			}
		}
	}
}
