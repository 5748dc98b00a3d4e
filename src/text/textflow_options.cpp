// provisional: h24cascade replaces this (local_style::write).
#include "text/textflow_options.h"

#include <cmath>

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "sdk/iids.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"

namespace {

template <class T>
T* value(local_style& sty, PMIID id)
{
	return sty.get_property<T>(id);
}

// Unsets a real value in the level that holds it.
void unset_real(local_style& sty, PMIID id)
{
	// Only the first level that holds the id, counting from 0, is changed; the same property in a
	// later level keeps its value. If no level holds it, nothing happens.
	for (int32 i = 0; i < local_style::kLevels; ++i) {
		if (auto* v = sty.get_property_of<crealval>(id, i)) {
			v->fValue = std::numeric_limits<double>::min();
			return;
		}
	}
}

// The colour of id resolved through the document's swatches; null.
ccolor* resolved_color(local_style& sty, PMIID id, IDataBase* db)
{
	ccolor* c = value<ccolor>(sty, id);
	// A swatch UID of 0 means the colour stands for itself, and so does a missing database.
	// Otherwise the swatch replaces it, and a swatch that is absent or no colour object gives
	// null.
	if (c && db && c->fSwatchUID.uid != 0) {
		cdocobject* o = db->get_object(c->fSwatchUID);
		c = o && o->fInterfaceID == IID_ICOLOR ? dynamic_cast<ccolor*>(o) : nullptr;
	}
	return c && c->is_valid_color() ? c : nullptr;
}

// The names here are lower case without underscores, as the lookup reduces the style value before
// comparing: "Justify_Left" finds "justifyleft".
const struct {
	const char* value;
	const char* options;
} kAlignments[] = {
	{ "left", " alignment=left lastalignment=left" },
	{ "center", " alignment=center lastalignment=center" },
	{ "right", " alignment=right lastalignment=right" },
	{ "justify", " alignment=justify lastalignment=auto" },
	{ "justifyleft", " alignment=justify lastalignment=left" },
	{ "justifycenter", " alignment=justify lastalignment=center" },
	{ "justifyright", " alignment=justify lastalignment=right" },
	{ "justifyfull", " alignment=justify lastalignment=justify" },
};

}  // namespace

// Options are appended in a fixed order, and the result relies on a later option overriding an
// earlier one of the same name. The size can be written three times: plain, after glyph scaling
// and for superscript or subscript. Keep new options behind those they must override.
cstring write_textflow_options(local_style& sty, PDF* p, cdocument* doc, ctextmodel* story, const cstring& base,
	cdocobject::ExportState, const cstring& chunk, bool isTop, textflow_option_outputs& out)
{
	IDataBase* db = doc ? &doc->fDB : nullptr;
	const double fontscale = gArgs ? gArgs->fontscale : 1.0;
	cstring r = base;
	// Reset so that a chunk without a font or size does not report those of the chunk before.
	// usedFont is left alone because the caller collects it.
	out.fontName.clear();
	out.fontSize = 0;
	out.spaceBefore = 0;
	if (r.empty())
		r = ctextmodel::stBasePDFTextOptions;
	// wordSplitting is an input, set by the caller before the call.
	if (out.wordSplitting == ctextmodel::kCellWordSplitting)
		r << " adjustmethod=nofit nofitlimit=100 shrinklimit=100 spreadlimit=0";
	else if (out.wordSplitting == ctextmodel::kAutoWordSplitting)
		r << " hyphenchar=none";

	// Font.
	cstring fontID;
	if (auto* n = value<cstringval>(sty, IID_IFONTNAME)) {
		fontID = n->fValue;
		auto* face = value<cstringval>(sty, IID_IFONTFACE);
		if (face && !face->fValue.empty() && !fontID.empty())
			fontID << " " << face->fValue;
	}
	int32 level = 0;
	if (!fontID.empty()) {
		// Without a resolver the display name itself goes to the kit.
		const cstring ps = ctextmodel::stFontResolver ? ctextmodel::stFontResolver(fontID, p, level, story) : fontID;
		// The name as one option value the kit reads back unchanged (braces
		// or quotes); a name that cannot be written sets no font.
		if (const cstring value = quoted_value(ps); !value.empty()) {
			r << " fontname=" << value;
			out.usedFont << " fontname=" << value;
			out.fontName = ps;
		}
	}
	// Size.
	double size = 0;
	if (auto* s = value<crealval>(sty, IID_IFONTSIZE)) {
		size = s->fValue * fontscale;
		r << cstring(nullptr, " fontsize=%f", size);
		out.usedFont << cstring(nullptr, " fontsize=%f", size);
		out.fontSize = size;
	}
	// Fill colour.
	cstring colorText;
	if (ccolor* c = resolved_color(sty, IID_IFONTCOLOR, db)) {
		// The defaults level holds a tint of 0 (which would print white):
		// only a tint the text or its styles set counts.
		auto* t = sty.get_property_upto<crealval>(IID_IFONTTINT, local_style::kPara);
		// Without a tint in those levels the colour prints at full strength, 1.0.
		colorText = c->get_definition(p, t ? t->fValue : 1.0, db);
		cstring lower = colorText;
		for (char& ch : lower)
			ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
		// Text rendering 3 is invisible text. Mode 0 is written out for real colours so that an
		// earlier "none" does not carry on.
		r << " fillcolor={" << colorText << "}" << (lower == "none" ? " textrendering=3" : " textrendering=0");
	}
	// Leading.
	if (!isTop) {
		// A missing or negative leading means automatic, 120%. With a fontscale of 0.5, a leading
		// of 14 gives 7.
		cstring lead = " leading=120%";
		if (auto* l = value<crealval>(sty, IID_ILEADING); l && l->fValue >= 0)
			lead = cstring(nullptr, " leading=%f", l->fValue * fontscale);
		r << lead;
		out.usedLeading = lead;
	}
	r << " horizscaling=100.000000%";
	// Glyph scale.
	auto* gx = value<crealval>(sty, IID_IGLYPHSCALE_X);
	auto* gy = value<crealval>(sty, IID_IGLYPHSCALE_Y);
	// Equal scales become a change of size: 10 at 1.2 by 1.2 gives fontsize 12 and horizscaling
	// stays 100%. With 0.8 by 1 the size stays and horizscaling becomes 80%.
	if (gx && gy && gx->fValue != 0 && gx->fValue == gy->fValue) {
		if (gx->fValue != 1 && size > 0) {
			size *= gx->fValue;
			r << cstring(nullptr, " fontsize=%f", size);
			out.fontSize = size;
		}
	} else if (gx && gx->fValue != 0) {
		r << cstring(nullptr, " horizscaling=%f%%", gx->fValue * 100);
	}
	// Space before (kept by the caller).
	auto* a = sty.get_property<crealval>(IID_ILAST_SPACEAFTER);
	auto* b = sty.get_property<crealval>(IID_ISPACEBEFORE);
	if ((a && a->fValue != 0) || (b && b->fValue != 0)) {
		// The sum is taken before the values are unset, since unsetting overwrites them in the
		// state. 6 after the last paragraph and 4 before this one give 10.
		out.spaceBefore = (a ? a->fValue : 0) + (b ? b->fValue : 0);
		unset_real(sty, IID_ILAST_SPACEAFTER);
		unset_real(sty, IID_ISPACEBEFORE);
	}
	// Alignment.
	if (auto* al = value<cstringval>(sty, IID_IALIGNMENT);
		al && !isTop && chunk != "\n" && chunk != "\r" && chunk != "\r\n") {
		cstring v;
		for (char ch : static_cast<const std::string&>(al->fValue))
			if (ch != '_')
				v += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
		for (const auto& k : kAlignments)
			if (v == k.value)
				out.lastalignment << k.options;
		if (v == "tobinding" || v == "tospine" || v == "awaybinding" || v == "awayfromspine")
			out.lastalignment << " alignment=left lastalignment=left";
		r << out.lastalignment;
	}
	// Position and baseline shift.
	double rise = 0;
	if (auto* pos = value<cstringval>(sty, IID_IPOSITION); pos && size > 0) {
		cstring v = pos->fValue;
		for (char& ch : v)
			ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
		if (v == "superscript" || v == "subscript") {
			// The shift uses the full size after glyph scaling: at 12, superscript is set at 8.004
			// and raised by 3.6. out.fontSize keeps 12.
			rise = (v == "superscript" ? 0.3 : -0.3) * size;
			r << cstring(nullptr, " fontsize=%f textrise=%f", 0.667 * size, rise);
		}
	}
	// This textrise replaces the one above, so it must include rise: a shift of 2 on that
	// superscript gives 5.6.
	if (auto* bs = value<crealval>(sty, IID_IBASELINESHIFT); bs && bs->fValue != 0)
		r << cstring(nullptr, " textrise=%f", bs->fValue + rise);
	// Decorations.
	auto* ul = value<cint32val>(sty, IID_IUNDERLINE);
	if (!ul || ul->fValue < 1)
		r << " underline=false";
	else
		r << " underline=true strokecolor={" << colorText
		  << "} underlineposition=-10.000000% underlinewidth=auto decorationabove=false";
	auto* st = value<cint32val>(sty, IID_ISTRIKETHRU);
	if (!st || st->fValue < 1)
		r << " strikeout=false";
	else
		r << " strikeout=true strokecolor={" << colorText << "} decorationabove=true ";
	// Character spacing.
	auto* tr = value<crealval>(sty, IID_ITRACKKERN);
	auto* pk = value<crealval>(sty, IID_IPAIRKERN);
	// Tracking and pair kerning add up, in tenths of a percent: 25 and -10 give 1.5%.
	if (tr || pk)
		r << cstring(nullptr, " charspacing=%f%%", (tr ? tr->fValue / 10 : 0) + (pk ? pk->fValue / 10 : 0));
	else
		r << " charspacing=0.0%";
	// Indents.
	if (!isTop) {
		if (auto* li = value<crealval>(sty, IID_IINDENTLEFT); li && li->fValue > 0) {
			r << cstring(nullptr, " leftindent=%f", li->fValue);
			unset_real(sty, IID_IINDENTLEFT);
		}
		if (auto* ri = value<crealval>(sty, IID_IINDENTRIGHT)) {
			r << cstring(nullptr, " rightindent=%f", ri->fValue);
			unset_real(sty, IID_IINDENTRIGHT);
		}
		// Unlike the left indent, zero and negative values are written too; a negative one makes a
		// hanging first line.
		if (auto* fi = value<crealval>(sty, IID_IINDENTFIRST)) {
			r << cstring(nullptr, " parindent=%f", fi->fValue);
			unset_real(sty, IID_IINDENTFIRST);
		}
	}
	return r;
}
