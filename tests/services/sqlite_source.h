#pragma once
// Test helper: an SQLite database reached through the SQLite ODBC driver,
// registered under the data-source name "vomra_login" in a private
// odbc.ini/odbcinst.ini (ODBCINI/ODBCSYSINI) of a fresh folder, which the
// destructor empties.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../common/quiet_alerts.h"
#include "db/query.h"
#include "services/connection.h"

namespace testutil {

// The folder of the data source: one per process, since the driver manager
// keeps what it read of the ini files for the process (so one folder for
// every test file of a program: an inline function outside an unnamed
// namespace has one static for all of them); removed at exit.
inline const std::string& sqlite_folder()
{
	struct holder {
		std::string path;
		holder()
		{
			char tmpl[] = "/tmp/vomra_dblogin_XXXXXX";
			path = mkdtemp(tmpl) ? tmpl : "";
		}
		~holder()
		{
			std::error_code ec;
			std::filesystem::remove_all(path, ec);
		}
	};
	static holder h;
	return h.path;
}

}  // namespace testutil

namespace {

using testutil::sqlite_folder;

const char* const kDrivers = "/usr/lib/x86_64-linux-gnu/odbc/";

// The database file is made afresh for each source.
class sqlite_source {
public:
	std::string folder = sqlite_folder();
	sqlite_source()
	{
		std::error_code ec;
		std::filesystem::remove(folder + "/t.db", ec);
		std::ofstream(folder + "/odbcinst.ini") << "[VSQLITE3]\nDriver=" << kDrivers << "libsqlite3odbc.so\nDontDLClose=1\n";
		std::ofstream(folder + "/odbc.ini") << "[vomra_login]\nDriver=VSQLITE3\nDatabase=" << folder << "/t.db\n";
		dlopen((std::string(kDrivers) + "libsqlite3odbc.so").c_str(), RTLD_LAZY | RTLD_NODELETE);
		dlopen("libodbcinst.so.2", RTLD_LAZY | RTLD_NODELETE);
		setenv("ODBCSYSINI", folder.c_str(), 1);
		setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
	}
	~sqlite_source()
	{
		std::error_code ec;
		std::filesystem::remove(folder + "/t.db", ec);
	}
	// Runs statements on a separate connection.
	void exec(const std::string& sql)
	{
		testutil::Quiet quiet;
		database* c = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
			cstring());
		ASSERT_NE(c, nullptr);
		size_t from = 0;
		while (from < sql.size()) {
			size_t end = sql.find(";\n", from);
			if (end == std::string::npos)
				end = sql.size();
			database::query* q = c->new_query();
			q->send(cstring(sql.substr(from, end - from)));
			q->execute();
			delete q;
			from = end + 2;
		}
		delete c;
	}
};

}  // namespace
