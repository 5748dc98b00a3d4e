#pragma once
// The command line of vomra_pdf: the option table that getopt_long reads, the
// parallel help texts, the help screen, the option shortcuts of shortcuts.xml
// and the masking of password values for the logs.
//
// The table is static and never changes. Every row has flag null, so
// getopt_long answers the row's val: the short letter (below 128) or an
// identifier from 128 up (OptionID). The run settings switch on that value
// (args::set_value).
//
// Failure: nothing throws. A shortcuts file that is missing, a folder or not
// XML reads as no shortcuts; lookups that find nothing answer -1.
//
// Threads: main thread (the help writes to standard output).

#include <getopt.h>

#include <vector>

#include "base/cstring.h"

// The identifiers of the options without a short letter.
enum OptionID : int {
	kOptPreview = 128,
	kOptSpreadwise = 129,
	kOptMetadata = 130,
	kOptAutosave = 131,
	kOptDocid = 132,
	kOptLoginType = 133,
	kOptLoginService = 134,
	kOptLoginUser = 135,
	kOptLoginPwd = 136,
	kOptLoginPWDCrypted = 137,
	kOptLoginDB = 138,
	kOptLoginClient = 139,
	kOptLoginLang = 140,
	kOptCrypto = 141,
	kOptPdfsets = 142,
	kOptScriptout = 143,
	kOptScriptin = 144,
	kOptPidstart = 145,
	kOptPiddone = 146,
	kOptLogx = 147,
	kOptInteractive = 148,
	kOptIcc = 149,
	kOptApplyIcc = 150,
	kOptLoginSession = 155,
	kOptNoBashColors = 156,
	kOptPlayback = 157,
	kOptCompression = 158,
	kOptSoaplog = 159,
	kOptFontscale = 160,
	kOptPlaybackPath = 161,
	kOptUpdatePath = 162,
	kOptUrllinkUpdate = 163,
	kOptUpr = 164,
	kOptTypographics = 165,
	kOptDesttype = 166,
	kOptHtmlhead = 167,
	kOptAwesome = 168,
	kOptAwesometest = 169,
	kOptLang = 170,
	kOptDeepl = 171,
	kOptHtmloptions = 172,
	kOptSave = 173
};

// The number of option rows (the end row not counted).
constexpr int kOptionCount = 73;

// The rows in table order, ended by an all-zero row.
extern const struct option* gLongOpts;
// One help text per row, same order: kind, shown default and description,
// separated by one tab each.
extern const char* const gOptDescriptions[kOptionCount];

// The short-option string: each short letter in table order, ":" after a
// letter that takes a value, and a final "?".
const char* get_optstring();

// The row whose short letter equals a one-character name, or whose long name
// equals a longer name exactly (the table is scanned from the top); -1.
int find_option_row(const cstring& name);

// The help on standard output. programPath is the running program's path;
// its last component is shown. Without printAll only the version block.
void print_help(const char* programPath, bool printAll);

// One shortcut of shortcuts.xml: its name, its description (hasDescription
// tells a missing one from an empty one) and its other child nodes in file
// order as (node name, text).
struct shortcut_entry {
	cstring name;
	cstring description;
	bool hasDescription = false;
	std::vector<std::pair<cstring, cstring>> nodes;
};

// Reads the shortcuts of the file in file order: the children of the
// document element named "SHORTCUT" in any letter case that have child
// nodes. False (out emptied) when the file is missing, a folder, not XML or
// without document element.
bool read_shortcuts(const cstring& path, std::vector<shortcut_entry>& out);

// The text that stands for a password in every log.
extern const char* const kPasswordMask;

// True for the option names whose values are passwords: l_pwd, l_PWD and
// crypto (long names, as shortcut nodes name them).
bool is_password_option(const cstring& longName);

// The arguments as the logs may show them: argv[0] to argv[argc - 1] with the
// value of every password option (--l_pwd, --l_PWD, --crypto, also written
// as an unambiguous abbreviation, given as the next argument or after "=")
// replaced by kPasswordMask. masked[i] is true for the arguments that were
// changed.
std::vector<cstring> masked_arguments(int argc, const char* const* argv, std::vector<bool>* masked = nullptr);
