// Plain and tagged text of a story (ctextmodel::get_text, write_tt_chunk).

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "base/textconv.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "text/storytext.h"

namespace {

// Stand-ins for CR and LF inside an expanded table until the whole text is
// written.
const char* const kTableCR = "This_is_a_windows_lime_R";
const char* const kTableLF = "This_is_a_windows_lime_N";

// The tagged text of the table that anchor names among the story's own
// tables; false when the story has no such table.
bool table_tagged_text(ctextmodel* story, const cstring& anchor, cstring& out)
{
	IDataBase* db = story->fUIDRef.fDB ? story->fUIDRef.fDB : story->fDB;
	const UID uid = ctablemodel::get_uid_from_anchor(anchor);
	auto* table = db && uid.uid != 0 ? dynamic_cast<ctablemodel*>(db->get_object(uid)) : nullptr;
	if (!table || table->GetParent() != story)
		return false;
	// Reading the text leaves a table that keeps its rows as text as it was.
	out = table->read_tagged_text();
	return true;
}

// Plain story text in the document form: "\", "<" and ">" escaped with a
// backslash, characters above 127 as "<0x%.4X>".
void append_escaped(cstring& tt, const cstring& text)
{
	if (text.empty())
		return;
	cstring esc = text;
	esc.replace_all("\\", "\\\\");
	esc.replace_all("<", "\\<");
	esc.replace_all(">", "\\>");
	tt += s_UTF8Str2TaggedText(esc.c_str());
}

bool is_para(const cproperty* prop) { return prop->fInterfaceID == IID_IPARASTYLE; }

// The tagged text of the characters [from, to) of a story, written by one
// walk over its runs. For the whole story (from 0, to its end) every run is
// written where it stands. For a part of it the runs in front of from give
// the runs in effect there, written at its start; runs at to write only
// their ends; runs behind to nothing; the ranges still open at to are
// closed there, and links are cut to the range and counted from its start.
class tagged_writer {
public:
	tagged_writer(ctextmodel& story, int32 from, int32 to, bool forVEZI, bool omitQZ)
		: fStory(story), fText(*story.get_ctext()), fN(fText.length()), fFrom(from), fTo(to),
		  fWhole(from == 0 && to == fN), fForVEZI(forVEZI), fOmitQZ(omitQZ), fCursor(from),
		  fCursorByte(from == 0 ? 0 : fText.byte_of(from))
	{
	}

	cstring write()
	{
		bool inRange = fWhole;
		clist_iterator<ctext::style> it(&fText.fStyles);
		for (ctext::style* run = it.first(); run; run = it.next()) {
			const int32 at = std::min(run->get_pos(), fN);
			if (!fWhole && at <= fFrom) {
				in_effect(run, at);
				continue;
			}
			if (!inRange) {
				inRange = true;
				write_in_effect();
			}
			if (fWhole || at < fTo || (at == fTo && run->fProperty && !run->fProperty->has_content()))
				write_run(run, at);
		}
		if (!inRange)
			write_in_effect();
		if (fCursor < fTo) {
			const size_t from = std::min(fCursorByte, fText.fText.size());
			const size_t to = fTo == fN ? fText.fText.size() : std::max(from, fText.byte_of(fTo));
			fStory.write_tt_chunk(fResult, cstring(fText.fText.substr(from, to - from)), fForVEZI);
		}
		if (!fWhole)
			close_open();
		if (!fLinks.empty())
			fResult = fLinks + fResult;
		return fResult;
	}

private:
	enum class kind { none, inline_frame, link, tag };

	// The kind of a run's property and its name: read in place where the
	// property holds it, else written into scratch.
	kind kind_of(const ctext::style* run, const cstring*& name, cstring& scratch) const
	{
		const cproperty* prop = run->fProperty;
		if (!prop || (!fForVEZI && is_para(prop)))
			return kind::none;
		name = &run->name_in(scratch);
		const std::string_view n(*name);
		if (n == "qz" && fOmitQZ)
			return kind::none;
		if (n == "in")
			return kind::inline_frame;
		return n == "Hyperlink" ? kind::link : kind::tag;
	}

	// The label of an inline frame whose start run is run; "" for others.
	static cstring inline_label(const ctext::style* run)
	{
		auto* in = dynamic_cast<cinline*>(run->fProperty);
		if (!in || !run->is_start() || !in->get_frame())
			return cstring();
		return cstring(nullptr, "inline_%010ld", static_cast<long>(in->get_frame()->get_uidref().fUID.uid));
	}

	// A run at or in front of the start of a part.
	void in_effect(ctext::style* run, int32 at)
	{
		fInlineMark = cstring();
		cstring scratch;
		const cstring* name = nullptr;
		switch (kind_of(run, name, scratch)) {
		case kind::none: break;
		case kind::inline_frame:
			if (at == fFrom)
				fInlineMark = inline_label(run);
			break;
		case kind::link:
			if (run->fProperty->fInterfaceID == IID_IHYPERLINK_START) {
				fOpenLink = dynamic_cast<chyperlink*>(run->fProperty);
				fLinkStart = fFrom;
			} else if (run->fProperty->fInterfaceID == IID_IHYPERLINK_END) {
				fOpenLink = nullptr;
			}
			break;
		case kind::tag: track(run->fProperty, *name); break;
		}
	}

	// The runs open at a part's end: a start run opens a range of its
	// name, an end run closes the last one open; a paragraph run takes the
	// place of the one in front of it, first of all.
	void track(cproperty* prop, const cstring& name)
	{
		if (is_para(prop)) {
			if (!fOpen.empty() && is_para(fOpen.front().first))
				fOpen.front() = {prop, name};
			else
				fOpen.insert(fOpen.begin(), {prop, name});
			return;
		}
		if (prop->has_content()) {
			fOpen.emplace_back(prop, name);
			return;
		}
		for (size_t i = fOpen.size(); i-- > 0;) {
			if (fOpen[i].second == name && !is_para(fOpen[i].first)) {
				fOpen.erase(fOpen.begin() + static_cast<std::ptrdiff_t>(i));
				return;
			}
		}
	}

	void write_in_effect()
	{
		for (const auto& [prop, name] : fOpen)
			fResult += prop->write(cproperty::kAll);
	}

	void close_open()
	{
		for (size_t i = fOpen.size(); i-- > 0;) {
			if (!is_para(fOpen[i].first))
				fResult += "<" + fOpen[i].second + ":>";
		}
		if (fOpenLink)
			define_link(fOpenLink, fLinkStart, fTo);
	}

	// A link is written once, as a definition in front of the text with its
	// position and length; the import places its marks from there.
	void define_link(chyperlink* link, int32 start, int32 end)
	{
		const int32 offset = link->fHyperlinkStartOffset;
		const int32 length = link->fHyperlinkLength;
		link->fHyperlinkStartOffset = start - fFrom;
		link->fHyperlinkLength = end - start;
		fLinks += link->write(cproperty::kAll);
		// Of a part the definition is the part's own: the link keeps its numbers.
		link->fHyperlinkStartOffset = offset;
		link->fHyperlinkLength = length;
	}

	void write_link(cproperty* prop, int32 pos)
	{
		auto* link = dynamic_cast<chyperlink*>(prop);
		if (link && prop->fInterfaceID == IID_IHYPERLINK_START) {
			if (fWhole)
				link->fHyperlinkStartOffset = pos;
			fOpenLink = link;
			fLinkStart = pos;
		} else if (prop->fInterfaceID == IID_IHYPERLINK_END && fOpenLink) {
			if (fWhole) {
				fOpenLink->fHyperlinkLength = pos - fOpenLink->fHyperlinkStartOffset;
				fLinks += fOpenLink->write(cproperty::kAll);
			} else {
				define_link(fOpenLink, fLinkStart, pos);
			}
			fOpenLink = nullptr;
		}
	}

	void write_run(ctext::style* run, int32 at)
	{
		if (fCursor < at) {
			const size_t from = fCursorByte;
			fCursorByte = storytext::byte_after(fText.fText, fCursorByte, at - fCursor);
			fStory.write_tt_chunk(fResult,
				fInlineMark.empty() || !fForVEZI ? cstring(fText.fText.substr(from, fCursorByte - from)) : fInlineMark,
				fForVEZI);
			fCursor = at;
		}
		fInlineMark = cstring();
		cstring scratch;
		const cstring* name = nullptr;
		switch (kind_of(run, name, scratch)) {
		case kind::none: break;
		case kind::inline_frame: fInlineMark = inline_label(run); break;
		case kind::link: write_link(run->fProperty, fWhole ? run->get_pos() : at); break;
		case kind::tag:
			if (!fWhole)
				track(run->fProperty, *name);
			fResult += run->fProperty->write(cproperty::kAll);
			break;
		}
	}

	ctextmodel& fStory;
	ctext& fText;
	const int32 fN, fFrom, fTo;
	const bool fWhole, fForVEZI, fOmitQZ;
	int32 fCursor;
	size_t fCursorByte;  // the byte index of fCursor: the text is walked once
	cstring fResult, fLinks, fInlineMark;
	chyperlink* fOpenLink = nullptr;
	int32 fLinkStart = 0;
	std::vector<std::pair<cproperty*, cstring>> fOpen;  // parts only
};

// The paragraph runs whose tags the plain form places, and whether the
// first goes to the very start (each further one behind the next LF): all
// of them for the whole story; for a part, the one in effect at from, then
// those that start inside it.
std::vector<cproperty*> placed_paragraphs(ctext& text, int32 from, int32 to, bool whole, bool& firstAtStart)
{
	std::vector<cproperty*> out;
	cproperty* inEffect = nullptr;
	const int32 n = text.length();
	clist_iterator<ctext::style> it(&text.fStyles);
	for (ctext::style* run = it.first(); run; run = it.next()) {
		if (!run->fProperty || !is_para(run->fProperty))
			continue;
		const int32 at = std::min(run->get_pos(), n);
		if (whole || (at > from && at < to))
			out.push_back(run->fProperty);
		else if (at <= from)
			inEffect = run->fProperty;
	}
	firstAtStart = whole || inEffect != nullptr;
	if (inEffect)
		out.insert(out.begin(), inEffect);
	return out;
}

}  // namespace

cstring ctextmodel::get_text(int32 pos_utf8, int32 len, TextFormat fmt, bool forVEZI, bool omitQZ)
{
	if (pos_utf8 < 0)
		return cstring();
	if (pos_utf8 >= GetPrimaryStoryThreadSpan()) {
		ctextmodel* cellStory = nullptr;
		ccell* cell = nullptr;
		const int32 inCell = id_index_2_pdf_index(pos_utf8, cellStory, &cell);
		if (!cellStory || cellStory == this)
			return cstring();
		return cellStory->get_text(inCell, len, fmt, false, omitQZ);
	}
	if (!fText)
		return cstring();
	const int32 n = fText->length();
	const int32 to = len < 1 || len > n - pos_utf8 ? n : pos_utf8 + len;
	if (fmt == kPlain)
		return storytext::chars(*fText, pos_utf8, to);
	if (fmt != kTaggedText)
		return cstring();
	const bool whole = pos_utf8 == 0 && to == n;
	if (!whole && pos_utf8 >= to)
		return cstring();

	cstring result = tagged_writer(*this, pos_utf8, to, forVEZI, omitQZ).write();
	if (chyperlinks* destDefs = get_hyperlink_destdefs()) {
		clist_iterator<chyperlink> defs(destDefs);
		for (chyperlink* def = defs.first(); def; def = defs.next())
			result += def->write(cproperty::kAll);
	}

	if (!forVEZI) {
		// Paragraph tags: the first at the start, each further one behind the
		// next LF behind the previous one.
		// The result is built anew in one walk.
		const std::string& in = result;
		std::string out;
		out.reserve(in.size() + 64);
		size_t copied = 0;
		bool first = true;
		for (cproperty* para : placed_paragraphs(*fText, pos_utf8, to, whole, first)) {
			if (!first) {
				const size_t lf = in.find('\n', copied);
				if (lf == std::string::npos)
					break;
				out.append(in, copied, lf + 1 - copied);
				copied = lf + 1;
			}
			first = false;
			out += para->write(cproperty::kAll);
		}
		out.append(in, copied, std::string::npos);
		result = cstring(out);
	}
	storytext::replace_every(result, kTableCR, "\r");
	storytext::replace_every(result, kTableLF, "\n");
	if (forVEZI)
		storytext::replace_every(result, "\r\n<ParaStyle:", "<ParaStyle:");
	return result;
}

namespace {

// Whether the tagged form of a chunk is the chunk itself: without a line
// feed for the plain form; for the document form printable ASCII only,
// without a backslash, "<" or ">" (which it escapes) and without "TTT" (a
// table anchor's start).
bool chunk_as_is(const std::string& in, bool forVEZI)
{
	if (!forVEZI)
		return in.find('\n') == std::string::npos;
	for (const char c : in) {
		if (c < 0x20 || c > 0x7E || c == '\\' || c == '<' || c == '>')
			return false;
	}
	return in.find("TTT") == std::string::npos;
}

}  // namespace

int32 ctextmodel::write_tt_chunk(cstring& tt, const cstring& ichunk, bool forVEZI)
{
	if (ichunk.empty())
		return 0;
	const std::string& in = ichunk;
	if (chunk_as_is(in, forVEZI)) {
		tt += in;
		return 0;
	}
	if (!forVEZI) {
		std::string out;
		out.reserve(in.size());
		for (char c : in) {
			if (c == '\n')
				out += '\r';
			out += c;
		}
		tt += cstring(out);
		return 0;
	}
	std::string crlf;
	crlf.reserve(in.size());
	for (size_t i = 0; i < in.size(); ++i) {
		if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
			crlf += '\r';
		crlf += in[i];
	}
	size_t from = 0;
	using storytext::find_table_anchor;
	for (size_t at = find_table_anchor(crlf, 0); at != std::string::npos; at = find_table_anchor(crlf, from)) {
		append_escaped(tt, cstring(crlf.substr(from, at - from)));
		cstring table;
		if (table_tagged_text(this, cstring(crlf.substr(at, 11)), table)) {
			table.replace_all("\n", kTableLF);
			table.replace_all("\r", kTableCR);
			tt += table;
		}
		from = at + 11;
	}
	append_escaped(tt, cstring(crlf.substr(from)));
	return 0;
}
