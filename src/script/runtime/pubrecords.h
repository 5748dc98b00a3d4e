#pragma once
// The records of the publishing server's answers about publications: a
// publication (or a document of one), workflow states, parameters,
// publication types and product plannings; the typed lists that hold them;
// the value selectors through which scripts read (and, for publications,
// write) single fields by number; and the functions that create, fill,
// position and release the lists. The documents service
// (services/documentsservice.h) derives from documents_records, so its
// answers and the script values of publication records are the same types.
//
// Ownership: records and lists are plain heap objects handed out as void*
// and clist*; the caller knows the kind and releases them with the matching
// release function. A list's destructor empties it without deleting its
// records.
// Failure: a null record or list makes every function do nothing (false or
// null where it answers); a selector a function does not handle leaves every
// output unchanged.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"

class UIDRef;
class UIDList;

// A planning's fields in their order (the order of its XML form): each a
// text (cstring), a number (int32, 0 at first), a real (double, 0.0 at
// first) or a list of texts (StringList, with the element name of its items).
#define VOMRA_PLANNING_FIELDS(TEXT, NUMBER, REAL, LIST) \
	TEXT(bucketId) \
	LIST(bucketRefs, "bucketRef") \
	TEXT(contextAssortment) \
	TEXT(contextCountry) \
	TEXT(contextLanguage) \
	TEXT(contextWell) \
	TEXT(contextMarket) \
	TEXT(contextTargetGroup) \
	TEXT(contextPublication) \
	TEXT(contextDocumentId) \
	LIST(cordRefs, "cordRef") \
	TEXT(createdBy) \
	TEXT(createdOn) \
	NUMBER(deleted) \
	TEXT(dpTemplateId) \
	TEXT(entityBucketId) \
	TEXT(entityModelId) \
	TEXT(entityPlanningId) \
	NUMBER(id) \
	TEXT(identifier) \
	NUMBER(importId) \
	LIST(keyValueRefs, "keyValueRef") \
	TEXT(label) \
	LIST(children, "planning") \
	LIST(mediaAssetRefs, "mediaAssetRef") \
	LIST(metaData, "metaData") \
	TEXT(origin) \
	TEXT(pageId) \
	NUMBER(pageTemplateElementId) \
	NUMBER(pageTemplateId) \
	TEXT(parentPlanningId) \
	LIST(priceRefs, "priceRef") \
	NUMBER(printTemplateId) \
	NUMBER(sequence) \
	LIST(tableDataRefs, "tableDataRef") \
	LIST(textRefs, "textRef") \
	TEXT(timestamp) \
	TEXT(updatedBy) \
	TEXT(updatedOn) \
	NUMBER(usePrintPageTemplate) \
	TEXT(version) \
	REAL(xPosBottomRight) \
	REAL(xPosTopLeft) \
	REAL(yPosBottomRight) \
	REAL(yPosTopLeft)

class documents_records {
public:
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
		Publication(const Publication& other) = default;
		Publication& operator=(const Publication& other) = default;
		virtual ~Publication() = default;
		// Copies every field (changedByUser too), as the copy does; the flag
		// has no effect.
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
		WorkflowStatus(const WorkflowStatus& other) = default;
		WorkflowStatus& operator=(const WorkflowStatus& other) = default;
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
		Parameter(const Parameter& other) = default;
		Parameter& operator=(const Parameter& other) = default;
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
		PublicationType(const PublicationType& other) = default;
		PublicationType& operator=(const PublicationType& other) = default;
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

#define VOMRA_PLANNING_TEXT(name) cstring name;
#define VOMRA_PLANNING_NUMBER(name) int32 name = 0;
#define VOMRA_PLANNING_REAL(name) double name = 0.0;
#define VOMRA_PLANNING_LIST(name, item) StringList name;
		VOMRA_PLANNING_FIELDS(VOMRA_PLANNING_TEXT, VOMRA_PLANNING_NUMBER, VOMRA_PLANNING_REAL, VOMRA_PLANNING_LIST)
#undef VOMRA_PLANNING_TEXT
#undef VOMRA_PLANNING_NUMBER
#undef VOMRA_PLANNING_REAL
#undef VOMRA_PLANNING_LIST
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
