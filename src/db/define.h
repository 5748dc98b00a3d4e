#pragma once
// define: the buffer that receives one result column of every fetched row and
// delivers it into the caller's variable; defines: the list of them in column
// order.
//
// Ownership: `dest` is the caller's variable and is never owned. The buffer
// owns the conversion arrays it made (a text array for a cstring destination
// built with allocBuffer, the date array, the wide array) and frees them when
// destroyed; then it executes `delete_order` with (this buffer, null).
// A `defines` list owns its buffers only in the sense of clear(true): its
// destructor just empties it, so the owner clears with the delete flag first.
// Copies of a `defines` list share the buffers.
//
// Failure: nothing is reported.

#include "base/basetypes.h"
#include "base/clist.h"
#include "db/order.h"

// The kind of a result column's destination.
enum define_type {
	define_type_ignore = 0,
	define_type_char = 1,
	define_type_str = 2,
	define_type_cstr = 3,
	define_type_short = 4,
	define_type_long = 5,
	define_type_longlong = 6,
	define_type_double = 7,
	define_type_image = 8,
	define_type_date = 9,
	define_type_export = 10,
	define_type_timestamp = 11,
	define_type_wstr = 12,
	define_type_wcstr = 13,
	define_type_wchar = 14,
	define_type_clist = 15
};

// Variants; define_version_float: the destination of a define_type_double
// buffer is a float.
enum define_version {
	define_version_ignore = 0,
	define_version_pict = 1,
	define_version_importer = 2,
	define_version_image = 3,
	define_version_file = 4,
	define_version_float = 5
};

class define : public service {
public:
	define_type type;
	define_version version;
	UInt64 rows = 0;
	void* dest;                        // the caller's destination; not owned
	char* dest_buffer;                 // where the driver writes: dest, or an owned array
	wchar_t* dest_wbuffer = nullptr;   // owned wide array of the wide kinds
	SInt64 dest_length;                // characters of the column
	SInt64 dest_long = 0;              // conversion buffer of define_type_longlong
	double dest_double = 0.0;          // conversion buffer of a float destination
	void* ora_define = nullptr;        // reserved; null
	void* ora_lobloc = nullptr;        // reserved; null
	bool oraclob = false;              // reserved
	UInt16 out_len = 0;
	UInt16 out_retcode = 0;
	SInt16 col_type = 0;
	SInt16 col_num = 0;
	SInt64 strlen_or_ind = 0;          // length or null indicator written by the driver
	order delete_order;                // executed with (this, null) on destruction

	// Stores the kind, variant, destination and length; then: a cstring kind
	// with allocBuffer gets its own text array of len + 1; the wide kinds a
	// wide array of 2 * (len + 1); a date a text array of len; a float
	// destination writes into dest_double, a long long one into dest_long.
	define(define_type typ, define_version version, void* destination, UInt32 len, bool allocBuffer);
	// Buffers are not copied: each owns its arrays once.
	define(const define&) = delete;
	define& operator=(const define&) = delete;
	virtual ~define();

	void change_delete_order(order o) { delete_order = o; }

	bool is_cstring() const { return type == define_type_cstr; }
	bool is_wstring() const { return type == define_type_wstr || type == define_type_wcstr; }
	bool is_date() const { return type == define_type_date; }
	bool is_float() const { return type == define_type_double && version == define_version_float; }
	bool is_longlong() const { return type == define_type_longlong; }
	bool is_list() const { return type == define_type_clist; }

	// After a fetch: a float destination with its own buffer receives
	// dest_double as a float; a long long destination with its own buffer
	// receives dest_long. Nothing happens without a destination.
	void dest_buffer_to_float();
	// A fetched null: with a destination, a short becomes 0 (16 bits), a long,
	// long long or double becomes 0 (64 bits), a float destination 0 (32 bits
	// only: it is a float); other kinds are untouched.
	void set_to_nil();
};

// The result buffers of a query in column order; clear(true) deletes them.
class defines : public typedlist<define> {
};
