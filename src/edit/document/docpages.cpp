// Pages, sections and page boxes of documents: page counts, the first
// section's start number and numbering style, the first-page side, bleed and
// slug, page and spread references, the page-template display value.

#include "edit/document/docpages.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "sdk/resultcodes.h"

namespace document {

namespace {
// The page takes the size of the master page applied to it.
constexpr int32 kResizeToMasterPageSize = 0;

// The style providers of the page-number styles 0 to 9.
constexpr ClassID kStyleProviders[] = {37, 41, 42, 43, 44, 38, 39, 40, 46, 45};

// Whether page pageNum (1-based) of the front document is a left page.
bool left_page(int32 pageNum)
{
	cdocument* front = GetFrontDocument();
	cpage* page = front && pageNum >= 1 ? front->get_page(static_cast<uint32>(pageNum - 1)) : nullptr;
	return page && page->get_pagetype() == kLeftPage;
}

ErrorCode get_box(const UIDRef& docRef, int32 pageNum, PMRect_ cdocument::*box, PMRect_& out, bool16& uni)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return rowcodes::kDocNotFound;
	out = doc->*box;
	uni = out.left == out.top && out.top == out.right && out.right == out.bottom;
	if (!uni && pageNum != -2 && left_page(pageNum))
		std::swap(out.left, out.right);
	return 0;
}

ErrorCode set_box(const UIDRef& docRef, PMRect_ cdocument::*box, const PMRect_& value)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return rowcodes::kDocNotFound;
	doc->*box = value;
	return 0;
}
}  // namespace

int32 pages(const UIDRef* docRef)
{
	cdocument* doc = front(docRef);
	return doc ? doc->count_pages() : 0;
}

ErrorCode set_startpage(const UIDRef* docRef, int32 startPageNumber, int32 style)
{
	cdocument* doc = front(docRef);
	csection* section = doc && doc->fSections ? doc->fSections->QueryNthSection(0) : nullptr;
	if (!section)
		return -1;
	cdocument* frontDoc = GetFrontDocument();
	cpage* first = frontDoc ? frontDoc->get_page(0) : nullptr;
	if (!first)
		return -1;
	// The first page keeps its master through the new spread arrangement.
	cmasterspread* master = first->get_masterspread();
	if (style >= 0 && style <= 9)
		section->SetStyleInfo(kStyleProviders[style]);
	section->SetStartPageNumber(startPageNumber);
	doc->fStartWithRightPage = (startPageNumber % 2) != 0;
	doc->reshuffle_pages(false);
	first = frontDoc->get_page(0);
	if (!first)
		return -1;
	first->remove_master_overrides();
	first->set_masterspread(master, false, kResizeToMasterPageSize);
	return 0;
}

bool can_set_firstpagetype(const cdocument* doc)
{
	if (!doc || doc->count_masterspreads() == 0)
		return false;
	for (int32 i = 0; i < doc->count_masterspreads(); ++i) {
		const cmasterspread* m = doc->get_masterspread(static_cast<uint32>(i));
		if (!m || m->count_pages() != 1)
			return false;
	}
	return true;
}

void set_firstpagetype(int32 type, cdocument* doc)
{
	if (!doc)
		return;
	if (type != kUnisexPage && !can_set_firstpagetype(doc))
		type = kUnisexPage;
	const bool right = type != kLeftPage;
	if (doc->fStartWithRightPage == right)
		return;
	doc->fStartWithRightPage = right;
	// Page sides follow from the spreads.
	doc->reshuffle_pages(false);
}

ErrorCode get_masterpages(cdocument* doc, std::vector<idtype>& out)
{
	out.clear();
	const int32 n = doc->count_masterspreads();
	std::map<UID, cmasterspread*> byUID;
	for (int32 i = 0; i < n; ++i)
		if (cmasterspread* m = doc->get_masterspread(static_cast<uint32>(i)))
			byUID[GetUIDRef(m).GetUID()] = m;
	// Every master after the masters it is based on (a cycle is cut where
	// it closes).
	std::set<UID> done, walking;
	std::function<void(cmasterspread*)> visit = [&](cmasterspread* m) {
		const UID uid = GetUIDRef(m).GetUID();
		if (done.count(uid) || walking.count(uid))
			return;
		walking.insert(uid);
		const auto parent = byUID.find(m->fParent);
		if (m->fParent != UID(0) && parent != byUID.end())
			visit(parent->second);
		walking.erase(uid);
		done.insert(uid);
		PMString prefix, base;
		m->GetPrefix(&prefix);
		m->GetBasename(&base);
		const UID basedOn = parent != byUID.end() ? m->fParent : UID(0);
		out.push_back(idtype(static_cast<SInt32>(uid.Get()), m->count_pages(), static_cast<SInt32>(basedOn.Get()),
			cstring(prefix) + "-" + cstring(base)));
	};
	for (int32 i = 0; i < n; ++i)
		if (cmasterspread* m = doc->get_masterspread(static_cast<uint32>(i)))
			visit(m);
	return 0;
}

ErrorCode get_bleed(const UIDRef& docRef, int32 pageNum, PMRect_& bleed, bool16& uni)
{
	return get_box(docRef, pageNum, &cdocument::fBleed, bleed, uni);
}
ErrorCode get_slug(const UIDRef& docRef, int32 pageNum, PMRect_& slug, bool16& uni)
{
	return get_box(docRef, pageNum, &cdocument::fSlug, slug, uni);
}
ErrorCode set_bleed(const UIDRef& docRef, const PMRect_& bleed, bool16)
{
	return set_box(docRef, &cdocument::fBleed, bleed);
}
ErrorCode set_slug(const UIDRef& docRef, const PMRect_& slug, bool16)
{
	return set_box(docRef, &cdocument::fSlug, slug);
}

}  // namespace document
