// The script rows of a frame's visibility, printing, names, layer, stacking
// order and master item overrides, on the operations of
// edit/frame/framelayers.h.

#include <algorithm>
#include <memory>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/idatabase.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametext.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/masterspreadutils.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/framequery.h"
#include "script/runtime/strings.h"
#include "sdk/iids.h"
#include "text/ctextmodel.h"

using namespace script;

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

// Rows here unpack the script's arguments, resolve a frame, and pass the work to the frame
// operations or to Arranger, whose result becomes the script's return value. The paired rows share
// a helper and differ in one flag or enum value: layer_move for layer moves, front_back for
// position tests, zmove for stacking. Master item rows also write a found or created reference
// into an optional output argument, and do so only on success. The code for a missing frame
// differs between rows (kItemEmptyErr, kFrameNotFound, -1 or 0), and scripts see it, so these
// codes are not interchangeable.
constexpr int64_t kCannotMoveSubFrameToLayerErr = 1274;

int64_t SI_hide(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::show(ref, false) : kItemEmptyErr;
}

int64_t SI_show(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	// Without argument 1 the frame is shown; 0 hides it, which makes this row cover SI_hide as
	// well.
	return ref ? frame::show(ref, a.integer(1, 1) != 0) : kItemEmptyErr;
}

int64_t SI_is_hidden(cinterpreter& ip, callargs& a)
{
	return a.count() > 0 && frame::is_hidden(query_frame(ip, a, 0)) ? 1 : 0;
}

int64_t SI_set_printable(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = a.count() > 0 ? query_frame(ip, a, 0) : UIDRef::gNull;
	if (!ref)
		return -1;
	// Exactly 1 turns printing on, so 2 or -1 turn it off, unlike SI_show, where a nonzero value
	// counts as yes.
	return frame::set_printable(ref, a.integer(1, 1) == 1);
}

int64_t SI_get_printable(cinterpreter& ip, callargs& a)
{
	return frame::get_printable(a.count() > 0 ? query_frame(ip, a, 0) : UIDRef::gNull) ? 1 : 0;
}

int64_t SI_set_name(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kItemEmptyErr, ref))
		return e;
	return frame::set_name(ref, cstring(a.str(1).c_str()));
}

int64_t SI_get_name(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = a.count() > 0 ? query_frame(ip, a, 0) : UIDRef::gNull;
	return ip.own_result(a, frame::get_name(ref, a.integer(1, 0)));
}

int64_t SI_get_layer(cinterpreter& ip, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// A missing or null frame is not an error here: the script receives this text in place of a
	// layer name.
	const cstring name = ref && *ref ? frame::get_layer(*ref) : cstring("No layer found");
	return put_text_or_0(ip, a, 1, name);
}

int64_t layer_move(cinterpreter& ip, callargs& a, bool byIndex)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kFrameNotFound;
	const std::string name = byIndex ? std::string() : a.str(1);
	// Only the name variant can fail here; the index variant leaves name empty on purpose and
	// takes its target from argument 1 later.
	if (!byIndex && name.empty())
		return rowcodes::kCannotFindLayer;
	const bool withGroup = a.integer(2, 0) != 0, unlock = a.integer(3, 0) != 0;
	// An inline frame is refused unless the caller agrees to move what contains it.
	if (frame::is_inline(ref) && !withGroup)
		return kCannotMoveSubFrameToLayerErr;
	// What moves is the top group, not the frame itself. For a frame inside group G, top is G:
	// without withGroup the call is refused, with it G moves as a whole. An ungrouped frame is its
	// own top and passes either way.
	const UIDRef top = frame::get_top_group(ref);
	if (top != ref && !withGroup)
		return kCannotMoveSubFrameToLayerErr;
	return byIndex ? frame::move_to_layer(top, static_cast<int32>(a.integer(1)), unlock)
				   : frame::move_to_layer(top, cstring(name), unlock);
}

int64_t SI_move_to_layer(cinterpreter& ip, callargs& a) { return layer_move(ip, a, false); }
int64_t SI_move_to_ilayer(cinterpreter& ip, callargs& a) { return layer_move(ip, a, true); }

int64_t SI_get_z_order(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return -1;
	return frame::get_z_order(query_frame(ip, a, 0), a.integer(1, 0) == 1);
}

int64_t front_back(cinterpreter& ip, callargs& a, bool front)
{
	return a.count() > 0 && frame::in_front_or_back(query_frame(ip, a, 0), front) ? 1 : 0;
}
int64_t SI_is_in_front(cinterpreter& ip, callargs& a) { return front_back(ip, a, true); }
int64_t SI_is_at_back(cinterpreter& ip, callargs& a) { return front_back(ip, a, false); }

int64_t zmove(cinterpreter& ip, callargs& a, Arranger::ZMoveType how)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kFrameNotFound, ref))
		return e;
	// This must stay a named local: it lives until the return, so ZMove runs while it is in force.
	// An unnamed temporary would be destroyed before the move.
	frame::lock_saver saver(ref);
	return Arranger().ZMove(ref, how);
}
int64_t SI_bring_to_front(cinterpreter& ip, callargs& a) { return zmove(ip, a, Arranger::kToFront); }
int64_t SI_bring_forward(cinterpreter& ip, callargs& a) { return zmove(ip, a, Arranger::kForward); }
int64_t SI_send_backward(cinterpreter& ip, callargs& a) { return zmove(ip, a, Arranger::kBackward); }
int64_t SI_send_to_back(cinterpreter& ip, callargs& a) { return zmove(ip, a, Arranger::kToBack); }

int64_t SI_is_overriden_masteritem(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = a.count() > 0 ? query_frame(ip, a, 0) : UIDRef::gNull;
	UIDRef master;
	if (!ref || !frame::is_overriden_masteritem(ref, master))
		return 0;
	// The output reference is optional, so a script can ask the yes/no question alone; on a 0
	// answer its variable keeps the old value.
	if (UIDRef* out = a.object<UIDRef>(1, kUIDRef))
		*out = master;
	return 1;
}

int64_t SI_is_masteritem_overriden(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	UIDRef local;
	if (!ref || !frame::is_masteritem_overriden(ref, static_cast<int32>(a.integer(1)), local))
		return 0;
	if (UIDRef* out = a.object<UIDRef>(2, kUIDRef))
		*out = local;
	return 1;
}

int64_t SI_override_masteritem(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kFrameNotFound;
	UIDRef local;
	// The new reference goes into a local first, so a failed override leaves the script's variable
	// untouched.
	const ErrorCode r = frame::override_masteritem(ref, static_cast<int32>(a.integer(1)), local);
	if (r == 0)
		if (UIDRef* out = a.object<UIDRef>(2, kUIDRef))
			*out = local;
	return r;
}

int64_t SI_remove_masteritem_override(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::remove_masteritem_override(ref) : kFrameNotFound;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framelayers.inc"
