#pragma once
// define: the buffer that receives one result column of every fetched row and
// delivers it into the caller's variable; defines: the list of them in column
// order. Also the companions of the query protocol: define_exporter (a long
// column delivered in pieces), column_desc and column_descs (a column or
// procedure parameter as the source describes it) and param (one parameter of
// a stored-procedure call, a bound value that can carry a result back).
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
#include "base/cstring.h"
#include "base/order.h"
#include "db/cbind.h"

class database;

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

	// Makes the buffer what the constructor makes of these arguments, for a
	// buffer that was made with the same kind, variant, length and
	// allocBuffer: its arrays are kept (emptied), every other member is set
	// as in a new buffer. False, with nothing changed, when it was made
	// otherwise or carries a delete order.
	bool renew(define_type typ, define_version ver, void* destination, UInt32 len, bool allocBuffer);

	// After a fetch of a text column: converts the driver's text by the
	// connection's unicode level to UTF-8, replaces the connection's entities
	// in it and delivers it into the destination (a character array cut to
	// dest_length bytes with its terminating zero, or a cstring). Nothing
	// happens without a connection.
	void dest_buffer_to_cstring(database* dbc);
	// Delivers a text into the destination by the kind, for sources that
	// answer in texts (the XML statement engine, the playback cache): a
	// character (narrow or wide kind) takes the first byte, 0 for an empty
	// text; a character array (narrow or wide kind) the text cut to
	// dest_length - 1 bytes with its terminating zero (nothing without room);
	// a cstring the text; a short its decimal reading cut to 16 bits; a long
	// and a long long cstring's integer reading; a double or float its real
	// reading; a date its reading in shortDateTime. False, touching nothing,
	// for the other kinds and without a destination.
	bool put_text(const cstring& value);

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

// The text of a value of the kind type at value, the reverse of
// define::put_text: a character its byte (empty for 0); a character array
// (narrow or wide kind) its bytes up to the first zero within length bytes;
// a cstring itself; a short, long or long long in decimal; a double, or a
// float when as_float, as "%lf"; a date written in date_format. False, out
// untouched, for the other kinds and without a value.
bool typed_value_text(define_type type, bool as_float, const void* value, SInt64 length, short date_format,
	cstring& out);

// The result buffers of a query in column order; clear(true) deletes them.
class defines : public typedlist<define> {
};

// The events of a define_exporter.
enum define_callback { define_callback_first = 1, define_callback_data = 2, define_callback_last = 3 };

// Receives a long result column in pieces. The handler is executed with
// (this exporter, my_data) for every event; a result of 0 stops the transfer.
// Nothing is owned: data points into the database layer's buffer for the
// duration of one event.
class define_exporter {
public:
	order handler;
	void* my_data;                       // the handler's, passed as the second pointer
	UInt64 piece_size;
	bool is_binary = false;
	const cstring destPath;              // a path for the handler's use
	define_callback callback_type = define_callback_first;
	UInt64 full_size = 0;
	SInt64 current_size = 0;
	char* data = nullptr;                // the current piece; not owned
	UInt64 data_size = 0;
	define* parent = nullptr;            // the buffer served; set by the query
	void* callback_data = nullptr;       // free for the handler

	define_exporter(order handler, void* my_data, UInt64 my_piece_size, const cstring& idestPath)
		: handler(handler), my_data(my_data), piece_size(my_piece_size), destPath(idestPath)
	{
	}

	bool first_call(UInt64 lob_len);
	bool data_call(char* in_data, UInt64 data_len);
	bool last_call();
};

// The direction of a procedure parameter.
enum param_type { param_in = 1, param_out = 2, param_inout = 3, param_return = 6 };

// One column or procedure parameter as a source describes it. Owns `data`,
// which it deletes by data_type read as a bind_data_type. A copy owns nothing.
// What a column description holds besides its value: plain numbers and
// texts that copy as they are.
struct column_fields {
	char name[256] = {};
	char col_name[256] = {};
	char type_name[256] = {};
	SInt16 col_type = 0;       // for procedure parameters: the param_type
	SInt16 data_type = 0;      // a bind_data_type
	SInt16 sql_data_type = 0;  // the driver's SQL type code
	SInt64 col_size = 0;
	SInt16 digits = 0;
	SInt16 nullable = 0;
	char remarks[4001] = {};
	char col_default[4001] = {};
	SInt64 position = 0;
};

class column_desc : public column_fields {
public:
	void* data = nullptr;      // owned

	column_desc() = default;
	column_desc(const column_desc& other) { *this = other; }
	// Copies every number and text; data becomes null.
	column_desc& operator=(const column_desc& other);
	~column_desc();

	// A 64-bit integer (the SQL type code of a big integer, -5): bound as
	// such, where other integers are bound as the source's integer type.
	bool is_bigint() const { return sql_data_type == -5; }

private:
	// Deletes the owned value as the kind data_type names; data becomes null.
	void release_data();
};

// Column descriptions in order; clear(true) deletes them.
class column_descs : public typedlist<column_desc> {
};

// One parameter of a procedure call.
class param : public cbind {
public:
	param_type ptype;
	int maxlen;   // capacity of an output character buffer or text
	int index;    // position of the parameter

	// The caller's variables (not owned).
	param(char* inout_data, param_type pt, int index, int maxlen);
	param(cstring* inout_data, param_type pt, int index, int maxlen);
	param(short* inout_data, param_type pt, int index);
	param(long* inout_data, param_type pt, int index);
	param(long long* inout_data, param_type pt, int index);
	param(double* inout_data, param_type pt, int index);
	param(datetime* inout_data, param_type pt, int index);
	// Input values (copied).
	param(char in_data, int index);
	param(const char* in_data, int index);
	param(const cstring& in_data, int index);
	param(short in_data, int index);
	param(long in_data, int index);
	param(long long in_data, int index);
	param(float in_data, int index);
	param(double in_data, int index);
	// free(), then the cbind destructor.
	~param() override;

	bool is_in() const { return (ptype & 1) != 0; }
	bool is_out() const { return (ptype & 2) != 0; }

	// Deletes converted_data (a datetime record of the connection, or a
	// character array) and nulls it.
	virtual void free();
	// Before the call: the output text buffer, the connection's date record.
	virtual void take(database* dbc);
	// After the call: delivers outputs into the caller's variables, then
	// free(). dbc must be given.
	virtual void give(database* dbc);
};
