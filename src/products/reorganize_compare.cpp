// Comparing the data pool's product list with the products found in a
// document before a reorganization: products new in the pool are appended as
// insertions, products the pool no longer has are removed, the others take
// the pool's order and page items.
//
// Every lookup goes through an index of the pool by product id, built once
// per comparison, so that a comparison costs about one step per product
// whatever the length of the lists. The results are those of a walk over the
// pool: the first pool product of an id pairs, and in the ordering a later
// entry of an id replaces an earlier one until both compared ids were seen.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/mergesort.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "services/coreservices.h"

using PS = IProductsServiceUtils;

namespace {

// The text form of an id under its own equality: two ids are equal exactly
// when their keys are.
std::string id_key(const idtype& id)
{
	std::string k = std::to_string(id.compares) + ',' + std::to_string(id.l1);
	if (id.compares > 1)
		k += ',' + std::to_string(id.l2);
	if (id.compares > 2)
		k += ',' + std::to_string(id.l3);
	if (id.compares > 3)
		k += ',' + std::to_string(id.l4);
	k += '\x1f';
	k += id.s1.c_str();
	return k;
}

// The pool list of a comparison by id.
struct pool_index {
	std::unordered_map<std::string, std::vector<int32>> positions;  // ascending
	std::unordered_map<std::string, PS::product*> first;             // also toDelete ones
	std::unordered_set<std::string> kept;                            // not toDelete

	explicit pool_index(const std::vector<PS::product*>& pool)
	{
		for (size_t i = 0; i < pool.size(); ++i) {
			const std::string k = id_key(pool[i]->id);
			positions[k].push_back(static_cast<int32>(i));
			first.emplace(k, pool[i]);
			if (!pool[i]->toDelete)
				kept.insert(k);
		}
	}
	// The pool entries of the products being sorted, looked up once.
	std::unordered_map<const PS::product*, const std::vector<int32>*> sorting;

	bool matches_kept(const PS::product* p) const { return kept.count(id_key(p->id)) != 0; }
	const std::vector<int32>* entries_of(const PS::product* p) const
	{
		if (const auto s = sorting.find(p); s != sorting.end())
			return s->second;
		const auto it = positions.find(id_key(p->id));
		return it == positions.end() ? nullptr : &it->second;
	}
};

// The pool of the running sort (the sort reads it through sortByPool).
const pool_index* stMaster = nullptr;

// The index a walk over the pool gives an id: its last entry up to the entry
// at which both ids of the comparison had one.
int32 walk_index(const std::vector<int32>& entries, int32 stop)
{
	auto it = std::upper_bound(entries.begin(), entries.end(), stop);
	return *(it - 1);
}

void log_products(const char* title, const std::vector<PS::product*>& list)
{
	PS* srv = PS::init();
	wlog(title);
	for (PS::product* p : list)
		wlog(srv->info_string(p, false));
}

// The holder in pool order. When every id of the holder stands once in the
// pool, the order is that of the pool positions, and a kNormal product
// becomes kMoved exactly when a product with a later position stands before
// it: a stable placement by position does that in one pass. Otherwise the
// merge sort with sortByPool.
void sort_holder(std::vector<PS::product*>& holder, pool_index& index)
{
	bool unique = true;
	for (PS::product* p : holder) {
		const std::vector<int32>* e = index.entries_of(p);
		index.sorting.emplace(p, e);
		unique = unique && e && e->size() == 1;
	}
	if (!unique) {
		stMaster = &index;
		stable_merge_sort(holder, [](PS::product* x, PS::product* y) { return PS::sortByPool(x, y) == 1; });
		stMaster = nullptr;
		return;
	}
	std::vector<std::vector<PS::product*>> byPosition;
	int32 latest = -1;
	for (PS::product* p : holder) {
		const int32 at = index.sorting[p]->front();
		if (latest > at && p->fType == PS::product::kNormal)
			p->fType = PS::product::kMoved;
		latest = std::max(latest, at);
		if (byPosition.size() <= static_cast<size_t>(at))
			byPosition.resize(static_cast<size_t>(at) + 1);
		byPosition[static_cast<size_t>(at)].push_back(p);
	}
	holder.clear();
	for (const auto& same : byPosition)
		holder.insert(holder.end(), same.begin(), same.end());
}

}  // namespace

int PS::sortByPool(void* a, void* b)
{
	product* pa = static_cast<product*>(a);
	product* pb = static_cast<product*>(b);
	if (!stMaster || !pa || !pb || pa->fType == product::kPageTemplate || pb->fType == product::kPageTemplate)
		return 0;
	const std::vector<int32>* ia = stMaster->entries_of(pa);
	const std::vector<int32>* ib = stMaster->entries_of(pb);
	if (!ia || !ib)
		return 0;
	const int32 stop = std::max(ia->front(), ib->front());
	if (walk_index(*ia, stop) >= walk_index(*ib, stop))
		return 0;
	if (pa->fType == product::kNormal)
		pa->fType = product::kMoved;
	return 1;
}

ErrorCode PS::compare_lists(products* productsOfPool, products* productsOfDoc, int32 startAt, int32 defaultPageitem,
	bool)
{
	if (!productsOfPool || !productsOfDoc)
		return 0;
	const std::vector<product*> pool = list_items(*productsOfPool);
	std::vector<product*> doc = list_items(*productsOfDoc);
	const size_t from = static_cast<size_t>(std::clamp<int32>(startAt, 0, static_cast<int32>(doc.size())));
	log_products("Products of Pool: \n", pool);
	log_products("Products of Doc: \n", doc);

	int32 position = 0;
	for (product* p : doc)
		if (p->fType != product::kPageTemplate)
			p->docposition = position++;

	pool_index index(pool);
	std::unordered_set<std::string> inDoc;
	for (size_t i = from; i < doc.size(); ++i)
		inDoc.insert(id_key(doc[i]->id));

	// Insertions.
	const UIDRef layer = init()->get_front_layer(UIDRef());
	for (product* q : pool) {
		if (q->toDelete || inDoc.count(id_key(q->id)))
			continue;
		product* n = new product(q->id, q->pageitem != 0 ? q->pageitem : defaultPageitem, q->level, 0, q->classid);
		n->fType = product::kInsertion;
		n->layerRef = layer;
		productsOfDoc->clist::insert(n, kNoPosition);
		doc.push_back(n);
		inDoc.insert(id_key(q->id));
	}

	// Removals.
	for (size_t i = from; i < doc.size(); ++i)
		if (doc[i]->fType != product::kPageTemplate && !index.matches_kept(doc[i]))
			doc[i]->fType = product::kRemoved;

	// Pairing: each pool product takes the first free document product of its
	// id; the page templates before the furthest pairing (all of them when a
	// pool product finds none) are taken as paired.
	std::unordered_map<std::string, std::vector<size_t>> free;
	for (size_t i = doc.size(); i-- > from;) {
		doc[i]->syncFlag = 0;
		if (doc[i]->fType != product::kPageTemplate)
			free[id_key(doc[i]->id)].push_back(i);
	}
	for (size_t i = 0; i < from; ++i)
		doc[i]->syncFlag = 0;
	size_t reach = from;
	for (product* q : pool) {
		auto it = free.find(id_key(q->id));
		if (it == free.end() || it->second.empty()) {
			reach = doc.size();
			continue;
		}
		const size_t at = it->second.back();
		it->second.pop_back();
		doc[at]->syncFlag = 1;
		reach = std::max(reach, at);
	}
	PS* srv = init();
	for (size_t i = from; i < doc.size(); ++i) {
		if (doc[i]->fType == product::kPageTemplate && i < reach)
			doc[i]->syncFlag = 1;
		if (doc[i]->syncFlag == 0) {
			wlog(cstring("Product not in pool, tag as deleted") + srv->info_string(doc[i], false));
			doc[i]->fType = product::kRemoved;
		}
	}

	// Order.
	std::vector<product*> holder;
	std::vector<size_t> slots;
	for (size_t i = from; i < doc.size(); ++i) {
		if (!index.matches_kept(doc[i]))
			continue;
		wlog(cstring("Product match, tag for \"changed order\": ") + srv->info_string(doc[i], false));
		holder.push_back(doc[i]);
		slots.push_back(i);
	}
	sort_holder(holder, index);
	log_products("Products sorted (holder): \n", holder);
	for (size_t k = 0; k < slots.size(); ++k)
		doc[slots[k]] = holder[k];
	productsOfDoc->clist::clear(false);
	for (product* p : doc)
		productsOfDoc->clist::insert(p, kNoPosition);

	// Page items.
	for (size_t i = from; i < doc.size(); ++i) {
		product* p = doc[i];
		const auto it = index.first.find(id_key(p->id));
		if (it == index.first.end() || it->second->pageitem == p->pageitem)
			continue;
		product* q = it->second;
		if (q->pageitem <= 0)
			q->pageitem = p->pageitem;
		if (p->orgPageitem == 0)
			p->orgPageitem = p->pageitem;
		p->pageitem = q->pageitem;
		if (!IPageItemsServiceUtils::same_smart(p->orgPageitem, p->pageitem))
			p->changedByUser = true;
	}

	log_products("Products of Pool: \n", pool);
	log_products("Products of Doc: \n", doc);
	return 0;
}

ErrorCode PS::compare_product_lists(clist* productsOfPool, clist* productsOfDoc, int32 defaultPageitem,
	bool updateView)
{
	PS* srv = init();
	if (!srv)
		return -1;
	return srv->compare_lists(static_cast<products*>(productsOfPool), static_cast<products*>(productsOfDoc), 0,
		defaultPageitem, updateView);
}
