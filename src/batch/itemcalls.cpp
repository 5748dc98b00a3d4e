// The batch calls on the item list of the front document: "getItems" (the
// items report from the scope's first page on, answered only through its
// copy file "!<path>") and "setItems" (the document re-flowed with an item
// list, answered as a flag).

#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/handlerframe.h"
#include "batch/itemsreport.h"
#include "batch/scopedcall.h"
#include "batch/setitems.h"

long DataPanelScriptProvider::GetItems(long eventID, IScriptRequestData* data, long* script)
{
	cstring tmpFile;
	return batch::run_scoped_call(
		*this, eventID, data, script, true, {".getItems", ".getItems", "app.vomra.getImtes"}, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			return f.read_options(options) &&
				   f.read_string("tmpFile", "tmppath", "p_TmpFilePath", tmpFile);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			// The copy file comes with its missing parent folders.
			frame.answer_report(server::get_items(ctx), ctx, tmpFile, true);
		});
}

long DataPanelScriptProvider::SetItems(long eventID, IScriptRequestData* data, long* script)
{
	cstring items;
	cstring resultPath;
	return batch::run_scoped_call(
		*this, eventID, data, script, true, {".setItems", ".setItems", "app.vomra.setItems"}, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			if (!f.read_string("items", "items", "p_DocumentItems", items))
				return false;
			// XML text stays as it is, a file name becomes absolute.
			items = normalised_document_path(items);
			f.log_string("items (path)", items);
			return f.read_options_result(options, resultPath);
		},
		[&](handler_frame& frame, CmdContext& ctx, int32) {
			frame.answer_flag(server::set_items(ctx, items), resultPath);
		});
}
