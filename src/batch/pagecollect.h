#pragma once
// Which page items of one page the page-based reports list, and how: the
// export formats and the flags word made from the request's "content" and
// SVG options, the master items that show on a page, the items of a page in
// the order the element list reports them, and the page callback of the
// placeholder list.
//
// Ownership: returned lists are new and belong to the caller.
//
// Failure: an unknown word in "content" stores 0x83823 in the context's
// error; the callbacks then answer null.
//
// Threads: main thread only.

#include <vector>

#include "batch/cmdcontext.h"
#include "sdk/uid.h"

class LongintList;
class XMLNodes;

namespace server {

// The text export codes of the words of "content" (default "plain") in
// their order: plain 0, tagged 3, xml 15 (elements only), xhtml 17, raw 18
// (3 for placeholders), none nothing; "properties" (elements only) sets
// properties. 0, or 0x83823 (also stored in the context's error) for any
// other word.
ErrorCode read_export_formats(CmdContext& cmdContext, bool forPlaceholders, LongintList& formats, bool& properties);
// The flags word the node writers get from the SVG, placeholder, overset
// and size options; the placeholder list knows fewer bits.
int32 get_export_flags(const CmdContext& cmdContext, bool forPlaceholders);

// Opens up a list: every item with children replaced by its descendants,
// each item once.
void open_up(UIDList& list);

// One page item to report, with its place among the page's items.
struct page_element {
	UIDRef item;
	int32 zindex;
	bool ismaster;
};

// The items the element list reports for a page, by the context's page
// scope: the master items shown on the page (opened up, back to front), then
// the page's own items (in properties mode with the local overrides of
// master items and the groups holding the items; outside it groups resolved
// into their members; back to front); each in scope (and, with a product
// group scope, in the target group).
std::vector<page_element> collect_page_elements(CmdContext& cmdContext, const UIDRef& spreadRef,
	const UIDRef& pageRef, bool properties);

// The placeholder nodes of a list of page items: none in this system (null).
XMLNodes* create_placeholder_nodes(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, UIDList* frameList, int32 zindex, bool isMaster, int32 flags,
	LongintList* exportFormats, double xoffset, double yoffset);
// The page callback of the placeholder list: a new list (empty in this
// system), or null after an unknown content word.
XMLNodes* get_page_placeholders(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void* processInfo);

}  // namespace server

// Fills frames with the master items that show on the page (its master
// page's items, then those of the masters it is based on, nearest first):
// 0, or -1 when the page shows no master spread.
ErrorCode getMasterPageFrames(const CmdContext& cmdContext, const UIDRef& spreadRef, const UIDRef& pageRef,
	UIDList& frames);
