#pragma once
// Data that placement and product building leave on frames: the numbered
// slots of a frame's placeholder tag (the placed group, the page item it came
// from, the record it was built for, smart-item data), the smart-item data
// read and written as a whole, the page item of a frame (frame::get_template),
// and the page reference frame creation takes as a lookup hint.
//
// Smart-item info (slot 49) is one text: the label and the item id in
// double quotes, a backslash before every inner double quote and backslash,
// then colour id, quarter, type, flags and net-area type, separated by
// blanks. The reader takes the same escapes (and an inner doubled quote as
// one quote, the form older writers used), so a label or id with quotes or
// backslashes reads back as written.
//
// Page templates with elements are not part of this program: the element
// lookups answer -1 and the page item names are empty.
//
// Failure: integer codes; 1116 no frame, -1 no page item.

#include <initializer_list>

#include "base/cstring.h"
#include "items/tagslots.h"
#include "sdk/uid.h"

class chierarchy;

namespace frame {

// Slot numbers of the placeholder tag (items/tagslots.h) that the frame
// functions use.
enum tag_slot : int32 {
	kSlotGrid = StdAttributesEnum::slotGrid,
	kSlotGridElement = StdAttributesEnum::slotGridElement,
	kSlotPreRule = StdAttributesEnum::slotPreRule,
	kSlotPostRule = StdAttributesEnum::slotPostRule,
	kSlotPreRuleParams = StdAttributesEnum::slotPreRuleParams,
	kSlotPostRuleParams = StdAttributesEnum::slotPostRuleParams,
	kSlotGroup = StdAttributesEnum::slotGroup,
	kSlotAdParams = StdAttributesEnum::slotAdParams,
	kSlotSequenceNr = StdAttributesEnum::slotSequenceNr,
	kSlotForTextflow = StdAttributesEnum::slotTextflowType,
	kSlotForBuild = StdAttributesEnum::slotBuildUsage,
	kSlotAdaptSequ = StdAttributesEnum::slotAdaptSequ,
	kSlotPageitemID = StdAttributesEnum::slotPageitemID,
	kSlotOldFrame = StdAttributesEnum::slotOldFrame,
	kSlotSmartitemInfo = StdAttributesEnum::slotSmartitemInfo,
	kSlotBuildByID1 = StdAttributesEnum::slotBuildByID1,
	kSlotBuildByID2 = StdAttributesEnum::slotBuildByID2,
	kSlotBuildByID3 = StdAttributesEnum::slotBuildByID3,
	kSlotBuildByStringID = StdAttributesEnum::slotBuildByStringID,
	kSlotChapter = StdAttributesEnum::slotChapter,
	kSlotChapterRule = StdAttributesEnum::slotChapterRule,
	kSlotContinue = StdAttributesEnum::slotContinue,
	kSlotHeightFromTemplate = StdAttributesEnum::slotHeightFromTemplate,
	kSlotOriginalTemplate = StdAttributesEnum::slotOriginalTemplate,
	kSlotOrgTemplate = StdAttributesEnum::slotOrgTemplate
};

// The number and text of a slot as the frame's placeholder tag gives them
// (DataLinkDataTagTextAttr::GetValue); false (0 and "") for no page item.
bool get_tag_value(const UIDRef& frameRef, int32 slot, int64_t& number, cstring& text);
// Changes a slot of the frame's placeholder tag (ChangeValue); -1 for no page
// item, else 0.
ErrorCode change_tag(const UIDRef& frameRef, int32 slot, int64_t number, const cstring& text);
// Changes several slots of the frame's placeholder tag in the order given,
// the tag found once; -1 (nothing changed) for no page item, else 0.
struct tag_change {
	int32 slot = 0;
	int64_t number = 0;
	cstring text;
};
ErrorCode change_tags(const UIDRef& frameRef, std::initializer_list<tag_change> changes);
// The same for a page item found already (-1 for null).
ErrorCode change_tags(chierarchy* item, std::initializer_list<tag_change> changes);

struct smart_item_data {
	UIDRef frameRef;
	cstring id;
	cstring label;
	int32 colorID = 0;
	int32 quarter = 0;
	int32 type = 0;
	int32 sequenceNr = 0;
	int32 prerule = 0;
	cstring preruleParams;
	int32 forTextflow = 0;
	int32 forBuild = 0;
	int32 flags = 0;
	int32 nettoAreaType = 0;

	smart_item_data(const UIDRef& frame, bool doRead);
	void read();
	// -1 for no page item, else 0.
	ErrorCode write() const;
};

// The smart-item info text of the data and back (the format above); parse
// leaves the fields after the first missing one unchanged.
cstring format_smart_info(const smart_item_data& d);
void parse_smart_info(const cstring& text, smart_item_data& d);

// The page item a frame was placed from (slot 39); 0 for none, -1 for no
// page item.
int32 get_template(const UIDRef& frameRef);

// The record a frame was built for (slots 51 to 54) of from onto every frame
// of to; from without page item gives 0 and the empty id.
void copy_build_by(const UIDRef& from, const UIDList& to);

// The continuation number of a frame (slot 57): 0 for a frame that
// continues nothing and for no page item.
int32 get_continue(const UIDRef& frameRef);
// The page-break id of the frame's placeholder tag; -1 for no page item or
// no tag.
int32 get_chapter_id(const UIDRef& frameRef);

}  // namespace frame

namespace document {
// Moves the frame-rule slots (19 to 26 but the group slot 25) of ruleRef to
// its copy: the frame of newFrames at ruleRef's position in orgFrames gets
// ruleRef's values, every other frame of newFrames has them cleared. Does
// nothing for a missing list, a ruleRef not in orgFrames or no copy there.
void clear_framerules(const UIDList* orgFrames, const UIDRef& ruleRef, const UIDList* newFrames);
}  // namespace document

// The result of a page lookup (document, page number, layer), which frame
// creation may take so that it need not look the page up again.
struct pageref {
	UIDRef parentUIDRef;
	UIDRef pageUIDRef;
	UIDRef docRef;
	int32 pageNum = 0;
	cstring layer_name;
	// Both references set, and a negative page number asked for or the same
	// document, page number and layer.
	bool okay(const UIDRef& doc, int32 page, const cstring& layer) const
	{
		if (!parentUIDRef || !pageUIDRef)
			return false;
		return page < 0 || (doc == docRef && page == pageNum && layer == layer_name);
	}
};
