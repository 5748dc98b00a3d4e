#pragma once
// Helpers of the stored-statement tests: a private copy of the statement
// fixture data folder and the data pools the tests run on.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/datetime.h"
#include "db/datapool.h"
#include "db/statement.h"

namespace sttest {

// A copy of tests/fixtures/statements in a fresh folder, removed with the
// object.
class folder {
public:
	folder()
	{
		char tmpl[] = "/tmp/vomra-stmt-XXXXXX";
		const char* made = mkdtemp(tmpl);
		fPath = made ? made : "";
		std::error_code ec;
		for (const auto& e : std::filesystem::directory_iterator(VOMRA_FIXTURES "/statements"))
			std::filesystem::copy(e.path(), fPath + "/" + e.path().filename().string(), ec);
	}
	~folder()
	{
		std::error_code ec;
		if (!fPath.empty())
			std::filesystem::remove_all(fPath, ec);
	}
	folder(const folder&) = delete;
	folder& operator=(const folder&) = delete;

	// The XML data pool on this folder.
	datapool pool(bool stringIDs = false) const
	{
		datapool p(nullptr, cstring(fPath), datetime::now(), cstring(), nullptr);
		p.fInfos.hasStringID = stringIDs;
		return p;
	}
	std::string file(const std::string& name) const { return fPath + "/" + name; }
	std::string text(const std::string& name) const
	{
		std::ifstream in(file(name), std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}
	const std::string& path() const { return fPath; }

private:
	std::string fPath;
};

// A pool on a connection (an SQL pool, or a publishing-server pool for a
// connection of the SOAP kind).
inline datapool db_pool(database* dbc, bool stringIDs = false)
{
	datapool p(dbc, cstring(), datetime::now(), cstring(), nullptr);
	p.fInfos.hasStringID = stringIDs;
	return p;
}

}  // namespace sttest
