// The script rows of script tags, object styles, locks, opacity and
// blending, strokes, text wraps and corners of frames: they read their
// arguments and call the operations of edit/frame/framescript.h.

#include <array>
#include <vector>

#include "document/cdocument.h"
#include "edit/frame/frameprops.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "facades/textwrapfacade.h"
#include "script/frame/framerows.h"
#include "script/runtime/framequery.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"

using namespace script;

namespace framerows {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;
using frame::wraps;

namespace {
// One holder for each row that answers with text: script tag, frame info id and object style. Each
// row hands its own to hold_text, so a call of one leaves the holders of the others alone.
scvalues::text_holder stTagText, stInfoText, stStyleText;
bool stFrameNoShadowWarn = false;
}  // namespace

// --- script tags, object styles, locks ---

int64_t SI_set_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 1119;
	// A missing label becomes "Label", the same default as in the get and remove rows, so a tag
	// set without a label is found by them without one.
	return frame::set_script_tag(ref, a.str(1), a.str(2, "Label"));
}

int64_t SI_get_script_tag(cinterpreter& ip, callargs& a)
{
	return scvalues::hold_text(ip, stTagText, frame::get_script_tag(query_frame(ip, a, 0), a.str(1, "Label")));
}

int64_t SI_remove_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 1119;
	return frame::remove_script_tag(ref, a.str(1, "Label"));
}

int64_t SI_count_script_tags(cinterpreter& ip, callargs& a) { return frame::count_script_tags(query_frame(ip, a, 0)); }

int64_t SI_get_nth_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kFrameNotFound;
	cstring key, value;
	const int32 e = frame::get_nth_script_tag(ref, static_cast<int32>(a.integer(1)), key, value);
	if (e == 0) {
		// The count test comes first, so value is not asked for an argument beyond the end. The
		// script may leave out either output, or pass 0 for it, and still get the other.
		if (a.count() > 2 && a.value(2))
			a.write_text(2, key);
		if (a.count() > 3 && a.value(3))
			a.write_text(3, value);
	}
	return e;
}

int64_t SI_set_frameinfoid(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, 1119, ref))
		return e;
	// The id is kept as an ordinary script tag under the label frameInfoId, so the tag rows reach
	// the same entry when given that label.
	return frame::set_script_tag(ref, a.str(1), "frameInfoId");
}

int64_t SI_get_frameinfoid(cinterpreter& ip, callargs& a)
{
	const cstring id = a.count() ? frame::get_script_tag(query_frame(ip, a, 0), "frameInfoId") : cstring();
	return scvalues::hold_text(ip, stInfoText, id);
}

int64_t SI_set_objectstyle(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	return frame::set_objectstyle(ref, a.str(1), a.integer(2, 0) >= 1, a.integer(3, 0) > 0);
}

int64_t SI_get_objectstyle(cinterpreter& ip, callargs& a)
{
	cstring name;
	if (a.count())
		frame::get_objectstyle(query_frame(ip, a, 0), name, a.integer(1, 0) > 0);
	return scvalues::hold_text(ip, stStyleText, name);
}

int64_t SI_set_creationdate(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// The reference comes straight from argument 0, not through query_frame. The pointer is tested
	// before it is followed, and a found item proves that ref is not null for the call below.
	chierarchy* item = ref && *ref ? frame::page_item(*ref) : nullptr;
	if (!item || !item->fTag)
		return kInvalidObjectErr;
	return itemlist::set_creationdate(UIDList(*ref));
}

int64_t SI_lock(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::lock(ref) : kFrameNotFound;
}
int64_t SI_unlock(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::unlock(ref) : kFrameNotFound;
}
int64_t SI_is_locked(cinterpreter& ip, callargs& a) { return frame::is_locked(query_frame(ip, a, 0)) ? 1 : 0; }

// --- opacity, blending, overprint ---

int64_t SI_opacity(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// frame::opacity wants the effect first, then opacity, blend mode and overprint, while the
		// script gives the effect last. Arguments 1 to 4 of 50, 3, 1, 2 are handed on as 2, 50, 3,
		// 1.
		return frame::opacity(r, static_cast<int32>(a.integer(4, 0)), a.number(1),
			static_cast<int32>(a.integer(2, 0x40000000)), static_cast<int32>(a.integer(3, -1)));
	}, 2);
}

int64_t SI_set_blending(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		return frame::opacity(r, static_cast<int32>(a.integer(1)), a.number(2),
			static_cast<int32>(a.integer(3, 0x40000000)), -1);
	}, 3);
}

int64_t SI_set_overprint(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// The blend mode gets the value that the two rows above use for a missing argument; only
		// effect and overprint come from the script.
		return frame::opacity(r, static_cast<int32>(a.integer(1)), -1.0, 0x40000000, static_cast<int32>(a.integer(2)));
	}, 3);
}

int64_t SI_get_opacity(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	// Without a page item the answer is -1.0 and arguments 2 to 4 are not written, so the script
	// has to look at the result before it uses them.
	if (!frame::page_item(ref))
		return callargs::real_result(-1.0);
	const int32 what = static_cast<int32>(a.integer(1, 0));
	a.put_int(2, frame::get_effect_blend(ref, what));
	a.put_int(3, 0);
	a.put_int(4, 0);
	return callargs::real_result(ToDouble(frame::get_opacity(ref, what)));
}

int64_t SI_get_overprint(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const int64_t what = a.integer(1);
	// The range is tested on the 64-bit number: 4294967297 would become 1 when narrowed and pass a
	// later test.
	if (what < 0 || what > 3)
		return 0;
	return frame::get_effect_overprint(ref, static_cast<int32>(what));
}

int64_t SI_get_blendmode(cinterpreter& ip, callargs& a)
{
	return frame::get_blendmode(query_frame(ip, a, 0));
}

// --- strokes ---

int64_t SI_get_stroke(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	frame::stroke_reading s;
	if (const ErrorCode r = frame::get_stroke(ref, s); r != 0)
		return r;
	a.put_int(1, s.lineType);
	// The one weight fills two positions, 2 and 3, which is why the overprint follows at 4.
	put_floats(a, 2, {s.weight, s.weight});
	a.put_int(4, s.overprint);
	a.put_int(5, s.gapOverprint);
	a.put_int(6, s.align);
	put_floats(a, 7, {s.miter});
	return 0;
}

namespace {
// Shadows are not drawn: the first call of a run shows the message once
// (flag), every call answers 0; 1217 without frame.
int64_t not_drawn(callargs& a, bool& flag, const char* message)
{
	// Tested before the flag, so a call without a frame does not use up the single message.
	if (!a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	if (!flag) {
		// Set before the alert opens, so a call that arrives while it is shown finds the flag set.
		flag = true;
		CAlert::ErrorAlert(message);
	}
	return 0;
}
}  // namespace

int64_t SI_shadow(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [](const UIDRef& r) { return frame::shadow(r, UID(), -1, -1, 0, 0, 0); });
}

int64_t SI_noshadow(cinterpreter&, callargs& a)
{
	return not_drawn(a, stFrameNoShadowWarn, "frame::noshadow not available in vomra_pdf.");
}

// --- text wrap ---

int64_t SI_wrap(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int64_t mode = a.integer(1);
	// Any negative mode is passed as -1, so -7 and -1 act alike. Missing margins are passed as
	// -1000.
	return frame::wrap(ref, mode >= 0 ? static_cast<int32>(mode) : -1, a.number(2, -1000.0f),
		a.number(3, -1000.0f), a.number(4, -1000.0f), a.number(5, -1000.0f));
}

int64_t SI_getwrap(cinterpreter& ip, callargs& a)
{
	// query_frame can answer with the running script's own frame when there are no arguments, so
	// the count has to be tested separately to get -1 here.
	if (a.count() == 0)
		return -1;
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref || !frame::page_item(ref))
		return -1;
	PMReal top, left, bottom, right;
	bool8 single = false;
	if (wraps().GetMargins(ref, &top, &left, &bottom, &right, &single) != 0)
		return -1;
	// The facade fills top, left, bottom, right; the script gets left, top, right, bottom. Margins
	// of top 1, left 2, bottom 3 and right 4 arrive in arguments 1 to 4 as 2, 1, 4, 3.
	put_floats(a, 1, {left, top, right, bottom});
	return wraps().GetMode(ref);
}

namespace {
// A flag setter of the wrap facade.
template <class Set>
int64_t set_wrap_flag(cinterpreter& ip, callargs& a, Set set)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// The number is passed unchanged: the flag rows turn anything but 0 into true, and the side
	// row needs the number itself.
	return set(ref, a.integer(1));
}

// A wrap flag of the frame: 1 or 0; failed without a frame argument or when
// the read fails (v, the flag's start value, is what the read leaves alone).
template <class T, class Get>
int64_t get_wrap_flag(cinterpreter& ip, callargs& a, T v, int64_t failed, Get get)
{
	// v is this function's own copy, and its type T must match the pointer that the facade's
	// getter takes: bool16 for the z-order flag, bool8 for the two others.
	if (a.count() == 0 || get(query_frame(ip, a, 0), &v) != 0)
		return failed;
	return v ? 1 : 0;
}
}  // namespace

int64_t SI_wrap_ignore(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return frame::wrap_ignore(r, v != 0); });
}
int64_t SI_wrap_invert(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return frame::wrap_invert(r, v != 0); });
}
int64_t SI_wrap_zorderbased(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return wraps().SetZOrderBasedTextWrap(r, v != 0); });
}
int64_t SI_wrap_side(cinterpreter& ip, callargs& a)
{
	// Stored as given; the name tables and outputs check the range.
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) {
		return wraps().SetSide(UIDList(r), static_cast<IStandOff::side>(v));
	});
}

int64_t SI_getwrap_ignore(cinterpreter& ip, callargs& a)
{
	// This row answers 1 on failure and the other two flag rows 0, so a frame that cannot be read
	// counts as ignoring the wrap.
	return get_wrap_flag(ip, a, bool8(true), 1, [](const UIDRef& r, bool8* v) { return wraps().GetIgnoreWrap(r, v); });
}
int64_t SI_getwrap_invert(cinterpreter& ip, callargs& a)
{
	return get_wrap_flag(ip, a, bool8(false), 0, [](const UIDRef& r, bool8* v) { return wraps().GetInvert(r, v); });
}
int64_t SI_getwrap_zorderbased(cinterpreter& ip, callargs& a)
{
	return get_wrap_flag(ip, a, bool16(false), 0,
		[](const UIDRef& r, bool16* v) { return wraps().GetZOrderBasedTextWrap(r, v); });
}
int64_t SI_getwrap_side(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return -1;
	IStandOff::side s = IStandOff::kBoth;
	if (wraps().GetSide(query_frame(ip, a, 0), &s) != 0)
		return 0;
	return s;
}

// Contour wraps. provisional: the image module's path lookups
// (image::pathindex, image::pathname) replace the kept indexes and the empty
// names.
int64_t SI_wrap_contour(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// Arguments 3 and 5 are not read; they are the name outputs of SI_getwrap_contour, which
	// otherwise uses the same positions. The threshold keeps its low eight bits: 300 becomes 44,
	// and a missing one is 255.
	return wraps().SetContourWrapSettings(UIDList(ref),
		static_cast<IStandOffContourWrapSettings::ContourWrapType>(a.integer(1)), static_cast<int16>(a.integer(2, 0)),
		static_cast<int16>(a.integer(4, 0)), a.number(6, 5.0f), static_cast<uint8>(a.integer(7, 255) & 0xFF),
		a.integer(8, 0) != 0);
}

int64_t SI_getwrap_contour(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return 0;
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	IStandOffContourWrapSettings::ContourWrapType type = IStandOffContourWrapSettings::kInvalid;
	int16 path = 0, alpha = 0;
	PMReal tolerance;
	uint8 threshold = 0;
	bool8 holes = false;
	// Everything is read into locals first, so an error is returned before any argument of the
	// script is changed.
	const ErrorCode e = wraps().GetContourWrapSettings(ref, &type, &path, &alpha, &tolerance, &threshold, &holes);
	if (e != 0)
		return e;
	a.put_int(1, type);
	a.put_int(2, path);
	if (a.count() > 3 && a.value(3))
		a.write_text(3, "");
	a.put_int(4, alpha);
	if (a.count() > 5 && a.value(5))
		a.write_text(5, "");
	put_floats(a, 6, {tolerance});
	a.put_int(7, threshold);
	a.put_int(8, holes ? 1 : 0);
	return 0;
}

// --- corners ---

int64_t SI_set_corner(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	return frame::set_corner(ref, a.integer(1, 0), a.integer(2, 0), a.number(3, 0.0f));
}

int64_t SI_get_corner(cinterpreter& ip, callargs& a)
{
	int64_t shape = 0;
	PMReal radius;
	// Index, shape and radius sit at the positions that SI_set_corner reads, so a script can hand
	// back what it got. Every error of the read becomes -1.
	if (frame::get_corner(query_frame(ip, a, 0), a.integer(1, 0), shape, radius) != 0)
		return -1;
	a.put_int(2, shape);
	put_floats(a, 3, {radius});
	return 0;
}

}  // namespace framerows
