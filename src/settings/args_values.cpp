// args: applying one option (set_value) and expanding option shortcuts.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/regularfile.h"
#include "base/textcipher.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/options.h"

namespace {

// The value text: "" for null, without one pair of enclosing quotes.
cstring prepare(const char* value)
{
	cstring v = value ? value : "";
	if (v.size() > 1 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
		v = cstring(v.substr(1, v.size() - 2));
	return v;
}

// The scanner settings shared by -q, -t and -C: no keywords, C-style
// identifiers, signs belong to numbers, no operators, comments skipped.
cscanner value_scanner(const cstring& text)
{
	return cscanner(text, nullptr, true, cscanner::cplus, true, false, true, false);
}

bool is_number(int token)
{
	return token == cscanner::integer_ || token == cscanner::real_;
}

double number_of(const cscanner& sc, int token)
{
	return token == cscanner::integer_ ? static_cast<double>(sc.yylong) : sc.yydouble;
}

// Trims every leading and trailing occurrence of ch (white space for 0).
cstring trimmed(const cstring& s, char ch)
{
	return s.trim(ch);
}

// The last token, an integer, fits an id (32 bits with its sign): the
// scanner's value of a longer one has wrapped. A text strtoll reads in
// another way than the scanner is left to the scanner.
bool id_fits(const cscanner& sc)
{
	const std::string text = sc.yytext;
	char* end = nullptr;
	errno = 0;
	const long long v = std::strtoll(text.c_str(), &end, 0);
	if (errno == ERANGE)
		return false;
	return end != text.c_str() + text.size() || (v >= INT32_MIN && v <= INT32_MAX);
}

bool yes_text(const cstring& v)
{
	cstring u = v.upper();
	return u == "ON" || u == "YES" || u == "TRUE" || static_cast<SInt32>(v) != 0;
}

} // namespace

void args::set_product_id(const cstring& value)
{
	productID = idtype(0, 0, 0, cstring());
	cscanner sc = value_scanner(value);
	bool ok = true;
	for (SInt32* part : {&productID.l1, &productID.l2, &productID.l3}) {
		ok = sc.yylex(true, false) == cscanner::integer_;
		if (!ok)
			break;
		// An id out of range is refused whole: no record of a wrapped
		// number is asked for.
		if (!id_fits(sc)) {
			CAlert::ErrorAlert(cstring(nullptr,
				"Cannot read product id \"%s\" given by option -q: %s is out of range (%ld to %ld).", value.c_str(),
				sc.yytext.c_str(), static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX)));
			productID = idtype(0, 0, 0, cstring());
			return;
		}
		*part = sc.yylong;
	}
	ok = ok && sc.yylex(true, false) == cscanner::string_;
	if (ok)
		productID.s1 = sc.yytext;
	if (!ok) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot read product id \"%s\" given by option -q.", value.c_str()));
		CAlert::ErrorAlert("\tPlease use format \"id1 id2 id3 'stingid'\".");
	}
}

void args::set_template(const cstring& value)
{
	cscanner sc = value_scanner(value);
	if (sc.yylex(true, false) != cscanner::integer_)
		return;
	if (!id_fits(sc)) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot read template id \"%s\" given by option -t: %s is out of range (%ld to %ld).",
			value.c_str(), sc.yytext.c_str(), static_cast<long>(INT32_MIN), static_cast<long>(INT32_MAX)));
		return;
	}
	templateID = sc.yylong;
	int token = sc.yylex(true, false);
	if (!is_number(token))
		return;
	position.x = number_of(sc, token);
	token = sc.yylex(true, false);
	if (!is_number(token))
		return;
	position.y = number_of(sc, token);
}

void args::set_crop(const cstring& value)
{
	crop = !value.empty();
	cropRect = PMRect_(0, 0, 0, 0);
	cscanner sc = value_scanner(value);
	for (int i = 0; i < 4; ++i) {
		int token = sc.yylex(true, false);
		if (!is_number(token))
			break;
		double v = number_of(sc, token);
		switch (i) {
		case 0: cropRect = PMRect_(v, v, v, v); break;
		case 1: cropRect.top = v; break;
		case 2: cropRect.right = v; break;
		default: cropRect.bottom = v; break;
		}
	}
}

void args::set_global(const cstring& value)
{
	size_t eq = value.find('=');
	if (eq == std::string::npos)
		return;
	cstring name = trimmed(cstring(value.substr(0, eq)), 0);
	cstring val = trimmed(trimmed(trimmed(cstring(value.substr(eq + 1)), 0), '\''), '"');
	globals[name] = val;
}

void args::set_exec(const cstring& value)
{
	if (value == "place") {
		actionID = -1;
		return;
	}
	cstring completed = complete(value);
	cstring ext = cfile(completed).extender('.').upper();
	// A folder, FIFO or device at the path is no action id: it is a script
	// file that cannot be read, and ends as a missing one does.
	const int kind = regular_file::check(std::string(cfile(completed).fullpath().c_str()));
	const bool notRegular = kind == EISDIR || kind == EINVAL;
	if (notRegular || ext == "CRPT" || ext == "C" || ext == "CP" || ext == "CPP" || ext == "C++") {
		actionID = -2000;
		actionPath = cfile(completed).fullpath();
		return;
	}
	actionID = static_cast<SInt32>(value);
}

void args::set_value(int opt, const char* value)
{
	const cstring v = prepare(value);
	switch (opt) {
	case 'c': connections = v.empty() ? fProgramFolder + "/connections.xml" : complete(v); break;
	case 'H': phyphens = v.empty() ? fProgramFolder + "/hyphenations" : complete(v); break;
	case 'P': pfontnames = complete(v); break;
	case 'E': esp_escs = complete(v); break;
	case kOptIcc: colorprofiles = v.empty() ? fProgramFolder + "/colorprofiles.xml" : complete(v); break;
	case 'x': {
		cstring folder = v.empty() ? fProgramFolder + "/XCache" : complete(v);
		corestate::set_cache_path(folder + "/U" + cstring(nullptr, "%d", corestate::get_pid()));
		fCacheFolderGiven = true;
		break;
	}
	case 'f': add_paths(v); break;
	case 's': set_all(v); break;
	case 'z':
		if (!v.empty() && v.front() == '[')
			pdfsettings = fProgramFolder + "/settings/pdfprofiles/" +
				cstring(v.size() > 2 ? v.substr(1, v.size() - 2) : std::string()) + ".joboptions";
		else
			pdfsettings = complete(v);
		break;
	case kOptPdfsets:
		list_pdf_presets(complete(v));
		fEndRun = true;
		break;
	case kOptHtmloptions:
		htmloptions = complete(v);
		fHTMLOptions.read_options(htmloptions);
		break;
	case kOptHtmlhead: htmlhead = complete(v); break;
	case kOptAwesome: awesome = complete(v); break;
	case kOptUpdatePath: updatePath = complete(v); break;
	case kOptPlaybackPath: playbackPath = complete(v); break;
	case 'i': inpath = complete(v); break;
	case 'o': outpath = complete(v); break;
	case kOptSave: saveTo = complete(v); break;
	case 'p': itemsXML = complete(v); break;
	case kOptScriptin: scriptin = complete(v); break;
	case kOptScriptout: scriptout = complete(v); break;
	case kOptUpr: upr = complete(v); break;
	case kOptAutosave: autosave = 1; break;
	case 'q': set_product_id(v); break;
	case 't': set_template(v); break;
	case 'e': set_exec(v); break;
	case 'j':
		actionID = -2;
		actionPath = cfile(complete(v)).fullpath();
		break;
	case 'Q': params = v; break;
	case 'm': merge = v; break;
	case kOptDocid: docid = v; break;
	case kOptCrypto: crypto = v; break;
	case 'y':
		corestate::set_std_layer(v);
		useDocLayer = v.empty();
		break;
	case 'L': autoLaunch = value ? static_cast<SInt32>(v) != 0 : true; break;
	case 'N': autoLaunch = false; break;
	case kOptDesttype: desttype = v.lower(); break;
	case 'C': set_crop(v); break;
	case kOptCompression: {
		SInt32 level = static_cast<SInt32>(v);
		compression = level < 0 ? 0 : (level > 9 ? 9 : level);
		break;
	}
	case 'A': annotations = value ? static_cast<SInt32>(v) != 0 : true; break;
	case kOptSpreadwise: spreadwise = true; break;
	case kOptMetadata: metadata = static_cast<SInt32>(v); break;
	case kOptInteractive: interactive = static_cast<SInt32>(v); break;
	case kOptApplyIcc: applyColorProfiles = 1; break;
	case 'a':
		if (v.empty())
			adorns.clear();
		else
			adorns += v;
		break;
	case kOptFontscale: {
		double f = 0.0;
		if (std::sscanf(v.c_str(), "%lf", &f) == 1)
			fontscale = f;
		std::printf("\n");
		std::fflush(stdout);
		CAlert::WarningAlert(cstring(nullptr, "Global font scaling set to %f", fontscale));
		std::printf("\n");
		std::fflush(stdout);
		break;
	}
	case kOptTypographics: typos = yes_text(v); break;
	case kOptPreview: preview_params = v; break;
	case 'u': pdfliblogoptions = complete(v); break;
	case kOptLogx: apilog = complete(v); break;
	case kOptLang: lang = v; break;
	case kOptAwesometest: awesometest = v; break;
	case kOptDeepl: deepl = read_file(complete(v)); break;
	case 'l': logname = v; break;
	case kOptLoginType: login_type = v; break;
	case kOptLoginService: login_service = v; break;
	case kOptLoginUser: login_user = v; break;
	case kOptLoginPwd: login_pwd = v; break;
	case kOptLoginDB: login_db = v; break;
	case kOptLoginClient: login_client = v; break;
	case kOptLoginLang: login_lang = v; break;
	case kOptLoginSession: login_session = v; break;
	case kOptLoginPWDCrypted: {
		unsigned int len = static_cast<unsigned int>(v.size());
		unsigned char* bytes = Base64Decode(reinterpret_cast<const unsigned char*>(v.c_str()), len);
		// The decoder leaves a zero byte after the decoded ones, so the text
		// ends at the decoded length or at an earlier zero byte.
		cstring scrambled(reinterpret_cast<const char*>(bytes));
		std::fill(bytes, bytes + len, 0);
		delete[] bytes;
		login_pwd = textcipher::decrypt(scrambled, textcipher::kLoginShift);
		std::fill(scrambled.begin(), scrambled.end(), '\0');
		break;
	}
	case 'g': set_global(v); break;
	case 'r': {
		cstring u = v.upper();
		xmlparserType = u == "OPTIMIZED" ? 2 : (u == "FAST" ? 3 : 1);
		set_parser_setting(v);
		break;
	}
	case kOptPlayback: {
		cstring u = v.upper();
		playback = u == "RECORD" ? 1 : (u == "ON" ? 2 : 0);
		break;
	}
	case kOptUrllinkUpdate: {
		cstring u = v.upper();
		urllink_update = u == "MISSING" ? 1 : (u == "ALL" ? 2 : 0);
		break;
	}
	case 'v': set_main_log(v); break;
	case 'V': verbose = v; break;
	case kOptSoaplog: corestate::set_soaplog(1); break;
	case kOptNoBashColors: no_bash_colors = 1; break;
	case kOptPidstart: pidStart = complete(v); break;
	case kOptPiddone: pidDone = complete(v); break;
	case 'B':
		print_changelog();
		fEndRun = true;
		break;
	default: break;
	}
}

void args::set_all(const cstring& name)
{
	std::vector<shortcut_entry> shortcuts;
	if (!read_shortcuts(fProgramFolder + "/shortcuts.xml", shortcuts))
		return;
	for (const auto& sc : shortcuts) {
		if (sc.name != name)
			continue;
		for (const auto& node : sc.nodes) {
			const cstring& n = node.first;
			if (n == "H" || n == "?" || n == "s")
				continue;
			int row = find_option_row(n);
			if (row < 0) {
				CAlert::WarningAlert(
					cstring(nullptr, "Unknown option %s in shortcut %s ignored.", n.c_str(), name.c_str()));
				continue;
			}
			set_value(gLongOpts[row].val, node.second.c_str());
			if (fEndRun)
				return;
		}
		return;
	}
}
