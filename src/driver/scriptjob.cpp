/*
 * Runs a script with the settings of the run put in front of it as source text. script_preamble
 * writes them as global declarations, run_script_job joins these to the script, runs it and saves
 * the text left in gOutput, and run_action_job fetches a stored script and hands it on to
 * run_script_job. gArgs has to be set before any of the three is called.
 */
#include "driver/scriptjob.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "base/cfile.h"
#include "base/cscanner.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "document/cdocument.h"
#include "script/interpreter/cinterpreter.h"
#include "script/host/execscript.h"
#include "sdk/calert.h"
#include "settings/args.h"

namespace {

constexpr size_t kOutputSize = 4096;
constexpr ErrorCode kScriptNotFound = 404;

// Escapes first and adds the quotes afterwards, so that the enclosing quotes are not escaped
// themselves.
std::string in_quotes(const std::string& v) { return "\"" + script::literal_escape(v) + "\""; }

// The folders above path, made when missing; false when they cannot be.
bool make_parent_folders(const std::string& path)
{
	std::error_code ec;
	const std::filesystem::path parent = std::filesystem::path(path).parent_path();
	// An existing folder is tested for first because create_directories answers false when it had
	// nothing to make, which would look like a failure here. A bare file name has an empty parent
	// and needs no folder.
	return parent.empty() || std::filesystem::is_directory(parent, ec) ||
		std::filesystem::create_directories(parent, ec);
}

// An infinite or undefined number would print as a word such as inf or nan, which is no number in
// the script source, so it becomes 0.0.
std::string float_text(double d) { return std::isfinite(d) ? std::string(cstring(d)) : std::string("0.0"); }

}  // namespace

// The names starting with g are declared by script_preamble, so this text needs the preamble in
// front of it. The list is released only after the loop has used its items.
const char* const kPlaceProductScript =
	"int main ()\n"
	"{\n"
	"\tItemList\titems = document::place_items (0, \"\", \"\", gTemplateID, gPosX, gPosY, 1, \"\",\n"
	"\t\tgRecordID, gRecordID2, gRecordID3, gRecordStringID, 1);\n"
	"\tint\t\t\ti;\n"
	"\n"
	"\tfor (i = 0; i < itemlist::length (items); i++)\n"
	"\t\tplaceholder::build (itemlist::get (items, i));\n"
	"\titemlist::release (items);\n"
	"\treturn 0;\n"
	"}\n";

cstring script_preamble(cdocument* doc)
{
	const args& a = *gArgs;
	std::string t;
	t += "\nint\t\t\tgRecordID\t\t\t= " + std::to_string(a.productID.l1) + ";";
	t += "\nint\t\t\tgRecordID2\t\t\t= " + std::to_string(a.productID.l2) + ";";
	t += "\nint\t\t\tgRecordID3\t\t\t= " + std::to_string(a.productID.l3) + ";";
	t += "\nchar\t\t\tgRecordStringID[]\t= " + in_quotes(a.productID.s1) + ";";
	for (int i = 1; i <= 3; ++i)
		t += "\nchar\t\t\tgRecordStringID" + std::to_string(i) + "[]\t= " + in_quotes(a.productID.s1.get_stringid_token(i, false)) + ";";
	t += "\nint\t\t\tgTemplateID\t\t\t= " + std::to_string(a.templateID) + ";";
	t += "\nfloat\t\t\tgPosX\t\t\t\t= " + float_text(ToDouble(a.position.X())) + ";";
	t += "\nfloat\t\t\tgPosY\t\t\t\t= " + float_text(ToDouble(a.position.Y())) + ";";
	t += "\nchar\t\t\tgDocumentID[]\t\t= " + in_quotes(std::string()) + ";\n";
	t += "\nchar\t\t\tgDocumentPath[]\t= " + in_quotes(doc ? std::string(doc->fPath) : std::string()) + ";\n";
	// -Q: the first four tokens of the parameter text.
	std::string params[4];
	if (!a.params.empty()) {
		cscanner sc(a.params, nullptr, true, cscanner::cplus, true, false, true, false);
		// A comma is a token of its own, as read_layout_layers relies on, so '7, x' takes three of
		// the four places. When the text ends early the remaining entries stay empty, and their
		// globals are still declared below.
		for (int i = 0; i < 4 && sc.yylex(true, false) != cscanner::eof_; ++i)
			params[i] = sc.yytext;
	}
	for (int i = 0; i < 4; ++i) {
		const cstring v(params[i]);
		const std::string n = std::to_string(i + 1);
		// Each parameter is declared as an integer, a float and a string, so a script can pick the
		// form it needs; params[0] becomes gParam1Int, gParam1Float and gParam1String.
		t += "\nint\t\tgParam" + n + "Int\t\t\t= " + std::to_string(static_cast<SInt64>(v)) + ";";
		t += "\nfloat\tgParam" + n + "Float\t\t= " + float_text(static_cast<double>(v)) + ";";
		t += "\nchar\tgParam" + n + "String []\t= " + in_quotes(params[i]) + ";";
	}
	// Replaced below only by a file that was read without error and is not empty, and then by its
	// text up to the first zero byte.
	std::string argument = params[0];
	if (!a.scriptin.empty()) {
		// The checked read (base/regularfile.h): a missing file, a folder or an
		// empty file leaves the first parameter; a FIFO, a device, a file over
		// VOMRA_LIMIT_XML_BYTES or one that cannot be read is named and left.
		const cfile in(a.scriptin);
		if (in.exists() && !in.is_folder()) {
			std::string content;
			if (const int e = regular_file::read_all(std::string(in.fullpath()), content))
				CAlert::WarningAlert(cstring(nullptr, "Cannot read script input from '%s': %s", a.scriptin.c_str(),
					regular_file::reason(e).c_str()));
			else if (!content.empty())
				argument = content.substr(0, content.find('\0'));
		}
	}
	t += "\nchar gArgument[] = " + in_quotes(argument) + ";\n";
	t += "char gOutput [" + std::to_string(kOutputSize) + "];\n";
	t += "\n\n#pragma _start_\n";
	return cstring(t);
}

ErrorCode run_script_job(cdocument* doc, const cstring& script)
{
	std::string output;
	UIDRef docRef = doc ? doc->get_uidref() : UIDRef();
	// The callback copies gOutput into the local output, which is saved below; without a document
	// a null pointer is passed instead of the empty reference.
	const bool ok = script::exec_script_frame(std::string(script_preamble(doc)) + std::string(script), 1, std::string(),
		gArgs->actionID, [&output](script::cinterpreter& ip) { ip.global_text("gOutput", output); },
		doc ? &docRef : nullptr);
	// Comes before the test of ok, so the output of a failed script is saved too. A failed save
	// only warns and does not change the result.
	if (!gArgs->scriptout.empty()) {
		const cfile out(gArgs->scriptout);
		if (out.exists() && out.is_folder())
			CAlert::WarningAlert(cstring(nullptr,
				"Cannot save script output to '%s', because destination exists and isn't a regular file",
				gArgs->scriptout.c_str()));
		else if (!make_parent_folders(std::string(out.fullpath())) ||
			safe_write_file(std::string(out.fullpath()), output) != 0)
			CAlert::WarningAlert(cstring(nullptr, "Cannot save script output to '%s'", gArgs->scriptout.c_str()));
	}
	if (ok)
		return 0;
	// The -1 keeps a failed run without an error code from being answered as 0, which means
	// success.
	return script::cinterpreter::stErr != 0 ? script::cinterpreter::stErr : -1;
}

ErrorCode run_action_job(cdocument* doc, const datapool& pool)
{
	const std::string text = script::load_script(static_cast<int32_t>(gArgs->actionID), pool);
	if (text.empty()) {
		CAlert::WarningAlert(cstring(nullptr, "Action %d not found or empty", static_cast<int>(gArgs->actionID)));
		return kScriptNotFound;
	}
	// Cuts the text at its first zero byte; without one, find gives npos and substr keeps the
	// whole text.
	return run_script_job(doc, cstring(text.substr(0, text.find('\0'))));
}
