// The batch calls on the product groups of the front document: a template
// placed just before or after a group or in its place
// ("vomraGroupInsertBefore", "vomraGroupInsertAfter",
// "vomraGroupReplaceGroup"), a group deleted ("vomraGroupDeleteGroup") and
// the group commands over a list of page items ("modifyVomraGroup").
//
// The calls name groups by their persistent ids; they are translated into
// the document before the operation, and the placing calls answer the
// persistent id of the group they placed or kept.

#include <memory>

#include "batch/apilog.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/groupchanges.h"
#include "batch/handlerframe.h"
#include "batch/placetemplate.h"
#include "batch/scopedcall.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"

namespace {

// The operation of a placing group call on the group's document id.
using group_placement = ErrorCode (*)(CmdContext&, long group, long templateID, const idtype& recordID, long level);

// What tells the placing group calls apart.
struct group_placement_row {
	const char* title;
	const char* jsName;
	bool optionsFirst;  // "options" is read before "resultPath"
	group_placement op;
};

ErrorCode insert_before(CmdContext& ctx, long group, long templateID, const idtype& recordID, long level)
{
	return server::insert_template(ctx, group, templateID, recordID, level, true);
}

ErrorCode insert_after(CmdContext& ctx, long group, long templateID, const idtype& recordID, long level)
{
	return server::insert_template(ctx, group, templateID, recordID, level, false);
}

constexpr group_placement_row kInsertBefore = {"VomraGroup.insertBefore", "app.vomra.vomraGroupInsertBefore", true,
	insert_before};
constexpr group_placement_row kInsertAfter = {"VomraGroup.insertAfter", "app.vomra.vomraGroupInsertAfter", false,
	insert_after};
constexpr group_placement_row kReplaceGroup = {"VomraGroup.replaceGroup", "app.vomra.vomraGroupReplaceGroup", false,
	server::replace_vomragroup};

// A placing group call: "path", "groupUID", "templateID", "recordID",
// "reorganize", then "options" and "resultPath" in the row's order. The
// answer is the persistent id of the group in the context's targetID after
// the operation (0 when it made none), also after a failed operation; with
// a result path it goes to that file and the call answers 0 once the file
// is written.
long run_group_placement_call(long eventID, IScriptRequestData* data, long* script, const group_placement_row& row)
{
	handler_frame frame(eventID, data, script, row.title, row.title, row.jsName);
	int32 groupUID = 0;
	int32 templateID = 0;
	idtype recordID;
	long level = 0;
	cstring options;
	cstring resultPath;
	const auto options_arg = [&options](handler_frame& f) {
		return f.read_options(options);
	};
	return batch::run_document_call(
		frame, options,
		[&](handler_frame& f) {
			if (!f.read_int("groupUID", "groupUID", "p_VomraGroupUID", groupUID) ||
				!f.read_int("templateID", "templateID", "p_TemplateID", templateID) ||
				!f.read_recordid("recordID", "recordID", "p_PlaceholderRecord", recordID))
				return false;
			level = f.read_level("reorganize", "mode");
			return row.optionsFirst ? options_arg(f) && f.read_result_path(resultPath)
									: f.read_result_path(resultPath) && options_arg(f);
		},
		[](CmdContext&) { return 0L; },
		[&](CmdContext& ctx) {
			frame.fResult = row.op(ctx, batch::group_in(ctx.docRef, groupUID), templateID, recordID, level);
			const int32 answer = itemlist::persist_id(document::doc_of(ctx.docRef), static_cast<int32>(ctx.targetID));
			if (!resultPath.empty() &&
				(frame.fResult = write_value_file(resultPath, cstring(nullptr, "%d", static_cast<int>(answer)), true)) ==
					-1)
				return;
			frame.fReturn.SetInt32(answer);
		});
}

}  // namespace

long DataPanelScriptProvider::VomraGroupInsertBefore(long eventID, IScriptRequestData* data, long* script)
{
	return run_group_placement_call(eventID, data, script, kInsertBefore);
}

long DataPanelScriptProvider::VomraGroupInsertAfter(long eventID, IScriptRequestData* data, long* script)
{
	return run_group_placement_call(eventID, data, script, kInsertAfter);
}

long DataPanelScriptProvider::ReplaceGroup(long eventID, IScriptRequestData* data, long* script)
{
	return run_group_placement_call(eventID, data, script, kReplaceGroup);
}

long DataPanelScriptProvider::DeleteVomraGroup(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "VomraGroup.deleteGroup", "VomraGroup.deleteGroup",
		"app.vomra.vomraGroupDeleteGroup");
	// A call that ends early answers false.
	frame.fReturn.SetBoolean(false);
	int32 groupUID = 0;
	long level = 0;
	return batch::run_result_call(
		frame,
		[&](handler_frame& f) {
			if (!f.read_int("groupUID", "groupUID", "p_VomraGroupUID", groupUID))
				return false;
			level = f.read_level("reorganize", "mode");
			return true;
		},
		[](CmdContext&) { return 0L; },
		[&](CmdContext& ctx, const cstring& resultPath) {
			frame.answer_flag(server::delete_vomragroup(ctx, batch::group_in(ctx.docRef, groupUID), level), resultPath);
		});
}

long DataPanelScriptProvider::ModifyVomraGroup(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "VomraGroup.modifyGroup", "VomraGroup.modifyGroup",
		"app.vomra.modifyVomraGroup");
	// A call that ends early answers false.
	frame.fReturn.SetBoolean(false);
	batch::call_place place;
	long* ids = nullptr;
	long count = 0;
	std::unique_ptr<long[]> ownedIds;
	cstring command;
	// The result path is read and logged; the call writes no result file.
	return batch::run_result_call(
		frame,
		[&](handler_frame& f) {
			if (!batch::read_scope_parent(f, place) ||
				!f.read_ints("targetElements", "elementIDs", "p_VomraTargetFrames", ids, count))
				return false;
			ownedIds.reset(ids);
			return f.read_string("command", "cmd", "p_Command", command);
		},
		[&](CmdContext& ctx) { return batch::init_place(*this, ctx, place); },
		[&](CmdContext& ctx, const cstring&) {
			batch::answer(frame, server::modify_vomragroup(ctx, ids, count, command));
		});
}
