#pragma once
// chierarchy: the page item (frame) of the document model: every rectangle,
// oval, polygon, line, text frame, image frame, group, form field and inline
// frame of a document.
//
// A page item is a registered document object (IID_IHIERARCHY) under its UID.
// Its parent is a page, the group page item whose group content holds it, or
// a story (inline frames). It has at most one content: a group content
// (cgroup), an image (cimg) or a story (ctextmodel, only on the first frame
// of a text chain). Everything else it carries sits in its property list,
// found by interface ID (QueryInterface).
//
// Ownership: the item owns its properties, shape, content, tags and script
// labels; never its parent, its drawing page or the frames of its chain.
// Group members are owned by the group content, page items by their page,
// inline frames by their inline property.
//
// Failure: no exceptions. Lookups that find nothing give null, UID 0, 0 or
// -1. A new item without an accepted parent shows the error alert
// "chierarchy::chierarchy : Creating hierarchy %d with no parent!".

#include "base/clist.h"
#include "document/cdocobject.h"
#include "items/ccorner.h"
#include "items/cimg.h"
#include "items/itemrecord.h"
#include "items/sharedvalue.h"
#include "items/strokes.h"
#include "sdk/pmpathpoint.h"
#include "sdk/pmrect.h"
#include "styles/cproperty.h"

class cpage;
class ccolor;
class cstyle;
class IDataBase;
class cgroup;
class ctextmodel;
class DataLinkDataTagTextAttr;
class IFramePolicyTag;
class PMMatrix;

// The placeholder tag and the frame policy of a page item, made on first use.
DataLinkDataTagTextAttr* make_item_tag(cdocobject* item);
IFramePolicyTag* make_item_policy(cdocobject* item);

// Text wrap settings of a page item. Most items hold one of a few common
// settings and share it (items/sharedvalue.h).
class ctextwrap {
public:
	enum mode : int32 {
		kNone = 0,
		kBand = 1,
		kNextFrame = 2,
		kBoundingBox = 3,
		kBothSides = 3,
		kWithinHoles = 4,
		kAutoContour = 5,
		kManualContour = 6,
		kLeftContour = 7,
		kRightContour = 8,
		kDefaultMode = 0
	};
	enum side : int32 { kBoth = 0, kLeft = 1, kRight = 2, kToBinding = 3, kAwayBinding = 4, kLargest = 5, kDefaultSide = 0 };
	// ContourWrapType: which outline a contour wrap follows.
	enum ContourWrapType : int32 {
		kInvalid = -1,
		kGraphicBounds = 0,
		kEdgeDetection = 1,
		kAlpha = 2,
		kEmbeddedPath = 3,
		kGraphicFrame = 4,
		kSameAsClip = 5
	};

	int32 fMode = kNone;
	PMRect_ fMargins;
	int32 fIgnore = 0;
	int32 fInvert = 0;
	int32 fZOrderBased = 0;
	int32 fSide = kBoth;
	int32 fType = kInvalid;
	int32 fPathIndex = -4;
	cstring fPathName;
	int32 fAlphaIndex = -4;
	cstring fAlphaName;
	double fTolerance = 0.0;
	int32 fThreshhold = 0;
	int32 fAllowHoles = 0;

	// The settings of a new item (shared).
	static const ctextwrap& standard();
	// Whether every setting equals other's exactly (numbers bit for bit).
	bool same(const ctextwrap& other) const;
};

class chierarchy;

// Page items; not owned unless cleared with deletion.
class chierarchies : public typedlist<chierarchy> {
};

class chierarchy : public cdocobject {
public:
	enum Type { kTypeUndef = 0, kTypeImage = 1, kTypeText = 2, kTypeGroup = 3, kTypeLink = 4 };
	enum visibilty_type : UInt32 { kVisibleSelf = 1, kVisibleLayer = 2, kVisibleEverywhere = 4294967295UL };
	enum EffectType : UInt32 {
		kObjectEffects = 0,
		kStrokeEffects = 1,
		kFillEffects = 2,
		kContentEffects = 3,
		kUndefinedEffects = 4294967295UL
	};
	enum PathType { kInnerPath = 0, kStrokePath = 1, kOuterPath = 2, kForImage = 3, kOuterBBOx = 4 };
	// The reference points of frame operations are the rectangle's.
	using ReferencePointPosition = PMRect_::ReferencePointPosition;
	using enum PMRect_::ReferencePointPosition;

	// The free outline of an item.
	class shape {
	public:
		PMPathPointLists fPaths;
		PMRect_ fBBox;
		PMReal fRotation;
		PMPoint fScale;

		// A deep copy of item's shape, or an empty shape from its bounds,
		// rotation and get_scale(true). item may be null.
		explicit shape(chierarchy* item);
		shape(const shape&) = delete;
		shape& operator=(const shape&) = delete;
		// Deletes every point and sub path.
		~shape();
	};

	// Transparency effects; -1 in a member: not set.
	struct effects {
		PMReal opacity = -1.0;
		int32 blendmode = -1;
		int32 overprint = -1;
		int32 knockout = -1;
		int32 isolation = -1;
		void clear() { *this = effects(); }
		// An opacity in [0, 1).
		bool has_opacity() const { return opacity >= PMReal(0.0) && opacity < PMReal(1.0); }
		// The drawing sets a graphics state (opacity, blend mode).
		bool has_gstate_prop() const { return has_opacity() || blendmode > 0; }
		// The drawing puts the item into a transparency group of its own;
		// overprint plays no part.
		bool has_template_prop() const { return has_opacity() || blendmode > 0 || knockout > 0 || isolation > 0; }
	};

	class ScriptLabel {
	public:
		cstring fKey;
		cstring fValue;
		ScriptLabel(const cstring& key, const cstring& value) : fKey(key), fValue(value) {}
	};
	// Owned labels in insertion order (clear(true) deletes them).
	class ScriptLabels : public typedlist<ScriptLabel> {
	};

	struct inline_infos {
		double fLineHeight = -1.0;
		cstring fFontname;
		double fFontsize = 0.0;
		// The line height is unknown again; font name and size stay.
		void reset() { fLineHeight = -1.0; }
		// The values of a new item (shared).
		static const inline_infos& standard();
		// Whether every value equals other's exactly (numbers bit for bit).
		bool same(const inline_infos& other) const;
	};

	static const cstring stHtmlIndent1, stHtmlIndent2, stHtmlIndent3, stHtmlIndent4, stHtmlIndent5, stHtmlIndent6;

	cdocobject* fParent = nullptr;
	cpage* fDrawingPage = nullptr;
	PMRect_ fBBox;
	cproperties fProperties;
	long fColumns = 1;
	long fDrawingColumn = 0;
	PMReal fGutter;
	UID fLayerUID;
	cstring fShapeType;
	ClassID fUIType = 10000;
	PMPoint fScaling = PMPoint(1.0, 1.0);
	PMReal fRotation;
	PMReal fSkew;
	cstring fTextStyle;
	// Read with ->; changed through fTextWrap.edit().
	shared_value<ctextwrap> fTextWrap{ctextwrap::standard()};
	UID fObjectStyleUID;
	UID fTableRef;
	int32 fFitting_refPoint = kTopLeftReferencePoint;
	PMRect_ fFitting_cropAmounts;
	int32 fFitting_fitting = 0;
	ScriptLabels fScriptLabels;
	PMRect_ fInsets;
	cstring fOrigin = "lt";
	cstring fUsername;
	int32 fTabOrder = -1;
	int32 fArticleOrder = -1;
	// Read with ->; changed through fInlineInfos.edit().
	shared_value<inline_infos> fInlineInfos{inline_infos::standard()};
	shape* fShape = nullptr;
	cgroup* fGroupData = nullptr;
	cimg* fImageData = nullptr;
	ctextmodel* fTextData = nullptr;
	// Made on first use (items/itemrecord.h): find() for reading without
	// making one.
	item_record<DataLinkDataTagTextAttr, &make_item_tag> fTag{this};
	item_record<IFramePolicyTag, &make_item_policy> fFramePolicyTag{this};
	// The text chain's links, mirrored (a frame's fNext has it as fPrev).
	// Changed only by link_frames and the destructor, which count the
	// changes (chain_link_changes).
	chierarchy* fNext = nullptr;
	chierarchy* fPrev = nullptr;
	double fTextUsed = 0.0;
	// The flags side by side, so that they take one word between them.
	bool fLock = false;
	bool fFitted = false;
	bool fConstantWidth = true;
	bool fClipToImage = false;
	bool fIsInExport = false;
	bool16 fFitting_autoFit = false;

	// A new item registered under uidref, adopted by parent (a page, a group
	// content or a story) and put on the document's front layer.
	chierarchy(const UIDRef& uidref, cdocobject* parent, const PMRect_& bbox);
	// A deep copy of org under a new UID of parent's database; every pair of
	// old and new UIDs goes to uid_mappings when given.
	chierarchy(chierarchy* org, cdocobject* parent, idlist* uid_mappings);
	chierarchy(const chierarchy&) = delete;
	chierarchy& operator=(const chierarchy&) = delete;
	// Hands the story on to the next frame of the chain (or unlinks the item
	// from its chain), leaves the parent and deletes what the item owns.
	~chierarchy() override;

	cdocobject* get_parent() const override { return fParent; }
	// The tags, the story, the image, the group content, or the first
	// property with that interface ID.
	cdocobject* QueryInterface(PMIID id) override;

	// --- tree and paths ---
	virtual int32 GetChildCount() const;
	virtual UID GetChildUID(int32 n) const;
	virtual chierarchy* QueryChild(int32 n) const;
	virtual chierarchy* QueryParent() const;

	// The Vomra group of the item, kept in its placeholder tag: the group id
	// (the UID of the item that heads the group; 0 for none), stored as it
	// is, and in the head's tag the list of members.
	long vomra_group() const;
	void set_vomra_group(long id);
	// The head's members besides the head itself, in the order they joined.
	std::vector<long> vomra_members() const;
	void set_vomra_members(const std::vector<long>& members);
	// Adds uid to the member list unless it is listed; removes its entry.
	void add_vomra_member(long uid);
	void remove_vomra_member(long uid);
	virtual UID GetParentUID() const;
	virtual UIDList GetChildren() const;
	virtual UID GetSpreadUID() const;
	virtual int32 GetNumPaths() const;
	virtual void GetNthPath(int32 pathIndex, PMPathPointList& points) const;
	virtual int32 GetNumPoints(int32 pathIndex) const;
	virtual PMPathPoint GetNthPoint(int32 pathIndex, int32 n) const;
	// Takes the item out of its parent without deleting it.
	virtual void rmv_from_parent(bool handleInlinesToo);

	// --- classification ---
	virtual Type get_type() const;
	virtual cpage* get_page() const;
	virtual chierarchy* get_top_frame();
	virtual int32 get_z_order() const;
	virtual bool is_pop();
	// Debug text for kFormatDebug; -1 and nothing for the other formats.
	virtual ErrorCode write(cstring& out, Format format);

	// --- geometry ---
	virtual ErrorCode scale(const PMReal& sx, const PMReal& sy, bool recalcImagePos);
	virtual PMPoint get_scale(bool internal) const;
	virtual ErrorCode rotate(const PMReal& angle, const PMPoint& refPoint, bool recalcImagePos,
		bool refPointInInnerCoordinates);
	virtual PMReal get_rotate() const { return fRotation; }
	virtual ErrorCode skew(const PMReal& angle, bool recalcImagePos);
	virtual PMReal get_skew() const { return fSkew; }
	virtual UIDList get_chain() const;
	// The frame this item hangs on by a magnet of its side 7, else of its
	// side 5 (side receives 7 or 5); an empty reference and side -1 when
	// there is none.
	UIDRef get_incoming_magnet(long& side) const;
	// Makes the item a text frame with a new story of its own (other content
	// goes); nothing when it is one already.
	virtual void convert_to_textframe();
	// The box of a path kind: kStrokePath (and every kind of a "Line" item or
	// an item without stroke weight) is fBBox; the other kinds follow the
	// stroke weight and alignment. A group unites its members' boxes. With
	// contourAlign the alignment is stored there (kinds other than
	// kStrokePath with a stroke) and the box is inset towards the path.
	virtual PMRect_ get_bbox(PathType pathType, int32* contourAlign) const;
	// Replaces the box (clears fFitted, sets fConstantWidth); the group of a
	// member recomputes its box.
	virtual void set_bbox(const PMRect_& r);
	// Moves the left-top corner to lt, or the box by d; a group moves its
	// members along, a member updates its group's box.
	virtual void MoveTo(const PMPoint& lt);
	virtual void MoveRel(const PMPoint& d);
	// New width and height (a negative component keeps that dimension);
	// the reference point keeps its place, also on a rotated item. Refits
	// the content when fFitting_autoFit is set. Always 0.
	virtual ErrorCode resize(const PMPoint& isz, PMRect_::ReferencePointPosition irefPoint);
	virtual PMReal get_strokewidth() const;
	// The largest item of this item's proportions that, rotated by in_theta
	// degrees, fits into bbox: its unrotated size and where its origin corner
	// goes, relative to bbox's top-left corner (innerrect.cpp). unique is
	// set false; minSize is not used. 0, or 1113 (size and position (0, 0))
	// for a box 4 pt or less wide or high or an item without width.
	virtual ErrorCode calc_inner_rect(const PMRect_& bbox, const PMReal& in_theta, PMPoint& out_size,
		PMPoint& out_pos, bool& unique, const PMReal& minSize);

	// --- the image in the frame (imageplacement.cpp) ---
	// Places the file path (an empty path drops the image's file, 0 in any
	// case) and makes the frame an image frame: group content and story go.
	// -48 for a folder, -1 without database, else the image's set_path.
	// pos is not used; clipping (copied; the default settings when null)
	// applies to a new image only.
	virtual ErrorCode set_image(const cstring& path, const PMPoint& pos, clipinfo* clipping, int32 pdf_page,
		int32 pdf_cropTo);
	// Sets fClipToImage. Always 0.
	virtual ErrorCode cliptoimage();
	// Resizes the frame to its image from the top left corner and centres
	// the image. noImageErr (101) without image.
	virtual ErrorCode fitframe();
	// Scales the image into the frame less inset on every side (keeping its
	// proportions or not) and moves it to the top left corner. 101 without
	// image or for an image without size.
	virtual ErrorCode fitcontent(bool proportional, const PMReal& inset);
	// Moves the image to a reference point of the frame, inset from the
	// edges (the centred rows and columns ignore the inset); rotated images
	// and rotated or skewed frames are taken into account. 101 without image.
	virtual ErrorCode align_image(PMRect_::ReferencePointPosition refPoint, const PMReal& inset);
	// Sets the image position (or moves it by pos). 101 without image.
	virtual ErrorCode set_imagepos(const PMPoint& pos, bool isAbsolutePos);
	// Sets the displayed size without moving the image. 101 without image.
	virtual ErrorCode set_imagesize(const PMPoint& sz);
	// (fPos, fPos + fSize) of the image; the empty rectangle without image.
	virtual PMRect_ get_imagerect();

	// --- paths (item_paths.cpp) ---
	// The free shape as a new kit path (every y times yscale); -1 without kit
	// or shape. startPoint, when given, receives the unscaled first anchor of
	// each sub path in turn. The caller deletes the path.
	virtual int get_path(PDF* p, const PMReal& yscale, PMPoint* startPoint = nullptr);
	// Offset outlines (text wraps, insets): grown by distance (shrunk when
	// negative), one-sided by lean (0 none, 1 towards the right edge of
	// bounds, 2 towards the left edge). A new kit path or -1. The first form
	// takes the item's shape (the outlines of all sub paths in one kit
	// path), the second one sub path scaled by (scalex, scaley), the third a
	// path that exists in the kit.
	virtual int outline_path(PDF* p, const PMReal& distance, int32 lean, double scaley, chierarchy* bounds);
	virtual int outline_path(PDF* p, PMPathPointList* pl, const PMReal& distance, int32 lean, double scalex,
		double scaley, chierarchy* bounds);
	virtual int outline_path(PDF* p, int inpath, const PMReal& distance, int32 lean, double scaley,
		chierarchy* bounds);

	// --- corner shapes (ccorner.cpp) ---
	// The rectangle bbox with the corners of corners as a new kit path; -1
	// only without kit. in_outset (the stroke weight) widens or narrows the
	// corners by align (0 centre, 1 inside, 2 outside); cap and strokeW are
	// not used.
	virtual int get_rect_path(PDF* p, const PMRect_& bbox, ccorner* corners, double in_outset, int32 align,
		const cstring& cap, double strokeW);
	// Appends one corner of kind type from p1 (where the path is) to p2;
	// corner 0 top right, 1 bottom right, 2 bottom left, 3 top left. Answers
	// path.
	virtual int add_corner_to_path(PDF* p, int path, const cstring& type, const PMPoint& p1, const PMPoint& p2,
		double outset, int corner, bool forTextWraps);
	// The smaller of w and h; direction is not used.
	virtual PMReal get_corner_limit(const PMReal& w, const PMReal& h, int direction = 0) const;
	// Outline of a text frame for the text flow: the shape flipped upside
	// down, else the corner rectangle of the inner box; -1 for neither.
	virtual int get_corner_path(PDF* p);
	// The factors that map the kit path's extent onto the box of pathType; 1
	// where the path has no extent. Always -1 (no caller reads it).
	virtual ErrorCode get_path_scale(PDF* p, int path, PMReal& scalex, PMReal& scaley, PathType pathType);

	// --- frame strokes (framestroke.cpp) ---
	// Strokes the item's outline (rectangle, corner rectangle or own path) in
	// a stroke type, honouring the stroke alignment for rectangles; is_blue
	// draws on the plain box whatever the alignment; opacity >= 0 is a fill
	// opacity for corner squares and dots. -1 without kit, 0 for a weight of
	// 0 or less, else the result of the last outline drawn.
	virtual ErrorCode draw_stroke(PDF* p, ccorner* corners, const stroke_style& style, bool is_blue, double opacity);
	// The stages of draw_stroke (framestroke.cpp): solid and multi-line
	// types, dashed and dotted rectangles, dashed shapes and corner
	// rectangles.
	struct stroke_pass;
	ErrorCode stroke_solid_kinds(stroke_pass& s);
	ErrorCode stroke_dashed_rect(stroke_pass& s, double opacity);
	ErrorCode stroke_dashed_outline(stroke_pass& s);
	// Strokes (action) the rectangle bb (path -1) or the kit path, in col at
	// tint and linewidth: a corner path is placed at bb's origin; with
	// scalePath (the item's own shape) the path is fitted to the stroke box
	// and placed by its bounds at bb's left top corner. -1 without kit, else
	// 0 (also for no colour or width).
	virtual ErrorCode draw_stroke_path(PDF* p, PMRect_& bb, int path, ccolor* col, double tint, double linewidth,
		const cstring& cornerOpts, const cstring& action, bool scalePath);
	// Appends the outline of bbox with corner arcs of radius o2 to the
	// current path without painting it.
	static void draw_round_rect(PDF* p, PMRect_ bbox, const PMReal& o2);
	// " round=%f" ("rounded") or " round=-%f" ("inverse") with the simple
	// corner's radius when above 0; empty otherwise.
	static cstring get_corner_opts(ccorner* corners);
	// Single members.
	PMReal GetRotationAngle() const { return fRotation; }
	PMRect_ GetStrokeBoundingBox() const { return get_bbox(kStrokePath, nullptr); }
	// The matrix does not change the answer.
	PMRect_ GetStrokeBoundingBox(const PMMatrix&) const { return get_bbox(kStrokePath, nullptr); }
	PMRect_ GetPathBoundingBox() const { return get_bbox(kOuterPath, nullptr); }
	// get_insets (which looks the corner property up) on a const item.
	PMRect_ GetRectInset() const { return const_cast<chierarchy*>(this)->get_insets(); }
	UID GetLayerUID() const { return fLayerUID; }
	bool is_locked() const { return fLock; }
	void lock(bool on) { fLock = on; }
	// --- the item in its document (chierarchy_document.cpp) ---
	// Copies the frame attributes of the object style (found along its
	// based-on chain) into the item: stroke, fill, tints, overprint, the
	// paragraph style name, text insets, vertical justification (also of the
	// story), opacities (above 1 read as percentages) and blend modes, and
	// the four live corners. With clearOverrides or
	// applyEmptyCategoriesWithRoot an attribute the style lacks comes from
	// the document's root object style; otherwise the item keeps it. Records
	// the style's UID in fObjectStyleUID. 0; -1 for a null style or one
	// whose document cannot be reached.
	virtual ErrorCode apply_style(cstyle* style, bool clearOverrides, bool applyEmptyCategoriesWithRoot);
	// The name of the item's layer; the standard layer name of the run
	// without layer or when the layer is not found.
	virtual cstring get_layer() const;
	// Puts the item on the layer of that name, made when the document has
	// none: 0. An empty name takes the item off its layer (fLayerUID 0) and
	// answers -1; -1 and no change without database or document.
	virtual ErrorCode set_layer(const cstring& layerName);
	// The name of an item nobody named: the file name of its image
	// ("#GraphicFrameName" when empty), else the text of its story
	// ("#TextFrameName" when empty), else "#RectangleFrameName" (groups
	// too). Over 32 bytes it is cut to 32 bytes, at a character boundary,
	// and "..." appended.
	virtual cstring GetDefaultPageItemName();
	virtual cstring GetUserAssignedPageItemName() const { return fUsername; }
	virtual void SetUserAssignedPageItemName(const cstring& name) { fUsername = name; }

	void set_drawing_page(cpage* pg) { fDrawingPage = pg; }
	cpage* get_drawing_page() const { return fDrawingPage; }
	// Appends prop (replacing one of the same interface ID); owns it. Null is
	// ignored.
	void add_property(cproperty* prop);
	void set_insets(const PMRect_& r) { fInsets = r; }
	// fInsets; all four sides the left inset for items with a free shape or
	// complex corners.
	PMRect_ get_insets();

	// ---- PDF drawing: chierarchy_export.cpp, item_effects.cpp, strokes.cpp ----
	// Draws the item (kExport) or hands the done pass to its story or image
	// (kExportDone). -1 for a null p or, when drawing, an item without
	// parent; 0 when nothing is drawn or all went well (an item with a
	// number that is not finite or out of range is not drawn and recorded
	// as an export problem); otherwise the result of the content. Save and
	// restore stay balanced; fIsInExport is set only while the call runs.
	ErrorCode export_(PDF* p, ExportState state, bool doDraw) override;
	// Sets in_col at tint as the kit colour for key ("fill" or "stroke").
	// 0 when set from the colour's values; -1 otherwise (no kit, no or an
	// invalid colour, no database or document; "none" sets white and is -1
	// too). The kit colour is unchanged on every other failure.
	static ErrorCode set_color(PDF* p, IDataBase* db, ccolor* in_col, double tint, const cstring& key);
	// Adds the item's transparency effects of one kind to e (which it does
	// not clear); object values fill what is still unset when
	// combineWithFrame is true. Always 0.
	virtual ErrorCode get_effects(EffectType etype, bool combineWithFrame, effects& e);
	// One straight stroke from p1 to p2 in a stroke type (unknown names are
	// drawn solid), over the gap colour when there is one. -1 for a null p,
	// else 0; a zero weight or length draws nothing. Dots and dashes beyond
	// the limits of itemlimits.h become a dash pattern or a solid line, with
	// one warning per item.
	static ErrorCode draw_stroke_line(PDF* p, const PMPoint& p1, const PMPoint& p2, double mir, double rotation,
		IDataBase* db, const stroke_style& style, bool fullDashed, bool drawEndBullets);
	// Dash length dash1 and gap dash2 fitting a whole number of dashes of the
	// type into hypot; (1, 1) for types that are not dashed.
	static void get_dashes(double& dash1, double& dash2, const cstring& strokeType, double istrokeW, double hypot,
		bool fullDashed);
	// ---- end of PDF drawing ----

private:
	// Registration with the parent (page, group content, story) or the
	// no-parent alert.
	void adopt_by_parent(cdocobject* parent);
	void take_front_layer();
	int32 stroke_alignment() const;
};

// Resizes the frame of frameRef to its image at refPoint (an inline frame
// at its bottom right unless refPoint is bottom centre or right centre) and
// centres the image. -1 for the null reference or no page item; otherwise
// the first failing step's code (the steps before it stay done).
// useOuterBBox is not used.
ErrorCode fitframe_to_image(const UIDRef& frameRef, PMRect_::ReferencePointPosition refPoint, bool useOuterBBox);

// Makes `to` the next frame of `from` in a text chain; the story of `to` is
// deleted. -1 when either reference names no page item, when they are the
// same item or when `to` already belongs to the chain of `from`; 0 otherwise.
ErrorCode link_frames(const UIDRef& from, const UIDRef& to);

// How often frame links changed (a link made, a linked frame deleted) since
// the start: what remembers chain places from one call to the next is still
// right while this stays the same.
UInt64 chain_link_changes();
