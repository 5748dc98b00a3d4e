// Nails, magnets, rule actions, the volatile marker and area-build chains
// (see framerules.h).

#include "edit/frame/framerules.h"

#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/corestate.h"
#include "document/cpage.h"
#include "edit/frame/areahooks.h"
#include "edit/frame/framescript.h"
#include "edit/frame/policyhooks.h"
#include "edit/rowcodes.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"


namespace frame {

// The result is a rule-engine side code, not an index: the script counts left, top, right, bottom
// from 0, while the codes pair the axes as 4/5 and 6/7. Script side 2 (right) gives 4, for
// example.
int32 magnet_side(int64_t side)
{
	switch (side) {
	case 0: return 6;
	case 1: return 7;
	case 2: return 4;
	case 3: return 5;
	default: return -1;
	}
}

ErrorCode set_volatile(const UIDRef& frameRef, short state)
{
	// Checked first so that a reference without a page item answers -1 and no tag write is
	// attempted.
	if (!page_item(frameRef))
		return -1;
	// Any nonzero state is stored as "1". Clearing writes an empty text, which get_volatile reads
	// as false because it accepts nothing but "1".
	return set_script_tag(frameRef, state != 0 ? "1" : "", "dovant_volatile");
}

bool get_volatile(const UIDRef& frameRef) { return get_script_tag(frameRef, "dovant_volatile") == "1"; }

ErrorCode set_area_build_parameter(const UIDRef& frameRef, int32 param, int64_t value, double real)
{
	const auto set = areabuild::get_hooks().set_parameter;
	const auto get = areabuild::get_hooks().get_parameter;
	// A missing set hook is refused here, before any value is translated; a missing get hook is
	// tolerated further down.
	if (param < 0 || param > 12 || !page_item(frameRef) || !set)
		return -1;
	int32 stored = 0;
	if (param <= 2) {
		if (value != 0 && value != 1)
			return -1;
		// Rows and columns; left to right and right to left; top to bottom
		// and bottom to top.
		stored = param == 0 ? (value == 0 ? area::kRow : area::kColumn) : static_cast<int32>(value) + 1;
	} else if (param <= 9) {
		// Start and end follow the frame's mode; the strip alignments 6 to 8
		// run across the other axis.
		double unused = 0.0;
		// Without a get hook the frame counts as being in row mode.
		const bool columns = get && get(frameRef, 0, unused) == area::kColumn;
		const bool across = param >= 6 && param <= 8;
		// Column mode with param 3 gives true, so value 0 is stored as kLeft; param 6 in the same
		// frame flips the axis and value 0 becomes kTop. The edge is fixed at this moment, so a
		// later change of mode does not convert alignments already stored.
		const bool vertical = columns != across;  // start is left/right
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
	} else if (param == 12) {
		// Params 10 and 11 match no branch: they go out with stored 0 and carry their value in
		// real.
		stored = value != 0 ? 1 : 0;
	}
	return set(frameRef, param, stored, real);
}

int64_t get_area_build_parameter(const UIDRef& frameRef, int32 param, double& real)
{
	real = 0.0;
	if (param < 0 || param > 12 || !page_item(frameRef))
		return -1;
	const auto get = areabuild::get_hooks().get_parameter;
	// Without a hook v is 0, which reads as 0 for params 0 and 12 but as -1 for params 1 to 9.
	const int32 v = get ? get(frameRef, param, real) : 0;
	switch (param) {
	case 0: return v == area::kColumn ? 1 : 0;
	case 1:
	// Undoes the +1 of the setter; a stored 0 means nothing was chosen and gives -1, the same
	// answer as for an invalid number.
	case 2: return v == 1 ? 0 : v == 2 ? 1 : -1;
	case 10:
	case 11: return 0;
	case 12: return v != 0 ? 1 : 0;
	default:
		// Top and left both read back as 0, bottom and right as 2, so the script value comes out
		// without asking for the frame's mode.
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

ErrorCode GetPageSize(const UIDRef& pageRef, PMPoint& newSz)
{
	if (!pageRef)
		return rowcodes::kPageNotFound;
	const cpage* page = dynamic_cast<const cpage*>(pageRef.get_data());
	if (!page)
		return -1;
	newSz = page->fSize;
	return 0;
}

}  // namespace document
