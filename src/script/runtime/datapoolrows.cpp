/*
 * Gives scripts access to data pools: copies of the current pool that a script holds as objects,
 * and the login and logout that change the current pool itself. Rows that take a pool resolve
 * their handle through pool_arg and must handle a null result. Login and logout go through the
 * hooks in data_services, which may be unset, so each hook is tested before it is called. The
 * template rows at the end read page items through the separate pagetemplates hooks.
 */
#include "script/runtime/datapoolrows.h"

#include <iterator>
#include <string>

#include "base/cfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/pagetemplates.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/queryrows.h"
#include "script/runtime/sqlrows.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"

namespace script {

const data_services& dataservices() { return get_hooks().data; }
datapool current_pool() { return datapool::current(); }

namespace {

constexpr int64_t kNoPool = -50;

// False both when the logout hook is unset and when the hook itself reports failure; DP_login
// ignores the result, DP_logout turns it into 1.
bool log_out(datapool::pool_type type) { return dataservices().logout && dataservices().logout(type); }

// The kind of a pool: 0 none, 1 database, 2 XML data folder, 3 server.
int64_t kind_of(datapool& pool)
{
	// The connection is tested first, so a pool with a database counts as 1 or 3 even if it also
	// has an XML folder.
	if (database* dbc = pool.dbc())
		return dbc->get_type() == SOAP ? 3 : 1;
	return pool.defined() ? 2 : 0;
}

datapool* pool_arg(const callargs& args, int i = 0) { return static_cast<datapool*>(args.object(i, kDatapool)); }

int64_t DP_alloc(cinterpreter& ip, callargs&)
{
	return ip.alloc(kDatapool, new datapool(current_pool()));
}

int64_t DP_release(cinterpreter& ip, callargs& args)
{
	if (datapool* p = pool_arg(args))
		ip.release(kDatapool, p, true, false);
	return 0;
}

int64_t DP_type(cinterpreter&, callargs& args)
{
	// A handle that names no pool gives 0; only a call without arguments falls back to the current
	// pool.
	if (args.count() > 0) {
		datapool* p = pool_arg(args);
		return p ? kind_of(*p) : 0;
	}
	datapool pool = current_pool();
	return kind_of(pool);
}

int64_t DP_set_dbc(cinterpreter&, callargs& args)
{
	datapool* p = pool_arg(args);
	if (!p)
		return kNoPool;
	p->set_dbc(connection_arg(args, 1));
	return 0;
}

int64_t DP_get_dbc(cinterpreter& ip, callargs& args)
{
	datapool* p = pool_arg(args);
	return p ? connection_handle(ip, p->dbc()) : 0;
}

int64_t DP_set_files(cinterpreter&, callargs& args)
{
	datapool* p = pool_arg(args);
	if (!p)
		return kNoPool;
	p->set_xml(cstring(args.str(1).c_str()));
	return 0;
}

int64_t DP_get_files(cinterpreter& ip, callargs& args)
{
	datapool* p = pool_arg(args);
	// Without a pool the destination stays untouched and its own handle comes back.
	if (!p)
		return args.value(1);
	return put_text(ip, args, 1, std::string(p->xml()));
}

int64_t DP_get_products(cinterpreter&, callargs&)
{
	CAlert::WarningAlert("datapool::get_productsnot available for vomra_pdf.");
	return 0;
}

int64_t DP_login(cinterpreter& ip, callargs& args)
{
	const int64_t kind = args.integer(0);
	if (kind < 1 || kind > 3)
		return kParameterMissingErr;
	std::string t[5];
	// Records which texts were really passed: the comparison with the open connection sees a
	// missing one as empty, while the login hook gets a null pointer for it.
	bool have[5];
	for (int i = 0; i < 5; ++i)
		have[i] = args.text(i + 1, t[i]);
	const bool lacy = args.integer(6, 1) != 0;
	datapool pool = current_pool();
	if (kind == 2) {
		// With argument 6 non-zero, its default, a pool already on this folder is kept and nothing
		// is logged out. The path is compared in its full form, so a different spelling of the
		// same folder can still match.
		if (lacy && pool.xmled() && !pool.dbc() && pool.xml() == cfile(cstring(t[0].c_str())).fullpath())
			return 0;
		if (pool.dbc())
			log_out(pool.soaped() ? datapool::SOAP_Pool : datapool::DATABASE_Pool);
		if (dataservices().set_xmlpath)
			dataservices().set_xmlpath(cstring(t[0].c_str()));
		return 0;
	}
	const database_type type = kind == 1 ? ODBC : SOAP;
	if (database* dbc = pool.dbc()) {
		// The same shortcut for connections: if type and all five texts match, the script gets the
		// handle of the open connection and no new login takes place.
		if (lacy && dbc->equals(type, cstring(t[0].c_str()), cstring(t[1].c_str()), cstring(t[2].c_str()),
				cstring(t[3].c_str()), cstring(t[4].c_str())))
			return connection_handle(ip, dbc);
		log_out(kind == 1 ? datapool::DATABASE_Pool : datapool::SOAP_Pool);
	}
	unicode_level ucl = no_unicode;
	switch (args.integer(7, 0)) {
	case 1:
		ucl = unicode_16bit;
		break;
	case 2:
		ucl = unicode_32bit;
		break;
	case 3:
		ucl = unicode_utf8;
		break;
	default:
		break;
	}
	auto arg = [&](int i) { return have[i] ? t[i].c_str() : nullptr; };
	const auto login = dataservices().login;
	database* dbc = login ? login(type, arg(0), arg(1), arg(2), arg(3), arg(4), true, ucl) : nullptr;
	return connection_handle(ip, dbc);
}

int64_t DP_logout(cinterpreter&, callargs&)
{
	datapool pool = current_pool();
	database* dbc = pool.dbc();
	if (!dbc)
		return 0;
	const datapool::pool_type type = dbc->get_type() == SOAP ? datapool::SOAP_Pool : datapool::DATABASE_Pool;
	// A missing is_connected hook counts as not connected. The result is 1 here although a pool
	// without any database gave 0 above.
	if (!dataservices().is_connected || !dataservices().is_connected(type))
		return 1;
	return log_out(type) ? 0 : 1;
}

// The page-item list of the data pool, through the products layer: the
// main page item of a smart group (its left variant, else its inner one)
// with the six ids into the pointer arguments given, and a page item's name.
int64_t DP_get_main_template(cinterpreter&, callargs& args)
{
	const auto group = pagetemplates::get_hooks().smart_group;
	const int64_t id = args.integer(0);
	long ids[6] = {0, 0, 0, 0, 0, 0};
	if (id < 1 || !group || group(static_cast<long>(id), ids) != 0)
		return 0;
	for (int k = 0; k < 6; ++k)
		args.put_int(k + 1, ids[k]);
	// For ids starting 0, 7 the result is 7; for 5, 7 it is 5.
	return ids[0] > 0 ? ids[0] : ids[1];
}

int64_t DP_get_template_name(cinterpreter& ip, callargs& args)
{
	const auto name = pagetemplates::get_hooks().pageitem_name;
	if (!name)
		return ip.own_result(args, std::string());
	return ip.own_result(args, std::string(name(static_cast<long>(args.integer(0))).c_str()));
}

}  // namespace

#include "builtin_table_datapoolrows.inc"

}  // namespace script
