// Rebuilding a document from an item list: see setitems.h.

#include "batch/setitems.h"

#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "products/productsservice.h"

namespace server {

namespace {

using PS = IProductsServiceUtils;

// The page template of the document's first page, or the id of the page
// template entry first in list (taken out of the list), stored on that page;
// then the re-flow of the document with the list.
ErrorCode rebuild(CmdContext& cmdContext, cdocument* doc, clist* list)
{
	const cpage* first = doc ? doc->get_page(0) : nullptr;
	if (!first)
		return kNoPageListErr;
	int32 templateID = get_template_id(first->fUIDRef);
	if (list->length() > 0 && PS::productvalue_number(list->get_object(0), PS::type) == 4) {
		templateID = PS::productvalue_number(list->get_object(0), PS::id);
		PS::release_product(list->remove(0));
	}
	set_template_id(first->fUIDRef, templateID);
	// The list stands for every product of the document: merged into the
	// products placed, those missing in it are removed, new ones inserted.
	clist* placed = PS::get_products_of_document(doc->fUIDRef, 1, UIDRef::gNull, true);
	if (placed)
		PS::compare_product_lists(list, placed, 0, false);
	cstring errmess;
	int32 failedProduct = -1;
	const ErrorCode result = PS::reorganize(doc->fUIDRef, placed ? placed : list, UIDRef::gNull, -1,
		static_cast<uint32>(get_build_flags(cmdContext)), errmess, failedProduct, cstring());
	if (placed)
		PS::release_productlist(placed, true);
	for (int32 i = 0; i < doc->count_spreads(); ++i)
		if (const cspread* spread = doc->get_spread(static_cast<uint32>(i)))
			utils::spread_changed(spread->fUIDRef);
	return result;
}

}  // namespace

ErrorCode set_items(CmdContext& cmdContext, const cstring& itemsXML)
{
	ErrorCode result = 0;
	clist* list =
		read_item_list(cmdContext, itemsXML, itemsXML.length() > 5 && itemsXML[0] == '<', "build", result);
	if (!list)
		return result;
	result = rebuild(cmdContext, document::doc_of(cmdContext.docRef), list);
	PS::release_productlist(list, true);
	return result;
}

}  // namespace server
