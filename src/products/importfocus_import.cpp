// The building engine: importing one product (Import) and placing its frames
// (ImportFrames), with the calls around the placing: promises, following
// pages inserted by scripts, frame loading, the element fit tests and the
// hooks of build scripts, frame rules and text flows (oversets and continue
// frames: importfocus_oversets.cpp).

#include <algorithm>
#include <memory>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/idatabase.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "facades/textwrapfacade.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "layoutrules/areabuild.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/layoutrules.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/pageitems.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/templatechange.h"
#include "script/document/docplace.h"
#include "script/host/execscript.h"
#include "sdk/calert.h"
#include "services/snippets.h"
#include "services/textservice.h"
#include "services/vomragroups.h"
#include "text/ctextmodel.h"

namespace {

// Cleared by the first ImportTextflow of the program run, so later text flow elements pass without
// an alert.
bool gImportTextflowNA = true;

PMRect_ bounds_of(const UIDList& frames)
{
	return IProductsServiceUtils::get_frames_rect(frames, false, true, false);
}

PMPoint left_top(const PMRect_& r)
{
	return PMPoint(r.Left(), r.Top());
}

// Same test as for the grid code: the height of such a frame is taken back to the template's, and
// a repeating one has its build area enlarged and shrunk around the build.
bool is_linked(const UIDRef& f)
{
	const int32 t = ImportFocus::smart_link_type(f);
	return t == 1 || t == 3;
}

// A repeating frame: part of an area-build chain, or a build placeholder
// of related-to kind 6 with a format and a record.
bool is_repeating(const UIDRef& f)
{
	if (IFrameRulesServiceUtils::get_area_build_chain_id(f) >= 0)
		return true;
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(f);
	return tag && tag->GetPlaceholderID() != 0 && tag->GetRelatedToID() == 6 && tag->GetFormat() > 0 &&
		tag->GetID().l1 > 0;
}

// Works on a copy because apply takes a pointer to a list that is not const, while the callers'
// lists have to stay as they are.
void apply_magnets(const UIDList& frames)
{
	UIDList copy = frames;
	IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
}

// The continue id (slot 57) and the page item (slot 39) of every tag of the
// frames and their sub frames, in that order.
void set_continue_and_pageitem(UIDList& frames, long continueID, long pageItem)
{
	IFrameLinkServiceUtils::change_tags(0, {{57, continueID}, {39, pageItem}}, &frames);
}

}  // namespace

// --- frame rules and text flows: not run in this program ---

ErrorCode ImportFocus::ExecRule(int32, bool&)
{
	// Reports success and leaves the bool reference untouched, so a caller has to set it before
	// the call.
	return 0;
}

ErrorCode ImportFocus::ImportTextflow()
{
	if (gImportTextflowNA)
		CAlert::ErrorAlert("Page elements of type 'text flow' not supported by vomra_pdf.");
	gImportTextflowNA = false;
	preview_page(fPageRef, "ImportTextflow_Done");
	return 0;
}

// --- following pages, promises and frame loading ---

void ImportFocus::RememberNextPage()
{
	// Has to run before anything that may insert pages: SnapBeforeNextPage recognises inserted
	// pages by finding this page further back than directly behind the current one.
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	fNextPage = srv->get_page_ref(srv->get_page_num(fPageRef) + 1, fDocRef);
}

// Moves the insertion point to the last page that scripts put between the current page and the one
// kept by RememberNextPage. If the remembered page still follows directly, or no page follows,
// nothing changes.
ErrorCode ImportFocus::SnapBeforeNextPage()
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	const int32 c = srv->get_page_num(fPageRef);
	UIDRef q = srv->get_page_ref(c + 1, fDocRef);
	if (!q || q == fNextPage)
		return 0;
	const int32 first = c + 1;
	int32 n = first;
	// With current page 5 and the remembered page now at 8, n starts at 6 and stops at 7, because
	// page 8 is the remembered one; two pages were inserted and work goes on at page 7. If the
	// pages end before the remembered one turns up, the position is left alone.
	while (srv->get_page_ref(n + 1, fDocRef) != fNextPage) {
		q = srv->get_page_ref(n + 1, fDocRef);
		n++;
		if (!q)
			return 0;
	}
	const int32 count = n - first + 1;
	wlog("# Obviously some load or build scripts inserted %d page%s at the current insertion page %d.\n",
		static_cast<int>(count), count > 1 ? "s" : "", static_cast<int>(c));
	wlog("# Insertion is continued at page %d.\n", static_cast<int>(n));
	preview_page(fPageRef, "SnapBeforeNextPage_Old_%d", static_cast<int>(c));
	const ErrorCode res = ChangePageNum(n, true, true, nullptr, true);
	preview_page(fPageRef, "SnapBeforeNextPage_New_%d", static_cast<int>(n));
	return res;
}

// Tells the coming insert which labels already have their content, so it must run before
// insert_pageitem. The labels come from two sources: the product's frames of its earlier build, if
// their page item is a close friend of the current one, and the frames in fLastInserted.
void ImportFocus::AddPromises(pageitem_data* data)
{
	if ((fFlags & kFlagNoPromises) || !data)
		return;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	std::vector<const UIDList*> passes;
	if (IsCleaning() && fProduct && fProduct->has_originals() &&
		(IPageItemsServiceUtils::close_friends(fProduct->orgPageitem, fPageItem) ||
			IPageItemsServiceUtils::close_friends(fProduct->pageitem, fPageItem)))
		passes.push_back(fProduct->inserted);
	if (!fLastInserted.IsEmpty())
		passes.push_back(&fLastInserted);
	for (const UIDList* pass : passes) {
		UIDList copy = *pass;
		UIDList* subs = IFrameLinkServiceUtils::get_sub_frames(&copy, false, false);
		if (!subs)
			continue;
		for (int32 i = 0; i < subs->Length(); i++) {
			const UIDRef f = subs->GetRef(i);
			if (!f || !f.ExistsInDB())
				continue;
			const frame::smart_item_data sd(f, true);
			// With fCanPromise off, just the linked frames (types 1 and 3) still give a promise.
			if (!fCanPromise && sd.type != 1 && sd.type != 3)
				continue;
			// Continue frames are no source, and a frame without a label could not be matched to a
			// new one.
			if (!srv->is_frame(f) || ExcludeContinueFrame(UIDList(f), false).IsEmpty() || sd.label.length() == 0)
				continue;
			wlog("# Promise that content  for frame(s) with label '%s' are already loaded in frame %d.\n",
				sd.label.c_str(), static_cast<int>(f.fUID.uid));
			data->add_promise(sd.label);
		}
		// The list from get_sub_frames belongs to the caller, here as in the other places that use
		// it.
		delete subs;
	}
}

// Counterpart of AddPromises for the frames of an earlier build: each new frame is compared with
// the old ones, and the content of an old frame with the same label goes over to it. It needs the
// new frames in fInserted and the old ones still in the database, so it runs after the insert and
// before any clean-up of the old build.
ErrorCode ImportFocus::FulfillPromises()
{
	// Handing old content over needs the frames of an earlier build of the
	// product (a reorganization); a first build has nothing to hand over.
	ErrorCode result = 0;
	if (!fCanPromise)
		wlog("Fullfill promisses not necessary for continue templates\n");
	if (!(fFlags & kFlagNoPromises) && IsCleaning() && fProduct && fProduct->has_originals()) {
		preview_page(fPageRef, "FulfillPromises_Start");
		IProductsServiceUtils* srv = IProductsServiceUtils::init();
		bool magnets = false;
		if (IPageItemsServiceUtils::close_friends(fProduct->orgPageitem, fPageItem) ||
			IPageItemsServiceUtils::close_friends(fProduct->pageitem, fPageItem)) {
			UIDList insertedCopy = fInserted;
			UIDList* fresh = IFrameLinkServiceUtils::get_sub_frames(&insertedCopy, false, false);
			UIDList oldCopy = *fProduct->inserted;
			UIDList* old = IFrameLinkServiceUtils::get_sub_frames(&oldCopy, false, false);
			for (int32 i = 0; fresh && old && i < fresh->Length(); i++) {
				const UIDRef n = fresh->GetRef(i);
				const frame::smart_item_data nd(n, true);
				DataLinkDataTagTextAttr* ntag = IFrameLinkServiceUtils::tag_of(n);
				// Frames with a repetition parent were made by a repetition. They are skipped
				// altogether, the layout rules and the height reset below included.
				if (ntag && ntag->GetRepetitionParent() != 0) {
					wlog("Suppress fullfilling promise for frame %d with label '%s', it's a 'sub element' frame.\n",
						static_cast<int>(n.fUID.uid), nd.label.c_str());
					continue;
				}
				for (int32 k = 0; k < old->Length(); k++) {
					const UIDRef o = old->GetRef(k);
					if (!o || o == n || !o.ExistsInDB() || !o.fDB || !srv->is_frame(o) || !frame_of(o))
						continue;
					// Zero means go on with the next old frame, both after a handover and after a
					// label that does not match; any other value ends the search for this new
					// frame.
					if (fulfill_promise(o, n, nd.label, nd.flags, result) != 0)
						break;
				}
				long counter = 0;
				layoutrules::apply_layout_rules(n, 4, false, true, &counter, fProduct->id,
					UIDRef::gNull, cstring(), cstring(), cstring(), UIDList(), true, true);
				magnets = magnets || counter != 0;
				// Comes after the layout rules because these may have changed the height of a
				// linked frame.
				result = ResetToOriginalHeight(n);
				preview_page(fPageRef, "FulfillPromises_ResetToOriginalHeight");
				if (result != 0)
					break;
			}
			delete fresh;
			delete old;
			// One pass of the magnets for all frames, and just if some layout rule reported a
			// count; it has to follow the loop, which still changes heights.
			if (result == 0 && magnets) {
				UIDList copy = fInserted;
				IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
				preview_page(fPageRef, "FulfillPromises_Applied_Magnets");
			}
		}
	}
	preview_page(fPageRef, "FulfillPromises_Done");
	return result;
}

// Hands one old frame's state to a new one in fixed steps: tag, layer, the mapping of the two
// UIDs, then text or image. The return value steers the caller's loop, while result carries the
// error code out.
ErrorCode ImportFocus::fulfill_promise(const UIDRef& o, const UIDRef& n, const cstring& label, int32 flags,
	ErrorCode& result)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	// Only an old frame of the same label hands its tag state and date over.
	if (!::products::take_promised_tag(o, n, label))
		return 0;
	const frame::smart_item_data od(o, true);

	UIDRef target = IProductsServiceUtils::get_recorded_layer(o);
	if (!target)
		target = fallback_layer();
	result = srv->move_frame_to_layer(n, target, false);
	preview_page(fPageRef, "FulfillPromises_Layer_Changed");

	bool mapped = false;
	for (idtype* e : list_items(fUIDMappings))
		mapped = mapped || e->l1 == static_cast<SInt32>(o.fUID.uid);
	// An old frame is mapped once; a later match keeps the first entry. The entry holds old and
	// new UID, and its string the old label and rectangle, so these can still be read when the old
	// frame is gone.
	if (!mapped) {
		const PMRect_ r = IProductsServiceUtils::get_frame_rect(o, false);
		fUIDMappings += new idtype(static_cast<SInt32>(o.fUID.uid), static_cast<SInt32>(n.fUID.uid), 0,
			cstring(nullptr, "%s %f %f %f %f", od.label.c_str(), ToDouble(r.Left()), ToDouble(r.Top()),
				ToDouble(r.Right()), ToDouble(r.Bottom())));
	}

	long continueID = 0;
	cstring sv;
	IFrameLinkServiceUtils::get_tag_value(o, 57, continueID, sv, false);
	// A continue id in slot 57 marks a frame that belongs to a continued product. Its content
	// stays where it is, although tag, layer and mapping are already done.
	if (continueID != 0)
		return 0;
	const int oid = static_cast<int>(o.fUID.uid);
	const int nid = static_cast<int>(n.fUID.uid);
	ctextmodel* ostory = ITagLinkServiceUtils::frame_get_textmodel(o);
	ctextmodel* nstory = ITagLinkServiceUtils::frame_get_textmodel(n);
	if (ostory && nstory) {
		// Flag value 2 keeps the new frame's own text. Two frames that share one story have
		// nothing to exchange.
		if ((flags & 2) || ostory == nstory)
			return 0;
		wlog("Fullfill promise : Inserting text of frame %d into frame %d\n", oid, nid);
		chierarchy* oframe = frame_of(o);
		chierarchy* nframe = frame_of(n);
		if (!oframe || !nframe) {
			result = -1;
			WriteErr(76, result, kFulfillPromises, { oid, od.label, nid });
			return result;
		}
		// The stories are exchanged, not copied. All four pointers have to change together: each
		// frame then owns one story and each story points back to its frame. Setting one side
		// alone would leave a story claimed by two frames.
		nframe->fTextData = ostory;
		ostory->fParent = nframe;
		oframe->fTextData = nstory;
		nstory->fParent = oframe;
		return 0;
	}
	// Reached unless both frames hold a story. Flag value 1 keeps the new frame's own image.
	if (flags & 1)
		return 0;
	wlog("Fullfill promise : Copy image of frame %d into frame %d\n", oid, nid);
	result = textservice::copy_image(o, n, true);
	preview_page(fPageRef, "FulfillPromises_ImageDuplicated");
	if (result != 0)
		WriteErr(77, result, kFulfillPromises, { oid, nid });
	return result;
}

UIDRef ImportFocus::fallback_layer()
{
	// The current layer of the front document, in this document's database.
	return IProductsServiceUtils::init()->get_front_layer(fDocRef);
}

ErrorCode ImportFocus::LoadFrame(const UIDRef& frameRef, UIDList& frames)
{
	preview_page(fPageRef, "LoadFrame_%d_Start", static_cast<int>(frameRef.fUID.uid));
	ErrorCode result = -1;
	const int uid = static_cast<int>(frameRef.fUID.uid);
	// Taken before loading, so that take_loaded_frames can compare the page with its earlier state
	// and add what the placeholders brought in.
	UIDList before;
	{
		// Holds for the two loadings and ends with the block, before the new frames are collected.
		layout_rule_policy policy(0xFFFFFFFF, false, 0, 8);
		GetFramesOfPage(before, fPageRef, true, true);
		UIDList one(frameRef);
		// Both loadings share the frames that skip their layout rules.
		UIDList skip(frameRef.fDB);
		const frame::smart_item_data sd(frameRef, true);
		// Text placeholders come first and frame placeholders follow only if that worked. Flag
		// value 1 skips the first loading and 2 the second; a skipped one counts as success.
		result = (sd.flags & 1) ? 0
								: ITagLinkServiceUtils::load(0, IDesignate::kUndef, nullptr, nullptr, &one, 0, nullptr,
									  nullptr, &skip, false);
		preview_page(fPageRef, "LoadFrame_%d_LoadTextPlaceholders", uid);
		if (result == 0) {
			script::script_outdata out(UIDRef::gNull, nullptr);
			result = (sd.flags & 2) ? 0
									: IFrameLinkServiceUtils::load(&out, 0, IDesignate::kUndef, nullptr, nullptr, &one,
										  false, cstring(), nullptr, 0, nullptr, &skip, false);
			preview_page(fPageRef, "LoadFrame_%d_LoadFramePlaceholders", uid);
		}
	}
	// Runs after a failed loading too, so frames that were already created are not lost from the
	// list.
	take_loaded_frames(before, frames, cstring(nullptr, "loading frame %d", uid), true);
	preview_page(fPageRef, "LoadFrame_%d_Done", uid);
	return result;
}

// --- the element and its fit tests ---

PMRect_ ImportFocus::GetElementBBox()
{
	if (!fElement)
		return PMRect_(0, 0, 0, 0);
	PMRect_ r = fElement->GetBBox(fPageRef);
	// Left and top move by the grid position while right and bottom stay, so the box is the space
	// still free. An element from (10, 20) to (210, 320) at position (0, 85) gives (10, 105) to
	// (210, 320).
	if (IsNTo1Grid()) {
		r.Left() += fGridPosition.X();
		r.Top() += fGridPosition.Y();
	}
	return r;
}

// Decides whether a rectangle may go to the current element. In an n-to-1 grid this is more than a
// test: it can open a new strip and move the placed frames there. The order is size, then overlap
// with other frames, then the script, and a later test is skipped once an earlier one has failed.
bool ImportFocus::CheckElementSizeBefore(const PMRect_& estimated, const UIDList& placed, bool askScript)
{
	if (!fPageRef || !fElement)
		return false;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	// Takes 0.05 off each side, so 100 by 50 is tested as 99.9 by 49.9 and a frame that fills its
	// place exactly is not turned down for rounding.
	const PMRect_ s(estimated.Left() + 0.05, estimated.Top() + 0.05, estimated.Right() - 0.05,
		estimated.Bottom() - 0.05);
	bool ok = true;
	if (IsTextframe())
		ok = true;
	else if (IsNTo1Grid()) {
		ok = CheckGridPlace(s);
		if (!ok) {
			// The frames must leave the books before the next strip is opened, because its
			// position comes from the bounds of the booked frames. They are booked again after the
			// move, and stay out if the new strip is too small as well.
			RemoveFromGridFrames(placed);
			OpenNextStrip(true, "CheckElementSizeBefore");
			if (CheckGridPlace(s)) {
				MoveFramesTo(placed, left_top(GetElementBBox()));
				preview_page(fPageRef, "CheckElementSizeBefore_FramesMoved");
				AddToGridFrames(placed);
				ok = true;
			}
		}
	}
	else {
		PMRect_ full;
		const PMRect_ margins = srv->get_page_rect(fPageRef, &full, true, 2, 2);
		PMRect_ p = fElement->GetLimitedByMargins() ? margins : full;
		const PMRect_ b = GetElementBBox();
		const int32 more = fElement->GetHasMoreFrames();
		// Value 1 demands that the rectangle fits the element. With 2 no size is tested here,
		// since CheckElementSizeAfter splits the frames. Otherwise the element's size does not
		// matter, but the page, its margins or the spread may be exceeded by no more than 1.0.
		if (more == 1)
			ok = !(s.Width() > b.Width() || s.Height() > b.Height());
		else if (more != 2) {
			cstring pt;
			IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "pagetype", pt);
			if (std::atol(pt.c_str()) == 3)
				ok = spread_rect(p);
			if (ok)
				ok = !(b.Left() + s.Width() > p.Right() + 1.0 || b.Top() + s.Height() > p.Bottom() + 1.0);
		}
	}
	if (ok && !IsTextframe())
		ok = !page_frames_overlap(s, placed);
	if (ok && askScript) {
		// During a reorganization the script is given the frames of the product's earlier build,
		// otherwise the placed ones.
		UIDList l = placed;
		if (IsCleaning())
			l = fProduct && fProduct->inserted ? *fProduct->inserted : UIDList();
		ok = ExecChecksizeScript(1, l, UIDList());
		preview_page(fPageRef, IsCleaning() ? (fProduct && fProduct->inserted ? "CheckElementSizeBefore_CheckSizeScript_1_A"
																			 : "CheckElementSizeBefore_CheckSizeScript_1_B")
											: "CheckElementSizeBefore_CheckSizeScript_1_C");
	}
	return ok;
}

// Works in two ways. Without placed frames the estimate is laid at the element's left top and
// compared with the page; with placed frames their real rectangles are compared one by one, so a
// gap between them may hold a foreign frame.
bool ImportFocus::page_frames_overlap(const PMRect_& s, const UIDList& placed)
{
	UIDList frames;
	if (GetFramesOfPage(frames, fPageRef, false, false) != 0 || frames.IsEmpty())
		return false;
	// The rects of the placed frames that still exist and are not ignored
	// (none: nothing can meet them).
	std::vector<PMRect_> others;
	const UIDList t = placed.IsEmpty() ? UIDList() : ExcludeScrollableContent(placed, true, true);
	if (!placed.IsEmpty()) {
		for (int32 k = 0; k < t.Length(); k++) {
			const UIDRef o = t.GetRef(k);
			if (!OnIgnoreLayer(o, fIgnoreLayers, fUnplaced))
				others.push_back(IProductsServiceUtils::get_frame_rect(o, false));
		}
		if (others.empty())
			return false;
	}
	const PMRect_ e = GetElementBBox();
	const PMRect_ moved(e.Left(), e.Top(), e.Left() + s.Width(), e.Top() + s.Height());
	// Frames that merely touch have an intersection without width or height and do not count as
	// overlapping.
	auto meets = [](const PMRect_& a, const PMRect_& b) {
		const PMRect_ x = Intersection(a, b);
		return x.Width() > 0 && x.Height() > 0;
	};
	for (int32 i = 0; i < frames.Length(); i++) {
		UIDRef f = frames.GetRef(i);
		if (!t.IsEmpty() && placed.Contains(f.fUID))
			continue;
		const PMRect_ fr = IProductsServiceUtils::get_frame_rect(f, false);
		bool hit = false;
		if (placed.IsEmpty())
			hit = meets(fr, moved);
		else
			for (const PMRect_& r : others)
				hit = hit || meets(fr, r);
		// Geometry alone does not decide: a frame that is no longer alive, lies on an ignored
		// layer or has area type 3 may be overlapped.
		if (hit && ITagLinkServiceUtils::StillAlive(f, false) && !OnIgnoreLayer(f, fIgnoreLayers, fUnplaced) &&
			netto_area_type(f) != 3)
			return true;
	}
	return false;
}

// Joins the pages of the spread into one rectangle: it starts with the first page, each further
// page widens it to the right, and the tallest sets the bottom. Two pages of 210 by 297 give 420
// by 297. Without a spread it returns false and p keeps its value. fElement must be set.
bool ImportFocus::spread_rect(PMRect_& p)
{
	cpage* page = fPageRef ? dynamic_cast<cpage*>(fPageRef.get_data()) : nullptr;
	cspread* spread = page ? page->get_spread() : nullptr;
	if (!spread)
		return false;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	bool first = true;
	for (int32 i = 0; i < spread->count_pages(); i++) {
		cpage* sp = spread->get_page(static_cast<uint32>(i));
		if (!sp)
			continue;
		PMRect_ full;
		const PMRect_ margins = srv->get_page_rect(sp->get_uidref(), &full, true, 2, 2);
		const PMRect_ one = fElement->GetLimitedByMargins() ? margins : full;
		if (first)
			p = one;
		else {
			p.Right() += one.Width();
			if (one.Height() > p.Height())
				p.Bottom() = p.Top() + one.Height();
		}
		first = false;
	}
	return true;
}

// Tests the frames as they really came out, after loading and building. The two answers differ:
// accepted is false just when script 2 refuses, so a false result with accepted still true means
// that the size did not fit. The list may come back sorted and shortened.
bool ImportFocus::CheckElementSizeAfter(UIDList& frames, bool& accepted)
{
	accepted = true;
	if (!fPageRef || !fElement)
		return false;
	if (IsTextframe())
		return fElement->GetLinkToNext() || !HasTextOverset(fTextFrame, nullptr);
	if (frames.IsEmpty())
		return true;
	ExecChecksizeScript(5, frames, UIDList());
	preview_page(fPageRef, "CheckElementSizeAfter_CheckSizeScript_5");
	bool result = CheckElementSizeBefore(bounds_of(frames), frames, false);
	// Splits the frames where the element passes its surplus on. Sorted by position, they are kept
	// as long as their joint bounds fit; in a box 100 high, three stacked frames of 40 reach 40,
	// 80 and 120, so the third is left over. The first misfit ends the search, even if a smaller
	// frame follows.
	if (result && IsGridPlace() && !fElement->GetHasMoreObjects() && fElement->GetHasMoreFrames() == 2) {
		const UIDList old = frames;
		sort_by_pos(frames);
		const PMRect_ b = GetElementBBox();
		// The first frame has to fit by itself, otherwise no split could help and the element is
		// refused.
		const PMRect_ r0 = bounds_of(UIDList(frames.GetRef(0)));
		if (r0.Width() > b.Width() || r0.Height() > b.Height())
			return false;
		UIDList m(frames.fDB);
		m.Append(frames[0]);
		frames.Remove(0);
		while (!frames.IsEmpty()) {
			UIDList with = m;
			with.Append(frames[0]);
			const PMRect_ r = bounds_of(with);
			if (r.Width() > b.Width() || r.Height() > b.Height() || HideExisting(frames.GetRef(0), old))
				break;
			m.Append(frames[0]);
			frames.Remove(0);
		}
		// The next ImportFrames takes these frames before it builds anything new.
		if (!frames.IsEmpty())
			fUnplaced = frames;
		frames = m;
	}
	if (result && !frames.IsEmpty()) {
		int32 continueID = 0;
		bool overset = false;
		// Oversets and groups are dealt with before script 2, so that it judges the frames in
		// their final state.
		PrepareHandleOversets(kDoAll, continueID, overset, nullptr);
		DataPanelGroupServices::regroup_vomragroup(frames);
		accepted = ExecChecksizeScript(2, frames, UIDList());
		result = accepted;
		preview_page(fPageRef, "CheckElementSizeAfter_CheckSizeScript_2");
	}
	return result;
}

// --- placing the frames ---

ErrorCode ImportFocus::ImportFrames(bool useSnippet)
{
	layout_rule_policy policy(0xFFFFFFF7, true, 0, 8);
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	ErrorCode result = -1;
	preview_page(fPageRef, "ImportFrames_Start");
	if (!fElement) {
		preview_page(fPageRef, "ImportFrames_Done");
		return -1;
	}
	fInserted.Clear();
	const PMRect_ R = GetElementBBox();
	const PMPoint lt = left_top(R);
	// Captures result by reference, so the message carries the code at the time of the call.
	const auto report_move = [&](int32 msg) {
		WriteErr(msg, result, kImportFrames, { fSeq, fPageTemplate, ToDouble(R.Left()), ToDouble(R.Top()) });
	};

	if (!fUnplaced.IsEmpty()) {
		fInserted = fUnplaced;
		// Cleared once taken over, or the same frames would be placed again by the next call.
		fUnplaced.Clear();
		if (srv->get_page_num(srv->get_page_ref(fInserted.GetRef(0), false)) != fPageNum)
			MoveFramesToPage(fInserted, fPageNum);
		result = MoveFramesTo(fInserted, lt);
		if (result != 0) {
			report_move(44);
			ShowErrors(11, 2);
		}
		else
			AddToGridFrames(fInserted);
	}
	else if (IsCleaning() && fProduct && fProduct->has_originals() && !fProduct->textModelRef && fTmpLayer &&
			 ((fScriptPageItem != 0 && fScriptPageItem == fProduct->orgPageitem) ||
				 (fProduct->pageitem == fPageItem && !fProduct->changedByUser))) {
		result = import_existing_frames(R);
	}
	else if (!useSnippet || fSnippetMatches == 0 || !import_snippet(R, result)) {
		result = import_pageitem(R);
	}
	preview_page(fPageRef, "ImportFrames_Done");
	return result;
}

// Puts the frames of the earlier build back instead of building new ones: page, position, layer,
// template height, continue frames, then the books of the grid. L refers to the product's own
// list, so removals show there.
ErrorCode ImportFocus::import_existing_frames(const PMRect_& R)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	UIDList& L = *fProduct->inserted;
	fInserted = UIDList(fDocRef.fDB);
	const UIDList P = ExcludeContinueFrame(L, true);
	const UIDList N = ExcludeContinueFrame(L, false);
	const UIDList M = N;
	const UIDList K = GetContinueFrames(L);
	IProductsServiceUtils::observer_states states;
	// The first failure of the moves is the result; the justification still
	// runs, and its own failure counts only when nothing failed before.
	ErrorCode failure = 0;
	if (!P.IsEmpty()) {
		srv->disable_observers(&states);
		preview_page(fPageRef, "ImportFrames_Reorg_Start");
		// A loop that runs once; break leaves it at the first failure, so that the observers are
		// still reset at the end. Until fInserted is set near its end, a failure leaves that list
		// empty and DoJustification has nothing to move.
		do {
			ErrorCode r = MoveFramesToPage(P, fPageNum);
			if (r != 0) {
				WriteErr(45, r, kImportFrames, { fPageNum });
				failure = r;
				break;
			}
			preview_page(fPageRef, "ImportFrames_Reorg_MovedToPage");
			if (left_top(GetItemsBounds(P, false, PMPoint(0, 0))) != left_top(R)) {
				r = MoveFramesTo(P, left_top(R));
				if (r != 0) {
					WriteErr(46, r, kImportFrames, { fSeq, fPageTemplate, ToDouble(R.Left()), ToDouble(R.Top()) });
					failure = r;
					break;
				}
			}
			preview_page(fPageRef, "ImportFrames_Reorg_MovedToElement");
			// Back to front: each frame lands on its layer above the ones
			// behind it.
			UIDList sorted = P;
			Arranger().SortItemsBackToFront(&sorted);
			for (int32 i = 0; i < sorted.Length(); i++) {
				const UIDRef f = sorted.GetRef(i);
				UIDRef target = IProductsServiceUtils::get_recorded_layer(f);
				if (!target)
					target = fallback_layer();
				// Without any target layer the frame counts as failed.
				r = target ? srv->move_frame_to_layer(f, target, false) : -1;
				if (r != 0) {
					WriteErr(47, r, kImportFrames, { fSeq, fPageTemplate, IProductsServiceUtils::get_layer_name(target) });
					failure = r;
					break;
				}
			}
			if (failure != 0)
				break;
			for (int32 i = 0; i < N.Length(); i++) {
				const UIDRef f = N.GetRef(i);
				DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(f);
				if (!tag)
					continue;
				const PMRect_ o = tag->GetOldFrame2();
				if (o.Height() < 4.0 || !is_linked(f))
					continue;
				const PMRect_ rr = IProductsServiceUtils::get_frame_rect(f, false);
				r = srv->frame_resize(f, PMPoint(0, o.Height() - rr.Height()), 1);
				if (r != 0) {
					WriteErr(48, r, kImportFrames, { static_cast<int32>(f.fUID.uid), ToDouble(o.Height()) });
					failure = r;
					break;
				}
			}
			if (failure != 0)
				break;
			// Frames that came through the loop above at their template height return at once; one
			// whose height still differs is logged and resized again.
			for (int32 i = 0; i < M.Length(); i++)
				ResetToOriginalHeight(M.GetRef(i));
			preview_page(fPageRef, "ImportFrames_ResetFrameSizes");
			// Deleted frames have to leave the product's list as well, or it would keep UIDs of
			// frames that are gone. DoContinueThings follows and works on the shortened set.
			if (!K.IsEmpty()) {
				srv->delete_frames(K);
				RemoveUIDList(L, K);
			}
			fInserted = P;
			if (!fLastInserted.IsEmpty()) {
				r = DoContinueThings(fLastInserted, fInserted);
				if (r != 0) {
					WriteErr(49, r, kImportFrames);
					failure = r;
					break;
				}
			}
			SetPageBreakData(fInserted);
			AddToGridFrames(fInserted);
			preview_page(fPageRef, "ImportFrames_ContinueThingsDone");
		} while (false);
	}
	const ErrorCode just = DoJustification(false);
	if (just != 0)
		WriteErr(50, just, kImportFrames);
	else
		preview_page(fPageRef, "ImportFrames_JustficationDone");
	srv->reset_observers(&states);
	return failure != 0 ? failure : just;
}

// Returns true just when the snippet is placed and justified; on false the caller goes on with the
// page item, so errors here are written but do not end the import.
bool ImportFocus::import_snippet(const PMRect_& R, ErrorCode& result)
{
	idtype key;
	int32 tid = 0;
	snippet_key(key, tid);
	std::vector<snippet> candidates;
	// Value 4 in fSnippetMatches takes the candidates from the document instead of those stored
	// for the key; the choice among them is the same.
	if (fSnippetMatches & 4)
		SnippetHandler::loadSnippets(fDocRef, candidates);
	else
		SnippetHandler::loadSnippets(key, tid, candidates);
	snippet found;
	if (SnippetHandler::getSnippetFromList(key, tid, fPageType, candidates, found) != 0)
		return false;
	fInserted.Clear();
	cstring path;
	SnippetHandler::loadSnippetFile(found.id, path);
	// The snippet's frames come from its file (the table given as a path);
	// the pool only has to be defined, and its folder is the file's.
	const cfile file(path);
	datapool pool;
	pool.set_xml(file.path('/'));
	preview_page(fPageRef, "ImportFrames_Before_SnippetImport_%d", static_cast<int>(found.id));
	UIDList* out = nullptr;
	// Inserted at (-1000, -1000), away from the element, and moved to its place once the list of
	// frames is known.
	result = document::insert_macro(out, pool, cstring(), file.fullpath(), 0, idtype(0, 0, 0, ""),
		PMPoint(-1000, -1000), -1, fLayer, fPageRef, false, false, false, 0, document::kPlaceUntagged, 0, UIDRef(),
		true);
	// Takes ownership before the first test, so the list is freed on each way out.
	const std::unique_ptr<UIDList> placed(out);
	if (result != 0 || !placed || placed->IsEmpty()) {
		WriteErr(96, result, kImportFrames, { found.id, path });
		return false;
	}
	preview_page(fPageRef, "ImportFrames_SnippetImported_%d", static_cast<int>(found.id));
	fInserted = *placed;
	MoveFramesTo(fInserted, left_top(R));
	preview_page(fPageRef, "ImportFrames_SnippetMovedToPageElement");
	DataPanelGroupServices::regroup_vomragroup(fInserted);
	SetPageBreakData(fInserted);
	AddToGridFrames(fInserted);
	result = DoJustification(false);
	preview_page(fPageRef, "ImportFrames_Snippet_Jusitfication");
	if (result != 0) {
		// The page item is placed as well; the snippet's frames stay where
		// they are, outside fInserted.
		WriteErr(58, result, kImportFrames);
		return false;
	}
	return true;
}

// Builds the page item anew. The order matters: promises, next page and the list of present frames
// are recorded before the insert; repetitions are built before the move to the element; continued
// content and promises follow the move; the justification comes last, as it shifts from the
// element's left top.
ErrorCode ImportFocus::import_pageitem(const PMRect_& R)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	const PMPoint lt = left_top(R);
	pageitem_data data(false);
	data.init(PMRect_(0, 0, 0, 0));
	data.link_classes = { fProduct ? fProduct->classid : 0 };
	data.repaint = false;
	data.pageNum = fPageNum;
	data.checker = (fFlags & kFlagChecker) ? 1 : 0;
	data.post = fPostFlag;
	data.pin = pageitem_data::lt;
	data.type = pageitem_data::grid;
	data.inserted = &fInserted;
	data.layer = fLayer;
	data.execPageitemScript = false;
	data.orgPageitem = fOrgPageItem;
	data.callerID = 0;
	AddPromises(&data);
	RememberNextPage();
	UIDList before;
	GetFramesOfPage(before, fPageRef, true, true);
	preview_page(fPageRef, "ImportFrames_BeforeInsertTemplate_%d", static_cast<int>(fPageItem));
	const idtype pid = fProduct ? fProduct->id : idtype();
	ErrorCode result = DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, pid, fProduct ? fProduct->classid : 0,
		fPageItem, data);
	preview_page(fPageRef, "ImportFrames_AfterInsertTemplate_%d", static_cast<int>(fPageItem));
	if (result != 0) {
		WriteErr(51, result, kImportFrames, { fPageItem });
		pageitem_error(result, "Page item : %d \nPage : %d \nPage type : %s ");
		return result;
	}
	result = SnapBeforeNextPage();
	if (result != 0) {
		WriteErr(53, result, kImportFrames);
		return result;
	}
	UIDList all;
	result = GetFramesOfPage(all, fPageRef, true, true);
	// The list is made from the page itself, by comparison with the state before the insert, so
	// frames added by scripts are found too.
	fInserted = UIDList(all.fDB);
	// The page's frames in their order with the new ones behind (what an
	// insert leaves): only those behind can be new.
	const bool behind = all.fUIDs.size() >= before.fUIDs.size() &&
		std::equal(before.fUIDs.begin(), before.fUIDs.end(), all.fUIDs.begin());
	// A few frames behind are looked for in the list itself, without a set
	// made of the whole page.
	const bool few = behind && all.fUIDs.size() - before.fUIDs.size() < 32;
	const uid_lookup known(before);
	// With a, b, c before and a, b, c, d, e after, the search starts at index 3 and tests d and e.
	// If the old order is not found at the front, for example after a change of page, it starts at
	// 0.
	for (int32 i = behind ? before.Length() : 0; i < all.Length(); i++)
		if (few ? before.DoesNotContain(all[i]) : !known.contains(all[i]))
			fInserted.Append(all[i]);
	if (fInserted.IsEmpty())
		return result;
	result = ResetToOriginalHeight();
	preview_page(fPageRef, "ImportFrames_ResetToOriginalHeight");
	if (result != 0) {
		WriteErr(52, result, kImportFrames, { fPageItem });
		return result;
	}
	DataPanelGroupServices::regroup_vomragroup(fInserted);
	bool doContinue = true;
	build_data bd;
	bd.deleteIfFailed = false;
	bd.useMargins = true;
	bd.ownerTemplate = fPageItem;
	// B goes into the build and comes back with its frames; P0 keeps the state before it, so that
	// built frames can be told from placed ones further down.
	UIDList B = fInserted;
	UIDList P0 = fInserted;
	bool hasRepetition = false;
	bool magnets = false;
	for (int32 i = 0; i < fInserted.Length(); i++) {
		const UIDRef f = fInserted.GetRef(i);
		if (!is_repeating(f))
			continue;
		hasRepetition = true;
		if (is_linked(f)) {
			if (!magnets)
				apply_magnets(fInserted);
			magnets = true;
			const PMRect_ r = IProductsServiceUtils::get_frame_rect(f, false);
			// Mode 0 takes the new size itself. The build area gets all the room below its top: in
			// an element 300 high, a frame with top 40 becomes 259.8 high. The top is read as a
			// distance from the element's top, so this must come before the move to lt.
			srv->frame_resize(f, PMPoint(r.Width(), R.Height() - r.Top() - 0.2), 0);
			preview_page(
				fPageRef, "ImportFrames_Repeating_Elements_BlowUpBuildArea_%d", static_cast<int>(f.fUID.uid));
		}
	}
	if (hasRepetition) {
		UIDList copy = fInserted;
		UIDList* subs = IFrameLinkServiceUtils::get_sub_frames(&copy, false, false);
		if (subs)
			for (int32 i = 0; i < subs->Length(); i++)
				switch_wrap_off(subs->GetRef(i));
		delete subs;
	}
	const ErrorCode built = IFrameLinkServiceUtils::build(nullptr, fProduct ? fProduct->classid : 0,
		IDesignate::kUndef, false, nullptr, nullptr, &B, &bd, nullptr);
	preview_page(fPageRef, "ImportFrames_Repeating_Elements");
	magnets = false;
	for (int32 i = 0; i < fInserted.Length(); i++) {
		const UIDRef f = fInserted.GetRef(i);
		if (!is_repeating(f) || !is_linked(f))
			continue;
		if (!magnets)
			apply_magnets(fInserted);
		magnets = true;
		const PMRect_ r = IProductsServiceUtils::get_frame_rect(f, false);
		// After the build the area shrinks to the height of the built frames it meets, the frames
		// of P0 not counted. If it meets none, 4.0 remains.
		PMReal h = 4.0;
		UIDList* hits = itemlist::intersections(f, false);
		if (hits) {
			Difference(*hits, P0);
			if (!hits->IsEmpty())
				h = bounds_of(*hits).Height();
			delete hits;
		}
		srv->frame_resize(f, PMPoint(r.Width(), h), 0);
		preview_page(fPageRef, "ImportFrames_Repeating_Elements_ShrinkBuildArea_%d", static_cast<int>(f.fUID.uid));
	}
	if (built == 0) {
		// Frames deleted by the build go out first, then the built ones come in; later steps would
		// otherwise work on UIDs that no longer exist.
		RemoveUIDList(fInserted, bd.fDeleted);
		AppendUIDList(fInserted, B);
		set_continue_and_pageitem(B, fContinueID, fPageItem);
		// The frames that stand for frames of B (and are not in B) get the
		// same slots; the frames of B hold them already.
		const UIDList live = ExcludeScrollableContent(B, false, true);
		UIDList others(live.fDB);
		for (int32 i = 0; i < live.Length(); i++)
			if (B.DoesNotContain(live[i]))
				others.Append(live[i]);
		if (!others.IsEmpty()) {
			set_continue_and_pageitem(others, fContinueID, fPageItem);
		}
	}
	if (fLastInserted.IsEmpty())
		doContinue = false;
	if (fProduct) {
		for (int32 i = 0; i < fInserted.Length(); i++) {
			DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(fInserted.GetRef(i));
			if (!tag)
				continue;
			const idtype b = tag->GetBuildByID();
			// Any part that is set means the frame already has its record; just an id that is
			// empty in all four parts is filled with the product's.
			if (b.l1 != 0 || b.l2 != 0 || b.l3 != 0 || b.s1.length() != 0)
				continue;
			UIDList one(fInserted.GetRef(i));
			// The product's record id: its three numbers (slots 51 to 53) and its
			// string (slot 54).
			IFrameLinkServiceUtils::change_tags(0,
				{{51, fProduct->id.l1}, {52, fProduct->id.l2}, {53, fProduct->id.l3},
					{54, 0, &fProduct->id.s1}},
				&one);
		}
	}
	result = MoveFramesTo(fInserted, lt);
	preview_page(fPageRef, "ImportFrames_MovedToPageElement");
	if (result != 0) {
		WriteErr(54, result, kImportFrames, { fSeq, fPageTemplate, ToDouble(R.Left()), ToDouble(R.Top()) });
		return result;
	}
	if (doContinue) {
		result = DoContinueThings(fLastInserted, fInserted);
		preview_page(fPageRef, "ImportFrames_Continue_Thing");
		if (result != 0) {
			WriteErr(55, result, kImportFrames);
			return result;
		}
	}
	// Follows the move and the continue step, because it applies layout rules and height resets to
	// frames at their place.
	result = FulfillPromises();
	preview_page(fPageRef, "ImportFrames_Fulfill_Promisses");
	if (result != 0) {
		WriteErr(56, result, kImportFrames);
		return result;
	}
	SetPageBreakData(fInserted);
	AddToGridFrames(fInserted);
	// The steps since the first move may have changed the bounds. The frames are brought back to
	// lt before DoJustification, whose offset would otherwise start from the wrong place.
	if (left_top(GetItemsBounds(fInserted, false, PMPoint(0, 0))) != lt) {
		result = MoveFramesTo(fInserted, lt);
		preview_page(fPageRef, "ImportFrames_RemovedToPageElement");
		if (result != 0) {
			WriteErr(57, result, kImportFrames, { fSeq, fPageTemplate, ToDouble(R.Left()), ToDouble(R.Top()) });
			return result;
		}
	}
	result = DoJustification(false);
	preview_page(fPageRef, "ImportFrames_PageElement_Jusitfication");
	if (result != 0)
		WriteErr(58, result, kImportFrames);
	return result;
}
