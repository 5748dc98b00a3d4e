#include "batch/dataprovider.h"

#include "batch/apilog.h"
#include "batch/docsetup.h"
#include "batch/handlerframe.h"
#include "batch/unsupportedops.h"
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

}  // namespace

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
