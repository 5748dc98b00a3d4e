/*
 * Keeps the process-wide list of known documents and finds them again by path, id or reference,
 * with one linear search that answers the first match. Paths are expanded to their full form
 * before an entry is stored, and both add functions look for an existing entry first, so adding
 * the same path twice gives one entry. A null docRef marks a document that is known but not open,
 * and the functions that remove entries depend on that mark.
 */
#include "services/docregistry.h"

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/interfaceptr.h"

DocumentInfo::DocInfos* DocumentInfo::documentList = nullptr;
DataPanelFrontAPI* DataPanelFrontAPI::instance = nullptr;

namespace {

cstring full(const cstring& path) { return cfile(path).fullpath(); }

// The first registered entry that match accepts; null.
template <class Match>
DocumentInfo* first_info(Match match)
{
	DocumentInfo::DocInfos* list = DocumentInfo::get_list();
	for (DocumentInfo* e = list->first(); e; e = list->next())
		if (match(*e))
			return e;
	return nullptr;
}

}  // namespace

DocumentInfo::DocumentInfo(const cstring& ipath, const UIDRef& idocRef, bool iisOriginal)
	: path(ipath), docRef(idocRef), isOriginal(iisOriginal)
{
	initLayerState();
}

void DocumentInfo::initLayerState()
{
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	// A reference to another object of the same database, such as a layer, is turned away here
	// too.
	if (!doc || doc->fUIDRef != docRef)
		return;
	hiddenLayers = UIDList(docRef.fDB);
	lockedLayers = UIDList(docRef.fDB);
	for (clayer* l = doc->fLayers.first(); l; l = doc->fLayers.next()) {
		if (!l->IsVisible())
			hiddenLayers.Append(l->fUIDRef.fUID);
		if (l->IsLocked())
			lockedLayers.Append(l->fUIDRef.fUID);
	}
}

void DocumentInfo::set_active_layer(const UIDRef& layerRef)
{
	// The name is cleared before the lookup, so a reference that is no layer does not keep the
	// previous layer's name.
	activeLayer = layerRef;
	activeLayerName = cstring();
	if (layerRef) {
		InterfacePtr<clayer> layer(layerRef, IID_IDOCUMENTLAYER);
		if (layer)
			activeLayerName = layer->fName;
	}
}

DocumentInfo::DocInfos* DocumentInfo::get_list()
{
	if (!documentList)
		documentList = new DocInfos;
	return documentList;
}

DocumentInfo* DocumentInfo::get_info(const cstring& ipath)
{
	if (DocumentInfo* e = first_info([&ipath](const DocumentInfo& i) { return i.path == ipath; }))
		return e;
	const cstring f = full(ipath);
	return first_info([&f](const DocumentInfo& i) { return i.path == f; });
}

DocumentInfo* DocumentInfo::get_info_by_documentid(const cstring& id)
{
	return first_info([&id](const DocumentInfo& i) { return i.documentId == id; });
}

DocumentInfo* DocumentInfo::get_info(const UIDRef& ref)
{
	return first_info([&ref](const DocumentInfo& i) { return i.docRef == ref; });
}

DocumentInfo* DocumentInfo::add(const cstring& ipath, const UIDRef& ref, bool iisOriginal)
{
	const cstring f = full(ipath);
	DocumentInfo* e = get_info(f);
	if (!e) {
		e = new DocumentInfo(f, ref, iisOriginal);
		get_list()->insert(e);
	} else {
		e->docRef = ref;
	}
	return e;
}

DocumentInfo* DocumentInfo::add(const cstring& ipath, const cstring& id)
{
	const cstring f = full(ipath);
	DocumentInfo* e = get_info(f);
	if (e) {
		if (e->documentId.empty())
			e->documentId = id;
		return e;
	}
	// With the null reference the constructor's initLayerState returns at once, so both layer
	// lists start empty.
	e = new DocumentInfo(f, UIDRef::gNull, true);
	e->documentId = id;
	get_list()->insert(e);
	return e;
}

void DocumentInfo::remove(DocumentInfo* info)
{
	if (!info)
		return;
	get_list()->remove(static_cast<void*>(info));
	delete info;
}

void DocumentInfo::remove(const cstring& ipath) { remove(get_info(ipath)); }

void DocumentInfo::remove(const UIDRef& ref)
{
	if (DocumentInfo* e = get_info(ref))
		e->docRef = UIDRef::gNull;
	// A null reference equals the docRef of every entry that is not open; without this return the
	// loop below would delete them all.
	if (!ref)
		return;
	// The entry handled above no longer carries ref, so the search finds only the further ones,
	// until none is left.
	while (DocumentInfo* other = get_info(ref))
		remove(other);
}

void DocumentInfo::remove_ifnot_opened(const cstring& ipath)
{
	DocumentInfo* e = get_info(ipath);
	if (e && !e->docRef)
		remove(e);
}

void DocumentInfo::remove_not_opened()
{
	DocInfos* list = get_list();
	// Runs from the end because a removal moves the later entries down one position; counting
	// upwards would skip the entry after a removed one.
	for (SInt32 i = static_cast<SInt32>(list->length()) - 1; i >= 0; --i) {
		DocumentInfo* e = list->get_object(i);
		if (e && !e->docRef) {
			list->remove_pos(i);
			delete e;
		}
	}
}

void DocumentInfo::reset()
{
	delete documentList;
	documentList = nullptr;
}

DataPanelFrontAPI* DataPanelFrontAPI::getInstance()
{
	if (!instance)
		instance = new DataPanelFrontAPI;
	return instance;
}

DataPanelFrontAPI::~DataPanelFrontAPI()
{
	documents.clear(true);
	DocumentInfo::reset();
}
