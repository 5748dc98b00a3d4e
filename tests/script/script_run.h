#pragma once
// Runs a script text with the host's built-in table and captures what it
// prints; for the tests of the script modules.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "script/interpreter/cscript.h"
#include "sdk/calert.h"

namespace script_test {

struct outcome {
	std::string out;
	int err;
	bool ok;
};

inline outcome run(const std::string& text)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	script::cscript s(1 << 16, "", -2000);
	s.error_handler = [](const std::string&, int32_t, int, const std::string& d, int) {
		script::cinterpreter::stErrDescr = d;
	};
	testing::internal::CaptureStdout();
	const bool ok = s.run(text, false);
	return {testing::internal::GetCapturedStdout(), script::cinterpreter::stErr, ok};
}

// The bytes of a file; empty when it cannot be read.
inline std::string slurp_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// A body inside "int main () { ... return 0; }".
inline std::string M(const std::string& body) { return "int main () { " + body + " return 0; }"; }

// Runs each body and compares its output.
struct row {
	std::string body;
	std::string out;
};

template <size_t N>
void expect_rows(const row (&rows)[N])
{
	for (const row& r : rows) {
		const outcome o = run(M(r.body));
		EXPECT_TRUE(o.ok) << r.body << "\n" << script::cinterpreter::stErrDescr;
		EXPECT_EQ(o.out, r.out) << r.body;
	}
}

}  // namespace script_test
