// The schema model: simple-type validation and conversion, facets, element
// validation with lax and strict processing, and value units read from
// their declaration nodes.

#include "import/schema.h"

#include <gtest/gtest.h>

#include "base/cregex.h"
#include "import/definition.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

typedef cxmltree2::XSD_SimpleType xsd;

TEST(ImportSchema, SimpleTypes)
{
	const struct {
		xsd::type t;
		const char* value;
		bool valid;
		const char* converted;
	} rows[] = {
		{xsd::kInteger, "12abc", true, "12"},
		{xsd::kInteger, "3.9", false, "3"},
		{xsd::kInteger, "0x1F", true, "31"},
		{xsd::kInteger, "1.0", false, "1"},
		{xsd::kInteger, "1e5", true, "100000"},
		{xsd::kInteger, "-7", true, "-7"},
		{xsd::kInteger, " 4", true, "0"},
		{xsd::kInteger, "abc", false, "0"},
		{xsd::kInteger, "", false, "0"},
		{xsd::kDouble, "5", false, "5.000000"},
		{xsd::kDouble, "5.0", true, "5.000000"},
		{xsd::kDouble, ".5", true, "0.500000"},
		{xsd::kDouble, "5.", true, "5.000000"},
		{xsd::kDouble, "3.5", true, "3.500000"},
		{xsd::kDouble, "x", false, "0.000000"},
		{xsd::kBoolean, "true", true, "1"},
		{xsd::kBoolean, "False", true, "0"},
		{xsd::kBoolean, "1", true, "1"},
		{xsd::kBoolean, "TRUE", true, "1"},
		{xsd::kBoolean, "FALSE", true, "0"},
		{xsd::kBoolean, "yes", false, "1"},
		{xsd::kBoolean, " true", false, "1"},
		{xsd::kBoolean, "", false, "0"},
		{xsd::kString, "", true, ""},
		{xsd::kUnknown, "any", true, "any"},
	};
	for (const auto& r : rows) {
		EXPECT_EQ(xsd::validate(r.t, cstring(r.value)), r.valid) << r.t << " " << r.value;
		EXPECT_EQ(xsd::convert(r.t, cstring(r.value)), r.converted) << r.t << " " << r.value;
	}
	const struct {
		const char* name;
		xsd::type t;
	} names[] = {{"xsd:integer", xsd::kInteger}, {"string", xsd::kString}, {"xs:double", xsd::kDouble},
		{"boolean", xsd::kBoolean}, {"int", xsd::kUnknown}, {"decimal", xsd::kUnknown}, {"Integer", xsd::kUnknown}};
	for (const auto& n : names)
		EXPECT_EQ(xsd::getType(cstring(n.name)), n.t) << n.name;
}

std::unique_ptr<cxmltree2::restriction> facet(cxmltree2::restriction::type t, const char* value)
{
	auto r = std::make_unique<cxmltree2::restriction>();
	r->t = t;
	r->sv = value;
	r->lv = static_cast<SInt64>(cstring(value));
	if (t == cxmltree2::restriction::kPattern)
		r->regex = std::make_unique<cregex>(value);
	return r;
}

TEST(ImportSchema, Facets)
{
	typedef cxmltree2::restriction r;
	const struct {
		r::type t;
		const char* facet;
		const char* value;
		bool match;
	} rows[] = {
		{r::kMinLength, "3", "abc", true},
		{r::kMinLength, "3", "ab", false},
		{r::kMaxLength, "3", "abc", true},
		{r::kMaxLength, "3", "abcd", false},
		{r::kLength, "0", "", true},
		{r::kLength, "0", "a", false},
		{r::kMinInclusive, "10", "10", true},
		{r::kMinInclusive, "10", "10.9", true},
		{r::kMinInclusive, "10", "0xA", true},
		{r::kMinInclusive, "10", "9.99", false},
		{r::kMinInclusive, "10", "abc", false},
		{r::kMaxInclusive, "2.5", "2", true},
		{r::kMaxInclusive, "2.5", "3", false},
		{r::kMinExclusive, "3", "3.9", false},
		{r::kMinExclusive, "3", "4", true},
		{r::kMaxExclusive, "3", "2", true},
		{r::kMaxExclusive, "3", "3", false},
		{r::kPattern, "b", "abc", true},
		{r::kPattern, "^$", "abc", false},
		{r::kPattern, "x*", "abc", false},
		{r::kPattern, "b", "", false},
		{r::kPattern, ".*", "", false},
	};
	for (const auto& row : rows)
		EXPECT_EQ(facet(row.t, row.facet)->match(cstring(row.value)), row.match) << row.t << " " << row.facet << " "
																			  << row.value;
	EXPECT_EQ(facet(r::kMinInclusive, "10")->debug(), "minInclusive = 10");
	EXPECT_EQ(facet(r::kPattern, "a+")->debug(), "pattern = a+");
}

TEST(ImportSchema, ElementValidation)
{
	cxmltree2::type t("T");
	auto make = [&](const char* name, const char* typeName, cxmltree2::element::processInstruction pi) {
		return new cxmltree2::element(&t, name, typeName, -1, -1, false, false, false, pi, nullptr, nullptr);
	};
	std::unique_ptr<cxmltree2::element> laxInt(make("a", "xsd:integer", cxmltree2::element::kLax));
	std::unique_ptr<cxmltree2::element> strictInt(make("b", "xsd:integer", cxmltree2::element::kStrict));
	std::unique_ptr<cxmltree2::element> strictDouble(make("c", "xsd:double", cxmltree2::element::kStrict));
	std::unique_ptr<cxmltree2::element> strictBool(make("d", "xsd:boolean", cxmltree2::element::kStrict));
	const struct {
		const cxmltree2::element* e;
		const char* value;
		bool valid;
	} rows[] = {{laxInt.get(), "abc", true}, {strictInt.get(), "abc", false}, {strictInt.get(), "12", true},
		{strictDouble.get(), "5", false}, {strictDouble.get(), "5.0", true}, {strictBool.get(), "true", true},
		{strictBool.get(), "False", true}, {strictBool.get(), "1", true}, {strictBool.get(), "yes", false},
		{strictBool.get(), " true", false}};
	for (const auto& r : rows)
		EXPECT_EQ(r.e->validate(cstring(r.value)), r.valid) << r.e->name << " " << r.value;
	// A duplicate is refused; the type keeps the first.
	EXPECT_TRUE(t.add_element(make("x", "xsd:string", cxmltree2::element::kLax)));
	std::unique_ptr<cxmltree2::element> twice(make("x", "xsd:integer", cxmltree2::element::kLax));
	EXPECT_FALSE(t.add_element(twice.get()));
	EXPECT_EQ(t.elements.size(), 1u);
	EXPECT_EQ(t.get_element("x")->typeName, "xsd:string");
	// A node made for an element carries its output flag.
	std::unique_ptr<XMLNode> n(t.get_element("x")->create_node());
	EXPECT_EQ(n->fName, "x");
	EXPECT_TRUE(n->writable);
}

// The first element node of a parsed text.
struct parsed {
	cxml doc{nullptr, true};
	XMLNode* node = nullptr;
	explicit parsed(const std::string& text)
	{
		doc.parse_text(cstring(text.c_str()), "unit.xml", cxml::kParserDefault);
		clist_iterator<XMLNode> it(doc.root ? doc.root->fChildren : nullptr);
		for (XMLNode* c = it.first(); c && !node; c = it.next())
			if (!c->write_as_attribute)
				node = c;
	}
};

TEST(ImportSchema, Units)
{
	typedef cxmltree2::unit u;
	const struct {
		const char* text;
		u::type t;
		const char* command;
		u::environment_value ev;
		u::environment env;
	} rows[] = {
		{"<e>$3</e>", u::kProcessed, "3", u::unknown, u::kMinimal},
		{"<e>$</e>", u::kProcessed, "", u::unknown, u::kMinimal},
		{"<e>Hello</e>", u::kStatic, "Hello", u::unknown, u::kMinimal},
		{"<e/>", u::kStatic, "", u::unknown, u::kMinimal},
		{"<e env=\"all\"><?cscript strcpy (gXML, \"x\");?></e>", u::kCscript, "strcpy (gXML, \"x\");", u::unknown,
			u::kAll},
		{"<e env=\"none\"><?env type?></e>", u::kEnv, "", u::targettype, u::kNone},
		{"<e><?env ROW?></e>", u::kEnv, "", u::kNoValue, u::kMinimal},
		{"<e><?env unknown?></e>", u::kEnv, "", u::kNoValue, u::kMinimal},
		{"<e><?env?></e>", u::kEnv, "", u::unknown, u::kMinimal},
		{"<e><?env mtime?></e>", u::kEnv, "", u::mtime, u::kMinimal},
		{"<e env=\"most\">x</e>", u::kStatic, "x", u::unknown, u::kMinimal},
	};
	for (const auto& r : rows) {
		parsed p(r.text);
		ASSERT_NE(p.node, nullptr) << r.text;
		const u unit(nullptr, p.node, nullptr);
		EXPECT_EQ(unit.get_type(), r.t) << r.text;
		EXPECT_EQ(unit.get_command(), r.command) << r.text;
		EXPECT_EQ(unit.ev, r.ev) << r.text;
		EXPECT_EQ(unit.get_env(), r.env) << r.text;
	}
}

}  // namespace
