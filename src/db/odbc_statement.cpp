/*
 * Runs SQL statements through the narrow ODBC calls and brings their rows into the caller's
 * variables. execute prepares the command, binds the parameters by position, runs it and feeds
 * long values to the driver in pieces; after a lost connection it can reconnect and start over.
 * define_results then binds the result columns, and fetch reads one row per call, converting bound
 * values and reading long columns with SQLGetData. All of this shares the handle hstmt, and init
 * replaces it, so columns have to be defined again after each execution.
 */
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/cimage.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "db/odbc_database.h"
#include "db/odbc_internal.h"

namespace {

// Milliseconds in executions and fetches (odbc_exec_time).
long stExecTime = 0;

// Bytes per piece of a long value. fetch_blob uses it as the first size of its handle and as the
// step of its offset, so the two must stay equal.
const SQLLEN kPiece = 8192;

using odbc_util::succeeded;

// SQL_VARBINARY counts as long too, so such columns are left unbound and read piecewise, unless
// define_results has first relabelled them for a text destination.
bool is_long_type(SInt16 t)
{
	return t == SQL_LONGVARCHAR || t == SQL_WLONGVARCHAR || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

bool is_text_define(const define* def)
{
	return def->type == define_type_char || def->type == define_type_str || def->type == define_type_cstr;
}

// UTF-8 to the database's 8-bit character set, as an owned array.
char* to_db_charset(const char* text, SInt64& len)
{
	long n = 0;
	char* r = UTF8Str2SysStrDB(text, &n);
	len = n;
	return r;
}

}  // namespace

// A running total over all queries; nothing here sets it back to zero.
long odbc_exec_time()
{
	return stExecTime;
}

// The members of this template are defined in odbc_internal.h, which few sources include; this
// instantiation gives the others something to link with.
template class odbc_statement<database::query>;

odbc::query::query(odbc* dbc) : odbc_statement(dbc) {}

// Playback needs no ODBC statement. Otherwise the base frees the old handle first, and with it the
// cursor and bindings of an earlier execution.
bool odbc::query::init() { return is_playback() || odbc_statement::init(); }

void odbc::query::error(int err, const cstring& mess)
{
	if (connection)
		odb()->error(err, mess, hstmt);
}

// --- parameters ---

void odbc::query::bind_type(cbind* bnd, SInt32, short& c_type, short& sql_type)
{
	// c_type says how the driver reads the program's memory, sql_type what it converts the value
	// to. A null or unlisted bind keeps these defaults.
	c_type = SQL_C_DEFAULT;
	sql_type = SQL_DEFAULT;
	if (!bnd)
		return;
	switch (bnd->type) {
	case bind_type_char:
	case bind_type_str:
	case bind_type_cstr:
		c_type = SQL_C_CHAR;
		sql_type = SQL_VARCHAR;
		break;
	case bind_type_short:
		c_type = SQL_C_SHORT;
		sql_type = SQL_INTEGER;
		break;
	case bind_type_long:
		// A long holds 64 bits here; a 32-bit C integer would cut it. The SQL
		// type stays an integer (procedure signatures are matched by it); a
		// value out of its range is refused by the driver, never cut.
		c_type = SQL_C_SBIGINT;
		sql_type = SQL_INTEGER;
		break;
	case bind_type_longlong:
		c_type = SQL_C_SBIGINT;
		sql_type = SQL_BIGINT;
		break;
	case bind_type_double:
		c_type = SQL_C_DOUBLE;
		sql_type = SQL_DOUBLE;
		break;
	case bind_type_clob:
	case bind_type_textfile:
		c_type = SQL_C_CHAR;
		sql_type = SQL_LONGVARCHAR;
		break;
	case bind_type_binfile:
	case bind_type_preview:
	case bind_type_blob:
		c_type = SQL_C_BINARY;
		sql_type = SQL_VARBINARY;
		break;
	case bind_type_datetime:
		c_type = SQL_C_TYPE_TIMESTAMP;
		sql_type = SQL_TYPE_TIMESTAMP;
		break;
	case bind_type_timestamp:
		c_type = SQL_C_CHAR;
		sql_type = SQL_CHAR;
		break;
	default:
		break;
	}
}

// Call this after bind_data, which may have filled converted_data: the converted text can be
// shorter than the UTF-8 one, as an accented letter of two bytes may take one in an 8-bit set, and
// the size must fit the bytes that are sent.
SInt64 odbc::query::bind_column_size(cbind* bnd)
{
	if (!bnd || !bnd->data)
		return 0;
	switch (bnd->type) {
	case bind_type_char:
		return 1;
	case bind_type_str:
	case bind_type_cstr:
		if (bnd->converted_data)
			return static_cast<SInt64>(strlen(static_cast<const char*>(bnd->converted_data)));
		if (bnd->type == bind_type_str)
			return static_cast<SInt64>(strlen(static_cast<const char*>(bnd->data)));
		return static_cast<SInt64>(static_cast<const cstring*>(bnd->data)->size());
	case bind_type_clob:
	case bind_type_textfile:
	case bind_type_binfile:
	case bind_type_preview:
	case bind_type_blob:
		return long_value_length(bnd);
	default:
		return 0;
	}
}

// Sets a long value back to its first byte. A run broken off halfway leaves sent above zero and
// perhaps a file partly read, and the next execution must send the value from the start.
void odbc::query::rewind_long_value(cbind* bnd)
{
	bnd->sent = 0;
	if ((bnd->type == bind_type_textfile || bnd->type == bind_type_binfile) && bnd->data)
		static_cast<textfile*>(bnd->data)->close();
}

// The number of bytes announced to the driver for a long value. Finding it also prepares the
// value: a clob is converted into converted_data and a preview is rendered into bf->image, and
// send_data takes its bytes from there.
SInt64 odbc::query::long_value_length(cbind* bnd)
{
	if (!bnd || !bnd->data)
		return 0;
	switch (bnd->type) {
	case bind_type_clob: {
		const cstring& text = *static_cast<const cstring*>(bnd->data);
		if (connection->get_unicode_level() == unicode_utf8)
			return static_cast<SInt64>(text.size());
		if (!bnd->converted_data) {
			SInt64 n = 0;
			bnd->converted_data = to_db_charset(text.c_str(), n);
			bnd->converted_type = bind_type_str;
		}
		return static_cast<SInt64>(strlen(static_cast<const char*>(bnd->converted_data)));
	}
	case bind_type_textfile:
	case bind_type_binfile: {
		if (bnd->type == bind_type_binfile && bnd->version == bind_version_preview) {
			binfile* bf = static_cast<binfile*>(bnd->data);
			if (!bf->image) {
				bf->image = new cimage(bf->file, false);
				// A nonzero answer from create is a failure. The image is dropped again, so the
				// length is 0 and send_data sends an empty value if it cannot render the image
				// either.
				if (bf->image->create(bf->pix_size, bf->type, 72.0, 1, cstring()) != 0) {
					delete bf->image;
					bf->image = nullptr;
				}
			}
			return bf->image && bf->image->handle ? static_cast<SInt64>(GetHandleSize(bf->image->handle)) : 0;
		}
		// With an error code file_size does not throw, and a missing or unreadable file counts as
		// length 0.
		std::error_code ec;
		auto n = std::filesystem::file_size(std::string(static_cast<textfile*>(bnd->data)->file.fullpath()), ec);
		return ec ? 0 : static_cast<SInt64>(n);
	}
	case bind_type_preview: {
		cimage* img = static_cast<cimage*>(bnd->data);
		return img->handle ? static_cast<SInt64>(GetHandleSize(img->handle)) : 0;
	}
	case bind_type_blob:
		if (bnd->version == bind_version_pict)
			return static_cast<SInt64>(GetHandleSize(static_cast<Handle>(bnd->data)));
		if (bnd->version == bind_version_data)
			return bnd->data_len > 0 ? bnd->data_len : 0;
		return 0;
	default:
		return 0;
	}
}

// Answers the address for SQLBindParameter and sets strlen_or_indp. The driver reads both when the
// statement runs, not when it is bound, so neither may move before that.
void* odbc::query::bind_data(cbind* bnd, SInt32 index)
{
	if (!bnd->data) {
		bnd->strlen_or_indp = SQL_NULL_DATA;
		return nullptr;
	}
	switch (bnd->type) {
	case bind_type_char:
		bnd->strlen_or_indp = 1;
		return bnd->data;
	case bind_type_str:
	case bind_type_cstr: {
		const char* text = bnd->type == bind_type_str ? static_cast<const char*>(bnd->data)
		                                              : static_cast<const cstring*>(bnd->data)->c_str();
		SInt64 len = bnd->type == bind_type_str ? static_cast<SInt64>(strlen(text))
		                                        : static_cast<SInt64>(static_cast<const cstring*>(bnd->data)->size());
		if (connection->get_unicode_level() == unicode_utf8) {
			bnd->strlen_or_indp = len;
			return const_cast<char*>(text);
		}
		// A re-execution binds the same value again.
		bnd->free_converted_data();
		char* conv = to_db_charset(text, len);
		bnd->converted_data = conv;
		bnd->converted_type = bind_type_str;
		bnd->strlen_or_indp = len;
		return conv;
	}
	case bind_type_clob:
	case bind_type_textfile:
	case bind_type_binfile:
	case bind_type_preview:
	case bind_type_blob:
		// The indicator then marks the value as one to be supplied during execution: the macro
		// turns a length of 5000 into -5100, and SQLExecute answers SQL_NEED_DATA instead of
		// reading an address.
		rewind_long_value(bnd);
		// The total is announced: drivers that cannot take pieces of unknown
		// length refuse the second piece otherwise.
		bnd->strlen_or_indp = SQL_LEN_DATA_AT_EXEC(long_value_length(bnd));
		// Not an address but a token. SQLParamData hands it back to execute, which finds the bind
		// by it.
		return reinterpret_cast<void*>(static_cast<intptr_t>(index));
	case bind_type_short:
	case bind_type_long:
	case bind_type_longlong:
	case bind_type_double:
		bnd->strlen_or_indp = 0;
		return bnd->data;
	case bind_type_datetime:
		odb()->internalize_datetime(bnd, true);
		return bnd->converted_data;
	default:
		bnd->strlen_or_indp = SQL_NULL_DATA;
		return nullptr;
	}
}

// Answers how many markers were used, 1 or 0, for bind_by_pos to add up. bind_data has to come
// before bind_column_size, which measures the converted text that bind_data stores.
SInt32 odbc::query::bind_pos(cbind* bnd, SInt32 index)
{
	if (!bnd || index < 1)
		return 0;
	short c_type = 0, sql_type = 0;
	bind_type(bnd, index, c_type, sql_type);
	void* value = bind_data(bnd, index);
	SQLULEN size = static_cast<SQLULEN>(bind_column_size(bnd));
	SQLBindParameter(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(index), SQL_PARAM_INPUT, c_type,
		sql_type, size, 0, value, 0, reinterpret_cast<SQLLEN*>(&bnd->strlen_or_indp));
	return 1;
}

// Markers follow the order of the list. With three binds index runs from 1 to 4, and 4 - 1 equals
// the length of the list; a bind that used no marker would make the comparison fail.
bool odbc::query::bind_by_pos()
{
	if (no_command())
		return true;
	SInt32 index = 1;
	clist_iterator<cbind> it(&binds);
	for (cbind* b = it.first(); b; b = it.next())
		index += bind_pos(b, index);
	return index - 1 == binds.length();
}

// --- execution ---

short odbc::query::prepare_command(const cstring& command_text)
{
	cstring text = command_text;
	// Any other level needs the command in the database's own character set. Its length is passed
	// explicitly, so it is the converted size that counts.
	if (connection->get_unicode_level() != unicode_utf8) {
		long n = 0;
		char* conv = UTF8Str2SysStrDB(command_text.c_str(), &n);
		text = cstring(conv ? conv : "", static_cast<UInt32>(n));
		delete[] conv;
	}
	return SQLPrepare(static_cast<SQLHSTMT>(hstmt), (SQLCHAR*)text.c_str(), static_cast<SQLINTEGER>(text.size()));
}

bool odbc::query::lost_by_text(const cstring& messages)
{
	if (!connection || messages.empty())
		return false;
	// The base classification reads the last error text.
	cstring kept = connection->fLastErrorMessage;
	// The text is swapped in for this one question and the former one put back, so the caller's
	// last error stays as it was. The database:: prefix calls the base version directly, past any
	// override.
	connection->fLastErrorMessage = messages;
	bool lost = connection->database::is_connection_error(false, nullptr);
	connection->fLastErrorMessage = kept;
	return lost;
}

bool odbc_util::note_diagnostic(const cstring& state, int native, const cstring& message, cstring& messages)
{
	clogfile::write("# ODBC Error, state : %s (native error %d)\t: %s\n", state.c_str(), native, message.c_str());
	messages += message + "\n";
	// 08S01 and 08003 match by their first two characters. HY000 is a general error, so it counts
	// only together with the native number: HY000 with 2006 is a loss, HY000 with 1064 is not.
	return state.compare(0, 2, "08") == 0 || state == "HYT01" || (state == "HY000" && native == 2006);
}

// Run this straight after the failed call: the next ODBC call on hstmt may clear its diagnostics.
// SQLGetDiagRec does not use up the records it reads.
bool odbc::query::execution_diagnostics()
{
	cstring messages;
	const bool lost = odbc_util::statement_diagnostics<SQLCHAR>(hstmt, messages);
	// Drivers that report a closed session with a general state (HY000) say
	// so in the message.
	return lost || lost_by_text(messages);
}

// Only decides whether a reconnect is worth trying; execute does the reconnecting. secondTry
// passes the test from 0 to 6 and rises with each yes, so at most seven attempts follow one
// another before execute sets it back. HY000 and HY010 count only when the call answered
// SQL_ERROR.
bool odbc::query::try_reconnect(int errorcode)
{
	if (!connection)
		return false;
	odbc* c = odb();
	if (c->secondTry > 6 || !c->henv || !c->hdbc || !hstmt)
		return false;
	SQLCHAR state[6] = {};
	SQLCHAR message[250] = {};
	SQLRETURN rc = SQLError(static_cast<SQLHENV>(c->henv), static_cast<SQLHDBC>(c->hdbc),
		static_cast<SQLHSTMT>(hstmt), state, nullptr, message, 250, nullptr);
	if (rc != SQL_SUCCESS)
		return false;
	const char* st = reinterpret_cast<const char*>(state);
	bool r = strcmp(st, "08S01") == 0 ||
		(errorcode == SQL_ERROR && (strcmp(st, "HY000") == 0 || strcmp(st, "HY010") == 0));
	if (r)
		c->secondTry++;
	return r;
}

// True when the statement ran, including SQL_NO_DATA, which ODBC answers for an update or delete
// that touched no rows. A restart calls this method again, so everything from init on is repeated
// with a new statement handle.
bool odbc::query::execute(UInt32 fetch_rows, bool)
{
	const SInt32 start = csystem::get_tick_count();
	bool result = false;
	if (init() && !no_command()) {
		translate_command();
		init_cache(true);
		if (is_playback())
			return database::query::execute(fetch_rows, true);
		// The database is selected on the connection at login; the first
		// execution has nothing more to do.
		state = use_called;
		if (get_logstate() > 0) {
			clogfile::write(dump_command(true));
			clogfile::write(";\n");
		}
		SQLRETURN rc = prepare_command(command);
		// A broken session can show up as early as the prepare. When the connection judges the
		// error to be such a loss, the whole execution starts over.
		if (!succeeded(rc)) {
			error(rc, "SQLPrepare [4]");
			if (odb()->is_connection_error(true, this))
				return execute(fetch_rows, true);
		} else if (bind_by_pos()) {
			rc = SQLExecute(static_cast<SQLHSTMT>(hstmt));
			if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) {
				result = true;
			} else if (rc == SQL_NEED_DATA) {
				// Each SQLParamData call closes the value sent before and names the next one
				// wanted. With long values at markers 2 and 4 it answers token 2, then token 4,
				// and on the third call the outcome of the statement.
				while (rc == SQL_NEED_DATA) {
					SQLPOINTER token = nullptr;
					rc = SQLParamData(static_cast<SQLHSTMT>(hstmt), &token);
					long long tk = static_cast<long long>(reinterpret_cast<intptr_t>(token));
					if (rc == SQL_NEED_DATA) {
						clogfile::write("\tSQLParamData returns SQL_NEED_DATA for CLOB or BLOB column %lld\n", tk);
						// Tokens count from 1 and the list from 0, so token 3 is entry 2. A token
						// below 1 has no bind and gets an empty value, since the driver waits for
						// data before it goes on.
						cbind* b = tk >= 1 ? binds.get_object(static_cast<SInt32>(tk - 1)) : nullptr;
						bool ok = true;
						if (b) {
							b->sent = 0;
							// Each call sends one piece and answers whether another should follow.
							while (send_data(b, ok)) {
							}
						} else {
							send_nil_data();
						}
					} else {
						clogfile::write("\tSQLParamData returns %d (pIndex=%lld)\n", static_cast<int>(rc), tk);
					}
				}
				// The statement runs when the last value is complete; its
				// outcome is that of the last SQLParamData.
				result = succeeded(rc) || rc == SQL_NO_DATA;
				if (!result) {
					execution_diagnostics();
					error(rc, "SQLExec [" + command + "] : ");
				}
			} else {
				// The diagnostics come first because try_reconnect reads from the same statement,
				// and both need it before it is freed.
				bool lost = execution_diagnostics();
				if (lost && try_reconnect(rc)) {
					// The statement belongs to the old connection handle, so it is released before
					// reconnect replaces the connection.
					free();
					if (odb()->reconnect())
						return execute(fetch_rows, true);
				}
				error(rc, "SQLExec [" + command + "] : ");
			}
		}
	}
	database::query::execute(fetch_rows, true);
	// A finished execution gives the next loss its full number of attempts again. While connecting
	// is set the count stays, so a statement run in that phase cannot renew it.
	if (connection && !odb()->connecting)
		odb()->secondTry = 0;
	if (get_logstate() > 0)
		clogfile::write(result ? "# ... successfully finished\n" : "# ... error while executing\n");
	// A restarted execution has returned before this line, so only the run that reached its end is
	// counted.
	stExecTime += csystem::get_tick_count() - start;
	set_state_for_recording(result);
	return result;
}

// --- long values ---

bool odbc::query::send_nil_data()
{
	// A piece of length 0 makes the value empty, not NULL. The answer is false so that callers can
	// return it directly and end the loop in execute.
	static char zero = 0;
	SQLPutData(static_cast<SQLHSTMT>(hstmt), &zero, 0);
	return false;
}

// Sends the next piece and answers true while the caller should come back. 20000 bytes go out as
// 8192, 8192 and 3616; the fourth call finds nothing left, sets sent to 0 and answers false. A
// failed piece is reported and ends the value in the same way.
bool odbc::query::send_bytes(cbind* bnd, const char* bytes, SInt64 full)
{
	SInt64 piece = std::min<SInt64>(kPiece, full - bnd->sent);
	if (piece > 0 && bytes) {
		SQLRETURN rc = SQLPutData(static_cast<SQLHSTMT>(hstmt), const_cast<char*>(bytes) + bnd->sent, piece);
		if (succeeded(rc)) {
			bnd->sent += piece;
			return true;
		}
		error(rc, "SQLPutData");
	}
	if (full <= 0)
		send_nil_data();
	bnd->sent = 0;
	return false;
}

// send_data answers false both at the end of a value and after an error; ok tells the two apart.
bool odbc::query::put_piece(void* data, SInt64 bytes, bool& ok)
{
	SQLRETURN rc = SQLPutData(static_cast<SQLHSTMT>(hstmt), data, bytes);
	if (succeeded(rc))
		return true;
	ok = false;
	error(rc, "SQLPutData");
	return false;
}

bool odbc::query::send_data(cbind* bnd, bool& ok)
{
	ok = true;
	if (!bnd || !bnd->data)
		return send_nil_data();
	switch (bnd->type) {
	case bind_type_clob: {
		const cstring& text = *static_cast<const cstring*>(bnd->data);
		const char* bytes = text.data();
		SInt64 full = static_cast<SInt64>(text.size());
		// long_value_length must run before converted_data is read, because it does the conversion
		// when there is none yet.
		if (connection->get_unicode_level() != unicode_utf8) {
			full = long_value_length(bnd);
			bytes = static_cast<const char*>(bnd->converted_data);
		}
		if (full == 0)
			return send_nil_data();
		if (bnd->sent >= full) {
			bnd->sent = 0;
			return false;
		}
		SInt64 piece = std::min<SInt64>(kPiece, full - bnd->sent);
		if (!put_piece(const_cast<char*>(bytes) + bnd->sent, piece, ok))
			return false;
		bnd->sent += piece;
		// Unlike send_bytes, the last piece already answers false: 10000 bytes take two calls,
		// 8192 with true and 1808 with false.
		return bnd->sent < full;
	}
	case bind_type_preview: {
		cimage* img = static_cast<cimage*>(bnd->data);
		Handle h = img->handle;
		return send_bytes(bnd, h ? static_cast<const char*>(*h) : nullptr, h ? GetHandleSize(h) : 0);
	}
	case bind_type_blob:
		if (bnd->version == bind_version_pict) {
			Handle h = static_cast<Handle>(bnd->data);
			return send_bytes(bnd, static_cast<const char*>(*h), GetHandleSize(h));
		}
		if (bnd->version == bind_version_data)
			return send_bytes(bnd, static_cast<const char*>(bnd->data), bnd->data_len);
		return false;
	case bind_type_binfile:
		if (bnd->version == bind_version_preview) {
			binfile* bf = static_cast<binfile*>(bnd->data);
			if (!bf->image) {
				long_value_length(bnd);
				if (!bf->image)
					return send_nil_data();
			}
			Handle h = bf->image->handle;
			// The rendered image is kept while pieces remain and deleted after the last one; a
			// later execution renders it again.
			if (send_bytes(bnd, h ? static_cast<const char*>(*h) : nullptr, h ? GetHandleSize(h) : 0))
				return true;
			delete bf->image;
			bf->image = nullptr;
			return false;
		}
		// A binfile that is not sent as a preview goes out as the plain bytes of its file, like a
		// text file.
		[[fallthrough]];
	case bind_type_textfile: {
		textfile* tf = static_cast<textfile*>(bnd->data);
		// The file is opened for the first piece and stays open between calls. One that cannot be
		// opened is sent as an empty value.
		if (!tf->fi) {
			tf->fi = regular_file::fopen_read(std::string(tf->file.fullpath().c_str()));
			tf->opened = tf->fi != nullptr;
			if (!tf->fi)
				return send_nil_data();
		}
		char buf[kPiece];
		size_t n = fread(buf, 1, sizeof buf, tf->fi);
		// Nothing read means the end of the file. If nothing was sent before either, the file is
		// empty and the driver still needs its empty piece.
		if (n > 0) {
			SQLRETURN rc = SQLPutData(static_cast<SQLHSTMT>(hstmt), buf, static_cast<SQLLEN>(n));
			if (succeeded(rc)) {
				bnd->sent += static_cast<SInt32>(n);
				return true;
			}
			ok = false;
			error(rc, "SQLPutData");
		} else if (bnd->sent == 0) {
			send_nil_data();
		}
		bnd->sent = 0;
		tf->close();
		return false;
	}
	default:
		return false;
	}
}

// --- results ---

bool odbc::query::describe_column(SInt32 col, cstring* name, short& sqltype, UInt64& size, short& digits,
	short& nullable)
{
	return odbc_util::describe_column<SQLCHAR>(hstmt, col, name, sqltype, size, digits, nullable);
}

// Stores the SQL type and column number by which fetch later chooses how to read the column. On
// failure t holds the return code of the call, which is what error needs.
bool odbc::query::result_col_type(define* def, SInt32 col)
{
	short t = 0, d = 0, nl = 0;
	UInt64 sz = 0;
	if (!describe_column(col, nullptr, t, sz, d, nl)) {
		error(t, "SQLDescribeCol");
		return false;
	}
	def->col_type = t;
	def->col_num = static_cast<SInt16>(col);
	return true;
}

void* odbc::query::result_adr(define* def)
{
	if (def->type == define_type_char) {
		// The driver ends a text with a zero, so a single character needs two bytes, while dest
		// has room for one. It gets a buffer of its own, with an order to delete it again.
		if (!def->dest_buffer || def->dest_buffer == static_cast<char*>(def->dest)) {
			def->dest_buffer = new char[2]();
			def->change_delete_order(order(this, &odbc::query::delete_define_order));
		}
		def->dest_length = 2;
	}
	return def->dest_buffer;
}

// Frees only a buffer made by result_adr; one that is the same as dest belongs to the caller.
SInt32 odbc::query::delete_define_order(void* d, void*)
{
	define* def = static_cast<define*>(d);
	if (def && def->type == define_type_char && def->dest_buffer && def->dest_buffer != static_cast<char*>(def->dest)) {
		delete[] def->dest_buffer;
		def->dest_buffer = nullptr;
	}
	return 1;
}

short odbc::query::result_type(define* def)
{
	switch (def->type) {
	case define_type_char:
	case define_type_str:
	case define_type_cstr:
	case define_type_timestamp:
		return SQL_C_CHAR;
	case define_type_short:
		return SQL_C_SHORT;
	case define_type_long:
	case define_type_longlong:
		// long and long long destinations hold 64 bits.
		return SQL_C_SBIGINT;
	case define_type_double:
		return SQL_C_DOUBLE;
	case define_type_image:
		return SQL_C_BINARY;
	case define_type_date:
		// Fills the timestamp structure that fetch_date copies out of the buffer.
		return SQL_C_TIMESTAMP;
	default:
		return 0;
	}
}

SInt64* odbc::query::result_strlen_or_ind(define* def)
{
	// Every column gets an indicator: a NULL in a column without one fails
	// the fetch.
	if (is_text_define(def))
		def->strlen_or_ind = def->dest_length;
	return &def->strlen_or_ind;
}

// A statement without result columns, such as an update, is an error here, reported with -1
// because the call itself succeeded.
bool odbc::query::has_result_columns()
{
	SQLSMALLINT n = 0;
	SQLRETURN rc = SQLNumResultCols(static_cast<SQLHSTMT>(hstmt), &n);
	if (!succeeded(rc)) {
		error(rc, "SQLNumResultCols");
		return false;
	}
	if (n <= 0) {
		error(-1, "SQLNumResultCols");
		return false;
	}
	return true;
}

// Calls step for each result that is not ignored. Ignored ones still advance col: if the second of
// three is ignored, the third keeps column 3. One failure empties the whole list, so no
// half-defined row can be fetched.
bool odbc::query::define_columns(const std::function<bool(define*, SInt32)>& step)
{
	if (results.length() == 0)
		return false;
	if (is_playback())
		return true;
	bool ok = has_result_columns();
	SInt32 col = 1;
	clist_iterator<define> it(&results);
	for (define* def = ok ? it.first() : nullptr; def; def = it.next(), col++) {
		if (def->type == define_type_ignore)
			continue;
		if (!step(def, col)) {
			ok = false;
			break;
		}
	}
	if (!ok)
		results.clear(true);
	return ok;
}

bool odbc::query::define_results()
{
	return define_columns([this](define* def, SInt32 col) {
		// Comes before SQLBindCol because it may replace the buffer and set dest_length to 2, and
		// the binding uses both.
		void* addr = result_adr(def);
		if (!result_col_type(def, col))
			return false;
		// Must precede the test for long types, which would otherwise leave the column unbound.
		// With the new type fetch also treats it as an ordinary text.
		if (def->col_type == SQL_VARBINARY && is_text_define(def))
			def->col_type = SQL_VARCHAR;
		// Long columns and exporters are read piecewise by fetch.
		if (is_long_type(def->col_type) || def->type == define_type_export)
			return true;
		SQLRETURN rc = SQLBindCol(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(col), result_type(def), addr,
			def->dest_length, reinterpret_cast<SQLLEN*>(result_strlen_or_ind(def)));
		if (!succeeded(rc)) {
			error(rc, "SQLBindCol");
			return false;
		}
		return true;
	});
}

// Prepares the command without running it and leaves hstmt allocated for column_description. With
// a statement already present the answer is 0, since init would free that one together with its
// cursor.
SInt32 odbc::query::result_columns()
{
	if (hstmt || !init() || no_command() || is_playback())
		return 0;
	translate_command();
	SQLRETURN rc = prepare_command(command);
	if (!succeeded(rc)) {
		error(rc, "SQLPrepare");
		return 0;
	}
	SQLSMALLINT n = 0;
	rc = SQLNumResultCols(static_cast<SQLHSTMT>(hstmt), &n);
	if (!succeeded(rc)) {
		error(rc, "SQLNumResultCols");
		return 0;
	}
	return n;
}

bool odbc::query::column_description(SInt32 index, cstring& name, define_type& type, short& precision, short& scale,
	bool& nullable)
{
	if (!hstmt)
		return false;
	short t = 0, d = 0, nl = 0;
	UInt64 sz = 0;
	if (!describe_column(index, &name, t, sz, d, nl))
		return false;
	// The size can exceed a short: 100000 is answered as 32767.
	precision = static_cast<short>(std::min<UInt64>(sz, 0x7FFF));
	scale = d;
	// ODBC uses 0 for a column that cannot be NULL; "unknown" is another value and so counts as
	// nullable.
	nullable = nl != 0;
	switch (t) {
	case SQL_CHAR:
		type = define_type_char;
		break;
	case SQL_NUMERIC:
	case SQL_DECIMAL:
		// Without decimal places the number fits an integer type: scale 0 gives a long, scale 2 a
		// double.
		type = d < 1 ? define_type_long : define_type_double;
		break;
	case SQL_INTEGER:
		type = define_type_long;
		break;
	case SQL_BIGINT:
		type = define_type_longlong;
		break;
	case SQL_SMALLINT:
		type = define_type_short;
		break;
	case SQL_FLOAT:
	case SQL_REAL:
	case SQL_DOUBLE:
		type = define_type_double;
		break;
	case 9:
	case 10:
	case 11:
	case SQL_TYPE_DATE:
	case SQL_TYPE_TIME:
	case SQL_TYPE_TIMESTAMP:
		type = define_type_date;
		break;
	case SQL_VARCHAR:
	case SQL_LONGVARCHAR:
	case SQL_WVARCHAR:
	case SQL_WLONGVARCHAR:
		type = define_type_str;
		break;
	case SQL_VARBINARY:
	case SQL_LONGVARBINARY:
		type = define_type_image;
		break;
	// For an unlisted type the name, precision, scale and nullable are already set, but type is
	// not.
	default:
		return false;
	}
	return true;
}

// True only when ODBC has delivered a row that still has to be converted. In the other cases fetch
// returns answer: false at the end or on an error, in playback the result of playback_data.
bool odbc::query::next_row(bool& answer)
{
	answer = false;
	if (!database::query::fetch())
		return false;
	if (is_playback()) {
		answer = playback_data();
		return false;
	}
	const SInt32 start = csystem::get_tick_count();
	SQLRETURN rc = SQLFetch(static_cast<SQLHSTMT>(hstmt));
	stExecTime += csystem::get_tick_count() - start;
	if (rc == SQL_NO_DATA)
		return false;
	if (!succeeded(rc)) {
		error(rc, "SQLFetch");
		return false;
	}
	return true;
}

// True when the column has been dealt with here, so that fetch does not convert it a second time.
// It goes by the type of the column, not of the destination.
bool odbc::query::fetch_long_column(define* def)
{
	if (def->col_type == SQL_LONGVARCHAR || def->col_type == SQL_WLONGVARCHAR) {
		fetch_clob(def);
		return true;
	}
	if (def->col_type == SQL_VARBINARY || def->col_type == SQL_LONGVARBINARY) {
		fetch_blob(def);
		return true;
	}
	return false;
}

bool odbc::query::fetch_fixed_value(define* def)
{
	switch (def->type) {
	case define_type_short:
	case define_type_long:
	case define_type_longlong:
	case define_type_double:
		// A negative indicator is a NULL; the buffer then still holds the value of an earlier row.
		if (def->strlen_or_ind < 0)
			def->set_to_nil();
		else
			def->dest_buffer_to_float();
		return true;
	case define_type_date:
		fetch_date(def);
		return true;
	default:
		return false;
	}
}

bool odbc::query::fetch()
{
	bool answer = false;
	if (!next_row(answer))
		return answer;
	// The list is in column order, which matters for long columns: many drivers allow SQLGetData
	// only from left to right. Recording comes last, when the destinations are filled.
	clist_iterator<define> it(&results);
	for (define* def = it.first(); def; def = it.next()) {
		if (def->type != define_type_ignore && !fetch_long_column(def))
			fetch_value(def);
	}
	if (is_recording())
		record_data();
	return true;
}

void odbc::query::fetch_value(define* def)
{
	if (fetch_fixed_value(def))
		return;
	switch (def->type) {
	case define_type_char:
		fetch_char(def);
		break;
	case define_type_export:
		fetch_exporter(def);
		break;
	default:
		// For a NULL the driver leaves the buffer alone, so without this zero the text of the
		// previous row would appear again.
		if (def->strlen_or_ind < 1 && is_text_define(def) && def->dest_buffer)
			def->dest_buffer[0] = 0;
		def->dest_buffer_to_cstring(connection);
		break;
	}
}

void odbc::query::fetch_char(define* def)
{
	// Only the first byte of the two-byte buffer is the value. A NULL or an empty text gives the
	// character 0.
	if (!def->dest_buffer || !def->dest)
		return;
	*static_cast<char*>(def->dest) =
		def->strlen_or_ind == 0 || def->strlen_or_ind == SQL_NULL_DATA ? 0 : def->dest_buffer[0];
}

void odbc::query::fetch_date(define* def)
{
	if (!def->dest_buffer || !def->dest)
		return;
	datetime* d = static_cast<datetime*>(def->dest);
	if (def->strlen_or_ind == SQL_NULL_DATA) {
		*d = datetime::zero(shortDateTime);
		return;
	}
	// The structure is copied out because the buffer is a plain char array. Fractions of a second
	// are dropped.
	tagTIMESTAMP_STRUCT ts;
	memcpy(&ts, def->dest_buffer, sizeof ts);
	*d = datetime(static_cast<short>(ts.day), static_cast<short>(ts.month), ts.year, static_cast<short>(ts.hour),
		static_cast<short>(ts.minute), static_cast<short>(ts.second), false, shortDateTime);
}

void odbc::query::fetch_clob(define* def)
{
	if (def->type == define_type_export) {
		fetch_exporter(def);
		return;
	}
	if (!is_long_type(def->col_type) || def->col_num == 0 || !def->dest || !def->dest_buffer || def->dest_length < 2)
		return;
	// The destination is emptied first, so a NULL or a failed read leaves an empty text and not
	// that of the previous row.
	def->dest_buffer[0] = 0;
	def->dest_buffer_to_cstring(connection);
	// A cstring takes the whole text, a fixed buffer only the first piece. With dest_length 100 a
	// text of 250 bytes arrives as 99, 99 and 52; a fixed buffer stops after 99.
	const bool toText = def->type == define_type_cstr;
	std::vector<SQLCHAR> pieces;
	odbc_util::get_text_pieces(hstmt, def->col_num, reinterpret_cast<SQLCHAR*>(def->dest_buffer),
		static_cast<size_t>(def->dest_length), toText, pieces);
	cstring acc(reinterpret_cast<const char*>(pieces.data()), static_cast<UInt32>(pieces.size()));
	if (connection->get_unicode_level() != unicode_utf8) {
		long n = 0;
		char* conv = SysStr2UTF8Str(acc.c_str(), &n);
		acc = cstring(conv ? conv : "", static_cast<UInt32>(n));
		delete[] conv;
	}
	if (toText) {
		*static_cast<cstring*>(def->dest) = acc;
	} else {
		// The UTF-8 text can be longer than the 8-bit one that was read, so it is cut to
		// dest_length once more.
		copy_text_cut(def->dest_buffer, def->dest_length, acc);
		if (def->dest != static_cast<void*>(def->dest_buffer) && def->type == define_type_str)
			copy_text_cut(static_cast<char*>(def->dest), def->dest_length, acc);
	}
}

void odbc::query::fetch_blob(define* def)
{
	if (def->type == define_type_export) {
		fetch_exporter(def);
		return;
	}
	if (!is_long_type(def->col_type) || def->type != define_type_image || def->col_num == 0 || !def->dest)
		return;
	Handle h = NewHandle(kPiece);
	if (!h || MemError() != 0) {
		if (h)
			DisposeHandle(h);
		return;
	}
	HLock(h);
	bool ok = true;
	SQLLEN total = 0;
	// Each call reports the bytes left before it. For 20000 bytes the first reads 8192 and sizes
	// the handle to 20000, the second reports 11808 and reads 8192, and the third has room for
	// 3616 and ends the loop.
	for (SQLLEN offset = 0;; offset += kPiece) {
		SQLLEN room = offset == 0 ? kPiece : std::min<SQLLEN>(kPiece, total - offset);
		SQLLEN length = 0;
		SQLRETURN rc = SQLGetData(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(def->col_num),
			SQL_C_BINARY, static_cast<char*>(*h) + offset, room, &length);
		if (!succeeded(rc)) {
			ok = false;
			break;
		}
		if (offset == 0) {
			// A NULL, an empty value and an unknown total all give a length below 1 and so no
			// image.
			if (length < 1) {
				ok = false;
				break;
			}
			total = length;
			SetHandleSize(h, static_cast<Size>(total));
			if (MemError() != 0) {
				ok = false;
				break;
			}
		}
		if (length - kPiece <= 0)
			break;
	}
	if (!ok) {
		DisposeHandle(h);
		h = nullptr;
	}
	cimage* img = static_cast<cimage*>(def->dest);
	// The old picture goes even when the read failed, so the image does not show the one of the
	// previous row.
	img->destroy();
	img->handle = h;
	img->my_handle = h != nullptr;
	img->created = h != nullptr;
	if (h)
		HUnlock(h);
}

void odbc::query::fetch_exporter(define* def)
{
	define_exporter* ex = static_cast<define_exporter*>(def->dest);
	if (!ex || def->col_num == 0)
		return;
	const bool binary = def->col_type == SQL_VARBINARY || def->col_type == SQL_LONGVARBINARY ||
		def->col_type == SQL_BINARY;
	ex->is_binary = binary;
	const SQLSMALLINT ctype = binary ? SQL_C_BINARY : SQL_C_CHAR;
	// The first read has 8 bytes of room: all 8 hold data for binary, 7 for text, whose last byte
	// is the zero.
	const SQLLEN payload = binary ? 8 : 7;
	const SQLLEN term = binary ? 0 : 1;
	SQLHSTMT stmt = static_cast<SQLHSTMT>(hstmt);
	const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(def->col_num);
	char small[9] = {};
	SQLLEN length = 0;
	// This small read tells the total length before a buffer is chosen. A NULL or an unknown total
	// is announced to first_call as 0.
	SQLRETURN rc = SQLGetData(stmt, col, ctype, small, 8, &length);
	if (!succeeded(rc) && rc != SQL_NO_DATA)
		return;
	if (rc == SQL_NO_DATA)
		length = 0;
	if (!ex->first_call(static_cast<UInt64>(length < 0 ? 0 : length)))
		return;
	if (length != SQL_NO_TOTAL && length <= payload) {
		SQLLEN n = length < 0 ? 0 : length;
		small[n] = 0;
		if (!ex->data_call(small, static_cast<UInt64>(n)))
			return;
	} else {
		// The exporter's own piece size is used when it is above 8, else the whole length, else
		// 8192. One byte more is allocated for the terminating zero of a text.
		SQLLEN piece = ex->piece_size > 8 ? static_cast<SQLLEN>(ex->piece_size) : (length > 0 ? length : 8192);
		char* buffer = new char[static_cast<size_t>(piece) + 1]();
		memcpy(buffer, small, static_cast<size_t>(payload));
		SQLLEN offset = payload;
		for (;;) {
			SQLLEN l = 0;
			rc = SQLGetData(stmt, col, ctype, buffer + offset, piece - offset + term, &l);
			if (!succeeded(rc))
				break;
			// Text of 20000 bytes with pieces of 8192: the first call adds to the 7 bytes already
			// held and reports 19993, so a full piece goes out. The next reports 11808, again a
			// full piece, and the last 3616, which ends the loop.
			SQLLEN n = (l == SQL_NO_TOTAL || l + offset > piece) ? piece : l + offset;
			if (!ex->data_call(buffer, static_cast<UInt64>(n)))
				break;
			if (l != SQL_NO_TOTAL && l + offset <= piece)
				break;
			offset = 0;
		}
		delete[] buffer;
	}
	ex->last_call();
}

// --- transactions ---

bool odbc::query::end_transaction(short completion, const cstring& description)
{
	// Without an open connection there is no transaction to end, which counts as success.
	// SQLEndTran works on the connection handle, so it covers the work of all its statements.
	if (!connection || !odb()->hdbc)
		return true;
	SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, static_cast<SQLHDBC>(odb()->hdbc), completion);
	if (!succeeded(rc)) {
		error(rc, description.empty() ? cstring("SQLEndTran") : description);
		return false;
	}
	return true;
}

bool odbc::query::commit(const cstring& description)
{
	return end_transaction(SQL_COMMIT, description);
}

bool odbc::query::rollback(const cstring& description)
{
	return end_transaction(SQL_ROLLBACK, description);
}
