// Re-flowing pages built from page templates: see batchreorganize.h.

#include "batch/batchreorganize.h"

#include "base/corestate.h"
#include "batch/docsetup.h"
#include "batch/groupmoves.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/foskhelper.h"
#include "facades/zorder.h"
#include "products/productsservice.h"
#include "sdk/calert.h"

namespace server {

// Re-flows products from the first frame found at or behind a page, after checking that the page
// carries a template. reorganize settles the level, find_start_frame looks for the start, the
// product service does the work, and then the changed spreads are marked and the document is
// saved. page_applygrid writes a grid first and then takes the same path. The flag below is shared
// by all calls, so the alert comes up once.
bool stNoTemplateAlerted = false;

namespace {

cdocument* page_document(const UIDRef& pageRef) { return pageRef.fDB ? pageRef.fDB->get_document() : nullptr; }

// The first frame (by left, then top edge) from the page at the 0-based
// position first of the document on; the null reference when the pages from
// there on have no frames or their frames cannot be listed.
UIDRef find_start_frame(const UIDRef& docRef, cdocument* doc, int32 first)
{
	FoskHelper fosk;
	// A negative first gives the null reference at once, since the loop body never runs.
	for (int32 i = first; i >= 0 && i < doc->count_pages(); ++i) {
		const cpage* page = doc->get_page(static_cast<uint32>(i));
		UIDList frames(docRef.GetDataBase());
		// A page that cannot be listed ends the search; only a page listed with no frames passes
		// it on to the next.
		if (!page || fosk.get_page_frames(docRef, page->fUIDRef, frames, false) != 0)
			break;
		if (frames.Length() > 0) {
			UIDRefList sorted(frames);
			const UIDList ordered = sorted.sortByPosition();
			const UIDRef start = ordered.GetRef(0);
			wlog("# Reorganize starting at frame %d\n", static_cast<int>(start.GetUID().uid));
			return start;
		}
		wlog("# No frames found on page %d, trying next page ...\n", static_cast<int>(page->fUIDRef.GetUID().uid));
	}
	return UIDRef::gNull;
}

// Marks the spreads a re-flow at reorg from the page may have changed.
void mark_changed_spreads(cdocument* doc, const cpage* page, ReorganizeLevel reorg)
{
	const int32 count = doc->count_spreads();
	int32 from = 0, to = count;
	// FULL marks spreads 0 to count, including those before the page. With the page on spread 2 of
	// 5, SUBSEQUENT marks 2 to 4 and PAGE marks 2 alone.
	if (reorg != ReorganizeLevel::FULL) {
		from = doc->get_spread_index(doc->spread_of(page));
		if (from < 0)
			return;
		to = reorg == ReorganizeLevel::SUBSEQUENT ? count : from + 1;
	}
	for (int32 i = from; i < to; ++i)
		if (const cspread* spread = doc->get_spread(static_cast<uint32>(i)))
			utils::spread_changed(spread->fUIDRef);
}

}  // namespace

ErrorCode reorganize(CmdContext& cmdContext, const UIDRef& pageRef, const UIDRef& behindRef, ReorganizeLevel reorg,
	bool, bool)
{
	// NONE has to be answered before the test below, which would turn it into FULL.
	if (reorg == ReorganizeLevel::NONE)
		return 0;
	// Any other code (the word SPREAD, an unknown word) re-flows as FULL.
	if (reorg != ReorganizeLevel::PAGE && reorg != ReorganizeLevel::SUBSEQUENT)
		reorg = ReorganizeLevel::FULL;
	if (get_template_id(pageRef) <= 0) {
		if (!stNoTemplateAlerted) {
			stNoTemplateAlerted = true;
			CAlert::ErrorAlert(
				"# Vomra API Call 'reorganize' can't reorgnize pages without page template.\nThis is a call to the "
				"Vomra 2 products building machine.\nThis MACHINE IS NOT SUPPORTED by vomra_pdf.");
		}
		return -1;
	}
	set_template_id(pageRef, get_template_id(pageRef));
	cdocument* doc = page_document(pageRef);
	const cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	if (!doc || !page)
		return -1;
	const UIDRef docRef = doc->fUIDRef;
	const int32 pageNum = doc->get_page_num(pageRef);

	// pageNum counts from 1 and the search from 0, so page 3 starts at index 2.
	const UIDRef start = find_start_frame(docRef, doc, pageNum - 1);
	// Finding no frame is no failure: the spreads are still marked and the document is still
	// saved.
	if (!start) {
		wlog("# Start frame is empty, skip reorganize\n");
	} else {
		// This must come before get_build_flags, which reads the option and turns it into a flag
		// bit.
		if (reorg == ReorganizeLevel::SUBSEQUENT)
			cmdContext.setValue(CmdContext::kPreferExistingPages, CmdContext::kString, "true");
		const uint32 flags = static_cast<uint32>(get_build_flags(cmdContext));
		// Only PAGE passes a page number as limit; the other levels pass 0.
		const int32 pageLimit = reorg == ReorganizeLevel::PAGE ? pageNum : 0;
		UIDRef behind;
		if (reorg == ReorganizeLevel::SUBSEQUENT)
			behind = behindRef ? behindRef : start;
		cstring errmess;
		int32 failedProduct = -1;
		const ErrorCode result = IProductsServiceUtils::reorganize(docRef, nullptr, behind, pageLimit, flags, errmess,
			failedProduct, cstring());
		wlog("# Reorganize done with result code %d\n", static_cast<int>(result));
		// A failed re-flow returns before any spread is marked or the document is saved.
		if (result != 0) {
			wlog("*****************************\n*\n* WARNING!\n* Error while reorganizing products:\n* '%s'\n* Failed "
				 "Product: %d\n*\n*****************************\n",
				errmess.c_str(), static_cast<int>(failedProduct));
			return result;
		}
	}
	mark_changed_spreads(doc, page, reorg);
	return utils::save_document(docRef, false);
}

ErrorCode page_applygrid(CmdContext& cmdContext, const UIDRef& pageRef, long gridID, ReorganizeLevel reorg)
{
	// If the grid cannot be written there is no re-flow. A grid already written is not taken back
	// when the re-flow fails, and at NONE reorganize returns 0 before its save.
	cdocument* doc = page_document(pageRef);
	if (!doc || utils::set_pagegrid(doc->fUIDRef, pageRef, gridID) != 0)
		return -1;
	return reorganize(cmdContext, pageRef, UIDRef::gNull, reorg, true, true);
}

}  // namespace server
