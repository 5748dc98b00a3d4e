// Fuzz target of item lists (server::parse_items and the build call's
// server::read_build_items over any XML text, and server::set_items with the
// text as its item list): any text ends without a crash, leak or hang, a
// list read, written and read again writes the same items, and set_items
// without a document answers one of its three failure codes. The text
// trees of set_items go into a private cache folder, removed at exit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "batch/buildgroups.h"
#include "batch/cmdcontext.h"
#include "batch/itemsreport.h"
#include "batch/setitems.h"
#include "products/productsservice.h"
#include "scratch_dir.h"
#include "services/coreservices.h"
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
	static scratch_dir stScratch;
	static const bool stCache = [] {
		if (stScratch.file("cache").empty())
			abort();
		ICoreServiceUtils::set_cache_path(cstring(stScratch.file("cache").c_str()));
		return true;
	}();
	(void)stCache;
	CmdContext c(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	c.validateRequest("xmlschema:off");
	c.parseOptions();
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	// The text as setItems's item list: XML text (never a file name here);
	// without a document the list is read and released, then the page list
	// is missing.
	if (input.size() > 5 && input[0] == '<') {
		const ErrorCode r = server::set_items(c, input);
		if (r != server::kItemListUnreadableErr && r != server::kNoProductListErr && r != server::kNoPageListErr) {
			std::fprintf(stderr, "set_items without a document answered %ld\n", static_cast<long>(r));
			abort();
		}
	}
	cxml tree(nullptr, true);
	tree.parse_text(input, "items.xml", cxml::kParserOld);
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
