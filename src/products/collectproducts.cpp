// Collecting the products placed in a document back into a product list:
// the page templates where page breaks started, and one entry per product
// group in element order (see ImportFocus::CollectProducts).

#include <algorithm>
#include <set>
#include <vector>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "services/vomragroups.h"
#include "text/ctextmodel.h"

namespace {

using PS = IProductsServiceUtils;

// Tag slots of frames that a build writes.
enum : int32 {
	kTagClassID = 5,
	kTagGridElementID = 20,
	kTagPageitemID = 39,
	kTagBuildByID1 = 51,
	kTagBuildByID2 = 52,
	kTagBuildByID3 = 53,
	kTagBuildByIDString = 54,
	kTagChapter = 55,
	kTagIsContinue = 57,
	kTagRepetitionParent = 67,
	kTagOrgPageitemID = 69
};

// Null comes back for a reference without a database as well as for an object that is no
// chierarchy, so callers need to test nothing but the pointer.
chierarchy* item_of(const UIDRef& ref)
{
	return ref.fDB ? dynamic_cast<chierarchy*>(ref.fDB->get_object(ref.fUID)) : nullptr;
}

// A failed read gives 0, the same as a stored 0. The callers below therefore treat 0 as "not set"
// and need no error path for untagged frames.
long slot_number(const UIDRef& frame, int32 slot)
{
	long value = 0;
	cstring text;
	if (IFrameLinkServiceUtils::get_tag_value(frame, slot, value, text, false) != 0)
		return 0;
	return value;
}

cstring slot_text(const UIDRef& frame, int32 slot)
{
	long value = 0;
	cstring text;
	if (IFrameLinkServiceUtils::get_tag_value(frame, slot, value, text, false) != 0)
		return cstring();
	return text;
}

// The id carries the template in l1 alone. The caller takes over the new entry; both calls below
// pass it straight to the list.
PS::product* template_entry(int32 templateID, const UIDRef& pageRef, const cstring& name, const cstring& bkLayers,
	int32 pageType)
{
	auto* p = new PS::product();
	p->fType = PS::product::kPageTemplate;
	p->id = idtype(templateID, 0, 0, "");
	p->original = pageRef;
	p->row1 = name;
	p->row2 = bkLayers;
	p->pageType = static_cast<PageType>(pageType);
	return p;
}

// Reads the members of a product group into p (the members in label order).
void read_members(PS::product* p, UIDList members)
{
	// The list came in by value, so sorting it leaves the caller's order alone. Each member read
	// overwrites the fields of the one before, and the loop stops at the first member that has a
	// product id and is no continuation. With A (id 0), B (id 7, continued) and C (id 7, not
	// continued), the values of C stay and later members are not read.
	sort_by_kennung(members);
	for (int32 uid : members.fUIDs) {
		const UIDRef m(members.fDB, UID(uid));
		const long isContinue = slot_number(m, kTagIsContinue);
		if (slot_number(m, kTagRepetitionParent) != 0)
			continue;
		p->pageitem = static_cast<int32>(slot_number(m, kTagPageitemID));
		const long orgPageitem = slot_number(m, kTagOrgPageitemID);
		p->chapter = static_cast<int32>(slot_number(m, kTagChapter));
		p->id = ImportFocus::GetBuiltByID(m);
		p->classid = static_cast<int32>(slot_number(m, kTagClassID));
		p->fPlacement.fGridElementID = static_cast<int32>(slot_number(m, kTagGridElementID));
		if (p->id.l1 != 0) {
			// A filled slot 69 swaps the two page items. With 12 in slot 39 and 5 in slot 69,
			// pageitem becomes 5, orgPageitem 12 and changedByUser true.
			if (orgPageitem != 0) {
				p->orgPageitem = p->pageitem;
				p->pageitem = static_cast<int32>(orgPageitem);
				p->changedByUser = true;
			} else {
				p->changedByUser = false;
				p->orgPageitem = 0;
			}
			if (isContinue == 0)
				break;
		}
	}
	// The entry gets a heap copy of all members, including the repetitions skipped above and those
	// after the break.
	p->inserted = new UIDList(members);
	p->freeInserted = true;
}

}  // namespace

// An untagged frame gives three zeros and an empty text. CollectProducts relies on that to tell a
// frame without a product from one that a build placed.
idtype ImportFocus::GetBuiltByID(const UIDRef& frameRef)
{
	return idtype(static_cast<SInt32>(slot_number(frameRef, kTagBuildByID1)),
		static_cast<SInt32>(slot_number(frameRef, kTagBuildByID2)),
		static_cast<SInt32>(slot_number(frameRef, kTagBuildByID3)), slot_text(frameRef, kTagBuildByIDString));
}

ErrorCode ImportFocus::CollectTextProducts(products*, const UIDList&, const UIDRef&, int32)
{
	return 0;
}

// Works in two passes: the first fixes the set of candidate frames, the second walks the pages in
// element order and turns candidates into entries. The set shrinks on the way, which is what keeps
// a group to one entry.
ErrorCode ImportFocus::CollectProducts(products* result, const UIDRef& behindFrame, bool includeManual)
{
	if (!result)
		return -1;
	// The list is emptied before the checks, so a call that returns -1 for a missing document or
	// page leaves no old entries behind.
	result->clear(true);
	result->allowDoubles = true;
	if (!fDocRef || !fPageRef)
		return -1;
	cdocument* doc = fDocRef.fDB ? fDocRef.fDB->get_document() : nullptr;
	if (!doc) {
		fErr = 1218;
		return -1;
	}
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	// Without a behind frame this stays null, onBehindPage is false for all pages and the position
	// test below never runs.
	const UIDRef behindPage = behindFrame ? srv->get_page_ref(behindFrame, false) : UIDRef();
	PMRect_ behindBox;
	if (chierarchy* b = item_of(behindFrame))
		behindBox = b->get_bbox(chierarchy::kInnerPath, nullptr);
	const int32 pages = doc->count_pages();
	// fPageNum counts from 1 but get_page from 0: page 3 starts at index 2, and 0 or less starts
	// at index 0.
	const int32 first = std::max<int32>(fPageNum - 1, 0);

	// The candidates: every frame from the start page on, frames above or
	// left of the behind frame on its page left out.
	std::set<int32> candidates;
	for (int32 i = first; i < pages; ++i) {
		cpage* pg = doc->get_page(static_cast<uint32>(i));
		if (!pg)
			continue;
		UIDList frames(fDocRef.fDB);
		if (GetFramesOfPage(frames, pg->fUIDRef, true, false) != 0)
			continue;
		const bool onBehindPage = behindPage && pg->fUIDRef == behindPage;
		for (int32 uid : IFrameLinkServiceUtils::sub_frames_of(frames).fUIDs) {
			if (onBehindPage) {
				chierarchy* it = item_of(UIDRef(fDocRef.fDB, UID(uid)));
				if (!it)
					continue;
				const PMRect_ r = it->get_bbox(chierarchy::kInnerPath, nullptr);
				// Compares top first, then left on an equal top. With the behind frame at top 100,
				// left 50, a frame at 100/20 is left out, while one at 120/0 stays. The behind
				// frame itself at 100/50 stays too, so its product is collected.
				if (ToDouble(r.Top()) < ToDouble(behindBox.Top()) ||
					(ToDouble(r.Top()) == ToDouble(behindBox.Top()) && ToDouble(r.Left()) < ToDouble(behindBox.Left())))
					continue;
			}
			candidates.insert(uid);
		}
	}
	ErrorCode res = 0;

	// The list opens with the template of the start page, so that the products after it have one.
	// Collecting behind a frame starts in the middle of a page and gets no such entry.
	if (!behindFrame) {
		cstring name, bkLayers;
		const int32 tid = GetTemplateOfPage(fPageRef, name, bkLayers);
		if (tid > 0)
			result->insert(template_entry(tid, fPageRef, name, bkLayers, kUnisexPage), -1);
	}

	// -1 means that no break was seen yet. The first break is merely remembered; a change of id
	// after that adds a template entry. Break ids 5, 5, 9 give one entry, at 9.
	int32 lastBreak = -1;
	for (int32 i = first; i < pages; ++i) {
		cpage* pg = doc->get_page(static_cast<uint32>(i));
		if (!pg)
			continue;
		UIDList frames(fDocRef.fDB);
		res = GetFramesOfPage(frames, pg->fUIDRef, true, false);
		if (res != 0)
			return res;
		UIDList ordered = IFrameLinkServiceUtils::sub_frames_of(frames);
		sort_by_element(ordered);
		ordered = ExcludeScrollableContent(ordered, false, true);
		for (int32 uid : ordered.fUIDs) {
			const UIDRef f(fDocRef.fDB, UID(uid));
			if (!candidates.count(uid) || IsOverridenMasteritem(f))
				continue;
			chierarchy* it = item_of(f);
			int32 breakID = -1, breakTemplate = 0, breakType = 1;
			cstring breakLayers;
			if (it && it->fTag)
				it->fTag->GetPageBreakData(breakID, breakTemplate, breakType, breakLayers);
			// This comes before the product is made, so the template entry stands in front of the
			// products it applies to. It also precedes the story test, so a text frame that starts
			// no product can still start a template.
			if (breakID > 0 && breakID != lastBreak) {
				if (lastBreak != -1) {
					// A break that names no template falls back to the template of the page the
					// frame stands on.
					int32 tid = breakTemplate;
					if (tid == 0) {
						idtype id;
						cstring s;
						PMRect_ rc;
						PMReal rl;
						IPageTemplatesModelServiceUtils::get_pageinfo(pg->fUIDRef, kPageInfoID, id, s, rc, rl);
						tid = id.l1;
					}
					cstring name;
					IPageTemplatesUIServiceUtils::get_page_info(tid, "name", name);
					result->insert(template_entry(tid, pg->fUIDRef, name, breakLayers, breakType), -1);
				}
				lastBreak = breakID;
			}
			// A frame with a story starts no product here: its story's
			// products are collected apart, and its group can still come
			// through another member frame. A text frame that a build placed
			// for a product (its tag names the product) stays that
			// product's frame, or reorganizing would lose every product
			// made of text frames alone.
			if (ctextmodel* story = it ? it->fTextData : nullptr) {
				const idtype built = GetBuiltByID(f);
				if (built.l1 == 0 && built.l2 == 0 && built.l3 == 0) {
					CollectTextProducts(nullptr, UIDList(fDocRef.fDB), story->fUIDRef, 0);
					continue;
				}
			}
			// No group, a failed lookup and an empty group all end in a list of this one frame, so
			// the entry always has a member.
			UIDList members(fDocRef.fDB);
			const int32 group = GetVomraGroupID(f);
			if (group == 0 || DataPanelGroupServices::get_vomragroup_members(group, members, true) != 0 ||
				members.fUIDs.empty())
				members = UIDList(f);
			auto* p = new product();
			read_members(p, members);
			if (includeManual || p->id.l1 != 0 || p->id.l2 != 0 || p->id.l3 != 0 || p->id.l4 != 0)
				result->insert(p, -1);
			else
				delete p;
			// Erased even if the entry was dropped. With frames 11, 12 and 13 in one group,
			// reaching 11 handles all three, and 12 and 13 fail the candidate test later, also on
			// a following page.
			for (int32 m : members.fUIDs)
				candidates.erase(m);
		}
	}

	products walk(*result);
	for (product* p = walk.first(); p; p = walk.next())
		if (p->has_originals() && !p->textModelRef) {
			// The result is held in a separate list before the assignment, because the call reads
			// the very list that is then overwritten.
			const UIDList top = GetTopFrames(*p->inserted);
			*p->inserted = top;
		}
	return res;
}
