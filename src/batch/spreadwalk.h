#pragma once
// The one walk over the spreads (or master spreads) of a document that the
// page-based reports share. The walk applies the spread and page scope of
// the request, asks three callbacks for the nodes of each spread, of its
// page list and of each page, and assembles what they return into the
// report; spreads and pages that give no node leave no trace. The master
// walk also writes the description of every master spread.
//
// Ownership: the walk owns what the callbacks return: it attaches or
// deletes the spread and pages elements and deletes every returned list
// after taking over its nodes.
//
// Failure: -1 for a document without spread list; the error a page callback
// leaves in the context (returning null) ends the walk and is returned. The
// nodes of earlier spreads stay in the tree; callers delete the report.
//
// Threads: main thread only.

#include "batch/cmdcontext.h"
#include "sdk/uid.h"

class XMLNode;
class XMLNodes;
class cmasterspreadlist;
class cspreadlist;

namespace server {

// A new unattached element for the spread or for its pages, or null (the
// current root then takes its place).
typedef XMLNode* (*spread_callback)(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);
typedef XMLNode* (*pages_callback)(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);
// A new list of nodes for one page, or null.
typedef XMLNodes* (*page_callback)(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double yoffset, void* processInfo);

// Walks in_spreadList when given, else the master spreads of
// in_masterSpreadList (the master walk), else the document's spreads.
ErrorCode iterate_spreads(CmdContext& cmdContext, XMLNode* in_root, spread_callback spreadCallback,
	pages_callback pagesCallback, page_callback pageCallback, void* processInfo,
	const cmasterspreadlist* in_masterSpreadList, const cspreadlist* in_spreadList);

// The flat callbacks: null, so that page nodes go straight into the root.
XMLNode* spread_flat(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);
XMLNode* pages_flat(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);
// A new "pages" element.
XMLNode* pages_node(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);
// The spread's description ("spread" with its record, page count, size,
// bleed and slug); null when the spread or the page list cannot be reached.
XMLNode* spread_node(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex);

}  // namespace server
