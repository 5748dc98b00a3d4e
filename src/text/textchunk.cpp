// ctextmodel::export_chunk: one chunk of story text into the kit text flow.
//
// A chunk is cut at table anchors ("TTT" and eight digits: a mark where the
// fitting draws the table, or a box of the table's measured size); every
// text part gets the current page number for U+0018, is split at the
// indent-to-here character U+0007 (a zero-size matchbox per mark, named
// "indent_to_here_<n>" counting from 1, which the measuring build reads and
// the real build turns into the paragraph's indents), and goes into the flow
// with " charref=true" (character references of the data print as their
// characters). With the hidden-character adornment every space, tab and line
// end shows a mark.
//
// Failure: the kit's answers are stored as they come; the fitting deals with
// a failed flow.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/keptanswers.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "text/awesomeicons.h"
#include "text/ctextmodel.h"
#include "text/reusedtext.h"
#include "text/scratchcanvas.h"
#include "text/storytext.h"
#include "text/texthooks.h"

namespace {

constexpr UInt32 kAdornHiddens = 0x200;

// Zero-width spaces are left out of the flow.
const char* const kZeroWidthSpace = "\xE2\x80\x8B";

bool trace() { return gArgs && (gArgs->verbose.find('a') != std::string::npos || gArgs->verbose.find('*') != std::string::npos); }

void trace_line(const char* what, const cstring& text, const cstring& options)
{
	if (trace())
		printf("adding textflow (%s)\n\t(%s) \n\t(%s)\n", what, text.c_str(), options.c_str());
}

// The offset symbol fonts add to the codes of their text.
const struct {
	const char* name;
	int offset;
} kSymbolFonts[] = {
	{ "ZapfDingbats", 0x26E0 },
	{ "Wingdings", 0xF000 },
	{ "Wingdings 2", 0xF000 },
	{ "Wingdings 3", 0xF000 },
	{ "Webdings", 0xF000 },
};

// Dingbats codes without a sign of their own, and the code of the sign.
const int kSymbolFixes[][2] = {
	{ 0x2705, 0x260E }, { 0x2708, 0x2768 }, { 0x2709, 0x2769 }, { 0x270A, 0x261B }, { 0x270B, 0x261E },
	{ 0x2728, 0x2605 }, { 0x2742, 0x25A0 }, { 0x274C, 0x25CF }, { 0x2753, 0x25B2 }, { 0x2754, 0x25BC },
	{ 0x2755, 0x25C6 }, { 0x2757, 0x25D7 },
};

// The mark of a hidden character: the mark text, its options and whether the
// character itself is added after it.
struct hidden_mark {
	uint32_t cp;
	const char* mark;
	const char* options;
	bool addSelf;
};
const hidden_mark kHiddenMarks[] = {
	{ 0x000A, "\xC2\xB6", "", true },
	{ 0x000D, "\xE2\x81\x8A", "", true },
	{ 0x0009, "\xC2\xBB", "", true },
	{ 0x0007, "\xE2\x80\xA0", "", false },
	{ 0x0020, ".", " textrise=30%", false },
	{ 0x2003, "\xE2\x88\x92", " textrise=30%", false },
	{ 0x2002, "-", " textrise=30%", false },
	{ 0x00A0, "^", " textrise=-30%", false },
	{ 0x202F, "^", " fillcolor={lightpink}", false },
	{ 0x200A, ":", "", false },
	{ 0x2006, "\xE2\x80\xA1", "", false },
	{ 0x2009, "\xE2\x80\xB9", "", false },
	{ 0x2005, "\xE2\x80\xA2", " textrise=-30%", false },
	{ 0x2004, "\xE2\x80\xA2", " fillcolor={lightpink}", false },
	{ 0x2008, "!", "", false },
	{ 0x2007, "#", "", false },
	{ 0x2001, "~", "", false },
	{ 0x200B, "|", "", false },
	{ 0x2000, "\xC2\xA1", "", false },
	{ 0x200C, "+", "", false },
	{ 0x200D, "*", "", false },
	{ 0x200E, "/", "", false },
	{ 0x200F, "\\", "", false },
};

uint32_t next_cp(const std::string& s, size_t& i)
{
	const auto c = static_cast<unsigned char>(s[i]);
	size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
	if (i + len > s.size())
		len = 1;
	uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
	for (size_t k = 1; k < len; ++k)
		cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
	i += len;
	return cp;
}

// What is read of the option lists of the last chunks, kept for the next
// chunks with one of those lists (a frame's chunks and the cells of its
// tables take turns): whether it names the icon font, the list the parts of
// the chunk go with (" charref=true" behind it) and whether that one may
// name a symbol font. fill tells the reads apart: a caller holding one reads
// it again where another took its place (the chunks of an inner table's
// cells may come in between).
struct screened_options {
	unsigned fill = 0;
	bool awesome = false;
	cstring parts;
	bool symbol = false;
};

const screened_options& screened(const cstring& optlist)
{
	thread_local kept_answers<std::string, screened_options, 8> kept;
	thread_local unsigned fills = 0;
	return kept.get(static_cast<const std::string&>(optlist), [&optlist](const std::string&) {
		screened_options read;
		read.fill = ++fills;
		read.awesome = is_awesome_font(optlist);
		static_cast<std::string&>(read.parts).assign(optlist).append(" charref=true", 13);
		read.symbol = storytext::names_symbol_font(read.parts);
		return read;
	});
}

// PDFAddTextflow with the answer whether optlist may name a symbol font
// (names_symbol_font) known.
int add_textflow(PDF* p, int textflow, const cstring& txt, const char* optlist, bool maybeSymbol)
{
	// The text goes as it is unless it is translated.
	const cstring* in = &txt;
	cstring translated;
	const auto translate = text::get_hooks().translate;
	if (gArgs && !gArgs->lang.empty() && !gArgs->deepl.empty() && translate) {
		translated = txt;
		translated.replace_all("\xC2\xAD", "");
		translated = translate(translated);
		in = &translated;
	}
	const cstring& in_txt = *in;
	int offset = 0;
	// Every symbol font's name holds "Dingbats" or "dings": lists without
	// either (nearly all) need no search by name.
	const std::string_view opts = maybeSymbol && optlist ? optlist : "";
	for (const auto& f : kSymbolFonts) {
		if (!maybeSymbol)
			break;
		if (opts.find(std::string("/") + f.name + "}") != std::string_view::npos ||
			opts.find(std::string("{") + f.name + "}") != std::string_view::npos) {
			offset = f.offset;
			break;
		}
	}
	if (offset <= 0)
		return PDF_add_textflow(p, textflow, in_txt.c_str(), 0, optlist);
	std::string out;
	const std::string& s = in_txt;
	for (size_t i = 0; i < s.size();) {
		const auto c = static_cast<unsigned char>(s[i]);
		if (c == '\t' || c == '\r' || c == '\n' || c == ' ') {
			out += static_cast<char>(c);
			++i;
			continue;
		}
		if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xAD) {
			out += "\xC2\xAD";
			i += 2;
			continue;
		}
		if (c >= 0xF8) {
			++i;
			continue;
		}
		int code = offset + static_cast<int>(c < 0x80 ? (++i, c) : next_cp(s, i));
		for (const auto& fix : kSymbolFixes)
			if (code == fix[0]) {
				code = fix[1];
				break;
			}
		put_utf8(out, static_cast<uint32_t>(code));
	}
	return PDF_add_textflow(p, textflow, out.c_str(), 0, optlist);
}

// The option list of the dot that keeps a table's end in the flow (the
// base options and default font of now), and the same with " notext": made
// again only when either changed.
struct end_dot_options {
	cstring base, font;
	cstring options, drawn;
	bool made = false;
	void renew(const cstring& baseNow, const cstring& fontNow)
	{
		if (made && base == baseNow && font == fontNow)
			return;
		base = baseNow;
		font = fontNow;
		options = base;
		options << " fontname={" << font << "} fontsize=0.010000 leading=100%";
		drawn = options + " notext";
		made = true;
	}
};
thread_local end_dot_options stEndDot;

}  // namespace

// Adds text to the flow: translated when the run asks for a language (soft
// hyphens removed first); symbol fonts get their codes moved into the
// symbol range.
int PDFAddTextflow(PDF* p, int textflow, const cstring& txt, const char* optlist)
{
	return add_textflow(p, textflow, txt, optlist, storytext::names_symbol_font_kept(optlist ? optlist : ""));
}

void ctextmodel::export_chunk_with_hiddens(PDF* p, const cstring& part_i, const cstring& optlist)
{
	const std::string& s = part_i;
	for (size_t i = 0; i < s.size();) {
		const size_t from = i;
		const uint32_t cp = next_cp(s, i);
		const hidden_mark* m = nullptr;
		for (const auto& h : kHiddenMarks)
			if (h.cp == cp) {
				m = &h;
				break;
			}
		if (m)
			fTextflow = PDFAddTextflow(p, fTextflow, m->mark, (optlist + " fillcolor={skyblue}" + m->options).c_str());
		if (!m || m->addSelf)
			fTextflow = PDFAddTextflow(p, fTextflow, s.substr(from, i - from), optlist.c_str());
	}
}

void ctextmodel::export_chunk(PDF* p, const cstring& ichunk, const cstring& ioptlist, bool in_lastWasNL,
	bool in_tableAhead, bool, local_style* loc_style, bool doDrawInnerTables)
{
	// Icon names in the icon font become their icons; with the catalogue
	// setting a text in the icon font gives way to the catalogue of all
	// icons.
	// (Read for the parts too while no other list took its place.)
	const screened_options& screen = screened(ioptlist);
	const unsigned screenFill = screen.fill;
	if (screen.awesome) {
		if (gArgs && !gArgs->awesometest.empty() && !ichunk.empty()) {
			const bool loads = PDF_load_font(p, gArgs->awesometest.c_str(), 0, "auto", "errorpolicy=return") != -1;
			for (const awesome_piece& piece : awesome_catalogue(gArgs->awesometest, loads)) {
				fTextflow = PDFAddTextflow(p, fTextflow, piece.text, (ioptlist + piece.options).c_str());
				ex().fTextflowBytes += piece.text.size();
			}
			return;
		}
		const cstring replaced = ichunk.empty() ? ichunk : replace_awesome_names(ichunk);
		if (replaced != ichunk) {
			export_chunk(p, replaced, ioptlist, in_lastWasNL, in_tableAhead, false, loc_style, doDrawInnerTables);
			return;
		}
	}
	if (cstring rest, restOptions; export_inline_box(p, ichunk, ioptlist, rest, restOptions)) {
		if (!rest.empty())
			export_chunk(p, rest, restOptions, false, in_tableAhead, false, loc_style, doDrawInnerTables);
		return;
	}
	if (ichunk.empty()) {
		trace_line("a - empty chunk", ichunk, ioptlist);
		add_text(p, cstring(), ioptlist);
		return;
	}
	const bool hiddens = gArgs && (gArgs->adornments & kAdornHiddens);
	const std::string& s = ichunk;
	size_t pos = 0;
	bool lastWasTable = false, lastWasNL = in_lastWasNL, tableAhead = in_tableAhead;
	for (;;) {
		const size_t found = storytext::find_table_anchor(s, pos);
		// The part in front of the anchor, read in place; a part that gets
		// the page number is held in numbered.
		std::string_view part =
			std::string_view(s).substr(pos, found == std::string::npos ? std::string::npos : found - pos);
		std::string numbered;
		bool appendDot = false;
		if (!part.empty()) {
			appendDot = tableAhead;
			if ((found != std::string::npos || lastWasTable) && part.back() == '\n')
				part.remove_suffix(1);
			if (!part.empty() && part.back() == '\r')
				appendDot = true;
			// The page number of the page being drawn.
			if (part.find('\x18') != std::string_view::npos) {
				const cstring number = page_number_string(fParent);
				if (number.empty() && fState == kExport)
					report_lacking_section(fParent);
				cstring replaced(std::string{part});
				replaced.replace_all("\x18", number);
				numbered = std::move(replaced);
				part = numbered;
			}
			// Indent to here: tokens between the marks.
			cstring extra;
			const bool hasMark = part.find('\x07') != std::string_view::npos;
			if (hasMark && !fMeasureIndentToHere) {
				const double x = get_indent_to_here(fMeasureIndentIndex++);
				if (x > 0)
					extra = cstring(nullptr, " parindent=%f leftindent=%f", -(x + 2), x + 2);
			}
			// The options of every token of the part: those kept for the
			// chunk's list, or with the indents built in room an earlier
			// chunk grew.
			reused_text optsRoom;
			const screened_options& kept = screen.fill == screenFill ? screen : screened(ioptlist);
			if (!extra.empty()) {
				std::string& built = optsRoom.get();
				built.reserve(kept.parts.size() + extra.size());
				built.append(kept.parts).append(extra);
			}
			const cstring& opts = extra.empty() ? kept.parts : optsRoom.get();
			const bool maybeSymbol = extra.empty() ? kept.symbol : storytext::names_symbol_font_kept(opts);
			size_t t0 = 0;
			for (;;) {
				const size_t t1 = part.find('\x07', t0);
				// The text between two marks (or the part's ends).
				const std::string_view between = part.substr(t0, t1 == std::string_view::npos ? part.size() : t1 - t0);
				// A token that is the whole chunk and that nothing changes
				// goes as the chunk itself.
				const bool asIs = between.data() == s.data() && between.size() == s.size() && !fExportAnnotation &&
					s.find(kZeroWidthSpace) == std::string::npos;
				cstring copied;
				if (!asIs) {
					copied.assign(between.data(), between.size());
					fix_for_annotation(copied);
				}
				const cstring& token = asIs ? ichunk : copied;
				trace_line("a - real content", token, opts);
				if (hiddens) {
					cstring shown = hasMark && t0 > 0 && !token.empty() ? cstring("\x07") + token : token;
					export_chunk_with_hiddens(p, shown, opts);
				} else {
					if (!asIs && copied.find(kZeroWidthSpace) != std::string::npos)
						copied.replace_all(kZeroWidthSpace, "");
					fTextflow = add_textflow(p, fTextflow, token, opts.c_str(), maybeSymbol);
				}
				ex().fTextflowBytes += token.size();
				if (t1 == std::string_view::npos)
					break;
				// The measuring build records a position per mark; the real
				// build names its box after the mark it reads.
				const cstring name = get_indent_to_here_name(fMeasureIndentToHere ? kNextIndex : fMeasureIndentIndex - 1);
				if (fMeasureIndentToHere)
					set_indent_to_here(kNextIndex, 0.0);
				const cstring boxOpts = opts + cstring(nullptr, " matchbox={boxwidth=0 boxheight={0 0} name=%s}", name.c_str());
				trace_line("b - end of indent to here", cstring(), boxOpts);
				add_text(p, cstring(), boxOpts);
				trace_line("b", cstring(), "matchbox=end");
				add_text(p, cstring(), "matchbox=end");
				t0 = t1 + 1;
			}
			lastWasTable = false;
			lastWasNL = false;
			tableAhead = false;
		}
		if (appendDot || lastWasTable) {
			end_dot_options& dot = stEndDot;
			dot.renew(stBasePDFTextOptions, stDefaultFont);
			trace_line("c - end of table", ".", dot.options);
			// The dot keeps the table's end in the flow; it is drawn but
			// gives no text to extraction, search and copy.
			add_text(p, ".", dot.drawn);
			add_text(p, cstring(), "notext=false");
			ex().fTextflowBytes += 1;
		}
		if (found == std::string::npos)
			break;
		// Anchors of negative UIDs carry 10000000 plus the absolute value.
		const long uid = static_cast<long>(ctablemodel::get_uid_from_anchor(cstring(s.substr(found, 11))).uid);
		if (!doDrawInnerTables) {
			const cstring mark(("mark=" + std::to_string(uid)).c_str());
			trace_line("d - mark table", cstring(), mark);
			add_text(p, cstring(), mark);
		} else {
			// Measured on the scratch canvas without drawing (the canvas page
			// stays empty); a box of that size keeps the table's place.
			PMRect_ frameBox(0, 0, 100000, 100000), bbox = frameBox, tableBox = frameBox;
			double bottomStroke = 0;
			if (PDF* canvas = open_canvas())
				draw_table(canvas, UID(static_cast<int32>(uid)), nullptr, frameBox, bbox, tableBox, bottomStroke,
					fParent, true);
			const cstring filler = stBasePDFTextOptions +
				cstring(nullptr, " leading=0.0 fontsize=0.001 fontname={%s}", stDefaultFont.c_str());
			cstring boxName(nullptr, "table_%ld", uid);
			boxName.replace_all("-", "_");
			const cstring boxOpts(nullptr, " mark=%ld matchbox={boxwidth=%f boxheight={%f none} name=%s}", uid,
				ToDouble(tableBox.Width()), ToDouble(tableBox.Height()), boxName.c_str());
			trace_line("e - matchbox for table", "<RET>", filler);
			add_text(p, "\r", filler);
			trace_line("e", cstring(), boxOpts);
			add_text(p, cstring(), boxOpts);
			trace_line("e", "<RET>", filler + " matchbox=end");
			add_text(p, "\r", filler + " matchbox=end");
			ex().fTextflowBytes += 2;
		}
		ex().fTableMarkers.insert(new table_marker(UID(static_cast<int32>(uid)), loc_style, lastWasNL));
		if (loc_style)
			loc_style->reactivate_para_settings();
		pos = found + 11;
		lastWasTable = true;
	}
}
