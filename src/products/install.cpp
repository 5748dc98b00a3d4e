#include "products/install.h"

#include "document/pagetemplates.h"
#include "products/pagetemplatelist.h"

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
	pagetemplates::set_hooks(h);
}

}  // namespace products
