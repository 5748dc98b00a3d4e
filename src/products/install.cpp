#include "products/install.h"

#include "document/pagetemplates.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/snippets.h"

namespace products {

void install()
{
	pagetemplates::hooks h;
	h.find = [](long id) { return IPageTemplatesUIServiceUtils::find_pagetemplate(id, true); };
	h.open_file = &IPageTemplatesUIServiceUtils::open_pagetemplates_file;
	h.load_preview = &IPageTemplatesUIServiceUtils::load_preview;
	h.get_page_info = &IPageTemplatesUIServiceUtils::get_page_info;
	h.count_page_elements = &IPageTemplatesUIServiceUtils::count_page_elements;
	h.get_element_info_by_sequ = &IPageTemplatesUIServiceUtils::get_element_info_by_sequ;
	h.get_element_info_by_index = &IPageTemplatesUIServiceUtils::get_element_info_by_index;
	h.smart_group = &IPageItemsServiceUtils::get_smart_group;
	h.pageitem_name = [](long id) { return cstring(IPageItemsServiceUtils::get_name(id)); };
	pagetemplates::set_hooks(h);

	SnippetHandler::product_hooks p;
	p.productvalue = [](void* pp, int32 selector, int32& number, cstring& text, UIDRef* ref, UIDList* list) {
		IProductsServiceUtils::get_productvalue(pp, static_cast<IProductsServiceUtils::value_selector>(selector),
			number, text, ref, list);
	};
	p.smart_group = &IPageItemsServiceUtils::get_smart_group;
	SnippetHandler::set_product_hooks(p);
}

}  // namespace products
