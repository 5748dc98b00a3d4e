#pragma once
// cdocument: the root of one open document.
//
// A document owns its object database (fDB), its master spreads, spreads (with
// their pages) and layers, and the interface objects through which SDK-style
// code reaches layers, masters, spreads, pages and sections. Its own
// reference is (fDB, UID 1). It is in the application's list of open
// documents from its construction to its destruction, and runs the document
// actions of the moments of its life: before/after new, before/after open,
// before/after close.
//
// Reading a document file is the business of the document format reader,
// which installs itself with set_reader; the document calls it from read().
//
// Ownership: whoever constructs a document deletes it (directly or through an
// InterfacePtr<cdocument>); nothing else owns it. Pages, spreads, masters and
// layers are owned by the document and deleted by clear() and the destructor.
//
// Failure: no exceptions. A file that cannot be read leaves the reader's error
// code in fState (the document still exists and is open). Lookups give null,
// 0 or -1; page and layer operations return 0 or -1 as documented.
//
// Threads: main thread only. Page and spread walks do not use the lists'
// shared cursors.
//
// Page index: positions of spreads and pages, the page at a position, the
// spread of a page and the page numbers through the sections are answered
// from an index (constant time), built from fSpreads and the spreads' fPages
// in one walk when first asked and kept in step by the document's own page
// operations (appending extends it, other changes rebuild it once on the next
// question). Code that changes fSpreads or a spread's fPages directly calls
// pages_changed() afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/idtype.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/exportproblems.h"
#include "document/idatabase.h"
#include "sdk/pmstring.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"

class XMLNode;
class LongintList;
class ctextvariabletable;
class cannotation;
class chierarchy;
class pdf_run;

// The document's notes; clear(true) deletes them.
class cannotations : public typedlist<cannotation> {
};

// Persistent product-group ids and the document UIDs they stand for (pairs
// persistent, document), in the order they were read or made.
class uidtranstable : public std::vector<std::pair<int32, int32>> {
public:
	using std::vector<std::pair<int32, int32>>::vector;
	// The document UID recorded for the persistent UID; the UID itself when
	// none is recorded.
	int32 get_document_uid(const unsigned long& persistent_uid) const;
	// The persistent UID recorded for the document UID; the UID itself when
	// none is recorded.
	int32 get_persistent_uid(const unsigned long& document_uid) const;
	// Keeps only the pairs whose document UID exists in docRef's database
	// (all pairs go without database); the order of the kept pairs stays.
	void compact(const UIDRef& docRef);
};

class cdocument : public cdocobject {
public:
	// Reads a document file into doc; the result goes to fState.
	typedef ErrorCode (*reader_function)(cdocument& doc, cfile& file, bool flag);
	// Writes the document to path (the element list of the batch layer); 0
	// or an error number, the old file kept on failure.
	typedef int (*writer_function)(cdocument& doc, const std::string& path);
	// The HTML writer of export_to_doc (desttype "html"): the whole document
	// as one HTML file at file, pages the 1-based page numbers to write (null:
	// all). 0 when the file was written, else an error code (the old file
	// then stays).
	typedef ErrorCode (*html_writer_function)(cdocument& doc, const cfile& file, LongintList* pages);
	// The metadata step of a PDF export (--metadata flags), once the file
	// is written (fPDFPath set); whatever it meets, the export's result
	// stays.
	typedef void (*metadata_writer_function)(cdocument& doc, int32 flags);
	typedef std::map<cstring, int32> MissingImages;

	cstring fPath;
	cstring fPDFPath;
	// The PDF of all pages as they stand while the export that wrote it runs
	// its metadata step (the previews are drawn from it); empty at any other
	// time: a PDF written before may hold a page selection or predate edits.
	cstring fPreviewPDF;
	cstring fIDPath;
	long fTemplateID = 0;
	PMPoint fPageSize;
	PMRect_ fMargins;
	PMRect_ fBleed;
	bool16 fUniformBleed = true;
	PMRect_ fSlug;
	bool16 fUniformSlug = true;
	int32 fStartpage = 1;
	int32 fIntention = 1;
	uint32 fPagesPerSpread = 1;
	bool fStartWithRightPage = false;
	int32 fPagebinding = -1;
	UID fMarginColor;
	bool16 fUniformMargins = true;
	bool16 fRestartPageNum = false;
	int32 fColumnsNum = 1;
	PMReal fColumnsGutter = 12.0;
	bool fColumnsDirection = true;
	UID fColumnsColor;
	bool16 fColumnsLocked = false;
	idtype fDocID;
	cmasterspreads fMasterSpreads;
	cspreads fSpreads;
	clayers fLayers;
	// The active layer; UID 0 while none has been chosen.
	UID fFrontLayer;
	cstring fBlendingSpace;
	cstring fMeta_title, fMeta_author, fMeta_author_title, fMeta_descr, fMeta_descr_author, fMeta_keys,
		fMeta_copyright;
	// Owned; null until read.
	XMLNode* fXMLStructure = nullptr;
	XMLNode* fGuideLines = nullptr;
	cstring fVomraVersion = "4.1.6";
	cstring fVomraRevision = "25152";
	int32 fElementsShown = 0;
	cstring fRGB_colorprofile, fCMYK_colorprofile, fColorPriority;
	// The attributes of the file's settings that its revision needs with
	// last_used_uid and that it lacks (separated by commas; empty when none):
	// without them the last used UID is not read and the document cannot
	// be saved.
	cstring fSettingsLacking;
	int32 fLastExortedHTMLDiv = 0;
	// Result of reading the document; 0 = read without error.
	ErrorCode fState = 0;
	bool fIncludeBookmarks = true;
	bool fIncludeHyperlinks = true;
	bool fIncludeInteractive = false;
	bool fIncludeLayers = true;
	bool fIncludeProfiles = true;
	int fIccHandleCMYK = -1;
	int fIccHandleRGB = -1;
	cstring fColorProfile;
	int32 fConvertColors = 0;
	int32 fUntaggedCMYKHandling = 0;
	int32 fUntaggedRGBHandling = 0;
	IDataBase fDB;
	std::unique_ptr<cdoclayers> fDocLayers;
	std::unique_ptr<cmasterspreadlist> fDocMasters;
	std::unique_ptr<cspreadlist> fDocSpreads;
	std::unique_ptr<cpagelist> fDocPages;
	std::unique_ptr<csectionlist> fSections;
	int32 fLastHyperlinkID = 0;
	MissingImages fMissingImages;
	bool fShowEPSMessage = false;
	exportproblems::problem_list fExportErrors;
	// Swatches (and, after them, the UI colours) in file order; owned.
	ccolors fColors;
	// The style lists; owned.
	cstyles fParastyles, fCharstyles, fObjectstyles, fTablestyles, fCellstyles, fNumberingLists;
	// Goes up with every change of the style definitions (a style added to
	// a list, a style's properties or links set): what a story made from the
	// styles in force keeps the count it was made at and is made again when
	// the count has moved on.
	uint64_t fStyleGeneration = 0;
	void styles_changed() { ++fStyleGeneration; }
	// The text variables; owned.
	std::unique_ptr<ctextvariabletable> fTextVariables;
	// The notes; owned.
	cannotations fAnnotations;
	// One XML tag of the document's tag list.
	struct xml_tag {
		UID fUID;
		UID fColor;
		cstring fName;
	};
	std::vector<xml_tag> fXMLTags;
	// Persistent product-group ids and the frame UIDs they stand for.
	uidtranstable fUIDTranstable;

	// The number of new untitled documents made so far.
	static long fNewCounter;

	// A document read from the file path, or a new empty document named
	// "Untitled <n>" when path is empty.
	cdocument(const cstring& path, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
		uint32 pagesPerSpread, bool startWithRightPage);
	// A document read from the page-item template templateID of the current
	// data pool; empty (fState 0) without a data pool.
	cdocument(long templateID, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
		uint32 pagesPerSpread, bool startWithRightPage);
	// A document read from a stored template file (a page item or a
	// snippet) as the page-item templates are read: without the open
	// signals of a document and not the front document; the read's result
	// in fState. An empty path gives an empty document (fState 0).
	cdocument(const cfile& templateFile, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
		uint32 pagesPerSpread, bool startWithRightPage);
	~cdocument() override;

	// Installs the document format reader (null removes it).
	static void set_reader(reader_function reader);
	// Installs the document writer (null removes it; saving then fails).
	static void set_writer(writer_function writer);
	// The installed document writer; null.
	static writer_function writer();
	// Saves the document docRef (null: the front document) as `vezi` to the
	// full path of destPath, or, when that is empty, next to the document
	// under its own name with the extension ".vezi"; usedPath receives the
	// target. A document whose file recorded no last used UID is refused
	// with an alert. 0, -1 or the error number of the write (the old file
	// stays then).
	static ErrorCode save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath);
	// The file a document saved from path goes to: path's folder (full
	// path), its base name, ".vezi".
	static cstring vezi_path_for(const cstring& path);
	// Installs the HTML writer (null removes it; the HTML export then fails).
	static void set_html_writer(html_writer_function writer);
	// The installed HTML writer; null.
	static html_writer_function html_writer();
	// Installs the metadata step of PDF exports (null removes it; a PDF
	// export asked for metadata then reports that it cannot write them).
	static void set_metadata_writer(metadata_writer_function writer);
	static metadata_writer_function metadata_writer();

	cdocobject* get_parent() const override { return nullptr; }
	// The layer, master, spread, page and section list objects for their
	// interface IDs; null otherwise.
	cdocobject* QueryInterface(PMIID id) override;
	UID GetRootUID() const override { return fUIDRef.fUID; }

	// Deletes the master spreads, spreads and layers.
	virtual void clear();
	virtual UID GetNthPageUID(int32 p) const;
	virtual int32 GetPageCount() const { return count_pages(); }

	// --- spreads and pages ---
	virtual int32 count_masterspreads() const;
	virtual cmasterspread* get_masterspread(uint32 index) const;
	virtual int32 count_spreads() const;
	virtual cspread* get_spread(uint32 index) const;
	virtual int32 count_pages() const;
	// The page at the 0-based document position; null past the last page.
	virtual cpage* get_page(uint32 index) const;
	// 1-based document position; -1 for null, a non-page or a page in no
	// spread.
	virtual int32 get_page_num(cpage* page) const;
	virtual int32 get_page_num(const UIDRef& pageRef) const;
	// A new spread (a new UID when ref is invalid) inserted at pos.
	virtual cspread* add_spread(const UIDRef& ref, long pos);
	// Creates and places a page; null when it cannot be placed.
	virtual cpage* add_page(const UIDRef& ref, long pos, long seq, const cstring& title, const PMPoint& size,
		const PMRect_& margins, const PMRect_& bleed, const UID& masterSpread);
	virtual ErrorCode move_page(cpage* page, long to);
	// Removes and destroys the page, then redistributes the pages.
	virtual ErrorCode rmv_page(cpage* page);
	virtual ErrorCode reshuffle_pages(bool rearrange_strict);
	// Refills the spreads with pages in their order; empty spreads at the end
	// are removed. A null list does nothing.
	virtual void rearrange_pages(cpages* pages, bool do_strict);
	// Appends count pages as count calls of add_page(UIDRef::gNull,
	// kNoPosition, <page count>, "", fPageSize, fMargins, kZeroRect, UID())
	// would, redistributing the pages once instead of after each page. The
	// number of pages added.
	virtual int32 append_pages(int32 count);
	// Inserts count new pages at the 0-based position pos as count calls of
	// add_page(UIDRef::gNull, pos + i, -1, "", kZeroPoint, kZeroRect,
	// kZeroRect, masterSpread) would, placing them and redistributing the
	// pages once instead of after each page. The number of pages added.
	virtual int32 insert_pages(long pos, int32 count, const UID& masterSpread);

	// --- page index ---
	// The spread holding page, or null (master pages, pages of no spread).
	cspread* spread_of(const cpage* page) const;
	// 0-based position of the spread in fSpreads; -1.
	int32 get_spread_index(const cspread* spread) const;
	// The page's position in its spread; -1 when no spread holds it.
	int32 get_index_in_spread(const cpage* page) const;
	// 0-based document position of the first page with that UID; -1.
	int32 get_page_index(const UID& uid) const;
	// The number the sections give the page at a 0-based document position
	// (cpagelist::GetPageNum); 0 outside the document.
	int32 get_section_page_number(int32 index) const;
	// The position of the nearest page at or before index whose
	// fSectionIndex is set (>= 0); -1.
	int32 get_section_start_index(int32 index) const;
	// The first position whose page belongs to section (as
	// cpagelist::GetSectionIndex answers); -1.
	int32 get_first_page_of_section(int32 section) const;
	// To be called after fSpreads or a spread's fPages were changed other
	// than through the document's page operations.
	void pages_changed();
	// How often pages_changed was called: it stays while pages are only
	// appended at the end of the document.
	uint64_t page_changes() const { return fPageChanges; }
	// Whether every answer of the page index agrees with a walk of the lists
	// (a check for tests; linear).
	bool page_index_matches_lists() const;

	// --- page items ---
	// Takes the page item out of its parent and destroys it: a group member
	// through its group's rmv_child, a page item of a page through the
	// page's, an inline frame through its story's rmv_inline (their
	// answers). An item without parent is destroyed (0); one whose parent
	// is of another kind, or a page item without group content, is
	// destroyed too (-1). -1 for null.
	virtual ErrorCode rmv_frame(chierarchy* hier);
	// rmv_frame of the page item of frameRef, looked up through the open
	// document of its database; -1 without reference, document or item.
	virtual ErrorCode rmv_frame(const UIDRef& frameRef);

	// --- layers ---
	virtual int32 count_layer() const;
	virtual int32 GetCount() const { return count_layer(); }
	virtual UID get_nth_layer(int32 n) const;
	// By name; an empty name gives the front layer (chosen or created with
	// doAdd); a missing name is created with doAdd, else UID 0.
	virtual UID find_layer(const cstring& name, bool doAdd);
	// The layer with that UID (position through layerIndex, -1); null.
	virtual clayer* find_layer(const UID& uid, int32* layerIndex) const;
	virtual UID FindByName(const cstring& name) { return find_layer(name, false); }
	virtual ErrorCode remove_layer(const UID& layerUID);
	virtual ErrorCode move_layer(const UID& from, const UID& before);
	virtual ErrorCode rename_layer(const UID& layerUID, const cstring& newName);
	virtual ErrorCode add_layer(const cstring& newName, const UIDRef& before);
	virtual ErrorCode add_layer(clayer* lay, int32 pos);

	// --- swatches and styles ---
	// A swatch by name (first of exactly that name), or for an empty name
	// the first of that colour space with those components (cmyk: all four,
	// other spaces: the first three). overrideExisting overwrites a found
	// swatch's space and components. Nothing found: null with searchOnly,
	// else a new swatch (next UID, name "col_<uid>" for an empty name, '-'
	// as '_') appended to fColors. Not owned by the caller.
	virtual ccolor* find_swatch(const cstring& name, const cstring& colspace, double c1, double c2, double c3,
		double c4, bool overrideExisting, bool searchOnly);
	// The swatch with that UID; null (also for UID 0).
	virtual ccolor* find_swatch(const UID& uid);
	// The style list of a style kind (IID_IPARASTYLE .. IID_ICELLSTYLE,
	// IID_INUMBERINGTABLE); null for other IDs.
	virtual cstyles* find_style_list(PMIID iid);
	// By name (id escapes resolved) or UID in the list of that kind; null.
	virtual cstyle* find_style(const cstring& name, PMIID iid);
	virtual cstyle* find_style(const UID& uid, PMIID iid);
	// The first style of that kind marked as root; null.
	virtual cstyle* find_root_style(PMIID iid);
	// The style of styleRef (found by UID in the paragraph, character,
	// object, table and cell styles, in that order) and its based-on
	// ancestors, the root-most first and the style itself last; the walk
	// ends at a parent that is missing or met already. A new list that the
	// caller deletes (it does not own the styles); empty for an invalid
	// reference, a reference of another database or no such style.
	virtual cstyles* query_style_stack(const UIDRef& styleRef);
	// Appends st to the list of its own kind (of iid when st's interface ID
	// is 0); nothing for null, a kind without list or a style already in
	// it. The document owns the style from then on.
	virtual void add_style(cstyle* st, PMIID iid);
	// The style or swatch of this document registered as ref (searched in
	// the five style lists, the numbering lists, then the colours); null for
	// an invalid reference, one of another database or no match.
	virtual cdocobject* query_object(const UIDRef& ref);
	// Swatches are written with the document; nothing to do.
	virtual void write_swatches(const cstring&) {}

	// Reads a document file with the installed reader; kNotPossibleHere when
	// no reader is installed.
	virtual ErrorCode read(cfile& file, bool flag);

	// --- PDF export ---
	// Categories of export problems (the first number of an fExportErrors record).
	enum ErrorCategory : int32 {
		kUndef = 0,
		kMissingProperty = 1,
		kRotatedTextwrap = 2,
		kPartialIntersection = 3,
		kInlineNotDrawn = 4,
		kOverset = 5,
		kUnknownExportFormat = 6,
		kICCProfileNotLoaded = 7
	};

	// Exports the document into one PDF file (or, with --desttype html, hands
	// it to the HTML export). path may be empty (fPath, then
	// "$DESKTOP/vomra_out.pdf", each with the extension ".pdf"); pdflog is the
	// kit's log file ("" for none); pages holds 1-based page numbers to export
	// (null: all pages; not owned). The PDF is written beside its target and
	// moved into place only when the whole export succeeded: a failing export
	// leaves no file and keeps an older file at the path. 0 on success; -1 or
	// the folder-creation error before the kit document is open; the failing
	// page item's result or the kit's error number afterwards.
	virtual ErrorCode export_to_doc(const cstring& path, const cstring& pdflog, LongintList* pages);
	// The output of an export: its path (as shown in the messages) and
	// whether the export was announced.
	struct export_place {
		cstring outPath;
		bool started = false;
		bool allPages = true;  // no page selection
	};
	// export_to_doc in two halves, for exports written in steps
	// (page_stream): open_export starts the run (export_started, the
	// options), finds and checks the output path, announces the export and
	// either writes the whole HTML file or opens the kit document of run
	// (pageCount pages, 0 when not known yet); 0 or the error.
	// end_export follows the last step: metadata and previews, the problems
	// of the run, the end message.
	ErrorCode open_export(const cstring& path, pdf_run& run, LongintList* pages, long pageCount,
		export_place& place);
	void end_export(const cstring& path, const export_place& place, ErrorCode result);
	// Resets the export options (fInclude..., fColorProfile, the colour
	// choices, the ICC handles) and, with readPreset, takes the keys the
	// preset of gArgs->pdfsettings has.
	virtual void init_export_options(bool readPreset);
	// Open and close one export run: the problem collections (except the
	// export problems recorded before the run) are emptied at the start and
	// reported at the end; the numbering styles know they are
	// exporting in between.
	virtual void export_started(const cstring& path);
	virtual void export_finished(const cstring& path, ErrorCode result);
	// The states of a run export_started sets (on) and export_finished
	// clears: the numbering styles count anew, the notes' index, the text
	// variables' running values. An export written in steps clears them
	// between its steps.
	void set_export_states(bool on);
	// The notes that belong to page (they name the page's UID, its position,
	// one of its items or the group an item of it heads), in the order of
	// fAnnotations. Between export_started and export_finished they come
	// from an index made once for the run; otherwise from a walk of the
	// notes.
	std::vector<cannotation*> notes_of_page(cpage* page);
	// The document itself draws nothing: -1 without a kit object, else 0.
	ErrorCode export_(PDF* pdf, ExportState state, bool doDraw) override;
	// "Document '%s' (%d) : \n" and every spread's dump for kFormatDebug (the
	// first failing spread's result); -1 and an empty out for other formats.
	virtual ErrorCode write(cstring& out, Format format);

	// --- export problems ---
	// Records a problem unless one of the same category and message is
	// recorded already (the first record's alert type stays).
	virtual void add_export_error(int32 category, int32 type, const cstring& message);
	// For page items and text: records the problem on the document of
	// itemRef's database, or shows it at once when there is none.
	static void add_export_error(const UIDRef& itemRef, int32 category, int32 type, const cstring& message);
	// Reports the recorded problems and empties the list.
	virtual void write_export_errors();
	// Counts one more miss of the image at path; isEPS notes an EPS image.
	virtual void missing_image(const cstring& path, bool isEPS);
	// Reports the missing images and empties the table.
	virtual void write_missing_images();

	// The file name of fPath.
	virtual void GetName(PMString& name) const;
	virtual bool IsMissingPlugins() const { return false; }
	virtual bool IsConverted() const { return fDB.IsConverted(); }
	virtual bool IsModified() const { return fDB.IsModified(); }
	virtual bool IsReadOnly() const { return fDB.IsReadOnly(); }
	virtual cdocument* GetDocWorkSpace() { return this; }
	// The next hyperlink number of the document: 1 for its first hyperlink.
	int32 get_next_hyperlink_id() { return ++fLastHyperlinkID; }

	// The element of the XML structure linked to the page item uid: the
	// first node in document order (depth first, parents before children)
	// whose attribute "frameuid" is uid; null without structure or link.
	// Found through an index made on first use.
	XMLNode* xml_element_of_frame(UID uid);
	// Drops the frame-element index of every document: whoever adds,
	// removes or moves structure nodes or changes a "frameuid" calls it.
	static void xml_structure_changed();

private:
	friend class pdf_run;
	// --apply_icc: loads the document's RGB and CMYK profiles of the colour
	// profile registry into the open kit document and makes them the
	// profiles of the ICC based colour spaces; problems are recorded as
	// export problems.
	void attach_color_profiles(PDF* pdf);
	// The set-up every constructor starts with: the page set-up, and path as
	// the document's path while it enters the open-document list
	// (init_document).
	struct setup_tag {};
	cdocument(const cstring& path, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
		uint32 pagesPerSpread, bool startWithRightPage, setup_tag);
	// Construction steps shared by the constructors: identity, interface
	// objects, registration, entry into the open-document list.
	void init_document();
	// All pages in document order (the list does not own them).
	void collect_pages(cpages& out) const;

	// The page index (see the head of this file). A spread or page met twice
	// keeps its first place; a null spread ends the walk, as it ends every
	// walk of the lists.
	struct PageSlot {
		int32 fIndex;
		int32 fInSpread;
		cspread* fSpread;
	};
	struct PageNumbering {
		int32 fNumber;
		int32 fSectionStart;
	};
	void build_page_index() const;
	void index_page(cspread* spread, cpage* page, int32 inSpread) const;
	// After spread was appended to fSpreads / page to the end of spread's
	// fPages: extends the index, or drops it when that is not an append at
	// the end of the document.
	void spread_appended(cspread* spread);
	void page_appended(cspread* spread, cpage* page);
	// The page numbers, recounted when the pages or the numbering changed.
	const std::vector<PageNumbering>& numbering() const;
	void count_page(PageNumbering& state, const cpage* page) const;

	mutable bool fPageIndexValid = false;
	uint64_t fPageChanges = 0;
	mutable bool fPageIndexCut = false;  // the walk ended at a null spread
	mutable std::vector<cspread*> fSpreadOrder;
	mutable std::vector<cpage*> fPageOrder;
	mutable std::unordered_map<const cdocobject*, int32> fSpreadSlots;
	mutable std::unordered_map<const cdocobject*, PageSlot> fPageSlots;
	mutable std::unordered_map<int32, int32> fPageByUID;
	mutable bool fNumberingValid = false;
	mutable uint64_t fNumberingStamp = 0;
	mutable std::vector<PageNumbering> fNumbering;
	mutable std::vector<csection*> fNumberingSections;
	mutable std::unordered_map<int32, int32> fSectionFirstPage;
	mutable bool fSectionFirstPageValid = false;

	// The notes by what they name (position in fAnnotations, note), while an
	// export runs.
	struct NoteIndex {
		std::unordered_map<int32, std::vector<std::pair<size_t, cannotation*>>> fByPage, fByIndex, fByFrame, fByGroup;
		// Document UID -> persistent id of the translation table (its first
		// pair of a UID, as get_persistent_uid answers).
		std::unordered_map<int32, int32> fPersistent;
	};
	std::unique_ptr<NoteIndex> fNoteIndex;
	// Makes (on) or drops the note index.
	void index_notes(bool on);

	// The frame-element index and the structure change it was made after
	// (0: not made).
	std::unordered_map<int32, XMLNode*> fFrameElements;
	uint64_t fFrameElementsStamp = 0;

	friend class cspread;
};

// The export's page log: the number of the next page to log (1 when an export
// starts) and the page count of the document being exported (0 while a build
// still adds pages: the log then gives no count). Main thread.
extern long gPage;
extern long gPages;
