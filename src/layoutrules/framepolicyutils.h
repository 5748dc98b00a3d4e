#pragma once
// FramePolicyUtils: the frame-policy engine. It applies the policies frames
// carry in their frame-policy tag (items/frametags.h): nails keep a side or
// corner at its distance to the page when the page size changes, magnets
// keep the distance between a side of one frame and a side of another, rule
// actions run scripts before and after the engine moves frames. It also
// adapts documents to a new page size (page adapter), repairs broken
// magnets, records policy errors and overlaps, and places frames off the
// page on trial rectangles.
//
// One engine per process (Get; never released). Every operation is virtual
// and every caller, the engine itself included, goes through Get(). The
// rest of the system reaches it through IFramePolicyModelServiceUtils and
// IFramePolicyUIServiceUtils (layoutrules/framepolicyservices.h).
//
// Results are error codes: 0 success, -1 unusable arguments, else 201
// docNotFoundErr, 312 noFrameListErr, 400 noDatabaseErr, 403 scriptExecErr,
// 523 rotateFrameCmdErr, 802 tagAttributesErr, 1116 itemEmptyErr, 1219
// pageNotFoundErr, 1244 frameNotFoundErr, 1253 sizeErr, 1254 overlapErr,
// 1256 circleErr. Diagnostics go to the main log ("# " lines); nothing is
// shown or thrown. Operations that belonged to an editing panel, and the
// document, rotation and page-size-list operations, answer fixed values
// without effect.
//
// Threads: main thread only; the working data is shared and the engine is
// not re-entrant beyond what a rule script does through the script
// functions.

#include "base/clist.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class cfile;
class database;

namespace framepolicy {
// The geometry observer flag: false while the engine applies policies.
extern bool gMyDocObserverStateForGeometry;
// Saves the flag, clears it, and puts the saved value back at its end.
class geometry_guard {
public:
	geometry_guard() : fSaved(gMyDocObserverStateForGeometry) { gMyDocObserverStateForGeometry = false; }
	~geometry_guard() { gMyDocObserverStateForGeometry = fSaved; }
	geometry_guard(const geometry_guard&) = delete;
	geometry_guard& operator=(const geometry_guard&) = delete;

private:
	bool fSaved;
};
}  // namespace framepolicy

// The trial record of one frame of an off-page placement.
class OffFrame {
public:
	UIDRef frameRef;
	UIDRef bkRef;
	UIDRef layerRef;
	cstring layerName;
	PMRect_ obox;
	PMRect_ bbox;
	PMRect_ bbox1;
	PMRect_ r;
	bool rotated = false;
	bool isBackground = false;
	bool isHeadline = false;
	bool done = false;
	bool scaled = false;
	UIDList* closure = nullptr;

	OffFrame(const UIDRef& ref, const PMRect_& obox, const PMRect_& bbox, bool rotated, bool needClosure, bool scaled);
	~OffFrame();
	OffFrame(const OffFrame&) = delete;
	OffFrame& operator=(const OffFrame&) = delete;
	bool placed() const { return r.Width() > 0.0; }
};
class OffFrames : public typedlist<OffFrame> {
public:
	OffFrames() = default;
	OffFrames(const OffFrames&) = default;
};

class FramePolicyUtils {
public:
	enum ActionType : int32 {
		kActionBefore = 1,
		kActionAfterMove = 2,
		kActionAfterResize = 3,
		kActionAfter = 4,
		kActionUnsused = 5,
		kActionWhileBuild = 6
	};
	enum PageSizeHolder : int32 { kPageSizeFromDoc = 1, kPageSizeFromPrefs = 2 };

	// The before values of frames, read from their frame-policy tags.
	class BBoxes {
	public:
		ErrorCode GetBBox(const UIDRef& frame, PMRect_& r) const;
		ErrorCode GetImageBox(const UIDRef& frame, PMRect_& r) const;
		ErrorCode GetImageScale(const UIDRef& frame, PMPoint& p) const;
		ErrorCode GetPage(const UIDRef& frame, int32& page) const;
		bool GetLocked(const UIDRef& frame) const;
	};

	// The working data of one application.
	class Data {
	public:
		BBoxes fBBoxes;
		PMPoint fOldPageSize;
		PMPoint fNewPageSize;
		UIDRef fShownFrameRef;
		bool fState = false;
		int32 fCurrentPage = 0;
		PMPoint fLastResize;
		PMRect_ fLastRect;
		PMRect_ fPasteboard;
		bool fLocked = false;
		UIDRef fNewDoc;
		bool fHasFacingPages = true;

		Data() { clear(); }
		void clear();
		void set_newdocref(const UIDRef& docRef);
		UIDRef get_newdocref() const { return fNewDoc; }
		bool get_hasfacingpages() const { return fHasFacingPages; }
	};

	// The trial rectangles handed to the magnets by off-page placement.
	class OffscreenData {
	public:
		OffFrames* data = nullptr;
		bool deleteData = false;
		OffscreenData(OffFrames* d, bool del) : data(d), deleteData(del) {}
		~OffscreenData();
		OffscreenData(const OffscreenData&) = delete;
		OffscreenData& operator=(const OffscreenData&) = delete;
		void AddData(const UIDRef& frameRef, const UIDRef& pageRef, bool rotated, bool needClosure);
		bool CanChain(const UIDRef& src, const UIDRef& dest) const;
		PMRect_ GetBBox(const UIDRef& frameRef) const;
		ErrorCode Moveto(const UIDRef& frameRef, const PMPoint& pt);
		ErrorCode Resize(const UIDRef& frameRef, const PMPoint& size, PMRect_::ReferencePointPosition refPoint);

	private:
		OffFrame* find(const UIDRef& frameRef) const;
	};

	// The job of one adaptation step.
	struct timer_data {
		ErrorCode (*func_ptr)(timer_data*);
		UIDRef docRef;
		PMPoint oldPageSize;
		void* sequ;
		bool doRotate;
	};

	// One script the data pool offers for frame policies.
	class script {
	public:
		cstring classname;
		int32 iconid = 0;
		int32 classid = 0;
		int32 id = 0;
		cstring name;
		cstring stmt;
		cstring docu;
		cstring paranames[6];
		StringList values[6];
		int32 defaults[6] = {};
		cstring paradocs[6];
		// Reads the documentations; the script text for an id of 1 or more.
		script(int32 id, const cstring& name, const cstring& inDoc, const cstring& outDoc, int32 classid);
		~script();
		script(const script&) = delete;
		script& operator=(const script&) = delete;
	};
	class scripts : public typedlist<script> {
	};

	static FramePolicyUtils* Get();
	static void Release();
	virtual ~FramePolicyUtils();

	// The loaded rule scripts (load_scripts).
	static scripts stScripts;
	static bool stPageOberverArmed;
	Data fData;

	// --- panel, anchor and document operations ---
	virtual void update_popup_menus(int32, int32) {}
	virtual void update_buttons() {}
	virtual int32 GetAnchorIndex(const PMPoint&, InterfacePtr<chierarchy>) { return -1; }
	virtual int32 GetAnchorIndex(const PMPoint& inPoint, const PMRect_& bounds, InterfacePtr<chierarchy> pageItem);
	virtual bool HitTestOneHandle(const PMPoint&, const PMPoint&, InterfacePtr<chierarchy>) { return false; }
	virtual UIDRef CreateDocument(int32, const PMReal&, const PMReal&, int32, int32, const PMReal&, const PMReal&,
		const PMReal&, const PMReal&, int32)
	{
		return UIDRef();
	}
	virtual UIDRef OpenDocument(bool*, const cfile&, int32, int32, ErrorCode*) { return UIDRef(); }
	virtual ErrorCode CloseDocument(const UIDRef&, bool, int32, bool, int32) { return -1; }
	virtual ErrorCode DuplicateDocument(const cstring&, const cstring&) { return -1; }
	virtual ErrorCode DuplicateDocument(const UIDRef&, const cstring&) { return -1; }

	// --- applying policies ---
	virtual ErrorCode ApplyPolicy(const UIDRef& srcDocRef, const cstring& destPath, const PMReal& pageWidth,
		const PMReal& pageHeight, bool resetData, bool adaptSelf, bool checkForOpenDialogs);
	virtual ErrorCode ApplyPolicy(const UIDRef& docRef, int32 pg, UIDList* pageFrames);
	virtual ErrorCode ApplyPolicy(UIDList* frames, bool doActions, bool doActionsWhileBuilding);
	virtual ErrorCode ApplyPins(const UIDRef& frameRef, const UIDRef& pageRef);
	virtual ErrorCode ApplyChains(const UIDRef& frameRef, const UIDRef& pageRef, FramePolicyTagData::Chains* done,
		int32 level, bool useStoredDist, bool doActions, OffscreenData* off_data);
	virtual ErrorCode GetDistances(PMReal& org_dist, PMReal& cur_dist, const UIDRef& frameRef, const UIDRef& childRef,
		const UIDRef& pageRef, FramePolicyTagData::Chain* chain, bool useStoredDist, OffscreenData* off_data);
	virtual ErrorCode ApplyActions(const UIDRef& frameRef, ActionType type, int32 index);

	// --- pages and frames ---
	virtual int32 GetPageCount(const UIDRef& docRef);
	virtual UIDRef GetPageRef(const UIDRef& docRef, int32 pg);
	virtual UIDRef GetPageRef(const UIDRef& frameRef, int32* pgNum);
	virtual ErrorCode GetFramesOfPage(const UIDRef& docRef, const UIDRef& pageRef, UIDList& frames, bool doSort,
		short gridType, bool spreaded, bool16 includePasteBoard);
	virtual PMRect_ GetFrameRect(const UIDRef& frameRef, const UIDRef& ipageRef);
	virtual PMRect_ GetFramesRect(const UIDList& frames, const UIDRef& ipageRef);
	virtual PMReal GetFrameRotation(const UIDRef& frameRef);
	virtual ErrorCode FrameMoveTo(const UIDRef& frameRef, const UIDRef& pageRef, const PMPoint& pt);
	virtual ErrorCode FrameMoveToPage(const UIDRef& frameRef, const UIDRef& pageRef);
	virtual ErrorCode FrameResize(const UIDRef& frameRef, const UIDRef& pageRef, const PMPoint& size,
		PMRect_::ReferencePointPosition refPoint, int32 space);
	virtual UIDRef GetGraphicContent(const UIDRef& frameRef);
	virtual PMRect_ GetImageRect(const UIDRef& frameRef);
	virtual PMPoint GetImagePos(const UIDRef& frameRef);
	virtual PMPoint GetImageScale(const UIDRef& frameRef);
	virtual ErrorCode SetImagePos(const UIDRef& frameRef, const PMPoint& pt);
	virtual ErrorCode RepositionFrames(const UIDRef&, const PMPoint&) { return 0; }
	virtual ErrorCode RepositionFrames(const UIDRef&, BBoxes*) { return 0; }
	virtual ErrorCode GetPageSize(const UIDRef& docRef, PMPoint& newSz, PageSizeHolder sizeSource);
	virtual ErrorCode GetPageSize(const UIDRef& pageRef, PMPoint& newSz);
	virtual ErrorCode SetPageSize(const UIDRef& docRef, const PMReal& newWidth, const PMReal& newHeight);
	virtual ErrorCode SetPageSetupPrefs(const UIDRef&) { return 0; }
	virtual ErrorCode FitPasteboardForMove(const UIDRef&, const UIDRef&, const PMPoint&) { return 0; }
	virtual ErrorCode FitPasteboardForMoveRel(const UIDList&, const PMPoint&) { return 0; }
	virtual ErrorCode FitPasteboardForResize(const UIDRef&, const PMPoint&) { return 0; }
	virtual ErrorCode GetDistance(const UIDRef& a, const UIDRef& b, const UIDRef& pageRef, int32 sideA, int32 sideB,
		PMReal& dist, bool white, OffscreenData* off_data);
	virtual ErrorCode GetDistance(const UIDRef& a, const UIDRef& b, BBoxes* boxes, int32 sideA, int32 sideB,
		PMReal& dist, bool white);
	virtual bool FrameNeedsResize(const UIDRef& frameRef, int32 side);
	virtual bool FrameIsIndependent(const UIDRef& frameRef, const UIDList* frames);

	// --- errors, overlaps, highlights ---
	virtual ErrorCode FindOverlaps(const UIDRef& pageRef, const UIDRef& frameRef, const UIDList& frames,
		UIDList& overlapping);
	virtual ErrorCode FindOverlaps(int32 page, const UIDRef& frameRef, BBoxes* boxes, UIDList& overlapping);
	virtual ErrorCode ToggleHilite(int32) { return 0; }
	virtual ErrorCode GetTagHilite(const UIDRef&) { return 0; }
	virtual ErrorCode SetTagHilite(int32, bool, const UIDRef&) { return 0; }
	virtual ErrorCode ResetErrors(const UIDRef& docRef);
	virtual ErrorCode ClearErrors(const UIDRef& frameRef);
	virtual ErrorCode AddError(const UIDRef& frameRef, ErrorCode code);
	virtual UIDRef InitPageGlobals(const UIDRef& frameRef);
	virtual bool GetCheckOverlaps(const UIDRef&) { return true; }
	virtual void ToggleCheckOverlaps(const UIDRef&) {}
	virtual void show_frame(const UIDRef&) {}
	virtual void redraw_image(bool) {}
	virtual void redraw_nails() {}
	virtual void show_actions() {}
	virtual int32 first_selected() { return -1; }
	virtual void select_row(int32) {}
	virtual ErrorCode reset_frame() { return -1; }
	virtual ErrorCode adapt_one() { return -1; }

	// --- page adapter ---
	virtual ErrorCode adapt_doc(const UIDRef& docRef);
	virtual ErrorCode adapt_many(const cstring&) { return -1; }
	virtual ErrorCode adapt_stepwise(int32) { return -1; }
	virtual ErrorCode adapt(const UIDRef& docRef, const cstring& destPath, const cstring& destName,
		const PMReal& width, const PMReal& height, bool adaptSelf);
	virtual bool was_cancelled() { return false; }

	// --- editing-panel operations without effect ---
	virtual ErrorCode add_action() { return -1; }
	virtual ErrorCode move_action(int32) { return -1; }
	virtual ErrorCode move_frame(int32) { return -1; }
	virtual ErrorCode enable_action() { return 0; }
	virtual ErrorCode rmv_action() { return -1; }
	virtual ErrorCode set_is_headline() { return -1; }
	virtual void edit_script() {}
	virtual ErrorCode slider_changed2() { return 0; }
	virtual ErrorCode no_margins(int32 kind);
	virtual ErrorCode current_margins() { return -1; }
	virtual ErrorCode std_margins();
	virtual UIDRef get_shown_ref() { return fShownFrameRef; }
	virtual void update_message(const cstring&) {}
	virtual void update_message(const PMReal&, const PMReal&) {}
	virtual void adjust_buttons() {}
	virtual void action_changed() {}
	virtual void param_changed(const UIDRef&) {}
	virtual void param_changed() {}
	virtual bool is_visible() { return false; }
	virtual void change_refpoint(int32 rp);
	virtual UIDList get_other_frames(bool) { return UIDList(fShownFrameRef.fDB); }
	virtual void update_params() {}
	virtual void update_param() {}
	virtual void suppress_autocut() {}
	virtual ErrorCode store_actions(const UIDRef& docRef);
	virtual ErrorCode get_bbox(BBoxes*, const UIDRef&) { return 0; }
	virtual ErrorCode get_bboxes(BBoxes*, const UIDRef&) { return 0; }
	virtual ErrorCode get_bboxes(BBoxes*, UIDList*, const UIDRef&, int32, bool) { return 0; }
	virtual ErrorCode get_original_boxes(PMRect_& fbox, PMRect_& ibox, PMPoint& iscale, const UIDRef& frameRef);
	virtual ErrorCode store_framedata(const UIDRef& docRef);
	virtual ErrorCode reposition_frames(const UIDRef& docRef, const PMPoint& docDelta);
	virtual ErrorCode unlock_frames(const UIDRef&) { return 0; }
	virtual ErrorCode relock_frames(const UIDRef&) { return 0; }
	virtual ErrorCode select_closure(const UIDRef&) { return 0; }
	virtual void repair_chains(UIDList* frames);
	virtual void show_pageframes() {}
	virtual void select_pageframes_in_list() {}
	virtual void update_pageframe_in_list() {}
	virtual void select_clicked_frame() {}
	virtual void change_selected_actions() {}
	virtual ErrorCode update_scripts() { return -1; }
	virtual ErrorCode rotate_pages() { return -1; }
	virtual ErrorCode handle_page_items_added(UIDList*, bool) { return 0; }
	virtual ErrorCode handle_page_items_added(const UIDRef&) { return 0; }
	virtual ErrorCode handle_page_items_deleted(UIDList*) { return 0; }
	virtual ErrorCode apply_changes(const UIDRef& frameRef, FramePolicyTagData* data, bool autoUndo, bool storeDists);
	virtual ErrorCode set_autoapply_magnets(const UIDRef&, bool) { return -1; }
	virtual bool keep_distances() { return stKeepDistances; }
	virtual void set_keep_distances(bool b) { stKeepDistances = b; }
	virtual ErrorCode set_trigger_pagesize_changes(int32 state, const UIDRef& docRef);
	virtual ErrorCode get_trigger_pagesize_changes(const UIDRef&) { return 0; }
	virtual ErrorCode rotate(const UIDRef&, const UIDRef&)
	{
		load_pagesizes();
		return -1;
	}
	virtual ErrorCode rotate_page(const UIDRef&, const PMReal&, const UIDRef&) { return 0; }
	virtual ErrorCode fix_oversets(const UIDRef&) { return -1; }
	virtual PMPoint get_rotation_distance(const UIDRef&, PMReal&) { return PMPoint(10.0, 10.0); }
	virtual ErrorCode set_rotation_distance(const UIDRef&) { return -1; }
	virtual ErrorCode set_treshold(const UIDRef&) { return -1; }
	virtual void update_rotation_panel(const UIDRef&) {}
	virtual void load_pagesizes() {}
	virtual void display_current_pagesize(const UIDRef&) {}
	virtual ErrorCode change_property() { return -1; }
	virtual ErrorCode copy_data() { return -1; }

	// The adaptation step of a page-size change; always called directly
	// (the timer operations do nothing).
	static ErrorCode DocumentPageSizeChanged(timer_data* td);
	static void StartTimer(int32, timer_data*) {}
	static void StopTimer() {}
	// Refills stScripts from the data pool (type 35 of table "actions").
	static ErrorCode load_scripts();
	static script* get_script(int32 id);
	static bool is_magnetable(const UIDRef& frameRef);
	// The data-pool callbacks (never registered).
	static ErrorCode login_action(database*, void*);
	static ErrorCode logout_action(database*, void*);
	static ErrorCode xmlpath_changed(cstring* newPath, void*);

protected:
	FramePolicyUtils();

private:
	static FramePolicyUtils* framePolicyUtils;
	static bool stKeepDistances;
	UIDRef fShownFrameRef;
	// The frame rectangles of the page's overlaps as UID pairs.
	void collect_overlaps(const UIDRef& docRef, const UIDRef& pageRef, idlist& out);
};

// The panel's list selection: there is no panel, -1.
inline ErrorCode itemlist_select(UIDList*, bool) { return -1; }
// A frame on a layer that exists and is hidden.
bool OnInvisibleLayer(const UIDRef& frameRef);
// 1, -1 or 0 by the sign of v.
int32 sgn(const PMReal& v);
// The pasteboard of a page, its gutter, and the growth a box needs.
ErrorCode get_pasteboard_size(const UIDRef& pageRef, PMRect_& pb);
ErrorCode get_pasteboard_gutter(const UIDRef& docRef, PMPoint& pt);
ErrorCode set_pasteboard_gutter(const UIDRef& docRef, const PMPoint& pt);
ErrorCode resize_pasteboard_gutter(const UIDRef& pageRef, const PMPoint& pt);
PMPoint required_pb_size(const PMRect_& pb, const PMRect_& nbox, const cstring& mess);

// The item queries of the chain repair.
bool IsGroup(const UIDRef& itemRef);
cstring GetMasterSpreadName(const UIDRef& masterRef);
int32 get_vomragroup_id(const UIDRef& frameRef);
PMReal get_org_dist(const UIDRef& frameRef, const UIDList& frames, const PMReal& dx, UIDRef* pre);
bool is_graphicframe(const UIDRef& frameRef);
int ResetChain(void* chain, void* data);

// Off-page placement on trial rectangles.
bool place_frames(OffFrames* offs, const PMRect_& pr, const PMPoint& dist, bool isMaster, const UIDRef& pageRef);
void reset_off_frames(OffFrames* offs, int32 what, const PMReal& minScale);
PMRect_ bounding_box(OffFrames* offs);
bool has_intersection1(OffFrames* offs, const PMRect_& r);
bool is_bottom_most(OffFrame* off, OffFrames* offs);
bool is_right_most(OffFrame* off, OffFrames* offs);
OffFrame* get_background(OffFrame* off, OffFrames* offs, bool last, bool hasRect);
void scale_to_page(OffFrame* off, const PMPoint& oldPage, const PMPoint& newPage, bool forRotate);
void scale_off_frame(OffFrame* o1, OffFrames* offs, const PMReal& scale);
void justify_row(OffFrames* offs, const PMRect_& pr);
ErrorCode fix_parent_chains(OffFrame* off, OffFrames* offs, const UIDRef& pageRef, PMRect_& nr);
