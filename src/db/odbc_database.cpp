/*
 * Opens, restores and ends an ODBC session and turns driver diagnostics into reports. login builds
 * the environment handle and then the connection handle, logout releases them in reverse order,
 * and reconnect drives both with the stored login texts. A failed statement gets to reconnect
 * through is_connection_error, and the member secondTry limits the attempts. Date-time values
 * travel in a timestamp record that internalize_datetime makes, externalize_datetime reads back
 * and free_data deletes.
 */
#include "db/odbc_database.h"

#include <sql.h>
#include <sqlext.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "db/cbind.h"
#include "db/odbc_internal.h"

const cstring odbc::kLoginEnvFailed("Login failed, cannot allocate environment handle (SQLAllocHandle).");
const cstring odbc::kLoginEnvAttrFailed("Login failed, cannot set connection environment (SQLSetEnvAttr).");
const cstring odbc::kLoginDbcFailed("Login failed, cannot allocate connection handle (SQLAllocHandle).");
const cstring odbc::kLoginConnectFailed("Login failed, check password and username (SQLConnect).");
const cstring odbc::kLoginClientFailed("Login failed, client not allowed for user.");

namespace {

using odbc_util::succeeded;

const char* const kStars = "****************************************************";  // 52

}  // namespace

odbc::odbc(order err_handler) : connection_parts(ODBC, err_handler, no_unicode, kRecordingOff) {}

odbc::odbc(order err_handler, unicode_level ucl) : connection_parts(ODBC, err_handler, ucl, kRecordingOff) {}

odbc::~odbc()
{
	// Inside a destructor the virtual calls made by logout stop at this class, so an override of
	// logout_runs_actions in a derived class has no say here.
	logout(true);
}

short odbc::connect_source(const cstring& s, const cstring& u, const cstring& p)
{
	return SQLConnect(static_cast<SQLHDBC>(hdbc), (SQLCHAR*)s.c_str(), SQL_NTS, (SQLCHAR*)u.c_str(), SQL_NTS,
		(SQLCHAR*)p.c_str(), SQL_NTS);
}

bool odbc::login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
	bool doLoginActions)
{
	if (connected)
		logout(true);
	if (is_playback())
		return playback_login(s, u, p, d, c, doLoginActions);
	connecting = true;

	// The order matters: error reads the diagnostics from the handles, so it must run before
	// logout frees them.
	auto fail = [this](SQLRETURN rc, const cstring& text) {
		error(rc, text);
		logout(true);
		connecting = false;
		return false;
	};

	SQLHENV env = SQL_NULL_HENV;
	SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
	if (!succeeded(rc))
		return fail(rc, kLoginEnvFailed);
	// Each handle is stored in its member as soon as it exists, so that a later failing step can
	// read its diagnostics and release it.
	henv = env;
	// The ODBC version must be set before a connection handle can be allocated from the
	// environment.
	rc = SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
	if (!succeeded(rc))
		return fail(rc, kLoginEnvAttrFailed);
	SQLHDBC dbc = SQL_NULL_HDBC;
	rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
	if (!succeeded(rc))
		return fail(rc, kLoginDbcFailed);
	hdbc = dbc;

	{
		csystem::save_locale keep(LC_ALL);
		rc = connect_source(s, u, p);
		if (!succeeded(rc))
			return fail(rc, connect_failed_text());
		remember_login(s, u, p, d, c);
		select_catalog();
		keys.load("keywords");
		entities.load("entities");
	}

	bool ok = database::login(s, u, p, d, c, doLoginActions);
	if (!ok)
		error(-1199, kLoginClientFailed);
	connected = ok;
	connecting = false;
	return ok;
}

void odbc::select_catalog()
{
	if (dbname.empty() || !hdbc)
		return;
	SQLHDBC dbc = static_cast<SQLHDBC>(hdbc);
	// Drivers without catalogs (SQLite) have no database to select; the name
	// then only labels the connection.
	char yn[8] = {};
	SQLSMALLINT len = 0;
	if (!succeeded(SQLGetInfo(dbc, SQL_CATALOG_NAME, yn, sizeof yn, &len)) || yn[0] != 'Y')
		return;
	// The buffer starts zeroed and its last byte is withheld from the driver, so the name read
	// from it is terminated.
	char current[512] = {};
	SQLINTEGER clen = 0;
	if (succeeded(SQLGetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, current, sizeof current - 1, &clen)) &&
		dbname == cstring(current))
		return;
	// A refused catalog is only logged; the login goes on with the catalog the driver chose.
	SQLRETURN rc = SQLSetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, (SQLPOINTER)dbname.c_str(), SQL_NTS);
	if (!succeeded(rc))
		clogfile::write("# ODBC: cannot select the database '%s' (SQL_ATTR_CURRENT_CATALOG, %d)\n", dbname.c_str(),
			static_cast<int>(rc));
}

short odbc::identifier_case()
{
	if (!hdbc)
		return 0;
	SQLUSMALLINT ic = 0;
	if (!succeeded(SQLGetInfo(static_cast<SQLHDBC>(hdbc), SQL_IDENTIFIER_CASE, &ic, sizeof ic, nullptr)))
		return 0;
	return static_cast<short>(ic);
}

void odbc::logout(bool doLogoutActions)
{
	if (connected) {
		// The actions run first because they may need the session that the disconnect ends.
		if (logout_runs_actions(doLogoutActions))
			exec_actions(after_logout, nullptr);
		if (!is_playback() && hdbc)
			SQLDisconnect(static_cast<SQLHDBC>(hdbc));
	}
	// The handles are freed even when connected is false, which a login that failed halfway relies
	// on. The connection handle goes first, since an environment cannot be freed while it still
	// has one.
	if (hdbc)
		SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(hdbc));
	hdbc = nullptr;
	if (henv)
		SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(henv));
	henv = nullptr;
	database::logout(doLogoutActions);
}

cstring odbc::reconnect_banner() const
{
	cstring now = datetime::now(longDateLongTime).write(longDateLongTime);
	char buf[600];
	snprintf(buf, sizeof buf, "\n*\n* ODBC: connection gone away, try reconnect [ %s ] ... \n*\n*", now.c_str());
	return cstring(buf);
}

// Starting with secondTry at 0, six failures are followed by waits of 2 to 7 seconds, 27 in all,
// and the seventh ends the loop without a wait. The body runs before the counter is tested, so a
// direct call makes at least one attempt.
bool odbc::reconnect()
{
	SInt32 wait = 2;
	bool ok = false;
	do {
		clogfile::write("%s", kStars);
		clogfile::write(reconnect_banner());
		// The old session is gone: no after-logout action and no disconnect;
		// both handles are released before the new login allocates its own.
		connected = false;
		logout(false);
		cstring clientCopy = client;
		ok = login(server, user, password, dbname, clientCopy, false);
		if (ok) {
			clogfile::write("* succeeded!\n*\n");
		} else {
			secondTry++;
			clogfile::write("* failed!\n*\n");
			if (secondTry <= 6)
				csystem::sleep(wait * 1000);
			wait++;
		}
		clogfile::write("%s\n", kStars);
	} while (!ok && secondTry < 7);
	return ok;
}

int odbc::collect_errors(odbc_handle env, odbc_handle dbc, odbc_handle stmt)
{
	return odbc_util::append_errors<SQLCHAR>(err_mess, env, dbc, stmt);
}

void odbc::error(int err, const cstring& mess)
{
	error(err, mess, nullptr);
}

void odbc::error(int err, const cstring& mess, odbc_handle hstmt)
{
	fLastErrorMessage.clear();
	err_mess = mess;
	int records = 0;
	if (henv && hdbc && hstmt)
		records += collect_errors(henv, hdbc, hstmt);
	if (henv && hdbc)
		records += collect_errors(henv, hdbc, nullptr);
	if (henv)
		records += collect_errors(henv, nullptr, nullptr);
	// This copy is taken before the internal error line is added. With mess "x", err -1199 and no
	// driver records, it holds "x" while err_mess becomes "x", a line break and "# Internal error
	// -1199".
	fLastErrorMessage = err_mess;
	if (records == 0) {
		if (!mess.empty())
			err_mess += "\n# ";
		err_mess += "Internal error " + cstring(std::to_string(err));
	}
	send_error(err_mess.c_str());
}

// The meaning of true depends on the path: without a reconnect attempt it says the connection is
// lost, after one it says the connection is back.
bool odbc::is_connection_error(bool doReconnect, void* data)
{
	bool lost = database::is_connection_error(false, nullptr);
	if (!lost || !doReconnect || secondTry > 6)
		return lost;
	// The statement handle hangs on the connection handle that reconnect frees, so it must be
	// released first. data is cast unchecked and must point to an odbc::query or be null.
	if (data) {
		query* q = static_cast<query*>(data);
		if (q->hstmt)
			SQLCancel(static_cast<SQLHSTMT>(q->hstmt));
		q->free();
	}
	return reconnect();
}

int odbc::sizeof_datetime()
{
	return static_cast<int>(sizeof(tagTIMESTAMP_STRUCT));
}

void odbc::internalize_datetime(cbind* bnd, bool take_value)
{
	if (!bnd)
		return;
	// Drops the record of an earlier call, so binding the same value again does not leak it.
	bnd->free_converted_data();
	tagTIMESTAMP_STRUCT* ts = new tagTIMESTAMP_STRUCT();
	const datetime* d = static_cast<const datetime*>(bnd->data);
	if (take_value && d) {
		ts->day = static_cast<UInt16>(d->day());
		ts->month = static_cast<UInt16>(d->month());
		ts->year = static_cast<SInt16>(d->year());
		ts->hour = static_cast<UInt16>(d->hour());
		ts->minute = static_cast<UInt16>(d->minute());
		ts->second = static_cast<UInt16>(d->second());
	} else {
		ts->day = 14;
		ts->month = 1;
		ts->year = 1961;
		ts->hour = 15;
		ts->minute = 5;
		ts->second = 4;
	}
	ts->fraction = 0;
	bnd->converted_data = ts;
	// free_data deletes the record only when it finds this type, so the two must stay in step.
	bnd->converted_type = bind_type_datetime;
	// Zero marks the value as present; a null would need the negative SQL_NULL_DATA.
	bnd->strlen_or_indp = 0;
	// The record must be released with the value, whoever made it (a
	// statement binding or a procedure parameter).
	bnd->free_order = order(this, &odbc::free_data);
}

void odbc::externalize_datetime(cbind* bnd, bool)
{
	// Without a record or a destination the caller's variable keeps its value.
	if (!bnd || !bnd->converted_data || !bnd->data)
		return;
	const tagTIMESTAMP_STRUCT* ts = static_cast<const tagTIMESTAMP_STRUCT*>(bnd->converted_data);
	*static_cast<datetime*>(bnd->data) = datetime(static_cast<short>(ts->day), static_cast<short>(ts->month),
		ts->year, static_cast<short>(ts->hour), static_cast<short>(ts->minute), static_cast<short>(ts->second), false,
		shortDateTime);
}

SInt32 odbc::free_data(void* b, void*)
{
	cbind* bnd = static_cast<cbind*>(b);
	// converted_data can hold other kinds of buffer, so the type is checked before the cast.
	// Nulling the pointer afterwards makes a second call harmless.
	if (bnd && bnd->converted_data && bnd->converted_type == bind_type_datetime) {
		delete static_cast<tagTIMESTAMP_STRUCT*>(bnd->converted_data);
		bnd->converted_data = nullptr;
	}
	return 1;
}

