// The description reader and the cache: one row per edge case of the
// format (versions, missing parts, duplicate names, flags, prefixes,
// references, facets, services, log levels) with the messages it writes;
// the cache answers the same definition until the file changes.

#include <filesystem>

#include "import/processor.h"
#include "import_fixture.h"

using importtest::ImportTest;
using importtest::pieces;

namespace {

struct reader_row {
	const char* name;
	void (*edit)(pieces& p);
	bool valid;
	std::vector<std::string> logged;
	std::vector<std::string> notLogged;
};

const reader_row kReaderRows[] = {
	{"version 1.0", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1.0" log="1")"; },
		true, {"> Import description version 1.0"}, {}},
	{"version 1.01", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1.01")"; },
		false, {"> Error! Version mismatch, installed: 1.0, required: 1.0\n", "failed!"}, {}},
	{"version 2", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="2")"; }, false,
		{"> Error! Version mismatch, installed: 1.0, required: 2.0"}, {}},
	{"version abc", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="abc" log="1")"; },
		true, {"> Import description version 0.0"}, {}},
	{"no version", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema")"; }, false,
		{"> Error! Missing element \"version\" "}, {"> Error! Missing element \"types\""}},
	{"no schema", [](pieces& p) { p.whole = R"(<tsdl version="1"><types><other/></types></tsdl>)"; }, false,
		{"> Error! Missing element \"schema\""}, {}},
	{"duplicate dropped, other type kept",
		[](pieces& p) {
			p.schema += R"(<xsd:complexType name="twice"><xsd:sequence><xsd:element name="a"/><xsd:element name="a"/>
				<xsd:element name="b"/></xsd:sequence></xsd:complexType>)";
		},
		true, {"> Error! Duplicate element name \"a\" in type \"twice\""}, {}},
	{"element without name",
		[](pieces& p) {
			p.schema += R"(<xsd:complexType name="n"><xsd:sequence><xsd:element type="xsd:string"/>
				<xsd:element name="2024"/><xsd:element name="kept"/></xsd:sequence></xsd:complexType>)";
		},
		true, {"> Error! Missing attribute \"name\" in element definition"}, {}},
	{"unknown processContents",
		[](pieces& p) {
			p.schema += R"(<xsd:complexType name="pc"><xsd:sequence><xsd:element name="a" processContents="tight"/>
				</xsd:sequence></xsd:complexType>)";
		},
		true, {"> WARNING! Unknown instruction \"tight\" for attribute processContents"}, {}},
	{"unresolved type",
		[](pieces& p) {
			p.schema += R"(<xsd:complexType name="u"><xsd:sequence><xsd:element name="a" type="integer"/>
				<xsd:element name="b" type="ghost"/></xsd:sequence></xsd:complexType>)";
		},
		false,
		{"> Error! Cant resolve type \"integer\" in element \"a\", type \"u\"",
			"> Error! Cant resolve type \"ghost\" in element \"b\", type \"u\"",
			"> Error! Some type definitions are not valid"},
		{}},
	{"unresolved reference",
		[](pieces& p) {
			p.schema += R"(<xsd:complexType name="r"><xsd:sequence><xsd:element name="k"/>
				<xsd:element name="p" type="product"><xsd:restriction base="xs:reference">
				<reference source="k" target="missing"/></xsd:restriction></xsd:element></xsd:sequence></xsd:complexType>)";
		},
		false, {"> Error! Cant resolve reference source in element \"p\""}, {}},
	{"document without sequence", [](pieces& p) { p.document = R"(<document name="doc"/>)"; }, false,
		{"> Error! Missing element \"sequence\" in complexType \"doc\"", "> Error! document could not be initialized!"},
		{}},
	{"no document", [](pieces& p) { p.document.clear(); }, false, {"> Error! No document defined"}, {}},
	{"no service", [](pieces& p) { p.services.clear(); }, false,
		{"> Error! Missing element \"service\". No services found!"}, {}},
	{"CSV in capitals", [](pieces& p) { p.services = R"(<service name="S" type="CSV"/>)"; }, false,
		{"> Error! Unknown service type (CSV) for service \"S\" in ", "> Error! Initializing import service \""}, {}},
	{"service without type", [](pieces& p) { p.services = R"(<service/>)"; }, false,
		{"> Error! No service type defined for service \"Unnamed Service\" in "}, {}},
	{"two services one id",
		[](pieces& p) { p.services += p.services; },
		true, {"> Found 2 service description(s)", "> Initialized 2 service(s)"}, {}},
	{"log 0", [](pieces& p) { p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1")"; }, true,
		{"> Found import service description at ", "> Succesfully parsed "},
		{"> Set Debug level", "> Import description version", "<Definition>", "> (CSV)"}},
};

}  // namespace

TEST_F(ImportTest, ReaderEdgeCases)
{
	for (const reader_row& r : kReaderRows) {
		pieces p;
		r.edit(p);
		cxmltree2::definition* d = read(p);
		const std::string log = fLog.take();
		EXPECT_EQ(d != nullptr, r.valid) << r.name << "\n" << log;
		for (const std::string& t : r.logged)
			EXPECT_NE(log.find(t), std::string::npos) << r.name << ": " << t << "\n" << log;
		for (const std::string& t : r.notLogged)
			EXPECT_EQ(log.find(t), std::string::npos) << r.name << ": " << t << "\n" << log;
	}
}

TEST_F(ImportTest, ElementSettings)
{
	pieces p;
	p.schema += R"(<xsd:complexType name="e"><xsd:sequence>
		<xsd:element name="plain"/>
		<xsd:element name="bounded" minOccurs="2" maxOccurs="5"/>
		<xsd:element name="open" maxOccurs="unbounded"/>
		<xsd:element name="yes" idPart="yes"/><xsd:element name="one" idPart="1"/>
		<xsd:element name="False" idPart="False"/><xsd:element name="no" idPart="false"/>
		<xsd:element name="zero" idPart="0" processOnly="true"/>
		<xsd:element name="int" type="xsd:integer" processContents="strict"/>
		<xsd:element name="ref" type="product"><xsd:restriction base="xs:reference">
			<reference source="int" target="id"/></xsd:restriction></xsd:element>
		<xsd:element name="str" type="product"><xsd:restriction base="string">
			<reference source="int" target="id"/></xsd:restriction></xsd:element>
		<xsd:element name="facets"><xsd:restriction><xsd:pattern value="^a"/><xsd:length value="3"/>
			<xsd:enumeration value="x"/><xsd:minLength/></xsd:restriction></xsd:element>
		</xsd:sequence></xsd:complexType>)";
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr) << fLog.take();
	const cxmltree2::type* t = d->get_type("e");
	ASSERT_NE(t, nullptr);
	auto el = [t](const char* n) { return t->get_element(n); };
	EXPECT_EQ(el("plain")->minOccurs, -1);
	EXPECT_EQ(el("plain")->maxOccurs, -1);
	EXPECT_EQ(el("plain")->typeName, "xsd:string");
	EXPECT_FALSE(el("plain")->is_complextype());
	EXPECT_EQ(el("bounded")->maxOccurs, 5);
	EXPECT_EQ(el("open")->maxOccurs, -1);
	const struct {
		const char* name;
		bool id;
	} ids[] = {{"yes", true}, {"one", true}, {"False", true}, {"no", false}, {"zero", false}, {"plain", false}};
	for (const auto& i : ids)
		EXPECT_EQ(el(i.name)->is_id(), i.id) << i.name;
	EXPECT_FALSE(el("zero")->do_output());
	EXPECT_EQ(el("int")->pi, cxmltree2::element::kStrict);
	ASSERT_TRUE(el("ref")->has_references());
	EXPECT_EQ(el("ref")->references->size(), 1u);
	EXPECT_EQ(el("ref")->references->front()->get_target(), d->get_type("product")->get_element("id"));
	EXPECT_FALSE(el("str")->has_references());
	ASSERT_TRUE(el("facets")->restrictions);
	EXPECT_EQ(el("facets")->restrictions->size(), 2u);
	EXPECT_TRUE(el("facets")->validate(cstring("abc")));
	EXPECT_FALSE(el("facets")->validate(cstring("abcd")));
	EXPECT_FALSE(el("facets")->validate(cstring("bcd")));
	EXPECT_NE(el("plain")->debug().find("Array? probably no"), std::string::npos);
	EXPECT_NE(el("bounded")->debug().find("Array? probably yes"), std::string::npos);
	EXPECT_NE(el("yes")->debug().find("* Name: yes"), std::string::npos);
	// The debug dump holds every part.
	const cstring dump = d->debug();
	for (const char* part : {"File: ", "<TYPE>", "<DOCUMENT>", "<SERVICE>", "<PROCESSOR>", "Restriction: pattern = ^a",
			 "Restriction: length = 3", "Reference: e:int => product:id"})
		EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

TEST_F(ImportTest, NamespacePrefixes)
{
	pieces p;
	p.root = R"(xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsd="urn:other" version="1")";
	p.schema = R"(<xs:complexType name="string"><xs:sequence><xs:element name="s" type="xs:string"/>
		<xs:element name="c" type="xsd:string"/></xs:sequence></xs:complexType>)";
	p.services = R"(<service name="S" type="csv"><types/></service>)";
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr) << fLog.take();
	EXPECT_EQ(d->xsd_prefix(), "xs");
	const cxmltree2::type* t = d->get_type("string");
	EXPECT_FALSE(t->get_element("s")->is_complextype());
	EXPECT_TRUE(t->get_element("c")->is_complextype());
	EXPECT_EQ(t->get_element("c")->elementType, t);
	EXPECT_EQ(t->get_element("c")->xsdType, cxmltree2::XSD_SimpleType::kString);
}

TEST_F(ImportTest, CacheReadsOnceUntilTheFileChanges)
{
	const std::string path = write("c.tsdl", pieces().text());
	const cstring p(path.c_str());
	cxmltree2::definition* first = cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr);
	ASSERT_NE(first, nullptr);
	EXPECT_NE(fLog.take().find("> Found import service description at " + path), std::string::npos);
	EXPECT_EQ(cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr), first);
	EXPECT_EQ(fLog.take(), "");
	// A file touched later is read again.
	std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::hours(2));
	cxmltree2::definition* again = cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr);
	ASSERT_NE(again, nullptr);
	EXPECT_NE(fLog.take().find("> Found import service description at"), std::string::npos);
	EXPECT_EQ(cxmltree2::cache_size(), 1u);
	// A missing file: null, nothing written, cached; read once it exists.
	const std::string later = dir() + "/later.tsdl";
	const cstring l(later.c_str());
	EXPECT_EQ(cxmltree2::load_definition(l, datapool(), nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(cxmltree2::load_definition(l, datapool(), nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(fLog.take(), "");
	EXPECT_EQ(cxmltree2::cache_size(), 2u);
	write("later.tsdl", pieces().text());
	std::filesystem::last_write_time(later, std::filesystem::file_time_type::clock::now() + std::chrono::hours(2));
	EXPECT_NE(cxmltree2::load_definition(l, datapool(), nullptr, nullptr, nullptr), nullptr);
	// An invalid description reports once.
	pieces bad;
	bad.services.clear();
	const std::string b = write("bad.tsdl", bad.text());
	fLog.take();
	EXPECT_EQ(cxmltree2::load_definition(cstring(b.c_str()), datapool(), nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(cxmltree2::load_definition(cstring(b.c_str()), datapool(), nullptr, nullptr, nullptr), nullptr);
	const std::string log = fLog.take();
	EXPECT_EQ(log.find("No services found"), log.rfind("No services found"));
	// The import run makes no document.
	EXPECT_EQ(cxmltree2::import(p, datapool(), nullptr, nullptr, nullptr, p, -1, -1), nullptr);
}

TEST_F(ImportTest, CacheTellsARewrittenFileByItsVersion)
{
	// A description that another takes the place of under the same
	// modification time (copied with its time kept, or written in the second
	// the first was read in) is read again; so is one that appears where
	// none was, with a time before it was first asked for.
	const std::string csv = write("v.csv", "1;a\n");
	auto service = [&](const char* id) {
		return "<service type=\"csv\" id=\"" + std::string(id) + "\"><locations><path>" + csv +
			"</path></locations><types/></service>";
	};
	pieces one, two;
	one.services = service("1");
	two.services = service("2");
	const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
	const struct {
		const char* name;
		bool existed;
	} rows[] = {{"rewritten", true}, {"appeared", false}};
	for (const auto& r : rows) {
		const std::string path = dir() + "/" + r.name + ".tsdl";
		const cstring p(path.c_str());
		if (r.existed) {
			write(std::string(r.name) + ".tsdl", one.text());
			std::filesystem::last_write_time(path, old);
			cxmltree2::definition* d = cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr);
			ASSERT_NE(d, nullptr) << r.name;
			EXPECT_TRUE(d->is_data_available(1, -1)) << r.name;
		} else
			EXPECT_EQ(cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr), nullptr) << r.name;
		write(std::string(r.name) + ".tsdl", two.text());
		std::filesystem::last_write_time(path, old);
		cxmltree2::definition* d = cxmltree2::load_definition(p, datapool(), nullptr, nullptr, nullptr);
		ASSERT_NE(d, nullptr) << r.name;
		EXPECT_FALSE(d->is_data_available(1, -1)) << r.name;
		EXPECT_TRUE(d->is_data_available(2, -1)) << r.name;
	}
}

TEST_F(ImportTest, DataQuestions)
{
	const std::string csv = write("p.csv", "a;b\n");
	pieces p;
	p.services = "<service name=\"one\" type=\"csv\" id=\"3\"><locations><path id=\"7\">" + dir() +
		"/none.csv</path></locations><types/></service><service name=\"two\" type=\"csv\" id=\"3\"><locations><path>" +
		csv + "</path></locations><types/></service>";
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr) << fLog.take();
	EXPECT_TRUE(d->is_data_available(-1, -1));
	// Service 3 is the first with data; the source id is not looked at.
	EXPECT_TRUE(d->is_data_available(3, 7));
	EXPECT_EQ(d->find_service(3)->value, "two");
	EXPECT_FALSE(d->is_data_available(-1, 7));
	EXPECT_FALSE(d->is_data_available(4, -1));
	EXPECT_EQ(d->get_data_mtime(3, -1), cfile(cstring(csv.c_str())).get_date(cfile::modified));
	const datetime before = datetime::now();
	EXPECT_GE(d->get_data_mtime(4, -1), before);
}
