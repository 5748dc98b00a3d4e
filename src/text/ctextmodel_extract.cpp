// Plain and tagged text of a story (ctextmodel::get_text, write_tt_chunk).

#include <cstdio>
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
	const cstring& text = fText->fText;
	const int32 n = fText->length();
	if (fmt == kPlain)
		return storytext::chars(*fText, pos_utf8, len < 1 || len > n - pos_utf8 ? n : pos_utf8 + len);
	if (fmt != kTaggedText)
		return cstring();

	cstring result;
	cstring links;
	cstring inlineMark;
	chyperlink* openLink = nullptr;
	int32 cursor = 0;
	size_t cursorByte = 0;  // the byte index of cursor: the text is walked once
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* run = it.first(); run; run = it.next()) {
		const int32 at = std::min(run->get_pos(), n);
		if (cursor < at) {
			const size_t from = cursorByte;
			cursorByte = storytext::byte_after(text, cursorByte, at - cursor);
			write_tt_chunk(result,
				inlineMark.empty() || !forVEZI ? cstring(text.substr(from, cursorByte - from)) : inlineMark, forVEZI);
			cursor = at;
		}
		inlineMark = cstring();
		cproperty* prop = run->fProperty;
		if (!prop || (!forVEZI && prop->fInterfaceID == IID_IPARASTYLE))
			continue;
		const cstring name = prop->write(cproperty::kName);
		if (name == "qz" && omitQZ)
			continue;
		if (name == "in") {
			auto* in = dynamic_cast<cinline*>(prop);
			if (in && run->is_start() && in->get_frame())
				inlineMark = cstring(nullptr, "inline_%010ld", static_cast<long>(in->get_frame()->get_uidref().fUID.uid));
			continue;
		}
		if (name == "Hyperlink") {
			// A link is written once, as a definition in front of the text
			// with its story position and length; the import places its
			// marks from there.
			auto* link = dynamic_cast<chyperlink*>(prop);
			if (link && prop->fInterfaceID == IID_IHYPERLINK_START) {
				link->fHyperlinkStartOffset = run->get_pos();
				openLink = link;
			} else if (prop->fInterfaceID == IID_IHYPERLINK_END && openLink) {
				openLink->fHyperlinkLength = run->get_pos() - openLink->fHyperlinkStartOffset;
				links += openLink->write(cproperty::kAll);
				openLink = nullptr;
			}
			continue;
		}
		result += prop->write(cproperty::kAll);
	}
	if (cursor < n)
		write_tt_chunk(result, cstring(text.substr(std::min(cursorByte, text.size()))), forVEZI);
	if (!links.empty())
		result = links + result;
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
		clist_iterator<ctext::style> pit(&fText->fStyles);
		for (ctext::style* run = pit.first(); run; run = pit.next()) {
			if (!run->fProperty || run->fProperty->fInterfaceID != IID_IPARASTYLE)
				continue;
			if (!first) {
				const size_t lf = in.find('\n', copied);
				if (lf == std::string::npos)
					break;
				out.append(in, copied, lf + 1 - copied);
				copied = lf + 1;
			}
			first = false;
			out += run->fProperty->write(cproperty::kAll);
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
