#pragma once
// Page-item insertion: a stored page item (frames kept in the data pool,
// opened as a temporary macro document) placed on a page for one data
// record, with a page-bounds check before and after the placement, reuse of
// a frame that already shows the record, and the record written into the
// placeholder tags of the new frames. IDataPanelServiceUtils
// (services/datapanelservice.h) inherits these members.
//
// pageitem_data carries the options of a series of insertions (the caller
// keeps it across the series). Of the layouts of a series only the fixed
// position is offered here: without a position the item keeps the position
// stored with it; area layouts are not offered. The new frames are bound to
// the record through their placeholder tags; with post bit 0x2 their text
// and frame placeholders are loaded. Linking further placeholder classes
// (link_classes), the promises of post bit 0x2 and the layout rules of new
// frames belong to modules this build does not have: those steps change
// nothing. Scaling and
// rotating the new frames (scale, rotate) go through the list operations,
// which this build does not offer: the first request of each in a run shows
// an error alert, the frames stay as placed and the insertion goes on.
//
// Codes: 400 no data pool, 1219 no page, 1113 the item does not fit on the
// page; the codes of the temporary macro documents passed through.
//
// The reusable frame of a record is looked for on the target page only (a
// search of the whole document per insertion would make a series quadratic).
//
// Threads: main thread only.

#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class build_data;

class pageitem_data {
public:
	enum Type : int32 { table = 0, row = 1, column = 2, stagger = 3, grid = 4, area = 5 };
	explicit pageitem_data(bool buildCall = false) : build_call(buildCall) {}
	// Parses an option string of "name = value" statements separated by
	// ";": type (row, column, stagger, area, table [(cols)]), layer (a quoted
	// name) and post (an action id, or reset, delete_parent,
	// delete_parent_always, autoload, group, autobuild). Other names are
	// skipped, reading a value stops at its first unexpected token. A
	// non-empty string sets inited, after which type and cols stay.
	void init(const cstring& format);
	// The target frame the series fills: set from the parent frame on the
	// first insertion when not yet set.
	bool frame_inited() const { return bboxInited; }
	void init(const PMRect_& r)
	{
		bbox = r;
		bboxInited = true;
	}
	PMRect_ getframe() const { return bbox; }
	// The box of what the last insertion placed (or reused).
	void update_frame(const PMRect_& r) { placed = r; }
	// The box an item would have needed when it did not fit.
	void set_frame_needed(const PMRect_& r) { needed = r; }
	PMRect_ get_frame_needed() const { return needed; }
	bool get_usebleed() const { return useBleed; }

	// The left top of the next item; the item's stored position without it.
	bool hasPosition = false;
	PMPoint position;

	int32 checker = 0;  // 0x1: reuse a frame that already shows the record
	UIDRef pageRef;     // the target page, or
	int32 pageNum = 0;  // its 1-based number in the front document
	bool useMargins = false;
	bool useBleed = false;
	bool sizeCheck = false;
	bool pageSizeCheck = false;
	bool build_call = false;
	bool ignore_pagesize = false;
	cstring layer;                // the layer of the new frames; "" the front layer
	bool execPageitemScript = false;
	UIDList* inserted = nullptr;  // not owned; receives the new frames

	enum Pin : int32 { lt = 0, ct, rt, lc, cc, rc, lb, cb, rb };
	enum Fit : int32 { ignore = 0, content, frame, frame_content };
	// 0x1: delete the build placeholder's frame after its build, 0x2: load
	// the placeholders of the new frames, 0x4: group the frames of a build,
	// 0x8: autobuild (kept, read by nothing).
	int32 post = 0;
	int32 postID = 0;             // statement run after a build; 0 none
	Type type = stagger;
	int32 cols = 0;
	bool inited = false;
	UIDRef parent;                // the item a build places into
	build_data* builddata = nullptr;  // not owned
	std::vector<int32> link_classes;
	std::vector<cstring> promises;  // labels of frames whose loading is promised elsewhere
	int32 callerID = 0;
	PMPoint scale = PMPoint(1, 1);
	Pin scale_pin = lt;
	Fit scale_fit = frame_content;
	double rotate = 0;
	Pin rotate_pin = lt;
	Fit rotate_fit = frame_content;
	bool repaint = true;
	bool has_promises() const { return !promises.empty(); }
	bool has_promise(const cstring& label) const;
	// The reference point of a pin (other values: top left).
	static PMRect_::ReferencePointPosition pin_to_referencepoint(Pin p);

	bool bboxInited = false;
	PMRect_ bbox, placed, needed;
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
};
