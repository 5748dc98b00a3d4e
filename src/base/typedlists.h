#pragma once
// The typed lists of the base library over clist (clist.h): strings, 64-bit
// values, floats, key/value pairs and named arguments.
//
// Each list adds no data to clist; its operations are those of clist with the
// element type in place of void*. Copies are shallow (the elements are
// shared). clear(true) deletes the elements (LongintList: nothing to delete);
// the destructors never delete, so an owner clears with the delete flag first.

#include <vector>

#include "base/clist.h"
#include "base/cstring.h"

// Strings; clear(true) deletes each string.
class StringList : public typedlist<cstring> {
};

// Floats; clear(true) deletes each float.
class FloatList : public typedlist<float> {
};

// 64-bit values kept in the pointer slots themselves. The value 0 plays the
// part of the null element: operations that give null on a pointer list give
// 0 here, and insert(0, v) appends. clear only empties.
// Note the overloads: remove(SInt64) and remove_object take a value, remove
// with any other integer type a position; insert(SInt64, SInt64) takes a
// value to insert behind, insert(SInt64, other integer) a position.
class LongintList : public clist {
public:
	LongintList() = default;
	LongintList(const LongintList&) = default;
	LongintList& operator=(const LongintList&) = default;
	~LongintList() { clist::clear(false); }

	void clear(bool = false) { clist::clear(false); }

	void insert(SInt64 value, SInt32 pos = kNoPosition) { clist::insert(slot(value), pos); }
	template <std::integral I>
	void insert(SInt64 value, I pos)
	{
		clist::insert(slot(value), static_cast<SInt32>(pos));
	}
	void insert(SInt64 behind, SInt64 value) { clist::insert(slot(behind), slot(value)); }
	SInt64 replace(SInt64 oldvalue, SInt64 newvalue) { return val(clist::replace(slot(oldvalue), slot(newvalue))); }
	SInt64 remove(SInt32 pos) { return val(clist::remove(pos)); }
	template <std::integral I>
	SInt64 remove(I pos)
	{
		return val(clist::remove(static_cast<SInt32>(pos)));
	}
	SInt64 remove_pos(SInt32 pos) { return val(clist::remove(pos)); }
	SInt64 remove(SInt64 value) { return val(clist::remove(slot(value))); }
	SInt64 remove_object(SInt64 value) { return val(clist::remove(slot(value))); }
	SInt64 get_object(SInt64 pos, bool set_cpos = false)
	{
		return val(clist::get_object(static_cast<SInt32>(pos), set_cpos));
	}
	SInt32 get_pos(SInt64 value, bool set_cpos = false) { return clist::get_pos(slot(value), set_cpos); }
	SInt64 find(void* key, compare_function cmp_fn) { return val(clist::find(key, cmp_fn)); }
	SInt64 first() { return val(clist::first()); }
	SInt64 last() { return val(clist::last()); }
	SInt64 next() { return val(clist::next()); }
	SInt64 prev() { return val(clist::prev()); }
	SInt64 current() { return val(clist::current()); }

	static void* slot(SInt64 value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
	static SInt64 val(void* p) { return static_cast<SInt64>(reinterpret_cast<intptr_t>(p)); }
};

// A pair of strings.
struct KeyValue {
	cstring key;
	cstring value;

	KeyValue() = default;
	KeyValue(const cstring& key, const cstring& value) : key(key), value(value) {}
};

// Key/value pairs; clear(true) deletes each pair.
class KeyValues : public typedlist<KeyValue> {
};

// One named argument. `value` is the text that ArgumentList's getters read;
// `values` is carried along for the callers that pass several texts.
class carg {
public:
	cstring name;
	cstring value;
	std::vector<cstring> values;

	carg() = default;
	// Sets the name and the vector; value stays empty.
	carg(const cstring& name, const std::vector<cstring>& values) : name(name), values(values) {}
};

// Arguments; clear(true) deletes each argument.
class _ArgumentList : public typedlist<carg> {
};

// Named text arguments with typed getters.
class ArgumentList : public _ArgumentList {
public:
	// Walks the list with its cursor from the first argument (the cursor ends
	// on the match, or past the end) and compares names byte for byte. At the
	// first match the argument's value goes to result and the answer is true;
	// otherwise false and result is left unchanged.
	bool get(const cstring& name, cstring& result);
	// The same, with the text read as a number by cstring's conversions
	// (float: the double narrowed).
	bool get(const cstring& name, double& result);
	bool get(const cstring& name, SInt32& result);
	bool get(const cstring& name, float& result);
};
