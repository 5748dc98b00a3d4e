#pragma once
// Batch document operations that exist in the interface (their calls are
// dispatched, their arguments read and logged) but are not carried out here:
// placing a document as a snippet, generating a PDF or a Flash file of
// pages, exporting parts as IDML and executing a page template. Each shows
// "# Vomra API Call '<name>' not implemented for now." once per process and
// answers -1199; none reads its arguments, touches the document or writes a
// file.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "sdk/uid.h"

namespace server {

// 0 as the id of the group it would make; -1199 in cmdContext.error.
int32 place_document(CmdContext& cmdContext, const cstring& snippetPath, double x, double y, bool createGroup);
ErrorCode create_pdf(CmdContext& cmdContext, LongintList& indexes, const cstring& pdfProfile, const cstring& path);
ErrorCode export_idml(CmdContext& cmdContext, const cstring& idmlPart, const cstring& tmpPath);
ErrorCode create_swf(CmdContext& cmdContext, LongintList& indexes, const cstring& path);
ErrorCode exec_template(CmdContext& cmdContext, int32 templateID, const idtype& recordid, UIDRef& destRef,
	const cstring& pathout);

}  // namespace server
