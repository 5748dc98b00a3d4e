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
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

#include "base/corestate.h"
#include "base/mergesort.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "services/coreservices.h"

using PS = IProductsServiceUtils;

namespace {

// The hash of an id under its own equality (idtype::operator==): the integer
// ids that take part in it and the string id.
size_t id_hash(const idtype& id)
{
	uint64_t h = std::hash<std::string_view>()(std::string_view(id.s1.data(), id.s1.size()));
	auto mix = [&h](SInt64 v) {
		h ^= static_cast<uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
	};
	mix(id.compares);
	mix(id.l1);
	if (id.compares > 1)
		mix(id.l2);
	if (id.compares > 2)
		mix(id.l3);
	if (id.compares > 3)
		mix(id.l4);
	h ^= h >> 33;
	h *= 0xff51afd7ed558ccdULL;
	h ^= h >> 33;
	return static_cast<size_t>(h);
}

// The pool entries of an id, ascending: a range of the index's one array.
struct entry_span {
	const int32* begin = nullptr;
	const int32* end = nullptr;
	bool empty() const { return begin == end; }
	size_t size() const { return static_cast<size_t>(end - begin); }
	int32 front() const { return *begin; }
};

// What a comparison knows of one id: its pool entries, the first pool
// product (also a toDelete one), whether a pool product that is not toDelete
// has it, and the first document product of it not paired yet (the others
// follow through pool_index::nextUnpaired).
struct id_info {
	entry_span positions;
	PS::product* first = nullptr;
	bool kept = false;
	bool inDoc = false;
	size_t unpaired = kNone;
	static constexpr size_t kNone = static_cast<size_t>(-1);
};

// The ids of a comparison, each numbered once; the lists then hold numbers.
struct pool_index {
	// The ids by number (those of the compared products, which outlive the
	// index), and an open-addressed table of number + 1 by hash (0: free;
	// never more than half full).
	std::vector<const idtype*> keys;
	std::vector<size_t> slots;
	std::vector<id_info> ids;
	std::vector<size_t> poolIds;
	// The pool positions of every id, id after id (never resized once made).
	std::vector<int32> positions;
	// Per document position, the next unpaired document product of its id.
	std::vector<size_t> nextUnpaired;

	void make_room(size_t count)
	{
		size_t size = 16;
		while (size < count * 2)
			size *= 2;
		if (size <= slots.size())
			return;
		slots.assign(size, 0);
		for (size_t n = 0; n < keys.size(); ++n) {
			size_t at = id_hash(*keys[n]) & (size - 1);
			while (slots[at] != 0)
				at = (at + 1) & (size - 1);
			slots[at] = n + 1;
		}
	}
	size_t number(const idtype& id)
	{
		make_room(keys.size() + 1);
		const size_t mask = slots.size() - 1;
		size_t at = id_hash(id) & mask;
		for (; slots[at] != 0; at = (at + 1) & mask)
			if (*keys[slots[at] - 1] == id)
				return slots[at] - 1;
		slots[at] = keys.size() + 1;
		keys.push_back(&id);
		ids.emplace_back();
		return keys.size() - 1;
	}
	explicit pool_index(const std::vector<PS::product*>& pool)
	{
		make_room(pool.size());
		keys.reserve(pool.size());
		ids.reserve(pool.size());
		poolIds.reserve(pool.size());
		for (PS::product* p : pool)
			poolIds.push_back(number(p->id));
		// Each id's entries in one range: counted, then placed in pool order.
		std::vector<size_t> start(ids.size() + 1, 0);
		for (size_t n : poolIds)
			++start[n + 1];
		for (size_t n = 0; n < ids.size(); ++n)
			start[n + 1] += start[n];
		positions.resize(pool.size());
		std::vector<size_t> fill(start.begin(), start.end() - 1);
		for (size_t i = 0; i < pool.size(); ++i) {
			const size_t n = poolIds[i];
			positions[fill[n]++] = static_cast<int32>(i);
			id_info& info = ids[n];
			if (!info.first)
				info.first = pool[i];
			if (!pool[i]->toDelete)
				info.kept = true;
		}
		for (size_t n = 0; n < ids.size(); ++n)
			ids[n].positions = { positions.data() + start[n], positions.data() + start[n + 1] };
	}
	// The pool entries of p's id; null when the pool has none.
	const entry_span* entries_of(const PS::product* p) const
	{
		const size_t mask = slots.size() - 1;
		for (size_t at = id_hash(p->id) & mask; slots[at] != 0; at = (at + 1) & mask)
			if (*keys[slots[at] - 1] == p->id) {
				const entry_span& e = ids[slots[at] - 1].positions;
				return e.empty() ? nullptr : &e;
			}
		return nullptr;
	}
};

// The pool of the running sort (the sort reads it through sortByPool).
const pool_index* stMaster = nullptr;

// The index a walk over the pool gives an id: its last entry up to the entry
// at which both ids of the comparison had one.
int32 walk_index(const entry_span& entries, int32 stop)
{
	const int32* it = std::upper_bound(entries.begin, entries.end, stop);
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

// What the ordering compares of a product: its pool entries, and whether it
// is a page template, kept side by side so that the comparisons of a sort
// read one small array.
struct sort_key {
	const entry_span* entries;
	bool pageTemplate;
};

// sortByPool on the keys of pa and pb: 1 (and pa moved) when pa goes before
// pb.
int by_pool(PS::product* pa, const sort_key& a, const sort_key& b)
{
	if (a.pageTemplate || b.pageTemplate || !a.entries || !b.entries)
		return 0;
	const int32 stop = std::max(a.entries->front(), b.entries->front());
	if (walk_index(*a.entries, stop) >= walk_index(*b.entries, stop))
		return 0;
	if (pa->fType == PS::product::kNormal)
		pa->fType = PS::product::kMoved;
	return 1;
}

sort_key key_of(const PS::product* p, const entry_span* entries)
{
	return { entries && !entries->empty() ? entries : nullptr, p->fType == PS::product::kPageTemplate };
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
		const entry_span& e = index.ids[holderIds[k]].positions;
		unique = unique && e.size() == 1 && holder[k]->fType != PS::product::kPageTemplate;
	}
	std::vector<size_t> order;
	if (!unique) {
		std::vector<sort_key> keys(holder.size());
		for (size_t k = 0; k < holder.size(); ++k) {
			const entry_span* e = &index.ids[holderIds[k]].positions;
			keys[k] = key_of(holder[k], e);
		}
		order.resize(holder.size());
		for (size_t k = 0; k < order.size(); ++k)
			order[k] = k;
		stMaster = &index;
		stable_merge_sort(order, [&](size_t x, size_t y) { return by_pool(holder[x], keys[x], keys[y]) == 1; });
		stMaster = nullptr;
	} else {
		// A stable counting placement by pool position.
		std::vector<size_t> start(index.positions.size() + 1, 0);
		int32 latest = -1;
		for (size_t k = 0; k < holder.size(); ++k) {
			const int32 at = index.ids[holderIds[k]].positions.front();
			if (latest > at && holder[k]->fType == PS::product::kNormal)
				holder[k]->fType = PS::product::kMoved;
			latest = std::max(latest, at);
			++start[static_cast<size_t>(at) + 1];
		}
		for (size_t at = 0; at + 1 < start.size(); ++at)
			start[at + 1] += start[at];
		order.resize(holder.size());
		for (size_t k = 0; k < holder.size(); ++k)
			order[start[static_cast<size_t>(index.ids[holderIds[k]].positions.front())]++] = k;
	}
	std::vector<PS::product*> sorted;
	std::vector<size_t> sortedIds;
	sorted.reserve(order.size());
	sortedIds.reserve(order.size());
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
	if (!stMaster || !pa || !pb)
		return 0;
	return by_pool(pa, key_of(pa, stMaster->entries_of(pa)), key_of(pb, stMaster->entries_of(pb)));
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
	index.make_room(pool.size() + doc.size());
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
	index.nextUnpaired.assign(doc.size(), id_info::kNone);
	for (size_t i = doc.size(); i-- > 0;) {
		doc[i]->syncFlag = 0;
		if (i >= from && doc[i]->fType != product::kPageTemplate) {
			id_info& info = index.ids[docIds[i]];
			index.nextUnpaired[i] = info.unpaired;
			info.unpaired = i;
		}
	}
	size_t reach = from;
	for (size_t id : index.poolIds) {
		id_info& info = index.ids[id];
		if (info.unpaired == id_info::kNone) {
			reach = doc.size();
			continue;
		}
		const size_t at = info.unpaired;
		info.unpaired = index.nextUnpaired[at];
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
