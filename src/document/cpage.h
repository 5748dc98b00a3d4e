#pragma once
// cpage: one page of a spread (IID_IPAGE): its title, sequence number, size,
// margins and bleed, the master spread applied to it with its override list,
// and the index of the section it starts. The page is a registered document
// object; a spread owns it (it belongs to the document's spread list).
//
// Ownership: fMasterSpread is not owned. The override list lives and dies with
// the page. Destroying a page removes all its overrides.
//
// Failure: nothing is reported; lookups without document, spread or master
// give null, 0 or kLeftPage.

#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/clist.h"
#include "document/cmasteroverridelist.h"
#include "document/pagetemplates.h"
#include "document/pagenumbering.h"
#include "document/printermarks.h"
#include "items/chierarchy.h"
#include "sdk/pmrect.h"

class cspread;
class cmasterspread;
class cmasterpage;
class cmasterpages;

// The side of a page.
enum PageType : int32 { kLeftPage = 0, kUnisexPage = 1, kRightPage = 2 };

class cpage : public cdocobject {
public:
	cstring fTitle;
	long fSequenceNr = 0;
	PMPoint fSize;
	PMRect_ fMargins;
	PMRect_ fBleed;
	cmasterspread* fMasterSpread = nullptr;  // not owned
	cmasteroverridelist fMasterOverrideList;
	// Position in the section list of the section this page starts; -1.
	// Page numbers follow it (see pagenumbering.h).
	numbering_value<int32> fSectionIndex = -1;
	// The page items lying directly on the page, back first; owned.
	chierarchies fChildren;
	// The page-template information of the page (IID_IPAGETEMPLATESMODELPAGEINFOS):
	// ID 0 and empty values until a template is applied.
	PageTemplatesPageInfos fPageData{ this };
	// The prepress marks of the PDF page this page begins (printermarks.h).
	printer_marks fPrinterMarks{ this };

	cpage(const UIDRef& ref, long seq, const cstring& title, const PMPoint& size, const PMRect_& margins,
		const PMRect_& bleed);
	~cpage() override;

	// The page's master page for IID_IMASTERPAGE, the override list for
	// IID_IMASTEROVERRIDELIST, the page-template information for
	// IID_IPAGETEMPLATESMODELPAGEINFOS; null otherwise.
	cdocobject* QueryInterface(PMIID iid) override;
	// The spread (get_spread).
	cdocobject* get_parent() const override;
	// The dump "\t\tPage no. %d '%s' (%d), size [%f x %f] \n" for kFormatDebug;
	// -1 and nothing written for other formats.
	ErrorCode write_to_string(cstring& out, Format format) override;

	// Writes the page into the open kit document: in the kExport pass it
	// begins the PDF page with its boxes (or joins the spread-wide PDF page
	// with --spreadwise), draws the master items it does not override and its
	// own items in drawing order, its notes, and ends the PDF page; in other
	// passes it only hands the pass on to its items and notes. -1 without a
	// kit object, else 0 or the first failing item's result. doDraw is
	// ignored (items are always asked to draw).
	ErrorCode export_(PDF* pdf, ExportState state, bool doDraw) override;

	// The rectangle the page's items cover, in page coordinates (origin top
	// left, y down): the box of the direct items when it is wider and higher
	// than 0, else the page rectangle. With wholeSpread the rectangles of the
	// spread's later pages are united, moved right by the widths before
	// them. With removeHidden (and a non-empty item box) the box is that of
	// the leaf frames (groups replaced by their members) that show something:
	// a visible fill, stroke or gap colour, an undefined or link type, a
	// story threaded through several frames, or an image file.
	virtual PMRect_ get_visible_rect(bool removeHidden, bool wholeSpread);

	// With the adornment "e": the elements of the page template the page was
	// built from, each a translucent box in its colour with corner brackets,
	// a hint of its kind and its sequence number (left out for an element
	// too small for a label). 0 without the adornment; otherwise 0 when
	// drawn and -1 when there was nothing to draw.
	virtual int32 draw_page_elments(PDF* pdf);
	// The label size of an element w x h: the smaller of w - 10 and h - 10
	// truncated to a whole number; 0 (no label) when that is not positive.
	static int16 element_label_size(double w, double h);

	// The UID of get_spread(), or 0.
	virtual UID GetSpreadUID() const;
	// The spread of the page's document that holds the page; null.
	virtual cspread* get_spread() const;
	// The page's position in its spread; 0 without a spread.
	virtual int32 get_num_in_spread() const;
	// Applies master (null removes it); with removeOldOverrides the overrides
	// are removed first (a non-zero result is returned). With resizeChoice 0
	// the page takes the size of its new master page.
	virtual ErrorCode set_masterspread(cmasterspread* master, bool removeOldOverrides, int32 resizeChoice);
	// The master page that applies to this page and its index (through index
	// when given); null without master or for an empty master spread.
	virtual cmasterpage* get_masterpage(int32* index = nullptr) const;
	// A new list from the most basic master page to the page's own (the
	// caller deletes the list, not the pages); null when empty.
	virtual cmasterpages* collect_masterpages() const;
	// Deletes the override items lying on a page (or on nothing) and empties
	// the override list; 0.
	virtual ErrorCode remove_master_overrides();

	// --- page items ---
	// Appends item (back to front order: it goes in front); an item already
	// on the page stays where it is. Null is ignored.
	virtual void add_child(chierarchy* item);
	// Takes item off the page (its parent becomes null); with doDelete it is
	// destroyed. 0, or -1 when item is not on the page.
	virtual ErrorCode rmv_child(chierarchy* item, bool doDelete);
	// As rmv_child(item, doDelete) for each of items in turn, with one walk
	// of the list: the items on the page leave it and, with doDelete, are
	// destroyed in the order given (null, an item not on the page and a
	// second mention are skipped). Destroying one item must not destroy
	// another of them, as a page item's destructor never does. The number
	// of items taken off.
	virtual int32 rmv_children(const std::vector<chierarchy*>& items, bool doDelete);
	virtual int32 count_children() { return fChildren.length(); }

protected:
	// The box of the leaf frames that show something (get_visible_rect);
	// itemsBox when none does.
	PMRect_ visible_items_rect(const PMRect_& itemsBox);

public:
	// The n-th item; null outside the list.
	virtual chierarchy* get_nth(int32 n) { return n < 0 ? nullptr : fChildren.get_object(n); }
	chierarchies* get_children_list() { return &fChildren; }
	// The UIDs of the page's items in child order, on the page's database.
	UIDList get_pageframes();

	// The side of the page in its document.
	PageType get_pagetype() const;
	cmasterspread* get_masterspread() const { return fMasterSpread; }

private:
	// Whether item is in fChildren, answered from an index of the list's
	// elements that is made again whenever the list changed behind the
	// page's back (callers may reorder it through get_children_list).
	bool has_child(chierarchy* item);

	std::unordered_set<const chierarchy*> fChildIndex;
	// fChildren.changes() when fChildIndex last matched the list.
	UInt32 fIndexedChanges = 0;
	bool fIndexed = false;
};

// Drawing order of page items: a before b when a's layer stands lower in the
// reference document's layer list, or when b follows a in a's text chain.
// Reading order: by the stroke-path boxes (left first or top first), then the
// placeholder repetition parents, then drawing order. Both are false for a
// null item. The reference document and the left-first flag are file-level
// state set around a sort by sort_items_by_z / sort_items_by_xyz; the
// comparators are not re-entrant.
bool sortByZ(chierarchy* a, chierarchy* b);
bool sortByXYZ(chierarchy* a, chierarchy* b);
// Stable sorts of a non-owning item list against doc.
void sort_items_by_z(chierarchies& items, cdocument* doc);
void sort_items_by_xyz(chierarchies& items, cdocument* doc, bool leftFirst);

// While one lives, each sort remembers where the chained items it sorted
// stand in their chains, and the next sort's walks back along a chain stop
// at them instead of running on to the chain's first frame: sorting pages in
// turn costs what each page holds, however long the chain before it. Only
// the last sort's items are kept; they are dropped when frame links changed
// (chain_link_changes) and when the run ends. Runs nest (the inner one
// remembers for itself).
class z_order_run {
public:
	z_order_run();
	~z_order_run();
	z_order_run(const z_order_run&) = delete;
	z_order_run& operator=(const z_order_run&) = delete;

	// What the sorts of this run remember (cpage_export.cpp).
	struct memory;
	memory& remembered() const { return *fMemory; }

private:
	std::unique_ptr<memory> fMemory;
	z_order_run* fOuter = nullptr;
};

// Pages; clear(true) deletes them, the destructor only empties.
class cpages : public typedlist<cpage> {
};
