#pragma once
// The spread list, notes, guides and XML tag reports of a document, and the
// notes call that is accepted without being carried out.
//
// Ownership: every report is a new detached tree the caller owns.
//
// Failure: null when the part of the document a report reads cannot be
// reached; set_notes answers -1199.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "batch/cmdcontext.h"

class XMLNode;
class XMLNodes;

namespace server {

// The namespace of spread lists.
extern const char* const kSpreadListNamespace;

// "vkt:spreadlist": the master spreads ("masterspreads", each with its full
// name, UID and whether a page uses it) and the spreads in scope with their
// pages ("spreads", by the spread walk); null when the walk fails (its error
// stays in the context).
XMLNode* get_spreads(CmdContext& cmdContext);
// The page callback of the spread list: a new list holding one "page" with
// its numbers, record, type, master, page template and dimensions.
XMLNodes* get_page_info(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex, const UIDRef& pageRef,
	int32 pageIndex, double xoffset, double yoffset, void* info);

// "notes" with one "note" per note of the document, in note order.
XMLNode* get_notes(CmdContext& cmdContext);
// A copy of the guides the document keeps from its file, else an empty
// "guides".
XMLNode* get_guides(CmdContext& cmdContext);
// "xml_tags" with one "xml_tag" (uid, name, coloruid) per tag.
XMLNode* get_tags(CmdContext& cmdContext);
// Not available: the first call of a run alerts "# Vomra API Call
// 'setNotes' not implemented for now."; every call answers -1199.
ErrorCode set_notes(CmdContext& cmdContext, const cstring& notes);

}  // namespace server
