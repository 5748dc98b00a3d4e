// The product-group and placeholder reports: see grouplist.h.

#include "batch/grouplist.h"

#include <memory>

#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/pagecollect.h"
#include "batch/reportutils.h"
#include "batch/spreadwalk.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametemplate.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "edit/svg/svgcoords.h"
#include "items/chierarchy.h"
#include "placeholders/framelinkservice.h"
#include "xml/xmlnode.h"

namespace server {

// Builds the group and placeholder reports by walking the document's spreads page by page. For
// groups the walk only gathers: the page callback files items in scope under their group ids in a
// map handed through the process info, and get_vomragroups afterwards turns each entry into a node
// and deletes it. Gathering leans on pages arriving in ascending index order, because a group's
// last page entry is taken as the current page. The placeholder report has no such second step, as
// its page callback fills the tree during the walk.
const char* const kGroupListNamespace = "http://www.vomra.org/vkt/groups/1.0";
const char* const kPlaceholderListNamespace = "http://www.vomra.org/vkt/placeholders/1.0";

pageframes_list::pageframes_list(UIDRef theSpreadRef, long theSpreadIndex, const UIDRef& thePageRef,
	long thePageIndex, double theXoffset)
	: frames(theSpreadRef.GetDataBase()),
	  masterFrames(theSpreadRef.GetDataBase()),
	  pageRef(thePageRef),
	  spreadRef(theSpreadRef),
	  pageIndex(static_cast<int32>(thePageIndex)),
	  spreadIndex(static_cast<int32>(theSpreadIndex)),
	  xoffset(theXoffset)
{
}

// The spread index comes before the page index, and both are plain integers, so swapped arguments
// compile unnoticed. pageitemID starts at 0, which gather reads as "not found yet".
vomragroup_data::vomragroup_data(long theGroupID, long theFirstSpreadIndex, long theFirstPageIndex,
	idtype theRecordID)
	: groupID(static_cast<int32>(theGroupID)),
	  firstPageIndex(static_cast<int32>(theFirstPageIndex)),
	  firstSpreadIndex(static_cast<int32>(theFirstSpreadIndex)),
	  recordID(theRecordID)
{
}

vomragroup_data* map_get(vomragroup_map& map, uint64_t id)
{
	// find is used because operator[] would insert a null entry for an unknown id, and the report
	// loop later dereferences what the map holds.
	const auto it = map.find(id);
	return it == map.end() ? nullptr : it->second;
}

namespace {

// The walk's position while one page is gathered.
struct page_position {
	UIDRef spreadRef;
	int32 spreadIndex;
	UIDRef pageRef;
	int32 pageIndex;
	double xoffset;
};

// The entry of groupID, made when unknown; an empty record id is taken
// from the item.
vomragroup_data* entry_of(vomragroup_map& map, int32 groupID, const UIDRef& item, const page_position& at)
{
	// Sign extension keeps negative ids distinct but sorts them behind the positive ones: 7 stays
	// 7, while -2 becomes 18446744073709551614. Groups with negative ids therefore come last in
	// the report.
	const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(groupID));
	vomragroup_data* data = map_get(map, key);
	if (!data) {
		// The map holds a plain pointer, so this entry lives until get_vomragroups deletes it. The
		// first item met fixes the first spread and page index for good.
		data = new vomragroup_data(groupID, at.spreadIndex, at.pageIndex, get_frame_recordID(item));
		map[key] = data;
	} else if (empty_record(data->recordID)) {
		// The first item may carry no record, so later items of the group get a chance to supply
		// one. Once a record is set it is not replaced.
		const idtype id = get_frame_recordID(item);
		if (!empty_record(id))
			data->recordID = id;
	}
	return data;
}

// The page entry of the current page; true when it was made now.
bool page_entry(vomragroup_data* data, const page_position& at)
{
	// Only the last entry is compared, which suffices while pages come in ascending order. With a
	// last entry for page 3, another item on page 3 reuses it and an item on page 4 gets a new
	// entry.
	pageframes_list* last = data->pages.last();
	if (last && last->pageIndex >= at.pageIndex)
		return false;
	data->pages.insert(new pageframes_list(at.spreadRef, at.spreadIndex, at.pageRef, at.pageIndex, at.xoffset), -1);
	return true;
}

// Tests the general scope first; only a call scoped to one product group must also pass the
// membership test against the target id.
bool in_scope(const CmdContext& c, const UIDRef& item)
{
	if (!c.isItemInScope(item, true))
		return false;
	if (c.scope != CmdContext::kVomraGroup)
		return true;
	// The visited list starts empty for each item, so one membership search cannot cut short the
	// next.
	UIDList visited(item.GetDataBase());
	return frame::is_member_of(item, c.targetID, true, visited);
}

// Files each item under its own group and under its parent group, so a nested item shows up in
// both reports. Group entries and page entries are made on demand.
void gather(CmdContext& c, vomragroup_map& map, const UIDList& items, bool master, bool combine,
	const page_position& at)
{
	for (int32 i = 0; i < items.Length(); ++i) {
		const UIDRef item = items.GetRef(i);
		if (!in_scope(c, item))
			continue;
		const int32 ids[2] = {frame::get_vomragroup(item), frame::get_parentgroup(item)};
		for (const int32 id : ids) {
			// Master items count only for positive ids, while a page's own items are skipped just
			// for 0 and -1. An id of -5 is thus gathered from a page item but not from a master
			// item.
			if (master ? id <= 0 : (id == 0 || id == -1))
				continue;
			vomragroup_data* data = entry_of(map, id, item, at);
			// Tried again with each further own item until a non-zero value turns up; that value
			// then stays.
			if (!master && data->pageitemID == 0) {
				long value = 0;
				cstring text;
				IFrameLinkServiceUtils::get_tag_value(item, 39, value, text, false);
				data->pageitemID = static_cast<int32>(value);
			}
			const bool made = page_entry(data, at);
			// Fetched after page_entry, so it is the entry just made or the one already there, and
			// not null in either case.
			pageframes_list* page = data->pages.last();
			if (master) {
				page->masterFrames.Append(item.GetUID());
				continue;
			}
			// The group's member lookup runs only when the page entry is new, not once per item.
			// Its members are still filtered by scope and by what the list already holds.
			if (made && combine) {
				UIDList members(item.GetDataBase());
				UIDRef firstPage;
				utils::find_groupmembers(c, id, members, firstPage, false, UIDRef::gNull, true);
				for (int32 m = 0; m < members.Length(); ++m)
					if (in_scope(c, members.GetRef(m)) && page->frames.DoesNotContain(members[m]))
						page->frames.Append(members[m]);
			}
			// This check keeps an item single when the combined members already included it, or
			// when its own and parent group are the same. It also lists the item if the lookup
			// found nothing.
			if (page->frames.DoesNotContain(item.GetUID()))
				page->frames.Append(item.GetUID());
		}
	}
}

void add_text(XMLNode* node, const char* name, const char* format, double value)
{
	// The format must consume exactly one double. "%.2f%%" with 12.5 gives "12.50%".
	utils::add_attribute(node, name, cstring(nullptr, format, value), false);
}

// The size attributes of a visible and a whole area.
void add_sizes(CmdContext& c, XMLNode* node, const UIDRef& ref, double visible, double whole)
{
	if (c.getOptionBooleanValue(CmdContext::kCalcSizesRelative, false)) {
		const bool margins = c.getOptionBooleanValue(CmdContext::kSizeCheckMargins, false);
		// Percentages refer to the whole spread unless the call is scoped to a single page.
		const bool spread = c.scope != CmdContext::kPage;
		add_text(node, "visible-size-relative", "%.2f%%", get_relative_size(ref, visible, margins, spread));
		add_text(node, "size-relative", "%.2f%%", get_relative_size(ref, whole, margins, spread));
	}
	if (c.getOptionBooleanValue(CmdContext::kCalcSizesAbsolute, false)) {
		add_text(node, "visible-size-absolute", "%f", visible);
		add_text(node, "size-absolute", "%f", whole);
	}
}

}  // namespace

XMLNodes* get_page_vomragroups(CmdContext& cmdContext, const UIDRef& spreadRef, int32 spreadIndex,
	const UIDRef& pageRef, int32 pageIndex, double xoffset, double, void* processInfo)
{
	// The cast is unchecked: whoever passes this callback to the walk must hand in a
	// vomragroup_map as process info.
	auto& map = *static_cast<vomragroup_map*>(processInfo);
	const bool combine = cmdContext.getOptionBooleanValue(CmdContext::kCombineGroups, false);
	const page_position at{spreadRef, spreadIndex, pageRef, pageIndex, xoffset};
	const CmdContext::PageScope scope = cmdContext.pageScope;
	IDataBase* db = pageRef.GetDataBase();
	// Masters are gathered before the page's own items, so for a group with both on its first page
	// the master item is asked for the record first.
	if (scope == CmdContext::kAllPages || scope == CmdContext::kMasterPages) {
		UIDList masters(db);
		getMasterPageFrames(cmdContext, spreadRef, pageRef, masters);
		open_up(masters);
		gather(cmdContext, map, masters, true, combine, at);
	}
	if (scope == CmdContext::kAllPages || scope == CmdContext::kRegularPages) {
		UIDList own(db);
		FoskHelper().get_page_frames(cmdContext.docRef, pageRef, own, false);
		open_up(own);
		gather(cmdContext, map, own, false, combine, at);
	}
	// The list stays empty because a group can span pages; its node can be written only when the
	// walk is over.
	return new XMLNodes;
}

XMLNode* create_group_node(CmdContext& cmdContext, vomragroup_data* data, int32 flags)
{
	XMLNode* group = utils::new_node("group");
	IDataBase* db = cmdContext.docRef.GetDataBase();
	const UIDRef groupRef(db, UID(data->groupID));
	cdocument* doc = document::doc_of(cmdContext.docRef);
	utils::add_externalid_element(group, cmdContext, cmdContext.scope, groupRef, data->recordID);
	utils::add_record_element(group, cmdContext, cmdContext.scope, groupRef, data->recordID);
	XMLNode* parents = utils::add_element(group, "parents", cstring());
	// The group id doubles as the UID of a page item. If that item cannot be reached, or belongs
	// to no group, the parent group is written as 0.
	const int32 ownGroup = frame::page_item(groupRef) ? frame::get_vomragroup(groupRef) : 0;
	utils::add_attribute(parents, "groupID", static_cast<long>(ownGroup ? itemlist::persist_id(doc, ownGroup) : 0), true, false);
	utils::add_attribute(parents, "pageID", static_cast<long>(data->firstPageIndex), false, false);
	utils::add_attribute(parents, "spreadID", static_cast<long>(data->firstSpreadIndex), false, false);
	XMLNode* spreads = utils::add_element(group, "spreads", cstring());
	utils::add_attribute(group, "id", static_cast<long>(itemlist::persist_id(doc, data->groupID)), false, false);
	utils::add_attribute(group, "pageitemID", static_cast<long>(data->pageitemID), false, false);

	svgoptions bboxOptions;
	svgoptions::mergeBboxOptions(nullptr, &bboxOptions);
	const bool sizes = cmdContext.getOptionBooleanValue(CmdContext::kCalcSizes, false);
	const uint32 sizeFlags = static_cast<uint32>(utils::get_size_flags(cmdContext));
	double visibleSum = 0.0, wholeSum = 0.0;
	XMLNode* pages = nullptr;
	int32 lastSpread = -1;
	double xoffset = 0.0;
	bool firstEntry = true;
	for (pageframes_list* entry = data->pages.first(); entry; entry = data->pages.next()) {
		// Entries are in page order, so a changed spread index means a new spread. firstEntry
		// makes sure pages is set before its first use, even if the first index equals the
		// starting value -1.
		if (firstEntry || entry->spreadIndex != lastSpread) {
			XMLNode* spread = utils::add_element(spreads, "spread", cstring());
			utils::add_attribute(spread, "id", static_cast<long>(entry->spreadIndex), false, false);
			pages = utils::add_element(spread, "pages", cstring());
			xoffset = 0.0;
		}
		firstEntry = false;
		lastSpread = entry->spreadIndex;
		XMLNode* page = utils::add_element(pages, "page", cstring());
		utils::add_attribute(page, "id", static_cast<long>(entry->pageIndex), false, false);
		XMLNode* frames = utils::new_node("frames");
		if (flags & (0x4 | 0x8)) {
			// Works on a copy, so the entry's master list stays apart from its own frames for the
			// two passes below.
			UIDList all(entry->masterFrames);
			all.Append(entry->frames);
			const PMRect_ box = utils::bbox2(all, false);
			XMLNode* rect = utils::add_element(utils::add_element(frames, "bbox", cstring()), "rect", cstring());
			add_text(rect, "x", "%.4f", ToDouble(box.left));
			add_text(rect, "y", "%.4f", ToDouble(box.top));
			add_text(rect, "width", "%.4f", ToDouble(box.right - box.left));
			add_text(rect, "height", "%.4f", ToDouble(box.bottom - box.top));
			for (const svgoption& o : bboxOptions.items)
				utils::add_attribute(rect, o.name, o.value, false);
		}
		page->insert_child(frames);
		for (int pass = 0; pass < 2; ++pass) {
			const UIDList& list = pass == 0 ? entry->masterFrames : entry->frames;
			for (int32 i = 0; i < list.Length(); ++i) {
				const UIDRef item = list.GetRef(i);
				XMLNode* f = utils::add_element(frames, "frame", cstring());
				utils::add_attribute(f, "id", item.GetUID(), false, false);
				utils::add_attribute(f, "origin", cstring(pass == 0 ? "masterpage" : "page"), false);
				// True for the one frame whose UID is the group id itself.
				utils::add_attribute(f, "primary", static_cast<bool16>(item.GetUID() == groupRef.GetUID()), false);
				utils::add_attribute(f, "visible", static_cast<bool16>(is_visible(item)), false);
				utils::add_attribute(f, "label", frame::smart_item_data(item, true).label, false);
				if (sizes) {
					double whole = 0.0;
					// Sums run over all listed frames of all pages: 100 visible of 200 and 50 of
					// 50 make 150 and 250. A frame listed on two pages counts twice.
					const double visible = frame::get_visible_area(item, sizeFlags, &whole);
					visibleSum += visible;
					wholeSum += whole;
					add_sizes(cmdContext, f, item, visible, whole);
				}
				if (flags & (0x10 | 0x20)) {
					XMLNode* bbox = utils::new_node("bbox");
					// The area is computed in both modes but attached only for 0x10. The
					// unique_ptr frees it otherwise, and release hands it to the frame node.
					std::unique_ptr<XMLNode> area(utils::new_node("area"));
					frame::get_svgcoords(item, bbox, area.get(), nullptr, nullptr, xoffset, 0.0, false);
					f->insert_child(bbox);
					if (flags & 0x10)
						f->insert_child(area.release());
				}
			}
		}
		// Widths add up within a spread and restart at the next: after a listed page 595 wide, the
		// next page's frames get offset 595. If the size cannot be read, the offset stays as it
		// was.
		PMPoint size;
		if (utils::get_pagesize(entry->pageRef, size) == 0)
			xoffset += ToDouble(size.x);
	}
	if (sizes)
		add_sizes(cmdContext, group, groupRef, visibleSum, wholeSum);
	return group;
}

XMLNode* get_vomragroups(CmdContext& cmdContext)
{
	int32 flags = 0;
	// The group box is on unless switched off, the frame boxes are off unless asked for. A value
	// other than "full" or "bbox" sets no flag.
	const cstring svgGroup = cmdContext.getOptionStringValue(CmdContext::kExportSVGGroup, "full");
	if (svgGroup == "full")
		flags |= 0x4;
	else if (svgGroup == "bbox")
		flags |= 0x8;
	const cstring svgFrame = cmdContext.getOptionStringValue(CmdContext::kExportSVGFrame, "off");
	if (svgFrame == "full")
		flags |= 0x10;
	else if (svgFrame == "bbox")
		flags |= 0x20;
	XMLNode* root = utils::create_rootnode(cmdContext, "vkt:grouplist", kGroupListNamespace,
		cstring(kGroupListNamespace) + " vkt_groups.xsd");
	if (!root)
		return nullptr;
	XMLNode* groups = utils::add_element(root, "groups", cstring());
	vomragroup_map map;
	const ErrorCode walked =
		iterate_spreads(cmdContext, groups, &spread_flat, &pages_flat, &get_page_vomragroups, &map, nullptr, nullptr);
	// Runs after a failed walk too, since the entries gathered so far must still be deleted; only
	// the writing is skipped.
	for (auto& [id, data] : map) {
		if (walked == 0)
			groups->insert_child(create_group_node(cmdContext, data, flags));
		delete data;
	}
	if (walked != 0) {
		delete root;
		return nullptr;
	}
	return root;
}

XMLNode* get_placeholders(CmdContext& cmdContext, bool evaluateSync, bool markChanges)
{
	// Both settings must be in the context before the walk starts, because the callback gets no
	// process info. They remain set after the call.
	if (evaluateSync)
		cmdContext.setValue(CmdContext::kPlaceholderEvalSync, CmdContext::kString, "true");
	if (markChanges)
		cmdContext.setValue(CmdContext::kPlaceholderMarkChanges, CmdContext::kString, "true");
	XMLNode* root = utils::create_rootnode(cmdContext, "vkt:placeholderlist", kPlaceholderListNamespace,
		cstring(kPlaceholderListNamespace) + " vkt_placeholders.xsd");
	if (!root)
		return nullptr;
	XMLNode* placeholders = utils::add_element(root, "placeholders", cstring());
	if (iterate_spreads(cmdContext, placeholders, &spread_flat, &pages_flat, &get_page_placeholders, nullptr,
			nullptr, nullptr) != 0) {
		delete root;
		return nullptr;
	}
	return root;
}

}  // namespace server

double get_relative_size(const UIDRef& itemRef, double size, bool checkMargins, bool spreadRelative)
{
	chierarchy* item = frame::page_item(itemRef);
	cpage* owner = item ? item->get_page() : nullptr;
	if (!owner)
		return 0.0;
	// Margins wider than the page give area 0 rather than a product of two negative sides. A 600 x
	// 800 page with margins of 50 all round counts as 500 x 700 = 350000.
	const auto area = [checkMargins](const cpage* p) {
		double w = ToDouble(p->fSize.x), h = ToDouble(p->fSize.y);
		if (checkMargins) {
			w -= ToDouble(p->fMargins.left) + ToDouble(p->fMargins.right);
			h -= ToDouble(p->fMargins.top) + ToDouble(p->fMargins.bottom);
		}
		return w > 0.0 && h > 0.0 ? w * h : 0.0;
	};
	double reference = 0.0;
	if (spreadRelative) {
		cspread* spread = owner->get_spread();
		if (!spread)
			return 0.0;
		// The reference is the sum of the page areas. With two pages of 350000, a size of 87500 is
		// 12.5 percent of the spread but 25 percent of its page.
		clist_iterator<cpage> it(&spread->fPages);
		for (cpage* p = it.first(); p; p = it.next())
			reference += area(p);
	} else
		reference = area(owner);
	return reference > 0.0 ? size / reference * 100.0 : 0.0;
}
