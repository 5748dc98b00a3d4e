// Import records and join indexes, the document record and the lookup of a
// description by the path of its data file.

#include "import/tmpobject.h"

#include <filesystem>

#include "base/cfile.h"
#include "import/processor.h"
#include "import/xmlobserver.h"
#include "import_fixture.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmls.h"

using importtest::ImportTest;
using importtest::pieces;

namespace {

typedef cxmltree2::tmpobject record;

// Person (id, name, code: identifier id and name; city links to City by
// code) and City (code, label).
const char* const kPeople = R"(<xsd:complexType name="Person"><xsd:sequence>
	<xsd:element name="id" type="xsd:integer" idPart="true"/>
	<xsd:element name="name" idPart="true"/>
	<xsd:element name="code"/>
	<xsd:element name="extra" idPart="true"/>
	<xsd:element name="price" type="xsd:double"/>
	<xsd:element name="city" type="City"><xsd:restriction base="reference">
		<reference source="code" target="code"/></xsd:restriction></xsd:element>
	<xsd:element name="all" type="City"/>
	</xsd:sequence></xsd:complexType>
	<xsd:complexType name="City"><xsd:sequence>
	<xsd:element name="code" idPart="true"/><xsd:element name="label"/>
	</xsd:sequence></xsd:complexType>)";

class ImportRecords : public ImportTest {
protected:
	cxmltree2::definition* fDef = nullptr;
	cxmltree2::type* fPerson = nullptr;
	cxmltree2::type* fCity = nullptr;

	void SetUp() override
	{
		pieces p;
		p.schema = kPeople;
		fDef = read(p);
		ASSERT_NE(fDef, nullptr) << fLog.take();
		fPerson = fDef->get_type("Person");
		fCity = fDef->get_type("City");
	}
	cxmltree2::element* el(cxmltree2::type* t, const char* name) { return t->get_element(name); }

	std::unique_ptr<record> person(const char* id, const char* name, const char* code)
	{
		auto r = std::make_unique<record>(fPerson);
		r->add_value(el(fPerson, "id"), cstring(id), nullptr);
		r->add_value(el(fPerson, "name"), cstring(name), nullptr);
		r->add_value(el(fPerson, "code"), cstring(code), nullptr);
		return r;
	}
	std::unique_ptr<record> city(const char* code, const char* label)
	{
		auto r = std::make_unique<record>(fCity);
		r->add_value(el(fCity, "code"), cstring(code), nullptr);
		r->add_value(el(fCity, "label"), cstring(label), nullptr);
		return r;
	}
	// The names of the record's top-level nodes and their child counts.
	static std::string shape(const record& r)
	{
		std::string s;
		clist_iterator<XMLNode> it(r.get_content());
		for (XMLNode* n = it.first(); n; n = it.next())
			s += std::string(n->fName) + "(" + std::to_string(n->fChildren ? n->fChildren->length() : 0) + ") ";
		return s;
	}
};

TEST_F(ImportRecords, Values)
{
	record r(fCity);
	EXPECT_EQ(shape(r), "code(0) label(0) ");
	EXPECT_EQ(r.get_value(el(fCity, "label")), "");
	record p(fPerson);
	EXPECT_TRUE(p.add_value(el(fPerson, "id"), cstring("42"), nullptr));
	EXPECT_EQ(p.get_value(el(fPerson, "id")), "42");
	EXPECT_TRUE(p.add_value(el(fPerson, "price"), cstring("4.5"), nullptr));
	EXPECT_EQ(p.get_value(el(fPerson, "price")), "4.500000");
	EXPECT_FALSE(p.add_value(el(fCity, "label"), cstring("x"), nullptr));
	// Two values of one element: two nodes in order, the first read.
	EXPECT_TRUE(p.add_value(el(fPerson, "code"), cstring("A"), nullptr));
	EXPECT_TRUE(p.add_value(el(fPerson, "code"), cstring("B"), nullptr));
	EXPECT_EQ(shape(p), "id(0) name(0) code(0) code(0) extra(0) price(0) city(0) all(0) ");
	EXPECT_EQ(p.get_value(el(fPerson, "code")), "A");
	// An identifier value is set once.
	fLog.take();
	EXPECT_FALSE(p.add_value(el(fPerson, "id"), cstring("43"), nullptr));
	EXPECT_NE(fLog.take().find("> Error! Attempt to reassign an ID value (element id in <[Person, "),
		std::string::npos);
	EXPECT_EQ(p.get_value(el(fPerson, "id")), "42");
	// An empty first value leaves the identifier unassigned.
	record q(fPerson);
	EXPECT_TRUE(q.add_value(el(fPerson, "name"), cstring(""), nullptr));
	EXPECT_TRUE(q.add_value(el(fPerson, "name"), cstring("Smith"), nullptr));
	EXPECT_EQ(q.get_identifier().size(), 2u);
	EXPECT_NE(q.debug().find(", , Smith>"), std::string::npos) << q.debug();
	EXPECT_TRUE(q.check_restrictions());
}

TEST_F(ImportRecords, Ordering)
{
	auto a = person("1", "2", ""), b = person("1", "3", ""), c = person("1", "2", ""), ten = person("10", "", ""),
		 nine = person("9", "", "");
	EXPECT_LT(a->compare(b.get()), 0);
	EXPECT_GT(b->compare(a.get()), 0);
	EXPECT_EQ(a->compare(c.get()), 0);
	EXPECT_TRUE(a->equals(c.get()));
	EXPECT_FALSE(a->equals(b.get()));
	EXPECT_EQ(a->compare(a.get()), 0);
	EXPECT_LT(ten->compare(nine.get()), 0);
	// (1, 2) against (1, 2, 0): the shorter is the smaller.
	record longer(fPerson);
	longer.add_value(el(fPerson, "id"), cstring("1"), nullptr);
	longer.add_value(el(fPerson, "name"), cstring("2"), nullptr);
	longer.add_value(el(fPerson, "extra"), cstring("0"), nullptr);
	EXPECT_EQ(a->compare(&longer), -1);
	// Records of two types are never equal and order one way.
	auto x = city("1", "");
	EXPECT_FALSE(a->equals(x.get()));
	EXPECT_EQ(a->compare(x.get()), -x->compare(a.get()));
	EXPECT_TRUE(cmpObjects(a.get(), b.get()));
	EXPECT_FALSE(cmpObjects(b.get(), a.get()));
}

TEST_F(ImportRecords, IndexLists)
{
	cxmltree2::element* cityRef = el(fPerson, "city");
	auto b = city("B", "1"), a1 = city("A", "2"), a2 = city("A", "3");
	cxmltree2::tindexlist list(cityRef);
	EXPECT_EQ(list.find(cstring("A^")), -1);
	list.add(b.get());
	list.add(a1.get());
	list.add(a2.get());
	// A person is no target of the element.
	auto p = person("1", "x", "A");
	list.add(p.get());
	EXPECT_EQ(list.size(), 3u);
	EXPECT_EQ(list.find(cstring("A^")), 0);
	EXPECT_EQ(list.find(cstring("B^")), 2);
	EXPECT_EQ(list.find(cstring("C^")), -1);
	EXPECT_EQ(list.get(0, cstring("A^")), a1.get());
	EXPECT_EQ(list.get(1, cstring("A^")), a2.get());
	EXPECT_EQ(list.get(2, cstring("A^")), nullptr);
	EXPECT_EQ(list.debug().substr(0, 4), "A^: ");
	EXPECT_EQ(cxmltree2::t_index::createIndex(p.get(), cityRef), "A^");
	// Without reference pairs every target has the empty key.
	cxmltree2::tindexlist all(el(fPerson, "all"));
	all.add(b.get());
	all.add(a1.get());
	EXPECT_EQ(all.find(cstring("anything")), 0);
	EXPECT_EQ(all.get(0, cstring("x")), b.get());
	EXPECT_EQ(all.get(1, cstring("x")), a1.get());
}

TEST_F(ImportRecords, Links)
{
	cxmltree2::tindexmap map;
	map.lists.push_back(std::make_unique<cxmltree2::tindexlist>(el(fPerson, "city")));
	auto a1 = city("A", "first"), a2 = city("A", "second"), b = city("B", "other");
	for (record* c : {a1.get(), b.get(), a2.get()})
		map.lists.front()->add(c);
	auto p = person("1", "x", "A");
	EXPECT_TRUE(p->find_references(map));
	EXPECT_EQ(shape(*p), "id(0) name(0) code(0) extra(0) price(0) city(2) city(2) all(0) ");
	EXPECT_TRUE(a1->is_linked());
	EXPECT_TRUE(a2->is_linked());
	EXPECT_FALSE(b->is_linked());
	// No match links nothing; a type without complex elements links nothing.
	auto none = person("2", "y", "Z");
	EXPECT_TRUE(none->find_references(map));
	EXPECT_EQ(shape(*none), "id(0) name(0) code(0) extra(0) price(0) city(0) all(0) ");
	EXPECT_FALSE(b->find_references(map));
	// The holders end in any order: the targets first, the linking record
	// and a copy of it later; nothing is freed twice.
	auto copy = std::make_unique<record>(p.get());
	a1.reset();
	a2.reset();
	p.reset();
	EXPECT_EQ(shape(*copy), "id(0) name(0) code(0) extra(0) price(0) city(2) city(2) all(0) ");
	copy.reset();
	b.reset();
}

TEST_F(ImportRecords, LinkedTargetOutlivesTheLinker)
{
	cxmltree2::tindexmap map;
	map.lists.push_back(std::make_unique<cxmltree2::tindexlist>(el(fPerson, "city")));
	auto a = city("A", "kept");
	map.lists.front()->add(a.get());
	auto p = person("1", "x", "A");
	p->find_references(map);
	p.reset();
	EXPECT_EQ(a->get_value(el(fCity, "label")), "kept");
	EXPECT_EQ(shape(*a), "code(0) label(0) ");
}

TEST_F(ImportTest, DocumentProcessor)
{
	const struct {
		const char* attrs;
		int mode;
		bool cache;
		const char* info;
		bool warned;
	} rows[] = {
		{R"(elaborate="verbose" cache="yes")", 2, true, "<?xml version=\"1.0\"?>", false},
		{R"(cache="FALSE" encoding="utf-8")", 0, true, "<?xml version=\"1.0\" encoding=\"utf-8\"?>", false},
		{R"(cache="false" elaborate="all")", 1, false, "<?xml version=\"1.0\"?>", false},
		{R"(cache="1")", 0, false, "<?xml version=\"1.0\"?>", false},
		{R"(cache="0")", 0, false, "<?xml version=\"1.0\"?>", false},
		{R"(elaborate="Optimize")", 0, false, "<?xml version=\"1.0\"?>", true},
		{"", 0, false, "<?xml version=\"1.0\"?>", false},
	};
	for (const auto& r : rows) {
		pieces p;
		p.document = std::string("<document name=\"catalog\" ") + r.attrs + R"(><sequence>
			<element name="title" type="xsd:string">Hello</element>
			<element name="col">$column</element>
			<element name="n" type="xsd:integer">12abc</element>
			<element name="d" type="xsd:double">$x</element>
			<element name="empty"></element>
			</sequence><sequence><element name="ghost">G</element></sequence></document>)";
		cxmltree2::definition* d = read(p);
		const std::string log = fLog.take();
		ASSERT_NE(d, nullptr) << log;
		cxmltree2::docprocessor* dp = d->get_docprocessor();
		EXPECT_EQ(dp->output_mode(), r.mode) << r.attrs;
		EXPECT_EQ(dp->use_cache(), r.cache) << r.attrs;
		EXPECT_EQ(dp->get_docinfo(), r.info) << r.attrs;
		EXPECT_EQ(log.find("> WARNING! Unknown output mode (attribute elaborate: \"Optimize\")") != std::string::npos,
			r.warned)
			<< r.attrs;
		std::unique_ptr<record> doc(dp->create_document());
		cxmltree2::type* t = d->get_document();
		EXPECT_EQ(doc->get_value(t->get_element("title")), "Hello");
		EXPECT_EQ(doc->get_value(t->get_element("col")), "");
		EXPECT_EQ(doc->get_value(t->get_element("n")), "12");
		EXPECT_EQ(doc->get_value(t->get_element("d")), "0.000000");
		EXPECT_EQ(doc->get_value(t->get_element("empty")), "");
		cxmltree2::ctmpobjects rows2;
		EXPECT_TRUE(dp->fetch_row(&rows2));
		EXPECT_TRUE(rows2.empty());
		EXPECT_FALSE(dp->is_data_available(-1));
		EXPECT_FALSE(dp->is_data_available(3));
	}
}

TEST_F(ImportTest, DefinitionByDataPath)
{
	const struct {
		const char* data;
		const char* desc;
	} rows[] = {
		{"products.xml", "products.tsdl"},
		{"noext", "noext.tsdl"},
		{"x.xml.d/products.xml", "x.xml.d/products.tsdl"},
	};
	std::filesystem::create_directories(dir() + "/x.xml.d");
	for (const auto& r : rows) {
		write(r.desc, pieces().text());
		const std::string data = dir() + "/" + r.data;
		cxmltree2::definition* d =
			cxmltree2::find_definition(cstring(data.c_str()), datapool(), nullptr, nullptr, nullptr);
		ASSERT_NE(d, nullptr) << r.data << "\n" << fLog.take();
		EXPECT_EQ(d->desc_file(), dir() + "/" + r.desc);
		EXPECT_EQ(d->get_dest(), data);
		EXPECT_EQ(cxmltree2::find_definition(cstring(data.c_str()), datapool(), nullptr, nullptr, nullptr), d);
	}
	// A tree over a data file whose description has no data parses the
	// file as usual; the static question answers the same.
	const std::string data = write("products.xml", "<catalog><title>T</title></catalog>");
	EXPECT_FALSE(cxmltree2::is_data_available(cstring(data.c_str()), datapool(), nullptr, nullptr, nullptr));
	cxmltree2 tree(cstring(data.c_str()), datapool(), false, nullptr, nullptr, nullptr);
	cstring err;
	XMLNode* root = tree.parse(err);
	ASSERT_NE(root, nullptr) << err;
	EXPECT_FALSE(tree.is_data_available());
	EXPECT_EQ(tree.import(), nullptr);
}

TEST_F(ImportTest, TreeAsksForTheCurrentDescription)
{
	// A tree over a data file answers by its description as the file is
	// now: one rewritten without data after the tree asked answers no data,
	// whether or not the data path was looked up in between.
	const std::string csv = write("t.csv", "1;a\n");
	const struct {
		const char* name;
		bool lookedUp;
	} rows[] = {{"tree alone", false}, {"looked up in between", true}};
	for (const auto& r : rows) {
		const std::string base = std::string("t_") + (r.lookedUp ? "1" : "0");
		pieces withData, without;
		withData.services =
			"<service type=\"csv\" id=\"1\"><locations><path>" + csv + "</path></locations><types/></service>";
		const std::string desc = write(base + ".tsdl", withData.text());
		const std::string data = write(base + ".xml", "<catalog><title>T</title></catalog>");
		cxmltree2 tree(cstring(data.c_str()), datapool(), false, nullptr, nullptr, nullptr);
		EXPECT_TRUE(tree.is_data_available()) << r.name;
		write(base + ".tsdl", without.text());
		std::filesystem::last_write_time(desc, std::filesystem::file_time_type::clock::now() + std::chrono::hours(2));
		if (r.lookedUp) {
			EXPECT_FALSE(cxmltree2::is_data_available(cstring(data.c_str()), datapool(), nullptr, nullptr, nullptr))
				<< r.name;
		}
		EXPECT_FALSE(tree.is_data_available()) << r.name;
		EXPECT_EQ(tree.get_definition_mtime(), cfile(cstring(desc.c_str())).get_date(cfile::modified)) << r.name;
	}
}

}  // namespace

namespace {

TEST_F(ImportTest, DataFileObserver)
{
	// A description whose CSV data is older than the data file.
	const std::string csv = write("o.csv", "1;a\n");
	pieces p;
	p.services = "<service type=\"csv\"><locations><path>" + csv + "</path></locations><types/></service>";
	const std::string desc = write("o.tsdl", p.text());
	const std::string data = write("o.xml", "<catalog><title>T</title></catalog>");
	const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
	std::filesystem::last_write_time(csv, old);
	std::filesystem::last_write_time(desc, old);
	cxmls cache;
	cxmldatafile df(1, 1, cstring(data.c_str()), cstring("o"), cstring(), cstring(desc.c_str()), -1, -1);
	df.mtime = datetime::zero();
	auto* observer = new xml_observer(&df);
	EXPECT_EQ(observer->onOpen(nullptr, nullptr), 1);
	const struct {
		const char* name;
		bool withCache;
		bool newerData;
		SInt32 result;
	} rows[] = {
		{"current file", true, false, 0},
		{"data newer than the file", true, true, 1},
		{"no tree cache", false, false, 1},
	};
	for (const auto& r : rows) {
		std::filesystem::last_write_time(csv,
			r.newerData ? std::filesystem::file_time_type::clock::now() + std::chrono::hours(48) : old);
		cxmltree engine(cstring(data.c_str()), datapool(), false, r.withCache ? &cache : nullptr, nullptr, nullptr,
			nullptr, cxml::kParserDefault);
		EXPECT_EQ(observer->onOpen(&engine, nullptr), r.result) << r.name;
		if (r.withCache) {
			EXPECT_EQ(engine.parser, nullptr) << r.name;
		}
	}
	// Without a description: 1.
	cxmldatafile none(2, 1, cstring(data.c_str()), cstring("n"), cstring(), cstring((dir() + "/x.tsdl").c_str()), -1,
		-1);
	auto* lost = new xml_observer(&none);
	cxmltree engine(cstring(data.c_str()), datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	EXPECT_EQ(lost->onOpen(&engine, nullptr), 1);
	EXPECT_GE(xml_observer::count(), 2u);
	observer->df = nullptr;
	lost->df = nullptr;
}

}  // namespace
