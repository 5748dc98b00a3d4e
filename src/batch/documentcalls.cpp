// The handlers of the document reports ("getSpreads", "getPlaceholders",
// "getElements", "getNotes", "getVomraGroups", "setNotes"), the page-template
// calls ("getTemplate", "getTemplateID", "setTemplateID"), the product-group
// moves ("vomraGroupMoveBy", "vomraGroupMoveTo", "importGroup") and
// "moveSpreadsOrPages".

#include <functional>
#include <memory>

#include "base/cfile.h"
#include "base/safewrite.h"
#include "batch/apilog.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/docreports.h"
#include "batch/elementlist.h"
#include "batch/eventid.h"
#include "batch/grouplist.h"
#include "batch/groupmoves.h"
#include "batch/handlerframe.h"
#include "batch/pagetemplatecalls.h"
#include "batch/scopedcall.h"
#include "batch/spreadmoves.h"
#include "batch/vomraapi.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

using batch::answer;
using batch::call_names;
using batch::call_place;
using batch::group_in;
using batch::init_place;
using batch::read_scope_parent;
using batch::run_document_call;
using batch::run_scoped_call;

// The document reports: the report's own arguments (middle), "options" and
// "tmpFile", then the report tree. withErrors: the context's error first,
// then 538644 for no tree; else no tree ends the call with 0.
long run_report(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	bool scoped, const call_names& names, bool withErrors, const std::function<bool(handler_frame&)>& middle,
	const std::function<XMLNode*(CmdContext&)>& op)
{
	// Declared outside both callbacks because the first fills it and the second uses it. Both hold
	// it by reference, so it has to stay a local of this function, which lives until
	// run_scoped_call returns.
	cstring tmpFile;
	return run_scoped_call(
		provider, eventID, data, script, scoped, names, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			// The && chain fixes the reading order (own arguments, options, tmpFile), and the
			// first read that returns false ends it, so later arguments are then not read at all.
			return middle(f) && f.read_options(options) &&
				   f.read_string("tmpFile", "tmppath", "p_TmpFilePath", tmpFile);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			// ctx.error has a meaning for this operation only after op has run, so the tree is
			// fetched first and the error looked at afterwards.
			XMLNode* tree = op(ctx);
			// The error is tested before the tree because an operation may set ctx.error and still
			// hand back a tree. Such a tree is not reported and is freed here; delete on a null
			// pointer does nothing, so no separate test is needed.
			if (withErrors && ctx.error != 0) {
				delete tree;
				frame.fResult = ctx.error;
			} else if (!tree) {
				frame.fResult = withErrors ? static_cast<long>(kApiNoLists) : 0L;
			} else {
				// Reached with a tree in hand. This function does not delete it after the
				// hand-over to report, whose answer becomes the result of the call.
				frame.fResult = frame.report(tree, ctx, tmpFile);
			}
		});
}

// A group and two numbers for it (a position or an offset), then the
// options: "groupUID", xElement and yElement (logged as "x" and "y").
struct group_numbers {
	// The zero defaults stay in place for whatever is not read: if the read of x returns false, y
	// is still 0 and options still empty.
	int32 groupUID = 0;
	double x = 0;
	double y = 0;
	cstring options;
};

// Shared by the moves by an offset and by a position; only the element names and the failure names
// differ. With "offsetX" and "offsetY" the numbers are a distance, with "left" and "top" a place
// on the page, and nothing in the struct tells which, so the caller must pass them to the matching
// operation.
bool read_group_numbers(handler_frame& f, group_numbers& a, const char* xElement, const char* xFail,
	const char* yElement, const char* yFail)
{
	return f.read_int("groupUID", "groupUID", "p_VomraGroupUID", a.groupUID) &&
		   f.read_double(xElement, "x", xFail, a.x) && f.read_double(yElement, "y", yFail, a.y) &&
		   f.read_options(a.options);
}

// The group calls that place a group on a page (fixed names, no CmdScope):
// "path", with withSource "source" (logged and traced, used for nothing
// else), "scope", "parent", "groupUID", "left", "top", "options"; the
// context's target by scope and parent; then op with the group and the
// position.
long run_group_placement(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const call_names& names, bool withSource,
	const std::function<void(handler_frame&, CmdContext&, int32, double, double)>& op)
{
	// The frame is created here and not by the helper, because the last callback passes it on to
	// op, which sets the result and return value on it.
	handler_frame frame(eventID, data, script, names.log, names.profiler, names.js);
	cstring source;
	call_place place;
	group_numbers a;
	// a.options is still empty when it is passed here; the first callback fills it through a.
	// Reading, context set-up and operation therefore have to share this one group_numbers object.
	return run_document_call(
		frame, a.options,
		[&](handler_frame& f) {
			// Without withSource the left side is already true and "source" is never asked for, so
			// vomraGroupMoveTo starts with the scope. For importGroup the order is source, scope
			// and parent, groupUID, left, top, options.
			return (!withSource || f.read_string("source", "from", "p_Source", source)) &&
				   read_scope_parent(f, place) && read_group_numbers(f, a, "left", "p_Left", "top", "p_Top");
		},
		[&](CmdContext& ctx) { return init_place(provider, ctx, place); },
		[&](CmdContext& ctx) { op(frame, ctx, a.groupUID, a.x, a.y); });
}


// The handlers with no argument of their own before "options".
bool no_arguments(handler_frame&) { return true; }

}  // namespace

// The one report here that passes false for scoped. With withErrors off, a null tree from
// get_spreads ends the call with 0 and no report.
long DataPanelScriptProvider::GetSpreads(long eventID, IScriptRequestData* data, long* script)
{
	return run_report(*this, eventID, data, script, false, {".getSpreads", ".getSpreads", "app.vomra.getSpreads"},
		false, no_arguments, server::get_spreads);
}

long DataPanelScriptProvider::GetNotes(long eventID, IScriptRequestData* data, long* script)
{
	return run_report(*this, eventID, data, script, true, {".getNotes", ".getNotes", "app.vomra.getNotes"}, false,
		no_arguments, server::get_notes);
}

long DataPanelScriptProvider::GetVomraGroups(long eventID, IScriptRequestData* data, long* script)
{
	return run_report(*this, eventID, data, script, true,
		{".GetVomraGroups", ".getVomraGroups", "app.vomra.getVomraGroups"}, false, no_arguments,
		server::get_vomragroups);
}

// withErrors matters here because get_elements returns null both for a failed walk and for a
// missing document. If the walk answers 5 while ctx.error is 0, get_elements stores 5 there and
// this call answers 5; a null tree with ctx.error still 0 gives 538644 instead.
long DataPanelScriptProvider::GetElements(long eventID, IScriptRequestData* data, long* script)
{
	return run_report(*this, eventID, data, script, true, {".getElements", ".getElements", "app.vomra.getElements"},
		true, no_arguments, &server::get_elements);
}

long DataPanelScriptProvider::GetPlaceholders(long eventID, IScriptRequestData* data, long* script)
{
	// Both flags are filled by the reading callback and used by the operation callback, which
	// capture them by reference. They travel beside the context, as arguments of get_placeholders.
	bool evaluateSync = false;
	bool markChanges = false;
	return run_report(
		*this, eventID, data, script, true, {".getPlaceholders", ".getPlaceholders", "app.vomra.getPlaceholders"}, true,
		[&](handler_frame& f) {
			return f.read_bool("evalSyncStatus", "evaluateSync", "p_PageEvaluateSync", evaluateSync) &&
				   f.read_bool("markChanges", "markChanges", "p_PageMarkChanges", markChanges);
		},
		[&](CmdContext& ctx) { return server::get_placeholders(ctx, evaluateSync, markChanges); });
}

// Produces no tree, so it goes to run_scoped_call directly and has no "tmpFile" argument; the code
// from set_notes is the whole answer.
long DataPanelScriptProvider::SetNotes(long eventID, IScriptRequestData* data, long* script)
{
	cstring notes;
	return run_scoped_call(
		*this, eventID, data, script, true, {".setNotes", ".setNotes", "app.vomra.setNotes"}, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			return f.read_string("notes", "notes", "p_DocumentNotes", notes) &&
				   f.read_options(options);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			answer(frame, server::set_notes(ctx, notes));
		});
}

// Performs by hand the steps the other scoped handlers leave to run_scoped_call: scope name,
// frame, arguments, context, operation, finish. Once the frame exists, each way out goes through
// frame.finish(), and a new early return has to do the same.
long DataPanelScriptProvider::GetTemplate(long eventID, IScriptRequestData* data, long* script)
{
	cstring scopeName;
	// Must come before the frame, whose log and profiler names are built from scopeName. On
	// failure there is no frame yet to finish, hence the plain -1.
	if (CmdScope(eventID, data, script, scopeName) != 0)
		return -1;
	handler_frame frame(eventID, data, script, scopeName + ".GetTemplate", scopeName + ".getTemplate",
		"app.vomra.getTemplate");
	int32 parent = 0;
	cstring options;
	cstring tmpFile;
	if (!frame.read_int("parent", "parentID", "p_ParentID", parent) ||
		!frame.read_options(options) ||
		!frame.read_string("tmpFile", "tmppath", "p_TmpFilePath", tmpFile))
		return frame.finish();
	// Marks the end of the argument list, so a further argument has to be read above this line.
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	// This branch sets no result of its own; finish() answers with what the frame holds after
	// bind_context.
	if (frame.bind_context(ctx, options, cstring(), false, kApiBadOptions) != 0)
		return frame.finish();
	// The result is stored in the frame at once, so a failed set-up skips the operation below and
	// is answered by finish(). If get_pagetemplate returns null, the 0 stays and no report is
	// made.
	frame.fResult = InitContext(ctx, 0, parent, false, CmdContext::kAllItems);
	if (frame.fResult == 0)
		if (XMLNode* tree = server::get_pagetemplate(ctx))
			frame.fResult = frame.report(tree, ctx, tmpFile);
	return frame.finish();
}

long DataPanelScriptProvider::GetTemplateID(long eventID, IScriptRequestData* data, long* script)
{
	cstring resultPath;
	return run_scoped_call(
		*this, eventID, data, script, true, {".GetTemplateID", ".getTemplateID", "app.vomra.getTemplateID"},
		"parentID", false,
		[&](handler_frame& f, cstring& options) {
			return f.read_result_path(resultPath, true) && f.read_options(options);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			// The return value is the number itself, so a failure can only be seen in ctx.error,
			// which must be read after this call.
			const int32 id = server::get_template_id(ctx);
			frame.fResult = ctx.error;
			// The script value is set only without an error; otherwise fReturn is left as it was.
			if (frame.fResult == 0)
				frame.fReturn.SetInt32(id);
			if (!resultPath.empty())
				frame.fResult = write_value_file(resultPath, cstring(nullptr, "%ld", static_cast<long>(id)), false);
		});
}

// Reads the options before the result path, the reverse of GetTemplateID.
long DataPanelScriptProvider::SetTemplateID(long eventID, IScriptRequestData* data, long* script)
{
	int32 templateID = 0;
	cstring resultPath;
	return run_scoped_call(
		*this, eventID, data, script, true, {".setTemplateID", ".setTemplateID", "app.vomra.setTemplateID"},
		"parentID", false,
		[&](handler_frame& f, cstring& options) {
			return f.read_int("templateID", "templateID", "p_TemplateID", templateID) &&
				   f.read_options(options) && f.read_result_path(resultPath, true);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			const bool done = server::set_template_id(ctx, templateID);
			frame.fReturn.SetBoolean(done);
			frame.fResult = done ? 0 : -1;
			// The file is written for both outcomes, "1" or "0". If writing fails, the result
			// becomes -1 although fReturn may already say true; the template change is not taken
			// back here.
			if (!resultPath.empty() && write_value_file(resultPath, cstring(done ? "1" : "0"), false) != 0)
				frame.fResult = -1;
		});
}

// Takes no scope or parent: the group itself is the context's target, so its number is used twice,
// for InitContext and for the lookup in group_in.
long DataPanelScriptProvider::MoveGroupBy(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "VomraGroup.moveBy", "VomraGroup.moveBy", "app.vomra.vomraGroupMoveBy");
	group_numbers a;
	return run_document_call(
		frame, a.options,
		[&](handler_frame& f) { return read_group_numbers(f, a, "offsetX", "p_OffsetX", "offsetY", "p_OffsetY"); },
		[&](CmdContext& ctx) {
			return InitContext(ctx, event_id("iQPp"), a.groupUID, false, CmdContext::kAllItems);
		},
		[&](CmdContext& ctx) {
			answer(frame, server::move_vomragroup_by(ctx, group_in(ctx.docRef, a.groupUID), a.x, a.y));
		});
}

// The group is looked up in ctx.docRef, the same document it is moved in.
long DataPanelScriptProvider::MoveGroupTo(long eventID, IScriptRequestData* data, long* script)
{
	return run_group_placement(*this, eventID, data, script,
		{"VomraGroup.moveTo", "VomraGroup.moveTo", "app.vomra.vomraGroupMoveTo"}, false,
		[](handler_frame& frame, CmdContext& ctx, int32 groupUID, double x, double y) {
			answer(frame, server::move_vomragroup_to(ctx, group_in(ctx.docRef, groupUID), x, y));
		});
}

long DataPanelScriptProvider::ImportGroup(long eventID, IScriptRequestData* data, long* script)
{
	return run_group_placement(*this, eventID, data, script,
		{"VomraGroup.importGroup", "VomraGroup.importGroup", "app.vomra.importGroup"}, true,
		[](handler_frame& frame, CmdContext& ctx, int32 groupUID, double x, double y) {
			// The source is the front document whatever "source" names.
			const UIDRef fromDocRef = GetUIDRef(GetFrontDocument());
			// groupUID is a number of the source document, so it is resolved against fromDocRef,
			// while ctx describes where the copy goes. Resolving it against ctx.docRef could find
			// a different group or none.
			const int32 newGroupID =
				server::import_vomragroup_to(ctx, group_in(fromDocRef, groupUID), x, y, fromDocRef);
			// Read after the import, which reports failure through the context. The number is
			// stored without a test of the error, so a caller has to look at the result first.
			frame.fResult = ctx.error;
			frame.fReturn.SetInt32(newGroupID);
		});
}

// The parent argument is called "behind" here, and its value reaches the operation as the
// callback's int32, which the other handlers leave unnamed. Note the order: start and count are
// read in that sequence, but move_spreads_or_pages takes behind first.
long DataPanelScriptProvider::MoveSpreadsOrPages(long eventID, IScriptRequestData* data, long* script)
{
	int32 start = 0;
	int32 count = 0;
	return run_scoped_call(
		*this, eventID, data, script, true,
		{".moveSpreadsOrPages", ".moveSpreadsOrPages", "app.vomra.moveSpreadsOrPages"}, "behind", true,
		[&](handler_frame& f, cstring& options) {
			return f.read_int("start", "startPage", "p_StartPageOrSpread", start) &&
				   f.read_int("count", "count", "p_VomraCount", count) &&
				   f.read_options(options);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32 behind) {
			answer(frame, server::move_spreads_or_pages(ctx, behind, start, count));
		});
}
