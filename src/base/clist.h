#pragma once
// clist: the system's pointer list, and the templates under its typed lists.
//
// A doubly linked list of untyped pointers with one built-in cursor. The list
// stores pointers only: it never copies, owns or frees what they point to.
// Null elements are allowed and counted like any other. Positions are 0-based
// SInt32 values; kNoPosition (0xFFFFFFFF, basetypes.h) means "no position":
// get_pos answers it for an absent element and insert appends when given it.
//
// The cursor stands on an element or past the end. It is past the end in a new
// list and after clear; first, last, get_object(.., true) and get_pos(.., true)
// place it; next and prev move it. Inserting, replacing or removing other
// elements never moves it. Removing the element under the cursor moves the
// cursor to the element that followed (past the end when there is none), so
// the cursor never dangles; callers place it again before the next step.
//
// Copies are shallow: both lists share the pointed-to objects, and the copy's
// cursor stands at the same index as the source's.
//
// Every positional operation walks from the front (linear). Nothing is
// reported: out-of-range positions, absent elements and empty lists give null
// or kNoPosition. Elements are compared by pointer identity everywhere except
// in find. No locks: one thread at a time.
//
// Typed lists derive from typedlist<T>, which adds no data and repeats each
// operation with T* in place of void*. Only clear(true) deletes elements; the
// destructor of a typed list never does, so an owner clears with the delete
// flag first. Two lists that share elements must not both be cleared that way.

#include <concepts>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <type_traits>

#include "base/basetypes.h"
#include "base/order.h"

template <typename T>
class clist_iterator;

// The nodes of the lists come from a small store of each thread: lists are
// filled and cleared at every statement, and a node of the store costs far
// less than one of the heap. A node freed on another thread goes to that
// thread's store. Each store keeps at most a fixed number of free nodes (the
// rest go back to the heap) and gives them all back when its thread ends.
// Under the address sanitizer every node comes from the heap, so that a use
// of a freed node is still caught.
namespace clist_nodes {
// The largest node the store keeps: that of a list of pointers (two links
// and the element), so that a node takes no more room than one of the heap.
inline constexpr std::size_t kNodeBytes = 3 * sizeof(void*);
void* take();
void give(void* node) noexcept;
}  // namespace clist_nodes

template <typename T>
struct clist_node_allocator {
	using value_type = T;
	using is_always_equal = std::true_type;
	clist_node_allocator() noexcept = default;
	template <typename U>
	clist_node_allocator(const clist_node_allocator<U>&) noexcept
	{
	}
	T* allocate(std::size_t n)
	{
		if (n == 1 && sizeof(T) <= clist_nodes::kNodeBytes && alignof(T) <= alignof(std::max_align_t))
			return static_cast<T*>(clist_nodes::take());
		return std::allocator<T>().allocate(n);
	}
	void deallocate(T* p, std::size_t n) noexcept
	{
		if (n == 1 && sizeof(T) <= clist_nodes::kNodeBytes && alignof(T) <= alignof(std::max_align_t))
			clist_nodes::give(p);
		else
			std::allocator<T>().deallocate(p, n);
	}
	template <typename U>
	bool operator==(const clist_node_allocator<U>&) const noexcept
	{
		return true;
	}
};

class clist : public service {
public:
	// Negative, 0 or positive as key sorts before, equal to or after element.
	typedef int (*compare_function)(const void* key, const void* element);

	clist() : cpos(fItems.end()) {}
	clist(const clist& other);
	clist& operator=(const clist& other);
	// Empties the list; no element is deleted.
	~clist();

	SInt32 length() const { return static_cast<SInt32>(fItems.size()); }
	SInt32 count() const { return length(); }
	// A number that moves with every insertion, removal, replacement,
	// clearing and assignment (a change of the list, not of its elements),
	// so that a caller can tell whether a list is as it left it.
	UInt32 changes() const { return fChanges; }

	// Empties the list and puts the cursor past the end. The flag is ignored
	// at this level (typed lists delete with it).
	void clear(bool /*delete_items*/ = false)
	{
		++fChanges;
		// The cursor of an empty list already stands past the end.
		if (!fItems.empty())
			free_items();
	}

	// Inserts ptr so that it gets index pos (0 <= pos < n). kNoPosition or a
	// pos >= n appends. A negative pos counts back from the end, the end
	// counting as one step: -1 appends, -2 inserts before the last element,
	// -(n+1) at the front; anything below -(n+1) also inserts at the front.
	void insert(void* ptr, SInt32 pos = kNoPosition)
	{
		// An append (most insertions are) is made in line.
		if (pos == kNoPosition) {
			++fChanges;
			fItems.push_back(ptr);
			return;
		}
		insert_at(ptr, pos);
	}
	// Positions of any other integer type (a literal 0, an unsigned count)
	// come here rather than being ambiguous with insert(void*, void*).
	template <std::integral I>
	void insert(void* ptr, I pos)
	{
		insert(ptr, static_cast<SInt32>(pos));
	}
	// Inserts the elements of [first, last) one behind the other so that the
	// first of them gets index pos (0 <= pos < n; any other pos appends),
	// walking to pos once; one change of the list.
	template <typename It>
	void insert_all(SInt32 pos, It first, It last)
	{
		++fChanges;
		fItems.insert(position_of(pos), first, last);
	}
	// Inserts ptr right after the first element equal to behind; a null behind
	// appends; when behind is not in the list nothing is inserted.
	void insert(void* behind, void* ptr);

	// Overwrites the first element equal to oldptr with newptr in place (a
	// cursor on it stays on it) and returns oldptr. A null oldptr, or one that
	// is not in the list, gives null and changes nothing.
	void* replace(void* oldptr, void* newptr);

	// Unlinks the element at pos and returns it; null when pos is not a
	// position of the list.
	void* remove(SInt32 pos);
	template <std::integral I>
	void* remove(I pos)
	{
		return remove(static_cast<SInt32>(pos));
	}
	void* remove_pos(SInt32 pos) { return remove(pos); }
	// Unlinks the last element and returns it; null on an empty list.
	void* remove_last();
	// Unlinks every element equal to ptr; returns ptr, also when it was not in
	// the list.
	void* remove(void* ptr);
	void* remove_object(void* ptr) { return remove(ptr); }

	// The element at pos, or null (pos is compared as an unsigned number, so
	// negative positions and kNoPosition are out of range). With set_cpos the
	// cursor first moves to the first element, even when pos is out of range,
	// and then walks to the element.
	void* get_object(SInt32 pos, bool set_cpos = false);
	// Index of the first element equal to ptr, or kNoPosition. With set_cpos
	// the cursor first moves to the first element and then onto the match.
	SInt32 get_pos(void* ptr, bool set_cpos = false);

	// Binary search of a list kept sorted ascending by cmp_fn; the element
	// that compares equal to key, or null. A null element met by a probe ends
	// the search with null. The cursor is not touched.
	void* find(void* key, compare_function cmp_fn);
	// The same search with compare(element) giving the order of the key
	// against an element (negative: the key comes first).
	template <typename Compare>
	void* search(Compare compare)
	{
		SInt32 left = 0;
		SInt32 right = length() - 1;
		while (right >= left) {
			const SInt32 middle = left + (right - left) / 2;
			void* element = get_object(middle, false);
			if (!element)
				return nullptr;
			const int c = compare(element);
			if (c < 0)
				right = middle - 1;
			else if (c > 0)
				left = middle + 1;
			else
				return element;
		}
		return nullptr;
	}

	// Cursor walk. first/last: null for an empty list (cursor unchanged),
	// otherwise the cursor moves there. next: null past the end (the cursor
	// stays there) and when the step reaches the end. prev: null on the first
	// element (the cursor stays); from past the end it gives the last element.
	// current: the element under the cursor; null past the end or when empty.
	void* first()
	{
		if (fItems.empty())
			return nullptr;
		cpos = fItems.begin();
		return *cpos;
	}
	void* last()
	{
		if (fItems.empty())
			return nullptr;
		cpos = std::prev(fItems.end());
		return *cpos;
	}
	// The cursor of an empty list can only stand past the end (which is also
	// the first position there), so next, prev and current need no test of
	// their own for an empty list.
	void* next()
	{
		if (cpos == fItems.end() || ++cpos == fItems.end())
			return nullptr;
		return *cpos;
	}
	void* prev()
	{
		if (cpos == fItems.begin())
			return nullptr;
		--cpos;
		return *cpos;
	}
	void* current()
	{
		if (cpos == fItems.end())
			return nullptr;
		return *cpos;
	}

	// Executes do_this with (element, data) on each element, first to last
	// (all_do_revers: last to first), skipping null elements when not_null is
	// set; the walk stops after the first call that returns 0. Nothing happens
	// when do_this is not defined. The cursor is not touched. The order must
	// not insert into or remove from this list while the walk runs.
	void all_do(order do_this, void* data, bool not_null);
	void all_do_revers(order do_this, void* data, bool not_null);

protected:
	typedef std::list<void*, clist_node_allocator<void*>> items_type;
	items_type fItems;
	items_type::iterator cpos;
	UInt32 fChanges = 0;

private:
	template <typename T>
	friend class clist_iterator;

	// insert for a pos other than kNoPosition.
	void insert_at(void* ptr, SInt32 pos);
	// The position at index pos, or end() when out of range (unsigned test).
	items_type::iterator position_of(SInt32 pos);
	// Unlinks the element at it, keeping the cursor valid.
	void unlink(items_type::iterator it);
	// Empties the list and puts the cursor past the end.
	void free_items();
};

// A walk over a clist with a cursor of its own; the list's cursor is never
// used or moved. It captures the list's emptiness when made and is meant to be
// made, used and dropped while the list keeps its elements. Before its cursor
// is placed (first, last, get_object(.., true), get_pos(.., true)) next and prev
// give null. The iterator must not outlive the element under its cursor.
template <typename T>
class clist_iterator {
public:
	explicit clist_iterator(clist* list)
	{
		if (list && !list->fItems.empty()) {
			fEmpty = false;
			fList = list;
		}
	}
	~clist_iterator() {}

	T* first()
	{
		if (!usable())
			return nullptr;
		cpos = fList->fItems.begin();
		fPlaced = true;
		return static_cast<T*>(*cpos);
	}

	T* last()
	{
		if (!usable())
			return nullptr;
		cpos = std::prev(fList->fItems.end());
		fPlaced = true;
		return static_cast<T*>(*cpos);
	}

	T* next()
	{
		if (!usable() || !fPlaced || cpos == fList->fItems.end())
			return nullptr;
		++cpos;
		if (cpos == fList->fItems.end())
			return nullptr;
		return static_cast<T*>(*cpos);
	}

	T* prev()
	{
		if (!usable() || !fPlaced || cpos == fList->fItems.begin())
			return nullptr;
		--cpos;
		return static_cast<T*>(*cpos);
	}

	// As clist::get_object, with the iterator's cursor.
	T* get_object(SInt32 pos, bool set_cpos = false)
	{
		if (!usable())
			return nullptr;
		if (set_cpos) {
			cpos = fList->fItems.begin();
			fPlaced = true;
		}
		if (static_cast<UInt32>(pos) >= fList->fItems.size())
			return nullptr;
		auto it = fList->fItems.begin();
		for (SInt32 i = 0; i < pos; ++i)
			++it;
		if (set_cpos)
			cpos = it;
		return static_cast<T*>(*it);
	}

	// As clist::get_pos, with the iterator's cursor.
	SInt32 get_pos(void* ptr, bool set_cpos = false)
	{
		if (!usable())
			return kNoPosition;
		if (set_cpos) {
			cpos = fList->fItems.begin();
			fPlaced = true;
		}
		SInt32 index = 0;
		for (auto it = fList->fItems.begin(); it != fList->fItems.end(); ++it, ++index) {
			if (*it == ptr) {
				if (set_cpos)
					cpos = it;
				return index;
			}
		}
		return kNoPosition;
	}

	clist* get_list() { return fList; }

	bool fEmpty = true;
	clist* fList = nullptr;

private:
	// The first position and the end are read from the list at each use
	// rather than kept, so that a list which lost its first element cannot
	// leave the iterator on a freed node; a list emptied meanwhile makes the
	// iterator yield null.
	bool usable() const { return !fEmpty && !fList->fItems.empty(); }

	clist::items_type::iterator cpos;
	bool fPlaced = false;
};

// The common body of the typed lists: each clist operation with T* in place
// of void*. clear(true) deletes the elements (through T's destructor, virtual
// where T has one), walking from the first element with the list's cursor and
// stopping at the first null element; then the list is emptied. The
// destructor only empties the list.
template <typename T>
class typedlist : public clist {
public:
	typedlist() = default;
	typedlist(const typedlist&) = default;
	typedlist& operator=(const typedlist&) = default;
	// The list's own destructor empties it.
	~typedlist() = default;

	void clear(bool delete_items = false)
	{
		if (delete_items) {
			for (T* item = first(); item; item = next())
				delete item;
		}
		clist::clear(false);
	}

	void insert(T* ptr, SInt32 pos = kNoPosition) { clist::insert(static_cast<void*>(ptr), pos); }
	template <std::integral I>
	void insert(T* ptr, I pos)
	{
		clist::insert(static_cast<void*>(ptr), static_cast<SInt32>(pos));
	}
	void insert(void* behind, void* ptr) { clist::insert(behind, ptr); }
	T* replace(T* oldptr, T* newptr) { return static_cast<T*>(clist::replace(oldptr, newptr)); }
	T* remove(SInt32 pos) { return static_cast<T*>(clist::remove(pos)); }
	template <std::integral I>
	T* remove(I pos)
	{
		return static_cast<T*>(clist::remove(static_cast<SInt32>(pos)));
	}
	T* remove_pos(SInt32 pos) { return static_cast<T*>(clist::remove(pos)); }
	T* remove_last() { return static_cast<T*>(clist::remove_last()); }
	T* remove(void* ptr) { return static_cast<T*>(clist::remove(ptr)); }
	T* remove_object(void* ptr) { return static_cast<T*>(clist::remove(ptr)); }
	T* get_object(SInt32 pos, bool set_cpos = false) { return static_cast<T*>(clist::get_object(pos, set_cpos)); }
	SInt32 get_pos(void* ptr, bool set_cpos = false) { return clist::get_pos(ptr, set_cpos); }
	T* find(void* key, compare_function cmp_fn) { return static_cast<T*>(clist::find(key, cmp_fn)); }
	T* first() { return static_cast<T*>(clist::first()); }
	T* last() { return static_cast<T*>(clist::last()); }
	T* next() { return static_cast<T*>(clist::next()); }
	T* prev() { return static_cast<T*>(clist::prev()); }
	T* current() { return static_cast<T*>(clist::current()); }
};
