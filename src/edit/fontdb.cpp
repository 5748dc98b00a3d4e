/*
 * Builds and queries a process-wide table of font families, each a grid of weight and stretch
 * slots. init_font_db stores the accepted faces from the built-in table and up to three XML
 * sources, then completes the grids so that a lookup lands on a filled slot. find_styled_font goes
 * from a request to a face name; find_styled_font_info and find_styled_info go back from a face
 * name to its numbers. The fHighPrio flag separates defined slots from filled ones and steers both
 * the filling and the searches. Lookups by family build the table on demand through
 * ensure_font_db, while find_font_v, find_font_i and find_styled_info take it as it stands.
 */
#include "edit/fontdb.h"

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/datapool.h"
#include "sdk/calert.h"
#include "text/texthooks.h"
#include "xmldb/cxmltree.h"

namespace text {

// The built-in definitions: the families the default font-name registry
// maps. Faces the registry cannot resolve are skipped.
namespace {
// The numbers are grid indices, not CSS values: weight 3 is 400, weight 6 is 700, and stretch 4 is
// normal.
constexpr builtin_face kRegular{"Regular", 0, 3, 4};
constexpr builtin_face kItalic{"Italic", 1, 3, 4};
constexpr builtin_face kBold{"Bold", 0, 6, 4};
constexpr builtin_face kBoldItalic{"Bold Italic", 1, 6, 4};
constexpr builtin_face kBook{"Book", 0, 3, 4};
}  // namespace
// Each faces array has one element more than the largest family needs; the unset elements are
// zeroed, and their null stylename ends the loop in init_font_db.
const FontDefintion kFontDefinitions[] = {
	{"Arial", {kRegular, kItalic, kBold, kBoldItalic}},
	{"Times New Roman", {kRegular, kItalic, kBold}},
	{"Courier New", {kRegular, kBold}},
	{"DejaVu Sans", {kBook, kBold}},
	{nullptr, {}},
};

// Held by pointer, so a font_variants* stays valid while further families are added, until
// reset_font_db.
std::vector<std::unique_ptr<font_variants>> stFontsDB;
bool stMapsRead = false;

namespace {

bool accepted(const cstring& font, const cstring& face)
{
	// Without a face_check hook every face is accepted.
	const auto check = get_hooks().face_check;
	return !check || check(font + " " + face);
}

// Stores an accepted definition; counts it.
void store(const cstring& font, const cstring& face, bool italic, int w, int s, int& faces)
{
	// Works on the unfinished table, so it must use find_font_v and not a lookup that would start
	// the build again.
	font_variants* v = find_font_v(font);
	if (!v) {
		stFontsDB.push_back(std::make_unique<font_variants>(font));
		v = stFontsDB.back().get();
	}
	font_stretch_variant& slot = v->slot(w, s);
	(italic ? slot.fItalic : slot.fRegular) = face;
	// Marks the slot as defined even if only one of its two names was given; complete may still
	// fill the other.
	slot.fHighPrio = true;
	// A face that replaces an earlier one in the same slot is counted again.
	++faces;
}

// The rows of one fontdb.xml engine; nothing when its statement fails.
void read_rows(cxmltree& engine, int& faces)
{
	engine.send("select font, face, style, weight, stretch node fontdb.variant");
	cstring font, face, style, weight, stretch;
	// The variables are bound in the order of the selected columns, and each fetch refills them;
	// both orders must change together.
	engine >> font >> face >> style >> weight >> stretch;
	if (!engine.execute(false))
		return;
	bool warned = false;
	while (engine.fetch()) {
		if (font.empty())
			continue;
		const bool italic = style == "i" || style == "italic";
		if (!accepted(font, face)) {
			CAlert::WarningAlert(cstring(nullptr,
				"#    WARNING : Font not found : '%s %s'. Font not inserted into font database.\n", font.c_str(),
				face.c_str()));
			// The two general hints appear once per source, the warning above them for each
			// rejected row.
			if (!warned) {
				warned = true;
				CAlert::WarningAlert("# The fontDB is used for correct translation from HTML to TaggedText.\n");
				CAlert::WarningAlert("# Edit fontdb.xml to solve this problem.\n");
			}
			continue;
		}
		store(font, face, italic, fontdb_weight_index(weight), fontdb_stretch_index(stretch), faces);
	}
}

void read_file(const cstring& path, int& faces)
{
	const cfile f(path);
	if (!f.exists() || f.is_folder())
		return;
	cxmltree engine(f.fullpath(), cxml::kParserDefault);
	read_rows(engine, faces);
}

}  // namespace

font_stretch_variant& font_stretch_variant::operator|=(const font_stretch_variant& org)
{
	if (&org == this)
		return *this;
	// Only gaps are filled, so the first source applied wins, and a second complete changes
	// nothing.
	if (fRegular.empty())
		fRegular = org.fRegular;
	if (fItalic.empty())
		fItalic = org.fItalic;
	return *this;
}

// Spreads the faces outwards from weight 400 at normal stretch: first along that row and column,
// then into the quadrants. The order matters, since each step reads neighbours that an earlier
// step has filled.
void font_variants::complete()
{
	constexpr int kNormal = kStretchNormal, k4 = k400;
	font_stretch_variant& base = slot(k4, kNormal);
	// Both names of the middle slot must be set, because every other gap is finally filled from
	// here.
	if (base.fRegular.empty())
		base.fRegular = "Regular";
	if (base.fItalic.empty())
		base.fItalic = "Regular";
	// Normal stretch: lighter from the next heavier, heavier from the next lighter.
	for (int w = k4 - 1; w >= 0; --w)
		slot(w, kNormal) |= slot(w + 1, kNormal);
	// For example, the built-in Times New Roman has Bold at 700 but no italic there, so the italic
	// name travels from 400 through 500 and 600 to 700.
	for (int w = k4 + 1; w < kMaxFontWeight; ++w)
		slot(w, kNormal) |= slot(w - 1, kNormal);
	// Weight 400: condensed from the next wider, expanded from the next narrower.
	for (int s = kNormal - 1; s >= 0; --s)
		slot(k4, s) |= slot(k4, s + 1);
	for (int s = kNormal + 1; s < kMaxFontStretch; ++s)
		slot(k4, s) |= slot(k4, s - 1);
	// The four quadrants: stretch outside, weight inside, both from next to
	// the middle outwards.
	for (int heavier = 0; heavier < 2; ++heavier)
		for (int expanded = 0; expanded < 2; ++expanded) {
			const int ds = expanded ? 1 : -1, dw = heavier ? 1 : -1;
			for (int s = kNormal + ds; s >= 0 && s < kMaxFontStretch; s += ds)
				for (int w = k4 + dw; w >= 0 && w < kMaxFontWeight; w += dw) {
					const font_stretch_variant& W = slot(w - dw, s);
					const font_stretch_variant& T = slot(w, s - ds);
					// A defined weight neighbour goes first, otherwise the stretch neighbour.
					// Weight 300 at stretch -1 takes the face of 400 at -1 if that one was
					// defined, else that of 300 at 0.
					if (W.fHighPrio) {
						slot(w, s) |= W;
						slot(w, s) |= T;
					} else {
						slot(w, s) |= T;
						slot(w, s) |= W;
					}
				}
		}
}

void font_variants::log()
{
	wlog("\n==== Fonttable '%s' ====\n", fName.c_str());
	for (int s = 0; s < kMaxFontStretch; ++s) {
		wlog("\tStretch %d\n", s - 4);
		for (int w = 0; w < kMaxFontWeight; ++w) {
			const font_stretch_variant& v = slot(w, s);
			wlog("\t\tWeight %d\n", 100 * (w + 1));
			wlog("\t\t\tRegular\t: '%s'\n", v.fRegular.c_str());
			wlog("\t\t\tItalic\t: '%s'\n", v.fItalic.c_str());
			wlog("\t\t\tPrio\t\t: %d\n", v.fHighPrio ? 1 : 0);
		}
	}
	wlog("\n");
}

int32_t fontdb_weight_index(const cstring& weight)
{
	const int32_t n = static_cast<SInt32>(weight);
	// 649 becomes 600 and index 5, 650 becomes 700 and index 6; the clamp keeps the index within
	// 0..8.
	int32_t w = (n + 50) / 100 * 100;
	w = w < 100 ? 100 : w > 900 ? 900 : w;
	return (w - 100) / 100;
}

int32_t fontdb_stretch_index(const cstring& stretch)
{
	int32_t s = static_cast<SInt32>(stretch);
	s = s < -4 ? -4 : s > 4 ? 4 : s;
	// Shifts -4..4 to the index 0..8: -2 gives 2, and 7 is first clamped to 4 and gives 8.
	return s + 4;
}

void init_font_db()
{
	wlog("#\n# Initializing font database for converting HTML to InDesign formatted text.\n#\n");
	int faces = 0;
	// The range tests on the indices protect slot(), which does not check them itself.
	for (const FontDefintion* d = kFontDefinitions; d->fontname; ++d)
		for (const builtin_face* f = d->faces; f->stylename; ++f)
			if (f->weight >= 0 && f->weight < kMaxFontWeight && f->stretch >= 0 && f->stretch < kMaxFontStretch &&
				accepted(cstring(d->fontname), cstring(f->stylename)))
				store(cstring(d->fontname), cstring(f->stylename), f->style != 0, f->weight, f->stretch, faces);
	// Later sources overwrite the same slot, so the order of these reads is the order of rank.
	read_file(cstring("$VOMRA/fontdb.xml"), faces);
	read_file(cstring("$PREFS/davivod/fontdb.xml"), faces);
	datapool pool = datapool::current();
	if (pool.xmled() && !corestate::get_xmlpath().empty()) {
		const cfile folderFile(corestate::get_xmlpath() + "/fontdb.xml");
		if (folderFile.exists() && !folderFile.is_folder()) {
			cxmltree engine(cstring("fontdb.xml"), pool, false, nullptr, nullptr, nullptr, pool.datafiles(),
				cxml::kParserDefault);
			read_rows(engine, faces);
		}
	}
	// Must follow the last source: faces are spread to neighbours only once, from the final
	// definitions.
	complete_font_db(false);
	wlog("#\n# Initializing font database done. %d fonts with %d faces registered.\n#\n",
		static_cast<int>(stFontsDB.size()), faces);
}

void complete_font_db(bool doLog)
{
	for (auto& v : stFontsDB) {
		v->complete();
		if (doLog)
			v->log();
	}
}

font_variants* find_font_v(const cstring& fname)
{
	for (auto& v : stFontsDB)
		if (v->fName == fname)
			return v.get();
	return nullptr;
}

font_variants* find_font_i(int32_t i)
{
	// The negative test comes first, so the cast to size_t never sees a negative index.
	return i < 0 || static_cast<size_t>(i) >= stFontsDB.size() ? nullptr : stFontsDB[static_cast<size_t>(i)].get();
}

void ensure_font_db()
{
	if (!stMapsRead) {
		init_font_db();
		stMapsRead = true;
	}
}

namespace {

void not_in_db(const cstring& fontname)
{
	wlog("# WARNING : Font '%s' not found in font db. Please edit your $PREFS/davivod/fontdb.xml file.\n",
		fontname.c_str());
}

// The slot index (weight index with byWeight, else stretch index) of the last
// slot whose face is stylename; a defined match ends the scan of its weight.
// def when none matches.
int scan_face(font_variants& v, const cstring& stylename, bool byWeight, int def)
{
	int found = def;
	for (int w = 0; w < kMaxFontWeight; ++w)
		for (int s = 0; s < kMaxFontStretch; ++s) {
			const font_stretch_variant& slot = v.slot(w, s);
			if (slot.fRegular == stylename || slot.fItalic == stylename) {
				found = byWeight ? w : s;
				// Leaves only the stretch loop, so heavier weights are still scanned. With just
				// the four built-in Arial faces, Bold is defined at index 6 and filled into 7 and
				// 8; byWeight therefore gives 8, whose slot holds the same names.
				if (slot.fHighPrio)
					break;
			}
		}
	return found;
}

}  // namespace

cstring find_styled_font(const cstring& fontname, const cstring& stylename, int32_t style, int32_t iweight,
	int32_t istretch, bool& found, cstring& oStyleName)
{
	found = false;
	if (fontname.empty())
		return cstring();
	ensure_font_db();
	// The out-of-range markers become 400 and 0 here and stay so if the scans below find no match.
	// Weights in between are cut down, not rounded: 650 gives index 5.
	const int32_t weight = iweight < 100 || iweight > 900 ? 400 : iweight;
	const int32_t stretch = istretch < -4 || istretch > 4 ? 0 : istretch;
	int wi = (weight - 100) / 100;
	int si = stretch + 4;
	font_variants* v = find_font_v(fontname);
	if (!v) {
		not_in_db(fontname);
		return cstring();
	}
	if (istretch > 4)
		si = scan_face(*v, stylename, false, si);
	if (iweight > 900)
		wi = scan_face(*v, stylename, true, wi);
	const font_stretch_variant& slot = v->slot(wi, si);
	// The italic name is used only if there is one; otherwise the upright face answers.
	cstring face = (style & 1) && !slot.fItalic.empty() ? slot.fItalic : slot.fRegular;
	if (face == "Regular")
		face = cstring();
	oStyleName = face;
	// Known family is all this says: the face may come from a filled slot and differ from the
	// weight or stretch asked for.
	found = true;
	return face;
}

bool find_styled_font_info(const cstring& fontname, const cstring& stylename, int32_t& style, int32_t& weight,
	int32_t& stretch, bool highPrioOnly)
{
	int wi = k400, si = kStretchNormal;
	style = 0;
	bool result = false;
	if (fontname.empty() || stylename.empty()) {
		weight = 100 * (wi + 1), stretch = si - 4;
		return false;
	}
	ensure_font_db();
	font_variants* v = find_font_v(fontname);
	if (!v) {
		not_in_db(fontname);
		weight = 100 * (wi + 1), stretch = si - 4;
		return false;
	}
	for (int w = 0; w < kMaxFontWeight && !result; ++w)
		for (int s = 0; s < kMaxFontStretch; ++s) {
			const font_stretch_variant& slot = v->slot(w, s);
			bool ended = false;
			for (int italic = 0; italic < 2 && !ended; ++italic) {
				if ((italic ? slot.fItalic : slot.fRegular) != stylename)
					continue;
				// Noted before the slot's rank is known, so with highPrioOnly the outputs may
				// describe a filled slot while the result is false.
				wi = w, si = s, style = italic;
				if (slot.fHighPrio) {
					// A defined match stops the search at once. With the built-in Arial faces,
					// "Bold Italic" ends at weight 700, stretch 0, style 1; a name in both places
					// counts as upright.
					result = true;
					ended = true;
				} else if (!highPrioOnly) {
					result = true;
				}
			}
			if (ended)
				break;
		}
	weight = 100 * (wi + 1);
	stretch = si - 4;
	return result;
}

bool find_styled_info(const cstring& stylename, int32_t& style, int32_t& weight, int32_t& stretch)
{
	if (!stMapsRead)
		return false;
	for (auto& v : stFontsDB) {
		// Local results keep the caller's values untouched for families that do not match; the
		// first matching family in table order wins.
		int32_t st = 0, w = 0, s = 0;
		if (find_styled_font_info(v->fName, stylename, st, w, s, true)) {
			style = st, weight = w, stretch = s;
			return true;
		}
	}
	return false;
}

void reset_font_db()
{
	// Frees the families, so pointers from find_font_v or find_font_i must not be kept across this
	// call.
	stFontsDB.clear();
	stMapsRead = false;
	wlog("# Font DB reset\n");
}

}  // namespace text
