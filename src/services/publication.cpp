#include "services/publication.h"

#include <ctime>
#include <string>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/typedlists.h"
#include "db/database.h"
#include "db/datapool.h"
#include "services/coreservices.h"
#include "services/documentsservice.h"

cstring publication_client(const cstring& client)
{
	std::string part(client.c_str());
	if (part == "." || part == "..")
		return cstring("_");
	for (char& c : part)
		if (c == '/' || c == '\\')
			c = '_';
	return cstring(part.c_str());
}

namespace publication {

namespace {

// The connection of a publishing-server pool with publication data; null
// otherwise.
database* publication_connection()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	database* d = pool.dbc();
	return pool.soaped() && d && d->get_subtype() == SOAP_RUK4PP ? d : nullptr;
}

const char* const kNoCheckinEnvironment =
	"# Error: attempt to checkin a document in a non-soap / non DozUdidav environment\n";

}  // namespace

cstring get_publication_folder(const cstring& cache, const cstring& client, const cstring& documentId)
{
	return cstring(nullptr, "%s/publication/%s/%s/", cache.c_str(), publication_client(client).c_str(),
		csystem::md5(documentId).c_str());
}

bool list_contains(StringList* list, const cstring& value)
{
	if (!list)
		return false;
	for (SInt32 i = 0; i < list->length(); ++i) {
		const cstring* s = list->get_object(i);
		if (s && *s == value)
			return true;
	}
	return false;
}

ErrorCode checkout_document_with_server(const cstring& documentID, cstring& documentPath)
{
	database* d = publication_connection();
	if (!d) {
		clogfile::write("# Error: attempt to checkout a document in a non-soap / non DozUdidav environment\n");
		return -1;
	}
	const cstring folder =
		cfile(get_publication_folder(ICoreServiceUtils::cache_path(true), d->client, documentID)).fullpath();
	cfile meta(cstring(nullptr, "%s/.meta", folder.c_str()));
	cfile doc(cstring(nullptr, "%s/%s.vezi", folder.c_str(), documentID.c_str()));
	if (doc.exists()) {
		if (doc.is_folder()) {
			clogfile::write("# Error: destination file for document checkout '%s' exists and is a folder. Abort "
							"operation.\n",
				doc.fullpath().c_str());
			return -1;
		}
		const cstring backup(nullptr, "%s.%ld", doc.name().c_str(), static_cast<long>(std::time(nullptr)));
		clogfile::write("# Warning: destination file for document checkout '%s' exists, backing up to %s.\n",
			doc.fullpath().c_str(), backup.c_str());
		doc.rename(backup);
	}
	if (meta.exists())
		meta.remove();
	ICoreServiceUtils::download_metadata(documentID, cstring(), meta);
	cfile file;
	const ErrorCode result = ICoreServiceUtils::checkout_document(documentID, cstring(), cstring(), file);
	documentPath = file.fullpath();
	return result;
}

ErrorCode checkin_document_with_server(const cstring& documentID, cstring& documentPath)
{
	if (!publication_connection()) {
		clogfile::write("%s", kNoCheckinEnvironment);
		return -1;
	}
	cfile file(documentPath);
	if (!file.exists() || file.is_folder())
		return -43;
	const ErrorCode uploaded =
		ICoreServiceUtils::upload_metadata(documentID, documentPath, cstring(), cstring(), 7, cstring());
	if (uploaded != 0)
		return uploaded;
	return ICoreServiceUtils::checkin_document(documentID, cstring(), file);
}

ErrorCode revert_document_with_server(const cstring& documentID, cstring& documentPath)
{
	if (!publication_connection()) {
		clogfile::write("%s", kNoCheckinEnvironment);
		return -1;
	}
	cfile file(documentPath);
	return ICoreServiceUtils::revert_document(documentID, cstring(), file);
}

ErrorCode get_rootpublication_id(const cstring& documentId, cstring& out)
{
	return IDocumentsServiceUtils::get_rootpublication_id(documentId, out);
}

ErrorCode get_publication_id(const cstring& documentId, cstring& out)
{
	return IDocumentsServiceUtils::get_publication_id(documentId, out);
}

ErrorCode get_publication_path(const cstring& publicationId, cstring& out)
{
	return IDocumentsServiceUtils::get_publication_path(publicationId, out);
}

ErrorCode set_property(const cstring& documentId, const cstring& name, const cstring& value)
{
	return IDocumentsServiceUtils::set_property(documentId, name, value);
}

ErrorCode get_property(const cstring& documentId, const cstring& name, cstring& out)
{
	return IDocumentsServiceUtils::get_property(documentId, name, out);
}

ErrorCode set_parameter(const cstring& documentId, const cstring& name, int32 count, const cstring& value1,
	const cstring& value2, const cstring& value3)
{
	return IDocumentsServiceUtils::set_parameter(documentId, name, count, value1, value2, value3);
}

ErrorCode set_document_workflow_status(const cstring& documentId, const cstring& actionId, const cstring& url)
{
	return IDocumentsServiceUtils::set_document_workflow_status(documentId, actionId, url);
}

clist* get_tree() { return IDocumentsServiceUtils::get_publication_tree(); }

clist* get_tree(const idtype& parent) { return IDocumentsServiceUtils::get_publication_subtree(parent); }

clist* collect_documents(const idtype& parent, int32 levels)
{
	return IDocumentsServiceUtils::collect_documents(parent, levels);
}

clist* get_master_documents() { return IDocumentsServiceUtils::get_master_documents(); }

clist* get_workflow_states(ErrorCode* err) { return IDocumentsServiceUtils::get_workflow_states(err); }

clist* get_document_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return IDocumentsServiceUtils::get_document_workflow_states(documentId, err);
}

clist* get_document_next_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return IDocumentsServiceUtils::get_document_next_workflow_states(documentId, err);
}

clist* get_document_previous_workflow_states(const cstring& documentId, ErrorCode* err)
{
	return IDocumentsServiceUtils::get_document_previous_workflow_states(documentId, err);
}

IDocumentsServiceUtils::WorkflowStatus* get_document_workflow_status(const cstring& documentId, ErrorCode* err)
{
	return IDocumentsServiceUtils::get_document_workflow_status(documentId, err);
}

clist* get_all_parameters(ErrorCode* err) { return IDocumentsServiceUtils::get_all_parameters(err); }

clist* get_parameter_dropdown_values(int32 parameterId, ErrorCode* err)
{
	return IDocumentsServiceUtils::get_parameter_dropdown_values(parameterId, err);
}

clist* get_publication_types(ErrorCode* err) { return IDocumentsServiceUtils::get_publication_types(err); }

ErrorCode get_parameters(const cstring& documentId, StringList& out)
{
	return IDocumentsServiceUtils::get_parameters(documentId, out);
}

}  // namespace publication
