// The argument frames shared by the document calls.

#include "batch/scopedcall.h"

#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/handlerframe.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"

namespace batch {

long run_document_call(handler_frame& frame, const cstring& options, const std::function<bool(handler_frame&)>& args,
	const std::function<long(CmdContext&)>& target, const std::function<void(CmdContext&)>& op)
{
	cstring path;
	if (!frame.read_path("path", "p_DocumentPath", path) || !args(frame))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) == 0) {
		frame.fResult = target(ctx);
		if (frame.fResult == 0)
			op(ctx);
	}
	return frame.finish();
}

long run_result_call(handler_frame& frame, const std::function<bool(handler_frame&)>& args,
	const std::function<long(CmdContext&)>& target, const std::function<void(CmdContext&, const cstring&)>& op)
{
	cstring options;
	cstring resultPath;
	return run_document_call(
		frame, options, [&](handler_frame& f) { return args(f) && f.read_options_result(options, resultPath); },
		target, [&](CmdContext& ctx) { op(ctx, resultPath); });
}

void answer(handler_frame& frame, long result)
{
	frame.fResult = result;
	frame.fReturn.SetBoolean(result == 0);
}

int32 group_in(const UIDRef& docRef, int32 groupUID)
{
	return itemlist::doc_id(document::doc_of(docRef), groupUID);
}

bool read_scope_parent(handler_frame& frame, call_place& place, const char* parentLabel)
{
	place.scope = frame.read_scope("scope", "scope");
	return frame.read_int("parent", parentLabel, "p_ParentID", place.parent);
}

long init_place(DataPanelScriptProvider& provider, CmdContext& ctx, const call_place& place, bool allowNull)
{
	return provider.InitContext(ctx, place.scope, place.parent, allowNull, CmdContext::kAllItems);
}

long run_scoped_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	bool scoped, const call_names& names, const char* parentLabel, bool allowNull,
	const std::function<bool(handler_frame&, cstring&)>& rest,
	const std::function<void(handler_frame&, CmdContext&, int32)>& op)
{
	cstring scopeName("Document");
	if (scoped && provider.CmdScope(eventID, data, script, scopeName) != 0)
		return -1;
	handler_frame frame(eventID, data, script, scopeName + names.log, scopeName + names.profiler, names.js);
	call_place place;
	cstring options;
	return run_document_call(
		frame, options, [&](handler_frame& f) { return read_scope_parent(f, place, parentLabel) && rest(f, options); },
		[&](CmdContext& ctx) { return init_place(provider, ctx, place, allowNull); },
		[&](CmdContext& ctx) { op(frame, ctx, place.parent); });
}

}  // namespace batch
