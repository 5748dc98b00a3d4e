#pragma once
// Test helper of the placeholder tests: a private SQLite data source through
// the ODBC driver manager (odbc.ini and odbcinst.ini in a folder of the test
// run, found through ODBCINI/ODBCSYSINI), logged in once per test program and
// filled with the tables of placeholder definitions and actions.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/order.h"
#include "db/odbc_database.h"
#include "db/query.h"

namespace phtest {

// Collects the error texts of the connection.
class error_sink : public service {
public:
	std::string text;
	SInt32 on_error(void* in, void*)
	{
		text += static_cast<const char*>(in);
		text += "\n";
		return 0;
	}
};

class sqlite_pool {
public:
	std::string folder;
	error_sink errors;
	std::unique_ptr<odbc> db;

	sqlite_pool()
	{
		const std::string drivers = "/usr/lib/x86_64-linux-gnu/odbc/";
		std::string tmpl = testing::TempDir() + "/vomra-phodbc-XXXXXX";
		folder = ::mkdtemp(tmpl.data()) ? tmpl : "";
		std::ofstream(folder + "/odbcinst.ini")
			<< "[VSQLITE3]\nDriver=" << drivers << "libsqlite3odbc.so\nDontDLClose=1\n";
		std::ofstream(folder + "/odbc.ini") << "[vomra_ph]\nDriver=VSQLITE3\nDatabase=" << folder << "/ph.db\n";
		// The driver and the driver manager's setup library are kept loaded:
		// the blocks they keep until the process ends stay reachable for the
		// leak check at exit.
		dlopen((drivers + "libsqlite3odbc.so").c_str(), RTLD_LAZY);
		dlopen("libodbcinst.so.2", RTLD_LAZY);
		setenv("ODBCSYSINI", folder.c_str(), 1);
		setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
		db = std::make_unique<odbc>(order(&errors, &error_sink::on_error), unicode_utf8);
		if (!db->login("vomra_ph", "", "", "", "", true))
			db.reset();
	}
	~sqlite_pool()
	{
		if (db)
			db->logout(true);
		db.reset();
		std::error_code ec;
		std::filesystem::remove_all(folder, ec);
	}
	sqlite_pool(const sqlite_pool&) = delete;
	sqlite_pool& operator=(const sqlite_pool&) = delete;

	bool run(const std::string& sql)
	{
		std::unique_ptr<database::query> q(db->new_query());
		q->append_command(sql);
		return q->execute(0, true);
	}
	bool run_all(const std::vector<std::string>& sqls)
	{
		for (const std::string& s : sqls) {
			if (!run(s))
				return false;
		}
		return true;
	}
};

}  // namespace phtest
