// Frame bounds, reference points, moves, resizes, rotation, skew, scale and
// deletion (frameref.h, framescript.h).

#include <cmath>
#include <cstdio>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/frame/policyhooks.h"
#include "facades/itemref.h"
#include "items/refpoint.h"
#include "pdfkit/pdf_api.h"
#include "sdk/pmmatrix.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"


namespace frame {

namespace {

// Reads and changes the placement of page items: bounds, position, size, angle, skew and scale.
// The functions look their item up with page_item() and stop with an error or an empty result when
// there is none. get_bbox() and both bbox() forms lead to one computation, which picks a box by
// kind and, for the kinds that follow rotation, encloses the turned corners. Positive angles turn
// counter-clockwise with y pointing down: 90 degrees about the origin takes (10, 0) to (0, -10).
// Rotating, skewing and scaling apply the layout rules afterwards unless the caller disables them.
PMPoint rotate_about(const PMPoint& q, const PMPoint& pivot, double deg)
{
	const double a = deg * 3.1415926 / 180.0;
	const double dx = ToDouble(q.x - pivot.x), dy = ToDouble(q.y - pivot.y);
	return PMPoint(ToDouble(pivot.x) + dx * std::cos(a) + dy * std::sin(a),
		ToDouble(pivot.y) - dx * std::sin(a) + dy * std::cos(a));
}

// Six kinds share three boxes. A "Real" kind gets the same box as its plain counterpart;
// rotating_kind() makes the difference between them.
chierarchy::PathType path_type(Geometry::BoundsKindCode kind)
{
	switch (kind) {
	case Geometry::kOuterStrokeBounds:
	case Geometry::kRealSizeBounds: return chierarchy::kOuterPath;
	case Geometry::kInnerStrokeBounds:
	case Geometry::kRealInnerBounds: return chierarchy::kInnerPath;
	default: return chierarchy::kStrokePath;
	}
}

// These kinds answer with the upright box around the turned item; the others keep the item's own
// unturned width and height.
bool rotating_kind(Geometry::BoundsKindCode kind)
{
	return kind == Geometry::kOuterStrokeBounds || kind == Geometry::kPathBounds || kind == Geometry::kInnerStrokeBounds;
}

// Bounds of a shaped, rotated frame: its anchor points scaled by the stroke
// and rotated about the stroke box's corner. False when no path is built.
bool shaped_bounds(chierarchy* item, double deg, PMReal& l, PMReal& t, PMReal& r, PMReal& b)
{
	PDF* canvas = open_canvas();
	if (!canvas)
		return false;
	const int path = item->get_path(canvas, 1.0, nullptr);
	if (path == -1)
		return false;
	const double sw = ToDouble(item->get_strokewidth());
	const PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	// The turning point lies half a stroke outside the stroke box's left top corner.
	const PMPoint pivot(ToDouble(box.left) - sw / 2, ToDouble(box.top) - sw / 2);
	const double w = PDF_info_path(canvas, path, "width", "");
	const double h = PDF_info_path(canvas, path, "height", "");
	// Widens the shape by one full stroke width. With w = 100 and sw = 2 the factor is 1.02, so a
	// point at the right edge lands 102 from the pivot, 1 pt beyond the box, as on the left. A
	// flat shape keeps the factor 1, which avoids dividing by zero.
	const double fx = w > 0 ? (w + sw) / w : 1, fy = h > 0 ? (h + sw) / h : 1;
	bool first = true;
	clist_iterator<PMPathPointList> paths(&item->fShape->fPaths);
	for (PMPathPointList* pl = paths.first(); pl; pl = paths.next()) {
		clist_iterator<PMPathPoint> pts(pl);
		for (PMPathPoint* pt = pts.first(); pt; pt = pts.next()) {
			// The shape's points are page coordinates: taken relative to the
			// box before they are widened by the stroke.
			const PMPoint a = pt->GetAnchorPoint();
			PMPoint q(ToDouble(a.x - box.left) * fx + ToDouble(pivot.x), ToDouble(a.y - box.top) * fy + ToDouble(pivot.y));
			q = rotate_about(q, pivot, deg);
			// The first point sets all four sides, since the values handed in mean nothing yet.
			if (first || q.x < l)
				l = q.x;
			if (first || q.x > r)
				r = q.x;
			if (first || q.y < t)
				t = q.y;
			if (first || q.y > b)
				b = q.y;
			first = false;
		}
	}
	PDF_delete_path(canvas, path);
	close_canvas();
	return true;
}

}  // namespace

chierarchy* page_item(const UIDRef& ref)
{
	// The document is looked up among the open ones before the item, so a reference into a
	// database that is not in that list gives null and never reaches item_of().
	if (!ref || !gApp || !gApp->get_doclist()->FindDocByDataBase(ref.fDB))
		return nullptr;
	return item_of(ref);
}

// Sum of the widths of the pages before the item's page in its spread: 0 on the first page, 595 on
// the second if the first is 595 wide. err is written on failure only, so the caller has to preset
// it.
double spread_offset(chierarchy* item, ErrorCode* err)
{
	cpage* page = item ? item->get_page() : nullptr;
	IDataBase* db = item ? item->fUIDRef.fDB : nullptr;
	cdocument* doc = db ? db->get_document() : nullptr;
	if (!page || !doc)
		return 0;
	cspread* spread = doc->spread_of(page);
	const int32 index = doc->get_index_in_spread(page);
	if (!spread || index < 0) {
		if (err)
			*err = 1221;
		return 0;
	}
	double x = 0;
	for (int32 i = 0; i < index; ++i) {
		cpage* before = spread->get_page(static_cast<uint32>(i));
		if (!before) {
			// The widths added so far are still returned along with the error.
			if (err)
				*err = 1219;
			return x;
		}
		x += static_cast<float>(ToDouble(before->fSize.x));
	}
	return x;
}

ErrorCode bbox(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel,
	Geometry::BoundsKindCode kind, bool forExport)
{
	return bbox(page_item(frameRef), l, t, r, b, spreadRel, kind, forExport);
}

ErrorCode bbox(chierarchy* item, PMReal& l, PMReal& t, PMReal& r, PMReal& b, bool spreadRel,
	Geometry::BoundsKindCode kind, bool forExport)
{
	if (!item)
		return -1;
	const PMRect_ box = item->get_bbox(path_type(kind), nullptr);
	const double deg = ToDouble(item->fRotation);
	// Export wants the unturned box. Angles below 1e-8 degrees count as none.
	if (!forExport && std::fabs(deg) > 1e-8 && rotating_kind(kind)) {
		if (!item->fShape) {
			// All corners turn about the left top one. A box of 100 by 50 at the origin, turned by
			// 90 degrees, gives left 0, top -100, right 50, bottom 0.
			const PMPoint lt(box.left, box.top);
			const PMPoint corners[4] = {lt, PMPoint(box.right, box.top), PMPoint(box.right, box.bottom),
				PMPoint(box.left, box.bottom)};
			for (int i = 0; i < 4; ++i) {
				const PMPoint q = rotate_about(corners[i], lt, deg);
				if (i == 0 || q.x < l)
					l = q.x;
				if (i == 0 || q.x > r)
					r = q.x;
				if (i == 0 || q.y < t)
					t = q.y;
				if (i == 0 || q.y > b)
					b = q.y;
			}
		} else
			shaped_bounds(item, deg, l, t, r, b);
	} else {
		l = box.left, t = box.top, r = box.right, b = box.bottom;
	}
	if (spreadRel) {
		// Only x changes, as the pages of a spread are counted side by side.
		const double dx = spread_offset(item);
		l += dx, r += dx;
	}
	return 0;
}

PMRect_ get_bbox(const UIDRef& frameRef, int type)
{
	// The order of this table is the meaning of type, and callers pass plain numbers: the fitting
	// code relies on 4 and 5 being the unturned path and inner boxes. A number outside 0 to 5
	// gives the path bounds.
	static const Geometry::BoundsKindCode kinds[] = {Geometry::kInnerStrokeBounds, Geometry::kPathBounds,
		Geometry::kOuterStrokeBounds, Geometry::kRealSizeBounds, Geometry::kRealPathBounds,
		Geometry::kRealInnerBounds};
	const Geometry::BoundsKindCode kind = type >= 0 && type <= 5 ? kinds[type] : Geometry::kPathBounds;
	PMReal l, t, r, b;
	if (bbox(frameRef, l, t, r, b, false, kind, false) != 0)
		return PMRect_();
	return PMRect_(l, t, r, b);
}

ErrorCode moveto(const UIDRef& frameRef, const PMPoint& lefttop, int32 page)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// A grouped frame takes its outermost group along, so lefttop applies to that group's box.
	chierarchy* top = item->get_top_frame() ? item->get_top_frame() : item;
	// Pages count from 1; 0 or less leaves the item on its page.
	if (page > 0) {
		cdocument* doc = frameRef.fDB->get_document();
		cpage* target = doc ? doc->get_page(static_cast<uint32>(page - 1)) : nullptr;
		if (!target)
			return 1219;
		// The frame (its outermost group) changes page; its position stays
		// page-relative.
		if (target != top->get_page() && top->fParent && top->fParent->fInterfaceID == IID_IPAGE) {
			// The item leaves its old page before the new one takes it, so it is not a child of
			// both. Items whose top frame does not sit directly on a page are not moved across.
			top->rmv_from_parent(false);
			target->add_child(top);
		}
	}
	// A hugely negative x means that no position was given. The page change above has already
	// happened by then.
	if (ToDouble(lefttop.x) < -1e20)
		return -1;
	PMReal l, t, r, b;
	if (bbox(top->fUIDRef, l, t, r, b, false, Geometry::kPathBounds, false) != 0)
		return -1;
	// The move is relative: a left edge at 20 and a target of 50 give +30.
	top->MoveRel(PMPoint(lefttop.x - l, lefttop.y - t));
	return 0;
}

ErrorCode resize(const UIDRef& frameRef, const PMPoint& size, int32 refpoint)
{
	if (!frameRef)
		return -1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return 1244;
	PMPoint sz = size;
	// A horizontal or vertical line keeps its zero extent whatever size is asked for; otherwise it
	// would become slanted.
	if (item->fShapeType == "Line") {
		const PMRect_ path = item->get_bbox(chierarchy::kStrokePath, nullptr);
		if (std::fabs(ToDouble(path.Width())) < 1e-8)
			sz.x = 0;
		if (std::fabs(ToDouble(path.Height())) < 1e-8)
			sz.y = 0;
	}
	const refpoint_data rp(refpoint);
	return item->resize(sz, rp.pos);
}

ErrorCode rotate(const UIDRef& frameRef, float angle, bool disableObservers, int32 refpoint)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// Type 3 is the unturned outer box, so the fixed point is found in the item's own axes.
	const PMRect_ box = get_bbox(frameRef, 3);
	const double w = ToDouble(box.Width()), h = ToDouble(box.Height());
	PMPoint fixed;
	if (refpoint >= 0 && refpoint <= 8) {
		const PMPoint f = refpoint_data::fractions(static_cast<PMRect_::ReferencePointPosition>(refpoint));
		fixed = PMPoint(w * ToDouble(f.x), h * ToDouble(f.y));
	}
	// The output turns an item about the left top corner of its outer box,
	// counter-clockwise on the page for a positive angle (the model's
	// rotation matrix); the box moves so that the fixed point keeps its place
	// on the page under the old and the new angle.
	auto drawn = [&](double deg) {
		PMMatrix m;
		m.Rotate(deg);
		PMPoint q = fixed;
		m.Transform(&q);
		return q;
	};
	// angle is the new rotation, not an addition to the old one. For a box of 100 by 50 held at
	// its centre and turned from 0 to 90, the centre goes from (50, 25) to (25, -50), so the box
	// moves by (25, 75).
	const PMPoint before = drawn(ToDouble(item->fRotation)), after = drawn(angle);
	item->rotate(angle, PMPoint(0, 0), true, false);
	item->MoveRel(PMPoint(before.x - after.x, before.y - after.y));
	if (!disableObservers)
		framepolicy::apply_layout_rules(frameRef, 8);
	return 0;
}

// Locking has no effect here: is_locked() answers false, so a lock_saver neither unlocks nor locks
// anything.
ErrorCode lock(const UIDRef&) { return 0; }
ErrorCode unlock(const UIDRef&) { return 0; }
bool is_locked(const UIDRef&) { return false; }

// The state is taken before unlocking, as the destructor restores from it.
lock_saver::lock_saver(const UIDRef& frameRef) : fFrameRef(frameRef), fWasLocked(is_locked(frameRef))
{
	if (fWasLocked)
		unlock(fFrameRef);
}

lock_saver::~lock_saver()
{
	if (fWasLocked)
		lock(fFrameRef);
}

ErrorCode skew(const UIDRef& frameRef, float angle, bool disableObservers)
{
	if (!frameRef || angle == 90.0f || angle == 180.0f || angle == 270.0f)
		return -1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	const lock_saver unlocked(frameRef);
	// The item takes the angle with the opposite sign.
	item->skew(-angle, true);
	if (!disableObservers)
		framepolicy::apply_layout_rules(frameRef, 8);
	return 0;
}

ErrorCode scale(const UIDRef& frameRef, float sx, float sy, bool disableObservers)
{
	// A zero factor would flatten the item for good, since no later factor could bring its size
	// back.
	if (!frameRef || sx == 0.0f || sy == 0.0f)
		return -1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	const lock_saver unlocked(frameRef);
	// The layout rules run even when scaling failed; the error is handed back after them.
	const ErrorCode e = item->scale(sx, sy, true);
	if (!disableObservers)
		framepolicy::apply_layout_rules(frameRef, 8);
	return e;
}

ErrorCode get_scale(const UIDRef& frameRef, double& x, double& y)
{
	// Set before the lookup, so a failed call still leaves a neutral scale.
	x = y = 1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	const PMPoint s = item->get_scale(true);
	x = ToDouble(s.x), y = ToDouble(s.y);
	return 0;
}

ErrorCode remove(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// Pointers to the item are dangling from here on.
	delete item;
	return 0;
}
}  // namespace frame
