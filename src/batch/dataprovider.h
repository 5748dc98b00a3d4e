#pragma once
// The batch API provider: one object, stDataPanelScriptProvider, serves the
// calls of a call file (vomraapi.h). HandleMethod selects the handler of an
// event ID from the method table (apimethods.h), runs it and afterwards
// resets the publishing server's session settings that a handler may have
// made.
//
// Every handler has the signature (eventID, request, script) and answers the
// call's result, 0 on success. The return value a handler builds goes to
// IScriptRequestData::AppendReturnData, which keeps nothing: what leaves a
// call is its result, its log lines and the result files it names.
//
// Results: 306 for an event ID without a handler; -1 for the stubs;
// -1199 for methods this system does not carry out (one error alert per
// process and method); the handlers' own codes in handlerframe.h.
//
// Threads: main thread only, one call at a time.

#include "base/cstring.h"
#include "base/order.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

class CmdContext;
class cdocobject;
class IScriptRequestData;

class PrefsScriptProvider : public service {
public:
	explicit PrefsScriptProvider(cdocobject*) {}
	virtual ~PrefsScriptProvider() = default;
};

#define VOMRA_HANDLER(name) virtual long name(long eventID, IScriptRequestData* data, long* script)

class DataPanelScriptProvider : public PrefsScriptProvider {
public:
	explicit DataPanelScriptProvider(cdocobject* boss) : PrefsScriptProvider(boss) {}
	~DataPanelScriptProvider() override = default;

	VOMRA_HANDLER(HandleMethod);
	VOMRA_HANDLER(AccessProperty);
	VOMRA_HANDLER(About);
	VOMRA_HANDLER(GetDocumentCount);
	VOMRA_HANDLER(GetDocumentList);
	// The methods this system does not carry out (use, setEnvironment,
	// getPdfProfiles, documentDuplicate, documentSaveAs, documentSave):
	// their log line and profiler name, one alert per process and method,
	// -1199; no argument is read, nothing is traced.
	VOMRA_HANDLER(Unsupported);
	VOMRA_HANDLER(GetSpreadIDs);
	VOMRA_HANDLER(GetPageIDs);
	VOMRA_HANDLER(SpreadGetPageIDs);
	VOMRA_HANDLER(SpreadGetPages);
	VOMRA_HANDLER(GetGroupUIDs);
	VOMRA_HANDLER(GetNextGridPosition);
	VOMRA_HANDLER(AdaptDocument);
	VOMRA_HANDLER(DocumentOpen);
	VOMRA_HANDLER(DocumentOpenCached);
	VOMRA_HANDLER(DocumentClose);
	VOMRA_HANDLER(DocumentCreate);
	VOMRA_HANDLER(DocumentSetup);
	VOMRA_HANDLER(DocumentGetStyles);
	VOMRA_HANDLER(RunPanelAction);
	VOMRA_HANDLER(ExportIDML);
	VOMRA_HANDLER(AccessScriptIO);
	VOMRA_HANDLER(ApplicationShutdown);
	VOMRA_HANDLER(BuildWithTemplate);
	VOMRA_HANDLER(ReloadConfig);
	VOMRA_HANDLER(PlaceholderLoad);
	VOMRA_HANDLER(PlaceholderStore);
	VOMRA_HANDLER(PlaceholderSync);
	VOMRA_HANDLER(PlaceholderSetValue);
	VOMRA_HANDLER(PlaceholderSetImage);
	VOMRA_HANDLER(GetPreview);
	VOMRA_HANDLER(GetPreviewOfClipping);
	VOMRA_HANDLER(DocumentGetLayers);
	VOMRA_HANDLER(DocumentGeneratePDF);
	VOMRA_HANDLER(GeneratePDF);
	VOMRA_HANDLER(GenerateSWF);
	VOMRA_HANDLER(PlaceholderUpdate);
	VOMRA_HANDLER(ElementDeletePara);
	VOMRA_HANDLER(ElementInsertPara);
	VOMRA_HANDLER(PlaceDocument);
	VOMRA_HANDLER(SpreadElementsSnippet);
	VOMRA_HANDLER(SpreadGroupsSnippet);
	VOMRA_HANDLER(SpreadElementsPreview);
	VOMRA_HANDLER(SpreadGroupsPreview);
	VOMRA_HANDLER(VomraGroupGetPreviews);
	VOMRA_HANDLER(ElementMove);
	VOMRA_HANDLER(ElementTransform);
	VOMRA_HANDLER(ElementDelete);
	VOMRA_HANDLER(ElementSetImage);
	VOMRA_HANDLER(ElementSetValue);
	VOMRA_HANDLER(ExecTemplate);
	VOMRA_HANDLER(GetSpreadCount);
	VOMRA_HANDLER(GetPageCount);
	VOMRA_HANDLER(Eval);
	VOMRA_HANDLER(Exec);
	VOMRA_HANDLER(GetSpreads);
	VOMRA_HANDLER(GetPlaceholders);
	VOMRA_HANDLER(GetElements);
	VOMRA_HANDLER(GetNotes);
	VOMRA_HANDLER(GetVomraGroups);
	VOMRA_HANDLER(SetNotes);
	VOMRA_HANDLER(GetTemplate);
	VOMRA_HANDLER(GetTemplateID);
	VOMRA_HANDLER(SetTemplateID);
	VOMRA_HANDLER(MoveGroupBy);
	VOMRA_HANDLER(MoveGroupTo);
	VOMRA_HANDLER(ImportGroup);
	VOMRA_HANDLER(MoveSpreadsOrPages);
	VOMRA_HANDLER(ApplyMasterpage);
	VOMRA_HANDLER(AddSpreadOrPage);
	VOMRA_HANDLER(DeleteSpreadOrPage);
	VOMRA_HANDLER(MatchItems);
	// Building and re-flowing products.
	VOMRA_HANDLER(Build);
	VOMRA_HANDLER(PlaceTemplate);
	VOMRA_HANDLER(DocumentReorganize);
	VOMRA_HANDLER(PageApplyGrid);
	// The calls that place next to, replace, delete and change product groups.
	VOMRA_HANDLER(VomraGroupInsertBefore);
	VOMRA_HANDLER(VomraGroupInsertAfter);
	VOMRA_HANDLER(ReplaceGroup);
	VOMRA_HANDLER(DeleteVomraGroup);
	VOMRA_HANDLER(ModifyVomraGroup);
	// The item list of the front document: its report and its re-flow.
	VOMRA_HANDLER(GetItems);
	VOMRA_HANDLER(SetItems);
	// The pages of one spread of a registered document (by path, else by
	// the option documentId); no method of the call files reaches it.
	VOMRA_HANDLER(SpreadGetPageUIDs);

	// The display name of the request's scope word ("Document", "Spread",
	// "Page", "VomraGroup", "Element"); 0, or -1 (name unchanged) for a
	// missing scope or a word that is no scope word.
	virtual long CmdScope(long eventID, IScriptRequestData* data, long* script, cstring& name);

	// Sets the context's target from a scope code and a parent id: a
	// 0-based spread or page index (SPREAD with -1 and allowNull: no target),
	// a product-group id translated into the document, or an element UID.
	// The visibility flag is set in every case. 0, -1 for a code outside the
	// scopes, or kApiNoLists, kApiNoSpread, kApiNoPage, kApiNoGroup,
	// kApiNoElement.
	virtual long InitContext(CmdContext& ctx, long scope, long parentID, bool allowNull, int32 defaultVisibility);

	// Appends the integers of a comma-separated list to target, up to the
	// first token that is no integer or no comma behind one; always 0.
	virtual long parseRefList(const UIDRef& docRef, const cstring& input, LongintList& target);

	// No effect in this system.
	virtual void SetApiDocumentID(const CmdContext&) {}
	virtual void ClearApiDocumentID() {}

	// The handlers of methods whose operations come with other parts of the
	// batch API: "# Vomra API Call '<method>' not implemented for now." once
	// per method, -1199.
	long NotCarriedOut(long eventID);
};

#undef VOMRA_HANDLER

extern DataPanelScriptProvider stDataPanelScriptProvider;

// The method name of an event ID; "" for an ID outside the method table.
cstring method_name(long eventID);
