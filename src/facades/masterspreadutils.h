#pragma once
// IMasterSpreadUtils: master spreads sorted by their bases, the ancestors of
// a master, overrides of master items on pages, the pages using masters and
// the masters no page uses.
//
// A master spread may be based on another one (cmasterspread::fParent); the
// walks along these bases stop at a UID met before, so a cycle of bases ends
// them without a hang. A page keeps the master items it overrides in its
// override list as pairs (master item UID, page item UID).
//
// Ownership: the facade holds nothing. The copies an override makes belong to
// the page, like every page item.
//
// Failure: missing lists, documents or objects make the operations do
// nothing, or give false, 0 or an empty list. OverrideMasterPageItem gives
// true only when it copied the item and recorded the overrides.

#include "base/order.h"
#include "document/cdocument.h"
#include "document/interfaceptr.h"


class IMasterSpreadUtils : public service {
public:
	// sorted receives the UIDs of all master spreads, each after the masters
	// it is based on; unrelated masters keep document order.
	void TopoSortMasterSpread(cmasterspreadlist* masters, UIDList* sorted);
	// ancestors receives master, its base, the base's base and so on (a base
	// UID naming no master ends the list; a UID met before is not repeated).
	void GetAncestorsOf(cmasterspreadlist* masters, UID master, UIDList* ancestors);
	// Whether page's override list has a pair for masterItem.
	bool16 IsMasterItemOverriddenOnPage(UIDRef masterItem, UIDRef page);
	// Copies masterItem's top-level group, with all frames threaded to text
	// frames inside it, onto page (each copy on its source's layer and at its
	// source's position) and records an override pair for every copied
	// object; overriddenItem (when given) receives the copy of masterItem.
	// False when nothing was copied: an empty argument, no page or override
	// list, no page item behind masterItem. The undoability has no effect.
	bool16 OverrideMasterPageItem(UIDRef masterItem, UIDRef page, int32 undoability, UIDRef* overriddenItem);
	// Extends items with the top-level groups of every frame threaded to a
	// text frame in them, until a pass adds nothing.
	void get_closure(UIDList& items);
	// pages receives the pages (document order) whose master is in masters;
	// the count of them. 0 and nothing else for a null pages list.
	int32 CountPagesWithMaster(UIDList* masters, int32*, UIDList* pages);
	// The master spreads no page uses, in document order; an empty list
	// without database for an empty handle.
	UIDList GetUnusedMasterUIDs(InterfacePtr<cdocument> doc);
};
