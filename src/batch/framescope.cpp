// The page items in scope and their stacking order: see framescope.h.

#include "batch/framescope.h"

#include <memory>
#include <vector>

#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/frameref.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "services/vomragroups.h"

namespace {

// The spread (or master spread) an object lies on; null.
const cdocobject* spread_root(const cdocobject* obj)
{
	while (obj && !dynamic_cast<const cspread*>(obj))
		obj = obj->get_parent();
	return obj;
}

// The top-level items of one page appended to frames; the collector's error.
ErrorCode append_page_frames(const UIDRef& docRef, const UIDRef& pageRef, UIDList& frames)
{
	UIDList pageFrames(frames.GetDataBase());
	const ErrorCode e = FoskHelper().get_page_frames(docRef, pageRef, pageFrames, false);
	if (e == 0)
		frames.Append(pageFrames);
	return e;
}

}  // namespace

UIDList* get_frames_in_scope(const CmdContext& cmdContext, ErrorCode& result, bool checkVisibility, bool onlyTagged)
{
	const UIDRef& docRef = cmdContext.docRef;
	UIDList collected(docRef.GetDataBase());
	cdocument* doc = document::doc_of(docRef);
	switch (cmdContext.scope) {
	case CmdContext::kDocument: {
		if (!doc || !doc->fDocPages) {
			result = 538644;
			return nullptr;
		}
		const int32 n = doc->fDocPages->GetPageCount();
		for (int32 i = 0; i < n; ++i) {
			const UIDRef pageRef(docRef.GetDataBase(), doc->fDocPages->GetNthPageUID(i));
			if ((result = append_page_frames(docRef, pageRef, collected)) != 0)
				return nullptr;
		}
		break;
	}
	case CmdContext::kSpread: {
		auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
		if (!spread) {
			result = 538644;
			return nullptr;
		}
		clist_iterator<cpage> it(&spread->fPages);
		for (cpage* page = it.first(); page; page = it.next())
			if ((result = append_page_frames(docRef, page->fUIDRef, collected)) != 0)
				return nullptr;
		break;
	}
	case CmdContext::kPage:
		if ((result = append_page_frames(docRef, cmdContext.targetRef, collected)) != 0)
			return nullptr;
		break;
	case CmdContext::kVomraGroup: {
		UIDRef firstPage;
		result = server::utils::find_groupmembers(cmdContext, cmdContext.targetID, collected, firstPage, false,
			UIDRef::gNull, true);
		if (result != 0)
			return nullptr;
		break;
	}
	case CmdContext::kElement:
		collected = UIDList(cmdContext.targetRef);
		result = 0;
		break;
	case CmdContext::kPlaceholder:
		break;
	}
	if (collected.IsEmpty())
		return new UIDList(docRef.GetDataBase());
	UIDList* frames = IFrameLinkServiceUtils::get_sub_frames(&collected, onlyTagged, false);
	if (!frames)
		frames = new UIDList(collected.GetDataBase());
	filter_frames(cmdContext, frames, checkVisibility);
	return frames;
}

void filter_frames(const CmdContext& cmdContext, UIDList* frames, bool checkVisibility)
{
	if (!frames)
		return;
	for (int32 i = frames->Length() - 1; i >= 0; --i)
		if (!cmdContext.isItemInScope(frames->GetRef(i), checkVisibility))
			frames->Remove(i);
}

bool show_if_hidden(const UIDRef& item)
{
	if (is_visible(item))
		return false;
	frame::show(item, true);
	return true;
}

void hide_frame(const UIDRef& item) { frame::show(item, false); }

bool empty_record(const idtype& id) { return id.l1 == 0 && id.l2 == 0 && id.l3 == 0 && id.s1.empty(); }

idtype get_frame_recordID(const UIDRef& frame)
{
	const DataLinkDataTagTextAttr* tag = frame ? IFrameLinkServiceUtils::tag_of(frame) : nullptr;
	if (!tag)
		return idtype();
	// The record the frame was built for, else the record its tag names
	// (also on a frame without placeholder, such as a group's frame).
	const idtype id = tag->GetBuildByID();
	return empty_record(id) ? tag->GetID() : id;
}

namespace server {
namespace utils {

ErrorCode find_groupmembers(const CmdContext& cmdContext, int32 groupID, UIDList& members, UIDRef& firstPage, bool,
	const UIDRef&, bool onlyVisible)
{
	IDataBase* db = cmdContext.docRef.GetDataBase();
	if (!db || !document::doc_of(cmdContext.docRef))
		return 538637;
	members = UIDList(db);
	firstPage = UIDRef::gNull;
	// Each group is entered once: stored parent ids that name each other
	// must not make the walk endless.
	LongintList visited;
	const bool combine = cmdContext.getOptionBooleanValue(CmdContext::kCombineGroups, true);
	if (itemlist::get_vomragroup_members(groupID, members, combine, visited) != 0 || members.IsEmpty())
		return 538637;
	if (onlyVisible) {
		filter_frames(cmdContext, &members, true);
		if (members.IsEmpty())
			return 538637;
	}
	UIDRefList sorted(members);
	sorted.sortByPage();
	UIDRef* first = sorted.first();
	if (!first || !frame::page_item(*first))
		return 538644;
	firstPage = UIDRef(db, ILayoutUtils().GetOwnerPageUID(*first));
	return firstPage && dynamic_cast<cpage*>(firstPage.get_data()) ? 0 : -1;
}

int zcompare(const void* a, const void* b)
{
	const auto* ra = static_cast<const UIDRef*>(a);
	const auto* rb = static_cast<const UIDRef*>(b);
	if (!ra || !rb || !*ra || !*rb)
		return 0;
	chierarchy* ia = frame::page_item(*ra);
	chierarchy* ib = frame::page_item(*rb);
	if (!ia || !ib || spread_root(ia) != spread_root(ib))
		return 0;
	return Arranger().IsLessThan(*ra, *rb) ? 1 : 0;
}

void zsort(UIDList& list)
{
	if (list.Length() < 2)
		return;
	std::vector<UIDRef> sorted;
	sorted.reserve(static_cast<size_t>(list.Length()));
	for (int32 i = 0; i < list.Length(); ++i)
		sorted.push_back(list.GetRef(i));
	list.Clear();
	stable_merge_sort(sorted, [](const UIDRef& a, const UIDRef& b) { return zcompare(&a, &b) != 0; });
	for (const UIDRef& ref : sorted)
		list.Append(ref.GetUID());
}

}  // namespace utils
}  // namespace server
