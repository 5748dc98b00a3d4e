// The script rows of nails, magnets, rule actions, the volatile marker and
// area-build chains, on the operations of edit/frame/framerules.h.

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/corestate.h"
#include "document/cpage.h"
#include "edit/frame/areahooks.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "edit/frame/policyhooks.h"
#include "edit/rowcodes.h"
#include "items/frametags.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/framequery.h"
#include "script/runtime/intlists.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

using namespace framerows;
using frame::scriptable::query_frame;

// Script calls on nails, magnets and area-build chains go to optional hooks: a row checks its
// frame, calls the hook when one is installed, and otherwise gives a fallback answer. Magnet lists
// hand scripts integer handles made by handle_of, and later reads turn them back through chain_of
// against the frame's present policy tag. That mapping sits in stSlots and stHandles, which only
// grow, so a handle keeps naming the same slot while the process runs. The volatile marker and
// area parameters need no hook and go straight to the frame operations.
const framepolicy::hooks& policy() { return framepolicy::get_hooks(); }

// Magnet handles: small numbers naming one chain slot of one frame's
// policy (child i, the main parent of a side, or alternate n of a side).
// A handle is resolved again at every use; one whose frame or chain is
// gone answers like the 0 handle.
struct chain_slot {
	UIDRef frame;
	int32 slot;  // 0..127 children, 128 + side * 33 + (alt + 1) parents
	bool operator<(const chain_slot& o) const
	{
		// Database, UID and slot together make the key, so equal UIDs in two documents stay apart
		// and the map finds the same slot again.
		return std::tie(frame.fDB, frame.fUID.uid, slot) < std::tie(o.frame.fDB, o.frame.fUID.uid, o.slot);
	}
};
// A handle is its slot's position here plus one. Removing or reordering entries would make handles
// that scripts still hold name other magnets.
std::vector<chain_slot> stSlots;
std::map<chain_slot, int64_t> stHandles;

// Listing the same magnet twice gives the same handle, so the tables grow with the number of
// distinct slots, not with the number of calls. The handle is the size after the push: the first
// is 1, which leaves 0 to mean none.
int64_t handle_of(const UIDRef& frameRef, int32 slot)
{
	const chain_slot key{frameRef, slot};
	const auto it = stHandles.find(key);
	if (it != stHandles.end())
		return it->second;
	stSlots.push_back(key);
	const int64_t h = static_cast<int64_t>(stSlots.size());
	stHandles.emplace(key, h);
	return h;
}

// The chain a handle names, null when none.
const FramePolicyTagData::Chain* chain_of(int64_t handle, UIDRef* frameOut = nullptr)
{
	// The number comes from a script, so it is checked against the table before it is used as an
	// index.
	if (handle <= 0 || handle > static_cast<int64_t>(stSlots.size()))
		return nullptr;
	const chain_slot& key = stSlots[static_cast<size_t>(handle - 1)];
	// The frame may have been deleted since the handle was given out, so it is tested before its
	// tag is read.
	if (!frame::page_item(key.frame))
		return nullptr;
	IFramePolicyTag* tag = framepolicy_tag(key.frame);
	if (!tag)
		return nullptr;
	const FramePolicyTagData::Chain* c = nullptr;
	if (key.slot < FramePolicyTagData::kChildren) {
		c = tag->ReadChild(key.slot);
	} else {
		const int32 rest = key.slot - FramePolicyTagData::kChildren;
		// Each side takes 33 slots, the main parent first and then its alternates. A rest of 66
		// gives side 2 and alternate -1, the main parent; 67 gives side 2 and alternate 0.
		c = tag->ReadParent(rest / 33, rest % 33 - 1);
	}
	// A slot without a target counts as empty, so the handle of a magnet removed after listing
	// reads like handle 0.
	if (!c || c->dest_uid.uid == 0)
		return nullptr;
	if (frameOut)
		*frameOut = key.frame;
	return c;
}

// Nails and magnets: missing arguments and frames answer 0.
int64_t SI_get_nail(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	int32 type = 0;
	bool preferMax = false;
	// A missing hook and a failing one both answer 0, and the script's variable is then not
	// written.
	if (!ref || !policy().get_nail || policy().get_nail(type, preferMax, ref, static_cast<int32>(a.integer(1))) != 0)
		return 0;
	a.put_int(2, preferMax ? 1 : 0);
	return type;
}

int64_t SI_set_nail(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return 0;
	const int64_t state = a.integer(2, 0);
	// State 2 is passed on with percent 1, other states with 0. State -1 overrides both values
	// with -1, so argument 3 has no effect there.
	int32 percent = state == 2 ? 1 : 0;
	int32 preferMax = static_cast<int32>(a.integer(3, 0));
	if (state == -1)
		percent = preferMax = -1;
	return policy().set_nail ? policy().set_nail(ref, static_cast<int32>(a.integer(1)), static_cast<int32>(state),
								   percent, preferMax)
							 : -1;
}

int64_t SI_set_magnet(cinterpreter& ip, callargs& a)
{
	const UIDRef from = query_frame(ip, a, 0);
	if (!frame::page_item(from))
		return 0;
	const UIDRef* to = a.object<UIDRef>(2, kUIDRef);
	const int64_t type = a.integer(4, 0);
	// A missing target becomes the null reference and a missing target side -1. Type 4 is passed
	// both as the type and as its own flag, and arguments 5 and 6 count as set only above 0, so -1
	// means off.
	return policy().set_magnet
		? policy().set_magnet(from, static_cast<int32>(a.integer(1)), to ? *to : UIDRef(),
			  static_cast<int32>(a.integer(3, -1)), static_cast<int32>(type), type == 4, a.integer(5, 0) > 0,
			  a.integer(6, 0) > 0)
		: -1;
}

int64_t list_magnets(cinterpreter& ip, callargs& a, bool incoming)
{
	auto* list = static_cast<LongintListCl*>(a.object(0, kCLList));
	if (!list)
		return kInvalidObjectErr;
	const UIDRef ref = query_frame(ip, a, 1);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	const int32 side = frame::magnet_side(a.integer(2));
	if (side < 0)
		return rowcodes::kRangeErr;
	IFramePolicyTag* tag = framepolicy_tag(ref);
	if (!tag)
		return rowcodes::kTagAttributesErr;
	// The list is cleared only once list, frame, side and tag have passed, so those errors leave
	// the script's old contents in place.
	list->clear(false);
	if (incoming) {
		const FramePolicyTagData::Chain* main = tag->ReadParent(side, -1);
		if (!main)
			return rowcodes::kTagAttributesErr;
		// This is the slot of the side's main parent, and alternate n follows at base + n + 1. For
		// side 1 the main parent is 128 + 33 = 161 and alternate 0 is 162, the layout that
		// chain_of takes apart again.
		const int32 base = FramePolicyTagData::kChildren + side * 33;
		if (main->dest_uid.uid != 0)
			list->insert(handle_of(ref, base));
		for (int32 n = 0;; ++n) {
			const FramePolicyTagData::Chain* c = tag->ReadParent(side, n);
			// Alternates are read without gaps: the first empty one ends the list. Getting the
			// main chain back also ends it, so that it isn't listed a second time as an alternate.
			if (!c || c == main || c->dest_uid.uid == 0)
				break;
			list->insert(handle_of(ref, base + n + 1));
		}
	} else {
		// Children of the four sides share one run of slots, so the whole run is scanned and
		// filtered by side. The handle carries the child's index i and needs no side.
		for (int32 i = 0;; ++i) {
			const FramePolicyTagData::Chain* c = tag->ReadChild(i);
			if (!c || c->dest_uid.uid == 0)
				break;
			if (c->src_side == side)
				list->insert(handle_of(ref, i));
		}
	}
	return 0;
}

int64_t SI_incoming_magnets(cinterpreter& ip, callargs& a) { return list_magnets(ip, a, true); }
int64_t SI_outgoing_magnets(cinterpreter& ip, callargs& a) { return list_magnets(ip, a, false); }

int64_t SI_get_magnet_type(cinterpreter&, callargs& a)
{
	// The handle is argument 1; argument 0 plays no part, since the handle already names its
	// frame.
	const FramePolicyTagData::Chain* c = chain_of(a.integer(1));
	return c ? static_cast<int64_t>(c->fType) : 0;
}

int64_t SI_get_magnet_is_white(cinterpreter&, callargs& a)
{
	const FramePolicyTagData::Chain* c = chain_of(a.integer(1));
	return c && c->IsWhite() ? 1 : 0;
}

int64_t SI_get_magnet_is_rotation_only(cinterpreter&, callargs& a)
{
	const FramePolicyTagData::Chain* c = chain_of(a.integer(1));
	return c && c->IsForRotations() ? 1 : 0;
}

int64_t SI_get_magnet_reference(cinterpreter& ip, callargs& a)
{
	auto* out = static_cast<UIDRef*>(a.object(0, kUIDRef));
	if (!out)
		return kItemEmptyErr;
	const UIDRef ref = query_frame(ip, a, 1);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	UIDRef owner;
	const FramePolicyTagData::Chain* c = chain_of(a.integer(2), &owner);
	if (!c)
		return rowcodes::kTagAttributesErr;
	// A chain stores only the target's UID, so the database is taken from the frame in argument 1.
	const UIDRef dest(ref.fDB, c->dest_uid);
	// The target must still be a page item and carry a policy tag of its own; otherwise the output
	// reference stays unwritten.
	if (!ref.fDB || !frame::page_item(dest) || !framepolicy_tag(dest))
		return kFrameNotFound;
	*out = dest;
	return 0;
}

// The closure of a frame with its parents; null without one.
UIDList* closure_of(const UIDRef& ref)
{
	// The caller owns the list that comes back and must delete it on every path, as both users
	// below do.
	UIDList one(ref);
	return policy().get_closure ? policy().get_closure(&one, true) : nullptr;
}

int64_t SI_store_magnet_distances(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kItemEmptyErr;
	UIDList* closure = closure_of(ref);
	// One exit serves a missing closure and a missing hook, since deleting a null pointer does
	// nothing.
	if (!closure || !policy().store_distances) {
		delete closure;
		return -1;
	}
	const ErrorCode r = policy().store_distances(closure);
	delete closure;
	return r;
}

int64_t SI_apply_magnets(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return -1;
	UIDList* closure = closure_of(ref);
	// Having nothing to apply counts as success and answers 0, whereas SI_store_magnet_distances
	// answers -1 without a closure or hook.
	if (!closure || closure->IsEmpty() || !policy().apply) {
		delete closure;
		return 0;
	}
	const ErrorCode r = policy().apply(closure, a.integer(1, 0) != 0, a.integer(2, 1) != 0, 2);
	// This has to run before the delete because it still reads the closure. The code of apply is
	// already kept in r, so the clearing does not change the answer.
	if (policy().clear_errors)
		policy().clear_errors(*closure);
	delete closure;
	return r;
}

int64_t SI_apply_magnet_rules(cinterpreter& ip, callargs& a)
{
	UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref) || !policy().apply_rules)
		return -1;
	return policy().apply_rules(ref, static_cast<int32>(a.integer(1)), static_cast<int32>(a.integer(2)));
}

int64_t SI_rmv_magnets(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return -1;
	// Without the hook a valid frame answers 0, so a script sees the removal as done.
	return policy().rmv_magnets ? policy().rmv_magnets(UIDList(ref), a.integer(1, 0) != 0, a.integer(2, 0) != 0) : 0;
}

int64_t SI_apply_layout_rules(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref || !*ref)
		return -1;
	// A missing hook is no error for a valid reference; only a missing or null one answers -1.
	if (!policy().apply_layout_rules)
		return 0;
	const UIDRef* caller = a.object<UIDRef>(2, kUIDRef);
	std::string key, d1, d2, sid;
	a.text(3, key);
	a.text(4, d1);
	a.text(5, d2);
	a.text(9, sid);
	// Three numbers from arguments 6 to 8 and the text of argument 9 form one identifier, which is
	// why argument 9 is read ahead of them.
	const idtype id(static_cast<SInt32>(a.integer(6, 0)), static_cast<SInt32>(a.integer(7, 0)),
		static_cast<SInt32>(a.integer(8, 0)), cstring(sid));
	return policy().apply_layout_rules(*ref, static_cast<int32>(a.integer(1)), false, true, nullptr, id,
		caller ? *caller : UIDRef(), cstring(key), cstring(d1), cstring(d2), UIDList(), true, true);
}

int64_t SI_set_volatile(cinterpreter& ip, callargs& a)
{
	return frame::set_volatile(query_frame(ip, a, 0), static_cast<short>(a.integer(1, 1)));
}

int64_t SI_get_volatile(cinterpreter& ip, callargs& a) { return frame::get_volatile(query_frame(ip, a, 0)) ? 1 : 0; }

// Area build.
int64_t SI_set_area_build_parameter(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	return frame::set_area_build_parameter(ref, static_cast<int32>(a.integer(1)), a.integer(2), a.number(2));
}

int64_t SI_get_area_build_parameter(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const int32 param = static_cast<int32>(a.integer(1));
	double real = 0.0;
	const int64_t r = frame::get_area_build_parameter(ref, param, real);
	// For parameters 10 and 11 a result of 0 is only a status, so the offset takes its place. The
	// test on r keeps an error code from being replaced by 0.0.
	if (r == 0 && (param == 10 || param == 11))
		return callargs::real_result(real) & 0xFFFFFFFFLL;
	return r;
}

const areabuild::hooks& area_hooks() { return areabuild::get_hooks(); }

int64_t SI_is_area_build_masterframe(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref && area_hooks().is_master && area_hooks().is_master(ref) ? 1 : 0;
}

int64_t SI_add_to_area_build_chain(cinterpreter& ip, callargs& a)
{
	const UIDRef chain = query_frame(ip, a, 0), ref = query_frame(ip, a, 1);
	// Both frames are tested before the hook runs: argument 0 stands for the chain, argument 1 is
	// the frame that joins it.
	if (!frame::page_item(chain) || !frame::page_item(ref))
		return kFrameNotFound;
	return area_hooks().add_to_chain ? area_hooks().add_to_chain(chain, ref) : -1;
}

int64_t SI_remove_from_area_build_chain(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	return area_hooks().remove_from_chain ? area_hooks().remove_from_chain(ref) : -1;
}

int64_t SI_get_area_build_order(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref) || !area_hooks().get_order)
		return -1;
	return area_hooks().get_order(ref);
}

int64_t SI_move_in_area_build_order(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	// Any nonzero argument 1 selects one direction and 0 the other; without the hook a valid frame
	// answers -1.
	return area_hooks().move_in_order ? area_hooks().move_in_order(ref, a.integer(1) != 0) : -1;
}

// The master of the frame's chain followed by the other frames in order;
// empty for a frame in no chain.
int64_t SI_get_area_build_chain_members(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	auto* list = static_cast<UIDList*>(a.object(1, kItemlist));
	if (!list)
		return kInvalidObjectErr;
	// The list is emptied before the chains are asked for, so a frame in no chain gives an empty
	// list and not the entries of an earlier call.
	list->Clear();
	if (!area_hooks().get_chains)
		return 0;
	const auto chains = area_hooks().get_chains(UIDList(ref));
	if (chains.empty())
		return 0;
	*list = UIDList(ref.fDB, chains.begin()->first);
	// Only the first chain is used, since a single frame was asked about. Its key is the master
	// and its value the other members: master 10 with 11 and 12 gives 10, 11, 12.
	list->Append(chains.begin()->second);
	return 0;
}

int64_t SI_reorganize_area_build_frames(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	return area_hooks().reorganize ? area_hooks().reorganize(UIDList(ref)) : -1;
}

// The area frame a frame was placed into (mode 0: its recorded area frame,
// other modes by geometry), or the null reference.
int64_t SI_get_area_build_placed_into(cinterpreter&, callargs& a)
{
	auto* out = static_cast<UIDRef*>(a.object(0, kUIDRef));
	const UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	// Only missing arguments are refused here. The mode defaults to 0, and without the hook the
	// output becomes the null reference while the row still answers 0.
	if (!out || !ref)
		return kParameterMissingErr;
	*out = area_hooks().placed_into ? area_hooks().placed_into(*ref, static_cast<int32>(a.integer(2, 0))) : UIDRef();
	return 0;
}

}  // namespace

#include "builtin_table_framerules.inc"
