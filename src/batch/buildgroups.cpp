// Building products onto a batch document: see buildgroups.h.

#include "batch/buildgroups.h"

#include <memory>

#include "batch/docsetup.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "batch/placetemplate.h"
#include "batch/reportutils.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "products/build_request.h"
#include "products/productsservice.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace server {

namespace {

using PS = IProductsServiceUtils;

// Turns an item list into products and has the product engine place them from a start page on.
// build finds the page and its template, parses the XML, fills a product list through the field
// table, and passes it on in a build request. Afterwards it releases the list, reports how many
// pages or spreads were gained and marks the spreads from the start on as changed. The counts
// taken before the engine runs are what the gain is measured against.
constexpr ErrorCode kBuildNoPageListErr = 538634;  // 0x8380A
// Stands for "no position given". It is compared exactly, and one coordinate with this value is
// enough.
constexpr double kBuildNoPosition = -1000;
constexpr ErrorCode kBuildNotSupported = -1199;

bool st_buildMachineWarned = false;

// Decides how a field's text reaches the product: kText as it is, kNumber converted to an integer,
// kFlag converted and then reduced to 0 or 1.
enum class build_field { kNumber, kText, kFlag };

// The fields of an item, in the order they are set.
const struct {
	const char* name;
	PS::value_selector sel;
	build_field kind;
} kBuildItemFields[] = {
	{"ID", PS::id, build_field::kNumber},
	{"ID2", PS::id2, build_field::kNumber},
	{"ID3", PS::id3, build_field::kNumber},
	{"stringID", PS::stringid, build_field::kText},
	{"pageitemID", PS::pageitemid, build_field::kNumber},
	{"classID", PS::classid, build_field::kNumber},
	{"docID", PS::docid, build_field::kNumber},
	{"grid", PS::grid, build_field::kText},
	{"gridID", PS::gridid, build_field::kNumber},
	{"element", PS::element, build_field::kText},
	{"elementID", PS::elementid, build_field::kNumber},
	{"masterpage", PS::masterpage, build_field::kText},
	{"panelID", PS::substatement, build_field::kNumber},
	{"depth", PS::level, build_field::kNumber},
	{"needsRequest", PS::needsrequest, build_field::kFlag},
	{"defined", PS::defined, build_field::kFlag},
	{"preRuleID", PS::pre_ruleid, build_field::kNumber},
	{"preRuleParams", PS::pre_ruleparams, build_field::kText},
	{"postRuleID", PS::post_ruleid, build_field::kNumber},
	{"postRuleParams", PS::post_ruleparams, build_field::kText},
	{"adParams", PS::adparams, build_field::kText},
};


// The text of the first element name below item; false without one.
bool build_field_text(XMLNode* item, const char* name, cstring& text)
{
	XMLNode* n = item->find_subnode(name);
	if (!n)
		return false;
	text = utils::element_text(n);
	return true;
}

// Makes one product from an item element. The caller takes it over; read_build_items puts it into
// the list that is released later.
void* read_build_item(XMLNode* item, int32 elementSequence)
{
	// The sequence is set before the fields, so an "elementID" in the item is set after it and has
	// the last word.
	void* product = PS::create_product(nullptr);
	if (elementSequence > 0)
		PS::set_productvalue(product, PS::elementid, elementSequence, cstring(), nullptr, nullptr);
	for (const auto& f : kBuildItemFields) {
		cstring text;
		if (!build_field_text(item, f.name, text))
			continue;
		int32 number = 0;
		if (f.kind != build_field::kText)
			number = static_cast<SInt32>(text);
		// Any number other than 0 counts as set, so "5" is stored as 1.
		if (f.kind == build_field::kFlag)
			number = number != 0 ? 1 : 0;
		PS::set_productvalue(product, f.sel, number, f.kind == build_field::kText ? text : cstring(), nullptr, nullptr);
	}
	cstring type, status, layers;
	build_field_text(item, "type", type);
	// The type word is compared exactly, in lower case. A page template takes its layers in row2
	// and its "status" is not read; for any other type the status word gives the type value.
	if (type == "pagetemplate") {
		build_field_text(item, "layout_layers", layers);
		PS::set_productvalue(product, PS::type, PS::product::kPageTemplate, cstring(), nullptr, nullptr);
		PS::set_productvalue(product, PS::row2, 0, layers, nullptr, nullptr);
	} else {
		build_field_text(item, "status", status);
		PS::set_productvalue(product, PS::type, products::status_of_word(status), cstring(), nullptr, nullptr);
	}
	return product;
}

std::unique_ptr<cxmltree> build_items_tree(const cstring& itemsXML)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	// Text is taken as XML only when its very first character is '<'. With a blank in front it
	// would be treated as a path.
	if (itemsXML.length() > 1 && itemsXML[0] == '<')
		return std::make_unique<cxmltree>(itemsXML, pool, ICoreServiceUtils::cache_path(), "build", cxml::kParserDefault);
	return std::make_unique<cxmltree>(itemsXML, pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(),
		cxml::kParserDefault);
}

// The start page of the build and the index of its spread; x made relative
// to the page. 0, or the reason there is none.
ErrorCode build_start_page(CmdContext& cmdContext, cdocument* doc, double& x, double y, UIDRef& page, int32& spreadIndex,
	int32& pageCount)
{
	// Only the branch of the context's scope runs. Spread scope leaves pageCount as it was, and a
	// scope that is neither of the two leaves page null, which ends in kOffPageErr.
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
		if (!spread)
			return kStartPageUnreachableErr;
		spreadIndex = doc->get_spread_index(spread);
		double offset = 0;
		// Without a position the first page of the spread is taken. The offset stays 0, so x keeps
		// its marker value.
		if (x == kBuildNoPosition || y == kBuildNoPosition) {
			cpage* first = spread->get_page(0);
			page = first ? first->fUIDRef : UIDRef();
		} else if (const ErrorCode e = utils::page_at_spread_position(spread, x, y, page, offset)) {
			return e;
		}
		x -= offset;
	} else if (cmdContext.scope == CmdContext::kPage) {
		if (!doc->fDocPages)
			return kBuildNoPageListErr;
		pageCount = doc->fDocPages->GetPageCount();
		auto* p = dynamic_cast<cpage*>(cmdContext.targetRef.get_data());
		if (!p || !doc->spread_of(p))
			return kOffPageErr;
		page = p->fUIDRef;
		spreadIndex = doc->get_spread_index(doc->spread_of(p));
	}
	return page ? 0 : kOffPageErr;
}

}  // namespace

clist* read_build_items(XMLNode* doc, int32 elementSequence)
{
	XMLNode* top = doc ? doc->first_element() : nullptr;
	// An empty top element gives null, but children of which none is an ITEM give an empty list.
	if (!top || !top->fChildren || top->fChildren->length() == 0)
		return nullptr;
	clist* list = PS::create_productlist();
	XMLNodes children(*top->fChildren);
	bool first = true;
	for (XMLNode* n = children.first(); n; n = children.next()) {
		if (n->type != XMLNode::kNormal || n->name().upper() != "ITEM")
			continue;
		// first is cleared only once an ITEM was taken, so other children in front do not use up
		// the sequence. Later items get 0, which read_build_item ignores.
		PS::insertinto_productlist(list, read_build_item(n, first ? elementSequence : 0), -1, true);
		first = false;
	}
	return list;
}

uint32 snippet_match_bits(const cstring& value)
{
	// The two short words count only when they are the whole value. In a longer one just the words
	// of the table are looked for: "document,product" gives 4 + 1 = 5, and "never" gives 0.
	if (value == "strict")
		return 7;
	if (value == "tolerant")
		return 3;
	static const struct {
		const char* word;
		uint32 bit;
	} kWords[] = {{"document", 4}, {"template", 2}, {"product", 1}, {"fallback-allowed", 8}};
	uint32 bits = 0;
	for (const auto& w : kWords)
		if (value.find(w.word) != cstring::npos)
			bits |= w.bit;
	return bits;
}

ErrorCode build(CmdContext& cmdContext, const cstring& itemsXML, double x, double y, long* numPagesOrSpreadsGenerated)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kStartPageUnreachableErr;
	// Taken before the engine can add spreads; the gain is worked out from it at the end.
	const int32 spreadCount = doc->fSpreads.length();
	UIDRef page;
	int32 spreadIndex = -1, pageCount = 0;
	if (const ErrorCode e = build_start_page(cmdContext, doc, x, y, page, spreadIndex, pageCount))
		return e;

	// x is relative to the page by now, as the element search is given both the page and the
	// position.
	const int32 pageTemplate = get_template_id(page);
	int32 elementSequence = 0;
	if (pageTemplate > 0) {
		set_template_id(page, pageTemplate);
		elementSequence = find_element_sequence(pageTemplate, x, y, page, true);
	}

	std::unique_ptr<cxmltree> tree = build_items_tree(itemsXML);
	if (!tree)
		return kNoProductListErr;
	cstring err;
	XMLNode* items = tree->parse(err);
	if (!items)
		return kItemListUnreadableErr;
	clist* list = read_build_items(items, elementSequence);
	if (!list)
		return kNoProductListErr;
	// From here on the list exists and has to be released before every return.
	if (!doc->fDocPages) {
		PS::release_productlist(list, true);
		return -1;
	}
	const int32 pageNum = doc->get_page_index(page.GetUID()) + 1;

	ErrorCode result = kBuildNotSupported;
	// The alert comes up once a run, but each such build still returns kBuildNotSupported, after
	// passing through the release and the counting below.
	if (pageTemplate <= 0) {
		if (!st_buildMachineWarned) {
			st_buildMachineWarned = true;
			CAlert::ErrorAlert("# Vomra API Call 'build' called without a page template.\nThis is a call to the Vomra 2 "
							   "products building machine.\nThis MACHINE IS NOT SUPPORTED by vomra_pdf.");
		}
	} else {
		PS::EstablishData edata{UIDRef()};
		edata.snippet_matches =
			snippet_match_bits(cmdContext.getOptionStringValue(CmdContext::kSnippetMatches, "never"));
		build_request request = call_build_request(cmdContext, list, pageNum, pageTemplate);
		// The request holds only a pointer, so edata has to live until establish_products has
		// returned.
		request.edata = &edata;
		cstring errmess;
		result = PS::establish_products(request, errmess);
	}
	PS::release_productlist(list, true);

	// With 4 spreads before and 6 now, the caller gets 2. This is also filled in when the engine
	// failed.
	if (cmdContext.scope == CmdContext::kSpread && numPagesOrSpreadsGenerated)
		*numPagesOrSpreadsGenerated = doc->fSpreads.length() - spreadCount;
	else if (cmdContext.scope == CmdContext::kPage) {
		if (!doc->fDocPages)
			return kBuildNoPageListErr;
		if (numPagesOrSpreadsGenerated)
			*numPagesOrSpreadsGenerated = doc->fDocPages->GetPageCount() - pageCount;
	}
	// Spreads are marked whatever the result, from the start spread to the present end, so new
	// ones behind it are included. An index of -1 marks nothing.
	for (int32 i = spreadIndex; i >= 0 && i < doc->fSpreads.length(); ++i)
		utils::spread_changed(doc->fSpreads.get_object(i)->fUIDRef);
	return result;
}

}  // namespace server
