#pragma once
// Documents of publications checked out from the publishing server for one
// run: the check-out by document id into the local publication folder (its
// metadata into the ".meta" folder beside it), and at the end the check-in
// (the metadata archive first, then the document) or the revert.
//
// They work only with a publishing-server data pool whose connection speaks
// the direct publication protocol (subtype SOAP_RUK4PP); otherwise one log
// line and -1. The transfers are the core services' document operations
// (ICoreServiceUtils, services/dovantdocs.h).
//
// Layout below the cache folder: "publication/<client>/<md5 of the id>/"
// holds "<id>.vezi" and ".meta"; the client is one path component there
// (publication_client). A document file already at that place is
// kept under the name "<name>.<seconds since 1970>" before the check-out.
//
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "services/documentsservice.h"

class StringList;
class clist;
class idtype;

// The connection's client text as the one path component it is in the
// publication folder below the cache: "/" and "\\" become "_" and a "." or
// ".." is "_", so that a check-out stays inside the cache folder.
cstring publication_client(const cstring& client);

namespace publication {

// "<cache>/publication/<client>/<md5 of documentId>/".
cstring get_publication_folder(const cstring& cache, const cstring& client, const cstring& documentId);
// True when an element of the list equals value exactly.
bool list_contains(StringList* list, const cstring& value);

// documentPath receives the full path of the local document file (also after
// a failed check-out, once past the environment and folder checks).
ErrorCode checkout_document_with_server(const cstring& documentID, cstring& documentPath);
// -43 when documentPath is no file; the metadata upload's error number when it
// fails (the document is then not checked in); else the check-in's.
ErrorCode checkin_document_with_server(const cstring& documentID, cstring& documentPath);
ErrorCode revert_document_with_server(const cstring& documentID, cstring& documentPath);

// The queries of the publication tree: the documents service's operations
// (services/documentsservice.h) with their arguments unchanged. Lists are
// the service's Publications lists; null when the server cannot answer.
ErrorCode get_rootpublication_id(const cstring& documentId, cstring& out);
ErrorCode get_publication_id(const cstring& documentId, cstring& out);
ErrorCode get_publication_path(const cstring& publicationId, cstring& out);
ErrorCode set_property(const cstring& documentId, const cstring& name, const cstring& value);
ErrorCode get_property(const cstring& documentId, const cstring& name, cstring& out);
ErrorCode set_parameter(const cstring& documentId, const cstring& name, int32 count, const cstring& value1,
	const cstring& value2, const cstring& value3);
ErrorCode set_document_workflow_status(const cstring& documentId, const cstring& actionId, const cstring& url);
// The root publications; the publications below parent.
clist* get_tree();
clist* get_tree(const idtype& parent);
clist* collect_documents(const idtype& parent, int32 levels);
clist* get_master_documents();
// Workflow states, parameters and publication types (the service's
// WorkflowStates, Parameters and PublicationTypes lists; null when the
// server cannot answer, err receiving the code).
clist* get_workflow_states(ErrorCode* err = nullptr);
clist* get_document_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
clist* get_document_next_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
clist* get_document_previous_workflow_states(const cstring& documentId, ErrorCode* err = nullptr);
IDocumentsServiceUtils::WorkflowStatus* get_document_workflow_status(const cstring& documentId, ErrorCode* err = nullptr);
clist* get_all_parameters(ErrorCode* err = nullptr);
clist* get_parameter_dropdown_values(int32 parameterId, ErrorCode* err = nullptr);
clist* get_publication_types(ErrorCode* err = nullptr);
// The document's parameters: name, value, name, value ...
ErrorCode get_parameters(const cstring& documentId, StringList& out);

}  // namespace publication
