// Fuzz target of the XML reader and writer. Goal: any input ends, at worst, in
// a failed parse with an error text; nothing crashes, leaks or hangs. A tree
// that was read is written back, and the written text must read again; from
// the second writing on the text stays the same (the writer never produces
// text that its own reader refuses or reads differently).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "xml/cxml.h"

namespace {

// Content written as a CDATA section has its inner CDATA sections unwrapped,
// which changes a content that holds the markers itself; such trees may take
// more than one round to settle.
bool holds_inner_cdata(const XMLNode* n)
{
	if (!n)
		return false;
	if (n->isCDATA && n->content.find("<![CDATA[") != std::string::npos)
		return true;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (holds_inner_cdata(c))
			return true;
	}
	return false;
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

	// The first writing may still change the form (a document without a
	// header gets the fixed header, which then reads as one); from the second
	// on, reading and writing give the same text.
	cxml again(nullptr, true);
	if (!again.parse_text(first, "fuzz.xml", cxml::kParserOld))
		abort();
	cstring second = again.document_text();
	cxml third(nullptr, true);
	if (!third.parse_text(second, "fuzz.xml", cxml::kParserOld))
		abort();
	if (!holds_inner_cdata(doc.root) && !holds_inner_cdata(again.root) && third.document_text() != second)
		abort();
	return 0;
}
