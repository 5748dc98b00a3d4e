#include "batch/dataprovider.h"

#include <map>

#include "batch/apilog.h"
#include "batch/docsetup.h"
#include "batch/handlerframe.h"
#include "batch/unsupportedops.h"
#include "batch/vomraapi.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "layoutrules/framepolicyservices.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/docregistry.h"
#include "settings/args.h"
#include "settings/options.h"

DataPanelScriptProvider stDataPanelScriptProvider(nullptr);

namespace {

// Once-only alerts of the unsupported methods.
bool stDocumentDuplicateWarned = false;
bool stDocumentSaveAsWarned = false;
bool stDocumentSaveWarned = false;
bool stUseWarned = false;
bool stSetEnvironmentWarned = false;
bool stGetPDFProfilesWarned = false;

// The methods of other parts of the batch API that have alerted already.
std::map<long, bool>& not_carried_out_warned()
{
	static std::map<long, bool> warned;
	return warned;
}

// The unsupported-method pattern: log name and profiler, one alert per
// process, -1199; no argument is read, nothing is traced.
long unsupported(long eventID, IScriptRequestData* data, long* script, const char* logName, const char* method,
	bool& warned)
{
	handler_frame frame(eventID, data, script, logName, logName, cstring());
	if (!warned) {
		warned = true;
		CAlert::ErrorAlert(cstring(nullptr, "--javascript called with UNSUPPORTED method %s.", method));
	}
	frame.fResult = kApiNotSupported;
	return frame.finish();
}

// Undoes the session settings a handler may have made from its options.
void reset_session()
{
	const datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.soaped())
		return;
	if (database* soap = pool.soap()) {
		soap->set_use_transparent_session(false);
		soap->set_api_session_id(cstring());
	}
}

}  // namespace

cstring method_name(long eventID)
{
	size_t count = 0;
	const vomra_method* rows = vomraapi::methods(&count);
	for (size_t i = 0; i < count; ++i)
		if (rows[i].eventID == eventID)
			return rows[i].name;
	return cstring();
}

long handle_vomra_api_call(long eventID, IScriptRequestData* data, long* script)
{
	return stDataPanelScriptProvider.HandleMethod(eventID, data, script);
}

long DataPanelScriptProvider::HandleMethod(long eventID, IScriptRequestData* data, long* script)
{
	long result = -1;
	switch (eventID) {
	case 0:
		result = kApiUnknownMethod;
		break;
	case event_id("iQab"):
		result = About(eventID, data, script);
		break;
	case event_id("iQUS"):
		result = Use(eventID, data, script);
		if (result == -1)
			result = kApiUseFailed;
		break;
	case event_id("iQev"):
		result = Eval(eventID, data, script);
		if (result == -1)
			result = kApiEvalFailed;
		break;
	case event_id("iQex"):
		result = Exec(eventID, data, script);
		if (result == -1)
			result = kApiEvalFailed;
		break;
	case event_id("iQDC"):
		result = GetDocumentCount(eventID, data, script);
		break;
	case event_id("iQdl"):
		result = GetDocumentList(eventID, data, script);
		break;
	case event_id("iQse"):
		result = SetEnvironment(eventID, data, script);
		break;
	case event_id("iQdw"):
		result = DocumentSaveAs(eventID, data, script);
		break;
	case event_id("iQdW"):
		result = DocumentSave(eventID, data, script);
		break;
	case event_id("iQrC"):
		result = ReloadConfig(eventID, data, script);
		break;
	case event_id("iQSp"):
		result = GetSpreadIDs(eventID, data, script);
		break;
	case event_id("iQPu"):
		result = GetPageIDs(eventID, data, script);
		break;
	case event_id("iQsu"):
		result = SpreadGetPageIDs(eventID, data, script);
		break;
	case event_id("iQSu"):
		result = SpreadGetPages(eventID, data, script);
		break;
	case event_id("iQdd"):
		result = DocumentDuplicate(eventID, data, script);
		break;
	case event_id("iQGU"):
		result = GetGroupUIDs(eventID, data, script);
		break;
	case event_id("iQPG"):
		result = GetNextGridPosition(eventID, data, script);
		break;
	case event_id("iQAS"):
		result = ApplicationShutdown(eventID, data, script);
		break;
	case event_id("iQBX"):
		result = BuildWithTemplate(eventID, data, script);
		break;
	case event_id("iQDA"):
		result = AdaptDocument(eventID, data, script);
		break;
	case event_id("iQdo"):
		result = DocumentOpen(eventID, data, script);
		break;
	case event_id("iQCC"):
		result = DocumentOpenCached(eventID, data, script);
		break;
	case event_id("iQdC"):
		result = DocumentClose(eventID, data, script);
		break;
	case event_id("iQDc"):
		result = DocumentCreate(eventID, data, script);
		break;
	case event_id("iQdS"):
		result = DocumentSetup(eventID, data, script);
		break;
	case event_id("iQST"):
		result = DocumentGetStyles(eventID, data, script);
		break;
	case event_id("iQPx"):
		result = RunPanelAction(eventID, data, script);
		break;
	case event_id("iQeI"):
		result = ExportIDML(eventID, data, script);
		break;
	case event_id("iQhl"):
		result = PlaceholderLoad(eventID, data, script);
		break;
	case event_id("iQHS"):
		result = PlaceholderStore(eventID, data, script);
		break;
	case event_id("iQhS"):
		result = PlaceholderSync(eventID, data, script);
		break;
	case event_id("iQhs"):
		result = PlaceholderSetValue(eventID, data, script);
		break;
	case event_id("iQSI"):
		result = PlaceholderSetImage(eventID, data, script);
		break;
	case event_id("iQpp"):
		result = GetPreview(eventID, data, script);
		break;
	case event_id("iQpj"):
		result = GetPreviewOfClipping(eventID, data, script);
		break;
	case event_id("iQDL"):
		result = DocumentGetLayers(eventID, data, script);
		break;
	case event_id("iQdP"):
		result = DocumentGeneratePDF(eventID, data, script);
		break;
	case event_id("iQGp"):
		result = GeneratePDF(eventID, data, script);
		break;
	case event_id("iQGs"):
		result = GenerateSWF(eventID, data, script);
		break;
	case event_id("iQDU"):
		result = PlaceholderUpdate(eventID, data, script);
		break;
	case event_id("iQDp"):
		result = ElementDeletePara(eventID, data, script);
		break;
	case event_id("iQIP"):
		result = ElementInsertPara(eventID, data, script);
		break;
	case event_id("iQII"):
		result = PlaceDocument(eventID, data, script);
		break;
	case event_id("iQES"):
		result = SpreadElementsSnippet(eventID, data, script);
		break;
	case event_id("iQGS"):
		result = SpreadGroupsSnippet(eventID, data, script);
		break;
	case event_id("iQEP"):
		result = SpreadElementsPreview(eventID, data, script);
		break;
	case event_id("iQgp"):
		result = SpreadGroupsPreview(eventID, data, script);
		break;
	case event_id("iQGP"):
		result = VomraGroupGetPreviews(eventID, data, script);
		break;
	case event_id("iQEM"):
		result = ElementMove(eventID, data, script);
		break;
	case event_id("iQET"):
		result = ElementTransform(eventID, data, script);
		break;
	case event_id("iQED"):
		result = ElementDelete(eventID, data, script);
		break;
	case event_id("iQEI"):
		result = ElementSetImage(eventID, data, script);
		break;
	case event_id("iQEV"):
		result = ElementSetValue(eventID, data, script);
		break;
	case event_id("iQit"):
		result = ExecTemplate(eventID, data, script);
		break;
	case event_id("iQSc"):
		result = GetSpreadCount(eventID, data, script);
		break;
	case event_id("iQPC"):
		result = GetPageCount(eventID, data, script);
		break;
	case event_id("iQds"):
		result = GetSpreads(eventID, data, script);
		break;
	case event_id("iQdp"):
		result = GetPlaceholders(eventID, data, script);
		break;
	case event_id("iQde"):
		result = GetElements(eventID, data, script);
		break;
	case event_id("iQdn"):
		result = GetNotes(eventID, data, script);
		break;
	case event_id("iQdc"):
		result = GetVomraGroups(eventID, data, script);
		break;
	case event_id("iQDs"):
		result = SetNotes(eventID, data, script);
		break;
	case event_id("iQGT"):
		result = GetTemplate(eventID, data, script);
		break;
	case event_id("iQGi"):
		result = GetTemplateID(eventID, data, script);
		break;
	case event_id("iQSi"):
		result = SetTemplateID(eventID, data, script);
		break;
	case event_id("iQCM"):
		result = MoveGroupBy(eventID, data, script);
		break;
	case event_id("iQct"):
		result = MoveGroupTo(eventID, data, script);
		break;
	case event_id("iQig"):
		result = ImportGroup(eventID, data, script);
		break;
	case event_id("iQMS"):
		result = MoveSpreadsOrPages(eventID, data, script);
		break;
	case event_id("iQAM"):
		result = ApplyMasterpage(eventID, data, script);
		break;
	case event_id("iQaS"):
		result = AddSpreadOrPage(eventID, data, script);
		break;
	case event_id("iQDD"):
		result = DeleteSpreadOrPage(eventID, data, script);
		break;
	case event_id("iQMI"):
		result = MatchItems(eventID, data, script);
		break;
	case event_id("iQPF"):
		result = GetPDFProfiles(eventID, data, script);
		break;
	case event_id("iQCB"):
		result = Build(eventID, data, script);
		break;
	case event_id("iQpt"):
		result = PlaceTemplate(eventID, data, script);
		break;
	case event_id("iQdr"):
		result = DocumentReorganize(eventID, data, script);
		break;
	case event_id("iQag"):
		result = PageApplyGrid(eventID, data, script);
		break;
	case event_id("iQiT"):
		result = VomraGroupInsertBefore(eventID, data, script);
		break;
	case event_id("iQTA"):
		result = VomraGroupInsertAfter(eventID, data, script);
		break;
	case event_id("iQrg"):
		result = ReplaceGroup(eventID, data, script);
		break;
	case event_id("iQpd"):
		result = DeleteVomraGroup(eventID, data, script);
		break;
	case event_id("iQMG"):
		result = ModifyVomraGroup(eventID, data, script);
		break;
	case event_id("iQgi"):
		result = GetItems(eventID, data, script);
		break;
	case event_id("iQsi"):
		result = SetItems(eventID, data, script);
		break;
	case event_id("iQpi"):
		CAlert::ErrorAlert(cstring(nullptr, "# Unknown Vomra API Call with event ID %ld.", eventID));
		result = kApiUnknownMethod;
		break;
	default:
		if (method_name(eventID).empty()) {
			CAlert::ErrorAlert(cstring(nullptr, "# Unknown Vomra API Call with event ID %ld.", eventID));
			result = kApiUnknownMethod;
		} else {
			result = NotCarriedOut(eventID);
		}
		break;
	}
	reset_session();
	return result;
}

long DataPanelScriptProvider::NotCarriedOut(long eventID)
{
	return server::utils::not_implemented(not_carried_out_warned()[eventID], method_name(eventID).c_str());
}

long DataPanelScriptProvider::AccessProperty(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::AccessScriptIO(long, IScriptRequestData*, long*) { return -1; }

long DataPanelScriptProvider::About(long, IScriptRequestData*, long*)
{
	clist_iterator<cstring> it(&gArgStrings);
	const cstring* program = it.first();
	print_help(program ? program->c_str() : "vomra_pdf", true);
	return 0;
}

long DataPanelScriptProvider::BuildWithTemplate(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::ReloadConfig(long, IScriptRequestData*, long*) { return -1; }

// The stubs: no argument, no log line, no trace, no return data.
long DataPanelScriptProvider::ApplicationShutdown(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::GetSpreadIDs(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::GetPageIDs(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::GetGroupUIDs(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::SpreadGetPageIDs(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::GetNextGridPosition(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::SpreadGetPages(long, IScriptRequestData*, long*) { return -1; }

long DataPanelScriptProvider::Use(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "IDS.use", "use", stUseWarned);
}

long DataPanelScriptProvider::SetEnvironment(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "IDS.setEnvironment", "setEnvironment", stSetEnvironmentWarned);
}

long DataPanelScriptProvider::GetPDFProfiles(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "GetPDFProfiles", "getPDFProfiles", stGetPDFProfilesWarned);
}

long DataPanelScriptProvider::DocumentDuplicate(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "Document.duplicate", "documentDuplicate", stDocumentDuplicateWarned);
}

long DataPanelScriptProvider::DocumentSaveAs(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "Document.saveAs", "documentSaveAs", stDocumentSaveAsWarned);
}

long DataPanelScriptProvider::DocumentSave(long eventID, IScriptRequestData* data, long* script)
{
	return unsupported(eventID, data, script, "Document.save", "documentSave", stDocumentSaveWarned);
}

long DataPanelScriptProvider::GetDocumentCount(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "IDS.getDocumentCount ()", "IDS.getDocumentCount",
		"app.vomra.getDocumentCount");
	// No arguments: the statement ends at once, the log line is the name.
	frame.end_arguments();
	frame.fReturn.SetInt32(DocumentInfo::get_list()->length());
	frame.fResult = 0;
	return frame.finish();
}

long DataPanelScriptProvider::GetDocumentList(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "IDS.getDocumentList ()", "IDS.getDocumentList",
		"app.vomra.getDocumentList");
	// No arguments: the statement ends at once, the log line is the name.
	frame.end_arguments();
	clist_iterator<DocumentInfo> it(DocumentInfo::get_list());
	for (DocumentInfo* info = it.first(); info; info = it.next()) {
		if (!info->docRef)
			continue;
		ScriptData item;
		item.SetPMString(info->path);
		frame.fReturn.GetList()->push_back(item);
	}
	frame.fReturn.SetType(ScriptData::s_list);
	frame.fResult = 0;
	return frame.finish();
}

long DataPanelScriptProvider::AdaptDocument(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "adaptDocument", "adaptDocument", "app.vomra.adaptDocument");
	double width = 0;
	double height = 0;
	if (!frame.read_double("width", "width", "p_DocumentWidth", width) ||
		!frame.read_double("height", "height", "p_DocumentHeight", height))
		return frame.finish();
	frame.end_arguments();
	frame.fResult = 0;
	if (cdocument* front = GetFrontDocument()) {
		frame.fResult = IFramePolicyUIServiceUtils::adapt_self(GetUIDRef(front), width, height);
		if (frame.fResult == 0)
			frame.fReturn.SetInt32(0);
	}
	return frame.finish();
}

long DataPanelScriptProvider::CmdScope(long, IScriptRequestData* data, long*, cstring& name)
{
	cstring word;
	GetPMString(data ? data->GetData() : nullptr, "scope", word);
	const long code = ScopeNameToInt(word);
	if (code == 0)
		return -1;
	name = ScopeDisplayName(code);
	return 0;
}
