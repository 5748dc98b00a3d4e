// The script rows of frame bounds, reference points, moves, resizes,
// rotation, skew, scale and deletion, on the operations of
// edit/frame/framescript.h.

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
#include "script/frame/framerows.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "sdk/pmmatrix.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

using namespace script;

namespace framerows {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

// --- bindings ---

int64_t SI_is_valid(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return 0;
	// The pointer is writable because a dead reference is cleared in place. An absent or null
	// reference answers 0 here and is left as it is.
	UIDRef* ref = static_cast<UIDRef*>(a.object(0, kUIDRef));
	if (!ref || !*ref)
		return 0;
	if (frame::page_item(*ref))
		return 1;
	// A dead reference: the entry's object becomes the null reference.
	*ref = UIDRef::gNull;
	return 0;
}

namespace {
// The bounds of the frame of argument 0 (1217 without one) handed to put;
// a failed read answers its code, logged when log is set.
template <class Put>
int64_t frame_bounds(const callargs& a, bool stroke, Geometry::BoundsKindCode kind, bool log, Put put)
{
	return on_frame_object(a, [&](const UIDRef& ref) -> int64_t {
		PMReal l, t, r, b;
		// put runs only after a read that answered 0, so on a failure the script's result entries
		// keep what they held.
		const ErrorCode e = frame::bbox(ref, l, t, r, b, stroke, kind, false);
		if (e != 0) {
			if (log)
				wlog("# frame::bbox failed with error %d\n", static_cast<int>(e));
			return e;
		}
		put(l, t, r, b);
		return 0;
	});
}
}  // namespace

int64_t SI_bbox(cinterpreter&, callargs& a)
{
	// Results and switches share one argument list: the four edges go to entries 1 to 4, the
	// stroke switch is read from 5 and the kind of bounds from 6.
	const Geometry::BoundsKindCode kind = a.integer(6) ? Geometry::kPathBounds : Geometry::kOuterStrokeBounds;
	return frame_bounds(a, a.integer(5) != 0, kind, true,
		[&](PMReal l, PMReal t, PMReal r, PMReal b) { put_floats(a, 1, {l, t, r, b}); });
}

int64_t SI_size(cinterpreter&, callargs& a)
{
	const Geometry::BoundsKindCode kind = a.integer(3) ? Geometry::kRealSizeBounds : Geometry::kRealPathBounds;
	// The size is taken from the edges: left 10, top 20, right 110, bottom 70 gives 100 and 50 in
	// entries 1 and 2.
	return frame_bounds(a, false, kind, false,
		[&](PMReal l, PMReal t, PMReal r, PMReal b) { put_floats(a, 1, {r - l, b - t}); });
}

int64_t SI_refpoint(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref || !*ref)
		return kInvalidObjectErr;
	// A reference whose item is gone is no error: the answer is 0 and entries 2 and 3 stay
	// unwritten.
	chierarchy* item = frame::page_item(*ref);
	if (!item)
		return 0;
	const frame::refpoint_data rp(static_cast<int>(a.integer(1)));
	const PMPoint p = rp.calculate(*ref, 1, 1);
	double x = ToDouble(p.x);
	ErrorCode e = 0;
	// Only x is shifted, and only for a positive argument 4. A code left in e by spread_offset
	// does not stop the write below; it becomes the answer after the point has been handed over.
	if (a.integer(4) > 0)
		x += frame::spread_offset(item, &e);
	put_floats(a, 2, {x, p.y});
	return e;
}

namespace {
// moveto and resize: 1115 with fewer than 3 arguments; a null frame pointer
// does nothing (0), the null reference gives -50.
template <class Op>
int64_t place(callargs& a, Op op)
{
	// The pointer has to be tested before the reference behind it, as the two cases answer
	// differently. Arguments 1 and 2 reach op as one point, which is a position for moveto and a
	// width and height for resize.
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return 0;
	if (!*ref)
		return -50;
	return op(*ref, PMPoint(a.number(1), a.number(2)));
}
}  // namespace

int64_t SI_moveto(cinterpreter&, callargs& a)
{
	// An omitted page is passed on as -1, so page 0 stays distinct from no page given.
	const int32 page = static_cast<int32>(a.integer(3, -1));
	return place(a, [&](const UIDRef& r, const PMPoint& p) { return frame::moveto(r, p, page); });
}

int64_t SI_resize(cinterpreter&, callargs& a)
{
	const int32 refpoint = static_cast<int32>(a.integer(4, 0));
	return place(a, [&](const UIDRef& r, const PMPoint& p) { return frame::resize(r, p, refpoint); });
}

int64_t SI_rotate(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// Argument 4 counts as set when omitted, and otherwise only when it is exactly 1: a 2
		// gives false just as 0 does. The reference point falls back to 4.
		return frame::rotate(r, a.number(1), a.integer(4, 1) == 1, static_cast<int32>(a.integer(5, 4)));
	});
}

int64_t SI_skew(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) { return frame::skew(r, a.number(1), a.integer(5, 1) == 1); });
}

int64_t SI_scale(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		return frame::scale(r, a.number(1), a.number(2), a.integer(5, 1) == 1);
	});
}

int64_t SI_get_rotate(cinterpreter& ip, callargs& a)
{
	chierarchy* item = frame::page_item(query_frame(ip, a, 0));
	if (!item)
		return callargs::real_result(0.0);
	// The angle travels as the return value; entries 1 and 2 are set to 0. Without an item they
	// are not touched.
	put_floats(a, 1, {0.0, 0.0});
	return callargs::real_result(ToDouble(item->get_rotate()));
}

int64_t SI_get_skew(cinterpreter& ip, callargs& a)
{
	chierarchy* item = frame::page_item(query_frame(ip, a, 0));
	if (!item)
		return callargs::real_result(0.0);
	const double s = ToDouble(item->get_skew());
	// The script sees the skew with its sign turned, so -12.5 is answered as 12.5. Zero is handled
	// apart because negating 0.0 gives -0.0, which can print with a minus sign.
	return callargs::real_result(s != 0.0 ? -s : 0.0);
}

int64_t SI_get_scale(cinterpreter& ip, callargs& a)
{
	double x, y;
	// x and y have no starting value and may be read only after get_scale answered 0.
	if (frame::get_scale(query_frame(ip, a, 0), x, y) != 0)
		return -1;
	put_floats(a, 1, {x, y});
	return 0;
}

// The box the frame had at creation, as its placeholder tag remembers it
// (slot 44, "left top right bottom"); values not remembered are 0.
int64_t SI_bbox_on_creation(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& ref) {
		int64_t number = 0;
		cstring text;
		frame::get_tag_value(ref, frame::kSlotOldFrame, number, text);
		double v[4] = {0, 0, 0, 0};
		// sscanf stops at the first value it cannot read and leaves the rest alone: "10 20" gives
		// 10, 20, 0, 0, and an empty text gives four zeros.
		std::sscanf(text.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
		put_floats(a, 1, {v[0], v[1], v[2], v[3]});
		return int64_t{0};
	});
}

int64_t SI_getbbox_before_adapt(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kInvalidObjectErr, ref))
		return e;
	// The hook is optional; without one the answer is -1 once the frame itself has been found.
	const auto boxes = framepolicy::get_hooks().get_original_boxes;
	PMRect_ fbox, ibox;
	PMPoint iscale;
	if (!boxes)
		return -1;
	if (const ErrorCode r = boxes(fbox, ibox, iscale, ref))
		return r;
	// Eight values fill entries 1 to 8, the four edges of fbox first and those of ibox after them.
	put_floats(a, 1, {fbox.left, fbox.top, fbox.right, fbox.bottom, ibox.left, ibox.top, ibox.right, ibox.bottom});
	return 0;
}

}  // namespace framerows
