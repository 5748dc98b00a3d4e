#pragma once
// odbc_unicode: the ODBC database for sources that exchange text as wide
// characters, with its statement, procedure and parameter-scan objects.
//
// It always runs at the unicode level unicode_32bit: inside, text is UTF-8;
// results reach the query protocol's wide buffers as 32-bit characters. At
// the driver boundary text travels through the wide ODBC functions as the
// driver manager's SQLWCHAR, which is a 2-byte UTF-16 unit on this platform:
// every text is converted to UTF-16 on the way out and back on the way in,
// and lengths given to the driver count 2-byte units (characters for text
// lengths, bytes for buffers and indicators). Everything else is the narrow
// connection's (db/odbc_database.h); the differences: login connects wide
// and its failure text names SQLConnectW; logout runs the after-logout actions
// only when asked; the reconnect banner carries no date; the statement object
// binds no result column but reads every column with SQLGetData; text
// parameters of procedures are bound as wide text and converted back before
// they reach the caller's variables.
//
// Ownership and failure as the narrow connection.

#include "db/odbc_database.h"

class odbc_unicode : public connection_parts<odbc_unicode, odbc> {
public:
	class query;
	class procedure;
	class columns;

	static const cstring kLoginConnectWFailed;

	// ucl is accepted for the factory's sake; the connection runs at
	// unicode_32bit whatever it asks for.
	odbc_unicode(order err_handler, unicode_level ucl);
	~odbc_unicode() override;


protected:
	short connect_source(const cstring& s, const cstring& u, const cstring& p) override;
	cstring connect_failed_text() const override { return kLoginConnectWFailed; }
	cstring reconnect_banner() const override;
	bool logout_runs_actions(bool doLogoutActions) const override { return doLogoutActions; }
	int collect_errors(odbc_handle env, odbc_handle dbc, odbc_handle stmt) override;
};

class odbc_unicode::query : public odbc::query {
public:
	explicit query(odbc_unicode* dbc);

	SInt32 bind_pos(cbind* bnd, SInt32 index) override;
	bool send_data(cbind* bnd, bool& ok) override;
	// Describes every result column (type and number); binds nothing.
	bool define_results() override;
	// Reads the column with SQLGetData; a failed read leaves a neutral value
	// behind (nothing, zero, an empty image, the present date).
	void fetch_value(define* def) override;
	void fetch_char(define* def) override;
	void fetch_clob(define* def) override;

protected:
	short prepare_command(const cstring& text) override;
	bool describe_column(SInt32 col, cstring* name, short& sqltype, UInt64& size, short& digits,
		short& nullable) override;
	bool execution_diagnostics() override;
	SInt64 long_value_length(cbind* bnd) override;
	// Reads one non-long column into its define; false when the read failed.
	bool fetch_column(define* def);
};

class odbc_unicode::procedure : public odbc::procedure {
public:
	procedure(odbc_unicode* dbc, const cstring& name);

	bool bind(param* p, UInt16 index) override;

protected:
	short run_call(const cstring& text) override;
	void report_failure(short rc) override;
	void give_all() override;
};

class odbc_unicode::columns : public odbc::columns {
public:
	explicit columns(odbc_unicode* dbc);

protected:
	short catalog_query(const cstring& proc, const cstring& param) override;
};
