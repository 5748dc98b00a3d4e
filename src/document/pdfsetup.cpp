#include "document/pdfsetup.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/idtype.h"
#include "base/regularfile.h"
#include "base/wordvalues.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "sdk/pmrect.h"
#include "settings/args.h"

namespace {

cstring stLastPDFPresetPath;
cstring stLastPDFSettings;
bool stHaveCache = false;
// (problem code, path as passed in) pairs already reported; the records are
// owned and go with the list at the end of the process.
struct reported_list : idlist {
	~reported_list() override { clear(true); }
};
reported_list stMissingJoboptions;

cstring program_folder()
{
	if (gArgs && !gArgs->fProgramFolder.empty())
		return gArgs->fProgramFolder;
	return corestate::get_apppath(1, cstring());
}

// The name under which a preset is shown: "[name]" for a preset of the
// program's preset folder, a path relative to the program folder, or the path.
cstring display_name(const cstring& path)
{
	const std::string folder = program_folder();
	const std::string presets = folder + "/settings/pdfprofiles/";
	if (!folder.empty() && path.compare(0, presets.size(), presets) == 0) {
		std::string name = path.substr(presets.size());
		size_t dot = name.find_last_of('.');
		if (dot != std::string::npos && dot > 0)
			name.resize(dot);
		return cstring("[" + name + "]");
	}
	if (!folder.empty() && path.compare(0, folder.size(), folder) == 0 && path.size() > folder.size()
		&& path[folder.size()] == '/')
		return cstring(path.substr(folder.size() + 1));
	return path;
}

// Reports a preset problem once; why, when given, follows the message.
void missing_joboptions(long errorCode, const cstring& path, const std::string& why = std::string())
{
	idtype key(errorCode, 0, 0, path);
	if (stMissingJoboptions.contains(key))
		return;
	const cstring name = display_name(path);
	if (errorCode == 1)
		CAlert::ErrorAlert(cstring(nullptr, "PDF profile not found : '%s'", name.c_str()));
	else if (errorCode == 2)
		CAlert::ErrorAlert(cstring(nullptr, "PDF profile empty : '%s'", name.c_str()));
	else
		CAlert::ErrorAlert(cstring(nullptr, "Error %ld while reading PDF profile: '%s'%s", errorCode, name.c_str(),
			why.empty() ? "" : (" (" + why + ")").c_str()));
	stMissingJoboptions += key;
}

enum key_kind { kPresence, kBool, kRect, kNumber, kChoice, kText };

key_kind kind_of(const cstring& option)
{
	static constexpr word_row<key_kind> kKinds[] = {{"/IncludeBookmarks", kBool}, {"/IncludeHyperlinks", kBool},
		{"/IncludeInteractive", kBool}, {"/IncludeLayers", kBool}, {"/IncludeProfiles", kBool},
		{"/UseDocumentBleed", kBool}, {"/AddCropMarks", kBool}, {"/AddBleedMarks", kBool}, {"/AddRegMarks", kBool},
		{"/AddColorBars", kBool}, {"/AddPageInfo", kBool}, {"/BleedOffset", kRect}, {"/MarksOffset", kNumber},
		{"/MarksWeight", kNumber}, {"/ConvertColors", kChoice}, {"/UntaggedCMYKHandling", kChoice},
		{"/UntaggedRGBHandling", kChoice}, {"/DestinationProfileName", kText}};
	return word_value(option, kKinds, kPresence);
}

bool is_number(int token)
{
	return token == cscanner::integer_ || token == cscanner::real_;
}

double number_value(const cscanner& sc, int token)
{
	return token == cscanner::integer_ ? static_cast<double>(sc.yylong) : sc.yydouble;
}

}  // namespace

namespace helpers {

PDF* pdf_new()
{
	return PDF_new();
}

cstring creator_text()
{
	return cstring("vomra_pdf v4.1.6 R25152");
}

cstring get_pdf_prefs(const cstring& path)
{
	if (path.empty() || path == "[]")
		return cstring();
	if (stHaveCache && path == stLastPDFPresetPath)
		return stLastPDFSettings;
	stHaveCache = true;
	stLastPDFPresetPath = path;
	stLastPDFSettings = cstring();

	// The preset is an options file of a few kilobytes: read through the
	// checked read, bound by the limit of presets.
	std::string buffer;
	const int e = regular_file::read_all(std::string(cfile(path).fullpath()), buffer, run_limit::preset_bytes);
	if (e == ENOENT || e == ENOTDIR || e == EISDIR) {
		missing_joboptions(1, path);
		return cstring();
	}
	if (e != 0) {
		missing_joboptions(-1, path, regular_file::reason(e, run_limit::preset_bytes));
		return cstring();
	}
	// The text ends at its first zero byte: a file that starts with one is
	// as empty as a file without bytes.
	size_t zero = buffer.find('\0');
	if (zero != std::string::npos)
		buffer.resize(zero);
	if (buffer.empty()) {
		missing_joboptions(2, path);
		return cstring();
	}
	stLastPDFSettings = cstring(buffer);
	return stLastPDFSettings;
}

bool get_pdf_pref(const cstring& settings, const cstring& option, void* value)
{
	if (settings.empty() || option.empty())
		return false;
	const size_t at = settings.find(option);
	if (at == std::string::npos)
		return false;
	if (!value)
		return true;

	const key_kind kind = kind_of(option);
	const cstring rest(settings.substr(at + option.size()));
	if (kind == kText) {
		cstring& out = *static_cast<cstring*>(value);
		out = cstring();
		size_t end = rest.find('\n');
		if (end == std::string::npos)
			end = rest.find('\r');
		if (end == std::string::npos)
			return true;
		std::string line = rest.substr(0, end);
		const char* ws = " \t\n\r\v\f";
		size_t first = line.find_first_not_of(ws);
		if (first == std::string::npos)
			return true;
		line = line.substr(first, line.find_last_not_of(ws) - first + 1);
		// The PostScript string's parentheses; escapes stay as they are.
		out = line.size() >= 2 ? cstring(line.substr(1, line.size() - 2)) : cstring();
		return true;
	}
	if (kind == kPresence)
		return true;

	// No keyword table, case-sensitive, C identifiers, signed numbers, single
	// character operators, comments skipped, no minus in identifiers.
	cscanner::keymap noKeys[] = { { nullptr, 0 } };
	cscanner sc(rest, noKeys, true, cscanner::cplus, true, false, true, false);
	int token = sc.yylex(true, false);
	switch (kind) {
	case kBool:
		if (token == cscanner::ident_)
			*static_cast<bool*>(value) = sc.yytext == "true";
		break;
	case kNumber:
		if (is_number(token))
			*static_cast<double*>(value) = number_value(sc, token);
		break;
	case kChoice: {
		int32& out = *static_cast<int32*>(value);
		out = 0;
		if (token == '/' && sc.yylex(true, false) == cscanner::ident_) {
			static const struct {
				const char* word;
				int32 number;
			} kChoices[] = { { "NoConversion", 0 }, { "ConvertToRGB", 1 }, { "ConvertToCMYK", 2 },
				{ "UseDocumentProfile", 0 }, { "LeaveUntagged", 1 } };
			for (const auto& c : kChoices)
				if (sc.yytext == c.word)
					out = c.number;
		}
		break;
	}
	case kRect: {
		if (token != '[')
			break;
		double v[4];
		int i = 0;
		for (; i < 4; ++i) {
			token = sc.yylex(true, false);
			if (!is_number(token))
				break;
			v[i] = number_value(sc, token);
		}
		if (i == 4 && sc.yylex(true, false) == ']') {
			PMRect_& r = *static_cast<PMRect_*>(value);
			r.top = v[0];
			r.left = v[1];
			r.bottom = v[2];
			r.right = v[3];
		}
		break;
	}
	default:
		break;
	}
	return true;
}

bool is_at_least_pdf_version(long major, long minor, long revision)
{
	if (major != 9)
		return major < 9;
	if (minor != 2)
		return minor < 2;
	return revision <= 0;
}

void reset_pdf_prefs()
{
	stHaveCache = false;
	stLastPDFPresetPath = cstring();
	stLastPDFSettings = cstring();
	stMissingJoboptions.clear(true);
}

}  // namespace helpers
