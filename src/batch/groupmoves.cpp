// Product-group moves: see groupmoves.h.

#include "batch/groupmoves.h"

#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/handlerframe.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"

namespace server {

namespace {

// Moves product groups by a distance or to a position, and sets the grid id on a page's tagged
// frames. Both moves collect the members, filter them, hand them to the item-list services and
// save the document only if the move succeeded. They differ in their error codes, and only the
// move to a position limits itself to one spread and switches the document observer off.
bool stImportGroupAlerted = false;

// The document's page of a reference; null.
cpage* page_of(const UIDRef& ref) { return ref ? dynamic_cast<cpage*>(ref.get_data()) : nullptr; }

// Switches the document observer off for its lifetime.
struct observer_off {
	// Keeps the earlier state for the destructor, so a guard inside another one restores "off". A
	// copy would restore the state a second time, hence the deleted copies.
	bool before = IFramePolicyUIServiceUtils::set_docobserver_state(false);
	observer_off() = default;
	observer_off(const observer_off&) = delete;
	observer_off& operator=(const observer_off&) = delete;
	~observer_off() { IFramePolicyUIServiceUtils::set_docobserver_state(before); }
};

}  // namespace

namespace utils {

bool carries_tag(const chierarchy& item)
{
	// A tag object alone is not enough; at least one part must be filled. A tag with nothing but
	// group id 7 counts, one with all parts empty does not.
	const DataLinkDataTagTextAttr* tag = item.fTag.find();
	if (!tag)
		return false;
	const idtype record = tag->GetID();
	return tag->IsValid() || tag->GetPlaceholderID() != 0 || record.l1 != 0 || record.l2 != 0 || record.l3 != 0 ||
		   !record.s1.empty() || tag->GetGroupID() != 0;
}

ErrorCode set_pagegrid(const UIDRef& docRef, const UIDRef& pageRef, long gridID)
{
	UIDList frames(docRef.GetDataBase());
	if (FoskHelper().get_page_frames(docRef, pageRef, frames, false) != 0)
		return -1;
	// Stays -1 until a tagged frame is found, so a page without any answers -1 as well.
	ErrorCode result = -1;
	for (int32 i = 0; i < frames.Length(); ++i) {
		auto* item = dynamic_cast<chierarchy*>(frames.GetRef(i).get_data());
		if (!item || !carries_tag(*item))
			continue;
		item->fTag->SetGridID(static_cast<int32>(gridID));
		result = 0;
	}
	return result;
}

}  // namespace utils

ErrorCode move_vomragroup_by(CmdContext& cmdContext, long groupID, double x, double y)
{
	UIDList members(cmdContext.docRef.GetDataBase());
	UIDRef firstPage;
	const ErrorCode found = utils::find_groupmembers(cmdContext, static_cast<int32>(groupID), members, firstPage, false, UIDRef::gNull, false);
	if (found != 0)
		return found;
	// Without a first page nothing is moved or saved, yet the answer is success;
	// move_vomragroup_to reports an error in that case.
	if (!firstPage)
		return 0;
	itemlist::filter_items(members);
	const ErrorCode moved = itemlist::move_items_by(members, PMReal(x), PMReal(y));
	if (moved != 0)
		return moved;
	return utils::save_document(cmdContext.docRef, false);
}

ErrorCode move_vomragroup_to(CmdContext& cmdContext, long groupID, double x, double y)
{
	// Declared first, so the observer stays off through the move and the save and comes back on
	// every return path.
	observer_off observer;
	UIDList members(cmdContext.docRef.GetDataBase());
	UIDRef firstPageRef;
	const ErrorCode found =
		utils::find_groupmembers(cmdContext, static_cast<int32>(groupID), members, firstPageRef, false, UIDRef::gNull, false);
	if (found == -1 || (found == 0 && !firstPageRef))
		return kApiNoSpread;
	if (found != 0)
		return kApiNoGroup;
	itemlist::filter_items(members);
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kApiCloseImmediate;
	cpage* firstPage = page_of(firstPageRef);
	cspread* spread = firstPage ? firstPage->get_spread() : nullptr;
	if (!spread)
		return 1219;
	// Drops members that have no page or lie on another spread than the first page. Running
	// backwards matters: removing index 2 shifts only entries already checked.
	for (int32 i = members.Length() - 1; i >= 0; --i) {
		auto* item = dynamic_cast<chierarchy*>(members.GetRef(i).get_data());
		cpage* page = item ? page_of(UIDRef(members.fDB, ILayoutUtils().GetOwnerPageUID(members.GetRef(i)))) : nullptr;
		if (!page || page->get_spread() != spread)
			members.Remove(i);
	}
	cpage* target = nullptr;
	// For spread scope the target reference must be a spread, and its first page is used; for
	// other scopes it must itself be a page.
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* targetSpread = cmdContext.targetRef ? dynamic_cast<cspread*>(cmdContext.targetRef.get_data()) : nullptr;
		target = targetSpread ? targetSpread->get_page(0) : nullptr;
	} else {
		target = page_of(cmdContext.targetRef);
	}
	if (!target)
		return 1219;
	// The position is passed together with the target's page number, so the target may lie on
	// another spread than the group.
	ErrorCode result = itemlist::move_items_to(members, PMReal(x), PMReal(y), doc->get_page_num(target));
	if (result == 0)
		result = utils::save_document(cmdContext.docRef, false);
	return get_api_error(result, result);
}

int32 import_vomragroup_to(CmdContext& cmdContext, long, double, double, const UIDRef&)
{
	cmdContext.error = utils::not_implemented(stImportGroupAlerted, "importGroup");
	return 0;
}

}  // namespace server
