#include "batch/apimethods.h"

#include <map>

#include "batch/dataprovider.h"
#include "batch/docsetup.h"
#include "batch/eventid.h"
#include "batch/handlerframe.h"
#include "db/database.h"
#include "db/datapool.h"
#include "sdk/calert.h"
#include "services/coreservices.h"

namespace {

constexpr long kKeepResult = -1;

const vomra_method kMethods[] = {
	{"about", event_id("iQab"), kKeepResult, &DataPanelScriptProvider::About},
	{"eval", event_id("iQev"), kApiEvalFailed, &DataPanelScriptProvider::Eval},
	{"exec", event_id("iQex"), kApiEvalFailed, &DataPanelScriptProvider::Exec},
	{"use", event_id("iQUS"), kApiUseFailed, &DataPanelScriptProvider::Unsupported},
	{"getDocumentCount", event_id("iQDC"), kKeepResult, &DataPanelScriptProvider::GetDocumentCount},
	{"getDocumentList", event_id("iQdl"), kKeepResult, &DataPanelScriptProvider::GetDocumentList},
	{"setEnvironment", event_id("iQse"), kKeepResult, &DataPanelScriptProvider::Unsupported},
	{"ping", event_id("iQpi"), kKeepResult, nullptr},
	{"getSpreads", event_id("iQds"), kKeepResult, &DataPanelScriptProvider::GetSpreads},
	{"getVomraGroups", event_id("iQdc"), kKeepResult, &DataPanelScriptProvider::GetVomraGroups},
	{"getElements", event_id("iQde"), kKeepResult, &DataPanelScriptProvider::GetElements},
	{"getPlaceholders", event_id("iQdp"), kKeepResult, &DataPanelScriptProvider::GetPlaceholders},
	{"getTemplate", event_id("iQGT"), kKeepResult, &DataPanelScriptProvider::GetTemplate},
	{"getTemplateID", event_id("iQGi"), kKeepResult, &DataPanelScriptProvider::GetTemplateID},
	{"setTemplateID", event_id("iQSi"), kKeepResult, &DataPanelScriptProvider::SetTemplateID},
	{"getNotes", event_id("iQdn"), kKeepResult, &DataPanelScriptProvider::GetNotes},
	{"setNotes", event_id("iQDs"), kKeepResult, &DataPanelScriptProvider::SetNotes},
	{"documentGeneratePDF", event_id("iQdP"), kKeepResult, &DataPanelScriptProvider::DocumentGeneratePDF},
	{"generateSWF", event_id("iQGs"), kKeepResult, &DataPanelScriptProvider::GenerateSWF},
	{"generatePDF", event_id("iQGp"), kKeepResult, &DataPanelScriptProvider::GeneratePDF},
	{"documentOpen", event_id("iQdo"), kKeepResult, &DataPanelScriptProvider::DocumentOpen},
	{"documentOpenCached", event_id("iQCC"), kKeepResult, &DataPanelScriptProvider::DocumentOpenCached},
	{"documentClose", event_id("iQdC"), kKeepResult, &DataPanelScriptProvider::DocumentClose},
	{"documentSaveAs", event_id("iQdw"), kKeepResult, &DataPanelScriptProvider::Unsupported},
	{"documentSave", event_id("iQdW"), kKeepResult, &DataPanelScriptProvider::Unsupported},
	{"documentGetLayers", event_id("iQDL"), kKeepResult, &DataPanelScriptProvider::DocumentGetLayers},
	{"reloadConfig", event_id("iQrC"), kKeepResult, &DataPanelScriptProvider::ReloadConfig},
	{"getPreview", event_id("iQpp"), kKeepResult, &DataPanelScriptProvider::GetPreview},
	{"getPreviewOfClipping", event_id("iQpj"), kKeepResult, &DataPanelScriptProvider::GetPreviewOfClipping},
	{"vomraGroupDeleteGroup", event_id("iQpd"), kKeepResult, &DataPanelScriptProvider::DeleteVomraGroup},
	{"modifyVomraGroup", event_id("iQMG"), kKeepResult, &DataPanelScriptProvider::ModifyVomraGroup},
	{"placeholderLoad", event_id("iQhl"), kKeepResult, &DataPanelScriptProvider::PlaceholderLoad},
	{"placeholderStore", event_id("iQHS"), kKeepResult, &DataPanelScriptProvider::PlaceholderStore},
	{"placeholderSync", event_id("iQhS"), kKeepResult, &DataPanelScriptProvider::PlaceholderSync},
	{"placeholderSetValue", event_id("iQhs"), kKeepResult, &DataPanelScriptProvider::PlaceholderSetValue},
	{"elementSetValue", event_id("iQEV"), kKeepResult, &DataPanelScriptProvider::ElementSetValue},
	{"elementSetImage", event_id("iQEI"), kKeepResult, &DataPanelScriptProvider::ElementSetImage},
	{"elementMove", event_id("iQEM"), kKeepResult, &DataPanelScriptProvider::ElementMove},
	{"elementDelete", event_id("iQED"), kKeepResult, &DataPanelScriptProvider::ElementDelete},
	{"elementDeletePara", event_id("iQDp"), kKeepResult, &DataPanelScriptProvider::ElementDeletePara},
	{"elementInsertPara", event_id("iQIP"), kKeepResult, &DataPanelScriptProvider::ElementInsertPara},
	{"elementTransform", event_id("iQET"), kKeepResult, &DataPanelScriptProvider::ElementTransform},
	{"placeholderUpdate", event_id("iQDU"), kKeepResult, &DataPanelScriptProvider::PlaceholderUpdate},
	{"placeholderSetImage", event_id("iQSI"), kKeepResult, &DataPanelScriptProvider::PlaceholderSetImage},
	{"execTemplate", event_id("iQit"), kKeepResult, &DataPanelScriptProvider::ExecTemplate},
	{"placeTemplate", event_id("iQpt"), kKeepResult, &DataPanelScriptProvider::PlaceTemplate},
	{"build", event_id("iQCB"), kKeepResult, &DataPanelScriptProvider::Build},
	{"buildDynamic", event_id("iQBX"), kKeepResult, &DataPanelScriptProvider::BuildWithTemplate},
	{"vomraGroupInsertBefore", event_id("iQiT"), kKeepResult, &DataPanelScriptProvider::VomraGroupInsertBefore},
	{"vomraGroupInsertAfter", event_id("iQTA"), kKeepResult, &DataPanelScriptProvider::VomraGroupInsertAfter},
	{"vomraGroupReplaceGroup", event_id("iQrg"), kKeepResult, &DataPanelScriptProvider::ReplaceGroup},
	{"documentReorganize", event_id("iQdr"), kKeepResult, &DataPanelScriptProvider::DocumentReorganize},
	{"pageApplyGrid", event_id("iQag"), kKeepResult, &DataPanelScriptProvider::PageApplyGrid},
	{"applyMasterpage", event_id("iQAM"), kKeepResult, &DataPanelScriptProvider::ApplyMasterpage},
	{"addSpreadOrPage", event_id("iQaS"), kKeepResult, &DataPanelScriptProvider::AddSpreadOrPage},
	{"deleteSpreadOrPage", event_id("iQDD"), kKeepResult, &DataPanelScriptProvider::DeleteSpreadOrPage},
	{"documentGetSpreadCount", event_id("iQSc"), kKeepResult, &DataPanelScriptProvider::GetSpreadCount},
	{"documentGetSpreadIDs", event_id("iQSp"), kKeepResult, &DataPanelScriptProvider::GetSpreadIDs},
	{"documentGetPageIDs", event_id("iQPu"), kKeepResult, &DataPanelScriptProvider::GetPageIDs},
	{"documentGetPageCount", event_id("iQPC"), kKeepResult, &DataPanelScriptProvider::GetPageCount},
	{"spreadGetPageIDs", event_id("iQsu"), kKeepResult, &DataPanelScriptProvider::SpreadGetPageIDs},
	{"spreadGetPages", event_id("iQSu"), kKeepResult, &DataPanelScriptProvider::SpreadGetPages},
	{"documentCreate", event_id("iQDc"), kKeepResult, &DataPanelScriptProvider::DocumentCreate},
	{"documentSetup", event_id("iQdS"), kKeepResult, &DataPanelScriptProvider::DocumentSetup},
	{"documentDuplicate", event_id("iQdd"), kKeepResult, &DataPanelScriptProvider::Unsupported},
	{"getGroupUIDs", event_id("iQGU"), kKeepResult, &DataPanelScriptProvider::GetGroupUIDs},
	{"vomraGroupMoveBy", event_id("iQCM"), kKeepResult, &DataPanelScriptProvider::MoveGroupBy},
	{"vomraGroupMoveTo", event_id("iQct"), kKeepResult, &DataPanelScriptProvider::MoveGroupTo},
	{"importGroup", event_id("iQig"), kKeepResult, &DataPanelScriptProvider::ImportGroup},
	{"vomraGroupGetPreviews", event_id("iQGP"), kKeepResult, &DataPanelScriptProvider::VomraGroupGetPreviews},
	{"getNextGridPosition", event_id("iQPG"), kKeepResult, &DataPanelScriptProvider::GetNextGridPosition},
	{"applicationShutdown", event_id("iQAS"), kKeepResult, &DataPanelScriptProvider::ApplicationShutdown},
	{"spreadGetElementsPreview", event_id("iQEP"), kKeepResult, &DataPanelScriptProvider::SpreadElementsPreview},
	{"spreadGetVomraGroupsPreview", event_id("iQgp"), kKeepResult, &DataPanelScriptProvider::SpreadGroupsPreview},
	{"spreadGetElementsSnippet", event_id("iQES"), kKeepResult, &DataPanelScriptProvider::SpreadElementsSnippet},
	{"spreadGetVomraGroupsSnippet", event_id("iQGS"), kKeepResult, &DataPanelScriptProvider::SpreadGroupsSnippet},
	{"spreadPlaceDocument", event_id("iQII"), kKeepResult, &DataPanelScriptProvider::PlaceDocument},
	{"setItems", event_id("iQsi"), kKeepResult, &DataPanelScriptProvider::SetItems},
	{"getItems", event_id("iQgi"), kKeepResult, &DataPanelScriptProvider::GetItems},
	{"matchItems", event_id("iQMI"), kKeepResult, &DataPanelScriptProvider::MatchItems},
	{"getPdfProfiles", event_id("iQPF"), kKeepResult, &DataPanelScriptProvider::Unsupported},
	{"runPanelAction", event_id("iQPx"), kKeepResult, &DataPanelScriptProvider::RunPanelAction},
	{"getIDML", event_id("iQeI"), kKeepResult, &DataPanelScriptProvider::ExportIDML},
	{"getDocumentStyles", event_id("iQST"), kKeepResult, &DataPanelScriptProvider::DocumentGetStyles},
	{"moveSpreadsOrPages", event_id("iQMS"), kKeepResult, &DataPanelScriptProvider::MoveSpreadsOrPages},
	{"adapt", event_id("iQDA"), kKeepResult, &DataPanelScriptProvider::AdaptDocument},
};

// The methods of other parts of the batch API that have alerted already.
std::map<long, bool>& not_carried_out_warned()
{
	static std::map<long, bool> warned;
	return warned;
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

std::span<const vomra_method> vomra_methods() { return kMethods; }

const vomra_method* find_method(long eventID)
{
	if (eventID == 0)
		return nullptr;
	for (const vomra_method& m : kMethods)
		if (m.eventID == eventID)
			return &m;
	return nullptr;
}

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
