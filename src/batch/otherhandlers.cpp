// The batch calls that list layers, render previews of groups and item
// lists, and the calls whose operations this system does not carry out
// (PDF, Flash and package output, placeholder updates, paragraph edits,
// snippets, placing documents): each reads and checks its call in full and
// answers the operation's code and its result file.

#include <cstdlib>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "batch/cmdcontext.h"
#include "batch/dataprovider.h"
#include "batch/elementops.h"
#include "batch/eventid.h"
#include "batch/grouppreviews.h"
#include "batch/handlerframe.h"
#include "batch/placeholderops.h"
#include "batch/unsupportedops.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "edit/document/docexport.h"
#include "edit/document/docscript.h"
#include "sdk/iids.h"
#include "services/docregistry.h"

namespace {

// The context over the front document (no target): 0, or the failing
// result (also in frame.fResult).
long bind_front_document(handler_frame& frame, CmdContext& ctx, const cstring& options, const cstring& path)
{
	return frame.bind_context(ctx, options, path, true, kApiBadOptions);
}

// The context's target of scope and id: 0, or the failing result.
long init_target(DataPanelScriptProvider& provider, handler_frame& frame, CmdContext& ctx, long scope, int32 id,
	bool allowNull, int32 visibility)
{
	frame.fResult = provider.InitContext(ctx, scope, id, allowNull, visibility);
	if (frame.fResult != 0)
		DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
	return frame.fResult;
}

// The context over the front document with that target: 0, or the
// failing result.
long bind_scoped(DataPanelScriptProvider& provider, handler_frame& frame, CmdContext& ctx, const cstring& options,
	const cstring& path, long scope, int32 id, bool allowNull, int32 visibility)
{
	if (bind_front_document(frame, ctx, options, path) != 0)
		return frame.fResult;
	return init_target(provider, frame, ctx, scope, id, allowNull, visibility);
}

// The scoped title of a call: "<Scope><suffix>" for the log, the profiler
// name with or without the dot. False (the call answers -1 at once) for a
// missing scope or a word that is no scope word.
bool scoped_names(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, bool profilerDot, cstring& title, cstring& profilerName)
{
	cstring scopeName;
	if (provider.CmdScope(eventID, data, script, scopeName) != 0)
		return false;
	title = scopeName + "." + suffix;
	profilerName = profilerDot ? title : scopeName + suffix;
	return true;
}

// The arguments every scoped call begins with (document path, scope word
// and parent id) and its options, read last or last but the result path.
struct scoped_args {
	cstring path;
	long scope = 0;
	int32 parent = 0;
	cstring options;
};

// One scoped call over a target of the front document: the scope check
// (-1 at once without a scope), the path, scope and parent, the call's own
// arguments with the options (readMore(frame), false ends the call), the
// context bound to the target with visibility, then op(frame, ctx); the
// frame's answer.
template <typename ReadMore, typename Operation>
long run_scoped_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, bool profilerDot, const char* jsName, int32 visibility, scoped_args& a, ReadMore readMore,
	Operation op)
{
	cstring title;
	cstring profilerName;
	if (!scoped_names(provider, eventID, data, script, suffix, profilerDot, title, profilerName))
		return -1;
	handler_frame frame(eventID, data, script, title, profilerName, jsName);
	if (!frame.read_path("path", "p_DocumentPath", a.path))
		return frame.finish();
	a.scope = frame.read_scope("scope", "scope");
	if (!frame.read_int("parent", "parentID", "p_ParentID", a.parent) || !readMore(frame))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_scoped(provider, frame, ctx, a.options, a.path, a.scope, a.parent, false, visibility) == 0)
		op(frame, ctx);
	return frame.finish();
}

// The arguments of the spread preview and snippet calls.
struct spread_call : scoped_args {
	double resolution = 0;
	long* ids = nullptr;
	long count = 0;
	cstring tmpPath;
};

// The operations of the spread calls.
using spread_operation = ErrorCode (*)(CmdContext&, const spread_call&);

// One spread call (with resolution for the previews): the operation's
// code, the return value true whatever it answered.
// What tells the spread calls apart.
struct spread_row {
	const char* suffix;
	const char* jsName;
	const char* listElement;
	const char* listLabel;
	const char* listFail;
	bool withResolution;
	int32 visibility;
	spread_operation op;
};

long run_spread_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const spread_row& row)
{
	spread_call a;
	std::unique_ptr<long[]> ids;
	return run_scoped_call(
		provider, eventID, data, script, row.suffix, false, row.jsName, row.visibility, a,
		[&](handler_frame& frame) {
			if ((row.withResolution &&
					!frame.read_double("resolution", "resolution", "p_PageResolution", a.resolution)) ||
				!frame.read_ints(row.listElement, row.listLabel, row.listFail, a.ids, a.count))
				return false;
			ids.reset(a.ids);
			return frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", a.tmpPath) &&
				   frame.read_options(a.options);
		},
		[&](handler_frame& frame, CmdContext& ctx) {
			frame.fResult = row.op(ctx, a);
			frame.fReturn.SetBoolean(true);
		});
}

// The PDF calls: the operation, then the flag answer.
long run_pdf(handler_frame& frame, CmdContext& ctx, LongintList& indexes, const cstring& profile,
	const cstring& tmpPath, const cstring& resultPath)
{
	frame.answer_flag(server::create_pdf(ctx, indexes, profile, tmpPath), resultPath);
	DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
	return frame.finish();
}

// The name of a package folder: the name without its last extension (a
// final "." stays); false for a name that could leave the package folder.
bool package_folder_name(cstring& name)
{
	if (name.find('/') != cstring::npos || name.find('\\') != cstring::npos || name.find("..") != cstring::npos)
		return false;
	const size_t dot = name.rfind('.');
	if (dot != cstring::npos && dot + 1 < name.size())
		name = cstring(name.substr(0, dot).c_str());
	return true;
}

// The package road of generateSWF: the flags and names from the options,
// the emptied package folder, then the export's answer.
long export_package(CmdContext& ctx)
{
	static const CmdContext::OptionID kFlagOptions[] = {CmdContext::kPackageFonts, CmdContext::kPackageImages,
		CmdContext::kPackageColorProfiles, CmdContext::kPackageHiddenLayers, CmdContext::kPackageIgnoreErrors,
		CmdContext::kPackageReport, CmdContext::kPackageIDML, CmdContext::kPackagePDF};
	static const bool kFlagDefaults[] = {true, true, true, true, true, true, false, false};
	uint32 flags = 0;
	for (size_t i = 0; i < sizeof kFlagOptions / sizeof kFlagOptions[0]; ++i)
		if (ctx.getOptionBooleanValue(kFlagOptions[i], kFlagDefaults[i]))
			flags |= 1u << i;
	const cstring pdfProfile = ctx.getOptionStringValue(CmdContext::kPackagePDFProfile, cstring());
	cstring folderName = ctx.getOptionStringValue(CmdContext::kPackageFolderName, document::name(&ctx.docRef));
	if (!package_folder_name(folderName))
		return -1;
	const cstring destFolderPath(nullptr, "$CACHE/package-tmp/%s/", folderName.c_str());
	const cstring dummyFilePath(nullptr, "%sttt", destFolderPath.c_str());
	cfile destFolder(destFolderPath);
	if (destFolder.is_folder())
		destFolder.remove();
	cfile dummy(dummyFilePath);
	if (!dummy.exists() && dummy.create(true, true) == 0)
		dummy.remove();
	return document::export_(&ctx.docRef, destFolderPath, "package", pdfProfile, 0, 2, flags, 0);
}

ErrorCode elements_preview(CmdContext& ctx, const spread_call& a)
{
	return server::create_elements_preview(ctx, a.resolution, a.tmpPath, a.ids, a.count);
}

ErrorCode groups_preview(CmdContext& ctx, const spread_call& a)
{
	return server::create_groups_preview(ctx, a.resolution, a.tmpPath, a.ids, a.count);
}

ErrorCode elements_snippet(CmdContext& ctx, const spread_call& a)
{
	return server::create_elements_snippet(ctx, a.tmpPath, a.ids, a.count);
}

ErrorCode groups_snippet(CmdContext& ctx, const spread_call& a)
{
	return server::create_groups_snippet(ctx, a.tmpPath, a.ids, a.count);
}

const spread_row kElementsSnippet = {"getElementsSnippet", "app.vomra.getElementsSnippet", "elements", "elementIDs",
	"p_ElementList", false, CmdContext::kAllItems, elements_snippet};
const spread_row kGroupsSnippet = {"getVomraGroupsSnippet", "app.vomra.getVomraGroupsSnippet", "groups", "groupIDs",
	"p_GroupList", false, CmdContext::kAllItems, groups_snippet};
const spread_row kElementsPreview = {"getElementsPreview", "app.vomra.getElementsPreview", "elements", "elementIDs",
	"p_ElementList", true, CmdContext::kVisibleItems, elements_preview};
const spread_row kGroupsPreview = {"getVomraGroupsPreview", "app.vomra.getVomraGroupsPreview", "groups", "groupIDs",
	"p_GroupList", true, CmdContext::kVisibleItems, groups_preview};

}  // namespace

long DataPanelScriptProvider::DocumentGetLayers(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.getLayers ()", "Document.getLayers",
		"app.vomra.documentGetLayers");
	cstring path;
	cstring resultPath;
	cstring options;
	if (!frame.read_path("path", "p_DocumentPath", path) || !frame.read_result_path(resultPath) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_front_document(frame, ctx, options, path) != 0)
		return frame.finish();
	// The layer state as the call found it.
	const DocumentInfo info(frame.fFrontPath, ctx.docRef, true);
	cdocobject* doc = QueryInterface(ctx.docRef, IID_IDOCUMENT);
	if (!doc) {
		frame.fResult = kApiCannotOpen;
		return frame.finish();
	}
	const auto* layers = dynamic_cast<cdoclayers*>(doc->QueryInterface(IID_ILAYERLIST));
	if (!layers) {
		frame.fResult = kApiNoLists;
		return frame.finish();
	}
	const bool onlyVisible = ctx.getOptionBooleanValue(CmdContext::kVisible, false);
	cstring text;
	frame.fReturn.SetType(ScriptData::s_list);
	for (int32 i = layers->GetCount() - 1; i >= 0; --i) {
		const clayer* layer = layers->QueryLayer(i);
		if (!layer)
			continue;
		if (onlyVisible && info.hiddenLayers.Contains(layer->fUIDRef.fUID))
			continue;
		// The separator depends on the text so far: leading empty names
		// leave no trace in the file.
		if (!text.empty())
			text += "\n";
		text += layer->GetName();
		ScriptData item;
		item.SetPMString(layer->GetName());
		frame.fReturn.GetList()->push_back(item);
	}
	frame.fResult = resultPath.empty() ? 0 : write_value_file(resultPath, text, true);
	return frame.finish();
}

long DataPanelScriptProvider::DocumentGeneratePDF(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.generatePDF", "Document.generatePDF",
		"app.vomra.documentGeneratePDF");
	frame.fReturn.SetBoolean(false);
	cstring path;
	cstring profile;
	cstring tmpPath;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_string("PDFProfile", "profile", "p_DocPDFProfile", profile) ||
		!frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", tmpPath) ||
		!frame.read_options_result(options, resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_front_document(frame, ctx, options, path) != 0)
		return frame.finish();
	LongintList indexes;
	return run_pdf(frame, ctx, indexes, profile, tmpPath, resultPath);
}

namespace {

// The arguments of the two scoped output calls.
struct output_call {
	cstring path;
	long scope = 0;
	cstring pageRange;
	cstring profile;
	cstring tmpPath;
	cstring options;
	cstring resultPath;
};

// Reads them in their order (the preset with withProfile).
bool read_output_call(handler_frame& frame, output_call& a, bool withProfile)
{
	if (!frame.read_path("path", "p_DocumentPath", a.path))
		return false;
	a.scope = frame.read_scope("scope", "scope");
	return frame.read_string("pagesOrSpreads", "pageRange", "p_PDFPageRange", a.pageRange) &&
		   (!withProfile || frame.read_string("PDFProfile", "profile", "p_DocPDFProfile", a.profile)) &&
		   frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", a.tmpPath) &&
		   frame.read_options(a.options) &&
		   frame.read_result_path(a.resultPath);
}

}  // namespace

namespace {

// The steps of the output calls after their arguments.
using output_body = long (*)(DataPanelScriptProvider&, handler_frame&, CmdContext&, const output_call&);

// One scoped output call: the scope check, the arguments in their order,
// the context over the front document, then body.
long run_output_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* suffix, const char* jsName, bool withProfile, output_body body)
{
	cstring title;
	cstring profilerName;
	if (!scoped_names(provider, eventID, data, script, suffix, true, title, profilerName))
		return -1;
	handler_frame frame(eventID, data, script, title, profilerName, jsName);
	frame.fReturn.SetBoolean(false);
	output_call a;
	if (!read_output_call(frame, a, withProfile))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_front_document(frame, ctx, a.options, a.path) != 0)
		return frame.finish();
	return body(provider, frame, ctx, a);
}

long generate_pdf(DataPanelScriptProvider& provider, handler_frame& frame, CmdContext& ctx, const output_call& a)
{
	LongintList indexes;
	provider.parseRefList(ctx.docRef, a.pageRange, indexes);
	if (init_target(provider, frame, ctx, a.scope, -1, true, CmdContext::kAllItems) != 0)
		return frame.finish();
	return run_pdf(frame, ctx, indexes, a.profile, a.tmpPath, a.resultPath);
}

long generate_swf(DataPanelScriptProvider& provider, handler_frame& frame, CmdContext& ctx, const output_call& a)
{
	long result = 0;
	if (ctx.getOptionStringValue(CmdContext::kPackageFormat, "swf") == "package") {
		result = export_package(ctx);
	} else {
		LongintList indexes;
		provider.parseRefList(ctx.docRef, a.pageRange, indexes);
		const int32 target = indexes.length() > 0 ? static_cast<int32>(indexes.get_object(0)) : 0;
		result = provider.InitContext(ctx, a.scope, target, false, CmdContext::kAllItems);
		if (result == 0)
			result = server::create_swf(ctx, indexes, a.tmpPath);
	}
	if (result == 0)
		frame.answer_flag(result, a.resultPath);
	else
		frame.fResult = result;
	DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
	return frame.finish();
}

}  // namespace

long DataPanelScriptProvider::GeneratePDF(long eventID, IScriptRequestData* data, long* script)
{
	return run_output_call(*this, eventID, data, script, "generatePDF", "app.vomra.generatePDF", true, generate_pdf);
}

long DataPanelScriptProvider::GenerateSWF(long eventID, IScriptRequestData* data, long* script)
{
	return run_output_call(*this, eventID, data, script, "generateSWF", "app.vomra.generateSWF", false, generate_swf);
}

long DataPanelScriptProvider::PlaceholderUpdate(long eventID, IScriptRequestData* data, long* script)
{
	scoped_args a;
	cstring resultPath;
	return run_scoped_call(
		*this, eventID, data, script, "placeholderUpdate", true, "app.vomra.placeholderUpdate",
		CmdContext::kAllItems, a,
		[&](handler_frame& frame) {
			return frame.read_options(a.options) &&
				   frame.read_result_path(resultPath);
		},
		[&](handler_frame& frame, CmdContext& ctx) {
			frame.answer_flag(server::update_placeholders(ctx), resultPath);
		});
}

namespace {

// The paragraph calls: the element and its fragment, the call's own
// arguments (read by readMore), then options and result path; the
// operation on the element's context.
template <typename ReadMore, typename Operation>
long run_paragraph_call(DataPanelScriptProvider& provider, long eventID, IScriptRequestData* data, long* script,
	const char* title, const char* jsName, ReadMore readMore, Operation op)
{
	handler_frame frame(eventID, data, script, title, title, jsName);
	cstring path;
	int32 elementID = 0;
	cstring fragment;
	cstring options;
	cstring resultPath;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("elementID", "elementID", "p_ElementID", elementID) ||
		!frame.read_string("elementFragment", "elementFragment", "p_ElementFragment", fragment) ||
		!readMore(frame) || !frame.read_options_result(options, resultPath))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_scoped(provider, frame, ctx, options, path, event_id("iQPd"), elementID, false,
			CmdContext::kAllItems) == 0) {
		ctx.targetFragment = fragment;
		frame.answer_flag(op(ctx), resultPath);
	}
	return frame.finish();
}

}  // namespace

long DataPanelScriptProvider::ElementDeletePara(long eventID, IScriptRequestData* data, long* script)
{
	return run_paragraph_call(
		*this, eventID, data, script, "Element.deleteParagraph", "app.vomra.elementDeleteParagraph",
		[](handler_frame&) { return true; }, [](CmdContext& ctx) { return server::element_deletepara(ctx); });
}

long DataPanelScriptProvider::ElementInsertPara(long eventID, IScriptRequestData* data, long* script)
{
	bool beforePara = false;
	cstring newValue;
	return run_paragraph_call(
		*this, eventID, data, script, "Element.insertParagraph", "app.vomra.elementInsertParagraph",
		[&](handler_frame& frame) {
			return frame.read_bool("beforePara", "beforePara", "p_BeforePara", beforePara) &&
				   frame.read_string("value", "newValue", "p_PlaceholderValue", newValue);
		},
		[&](CmdContext& ctx) { return server::element_insertpara(ctx, newValue, beforePara); });
}

long DataPanelScriptProvider::PlaceDocument(long eventID, IScriptRequestData* data, long* script)
{
	scoped_args a;
	double x = 0;
	double y = 0;
	bool createGroup = false;
	cstring tmpPath;
	cstring resultPath;
	return run_scoped_call(
		*this, eventID, data, script, "placeDocument", false, "app.vomra.placeDocument", CmdContext::kAllItems, a,
		[&](handler_frame& frame) {
			return frame.read_double("x", "x", "p_X", x) && frame.read_double("y", "y", "p_Y", y) &&
				   frame.read_bool("createGroup", "createGroup", "p_CreateVomraGroup", createGroup) &&
				   frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", tmpPath) &&
				   frame.read_options(a.options) &&
				   frame.read_result_path(resultPath);
		},
		[&](handler_frame& frame, CmdContext& ctx) {
			const int32 groupCreated = server::place_document(ctx, tmpPath, x, y, createGroup);
			frame.fResult = ctx.error;
			if (!resultPath.empty()) {
				frame.fResult =
					write_value_file(resultPath, cstring(nullptr, "%ld", static_cast<long>(groupCreated)), true);
				if (frame.fResult == -1)
					return;
			}
			if (frame.fResult == 0)
				frame.fReturn.SetInt32(groupCreated);
		});
}

long DataPanelScriptProvider::SpreadElementsSnippet(long eventID, IScriptRequestData* data, long* script)
{
	return run_spread_call(*this, eventID, data, script, kElementsSnippet);
}

long DataPanelScriptProvider::SpreadGroupsSnippet(long eventID, IScriptRequestData* data, long* script)
{
	return run_spread_call(*this, eventID, data, script, kGroupsSnippet);
}

long DataPanelScriptProvider::SpreadElementsPreview(long eventID, IScriptRequestData* data, long* script)
{
	return run_spread_call(*this, eventID, data, script, kElementsPreview);
}

long DataPanelScriptProvider::SpreadGroupsPreview(long eventID, IScriptRequestData* data, long* script)
{
	return run_spread_call(*this, eventID, data, script, kGroupsPreview);
}

long DataPanelScriptProvider::VomraGroupGetPreviews(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "VomraGroup.getPreviews", "VomraGroup.getPreviews",
		"app.vomra.vomraGroupGetPreviews");
	cstring path;
	int32 groupUID = 0;
	double resolution = 0;
	cstring tmpPath;
	cstring resultPath;
	cstring options;
	if (!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_int("groupUID", "groupUID", "p_VomraGroupUID", groupUID) ||
		!frame.read_double("resolution", "resolution", "p_PageResolution", resolution) ||
		!frame.read_string("tmpFile", "tmpPath", "p_TmpFilePath", tmpPath) ||
		!frame.read_result_path(resultPath) ||
		!frame.read_options(options))
		return frame.finish();
	frame.end_arguments();
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (bind_scoped(*this, frame, ctx, options, path, event_id("iQPp"), groupUID, false, CmdContext::kVisibleItems) !=
		0)
		return frame.finish();
	StringList fileNames;
	frame.fResult = server::get_grouppreviews(ctx, resolution, tmpPath, fileNames);
	cstring text;
	if (frame.fResult == 0) {
		frame.fReturn.SetType(ScriptData::s_list);
		clist_iterator<cstring> it(&fileNames);
		for (cstring* name = it.first(); name; name = it.next()) {
			const cstring full = cfile(*name).fullpath();
			if (!text.empty())
				text += "\n";
			text += full;
			ScriptData item;
			item.SetPMString(full);
			frame.fReturn.GetList()->push_back(item);
		}
	}
	fileNames.clear(true);
	if (!resultPath.empty())
		frame.fResult = write_value_file(resultPath, text, true);
	return frame.finish();
}

long DataPanelScriptProvider::ExecTemplate(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "Document.execTemplate", "Document.execTemplate",
		"app.vomra.execTemplate");
	int32 templateID = 0;
	idtype recordID;
	cstring path;
	cstring options;
	cstring resultPath;
	if (!frame.read_int("templateID", "templateID", "p_TemplateID", templateID) ||
		!frame.read_recordid("recordID", "recordID", "p_PlaceholderRecord", recordID) ||
		!frame.read_path("path", "p_DocumentPath", path) ||
		!frame.read_options_result(options, resultPath))
		return frame.finish();
	frame.end_arguments();
	// The template is never checked against the page side here; the text
	// is appended as it stands, without a separator.
	CmdContext ctx(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	if (frame.bind_context(ctx, options + "check-pagetype:false;", path, false, kApiBadOptions) != 0)
		return frame.finish();
	UIDRef newDoc = UIDRef::gNull;
	const long result = server::exec_template(ctx, templateID, recordID, newDoc, path);
	if (result == 0 && newDoc)
		DocumentInfo::add(path, newDoc, true);
	frame.answer_flag(result, resultPath);
	return frame.finish();
}
