/*
 * Fills two tables of function pointers, one for page templates and one for snippets, with the
 * page-template, page-item and product services, and passes each on once it is filled. The lower
 * modules then call through the tables and need no product types. Separately, server rows become a
 * product list, with every value set through the service's selectors.
 */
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
	// Wrapped in a lambda because the hook passes only an id, while the lookup takes a second
	// argument.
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
	// The selector travels as a plain int32 and becomes the enum again only here.
	p.productvalue = [](void* pp, int32 selector, int32& number, cstring& text, UIDRef* ref, UIDList* list) {
		IProductsServiceUtils::get_productvalue(pp, static_cast<IProductsServiceUtils::value_selector>(selector),
			number, text, ref, list);
	};
	p.smart_group = &IPageItemsServiceUtils::get_smart_group;
	SnippetHandler::set_product_hooks(p);
}

clist* list_of_rows(const std::vector<services::product_row>& rows)
{
	using PS = IProductsServiceUtils;
	clist* list = PS::create_productlist();
	for (const services::product_row& r : rows) {
		void* p = PS::create_product(nullptr);
		// Both helpers hold this row's product pointer and fill the slot they don't use with 0 or
		// an empty string.
		const auto number = [p](PS::value_selector sel, SInt32 v) {
			PS::set_productvalue(p, sel, v, cstring(), nullptr, nullptr);
		};
		const auto text = [p](PS::value_selector sel, const cstring& v) {
			PS::set_productvalue(p, sel, 0, v, nullptr, nullptr);
		};
		number(PS::id, r.l1);
		number(PS::id2, r.l2);
		number(PS::id3, r.l3);
		number(PS::pageitemid, r.pageItemId);
		number(PS::docid, r.docId);
		text(PS::masterpage, r.masterpage);
		text(PS::grid, r.grid);
		text(PS::element, r.gridElement);
		number(PS::gridid, r.gridId);
		number(PS::elementid, r.gridElementId);
		number(PS::classid, r.classId);
		text(PS::row1, r.num);
		text(PS::row2, r.name);
		number(PS::substatement, r.panelId);
		text(PS::stringid, r.sid);
		number(PS::toDelete, r.forceDelete);
		// Position -1 appends, so the list keeps the order of the rows.
		PS::insertinto_productlist(list, p, -1, true);
	}
	return list;
}

}  // namespace products
