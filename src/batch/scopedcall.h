// The argument frames shared by the document calls: a call with a document
// path, and a call named by its scope word with "scope" and "parent"; and
// the boolean answer and the group-id translation the calls share.

#pragma once

#include <functional>

#include "base/cstring.h"
#include "batch/handlerframe.h"

class DataPanelScriptProvider;

namespace batch {

// The log, profiler and trace names of a call (the first two after the
// scope's display name).
struct call_names {
	const char* log;
	const char* profiler;
	const char* js;
};

// The frame of a call with a document path: "path" first, then the call's
// other arguments (args; "options" among them), the context bound to the
// front document, its target (target; a non-zero answer is the result) and
// the operation (op).
long run_document_call(handler_frame& frame, const cstring& options, const std::function<bool(handler_frame&)>& args,
	const std::function<long(CmdContext&)>& target, const std::function<void(CmdContext&)>& op);

// run_document_call for the calls whose arguments end with "options" and
// "resultPath": args reads the others, op gets the result path.
long run_result_call(handler_frame& frame, const std::function<bool(handler_frame&)>& args,
	const std::function<long(CmdContext&)>& target, const std::function<void(CmdContext&, const cstring&)>& op);

// The call's result and, true for 0, its boolean return value.
void answer(handler_frame& frame, long result);

// The product-group id of a call (a persistent id) translated into the
// document of docRef.
int32 group_in(const UIDRef& docRef, int32 groupUID);

// Where a scoped call acts: its "scope" word and its "parent" id.
struct call_place {
	long scope = 0;
	int32 parent = 0;
};

// "scope" and "parent" of a scoped call; parentLabel names the parent.
bool read_scope_parent(handler_frame& frame, call_place& place, const char* parentLabel = "parentID");

// The context's target set by place (allowNull: a null target is allowed)
// over all items: 0, or the failing result.
long init_place(DataPanelScriptProvider& provider, CmdContext& ctx, const call_place& place, bool allowNull = false);

// A call named by its scope (CmdScope: a missing or unknown scope answers
// -1 at once, nothing logged; without scoped always "Document"): "path",
// "scope", "parent" (logged as parentLabel), the call's other arguments
// (rest, "options" among them), the context bound to the front document with
// its target set by scope and parent (allowNull: a null target is allowed);
// then the operation (op).
long run_scoped_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	bool scoped, const call_names& names, const char* parentLabel, bool allowNull,
	const std::function<bool(handler_frame&, cstring&)>& rest,
	const std::function<void(handler_frame&, CmdContext&, int32)>& op);

}  // namespace batch
