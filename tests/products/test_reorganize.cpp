// Reorganizing built documents: locked layers and frames come back locked,
// the working layer goes, a failure keeps the frames on their layers, page
// mode carries what no longer fits to a new page only with a master; and
// the comparison of the data pool's list with the document's products.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/main_log.h"
#include "built_pool.h"
#include "document/clayer.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "edit/item/itemscript.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;
using P = PS::product;

using testutil::frame_of;
using testutil::left_top;

}  // namespace

TEST(Reorganize, LocksOfLayersAndFramesComeBack)
{
	testutil::build_env env;
	testutil::built_document built(5);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	const UIDRef docRef = built.docRef;
	const UIDRef f2 = frame_of(docRef, 2), f3 = frame_of(docRef, 3), f4 = frame_of(docRef, 4);
	ASSERT_TRUE(f2 && f3 && f4);
	ASSERT_EQ(layer::add(docRef, "Locked", UIDRef::gNull, false), 0);
	const UIDRef locked = layer::find(docRef, "Locked");
	ASSERT_EQ(PS::init()->move_frame_to_layer(f4, locked, false), 0);
	ASSERT_EQ(PS::set_layer_lock(locked, true), 0);
	ASSERT_EQ(PS::set_frame_lock(f2, 1), 0);

	cstring errmess;
	int32 failed = 7;
	EXPECT_EQ(PS::reorganize(docRef, nullptr, UIDRef::gNull, 0, 0x10000, errmess, failed, ""), 0)
		<< errmess.c_str();
	EXPECT_EQ(failed, -1);
	EXPECT_TRUE(PS::is_frame_lock(f2));
	EXPECT_FALSE(PS::is_frame_lock(f3));
	EXPECT_TRUE(PS::is_frame_lock(f4) == false);
	EXPECT_EQ(layer::count(docRef), 2);
	EXPECT_EQ(PS::init()->get_layer(f4), locked);
	clayer* l = built.doc->find_layer(locked.fUID, nullptr);
	ASSERT_NE(l, nullptr);
	EXPECT_TRUE(l->IsLocked());
	EXPECT_EQ(left_top(f2), PMPoint(160, 50));
	EXPECT_EQ(left_top(f4), PMPoint(50, 110));
}

TEST(Reorganize, AFailureAfterThePreparationKeepsEveryFrame)
{
	testutil::build_env env;
	testutil::built_document built(5);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	const UIDRef docRef = built.docRef;
	clist* got = PS::get_products_of_document(docRef, 1, UIDRef::gNull, true);
	auto* list = static_cast<PS::products*>(got);
	std::vector<UIDRef> frames;
	std::vector<PMPoint> places;
	for (P* p : list_items(*list))
		if (p->has_originals()) {
			frames.push_back(p->inserted->GetRef(0));
			places.push_back(left_top(frames.back()));
		}
	ASSERT_EQ(frames.size(), 5u);
	list->get_object(2)->fType = P::kRemoved;  // P2: its frame would go with the working layer
	list->get_object(3)->pageitem = 99;         // P3 cannot be placed

	cstring errmess;
	int32 failed = -1;
	ErrorCode realErr = 0;
	EXPECT_EQ(PS::reorganize(docRef, UIDRef::gNull, 0, *list, 0x10000, errmess, failed, nullptr, false, realErr,
				  "", true),
		-1);
	EXPECT_EQ(failed, 3);
	EXPECT_EQ(realErr, -1);
	EXPECT_FALSE(errmess.empty());
	EXPECT_EQ(layer::count(docRef), 1);
	const UIDRef layer1 = layer::find(docRef, "Layer 1");
	for (size_t i = 0; i < frames.size(); ++i) {
		ASSERT_TRUE(PS::frame_exists(frames[i])) << i;
		EXPECT_EQ(PS::init()->get_layer(frames[i]), layer1) << i;
		if (i >= 2) {
			EXPECT_EQ(left_top(frames[i]), places[i]) << i;
		}
	}
	PS::release_productlist(got, true);
}

TEST(Reorganize, NothingToDo)
{
	testutil::build_env env;
	testutil::built_document built(2);
	ASSERT_EQ(built.built, 0);
	PS::products empty;
	cstring errmess = "old";
	int32 failed = 5;
	ErrorCode realErr = 0;
	// An empty list, and an entry that is not in the list: 0 and nothing
	// changes.
	EXPECT_EQ(PS::reorganize(built.docRef, UIDRef::gNull, 0, empty, 0, errmess, failed, nullptr, false, realErr, "",
				  true),
		0);
	EXPECT_TRUE(errmess.empty());
	EXPECT_EQ(failed, -1);
	clist* got = PS::get_products_of_document(built.docRef, 1, UIDRef::gNull, true);
	P stranger;
	{
		MainLog log;
		EXPECT_EQ(PS::reorganize(built.docRef, UIDRef::gNull, 0, *static_cast<PS::products*>(got), 0, errmess,
					  failed, &stranger, false, realErr, "", true),
			0);
		EXPECT_NE(log.take().find("#\n#\n# Reorganizing from product list entry -1\n#\n#\n"), std::string::npos);
	}
	EXPECT_EQ(layer::count(built.docRef), 1);
	EXPECT_EQ(left_top(frame_of(built.docRef, 2)), PMPoint(160, 50));
	// No document.
	EXPECT_EQ(PS::reorganize(UIDRef::gNull, UIDRef::gNull, 0, *static_cast<PS::products*>(got), 0, errmess, failed,
				  nullptr, false, realErr, "", true),
		-1);
	EXPECT_EQ(std::string(errmess.c_str()), "Front document missing");
	PS::release_productlist(got, true);
}

namespace {

// A product of id n with its type and page item.
P* product_of(int32 n, P::type t = P::kNormal, int32 pageitem = 100)
{
	P* p = new P(idtype(n, 0, 0, ""), pageitem, 0, 0, 3);
	p->fType = t;
	return p;
}

struct compared {
	std::vector<int32> ids;
	std::vector<int32> types;
	std::vector<std::string> names;  // the string ids
};

compared compare(const std::vector<P*>& pool, const std::vector<P*>& doc, int32 startAt, std::string* logged)
{
	PS::products a, b;
	for (P* p : pool)
		a.insert(p, -1);
	for (P* p : doc)
		b.insert(p, -1);
	MainLog log;
	PS::init()->compare_lists(&a, &b, startAt, 7, false);
	if (logged)
		*logged = log.take();
	compared out;
	for (P* p : list_items(b)) {
		out.ids.push_back(p->id.l1);
		out.types.push_back(p->fType);
		out.names.emplace_back(p->id.s1.c_str());
	}
	a.clear(true);
	b.clear(true);
	return out;
}

}  // namespace

TEST(CompareLists, PoolOrderInsertionsAndRemovals)
{
	const int32 N = P::kNormal, I = P::kInsertion, M = P::kMoved, R = P::kRemoved, T = P::kPageTemplate;
	const struct {
		std::vector<int32> pool;
		std::vector<std::pair<int32, int32>> doc;  // id, type
		int32 startAt;
		std::vector<int32> ids;
		std::vector<int32> types;
	} rows[] = {
		// [A, B, C] against [B, A, D]: A had B before it.
		{{1, 2, 3}, {{2, N}, {1, N}, {4, N}}, 0, {1, 2, 4, 3}, {M, N, R, I}},
		// Same order: nothing moves.
		{{1, 2, 3}, {{1, N}, {2, N}, {3, N}}, 0, {1, 2, 3}, {N, N, N}},
		// Reversed: every product with a greater one before it moves.
		{{1, 2, 3}, {{3, N}, {2, N}, {1, N}}, 0, {1, 2, 3}, {M, M, N}},
		// A page template keeps its slot and its type.
		{{1, 2}, {{9, T}, {2, N}, {1, N}}, 0, {9, 1, 2}, {T, M, N}},
		// Also one whose id a pool product has: it stays first.
		{{2, 1}, {{1, T}, {1, N}, {2, N}}, 0, {1, 2, 1}, {T, M, N}},
		// A product that only a page template of its id stands for is new.
		{{1}, {{1, T}}, 0, {1, 1}, {T, I}},
		// The products before startAt are left alone.
		{{1, 2}, {{5, N}, {2, N}, {1, N}}, 1, {5, 1, 2}, {N, M, N}},
		// An empty pool removes every product.
		{{}, {{1, N}, {2, N}}, 0, {1, 2}, {R, R}},
	};
	for (const auto& r : rows) {
		std::vector<P*> pool, doc;
		for (int32 id : r.pool)
			pool.push_back(product_of(id));
		for (const auto& [id, type] : r.doc)
			doc.push_back(product_of(id, static_cast<P::type>(type)));
		const compared c = compare(pool, doc, r.startAt, nullptr);
		EXPECT_EQ(c.ids, r.ids) << r.ids.size();
		EXPECT_EQ(c.types, r.types) << r.ids.size();
	}
}

TEST(CompareLists, IdsPairUnderTheirOwnEquality)
{
	const int32 N = P::kNormal, M = P::kMoved, R = P::kRemoved;
	auto of = [](idtype id) { return new P(id, 100, 0, 0, 3); };
	auto withL2 = [](int32 l1, int32 l2) {
		idtype id(l1);
		id.l2 = l2;  // not compared: compares is 1
		return id;
	};
	const struct {
		std::vector<idtype> pool, doc;
		std::vector<int32> ids;
		std::vector<std::string> names;
		std::vector<int32> types;
	} rows[] = {
		// The string id tells two ids of the same number apart.
		{{idtype(1, 0, 0, "a"), idtype(1, 0, 0, "b")}, {idtype(1, 0, 0, "b"), idtype(1, 0, 0, "a")}, {1, 1},
			{"a", "b"}, {M, N}},
		// So does the second number when it takes part.
		{{idtype(1, 5), idtype(1, 6)}, {idtype(1, 6), idtype(1, 5)}, {1, 1}, {"", ""}, {M, N}},
		// A number that does not take part does not.
		{{withL2(1, 0)}, {withL2(1, 9)}, {1}, {""}, {N}},
		// Two document products of one pool product: the first pairs, the
		// second is removed.
		{{idtype(1)}, {idtype(1), idtype(1)}, {1, 1}, {"", ""}, {N, R}},
	};
	for (const auto& r : rows) {
		std::vector<P*> pool, doc;
		for (const idtype& id : r.pool)
			pool.push_back(of(id));
		for (const idtype& id : r.doc)
			doc.push_back(of(id));
		const compared c = compare(pool, doc, 0, nullptr);
		EXPECT_EQ(c.ids, r.ids) << r.ids.size();
		EXPECT_EQ(c.names, r.names) << r.ids.size();
		EXPECT_EQ(c.types, r.types) << r.ids.size();
	}
}

TEST(CompareLists, LogsAndPageItems)
{
	std::string logged;
	P* poolA = product_of(1, P::kNormal, 105);
	P* poolB = product_of(2, P::kNormal, 0);
	P* poolC = product_of(3, P::kNormal, 0);
	P* docA = product_of(1, P::kNormal, 101);
	P* docB = product_of(2, P::kNormal, 102);
	PS::products a, b;
	for (P* p : {poolA, poolB, poolC})
		a.insert(p, -1);
	for (P* p : {docB, docA})
		b.insert(p, -1);
	{
		MainLog log;
		EXPECT_EQ(PS::compare_product_lists(&a, &b, 7, false), 0);
		logged = log.take();
	}
	// A takes the pool's page item and remembers its own; B's pool entry
	// without page item takes B's; C comes with the default page item.
	EXPECT_EQ(docA->pageitem, 105);
	EXPECT_EQ(docA->orgPageitem, 101);
	EXPECT_TRUE(docA->changedByUser);
	EXPECT_EQ(docB->pageitem, 102);
	EXPECT_EQ(poolB->pageitem, 102);
	EXPECT_FALSE(docB->changedByUser);
	P* inserted = b.get_object(2);
	ASSERT_NE(inserted, nullptr);
	EXPECT_EQ(inserted->id.l1, 3);
	EXPECT_EQ(inserted->pageitem, 7);
	EXPECT_EQ(inserted->fType, P::kInsertion);
	size_t matches = 0;
	for (size_t at = logged.find("Product match, tag for \"changed order\": ["); at != std::string::npos;
		at = logged.find("Product match, tag for \"changed order\": [", at + 1))
		++matches;
	EXPECT_EQ(matches, 3u);
	for (const char* line : {"Products of Pool: \n", "Products of Doc: \n", "Products sorted (holder): \n"})
		EXPECT_NE(logged.find(line), std::string::npos) << line;
	a.clear(true);
	b.clear(true);
}

TEST(CompareLists, SortByPoolTakesTheWalksIndexes)
{
	// Outside a comparison there is no pool: 0.
	P a(idtype(1, 0, 0, ""), 0, 0, 0, 3);
	P b(idtype(2, 0, 0, ""), 0, 0, 0, 3);
	EXPECT_EQ(PS::sortByPool(&a, &b), 0);
	EXPECT_EQ(a.fType, P::kNormal);
	// A pool with id 1 twice: [1, 2, 1]. The walk stops at entry 1 with 1 at
	// 0 and 2 at 1, so 1 goes before 2; [2, 1] in the document becomes
	// [1, 2] with 1 moved.
	const compared c = compare({product_of(1), product_of(2), product_of(1)}, {product_of(2), product_of(1)}, 0,
		nullptr);
	EXPECT_EQ(c.ids, (std::vector<int32>{1, 2}));
	EXPECT_EQ(c.types, (std::vector<int32>{P::kMoved, P::kNormal}));
}

TEST(Reorganize, WithTheGoOnFlagAFailureIsReportedAndTheRestPlaced)
{
	testutil::build_env env;
	testutil::built_document built(5);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	clist* got = PS::get_products_of_document(built.docRef, 1, UIDRef::gNull, true);
	auto* list = static_cast<PS::products*>(got);
	list->get_object(2)->fType = P::kRemoved;  // P2 goes
	list->get_object(3)->pageitem = 99;         // P3 cannot be placed
	cstring errmess;
	int32 failed = -1;
	ErrorCode realErr = 0;
	EXPECT_EQ(PS::reorganize(built.docRef, UIDRef::gNull, 0, *list, 0x10000000, errmess, failed, nullptr, false,
				  realErr, "", true),
		-1);
	EXPECT_EQ(failed, -1);
	EXPECT_EQ(realErr, -1);
	// P4 and P5 were placed behind P1. The run failed, so nothing is lost:
	// the frames of P2 and P3 stay, back on their layer.
	EXPECT_TRUE(frame_of(built.docRef, 2));
	EXPECT_TRUE(frame_of(built.docRef, 3));
	EXPECT_EQ(left_top(frame_of(built.docRef, 4)), PMPoint(160, 50));
	EXPECT_EQ(left_top(frame_of(built.docRef, 5)), PMPoint(270, 50));
	EXPECT_EQ(layer::count(built.docRef), 1);
	PS::release_productlist(got, true);
}

namespace {

// Page mode on the only page of a document holding products 1 to 13 (the
// page is full), with product 14 inserted in front of them: what no longer
// fits is carried over. The built page has no master unless one is given.
struct overflowing_page {
	testutil::build_env env;
	testutil::built_document built{13};
	ErrorCode result = -2;
	cstring errmess;
	explicit overflowing_page(bool withMaster)
	{
		if (built.built != 0)
			return;
		if (withMaster) {
			cdocument* d = built.doc;
			auto* master = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "Master",
				PMPoint(600, 800), 1, UID());
			d->get_page(0)->set_masterspread(master, true, 0);
		}
		clist* got = PS::get_products_of_document(built.docRef, 1, UIDRef::gNull, true);
		auto* list = static_cast<PS::products*>(got);
		P* inserted = product_of(14, P::kInsertion, 114);
		list->insert(inserted, 0);
		int32 failed = -1;
		ErrorCode realErr = 0;
		result = PS::reorganize(built.docRef, UIDRef::gNull, 1, *list, 0x10000, errmess, failed, nullptr, false,
			realErr, "", true);
		PS::release_productlist(got, true);
	}
};

}  // namespace

TEST(Reorganize, PageModeCarriesTheRestToANewPageWithTheMaster)
{
	overflowing_page run(true);
	ASSERT_EQ(run.built.built, 0) << run.built.errmess.c_str();
	ASSERT_EQ(run.built.doc->count_pages(), 2);
	cmasterspread* master = run.built.doc->get_page(0)->get_masterspread();
	ASSERT_NE(master, nullptr);
	EXPECT_EQ(run.result, 0) << run.errmess.c_str();
	EXPECT_EQ(run.built.doc->get_page(1)->get_masterspread(), master);
	EXPECT_EQ(layer::count(run.built.docRef), 1);
	// Product 14 took the page; the products that no longer fitted went to
	// the new page from its left-top on, one point apart, on their layer.
	PS* srv = PS::init();
	const auto page_of = [&](int32 n) { return srv->get_page_num(srv->get_page_ref(frame_of(run.built.docRef, n), false)); };
	EXPECT_EQ(page_of(14), 1);
	const UIDRef layer1 = layer::find(run.built.docRef, "Layer 1");
	std::vector<PMPoint> carried;
	for (int32 n = 1; n <= 13; ++n)
		if (page_of(n) == 2) {
			carried.push_back(left_top(frame_of(run.built.docRef, n)));
			EXPECT_EQ(srv->get_layer(frame_of(run.built.docRef, n)), layer1) << n;
		}
	ASSERT_FALSE(carried.empty());
	EXPECT_EQ(carried.front(), PMPoint(0, 0));
	if (carried.size() > 1) {
		EXPECT_EQ(carried[1], PMPoint(1, 1));
	}
}

TEST(Reorganize, PageModeWithoutMasterMakesNoCarryOverPage)
{
	overflowing_page run(false);
	ASSERT_EQ(run.built.built, 0) << run.built.errmess.c_str();
	EXPECT_EQ(run.result, -1);
	EXPECT_EQ(run.built.doc->count_pages(), 1);
	// The failed run keeps every frame, on its layer.
	const UIDRef layer1 = layer::find(run.built.docRef, "Layer 1");
	for (int32 n = 1; n <= 13; ++n) {
		const UIDRef f = frame_of(run.built.docRef, n);
		ASSERT_TRUE(f) << n;
		EXPECT_EQ(PS::init()->get_layer(f), layer1) << n;
	}
	EXPECT_EQ(layer::count(run.built.docRef), 1);
}
