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
#include <vector>

#include "base/corestate.h"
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

// What a comparison knows of one id: its pool entries (ascending), the first
// pool product (also a toDelete one), whether a pool product that is not
// toDelete has it, and the document products of it not paired yet (the
// first last).
struct id_info {
	std::vector<int32> positions;
	PS::product* first = nullptr;
	bool kept = false;
	bool inDoc = false;
	std::vector<size_t> unpaired;
};

// The ids of a comparison, each numbered once; the lists then hold numbers.
struct pool_index {
	std::unordered_map<std::string, size_t> numbers;
	std::vector<id_info> ids;
	std::vector<size_t> poolIds;
	// The pool entries of the products being sorted.
	std::unordered_map<const PS::product*, const std::vector<int32>*> sorting;

	size_t number(const idtype& id)
	{
		const auto [it, added] = numbers.emplace(id_key(id), ids.size());
		if (added)
			ids.emplace_back();
		return it->second;
	}
	explicit pool_index(const std::vector<PS::product*>& pool)
	{
		numbers.reserve(pool.size() * 2);
		for (size_t i = 0; i < pool.size(); ++i) {
			const size_t n = number(pool[i]->id);
			poolIds.push_back(n);
			id_info& info = ids[n];
			info.positions.push_back(static_cast<int32>(i));
			if (!info.first)
				info.first = pool[i];
			if (!pool[i]->toDelete)
				info.kept = true;
		}
	}
	const std::vector<int32>* entries_of(const PS::product* p) const
	{
		const auto s = sorting.find(p);
		return s == sorting.end() || s->second->empty() ? nullptr : s->second;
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

// The info texts are made only while the log is written.
bool logging() { return get_logstate() > 0; }

void log_products(const char* title, const std::vector<PS::product*>& list)
{
	if (!logging())
		return;
	PS* srv = PS::init();
	wlog(cstring(title));
	for (PS::product* p : list)
		wlog(srv->info_string(p, false));
}

// The holder in pool order. When every id of the holder stands once in the
// pool, the order is that of the pool positions, and a kNormal product
// becomes kMoved exactly when a product with a later position stands before
// it: a stable placement by position does that in one pass. Otherwise, and
// when a page template shares its id with a pool product (sortByPool never
// moves a page template, a placement by position would), the merge sort
// with sortByPool.
void sort_holder(std::vector<PS::product*>& holder, std::vector<size_t>& holderIds, pool_index& index)
{
	bool unique = true;
	for (size_t k = 0; k < holder.size(); ++k) {
		const std::vector<int32>& e = index.ids[holderIds[k]].positions;
		index.sorting.emplace(holder[k], &e);
		unique = unique && e.size() == 1 && holder[k]->fType != PS::product::kPageTemplate;
	}
	std::vector<size_t> order;
	if (!unique) {
		order.resize(holder.size());
		for (size_t k = 0; k < order.size(); ++k)
			order[k] = k;
		stMaster = &index;
		stable_merge_sort(order, [&holder](size_t x, size_t y) { return PS::sortByPool(holder[x], holder[y]) == 1; });
		stMaster = nullptr;
	} else {
		std::vector<std::vector<size_t>> byPosition;
		int32 latest = -1;
		for (size_t k = 0; k < holder.size(); ++k) {
			const int32 at = index.ids[holderIds[k]].positions.front();
			if (latest > at && holder[k]->fType == PS::product::kNormal)
				holder[k]->fType = PS::product::kMoved;
			latest = std::max(latest, at);
			if (byPosition.size() <= static_cast<size_t>(at))
				byPosition.resize(static_cast<size_t>(at) + 1);
			byPosition[static_cast<size_t>(at)].push_back(k);
		}
		for (const auto& same : byPosition)
			order.insert(order.end(), same.begin(), same.end());
	}
	std::vector<PS::product*> sorted;
	std::vector<size_t> sortedIds;
	for (size_t k : order) {
		sorted.push_back(holder[k]);
		sortedIds.push_back(holderIds[k]);
	}
	holder.swap(sorted);
	holderIds.swap(sortedIds);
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
	std::vector<size_t> docIds;
	docIds.reserve(doc.size() + pool.size());
	for (size_t i = 0; i < doc.size(); ++i) {
		docIds.push_back(i >= from ? index.number(doc[i]->id) : 0);
		// A page template of the same id does not stand for a product.
		if (i >= from && doc[i]->fType != product::kPageTemplate)
			index.ids[docIds[i]].inDoc = true;
	}

	// Insertions.
	const UIDRef layer = init()->get_front_layer(UIDRef());
	for (size_t k = 0; k < pool.size(); ++k) {
		product* q = pool[k];
		id_info& info = index.ids[index.poolIds[k]];
		if (q->toDelete || info.inDoc)
			continue;
		product* n = new product(q->id, q->pageitem != 0 ? q->pageitem : defaultPageitem, q->level, 0, q->classid);
		n->fType = product::kInsertion;
		n->layerRef = layer;
		productsOfDoc->clist::insert(n, kNoPosition);
		doc.push_back(n);
		docIds.push_back(index.poolIds[k]);
		info.inDoc = true;
	}

	// Removals.
	for (size_t i = from; i < doc.size(); ++i)
		if (doc[i]->fType != product::kPageTemplate && !index.ids[docIds[i]].kept)
			doc[i]->fType = product::kRemoved;

	// Pairing: each pool product takes the first unpaired document product
	// of its id; the page templates before the furthest pairing (all of them
	// when a pool product finds none) count as paired.
	for (size_t i = doc.size(); i-- > 0;) {
		doc[i]->syncFlag = 0;
		if (i >= from && doc[i]->fType != product::kPageTemplate)
			index.ids[docIds[i]].unpaired.push_back(i);
	}
	size_t reach = from;
	for (size_t id : index.poolIds) {
		std::vector<size_t>& unpaired = index.ids[id].unpaired;
		if (unpaired.empty()) {
			reach = doc.size();
			continue;
		}
		const size_t at = unpaired.back();
		unpaired.pop_back();
		doc[at]->syncFlag = 1;
		reach = std::max(reach, at);
	}
	PS* srv = init();
	for (size_t i = from; i < doc.size(); ++i) {
		if (doc[i]->fType == product::kPageTemplate && i < reach)
			doc[i]->syncFlag = 1;
		if (doc[i]->syncFlag == 0) {
			if (logging())
				wlog(cstring("Product not in pool, tag as deleted") + srv->info_string(doc[i], false));
			doc[i]->fType = product::kRemoved;
		}
	}

	// Order.
	std::vector<product*> holder;
	std::vector<size_t> holderIds, slots;
	for (size_t i = from; i < doc.size(); ++i) {
		if (!index.ids[docIds[i]].kept)
			continue;
		if (logging())
			wlog(cstring("Product match, tag for \"changed order\": ") + srv->info_string(doc[i], false));
		holder.push_back(doc[i]);
		holderIds.push_back(docIds[i]);
		slots.push_back(i);
	}
	sort_holder(holder, holderIds, index);
	log_products("Products sorted (holder): \n", holder);
	for (size_t k = 0; k < slots.size(); ++k) {
		doc[slots[k]] = holder[k];
		docIds[slots[k]] = holderIds[k];
	}
	productsOfDoc->clist::clear(false);
	for (product* p : doc)
		productsOfDoc->clist::insert(p, kNoPosition);

	// Page items.
	for (size_t i = from; i < doc.size(); ++i) {
		product* p = doc[i];
		product* q = index.ids[docIds[i]].first;
		if (!q || q->pageitem == p->pageitem)
			continue;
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
