// The batch calls that build and re-flow products on the front document:
// "build" (an items list onto a spread or a page), "placeTemplate" (one
// template for one record at a position), "documentReorganize" (the
// re-flow from a page) and "pageApplyGrid" (grid ids into the tagged frames
// of a page, then the re-flow).
//
// Answers: build the number of spreads or pages added (only after a
// successful build: a failed one leaves an existing result file alone);
// placeTemplate the persistent id of the placed group, whatever the
// placement answered; the re-flows the flag of the operation ("1" or "0" in
// a result file).

#include "base/cstring.h"
#include "batch/apilog.h"
#include "batch/batchreorganize.h"
#include "batch/buildgroups.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/handlerframe.h"
#include "batch/pagecalls.h"
#include "batch/placetemplate.h"
#include "batch/scopedcall.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "services/docregistry.h"

namespace {

server::ReorganizeLevel reflow_level(long code) { return static_cast<server::ReorganizeLevel>(code); }

// An integer answer: the return value, and with a result path its decimal
// text as the file's content (the result is then the writing's: 0 or -1).
void answer_product_number(handler_frame& frame, long value, const cstring& resultPath)
{
	frame.fReturn.SetInt32(static_cast<int32>(value));
	if (!resultPath.empty())
		frame.fResult = write_value_file(resultPath, cstring(nullptr, "%ld", value), true);
}

}  // namespace

long DataPanelScriptProvider::Build(long eventID, IScriptRequestData* data, long* script)
{
	cstring items;
	double x = 0;
	double y = 0;
	cstring resultPath;
	return batch::run_scoped_call(
		*this, eventID, data, script, true, {".build", ".build", "app.vomra.build"}, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			if (!f.read_string("itemsXML", "itemsXML", "p_ItemsXML", items))
				return false;
			items = items_argument(items);
			f.log_line(cstring(nullptr, "\n      (string) %16s  %s", "items (path)", items.c_str()));
			return f.read_double("x", "x", "p_X", x) && f.read_double("y", "y", "p_Y", y) &&
				   f.read_result_path(resultPath) && f.read_options(options);
		},
		[&](handler_frame& f, CmdContext& ctx, int32) {
			long generated = 0;
			f.fResult = server::build(ctx, items, x, y, &generated);
			if (f.fResult == 0)
				answer_product_number(f, generated, resultPath);
			DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
		});
}

long DataPanelScriptProvider::PlaceTemplate(long eventID, IScriptRequestData* data, long* script)
{
	int32 templateID = 0;
	idtype recordID;
	double x = 0;
	double y = 0;
	long mode = 0;
	cstring resultPath;
	return batch::run_scoped_call(
		*this, eventID, data, script, true, {".placeTemplate", ".placeTemplate", "app.vomra.placeTemplate"},
		"parentID", false,
		[&](handler_frame& f, cstring& options) {
			if (!f.read_int("templateID", "templateID", "p_TemplateID", templateID) ||
				!f.read_recordid("recordID", "recordID", "p_PlaceholderRecord", recordID) ||
				!f.read_double("x", "x", "p_X", x) || !f.read_double("y", "y", "p_Y", y))
				return false;
			mode = f.read_level("reorganize", "mode");
			return f.read_result_path(resultPath) && f.read_options(options);
		},
		[&](handler_frame& f, CmdContext& ctx, int32 parent) {
			long result = 0;
			if (ctx.scope == CmdContext::kPage) {
				UIDRef pageRef;
				if ((f.fResult = page_at_index(ctx.docRef, parent, pageRef)) != 0)
					return;
				result = server::place_template(ctx, pageRef, templateID, recordID, x, y, mode, true);
			} else if (ctx.scope == CmdContext::kSpread) {
				result = server::spread_place_template(ctx, templateID, recordID, x, y, mode);
			}
			f.fResult = result;
			answer_product_number(f, itemlist::persist_id(document::doc_of(ctx.docRef), ctx.targetID), resultPath);
			DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
		});
}

long DataPanelScriptProvider::DocumentReorganize(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.reorganize", "Document.reorganize",
		"app.vomra.documentReorganize");
	cstring path;
	int32 pageIndex = 0;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("pageIndex", "pageIndex", "p_PagePageIndex", pageIndex))
		return frame.finish();
	const long mode = frame.read_level("reorganize", "mode");
	if (!frame.read_options_result(options, resultPath))
		return frame.finish();
	frame.end_arguments();
	// The page is looked up before the options bind to the document: a page
	// that is not there leaves the document id, the session and the
	// document attributes unapplied.
	UIDRef pageRef;
	if (cdocument* front = GetFrontDocument())
		if ((frame.fResult = page_at_index(GetUIDRef(front), pageIndex, pageRef)) != 0)
			return frame.finish();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadOptions) != 0)
		return frame.finish();
	frame.answer_flag(server::reorganize(ctx, pageRef, UIDRef::gNull, reflow_level(mode), false, true), resultPath);
	DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
	return frame.finish();
}

long DataPanelScriptProvider::PageApplyGrid(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Page.applyGrid", "Page.applyGrid", "app.vomra.applyGrid");
	batch::call_place place;
	int32 gridID = 0;
	long mode = 0;
	UIDRef pageRef;
	return batch::run_result_call(
		frame,
		[&](handler_frame& f) {
			if (!batch::read_scope_parent(f, place) || !f.read_int("gridId", "gridID", "p_GridID", gridID))
				return false;
			mode = f.read_level("reorganize", "mode");
			return true;
		},
		[&](CmdContext& ctx) {
			long result = batch::init_place(*this, ctx, place);
			if (result == 0)
				result = page_at_index(ctx.docRef, place.parent, pageRef);
			if (result != 0)
				DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
			return result;
		},
		[&](CmdContext& ctx, const cstring& resultPath) {
			frame.answer_flag(server::page_applygrid(ctx, pageRef, gridID, reflow_level(mode)), resultPath);
			DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
		});
}
