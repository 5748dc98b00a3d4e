#pragma once
// recorded_database: a connection that answers every statement from a records
// folder (the record and playback cache of database and database::query),
// without any data source. It is what a run in playback mode uses where no
// source driver is available, and it follows the subclass contract of the
// query protocol: execute translates the placeholders, computes the cache key
// and lets the base execute check the cache; fetch reads the recorded rows.
//
// The cache operations themselves (records folder, statement folders,
// "CMD.txt", row files, "FAILED.txt", "_recording.log", the client-data block)
// are members of database and database::query, implemented in recorder.cpp.
//
// Ownership: as database. Failure: a statement that was not recorded, or whose
// recording failed, makes execute answer false with a message to the error
// receiver; a login without a records folder fails with "No cached data found
// for the connection.".

#include "db/database.h"
#include "db/query.h"

class recorded_database : public database {
public:
	class recorded_query : public database::query {
	public:
		explicit recorded_query(database* dbc) : query(dbc) {}
		// translate_command, init_cache, then the base execute.
		bool execute(UInt32 fetch_rows = 0, bool replaceBindings = true) override;
		// The result buffers need no driver: always true.
		bool define_results() override;
		SInt32 result_columns() override { return results.length(); }
		// The base fetch, then the recorded row.
		bool fetch() override;
	};

	// An ODBC-kind connection in playback mode reading from path (an empty
	// path: the folder named after the connection under the cache folder).
	recorded_database(order err_handler, unicode_level pucl, const cstring& path);
	~recorded_database() override;

	// Logs out first when connected, then playback_login.
	bool login(const cstring& s, const cstring& u, const cstring& p, const cstring& d, const cstring& c,
		bool doLoginActions) override;
	// Runs the after-logout actions, then the base logout.
	void logout(bool doLogoutActions) override;
	query* new_query() override;
};
