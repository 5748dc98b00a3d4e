// Collecting the products of a built document: template 1 of pool T with
// fourteen products (page items 101 to 114, text frames "P1" ... "P14")
// built, then read back in element order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/product_pool.h"
#include "../common/cache_scope.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/coreservices.h"

namespace {

using PS = IProductsServiceUtils;
namespace fs = std::filesystem;

// Pool T with the page items 101 to 114 as the current data pool.
struct collect_pool {
	testutil::temp_dir dir{"vomra-collect"};
	testutil::services_scope services;
	collect_pool()
	{
		fs::copy(fs::path(VOMRA_FIXTURES) / "pool_t", dir.path(), fs::copy_options::recursive);
		std::ifstream in(dir.file("pageitems.xml"));
		std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		std::string rows;
		for (int n = 1; n <= 14; ++n) {
			const std::string id = std::to_string(100 + n), name = "P" + std::to_string(n);
			rows += "<pageitem><id>" + id + "</id><name>" + name +
				"</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos><rightpos>100</rightpos>"
				"<bottompos>40</bottompos><spread><position></position><leftitem>0</leftitem><middleitem>0"
				"</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id></domain>"
				"<kind>frames</kind><memberships></memberships></pageitem>\n";
			std::ofstream(dir.file("pageitems/data/" + id + ".vezi"))
				<< "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkt:elementlist "
				   "xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" pluginRevision=\"24810\" "
				   "documentPath=\"\" documentName=\"p.vezi\">\n <settings last_used_uid=\"600\" "
				   "pageelements_shown=\"0\" default_pagewidth=\"600\" default_pageheight=\"800\" "
				   "facing_pages=\"false\" first_page_type=\"right\"/>\n <layers><layer name=\"Layer 1\" uid=\"110\" "
				   "visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" uilayer=\"1\" colorindex=\"0\"/>"
				   "</layers>\n <pages><page uid=\"160\" num=\"0\" width=\"600\" height=\"800\" pagetemplate=\"0\" "
				   "section_index=\"0\"/></pages>\n <elements>\n  <element id=\"201\" textmodel=\"501\" "
				   "chainParentID=\"0\" seq=\"0\">\n   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>\n"
				   "   <properties><bbox x=\"0\" y=\"0\" w=\"100\" h=\"40\" type=\"TextFrame\" layer=\"110\" "
				   "shape=\"Rectangle\" origin=\"lt\"/></properties>\n   <textcontent><paragraph><content "
				   "parastyle=\"[No paragraph style]\">"
				<< name << "</content></paragraph></textcontent>\n  </element>\n </elements>\n</vkt:elementlist>\n";
		}
		xml.insert(xml.rfind("</pageitems>"), rows);
		std::ofstream(dir.file("pageitems.xml")) << xml;
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));
	}
	~collect_pool()
	{
		testutil::release_product_pool();
	}
	collect_pool(const collect_pool&) = delete;
	collect_pool& operator=(const collect_pool&) = delete;
};

}  // namespace

TEST(CollectProducts, BuiltDocumentInElementOrder)
{
	collect_pool pool;
	testutil::Quiet quiet;
	testutil::temp_dir cacheDir{"vomra-collect-cache"};
	cache_scope cache{cacheDir.file("cache")};
	cdocument* oldFront = GetFrontDocument();
	auto* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	doc->append_pages(1);
	doc->find_layer("Layer 1", true);
	SetFrontDocument(doc);
	const UIDRef docRef = GetUIDRef(doc);

	PS::products list;
	for (int n = 1; n <= 14; ++n) {
		auto* p = new PS::product();
		p->id = idtype(n, 0, 0, "");
		p->pageitem = 100 + n;
		list.insert(p, -1);
	}
	cstring errmess;
	ASSERT_EQ(PS::establish_products(&list, errmess, docRef, 1, "", 1, 0, 0, 0, false, "", nullptr, ""), 0)
		<< errmess.c_str();
	list.clear(true);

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
	SetFrontDocument(oldFront);
	delete doc;
}
