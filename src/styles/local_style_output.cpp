// The outputs of the text attribute state: the inline option list of the
// kit's text flow (write with a PDF handle), the tab ruler options
// (write_tabs) and the tagged-text attribute tags (write()).

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"
#include "text/texthooks.h"

namespace {

const double kUndefReal = std::numeric_limits<double>::min();

// key followed by the number with six decimals (as "%f" writes it).
cstring number_option(const char* key, double v)
{
	cstring out(key);
	append_fixed6(out, v);
	return out;
}

cstring lower(const cstring& s)
{
	std::string out = s;
	for (char& c : out)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return cstring(out);
}

// A value cleared in the level that held it.
void unset(cproperty* v)
{
	if (auto* r = dynamic_cast<crealval*>(v))
		r->fValue = kUndefReal;
	else if (auto* i = dynamic_cast<cint32val*>(v))
		i->fValue = std::numeric_limits<int32>::min();
}

// A tab stop as read from a tab ruler text.
struct tab_stop {
	double distance = 0.0;
	cstring type;
	cstring alignOn;
	int32 isDefault = 0;
	cstring leader;
};

// At most this many stops are read from one ruler text.
constexpr int kMaxTabs = 32;

// Past the digits and full stops from i on.
size_t past_number(const std::string& s, size_t i)
{
	while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
		++i;
	return i;
}

cstring tab_type(const cstring& t)
{
	cstring type = lower(t);
	if (type == "char")
		return "decimal";
	// The kit knows these four; any other word would end the whole flow.
	if (type != "left" && type != "center" && type != "right" && type != "decimal")
		return "left";
	return type;
}

// "[..#..  36.0 left xy.],[..." : the leader "x", the alignment character "y".
void parse_bracket_ruler(const std::string& s, std::vector<tab_stop>& stops)
{
	size_t pos = 0;
	for (int pass = 0; pass < kMaxTabs; ++pass) {
		const size_t lb = s.find('[', pos);
		const size_t hash = lb == std::string::npos ? lb : s.find('#', lb);
		const size_t blank = hash == std::string::npos ? hash : s.find(' ', hash);
		if (blank == std::string::npos)
			return;
		size_t i = past_number(s, blank + 1);
		if (i >= s.size())
			return;
		tab_stop t;
		t.distance = static_cast<double>(cstring(s.substr(blank, i - blank)));
		size_t j = ++i;
		while (j < s.size() && s[j] >= 'a' && s[j] <= 'z')
			++j;
		if (j >= s.size())
			return;
		t.type = tab_type(s.substr(i, j - i));
		const size_t from = j + 1;
		size_t end = s.find("],", from);
		if (end == std::string::npos)
			end = s.size() - 1;
		const std::string tail = from < end ? s.substr(from, end - from) : std::string();
		// A tail shorter than two characters has no leader; one character
		// is the alignment character.
		t.leader = tail.size() >= 2 ? tail.substr(0, tail.size() - 2) : std::string();
		t.alignOn = tail.empty() ? std::string() : tail.substr(tail.size() - 1);
		stops.push_back(t);
		pos = end + 1;
	}
}

// The tagged-text form: distance\,type\,char\,default\,leader\; per stop.
void parse_escaped_ruler(std::string s, std::vector<tab_stop>& stops)
{
	for (size_t at; (at = s.find("\\\\\\,\\,")) != std::string::npos;)
		s.replace(at, 6, "\\\\\\,");
	size_t pos = 0;
	for (int pass = 0; pass < kMaxTabs && pos < s.size(); ++pass) {
		size_t i = past_number(s, pos);
		if (i >= s.size())
			return;
		tab_stop t;
		t.distance = static_cast<double>(cstring(s.substr(pos, i - pos)));
		i += 2;
		size_t j = i;
		while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j])))
			++j;
		if (j >= s.size())
			return;
		t.type = tab_type(s.substr(i, j - i));
		i = j + 2;
		size_t skip = 1;
		if (s.compare(i, 3, "\\\\\\") == 0)
			skip = 4;
		else if (s.compare(i, 2, "\\\\") == 0)
			skip = 3;
		else if (s.compare(i, 1, "\\") == 0)
			skip = 2;
		if (i + skip - 1 < s.size())
			t.alignOn = s.substr(i + skip - 1, 1);
		i += skip;
		if (i >= s.size())
			return;
		i += 2;
		size_t k = i;
		while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
			++k;
		if (k >= s.size())
			return;
		t.isDefault = s.substr(i, k - i) == "1" ? 1 : 0;
		i = k + 2;
		if (i >= s.size())
			return;
		size_t m = i;
		while (m + 1 < s.size() && !(s[m] == '\\' && s[m + 1] == ';'))
			++m;
		// Pairs of backslashes stay, single ones go.
		std::string leader = s.substr(i, m - i), clean;
		for (size_t n = 0; n < leader.size(); ++n) {
			if (leader[n] != '\\')
				clean += leader[n];
			else if (n + 1 < leader.size() && leader[n + 1] == '\\')
				clean += "\\\\", ++n;
		}
		t.leader = clean;
		stops.push_back(t);
		pos = m + 2;
	}
}

cstring trimmed(const cstring& s)
{
	const std::string& t = s;
	const size_t a = t.find_first_not_of(' ');
	return a == std::string::npos ? cstring() : cstring(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

// The alignment character as the kit reads it: the character itself, or its
// code point where the character would read as a number or break the list.
cstring tab_char_option(char c)
{
	if (std::isdigit(static_cast<unsigned char>(c)) || std::strchr("{}\"'=", c))
		return cstring(nullptr, " tabalignchar=%d", static_cast<int>(static_cast<unsigned char>(c)));
	return cstring(nullptr, " tabalignchar=%c", c);
}

}  // namespace

cstring local_style::write_tabs(const cstring& istr, double& firstTab)
{
	firstTab = kUndefReal;
	std::vector<tab_stop> stops;
	if (istr.empty())
		return cstring();
	if (istr[0] == '[')
		parse_bracket_ruler(istr, stops);
	else
		parse_escaped_ruler(istr, stops);
	// The kit takes positions from 0 up, in ascending order.
	stops.erase(std::remove_if(stops.begin(), stops.end(), [](const tab_stop& t) { return !(t.distance >= 0); }),
		stops.end());
	std::stable_sort(
		stops.begin(), stops.end(), [](const tab_stop& a, const tab_stop& b) { return a.distance < b.distance; });
	if (stops.empty())
		return cstring();
	cstring ruler = " ruler={", align = " tabalignment={", alignChar, leader;
	for (size_t n = 0; n < stops.size(); ++n) {
		const tab_stop& t = stops[n];
		ruler += cstring(nullptr, " %lf", t.distance);
		align += " " + t.type;
		if (static_cast<int32>(n + 1) != fTabCounter)
			continue;
		const unsigned char c = t.alignOn.empty() ? 0 : static_cast<unsigned char>(t.alignOn[0]);
		if (c > 32 && c < 128)
			alignChar = tab_char_option(static_cast<char>(c));
		// The leader is outside text: it goes in braces, and only where its
		// braces balance.
		if (!trimmed(t.leader).empty() && braces_balance(t.leader))
			leader = " leader={text={" + t.leader + "}}";
	}
	// The kit keeps a chunk's tab settings for the chunks behind it: behind
	// a tab whose stop sets no alignment character or leader, the defaults
	// are written again, so that one stop's leader does not fill every later
	// tab.
	if (fTabCounter > 0) {
		if (alignChar.empty())
			alignChar = " tabalignchar=.";
		if (leader.empty())
			leader = " leader={text={}}";
	}
	firstTab = stops.front().distance;
	return " hortabmethod=ruler" + ruler + "}" + align + "}" + alignChar + leader;
}

cstring local_style::pararule_matchbox_name(ctextmodel* textModel, int32 mark)
{
	const long uid = textModel ? static_cast<long>(textModel->fUIDRef.fUID.uid) : 0L;
	cstring name(nullptr, "pararule_%ld_%ld", uid, static_cast<long>(mark));
	name.replace_all("-", "_");
	return name;
}

const ccolor* local_style::resolved_color(PMIID id, int32 cascade, cdocument* doc)
{
	const ccolor* c = find_property_of<ccolor>(id, cascade);
	if (!c || !doc || c->fSwatchUID.uid == 0)
		return c;
	fWriteNotes |= kReadSwatch;
	// The document's swatch of that UID; a UID that names no colour drops it.
	IDataBase* db = doc->fUIDRef.fDB;
	auto* swatch = db ? dynamic_cast<ccolor*>(db->get_object(c->fSwatchUID)) : nullptr;
	return swatch && swatch->fInterfaceID == IID_ICOLOR ? swatch : nullptr;
}

cstring local_style::write_inline(
	PDF* p, int32 level, double size, double& leading, const cstring& fontName, PMReal& inlineHeight)
{
	cinline* in = get_property_of<cinline>(IID_IINLINE_FRAME, level);
	if (!in || in->mytag.value.empty())
		return cstring();
	double descender = 0.0, ascender = 0.0;
	const int font = PDF_load_font(p, ctextmodel::stDefaultFont.c_str(), 0, "auto", "errorpolicy=return");
	if (font != -1) {
		const cstring opts(nullptr, "fontsize=%f", size);
		descender = PDF_info_font(p, font, "descender", opts.c_str());
		ascender = PDF_info_font(p, font, "ascender", opts.c_str());
	}
	double width = 0.1, height = 0.1;
	chierarchy* frame = in->get_frame();
	if (frame) {
		const PMRect_ box = frame->get_bbox(chierarchy::kOuterPath, nullptr);
		width = ToDouble(box.Width());
		height = ToDouble(box.Height());
		chierarchy::inline_infos& infos = frame->fInlineInfos.edit();
		infos.fLineHeight = size;
		infos.fFontname = fontName;
		infos.fFontsize = size;
		in->fHeight = height;
	}
	const ::text::hooks& hooks = ::text::get_hooks();
	const ::text::inline_anchor anchor = hooks.anchor_of ? hooks.anchor_of(in) : ::text::inline_anchor();
	const cstring defaultFont = quoted_value(ctextmodel::stDefaultFont);
	cstring out;
	auto sized = [&](double h) {
		in->fHeight = std::max(0.0, h - descender);
		const double newSize = ascender != 0.0 ? size * h / ascender : size;
		out += cstring(nullptr, " leading=%f fontname=%s", in->fHeight, defaultFont.c_str());
		out += cstring(nullptr, " fontsize=%f", newSize);
	};
	if (anchor.type == 1) {
		width = 0.0;
		out += " fontname=" + defaultFont;
	} else if (anchor.type == 2) {
		sized(leading + descender + height + anchor.above + anchor.below);
		width = 0.0;
	} else if (anchor.type == 0) {
		sized(anchor.yoff2 + height);
	}
	cstring name(nullptr, "inline_%ld", frame ? static_cast<long>(frame->fUIDRef.fUID.uid) : 0L);
	name.replace_all("-", "_");
	const bool anchored = anchor.type == 1;
	out += cstring(nullptr, " matchbox={boxwidth=%f boxheight={%f 0} name=%s} ", anchored ? 1.0 : width,
		anchored ? 1.0 : in->fHeight, name.c_str());
	inlineHeight = anchored ? 1.0 : in->fHeight;
	in->mytag.value = "##undef##";  // placed once
	return out;
}

namespace {

// The values of one level of an attribute state, as the option list reads
// them.
struct level_values {
	local_style& sty;
	int32 level;
	const crealval* real(PMIID id) const { return sty.find_property_of<crealval>(id, level); }
	const cstringval* text(PMIID id) const { return sty.find_property_of<cstringval>(id, level); }
	const cint32val* integer(PMIID id) const { return sty.find_property_of<cint32val>(id, level); }
	// A value found above, to be changed.
	template <class T>
	T* edit(const T* v) const
	{
		sty.changed(v);
		return const_cast<T*>(v);
	}
};

// 1, 2: the start and the word splitting.
cstring start_options(const cstring& base, int32 splittingMethod)
{
	cstring out = base;
	if (out.empty())
		out = ctextmodel::stBasePDFTextOptions;
	if (splittingMethod == 1)
		out += " adjustmethod=nofit nofitlimit=100 shrinklimit=100 spreadlimit=0";
	else if (splittingMethod == 2)
		out += " hyphenchar=none";
	return out;
}

// 3: the font, its name quoted as outside text; the font name of the state.
cstring font_options(const level_values& v, PDF* p, ctextmodel* textModel, cstring& out, cstring& usedFont,
	local_style::afmd& moreData, int32& substitution)
{
	const ::text::hooks& hooks = ::text::get_hooks();
	cstring fontName;
	if (const cstringval* name = v.text(IID_IFONTNAME)) {
		fontName = name->fValue;
		cstring fontID = fontName;
		const cstringval* face = v.text(IID_IFONTFACE);
		if (face && !face->fValue.empty() && !fontName.empty())
			fontID += " " + face->fValue;
		if (!fontID.empty()) {
			const cstring ps =
				hooks.font_name ? hooks.font_name(fontID, p, substitution, textModel) : fontID;
			const cstring quoted = quoted_value(ps);
			if (!quoted.empty()) {
				out << " fontname=" << quoted;
				usedFont << " fontname=" << quoted;
				moreData.fontName = ps;
			}
			double asc = 0.0;
			if (hooks.font_ascender && hooks.font_ascender(fontID, asc))
				out += cstring(nullptr, " ascender=%d", static_cast<int>(asc * 100.0 + 0.5));
		}
	}
	return fontName;
}

// 8, 9: the glyph scales; equal ones scale the font size (size follows).
void glyph_scale_options(const level_values& v, double fontscale, double& size, local_style::afmd& moreData,
	cstring& out, cstring& usedFont)
{
	out += " horizscaling=100.000000%";
	const crealval* sx = v.real(IID_IGLYPHSCALE_X);
	const crealval* sy = v.real(IID_IGLYPHSCALE_Y);
	if (sx && sy && sx->fValue != 0 && sy->fValue != 0 && sx->fValue == sy->fValue) {
		if (sx->fValue != 1) {
			double s = size != 0 ? size : moreData.fontSizeIn;
			if (s > 0) {
				s *= sx->fValue;
				size = s * fontscale;
				const cstring opt(nullptr, " fontsize=%f", s);
				out += opt;
				usedFont += opt;
				moreData.fontSize = s;
			} else {
				const cstring opt(nullptr, " fontsize=%f%%", sx->fValue * 100.0);
				out += opt;
				usedFont += opt;
			}
		}
	} else if (sx && sx->fValue != 0) {
		out += cstring(nullptr, " horizscaling=%f%%", sx->fValue * 100.0);
	}
}

// 10: the word spacing, with hyphenation off only.
void word_spacing_options(const level_values& v, cstring& out)
{
	const cstringval* hyph = v.sty.find_property_upto<cstringval>(IID_IHYPHENMETHOD, local_style::kDefaults);
	if (hyph && (hyph->fValue == "off" || hyph->fValue == "0")) {
		if (const crealval* w = v.real(IID_IWORDSPACE_MIN))
			out += cstring(nullptr, " minspacing=%f%%", w->fValue * 50.0);
		if (const crealval* w = v.real(IID_IWORDSPACE_MAX))
			out += cstring(nullptr, " maxspacing=%f%%", w->fValue * 1200.0);
	}
}

// 11: the space before the paragraph (the last space after and the space
// before, both consumed, which consumed tells); 0 without one.
double space_before(const level_values& v, bool& consumed)
{
	const crealval* a = v.real(IID_ILAST_SPACEAFTER);
	const crealval* b = v.real(IID_ISPACEBEFORE);
	consumed = false;
	if ((!a || a->fValue == 0) && (!b || b->fValue == 0))
		return 0.0;
	const double space = (a ? a->fValue : 0.0) + (b ? b->fValue : 0.0);
	if (a)
		unset(v.edit(a));
	if (b)
		unset(v.edit(b));
	consumed = true;
	return space;
}

// 12: the alignment options of an alignment value, binding-relative ones by
// the side of the page (page_type(), asked for those alone); empty for an
// unknown value.
template <class PageType>
cstring alignment_options(const cstring& value, PageType page_type)
{
	cstring a = lower(value);
	a.replace_all("_", "");
	cstring options;
	const char* both = nullptr;
	if (a == "left" || a == "center" || a == "right") {
		options << " alignment=" << a << " lastalignment=" << a;
	} else if (a == "justify") {
		both = "justify lastalignment=auto";
	} else if (a == "justifyleft") {
		both = "justify lastalignment=left";
	} else if (a == "justifycenter") {
		both = "justify lastalignment=center";
	} else if (a == "justifyright") {
		both = "justify lastalignment=right";
	} else if (a == "justifyfull") {
		both = "justify lastalignment=justify";
	} else if (a == "tobinding" || a == "tospine") {
		both = page_type() == kLeftPage ? "right lastalignment=right" : "left lastalignment=left";
	} else if (a == "awaybinding" || a == "awayfromspine" || a == "awaybindiing") {
		both = page_type() == kRightPage ? "right lastalignment=right" : "left lastalignment=left";
	}
	if (both)
		options << " alignment=" << both;
	return options;
}

// The side of the page of the story's frame; a left page without one.
int32 page_type_of(ctextmodel* textModel)
{
	if (textModel && textModel->fParent) {
		if (cpage* page = textModel->fParent->get_page())
			return page->get_pagetype();
	}
	return kLeftPage;
}

// 13, 14: superscript, subscript and the baseline shift.
void rise_options(const level_values& v, double size, cstring& out)
{
	double rise = 0.0;
	const cstringval* position = v.text(IID_IPOSITION);
	if (size > 0 && position) {
		const cstring pos = lower(position->fValue);
		if (pos == "superscript" || pos == "subscript") {
			rise = (pos == "superscript" ? 0.3 : -0.3) * size;
			out += cstring(nullptr, " fontsize=%f textrise=%f", 0.667 * size, rise);
		}
	}
	if (const crealval* shift = v.real(IID_IBASELINESHIFT); shift && shift->fValue != 0)
		out += cstring(nullptr, " textrise=%f", shift->fValue + rise);
}

// 15, 16: the underline and the strike-through. They take the text's colour
// (colorText); a colour the document no longer has leaves them without one
// (an empty colour ends the flow). color_of(colour ID, tint ID) answers
// the stroke colour option of a decoration's own colour, "" without one.
template <class ColorOf>
void decoration_options(const level_values& v, double size, const cstring& colorText, ColorOf color_of, cstring& out)
{
	auto text_stroke = [&colorText]() {
		cstring stroke;
		if (!colorText.empty())
			stroke << " strokecolor={" << colorText << "}";
		return stroke;
	};
	const cint32val* underline = v.integer(IID_IUNDERLINE);
	if (!underline || underline->fValue < 1) {
		out += " underline=false";
	} else {
		out << " underline=true" << text_stroke();
		const crealval* offset = v.real(IID_IUNDERLINE_OFFSET);
		if (offset && offset->fValue != -9999) {
			if (offset->fValue == -1001)
				out += " underlineposition=auto";
			else
				out += cstring(nullptr, " underlineposition=%f", -(offset->fValue == -1000 ? -size / 2 : offset->fValue));
		} else {
			out += cstring(nullptr, " underlineposition=%f%%", -10.0);
		}
		const crealval* weight = v.real(IID_IUNDERLINE_WEIGHT);
		if (weight && weight->fValue != -9999) {
			if (weight->fValue == -1001)
				out += " underlinewidth=auto";
			else
				out += cstring(nullptr, " underlinewidth=%f", weight->fValue == -1000 ? size : weight->fValue);
		} else {
			out += " underlinewidth=auto";
		}
		out += color_of(IID_IUNDERLINE_COLOR, IID_IUNDERLINE_TINT);
		out += " decorationabove=false";
	}
	const cint32val* strike = v.integer(IID_ISTRIKETHRU);
	if (!strike || strike->fValue < 1) {
		out += " strikeout=false";
	} else {
		out << " strikeout=true" << text_stroke() << " decorationabove=true ";
		const cstring own = color_of(IID_ISTRIKETHRU_COLOR, IID_ISTRIKETHRU_TINT);
		if (!own.empty())
			out += own + " ";
	}
}

// 17, 18: the character spacing (thousandths of the size as a percentage)
// and the tab ruler.
void spacing_and_tab_options(const level_values& v, cstring& out)
{
	const crealval* track = v.real(IID_ITRACKKERN);
	const crealval* kern = v.real(IID_IPAIRKERN);
	if (track || kern) {
		out << " charspacing=";
		append_fixed6(out, (track ? track->fValue / 10.0 : 0.0) + (kern ? kern->fValue / 10.0 : 0.0));
		out << "%";
	} else
		out += " charspacing=0.0%";
	if (const cstringval* tabs = v.text(IID_ITABS); tabs && !tabs->fValue.empty()) {
		double firstTab = 0.0;
		out += v.sty.write_tabs(tabs->fValue, firstTab);
	}
}

// 19: the indents, once per paragraph (consumed, each noted in notes); with
// out null only the ones notes name are consumed.
void indent_options(const level_values& v, cstring* out, uint32_t& notes)
{
	const bool writing = out != nullptr;
	if (const crealval* i = v.real(IID_IINDENTLEFT);
		i && i->fValue > 0 && (writing || (notes & local_style::kConsumedLeft))) {
		if (writing)
			*out += number_option(" leftindent=", i->fValue);
		notes |= local_style::kConsumedLeft;
		unset(v.edit(i));
	}
	if (const crealval* i = v.real(IID_IINDENTRIGHT); i && (writing || (notes & local_style::kConsumedRight))) {
		if (writing)
			*out += number_option(" rightindent=", i->fValue);
		notes |= local_style::kConsumedRight;
		unset(v.edit(i));
	}
	if (const crealval* i = v.real(IID_IINDENTFIRST); i && (writing || (notes & local_style::kConsumedFirst))) {
		if (writing)
			*out += number_option(" parindent=", i->fValue);
		notes |= local_style::kConsumedFirst;
		unset(v.edit(i));
	}
}

// Whether a colour definition names a spot colour (made in the PDF for
// each writing).
bool is_spot(const cstring& definition) { return static_cast<const std::string&>(definition).rfind("spot", 0) == 0; }

// 20: the anchor of the rule above, once per rule (the first chunk of its
// paragraph).
bool rule_above_option(const level_values& v, ctextmodel* textModel, cstring& out, int32& paraRulesAbove)
{
	if (const cint32val* mark = v.integer(IID_IABOVELINE_MARK); mark && mark->fValue > 0) {
		out += " matchbox={boxwidth=0 boxheight={0 0} name=" +
			local_style::pararule_matchbox_name(textModel, mark->fValue) + "} ";
		++paraRulesAbove;
		if (textModel)
			textModel->anchor_para_rule(mark->fValue);
		unset(v.edit(mark));
		return true;
	}
	return false;
}

// The range of each number of the text attributes that the option list
// carries. A value that is not a finite number or lies outside its range is
// drawn as the attribute's default (what level 4 holds, or nothing, so that
// the kit's own default applies), with one export problem naming the frame;
// the kit would otherwise refuse the whole flow. Tints are fractions or
// percentages (above 1), glyph scales and word spaces factors, tracking and
// kerning thousandths of an em, everything else points.
struct text_value_range {
	PMIID id;
	const char* name;
	double low, high;
};
constexpr double kMaxTextPoints = 14400;  // the largest page side
const text_value_range kTextValueRanges[] = {
	{IID_IFONTSIZE, "font size", 0.1, 1296},
	{IID_ILEADING, "leading", -kMaxTextPoints, kMaxTextPoints},
	{IID_IFONTTINT, "font tint", -100, 100},
	{IID_IBASELINESHIFT, "baseline shift", -kMaxTextPoints, kMaxTextPoints},
	{IID_IUNDERLINE_OFFSET, "underline offset", -kMaxTextPoints, kMaxTextPoints},
	{IID_IUNDERLINE_WEIGHT, "underline weight", -kMaxTextPoints, kMaxTextPoints},
	{IID_IUNDERLINE_TINT, "underline tint", -100, 100},
	{IID_ISTRIKETHRU_OFFSET, "strike-through offset", -kMaxTextPoints, kMaxTextPoints},
	{IID_ISTRIKETHRU_WEIGHT, "strike-through weight", -kMaxTextPoints, kMaxTextPoints},
	{IID_ISTRIKETHRU_TINT, "strike-through tint", -100, 100},
	{IID_ITRACKKERN, "tracking", -1000, 10000},
	{IID_IPAIRKERN, "kerning", -1000, 10000},
	{IID_IINDENTLEFT, "left indent", -kMaxTextPoints, kMaxTextPoints},
	{IID_IINDENTRIGHT, "right indent", -kMaxTextPoints, kMaxTextPoints},
	{IID_IINDENTFIRST, "first-line indent", -kMaxTextPoints, kMaxTextPoints},
	{IID_ISPACEBEFORE, "space before", -kMaxTextPoints, kMaxTextPoints},
	{IID_ISPACEAFTER, "space after", -kMaxTextPoints, kMaxTextPoints},
	{IID_ILAST_SPACEAFTER, "space after", -kMaxTextPoints, kMaxTextPoints},
	{IID_IGLYPHSCALE_X, "horizontal scale", 0, 10},
	{IID_IGLYPHSCALE_Y, "vertical scale", 0, 10},
	{IID_IWORDSPACE_MIN, "minimum word space", 0, 10},
	{IID_IWORDSPACE_MAX, "maximum word space", 0, 10},
};

// The font size when level 4 holds none that can be drawn.
constexpr double kFallbackFontSize = 11.0;

bool text_value_ok(const text_value_range& r, double v)
{
	return std::isfinite(v) && v >= r.low && v <= r.high;
}

}  // namespace

namespace {

// The field of each range's attribute in a level record, found once.
struct range_fields {
	ctextstyle_data::real_field field[sizeof(kTextValueRanges) / sizeof(kTextValueRanges[0])] = {};
	range_fields()
	{
		size_t i = 0;
		for (const text_value_range& r : kTextValueRanges) {
			for (int32 k = 0; k < ctextstyle_data::kRealCount; ++k)
				if (ctextstyle_data::kRealIDs[k] == r.id)
					field[i] = ctextstyle_data::kRealFields[k];
			++i;
		}
	}
};

}  // namespace

bool local_style::replace_bad_values(int32 level, ctextmodel* textModel)
{
	static const range_fields fields;
	// The levels a value in effect comes from: level alone, or (a negative
	// level) the first level holding a value, then, when that value is
	// unset for being bad, the next one.
	const int32 first = level < 0 ? 0 : level;
	const int32 last = level < 0 ? kDefaults : level;
	if (first >= kLevels)
		return false;
	bool replaced = false;
	size_t ri = 0;
	for (const text_value_range& r : kTextValueRanges) {
		const ctextstyle_data::real_field field = fields.field[ri++];
		for (int32 i = first; i <= last && i < kLevels; ++i) {
			const crealval* found = &(this->level(i).*field);
			if (!found->crealval::is_valid())
				continue;
			if (text_value_ok(r, found->fValue))
				break;
			replaced = true;
			crealval* value = &(edit_level(i).*field);
			const chierarchy* frame = textModel ? textModel->fParent : nullptr;
			const cstring why = std::isfinite(value->fValue)
				? cstring(nullptr, "%s %g is out of range (%g to %g)", r.name, value->fValue, r.low, r.high)
				: cstring(nullptr, "%s is not a finite number", r.name);
			cdocument::add_export_error(frame ? frame->fUIDRef : UIDRef(), cdocument::kUndef, CAlert::kWarningAlert,
				cstring(nullptr, "%s: %s, drawn with the default", item_label(frame).c_str(), why.c_str()));
			const crealval* deflt = &(this->level(kDefaults).*field);
			if (value != deflt && deflt->crealval::is_valid() && text_value_ok(r, deflt->fValue)) {
				value->fValue = deflt->fValue;
				break;
			}
			if (r.id == IID_IFONTSIZE) {
				value->fValue = kFallbackFontSize;
				break;
			}
			unset(value);
		}
	}
	return replaced;
}

void local_style::consume_indents(uint32_t notes, bool charStyle)
{
	// Without a note of one consumed there is nothing to look up.
	if (!(notes & (kConsumedLeft | kConsumedRight | kConsumedFirst)))
		return;
	const level_values v{ *this, charStyle ? kCharStyle : -1 };
	indent_options(v, nullptr, notes);
}

cstring local_style::write(PDF* p, cdocument* doc, ctextmodel* textModel, const cstring& base, cstring& usedFont,
	cstring& usedLeading, cdocobject::ExportState exportState, PMReal& inlineHeight, const cstring& chunk,
	double& spaceBefore, int32& paraRulesAbove, cstring& lastalignment, bool isTop, afmd& moreData)
{
	const int32 level = moreData.isCharStyle ? kCharStyle : -1;
	const bool para = !moreData.isCharStyle;
	const double fontscale = gArgs ? gArgs->fontscale : 1.0;
	IDataBase* db = doc ? doc->fUIDRef.fDB : nullptr;
	const level_values v{ *this, level };
	fWriteNotes = replace_bad_values(level, textModel) ? uint32_t{kWroteForStory} : uint32_t{0};

	inlineHeight = 0.0;
	spaceBefore = 0.0;
	moreData.fontName = cstring();
	moreData.fontSize = 0.0;
	cstring out = start_options(base, moreData.splittingMethod);
	int32 substitution = 0;
	// (The font registry warns of a substitute once per font: asked again
	// for the same font and PDF, it answers the same without a word.)
	// A substitute font is chosen to cover the text that follows.
	const cstring fontName = [&] {
		const ::text::chunk_scope scope(chunk);
		return font_options(v, p, textModel, out, usedFont, moreData, substitution);
	}();
	// A substitute chosen to cover the chunk's text holds for the chunks
	// the same one is chosen for.
	if (substitution == 2)
		fWriteNotes |= kChunkSubstitute;

	// 4: the size.
	double size = 0.0;
	if (const crealval* fs = v.real(IID_IFONTSIZE)) {
		size = fs->fValue * fontscale;
		const cstring opt = number_option(" fontsize=", size);
		out += opt;
		usedFont += opt;
		moreData.fontSize = size;
	}

	// 5, 6: the fill colour; text in the missing-font substitute shows it.
	cstring colorText;
	if (const ccolor* c = resolved_color(IID_IFONTCOLOR, level, doc); c && c->is_valid_color()) {
		const crealval* tint = v.real(IID_IFONTTINT);
		colorText = c->get_definition(p, tint ? tint->fValue : 1.0, db);
		if (is_spot(colorText))
			fWriteNotes |= kWroteForStory;
		out << " fillcolor={" << colorText << "}";
		out << (strcasecmp(colorText.c_str(), "none") == 0 ? " textrendering=3" : " textrendering=0");
	}
	const ::text::hooks& hooks = ::text::get_hooks();
	if (substitution == 3 && hooks.missing_font_color) {
		const cstring missing = hooks.missing_font_color();
		if (!missing.empty())
			out += " fillcolor={" + missing + "} textrendering=0";
	}

	// 7: the leading.
	double leading = 1.2 * size;
	if (!isTop) {
		const crealval* l = v.real(IID_ILEADING);
		if (l && l->fValue >= 0) {
			leading = l->fValue * fontscale;
			usedLeading = number_option(" leading=", leading);
		} else {
			usedLeading = " leading=120%";
		}
		out += usedLeading;
	}

	glyph_scale_options(v, fontscale, size, moreData, out, usedFont);
	word_spacing_options(v, out);
	if (para) {
		bool consumed = false;
		spaceBefore = space_before(v, consumed);
		if (consumed)
			fWriteNotes |= kWroteForStory;
	}
	// 12: the alignment; the kit keeps a paragraph's alignment for the
	// next one, so a paragraph of no known alignment is set left.
	if (para && chunk != "\n" && chunk != "\r" && chunk != "\r\n" && !isTop) {
		auto page_type = [this, textModel]() {
			fWriteNotes |= kWroteForStory;
			return page_type_of(textModel);
		};
		const cstringval* alignment = v.text(IID_IALIGNMENT);
		const cstring options = alignment ? alignment_options(alignment->fValue, page_type) : cstring();
		lastalignment << (options.empty() ? cstring(" alignment=left lastalignment=left") : options);
		out += lastalignment;
	}
	rise_options(v, size, out);
	// A decoration's own colour; no tint given: full strength (a tint of 0
	// would hide the line).
	auto decoration_color = [&](PMIID colorID, PMIID tintID) {
		const ccolor* c = resolved_color(colorID, level, doc);
		if (!c || !c->is_valid_color())
			return cstring();
		const crealval* tint = v.real(tintID);
		const cstring definition = c->get_definition(p, tint ? tint->fValue : 1.0, db);
		if (is_spot(definition))
			fWriteNotes |= kWroteForStory;
		return " strokecolor={" + definition + "}";
	};
	decoration_options(v, size, colorText, decoration_color, out);
	spacing_and_tab_options(v, out);
	if (para && !isTop)
		indent_options(v, &out, fWriteNotes);
	if (para && exportState == cdocobject::kExport && rule_above_option(v, textModel, out, paraRulesAbove))
		fWriteNotes |= kWroteForStory;

	// 21: overprinting text.
	if (const cint32val* op = v.integer(IID_IOVERPRINT_TEXT); op && op->fValue > 0 && p) {
		fWriteNotes |= kWroteForStory;
		if (fOverprintPDF != p || fOverprintGState < 0) {
			fOverprintPDF = p;
			fOverprintGState = PDF_create_gstate(p, " overprintmode=1 overprintfill=true  overprintstroke=true ");
		}
		out += cstring(nullptr, " gstate=%d", fOverprintGState);
	}

	// 22: an inline frame, placed once. It notes the kit's name of the font
	// at its anchor, which its drawing loads again.
	if (p) {
		if (get_property_of<cinline>(IID_IINLINE_FRAME, level))
			fWriteNotes |= kWroteForStory;
		out += write_inline(p, level, size, leading, moreData.fontName.empty() ? fontName : moreData.fontName,
			inlineHeight);
	}
	return out;
}

cstring local_style::defaults_option_list(PDF* p)
{
	local_style state(nullptr, 0);
	cstring usedFont, usedLeading, lastalignment;
	PMReal inlineHeight;
	double spaceBefore = 0.0;
	int32 rules = 0;
	afmd request(0, false, 0.0);
	return state.write(p, nullptr, nullptr, cstring(), usedFont, usedLeading, cdocobject::kExport, inlineHeight,
		cstring(), spaceBefore, rules, lastalignment, false, request);
}

// --- tagged-text attribute tags ---------------------------------------------------

cstring local_style::write()
{
	// Level 0, and for the paragraph attributes the value a tag put into
	// level 2 (that is where apply stores them).
	auto para = [&](PMIID id) -> crealval* {
		if (crealval* v = get_local_property<crealval>(id))
			return v;
		return fParaTagged.count(id) ? get_property_of<crealval>(id, kPara) : nullptr;
	};
	auto text = [&](PMIID id) { return get_local_property<cstringval>(id); };
	auto real = [&](PMIID id) { return get_local_property<crealval>(id); };
	auto integer = [&](PMIID id) { return get_local_property<cint32val>(id); };
	cstring out;
	auto put_text = [&](const char* tag, cstringval* v, bool nonEmpty) {
		if (v && (!nonEmpty || !v->fValue.empty()))
			out += cstring(nullptr, "<%s:%s>", tag, v->fValue.c_str());
	};
	auto put_real = [&](const char* tag, crealval* v, double skip = kUndefReal) {
		if (v && v->fValue != skip)
			out += cstring(nullptr, "<%s:%f>", tag, v->fValue);
	};
	auto put_int = [&](const char* tag, cint32val* v) {
		if (v)
			out += cstring(nullptr, "<%s:%ld>", tag, static_cast<long>(v->fValue));
	};

	put_text("cFont", text(IID_IFONTNAME), true);
	put_text("cTypeface", text(IID_IFONTFACE), true);
	put_real("cSize", real(IID_IFONTSIZE));
	// A swatch by its name, a colour of its own by its tagged-text definition.
	if (ccolor* c = get_local_property<ccolor>(IID_IFONTCOLOR)) {
		const cstring content = c->write(cproperty::kContent);
		if (!content.empty())
			out += "<cColor:" + content + ">";
	}
	// Stored as a fraction, read as a percentage.
	if (crealval* tint = real(IID_IFONTTINT))
		out += cstring(nullptr, "<cColorTint:%f>", tint->fValue * 100.0);
	put_real("cLeading", real(IID_ILEADING));
	put_real("cHorizontalScale", para(IID_IGLYPHSCALE_X));
	put_text("pTextAlignment", text(IID_IALIGNMENT), false);
	put_text("cPosition", text(IID_IPOSITION), false);
	put_real("cBaselineShift", real(IID_IBASELINESHIFT), 0.0);
	put_int("cUnderline", integer(IID_IUNDERLINE));
	put_real("cUnderlineOffset", real(IID_IUNDERLINE_OFFSET), -9999);
	put_real("cUnderlineWeightOffset", real(IID_IUNDERLINE_WEIGHT), -9999);
	put_int("cStrikethru", integer(IID_ISTRIKETHRU));
	put_real("cStrikeThroughOffset", real(IID_ISTRIKETHRU_OFFSET), -9999);
	put_real("cStrikeThroughWeightOffset", real(IID_ISTRIKETHRU_WEIGHT), -9999);
	put_real("cTracking", real(IID_ITRACKKERN));
	put_real("cKerning", real(IID_IPAIRKERN));
	put_text("cLanguage", text(IID_ILANGUAGE), true);
	cstringval* hyph = get_local_property<cstringval>(IID_IHYPHENMETHOD);
	if (!hyph && fParaTagged.count(IID_IHYPHENMETHOD))
		hyph = get_property_of<cstringval>(IID_IHYPHENMETHOD, kPara);
	if (hyph && (hyph->fValue == "off" || hyph->fValue == "0"))
		out += "<pHyphenation:0>";
	put_real("pMinWordSpace", para(IID_IWORDSPACE_MIN));
	put_real("pMaxWordSpace", para(IID_IWORDSPACE_MAX));
	put_real("pLeftIndent", para(IID_IINDENTLEFT));
	put_real("pRightIndent", para(IID_IINDENTRIGHT));
	if (crealval* first = para(IID_IINDENTFIRST)) {
		put_real("pFirstLineIndent", first);
		unset(first);
	}
	put_real("pSpaceBefore", para(IID_ISPACEBEFORE));
	put_real("pSpaceAfter", para(IID_ISPACEAFTER));
	return out;
}
