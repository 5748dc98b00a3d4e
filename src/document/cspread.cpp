/*
 * Keeps the pages of a spread in order, finds them by index or UID, dumps them as text and passes
 * them to the PDF export. Adding a page also informs the open document, so that its page lookups
 * follow the change. The spread-list object at the end holds no spreads itself and answers from
 * the document.
 */
#include "document/cspread.h"

#include "base/typedlists.h"
#include "document/cdocument.h"

cspread::cspread(const UIDRef& ref, PMIID iid) : cdocobject(ref, iid, false) {}

cspread::~cspread() { fPages.clear(true); }

cpage* cspread::get_page(uint32 index) const
{
	if (index >= static_cast<uint32>(count_pages()))
		return nullptr;
	return clist_iterator<cpage>(const_cast<cpages*>(&fPages)).get_object(static_cast<SInt32>(index));
}

ErrorCode cspread::write(cstring& out, Format format)
{
	if (format != kFormatDebug)
		return -1;
	out += cstring(nullptr, "\tSpread (%ld) : \n", fUIDRef.fUID.uid);
	clist_iterator<cpage> it(&fPages);
	for (cpage* p = it.first(); p; p = it.next()) {
		// The first failing page ends the dump; what was written before it stays in out.
		const ErrorCode err = p->write_to_string(out, format);
		if (err != 0)
			return err;
	}
	return 0;
}

UID cspread::GetNthPageUID(int32 index) const
{
	cpage* p = QueryNthPage(index);
	return p ? p->fUIDRef.fUID : UID();
}

cpage* cspread::QueryNthPage(int32 index) const
{
	// A negative index read as unsigned is very large: null like any index
	// past the end.
	return get_page(static_cast<uint32>(index));
}

int32 cspread::GetPageIndex(const UID& pageUID) const
{
	// UID 0 means no page, so it must not match a page that has no UID yet.
	if (pageUID.uid == 0)
		return -1;
	clist_iterator<cpage> it(const_cast<cpages*>(&fPages));
	int32 i = 0;
	for (cpage* p = it.first(); p; p = it.next(), ++i) {
		if (p->fUIDRef.fUID == pageUID)
			return i;
	}
	return -1;
}

void cspread::add_page(cpage* page, long pos)
{
	if (!page)
		return;
	if (pos < 0 || pos >= count_pages())
		pos = kNoPosition;
	fPages.insert(page, pos);
	if (cdocument* doc = get_document()) {
		// The page is already in the list when the document hears of it. An append is reported
		// with the page itself; an insertion shifts the pages behind it and is reported as a
		// general change, and only if this spread is in the document's list. With four pages,
		// position 2 inserts, while 4 and -1 append.
		if (pos == kNoPosition)
			doc->page_appended(this, page);
		else if (doc->get_spread_index(this) >= 0)
			doc->pages_changed();
	}
}

cspreads* cspreadlist::get_spreads() const
{
	cdocument* doc = get_document();
	return doc ? &doc->fSpreads : nullptr;
}

int32 cspreadlist::GetSpreadCount() const
{
	cdocument* doc = get_document();
	return doc ? doc->count_spreads() : 0;
}

UID cspreadlist::GetNthSpreadUID(int32 n) const
{
	cdocument* doc = get_document();
	return uid_of(doc && n >= 0 ? doc->get_spread(static_cast<uint32>(n)) : nullptr);
}

int32 cspreadlist::GetSpreadIndex(UID spreadUID) const
{
	cdocument* doc = get_document();
	if (!doc)
		return -1;
	// An object of another type casts to null here, so a UID that belongs to something else does
	// not pass for a spread.
	const int32 at = doc->get_spread_index(dynamic_cast<cspread*>(doc->fDB.get_object(spreadUID)));
	if (at >= 0)
		return at;
	// A spread that is not the registered object of its UID (a duplicate).
	clist_iterator<cspread> it(&doc->fSpreads);
	int32 i = 0;
	for (cspread* s = it.first(); s; s = it.next(), ++i) {
		if (s->fUIDRef.fUID == spreadUID)
			return i;
	}
	return -1;
}

ErrorCode cspread::export_(PDF* pdf, ExportState state, bool doDraw, LongintList* pages)
{
	if (!pdf)
		return -1;
	// This value survives only if the loop finds no page.
	ErrorCode result = -1;
	// An iterator of its own: the pages may walk this list themselves.
	clist_iterator<cpage> it(&fPages);
	for (cpage* page = it.first(); page; page = it.next()) {
		if (pages) {
			cdocument* doc = page->get_document();
			const int32 num = doc ? doc->get_page_num(page) : -1;
			// Only a page with a positive number can be filtered out; one without a document or
			// number is exported whatever the filter holds. With a filter of 2 and 4, a spread of
			// pages 2 and 3 exports page 2 and skips page 3 with result 0.
			if (num > 0 && pages->get_pos(static_cast<SInt64>(num)) == static_cast<SInt32>(kNoPosition)) {
				result = 0;
				continue;
			}
		}
		result = page->export_(pdf, state, doDraw);
		if (result != 0)
			break;
	}
	return result;
}
