// The processors: value units through the value pipeline (script units run
// by the real interpreter), the CSV processor with its settings, columns and
// row reader, and the folder processor on a temporary tree.

#include <filesystem>

#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "import/csvimport.h"
#include "import/fsimport.h"
#include "import/processor.h"
#include "import/tmpobject.h"
#include "import_fixture.h"
#include "xml/xmlnode.h"

using importtest::ImportTest;
using importtest::pieces;

namespace {

// A CSV service over path with settings (the inside of its header) and the
// units of type product.
std::string csv_service(const std::string& path, const std::string& header, const std::string& units,
	const std::string& extra = "")
{
	return "<service name=\"S\" type=\"csv\" id=\"1\"><header>" + header + "</header><locations><path>" + path +
		"</path>" + extra + "</locations><types><type name=\"product\">" + units + "</type></types></service>";
}

template <class T>
T* processor_of(cxmltree2::definition* d, size_t i = 0)
{
	return dynamic_cast<T*>(d->get_services().at(i)->proc.get());
}

// The values of the records of one fetch, "element=value" joined by blanks.
std::string values(const cxmltree2::ctmpobjects& rows)
{
	std::string s;
	for (cxmltree2::tmpobject* r : rows) {
		for (const auto& e : r->get_type()->elements)
			s += std::string(e->name) + "=" + std::string(r->get_value(e.get())) + " ";
		delete r;
	}
	return s;
}

TEST_F(ImportTest, ValueUnits)
{
	const testutil::services_scope services;
	const testutil::Quiet quiet;  // the failing scripts' alerts
	const std::string csv = write("p.csv", "10;Pen;2.5\n20;Ink;3\n");
	pieces p;
	p.schema = R"(<xsd:complexType name="product"><xsd:sequence>
		<xsd:element name="id"/><xsd:element name="name"/><xsd:element name="a&quot;b"/>
		<xsd:element name="s"/><xsd:element name="r"/><xsd:element name="src"/><xsd:element name="m"/>
		<xsd:element name="el"/><xsd:element name="ty"/><xsd:element name="bad"/><xsd:element name="none"/>
		<xsd:element name="fail"/><xsd:element name="big"/><xsd:element name="leftover"/>
		</xsd:sequence></xsd:complexType>)";
	p.services = csv_service(csv, "",
		R"(<element name="id">$0</element>
		<element name="name" env="all"><?cscript int main () { char * v = stringlist::first (gRow); stringlist::next (gRow); strcpy (gXML, stringlist::next (gRow)); strcat (gXML, "/"); strcat (gXML, itoa (gRowIndex)); strcat (gXML, "/"); strcat (gXML, itoa (gSerial)); strcat (gXML, "/"); strcat (gXML, gTarget); return 0; }?></element>
		<element name="a&quot;b"><?cscript int main () { strcpy (gXML, gTarget); return 0; }?></element>
		<element name="s"><?env serial?></element><element name="r"><?env row?></element>
		<element name="src"><?env source?></element><element name="m"><?env mtime?></element>
		<element name="el"><?env element?></element><element name="ty"><?env type?></element>
		<element name="bad"><?env ROW?></element>
		<element name="none" env="none"><?cscript int main () { strcpy (gXML, "plain"); return 0; }?></element>
		<element name="fail"><?cscript int main () { strcpy (gXML, "part"); nosuchfunction (); return 0; }?></element>
		<element name="big"><?cscript int main () { int i = 0; for (i = 0; i < 20000; i = i + 1) gXML[i] = 'x'; return 0; }?></element>
		<element name="leftover"><?cscript int main () { int k = 0; return 0; }?></element>)");
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr) << fLog.take();
	auto* proc = processor_of<csvimportproc>(d);
	ASSERT_TRUE(proc->is_valid());
	cstring path;
	bool exists = false;
	ASSERT_TRUE(proc->open(-1, cstring(), path, exists));
	cxmltree2::ctmpobjects rows;
	ASSERT_TRUE(proc->fetch_row(&rows));
	ASSERT_EQ(rows.size(), 1u);
	cxmltree2::tmpobject* r = rows.front();
	auto v = [&](const char* n) { return std::string(r->get_value(r->get_type()->get_element(n))); };
	EXPECT_EQ(v("id"), "10");
	EXPECT_EQ(v("name"), "2.5/1/1/name");
	EXPECT_EQ(v("a\"b"), "a\"b");
	EXPECT_EQ(v("s"), "2");
	EXPECT_EQ(v("r"), "2");
	EXPECT_EQ(v("src"), "0");
	EXPECT_EQ(v("m").size(), 14u);
	EXPECT_EQ(v("el"), "el");
	EXPECT_EQ(v("ty"), "product");
	EXPECT_EQ(v("bad"), "");
	EXPECT_EQ(v("none"), "plain");
	// A failing script gives no value to a row record; a script writing
	// beyond the buffer fails and overruns nothing; the buffer is emptied
	// before each script.
	EXPECT_EQ(v("fail"), "");
	EXPECT_EQ(v("big"), "");
	EXPECT_EQ(v("leftover"), "");
	values(rows);
	// The failing script's partial output still reaches the caller.
	cxmltree2::unit* failing = proc->get_templates().front()->units[11].get();
	cstring out;
	EXPECT_FALSE(proc->get_value(failing, out));
	EXPECT_EQ(out, "part");
	// The preamble: only what the environment level shows.
	cxmltree2::unit* none = proc->get_templates().front()->units[10].get();
	const std::string pre = proc->script_preamble(none, 5, 6);
	EXPECT_EQ(pre.find("gRowIndex"), std::string::npos);
	EXPECT_EQ(pre.find("gRow "), std::string::npos);
	EXPECT_NE(pre.find("char * gXML = 5;"), std::string::npos);
	EXPECT_NE(pre.find("gDocumentID[]"), std::string::npos);
	const std::string all = proc->script_preamble(proc->get_templates().front()->units[1].get(), 5, 6);
	EXPECT_NE(all.find("List gRow = 6;"), std::string::npos);
	EXPECT_NE(proc->script_preamble(proc->get_templates().front()->units[2].get(), 5, 6).find("\"a\\\"b\""),
		std::string::npos);
	// Static and null units.
	cstring s;
	EXPECT_FALSE(proc->get_value(nullptr, s));
	proc->close();
}

TEST_F(ImportTest, CSVSettings)
{
	const struct {
		const char* header;
		short field, line, quote;
		bool hasHeader, trim;
		CFStringBuiltInEncodings enc;
	} rows[] = {
		{"", 59, -13, 34, false, false, kCFStringEncodingMacRoman},
		{R"(<fielddelimiter>ab</fielddelimiter><linedelimiter>LF</linedelimiter><quote>'</quote>)", 'a', 10, '\'',
			false, false, kCFStringEncodingMacRoman},
		{R"(<fielddelimiter>TAB</fielddelimiter><linedelimiter>CR</linedelimiter><quote></quote>)", 'T', 13, 0,
			false, false, kCFStringEncodingMacRoman},
		{R"(<fielddelimiter>CRLF</fielddelimiter><header>yes</header><trim>1</trim><encoding>UTF-8</encoding>)", -13,
			-13, 34, true, true, kCFStringEncodingMacRoman},
		{R"(<header>TRUE</header><encoding>utf8</encoding>)", 59, -13, 34, true, false, kCFStringEncodingUTF8},
		{R"(<header>false</header><trim>0</trim><encoding>latin1</encoding>)", 59, -13, 34, false, false,
			kCFStringEncodingISOLatin1},
		{R"(<header></header><encoding>iso-8859-1</encoding>)", 59, -13, 34, false, false, kCFStringEncodingISOLatin1},
	};
	for (const auto& r : rows) {
		pieces p;
		p.services = csv_service("/none.csv", r.header, "");
		cxmltree2::definition* d = read(p);
		ASSERT_NE(d, nullptr) << fLog.take();
		auto* proc = processor_of<csvimportproc>(d);
		EXPECT_EQ(proc->fielddelimiter, r.field) << r.header;
		EXPECT_EQ(proc->linedelimiter, r.line) << r.header;
		EXPECT_EQ(proc->quote, r.quote) << r.header;
		EXPECT_EQ(proc->header, r.hasHeader) << r.header;
		EXPECT_EQ(proc->trim, r.trim) << r.header;
		EXPECT_EQ(proc->enc, r.enc) << r.header;
	}
	pieces p;
	p.services = csv_service("/none.csv", "", "");
	cxmltree2::definition* d = read(p);
	EXPECT_EQ(processor_of<csvimportproc>(d)->debug(),
		"CSV import processor\nFielddelimiter: 59\nLine: -13\nQuote: 34\nHeader: 0\nTrim: 0");
}

TEST_F(ImportTest, CSVLocationsAndMappings)
{
	const std::string csv = write("l.csv", "x\n");
	pieces p;
	p.services = "<service type=\"csv\"><locations><path>" + dir() + "/none.csv</path><path id=\"7\">" + csv +
		"</path></locations><types><type name=\"product\"><element name=\"id\">$3</element>"
		"<element name=\"name\">$\"Price\"</element></type><type name=\"product\"><element name=\"id\">$Price</element>"
		"</type></types></service>";
	p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1" log="2")";
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr);
	const std::string log = fLog.take();
	EXPECT_NE(log.find("> (CSV): added location \"" + csv + "\""), std::string::npos);
	EXPECT_NE(log.find("> Error! (CSV) Failed to determine column in command \"Price\""), std::string::npos);
	auto* proc = processor_of<csvimportproc>(d);
	std::vector<SInt32> ids;
	clist_iterator<IDValue> it(proc->get_sources());
	for (IDValue* l = it.first(); l; l = it.next())
		ids.push_back(l->key);
	EXPECT_EQ(ids, (std::vector<SInt32>{0, 7}));
	EXPECT_TRUE(proc->is_data_available(-1));
	EXPECT_TRUE(proc->is_data_available(7));
	EXPECT_FALSE(proc->is_data_available(0));
	EXPECT_FALSE(proc->is_data_available(9));
	auto* u0 = dynamic_cast<csvimportproc::csvunit*>(proc->get_templates()[0]->units[0].get());
	auto* u1 = dynamic_cast<csvimportproc::csvunit*>(proc->get_templates()[0]->units[1].get());
	auto* u2 = dynamic_cast<csvimportproc::csvunit*>(proc->get_templates()[1]->units[0].get());
	EXPECT_EQ(u0->columnIndex, 3);
	EXPECT_EQ(u1->columnIndex, -1);
	EXPECT_EQ(u1->columnName, "Price");
	EXPECT_EQ(u2->columnIndex, -1);
	EXPECT_EQ(u2->columnName, "");
	// An unknown second type keeps the first template and is invalid.
	pieces q;
	q.services = "<service type=\"csv\"><types><type name=\"product\"/><type name=\"ghost\"/></types></service>";
	cxmltree2::definition* e = read(q);
	ASSERT_NE(e, nullptr);
	EXPECT_NE(fLog.take().find("> Error! (CSV) Undefined type \"ghost\""), std::string::npos);
	EXPECT_FALSE(processor_of<csvimportproc>(e)->is_valid());
	EXPECT_EQ(processor_of<csvimportproc>(e)->get_templates().size(), 1u);
}

TEST_F(ImportTest, CSVRows)
{
	// A header row names the columns; a short row gives no value.
	const std::string csv = write("r.csv", "\n\nid;name;price\n1;Pen;2.5\n2\n");
	pieces p;
	p.root = R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" version="1" log="3")";
	p.services = csv_service(csv, "<header>true</header>",
		R"(<element name="id">$"id"</element><element name="name">$1</element>)");
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr);
	auto* proc = processor_of<csvimportproc>(d);
	cstring path;
	bool exists = false;
	ASSERT_TRUE(proc->open(-1, cstring(), path, exists));
	EXPECT_TRUE(exists);
	EXPECT_EQ(proc->get_current_source(), 0);
	cxmltree2::ctmpobjects rows;
	ASSERT_TRUE(proc->fetch_row(&rows));
	EXPECT_EQ(values(rows), "id=1 name=Pen ");
	rows.clear();
	ASSERT_TRUE(proc->fetch_row(&rows));
	EXPECT_EQ(values(rows), "id=2 name= ");
	rows.clear();
	EXPECT_FALSE(proc->fetch_row(&rows));
	EXPECT_TRUE(rows.empty());
	EXPECT_EQ(proc->serial(), 2);
	const std::string log = fLog.take();
	EXPECT_NE(log.find("> Read 28 bytes from \""), std::string::npos) << log;
	EXPECT_NE(log.find("r.csv\""), std::string::npos) << log;
	EXPECT_NE(log.find("> (CSV) Row #0 / 3 columns"), std::string::npos) << log;
	EXPECT_NE(log.find("> (CSV) Row #3 / 0 columns"), std::string::npos) << log;
	proc->close();
	EXPECT_EQ(proc->row(), 0);
	EXPECT_EQ(proc->get_env(), nullptr);
}

// The row reader over a file with the settings of a processor.
struct reader_case {
	const char* name;
	std::string bytes;
	const char* settings;
	std::vector<std::vector<std::string>> rows;
};

TEST_F(ImportTest, RowReader)
{
	const std::string big(20000, 'v');
	std::string wide;
	for (int i = 0; i < 1500; ++i)
		wide += (i ? ";" : "") + std::to_string(i);
	const reader_case cases[] = {
		{"plain", "a;b;c\n", "", {{"a", "b", "c"}}},
		{"empty values", "a;;b\n;a\na;b;\n;\n", "", {{"a", "", "b"}, {"", "a"}, {"a", "b"}, {""}}},
		{"quotes", "a;\"b;c\";d\n\"x\"\"y\"\nab\"c;d\"e\n\"\";z\n", "",
			{{"a", "b;c", "d"}, {"x\"\"y"}, {"ab\"c;d\"e"}, {"", "z"}}},
		{"line breaks in quotes", "\"a\nb\";c\r\n\r\n\rd\n", "", {{"a\nb", "c"}, {"d"}}},
		{"no final break", "a;b", "", {{"a", "b"}}},
		{"LF only keeps CR", "a;b\r\nc\n", "<linedelimiter>LF</linedelimiter>", {{"a", "b\r"}, {"c"}}},
		{"trim", " a ;\" a \";  \"a\"  ;   \n", "<trim>true</trim>", {{"a", "a", "\"a\"", ""}}},
		{"blank lines first", "\n\r\na\n", "", {{"a"}}},
		{"mac roman", "\x8A;\xE4\n", "", {{"\xC3\xA4", "\xE2\x80\xB0"}}},
		{"latin 1", "\xE4;\x80\n", "<encoding>latin1</encoding>", {{"\xC3\xA4", "\xC2\x80"}}},
		{"utf-8 kept", "\xC3\xA4;<0x00E4>\n", "<encoding>utf-8</encoding>", {{"\xC3\xA4", "<0x00E4>"}}},
		{"tagged escape", "<0x00E4>\n", "", {{"\xC3\xA4"}}},
		{"zero byte ends", std::string("a;b\0c\n", 6), "", {{"a", "b"}}},
		{"unclosed quote", "a;\"b;c\nd", "", {{"a", "\"b;c\nd"}}},
		{"byte order mark", "\xEF\xBB\xBFx\n", "<encoding>utf-8</encoding>", {{"\xEF\xBB\xBFx"}}},
		{"20,000 bytes", big + ";b\n", "", {{big, "b"}}},
		{"empty file", "", "", {}},
	};
	for (const reader_case& c : cases) {
		const std::string path = write("rr.csv", c.bytes);
		pieces p;
		p.services = csv_service(path, c.settings, "");
		cxmltree2::definition* d = read(p);
		ASSERT_NE(d, nullptr) << c.name;
		auto* proc = processor_of<csvimportproc>(d);
		csvimportproc::csvreader reader(d, proc, cfile(cstring(path.c_str())));
		std::vector<std::vector<std::string>> got;
		while (reader.next_row()) {
			std::vector<std::string> row;
			for (SInt32 i = 0; i < reader.row_size(); ++i)
				row.push_back(*reader.value_at(i));
			got.push_back(row);
		}
		EXPECT_EQ(got, c.rows) << c.name;
		EXPECT_FALSE(reader.next_row()) << c.name;
	}
	// 1,500 values: the first 1,024 by the array, the rest through the list.
	const std::string path = write("wide.csv", wide + "\n");
	pieces p;
	p.services = csv_service(path, "", "");
	cxmltree2::definition* d = read(p);
	csvimportproc::csvreader reader(d, processor_of<csvimportproc>(d), cfile(cstring(path.c_str())));
	ASSERT_TRUE(reader.next_row());
	EXPECT_EQ(reader.row_size(), 1500);
	for (SInt32 i : {0, 1023, 1024, 1499})
		EXPECT_EQ(*reader.value_at(i), std::to_string(i));
	EXPECT_EQ(reader.value_at(1500), nullptr);
	// A missing file and a folder give no rows.
	csvimportproc::csvreader missing(d, processor_of<csvimportproc>(d), cfile(cstring((dir() + "/x.csv").c_str())));
	EXPECT_FALSE(missing.next_row());
	csvimportproc::csvreader folder(d, processor_of<csvimportproc>(d), cfile(cstring(dir().c_str())));
	EXPECT_FALSE(folder.next_row());
}

TEST_F(ImportTest, FolderProcessor)
{
	const std::string base = dir() + "/data/in";
	std::filesystem::create_directories(base + "/sub");
	std::filesystem::create_directories(base + "/skip");
	write("data/in/a.b.txt", "12345");
	write("data/in/.profile", "");
	write("data/in/sub/c.csv", "");
	write("data/in/sub/d.txt", "");
	write("data/in/skip/e.csv", "");
	std::filesystem::create_directory_symlink(base, base + "/sub/loop");
	auto walk = [&](const std::string& header, bool recursive) {
		std::vector<std::string> out;
		pieces p;
		p.schema = R"(<xsd:complexType name="file"><xsd:sequence><xsd:element name="name"/>
			</xsd:sequence></xsd:complexType>)";
		p.services = "<service type=\"fs\"><header>" + header + "</header><locations><path recursive=\"" +
			(recursive ? "1" : "false") + "\">" + base +
			"</path></locations><types><type name=\"file\"><element name=\"name\">$name</element></type>"
			"<type name=\"file\"><element name=\"name\">$serial</element></type></types></service>";
		cxmltree2::definition* d = read(p);
		EXPECT_NE(d, nullptr) << fLog.take();
		if (!d)
			return out;
		auto* proc = processor_of<fsimportproc>(d);
		cstring csvPath;
		bool exists = false;
		EXPECT_TRUE(proc->open(-1, cstring(), csvPath, exists));
		cxmltree2::ctmpobjects rows;
		while (proc->fetch_row(&rows)) {
		}
		for (size_t i = 0; i < rows.size(); ++i) {
			if (i % 2 == 0)
				out.push_back(std::string(rows[i]->get_value(rows[i]->get_type()->get_element("name"))));
			else
				EXPECT_EQ(rows[i]->get_value(rows[i]->get_type()->get_element("name")), std::to_string(i + 1));
			delete rows[i];
		}
		std::sort(out.begin(), out.end());
		return out;
	};
	typedef std::vector<std::string> names;
	EXPECT_EQ(walk("", false), (names{".profile", "a.b.txt", "skip", "sub"}));
	// Recursive: the link back to the location is listed, not followed.
	EXPECT_EQ(walk("", true), (names{".profile", "a.b.txt", "c.csv", "d.txt", "e.csv", "loop", "skip", "sub"}));
	EXPECT_EQ(walk("<include>\\.csv$</include>", true), (names{}));
	EXPECT_EQ(walk("<include>\\.csv$</include><include>^s</include>", true), (names{"c.csv", "e.csv", "skip", "sub"}));
	EXPECT_EQ(walk("<exclude>^\\.</exclude>", false), (names{"a.b.txt", "skip", "sub"}));
	EXPECT_EQ(walk("<exclude>^\\.</exclude><include>^\\.profile$</include>", false),
		(names{".profile", "a.b.txt", "skip", "sub"}));
	// A folder comes directly before its own entries.
	{
		StringList none;
		fsiterator it(cstring(base.c_str()), fsiterator::recursive, none, none, 0);
		std::vector<std::string> order;
		cstring e;
		while (it.read(e))
			order.push_back(e);
		const auto sub = std::find(order.begin(), order.end(), base + "/sub");
		ASSERT_NE(sub, order.end());
		ASSERT_LE(sub + 4, order.end());
		std::vector<std::string> inside(sub + 1, sub + 4);
		std::sort(inside.begin(), inside.end());
		EXPECT_EQ(inside, (names{base + "/sub/c.csv", base + "/sub/d.txt", base + "/sub/loop"}));
		EXPECT_FALSE(it.read(e));
	}
	// The properties of an entry.
	typedef fsimportproc::fsunit u;
	const cfile entry(cstring((base + "/a.b.txt").c_str()));
	const struct {
		u::target t;
		std::string value;
	} props[] = {{u::name, "a.b.txt"}, {u::shortname, "a.b"}, {u::extender, "txt"}, {u::parent, "in"},
		{u::location, base + "/"}, {u::path, base + "/a.b.txt"}, {u::size, "5"}, {u::ostype, "0"},
		{u::mimetype, "application/octet-stream"}, {u::serial, "3"}, {u::kNoProperty, ""}};
	for (const auto& pr : props)
		EXPECT_EQ(fs_property(pr.t, entry, 3), pr.value) << pr.t;
	for (u::target t : {u::mtime, u::ctime, u::atime})
		EXPECT_EQ(fs_property(t, entry, 0).size(), 14u);
	const cfile hidden(cstring((base + "/.profile").c_str()));
	EXPECT_EQ(fs_property(u::shortname, hidden, 0), "");
	EXPECT_EQ(fs_property(u::extender, hidden, 0), "profile");
	// Keywords of property units: "$" alone names none.
	pieces p;
	p.schema = R"(<xsd:complexType name="file"><xsd:sequence><xsd:element name="a"/></xsd:sequence></xsd:complexType>)";
	p.services = "<service type=\"fs\"><locations><path>" + dir() + "/none</path><path id=\"4\">" + base +
		"</path></locations><types><type name=\"file\"><element name=\"a\">$</element><element name=\"a\">$ location x</element>"
		"<element name=\"a\">$Name</element></type><type name=\"file\"/></types></service>";
	cxmltree2::definition* d = read(p);
	ASSERT_NE(d, nullptr) << fLog.take();
	auto* proc = processor_of<fsimportproc>(d);
	const auto& units = proc->get_templates().front()->units;
	EXPECT_EQ(dynamic_cast<u*>(units[0].get())->t, u::kNoProperty);
	EXPECT_EQ(dynamic_cast<u*>(units[1].get())->t, u::location);
	EXPECT_EQ(dynamic_cast<u*>(units[2].get())->t, u::kNoProperty);
	EXPECT_TRUE(proc->is_valid());
	// The second location has data; its own time counts.
	EXPECT_FALSE(proc->is_data_available(0));
	EXPECT_TRUE(proc->is_data_available(-1));
	EXPECT_EQ(proc->get_data_mtime(-1), cfile(cstring(base.c_str())).get_date(cfile::modified));
	cstring csvPath;
	bool exists = false;
	ASSERT_TRUE(proc->open(-1, cstring(), csvPath, exists));
	EXPECT_EQ(proc->get_current_source(), 4);
	EXPECT_TRUE(proc->next_row());
	EXPECT_EQ(proc->row(), 0);
	// A second open keeps the walk under way.
	EXPECT_TRUE(proc->open(-1, cstring(), csvPath, exists));
	EXPECT_EQ(proc->row(), 0);
	EXPECT_EQ(proc->get_env()->length(), 12);
	EXPECT_NE(proc->debug().find("FS (directory) import\nLocation(s): \t"), std::string::npos);
	proc->close();
}

}  // namespace
