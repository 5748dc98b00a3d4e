// Pages and product groups of the HTML export: one page element per page,
// one group element per product group of its frames (and one for the frames
// without group), each followed by the script that places it.

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "base/clogfile.h"
#include "base/pagekinds.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "facades/itemref.h"
#include "html/htmlbox.h"
#include "html/htmlexport.h"
#include "html/htmlout.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "services/vomragroups.h"
#include "settings/args.h"
#include "settings/runstate.h"

namespace html {

namespace {

constexpr UInt32 kAdornGroupColors = 0x40;  // e

long uid_of(const cdocobject& o) { return static_cast<long>(o.fUIDRef.fUID.uid); }

PMRect_ box_of(const chierarchy* item) { return item->get_bbox(chierarchy::kStrokePath, nullptr); }

// The box enclosing the items' boxes; all zero for none.
PMRect_ union_box(const std::vector<chierarchy*>& items)
{
	PMRect_ r(0, 0, 0, 0);
	bool first = true;
	for (chierarchy* i : items) {
		const PMRect_ b = box_of(i);
		if (first) {
			r = b;
			first = false;
			continue;
		}
		r.Left() = std::min(r.Left(), b.Left());
		r.Top() = std::min(r.Top(), b.Top());
		r.Right() = std::max(r.Right(), b.Right());
		r.Bottom() = std::max(r.Bottom(), b.Bottom());
	}
	return r;
}

int32 layer_pos(cdocument* doc, const chierarchy* item)
{
	int32 pos = -1;
	if (!doc->find_layer(item->fLayerUID, &pos))
		return -1;
	return pos;
}

// a before b in reading order (left first or top first).
bool reads_before(cdocument* doc, chierarchy* a, chierarchy* b, bool leftFirst)
{
	const PMRect_ ra = box_of(a), rb = box_of(b);
	// By one direction: 1 when a reads first, -1 when b does, 0 undecided.
	const auto across = [&] { return rb.Left() > ra.Right() ? 1 : rb.Left() < ra.Left() ? -1 : 0; };
	const auto down = [&] { return rb.Top() > ra.Top() ? 1 : rb.Top() < ra.Top() ? -1 : 0; };
	int order = leftFirst ? across() : down();
	if (order == 0)
		order = leftFirst ? down() : across();
	if (order != 0)
		return order > 0;
	if (a->fTag && b->fTag) {
		const int32 pa = a->fTag->GetRepetitionParent(), pb = b->fTag->GetRepetitionParent();
		if (pa != pb)
			return pa < pb;
	}
	if (layer_pos(doc, a) < layer_pos(doc, b))
		return true;
	const UIDList chain = a->get_chain();
	const int32 ia = chain.Location(a->fUIDRef.fUID), ib = chain.Location(b->fUIDRef.fUID);
	return ia >= 0 && ib >= 0 && ia < ib;
}

}  // namespace

void sort_for_html(cdocument* doc, std::vector<chierarchy*>& items, bool leftFirst)
{
	if (items.size() < 2 || !doc)
		return;
	std::stable_sort(items.begin(), items.end(),
		[doc, leftFirst](chierarchy* a, chierarchy* b) { return reads_before(doc, a, b, leftFirst); });
}

ErrorCode export_vomragroup(htmlout& out, cpage& page, const std::vector<chierarchy*>& items, bool isFirst,
	long lastGroup, const PMRect_& lastBBox)
{
	if (items.empty())
		return 0;
	const PMRect_ gbox = union_box(items);
	long gid = DataPanelGroupServices::get_vomragroup(items.front()->fUIDRef, true);
	if (gid == 0)
		gid = uid_of(*items.front());
	for (chierarchy* i : items) {
		if (!i->fTag)
			continue;
		idtype id = i->fTag->GetID();
		if (id.l1 < 1)
			id = i->fTag->GetBuildByID();
		if (id.l1 >= 1) {
			// The string id comes from the data: escaped, and without "--",
			// it can neither end the comment nor open markup.
			cstring sid = escape_text(id.s1);
			while (sid.find("--") != std::string::npos)
				sid.replace_all("--", "-&#45;");
			out.printf("\n\t\t<!-- Product [%d, %d, %d, '%s'] -->", static_cast<int>(id.l1),
				static_cast<int>(id.l2), static_cast<int>(id.l3), sid.c_str());
			break;
		}
	}
	out.printf("\n\t\t<div id='group_%ld' class='product'", gid);
	// With -a e the element gets the background of the group's entry in the
	// element colour table of the page templates.
	if ((gArgs ? gArgs->adornments : 0) & kAdornGroupColors)
		if (const MyColorType* c = CountMyColors() > 0 ? GetMyColor(gid % CountMyColors()) : nullptr)
			out.printf("style='background-color:rgba(%d, %d, %d, 0.25);'", static_cast<int>(c->r),
				static_cast<int>(c->g), static_cast<int>(c->b));
	out << ">\n";
	long last = 0;
	for (chierarchy* i : items) {
		export_item(out, *i, gid, last, gbox, 0);
		last = uid_of(*i);
	}
	out << "\t\t</div>\n";
	const double gl = ToDouble(gbox.Left()), gt = ToDouble(gbox.Top());
	if (lastGroup == 0)
		out.printf("\t\t<script>%s ('group_%ld', '%ld', %lf, %lf%s);</script>\n",
			isFirst ? "place_frame" : "adjust_frame", gid, uid_of(page), gl, gt, ", 1");
	else if (!isFirst && gbox.Left() >= lastBBox.Right())
		out.printf("\t\t<script>place_frame ('group_%ld', 'group_%ld', %lf, %lf);</script>\n", gid, lastGroup, gl,
			gt);
	else
		out.printf("\t\t<script>adjust_frame ('group_%ld', 'group_%ld', %lf, %lf, 0);</script>\n", gid, lastGroup,
			gl, gt - ToDouble(lastBBox.Bottom()));
	return 0;
}

ErrorCode export_page(htmlout& out, cpage& page)
{
	++gRenderedPages;
	clogfile::write("\t# Exporting page %ld / %ld\n", gPage, gPages);
	const long puid = uid_of(page);
	cdocument* doc = page.get_document();
	std::vector<chierarchy*> sorted;
	if (doc) {
		std::set<const chierarchy*> seen;
		clist_iterator<chierarchy> it(&page.fChildren);
		// Hidden items write nothing; left in the list they would be named
		// by the page's scripts without an element to find.
		for (chierarchy* i = it.first(); i; i = it.next())
			if (is_shown(*i) && seen.insert(i).second) {
				sorted.push_back(i);
				i->set_drawing_page(&page);
			}
	}
	out.printf("\n\t<!-- start page %ld, UID %ld -->\n\t<div id='%ld'", gPage, puid, puid);
	// A page without items has no enlarge_parent call to give it its size:
	// it takes its page height here, so that the next page, placed below
	// it, does not overlap it.
	if (doc && sorted.empty())
		out.printf(" style='height : %.4lfpt;'", ToDouble(page.fSize.y));
	out << ">\n";
	if (!doc)
		return -1;
	const int32 num = doc->get_page_num(&page);
	if (num > 1)
		if (cpage* prev = doc->get_page(static_cast<uint32>(num - 2)))
			out.printf("\t\t<script>adjust_frame ('%ld', '%ld', 0, %.1f, 1);</script>\n", puid, uid_of(*prev),
				ToDouble(prev->fMargins.Top()));

	if (sorted.empty()) {
		out << "\t</div>\n";
		++gPage;
		return 0;
	}
	sort_for_html(doc, sorted, true);
	std::unordered_map<int32, size_t> position;
	for (size_t n = 0; n < sorted.size(); ++n)
		position.emplace(sorted[n]->fUIDRef.fUID.uid, n);

	std::set<int32> exported;
	std::vector<chierarchy*> remainings;
	long lastGroup = 0;
	PMRect_ lastBBox(0, 0, 0, 0);
	IDataBase* db = page.fUIDRef.fDB;
	for (chierarchy* i : sorted) {
		if (exported.count(i->fUIDRef.fUID.uid))
			continue;
		const int32 gid = DataPanelGroupServices::get_vomragroup(i->fUIDRef, true);
		if (gid == 0) {
			remainings.push_back(i);
			continue;
		}
		UIDList members(db);
		DataPanelGroupServices::get_vomragroup_members(gid, members, true);
		std::set<int32> memberSet;
		std::vector<chierarchy*> all;
		for (int32 m = 0; m < members.Length(); ++m) {
			exported.insert(members[m].uid);
			memberSet.insert(members[m].uid);
			if (chierarchy* mi = item_of(members.GetRef(m)))
				all.push_back(mi);
		}
		// The members that lie on this page, in the page's order.
		std::vector<std::pair<size_t, chierarchy*>> found;
		for (int32 m : memberSet)
			if (auto at = position.find(m); at != position.end())
				found.emplace_back(at->second, sorted[at->second]);
		std::sort(found.begin(), found.end());
		std::vector<chierarchy*> collected;
		for (auto& f : found)
			collected.push_back(f.second);
		if (collected.empty())
			continue;
		sort_for_html(doc, collected, false);
		export_vomragroup(out, page, collected, false, lastGroup, lastBBox);
		lastBBox = union_box(all);
		lastGroup = gid;
	}
	cstring label = "group_";
	if (!remainings.empty()) {
		sort_for_html(doc, remainings, false);
		export_vomragroup(out, page, remainings, false, 0, PMRect_(0, 0, 0, 0));
		lastGroup = uid_of(*remainings.back());
		label = "";
	}
	for (chierarchy* i : sorted)
		i->set_drawing_page(nullptr);
	out << "\t</div>\n";
	// The page's height also covers its page box: the next page goes below it.
	out.printf("\t<script>enlarge_parent ('%ld', '%s%ld', %.4lf, %.4lf, %.4lf);</script>\n", puid, label.c_str(),
		lastGroup, ToDouble(page.fMargins.Left()), ToDouble(page.fMargins.Top()), ToDouble(page.fSize.y));
	out.printf("\t<!-- end of page %ld, uid %ld -->\n", gPage, puid);
	++gPage;
	return 0;
}

}  // namespace html
