#pragma once
// IDocumentsServiceUtils: the documents service. Through it the rest of the
// system asks the publishing server about publications and their documents,
// workflow states, parameters, publication types and document properties,
// and changes them. Every query is one command of the publishing-server data
// pool's command language calling a method of the server's publication data
// provider: "<head> plugin(globalName='<class>',methodName='<method>')[?,..]"
// with the arguments bound in a fixed order (texts as quoted literals with
// their quotes doubled, integers as digits), the result columns read in a
// fixed order.
//
// The records and typed lists of the answers, the value selectors through
// which scripts read and write their fields, and the list functions live
// here too. Lists and records are plain heap objects handed out as clist* and
// void*; the caller owns what an operation returns and releases it with the
// matching release function.
//
// Codes: 0 success (also without rows), 400 no publishing-server pool of the
// ruk4 generation (nothing sent), 401 the command failed, 700 no query
// object, kNotOfferedErr for the interactive check-outs (one warning each per
// run). The operations log nothing themselves; the data pool logs its
// commands.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"

class UIDRef;
class UIDList;
class cfile;

class IDocumentsServiceUtils {
public:
	enum : ErrorCode {
		kNoPoolErr = 400,
		kCommandErr = 401,
		kNoQueryErr = 700,
		kNotOfferedErr = -1199,
	};

	// Numbers scripts pass to read or write one field.
	enum value_selector : int32 {
		id = 1, id2 = 2, id3 = 3, info = 5, name = 6, label = 7, type = 8, status = 9, info1 = 10, info2 = 11,
		domain = 12, path = 13, url = 14, canOverrideURL = 15, canOverrideLocal = 16, hasChildren = 17,
		statementId = 18, iconId = 19, value1 = 20, value2 = 21, value3 = 22, stringid = 23, identifier = 24,
		actionId = 25, documentId = 26, fieldCount = 27, bucketId = 28, bucketRefs = 29, contextAssortment = 30,
		contextCountry = 31, contextLanguage = 32, contextWell = 33, contextMarket = 34, contextTargetGroup = 35,
		contextPublication = 36, contextDocumentId = 37, cordRefs = 38, createdBy = 39, createdOn = 40,
		deleted = 41, dpTemplateId = 42, entityBucketId = 43, entityModelId = 44, entityPlanningId = 45,
		importId = 48, keyValueRefs = 49, children = 51, mediaAssetRefs = 52, metaData = 53, origin = 54,
		pageId = 55, pageTemplateElementId = 56, pageTemplateId = 57, parentPlanningId = 58, priceRefs = 59,
		printTemplateId = 60, sequence = 61, tableDataRefs = 62, textRefs = 63, timestamp = 64, updatedBy = 65,
		updatedOn = 66, usePrintPageTemplate = 67, version = 68, xPosBottomRight = 69, xPosTopLeft = 70,
		yPosBottomRight = 71, yPosTopLeft = 72
	};

	enum parameter_type { parameterTypeText = 1, parameterTypeCombo = 2, parameterTypeCheckbox = 3 };

	// A publication or a document of one.
	class Publication {
	public:
		Publication() = default;
		Publication(int32 id1, int32 id2, int32 id3, const cstring& stringId, const cstring& info,
			const cstring& name, const cstring& type, const cstring& status, const cstring& info1,
			const cstring& info2, const cstring& domain, const cstring& path, const cstring& url,
			bool canOverrideURL, bool canOverrideLocal, int32 statementId, int32 iconId);
		Publication(const Publication& other) { Assign(other, true); }
		Publication& operator=(const Publication& other)
		{
			Assign(other, true);
			return *this;
		}
		virtual ~Publication() = default;
		// Copies every field (changedByUser too); the flag has no effect.
		virtual void Assign(const Publication& other, bool assignAll);

		idtype id;
		cstring info, name, type, status, info1, info2, domain, path, url;
		bool canOverrideURL = false;
		bool canOverrideLocal = false;
		bool hasChildren = false;
		int32 statementId = 0;
		int32 iconId = 0;
		bool changedByUser = false;
	};

	class WorkflowStatus {
	public:
		WorkflowStatus() = default;
		WorkflowStatus(const cstring& id, const cstring& label, const cstring& type, const cstring& actionId)
			: id(id), label(label), type(type), actionId(actionId)
		{
		}
		WorkflowStatus(const WorkflowStatus& other) { Assign(other, true); }
		WorkflowStatus& operator=(const WorkflowStatus& other)
		{
			Assign(other, true);
			return *this;
		}
		virtual ~WorkflowStatus() = default;
		virtual void Assign(const WorkflowStatus& other, bool assignAll);

		cstring id, label, type, actionId;
	};

	class Parameter {
	public:
		Parameter() = default;
		Parameter(parameter_type type, int32 id, const cstring& stringid, const cstring& label,
			const cstring& value1, const cstring& value2, const cstring& value3, int fieldCount)
			: type(type), id(id), stringid(stringid), label(label), value1(value1), value2(value2),
			  value3(value3), fieldCount(fieldCount)
		{
		}
		Parameter(const Parameter& other) { Assign(other, true); }
		Parameter& operator=(const Parameter& other)
		{
			Assign(other, true);
			return *this;
		}
		virtual ~Parameter() = default;
		virtual void Assign(const Parameter& other, bool assignAll);

		parameter_type type = parameterTypeText;
		int32 id = -1;
		cstring stringid, label, value1, value2, value3;
		int fieldCount = 1;
	};

	class PublicationType {
	public:
		PublicationType() = default;
		PublicationType(const cstring& id, const cstring& label) : id(id), label(label) {}
		PublicationType(const PublicationType& other) { Assign(other, true); }
		PublicationType& operator=(const PublicationType& other)
		{
			Assign(other, true);
			return *this;
		}
		virtual ~PublicationType() = default;
		virtual void Assign(const PublicationType& other, bool assignAll);

		cstring id, label;
	};

	// A product planning entry.
	class Planning {
	public:
		Planning() = default;
		Planning(const Planning& other) { Assign(other, true); }
		Planning& operator=(const Planning& other)
		{
			Assign(other, true);
			return *this;
		}
		virtual ~Planning();
		// The texts and numbers, and every list member replaced by copies of
		// the strings of the same member of other.
		virtual void Assign(const Planning& other, bool assignAll);

		cstring bucketId;
		StringList bucketRefs;
		cstring contextAssortment, contextCountry, contextLanguage, contextWell, contextMarket, contextTargetGroup,
			contextPublication, contextDocumentId;
		StringList cordRefs;
		cstring createdBy, createdOn;
		int32 deleted = 0;
		cstring dpTemplateId, entityBucketId, entityModelId, entityPlanningId;
		int32 id = 0;
		cstring identifier;
		int32 importId = 0;
		StringList keyValueRefs;
		cstring label;
		StringList children, mediaAssetRefs, metaData;
		cstring origin, pageId;
		int32 pageTemplateElementId = 0;
		int32 pageTemplateId = 0;
		cstring parentPlanningId;
		StringList priceRefs;
		int32 printTemplateId = 0;
		int32 sequence = 0;
		StringList tableDataRefs, textRefs;
		cstring timestamp, updatedBy, updatedOn;
		int32 usePrintPageTemplate = 0;
		cstring version;
		double xPosBottomRight = 0.0, xPosTopLeft = 0.0, yPosBottomRight = 0.0, yPosTopLeft = 0.0;
	};

	// Typed views over clist; the destructors empty them without deleting.
	class Publications_imp : public typedlist<Publication> {};
	class Publications : public Publications_imp {
	public:
		bool allowDoubles = true;  // not consulted by the list operations
	};
	class WorkflowStates : public typedlist<WorkflowStatus> {};
	class Parameters : public typedlist<Parameter> {};
	class PublicationTypes : public typedlist<PublicationType> {};
	class Plannings : public typedlist<Planning> {};

	// The data provider's class name: the configured prefix followed by
	// kProviderSuffix.
	static const char* const kProviderSuffix;
	static const char* const kDefaultProviderPrefix;
	static cstring provider_class();
	// Sets the prefix (the start-up setting); an empty one restores the default.
	static void set_provider_prefix(const cstring& prefix);

	// --- publications: new Publications lists ---
	static clist* get_publication_tree(ErrorCode* err = nullptr);
	static clist* get_master_documents(ErrorCode* err = nullptr);
	static clist* get_publication_subtree(const idtype& documentId, ErrorCode* err = nullptr);
	static clist* collect_documents(const idtype& parent, int32 levels, ErrorCode* err = nullptr);
	static clist* search_documents(const cstring& rootPublicationId, const cstring& subPublicationId,
		const cstring& docName, const cstring& workflowStatusId1, const cstring& workflowStatusId2,
		const cstring& workflowStatusId3, const cstring& param1, const cstring& value11, const cstring& value12,
		const cstring& value13, const cstring& param2, const cstring& value21, const cstring& value22,
		const cstring& value23, const cstring& param3, const cstring& value31, const cstring& value32,
		const cstring& value33, bool restrictiveCheckbox, bool recursive, ErrorCode* err = nullptr);

	// --- workflow states ---
	static clist* get_workflow_states(ErrorCode* err = nullptr);
	// An empty id sends "[]".
	static clist* get_document_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
	static clist* get_document_next_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
	static clist* get_document_previous_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
	// The first row's record (empty actionId); null without rows or on failure.
	static WorkflowStatus* get_document_workflow_status(const cstring& documentId, ErrorCode* err = nullptr);
	static ErrorCode set_document_workflow_status(const cstring& documentId, const cstring& actionId,
		const cstring& url);

	// --- parameters ---
	static clist* get_all_parameters(ErrorCode* err = nullptr);
	// The id is sent as quoted decimal text.
	static clist* get_parameter_dropdown_values(int32 parameterId, ErrorCode* err = nullptr);
	// Appends key, value, key, value ... to out (not emptied first).
	static ErrorCode get_parameters(const cstring& documentId, StringList& out);
	static ErrorCode set_parameter(const cstring& documentId, const cstring& parameterName, int32 count,
		const cstring& value1, const cstring& value2, const cstring& value3);

	// --- publication types, ids, paths and properties ---
	static clist* get_publication_types(ErrorCode* err = nullptr);
	// out: the last row's value, empty without rows.
	static ErrorCode get_rootpublication_id(cstring documentId, cstring& out);
	static ErrorCode get_publication_id(cstring documentId, cstring& out);
	static ErrorCode get_publication_path(const cstring& publicationId, cstring& out);
	static ErrorCode set_property(const cstring& documentId, const cstring& propertyName,
		const cstring& propertyValue);
	// out: the last row's value; unchanged without rows.
	static ErrorCode get_property(const cstring& documentId, const cstring& propertyName, cstring& out);

	// Sends nothing: always null.
	static clist* get_document_planning(const cstring& documentId, const cstring& entityIdentifier,
		const cstring& searchString);

	// --- check-outs this system does not offer: one warning each per run ---
	static ErrorCode checkout_document(int32 clicked);
	static ErrorCode checkin_document_by_id(const cstring& documentId, int32 id1, int32 id2, int32 id3);
	static ErrorCode checkout_document_by_id(const cstring& documentId, int32 id1, int32 id2, int32 id3);
	static ErrorCode revert_document_by_id(const cstring& documentId, int32 id1, int32 id2, int32 id3);
	// Shows the warnings again (a new run).
	static void reset_warnings();

	// --- the documents list of checked-out documents (services/documentslist.h);
	// each makes the list service first, documentId plays no part in the
	// first two ---
	class DocumentsListService;
	// The service's check-in and revert of the checked-out document of path.
	static ErrorCode checkin_document(const cstring& documentId, const cstring& path);
	static ErrorCode revert_document(const cstring& documentId, const cstring& path);
	// The core services' notices: a check-out adds the file to the list and
	// saves the status; check-in and revert answer 0.
	static ErrorCode document_checkedout(const cstring& documentId, const cstring& connectId, cfile& file);
	static ErrorCode document_checkedin(const cstring& documentId, const cstring& connectId, cfile& file);
	static ErrorCode document_reverted(const cstring& documentId, const cstring& connectId, cfile& file);

	// --- reading and writing fields (a null record or an unhandled
	// selector leaves every output unchanged) ---
	static void get_workflowstatus_value(void* pobj, value_selector selector, cstring& out);
	static void get_publicationtype_value(void* pobj, value_selector selector, cstring& out);
	static void get_parameter_value(void* pobj, value_selector selector, int32& l, cstring& out);
	static void get_publication_value(void* pobj, value_selector selector, int32& l, cstring& s, UIDRef* uidref,
		UIDList* uidlist);
	static void set_publication_value(void* pobj, value_selector selector, int32 l, const cstring& s,
		UIDRef* uidref, UIDList* uidlist);
	// List selectors: listOut emptied and given new copies (the caller owns
	// them); nothing when listOut is null.
	static void get_planning_value(void* pobj, value_selector selector, int32& l, double& d, cstring& out,
		StringList* listOut);

	// --- lists ---
	static clist* create_publicationlist();
	// Without allowDoubles a publication whose non-empty id is in the list
	// already is refused (false).
	static bool insertinto_publicationlist(clist* cli, void* pobj, int32 pos, bool allowDoubles);
	static bool seek_publicationlist(clist* cli, int32 pos);
	static void release_publicationlist(clist* cli, bool delete_items);
	static void release_workflowstatuslist(clist* cli, bool delete_items);
	static void release_publicationtypelist(clist* cli, bool delete_items);
	static void release_parameterlist(clist* cli, bool delete_items);
	static void release_planninglist(clist* cli, bool delete_items);
	static void release_publication(void* pobj);
	static void release_workflowstatus(void* pobj);
	static void release_publicationtype(void* pobj);
	static void release_parameter(void* pobj);
	static void release_planning(void* pobj);
};

// Replaces the content of target by copies of the strings of src.
void copy(StringList* target, StringList* src);
