// The building engine: page templates, elements and page items during a
// build (FixPageTemplate, NextPageTemplate, ChangePageNum,
// GetInfosFromCurrentPage, FixPageElement, NextPageElement, FixPageItem).

#include <cstdlib>
#include <utility>
#include <vector>

#include "base/corestate.h"
#include "document/cpage.h"
#include "document/cmasteroverridelist.h"
#include "document/cmasterspread.h"
#include "document/pagetemplates.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "services/snippets.h"

namespace {

// Runs the page-template-applied script of the page; true when one ran.
bool run_template_applied_script(const UIDRef& pageRef, int32 scriptType, IProductsServiceUtils::products* list,
	IProductsServiceUtils::product* p)
{
	bool done = false;
	IPageTemplatesUIServiceUtils::template_applied(pageRef, scriptType, list, p, done);
	return done;
}

bool template_pagetype(int32 id, int32& value)
{
	cstring v;
	if (!IPageTemplatesUIServiceUtils::get_page_info(id, "pagetype", v))
		return false;
	value = static_cast<int32>(std::atol(v.c_str()));
	return true;
}

// The side rule: template value 1 does not face a right page, 2 not a left
// page; everything else matches.
bool side_matches(int32 templateType, PageType pt)
{
	return !((templateType == 1 && pt == kRightPage) || (templateType == 2 && pt == kLeftPage));
}

}  // namespace

void ImportFocus::page_template_error(ErrorCode res)
{
	const cstring msg(nullptr,
		"Page template '%s' (ID = %d) not found, not valid for page %d (%s) or has no valid oposite for the "
		"requested page type.\n\nOn document or page reorganizations the error mostly occurs if you are "
		"connected to a wrong data pool which does not have defined all page templates used by the document.",
		fPageTemplateName.c_str(), static_cast<int>(fPageTemplate), static_cast<int>(fPageNum),
		cstring(GetPageTypeString(fPageType)).c_str());
	append_error(msg, res, true);
}

// Checks fPageTemplate against fPageType and swaps it for its opposite when the side is wrong, so
// the member can differ after the call. Gives 1269 for an unknown template, 1270 when there is no
// fitting opposite and 1271 when the template has no first element. With setInfo it also writes
// the template to the page and changes the master, so fPageRef and fPageType must belong to the
// same page by then.
ErrorCode ImportFocus::FixPageTemplate(bool setInfo)
{
	fPageTemplateName = "";
	ErrorCode res = 0;
	int32 ptype = 0;
	if (fPageTemplate <= 0) {
		WriteErr(6, 1269, kFixPageTemplate);
		res = 1269;
	}
	else if (!template_pagetype(fPageTemplate, ptype)) {
		WriteErr(7, 1269, kFixPageTemplate);
		res = 1269;
	}
	else {
		if (!side_matches(ptype, fPageType)) {
			// Example: template 5 has type 1 and the page is a right one. If its opposite is 6
			// with type 2, fPageTemplate becomes 6 and passes the second side check. The member is
			// overwritten before the new template is checked, so the old ID is kept for the log.
			const int32 before = fPageTemplate;
			cstring v;
			IPageTemplatesUIServiceUtils::get_page_info(before, "oposite", v);
			fPageTemplate = static_cast<int32>(std::atol(v.c_str()));
			int32 otype = 0;
			if (fPageTemplate == 0) {
				WriteErr(8, 1270, kFixPageTemplate);
				res = 1270;
			}
			else if (!template_pagetype(fPageTemplate, otype)) {
				WriteErr(9, 1270, kFixPageTemplate, { before });
				res = 1270;
			}
			else if (!side_matches(otype, fPageType)) {
				WriteErr(10, 1270, kFixPageTemplate, { fPageTemplate, before });
				res = 1270;
			}
		}
		if (res == 0) {
			if (!IPageTemplatesUIServiceUtils::get_element_by_index(fPageTemplate, 0)) {
				WriteErr(11, 1271, kFixPageTemplate);
				res = 1271;
			}
		}
	}
	if (!setInfo)
		return res;
	if (fPageTemplate > 0) {
		cstring name;
		IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "name", name);
		fPageTemplateName = name;
		const PMRect_ none(0, 0, 0, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(fPageRef, kPageInfoID, idtype(fPageTemplate, 0, 0, ""), "",
			none, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(fPageRef, kPageInfoActivated, idtype(0, 0, 0, ""), "", none, 0);
		IPageTemplatesModelServiceUtils::set_pageinfo(fPageRef, kPageInfoBkLayers, fIgnoreLayersList);

		// The script gets the product that follows the template. Template entries are skipped:
		// with the list T1, T2, P1 and fProduct on T1, next is P1. Without a current product the
		// search starts at the head of the list.
		product* next = fProduct;
		if (fProducts && (!fProduct || fProduct->fType == product::kPageTemplate)) {
			next = nullptr;
			bool behind = !fProduct;
			for (product* p : list_items(*fProducts)) {
				if (!behind) {
					behind = p == fProduct;
					continue;
				}
				if (p->fType != product::kPageTemplate) {
					next = p;
					break;
				}
			}
		}
		if (run_template_applied_script(fPageRef, fRecDepth != 0 ? 3 : 2, fProducts, next)) {
			// A script that ran may have changed the layers stored on the page, so they are read
			// back and the ignored layers are worked out anew. The layout layers go in as copies,
			// because entries is cleared afterwards while fLayoutLayers keeps its own strings.
			StringList entries;
			IPageTemplatesModelServiceUtils::get_pageinfo(fPageRef, kPageInfoBkLayers, entries);
			for (cstring* e : list_items(fLayoutLayers))
				entries.insert(new cstring(*e), -1);
			FixIgnoreLayers(fDocRef, entries, false, true, fIgnoreLayers, fIgnoreLayersList, fTmpLayer);
			entries.clear(true);
		}
	}
	if (res != 0) {
		page_template_error(res);
		return res;
	}
	cpage* page = fPageRef ? dynamic_cast<cpage*>(fPageRef.get_data()) : nullptr;
	if (fPageTemplate > 0 && page) {
		const UID mp = GetMasterPage(false);
		if (mp.uid == 0)
			return 0;
		const UID current = page->get_masterspread() ? page->get_masterspread()->get_uidref().fUID : UID();
		// When the master changes, frames made by overrides of the old one must leave the lists of
		// the build first. Otherwise later steps would still move, measure or remove them. Several
		// overrides can name the same frame, so duplicates are left out.
		if (current != mp && page->fMasterOverrideList.OverrideCount() > 0) {
			UIDList gone(fPageRef.fDB);
			for (const auto& o : page->fMasterOverrideList.fOverrides)
				if (gone.DoesNotContain(o.second))
					gone.Append(o.second);
			for (int32 i = 0; i < gone.Length(); i++) {
				const UID u = gone[i];
				for (UIDList* l : { &fInserted, &fUnplaced }) {
					const int32 at = l->Location(u);
					if (at >= 0)
						l->Remove(at);
				}
			}
			RemoveFromGridFrames(gone);
			for (ImportedObject* g : list_items(fGroups))
				RemoveUIDList(g->fFrames, gone);
			if (fProducts)
				for (product* p : list_items(*fProducts))
					if (p->inserted)
						RemoveUIDList(*p->inserted, gone);
		}
		if (current == mp)
			return 0;
		cmasterspread* ms = dynamic_cast<cmasterspread*>(UIDRef(fPageRef.fDB, mp).get_data());
		if (ms)
			page->set_masterspread(ms, true, 0);
	}
	return 0;
}

ErrorCode ImportFocus::NextPageTemplate(bool setInfo)
{
	// import_page_template clears this flag around CreatePage, so that the template it has just
	// chosen is not replaced by a successor.
	if (!fDoNextPageTemplate)
		return 0;
	cstring v;
	// A successor of 12 makes 12 the new template. A missing, zero or negative one keeps the
	// current template, which still goes through FixPageTemplate because the page may be on the
	// other side.
	if (IPageTemplatesUIServiceUtils::get_page_info(fPageTemplate, "successor", v) && std::atol(v.c_str()) > 0)
		fPageTemplate = static_cast<int32>(std::atol(v.c_str()));
	const ErrorCode res = FixPageTemplate(setInfo);
	if (setInfo && res != 0)
		page_template_error(res);
	return res;
}

// The product's own element: a negative grid element id asks the sequence
// script, a positive one is the sequence.
static void apply_placement(ImportFocus& f)
{
	// Continued products (fRecDepth above 0) follow the flow of the elements and skip this. An
	// element ID of -7 runs sequence script 7, an ID of 4 sets fSeq to 4, and 0 leaves fSeq alone.
	if ((f.fUsePlacement || f.fUsePlacementAnyway) && f.fRecDepth == 0 && f.fProduct) {
		const int32 el = f.fProduct->fPlacement.fGridElementID;
		if (el < 0)
			f.ExecSeqScript(-el);
		else if (el > 0)
			f.fSeq = el;
	}
}

// Makes newPageNum the current page. The members are switched before the page is known to exist,
// so after a failed lookup they already name the new page, and a caller that wants to stay must
// put them back, as import_page_template does. A number of 0 or below is refused before the
// switch.
ErrorCode ImportFocus::ChangePageNum(int32 newPageNum, bool fixPageTemplate, bool logErrors,
	int32* oldPageTemplate, bool checkAgainstExistingFrames)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	if (oldPageTemplate)
		*oldPageTemplate = 0;
	if (newPageNum == fPageNum)
		return 0;
	if (newPageNum <= 0) {
		fErr = 1219;
		if (logErrors)
			WriteErr(12, 1219, kChangePageNum, { newPageNum });
		return -1;
	}
	const int32 old = fPageNum;
	fPageNum = 0;
	fPageRef = UIDRef::gNull;
	fPageType = kLeftPage;
	// The sequence goes back to 1 before the product's placement is applied; the other order would
	// lose the element that the product asks for.
	fSeq = 1;
	apply_placement(*this);
	fPageNum = newPageNum;
	fPageRef = srv->get_page_ref(fPageNum, fDocRef);
	fPageType = srv->get_pagetype(fPageRef);
	RemoveTextWraps(fProduct && fProduct->inserted ? *fProduct->inserted : UIDList());
	if (oldPageTemplate) {
		cstring n, l;
		*oldPageTemplate = GetTemplateOfPage(fPageRef, n, l);
	}
	if (fixPageTemplate) {
		if (!fPageRef) {
			append_error(cstring(nullptr, "Could not find document page %d (-1 is the current page).",
							 static_cast<int>(newPageNum)),
				1219, false);
			return 1219;
		}
		// One step for each page passed: going from 3 to 6 calls NextPageTemplate three times.
		// fPageRef is already the target, so the steps write to that page one after the other and
		// the last template stands.
		for (int32 n = old; n < newPageNum; n++) {
			const ErrorCode err = NextPageTemplate(true);
			fSeq = 1;
			if (err != 0) {
				if (logErrors)
					WriteErr(13, err, kChangePageNum, { n });
				return err;
			}
		}
		if (newPageNum < old)
			return -1;
		bool created = false;
		const ErrorCode err = FixPageElement(checkAgainstExistingFrames, false, created, UIDList());
		if (err != 0) {
			if (logErrors)
				WriteErr(14, err, kChangePageNum, { fPageTemplate });
			return err;
		}
		return 0;
	}
	FixPageTemplate(true);
	const ErrorCode res = fPageRef ? 0 : -1;
	if (res == -1 && logErrors)
		WriteErr(15, -1, kChangePageNum);
	return res;
}

// Takes over the template stored on page fPageNum. FixPageTemplate works with fPageRef and
// fPageType, so both must already belong to that page. A page without a stored template gives 0
// and ends in 1269.
ErrorCode ImportFocus::GetInfosFromCurrentPage()
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	const UIDRef page = srv->get_page_ref(fPageNum, fDocRef);
	if (!page) {
		WriteErr(16, 1219, kGetPageInfos);
		return 1219;
	}
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	fPageTemplate = IPageTemplatesModelServiceUtils::get_pageinfo(page, kPageInfoID, id, s, rc, r) == 0 ? id.l1 : 0;
	ErrorCode res = FixPageTemplate(true);
	if (res != 0) {
		WriteErr(17, res, kGetPageInfos, { static_cast<int32>(fPageType) });
		return res;
	}
	StringList entries;
	IPageTemplatesModelServiceUtils::get_pageinfo(page, kPageInfoBkLayers, entries);
	res = FixIgnoreLayers(fDocRef, entries, false, true, fIgnoreLayers, fIgnoreLayersList, fTmpLayer);
	if (res != 0) {
		fErrData1 = &entries;
		WriteErr(20, res, kGetPageInfos);
	}
	entries.clear(true);
	return res;
}

bool ImportFocus::covers_element(const UIDRef& f, const PMRect_& e)
{
	const PMRect_ r = IProductsServiceUtils::get_frame_rect(f, false);
	const PMRect_ i = Intersection(r, e);
	// Frames that merely touch the element do not count: with the element from 0 to 100 and a
	// frame from 100 to 150 the common width is 0.
	return i.Width() > 0 && i.Height() > 0;
}

// Starts at fSeq and moves on until an element is free, or until none is left and a page is
// created if that is allowed. On success fElement belongs to fSeq; on an error fElement is null,
// which import_product tests after find_room.
ErrorCode ImportFocus::FixPageElement(bool checkAgainstExistingFrames, bool canCreateNewPage, bool& pageCreated,
	const UIDList& ignoreThis)
{
	pageCreated = false;
	fElement = nullptr;
	ErrorCode res = 0;
	if (!fPageRef) {
		WriteErr(21, 1219, kFixPageElement, { fPageNum });
		res = 1219;
	}
	else {
		apply_placement(*this);
		fElement = IPageTemplatesUIServiceUtils::get_element_by_sequ(fPageTemplate, fSeq);
		if (fElement && checkAgainstExistingFrames) {
			UIDList frames;
			res = GetFramesOfPage(frames, fPageRef, false, false);
			if (res != 0) {
				fElement = nullptr;
				append_error(cstring(nullptr,
								 "Could not find the content for page %d. This step is required to determine if there "
								 "is enough space for the object to be inserted.",
								 static_cast<int>(fPageNum)),
					res, true);
			}
			else {
				const bool hasShapes = false;  // ReadShapes finds none here
				// Frames that can block: not ignored, not excepted, not kNothing;
				// frames whose net area is a path never block (their overlap
				// area is not computed here). Whether a frame of a box is
				// ignored is asked once it covers an element (0 not asked, 1
				// ignored, 2 not).
				std::vector<std::pair<UIDRef, int32>> blocking;
				for (int32 i = 0; i < frames.Length(); i++) {
					const UIDRef f = frames.GetRef(i);
					if (ignoreThis.Contains(f.fUID))
						continue;
					const int32 area = netto_area_type(f);
					if (area == 3)
						continue;
					if (area != 0 || hasShapes) {
						if (!OnIgnoreLayer(f, fIgnoreLayers, fUnplaced))
							netto_area_overlap(f, UIDRef::gNull);
						continue;
					}
					blocking.emplace_back(f, 0);
				}
				// The element's box, asked again when the element changes.
				PMRect_ e = GetElementBBox();
				for (size_t i = 0; i < blocking.size() && fElement;) {
					// Held by reference, so the answer of OnIgnoreLayer stays with the frame and
					// is not asked again when the loop starts over for another element.
					auto& [f, ignored] = blocking[i];
					bool blocks = covers_element(f, e);
					if (blocks) {
						if (ignored == 0)
							ignored = OnIgnoreLayer(f, fIgnoreLayers, fUnplaced) ? 1 : 2;
						blocks = ignored == 2;
					}
					if (!blocks) {
						i++;
						continue;
					}
					// A covered element is skipped and the frames are tested again from the start,
					// since one that passed for the old element may cover the new one. With frames
					// A and B, and B on element 1, A is checked again for element 2. The loop ends
					// when an element passes the whole list or none is left.
					fSeq++;
					fElement = IPageTemplatesUIServiceUtils::get_element_by_sequ(fPageTemplate, fSeq);
					e = GetElementBBox();
					i = 0;
				}
			}
		}
		if (res == 0 && !fElement && canCreateNewPage) {
			res = CreatePage("last element reached");
			if (res != 0) {
				WriteErr(22, res, kFixPageElement, { fPageNum, fPageTemplate });
				const cstring msg = res == -111101
					? cstring(nullptr,
						  "In at least one frame of the template the overset is not solveable. Threfore creating page "
						  "%d is blocked.",
						  static_cast<int>(fPageNum))
					: cstring(nullptr, "The page %d could not be created or inserted.", static_cast<int>(fPageNum));
				append_error(msg, res, true);
			}
			else {
				fElement = IPageTemplatesUIServiceUtils::get_element_by_sequ(fPageTemplate, fSeq);
				pageCreated = true;
			}
		}
		if (res == 0 && !fElement) {
			WriteErr(23, -111000, kFixPageElement, { fSeq, fPageTemplate });
			append_error(cstring(nullptr, "The page template '%s' (ID = %d) has no or no matching elements.",
							 fPageTemplateName.c_str(), static_cast<int>(fPageTemplate)),
				-111000, true);
			res = -111000;
		}
	}
	// A text frame from an earlier text element must not be filled further once the element is of
	// another kind.
	if (fElement && !fElement->IsTextframe())
		fTextFrame = UIDRef::gNull;
	fMustFixElement = false;
	if (IProductsServiceUtils::stBuildingProducts) {
		IProductsServiceUtils::stBuildingProducts->pageTemplateID = res == 0 ? fPageTemplate : 0;
		IProductsServiceUtils::stBuildingProducts->elementSeq = res == 0 ? fSeq : 0;
	}
	return res;
}

ErrorCode ImportFocus::NextPageElement(bool checkAgainstExistingFrames, bool canCreateNewPage, bool& pageCreated)
{
	DoFrameJustification();
	fSeq++;
	// With the placement on, FixPageElement would set fSeq back to the product's fixed element and
	// find_room would get the same element again. It is switched on afterwards whatever the
	// result, so that the next product can use its own placement.
	fUsePlacement = false;
	const ErrorCode res = FixPageElement(checkAgainstExistingFrames, canCreateNewPage, pageCreated, UIDList());
	fUsePlacement = true;
	if (res != 0)
		WriteErr(24, res, kNextPageElement,
			{ checkAgainstExistingFrames ? "YES" : "NO", pageCreated ? "YES" : "NO" });
	else if (IsNTo1Grid())
		OpenNextStrip(true, "NextPageElement");
	return res;
}

void ImportFocus::pageitem_error(ErrorCode res, const char* format)
{
	product_prefix();
	if (res != -1) {
		errmess += builderrors::error_text(res);
		errmess += "\r\r";
	}
	errmess += cstring(nullptr, format, static_cast<int>(fPageItem), static_cast<int>(fPageNum),
		cstring(GetPageTypeString(fPageType)).c_str());
	wlog("# ERROR while building products : %s\n", errmess.c_str());
}

void ImportFocus::snippet_key(idtype& key, int32& templateId) const
{
	key = idtype(0, 0, 0, "");
	if ((fSnippetMatches & 1) && fProduct)
		key = fProduct->id;
	templateId = 0;
	if (fSnippetMatches & 2) {
		long ids[6] = {};
		// Of a smart group a left page uses ids[0] and a right page ids[2] as the key. On a
		// kUnisexPage page, or without a group, the page item's own ID is used.
		templateId = fPageItem;
		if (IPageItemsServiceUtils::get_smart_group(fPageItem, ids) == 0 && ids[0] != 0 && fPageType != kUnisexPage)
			templateId = static_cast<int32>(fPageType == kLeftPage ? ids[0] : ids[2]);
	}
}

// Sets fPageItem and fEstimatedRect for the current page type. Several sources give the box and a
// later one replaces an earlier: the page item's size, a snippet, the product's own frames when
// cleaning, frames still unplaced. It must run again after a page is created, because the page
// item depends on the side.
ErrorCode ImportFocus::FixPageItem(bool resetHeight, bool doSet)
{
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	if (doSet)
		fPageItem = (((fFlags & kFlagStdPageItem) && fStdPageItem != 0) || !fProduct) ? fStdPageItem
																					   : fProduct->pageitem;
	fEstimatedRect = PMRect_(0, 0, 0, 0);
	int32 used = 0;
	const ErrorCode res = srv->get_pageitem_size(fEstimatedRect, fPageItem, fPageType, used);
	if (res == 0)
		fPageItem = used;
	fHasSnippet = false;
	if (fSnippetMatches != 0) {
		idtype key;
		int32 tid = 0;
		snippet_key(key, tid);
		std::vector<snippet> candidates;
		SnippetHandler::loadSnippets(key, tid, (fSnippetMatches & 4) ? fDocRef : UIDRef::gNull, candidates);
		snippet found;
		if (SnippetHandler::getSnippetFromList(key, tid, fPageType, candidates, found) == 0) {
			fEstimatedRect = PMRect_(0, 0, found.width, found.height);
			fHasSnippet = true;
		}
	}
	if (IsCleaning() && fRecDepth == 0 && fProduct && fPageItem == fProduct->pageitem && !fProduct->changedByUser &&
		fProduct->has_originals()) {
		const UIDList own = ExcludeContinueFrame(*fProduct->inserted, true);
		if (resetHeight) {
			// ResetToOriginalHeight takes no list, so own stands in fInserted during the call and
			// the former list comes back after it.
			const UIDList keep = fInserted;
			fInserted = own;
			ResetToOriginalHeight();
			fInserted = keep;
		}
		fEstimatedRect = GetItemsBounds(own, false, PMPoint(0, 0));
	}
	if (res != 0)
		pageitem_error(res,
			"Requested page item not found or not defined for the current page type.\nPage item : %d \nPage : %d "
			"\nPage type : %s ");
	else if (!fUnplaced.IsEmpty())
		fEstimatedRect = IProductsServiceUtils::get_frames_rect(fUnplaced, true, true, true);
	return res;
}
