#pragma once
// Small ODBC helpers shared by the sources of the narrow and the wide ODBC
// connections (statements, procedures, parameter scans). Only those sources
// include this header: it pulls in the driver manager's headers, which the
// public ODBC headers keep out.

#include <sql.h>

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

}  // namespace odbc_util
