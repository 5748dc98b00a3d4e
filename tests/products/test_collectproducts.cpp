// Collecting the products of a built document: template 1 of pool T with
// fourteen products (page items 101 to 114, text frames "P1" ... "P14")
// built, then read back in element order.

#include <gtest/gtest.h>

#include "built_pool.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;

}  // namespace

// The document built stands in front, or another one does (a script's
// productlist::establish names a document that is not in front): the
// products go onto the document built, the front document stays as it was.
TEST(CollectProducts, BuiltDocumentInElementOrder)
{
	testutil::build_env env;
	for (const bool inFront : {true, false}) {
	SCOPED_TRACE(inFront ? "in front" : "another document in front");
	cdocument other(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	other.append_pages(1);
	other.find_layer("Layer 1", true);
	testutil::built_document built(14, {}, inFront ? nullptr : &other);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	const UIDRef docRef = built.docRef;
	EXPECT_EQ(GetFrontDocument(), inFront ? built.doc : &other);
	EXPECT_EQ(other.count_pages(), 1);
	EXPECT_EQ(other.get_page(0)->get_pageframes().Length(), 0);

	clist* got = PS::get_products_of_document(docRef, 1, UIDRef::gNull, true);
	ASSERT_NE(got, nullptr);
	auto* collected = static_cast<PS::products*>(got);
	ASSERT_EQ(collected->length(), 15);
	struct row {
		int32 type;
		int32 id;
		int32 pageitem;
		int32 page;  // of the product's frame; of the entry for the template
	};
	row rows[15] = {{PS::product::kPageTemplate, 1, 0, 1}};
	for (int n = 1; n <= 14; ++n)
		rows[n] = {PS::product::kNormal, n, 100 + n, n == 14 ? 2 : 1};
	IProductsServiceUtils* srv = PS::init();
	for (int i = 0; i < 15; ++i) {
		PS::product* p = collected->get_object(i);
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(p->fType, rows[i].type) << i;
		EXPECT_EQ(p->id.l1, rows[i].id) << i;
		if (i == 0) {
			EXPECT_EQ(srv->get_page_num(p->original), 1);
			EXPECT_EQ(std::string(p->row1.c_str()), "Catalogue");
			continue;
		}
		EXPECT_EQ(p->pageitem, rows[i].pageitem) << i;
		ASSERT_TRUE(p->has_originals()) << i;
		EXPECT_EQ(p->inserted->fUIDs.size(), 1u) << i;
		EXPECT_EQ(srv->get_page_num(srv->get_page_ref(UIDRef(p->inserted->fDB, UID(p->inserted->fUIDs[0])), false)),
			rows[i].page)
			<< i;
	}
	PS::release_productlist(got, true);
	}
}
