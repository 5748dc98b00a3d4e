#pragma once
// sclinklist, the script type LinkList: links (sclink.h) to the placeholders
// of a page, a frame list or a text range, collected through the placeholder
// walker (ITagLinkServiceUtils::collect_placeholders) and ordered by rows,
// columns, stacking order or against the walker's order; or links inserted
// by hand that stand for placeholder definitions or data records (the
// list's type). The page frames of a page with a layer filter, the orders of
// found placeholders and the definitions a list stands for are here too.
//
// The linklist:: rows (sclinklist.cpp, linklistactions.cpp, tocentries.cpp)
// join the host's table at start-up (script::add_rows).
//
// Ownership: the list owns its links; collect, clear_links and the end of
// the list delete them (their script handles end first). A link taken out
// of the list (remove, remove_pos) is no longer in it and is not deleted by
// a clear; it stays readable through its handle and ends with the list.
// Threads: main thread only.

#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "placeholders/sclink.h"
#include "placeholders/tagrefs.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"

class ctextmodel;
class PlaceholderDefinitions;
class PlaceholderDefinitions_;

class sclinklist_base : public typedlist<sclink> {
};

class sclinklist : public sclinklist_base {
public:
	enum { kAny = 0, kPlaceholders = 1, kRecords = 2 };
	enum Sorttype { noSort = 0, sortColumnwise = 1, sortRowwise = 2, sortByZOrder = 3 };

	const int32 type;

	explicit sclinklist(int32 type) : type(type) {}
	sclinklist(const sclinklist&) = delete;
	sclinklist& operator=(const sclinklist&) = delete;
	virtual ~sclinklist();

	// The placeholders of page number page of the front document (1-based),
	// or of frames when given: -1 for no such page, the error of
	// get_allpageframes, else 0.
	virtual ErrorCode collect(int32 page, const cstring& layer, tagref::findType itype, Sorttype sorttype,
		bool mustLinked, bool checkTextCoordinates, PlaceholderDefinitions_* plids, UIDList* frames);
	// The placeholders of a text range, by position; 0.
	virtual ErrorCode collect(ctextmodel* textModel, int32 pos, int32 len, bool mustLinked,
		bool checkTextCoordinates, PlaceholderDefinitions_* plids);

	// Deletes every link (ending its script handle first).
	void clear_links();
	// Takes the link out of the list without deleting it.
	void take_out(sclink* link);
	// Takes every link match answers true for out of the list, in one walk.
	template <class Match>
	void take_out_matching(Match match)
	{
		std::vector<sclink*> keep;
		for (sclink* l = first(); l; l = next())
			(match(*l) ? fTaken : keep).push_back(l);
		clear(false);
		for (sclink* l : keep)
			insert(l, -1);
	}

	// The page's items, those of one layer when layer names one ("--visible--",
	// "--active--", a layer name; an unknown name keeps all): 1219 for a nil
	// page, -1 without page object, else 0.
	static ErrorCode get_allpageframes(const UIDRef& pageRef, const cstring& layer, UIDList& list,
		bool16 includePBItems);
	// The layer test (items/layertest.h).
	static bool check_layer(const UIDRef& pageItemRef, int32 layerIndex);

private:
	std::vector<sclink*> fTaken;  // taken out, owned until the list ends
};

// Orders of found placeholders: true when a stands before b; false when
// either is null.
bool SortFramesByRow(const tagref* a, const tagref* b);
bool SortFramesByCol(const tagref* a, const tagref* b);
bool SortFramesByZOrder(const tagref* a, const tagref* b);
bool SortFramesByPage(const tagref* a, const tagref* b);
bool SortByPosition(const tagref* a, const tagref* b);
// Stable sort of refs by less.
void sort_tagrefs(std::vector<tagref*>& refs, bool (*less)(const tagref*, const tagref*));

// The 0-based index of the page of a page item (inline frames by their
// outer frame); 0 without page, -1 for a page outside the page list.
int32 get_page_index(const UIDRef& frameRef);
// A position in a table cell of the story mapped to its table's anchor; the
// position itself otherwise.
int32 get_table_anchor(ctextmodel* textModel, int32 textIndex);
// One definition per link of src (placeholder id, pairs, action type); the
// caller deletes the list.
PlaceholderDefinitions* create_placeholder_defs(sclinklist* src);

namespace sclinklists {

// The link list argument i names; null for none.
sclinklist* list_arg(const script::callargs& a, int i = 0);

extern const script::rowtable kListRows;

}  // namespace sclinklists
