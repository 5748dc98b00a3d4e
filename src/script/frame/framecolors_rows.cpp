// The colour rows of frames and their colour read-backs, on the
// operations of edit/frame/framescript.h.

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "facades/itemref.h"
#include "script/frame/framerows.h"
#include "script/runtime/framequery.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"

using namespace script;

namespace framerows {

namespace {

// The colour rows' common end: fill colour, join, cap and tint.
int64_t fill(callargs& a, UID colour, int joinAt, float tint)
{
	// ref is followed without a test, so a caller must first have found a UIDRef in argument 0.
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// Join and cap sit side by side: with joinAt 2, as in SI_color, they are arguments 2 and 3. A
	// missing one is passed as -1.
	return frame::color(*ref, colour, static_cast<int32>(a.integer(joinAt, -1)),
		static_cast<int32>(a.integer(joinAt + 1, -1)), tint);
}

// Writes a colour's name, space, components and tint (percent) into the
// arguments from first on.
void put_colour(callargs& a, int first, const frame::colour_reading& c)
{
	if (first < a.count() && a.value(first))
		a.write_text(first, c.name);
	// With first at 1 the name goes to argument 1, the space to 2, the components to 3 to 6 and
	// the tint to 7.
	a.put_int(first + 1, c.space);
	put_floats(a, first + 2, {c.components[0], c.components[1], c.components[2], c.components[3]});
	put_floats(a, first + 6, {c.tintPercent});
}

// The argument positions of the stroke rows after their colours.
struct stroke_args {
	// A position of -1 marks a value the row has no argument for, such as the tints in the RGB and
	// CMYK rows.
	int weight, tint, overprint, type, gapTint, gapOverprint, align, miter;
};

// Sets what the arguments ask for (negative or missing: unchanged).
int64_t stroke_with(callargs& a, UID colour, UID gap, const stroke_args& at)
{
	// A negative position and a missing argument both end as -1, so they look the same to
	// frame::stroke.
	auto real = [&](int i) { return i < 0 ? -1.0 : static_cast<double>(a.number(i, -1.0f)); };
	auto whole = [&](int i) { return i < 0 ? -1 : static_cast<int32>(a.integer(i, -1)); };
	return on_frame_object(a, [&](const UIDRef& ref) {
		return frame::stroke(ref, colour, real(at.weight), real(at.tint), whole(at.overprint), whole(at.type), gap,
			real(at.gapTint), whole(at.gapOverprint), whole(at.align), real(at.miter));
	});
}

UID named(const callargs& a, int i)
{
	const std::string n = a.str(i);
	// An empty name gives the null UID without asking cscolor for a colour.
	return n.empty() ? UID() : cscolor::get(n, 0, 0, 0);
}

}  // namespace

int64_t SI_color(cinterpreter&, callargs& a)
{
	if (!a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	const std::string name = a.str(1);
	const UID colour = name.empty() ? UID() : cscolor::get(name, 0, 0, 0);
	return fill(a, colour, 2, a.number(4, -1.0f));
}

int64_t SI_color_rgb(cinterpreter&, callargs& a)
{
	if (!a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	// Join and cap follow the three colour values at 4 and 5. This row has no tint argument, so -1
	// is handed on.
	return fill(a, cscolor::get("", static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)),
		static_cast<long>(a.integer(3))), 4, -1.0f);
}

int64_t SI_color_cmyk(cinterpreter&, callargs& a)
{
	if (!a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	return fill(a, cscolor::get("", a.number(1), a.number(2), a.number(3), a.number(4)), 5, -1.0f);
}

int64_t SI_get_color(cinterpreter& ip, callargs& a)
{
	frame::colour_reading c;
	const ErrorCode r = frame::get_fill_colour(frame::scriptable::query_frame(ip, a, 0), c);
	if (r == 0)
		put_colour(a, 1, c);
	return r;
}

int64_t SI_get_stroke_color(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = frame::scriptable::query_frame(ip, a, 0);
	if (!ref)
		return -1;
	frame::colour_reading c;
	const ErrorCode r = frame::get_stroke_colour(ref, a.integer(1, 0) != 0, c);
	// Argument 1 is an input here, so the outputs start one later than in SI_get_color: name at 2,
	// tint at 8.
	if (r == 0)
		put_colour(a, 2, c);
	return r;
}

}  // namespace framerows

namespace framerows {

int64_t SI_stroke(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	// The gap colour's name takes argument 6, which is why the positions jump from 5 to 7.
	return stroke_with(a, named(a, 1), named(a, 6), {2, 3, 4, 5, 7, 8, 9, 10});
}

int64_t SI_stroke_rgb(cinterpreter&, callargs& a)
{
	auto rgb = [&](int i) {
		return cscolor::get("", static_cast<long>(a.integer(i)), static_cast<long>(a.integer(i + 1)),
			static_cast<long>(a.integer(i + 2)));
	};
	// Without a frame reference no colour is asked for, and stroke_with gets two null UIDs.
	const UID colour = a.object<UIDRef>(0, kUIDRef) ? rgb(1) : UID();
	const UID gap = a.object<UIDRef>(0, kUIDRef) && a.count() >= 9 ? rgb(7) : UID();
	// The gap values start at 7 and take three places, so the gap overprint is at 10.
	return stroke_with(a, colour, gap, {4, -1, 5, 6, -1, 10, 11, 12});
}

int64_t SI_stroke_cmyk(cinterpreter&, callargs& a)
{
	auto cmyk = [&](int i) {
		return cscolor::get("", a.number(i), a.number(i + 1), a.number(i + 2), a.number(i + 3));
	};
	const UID colour = a.object<UIDRef>(0, kUIDRef) ? cmyk(1) : UID();
	const UID gap = a.object<UIDRef>(0, kUIDRef) && a.count() >= 9 ? cmyk(8) : UID();
	// Four values to a colour move everything on: weight at 5, gap values from 8 to 11, gap
	// overprint at 12.
	return stroke_with(a, colour, gap, {5, -1, 6, 7, -1, 12, 13, 14});
}

}  // namespace framerows
