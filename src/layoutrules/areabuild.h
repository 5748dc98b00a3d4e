#pragma once
// Area builds: repeated elements (the frames one data record produced from
// one page-item template) laid one after the other into layout frames, in
// rows or columns. The layout frames form a chain: a master frame (its
// placeholder tag related to kMultiFrame, 6) and the frames of its Vomra
// group that carry the master's chain id, numbered 0 (the master), 10, 20 ...
// Everything lives in script tags of the frames:
//   "kAreaBuildChainID", "kAreaBuildOrder"  the chain and the order in it
//   "kAreaPlacedInto"                        the layout frame an element frame
//                                            went into (read, never written)
//   "kAreaBuildElementOrder"                 the order number of an element
//   "kAreaFrameMode", "kAreaHDirection", "kAreaVDirection", the seven
//   "kAreaStrip...Alignment"/"kAreaStripDistribution" keys, "kAreaXOffset",
//   "kAreaYOffset", "kAreaMakeFrameInvisible"   the settings of a master
// An empty text (or a missing key) means no number (-1); negative numbers
// are written as the empty text. The script-tag listing hides every key.
//
// FrameRulesAreaBuildService keeps the chains and element orders;
// IFrameRulesServiceUtils converts the settings between their stored words
// and the enumerations and forwards the chain operations, so that callers
// need only it.
//
// Frames added to a chain get temporary order numbers above the chain's
// highest before the chain is renumbered, so they always follow the frames
// already in it, however long the chain is.
//
// Failure: -1 for a nil reference or an object that is no page item; the one
// log line is that of addToChain for frames of different Vomra groups.
// Threads: main thread only; no state of its own.

#include <map>
#include <set>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "items/builtelement.h"
#include "sdk/uid.h"

// The enumerations of the area-build settings.
struct AreaData {
	enum Mode : int32 { kInvalidMode = 0, kColumn = 1, kRow = 2 };
	enum HDirection : int32 { kInvalidHDirection = 0, kLeftToRight = 1, kRightToLeft = 2 };
	enum VDirection : int32 { kInvalidVDirection = 0, kTopToBottom = 1, kBottomToTop = 2 };
	enum Alignment : int32 {
		kInvalidAlignment = 0,
		kTop = 1,
		kBottom = 2,
		kLeft = 3,
		kRight = 4,
		kCenter = 5,
		kJustify = 6
	};
};

class FrameRulesAreaBuildService {
public:
	using ChainMap = std::map<UID, UIDList>;

	// Master-frame UID -> the other frames of its chain in order (see
	// getChains in areabuild.cpp).
	static ChainMap getChains(const UIDList& frames);
	static bool isMasterFrame(const UIDRef& frame);
	// Adds frames to the chain of frameOfChain (its master or a member);
	// addedFrames receives the frames added.
	static ErrorCode addToChain(const UIDRef& frameOfChain, const UIDList& frames, UIDList* addedFrames);
	static ErrorCode removeFromChain(const UIDRef& frame);
	// Renumbers the chain of the master frameOfChain: 0, 10, 20 ...
	static ErrorCode updateChainOrder(const UIDRef& frameOfChain);
	// Swaps the order numbers of a frame and its neighbour; -1 when nothing
	// moved.
	static ErrorCode moveInOrder(const UIDRef& frame, bool moveUp, UIDList* changedNodes);
	// The frames in ascending order number (-1 for none; equal numbers in
	// no defined order), on the first frame's database.
	static UIDList sortByOrder(const UIDList& frames);
	static int32 getOrder(const UIDRef& frame);
	static int32 getChainID(const UIDRef& frame);
	// The layout frame an element frame was placed into: mode 0 its
	// "kAreaPlacedInto" record, other modes by geometry; nil for none.
	static UIDRef getPlacedInto(const UIDRef& frame, int32 mode);
	static ErrorCode setMode(const UIDRef& frame, AreaData::Mode mode);

	// The elements a master frame built, in element order.
	static std::vector<BuiltElement> getBuiltElements(const UIDRef& masterFrame);
	// All frames of the element the frame belongs to.
	static UIDList getElementMembers(const UIDRef& frameOfElement);
	static int32 getElementOrder(const UIDRef& frame);
	// Empties the element order of the frames; -1 for an empty list.
	static ErrorCode clearElementOrder(const UIDList& frames);
	// Gives the frame's element the next order number of its master.
	static ErrorCode assignNextElementOrder(const UIDRef& frameOfElement);
	static void sortByElementOrder(std::vector<BuiltElement>& elements);

private:
	static ErrorCode setOrder(const UIDRef& frame, int32 v);
	static ErrorCode setChainID(const UIDRef& frame, int32 v);
	static ErrorCode setElementOrder(const UIDRef& frame, int32 v);
	static std::set<long> getChainIDs(const UIDList& frames);
	static ErrorCode assignOrderNumbers(const UIDList& frames);
};

class IFrameRulesServiceUtils {
public:
	static AreaData::Mode string_to_area_build_mode(const cstring& s);
	static cstring area_build_mode_to_string(AreaData::Mode m);
	static AreaData::HDirection string_to_area_hdirection(const cstring& s);
	static cstring area_build_hdirection_to_string(AreaData::HDirection d);
	static AreaData::VDirection string_to_area_vdirection(const cstring& s);
	static cstring area_build_vdirection_to_string(AreaData::VDirection d);
	static AreaData::Alignment string_to_area_build_alignment(const cstring& s, AreaData::Alignment fallback);
	static cstring area_build_alignment_to_string(AreaData::Alignment a);

	static ErrorCode set_area_build_mode(const UIDRef& frame, AreaData::Mode m);
	static ErrorCode set_area_build_hdirection(const UIDRef& frame, AreaData::HDirection d);
	static ErrorCode set_area_build_vdirection(const UIDRef& frame, AreaData::VDirection d);
	static ErrorCode set_area_build_first_strip_internal_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_inbetween_strips_internal_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_last_strip_internal_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_first_strip_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_inbetween_strips_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_last_strip_alignment(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_strip_distribution(const UIDRef& frame, AreaData::Alignment a);
	static ErrorCode set_area_build_x_offset(const UIDRef& frame, double v);
	static ErrorCode set_area_build_y_offset(const UIDRef& frame, double v);
	static ErrorCode set_area_build_make_frame_invisible(const UIDRef& frame, bool v);

	static AreaData::Mode get_area_build_mode(const UIDRef& frame);
	static AreaData::HDirection get_area_build_hdirection(const UIDRef& frame);
	static AreaData::VDirection get_area_build_vdirection(const UIDRef& frame);
	static AreaData::Alignment get_area_build_first_strip_internal_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_inbetween_strips_internal_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_last_strip_internal_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_first_strip_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_inbetween_strips_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_last_strip_alignment(const UIDRef& frame);
	static AreaData::Alignment get_area_build_strip_distribution(const UIDRef& frame);
	static double get_area_build_x_offset(const UIDRef& frame);
	static double get_area_build_y_offset(const UIDRef& frame);
	static bool get_area_build_make_frame_invisible(const UIDRef& frame);

	static bool is_area_build_layout_masterframe(const UIDRef& frame);
	static FrameRulesAreaBuildService::ChainMap get_area_build_layout_frames(const UIDList& frames);
	static std::vector<BuiltElement> get_repeating_elements_built_by(const UIDRef& frame);
	static ErrorCode add_to_area_build_chain(const UIDRef& frameOfExistingChain, const UIDRef& frame);
	static ErrorCode remove_from_area_build_chain(const UIDRef& frame);
	static int32 get_area_build_order(const UIDRef& frame);
	static ErrorCode move_in_area_build_order(const UIDRef& frame, bool moveUp);
	static ErrorCode clear_area_build_element_order(const UIDList& frames);
	static ErrorCode assign_next_area_build_element_order(const UIDRef& frame);
	static int32 get_area_build_chain_id(const UIDRef& frame);
	static UIDRef get_area_build_placed_into(const UIDRef& frame, int32 mode);
	// Reorganizing is not done: -1 for any list.
	static ErrorCode reorganize_area_build_frames(const UIDList&) { return -1; }
};
