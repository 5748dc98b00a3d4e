// The tagged-text import of a story (ctextmodel::insert_text); the rewrites
// of hyperlink tags, table tags and typographic quotes are in
// ctextmodel_rewrites.cpp.
//
// The import is a fixed sequence of passes over a working copy of the text
// (each pass one walk that builds a new string), then one scan over the tags
// that builds the plain text and the new runs, then the splice into the
// story. The order of the passes is part of the format: later passes see
// what earlier ones made.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/corestate.h"
#include "base/textconv.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "text/ctextmodel.h"
#include "text/importpasses.h"
#include "text/outshinings.h"
#include "text/storydump.h"
#include "text/storytext.h"
#include "text/texthooks.h"
#include "text/textscan.h"
#include "text/utf8words.h"

int32 ctextmodel::stEnableUnicodeEscapes = 1;

namespace {

// Stand-ins for "<" and ">" inside the quoted value of a "functionvariables"
// attribute while the character escapes are decoded.
const char* const kFunctionVariablesLtMarker = "\x01" "fvLtMark\x01\x01";
const char* const kFunctionVariablesGtMarker = "\x01" "fvGtMark\x01\x01";

// The protected "\\", "\<" and "\>" (U+EF10 to U+EF12 in UTF-8).
const char* const kProtBackslash = "\xEE\xBC\x90";
const char* const kProtLt = "\xEE\xBC\x91";
const char* const kProtGt = "\xEE\xBC\x92";

// The escaped "<" and ">" (character escapes of the codes 003C and 003E):
// text, never markup; U+EF13 and U+EF14 in UTF-8 until the tags are read.
const char* const kLiteralLt = "\xEE\xBC\x93";
const char* const kLiteralGt = "\xEE\xBC\x94";

// The anchor character of an inline frame (U+200C).
const char* const kZeroWidthSpace = "\xE2\x80\x8C";

// Inline frames nested deeper than this end the tag scan.
constexpr int kMaxInlineNesting = 64;

void replace_every(std::string& s, std::string_view from, std::string_view to) { storytext::replace_every(s, from, to); }

using textscan::find_text;
using textscan::holds_text;
using textscan::hyperlink_tag_end;
using textscan::rewrite;
using textscan::starts;
using textscan::table_spans;
using textscan::text_rewrite;


bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Pairs of "<ParaStyle:" tags: when the text from the first up to the second
// holds no CR and no "<CellStart:" and ends with "<qz:>" or "</qz>", the
// second tag goes (the first stays for the next comparison).
void drop_doubled_parastyles(cstring& work)
{
	static constexpr std::string_view kPS = "<ParaStyle:";
	const std::string& in = work;
	size_t first = find_text(in, kPS);
	if (first == std::string::npos)
		return;
	std::string out;
	size_t copied = 0;
	size_t pieceFrom = first;
	size_t searchFrom = first + 1;
	bool bad = false;
	std::string tail;  // the last bytes of the text since the first tag
	for (;;) {
		const size_t second = find_text(in, kPS, searchFrom);
		if (second == std::string::npos)
			break;
		const std::string_view piece = std::string_view(in).substr(pieceFrom, second - pieceFrom);
		const std::string joint = tail + std::string(piece.substr(0, 16));
		bad = bad || piece.find('\r') != std::string_view::npos ||
			piece.find("<CellStart:") != std::string_view::npos || joint.find("<CellStart:") != std::string::npos;
		tail += piece;
		if (tail.size() > 16)
			tail.erase(0, tail.size() - 16);
		const bool closes = tail.size() >= 5 &&
			(tail.compare(tail.size() - 5, 5, "<qz:>") == 0 || tail.compare(tail.size() - 5, 5, "</qz>") == 0);
		if (!bad && closes) {
			int len = 0;
			const int at = ctextmodel::search_next_tag(work, len, static_cast<int>(second));
			if (at < 0)
				break;
			if (at == static_cast<int>(second)) {
				out.append(in, copied, second - copied);
				copied = second + static_cast<size_t>(len);
				pieceFrom = copied;
				searchFrom = copied;
				continue;
			}
		}
		bad = false;
		tail.clear();
		pieceFrom = second;
		searchFrom = second + 1;
	}
	if (copied == 0)
		return;
	out.append(in, copied, std::string::npos);
	work = cstring(out);
}

// A backslash and four hexadecimal digits become "<0x" + the digits upper-
// cased + ">".
void unicode_escapes(std::string& s)
{
	if (s.find('\\') == std::string::npos)
		return;
	std::string out;
	out.reserve(s.size() + s.size() / 4);
	for (size_t i = 0; i < s.size(); ++i) {
		if (s[i] == '\\' && i + 4 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2]) && is_hex(s[i + 3]) &&
			is_hex(s[i + 4])) {
			out += "<0x";
			for (size_t k = 1; k <= 4; ++k)
				out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + k])));
			out += '>';
			i += 4;
			continue;
		}
		out += s[i];
	}
	s.swap(out);
}

// The character escapes of "<" and ">" ("<0x003C>", "<0X003c>", "<003C>"
// and so on) become kLiteralLt and kLiteralGt, so that the conversion of the
// escapes makes no markup of them.
void literal_angle_escapes(std::string& s)
{
	// Both forms hold a "0" behind the "<".
	size_t at = find_text(s, "<0");
	if (at == std::string::npos)
		return;
	std::string out;
	size_t copied = 0;
	for (; at != std::string::npos; at = find_text(s, "<0", at + 1)) {
		const size_t digits = at + (s.size() - at > 2 && (s[at + 2] == 'x' || s[at + 2] == 'X') ? 3 : 1);
		if (digits + 5 > s.size() || s[digits + 4] != '>' || s[digits] != '0' || s[digits + 1] != '0' ||
			s[digits + 2] != '3')
			continue;
		const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(s[digits + 3])));
		if (last != 'C' && last != 'E')
			continue;
		out.append(s, copied, at - copied);
		out += last == 'C' ? kLiteralLt : kLiteralGt;
		copied = digits + 5;
		at = copied - 1;
	}
	if (copied == 0)
		return;
	out.append(s, copied, std::string::npos);
	s.swap(out);
}

// "<0x000D>" inside the text: a paragraph tag with the name of the nearest
// named paragraph style in front of it; at the very end (and where no name
// is known) "<ParaStyle:>".
void carriage_return_escapes(std::string& s)
{
	static constexpr std::string_view kCR = "<0x000D>";
	static constexpr std::string_view kPS = "<ParaStyle:";
	if (!holds_text(s, kCR))
		return;
	std::string out;
	out.reserve(s.size() + 64);
	std::string name;
	size_t i = 0;
	while (i < s.size()) {
		if (s[i] == '<' && starts(s, i, kCR)) {
			if (i + kCR.size() == s.size()) {
				out += "<ParaStyle:>";
			} else {
				out += kPS;
				out += name;
				out += '>';
			}
			i += kCR.size();
			continue;
		}
		if (s[i] == '<' && starts(s, i, kPS)) {
			const size_t close = s.find('>', i);
			const size_t valueAt = i + kPS.size();
			if (close != std::string::npos && close > valueAt)
				name = s.substr(valueAt, close - valueAt);
		}
		out += s[i++];
	}
	s.swap(out);
}

// The quoted value of every "functionvariables '...'" attribute has its "<"
// and ">" replaced by the marker words.
void protect_function_variables(std::string& s)
{
	static constexpr std::string_view kHead = "functionvariables '";
	size_t at = find_text(s, kHead);
	if (at == std::string::npos)
		return;
	std::string out;
	size_t copied = 0;
	for (; at != std::string::npos; at = find_text(s, kHead, copied)) {
		size_t i = at + kHead.size();
		out.append(s, copied, i - copied);
		for (; i < s.size(); ++i) {
			if (s[i] == '\'') {
				if (i + 1 < s.size() && s[i + 1] == '\'') {
					out += "''";
					++i;
					continue;
				}
				break;
			}
			// The protected "\\", "\<" and "\>" stay escapes: they are text,
			// not markup.
			if (s[i] == '<' && (starts(s, i, "<0xEF10>") || starts(s, i, "<0xEF11>") || starts(s, i, "<0xEF12>"))) {
				out.append(s, i, 8);
				i += 7;
			} else if (s[i] == '<')
				out += kFunctionVariablesLtMarker;
			else if (s[i] == '>')
				out += kFunctionVariablesGtMarker;
			else
				out += s[i];
		}
		copied = i;
	}
	out.append(s, copied, std::string::npos);
	s.swap(out);
}

// The quoted values inside "<qzTable:" and "<qzCell:" tags stay as they
// stand: their attribute reader decodes the backslash escapes itself, so the
// protected "\\", "\<" and "\>" become the two characters again and "<" and
// ">" the marker words.
void protect_table_attributes(std::string& s)
{
	// One search for the head both tags start with.
	size_t qz = find_text(s, "<qz");
	while (qz != std::string::npos && !starts(s, qz, "<qzTable:") && !starts(s, qz, "<qzCell:"))
		qz = find_text(s, "<qz", qz + 1);
	if (qz == std::string::npos)
		return;
	std::string out;
	out.reserve(s.size());
	for (size_t i = 0; i < s.size();) {
		if (!starts(s, i, "<qzTable:") && !starts(s, i, "<qzCell:")) {
			out += s[i++];
			continue;
		}
		char quote = 0;
		for (out += s[i++]; i < s.size(); ++i) {
			const char c = s[i];
			if (!quote) {
				out += c;
				if (c == '\'' || c == '"')
					quote = c;
				else if (c == '>')
					break;
				continue;
			}
			if (c == quote) {
				out += c;
				if (i + 1 < s.size() && s[i + 1] == quote)
					out += s[++i];
				else
					quote = 0;
			} else if (starts(s, i, "<0xEF10>")) {
				out += "\\\\";
				i += 7;
			} else if (starts(s, i, "<0xEF11>") || starts(s, i, "<0xEF12>")) {
				out += '\\';
				out += s[i + 6] == '1' ? kFunctionVariablesLtMarker : kFunctionVariablesGtMarker;
				i += 7;
			} else if (c == '<') {
				out += kFunctionVariablesLtMarker;
			} else if (c == '>') {
				out += kFunctionVariablesGtMarker;
			} else {
				out += c;
			}
		}
		++i;
	}
	s.swap(out);
}

// Lone LFs become "<snl:>"; CR LF pairs stay.
void lone_line_feeds(std::string& s)
{
	if (s.find('\n') == std::string::npos)
		return;
	std::string out;
	out.reserve(s.size() + 16);
	for (size_t i = 0; i < s.size(); ++i) {
		if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))
			out += "<snl:>";
		else
			out += s[i];
	}
	s.swap(out);
}


// The matching "<in:>" of an inline frame whose start tag ends at from; npos
// when there is none or the nesting is deeper than kMaxInlineNesting
// (tooDeep set).
size_t inline_end(const std::string& s, size_t from, bool& tooDeep)
{
	int depth = 1;
	tooDeep = false;
	for (size_t at = s.find("<in:", from); at != std::string::npos; at = s.find("<in:", at + 4)) {
		if (starts(s, at, "<in:>")) {
			if (--depth == 0)
				return at;
		} else if (++depth > kMaxInlineNesting) {
			tooDeep = true;
			return std::string::npos;
		}
	}
	return std::string::npos;
}

bool is_para_run(const ctext::style* r) { return r->named("ParaStyle"); }

// The value of a paragraph run; null for other values.
const cstring* para_value(const ctext::style* r)
{
	auto* val = interface_cast<ctaggedval>(r->fProperty);
	return val ? &val->fValue : nullptr;
}

// The characters of s as cstring::utf8_length counts them; aligned tells
// whether the count's last step ends at the end of s, so that the counts of
// texts put one behind the other add up.
int32 counted_chars(std::string_view s, bool& aligned)
{
	size_t i = 0;
	int32 n = 0;
	while (i < s.size()) {
		// Eight ASCII bytes are eight steps of one byte.
		if (i + 8 <= s.size() && utf8words::ascii8(s.data() + i)) {
			i += 8;
			n += 8;
			continue;
		}
		const unsigned char b = static_cast<unsigned char>(s[i]);
		i += b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4;
		++n;
	}
	aligned = i == s.size();
	return n;
}

int32 chars_of(std::string_view s)
{
	bool aligned = false;
	return counted_chars(s, aligned);
}

// Empty paragraph styles behind a paragraph that was there before take the
// nearest earlier style that was there before. prevPara: the paragraph run
// in front of runs (old; the earlier paragraph runs of a settled story leave
// its name, or none when it has none).
void inherit_parastyles(std::vector<ctext::style*>& runs, ctext::style* prevPara)
{
	cstring lastOldName;
	bool haveOldName = false;
	if (prevPara) {
		const cstring* v = para_value(prevPara);
		if (!prevPara->fIsNew && v && !v->empty()) {
			lastOldName = *v;
			haveOldName = true;
		}
	}
	for (ctext::style* r : runs) {
		if (!is_para_run(r))
			continue;
		auto* val = interface_cast<ctaggedval>(r->fProperty);
		if (prevPara && !prevPara->fIsNew && val && val->fValue.empty() && haveOldName)
			val->fValue = lastOldName;
		if (!r->fIsNew && val && !val->fValue.empty()) {
			lastOldName = val->fValue;
			haveOldName = true;
		}
		prevPara = r;
	}
}

// Paragraph attributes follow their paragraph run (runs begin with a
// paragraph run or with the first run of the story).
void attach_para_properties(std::vector<ctext::style*>& runs)
{
	long nextSlot = -1;
	int32 paraPos = 0;
	for (size_t i = 0; i < runs.size(); ++i) {
		ctext::style* r = runs[i];
		if (is_para_run(r)) {
			nextSlot = static_cast<long>(i) + 1;
			paraPos = r->get_pos();
			continue;
		}
		if (nextSlot < 0 || !r->is_para_property() || !r->is_start())
			continue;
		// One already in its slot keeps its place and the next one goes
		// behind it, so the attributes keep their order.
		if (static_cast<long>(i) == nextSlot) {
			++nextSlot;
			continue;
		}
		runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
		runs.insert(runs.begin() + nextSlot, r);
		r->set_pos(paraPos);
		++nextSlot;
	}
}

// Whether runs (old, behind the paragraph run prevPara of a settled story,
// or the whole story) are ordered by position and the two paragraph passes
// above would leave them as they are.
bool settled_runs(const std::vector<ctext::style*>& runs, const ctext::style* prevPara)
{
	bool havePrev = prevPara != nullptr;
	bool haveName = false;
	if (prevPara) {
		const cstring* v = para_value(prevPara);
		haveName = v && !v->empty();
	}
	long nextSlot = -1;
	for (size_t i = 0; i < runs.size(); ++i) {
		const ctext::style* r = runs[i];
		if (!r || (i > 0 && runs[i - 1]->get_pos() > r->get_pos()))
			return false;
		if (is_para_run(r)) {
			const cstring* v = para_value(r);
			if (havePrev && v && v->empty() && haveName)
				return false;
			haveName = haveName || (v && !v->empty());
			havePrev = true;
			nextSlot = static_cast<long>(i) + 1;
			continue;
		}
		if (nextSlot >= 0 && r->is_para_property() && r->is_start()) {
			if (static_cast<long>(i) != nextSlot)
				return false;
			++nextSlot;
		}
	}
	return true;
}

void set_value(ctext::style* run, const cstring& value)
{
	if (auto* val = interface_cast<ctaggedval>(run->fProperty))
		val->fValue = value;
}

// Stands for a hyperlink tag of a table cell while the table tags are
// rewritten: U+EF15, the tag's number, U+EF15.
const char* const kCellLinkMark = "\xEE\xBC\x95";

// The hyperlink and destination tags inside the tables of s (those the
// hyperlink rewrite left for their cells) go to kept and are replaced by
// marks: the table tag rewrite would take the ">" that closes such a tag
// (which ends in ">>") for the end of a nested table tag.
void hide_cell_links(std::string& s, std::vector<std::string>& kept)
{
	static constexpr std::string_view kHead = "<Hyperlink";
	if (!holds_text(s, kHead))
		return;
	const std::vector<std::pair<size_t, size_t>> tables = table_spans(s);
	std::string out;
	size_t copied = 0;
	size_t span = 0;
	for (size_t at = s.find(kHead); at != std::string::npos; at = s.find(kHead, std::max(copied, at + 1))) {
		while (span < tables.size() && tables[span].second <= at)
			++span;
		if (span == tables.size())
			break;
		if (at < tables[span].first)
			continue;
		const size_t headLen = starts(s, at, "<Hyperlink:=") ? 12 : starts(s, at, "<HyperlinkDestDefn:=") ? 20 : 0;
		const size_t end = headLen ? hyperlink_tag_end(s, at, headLen) : std::string::npos;
		if (end == std::string::npos || end > tables[span].second)
			continue;
		out.append(s, copied, at - copied);
		out += kCellLinkMark;
		out += std::to_string(kept.size());
		out += kCellLinkMark;
		kept.emplace_back(s, at, end - at);
		copied = end;
	}
	if (kept.empty())
		return;
	out.append(s, copied, std::string::npos);
	s.swap(out);
}

// The tags hide_cell_links took back in place of their marks.
void show_cell_links(std::string& s, const std::vector<std::string>& kept)
{
	if (kept.empty())
		return;
	static const size_t kMarkLen = std::strlen(kCellLinkMark);
	std::string out;
	size_t copied = 0;
	for (size_t at = s.find(kCellLinkMark); at != std::string::npos; at = s.find(kCellLinkMark, copied)) {
		const size_t close = s.find(kCellLinkMark, at + kMarkLen);
		if (close == std::string::npos)
			break;
		const size_t n = static_cast<size_t>(std::strtoul(s.c_str() + at + kMarkLen, nullptr, 10));
		out.append(s, copied, at - copied);
		if (n < kept.size())
			out += kept[n];
		copied = close + kMarkLen;
	}
	out.append(s, copied, std::string::npos);
	s.swap(out);
}

// The fixed rewrites of the working copy, in this order (a later one sees
// what an earlier one made): control characters and their escapes dropped
// or made tabs, the protected "\\", "\<" and "\>", escaped line feeds, the
// closing forms of the in-text tags, the automatic paragraph style and the
// frame-break characters.
constexpr text_rewrite kInputRewrites[] = {
	{ "\x03", "" }, { "<0x0003>", "" }, { "\x04", "" }, { "<0x0004>", "" }, { "\x08", "\t" }, { "<0x0008>", "\t" },
	{ "\x16", "" }, { "<0x0016>", "" }, { "\x17", "" }, { "<0x0017>", "" }, { "<0x0018>", "\x18" }, { "\x19", "" },
	{ "<0x0019>", "" }, { "\x1A", "" }, { "<0x001A>", "" }, { "\\\\", "<0xEF10>" }, { "\\<", "<0xEF11>" },
	{ "\\>", "<0xEF12>" }, { "<0x000A>", "<snl:>" }, { "<0x000a>", "<snl:>" }, { "</qz>", "<qz:>" },
	{ "</qzcross>", "<qzcross:>" }, { "</in>", "<in:>" }, { "<qzinline:", "<in:" },
	{ "%!TT<0x000D>", "%!TT<ParaStyle:><ParaStyle:>" }, { "<ParaStyle:QZAUTODETECT>", "<ParaStyle:>" },
	{ "<cNextXChars:Box>", "" }, { "<cNextXChars:Page>", "" }, { "<cNextXChars:OddPage>", "" },
	{ "<cNextXChars:EvenPage>", "" },
};

// The rewrites of the converted text for the tag scan, in this order: line
// break tags become CR, the converted line ends go, soft line breaks become
// 0x06, and the short forms of two tags are written out.
constexpr text_rewrite kMarkupRewrites[] = {
	{ "<nl:>", "\r" }, { "<nl>", "\r" }, { "<nl/>", "\r" }, { "\r\n", "" }, { "<snl:>", "\x06" }, { "</in>", "<in:>" },
	{ "<cstyle:", "<CharStyle:" },
};

// The line ends at the end go, lone line feeds become CR, then the fixed
// rewrites and (when switched on) the Unicode escapes.
void clean_input(std::string& s)
{
	while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
		s.pop_back();
	lone_line_feeds(s);
	rewrite(s, kInputRewrites);
	if (ctextmodel::stEnableUnicodeEscapes)
		unicode_escapes(s);
}

// The language of the typographic quotes at pos: that of the story there,
// "DEFAULT" without one. The language only matters to a text with straight
// quotes to replace.
cstring quote_language(ctextmodel& story, const cstring& work, int32 pos)
{
	cstring language;
	const bool quotes = story.fTypographicQuotas && ::text::get_hooks().quote_source &&
		static_cast<const std::string&>(work).find_first_of("\"'") != std::string::npos;
	if (quotes) {
		int32 start = 0, len = 0;
		// (No property stands at a negative position.)
		cstringval* lang = pos < 0 ? nullptr : story.get_property<cstringval>(IID_ILANGUAGE, pos, false, start, len);
		if (lang) {
			if (lang->is_valid())
				language = lang->get_value();
			delete lang;
		}
	}
	if (language.empty())
		language = "DEFAULT";
	return language;
}

// A. The working copy (of the text inserted), ready for the conversion.
cstring working_copy(ctextmodel& story, cstring work, int32 pos)
{
	story.dump_str_only(work, "c", "C Text s:start");
	drop_doubled_parastyles(work);
	clean_input(work);
	story.replace_quotas(work, quote_language(story, work, pos));
	story.dump_str_only(work, "c", "C Text r:eplaced special chars");
	carriage_return_escapes(work);
	story.dump_str_only(work, "c", "C Text b:efore TT_to_UTF8");
	protect_function_variables(work);
	protect_table_attributes(work);
	literal_angle_escapes(work);
	return work;
}

// B1. The working copy converted to valid UTF-8, without the "%!TT" head.
std::string converted_text(ctextmodel& story, const cstring& work)
{
	std::string text = tagged_text_to_utf8_no_conv(work.c_str());
	storytext::make_valid_utf8(text);
	if (starts(text, 0, "%!TT"))
		text.erase(0, 4);
	// Both markers start with a byte few texts hold.
	if (text.find('\x01') != std::string::npos) {
		replace_every(text, kFunctionVariablesLtMarker, "<");
		replace_every(text, kFunctionVariablesGtMarker, ">");
	}
	if (dump_enabled("c"))
		story.dump_str_only(cstring(text), "c", "C Text a:fter TT_to_UTF8");
	return text;
}

// The bytes of plain text: printable ASCII but for the bytes that start a
// tag, an escape or a quote (1; 0 for the others).
constexpr std::array<uint8_t, 256> kPlainBytes = [] {
	std::array<uint8_t, 256> plain{};
	for (int c = 0x20; c <= 0x7E; ++c)
		plain[static_cast<size_t>(c)] = c != '<' && c != '>' && c != '\\' && c != '"' && c != '\'';
	return plain;
}();

// The bytes of a placeholder tag's plain value: those of plain text and the
// single quote.
constexpr std::array<uint8_t, 256> kTagValueBytes = [] {
	std::array<uint8_t, 256> plain = kPlainBytes;
	plain[static_cast<unsigned char>('\'')] = 1;
	return plain;
}();

// Whether every byte of s is one of bytes (1 there).
bool all_bytes_in(std::string_view s, const std::array<uint8_t, 256>& bytes)
{
	const unsigned char* const p = reinterpret_cast<const unsigned char*>(s.data());
	const size_t n = s.size();
	size_t i = 0;
	// Eight bytes a step, without a branch between them.
	for (; i + 8 <= n; i += 8) {
		const unsigned plain = bytes[p[i]] & bytes[p[i + 1]] & bytes[p[i + 2]] & bytes[p[i + 3]] & bytes[p[i + 4]] &
			bytes[p[i + 5]] & bytes[p[i + 6]] & bytes[p[i + 7]];
		if (!plain)
			return false;
	}
	for (; i < n; ++i) {
		if (!bytes[p[i]])
			return false;
	}
	return true;
}

// Whether the bytes of s are plain text (kPlainBytes).
bool plain_bytes(std::string_view s) { return all_bytes_in(s, kPlainBytes); }

// Whether tail is a row of character tags "<c" letters ":" value ">" with
// plain values, none of them one a rewrite of the working copy or of the
// converted text changes (the frame-break tags that go, the short form of
// the character style tag). No other pass finds anything in them: no escape,
// quote, line end or marker byte, and behind each "<" a "c", which starts no
// escape and no tag another pass looks for. A rewrite's pattern that reached
// into tail from the plain text in front would hold the first "<" of tail
// behind its own first byte: only that of the escaped CR at the head does,
// and a "0" follows its "<".
bool plain_character_tags(std::string_view tail)
{
	for (std::string_view t = tail; !t.empty();) {
		if (!starts(t, 0, "<c"))
			return false;
		size_t i = 2;
		while (i < t.size() && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z')))
			++i;
		const size_t close = t.find('>', i);
		if (i == 2 || i == t.size() || t[i] != ':' || close == std::string_view::npos ||
			!plain_bytes(t.substr(i + 1, close - i - 1)))
			return false;
		t.remove_prefix(close + 1);
	}
	// The patterns such tags may hold: of plain bytes, "<" and ">", with a
	// "c" behind every "<" but a last one.
	static const std::vector<std::string_view> kTagPatterns = [] {
		std::vector<std::string_view> found;
		const auto add = [&found](const text_rewrite& r) {
			const std::string_view f = r.from;
			for (size_t i = 0; i < f.size(); ++i) {
				const char c = f[i];
				if (c == '<' ? i + 1 < f.size() && f[i + 1] != 'c' : c != '>' && !kPlainBytes[static_cast<unsigned char>(c)])
					return;
			}
			found.push_back(f);
		};
		std::for_each(std::begin(kInputRewrites), std::end(kInputRewrites), add);
		std::for_each(std::begin(kMarkupRewrites), std::end(kMarkupRewrites), add);
		return found;
	}();
	return std::none_of(kTagPatterns.begin(), kTagPatterns.end(), [tail](std::string_view f) { return holds_text(tail, f); });
}

// Whether v, the value of a placeholder tag "<qz:" v ">", is one no pass
// finds anything in: printable ASCII without "<", ">" (the tag ends at the
// first), backslash and double quote. Its single quotes are the only ones of
// the text (plain text holds none): quotes tells whether it holds one.
bool plain_tag_value(std::string_view v, bool& quotes)
{
	if (!all_bytes_in(v, kTagValueBytes))
		return false;
	if (v.find('\'') != std::string_view::npos)
		quotes = true;
	return true;
}

// Whether protect_function_variables leaves s as it stands: the value behind
// every "functionvariables '" it finds ends (at a single quote) before any
// "<" or ">" it would change, as its own walk goes.
bool function_variables_untouched(std::string_view s)
{
	static constexpr std::string_view kHead = "functionvariables '";
	for (size_t at = find_text(s, kHead); at != std::string_view::npos; at = find_text(s, kHead, at)) {
		size_t i = at + kHead.size();
		for (; i < s.size(); ++i) {
			if (s[i] == '\'') {
				if (i + 1 < s.size() && s[i + 1] == '\'') {
					++i;
					continue;
				}
				break;
			}
			if (s[i] == '<' || s[i] == '>')
				return false;
		}
		at = i;
	}
	return true;
}

// Whether the passes over the working copy and the converted text leave txt
// as it stands but for its "%!TT" head: plain text and placeholder tags with
// plain values (plain_tag_value), behind at most one paragraph tag at the
// start whose name is plain text too (and not that of the automatic style)
// and in front of plain character tags at the end (plain_character_tags);
// tagged tells whether there is such a tag. The quotes of the placeholder
// values take a story without typographic quotes (replace_quotas changes
// nothing there) and no function-variable value that protect_function_variables
// would change. No other pass finds anything in a placeholder tag: its "<"
// has a "q" behind it, which starts no escape and no other tag a pass looks
// for, and its text holds no line end, backslash or marker byte.
bool untouched_by_passes(const std::string& txt, bool typographicQuotes, bool& tagged)
{
	std::string_view s = std::string_view(txt).substr(starts(txt, 0, "%!TT") ? 4 : 0);
	tagged = starts(s, 0, "<ParaStyle:");
	if (tagged) {
		const size_t close = s.find('>');
		if (close == std::string_view::npos)
			return false;
		const std::string_view name = s.substr(11, close - 11);
		if (name == "QZAUTODETECT" || !plain_bytes(name))
			return false;
		s.remove_prefix(close + 1);
	}
	const size_t tags = s.find('<');
	if (tags == std::string_view::npos)
		return plain_bytes(s);
	tagged = true;
	bool quotes = false;
	for (size_t at = 0;;) {
		const size_t lt = s.find('<', at);
		if (!plain_bytes(s.substr(at, lt == std::string_view::npos ? std::string_view::npos : lt - at)))
			return false;
		if (lt == std::string_view::npos)
			break;
		if (!starts(s, lt, "<qz:")) {
			if (!plain_character_tags(s.substr(lt)))
				return false;
			break;
		}
		const size_t close = s.find('>', lt);
		if (close == std::string_view::npos || !plain_tag_value(s.substr(lt + 4, close - lt - 4), quotes))
			return false;
		at = close + 1;
	}
	return !quotes || (!typographicQuotes && function_variables_untouched(s));
}

// B2. The text the tag scan reads: outshinings prepared, the markup
// rewrites, the hyperlink tags taken into the story's links and the table
// tags rewritten.
cstring scan_markup(ctextmodel& story, std::string text)
{
	replace_every(text, "\r\n<outqz:><ParaStyle:", "\r\n<outqz:><ParaStyle:OUTERENHANCEDPARA_");
	cstring enhanced;
	static_cast<std::string&>(enhanced) = std::move(text);
	helpers::prepare_outshinings(enhanced);
	text = std::move(static_cast<std::string&>(enhanced));
	if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
		text.pop_back();
	// The rewrites screen the text for the "<" of the link tags too: a
	// text without them leaves the link passes out.
	const textscan::byte_screen tags = rewrite(text, kMarkupRewrites);
	const bool links = tags.may_hold("<Hy");
	cstring import;
	static_cast<std::string&>(import) = std::move(text);
	story.dump_str_only(import, "c", "C Text b:efore transform table and hyperlink tags");
	story.links().fHyperlinksTT.clear(true);
	if (links)
		story.transform_hyperlink_tags(import, &story.links().fHyperlinksTT, &story.links().fHyperlinkDestDefs);
	story.release_empty_links();
	{
		std::vector<std::string> cellLinks;
		if (links)
			hide_cell_links(import, cellLinks);
		story.transform_table_tags(import);
		show_cell_links(import, cellLinks);
	}
	story.dump_str_only(import, "c", "C Text a:fter transform table and hyperlink tags");
	return import;
}

// Where the first paragraph tag of in may stand: behind the hyperlink
// markers in front of it (where the writer puts the link definitions; they
// do not make it a later paragraph).
size_t first_tag_at(const std::string& in)
{
	size_t at = 0;
	while (starts(in, at, "<HYPERLINK:")) {
		const size_t close = in.find('>', at);
		if (close == std::string::npos)
			break;
		at = close + 1;
	}
	return at;
}

bool has_para_run(ctext& text)
{
	clist_iterator<ctext::style> it(&text.fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (r->named("ParaStyle"))
			return true;
	return false;
}

// An import in the layout program's style: a paragraph tag at the start of
// import goes, its name becomes that of the paragraph runs at pos (of the
// story's first run when it has none; of the last paragraph run up to pos
// when nothing else comes in). True when there was such a tag.
bool take_leading_para_style(ctextmodel& story, cstring& import, int32 pos)
{
	const std::string& in = import;
	int len = 0;
	if (!starts(in, 0, "<ParaStyle:") || ctextmodel::search_next_tag(import, len, 0) != 0)
		return false;
	ctext& text = *story.fText;
	const cstring tag(in.substr(0, static_cast<size_t>(len)));
	import.erase(0, static_cast<size_t>(len));
	const cstring name(std::string(tag).substr(11, tag.size() - 12));
	if (!name.empty() && name != "NormalParagraphStyle") {
		clist_iterator<ctext::style> it(&text.fStyles);
		for (ctext::style* r = it.first(); r && r->get_pos() <= pos; r = it.next()) {
			if (r->get_pos() == pos && r->named("ParaStyle"))
				set_value(r, name);
		}
		if (text.fStyles.length() == 0) {
			if (ctext::style* run = ctext::style::new_style(story.fUIDRef, tag, 0, nullptr)) {
				run->fIsNew = false;
				text.fStyles.insert(run);
			}
		}
	}
	if (import.empty() && tag.size() > 11) {
		ctext::style* last = nullptr;
		clist_iterator<ctext::style> it(&text.fStyles);
		for (ctext::style* r = it.first(); r && r->get_pos() <= pos; r = it.next()) {
			if (r->named("ParaStyle"))
				last = r;
		}
		if (last)
			set_value(last, name);
	}
	return true;
}

// The protected characters become their escapes again (inTag) or what they
// stand for (plain text); the literal angle brackets become plain ones.
void unprotect(std::string& s, bool inTag)
{
	// Every protected and literal character starts with this byte.
	if (s.find('\xEE') == std::string::npos)
		return;
	const text_rewrite list[] = {{kProtBackslash, "\\"}, {kProtLt, inTag ? "\\<" : "<"}, {kProtGt, inTag ? "\\>" : ">"},
		{kLiteralLt, "<"}, {kLiteralGt, ">"}};
	rewrite(s, list);
}

// C. The tag scan: the plain text between the tags, and the runs the tags
// make at their positions in it.
struct tag_scan {
	// In: where the text goes in and how its first paragraph tag counts.
	int32 insertAt = 0;
	bool firstPara = false;
	size_t firstTagAt = 0;
	bool paraSwitch = false;  // paragraph attribute tags go to the story
	// Out.
	std::string plain;
	int32 plainChars = 0;
	ctext::styles newRuns;
	ctext::styles deferredEnds;  // paragraph attribute ends, put in front
};

// One paragraph attribute tag before the first paragraph tag: straight
// into the story's runs, an end tag deferred.
void para_attribute_tag(ctextmodel& story, const std::string& tag, tag_scan& sc)
{
	const cstring token = cstring(tag).get_token(1, ':');
	if (token.empty())
		return;
	if (ctext::style* run = ctext::style::new_style(story.fUIDRef, cstring(tag), 0, nullptr)) {
		if (token != ">")
			story.fText->fStyles.insert(run);
		else
			sc.deferredEnds.insert(run);
	}
}

// Scans import; false when a table cannot be read.
bool scan_tags(ctextmodel& story, const cstring& import, tag_scan& sc)
{
	const std::string& in = import;
	// The first hyperlink of each number, for the markers of the scan.
	std::unordered_map<int32, chyperlink*> linkOf;
	if (story.has_links()) {
		clist_iterator<chyperlink> it(&story.links().fHyperlinksTT);
		for (chyperlink* h = it.first(); h; h = it.next())
			linkOf.emplace(h->fID, h);
	}
	// The plain text is about as long as the import: grown once.
	sc.plain.reserve(sc.plain.size() + in.size());
	long scan = 0;
	long lastEnd = 0;
	std::string_view preceding;
	for (;;) {
		int len = 0;
		const int at = ctextmodel::search_next_tag(import, len, static_cast<int>(scan));
		if (at < 0)
			break;
		preceding = {};
		if (at > lastEnd) {
			preceding = std::string_view(in).substr(static_cast<size_t>(lastEnd), static_cast<size_t>(at - lastEnd));
			sc.plain += preceding;
			sc.plainChars += chars_of(preceding);
		}
		std::string tag = in.substr(static_cast<size_t>(at), static_cast<size_t>(len));
		unprotect(tag, true);

		if (sc.paraSwitch && (starts(tag, 0, "<p") || starts(tag, 0, "<bn"))) {
			para_attribute_tag(story, tag, sc);
			scan = lastEnd = at + len;
			continue;
		}
		if (starts(tag, 0, "<TableStyle:") || starts(tag, 0, "<TableStart:")) {
			int resume = static_cast<int>(at);
			const UIDRef table = story.read_table(import, resume);
			if (resume < 0)
				return false;
			if (table != UIDRef::gNull) {
				const cstring anchor = ctablemodel::build_anchor(table);
				sc.plain += anchor;
				sc.plainChars += anchor.utf8_length();
			}
			scan = lastEnd = std::max<long>(resume, at + len);
			continue;
		}
		if (starts(tag, 0, "<HYPERLINK:")) {
			const int32 id = static_cast<int32>(std::atol(tag.c_str() + 11));
			if (const auto link = linkOf.find(id); link != linkOf.end())
				link->second->add_start(&story, sc.insertAt + sc.plainChars);
			scan = lastEnd = at + len;
			continue;
		}
		cstring content;
		bool isInline = false;
		long next = at + len;
		if (starts(tag, 0, "<in:")) {
			bool tooDeep = false;
			const size_t end = inline_end(in, static_cast<size_t>(at + len), tooDeep);
			if (end == std::string::npos) {
				if (tooDeep)
					wlog("# Tagged text: inline frames nested deeper than %d levels; the rest is taken as plain text",
						kMaxInlineNesting);
				break;
			}
			content = cstring(in.substr(static_cast<size_t>(at + len), end - static_cast<size_t>(at + len)));
			isInline = true;
			next = static_cast<long>(end) + 5;
		}
		ctext::style* run =
			ctext::style::new_style(story.fUIDRef, cstring(tag), sc.plainChars, isInline ? &content : nullptr);
		if (run)
			sc.newRuns.insert(run);
		if (starts(tag, 0, "<ParaStyle:")) {
			sc.paraSwitch = false;
			if (!((sc.firstPara && static_cast<size_t>(at) == sc.firstTagAt) || preceding == "\x06")) {
				sc.plain += '\n';
				++sc.plainChars;
				if (run)
					ctext::styles::set_pos_outside(run, ctext::styles::pos_outside(run) + 1);
			}
			sc.firstPara = false;
		} else if (isInline) {
			sc.plain += kZeroWidthSpace;
			++sc.plainChars;
			if (ctext::style* end = ctext::style::new_style(story.fUIDRef, "<in:>", sc.plainChars, nullptr))
				sc.newRuns.insert(end);
		}
		scan = lastEnd = next;
	}
	if (static_cast<size_t>(lastEnd) < in.size())
		sc.plain.append(in, static_cast<size_t>(lastEnd), std::string::npos);
	unprotect(sc.plain, false);
	return true;
}

// The deferred paragraph attribute ends go in front of the new runs at the
// first one's position (nowhere without one).
void put_deferred_ends(tag_scan& sc)
{
	if (sc.newRuns.length() > 0) {
		const int32 firstPos = ctext::styles::pos_outside(sc.newRuns.get_object(0));
		while (sc.deferredEnds.length() > 0) {
			ctext::style* end = sc.deferredEnds.remove(static_cast<SInt32>(0));
			ctext::styles::set_pos_outside(end, firstPos);
			sc.newRuns.insert(end, static_cast<SInt32>(0));
		}
	} else {
		sc.deferredEnds.clear(true);
	}
}

// The hyperlink runs of the story's links for a story of newChars.
std::vector<ctext::Insertion> link_marks(ctextmodel& story, int32 newChars)
{
	std::vector<ctext::Insertion> marks;
	if (story.has_links()) {
		clist_iterator<chyperlink> it(&story.links().fHyperlinksTT);
		for (chyperlink* h = it.first(); h; h = it.next()) {
			if (h->fOwner)
				h->make_marks(h->fOwner, newChars, h->fHyperlinkStartOffset, marks);
		}
	}
	return marks;
}

// The story's runs the passes work on, taken off its list: all runs, or
// (tail) those from the paragraph run in front of lowest on; before is then
// the paragraph run in front of them.
std::vector<ctext::style*> take_runs(ctext& text, bool tail, int32 lowest, ctext::style*& before)
{
	std::vector<ctext::style*> runs;
	before = nullptr;
	if (tail) {
		clist_iterator<ctext::style> it(&text.fStyles);
		ctext::style* r = it.last();
		for (; r; r = it.prev()) {
			runs.push_back(r);
			if (r->get_pos() < lowest && is_para_run(r))
				break;
		}
		if (r) {
			for (r = it.prev(); r && !is_para_run(r); r = it.prev()) {
			}
			before = r;
		}
		for (size_t k = 0; k < runs.size(); ++k)
			text.fStyles.remove_last();
		std::reverse(runs.begin(), runs.end());
	} else {
		runs = storytext::runs(&text.fStyles);
		runs.erase(std::remove(runs.begin(), runs.end(), nullptr), runs.end());
		text.fStyles.clear(false);
	}
	return runs;
}

// The index of the first run behind the inserted text: behind behindThis
// when given, else the first run behind ppos (leaning right: the first one
// not in front of ppos and no end run at it).
size_t first_following(const std::vector<ctext::style*>& runs, void* behindThis, bool leanRight, int32 ppos)
{
	if (behindThis) {
		for (size_t i = 0; i < runs.size(); ++i)
			if (runs[i] == behindThis)
				return i;
		return runs.size();
	}
	for (size_t i = 0; i < runs.size(); ++i) {
		ctext::style* r = runs[i];
		const bool skip = leanRight ? (r->get_pos() < ppos || (r->get_pos() == ppos && r->IsEnd())) : r->get_pos() <= ppos;
		if (!skip)
			return i;
	}
	return runs.size();
}

// Whether the import goes through all its passes and the passes over all
// runs even where its shortcuts would do (textimport::set_whole_list).
bool gWholeList = false;

// Whether runs added may go into the list in place.
bool in_place_runs(const std::vector<ctext::style*>& added)
{
	return !gWholeList &&
		std::none_of(added.begin(), added.end(), [](const ctext::style* r) { return !r || is_para_run(r); });
}

// An import into a story without paragraph runs, whose new runs bring none
// and no hyperlink marks: the paragraph passes and the link insertion would
// leave every run where it is, so the new runs go into the list in place of
// taking the list apart and putting it together again. False, the list
// untouched, where that does not hold (a paragraph run or an empty slot in
// the list); else the runs stand as the passes over all runs would leave
// them, at the index of the first new run, and ordered tells whether they
// are ordered by position.
bool insert_in_place(ctext& text, const std::vector<ctext::style*>& added, void* behindThis, bool leanRight,
	int32 ppos, int32 insertedChars, size_t& at, bool& ordered)
{
	if (!in_place_runs(added))
		return false;
	// The index first_following would give, and the checks.
	SInt32 follow = -1;
	SInt32 index = 0;
	clist_iterator<ctext::style> it(&text.fStyles);
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (!r || is_para_run(r))
			return false;
		if (follow >= 0)
			continue;
		if (behindThis)
			follow = r == behindThis ? index : -1;
		else if (leanRight ? !(r->get_pos() < ppos || (r->get_pos() == ppos && r->IsEnd())) : r->get_pos() > ppos)
			follow = index;
	}
	const SInt32 count = text.fStyles.length();
	if (follow < 0)
		follow = count;
	index = 0;
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (index >= follow)
			r->set_pos(r->get_pos() + insertedChars);
		r->fIsNew = false;
	}
	for (size_t k = 0; k < added.size(); ++k) {
		added[k]->fIsNew = false;
		text.fStyles.insert(added[k], follow + static_cast<SInt32>(k));
	}
	at = static_cast<size_t>(follow);
	ordered = true;
	const ctext::style* prev = nullptr;
	clist_iterator<ctext::style> all(&text.fStyles);
	for (ctext::style* r = all.first(); r && ordered; r = all.next()) {
		ordered = !prev || prev->get_pos() <= r->get_pos();
		prev = r;
	}
	return true;
}

// The import leaves text settled as it stands: its runs ordered by
// position where ordered, every character counted.
void settle_whole(ctext& text, bool ordered)
{
	text.fSettled.changes = text.fStyles.changes();
	text.fSettled.bytes = text.fText.size();
	text.fSettled.chars = text.length();
	text.fSettled.valid = text.aligned() && ordered;
}

// The last fix-ups of an import: the runs of the story from the paragraph
// run before on (all of them: before null), the new ones among them, get
// their paragraph properties and go into the run list, and the story is
// settled as it now stands. tail: the import appended to a settled story of
// newChars characters now, and only the runs behind before were taken.
void enter_runs(ctext& text, std::vector<ctext::style*>& runs, const ctext::style* before, bool tail, int32 newChars)
{
	attach_para_properties(runs);
	for (ctext::style* r : runs) {
		r->fIsNew = false;
		text.fStyles.insert(r);
	}
	text.fSettled.changes = text.fStyles.changes();
	text.fSettled.bytes = text.fText.size();
	if (tail) {
		text.fSettled.chars = newChars;
		text.fSettled.valid = settled_runs(runs, before);
	} else {
		text.fSettled.chars = text.length();
		text.fSettled.valid = text.aligned() && settled_runs(runs, nullptr);
	}
}

}  // namespace

namespace textimport {
void set_whole_list(bool on) { gWholeList = on; }
}  // namespace textimport

ErrorCode ctextmodel::insert_text(const cstring& txt, int32 pos_utf8, bool inDesignStyle, void* behindThis,
	bool ignParaProperties, const cstring& leanOn, int32 leanHere)
{
	return insert_text_from(txt, nullptr, pos_utf8, inDesignStyle, behindThis, ignParaProperties, leanOn, leanHere);
}

ErrorCode ctextmodel::insert_given_text(cstring&& txt, int32 pos_utf8, bool inDesignStyle, void* behindThis,
	bool ignParaProperties, const cstring& leanOn, int32 leanHere)
{
	return insert_text_from(txt, &txt, pos_utf8, inDesignStyle, behindThis, ignParaProperties, leanOn, leanHere);
}

ErrorCode ctextmodel::insert_text_from(const cstring& txt, cstring* given, int32 pos_utf8, bool inDesignStyle,
	void* behindThis, bool ignParaProperties, const cstring& leanOn, int32 leanHere)
{
	// A. The working copy.
	if (!fText)
		fText = new ctext(this);
	const ctext::Settled settled = fText->fSettled;
	const bool settledAtStart = fText->settled() && !inDesignStyle && !ignParaProperties && !behindThis;
	const UInt32 changesAtStart = fText->fStyles.changes();
	text_changed();
	// The traces, looked up once (they are off in the usual run).
	const bool traces = dumps_wanted();
	const bool traceI = traces && dump_enabled("i");
	const bool traceQ = traces && dump_enabled("q");
	if (traceI) {
		const long frameUID = fParent ? static_cast<long>(fParent->get_uidref().fUID.uid) : 0L;
		dump("i", "Insert text into frame %ld : [1] @ %ld (%s)", frameUID, static_cast<long>(pos_utf8), txt.c_str());
		dump("i", "Insert text [1a] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
	}
	if (traces)
		dump("m", "Insert text [mmm] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
	// A text the passes leave as it stands (their traces off) goes to the
	// tag scan as it is; without a tag it is the plain text.
	bool tagged = false;
	const bool asIs = !gWholeList && untouched_by_passes(txt, fTypographicQuotas, tagged) &&
		!(traces && dump_enabled("c"));

	// Plain text (read in place) into an empty story without runs, as a
	// table cell's number: the scan and the run passes below would leave
	// nothing else (no run comes in or moves, no link mark, no run out of order).
	const std::string_view asItStands = std::string_view(txt).substr(asIs && starts(txt, 0, "%!TT") ? 4 : 0);
	if (asIs && !tagged && !traces && !asItStands.empty() && !behindThis && fText->fText.empty() &&
		fText->fStyles.length() == 0 && !fPlaceholderRuns) {
		if (fLinks)
			fLinks->fHyperlinksTT.clear(true);
		release_empty_links();
		fText->splice(0, 0, asItStands);
		settle_whole(*fText, true);
		return 0;
	}

	// B. Conversion (a given text taken where no trace shows it afterwards).
	std::string text = asIs ? std::string(asItStands)
							: converted_text(*this,
								  working_copy(*this, given && !traces ? std::move(*given) : cstring(txt), pos_utf8));
	if (text.empty()) {
		// Nothing changed: what the last import left stays good.
		fText->fSettled = settled;
		return 0;
	}

	// C. The tag scan.
	const int32 oldLen_utf8 = settledAtStart ? settled.chars : fText->length();
	tag_scan sc;
	sc.insertAt = pos_utf8 >= 0 && pos_utf8 < oldLen_utf8 ? pos_utf8 : oldLen_utf8;
	if (asIs) {
		// The markup passes leave the story no tagged-text hyperlinks.
		if (fLinks)
			fLinks->fHyperlinksTT.clear(true);
		release_empty_links();
	}
	if (asIs && !tagged) {
		sc.plain = std::move(text);
	} else {
		cstring import;
		if (asIs)
			static_cast<std::string&>(import) = std::move(text);
		else
			import = scan_markup(*this, std::move(text));
		sc.firstTagAt = first_tag_at(import);
		sc.firstPara = fText->fText.empty() && !has_para_run(*fText) && starts(import, sc.firstTagAt, "<ParaStyle:");
		// A paragraph tag now at the start is the first paragraph's.
		if (inDesignStyle && take_leading_para_style(*this, import, pos_utf8))
			sc.firstTagAt = 0;
		sc.paraSwitch = ignParaProperties;
		if (!scan_tags(*this, import, sc)) {
			sc.newRuns.clear(true);
			sc.deferredEnds.clear(true);
			if (fLinks)
				fLinks->fHyperlinksTT.clear(true);
			release_empty_links();
			return -1;
		}
	}
	const int32 insertAt = sc.insertAt;
	cstring plainText;
	static_cast<std::string&>(plainText) = std::move(sc.plain);
	// The plain text taken as it stands is ASCII: a character a byte.
	bool plainAligned = asIs && !tagged;
	const int32 insertedChars =
		plainAligned ? static_cast<int32>(plainText.size()) : counted_chars(plainText, plainAligned);
	if (traceI)
		dump("i", "Insert text [2] @ %ld (%s) (plain '%s')", static_cast<long>(pos_utf8), txt.c_str(), plainText.c_str());

	// D. The splice.
	const size_t bytesBefore = fText->fText.size();
	if (insertAt >= oldLen_utf8)
		fText->splice(fText->fText.size(), 0, plainText);
	else
		fText->splice(fText->byte_of(insertAt), 0, plainText);
	if (traceI)
		dump("i", "Insert text [3] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
	// (A text without tags makes no runs to clean.)
	if (gWholeList || sc.newRuns.length() > 0 || dump_enabled("f"))
		clean_styles(&sc.newRuns, insertAt);
	if (traceI)
		dump("i", "Insert text [3,after clean styles] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
	if (traceQ) {
		dump("q", "Insert text [3] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
		print_content(txt, &sc.newRuns, "-------------- Insert this --------------", "", "", "", "", true);
	}
	put_deferred_ends(sc);

	// A position behind the end appends: the runs go where the text went.
	// The passes work on an array of the runs, not on the list (indexing a
	// run list walks it): on all runs, or, when the last import left the
	// runs settled (ctext::Settled) and nothing came in between, on the runs
	// from the paragraph run in front of everything this call changes to the
	// end of the list. The runs in front of those are ordered, old and
	// settled, so that the passes over all runs would leave them as they are.
	const int32 ppos = pos_utf8 < 0 || pos_utf8 > oldLen_utf8 ? oldLen_utf8 : pos_utf8;
	std::vector<ctext::style*> added = storytext::runs(&sc.newRuns);
	sc.newRuns.clear(false);
	for (ctext::style* r : added)
		ctext::styles::set_pos_outside(r, ctext::styles::pos_outside(r) + ppos);
	const bool tail = settledAtStart && fText->fStyles.changes() == changesAtStart && plainAligned;
	const int32 newChars = tail ? oldLen_utf8 + insertedChars : fText->length();
	std::vector<ctext::Insertion> marks = link_marks(*this, newChars);
	int32 lowest = ppos;
	for (const ctext::Insertion& m : marks)
		lowest = std::min(lowest, m.pos);
	if (!tail && marks.empty() && !traceQ) {
		bool ordered = false;
		size_t at = 0;
		const UInt32 changesBefore = fText->fStyles.changes();
		const bool leanRight = !leanOn.empty() && leanHere == kRight;
		// Runs in position order insert from the placeholder list, without
		// walking the runs in front of the insertion.
		bool done = !behindThis && in_place_runs(added) &&
			insert_runs_ordered(bytesBefore, added, leanRight, ppos, insertedChars, ordered);
		if (!done && insert_in_place(*fText, added, behindThis, leanRight, ppos, insertedChars, at, ordered)) {
			keep_placeholder_index(bytesBefore, changesBefore, at, added, ordered);
			done = true;
		}
		if (done) {
			if (fLinks)
				fLinks->fHyperlinksTT.clear(true);
			release_empty_links();
			settle_whole(*fText, ordered);
			if (traceI)
				dump("i", "Insert text [4] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
			return 0;
		}
	}
	ctext::style* before = nullptr;  // the paragraph run in front of runs
	std::vector<ctext::style*> runs = take_runs(*fText, tail, lowest, before);
	const size_t follow = first_following(runs, behindThis, !leanOn.empty() && leanHere == kRight, ppos);
	for (size_t i = follow; i < runs.size(); ++i)
		runs[i]->set_pos(runs[i]->get_pos() + insertedChars);
	runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(follow), added.begin(), added.end());
	if (traceQ) {
		for (ctext::style* r : runs)
			fText->fStyles.insert(r);
		dump("q", "Insert text [4] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
		for (size_t k = 0; k < runs.size(); ++k)
			fText->fStyles.remove_last();
	}

	// E. Fix-ups.
	inherit_parastyles(runs, before);
	{
		// Hyperlinks go in at their story positions.
		std::vector<ctext::style*> made;
		fText->insert_styles(runs, marks, made);
		for (size_t i = 0; i < marks.size(); ++i) {
			if (!made[i])
				delete marks[i].prop;
		}
		if (fLinks)
			fLinks->fHyperlinksTT.clear(true);
		release_empty_links();
	}
	enter_runs(*fText, runs, before, tail, newChars);
	if (traceI)
		dump("i", "Insert text [4] @ %ld (%s)", static_cast<long>(pos_utf8), txt.c_str());
	return 0;
}
