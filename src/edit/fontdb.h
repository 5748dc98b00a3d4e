#pragma once
// The font database: the installed faces of font families as a 9 x 9 grid of
// weight (100..900) and stretch (-4..4) slots, an upright and an italic face
// name per slot, for turning CSS-like requests (family, weight, stretch,
// italic) into face names and back.
//
// It is built once per run, on first use: first the built-in definitions
// (kFontDefinitions, lowest rank), then "$VOMRA/fontdb.xml",
// "$PREFS/davivod/fontdb.xml" and the current XML data folder's fontdb.xml,
// each row <variant> of <fontdb> with the columns font, face, style ("i" or
// "italic" for italic), weight and stretch; later definitions win. Only faces
// the font-name registry resolves without substitution are taken (the check
// is handed down at start-up: text::hooks::face_check). Then every family's empty
// slots are filled from their neighbours (complete).
//
// A face is addressed as family, a blank and face name; the face "Regular"
// is given back as the empty text (the family alone names it).
//
// State: process-wide (stFontsDB, stMapsRead), main thread only; reset_font_db
// empties it so that the next lookup builds it again.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/cstring.h"

namespace text {

enum fontvariant_type : int32_t {
	kStyleNormal = 0,
	kStyleItalic = 1,
	kUltraCondensed = 0,
	kExtraCondensed = 1,
	kCondensed = 2,
	kSemiCondensed = 3,
	kStretchNormal = 4,
	kSemiExpanded = 5,
	kExpanded = 6,
	kExtraExpanded = 7,
	kUltraExpanded = 8,
	kMaxFontStretch = 9,
	k100 = 0,
	k400 = 3,
	k900 = 8,
	kMaxFontWeight = 9,
};

// One slot: the upright and italic face names; fHighPrio when a definition
// set it (not completion).
struct font_stretch_variant {
	cstring fRegular;
	cstring fItalic;
	bool fHighPrio = false;
	// Fills the empty names from org; fHighPrio stays.
	font_stretch_variant& operator|=(const font_stretch_variant& org);
};

struct font_weight_variant {
	font_stretch_variant fStretch[kMaxFontStretch];
};

// One family (name compared exactly).
class font_variants {
public:
	explicit font_variants(const cstring& name) : fName(name) {}
	virtual ~font_variants() = default;
	// Fills every empty slot from its neighbours (see the .cpp).
	virtual void complete();
	// Writes the grid to the main log.
	virtual void log();
	font_stretch_variant& slot(int w, int s) { return fWeight[w].fStretch[s]; }

	cstring fName;
	font_weight_variant fWeight[kMaxFontWeight];
};

// A face of a built-in family.
struct builtin_face {
	const char* stylename;
	int32_t style;    // 1 italic
	int32_t weight;   // index 0..8
	int32_t stretch;  // index 0..8
};
// A built-in family and its faces (the faces end with a null style name, the
// table with a null family name).
constexpr int kMaxBuiltinFaces = 4;
struct FontDefintion {
	const char* fontname;
	builtin_face faces[kMaxBuiltinFaces + 1];
};
extern const FontDefintion kFontDefinitions[];

// The database: families in the order of their first accepted definition.
extern std::vector<std::unique_ptr<font_variants>> stFontsDB;
extern bool stMapsRead;

// Builds the database (callers test stMapsRead first and set it after).
void init_font_db();
// Completes every family; with doLog also logs each.
void complete_font_db(bool doLog);
// The family of that name; the i-th family (0-based); null.
font_variants* find_font_v(const cstring& fname);
font_variants* find_font_i(int32_t i);
// Builds the database when it is not built yet.
void ensure_font_db();

// The face of family fontname for the italic bit of style, weight (100..900,
// else 400; above 900: taken from stylename) and stretch (-4..4, else 0;
// above 4: taken from stylename). found: the family is known. "" for the
// regular face or an unknown family (which logs a warning).
cstring find_styled_font(const cstring& fontname, const cstring& stylename, int32_t style, int32_t iweight,
	int32_t istretch, bool& found, cstring& oStyleName);
// Weight (100..900), stretch (-4..4) and style bits of a face of a family;
// highPrioOnly: only defined slots count. false when not found.
bool find_styled_font_info(const cstring& fontname, const cstring& stylename, int32_t& style, int32_t& weight,
	int32_t& stretch, bool highPrioOnly);
// The same over every family (defined slots only); never builds the database.
bool find_styled_info(const cstring& stylename, int32_t& style, int32_t& weight, int32_t& stretch);
// Empties the database; the next lookup builds it again.
void reset_font_db();

// The weight index of a weight text of a fontdb.xml row: rounded to the
// hundreds, clamped to 100..900. The stretch index of a stretch value.
int32_t fontdb_weight_index(const cstring& weight);
int32_t fontdb_stretch_index(const cstring& stretch);

}  // namespace text
