// Fuzz target of the checkout status file reader: any bytes parsed as XML and
// every "document" element of its "documents" element read into an entry.
// Nothing crashes, leaks or hangs, and an entry that was read, written and
// read again writes the same text (the check-out date left out: the reader
// takes the moment of reading).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "services/checkedoutdocs.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

std::string without_date(XMLNode* n)
{
	cstring s;
	n->write(s, 0);
	static const std::regex date(" date=\"[^\"]*\"");
	return std::regex_replace(std::string(s), date, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	cxml xml(nullptr, true);
	if (!xml.parse_text(cstring(std::string(reinterpret_cast<const char*>(data), size)), "checkout.xml",
			cxml::kParserDefault) ||
		!xml.root)
		return 0;
	XMLNode* documents = xml.root->find_child("documents");
	if (!documents || !documents->fChildren)
		return 0;
	clist_iterator<XMLNode> it(documents->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->write_as_attribute || c->fName != "document")
			continue;
		std::unique_ptr<checkedout_doc> d(checkedout_doc::create(c));
		if (!d)
			continue;
		std::unique_ptr<XMLNode> once(d->toXml());
		const std::string a = without_date(once.get());
		cxml again(nullptr, true);
		if (!again.parse_text(cstring(a), "again.xml", cxml::kParserDefault) || !again.root) {
			std::fprintf(stderr, "written entry does not parse:\n%s\n", a.c_str());
			abort();
		}
		std::unique_ptr<checkedout_doc> back(checkedout_doc::create(again.root->find_child("document")));
		if (!back) {
			std::fprintf(stderr, "written entry is not read back:\n%s\n", a.c_str());
			abort();
		}
		std::unique_ptr<XMLNode> twice(back->toXml());
		const std::string b = without_date(twice.get());
		if (a != b) {
			std::fprintf(stderr, "written:\n%s\nread and written again:\n%s\n", a.c_str(), b.c_str());
			abort();
		}
	}
	return 0;
}
