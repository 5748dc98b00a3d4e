// The script rows of frame creation, duplication and shapes
// (edit/frame/framecreate.h).

#include <algorithm>
#include <vector>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "edit/frame/framecreate.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "sdk/calert.h"

using namespace script;

namespace framerows {

namespace {

using frame::scriptable::query_frame;

// The spline points from argument start on: pairs of numbers; 1115 for a
// number without its partner.
ErrorCode scan_points(const callargs& a, int start, std::vector<PMPoint>& points)
{
	points.clear();
	for (int i = start; i < a.count(); i += 2) {
		// With start 11 and 14 arguments, 11 and 12 make a point and 13 has no partner, so the
		// call fails. With 11 arguments or fewer the list stays empty and the answer is 0.
		if (i + 1 >= a.count())
			return kParameterMissingErr;
		points.emplace_back(a.number(i), a.number(i + 1));
	}
	return 0;
}

// The frame of the running script (null when no script runs or it runs for
// no frame).
UIDRef running_frame()
{
	if (!script::gScript)
		return UIDRef::gNull;
	static const std::vector<int64_t> kNoValues;
	static const std::vector<uint8_t> kNoTypes;
	const script::callargs none(*script::gScript, kNoValues, kNoTypes, "frame::create");
	// The argument list is empty on purpose: with nothing at position 0, query_frame falls back to
	// the frame the script runs for.
	return query_frame(*script::gScript, none, 0);
}

// The new frame joins the frame group of the frame the script runs for.
void join_script_group(cinterpreter& ip, const callargs& a, const UIDRef& made)
{
	// -1 is no argument position, so the lookup passes over the script's arguments and asks for
	// its own frame.
	const UIDRef own = query_frame(ip, a, -1);
	// Frames of two different databases are not put into one group.
	if (!own || own.fDB != made.fDB)
		return;
	UIDList list(made);
	itemlist::add_to_vomragroup(&list, own);
}

// The new frame is built for the record of the frame the script runs for.
void pass_build_by(cinterpreter& ip, const callargs& a, const UIDRef& made)
{
	if (const UIDRef own = query_frame(ip, a, -1); frame::page_item(own))
		frame::copy_build_by(own, UIDList(made));
}

int64_t create_frame(cinterpreter& ip, callargs& a, bool marginRelative)
{
	UIDRef* out = a.object<UIDRef>(0, kUIDRef);
	if (!out)
		return kParameterMissingErr;
	const int32 itype = static_cast<int32>(a.integer(1));
	// A missing column count means 0 for a line and 1 for the other types.
	const int32 cols = static_cast<int32>(a.integer(8, itype == frame::kLine ? 0 : 1));
	// With columns the frame counts as a rectangle first and gets its shape afterwards. An oval
	// without a column argument has cols 1, so handed differs from itype and the switch below
	// calls frame::oval on the new frame.
	const int32 handed = cols > 0 ? frame::kRectangle : itype;
	std::vector<PMPoint> points;
	// The points are checked before anything is created, so a number without its partner ends the
	// call while no frame exists yet.
	if (itype == frame::kSpline)
		if (const ErrorCode r = scan_points(a, 11, points); r != 0)
			return r;
	const int32 sides = itype == frame::kPolygon || itype == frame::kStar ? static_cast<int32>(a.integer(11, 7)) : 7;
	const int32 inset = itype == frame::kStar ? static_cast<int32>(a.integer(12, 0)) : 0;
	UIDRef made;
	const ErrorCode r = frame::create(made, nullptr, static_cast<int32>(a.integer(6)), cstring(a.str(7)),
		a.number(2), a.number(3), a.number(4), a.number(5), marginRelative, cols,
		a.number(10, -1.0f), running_frame());
	// The script's reference is written only after this test, so it keeps its old value when
	// creation fails.
	if (r != 0)
		return r;
	*out = made;
	// Has to come before the switch, whose shape cases return at once; this way shaped frames join
	// the group too.
	join_script_group(ip, a, made);
	if (handed != itype) {
		switch (itype) {
		case frame::kOval:
			return frame::oval(made);
		case frame::kPolygon:
			return frame::polygon(made, sides, 0);
		case frame::kStar:
			return frame::polygon(made, sides, inset);
		case frame::kSpline:
			return frame::spline(made);
		default:
			break;
		}
	}
	pass_build_by(ip, a, made);
	return 0;
}

int64_t SI_create(cinterpreter& ip, callargs& a) { return create_frame(ip, a, false); }
int64_t SI_create2(cinterpreter& ip, callargs& a) { return create_frame(ip, a, true); }

int64_t create_text(cinterpreter& ip, callargs& a, bool floats)
{
	UIDRef* out = a.object<UIDRef>(0, kUIDRef);
	if (!out)
		return kParameterMissingErr;
	// The two rows differ only in how the four coordinates are read: as floats, or as whole
	// numbers that are then converted.
	auto coord = [&](int i) { return floats ? a.number(i) : static_cast<float>(a.integer(i)); };
	// A text frame has at least one column: 0 or -3 becomes 1.
	const int32 cols = std::max<int32>(1, static_cast<int32>(a.integer(7, 1)));
	UIDRef made;
	const ErrorCode r = frame::create(made, nullptr, static_cast<int32>(a.integer(5, -1)), cstring(a.str(6)),
		coord(1), coord(2), coord(3), coord(4), true, cols, a.number(8, -1.0f), running_frame());
	if (r != 0)
		return r;
	*out = made;
	join_script_group(ip, a, made);
	pass_build_by(ip, a, made);
	return 0;
}

int64_t SI_create_textframe(cinterpreter& ip, callargs& a) { return create_text(ip, a, false); }
int64_t SI_create_textframe_f(cinterpreter& ip, callargs& a) { return create_text(ip, a, true); }

int64_t SI_duplicate(cinterpreter&, callargs& a)
{
	const UIDRef* src = a.object<UIDRef>(1, kUIDRef);
	if (!src || !*src || !frame::page_item(*src))
		return kFrameNotFound;
	const UIDRef* dest = a.object<UIDRef>(4, kUIDRef);
	cdocument* destDoc = dest && *dest && dest->fDB ? dest->fDB->get_document() : nullptr;
	int32 pg = static_cast<int32>(a.integer(5, -1));
	// A missing page, 0 or a negative number means the page of the source frame.
	if (pg < 1)
		pg = page::get2(*src);
	std::string layer = a.str(6);
	if (layer.empty())
		layer = frame::get_layer(*src);
	UIDRef made;
	const ErrorCode r = frame::duplicate(made, *src, destDoc, pg, cstring(layer), PMPoint(a.number(2), a.number(3)));
	if (r != 0)
		return r;
	// No destination document counts as the same document; otherwise the addresses of the two
	// databases are compared.
	const bool sameDoc = !destDoc || &destDoc->fDB == src->fDB;
	// The duplicate joins the source's group only on request and within one document. An id of 0
	// means that the source has no group.
	if (a.integer(7, 0) != 0 && sameDoc)
		if (const int32 id = itemlist::get_vomragroup(UIDList(*src)); id != 0)
			frame::add_to_vomragroup(made, id);
	// The output is optional: without a reference in argument 0 the duplicate is still made and
	// the answer is 0.
	if (UIDRef* out = a.object<UIDRef>(0, kUIDRef))
		*out = made;
	return 0;
}

int64_t shape_call(cinterpreter& ip, callargs& a, int needed, int which)
{
	// The frame is tested before the number of arguments, so a call with neither frame nor sides
	// answers kInvalidObjectErr, not kParameterMissingErr.
	if (a.count() == 0 || !a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	if (a.count() < needed)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	switch (which) {
	case frame::kOval:
		return frame::oval(ref);
	case frame::kPolygon:
	case frame::kStar:
		return frame::polygon(ref, static_cast<int32>(a.integer(1)), static_cast<int32>(a.integer(2)));
	case frame::kSpline:
		return frame::spline(ref);
	default:
		return frame::rectangle(ref);
	}
}

int64_t SI_rectangle(cinterpreter& ip, callargs& a)
{
	// The reference from on_frame_object is not used, because shape_call looks the frame up again
	// from the arguments.
	return on_frame_object(a, [&](const UIDRef&) { return shape_call(ip, a, 1, frame::kRectangle); });
}
int64_t SI_oval(cinterpreter& ip, callargs& a) { return shape_call(ip, a, 1, frame::kOval); }
int64_t SI_polygon(cinterpreter& ip, callargs& a) { return shape_call(ip, a, 2, frame::kPolygon); }
// needed counts the frame as well: a star must bring three arguments, frame, sides and inset,
// while a polygon gets by with two.
int64_t SI_star(cinterpreter& ip, callargs& a) { return shape_call(ip, a, 3, frame::kStar); }
int64_t SI_spline(cinterpreter& ip, callargs& a) { return shape_call(ip, a, 1, frame::kSpline); }

}  // namespace

}  // namespace framerows

#include "builtin_table_framecreate.inc"
