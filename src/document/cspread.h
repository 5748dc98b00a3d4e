#pragma once
// Spreads: cspread (an ordered list of pages that it owns), the document's
// spread list cspreads and the spread-list interface object cspreadlist.
//
// Document spreads answer for IID_ISPREAD, master spreads (cmasterspread) for
// IID_IMASTERSPREAD. A spread deletes its pages when it dies. cspreadlist is
// built with the null reference (not registered) and reaches the document
// through fDocRef; without an open document it gives 0, UID 0, -1 or null.

#include "document/cdocview.h"
#include "document/cpage.h"

class LongintList;

class cspread : public cdocobject {
public:
	cpages fPages;

	cspread(const UIDRef& ref, PMIID iid);
	~cspread() override;

	virtual int32 count_pages() const { return const_cast<cpages&>(fPages).length(); }
	// The page at index; null at or past the count.
	virtual cpage* get_page(uint32 index) const;
	// "\tSpread (%d) : \n" and every page's dump for kFormatDebug; -1 and
	// nothing written for other formats.
	virtual ErrorCode write(cstring& out, Format format);
	virtual int32 GetNumPages() const { return count_pages(); }
	virtual UID GetNthPageUID(int32 index) const;
	// Null for a negative index or one not below the count.
	virtual cpage* QueryNthPage(int32 index) const;
	// Position of the page with that UID; -1 for UID 0 or none.
	virtual int32 GetPageIndex(const UID& pageUID) const;

	// Hands every page that passes the filter (1-based document page
	// numbers, not owned; null: all pages) to the page's export_. -1 for a
	// null pdf or a spread without pages, 0 when every page was filtered out,
	// else the last page's result or the first failing page's.
	using cdocobject::export_;
	virtual ErrorCode export_(PDF* pdf, ExportState state, bool doDraw, LongintList* pages);

	// Takes ownership of page; -1 or a position at or past the count
	// appends, other positions insert before. Null is ignored.
	void add_page(cpage* page, long pos);
};

// The document's spreads in document order; clear(true) deletes them.
class cspreads : public typedlist<cspread> {
};

class cspreadlist : public cdocview {
public:

	using cdocview::cdocview;

	// The document's spread list; null without a document. Not owned.
	cspreads* get_spreads() const;
	virtual int32 GetSpreadCount() const;
	virtual UID GetNthSpreadUID(int32 n) const;
	// Position of the spread with that UID; -1.
	virtual int32 GetSpreadIndex(UID spreadUID) const;
};
