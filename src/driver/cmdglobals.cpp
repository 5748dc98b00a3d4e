/*
 * Turns the name and value pairs of the command line into script globals. Each name text is split
 * into name and kind, the name is looked up, and the global is changed or added and then printed.
 * A pair without a usable name is skipped and leaves the result alone.
 */
#include "driver/cmdglobals.h"

#include <cstdio>
#include <string>

#include "base/cscanner.h"
#include "sdk/calert.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/globals.h"

namespace {

// The name and kind code (-3 int, -2 float, -1 string, 0 none) of a name
// text; false when the pair is to be skipped.
bool read_name(const cstring& text, cstring& name, int& type)
{
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) == cscanner::eof_)
		return false;
	const std::string first = sc.yytext;
	int skip = 0;
	if (first == "int")
		type = -3;
	else if (first == "float")
		type = -2;
	else if (first == "char")
		type = -1, skip = 1;
	else {
		name = text.trim();
		type = 0;
		return true;
	}
	// Reads one token after "int" or "float", two after "char", so "char* gA" passes the asterisk
	// and ends on gA. A type word with no name behind it gives false.
	for (int i = 0; i <= skip; ++i)
		if (sc.yylex(true, false) == cscanner::eof_)
			return false;
	name = cstring(std::string(sc.yytext));
	return true;
}

// Prints the value read back from the globals, not the text passed in; an unknown name prints
// nothing.
void print_global(const cstring& name)
{
	int type = -1;
	int64_t value = 0;
	if (script::value_of_global(name, type, value) != 0)
		return;
	if (type == 0) {
		printf("  int\t%s = %lld;\n", name.c_str(), static_cast<long long>(value));
	} else if (type == 1) {
		printf("  float\t%s = %f;\n", name.c_str(), static_cast<double>(script::ffrom(value)));
	} else {
		std::string v;
		for (char c : std::string(script::get_global(name))) {
			if (c == '"')
				v += '\\';
			v += c;
		}
		printf("  char*\t%s = \"%s\";\n", name.c_str(), v.c_str());
	}
	fflush(stdout);
}

}  // namespace

ErrorCode set_cmdline_globals(const StringMap& globals)
{
	if (globals.empty())
		return 0;
	CAlert::InformationAlert("(Re)defining globals");
	// Code that asks for the current script sees a scratch one meanwhile.
	script::cscript scratch(40960, "tst", -12);
	ErrorCode result = 0;
	for (const auto& pair : globals) {
		cstring name;
		int type = 0;
		if (!read_name(pair.first, name, type))
			continue;
		int oldType = -1;
		int64_t oldValue = 0;
		int mode = 3;
		if (script::value_of_global(name, oldType, oldValue) == 0) {
			mode = 1;
			// The lookup's kinds 0 and 1 become the codes -3 (int) and -2 (float), overriding any
			// type word.
			type = oldType - 3;
		}
		if (script::global_changed(name, pair.second, type, mode) != 0) {
			CAlert::ErrorAlert(cstring(nullptr, "\tError while setting %s;\n", name.c_str()));
			result = -1;
			continue;
		}
		print_global(name);
	}
	return result;
}
