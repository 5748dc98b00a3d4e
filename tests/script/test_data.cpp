// The data modules: media types of file names, asset paths as URLs, the
// server rows and statement methods on a server connection, text outputs
// bounded by the room at the script address.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"
#include "script/runtime/assets.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/mime.h"
#include "script/runtime/xmlqueryrows.h"
#include "script_run.h"
#include "../common/temp_dir.h"

using namespace script_test;

namespace {

TEST(Mime, TypesByLastExtension)
{
	const struct {
		const char* path;
		const char* type;
	} rows[] = {
		{"/x/Summer.JPG", "image/jpeg"},
		{"doc.qzml", "text/vezi"},
		{"doc.vezi", ""},
		{"a.svg", ""},
		{"a.indd", "application/x-indesign"},
		{"a.idml", "application/x-indesign"},
		{"s.jsx", "text/jscript"},
		{"t.AAC", ""},
		{"t.aac", ""},
		{"photo.PNG", "image/png"},
		{"photo.png", "image/png"},
		{"a.tar.gz", "application/x-gzip"},
		{"a.pdf", "application/pdf"},
		{"app.exe.config", "application/xml"},
		{"a.xml", "text/xml"},
		{"noext", ""},
		{"dot.", ""},
		{"a.qqq", ""},
		{"dir.png/file", ""},
	};
	for (const auto& r : rows)
		EXPECT_EQ(script::mime_type(r.path), r.type) << r.path;
	EXPECT_EQ(script::kMimeRowCount, 565u);
}

TEST(Assets, PathEscapes)
{
	EXPECT_EQ(script::escape_asset_path("/Folder One/a&b.jpg"), "/Folder%20One/a&b.jpg");
	EXPECT_EQ(script::escape_asset_path("/x%y:z@w$?=~"), "/x%25y:z@w$?=~");
	EXPECT_EQ(script::escape_asset_path("/ä"), "/%C3%A4");
}

TEST(Assets, JsonAsTaggedXml)
{
	std::string xml;
	ASSERT_TRUE(script::json_to_tagged_xml(R"({"a":[1,"x<y"],"b":{"c":true,"d":null},"1 k":2.5})", xml));
	// Keys keep their order.
	EXPECT_EQ(xml, "<JsonItem jtype=\"object\"><a jtype=\"array\">"
		"<JsonItem jtype=\"number\">1</JsonItem><JsonItem jtype=\"string\">x&lt;y</JsonItem></a>"
		"<b jtype=\"object\"><c jtype=\"boolean\">true</c><d jtype=\"null\"></d></b>"
		"<_1_k jtype=\"number\">2.5</_1_k></JsonItem>");
	for (const char* bad : {"[1,2]", "\"text\"", "{\"a\":", "<html/>"})
		EXPECT_FALSE(script::json_to_tagged_xml(bad, xml)) << bad;
}

TEST(Assets, ArgumentChecks)
{
	expect_rows({
		{"printf (\"%d \", file::aem_get_asset (\"http://h\", \"\", \"p\", \"/a\", \"\"));", "1115 "},
		{"printf (\"%d \", file::aem_get_asset (\"nohost\", \"u\", \"p\", \"/a\", \"\"));", "1 "},
		{"printf (\"%d \", file::aem_put_asset (\"http://h\", \"u\"));", "1115 "},
		{"printf (\"%d \", file::aem_put_asset (\"nohost\", \"u\", \"p\", \"/a\"));", "1 "},
	});
}

// A server connection that reaches no server.
database* fake_server()
{
	static database* stServer = [] {
		auto* d = new database(SOAP, order(), no_unicode, database::kRecordingOff);
		d->server = "fake";
		return d;
	}();
	return stServer;
}

datapool server_pool() { return datapool(fake_server(), cstring(), datetime(), cstring(), nullptr); }

struct server_scope {
	const datapool::current_source saved = datapool::set_current_source(server_pool);
	~server_scope() { datapool::set_current_source(saved); }
};

TEST(Server, RowsOnAServerConnection)
{
	server_scope scope;
	expect_rows({
		{"char b[16]; int c = soap::connection (); printf (\"%d %s\", c != 0, soap::server (c, b));", "1 fake"},
		// The method call wraps the command; a new method replaces the old.
		{"int c = soap::connection (); Query q = soap::getlist (c, \"x\"); query::set_method (q, \"m1\"); "
		 "printf (\"[%s]\", query::get_command (q)); printf (\"%d \", query::set_method (q, \"m1\")); "
		 "query::set_method (q, \"m22\"); printf (\"[%s]\", query::get_command (q));",
			"[call m1 getlist x ]0 [call m22 getlist x ]"},
		{"int c = soap::connection (); Query q = soap::call (c, \"m\"); printf (\"[%s]\", query::get_command (q));",
			"[call m ]"},
		// Image inputs and outputs need an image object.
		{"int c = soap::connection (); Query q = soap::call (c, \"m\"); printf (\"%d %d\", query::input (q, 4, 0), "
		 "query::output (q, 4, c));",
			"0 0"},
		// The pool's own connection stays; bytes need a file name; uploads
		// fail without a server.
		{"int c = soap::connection (); printf (\"%d %d %d %d\", soap::logout (c), soap::upload (c, \"x\", 0, \"id\"), "
		 "soap::upload (c, \"x\", 0, \"id\", \"f\"), sql::logout (c));",
			"-50 1115 1 -50"},
		{"printf (\"%d %d\", xmlquery::write (xmlquery::parse (\"<a/>\"), \"x\", soap::connection ()), "
		 "query::set_method (0, \"m\"));",
			"1 406"},
	});
}

TEST(Server, NoConnection)
{
	expect_rows({
		{"printf (\"%d %d %d %s|\", soap::connection (), soap::setlanguage (0, \"de\"), "
		 "soap::upload (0, \"x\", 0, \"id\", \"f\"), soap::getmessage (0, 1));",
			"0 -1 400 |"},
		{"printf (\"%d %d %d\", sql::language_id (0), sql::charset (0), sql::userid (0));", "-1 -1 0"},
		{"printf (\"%d %d\", sql::calln (0, \"p\", 0, 0, 0), sql::logout ());", "1 1115"},
	});
}

TEST(XMLQuery, BoundedTextOutputs)
{
	expect_rows({
		// A max length of 4 gives 3 characters; a small buffer without a max
		// length is never overrun.
		{"char b[8]; char s[4]; XMLTree t = xmlquery::parse (\"<a><n>abcdefghij</n></a>\"); "
		 "xmlquery::send (t, \"select n node a\"); xmlquery::output (t, 3, b, 4); "
		 "xmlquery::exec (t); xmlquery::fetch (t); xmlquery::fetch (t); "
		 "xmlquery::send (t, \"select n node a\"); xmlquery::output (t, 3, s); "
		 "xmlquery::exec (t); xmlquery::fetch (t); printf (\"%s %s\", b, s);",
			"abc abc"},
		{"printf (\"%d %d %d\", xmlquery::errnum (0), xmlquery::flush (\"\"), xmlquery::input (xmlquery::parse (\"<a/>\"), 4, 1));",
			"-1 -1 0"},
	});
}


// An import definition whose answers the test sets.
struct fake_definition : script::import_definition {
	bool data = true;
	time_t desc = 0, source = 0;
	bool is_data_available(int64_t, int64_t) override { return data; }
	datetime mtime() override { return datetime(desc, shortDateTime, datetime::kToUTCYes); }
	datetime data_mtime(int64_t, int64_t) override { return datetime(source, shortDateTime, datetime::kToUTCYes); }
};
fake_definition stDefinition;

script::import_definition* load_fake(const cstring& path, const datapool&, cxmls*, cxmlindex*, cxmlentities*)
{
	return std::string(path) == "d.tsdl" ? &stDefinition : nullptr;
}

TEST(XMLQuery, ImportResults)
{
	const testutil::temp_dir scratch("vomra_import");
	const std::string dir = scratch.path();
	std::filesystem::create_directories(dir + "/folder");
	const std::string dest = dir + "/result.xml";
	std::ofstream(dest) << "<a><n>x</n></a>";
	auto call = [&](const std::string& path, const std::string& more) {
		return "XMLTree t = xmlquery::process (\"" + path + "\", \"d.tsdl\"" + more + "); char b[8]; "
			"if (t) { xmlquery::send (t, \"select n node a\"); xmlquery::output (t, 3, b, 8); "
			"xmlquery::exec (t); xmlquery::fetch (t); printf (\"[%s]\", b); } else printf (\"0\");";
	};
	// Without the import framework nothing loads.
	EXPECT_EQ(run(M(call(dest, ""))).out, "0");
	script::import_services fake;
	fake.load_definition = &load_fake;
	script::set_import_services(fake);
	const time_t now = time(nullptr);
	const struct {
		bool data;
		time_t desc, source;
		std::string path, more, out;
	} rows[] = {
		{true, now - 100, now - 100, dest, "", "[x]"},
		{true, now - 100, now - 100, dest, ", 1, 2", "[x]"},
		// No data for the service, a forced import run, a description or
		// data newer than the result, a folder, no file: no result.
		{false, now - 100, now - 100, dest, "", "0"},
		{true, now - 100, now - 100, dest, ", -1, -1, 1", "0"},
		{true, now + 100, now - 100, dest, "", "0"},
		{true, now - 100, now + 100, dest, "", "0"},
		{true, now - 100, now - 100, dir + "/folder", "", "0"},
		{true, now - 100, now - 100, dir + "/none.xml", "", "0"},
		{true, now - 100, now - 100, "", "", "0"},
	};
	for (const auto& r : rows) {
		stDefinition.data = r.data;
		stDefinition.desc = r.desc;
		stDefinition.source = r.source;
		EXPECT_EQ(run(M(call(r.path, r.more))).out, r.out) << r.path << r.more;
	}
	EXPECT_EQ(run(M("printf (\"%d %d\", xmlquery::process (\"" + dest + "\", \"other\"), xmlquery::process (\"" + dest +
		"\"));")).out, "0 0");
	script::set_import_services({});
	std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A server connection that keeps what is uploaded to it: the id, the file
// name or path sent, the MIME type, the bytes and whether a progress target
// came with it. An id named in failAt fails.
class upload_log : public database {
public:
	upload_log() : database(SOAP, order(), no_unicode, database::kRecordingOff) { server = "uploads"; }
	struct sent {
		std::string id, name, type, bytes;
		bool progress;
	};
	std::vector<sent> seen;
	std::string failAt;
	bool upload(cfile& fi, const cstring& id, const cstring& mimetype, const cstring&, order progress) override
	{
		if (!fi.is_file())
			return false;
		seen.push_back({id, fi.name(), mimetype, slurp_file(fi.fullpath()), progress.defined()});
		return id != failAt;
	}
	bool upload(unsigned char* data, UInt32 len, const cstring& id, const cstring& path, const cstring& mimetype,
		const cstring&, order progress) override
	{
		seen.push_back({id, path, mimetype, std::string(reinterpret_cast<char*>(data), len), progress.defined()});
		return id != failAt;
	}
	// The ids in sorted order (folders list their entries in no fixed
	// order).
	std::string ids() const
	{
		std::set<std::string> sorted;
		for (const sent& s : seen)
			sorted.insert(s.id);
		std::string all;
		for (const std::string& id : sorted)
			all += id + " ";
		return all;
	}
};

upload_log* stUploads = nullptr;
datapool upload_pool() { return datapool(stUploads, cstring(), datetime(), cstring(), nullptr); }

struct upload_scope {
	upload_log log;
	datapool::current_source saved;
	upload_scope()
	{
		stUploads = &log;
		saved = datapool::set_current_source(upload_pool);
	}
	~upload_scope()
	{
		datapool::set_current_source(saved);
		stUploads = nullptr;
	}
};

void write_text(const std::string& path, const std::string& text)
{
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << text;
}

TEST(FolderUploads, MetadataWalk)
{
	testutil::temp_dir d("meta");
	const std::string m = d.file("m");
	write_text(m + "/a.xml", "<a/>");
	write_text(m + "/pageitems.xml", "<p/>");
	write_text(m + "/.hidden", "h");
	write_text(m + "/sub/s.txt", "not walked");
	write_text(m + "/actions/12.crpt", std::string(textcipher::crypt(cstring("int main () { return 0; }"),
		textcipher::kScriptShift)));
	upload_scope scope;
	EXPECT_EQ(run(M("printf (\"%d\", soap::upload_metadata (soap::connection (), \"" + m + "\"));")).out, "0");
	std::map<std::string, upload_log::sent> by_id;
	for (const auto& s : scope.log.seen)
		by_id[s.id] = s;
	ASSERT_EQ(by_id.size(), 2u) << scope.log.ids();
	EXPECT_EQ(by_id["a.xml"].name, "a.xml");
	EXPECT_EQ(by_id["a.xml"].type, "");
	EXPECT_EQ(by_id["a.xml"].bytes, "<a/>");
	// Stored scripts go deciphered, named without their extension.
	const upload_log::sent& script = by_id["actions/12.crpt"];
	EXPECT_EQ(script.name, "12");
	EXPECT_EQ(script.type, "text/plain");
	EXPECT_EQ(script.bytes, "int main () { return 0; }");
	for (const auto& s : scope.log.seen)
		EXPECT_TRUE(s.progress) << s.id;
}

TEST(FolderUploads, TreeWalksAndAnswers)
{
	testutil::temp_dir d("tree");
	const std::string t = d.file("tree");
	write_text(t + "/pageitems.xml", "<p/>");
	write_text(t + "/pageitems/data/7.vezi", "v");
	write_text(t + "/pageitems/.x", "h");
	write_text(d.file("plain"), "f");
	const struct {
		std::string call, failAt, answer, ids;
	} rows[] = {
		{"soap::upload_pageitems (c, \"" + t + "\")", "", "0", "pageitems.xml pageitems/data/7.vezi "},
		{"soap::upload_folder (c, \"" + t + "/pageitems\")", "", "0", "pageitems/data/7.vezi "},
		{"soap::upload_folder (c, \"" + t + "/pageitems\", \"x\")", "", "0", "x/data/7.vezi "},
		{"soap::upload_folder (c, \"" + t + "/pageitems\", \"\")", "", "0", "/data/7.vezi "},
		{"soap::upload_pageitems (c, \"" + t + "\")", "pageitems.xml", "-1", "pageitems.xml "},
		// A failed walk ends its folder; the files of the folder above still
		// go.
		{"soap::upload_folder (c, \"" + t + "\")", "tree/pageitems/data/7.vezi", "-1",
			"tree/pageitems.xml tree/pageitems/data/7.vezi "},
		{"soap::upload_folder (c, \"" + d.file("none") + "\")", "", "-43", ""},
		{"soap::upload_metadata (c, \"" + d.file("plain") + "\")", "", "-120", ""},
		{"soap::upload_pageitems (c, \"" + d.path() + "\")", "", "-1", ""},
		{"soap::upload_folder (c, \"\")", "", "1115", ""},
		{"soap::upload_folder (c)", "", "1115", ""},
		{"soap::upload_folder (0, \"" + t + "\")", "", "400", ""},
	};
	for (const auto& r : rows) {
		upload_scope scope;
		scope.log.failAt = r.failAt;
		EXPECT_EQ(run(M("int c = soap::connection (); printf (\"%d\", " + r.call + ");")).out, r.answer) << r.call;
		EXPECT_EQ(scope.log.ids(), r.ids) << r.call;
	}
}

}  // namespace
