// The frame-list members of FoskHelper: collecting, filtering, copying,
// sorting and relinking frames, and the groups of a page copy.

#include <algorithm>
#include <memory>
#include <vector>

#include "base/corestate.h"
#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "sdk/calert.h"

namespace {
namespace fosk_frames {

// The mapping list of the sort by mapping that is running; null otherwise.
idlist* stMappings = nullptr;

using less_fn = bool (*)(const UIDRef& a, const UIDRef& b);

// The order behind sort_frames. An empty reference is never less than another, and the bounds are
// fetched again for each comparison.
bool by_position(const UIDRef& a, const UIDRef& b)
{
	if (!a || !b)
		return false;
	const PMRect_ r1 = GetFrameRect(a), r2 = GetFrameRect(b);
	if (PMReal(r1.top) < PMReal(r2.top))
		return true;
	// PMReal compares with a tolerance, so tops of 10 and 10.000000001 count as the same row and
	// the left edge decides.
	return PMReal(r1.top) == PMReal(r2.top) && PMReal(r1.left) < PMReal(r2.left);
}

bool by_uid(const UIDRef& a, const UIDRef& b) { return a && b && a.fUID.uid < b.fUID.uid; }

// Ranks a copy by the UID of its source. With the pairs 3 to 21 and 5 to 20, copy 21 has key 3 and
// copy 20 has key 5, so 21 comes first although its own UID is higher.
bool by_mapping(const UIDRef& a, const UIDRef& b)
{
	if (!stMappings)
		return by_uid(a, b);
	if (!a || !b)
		return false;
	long ka = 0, kb = 0;
	// Walks the whole list for each comparison and moves its cursor, so a caller must not sort
	// while it is stepping through the same list. A copy without a pair keeps key 0.
	for (idtype* e = stMappings->first(); e; e = stMappings->next()) {
		if (e->l2 == static_cast<SInt32>(a.fUID.uid))
			ka = e->l1;
		else if (e->l2 == static_cast<SInt32>(b.fUID.uid))
			kb = e->l1;
	}
	return ka < kb;
}

// A stable sort of the list's entries; the list keeps its database.
void sort_list(UIDList& list, less_fn less)
{
	if (list.Length() == 0)
		return;
	// The comparisons need full references, while the list takes back bare UIDs, so the entries
	// are sorted outside it and then appended again.
	std::vector<UIDRef> refs;
	for (int32 i = 0; i < list.Length(); ++i)
		refs.push_back(list.GetRef(i));
	std::stable_sort(refs.begin(), refs.end(), less);
	list.Clear();
	for (const UIDRef& r : refs)
		list.Append(r.fUID);
}

cdocument* document_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

}  // namespace fosk_frames
}  // namespace

using namespace fosk_frames;

// The flag is not read; the result is the same for both values.
PMRect_ GetFrameRect(const UIDRef& frameRef, bool)
{
	return frameRef ? frame::get_bbox(frameRef, 0) : PMRect_(0, 0, 0, 0);
}

ErrorCode FoskHelper::get_selected_frames(UIDList& frames)
{
	frames = UIDList();
	CAlert::ErrorAlert("Do NOT use FoskHelper::get_selected_frames in vomra_pdf, its a faceless application!");
	return -1;
}

ErrorCode FoskHelper::get_all_frames(const UIDRef& docRef, UIDList& frames, bool16)
{
	// Only the database of the reference is used, so a reference to any object of the document
	// will do.
	cdocument* doc = docRef ? document_of(docRef.fDB) : nullptr;
	if (!doc)
		return -1;
	UIDList all(&doc->fDB);
	for (long n = 1; n <= doc->count_pages(); ++n) {
		// Page numbers start at 1. A number that yields no page object is passed over and the
		// collection goes on.
		const UIDRef pageRef = page::get(doc, n);
		if (auto* pg = pageRef ? dynamic_cast<cpage*>(pageRef.get_data()) : nullptr)
			all.Append(pg->get_pageframes());
	}
	frames = all;
	return 0;
}

ErrorCode FoskHelper::get_page_frames(const UIDRef&, const UIDRef& pageRef, UIDList& frames, bool collectSubframes)
{
	if (!pageRef)
		return 1116;
	auto* pg = dynamic_cast<cpage*>(pageRef.get_data());
	if (!pg)
		return 1219;
	frames = pg->get_pageframes();
	if (collectSubframes) {
		// sub_frames hands over a new list, which is deleted here after the copy. If it returns
		// null, the items directly on the page remain the result.
		std::unique_ptr<UIDList> all(itemlist::sub_frames(frames, false));
		if (all)
			frames = *all;
	}
	return 0;
}

ErrorCode FoskHelper::copy_frames(const UIDList& frames, const UIDRef& destinationDocumentUIDRef,
	UIDList& resultFrames, bool, const PMPoint& iLeftTop)
{
	// Tested first, so an empty list is a success even with an empty destination.
	if (frames.Length() == 0)
		return 0;
	if (!destinationDocumentUIDRef)
		return 1116;
	cdocument* doc = document_of(destinationDocumentUIDRef.fDB);
	if (!doc)
		return 201;
	const UIDRef first = page::get(doc, 1);
	if (!first)
		return 1219;
	return itemlist::duplicate(UIDList(frames), first, cstring(), iLeftTop, resultFrames, nullptr);
}

ErrorCode FoskHelper::copy_frames(const UIDList& frames, int32 pageNum, const cstring& layer_name,
	const PMPoint& position, bool, UIDList*& inserted, bool, const UIDRef& hierarchyUIDRef, bool, const UIDRef&)
{
	if (frames.Length() == 0)
		return 0;
	// hierarchyUIDRef supplies only a database; without it the copies stay in the document of the
	// frames.
	IDataBase* db = hierarchyUIDRef ? hierarchyUIDRef.fDB : frames.fDB;
	if (!db)
		return 400;
	cdocument* doc = document_of(db);
	if (!doc)
		return 201;
	// A page number below 1 is not looked up and ends in 1219, like a page that does not exist.
	const UIDRef target = pageNum >= 1 ? page::get(doc, pageNum) : UIDRef();
	if (!target)
		return 1219;
	// Owned here until the copy succeeds. On an error the list is deleted and inserted keeps the
	// value the caller gave it.
	auto copies = std::make_unique<UIDList>(db);
	const ErrorCode result = itemlist::duplicate(UIDList(frames), target, layer_name, position, *copies, nullptr);
	if (result == 0)
		inserted = copies.release();
	return result;
}

UIDList FoskHelper::filter_visibles(const UIDList& frames)
{
	UIDList kept(frames.fDB);
	if (!frames.fDB)
		return kept;
	for (int32 i = frames.Length() - 1; i >= 0; --i) {
		chierarchy* item = item_of(frames.GetRef(i));
		// An item without a placeholder tag counts as usage 0 and is kept. For the usages 1, 0, 2
		// the result is the third frame, then the second.
		const int32 usage = item && item->fTag ? item->fTag->GetBuildUsage() : 0;
		if (usage != 1)
			kept.Append(frames.At(i));
	}
	return kept.Length() == 0 ? frames : kept;
}

// Leaves both positions as passed. relink_frames asks this method for each source, so without an
// answer from here it ends at its log line about missing links.
UIDRef FoskHelper::get_linked_frame(const UIDRef&, int32&, int32&) { return UIDRef(); }

ErrorCode FoskHelper::relink_frames(const UIDList& org, const UIDList& dest, bool alreadySorted)
{
	// A link needs two frames, and sources and copies are paired by index, so lists of different
	// length cannot be matched.
	if (org.Length() <= 1 || org.Length() != dest.Length())
		return 0;
	bool any = false;
	for (int32 i = 0; i < org.Length() && !any; ++i) {
		int32 fromPos = -1, toPos = -1;
		const UIDRef linked = get_linked_frame(org.GetRef(i), fromPos, toPos);
		any = linked && org.Contains(linked.fUID);
	}
	if (!any) {
		wlog("# The duplicated list contains no linked frames inside itself.\n");
		return 0;
	}
	UIDList sources(org), copies(dest);
	// Sorting both lists by position puts each copy at the index of its source, provided the
	// copies keep the layout of the sources. With alreadySorted the caller vouches for this
	// pairing.
	if (!alreadySorted) {
		sort_frames(sources);
		sort_frames(copies);
	}
	struct framelink {
		UIDRef from, to;
		int32 fromPos, toPos;
	};
	std::vector<framelink> links;
	for (int32 i = 0; i < sources.Length(); ++i) {
		int32 fromPos = -1, toPos = -1;
		const UIDRef linked = get_linked_frame(sources.GetRef(i), fromPos, toPos);
		// Index of the link's target among the sources, which is also the index of its copy. With
		// sources 10, 11 and copies 20, 21, a link from 10 to 11 gives i = 0 and p = 1, so 20 is
		// linked to 21.
		const int32 p = linked ? sources.Location(linked.fUID) : -1;
		if (p >= 0 && copies.At(i) != copies.At(p))
			links.push_back({copies.GetRef(i), copies.GetRef(p), fromPos, toPos});
	}
	std::stable_sort(links.begin(), links.end(), [](const framelink& a, const framelink& b) { return a.toPos < b.toPos; });
	for (const framelink& l : links) {
		// A failed link is only logged; the remaining links are still tried.
		if (const ErrorCode r = frame::link(l.from, l.to))
			wlog("# Relinking frame %d with frame %d returned error code %d.\n", static_cast<int>(l.fromPos),
				static_cast<int>(l.toPos), static_cast<int>(r));
		else
			wlog("# Relinked frame %d (new uid %d)with frame %d.\n", static_cast<int>(l.fromPos),
				static_cast<int>(l.from.fUID.uid), static_cast<int>(l.toPos));
	}
	return 0;
}

void FoskHelper::sort_frames(UIDList& list) { sort_list(list, by_position); }

void FoskHelper::sort_frames_by_uid(UIDList& list) { sort_list(list, by_uid); }

void FoskHelper::sort_frames_by_mapping(UIDList& list, idlist* mappings)
{
	// The comparison is a plain function and cannot carry the list, so it is passed through this
	// variable. It is reset after the sort because the list may be a local one of the caller. Null
	// mappings sort by UID.
	stMappings = mappings;
	sort_list(list, by_mapping);
	stMappings = nullptr;
}

// Works in two steps: the groups are rebuilt from the mappings, then, if newFrames has entries,
// sources and copies are brought into the same order for relink_frames.
ErrorCode FoskHelper::reconstruct_vomra_data(const UIDList& org_frames, const UIDRef& docRef, idlist* mappings,
	const UIDList& newFrames, bool withStoredUIDs)
{
	if (org_frames.Length() == 0)
		return 0;
	if (!docRef || !mappings || mappings->length() == 0 || !org_frames.fDB)
		return -1;
	UIDList work(org_frames);
	int32 pos = 0;
	// pos moves on only past entries that stay in the list. For the entries 1, 2, 3 with 1 and 3
	// in one group, both are removed and pos 0 then stands at 2.
	while (pos < work.Length()) {
		const int32 group = frame::get_vomragroup(work.GetRef(pos));
		UIDList members(org_frames.fDB);
		LongintList dones;
		if (group == 0 || itemlist::get_vomragroup_members(group, members, false, dones) != 0 || members.Length() == 0) {
			++pos;
			continue;
		}
		UIDList remaining(members.fDB);
		for (int32 m = 0; m < members.Length(); ++m) {
			// Members of the group that are not among org_frames are ignored, so the new group
			// holds only copies of frames that were passed in.
			const int32 at = work.Location(members.At(m));
			if (at >= 0) {
				work.Remove(at);
				remaining.Append(members.At(m));
			}
		}
		UIDList copies(docRef.fDB);
		for (int32 m = 0; m < remaining.Length(); ++m)
			for (idtype* e = mappings->first(); e; e = mappings->next())
				if (e->l1 == static_cast<SInt32>(remaining.At(m).uid)) {
					copies.Append(UID(e->l2));
					break;
				}
		if (copies.Length() > 0)
			itemlist::create_vomragroup(copies, 0);
		// Nothing was removed in this case, so without this step the loop would look at the same
		// entry forever.
		if (remaining.Length() == 0)
			++pos;  // the group's members were all taken before
	}
	if (newFrames.Length() > 0) {
		UIDList sources(org_frames), copies(newFrames);
		std::unique_ptr<UIDList> subSources, subCopies;
		// Here the pairs come from the temporary IDs in the copies' tags and not from mappings,
		// and frames inside groups take part too. If either list is missing, the order by mappings
		// is used.
		if (withStoredUIDs) {
			subSources.reset(itemlist::sub_frames(sources, false));
			subCopies.reset(itemlist::sub_frames(copies, false));
		}
		if (subSources && subCopies) {
			sources = *subSources;
			copies = *subCopies;
			idlist temporary;
			for (int32 i = 0; i < copies.Length(); ++i) {
				chierarchy* item = item_of(copies.GetRef(i));
				// Built like mappings, with the source key in l1 and the copy's UID in l2, so that
				// by_mapping can read it.
				if (item && item->fTag)
					temporary.insert(new idtype(item->fTag->GetTempID(), static_cast<SInt32>(copies.At(i).uid)));
			}
			sort_frames_by_uid(sources);
			sort_frames_by_mapping(copies, &temporary);
			// Deletes the pairs made above, which is possible only now that the sort has finished
			// reading them.
			temporary.clear(true);
		} else {
			sort_frames_by_uid(sources);
			sort_frames_by_mapping(copies, mappings);
		}
		// Passes true because the lists are already paired by UID; a sort by position would
		// replace that pairing.
		relink_frames(sources, copies, true);
	}
	return -1;
}
