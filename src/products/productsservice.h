#pragma once
// The product service: its process-wide instance, the product record with
// its placement, product lists, the page-item record of the page-item list,
// the marker of a running build and the untyped list operations that
// scripts, batch calls and the driver use (they hold lists and products as
// void pointers and read and write a product value by value through the
// value selectors).
//
// Ownership: the instance is created on first use and never deleted. The
// creator of a product list owns it and decides at release whether its
// products go with it; no list deletes a product on its own, except
// products::insert with allowDoubles false, which deletes a refused double.
// A product owns its frame list `inserted` only when freeInserted is set.
// EstablishData owns the strings of its layer list.
//
// Failure: the untyped operations accept null lists and products; they then
// do nothing, answer false, or a new empty object where they create one.
//
// Threads: main thread only; the class-wide state is not guarded.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "document/cpage.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class PageTemplatesTagData;
class uidtranstable;
class PlaceHolderActions;
class PMString;
class pageitem_data;
class XMLNode;
struct build_request;

class IProductsServiceUtils {
public:
	// The values of a product, numbered as scripts name them.
	enum value_selector : int {
		id = 1, id2, id3, pageitemid, docid, masterpage, grid, gridid, element, elementid, needsrequest, defined,
		level, substatement, classid, row1, row2, pre_ruleid, pre_ruleparams, post_ruleid, post_ruleparams,
		adparams, stringid, snippet_attr, textmodel, start, end, type, layer, tagID1, tagID2, pagetype, originals,
		usedpageitem, preview_buttonstate, preview_linkscript, docposition, toDelete, template_changed
	};
	// The carrier a value travels in.
	enum value_kind : int { kText = 0, kNumber = 1, kFrame = 2, kFrameList = 3 };

	// What the callers of a product build give besides the product list.
	struct EstablishData {
		StringList ignoreLayers;  // layers whose frames the build ignores; owned strings
		UIDRef tmpLayer;          // the build's temporary layer, or the null reference
		uint32 snippet_matches = 0;
		explicit EstablishData(const UIDRef& theTmpLayer) : tmpLayer(theTmpLayer) {}
		EstablishData(const EstablishData&) = delete;
		EstablishData& operator=(const EstablishData&) = delete;
		~EstablishData() { ignoreLayers.clear(true); }
	};

	// Where a product goes. Copying copies the given values and works
	// needsrequest out again.
	class placement {
	public:
		bool defined = false;
		int32 fDocID = 0;
		cstring fMasterpage;
		cstring fGrid;  // page template name
		int32 fGridID = 0;
		cstring fGridElement;
		int32 fGridElementID = 0;  // element sequence; negative: the script that picks it
		int32 fPageitemID = -1;
		bool needsrequest = true;

		placement() = default;
		placement(const placement& org);
		placement& operator=(const placement& org);
		virtual ~placement() = default;

		// Stores the values when defined (an element text that is an image
		// reference, ICONPATH : "..." and its kin, clears the element);
		// otherwise back to the defaults. Then checkrequestion.
		virtual void set(int32 docID, const cstring& masterpage, const cstring& grid, int32 gridID,
			const cstring& element, int32 elementID, int32 pageitemID);
		// needsrequest := not (defined, master page, grid name or id, element
		// name or element id 0, page item).
		virtual void checkrequestion();
		virtual bool grid_okay();

	private:
		void copy_values(const placement& org);
	};

	// One entry of a product list.
	class product {
	public:
		enum type : int32 { kNormal = 0, kInsertion = 1, kMoved = 2, kRemoved = 3, kPageTemplate = 4, kUnknown = 1000 };

		idtype id;
		int32 pageitem = 0;
		placement fPlacement;
		int32 level = 0;
		UIDRef original;
		UIDList* inserted = nullptr;  // owned only with freeInserted
		UIDList insertedCopy;
		int32 fStatementID = 0;
		int32 preruleID = 0;
		cstring preruleParams;
		int32 postruleID = 0;
		cstring postruleParams;
		cstring adParams;
		cstring row1;
		cstring row2;
		bool needsBuild = false;
		int32 classid = 3;
		cstring snippet_attr;
		int32 preview_buttonstate = 2;
		int32 preview_linkscript = 0;
		bool visibleInList = true;
		bool toDelete = false;
		bool freeInserted = false;
		int32 chapter = -1;
		UIDRef textModelRef;
		type fType = kNormal;
		UIDRef layerRef;
		int32 tagID1 = 0;
		int32 tagID2 = 0;
		PageType pageType = kUnisexPage;
		int32 mergeID = 0;
		UIDList notes;
		int32 vomraGroupID = 0;
		int32 syncFlag = 0;
		int32 orgPageitem = 0;
		bool changedByUser = false;
		int32 docposition = -1;
		bool fromBaseList = false;
		int32 start = -1;
		int32 end = -1;

		product() = default;
		product(const idtype& theID, int32 thePageitem, const placement& thePlacement, int32 theLevel,
			int32 statementID, void* unused, bool visible, int32 theClassID);
		product(const idtype& theID, int32 thePageitem, int32 theLevel, int32 statementID, int32 theClassID);
		product(const UIDRef& theOriginal, int32 statementID);
		// The copy rules of a product copy: the placement keeps only its
		// template and element ids, the frame list is copied and owned.
		explicit product(product* org);
		product(const product&) = delete;
		product& operator=(const product&) = delete;
		virtual ~product();

		// Text positions are not recomputed here: start and end become -1
		// and the answer is -1.
		virtual ErrorCode recalc_textpos();
		int32 get_start(bool needRecalc);
		int32 get_end(bool needRecalc);
		void set_start(int32 v) { start = v; }
		void set_end(int32 v) { end = v; }
		bool is_product() const { return fType == kNormal || fType == kInsertion || fType == kMoved; }
		bool has_originals() const { return inserted && !inserted->fUIDs.empty(); }
		void clear_originals();
		placement* GetPlacement() { return &fPlacement; }
	};

	// Product pointers on clist; copies share the products.
	class products_imp : public typedlist<product> {
	};

	class products : public products_imp {
	public:
		bool allowDoubles = true;
		bool inserted = false;  // whether the last insert kept its product

		products() = default;
		products(const products&) = default;
		products& operator=(const products&) = default;
		~products() { clist::clear(false); }

		// Appends or inserts at position (-1 or past the end appends); with
		// allowDoubles false a product whose id is already listed is deleted.
		// A null product inserts nothing.
		void insert(product* p, SInt32 position);
		int32 count_products(int32 flags, int32* toDelete, int32* pageTemplates, int32* emptyTemplates);
		// The entries that belong to the document from page pageNum on,
		// shared into dest.
		void filter_startpage(products* dest, int32 pageNum, IProductsServiceUtils* srv, bool strictly,
			bool cropPage);
	};

	// One page item as the page-item list keeps it.
	class simple {
	public:
		int32 id = 0;
		cstring name;
		cstring path;
		PMRect_ rect;
		int32 spreadID = 0;  // 0 none, 1 left, 2 middle, 3 right, 4 .. 6 continue left, -, right
		int32 leftID = 0;
		int32 middleID = 0;
		int32 rightID = 0;
		int32 domainID = 0;
		int32 kindID = 0;  // PageKindsEnum
		uint32 active = 0;
		int32 continueID = 0;
		int32 checkSizeAfter = 0;
		int32 preID = 0;
		cstring preParams;
		int32 postID = 0;
		cstring postParams;
		int32 gridID = 0;
		int32 elemID = 0;
		int32 pageRel = 0;
		int32 intersect = 0;
		double dist = 0.0;

		simple(int32 theID, const cstring& theName, const cstring& thePath, const PMRect_& theRect, int32 spread,
			int32 left, int32 middle, int32 right, int32 domain, int32 kind, uint32 theActive, int32 cont,
			int32 checkAfter);
		// XML data folders: spread type and kind as words.
		simple(int32 theID, const cstring& theName, const cstring& thePath, const PMRect_& theRect,
			const cstring& spread, int32 left, int32 middle, int32 right, int32 domain, const cstring& kind,
			uint32 theActive, int32 cont, int32 checkAfter);
		simple(int32 theID, const PMString& theName, const cstring& thePath, const PMRect_& theRect, int32 spread,
			int32 left, int32 middle, int32 right, int32 domain, int32 kind, uint32 theActive, int32 cont,
			int32 checkAfter);
		virtual ~simple() = default;

		// The words of the text constructor (upper case compared).
		static int32 spread_from_text(const cstring& s);
		static int32 kind_from_text(const cstring& s);
	};

	class simples : public typedlist<simple> {
	public:
		simples() = default;
		simples(const simples&) = default;
		~simples() { clist::clear(false); }
	};

	// The marker of a running build: the innermost build is the registered
	// one; when it ends, the marker of the build around it is registered
	// again.
	class BuildingProducts {
	public:
		int32 pageTemplateID = 0;
		int32 elementSeq = 0;
		bool oldValue = false;
		BuildingProducts();
		BuildingProducts(const BuildingProducts&) = delete;
		BuildingProducts& operator=(const BuildingProducts&) = delete;
		~BuildingProducts();
		// Whether the build runs inside another one.
		bool nested() const { return fOuter != nullptr; }

	private:
		BuildingProducts* fOuter = nullptr;
	};

	// The saved states of the document observers.
	struct observer_states {
		bool dataPanel = false;
		bool framePolicy = false;
		bool framePolicyGeometry = false;
		bool todo = false;
		bool inited = false;
		bool get_inited() const { return inited; }
		void set_inited(bool v) { inited = v; }
	};

	IProductsServiceUtils() = default;
	virtual ~IProductsServiceUtils() = default;

	// The instance; created on the first call.
	static IProductsServiceUtils* init();
	// The kind of a selector (value_kind); any other number is a number.
	static int selector_type(value_selector sel);

	// The page a frame lies on (queryNearest: the nearest page for a frame
	// beside the pages); the null reference for none.
	virtual UIDRef get_page_ref(const UIDRef& frameRef, bool queryNearest);
	// 1-based number of the page in its document; -1 for none.
	virtual int32 get_page_num(const UIDRef& pageRef);

	// --- page, frame and layer operations (productsservice_pages.cpp) ---
	// Observer switches: the data-panel, frame-policy, frame-policy
	// geometry and to-do observers, off or on in this order; a record keeps
	// what the switches answered. reset_observers without record switches
	// all on; with a record that was never filled it does nothing.
	virtual void disable_observers(observer_states* states);
	virtual void enable_observers1(observer_states* states);
	virtual void reset_observers(observer_states* states);
	// Page number (from 1) of the document (the front document for a null
	// reference); the null reference for none.
	virtual UIDRef get_page_ref(int32 pageNum, const UIDRef& docRef);
	// The frame's layer; null for none.
	virtual UIDRef get_layer(const UIDRef& frameRef);
	// The side of the page: a unisex page takes it from its number and the
	// side of the document's first page; kLeftPage for no page.
	virtual PageType get_pagetype(UIDRef pageRef, int32 = 0, PageType = kUnisexPage);
	// A new page at position (from 1) of the front document with master
	// (0: the master of the page before); null when none was made.
	virtual UIDRef create_page(int32 position, UID master, UID = UID(), int32 = 0, const cstring& = "");
	// The named layer of the front document (made when missing) becomes
	// its current layer; -1 without front document.
	virtual ErrorCode select_layer(const cstring& name);
	virtual ErrorCode select_layer(const UIDRef& layerRef);
	// The current layer of the front document in the database of docRef.
	virtual UIDRef get_front_layer(const UIDRef& docRef);
	// The frames of the page in page order; with groupFlag the members of
	// owned groups dropped, with sort ordered by rows (gridType 2: columns).
	virtual ErrorCode get_allpageframes(const UIDRef& pageRef, UIDList& frames, bool sort, int16 gridType,
		bool groupFlag);
	virtual UIDRef get_multistate(const UIDRef& frameRef) { return frameRef; }
	virtual UIDRef get_top_group(const UIDRef& frameRef);
	virtual bool16 is_frame(const UIDRef& frameRef, bool = false);
	// Sizes r after the variant of pageitemID that fits the page type; -1
	// when there is none (usedID: the candidate tried last).
	virtual ErrorCode get_pageitem_size(PMRect_& r, int32 pageitemID, PageType pt, int32& usedID);
	// mode 0 sets width and height, any other mode adds them.
	virtual ErrorCode frame_resize(const UIDRef& frameRef, const PMPoint& size, int mode);
	virtual ErrorCode frame_moveto(const UIDRef& frameRef, const PMPoint& leftTop, const UIDRef& pageRef,
		bool groupFlag, bool samePage, UIDList* moved);
	virtual ErrorCode move_frame_to_layer(const UIDRef& frameRef, const UIDRef& layerRef, bool rememberOld);
	virtual ErrorCode frame_link(const UIDRef& from, const UIDRef& to);
	// The margin rectangle of the page in its own coordinates; fullPage the
	// whole page, with bleed on request.
	virtual PMRect_ get_page_rect(const UIDRef& pageRef, PMRect_* fullPage, bool withBleed, int32 = 2, int32 = 2);
	virtual ErrorCode delete_frames(const UIDList& frames);
	virtual ErrorCode clean_pages_internal(const UIDRef&, const UIDRef&, bool) { return -1; }
	virtual ErrorCode delete_frame(UIDRef& frameRef);
	virtual bool16 was_cancelled(void*) { return false; }
	virtual bool enable_observers(bool b) { return b; }

	static PMRect_ get_frame_rect(const UIDRef& frameRef, bool groupFlag, bool = false);
	static PMRect_ get_frames_rect(const UIDList& frames, bool = false, bool excludeScrollable = true, bool = false);
	// The frame followed by the members of the group it owns.
	static UIDList get_vomra_group(const UIDRef& frameRef);
	static bool is_in_build(int32& pageTemplateID, int32& elementSeq);
	static void sort_by_element(UIDList& frames);
	static ErrorCode get_pasteboard_size(const UIDRef& docRef, PMRect_& r);
	static ErrorCode set_pasteboard_size(const UIDRef&, const PMRect_&) { return 0; }
	static void check_products_of_list(products* li);
	static bool frame_exists(const UIDRef& frameRef);
	// The page item's lock; false for none.
	static bool16 is_frame_lock(const UIDRef& frameRef);
	// lockType 1 locks, any other value unlocks; 1116 null reference, -1 no
	// page item.
	static ErrorCode set_frame_lock(const UIDRef& frameRef, int32 lockType);
	// 1200 null reference, -1 no layer.
	static ErrorCode set_layer_lock(const UIDRef& layerRef, bool16 state);
	// A new layer "Layer <count + 1>" of the document, not selected; its
	// name into name. When a layer has that name already, the first free
	// "Layer n" instead. Null without document or layer list.
	static UIDRef create_tmp_layer(const UIDRef& docRef, cstring& name);
	static uidtranstable* get_uidtranstable(const UIDRef& docRef);
	static ErrorCode set_active_layer(const UIDRef& layerRef) { return init()->select_layer(layerRef); }
	static UIDRef get_active_layer(const UIDRef& docRef) { return init()->get_front_layer(docRef); }
	static cstring get_layer_name(const UIDRef& layerRef);
	// The index of the element of the page's template holding the frame's
	// left-top; -1 for none.
	static int32 get_page_element(const UIDRef& frameRef, int32 templateInAdvance, PageTemplatesTagData** element,
		bool groupFlag);
	static UIDRef get_active_state(const UIDRef& frameRef);
	static bool get_automark() { return gAutoMark; }
	static bool set_automark(bool v);
	// The trace point; writes only while gCanPreviewSpread is on; 0.
	static ErrorCode preview_spread(const UIDRef& frameRef, const cstring& step);
	static cstring activeLayer;
	static bool gAutoMark;
	static bool gCanPreviewSpread;

	// --- untyped product lists and products ---
	static clist* create_productlist();
	static void release_productlist(clist* li, bool deleteProducts);
	static bool insertinto_productlist(clist* li, void* pp, int32 position, bool allowDoubles);
	static bool seek_productlist(clist* li, int32 position);
	static void* create_product(void* templ);
	static void copy_product(void* src, void* dest);
	static void release_product(void* pp);
	static void get_productvalue(void* pp, value_selector sel, int32& number, cstring& text, UIDRef* ref,
		UIDList* frames);
	static void set_productvalue(void* pp, value_selector sel, int32 number, const cstring& text, UIDRef* ref,
		UIDList* frames);
	// The number or the text of one value of a product (get_productvalue).
	static int32 productvalue_number(void* pp, value_selector sel);
	static cstring productvalue_text(void* pp, value_selector sel);
	static cstring gettext(int32 index, const cstring& attr, int32 target);
	static bool autofill() { return stAutofill; }
	static bool change_autofill(bool v);
	static ErrorCode release_pageitems();
	// Loads stPageitems (with frame rules), the build pre-scripts, the
	// check-size scripts and the page-item domains once until
	// release_pageitems; always 0 (pageitemlist.cpp).
	static long load_pageitems();

	// --- items XML ---
	// Reads the product list of an items XML file; see productsxml.cpp.
	static ErrorCode parse_items(const cstring& xmlPath, clist*& li, int32& flags);
	static ErrorCode get_element_value(XMLNode* within, const cstring& name, cstring& out);
	static ErrorCode get_element_value(XMLNode* within, const cstring& name, int32& out);

	// --- reorganizing (reorganize.cpp, reorganize_compare.cpp) ---
	// Places the products of a built document again from a start point on
	// (all, page thisPageOnly, the product of ifirstFrame or the entry
	// ifirstTemplate); iplist is left as it is (reorganize.cpp). 0 on
	// success, else the first failing code; failedProduct the position of
	// the failing product in the list, -1 for none.
	static ErrorCode reorganize(const UIDRef& docRef, const UIDRef& ifirstFrame, int32 thisPageOnly,
		products& iplist, uint32 iflags, cstring& errmess, int32& failedProduct, product* ifirstTemplate,
		bool ignoreErrors, ErrorCode& realErr, const cstring& serverProgressID, bool resetTrace);
	// The same with a plain list; without a list, or with a positive start
	// page, the products are read from the document.
	static ErrorCode reorganize(const UIDRef& docRef, clist* plist, const UIDRef& ifirstFrame, int32 thisPageOnly,
		uint32 iflags, cstring& errmess, int32& failedProduct, const cstring& serverProgressID);
	// Merges the data pool's product list into the products of a document
	// (reorganize_compare.cpp): insertions appended, products missing in the
	// pool removed, the others ordered as the pool has them; always 0.
	virtual ErrorCode compare_lists(products* productsOfPool, products* productsOfDoc, int32 startAt,
		int32 defaultPageitem, bool updateView);
	// compare_lists from the first document product; -1 without service.
	static ErrorCode compare_product_lists(clist* productsOfPool, clist* productsOfDoc, int32 defaultPageitem,
		bool updateView);
	// Whether product a goes before b in the pool list stMaster (1) or not
	// (0); a kNormal a that goes before becomes kMoved.
	static int sortByPool(void* a, void* b);
	// The layer a frame's tag recorded when it went onto a working layer
	// (slot 60; the UIDs of layers may be negative); null for none or for a
	// layer that is gone.
	static UIDRef get_recorded_layer(const UIDRef& frameRef);

	// --- building (establish.cpp) ---
	// Whether a build with these flags (parse_items) only ever adds to the
	// page it works on and the pages after it: it cleans no built pages,
	// takes no templates from existing pages and loads no master items
	// after the build.
	static bool builds_forward(int32 flags);

	// Places the products of the request's list onto its document from its
	// start page on, logs the course and a summary, and hands the error text
	// of the build back in errmess. kBuildDone when everything was placed or
	// there was nothing to place; kBuildNoDocument without document (the
	// front document never stands in), kBuildNothingToPlace without
	// buildable entry, kBuildNoDataPool without data pool, else the code of
	// the first failure (build_request.h).
	static ErrorCode establish_products(const build_request& request, cstring& errmess);
	// The products placed in the document from startPage on (from the page of
	// frameRef when that is given), as a new list the caller owns; null on
	// failure.
	static clist* get_products_of_document(const UIDRef& docRef, int32 startPage, const UIDRef& frameRef,
		bool includeManualGroups);
	// The service object's clean_pages_internal.
	static ErrorCode clean_pages(const UIDRef& docRef, const UIDRef& pageRef, bool subsequentPages);
	// The product-list report of a build in the log.
	static void log_list(products* plist, int32 defaultTemplate, uint32 flags, const cstring& trailer);
	// The name of a page item; "Invalid pageitem 0", "Missing pageitem <id>".
	static cstring get_template_name(int32 id);
	// The kinds of product placement scripts (the script sees the kind as
	// gScriptType).
	enum ScriptType : int32 {
		kPreScript = 1,
		kPreRule = 2,
		kPostRule = 3,
		kExtraPlacement = 4,
		kTextflowPreScript = 5,
		kTextflowPreRule = 6,
		kTextflowPostRule = 7
	};
	// Runs the placement script scriptID of build_preactions (0: none) with
	// the page, index offset, page template and element sequence (the two
	// pointers may be null) as cells the script may change; they are read
	// back on success. 0; -122 for a missing or empty script, -126 when the
	// script failed (errmess then holds the script's message, or the cancel
	// text and the error text of -126 appended).
	static ErrorCode exec_script(int32 scriptID, int32 scriptType, int32& page, const cstring& masterPageL,
		const cstring& masterPageR, products* ids, product* p, int32& ix, cstring& errmess, int32* ppageTemplate,
		int32* ppageTemplateSeq);
	// The placement rule: 0, nothing changed.
	static ErrorCode exec_rule(int32 scriptType, bool& done, products* pps, product* p, const UIDRef& pageRef,
		int32& ix, const cstring& masterPageL, const cstring& masterPageR, cstring& errmess, int32 pagesPerSpread,
		int32 firstPageType, int32& pagesToDelete, int32 pageTemplate, int32 pageTemplateSequ, bool isCleaning,
		bool firstCleaningCall, void* importer);

	// --- template change, promises and build reports (templatechange.cpp) ---
	// The product group groupID of the document gets the page item
	// templateID (change_template_internal with the group's members); -1
	// without service object.
	static ErrorCode change_template(const UIDRef& docRef, int32 groupID, int32 templateID);
	// The frames of members (one product group) replaced by a new insertion
	// of pid at the group's left-top on the same page and layer, for the
	// frames' record and class (overrideIDs: newObjID and newClassID). The
	// old frames go only once the insertion made frames. 0 then; -1 without
	// page (logged with listIndex + 1) or when nothing was inserted, and the
	// group stays.
	virtual ErrorCode change_template_internal(const UIDList& members, int32 pid, int32 groupID, bool overrideIDs,
		idtype newObjID, int32 newClassID, int32 listIndex);
	// The labels of the frames of orgFrames and their sub-frames become
	// promises of pdata when oldpid and pid are close friends.
	virtual void add_promises(pageitem_data* pdata, const UIDList& orgFrames, int32 oldpid, int32 pid);
	// Stories and images of the old frames move into the new frames of the
	// same label (close friends only); 0, or the failure of a move.
	virtual ErrorCode fulfill_promises(const UIDList& iinserted, const UIDList& oldFrames, int32 oldpid, int32 pid,
		const idtype& objID);
	// The product's id, type, page items, class and originals as log lines.
	virtual cstring info_string(product* p, bool verbose);
	// Frames of a build script for the running engine at importer_adr: into
	// the open strip of an n-to-1 grid, else the engine moves on to the next
	// element. -1 for no running engine there, 0 otherwise.
	static ErrorCode add_to_gridframes(SInt64 importer_adr, const UIDList& frames);

	// --- class-wide state ---
	static simples stPageitems, stPageitemsInMenu, stPageitemsInMenu2, stDomains;
	// The first entry of stPageitems with the id; nullptr for none.
	static simple* find_pageitem(int32 id);
	static PlaceHolderActions& build_preactions();
	static PlaceHolderActions& stCheckSizeAfterScripts();
	static idlist stSupportScripts;
	static bool fPageitemsLoaded;
	static BuildingProducts* stBuildingProducts;
	static bool stAutofill;

private:
	static IProductsServiceUtils* stProductsServiceUtils;
	// template_changed -1: the page item the frames were built with.
	static void recheck_template(product* p);
};

namespace products {

// The product status of an items file's status word ("normal", "inserted",
// "moved", "removed", "unknown"); kNormal for any other word.
int32 status_of_word(const cstring& word);

}  // namespace products
