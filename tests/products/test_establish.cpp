// Establishing products: the early ends of a build (no document, nothing
// buildable, skipped products), the log of the call, the product-list
// report and the names of page items.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "document/iapplication.h"
#include "products/build_request.h"
#include "products/establish.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;

PS::product* new_product(int32 id, int32 pageitem, const char* s = "")
{
	auto* p = new PS::product();
	p->id = idtype(id, 0, 0, s);
	p->pageitem = pageitem;
	return p;
}

// The request of a build of list onto doc from page 1.
build_request request_of(PS::products* list, const UIDRef& doc, int32 pageItem = 0, int32 flags = 0,
	PS::EstablishData* edata = nullptr)
{
	build_request r;
	r.list = list;
	r.document = doc;
	r.defaultPageItem = pageItem;
	r.options = build_options(flags);
	r.edata = edata;
	return r;
}

// A page item of the page-item list for one test.
struct ListedPageitem {
	PS::simple* s;
	ListedPageitem(int32 id, const char* name)
		: s(new PS::simple(id, cstring(name), cstring(), PMRect_(), 0, 0, 0, 0, 0, 0, 1, 0, 0))
	{
		PS::stPageitems.insert(s, -1);
	}
	~ListedPageitem()
	{
		PS::stPageitems.remove_object(s);
		delete s;
	}
	ListedPageitem(const ListedPageitem&) = delete;
	ListedPageitem& operator=(const ListedPageitem&) = delete;
};

}  // namespace

TEST(Establish, TemplateNames)
{
	ListedPageitem big(7, "Big");
	struct row {
		int32 id;
		const char* name;
	};
	const row rows[] = {{0, "Invalid pageitem 0"}, {99, "Missing pageitem 99"}, {7, "Big"}};
	for (const row& r : rows)
		EXPECT_EQ(std::string(PS::get_template_name(r.id).c_str()), r.name) << r.id;
}

TEST(Establish, ListReport)
{
	MainLog log;
	ListedPageitem big(7, "Big");
	PS::log_list(nullptr, 7, 0, "# Title");
	EXPECT_EQ(log.take(), "# Title\n### Empty list of products! ###\n");

	PS::products list;
	list.insert(new_product(10, 0, "x"), -1);
	list.insert(new_product(11, 99), -1);
	PS::product* gone = new_product(12, 7);
	gone->toDelete = true;
	list.insert(gone, -1);
	PS::log_list(&list, 7, 0, "");
	EXPECT_EQ(log.take(),
		"    1)\t[10, 0, 0, \"x\"]\t/-- Big --/ \n"
		"    2)\t[11, 0, 0, \"\"]\t/-- Missing pageitem 99 --/ \n"
		"    3)\t[12, 0, 0, \"\"]\t/-- Big --/  - set 'to delete' by data pool, ignored by establishing products\n");
	// Bit 0x1000: every entry shows the default page item.
	PS::log_list(&list, 7, 0x1000, "");
	EXPECT_NE(log.take().find("    2)\t[11, 0, 0, \"\"]\t/-- Big --/ \n"), std::string::npos);
	list.clear(true);
}

TEST(Establish, EarlyEnds)
{
	MainLog log;
	const bool wasLoaded = PS::fPageitemsLoaded;
	cstring errmess("kept");
	cdocument* front = GetFrontDocument();
	SetFrontDocument(nullptr);
	// No document: 114, nothing logged, the error text unchanged.
	EXPECT_EQ(PS::establish_products(request_of(nullptr, UIDRef::gNull), errmess), kBuildNoDocument);
	EXPECT_EQ(kBuildNoDocument, 114);
	EXPECT_EQ(std::string(errmess.c_str()), "kept");
	EXPECT_EQ(log.take(), "");
	SetFrontDocument(front);

	itemtest::Doc doc;
	const UIDRef docRef = GetUIDRef(doc.d);
	struct row {
		int32 pageItem;
		int32 flags;
		const char* errText;             // start of errmess
		std::vector<std::string> lines;  // in the log
	};
	const row rows[] = {
		{0, 0, "No products to import. Please check selction, eye markers and/or script to collect products. \n\n There is no default template given.",
			{"# Establish/Reorganize products\n",
				"\t2 product(s), 0 page template(s), 0 product(s) to delete, 0 product(s) without template\n",
				"\t1, // page num\n", "\t'', // layer\n", "\t0, // default page item\n", "\t0x0, // flags\n",
				"\t'' // ignore layers\n",
				"# ERROR while building products : No products to import. Please check selction"}},
		{0, 0x800000, "No products to import.",
			{"\t0 product(s), 0 page template(s), 0 product(s) to delete, 2 product(s) without template\n",
				"\t0x800000, // flags\n", "# [1, 0, 0, 'a'] skipped, no template defined\n",
				"# [2, 0, 0, ''] skipped, no template defined\n"}},
	};
	for (const row& r : rows) {
		PS::products list;
		list.insert(new_product(1, 0, "a"), -1);
		list.insert(new_product(2, 0), -1);
		cstring err;
		EXPECT_EQ(PS::establish_products(request_of(&list, docRef, r.pageItem, r.flags), err), -127);
		EXPECT_EQ(std::string(err.c_str()).rfind(r.errText, 0), 0u) << err.c_str();
		EXPECT_NE(std::string(err.c_str()).find("\r\rError -127"), std::string::npos);
		const std::string text = log.take();
		for (const std::string& line : r.lines)
			EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
		list.clear(true);
	}

	// A list of page templates only: the steps' -127 (no entry has a page
	// item), not the 0 the edge cases name for it.
	{
		PS::products list;
		for (int32 id : {1, 2}) {
			PS::product* t = new_product(id, 0);
			t->fType = PS::product::kPageTemplate;
			list.insert(t, -1);
		}
		cstring err;
		EXPECT_EQ(PS::establish_products(request_of(&list, docRef), err), -127);
		EXPECT_NE(std::string(err.c_str()).find("\r\rError -127"), std::string::npos);
		log.take();
		list.clear(true);
	}

	// The readable forms of ignored layers, in one line.
	PS::EstablishData edata(UIDRef::gNull);
	edata.ignoreLayers.insert(new cstring("ab++#--exceptLayer 2"), -1);
	edata.ignoreLayers.insert(new cstring("Background"), -1);
	edata.ignoreLayers.insert(new cstring("ab++#--invisibles"), -1);
	cstring err;
	PS::establish_products(request_of(nullptr, docRef, 0, 0, &edata), err);
	EXPECT_NE(log.take().find("\t'exceptLayer 2' 'Background' 'invisibles' // ignore layers\n"), std::string::npos);
	if (!wasLoaded)
		PS::release_pageitems();
}

TEST(Establish, VomraGroupOfNoFrames)
{
	EXPECT_EQ(create_vomragroup(UIDList()), 0);
}

// A request names its document: with a document in front, a request without
// one still answers kBuildNoDocument and logs nothing; the calls that build
// into the front document resolve it with document_or_front first.
TEST(Establish, NoFrontDocumentStandsIn)
{
	MainLog log;
	cdocument* oldFront = GetFrontDocument();
	itemtest::Doc doc;
	const UIDRef docRef = GetUIDRef(doc.d);
	SetFrontDocument(doc.d);
	PS::products list;
	list.insert(new_product(1, 5, "a"), -1);
	cstring errmess("kept");
	EXPECT_EQ(PS::establish_products(request_of(&list, UIDRef::gNull, 5), errmess), kBuildNoDocument);
	EXPECT_EQ(std::string(errmess.c_str()), "kept");
	EXPECT_EQ(log.take(), "");

	itemtest::Doc other;
	const UIDRef otherRef = GetUIDRef(other.d);
	struct row {
		UIDRef given;
		bool front;
		UIDRef expected;
	};
	const row rows[] = {
		{UIDRef::gNull, true, docRef},
		{otherRef, true, otherRef},
		{UIDRef::gNull, false, UIDRef::gNull},
		{otherRef, false, otherRef},
	};
	for (const row& r : rows) {
		SetFrontDocument(r.front ? doc.d : nullptr);
		EXPECT_TRUE(document_or_front(r.given) == r.expected) << r.front;
	}
	SetFrontDocument(oldFront);
	list.clear(true);
}
