/*
 * Speaks to the driver manager through its wide-character ODBC calls, turning UTF-8 texts into
 * UTF-16 on the way out and back on the way in. A bound text lives as a UTF-16 copy in its
 * unicode_bind slot, which has to stay in place until the driver has read it. Long texts are only
 * announced by bind_pos and then travel in pieces through send_data. Procedures bind the same slot
 * for input and output, so give_all must run after the call and before the slot is released. Kinds
 * that are not text mostly fall through to the narrow odbc base classes.
 */
#include "db/odbc_wdatabase.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/cimage.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "db/odbc_internal.h"

const cstring odbc_unicode::kLoginConnectWFailed("Login failed, check password and username (SQLConnectW).");

namespace {

// The copies from 16-bit units, the byte counts made with sizeof(SQLWCHAR) and the plain division
// by 2 in bind_pos all rest on this size.
static_assert(sizeof(SQLWCHAR) == 2, "the driver manager's wide character is a UTF-16 unit");

using odbc_util::succeeded;
using odbc_util::utf8;

// A text as UTF-16 units with a terminating zero unit.
std::vector<SQLWCHAR> utf16(const cstring& s)
{
	// The converter reports the number of units in n and hands over an array that is released
	// here; the terminator is added to the vector separately, so callers that need the text length
	// use size() - 1.
	long n = 0;
	unsigned short* u = UTF8Str2UInt16Str(s.c_str(), &n);
	std::vector<SQLWCHAR> r(u, u + n);
	r.push_back(0);
	delete[] u;
	return r;
}

// Counts the units before the first zero and stops at the end of the vector, so padding from
// utf16_nts is not counted and a missing terminator does no harm.
size_t wcslen16(const std::vector<SQLWCHAR>& w)
{
	size_t n = 0;
	while (n < w.size() && w[n])
		n++;
	return n;
}

// The same for texts handed over with SQL_NTS: the driver manager's
// conversion for narrow drivers reads a fixed stretch beyond short texts, so
// the copy carries zero units behind its terminator.
std::vector<SQLWCHAR> utf16_nts(const cstring& s)
{
	std::vector<SQLWCHAR> r = utf16(s);
	r.resize(r.size() + 64, 0);
	return r;
}

// Stores units (with their zero) in a bound value's wide slot, which the
// bound value releases as a wchar_t array; room: at least that many units.
SQLWCHAR* store_units(cbind* bnd, const std::vector<SQLWCHAR>& units, size_t room)
{
	// The old slot is freed first, so an address bound earlier is invalid after this call and the
	// parameter has to be bound again with the returned pointer.
	delete[] bnd->unicode_bind;
	size_t n = std::max(units.size(), room);
	// Rounds the byte count up to whole wchar_t cells and adds one spare. With a 4-byte wchar_t, 3
	// units are 6 bytes, (6 + 3) / 4 + 1 gives 3 cells. The cells are zeroed, so room beyond the
	// text reads as terminators.
	size_t cells = (n * sizeof(SQLWCHAR) + sizeof(wchar_t) - 1) / sizeof(wchar_t) + 1;
	bnd->unicode_bind = new wchar_t[cells]();
	SQLWCHAR* w = reinterpret_cast<SQLWCHAR*>(bnd->unicode_bind);
	std::copy(units.begin(), units.end(), w);
	return w;
}

// The text of a text bound value (char, str, cstr, clob) as UTF-8.
cstring bound_text(const cbind* bnd)
{
	if (!bnd->data)
		return cstring();
	switch (bnd->type) {
	case bind_type_char:
		return cstring(static_cast<const char*>(bnd->data), 1);
	case bind_type_str:
		return cstring(static_cast<const char*>(bnd->data));
	case bind_type_cstr:
	case bind_type_clob:
		return *static_cast<const cstring*>(bnd->data);
	default:
		return cstring();
	}
}

// Writes text into a wide define's buffer as 32-bit characters, cut to the
// buffer, with a terminating zero.
void put_wide(define* def, const cstring& text)
{
	if (!def->dest_wbuffer)
		return;
	// The destination must hold this many wchar_t elements: a dest_length of 10 gives 22, so at
	// most 21 characters and the zero are written. A negative length counts as 0.
	const size_t cap = 2 * (static_cast<size_t>(def->dest_length < 0 ? 0 : def->dest_length) + 1);
	long n = 0;
	wchar_t* w = UTF8Str2WCharStr(text.c_str(), &n);
	size_t m = std::min(static_cast<size_t>(n < 0 ? 0 : n), cap - 1);
	if (w)
		std::copy(w, w + m, def->dest_wbuffer);
	def->dest_wbuffer[m] = 0;
	delete[] w;
}

}  // namespace

// --- connection ---

odbc_unicode::odbc_unicode(order err_handler, unicode_level) : connection_parts(err_handler, unicode_32bit) {}

odbc_unicode::~odbc_unicode()
{
	// Done in this destructor, while the object is still an odbc_unicode, so virtual calls made
	// during logout resolve to this class and not to a base.
	logout(true);
}

short odbc_unicode::connect_source(const cstring& s, const cstring& u, const cstring& p)
{
	std::vector<SQLWCHAR> ws = utf16_nts(s), wu = utf16_nts(u), wp = utf16_nts(p);
	SQLRETURN rc = SQLConnectW(static_cast<SQLHDBC>(hdbc), ws.data(), SQL_NTS, wu.data(), SQL_NTS, wp.data(), SQL_NTS);
	// The result is kept in rc so that the converted password can be overwritten before its vector
	// is freed.
	std::fill(wp.begin(), wp.end(), 0);
	return rc;
}

cstring odbc_unicode::reconnect_banner() const
{
	return cstring("\n*\n* ODBC: connection gone away, try reconnect ... \n*\n*");
}

int odbc_unicode::collect_errors(odbc_handle env, odbc_handle dbc, odbc_handle stmt)
{
	return odbc_util::append_errors<SQLWCHAR>(err_mess, env, dbc, stmt);
}


// --- statements ---

odbc_unicode::query::query(odbc_unicode* dbc) : odbc::query(dbc) {}

short odbc_unicode::query::prepare_command(const cstring& text)
{
	std::vector<SQLWCHAR> w = utf16_nts(text);
	// The length leaves out the terminator and the 64 padding units: for "SELECT 1" it is 8,
	// although the vector has 73 units.
	return SQLPrepareW(static_cast<SQLHSTMT>(hstmt), w.data(), static_cast<SQLINTEGER>(text.empty() ? 0 : wcslen16(w)));
}

bool odbc_unicode::query::describe_column(SInt32 col, cstring* name, short& sqltype, UInt64& size, short& digits,
	short& nullable)
{
	return odbc_util::describe_column<SQLWCHAR>(hstmt, col, name, sqltype, size, digits, nullable);
}

// Returns true when the connection is lost, found either from the diagnostics themselves or,
// failing that, from the wording of the collected messages.
bool odbc_unicode::query::execution_diagnostics()
{
	cstring messages;
	const bool lost = odbc_util::statement_diagnostics<SQLWCHAR>(hstmt, messages);
	return lost || lost_by_text(messages);
}

// Besides measuring, this fills the wide slot that send_data later reads. The result is in bytes
// without the terminator: "aé" is 2 units, so 4.
SInt64 odbc_unicode::query::long_value_length(cbind* bnd)
{
	if (!bnd || !bnd->data || bnd->type != bind_type_clob)
		return odbc::query::long_value_length(bnd);
	std::vector<SQLWCHAR> w = utf16(bound_text(bnd));
	store_units(bnd, w, 0);
	return static_cast<SInt64>((w.size() - 1) * sizeof(SQLWCHAR));
}

SInt32 odbc_unicode::query::bind_pos(cbind* bnd, SInt32 index)
{
	if (!bnd || index < 1)
		return 0;
	switch (bnd->type) {
	case bind_type_char:
	case bind_type_str:
	case bind_type_cstr: {
		void* value = nullptr;
		SQLULEN size = 0;
		if (!bnd->data) {
			bnd->strlen_or_indp = SQL_NULL_DATA;
		} else {
			cstring text = bound_text(bnd);
			std::vector<SQLWCHAR> w = utf16(text);
			// The driver reads the buffer and the indicator at execution, not at binding, so both
			// belong to the bound value instead of being locals.
			value = store_units(bnd, w, 0);
			bnd->strlen_or_indp = static_cast<SInt32>((w.size() - 1) * sizeof(SQLWCHAR));
			// The UTF-8 byte count serves as the column size in characters: it is never below the
			// UTF-16 unit count ("é" is 2 bytes but 1 unit). An empty text still declares 1.
			size = std::max<SQLULEN>(text.size(), 1);
		}
		SQLBindParameter(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(index), SQL_PARAM_INPUT, SQL_C_WCHAR,
			SQL_WVARCHAR, size, 0, value, 0, reinterpret_cast<SQLLEN*>(&bnd->strlen_or_indp));
		return 1;
	}
	case bind_type_clob: {
		SQLULEN size = 0;
		if (!bnd->data) {
			bnd->strlen_or_indp = SQL_NULL_DATA;
		} else {
			// Rewinds the send position, so a value bound again is sent from its start.
			bnd->sent = 0;
			SInt64 bytes = long_value_length(bnd);
			size = static_cast<SQLULEN>(bytes / 2);
			// Marks the value as data-at-execution and encodes its length: 20 bytes become -120.
			// The value pointer bound below is then no address but the parameter index, a token
			// SQLParamData gives back to identify the parameter.
			bnd->strlen_or_indp = SQL_LEN_DATA_AT_EXEC(bytes);
		}
		SQLBindParameter(static_cast<SQLHSTMT>(hstmt), static_cast<SQLUSMALLINT>(index), SQL_PARAM_INPUT, SQL_C_WCHAR,
			SQL_WLONGVARCHAR, size, 0, bnd->data ? reinterpret_cast<void*>(static_cast<intptr_t>(index)) : nullptr, 0,
			reinterpret_cast<SQLLEN*>(&bnd->strlen_or_indp));
		return 1;
	}
	default:
		// Text files keep their bytes and travel as narrow long text.
		return odbc::query::bind_pos(bnd, index);
	}
}

// Sends one piece per call and returns true while more remain; ok tells a failed put apart from a
// finished value. A text of 20000 units goes out as 8192, 8192 and 3616, returning true, true,
// false.
bool odbc_unicode::query::send_data(cbind* bnd, bool& ok)
{
	if (!bnd || !bnd->data || bnd->type != bind_type_clob)
		return odbc::query::send_data(bnd, ok);
	ok = true;
	// Normally bind_pos has already filled the slot; otherwise the conversion happens here.
	if (!bnd->unicode_bind)
		long_value_length(bnd);
	const SQLWCHAR* w = reinterpret_cast<const SQLWCHAR*>(bnd->unicode_bind);
	SInt64 full = 0;
	while (w[full])
		full++;
	if (full == 0)
		return send_nil_data();
	// A call made with everything already sent puts nothing and rewinds the position.
	if (bnd->sent >= full) {
		bnd->sent = 0;
		return false;
	}
	SInt64 piece = std::min<SInt64>(8192, full - bnd->sent);
	if (!put_piece(const_cast<SQLWCHAR*>(w) + bnd->sent, piece * static_cast<SInt64>(sizeof(SQLWCHAR)), ok))
		return false;
	bnd->sent += piece;
	return bnd->sent < full;
}

bool odbc_unicode::query::define_results()
{
	return define_columns([this](define* def, SInt32 col) {
		short t = 0, d = 0, nl = 0;
		UInt64 sz = 0;
		if (!describe_column(col, nullptr, t, sz, d, nl)) {
			error(t, "SQLDescribeColW");
			return false;
		}
		def->col_type = t;
		def->col_num = static_cast<SInt16>(col);
		// A binary column read into one of these text kinds is recorded as wide text. fetch_clob
		// does not accept that type, so it leaves such a column alone.
		if (t == SQL_VARBINARY && (def->type == define_type_char || def->type == define_type_str ||
			def->type == define_type_cstr || def->type == define_type_wstr || def->type == define_type_wcstr))
			def->col_type = SQL_WVARCHAR;
		return true;
	});
}

bool odbc_unicode::query::fetch_column(define* def)
{
	SQLHSTMT stmt = static_cast<SQLHSTMT>(hstmt);
	const SQLUSMALLINT col = static_cast<SQLUSMALLINT>(def->col_num);
	SQLLEN* ind = reinterpret_cast<SQLLEN*>(&def->strlen_or_ind);
	switch (def->type) {
	case define_type_char:
	case define_type_wchar:
	case define_type_str:
	case define_type_cstr:
	case define_type_wstr:
	case define_type_wcstr: {
		const bool single = def->type == define_type_char || def->type == define_type_wchar;
		// One unit is reserved for the terminator: a dest_length of 10 gives 11 units, 22 bytes,
		// and longer values are cut to 10 units.
		const size_t units = single ? 2 : static_cast<size_t>(def->dest_length < 0 ? 0 : def->dest_length) + 1;
		std::vector<SQLWCHAR> buf(units, 0);
		SQLRETURN rc = SQLGetData(stmt, col, SQL_C_WCHAR, buf.data(), static_cast<SQLLEN>(units * sizeof(SQLWCHAR)),
			ind);
		if (!succeeded(rc) && rc != SQL_NO_DATA)
			return false;
		size_t n = 0;
		while (n < units - 1 && buf[n])
			n++;
		// Null and exhausted data both count as an empty text, not as a failure.
		if (rc == SQL_NO_DATA || *ind == SQL_NULL_DATA)
			n = 0;
		cstring text = utf8(buf.data(), n);
		if (single) {
			clogfile::write("# Do not use character bindings while using Unicode database connections.\n");
			clogfile::write("# Characters are using one byte, but Unicode needs at least two bytes!\n");
			// Only the low byte of the first unit is kept: U+0141 is stored as 0x41. Null or empty
			// gives 0.
			if (def->dest)
				*static_cast<char*>(def->dest) = n == 0 ? 0 : static_cast<char>(buf[0] & 0xFF);
			return true;
		}
		if (def->is_wstring()) {
			put_wide(def, text);
			def->dest_buffer_to_cstring(connection);
		} else {
			// Narrow text buffers on a wide connection take the UTF-8 text.
			def->put_text(text);
		}
		return true;
	}
	default: {
		short ctype = result_type(def);
		// A kind without a C type is left unread and still counts as success, so fetch_value does
		// not reset it.
		if (ctype == 0)
			return true;
		SQLRETURN rc = SQLGetData(stmt, col, ctype, def->dest_buffer, def->dest_length, ind);
		if (!succeeded(rc))
			return false;
		fetch_fixed_value(def);
		return true;
	}
	}
}

void odbc_unicode::query::fetch_value(define* def)
{
	if (def->type == define_type_export) {
		fetch_exporter(def);
		return;
	}
	// After a failed read the destination is reset below, so it does not keep the value of an
	// earlier row.
	if (fetch_column(def) || !def->dest)
		return;
	switch (def->type) {
	case define_type_short:
	case define_type_long:
	case define_type_longlong:
	case define_type_double:
		def->set_to_nil();
		break;
	case define_type_image:
		static_cast<cimage*>(def->dest)->destroy();
		break;
	// The fallback for a date is the current time, not an empty value.
	case define_type_date:
		*static_cast<datetime*>(def->dest) = datetime::now(shortDateTime);
		break;
	default:
		// The text kinds become empty; the others stay.
		def->put_text(cstring());
		break;
	}
}

void odbc_unicode::query::fetch_char(define* def)
{
	fetch_column(def);
}

void odbc_unicode::query::fetch_clob(define* def)
{
	if (def->type == define_type_export) {
		fetch_exporter(def);
		return;
	}
	// A column number of 0 means there is no result column to read from.
	if (def->col_num == 0 || !def->dest)
		return;
	if (def->col_type != SQL_LONGVARCHAR && def->col_type != SQL_WLONGVARCHAR && def->col_type != SQL_VARBINARY &&
		def->col_type != SQL_LONGVARBINARY)
		return;
	// The whole value is gathered as UTF-16 first: a piece may end inside a
	// surrogate pair.
	std::vector<SQLWCHAR> buf(4096);
	std::vector<SQLWCHAR> all;
	odbc_util::get_text_pieces(hstmt, def->col_num, buf.data(), buf.size(), true, all);
	switch (def->type) {
	case define_type_wcstr:
	case define_type_cstr:
	case define_type_wstr:
	case define_type_str:
		def->put_text(utf8(all.data(), all.size()));
		break;
	default:
		break;
	}
}

// --- procedures ---

odbc_unicode::procedure::procedure(odbc_unicode* dbc, const cstring& name) : odbc::procedure(dbc, name) {}

bool odbc_unicode::procedure::bind(param* p, UInt16 index)
{
	if (!p || index == 0)
		return false;
	if (p->type != bind_type_char && p->type != bind_type_str && p->type != bind_type_cstr)
		return odbc::procedure::bind(p, index);
	// Text goes out as UTF-16 and output texts come back into the same wide
	// buffer of maxlen characters.
	std::vector<SQLWCHAR> w = p->is_in() ? utf16(bound_text(p)) : std::vector<SQLWCHAR>(1, 0);
	// Room for the larger of the output capacity and the input text. With maxlen 20 and the input
	// "abc", w has 4 units and room is 21; the indicator is 6 bytes, size 20 and outBytes 42.
	const size_t room = p->is_out() ? std::max<size_t>(static_cast<size_t>(std::max(p->maxlen, 1)) + 1, w.size())
	                                : w.size();
	SQLWCHAR* value = store_units(p, w, room);
	p->strlen_or_indp = p->is_in() ? static_cast<SInt32>((w.size() - 1) * sizeof(SQLWCHAR)) : 0;
	// bound_text gives an empty text for a null pointer, so null has to be marked separately here.
	if (p->is_in() && !p->data)
		p->strlen_or_indp = SQL_NULL_DATA;
	SQLULEN size = std::max<SQLULEN>(room - 1, 1);
	SQLLEN outBytes = p->is_out() ? static_cast<SQLLEN>(room * sizeof(SQLWCHAR)) : 0;
	SQLRETURN rc = SQLBindParameter(static_cast<SQLHSTMT>(hstmt), index, param_type(p), SQL_C_WCHAR, SQL_WVARCHAR,
		size, 0, value, outBytes, reinterpret_cast<SQLLEN*>(&p->strlen_or_indp));
	return succeeded(rc);
}

short odbc_unicode::procedure::run_call(const cstring& text)
{
	std::vector<SQLWCHAR> w = utf16_nts(text);
	return SQLExecDirectW(static_cast<SQLHSTMT>(hstmt), w.data(), SQL_NTS);
}

void odbc_unicode::procedure::report_failure(short rc)
{
	odb()->error(rc, "SQLProcedure Exec", hstmt);
}

// Copies output values back to the caller and then frees the converted buffers, the return value
// first and the parameters after it.
void odbc_unicode::procedure::give_all()
{
	auto give_one = [this](param* p) {
		if (!p)
			return;
		const bool text = p->type == bind_type_char || p->type == bind_type_str || p->type == bind_type_cstr;
		if (!text) {
			p->give(connection);
			return;
		}
		if (p->is_out() && p->data && p->unicode_bind) {
			const SQLWCHAR* w = reinterpret_cast<const SQLWCHAR*>(p->unicode_bind);
			size_t n = 0;
			// A null indicator is negative, so null and empty results both leave n at 0 and come
			// back as an empty text.
			if (p->strlen_or_indp > 0) {
				size_t limit = static_cast<size_t>(std::max(p->maxlen, 1));
				// The scan is bounded by maxlen because bind sized the buffer from it.
				while (n < limit && w[n])
					n++;
			}
			cstring value = utf8(w, n);
			if (p->type == bind_type_cstr) {
				*static_cast<cstring*>(p->data) = value;
			} else if (p->type == bind_type_str) {
				copy_text_cut(static_cast<char*>(p->data), p->maxlen, value);
			} else if (p->type == bind_type_char) {
				*static_cast<char*>(p->data) = value.empty() ? 0 : value[0];
			}
		}
		// Runs for pure input parameters too, and has to follow the copy above, which still reads
		// unicode_bind.
		p->free_converted_data();
	};
	give_one(ret);
	clist_iterator<param> it(&values);
	for (param* p = it.first(); p; p = it.next())
		give_one(p);
}

// --- parameter scans ---

odbc_unicode::columns::columns(odbc_unicode* dbc) : odbc::columns(dbc) {}

short odbc_unicode::columns::catalog_query(const cstring& proc, const cstring& param)
{
	// Both vectors must outlive the call, as it takes pointers into them. An empty param is passed
	// as a null pointer, which means no filter on the parameter name.
	std::vector<SQLWCHAR> wp = utf16_nts(proc), wa = utf16_nts(param);
	return SQLProcedureColumnsW(static_cast<SQLHSTMT>(hstmt), nullptr, 0, nullptr, 0, wp.data(), SQL_NTS,
		param.empty() ? nullptr : wa.data(), param.empty() ? 0 : SQL_NTS);
}
