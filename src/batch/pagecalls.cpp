// The batch calls on the page structure of the front document
// ("applyMasterpage", "addSpreadOrPage", "deleteSpreadOrPage"), the page
// indexes of one spread of a registered document and the reference lists
// of the PDF calls.

#include <functional>
#include <vector>

#include "base/cscanner.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/docsetup.h"
#include "batch/handlerframe.h"
#include "batch/pagecalls.h"
#include "batch/pagestructure.h"
#include "batch/scopedcall.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "services/docregistry.h"

namespace {

// A scoped page-structure call: the scope word gives the title (-1 at once
// without one), then "path", "scope", "parent", the call's own arguments
// (args), "options" and "resultPath"; the context's target from scope and
// parent (allowNull), then check (0 to go on) and the operation, answered
// as a flag.
long run_page_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, const char* jsName, bool allowNull, const std::function<bool(handler_frame&)>& args,
	const std::function<long(CmdContext&, long)>& check, const std::function<long(CmdContext&, long)>& op)
{
	cstring resultPath;
	return batch::run_scoped_call(
		provider, eventID, data, script, true, {suffix, suffix, jsName}, "parentID", allowNull,
		[&](handler_frame& f, cstring& options) {
			return args(f) && f.read_options_result(options, resultPath);
		},
		[&](handler_frame& f, CmdContext& ctx, int32 parent) {
			if ((f.fResult = check(ctx, parent)) == 0)
				f.answer_flag(op(ctx, parent), resultPath);
		});
}

long no_check(CmdContext&, long) { return 0; }
long page_check(CmdContext& ctx, long parent)
{
	UIDRef page;
	return page_at_index(ctx.docRef, parent, page);
}

}  // namespace

long page_at_index(const UIDRef& docRef, long index, UIDRef& pageRef)
{
	const cdocument* doc = document::doc_of(docRef);
	if (!doc || !doc->fDocPages)
		return kApiNoLists;
	if (index < 0 || index > doc->count_pages() - 1)
		return kApiNoPage;
	const cpage* page = doc->get_page(static_cast<uint32>(index));
	if (!page || !page->fUIDRef)
		return kApiNoPage;
	pageRef = page->fUIDRef;
	return 0;
}

long spread_page_indexes(const cdocument& doc, long spreadIndex, std::vector<long>& pages)
{
	pages.clear();
	const cspread* spread =
		spreadIndex >= 0 && spreadIndex < doc.count_spreads() ? doc.get_spread(static_cast<uint32>(spreadIndex)) : nullptr;
	if (!spread || !spread->fUIDRef)
		return kApiNoSpread;
	long startPage = 0;
	for (long i = 0; i < spreadIndex; ++i) {
		const cspread* before = doc.get_spread(static_cast<uint32>(i));
		if (!before)
			return kApiNoLists;
		startPage += before->count_pages();
	}
	for (long i = 0; i < spread->count_pages(); ++i)
		pages.push_back(startPage + i);
	return 0;
}

long DataPanelScriptProvider::ApplyMasterpage(long eventID, IScriptRequestData* data, long* script)
{
	cstring masterpage;
	return run_page_call(*this, eventID, data, script, ".applyMasterpage", "app.vomra.applyMasterpage", false,
		[&masterpage](handler_frame& f) {
			return f.read_string("masterPageName", "masterpage", "p_MasterpageName", masterpage);
		},
		page_check, [&masterpage](CmdContext& ctx, long) { return server::apply_masterpage(ctx, masterpage); });
}

long DataPanelScriptProvider::AddSpreadOrPage(long eventID, IScriptRequestData* data, long* script)
{
	int32 count = 0;
	cstring masterpage;
	return run_page_call(*this, eventID, data, script, ".addSpreadOrPage", "app.vomra.addSpreadOrPage", true,
		[&](handler_frame& f) {
			return f.read_int("count", "count", "p_VomraCount", count) &&
				   f.read_string("masterPageName", "masterpage", "p_MasterpageName", masterpage);
		},
		no_check,
		[&](CmdContext& ctx, long parent) { return server::add_spread_or_page(ctx, masterpage, count, parent); });
}

long DataPanelScriptProvider::DeleteSpreadOrPage(long eventID, IScriptRequestData* data, long* script)
{
	int32 count = 0;
	return run_page_call(*this, eventID, data, script, ".deleteSpreadOrPage", "app.vomra.deleteSpreadOrPage",
		false, [&count](handler_frame& f) { return f.read_int("count", "count", "p_VomraCount", count); },
		page_check, [&count](CmdContext& ctx, long) { return server::delete_spread_or_page(ctx, count); });
}

long DataPanelScriptProvider::parseRefList(const UIDRef&, const cstring& input, LongintList& target)
{
	cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
	while (sc.yylex(true, false) == cscanner::integer_) {
		target.insert(static_cast<SInt64>(sc.yylong));
		if (sc.yylex(true, false) != ',')
			break;
	}
	return 0;
}

long DataPanelScriptProvider::SpreadGetPageUIDs(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Spread.getPages", "Spread.getPages", "app.vomra.spreadGetPages");
	cstring path;
	int32 spreadIndex = 0;
	cstring options;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("spreadUID", "spreadIndex", "p_DocumentSpread", spreadIndex) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, cstring(), false, kApiBadOptions) != 0)
		return frame.finish();
	const cstring documentID = ctx.getOptionStringValue(CmdContext::kDocumentID, cstring());
	const DocumentInfo* info = path.empty() ? DocumentInfo::get_info_by_documentid(documentID)
											: DocumentInfo::get_info(path);
	if (!info || !server::findInDocList(info->docRef)) {
		frame.fResult = kApiNoDocument;
		return frame.finish();
	}
	const cdocument* doc = document::doc_of(info->docRef);
	if (!doc) {
		frame.fResult = kApiNoLists;
		return frame.finish();
	}
	std::vector<long> indexes;
	if ((frame.fResult = spread_page_indexes(*doc, spreadIndex, indexes)) != 0)
		return frame.finish();
	ctx.docRef = info->docRef;
	if (frame.bind_context(ctx, options, path, false, kApiBadOptions) != 0)
		return frame.finish();
	std::vector<ScriptData> pages(indexes.size());
	for (size_t i = 0; i < indexes.size(); ++i)
		pages[i].SetInt32(static_cast<int32>(indexes[i]));
	frame.fReturn.SetType(ScriptData::s_list);
	*frame.fReturn.GetList() = pages;
	frame.fResult = 0;
	return frame.finish();
}
