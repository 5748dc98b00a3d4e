#pragma once
// Page-item insertion: a stored page item (frames kept in the data pool)
// placed on a page for one data record by the template placement
// (document::insert_macro: the page side's variant, the page item's
// script, the tagged copies, its log lines), with a page-bounds check
// before and after the placement, reuse of
// a frame that already shows the record, and the record written into the
// placeholder tags of the new frames.
//
// pageitem_data carries the options of a series of insertions (the caller
// keeps it across the series): the point of each item comes from its
// position series (next_lefttop); without a reference rectangle the first
// item keeps the position stored with it and the series starts there. For
// the type area the inserted frames go to the next place of the layout
// frames (get_next_area_lefttop) or, when no place is left, are removed
// again. The new frames are sorted by their sequence numbers; then each
// one, in that order, has its own placeholder defined again with the record,
// the record linked for every class of link_classes, with post bit 0x2 its
// placeholders loaded (text placeholders once per story, with the story's
// first new frame; a frame whose label was promised loads only what its
// smart-item flags leave, logged "# Suppress loading ..."), and its OnCreate
// layout rules applied. A frame that its loading deleted leaves the list,
// or gives its place to the frame the loading handed back. Scaling and
// rotating the new frames (scale, rotate) go through the list operations,
// which this build does not offer: the first request of each in a run shows
// an error alert, the frames stay as placed and the insertion goes on.
// An error of a definition, link or loading ends the insertion with its
// code; the frames placed so far stay and go to inserted.
//
// Codes: 400 no data pool, 1219 no page, 1113 the item does not fit on the
// page or finds no place in its layout frames; the codes of the template
// placement passed through.
//
// The reusable frame of a record is looked for on the target page only (a
// search of the whole document per insertion would make a series quadratic).
//
// Threads: main thread only.

#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "items/builtelement.h"
#include "layoutrules/areabuild.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class build_data;

// The insertion record: where and how a series of page-item insertions
// places its items. The series remembers the reference rectangle, how many
// items were placed and the last one's rectangle, so that next_lefttop gives
// the next item's point of a row, a column, a cascade or a table; for the
// type area the items are laid out in strips inside a chain of layout
// frames (AreaData). The record owns its strings, lists and promises; it
// does not own inserted or builddata.
class pageitem_data {
public:
	enum Type : int32 { table = 0, row = 1, column = 2, stagger = 3, grid = 4, area = 5 };
	enum Pin : int32 { lt = 0, ct, rt, lc, cc, rc, lb, cb, rb };
	enum Fit : int32 { ignore = 0, content, frame, frame_content };

	// Area building: elements (the frames of one record and page item) laid
	// one after another in strips inside the layout frames of a chain, then
	// aligned and distributed (areadata.cpp). Frame lists of a strip take
	// the database of the owner's parent, those of a frame the frame's.
	class AreaData : public ::AreaData {
	public:
		class StripData {
		public:
			std::vector<BuiltElement> fInserted;
			Mode fMode = kRow;
			pageitem_data* fParentData = nullptr;
			StripData(pageitem_data* owner, Mode mode) : fMode(mode), fParentData(owner) {}
			UIDList getAllFrames() const;
			// Adds frames to the element of the same record and page item,
			// or appends a new element.
			void insert(const idtype& id, int32 pageItemID, const UIDList& frames);
			void doAlignment(Alignment alignment);
		};
		class FrameData {
		public:
			UIDRef fFrameRef;
			std::vector<StripData> fStrips;
			pageitem_data* fParentData = nullptr;
			FrameData(const UIDRef& frame, pageitem_data* owner) : fFrameRef(frame), fParentData(owner) {}
			UIDList getAllFrames() const;
			void doAlignment();
		};

		UIDRef fOriginFrame;
		UIDList fFrameChain;
		std::vector<FrameData> fData;
		int32 fCurrentFrameIndex = -1;
		int32 fCurrentStripIndex = -1;
		pageitem_data* fParentData = nullptr;

		AreaData() = default;
		// The origin and the other frames of its chain, the origin's entry
		// current.
		AreaData(const UIDRef& origin, pageitem_data* owner);
		FrameData* getCurrentFrame();
		// Opens the first strip of a frame without strips.
		StripData* getCurrentStrip();
		static void fitsInto(const PMRect_& target, const PMRect_& incoming, bool& fitsHorizontally,
			bool& fitsVertically);
		void doAlignments();
	};

	explicit pageitem_data(bool buildCall = false) : build_call(buildCall) {}
	pageitem_data(const pageitem_data&) = default;
	pageitem_data& operator=(const pageitem_data&) = default;
	virtual ~pageitem_data() { clear_promises(); }

	// Parses an option text of "name = value" statements separated by ";"
	// (pageitemdata.cpp). Malformed statements are skipped; a non-empty text
	// sets inited, after which type, cols, the pin name and cell stay.
	virtual void init(const cstring& options);
	virtual bool frame_inited() { return bbox_inited; }
	// The reference rectangle of the series; only the first call counts.
	virtual void init(const PMRect_& r);
	virtual void init_area(const UIDRef& layoutFrame);
	// The left-top point of the next item, advancing the series.
	virtual PMPoint next_lefttop();
	// The rectangle the item just placed occupies.
	virtual void update_frame(const PMRect_& placed);
	virtual PMRect_ getframe() { return bbox; }
	virtual PMRect_ get_frame_needed() { return bbox_needed; }
	// The left-top point of the next area element for frames; -1 when it
	// fits in no further frame of the chain (position then (0, 0)).
	virtual ErrorCode get_next_area_lefttop(const UIDList* frames, PMPoint& position);

	void set_frame_needed(const PMRect_& r) { bbox_needed = r; }
	bool get_usebleed() const { return useBleed; }
	bool get_sizecheck() const { return sizeCheck; }
	bool get_pagesizecheck() const { return pageSizeCheck; }
	void set_usebleed(bool v) { useBleed = v; }
	void set_sizecheck(bool v) { sizeCheck = v; }
	void set_pagesizecheck(bool v) { pageSizeCheck = v; }

	void clear_promises() { promises.clear(); }
	void add_promise(const cstring& label) { promises.push_back(label); }
	bool has_promises() const { return !promises.empty(); }
	bool has_promise(const cstring& label) const;
	// The reference point of a pin (other values: top left).
	static PMRect_::ReferencePointPosition pin_to_referencepoint(Pin p);

	bool inited = false;
	int32 last_col = 0;
	int32 counter = 0;
	bool bbox_inited = false;
	PMRect_ bbox;
	PMRect_ bbox_needed;
	Type type = stagger;
	Pin pin = lt;
	PMPoint pin_offset = PMPoint(0, 0);
	int32 cols = 0;
	PMPoint offset = PMPoint(10, 10);
	Pin scale_pin = lt;
	Fit scale_fit = frame_content;
	PMPoint scale = PMPoint(1, 1);
	PMPoint cell = PMPoint(0, 0);
	int16 align = 5;
	cstring layer;  // the layer of the new frames; "" none given
	Fit fit = ignore;
	double rotate = 0;
	Pin rotate_pin = lt;
	Fit rotate_fit = frame_content;
	int32 checker = 0;  // 0x1: if_not_exists
	// 0x1: delete the build placeholder's frame after its build, 0x2: load
	// the placeholders of the new frames, 0x4: group the frames of a build,
	// 0x8: autobuild (kept, read by nothing).
	int32 post = 0;
	int32 postID = 0;  // statement run after a build; 0 none
	std::vector<int32> link_classes;
	UIDRef pageRef;     // the target page, or
	int32 pageNum = -1; // its 1-based number in the front document
	bool repaint = true;
	UIDList* inserted = nullptr;  // not owned; receives the new frames
	UIDRef parent;                // the item a build places into; the database of the area lists
	AreaData fAreaData;
	build_data* builddata = nullptr;  // not owned
	bool useMargins = false;
	bool useBleed = false;
	bool sizeCheck = true;
	bool pageSizeCheck = true;
	bool build_call = false;
	std::vector<cstring> promises;  // labels of content loaded elsewhere
	int32 callerID = 0;
	bool ignore_pagesize = false;
	bool execPageitemScript = true;
	int32 orgPageitem = 0;
};

// What the product building hands a frame build: whether a build whose
// items leave their page is rolled back, the page margins and bleed, and
// what the build answers (the box an item would have needed, the frames it
// deleted).
class build_data {
public:
	bool deleteIfFailed = false;
	bool useMargins = false;
	bool useBleed = true;
	int32 ownerTemplate = 0;
	PMRect_ bbox_needed;
	UIDList fDeleted;
};

class DataPanelPageitemServices {
public:
	// Places page item pageitemid for the record id. parent: the frame the
	// series fills (or the null reference); classid: the placeholder class of
	// a reusable frame (0 or less: none).
	static ErrorCode insert_pageitem(const UIDRef& parent, const idtype& id, int32 classid, int32 pageitemid,
		pageitem_data& data);
	// The trace point a series reports after moving an item into its layout
	// area (the product builder's preview step), handed down at start-up;
	// none before.
	static void set_trace_point(ErrorCode (*trace)(const UIDRef& frame, const cstring& step));
};
