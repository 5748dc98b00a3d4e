// The building engine: importing one entry of a product list (Import): a
// page-template entry sets the page template and turns or creates pages;
// an ordinary product is placed into the next element that takes it.

#include "base/corestate.h"
#include "document/interfaceptr.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/taglinkservice.h"
#include "products/build_request.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace {

// The line number the log line of a recreated product group names: a fixed
// mark that readers of build logs search for, not a line of this file.
constexpr int kRecreatedGroupLine = 3233;

// Volatile frames are not marked in this program: no frame is volatile.
int32 frame_getvolatile(const UIDRef&)
{
	return 0;
}

PMRect_ run_rect_of(const UIDList& frames)
{
	return IProductsServiceUtils::get_frames_rect(frames, false, true, false);
}

// Gives up the cell stories of the tables in the stories of frames
// (ctablemodel::keep_cell_texts).
void keep_cell_texts(const UIDList& frames)
{
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		auto* item = ref ? interface_cast<chierarchy>(ref.get_data()) : nullptr;
		if (!item || !item->fTextData)
			continue;
		clist_iterator<ctablemodel> tables(&item->fTextData->fTableModels.fTables);
		for (ctablemodel* table = tables.first(); table; table = tables.next())
			table->keep_cell_texts();
	}
}

// Whether a layout rule may run for the frame or a member of its group: a
// frame whose tag (none is made here) holds no layout rules runs none, a
// group runs those of its members. A frame or member met without a tag sets
// untagged: a run makes its tag.
bool may_run_layout_rules(const UIDRef& ref, bool& untagged)
{
	chierarchy* item = ref ? interface_cast<chierarchy>(ref.get_data()) : nullptr;
	if (!item)
		return false;
	if (const DataLinkDataTagTextAttr* tag = item->fTag.find(); !tag)
		untagged = true;
	else if (!tag->GetLayoutRules().empty())
		return true;
	if (item->fGroupData)
		for (int32 n = item->GetChildCount() - 1; n >= 0; --n)
			if (may_run_layout_rules(UIDRef(ref.fDB, item->GetChildUID(n)), untagged))
				return true;
	return false;
}

}  // namespace

// Places one entry of the list. A continued call raises fRecDepth and leaves its frames in
// fLastContinues, while a call for a new product ends with an empty fInserted. Errors do not skip
// the closing steps, so alerts, depth and lists are put in order for a null product or a cancelled
// build too.
ErrorCode ImportFocus::Import(product* p, bool firstCall, bool continueCall, const UIDList&, const UIDList&)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	const bool16 alerts = CAlert::GetShowAlerts();
	SuppressDeleteCleanup noCleanup;
	// The data folder is checked once for the whole product, not at every
	// statement of its placeholders.
	ICoreServiceUtils::folder_check_scope folderChecked;
	fDoNextPageTemplate = true;
	if (p && p->inserted) {
		const UIDList copy = *p->inserted;
		for (int32 i = 0; i < copy.Length(); i++) {
			if (frame_getvolatile(copy.GetRef(i)) == 0)
				continue;
			preview_page(fPageRef, "BeforeDeleteVolatiles");
			srv->delete_frames(copy);
			preview_page(fPageRef, "AfterDeleteVolatiles");
			if (p->freeInserted)
				delete p->inserted;
			p->inserted = nullptr;
			return 0;
		}
	}
	if (fFlags & kFlagNoAlerts)
		CAlert::SetShowAlerts(0);
	if (continueCall)
		fRecDepth++;
	else {
		// A new product drops what an earlier one left. A continued call keeps the overset states,
		// because the closing steps of the outer call still read them.
		fRecDepth = 0;
		fGivingUp = false;
		fOversetStates.clear(true);
	}
	fOrgPageItem = 0;
	fScriptPageItem = 0;
	if (firstCall && !continueCall)
		RemoveTextWraps(p && p->inserted ? *p->inserted : UIDList());
	fProduct = p;
	fInserted.Clear();

	ErrorCode result = -1;
	int32 oldGroup = 0;
	if (!p)
		WriteErr(25, result, kImport);
	else if (srv->was_cancelled(fProgress)) {
		result = -1199;
		errmess += "Loading cancelled";
		errmess += "\r\r";
		errmess += builderrors::error_text(-1199);
		wlog("# ERROR while building products : %s\n", errmess.c_str());
	}
	else {
		if (!continueCall)
			fLastContinues.Clear();
		bool go = true;
		if (firstCall) {
			fContinueID = 0;
			result = Respond();
			go = result == 0;
		}
		if (go)
			result = p->fType == product::kPageTemplate ? import_page_template() :
														  import_product(firstCall, continueCall, oldGroup);
	}

	// Closing steps, on every path.
	if (fFlags & kFlagNoAlerts)
		CAlert::SetShowAlerts(alerts);
	if (firstCall && !continueCall) {
		wlog("# Creating product vomra group.\n");
		wlist("Members", fInserted);
		const UIDList alive = ExcludeScrollableContent(fInserted, false, true);
		DataPanelGroupServices::regroup_vomragroup(fInserted, &alive);
		// oldGroup is set by import_product when the product had a group before. If that was 12
		// and the frames now belong to 40, references to 12 are moved to 40.
		if (oldGroup > 0) {
			LongintList checked;
			const int32 now = DataPanelGroupServices::get_top_vomragroup(fInserted, checked);
			wlog("\n# VomraGroup %d has been recreated as %d (line %d).\n", static_cast<int>(oldGroup),
				static_cast<int>(now), kRecreatedGroupLine);
			DataPanelGroupServices::vomragroup_recreated(fDocRef, oldGroup, now, false);
			IToDoListModelServiceUtils::RelinkVomraGroupRef(fDocRef, oldGroup, now);
		}
		// The grid's box can change only through the rules: without any
		// there is nothing to measure (a page of many products would
		// measure all its frames for each). Without any and with every tag
		// made the runs do nothing, in whatever order.
		bool rules = false, untagged = false;
		for (int32 i = 0; i < fInserted.Length() && !rules; i++)
			rules = may_run_layout_rules(fInserted.GetRef(i), untagged);
		if (rules || untagged) {
			UIDList sorted = fInserted;
			sort_by_kennung(sorted);
			// The box of the grid frames is taken before and after the rules. Growing from 200 to
			// 230 in width with build direction 0 shifts the grid position by 30, so the next
			// product starts behind the grown frames.
			const PMRect_ before = rules ? run_rect_of(fGridFrames) : PMRect_();
			bool changed = false;
			for (int32 i = 0; i < sorted.Length(); i++) {
				int32 counter = 0;
				ITagLinkServiceUtils::apply_layout_rules(sorted.GetRef(i), 32, counter);
				changed = changed || counter != 0;
			}
			if (changed) {
				UIDList copy = sorted;
				IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
				preview_page(fPageRef, "Import_ApplyMagnets_A");
			}
			const PMRect_ after = rules ? run_rect_of(fGridFrames) : PMRect_();
			if (rules && IsNTo1Grid() && (after.Width() != before.Width() || after.Height() != before.Height())) {
				if (fElement->GetBuildDirection() == 0)
					ChangeGridPosition(PMPoint(after.Width() - before.Width(), 0), "resized_by_rule1");
				else
					ChangeGridPosition(PMPoint(0, after.Height() - before.Height()), "resized_by_rule2");
			}
		}
		UIDList givenUp(fDocRef.fDB);
		// Several overset states can lie in one text chain; the script gets the first frame of a
		// chain once. This must come before fOversetStates is cleared below.
		for (overset_state* s : list_items(fOversetStates))
			if (s->givingUp && s->firstFrame) {
				const UIDRef first = overset_state::get_first_of_chain(s->firstFrame);
				if (givenUp.DoesNotContain(first.fUID))
					givenUp.Append(first.fUID);
			}
		if (!givenUp.IsEmpty()) {
			wlist("Giving up solving overset at text chains beginning at:", givenUp);
			ExecChecksizeScript(6, givenUp, UIDList());
			preview_page(fPageRef, "Import_CheckSizeScript_6");
		}
		ResetTextWraps();
		fOversetStates.clear(true);
		ExecChecksizeScript(21, fInserted, UIDList());
		preview_page(fPageRef, "Import_CheckSizeScript_21");
	}
	if (continueCall)
		fRecDepth--;
	else
		fRecDepth = 0;
	if (continueCall) {
		// after_placing of the outer call measures these frames to find where the next product
		// starts.
		fLastContinues = fInserted;
	} else {
		if (fRequest && fRequest->keepCellTexts)
			keep_cell_texts(fInserted);
		fInserted.Clear();
	}
	return result;
}

ErrorCode ImportFocus::import_page_template()
{
	DoFrameJustification();
	ErrorCode result = FixIgnoreLayers(fDocRef, fProduct->row2, false, true, fIgnoreLayers, &fIgnoreLayersList, fTmpLayer);
	if (result != 0) {
		fErrData1 = &fProduct->row2;
		WriteErr(26, result, kImport);
		return result;
	}
	if (fTmpLayer)
		fIgnoreLayers.Append(fTmpLayer.fUID);
	cstring n, l;
	const int32 tid = GetTemplateOfPage(fPageRef, n, l);
	// With kFlagKeepPageTemplates a template already on the page wins over that of the entry. The
	// flag is cleared when this method has set the template, so it does not reach the next
	// template entry.
	fPageTemplate = ((fFlags & kFlagKeepPageTemplates) && tid > 0) ? tid : fProduct->id.l1;
	// A check that writes nothing to the page, because a page turn may follow. The call with true
	// below repeats it for the final page, whose side may need the opposite template.
	result = FixPageTemplate(false);
	if (result != 0) {
		WriteErr(27, result, kImport, { fPageTemplate, fPageNum });
		return result;
	}
	const PageType wanted = fProduct->pageType;
	if (fNewPageOnTemplateChanges || (wanted != kUnisexPage && wanted != fPageType)) {
		// Turns at least one page and goes on until the side fits. From right page 3 with a right
		// page wanted, page 4 is a left one, so a second pass leads to page 5.
		do {
			const int32 old = fPageNum;
			if (ChangePageNum(fPageNum + 1, false, false, nullptr, true) != 0) {
				preview_page(fPageRef, "Import_PageNumChanged_%d", static_cast<int>(old + 1));
				// ChangePageNum has already switched to the page it could not find. Number,
				// reference and type go back to the old page, so that CreatePage starts from one
				// that exists.
				fPageNum = old;
				fPageRef = IProductsServiceUtils::init()->get_page_ref(old, fDocRef);
				fPageType = IProductsServiceUtils::init()->get_pagetype(fPageRef);
				fDoNextPageTemplate = false;
				result = CreatePage("pagetemplate needs a new page");
				fDoNextPageTemplate = true;
				preview_page(fPageRef, "Import_PageCreated_%d", static_cast<int>(old + 1));
				if (result != 0)
					return result;
			}
		} while (wanted != kUnisexPage && wanted != fPageType);
	}
	fNewPageOnTemplateChanges = true;
	if (!(fFlags & kFlagKeepPageTemplates)) {
		preview_page(fPageRef, "Import_FixPageTemplateBefore_%d", static_cast<int>(fPageTemplate));
		result = FixPageTemplate(true);
		preview_page(fPageRef, "Import_FixPageTemplateAfter_%d", static_cast<int>(fPageTemplate));
		if (result != 0) {
			WriteErr(28, result, kImport, { fPageTemplate, fPageNum });
			return result;
		}
	}
	fFlags &= ~kFlagKeepPageTemplates;
	fPageBreakID = fPageRef.fUID.uid;
	fPageBreakTemplateID = fPageTemplate;
	fPageBreakType = fProduct->pageType;
	fSeq = 1;
	return 0;
}

// p->inserted must not be null; import_product tests it before the call. The wraps are walked
// backwards, so a removal does not shift the positions still to come, and a wrap leaves the list
// before it is deleted.
void ImportFocus::reset_product_wraps(const product* p)
{
	for (int32 i = 0; i < p->inserted->Length(); i++)
		for (int32 k = fTextwraps.length() - 1; k >= 0; k--) {
			text_wrap* w = fTextwraps.get_object(k);
			if (w->frameRef.fUID == (*p->inserted)[i]) {
				fTextwraps.remove_pos(k);
				delete w;
			}
		}
	preview_page(fPageRef, "Import_ResetTextWrapOfProduct");
}

ErrorCode ImportFocus::prepare_element(bool continueCall, bool createdByFix, bool firstAttempt)
{
	ErrorCode result = FixPageItem(IsCleaning(), true);
	if (result != 0) {
		WriteErr(29, result, kImport, { fPageItem });
		ShowErrors(1, 2);
		return result;
	}
	if (!continueCall || !IsNTo1Grid()) {
		// The text frame being filled would otherwise cover its own element and block it.
		UIDList except(fTextFrame);
		result = FixPageElement(true, !createdByFix, createdByFix, except);
		if (result != 0) {
			if (result != -111101) {
				WriteErr(30, result, kImport, { fSeq, fPageItem });
				ShowErrors(2, 2);
			}
			return result;
		}
	}
	else if (firstAttempt) {
		// A continued product in such a grid stays in its element and goes behind the frames
		// already there. With a width of 120, a distance of 5 and direction 0 the position becomes
		// 125, or 120 if X was 0, where the distance is dropped. A restart skips this, so that a
		// position found in the meantime is kept.
		const PMRect_ r = run_rect_of(fGridFrames);
		PMReal dx = fElement->GetMinDistanceX(), dy = fElement->GetMinDistanceY();
		if (fGridPosition.X() == 0)
			dx = 0;
		if (fGridPosition.Y() == 0)
			dy = 0;
		if (fElement->GetBuildDirection() == 0)
			SetGridPosition(PMPoint(dx + r.Width(), 0), "import_1");
		else
			SetGridPosition(PMPoint(0, dy + r.Height()), "import_2");
	}
	result = ExecPageitemScript();
	preview_page(fPageRef, "Import_PageItemScriptDone_A");
	if (result != 0) {
		WriteErr(31, result, kImport, { fPageNum, fPageTemplate });
		ShowErrors(3, 2);
		return result;
	}
	// A page made by FixPageElement can have another side than the one the page item was chosen
	// for, so item and script are done again.
	if (createdByFix) {
		result = FixPageItem(false, true);
		if (result == 0) {
			result = ExecPageitemScript();
			preview_page(fPageRef, "Import_PageItemScriptDone_B");
		}
		if (result != 0) {
			WriteErr(31, result, kImport, { fPageNum, fPageTemplate });
			ShowErrors(3, 2);
			return result;
		}
	}
	return result;
}

// Walks through the elements until the estimated box fits. At most one page is created, so a box
// too large for the elements ends in an error of NextPageElement instead of an endless row of new
// pages.
ErrorCode ImportFocus::find_room(bool& pageCreated, bool& useSnippet)
{
	ErrorCode result = 0;
	bool mayCreate = !pageCreated;
	for (;;) {
		if (CheckElementSizeBefore(fEstimatedRect, UIDList(), true))
			break;
		// A snippet can need more room than its page item. Bit 8 allows falling back: if the
		// snippet is 200 high and does not fit but the page item with 120 does, that box becomes
		// the estimate and useSnippet is cleared for ImportFrames. The size goes to r first, so a
		// failed try leaves the snippet's box in place.
		if (fHasSnippet && (fSnippetMatches & 8)) {
			long ids[6] = {};
			if (IPageItemsServiceUtils::get_smart_group(fPageItem, ids) == 0 &&
				(ids[4] != 0 || (ids[3] != 0 && ids[5] != 0))) {
				PMRect_ r(0, 0, 0, 0);
				int32 used = 0;
				IProductsServiceUtils::init()->get_pageitem_size(r, fPageItem, fPageType, used);
				if (CheckElementSizeBefore(r, UIDList(), true)) {
					fEstimatedRect = r;
					useSnippet = false;
					break;
				}
			}
		}
		result = NextPageElement(false, mayCreate, pageCreated);
		if (pageCreated)
			mayCreate = false;
		if (result != 0) {
			WriteErr(32, result, kImport);
			ShowErrors(4, 2);
			break;
		}
		if (pageCreated) {
			result = FixPageItem(false, true);
			if (result != 0) {
				WriteErr(33, result, kImport, { fPageItem, static_cast<int32>(fPageType) });
				ShowErrors(5, 2);
				break;
			}
			result = ExecPageitemScript();
			preview_page(fPageRef, "Import_PageItemScriptDone_C");
			if (result != 0) {
				WriteErr(31, result, kImport, { fPageNum, fPageTemplate });
				ShowErrors(3, 2);
				break;
			}
		}
	}
	return result;
}

bool ImportFocus::import_content(bool useSnippet, ErrorCode& result)
{
	if (IsTextframe()) {
		result = ImportTextflow();
		preview_page(fPageRef, "Import_ImportTextFlow_Done");
		if (result != 0) {
			WriteErr(35, result, kImport, { result });
			ShowErrors(7, 2);
			return false;
		}
	}
	else if (IsGridPlace()) {
		result = ImportFrames(useSnippet);
		preview_page(fPageRef, "Import_ImportFrames_Done");
		if (result != 0) {
			WriteErr(36, result, kImport, { result });
			ShowErrors(8, 2);
			return false;
		}
	}
	if (fRecDepth > 0) {
		int32 continueID = 0;
		bool overset = false, giving = false;
		// This asks only whether solving the overset is being given up. The flag is not cleared
		// here; Import does that when a new product starts.
		PrepareHandleOversets(kCheckOnly, continueID, overset, &giving);
		if (giving)
			fGivingUp = true;
	}
	return true;
}

// Returns true once the placed content fits. False means stop, and result tells why: an error code
// from a step, -1 if the content does not fit on a new page though its size was accepted, or 0 if
// the size was refused.
bool ImportFocus::move_until_fits(bool& pageCreated, bool& sizeAccepted, bool& moved, ErrorCode& result)
{
	bool accepted = true;
	while (!CheckElementSizeAfter(fInserted, accepted)) {
		if (!accepted)
			sizeAccepted = false;
		if (pageCreated) {
			if (sizeAccepted) {
				result = -1;
				WriteErr(37, result, kImport);
				ShowErrors(17, 2);
			}
			else
				result = 0;
			return false;
		}
		// Text is taken out again and fInserted left empty, which makes import_product import it
		// afresh in the next element. Frames of a grid are moved there instead.
		if (IsTextframe()) {
			const UIDRef t = fTextFrame;
			fInserted.Clear();
			result = DeleteTextOrFrame(fTextFrame, fOldTextLen, -1);
			preview_page(fPageRef, "Import_DeleteTextOrFrame_%d", static_cast<int>(t.fUID.uid));
			fTextFrame = UIDRef::gNull;
			if (result != 0) {
				WriteErr(38, result, kImport, { static_cast<int32>(t.fUID.uid) });
				ShowErrors(9, 2);
				return false;
			}
		}
		RemoveFromGridFrames(fInserted);
		result = NextPageElement(false, !pageCreated, pageCreated);
		if (result != 0) {
			WriteErr(39, result, kImport);
			ShowErrors(10, 2);
			return false;
		}
		moved = true;
		// Frames are not moved to a page that was just created; import_product removes them and
		// builds them again for that page.
		if (!pageCreated && !fInserted.IsEmpty()) {
			const PMRect_ b = GetElementBBox();
			result = MoveFramesTo(fInserted, PMPoint(b.Left(), b.Top()));
			preview_page(fPageRef, "Import_FramesMovedTo");
			if (result != 0) {
				WriteErr(40, result, kImport, { ToDouble(b.Left()), ToDouble(b.Top()), fPageNum });
				ShowErrors(11, 2);
				return false;
			}
		}
	}
	return true;
}

// When cleaning, the product's own frames are kept by moving them to fTmpLayer, and the other
// placed frames are removed. fInserted is emptied on both paths, since the caller imports the
// product again.
ErrorCode ImportFocus::remove_placed(const product* p)
{
	UIDList toRemove(fInserted.fDB);
	if (IsCleaning() && fTmpLayer && p->has_originals()) {
		UIDList order = fInserted;
		Arranger().SortItemsFrontToBack(&order);
		for (int32 i = 0; i < order.Length(); i++) {
			if (p->inserted->DoesNotContain(order[i]))
				toRemove.Append(order[i]);
			else
				IProductsServiceUtils::init()->move_frame_to_layer(order.GetRef(i), fTmpLayer, false);
		}
	}
	else
		toRemove = fInserted;
	const ErrorCode result = RemoveFrames(toRemove);
	preview_page(fPageRef, "Import_FramesRemoved");
	fInserted.Clear();
	if (result != 0) {
		WriteErr(41, result, kImport);
		ShowErrors(12, 2);
	}
	return result;
}

// Prepares, finds room, places and checks in a loop, which a rule, moved text or a new page can
// start again. Rule 1 succeeds once and placed frames are removed once per call, so neither can
// restart the loop without end.
ErrorCode ImportFocus::import_product(bool firstCall, bool continueCall, int32& oldGroup)
{
	product* p = fProduct;
	fNewPageOnTemplateChanges = true;
	bool preRulePending = true, mayRemove = true, createdByFix = false, pageCreated = false, firstAttempt = true,
		 sizeAccepted = true;
	ErrorCode result = -1;
	if (IsCleaning() && p->inserted)
		reset_product_wraps(p);
	for (;;) {  // restart point
		pageCreated = false;
		fEstimatedRect = PMRect_(0, 0, 0, 0);
		result = prepare_element(continueCall, createdByFix, firstAttempt);
		if (result != 0)
			return result;
		firstAttempt = false;
		bool useSnippet = true;
		result = find_room(pageCreated, useSnippet);
		if (!fElement)
			return -1;
		if ((firstCall || continueCall) && preRulePending) {
			bool again = false;
			result = ExecRule(1, again);
			preview_page(fPageRef, "Import_ExecRule_1");
			if (result != 0) {
				WriteErr(34, result, kImport);
				ShowErrors(6, 2);
				return result;
			}
			preRulePending = false;
			if (again)
				continue;
		}
		if (p->id.l1 <= 0 && !p->inserted)
			return 0;
		if (p->toDelete) {
			wlog("\n# Product ignored : The product is marked as 'to delete' by data pool.\n");
			return 0;
		}
		if (p->inserted) {
			LongintList checked;
			// Read before the content is placed, as the import may replace the frames through
			// which the old group is found.
			oldGroup = DataPanelGroupServices::get_top_vomragroup(*p->inserted, checked);
		}
		if (!import_content(useSnippet, result))
			return result;
		bool moved = false;
		const PMPoint p0 = fGridPosition;
		PageTemplatesTagData* e0 = fElement;
		if (!move_until_fits(pageCreated, sizeAccepted, moved, result) || result != 0)
			return result;
		if (fGridPosition != p0 && fElement == e0)
			moved = true;
		// Without a new page the frames stay, and after a move they are entered in the grid list
		// again; an empty fInserted then means text to import afresh. A new page without a move
		// was made before the content, so the frames already stand on it. A new page after a move
		// means that the frames were built for the former page and must be built again.
		if (!pageCreated) {
			if (moved) {
				if (fInserted.IsEmpty())
					continue;
				AddToGridFrames(fInserted);
			}
			break;
		}
		if (!moved)
			break;
		if (!mayRemove)
			return -1;
		mayRemove = false;
		result = remove_placed(p);
		if (result != 0)
			return result;
	}
	return after_placing(continueCall);
}

ErrorCode ImportFocus::after_placing(bool continueCall)
{
	ErrorCode result = 0;
	if (!IsTextframe()) {
		result = HandleOversets();
		preview_page(fPageRef, "Import_HandleOversets");
		// Overset that cannot be solved does not fail the product: its frames stay and the
		// remaining steps are skipped.
		if (result == -111101)
			return 0;
		if (result != 0) {
			WriteErr(42, result, kImport);
			ShowErrors(18, 2);
			return result;
		}
	}
	if (continueCall)
		return 0;
	if (fUnplaced.IsEmpty()) {
		// The script may add or remove frames through fInserted. Comparing with this copy finds
		// the added ones, which go into the lists that later steps measure or move, after frames
		// that are gone have been taken out.
		const UIDList before = fInserted;
		ExecChecksizeScript(20, fInserted, UIDList());
		preview_page(fPageRef, "Import_CheckSizeScript_20");
		if (fInserted != before) {
			UIDList added(fInserted.fDB);
			for (int32 i = 0; i < fInserted.Length(); i++)
				if (before.DoesNotContain(fInserted[i]))
					added.Append(fInserted[i]);
			RemoveRemoved(fLastContinues, "in build support (kAfterBuild)");
			RemoveRemoved(fGridFrames, "");
			for (ImportedObject* g : list_items(fGroups))
				RemoveRemoved(g->fFrames, "");
			// An empty fLastContinues means below that fInserted is measured. Filling it here
			// would leave the added frames alone to be measured.
			if (!fLastContinues.IsEmpty())
				AppendUIDList(fLastContinues, added);
			AppendUIDList(fGridFrames, added);
			IFrameLinkServiceUtils::change_tags(0, 57, fContinueID + 1, "", &added);
			for (int32 i = 0; i < added.Length(); i++)
				ShowBuildAdorner(added.GetRef(i), false);
			if (fGroups.length() > 0)
				AppendUIDList(fGroups.last()->fFrames, added);
		}
		bool again = false;
		result = ExecRule(2, again);
		preview_page(fPageRef, "Import_ExecRule_2");
		if (result != 0) {
			WriteErr(43, result, kImport);
			ShowErrors(13, 2);
			return result;
		}
	}
	if (!fInserted.IsEmpty() && IsGridPlace()) {
		// A placed product uses up its element, so fSeq goes from 3 to 4, say. With an empty box
		// the next product may take the same element.
		if (!IsNTo1Grid()) {
			const PMRect_ r = run_rect_of(fLastContinues.IsEmpty() ? fInserted : fLastContinues);
			if (r.Width() > 0 && r.Height() > 0)
				fSeq++;
		}
		else {
			UIDList measured = fInserted;
			// After continuations, frames whose tag 57 differs from fContinueID are left out, so
			// they do not push the next product further away.
			if (!fLastContinues.IsEmpty()) {
				measured = UIDList(fLastContinues.fDB);
				for (int32 i = 0; i < fLastContinues.Length(); i++) {
					long c = 0;
					cstring sv;
					IFrameLinkServiceUtils::get_tag_value(fLastContinues.GetRef(i), 57, c, sv, false);
					if (c == fContinueID)
						measured.Append(fLastContinues[i]);
				}
			}
			const PMRect_ r = run_rect_of(measured);
			// With direction 0, frames 120 wide and a distance of 5 add 125 to X; otherwise height
			// and distance are added to Y. An empty box adds nothing, not even the distance.
			if (fElement->GetBuildDirection() == 0) {
				if (r.Width() > 0)
					ChangeGridPosition(PMPoint(r.Width() + fElement->GetMinDistanceX(), 0), "import_3");
			}
			else if (r.Height() > 0)
				ChangeGridPosition(PMPoint(0, r.Height() + fElement->GetMinDistanceY()), "import_4");
		}
	}
	return 0;
}
