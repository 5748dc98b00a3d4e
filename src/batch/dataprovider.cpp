#include "batch/dataprovider.h"

#include <map>

#include "batch/apilog.h"
#include "batch/apimethods.h"
#include "batch/docsetup.h"
#include "batch/handlerframe.h"
#include "batch/unsupportedops.h"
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
	const vomra_method* method = find_method(eventID);
	return method ? cstring(method->name) : cstring();
}

long handle_vomra_api_call(long eventID, IScriptRequestData* data, long* script)
{
	return stDataPanelScriptProvider.HandleMethod(eventID, data, script);
}

long DataPanelScriptProvider::HandleMethod(long eventID, IScriptRequestData* data, long* script)
{
	// Event ID 0 is a name the runner did not find (it has alerted already).
	long result = kApiUnknownMethod;
	const vomra_method* method = find_method(eventID);
	if (method && method->handler) {
		result = (this->*method->handler)(eventID, data, script);
		if (result == -1)
			result = method->failedResult;
	} else if (eventID != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "# Unknown Vomra API Call with event ID %ld.", eventID));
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
