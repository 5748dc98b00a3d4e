/*
 * Calls stored procedures over ODBC and lists their parameters from the driver's catalog. A call
 * builds the escape text, binds the return value and the parameters to its markers, runs it, reads
 * off the result rows and then hands the outputs back. A catalog scan binds one scratch record to
 * the result columns and stores a translated copy of it for each row. Both allocate the statement
 * handle hstmt with init and release it with free when done.
 */
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/textconv.h"
#include "base/texthelpers.h"
#include "db/odbc_database.h"
#include "db/odbc_internal.h"

namespace {

using odbc_util::succeeded;

}  // namespace

// --- procedure ---

template class odbc_statement<database::procedure>;
template class odbc_statement<database::columns>;

odbc::procedure::procedure(odbc* dbc, const cstring& name) : odbc_statement(dbc, name) {}

short odbc::procedure::param_type(param* p)
{
	switch (p ? p->ptype : 0) {
	case param_in:
		return SQL_PARAM_INPUT;
	case param_out:
	case param_return:
		return SQL_PARAM_OUTPUT;
	case param_inout:
		return SQL_PARAM_INPUT_OUTPUT;
	default:
		return 0;
	}
}

UInt32 odbc::procedure::param_in_size(param* p)
{
	if (!p || !p->is_in())
		return 0;
	// For char and str a positive maxlen wins over the present text: maxlen 50 with "abc" gives
	// 50, maxlen 0 gives 3.
	switch (p->type) {
	case bind_type_char:
	case bind_type_str:
		return static_cast<UInt32>(p->maxlen > 0 ? p->maxlen : (p->data ? strlen(static_cast<char*>(p->data)) : 0));
	case bind_type_cstr:
		return p->data ? static_cast<UInt32>(static_cast<cstring*>(p->data)->size()) : 0;
	case bind_type_datetime:
		return 16;
	default:
		return 0;
	}
}

// Room the driver may write to, passed as the buffer length. Texts get it only from maxlen and
// have 0 without one. A long takes 8 bytes like a longlong, because bind_type binds both as
// SQL_C_SBIGINT.
UInt32 odbc::procedure::param_out_size(param* p)
{
	if (!p || !p->is_out())
		return 0;
	switch (p->type) {
	case bind_type_char:
	case bind_type_str:
	case bind_type_cstr:
		return static_cast<UInt32>(p->maxlen > 0 ? p->maxlen : 0);
	case bind_type_short:
		return 2;
	case bind_type_long:
	case bind_type_longlong:
	case bind_type_double:
		return 8;
	case bind_type_datetime:
		return 16;
	default:
		return 0;
	}
}

char* odbc::procedure::convert_string_bind(param* bnd, database* connection, bool inout)
{
	if (bnd->converted_data)
		return static_cast<char*>(bnd->converted_data);
	const bool utf8 = connection->get_unicode_level() == unicode_utf8;
	switch (bnd->type) {
	case bind_type_char:
		return static_cast<char*>(bnd->data);
	case bind_type_str: {
		char* buf = static_cast<char*>(bnd->data);
		if (utf8)
			return buf;
		long n = 0;
		char* conv = UTF8Str2SysStrDB(buf, &n);
		// A pure input can point at the converted copy. An in/out text must stay in the caller's
		// buffer, where the driver also writes the output, so the conversion is copied back into
		// it.
		if (!inout) {
			bnd->converted_data = conv;
			bnd->converted_type = bind_type_str;
			return conv;
		}
		// The caller's buffer holds maxlen bytes.
		copy_text_cut(buf, bnd->maxlen, conv, static_cast<size_t>(n));
		delete[] conv;
		return buf;
	}
	case bind_type_cstr:
	case bind_type_clob: {
		const cstring& text = *static_cast<const cstring*>(bnd->data);
		if (utf8)
			return const_cast<char*>(text.c_str());
		long n = 0;
		char* conv = UTF8Str2SysStrDB(text.c_str(), &n);
		// The driver may write up to maxlen bytes of output here, more than the converted input
		// may need, so the block is allocated at maxlen and zero-filled.
		if (inout && bnd->maxlen > 0) {
			char* buf = new char[static_cast<size_t>(bnd->maxlen)]();
			copy_text_cut(buf, bnd->maxlen, conv, static_cast<size_t>(n));
			delete[] conv;
			conv = buf;
		}
		bnd->converted_data = conv;
		bnd->converted_type = bind_type_str;
		return conv;
	}
	default:
		return nullptr;
	}
}

void* odbc::procedure::param_data(param* p)
{
	if (!p)
		return nullptr;
	if (!p->data) {
		p->strlen_or_indp = SQL_NULL_DATA;
		return nullptr;
	}
	p->take(connection);
	switch (p->type) {
	case bind_type_char:
	case bind_type_str:
	case bind_type_cstr:
		p->strlen_or_indp = SQL_NTS;
		return convert_string_bind(p, connection, p->is_out());
	case bind_type_short:
	case bind_type_long:
	case bind_type_longlong:
	case bind_type_double:
		p->strlen_or_indp = 0;
		return p->data;
	case bind_type_datetime:
		p->strlen_or_indp = 0;
		return p->converted_data;
	default:
		return nullptr;
	}
}

// Binds p to the marker index, counted from 1; 0 is refused. The driver keeps the addresses of the
// value and of strlen_or_indp and uses them when the call runs, so both must stay in place until
// then.
bool odbc::procedure::bind(param* p, UInt16 index)
{
	if (!p || index == 0)
		return false;
	short c_type = 0, sql_type = 0;
	odbc::query::bind_type(p, index, c_type, sql_type);
	UInt32 outSize = param_out_size(p);
	void* value = param_data(p);
	UInt32 inSize = param_in_size(p);
	short io = param_type(p);
	SQLRETURN rc = SQLBindParameter(static_cast<SQLHSTMT>(hstmt), index, io, c_type, sql_type, inSize, 0, value,
		outSize, reinterpret_cast<SQLLEN*>(&p->strlen_or_indp));
	return succeeded(rc);
}

// With a return value and two parameters, procedure p gives "{? =  CALL p(?, ?)}"; with neither it
// gives "{ CALL p}", without parentheses.
cstring odbc::procedure::call_text() const
{
	cstring text("{");
	if (ret)
		text += "? = ";
	text += " CALL ";
	text += name;
	if (values.length() > 0) {
		text += "(";
		for (SInt32 i = 0; i < values.length(); i++)
			text += i == 0 ? "?" : ", ?";
		text += ")";
	}
	text += "}";
	return text;
}

void odbc::procedure::log_call() const
{
	if (get_logstate() <= 0)
		return;
	cstring line;
	if (ret)
		line += "ret = ";
	line += name;
	if (values.length() > 0) {
		line += " (";
		for (SInt32 i = 0; i < values.length(); i++) {
			param* p = const_cast<params&>(values).get_object(i);
			if (i > 0)
				line += ", ";
			const cstring count(std::to_string(i + 1));
			if (p->ptype == param_in)
				line += p->dump();
			else if (p->ptype == param_inout)
				line += "vInOut_" + count + " /* " + p->dump() + " */";
			else
				line += "vOut_" + count;
		}
		line += ")";
	}
	line += ";\n";
	clogfile::write(line);
}

// The return value takes marker 1. With auto_index the list order numbers the rest; otherwise
// index does, moved up by one behind a return value, so that index 2 goes to marker 3.
void odbc::procedure::bind_all(bool auto_index)
{
	UInt16 running = 1;
	if (ret) {
		bind(ret, 1);
		running = 2;
	}
	clist_iterator<param> it(&values);
	for (param* p = it.first(); p; p = it.next()) {
		if (auto_index)
			bind(p, running++);
		else
			bind(p, static_cast<UInt16>(p->index + (ret ? 1 : 0)));
	}
}

short odbc::procedure::run_call(const cstring& text)
{
	return SQLExecDirect(static_cast<SQLHSTMT>(hstmt), (SQLCHAR*)text.c_str(), SQL_NTS);
}

// Runs before free, as hstmt is passed on with the error. error_mode is off only while the error
// is recorded and is restored before send_error.
void odbc::procedure::report_failure(short rc)
{
	int mode = 0;
	const bool old = connection->error_mode;
	connection->set_error_mode(false, mode);
	odb()->error(rc, "SQLProcedure Exec", hstmt);
	connection->error_mode = old;
	if (connection->fLastErrorMessage.find("[MySQL][") != std::string::npos)
		clogfile::write("Mysql pseudo error\n");
	connection->send_error(connection->get_error().c_str());
}

void odbc::procedure::give_all()
{
	if (ret)
		ret->give(connection);
	clist_iterator<param> it(&values);
	for (param* p = it.first(); p; p = it.next())
		p->give(connection);
}

bool odbc::procedure::execute(bool auto_index)
{
	if (name.empty())
		return false;
	if (!init())
		return false;
	const cstring text = call_text();
	bind_all(auto_index);
	log_call();
	SQLRETURN rc = run_call(text);
	bool result = false;
	if (succeeded(rc) || rc == SQL_NO_DATA) {
		result = true;
		SQLRETURN f = SQL_SUCCESS;
		// The rows are read and dropped. A procedure without a result set has no open cursor, so
		// SQLFetch answers SQL_ERROR at once; the outputs are given after that end too.
		while (succeeded(f = SQLFetch(static_cast<SQLHSTMT>(hstmt)))) {
		}
		// Output values are final only after the driver reported the end of
		// the result rows.
		if (f == SQL_NO_DATA || f == SQL_ERROR)
			give_all();
	} else {
		report_failure(rc);
	}
	free();
	return result;
}

// --- columns ---

odbc::columns::columns(odbc* dbc) : odbc_statement(dbc) {}

// Catalog searches compare with names as the database stores them, so getUser is looked up as
// GETUSER where the driver reports upper case.
cstring odbc::columns::in_identifier_case(const cstring& name)
{
	switch (odb()->identifier_case()) {
	case SQL_IC_UPPER:
		return name.toupper();
	case SQL_IC_LOWER:
		return name.tolower();
	default:
		return name;
	}
}

// ODBC takes both names as search patterns with the wildcards % and _, so one scan can answer rows
// of several procedures; column 3, the procedure name, tells them apart.
short odbc::columns::catalog_query(const cstring& proc, const cstring& param)
{
	// Catalog and schema are NULL ("all"); an empty parameter pattern too.
	return SQLProcedureColumns(static_cast<SQLHSTMT>(hstmt), nullptr, 0, nullptr, 0, (SQLCHAR*)proc.c_str(), SQL_NTS,
		param.empty() ? nullptr : (SQLCHAR*)param.c_str(), param.empty() ? 0 : SQL_NTS);
}

bool odbc::columns::scan(const cstring& proc_name, const cstring& param_name)
{
	if (!init())
		return false;
	SQLRETURN rc = catalog_query(in_identifier_case(proc_name), in_identifier_case(param_name));
	if (!succeeded(rc)) {
		free();
		return false;
	}
	// SQLBindCol keeps the addresses of these fields, so each fetch writes into this one record
	// and a row must be copied before the next.
	column_desc scratch;
	SQLLEN ind[18] = {};
	SQLHSTMT stmt = static_cast<SQLHSTMT>(hstmt);
	SQLBindCol(stmt, 3, SQL_C_CHAR, scratch.name, sizeof scratch.name, &ind[3]);
	SQLBindCol(stmt, 4, SQL_C_CHAR, scratch.col_name, sizeof scratch.col_name, &ind[4]);
	SQLBindCol(stmt, 5, SQL_C_SHORT, &scratch.col_type, 2, &ind[5]);
	SQLBindCol(stmt, 6, SQL_C_SHORT, &scratch.data_type, 2, &ind[6]);
	SQLBindCol(stmt, 7, SQL_C_CHAR, scratch.type_name, sizeof scratch.type_name, &ind[7]);
	// 64-bit fields take 64-bit integers.
	SQLBindCol(stmt, 8, SQL_C_SBIGINT, &scratch.col_size, 8, &ind[8]);
	SQLBindCol(stmt, 10, SQL_C_SHORT, &scratch.digits, 2, &ind[10]);
	SQLBindCol(stmt, 12, SQL_C_SHORT, &scratch.nullable, 2, &ind[12]);
	SQLBindCol(stmt, 13, SQL_C_CHAR, scratch.remarks, sizeof scratch.remarks, &ind[13]);
	SQLBindCol(stmt, 14, SQL_C_CHAR, scratch.col_default, sizeof scratch.col_default, &ind[14]);
	SQLBindCol(stmt, 15, SQL_C_SHORT, &scratch.sql_data_type, 2, &ind[15]);
	// ind has entries 0 to 17, so column 18 uses the free entry 17; ind[18] would lie past the
	// end.
	SQLBindCol(stmt, 18, SQL_C_SBIGINT, &scratch.position, 8, &ind[17]);
	for (;;) {
		// A NULL leaves a field untouched; start every row clean.
		scratch = column_desc();
		if (!fetch(&scratch))
			break;
		descs.insert(new column_desc(scratch));
	}
	free();
	return true;
}

// desc must be the record that scan has bound: SQLFetch writes to the bound addresses, and the
// codes found there are then translated in place. False ends the scan, at the last row or on an
// error.
bool odbc::columns::fetch(column_desc* desc)
{
	SQLRETURN rc = SQLFetch(static_cast<SQLHSTMT>(hstmt));
	if (!succeeded(rc))
		return false;
	switch (desc->col_type) {
	case SQL_PARAM_INPUT:
		desc->col_type = param_in;
		break;
	case SQL_PARAM_INPUT_OUTPUT:
		desc->col_type = param_inout;
		break;
	case SQL_PARAM_OUTPUT:
		desc->col_type = param_out;
		break;
	case SQL_RETURN_VALUE:
		desc->col_type = param_return;
		break;
	default:
		desc->col_type = 0;
		break;
	}
	switch (desc->data_type) {
	// Every character type is a text: a varchar bound as an integer would
	// send the driver a number in place of the text.
	case SQL_CHAR:
	case SQL_VARCHAR:
	case SQL_LONGVARCHAR:
	case SQL_WCHAR:
	case SQL_WVARCHAR:
	case SQL_WLONGVARCHAR:
		desc->data_type = bind_type_str;
		break;
	case SQL_FLOAT:
	case SQL_REAL:
	case SQL_DOUBLE:
		desc->data_type = bind_type_double;
		break;
	default: {
		// The type code did not decide, so the name does: "float(24)" becomes FLOAT and gives a
		// double. A name without the prefix FLOAT or REAL gives a long.
		cstring t = cstring(desc->type_name).toupper();
		size_t paren = t.find('(');
		if (paren != std::string::npos)
			t = t.substr(0, paren);
		if (t.compare(0, 5, "FLOAT") == 0 || t.compare(0, 4, "REAL") == 0)
			desc->data_type = bind_type_double;
		else
			desc->data_type = bind_type_long;
		break;
	}
	}
	return true;
}
