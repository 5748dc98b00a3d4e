#pragma once
// args: the run settings of one run of vomra_pdf, reached through gArgs.
//
// The driver creates the one settings object with init before it reads the
// command line, hands every option to set_value in command-line order (a later
// option overrides an earlier one) and calls fix_settings afterwards; release
// destroys it at the end of the run. Every other part of the program reads the
// settings through gArgs, which is null before init and after release.
//
// Paths given in options are "completed": a value that is a complete path (an
// absolute path, a path macro, a URL) or an asset-store reference ("aem@...")
// stays as it is; any other non-empty value is put below the program folder.
//
// Failure: nothing throws. Malformed values are read as far as they go; only a
// malformed product id (-q) is reported. Two options end the run while they
// are applied (-B, --pdfsets): they set fEndRun, and the driver then stops
// with exit code 0 (6 when --pdfsets could not write its listing).
//
// Threads: set up on the main thread before any worker starts; read-only
// afterwards.

#include <map>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"

// Script globals of -g: name text to value text, sorted by name.
typedef std::map<cstring, cstring> StringMap;

class args {
public:
	// The HTML export options read from the --htmloptions file.
	class html_options {
	public:
		html_options() = default;
		virtual ~html_options() = default;
		// Restores the defaults.
		virtual void reset();
		// Resets, then applies the definitions of the file at path
		// ("image-path=", "image-names=", "image-override=", "jquery=" followed by a
		// value without white space; "#" and "//" start comment lines). An
		// invalid definition is reported with a warning and ends the reading;
		// the definitions before it stay.
		virtual void read_options(const cstring& path);

		// Folder of the exported images; "" lets the export choose.
		cstring fImagePath;
		// "full", "hash" or "embed".
		cstring fNamesPolicy = "full";
		// "yes" allows overwriting existing image files.
		cstring fCanOverride = "no";
		// The address from which the HTML head loads jQuery 1.9.1 (line
		// "jquery=").
		static constexpr const char* kDefaultJQueryAddress = "https://code.jquery.com/jquery-1.9.1.min.js";
		cstring fJQueryAddress = kDefaultJQueryAddress;
	};

	// Non-zero: console messages carry no ANSI colours.
	SInt32 no_bash_colors = 0;
	// Read the built-in 'hello' document instead of the input file.
	bool hello = false;

	// Creates the settings with pp as the program folder when there are none
	// yet and stores them in gArgs; returns gArgs (existing settings are
	// returned unchanged).
	static args* init(const cstring& pp);
	// Destroys the settings and sets gArgs to null; nothing without settings.
	// The session arguments (gArgStrings) are wiped and emptied with them.
	static void release();
	// The whole text of the file at path (up to its first zero byte), or ""
	// for an empty path, a missing file (error message), a file that cannot
	// be opened (error message) or an empty file.
	static cstring read_file(const cstring& path);

	virtual ~args();

	// Derives the settings that depend on several options: the adornment
	// bits, absolute image folders, and for a SOAP login type the exchange of
	// login_client and login_lang (so a second call exchanges them back).
	virtual void fix_settings();
	// Applies one option: opt is the option's value in the option table,
	// value its text (null for a switch on the command line). Unknown opt
	// values, 'h' among them, are ignored.
	virtual void set_value(int opt, const char* value);
	// Expands the shortcut of that name from shortcuts.xml of the program
	// folder; a missing file or name does nothing, an unknown option node is
	// warned about and skipped.
	virtual void set_all(const cstring& name);
	// Writes the change-log notice to standard output.
	virtual void print_changelog();
	// Writes the names of the PDF presets of settings/pdfprofiles into the
	// file at path (one a line) and prints them. The file is written beside
	// its target and renamed into place; a failure is reported and leaves any
	// old file unchanged.
	virtual void list_pdf_presets(const cstring& path);
	// Keeps the arguments as session arguments (gArgStrings) and writes them
	// to the main log, password values masked, shortcuts listed under -s.
	virtual void log_args(int argc, const char** argv);
	// adornments from the letters of adorns.
	virtual void fix_adorns();
	// Every image folder made absolute.
	virtual void fix_folders();
	// Adds one image folder (a trailing "*" searches its subfolders), or the
	// folders listed in an XML file ("select folder node folders").
	virtual void add_paths(const cstring& p);

	// The value completed against the program folder (see the file comment).
	cstring complete(const cstring& value) const;

	// --- the settings, in the order of the option table's documentation ---
	cstring phyphens;
	cstring pfontnames;
	cstring esp_escs;
	cstring connections;
	cstring logname;
	cstring inpath;
	cstring outpath;
	cstring pdfliblogoptions;
	cstring itemsXML;
	idtype productID = idtype(0, 0, 0, cstring());
	// 0 none, -1 "place", -2 a batch call file, -2000 a script file, else an
	// action id of the data pool.
	int32 actionID = 0;
	cstring actionPath;
	bool useDocLayer = true;
	cstring adorns;
	UInt32 adornments = 0;
	bool autoLaunch = false;
	cstring verbose;
	bool crop = false;
	PMRect_ cropRect;
	// Owned entries: s1 the folder, l1 1 when its subfolders are searched.
	idlist folders;
	int32 templateID = 0;
	int32 xmlparserType = 3;
	cstring pdfsettings;
	PMPoint position;
	cstring params;
	bool annotations = false;
	cstring preview_params;
	bool spreadwise = false;
	int32 metadata = 0;
	int32 autosave = 0;
	cstring saveTo;
	cstring merge;
	StringMap globals;
	cstring docid;
	int32 interactive = 0;
	cstring colorprofiles;
	int32 applyColorProfiles = 0;
	int32 playback = 0;
	cstring playbackPath;
	int32 compression = 9;
	int32 urllink_update = 0;
	cstring updatePath;
	cstring upr;
	cstring login_type;
	cstring login_service;
	cstring login_user;
	cstring login_pwd;
	cstring login_db;
	cstring login_client;
	cstring login_lang;
	cstring login_session;
	cstring crypto;
	cstring scriptout;
	cstring scriptin;
	cstring pidStart;
	cstring pidDone;
	double fontscale = 1.0;
	cstring apilog;
	cstring vomralog;
	bool typos = false;
	cstring desttype = "pdf";
	cstring htmlhead;
	cstring awesome;
	// When not empty: the PostScript name of an icon font; the built-in
	// 'awesome' document is read instead of the input file.
	cstring awesometest;
	cstring lang;
	cstring deepl;
	cstring htmloptions;
	html_options fHTMLOptions;

	// The program folder given to init.
	cstring fProgramFolder;
	// Set by -x: the cache folder is the option's, not the default beside
	// the program.
	bool fCacheFolderGiven = false;
	// Set by -B and --pdfsets: the run ends once the option that set it has
	// been applied, with exit code 0, or 6 when fEndRunFailed says that the
	// side mode could not write its output.
	bool fEndRun = false;
	bool fEndRunFailed = false;

protected:
	explicit args(const cstring& pp);

private:
	// -v: the main log (an old log over 2 MiB is moved aside first).
	void set_main_log(const cstring& value);
	// -q, -t, -C, -g, -e: the values that need reading.
	void set_product_id(const cstring& value);
	void set_template(const cstring& value);
	void set_crop(const cstring& value);
	void set_global(const cstring& value);
	void set_exec(const cstring& value);
};

// The run settings; null while there are none. Owned by args::init/release.
extern args* gArgs;

// The session arguments: entry 0 the program's full path, then a copy of each
// command-line argument (set by log_args). Scripts read them by index. The
// list owns its strings; args::release wipes and deletes them.
extern StringList gArgStrings;

// The adornment bit of one letter of -a (0 for any other letter).
UInt32 adornment_bit(char letter);

// Moves a main log larger than limit bytes aside to path + "." + suffix
// within its folder, without replacing an existing file (a counter is added
// when the name is taken). Only a regular file (not a link) is moved; nothing
// is ever deleted. 0 when nothing needed moving or the move succeeded, else
// the system's error number.
int rotate_log(const cstring& path, UInt64 limit, const cstring& suffix);
