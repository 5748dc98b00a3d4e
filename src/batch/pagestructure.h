#pragma once
// The page structure of a document for batch operations: applying a master
// by name, adding spreads or pages after a position, deleting spreads or
// pages from the target on.
//
// A master name splits at its first "-" into prefix and base name ("B-Master":
// prefix "B", base name "Master"); a name without "-" has an empty prefix.
//
// Ownership: the pages and spreads belong to the document.
//
// Failure: result codes (below); pages added or deleted before a failure
// stay added or deleted.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "batch/cmdcontext.h"

class cdocument;

namespace server {

// The UID of the master spread named name in doc; 0 for an empty name or
// none of that name.
UID find_master(cdocument* doc, const cstring& name);
// The master to the target page or to each page of the target spread (the
// first refusal stops): 1220 no such master, -1 master unreadable or a
// target that is neither page nor spread, else set_masterspread's code.
ErrorCode apply_masterpage(CmdContext& cmdContext, const cstring& masterpage);
// Adds count spreads (spread scope: "pages-per-spread" pages each, the
// document's setting below 1) or count pages behind parentID: 201 without
// document, 1219 for a spread at parentID without last page, -1 when a page
// cannot be added (adding stops), else 0.
// The calls of one call file add at most VOMRA_LIMIT_CALL_FILE_PAGES pages
// together (base/runlimits.h); a call that asks for more adds what is left
// and warns. A call's pages are added in one step (cdocument::insert_pages).
ErrorCode add_spread_or_page(CmdContext& cmdContext, const cstring& masterpage, long count, long parentID);
// Starts the page budget of a call file (vomraapi::run) afresh.
void reset_added_pages();
// Deletes count spreads (spread scope) or pages (page scope) from the
// target on, all up to the end for a count below 0 or past the end; 0 for
// count 0 and other scopes. 538628 without document, 538636 target spread
// not found, 538634 target page or a page to delete not found.
ErrorCode delete_spread_or_page(CmdContext& cmdContext, long count);

}  // namespace server
