#include "services/dbservice.h"

#include <memory>

#include "base/clogfile.h"
#include "base/idtype.h"
#include "db/database.h"
#include "db/query.h"
#include "db/statement.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/documentservice.h"
#include "services/servicehooks.h"
#include "settings/stringkeys.h"

dbservice* dbservice::stService = nullptr;
bool dbservice::inited = false;
bool dbservice::login_okay = false;
long dbservice::stCounter = 0;

namespace {

// gDBC of the permission script: the connection is registered with the run
// as a kDatabase object (never freed by the run) and the global holds its
// handle. It is declared as a global kept outside the run, after the
// persistent globals of whatever hook was installed.
database* stRunConnection = nullptr;
script::cinterpreter::outer_globals stChained;

void enter_with_connection(script::cinterpreter& ip)
{
	if (stChained.enter)
		stChained.enter(ip);
	const int64_t handle = ip.alloc(script::kDatabase, stRunConnection, [](void*) {});
	ip.declare_outer("gDBC", script::int_, 1, handle);
}

// Runs text as a login script; true when it ran and main answered 0.
bool run_login_script(const cstring& text, const char* name, database* dbc)
{
	if (!dbc)
		return script::exec_script_frame(text, -8, name, 0);
	stChained = script::cinterpreter::stOuterGlobals;
	stRunConnection = dbc;
	script::cinterpreter::stOuterGlobals.enter = &enter_with_connection;
	const bool ok = script::exec_script_frame(text, -8, name, 0);
	// A hook the script installed meanwhile (a new globals table) stays.
	if (script::cinterpreter::stOuterGlobals.enter == &enter_with_connection)
		script::cinterpreter::stOuterGlobals.enter = stChained.enter;
	stRunConnection = nullptr;
	return ok;
}

// A panel statement of the current pool, loaded; null when it cannot be
// loaded or its text is empty.
std::unique_ptr<statement> panel_statement(SInt32 id, const datapool& pool)
{
	auto st = std::make_unique<statement>(id, "panelstatements", "statement", define_type_cstr);
	if (!st->load_command(pool) || st->fCommand.empty())
		return nullptr;
	return st;
}

struct sql_probe {
	const char* text;
	bool datapool::infos::*flag;
	bool allRows;
};

const sql_probe kSQLProbes[] = {
	{"select hasstringids from panelstatements where id = 0", &datapool::infos::hasStringID, false},
	{"select scriptid from pageitems where id = 0", &datapool::infos::hasPageitemScript, false},
	{"select kindID from pageitems where id = 0", &datapool::infos::hasPageitemKind, false},
	{"select recordID from pageitems where id = 0", &datapool::infos::hasPageitemRecordIDs, false},
	{"select active from pageitems where id = 0", &datapool::infos::hasPageitemActive, false},
	{"select memberships from pageitems where id = 0", &datapool::infos::hasPageitemMemberships, false},
	{"select magnets from pageitems where id = 0", &datapool::infos::hasMagnets, false},
	{"select mirrored from pageitems where id = 0", &datapool::infos::hasPIMirror, false},
	{"select format from pageitems where id = 0", &datapool::infos::hasPageitemFormats, false},
	{"select continueid from pageitems where id = 0", &datapool::infos::hasPageitemContinue, false},
	{"select color from pageitems where id = 0", &datapool::infos::hasPageitemColor, false},
	{"select textflowPrefix1 from pageitems where id = 0", &datapool::infos::hasPageitemTFPrefix, false},
	{"select buildSupportScript from pageitems where id = 0", &datapool::infos::hasPageitemCheckAfter, false},
	{"select shapes from pageitems where id = 0", &datapool::infos::hasShapes, false},
	{"select hasMinSize from pageitems where id = 0", &datapool::infos::hasPageitemMinSize, false},
	{"select dataVEZI from pageitems where id = 0", &datapool::infos::hasVEZI, false},
	{"select direction from grids where id = 0", &datapool::infos::hasGridDirection, false},
	{"select id from globals where id = 0", &datapool::infos::hasGlobals, false},
	{"select ObjectNameID from placeholder where id = 0", &datapool::infos::hasObjectName, false},
	{"select hasButtonState from previewstatements where id = 0", &datapool::infos::hasPreviewButtonState, false},
	{"select hasLinkScript from previewstatements where id = 0", &datapool::infos::hasPreviewLinkScript, false},
	{"select prefix from placeholder where id = 0", &datapool::infos::hasPlaceholderPrefix, false},
	{"select ID from framerules where ID = 0", &datapool::infos::hasFrameRules, false},
	{"select id from vomra_setting", &datapool::infos::hasSetting, true},
	{"select application from vomra_setting", &datapool::infos::hasMoreSetting, true},
	{"select id from vomra_snippets", &datapool::infos::hasVomraSnippets, true},
	{"select dataVEZI from pagetemplates where id = 0", &datapool::infos::hasVEZIPageTemplates, false},
	{"select placeholderID from placeholder_variants where placeholderID = 0", &datapool::infos::hasVariants,
		false},
};

// The user check of a database login: true when the login name (any case)
// has a row in iuser; its id goes to the connection.
bool check_user(database* dbc)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return false;
	const cstring name = dbc->user.toupper();
	SInt32 id = -1;
	q->send("select ID from iuser where upper(LoginName) = ?");
	*q << name;
	*q >> id;
	if (!q->execute())
		return false;
	if (!q->fetch_last()) {
		dbc->send_error(kCoreServiceNoUserIDStringKey.c_str());
		return false;
	}
	ICoreServiceUtils::exec_xml_logout_actions();
	dbc->set_user_id(id);
	return true;
}

// The login statement (panel statement 92) after an accepted login; false
// when there is none, or when the placeholders of a call cannot be
// replaced (then nothing runs).
bool run_login_statement(database* dbc)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	std::unique_ptr<statement> st = panel_statement(92, pool);
	if (!st)
		return false;
	if (st->fStmtType == statement::kScript) {
		cstring text(nullptr, "int gLogins = %ld;\n\n", dbservice::stCounter);
		run_login_script(text + st->fCommand, "DoLogin (Panelstatement 92)", nullptr);
	} else if (st->fStmtType == statement::kFunction) {
		// The stored call without its leading keyword ("exec " or
		// "execute"), its placeholders replaced, sent as a command of its
		// own.
		cstring call;
		if (st->fCommand.size() <= 5 ||
			!services::replace_tags(cstring(st->fCommand.substr(5)), call, nullptr, 0, 0, UIDRef()))
			return false;
		std::unique_ptr<database::query> q(dbc->new_query());
		if (q) {
			q->send(call);
			q->execute();
		}
	} else {
		cstring out;
		st->execute(pool, out, idtype(), nullptr, false);
	}
	return true;
}

}  // namespace

dbservice* dbservice::init()
{
	if (!stService)
		stService = new dbservice;
	inited = true;
	return stService;
}

cstring dbservice::permission_script(const cstring& statementText)
{
	return cstring(nullptr, "int gLogins = %ld;\n\n", stCounter) + statementText;
}

SInt32 dbservice::beforelogin_action(void* in, void* data)
{
	long* result = static_cast<long*>(data);
	if (result)
		*result = 0;
	database* dbc = static_cast<database*>(in);
	// An asset store proves access by handing out the pool's panel
	// statements with the connection's login.
	if (dbc && result && dbc->get_type() == SOAP && dbc->get_subtype() == SOAP_AEM) {
		cstring content;
		size_t received = 0;
		const OSStatus_ r = DataPanelDocumentServices::aem_get_asset(dbc->server, dbc->user, dbc->password,
			dbc->client + "/panelstatements.xml", cstring(), content, received);
		if (r != 0 || received == 0 || content.empty())
			*result = 1;
	}
	return 0;
}

bool dbservice::probe_database(database* dbc)
{
	for (const sql_probe& p : kSQLProbes) {
		std::unique_ptr<database::query> q(dbc->new_query());
		if (!q) {
			connection::fInfos.hasStringID = false;
			return false;
		}
		q->send(p.text);
		const bool ok = q->execute();
		connection::fInfos.*p.flag = ok;
		if (ok && p.allRows)
			while (q->fetch()) {
			}
	}
	return true;
}

SInt32 dbservice::login_action(void* in, void*)
{
	database* dbc = static_cast<database*>(in);
	login_okay = false;
	clogfile::write("# Login action %s\n", "CoreService");
	if (!dbc)
		return 1;

	clogfile::write("# Executing AllowLogin script (panelstatement 139)\n");
	bool allowed = true;
	{
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		std::unique_ptr<statement> st = panel_statement(139, pool);
		if (!st)
			clogfile::write("# AllowLogin script empty.\n");
		else if (st->fStmtType != statement::kScript)
			clogfile::write("# AllowLogin script must be of type cScript!\n");
		else
			allowed = run_login_script(permission_script(st->fCommand), "AllowLogin (Panelstatement 139)", dbc);
	}
	if (!allowed) {
		clogfile::write("# Login REJECTED\n");
		return 1;
	}
	clogfile::write("# Login GRANTED\n");

	if (dbc->get_type() == SOAP) {
		// Server pools: the schema probes read the pool's XML files through
		// the connection.
		ICoreServiceUtils::exec_xml_logout_actions();
		ICoreServiceUtils::probe_server_pool(dbc);
		login_okay = true;
	} else if (check_user(dbc)) {
		login_okay = true;
		connection::fInfos.hasStringID = false;
		int logState = 0;
		dbc->set_error_mode(false, logState);
		const bool probed = probe_database(dbc);
		dbc->set_error_mode(true, logState);
		if (probed) {
			connection::fInfos.write_configuration(dbc->label());
			clogfile::write("\n");
		}
	}
	if (!login_okay)
		return 1;

	ICoreServiceUtils::reset_global_buffers();
	++stCounter;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	pool.fInfos = connection::fInfos;
	IDataPanelServiceUtils::read_globals(pool);
	ICoreServiceUtils::run_globals_hook();
	// After a login statement the pool's page items and page templates are
	// known.
	if (run_login_statement(dbc))
		if (const auto& load = services::get_hooks().load_pool_templates)
			load();
	return 0;
}

SInt32 dbservice::logout_action(void*, void*)
{
	clogfile::write("# Logout action %s\n", "CoreService");
	return 0;
}
