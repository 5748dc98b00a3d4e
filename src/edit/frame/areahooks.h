#pragma once
// The area-build services of the layout-rule layer, as the frame, item-list
// and element-list rows reach them: the settings of a layout frame, the
// chains of layout frames and the elements built into them. The driver hands
// them down at start-up (driver/startup.h).
//
// Every member may be empty; the rows then answer as written beside each
// member, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any script runs.

#include <map>
#include <vector>

#include "base/basetypes.h"
#include "items/builtelement.h"
#include "sdk/uid.h"

namespace areabuild {

struct hooks {
	// Writes setting param (0 mode, 1 and 2 directions, 3 to 9 alignments,
	// 10 and 11 offsets, 12 invisibility) from its enumerator value (or real
	// for the offsets). Empty: -1.
	ErrorCode (*set_parameter)(const UIDRef& frame, int32 param, int32 value, double real) = nullptr;
	// The enumerator value of setting param (0 to 9, 12), or the offset in
	// real (10, 11). Empty: 0 and 0.0.
	int32 (*get_parameter)(const UIDRef& frame, int32 param, double& real) = nullptr;
	// Whether the frame is a master frame of an area build. Empty: false.
	bool (*is_master)(const UIDRef& frame) = nullptr;
	// Chain operations (Empty: -1).
	ErrorCode (*add_to_chain)(const UIDRef& frameOfExistingChain, const UIDRef& frame) = nullptr;
	ErrorCode (*remove_from_chain)(const UIDRef& frame) = nullptr;
	ErrorCode (*move_in_order)(const UIDRef& frame, bool moveUp) = nullptr;
	// The frame's order number in its chain. Empty: -1.
	int32 (*get_order)(const UIDRef& frame) = nullptr;
	// Master UID -> the other frames of its chain in order. Empty: none.
	std::map<UID, UIDList> (*get_chains)(const UIDList& frames) = nullptr;
	// The layout frame an element frame was placed into. Empty: nil.
	UIDRef (*placed_into)(const UIDRef& frame, int32 mode) = nullptr;
	// The elements a master frame built, in element order. Empty: none.
	std::vector<BuiltElement> (*built_elements)(const UIDRef& master) = nullptr;
	// Reorganizing a list of layout frames. Empty: -1.
	ErrorCode (*reorganize)(const UIDList& frames) = nullptr;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace areabuild
