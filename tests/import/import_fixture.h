#pragma once
// Test helpers of the import tests: descriptions written as files of a
// temporary folder and read through the description cache, the main log
// they write into, and a description made of replaceable pieces. The cache
// is emptied when a test ends.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../common/main_log.h"
#include "../common/temp_dir.h"
#include "db/datapool.h"
#include "import/cxmltree2.h"
#include "import/definition.h"
#include "import/schema.h"

namespace importtest {

// The pieces of a description; each replaces its part of the default.
struct pieces {
	std::string root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1" log="1")";
	std::string schema = R"(<xsd:complexType name="product"><xsd:sequence>
		<xsd:element name="id" type="xsd:integer" idPart="true"/>
		<xsd:element name="name" type="xsd:string"/>
		</xsd:sequence></xsd:complexType>)";
	std::string document = R"(<document name="catalog"><sequence><element name="title">T</element></sequence></document>)";
	std::string services = R"(<service name="S" type="csv" id="1"><locations><path>/none/p.csv</path></locations>
		<types><type name="product"><element name="id">$0</element></type></types></service>)";

	std::string whole;  // the whole text instead, when set

	std::string text() const
	{
		if (!whole.empty())
			return whole;
		return "<tsdl " + root + "><types><xsd:schema>" + schema + "</xsd:schema></types>" + document + services +
			"</tsdl>";
	}
};

class ImportTest : public testing::Test {
protected:
	testutil::temp_dir fDir{"vomra_import"};
	MainLog fLog;
	int fCount = 0;

	void TearDown() override { cxmltree2::clear_cache(); }

	std::string dir() const { return fDir.path(); }

	// A file of the folder with that text; its path.
	std::string write(const std::string& name, const std::string& text)
	{
		const std::string path = dir() + "/" + name;
		std::ofstream(path, std::ios::binary) << text;
		return path;
	}

	// The description read from a new file (null when it is not valid).
	cxmltree2::definition* read(const std::string& text)
	{
		const std::string path = write("d" + std::to_string(++fCount) + ".tsdl", text);
		return cxmltree2::load_definition(cstring(path.c_str()), datapool(), nullptr, nullptr, nullptr);
	}
	cxmltree2::definition* read(const pieces& p) { return read(p.text()); }
};

}  // namespace importtest
