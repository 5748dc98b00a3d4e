#pragma once
// Pool T with the page items 101 to 114 (text frames "P1" ... "P14",
// 100 x 40) as the current data pool, for the tests that build documents
// from products; the pool's lists are released again at the end.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/cache_scope.h"
#include "../common/product_pool.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/iapplication.h"
#include "edit/frame/frametemplate.h"
#include "items/chierarchy.h"
#include "products/build_request.h"
#include "products/importfocus.h"
#include "products/productsservice.h"
#include "services/coreservices.h"

namespace testutil {

struct collect_pool {
	testutil::temp_dir dir{"vomra-collect"};
	testutil::services_scope services;
	collect_pool()
	{
		// Page items loaded before (an engine made without pool loads an
		// empty list) would hide this pool's.
		release_product_pool();
		std::filesystem::copy(std::filesystem::path(VOMRA_FIXTURES) / "pool_t", dir.path(),
			std::filesystem::copy_options::recursive);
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
			std::ofstream(dir.file("pageitems/data/" + id + ".vezi")) << pageitem_vezi(name, 100, 40);
		}
		xml.insert(xml.rfind("</pageitems>"), rows);
		std::ofstream(dir.file("pageitems.xml")) << xml;
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));
	}
	~collect_pool() { release_product_pool(); }
	collect_pool(const collect_pool&) = delete;
	collect_pool& operator=(const collect_pool&) = delete;
};

// The pool with alerts quiet and a cache folder of its own.
struct build_env {
	collect_pool pool;
	Quiet quiet;
	temp_dir cacheDir{"vomra-build-cache"};
	cache_scope cache{cacheDir.file("cache")};
};

// A new front document (one 600 x 800 page, "Layer 1") with products 1 to
// count (page items 101 ...) built onto it with template 1: built holds the
// answer, errmess the build's text. With inFront given, that document stands
// in front during the build instead. The old front document comes back at
// the end.
struct built_document {
	cdocument* oldFront = GetFrontDocument();
	cdocument* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	UIDRef docRef;
	ErrorCode built = -1;
	cstring errmess;
	// A frame put onto the first page before the build, with the net area
	// type of its smart-item data.
	struct blocker {
		PMRect_ box;
		int32 nettoArea = 0;
		const char* layer = nullptr;  // a user layer of that name; "Layer 1" when null
	};
	explicit built_document(int count, const std::vector<blocker>& blockers = {}, cdocument* inFront = nullptr)
	{
		doc->append_pages(1);
		doc->find_layer("Layer 1", true);
		for (const blocker& b : blockers) {
			auto* h = new chierarchy(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), doc->get_page(0), b.box);
			if (b.layer) {
				h->fLayerUID = doc->find_layer(b.layer, true);
				doc->find_layer(h->fLayerUID, nullptr)->fIsUILayer = true;
			}
			frame::smart_item_data sd(h->get_uidref(), true);
			sd.nettoAreaType = b.nettoArea;
			sd.write();
		}
		SetFrontDocument(inFront ? inFront : doc);
		docRef = GetUIDRef(doc);
		IProductsServiceUtils::products list;
		for (int n = 1; n <= count; ++n) {
			auto* p = new IProductsServiceUtils::product();
			p->id = idtype(n, 0, 0, "");
			p->pageitem = 100 + n;
			list.insert(p, -1);
		}
		build_request request;
		request.list = &list;
		request.document = docRef;
		request.pageTemplate = 1;
		built = IProductsServiceUtils::establish_products(request, errmess);
		list.clear(true);
	}
	~built_document()
	{
		SetFrontDocument(oldFront);
		delete doc;
	}
	built_document(const built_document&) = delete;
	built_document& operator=(const built_document&) = delete;
};

// The frame of product n (1-based) of a built document, from the products
// read back; the null reference for none.
inline UIDRef frame_of(const UIDRef& docRef, int32 n)
{
	using P = IProductsServiceUtils::product;
	clist* got = IProductsServiceUtils::get_products_of_document(docRef, 1, UIDRef::gNull, true);
	UIDRef f;
	for (P* p : list_items(*static_cast<IProductsServiceUtils::products*>(got)))
		if (p->fType == P::kNormal && p->id.l1 == n && p->has_originals())
			f = p->inserted->GetRef(0);
	IProductsServiceUtils::release_productlist(got, true);
	return f;
}

inline PMPoint left_top(const UIDRef& f)
{
	const PMRect_ r = IProductsServiceUtils::get_frame_rect(f, false);
	return PMPoint(r.Left(), r.Top());
}

}  // namespace testutil
