/*
 * Answers document requests of the data panel by turning a reference or path into an open document
 * and handing the work to the module that does it. Element lists and metadata archives come from
 * function pointers installed at run time, and a call made before the installation answers an
 * error code. The vezi export goes through the document writer, opening and closing through the
 * document functions, and the asset download through the script runtime.
 */
#include "services/documentservice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "base/clogfile.h"
#include "base/regularfile.h"
#include "db/statement.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docopen.h"
#include "edit/document/docsave.h"
#include "edit/xmlscript.h"
#include "script/host/execscript.h"
#include "script/runtime/assets.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/servicehooks.h"
#include "settings/args.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

// The front document stands in for the null reference only. A reference whose database has no
// document gives null, while one to any object inside a document's database gives that document.
cdocument* doc_or_front(const UIDRef& ref)
{
	if (ref)
		return ref.fDB ? ref.fDB->get_document() : nullptr;
	return GetFrontDocument();
}

}  // namespace

namespace {

DataPanelDocumentServices::element_list_builder gElementListBuilder = nullptr;

// A tree over a root it owns.
class owning_xmltree : public cxmltree {
public:
	// The root is remembered here as well, so that deleting the tree through a cxmltree pointer
	// also frees the nodes.
	explicit owning_xmltree(XMLNode* rootNode) : cxmltree(rootNode), fOwned(rootNode) {}
	~owning_xmltree() override { delete fOwned; }

private:
	XMLNode* fOwned;
};

}  // namespace

void DataPanelDocumentServices::set_element_list_builder(element_list_builder builder)
{
	gElementListBuilder = builder;
}

DataPanelDocumentServices::element_list_builder DataPanelDocumentServices::get_element_list_builder()
{
	return gElementListBuilder;
}

ErrorCode DataPanelDocumentServices::get_elements(cxmltree*& out_tree, const UIDRef& idocRef, int32 scope,
	int32 parentID, const cstring& options)
{
	out_tree = nullptr;
	cdocument* doc = doc_or_front(idocRef);
	if (!doc)
		return 201;
	if (!gElementListBuilder)
		return -1;
	XMLNode* root = nullptr;
	const ErrorCode result = gElementListBuilder(root, doc->fUIDRef, scope, parentID, options);
	// A tree is made whenever the builder left a root, whatever code it answered, so that the root
	// has an owner.
	if (root)
		out_tree = new owning_xmltree(root);
	return result;
}

ErrorCode DataPanelDocumentServices::is_vezi(cfile& fi, bool& isVEZI)
{
	isVEZI = false;
	if (!fi.exists() || !fi.is_file())
		return -1;
	static const char kHead[] = "<vkt:elementlist";
	// Opened as a regular file only (base/regularfile.h): a FIFO or a device
	// counts as a missing file.
	std::FILE* in = regular_file::fopen_read(std::string(fi.fullpath().c_str()));
	if (!in) {
		const int e = errno;
		// EINVAL is the one open error that is logged and answered with -1; after the others the
		// file simply counts as not being vezi.
		if (e != EINVAL)
			return 0;
		clogfile::write(cstring(nullptr, "# Cannot read '%s': %s\n", fi.fullpath().c_str(), regular_file::reason(e).c_str()));
		return -1;
	}
	// The terminating zero is left out: 17 - 1 = 16 bytes. A file of 10 bytes gives got = 10 and
	// so isVEZI stays false.
	char head[sizeof(kHead) - 1] = {};
	const size_t got = std::fread(head, 1, sizeof(head), in);
	std::fclose(in);
	isVEZI = got == sizeof(head) && std::equal(head, head + sizeof(head), kHead);
	return 0;
}

ErrorCode DataPanelDocumentServices::export_vezi(const UIDRef& docRef, const cstring& path)
{
	if (!docRef)
		return -1;
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	const cdocument::writer_function writer = cdocument::writer();
	if (!doc || !writer)
		return -1;
	const cstring folder = cfile(path).path('/');
	if (!folder.empty() && !cfile(folder).exists())
		cfile::make_path(folder);
	// Placeholder texts go into the file in their safe form.
	const bool safe = services::set_safe_taggedtext(true);
	const ErrorCode result = writer(*doc, path);
	// Puts back the value the first call handed out, after a failed write as well, since the mode
	// outlives this export.
	services::set_safe_taggedtext(safe);
	return result;
}

cstring DataPanelDocumentServices::get_document_id(const UIDRef& docRef)
{
	cdocument* doc = doc_or_front(docRef);
	return doc ? xmlscript::get_doc_xml_attribute(GetUIDRef(doc), "documentId") : cstring();
}

ErrorCode DataPanelDocumentServices::get_api_document_id(cstring& result, const UIDRef& docRef)
{
	if (gArgs && !gArgs->docid.empty()) {
		result = gArgs->docid;
		return 0;
	}
	cdocument* doc = doc_or_front(docRef);
	if (!doc)
		return 114;
	// A document without the attribute still answers 0, with an empty result, so callers have to
	// test the text too.
	result = xmlscript::get_doc_xml_attribute(GetUIDRef(doc), "documentId");
	return 0;
}

UIDRef DataPanelDocumentServices::openfile(const cstring& path, const PMReal&, const PMReal&)
{
	return document::open(path, 1, false, nullptr);
}

ErrorCode DataPanelDocumentServices::closefile(const cstring& path, bool saveOnClose, bool allowCancel, bool)
{
	if (!gApp)
		return 201;
	cdocument* doc = gApp->get_doclist()->FindDoc(cfile(path));
	if (!doc)
		return 201;
	return closefile(GetUIDRef(doc), saveOnClose, allowCancel, false);
}

ErrorCode DataPanelDocumentServices::closefile(const UIDRef& docRef, bool saveOnClose, bool, bool)
{
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	// Stricter than doc_or_front: the reference must name the document itself, not an object in
	// it.
	if (!doc || doc->fUIDRef != docRef)
		return -1;
	if (saveOnClose) {
		cstring used;
		if (const ErrorCode r = document::save_as_vezi(docRef, cstring(), used))
			return r;
	}
	// The save has to come before this call, which may delete the document. From here on doc
	// serves only to ask the open list about it and must not be dereferenced.
	document::release_document(doc);
	// Still open: the document is not one of ours to delete.
	if (gApp && gApp->get_doclist()->DocumentIsOpen(doc))
		return -1;
	return 0;
}

namespace {
DataPanelDocumentServices::metadata_writer gMetadataWriter = nullptr;
}  // namespace

void DataPanelDocumentServices::set_metadata_writer(metadata_writer writer) { gMetadataWriter = writer; }
DataPanelDocumentServices::metadata_writer DataPanelDocumentServices::get_metadata_writer() { return gMetadataWriter; }

ErrorCode DataPanelDocumentServices::create_doc_metadata(const UIDRef& docRef, const cstring& options, cfile destFile,
	int32 type)
{
	if (!gMetadataWriter)
		return kNoMetadataArchiveErr;
	// The writer gets the by-value copy of destFile, so a change it makes to that object does not
	// reach the caller.
	return gMetadataWriter(docRef, options, destFile, type, true, true);
}

OSStatus_ DataPanelDocumentServices::aem_get_asset(const cstring& iurl, const cstring& user, const cstring& password,
	const cstring& iasset, const cstring& destPath, cstring& destString, size_t& receivedBytes)
{
	std::string answer;
	const int r = script::fetch_asset(iurl.c_str(), user.c_str(), password.c_str(), iasset.c_str(), destPath.c_str(),
		answer);
	// Size and text are filled in whatever r is, so the caller has to look at the code before
	// using them.
	receivedBytes = answer.size();
	destString = cstring(answer);
	return r;
}
