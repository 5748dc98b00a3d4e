#pragma once
// Page templates in batch calls: reading and setting the page template of
// pages. A template fits a page unless it is a left-page template (page
// type 1) on a right page or a right-page template (2) on a left page; a
// template that does not fit is replaced by its opposite. Setting stores
// the template id in the page's page information, can apply the
// template's master spread (the first of its comma-separated master names
// that the document has; a name without "-" is looked up as "-" + name) and
// can continue over the following pages, the templates alternating along
// them.
//
// Ownership: nothing is kept.
//
// Failure: FixPageTemplate answers 1269 for a template id of 0 or less or an
// unknown template, 1270 when no fitting opposite exists, else the master's
// result; the page information is written also after 1269 and 1270 as long
// as the id is above 0. The batch set_template_id does not pass these on.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

class XMLNode;

constexpr ErrorCode kPageTemplateNotFoundErr = 1269;
constexpr ErrorCode kPageTemplateOpositeNotFoundErr = 1270;

// The master spread the template names for the page; 0 for none.
UID GetMasterPage(int32 fPageTemplate, const UIDRef& fPageRef);
// Applies that master spread to the page; 0 for a template id of 0 or less
// or a nil page.
ErrorCode ApplyMasterPage(int32 fPageTemplate, const UIDRef& fPageRef);
// Checks the template against the page's side (taking the opposite in
// place), then writes the page information and applies the master as asked.
ErrorCode FixPageTemplate(int32& fPageTemplate, const UIDRef& fPageRef, bool setInfo, bool setMaster);

namespace server {

// The pages of the scope (every page of a spread target, a page target),
// then with "apply-following" the later pages of the document ("EMPTY": only
// those without a template). Reads "apply-master" (default on). False for a
// spread scope whose target is no spread, or when the following pages are
// asked for and the document has no page list.
bool set_template_id(CmdContext& cmdContext, int32 templateID);
// FixPageTemplate with the id, writing the information and applying the
// master; true when it answered 0.
bool set_template_id(const UIDRef& pageRef, int32 templateID);
// The template id of the scope's page (the first page of a spread target,
// a page target, else the document's first page); 0 when the page cannot be
// reached or carries none (the reading error then in the context's error).
int32 get_template_id(CmdContext& cmdContext);
// The template id stored on the page; -1 when it carries none.
int32 get_template_id(const UIDRef& pageRef);
// The page-template report is not given: null.
XMLNode* get_pagetemplate(CmdContext& cmdContext);

}  // namespace server
