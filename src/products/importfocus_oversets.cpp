// The building engine: text overset in the frames just placed for a product
// and its continuation in the frames of the continue page item. The
// preparation pass measures the linked frames, stretches them down to the
// bottom of the element (with magnets) and tells whether text is left over;
// the continuation imports the continue page item for the same product and
// links the text chains of the old frames into the new ones. A text chain
// whose overset stays the same from page to page is given up, so that no
// build makes pages without end.
//
// Also here: the page-break data of placed frames, the frame-list
// operations of the engine, ReadShapes, get_chain and is_empty_group.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/pagetemplates.h"
#include "edit/document/docframes.h"
#include "edit/frame/framefit.h"
#include "edit/frame/frametemplate.h"
#include "edit/textpositions.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/importfocus.h"
#include "script/host/execscript.h"
#include "services/vomragroups.h"
#include "text/ctextmodel.h"

namespace {

// Link types of smart-item data.
enum : int32 { kNormalFrame = 0, kLinkFrame = 1, kRepeatFrame = 2, kLinkFixedFrame = 3 };

// Frames lower than this are not fitted to an element.
constexpr double kMinFittedHeight = 12.0;

// The run counter of the fit-frame script.
constexpr int kFitframeRun = -2;

// The script text is built on the first call and kept for the rest of the run, so the returned
// reference stays valid.
const std::string& fitframe_script()
{
	static const std::string text = "\nint main ()\n{\n\tframe::fit_better (gFrame, 0, 0, 0, 1);\n\treturn 0;\n}\n";
	return text;
}

int32 link_type(const UIDRef& f)
{
	return ImportFocus::smart_link_type(f);
}

PMRect_ rect_of(const UIDList& frames)
{
	return IProductsServiceUtils::get_frames_rect(frames, true, true, false);
}

PMReal height_of(const UIDRef& f)
{
	return rect_of(UIDList(f)).Height();
}

// The frame and every frame its magnet chains reach.
UIDList magnet_closure(const UIDRef& f, bool withParents)
{
	UIDList one(f);
	// The frame itself goes in first, so the result holds it even if get_closure hands back null
	// or a list without it.
	UIDList out(f);
	// The list that get_closure returns is owned here and freed on return.
	std::unique_ptr<UIDList> reached(IFramePolicyModelServiceUtils::get_closure(&one, withParents));
	if (reached)
		for (int32 i = 0; i < reached->Length(); i++)
			if (out.DoesNotContain((*reached)[i]))
				out.Append((*reached)[i]);
	return out;
}

// Works on a copy because apply takes a pointer to a list it may change. fit_to_element uses one
// closure for several rounds and needs it unaltered.
ErrorCode apply_closure_magnets(const UIDList& closure)
{
	UIDList copy = closure;
	return IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
}

// Changes the height only: a positive dh makes the frame higher, a negative one lower.
ErrorCode resize_by(const UIDRef& f, const PMReal& dh)
{
	return IProductsServiceUtils::init()->frame_resize(f, PMPoint(0, dh), 1);
}

ctextmodel* story_of(const UIDRef& f)
{
	return textmodel::story_of_frame(f);
}

// The label of a frame's smart-item data.
cstring label_of(const UIDRef& f)
{
	return frame::smart_item_data(f, true).label;
}

// The frames of the list that sortByKennung orders first go first.
UIDList kennung_order(const UIDList& frames)
{
	std::vector<UIDRef> refs;
	refs.reserve(frames.fUIDs.size());
	for (int32 i = 0; i < frames.Length(); i++)
		refs.push_back(frames.GetRef(i));
	// Two frames swap on the one comparison the stable sort makes of them.
	if (refs.size() == 2) {
		// The later frame is passed as the first argument, so a swap happens only if it has to go
		// before the other. Frames that compare equal keep their order, as in the stable sort.
		if (document::sort_by_kennung(refs[1], refs[0]))
			std::swap(refs[0], refs[1]);
	} else {
		std::stable_sort(refs.begin(), refs.end(), &document::sort_by_kennung);
	}
	UIDList out(frames.fDB);
	out.fUIDs.reserve(refs.size());
	for (const UIDRef& r : refs)
		out.Append(r.fUID);
	return out;
}

}  // namespace

// A missing story gives an empty list, so DoContinueThings can pass the result of story_of without
// a test of its own.
UIDList get_chain(ctextmodel* story)
{
	if (!story)
		return UIDList();
	return story->QueryFrameList();
}

// True only for a group with no children; a null reference, a missing item and an item without
// group data all give false.
bool is_empty_group(const UIDRef& ref)
{
	if (!ref)
		return false;
	chierarchy* item = frame_of(ref);
	return item && item->fGroupData && item->fGroupData->count_children() == 0;
}

// --- the continue page item ---

int32 ImportFocus::GetContinuePageItem(bool selfContinues)
{
	using simple = IProductsServiceUtils::simple;
	// The continue item is looked for in three places: on the page item itself, then on its left
	// item, and last, if selfContinues is set, the item continues itself. For example, item 12
	// without a continueID, with leftID 10 and a spreadID other than 1, takes the continueID of
	// item 10.
	int32 leftID = 0;
	int32 result = 0;
	int32 ownSpread = 0;
	if (const simple* s = IProductsServiceUtils::find_pageitem(fPageItem)) {
		ownSpread = s->spreadID;
		// For spreadID 1 leftID stays 0, which switches off the look at the left item below.
		if (s->spreadID != 1)
			leftID = s->leftID;
		result = s->continueID;
	}
	if (result < 1 && leftID > 0)
		if (const simple* s = IProductsServiceUtils::find_pageitem(leftID))
			result = s->continueID;
	// An item that found no continuation repeats itself only if its spreadID is above 3. Item 12
	// with spreadID 5 gives 12, with spreadID 3 the result stays below 1.
	if (selfContinues && result < 1 && ownSpread > 3)
		result = fPageItem;
	return result;
}

// There are two ways to stop: 0 with continueID left at 0 means there is nothing to do, -1 means
// that something the build needs is missing. Callers have to test both values. The order matters:
// without inserted frames, a missing element is no error.
ErrorCode ImportFocus::overset_preconditions(int32& continueID)
{
	continueID = 0;
	if (fInserted.IsEmpty())
		return 0;
	if (!fElement)
		return -1;
	if (fPageItem == 0)
		return 0;
	if (!fPageRef)
		return -1;
	if (!datapool::current().fInfos.hasPageitemContinue)
		return 0;
	const int32 c = GetContinuePageItem(true);
	if (c >= 1)
		continueID = c;
	return 0;
}

// --- the preparation pass ---

bool ImportFocus::count_overset(const UIDRef& f, ctextmodel* story, int32 amount, bool* givingUp)
{
	// The amount left over is compared with the record kept for the same story. Example: 120 is
	// stored on page 3. On page 4 the same 120 is accepted, because 4 is not above 3 + 1. On page
	// 5 it is still 120, so the chain is given up. Had it been 80 on page 5, the record would move
	// on to page 5 and 80.
	overset_state now(f, fPageNum);
	now.textModelRef = story->get_uidref();
	now.overset = amount;
	overset_state* old = get_overset_state(f);
	if (!old) {
		fOversetStates.insert(new overset_state(now), -1);
		return true;
	}
	if (fPageNum > old->startPage + 1 && now == *old) {
		wlog("#\n");
		wlog("# Last try for text chain from %d to %d. Overset seems unsolvable!\n",
			static_cast<int>(old->firstFrame.fUID.uid), static_cast<int>(f.fUID.uid));
		wlog("#\n");
		old->givingUp = true;
		if (givingUp)
			*givingUp = true;
		// With false the caller no longer counts this chain as overset, so it alone brings about
		// no further page.
		return false;
	}
	if (!(now == *old)) {
		// The chain moved on: later pages are compared with this state.
		old->startPage = fPageNum;
		old->overset = amount;
	}
	return true;
}

// Brings the bottom of the frame's magnet closure onto the element bottom, with the magnets
// applied after each change of height. Example, with the top fixed and no other frame in the
// closure: element bottom 700, frame bottom 640 and text left over. Step A takes 60 off (580),
// step B adds 100 twice (680, 780), step C adds -80 and ends at 700.
ErrorCode ImportFocus::fit_to_element(const UIDRef& f, bool& justified, bool& overset)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	PMRect_ E = fElement->GetBBox(fPageRef);
	const int32 more = fElement->GetHasMoreFrames();
	// With the values 1 and 2, or in an N-to-1 grid, the element's own box sets the limit.
	// Otherwise the bottom is moved to the page height (4 and 6), or to the margin or page bottom.
	if (more != 1 && more != 2 && !IsNTo1Grid()) {
		if (more == 4 || more == 6) {
			PMPoint size;
			const ErrorCode err = GetPageSize(fPageRef, size);
			if (err != 0)
				return err;
			E.Bottom() = size.Y();
		}
		else {
			PMRect_ full;
			const PMRect_ margins = srv->get_page_rect(fPageRef, &full, false, 2, 2);
			E.Bottom() = fElement->GetLimitedByMargins() ? margins.Bottom() : full.Bottom();
		}
		// An element that starts at or below the new bottom has no room for a frame.
		if (E.Height() <= 0)
			return -1;
	}
	const PMReal bottom = E.Bottom();
	const int uid = static_cast<int>(f.fUID.uid);
	UIDList closure = magnet_closure(f, false);
	PMRect_ C = rect_of(closure);
	// Read once, before any change; a frame that ends above the element bottom is left alone only
	// if its story has no text left over.
	overset = HasTextOverset(f, nullptr);
	if (C.Bottom() <= bottom && !overset)
		return 0;
	// The flag belongs to the caller, so the justification is switched on once for the whole list
	// of frames and not again for each one. The closure is measured again afterwards, as its
	// frames may have moved.
	if (!justified) {
		DoJustification(true);
		preview_page(fPageRef, "PrepareHandleOversets_FramesJustfied");
		justified = true;
		C = rect_of(closure);
		if (C.Bottom() <= bottom && !overset)
			return 0;
	}
	const PMReal room = bottom - C.Bottom();
	const PMReal h = height_of(f);
	// h + room is the height the frame would end up with. A frame 40 high whose closure reaches 30
	// too far down would be left with 10, which is under the minimum, so the fit fails before
	// anything is resized.
	if (h + room < kMinFittedHeight)
		return -1;
	// Step A: the distance of the two bottoms comes off the frame (steps B
	// and C bring its bottom onto the element bottom).
	const PMReal diff = std::abs(ToDouble(room));
	if (diff != 0) {
		const ErrorCode err = resize_by(f, -diff);
		preview_page(fPageRef, "PrepareHandleOversets_FrameResized_%d_A", uid);
		if (err != 0)
			return err;
	}
	ErrorCode err = apply_closure_magnets(closure);
	preview_page(fPageRef, "PrepareHandleOversets_MagnetApplied_A");
	if (err != 0)
		return err;
	C = rect_of(UIDList(f));
	bool grown = false;
	// Growing goes in coarse steps of 100 and may pass the element bottom; step C takes back what
	// is too much.
	while (C.Bottom() < bottom) {
		const PMReal before = height_of(f);
		err = resize_by(f, 100.0);
		preview_page(fPageRef, "PrepareHandleOversets_FrameResized_%d_B", uid);
		if (err != 0)
			break;
		err = apply_closure_magnets(closure);
		preview_page(fPageRef, "PrepareHandleOversets_MagnetApplied_B");
		if (err != 0)
			break;
		// Magnets can pull the frame back to its former height. Without this exit the bottom would
		// never reach the limit and the loop would not end.
		if (height_of(f) == before) {
			wlog("# Magnets avoid increasing frame %d\n", uid);
			break;
		}
		C = rect_of(closure);
		grown = true;
	}
	if (err != 0)
		return err;
	// StillAlive is given a copy, since f is const.
	UIDRef alive = f;
	if (grown && ITagLinkServiceUtils::StillAlive(alive, false)) {
		C = rect_of(closure);
		// Usually negative here, since step B has mostly run past the bottom.
		err = resize_by(f, bottom - C.Bottom());
		preview_page(fPageRef, "PrepareHandleOversets_FrameResized_%d_C", uid);
		if (err != 0)
			return err;
		err = apply_closure_magnets(closure);
		preview_page(fPageRef, "PrepareHandleOversets_MagnetApplied_C");
	}
	return err;
}

// The task decides what is done to the frames. With kDoAll, link frames are stretched and fitted;
// with kCheckOnly, the overset is entered in the records that can give a chain up; with
// kCheckAndJustify, text is only measured before the closing justification. Frames of other types
// than link and fixed link are passed over.
ErrorCode ImportFocus::PrepareHandleOversets(const PrepareHandleOversetsTask& task, int32& continueID,
	bool& hasOverset, bool* givingUp)
{
	hasOverset = false;
	if (givingUp)
		*givingUp = false;
	ErrorCode result = overset_preconditions(continueID);
	if (result != 0 || continueID == 0)
		return result;

	bool justified = false;
	const UIDList frames = kennung_order(fInserted);
	for (int32 i = 0; i < frames.Length() && result == 0; i++) {
		const UIDRef f = frames.GetRef(i);
		const int32 type = link_type(f);
		if (type != kLinkFrame && type != kLinkFixedFrame)
			continue;
		// The height goes into tag 61 before fit_to_element can change it.
		if (!IsCleaning()) {
			UIDList one(f);
			IFrameLinkServiceUtils::change_tags(0, 61, 0, cstring(nullptr, "%f", ToDouble(height_of(f))), &one);
		}
		ctextmodel* story = story_of(f);
		if (!story)
			continue;
		// Fixed link frames are measured below but not stretched.
		if (type == kLinkFrame && task == kDoAll) {
			bool ignored = false;
			result = fit_to_element(f, justified, ignored);
			if (result != 0)
				break;
		}
		int32 amount = 0;
		// Measured anew after the fit, because a higher frame may now hold all of its text; this
		// is why the flag from fit_to_element is dropped.
		bool overset = HasTextOverset(f, &amount);
		// Only a frame without leftover text is handed to the fit script. Its height may then
		// change, so the magnets are applied once more. A failed script sets 403, which ends the
		// loop.
		if (!overset && type == kLinkFrame && task == kDoAll) {
			UIDRef doc(f.fDB, f.fDB->GetRootUID());
			if (!script::exec_script_frame(fitframe_script(), kFitframeRun, std::string(), 0, nullptr, &doc, f))
				result = 403;
			preview_page(fPageRef, "PrepareHandleOversets_Fitframe_%d", static_cast<int>(f.fUID.uid));
			if (result == 0) {
				result = apply_closure_magnets(magnet_closure(f, false));
				preview_page(fPageRef, "PrepareHandleOversets_MagnetApplied_D");
			}
		}
		// Only this task compares pages with each other, so the other tasks can run on a page
		// without using up one of the chain's tries.
		if (overset && task == kCheckOnly)
			overset = count_overset(f, story, amount, givingUp);
		if (overset)
			hasOverset = true;
	}
	if (result != 0)
		return result;
	// Ends the justification that fit_to_element switched on, once for all frames.
	if (justified)
		DoJustification(false);
	// The closing justification is for products that are complete; with text left over it is left
	// out.
	if (task != kCheckOnly && !hasOverset) {
		DoJustification(true);
		preview_page(fPageRef, "PrepareHandleOversets_Justified_A");
		DoJustification(false);
		preview_page(fPageRef, "PrepareHandleOversets_Justified_B");
	}
	return 0;
}

// --- the continuation ---

ErrorCode ImportFocus::HandleOversets()
{
	int32 continueID = 0;
	ErrorCode result = overset_preconditions(continueID);
	if (result != 0 || continueID == 0)
		return result;
	bool hasOverset = false;
	// This task neither stretches frames nor gives chains up, hence no givingUp pointer.
	result = PrepareHandleOversets(kCheckAndJustify, continueID, hasOverset, nullptr);
	preview_page(fPageRef, "HandleOversets_Prepared");
	if (result != 0)
		return result;
	if (continueID == 0 || !hasOverset)
		return 0;

	// Import works on the members of the engine, so the ones changed below are saved here. They
	// are put back after the import whether it worked or not.
	const int32 stdPageItem = fStdPageItem;
	const int32 postFlag = fPostFlag;
	const int32 flags = fFlags;
	const bool canPromise = fCanPromise;
	const UIDList old = fInserted;
	const UIDList lastOld = fLastInserted;

	// The placed frames become the previous ones and fInserted is emptied, so that after Import it
	// holds only the frames of the continuation.
	fLastInserted = fInserted;
	fInserted.Clear();
	fStdPageItem = continueID;
	fPostFlag = 2;
	// Only these two bits change; the other flags stay in force for the continuation.
	fFlags = (fFlags & ~kFlagChecker) | kFlagStdPageItem;
	fCanPromise = false;

	DataPanelGroupServices::resolve_vomragroup(old, false);
	DataPanelGroupServices::create_vomragroup(old, true, false, 0);
	// The script gets its own copy, so that old still lists the frames as placed when the lists
	// are joined below.
	UIDList oldFrames = old;
	ExecChecksizeScript(3, oldFrames, UIDList());
	preview_page(fPageRef, "HandleOversets_BeforeImport");

	result = Import(fProduct, false, true, old, lastOld);
	preview_page(fPageRef, "HandleOversets_AfterImport");

	DataPanelGroupServices::resolve_vomragroup(fInserted, false);
	DataPanelGroupServices::create_vomragroup(fInserted, true, false, 0);
	ExecChecksizeScript(4, fInserted, old);
	preview_page(fPageRef, "HandleOversets_ChecksizeScript_4");

	// Joins old and new frames, old ones first, without duplicates or deleted frames. With old
	// frames 5 and 6, new frames 6 and 9, and 5 deleted meanwhile, the result is 6 and 9. The
	// database comes from the new list if the old one has none.
	UIDList both(old.fDB ? old.fDB : fInserted.fDB);
	for (const UIDList* l : {&old, static_cast<const UIDList*>(&fInserted)})
		for (int32 i = 0; i < l->Length(); i++) {
			UIDRef f = l->GetRef(i);
			if (ITagLinkServiceUtils::StillAlive(f, false) && both.DoesNotContain(f.fUID))
				both.Append(f.fUID);
		}
	fInserted = both;

	fStdPageItem = stdPageItem;
	fPostFlag = postFlag;
	fFlags = flags;
	fCanPromise = canPromise;
	fLastInserted.Clear();
	return result;
}

// Works out what a load did by comparing the page's frames before and after it. With 4 and 7
// before and 7 and 9 after, 9 is added to contframes and 4 is taken out if it was there. before
// must therefore be read ahead of the load.
void ImportFocus::take_loaded_frames(const UIDList& before, UIDList& contframes, const cstring& trail,
	bool hideAdorners)
{
	UIDList after;
	GetFramesOfPage(after, fPageRef, true, true);
	LongintList checked;
	// Asked before new frames are appended, so the group is that of the frames already known.
	const int32 group = DataPanelGroupServices::get_top_vomragroup(contframes, checked);
	const uid_lookup was(before), is(after);
	for (int32 i = 0; i < after.Length(); i++) {
		if (was.contains(after[i]))
			continue;
		contframes.Append(after[i]);
		UIDList one(after.GetRef(i));
		if (group > 0)
			DataPanelGroupServices::add_to_vomragroup(one, group, true, false);
		IFrameLinkServiceUtils::change_tags(0, 57, fContinueID, "", &one);
		if (hideAdorners)
			ShowBuildAdorner(after.GetRef(i), false);
	}
	// This catches frames that have left the page; RemoveRemoved then drops entries that are no
	// longer alive at all.
	for (int32 i = 0; i < before.Length(); i++)
		if (contframes.Contains(before[i]) && !is.contains(before[i]))
			contframes.Remove(contframes.Location(before[i]));
	RemoveRemoved(contframes, trail);
}

ErrorCode ImportFocus::DoContinueThings(const UIDList& frames, UIDList& contframes)
{
	if (!frames.fDB || !contframes.fDB || frames.IsEmpty() || contframes.IsEmpty())
		return 0;
	ErrorCode result = 0;
	// Each run gets a new number, written to tag 57 of its frames. take_loaded_frames gives the
	// same number to frames that appear later in the run.
	fContinueID++;
	IFrameLinkServiceUtils::change_tags(0, 57, fContinueID, "", &contframes);
	for (int32 i = 0; i < contframes.Length(); i++)
		ShowBuildAdorner(contframes.GetRef(i), false);
	preview_page(fPageRef, "DoContinueThings_Start");
	std::vector<cstring> done;

	for (int32 k = 0; k < frames.Length(); k++) {
		const UIDRef f = frames.GetRef(k);
		const frame::smart_item_data fd(f, true);
		// The matches are collected first because take_loaded_frames adds to and removes from
		// contframes while they are being worked through.
		std::vector<UIDRef> same;
		for (int32 i = 0; i < contframes.Length(); i++)
			if (label_of(contframes.GetRef(i)) == fd.label)
				same.push_back(contframes.GetRef(i));
		for (const UIDRef& d : same) {
			if (fd.type == kNormalFrame || fd.type == kRepeatFrame) {
				UIDList before;
				{
					// The policy object lives for the two loads only and is destroyed at the end
					// of this block, before the new frames are taken over.
					layout_rule_policy policy(0xFFFFFFFF, false, 0, 9);
					GetFramesOfPage(before, fPageRef, true, true);
					UIDList one(d);
					UIDList skip(d.fDB);
					result = ITagLinkServiceUtils::load(0, IDesignate::kUndef, nullptr, nullptr, &one, 0, nullptr,
						nullptr, &skip, false);
					preview_page(fPageRef,
						cstring(nullptr, "DoContinueThings_Textplaceholder_Loaded_%d", static_cast<int>(d.fUID.uid)));
					if (result == 0) {
						result = IFrameLinkServiceUtils::load(nullptr, 0, IDesignate::kUndef, nullptr, nullptr, &one,
							false, cstring(), nullptr, 0, nullptr, &skip, false);
						preview_page(
							fPageRef, "DoContinueThings_Frameplaceholder_Loaded_%d", static_cast<int>(d.fUID.uid));
					}
				}
				// Runs even if a load failed, so frames it made before the failure are still taken
				// over.
				take_loaded_frames(before, contframes, "while loading placeholders", true);
				continue;
			}
			if (fd.type != kLinkFrame && fd.type != kLinkFixedFrame)
				continue;
			ctextmodel* story = story_of(f);
			// Several old frames can share a label, but a label already linked is not linked
			// again. It is noted only after success, so a later frame with the same label can try
			// again.
			if (!story || std::find(done.begin(), done.end(), fd.label) != done.end())
				continue;
			const UIDList from = get_chain(story);
			const UIDList to = get_chain(story_of(d));
			// The end of the old chain is linked to the start of the new one: with 5, 6, 7 and 20,
			// 21, frame 7 is linked to 20. A chain with fewer than two frames is represented by
			// the frame itself.
			const UIDRef last = from.Length() < 2 ? f : from.GetRef(from.Length() - 1);
			const UIDRef first = to.Length() < 2 ? d : to.GetRef(0);
			if (link_frames(last, first) != 0)
				result = 211;
			else {
				result = 0;
				PMReal w, h;
				frame::fit(f, 0, w, h, true, nullptr, nullptr, nullptr);
				apply_closure_magnets(magnet_closure(f, true));
				preview_page(fPageRef, "DoContinueThingsDoContinueThings_MagnetsApplied");
				done.push_back(fd.label);
			}
			// An old frame is linked to its first match only.
			break;
		}
	}
	return result;
}

// --- page-break data and frame lists ---

ErrorCode ImportFocus::SetPageBreakData(const UIDList& frames)
{
	UIDList subs = IFrameLinkServiceUtils::sub_frames_of(frames);
	if (subs.IsEmpty())
		return 0;
	const cstring layers = quoted_entries(fIgnoreLayersList);
	for (int32 i = 0; i < subs.Length(); i++) {
		DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(subs.GetRef(i));
		if (!tag)
			break;
		tag->SetPageBreakData(fPageBreakID, fPageBreakTemplateID, fPageBreakType, layers);
	}
	// The sub frames of subs are subs itself (the tags' page-break data
	// changes no frame's place).
	IFrameLinkServiceUtils::change_listed_tags(0, {{20, fProduct ? fProduct->fPlacement.fGridElementID : 0}},
		subs);
	return 0;
}

ErrorCode ImportFocus::RemoveRemoved(UIDList& frames, const cstring& trail)
{
	// Runs backwards, so a removal does not shift the entries still to be visited. An empty trail
	// removes without a log line.
	for (int32 i = frames.Length() - 1; i >= 0; i--) {
		UIDRef f = frames.GetRef(i);
		if (ITagLinkServiceUtils::StillAlive(f, false))
			continue;
		if (trail.length() > 0)
			wlog("# Frame removed %s : %d\n", trail.c_str(), static_cast<int>(f.fUID.uid));
		frames.Remove(i);
	}
	return 0;
}

// Keeps the order of dest and checks against it after each append, so duplicates inside src are
// dropped too: 3, 5 joined with 5, 8, 8 gives 3, 5, 8.
ErrorCode ImportFocus::AppendUIDList(UIDList& dest, const UIDList& src)
{
	for (int32 i = 0; i < src.Length(); i++)
		if (dest.DoesNotContain(src[i]))
			dest.Append(src[i]);
	return 0;
}

// Entries of src that dest does not hold are passed over, as Location then gives a negative
// position.
ErrorCode ImportFocus::RemoveUIDList(UIDList& dest, const UIDList& src)
{
	for (int32 i = 0; i < src.Length(); i++) {
		const int32 at = dest.Location(src[i]);
		if (at >= 0)
			dest.Remove(at);
	}
	return 0;
}

bool ImportFocus::ReadShapes(PMPathPointLists&)
{
	datapool::current();
	return false;
}
