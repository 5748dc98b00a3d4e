// page_stream: a document's PDF written while a build adds its pages
// (pagestream.h).

#include "document/pagestream.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/clogfile.h"
#include "base/typedlists.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pdfrun.h"
#include "document/vezi_annotation.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "settings/args.h"
#include "text/ctextvariable.h"

namespace {

// Whether item and every member it holds stand outside text chains.
bool outside_chains(chierarchy* item)
{
	if (item->fNext || item->fPrev)
		return false;
	if (chierarchies* members = item->fGroupData ? item->fGroupData->get_children_list() : nullptr) {
		clist_iterator<chierarchy> it(members);
		for (chierarchy* m = it.first(); m; m = it.next())
			if (!outside_chains(m))
				return false;
	}
	return true;
}

// Ends the export of the stories of item and of its members (drawn on page).
ErrorCode end_texts(chierarchy* item, cpage* page, PDF* pdf)
{
	ErrorCode result = 0;
	if (item->get_type() == chierarchy::kTypeText) {
		cdocobject* parent = item->fParent;
		item->set_drawing_page(page);
		result = item->export_(pdf, cdocobject::kExportDone, true);
		item->set_drawing_page(nullptr);
		item->fParent = parent;
	}
	if (chierarchies* members = item->fGroupData ? item->fGroupData->get_children_list() : nullptr) {
		clist_iterator<chierarchy> it(members);
		for (chierarchy* m = it.first(); m && result == 0; m = it.next())
			result = end_texts(m, page, pdf);
	}
	return result;
}

// Whether every frame of the chain of item is a text frame of its own on
// a page before the 0-based document position bound.
bool chain_before(cdocument& doc, chierarchy* item, int32 bound)
{
	const auto before = [&](chierarchy* f) {
		cdocobject* parent = f->fParent;
		if (f->fGroupData || !parent || parent->fInterfaceID != IID_IPAGE)
			return false;
		const int32 at = doc.get_page_index(parent->fUIDRef.fUID);
		return at >= 0 && at < bound;
	};
	// The frames after item first: a chain running on to a later page is
	// told at its next frame, not after a walk over all it has placed.
	for (chierarchy* f = item; f; f = f->fNext)
		if (!before(f))
			return false;
	for (chierarchy* f = item->fPrev; f; f = f->fPrev)
		if (!before(f))
			return false;
	return true;
}

// The frames of the chain that ends at tail, first to last, when each is a
// text frame of its own on a page before the 0-based document position
// written; empty otherwise.
std::vector<chierarchy*> written_chain(cdocument& doc, chierarchy* tail, int32 written)
{
	std::vector<chierarchy*> chain;
	if (!chain_before(doc, tail, written))
		return chain;
	for (chierarchy* f = tail; f; f = f->fPrev)
		chain.push_back(f);
	return {chain.rbegin(), chain.rend()};
}

// Whether all items of spread leave it once the pages before the 0-based
// document position bound are written: none is in a chain running on to a
// later page (or held in a group).
bool spread_releasable(cdocument& doc, cspread* spread, int32 bound)
{
	clist_iterator<cpage> pages(&spread->fPages);
	for (cpage* page = pages.first(); page; page = pages.next()) {
		clist_iterator<chierarchy> it(&page->fChildren);
		for (chierarchy* item = it.first(); item; item = it.next())
			if (!outside_chains(item) && !chain_before(doc, item, bound))
				return false;
	}
	return true;
}

// The document's layers in their order, each with whether it is visible.
std::vector<std::pair<UID, bool>> layer_states(cdocument& doc)
{
	std::vector<std::pair<UID, bool>> states;
	clist_iterator<clayer> it(&doc.fLayers);
	for (clayer* layer = it.first(); layer; layer = it.next())
		states.emplace_back(layer->fUIDRef.fUID, layer->IsVisible() != 0);
	return states;
}

// Whether the layers of states are still the document's, in their order and
// as visible as they were (layers made since hold nothing of pages written).
bool layers_stand(cdocument& doc, const std::vector<std::pair<UID, bool>>& states)
{
	size_t at = 0;
	for (const std::pair<UID, bool>& layer : layer_states(doc)) {
		const UID uid = layer.first;
		if (at < states.size() && states[at].first == uid) {
			if (states[at++].second != layer.second)
				return false;
		} else if (std::any_of(states.begin(), states.end(), [&](const auto& s) { return s.first == uid; })) {
			return false;
		}
	}
	return at == states.size();
}

}  // namespace

page_stream::page_stream(cdocument& doc, const cstring& path, const cstring& pdflog)
	: fDoc(doc), fPath(path), fLog(pdflog)
{
}

page_stream::~page_stream() = default;

bool page_stream::document_allows(cdocument& doc)
{
	if (doc.fAnnotations.length() > 0 || doc.fNumberingLists.length() > 0)
		return false;
	const ctextvariabletable* table = doc.fTextVariables.get();
	for (int32 i = 0; table && i < table->GetNumVariables(); ++i) {
		switch (table->QueryNthVariable(i)->GetBaseTypeID()) {
		case ctextvariable::kLastPage:
		case ctextvariable::kXRefPageNumber:
		case ctextvariable::kXRefChapterNumber:
		case ctextvariable::kRunningPara:
		case ctextvariable::kRunningChar:
			return false;
		default:
			break;
		}
	}
	return true;
}

bool page_stream::written_pages_stand(bool items)
{
	if (fPages == 0)
		return true;
	bool stand = fDoc.get_page_index(fLastPage) == fPages - 1;
	if (stand) {
		cspread* last = fDoc.get_spread(static_cast<uint32>(fSpreads - 1));
		cpage* page = last ? last->get_page(static_cast<uint32>(last->count_pages() - 1)) : nullptr;
		stand = page && page->fUIDRef.fUID == fLastPage;
	}
	if (stand && fDoc.page_changes() != fPageChanges) {
		// Pages moved or swapped among those written keep their count and
		// the last one in place.
		size_t at = 0;
		for (int32 i = 0; i < fSpreads && stand; ++i) {
			cspread* sp = fDoc.get_spread(static_cast<uint32>(i));
			stand = sp && sp->count_pages() == fSpreadPages[static_cast<size_t>(i)];
			for (int32 k = 0; stand && k < fSpreadPages[static_cast<size_t>(i)]; ++k) {
				cpage* page = sp->get_page(static_cast<uint32>(k));
				stand = page && page->fUIDRef.fUID == fWrittenPages[at++];
			}
		}
		if (stand)
			fPageChanges = fDoc.page_changes();
	}
	if (stand && items) {
		// Nothing was placed on a page written or taken off it since, and
		// their layers stand as they did.
		stand = layers_stand(fDoc, fLayers);
		size_t at = 0, kept = 0;
		for (int32 i = 0; i < fSpreads && stand; ++i) {
			cspread* sp = fDoc.get_spread(static_cast<uint32>(i));
			for (int32 k = 0; stand && k < fSpreadPages[static_cast<size_t>(i)]; ++k) {
				cpage* page = sp->get_page(static_cast<uint32>(k));
				const int32 n = fPageItems[at++];
				stand = page->count_children() == n;
				for (int32 c = 0; stand && c < n; ++c)
					stand = page->get_nth(c)->fUIDRef.fUID == fKeptItems[kept++];
			}
		}
	}
	return stand || changed_afterwards();
}

bool page_stream::changed_afterwards()
{
	CAlert::ErrorAlert("The pages written while building products were changed afterwards: no PDF is written.");
	return false;
}

bool page_stream::notes_stand()
{
	if (!gArgs || !gArgs->annotations || fDoc.fAnnotations.length() == 0)
		return true;
	// Every note came after the first page written (a note before keeps the
	// stream from writing): none may belong to a written page, and one on a
	// frame or group must be found on a later page (it may name an item
	// released).
	std::unordered_set<cannotation*> later;
	const int32 count = fDoc.count_spreads();
	for (int32 i = 0; i < count; ++i) {
		cspread* sp = fDoc.get_spread(static_cast<uint32>(i));
		for (int32 k = 0, n = sp ? sp->count_pages() : 0; k < n; ++k) {
			const std::vector<cannotation*> notes = fDoc.notes_of_page(sp->get_page(static_cast<uint32>(k)));
			if (i < fSpreads && !notes.empty())
				return changed_afterwards();
			later.insert(notes.begin(), notes.end());
		}
	}
	clist_iterator<cannotation> it(&fDoc.fAnnotations);
	for (cannotation* note = it.first(); note; note = it.next())
		if ((note->referenceType == cannotation::kReferenceTypeFrame ||
				note->referenceType == cannotation::kReferenceTypeVomraGroup) &&
			later.count(note) == 0)
			return changed_afterwards();
	return true;
}

void page_stream::pages_final(int32 open)
{
	if (fStopped || fFinished || fResult != 0)
		return;
	if (open < 1 || !document_allows(fDoc)) {
		fStopped = true;
		return;
	}
	if (!written_pages_stand(false)) {
		fResult = -1;
		return;
	}
	// The spreads after those written whose pages all come before open.
	std::vector<cspread*> ready;
	const int32 count = fDoc.count_spreads();
	int32 pages = fPages;
	for (int32 i = fSpreads; i < count; ++i) {
		cspread* sp = fDoc.get_spread(static_cast<uint32>(i));
		const int32 n = sp ? sp->count_pages() : 0;
		if (n == 0)
			break;
		const int32 last = fDoc.get_page_num(sp->get_page(static_cast<uint32>(n - 1)));
		if (last < 1 || last >= open)
			break;
		pages += n;
		ready.push_back(sp);
	}
	// A written page keeps nothing a script could still change: the spreads
	// wait from the first one whose items do not all leave it (a chain
	// running on to a page not written with it), which may hold back a chain
	// of an earlier one in turn.
	for (size_t i = 0; i < ready.size();)
		if (spread_releasable(fDoc, ready[i], pages)) {
			++i;
		} else {
			while (ready.size() > i) {
				pages -= ready.back()->count_pages();
				ready.pop_back();
			}
			i = 0;
		}
	if (ready.empty())
		return;
	if (!fRun) {
		fRun = std::make_unique<pdf_run>(fDoc, fLog);
		// The page count is not known yet.
		fResult = fDoc.open_export(fPath, *fRun, nullptr, 0, fPlace);
		if (fResult == 0 && !fRun->is_open())
			fResult = -1;
		if (fResult != 0)
			return;
		fDoc.set_export_states(false);
		fLayers = layer_states(fDoc);
	}
	fResult = write(ready);
}

void page_stream::export_problems(bool restore)
{
	// Images the build looked for between the steps are no problem of the
	// export (as before a whole export, whose start forgets them).
	if (restore) {
		fDoc.fMissingImages = fMisses;
		fDoc.fShowEPSMessage = fEPS;
	} else {
		fMisses = fDoc.fMissingImages;
		fEPS = fDoc.fShowEPSMessage;
	}
}

ErrorCode page_stream::write(const std::vector<cspread*>& spreads)
{
	fDoc.set_export_states(true);
	export_problems(true);
	ErrorCode result = fRun->write_spreads(spreads, nullptr);
	export_problems(false);
	for (cspread* sp : spreads) {
		const int32 n = sp->count_pages();
		fPages += n;
		fSpreadPages.push_back(n);
		for (int32 k = 0; k < n; ++k) {
			cpage* page = sp->get_page(static_cast<uint32>(k));
			fWrittenPages.push_back(page ? page->fUIDRef.fUID : UID());
		}
	}
	for (cspread* sp : spreads)
		if (result == 0)
			release(sp);
	// What stays on the pages written (nothing unless a story could not be
	// ended there).
	for (cspread* sp : spreads)
		for (int32 k = 0, n = sp->count_pages(); k < n; ++k) {
			cpage* page = sp->get_page(static_cast<uint32>(k));
			const int32 items = page ? page->count_children() : 0;
			fPageItems.push_back(items);
			for (int32 i = 0; i < items; ++i)
				fKeptItems.push_back(page->get_nth(i)->fUIDRef.fUID);
		}
	fSpreads += static_cast<int32>(spreads.size());
	cspread* last = spreads.back();
	if (cpage* page = last->get_page(static_cast<uint32>(last->count_pages() - 1)))
		fLastPage = page->fUIDRef.fUID;
	fDoc.set_export_states(false);
	return result;
}

void page_stream::release(cspread* spread)
{
	clist_iterator<cpage> pages(&spread->fPages);
	for (cpage* page = pages.first(); page; page = pages.next()) {
		// Items outside chains, and the chains that end on this page once
		// all their frames are written (their first frame ends the story).
		std::vector<chierarchy*> items;
		std::vector<std::vector<chierarchy*>> chains;
		clist_iterator<chierarchy> it(&page->fChildren);
		for (chierarchy* item = it.first(); item; item = it.next()) {
			if (outside_chains(item))
				items.push_back(item);
			else if (item->fPrev && !item->fNext)
				if (std::vector<chierarchy*> chain = written_chain(fDoc, item, fPages); !chain.empty())
					chains.push_back(std::move(chain));
		}
		// Those whose stories end leave the page together.
		std::vector<chierarchy*> ended;
		ended.reserve(items.size());
		for (chierarchy* item : items)
			if (end_texts(item, page, fRun->kit()) == 0)
				ended.push_back(item);
		fReleased += page->rmv_children(ended, true);
		for (const std::vector<chierarchy*>& chain : chains) {
			if (end_texts(chain.front(), static_cast<cpage*>(chain.front()->fParent), fRun->kit()) != 0)
				continue;
			// Each frame hands the story on to the next; the last deletes it.
			for (chierarchy* f : chain)
				static_cast<cpage*>(f->fParent)->rmv_child(f, true);
			fReleased += static_cast<int64_t>(chain.size());
		}
	}
}

ErrorCode page_stream::finish()
{
	if (fFinished)
		return fResult;
	fFinished = true;
	if (!fRun)
		return fDoc.export_to_doc(fPath, fLog, nullptr);
	clogfile::write("# %ld pages written while the build went on, %lld of their page items released\n",
		static_cast<long>(fPages), static_cast<long long>(fReleased));
	ErrorCode result = fResult;
	if (result == 0 && !written_pages_stand(true))
		result = -1;
	if (fRun->is_open()) {
		if (result == 0) {
			std::vector<cspread*> rest;
			const int32 count = fDoc.count_spreads();
			for (int32 i = fSpreads; i < count; ++i)
				rest.push_back(fDoc.get_spread(static_cast<uint32>(i)));
			fDoc.set_export_states(true);
			export_problems(true);
			result = notes_stand() ? fRun->write_spreads(rest, nullptr) : -1;
		} else {
			fDoc.set_export_states(true);
			export_problems(true);
		}
		result = fRun->close(result);
	}
	fDoc.end_export(fPath, fPlace, result);
	fRun.reset();
	fResult = result;
	return result;
}
