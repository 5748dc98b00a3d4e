// The items report: writing products as items, reading items back (letter
// case of the item element, states, page templates, manual groups), the
// report of a document and the matching of item lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/temp_dir.h"
#include "../products/built_pool.h"
#include "batch/cmdcontext.h"
#include "batch/itemsreport.h"
#include "products/productsservice.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xml_text.h"

namespace {

using C = CmdContext;
using PS = IProductsServiceUtils;
using batchtest::text;

// Reads one numeric value of a product through get_productvalue. n starts at 0, so a selector that
// writes no number gives 0; the text result goes into t and is dropped.
int32 product_number(void* p, PS::value_selector sel)
{
	int32 n = 0;
	cstring t;
	PS::get_productvalue(p, sel, n, t, nullptr, nullptr);
	return n;
}

// The product list read from items XML text.
struct ItemsFromText {
	// Declared before list, so the tree is destroyed after the destructor body has released the
	// products read from it.
	cxml tree{nullptr, true};
	clist* list = nullptr;
	ItemsFromText(C& c, const std::string& xml)
	{
		tree.parse_text(cstring(xml), "items.xml", cxml::kParserOld);
		// The result may be null, which count() turns into -1.
		list = server::parse_items(c, tree.root);
	}
	// The struct owns the list and releases it here, also when parsing gave none and list is null.
	~ItemsFromText() { PS::release_productlist(list, true); }
	// -1 stands for no list at all, which keeps it apart from 0, a list that was made but took no
	// item.
	int32 count() const { return list ? list->length() : -1; }
	// Does not check for a null list, so check count() first, as the tests do.
	void* at(SInt32 i) const { return list->get_object(i); }
};

// Wraps inner in an item that has ID 7 already, so the tests need to spell out just the fields
// they are about.
std::string item_text(const std::string& inner, const std::string& name = "item")
{
	return "<" + name + "><ID>7</ID>" + inner + "</" + name + ">";
}

struct ReadCase {
	const char* items;     // the children of the root
	int32 count;           // products read
	// Not checked when count is 0, as there is no first product then.
	int32 type;            // the first product's type
	const char* options;
};

// The element name is matched without regard to case, the status word is not: the first row reads
// ITEM and Item but skips items, giving 2, while "Moved" in the second row falls back to type 0. A
// pagetemplate type outranks the status, so that row gives 4 although it says moved. With
// preserve-manual-groups:off an item without any id is dropped, but a stringID alone is enough to
// keep it.
const ReadCase kReads[] = {
	{"<ITEM><ID>7</ID><status>moved</status></ITEM><Item><ID>8</ID></Item><items><ID>9</ID></items>", 2, 2, ""},
	{"<item><ID>7</ID><status>Moved</status></item>", 1, 0, ""},
	{"<item><ID>7</ID><status>unknown</status></item>", 1, 1000, ""},
	{"<item><ID>7</ID><status>inserted</status></item>", 1, 1, ""},
	{"<item><ID>7</ID><status>removed</status></item>", 1, 3, ""},
	{"<item><ID>7</ID><status></status></item>", 1, 0, ""},
	{"<item><ID>7</ID><type>pagetemplate</type><status>moved</status></item>", 1, 4, ""},
	// Without ids an item stands for a manual group.
	{"<item><status>moved</status></item>", 1, 2, ""},
	{"<item><status>moved</status></item>", 0, 0, "preserve-manual-groups:off"},
	{"<item><stringID>k</stringID><status>moved</status></item>", 1, 2, "preserve-manual-groups:off"},
	// Doubles are kept unless refused.
	{"<item><ID>7</ID></item><item><ID>7</ID></item>", 2, 0, ""},
	{"<item><ID>7</ID></item><item><ID>7</ID></item>", 1, 0, "allow-doubles:off"},
};

TEST(ItemsReport, ReadsItems)
{
	itemtest::Doc doc;
	for (const ReadCase& r : kReads) {
		// A new context for each row, so that the options of one row do not carry over to the
		// next.
		C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
		c.validateRequest(r.options);
		c.parseOptions();
		ItemsFromText p(c, std::string("<vkt:items>") + r.items + "</vkt:items>");
		// Must be an ASSERT: at(0) below reads from the list without a check.
		ASSERT_EQ(p.count(), r.count) << r.items;
		if (r.count > 0) {
			EXPECT_EQ(product_number(p.at(0), PS::type), r.type) << r.items;
		}
	}
	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	// A root without children gives no list, not an empty one; a null root, next, does the same.
	EXPECT_EQ(ItemsFromText(c, "<items/>").count(), -1);
	EXPECT_EQ(server::parse_items(c, nullptr), nullptr);
}

TEST(ItemsReport, WritesTheFixedOrderAndKeepsTheStates)
{
	itemtest::Doc doc;
	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	c.validateRequest("xmlschema:off");
	c.parseOptions();
	// Three items with the same ID 7 but different kinds: a moved product, a page template without
	// a status, and one of unknown state. All three are kept, since doubles are allowed by
	// default.
	ItemsFromText p(c, "<items>" +
			item_text("<ID2>2</ID2><stringID>s1</stringID><pageitemID>12</pageitemID><grid>G</grid><productType>9</productType>"
				 "<status>moved</status>") +
			item_text("<type>pagetemplate</type><pageType>2</pageType><layout_layers>L1</layout_layers>") +
			item_text("<status>unknown</status>") + "</items>");
	ASSERT_EQ(p.count(), 3);
	// The caller owns the returned node, hence the unique_ptr.
	std::unique_ptr<XMLNode> out(server::serialize_items(c, p.list, true));
	ASSERT_TRUE(out);
	const std::string s = text(out.get());
	// Position 0 means the text starts with the root element, with nothing written before it.
	EXPECT_EQ(s.find("<items creator=\"vomra_pdf\""), 0u) << s;
	EXPECT_EQ(s.find("xmlns"), std::string::npos);
	// Fields the input lacks are still written, with 0, -1 or an empty element, so the sequence is
	// the same for each item. The string stops at the opening needsrequest tag, which leaves that
	// value unchecked.
	const std::string moved =
		"<item><ID>7</ID><ID2>2</ID2><ID3>0</ID3><stringID><![CDATA[s1]]></stringID><pageitemID>12</pageitemID>"
		"<document-position>-1</document-position><docID>0</docID><classID>0</classID><element/>"
		"<grid><![CDATA[G]]></grid><gridID>0</gridID><masterpage/><needsrequest>";
	EXPECT_NE(s.find(moved), std::string::npos) << s;
	// The 9 given in the input does not come back: the number written is 2, the type that "moved"
	// was read as.
	EXPECT_NE(s.find("<productType>2</productType><tagID1>0</tagID1>"), std::string::npos) << s;
	EXPECT_NE(s.find("<groupID>0</groupID><type><![CDATA[product]]></type><pageType><![CDATA[-1]]></pageType>"
					 "<layout_layers/><status><![CDATA[moved]]></status></item>"),
		std::string::npos)
		<< s;
	// The template had no status and is written as normal; reading it again still gives type 4,
	// because the type element decides.
	EXPECT_NE(s.find("<type><![CDATA[pagetemplate]]></type><pageType>2</pageType>"
					 "<layout_layers><![CDATA[L1]]></layout_layers><status><![CDATA[normal]]></status>"),
		std::string::npos)
		<< s;
	EXPECT_NE(s.find("<status><![CDATA[unknown]]></status>"), std::string::npos) << s;

	// Read again: the states stay.
	ItemsFromText again(c, s);
	ASSERT_EQ(again.count(), 3);
	EXPECT_EQ(product_number(again.at(0), PS::type), 2);
	EXPECT_EQ(product_number(again.at(1), PS::type), 4);
	EXPECT_EQ(product_number(again.at(2), PS::type), 1000);

	// A null list still gives a root node, just without items in it.
	std::unique_ptr<XMLNode> alone(server::serialize_items(c, nullptr, false));
	ASSERT_TRUE(alone);
	EXPECT_EQ(text(alone.get()).find("<item>"), std::string::npos);
}

// The report and the matching while the product service collects no
// products: no report, the error numbers of each step.
TEST(ItemsReport, ReportAndMatchingWithoutProducts)
{
	// The collection is shared state, so it is replaced by an empty one here and put back at the
	// end. The checks in between are EXPECTs, which do not leave the function; a failing ASSERT
	// would skip the restore and leave later tests without products.
	const server::product_collection saved = server::get_product_collection();
	server::set_product_collection(server::product_collection());
	itemtest::Doc doc;
	testutil::temp_dir tmp("items");
	// The error tells a usable target from a wrong one: a page scope without a page and a spread
	// scope given a page both end in 538636, while the two valid combinations give 0 and still no
	// report.
	const struct {
		C::Scope scope;
		bool pageTarget;
		ErrorCode reportError;
	} reports[] = {{C::kDocument, false, 0}, {C::kPage, true, 0}, {C::kPage, false, 538636}, {C::kSpread, true, 538636}};
	for (const auto& r : reports) {
		C c(doc.d->fUIDRef, r.pageTarget ? doc.page->fUIDRef : UIDRef::gNull, r.scope);
		// A value get_items would not give here, so that an expected 0 proves the call has set the
		// error itself.
		c.error = -5;
		EXPECT_EQ(server::get_items(c), nullptr);
		EXPECT_EQ(c.error, r.reportError) << r.scope;
	}
	const std::string missing = tmp.path() + "/none.xml";
	// match_items takes a path or XML text. A missing file and text that cannot be parsed give
	// 538632; text that parses gets as far as the matching and gives 538633, with or without items
	// in it.
	const struct {
		std::string items;
		ErrorCode error;
	} matches[] = {
		{missing, 538632},
		{"<", 538632},  // one character: a path
		{"<items><item", 538632},
		{"<items/>", 538633},
		{"<items><item><ID>1</ID></item></items>", 538633},
	};
	for (const auto& m : matches) {
		C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
		EXPECT_EQ(server::match_items(c, cstring(m.items)), nullptr) << m.items;
		EXPECT_EQ(c.error, m.error) << m.items;
	}
	server::set_product_collection(saved);
}

}  // namespace

// The matching of a built document: the pool's list [2, 1, 4] against the
// document's products [1, 2, 3] gives the report of the document's list as
// the comparison leaves it: 2 before 1 (moved), 3 removed, 4 inserted.
TEST(ItemsReport, MatchingComparesThePoolListWithTheDocument)
{
	// Declared before the document, so it is set up first and torn down last.
	testutil::build_env env;
	testutil::built_document built(3);
	ASSERT_EQ(built.built, 0) << built.errmess.c_str();
	C c(built.docRef, UIDRef::gNull, C::kDocument);
	const std::string items = "<items><item><ID>2</ID><pageitemID>102</pageitemID></item><item><ID>1</ID>"
							  "<pageitemID>101</pageitemID></item><item><ID>4</ID><pageitemID>104</pageitemID></item>"
							  "</items>";
	std::unique_ptr<XMLNode> out(server::match_items(c, cstring(items)));
	ASSERT_TRUE(out);
	EXPECT_EQ(c.error, 0);
	const std::string s = batchtest::text(out.get());
	const std::vector<std::string> order = {"<ID>2</ID>", "<ID>1</ID>", "<ID>3</ID>", "<ID>4</ID>"};
	// Each search starts at the previous hit, so the ids must appear in this order; finding them
	// somewhere in the text would not be enough.
	size_t at = 0;
	for (const std::string& id : order) {
		const size_t found = s.find(id, at);
		ASSERT_NE(found, std::string::npos) << id << "\n" << s;
		at = found;
	}
	// Checks that each state occurs in the report, not which item carries it.
	for (const char* status : {"moved", "removed", "inserted"})
		EXPECT_NE(s.find(std::string("<status><![CDATA[") + status + "]]></status>"), std::string::npos) << status;
}
