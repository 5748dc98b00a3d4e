// The items report, its reader and the item matching: see itemsreport.h.

#include "batch/itemsreport.h"

#include <memory>

#include "batch/docsetup.h"
#include "batch/reportutils.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "products/productsservice.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace server {

namespace {

using PS = IProductsServiceUtils;

// serialize_items uses this twice: alone as the namespace and, followed by a space and
// "vkt_items.xsd", as the last argument for the root node.
const char* const kItemsNamespace = "http://www.vomra.org/vkt_items";

// The product service collects the products of a document and compares the
// pool's list with them.
product_collection gCollection{&IProductsServiceUtils::get_products_of_document,
	&IProductsServiceUtils::compare_product_lists};

// How an element of an item is written.
enum item_value_kind {
	kItemNumber,
	kItemText,
	kItemPageitem,      // usedpageitem, or pageitemid when that is 0
	kItemGroup,         // persistent id of the top group of the first original
	kItemKind,          // "pagetemplate" or "product"
	kItemPageType,      // pagetype of a page template, else "-1"
	kItemLayoutLayers,  // row2 of a page template, else empty
	kItemStatus,        // the comparison state in words
};

// In writing order; read marks the numbers and texts that the reader takes
// after the ids (into sel; pageitemID into pageitemid).
const struct {
	const char* name;
	item_value_kind kind;
	// Not every kind looks at this: kItemPageitem, kItemGroup and kItemKind name their own
	// selectors in the code, so a change here has no effect on those rows.
	PS::value_selector sel;
	// A row with false is either handled by name in read_item (the ids, groupID, type,
	// layout_layers, status) or is written and not read back (document-position, productType).
	bool read;
} kItemValues[] = {
	{"ID", kItemNumber, PS::id, false},
	{"ID2", kItemNumber, PS::id2, false},
	{"ID3", kItemNumber, PS::id3, false},
	{"stringID", kItemText, PS::stringid, false},
	{"pageitemID", kItemPageitem, PS::usedpageitem, true},
	{"document-position", kItemNumber, PS::docposition, false},
	{"docID", kItemNumber, PS::docid, true},
	{"classID", kItemNumber, PS::classid, true},
	{"element", kItemText, PS::element, true},
	{"grid", kItemText, PS::grid, true},
	{"gridID", kItemNumber, PS::gridid, true},
	{"masterpage", kItemText, PS::masterpage, true},
	{"needsrequest", kItemNumber, PS::needsrequest, true},
	{"defined", kItemNumber, PS::defined, true},
	{"level", kItemNumber, PS::level, true},
	{"substatement", kItemNumber, PS::substatement, true},
	{"productStart", kItemNumber, PS::start, true},
	{"productEnd", kItemNumber, PS::end, true},
	{"productType", kItemNumber, PS::type, false},
	{"tagID1", kItemNumber, PS::tagID1, true},
	{"tagID2", kItemNumber, PS::tagID2, true},
	{"elementID", kItemNumber, PS::elementid, true},
	{"preruleID", kItemNumber, PS::pre_ruleid, true},
	{"preruleParams", kItemText, PS::pre_ruleparams, true},
	{"postruleID", kItemNumber, PS::post_ruleid, true},
	{"postruleParams", kItemText, PS::post_ruleparams, true},
	{"groupID", kItemGroup, PS::originals, false},
	{"type", kItemKind, PS::type, false},
	{"pageType", kItemPageType, PS::pagetype, true},
	{"layout_layers", kItemLayoutLayers, PS::row2, false},
	{"status", kItemStatus, PS::type, false},
};

// One table for both directions: status_word goes from number to word, status_type from word to
// number. A new state needs a row here or it is written as "normal".
const struct {
	const char* word;
	int32 type;
} kStates[] = {
	{"normal", PS::product::kNormal},
	{"inserted", PS::product::kInsertion},
	{"moved", PS::product::kMoved},
	{"removed", PS::product::kRemoved},
	{"unknown", PS::product::kUnknown},
};

int32 number_of(void* product, PS::value_selector sel) { return PS::productvalue_number(product, sel); }
cstring text_of(void* product, PS::value_selector sel) { return PS::productvalue_text(product, sel); }

// Types without a row end up as "normal" too. A page template (4) is such a case: its status reads
// "normal" and its kind goes into the "type" element instead; a removed product (3) gives
// "removed".
const char* status_word(int32 type)
{
	for (const auto& s : kStates)
		if (s.type == type && type != PS::product::kNormal)
			return s.word;
	return "normal";
}

// The inverse of status_word. A word that is not in the table gives kNormal, so an item with an
// unexpected status is still read, as a product in its normal state.
int32 status_type(const cstring& word)
{
	for (const auto& s : kStates)
		if (word == s.word)
			return s.type;
	return PS::product::kNormal;
}

// The persistent id of the top product group of the product's first page
// item; 0 without page items.
long group_of(CmdContext& c, void* product)
{
	UIDList frames(c.docRef.GetDataBase());
	int32 number = 0;
	cstring text;
	// The page items arrive in frames through the last argument; number and text just fill the
	// call's other outputs and are not used.
	PS::get_productvalue(product, PS::originals, number, text, nullptr, &frames);
	if (frames.IsEmpty())
		return 0;
	LongintList checked;
	const int32 top = IDataPanelServiceUtils::get_top_vomragroup(frames.GetRef(0), checked);
	// Written as a persistent id, which read_item turns back into a document id with doc_id. Both
	// sides have to use the same pair of calls.
	return itemlist::persist_id(document::doc_of(c.docRef), top);
}

// An integer value: its decimal text as the element's text.
void add_number(XMLNode* item, const char* name, long value)
{
	// The element is made empty and its content set afterwards, so the number does not go in as a
	// text value the way the strings do.
	if (XMLNode* e = utils::add_element(item, name, cstring()))
		e->content = cstring(nullptr, "%ld", value);
}

// Walks kItemValues once, so the order of the table is the order in the report. Each row produces
// one element even when there is nothing to say, which keeps the number of elements per item
// constant.
void add_item(CmdContext& c, XMLNode* root, void* product)
{
	XMLNode* item = utils::add_element(root, "item", cstring());
	const bool pageTemplate = number_of(product, PS::type) == PS::product::kPageTemplate;
	for (const auto& v : kItemValues) {
		switch (v.kind) {
		case kItemNumber: add_number(item, v.name, number_of(product, v.sel)); break;
		case kItemText: utils::add_element(item, v.name, text_of(product, v.sel)); break;
		case kItemPageitem: {
			// The page item in use wins over the stored one. With usedpageitem 0 and pageitemid
			// 812 the report says 812. The reader puts the number into pageitemid in either case.
			int32 used = number_of(product, PS::usedpageitem);
			if (used == 0)
				used = number_of(product, PS::pageitemid);
			add_number(item, v.name, used);
			break;
		}
		case kItemGroup: add_number(item, v.name, group_of(c, product)); break;
		case kItemKind: utils::add_element(item, v.name, cstring(pageTemplate ? "pagetemplate" : "product")); break;
		case kItemPageType:
			// For ordinary products the fixed "-1" marks the page type as not applicable, whatever
			// the product itself holds there.
			if (pageTemplate)
				add_number(item, v.name, number_of(product, v.sel));
			else
				utils::add_element(item, v.name, cstring("-1"));
			break;
		case kItemLayoutLayers: utils::add_element(item, v.name, pageTemplate ? text_of(product, v.sel) : cstring()); break;
		// The product's type holds both kind and state, so the same value that decided
		// pageTemplate is put into words here.
		case kItemStatus: utils::add_element(item, v.name, cstring(status_word(number_of(product, v.sel)))); break;
		}
	}
}

// The outcome of the lookup is not checked. The value starts at 0, which read_item takes as "not
// given" for the ids and for groupID.
long read_number(XMLNode* item, const char* name)
{
	long value = 0;
	utils::get_element_value(item, name, value);
	return value;
}

cstring read_text(XMLNode* item, const char* name)
{
	cstring value;
	utils::get_element_value(item, name, value);
	return value;
}

// Sets a single value of a product. Callers pass 0 as number for a text value and leave text empty
// for a number; the number is narrowed to 32 bits.
void store(void* product, PS::value_selector sel, long number, const cstring& text = cstring())
{
	PS::set_productvalue(product, sel, static_cast<int32>(number), text, nullptr, nullptr);
}

// One product from an item; null for an item without ids when manual
// groups are not kept.
void* read_item(CmdContext& c, XMLNode* item, bool preserveManualGroups)
{
	// Made before the ids are known, because they are stored straight into it; the early return
	// below therefore has to release it.
	void* product = PS::create_product(nullptr);
	const long ids[3] = {read_number(item, "ID"), read_number(item, "ID2"), read_number(item, "ID3")};
	store(product, PS::id, ids[0]);
	store(product, PS::id2, ids[1]);
	store(product, PS::id3, ids[2]);
	const cstring stringID = read_text(item, "stringID");
	store(product, PS::stringid, 0, stringID);
	// One id other than 0 or a non-empty stringID is enough. An item with ID 0, ID2 0, ID3 5 and
	// no stringID is valid.
	const bool validID = ids[0] != 0 || ids[1] != 0 || ids[2] != 0 || !stringID.empty();
	if (!validID && !preserveManualGroups) {
		PS::release_product(product);
		return nullptr;
	}
	// Takes the rows marked read. Everything that is not kItemText is read as a number, including
	// pageType, whose kind is not kItemNumber.
	for (const auto& v : kItemValues) {
		if (!v.read)
			continue;
		if (v.kind == kItemText)
			store(product, v.sel, 0, read_text(item, v.name));
		else
			store(product, v.kind == kItemPageitem ? PS::pageitemid : v.sel, read_number(item, v.name));
	}
	const long group = read_number(item, "groupID");
	if (group != 0) {
		// The way back from group_of: the persistent id becomes the id in this document, and the
		// members of that group become the product's originals. The writer had taken the group
		// from the first original.
		const int32 groupID = itemlist::doc_id(document::doc_of(c.docRef), static_cast<int32>(group));
		UIDList members(c.docRef.GetDataBase());
		LongintList dones;
		itemlist::get_vomragroup_members(groupID, members, true, dones);
		PS::set_productvalue(product, PS::originals, 0, cstring(), nullptr, &members);
		// Set just for items that name a group; without one the originals are cleared and this
		// value is left as create_product made it.
		store(product, PS::template_changed, -1);
	} else {
		PS::set_productvalue(product, PS::originals, 0, cstring(), nullptr, nullptr);
	}
	// Kind and state share one value, so "type" is looked at first: for a page template the status
	// element is ignored, otherwise the status word decides. A page template stored as 4 would be
	// lost if the status were stored after it.
	if (read_text(item, "type") == "pagetemplate") {
		store(product, PS::type, PS::product::kPageTemplate);
		store(product, PS::row2, 0, read_text(item, "layout_layers"));
	} else {
		store(product, PS::type, status_type(read_text(item, "status")));
	}
	return product;
}

// The 1-based page the scope starts at (page: the target index + 1 or the
// target page's position + 1, spread: its first page's position + 1); 0
// when it cannot be reached.
int32 start_page(const CmdContext& c, bool pageByIndex)
{
	cdocument* doc = document::doc_of(c.docRef);
	if (!doc || !doc->fDocPages)
		return 0;
	if (c.scope == CmdContext::kSpread) {
		// A target that is no spread makes the cast give null, which leads to index -1 and the
		// answer 0. A spread whose first page has index 4 gives 5.
		auto* spread = dynamic_cast<cspread*>(c.targetRef.get_data());
		cpage* first = spread ? spread->fPages.first() : nullptr;
		const int32 index = first ? doc->get_page_index(first->fUIDRef.GetUID()) : -1;
		return index < 0 ? 0 : index + 1;
	}
	if (c.scope == CmdContext::kPage) {
		// match_items passes true and takes the target index as it is, without looking the page
		// up; get_items passes false and finds the position of the target page in the document.
		if (pageByIndex)
			return c.targetID + 1;
		const int32 index = doc->get_page_index(c.targetRef.GetUID());
		return index < 0 ? 0 : index + 1;
	}
	return 1;
}

clist* products_of_document(const CmdContext& c, int32 startPage, bool includeManualGroups)
{
	if (!gCollection.products_of_document)
		return nullptr;
	// The null frame reference makes startPage alone decide where collecting begins.
	return gCollection.products_of_document(c.docRef, startPage, UIDRef::gNull, includeManualGroups);
}

}  // namespace

// Replaces both functions at once, for all later calls. A default-made product_collection clears
// them: get_items then answers null with error 0.
void set_product_collection(const product_collection& c) { gCollection = c; }
const product_collection& get_product_collection() { return gCollection; }

XMLNode* serialize_items(CmdContext& cmdContext, clist* products, bool)
{
	XMLNode* root = utils::create_rootnode(cmdContext, "vkt:items", kItemsNamespace,
		cstring(kItemsNamespace) + " vkt_items.xsd");
	if (!root || !products)
		return root;
	for (SInt32 i = 0; i < products->length(); ++i)
		add_item(cmdContext, root, products->get_object(i));
	return root;
}

clist* parse_items(CmdContext& cmdContext, XMLNode* src)
{
	const bool allowDoubles = cmdContext.getOptionBooleanValue(CmdContext::kAllowDoubles, true);
	const bool preserveManualGroups = cmdContext.getOptionBooleanValue(CmdContext::kPreserveManualGroups, true);
	// src stands for the whole document, so the items hang below its first element and not below
	// src itself.
	XMLNode* root = src ? src->first_element() : nullptr;
	// Null is kept for a root without children. A root that has children but no "item" among them
	// gives an empty list instead, which read_item_list counts as success.
	if (!root || !root->fChildren || root->fChildren->length() == 0)
		return nullptr;
	clist* list = PS::create_productlist();
	XMLNodes children(*root->fChildren);
	for (XMLNode* n = children.first(); n; n = children.next()) {
		// The name is compared in upper case, so "item" and "Item" both count; other nodes and
		// elements are passed over without an error.
		if (n->type != XMLNode::kNormal || n->name().upper() != "ITEM")
			continue;
		void* product = read_item(cmdContext, n, preserveManualGroups);
		// A refused double stays the reader's.
		if (product && !PS::insertinto_productlist(list, product, -1, allowDoubles))
			PS::release_product(product);
	}
	return list;
}

XMLNode* get_items(CmdContext& cmdContext)
{
	const int32 first = start_page(cmdContext, false);
	if (first <= 0) {
		cmdContext.error = kStartPageUnreachableErr;
		return nullptr;
	}
	// The option says hide while the collecting call asks whether to include, hence the negation
	// below.
	const bool hideManualGroups = cmdContext.getOptionBooleanValue(CmdContext::kHideManualGroups, false);
	clist* products = products_of_document(cmdContext, first, !hideManualGroups);
	XMLNode* tree = nullptr;
	if (products) {
		tree = serialize_items(cmdContext, products, false);
		// The list and its products belong to this function once collected. They are released
		// after the tree has been built from them.
		PS::release_productlist(products, true);
	}
	cmdContext.error = 0;
	return tree;
}

clist* read_item_list(CmdContext& cmdContext, const cstring& items, bool asText, const char* label, ErrorCode& error)
{
	clist* list = nullptr;
	if (asText) {
		// The tree lives just in this block, so the product list has to be built from doc before
		// the block ends.
		cxmltree tree(items, ICoreServiceUtils::get_datapool(false, true), ICoreServiceUtils::cache_path(), label,
			cxml::kParserDefault);
		cstring err;
		XMLNode* doc = tree.parse(err);
		if (!doc) {
			error = kItemListUnreadableErr;
			return nullptr;
		}
		list = parse_items(cmdContext, doc);
	} else {
		int32 flags = 0;
		// The service may have put a list into the output before it failed; it is released here so
		// that the caller gets null together with the error.
		if (PS::parse_items(items, list, flags) != 0) {
			if (list)
				PS::release_productlist(list, true);
			error = kItemListUnreadableErr;
			return nullptr;
		}
	}
	error = list ? 0 : kNoProductListErr;
	return list;
}

// Reads the given list first, then collects the document's products and compares the two. The
// report is made from the document's list, after the comparison has run over it, not from the
// given one.
XMLNode* match_items(CmdContext& cmdContext, const cstring& itemsXML)
{
	const bool includeManualGroups = !cmdContext.getOptionBooleanValue(CmdContext::kHideManualGroups, false);
	// A lone "<" is one character long and is therefore taken as a path.
	clist* poolProducts = read_item_list(cmdContext, itemsXML, itemsXML.length() > 1 && itemsXML[0] == '<',
		"match_items", cmdContext.error);
	if (!poolProducts)
		return nullptr;
	XMLNode* result = nullptr;
	const int32 first = start_page(cmdContext, true);
	clist* docProducts = nullptr;
	if (first <= 0 && cmdContext.scope == CmdContext::kSpread)
		cmdContext.error = kStartPageUnreachableErr;
	else if (!(docProducts = products_of_document(cmdContext, first, includeManualGroups)))
		cmdContext.error = kNoProductListErr;
	else {
		// The argument order matters: the given list comes first, the document's second. Without a
		// comparison function the answer is -1 and no report is made.
		cmdContext.error =
			gCollection.compare_product_lists ? gCollection.compare_product_lists(poolProducts, docProducts, 0, false) : -1;
		if (cmdContext.error == 0)
			result = serialize_items(cmdContext, docProducts, false);
	}
	// Reached on success and on failure alike once the given list exists, so both lists are
	// released at this single place; docProducts is still null when collecting was not reached or
	// failed.
	PS::release_productlist(poolProducts, true);
	if (docProducts)
		PS::release_productlist(docProducts, true);
	return result;
}

namespace utils {
long spread_changed(const UIDRef&) { return 0; }
}  // namespace utils

}  // namespace server
