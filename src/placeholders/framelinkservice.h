#pragma once
// IFrameLinkServiceUtils: placeholder work over lists of frames (frame
// placeholders: the tag a page item carries). This part holds the frame
// lists and their order by sequence number, the slot reads and writes, the
// record ids and created stamps of frame tags, and loading and building the
// placeholders of lists of frames in sequence order (frameload.cpp,
// framebuild.cpp); store shows once that it is not available.
//
// Ownership: returned lists are new and the caller's; null stands for no
// frames (never an empty list).
// Threads: main thread only.

#include <initializer_list>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/datalinkutils.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class DataLinkDataTagTextAttr;
class PlaceholderDefinitions_;
class XMLNode;
class build_data;
namespace script {
struct script_outdata;
}

class IFrameLinkServiceUtils {
public:
	// The tag of a page item; null for an untagged frame or no page item.
	static DataLinkDataTagTextAttr* tag_of(const UIDRef& frame);
	// The tag a page item carries, never made here: null for an item without
	// one (it reads as a new tag) or no page item.
	static DataLinkDataTagTextAttr* find_tag(const UIDRef& frame);

	static UIDList* get_all_frames(bool onlyTaggedFrames, bool add_subs, const UIDRef& idocRef, int32 layerIndex,
		bool16 bIncludePasteboard);
	static UIDList* get_sub_frames(const UIDList* li, bool taggedOnly, bool includeGroups);
	static UIDList* get_subframes(UIDList* parents, bool only_tagged, bool includeGroups)
	{
		return get_sub_frames(parents, only_tagged, includeGroups);
	}
	static UIDList* get_selected_frames(int32*, bool, bool) { return nullptr; }
	static void clean_frames(UIDList& frames);
	static ErrorCode sortframes(UIDList& frames);
	// The layer test of items/layertest.h.
	static bool check_layer(const UIDRef& pageItemRef, int32 layerIndex);

	// Loads the frame placeholders of inFrames (and the frames below them),
	// else of the frames the designation selects, frame after frame through
	// ITagLinkServiceUtils::load, then runs the layout rules of the loaded
	// frames. Stops at the first frame whose load fails or sets the continue
	// flag; the result of the last frame load (0 when none ran).
	static ErrorCode load(script::script_outdata* outdata, int32 classid, IDesignate::State designated,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* inFrames, bool overrideValue,
		const cstring& newValue, int32* placeholdersFound, int32 callerID, XMLNode* serialData,
		UIDList* skipLayoutRulesFrames, bool updateCrossRefs);
	// The frame placeholders of inFrames, any class, no filters.
	static ErrorCode load(UIDList* inFrames);
	// Builds the build placeholders (related-to kind 6) of the frames, from
	// the highest sequence number down; inFrames receives the inserted
	// frames and loses the deleted ones.
	static ErrorCode build(script::script_outdata* outdata, int32 classID, IDesignate::State designated,
		bool retainExisting, PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* frames,
		build_data* data, UIDList* retainedFrames);
	static ErrorCode build(int32 classid, IDesignate::State designated, bool retainExisting,
		PlaceholderDefinitions_* placeHolders, idlist* recordIDs, UIDList* inFrames, build_data* bd,
		script::script_outdata* outdata, UIDList* retainedFrames);
	// Never finds a frame: frame the null reference; 0 with a front
	// document, else -1.
	static ErrorCode query_frame(int32 classid, const idtype& ID, UIDRef& frame, bool diveInto);
	// The error alert "IFrameLinkServiceUtils::store not implemented now in
	// vomra_pdf" on the first call of a run; 0.
	static ErrorCode store(UIDList* frames);
	static ErrorCode get_tag_value(const UIDRef& frame, int32 slot, long& value, cstring& svalue,
		bool placeholderedOnly);
	static ErrorCode change_tags(int32 classid, int slot, long value, const cstring& svalue, UIDList* iframes);
	// One slot write of change_tags: the slot, its number and its text.
	// The text of the slots written with a number.
	static inline const cstring kNoText{};
	struct slot_change {
		int slot;
		long value;
		const cstring* svalue = &kNoText;  // the empty text unless given
	};
	// The writes in their order, each over the frames as change_tags makes
	// it, the frames and their sub frames found once for all of them.
	static ErrorCode change_tags(int32 classid, std::initializer_list<slot_change> changes, UIDList* iframes);
	// The same over the frames as listed, without looking for sub frames (a
	// list of sub_frames_of, say, whose sub frames are itself).
	static void change_listed_tags(int32 classid, std::initializer_list<slot_change> changes, const UIDList& frames);
	static ErrorCode set_recordID(const idtype& id, int32 classid, UIDList* iframes, UIDList*, bool16 canChangeStatics);
	static ErrorCode set_created(UIDList* frames);
	// Adds the record ids of the frames' own placeholders of class classid
	// (0: any) to recordIDs.
	static ErrorCode collect(int32 classid, IDesignate::State designated, idlist* recordIDs, UIDList* inFrames);
	// The frames with all their sub-frames, tagged or not, without group
	// frames (get_sub_frames); empty for none.
	static UIDList sub_frames_of(const UIDList& frames);
};
