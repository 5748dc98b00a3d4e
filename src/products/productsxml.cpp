// Product lists in items XML (see IProductsServiceUtils::parse_items).
//
// The file is read with the XML statement engine, so that it parses as the
// data pool's files do: attributes are also child nodes of their element,
// ahead of its own children, and an element holding only text is one
// content node.

#include "products/productsservice.h"

#include <array>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/asciicase.h"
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

// The node of every entry name in an item: the first one a depth-first
// search of the item's descendants meets (the node get_element_value reads),
// all found in one walk instead of one search a name.
class entry_nodes {
public:
	explicit entry_nodes(XMLNode* item)
	{
		if (item)
			collect(item);
	}
	// The node's text, "" without a node.
	cstring text(size_t i) const { return fNodes[i] ? fNodes[i]->content : cstring(); }
	// The node's text as a number, 0 without a node.
	int32 number(size_t i) const { return fNodes[i] ? static_cast<SInt32>(fNodes[i]->content) : 0; }

private:
	void collect(XMLNode* n)
	{
		clist_iterator<XMLNode> it(n->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next()) {
			const size_t i = name_index(c->fName);
			if (i < kNameCount && !fNodes[i])
				fNodes[i] = c;
			collect(c);
		}
	}
	// The index of an entry name; kNameCount for any other name.
	static size_t name_index(const cstring& name)
	{
		static const std::unordered_map<std::string, size_t> byName = [] {
			std::unordered_map<std::string, size_t> m;
			for (size_t i = 0; i < kNameCount; i++)
				m.emplace(entry_name(i), i);
			return m;
		}();
		const auto at = byName.find(name);
		return at == byName.end() ? static_cast<size_t>(kNameCount) : at->second;
	}

	std::array<XMLNode*, kNameCount> fNodes{};
};

void* read_entry(XMLNode* item)
{
	void* pp = PS::create_product(nullptr);
	const entry_nodes nodes(item);
	for (size_t i = 0; i < kEntryValueCount; i++) {
		const auto& v = kEntryValues[i];
		if (v.text)
			PS::set_productvalue(pp, v.sel, 0, nodes.text(i), nullptr, nullptr);
		else
			PS::set_productvalue(pp, v.sel, nodes.number(i), cstring(), nullptr, nullptr);
	}
	if (nodes.number(kGroupName) == 0)
		PS::set_productvalue(pp, PS::originals, 0, cstring(), nullptr, nullptr);
	if (nodes.text(kTypeName) == "pagetemplate") {
		PS::set_productvalue(pp, PS::type, PS::product::kPageTemplate, cstring(), nullptr, nullptr);
		PS::set_productvalue(pp, PS::row2, 0, nodes.text(kLayersName), nullptr, nullptr);
	} else
		PS::set_productvalue(pp, PS::type, products::status_of_word(nodes.text(kStatusName)), cstring(), nullptr,
			nullptr);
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

namespace {

// Whether an element's name is "ITEM" in upper case. The upper case of an
// ASCII name is that of its letters; any other name is mapped as the text
// functions map it. The locale is made as the mapping makes it, for each name.
bool is_item_name(const cstring& name)
{
	set_global_locale();
	for (const char c : name)
		if (static_cast<unsigned char>(c) >= 0x80)
			return name.upper() == "ITEM";
	return ascii_iequals(name, "ITEM");
}

}  // namespace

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
		if (c->type != XMLNode::kNormal || !is_item_name(c->fName))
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
