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
// which scripts read and write their fields, and the list functions are the
// base class's (script/runtime/pubrecords.h), so that script values hold the
// same records. The caller owns what an operation returns and releases it
// with the matching release function.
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
#include "script/runtime/pubrecords.h"
#include "sdk/sdktypes.h"

class cfile;

class IDocumentsServiceUtils : public documents_records {
public:
	enum : ErrorCode {
		kNoPoolErr = 400,
		kCommandErr = 401,
		kNoQueryErr = 700,
		kNotOfferedErr = -1199,
	};

	// The data provider's class name: the configured prefix followed by
	// kProviderSuffix.
	static const char* const kProviderSuffix;
	static const char* const kDefaultProviderPrefix;
	static cstring provider_class();
	// Sets the prefix; an empty one restores the default. The publishing-server
	// connection sets it from its settings file at every login (the line
	// "provider-prefix=", server/csoap.cpp).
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

	// --- product planning and selection: product lists of the product
	// service (release with IProductsServiceUtils::release_productlist(list,
	// true)); null on any failure ---
	static clist* get_document_product_planning(const cstring& documentId, const cstring& entityIdentifier,
		const cstring& searchString, int32 mappingFlag);
	static clist* get_document_product_selection(const cstring& documentId);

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
};

