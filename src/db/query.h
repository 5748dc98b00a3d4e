#pragma once
// database::query, database::procedure and database::columns: the objects a
// connection hands out for sending statements, calling stored procedures and
// scanning column descriptions; bindings and params, their owning lists.
//
// A query collects a statement text (send, append_command), bound values
// (operator<<) and result buffers (operator>>), executes it and fetches the
// rows one by one. The base query reaches no data source: its execute and
// fetch are the common steps every subclass ends (execute) or starts (fetch)
// with, and they carry the record and playback cache (recorder.cpp). The text
// operations translate placeholders between the numbered (":1") and the
// positional ("?") style, dump the statement with its values and put values
// into texts; they all skip quoted literals and comments.
//
// Ownership: the caller owns the query it got from new_query. The query owns
// its bound values (each distinct value once, also when a numbered placeholder
// uses it several times) and its result buffers; the variables behind pointer
// bindings and result buffers are the caller's and must live until the query
// has executed or fetched. The connection is not owned and must outlive the
// query.
//
// Failure: execute and fetch answer false; the base commit and rollback
// report to the connection's error receiver and answer false. Nothing throws.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "db/cbind.h"
#include "db/database.h"
#include "db/define.h"

class cimage;
class datetime;

// Bound values in placeholder order. A value may stand in the list more than
// once (see database::query::clear_binds); the query releases them.
class bindings : public typedlist<cbind> {
};

// Procedure parameters in call order; clear(true) deletes them.
class params : public typedlist<param> {
};

// A text result buffer with a length of the caller's choosing.
class define_cstring {
public:
	cstring* val;
	SInt32 len;

	define_cstring(cstring* val, SInt32 len) : val(val), len(len) {}
};

// A character-array result buffer of len bytes.
class define_string {
public:
	char* val;
	SInt32 len;

	define_string(char* val, SInt32 len) : val(val), len(len) {}
};

class database::query : public service {
public:
	enum state_type { created = 0, use_called = 1 };

	// dbc: the connection (not owned); may be null (then nothing is
	// translated and nothing recorded).
	explicit query(database* dbc);
	query(const query&) = delete;
	query& operator=(const query&) = delete;
	// Resets: deletes the bound values and the result buffers.
	virtual ~query();

	// --- building the text ---
	virtual void send(char ch, bool quotas = false);
	virtual void send(const char* str, bool quotas = false);
	// With quotas: in single quotes, inner single quotes doubled.
	virtual void send(const cstring& str, bool quotas = false);
	virtual void send(short sh);
	virtual void send(SInt32 sh);
	virtual void send(float f, short precision = -1, bool fixed = false);
	// printf "%" or "%.<precision>", then "f" (fixed) or "g".
	virtual void send(double d, short precision = -1, bool fixed = false);
	void send(int n) { send(static_cast<SInt32>(n)); }

	// The statement with each "?" replaced by its bound value's text (with
	// replaceBindings); literals unquoted when the connection's stringpara is
	// off; converted to the system character set for a no_unicode connection.
	virtual cstring dump_command(bool replaceBindings);
	// instr with every "?" replaced by the text of the bound value at index
	// (rising by one per placeholder).
	virtual cstring substitute(const cstring& instr, SInt32& index);
	// Replaces the first "?" of instr by repl: typeID 1 as an integer, 2 as a
	// double, otherwise as a quoted string literal. True when replaced.
	virtual bool substitute(cstring& instr, const cstring& repl, int typeID, bool encodingAware);
	// ODBC: ":n" placeholders become "?" and the bound values are rebuilt in
	// placeholder order; Oracle: "?" becomes ":1", ":2", ...
	virtual void translate_command();
	// Writes the bound values as literals into the text at ":n". True.
	virtual bool bind_by_pos();

	// --- running ---
	// The common final step: clears the text and the bound values (the result
	// buffers stay); in playback mode answers from the cache.
	virtual bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true);
	virtual bool define_results();
	virtual SInt32 result_columns();
	virtual bool column_description(SInt32 index, cstring& name, define_type& type, short& precision, short& scale,
		bool& nullable);
	// The common first step: false without result buffers or when they cannot
	// be defined (the buffers are then deleted); otherwise counts the row and
	// answers true.
	virtual bool fetch();
	// Fetches every row of the executed statement: true when there was at
	// least one (the result buffers then hold the last).
	bool fetch_last();
	virtual bool commit(const cstring& description);
	virtual bool rollback(const cstring& description);

	// --- record and playback cache (recorder.cpp) ---
	virtual void init_cache(bool replaceBindings);
	virtual bool cache_exists();
	virtual bool cache_ok();
	virtual void set_state_for_recording(bool ok);
	virtual bool record_data();
	virtual bool playback_data();
	// The playback checks of execute: false, with the message to the
	// connection's error receiver, when the statement was not recorded or its
	// recording failed.
	bool check_cache(bool replaceBindings);
	bool is_recording() const;
	bool is_playback() const;
	// The folder of the current statement: records folder + "/" + fCmdCache,
	// absolute.
	cstring statement_folder() const;

	// --- text handling ---
	void append_command(const cstring& str);
	cstring get_command() const { return command; }
	void set_command(const cstring& str) { command = str; }
	void clear_command();
	bool no_command() const { return command.empty(); }
	void reset();
	// Question marks outside literals and comments.
	static SInt32 count_unnumbered_bindings(const cstring& str);

	// --- binding values (each returns the query) ---
	query& operator<<(char v);
	query& operator<<(const char* v);
	query& operator<<(const cstring& v);
	query& operator<<(short v);
	query& operator<<(int v);
	query& operator<<(SInt32 v);
	query& operator<<(long long v);
	query& operator<<(float v);
	query& operator<<(double v);
	query& operator<<(const datetime& v);
	query& operator<<(const textfile& v);
	query& operator<<(const binfile& v);
	query& operator<<(const bind_clob& v);
	query& operator<<(const bind_blob& v);
	query& operator<<(char* v);
	query& operator<<(cstring* v);
	query& operator<<(short* v);
	query& operator<<(SInt32* v);
	query& operator<<(long long* v);
	query& operator<<(double* v);
	query& operator<<(cimage* v);
	// Lists bind nothing; the misuse is logged.
	query& operator<<(clist& v);
	query& operator<<(clist* v);

	// --- naming result buffers (each returns the query) ---
	query& operator>>(char& v);
	query& operator>>(char* v);
	query& operator>>(cstring& v);
	query& operator>>(const define_string& v);
	query& operator>>(const define_cstring& v);
	query& operator>>(short& v);
	query& operator>>(SInt32& v);
	query& operator>>(long long& v);
	query& operator>>(SInt32* v);
	query& operator>>(long long* v);
	query& operator>>(double& v);
	query& operator>>(float* v);
	query& operator>>(datetime& v);
	query& operator>>(cimage& v);
	query& operator>>(define_exporter& v);
	query& operator>>(clist& v);

	// Deletes every distinct bound value once and empties the list.
	void clear_binds();

	database* connection;  // not owned
	cstring soap_method;
	cstring command;
	SInt32 rowCounter = 0;
	bool automatic_reset = false;
	state_type state = created;
	bool suppressDumpData = false;
	bindings binds;
	UInt32 fetched_rows = 0;
	defines results;
	bool automatic_define = true;
	cstring fCmdCache;
	SInt32 fBufferIndex = -1;
	bool fFetched = false;
	cstring fCmpData;

protected:
	// Appends a new result buffer with its own conversion buffer.
	query& add_define(define_type type, define_version version, void* dest, UInt32 len);
	query& add_bind(cbind* b);
	// True from unicode_16bit upwards.
	bool wide() const;
};

class database::procedure : public service {
public:
	procedure(database* dbc, const cstring& name);
	procedure(const procedure&) = delete;
	procedure& operator=(const procedure&) = delete;
	// Deletes the parameters and the return value.
	virtual ~procedure();

	// Stores the name; deletes the parameters and the return value.
	virtual void set_name(const cstring& nam);
	virtual void retval(char* v, int maxlen);
	virtual void retval(cstring* v, int maxlen);
	virtual void retval(short* v);
	virtual void retval(SInt32* v);
	virtual void retval(long long* v);
	virtual void retval(double* v);
	virtual void retval(datetime* v);
	virtual void parameter(char* v, param_type pt, int index, int maxlen);
	virtual void parameter(cstring* v, param_type pt, int index, int maxlen);
	virtual void parameter(short* v, param_type pt, int index);
	virtual void parameter(SInt32* v, param_type pt, int index);
	virtual void parameter(long long* v, param_type pt, int index);
	virtual void parameter(double* v, param_type pt, int index);
	virtual void parameter(datetime* v, param_type pt, int index);
	virtual void parameter(char v, int index);
	virtual void parameter(const char* v, int index);
	virtual void parameter(const cstring& v, int index);
	virtual void parameter(short v, int index);
	virtual void parameter(SInt32 v, int index);
	virtual void parameter(long long v, int index);
	virtual void parameter(float v, int index);
	virtual void parameter(double v, int index);
	// The base calls nothing and answers false.
	virtual bool execute(bool auto_index);

	database* connection;   // not owned
	cstring name;
	param* ret = nullptr;   // owned
	params values;          // owned

private:
	void set_ret(param* p);
};

class database::columns : public service {
public:
	explicit columns(database* dbc) : connection(dbc) {}
	columns(const columns&) = delete;
	columns& operator=(const columns&) = delete;
	virtual ~columns() { descs.clear(true); }

	// The base deletes the previous descriptions and answers true with none.
	virtual bool scan(const cstring& proc_name, const cstring& param_name);

	database* connection;  // not owned
	column_descs descs;    // owned
};
