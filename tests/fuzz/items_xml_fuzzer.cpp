// Fuzz target of item lists (server::parse_items and the build call's
// server::read_build_items over any XML text): any text ends without a
// crash, leak or hang, and a list read, written and read again writes the
// same items.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "batch/buildgroups.h"
#include "batch/cmdcontext.h"
#include "batch/itemsreport.h"
#include "products/productsservice.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "utf8_input.h"

namespace {

// The written items of the list; empty for no list or a list without items
// (a root alone reads back as no list).
std::string written(CmdContext& c, clist* list)
{
	if (!list || list->length() == 0)
		return std::string();
	std::unique_ptr<XMLNode> tree(server::serialize_items(c, list, false));
	cstring out;
	if (tree)
		tree->write(out, 0, true, true);
	return std::string(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CmdContext c(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	c.validateRequest("xmlschema:off");
	c.parseOptions();
	cxml tree(nullptr, true);
	tree.parse_text(cstring(std::string(reinterpret_cast<const char*>(data), size)), "items.xml", cxml::kParserOld);
	IProductsServiceUtils::release_productlist(server::read_build_items(tree.root, 1), true);
	clist* list = server::parse_items(c, tree.root);
	const std::string first = written(c, list);
	IProductsServiceUtils::release_productlist(list, true);
	if (first.empty())
		return 0;
	cxml again(nullptr, true);
	again.parse_text(cstring(first), "items.xml", cxml::kParserOld);
	clist* second = server::parse_items(c, again.root);
	const std::string text = written(c, second);
	IProductsServiceUtils::release_productlist(second, true);
	if (text != first && fuzz::valid_utf8(data, size)) {
		std::fprintf(stderr, "a written list reads back differently:\n%s\n%s\n", first.c_str(), text.c_str());
		abort();
	}
	return 0;
}
