#pragma once
// Colour definitions (a colour in one space that converts itself and can
// become a swatch of the front document) and the swatch queries of a
// document, shared by the colour rows, the table colour readers and the
// CSS colour output.

#include <vector>

#include "base/cstring.h"
#include "sdk/pmreal.h"
#include "sdk/uid.h"

class ccolor;
class cdocument;

// Colour-space codes of the colour functions.
constexpr long kSpaceRGB = 5;
constexpr long kSpaceCMYK = 6;
constexpr long kSpaceLab = 7;
constexpr long kSpaceNone = 8;

class cscolor_def {
public:
	double r = 0, g = 0, b = 0;
	float ll = 0, la = 0, lb = 0;
	float c = 0, m = 0, y = 0, k = 0;
	cstring name;
	long colorSpace = 0;
	bool rgb = false, lab = false, cmyk = false;
	bool process = true;
	UID colorId;

	explicit cscolor_def(long theColorSpace);
	// The swatch colorRef names (space and components); colorId its UID.
	explicit cscolor_def(UIDRef colorRef);
	// A document colour; null or "None"/"none" give the colour None (space
	// 8, every component -1). tint has no effect.
	cscolor_def(ccolor* col, double tint);

	// New definitions (owned by the caller), made a swatch of the front
	// document at once. Integer rgb components are 0..255.
	static cscolor_def* rgb_color(const cstring& name, long r, long g, long b, bool p);
	static cscolor_def* rgb_color(const cstring& name, double r, double g, double b, bool p);
	static cscolor_def* cmyk_color(const cstring& name, float c, float m, float y, float k, bool p);
	static cscolor_def* lab_color(const cstring& name, float l, float a, float b, bool p);

	// The components in another space: 0, or -1 with every output -1.
	long get_rgb(double& rr, double& rg, double& rb, UIDRef docRef = UIDRef());
	long get_cmyk(float& rc, float& rm, float& ry, float& rk, UIDRef docRef = UIDRef());
	long get_lab(float& rl, float& ra, float& rb, UIDRef docRef = UIDRef());
	// The name; 0, or -1 for an unnamed colour.
	long get_name(cstring& out_name) const;
	// Converts in place: through the profiles of the document docRef names
	// (else the front document), without any document by fixed formulas
	// between RGB and CMYK; Lab without a document gives -1 components and
	// a warning once per run. 0 or -1.
	long convert(long targetColorSpace, UIDRef docRef = UIDRef());
	// The swatch of the front document this colour stands for (looked up by
	// name, or by space and values for an unnamed colour; added when
	// missing); 0 without front document.
	UID define_color();
	// Shows "Cannot convert colors from %s." once per flag.
	static void convert_warning(bool* flag);
	// Lets the four warnings show again (a new run).
	static void reset_warnings();
};

namespace cscolor {

// Swatch lookups of the front document (the value forms are in the frame
// module): Lab, and by name only (common and German names mapped: black,
// schwarz, paper, Papier, registration, Passkreuz; none, None, farblos and ""
// give 0). Never defines.
UID get(const cstring& name, float l, long a, long b);
UID get(const cstring& name);

// Queries of the document docRef names (its database; null: front document).
cdocument* document_of(const UIDRef& docRef);
UIDRef find_swatch(const UIDRef& docRef, const cstring& name);
// 5 rgb, 6 cmyk, 7 lab, else 0.
long get_space(const UIDRef& docRef, const cstring& name);
PMReal get_tint(const UIDRef& docRef, const cstring& name);
// The four components into colorArray (four entries); 0 or -1.
long get_colors(const UIDRef& docRef, const cstring& name, std::vector<PMReal>& colorArray);
long is_spot(const UIDRef& docRef, const cstring& name);
long is_locked(const UIDRef& docRef, const cstring& name);
long is_reserved(const UIDRef& docRef, const cstring& name);
long get_type(const UIDRef& docRef, const cstring& name);
long count_swatches(const UIDRef& docRef);
cstring get_nth_swatch(const UIDRef& docRef, long n);
// 100 for a missing swatch, -1 for a space other than 5, 6, 7; else 0 with
// the new space, components and process flag.
long redefine_swatch(const UIDRef& docRef, const cstring& name, long& targetSpace, std::vector<PMReal>& newCols,
	short process);
long get_preserve_color_profiles();
long set_preserve_color_profiles(long state);

}  // namespace cscolor
