// The XML forms of products and product lists: every element of the table
// written in order and read back, the element id decided by the second of
// its two elements, toDelete restored by its own element, a list text giving
// its first product, and only product children read into a list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "products/productrows.h"

namespace {

using PS = IProductsServiceUtils;

struct owned_product {
	product::record* p;
	explicit owned_product(product::record* q) : p(q) {}
	~owned_product() { PS::release_product(p); }
};

int32 number(product::record* p, PS::value_selector sel)
{
	int32 n = 0;
	cstring s;
	PS::get_productvalue(p, sel, n, s, nullptr, nullptr);
	return n;
}

std::string text(product::record* p, PS::value_selector sel)
{
	int32 n = 0;
	cstring s;
	PS::get_productvalue(p, sel, n, s, nullptr, nullptr);
	return s.c_str();
}

struct value_row {
	PS::value_selector sel;
	int32 number;
	const char* text;  // null: a number selector
};

const value_row kValues[] = {
	{PS::id, 12, nullptr}, {PS::id2, 3, nullptr}, {PS::id3, -4, nullptr}, {PS::stringid, 0, "S<&>"},
	{PS::row1, 0, "one"}, {PS::row2, 0, "two"}, {PS::docid, 9, nullptr}, {PS::gridid, 5, nullptr},
	{PS::grid, 0, "grid"}, {PS::elementid, 6, nullptr}, {PS::element, 0, "elem"}, {PS::masterpage, 0, "A-Master"},
	{PS::classid, 7, nullptr}, {PS::toDelete, 1, nullptr},
};

TEST(ProductXml, WrittenAndReadBack)
{
	owned_product p(static_cast<product::record*>(PS::create_product(nullptr)));
	for (const value_row& r : kValues)
		PS::set_productvalue(p.p, r.sel, r.number, cstring(r.text ? r.text : ""), nullptr, nullptr);
	const std::string xml = product::product_to_xml(p.p, "product").c_str();
	EXPECT_EQ(xml.find('\n'), std::string::npos);
	EXPECT_EQ(xml.rfind("<product xsi:type=\"cscript-product\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
						"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><classId>7</classId><column1>one</column1>",
				  0),
		0u)
		<< xml;
	EXPECT_NE(xml.find("<gridElmentId>6</gridElmentId><forceDelete>true</forceDelete><id>12</id><id2>3</id2>"
					   "<id3>-4</id3><stringId>S&lt;&amp;&gt;</stringId><masterPage>A-Master</masterPage>"),
		std::string::npos)
		<< xml;
	owned_product q(product::product_from_xml(cstring(xml.c_str())));
	ASSERT_NE(q.p, nullptr);
	for (const value_row& r : kValues) {
		if (r.text)
			EXPECT_EQ(text(q.p, r.sel), r.text) << r.sel;
		else
			EXPECT_EQ(number(q.p, r.sel), r.number) << r.sel;
	}
}

TEST(ProductXml, ReadingRules)
{
	struct reading {
		const char* xml;
		PS::value_selector sel;
		int32 expected;
	};
	const reading kReadings[] = {
		// The second element id decides; missing, it reads 0.
		{"<product><gridElementId>8</gridElementId></product>", PS::elementid, 0},
		{"<product><gridElementId>8</gridElementId><gridElmentId>9</gridElmentId></product>", PS::elementid, 9},
		// forceDelete reads as a number (its words give 0); toDelete decides.
		{"<product><forceDelete>true</forceDelete></product>", PS::toDelete, 0},
		{"<product><forceDelete>1</forceDelete><toDelete>1</toDelete></product>", PS::toDelete, 1},
		// Numbers: sign, hexadecimal, other text 0.
		{"<product><id>0x1F</id></product>", PS::id, 31},
		{"<product><id>-5</id></product>", PS::id, -5},
		{"<product><id>abc</id></product>", PS::id, 0},
		// A list text: the first product's values.
		{"<products><product><id>5</id></product><product><id>6</id></product></products>", PS::id, 5},
	};
	for (const reading& r : kReadings) {
		owned_product p(product::product_from_xml(r.xml));
		ASSERT_NE(p.p, nullptr) << r.xml;
		EXPECT_EQ(number(p.p, r.sel), r.expected) << r.xml;
	}
	EXPECT_EQ(product::product_from_xml("<product"), nullptr);
	EXPECT_EQ(product::product_from_xml(""), nullptr);
}

TEST(ProductXml, Lists)
{
	product::list* l = product::productlist_from_xml(
		"<products><item><id>1</id></item><product><id>2</id></product>x<product><id>2</id></product></products>");
	ASSERT_EQ(l->length(), 2);
	EXPECT_EQ(number(l->get_object(0), PS::id), 2);
	const std::string xml = product::productlist_to_xml(l, "products", "cscript-products").c_str();
	EXPECT_EQ(xml.rfind("<products xsi:type=\"cscript-products\" xmlns:xsi=", 0), 0u) << xml;
	EXPECT_NE(xml.find("\"><product><classId>"), std::string::npos) << xml;
	EXPECT_EQ(xml.find("<product xsi:type"), std::string::npos) << xml;
	PS::release_productlist(l, true);
	product::list* bad = product::productlist_from_xml("<products");
	EXPECT_EQ(bad->length(), 0);
	PS::release_productlist(bad, true);
	// A null product: the bare root with its envelope.
	EXPECT_EQ(std::string(product::product_to_xml(nullptr, "p").c_str()),
		"<p xsi:type=\"cscript-product\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
		"xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>");
}

}  // namespace
