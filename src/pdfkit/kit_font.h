#pragma once
// kit_font.h: fonts of the PDF kit.
//
// `fontlist` finds and loads font files: the standard 14 PDF font names map
// to the URW base35 OpenType fonts, other names are looked up as font files
// (with or without extension, absolute or below the search path) and through
// fontconfig by PostScript name, full name, "family:style" (as fontconfig
// patterns write it, "Liberation Sans:Bold") or family alone (its regular
// face); names compare without regard to case except the exact PostScript
// name, which is tried first. Only TrueType and OpenType
// (TrueType or CFF outlines) files are used; a name that finds nothing is an
// error, never a quiet substitute.
//
// A `font` holds one loaded face: metrics (FreeType and HarfBuzz), shaping
// (HarfBuzz) and, per output document, the glyphs used and their text. At
// the end of a document each used font is embedded as a subset (hb-subset,
// glyph ids kept) in a Type0 font with Identity-H encoding: TrueType outlines
// as CIDFontType2 with FontFile2, CFF outlines as CIDFontType0 with FontFile3
// (CIDFontType0C). ToUnicode maps each glyph to the text it first stood for;
// clusters that a CMap cannot express are marked for ActualText.
//
// Ownership: fontlist owns its fonts; handles stay valid until the kit object
// is deleted. The face data and metrics are read-only once loaded; only the
// per-document usage changes. Failure: kit_failure (kErrFontNotFound,
// kErrFontFormat, kErrFontSubset).

#include "pdfkit/kit_canvas.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <string>
#include <unordered_map>
#include <vector>

class QPDF;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;
struct hb_feature_t;

namespace pdfkit {

class optlist;

// Shaped text in thousandths of the font size (text space units × 1000).
struct glyph_run {
	struct glyph {
		unsigned gid = 0;
		size_t cluster = 0;  // index into clusters
		double advance = 0;  // HarfBuzz advance
		double xoff = 0, yoff = 0;
	};
	struct cluster {
		std::u32string text;
		bool actualtext = false;  // set by font::record
		bool unmapped = false;    // a glyph of the cluster is .notdef
		bool notext = false;      // stands for no text (an empty ActualText)
		// Sets the text; one character mostly takes the place of another.
		void set_text(std::u32string_view t)
		{
			if (t.size() == 1 && text.size() == 1)
				text[0] = t[0];
			else if (t.size() == 1 && text.empty())
				text.push_back(t[0]);
			else
				text.assign(t);
		}
		// As operator=, the storage of the text kept.
		void copy_from(const cluster& o)
		{
			set_text(o.text);
			actualtext = o.actualtext;
			unmapped = o.unmapped;
			notext = o.notext;
		}
	};
	std::vector<glyph> glyphs;
	std::vector<cluster> clusters;
};

// A set of glyph ids, one bit each: cheap to add to for every glyph drawn,
// walked in ascending order.
class glyph_set {
public:
	void insert(unsigned gid)
	{
		const size_t w = gid / 64;
		if (w >= fBits.size())
			fBits.resize(w + 1, 0);
		fBits[w] |= uint64_t(1) << (gid % 64);
	}
	bool contains(unsigned gid) const
	{
		const size_t w = gid / 64;
		return w < fBits.size() && (fBits[w] >> (gid % 64) & 1) != 0;
	}
	void clear() { fBits.clear(); }
	// The glyph ids, ascending.
	std::vector<unsigned> ids() const;

private:
	std::vector<uint64_t> fBits;
};

class font {
public:
	font(const std::string& path, unsigned index, const std::string& encoding, const optlist& opts);
	~font();
	font(const font&) = delete;
	font& operator=(const font&) = delete;

	const std::string& path() const { return fPath; }
	unsigned index() const { return fIndex; }
	const std::string& encoding() const { return fEncoding; }
	const std::string& psname() const { return fPsName; }
	// "TrueType" or "OpenType" (CFF outlines).
	const std::string& fonttype() const { return fCFF ? kOpenType : kTrueType; }
	// Metrics in thousandths of the font size; descender negative.
	double ascender() const { return fAscender; }
	double descender() const { return fDescender; }
	double capheight() const { return fCapHeight; }
	double xheight() const { return fXHeight; }
	double italicangle() const { return fItalicAngle; }
	unsigned unitsperem() const { return fUpem; }
	unsigned numglyphs() const { return fNumGlyphs; }
	// The glyph's advance width in thousandths of the font size. Text shows
	// every glyph with its width: each is asked of HarfBuzz once.
	double width(unsigned gid) const
	{
		if (gid < fAdvance.size() && fAdvance[gid] != kNoAdvance)
			return fAdvance[gid] * 1000.0 / fUpem;
		return ask_width(gid);
	}

	// Shapes text (code points) with the text state's features, script and
	// language. Never fails; characters without glyph give glyph 0.
	glyph_run shape(std::u32string_view text, const textstate& ts) const;
	// The same into out, whose storage is reused: a caller that shapes run
	// after run hands in the run it no longer needs.
	void shape(std::u32string_view text, const textstate& ts, glyph_run& out) const;
	// The texts HarfBuzz shaped for this font (the others were answered from
	// the runs kept, or shaped as plain text).
	size_t shaped_count() const { return fShapedCount; }
	// Makes shape() hand every text to HarfBuzz, plain text too (see
	// plain_shaping in kit_font.cpp), whose runs are the same.
	void always_harfbuzz(bool on) { fAlwaysHarfBuzz = on; }
	// The texts of those shaped as plain text.
	size_t plain_count() const { return fPlainCount; }
	// Records the glyphs of a run as used in the current document and decides
	// which clusters need ActualText.
	void record(glyph_run& run)
	{
		record(run.glyphs.data(), run.glyphs.size(), run.clusters.data(), 0, run.clusters.size());
	}
	// The same for count glyphs of a run that stand for its clusters [first,
	// end) (their cluster numbers index clusters as in the run).
	void record(const glyph_run::glyph* glyphs, size_t count, glyph_run::cluster* clusters, size_t first,
		size_t end);

	// The font dictionary of the current document (made on first use) and its
	// resource name.
	QPDFObjectHandle dict(QPDF& pdf);
	bool has_dict() const { return fDict.isInitialized(); }
	const std::string& resname() const { return fResName; }
	void set_resname(const std::string& name) { fResName = name; }
	// Fills the font dictionary: subset, descendant font, descriptor, ToUnicode.
	void write(QPDF& pdf);
	// Forgets the per-document state (after the document ended or was dropped).
	void reset_document();

private:
	static const std::string kTrueType;
	static const std::string kOpenType;

	static constexpr int32_t kNoAdvance = std::numeric_limits<int32_t>::min();
	double ask_width(unsigned gid) const;
	// Notes the text glyph gid stands for when it stands for none yet;
	// answers whether the glyph needs ActualText for it.
	bool note_text(unsigned gid, const std::u32string& text);
	// Makes text the one glyph gid (not .notdef) stands for.
	void note_first_text(unsigned gid, const std::u32string& text);
	std::string subset_tag() const;
	std::string write_tounicode() const;

	std::string fPath;
	unsigned fIndex;
	std::string fEncoding;
	std::string fPsName;
	bool fCFF = false;
	unsigned fUpem = 1000;
	unsigned fNumGlyphs = 0;
	double fAscender = 0, fDescender = 0, fCapHeight = 0, fXHeight = 0, fItalicAngle = 0;
	double fBBox[4] = { 0, 0, 0, 0 };
	hb_face_t* fFace = nullptr;
	hb_font_t* fFont = nullptr;

	// Per document.
	QPDFObjectHandle fDict;
	std::string fResName;
	glyph_set fUsed;
	// The text each glyph first stood for: fTextOf[gid] is one more than its
	// index into fTexts, 0 for none.
	std::vector<uint32_t> fTextOf;
	std::vector<std::u32string> fTexts;

	// Reused from call to call (a font serves one kit object at a time).
	mutable hb_buffer_t* fBuffer = nullptr;
	mutable std::vector<unsigned> fStarts;
	struct feature_cache;
	mutable std::unique_ptr<feature_cache> fFeatures;
	// The runs of the short texts shaped last: the labels and numbers of
	// table cells come again row after row. A run depends on nothing but the
	// text and the state's shaping values (the font does not change once
	// loaded).
	struct shaped_memo;
	mutable std::unique_ptr<shaped_memo> fShaped;
	struct plain_shaping;
	mutable std::unique_ptr<plain_shaping> fPlain;
	bool fAlwaysHarfBuzz = false;
	bool shape_plainly(std::u32string_view text, const textstate& ts, glyph_run& run) const;
	// The HarfBuzz features of a text state (kept for the state asked last).
	const std::vector<hb_feature_t>& features_of(const textstate& ts) const;
	mutable size_t fShapedCount = 0;
	mutable size_t fPlainCount = 0;
	mutable std::vector<int32_t> fAdvance;  // per glyph, font units; kNoAdvance until asked
	std::vector<int> fClusterGlyphs;
	std::vector<unsigned> fClusterFirst;
};

// The standard 14 name that a loaded face stands in for (its PostScript
// name is one of the URW base35 fonts), or null.
const char* standard14_name(const std::string& psname);

class fontlist {
public:
	fontlist();
	~fontlist();

	// Loads (or finds again) a font; answers its handle. searchpath lists the
	// folders searched for font files.
	int load(const std::string& name, const std::string& encoding, const optlist& opts,
			const std::vector<std::string>& searchpath);
	bool valid(int handle) const { return handle >= 0 && handle < (int)fFonts.size(); }
	font& get(int handle);
	size_t size() const { return fFonts.size(); }
	void reset_document();

private:
	struct location {
		std::string path;
		unsigned index = 0;
	};
	bool resolve(const std::string& name, const std::vector<std::string>& searchpath, location& out);

	std::vector<std::unique_ptr<font>> fFonts;
	std::map<std::string, int> fByKey;  // file and face index
	// The handles of the names (with the search path) loaded before: a flow
	// names its font in every chunk it adds, and finding the file again
	// costs a few file system calls each time.
	std::unordered_map<std::string, int> fByName;
};

}  // namespace pdfkit
