// Frames with build information and their element order (sort_by_element),
// the label order (sort_by_kennung), the group-member lookup of a frame and
// the frame-list log line (wlist).

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/corestate.h"
#include "base/mergesort.h"
#include "document/pagetemplates.h"
#include "edit/document/docframes.h"
#include "edit/item/itemscript.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "products/pagetemplatelist.h"
#include "services/vomragroups.h"

namespace {

// The members of the frame's top group on the frame's page (with
// takeCareOnContinue of the same continuation).
UIDList get_vomragroup_members(const UIDRef& frame, bool takeCareOnContinue)
{
	UIDList result(frame.fDB);
	if (!frame)
		return result;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	int32 cont = 0;
	const int32 gid = ImportFocus::GetVomraGroupID(frame, &cont);
	UIDList members(frame.fDB);
	// A frame without a group, a failed lookup and an empty group all end as a list holding just
	// the frame, so callers get at least one member for a frame that is not null.
	if (gid == 0 || DataPanelGroupServices::get_vomragroup_members(gid, members, true) != 0 || members.IsEmpty())
		members = UIDList(frame);
	if (members.Length() < 2)
		return members;
	const UIDRef page = srv->get_page_ref(frame, false);
	for (int32 i = 0; i < members.Length(); i++) {
		const UIDRef m = members.GetRef(i);
		if (srv->get_page_ref(m, false) != page)
			continue;
		// A group can be continued, and its parts carry different continuation numbers. For a
		// frame with number 1, members on the same page with number 0 are left out.
		if (takeCareOnContinue) {
			int32 c = 0;
			ImportFocus::GetVomraGroupID(m, &c);
			if (c != cont)
				continue;
		}
		result.Append(m.fUID);
	}
	return result;
}

// One frame to sort, with its facts computed on first use.
class UIDRefWithInfo {
public:
	// The counts map is held by reference and shared by the infos of one sort, so it must outlive
	// them. Each getter computes its value once and then sets a flag of its own, since results
	// such as -1, null or an empty rectangle are valid and cannot mark a value as missing.
	explicit UIDRefWithInfo(const UIDRef& f, std::unordered_map<long, int32>& counts) : itemRef(f), fCounts(counts) {}

	UIDRef itemRef;

	int32 get_groupID()
	{
		if (!groupIDInitialized) {
			LongintList checked;
			groupID = DataPanelGroupServices::get_top_vomragroup(itemRef, checked);
			groupIDInitialized = true;
		}
		return groupID;
	}
	UIDRef get_pageRef()
	{
		if (!pageRefInitialized) {
			pageRef = IProductsServiceUtils::init()->get_page_ref(itemRef, false);
			pageRefInitialized = true;
		}
		return pageRef;
	}
	const UIDList& get_groupMembers()
	{
		if (!groupMembersInitialized) {
			groupMembers = get_vomragroup_members(itemRef, true);
			groupMembersInitialized = true;
		}
		return groupMembers;
	}
	PMRect_ get_bounds()
	{
		if (!boundsInitialized) {
			PMReal l, t, r, b;
			const UIDList& m = get_groupMembers();
			// If the box cannot be determined, bounds stays as constructed and the flag is set all
			// the same, so the failed call is not repeated at each comparison.
			if (itemlist::bbox(&m, l, t, r, b, false, false) == 0)
				bounds = PMRect_(l, t, r, b);
			boundsInitialized = true;
		}
		return bounds;
	}
	PMRect_ get_groupBounds()
	{
		if (!groupBoundsInitialized) {
			groupBounds = IProductsServiceUtils::get_frames_rect(get_groupMembers(), true, true, true);
			groupBoundsInitialized = true;
		}
		return groupBounds;
	}
	PMRect_ get_groupBoundsVisible()
	{
		if (!groupBoundsVisibleInitialized) {
			groupBoundsVisible = IProductsServiceUtils::get_frames_rect(get_groupMembers(), false, true, true);
			groupBoundsVisibleInitialized = true;
		}
		return groupBoundsVisible;
	}
	int32 get_pageTemplateID()
	{
		if (!pageTemplateIDInitialized) {
			idtype id;
			cstring s;
			PMRect_ rc;
			PMReal real;
			// Stays -1 if the page info cannot be read or holds no positive ID; get_element then
			// looks for no element.
			pageTemplateID = -1;
			if (IPageTemplatesModelServiceUtils::get_pageinfo(get_pageRef(), kPageInfoID, id, s, rc, real) == 0 &&
				id.l1 > 0)
				pageTemplateID = id.l1;
			pageTemplateIDInitialized = true;
		}
		return pageTemplateID;
	}
	// Finds the page template element in which the frame's group starts and returns its index, or
	// -1 if there is none. The upper left corner of the group decides; its size plays no part.
	int32 get_element()
	{
		if (!elementInitialized) {
			elementInitialized = true;
			element = -1;
			const int32 tid = get_pageTemplateID();
			if (tid > 0) {
				// The number of elements is asked for once per template and then shared through
				// the map with the other frames of the sort.
				auto it = fCounts.find(tid);
				if (it == fCounts.end())
					it = fCounts.emplace(tid, IPageTemplatesUIServiceUtils::count_page_elements(tid)).first;
				const PMRect_ g = get_groupBounds();
				double best = 0;
				for (int32 i = 0; i < it->second; i++) {
					PageTemplatesTagData* e = IPageTemplatesUIServiceUtils::get_element_by_index(tid, i);
					if (!e)
						continue;
					PMRect_ r = e->GetBBox();
					// Widens the element by one point on each side, so small deviations still
					// match: a group starting at 99.5 belongs to an element whose left edge is at
					// 100.
					r = PMRect_(r.Left() - 1, r.Top() - 1, r.Right() + 1, r.Bottom() + 1);
					if (g.Left() < r.Left() || g.Left() > r.Right() || g.Top() < r.Top() || g.Top() > r.Bottom())
						continue;
					const double dx = ToDouble(g.Left() - r.Left()), dy = ToDouble(g.Top() - r.Top());
					const double d = std::sqrt(dx * dx + dy * dy);
					// Where elements overlap, the one with the smallest distance wins; at equal
					// distance the lower index stays. Testing element < 0 lets the first match in,
					// as best has no meaning before that.
					if (element < 0 || d < best) {
						element = i;
						best = d;
					}
				}
			}
		}
		return element;
	}
	PageTemplatesTagData* get_elementData()
	{
		if (!elementDataInitialized) {
			elementDataInitialized = true;
			const int32 tid = get_pageTemplateID();
			const int32 el = get_element();
			elementData = tid > 0 && el >= 0 ? IPageTemplatesUIServiceUtils::get_element_by_index(tid, el) : nullptr;
		}
		return elementData;
	}

private:
	std::unordered_map<long, int32>& fCounts;
	int32 groupID = -1;
	bool groupIDInitialized = false;
	UIDRef pageRef;
	bool pageRefInitialized = false;
	PMRect_ bounds;
	bool boundsInitialized = false;
	UIDList groupMembers;
	bool groupMembersInitialized = false;
	PMRect_ groupBounds;
	bool groupBoundsInitialized = false;
	PMRect_ groupBoundsVisible;
	bool groupBoundsVisibleInitialized = false;
	int32 element = -1;
	bool elementInitialized = false;
	int32 pageTemplateID = -1;
	bool pageTemplateIDInitialized = false;
	PageTemplatesTagData* elementData = nullptr;
	bool elementDataInitialized = false;
};

double area(const PMRect_& r)
{
	return ToDouble(r.Width()) * ToDouble(r.Height());
}

// a before b by rows (columns with byColumns), 1-point tolerance; at the same
// place the smaller visible area first.
bool position_order(UIDRefWithInfo* a, UIDRefWithInfo* b, bool byColumns)
{
	// These bounds cover the members of the group on the page, not just the single frame, so a
	// frame is placed by where its group begins.
	PMRect_ ra = a->get_bounds(), rb = b->get_bounds();
	const double dt = ToDouble(ra.Top() - rb.Top()), dl = ToDouble(ra.Left() - rb.Left());
	const double first = byColumns ? dl : dt, second = byColumns ? dt : dl;
	// At this point first is at least 1 or at most -1, so the comparison amounts to a test for
	// negative. By rows, tops of 100 and 100.6 count as one row and the left edge decides; tops of
	// 100 and 102 settle it at once.
	if (std::fabs(first) >= 1.0)
		return first < 1.0;
	if (std::fabs(second) >= 1.0)
		return second < 1.0;
	return area(a->get_groupBoundsVisible()) < area(b->get_groupBoundsVisible());
}

bool sortByElement(UIDRefWithInfo* a, UIDRefWithInfo* b)
{
	if (!a || !b || !a->itemRef || !b->itemRef)
		return false;
	// Members of one group compare as equal in both directions, so their order among themselves is
	// not decided by position. Group 0 stands for no group and must not tie unrelated frames
	// together.
	if (a->get_groupID() != 0 && a->get_groupID() == b->get_groupID())
		return false;
	const int32 ea = a->get_element(), eb = b->get_element();
	// Element indexes count only if both frames have one; otherwise the order falls back to rows.
	if (ea >= 0 && eb >= 0) {
		if (ea != eb)
			return ea < eb;
		PageTemplatesTagData* e = a->get_elementData();
		// Both frames share the element index here. A grid place that takes more objects and has
		// build direction 1 is read column by column, anything else row by row.
		if (e && e->IsGridPlace() && e->GetHasMoreObjects() && e->GetBuildDirection() == 1)
			return position_order(a, b, true);
	}
	return position_order(a, b, false);
}

}  // namespace

void sort_by_element(UIDList& frames)
{
	if (frames.IsEmpty())
		return;
	// Declared ahead of the infos because each of them keeps a reference to it.
	std::unordered_map<long, int32> counts;
	std::vector<UIDRefWithInfo*> v;
	// Sorting pointers moves no cached facts, so what one comparison has computed serves the
	// following ones. The vector does not own the infos; the last loop must delete each of them.
	for (int32 i = 0; i < frames.Length(); i++)
		v.push_back(new UIDRefWithInfo(frames.GetRef(i), counts));
	frames.Clear();
	stable_merge_sort(v, sortByElement);
	for (UIDRefWithInfo* r : v) {
		frames.Append(r->itemRef.fUID);
		delete r;
	}
}

void sort_by_kennung(UIDList& list)
{
	IDataBase* db = list.fDB;
	// The list stores bare numbers, so the database is captured to rebuild full references for the
	// comparison. Frames that compare equal keep their previous order.
	std::stable_sort(list.fUIDs.begin(), list.fUIDs.end(),
		[db](int32 a, int32 b) { return document::sort_by_kennung(UIDRef(db, UID(a)), UIDRef(db, UID(b))); });
}

void wlist(const char* title, const UIDList& frames)
{
	// A log found silenced takes no line: wlog would drop it unwritten.
	if (get_logstate() == 0)
		return;
	cstring line(nullptr, "%s\t: (%d) ", title, static_cast<int>(frames.Length()));
	for (int32 i = 0; i < frames.Length(); i++) {
		UIDRef r = frames.GetRef(i);
		// Each UID is followed by a blank, with n/a attached directly if the frame is no longer
		// alive: 120 and a dead 121 appear as "120 121n/a ".
		line += cstring(nullptr, "%d%s ", static_cast<int>(r.fUID.uid),
			ITagLinkServiceUtils::StillAlive(r, false) ? "" : "n/a");
	}
	line += "\n";
	wlog(line);
}
