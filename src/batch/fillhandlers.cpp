// The batch calls that fill and show the front document: loading, storing
// and syncing placeholders, giving a placeholder a value or an image, and
// the preview images of a page or a spread.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/safewrite.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "batch/placeholderops.h"
#include "batch/grouppreviews.h"
#include "batch/vomraapi.h"
#include "sdk/pmrect.h"

namespace {

// The operation of a placeholder list call.
using list_operation = ErrorCode (*)(CmdContext&, const long*, long, const idtype&);

// The path, scope and parent arguments of a document-addressed call.
bool read_target(handler_frame& frame, cstring& path, long& scope, int32& parent)
{
	if (!frame.read_path("path", "p_DocumentPath", path))
		return false;
	scope = frame.read_scope("scope", "scope");
	return frame.read_int("parent", "parentID", "p_ParentID", parent);
}

// The context over the front document with the target of scope and
// parent: 0, or the failing result (also in frame.fResult).
long bind_target(DataPanelScriptProvider& provider, handler_frame& frame, CmdContext& ctx, const cstring& options,
	const cstring& path, long scope, int32 parent, int32 visibility)
{
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) != 0)
		return frame.fResult;
	return frame.fResult = provider.InitContext(ctx, scope, parent, false, visibility);
}

// One call of the placeholder list family.
long run_list_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* logName, const char* jsName, list_operation op)
{
	handler_frame frame(eventID, data, script, logName, logName, jsName);
	cstring path;
	long scope = 0;
	int32 parent = 0;
	long* rawIDs = nullptr;
	long count = 0;
	idtype recordID;
	cstring options;
	cstring resultPath;
	if (!read_target(frame, path, scope, parent) ||
		!frame.read_ints("placeholderID", "placeholderIDs", "p_PlaceholderID", rawIDs, count))
		return frame.finish();
	const std::unique_ptr<long[]> ids(rawIDs);
	if (!frame.read_recordid("recordID", "recordID", "p_PlaceholderRecord", recordID) ||
		!frame.read_options_result(options, resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_target(provider, frame, ctx, options, path, scope, parent, CmdContext::kAllItems) == 0)
		frame.answer_flag(op(ctx, ids.get(), count, recordID), resultPath);
	return frame.finish();
}

// One preview call: the clipping arguments with withClipping.
long run_preview(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, const char* jsName, bool withClipping)
{
	cstring scopeName;
	if (provider.CmdScope(eventID, data, script, scopeName) != 0)
		return -1;
	handler_frame frame(eventID, data, script, scopeName + suffix, scopeName + suffix, jsName);
	cstring path;
	long scope = 0;
	int32 parent = 0;
	double resolution = 0;
	double box[4] = {0, 0, 0, 0};
	static const char* const kBoxArgs[4][2] = {
		{"x", "p_X"}, {"y", "p_Y"}, {"width", "p_PageClippingWidth"}, {"height", "p_PageClippingHeight"}};
	cstring tmpFile;
	cstring options;
	if (!read_target(frame, path, scope, parent) ||
		!frame.read_double("resolution", "resolution", "p_PageResolution", resolution))
		return frame.finish();
	for (int i = 0; withClipping && i < 4; ++i)
		if (!frame.read_double(kBoxArgs[i][0], kBoxArgs[i][0], kBoxArgs[i][1], box[i]))
			return frame.finish();
	if (!frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", tmpFile) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	const int32 visibility = scope == event_id("iQPd") ? CmdContext::kAllItems : CmdContext::kVisibleItems;
	if (bind_target(provider, frame, ctx, options, path, scope, parent, visibility) != 0)
		return frame.finish();
	const PMRect_ clipping(box[0], box[1], box[0] + box[2], box[1] + box[3]);
	frame.fResult = server::utils::write_preview(ctx, resolution, tmpFile, withClipping ? &clipping : nullptr,
		nullptr, nullptr);
	if (frame.fResult == 0)
		frame.fReturn.SetBoolean(true);
	return frame.finish();
}

}  // namespace

long DataPanelScriptProvider::PlaceholderLoad(long eventID, IScriptRequestData* data, long* script)
{
	return run_list_call(*this, eventID, data, script, "Placeholder.load", "app.vomra.placeholderLoad",
		server::placeholder_load);
}

long DataPanelScriptProvider::PlaceholderStore(long eventID, IScriptRequestData* data, long* script)
{
	return run_list_call(*this, eventID, data, script, "Placeholder.store", "app.vomra.placeholderStore",
		server::placeholder_store);
}

long DataPanelScriptProvider::PlaceholderSync(long eventID, IScriptRequestData* data, long* script)
{
	return run_list_call(*this, eventID, data, script, "Placeholder.sync", "app.vomra.placeholderSync",
		server::placeholder_sync);
}

namespace {

// The arguments of the calls that give one placeholder a value.
struct value_call {
	cstring path;
	long scope = 0;
	int32 parent = 0;
	int32 placeholderID = 0;
	idtype recordID;
	cstring value;
	bool execWrite = false;
	cstring options;
};

// Reads them in their order; the value from valueElement (logged as
// "newValue").
bool read_value_call(handler_frame& frame, value_call& a, const char* valueElement, const char* valueFailLabel)
{
	return read_target(frame, a.path, a.scope, a.parent) &&
		   frame.read_int("placeholderID", "placeholderID", "p_PlaceholderID", a.placeholderID) &&
		   frame.read_recordid("recordID", "recordID", "p_PlaceholderRecord", a.recordID) &&
		   frame.read_string(valueElement, "newValue", valueFailLabel, a.value) &&
		   frame.read_bool("execSaveMethod", "execWrite", "p_PlaceholderWrite", a.execWrite) &&
		   frame.read_options(a.options);
}

}  // namespace

long DataPanelScriptProvider::PlaceholderSetValue(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Placeholder.setValue", "Placeholder.setValue",
		"app.vomra.placeholderSetValue");
	value_call a;
	cstring resultPath;
	if (!read_value_call(frame, a, "value", "p_PlaceholderValue") || !frame.read_result_path(resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_target(*this, frame, ctx, a.options, a.path, a.scope, a.parent, CmdContext::kAllItems) == 0)
		frame.answer_flag(
			server::placeholder_setvalue(ctx, a.placeholderID, a.recordID, a.value, a.execWrite, server::kText),
			resultPath);
	return frame.finish();
}

long DataPanelScriptProvider::PlaceholderSetImage(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Placeholder.setImage", "Placeholder.setImage",
		"app.vomra.placeholderSetImage");
	value_call a;
	if (!read_value_call(frame, a, "imagePath", "p_ImagePath"))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_target(*this, frame, ctx, a.options, a.path, a.scope, a.parent, CmdContext::kAllItems) == 0)
		frame.answer_flag(server::placeholder_setimage(ctx, a.placeholderID, a.recordID, a.value, a.execWrite),
			cstring());
	return frame.finish();
}

long DataPanelScriptProvider::GetPreview(long eventID, IScriptRequestData* data, long* script)
{
	return run_preview(*this, eventID, data, script, ".GetPreview", "app.vomra.getPreview", false);
}

long DataPanelScriptProvider::GetPreviewOfClipping(long eventID, IScriptRequestData* data, long* script)
{
	return run_preview(*this, eventID, data, script, ".GetPreviewOfClipping", "app.vomra.getPreviewOfClipping",
		true);
}
