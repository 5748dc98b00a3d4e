#pragma once
// Found placeholders: tagref holds one placeholder with its text range, box,
// story and frame; tagrefs is the list the collection fills. The collection
// of a document, a frame list, one frame or a text range lives in
// DataLinkTagUtils (datalinktagutils.h); here stand the frame queries it
// shares with the placeholder services: the frame box, its page, the choice
// of "the first" frame in a reading direction and the top-to-bottom order.
//
// Ownership: a tagrefs list owns its entries; the tags, stories and frames
// an entry names are the document's.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/clist.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;

struct tagref {
	// Which frame placeholder a collection keeps: the first in a reading
	// direction (outer and inner resolve by the page's side), every one
	// (firstIgnore), or any.
	enum findType : int32 {
		firstLeftTop = 0,
		firstRightTop = 1,
		firstOuterTop = 2,
		firstInnerTop = 3,
		firstLeftBottom = 4,
		firstRightBottom = 5,
		firstOuterBottom = 6,
		firstInnerBottom = 7,
		firstIgnore = 8,
		findAny = 9
	};

	IDataLinkDataTagTextAttr* tag = nullptr;  // not owned
	int32 startPos = -1;
	int32 endPos = -1;
	PMRect_ bbox;
	ctextmodel* textModel = nullptr;  // not owned
	UIDRef frameRef;
	bool isFrame = false;
	ctextmodel* ownerTextModel = nullptr;  // not owned
	int32 ownerStartPos = -1;
	int32 ownerEndPos = -1;
	UIDRef tableRef;

	// What every found placeholder gives its entry: the tag, its box and
	// frame, whether the tag is the frame's own, and the range of the story
	// around it.
	void place(IDataLinkDataTagTextAttr* placedTag, const PMRect_& box, const UIDRef& frame, bool frameTag,
		ctextmodel* owner, int32 ownerStart, int32 ownerEnd)
	{
		tag = placedTag;
		bbox = box;
		frameRef = frame;
		isFrame = frameTag;
		ownerTextModel = owner;
		ownerStartPos = ownerStart;
		ownerEndPos = ownerEnd;
	}
};

// The entries are deleted with the list.
class tagrefs : public typedlist<tagref> {
public:
	tagrefs() = default;
	tagrefs(const tagrefs&) = delete;
	tagrefs& operator=(const tagrefs&) = delete;
	~tagrefs() { clear(true); }
};

// The entry a found placeholder goes into: a new one appended when appendNew
// or the list is empty, else the first one when box beats its box for ftype
// (DataLinkTagUtils::IsBetterFrame); null when it does not, and null with
// noMemory set when no entry could be made.
tagref* target_entry(tagrefs& list, bool appendNew, const PMRect_& box, tagref::findType ftype,
	const PMRect_& pageRect, bool& noMemory);

// The frame's box with its stroke in pasteboard coordinates; (0, 0, 0, 0)
// for a null reference or no page item.
PMRect_ GetFrameRect(const UIDRef& frameRef);
// The page the frame lies on; the null reference when it lies on none or is
// no page item. queryNearest changes nothing.
UIDRef GetPageRef(const UIDRef& frameRef, bool queryNearest);
// Frame a before frame b: a higher top, or the same top and a smaller left.
// False when either is null or names no frame.
bool16 sortFrames(void* a, void* b);
// Sorts the frames of list by sortFrames (an empty list is left alone).
void SortFrames(UIDList& list);
// Appends every page item without children below ref, depth first in child
// order (ref itself when it has none); an unresolved child ends its level.
void AddSubframes(UIDList& list, UIDRef ref);
