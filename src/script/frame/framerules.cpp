// Nails, magnets, rule actions, the volatile marker and area-build chains
// (see framerules.h).

#include "script/frame/framerules.h"

#include <cstdlib>
#include <string>

#include "base/corestate.h"
#include "document/cpage.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/rows.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace frame {

namespace {
// Frame settings are kept as text in script tags: the volatile marker under its own key, and the
// area-build parameters under the keys of this table, where the index is the parameter number.
// set_area_build_parameter turns script codes into area constants before storing and
// get_area_build_parameter turns them back, so the two must change together, and the key order
// must match the numbers 0 to 12 they test. The nail and magnet rows check arguments and answer
// fixed codes, while some chain rows read or remove tags. The table at the end binds script names
// to the rows.
const char* const kParamKeys[] = {"kAreaFrameMode", "kAreaHDirection", "kAreaVDirection",
	"kAreaStripFirstInternalAlignment", "kAreaStripBetweenInternalAlignment", "kAreaStripLastInternalAlignment",
	"kAreaStripFirstAlignment", "kAreaStripBetweenAlignment", "kAreaStripLastAlignment", "kAreaStripDistribution",
	"kAreaXOffset", "kAreaYOffset", "kAreaMakeFrameInvisible"};

// An absent or empty tag gives def, but text that doesn't start with a number gives 0, because
// strtol reports no digits that way.
int32 tag_int(const UIDRef& frameRef, const char* key, int32 def)
{
	const cstring v = get_script_tag(frameRef, key);
	return v.empty() ? def : static_cast<int32>(std::strtol(v.c_str(), nullptr, 10));
}
}  // namespace

ErrorCode set_volatile(const UIDRef& frameRef, short state)
{
	if (!page_item(frameRef))
		return -1;
	// The marker is reduced to two texts: state 5 is stored as "1", state 0 as an empty text, and
	// get_volatile accepts nothing but "1".
	return set_script_tag(frameRef, state != 0 ? "1" : "", "dovant_volatile");
}

bool get_volatile(const UIDRef& frameRef) { return get_script_tag(frameRef, "dovant_volatile") == "1"; }

// The value argument carries the coded parameters, real only the offsets 10 and 11. A bad
// parameter number, an unknown code or a frame that is no page item answers -1 before a tag is
// written.
ErrorCode set_area_build_parameter(const UIDRef& frameRef, int32 param, int64_t value, double real)
{
	if (param < 0 || param > 12 || !page_item(frameRef))
		return -1;
	int32 stored = 0;
	if (param <= 2) {
		if (value != 0 && value != 1)
			return -1;
		// Directions are stored one higher than the script's code, as 1 or 2. This keeps 0 free
		// for a tag that was never set, which the getter reports as -1.
		stored = param == 0 ? (value == 0 ? area::kRow : area::kColumn) : static_cast<int32>(value) + 1;
	} else if (param <= 9) {
		// Start and end follow the frame's mode (rows when never set); the
		// strip alignments 6 to 8 run across the other axis.
		const bool columns = tag_int(frameRef, kParamKeys[0], area::kRow) == area::kColumn;
		// In row mode parameter 3 runs along the vertical axis, so value 0 stores kTop, while
		// parameter 6 runs across it and stores kLeft. In column mode the two swap: 3 stores kLeft
		// and 6 stores kTop. Parameter 9 behaves like 3.
		const bool across = param >= 6 && param <= 8;
		// The mode is read at the moment of storing, so a script should set parameter 0 before the
		// alignments; changing the mode later does not rewrite tags already stored.
		const bool vertical = columns != across;  // start is left/right
		// Center and justify are the same on both axes, so they are settled before the axis
		// matters. Justify is accepted from parameter 6 on; for 3 to 5 the value 3 falls through
		// to the -1 at the end.
		if (value == 1)
			stored = area::kCenter;
		else if (value == 3 && param >= 6)
			stored = area::kJustify;
		else if (value == 0)
			stored = vertical ? area::kLeft : area::kTop;
		else if (value == 2)
			stored = vertical ? area::kRight : area::kBottom;
		else
			return -1;
	} else if (param <= 11) {
		// Offsets bypass the coded path and ignore value: 2.5 is stored as "2.500000", which
		// limits them to six decimals.
		return set_script_tag(frameRef, cstring(nullptr, "%.6f", real), kParamKeys[param]);
	} else {
		stored = value != 0 ? 1 : 0;
	}
	return set_script_tag(frameRef, cstring(std::to_string(stored)), kParamKeys[param]);
}

// For the offsets the return value is only a status and the number comes back in real; for the
// other parameters the return value is the script code itself. The reset of real happens first, so
// it is 0.0 on failure too.
int64_t get_area_build_parameter(const UIDRef& frameRef, int32 param, double& real)
{
	real = 0.0;
	if (param < 0 || param > 12 || !page_item(frameRef))
		return -1;
	if (param == 10 || param == 11) {
		// An offset that was never set reads as 0.0 with status 0, because strtod turns empty text
		// into zero; a caller can't tell it from a stored zero.
		real = std::strtod(get_script_tag(frameRef, kParamKeys[param]).c_str(), nullptr);
		return 0;
	}
	// Only the mode has a real default, rows, matching what the setter assumes when it picks an
	// axis.
	const int32 v = tag_int(frameRef, kParamKeys[param], param == 0 ? int32{area::kRow} : 0);
	switch (param) {
	case 0: return v == area::kColumn ? 1 : 0;
	case 1:
	// Undoes the shift made when storing: 1 becomes 0, 2 becomes 1, and an unset or foreign value
	// becomes -1.
	case 2: return v == 1 ? 0 : v == 2 ? 1 : -1;
	case 12: return v != 0 ? 1 : 0;
	default:
		// The start constants of both axes give 0 and the end constants give 2, so reading needs
		// no look at the mode. A kLeft stored in row mode still reads as 0 after a switch to
		// columns.
		switch (v) {
		case area::kTop:
		case area::kLeft: return 0;
		case area::kCenter: return 1;
		case area::kBottom:
		case area::kRight: return 2;
		case area::kJustify: return 3;
		default: return -1;
		}
	}
}

}  // namespace frame

namespace document {

// A null reference answers 1219, a reference to something other than a page -1; newSz is written
// only on success.
ErrorCode GetPageSize(const UIDRef& pageRef, PMPoint& newSz)
{
	constexpr ErrorCode kPageNotFoundErr = 1219;
	if (!pageRef)
		return kPageNotFoundErr;
	// The cast on a pointer gives null both for missing data and for data of another type, so one
	// test covers both.
	const cpage* page = dynamic_cast<const cpage*>(pageRef.get_data());
	if (!page)
		return -1;
	newSz = page->fSize;
	return 0;
}

}  // namespace document

namespace {

using namespace framerows;
using frame::scriptable::query_frame;

constexpr int64_t kRuleTagAttributesErr = 802;

// Nails and magnets: without frame-policy data the engine refuses (-1);
// missing arguments and frames answer 0 as the rows always did.
int64_t SI_get_nail(cinterpreter& ip, callargs& a)
{
	if (!query_frame(ip, a, 0))
		return 0;
	// The output variable is cleared for a found frame only; without one it keeps its old value.
	a.put_int(2, 0);
	return 0;
}

int64_t SI_set_nail(cinterpreter& ip, callargs& a)
{
	if (!frame::page_item(query_frame(ip, a, 0)))
		return 0;
	return -1;
}

int64_t SI_set_magnet(cinterpreter& ip, callargs& a)
{
	if (!frame::page_item(query_frame(ip, a, 0)))
		return 0;
	return -1;
}

// The order of the checks decides the code a script sees: list object, frame, side (0 to 3), then
// the answer for a frame without rule data. The list is left as it was.
int64_t SI_list_magnets(cinterpreter& ip, callargs& a)
{
	if (!a.object(0, kCLList))
		return kInvalidObjectErr;
	if (!frame::page_item(query_frame(ip, a, 1)))
		return kFrameNotFound;
	const int64_t side = a.integer(2);
	if (side < 0 || side > 3)
		return 302;
	return kRuleTagAttributesErr;
}

// No handle names a chain: every handle answers like the 0 handle.
int64_t SI_magnet_value(cinterpreter&, callargs&) { return 0; }

int64_t SI_get_magnet_reference(cinterpreter& ip, callargs& a)
{
	if (!a.object(0, kUIDRef))
		return kItemEmptyErr;
	if (!frame::page_item(query_frame(ip, a, 1)))
		return kFrameNotFound;
	return kRuleTagAttributesErr;
}

int64_t SI_store_magnet_distances(cinterpreter& ip, callargs& a)
{
	return frame::page_item(query_frame(ip, a, 0)) ? -1 : kItemEmptyErr;
}

// The closure of a frame without magnets is the frame itself; applying it
// runs nothing.
int64_t SI_apply_magnets(cinterpreter& ip, callargs& a) { return frame::page_item(query_frame(ip, a, 0)) ? 0 : -1; }

// No rule actions without the engine (also -1 for a missing frame).
int64_t SI_apply_magnet_rules(cinterpreter&, callargs&) { return -1; }

int64_t SI_rmv_magnets(cinterpreter& ip, callargs& a) { return frame::page_item(query_frame(ip, a, 0)) ? 0 : -1; }

int64_t SI_apply_layout_rules(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// Only a non-null reference is asked for here; unlike the neighbouring rows, this one does not
	// test for a page item.
	return ref && *ref ? 0 : -1;
}

int64_t SI_set_volatile(cinterpreter& ip, callargs& a)
{
	// Called with the frame alone, this sets the marker, since the state defaults to 1.
	return frame::set_volatile(query_frame(ip, a, 0), static_cast<short>(a.integer(1, 1)));
}

int64_t SI_get_volatile(cinterpreter& ip, callargs& a) { return frame::get_volatile(query_frame(ip, a, 0)) ? 1 : 0; }

// Area build.
int64_t SI_set_area_build_parameter(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	// Argument 2 is read twice, as an integer and as a real, because which one counts depends on
	// the parameter number and is decided in the callee.
	return frame::set_area_build_parameter(ref, static_cast<int32>(a.integer(1)), a.value(2), a.number(2));
}

int64_t SI_get_area_build_parameter(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const int32 param = static_cast<int32>(a.integer(1));
	double real = 0.0;
	const int64_t r = frame::get_area_build_parameter(ref, param, real);
	// For the offsets the status 0 is replaced by the number itself, cut to the low 32 bits; an
	// error code skips this and stays a plain -1.
	if (r == 0 && (param == 10 || param == 11))
		return callargs::real_result(real) & 0xFFFFFFFFLL;
	return r;
}

int64_t SI_is_area_build_masterframe(cinterpreter&, callargs&) { return 0; }

int64_t SI_add_to_area_build_chain(cinterpreter& ip, callargs& a)
{
	if (!frame::page_item(query_frame(ip, a, 0)) || !frame::page_item(query_frame(ip, a, 1)))
		return kFrameNotFound;
	wlog("# Could not add frames to area build chain. All frames need to be on the same Vomra Group.\n");
	return -1;
}

int64_t SI_remove_from_area_build_chain(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kFrameNotFound;
	// These three tags together record the frame's place in a chain. Once they are gone,
	// SI_get_area_build_order answers -1 for it.
	for (const char* key : {"kAreaBuildChainID", "kAreaBuildOrder", "kAreaBuildElementOrder"})
		frame::remove_script_tag(ref, key);
	return 0;
}

int64_t SI_get_area_build_order(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return -1;
	const cstring v = frame::get_script_tag(ref, "kAreaBuildOrder");
	return v.empty() ? -1 : std::strtol(v.c_str(), nullptr, 10);
}

int64_t SI_move_in_area_build_order(cinterpreter& ip, callargs& a)
{
	return frame::page_item(query_frame(ip, a, 0)) ? -1 : kFrameNotFound;
}

int64_t SI_get_area_build_chain_members(cinterpreter& ip, callargs& a)
{
	if (!frame::page_item(query_frame(ip, a, 0)))
		return kFrameNotFound;
	// The frame is tested first, so a bad frame leaves the list's contents alone; with a good one
	// the list always ends up empty.
	auto* list = static_cast<UIDList*>(a.object(1, kItemlist));
	if (!list)
		return kInvalidObjectErr;
	list->Clear();
	return 0;
}

int64_t SI_reorganize_area_build_frames(cinterpreter& ip, callargs& a)
{
	return frame::page_item(query_frame(ip, a, 0)) ? -1 : kFrameNotFound;
}

// The area frame a frame was placed into: its UID in the frame's
// "kAreaPlacedInto" tag, when that frame still exists.
int64_t SI_get_area_build_placed_into(cinterpreter&, callargs& a)
{
	auto* out = static_cast<UIDRef*>(a.object(0, kUIDRef));
	const UIDRef* ref = a.object<UIDRef>(1, kUIDRef);
	if (!out || !ref || !*ref)
		return kParameterMissingErr;
	*out = UIDRef();
	const cstring v = frame::get_script_tag(*ref, "kAreaPlacedInto");
	// The tag holds only a UID, so the area frame is looked up in the same database as the frame.
	// With an empty tag this builds UID 0, which the test below keeps from being used.
	const UIDRef into(ref->fDB, UID(static_cast<uint32>(std::strtoul(v.c_str(), nullptr, 10))));
	if (!v.empty() && frame::page_item(into))
		*out = into;
	return 0;
}

// Incoming and outgoing magnets share one function, as do the three single-value magnet readers,
// because their answers do not depend on which was asked.
const INTRINSIC kFrameRuleIntrinsics[] = {
	{"frame::get_nail", SI_get_nail, int_, 2, 0},
	{"frame::set_nail", SI_set_nail, int_, 2, 0},
	{"frame::set_magnet", SI_set_magnet, int_, 2, 0},
	{"frame::incoming_magnets", SI_list_magnets, int_, 3, kParameterMissingErr},
	{"frame::outgoing_magnets", SI_list_magnets, int_, 3, kParameterMissingErr},
	{"frame::get_magnet_type", SI_magnet_value, int_},
	{"frame::get_magnet_is_white", SI_magnet_value, int_},
	{"frame::get_magnet_is_rotation_only", SI_magnet_value, int_},
	{"frame::get_magnet_reference", SI_get_magnet_reference, int_, 3, kParameterMissingErr},
	{"frame::store_magnet_distances", SI_store_magnet_distances, int_},
	{"frame::apply_magnets", SI_apply_magnets, int_},
	{"frame::apply_magnet_rules", SI_apply_magnet_rules, int_, 3, kParameterMissingErr},
	{"frame::rmv_magnets", SI_rmv_magnets, int_},
	{"frame::apply_layout_rules", SI_apply_layout_rules, int_, 2, -1},
	{"frame::set_volatile", SI_set_volatile, int_},
	{"frame::get_volatile", SI_get_volatile, int_},
	{"frame::set_area_build_parameter", SI_set_area_build_parameter, int_, 3, kParameterMissingErr},
	{"frame::get_area_build_parameter", SI_get_area_build_parameter, int_, 2, -1},
	{"frame::is_area_build_masterframe", SI_is_area_build_masterframe, int_},
	{"frame::add_to_area_build_chain", SI_add_to_area_build_chain, int_, 2, kParameterMissingErr},
	{"frame::remove_from_area_build_chain", SI_remove_from_area_build_chain, int_, 1, kParameterMissingErr},
	{"frame::get_area_build_order", SI_get_area_build_order, int_, 1, -1},
	{"frame::move_in_area_build_order", SI_move_in_area_build_order, int_, 2, kParameterMissingErr},
	{"frame::get_area_build_chain_members", SI_get_area_build_chain_members, int_, 2, kParameterMissingErr},
	{"frame::reorganize_area_build_frames", SI_reorganize_area_build_frames, int_, 1, kParameterMissingErr},
	{"frame::get_area_build_placed_into", SI_get_area_build_placed_into, int_, 2, -1},
};

}  // namespace

namespace script {
// The length comes from the array itself, so a row added above is picked up without a count to
// adjust.
const rowtable kFrameRuleRows = {kFrameRuleIntrinsics, std::size(kFrameRuleIntrinsics)};
}  // namespace script
