// Product-group changes: see groupchanges.h.

#include "batch/eventid.h"
#include "batch/groupchanges.h"


#include "batch/batchreorganize.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "batch/placetemplate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/frame/frameref.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/pageitems.h"
#include "placeholders/taglinkservice.h"
#include "products/productsservice.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"

namespace {

constexpr ErrorCode kMissingItem = 538637;
constexpr ErrorCode kNoSubgroup = 538644;
constexpr ErrorCode kUnknownCommand = 538648;
constexpr long kReorgNone = event_id("iQRN");

// The page item a document UID names; the null reference for 0.
UIDRef item_ref(const CmdContext& cmdContext, long uid)
{
	return uid == 0 ? UIDRef::gNull : UIDRef(cmdContext.docRef.GetDataBase(), UID(static_cast<int32>(uid)));
}

bool exists(const UIDRef& ref) { return ref && frame::page_item(ref); }

// The listed ids as references to existing page items (in order).
UIDList existing_items(const CmdContext& cmdContext, const long* ids, long count)
{
	UIDList items(cmdContext.docRef.GetDataBase());
	for (long i = 0; ids && i < count; ++i) {
		const UIDRef ref = item_ref(cmdContext, ids[i]);
		if (exists(ref))
			items.Append(ref.GetUID());
	}
	return items;
}

// The re-flow of one page at a level (a four-character code): the batch
// reorganization, behind behindRef at SUBSEQUENT.
ErrorCode reorganize_page(CmdContext& cmdContext, const UIDRef& pageRef, const UIDRef& behindRef, long reorg)
{
	return server::reorganize(cmdContext, pageRef, behindRef, static_cast<server::ReorganizeLevel>(reorg), false, false);
}

ErrorCode add_items(CmdContext& cmdContext, UIDList& items, const UIDRef& target)
{
	if (cmdContext.getOptionBooleanValue(CmdContext::kSubgroups, false) && itemlist::create_vomragroup(items, 0) == 0)
		return kNoSubgroup;
	return itemlist::add_to_vomragroup(&items, target);
}

ErrorCode join_items(const CmdContext& cmdContext, const long* ids, long count)
{
	if (!ids || count <= 0 || ids[0] == 0)
		return 0;
	IDataBase* db = cmdContext.docRef.GetDataBase();
	const UIDRef first = item_ref(cmdContext, ids[0]);
	int32 master = DataPanelGroupServices::get_vomragroup(first, true);
	if (master == 0 && exists(first))
		master = itemlist::create_vomragroup(UIDList(first), 0);
	if (master == 0 || !exists(UIDRef(db, UID(master))))
		return kMissingItem;
	ErrorCode result = 0;
	for (long i = 1; i < count; ++i) {
		const UIDRef item = item_ref(cmdContext, ids[i]);
		int32 group = item ? DataPanelGroupServices::get_vomragroup(item, true) : 0;
		if (group == 0)
			group = static_cast<int32>(ids[i]);
		UIDList list(db);
		LongintList dones;
		if ((itemlist::get_vomragroup_members(group, list, false, dones) != 0 && group != 0) || list.IsEmpty()) {
			list.Clear();
			list.Append(UID(group));
		}
		if ((result = DataPanelGroupServices::add_to_vomragroup(list, master, false, false)) != 0)
			return result;
	}
	return result;
}

// The members of the group in page order and the page of the first one.
struct group_members {
	UIDList members;
	UIDRef firstPage;
	ErrorCode found = 0;
	group_members(const CmdContext& cmdContext, int32 groupID) : members(cmdContext.docRef.GetDataBase())
	{
		found = server::utils::find_groupmembers(cmdContext, groupID, members, firstPage, false, UIDRef::gNull,
			false);
	}
	UIDRef first() const { return members.IsEmpty() ? UIDRef::gNull : members.GetRef(0); }
};

// Same template, new record: the placeholders of the members set to the
// record, loaded and built.
ErrorCode load_record(UIDList& members, const idtype& recordID)
{
	ITagLinkServiceUtils::set_recordID(recordID, 0, IDesignate::kUndef, &members, 0, -1, nullptr, true);
	ErrorCode result = IFrameLinkServiceUtils::set_recordID(recordID, 0, &members, nullptr, true);
	if (result != 0)
		return result;
	if ((result = ITagLinkServiceUtils::load(0, IDesignate::kUndef, nullptr, nullptr, &members, 0, nullptr, nullptr,
			 nullptr, false)) != 0)
		return result;
	if ((result = IFrameLinkServiceUtils::load(&members)) != 0)
		return result;
	build_data bd;
	UIDList toBuild = members;
	IFrameLinkServiceUtils::build(0, IDesignate::kUndef, false, nullptr, nullptr, &toBuild, &bd, nullptr, nullptr);
	return 0;
}

// Places templateID for recordID with its left-top at the old group's box
// (its members with their sub-frames) on the spread of the group's first
// page, nothing re-flowed: 0 with the new group's id in targetID, -1 when
// the placement made no group, else the placement's code.
ErrorCode place_at_box(CmdContext& cmdContext, const group_members& old, long templateID, const idtype& recordID)
{
	const UIDList all = IFrameLinkServiceUtils::sub_frames_of(old.members);
	const PMRect_ box = server::utils::bbox2(all.IsEmpty() ? old.members : all, false);
	cmdContext.targetID = 0;
	const ErrorCode result = server::utils::place_at_page_position(cmdContext, old.firstPage, ToDouble(box.Left()),
		ToDouble(box.Top()), templateID, recordID, kReorgNone);
	if (result != 0)
		return result;
	return cmdContext.targetID == 0 ? -1 : 0;
}

}  // namespace

namespace server {

ErrorCode modify_vomragroup(CmdContext& cmdContext, long* elementIDs, long elementCount, const cstring& cmd)
{
	const std::string word = cmd.c_str();
	const UIDRef target = cmdContext.targetRef;
	UIDList items = existing_items(cmdContext, elementIDs, elementCount);
	if (word == "show" || word == "hide") {
		for (int32 i = 0; i < items.Length(); ++i) {
			if (word == "show")
				show_if_hidden(items.GetRef(i));
			else
				hide_frame(items.GetRef(i));
		}
		return 0;
	}
	if (word == "add" || word == "remove") {
		if (!exists(target))
			return kMissingItem;
		if (word == "add")
			return add_items(cmdContext, items, target);
		const int32 group = DataPanelGroupServices::get_vomragroup(target, true);
		return group == 0 ? 0 : itemlist::remove_from_vomragroup(items, group);
	}
	if (word == "resolve") {
		const bool nested = cmdContext.getOptionBooleanValue(CmdContext::kSubgroups, true);
		const int32 group = target ? DataPanelGroupServices::get_vomragroup(target, nested) : 0;
		return group == 0 ? 0 : itemlist::resolve_vomragroup(document::doc_of(cmdContext.docRef), group, nested);
	}
	if (word == "join")
		return join_items(cmdContext, elementIDs, elementCount);
	return kUnknownCommand;
}

ErrorCode delete_vomragroup(CmdContext& cmdContext, long groupID, long reorg)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kMissingItem;
	const bool nested = cmdContext.getOptionBooleanValue(CmdContext::kCombineGroups, true);
	UIDList members(cmdContext.docRef.GetDataBase());
	LongintList dones;
	// Nothing is deleted or re-flowed unless the group and its first frame
	// are there.
	if (const ErrorCode listed = itemlist::get_vomragroup_members(static_cast<int32>(groupID), members, nested, dones))
		return listed;
	if (members.IsEmpty())
		return kMissingItem;
	UIDRefList sorted(members);
	sorted.sortByPage();
	const UIDRef* first = sorted.first();
	if (!first || !frame::page_item(*first))
		return server::kPageUnreadableErr;
	const UIDRef pageRef(cmdContext.docRef.GetDataBase(), ILayoutUtils().GetOwnerPageUID(*first));
	const ErrorCode result = itemlist::remove_vomragroup(doc, static_cast<int32>(groupID), nested);
	return result == 0 ? reorganize_page(cmdContext, pageRef, UIDRef::gNull, reorg) : result;
}

namespace utils {

ErrorCode place_at_page_position(CmdContext& cmdContext, const UIDRef& pageRef, double x, double y, long templateID,
	const idtype& recordID, long reorg)
{
	auto* page = dynamic_cast<cpage*>(pageRef.get_data());
	PMPoint size;
	if (!page || get_pagesize(pageRef, size) != 0)
		return kOffPageErr;
	cspread* spread = page->get_spread();
	if (!spread)
		return kStartPageUnreachableErr;
	// Spread positions count from the left edge of the spread's first page.
	double left = 0;
	for (int32 i = 0; i < page->get_num_in_spread(); ++i)
		if (const cpage* before = spread->get_page(static_cast<uint32>(i)))
			left += ToDouble(before->fSize.x);
	cmdContext.targetRef = spread->fUIDRef;
	return spread_place_template(cmdContext, templateID, recordID, left + x, y, reorg);
}

}  // namespace utils

void invalidate_group(CmdContext& cmdContext, long groupID)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return;
	const int32 uid = itemlist::doc_id(doc, static_cast<int32>(groupID));
	UIDList members(cmdContext.docRef.GetDataBase());
	LongintList dones;
	itemlist::get_vomragroup_members(uid, members, cmdContext.getOptionBooleanValue(CmdContext::kCombineGroups, true),
		dones);
	for (int32 i = 0; i < members.Length(); ++i)
		utils::spread_changed(members.GetRef(i));
}

ErrorCode replace_vomragroup(CmdContext& cmdContext, long groupID, long templateID, const idtype& recordID,
	long reorg)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kMissingItem;
	int32 persistent = itemlist::persist_id(doc, static_cast<int32>(groupID));
	// Only the three numbers 0, 0 and 0 (without string) change the
	// template; a record read from an empty text places anew.
	if (recordID == idtype(0, 0, 0, "")) {
		IProductsServiceUtils::change_template(cmdContext.docRef, static_cast<int32>(groupID),
			static_cast<int32>(templateID));
	} else {
		group_members old(cmdContext, static_cast<int32>(groupID));
		if (old.found != 0)
			return old.found;
		if (templateID != -1) {
			// The new frames first: the old group goes only once they are
			// there, so a failed placement or deletion keeps it.
			ErrorCode result = place_at_box(cmdContext, old, templateID, recordID);
			if (result != 0)
				return result;
			if ((result = delete_vomragroup(cmdContext, groupID, kReorgNone)) != 0)
				return result;
			const group_members placed(cmdContext, static_cast<int32>(cmdContext.targetID));
			return reorganize_page(cmdContext, placed.firstPage ? placed.firstPage : old.firstPage, UIDRef::gNull,
				reorg);
		}
		const ErrorCode loaded = load_record(old.members, recordID);
		if (loaded != 0)
			return loaded;
	}
	cmdContext.targetID = persistent;
	invalidate_group(cmdContext, persistent);
	const group_members now(cmdContext, itemlist::doc_id(doc, persistent));
	if (!now.firstPage)
		return now.found;
	return reorganize_page(cmdContext, now.firstPage, now.first(), reorg);
}

}  // namespace server
