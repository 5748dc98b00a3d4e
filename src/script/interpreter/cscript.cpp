#include "script/interpreter/cscript.h"

#include <cstdio>
#include <iterator>

#include "base/cfile.h"
#include "base/corestate.h"
#include "sdk/calert.h"
#include "script/interpreter/strformat.h"
#include "script/runtime/includes.h"
#include "script/runtime/rows.h"

namespace script {

cscript* gScript = nullptr;

namespace {

const INTRINSIC kFormatRows[] = {
	{"display", SI_display, int_},
	{"printf", SI_display, int_},
	{"format", SI_format, string_},
	{"sprintf", SI_format, string_},
};

}  // namespace

const rowtable kHostRows = {kFormatRows, std::size(kFormatRows)};

const std::vector<INTRINSIC>& cscript::intrinsics()
{
	static const std::vector<INTRINSIC> rows = [] {
		std::vector<INTRINSIC> all;
		for (const rowtable* t : module_rows())
			all.insert(all.end(), t->rows, t->rows + t->count);
		return all;
	}();
	return rows;
}

namespace {

int stDumpScripts = -1;  // -1 undecided, 0 off, 1 on
int stScriptCounter = 0;
std::string stDumpfile;
constexpr int32_t kIncludeDumpID = -120456;

}  // namespace

cscript::cscript(int min_script_space, const std::string& name, int32_t id)
	: cinterpreter(min_script_space, name, id), fLastGScript(gScript)
{
	set_intrinsics(intrinsics().data(), intrinsics().size());
	error_handler = [](const std::string& n, int32_t i, int code, const std::string& descr, int line) {
		stErrDescr = errstring(n, i, code, descr, line);
		CAlert::ErrorAlert(cstring(stErrDescr));
	};
	include_handler = script_include_handler;
	gScript = this;
}

cscript::~cscript() { gScript = fLastGScript; }

void cscript::dump_script(int32_t id, const std::string& name, const std::string& content)
{
	if (stDumpScripts == 0)
		return;
	if (stDumpScripts < 0) {
		stDumpScripts = 0;
		const cfile dump(cstring("$DESKTOP/_cscripts_123.cpp"));
		if (dump.exists() && !dump.is_folder()) {
			stDumpScripts = 1;
			stDumpfile = dump.fullpath();
			remove(stDumpfile.c_str());
		}
		if (stDumpScripts == 0)
			return;
	}
	FILE* f = fopen(stDumpfile.c_str(), "ab");
	if (!f)
		return;
	if (id == kIncludeDumpID)
		fprintf(f, "// ####### cscript #include \"%s\"\n", name.c_str());
	else if (id != 0)
		fprintf(f, "// ####### cscript ID %d : '%s'\n", static_cast<int>(id), name.c_str());
	else
		fprintf(f, "// ####### cscript '%s'\n", name.c_str());
	if (content.rfind("EXIT VALUE :", 0) == 0 && !content.empty()) {
		fprintf(f, "// # Script call no. %d done\n", stScriptCounter);
		fprintf(f, "// # Exit value of main\t: %d\n", stExitValue);
		fprintf(f, "// # Script error code\t: %d\n", stErr);
		fprintf(f, "// # Script error\t\t: '%s'\n\n", stErrDescr.c_str());
	} else {
		++stScriptCounter;
		fprintf(f, "namespace script_%d\n{\n", stScriptCounter);
		fwrite(content.data(), 1, content.size(), f);
		fprintf(f, "\n}\n\n");
	}
	fclose(f);
}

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
