#pragma once
// The page-item list of the current data pool (table pageitems of a
// database pool, "pageitems.xml" of an XML data folder): one record per
// page item with its spread position, its variants for the page sides, its
// continuation and its memberships, and the lookups product building and
// the scripts ask of it (names, the six ids of a page item's group of
// variants, whether two page items belong together).
//
// The list reloads itself whenever the data pool was logged in anew (its
// start time differs from the one the list was loaded for); snippets (kind
// 2) are never listed. The products service's own list
// (IProductsServiceUtils::load_pageitems, with frame rules, build scripts
// and domains) is loaded once until it is released.
//
// Failure: no data pool keeps the old list; a statement that cannot run
// leaves the list empty. Nothing reaches the user.
//
// Threads: main thread only; the lists are process-wide and unguarded.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmrect.h"
#include "sdk/pmstring.h"

class IPageItemsServiceUtils {
public:
	class simple {
	public:
		int32 id = 0;
		cstring name;
		cstring path;
		PMRect_ rect;
		int32 spreadID = 0;  // SpreadTypesEnum
		int32 leftID = 0;
		int32 middleID = 0;
		int32 rightID = 0;
		int32 kindID = 0;  // PageKindsEnum
		uint32 active = 3;
		int32 continueID = 0;
		int32 formatID = 1;
		StringList groups;  // sorted memberships; owned

		simple() = default;
		simple(const simple&) = delete;
		simple& operator=(const simple&) = delete;
		~simple() { groups.clear(true); }

		// The variants for left, middle and right pages (see the table in
		// pageitemlist.cpp).
		void get_ids(long& left, long& middle, long& right) const;
	};

	class simples : public typedlist<simple> {
	public:
		simples() = default;
		simples(const simples&) = default;
		~simples() { clist::clear(false); }
	};

	// Brings allPageitems up to date with the current data pool.
	static void load_all_pageitems();
	// The first record of ID, or null.
	static simple* find_pageitem(long ID);
	// Six ids: the variants of ID (0 to 2) and of its continuation (3 to 5).
	// False for a null ids (nothing written) or a page item not listed (all
	// six 0).
	static bool get_ids(long ID, long* ids);
	// The six ids of pid's group of variants, found from either end of the
	// continuation; 0, or -1 (all six 0) for 0 or less or an unlisted id.
	static ErrorCode get_smart_group(long pid, long* ids);
	static bool same_smart(long pid1, long pid2);
	// same_smart, or the two page items share a membership.
	static bool close_friends(long pid1, long pid2);
	static PMString get_name(long ID);
	static void release_pageitems();

	// The memberships text ('a', "b", ...): quoted strings while a comma
	// follows, appended to groups and sorted ascending by bytes.
	static void read_memberships(const cstring& text, StringList& groups);

	static simples allPageitems;
	static cstring allPageitemsInited;  // start time of the pool loaded for (14 digits), or empty
};
