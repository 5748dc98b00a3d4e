// Fuzz target of the XML forms of products and product lists. Goal: any
// text read as a product and as a product list ends without crash, leak or
// hang; what is read and written once reads back to the same text (for
// well-formed UTF-8 input).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "products/productrows.h"
#include "utf8_input.h"

namespace {

using PS = IProductsServiceUtils;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	const bool compare = fuzz::valid_utf8(data, size);
	if (product::record* p = product::product_from_xml(input)) {
		const cstring once = product::product_to_xml(p, "product");
		PS::release_product(p);
		product::record* q = product::product_from_xml(once);
		if (!q && compare)
			std::abort();
		const cstring twice = product::product_to_xml(q, "product");
		PS::release_product(q);
		if (compare && std::string(once.c_str()) != twice.c_str())
			std::abort();
	}
	product::list* l = product::productlist_from_xml(input);
	const cstring once = product::productlist_to_xml(l, "products", "cscript-products");
	PS::release_productlist(l, true);
	product::list* m = product::productlist_from_xml(once);
	const cstring twice = product::productlist_to_xml(m, "products", "cscript-products");
	PS::release_productlist(m, true);
	if (compare && std::string(once.c_str()) != twice.c_str())
		std::abort();
	return 0;
}
