#include "base/clist.h"

#include <iterator>
#include <new>

#include "base/sanitizers.h"

namespace {

#ifdef VOMRA_ASAN
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Free nodes a thread keeps at most (about 96 KiB of them).
constexpr unsigned kKeptNodes = 4096;

struct free_node {
	free_node* next;
};

// Trivially destructible, so that it can still be used (as a plain heap
// pass-through) by lists destroyed after the thread's store was given back.
// left counts the free nodes the store may still take in: none before the
// store is armed (by the first node it keeps) and none after its thread gave
// it back, so that a node given back makes a single test on the common path.
struct node_store {
	free_node* head = nullptr;
	unsigned left = 0;
	bool armed = false;
};

thread_local node_store stNodes;

// Gives the free nodes back to the heap when the thread ends.
struct node_store_end {
	~node_store_end()
	{
		while (free_node* n = stNodes.head) {
			stNodes.head = n->next;
			::operator delete(static_cast<void*>(n));
		}
		stNodes.left = 0;
	}
};

void keep(void* node) noexcept
{
	auto* n = static_cast<free_node*>(node);
	n->next = stNodes.head;
	stNodes.head = n;
	--stNodes.left;
}

// A node the store has no room for: the first a thread gives back arms its
// store; a full store, and one its thread's end gave back, stay armed and
// send the node to the heap. Kept out of the freeing loops of the lists.
[[gnu::noinline]] void keep_or_free(void* node) noexcept
{
	if (kPooled && !stNodes.armed) {
		stNodes.armed = true;
		stNodes.left = kKeptNodes;
		thread_local node_store_end end;
		(void)end;
		keep(node);
		return;
	}
	::operator delete(node);
}

}  // namespace

namespace clist_nodes {

void* take()
{
	if (free_node* n = stNodes.head) {
		stNodes.head = n->next;
		++stNodes.left;
		return n;
	}
	return ::operator new(kNodeBytes);
}

void give(void* node) noexcept
{
	if (!node)
		return;
	if (stNodes.left != 0)
		keep(node);
	else
		keep_or_free(node);
}

}  // namespace clist_nodes

clist::clist(const clist& other) : service(), fItems(other.fItems), cpos(fItems.end())
{
	// The copy's cursor stands at the same index as the source's.
	auto theirs = other.fItems.begin();
	for (auto mine = fItems.begin(); mine != fItems.end(); ++mine, ++theirs) {
		if (theirs == other.cpos) {
			cpos = mine;
			break;
		}
	}
}

clist& clist::operator=(const clist& other)
{
	++fChanges;
	if (this == &other)
		return *this;
	fItems = other.fItems;
	cpos = fItems.end();
	auto theirs = other.fItems.begin();
	for (auto mine = fItems.begin(); mine != fItems.end(); ++mine, ++theirs) {
		if (theirs == other.cpos) {
			cpos = mine;
			break;
		}
	}
	return *this;
}

// The destructor and free_items stay here, where the node store's own
// freeing is made part of the list's loop over its nodes.
clist::~clist() = default;

void clist::free_items()
{
	fItems.clear();
	cpos = fItems.end();
}

clist::items_type::iterator clist::position_of(SInt32 pos)
{
	// Compared as unsigned: negative positions and kNoPosition are out of range.
	if (static_cast<UInt32>(pos) >= fItems.size())
		return fItems.end();
	// Walked from the nearer end.
	const SInt32 n = static_cast<SInt32>(fItems.size());
	if (pos > n / 2)
		return std::prev(fItems.end(), n - pos);
	return std::next(fItems.begin(), pos);
}

void clist::unlink(items_type::iterator it)
{
	++fChanges;
	if (it == cpos)
		cpos = fItems.erase(it);
	else
		fItems.erase(it);
}

void clist::insert_at(void* ptr, SInt32 pos)
{
	++fChanges;
	const SInt32 n = length();
	if (pos >= n) {
		fItems.push_back(ptr);
		return;
	}
	if (pos >= 0) {
		fItems.insert(position_of(pos), ptr);
		return;
	}
	// -1 is the end, -2 the last element, ..., -(n+1) the first element.
	const SInt32 index = n + 1 + pos;
	if (index <= 0)
		fItems.push_front(ptr);
	else
		fItems.insert(position_of(index), ptr);
}

void clist::insert(void* behind, void* ptr)
{
	++fChanges;
	if (!behind) {
		fItems.push_back(ptr);
		return;
	}
	for (auto it = fItems.begin(); it != fItems.end(); ++it) {
		if (*it == behind) {
			fItems.insert(std::next(it), ptr);
			return;
		}
	}
}

void* clist::replace(void* oldptr, void* newptr)
{
	++fChanges;
	if (!oldptr)
		return nullptr;
	for (auto& item : fItems) {
		if (item == oldptr) {
			item = newptr;
			return oldptr;
		}
	}
	return nullptr;
}

void* clist::remove(SInt32 pos)
{
	auto it = position_of(pos);
	if (it == fItems.end())
		return nullptr;
	void* element = *it;
	unlink(it);
	return element;
}

void* clist::remove(void* ptr)
{
	for (auto it = fItems.begin(); it != fItems.end();) {
		auto here = it++;
		if (*here == ptr)
			unlink(here);
	}
	return ptr;
}

void* clist::remove_last()
{
	if (fItems.empty())
		return nullptr;
	void* element = fItems.back();
	unlink(std::prev(fItems.end()));
	return element;
}

void* clist::get_object(SInt32 pos, bool set_cpos)
{
	if (set_cpos)
		cpos = fItems.begin();
	auto it = position_of(pos);
	if (it == fItems.end())
		return nullptr;
	if (set_cpos)
		cpos = it;
	return *it;
}

SInt32 clist::get_pos(void* ptr, bool set_cpos)
{
	if (set_cpos)
		cpos = fItems.begin();
	SInt32 index = 0;
	for (auto it = fItems.begin(); it != fItems.end(); ++it, ++index) {
		if (*it == ptr) {
			if (set_cpos)
				cpos = it;
			return index;
		}
	}
	return kNoPosition;
}

void* clist::find(void* key, compare_function cmp_fn)
{
	if (fItems.empty() || !cmp_fn)
		return nullptr;
	return search([&](const void* element) { return cmp_fn(key, element); });
}

namespace {

// Runs do_this on each element of [first, last) until it answers 0.
template <class It>
void run_each(It first, It last, order& do_this, void* data, bool not_null)
{
	if (!do_this.defined())
		return;
	for (It it = first; it != last; ++it) {
		if (!*it && not_null)
			continue;
		if (do_this.execute(*it, data) == 0)
			return;
	}
}

}  // namespace

void clist::all_do(order do_this, void* data, bool not_null)
{
	run_each(fItems.begin(), fItems.end(), do_this, data, not_null);
}

void clist::all_do_revers(order do_this, void* data, bool not_null)
{
	run_each(fItems.rbegin(), fItems.rend(), do_this, data, not_null);
}
