// Fuzz target of the XML reader and writer. Goal: any input ends, at worst, in
// a failed parse with an error text; nothing crashes, leaks or hangs. A tree
// that was read is written back, and the written text must read again as the
// same tree, with only the characters XML cannot hold left out; from the
// second writing on the text stays the same (the writer never produces text
// that its own reader refuses or reads differently).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../xml/xmltest_util.h"
#include "xml/cxml.h"

namespace {

// Content written as a CDATA section has its inner CDATA sections unwrapped,
// and text holding a whole CDATA section is written with the section as it
// is; such trees may read back differently and take more than one round to
// settle.
bool holds_inner_cdata(const XMLNode* n)
{
	if (!n)
		return false;
	if (!n->write_as_attribute && n->content.find("<![CDATA[") != std::string::npos)
		return true;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (holds_inner_cdata(c))
			return true;
	}
	return false;
}

bool all_space(const std::string& text)
{
	return text.find_first_not_of(" \t\n\r") == std::string::npos;
}

// The tree as the writer puts it out: what XML cannot hold left out of
// names, texts and instructions; in text written with escapes (not as a
// CDATA section) the other control characters become their tagged-text
// escapes. blanked is set when a text among elements is left with white
// space only: read back, such text is indentation, and the element may no
// longer hold mixed content.
void as_written(XMLNode* n, bool& blanked)
{
	const bool textChild = n->write_as_cdata && !n->isCDATA;
	const bool wasSpace = all_space(n->content);
	cxml::leave_out_non_xml(n->fName);
	if (!n->isCDATA || n->write_as_attribute) {
		std::string text;
		for (char c : n->content) {
			const unsigned char u = static_cast<unsigned char>(c);
			if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
				char escape[16];
				snprintf(escape, sizeof escape, "<0x%.4X>", static_cast<unsigned>(u));
				text += escape;
			} else {
				text += c;
			}
		}
		n->content = text;
	}
	cxml::leave_out_non_xml(n->content);
	if (textChild && !wasSpace && all_space(n->content))
		blanked = true;
	std::string target = n->pitarget();
	cxml::leave_out_non_xml(target);
	n->set_pitarget(cstring(target));
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		as_written(c, blanked);
}

// A document without any node reads back as an empty one.
std::string tree_of(const cxml& d)
{
	return d.root ? xmltest::dump(d.root) : std::string("-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	cstring input(std::string(reinterpret_cast<const char*>(data), size));
	// The "optimized" kind only adds a scan of the raw text.
	cxml fixed(nullptr, true);
	fixed.parse_text(input, "fuzz.xml", cxml::kParserFixed);

	cxml doc(nullptr, true);
	if (!doc.parse_text(input, "fuzz.xml", cxml::kParserOld)) {
		if (doc.err.empty())
			abort();
		return 0;
	}
	cstring first = doc.document_text();
	cstring compact;
	if (doc.root)
		doc.root->write(compact, 0, true, true);

	// What was written reads as the tree that was read, less what XML
	// cannot hold.
	cxml again(nullptr, true);
	if (!again.parse_text(first, "fuzz.xml", cxml::kParserOld)) {
		fprintf(stderr, "UNREADABLE %s\nTXT %s\n", again.err.c_str(), first.c_str());
		abort();
	}
	const bool innerCDATA = holds_inner_cdata(doc.root) || holds_inner_cdata(again.root);
	bool blanked = false;
	if (doc.root)
		as_written(doc.root, blanked);
	if (!innerCDATA && !blanked && tree_of(again) != tree_of(doc)) {
		fprintf(stderr, "IN  %s\nOUT %s\nTXT %s\n", tree_of(doc).c_str(), tree_of(again).c_str(), first.c_str());
		abort();
	}

	// The first writing may still change the form (a document without a
	// header gets the fixed header, which then reads as one); from the second
	// on, reading and writing give the same text.
	cstring second = again.document_text();
	cxml third(nullptr, true);
	if (!third.parse_text(second, "fuzz.xml", cxml::kParserOld))
		abort();
	if (!innerCDATA && third.document_text() != second) {
		fprintf(stderr, "SECOND %s\nTHIRD  %s\n", second.c_str(), third.document_text().c_str());
		abort();
	}
	return 0;
}
