#pragma once
// IFrameLinkServiceUtils: placeholder work over lists of frames (frame
// placeholders: the tag a page item carries). This part holds the frame
// lists and their order by sequence number, the slot reads and writes, the
// record ids and created stamps of frame tags; loading frame placeholders
// belongs to the frame placeholder service and is not built here: load
// answers 0 and loads nothing, store shows once that it is not available.
//
// Ownership: returned lists are new and the caller's; null stands for no
// frames (never an empty list).
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "placeholders/datalinkutils.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class DataLinkDataTagTextAttr;
class PlaceholderDefinitions_;

class IFrameLinkServiceUtils {
public:
	// The tag of a page item; null for an untagged frame or no page item.
	static DataLinkDataTagTextAttr* tag_of(const UIDRef& frame);

	static UIDList* get_all_frames(bool onlyTaggedFrames, bool add_subs, const UIDRef& idocRef, int32 layerIndex,
		bool16 bIncludePasteboard);
	static UIDList* get_sub_frames(UIDList* li, bool taggedOnly, bool includeGroups);
	static UIDList* get_subframes(UIDList* parents, bool only_tagged, bool includeGroups)
	{
		return get_sub_frames(parents, only_tagged, includeGroups);
	}
	static UIDList* get_selected_frames(int32*, bool, bool) { return nullptr; }
	static void clean_frames(UIDList& frames);
	static ErrorCode sortframes(UIDList& frames);
	// -1 and -2 select nothing, 0 and above one layer, -3 and below all.
	static bool check_layer(const UIDRef& pageItemRef, int32 layerIndex);

	// Frame placeholders are loaded by the frame placeholder service, which
	// this system does not have yet: 0, nothing loaded.
	static ErrorCode load(UIDList* inFrames);
	// The error alert "IFrameLinkServiceUtils::store not implemented now in
	// vomra_pdf" on the first call of a run; 0.
	static ErrorCode store(UIDList* frames);
	static ErrorCode get_tag_value(const UIDRef& frame, int32 slot, long& value, cstring& svalue,
		bool placeholderedOnly);
	static ErrorCode change_tags(int32 classid, int slot, long value, const cstring& svalue, UIDList* iframes);
	static ErrorCode set_recordID(const idtype& id, int32 classid, UIDList* iframes, UIDList*, bool16 canChangeStatics);
	static ErrorCode set_created(UIDList* frames);
	// Adds the record ids of the frames' own placeholders of class classid
	// (0: any) to recordIDs.
	static ErrorCode collect(int32 classid, IDesignate::State designated, idlist* recordIDs, UIDList* inFrames);
};
