#pragma once
// The product:: and productlist:: rows of the script language: products and
// product lists of the product service handed to scripts, their values by
// selector, their XML forms, and product lists loaded from XML data files,
// CSV files, data-pool connections and XML trees, placed onto documents
// by the product service and read back from them.
// The driver adds the tables to the host's at start-up (script::add_rows).
//
// Ownership: a product may sit in several lists and be named by a handle of
// the run at the same time. It is deleted once, when the last of them lets
// it go: a list that is released or cleared with its products deletes those
// that no other list holds (ending the run's handles of them first), and a
// handle that ends deletes its product unless a list holds it. A product
// allocated with the stack flag gets a handle without a registration; it
// must be released by product::release.
//
// Threads: main thread only; the bookkeeping of products is not guarded.

#include <initializer_list>
#include <vector>

#include "base/cstring.h"
#include "products/productsservice.h"
#include "script/interpreter/intrinsic.h"

class XMLNode;

namespace product {

typedef IProductsServiceUtils::product record;
typedef IProductsServiceUtils::products list;

// The XML forms: a product (rootElementName "product" by default; its
// envelope attributes unless suppressType) and a product list.
XMLNode* product_to_node(record* p, const cstring& rootElementName, bool suppressType);
cstring product_to_xml(record* p, const cstring& rootElementName);
cstring productlist_to_xml(list* l, const cstring& rootElementName, const cstring& typeName);
// A new product read from the node's subtree (each value the first element
// of its name, depth first); never null.
record* product_from_node(XMLNode* node);
// A new product from the text; null when the text does not parse.
record* product_from_xml(const cstring& text);
// A new list of the products of the root's "product" children; empty when
// the text does not parse.
list* productlist_from_xml(const cstring& text);

// Products a caller lends to a run (those of its lists and one product):
// while the record lives no handle or list of the run deletes them; they
// stay the caller's. The lists must outlive the record.
class lent_products {
public:
	lent_products(std::initializer_list<list*> lists, record* p);
	~lent_products();
	lent_products(const lent_products&) = delete;
	lent_products& operator=(const lent_products&) = delete;
	// Whether p is the lent product or in one of the lent lists.
	bool holds(record* p) const;

private:
	std::vector<list*> fLists;
	record* fProduct;
};
// A handle of the run for the new list l, which then holds its products as
// a list of the rows does; 0 for null.
int64_t productlist_handle(script::cinterpreter& ip, list* l);

extern const script::rowtable kProductRows;
extern const script::rowtable kProductListRows;

}  // namespace product
