// Colour definitions with their conversions, and the swatch queries of a
// document.

#include "edit/color/cscolor.h"

#include <algorithm>
#include <array>

#include "base/corestate.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"

namespace {

// One flag per conversion that has no formula; each warning shows once.
bool stRGBtoLab = false, stCMYKtoLab = false, stLabtoRGB = false, stLabtoCMYK = false;

// The comparison works on a lower-cased copy, so "CMYK" and "cmyk" give the same code. A name that
// is none of the three gives 0, which get_space passes on to its callers.
long space_code(const cstring& colspace)
{
	const cstring s = colspace.tolower();
	return s == "cmyk" ? kSpaceCMYK : s == "lab" ? kSpaceLab : s == "rgb" ? kSpaceRGB : 0;
}

// Space and components from a swatch: cmyk all four, lab the first three,
// anything else rgb.
void take_swatch(cscolor_def& d, const ccolor& s)
{
	// Code 0 for an unknown space name lands in the last branch, so such a swatch is read as RGB.
	// Only the components of the chosen space are written; the others keep their previous values.
	const long code = space_code(s.colspace);
	if (code == kSpaceCMYK) {
		d.colorSpace = kSpaceCMYK;
		d.c = static_cast<float>(s.c1), d.m = static_cast<float>(s.c2);
		d.y = static_cast<float>(s.c3), d.k = static_cast<float>(s.c4);
	} else if (code == kSpaceLab) {
		d.colorSpace = kSpaceLab;
		d.ll = static_cast<float>(s.c1), d.la = static_cast<float>(s.c2), d.lb = static_cast<float>(s.c3);
	} else {
		d.colorSpace = kSpaceRGB;
		d.r = s.c1, d.g = s.c2, d.b = s.c3;
	}
	d.rgb = true;
}

// Shared last step of the factories. Without a front document the definition is still returned,
// with colorId 0, and a later define_color call tries again.
cscolor_def* made(cscolor_def* d)
{
	d->define_color();
	return d;
}

// Accepts a null document and an empty name and answers null for both, so the queries below need
// just one test on the result.
ccolor* swatch_named(cdocument* doc, const cstring& name)
{
	return doc && !name.empty() ? doc->find_swatch(name, "", 0, 0, 0, 0, false, true) : nullptr;
}

// One value for the whole process, not one per document.
long preserveProfiles = 0;

}  // namespace

cscolor_def::cscolor_def(long theColorSpace) : colorSpace(theColorSpace) {}

// colorId is taken over even when no swatch is found; colorSpace then stays 0. A non-zero colorId
// makes define_color return it without any lookup.
cscolor_def::cscolor_def(UIDRef colorRef) : colorSpace(0), colorId(colorRef.fUID)
{
	cdocument* doc = colorRef.fDB ? colorRef.fDB->get_document() : nullptr;
	if (ccolor* s = doc && colorRef.fUID.uid ? doc->find_swatch(colorRef.fUID) : nullptr)
		take_swatch(*this, *s);
}

// The name is kept but colorId stays 0, so define_color finds the swatch by name later. For None
// it finds nothing, because space 8 matches none of its branches.
cscolor_def::cscolor_def(ccolor* col, double) : colorSpace(0)
{
	if (!col || col->fName == "None" || col->fName == "none") {
		colorSpace = kSpaceNone;
		name = "None";
		r = g = b = -1;
		ll = la = lb = c = m = y = k = -1;
		return;
	}
	name = col->fName;
	take_swatch(*this, *col);
}

cscolor_def* cscolor_def::rgb_color(const cstring& name, long r, long g, long b, bool p)
{
	// Dividing by 255.0 scales to 0..1 (51 becomes 0.2) and also makes the arguments double, which
	// selects the other overload instead of calling this one again.
	return rgb_color(name, r / 255.0, g / 255.0, b / 255.0, p);
}

cscolor_def* cscolor_def::rgb_color(const cstring& name, double r, double g, double b, bool p)
{
	auto* d = new cscolor_def(kSpaceRGB);
	d->r = r, d->g = g, d->b = b;
	d->name = name, d->process = p, d->rgb = true;
	return made(d);
}

cscolor_def* cscolor_def::cmyk_color(const cstring& name, float c, float m, float y, float k, bool p)
{
	auto* d = new cscolor_def(kSpaceCMYK);
	d->c = c, d->m = m, d->y = y, d->k = k;
	d->name = name, d->process = p, d->cmyk = true;
	return made(d);
}

cscolor_def* cscolor_def::lab_color(const cstring& name, float l, float a, float b, bool p)
{
	auto* d = new cscolor_def(kSpaceLab);
	d->ll = l, d->la = a, d->lb = b;
	d->name = name, d->process = p, d->lab = true;
	return made(d);
}

namespace {
// Hands the values of a colour over after its conversion (converted, the
// conversion's answer): the values when it succeeded, else -1 in each; 0
// or -1.
template <class T, size_t N>
long hand_over(long converted, const std::array<T, N>& values, const std::array<T*, N>& out)
{
	for (size_t i = 0; i < N; ++i)
		*out[i] = converted == 0 ? values[i] : T(-1);
	return converted == 0 ? 0 : -1;
}
}  // namespace

long cscolor_def::get_rgb(double& rr, double& rg, double& rb, UIDRef docRef)
{
	// The conversion must be a statement of its own: it changes r, g and b, and inside one
	// argument list the order of conversion and copying would be unspecified. get_cmyk and get_lab
	// rely on the same order.
	const long converted = convert(kSpaceRGB, docRef);
	return hand_over<double, 3>(converted, {r, g, b}, {&rr, &rg, &rb});
}

long cscolor_def::get_cmyk(float& rc, float& rm, float& ry, float& rk, UIDRef docRef)
{
	const long converted = convert(kSpaceCMYK, docRef);
	return hand_over<float, 4>(converted, {c, m, y, k}, {&rc, &rm, &ry, &rk});
}

long cscolor_def::get_lab(float& rl, float& ra, float& rb, UIDRef docRef)
{
	const long converted = convert(kSpaceLab, docRef);
	return hand_over<float, 3>(converted, {ll, la, lb}, {&rl, &ra, &rb});
}

long cscolor_def::get_name(cstring& out_name) const
{
	// The output is overwritten even when the answer is -1; it is then empty.
	out_name = name;
	return name.empty() ? -1 : 0;
}

// Works in two ways. With a document, the colour profiles compute the target components, while
// colorSpace and the source components stay, so further conversions start from the same values.
// Without one, the RGB and CMYK formulas also move colorSpace to the target.
long cscolor_def::convert(long target, UIDRef docRef)
{
	if (target == colorSpace)
		return 0;
	// The front document steps in only when docRef has no database. A database without a document
	// leads to the formulas.
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : GetFrontDocument();
	if (doc) {
		// The -1 entries mark components that are not set. A source space outside RGB, CMYK and
		// Lab fills none of them and is caught by the test below.
		double in[4] = {-1, -1, -1, -1}, out[4] = {-1, -1, -1, -1};
		if (colorSpace == kSpaceCMYK)
			in[0] = c, in[1] = m, in[2] = y, in[3] = k;
		else if (colorSpace == kSpaceLab)
			in[0] = ll, in[1] = la, in[2] = lb;
		else if (colorSpace == kSpaceRGB)
			in[0] = r, in[1] = g, in[2] = b;
		// Only the first component is tested, because the a and b values of a Lab colour may
		// rightly be negative while its lightness may not.
		if (in[0] < 0)
			return -1;
		const ErrorCode e = ccolorprofiles::convert_color(UIDRef(&doc->fDB, UID(1)), in, out,
			static_cast<int32>(colorSpace), static_cast<int32>(target));
		if (e != 0)
			return -1;
		if (target == kSpaceRGB)
			r = out[0], g = out[1], b = out[2];
		else if (target == kSpaceCMYK)
			c = static_cast<float>(out[0]), m = static_cast<float>(out[1]), y = static_cast<float>(out[2]),
			k = static_cast<float>(out[3]);
		else if (target == kSpaceLab)
			ll = static_cast<float>(out[0]), la = static_cast<float>(out[1]), lb = static_cast<float>(out[2]);
		return 0;
	}
	if (colorSpace == kSpaceCMYK && target == kSpaceRGB) {
		colorSpace = kSpaceRGB;
		// Each ink and black reduce the light one after the other: c = 0.5 with k = 0.2 gives r =
		// 0.5 * 0.8 = 0.4.
		r = (1.0 - c) * (1.0 - k), g = (1.0 - m) * (1.0 - k), b = (1.0 - y) * (1.0 - k);
	} else if (colorSpace == kSpaceRGB && target == kSpaceCMYK) {
		colorSpace = kSpaceCMYK;
		// Black takes the part that all three inks share. For r = 0.4, g = 0.2, b = 0.1, k is 0.6,
		// and the remainders divided by 0.4 give c = 0, m = 0.5, y = 0.75.
		k = static_cast<float>(1.0 - std::max({r, g, b}));
		// Pure black has k = 1, and 1 - k would be a division by zero below; it gets zero for the
		// other inks instead.
		if (k < 1) {
			const double kk = k;
			c = static_cast<float>((1.0 - r - kk) / (1.0 - kk));
			m = static_cast<float>((1.0 - g - kk) / (1.0 - kk));
			y = static_cast<float>((1.0 - b - kk) / (1.0 - kk));
		} else
			c = m = y = 0;
	} else if ((colorSpace == kSpaceRGB || colorSpace == kSpaceCMYK) && target == kSpaceLab) {
		// The address passed selects both the once-only flag and the wording of the alert. The -1
		// components are what tells that no values were computed, since the function goes on to
		// return 0.
		convert_warning(colorSpace == kSpaceRGB ? &stRGBtoLab : &stCMYKtoLab);
		ll = la = lb = -1;
	} else if (colorSpace == kSpaceLab && target == kSpaceRGB) {
		convert_warning(&stLabtoRGB);
		r = g = b = -1;
	} else if (colorSpace == kSpaceLab && target == kSpaceCMYK) {
		convert_warning(&stLabtoCMYK);
		c = m = y = k = -1;
	}
	return 0;
}

UID cscolor_def::define_color()
{
	// Once a UID is known it is final: later changes to name or components cause no new lookup.
	if (colorId.uid != 0)
		return colorId;
	cdocument* doc = GetFrontDocument();
	if (!doc)
		return colorId;
	ccolor* s = nullptr;
	if (colorSpace == kSpaceRGB)
		s = doc->find_swatch(name, "rgb", r, g, b, 0, false, false);
	else if (colorSpace == kSpaceCMYK)
		s = doc->find_swatch(name, "cmyk", c, m, y, k, false, false);
	else if (colorSpace == kSpaceLab)
		s = doc->find_swatch(name, "lab", ll, la, lb, 0, false, false);
	if (s)
		colorId = s->fSwatchUID;
	return colorId;
}

void cscolor_def::convert_warning(bool* flag)
{
	// The flag is set before the alert appears, so a repeated call for the same conversion stays
	// silent until reset_warnings.
	if (!flag || *flag)
		return;
	*flag = true;
	// The text is chosen by comparing addresses, so a flag other than the first three reads as
	// "Lab to CMYK". A new warning needs its own case here and its own reset.
	const char* what = flag == &stRGBtoLab ? "RGB to Lab"
		: flag == &stCMYKtoLab			   ? "CMYK to Lab"
		: flag == &stLabtoRGB			   ? "Lab to RGB"
										   : "Lab to CMYK";
	CAlert::WarningAlert(cstring("Cannot convert colors from ") + what + ".");
}

void cscolor_def::reset_warnings() { stRGBtoLab = stCMYKtoLab = stLabtoRGB = stLabtoCMYK = false; }

namespace cscolor {

UID get(const cstring& name, float l, long a, long b)
{
	cdocument* doc = GetFrontDocument();
	ccolor* col = doc ? doc->find_swatch(name, "lab", l, a, b, 0, false, false) : nullptr;
	return col ? col->fSwatchUID : UID();
}

UID get(const cstring& name)
{
	// The mapping distinguishes case: "black" becomes "Black", while "BLACK" is looked up as it
	// stands. The names for no colour become empty, which swatch_named answers with null, so the
	// result is UID 0 without a search.
	cstring n = name;
	if (n == "black" || n == "schwarz")
		n = "Black";
	else if (n == "paper" || n == "Papier")
		n = "Paper";
	else if (n == "registration" || n == "Passkreuz")
		n = "Registration";
	else if (n == "none" || n == "None" || n == "farblos")
		n = "";
	ccolor* col = swatch_named(GetFrontDocument(), n);
	return col ? col->fSwatchUID : UID();
}

// The result can be null, so callers must test it or hand it to swatch_named, which does.
cdocument* document_of(const UIDRef& docRef)
{
	return docRef.fDB ? docRef.fDB->get_document() : GetFrontDocument();
}

UIDRef find_swatch(const UIDRef& docRef, const cstring& name)
{
	cdocument* doc = document_of(docRef);
	ccolor* s = swatch_named(doc, name);
	// A swatch is found only through a non-null document, so taking the address of its database is
	// covered by the test on s.
	return s ? UIDRef(&doc->fDB, s->fSwatchUID) : UIDRef();
}

long get_space(const UIDRef& docRef, const cstring& name)
{
	ccolor* s = swatch_named(document_of(docRef), name);
	// 0 stands both for a missing swatch and for a swatch whose space name is unknown.
	return s ? space_code(s->colspace) : 0;
}

PMReal get_tint(const UIDRef&, const cstring&) { return PMReal(1.0); }

long get_colors(const UIDRef& docRef, const cstring& name, std::vector<PMReal>& colorArray)
{
	ccolor* s = swatch_named(document_of(docRef), name);
	if (!s)
		return -1;
	// Grows the array to four entries but never shrinks it: with six entries, the last two keep
	// their values. For a missing swatch the array is left untouched.
	colorArray.resize(std::max<size_t>(colorArray.size(), 4));
	colorArray[0] = s->c1, colorArray[1] = s->c2, colorArray[2] = s->c3, colorArray[3] = s->c4;
	return 0;
}

long is_spot(const UIDRef& docRef, const cstring& name)
{
	ccolor* s = swatch_named(document_of(docRef), name);
	// A missing swatch answers 0 as well, so 0 alone does not prove a process colour.
	return s && !s->isProcess ? 1 : 0;
}

long is_locked(const UIDRef&, const cstring&) { return 0; }
long is_reserved(const UIDRef&, const cstring&) { return 0; }

// Tells only whether a swatch of that name exists.
long get_type(const UIDRef& docRef, const cstring& name) { return swatch_named(document_of(docRef), name) ? 1 : 0; }

long count_swatches(const UIDRef& docRef)
{
	cdocument* doc = document_of(docRef);
	return doc ? doc->fColors.length() : 0;
}

cstring get_nth_swatch(const UIDRef& docRef, long n)
{
	cdocument* doc = document_of(docRef);
	// n counts from 0. The range is checked on the long before the narrowing cast, and an index
	// outside it gives an empty name.
	if (!doc || n < 0 || n >= doc->fColors.length())
		return cstring();
	ccolor* s = doc->fColors.get_object(static_cast<SInt32>(n));
	return s ? s->fName : cstring();
}

long redefine_swatch(const UIDRef& docRef, const cstring& name, long& targetSpace, std::vector<PMReal>& newCols,
	short process)
{
	// The swatch is looked up before the space is checked, so a missing swatch gives 100 even when
	// the space is invalid too.
	ccolor* s = swatch_named(document_of(docRef), name);
	if (!s)
		return 100;
	const char* space = targetSpace == kSpaceRGB ? "rgb"
		: targetSpace == kSpaceCMYK				 ? "cmyk"
		: targetSpace == kSpaceLab				 ? "lab"
												 : nullptr;
	if (!space)
		return -1;
	// Makes the four reads below valid for a shorter list, such as three RGB values. The list is
	// the caller's own, so it stays grown after the call.
	newCols.resize(std::max<size_t>(newCols.size(), 4));
	s->set_values({ space, process != 0, ToDouble(newCols[0]), ToDouble(newCols[1]), ToDouble(newCols[2]),
		ToDouble(newCols[3]) });
	return 0;
}

long get_preserve_color_profiles() { return preserveProfiles; }

long set_preserve_color_profiles(long state)
{
	preserveProfiles = state;
	wlog("# Preserving color profiles turned %s.\n", state ? "on" : "off");
	return 0;
}

}  // namespace cscolor
