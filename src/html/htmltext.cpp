// Story text of the HTML export: paragraphs with the classes of their
// paragraph styles, spans for character styles, sizes, leadings, colours and
// fonts, the HTML of inline frames, and text with line breaks, escaped
// markup characters and links made from URLs.

#include <algorithm>
#include <optional>
#include <regex>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/translate.h"
#include "tables/ctablemodel.h"
#include "tables/rowheights.h"
#include "html/htmlbox.h"
#include "html/htmlcontent.h"
#include "html/htmlout.h"
#include "html/htmlstyles.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace html {

namespace {

const char* const T4 = "\t\t\t\t";
const char* const T5 = "\t\t\t\t\t";

// Removes the first entry of name; true when there was one.
bool take(std::vector<cstring>& tags, const char* name)
{
	auto it = std::find(tags.begin(), tags.end(), cstring(name));
	if (it == tags.end())
		return false;
	tags.erase(it);
	return true;
}

bool is_open(const std::vector<cstring>& tags, const char* name)
{
	return std::find(tags.begin(), tags.end(), cstring(name)) != tags.end();
}

// A URL up to the next blank becomes a link whose text is "http", the
// optional "s", a colon and the rest. The text reaching here has its "&",
// "<" and ">" as entities already; a double quote of the URL becomes one in
// the target too, so that it cannot end the attribute and add markup.
cstring make_links(const cstring& text)
{
	static const std::regex kURL("http(s)?://([^ ]+)");
	const std::string in(text);
	std::string res;
	auto last = in.cbegin();
	for (std::sregex_iterator m(in.cbegin(), in.cend(), kURL), end; m != end; ++m) {
		res.append(last, (*m)[0].first);
		const std::string s = (*m)[1].str(), rest = (*m)[2].str();
		std::string target;
		for (char c : rest)
			target += c == '"' ? std::string("&quot;") : std::string(1, c);
		res += "<a href=\"http" + s + "://" + target + "\">http" + s + ":" + rest + "</a>";
		last = (*m)[0].second;
	}
	res.append(last, in.cend());
	return cstring(res);
}

// One piece of plain story text.
void export_chunk(htmlout& out, const cstring& txt, const cstring& x)
{
	// The piece is translated first: the answer of the translation service
	// is text too. Then "&" as well as "<" and ">" become entities, so a
	// story holding "&lt;" shows exactly that.
	const cstring translated = text::translate_output(txt);
	cstring t;
	t.reserve(translated.size());
	for (char c : translated) {
		if (c == '&')
			t += "&amp;";
		else if (c == '<')
			t += "&lt;";
		else if (c == '>')
			t += "&gt;";
		else
			t += c;
	}
	t = make_links(t);
	cstring lines;
	const cstring br = cstring("\n") + T5 + x + "<br/>\n" + T5;
	for (char c : t) {
		if (c == '\n')
			continue;
		if (c == '\r')
			lines += br;
		else
			lines += c;
	}
	if (!lines.empty())
		out << lines;
}

// The CSS of a cell's text rotation; null for none.
const char* rotation_css(int32 rotation)
{
	switch (rotation) {
	case 90: return "writing-mode: vertical-lr;";
	case 180: return "transform:rotate(180deg);";
	case 270: return "writing-mode: vertical-lr;transform:rotate(180deg);";
	default: return nullptr;
	}
}

// The text rotation of the cell that owns a cell story (row and column
// given, or looked up); -1 when the cell has no table.
int32 cell_rotation(ccell& cell, int32 row, int32 col)
{
	if (!cell.fTable)
		return -1;
	if (row < 0 || col < 0) {
		const GridAddress at = cell.GetAddress();
		row = at.row;
		col = at.col;
	}
	auto* v = dynamic_cast<cint32val*>(cell.fTable->GetProperty(row, col, IID_ICELL_ROTATION, true, true, nullptr));
	return v ? v->fValue : 0;
}

// The story's own table with that UID; null.
ctablemodel* table_of(ctextmodel& story, int32 uid)
{
	clist_iterator<ctablemodel> it(&story.fTableModels.fTables);
	for (ctablemodel* t = it.first(); t; t = it.next())
		if (t->fUIDRef.fUID.uid == uid)
			return t;
	return nullptr;
}

cproperty* style_prop(cstyle* st, PMIID iid, PMIID listID) { return st ? st->FindProperty(iid, listID) : nullptr; }

// Unnamed paragraphs follow the next style of the paragraph before them;
// the runs named here are given back, their names are taken back at the end.
std::vector<ctext::style*> name_unnamed_paragraphs(ctext* tx, cdocument* doc)
{
	std::vector<ctext::style*> temps;
	cstring last;
	clist_iterator<ctext::style> it(&tx->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next()) {
		if (!s->fProperty || s->get_name() != "ParaStyle")
			continue;
		const cstring content = s->get_content();
		if (!content.empty()) {
			last = content;
			continue;
		}
		if (last.empty())
			continue;
		if (cstyle* ps = doc->find_style(last, IID_IPARASTYLE)) {
			cstyle* next = ps->get_next().uid != 0 ? doc->find_style(ps->get_next(), IID_IPARASTYLE) : nullptr;
			if (next)
				last = next->get_name(false);
		}
		s->change_content(last);
		s->set_para_temp(1);
		temps.push_back(s);
	}
	return temps;
}

// The font and colour runs that start at one position; written as spans
// once all runs of the position are read.
struct run_font {
	cstring fontname, fontface, colname;
	double coltint = -1.0;
};

// Writes one story's paragraphs, spans and text (export_story).
struct story_writer {
	htmlout& out;
	ctextmodel& story;
	cdocument* doc;
	IDataBase* db;
	long moreIndents;
	const cstring& x;
	cstring text;
	std::vector<ctext::style*> runs;
	bool paraOpen = false;
	cstyle* paraStyle = nullptr;
	cstyle* charStyle = nullptr;
	std::vector<cstring> openTags;
	long letters = 0;
	// For a cell story of a table: the cell's text rotation (0 when unset);
	// -1 for other stories.
	int32 cellRotation = -1;

	story_writer(htmlout& o, ctextmodel& st, cdocument* d, IDataBase* b, long indents, const cstring& tabs)
		: out(o), story(st), doc(d), db(b), moreIndents(indents), x(tabs)
	{
	}

	void write();
	void open_paragraph(const cstring& content, size_t blockStart, int32 pos);
	void start_run(ctext::style* s, const cstring& name, const cstring& content, run_font& font);
	void end_run(const cstring& name, run_font& font);
	void open_color(run_font& font);
	void open_font(run_font& font);
	void write_piece(int32 pos, size_t r);
};

void story_writer::write()
{
	size_t r = 0;
	int32 pos = 0;
	for (;;) {
		run_font font;
		const size_t blockStart = r;
		for (; r < runs.size() && runs[r]->get_pos() == pos; ++r) {
			ctext::style* s = runs[r];
			const cstring name = s->fProperty ? s->get_name() : cstring();
			const cstring content = s->get_content();
			if (name == "ParaStyle")
				open_paragraph(content, blockStart, pos);
			else if (s->is_start())
				start_run(s, name, content, font);
			else if (s->fProperty)
				end_run(name, font);
		}
		if (!font.colname.empty() || font.coltint > -1.0)
			open_color(font);
		if (!font.fontname.empty() || !font.fontface.empty())
			open_font(font);
		write_piece(pos, r);
		if (r >= runs.size())
			break;
		pos = runs[r]->get_pos();
	}
	for (size_t i = 0; i < openTags.size(); ++i)
		out << "</span>";
	openTags.clear();
	if (paraOpen)
		out << "\n" << T4 << x << "</p>\n";
}

// Closes the open paragraph (a space in an empty one) and opens the next in
// its style class, with the paragraph attributes among the runs of its
// position.
void story_writer::open_paragraph(const cstring& content, size_t blockStart, int32 pos)
{
	paraStyle = doc->find_style(content, IID_IPARASTYLE);
	if (paraOpen) {
		if (letters == 0)
			out << "\n" << T5 << x << "&nbsp;";
		out << "\n" << T4 << x << "</p>\n";
	}
	out << T4 << x << "<p class='internal-hyphened  " << escape_text(class_name(content)) << "'";
	bool styleOpen = false;
	// The runs are ordered by position: the attributes of this paragraph are
	// the runs of this position, from the first.
	for (size_t k = blockStart; k < runs.size() && runs[k]->get_pos() == pos; ++k) {
		ctext::style* a = runs[k];
		if (!a->is_para_property())
			continue;
		if (!styleOpen) {
			out << " style='";
			styleOpen = true;
		}
		const cstring an = a->get_name();
		const cstring av = a->get_content();
		if (an == "pTextAlignment") {
			cstring j, jl;
			alignment_to_html(av, j, jl);
			if (!j.empty())
				out << "\n" << T5 << x << "text-align : " << escape_text(css_ident_text(j)) << ";";
			if (!jl.empty())
				out << "\n" << T5 << x << "text-align-last : " << escape_text(css_ident_text(jl)) << ";";
		} else if (an == "pFirstLineIndent" || an == "pLeftIndent" || an == "pRightIndent") {
			const char* prop = an == "pFirstLineIndent" ? "text-indent"
				: an == "pLeftIndent"                   ? "padding-left"
														: "padding-right";
			out << "\n" << T5 << x << cstring(nullptr, "%s : %.4lfpt;", prop, std::atof(av.c_str()));
		}
	}
	// Every paragraph of a cell carries the cell's text rotation.
	if (cellRotation >= 0) {
		if (!styleOpen) {
			out << " style='";
			styleOpen = true;
		}
		if (const char* turn = rotation_css(cellRotation))
			out << "\n" << T5 << x << turn;
	}
	if (styleOpen)
		out << "'";
	out << ">\n" << T5 << x;
	paraOpen = true;
	letters = 0;
}

// A run that starts: a character style, size or leading opens its span,
// font and colour runs are collected, an inline frame is written.
void story_writer::start_run(ctext::style* s, const cstring& name, const cstring& content, run_font& font)
{
	if (name == "CharStyle") {
		charStyle = doc->find_style(content, IID_ICHARSTYLE);
		out << "<span class='" << escape_text(class_name(content)) << "'>";
		openTags.push_back("CharStyle");
	} else if (name == "cFont") {
		font.fontname = content;
	} else if (name == "cTypeface") {
		font.fontface = content;
	} else if (name == "cColor") {
		font.colname = content;
	} else if (name == "cColorTint") {
		font.coltint = std::atof(content.c_str());
	} else if (name == "cSize") {
		out << cstring(nullptr, "<span style='font-size:%.4lfpt;'>", std::atof(content.c_str()));
		openTags.push_back("cSize");
	} else if (name == "cLeading") {
		out << cstring(nullptr, "<span style='line-height:%.4lfpt;'>", std::atof(content.c_str()));
		openTags.push_back("cLeading");
	} else if (name == "in") {
		if (auto* in = dynamic_cast<cinline*>(s->fProperty); in && in->get_frame()) {
			out << "<iframe";
			export_item(out, *in->get_frame(), 0, 0, PMRect_(0, 0, 0, 0), moreIndents);
			out << "</iframe>";
		}
	}
}

// A run that ends closes its span.
void story_writer::end_run(const cstring& name, run_font& font)
{
	if (name == "CharStyle") {
		if (is_open(openTags, "CharStyle"))
			out << "</span>";
		charStyle = nullptr;
	} else if (name == "cFont" || name == "cTypeface") {
		if (take(openTags, "font"))
			out << "</span>";
		(name == "cFont" ? font.fontname : font.fontface) = cstring();
	} else if (name == "cColor" || name == "cColorTint") {
		if (take(openTags, "fontcolor"))
			out << "</span>";
		if (name == "cColor")
			font.colname = cstring();
		else
			font.coltint = -1.0;
	} else if (name == "cSize" || name == "cLeading") {
		if (is_open(openTags, name.c_str()))
			out << "</span>";
	}
	take(openTags, name.c_str());
}

// The colour span: the named swatch or colour value, else the colour of
// the character or paragraph style.
void story_writer::open_color(run_font& font)
{
	ccolor* col = nullptr;
	ccolor* temp = nullptr;
	if (font.colname.empty()) {
		col = dynamic_cast<ccolor*>(style_prop(charStyle, IID_IFONTCOLOR, IID_ICHARSTYLE));
		if (!col)
			col = dynamic_cast<ccolor*>(style_prop(paraStyle, IID_IFONTCOLOR, IID_IPARASTYLE));
	} else {
		font.colname.replace_all("\\=", "=");
		if (font.colname.compare(0, 7, "COLOR\\:") == 0) {
			temp = new ccolor(cstring(), "rgb", 0, 0, 0, 0, IID_IFONTCOLOR);
			temp->set_value(font.colname, UIDRef::gNull, -1);
			col = temp;
		} else {
			col = doc->find_swatch(font.colname, cstring(), 0, 0, 0, 0, false, true);
		}
	}
	if (col) {
		openTags.push_back("fontcolor");
		out << "<span style='color : " << col->get_definition(font.coltint < 0 ? 1.0 : font.coltint, db, true, true)
			<< ";'>";
	}
	delete temp;
}

// The font span: family (from the styles when the run names none), weight,
// stretch and style of the face.
void story_writer::open_font(run_font& font)
{
	if (take(openTags, "font"))
		out << "</span>";
	if (font.fontface.empty())
		font.fontface = "Regular";
	if (font.fontname.empty()) {
		auto* f = dynamic_cast<cstringval*>(style_prop(charStyle, IID_IFONTNAME, IID_ICHARSTYLE));
		if (!f)
			f = dynamic_cast<cstringval*>(style_prop(paraStyle, IID_IFONTNAME, IID_IPARASTYLE));
		if (f)
			font.fontname = f->fValue;
	}
	int32 fstyle = 0, weight = 400, stretch = 0;
	const bool found = styled_font_info(font.fontname, font.fontface, fstyle, weight, stretch);
	if (font.fontname.empty() && !found)
		return;
	out << "<span style='";
	if (!font.fontname.empty())
		out << "font-family:&apos;" << escape_text(css_string_text(font.fontname)) << "&apos;;";
	if (found) {
		if (!font.fontname.empty())
			out << " ";
		out << cstring(nullptr, "font-weight:%d; ", static_cast<int>(weight)) << "font-stretch:"
			<< stretch_word(stretch) << "; "
			<< "font-style:" << ((fstyle & 1) ? "italic" : "normal") << ";";
	}
	out << "'>";
	openTags.push_back("font");
}

// The piece from pos up to run r, in bytes of the UTF-8 text. Table anchors
// stand in the text as markers; their tables are written by the table
// writer, the marker itself never.
void story_writer::write_piece(int32 pos, size_t r)
{
	const SInt32 from = text.get_realindex(static_cast<UInt32>(pos));
	SInt32 to = static_cast<SInt32>(text.size());
	if (r < runs.size()) {
		const SInt32 t = text.get_realindex(static_cast<UInt32>(runs[r]->get_pos()));
		if (t >= 0)
			to = t;
	}
	if (from < 0 || to <= from)
		return;
	const cstring piece(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
	static const std::regex kMarker("TTT[0-9]{8}");
	size_t scan = 0;
	for (std::sregex_iterator m(piece.begin(), piece.end(), kMarker), e; m != e; ++m) {
		const cstring before(piece.substr(scan, static_cast<size_t>(m->position()) - scan));
		if (!before.empty()) {
			export_chunk(out, before, x);
			if (before != "\n")
				letters += static_cast<long>(before.size());
		}
		scan = static_cast<size_t>(m->position() + m->length());
		ctablemodel* table = table_of(story, ctablemodel::get_uid_from_anchor(cstring(m->str())).uid);
		if (table && export_table(out, *table, story, story.fParent, 5) == 0)
			++letters;
	}
	const cstring rest(piece.substr(scan));
	if (!rest.empty()) {
		export_chunk(out, rest, x);
		if (rest != "\n")
			letters += static_cast<long>(rest.size());
	}
}

}  // namespace

ErrorCode export_story(htmlout& out, ctextmodel& story, long moreIndents, int32 cellRow, int32 cellCol)
{
	story.fState = cdocobject::kExport;
	ctext* tx = story.fText;
	if (!tx)
		return 0;
	IDataBase* db = story.fUIDRef.fDB;
	cdocument* doc = story.get_document();
	if (!db || !doc)
		return -1;
	const cstring x(std::string(static_cast<size_t>(std::max(0L, moreIndents)), '\t'));
	// A cell story is written in the cell's paragraph style, which is given
	// to it for this export only.
	std::optional<style_change_data> cellStyles;
	if (story.fOwner) {
		cellStyles.emplace(story.fOwner);
		if (fix_parastyles(&*cellStyles, cellRow, cellCol) != 0)
			return -1;
	}
	const std::vector<ctext::style*> temps = name_unnamed_paragraphs(tx, doc);

	story_writer w(out, story, doc, db, moreIndents, x);
	if (story.fOwner)
		w.cellRotation = cell_rotation(*story.fOwner, cellRow, cellCol);
	w.text = story.get_text(0, -1, ctextmodel::kPlain);
	std::replace(w.text.begin(), w.text.end(), '\x08', '\t');
	std::replace(w.text.begin(), w.text.end(), '\x06', '\r');
	{
		clist_iterator<ctext::style> it(&tx->fStyles);
		for (ctext::style* s = it.first(); s; s = it.next())
			w.runs.push_back(s);
	}
	w.write();

	if (cellStyles)
		reset_parastyles(&*cellStyles);
	for (ctext::style* s : temps) {
		s->restore_content();
		s->set_para_temp(0);
	}
	return 0;
}

}  // namespace html
