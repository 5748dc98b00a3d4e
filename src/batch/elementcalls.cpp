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
#include "batch/scopedcall.h"
#include "batch/vomraapi.h"
#include "document/cdocument.h"

namespace {

// The element calls whose element is the context's target: "path",
// "elementID", the call's own arguments (more; none when null), "options"
// and "resultPath"; the operation's result answers as a flag.
long run_element_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* title, const char* jsName, const std::function<bool(handler_frame&)>& more,
	const std::function<long(CmdContext&)>& op)
{
	// The title serves as both the log name and the profiler name.
	handler_frame frame(eventID, data, script, title, title, jsName);
	int32 elementID = 0;
	return batch::run_result_call(
		frame,
		[&](handler_frame& f) {
			// The test of more is needed: calling an empty std::function throws
			// std::bad_function_call. With null the chain ends after the element number.
			return f.read_int("elementID", "elementID", "p_ElementID", elementID) && (!more || more(f));
		},
		[&](CmdContext& ctx) {
			// Makes the element the context's target, which is why op receives the context alone
			// and no element number.
			return provider.InitContext(ctx, event_id("iQPd"), elementID, false, CmdContext::kAllItems);
		},
		[&](CmdContext& ctx, const cstring& resultPath) { frame.answer_flag(op(ctx), resultPath); });
}

// The count calls: "path", "options" and "resultPath"; the count of the
// front document answers, written as "%d" to a result file.
long run_count_call(long eventID, IScriptRequestData* data, long* script, const char* title, const char* jsName,
	int32 (*count)(const cdocument&))
{
	// Nothing has to be looked up for a count, so the reading callback accepts at once and the
	// set-up callback answers 0.
	handler_frame frame(eventID, data, script, title, title, jsName);
	return batch::run_result_call(
		frame, [](handler_frame&) { return true; }, [](CmdContext&) { return 0L; },
		[&](CmdContext&, const cstring& resultPath) {
			// Counts the frame's front document, not the one in the context; fFront must be set by
			// the time this callback runs.
			const int32 n = count(*frame.fFront);
			frame.fReturn.SetInt32(n);
			// fReturn is already set, so a failed write gives an error result but leaves the count
			// readable. The cast makes the argument match "%ld" whatever type int32 is; 12 pages
			// are written as "12".
			frame.fResult =
				resultPath.empty() ? 0 : write_value_file(resultPath, cstring(nullptr, "%ld", static_cast<long>(n)), true);
		});
}

}  // namespace

// Does not use run_element_call, because the context's target is the place given by scope and
// parent. The element is therefore passed to element_move by number, together with the position.
long DataPanelScriptProvider::ElementMove(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Element.move", "Element.move", "app.vomra.elementMove");
	batch::call_place place;
	int32 elementID = 0;
	double left = 0;
	double top = 0;
	return batch::run_result_call(
		frame,
		[&](handler_frame& f) {
			return batch::read_scope_parent(f, place) &&
				   f.read_int("elementID", "elementID", "p_ElementID", elementID) &&
				   f.read_double("left", "x", "p_Left", left) && f.read_double("top", "y", "p_Top", top);
		},
		[&](CmdContext& ctx) { return batch::init_place(*this, ctx, place); },
		[&](CmdContext& ctx, const cstring& resultPath) {
			frame.answer_flag(server::element_move(ctx, elementID, left, top), resultPath);
		});
}

// Has no arguments of its own, hence the null for more; element_transform gets all its input
// through the context.
long DataPanelScriptProvider::ElementTransform(long eventID, IScriptRequestData* data, long* script)
{
	return run_element_call(*this, eventID, data, script, "Element.transform", "app.vomra.elementTransform", nullptr,
		[](CmdContext& ctx) { return server::element_transform(ctx); });
}

long DataPanelScriptProvider::ElementDelete(long eventID, IScriptRequestData* data, long* script)
{
	return run_element_call(*this, eventID, data, script, "Element.delete", "app.vomra.elementDelete", nullptr,
		[](CmdContext& ctx) { return server::element_delete(ctx); });
}

long DataPanelScriptProvider::ElementSetImage(long eventID, IScriptRequestData* data, long* script)
{
	// Filled while the arguments are read and used by the operation later. Both callbacks refer to
	// this local, which outlives them because run_element_call returns only when the call is done.
	cstring imagePath;
	return run_element_call(
		*this, eventID, data, script, "Element.setImage", "app.vomra.elementSetImage",
		[&](handler_frame& f) { return f.read_string("imagePath", "newValue", "p_ImagePath", imagePath); },
		[&](CmdContext& ctx) { return server::element_setimage(ctx, imagePath); });
}

long DataPanelScriptProvider::ElementSetValue(long eventID, IScriptRequestData* data, long* script)
{
	cstring fragment;
	cstring value;
	return run_element_call(
		*this, eventID, data, script, "Element.setValue", "app.vomra.elementSetValue",
		[&](handler_frame& f) {
			return f.read_string("elementFragment", "elementFragment", "p_ElementFragment", fragment) &&
				   f.read_string("value", "newValue", "p_PlaceholderValue", value);
		},
		[&](CmdContext& ctx) {
			// The fragment has no parameter in element_setvalue and travels in the context, so it
			// must be stored before that call. An empty fragment is stored as well.
			ctx.targetFragment = fragment;
			return server::element_setvalue(ctx, value);
		});
}

// run_count_call takes a plain function pointer, so this lambda must not capture anything and must
// return exactly int32.
long DataPanelScriptProvider::GetSpreadCount(long eventID, IScriptRequestData* data, long* script)
{
	return run_count_call(eventID, data, script, "Document.getSpreadCount", "app.vomra.documentGetSpreadCount",
		[](const cdocument& doc) { return doc.count_spreads(); });
}

// Differs from GetSpreadCount only in its names and in the counting function; argument reading,
// return value and result file are shared through run_count_call.
long DataPanelScriptProvider::GetPageCount(long eventID, IScriptRequestData* data, long* script)
{
	return run_count_call(eventID, data, script, "Document.getPageCount", "app.vomra.documentGetPageCount",
		[](const cdocument& doc) { return doc.count_pages(); });
}
