#include "pdfkit/kit_font.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/optlist.h"

#include <qpdf/QPDF.hh>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb-subset.h>
#include <harfbuzz/hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

namespace pdfkit {

const std::string font::kTrueType = "TrueType";
const std::string font::kOpenType = "OpenType";

namespace {

// The standard 14 PDF fonts and the URW base35 fonts that stand in for them.
const struct {
	const char* name;
	const char* urw;
} kStandard14[] = {
	{ "Courier", "NimbusMonoPS-Regular" },
	{ "Courier-Bold", "NimbusMonoPS-Bold" },
	{ "Courier-Oblique", "NimbusMonoPS-Italic" },
	{ "Courier-BoldOblique", "NimbusMonoPS-BoldItalic" },
	{ "Helvetica", "NimbusSans-Regular" },
	{ "Helvetica-Bold", "NimbusSans-Bold" },
	{ "Helvetica-Oblique", "NimbusSans-Italic" },
	{ "Helvetica-BoldOblique", "NimbusSans-BoldItalic" },
	{ "Times-Roman", "NimbusRoman-Regular" },
	{ "Times-Bold", "NimbusRoman-Bold" },
	{ "Times-Italic", "NimbusRoman-Italic" },
	{ "Times-BoldItalic", "NimbusRoman-BoldItalic" },
	{ "Symbol", "StandardSymbolsPS" },
	{ "ZapfDingbats", "D050000L" },
};

const char* kExtensions[] = { ".ttf", ".otf", ".ttc", ".otc", ".TTF", ".OTF", ".TTC", ".OTC" };

const char* kEncodings[] = { "auto", "unicode", "winansi", "cp1252", "iso8859-1", "builtin", "host" };

// Tables a PDF viewer never reads from an embedded font.
const hb_tag_t kDroppedTables[] = {
	HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
	HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
	HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'), HB_TAG('k', 'e', 'r', 'x'),
	HB_TAG('D', 'S', 'I', 'G'), HB_TAG('m', 'o', 'r', 't'), HB_TAG('v', 'h', 'e', 'a'),
	HB_TAG('v', 'm', 't', 'x'),
};

bool is_regular_file(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_font_extension(const std::string& name)
{
	for (const char* ext : kExtensions) {
		size_t n = strlen(ext);
		if (name.size() > n && name.compare(name.size() - n, n, ext) == 0)
			return true;
	}
	return false;
}

std::string lower(std::string s)
{
	for (char& c : s)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return s;
}

// The process-wide table of installed fonts, read once from fontconfig.
struct installed_fonts {
	struct entry {
		std::string path;
		unsigned index;
	};
	std::map<std::string, entry> byPsName, byPsLower, byFullName;
	// "family:style" in lower case, as fontconfig patterns write it.
	std::map<std::string, entry> byFamilyStyle;
	// A family alone: its upright regular face (rank: lower is better).
	std::map<std::string, std::pair<int, entry>> byFamily;
};

// How well a style name stands for a family's plain face; -1 for a style that
// does not.
int regular_rank(const std::string& style)
{
	static const char* const kRegular[] = { "regular", "book", "roman", "normal", "medium" };
	for (int i = 0; i < 5; ++i)
		if (style == kRegular[i])
			return i;
	return -1;
}

void keep_better(std::map<std::string, installed_fonts::entry>& map, const std::string& key,
		const installed_fonts::entry& e)
{
	// The same name in several files: the lexically first path wins, so the
	// choice does not depend on fontconfig's order.
	auto it = map.find(key);
	if (it == map.end() || e.path < it->second.path)
		map[key] = e;
}

const installed_fonts& installed()
{
	static installed_fonts table;
	static std::once_flag once;
	std::call_once(once, [] {
		// fontconfig's current catalogue, loaded once a process (the
		// program's font names list its files too) and kept by fontconfig.
		FcConfig* cfg = FcConfigGetCurrent();
		if (!cfg)
			return;
		FcPattern* pat = FcPatternCreate();
		FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_FAMILY, FC_STYLE, nullptr);
		FcFontSet* fs = FcFontList(cfg, pat, os);
		for (int i = 0; fs && i < fs->nfont; ++i) {
			FcPattern* f = fs->fonts[i];
			FcChar8* file = nullptr;
			if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !file)
				continue;
			std::string path = reinterpret_cast<const char*>(file);
			if (!has_font_extension(path))
				continue;
			int index = 0;
			FcPatternGetInteger(f, FC_INDEX, 0, &index);
			// Variable-font instances carry the instance number in the upper bits.
			installed_fonts::entry e { path, static_cast<unsigned>(index) & 0xFFFF };
			if ((static_cast<unsigned>(index) >> 16) != 0)
				continue;
			FcChar8* ps = nullptr;
			if (FcPatternGetString(f, FC_POSTSCRIPT_NAME, 0, &ps) == FcResultMatch && ps) {
				std::string s = reinterpret_cast<const char*>(ps);
				keep_better(table.byPsName, s, e);
				keep_better(table.byPsLower, lower(s), e);
			}
			FcChar8* full = nullptr;
			for (int n = 0; FcPatternGetString(f, FC_FULLNAME, n, &full) == FcResultMatch && full; ++n)
				keep_better(table.byFullName, lower(reinterpret_cast<const char*>(full)), e);
			FcChar8* family = nullptr;
			for (int n = 0; FcPatternGetString(f, FC_FAMILY, n, &family) == FcResultMatch && family; ++n) {
				const std::string fam = lower(reinterpret_cast<const char*>(family));
				FcChar8* style = nullptr;
				for (int m = 0; FcPatternGetString(f, FC_STYLE, m, &style) == FcResultMatch && style; ++m) {
					const std::string sty = lower(reinterpret_cast<const char*>(style));
					keep_better(table.byFamilyStyle, fam + ":" + sty, e);
					const int rank = regular_rank(sty);
					if (rank < 0)
						continue;
					auto it = table.byFamily.find(fam);
					if (it == table.byFamily.end() || rank < it->second.first ||
						(rank == it->second.first && e.path < it->second.second.path))
						table.byFamily[fam] = { rank, e };
				}
			}
		}
		if (fs)
			FcFontSetDestroy(fs);
		FcObjectSetDestroy(os);
		FcPatternDestroy(pat);
	});
	return table;
}

}  // namespace

// --- font ---------------------------------------------------------------------

font::font(const std::string& path, unsigned index, const std::string& encoding, const optlist& opts)
	: fPath(path), fIndex(index), fEncoding(encoding)
{
	FT_Library lib = nullptr;
	if (FT_Init_FreeType(&lib) != 0)
		fail(kErrInternal, "FreeType cannot be started");
	FT_Face face = nullptr;
	if (FT_New_Face(lib, path.c_str(), index, &face) != 0) {
		FT_Done_FreeType(lib);
		fail(kErrFontFormat, "Font file '" + path + "' cannot be read");
	}
	bool sfnt = FT_IS_SFNT(face);
	const char* format = FT_Get_Font_Format(face);
	std::string fmt = format ? format : "";
	const char* ps = FT_Get_Postscript_Name(face);
	fPsName = ps ? ps : "";
	fUpem = face->units_per_EM ? face->units_per_EM : 1000;
	double k = 1000.0 / fUpem;
	fBBox[0] = face->bbox.xMin * k;
	fBBox[1] = face->bbox.yMin * k;
	fBBox[2] = face->bbox.xMax * k;
	fBBox[3] = face->bbox.yMax * k;
	if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
		fItalicAngle = post->italicAngle / 65536.0;
	FT_Done_Face(face);
	FT_Done_FreeType(lib);
	if (!sfnt || (fmt != "TrueType" && fmt != "CFF"))
		fail(kErrFontFormat, "Font file '" + path + "' is a " + (fmt.empty() ? "unknown" : fmt) +
				" font; only TrueType and OpenType fonts can be used");

	hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
	if (!blob)
		fail(kErrFontFormat, "Font file '" + path + "' cannot be read");
	fFace = hb_face_create(blob, index);
	hb_blob_destroy(blob);
	hb_blob_t* cff = hb_face_reference_table(fFace, HB_TAG('C', 'F', 'F', ' '));
	hb_blob_t* glyf = hb_face_reference_table(fFace, HB_TAG('g', 'l', 'y', 'f'));
	fCFF = hb_blob_get_length(cff) > 0;
	bool tt = hb_blob_get_length(glyf) > 0;
	hb_blob_destroy(cff);
	hb_blob_destroy(glyf);
	if (!fCFF && !tt) {
		hb_face_destroy(fFace);
		fFace = nullptr;
		fail(kErrFontFormat, "Font file '" + path + "' has no TrueType or CFF outlines");
	}
	hb_face_make_immutable(fFace);
	fFont = hb_font_create(fFace);
	hb_font_set_scale(fFont, static_cast<int>(fUpem), static_cast<int>(fUpem));
	hb_font_make_immutable(fFont);
	fNumGlyphs = hb_face_get_glyph_count(fFace);

	auto metric = [&](hb_ot_metrics_tag_t tag) {
		hb_position_t v = 0;
		hb_ot_metrics_get_position_with_fallback(fFont, tag, &v);
		return v * k;
	};
	fAscender = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER);
	fDescender = metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER);
	fCapHeight = metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
	fXHeight = metric(HB_OT_METRICS_TAG_X_HEIGHT);
	if (fDescender > 0)
		fDescender = -fDescender;
	// Metric options are percentages of the font size (what the font-name
	// registry writes: 100 x a fraction); kept in thousandths.
	double v = 0;
	if (opts.get_number("ascender", v))
		fAscender = 10.0 * v;
	if (opts.get_number("descender", v))
		fDescender = 10.0 * v;
	if (opts.get_number("capheight", v))
		fCapHeight = 10.0 * v;
	if (opts.get_number("xheight", v))
		fXHeight = 10.0 * v;

	if (fPsName.empty()) {
		size_t slash = path.find_last_of('/');
		fPsName = path.substr(slash == std::string::npos ? 0 : slash + 1);
	}
	// A PDF name without blanks or delimiters; the subset tag goes in front.
	for (char& c : fPsName)
		if (c <= ' ' || c > '~' || strchr("()<>[]{}/%#", c))
			c = '-';
}

// The HarfBuzz features of a text state, read once per feature list.
struct font::feature_cache {
	bool kerning = true;
	std::string text;
	std::vector<hb_feature_t> features;
};

namespace {

// The big-endian numbers of a font table, 0 (and ok false) beyond its end.
struct table_reader {
	hb_blob_t* blob;
	const char* data = nullptr;
	unsigned len = 0;
	bool ok = true;
	table_reader(hb_face_t* face, hb_tag_t tag) : blob(hb_face_reference_table(face, tag))
	{
		data = hb_blob_get_data(blob, &len);
	}
	~table_reader() { hb_blob_destroy(blob); }
	table_reader(const table_reader&) = delete;
	table_reader& operator=(const table_reader&) = delete;
	size_t u16(size_t at)
	{
		if (at + 2 > len) {
			ok = false;
			return 0;
		}
		return static_cast<size_t>(static_cast<unsigned char>(data[at]) << 8 | static_cast<unsigned char>(data[at + 1]));
	}
	size_t u32(size_t at) { return u16(at) << 16 | u16(at + 2); }
};

// Per lookup of the font's GPOS table: whether it only moves the first glyph
// of two that follow each other, by their pair alone (pair positioning with
// no value for the second glyph, which then starts the next pair, that skips
// no base glyph or ligature).
std::vector<bool> pair_only_lookups(hb_face_t* face)
{
	std::vector<bool> out;
	table_reader t(face, HB_OT_TAG_GPOS);
	if (t.len >= 10 && t.u16(0) == 1) {
		const size_t list = t.u16(8);
		out.assign(t.ok ? t.u16(list) : 0, false);
		for (size_t k = 0; k < out.size(); ++k) {
			const size_t lookup = list + t.u16(list + 2 + 2 * k);
			const size_t type = t.u16(lookup), flags = t.u16(lookup + 2), subtables = t.u16(lookup + 4);
			bool pairOnly = t.ok && subtables > 0 && (flags & 0x0006) == 0 && (type == 2 || type == 9);
			for (size_t s = 0; s < subtables && pairOnly; ++s) {
				size_t sub = lookup + t.u16(lookup + 6 + 2 * s);
				if (type == 9) {
					// An extension: format 1, the lookup type, a 32-bit offset.
					pairOnly = t.u16(sub) == 1 && t.u16(sub + 2) == 2;
					sub += t.u32(sub + 4);
				}
				// posFormat, coverage, valueFormat1, valueFormat2.
				pairOnly = pairOnly && t.u16(sub + 6) == 0 && t.ok;
			}
			out[k] = pairOnly && t.ok;
		}
	}
	return out;
}

// The characters from the blank to the tilde whose glyphs (gid, mapped) a
// coverage table lists.
void covered_chars(table_reader& t, size_t cov, const uint32_t* gid, const uint64_t* mapped, uint64_t* out)
{
	auto add_range = [&](size_t first, size_t last) {
		for (char32_t c = 0x20; c < 0x7F; ++c)
			if ((mapped[c >> 6] >> (c & 63) & 1) && gid[c] >= first && gid[c] <= last)
				out[c >> 6] |= uint64_t(1) << (c & 63);
	};
	const size_t format = t.u16(cov), count = t.u16(cov + 2);
	for (size_t i = 0; i < count && t.ok; ++i) {
		if (format == 1) {
			const size_t g = t.u16(cov + 4 + 2 * i);
			add_range(g, g);
		} else if (format == 2) {
			add_range(t.u16(cov + 4 + 6 * i), t.u16(cov + 6 + 6 * i));
		} else {
			t.ok = false;
		}
	}
}

// Per lookup of a GSUB or GPOS table: the characters from the blank to the
// tilde at whose glyphs the lookup can begin to apply (those of the first
// coverage of its subtables: every lookup reads the glyph it starts at
// there), or none known (not read: the lookup may start anywhere).
struct lookup_starts {
	bool known = false;
	uint64_t chars[2] = { 0, 0 };
};
std::vector<lookup_starts> starts_of_lookups(hb_face_t* face, hb_tag_t tag, const uint32_t* gid, const uint64_t* mapped)
{
	std::vector<lookup_starts> out;
	table_reader t(face, tag);
	const bool gpos = tag == HB_OT_TAG_GPOS;
	const size_t contextType = gpos ? 7 : 5, chainType = gpos ? 8 : 6, extensionType = gpos ? 9 : 7;
	if (t.len >= 10 && t.u16(0) == 1) {
		const size_t list = t.u16(8);
		out.resize(t.ok ? t.u16(list) : 0);
		for (size_t k = 0; k < out.size() && t.ok; ++k) {
			const size_t lookup = list + t.u16(list + 2 + 2 * k);
			const size_t type = t.u16(lookup), subtables = t.u16(lookup + 4);
			bool known = t.ok;
			for (size_t s = 0; s < subtables && known; ++s) {
				size_t sub = lookup + t.u16(lookup + 6 + 2 * s);
				size_t subType = type;
				if (type == extensionType) {
					known = t.u16(sub) == 1;
					subType = t.u16(sub + 2);
					sub += t.u32(sub + 4);
				}
				const size_t format = t.u16(sub);
				size_t cov = 0;
				if (subType == extensionType || subType == 0 || subType > 8) {
					known = false;
				} else if ((subType == contextType || subType == chainType) && format == 3) {
					// Format 3 lists a coverage per glyph of its input: the first.
					const size_t before = subType == chainType ? 2 + 2 * t.u16(sub + 2) : 0;
					known = known && t.u16(sub + 2 + before) > 0;
					cov = t.u16(sub + 4 + before + (subType == chainType ? 0 : 2));
				} else {
					known = known && (subType == contextType || subType == chainType ? format == 1 || format == 2 : true);
					cov = t.u16(sub + 2);
				}
				if (known && cov > 0)
					covered_chars(t, sub + cov, gid, mapped, out[k].chars);
				else
					known = false;
				known = known && t.ok;
			}
			out[k].known = known;
		}
	}
	if (!t.ok)
		out.clear();
	return out;
}

// Whether the font's kern table (of the OpenType form) only kerns pairs of
// glyphs (its subtables of formats 0 and 2).
bool kerns_pairs_only(hb_face_t* face)
{
	table_reader t(face, HB_TAG('k', 'e', 'r', 'n'));
	bool pairs = t.len >= 4 && t.u16(0) == 0;
	for (size_t k = 0, count = t.u16(2), at = 4; pairs && k < count; ++k) {
		// version, length, coverage (format in its high byte).
		const size_t length = t.u16(at + 2), format = t.u16(at + 4) >> 8;
		pairs = t.ok && length >= 6 && (format == 0 || format == 2);
		at += length;
	}
	return pairs;
}

}  // namespace

// Plain text: characters from the blank to the tilde, each of a glyph
// that is no mark and at which no GSUB or GPOS lookup of the shaping plan
// can start (a lookup starts only at a glyph of its first coverage) but
// lookups of pairs, shaped left to right by the default shaper of a font
// without tables that shape beyond GSUB and GPOS (AAT, trak; a kern table
// only of pairs). HarfBuzz gives such text a glyph per character (its
// nominal glyph, with its advance and no offsets), each a cluster of its
// own, and adds to the glyphs of each pair what pair kerning gives them:
// what HarfBuzz does to the two shaped alone (asked once per pair). The font
// gives it so without shaping the text.
struct font::plain_shaping {
	static constexpr size_t kPlans = 8;  // plans told apart, the oldest replaced
	static constexpr size_t kPrintable = 0x7F - 0x20;
	bool possible = false;
	std::vector<bool> pairOnly;  // per GPOS lookup (pair_only_lookups)
	std::vector<lookup_starts> gsubStarts, gposStarts;  // per lookup (starts_of_lookups)
	bool kernTable = false;      // the font has a kern table of pairs
	hb_buffer_t* pairBuffer = nullptr;
	// Per character below 128: its glyph and advance (font units), and
	// whether it has a glyph that is no mark.
	uint32_t gid[128] = {};
	int32_t advance[128] = {};
	uint64_t mapped[2] = { 0, 0 };
	hb_script_t script[128] = {};  // HarfBuzz's script of each character
	struct plan {
		hb_segment_properties_t props;
		bool kerning = true;
		std::string features;
		uint64_t plain[2] = { 0, 0 };  // the characters plain in text of this plan
		// The characters whose glyphs only lookups of pairs (pairOnly, the kern
		// table) read: a pair such a character begins moves its two glyphs by
		// what HarfBuzz does to them shaped alone (pairs, asked once).
		uint64_t paired[2] = { 0, 0 };
		struct pair_pos {
			bool known = false, usable = false;
			bool moves = false;  // usable, and it moves a glyph
			// What the pair adds to the advance and offsets of its glyphs.
			hb_position_t advance[2] = { 0, 0 }, xoff[2] = { 0, 0 }, yoff[2] = { 0, 0 };
		};
		std::vector<pair_pos> pairs;  // [(first - 0x20) * kPrintable + second - 0x20]
	};
	std::vector<plan> plans;
	size_t next = 0;
	struct moved_glyph {
		hb_position_t advance = 0, xoff = 0, yoff = 0;
	};
	std::vector<moved_glyph> moves;  // shape_plainly's, kept for its storage

	explicit plain_shaping(hb_face_t* face, hb_font_t* font, unsigned numGlyphs)
	{
		for (hb_tag_t tag : { HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'), HB_TAG('k', 'e', 'r', 'x'),
				 HB_TAG('k', 'e', 'r', 'n'), HB_TAG('t', 'r', 'a', 'k') }) {
			hb_blob_t* table = hb_face_reference_table(face, tag);
			const bool present = hb_blob_get_length(table) > 0;
			hb_blob_destroy(table);
			// A kern table of pairs may move any glyph followed by another:
			// every character is then one that pairs move.
			if (present && tag == HB_TAG('k', 'e', 'r', 'n') && kerns_pairs_only(face))
				kernTable = true;
			else if (present)
				return;
		}
		possible = true;
		pairOnly = pair_only_lookups(face);
		hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
		for (hb_codepoint_t c = 0x20; c < 0x7F; ++c) {
			script[c] = hb_unicode_script(unicode, c);
			hb_codepoint_t g = 0;
			if (!hb_font_get_nominal_glyph(font, c, &g) || g == 0 || g >= numGlyphs ||
					hb_ot_layout_get_glyph_class(face, g) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
				continue;
			gid[c] = g;
			advance[c] = hb_font_get_glyph_h_advance(font, g);
			mapped[c >> 6] |= uint64_t(1) << (c & 63);
		}
		gsubStarts = starts_of_lookups(face, HB_OT_TAG_GSUB, gid, mapped);
		gposStarts = starts_of_lookups(face, HB_OT_TAG_GPOS, gid, mapped);
	}
	// The plain characters of text of these properties and features.
	template <class Features>
	plan& plan_of(hb_font_t* font, const hb_segment_properties_t& props, const textstate& ts,
			const Features& features_of)
	{
		for (plan& pl : plans)
			if (hb_segment_properties_equal(&pl.props, &props) && pl.kerning == ts.kerning &&
					pl.features == ts.features)
				return pl;
		plan pl;
		pl.props = props;
		pl.kerning = ts.kerning;
		pl.features = ts.features;
		// The plan shaping takes: of the font's face and variation coordinates.
		hb_face_t* face = hb_font_get_face(font);
		unsigned coordCount = 0;
		const int* coords = hb_font_get_var_coords_normalized(font, &coordCount);
		const std::vector<hb_feature_t>& features = features_of();
		hb_shape_plan_t* sp = hb_shape_plan_create_cached2(face, &props, features.data(),
				static_cast<unsigned>(features.size()), coords, coordCount, nullptr);
		hb_set_t* lookups = hb_set_create();
		hb_set_t* touched = hb_set_create();
		hb_set_t* pairTouched = hb_set_create();
		hb_set_t* parts[4] = { hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create() };
		// The characters at which a lookup other than of pairs may start.
		uint64_t started[2] = { 0, 0 };
		for (hb_tag_t table : { HB_OT_TAG_GSUB, HB_OT_TAG_GPOS }) {
			const bool gpos = table == HB_OT_TAG_GPOS;
			const std::vector<lookup_starts>& starts = gpos ? gposStarts : gsubStarts;
			hb_set_clear(lookups);
			hb_ot_shape_plan_collect_lookups(sp, table, lookups);
			for (hb_codepoint_t l = HB_SET_VALUE_INVALID; hb_set_next(lookups, &l);) {
				const bool pairs = gpos && l < pairOnly.size() && pairOnly[l];
				if (!pairs && l < starts.size() && starts[l].known) {
					started[0] |= starts[l].chars[0];
					started[1] |= starts[l].chars[1];
					continue;
				}
				for (hb_set_t* part : parts)
					hb_set_clear(part);
				hb_ot_layout_lookup_collect_glyphs(face, table, l, parts[0], parts[1], parts[2], parts[3]);
				for (hb_set_t* part : parts)
					hb_set_union(pairs ? pairTouched : touched, part);
			}
		}
		for (hb_codepoint_t c = 0x20; c < 0x7F; ++c) {
			if (!(mapped[c >> 6] >> (c & 63) & 1) || hb_set_has(touched, gid[c]) || (started[c >> 6] >> (c & 63) & 1))
				continue;
			if (kernTable || hb_set_has(pairTouched, gid[c]))
				pl.paired[c >> 6] |= uint64_t(1) << (c & 63);
			else
				pl.plain[c >> 6] |= uint64_t(1) << (c & 63);
		}
		for (hb_set_t* part : parts)
			hb_set_destroy(part);
		hb_set_destroy(pairTouched);
		hb_set_destroy(touched);
		hb_set_destroy(lookups);
		hb_shape_plan_destroy(sp);
		if (plans.size() < kPlans) {
			plans.push_back(std::move(pl));
			return plans.back();
		}
		plans[next] = std::move(pl);
		plan& kept = plans[next];
		next = (next + 1) % kPlans;
		return kept;
	}
	~plain_shaping()
	{
		if (pairBuffer)
			hb_buffer_destroy(pairBuffer);
	}
	// How HarfBuzz moves the glyphs of a followed by b in text of the plan's
	// properties; unusable when it gives other glyphs, other clusters or a
	// vertical advance.
	const plan::pair_pos& pair(hb_font_t* font, plan& pl, char32_t a, char32_t b,
			const std::vector<hb_feature_t>& features)
	{
		if (pl.pairs.empty())
			pl.pairs.resize(kPrintable * kPrintable);
		plan::pair_pos& pp = pl.pairs[(a - 0x20) * kPrintable + (b - 0x20)];
		if (pp.known)
			return pp;
		pp.known = true;
		if (!pairBuffer)
			pairBuffer = hb_buffer_create();
		hb_buffer_t* buf = pairBuffer;
		hb_buffer_clear_contents(buf);
		const uint32_t text[2] = { a, b };
		hb_buffer_add_utf32(buf, text, 2, 0, 2);
		hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
		hb_buffer_set_segment_properties(buf, &pl.props);
		hb_shape(font, buf, features.data(), static_cast<unsigned>(features.size()));
		unsigned n = 0;
		const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
		const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
		pp.usable = n == 2 && info[0].codepoint == gid[a] && info[1].codepoint == gid[b] && info[0].cluster == 0 &&
				info[1].cluster == 1 && pos[0].y_advance == 0 && pos[1].y_advance == 0;
		if (pp.usable) {
			for (int k = 0; k < 2; ++k) {
				pp.advance[k] = pos[k].x_advance - advance[k == 0 ? a : b];
				pp.xoff[k] = pos[k].x_offset;
				pp.yoff[k] = pos[k].y_offset;
				pp.moves = pp.moves || pp.advance[k] != 0 || pp.xoff[k] != 0 || pp.yoff[k] != 0;
			}
		}
		return pp;
	}
};

bool font::shape_plainly(std::u32string_view text, const textstate& ts, glyph_run& run) const
{
	if (!fPlain)
		fPlain = std::make_unique<plain_shaping>(fFace, fFont, fNumGlyphs);
	plain_shaping& ps = *fPlain;
	if (!ps.possible)
		return false;
	// The properties HarfBuzz guesses for text whose script, direction or
	// language is not set: the script of its first character of a script
	// other than common, inherited and unknown, that script's direction
	// (left to right where it has none), the process's default language.
	hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
	if (!ts.script.empty())
		props.script = hb_script_from_string(ts.script.c_str(), -1);
	if (props.script == HB_SCRIPT_INVALID) {
		for (char32_t ch : text) {
			if (ch < 0x20 || ch >= 0x7F)
				return false;
			const hb_script_t sc = ps.script[ch];
			if (sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED && sc != HB_SCRIPT_UNKNOWN) {
				props.script = sc;
				break;
			}
		}
	}
	props.direction = hb_script_get_horizontal_direction(props.script);
	if (props.direction == HB_DIRECTION_INVALID)
		props.direction = HB_DIRECTION_LTR;
	if (!ts.language.empty())
		props.language = hb_language_from_string(ts.language.c_str(), -1);
	if (props.language == HB_LANGUAGE_INVALID)
		props.language = hb_language_get_default();
	if (props.direction != HB_DIRECTION_LTR ||
			!(props.script == HB_SCRIPT_LATIN || props.script == HB_SCRIPT_COMMON ||
					props.script == HB_SCRIPT_INHERITED || props.script == HB_SCRIPT_UNKNOWN ||
					props.script == HB_SCRIPT_INVALID))
		return false;
	plain_shaping::plan& pl = ps.plan_of(fFont, props, ts, [&]() -> const auto& { return features_of(ts); });
	bool paired = false;
	for (char32_t ch : text) {
		if (ch < 0x20 || ch >= 0x7F)
			return false;
		const uint64_t bit = uint64_t(1) << (ch & 63);
		if (pl.paired[ch >> 6] & bit)
			paired = true;
		else if (!(pl.plain[ch >> 6] & bit))
			return false;
	}
	const size_t n = text.size();
	// What the pairs add to each glyph's advance and offsets, for text with
	// characters that pairs move (HarfBuzz adds the moves of each pair).
	std::vector<plain_shaping::moved_glyph>& moved = ps.moves;
	if (paired) {
		moved.assign(n, plain_shaping::moved_glyph());
		// Pairs asked before are read in place; text whose pairs move no
		// glyph is shaped as text without pairs.
		bool anyMoves = false;
		for (size_t i = 0; i + 1 < n; ++i) {
			if (!(pl.paired[text[i] >> 6] >> (text[i] & 63) & 1))
				continue;
			const size_t at = (text[i] - 0x20) * plain_shaping::kPrintable + (text[i + 1] - 0x20);
			const plain_shaping::plan::pair_pos& pp = !pl.pairs.empty() && pl.pairs[at].known
					? pl.pairs[at]
					: ps.pair(fFont, pl, text[i], text[i + 1], features_of(ts));
			if (!pp.usable)
				return false;
			if (!pp.moves)
				continue;
			anyMoves = true;
			for (size_t k = 0; k < 2; ++k) {
				moved[i + k].advance += pp.advance[k];
				moved[i + k].xoff += pp.xoff[k];
				moved[i + k].yoff += pp.yoff[k];
			}
		}
		paired = anyMoves;
	}
	run.clusters.resize(n);
	run.glyphs.resize(n);
	const double k = 1000.0 / fUpem;
	for (size_t i = 0; i < n; ++i) {
		glyph_run::cluster& cl = run.clusters[i];
		cl.set_text(text.substr(i, 1));
		cl.actualtext = false;
		cl.unmapped = false;
		cl.notext = false;
		glyph_run::glyph& g = run.glyphs[i];
		g.gid = ps.gid[text[i]];
		g.cluster = i;
		if (paired) {
			g.advance = (ps.advance[text[i]] + moved[i].advance) * k;
			g.xoff = moved[i].xoff * k;
			g.yoff = moved[i].yoff * k;
		} else {
			g.advance = ps.advance[text[i]] * k;
			g.xoff = 0;
			g.yoff = 0;
		}
	}
	return true;
}

struct font::shaped_memo {
	// Texts up to kMaxChars characters, kSlots of them; a new text takes the
	// place of the one asked for longest ago, so that the few texts that
	// come again and again (a table's labels and quantities) stay while the
	// texts met once (prices, names) pass through the other places.
	static constexpr size_t kMaxChars = 24;
	static constexpr size_t kSlots = 16;
	struct entry {
		uint64_t key = 0;  // key_of the text and state
		uint64_t asked = 0;  // the memo's clock when it was kept or found last
		std::u32string text;
		bool kerning = true;
		std::string features, script, language;
		glyph_run run;
		bool same(uint64_t k, std::u32string_view t, const textstate& ts) const
		{
			return key == k && text == t && kerning == ts.kerning && features == ts.features &&
				script == ts.script && language == ts.language;
		}
	};
	entry slots[kSlots];
	size_t used = 0;
	uint64_t clock = 0;

	// A hash of the characters and the kerning flag: the texts of a kind
	// (prices, quantities) have the same length, the hash tells them apart
	// before their characters are compared.
	static uint64_t key_of(std::u32string_view t, const textstate& ts)
	{
		uint64_t h = 1469598103934665603ull ^ (ts.kerning ? 1u : 0u);
		for (char32_t ch : t)
			h = (h ^ static_cast<uint64_t>(ch)) * 1099511628211ull;
		return h;
	}
	const entry* find(uint64_t k, std::u32string_view t, const textstate& ts)
	{
		for (size_t i = 0; i < used; ++i)
			if (slots[i].same(k, t, ts)) {
				slots[i].asked = ++clock;
				return &slots[i];
			}
		return nullptr;
	}
	void keep(uint64_t k, std::u32string_view t, const textstate& ts, const glyph_run& run)
	{
		size_t at = used;
		if (used < kSlots) {
			++used;
		} else {
			at = 0;
			for (size_t i = 1; i < kSlots; ++i)
				if (slots[i].asked < slots[at].asked)
					at = i;
		}
		entry& e = slots[at];
		e.key = k;
		e.asked = ++clock;
		e.text = std::u32string(t);
		e.kerning = ts.kerning;
		e.features = ts.features;
		e.script = ts.script;
		e.language = ts.language;
		e.run = run;
	}
};

std::vector<unsigned> glyph_set::ids() const
{
	std::vector<unsigned> out;
	for (size_t w = 0; w < fBits.size(); ++w)
		for (uint64_t bits = fBits[w]; bits != 0; bits &= bits - 1)
			out.push_back(static_cast<unsigned>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
	return out;
}

font::~font()
{
	if (fBuffer)
		hb_buffer_destroy(fBuffer);
	if (fFont)
		hb_font_destroy(fFont);
	if (fFace)
		hb_face_destroy(fFace);
}

double font::ask_width(unsigned gid) const
{
	if (gid >= fNumGlyphs)
		return hb_font_get_glyph_h_advance(fFont, gid) * 1000.0 / fUpem;
	if (fAdvance.empty())
		fAdvance.assign(fNumGlyphs, kNoAdvance);
	int32_t& a = fAdvance[gid];
	if (a == kNoAdvance)
		a = hb_font_get_glyph_h_advance(fFont, gid);
	return a * 1000.0 / fUpem;
}

glyph_run font::shape(std::u32string_view text, const textstate& ts) const
{
	glyph_run run;
	shape(text, ts, run);
	return run;
}

const std::vector<hb_feature_t>& font::features_of(const textstate& ts) const
{
	if (!fFeatures || fFeatures->kerning != ts.kerning || fFeatures->text != ts.features) {
		if (!fFeatures)
			fFeatures = std::make_unique<feature_cache>();
		feature_cache& fc = *fFeatures;
		fc.kerning = ts.kerning;
		fc.text = ts.features;
		fc.features.clear();
		hb_feature_t f;
		if (!ts.kerning && hb_feature_from_string("-kern", -1, &f))
			fc.features.push_back(f);
		for (auto& item : optlist::split_items(ts.features)) {
			// "noliga" is the kit's way of writing HarfBuzz's "-liga".
			std::string feature = item;
			if (feature.size() == 6 && feature.compare(0, 2, "no") == 0)
				feature = "-" + feature.substr(2);
			if (hb_feature_from_string(feature.c_str(), -1, &f))
				fc.features.push_back(f);
		}
	}
	return fFeatures->features;
}

void font::shape(std::u32string_view text, const textstate& ts, glyph_run& run) const
{
	if (text.empty()) {
		run.glyphs.clear();
		run.clusters.clear();
		return;
	}
	// Plain text is shaped at less than the cost of keeping its run.
	if (!fAlwaysHarfBuzz && shape_plainly(text, ts, run)) {
		++fPlainCount;
		return;
	}
	const bool kept = text.size() <= shaped_memo::kMaxChars;
	const uint64_t key = kept ? shaped_memo::key_of(text, ts) : 0;
	if (kept) {
		if (!fShaped)
			fShaped = std::make_unique<shaped_memo>();
		else if (const shaped_memo::entry* e = fShaped->find(key, text, ts)) {
			run = e->run;
			return;
		}
	}
	if (!fBuffer)
		fBuffer = hb_buffer_create();
	hb_buffer_t* buf = fBuffer;
	hb_buffer_clear_contents(buf);
	hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
			0, static_cast<int>(text.size()));
	// Characters keep clusters of their own unless shaping merges them (a
	// ligature, a decomposition), which is what ToUnicode can express.
	hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
	if (!ts.script.empty())
		hb_buffer_set_script(buf, hb_script_from_string(ts.script.c_str(), -1));
	if (!ts.language.empty())
		hb_buffer_set_language(buf, hb_language_from_string(ts.language.c_str(), -1));
	hb_buffer_guess_segment_properties(buf);

	const std::vector<hb_feature_t>& features = features_of(ts);
	++fShapedCount;
	hb_shape(fFont, buf, features.data(), static_cast<unsigned>(features.size()));

	unsigned n = 0;
	hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
	hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
	// The clusters' starts, ascending, each once: glyphs in the order of
	// their text give them in one pass, others are sorted.
	std::vector<unsigned>& starts = fStarts;
	starts.clear();
	bool ascending = true;
	for (unsigned i = 0; i < n && ascending; ++i) {
		const unsigned cluster = info[i].cluster;
		if (starts.empty() || starts.back() < cluster)
			starts.push_back(cluster);
		else
			ascending = starts.back() == cluster;
	}
	if (!ascending) {
		starts.clear();
		for (unsigned i = 0; i < n; ++i)
			starts.push_back(info[i].cluster);
		std::sort(starts.begin(), starts.end());
		starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
	}
	run.clusters.resize(starts.size());
	for (size_t c = 0; c < starts.size(); ++c) {
		size_t end = c + 1 < starts.size() ? starts[c + 1] : text.size();
		glyph_run::cluster& cl = run.clusters[c];
		cl.set_text(std::u32string_view(text.data() + starts[c], end - starts[c]));
		cl.actualtext = false;
		cl.unmapped = false;
		cl.notext = false;
	}
	double k = 1000.0 / fUpem;
	run.glyphs.resize(n);
	size_t c = 0;
	for (unsigned i = 0; i < n; ++i) {
		glyph_run::glyph& g = run.glyphs[i];
		g.gid = info[i].codepoint;
		// Clusters mostly come in order: the one of the glyph before, or
		// the next, is found without a search.
		if (c < starts.size() && starts[c] == info[i].cluster) {
		} else if (c + 1 < starts.size() && starts[c + 1] == info[i].cluster) {
			++c;
		} else {
			c = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), info[i].cluster) - starts.begin());
		}
		g.cluster = c;
		g.advance = pos[i].x_advance * k;
		g.xoff = pos[i].x_offset * k;
		g.yoff = pos[i].y_offset * k;
		if (g.gid == 0)
			run.clusters[g.cluster].unmapped = true;
	}
	if (kept)
		fShaped->keep(key, text, ts, run);
}

void font::note_first_text(unsigned gid, const std::u32string& text)
{
	if (gid >= fTextOf.size())
		fTextOf.resize(std::max<size_t>(gid + 1, std::min<size_t>(fNumGlyphs, 2 * fTextOf.size())), 0);
	fTexts.push_back(text);
	fTextOf[gid] = static_cast<uint32_t>(fTexts.size());
}

inline bool font::note_text(unsigned gid, const std::u32string& text)
{
	const uint32_t slot = gid < fTextOf.size() ? fTextOf[gid] : 0;
	if (slot == 0) {
		// .notdef stands for no text: only ActualText can say it.
		if (gid == 0)
			return true;
		note_first_text(gid, text);
		return false;
	}
	// The glyph already stands for other text: only ActualText can say it.
	// Most texts are one character.
	const std::u32string& was = fTexts[slot - 1];
	if (was.size() != text.size())
		return true;
	return text.size() == 1 ? was[0] != text[0] : was != text;
}

void font::record(const glyph_run::glyph* glyphs, size_t count, glyph_run::cluster* clusters, size_t first,
	size_t end)
{
	// Mostly each glyph is a cluster of its own, in the order of the
	// clusters: glyph k stands for cluster first + k alone.
	bool own = count == end - first;
	for (size_t k = 0; own && k < count; ++k)
		own = glyphs[k].cluster == first + k;
	if (own) {
		for (size_t k = 0; k < count; ++k) {
			const unsigned gid = glyphs[k].gid;
			fUsed.insert(gid);
			glyph_run::cluster& cl = clusters[first + k];
			cl.actualtext = note_text(gid, cl.text);
		}
		return;
	}
	std::vector<int>& counts = fClusterGlyphs;
	std::vector<unsigned>& firstGid = fClusterFirst;
	counts.assign(end - first, 0);
	firstGid.assign(end - first, 0);
	for (size_t k = 0; k < count; ++k) {
		const glyph_run::glyph& g = glyphs[k];
		if (counts[g.cluster - first]++ == 0)
			firstGid[g.cluster - first] = g.gid;
		fUsed.insert(g.gid);
	}
	for (size_t c = first; c < end; ++c) {
		auto& cl = clusters[c];
		unsigned gid = firstGid[c - first];
		if (counts[c - first] == 0)
			continue;
		// A cluster of several glyphs needs ActualText too.
		const bool conflict = note_text(gid, cl.text);
		cl.actualtext = counts[c - first] > 1 || conflict;
	}
}

QPDFObjectHandle font::dict(QPDF& pdf)
{
	if (!fDict.isInitialized())
		fDict = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
	return fDict;
}

void font::reset_document()
{
	fDict = QPDFObjectHandle();
	fResName.clear();
	fUsed.clear();
	fTextOf.clear();
	fTexts.clear();
}

std::string font::subset_tag() const
{
	// FNV-1a over the name and the glyph set: the same subset gets the same tag.
	uint64_t h = 1469598103934665603ULL;
	auto mix = [&](unsigned char b) {
		h ^= b;
		h *= 1099511628211ULL;
	};
	for (char c : fPsName)
		mix(static_cast<unsigned char>(c));
	for (unsigned g : fUsed.ids())
		for (int i = 0; i < 4; ++i)
			mix(static_cast<unsigned char>(g >> (8 * i)));
	std::string tag;
	for (int i = 0; i < 6; ++i) {
		tag += static_cast<char>('A' + h % 26);
		h /= 26;
	}
	return tag;
}

std::string font::write_tounicode() const
{
	std::string s =
			"/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
			"/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
			"/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
			"1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
	std::vector<std::pair<unsigned, const std::u32string*>> entries;
	for (unsigned g : fUsed.ids())
		if (g < fTextOf.size() && fTextOf[g] != 0)
			entries.emplace_back(g, &fTexts[fTextOf[g] - 1]);
	// A CMap block holds at most 100 entries.
	for (size_t i = 0; i < entries.size(); i += 100) {
		size_t n = std::min<size_t>(100, entries.size() - i);
		s += std::to_string(n) + " beginbfchar\n";
		for (size_t j = i; j < i + n; ++j) {
			char gid[8];
			snprintf(gid, sizeof(gid), "%04X", entries[j].first & 0xFFFF);
			s += '<';
			s += gid;
			s += "> <";
			s += utf16be_hex(*entries[j].second);
			s += ">\n";
		}
		s += "endbfchar\n";
	}
	s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
	return s;
}

void font::write(QPDF& pdf)
{
	if (!fDict.isInitialized())
		return;
	fUsed.insert(0);

	hb_subset_input_t* in = hb_subset_input_create_or_fail();
	if (!in)
		fail(kErrMemory, "Out of memory while subsetting font '" + fPsName + "'");
	hb_set_t* glyphs = hb_subset_input_glyph_set(in);
	const std::vector<unsigned> used = fUsed.ids();
	for (unsigned g : used)
		hb_set_add(glyphs, g);
	hb_set_clear(hb_subset_input_unicode_set(in));
	hb_set_t* drop = hb_subset_input_set(in, HB_SUBSET_SETS_DROP_TABLE_TAG);
	for (hb_tag_t t : kDroppedTables)
		hb_set_add(drop, t);
	// Glyph ids are kept, so the content's CIDs are the glyph ids of the subset.
	hb_subset_input_set_flags(in, HB_SUBSET_FLAGS_RETAIN_GIDS);
	hb_face_t* sub = hb_subset_or_fail(fFace, in);
	hb_subset_input_destroy(in);
	if (!sub)
		fail(kErrFontSubset, "Font '" + fPsName + "' cannot be subset");
	hb_blob_t* blob = fCFF ? hb_face_reference_table(sub, HB_TAG('C', 'F', 'F', ' ')) : hb_face_reference_blob(sub);
	unsigned len = 0;
	const char* data = hb_blob_get_data(blob, &len);
	std::string program(data ? data : "", data ? len : 0);
	hb_blob_destroy(blob);
	hb_face_destroy(sub);
	if (program.empty())
		fail(kErrFontSubset, "Font '" + fPsName + "' gave an empty subset");

	std::string name = subset_tag() + "+" + fPsName;
	QPDFObjectHandle file = QPDFObjectHandle::newStream(&pdf, program);
	if (fCFF)
		file.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType0C"));
	else
		file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(program.size())));

	auto real = [](double v) { return QPDFObjectHandle::newReal(num(v, 3)); };
	QPDFObjectHandle desc = QPDFObjectHandle::newDictionary();
	desc.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
	desc.replaceKey("/FontName", QPDFObjectHandle::newName(pdf_name(name)));
	desc.replaceKey("/Flags", QPDFObjectHandle::newInteger(4 + (fItalicAngle != 0 ? 64 : 0)));
	QPDFObjectHandle bbox = QPDFObjectHandle::newArray();
	for (double v : fBBox)
		bbox.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(std::lround(v))));
	desc.replaceKey("/FontBBox", bbox);
	desc.replaceKey("/ItalicAngle", real(fItalicAngle));
	desc.replaceKey("/Ascent", real(fAscender));
	desc.replaceKey("/Descent", real(fDescender));
	desc.replaceKey("/CapHeight", real(fCapHeight));
	desc.replaceKey("/XHeight", real(fXHeight));
	desc.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
	desc.replaceKey(fCFF ? "/FontFile3" : "/FontFile2", file);

	QPDFObjectHandle widths = QPDFObjectHandle::newArray();
	for (size_t i = 0; i < used.size();) {
		size_t j = i;
		QPDFObjectHandle run = QPDFObjectHandle::newArray();
		while (j < used.size() && used[j] == used[i] + (j - i)) {
			run.appendItem(real(width(used[j])));
			++j;
		}
		widths.appendItem(QPDFObjectHandle::newInteger(used[i]));
		widths.appendItem(run);
		i = j;
	}

	QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
	cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
	cid.replaceKey("/Subtype", QPDFObjectHandle::newName(fCFF ? "/CIDFontType0" : "/CIDFontType2"));
	cid.replaceKey("/BaseFont", QPDFObjectHandle::newName(pdf_name(name)));
	cid.replaceKey("/CIDSystemInfo",
			QPDFObjectHandle::parse("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"));
	cid.replaceKey("/FontDescriptor", pdf.makeIndirectObject(desc));
	cid.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
	cid.replaceKey("/W", widths);
	if (!fCFF)
		cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

	QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
	descendants.appendItem(pdf.makeIndirectObject(cid));
	fDict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
	fDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
	fDict.replaceKey("/BaseFont", QPDFObjectHandle::newName(pdf_name(name)));
	fDict.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
	fDict.replaceKey("/DescendantFonts", descendants);
	fDict.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, write_tounicode()));
}

// --- fontlist -----------------------------------------------------------------

fontlist::fontlist() = default;
fontlist::~fontlist() = default;

font& fontlist::get(int handle)
{
	if (!valid(handle))
		fail(kErrHandle, "Font handle " + std::to_string(handle) + " is not valid");
	return *fFonts[handle];
}

const char* standard14_name(const std::string& psname)
{
	for (auto& s : kStandard14)
		if (psname == s.urw || psname == s.name)
			return s.name;
	return nullptr;
}

void fontlist::reset_document()
{
	for (auto& f : fFonts)
		f->reset_document();
}

bool fontlist::resolve(const std::string& requested, const std::vector<std::string>& searchpath,
		location& out)
{
	std::string name = requested;
	for (auto& s : kStandard14)
		if (name == s.name)
			name = s.urw;

	bool filelike = name.find('/') != std::string::npos || has_font_extension(name);
	auto try_file = [&](const std::string& base) {
		// A file named exactly is taken as it is (a file that is no usable
		// font then fails with its format); otherwise the font extensions are
		// tried.
		if (is_regular_file(base) && (filelike || has_font_extension(base))) {
			out.path = base;
			return true;
		}
		for (const char* ext : kExtensions) {
			if (is_regular_file(base + ext)) {
				out.path = base + ext;
				return true;
			}
		}
		return false;
	};
	out.index = 0;
	if (!name.empty() && name[0] == '/') {
		if (try_file(name))
			return true;
	} else {
		for (auto& folder : searchpath) {
			std::string base = folder;
			if (!base.empty() && base.back() != '/')
				base += '/';
			if (try_file(base + name))
				return true;
		}
		if (filelike && try_file(name))
			return true;
	}
	if (filelike)
		return false;

	const installed_fonts& fonts = installed();
	for (auto* map : { &fonts.byPsName, &fonts.byPsLower, &fonts.byFullName, &fonts.byFamilyStyle }) {
		std::string key = map == &fonts.byPsName ? name : lower(name);
		auto it = map->find(key);
		if (it != map->end()) {
			out.path = it->second.path;
			out.index = it->second.index;
			return true;
		}
	}
	auto fam = fonts.byFamily.find(lower(name));
	if (fam != fonts.byFamily.end()) {
		out.path = fam->second.second.path;
		out.index = fam->second.second.index;
		return true;
	}
	return false;
}

int fontlist::load(const std::string& name, const std::string& encoding, const optlist& opts,
		const std::vector<std::string>& searchpath)
{
	if (name.empty())
		fail(kErrParameter, "Font name must not be empty");
	const std::string given = encoding.empty() ? "auto" : encoding;
	bool known = false;
	for (const char* e : kEncodings)
		if (strcasecmp(e, given.c_str()) == 0)
			known = true;
	if (!known)
		fail(kErrParameter, "Encoding '" + given + "' is not supported (auto, unicode, winansi, builtin)");
	const std::string enc = lower(given);

	// A name found before names the same face again: only fonts that
	// loaded are remembered, so a font that was missing is looked for anew.
	std::string nameKey = name;
	for (const std::string& folder : searchpath)
		nameKey.append(1, '\0').append(folder);
	if (auto known = fByName.find(nameKey); known != fByName.end())
		return known->second;
	location loc;
	if (!resolve(name, searchpath, loc))
		fail(kErrFontNotFound, "Font '" + name + "' not found");
	// One handle per face: the encoding only says how byte text is read, and
	// the first load's encoding stays with the font.
	std::string key = loc.path + "#" + std::to_string(loc.index);
	auto it = fByKey.find(key);
	if (it != fByKey.end()) {
		fByName.emplace(std::move(nameKey), it->second);
		return it->second;
	}
	fFonts.push_back(std::make_unique<font>(loc.path, loc.index, enc, opts));
	int handle = static_cast<int>(fFonts.size() - 1);
	fByKey[key] = handle;
	fByName.emplace(std::move(nameKey), handle);
	return handle;
}

}  // namespace pdfkit
