// The frame, image and collection services of the tag-link service for the
// other placeholder services and the frame layout rules: thin, guarded
// wrappers over the page-item and frame functions; the sync state of a tag.

#include "document/cdocument.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/chierarchy.h"
#include "items/frameimage.h"
#include "items/placeholdertag.h"
#include "items/refpoint.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "services/vomragroups.h"

namespace {

// True only when the reference leads to a page item that carries image data. The image getters and
// image_scale ask this first and return -1 without touching their outputs or the image.
bool has_image(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item && item->fImageData;
}

// An angle and its reference point of the frame's image, each written when
// asked for; -1 without image.
template <typename Read>
ErrorCode image_angle(const UIDRef& frameRef, PMReal* x, PMPoint* refPoint, Read read)
{
	if (!has_image(frameRef))
		return -1;
	// The values are read into locals, so read gets valid pointers even when the caller passes
	// null for x or refPoint because it wants only one of them.
	float angle = 0;
	PMPoint at;
	read(&angle, &at);
	if (x)
		*x = angle;
	if (refPoint)
		*refPoint = at;
	return 0;
}

}  // namespace

cstring ITagLinkServiceUtils::get_frame_layer(const UIDRef& frameRef)
{
	// An empty reference gives an empty layer name instead of reaching the frame function.
	return frameRef ? frame::get_layer(frameRef) : cstring();
}

ErrorCode ITagLinkServiceUtils::delete_frame(const UIDRef& frameRef)
{
	return frameRef ? frame::remove(frameRef) : -1;
}

cstring ITagLinkServiceUtils::document_folder(IDataBase* db)
{
	// Only the database is known here, so the reference is made with UID 0 just to find the
	// document that belongs to it.
	const cdocument* doc = DataLinkUtils::document_of(UIDRef(db, UID(0)));
	return doc ? doc->fPath : cstring();
}

UIDRef ITagLinkServiceUtils::get_page_ref(const UIDRef& frameRef, bool queryNearest)
{
	return GetPageRef(frameRef, queryNearest);
}

PMRect_ ITagLinkServiceUtils::get_frame_rect(const UIDRef& frameRef)
{
	// An empty reference gives the rectangle with four zero sides, which a caller can't tell from
	// a frame of no size at the origin.
	return frameRef ? frame::get_bbox(frameRef, 0) : PMRect_(0, 0, 0, 0);
}

void ITagLinkServiceUtils::frame_resize(const UIDRef& frameRef, const PMPoint& size)
{
	// A negative width or height means keep the present one: with a box of 200 by 100 and a size
	// of (-1, 50) the frame becomes 200 by 50. Zero isn't negative and is passed on as given. The
	// resize is anchored at the top left corner.
	const PMRect_ box = frame::get_bbox(frameRef, 2);
	const PMPoint to(size.X() < 0 ? box.Width() : size.X(), size.Y() < 0 ? box.Height() : size.Y());
	frame::resize(frameRef, to, PMRect_::kTopLeftReferencePoint);
}

ctextmodel* ITagLinkServiceUtils::frame_get_textmodel(const UIDRef& frameRef)
{
	// Null has two meanings here: there is no page item, or the item holds no text.
	chierarchy* item = frame::page_item(frameRef);
	return item ? item->fTextData : nullptr;
}

// Looks for the label on itemRef itself first, then among the members of its group. So itemRef
// wins over another member with the same label, and among the others the first in list order is
// taken. An empty reference comes back when itemRef is empty, belongs to no group (0), the members
// can't be fetched or none has the label.
UIDRef ITagLinkServiceUtils::frame_get_vomragroup_member(const UIDRef& itemRef, const cstring& label)
{
	if (!itemRef)
		return UIDRef();
	if (frame::smart_item_data(itemRef, true).label == label)
		return itemRef;
	const int32 group = DataPanelGroupServices::get_vomragroup(itemRef, true);
	if (group == 0)
		return UIDRef();
	UIDList members(itemRef.fDB);
	if (DataPanelGroupServices::get_vomragroup_members(group, members, true, false) != 0)
		return UIDRef();
	for (int32 i = 0; i < members.size(); ++i)
		if (frame::smart_item_data(members.GetRef(i), true).label == label)
			return members.GetRef(i);
	return UIDRef();
}

ErrorCode ITagLinkServiceUtils::image_getrotation(const UIDRef& frameRef, PMReal* x, PMPoint* refPoint)
{
	return image_angle(frameRef, x, refPoint, [&](float* a, PMPoint* at) {
		return frame::image_getrotation(frameRef, a, at, false);
	});
}

ErrorCode ITagLinkServiceUtils::image_getskew(const UIDRef& frameRef, PMReal* x, PMPoint* refPoint)
{
	return image_angle(frameRef, x, refPoint, [&](float* a, PMPoint* at) { return frame::image_getskew(frameRef, a, at); });
}

ErrorCode ITagLinkServiceUtils::image_getsize(const UIDRef& frameRef, PMReal* x, PMReal* y)
{
	if (!has_image(frameRef))
		return -1;
	float w0 = 0, h0 = 0, w = 0, h = 0;
	// This first reading, made with true, serves only as a check: if either side is zero or less
	// the result is -1 and x and y stay unwritten. The values handed out come from the second
	// reading, made with false.
	frame::image_getsize(frameRef, &w0, &h0, true);
	if (w0 <= 0 || h0 <= 0)
		return -1;
	frame::image_getsize(frameRef, &w, &h, false);
	if (x)
		*x = w;
	if (y)
		*y = h;
	return 0;
}

ErrorCode ITagLinkServiceUtils::image_getscale(const UIDRef& frameRef, PMReal* x, PMReal* y)
{
	if (!has_image(frameRef))
		return -1;
	float sx = 0, sy = 0;
	frame::image_getscale(frameRef, &sx, &sy);
	if (x)
		*x = sx;
	if (y)
		*y = sy;
	return 0;
}

ErrorCode ITagLinkServiceUtils::image_pos(const UIDRef& frameRef, const PMReal& x, const PMReal& y)
{
	return frame::image_pos(frameRef, static_cast<float>(ToDouble(x)), static_cast<float>(ToDouble(y)));
}

ErrorCode ITagLinkServiceUtils::image_size(const UIDRef& frameRef, const PMReal& x, const PMReal& y)
{
	// Zero and negative sizes are refused before the image is touched; a size must be given for
	// both directions, unlike in frame_resize, where a negative side keeps its value.
	if (x <= 0 || y <= 0)
		return -1;
	return frame::image_size(frameRef, static_cast<float>(ToDouble(x)), static_cast<float>(ToDouble(y)),
		frame::refpoint_data(PMRect_::kTopLeftReferencePoint));
}

ErrorCode ITagLinkServiceUtils::image_scale(const UIDRef& frameRef, const PMReal& x, const PMReal& y)
{
	if (!has_image(frameRef))
		return -1;
	return frame::image_scale(frameRef, static_cast<float>(ToDouble(x)), static_cast<float>(ToDouble(y)),
		frame::refpoint_data(PMRect_::kTopLeftReferencePoint), false);
}

ErrorCode ITagLinkServiceUtils::collect(int32 classID, IDesignate::State designated, idlist* recordIDs,
	UIDList* pageItems)
{
	return DataLinkTagUtils::Collect(classID, designated, recordIDs, pageItems);
}

// Appends to recordIDs and never clears it, so one list can gather the ids of several frames. A
// classID of 0 accepts every class. A frame without a tag, with another class or with an unlinked
// tag adds nothing, and the result is still 0.
ErrorCode ITagLinkServiceUtils::collect(const UIDRef& ref, bool&, int32 classID, idlist* recordIDs)
{
	IDataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(ref);
	if (tag && recordIDs && (classID == 0 || tag->GetClassID() == classID) && tag->IsLinked())
		*recordIDs += tag->GetID();
	return 0;
}

// The three overloads differ in where they search: a list of frames, a designation, or a range of
// a text model. The last takes no find type.
ErrorCode ITagLinkServiceUtils::collect_placeholders(tagrefs* resultList, const UIDList& frames, const UIDRef& pageRef,
	PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates)
{
	return DataLinkTagUtils::CollectPlaceholders(resultList, frames, pageRef, plids, ftype, mustLinked,
		checkTextCoordinates);
}

ErrorCode ITagLinkServiceUtils::collect_placeholders(tagrefs* resultList, IDesignate::State designated,
	PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates)
{
	return DataLinkTagUtils::CollectPlaceholders(resultList, designated, plids, ftype, mustLinked,
		checkTextCoordinates);
}

ErrorCode ITagLinkServiceUtils::collect_placeholders(tagrefs* resultList, ctextmodel* textModel, int32 pos,
	int32 len, PlaceholderDefinitions_* plids, bool mustLinked, bool checkTextCoordinates)
{
	return DataLinkTagUtils::CollectPlaceholders(resultList, textModel, pos, len, plids, mustLinked,
		checkTextCoordinates);
}

// Gives 1 only when both tags have the same frame and the same non-null text model, and a is the
// frame's tag while b isn't. Every other pair, also one with a null, gives 0; the result is never
// negative.
int ITagLinkServiceUtils::sortByOwner(const tagref* a, const tagref* b)
{
	if (!a || !b || !a->frameRef || a->frameRef != b->frameRef)
		return 0;
	if (a->ownerTextModel != b->ownerTextModel || !a->ownerTextModel)
		return 0;
	return a->isFrame != b->isFrame && a->isFrame ? 1 : 0;
}

// A null tag is allowed and gives -1199 in place of a state.
int32 ITagLinkServiceUtils::get_sync(IDataLinkDataTagTextAttr* tag)
{
	return tag ? tag->GetState() : -1199;
}
