#pragma once
// key_handler and key_handlers: the key functions that may follow a tag name
// in a statement text ("<StringID substr(0, 3) upper>"). prepare reads them
// from the tag text and returns the bare name; apply runs them on a value in
// the order written.
//
// Functions: "substr" (start, length), "rsubstr" (start, length, counted from
// the end), "token" (index, delimiter), "lower", "upper", "reverse", "trim"
// and "hash". An empty value is left empty by every function. Byte positions
// are clamped to the value: a start before the beginning counts from 0, a
// start at or beyond the end gives an empty value, and nothing is ever read
// outside the value.
//
// Ownership: key_handlers owns its functions and deletes them in its
// destructor. Failure: malformed functions are skipped silently; nothing is
// reported.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "db/cbind.h"

class key_handler {
public:
	cstring fn;     // the function's name
	SInt32 s1 = -1; // start position or field index; -1 when not given
	SInt32 s2 = -1; // length; -1 when not given
	char delim = 0; // field delimiter of "token"; 0 when not given

	explicit key_handler(const cstring& fn) : fn(fn) {}
	key_handler(const cstring& fn, SInt32 s1, SInt32 s2) : fn(fn), s1(s1), s2(s2) {}
	key_handler(const cstring& fn, SInt32 s1, char delim) : fn(fn), s1(s1), delim(delim) {}
	virtual ~key_handler() {}

	// Applies this one function to value. "hash" sets *bindType (when given)
	// to bind_type_long; other functions leave it alone.
	virtual void apply(cstring& value, bind_data_type* bindType);
};

class key_handlers_imp : public typedlist<key_handler> {
};

class key_handlers : public key_handlers_imp {
public:
	key_handlers() = default;
	key_handlers(const key_handlers&) = delete;
	key_handlers& operator=(const key_handlers&) = delete;
	~key_handlers() { clear(true); }

	// Appends one key_handler per key function found after the tag's name and
	// returns the name: the tag text up to its first blank.
	cstring prepare(const cstring& tag);
	// Runs every function in list order, each on the previous one's result.
	void apply(cstring& value, bind_data_type* bindType);
};
