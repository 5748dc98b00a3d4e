#pragma once
// The frame operations the script rows and the other areas call with a
// UIDRef: bounds of every kind, reference points, moves, resizes, rotation,
// skew, scale, script tags, locks, opacity, strokes, text wraps, corners,
// and the name tables of stroke types, joins, caps and wraps.
//
// Failure: integer codes; 1115 missing arguments, 1217 a missing frame
// where one must be given, 1244 no page item, -1 no frame.

#include <cstdint>

#include "base/clist.h"
#include "base/cstring.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/wrapnames.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace Geometry {
// Bounds kinds: 0 outer stroke, 1 path, 3 inner stroke, 4 to 6 the same
// three without rotation; other values count as path bounds.
enum BoundsKindCode : int32 {
	kOuterStrokeBounds = 0,
	kPathBounds = 1,
	kInnerStrokeBounds = 3,
	kRealSizeBounds = 4,
	kRealPathBounds = 5,
	kRealInnerBounds = 6
};
}  // namespace Geometry

namespace frame {

// The bounds of a kind in page coordinates (spread coordinates with
// spreadRel), rotation applied for kinds 0, 1 and 3 unless forExport. -1
// for a reference that names no page item (outputs untouched), else 0.
ErrorCode bbox(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel,
	Geometry::BoundsKindCode kind, bool forExport);
// The same of a page item found already (-1 for null).
ErrorCode bbox(chierarchy* item, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel,
	Geometry::BoundsKindCode kind, bool forExport);
// Pages to the left of the item's page in its spread: their widths.
double spread_offset(chierarchy* item, ErrorCode* err = nullptr);

ErrorCode rotate(const UIDRef& frameRef, float angle, bool disableObservers, int32 refpoint);
ErrorCode skew(const UIDRef& frameRef, float angle, bool disableObservers);
ErrorCode scale(const UIDRef& frameRef, float sx, float sy, bool disableObservers);
ErrorCode get_scale(const UIDRef& frameRef, double& x, double& y);
// Deletes the page item; the caller's reference stays as it is.
ErrorCode remove(const UIDRef& frameRef);

// Script tags (ordered key-value texts; some keys are hidden from the
// listing).
ErrorCode set_script_tag(const UIDRef& frameRef, const cstring& value, const cstring& key);
int32 count_script_tags(const UIDRef& frameRef);
int32 get_nth_script_tag(const UIDRef& frameRef, int32 nth, cstring& key, cstring& value);
bool is_reserved_tag_key(const cstring& key);

// Object styles. The style recorded in the page item: (the frame's
// database, its object style UID), also when no such style exists; the null
// reference for an invalid reference, no page item or no document.
// stylename is emptied and gets the style's name when the style is found.
// doTranslate is not used.
UIDRef get_objectstyle(const UIDRef& frameRef, cstring& stylename, bool doTranslate);
// Applies the document's object style of that name (chierarchy::apply_style
// with clearOverrides and applyEmptyCatWithRoot, its answer): 1244 for an
// invalid reference, -1 without page item, document or such a style.
ErrorCode set_objectstyle(const UIDRef& frameRef, const cstring& stylename, bool applyEmptyCatWithRoot,
	bool clearOverrides);

// Locks: the document model keeps no lock state for page items, so lock and
// unlock change nothing (0) and is_locked answers false.
ErrorCode lock(const UIDRef& frameRef);
ErrorCode unlock(const UIDRef& frameRef);
bool is_locked(const UIDRef& frameRef);

// Keeps one frame unlocked while it lives and locks it again at its end
// when it was locked (or when set_locker asked for it).
class lock_saver {
public:
	explicit lock_saver(const UIDRef& frameRef);
	~lock_saver();
	lock_saver(const lock_saver&) = delete;
	lock_saver& operator=(const lock_saver&) = delete;
	bool was_locked() const { return fWasLocked; }
	void set_locker(bool lockAfterwards) { fWasLocked = lockAfterwards; }

private:
	UIDRef fFrameRef;
	bool fWasLocked = false;
};
// Owning list of savers: clearing with deletion (and the list's end)
// relocks their frames.
class lock_savers : public typedlist<lock_saver> {
public:
	lock_savers() = default;
	lock_savers(const lock_savers&) = delete;
	lock_savers& operator=(const lock_savers&) = delete;
	~lock_savers() { clear(true); }
};

// Name tables (the wrap names: items/wrapnames.h). Every value outside its table gives the table's empty or
// "none" answer.
cstring linestyle_str(int32 lineType);
cstring linestyle_str_html(int32 lineType);
int32 linestyle(const cstring& upperName);
int32 linestyle_pdf(const cstring& upperName);
cstring joinType_str(int32 join);
cstring capType_str(int32 cap);

// Fill colour (a swatch id of the item's document; 0 unchanged), join and
// cap (negative unchanged) and tint (negative unchanged). 115 for no page
// item, else 0.
ErrorCode color(const UIDRef& frameRef, UID colorUID, int32 joinType, int32 capType, const PMReal& tint);
// Stroke and gap colours from swatch ids (0: unchanged).
void stroke_colours(const UIDRef& frameRef, UID colorUID, UID gapUID);
// The stroke: colours from swatch ids (0 unchanged), weight, tints and miter
// limit, overprints, line style (index of the stroke type table) and
// alignment; every negative number leaves its setting unchanged. 115 for no
// page item, else 0.
ErrorCode stroke(const UIDRef& frameRef, UID colorUID, double weight, double tint, int32 overprint, int32 lineType,
	UID gapUID, double gapTint, int32 gapOverprint, int32 align, double miter);
// A colour of a frame as the colour readers give it: the colour's name, its
// space (5 rgb with the components times 255, 6 cmyk, 7 lab, else the
// reader's code for other spaces or no colour), the four components (-1
// without colour) and the tint in percent (100 without tint).
struct colour_reading {
	cstring name;
	int64_t space = 0;
	double components[4] = {-1.0, -1.0, -1.0, -1.0};
	double tintPercent = 100.0;
};
// The fill colour: -1 for no page item, 100 for a frame without fill
// colour, else 0.
ErrorCode get_fill_colour(const UIDRef& frameRef, colour_reading& out);
// The stroke colour, or with gap the gap colour (a frame without one reads
// as other space 0): 115 for no page item, else 0.
ErrorCode get_stroke_colour(const UIDRef& frameRef, bool gap, colour_reading& out);
// Drop shadows are not drawn: the first call of a run shows so once; 0.
ErrorCode shadow(const UIDRef& frameRef, UID colorUID, double opac, int32 blendmode, double dx, double dy,
	double blur);
// Vignettes (feathering) are not drawn either: the first call of a run
// shows so once; 0.
ErrorCode vignette(const UIDRef& frameRef, int32 corner, double width, int32 mode, double outerOpacity,
	double innerOpacity);

// Corners: entry 0 to 4 (IGraphicAttributeUtils::CornerType) gets the
// shape (1 to 5, the rounded corner classes on; others none) and the radius
// (changed when above 0). -1 for an entry outside 0 to 4 or neither shape
// nor radius, 0 otherwise (also for no page item).
ErrorCode set_corner(const UIDRef& frameRef, int64_t entry, int64_t shape, float radius);
// The shape (0 for a class outside the rounded corners) and radius of a
// corner: -1 for no page item, no corners, an entry outside 0 to 4 or a
// corner the facade cannot read, else 0.
ErrorCode get_corner(const UIDRef& frameRef, int64_t entry, int64_t& shape, PMReal& radius);

// Text wrap: the mode (negative unchanged) and the offsets left, top, right,
// bottom (-1000 or less unchanged). -1 for no page item, else the wrap
// facade's answer.
ErrorCode wrap(const UIDRef& frameRef, int32 mode, double left, double top, double right, double bottom);
ErrorCode wrap_ignore(const UIDRef& frameRef, bool ignore);
ErrorCode wrap_invert(const UIDRef& frameRef, bool invert);

// Stored opacity of an effect part in percent; 100 when none is stored.
PMReal get_opacity(const UIDRef& frameRef, int32 what);
// The stored blend mode and overprint of an effect part (0 to 3); 0 for no
// page item, another part or none stored.
int32 get_effect_blend(const UIDRef& frameRef, int32 what);
int32 get_effect_overprint(const UIDRef& frameRef, int32 what);
// The frame's blend mode; -1 for no page item or none stored.
int32 get_blendmode(const UIDRef& frameRef);

// The stroke as its reader gives it: the index of the stroke type in the
// PDF line-style table (0 for none or unknown), the weight, the overprints
// (0 or 1), the alignment and the miter limit (0 for what is not stored).
struct stroke_reading {
	int32 lineType = 0;
	double weight = 0.0;
	int32 overprint = 0, gapOverprint = 0, align = 0;
	double miter = 0.0;
};
// 115 for no page item, else 0.
ErrorCode get_stroke(const UIDRef& frameRef, stroke_reading& out);
ErrorCode opacity(const UIDRef& frameRef, int32 what, const PMReal& opac, int32 blendmode, int32 overprint);

}  // namespace frame

namespace cscolor {
// The id of a swatch of the front document: by exact name (any space), or
// for an empty name the rgb (0..255) or cmyk swatch with those values; a
// missing one is added with those values. UID 0 without front document.
UID get(const cstring& name, long red, long green, long blue);
UID get(const cstring& name, float c, float m, float y, float k);
}  // namespace cscolor

namespace frame {


}  // namespace frame
