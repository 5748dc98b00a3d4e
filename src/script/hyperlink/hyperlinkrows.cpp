// The hyperlink:: rows: URL hyperlinks on text ranges and their readers.
// Hyperlinks reach scripts as ItemRef entries (kUIDRef) naming the start
// mark; see hyperlink.h.

#include "edit/frame/framescript.h"
#include "edit/hyperlink/hyperlink.h"
#include "edit/rowcodes.h"
#include "script/frame/framerows.h"
#include "script/hyperlink/rowtables.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/framequery.h"
#include "script/runtime/strings.h"
#include "script/text/textcontext.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace hyperlink::scriptable {

namespace {

// The longest name a script gets back.
constexpr size_t kNameResult = 1023;

UIDRef* ref_arg(const callargs& a, int i)
{
	// The count is tested first, so an argument left out gives null; callers that write through
	// the pointer must check it.
	return i < a.count() ? static_cast<UIDRef*>(a.object(i, kUIDRef)) : nullptr;
}

UIDRef link_arg(const callargs& a, int i)
{
	// A missing reference becomes an empty UIDRef, which tests false, so callers need no null
	// check.
	const UIDRef* r = ref_arg(a, i);
	return r ? *r : UIDRef();
}

int64_t SI_create_urldest(cinterpreter& ip, callargs& a)
{
	// A frame in slot 2 selects its own story; without one, or with an empty one, the story comes
	// from the run's context.
	const UIDRef* frame = a.object<UIDRef>(2, kUIDRef);
	ctextmodel* story = frame && *frame ? textmodel::story_of_frame(*frame)
										: textmodel::scriptable::query_textmodel(&ip, nullptr);
	if (!story)
		return rowcodes::kTextModelErr;
	UIDRef* result = ref_arg(a, 0);
	// Emptied before the work, so that a failed call does not leave an earlier link in the
	// script's variable.
	if (result)
		*result = UIDRef();
	// The new link goes to a local first and reaches the script's reference only when to_url
	// returns 0.
	UIDRef created;
	const long r = to_url(created, a.str(1), UIDRef(), story, static_cast<long>(a.integer(3)),
		static_cast<long>(a.integer(4)), a.str(5));
	if (r == 0 && result)
		*result = created;
	return r;
}

int64_t SI_name(cinterpreter& ip, callargs& a)
{
	// Cut at a character boundary, as every bounded text result is.
	return ip.own_result(a, cut_utf8(name(link_arg(a, 0)), kNameResult));
}

int64_t SI_destination(cinterpreter&, callargs& a)
{
	const UIDRef d = destination(link_arg(a, 1));
	// Without a destination the reference in slot 0 keeps what it held, and the answer is 0.
	UIDRef* result = ref_arg(a, 0);
	if (!d || !result)
		return 0;
	*result = d;
	return a.value(0);
}

int64_t SI_visible(cinterpreter&, callargs& a) { return visible(link_arg(a, 0)) ? 1 : 0; }

int64_t SI_borderwidth(cinterpreter&, callargs& a)
{
	long style = 0;
	const long w = borderwidth(link_arg(a, 0), style);
	// A negative width is a failure, and slot 1 is then left as it was.
	if (w >= 0)
		a.put_int(1, style);
	return w;
}

int64_t SI_hilight(cinterpreter&, callargs& a) { return hilight(link_arg(a, 0)); }

int64_t SI_color(cinterpreter&, callargs& a)
{
	if (UIDRef* result = ref_arg(a, 0))
		*result = UIDRef();
	return 0;
}

int64_t SI_appearance(cinterpreter&, callargs& a)
{
	const UIDRef link = link_arg(a, 0);
	// Tested before the other arguments are read: there is nothing to change without a link.
	if (!link)
		return kParameterMissingErr;
	const UIDRef colour = link_arg(a, 3);
	// Slots 4 and 5 may be left out and then count as -1. Of the colour reference just the UID is
	// passed on.
	return appearance(link, static_cast<long>(a.integer(1)), static_cast<long>(a.integer(2)), colour.fUID,
		static_cast<long>(a.integer(4, -1)), static_cast<long>(a.integer(5, -1)));
}

int64_t SI_get_source(cinterpreter& ip, callargs& a)
{
	UIDRef* result = ref_arg(a, 1);
	if (result)
		*result = UIDRef();
	long start = -1, end = -1;
	int64_t v = 0;
	// A start alone stands for both ends: 5 gives 5 to 5, while 5 and 9 give 5 to 9. With neither,
	// both stay -1.
	if (a.count() > 2 && a.get_int(2, v))
		start = end = static_cast<long>(v);
	if (a.count() > 3 && a.get_int(3, v))
		end = static_cast<long>(v);
	const UIDRef frame = frame::scriptable::query_frame(ip, a, 0);
	if (!frame)
		return 0;
	const UIDRef found = get_source(frame, start, end);
	if (!found)
		return 0;
	// Reached only when a link was found; otherwise the script's two position arguments stay
	// unchanged.
	a.put_int(2, start);
	a.put_int(3, end);
	// Without a reference in slot 1 to fill, the caller gets the link's bare UID number.
	if (!result)
		return static_cast<int64_t>(found.fUID.uid);
	*result = found;
	return a.value(1);
}

}  // namespace

}  // namespace hyperlink::scriptable

#include "builtin_table_hyperlinkrows.inc"
