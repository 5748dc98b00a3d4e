/*
 * Places a stored page item on a page by copying frames out of a temporary macro document and
 * tying them to one record. insert_pageitem settles the page, tries a frame that already shows the
 * record, and otherwise opens the macro, checks the target position, copies and closes the macro.
 * It then writes the record id, scales, rotates, measures and loads placeholders. The order
 * matters: copying needs the open macro, and the second bounds check needs the final geometry.
 * Results travel back through pageitem_data, as the placed box on success or the needed box when
 * an item does not fit.
 */
#include "services/pageitems.h"

#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "script/frame/framescript.h"
#include "script/frame/frametemplate.h"
#include "script/item/itemscript.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/pagequeries.h"
#include "services/tmpmacro.h"

namespace {

// The item must not be null; both callers test it first.
PMRect_ box_of(chierarchy* item) { return item->get_bbox(chierarchy::kStrokePath, nullptr); }

// A frame of the page whose placeholder tag has class classid and the
// record id.
chierarchy* reusable(cpage* page, int32 classid, const idtype& id)
{
	// The first match in child order wins when several frames show the record; frames without a
	// tag are passed over.
	for (int32 i = 0; i < page->count_children(); ++i) {
		chierarchy* f = page->get_nth(i);
		if (f && f->fTag && f->fTag->GetPlaceholderID() == classid && f->fTag->GetID() == id)
			return f;
	}
	return nullptr;
}

void log_leaving(int32 pageitemid, const PMRect_& page, const PMRect_* item, const PMPoint& lefttop)
{
	wlog("# Pageitem %d will leave the page and cannot insert into the document : \n", static_cast<int>(pageitemid));
	wlog("# --> Page (left, top, right, bottom) = %f, %f, %f, %f\n", static_cast<float>(ToDouble(page.left)),
		static_cast<float>(ToDouble(page.top)), static_cast<float>(ToDouble(page.right)),
		static_cast<float>(ToDouble(page.bottom)));
	if (item)
		wlog("# --> Pageitem (left, top, right, bottom) = %f, %f, %f, %f\n", static_cast<float>(ToDouble(item->left)),
			static_cast<float>(ToDouble(item->top)), static_cast<float>(ToDouble(item->right)),
			static_cast<float>(ToDouble(item->bottom)));
	else
		wlog("# --> Pageitem (left, top) = %f, %f\n", static_cast<float>(ToDouble(lefttop.x)),
			static_cast<float>(ToDouble(lefttop.y)));
}

// The frames of the macro document's first page, copied onto page and moved
// so that their common box starts at lefttop.
ErrorCode copy_frames(cdocument* macro, cpage* page, const pageitem_data& data, const PMPoint& lefttop,
	UIDList& made)
{
	// A macro without a first page counts as success with nothing made, which the caller
	// recognises by the empty list.
	cpage* from = macro->get_page(0);
	if (!from)
		return 0;
	cdocument* target = page->fUIDRef.fDB ? page->fUIDRef.fDB->get_document() : nullptr;
	// With an empty layer name the UID stays unset, and the copies keep the layer their
	// constructor gave them.
	const UID layer = target && !data.layer.empty() ? target->find_layer(data.layer, true) : UID();
	std::vector<chierarchy*> orgs;
	for (int32 i = 0; i < from->count_children(); ++i)
		if (chierarchy* f = from->get_nth(i))
			orgs.push_back(f);
	for (chierarchy* org : orgs) {
		auto* copy = new chierarchy(org, page, nullptr);
		if (layer.uid)
			copy->fLayerUID = layer;
		made.Append(copy->fUIDRef.fUID);
	}
	if (!made.IsEmpty())
		return itemlist::move_items_to(made, lefttop.x, lefttop.y, -1);
	return 0;
}

// One flag per operation, so an alert for scaling does not suppress the one for rotating; neither
// flag is set again during the run.
bool gScaleAlert = true;
bool gRotateAlert = true;

// Scaling and rotating a list of page items as a block: not offered by this
// build; the first request of each shows an error alert. The items stay as
// they are: 0.
ErrorCode scale_items(const UIDList&, const PMPoint&, PMRect_::ReferencePointPosition, bool)
{
	if (std::exchange(gScaleAlert, false))
		CAlert::ErrorAlert(cstring("itemlist::scale not implemented now in vomra_pdf"));
	return 0;
}

ErrorCode rotate_items(const UIDList&, double, PMRect_::ReferencePointPosition, bool)
{
	if (std::exchange(gRotateAlert, false))
		CAlert::ErrorAlert(cstring("itemlist::rotate not implemented now in vomra_pdf"));
	return 0;
}

}  // namespace

ErrorCode DataPanelPageitemServices::insert_pageitem(const UIDRef& parent, const idtype& id, int32 classid,
	int32 pageitemid, pageitem_data& data)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 400;
	chierarchy* parentItem = item_of(parent);
	// Set once per series: a later insertion keeps the first rectangle even when it passes another
	// parent.
	if (!data.frame_inited() && parentItem)
		data.init(box_of(parentItem));

	// The page: of the parent frame, else pageRef, else number pageNum.
	int32 pageNum = data.pageNum;
	// Works on the local copy, so data.pageNum survives for the next insertion. Setting 0 steers
	// the lookup below into the pageRef branch, while number 3 fetches page index 2.
	if (parent)
		pageNum = DataPanelPageServices::get_pagenum(parent);
	else if (data.pageRef)
		pageNum = 0;
	cpage* page = nullptr;
	if (pageNum >= 1) {
		cdocument* front = GetFrontDocument();
		page = front ? front->get_page(static_cast<uint32>(pageNum - 1)) : nullptr;
	} else if (data.pageRef) {
		InterfacePtr<cpage> p(data.pageRef, IID_IPAGE);
		page = p.get();
	}
	// Tested before the macro is opened, so a hit costs no open and close. The reused frame's box
	// is reported as placed, but the frame is not added to data.inserted.
	if (page && classid > 0 && (data.checker & 0x1))
		if (chierarchy* f = reusable(page, classid, id)) {
			data.update_frame(box_of(f));
			return 0;
		}
	if (!page)
		return 1219;
	const PMRect_ rect = DataPanelPageServices::get_page_rect(page->fUIDRef, data.useBleed, data.useMargins);

	cfile tmp;
	bool hasTmp = false, mustclose = false, wasSnippet = false;
	UIDRef macroRef;
	// Once this succeeds, both ways out before the record ids are written go through
	// close_tmp_macro with these same variables; a new early return in between must do so too.
	if (const ErrorCode r = DataPanelMacroServices::open_tmp_macro(pool, "data", "pageitems", pageitemid, id, pageNum,
			page->fUIDRef, true, data.execPageitemScript, tmp, hasTmp, macroRef, mustclose, wasSnippet))
		return r;
	cdocument* macro = macroRef.fDB->get_document();
	// Without a reference rectangle the series starts at the item's stored
	// position.
	if (!data.frame_inited()) {
		UIDList stored(&macro->fDB);
		if (cpage* first = macro->get_page(0))
			stored = first->get_pageframes();
		PMReal l, t, r, b;
		// Stores a rectangle of zero width and height: only the corner counts, so w and h below
		// become 0. It has to happen before next_lefttop is asked.
		if (itemlist::bbox(&stored, l, t, r, b, false, false) == 0)
			data.init(PMRect_(l, t, l, t));
	}
	const PMPoint lefttop = data.next_lefttop();

	// Before placing: the position (and the target frame's size) against
	// the page rectangle, 1 point of tolerance.
	const double x = ToDouble(lefttop.x), y = ToDouble(lefttop.y);
	const double w = ToDouble(data.bbox.Width()), h = ToDouble(data.bbox.Height());
	// A build call skips the size test here; its frames are measured after placing instead.
	const bool sized = !data.build_call && data.sizeCheck && data.frame_inited();
	// With a page bottom of 800, a top at 801 still passes and 801.5 does not; a top at 700 with
	// height 102 reaches 802 and fails the size test.
	const bool leaves = (data.pageSizeCheck && x < ToDouble(rect.left) - 1) ||
						(data.pageSizeCheck && y > ToDouble(rect.bottom) + 1) ||
						(sized && y + h > ToDouble(rect.bottom) + 1) || (sized && x + w > ToDouble(rect.right) + 1);
	if (leaves) {
		const PMRect_ need(x, y, x + w, y + h);
		// Without a size check the needed box keeps its earlier value, so 1113 alone does not mean
		// that it was updated.
		const bool withSize = data.frame_inited() && data.sizeCheck;
		log_leaving(pageitemid, rect, withSize ? &need : nullptr, lefttop);
		if (withSize)
			data.set_frame_needed(need);
		DataPanelMacroServices::close_tmp_macro(tmp, hasTmp, macroRef, wasSnippet);
		return 1113;
	}

	UIDList made(page->fUIDRef.fDB);
	ErrorCode result = copy_frames(macro, page, data, lefttop, made);
	// Closed before the result is looked at, so a failed copy releases the macro as well.
	DataPanelMacroServices::close_tmp_macro(tmp, hasTmp, macroRef, wasSnippet);
	if (result != 0 || made.IsEmpty())
		return result;

	// The record goes into the placeholder tags of the new frames, and is
	// linked to each frame for every class the options name: its text
	// placeholders (the whole text) and its frame placeholder.
	for (int32 i = 0; i < made.Length(); ++i) {
		if (chierarchy* f = item_of(made.GetRef(i)); f && f->fTag && f->fTag->GetPlaceholderID() > 0)
			f->fTag->SetID(id);
		for (const int32 cls : data.link_classes) {
			UIDList one(made.GetRef(i));
			ITagLinkServiceUtils::set_recordID(id, cls, IDesignate::kUndef, &one, -1, -1, nullptr, false);
			IFrameLinkServiceUtils::set_recordID(id, cls, &one, nullptr, false);
		}
	}

	// Scale (0, 0) and (1, 1) both mean unchanged; a mixed pair such as (1, 0) still goes to
	// scale_items.
	const double sx = ToDouble(data.scale.x), sy = ToDouble(data.scale.y);
	if (!((sx == 0 && sy == 0) || (sx == 1 && sy == 1)))
		if (const ErrorCode r = scale_items(made, data.scale, pageitem_data::pin_to_referencepoint(data.scale_pin),
				data.scale_fit == pageitem_data::frame_content))
			return r;
	if (data.rotate != 0)
		if (const ErrorCode r = rotate_items(made, data.rotate, pageitem_data::pin_to_referencepoint(data.rotate_pin),
				data.rotate_fit == pageitem_data::frame_content))
			return r;

	// Measured after scaling and rotating, so the check and the reported box describe the frames
	// as they finally stand.
	PMReal l, t, r, b;
	itemlist::bbox(&made, l, t, r, b, false, false);
	const PMRect_ placed(l, t, r, b);
	// Here the frames already exist, so a misfit must remove them before returning 1113; the
	// measured box tells the caller how much room was needed.
	if (parent && data.build_call && !data.ignore_pagesize &&
		(ToDouble(b) > ToDouble(rect.bottom) + 1 || ToDouble(r) > ToDouble(rect.right) + 1)) {
		itemlist::remove_items(made);
		log_leaving(pageitemid, rect, &placed, lefttop);
		data.set_frame_needed(placed);
		return 1113;
	}
	data.update_frame(placed);
	// The copies were made at lefttop first, because the search for a free place takes the
	// finished frames; they are then moved there, or removed when none is found.
	if (data.type == pageitem_data::area) {
		PMPoint at;
		if (data.get_next_area_lefttop(&made, at) != 0) {
			wlog("# Pageitem %d finds no place in its layout frames and is removed again.\n",
				static_cast<int>(pageitemid));
			itemlist::remove_items(made);
			data.set_frame_needed(placed);
			return 1113;
		}
		itemlist::move_items_to(made, at.x, at.y, -1);
		if (pageitem_data::AreaData::StripData* strip = data.fAreaData.getCurrentStrip())
			strip->insert(id, pageitemid, made);
	}
	if (data.post & 0x2) {
		// Frames whose label is promised get their content from elsewhere.
		UIDList toLoad(made.fDB);
		// The label is read only when promises exist; without them every new frame is loaded.
		for (int32 i = 0; i < made.Length(); ++i)
			if (!data.has_promises() || !data.has_promise(frame::smart_item_data(made.GetRef(i), true).label))
				toLoad.Append(made[i]);
		UIDList skip(made.fDB);
		ITagLinkServiceUtils::load(0, IDesignate::kUndef, nullptr, nullptr, &toLoad, 0, nullptr, nullptr, &skip, false);
		IFrameLinkServiceUtils::load(nullptr, 0, IDesignate::kUndef, nullptr, nullptr, &toLoad, false, cstring(),
			nullptr, 0, nullptr, &skip, false);
	}
	// Reached only by newly placed frames that passed the checks; entries from earlier insertions
	// stay in the list.
	if (data.inserted)
		data.inserted->Append(made);
	return 0;
}
