#pragma once
// Stored snippets: saved groups of frames (a page-layout exchange file, .idms)
// with a row of metadata, which product building can place instead of
// building a product's frames from its template.
//
// snippet is that row in memory, a plain value copied freely. SnippetHandler
// is the store: it loads the rows of a document, a record or a template, picks
// the one that fits a page, fetches a snippet's data file and preview into the
// cache folder of the run ($CACHE/Snippets), changes a snippet's label and
// description, deletes snippets and empties the cache folder. Every function
// asks the core services for the current data pool and works on it only, by
// its kind, tested in this order:
//  - a database pool: the table vomra_snippets (values always bound);
//  - a publishing server of the newer generation (subtype above
//    SOAP_WITH_QOX): server files addressed by "[dozudidav]/" ids, read with
//    the connection's download and written with its upload; an id whose file
//    name starts with "~" deletes the matching rows (an empty file is sent);
//  - an XML pool: "snippets.xml" of the pool through the XML statement
//    engine, and for an XML data folder the folders "snippets" and
//    "snippet_previews" beside it.
//
// Result codes: 0 success; -1 nothing done or failed without a code of its
// own; 401 a statement failed, or a load or delete without any condition
// (refused on every route, nothing sent); 405 the database gave no
// statement; 201 no document at the reference (getDocumentInfo).
//
// The server's answers to a load or a metadata change are parsed in memory;
// fetched data files are written through base/safewrite (a failed write
// keeps the old file). Fetched files are reused for the rest of the run: the
// existence of the cache file is the only test.
//
// Diagnostics go to the main log as lines starting with "#".
//
// Threads: main thread only; the cache folder is shared by the calls.

#include <vector>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "document/cpage.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "services/recordids.h"

class datapool;
class XMLNode;

class snippet : public record_ids {
public:
	// The defaults: numbers 0, texts empty, both dates now, no frames, no
	// product entry, the null document reference.
	snippet();
	// Built from a product entry of the product list (borrowed, never
	// freed): the record id, template, box and product group of the
	// product's first-placed frames. A null entry, a product inside a text,
	// no frames or frames with a continuation frame keep the defaults
	// (besides pp).
	explicit snippet(void* pp);
	snippet(const snippet&) = default;
	snippet& operator=(const snippet&) = default;
	~snippet() = default;

	// Whether one of the frames carries a placeholder tag marked as a
	// continuation frame.
	bool has_continues() const;
	// A display name of the pool: the connection's server, database name,
	// client and language joined with "/" (empty parts left out), else the
	// XML folder path; leading and trailing "/" removed.
	static cstring get_pool_name(const datapool& pool);
	// A new element "snippet" (owned by the caller) with one child per
	// value. overrideID -1: the record's id; an empty overrideCreatedBy: the
	// record's createdBy.
	XMLNode* asXMLNode(const cstring& component, int32 overrideID, const cstring& overrideCreatedBy) const;

	int32 id = 0;
	cstring label;
	cstring description;
	int32 vomraGroupId = 0;
	int32 templateId = 0;
	int32 dataId = 0;
	cstring preview;
	double x = 0.0;
	double y = 0.0;
	double width = 0.0;
	double height = 0.0;
	datetime createdOn;
	datetime updatedOn;
	cstring createdBy;
	cstring updatedBy;
	UIDList frames;
	void* pp = nullptr;  // borrowed product entry
	UIDRef docRef;       // borrowed document reference
};

class SnippetHandler {
public:
	// The name of the metadata file of an XML pool.
	static const cstring kFileName;
	// The children of one record with their empty values, one tab of
	// indentation per level, a line feed after every line.
	static const cstring kSnippetXML;

	// What the record and the picking need of the product list and the page
	// templates, handed down by the layer that owns them at start-up. Without
	// them a record made from a product entry keeps its defaults, and no
	// smart group is known (a pick without a template finds nothing).
	struct product_hooks {
		// One value of a product entry by value selector (1 id, 2 id2, 3
		// id3, 4 pageitemid, 23 stringid, 25 textmodel, 33 originals) into
		// the number, text, reference (when given) or list (when given).
		void (*productvalue)(void* pp, int32 selector, int32& number, cstring& text, UIDRef* ref, UIDList* list) =
			nullptr;
		// The six ids of the smart group of a page template (left, single,
		// right; the continuation's three): 0, or -1 (all 0) for an unknown
		// id.
		ErrorCode (*smart_group)(int32 pageitemId, int32 ids[6]) = nullptr;
	};
	// Installs the hooks; answers the ones replaced.
	static product_hooks set_product_hooks(const product_hooks& hooks);

	// --- loading (each appends to snippets; rows ordered by label, then id) ---
	static ErrorCode loadSnippets(const UIDRef& docRef, std::vector<snippet>& snippets);
	// The record's first three numbers and its string part; the fourth
	// number is not used.
	static ErrorCode loadSnippets(const idtype& id, int32 templateId, std::vector<snippet>& snippets);
	static ErrorCode loadSnippets(const idtype& id, int32 templateId, const UIDRef& docRef,
		std::vector<snippet>& snippets);
	static ErrorCode loadSnippets(int32 recordId, int32 recordId2, int32 recordId3, const cstring& recordStringId,
		int32 templateId, std::vector<snippet>& snippets);
	// The common load. Conditions: the document's server id, else its name
	// and folder path (a valid docRef only); record parts above 0; a
	// non-empty string part; a template above 0.
	static ErrorCode loadSnippets_(std::vector<snippet>& snippets, const UIDRef& docRef, int32 recordId,
		int32 recordId2, int32 recordId3, const cstring& recordStringId, int32 templateId);

	// The first snippet that fits the record (when id.l1 > 0) and the
	// template (the given one above 0, else the variant of the snippet's smart
	// group for the page side) into resultSnippet: 0; -1 (resultSnippet
	// unchanged) when none fits.
	static ErrorCode getSnippetFromList(const idtype& id, int32 templateId, PageType pageType,
		const std::vector<snippet>& snippets, snippet& resultSnippet);

	// The snippet's .idms file made available locally; its full path in
	// resultPath (also where it would be when it is missing).
	static ErrorCode loadSnippetFile(int32 id, cstring& resultPath);
	// The snippet's JPEG preview made available locally. On a database pool
	// a fresh fetch gives the path with "$CACHE" unexpanded, a cached file
	// its full path.
	static ErrorCode loadPreviewFile(int32 id, cstring& resultPath);

	// The publishing-server id, name and folder of an open document (folder
	// with "/" only): 0; 201 no document; -1 no database.
	static ErrorCode getDocumentInfo(const UIDRef& docRef, cstring& documentID, cstring& documentName,
		cstring& documentPath);

	// --- changing and deleting ---
	// Sets label and description; "---" leaves a field as it is (both
	// "---": 0, the pool is not contacted). On a database or XML pool
	// updatedBy and updatedOn are set too, on the server only the two texts.
	static ErrorCode changeSnippetMetaData(int32 id, const cstring& label, const cstring& description);
	static ErrorCode deleteSnippets(const UIDRef& docRef);
	static ErrorCode deleteSnippets(const std::vector<SInt64>& ids);
	static ErrorCode deleteSnippets(const cstring& documentID);
	static ErrorCode deleteSnippets(const cstring& documentName, const cstring& documentPath);
	static ErrorCode deleteSnippets(int32 recordId, int32 recordId2, int32 recordId3, const cstring& recordStringId);
	// The rows that meet all given conditions (non-empty texts, record parts
	// above 0); no condition: 401, nothing deleted.
	static ErrorCode deleteSnippets_(const cstring& documentID, const cstring& documentName,
		const cstring& documentPath, int32 recordId, int32 recordId2, int32 recordId3,
		const cstring& recordStringId);
	// In list order, stopping at the first failure (the ids before it stay
	// deleted); an empty list: 0, nothing contacted.
	static ErrorCode deleteSnippets_(const std::vector<SInt64>& ids);
	// Removes every entry of $CACHE/Snippets (a link as a link, a folder
	// with its content; nothing outside the folder): 0 when the folder is
	// empty afterwards (or missing), else -1.
	static ErrorCode clearSnippetCache();
};

// Deletes the file fi names and leaves fi naming the same path afresh; null
// does nothing.
void rmv_file(cfile* fi);
