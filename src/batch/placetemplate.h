#pragma once
// Placing templates in batch calls: one template (a stored set of page
// items for one data record) onto a page at a position, directly through
// the template inserter or, on a page with a page template, through the
// product-building engine at the page-template element nearest to the
// position; onto the page under a spread position; or just before or after
// an existing product group. The new group's id goes to the context's
// targetID; a successful placement is followed by a re-flow of the page at
// the requested level ('iQRF', 'iQRC', 'iQRS', 'iQRN').
//
// Positions are points: page positions from the page's top left corner,
// spread positions from the top and the left edge of the spread's first
// page.
//
// Failure: 538636 for a spread placement whose target is no spread, 538641
// for a placement or re-flow that answered 118, 538644 for a page that
// cannot be read, 538645 for a position off the page or no page under a
// spread position, -1 without page list; otherwise the code of the
// inserter, the engine, the group search or the re-flow.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "batch/servercodes.h"
#include "sdk/uid.h"

class cspread;
struct build_request;

namespace server {

// The build request of a call that places the products of list (made by
// PS::create_productlist, still the caller's) from page pageNum on with page
// template pageTemplate: the context's document (the front document when it
// names none), active layer, page item, build flags and pre-script.
build_request call_build_request(const CmdContext& cmdContext, clist* list, int32 pageNum, int32 pageTemplate);

// The sequence number of the element of page template pageTemplateID that
// holds (x_in, y_in) on the page (1 pt of tolerance on every side): the
// first such element, with queryNearest the one whose top left corner is
// nearest (the first wins a tie); 0 when none holds it.
int32 find_element_sequence(long pageTemplateID, double x_in, double y_in, const UIDRef& pageRef, bool queryNearest);

// Direct placement on pageRef (the null reference: page 1); with the option
// "snap-to-template" and a positive templateID through the engine form and
// the page template of the scope's page.
ErrorCode place_template(CmdContext& cmdContext, const UIDRef& pageRef, long templateID, const idtype& recordID,
	double x, double y, long reorg, bool dosave);
// Placement through the product-building engine at the element of
// pageTemplateID nearest to (x, y).
ErrorCode place_template(CmdContext& cmdContext, const UIDRef& pageRef, long templateID, const idtype& recordID,
	double x, double y, long pageTemplateID, long reorg, bool dosave);
// The context's targetRef is a spread: direct placement on the page under
// the spread position x, saving on.
ErrorCode spread_place_template(CmdContext& cmdContext, long templateID, const idtype& recordID, double x, double y,
	long reorg);
// Placement on the first page of group groupID, 1 pt above its box (before)
// or 1 pt below it; 0 when the group has no first page.
ErrorCode insert_template(CmdContext& cmdContext, long groupID, long templateID, const idtype& recordID, long reorg,
	bool before);

namespace utils {
// The page of spread under the spread position x (the pages' widths added
// from left to right; past the last page the last one) and the sum of the
// widths left of it (all widths past the last page): 0; 538644 for a page
// that cannot be read; 538645 when y lies below a page walked.
ErrorCode page_at_spread_position(cspread* spread, double x, double y, UIDRef& page, double& leftOffset);
}  // namespace utils

}  // namespace server
