// Form-field items as PDF text fields; see formfield.h.

#include "items/formfield.h"

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"
#include "text/scratchcanvas.h"

#include <cmath>

namespace {

void warn(chierarchy* item, const cstring& what)
{
	cdocument::add_export_error(item->fUIDRef, cdocument::kUndef, CAlert::kWarningAlert,
		cstring(nullptr, "Form field of frame %ld: %s", static_cast<long>(item->fUIDRef.fUID.uid), what.c_str()));
}

// A stored field option: -1, -1.0 or "" when the item has none.
int32 option_i(chierarchy* item, PMIID iid)
{
	auto* v = dynamic_cast<cint32val*>(item->fProperties.find(iid));
	return v ? v->fValue : -1;
}

double option_r(chierarchy* item, PMIID iid)
{
	auto* v = dynamic_cast<crealval*>(item->fProperties.find(iid));
	return v ? ToDouble(v->fValue) : -1.0;
}

cstring option_s(chierarchy* item, PMIID iid)
{
	auto* v = dynamic_cast<cstringval*>(item->fProperties.find(iid));
	return v ? v->fValue : cstring();
}

// The colour as the kit's field colours take it ({gray ..}, {rgb ..},
// {cmyk ..}); the document's swatch stands in for the colour it names. Empty
// when the colour has none of these forms (a spot or Lab colour).
cstring field_color(PDF* p, IDataBase* db, ccolor* in, double tint)
{
	if (!in || !in->is_valid_color() || in->fName.tolower() == "none" || !db || !db->get_document())
		return cstring();
	ccolor* col = in;
	if (in->fSwatchUID.uid != 0)
		if (auto* swatch = dynamic_cast<ccolor*>(::QueryInterface(UIDRef(db, in->fSwatchUID), IID_ICOLOR)))
			col = swatch;
	cstring def = col->get_definition(p, tint, db);
	if (def.starts_with("iccbased"))
		def = def.substr(8);
	if (def.starts_with("gray ") || def.starts_with("rgb ") || def.starts_with("cmyk "))
		return def;
	return cstring();
}

}  // namespace

cstring form_field_name(const chierarchy* item)
{
	cstring name = item->GetUserAssignedPageItemName();
	if (name.empty())
		return cstring(nullptr, "field_%ld", static_cast<long>(item->fUIDRef.fUID.uid));
	return name.replace_all(".", "_");
}

cstring form_field_options(chierarchy* item, int interactive)
{
	cstring opts;
	if (item->fTabOrder >= 0 && (interactive & 2))
		opts += cstring(nullptr, " taborder=%d", static_cast<int>(item->fTabOrder));
	else if (item->fArticleOrder >= 0 && (interactive & 4))
		opts += cstring(nullptr, " taborder=%d", static_cast<int>(item->fArticleOrder));
	static const struct {
		PMIID iid;
		const char* key;
	} kFlags[] = { { IID_IFORM_EXPORTREQUIRED, "required" }, { IID_IFORM_TEXTPASSWORD, "password" },
		{ IID_IFORM_READONLY, "readonly" }, { IID_IFORM_TEXTMULTILINE, "multiline" },
		{ IID_IFORM_TEXTSCROLLBAR, "scrollable" } };
	for (const auto& f : kFlags)
		if (const int32 v = option_i(item, f.iid); v >= 0)
			opts += cstring(nullptr, " %s=%s", f.key, v != 0 ? "true" : "false");
	if (const double size = option_r(item, IID_IFORM_FONTSIZE); size >= 0)
		opts += cstring(nullptr, " fontsize=%f", size);
	if (const cstring tip = option_s(item, IID_IFORM_DESCRIPTION); !tip.empty()) {
		// Quoted, so that the tooltip's text cannot add options.
		const cstring q = quoted_value(tip);
		if (q.empty())
			warn(item, "its tooltip holds both kinds of quotes and unbalanced braces; left out");
		else
			opts += " tooltip=" + q;
	}
	return opts;
}

int export_form_field(chierarchy* item, PDF* p, ccolor* fillColor, double fillTint, ccolor* strokeColor,
	double strokeTint, double strokeW)
{
	if (!item || !p)
		return -1;
	// Measuring on the scratch canvas makes no fields.
	if (p == get_canvas())
		return 0;
	if (!item->get_page()) {
		warn(item, "the frame lies on no page; no field made");
		return 0;
	}
	IDataBase* db = item->fUIDRef.fDB;
	cstring opts = "usercoordinates fontsize=12.0";
	const int font = PDF_load_font(p, "Helvetica", 0, "winansi", "errorpolicy=return");
	if (font >= 0)
		opts += cstring(nullptr, " font=%d", font);
	if (fillColor) {
		if (cstring c = field_color(p, db, fillColor, fillTint); !c.empty())
			opts += " backgroundcolor={" + c + "}";
		else if (fillColor->fName.tolower() != "none")
			warn(item, "its fill colour is no gray, RGB or CMYK colour; the field has no background");
	}
	// A border only where the frame has a visible stroke.
	const int width = static_cast<int>(strokeW + 0.5);
	if (strokeColor && width > 0) {
		if (cstring c = field_color(p, db, strokeColor, strokeTint); !c.empty())
			opts += " bordercolor={" + c + "}" + cstring(nullptr, " linewidth=%d", width);
		else if (strokeColor->fName.tolower() != "none")
			warn(item, "its stroke colour is no gray, RGB or CMYK colour; the field has no border");
	}
	opts += form_field_options(item, gArgs ? gArgs->interactive : 0);

	// The outer box in the item's own user space (topdown).
	const PMRect_ box = item->get_bbox(chierarchy::kOuterPath, nullptr);
	const cstring name = form_field_name(item);
	try {
		PDF_create_field(p, ToDouble(box.left), ToDouble(box.bottom), ToDouble(box.right), ToDouble(box.top),
			name.c_str(), 0, "textfield", opts.c_str());
	} catch (const pdfkit::error& e) {
		// A refused field adds nothing to the document (inside a group's
		// transparency group, for one); the page goes on.
		warn(item, cstring(nullptr, "no field made: %s", e.what()));
	}
	return 0;
}
