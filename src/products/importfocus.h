#pragma once
// The building engine: one ImportFocus object places the products of one
// build (establishing a product list, reorganizing a document, or only
// collecting the products already placed) onto the pages of a document.
// It holds the position of the build (document, page, page template,
// element, page item), the product being placed and the frames inserted
// for it, the ignored layers, the grid, overset and text-wrap bookkeeping
// and the accumulated error text.
//
// Driving a build: construct the engine on the stack, check GetState, call
// Import(product, true, ...) for each product and Import(product, false,
// ...) again while fUnplaced is not empty; afterwards ShowErrors on error,
// otherwise DoFrameJustification.
//
// The operations are split by concern: importfocus.cpp (construction,
// state, announcements, error reports), importfocus_position.cpp (page
// templates, elements, page items), importfocus_layers.cpp (ignored layers,
// reading order), importfocus_run.cpp (Import), importfocus_import.cpp
// (placing a product's frames, promises, frame loading, the element fit
// tests, the hooks of build scripts, frame rules and text flows),
// importfocus_oversets.cpp (oversets, continue frames, page-break data and
// the frame-list operations), importfocus_grid.cpp (grid strips, justification, original heights),
// importfocus_order.cpp (element order, frame-list log lines),
// importfocus_pages.cpp (pages, layers, text wraps, frame utilities).
// CollectProducts and CollectTextProducts live with the collecting of a
// document's products.
//
// Ownership: the engine owns its progress bar, its grid strips, its saved
// text wraps and overset records and its id and string lists; it never owns
// the product list, the products, the element records of the page-template
// list or the frames and pages it places.
//
// Failure: nothing throws. Failing operations answer an ErrorCode, append
// their message to errmess and report through WriteErr.
//
// Threads: main thread only; nothing is locked.

#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "document/cpage.h"
#include "facades/cmdutils.h"
#include "products/builderrors.h"
#include "products/productsservice.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "sdk/uidlookup.h"

class PageTemplatesTagData;
class ctextmodel;
struct build_request;
class PMPathPointLists;

// The elements of a typed list in order, walked with an iterator of its
// own (the list's cursor is not moved).
template <typename T>
std::vector<T*> list_items(typedlist<T>& list)
{
	std::vector<T*> out;
	clist_iterator<T> it(&list);
	for (T* e = it.first(); e; e = it.next())
		out.push_back(e);
	return out;
}
class pageitem_data;

// The trace point of a build: the page and a short step name. Produces no
// output; always -1.
int32 preview_page(const UIDRef& pageRef, const cstring& trail);
// The same trace point with its step name as a printf format and its values,
// left unformatted since nothing is produced.
template <class... Values>
int32 preview_page(const UIDRef&, const char*, const Values&...)
{
	return -1;
}

class IToDoListModelServiceUtils {
public:
	// The process-wide delete clean-up state before the call; 0 switches it
	// off, a positive value on, a negative value changes nothing. Starts on.
	static bool16 SetDeleteCleanupState(int32 newState);
	// Does nothing; 0.
	static ErrorCode RelinkVomraGroupRef(const UIDRef& docRef, int32 oldGroupID, int32 newGroupID);
};

// Switches the delete clean-up off for its scope.
class SuppressDeleteCleanup {
public:
	SuppressDeleteCleanup() : fOld(IToDoListModelServiceUtils::SetDeleteCleanupState(-1))
	{
		IToDoListModelServiceUtils::SetDeleteCleanupState(0);
	}
	~SuppressDeleteCleanup() { IToDoListModelServiceUtils::SetDeleteCleanupState(fOld ? 1 : 0); }
	SuppressDeleteCleanup(const SuppressDeleteCleanup&) = delete;
	SuppressDeleteCleanup& operator=(const SuppressDeleteCleanup&) = delete;

private:
	bool16 fOld;
};

class ImportFocus {
public:
	// The link type of a frame's smart-item data (1 and 3: linked).
	static int32 smart_link_type(const UIDRef& f);
	enum FuncID : int32 {
		kConstructor = 1,
		kFixPageTemplate,
		kChangePageNum,
		kGetPageInfos,
		kFixPageElement,
		kNextPageElement,
		kImport,
		kImportFrames,
		kImportTextflow,
		kFulfillPromises,
		kExecRule,
		kDoJustification,
		kDoAutoLink,
		kCreateTextFrame,
		kApplyMinGap,
		kDoTextJustification,
		kPlaceSnippet
	};
	enum PrepareHandleOversetsTask : int32 { kCheckOnly = 1, kCheckAndJustify = 2, kDoAll = 3 };

	// Option bits of fFlags.
	enum : int32 {
		kFlagChecker = 0x10,
		kFlagCleaning = 0x400,
		kFlagStdPageItem = 0x1000,
		kFlagProgress = 0x10000,
		kFlagNoErrorReports = 0x20000,
		kFlagCollecting = 0x200000,
		kFlagNoPromises = 0x400000,
		kFlagSkipWithoutPageItem = 0x800000,
		kFlagAlwaysNewPage = 0x1000000,
		kFlagKeepPageTemplates = 0x2000000,
		kFlagNoAlerts = 0x8000000,
		kFlagGoOnAfterError = 0x10000000,
		kFlagTemplateFromPage = 0x20000000,
		kFlagLoadMasterItems = static_cast<int32>(0x80000000u)
	};

	// One strip (row or column) of a grid, or one cell of GetCells.
	class ImportedObject {
	public:
		UIDList fFrames;
		PMRect_ fBBox;
		int32 fLineNr = 0;
		PMPoint offset;
		ImportedObject(const UIDList& frames, int32 linenr) : fFrames(frames), fLineNr(linenr) {}
	};
	class ImportedObjects : public typedlist<ImportedObject> {
	public:
		~ImportedObjects() { clist::clear(false); }
	};

	// A text wrap the build switched off; deleting the entry puts it back.
	class text_wrap {
	public:
		UIDRef frameRef;
		int32 mode = 0;
		PMReal l, t, r, b;
		text_wrap(const UIDRef& theFrame, int32 theMode, const PMReal& ll, const PMReal& tt, const PMReal& rr,
			const PMReal& bb);
		text_wrap(const text_wrap&) = delete;
		text_wrap& operator=(const text_wrap&) = delete;
		~text_wrap();
	};
	class text_wraps : public typedlist<text_wrap> {
	public:
		~text_wraps() { clist::clear(false); }
	};

	// The overset bookkeeping of one text chain.
	class overset_state {
	public:
		int32 startPage = 0;
		UIDRef textModelRef;
		int32 overset = 0;
		UIDRef tableRef;
		int32 firstUnvisibleRow = -1;
		UIDRef firstFrame;
		bool givingUp = false;
		overset_state(const UIDRef& frameRef, int32 pageNum);
		overset_state(const overset_state& org) = default;
		bool is_defined() const { return static_cast<bool>(textModelRef); }
		bool operator==(const overset_state& o) const;
		// The first frame of the chain the frame belongs to.
		static UIDRef get_first_of_chain(const UIDRef& frameRef);
	};
	class overset_states : public typedlist<overset_state> {
	public:
		~overset_states() { clist::clear(false); }
	};

	using product = IProductsServiceUtils::product;
	using products = IProductsServiceUtils::products;

	ImportFocus(const UIDRef& idocRef, int32 ipageNum, const cstring& ilayer, int32 pageTemplate, products* plist,
		int32 theStdPageItem, int32 iFlags, IProductsServiceUtils::EstablishData* edata, product* firstProduct,
		bool checkPageNumOnly);
	// The engine of a build request from startPage on (the request's start
	// page, or the page its pre-script left): the request's document, layer,
	// page template, list, default page item, option word and establish
	// data, no first product. The engine keeps the request, which outlives
	// it, and reads its page options (keepCellTexts) while it places.
	ImportFocus(const build_request& request, int32 startPage, bool checkPageNumOnly);
	ImportFocus(const ImportFocus&) = delete;
	ImportFocus& operator=(const ImportFocus&) = delete;
	~ImportFocus();

	// --- state and announcements ---
	virtual ErrorCode GetState();
	virtual ErrorCode Respond();
	virtual PMString GetPageTypeString(PageType pt);

	// --- page templates, elements and page items ---
	virtual ErrorCode FixPageTemplate(bool setInfo);
	virtual ErrorCode NextPageTemplate(bool setInfo);
	virtual ErrorCode ChangePageNum(int32 newPageNum, bool fixPageTemplate, bool logErrors, int32* oldPageTemplate,
		bool checkAgainstExistingFrames);
	virtual ErrorCode GetInfosFromCurrentPage();
	virtual ErrorCode FixPageElement(bool checkAgainstExistingFrames, bool canCreateNewPage, bool& pageCreated,
		const UIDList& ignoreThis);
	virtual ErrorCode NextPageElement(bool checkAgainstExistingFrames, bool canCreateNewPage, bool& pageCreated);
	virtual ErrorCode FixPageItem(bool resetHeight, bool doSet);
	virtual void ResetGridData(bool clearGroups);
	virtual ErrorCode ExecRule(int32 ruleID, bool& ruleDone);

	// --- importing ---
	virtual ErrorCode Import(product* p, bool firstCall, bool isContinue, const UIDList& continueFrames,
		const UIDList& lastInserted);
	virtual ErrorCode ImportFrames(bool firstCall);
	virtual ErrorCode ImportTextflow();
	virtual void RememberNextPage();
	virtual ErrorCode SnapBeforeNextPage();
	virtual void AddPromises(pageitem_data* data);
	virtual ErrorCode FulfillPromises();
	virtual ErrorCode LoadFrame(const UIDRef& frameRef, UIDList& newFrames);
	virtual bool CheckElementSizeBefore(const PMRect_& r, const UIDList& frames, bool isFirst);
	virtual bool CheckElementSizeAfter(UIDList& frames, bool& splitted);
	virtual PMRect_ GetElementBBox();
	virtual bool ExecChecksizeScript(int32 step, UIDList& frames, const UIDList& others);
	virtual ErrorCode ExecPageitemScript();
	virtual ErrorCode ExecSeqScript(int32 step);
	virtual bool ReadShapes(PMPathPointLists& shapes);

	// --- grids and justification ---
	virtual ErrorCode DoFrameJustification();
	virtual ErrorCode DoJustification(bool removeToTop);
	virtual void GetCells(const UIDList& frames, ImportedObjects* cells, PMPoint& cellSize);
	virtual void AddToGridFrames(const UIDList& frames);
	virtual void RemoveFromGridFrames(const UIDList& frames);
	virtual void OpenNextStrip(bool newStrip, const cstring& reason);
	virtual bool CheckGridPlace(const PMRect_& r);
	virtual ErrorCode SetPageBreakData(const UIDList& frames);
	virtual ErrorCode DoAutoLink();
	virtual ErrorCode CreateTextFrame();
	virtual ErrorCode ApplyMinGap();
	virtual ErrorCode DoTextJustification(const UIDRef& frameRef, PageTemplatesTagData* element);
	virtual ErrorCode ResetToOriginalHeight();
	virtual ErrorCode ResetToOriginalHeight(const UIDRef& frameRef);

	// --- oversets ---
	virtual ErrorCode PrepareHandleOversets(const PrepareHandleOversetsTask& task, int32& continueID, bool& hasOverset,
		bool* givingUp);
	virtual ErrorCode HandleOversets();
	virtual ErrorCode DoContinueThings(const UIDList& frames, UIDList& continues);
	virtual ErrorCode RemoveRemoved(UIDList& frames, const cstring& trail);
	virtual ErrorCode AppendUIDList(UIDList& dest, const UIDList& src);
	virtual ErrorCode RemoveUIDList(UIDList& dest, const UIDList& src);
	// The continue page item of fPageItem: its own continue id, else that
	// of its left variant (not for a left page item); with selfContinues a
	// continuation page item (spread type above 3) without one continues
	// itself. 0 or less for none.
	int32 GetContinuePageItem(bool selfContinues);

	// --- error reports ---
	virtual void ShowErrors(int32 errNr, int32 where);
	virtual void WriteErr(int32 msgNr, int32 err, FuncID phase, builderrors::values vals = {});

	// --- pages, layers and frames ---
	virtual UID GetMasterPage(bool opposite);
	virtual ErrorCode CreatePage(const cstring& reason);
	virtual ErrorCode SelectLayer();
	virtual ErrorCode ResetLayer();
	virtual bool HasIntersection(const UIDList& frames, const UIDList& others, const PMPoint& offset);
	virtual ErrorCode MoveFramesTo(const UIDList& frames, const PMPoint& lefttop);
	virtual ErrorCode MoveFramesBy(const UIDList& frames, const PMPoint& offset);
	virtual ErrorCode MoveFramesToPage(const UIDList& frames, int32 pageNum);
	virtual ErrorCode RemoveFrames(UIDList& frames);
	virtual PMRect_ GetItemsBounds(const UIDList& frames, bool visible, const PMPoint& offset);
	virtual bool HasTextOverset(const UIDRef& frameRef, int32* overset);
	virtual ErrorCode DeleteTextOrFrame(UIDRef& frameRef, int32 oldLen, int32 what);
	virtual UIDRef GetGroup(const UIDRef& frameRef);
	virtual ErrorCode GetFramesOfPage(UIDList& frames, const UIDRef& pageRef, bool16 withIgnored, bool16 sorted);
	virtual ErrorCode GetPageSize(const UIDRef& pageRef, PMPoint& size);
	virtual bool16 IsEmptyGraphicFrame(const UIDRef& frameRef);
	virtual bool16 HideExisting(const UIDRef& frameRef, const UIDList& exceptThis);
	virtual ErrorCode GetVomraGroupMembers(int32 groupID, UIDList& members);
	virtual ErrorCode ShowBuildAdorner(const UIDRef& frameRef, bool show);
	virtual UIDList GetContinueFrames(const UIDList& frames);
	virtual UIDList GetTopFrames(const UIDList& frames);
	virtual ErrorCode GetPasteboardSize(const UIDRef& spreadRef, PMRect_& r);
	virtual ErrorCode SetPasteboardSize(const UIDRef& spreadRef, const PMPoint& inset);

	// --- collecting (importfocus_collect.cpp) ---
	// Reads the products placed in the document back into result, in
	// element order, with entries for the page templates of page breaks.
	ErrorCode CollectProducts(products* result, const UIDRef& behindFrame, bool includeManual);
	virtual int32 GetTemplateOfPage(const UIDRef& pageRef, cstring& name, cstring& bkLayers);

	virtual void SetServerProgressID(const cstring& s) { fServerProgressID = s; }
	virtual cstring GetServerProgressID() { return fServerProgressID; }
	virtual void SetGridPosition(const PMPoint& p, const cstring& trail);
	virtual void ChangeGridPosition(const PMPoint& p, const cstring& trail);

	// --- ignored layers ---
	// Resolves the entries into the layers of the document whose frames the
	// build ignores (layer names, or the words "invisibles", "except",
	// "behind" and "background" behind the prefix kIgnorePrefix); 0, 201 no
	// document, 1212 no layers.
	static ErrorCode FixIgnoreLayers(const UIDRef& docRef, StringList& ignoreLayers, bool excludeFrontLayer,
		bool writeLog, UIDList& outIgnoreLayers, StringList& outIgnoreLayersList, const UIDRef& tmpLayer);
	// The text form: the quoted entries of the text; ignoreLayersList may be
	// null.
	static ErrorCode FixIgnoreLayers(const UIDRef& docRef, const cstring& iignoreLayers, bool excludeFrontLayer,
		bool writeLog, UIDList& outIgnoreLayers, StringList* ignoreLayersList, const UIDRef& tmpLayer);
	static bool16 OnIgnoreLayer(const UIDRef& frameRef, const UIDList& iignoreLayers, const UIDList& unplaced);
	// Whether every frame of the list is ignored.
	static bool16 OnIgnoreLayer(const UIDList& frames, const UIDList& bkLayers, const UIDList& unplaced);
	static bool16 OnIgnorePage(const UIDList& frames, int32 startPage, bool thisPageOnly);
	static ErrorCode GetPageRange(const UIDList& frames, int32& first, int32& last);
	static constexpr const char* kIgnorePrefix = "ab++#--";
	// The entries, each in double quotes with its quotes doubled, separated
	// by one blank.
	static cstring quoted_entries(StringList& entries);
	// The UIDs of a group member list: blank-separated numbers up to the
	// first empty token.
	static std::vector<int32> member_uids(const cstring& members);

	// --- accessors ---
	bool IsCleaning() const { return (fFlags & kFlagCleaning) != 0; }
	bool IsCollecting() const { return (fFlags & kFlagCollecting) != 0; }
	bool IsGridPlace() const;
	bool IsTextframe() const;
	bool IsNTo1Grid() const;
	// Whether the element justifies the groups of its N-to-1 grid
	// (DoFrameJustification moves them after they were placed).
	bool JustifiesFrames() const;
	PMPoint GetGridPosition() const { return fGridPosition; }

	// --- frame facts of the build ---
	// The outermost product group of the frame (tag slots 25, 45); the
	// continue value of its owner into continueValue when given.
	static int32 GetVomraGroupID(const UIDRef& frameRef, int32* continueValue = nullptr);
	// The record the frame was built for (tag slots 51 to 54).
	static idtype GetBuiltByID(const UIDRef& frameRef);
	// The frames that are no continue frames (with groups their top frames).
	static UIDList ExcludeContinueFrame(const UIDList& frames, bool groups);
	// The frames that still exist; with replaceSubstates each once.
	static UIDList ExcludeScrollableContent(const UIDList& frames, bool excludeScrollables, bool replaceSubstates);
	static bool16 IsOverridenMasteritem(const UIDRef& frameRef);
	// Switches off the text wraps of the current page except those of the
	// frames given (after putting back the ones switched off before).
	ErrorCode RemoveTextWraps(const UIDList& except);
	ErrorCode ResetTextWraps();
	ErrorCode CollectTextProducts(products* result, const UIDList& frames, const UIDRef& story, int32 position);
	overset_state* get_overset_state(const UIDRef& frameRef);

	// --- fields ---
	product* fProduct = nullptr;
	products* fProducts = nullptr;
	UIDRef fDocRef;
	UIDRef fPageRef;
	PageType fPageType = kUnisexPage;
	int32 fPageNum = 0;
	cstring fLayer;
	int32 fPageTemplate = 0;
	cstring fPageTemplateName;
	int32 fSeq = 1;
	PageTemplatesTagData* fElement = nullptr;
	int32 fPageItem = 0;
	int32 fOrgPageItem = 0;
	int32 fScriptPageItem = 0;
	int32 fCounter = 0;
	ErrorCode fErr = 0;
	TaskProgressBar* fProgress = nullptr;
	cstring errmess;
	UIDRef fOldLayerRef;
	UIDRef fNextPage;
	int32 fFlags = 0;
	int32 fStdPageItem = 0;
	UIDList fInserted;
	UIDList fUnplaced;
	UIDRef fTextFrame;
	bool fMustFixElement = true;
	int32 fOldTextLen = 0;
	int32 fPostFlag = 2;
	UIDList fLastInserted;
	UIDList fLastContinues;
	bool fVomraGroup = false;
	int32 fColorID = -1;
	UIDList fIgnoreLayers;
	StringList fIgnoreLayersList;
	bool fNewPageOnTemplateChanges = false;
	UIDRef fTmpLayer;
	StringList fLayoutLayers;
	int32 fContinueID = 0;
	PMRect_ fEstimatedRect;
	idlist fPageitemIDScripts;
	idlist fUIDMappings;
	uint32 fSnippetMatches = 0;
	bool fHasSnippet = false;
	int32 fPageBreakID = 0;
	int32 fPageBreakTemplateID = 0;
	int32 fPageBreakType = 1;
	bool fCanCreatePages = true;
	bool fGivingUp = false;
	bool fFirstCleaningRule = true;
	int32 fRecDepth = 0;
	bool fCanPromise = true;
	int32 fNextPageOffset = 0;
	bool fUsePlacement = true;
	bool fUsePlacementAnyway = false;
	cstring fServerProgressID;
	int32 fSteps = 0;
	PMPoint fGridPosition;
	UIDList fGridFrames;
	bool fDoNextPageTemplate = true;
	ImportedObjects fGroups;
	int32 fLineNr = 0;
	PMPoint fNextGridPoint;
	int32 fErrCounter = 0;
	void* fErrData1 = nullptr;
	text_wraps fTextwraps;
	overset_states fOversetStates;
	// The request of the build the engine places for; null for the engines
	// of a reorganization and of collecting.
	const build_request* fRequest = nullptr;

private:
	void determine_chapter_start(product* firstProduct);
	// Appends message, "\r\r" and the text of code to errmess (emptied and
	// started with the product prefix first when asked and there is a
	// product) and logs errmess.
	void append_error(const cstring& message, ErrorCode code, bool productPrefix);
	// Empties errmess and starts it with "Object (id1, id2, id3 ) :" and two
	// returns when there is a product.
	void product_prefix();
	// The page-item error text: product prefix, the text of res (not for -1)
	// and format with page item, page number and page type; logged.
	void pageitem_error(ErrorCode res, const char* format);
	// The page-template error text of FixPageTemplate and NextPageTemplate.
	void page_template_error(ErrorCode res);
	// The net area type of a frame's smart-item data (0 box, 1 path, 2 path
	// with holes, 3 nothing).
	static int32 netto_area_type(const UIDRef& f);
	// The overlap area of two outlines is not computed in this program: the
	// area is 0 (with the alert of the first request).
	static double netto_area_overlap(const UIDRef& f, const UIDRef& other);
	// The layer a frame goes to when its stored layer is gone: the current
	// layer of the front document.
	UIDRef fallback_layer();
	// One old frame o of a reorganized product handed over to its new frame
	// n (label and smart-item flags of n): tag state and date, and for the
	// same label the layer, the mapping entry and the text or image. result
	// takes the layer move and content answers; the content failure is the
	// answer (it ends the walk over the old frames for n).
	ErrorCode fulfill_promise(const UIDRef& o, const UIDRef& n, const cstring& label, int32 flags, ErrorCode& result);
	// The whole spread of the current page as one rectangle (the page test
	// of spread templates); false when the spread cannot be read.
	bool spread_rect(PMRect_& p);
	// Whether a frame of the page that counts for the fit tests (alive, not
	// on an ignored layer, not without net area, not one of placed) meets
	// the placed frames (placed given) or the element's box of size s (no
	// placed frames). The frames are tested by their boxes first: the tag
	// and layer questions are asked only of the frames that meet.
	bool page_frames_overlap(const PMRect_& s, const UIDList& placed);
	// The ways of ImportFrames: existing frames of a reorganized product, a
	// stored snippet (false when the page item is to be placed instead; the
	// result of its last step in result), a page item inserted anew.
	ErrorCode import_existing_frames(const PMRect_& R);
	bool import_snippet(const PMRect_& R, ErrorCode& result);
	ErrorCode import_pageitem(const PMRect_& R);
	// The key of the stored snippets by fSnippetMatches: the product's id
	// (bit 1) and the page item's smart-group member for the page's side
	// (bit 2); (0, 0, 0, "") and 0 otherwise.
	void snippet_key(idtype& key, int32& templateId) const;
	// Saves the frame's text wrap in fTextwraps and switches it off.
	void switch_wrap_off(const UIDRef& f);
	// The placing steps of Import for an ordinary product (C and D).
	ErrorCode import_product(bool firstCall, bool continueCall, int32& oldGroup);
	// The steps of import_product: the saved text wraps of a product placed
	// before are dropped while cleaning; the page item and element are fixed
	// and the page item script run; the next element where the estimated
	// size fits is searched (pageCreated when a page was made for it,
	// useSnippet false when the snippet's own size fitted); the product is
	// placed (false on failure, its code in result); the placed frames move
	// on until they fit (false when the product ends there, result its
	// answer); the frames of a try on a new page are removed.
	void reset_product_wraps(const product* p);
	ErrorCode prepare_element(bool continueCall, bool createdByFix, bool firstAttempt);
	ErrorCode find_room(bool& pageCreated, bool& useSnippet);
	bool import_content(bool useSnippet, ErrorCode& result);
	bool move_until_fits(bool& pageCreated, bool& sizeAccepted, bool& moved, ErrorCode& result);
	ErrorCode remove_placed(const product* p);
	ErrorCode import_page_template();
	ErrorCode after_placing(bool continueCall);
	// Whether frame f blocks the current element, whose box is e
	// (FixPageElement's box test).
	bool covers_element(const UIDRef& f, const PMRect_& e);
	// The preconditions of the overset passes: -1 without element or page,
	// else 0; continueID the continue page item (0 when none applies).
	ErrorCode overset_preconditions(int32& continueID);
	// Stretches a linked frame down to the element bottom (with magnets);
	// justified tells whether the placed frames were moved to the top.
	ErrorCode fit_to_element(const UIDRef& f, bool& justified, bool& overset);
	// The overset record of a check-only pass for frame f; false when the
	// chain is given up (its overset did not change for more than a page).
	bool count_overset(const UIDRef& f, ctextmodel* story, int32 amount, bool* givingUp);
	// After a placeholder load: the frames that appeared on the page since
	// before join frames (with its top group and the continue number, their
	// build adorners hidden when asked); those that vanished leave it, and
	// RemoveRemoved logs them with trail.
	void take_loaded_frames(const UIDList& before, UIDList& frames, const cstring& trail, bool hideAdorners);
};

// Reading order by position: top to bottom, left to right among frames with
// the same top (inner stroke bounds); stable.
void sort_by_pos(UIDList& list);
// Element order: the page elements the frames' product groups sit in, then
// the reading order of the groups within an element; stable.
void sort_by_element(UIDList& list);
// Logs the title and one line per frame (UID, page, bounds).
void wlist(const char* title, const UIDList& frames);
// The frames of the story's chain; empty without story.
UIDList get_chain(ctextmodel* story);
// Whether ref names a group without members.
bool is_empty_group(const UIDRef& ref);
// Label order: by the spread of the frames' pages, then by their smart-item
// labels (document::sort_by_kennung); stable.
void sort_by_kennung(UIDList& list);
// A diagnostic: gives every page item of frames the fill colour (red,
// green, blue) in "rgb" with a fourth component 0, changing its fill colour
// or adding one (no name). 0 for an empty list, -1 for any other (also when
// frames were coloured). The build does not call it.
ErrorCode color_frames(const UIDList& frames, double red, double green, double blue);
