// Product lists in items XML (see IProductsServiceUtils::parse_items).
//
// The file is read with the XML statement engine, so that it parses as the
// data pool's files do: attributes are also child nodes of their element,
// ahead of its own children, and an element holding only text is one
// content node.

#include "products/productsservice.h"

#include <iterator>
#include <vector>

#include "base/cfile.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

using PS = IProductsServiceUtils;

namespace {

// The values of an entry in the order they are read.
const struct {
	const char* name;
	PS::value_selector sel;
	bool text;
} kEntryValues[] = {
	{"ID", PS::id, false},
	{"ID2", PS::id2, false},
	{"ID3", PS::id3, false},
	{"stringID", PS::stringid, true},
	{"pageitemID", PS::pageitemid, false},
	{"docID", PS::docid, false},
	{"classID", PS::classid, false},
	{"element", PS::element, true},
	{"elementID", PS::elementid, false},
	{"grid", PS::grid, true},
	{"gridID", PS::gridid, false},
	{"masterpage", PS::masterpage, true},
	{"needsrequest", PS::needsrequest, false},
	{"defined", PS::defined, false},
	{"level", PS::level, false},
	{"substatement", PS::substatement, false},
	{"preruleID", PS::pre_ruleid, false},
	{"preruleParams", PS::pre_ruleparams, true},
	{"postruleID", PS::post_ruleid, false},
	{"postruleParams", PS::post_ruleparams, true},
	{"productStart", PS::start, false},
	{"productEnd", PS::end, false},
	{"tagID1", PS::tagID1, false},
	{"tagID2", PS::tagID2, false},
	{"pageType", PS::pagetype, false},
};


constexpr size_t kEntryValueCount = std::size(kEntryValues);

// The element names an entry is read by: those of its values, then the
// group, the type, the layers and the status.
enum { kGroupName = kEntryValueCount, kTypeName, kLayersName, kStatusName, kNameCount };

const cstring& entry_name(size_t i)
{
	static const std::vector<cstring> names = [] {
		std::vector<cstring> all;
		for (const auto& v : kEntryValues)
			all.emplace_back(v.name);
		for (const char* more : {"groupID", "type", "layout_layers", "status"})
			all.emplace_back(more);
		return all;
	}();
	return names[i];
}

void* read_entry(XMLNode* item)
{
	void* pp = PS::create_product(nullptr);
	cstring text;
	for (size_t i = 0; i < kEntryValueCount; i++) {
		const auto& v = kEntryValues[i];
		int32 number = 0;
		if (v.text)
			PS::get_element_value(item, entry_name(i), text);
		else {
			PS::get_element_value(item, entry_name(i), number);
			text.clear();
		}
		PS::set_productvalue(pp, v.sel, number, text, nullptr, nullptr);
	}
	int32 group = 0;
	PS::get_element_value(item, entry_name(kGroupName), group);
	if (group == 0)
		PS::set_productvalue(pp, PS::originals, 0, cstring(), nullptr, nullptr);
	cstring type;
	PS::get_element_value(item, entry_name(kTypeName), type);
	if (type == "pagetemplate") {
		cstring layers;
		PS::get_element_value(item, entry_name(kLayersName), layers);
		PS::set_productvalue(pp, PS::type, PS::product::kPageTemplate, cstring(), nullptr, nullptr);
		PS::set_productvalue(pp, PS::row2, 0, layers, nullptr, nullptr);
	} else {
		cstring status;
		PS::get_element_value(item, entry_name(kStatusName), status);
		PS::set_productvalue(pp, PS::type, products::status_of_word(status), cstring(), nullptr, nullptr);
	}
	return pp;
}

}  // namespace

int32 products::status_of_word(const cstring& s)
{
	static const struct {
		const char* word;
		int32 type;
	} kStatus[] = {{"normal", PS::product::kNormal}, {"inserted", PS::product::kInsertion},
		{"moved", PS::product::kMoved}, {"removed", PS::product::kRemoved}, {"unknown", PS::product::kUnknown}};
	for (const auto& w : kStatus)
		if (s == w.word)
			return w.type;
	return PS::product::kNormal;
}

ErrorCode PS::get_element_value(XMLNode* within, const cstring& name, cstring& out)
{
	out.clear();
	XMLNode* n = within ? within->find_subnode(name) : nullptr;
	if (!n)
		return -1;
	out = n->content;
	return 0;
}

ErrorCode PS::get_element_value(XMLNode* within, const cstring& name, int32& out)
{
	cstring text;
	const ErrorCode err = get_element_value(within, name, text);
	out = err == 0 ? static_cast<SInt32>(text) : 0;
	return err;
}

ErrorCode PS::parse_items(const cstring& xmlPath, clist*& li, int32& flags)
{
	li = nullptr;
	flags = 0;
	if (xmlPath.length() == 0)
		return 1234;
	const cfile file(xmlPath);
	if (!file.exists())
		return -43;
	if (file.is_folder())
		return -48;
	cxmltree tree(file.fullpath(), datapool(), true, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	tree.send("select ID node items.item");
	if (tree.execute(false))
		while (tree.fetch()) {
		}
	tree.send("select importFlags node items");
	SInt32 f = 0;
	tree >> f;
	if (tree.execute(false))
		while (tree.fetch())
			flags = f;
	XMLNode* root = tree.root;
	if (!root || !root->fChildren || root->fChildren->length() == 0)
		return 1116;
	XMLNode* top = root->fChildren->get_object(0);
	if (!top || !top->fChildren || top->fChildren->length() == 0)
		return 500;
	clist* list = create_productlist();
	XMLNodes children(*top->fChildren);
	for (XMLNode* c = children.first(); c; c = children.next()) {
		if (c->type != XMLNode::kNormal || c->name().upper() != "ITEM")
			continue;
		insertinto_productlist(list, read_entry(c), -1, true);
	}
	if (list->length() == 0) {
		release_productlist(list, true);
		return 500;
	}
	li = list;
	return 0;
}
