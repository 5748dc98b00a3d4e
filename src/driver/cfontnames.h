#pragma once
// cfontnames: the registry that turns the font names of documents (family and
// style joined by a blank, "Minion Pro Bold") into names the PDF kit can load
// (a PostScript name or the path of a font file without its extension), loads
// fonts into the kit with ascender and descender corrections, substitutes
// fonts that cannot be loaded and reports each problem once.
//
// register_ is called once at start-up. It enters the built-in table, then
// fontnames_default.xml beside the program, then the optional extra file of
// -P, each overriding what came before (a "linux" value wins over a "ps" value
// of the same file), and finally turns kit names that equal the base name of
// an installed font file into that file's path.
//
// Ownership: all state is static and lives for the run; get_info and get_map
// answer pointers into the registry, which keeps them.
// Failure: register_ answers 0, or -43 when the extra file is given but is not
// an existing regular file (the driver then ends the run with exit code 2); a
// missing fontnames_default.xml is tolerated. Lookups never fail: they answer
// a substitute and report through warning and error alerts.
// Threads: main thread only; the static state has no locking.

#include <map>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"

typedef struct PDF_s PDF;
class ctextmodel;

// While true no substitution warning is shown (the script font database sets
// it while it builds its list).
extern bool gSuppressFontWarning;
// The text the text output is setting at the moment; substitution warnings
// quote its first 32 bytes. The text output sets and clears it.
extern cstring gCurrentTextChunk;

class cfontnames {
public:
	typedef std::map<cstring, cstring> Fontmappings;

	// Ascender and descender corrections of one display name, as fractions of
	// the font size.
	class FontInfo {
	public:
		cstring fIDName;
		double fAsc = 0.0;
		double fDesc = 0.0;
		FontInfo(const cstring& id, double asc, double desc) : fIDName(id), fAsc(asc), fDesc(desc) {}
	};
	// Appended at the end, searched from the end; clear(true) deletes the
	// records.
	class FontInfos : public typedlist<FontInfo> {
	};

	// Display name to kit name. A lookup of a name that is not in the map
	// enters it with an empty kit name.
	static Fontmappings fMappings;
	static FontInfos fInfos;
	// The substitute for a font the kit cannot load; "undef_" switches
	// substitution off.
	static cstring fMissingFont;
	// The kit colour of text set in the substitute font; "" for none.
	static cstring fMissingFontColor;
	// Display names warned about (levels 1 and 2), display names warned about
	// as missing (level 3), kit names that failed to load. They only grow
	// during a run.
	static StringList fWarnedFonts, fMissingFonts, fFailedFonts;
	// The four-line help has been shown.
	static bool fFontHelpMessage;

	// Builds the registry; path is the optional extra file ("" for none).
	// 0, or -43 when path is given but is not an existing regular file.
	static ErrorCode register_(const cstring& path);

	// The kit name of a display name. substitionLevel receives 0 (found), 1
	// (the default entry "" was used), 2 (ctextmodel::stDefaultFont was used)
	// or 3 (fMissingFont was used because loading failed). With doLoad false
	// only the map is consulted (no warning, no loading, possibly ""). With p
	// not null the font is loaded into p with "keepfont=true" and the
	// corrections of get_info, which hold in p when this is its first load
	// of the font (every kit document, the scratch canvas as each PDF
	// exported, is asked for its own); *fontid (when given) receives the
	// kit's handle, or -1 when the font could not be loaded. owner is only
	// quoted in warnings.
	static cstring get_postscript_name(const cstring& in_idfont, PDF* p, int32& substitionLevel, bool doLoad,
		int* fontid = nullptr, ctextmodel* owner = nullptr);
	// The once-per-font substitution warning; always_show forces it for a
	// font already warned about and is set when a warning is shown.
	static void show_warning(const cstring& fname, const cstring& substition, int32 substitionLevel,
		bool& always_show, ctextmodel* owner);
	// The first display name (in name order) whose kit name is psname; "".
	static cstring get_id_name(const cstring& psname);
	// The last correction registered for the display name; null for none.
	static FontInfo* get_info(const cstring& in_idfont);
	// Whether n is in li; appends a copy of n when it is not and autoAppend
	// is set. A null list gives false.
	static bool find_fontname(StringList* li, const cstring& n, bool autoAppend);
	static Fontmappings* get_map() { return &fMappings; }
	static cstring get_missing_font_color() { return fMissingFontColor; }
	// The substitute get_postscript_name takes at level 2 while text is
	// being set (the missing-font face when it is installed and covers text,
	// the text model's default font otherwise); the registry's own text.
	static const cstring& substitute_for(const cstring& text);

	// The display name with "\\" made "\" and every other backslash removed.
	static cstring unescape(const cstring& name);
	// The kit option list for a display name: "keepfont=true", then the
	// rounded corrections when get_info finds some.
	static cstring load_options(const cstring& in_idfont);
};
