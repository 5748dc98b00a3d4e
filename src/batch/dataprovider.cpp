/*
 * Answers scripting calls with document queries, an adapt operation, a help text and refusals. The
 * document queries, the adapt call and the refusals each build a handler_frame, set its fResult
 * and leave through frame.finish(); the queries and the adapt call also end the argument list
 * before doing their work. Handlers that only return -1 touch neither data nor script. The
 * refusals share one table, which remembers which alerts were already given.
 */
#include "batch/dataprovider.h"

#include "batch/apilog.h"
#include "batch/docsetup.h"
#include "batch/eventid.h"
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

// The methods not carried out: event ID, log line and profiler name, the
// name the alert gives, and whether it was given (once per process).
struct unsupported_method {
	long eventID;
	const char* logName;
	const char* method;
	bool warned;
};
// Not const, because Unsupported sets the warned flag in the row. An event routed there without a
// row here gets a plain -1 and no alert.
unsupported_method stUnsupported[] = {
	{event_id("iQUS"), "IDS.use", "use", false},
	{event_id("iQse"), "IDS.setEnvironment", "setEnvironment", false},
	{event_id("iQPF"), "GetPDFProfiles", "getPDFProfiles", false},
	{event_id("iQdd"), "Document.duplicate", "documentDuplicate", false},
	{event_id("iQdw"), "Document.saveAs", "documentSaveAs", false},
	{event_id("iQdW"), "Document.save", "documentSave", false},
};

}  // namespace

long DataPanelScriptProvider::AccessProperty(long, IScriptRequestData*, long*) { return -1; }
long DataPanelScriptProvider::AccessScriptIO(long, IScriptRequestData*, long*) { return -1; }

long DataPanelScriptProvider::About(long, IScriptRequestData*, long*)
{
	clist_iterator<cstring> it(&gArgStrings);
	// An empty argument list gives null here, and the help then uses the fixed name.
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

long DataPanelScriptProvider::Unsupported(long eventID, IScriptRequestData* data, long* script)
{
	for (unsupported_method& m : stUnsupported) {
		if (m.eventID != eventID)
			continue;
		// Built only once a row matches, since the row supplies the names; an unknown event ID
		// leaves without a frame.
		handler_frame frame(eventID, data, script, m.logName, m.logName, cstring());
		if (!m.warned) {
			// Set before the alert goes up, so a call arriving while it is shown raises no second
			// one. Later calls still get kApiNotSupported, only silently.
			m.warned = true;
			CAlert::ErrorAlert(cstring(nullptr, "--javascript called with UNSUPPORTED method %s.", m.method));
		}
		frame.fResult = kApiNotSupported;
		return frame.finish();
	}
	return -1;
}

long DataPanelScriptProvider::GetDocumentCount(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "IDS.getDocumentCount ()", "IDS.getDocumentCount",
		"app.vomra.getDocumentCount");
	// No arguments: the statement ends at once, the log line is the name.
	frame.end_arguments();
	// Counts every registry entry, including those without a docRef that GetDocumentList skips:
	// three entries, one without a docRef, give 3 here and two paths there.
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
	// Set outside the loop, so a call that finds no document still returns a list, an empty one.
	frame.fReturn.SetType(ScriptData::s_list);
	frame.fResult = 0;
	return frame.finish();
}

long DataPanelScriptProvider::AdaptDocument(long eventID, IScriptRequestData* data, long* script)
{
	handler_frame frame(eventID, data, script, "adaptDocument", "adaptDocument", "app.vomra.adaptDocument");
	double width = 0;
	double height = 0;
	// Arguments are read in order, and a failed width means height is not read. Either failure
	// leaves before any document is touched.
	if (!frame.read_double("width", "width", "p_DocumentWidth", width) ||
		!frame.read_double("height", "height", "p_DocumentHeight", height))
		return frame.finish();
	frame.end_arguments();
	// Without a front document this 0 stands: the call succeeds and carries no return value.
	frame.fResult = 0;
	if (cdocument* front = GetFrontDocument()) {
		frame.fResult = IFramePolicyUIServiceUtils::adapt_self(GetUIDRef(front), width, height);
		// The value 0 is returned only on success; after an error fResult alone carries the
		// outcome.
		if (frame.fResult == 0)
			frame.fReturn.SetInt32(0);
	}
	return frame.finish();
}

// Turns the "scope" argument into its display name without a frame. The name is written only when
// the result is 0; an unrecognised word gives code 0, returns -1 and leaves the caller's string as
// it was.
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
