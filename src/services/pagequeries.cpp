#include "services/pagequeries.h"

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "facades/itemref.h"

namespace {

// The page of the outermost page item holding ref, and its document.
cpage* page_of(const UIDRef& ref, cdocument** doc)
{
	chierarchy* item = item_of(ref);
	if (!item || !ref.fDB)
		return nullptr;
	chierarchy* top = item->get_top_frame();
	cpage* page = top ? top->get_page() : nullptr;
	*doc = ref.fDB->get_document();
	return page && *doc ? page : nullptr;
}

}  // namespace

int32 DataPanelPageServices::get_pagenum(const UIDRef& ref, bool, UIDRef* outRef)
{
	cdocument* doc = nullptr;
	cpage* page = page_of(ref, &doc);
	if (!page)
		return -1;
	const int32 num = doc->get_page_num(page);
	if (num > 0 && outRef)
		*outRef = page->fUIDRef;
	return num > 0 ? num : -1;
}

cstring DataPanelPageServices::get_page(const UIDRef& ref)
{
	cdocument* doc = nullptr;
	cpage* page = page_of(ref, &doc);
	const int32 num = page ? doc->get_page_num(page) : -1;
	if (num <= 0)
		return cstring();
	cstring label = page->fTitle;
	if (!label.empty())
		label += " ";
	return label + cstring(std::to_string(num));
}

UIDRef DataPanelPageServices::get_pageref(const UIDRef& frameRef)
{
	cdocument* doc = nullptr;
	cpage* page = page_of(frameRef, &doc);
	return page ? page->fUIDRef : UIDRef::gNull;
}

PMRect_ DataPanelPageServices::get_page_rect(const UIDRef& pageRef, bool checkBleedForFullPage, bool useMargins)
{
	if (!pageRef)
		return PMRect_();
	InterfacePtr<cpage> page(pageRef, IID_IPAGE);
	if (!page)
		return PMRect_();
	PMRect_ r(0, 0, page->fSize.x, page->fSize.y);
	if (checkBleedForFullPage) {
		const PMRect_& b = page->fBleed;
		return PMRect_(r.left - b.left, r.top - b.top, r.right + b.right, r.bottom + b.bottom);
	}
	if (!useMargins)
		return r;
	const PMRect_& m = page->fMargins;
	r.top += m.top;
	r.bottom -= m.bottom;
	if (page->get_pagetype() == kRightPage) {
		r.left += m.left;
		r.right -= m.right;
	} else {
		r.left += m.right;
		r.right -= m.left;
	}
	return r;
}

ErrorCode DataPanelPageServices::get_last_loaded_content(cstring& text, bool& text_defined, cstring& img,
	bool& img_defined)
{
	get_last_loaded_text(text, text_defined);
	get_last_loaded_img(img, img_defined);
	return 0;
}

ErrorCode DataPanelPageServices::reset_last_loaded_content()
{
	set_last_loaded_text(cstring(), false);
	set_last_loaded_img(cstring(), false);
	return 0;
}
