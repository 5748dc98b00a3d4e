#pragma once
// The rows the typed lists of scripts share (integer, 64-bit integer, float,
// string, id, element and rectangle lists): the list argument, length, the
// cursor steps, clear, release, sort, removing by position, the XML forms and
// add_all. A list module describes its list by a traits struct and takes the
// rows it has from listrows<Traits>:
//
//   using list = ...;                      the list class
//   static constexpr alloc_type kind;      its kind in the run
//   static constexpr int64_t kBadList;     add_all's answer without both lists
//                                          (also its row's answer for fewer than 2 arguments)
//   static constexpr int64_t none();       a cursor step's answer without a list
//   static int64_t answer(cinterpreter&, callargs&, list&, E element)
//                                          an element a step or get reached, as the call's value
//   static void empty(cinterpreter&, callargs&, list&)
//                                          what clear (and release, before the list ends) does to the entries
//   static void on_release(cinterpreter&, callargs&, list&)
//   static void sort(callargs&, list&)     sorts by the arguments from 1
//   static int64_t remove_at(cinterpreter&, list&, SInt32 pos)
//                                          removes the entry at pos (inside the list); the call's value
//   static auto values(list&)              a copy of the values, in order (add_all)
//   static void add(list&, const V&)       appends a copy of a value (add_all)
//   static void give_up(cinterpreter&, list&)
//                                          empties the source of add_all when its argument 2 says so
//   static list* from_xml(const cstring&, callargs&), static cstring to_xml(list&, callargs&)
//   static int64_t xml_result(cinterpreter&, callargs&, const cstring&)
//                                          the XML text as the call's value
//
// A row answers for a missing list as its module always did: length and
// clear 0, sort -1, a step none(), removing by position none() (0 also for
// a position outside the list).
//
// The rows themselves: rows<"prefix::", blocks>() names them prefix +
// function. Every list has release, length and remove_pos (2 arguments,
// none() for fewer); the blocks add delete (as release), the walk (first,
// next, prev, last, clear), sort, and the XML forms with add_all. A step
// answers kStepType, remove_pos kRemoveType:
//
//   static constexpr uint8_t kStepType, kRemoveType;

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "script/interpreter/intrinsic.h"
#include "script/interpreter/rowjoin.h"
#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"
#include "sdk/resultcodes.h"

namespace script {

// The blocks of list rows beside release, length and remove_pos.
enum list_blocks : unsigned { kDeleteRow = 1, kWalkRows = 2, kSortRow = 4, kXmlRows = 8 };

template <class T>
struct listrows {
	using L = typename T::list;

	static L* arg(const callargs& a, int i = 0) { return a.object<L>(i, T::kind); }

	static int64_t release(cinterpreter& ip, callargs& a)
	{
		if (L* l = arg(a)) {
			T::on_release(ip, a, *l);
			ip.release(T::kind, l, true, false);
		}
		return 0;
	}

	static int64_t length(cinterpreter&, callargs& a)
	{
		L* l = arg(a);
		return l ? l->length() : 0;
	}

	// The cursor steps: 0 first, 1 next, 2 prev, 3 last.
	template <int step>
	static int64_t cursor(cinterpreter& ip, callargs& a)
	{
		L* l = arg(a);
		if (!l)
			return T::none();
		if constexpr (step == 0)
			return T::answer(ip, a, *l, l->first());
		else if constexpr (step == 1)
			return T::answer(ip, a, *l, l->next());
		else if constexpr (step == 2)
			return T::answer(ip, a, *l, l->prev());
		else
			return T::answer(ip, a, *l, l->last());
	}

	static int64_t clear(cinterpreter& ip, callargs& a)
	{
		L* l = arg(a);
		if (!l)
			return 0;
		T::empty(ip, a, *l);
		return 1;
	}

	static int64_t sort(cinterpreter&, callargs& a)
	{
		L* l = arg(a);
		if (!l)
			return -1;
		T::sort(a, *l);
		return 0;
	}

	// Row fields: 2 arguments, none() for fewer.
	static int64_t remove_pos(cinterpreter& ip, callargs& a)
	{
		L* l = arg(a);
		if (!l)
			return T::none();
		const int64_t pos = a.integer(1);
		if (pos < 0 || pos >= l->length())
			return 0;
		return T::remove_at(ip, *l, static_cast<SInt32>(pos));
	}

	static int64_t to_xml(cinterpreter& ip, callargs& a)
	{
		L* l = arg(a);
		if (!l)
			return 0;
		return T::xml_result(ip, a, T::to_xml(*l, a));
	}

	static int64_t from_xml(cinterpreter& ip, callargs& a)
	{
		std::string xml;
		if (!a.text(0, xml))
			return 0;
		return ip.alloc(T::kind, T::from_xml(cstring(xml), a));
	}

	// Adds copies of the values of list 1 to list 0 (a list added to itself
	// doubles once); with argument 2 set, list 1 is given up afterwards.
	// Row fields: 2 arguments, T::kBadList for fewer.
	static int64_t add_all(cinterpreter& ip, callargs& a)
	{
		L* t = arg(a, 0);
		L* s = arg(a, 1);
		if (!t || !s)
			return T::kBadList;
		for (const auto& v : T::values(*s))
			T::add(*t, v);
		if (a.integer(2) && s != t)
			T::give_up(ip, *s);
		return 0;
	}

	template <row_text Prefix, unsigned Blocks>
	static constexpr auto rows()
	{
		constexpr size_t n = 3 + ((Blocks & kDeleteRow) ? 1 : 0) + ((Blocks & kWalkRows) ? 5 : 0) +
			((Blocks & kSortRow) ? 1 : 0) + ((Blocks & kXmlRows) ? 3 : 0);
		std::array<INTRINSIC, n> out{};
		size_t i = 0;
		auto add = [&](const char* name, builtin_fn fn, uint8_t type, uint8_t least = 0, int64_t tooFew = 0) {
			out[i++] = INTRINSIC{name, fn, type, least, tooFew};
		};
		if constexpr ((Blocks & kDeleteRow) != 0)
			add(row_name<Prefix, "delete">, release, int_);
		add(row_name<Prefix, "release">, release, int_);
		add(row_name<Prefix, "length">, length, int_);
		add(row_name<Prefix, "remove_pos">, remove_pos, T::kRemoveType, 2, T::none());
		if constexpr ((Blocks & kWalkRows) != 0) {
			add(row_name<Prefix, "first">, cursor<0>, T::kStepType);
			add(row_name<Prefix, "next">, cursor<1>, T::kStepType);
			add(row_name<Prefix, "prev">, cursor<2>, T::kStepType);
			add(row_name<Prefix, "last">, cursor<3>, T::kStepType);
			add(row_name<Prefix, "clear">, clear, int_);
		}
		if constexpr ((Blocks & kSortRow) != 0)
			add(row_name<Prefix, "sort">, sort, int_);
		if constexpr ((Blocks & kXmlRows) != 0) {
			add(row_name<Prefix, "to_xml">, to_xml, string_);
			add(row_name<Prefix, "from_xml">, from_xml, int_);
			add(row_name<Prefix, "add_all">, add_all, int_, 2, T::kBadList);
		}
		return out;
	}
};

// The traits of a list of held entries (ids, elements, rectangles; see
// valueargs.h): an entry is answered as the handle of the list's own entry,
// entries are added as copies, and an entry taken out goes to the run. Clear
// and release free the entries no handle names; with FreeArg argument 1
// (default 1) set to 0 leaves them all to the run instead.
template <class V, alloc_type ListKind, alloc_type ItemKind, bool FreeArg>
struct heldlist_traits {
	using value = V;
	using list = scvalues::heldlist<V>;
	using entry = scvalues::held<V>;
	static constexpr alloc_type kind = ListKind;
	static constexpr int64_t kBadList = kParameterMissingErr;
	static constexpr uint8_t kStepType = int_, kRemoveType = int_;
	static constexpr int64_t none() { return 0; }
	static int64_t answer(cinterpreter& ip, callargs&, list&, entry* o) { return scvalues::handle(ip, ItemKind, o); }
	static void empty(cinterpreter& ip, callargs& a, list& l) { l.empty(ip, ItemKind, !FreeArg || a.integer(1, 1) != 0); }
	static void on_release(cinterpreter& ip, callargs& a, list& l) { empty(ip, a, l); }
	static int64_t remove_at(cinterpreter& ip, list& l, SInt32 pos) { return l.take_out(ip, ItemKind, l.get_object(pos)); }
	static std::vector<V> values(list& l)
	{
		std::vector<V> v;
		clist_iterator<entry> it(&l);
		for (const entry* p = it.first(); p; p = it.next())
			v.push_back(*p);
		return v;
	}
	static void add(list& l, const V& v) { l.put(new entry(v)); }
	// A new list of the children named item of the top element of an XML
	// text, each value read by read.
	template <class Read>
	static list* read_xml(const cstring& xml, const char* item, Read read)
	{
		auto* l = new list;
		valuexml::read_items(xml, item, [&](XMLNode* n) { add(*l, read(n)); });
		return l;
	}
	static void give_up(cinterpreter&, list& l) { l.let_go(); }

	// The rows of the entries and lists themselves. The entry argument i
	// names; null for a missing one.
	static entry* entry_arg(const callargs& a, int i) { return scvalues::held_arg<V>(a, i, ItemKind); }

	// Releases the entry of argument 0; 0.
	static int64_t release_entry(cinterpreter& ip, callargs& a)
	{
		if (entry* e = entry_arg(a, 0))
			ip.release(ItemKind, e, true, false);
		return 0;
	}

	// Entry 0 becomes a copy of entry 1 (both given); argument 0.
	static int64_t copy_entry(cinterpreter&, callargs& a)
	{
		entry* dest = entry_arg(a, 0);
		const entry* src = entry_arg(a, 1);
		if (dest && src)
			static_cast<V&>(*dest) = *src;
		return a.value(0);
	}

	// The handle of the entry at position argument 1 (argument 2 set: the
	// list's cursor moves there); 0 without list or entry.
	static int64_t get(cinterpreter& ip, callargs& a)
	{
		list* l = a.object<list>(0, ListKind);
		if (!l)
			return 0;
		return scvalues::handle(ip, ItemKind, l->get_object(static_cast<SInt32>(a.integer(1)), a.integer(2) != 0));
	}

	// A new entry holding v at pos (negative or beyond 32 bits: appended);
	// its handle.
	static int64_t put(cinterpreter& ip, list& l, const V& v, int64_t pos)
	{
		entry* o = new entry(v);
		l.put(o, pos < 0 || pos > 0x7fffffff ? -1 : static_cast<SInt32>(pos));
		return scvalues::handle(ip, ItemKind, o);
	}

	// Takes the entry of argument 1 out of the list of argument 0 when it is
	// in it: 1, else 0.
	static int64_t remove_entry(cinterpreter& ip, callargs& a)
	{
		list* l = a.object<list>(0, ListKind);
		entry* e = entry_arg(a, 1);
		if (!l || !e || l->get_pos(e) == kNoPosition)
			return 0;
		l->take_out(ip, ItemKind, e);
		return 1;
	}
};

}  // namespace script
