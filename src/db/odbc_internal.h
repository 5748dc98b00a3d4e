#pragma once
// Small ODBC helpers shared by the sources of the narrow and the wide ODBC
// connections (statements, procedures, parameter scans), and the calls whose
// narrow and wide forms differ only in the character type, written once as
// templates on it (SQLCHAR or SQLWCHAR). Only those sources include this
// header: it pulls in the driver manager's headers, which the public ODBC
// headers keep out.

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <vector>

#include "base/textconv.h"
#include "db/odbc_database.h"

namespace odbc_util {

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool succeeded(SQLRETURN rc)
{
	return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Allocates a statement handle on the connection handle hdbc into hstmt.
// False (hstmt untouched) when hdbc is null or the driver manager does not
// answer SQL_SUCCESS. The caller releases the handle with free_statement.
inline bool alloc_statement(odbc_handle hdbc, odbc_handle& hstmt)
{
	if (!hdbc)
		return false;
	SQLHSTMT stmt = SQL_NULL_HSTMT;
	if (SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &stmt) != SQL_SUCCESS)
		return false;
	hstmt = stmt;
	return true;
}

// Closes the cursor of hstmt, releases the handle and nulls hstmt; nothing
// happens when hstmt is null.
inline void free_statement(odbc_handle& hstmt)
{
	if (!hstmt)
		return;
	SQLCloseCursor(static_cast<SQLHSTMT>(hstmt));
	SQLFreeHandle(SQL_HANDLE_STMT, static_cast<SQLHSTMT>(hstmt));
	hstmt = nullptr;
}

// count UTF-16 units as UTF-8.
inline cstring utf8(const SQLWCHAR* units, size_t count)
{
	std::vector<unsigned short> z(units, units + count);
	z.push_back(0);
	long n = 0;
	char* s = UInt16Str2UTF8Str(z.data(), &n);
	cstring r(s ? s : "", static_cast<UInt32>(n));
	delete[] s;
	return r;
}

// The character type of the narrow (SQLCHAR) or wide (SQLWCHAR) calls: the
// calls of that type and the reading of their texts. Narrow texts are taken
// as the driver gives their bytes; wide ones are UTF-16 read as UTF-8.
template <class Unit>
struct chars;

template <>
struct chars<SQLCHAR> {
	static constexpr SQLSMALLINT c_type = SQL_C_CHAR;
	static constexpr SQLSMALLINT name_room = 512;  // a column name and its zero

	static cstring text(const SQLCHAR* units, size_t count)
	{
		return cstring(reinterpret_cast<const char*>(units), static_cast<UInt32>(count));
	}
	static SQLRETURN error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLCHAR* message, SQLSMALLINT room)
	{
		return SQLError(env, dbc, stmt, state, nullptr, message, room, nullptr);
	}
	static SQLRETURN diag_rec(SQLHSTMT stmt, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
		SQLCHAR* message, SQLSMALLINT room, SQLSMALLINT* length)
	{
		return SQLGetDiagRec(SQL_HANDLE_STMT, stmt, record, state, native, message, room, length);
	}
	static SQLRETURN describe_col(SQLHSTMT stmt, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT room,
		SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable)
	{
		return SQLDescribeCol(stmt, col, name, room, nullptr, type, size, digits, nullable);
	}
};

template <>
struct chars<SQLWCHAR> {
	static constexpr SQLSMALLINT c_type = SQL_C_WCHAR;
	static constexpr SQLSMALLINT name_room = 2048;

	static cstring text(const SQLWCHAR* units, size_t count) { return utf8(units, count); }
	static SQLRETURN error(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLWCHAR* state, SQLWCHAR* message,
		SQLSMALLINT room)
	{
		SQLSMALLINT length = 0;
		return SQLErrorW(env, dbc, stmt, state, nullptr, message, room, &length);
	}
	static SQLRETURN diag_rec(SQLHSTMT stmt, SQLSMALLINT record, SQLWCHAR* state, SQLINTEGER* native,
		SQLWCHAR* message, SQLSMALLINT room, SQLSMALLINT* length)
	{
		return SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, record, state, native, message, room, length);
	}
	static SQLRETURN describe_col(SQLHSTMT stmt, SQLUSMALLINT col, SQLWCHAR* name, SQLSMALLINT room,
		SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits, SQLSMALLINT* nullable)
	{
		SQLSMALLINT length = 0;
		return SQLDescribeColW(stmt, col, name, room, &length, type, size, digits, nullable);
	}
};

// The text of units up to their first zero unit, at most room units.
template <class Unit>
cstring text_of(const Unit* units, size_t room)
{
	size_t n = 0;
	while (n < room && units[n])
		n++;
	return chars<Unit>::text(units, n);
}

// Appends the diagnostics of one pass of SQLError (until it answers no more
// records) to messages, each as "<message>, SQLSTATE=<state>" and a line
// break, behind "\n# " when messages is not empty. Answers the number of
// records.
template <class Unit>
int append_errors(cstring& messages, odbc_handle env, odbc_handle dbc, odbc_handle stmt)
{
	int records = 0;
	for (;;) {
		Unit state[6] = {};
		Unit message[2501] = {};
		if (chars<Unit>::error(static_cast<SQLHENV>(env), static_cast<SQLHDBC>(dbc), static_cast<SQLHSTMT>(stmt),
				state, message, 2500) != SQL_SUCCESS)
			break;
		if (!messages.empty())
			messages += "\n# ";
		messages += text_of(message, 2500) + ", SQLSTATE=" + text_of(state, 5) + "\n";
		records++;
	}
	return records;
}

// One diagnostic record of a failed execution: logs it, appends message and a
// line break to messages and answers whether its state (class 08, HYT01, or
// HY000 with native error 2006) says the connection was lost.
bool note_diagnostic(const cstring& state, int native, const cstring& message, cstring& messages);

// Notes every diagnostic record of the statement hstmt (note_diagnostic);
// true when one of them says the connection was lost.
template <class Unit>
bool statement_diagnostics(odbc_handle hstmt, cstring& messages)
{
	bool lost = false;
	for (SQLSMALLINT n = 1;; n++) {
		Unit state[6] = {};
		SQLINTEGER native = 0;
		Unit message[512] = {};
		SQLSMALLINT length = 0;
		SQLRETURN rc = chars<Unit>::diag_rec(static_cast<SQLHSTMT>(hstmt), n, state, &native, message, 512, &length);
		if (rc == SQL_NO_DATA || !succeeded(rc))
			break;
		const cstring text = length >= 0 && length <= 511 ? text_of(message, static_cast<size_t>(length)) : cstring();
		if (note_diagnostic(text_of(state, 5), static_cast<int>(native), text, messages))
			lost = true;
	}
	return lost;
}

// SQLDescribeCol of one column: its name (up to its zero, when name is given),
// SQL type, size, decimal digits and nullability. False, with the return code
// in sqltype, when the call failed.
template <class Unit>
bool describe_column(odbc_handle hstmt, SInt32 col, cstring* name, short& sqltype, UInt64& size, short& digits,
	short& nullable)
{
	constexpr SQLSMALLINT room = chars<Unit>::name_room;
	Unit buf[room] = {};
	SQLSMALLINT t = 0, d = 0, nl = 0;
	SQLULEN sz = 0;
	SQLRETURN rc = chars<Unit>::describe_col(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(col), buf,
		room - 1, &t, &sz, &d, &nl);
	if (!succeeded(rc)) {
		sqltype = static_cast<short>(rc);
		return false;
	}
	if (name)
		*name = text_of(buf, room - 1);
	sqltype = t;
	size = sz;
	digits = d;
	nullable = nl;
	return true;
}

// Reads a long text column piecewise with SQLGetData through buf (room units,
// the last one for the driver's terminating zero) and appends the text to
// out: every piece when whole, else the first one only.
template <class Unit>
void get_text_pieces(odbc_handle hstmt, SInt16 col, Unit* buf, size_t room, bool whole, std::vector<Unit>& out)
{
	const SQLLEN bytes = static_cast<SQLLEN>(room * sizeof(Unit));
	for (;;) {
		SQLLEN length = 0;
		SQLRETURN rc = SQLGetData(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(col), chars<Unit>::c_type,
			buf, bytes, &length);
		if (!succeeded(rc) || (length < 0 && length != SQL_NO_TOTAL))
			break;
		const bool cut = length == SQL_NO_TOTAL || length >= bytes;
		const size_t n = cut ? room - 1 : static_cast<size_t>(length) / sizeof(Unit);
		out.insert(out.end(), buf, buf + n);
		if (!whole || !cut)
			break;
	}
}

}  // namespace odbc_util

template <class Base>
odbc_statement<Base>::~odbc_statement()
{
	free();
}

template <class Base>
bool odbc_statement<Base>::init()
{
	if (!this->connection)
		return false;
	free();
	return odbc_util::alloc_statement(odb()->hdbc, hstmt);
}

template <class Base>
void odbc_statement<Base>::free()
{
	odbc_util::free_statement(hstmt);
}
