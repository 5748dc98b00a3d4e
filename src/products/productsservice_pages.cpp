// The page, frame and layer operations of the product service (see
// productsservice.h): pages and their sides, the frames of a page and their
// order, group moves, layers, page creation and the observer switches.

#include "products/productsservice.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "document/pagetemplates.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "layoutrules/framepolicyservices.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "services/vomragroups.h"

// Resolves UIDRefs to live page, frame and layer objects and runs document operations on them.
// Small helpers do the lookup and give null when a reference leads nowhere, which the methods turn
// into gNull, an empty rectangle or a non-zero code. Frame groups come from a tag on the leading
// frame: get_vomra_group expands it, and moving, measuring and listing frames build on that.
// Shared state is small: the active layer name is kept beside the document's front layer, and a
// sort direction is set just for the length of one sort.
cstring IProductsServiceUtils::activeLayer;
bool IProductsServiceUtils::gAutoMark = false;
bool IProductsServiceUtils::gCanPreviewSpread = false;

namespace {

// Frame order direction while get_allpageframes sorts; 1 outside a sort.
int16 stGridType = 1;

// Tolerance for comparing coordinates. Tops of 10 and 10.000000001 differ by 1e-9, so they count
// as one row and the left edge decides the order.
constexpr double kEpsilon = 1e-08;

bool less_than(double a, double b)
{
	return a < b - kEpsilon;
}

bool equal_to(double a, double b)
{
	return a - b < kEpsilon && b - a < kEpsilon;
}

cpage* service_page_of(const UIDRef& pageRef)
{
	return pageRef ? interface_cast<cpage>(pageRef.get_data()) : nullptr;
}

chierarchy* service_item_of(const UIDRef& frameRef)
{
	return frameRef ? interface_cast<chierarchy>(frameRef.get_data()) : nullptr;
}

cdocument* document_of(IDataBase* db)
{
	return db ? db->get_document() : nullptr;
}

// Null for a missing database, a zero UID or a layer the document no longer has, so callers need
// just one check.
clayer* layer_of(const UIDRef& layerRef)
{
	cdocument* doc = document_of(layerRef.fDB);
	return doc && layerRef.fUID.uid != 0 ? doc->find_layer(layerRef.fUID, nullptr) : nullptr;
}

// The group id and member list of a frame's tag (slot 38).
long group_of(const UIDRef& frameRef, cstring& members)
{
	// A failed tag read and a frame without a group both end as 0, so 0 can never serve as a real
	// group id.
	long value = 0;
	members = "";
	if (IFrameLinkServiceUtils::get_tag_value(frameRef, 38, value, members, false) != 0)
		return 0;
	return value;
}

// Orders by left then top when stGridType is 2, otherwise by top then left. With frames at (left
// 50, top 10) and (left 10, top 40), direction 1 puts the first one ahead, direction 2 the second.
// A null reference is never less than another, so it compares as equal.
bool sort_frames_by_position(const UIDRef& a, const UIDRef& b)
{
	if (!a || !b)
		return false;
	const PMRect_ ra = IProductsServiceUtils::get_frame_rect(a, false);
	const PMRect_ rb = IProductsServiceUtils::get_frame_rect(b, false);
	if (stGridType == 2) {
		if (less_than(ToDouble(ra.Left()), ToDouble(rb.Left())))
			return true;
		return equal_to(ToDouble(ra.Left()), ToDouble(rb.Left())) && less_than(ToDouble(ra.Top()), ToDouble(rb.Top()));
	}
	if (less_than(ToDouble(ra.Top()), ToDouble(rb.Top())))
		return true;
	return equal_to(ToDouble(ra.Top()), ToDouble(rb.Top())) && less_than(ToDouble(ra.Left()), ToDouble(rb.Left()));
}

// Whether an entry of the page-item list fits the page type.
bool fits(const IProductsServiceUtils::simple* e, PageType pt)
{
	// Values 0 and 5 fit every page type, 1 and 4 only left pages, 3 and 6 only right pages.
	// Anything else, such as 2, is accepted only when the page type is kUnisexPage.
	const int32 s = e->spreadID;
	if (s == 0 || s == 5 || pt == kUnisexPage)
		return true;
	if (pt == kLeftPage)
		return s == 1 || s == 4;
	if (pt == kRightPage)
		return s == 3 || s == 6;
	return false;
}

// Only width and height are taken from the entry; the left and top the caller put in r stay as the
// anchor.
void size_after(PMRect_& r, const IProductsServiceUtils::simple* e)
{
	r.Right() = r.Left() + e->rect.Width();
	r.Bottom() = r.Top() + e->rect.Height();
}

void switch_observers(bool state, IProductsServiceUtils::observer_states* states)
{
	// The data-panel and to-do switches answer the value they are given.
	const bool dataPanel = state;
	const bool policy = IFramePolicyUIServiceUtils::set_docobserver_state(state);
	const bool geometry = IFramePolicyUIServiceUtils::set_docobserver_state_for_geometry(state);
	const bool todo = state;
	// The switches above take effect even when the caller passes no struct; only the recording is
	// optional.
	if (states) {
		states->set_inited(true);
		states->dataPanel = dataPanel;
		states->framePolicy = policy;
		states->framePolicyGeometry = geometry;
		states->todo = todo;
	}
}

}  // namespace

IProductsServiceUtils::simple* IProductsServiceUtils::find_pageitem(int32 id)
{
	clist_iterator<simple> it(&stPageitems);
	for (simple* e = it.first(); e; e = it.next())
		if (e->id == id)
			return e;
	return nullptr;
}

void IProductsServiceUtils::disable_observers(observer_states* states)
{
	switch_observers(false, states);
}

void IProductsServiceUtils::enable_observers1(observer_states* states)
{
	switch_observers(true, states);
}

void IProductsServiceUtils::reset_observers(observer_states* states)
{
	// Without a struct there is nothing to restore, so the observers are simply turned on.
	if (!states) {
		enable_observers1(nullptr);
		return;
	}
	// A struct that no disable or enable call has filled holds no usable values, so the observers
	// are left as they are.
	if (!states->get_inited())
		return;
	states->framePolicy = IFramePolicyUIServiceUtils::set_docobserver_state(states->framePolicy);
	states->framePolicyGeometry =
		IFramePolicyUIServiceUtils::set_docobserver_state_for_geometry(states->framePolicyGeometry);
}

UIDRef IProductsServiceUtils::get_page_ref(int32 pageNum, const UIDRef& docRef)
{
	// A reference without a database means the front document. Page numbers count from 1 while
	// get_page counts from 0, so page 1 is index 0 and anything below 1 gives gNull.
	cdocument* doc = docRef.fDB ? document_of(docRef.fDB) : GetFrontDocument();
	if (!doc || pageNum < 1)
		return UIDRef::gNull;
	cpage* page = doc->get_page(static_cast<uint32>(pageNum - 1));
	return page ? page->get_uidref() : UIDRef::gNull;
}

UIDRef IProductsServiceUtils::get_layer(const UIDRef& frameRef)
{
	chierarchy* item = service_item_of(frameRef);
	if (!item || item->GetLayerUID().uid == 0)
		return UIDRef::gNull;
	return UIDRef(frameRef.fDB, item->GetLayerUID());
}

// A page with a fixed side answers it directly. For kUnisexPage the side follows from the page
// number: page 3 is a right page when the document starts with a right page, otherwise a left one.
// An unresolvable page counts as left.
PageType IProductsServiceUtils::get_pagetype(UIDRef pageRef, int32, PageType)
{
	cpage* page = service_page_of(pageRef);
	if (!page)
		return kLeftPage;
	const PageType pt = page->get_pagetype();
	if (pt != kUnisexPage)
		return pt;
	cdocument* doc = document_of(pageRef.fDB);
	const int32 num = doc ? doc->get_page_num(page) : 0;
	const bool odd = num % 2 != 0;
	if (doc && doc->fStartWithRightPage)
		return odd ? kRightPage : kLeftPage;
	return odd ? kLeftPage : kRightPage;
}

UIDRef IProductsServiceUtils::create_page(int32 position, UID master, UID, int32, const cstring&)
{
	cdocument* doc = GetFrontDocument();
	if (!doc || position < 1)
		return UIDRef::gNull;
	UID m = master;
	// Without a given master the new page takes over that of a neighbour. Position 4 looks at page
	// 3, position 9 in a three-page document is capped to page 3, and position 1 has no page
	// before it and looks at page 2. If that page or its master is missing, the UID stays 0.
	if (m.uid == 0) {
		const int32 count = doc->count_pages();
		const int32 before = position >= 2 ? std::min(position - 1, count) : 2;
		cpage* p = before >= 1 ? doc->get_page(static_cast<uint32>(before - 1)) : nullptr;
		if (p && p->get_masterspread())
			m = p->get_masterspread()->get_uidref().fUID;
	}
	cpage* page = doc->add_page(UIDRef::gNull, position - 1, -1, "", doc->fPageSize, doc->fMargins, doc->fBleed, m);
	return page ? page->get_uidref() : UIDRef::gNull;
}

ErrorCode IProductsServiceUtils::select_layer(const cstring& name)
{
	cdocument* doc = GetFrontDocument();
	if (!doc)
		return -1;
	const UID layer = doc->find_layer(name, true);
	if (layer.uid == 0)
		return -1;
	// The document's front layer and activeLayer change together, and only after the lookup
	// succeeded, so a failed call leaves the previous selection in place.
	doc->fFrontLayer = layer;
	activeLayer = name;
	return 0;
}

ErrorCode IProductsServiceUtils::select_layer(const UIDRef& layerRef)
{
	clayer* l = layer_of(layerRef);
	return l ? select_layer(l->GetName()) : -1;
}

UIDRef IProductsServiceUtils::get_front_layer(const UIDRef& docRef)
{
	cdocument* front = GetFrontDocument();
	// The stored UID can outlive its layer, so it is looked up again before it is handed out.
	if (!front || front->fFrontLayer.uid == 0 || !front->find_layer(front->fFrontLayer, nullptr))
		return UIDRef::gNull;
	IDataBase* db = docRef.fDB ? docRef.fDB : &front->fDB;
	return UIDRef(db, front->fFrontLayer);
}

ErrorCode IProductsServiceUtils::get_allpageframes(const UIDRef& pageRef, UIDList& frames, bool sort,
	int16 gridType, bool groupFlag)
{
	// Emptied before any check, so the caller never sees old entries next to an error code.
	frames.Clear();
	if (!pageRef)
		return 1219;
	cpage* page = service_page_of(pageRef);
	if (!page)
		return -1;
	frames.fUIDs = std::move(page->get_pageframes().fUIDs);
	frames.fDB = pageRef.fDB;
	if (groupFlag) {
		// The loop walks a copy because frames shrinks while members are removed. Only a leader,
		// whose UID equals its group id, removes others: if frame 12 leads 12, 15 and 18, then 15
		// and 18 go and 12 stays to represent the group.
		const UIDList copy = frames;
		for (int32 i = 0; i < copy.Length(); i++) {
			cstring members;
			const long gid = group_of(copy.GetRef(i), members);
			if (gid == 0 || gid != copy[i].uid)
				continue;
			for (int32 uid : ImportFocus::member_uids(members)) {
				const int32 at = frames.Location(UID(uid));
				if (at >= 0 && uid != gid)
					frames.Remove(at);
			}
		}
	}
	if (sort && !frames.IsEmpty()) {
		std::vector<UIDRef> refs;
		for (int32 i = 0; i < frames.Length(); i++)
			refs.push_back(frames.GetRef(i));
		frames.Clear();
		// The comparison function has no parameter for the direction, so it travels through this
		// file-wide variable and is put back to 1 right after the sort. A second sort must not run
		// in between. The sort is stable, so frames at equal positions keep their page order.
		stGridType = gridType;
		stable_merge_sort(refs, sort_frames_by_position);
		stGridType = 1;
		for (const UIDRef& r : refs)
			frames.Append(r.fUID);
	}
	return 0;
}

UIDRef IProductsServiceUtils::get_top_group(const UIDRef& frameRef)
{
	chierarchy* item = service_item_of(frameRef);
	if (!item)
		return UIDRef::gNull;
	chierarchy* top = item->get_top_frame();
	return top ? top->get_uidref() : UIDRef::gNull;
}

bool16 IProductsServiceUtils::is_frame(const UIDRef& frameRef, bool)
{
	return service_item_of(frameRef) != nullptr;
}

// Writes the entry's size into r and reports in usedID which entry supplied it. If the requested
// entry does not fit the page side, its left or right counterpart is tried, then its middle one.
// For a left page and an entry with spreadID 3, leftID is used, or middleID when leftID is 0. Only
// one such step is made; r stays unchanged on failure.
ErrorCode IProductsServiceUtils::get_pageitem_size(PMRect_& r, int32 pageitemID, PageType pt, int32& usedID)
{
	usedID = 0;
	int32 candidate = pageitemID;
	if (simple* e = find_pageitem(pageitemID)) {
		if (fits(e, pt)) {
			size_after(r, e);
			usedID = pageitemID;
			return 0;
		}
		candidate = pt == kLeftPage ? e->leftID : (pt == kRightPage ? e->rightID : 0);
		if (candidate == 0)
			candidate = e->middleID;
		if (candidate == 0)
			return -1;
	}
	// Set before the candidate is checked, so usedID can be non-zero although the call returns -1.
	// Test the return code, not usedID.
	usedID = candidate;
	simple* v = find_pageitem(candidate);
	if (!v || !fits(v, pt))
		return -1;
	size_after(r, v);
	return 0;
}

ErrorCode IProductsServiceUtils::frame_resize(const UIDRef& frameRef, const PMPoint& size, int mode)
{
	chierarchy* item = service_item_of(frameRef);
	if (!item)
		return -1;
	PMRect_ b = item->get_bbox(chierarchy::kStrokePath, nullptr);
	// Mode 0 takes size as the new dimensions, any other mode adds it to the present ones. With a
	// width of 100 and size.X() of 20, mode 0 gives 20 and the others 120. The top left corner
	// stays put.
	const PMReal w = mode == 0 ? size.X() : b.Width() + size.X();
	const PMReal h = mode == 0 ? size.Y() : b.Height() + size.Y();
	b.Right() = b.Left() + w;
	b.Bottom() = b.Top() + h;
	item->set_bbox(b);
	return 0;
}

// Brings the frame's top left corner to leftTop on the target page, together with its group if
// asked. The work goes in two steps: first a change of page when needed, then a shift by the
// distance still missing. moved receives the frames chosen for the move, even if a later step
// fails.
ErrorCode IProductsServiceUtils::frame_moveto(const UIDRef& frameRef, const PMPoint& leftTop, const UIDRef& pageRef,
	bool groupFlag, bool samePage, UIDList* moved)
{
	layout_rule_policy policy(0xFFFFFFF7, true, 0, 17);
	if (moved)
		moved->Clear();
	if (!frameRef || !pageRef)
		return -1;
	if (moved)
		*moved = UIDList(frameRef.fDB);
	UIDList frames = groupFlag ? get_vomra_group(frameRef) : UIDList(frameRef);
	// Read before anything moves, since it decides both which group members take part and whether
	// a page change is needed.
	const UIDRef ownPage = ITagLinkServiceUtils::get_page_ref(frameRef, false);
	if (samePage) {
		UIDList kept(frames.fDB);
		for (int32 i = 0; i < frames.Length(); i++)
			if (ITagLinkServiceUtils::get_page_ref(frames.GetRef(i), false) == ownPage)
				kept.Append(frames[i]);
		frames = kept;
		if (frames.IsEmpty())
			return 0;
	}
	if (moved)
		*moved = frames;
	if (!ownPage)
		return -1;
	cdocument* doc = document_of(frameRef.fDB);
	if (!doc)
		return -1;
	const int32 target = doc->get_page_num(pageRef);
	if (target < 1)
		return -1;
	if (pageRef != ownPage) {
		const ErrorCode err = itemlist::move_items_to(frames, -1e30, -1e30, target);
		// Only these three codes end the call here. After any other result the shift below still
		// runs.
		if (err == 1116 || err == 201 || err == 1219)
			return err;
	}
	// The first entry is frameRef itself, because get_vomra_group puts it in front. All frames
	// shift by its distance, which keeps the group's layout: from (50, 80) to (100, 100)
	// everything moves by 50 and 20.
	const PMRect_ r = get_frame_rect(frames.GetRef(0), false);
	const ErrorCode err = itemlist::move_items_by(frames, leftTop.X() - r.Left(), leftTop.Y() - r.Top());
	if (err != 0)
		return err;
	// The group is created from the list that was moved, so with samePage it does not include
	// members on other pages.
	if (groupFlag)
		DataPanelGroupServices::create_vomragroup(frames);
	return 0;
}

ErrorCode IProductsServiceUtils::move_frame_to_layer(const UIDRef& frameRef, const UIDRef& layerRef,
	bool rememberOld)
{
	if (!layer_of(layerRef))
		return -1;
	const UIDList rest = ImportFocus::ExcludeScrollableContent(UIDList(frameRef), true, true);
	// Nothing left after the exclusion counts as success: there is no frame whose layer should
	// change.
	if (rest.IsEmpty())
		return 0;
	chierarchy* item = service_item_of(rest.GetRef(0));
	if (!item)
		return !frameRef ? 1116 : -1;
	// Read before the assignment, as it is the value rememberOld stores in the tag. The tag is
	// written even when the frame was already on the target layer.
	const UID old = item->GetLayerUID();
	if (old != layerRef.fUID)
		item->fLayerUID = layerRef.fUID;
	if (rememberOld) {
		UIDList one(rest.GetRef(0));
		IFrameLinkServiceUtils::change_tags(0, 60, old.uid, "", &one);
	}
	return 0;
}

ErrorCode IProductsServiceUtils::frame_link(const UIDRef& from, const UIDRef& to)
{
	if (!service_item_of(from) || !service_item_of(to))
		return -1;
	return link_frames(from, to) == 0 ? 0 : -1;
}

// Returns the area inside the margins in page coordinates starting at 0, 0; fullPage receives the
// whole page. For a 200 by 300 page with margins of 10 and bleeds of 3, the result is 10, 10, 190,
// 290 and fullPage with bleed is -3, -3, 203, 303.
PMRect_ IProductsServiceUtils::get_page_rect(const UIDRef& pageRef, PMRect_* fullPage, bool withBleed, int32, int32)
{
	if (fullPage)
		*fullPage = PMRect_(0, 0, 0, 0);
	cpage* page = service_page_of(pageRef);
	if (!page)
		return PMRect_(0, 0, 0, 0);
	const PMRect_ full(0, 0, page->fSize.X(), page->fSize.Y());
	if (fullPage) {
		*fullPage = full;
		if (withBleed) {
			fullPage->Left() -= page->fBleed.Left();
			fullPage->Top() -= page->fBleed.Top();
			fullPage->Right() += page->fBleed.Right();
			fullPage->Bottom() += page->fBleed.Bottom();
		}
	}
	return PMRect_(full.Left() + page->fMargins.Left(), full.Top() + page->fMargins.Top(),
		full.Right() - page->fMargins.Right(), full.Bottom() - page->fMargins.Bottom());
}

ErrorCode IProductsServiceUtils::delete_frames(const UIDList& frames)
{
	if (frames.IsEmpty())
		return 0;
	cdocument* doc = document_of(frames.fDB);
	if (!doc)
		return -1;
	bool removed = false;
	for (int32 i = 0; i < frames.Length(); i++) {
		UIDRef ref = frames.GetRef(i);
		if (!ref.ExistsInDB())
			continue;
		// A frame that belongs to a multistate is replaced by it, so the whole object is removed
		// and not just one of its states.
		const UIDRef ms = get_multistate(ref);
		if (ms)
			ref = ms;
		if (!service_item_of(ref))
			continue;
		// The first failure stops the loop; frames removed before it stay removed.
		const ErrorCode err = doc->rmv_frame(ref);
		if (err != 0)
			return err;
		removed = true;
	}
	// A non-empty list from which nothing could be removed is an error, while an empty list is
	// not.
	return removed ? 0 : -1;
}

// The return value is always 0. Success shows in frameRef, which becomes gNull only when the frame
// was deleted.
ErrorCode IProductsServiceUtils::delete_frame(UIDRef& frameRef)
{
	if (ITagLinkServiceUtils::delete_frame(frameRef) == 0)
		frameRef = UIDRef::gNull;
	return 0;
}

PMRect_ IProductsServiceUtils::get_frame_rect(const UIDRef& frameRef, bool groupFlag, bool)
{
	if (!frameRef)
		return PMRect_(0, 0, 0, 0);
	// One frame: its inner stroke bounds (zero without a page item), no list
	// made for it.
	if (!groupFlag)
		return frame::get_bbox(frameRef, 0);
	const UIDList frames = get_vomra_group(frameRef);
	PMRect_ all(0, 0, 0, 0);
	// The first measured frame replaces the start value instead of being united with it. Otherwise
	// the zero rectangle would stretch the result to the origin: a lone frame at 50, 50, 80, 80
	// would yield 0, 0, 80, 80.
	bool first = true;
	for (int32 i = 0; i < frames.Length(); i++) {
		PMReal l, t, r, b;
		if (frame::bbox(frames.GetRef(i), l, t, r, b, false, Geometry::kInnerStrokeBounds, false) != 0)
			continue;
		const PMRect_ one(l, t, r, b);
		if (first)
			all = one;
		else
			all = Union(all, one);
		first = false;
	}
	return all;
}

PMRect_ IProductsServiceUtils::get_frames_rect(const UIDList& frames, bool, bool excludeScrollable, bool)
{
	const UIDList list = excludeScrollable ? ImportFocus::ExcludeScrollableContent(frames, true, true) : frames;
	if (list.IsEmpty())
		return PMRect_(0, 0, 0, 0);
	PMReal l, t, r, b;
	if (itemlist::bbox(&list, l, t, r, b, false, false) != 0)
		return PMRect_(0, 0, 0, 0);
	return PMRect_(l, t, r, b);
}

// The result always starts with frameRef. Members are added only when it leads the group, so
// asking with a plain member returns just that member. Non-positive ids and duplicates are
// dropped.
UIDList IProductsServiceUtils::get_vomra_group(const UIDRef& frameRef)
{
	UIDList out(frameRef);
	cstring members;
	const long gid = group_of(frameRef, members);
	if (gid == 0 || gid != frameRef.fUID.uid)
		return out;
	for (int32 uid : ImportFocus::member_uids(members))
		if (uid > 0 && out.DoesNotContain(UID(uid)))
			out.Append(UID(uid));
	return out;
}

bool IProductsServiceUtils::is_in_build(int32& pageTemplateID, int32& elementSeq)
{
	if (!stBuildingProducts) {
		pageTemplateID = 0;
		elementSeq = 0;
		return false;
	}
	pageTemplateID = stBuildingProducts->pageTemplateID;
	elementSeq = stBuildingProducts->elementSeq;
	return true;
}

void IProductsServiceUtils::sort_by_element(UIDList& frames)
{
	::sort_by_element(frames);
}

ErrorCode IProductsServiceUtils::get_pasteboard_size(const UIDRef&, PMRect_& r)
{
	r = PMRect_(-100000, -100000, 100000, 100000);
	return 0;
}

void IProductsServiceUtils::check_products_of_list(products* li)
{
	if (!li)
		return;
	for (product* p : list_items(*li)) {
		if (p->has_originals()) {
			UIDList& l = *p->inserted;
			// Runs backwards because Remove shifts the later entries down, which would make a
			// forward loop skip one.
			for (int32 i = l.Length() - 1; i >= 0; i--) {
				UIDRef r = l.GetRef(i);
				if (!ITagLinkServiceUtils::StillAlive(r, false))
					l.Remove(i);
			}
		}
		if (p->textModelRef && p->get_start(true) < 0)
			p->fType = product::kRemoved;
		// Has to follow the pruning above: a product whose last frame has just been dropped is
		// marked as removed in the same pass.
		if (p->inserted && p->inserted->IsEmpty())
			p->fType = product::kRemoved;
	}
}

bool IProductsServiceUtils::frame_exists(const UIDRef& frameRef)
{
	return frameRef && frameRef.ExistsInDB() && frameRef.fDB && service_item_of(frameRef);
}

bool16 IProductsServiceUtils::is_frame_lock(const UIDRef& frameRef)
{
	chierarchy* item = service_item_of(frameRef);
	return item && item->is_locked();
}

ErrorCode IProductsServiceUtils::set_frame_lock(const UIDRef& frameRef, int32 lockType)
{
	if (!frameRef)
		return 1116;
	chierarchy* item = service_item_of(frameRef);
	if (!item)
		return -1;
	// Only 1 locks; every other lockType unlocks.
	item->lock(lockType == 1);
	return 0;
}

ErrorCode IProductsServiceUtils::set_layer_lock(const UIDRef& layerRef, bool16 state)
{
	if (!layerRef)
		return 1200;
	clayer* l = layer_of(layerRef);
	if (!l)
		return -1;
	if (l->IsLocked() != state)
		l->SetLock(state);
	return 0;
}

UIDRef IProductsServiceUtils::create_tmp_layer(const UIDRef& docRef, cstring& name)
{
	// name stays empty unless the new layer is really found, so it agrees with the returned
	// reference.
	name = "";
	cdocument* doc = document_of(docRef.fDB);
	if (!docRef || !doc || !doc->fDocLayers)
		return UIDRef::gNull;
	PMString generated;
	doc->fDocLayers->GenerateNewLayerName(&generated, false);
	cstring layerName(generated);
	// The count-based name may belong to a layer already: the working layer
	// is always a new one, removed again with everything on it.
	if (layer::find(docRef, layerName))
		layerName = layer::default_name(docRef, cstring());
	if (layerName.empty())
		return UIDRef::gNull;
	layer::add(docRef, layerName, UIDRef::gNull, false);
	// The layer is looked up by name after adding it, which both yields its reference and confirms
	// that the addition worked.
	const UIDRef found = layer::find(docRef, layerName);
	if (found)
		name = layerName;
	return found;
}

uidtranstable* IProductsServiceUtils::get_uidtranstable(const UIDRef& docRef)
{
	cdocument* doc = document_of(docRef.fDB);
	return doc ? &doc->fUIDTranstable : nullptr;
}

cstring IProductsServiceUtils::get_layer_name(const UIDRef& layerRef)
{
	clayer* l = layer_of(layerRef);
	return l ? l->GetName() : cstring();
}

// Finds the index of the page template element in which the frame lies, or -1. With groupFlag, the
// members of its group are tried in turn when the frame itself lies in none, and the first hit
// counts.
int32 IProductsServiceUtils::get_page_element(const UIDRef& frameRef, int32 templateInAdvance,
	PageTemplatesTagData** element, bool groupFlag)
{
	if (element)
		*element = nullptr;
	if (!frameRef)
		return -1;
	const UIDRef pageRef = ITagLinkServiceUtils::get_page_ref(frameRef, false);
	if (!pageRef)
		return -1;
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal real;
	if (IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, s, rc, real) != 0)
		return -1;
	long tid = id.l1;
	// The template recorded for the page has priority; templateInAdvance only helps out when the
	// page has none.
	if (tid < 1)
		tid = templateInAdvance;
	if (tid < 1)
		return -1;
	const auto holds = [&](const UIDRef& f) -> int32 {
		const PMRect_ r = get_frame_rect(f, false);
		const int32 n = IPageTemplatesUIServiceUtils::count_page_elements(tid);
		for (int32 i = 0; i < n; i++) {
			PageTemplatesTagData* e = IPageTemplatesUIServiceUtils::get_element_by_index(tid, i);
			if (!e)
				continue;
			const PMRect_ b = e->GetBBox(pageRef);
			// Only the frame's top left corner counts, edges included. A frame starting at 10, 10
			// belongs to an element covering 10, 10, 50, 50 even if it reaches far beyond it.
			// Where elements overlap or touch, the lowest index wins.
			if (r.Left() >= b.Left() && r.Left() <= b.Right() && r.Top() >= b.Top() && r.Top() <= b.Bottom()) {
				if (element)
					*element = e;
				return i;
			}
		}
		return -1;
	};
	const int32 own = holds(frameRef);
	if (own >= 0 || !groupFlag)
		return own;
	UIDList members(frameRef.fDB);
	const int32 gid = DataPanelGroupServices::get_vomragroup(get_active_state(frameRef));
	if (gid == 0 || DataPanelGroupServices::get_vomragroup_members(gid, members) != 0)
		return -1;
	for (int32 i = 0; i < members.Length(); i++) {
		const int32 k = holds(members.GetRef(i));
		if (k >= 0)
			return k;
	}
	return -1;
}

UIDRef IProductsServiceUtils::get_active_state(const UIDRef& frameRef)
{
	return service_item_of(frameRef) && frameRef.fDB ? frameRef : UIDRef::gNull;
}

// Hands back the previous value so that a caller can restore it later.
bool IProductsServiceUtils::set_automark(bool v)
{
	const bool old = gAutoMark;
	gAutoMark = v;
	return old;
}

ErrorCode IProductsServiceUtils::preview_spread(const UIDRef& frameRef, const cstring& step)
{
	// The switch controls only the trace output; the result is 0 either way.
	if (gCanPreviewSpread)
		wlog("# Trace point : '%s', frame %d\n", step.c_str(), static_cast<int>(frameRef.fUID.uid));
	return 0;
}
