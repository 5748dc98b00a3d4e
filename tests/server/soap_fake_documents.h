#pragma once
// Helpers of the document tests against the loopback fake server: its
// requests other than login and logout as JSON records, and whole files
// written and read back.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "soap_fake_server.h"

namespace soaptest {

// The requests other than login and logout, in order.
inline std::vector<nlohmann::json> document_requests(const python_fake& fake)
{
	std::vector<nlohmann::json> r;
	for (const std::string& line : fake.requests()) {
		nlohmann::json j = nlohmann::json::parse(line);
		if (j["op"] != "login" && j["op"] != "logout")
			r.push_back(j);
	}
	return r;
}

inline std::string read_file(const std::filesystem::path& p)
{
	std::ifstream in(p, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the file, making its folders.
inline void write_file(const std::filesystem::path& p, const std::string& text)
{
	std::filesystem::create_directories(p.parent_path());
	std::ofstream(p, std::ios::binary) << text;
}

}  // namespace soaptest
