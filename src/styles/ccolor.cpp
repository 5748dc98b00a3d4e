/*
 * Binds colours to the swatches of a document and turns them into PDF kit or CSS colour text. A
 * colour gets its name and values from tagged text, a swatch reference or its constructor;
 * define_swatch then looks the name up in the document, creates the swatch if asked to, and copies
 * the swatch's values back. For output, both get_definition methods go through get_tinted_values,
 * which picks the output space, applies the tint and, given a PDF, makes the spot colour. Lookups
 * by name, UID and values use indexes in ccolors that share the counter sRenames, so code that
 * changes the name or values of a registered colour must raise it.
 */
#include "styles/ccolor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/color.h"
#include "base/cscanner.h"
#include "base/optquote.h"
#include "base/textconv.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "pdfkit/pdf_api.h"

namespace {

cdocument* doc_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

// Only a is lowered, so b must be given in lower case.
bool iequals(const cstring& a, const char* b) { return static_cast<const std::string&>(a.tolower()) == b; }

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Case-sensitive, and "gray" is left out: is_spot adds it itself, and get_tinted_values lets a
// gray colour without a spot handle fall through to its gray default.
bool known_space(const cstring& s) { return s == "rgb" || s == "cmyk" || s == "lab"; }

// The components clamped into the kit's ranges of the space.
void kit_range(const cstring& space, double v[4])
{
	// For lab the fourth value is left as it is; the other spaces have all four clamped.
	if (space == "lab") {
		v[0] = std::clamp(v[0], 0.0, 100.0);
		v[1] = std::clamp(v[1], -128.0, 127.0);
		v[2] = std::clamp(v[2], -128.0, 127.0);
	} else {
		for (int i = 0; i < 4; ++i)
			v[i] = clamp01(v[i]);
	}
}


}  // namespace

namespace {

// A new name for c; a registered colour (a swatch) that changes its name
// tells the swatch indexes.
void rename(ccolor& c, const cstring& name)
{
	// A free colour has no database in fUIDRef and passes by quietly. Setting the same name again
	// costs no index rebuild.
	if (c.fUIDRef.fDB && c.fName != name)
		ccolors::swatches_renamed();
	c.fName = name;
}

}  // namespace

ccolor::ccolor(const UIDRef& iuidref, const cstring& iname, const cstring& icolspace, bool is_process, double ic1,
	double ic2, double ic3, double ic4, PMIID iinterfaceID)
	: cproperty(iuidref, iinterfaceID),
	  color_values{icolspace, is_process, ic1, ic2, ic3, ic4},
	  fSwatchUID(iuidref.fUID),
	  fName(iname)
{
}

ccolor::ccolor(const cstring& name, const cstring& icolspace, double ic1, double ic2, double ic3, double ic4,
	PMIID iinterfaceID)
	: cproperty(iinterfaceID), color_values{icolspace, false, ic1, ic2, ic3, ic4}, fName(name)
{
}

ccolor::ccolor(IDataBase* db, const cstring& name, const cstring& icolspace, bool is_process, double ic1, double ic2,
	double ic3, double ic4, PMIID interfaceID)
	: cproperty(interfaceID), color_values{icolspace, is_process, ic1, ic2, ic3, ic4}, fName(name)
{
	define_swatch(db);
}

// When the reference leads to no swatch, the colour keeps its defaults: no name and no space,
// which is_valid_color rejects.
ccolor::ccolor(const UIDRef& uidref, PMIID interfaceID) : cproperty(interfaceID) { set_value(uidref); }

ccolor::ccolor(IDataBase* db, const cstring& taggedtext, PMIID interfaceID) : cproperty(interfaceID)
{
	set_value(taggedtext, UIDRef::gNull, -1);
	define_swatch(db);
}

// A named colour is judged by its name alone, whatever its components. Unnamed ones get a little
// slack at the top, so 1.00001 passes in rgb, but none below 0. A component that is not a number
// fails both comparisons.
bool16 ccolor::is_valid_color() const
{
	if (!fName.empty())
		return fName != "##undef##" && fName != "undef";
	auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
	if (colspace == "rgb")
		return in(c1, 0, 1.000015) && in(c2, 0, 1.000015) && in(c3, 0, 1.000015);
	if (colspace == "cmyk")
		return in(c1, 0, 1.000015) && in(c2, 0, 1.000015) && in(c3, 0, 1.000015) && in(c4, 0, 1.000015);
	if (colspace == "lab")
		return in(c1, 0, 100.00015) && in(c2, -128, 127) && in(c3, -128, 127);
	return false;
}

bool ccolor::operator==(const ccolor& cc) const
{
	// The process flag, tint and swatch UID are not compared, so duplicate treats two swatches
	// that differ only there as the same swatch.
	return fName == cc.fName && colspace == cc.colspace && c1 == cc.c1 && c2 == cc.c2 && c3 == cc.c3 && c4 == cc.c4;
}

void ccolor::define_swatch(IDataBase* db, bool create)
{
	cdocument* doc = doc_of(db);
	if (!doc || fName.empty() || fName == "undef")
		return;
	// Turns a request into the name of a tint swatch: "TINT:Red;50" gives mytint 0.5 and the name
	// "Red__TINT:50.000000". The last semicolon is the separator, so the swatch name itself may
	// contain others. Without one the tint is 100 percent.
	if (starts_with(fName, "TINT:")) {
		cstring rest(fName, 5, static_cast<UInt32>(-1));
		const size_t semi = rest.rfind(';');
		if (semi != std::string::npos) {
			// Read as a real, so that a percentage written with decimals
			// comes back unchanged.
			mytint = static_cast<double>(cstring(rest, static_cast<UInt32>(semi + 1), static_cast<UInt32>(-1))) / 100.0;
			rest.erase(semi);
		} else {
			mytint = 1.0;
		}
		rename(*this, rest + cstring(nullptr, "__TINT:%f", 100.0 * mytint));
	}
	// Also reached by names that arrive already in this form, for which mytint has not been read
	// yet. The 7 is the length of "__TINT:".
	const size_t tintAt = fName.find("__TINT:");
	if (tintAt != std::string::npos)
		mytint = static_cast<double>(cstring(fName, static_cast<UInt32>(tintAt + 7), static_cast<UInt32>(-1))) / 100.0;

	// The last argument true makes this a pure lookup; the call further down passes false and may
	// add the swatch.
	ccolor* swatch = doc->find_swatch(fName, colspace, c1, c2, c3, c4, false, true);
	if (!swatch && !create)
		return;
	if (!swatch) {
		// A new swatch keeps what was asked for; a tint swatch takes the
		// values of the swatch it tints.
		const ccolor* base = this;
		// The name before the marker is the base swatch, "Red" for "Red__TINT:50.000000". If the
		// document lacks it, base stays this colour and its own values are used.
		if (tintAt != std::string::npos) {
			const cstring baseName(fName, 0, static_cast<UInt32>(tintAt));
			if (ccolor* b = doc->find_swatch(baseName, cstring(), 0, 0, 0, 0, false, true))
				base = b;
		}
		swatch = doc->find_swatch(fName, base->colspace, base->c1, base->c2, base->c3, base->c4, false, false);
		if (!swatch)
			return;
		// Set directly, without telling the indexes, because the process flag is part of none of
		// their keys.
		swatch->isProcess = base->isProcess;
	}
	// The tint goes from this colour to the swatch, while space, process flag and components come
	// the other way.
	swatch->mytint = mytint;
	fSwatchUID = swatch->fUIDRef.fUID;
	copy_values(*swatch);
}

void ccolor::clear_definition()
{
	// One notice covers both the name and the values below, which are cleared without rename(). No
	// lookup runs in between, so giving it first is fine.
	if (fUIDRef.fDB)
		ccolors::swatches_renamed();
	static_cast<std::string&>(fName).clear();
	static_cast<std::string&>(colspace).clear();
	fSwatchUID = UID();
	isProcess = false;
	c1 = c2 = c3 = c4 = 0.0;
	mytint = -1.0;
}

void ccolor::set_value(const cstring& in_coldef, const UIDRef&, int32)
{
	// Empty text changes nothing; "##undef##" is what clears a colour.
	if (in_coldef.empty())
		return;
	if (in_coldef == "##undef##") {
		clear_definition();
		return;
	}
	cstring def(in_coldef);
	// Undoes the escapes that write() puts in, so "COLOR\:RGB\:Process\:" matches its prefix.
	// Backslashes in plain swatch names go too.
	def.replace_all("\\", "");
	struct Prefix {
		const char* text;
		const char* space;
		int count;
		bool process;
	};
	// The prefixes are matched with their case. The count is how many numbers are read: write()
	// puts out four for rgb and lab as well, and the fourth is then ignored.
	static const Prefix kPrefixes[] = {{"COLOR:RGB:Process:", "rgb", 3, true}, {"COLOR:RGB:Spot:", "rgb", 3, false},
		{"COLOR:CMYK:Process:", "cmyk", 4, true}, {"COLOR:CMYK:Spot:", "cmyk", 4, false},
		{"COLOR:LAB:Process:", "lab", 3, true}, {"COLOR:LAB:Spot:", "lab", 3, false}};
	for (const Prefix& p : kPrefixes) {
		if (!starts_with(def, p.text))
			continue;
		// A swatch's values change: the swatch indexes are made again.
		if (fUIDRef.fDB)
			ccolors::swatches_renamed();
		colspace = p.space;
		isProcess = p.process;
		c1 = c2 = c3 = c4 = 0.0;
		rename(*this, cstring());
		mytint = -1.0;
		const cstring values(def, static_cast<UInt32>(std::strlen(p.text)), static_cast<UInt32>(-1));
		cscanner sc(values, nullptr, true, cscanner::cplus, true, false, false, false);
		double* comps[4] = {&c1, &c2, &c3, &c4};
		// A token that is neither an integer nor a real leaves its component at the 0 set above.
		for (int i = 0; i < p.count; ++i) {
			if (i > 0)
				sc.yylex(true, false);  // the separating comma
			const int tk = sc.yylex(true, false);
			if (tk == cscanner::integer_)
				*comps[i] = static_cast<double>(sc.yylong);
			else if (tk == cscanner::real_)
				*comps[i] = sc.yydouble;
		}
		// A spot colour needs an ink name, and is_spot rejects unnamed colours, so the whole
		// definition text, freed of backslashes, becomes the name. A process colour stays unnamed.
		if (!p.process) {
			rename(*this, def);
			fSwatchUID = UID();
		}
		return;
	}
	// No prefix matched, so the text is a swatch name. Space and components keep their old values
	// until define_swatch binds the name.
	rename(*this, def);
	fSwatchUID = UID();
}

void ccolor::set_value(const UIDRef& colRef, const UIDRef&, int32)
{
	cdocument* doc = doc_of(colRef.fDB);
	ccolor* swatch = doc ? doc->find_swatch(colRef.fUID) : nullptr;
	// An unknown reference leaves the colour exactly as it was. When there is a swatch, its mytint
	// is not taken over.
	if (!swatch)
		return;
	rename(*this, swatch->fName);
	copy_values(*swatch);
	fSwatchUID = colRef.fUID;
}

cproperty* ccolor::duplicate(IDataBase* from, IDataBase* into)
{
	ccolor* copy = nullptr;
	if (!into) {
		copy = new ccolor(fName, colspace, c1, c2, c3, c4, fInterfaceID);
	} else if (fUIDRef) {
		// A registered swatch is copied as a swatch with a UID of its own in the target. It is not
		// put into a colour list here.
		copy = new ccolor(UIDRef(into, into->get_next_uid()), fName, colspace, isProcess, c1, c2, c3, c4, fInterfaceID);
	} else {
		cdocument* source = doc_of(from);
		cdocument* target = doc_of(into);
		// Only looked up: a copy never adds a swatch to its source. A colour
		// whose swatch the source lacks goes over with its own values.
		const ccolor* src = this;
		if (source && !fName.empty()) {
			if (const ccolor* found = source->find_swatch(fName, colspace, c1, c2, c3, c4, false, true))
				src = found;
		}
		const ccolor* use = src;
		// Unlike the source lookup, this one may add the swatch to the target.
		ccolor* existing = target ? target->find_swatch(fName, colspace, c1, c2, c3, c4, false, false) : nullptr;
		// The target has a swatch of this name with other values, so the copy needs a new name.
		// The loop finds the highest number in use after the name: with "Red", "Red 1" and "Red 2"
		// present, n becomes 3 and the new swatch is "Red 3". A name like "Redwood" also passes
		// the prefix test, but "wood" reads as 0 and does not count.
		if (src != this && existing && *existing != *src) {
			long n = 1;
			const size_t len = fName.size();
			clist_iterator<ccolor> it(&target->fColors);
			for (ccolor* c = it.first(); c; c = it.next()) {
				if (!c->swatchIsVisible || c->fName.compare(0, len, fName) != 0)
					continue;
				const long k = static_cast<SInt32>(cstring(c->fName, static_cast<UInt32>(len), static_cast<UInt32>(-1)).trim());
				if (k >= n)
					n = k + 1;
			}
			use = target->find_swatch(cstring(nullptr, "%s %ld", fName.c_str(), n), colspace, c1, c2, c3, c4, true,
				false);
			if (!use)
				return nullptr;
		}
		// This constructor calls define_swatch on the target, so the copy is bound to the swatch
		// there.
		copy = new ccolor(into, use->fName, use->colspace, use->isProcess, use->c1, use->c2, use->c3, use->c4,
			fInterfaceID);
	}
	// Set after construction, because define_swatch may have set the copy's mytint from a tint
	// name.
	copy->mytint = mytint;
	copy->swatchIsVisible = swatchIsVisible;
	copy->isUIColor = isUIColor;
	return copy;
}

// The space is written in upper case because the prefixes in set_value are. An unnamed rgb colour
// of 1, 0.5, 0 gives "COLOR\:RGB\:Process\:1.0000\,0.5000\,0.0000\,0.0000"; components come back
// rounded to four decimals.
cstring ccolor::write(info_type tp) const
{
	if (tp == kName)
		return fName;
	if (tp != kContent)
		return cstring();
	if (!fName.empty())
		return fName;
	// Without a name there is no ink: a "Spot" definition would come back
	// as a spot colour named after its own text.
	return cstring(nullptr, "COLOR\\:%s\\:Process\\:%.4lf\\,%.4lf\\,%.4lf\\,%.4lf", colspace.toupper().c_str(), c1,
		c2, c3, c4);
}

bool ccolor::is_visible()
{
	if (!is_valid_color() || iequals(fName, "none"))
		return false;
	// Nearly white counts as printing nothing, for named swatches too: rgb 0.99, 0.99, 0.99 is
	// invisible.
	if (colspace == "rgb" && c1 > 0.98 && c2 > 0.98 && c3 > 0.98)
		return false;
	if (colspace == "cmyk" && c1 < 0.02 && c2 < 0.02 && c3 < 0.02 && c4 < 0.02)
		return false;
	if (colspace == "lab" && c1 > 97 && c2 < 3 && c3 < 3)
		return false;
	return true;
}

int32 ccolor::GetColorSpace() const
{
	if (colspace == "rgb")
		return 4;
	if (colspace == "cmyk")
		return 5;
	if (colspace == "lab")
		return 6;
	return 0;
}

// --- tints and output ---------------------------------------------------------

double ccolor::tint_fraction(double t)
{
	// kUndefTint is a tiny positive number and would come back as a tint of almost 0, so callers
	// must test for it first, as get_tinted_values does.
	if (t < 0)
		return 1.0;
	// Exactly 1 is full colour, not one percent: 50 gives 0.5, 1 gives 1.
	return t > 1 ? t / 100.0 : t;
}

double ccolor::tint_to_write(double fraction)
{
	if (fraction < 0)
		return -1.0;
	const double percent = 100.0 * fraction;
	// 0.5 is written as 50 and read back as 0.5. For 0.008 the percentage 0.8 would be read as 80
	// percent, so 0.008 itself is written.
	return percent > 1.5 ? percent : fraction;
}

bool ccolor::is_spot() const
{
	// A gray space (page items may carry one) takes a gray alternate.
	return !isProcess && !fName.empty() && is_valid_color() && (known_space(colspace) || colspace == "gray") &&
		fName != "##gray##" && fName != "Black" && !iequals(fName, "none");
}

cstring ccolor::pdflib_spotname() const
{
	if (fName.empty())
		return "untitled";
	return cstring(s_TaggedText2UTF8StrNoConv(fName.c_str()));
}

int ccolor::get_spotcolor(PDF* p, cstring& pdfName) const
{
	if (!p || !is_spot())
		return -1;
	pdfName = pdflib_spotname();
	double v[4] = {c1, c2, c3, c4};
	kit_range(colspace, v);
	// The kit takes the current fill colour as the alternate of a new spot colour, so it has to be
	// set before PDF_makespotcolor. Save and restore keep the page's own fill colour.
	PDF_save(p);
	PDF_setcolor(p, "fill", colspace.c_str(), v[0], v[1], v[2], v[3]);
	const int handle = PDF_makespotcolor(p, pdfName.c_str(), 0);
	PDF_restore(p);
	return handle;
}

void ccolor::get_tinted_values(PDF* p, IDataBase* db, double tint_in, cstring& space, cstring& spotname, double& v1,
	double& v2, double& v3, double& v4) const
{
	// A tint of 0 is a set tint and wins over tint_in; only a negative mytint gives way.
	const double t = mytint >= 0 ? mytint : tint_in;
	const bool undef = t == kUndefTint;
	// Tints above 100 % print as full colour.
	const double f = undef ? 1.0 : clamp01(tint_fraction(t));
	space = cstring();
	spotname = cstring();
	v1 = v2 = v3 = v4 = 0.0;
	// These three cases ignore the components; the gray level is worked out from the tint near the
	// end.
	if (!is_valid_color() || fName == "##gray##" || fName == "Black") {
		space = "gray";
	} else if (iequals(fName, "none")) {
		space = "None";
	} else {
		// Without a PDF, or for a colour that is no spot colour, the answer is -1 and the colour's
		// own values are tinted instead.
		const int handle = get_spotcolor(p, spotname);
		if (handle >= 0) {
			space = "spot";
			v1 = handle;
		} else if (known_space(colspace)) {
			double v[4] = {c1, c2, c3, c4};
			// Tinting moves towards paper white, which lies at a different end in each space. At
			// 0.5, cmyk 0.8 becomes 0.4, rgb 0.2 becomes 0.6, and lab L 40 becomes 70 with a and b
			// halved.
			if (f < 1) {
				for (int i = 0; i < 4; ++i) {
					if (colspace == "cmyk")
						v[i] *= f;
					else if (colspace == "rgb")
						v[i] = 1 - (1 - v[i]) * f;
					else
						v[i] = i == 0 ? 100 - (100 - v[0]) * f : v[i] * f;
				}
			}
			kit_range(colspace, v);
			space = colspace;
			v1 = v[0];
			v2 = v[1];
			v3 = v[2];
			v4 = colspace == "cmyk" ? v[3] : 0.0;
		}
	}
	// Reached, for example, by a named colour that was never bound to a swatch and has no space.
	if (space.empty())
		space = "gray";
	// Gray runs against the tint, 0 being black: a tint of 0.3 gives 0.7. A spot colour keeps its
	// tint apart in v2, since its alternate is not tinted.
	if (space == "gray")
		v1 = undef ? 0.0 : 1.0 - f;
	else if (space == "spot")
		v2 = f;
	// Only the space name changes here, the values stay. Callers that compare against "rgb" or
	// "cmyk" must pass a null db, as both get_definition methods do.
	if (cdocument* doc = doc_of(db)) {
		if (space == "rgb" && doc->fIccHandleRGB >= 0)
			space = "iccbasedrgb";
		else if (space == "cmyk" && doc->fIccHandleCMYK >= 0)
			space = "iccbasedcmyk";
	}
}

cstring ccolor::get_definition(PDF* p, double tint, IDataBase* db) const
{
	cstring space, spotname;
	double v1, v2, v3, v4;
	get_tinted_values(p, nullptr, tint, space, spotname, v1, v2, v3, v4);
	if (space == "None" || v1 < 0)
		return "none";
	cdocument* doc = doc_of(db);
	// The space's name and its values with six decimals each.
	auto values = [](const char* name, std::initializer_list<double> vs) {
		cstring out(name);
		for (double v : vs) {
			out << " ";
			append_fixed6(out, v);
		}
		return out;
	};
	if (space == "gray")
		return values("gray", { v1 });
	if (space == "cmyk")
		return values(doc && doc->fIccHandleCMYK >= 0 ? "iccbasedcmyk" : "cmyk", { v1, v2, v3, v4 });
	if (space == "rgb")
		return values(doc && doc->fIccHandleRGB >= 0 ? "iccbasedrgb" : "rgb", { v1, v2, v3 });
	if (space == "lab")
		return values("lab", { v1, v2, v3 });
	// The ink by name where braces can carry it; a name that would unbalance
	// the braces around a colour value goes by the kit's handle instead.
	if (braces_balance(spotname))
		return cstring(nullptr, "spotname %s %f", quoted_value(spotname).c_str(), v2);
	// Only "spot" is left at this point; v1 carries the kit's handle as a double.
	return cstring(nullptr, "spot %d %f", static_cast<int>(v1), v2);
}

cstring ccolor::get_definition(double itint, IDataBase* db, bool useVariable, bool writeRGBA) const
{
	const double t = itint > 1 ? itint / 100.0 : itint;
	// The variable stands for the full colour, so a partial tint is written out as numbers.
	// kUndefTint lies between 0 and 1 and is written out too, at full strength.
	if (useVariable && fSwatchUID.uid != 0 && (t >= 1 || t < 0))
		return cstring(nullptr, "var(--swatch-%ld)", static_cast<long>(fSwatchUID.uid));
	cstring space, spotname;
	double v[4];
	// With no PDF there is no spot handle, so a spot colour comes back as its own tinted values.
	get_tinted_values(nullptr, nullptr, t, space, spotname, v[0], v[1], v[2], v[3]);
	if (iequals(space, "none") || v[0] < 0)
		return "transparent";
	double r = -1, g = -1, b = -1;
	if (space == "gray") {
		r = g = b = v[0];
	} else if (space == "rgb") {
		r = v[0];
		g = v[1];
		b = v[2];
	} else if (space == "cmyk") {
		double rgb[4] = {-1, -1, -1, 0};
		cdocument* doc = doc_of(db);
		// The null test comes first because db is dereferenced in the call. A non-zero result also
		// takes the simple formula: cyan 1 with black 0.2 gives red 0, green and blue 0.8.
		if (!doc || ccolorprofiles::convert_color(UIDRef(db, db->GetRootUID()), v, rgb, 6, 5) != 0) {
			for (int i = 0; i < 3; ++i)
				rgb[i] = (1 - v[i]) * (1 - v[3]);
		}
		r = clamp01(rgb[0]);
		g = clamp01(rgb[1]);
		b = clamp01(rgb[2]);
	} else if (space == "lab") {
		SInt32 R = 0, G = 0, B = 0;
		color::LABToRGB(v[0], v[1], v[2], R, G, B);
		r = clamp01(R / 255.0);
		g = clamp01(G / 255.0);
		b = clamp01(B / 255.0);
	}
	if (r < 0)
		return "red";
	// The cast cuts the fraction off: 0.5 gives 127.
	const long R = static_cast<long>(255 * r), G = static_cast<long>(255 * g), B = static_cast<long>(255 * b);
	if (useVariable || writeRGBA)
		return cstring(nullptr, "rgba(%ld, %ld, %ld, %.4lf)", R, G, B, 1.0);
	return cstring(nullptr, "rgb(%ld, %ld, %ld)", R, G, B);
}

void ccolor::copy_values(const ccolor& from) { set_values(from); }

void ccolor::set_values(const color_values& values)
{
	if (fUIDRef.fDB)
		ccolors::swatches_renamed();
	// Assigns just the color_values part of the object, so name, swatch UID and tint are
	// untouched.
	static_cast<color_values&>(*this) = values;
}

// --- ccolors ---

namespace {

constexpr auto kSwatchNameKeys = [](ccolor* c, const auto& add) { add(c->fName); };
constexpr auto kSwatchUIDKeys = [](ccolor* c, const auto& add) { add(c->fUIDRef.fUID.uid); };

// The key of the values a lookup by values compares: c1 .. c3, c4 in the
// "cmyk" space only, then the space; none when a compared value is not a
// number (it equals nothing). Zeros of either sign are one key, as they
// compare equal.
bool values_key(const cstring& space, double c1, double c2, double c3, double c4, std::string& key)
{
	const double v[4] = { c1, c2, c3, space == "cmyk" ? c4 : 0.0 };
	// The four doubles fill a fixed width and the space name follows, so different values or
	// spaces cannot run together into one key.
	key.assign(sizeof v + space.size(), '\0');
	for (int i = 0; i < 4; ++i) {
		// The key is half filled at this point; callers must not use it after false.
		if (std::isnan(v[i]))
			return false;
		const double d = v[i] == 0.0 ? 0.0 : v[i];
		std::memcpy(key.data() + i * sizeof(double), &d, sizeof d);
	}
	std::memcpy(key.data() + sizeof v, space.data(), space.size());
	return true;
}

// A colour with a compared component that is not a number gets no entry, so no lookup by values
// finds it.
constexpr auto kSwatchValueKeys = [](ccolor* c, const auto& add) {
	std::string key;
	if (values_key(c->colspace, c->c1, c->c2, c->c3, c->c4, key))
		add(key);
};

}  // namespace

// One counter for all lists: a rename in one document also makes the indexes of other documents'
// lists out of date.
UInt32 ccolors::sRenames = 0;

void ccolors::insert(ccolor* color, SInt32 pos)
{
	// Read before the list changes, so that the indexes are told the state they had to match
	// before this append.
	const UInt32 before = changes();
	typedlist<ccolor>::insert(color, pos);
	// A colour put in the middle may come before another with the same key, and lookups must
	// answer the first in list order, so it cannot simply be added to the indexes.
	if (pos != kNoPosition)
		return;
	fByName.appended(*this, sRenames, color, before, kSwatchNameKeys);
	fByUID.appended(*this, sRenames, color, before, kSwatchUIDKeys);
	fByValues.appended(*this, sRenames, color, before, kSwatchValueKeys);
}

ccolor* ccolors::find_named(const cstring& name) { return fByName.find(*this, sRenames, name, kSwatchNameKeys); }

ccolor* ccolors::find_uid(const UID& uid) { return fByUID.find(*this, sRenames, uid.uid, kSwatchUIDKeys); }

ccolor* ccolors::find_values(const cstring& space, double c1, double c2, double c3, double c4)
{
	std::string key;
	return values_key(space, c1, c2, c3, c4, key) ? fByValues.find(*this, sRenames, key, kSwatchValueKeys) : nullptr;
}
