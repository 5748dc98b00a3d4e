#pragma once
// cbind: one input value of a statement, kept apart from the statement's
// text; with its companions bind_clob, bind_blob, textfile and binfile.
//
// A cbind records the kind of the value, where it lives (the caller's
// variable, or a copy the cbind owns), and the scratch space a database
// layer uses to hand it to its driver (a converted copy, a wide copy, a
// length indicator, the bytes already sent, and a release hook). A query
// appends one per placeholder; it can also write the value into a statement
// text as a literal (insert_data) or show it in a log (dump).
//
// Ownership: the pointer constructors bind the caller's variable, which is
// read when the statement runs, so the caller keeps it alive and unchanged
// until then (the long long pointer form copies the value at once, except
// as a procedure parameter, which binds the variable). The
// value constructors make a copy that the cbind owns (my_data) and deletes.
// A cbind never deletes a caller's variable, also not after a database layer
// converted it. converted_data of the kinds bind_type_str and
// bind_type_binfile and unicode_bind are owned; other converted data are
// released by free_order, which the layer that made them installs. An image
// bound by pointer belongs to the caller.
//
// Failure: nothing is reported; a value that is not there writes "null",
// "''", "0" or "SYSDATE" as a literal and "NULL" or "0" in a dump.

#include <cstdio>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/order.h"

class cimage;
class datetime;

// The kind of a bound value.
enum bind_data_type {
	bind_type_ignore = 0,
	bind_type_char = 1,        // one character
	bind_type_str = 2,         // a zero-terminated character array
	bind_type_cstr = 3,        // a cstring
	bind_type_short = 4,
	bind_type_long = 5,        // 64-bit
	bind_type_longlong = 6,
	bind_type_double = 7,
	bind_type_clob = 8,        // a long text, a cstring
	bind_type_textfile = 9,
	bind_type_binfile = 10,
	bind_type_preview = 11,    // an image
	bind_type_blob = 12,       // binary data given by a bind_blob
	bind_type_condition = 13,  // reserved
	bind_type_datetime = 100,
	bind_type_timestamp = 101  // reserved
};

// The variant of a blob or binary file.
enum bind_data_version {
	bind_version_ignore = 0,
	bind_version_pict = 1,      // a blob given as a memory handle
	bind_version_importer = 2,  // a blob given as a graphics importer
	bind_version_image = 3,     // reserved
	bind_version_data = 4,      // a blob given as bytes and a length
	bind_version_preview = 5,   // a binary file with a preview size
	bind_version_noquotas = 6   // the dump shows a text without quotes
};

// A long text to bind: the caller's text.
class bind_clob {
public:
	cstring* val;  // not owned

	explicit bind_clob(cstring* val = nullptr) : val(val) {}
};

// Binary data to bind, in one of three forms; the others stay null. Nothing
// is owned.
class bind_blob {
public:
	Handle handle = nullptr;
	void* importer = nullptr;  // a graphics importer
	void* data = nullptr;      // bytes
	SInt32 len = 0;            // byte count of data

	explicit bind_blob(Handle handle) : handle(handle) {}
	explicit bind_blob(void* importer) : importer(importer) {}
	bind_blob(void* data, SInt32 len) : data(data), len(len) {}
};

// A text file to bind. A copy names the same file and starts closed.
class textfile {
public:
	cfile file;
	FILE* fi = nullptr;  // the open stream; null until opened
	bool opened = false;

	explicit textfile(const cfile& file) : file(file) {}
	textfile(const textfile& other) : file(other.file) {}
	textfile& operator=(const textfile&) = delete;
	// Closes the stream.
	virtual ~textfile();

	// Closes the stream if it is open and clears opened.
	void close();
};

// A binary file to bind; a pix_size other than 0 sends a preview of that
// size instead of the file's bytes. A copy names the same file with the same
// size and type, without an image.
class binfile : public textfile {
public:
	SInt16 pix_size = 0;
	OSType type = 0;          // four-character image type code
	cimage* image = nullptr;  // the preview made for sending; owned

	binfile(const cfile& file, SInt16 pix_size, OSType type) : textfile(file), pix_size(pix_size), type(type) {}
	binfile(const binfile& other) : textfile(other), pix_size(other.pix_size), type(other.type) {}
	binfile& operator=(const binfile&) = delete;
	// Deletes the image, then closes the stream.
	~binfile() override;
};

class cbind {
public:
	bind_data_type type = bind_type_ignore;
	bind_data_version version = bind_version_ignore;
	void* data = nullptr;            // where the value lives; null: no value
	bool my_data = false;            // the cbind owns data
	SInt32 data_len = 0;             // byte length of a blob given as bytes
	void* ora_bind = nullptr;        // reserved; always null
	void* converted_data = nullptr;  // a copy made by the database layer
	wchar_t* unicode_bind = nullptr; // wide copy made by the wide layer; owned (array)
	bind_data_type converted_type = bind_type_ignore;  // kind of converted_data
	SInt32 strlen_or_indp = 0;       // length or null indicator for the driver
	SInt32 sent = 0;                 // bytes of a long value already sent
	order free_order;                // release hook of the database layer

	// The caller's variables (not owned), read when the statement runs.
	explicit cbind(char* v);
	explicit cbind(cstring* v);
	explicit cbind(short* v);
	explicit cbind(long* v);
	// Copies *v now (owned); a null pointer binds no value.
	explicit cbind(long long* v);
	explicit cbind(double* v);
	explicit cbind(datetime* v);
	explicit cbind(const bind_clob& v);
	// The blob's handle (bind_version_pict), else its importer
	// (bind_version_importer), else its bytes (bind_version_data, data_len =
	// len), else no value. Not owned.
	explicit cbind(const bind_blob& v);
	explicit cbind(cimage* v);

	// Owned copies.
	explicit cbind(char v);
	// A null pointer binds no value.
	explicit cbind(const char* v);
	explicit cbind(const cstring& v);
	explicit cbind(short v);
	explicit cbind(int v);  // bound as a long
	explicit cbind(long v);
	explicit cbind(long long v);
	explicit cbind(float v);  // bound as a double
	explicit cbind(double v);
	// Display format shortDateTime.
	explicit cbind(const datetime& v);
	explicit cbind(const textfile& v);
	// bind_version_preview when v.pix_size is not 0.
	explicit cbind(const binfile& v);

	// Each value is bound once; the owned copy is not shared.
	cbind(const cbind&) = delete;
	cbind& operator=(const cbind&) = delete;
	// Deletes owned data by its kind, then free_converted_data().
	virtual ~cbind();

	// Back to the unconverted state: deletes unicode_bind, deletes
	// converted_data of the kinds bind_type_str and bind_type_binfile (an
	// image is the caller's; other kinds belong to free_order), executes
	// free_order with (this, null), nulls converted_data and resets
	// converted_type. data is never touched.
	virtual void free_converted_data();
	// Replaces the len bytes of dest from the 0-based pos by the value as a
	// statement literal (texts between single quotes with inner quotes
	// doubled, numbers in decimal, a date as 'yyyy-mm-dd hh:mm:ss', SYSDATE for
	// no date, null for kinds without a literal). A pos beyond dest appends.
	virtual void insert_data(cstring& dest, SInt32 pos, SInt32 len);
	// The value as shown in statement logs.
	virtual cstring dump();

	// The literal insert_data writes.
	cstring literal() const;
};
