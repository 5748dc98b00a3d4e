#include "script/interpreter/cscript.h"

#include <cstdio>

#include "base/cfile.h"
#include "base/corestate.h"
#include "sdk/calert.h"
#include "script/interpreter/strformat.h"

namespace script {

cscript* gScript = nullptr;

const INTRINSIC cscript::stIntrinsics[] = {
	{"display", SI_display, int_},
	{"printf", SI_display, int_},
	{"format", SI_format, string_},
	{"sprintf", SI_format, string_},
	{nullptr, nullptr, int_},
};

namespace {

int include_file(const std::string& path, std::string& text, std::string& errmess)
{
	if (path.rfind("internal/", 0) == 0 || path.rfind("<", 0) == 0 || path.rfind("[", 0) == 0) {
		errmess = "not available in this build";
		return 1;
	}
	FILE* f = fopen(cfile(cstring(path)).fullpath().c_str(), "rb");
	if (!f) {
		errmess = "cannot open the file";
		return 1;
	}
	char b[4096];
	size_t n;
	while ((n = fread(b, 1, sizeof b, f)) > 0)
		text.append(b, n);
	fclose(f);
	return 0;
}

}  // namespace

cscript::cscript(int min_script_space, const std::string& name, int32_t id)
	: cinterpreter(min_script_space, name, id), fLastGScript(gScript)
{
	set_intrinsics(stIntrinsics, sizeof stIntrinsics / sizeof stIntrinsics[0] - 1);
	error_handler = [](const std::string& n, int32_t i, int code, const std::string& descr, int line) {
		stErrDescr = errstring(n, i, code, descr, line);
		CAlert::ErrorAlert(cstring(stErrDescr));
	};
	include_handler = include_file;
	gScript = this;
}

cscript::~cscript() { gScript = fLastGScript; }

std::string cscript::errstring(const std::string& scriptName, int32_t scriptID, int errn, const std::string& descr,
	int linenum, const std::string& lineText, const std::string& nearby)
{
	std::string r = "Error while executing script :\n\n";
	char b[128];
	if (!scriptName.empty() && scriptID != 0)
		r += "Script '" + scriptName + "' with ID " + std::to_string(scriptID) + "\n";
	else if (!scriptName.empty())
		r += "Script '" + scriptName + "'\n";
	else if (scriptID != 0)
		r += "Action " + std::to_string(scriptID) + "\n";
	if (!descr.empty()) {
		snprintf(b, sizeof b, "Error %d - ", static_cast<int16_t>(errn));
		r += b + descr + "\n\n";
	} else {
		snprintf(b, sizeof b, "Error %d\n\n", static_cast<int16_t>(errn));
		r += b;
	}
	if (linenum > 0)
		r += "Line " + std::to_string(linenum) + "\n";
	if (!lineText.empty())
		r += lineText + "\n";
	if (!nearby.empty())
		r += "Near '" + nearby + "'\n";
	return r;
}

}  // namespace script
