/*
 * Writes the style element of the exported HTML: fixed default rules first, then the rules of the
 * document's paragraph, character, table and cell styles. export_styles gets the styles of a kind
 * from get_all_styles and hands them to export_style_list, which resolves each UID and calls
 * export_to_css. A rule names the style's own class and those of the styles based on it, which a
 * shared based_on_styles object supplies. Where two rules weigh the same, CSS lets the later one
 * win, so the order of writing matters.
 */
#include "html/htmlstyles.h"

#include <memory>
#include <set>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/fontdb.h"
#include "html/htmlout.h"
#include "html/styleorder.h"
#include "html/stylename_css.h"
#include "html/texttohtml.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"

namespace html {

namespace {

// The element that carries a style of this kind; for other kinds nullptr, on which export_to_css
// writes no rule at all.
const char* tag_of(cstyle::StyleType t)
{
	switch (t) {
	case cstyle::kParagraphStyle: return "p";
	case cstyle::kCharacterStyle: return "span";
	case cstyle::kTableStyle: return "table";
	case cstyle::kCellStyle: return "td";
	default: return nullptr;
	}
}

cstyle* style_of(cdocument& doc, const UID& uid, PMIID iid) { return uid.uid == 0 ? nullptr : doc.find_style(uid, iid); }

// Values other than 1 and 2 give "top", including the -1 that export_to_css passes for a property
// that is not set.
const char* vjust_word(int32 v) { return v == 1 ? "middle" : v == 2 ? "bottom" : "top"; }

// The default also tells callers whether the property exists: asked with -1.0, a width of 0 comes
// back as 0 and a missing one as -1.
double real_of(cproperties& props, PMIID iid, double dflt)
{
	crealval* r = last_property<crealval>(props, iid);
	return r ? r->fValue : dflt;
}

int32 int_of(cproperties& props, PMIID iid, int32 dflt)
{
	cint32val* v = last_property<cint32val>(props, iid);
	return v ? v->fValue : dflt;
}

cstring string_of(cproperties& props, PMIID iid)
{
	cstringval* s = last_property<cstringval>(props, iid);
	return s ? s->fValue : cstring();
}

// The first family an ancestor names; a based-on cycle ends the search.
cstring inherited_family(cdocument& doc, cstyle& style, PMIID iid)
{
	// The set starts with the style itself, so a chain that leads back to it stops there; insert
	// fails on a UID already visited.
	std::set<int32> seen{ style.fUIDRef.fUID.uid };
	UID up = style.get_based_on();
	while (up.uid != 0 && seen.insert(up.uid).second) {
		cstyle* parent = style_of(doc, up, iid);
		if (!parent)
			break;
		cstring name = string_of(parent->fProperties, IID_IFONTNAME);
		if (!name.empty())
			return name;
		up = parent->get_based_on();
	}
	return cstring();
}

}  // namespace

// Each row ties the property ids of one side to its CSS word, so that export_to_css can loop over
// the sides for colour, width and padding. A row with mixed sides would write a setting to the
// wrong edge.
const cell_side kCellSides[4] = {
	{ IID_ICELL_LEFTSTROKE_COLOR, IID_ICELL_LEFTSTROKE_TINT, IID_ICELL_LEFTSTROKE_WIDTH, IID_ICELL_LEFTINSET, "left" },
	{ IID_ICELL_TOPSTROKE_COLOR, IID_ICELL_TOPSTROKE_TINT, IID_ICELL_TOPSTROKE_WIDTH, IID_ICELL_TOPINSET, "top" },
	{ IID_ICELL_RIGHTSTROKE_COLOR, IID_ICELL_RIGHTSTROKE_TINT, IID_ICELL_RIGHTSTROKE_WIDTH, IID_ICELL_RIGHTINSET,
		"right" },
	{ IID_ICELL_BOTTOMSTROKE_COLOR, IID_ICELL_BOTTOMSTROKE_TINT, IID_ICELL_BOTTOMSTROKE_WIDTH,
		IID_ICELL_BOTTOMINSET, "bottom" },
};

cstring class_name(const cstring& styleName)
{
	return style_class_name(styleName, TextToHTMLParser::getInstance().fOptions.fCSSEscapeMode);
}

const char* stretch_word(int32 stretch)
{
	static const char* const kWords[9] = { "ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
		"normal", "semi-expanded", "expanded", "extra-expanded", "ultra-expanded" };
	// The offset of 4 maps -4..4 to the indexes 0..8: 0 gives "normal", -2 "condensed". Values
	// outside that range give an empty word instead of reading past the table.
	return stretch >= -4 && stretch <= 4 ? kWords[stretch + 4] : "";
}

// Looks for the face within its family first and by the face name alone if that fails or there is
// no family. The three results change only on success, so the caller's defaults survive a failed
// lookup.
bool styled_font_info(const cstring& family, const cstring& face, int32& style, int32& weight, int32& stretch)
{
	int32_t s = 0, w = 400, st = 0;
	bool ok = false;
	if (!family.empty() && !face.empty())
		ok = text::find_styled_font_info(family, face, s, w, st, true);
	if (!ok && !face.empty())
		ok = text::find_styled_info(face, s, w, st);
	if (ok) {
		style = s;
		weight = w;
		stretch = st;
	}
	return ok;
}

void alignment_to_html(const cstring& align, cstring& justy, cstring& justyLast)
{
	// The lower-case word is the starting value, kept when no branch below matches. The justify
	// variants split in two: "justifyleft" gives "justify" for the text and "left" for its last
	// line, while the plain words leave justyLast empty.
	justy = align.tolower();
	justyLast = cstring();
	const cstring low = align.tolower();
	if (align == "left" || align == "center" || align == "right" || align == "justify")
		justy = align;
	else if (align == "justifyleft" || align == "justify_left")
		justy = "justify", justyLast = "left";
	else if (align == "justifycenter" || align == "justify_center")
		justy = "justify", justyLast = "center";
	else if (align == "justifyright" || align == "justify_right")
		justy = "justify", justyLast = "right";
	else if (align == "justifyfull" || align == "justify_full")
		justy = "justify", justyLast = "justify";
	else if (align == "tobinding" || low == "tospine")
		justy = "left";
	else if (align == "awaybinding" || low == "awayfromspine" || align == "awaybindiing")
		justy = "right";
}

UIDList get_all_styles(cdocument& doc, cstyle::StyleType type)
{
	UIDList result(doc.fUIDRef.fDB);
	const PMIID iid = cstyle::StyleType2ClassID(type);
	if (iid == 0 || !doc.fUIDRef.fDB)
		return result;
	cstyles* list = doc.find_style_list(iid);
	if (!list)
		return result;
	std::vector<const cstyle*> styles;
	clist_iterator<cstyle> it(list);
	for (cstyle* st = it.first(); st; st = it.next())
		styles.push_back(st);
	// style_order answers positions in the vector, not styles, so the vector must stay as it is
	// until the loop has ended. This order becomes the order of the rules in the sheet.
	for (size_t pos : style_order(styles))
		result.Append(styles[pos]->fUIDRef.fUID);
	return result;
}

// Builds an index for this one question and drops it again; for a series of questions, one
// based_on_styles object avoids repeating that work.
UIDList get_styles_based_on(cdocument& doc, const UID& styleUID)
{
	based_on_styles based(doc);
	return based.of(styleUID);
}

based_on_styles::based_on_styles(cdocument& doc) : fDoc(doc) {}

// Defined here, where based_on_index is a complete type: the unique_ptr needs that to delete the
// indexes.
based_on_styles::~based_on_styles() = default;

UIDList based_on_styles::of(const UID& styleUID)
{
	cstyle* style = nullptr;
	// The UID does not tell its kind, so each style list is tried in turn; the style found then
	// selects the index.
	for (PMIID iid : { IID_IPARASTYLE, IID_ICHARSTYLE, IID_ITABLESTYLE, IID_ICELLSTYLE })
		if ((style = style_of(fDoc, styleUID, iid)) != nullptr)
			break;
	if (!style)
		return UIDList(fDoc.fUIDRef.fDB);
	const cstyle::StyleType type = style->GetStyleType();
	// A reference into fIndexes, so the assignment below fills the stored slot. The index is made
	// at the first question about a kind from the styles listed at that moment, and later
	// questions reuse it.
	std::unique_ptr<based_on_index>& index = fIndexes[type];
	if (!index)
		index = std::make_unique<based_on_index>(fDoc, cstyle::StyleType2ClassID(type), get_all_styles(fDoc, type));
	return index->based_on(fDoc.fUIDRef.fDB, styleUID);
}

ErrorCode export_to_css(htmlout& out, cdocument& doc, cstyle& style)
{
	based_on_styles based(doc);
	return export_to_css(out, doc, style, based);
}

ErrorCode export_to_css(htmlout& out, cdocument& doc, cstyle& style, based_on_styles& basedOn)
{
	const cstyle::StyleType type = style.GetStyleType();
	const char* tag = tag_of(type);
	if (!tag)
		return 0;
	const PMIID iid = cstyle::StyleType2ClassID(type);
	const bool para = type == cstyle::kParagraphStyle;
	const cstring name = css_ident_text(class_name(style.get_name(false)));

	out << "\t\t" << tag;
	// The tag is already written and is completed either way. A root paragraph style also covers
	// elements without a class: "p, li," and then "p.Name, li.Name". A root character style gets
	// no bare "span" selector, which would reach spans of no style too.
	if (style.get_is_root()) {
		if (para)
			out << ", li";
		if (type != cstyle::kCharacterStyle)
			out << ",\n\t\t" << tag;
	}
	out << "." << name;
	if (para)
		out << ", li." << name;
	std::set<cstring> written;
	// Adding the classes of the based-on styles passes this style's settings on to them, since an
	// element with only the derived class would otherwise not match this rule.
	const UIDList based = basedOn.of(style.fUIDRef.fUID);
	for (int32 i = 0; i < based.Length(); ++i) {
		cstyle* d = style_of(doc, based[i], iid);
		if (!d)
			break;
		const cstring dn = css_ident_text(class_name(d->get_name(false)));
		// Different style names can end up as the same class name; the selector is then written
		// once.
		if (!written.insert(dn).second)
			continue;
		out << ",\n\t\t" << tag << "." << dn;
		if (para)
			out << ", li." << dn;
	}
	out << "\n\t\t{\n";

	cproperties& props = style.fProperties;
	IDataBase* db = style.fUIDRef.fDB ? style.fUIDRef.fDB : doc.fUIDRef.fDB;
	cstring family = string_of(props, IID_IFONTNAME);
	cstring face = string_of(props, IID_IFONTFACE);
	bool lookedUp = false;
	int32 fstyle = 0, weight = 400, stretch = 0;
	// A style that sets only one half of the font is completed before the lookup: a missing face
	// becomes "Regular", a missing family comes from the nearest ancestor that names one. With
	// neither set, no font lines are written and the element keeps what other rules give it.
	if (!family.empty() || !face.empty()) {
		if (face.empty())
			face = "Regular";
		if (family.empty())
			family = inherited_family(doc, style, iid);
		lookedUp = styled_font_info(family, face, fstyle, weight, stretch);
	}
	if (!family.empty())
		out << "\t\t\tfont-family : '" << css_string_text(family) << "';\n";
	// Weight, stretch and slant are written only after a successful lookup; the starting values
	// would otherwise override inherited ones with normal type.
	if (lookedUp) {
		out.printf("\t\t\tfont-weight : %d;\n", static_cast<int>(weight));
		out << "\t\t\tfont-stretch : " << stretch_word(stretch) << ";\n";
		// Bit 0 of the style value marks italic; the other bits are ignored here.
		out << "\t\t\tfont-style : " << ((fstyle & 1) ? "italic" : "normal") << ";\n";
	}
	const double size = real_of(props, IID_IFONTSIZE, 0.0);
	if (size > 0)
		out.printf("\t\t\tfont-size : %.4lfpt;\n", size);
	// A colour without a tint property is taken at 1.0; the same holds for the fill and border
	// colours below.
	if (ccolor* c = last_property<ccolor>(props, IID_IFONTCOLOR))
		out << "\t\t\tcolor : " << c->get_definition(real_of(props, IID_IFONTTINT, 1.0), db, true, true) << ";\n";
	const cstring align = string_of(props, IID_IALIGNMENT);
	if (!align.empty()) {
		cstring a, last;
		alignment_to_html(align, a, last);
		// An alignment word that no row names passes through from the
		// document: as a CSS word, it cannot leave its declaration.
		if (!a.empty())
			out << "\t\t\ttext-align : " << css_ident_text(a) << ";\n";
		if (!last.empty())
			out << "\t\t\ttext-align-last : " << css_ident_text(last) << ";\n";
	}
	const double leading = real_of(props, IID_ILEADING, 0.0);
	// A negative leading becomes the factor 1.2, which follows the font size; a positive one is a
	// fixed height in points. Zero or no leading writes nothing.
	if (leading < 0)
		out << "\t\t\tline-height : 1.2;\n";
	else if (leading > 0)
		out.printf("\t\t\tline-height : %.4lfpt;\n", leading);
	if (ccolor* fill = last_property<ccolor>(props, IID_ICELL_FILLCOLOR))
		out << "\t\t\tbackground-color : "
			<< fill->get_definition(real_of(props, IID_ICELL_FILLTINT, 1.0), db, true, true) << ";\n";
	for (const cell_side& s : kCellSides)
		if (ccolor* c = last_property<ccolor>(props, s.color))
			out << "\t\t\tborder-" << s.name
				<< "-color : " << c->get_definition(real_of(props, s.tint, 1.0), db, true, true) << ";\n";
	for (const cell_side& s : kCellSides) {
		const double w = real_of(props, s.width, -1.0);
		// The -1.0 default separates "not set" from zero: a width of 0 is written as 0.0000pt and
		// removes the border of the td default rule, while a missing width leaves that rule in
		// force. The insets below work the same way.
		if (w >= 0)
			out.printf("\t\t\tborder-%s-width : %.4lfpt;\n", s.name, w);
	}
	for (int i = 0; i < 4; ++i) {
		const double inset = real_of(props, kCellSides[i].inset, -1.0);
		if (inset >= 0)
			out.printf("\t\t\tpadding-%s : %.4lfpt;\n", kCellSides[i].name, inset);
	}
	const int32 tvj = int_of(props, IID_ITEXTVERITCALALIGN, -1);
	// Character styles get this line even without the property, then as "top"; paragraph styles
	// only when it is set. The cell property below follows the same pattern, with cell styles
	// always and table styles only when set.
	if ((para && tvj >= 0) || type == cstyle::kCharacterStyle)
		out << "\t\t\tvertical-align : " << vjust_word(tvj) << ";\n";
	const int32 cvj = int_of(props, IID_ICELL_VJUST, -1);
	if ((type == cstyle::kTableStyle && cvj >= 0) || type == cstyle::kCellStyle)
		out << "\t\t\tvertical-align : " << vjust_word(cvj) << ";\n";
	out << "\t\t}\n\n";
	return 0;
}

ErrorCode export_style_list(htmlout& out, cdocument& doc, const UIDList& styles)
{
	based_on_styles based(doc);
	return export_style_list(out, doc, styles, based);
}

ErrorCode export_style_list(htmlout& out, cdocument& doc, const UIDList& styles, based_on_styles& basedOn)
{
	for (int32 i = 0; i < styles.Length(); ++i) {
		cstyle* st = nullptr;
		// The list may mix kinds, so each UID is looked up in all four. One that names no style is
		// skipped, without ending the list.
		for (PMIID iid : { IID_IPARASTYLE, IID_ICHARSTYLE, IID_ITABLESTYLE, IID_ICELLSTYLE })
			if ((st = style_of(doc, styles[i], iid)) != nullptr)
				break;
		if (st && export_to_css(out, doc, *st, basedOn) != 0)
			break;
	}
	return 0;
}

ErrorCode export_styles(htmlout& out, cdocument& doc)
{
	out << "\n\t<style>\n\n\t\t<!-- Default settings. Subject to change -->\n";
	// These rules must precede the document's styles: a root style's bare "p" or "td" selector
	// weighs as much as the one here and wins only by coming later. The same goes within the
	// table, where the last "p" row sets its margins over those of the first.
	static const struct {
		const char* selector;
		std::vector<const char*> settings;
	} kDefaults[] = {
		{ "p", { "margin:3pt 0;", "line-height:1.2;" } },
		{ "p:nth-child(2)", { "margin:0;" } },
		{ "table", { "margin:6pt 0;", "border-collapse: collapse;" } },
		{ "td", { "border : 1.0pt solid black;", "padding : 2pt;" } },
		{ "table tr td p", { "margin : 0pt;" } },
		{ "li", { "margin-left : 1em;", "padding-left : 1em;" } },
		{ "ul, ol", { "margin-left : 1em;", "margin-bottom : 0em;", "margin-top : 0em;", "padding-left : 0em;" } },
		{ "td p:first-child", { "margin-top : 0;", "padding-top : 2pt;" } },
		{ "td p:last-child", { "margin-bottom : 0;" } },
		{ "iframe", { "border : 0;" } },
		{ "p", { "margin-top : 3pt;", "margin-bottom : 3pt;" } },
	};
	for (const auto& rule : kDefaults) {
		out << "\t\t" << rule.selector << "\n\t\t{\n";
		for (const char* s : rule.settings)
			out << "\t\t\t" << s << "\n";
		out << "\t\t}\n\n";
	}
	static const struct {
		cstyle::StyleType type;
		const char* comment;
	} kKinds[] = {
		{ cstyle::kParagraphStyle, "/* Paragraph styles of document */\n" },
		{ cstyle::kCharacterStyle, "/* Character styles of document */\n" },
		{ cstyle::kTableStyle, "/* Table styles of document */\n" },
		{ cstyle::kCellStyle, "/* Cell styles of document */\n" },
	};
	// The styles do not change while the sheet is written: the styles
	// based on each are answered from one index per kind.
	based_on_styles based(doc);
	// Each kind is written as a block under its own comment, which appears even when the document
	// has no style of that kind.
	for (const auto& k : kKinds) {
		out << "\t\t" << k.comment;
		export_style_list(out, doc, get_all_styles(doc, k.type), based);
	}
	out << "\t</style>\n";
	return 0;
}

}  // namespace html
