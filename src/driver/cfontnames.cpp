#include "driver/cfontnames.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/cfile.h"
#include "base/regularfile.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"
#include "text/texthooks.h"
#include "xmldb/cxmltree.h"

bool gSuppressFontWarning = false;
cstring gCurrentTextChunk;

cfontnames::Fontmappings cfontnames::fMappings;
cfontnames::FontInfos cfontnames::fInfos;
cstring cfontnames::fMissingFont("Arial");
cstring cfontnames::fMissingFontColor("cmyk 0 1 0 0");
StringList cfontnames::fWarnedFonts;
StringList cfontnames::fMissingFonts;
StringList cfontnames::fFailedFonts;
bool cfontnames::fFontHelpMessage = false;

namespace {

// Frees the registry's records at the end of the run; defined after the
// lists, so it is destroyed before them.
struct registry_cleanup {
	~registry_cleanup()
	{
		cfontnames::fInfos.clear(true);
		for (StringList* l : { &cfontnames::fWarnedFonts, &cfontnames::fMissingFonts, &cfontnames::fFailedFonts })
			l->clear(true);
	}
} stCleanup;

} // namespace

namespace {

struct FontMap {
	char idname[512];
	char psname[512];
};

// Display names of widespread desktop families and of the fonts this system
// installs, with the PostScript names their name tables declare. A display
// name that occurs twice takes its later row.
const FontMap stFontMaps[] = {
	{ "AbsaraHeadOT Regular", "AbsaraHeadOT-Regular" },
	{ "Akzidenz-Grotesk BQ Bold", "AkzidenzGrotesk-Bold" },
	{ "Akzidenz-Grotesk BQ Light", "AkzidenzGrotesk-Light" },
	{ "Akzidenz-Grotesk BQ Regular", "AkzidenzGrotesk-Regular" },
	{ "American Typewriter Bold", "AmericanTypewriter-Bold" },
	{ "American Typewriter Regular", "AmericanTypewriter" },
	{ "Arial Black Regular", "Arial-Black" },
	{ "Arial Bold", "Arial-BoldMT" },
	{ "Arial Bold Italic", "Arial-BoldItalicMT" },
	{ "Arial Italic", "Arial-ItalicMT" },
	{ "Arial Narrow Bold", "ArialNarrow-Bold" },
	{ "Arial Narrow Bold Italic", "ArialNarrow-BoldItalic" },
	{ "Arial Narrow Italic", "ArialNarrow-Italic" },
	{ "Arial Narrow Regular", "ArialNarrow" },
	{ "Arial Regular", "ArialMT" },
	{ "Avenir Book", "Avenir-Book" },
	{ "Avenir Heavy", "Avenir-Heavy" },
	{ "Avenir Roman", "Avenir-Roman" },
	{ "C059 Bold", "C059-Bold" },
	{ "C059 Bold Italic", "C059-BdIta" },
	{ "C059 Italic", "C059-Italic" },
	{ "C059 Roman", "C059-Roman" },
	{ "Calibri Bold", "Calibri-Bold" },
	{ "Calibri Bold Italic", "Calibri-BoldItalic" },
	{ "Calibri Italic", "Calibri-Italic" },
	{ "Calibri Regular", "Calibri" },
	{ "Cambria Bold", "Cambria-Bold" },
	{ "Cambria Bold Italic", "Cambria-BoldItalic" },
	{ "Cambria Italic", "Cambria-Italic" },
	{ "Cambria Regular", "Cambria" },
	{ "Comic Sans MS Bold", "ComicSansMS-Bold" },
	{ "Comic Sans MS Regular", "ComicSansMS" },
	{ "Courier Bold", "Courier-Bold" },
	{ "Courier Bold Oblique", "Courier-BoldOblique" },
	{ "Courier New Bold", "CourierNewPS-BoldMT" },
	{ "Courier New Bold Italic", "CourierNewPS-BoldItalicMT" },
	{ "Courier New Italic", "CourierNewPS-ItalicMT" },
	{ "Courier New Regular", "CourierNewPSMT" },
	{ "Courier Oblique", "Courier-Oblique" },
	{ "Courier Regular", "Courier" },
	{ "D050000L Regular", "D050000L" },
	{ "DejaVu Math TeX Gyre Regular", "DejaVuMathTeXGyre-Regular" },
	{ "DejaVu Sans Bold", "DejaVuSans-Bold" },
	{ "DejaVu Sans Bold Oblique", "DejaVuSans-BoldOblique" },
	{ "DejaVu Sans Book", "DejaVuSans" },
	{ "DejaVu Sans Condensed", "DejaVuSansCondensed" },
	{ "DejaVu Sans Condensed Bold", "DejaVuSansCondensed-Bold" },
	{ "DejaVu Sans Condensed Bold Oblique", "DejaVuSansCondensed-BoldOblique" },
	{ "DejaVu Sans Condensed Oblique", "DejaVuSansCondensed-Oblique" },
	{ "DejaVu Sans ExtraLight", "DejaVuSans-ExtraLight" },
	{ "DejaVu Sans Mono Bold", "DejaVuSansMono-Bold" },
	{ "DejaVu Sans Mono Bold Oblique", "DejaVuSansMono-BoldOblique" },
	{ "DejaVu Sans Mono Book", "DejaVuSansMono" },
	{ "DejaVu Sans Mono Oblique", "DejaVuSansMono-Oblique" },
	{ "DejaVu Sans Oblique", "DejaVuSans-Oblique" },
	{ "DejaVu Serif Bold", "DejaVuSerif-Bold" },
	{ "DejaVu Serif Bold Italic", "DejaVuSerif-BoldItalic" },
	{ "DejaVu Serif Book", "DejaVuSerif" },
	{ "DejaVu Serif Condensed", "DejaVuSerifCondensed" },
	{ "DejaVu Serif Condensed Bold", "DejaVuSerifCondensed-Bold" },
	{ "DejaVu Serif Condensed Bold Italic", "DejaVuSerifCondensed-BoldItalic" },
	{ "DejaVu Serif Condensed Italic", "DejaVuSerifCondensed-Italic" },
	{ "DejaVu Serif Italic", "DejaVuSerif-Italic" },
	{ "Frutiger 55 Roman", "Frutiger-Roman" },
	{ "Frutiger 65 Bold", "Frutiger-Bold" },
	{ "Futura Bold", "Futura-Bold" },
	{ "Futura Medium", "Futura-Medium" },
	{ "Garamond Regular", "Garamond" },
	{ "Garuda Bold", "Garuda-Bold" },
	{ "Garuda Bold Oblique", "Garuda-BoldOblique" },
	{ "Garuda Oblique", "Garuda-Oblique" },
	{ "Garuda Regular", "Garuda" },
	{ "Georgia Bold", "Georgia-Bold" },
	{ "Georgia Bold Italic", "Georgia-BoldItalic" },
	{ "Georgia Italic", "Georgia-Italic" },
	{ "Georgia Regular", "Georgia" },
	{ "Gill Sans Bold", "GillSans-Bold" },
	{ "Gill Sans Bold Italic", "GillSans-BoldItalic" },
	{ "Gill Sans Italic", "GillSans-Italic" },
	{ "Gill Sans Regular", "GillSans" },
	{ "Helvetica Bold", "Helvetica-Bold" },
	{ "Helvetica Bold Oblique", "Helvetica-BoldOblique" },
	{ "Helvetica Neue Bold", "HelveticaNeue-Bold" },
	{ "Helvetica Neue Bold Italic", "HelveticaNeue-BoldItalic" },
	{ "Helvetica Neue Italic", "HelveticaNeue-Italic" },
	{ "Helvetica Neue Regular", "HelveticaNeue" },
	{ "Helvetica Oblique", "Helvetica-Oblique" },
	{ "Helvetica Regular", "Helvetica" },
	{ "ITC Zapf Dingbats Medium", "ZapfDingbatsITC" },
	{ "Impact Regular", "Impact" },
	{ "Liberation Mono Bold", "LiberationMono-Bold" },
	{ "Liberation Mono Bold Italic", "LiberationMono-BoldItalic" },
	{ "Liberation Mono Italic", "LiberationMono-Italic" },
	{ "Liberation Mono Regular", "LiberationMono" },
	{ "Liberation Sans Bold", "LiberationSans-Bold" },
	{ "Liberation Sans Bold Italic", "LiberationSans-BoldItalic" },
	{ "Liberation Sans Italic", "LiberationSans-Italic" },
	{ "Liberation Sans Regular", "LiberationSans" },
	{ "Liberation Serif Bold", "LiberationSerif-Bold" },
	{ "Liberation Serif Bold Italic", "LiberationSerif-BoldItalic" },
	{ "Liberation Serif Italic", "LiberationSerif-Italic" },
	{ "Liberation Serif Regular", "LiberationSerif" },
	{ "Minion Pro Bold", "MinionPro-Bold" },
	{ "Minion Pro Bold Italic", "MinionPro-BoldIt" },
	{ "Minion Pro Italic", "MinionPro-It" },
	{ "Minion Pro Regular", "MinionPro-Regular" },
	{ "Myriad Pro Bold", "MyriadPro-Bold" },
	{ "Myriad Pro Bold Italic", "MyriadPro-BoldIt" },
	{ "Myriad Pro Italic", "MyriadPro-It" },
	{ "Myriad Pro Regular", "MyriadPro-Regular" },
	{ "Nimbus Mono PS Bold", "NimbusMonoPS-Bold" },
	{ "Nimbus Mono PS Bold Italic", "NimbusMonoPS-BoldItalic" },
	{ "Nimbus Mono PS Italic", "NimbusMonoPS-Italic" },
	{ "Nimbus Mono PS Regular", "NimbusMonoPS-Regular" },
	{ "Nimbus Roman Bold", "NimbusRoman-Bold" },
	{ "Nimbus Roman Bold Italic", "NimbusRoman-BoldItalic" },
	{ "Nimbus Roman Italic", "NimbusRoman-Italic" },
	{ "Nimbus Roman Regular", "NimbusRoman-Regular" },
	{ "Nimbus Sans Bold", "NimbusSans-Bold" },
	{ "Nimbus Sans Bold Italic", "NimbusSans-BoldItalic" },
	{ "Nimbus Sans Italic", "NimbusSans-Italic" },
	{ "Nimbus Sans Narrow Bold", "NimbusSansNarrow-Bold" },
	{ "Nimbus Sans Narrow Bold Oblique", "NimbusSansNarrow-BoldOblique" },
	{ "Nimbus Sans Narrow Oblique", "NimbusSansNarrow-Oblique" },
	{ "Nimbus Sans Narrow Regular", "NimbusSansNarrow-Regular" },
	{ "Nimbus Sans Regular", "NimbusSans-Regular" },
	{ "Optima Bold", "Optima-Bold" },
	{ "Optima Regular", "Optima-Regular" },
	{ "P052 Bold", "P052-Bold" },
	{ "P052 Bold Italic", "P052-BoldItalic" },
	{ "P052 Italic", "P052-Italic" },
	{ "P052 Roman", "P052-Roman" },
	{ "Palatino Linotype Bold", "PalatinoLinotype-Bold" },
	{ "Palatino Linotype Bold Italic", "PalatinoLinotype-BoldItalic" },
	{ "Palatino Linotype Italic", "PalatinoLinotype-Italic" },
	{ "Palatino Linotype Regular", "PalatinoLinotype-Roman" },
	{ "Segoe UI Bold", "SegoeUI-Bold" },
	{ "Segoe UI Regular", "SegoeUI" },
	{ "Standard Symbols PS Regular", "StandardSymbolsPS" },
	{ "Symbol Regular", "Symbol" },
	{ "Tahoma Bold", "Tahoma-Bold" },
	{ "Tahoma Regular", "Tahoma" },
	{ "Times Bold", "Times-Bold" },
	{ "Times Bold Italic", "Times-BoldItalic" },
	{ "Times Italic", "Times-Italic" },
	{ "Times New Roman Bold", "TimesNewRomanPS-BoldMT" },
	{ "Times New Roman Bold Italic", "TimesNewRomanPS-BoldItalicMT" },
	{ "Times New Roman Italic", "TimesNewRomanPS-ItalicMT" },
	{ "Times New Roman Regular", "TimesNewRomanPSMT" },
	{ "Times Roman", "Times-Roman" },
	{ "Trebuchet MS Bold", "TrebuchetMS-Bold" },
	{ "Trebuchet MS Bold Italic", "Trebuchet-BoldItalic" },
	{ "Trebuchet MS Italic", "TrebuchetMS-Italic" },
	{ "Trebuchet MS Regular", "TrebuchetMS" },
	{ "URW Bookman Demi", "URWBookman-Demi" },
	{ "URW Bookman Demi Italic", "URWBookman-DemiItalic" },
	{ "URW Bookman Light", "URWBookman-Light" },
	{ "URW Bookman Light Italic", "URWBookman-LightItalic" },
	{ "URW Gothic Book", "URWGothic-Book" },
	{ "URW Gothic Book Oblique", "URWGothic-BookOblique" },
	{ "URW Gothic Demi", "URWGothic-Demi" },
	{ "URW Gothic Demi Oblique", "URWGothic-DemiOblique" },
	{ "Univers 55 Roman", "Univers" },
	{ "Univers 65 Bold", "Univers-Bold" },
	{ "Verdana Bold", "Verdana-Bold" },
	{ "Verdana Bold Italic", "Verdana-BoldItalic" },
	{ "Verdana Italic", "Verdana-Italic" },
	{ "Verdana Regular", "Verdana" },
	{ "Wingdings Regular", "Wingdings-Regular" },
	{ "Z003 Medium Italic", "Z003-MediumItalic" },
	{ "Zapf Dingbats Regular", "ZapfDingbats" },
	{ "Apple Color Emoji Regular", "AppleColorEmoji" },
	{ "", "" },
};

// Font files the kit can read; other formats (Type 1, bitmaps) keep their
// PostScript names, which the kit finds through the font catalogue itself.
bool kit_readable(const std::string& path)
{
	static const char* const kExtensions[] = { ".ttf", ".otf", ".ttc", ".otc" };
	std::string lower = path;
	std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
	for (const char* ext : kExtensions) {
		const size_t n = std::char_traits<char>::length(ext);
		if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0)
			return true;
	}
	return false;
}

// The installed font files as "fc-list : file" names them, sorted so that
// the outcome does not depend on the catalogue's order.
std::vector<std::string> installed_font_files()
{
	std::vector<std::string> files;
	// The process's one catalogue, which the kit's font lookup lists too.
	FcConfig* cfg = FcConfigGetCurrent();
	if (!cfg)
		return files;
	FcPattern* pat = FcPatternCreate();
	FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
	FcFontSet* fs = FcFontList(cfg, pat, os);
	for (int i = 0; fs && i < fs->nfont; ++i) {
		FcChar8* file = nullptr;
		if (FcPatternGetString(fs->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
			files.emplace_back(reinterpret_cast<const char*>(file));
	}
	if (fs)
		FcFontSetDestroy(fs);
	FcObjectSetDestroy(os);
	FcPatternDestroy(pat);
	std::sort(files.begin(), files.end());
	files.erase(std::unique(files.begin(), files.end()), files.end());
	return files;
}

// Kit names that equal the base name of an installed font file become that
// file's folder, "/" and base name (the kit finds the extension itself).
void resolve_installed_files()
{
	for (std::string line : installed_font_files()) {
		while (!line.empty() && line.front() == ':')
			line.erase(0, 1);
		while (!line.empty() && line.back() == ':')
			line.pop_back();
		const size_t slash = line.rfind('/');
		if (slash == std::string::npos || !kit_readable(line))
			continue;
		std::string base = line.substr(slash + 1);
		const size_t dot = base.rfind('.');
		if (dot != std::string::npos)
			base.erase(dot);
		if (base.empty())
			continue;
		const cstring full(line.substr(0, slash) + "/" + base);
		const cstring cbase(base);
		if (!cfontnames::fMappings.empty() && cfontnames::fMissingFont == cbase)
			cfontnames::fMissingFont = full;
		for (auto& entry : cfontnames::fMappings)
			if (entry.second == cbase)
				entry.second = full;
	}
}

// The characters an installed font covers, found by its kit name: a file
// path without its extension, as the registry resolves names, or a
// PostScript name, and whether they hold every printable ASCII character.
// Null set when no installed font answers to it. Kept for the run
// (fontconfig owns the sets copied here; they live as long as the process).
struct installed_set {
	const FcCharSet* set = nullptr;
	bool ascii = false;
};

const installed_set& installed_charset(const std::string& kitName)
{
	static std::map<std::string, installed_set> stSets;
	// Mostly the same face asked for again and again (the missing-font face
	// for one chunk after another).
	static const std::pair<const std::string, installed_set>* stLast = nullptr;
	if (stLast && stLast->first == kitName)
		return stLast->second;
	if (const auto known = stSets.find(kitName); known != stSets.end()) {
		stLast = &*known;
		return known->second;
	}
	FcCharSet* found = nullptr;
	FcConfig* cfg = FcConfigGetCurrent();
	FcPattern* pat = FcPatternCreate();
	FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_POSTSCRIPT_NAME, FC_CHARSET, nullptr);
	FcFontSet* fs = cfg ? FcFontList(cfg, pat, os) : nullptr;
	for (int i = 0; fs && i < fs->nfont && !found; ++i) {
		FcChar8* file = nullptr;
		FcChar8* ps = nullptr;
		FcCharSet* set = nullptr;
		if (FcPatternGetCharSet(fs->fonts[i], FC_CHARSET, 0, &set) != FcResultMatch || !set)
			continue;
		bool same = FcPatternGetString(fs->fonts[i], FC_POSTSCRIPT_NAME, 0, &ps) == FcResultMatch && ps &&
			kitName == reinterpret_cast<const char*>(ps);
		if (!same && FcPatternGetString(fs->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file) {
			std::string path(reinterpret_cast<const char*>(file));
			const size_t dot = path.rfind('.'), slash = path.rfind('/');
			if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
				path.erase(dot);
			same = path == kitName;
		}
		if (same)
			found = FcCharSetCopy(set);
	}
	if (fs)
		FcFontSetDestroy(fs);
	FcObjectSetDestroy(os);
	FcPatternDestroy(pat);
	installed_set entry;
	entry.set = found;
	entry.ascii = found != nullptr;
	for (FcChar32 c = 0x21; c < 0x7F && entry.ascii; ++c)
		entry.ascii = FcCharSetHasChar(found, c);
	const auto made = stSets.insert_or_assign(kitName, entry).first;
	stLast = &*made;
	return made->second;
}

// Whether the installed font kitName has a glyph for every character of
// text that is drawn (controls and blanks aside); false for an empty text,
// whose script is not known.
bool covers(const cstring& kitName, const cstring& text)
{
	if (text.empty())
		return false;
	const installed_set& known = installed_charset(kitName);
	if (!known.set)
		return false;
	const std::string& s = text;
	for (size_t i = 0; i < s.size();) {
		const auto b = static_cast<unsigned char>(s[i]);
		if (b < 0x80) {
			// A printable ASCII character of a set that holds them all
			// needs no look.
			++i;
			if (b > 0x20 && b != 0x7F && !known.ascii && !FcCharSetHasChar(known.set, b))
				return false;
			continue;
		}
		FcChar32 c = 0;
		const int n = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(s.data() + i), &c, static_cast<int>(s.size() - i));
		if (n <= 0)
			return false;
		i += static_cast<size_t>(n);
		if (c > 0x20 && !(c >= 0x7F && c <= 0xA0) && c != 0xFEFF && c != 0x200B && !FcCharSetHasChar(known.set, c))
			return false;
	}
	return true;
}

// Runs one "select ..." statement over the file and hands each row's cells
// to row. Nodes that lack one of the columns give no row.
template <typename Row>
void select_rows(const cstring& path, const char* statement, size_t columns, Row row)
{
	cxmltree t(path, cxml::kParserDefault);
	t.fQuiet = true;
	t.send(statement);
	std::vector<cstring> cells(columns);
	for (cstring& c : cells)
		t >> c;
	if (!t.execute(false))
		return;
	while (t.fetch())
		row(cells);
}

void read_file(const cstring& path)
{
	select_rows(path, "select id, ps node fontnames.fontname", 2,
		[](const std::vector<cstring>& c) { cfontnames::fMappings[c[0]] = c[1]; });
	select_rows(path, "select id, linux node fontnames.fontname", 2,
		[](const std::vector<cstring>& c) { cfontnames::fMappings[c[0]] = c[1]; });
	select_rows(path, "select ps node fontnames.missing_font", 1,
		[](const std::vector<cstring>& c) { cfontnames::fMissingFont = c[0]; });
	select_rows(path, "select linux node fontnames.missing_font", 1,
		[](const std::vector<cstring>& c) { cfontnames::fMissingFont = c[0]; });
	select_rows(path, "select color node fontnames.missing_font", 1,
		[](const std::vector<cstring>& c) { cfontnames::fMissingFontColor = c[0]; });
	select_rows(path, "select id, asc, desc node fontnames.fontname", 3, [](const std::vector<cstring>& c) {
		cfontnames::fInfos.insert(new cfontnames::FontInfo(c[0], static_cast<double>(c[1]), static_cast<double>(c[2])));
	});
}

} // namespace

// The missing-font face when it is installed and covers the text being set,
// so that a Latin text is not set in the Thai default face; the text model's
// default font otherwise (it covers Thai and Latin), and when no text is
// being set.
const cstring& cfontnames::substitute_for(const cstring& text)
{
	const cstring& face = fMissingFont;
	// Asked for every chunk written in a substitute: the literal is not
	// measured and compared through a call each time.
	if (!face.empty() && std::string_view(face) != "undef_" && covers(face, text))
		return face;
	return ctextmodel::stDefaultFont;
}

cstring cfontnames::unescape(const cstring& name)
{
	// Names without a backslash (and without a zero byte, which ends the
	// name), nearly all of them, come back as they are.
	if (name.find('\\') == std::string::npos && name.find('\0') == std::string::npos)
		return name;
	std::string out;
	const std::string in(name.c_str());
	for (size_t i = 0; i < in.size(); ++i) {
		if (in[i] != '\\') {
			out += in[i];
		} else if (i + 1 < in.size() && in[i + 1] == '\\') {
			out += '\\';
			++i;
		}
	}
	return cstring(out);
}

ErrorCode cfontnames::register_(const cstring& path)
{
	fMappings.clear();
	// Nothing holds a correction across registrations (it happens before any
	// document opens), so the old records are freed rather than dropped.
	fInfos.clear(true);
	for (const FontMap* row = stFontMaps; row->idname[0]; ++row)
		fMappings[cstring(row->idname)] = cstring(row->psname);

	ErrorCode result = 0;
	const cstring files[2] = { ICoreServiceUtils::get_apppath(1, cstring()) + "/fontnames_default.xml", path };
	for (int i = 0; i < 2; ++i) {
		if (files[i].empty())
			continue;
		cfile f(files[i]);
		if (regular_file::check(std::string(f.fullpath().c_str())) == 0)
			read_file(f.fullpath());
		else
			result = kFileNotFound;
		if (i == 0)
			result = 0;
	}
	resolve_installed_files();
	return result;
}

cstring cfontnames::load_options(const cstring& in_idfont)
{
	cstring options("keepfont=true");
	if (FontInfo* info = get_info(in_idfont)) {
		const int asc = static_cast<int>(100.0 * info->fAsc + 0.5);
		const int desc = static_cast<int>(100.0 * info->fDesc + 0.5);
		options += cstring(nullptr, " ascender=%d descender=%d", asc, -desc);
	}
	return options;
}

cstring cfontnames::get_postscript_name(const cstring& in_idfont, PDF* p, int32& substitionLevel, bool doLoad,
	int* fontid, ctextmodel* owner)
{
	if (fontid)
		*fontid = -1;
	bool warned = false;
	substitionLevel = 0;

	const cstring name = unescape(in_idfont);
	cstring result = fMappings[name];
	if (!doLoad)
		return result;

	if (result.empty()) {
		substitionLevel = 1;
		auto def = fMappings.find(cstring());
		result = def == fMappings.end() ? cstring() : def->second;
		// "undef_" as the default entry means: no default and no warning
		// for it; the text model's default font follows.
		if (result == "undef_")
			result = cstring();
		else
			show_warning(in_idfont, result, 1, warned, owner);
	}
	if (result.empty()) {
		substitionLevel = 2;
		result = substitute_for(::text::current_chunk());
		show_warning(in_idfont, result, 2, warned, owner);
	}

	if (p) {
		// Loaded into every kit document asked for, each keeping its fonts
		// apart (the kit answers a font it holds already by its name): the
		// first load sets the corrections. A font that cannot be loaded
		// answers -1 here (the kit's error frame is not the place for a
		// missing font; the substitute is).
		const cstring options = load_options(in_idfont) + " errorpolicy=return";
		const int handle = PDF_load_font(p, result.c_str(), 0, "auto", options.c_str());
		if (fontid)
			*fontid = handle;
		if (handle == -1) {
			if (!find_fontname(&fFailedFonts, result, true))
				CAlert::ErrorAlert(
					cstring(nullptr, "Cannot load font '%s', please check font installation.", result.c_str()));
			if (!fMissingFont.empty() && fMissingFont != "undef_") {
				substitionLevel = 3;
				show_warning(in_idfont, fMissingFont, 3, warned, owner);
				result = fMissingFont;
			}
		}
	}

	if (warned && !fFontHelpMessage) {
		CAlert::InformationAlert("\tTo define font name mappings, edit fontnames_default.xml");
		CAlert::InformationAlert("\tor your local fontnames.xml");
		CAlert::InformationAlert("\tSee manual for more informations:");
		CAlert::InformationAlert("\t-> YOUR_DOCU_FOLDER/InDesign/Plugins/vomra_pdf.html#Schriften");
		fFontHelpMessage = true;
	}
	return result;
}

void cfontnames::show_warning(const cstring& fname, const cstring& substition, int32 substitionLevel,
	bool& always_show, ctextmodel* owner)
{
	if (substition.empty() || gSuppressFontWarning)
		return;
	StringList* list = substitionLevel == 3 ? &fMissingFonts : &fWarnedFonts;
	if (find_fontname(list, fname, true) && !always_show)
		return;
	always_show = true;

	cstring text;
	if (substitionLevel == 3)
		text = cstring(nullptr, "Font not found : '%s', using '%s'.", fname.c_str(), substition.c_str());
	else
		text = cstring(nullptr, "No post script name found for font '%s', using '%s'.", fname.c_str(),
			substition.c_str());
	if (!gCurrentTextChunk.empty()) {
		const std::string chunk(gCurrentTextChunk.c_str());
		std::string quoted = chunk;
		if (quoted.size() > 32) {
			quoted.resize(32);
			quoted += "...";
		}
		const UIDList frames = owner ? owner->QueryFrameList() : UIDList();
		const int32 frame = frames.Length() > 0 ? frames.At(0).Get() : 0;
		if (frame != 0)
			text += cstring(nullptr, " Font used in frame %d for text '%s'.", static_cast<int>(frame),
				quoted.c_str());
		else
			text += cstring(nullptr, " Font used for text '%s'.", quoted.c_str());
	}
	CAlert::WarningAlert(text);
}

cstring cfontnames::get_id_name(const cstring& psname)
{
	for (const auto& entry : fMappings)
		if (entry.second == psname)
			return entry.first;
	return cstring();
}

cfontnames::FontInfo* cfontnames::get_info(const cstring& in_idfont)
{
	if (fInfos.length() == 0)
		return nullptr;
	const cstring name = unescape(in_idfont);
	for (SInt32 i = fInfos.length() - 1; i >= 0; --i) {
		FontInfo* info = fInfos.get_object(i);
		if (info && info->fIDName == name)
			return info;
	}
	return nullptr;
}

bool cfontnames::find_fontname(StringList* li, const cstring& n, bool autoAppend)
{
	if (!li)
		return false;
	for (SInt32 i = 0; i < li->length(); ++i) {
		cstring* s = li->get_object(i);
		if (s && *s == n)
			return true;
	}
	if (autoAppend)
		li->insert(new cstring(n));
	return false;
}
