// The script rows of text chains, frame kinds, columns, parents and
// deletion, on the operations of edit/frame/framethread.h.

#include "document/interfaceptr.h"
#include "edit/frame/framescript.h"
#include "edit/frame/framethread.h"
#include "edit/rowcodes.h"
#include "edit/svg/svgcoords.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/frame/framerows.h"
#include "script/frame/frametext_rows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "script/text/textmodel_rows.h"
#include "sdk/iids.h"
#include "sdk/pmpathpoint.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

using namespace script;

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

UIDRef given(const callargs& a, int i)
{
	const UIDRef* r = a.object<UIDRef>(i, kUIDRef);
	return r ? *r : UIDRef::gNull;
}

int64_t SI_link(cinterpreter& ip, callargs& a)
{
	const UIDRef from = query_frame(ip, a, 0);
	const UIDRef to = given(a, 1);
	if (!from || !to)
		return kInvalidObjectErr;
	return frame::link(from, to);
}

int64_t SI_get_link(cinterpreter& ip, callargs& a)
{
	const UIDRef from = query_frame(ip, a, 0);
	if (!from)
		return kInvalidObjectErr;
	UIDRef to;
	long p1 = 0, p2 = 0;
	const ErrorCode r = frame::get_link(from, to, p1, p2);
	if (UIDRef* out = a.object<UIDRef>(1, kUIDRef))
		*out = to;
	return r;
}

int64_t SI_is_inline(cinterpreter&, callargs& a) { return frame::is_inline(given(a, 0)) ? 1 : 0; }

int64_t SI_inlinepos(cinterpreter&, callargs& a)
{
	const UIDRef ref = given(a, 0);
	if (!ref || !frame::is_inline(ref))
		return -1;
	UIDRef out;
	int32 pos = -1;
	if (frame::parent(ref, out, pos, true) != 0)
		return -1;
	return pos;
}

int64_t SI_is_graphicframe(cinterpreter&, callargs& a) { return frame::is_graphicframe(given(a, 0)) ? 1 : 0; }
int64_t SI_is_empty_graphicframe(cinterpreter&, callargs& a)
{
	return frame::is_empty_graphicframe(given(a, 0)) ? 1 : 0;
}
int64_t SI_is_textframe(cinterpreter&, callargs& a) { return frame::is_textframe(given(a, 0)) ? 1 : 0; }

int64_t SI_release_inline(cinterpreter&, callargs& a)
{
	const UIDRef ref = given(a, 0);
	if (!ref || !frame::is_inline(ref))
		return kInvalidObjectErr;
	const float left = a.number(1, -1000.0f), top = a.number(2, -1000.0f);
	ErrorCode r = 0;
	if (!frame::release_inline(ref, r))
		return -1;
	if (a.count() >= 3)
		frame::moveto(ref, PMPoint(left, top), -1);
	return r;
}

// inline_, inline_above, anchor, get_anchor: the text function on the text
// frame's story with the script context moved there for the call. The
// anchoring functions leave the script a range of its own story as they
// set it; get_anchor always restores.
int64_t anchoring(cinterpreter& ip, callargs& a, builtin_fn fn, bool restoreAlways)
{
	if (a.count() == 0)
		return 0;
	const UIDRef ref = given(a, 0);
	if (!ref)
		return kInvalidObjectErr;
	ctextmodel* story = frame::scriptable::get_textmodel(ref, false);
	if (!story)
		return 200;
	frame::scriptable::moved_context moved(ip, story, 0, story->GetPrimaryStoryThreadSpan() - 1);
	if (!restoreAlways)
		moved.keep_range_of(story);
	return frame::scriptable::call_shifted(ip, a, 1, fn);
}

int64_t SI_inline(cinterpreter& ip, callargs& a) { return anchoring(ip, a, textmodel::scriptable::inline_, false); }
int64_t SI_inline_above(cinterpreter& ip, callargs& a)
{
	return anchoring(ip, a, textmodel::scriptable::inline_above, false);
}
int64_t SI_anchor(cinterpreter& ip, callargs& a) { return anchoring(ip, a, textmodel::scriptable::anchor, false); }
int64_t SI_get_anchor(cinterpreter& ip, callargs& a)
{
	return anchoring(ip, a, textmodel::scriptable::get_anchor, true);
}

int64_t SI_create_columns(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return kParameterMissingErr;
	return frame::create_columns(*ref, static_cast<int32>(a.integer(1)), a.number(2, -1.0f));
}

int64_t SI_count_columns(cinterpreter& ip, callargs& a)
{
	PMReal gutter;
	const int32 n = frame::count_columns(query_frame(ip, a, 0), gutter);
	put_floats(a, 1, {gutter});
	return n;
}

// delete_textframe and remove: the running script's passengers that name
// the deleted frame become UID 0.
int64_t SI_delete_textframe(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kFrameNotFound, ref))
		return e;
	const ErrorCode r = frame::delete_textframe(ref);
	cscript* host = dynamic_cast<cscript*>(&ip);
	if (r == 0 && host && host->fPassengers) {
		UIDList& list = *host->fPassengers;
		for (int32 i = 0; i < list.Length(); ++i)
			if (list.GetDataBase() == ref.fDB && list[i] == ref.fUID)
				list.Replace(i, UID());
	}
	return r;
}

int64_t SI_parent(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!ref || !out || !*ref)
		return kItemEmptyErr;
	int32 pos = -1;
	return frame::parent(*ref, *out, pos, false);
}

int64_t SI_textframe(cinterpreter& ip, callargs& a)
{
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!out)
		return kItemEmptyErr;
	if (const UIDRef* ref = a.object<UIDRef>(0, kUIDRef); ref && *ref) {
		int32 pos = -1;
		return frame::parent(*ref, *out, pos, true);
	}
	const UIDRef own = query_frame(ip, a, -1);
	if (!own)
		return kItemEmptyErr;
	*out = own;
	return 0;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framethread.inc"
