// Product-group changes: see groupchanges.h.

#include "batch/groupchanges.h"


#include "batch/batchreorganize.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "batch/vomraapi.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/productsservice.h"
#include "script/document/docscript.h"
#include "script/frame/frameref.h"
#include "script/item/itemscript.h"
#include "services/coreservices.h"
#include "services/pageitems.h"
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

// Places templateID for recordID with its left-top at the box's on the
// group's first page, on the layer of its first member; the new frames go
// to inserted. The insertion's code, -1 when it made no frames.
ErrorCode place_at_box(const group_members& old, long templateID, const idtype& recordID, UIDList& inserted)
{
	const UIDList all = IFrameLinkServiceUtils::sub_frames_of(old.members);
	const PMRect_ box = server::utils::bbox2(all.IsEmpty() ? old.members : all, false);
	cdocument* doc = document::doc_of(old.firstPage);
	pageitem_data record(false);
	record.init(PMRect_(box.Left(), box.Top(), box.Left(), box.Top()));
	record.pageRef = old.firstPage;
	record.pageNum = doc ? doc->get_page_num(old.firstPage) : -1;
	record.pin = pageitem_data::lt;
	record.type = pageitem_data::grid;
	record.repaint = false;
	record.post = recordID.l1 >= 1 ? 2 : 0;
	record.inserted = &inserted;
	const UIDRef layerRef = IProductsServiceUtils::init()->get_layer(old.first());
	record.layer = layerRef ? IProductsServiceUtils::get_layer_name(layerRef) : cstring();
	record.sizeCheck = false;
	record.pageSizeCheck = false;
	const ErrorCode result = DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, recordID, 0,
		static_cast<int32>(templateID), record);
	if (result != 0)
		return result;
	return inserted.IsEmpty() ? -1 : 0;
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
	UIDRef pageRef;
	ErrorCode result = 0;
	if (itemlist::get_vomragroup_members(static_cast<int32>(groupID), members, nested, dones) == 0 &&
		!members.IsEmpty()) {
		UIDRefList sorted(members);
		sorted.sortByPage();
		const UIDRef* first = sorted.first();
		if (first && frame::page_item(*first)) {
			pageRef = UIDRef(cmdContext.docRef.GetDataBase(), ILayoutUtils().GetOwnerPageUID(*first));
			result = itemlist::remove_vomragroup(doc, static_cast<int32>(groupID), nested);
		}
	}
	return result == 0 ? reorganize_page(cmdContext, pageRef, UIDRef::gNull, reorg) : result;
}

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
	if (empty_record(recordID)) {
		IProductsServiceUtils::change_template(cmdContext.docRef, static_cast<int32>(groupID),
			static_cast<int32>(templateID));
	} else {
		group_members old(cmdContext, static_cast<int32>(groupID));
		if (old.found != 0)
			return old.found;
		if (templateID != -1) {
			// The new frames first: the old group goes only once they are
			// there, so a failed placement keeps it.
			UIDList inserted(cmdContext.docRef.GetDataBase());
			ErrorCode result = place_at_box(old, templateID, recordID, inserted);
			if (result != 0)
				return result;
			int32 newGroup = DataPanelGroupServices::get_vomragroup(inserted, true);
			if (newGroup == 0)
				newGroup = itemlist::create_vomragroup(inserted, 0);
			if ((result = delete_vomragroup(cmdContext, groupID, kReorgNone)) != 0)
				return result;
			cmdContext.targetID = itemlist::persist_id(doc, newGroup);
			return reorganize_page(cmdContext, old.firstPage, UIDRef::gNull, reorg);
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
