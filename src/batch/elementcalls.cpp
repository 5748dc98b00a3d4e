// The batch calls on one element of the front document ("elementMove",
// "elementTransform", "elementDelete", "elementSetImage",
// "elementSetValue") and the spread and page counts
// ("documentGetSpreadCount", "documentGetPageCount").

#include <functional>

#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/elementops.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "batch/vomraapi.h"
#include "document/cdocument.h"

namespace {

// The element calls whose element is the context's target: "path",
// "elementID", the call's own text argument (none when element is null),
// "options" and "resultPath"; the operation's result answers as a flag.
long run_element_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* title, const char* jsName, const char* element, const char* failLabel,
	const std::function<long(CmdContext&, const cstring&)>& op)
{
	handler_frame frame(eventID, data, script, title, title, jsName);
	cstring path;
	int32 elementID = 0;
	cstring text;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("elementID", "elementID", "p_ElementID", elementID))
		return frame.finish();
	if (element && !frame.read_string(element, "newValue", failLabel, text))
		return frame.finish();
	if (!frame.read_string("options", "options", "p_VomraOptions", options) || !frame.read_result_path(resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) == 0 &&
		(frame.fResult = provider.InitContext(ctx, event_id("iQPd"), elementID, false, CmdContext::kAllItems)) == 0)
		frame.answer_flag(op(ctx, text), resultPath);
	return frame.finish();
}

// The count calls: "path", "options" and "resultPath"; the count of the
// front document answers, written as "%d" to a result file.
long run_count_call(long eventID, IScriptRequestData* data, long* script, const char* title, const char* jsName,
	int32 (*count)(const cdocument&))
{
	handler_frame frame(eventID, data, script, title, title, jsName);
	cstring path;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_string("options", "options", "p_VomraOptions", options) || !frame.read_result_path(resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) != 0)
		return frame.finish();
	const int32 n = count(*frame.fFront);
	frame.fReturn.SetInt32(n);
	frame.fResult = resultPath.empty() ? 0 : write_value_file(resultPath, cstring(nullptr, "%ld", static_cast<long>(n)), true);
	return frame.finish();
}

}  // namespace

long DataPanelScriptProvider::ElementMove(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Element.move", "Element.move", "app.vomra.elementMove");
	cstring path;
	long scope = 0;
	int32 parent = 0;
	int32 elementID = 0;
	double left = 0;
	double top = 0;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path))
		return frame.finish();
	scope = frame.read_scope("scope", "scope");
	if (!frame.read_int("parent", "parentID", "p_ParentID", parent) ||
		!frame.read_int("elementID", "elementID", "p_ElementID", elementID) ||
		!frame.read_double("left", "x", "p_Left", left) || !frame.read_double("top", "y", "p_Top", top) ||
		!frame.read_string("options", "options", "p_VomraOptions", options) || !frame.read_result_path(resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) == 0 &&
		(frame.fResult = InitContext(ctx, scope, parent, false, CmdContext::kAllItems)) == 0)
		frame.answer_flag(server::element_move(ctx, elementID, left, top), resultPath);
	return frame.finish();
}

long DataPanelScriptProvider::ElementTransform(long eventID, IScriptRequestData* data, long* script)
{
	return run_element_call(*this, eventID, data, script, "Element.transform", "app.vomra.elementTransform",
		nullptr, nullptr, [](CmdContext& ctx, const cstring&) { return server::element_transform(ctx); });
}

long DataPanelScriptProvider::ElementDelete(long eventID, IScriptRequestData* data, long* script)
{
	return run_element_call(*this, eventID, data, script, "Element.delete", "app.vomra.elementDelete", nullptr,
		nullptr, [](CmdContext& ctx, const cstring&) { return server::element_delete(ctx); });
}

long DataPanelScriptProvider::ElementSetImage(long eventID, IScriptRequestData* data, long* script)
{
	return run_element_call(*this, eventID, data, script, "Element.setImage", "app.vomra.elementSetImage",
		"imagePath", "p_ImagePath",
		[](CmdContext& ctx, const cstring& imagePath) { return server::element_setimage(ctx, imagePath); });
}

long DataPanelScriptProvider::ElementSetValue(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Element.setValue", "Element.setValue", "app.vomra.elementSetValue");
	cstring path;
	int32 elementID = 0;
	cstring fragment;
	cstring value;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("elementID", "elementID", "p_ElementID", elementID) ||
		!frame.read_string("elementFragment", "elementFragment", "p_ElementFragment", fragment) ||
		!frame.read_string("value", "newValue", "p_PlaceholderValue", value) ||
		!frame.read_string("options", "options", "p_VomraOptions", options) || !frame.read_result_path(resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) == 0 &&
		(frame.fResult = InitContext(ctx, event_id("iQPd"), elementID, false, CmdContext::kAllItems)) == 0) {
		ctx.targetFragment = fragment;
		frame.answer_flag(server::element_setvalue(ctx, value), resultPath);
	}
	return frame.finish();
}

long DataPanelScriptProvider::GetSpreadCount(long eventID, IScriptRequestData* data, long* script)
{
	return run_count_call(eventID, data, script, "Document.getSpreadCount", "app.vomra.documentGetSpreadCount",
		[](const cdocument& doc) { return doc.count_spreads(); });
}

long DataPanelScriptProvider::GetPageCount(long eventID, IScriptRequestData* data, long* script)
{
	return run_count_call(eventID, data, script, "Document.getPageCount", "app.vomra.documentGetPageCount",
		[](const cdocument& doc) { return doc.count_pages(); });
}
