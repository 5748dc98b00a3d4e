// Fuzz target of the reference paths of the script XML functions. Goal: any
// path, resolved on a small structure to find, to create missing elements
// and to create with multiples, ends without crash, leak or hang, and never
// makes more elements than one path may.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/cdocument.h"
#include "edit/xmlplus.h"
#include "facades/xmlfacades.h"
#include "sdk/calert.h"
#include "xml/xmlnode.h"

namespace {

long count_nodes(XMLNode* n)
{
	long c = 1;
	if (n && n->fChildren)
		for (SInt32 i = 0; i < n->fChildren->length(); ++i)
			c += count_nodes(n->fChildren->get_object(i, false));
	return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const cstring path(std::string(reinterpret_cast<const char*>(data), size));
	auto* doc = new cdocument(cstring(), PMPoint(500, 700), kZeroRect, kZeroRect, 1, false);
	XMLNode* root = doc->fXMLStructure = new XMLNode("Root", XMLNode::kNormal);  // owned by the document
	if (root) {
		IXMLUtils utils;
		const UIDRef none(&doc->fDB, UID());
		XMLNode* items = nullptr;
		XMLNode* first = nullptr;
		utils.CreateElement(PMString("items"), none, root, -1, &items);
		for (const char* tag : {"item", "item", "item", "price"}) {
			XMLNode* made = nullptr;
			utils.CreateElement(PMString(tag), none, items, -1, &made);
			if (!first)
				first = made;
		}
		xmlplus x(first, &doc->fDB);
		x.get_ref(path, false, false);
		const long before = count_nodes(root);
		x.get_ref(path, true, false);
		x.get_ref(path, true, true);
		// Each made element brings a few nodes of its own (attributes,
		// positions); two creating calls may make the bound twice.
		if (count_nodes(root) - before > 2 * kMaxXMLStepElements * 32)
			std::abort();
	}
	delete doc;
	return 0;
}
