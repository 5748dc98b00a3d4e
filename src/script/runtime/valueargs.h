#pragma once
// What the value-type modules (integer, float, id and rectangle lists) share:
// text results and the ownership of objects that a list owns while a script
// may hold them by handle. Arguments are read through callargs.
//
// Ownership of list entries. An id or a rectangle is a held<T>: it belongs
// either to a list (fInList) or, once a script has a handle of it and no list
// has it, to the run. A handle of an entry is registered with the run under
// the value's kind with held<T>::drop, which frees the object only when no
// list owns it; a list frees only the entries that no handle names. So each
// object is freed once whatever ends first (the list, the handle, or the run,
// in any order), an entry taken out of a list stays valid for the script and
// is freed with the run, and an entry the list frees while the run goes on
// has its handle ended first, so a script's stale handle reads as missing.

#include <cstdint>
#include <string>

#include "base/clist.h"
#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"

namespace scvalues {

// The own text result of the built-ins that share a holder (its address
// names it): cinterpreter::own_text, so every handle it answered reads the
// latest text until the program ends (two answers in one expression both
// show the later one, never NULL).
struct text_holder {
	char fUnused = 0;  // gives every holder an address of its own
};
int64_t hold_text(script::cinterpreter& ip, text_holder& holder, const std::string& text);

template <class T>
struct held : T {
	using T::T;
	held() = default;
	explicit held(const T& v) : T(v) {}
	bool fInList = false;   // a list owns it
	bool fHandled = false;  // a handle of the run names it

	// The deleter of its handles.
	static void drop(void* p)
	{
		auto* o = static_cast<held*>(p);
		o->fHandled = false;
		if (!o->fInList)
			delete o;
	}
};

// The handle of o, registering it with the run when it has none; 0 for null.
template <class T>
int64_t handle(script::cinterpreter& ip, script::alloc_type kind, held<T>* o)
{
	if (!o)
		return 0;
	const int64_t h = ip.alloc(kind, o, &held<T>::drop);
	o->fHandled = true;
	return h;
}

// A new object owned by the run; its handle.
template <class T>
int64_t new_handle(script::cinterpreter& ip, script::alloc_type kind, const T& value)
{
	return handle(ip, kind, new held<T>(value));
}

// The held object argument i names; null for a missing one.
template <class T>
held<T>* held_arg(const script::callargs& args, int i, script::alloc_type kind)
{
	return static_cast<held<T>*>(args.object(i, kind));
}

// A list of held entries; it owns them (see above).
template <class T>
class heldlist : public typedlist<held<T>> {
public:
	heldlist() = default;
	heldlist(const heldlist&) = delete;
	heldlist& operator=(const heldlist&) = delete;
	// Frees the entries no handle names, leaves the others to their handles.
	~heldlist() { let_go(); }

	// Takes o (which no list owns) at pos (-1, or outside: appended).
	void put(held<T>* o, SInt32 pos = -1)
	{
		o->fInList = true;
		this->insert(o, pos < 0 || pos >= this->length() ? kNoPosition : pos);
	}
	// Unlinks o: the run owns it from now on (a handle is made for it).
	int64_t take_out(script::cinterpreter& ip, script::alloc_type kind, held<T>* o)
	{
		this->remove_object(o);
		o->fInList = false;
		return handle(ip, kind, o);
	}
	// Empties the list; with freeAll every entry is freed (its handle ended
	// first), else entries a handle names go to the run.
	void empty(script::cinterpreter& ip, script::alloc_type kind, bool freeAll)
	{
		if (!freeAll) {
			let_go();
			return;
		}
		for (held<T>* o = this->first(); o; o = this->next()) {
			if (o->fHandled) {
				ip.release(kind, o, false, true);
				o->fHandled = false;
			}
			delete o;
		}
		clist::clear(false);
	}

	// Empties the list: entries a handle names go to the run, the others are
	// freed.
	void let_go()
	{
		for (held<T>* o = this->first(); o; o = this->next()) {
			o->fInList = false;
			if (!o->fHandled)
				delete o;
		}
		clist::clear(false);
	}

	// Stable sort by less (a goes before b); the cursor stays on its entry.
	template <class Less>
	void sort_by(Less less)
	{
		this->fItems.sort([&](void* a, void* b) { return less(*static_cast<held<T>*>(a), *static_cast<held<T>*>(b)); });
		++this->fChanges;
	}
};

}  // namespace scvalues
