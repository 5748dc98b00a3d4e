#pragma once
// A test-only data source: a connection whose tables are statements mapped to
// rows of texts. It follows the subclass contract of the query protocol
// (translate, init_cache, base execute, recording state; base fetch, then a
// row from the map or from the recorded cache), so the login sequence, the
// keyword tables and the record and playback cache run against it.

#include <map>
#include <string>
#include <vector>

#include "base/clogfile.h"
#include "db/database.h"
#include "db/query.h"
#include "services/coreservices.h"

namespace dbtest {

typedef std::vector<std::vector<std::string>> rows_t;

class memdb : public database {
public:
	// Statement dump (values written in) -> rows.
	std::map<std::string, rows_t> tables;
	std::vector<std::string> executed;
	std::vector<std::string> errors;

	class memquery : public database::query {
	public:
		memdb* db;
		const rows_t* rows = nullptr;
		size_t next = 0;

		explicit memquery(memdb* d) : query(d), db(d) {}

		bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true) override
		{
			translate_command();
			init_cache(replaceBindings);
			if (is_playback())
				return query::execute(fetch_rows, replaceBindings);
			std::string dump = dump_command(replaceBindings);
			db->executed.push_back(dump);
			auto it = db->tables.find(dump);
			rows = it == db->tables.end() ? nullptr : &it->second;
			next = 0;
			bool ok = rows != nullptr;
			query::execute(fetch_rows, replaceBindings);
			set_state_for_recording(ok);
			return ok;
		}
		bool define_results() override { return true; }
		bool fetch() override
		{
			if (!query::fetch())
				return false;
			if (is_playback())
				return playback_data();
			if (!rows || next >= rows->size())
				return false;
			const auto& row = (*rows)[next++];
			size_t c = 0;
			clist_iterator<define> it(&results);
			for (define* d = it.first(); d && c < row.size(); d = it.next(), c++) {
				if (d->type == define_type_cstr)
					*static_cast<cstring*>(d->dest) = row[c];
				else if (d->type == define_type_long)
					*static_cast<long*>(d->dest) = std::stol(row[c]);
				else if (d->type == define_type_double)
					*static_cast<double*>(d->dest) = std::stod(row[c]);
			}
			if (is_recording())
				record_data();
			return true;
		}
	};

	explicit memdb(database_type t = ODBC, unicode_level u = unicode_utf8)
		: database(t, order(this, &memdb::on_error), u, kRecordingOff)
	{
	}
	~memdb() override { memdb::logout(true); }

	bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
		bool doLoginActions) override
	{
		if (connected)
			logout(true);
		if (is_playback())
			return playback_login(s, u, p, d, c, doLoginActions);
		remember_login(s, u, p, d, c);
		keys.load("keywords");
		entities.load("entities");
		connected = database::login(s, u, p, d, c, doLoginActions);
		return connected;
	}
	void logout(bool doLogoutActions) override
	{
		if (connected)
			exec_actions(after_logout, nullptr);
		database::logout(doLogoutActions);
	}
	query* new_query() override { return new memquery(this); }

	SInt32 on_error(void* in, void*)
	{
		errors.push_back(static_cast<const char*>(in));
		return 0;
	}
};

// The client-check statement as the dump shows it for user u and client c.
inline std::string client_check(const std::string& u, const std::string& c)
{
	return "select x.ID from iuserxiClient x, iuser u, iclient c where upper(u.loginname) = upper('" + u +
		"') and upper(c.name) = upper('" + c + "') and x.iUserID = u.ID and x.iClientID = c.ID";
}

}  // namespace dbtest
