#pragma once
// Document set-up of the batch API (page size, margins, bleed and slug from
// the call's options), the root element that opens every XML report, and the
// small document utilities the operations share. Also the batch operations
// this system accepts without carrying them out.
//
// Ownership: create_rootnode returns a new detached tree the caller owns.
//
// Failure: document_setup answers 538642 for a missing page list, a page
// entry that is no page or a missing document object, else the result of the
// resize; changes made before a failure stay. Bleed or slug given in part
// are logged and ignored. The other functions cannot fail beyond what each
// line says.
//
// Threads: main thread only.

#include <vector>

#include "base/cstring.h"
#include "batch/cmdcontext.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class XMLNode;

namespace server {
namespace utils {

// The report root: name (with "xmlns:vkt" schema, "xmlns:xsi" and
// "xsi:schemaLocation" while "xmlschema" is on; else the part of name after
// its first colon), the creator, version and revision, the scope and target
// attributes and the document's path, name and state flags.
XMLNode* create_rootnode(const CmdContext& cmdContext, const cstring& name, const cstring& schema,
	const cstring& schemalocation);
// "document", "spread", "page", "vomragroup", "placeholder", "element"; "".
cstring scope_name(CmdContext::Scope scope);
// Whether the comma-separated words of "content" (default "plain") hold word
// exactly.
bool content_has_word(const CmdContext& cmdContext, const cstring& word);
// The words of "content" (default "plain") in order, exactly as given.
std::vector<cstring> content_words(const CmdContext& cmdContext);

// 1219 for the null reference, 0 with the page's size or margins, -1 for a
// reference that names no page (the output untouched).
ErrorCode get_pagesize(const UIDRef& pageRef, PMPoint& size);
ErrorCode get_pagemargins(const UIDRef& pageRef, PMRect_& pagemargins);
// The bounding box of the listed page items; the empty rectangle for an
// empty list. firstPageOnly has no effect.
PMRect_ bbox2(const UIDList& iframes, bool firstPageOnly);

// Accepted and not carried out: 0, nothing saved.
ErrorCode save_document(const UIDRef& docRef, bool justDoIt);
// A batch call this system does not carry out: the error alert "# Vomra API
// Call '<call>' not implemented for now." unless alerted (which it sets, so
// that each call alerts once a run); -1199.
ErrorCode not_implemented(bool& alerted, const char* call);

}  // namespace utils

// Margins, bleed, slug and size of the context's document from its options;
// with applyAdaption the frame layout rules adapt the items to a new size.
ErrorCode document_setup(CmdContext& cmdContext, bool applyAdaption);
// Whether the document of that database is open; false for the null
// reference.
bool findInDocList(const UIDRef& docRef);

// Accepted and not carried out: 0 / no report.
ErrorCode run_panel_action(CmdContext& cmdContext, int32 actionID, const cstring& selection);
XMLNode* get_docstyles(CmdContext& cmdContext);
// Not available: the first call of a run alerts "# Vomra API Call
// 'documentCreate' not implemented for now."; every call answers -1199.
ErrorCode document_create(CmdContext& cmdContext, const cstring& destPath);

}  // namespace server
