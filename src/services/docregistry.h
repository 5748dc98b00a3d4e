#pragma once
// The document registry of the batch calls: one entry per document path for
// the whole run, with the open document (or the null reference while it is
// not open), whether the file itself (not a copy) was opened, the publishing
// server's document id, the layers that were hidden or locked when the entry
// was made, and an active layer. Batch handlers find documents again by
// path, document id or reference.
//
// Ownership: entries on the registry list are owned by it; reset() deletes
// them. A DocumentInfo may also be a plain local value of a caller (not on the
// list). DataPanelFrontAPI is a process-wide singleton whose reference list
// stays empty in this system (addDocumentRef and popIf do nothing).
//
// Failure: no operation reports an error; lookups answer null.
//
// Threads: main thread only. Lookups use the list's shared cursor: no lookup
// may run while another walk over the list is in progress.

#include "base/clist.h"
#include "base/cstring.h"
#include "sdk/uid.h"

class DocumentInfo {
public:
	class DocInfos : public typedlist<DocumentInfo> {
	public:
		~DocInfos() { clear(true); }
	};

	cstring path;
	UIDRef docRef;
	bool isOriginal = true;
	UIDList hiddenLayers;
	UIDList lockedLayers;
	UIDRef activeLayer;
	cstring activeLayerName;
	cstring documentId;

	// Records the layer state of docRef (initLayerState).
	DocumentInfo(const cstring& path, const UIDRef& docRef, bool isOriginal);
	DocumentInfo(const DocumentInfo&) = default;
	DocumentInfo& operator=(const DocumentInfo&) = default;

	// For a reference naming a document: both layer lists are refilled from
	// its layers (a layer may be in both); otherwise they stay as they are.
	void initLayerState();
	void restoreLayerState() {}
	void unlockLayers() {}
	UIDRef get_active_layer() const { return activeLayer; }
	cstring get_active_layername() const { return activeLayerName; }
	// The layer and its name ("" for the null reference).
	void set_active_layer(const UIDRef& layerRef);
	void set_document_id(const cstring& id) { documentId = id; }
	cstring get_document_id() const { return documentId; }

	// The registry list, created empty on first use.
	static DocInfos* get_list();
	// The entry of path (exactly, else of its full path); null.
	static DocumentInfo* get_info(const cstring& path);
	static DocumentInfo* get_info_by_documentid(const cstring& documentId);
	static DocumentInfo* get_info(const UIDRef& docRef);
	// Registers an opened document under its full path; an existing entry
	// gets the reference (its other fields stay). The entry.
	static DocumentInfo* add(const cstring& path, const UIDRef& docRef, bool isOriginal);
	// Registers a document known by its id (not open); an existing entry
	// takes the id only when it has none. The entry.
	static DocumentInfo* add(const cstring& path, const cstring& documentId);
	static void remove(DocumentInfo* info);
	static void remove(const cstring& path);
	// The entry of the document loses its reference (it stays registered);
	// every further entry of the same document is removed.
	static void remove(const UIDRef& docRef);
	static void remove_ifnot_opened(const cstring& path);
	static void remove_not_opened();
	// Deletes the list and its entries.
	static void reset();

private:
	static DocInfos* documentList;
};

class DataPanelFrontAPI {
public:
	class DocRefs : public typedlist<UIDRef> {
	public:
		~DocRefs() { clear(true); }
	};

	static DataPanelFrontAPI* getInstance();
	void addDocumentRef(const UIDRef&) {}
	void popIf(const UIDRef&) {}
	~DataPanelFrontAPI();

	DocRefs documents;

private:
	DataPanelFrontAPI() = default;
	static DataPanelFrontAPI* instance;
};
