// Bullets and numbering of the text output: the label of a list paragraph
// (a bullet character or a number made from the paragraph's numbering list
// and numbering style) goes into the story's flow in front of the
// paragraph's text, with a tab ruler that puts the text behind the label at
// the paragraph's left indent.
//
// Settings come from the paragraph style of a "ParaStyle" run at the
// paragraph's start and from the list runs there, later runs overriding
// earlier ones. Numbers count in numbering lists found by name: a document
// list that counts across stories is used itself; every other name counts
// in a list of the story's own, made when the build first meets the name
// (a copy of the document's list of that name, or a list of a name the
// document does not know) and forgotten when the next build starts.
//
// A list counted across stories lives in the document and goes on from
// story to story; only the real export pass (kExport on the PDF itself)
// advances it, so measuring builds do not count the same paragraph twice.
//
// Failure: nothing is reported; a paragraph without a run at its start, or
// with a list type other than bullet or numbered, gets no label.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/asciicase.h"
#include "base/cstring.h"
#include "base/textconv.h"
#include "document/cdocument.h"
#include "document/csection.h"
#include "document/idatabase.h"
#include "pdfkit/pdf_api.h"
#include "styles/cproperty.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "text/storydump.h"
#include "text/texthooks.h"

int PDFAddTextflow(PDF* p, int textflow, const cstring& in_txt, const char* optlist);

namespace {

const char* const kStandardList = "[Standard]";

// The unicode values of the Wingdings glyph numbers 0 to 225.
const int kWingdingsGlyphs[226] = { 0, 0, 32, 33, 33, 34, 35, 36, 85, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
	49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 62, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
	77, 78, 79, 80, 81, 82, 83, 84, 251, 252, 253, 254, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99,
	100, 101, 102, 103, 104, 105, 106, 107, 125, 126, 123, 124, 150, 151, 152, 153, 154, 155, 156, 157, 120, 121,
	122, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148,
	149, 158, 159, 108, 161, 162, 163, 166, 165, 166, 109, 160, 167, 110, 168, 111, 112, 114, 113, 119, 117, 115,
	116, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 118, 186, 181, 182, 183, 184, 185, 186, 187, 188,
	189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210,
	211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232,
	233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 255 };

bool starts_with(const cstring& s, const char* prefix) { return static_cast<const std::string&>(s).rfind(prefix, 0) == 0; }

cstring remove_all(cstring s, const char* what)
{
	s.replace_all(what, "");
	return s;
}

// "<0xXXXX>" character references (either case of x) as UTF-8.
std::string decode_refs(const std::string& s)
{
	std::string out;
	out.reserve(s.size());
	for (size_t i = 0; i < s.size();) {
		if (s[i] == '<' && i + 7 < s.size() && s[i + 1] == '0' && (s[i + 2] == 'x' || s[i + 2] == 'X') &&
			s[i + 7] == '>') {
			unsigned long cp = 0;
			bool ok = true;
			for (size_t k = i + 3; k < i + 7 && ok; ++k) {
				const int v = hex_value(static_cast<unsigned char>(s[k]));
				ok = v >= 0;
				cp = cp * 16 + static_cast<unsigned long>(v < 0 ? 0 : v);
			}
			if (ok) {
				put_utf8(out, cp);
				i += 8;
				continue;
			}
		}
		out += s[i++];
	}
	return out;
}

// The first code point of UTF-8 text; 0 for none.
unsigned long first_code_point(const std::string& s)
{
	if (s.empty())
		return 0;
	const auto c = static_cast<unsigned char>(s[0]);
	const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
	if (len > s.size() || len == 1)
		return c;
	unsigned long cp = c & (0x3F >> (len - 1));
	for (size_t k = 1; k < len; ++k)
		cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
	return cp;
}

// The text of a style property: a text value as it is, numbers printed.
cstring value_text(cproperty* p)
{
	if (auto* s = dynamic_cast<cstringval*>(p))
		return s->fValue;
	if (auto* i = dynamic_cast<cint32val*>(p))
		return cstring(nullptr, "%d", static_cast<int>(i->fValue));
	return p ? p->write(cproperty::kContent) : cstring();
}

long to_long(const cstring& s) { return std::strtol(s.c_str(), nullptr, 10); }

long clamp_level(long level) { return level < 1 || level > 9 ? 1 : level; }

// The number after the last "key" of optlist; false when there is none.
bool last_number(const std::string& optlist, const char* key, double& value)
{
	const size_t at = optlist.rfind(key);
	if (at == std::string::npos)
		return false;
	value = std::strtod(optlist.c_str() + at + std::char_traits<char>::length(key), nullptr);
	return true;
}

// Decimal digits padded with zeros to width (a minus sign counts).
cstring padded(long num, int width) { return cstring(nullptr, "%0*ld", width, num); }

// Bijective base 26: 1 A, 26 Z, 27 AA; "" for 0 and below.
cstring letters(long num, bool upper)
{
	std::string out;
	for (unsigned long n = num > 0 ? static_cast<unsigned long>(num) : 0; n > 0; n = (n - 1) / 26)
		out.insert(out.begin(), static_cast<char>((upper ? 'A' : 'a') + (n - 1) % 26));
	return out;
}

// Roman numerals by repeated subtraction; "" for 0 and below.
cstring roman(long num, bool upper)
{
	std::string out = roman_numeral(num);
	if (!upper)
		ascii_lower_in_place(out);
	return out;
}

// The list settings of one paragraph.
struct list_settings {
	int listType = 0;  // 0 none, 1 bullet, 2 numbered
	cstring bullet = "<0x2022>";
	cstring bulletAfter = "\t";
	cstring numNumber = "\\^\\#.\t";
	cstring fontname, fontface;
	cstring charstyleBul, charstyleNum;
	cstring listName = kStandardList;
	long listLevel = 1;
	long startNum = 1;
	bool resetNum = false;
	cstring numberingStyle;
	bool isUnicode = false;
	bool isGlyph = false;

	// The paragraph style a "ParaStyle" run of value names; null for none.
	static cstyle* para_style(const cstring& value, cdocument* doc)
	{
		cstring styleName = value;
		cstyle::replace_id_escapes(styleName);
		return doc->find_style(styleName, IID_IPARASTYLE);
	}
	// The list type a paragraph style sets (along its based-on chain); null
	// for none.
	static cproperty* list_type(cstyle* style) { return style->FindProperty(IID_ILIST_TYPE, IID_IPARASTYLE); }

	void read_style(cstyle* style)
	{
		auto find = [style](PMIID id) { return style->FindProperty(id, IID_IPARASTYLE); };
		cproperty* type = list_type(style);
		if (!type)
			return;
		const cstring t = value_text(type);
		listType = t == "bullet" ? 1 : t == "numbered" ? 2 : 0;
		if (listType == 0)
			return;
		if (cproperty* c = find(IID_ILIST_BULLET_CHAR)) {
			const cstring v = value_text(c);
			if (starts_with(v, "unicode_only ")) {
				isUnicode = true;
				bullet = remove_all(v, "unicode_only ");
			} else {
				if (cproperty* f = find(IID_ILIST_BULLET_FONT))
					fontname = value_text(f);
				if (cproperty* f = find(IID_ILIST_BULLET_STYLE))
					fontface = value_text(f);
				isUnicode = starts_with(v, "unicode_with_font ");
				isGlyph = starts_with(v, "glyph_with_font ");
				bullet = remove_all(remove_all(v, "unicode_with_font "), "glyph_with_font ");
			}
		}
		if (cproperty* v = find(IID_ILIST_BULLET_TEXT_AFTER))
			bulletAfter = ctextmodel::convert_list_label(value_text(v));
		if (cproperty* v = find(IID_ILIST_NUMBER_NUMBER))
			numNumber = ctextmodel::convert_list_label(value_text(v));
		if (cproperty* v = find(IID_ILIST_BULLET_CHARSTYLE))
			charstyleBul = value_text(v);
		if (cproperty* v = find(IID_ILIST_NUMBER_CHARSTYLE))
			charstyleNum = value_text(v);
		if (cproperty* v = find(IID_ILIST_STYLE))
			listName = value_text(v);
		if (cproperty* v = find(IID_ILIST_LEVEL))
			listLevel = clamp_level(to_long(value_text(v)));
		if (cproperty* v = find(IID_ILIST_NUMBER_STYLE))
			numberingStyle = value_text(v);
		if (cproperty* v = find(IID_ILIST_START_AT))
			startNum = to_long(value_text(v));
		if (cproperty* v = find(IID_ILIST_NUMBERING_CONTINUE))
			resetNum = to_long(value_text(v)) == 0;
	}

	void read_run(const cstring& name, const cstring& value, cdocument* doc)
	{
		if (name == "bnListType") {
			listType = value == "Bullet" ? 1 : value == "Numbered" ? 2 : 0;
		} else if (name == "bnBulletCharacter") {
			// "kind,code": the code point is the second field.
			cstring plain = remove_all(value, "\\");
			const size_t comma = plain.find(',');
			if (comma != std::string::npos)
				bullet = cstring(nullptr, "<0x%04lX>", std::strtoul(plain.c_str() + comma + 1, nullptr, 10));
		} else if (name == "bulFont") {
			fontname = value;
		} else if (name == "bulTypeFace") {
			fontface = value;
		} else if (name == "bulCharStyle") {
			charstyleBul = value;
		} else if (name == "numCharStyle") {
			charstyleNum = value;
		} else if (name == "numListName") {
			listName = value;
		} else if (name == "numCFPrevious") {
			resetNum = value == "0";
		} else if (name == "bnNumberStartAt") {
			startNum = to_long(value);
		} else if (name == "numListLevel") {
			listLevel = clamp_level(to_long(value));
		} else if (name == "bnNumberingStyle") {
			numberingStyle = value;
		} else if (name == "bulTextAfter") {
			bulletAfter = ctextmodel::convert_list_label(value);
		} else if (name == "numNumber") {
			numNumber = ctextmodel::convert_list_label(value);
		} else if (name == "ParaStyle" && doc) {
			if (cstyle* style = para_style(value, doc))
				read_style(style);
		}
	}
};

}  // namespace

cstring ctextmodel::get_number_string(long num, const cstring& numberingStyle)
{
	const cstring style = remove_all(numberingStyle, "\\");
	if (style == "01,02,03...")
		return padded(num, 2);
	if (style == "001,002,003...")
		return padded(num, 3);
	if (style == "0001,0002,0003...")
		return padded(num, 4);
	if (style == "a, b, c, d...")
		return letters(num, false);
	if (style == "A, B, C, D...")
		return letters(num, true);
	if (style == "i, ii, iii, iv...")
		return roman(num, false);
	if (style == "I, II, III, IV...")
		return roman(num, true);
	return cstring(nullptr, "%ld", num);
}

cstring ctextmodel::convert_list_label(const cstring& str)
{
	static const char* const kCodes[][2] = { { "\\^", "^" }, { "^t", "\t" }, { "^m", "<0x2003>" },
		{ "^\xEF\x84\x92", "<0x2002>" }, { "^\\>", "<0x2002>" }, { "^&gt;", "<0x2002>" }, { "^>", "<0x2002>" },
		{ "^_", "<0x2014>" }, { "^=", "<0x2013>" }, { "^p", "<0x00B6>" }, { "^J", "\xC2\xA7" },
		{ "^B", "<0x2022>" }, { "^e", "<0x2026>" }, { "^|", "<0x200A>" }, { "^\xEF\x84\x91", "<0x2009>" },
		{ "^\\<", "<0x2009>" }, { "^&lt;", "<0x2009>" }, { "^<", "<0x2009>" }, { "^\\/", "<0x2007>" },
		{ "^/", "<0x2007>" }, { "^.", "<0x2008>" } };
	cstring out = str;
	for (const auto& c : kCodes)
		out.replace_all(c[0], c[1]);
	return out;
}

cstyle* ctextmodel::find_numbering_list(const cstring& name, bool& ownCopy)
{
	ownCopy = true;
	for (const auto& list : ex().fNumberingCopies)
		if (list->get_name(false) == name)
			return list.get();
	cdocument* doc = fDB ? fDB->get_document() : nullptr;
	cstyles* lists = doc ? doc->find_style_list(IID_INUMBERINGTABLE) : nullptr;
	if (lists) {
		clist_iterator<cstyle> it(lists);
		for (cstyle* list = it.first(); list; list = it.next()) {
			if (list->get_name(false) == name && list->get_across_stories()) {
				ownCopy = false;
				return list;
			}
		}
	}
	// The story's own count: a copy of a document list that counts per
	// story, or a list of a name the document does not know.
	ex().fNumberingCopies.push_back(std::make_unique<cstyle>(UIDRef::gNull, name, IID_INUMBERINGTABLE));
	ex().fNumberingCopies.back()->set_exporting(true);
	return ex().fNumberingCopies.back().get();
}

long ctextmodel::export_bullet(PDF* p, long utf8_pos, const cstring& optlist, const cstring& moreOpts)
{
	std::vector<ctext::style*> runs;
	if (fText) {
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* st = it.first(); st && st->get_pos() <= utf8_pos; st = it.next())
			if (st->get_pos() == utf8_pos)
				runs.push_back(st);
	}
	return export_bullet_at(p, runs, optlist, moreOpts);
}

long ctextmodel::export_bullet_at(
	PDF* p, const std::vector<ctext::style*>& runs, const cstring& optlist, const cstring& moreOpts)
{
	cdocument* doc = fDB ? fDB->get_document() : nullptr;
	if (!p || !doc || runs.empty())
		return 0;
	if (dumps_wanted())
		dump("b", "export bullet");

	// Only a list type run or the list type of a paragraph style makes a
	// list: the runs of a paragraph starting with neither (most do) are not
	// read further. (Names are read in place where the runs hold them.)
	cstring scratch;
	const auto sets_type = [&scratch, doc](const ctext::style* st) {
		if (st->is_end() || !st->fProperty)
			return false;
		const std::string_view name(st->name_in(scratch));
		if (name == "bnListType")
			return true;
		cstyle* style = name == "ParaStyle" ? list_settings::para_style(st->get_content(), doc) : nullptr;
		return style && list_settings::list_type(style);
	};
	if (std::none_of(runs.begin(), runs.end(), sets_type))
		return 0;

	// The settings of the runs at the paragraph's start, in run order (made
	// at the first run that can set any: most paragraphs start with none).
	std::optional<list_settings> read;
	for (ctext::style* st : runs) {
		if (st->is_end())
			continue;
		// A placeholder's run sets nothing of the list: its name is not
		// written out.
		if (st->named("qz"))
			continue;
		const cstring name = st->get_name();
		if (!read)
			read.emplace();
		read->read_run(name, st->get_content(), doc);
	}
	if (!read || read->listType == 0)
		return 0;
	list_settings& ls = *read;
	cstring label = ls.listType == 1 ? ls.bulletAfter : ls.numNumber;
	const cstring& labelStyle = ls.listType == 1 ? ls.charstyleBul : ls.charstyleNum;
	if (ls.listType == 2)
		ls.bullet.clear();

	// The bullet's font.
	cstring fontOpts;
	if (!ls.fontname.empty()) {
		cstring fontID = ls.fontname;
		if (!ls.fontface.empty())
			fontID += " " + ls.fontface;
		int32 level = 0;
		const text::hooks& hooks = text::get_hooks();
		cstring ps = hooks.font_name ? hooks.font_name(fontID, p, level, this) : fontID;
		ps.replace_all("\"", "\"\"");
		fontOpts = " fontname={" + ps + "}";
		double asc = 0.0;
		if (hooks.font_ascender && hooks.font_ascender(fontID, asc))
			fontOpts += cstring(nullptr, " ascender=%d", static_cast<int>(asc * 100.0 + 0.5));
	}
	fontOpts += moreOpts;

	// The label's character style.
	cstring styleOpts;
	if (!labelStyle.empty()) {
		double size = 0.0;
		if (const size_t at = static_cast<const std::string&>(optlist).find("fontsize="); at != std::string::npos)
			size = std::strtod(optlist.c_str() + at + 9, nullptr);
		local_style sty(fDB, 0);
		std::unique_ptr<ctext::style> run(
			ctext::style::new_style(fUIDRef, cstring(nullptr, "<CharStyle:%s>", labelStyle.c_str()), 0, nullptr));
		if (run)
			sty.apply(this, run.get(), false);
		cstring usedFont, usedLeading, lastalignment;
		PMReal inlineHeight;
		double spaceBefore = 0.0;
		int32 rulesAbove = 0;
		local_style::afmd more(kStdWordSplitting, false, size);
		styleOpts = " " + sty.write(p, doc, this, cstring(), usedFont, usedLeading, fState, inlineHeight,
							  ls.bullet + label, spaceBefore, rulesAbove, lastalignment, false, more);
	}

	// The number.
	if (ls.listType == 2) {
		bool ownCopy = true;
		cstyle* list = find_numbering_list(ls.listName, ownCopy);
		const int32 level = static_cast<int32>(ls.listLevel);
		const int32 next = static_cast<int32>(ls.resetNum ? ls.startNum : list->get_list_number(level) + 1);
		// A document list goes on from story to story: only the real export
		// counts with it.
		int32 shown = next;
		if (ownCopy || (fState == kExport && p != get_canvas()))
			shown = list->set_list_number(level, next, ls.resetNum, ls.numberingStyle);
		if (shown < 0)
			shown = 1;
		const cstring number = get_number_string(shown, ls.numberingStyle);
		label.replace_all("\\^\\#", number);
		label.replace_all("^\\#", number);
		label.replace_all("^#", number);
		// The level placeholders; a label without a caret has none.
		static const char* const kEscaped[] = {"\\^1", "\\^2", "\\^3", "\\^4", "\\^5", "\\^6", "\\^7", "\\^8", "\\^9"};
		for (int32 k = 1; k <= 9 && static_cast<const std::string&>(label).find('^') != std::string::npos; ++k) {
			const int32 n = std::max<int32>(list->get_list_number(k), 1);
			const cstring text = get_number_string(n, list->get_list_number_style(k));
			label.replace_all(kEscaped[k - 1], text);
			label.replace_all(kEscaped[k - 1] + 1, text);
		}
	}

	// The tab ruler that puts the text behind the label at the left indent.
	cstring tabOpts;
	if (static_cast<const std::string&>(optlist).find(" hortabmethod=ruler ruler={") == std::string::npos) {
		double at = 36.0, indent = 0.0;
		if (last_number(optlist, "leftindent=", indent) && indent > 1)
			at = indent - 1;
		tabOpts = cstring(nullptr, " hortabmethod=ruler ruler={ %f } tabalignment={ left}", at);
	}

	if (!ls.bullet.empty()) {
		std::string ch = decode_refs(ls.bullet);
		const cstring opts = optlist + styleOpts + fontOpts + tabOpts;
		const bool wingdings = static_cast<const std::string&>(fontOpts).find("Wingdings") != std::string::npos;
		if (wingdings && ls.isGlyph && !ls.isUnicode) {
			const unsigned long u = first_code_point(ch) & 0xFFFF;
			unsigned long code = u;
			if (fontOpts.find('2') != std::string::npos || fontOpts.find('3') != std::string::npos)
				code = u <= 0x61 ? u + 29 : u + 30;
			else if (u <= 224)
				code = static_cast<unsigned long>(kWingdingsGlyphs[u]);
			ch.clear();
			put_utf8(ch, code);
		}
		if (ls.isUnicode && !wingdings)
			fTextflow = PDF_add_textflow(p, fTextflow, ch.c_str(), 0, opts.c_str());
		else
			fTextflow = PDFAddTextflow(p, fTextflow, ch, opts.c_str());
		ex().fTextflowBytes += ch.size();
		tabOpts.clear();
	}
	if (!label.empty()) {
		const std::string text = decode_refs(label);
		const cstring opts = optlist + styleOpts + (ls.listType == 1 ? " leftindent=0 parindent=0" : "") + tabOpts;
		if (ls.isUnicode)
			fTextflow = PDF_add_textflow(p, fTextflow, text.c_str(), 0, opts.c_str());
		else
			fTextflow = PDFAddTextflow(p, fTextflow, text, opts.c_str());
		ex().fTextflowBytes += text.size();
	}
	return 0;
}
