#pragma once
// The page templates of pages for batch operations: the page-template
// report, the template id a page carries and assigning a template to pages.
//
// Ownership: nothing is kept; the report is never made (no tree).
//
// Failure: below; a page's own status while a template is assigned (no
// page-type entry, no fitting opposite template, the master's answer) is not
// passed on.
//
// Threads: main thread only.

#include "batch/cmdcontext.h"

class XMLNode;

namespace server {

// The page-template report: none for every request (null).
XMLNode* get_pagetemplate(CmdContext& cmdContext);
// The template id of the page the scope picks (spread scope: the target
// spread's first page; page scope: the target page; else the document's
// first page). 0 without spread or page; a failed lookup leaves its code in
// the context's error and answers 0.
int32 get_template_id(CmdContext& cmdContext);
// The template id in the page's page info; -1 when the lookup fails.
int32 get_template_id(const UIDRef& page);
// Assigns template templateID to the target spread's pages or the target
// page, and with "apply-following" to the pages after the last one handled
// (other scopes: every page; "EMPTY": only those still without template);
// the template's master with "apply-master" (on by default). False when the
// target spread or the page list cannot be reached.
bool set_template_id(CmdContext& cmdContext, int32 templateID);
// Binds the page to the template again (the template's page settings
// applied anew): true, false for a reference that names no page.
bool set_template_id(const UIDRef& page, int32 templateID);

}  // namespace server
