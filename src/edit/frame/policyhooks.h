#pragma once
// The frame-policy services of the layout-rule layer, as the frame
// operations and the script rows reach them (nails, magnets, rule actions, the mask of active
// magnet kinds, the before boxes of the page adapter). The driver hands them
// down at start-up (driver/startup.h).
//
// Every member may be empty; the rows then answer as written beside each
// member, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any script runs.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

namespace framepolicy {

struct hooks {
	// The nail kind at a reference point (or the side's incoming magnet
	// kind) and the prefer-max flag; -1 without. Empty: -1.
	ErrorCode (*get_nail)(int32& type, bool& preferMax, const UIDRef& frameRef, int32 refPoint) = nullptr;
	// Sets, removes or toggles a nail. Empty: -1.
	ErrorCode (*set_nail)(const UIDRef& frameRef, int32 refPoint, int32 state, int32 percent, int32 preferMax) = nullptr;
	// Adds or removes a magnet (sides 0 left to 3 bottom). Empty: -1.
	ErrorCode (*set_magnet)(const UIDRef& from, int32 fromSide, const UIDRef& to, int32 toSide, int32 type,
		bool percent, bool white, bool canAlt) = nullptr;
	// A new list of the frames chained to the listed ones. Empty: null.
	UIDList* (*get_closure)(UIDList* frames, bool includeParents) = nullptr;
	// Stores the current magnet distances. Empty: -1.
	ErrorCode (*store_distances)(UIDList* frames) = nullptr;
	// Applies the policies for the caller's mask bit. Empty: 0.
	ErrorCode (*apply)(UIDList* frames, bool doActions, bool doActionsWhileBuilding, uint32 flags) = nullptr;
	// Clears the policy errors of the frames. Empty: 0.
	ErrorCode (*clear_errors)(const UIDList& frames) = nullptr;
	// Runs the rule actions of a kind (or the one at index). Empty: -1.
	ErrorCode (*apply_rules)(UIDRef& frameRef, int32 actionType, int32 index) = nullptr;
	// Replaces the policies of the frames (or of their closure) with empty
	// ones. Empty: 0.
	ErrorCode (*rmv_magnets)(const UIDList& frames, bool fullClosure, bool includeParents) = nullptr;
	// Changes the mask of active magnet kinds; the mask before. Empty: the
	// mask stays all set.
	uint32 (*activate_magnets)(uint32 state, int32 what) = nullptr;
	// The before boxes and image scale of a frame. Empty: -1.
	ErrorCode (*get_original_boxes)(PMRect_& fbox, PMRect_& ibox, PMPoint& iscale, const UIDRef& frameRef) = nullptr;
	// Runs the layout rules of a frame for the triggers. Empty: 0.
	ErrorCode (*apply_layout_rules)(const UIDRef& frameRef, int32 what, bool needsOwnCmdSeq, bool holdFrame3,
		long* counter, const idtype& objID, const UIDRef& callerRef, const cstring& key, const cstring& callData1,
		const cstring& callData2, const UIDList& siblings, bool canDive, bool needsAutoUndo) = nullptr;
	// The layout rules of a frame list (none run). Empty: 0.
	ErrorCode (*apply_list_layout_rules)(const UIDList& frames, int32 what, bool needsOwnCmdSeq, long* counter,
		const idtype& objID) = nullptr;
};

// The layout rules of a frame for the triggers as the frame functions run
// them: no own command sequence, the frame held, no counter, the record id
// objID, no sender, no siblings, groups dived into, automatic undo.
ErrorCode apply_layout_rules(const UIDRef& frameRef, int32 what, const idtype& objID = idtype());

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all empty until set).
const hooks& get_hooks();

}  // namespace framepolicy
