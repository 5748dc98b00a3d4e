#pragma once
// Putting page items in order: Arranger (z-order questions and moves of
// single page items) and UIDRefList with its base SortableUIDList (a list of
// UIDRefs sorted with one of five ordering callbacks and turned back into a
// UIDList).
//
// Stacking order: in a page's or group's list of children (and in a page's
// frame list) the first element is at the back, the last in front.
//
// Ordering callbacks take two UIDRef pointers and give 1 when the first goes
// before the second, else 0 (also when either pointer is null). They are the
// less-than predicate of a stable merge sort that stays defined when a
// callback is not a strict weak order (several of them are not): elements
// neither of which goes first keep their relative order.
//
// Ownership: a SortableUIDList owns its UIDRef elements (the destructor
// deletes them; clear(false) only empties the list). Arranger's list is not
// owned and not used by its operations.
//
// Failure: results only: -1 (ZMove, move_hier), false, or an unchanged list.
// Nothing is logged.

#include "base/clist.h"
#include "document/interfaceptr.h"
#include "sdk/uid.h"

class chierarchy;
class chierarchies;
class cpage;

typedef int (*cmp_func)(UIDRef* a, UIDRef* b);

// Column by column (left first), top to bottom within a column, by the items'
// inner stroke boxes with the tolerant comparisons.
int sortFramesByPosition(UIDRef* a, UIDRef* b);
// Row by row (top first), left to right within a row.
int sortFramesByPositionRowwise(UIDRef* a, UIDRef* b);
// By page number; items on the same page (or both on none) are equal, an
// item on no page (-1) goes first; inline items and non-items are equal to
// everything.
int sortFramesByPage(UIDRef* a, UIDRef* b);
// By UID value.
int sortFramesAscending(UIDRef* a, UIDRef* b);
// By the positions of the top frames in the frame list of a's page (back
// first); items of different documents, or whose top frames lie on another
// page than a's, are equal.
int sortFramesByZOrder(UIDRef* a, UIDRef* b);

class SortableUIDList : public typedlist<UIDRef> {
public:
	SortableUIDList() = default;
	SortableUIDList(const SortableUIDList&) = delete;
	SortableUIDList& operator=(const SortableUIDList&) = delete;
	// Deletes the elements.
	virtual ~SortableUIDList() { typedlist<UIDRef>::clear(true); }

	// Position -1 or at or past the end appends; otherwise the element goes
	// in front of the element at that position. The list takes ownership.
	void insert(UIDRef* ref, SInt32 position = kNoPosition);

protected:
	// Stable sort with fn as less-than predicate; nothing for a null fn.
	void sort_with(cmp_func fn);
};

class UIDRefList : public SortableUIDList {
public:
	IDataBase* db = nullptr;  // not owned

	explicit UIDRefList(IDataBase* database) : db(database) {}
	// db becomes list's database and the list is copied; the callback is not
	// used (callers sort afterwards).
	explicit UIDRefList(const UIDList& list, cmp_func = nullptr);

	// Appends one new UIDRef (db, UID) per UID of list, in its order.
	void copy(const UIDList& list);
	UIDRefList& sortByZOrder();
	UIDRefList& sortByPosition();
	UIDRefList& sortByPage();
	// Sorts with fn; nothing for a null fn.
	UIDRefList& doSort(cmp_func fn);
	// The UIDs in the current order over db; an empty list when db is null.
	operator UIDList();
};

class Arranger {
public:
	enum ZMoveType : int32 { kToFront = 0, kToBack = 1, kForward = 2, kBackward = 3 };

	UIDList* fList = nullptr;  // not owned; not used by the operations
	bool16 fSorted = false;

	Arranger(UIDList* list = nullptr, bool16 sorted = false) : fList(list), fSorted(sorted) {}
	virtual ~Arranger() = default;

	// Whether the item is the front-most (last) / back-most (first) of the
	// frames of its page on its layer, sub-frames included; false for an
	// empty handle, an item on no page or not among those frames.
	virtual bool16 IsInFront(InterfacePtr<chierarchy> item);
	virtual bool16 IsAtBack(InterfacePtr<chierarchy> item);

	// a orders before b: by the positions of their top frames' layers in the
	// document's layer list, then by the top frames' z-orders. False for
	// empty references, different databases, non-items or no document.
	bool16 IsLessThan(const UIDRef& a, const UIDRef& b);
	// -1 for an empty handle, else the item's z-order.
	int32 NodeDepth(InterfacePtr<chierarchy> item);
	// Sort in place, the front-most / back-most item first; nothing for a
	// null list or fewer than two UIDs.
	void SortItemsFrontToBack(UIDList* list);
	void SortItemsBackToFront(UIDList* list);
	// Moves the item among its siblings (group members or page items); -1
	// for an empty reference, an inline item, a non-item, an item without
	// parent or with a parent that is neither a group nor a page.
	ErrorCode ZMove(const UIDRef& item, const ZMoveType& how);
	// Moves item in siblings; 0 also when nothing moved, -1 for a null list
	// or item or an item not in the list.
	ErrorCode move_hier(chierarchies* siblings, chierarchy* item, const ZMoveType& how);
};
