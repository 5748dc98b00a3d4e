#pragma once
// The two service classes through which the rest of the system reaches the
// frame policies of frames and the frame-policy engine
// (layoutrules/framepolicyutils.h):
//
// IFramePolicyModelServiceUtils asks about stored policies: the closure of
// frames chained by magnets, whether frames carry nails or magnets, the nail
// at a reference point, the before boxes, and stores the current magnet
// distances. IFramePolicyUIServiceUtils changes and applies them: the
// observer flags, the mask of active magnet kinds (bits 1 placeholder
// loading, 2 the script function that applies magnets, 4 product building,
// 16 product templates, 32 layout rules), applying policies to frames,
// running rule actions, removing policies, setting nails and magnets,
// clearing errors and adapting a document to a new page size.
//
// Both are classes of static operations; results are error codes (0
// success, -1 unusable arguments). Only Link writes to the log.
//
// Threads: main thread only; the flags and the mask are process-wide.

#include "base/cstring.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class FramePolicyTagData;

class IFramePolicyModelServiceUtils {
public:
	enum PinType : int32 { kNailsAndMagnets = 1, kNailsOnly = 2, kMagnetsOnly = 3 };

	// A new list (the caller deletes it) of the frames reachable from
	// parents through magnets; null for a null or empty list.
	static UIDList* get_closure(UIDList* parents, bool includeParents);
	static bool has_nails_or_magnets(UIDList* orgFrames, PinType type);
	// The kind of the nail at refPoint (or of the side's incoming magnet)
	// and the prefer-max flag; -1 when there is none.
	static ErrorCode get_nail(int32& type, bool& preferMax, const UIDRef& frameRef, int32 refPoint);
	static ErrorCode get_original_boxes(PMRect_& fbox, PMRect_& ibox, PMPoint& iscale, const UIDRef& frameRef);
	// The current distances into the chains of the frames and their
	// sub-frames.
	static ErrorCode store_distances(UIDList* orgFrames);
	static bool get_trigger_pagesize_changes(const UIDRef&) { return false; }
	static ErrorCode set_trigger_pagesize_changes(const bool16&, const UIDRef&) { return 0; }
	// A new list (the caller deletes it) of the listed page items with every
	// group replaced by its members, recursively and each item once; groups
	// stay with includeGroups; with taggedOnly only items whose placeholder
	// tag carries a record id. Null for a null or empty list.
	static UIDList* sub_frames(UIDList* frames, bool taggedOnly = false, bool includeGroups = false);
};

class IFramePolicyUIServiceUtils {
public:
	static bool set_docobserver_state(bool state);
	static bool set_docobserver_state_for_geometry(bool state);
	static bool get_docobserver_state_for_geometry();
	// The mask before; what 0 clears the bits of state, 1 sets them, -1
	// toggles them, other values change nothing.
	static uint32 activate_magnets(uint32 state, int32 what);
	static ErrorCode apply(UIDList* frames, bool doActions, bool doActionsWhileBuilding, uint32 flags);
	static ErrorCode apply_rules(UIDRef& frameRef, int32 actionType, int32 index);
	static ErrorCode rmv_magnets(const UIDList& frames, bool full_closure, bool include_parents);
	static ErrorCode set_nail(const UIDRef& frameRef, int32 refPoint, int32 state, int32 percent, int32 preferMax);
	// Sides as callers give them: 0 left, 1 top, 2 right, 3 bottom; type 0
	// removes the magnets of the side, 4 a percent magnet, else a magnet.
	static ErrorCode set_magnet(const UIDRef& from, int32 fromSide, const UIDRef& to, int32 toSide, int32 type,
		bool percent, bool white, bool canAlt);
	static ErrorCode clear_errors(const UIDList& frames);
	static ErrorCode adapt_self(UIDRef docRef, const PMReal& newWidth, const PMReal& newHeight);
};

// The pin of a reference point (PMRect_::ReferencePointPosition); -1 for the
// centre and other values.
int32 pin_of_refpoint(int32 refPoint);
