/*
 * Turns the opacity, blend mode, overprint and group settings of page items into option strings
 * for the PDF kit, and item colours into kit colour calls. chierarchy::get_effects gathers the
 * settings from an item's property list into an effects record, the option builders read such a
 * record, and apply_gstate_options makes a graphics state from option text. Negative numbers in
 * the record mean not set, and get_effects doesn't reset it, so the caller hands in an initialised
 * one. Colours take a separate path: set_color resolves the swatch, color_tinted_values computes
 * the components, and the kit receives the result.
 */
#include "items/item_effects.h"

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "pdfkit/pdf_api.h"
#include "styles/ccolor.h"

namespace {

// The blend modes by number: the kit's name and the CSS keyword.
struct blendmode_names {
	const char* kit;
	const char* css;
};
// The index is the blend mode number, so the order is fixed; a new entry also needs the upper
// limit in blendmode_of raised.
const blendmode_names kBlendModes[] = { { "Normal", "normal" }, { "Multiply", "multiply" },
	{ "Screen", "screen" }, { "Overlay", "overlay" }, { "SoftLight", "soft-light" }, { "HardLight", "hard-light" },
	{ "ColorDodge", "color-dodge" }, { "ColorBurn", "color-burn" }, { "Darken", "darken" },
	{ "Lighten", "lighten" }, { "Difference", "difference" }, { "Exclusion", "exclusion" }, { "Hue", "hue" },
	{ "Saturation", "saturation" }, { "Color", "color" }, { "Luminosity", "luminosity" } };

// Numbers outside the table are normal.
const blendmode_names& blendmode_of(int32 mode) { return kBlendModes[mode >= 1 && mode <= 15 ? mode : 0]; }

}  // namespace

cstring blendmode_option(int32 mode) { return cstring("blendmode=") + blendmode_of(mode).kit; }

cstring blendmode_css_name(int32 mode) { return cstring(blendmode_of(mode).css); }

cstring stroke_effects_options(const chierarchy::effects& e)
{
	cstring o;
	if (!e.has_gstate_prop() && e.overprint <= 0)
		return o;
	if (e.has_opacity())
		o += cstring(nullptr, "opacityfill=%f opacitystroke=%f ", ToDouble(e.opacity), ToDouble(e.opacity));
	// Only a negative mode counts as unset; mode 0 is written out as "blendmode=Normal". This
	// piece has no blanks of its own and relies on those in the pieces before and after it.
	if (e.blendmode >= 0)
		o += blendmode_option(e.blendmode);
	if (e.overprint > 0)
		o += " overprintmode=1 overprintfill=true  overprintstroke=true ";
	return o;
}

cstring fill_effects_options(const chierarchy::effects& e)
{
	cstring o;
	if (!e.has_gstate_prop() && e.overprint <= 0)
		return o;
	if (e.has_opacity())
		o += cstring(nullptr, "opacityfill=%f ", ToDouble(e.opacity));
	if (e.blendmode >= 0)
		o += blendmode_option(e.blendmode);
	if (e.overprint > 0)
		o += " overprintmode=1 overprintfill=true ";
	return o;
}

cstring template_effects_options(const chierarchy::effects& e)
{
	cstring o("topdown=true");
	// Opacity forces an isolated group even if isolation is unset: opacity alone gives
	// "topdown=true transparencygroup={ knockout=false isolated=true}".
	if (e.knockout == 1 || e.isolation == 1 || e.has_opacity()) {
		o += " transparencygroup={";
		o += cstring(nullptr, " knockout=%s", e.knockout == 1 ? "true" : "false");
		o += cstring(nullptr, " isolated=%s", e.isolation == 1 || e.has_opacity() ? "true" : "false");
		o += "}";
	}
	return o;
}

cstring placement_effects_options(const chierarchy::effects& e)
{
	cstring o;
	if (e.has_opacity())
		o += cstring(nullptr, "opacityfill=%f opacitystroke=%f ", ToDouble(e.opacity), ToDouble(e.opacity));
	if (e.blendmode >= 0)
		o += blendmode_option(e.blendmode);
	return o;
}

void apply_gstate_options(PDF* p, const char* opts)
{
	if (!p)
		return;
	PDF_set_gstate(p, PDF_create_gstate(p, opts));
}

void apply_gstate_options(PDF* p, const cstring& opts) { apply_gstate_options(p, opts.c_str()); }

double normalized_tint(double tint) { return ccolor::tint_fraction(tint); }

ErrorCode color_tinted_values(PDF* p, ccolor* col, double tint, cstring& space, double c[4])
{
	if (!col)
		return -1;
	// A tint of the colour's own, 0 included, goes before the argument.
	const double t = normalized_tint(col->mytint >= 0 ? col->mytint : tint);
	const cstring& cs = col->colspace;
	double v[4] = { col->c1, col->c2, col->c3, col->c4 };
	int n = 0;
	if (cs == "gray")
		n = 1;
	else if (cs == "rgb" || cs == "lab")
		n = 3;
	else if (cs == "cmyk")
		n = 4;
	else
		return -1;
	c[0] = c[1] = c[2] = c[3] = 0;
	const cstring name = col->fName;
	// The spot rule of the colours, for colours bound to a swatch.
	const bool spot = p && col->fSwatchUID.uid != 0 && col->is_spot();
	if (spot) {
		// The Separation's alternate is the kit's current fill colour when the
		// spot colour is made; the save level keeps the caller's fill colour.
		PDF_save(p);
		PDF_setcolor(p, "fill", cs.c_str(), v[0], v[1], v[2], v[3]);
		const int h = PDF_makespotcolor(p, name.c_str(), 0);
		PDF_restore(p);
		space = "spot";
		// For a spot colour c holds the kit's handle and the tint, not components. The alternate
		// was set untinted above, so the tint isn't applied twice.
		c[0] = h;
		c[1] = t;
		return 0;
	}
	space = cs;
	// Tinting moves a colour towards white. At t = 0.5 a cmyk value of 0.8 becomes 0.4, an rgb or
	// gray value of 0.2 becomes 0.6, and a lab lightness of 40 becomes 70 while the other two lab
	// values are halved.
	for (int i = 0; i < n; ++i) {
		if (cs == "cmyk")
			c[i] = v[i] * t;
		else if (cs == "lab")
			c[i] = i == 0 ? 100 - t * (100 - v[0]) : v[i] * t;
		else
			c[i] = 1 - t * (1 - v[i]);
	}
	return 0;
}

ErrorCode chierarchy::set_color(PDF* p, IDataBase* db, ccolor* in_col, double tint, const cstring& key)
{
	if (!p || !in_col || !in_col->is_valid_color())
		return -1;
	// This name is settled before the database check and so works without one. It returns -1
	// although the blend mode and the colour (white) of p have been changed.
	if (in_col->fName.tolower() == "none") {
		apply_gstate_options(p, "blendmode=Normal");
		PDF_setcolor(p, key.c_str(), "gray", 1, 0, 0, 0);
		return -1;
	}
	if (!db || !db->get_document())
		return -1;
	ccolor* col = in_col;
	// The swatch's current values replace those of the passed colour, its tint included; if no
	// swatch is found, the passed colour is used as it is.
	if (in_col->fSwatchUID.uid != 0) {
		if (auto* swatch = interface_cast<ccolor>(::QueryInterface(UIDRef(db, in_col->fSwatchUID), IID_ICOLOR)))
			col = swatch;
	}
	cstring space;
	double c[4];
	if (color_tinted_values(p, col, tint, space, c) != 0)
		return -1;
	PDF_setcolor(p, key.c_str(), space.c_str(), c[0], c[1], c[2], c[3]);
	return 0;
}

ErrorCode chierarchy::get_effects(EffectType etype, bool combineWithFrame, effects& e)
{
	// The properties of the stroke, the fill and the content.
	struct kind_properties {
		EffectType kind;
		PMIID opacity, blendmode, overprint;
	};
	static constexpr kind_properties kKinds[] = {
		{kStrokeEffects, IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IOVERPRINT_STROKE},
		{kFillEffects, IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IOVERPRINT_FILL},
		{kContentEffects, IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IOVERPRINT_TEXT},
	};
	// Stays null for a kind without a row, such as kObjectEffects; then only the four frame-wide
	// properties are read.
	const kind_properties* own = nullptr;
	for (const kind_properties& k : kKinds) {
		if (k.kind == etype)
			own = &k;
	}
	clist_iterator<cproperty> it(&fProperties);
	// An item carries many properties and few effects: a property whose
	// interface no case below reads is passed before its value is cast.
	auto wanted = [own](PMIID iid) {
		return iid == IID_IFRAMEOPACITY || iid == IID_IBLENDMODE || iid == IID_IKNOCKOUT || iid == IID_IISOLATION ||
			   (own && (iid == own->opacity || iid == own->blendmode || iid == own->overprint));
	};
	for (cproperty* prop = it.first(); prop; prop = it.next()) {
		const PMIID iid = prop->get_interfaceID();
		if (!wanted(iid))
			continue;
		auto* r = interface_cast<crealval>(prop);
		auto* i = interface_cast<cint32val>(prop);
		// A property may hold its value as a real or as an integer, so each is converted to the
		// type the field needs.
		const double rv = r ? r->fValue : i ? static_cast<double>(i->fValue) : 0.0;
		const int32 iv = i ? i->fValue : r ? ToInt32(r->fValue) : 0;
		if (!r && !i)
			continue;
		// Frame-wide values are taken for the object itself, and for a kind of drawing only with
		// combineWithFrame and while the field is still negative. The kind's own values are
		// assigned without that test and so win in either order: own opacity 0.4 and frame opacity
		// 0.8 give 0.4 whichever comes first.
		auto object = [&](bool unset) { return etype == kObjectEffects || (combineWithFrame && unset); };
		switch (iid) {
		case IID_IFRAMEOPACITY:
			if (object(ToDouble(e.opacity) < 0))
				e.opacity = rv;
			break;
		case IID_IBLENDMODE:
			if (object(e.blendmode < 0))
				e.blendmode = iv;
			break;
		case IID_IKNOCKOUT:
			if (object(e.knockout < 0))
				e.knockout = iv;
			break;
		case IID_IISOLATION:
			if (object(e.isolation < 0))
				e.isolation = iv;
			break;
		default:
			// The opacity, blend mode and overprint of the asked kind of
			// drawing alone.
			if (own) {
				if (iid == own->opacity)
					e.opacity = rv;
				else if (iid == own->blendmode)
					e.blendmode = iv;
				else if (iid == own->overprint)
					e.overprint = iv;
			}
			break;
		}
	}
	return 0;
}
