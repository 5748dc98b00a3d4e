#include "db/database.h"

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/wordvalues.h"
#include "db/cbind.h"
#include "db/query.h"

// The five lists, constructed in this order before the record boundary.
database::actions database::before_login_actions;
database::actions database::after_login_actions;
database::actions database::before_logout_actions;
database::actions database::after_logout_actions;
database::actions database::before_shutdown_actions;
const cstring database::stRecordBoundary("\n\n-- brelkii record boundary id 1401170226112910 --\n\n");

namespace {

const char* const kSoapPrefix = "SOAP_SOAP_";
const size_t kSoapPrefixLen = 10;

const char* action_name(database::action_type type)
{
	static constexpr word_row<database::action_type> kNames[] = {{"before-login", database::before_login},
		{"after-login", database::after_login}, {"before-logout", database::before_logout},
		{"after-logout", database::after_logout}, {"before-shutdown", database::before_shutdown}};
	return value_word(type, kNames, "");
}

}  // namespace

database::database(database_type type, order err_handler, unicode_level pucl, recording_type recording)
	: type(type), ucl(pucl), recordingType(recording), send_error_order(err_handler), keys(this), entities(this)
{
}

database::~database()
{
	// Qualified: the subclass part is gone already, its logout ran before.
	database::logout(true);
	keys.clear(true);
	entities.clear(true);
}

void database::remember_login(const cstring& s, const cstring& u, const cstring& p, const cstring& d,
	const cstring& c)
{
	server = s;
	user = u;
	password = p;
	dbname = d;
	client = c;
	connected = true;
}

bool database::login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
	bool doLoginActions)
{
	remember_login(s, u, p, d, c);
	loginActionsDone = false;

	// Only a connection that has no user and client tables (a SOAP
	// connection) skips the client check; the prefix alone, which any client
	// text may carry, decides nothing.
	bool skipCheck = type == SOAP;
	if (skipCheck && client.compare(0, kSoapPrefixLen, kSoapPrefix) == 0)
		client = client.substr(kSoapPrefixLen);

	if (is_recording())
		write_recording_header();

	bool passed = true;
	if (!skipCheck && !client.empty()) {
		passed = false;
		query* q = new_query();
		if (q) {
			q->append_command("select x.ID from iuserxiClient x, iuser u, iclient c where");
			q->append_command(" upper(u.loginname) = upper(?)");
			q->append_command(" and upper(c.name) = upper(?)");
			q->append_command(" and x.iUserID = u.ID and x.iClientID = c.ID");
			*q << user << client;
			if (q->execute(0, true)) {
				SInt32 id = 0;
				*q >> id;
				passed = q->fetch_last();
			}
			delete q;
		}
	}
	if (!passed) {
		logout(false);
		return false;
	}
	if (doLoginActions)
		exec_actions(after_login, nullptr);
	return connected;
}

bool database::playback_login(const cstring& s, const cstring& u, const cstring& p, const cstring& d,
	const cstring& c, bool doLoginActions)
{
	if (!is_playback())
		return false;
	server = s;
	user = u;
	password = p;
	dbname = d;
	client = c;
	bool soapConnection = type == SOAP;
	if (soapConnection && client.compare(0, kSoapPrefixLen, kSoapPrefix) == 0)
		client = client.substr(kSoapPrefixLen);

	cstring folder = get_records_folder();
	if (!cfile(folder).is_folder()) {
		send_error("No cached data found for the connection.");
		return false;
	}
	clogfile::write("#\n# Logged on to recorded data : '%s'\n#\n", folder.c_str());
	connected = true;
	dbname = d;
	if (!soapConnection) {
		keys.load("keywords");
		entities.load("entities");
	}
	bool ok = database::login(s, u, p, d, c, doLoginActions);
	if (!ok)
		send_error("Login failed, client not allowed for user.");
	connected = ok;
	return ok;
}

void database::logout(bool)
{
	if (!connected)
		return;
	connected = false;
	sid = 0;
	userID = 0;
	languageID = 0;
	language.clear();
	keys.clear(true);
	entities.clear(true);
}

cstring database::label()
{
	cstring r = user.empty() ? cstring("*") : user;
	if (!client.empty())
		r += "[" + client + "]";
	r += "@";
	r += server.empty() ? cstring("*") : server;
	if (!dbname.empty())
		r += ":" + dbname;
	return r;
}

bool database::equals(database_type t, const cstring& s, const cstring& u, const cstring& p, const cstring& param4,
	const cstring& c) const
{
	cstring ls = s.tolower();
	if (ls.compare(0, 4, "aem@") == 0)
		ls = ls.substr(4);
	return t == type && server == ls && user == u && password == p && dbname == param4 && client == c;
}

void database::send_error(const char* mess)
{
	if (!error_mode)
		return;
	// The receivers read the message and never write to it.
	send_error_order.execute(const_cast<char*>(mess), nullptr);
}

SInt32 database::no_error_mess(void*, void*)
{
	return 0;
}

void database::set_error_mode(bool on, int& logfile_mode)
{
	error_mode = on;
	if (!on)
		logfile_mode = get_logstate();
}

bool database::is_connection_error(bool, void*)
{
	if (fLastErrorMessage.empty())
		return false;
	cstring m = fLastErrorMessage.tolower();
	auto has = [&m](const char* w) { return m.find(w) != std::string::npos; };
	if ((has("connection") || has("network")) && (has("close") || has("broken") || has("error")))
		return true;
	if (has("timeout"))
		return true;
	size_t timed = m.find("timed");
	size_t out = m.find("out");
	return timed != std::string::npos && out != std::string::npos && out > timed;
}

int database::sizeof_datetime()
{
	return 7;
}

void database::internalize_datetime(cbind*, bool) {}

void database::externalize_datetime(cbind*, bool) {}

database::query* database::new_query()
{
	return new query(this);
}

database::procedure* database::new_procedure(const cstring& name)
{
	return new procedure(this, name);
}

database::columns* database::new_columns()
{
	return new columns(this);
}

cstring database::key_value(const cstring& key, const cstring& trailer)
{
	if (key.toupper() == "LATIN1")
		return cstring();
	return keys.get_value(key, trailer);
}

cstring database::entities_value(const cstring& key, const cstring& trailer)
{
	return entities.get_value(key, trailer);
}

namespace {

// Replaces every occurrence of from by to in s, searching on behind each
// inserted text. A replacement that would make s longer than maxlen bytes is
// left out and the search goes on behind the occurrence.
void replace_limited(std::string& s, const std::string& from, const std::string& to, size_t maxlen)
{
	size_t pos = 0;
	while ((pos = s.find(from, pos)) != std::string::npos) {
		if (s.size() - from.size() + to.size() > maxlen) {
			pos += from.size();
			continue;
		}
		s.replace(pos, from.size(), to);
		pos += to.size();
	}
}

// replace_limited for every entity of the table with a name and a value: the
// names by the values (keyToVal) or the values by the names.
void replace_each_entity(dbkeys& entities, std::string& s, bool keyToVal, size_t maxlen)
{
	clist_iterator<dbkey> it(&entities);
	for (dbkey* e = it.first(); e; e = it.next()) {
		const cstring& from = keyToVal ? e->key : e->value;
		const cstring& to = keyToVal ? e->value : e->key;
		if (!from.empty() && !to.empty())
			replace_limited(s, from, to, maxlen);
	}
}

}  // namespace

void database::replace_entities(cstring& text, bool keyToVal)
{
	if (!text.empty())
		replace_each_entity(entities, text, keyToVal, std::string::npos);
}

void database::replace_entities(char* dest_buffer, UInt64 capacity, bool keyToVal)
{
	if (!dest_buffer || capacity == 0 || !*dest_buffer)
		return;
	// Work on a copy that may grow up to the buffer's capacity, then write it
	// back with its terminating zero.
	size_t len = strnlen(dest_buffer, capacity - 1);
	std::string text(dest_buffer, len);
	replace_each_entity(entities, text, keyToVal, capacity - 1);
	memcpy(dest_buffer, text.data(), text.size());
	dest_buffer[text.size()] = 0;
}

// --- action lists ---

database::actions* database::action_list(action_type type)
{
	switch (type) {
	case before_login:
		return &before_login_actions;
	case after_login:
		return &after_login_actions;
	case before_logout:
		return &before_logout_actions;
	case after_logout:
		return &after_logout_actions;
	case before_shutdown:
		return &before_shutdown_actions;
	default:
		return nullptr;
	}
}

void database::add_action(action_type type, const order& action, SInt32 pos)
{
	actions* list = action_list(type);
	if (!list)
		return;
	clist_iterator<order> it(list);
	for (order* o = it.first(); o; o = it.next())
		if (*o == action)
			return;
	if (pos < 0 || pos > list->length())
		pos = list->length();
	list->insert(new order(action), pos);
}

void database::remove_action(action_type type, const order& action)
{
	actions* list = action_list(type);
	if (!list)
		return;
	clist_iterator<order> it(list);
	for (order* o = it.first(); o; o = it.next()) {
		if (*o == action) {
			list->remove(static_cast<void*>(o));
			delete o;
			return;
		}
	}
}

void database::clear_actions(action_type type)
{
	if (type == all_actions) {
		for (int t = before_login; t <= before_shutdown; t++)
			action_list(static_cast<action_type>(t))->clear(true);
		return;
	}
	if (actions* list = action_list(type))
		list->clear(true);
}

bool database::run_actions(database* dbc, action_type type, void* data)
{
	actions* list = action_list(type);
	if (!list || list->length() == 0)
		return true;
	const char* name = action_name(type);
	clogfile::write("# Executing %s actions\n", name);
	SInt32 counter = 0;
	// Walk by position: an action may add or remove entries of other lists,
	// and the list's own cursor is not used.
	for (SInt32 i = 0; i < list->length(); i++) {
		order* o = list->get_object(i);
		if (!o)
			continue;
		counter++;
		if (o->execute(dbc, data) != 0) {
			clogfile::write("# Error on %s action %ld\n", name, counter);
			return false;
		}
	}
	clogfile::write("# %ld %s actions done\n", counter, name);
	return true;
}

void database::exec_actions(action_type type, void* data)
{
	if (!action_list(type))
		return;
	if (type == after_logout) {
		if (loginActionsDone)
			run_actions(this, type, data);
		loginActionsDone = false;
		return;
	}
	run_actions(this, type, data);
	if (type == after_login)
		loginActionsDone = true;
}

void database::exec_logout_actions(database* dbc, void* data)
{
	run_actions(dbc, after_logout, data);
}

// --- transfers ---

bool database::upload(cfile&, const cstring&, const cstring&, const cstring&, order)
{
	return false;
}

bool database::upload(unsigned char*, UInt32, const cstring&, const cstring&, const cstring&, const cstring&, order)
{
	return false;
}

bool database::download(const cstring&, cfile&, const cstring&, SInt32, SInt32, order)
{
	return false;
}

bool database::download(const cstring&, char*& result, SInt32& result_len, bool& is_string, order)
{
	result = nullptr;
	result_len = 0;
	is_string = false;
	return false;
}

void* database::download(const cstring&, order)
{
	return nullptr;
}

void database::set_api_session_id(const cstring&) {}

void database::set_use_transparent_session(bool) {}
