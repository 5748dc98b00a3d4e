#pragma once
// The product-group report: every product group with page items in the
// call's scope, the pages it covers and the frames it has on each page; the
// list types the report gathers its groups in, the page callback that
// gathers them and the writer of one group; and the placeholder report,
// which walks the pages the same way.
//
// Ownership: pageframes_lists owns its page entries, the gathered-group map
// of the report holds new vomragroup_data entries that the report deletes
// after writing them; every report is a new detached tree the caller owns.
//
// Failure: the reports answer null when no root is made or the spread walk
// fails (its error stays in the context); gathered data is freed then.
//
// Threads: main thread only.

#include <map>

#include "base/clist.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

class XMLNode;
class XMLNodes;

namespace server {

// The frames of one product group on one page.
struct pageframes_list {
	UIDList frames;
	UIDList masterFrames;
	UIDRef pageRef;
	UIDRef spreadRef;
	int32 pageIndex;
	int32 spreadIndex;
	double xoffset;

	pageframes_list(UIDRef theSpreadRef, long theSpreadIndex, const UIDRef& thePageRef, long thePageIndex,
		double theXoffset);
};

// An owning list of page entries: the destructor deletes them.
class pageframes_lists : public typedlist<pageframes_list> {
public:
	pageframes_lists() = default;
	pageframes_lists(const pageframes_lists&) = delete;
	pageframes_lists& operator=(const pageframes_lists&) = delete;
	~pageframes_lists() { clear(true); }
};

// An owning list of UID lists: the destructor deletes them.
class UIDListList : public typedlist<UIDList> {
public:
	UIDListList() = default;
	UIDListList(const UIDListList&) = delete;
	UIDListList& operator=(const UIDListList&) = delete;
	~UIDListList() { clear(true); }
};

// One gathered product group.
struct vomragroup_data {
	int32 groupID;
	pageframes_lists pages;
	int32 firstPageIndex;
	int32 firstSpreadIndex;
	idtype recordID;
	int32 pageitemID = 0;

	vomragroup_data(long theGroupID, long theFirstSpreadIndex, long theFirstPageIndex, idtype theRecordID);
};

// Ascending unsigned ids.
struct cmp_ids {
	bool operator()(uint64_t a, uint64_t b) const { return a < b; }
};

// The gathered groups by group id.
typedef std::map<uint64_t, vomragroup_data*, cmp_ids> vomragroup_map;

// The entry of id; null.
vomragroup_data* map_get(vomragroup_map& map, uint64_t id);

// The namespaces of group and placeholder lists.
extern const char* const kGroupListNamespace;
extern const char* const kPlaceholderListNamespace;

// "vkt:grouplist" with one "group" per product group in scope, in ascending
// group id; null when the walk fails.
XMLNode* get_vomragroups(CmdContext& cmdContext);
// The page callback of the group list: gathers the groups of the page's
// master items and own items (by the page scope) into processInfo, a
// vomragroup_map; a new empty list.
XMLNodes* get_page_vomragroups(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void* processInfo);
// A new unattached "group" for one gathered group. Flags: 0x4 or 0x8 the
// group's bounding box on each page, 0x10 each frame's SVG box and area,
// 0x20 its SVG box only.
XMLNode* create_group_node(CmdContext& cmdContext, vomragroup_data* data, int32 flags);

// "vkt:placeholderlist" with an empty "placeholders" filled by the
// placeholder page callback; evaluateSync and markChanges set "eval-sync"
// and "mark-changes" to "true" (false leaves them). Null when the walk fails.
XMLNode* get_placeholders(CmdContext& cmdContext, bool evaluateSync, bool markChanges);

}  // namespace server

// A page item's area as a percentage of the area of its spread (with
// spreadRelative) or of its page, of the area inside the page margins with
// checkMargins; 0 when the item, its spread or page cannot be reached or
// that area is 0.
double get_relative_size(const UIDRef& itemRef, double size, bool checkMargins, bool spreadRelative);
