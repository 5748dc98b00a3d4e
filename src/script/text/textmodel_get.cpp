// textmodel::get and get_xml: a story range in the export formats, and the
// element-list form of a story's text.

#include <cstdio>

#include "base/clist.h"
#include "base/idtype.h"
#include "base/textconv.h"
#include "base/typedlists.h"
#include "script/text/textmodel.h"
#include "script/text/textrows.h"
#include "script/text/typografics.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace textmodel {

namespace {

// Decodes the UTF-8 character at s[i]; its length in n (at least 1).
uint32_t code_at(const cstring& s, size_t i, size_t& n)
{
	// A stray continuation byte or a sequence cut off by the end of the string comes back as the
	// bare byte with n = 1, so the caller moves on and nothing is read past the end.
	const auto b = static_cast<unsigned char>(s[i]);
	if (b < 0x80) {
		n = 1;
		return b;
	}
	const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
	if (len == 1 || i + len > s.size()) {
		n = 1;
		return b;
	}
	// The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
	// for four. For E2 82 AC this gives 2, then 0x82, then 0x20AC.
	uint32_t cp = b & (0xFF >> (len + 1));
	for (size_t k = 1; k < len; ++k)
		cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
	n = len;
	return cp;
}

bool hex4_at(const cstring& s, size_t i)
{
	// Checked before any digit is read, so i may lie at or past the end.
	if (i + 4 > s.size())
		return false;
	for (size_t k = 0; k < 4; ++k)
		if (!std::isxdigit(static_cast<unsigned char>(s[i + k])))
			return false;
	return true;
}

// The converters: every non-ASCII character by nonAscii, every escape
// "<XXXX>" of four hex digits by escape.
template <class NonAscii, class Escape>
cstring convert(const cstring& s, NonAscii nonAscii, Escape escape)
{
	cstring out;
	out.reserve(s.size());
	for (size_t i = 0; i < s.size();) {
		// hex4_at only proves that the four digits exist, so the position of ">" needs its own
		// bound check. "<0x000A>" does not match, since "x" is no hex digit, and is copied through
		// character by character.
		if (s[i] == '<' && hex4_at(s, i + 1) && i + 5 < s.size() && s[i + 5] == '>') {
			out += escape(s.substr(i + 1, 4));
			// Skips "<", four digits and ">".
			i += 6;
			continue;
		}
		size_t n = 1;
		const uint32_t cp = code_at(s, i, n);
		if (cp < 0x80)
			out += s[i];
		else
			out += nonAscii(cp);
		i += n;
	}
	return out;
}

std::string upper(std::string h)
{
	for (char& c : h)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return h;
}

cstring hexcp(const char* fmt, uint32_t cp)
{
	char buf[24];
	std::snprintf(buf, sizeof buf, fmt, static_cast<unsigned>(cp));
	return cstring(buf);
}

std::string lower(std::string h)
{
	for (char& c : h)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return h;
}

cstring to_unistr(const cstring& s)
{
	// The two sources stay distinguishable: the character U+00E9 becomes \00E9 with one backslash
	// and capitals, the escape "<00E9>" becomes two backslashes and 00e9.
	return convert(
		s, [](uint32_t cp) { return hexcp("\\%.4X", cp); },
		[](const std::string& h) { return cstring("\\\\" + lower(h)); });
}

cstring to_unistr2(const cstring& s)
{
	// The escapes "<0x....>" of the text stay as they are; "<XXXX>" becomes
	// the long form.
	return convert(
		s, [](uint32_t cp) { return hexcp("<0x%.4X>", cp); },
		[](const std::string& h) { return cstring("<0x" + upper(h) + ">"); });
}

cstring to_unistr3(const cstring& s)
{
	// Characters are written without padding, escapes keep their four digits: U+00E9 gives &#xE9;
	// and "<00E9>" gives &#x00E9;.
	return convert(
		s, [](uint32_t cp) { return hexcp("&#x%X;", cp); },
		[](const std::string& h) { return cstring("&#x" + upper(h) + ";"); });
}

cstring to_html(const cstring& s)
{
	// Escapes become decimal references here, so "<00E9>" gives &#233;. stoul cannot throw,
	// because convert passes on only four checked hex digits.
	return convert(
		s, [](uint32_t cp) { return hexcp("&#x%X;", cp); },
		[](const std::string& h) { return hexcp("&#%u;", static_cast<uint32_t>(std::stoul(h, nullptr, 16))); });
}

bool is_one_of(int32 f, std::initializer_list<int32> l)
{
	for (int32 v : l)
		if (f == v)
			return true;
	return false;
}

}  // namespace

// Fetches the justified range as tagged or plain text, then lets the format choose one converter.
// A null story, a range that fails to justify and an empty range all give an empty string.
cstring get(ctextmodel* story, int32 pos, int32 len, int32 fmt)
{
	if (!story || justify_index(story, &pos, &len) != 0 || len == 0)
		return cstring();
	const bool tagged = is_one_of(fmt, { kExportTagged, kExportTT, kExportQZ, kExportVEZI });
	cstring s = tagged ? story->get_text(pos, len, ctextmodel::kTaggedText, true, fmt == kExportTT)
					   : story->get_text(pos, len, ctextmodel::kPlain);
	// Runs for every format and before the converters, which leave the inserted "<0x000A>" as it
	// is.
	s.replace_all("\x06", "<0x000A>");
	// Quotes are doubled for the three unitext families only, so "it's" becomes "it''s"; HTML,
	// plain and tagged output keep single quotes. This must precede the returns below.
	if (is_one_of(fmt, { kExportUnitext, kExportXUnitext, kExportXMLUnitext, kExportUnitextWithTables,
						   kExportXUnitextWithTables, kExportXMLUnitextWithTables, kExportPlusUnitext,
						   kExportPlusXUnitext, kExportPlusXMLUnitext }))
		s.replace_all("'", "''");
	if (is_one_of(fmt, { kExportUnitext, kExportUnitextWithTables, kExportPlusUnitext }))
		return to_unistr(s);
	if (is_one_of(fmt, { kExportXUnitext, kExportXUnitextWithTables, kExportPlusXUnitext }))
		return to_unistr2(s);
	if (is_one_of(fmt, { kExportXMLUnitext, kExportXMLUnitextWithTables, kExportPlusXMLUnitext }))
		return to_unistr3(s);
	if (is_one_of(fmt, { kExportHTML, kExportHTMLWithTables, kExportPlusHTML }))
		return to_html(s);
	// What reaches this point is plain or tagged text; only the NoTypografics formats are changed
	// further.
	if (is_one_of(fmt, { kExportPlainNoTypografics, kExportPlainWithTablesNoTypografics,
						   kExportPlusPlainNoTypografics }))
		text::replace_typografics(s);
	return s;
}

// Builds textcontent, paragraph and content nodes around the story's text, and for VEZI also lists
// the inline frames. The result is null unless exportFormats contains 2, so callers must test it.
XMLNode* get_xml(ctextmodel* story, int32 pos, int32 len, LongintList* exportFormats, UIDList* inlineFrames,
	bool forVEZI, idlist* inlinePositions)
{
	bool wanted = false;
	if (exportFormats)
		for (SInt32 i = 0; i < exportFormats->length(); ++i)
			wanted = wanted || exportFormats->get_object(i) == 2;
	if (!wanted) {
		justify_index(story, &pos, &len);
		return nullptr;
	}
	auto* root = new XMLNode("textcontent", XMLNode::kNormal);
	auto* para = new XMLNode("paragraph", XMLNode::kNormal);
	auto* content = new XMLNode("content", XMLNode::kNormal);
	for (XMLNode* n : { root, para, content })
		n->set_unicode_level(unicode_utf8);
	root->insert_child(para);
	para->add_attr("seq", "0");
	para->insert_child(content);
	content->add_attr("format", "tagged");
	const int32 span = story ? story->GetPrimaryStoryThreadSpan() : 0;
	// The length asked for comes from the primary story, not from the len argument. A null story
	// still gives the full node structure, with empty text.
	cstring s = story ? get(story, pos, span - 1, forVEZI ? kExportVEZI : kExportQZ) : cstring();
	cxml::set_non_skipable_spaces(s);
	if (forVEZI) {
		// Must follow get, which is what writes the "<0x000A>" being replaced.
		s.replace_all("<0x000A>", "<snl:>");
		content->add_cdata_child(s);
		content->add_attr("parastyle", story ? text::get_parastyle(story, 0, true) : cstring());
	} else {
		const char* utf8 = s_TaggedText2UTF8Str(s.c_str());
		// A failed conversion gives an empty CDATA child instead of passing on null.
		content->add_cdata_child(cstring(utf8 ? utf8 : ""));
	}
	if (forVEZI && story) {
		// Each list is optional. When both are given they grow together, so entry n of one belongs
		// to entry n of the other, provided they start out equally long.
		const auto add = [&](const UIDRef& ref, int32 at) {
			if (inlineFrames)
				inlineFrames->Append(ref.fUID);
			if (inlinePositions)
				inlinePositions->insert(new idtype(at, at, 0, cstring()), -1);
		};
		const UIDList primary = story->get_inlines(0, span > 0 ? span - 1 : 0);
		for (int32 i = 0; i < primary.Length(); ++i)
			add(primary.GetRef(i), story->get_inline_pos(primary.GetRef(i)));
		(void)len;
		// Inlines of table cells follow those of the primary text, table by table and row by row.
		for (int32 t = 0; t < story->fTableModels.GetModelCount(false); ++t) {
			ctablemodel* table = story->fTableModels.QueryNthModel(t);
			for (crow* row = table->FirstRow(); row; row = table->NextRow()) {
				for (ccell* cell = row->cells.first(); cell; cell = row->cells.next()) {
					// Cells reporting a span below one column are passed over with their inlines.
					if (cell->GetSpan().width < 1)
						continue;
					ctextmodel* cs = cell->get_textmodel();
					if (!cs)
						continue;
					const int32 cspan = cs->GetPrimaryStoryThreadSpan();
					const UIDList li = cs->get_inlines(0, cspan > 0 ? cspan - 1 : 0);
					// The position inside the cell is converted to an index of the outer story, so
					// that all listed positions share one count.
					for (int32 i = 0; i < li.Length(); ++i)
						add(li.GetRef(i), story->pdf_index_2_id_index(cs->get_inline_pos(li.GetRef(i)), cell));
				}
			}
		}
	}
	return root;
}

}  // namespace textmodel
