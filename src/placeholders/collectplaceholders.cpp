// The collection of placeholders into tag references, the choice of the
// first frame in a reading direction and the frame order (tagrefs.h).

#include <new>
#include <vector>

#include "base/mergesort.h"
#include "document/cpage.h"
#include "edit/frame/frameref.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/tagwalkers.h"
#include "sdk/calert.h"
#include "services/textservice.h"
#include "settings/stringkeys.h"
#include "text/ctextmodel.h"

namespace {

// Outer and inner for the side of the page.
tagref::findType type_for_page(tagref::findType t, PageType side)
{
	// Without a side the outer and inner types stay as they are. IsBetterFrame has no case for
	// them, so the first placeholder found is then kept.
	if (side == kUnisexPage)
		return t;
	const bool left = side == kLeftPage;
	switch (t) {
	case tagref::firstOuterTop:
		return left ? tagref::firstLeftTop : tagref::firstRightTop;
	case tagref::firstInnerTop:
		return left ? tagref::firstRightTop : tagref::firstLeftTop;
	case tagref::firstOuterBottom:
		return left ? tagref::firstLeftBottom : tagref::firstRightBottom;
	case tagref::firstInnerBottom:
		return left ? tagref::firstRightBottom : tagref::firstLeftBottom;
	default:
		return t;
	}
}

ctextmodel* story_of(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item ? item->fTextData : nullptr;
}

// Records the story as seen; false when it was seen already.
bool first_sight(ctextmodel* story, UIDList* seen)
{
	// A frame without a story, or a call without a list, counts as new, so it is not skipped.
	if (!story || !seen)
		return true;
	const UID uid = story->get_uidref().fUID;
	if (seen->Contains(uid))
		return false;
	seen->push_back(uid);
	return true;
}

ErrorCode walk_frame_text(tagrefs* resultList, const UIDRef& frameRef, PlaceholderDefinitions_* plids,
	tagref::findType ftype, bool mustLinked, bool checkTextCoordinates)
{
	DataLinkCollectStoryCallback walker(resultList, ftype, plids, mustLinked, checkTextCoordinates);
	if (walker.GetStatus() != 0)
		return walker.GetStatus();
	UIDList one(frameRef);
	return DataLinkUtils::IterateStories(walker, IDesignate::kUndef, &one, -1, -1, UIDRef());
}

}  // namespace

ErrorCode DataLinkTagUtils::CollectPlaceholders(tagrefs* resultList, IDesignate::State designated,
	PlaceholderDefinitions_* plids, tagref::findType ftype, bool mustLinked, bool checkTextCoordinates)
{
	DataLinkCollectStoryCallback walker(resultList, ftype, plids, mustLinked, checkTextCoordinates);
	if (const ErrorCode status = walker.GetStatus(); status != 0) {
		CAlert::ErrorAlert(kDataLinkCommandSequenceErrorStringKey);
		return status;
	}
	return DataLinkUtils::IterateStories(walker, designated, nullptr, -1, -1, UIDRef());
}

// Returns -1 for an empty frame list, because no pass replaces the initial result. Without a page
// the outer and inner types are resolved as for a left page.
ErrorCode DataLinkTagUtils::CollectPlaceholders(tagrefs* resultList, const UIDList& frames, const UIDRef& pageRef,
	PlaceholderDefinitions_* plids, tagref::findType itype, bool mustLinked, bool checkTextCoordinates)
{
	if (!resultList)
		return -1;
	ILayoutUtils layout;
	const tagref::findType ftype = type_for_page(itype, pageRef ? layout.GetPageType(pageRef) : kLeftPage);
	UIDList seen;
	ErrorCode result = -1;
	for (int32 i = 0; i < frames.size(); ++i) {
		const UIDRef frame = frames.GetRef(i);
		// Frames that share a story have its text walked once only. A later frame of the story is
		// still visited for its own frame tag, just without the dive into the text.
		const bool dive = first_sight(story_of(frame), &seen);
		result = CollectPlaceholders(resultList, frame, plids, ftype, dive, mustLinked, checkTextCoordinates,
			nullptr, -1, -1, &seen);
		if (result != 0)
			return result;
	}
	return result;
}

// Recurses down to the items without children. There the tag of the frame itself comes first, then
// the tags in its text; the owner arguments are recorded with the frame tag only at this level,
// since children are called without them.
ErrorCode DataLinkTagUtils::CollectPlaceholders(tagrefs* resultList, const UIDRef& frameRef,
	PlaceholderDefinitions_* plids, tagref::findType ftype, bool diveIntoText, bool mustLinked,
	bool checkTextCoordinates, ctextmodel* ownerTM, int32 ownerStart, int32 ownerEnd, UIDList* textModels)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!resultList || !item)
		return -1;
	const UIDList children = item->GetChildren();
	if (children.size() == 0) {
		IDataLinkDataTagTextAttr* tag = GetFrameTag(frameRef, plids, mustLinked);
		if (tag) {
			PMRect_ pageRect;
			const PMRect_ box = GetFrameRect(frameRef, &pageRect);
			bool noMemory = false;
			// With firstIgnore each tag gets an entry of its own. With every other type an
			// existing first entry is reused, and only if this frame is the better one; otherwise
			// entry is null and the tag is dropped.
			tagref* entry = target_entry(*resultList, ftype == tagref::firstIgnore, box, ftype, pageRect, noMemory);
			if (noMemory)
				return -108;
			if (entry)
				entry->place(tag, box, frameRef, true, ownerTM, ownerStart, ownerEnd);
			// When only linked tags are wanted, a linked frame tag settles the frame and its text
			// is not walked.
			if (mustLinked)
				return 0;
		}
		return diveIntoText ? walk_frame_text(resultList, frameRef, plids, ftype, mustLinked, checkTextCoordinates)
		                    : 0;
	}
	for (int32 i = 0; i < children.size(); ++i) {
		const UIDRef child = children.GetRef(i);
		if (!child.ExistsInDB())
			break;
		// Filters the direct children only: the recursive call passes no list, so deeper levels do
		// not check for repeated stories.
		if (textModels && !first_sight(story_of(child), textModels))
			continue;
		if (const ErrorCode r = CollectPlaceholders(resultList, child, plids, ftype, diveIntoText, mustLinked,
				checkTextCoordinates, nullptr, -1, -1, nullptr);
			r != 0)
			return r;
	}
	return 0;
}

// Works through the frame that shows pos: an empty story, or a position for which no frame is
// found, gives -1 before any walk starts.
ErrorCode DataLinkTagUtils::CollectPlaceholders(tagrefs* resultList, ctextmodel* textModel, int32 pos, int32 len,
	PlaceholderDefinitions_* plids, bool mustLinked, bool checkTextCoordinates)
{
	if (!textModel || textModel->TotalLength() <= 0)
		return -1;
	const UIDRef frame = textservice::text_query_frame(textModel, pos);
	if (!frame)
		return -1;
	DataLinkCollectStoryCallback walker(resultList, tagref::firstIgnore, plids, mustLinked, checkTextCoordinates);
	if (walker.GetStatus() != 0)
		return walker.GetStatus();
	UIDList one(frame);
	return DataLinkUtils::IterateStories(walker, IDesignate::kUndef, &one, pos, len, UIDRef());
}

// The tag counts only with a placeholder ID of at least 1 and, if asked for, a link. A null or
// empty definition list accepts every such tag; a filled one must contain its ID.
IDataLinkDataTagTextAttr* DataLinkTagUtils::GetFrameTag(const UIDRef& frameRef, PlaceholderDefinitions_* plids,
	bool mustLinked)
{
	IDataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(frameRef);
	if (!tag || tag->GetPlaceholderID() < 1 || (mustLinked && !tag->IsLinked()))
		return nullptr;
	if (plids && plids->count() > 0) {
		for (int32 i = 0; i < plids->count(); ++i)
			if (PlaceholderDefinition* d = plids->get_object(i); d && d->id == tag->GetPlaceholderID())
				return tag;
		return nullptr;
	}
	return tag;
}

// The page rectangle starts at (0, 0) and carries just the page size. It stays all zero if the
// item or its page cannot be found.
PMRect_ DataLinkTagUtils::GetFrameRect(const UIDRef& frameRef, PMRect_* pageRect)
{
	if (pageRect)
		*pageRect = PMRect_(0, 0, 0, 0);
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return PMRect_(0, 0, 0, 0);
	if (pageRect)
		if (const cpage* page = item->get_page())
			*pageRect = PMRect_(0, 0, page->fSize.X(), page->fSize.Y());
	return item->get_bbox(chierarchy::kStrokePath, nullptr);
}

// Each corner is rated by one sum of a horizontal and a vertical distance; equal sums are decided
// by the vertical place. For firstLeftTop, a frame at left 10, top 50 rates 60 and loses to one at
// 30, 20 with 50; one at 40, 20 also rates 60 but wins by its smaller top.
bool DataLinkTagUtils::IsBetterFrame(const PMRect_& alt, const PMRect_& neu, tagref::findType ftype,
	const PMRect_& pageRect)
{
	switch (ftype) {
	case tagref::firstLeftTop: {
		const PMReal a = alt.Left() + alt.Top(), n = neu.Left() + neu.Top();
		return n < a || (n == a && neu.Top() < alt.Top());
	}
	case tagref::firstRightTop: {
		// Larger is better here: the sum grows to the right and with the distance from the page's
		// bottom. On a page 800 high, left 100 with bottom 200 rates 700, and left 300 with bottom
		// 300 rates 800 and wins.
		const PMReal a = alt.Left() + pageRect.Bottom() - alt.Bottom(), n = neu.Left() + pageRect.Bottom() - neu.Bottom();
		return n > a || (n == a && neu.Bottom() < alt.Bottom());
	}
	case tagref::firstLeftBottom: {
		const PMReal a = alt.Left() + pageRect.Bottom() - alt.Bottom(), n = neu.Left() + pageRect.Bottom() - neu.Bottom();
		return n < a || (n == a && neu.Bottom() > alt.Bottom());
	}
	case tagref::firstRightBottom: {
		const PMReal a = alt.Right() + alt.Bottom(), n = neu.Right() + neu.Bottom();
		return n > a || (n == a && neu.Bottom() > alt.Bottom());
	}
	default:
		// For types without a corner nothing is better, so the entry found first stays.
		return false;
	}
}

// A null result has two meanings, which noMemory tells apart: the allocation failed, or the
// present entry is at least as good. An existing entry that is returned is meant to be overwritten
// by the caller.
tagref* target_entry(tagrefs& list, bool appendNew, const PMRect_& box, tagref::findType ftype,
	const PMRect_& pageRect, bool& noMemory)
{
	noMemory = false;
	if (appendNew || list.count() == 0) {
		tagref* entry = new (std::nothrow) tagref;
		if (!entry)
			noMemory = true;
		else
			list.insert(entry, -1);
		return entry;
	}
	tagref* first = list.first();
	return first && DataLinkTagUtils::IsBetterFrame(first->bbox, box, ftype, pageRect) ? first : nullptr;
}

PMRect_ GetFrameRect(const UIDRef& frameRef)
{
	return frameRef ? DataLinkTagUtils::GetFrameRect(frameRef, nullptr) : PMRect_(0, 0, 0, 0);
}

UIDRef GetPageRef(const UIDRef& frameRef, bool)
{
	chierarchy* item = frame::page_item(frameRef);
	const cpage* page = item ? item->get_page() : nullptr;
	return page ? page->get_uidref() : UIDRef();
}

// Orders by top, then by left. The tops are compared exactly, so even a tiny difference in height
// outweighs the left position. A null or invalid reference is never before another.
bool16 sortFrames(void* a, void* b)
{
	const auto* ra = static_cast<const UIDRef*>(a);
	const auto* rb = static_cast<const UIDRef*>(b);
	if (!ra || !rb || !*ra || !*rb)
		return false;
	const PMRect_ ba = GetFrameRect(*ra), bb = GetFrameRect(*rb);
	return ba.Top() < bb.Top() || (ba.Top() == bb.Top() && ba.Left() < bb.Left());
}

void SortFrames(UIDList& list)
{
	if (list.size() == 0)
		return;
	std::vector<UIDRef> sorted;
	for (int32 i = 0; i < list.size(); ++i)
		sorted.push_back(list.GetRef(i));
	// The stable sort leaves frames with the same left-top in their former order.
	stable_merge_sort(sorted, [](const UIDRef& a, const UIDRef& b) {
		return sortFrames(const_cast<UIDRef*>(&a), const_cast<UIDRef*>(&b)) != 0;
	});
	// Only the UIDs are put back; the references came from this same list, so its database still
	// applies to them.
	list.Clear();
	for (const UIDRef& r : sorted)
		list.push_back(r.fUID);
}

// Adds only the items without children, depth first; a group itself does not enter the list.
void AddSubframes(UIDList& list, UIDRef ref)
{
	chierarchy* item = frame::page_item(ref);
	if (!item)
		return;
	// An empty list without a database takes over that of ref. Later only bare UIDs are appended,
	// so everything added must belong to this one database.
	if (list.size() == 0 && !list.GetDataBase())
		list = UIDList(ref.fDB);
	const UIDList children = item->GetChildren();
	if (children.size() == 0) {
		list.push_back(ref.fUID);
		return;
	}
	for (int32 i = 0; i < children.size(); ++i) {
		const UIDRef child = children.GetRef(i);
		if (!child.ExistsInDB())
			break;
		AddSubframes(list, child);
	}
}
