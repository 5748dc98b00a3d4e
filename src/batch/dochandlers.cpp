// The document calls of the batch API (open, close, create, set-up), the
// style report, the panel action and the IDML export, and the target
// initialiser of the handler frame.

#include <functional>

#include "base/cfile.h"
#include "base/corestate.h"
#include "batch/apilog.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/docsetup.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "batch/itemsreport.h"
#include "batch/scopedcall.h"
#include "batch/unsupportedops.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "edit/document/docopen.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "script/runtime/numeric.h"
#include "services/docregistry.h"
#include "services/publication.h"
#include "xml/xmlnode.h"

namespace {

// The script that would close the front document in a script host: the
// open document whose saved full path is $PATH, or, never saved, whose name
// is $NAME. This system runs no such script (run_javascript).
const char* const stCloseDocument =
	"var result = -1;\n"
	"for (var i = 0; i < app.documents.length; i++) {\n"
	"\tvar d = app.documents[i];\n"
	"\tif ((d.saved && d.fullName.fsName == \"$PATH\") || (!d.saved && d.name == \"$NAME\")) {\n"
	"\t\td.close ();\n"
	"\t\tresult = 0;\n"
	"\t\tbreak;\n"
	"\t}\n"
	"}\n"
	"result;\n";

// A text for a JavaScript string literal of the close script.
cstring script_literal(const cstring& text)
{
	cstring out = text;
	out.replace_all("\\", "\\\\");
	out.replace_all("\"", "\\\"");
	return out;
}

// A scope-named handler with a document path (the scope's display name and
// suffix name it in the log and the profiler): the arguments path, scope,
// parent, the handler's own (middle), tmpFile and options; the context bound
// to the front document with its target set by the scope (no null target);
// then the operation (op). A missing or unknown scope: -1 at once, nothing
// logged.
long run_scoped(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, const char* jsName, const char* tmpLabel, const std::function<bool(handler_frame&)>& middle,
	const std::function<void(handler_frame&, CmdContext&, const cstring&)>& op)
{
	cstring tmpFile;
	return batch::run_scoped_call(
		provider, eventID, data, script, true, {suffix, suffix, jsName}, "parentID", false,
		[&](handler_frame& f, cstring& options) {
			return middle(f) && f.read_string("tmpFile", tmpLabel, "p_TmpFilePath", tmpFile) &&
				   f.read_options(options);
		},
		[&](handler_frame& f, CmdContext& ctx, int32) { op(f, ctx, tmpFile); });
}

// The document calls with the arguments path and options only: both read,
// then ctx bound to them (frame.bind_context). True when bound; false after
// a missing argument or a failed binding (its result in the frame).
bool bind_path_call(handler_frame& frame, CmdContext& ctx, cstring& path, bool bindDocument, long secondParseError)
{
	cstring options;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_options(options))
		return false;
	frame.end_arguments();
	return frame.bind_context(ctx, options, path, bindDocument, secondParseError) == 0;
}

// The target of a spread or page index: none for -1 with allowNull, else
// the object at the 0-based index (notFound for an index that names none,
// kApiNoLists without document).
long index_target(CmdContext& ctx, long index, bool allowNull, cdocument* doc, int32 count, long notFound,
	const std::function<UIDRef(uint32)>& at)
{
	if (index == -1 && allowNull) {
		ctx.targetRef = UIDRef::gNull;
		return 0;
	}
	if (!doc)
		return kApiNoLists;
	const UIDRef target = index < 0 || index >= count ? UIDRef::gNull : at(static_cast<uint32>(index));
	if (!target)
		return notFound;
	ctx.targetRef = target;
	return 0;
}

}  // namespace

long DataPanelScriptProvider::InitContext(CmdContext& ctx, long scope, long parentID, bool allowNull,
	int32 defaultVisibility)
{
	long result = -1;
	ctx.targetID = parentID;
	cdocument* doc = document::doc_of(ctx.docRef);
	IDataBase* db = ctx.docRef.GetDataBase();
	switch (scope) {
	case 0:
		result = 0;
		break;
	case event_id("iQPt"):
		ctx.scope = CmdContext::kDocument;
		result = 0;
		break;
	case event_id("iQPD"):
		ctx.scope = CmdContext::kSpread;
		result = index_target(ctx, parentID, allowNull, doc, doc ? doc->count_spreads() : 0, kApiNoSpread,
			[doc](uint32 i) { cspread* spread = doc->get_spread(i); return spread ? spread->fUIDRef : UIDRef::gNull; });
		break;
	case event_id("iQPJ"):
		ctx.scope = CmdContext::kPage;
		result = index_target(ctx, parentID, allowNull, doc, doc ? doc->count_pages() : 0, kApiNoPage,
			[doc](uint32 i) { cpage* page = doc->get_page(i); return page ? page->fUIDRef : UIDRef::gNull; });
		break;
	case event_id("iQPp"):
		ctx.scope = CmdContext::kVomraGroup;
		if (doc)
			ctx.targetID = doc->fUIDTranstable.get_document_uid(static_cast<unsigned long>(parentID));
		result = db && UIDRef(db, UID(ctx.targetID)).ExistsInDB() ? 0L : static_cast<long>(kApiNoGroup);
		break;
	case event_id("iQPd"):
		ctx.scope = CmdContext::kElement;
		ctx.targetRef = db ? UIDRef(db, UID(parentID)) : UIDRef::gNull;
		result = ctx.targetRef && ctx.targetRef.ExistsInDB() ? 0L : static_cast<long>(kApiNoElement);
		break;
	default:
		break;
	}
	ctx.setVisibilityFlag(static_cast<CmdContext::ItemVisibility>(defaultVisibility));
	return result;
}

namespace {

// The open step of the open calls: path opened (a copy unless openOriginal;
// with registerInfo the document opened is the registry's document of the
// path); the call answers true, else kApiCannotOpen. The frame's answer.
long open_for_call(handler_frame& frame, const cstring& path, bool openOriginal, bool registerInfo)
{
	frame.fResult = kApiCannotOpen;
	const UIDRef ref = path.empty() ? UIDRef::gNull : document::open(path, 1, !openOriginal, nullptr);
	if (ref) {
		if (registerInfo)
			DocumentInfo::add(path, ref, openOriginal);
		batch::answer(frame, 0);
	}
	return frame.finish();
}

}  // namespace

long DataPanelScriptProvider::DocumentOpen(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.open", "Document.open", "app.vomra.documentOpen");
	cstring path;
	bool openOriginal = false;
	cstring options;
	if (!frame.read_raw("path", "p_DocumentPath", path))
		return frame.finish();
	if (!path.empty()) {
		path = normalised_document_path(path);
		server::jsx_opendoc(path);
		frame.log_string("path", path);
		server::jsx_addplainparam(server::jsx_documentpath(path));
	}
	if (!frame.read_bool("openOriginal", "openOriginal", "p_DocOpenOriginal", openOriginal) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();

	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, false, kApiBadOptions) != 0)
		return frame.finish();
	const cstring documentID = ctx.getOptionStringValue(CmdContext::kDocumentID, cstring());
	if (path.empty() && !documentID.empty()) {
		if (DocumentInfo* info = DocumentInfo::get_info_by_documentid(documentID)) {
			path = info->path;
		} else {
			cstring local;
			if (publication::checkout_document_with_server(documentID, local) == 0)
				path = local;
		}
	}
	return open_for_call(frame, path, openOriginal, false);
}

long DataPanelScriptProvider::DocumentOpenCached(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.openCached", "Document.openCached",
		"app.vomra.documentOpenCached");
	cstring path;
	bool openOriginal = false;
	StringList cacheOptions;
	cstring options;
	const bool read = frame.read_path("path", "p_DocumentPath", path) &&
		frame.read_bool("openOriginal", "openOriginal", "p_DocOpenOriginal", openOriginal) &&
		frame.read_strings("cacheOptions", "cacheOptions", "p_DocCacheOptions", cacheOptions) &&
		frame.read_options(options);
	cacheOptions.clear(true);
	if (!read)
		return frame.finish();
	frame.end_arguments();

	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, false, kApiBadOptions) != 0)
		return frame.finish();
	return open_for_call(frame, path, openOriginal, true);
}

long DataPanelScriptProvider::DocumentClose(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.close", "Document.close", "app.vomra.documentClose");
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	cstring path;
	if (bind_path_call(frame, ctx, path, true, kApiBadOptions)) {
		frame.fResult = 0;
		if (path.empty()) {
			path = frame.fFrontPath;
			if (path.empty())
				frame.fResult = kApiNoDocument;
			else
				frame.fResult = publication::checkin_document_with_server(
					ctx.getOptionStringValue(CmdContext::kDocumentID, cstring()), path);
		}
		if (frame.fResult == 0) {
			server::jsx_closedoc(path);
			if (!ctx.getOptionBooleanValue(CmdContext::kCloseDocImmediate, false)) {
				// The input document belongs to the driver, which exports and
				// deletes it after the run: a close takes it out of the open
				// documents (later calls see it closed) and leaves it alive.
				// Documents the calls opened are deleted.
				cdocument* front = frame.fFront;
				const bool owned = document::is_kept(front);
				DocumentInfo::remove(ctx.docRef);
				frame.fResult = FoskHelper().close_document(ctx.docRef, false, 0, false, IDocFileHandler::kSchedule);
				if (frame.fResult == 0 && !owned && gApp)
					gApp->get_doclist()->DocumentClosed(front);
			} else {
				cstring text = stCloseDocument;
				text.replace_all("$PATH", script_literal(frame.fFrontPath));
				text.replace_all("$NAME", script_literal(cfile(frame.fFrontPath).name()));
				// run_javascript is not supported here: the script's result
				// stays -1.
				script::run_javascript();
				frame.fResult = kApiCloseImmediate;
			}
		}
		if (frame.fResult == 0) {
			if (DocumentInfo* info = DocumentInfo::get_info(path))
				DocumentInfo::remove(info);
			wlog("   scheduled %s for closing\n", path.c_str());
			frame.fReturn.SetBoolean(true);
		}
		DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
	}
	if (frame.fResult == kApiNoDocument)
		batch::answer(frame, 0);
	return frame.finish();
}

long DataPanelScriptProvider::DocumentCreate(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.create", "Document.create", "app.vomra.documentCreate");
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	cstring path;
	if (bind_path_call(frame, ctx, path, false, kApiBadDocOptions))
		frame.fResult = server::document_create(ctx, path);
	return frame.finish();
}

long DataPanelScriptProvider::DocumentSetup(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.setup", "Document.setup", "app.vomra.documentSetup");
	cstring path;
	bool applyAdaption = false;
	cstring options;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_bool("applyAdaption", "applyAdaption", "p_ApplyAdaption", applyAdaption) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options, path, true, kApiBadDocOptions) == 0) {
		frame.fResult = server::document_setup(ctx, applyAdaption);
		DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
		frame.fReturn.SetBoolean(frame.fResult == 0);
	}
	return frame.finish();
}

long DataPanelScriptProvider::DocumentGetStyles(long eventID, IScriptRequestData* data, long* script)
{
	return run_scoped(*this, eventID, data, script, ".getStyles", "app.vomra.getStyles", "tmppath",
		[](handler_frame&) { return true; },
		[](handler_frame& frame, CmdContext& ctx, const cstring& tmpFile) {
			frame.answer_report(server::get_docstyles(ctx), ctx, tmpFile);
			DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
		});
}

long DataPanelScriptProvider::MatchItems(long eventID, IScriptRequestData* data, long* script)
{
	cstring items;
	return run_scoped(*this, eventID, data, script, ".matchItems", "app.vomra.matchItems", "tmppath",
		[&](handler_frame& frame) {
			if (!frame.read_string("items", "items", "p_DocumentItems", items))
				return false;
			items = items_argument(items);
			frame.log_string("items (path)", items);
			return true;
		},
		[&](handler_frame& frame, CmdContext& ctx, const cstring& tmpFile) {
			frame.answer_report(server::match_items(ctx, items), ctx, tmpFile);
		});
}

long DataPanelScriptProvider::RunPanelAction(long eventID, IScriptRequestData* data, long* script)
{
	int32 actionID = 0;
	cstring selection;
	return run_scoped(*this, eventID, data, script, ".runPanelAction", "app.vomra.runPanelAction", "tmpFile",
		[&](handler_frame& frame) {
			return frame.read_int("actionID", "actionID", "p_ActionIDParam", actionID) &&
				frame.read_string("selection", "selection", "p_VomraSelection", selection);
		},
		[&](handler_frame& frame, CmdContext& ctx, const cstring&) {
			// The action's value is the return value; the call succeeds.
			frame.fReturn.SetInt32(server::run_panel_action(ctx, actionID, selection));
			frame.fResult = 0;
		});
}

long DataPanelScriptProvider::ExportIDML(long eventID, IScriptRequestData* data, long* script)
{
	cstring idmlPart;
	return run_scoped(*this, eventID, data, script, ".exportIDML", "app.vomra.exportIDML", "tmpFile",
		[&](handler_frame& frame) { return frame.read_string("idmlPart", "part", "p_VomraIDMLPart", idmlPart); },
		[&](handler_frame& frame, CmdContext& ctx, const cstring& tmpFile) {
			frame.fResult = server::export_idml(ctx, idmlPart, tmpFile);
			frame.fReturn.SetPMString(PMString(cstring()));
		});
}
