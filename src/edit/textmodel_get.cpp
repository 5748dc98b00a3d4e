// textmodel::get and get_xml: a story range in the export formats, and the
// element-list form of a story's text.

#include <cstdio>

#include "base/clist.h"
#include "base/idtype.h"
#include "base/textconv.h"
#include "base/textconverter.h"
#include "base/typedlists.h"
#include "edit/edithooks.h"
#include "edit/parastyle.h"
#include "edit/textmodel.h"
#include "edit/typografics.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace textmodel {

namespace {

bool is_one_of(int32 f, std::initializer_list<int32> l)
{
	for (int32 v : l)
		if (f == v)
			return true;
	return false;
}

// The control characters of a tagged text that XML cannot hold (the
// page-number mark 0x18, say) as tagged-text escapes, so that the text
// survives its CDATA section; tab, line feed and carriage return stay.
cstring escaped_controls(const cstring& text)
{
	std::string out;
	out.reserve(text.size());
	for (const char c : static_cast<const std::string&>(text)) {
		const auto u = static_cast<unsigned char>(c);
		if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
			char buf[16];
			std::snprintf(buf, sizeof buf, "<0x%.4X>", static_cast<unsigned>(u));
			out += buf;
		} else {
			out += c;
		}
	}
	return cstring(out);
}

}  // namespace

cstring get(ctextmodel* story, int32 pos, int32 len, int32 fmt)
{
	if (!story || justify_index(story, &pos, &len) != 0 || len == 0)
		return cstring();
	const bool tagged = is_one_of(fmt, { kExportTagged, kExportTT, kExportQZ, kExportVEZI });
	cstring s = tagged ? story->get_text(pos, len, ctextmodel::kTaggedText, true, fmt == kExportTT)
					   : story->get_text(pos, len, ctextmodel::kPlain);
	s.replace_all("\x06", "<0x000A>");
	if (is_one_of(fmt, { kExportUnitext, kExportXUnitext, kExportXMLUnitext, kExportUnitextWithTables,
						   kExportXUnitextWithTables, kExportXMLUnitextWithTables, kExportPlusUnitext,
						   kExportPlusXUnitext, kExportPlusXMLUnitext }))
		s.replace_all("'", "''");
	textconverter conv;
	if (is_one_of(fmt, { kExportUnitext, kExportUnitextWithTables, kExportPlusUnitext }))
		conv.to_unistr(s);
	else if (is_one_of(fmt, { kExportXUnitext, kExportXUnitextWithTables, kExportPlusXUnitext }))
		conv.to_unistr2(s);
	else if (is_one_of(fmt, { kExportXMLUnitext, kExportXMLUnitextWithTables, kExportPlusXMLUnitext }))
		conv.to_unistr3(s);
	else if (is_one_of(fmt, { kExportHTML, kExportHTMLWithTables, kExportPlusHTML }))
		conv.to_html(s);
	if (is_one_of(fmt, { kExportPlainNoTypografics, kExportPlainWithTablesNoTypografics,
						   kExportPlusPlainNoTypografics }))
		text::replace_typografics(s);
	return s;
}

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
	// Attributes as attribute children too, so that the writers put them
	// out; the text is the content's own CDATA section.
	root->insert_child(para);
	para->add_attr_child("seq", "0");
	para->insert_child(content);
	content->add_attr_child("format", "tagged");
	content->isCDATA = true;
	const int32 span = story ? story->GetPrimaryStoryThreadSpan() : 0;
	cstring s = story ? get(story, pos, span - 1, forVEZI ? kExportVEZI : kExportQZ) : cstring();
	// A story without characters can still hold tags (a text variable of
	// its own, say): the vezi form keeps them, or the document would lose
	// them on saving.
	if (forVEZI && story && span <= 1)
		s = story->get_text(0, -1, ctextmodel::kTaggedText, true);
	cxml::set_non_skipable_spaces(s);
	if (const auto filter = edit::get_hooks().tag_filter)
		filter(s, forVEZI);
	if (forVEZI) {
		s.replace_all("<0x000A>", "<snl:>");
		content->content = escaped_controls(s);
		content->add_attr_child("parastyle", story ? text::get_parastyle(story, 0, true) : cstring());
	} else {
		const char* utf8 = s_TaggedText2UTF8Str(s.c_str());
		content->content = cstring(utf8 ? utf8 : "");
	}
	if (forVEZI && story) {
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
		for (int32 t = 0; t < story->fTableModels.GetModelCount(false); ++t) {
			ctablemodel* table = story->fTableModels.QueryNthModel(t);
			for (crow* row = table->FirstRow(); row; row = table->NextRow()) {
				for (ccell* cell = row->cells.first(); cell; cell = row->cells.next()) {
					if (cell->GetSpan().width < 1)
						continue;
					ctextmodel* cs = cell->get_textmodel();
					if (!cs)
						continue;
					const int32 cspan = cs->GetPrimaryStoryThreadSpan();
					const UIDList li = cs->get_inlines(0, cspan > 0 ? cspan - 1 : 0);
					for (int32 i = 0; i < li.Length(); ++i)
						add(li.GetRef(i), story->pdf_index_2_id_index(cs->get_inline_pos(li.GetRef(i)), cell));
				}
			}
		}
	}
	return root;
}

}  // namespace textmodel
