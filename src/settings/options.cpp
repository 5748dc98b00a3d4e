#include "settings/options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/csystem.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/stringkeys.h"
#include "xml/cxml.h"

#include "vomra_version.h"

namespace {

// The rows, in the order the help lists them.
const struct option stLongOpts[kOptionCount + 1] = {
	{ "conn", 1, nullptr, 'c' },
	{ "login", 1, nullptr, 'l' },
	{ "cache", 1, nullptr, 'x' },
	{ "log", 1, nullptr, 'v' },
	{ "logx", 1, nullptr, kOptLogx },
	{ "in", 1, nullptr, 'i' },
	{ "out", 1, nullptr, 'o' },
	{ "layer", 1, nullptr, 'y' },
	{ "pdflog", 1, nullptr, 'u' },
	{ "products", 1, nullptr, 'p' },
	{ "product", 1, nullptr, 'q' },
	{ "template", 1, nullptr, 't' },
	{ "exec", 1, nullptr, 'e' },
	{ "global", 1, nullptr, 'g' },
	{ "launch", 0, nullptr, 'L' },
	{ "adorns", 1, nullptr, 'a' },
	{ "hyphens", 1, nullptr, 'H' },
	{ "psnames", 1, nullptr, 'P' },
	{ "eps_esc", 1, nullptr, 'E' },
	{ "shortcut", 1, nullptr, 's' },
	{ "verbose", 1, nullptr, 'V' },
	{ "crop", 1, nullptr, 'C' },
	{ "folders", 1, nullptr, 'f' },
	{ "xmlread", 1, nullptr, 'r' },
	{ "bugfixes", 0, nullptr, 'B' },
	{ "pdfset", 1, nullptr, 'z' },
	{ "pdfsets", 1, nullptr, kOptPdfsets },
	{ "compression", 1, nullptr, kOptCompression },
	{ "params", 1, nullptr, 'Q' },
	{ "annot", 0, nullptr, 'A' },
	{ "nolaunch", 0, nullptr, 'N' },
	{ "preview", 1, nullptr, kOptPreview },
	{ "spreadwise", 0, nullptr, kOptSpreadwise },
	{ "metadata", 1, nullptr, kOptMetadata },
	{ "autosave", 0, nullptr, kOptAutosave },
	{ "save", 1, nullptr, kOptSave },
	{ "docid", 1, nullptr, kOptDocid },
	{ "l_type", 1, nullptr, kOptLoginType },
	{ "l_service", 1, nullptr, kOptLoginService },
	{ "l_user", 1, nullptr, kOptLoginUser },
	{ "l_pwd", 1, nullptr, kOptLoginPwd },
	{ "l_PWD", 1, nullptr, kOptLoginPWDCrypted },
	{ "l_db", 1, nullptr, kOptLoginDB },
	{ "l_client", 1, nullptr, kOptLoginClient },
	{ "l_lang", 1, nullptr, kOptLoginLang },
	{ "l_session", 1, nullptr, kOptLoginSession },
	{ "crypto", 1, nullptr, kOptCrypto },
	{ "merge", 1, nullptr, 'm' },
	{ "scriptout", 1, nullptr, kOptScriptout },
	{ "scriptin", 1, nullptr, kOptScriptin },
	{ "pidstart", 1, nullptr, kOptPidstart },
	{ "piddone", 1, nullptr, kOptPiddone },
	{ "vomra_api", 1, nullptr, 'j' },
	{ "interactive", 1, nullptr, kOptInteractive },
	{ "icc", 1, nullptr, kOptIcc },
	{ "apply_icc", 0, nullptr, kOptApplyIcc },
	{ "no_bash_colors", 0, nullptr, kOptNoBashColors },
	{ "playback", 1, nullptr, kOptPlayback },
	{ "playback_path", 1, nullptr, kOptPlaybackPath },
	{ "soaploag", 0, nullptr, kOptSoaplog },
	{ "fontscale", 1, nullptr, kOptFontscale },
	{ "urllink_update", 1, nullptr, kOptUrllinkUpdate },
	{ "update_path", 1, nullptr, kOptUpdatePath },
	{ "upr", 1, nullptr, kOptUpr },
	{ "typographics", 1, nullptr, kOptTypographics },
	{ "desttype", 1, nullptr, kOptDesttype },
	{ "htmlhead", 1, nullptr, kOptHtmlhead },
	{ "awesome", 1, nullptr, kOptAwesome },
	{ "awesometest", 1, nullptr, kOptAwesometest },
	{ "lang", 1, nullptr, kOptLang },
	{ "deepl", 1, nullptr, kOptDeepl },
	{ "htmloptions", 1, nullptr, kOptHtmloptions },
	{ "help", 0, nullptr, 'h' },
	{ nullptr, 0, nullptr, 0 },
};

// The help column width: one more than the longest long name.
const size_t kNameWidth = 15;

void section_title(const char* title)
{
	std::printf("\n");
	set_color(col_red_gray);
	std::printf("%s", title);
	set_color(col_reset);
	std::printf("\n");
}

void coloured(EchoColor color, const std::string& text)
{
	set_color(color);
	std::printf("%s", text.c_str());
	set_color(col_reset);
}

void pad(size_t written, size_t width)
{
	for (; written < width; ++written)
		std::printf(" ");
}

std::string last_component(const char* path)
{
	std::string p = path ? path : "";
	size_t slash = p.rfind('/');
	return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The three tab-separated fields of a help text.
void split_description(const char* text, std::string fields[3])
{
	std::string t = text;
	size_t first = t.find('\t');
	size_t second = first == std::string::npos ? std::string::npos : t.find('\t', first + 1);
	if (second == std::string::npos) {
		fields[0] = fields[1] = "";
		fields[2] = t;
		return;
	}
	fields[0] = t.substr(0, first);
	fields[1] = t.substr(first + 1, second - first - 1);
	fields[2] = t.substr(second + 1);
}

bool is_markup_child(const XMLNode* node)
{
	return node->write_as_comment || node->write_as_cdata || node->type == XMLNode::kComment ||
		node->type == XMLNode::kProcessingInstruction;
}

// The text of the first descendant of that name; false when there is none.
bool subnode_text(XMLNode* node, const char* name, cstring& text)
{
	XMLNode* found = node->find_subnode(name);
	if (!found)
		return false;
	text = found->content;
	return true;
}

} // namespace

const struct option* gLongOpts = stLongOpts;

const char* const gOptDescriptions[kOptionCount] = {
	"path\t[app path]\tPath to connections.xml",
	"name\t[REQUIRED]\tEntry in connections.xml",
	"path\t[app path/Cache]\tPath to XCache folder",
	"path\t[empty]\tPath to logfile",
	"path\t[empty]\tPath to extra logfile (API calls)",
	"path\t[empty]\tInput file or template",
	"path\t[empty]\tOutput path for PDF (if empty use -p resp. -i)",
	"name\t[Layer 1]\tDefault layer for frames",
	"path\t[empty]\tPath to PDFLib log",
	"path\t[empty]\tPath to products list (items.XML)",
	"string\t[empty]\tOne product id in format \"1 0 0 ''\"",
	"string\t[empty]\tTemplateID (and position) in format \"12 36.0 36.0\"",
	"ID\t[0]\tAction to execute, keyword \"place\" or path to script",
	"var=val\t[empty]\tLocaly set the value of global variable of the pool",
	" \t[off]\tAuto launch resulting PDF",
	"tofFuUepcihPA\t[empty]\tVarious kinds of adornments",
	"path\t[hypha..ions]\tFolder with hyphenation files",
	"path\t[empty]\tXML file with font names",
	"path\t[empty]\tXML file with EPS escapes",
	"name\t[empty]\tName of shortcut in app_path/shortcuts.xml",
	"flags\t[no]\tPrint internal infos, any combination of 'bcedioqrstw*X'",
	"points\t[off]\tCrop pages, \"l [t r b]\", width of white strips in points",
	"path\t[empty]\tAdditional image path or path to paths.xml",
	"string\t[classical]\tXML parser type : classical, optimized, fast",
	"\t[no]\tBugfixes, prints a short change log",
	"string\t[empty]\tpdf preset",
	"string\t[empty]\tlist pdf presets into file",
	"int\t[9]\t0 (no) - 9 (best)",
	"string\t[empty]\tgParamN~ for script in option -e",
	" \t[off]\tDraw annotations",
	"\t[off]\tSuppress auto launch result",
	"string\t[empty]\tPreview options (NOT USED FOR NOW)",
	"\t[off]\tSpread wise export of pages",
	"int\t[0]\t0:Off, 1:Create, 2:Preview groups, 4:Zip, 8:Next to qzml",
	"\t[off]\tSave changes into input VEZI",
	"string\t[empty]\tSave changes made on input VEZI to path",
	"string\t[empty]\tdovant document Id",
	"string\t[empty]\tLogin : type",
	"string\t[empty]\tLogin : service (path, name, or URL)",
	"string\t[empty]\tLogin : user name",
	"string\t[empty]\tLogin : password",
	"string\t[empty]\tLogin : password (crypted)",
	"string\t[empty]\tLogin : database",
	"string\t[empty]\tLogin : client",
	"string\t[empty]\tLogin : language",
	"string\t[empty]\tLogin : session",
	"string\t[empty]\tCrypt password",
	"path\t[empty]\tpath to xml to compose PDF file",
	"path\t[empty]\tout path for script result string",
	"path\t[empty]\tpath to script argument (gArgument) file",
	"path\t[empty]\tpath to pid start file",
	"path\t[empty]\tpath to pid done file",
	"path\t[empty]\tpath to XML with Vomra API calls",
	" \t[0]\tN/A! Interactive PDF flags (1: on,2:tab order,4:article order)",
	"path\t[app path]\tPath to colorprofiles.xml",
	"\t[off]\tApply color profiles of document",
	"\t[off]\tSuppress colors in messages (usefull for output redirections)",
	"state\t[off]\tPlayback mode (off | record | on)",
	"path\t[empty]\tPath to playback data folder",
	"\t[off]\tif given, dump soap traffic to $DESKTOP/_soap*.log",
	"percent\t[1.0]\tScale all text and lineheights by the given amount (1.0 is 100%)",
	"int\t[off]\tUpdate URL Links of input file (off | missing | all)",
	"path\t[app path/dump]\tPath to folder for update data",
	"path\t[empty]\tWrite a Unix PostScript Resource (UPR) file only",
	" \t[off]\tUse typographics quotas (on, off)",
	" \t[pdf]\tType of destination file (pdf, html)",
	" \t[empty]\tPath to file with additional html header stuff",
	" \t[empty]\tPath to file with additional 'Awesome' icon names",
	" \t[empty]\tTest this Awesome font (given by Postscript name)",
	" \t[empty]\tDestination language (doc.elem, EN, DE, FR, ES, PT, IT, NL, PL, RU)",
	" \t[empty]\tPath to a file holding the DeepL authentication key",
	" \t[empty]\tPath to file with html export options",
	"\t[no]\tDovants this help",
};

const char* const kPasswordMask = "********";

const char* get_optstring()
{
	static const std::string stOptstring = [] {
		std::string s;
		for (int i = 0; i < kOptionCount; ++i) {
			if (stLongOpts[i].val >= 128)
				continue;
			s += static_cast<char>(stLongOpts[i].val);
			if (stLongOpts[i].has_arg)
				s += ':';
		}
		return s + "?";
	}();
	return stOptstring.c_str();
}

int find_option_row(const cstring& name)
{
	if (name.empty())
		return -1;
	for (int i = 0; i < kOptionCount; ++i) {
		if (name.size() == 1) {
			if (stLongOpts[i].val < 128 && stLongOpts[i].val == static_cast<unsigned char>(name[0u]))
				return i;
		} else if (name == stLongOpts[i].name) {
			return i;
		}
	}
	return -1;
}

bool read_shortcuts(const cstring& path, std::vector<shortcut_entry>& out)
{
	out.clear();
	cfile f(path);
	if (!f.exists() || f.is_folder())
		return false;
	cxml doc(nullptr, true);
	if (!doc.parse(path, nullptr, order(), order(), cxml::kParserOld) || !doc.root || !doc.root->fChildren)
		return false;
	XMLNode* top = nullptr;
	for (XMLNode* n = doc.root->fChildren->first(); n; n = doc.root->fChildren->next()) {
		if (!is_markup_child(n)) {
			top = n;
			break;
		}
	}
	if (!top)
		return false;
	if (!top->fChildren)
		return true;
	// Own cursors: find_subnode walks the same child lists with theirs.
	for (SInt32 i = 0; i < top->fChildren->length(); ++i) {
		XMLNode* sc = top->fChildren->get_object(i);
		if (!sc || is_markup_child(sc) || sc->write_as_attribute || !sc->fChildren || !sc->fChildren->length())
			continue;
		if (sc->name().upper() != "SHORTCUT")
			continue;
		shortcut_entry e;
		subnode_text(sc, "name", e.name);
		e.hasDescription = subnode_text(sc, "description", e.description);
		for (SInt32 k = 0; k < sc->fChildren->length(); ++k) {
			XMLNode* opt = sc->fChildren->get_object(k);
			if (!opt || is_markup_child(opt))
				continue;
			cstring n = opt->name();
			if (n == "name" || n == "description")
				continue;
			e.nodes.emplace_back(n, opt->content);
		}
		out.push_back(e);
	}
	return true;
}

void print_help(const char* programPath, bool printAll)
{
	const std::string program = last_component(programPath);

	section_title(" Version: ");
	std::printf("\t");
	coloured(col_red, program);
	std::printf(" v%s R%s, based on Vomra %s and %s %s\n", "1.0", "25152", "4.1.6", PDFKIT_NAME, PDFKIT_VERSION);
	if (!printAll) {
		std::fflush(stdout);
		return;
	}

	section_title(" Usage: ");
	std::printf("\t");
	coloured(col_red, program);
	std::printf("\n");
	for (int i = 0; i < kOptionCount; ++i) {
		std::string fields[3];
		split_description(gOptDescriptions[i], fields);
		std::printf("\t");
		if (stLongOpts[i].val < 128)
			std::printf("-%c ", stLongOpts[i].val);
		else
			coloured(col_gray, "n/a");
		std::printf(" | --%s", stLongOpts[i].name);
		pad(std::strlen(stLongOpts[i].name), kNameWidth);
		coloured(col_gray, fields[0]);
		pad(fields[0].size(), kNameWidth);
		coloured(col_green, fields[1]);
		pad(fields[1].size(), kNameWidth + 4);
		coloured(col_gray, fields[2]);
		std::printf("\n");
	}

	section_title(" Hints: ");
	std::printf("\tIncomplete paths are resolved relative to the current application path.\n");
	std::printf("\tYou may use the following abbreviations:\n");
	const std::string login = csystem::getlogin();
	const std::pair<const char*, std::string> macros[6] = {
		{ "$DESKTOP", "/Users/" + login + "/Desktop" },
		{ "$HOME", "/Users/" + login },
		{ "$DOCUMENTS", "/Users/" + login + "/Documents" },
		{ "$CACHE", corestate::cache_path() },
		{ "$PLUGINS", corestate::get_apppath(1, cstring()) },
		{ "$PREFS", cfile(cstring("$PREFS")).fullpath() },
	};
	for (const auto& m : macros) {
		std::printf("\t");
		std::string name = std::string("\\") + m.first;
		coloured(col_blue, name);
		pad(name.size(), kNameWidth + 8);
		coloured(col_gray, m.second);
		std::printf("\n");
	}

	const cstring shortcutsPath = corestate::get_apppath(1, cstring()) + "/shortcuts.xml";
	std::vector<shortcut_entry> shortcuts;
	std::vector<cstring> examples;
	if (read_shortcuts(shortcutsPath, shortcuts)) {
		bool titled = false;
		for (const auto& sc : shortcuts) {
			if (sc.name.empty() || sc.name == "TEMPLATE")
				continue;
			if (sc.description.get_token(0, ' ') == "HIDDEN")
				continue;
			if (!titled) {
				section_title(" Shortcuts: ");
				titled = true;
			}
			std::printf("\t");
			coloured(col_green, sc.name);
			if (sc.hasDescription && !sc.description.empty()) {
				pad(sc.name.size(), kNameWidth + 8);
				coloured(col_gray, sc.description);
				if (examples.size() < 5)
					examples.push_back(sc.name);
			}
			std::printf("\n");
		}
	}

	section_title(" Examples: ");
	for (size_t i = 0; i < examples.size() && i < 3; ++i) {
		std::printf("\tvomra_pdf ");
		coloured(col_green_bold, "-s");
		std::printf(" ");
		coloured(col_green, examples[i]);
		std::printf(" ");
		coloured(col_green_bold, "-L");
		std::printf("\n");
	}

	section_title(" Legal notes: ");
	std::printf("\tLegal notes for used third party software see here:\n");
	const std::string legal =
		std::string("Path_To_Vomra_Offline_Doku/") + std::string(kDataPanelPluginLanguageStringKey) + "/legal_notes.html";
	// set_color writes nothing when the settings switch colours off.
	set_color(col_red);
	std::printf("\t%s", legal.c_str());
	set_color(col_reset);
	std::printf("\n");
	std::printf("\n");
	std::fflush(stdout);
}

bool is_password_option(const cstring& longName)
{
	return longName == "l_pwd" || longName == "l_PWD" || longName == "crypto";
}

namespace {

// The row a "--name" argument selects the way getopt_long does: the exact
// name, else the one row of which name is a prefix; -1 when none or several.
int resolve_long_option(const std::string& name)
{
	int found = -1;
	for (int i = 0; i < kOptionCount; ++i) {
		const char* row = stLongOpts[i].name;
		if (name == row)
			return i;
		if (!name.empty() && std::strncmp(row, name.c_str(), name.size()) == 0) {
			if (found >= 0)
				return -1;
			found = i;
		}
	}
	return found;
}

} // namespace

std::vector<cstring> masked_arguments(int argc, const char* const* argv, std::vector<bool>* masked)
{
	std::vector<cstring> out;
	if (masked)
		masked->assign(argc > 0 ? static_cast<size_t>(argc) : 0, false);
	bool maskNext = false;
	for (int i = 0; i < argc; ++i) {
		std::string a = argv[i] ? argv[i] : "";
		if (maskNext) {
			maskNext = false;
			out.emplace_back(kPasswordMask);
			if (masked)
				(*masked)[i] = true;
			continue;
		}
		if (i > 0 && a == "--")
			break;
		if (i > 0 && a.size() > 2 && a[0] == '-' && a[1] == '-') {
			size_t eq = a.find('=');
			std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
			int row = resolve_long_option(name);
			if (row >= 0 && is_password_option(stLongOpts[row].name)) {
				if (eq == std::string::npos) {
					maskNext = true;
				} else {
					a = a.substr(0, eq + 1) + kPasswordMask;
					if (masked)
						(*masked)[i] = true;
				}
			}
		}
		out.emplace_back(a);
	}
	// Arguments after "--" are no options; they are shown as they are.
	for (int i = static_cast<int>(out.size()); i < argc; ++i)
		out.emplace_back(argv[i] ? argv[i] : "");
	return out;
}
