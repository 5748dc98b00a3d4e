#pragma once
// odbc: the database that reaches a relational source through the narrow
// ODBC 3 interface of the unixODBC driver manager; with its statement object
// odbc::query, its stored-procedure call odbc::procedure and its
// procedure-parameter scan odbc::columns.
//
// The connection allocates an environment and a connection handle at login,
// connects to a data-source name (registered in the driver manager's
// odbc.ini), loads the keyword and entity tables and runs the base login
// (client check, after-login actions). A lost connection found by a statement
// is reconnected up to seven times with growing waits; every attempt is logged
// with a banner. Every statement execution allocates a fresh statement handle,
// prepares, binds its values as input parameters (long values are sent in
// pieces of 8192 bytes with their total length announced), executes and, when
// asked, fetches the rows into the query's result buffers. 64-bit integers
// travel as ODBC big integers; every result column has a length/indicator, so
// a NULL never fails a fetch. The database name, when given, is selected as the
// connection's current catalog where the driver has catalogs.
//
// Ownership: the connection owns its handles and releases them at logout (also
// on a reconnect). Queries, procedures and scans handed out by new_query,
// new_procedure and new_columns belong to the caller and must be deleted
// before the connection. Date-time values given to the driver live in
// timestamp records the connection makes and the bound value releases.
//
// Failure: login answers false with a report to the error receiver (the
// login step that failed and the driver's diagnostics); statements answer
// false and report the same way. Nothing throws. Passwords never reach a log.
//
// Threads: a connection and its statements are used by one thread at a time.

#include <functional>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/database.h"
#include "db/query.h"

// An ODBC handle (SQLHANDLE); null while none is allocated. The ODBC headers
// stay out of this header.
typedef void* odbc_handle;

// Milliseconds spent in ODBC statement executions and row fetches, summed over
// all ODBC connections of the process; the run summary reads it at the end.
long odbc_exec_time();

// The 16-byte ODBC timestamp record (SQL_TIMESTAMP_STRUCT of <sqltypes.h>:
// year, month, day, hour, minute, second, fraction in billionths).
struct tagTIMESTAMP_STRUCT;

class odbc : public connection_parts<odbc, database> {
public:
	class query;
	class procedure;
	class columns;

	// The login failure texts.
	static const cstring kLoginEnvFailed;
	static const cstring kLoginEnvAttrFailed;
	static const cstring kLoginDbcFailed;
	static const cstring kLoginConnectFailed;
	static const cstring kLoginClientFailed;

	explicit odbc(order err_handler);
	odbc(order err_handler, unicode_level ucl);
	// logout(true), then the base destructor.
	~odbc() override;

	// s: the data-source name; u, p: user and password; d: the database name
	// (selected as current catalog when the driver has catalogs); c: the
	// client. In playback mode no ODBC call is made. False with a report when
	// a step fails; the handles are then released.
	bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
		bool doLoginActions) override;
	// Runs the after-logout actions when connected (whatever doLogoutActions
	// says), disconnects (not in playback mode) and releases both handles.
	void logout(bool doLogoutActions) override;
	// 16, the size of the timestamp record.
	int sizeof_datetime() override;
	// Makes the timestamp record of a date-time bound value (take_value: from
	// its datetime, else the placeholder 1961-01-14 15:05:04) and installs
	// free_data as the value's release hook.
	void internalize_datetime(cbind* bnd, bool take_value) override;
	// The timestamp record back into the bound datetime (fraction dropped).
	void externalize_datetime(cbind* bnd, bool mystic) override;
	// The base classification; when it says "lost", doReconnect is set and
	// fewer than seven reconnects were counted, the failing statement (an
	// odbc::query or null) is cancelled and released, and reconnect() answers.
	bool is_connection_error(bool doReconnect, void* data) override;

	// Logs in again with the stored texts, at most until secondTry reaches 7,
	// waiting 2, 3, 4 ... seconds between failed attempts. Each attempt is
	// logged with a banner.
	virtual bool reconnect();
	// The release hook of date-time bound values: bnd is the cbind whose
	// timestamp record is deleted. Always 1.
	virtual SInt32 free_data(void* bnd, void* data);
	// error(err, mess, null).
	virtual void error(int err, const cstring& mess);
	// Builds err_mess and fLastErrorMessage from mess and the driver's
	// diagnostics (statement, connection, environment) and passes err_mess to
	// send_error.
	virtual void error(int err, const cstring& mess, odbc_handle hstmt);

	odbc_handle henv = nullptr;
	odbc_handle hdbc = nullptr;
	SInt64 secondTry = 0;     // reconnect counter; reset by executions outside a login
	bool connecting = false;  // true while login runs

protected:
	// The connect step of login; answers the ODBC return code.
	virtual short connect_source(const cstring& s, const cstring& u, const cstring& p);
	// The connect failure text.
	virtual cstring connect_failed_text() const { return kLoginConnectFailed; }
	// The banner line of a reconnect attempt.
	virtual cstring reconnect_banner() const;
	// Runs the after-logout actions in logout; the wide class asks for
	// doLogoutActions as well.
	virtual bool logout_runs_actions(bool) const { return true; }
	// Gathers the diagnostics of one pass into err_mess; answers the number of
	// records.
	virtual int collect_errors(odbc_handle env, odbc_handle dbc, odbc_handle stmt);
	// Selects dbname as the current catalog when the driver has catalogs and
	// the catalog differs.
	void select_catalog();
	// The connection's identifier case (SQL_IDENTIFIER_CASE): 1 upper, 2
	// lower, 3 sensitive, 4 mixed; 0 when unknown.
	short identifier_case();

	friend class query;
	friend class procedure;
	friend class columns;
};

// What the statement classes of an ODBC connection share: the statement
// handle, made anew by init() on the connection (false without one) and
// released by free() and by the destructor. Base is the class of every
// connection kind; the members are defined in odbc_internal.h.
template <class Base>
class odbc_statement : public Base {
public:
	using Base::Base;
	~odbc_statement() override;

	virtual bool init();
	virtual void free();

	odbc_handle hstmt = nullptr;

protected:
	odbc* odb() const { return static_cast<odbc*>(this->connection); }
};
extern template class odbc_statement<database::query>;
extern template class odbc_statement<database::procedure>;
extern template class odbc_statement<database::columns>;

// The statement object of an ODBC connection.
class odbc::query : public odbc_statement<database::query> {
public:
	explicit query(odbc* dbc);

	bool bind_by_pos() override;
	// Prepares, binds, executes, streams long values; a lost connection leads
	// to one reconnect cycle and one re-execution. fetch_rows as in the base.
	bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true) override;
	bool define_results() override;
	SInt32 result_columns() override;
	bool column_description(SInt32 index, cstring& name, define_type& type, short& precision, short& scale,
		bool& nullable) override;
	// The row: long columns are read piecewise, every other one by
	// fetch_value; a recording connection records it.
	bool fetch() override;
	bool commit(const cstring& description) override;
	bool rollback(const cstring& description) override;
	// Ends the connection's transaction (completion: SQL_COMMIT or
	// SQL_ROLLBACK); true without a connection handle.
	bool end_transaction(short completion, const cstring& description);

	virtual SInt32 bind_pos(cbind* bnd, SInt32 index);
	// Sends at most one piece of a long value; true: call again.
	virtual bool send_data(cbind* bnd, bool& ok);
	virtual bool send_nil_data();
	virtual bool result_col_type(define* def, SInt32 col);
	virtual void* result_adr(define* def);
	virtual short result_type(define* def);
	virtual SInt64* result_strlen_or_ind(define* def);
	// One column of the fetched row that is not read piecewise: bound
	// numbers and dates (fetch_fixed_value), a character, an exporter, or a
	// bound text delivered by the connection's unicode level.
	virtual void fetch_value(define* def);
	virtual void fetch_char(define* def);
	virtual void fetch_date(define* def);
	virtual void fetch_clob(define* def);
	virtual void fetch_blob(define* def);
	virtual void fetch_exporter(define* def);
	virtual bool try_reconnect(int errorcode);
	virtual void error(int err, const cstring& mess);

	// In playback mode true without a handle; else a new statement handle.
	bool init() override;
	// The C and SQL types of a bound value (also used for procedure
	// parameters).
	static void bind_type(cbind* bnd, SInt32 index, short& c_type, short& sql_type);
	SInt64 bind_column_size(cbind* bnd);
	// The value pointer handed to the driver; sets the indicator.
	void* bind_data(cbind* bnd, SInt32 index);
	// Release hook of the two-byte character buffers of result_adr.
	SInt32 delete_define_order(void* def, void* data);

protected:
	// The prepare step of execute and result_columns: the command (UTF-8)
	// in the form the driver takes.
	virtual short prepare_command(const cstring& text);
	// SQLDescribeCol of one column: its name (when name is given), SQL type,
	// size, decimal digits and nullability. False when the call failed.
	virtual bool describe_column(SInt32 col, cstring* name, short& sqltype, UInt64& size, short& digits,
		short& nullable);
	// Logs the statement diagnostics after a failed execution; true when one
	// of them says the connection was lost.
	virtual bool execution_diagnostics();
	// Whether driver messages read like a lost session (the base
	// classification of database::is_connection_error).
	bool lost_by_text(const cstring& messages);
	// The total byte length of a long value, announced when it is bound.
	virtual SInt64 long_value_length(cbind* bnd);
	// Closes an open file stream of a long value and forgets its progress.
	static void rewind_long_value(cbind* bnd);
	// Sends bytes [sent, full) of a buffer in pieces; the common part of the
	// image and blob kinds.
	bool send_bytes(cbind* bnd, const char* bytes, SInt64 full);
	// Sends one piece of bytes bytes at data with SQLPutData; on failure
	// reports it, sets ok to false and answers false.
	bool put_piece(void* data, SInt64 bytes, bool& ok);
	// The column-count check at the start of define_results: false (after a
	// report) when SQLNumResultCols fails or counts no column.
	bool has_result_columns();
	// The pass of define_results: false without defines, true in playback
	// mode; otherwise after the column-count check step(def, column) for
	// every define that is not ignored (columns counted from 1), ending at
	// the first step that answers false. A failed pass deletes the defines.
	bool define_columns(const std::function<bool(define*, SInt32)>& step);
	// The common start of fetch: the base fetch, playback, then SQLFetch
	// (timed into odbc_exec_time). True when the driver delivered a row whose
	// columns the caller reads next; otherwise false with answer set to what
	// fetch answers (a driver failure is reported).
	bool next_row(bool& answer);
	// Reads a long text or binary column piecewise (fetch_clob, fetch_blob);
	// false, reading nothing, for any other column.
	bool fetch_long_column(define* def);
	// Moves a fetched number (nil when the indicator says NULL) or date
	// column from its buffer to its destination; false, doing nothing, for
	// other define types.
	bool fetch_fixed_value(define* def);
};

// A stored-procedure call through the ODBC call escape.
class odbc::procedure : public odbc_statement<database::procedure> {
public:
	procedure(odbc* dbc, const cstring& name);

	// Calls the procedure; output values and the return value are handed
	// back to their variables.
	bool execute(bool auto_index) override;

	virtual bool bind(param* p, UInt16 index);
	virtual short param_type(param* p);
	virtual UInt32 param_in_size(param* p);
	virtual void* param_data(param* p);
	virtual UInt32 param_out_size(param* p);

	// The text pointer of a text parameter (see convert rules of the narrow
	// connection).
	static char* convert_string_bind(param* bnd, database* connection, bool inout);

protected:
	// The call text ("{? =  CALL name(?, ?)}").
	cstring call_text() const;
	// Writes the call line to the log.
	void log_call() const;
	// Binds the return value and the parameters in call order.
	void bind_all(bool auto_index);
	// Runs the call text; the wide class runs it wide.
	virtual short run_call(const cstring& text);
	// Reports a failed call.
	virtual void report_failure(short rc);
	// Hands the output values back.
	virtual void give_all();
};

// The parameter scan of a stored procedure.
class odbc::columns : public odbc_statement<database::columns> {
public:
	explicit columns(odbc* dbc);

	// Appends a description of every parameter (and the return value) of
	// the procedures matching proc_name to descs. Names are matched in the
	// driver's identifier case; an empty param_name matches all parameters.
	bool scan(const cstring& proc_name, const cstring& param_name) override;

	virtual bool fetch(column_desc* desc);

protected:
	// The catalog query; the wide class asks wide.
	virtual short catalog_query(const cstring& proc, const cstring& param);
	// proc_name or param_name in the driver's identifier case.
	cstring in_identifier_case(const cstring& name);
};
