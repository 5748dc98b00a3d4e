// The product service's instance and value selectors (see productsservice.h).

#include "products/productsservice.h"

IProductsServiceUtils* IProductsServiceUtils::stProductsServiceUtils = nullptr;

IProductsServiceUtils* IProductsServiceUtils::init()
{
	if (!stProductsServiceUtils)
		stProductsServiceUtils = new IProductsServiceUtils();
	return stProductsServiceUtils;
}

int IProductsServiceUtils::selector_type(value_selector sel)
{
	switch (sel) {
	case masterpage:
	case grid:
	case element:
	case row1:
	case row2:
	case pre_ruleparams:
	case post_ruleparams:
	case adparams:
	case stringid:
	case snippet_attr: return kText;
	case textmodel:
	case layer: return kFrame;
	case originals: return kFrameList;
	default: return kNumber;
	}
}
