#include "placeholders/pageitems.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "layoutrules/layoutrules.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderrows.h"
#include "placeholders/taglinkservice.h"
#include "script/document/docplace.h"
#include "script/host/execscript.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/pagequeries.h"
#include "text/ctextmodel.h"

namespace {

ErrorCode (*stTracePoint)(const UIDRef& frame, const cstring& step) = nullptr;

PMRect_ box_of(chierarchy* item) { return item->get_bbox(chierarchy::kStrokePath, nullptr); }

// A frame of the page whose placeholder tag has class classid and the
// record id.
chierarchy* reusable(cpage* page, int32 classid, const idtype& id)
{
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

// The frame load mask of a new frame: bit 1 its frame placeholder, bit 2
// its text placeholders. A frame whose label was promised loads only what
// its smart-item flags leave (logged).
int32 load_mask(const UIDRef& frame, const pageitem_data& data)
{
	if (!data.has_promises())
		return 3;
	const frame::smart_item_data sd(frame, true);
	if (!data.has_promise(sd.label))
		return 3;
	const int32 mask = sd.flags & 3;
	const int uid = static_cast<int>(frame.fUID.uid);
	if (mask == 0)
		wlog("# Suppress loading frame %d, got a promise by label '%s'.\n", uid, sd.label.c_str());
	else if (mask & 1)
		wlog("# Suppress loading text placeholders of frame %d, got a promise by label '%s'.\n", uid,
			sd.label.c_str());
	else
		wlog("# Suppress loading frame placeholder of frame %d, got a promise by label '%s'.\n", uid,
			sd.label.c_str());
	return mask;
}

// The frame placeholder of one frame, any class.
ErrorCode load_frame_placeholder(script::script_outdata& out, const UIDRef& frame, int32 callerID)
{
	UIDList one(frame);
	return IFrameLinkServiceUtils::load(&out, 0, IDesignate::kUndef, nullptr, nullptr, &one, false, cstring(), nullptr,
		callerID, nullptr, nullptr, false);
}

// Binds each new frame to the record (its own placeholder defined again, the
// classes of link_classes linked), loads its placeholders when post bit 0x2
// asks (a text story once, with its first frame among the new ones), puts
// a frame that its loading replaced in its place (or drops one it deleted)
// and applies the frame's OnCreate rules. The first error ends the walk.
// textsLinked: the class whose text placeholders of all new frames already
// took the record (none when not given); until the first frame's loading and
// rules have run, nothing has changed those texts since, and linking that
// class again walks the frame's own tags only.
ErrorCode bind_and_load(UIDList& made, const idtype& id, const pageitem_data& data, std::optional<int32> textsLinked)
{
	std::vector<const ctextmodel*> stories;
	bool untouched = textsLinked.has_value();
	for (int32 i = 0; i < made.Length(); ++i) {
		UIDRef frame = made.GetRef(i);
		long plid = 0;
		cstring unused;
		placeholder::get_value(frame, 1, plid, unused, -1, nullptr, nullptr);
		if (plid > 0)
			if (const ErrorCode r = placeholder::define_(frame, plid, id.l1, id.l2, id.l3, id.s1))
				return r;
		for (const int32 classid : data.link_classes) {
			const long start = untouched && classid == textsLinked ? -2 : -1;
			if (const ErrorCode r = placeholder::link(classid, id, frame, start, -1, 0, nullptr))
				return r;
		}
		untouched = false;
		bool followUp = false;
		if (InterfacePtr<ctextmodel> story = ICoreServiceUtils::query_textmodel(frame)) {
			followUp = std::find(stories.begin(), stories.end(), story.get()) != stories.end();
			if (!followUp)
				stories.push_back(story.get());
		}
		if (data.post & 0x2) {
			const int32 mask = load_mask(frame, data);
			if (mask != 0) {
				script::script_outdata out;
				ErrorCode loaded = 0;
				if (followUp) {
					if (mask & 1)
						loaded = load_frame_placeholder(out, frame, data.callerID);
				} else {
					if (mask & 2) {
						UIDList one(frame);
						loaded = ITagLinkServiceUtils::load(0, IDesignate::kUndef, nullptr, nullptr, &one, 0, nullptr,
							nullptr, nullptr, false);
					}
					if (loaded == 0 && (mask & 1))
						loaded = load_frame_placeholder(out, frame, data.callerID);
				}
				if (!frame::page_item(frame)) {
					if (out.fFrame) {
						frame = out.fFrame;
						made.Replace(i, frame.fUID);
					} else {
						made.Remove(i--);
						if (loaded != 0)
							return loaded;
						continue;
					}
				}
				if (loaded != 0)
					return loaded;
			}
		}
		layoutrules::apply_layout_rules(frame, layoutrules::kOnCreate, true, false, nullptr, id, UIDRef(), cstring(),
			cstring(), cstring(), UIDList(), true, true);
	}
	// The loads are done: the stories keep no run lists of their searches.
	for (int32 i = 0; i < made.Length(); ++i)
		if (InterfacePtr<ctextmodel> story = ICoreServiceUtils::query_textmodel(made.GetRef(i)))
			story->release_placeholder_index();
	return 0;
}

// Scaling and rotating the new frames as the series asks.
ErrorCode transform(const UIDList& made, const pageitem_data& data)
{
	const double sx = ToDouble(data.scale.x), sy = ToDouble(data.scale.y);
	if (!((sx == 0 && sy == 0) || (sx == 1 && sy == 1)))
		if (const ErrorCode r = scale_items(made, data.scale, pageitem_data::pin_to_referencepoint(data.scale_pin),
				data.scale_fit == pageitem_data::frame_content))
			return r;
	if (data.rotate != 0)
		if (const ErrorCode r = rotate_items(made, data.rotate, pageitem_data::pin_to_referencepoint(data.rotate_pin),
				data.rotate_fit == pageitem_data::frame_content))
			return r;
	return 0;
}

}  // namespace

void DataPanelPageitemServices::set_trace_point(ErrorCode (*trace)(const UIDRef& frame, const cstring& step))
{
	stTracePoint = trace;
}

ErrorCode DataPanelPageitemServices::insert_pageitem(const UIDRef& parent, const idtype& id, int32 classid,
	int32 pageitemid, pageitem_data& data)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 400;
	chierarchy* parentItem = item_of(parent);
	if (!data.frame_inited() && parentItem)
		data.init(box_of(parentItem));

	// The page: of the parent frame, else pageRef, else number pageNum.
	int32 pageNum = data.pageNum;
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
	if (page && classid > 0 && (data.checker & 0x1))
		if (chierarchy* f = reusable(page, classid, id)) {
			data.update_frame(box_of(f));
			return 0;
		}
	if (!page)
		return 1219;
	const PMRect_ rect = DataPanelPageServices::get_page_rect(page->fUIDRef, data.useBleed, data.useMargins);

	// Without a reference rectangle the series starts at the item's stored
	// position.
	if (!data.frame_inited()) {
		PMRect_ stored;
		if (document::stored_pageitem_box(pool, pageitemid, page->fUIDRef, true, stored) == 0)
			data.init(PMRect_(stored.left, stored.top, stored.left, stored.top));
	}
	const PMPoint lefttop = data.next_lefttop();

	// Before placing: the position (and the target frame's size) against
	// the page rectangle, 1 point of tolerance.
	const double x = ToDouble(lefttop.x), y = ToDouble(lefttop.y);
	const double w = ToDouble(data.bbox.Width()), h = ToDouble(data.bbox.Height());
	const bool sized = !data.build_call && data.sizeCheck && data.frame_inited();
	const bool leaves = (data.pageSizeCheck && x < ToDouble(rect.left) - 1) ||
						(data.pageSizeCheck && y > ToDouble(rect.bottom) + 1) ||
						(sized && y + h > ToDouble(rect.bottom) + 1) || (sized && x + w > ToDouble(rect.right) + 1);
	if (leaves) {
		const PMRect_ need(x, y, x + w, y + h);
		const bool withSize = data.frame_inited() && data.sizeCheck;
		log_leaving(pageitemid, rect, withSize ? &need : nullptr, lefttop);
		if (withSize)
			data.set_frame_needed(need);
		return 1113;
	}

	// The template placement: the variant for the page's side, the page
	// item's script, the copies with their tags (logged).
	UIDList* copies = nullptr;
	ErrorCode result = document::insert_macro(copies, std::move(pool), "data", "pageitems", pageitemid, id, lefttop,
		pageNum, data.layer, data.pageRef, true, data.execPageitemScript, false, 0, 0, data.orgPageitem);
	std::unique_ptr<UIDList> owned(copies);
	if (result != 0 || !owned || owned->IsEmpty())
		return result;
	UIDList made(*owned);
	owned.reset();

	// The new frames in the order of their sequence numbers, then each one
	// bound to the record, loaded and given its OnCreate rules.
	IFrameLinkServiceUtils::sortframes(made);
	// For a product, the text placeholders of the new frames' texts take its
	// record too (of the product's class; static links keep theirs).
	const bool textsLinked = id.l1 != 0;
	if (textsLinked)
		ITagLinkServiceUtils::set_recordID(id, classid, IDesignate::kUndef, &made, -1, -1, nullptr, 0);
	result = bind_and_load(made, id, data, textsLinked ? std::optional<int32>(classid) : std::nullopt);
	if (result == 0)
		result = transform(made, data);
	if (result != 0) {
		// Frames already placed stay and go to the caller.
		if (data.inserted)
			data.inserted->Append(made);
		return result;
	}

	PMReal l, t, r, b;
	itemlist::bbox(&made, l, t, r, b, false, false);
	const PMRect_ placed(l, t, r, b);
	if (parent && data.build_call && !data.ignore_pagesize &&
		(ToDouble(b) > ToDouble(rect.bottom) + 1 || ToDouble(r) > ToDouble(rect.right) + 1)) {
		itemlist::remove_items(made);
		log_leaving(pageitemid, rect, &placed, lefttop);
		data.set_frame_needed(placed);
		return 1113;
	}
	data.update_frame(placed);
	if (data.type == pageitem_data::area && !made.IsEmpty()) {
		PMPoint at(0, 0);
		if (data.get_next_area_lefttop(&made, at) != 0) {
			wlog("# No more layout space available for Pageitem %d linked to ID %d %d %d %s. Deleting...\n",
				static_cast<int>(pageitemid), static_cast<int>(id.l1), static_cast<int>(id.l2),
				static_cast<int>(id.l3), id.s1.c_str());
			itemlist::remove_items(made);
			made.fUIDs.clear();
			data.set_frame_needed(placed);
			return 1113;
		}
		itemlist::move_items_to(made, at.x, at.y, -1);
		if (pageitem_data::AreaData::StripData* strip = data.fAreaData.getCurrentStrip())
			strip->insert(id, pageitemid, made);
		if (stTracePoint)
			stTracePoint(made.GetRef(0), cstring("insert_pageitem_MovedToLayoutArea"));
	}
	if (data.inserted)
		data.inserted->Append(made);
	return 0;
}
