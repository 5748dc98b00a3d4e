// docsave: closing a document and storing its file in the data pool (an
// SQLite database through its ODBC driver): the content and id are bound,
// table and column must be plain names, an id 0 stores nothing, and a
// docsave freed before its document closes leaves no action behind.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docsave.h"

#include "../common/temp_dir.h"
#include "sqlite_source.h"

namespace {

database* stDocsaveConnection = nullptr;
datapool docsave_pool_source() { return datapool(stDocsaveConnection, cstring(), datetime(), cstring(), nullptr); }

// The data pool of the run is the given connection while it lives.
struct docsave_pool {
	datapool::current_source previous;
	explicit docsave_pool(database* c)
	{
		stDocsaveConnection = c;
		previous = datapool::set_current_source(&docsave_pool_source);
	}
	~docsave_pool()
	{
		datapool::set_current_source(previous);
		stDocsaveConnection = nullptr;
	}
};

cdocument* new_docsave_document() { return new cdocument(cstring(), PMPoint(300, 300), kZeroRect, kZeroRect, 1, false); }

// The stored content of the row with that id; "<null>" for none.
std::string docsave_stored(database* c, long id)
{
	std::unique_ptr<database::query> q(c->new_query());
	cstring v;
	q->send(cstring(nullptr, "select coalesce(cast(data as text), '<null>') from docs where ID = %ld", id));
	*q >> v;
	if (!q->execute() || !q->fetch())
		return "<no row>";
	return v.c_str();
}

TEST(DocSave, PlainNames)
{
	const struct {
		const char* name;
		bool plain;
	} cases[] = {{"docs", true}, {"schema.docs", true}, {"Doc_2", true}, {"", false}, {"docs;drop", false},
		{"a b", false}, {"x'y", false}, {"d\xc3\xa9", false}, {"docs--", false}};
	for (const auto& c : cases)
		EXPECT_EQ(docsave::plain_name(c.name), c.plain) << c.name;
}

// A document file with that content, a table "docs" with the rows 7 and 8
// (data null) and a connection to it as the data pool of the run.
struct stored_docs {
	testutil::Quiet quiet;
	testutil::temp_dir dir;
	std::string path = dir.path() + "/doc.vezi";
	sqlite_source src;
	database* con = nullptr;
	std::unique_ptr<docsave_pool> scope;
	explicit stored_docs(const std::string& content)
	{
		std::ofstream(path) << content;
		src.exec("create table docs (ID integer, data blob);\n"
				 "insert into docs values (7, null);\n"
				 "insert into docs values (8, null)");
		con = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff, cstring());
		scope = std::make_unique<docsave_pool>(con);
	}
	~stored_docs()
	{
		scope.reset();
		delete con;
	}
	// Closes a new document through a docsave with these values.
	void close(int32 id, const char* table, const char* column)
	{
		cdocument* doc = new_docsave_document();
		auto* saver = new docsave(GetUIDRef(doc), id, cfile(cstring(path)), false, table, column, "");
		EXPECT_EQ(saver->closedoc(), 1);
		EXPECT_FALSE(gApplication.get_doclist()->DocumentIsOpen(doc));
		// The saver is freed by its after-close step: the action list is
		// empty again.
		EXPECT_EQ(IDocumentList::action_list(kInternalDocSignalResponderService)->length(), 0);
	}
};

TEST(DocSave, ClosesTheDocumentAndStoresItsFile)
{
	stored_docs s("<vkt:elementlist/>'; drop table docs; --");
	ASSERT_NE(s.con, nullptr);
	s.close(7, "docs", "data");
	EXPECT_EQ(docsave_stored(s.con, 7), "<vkt:elementlist/>'; drop table docs; --");
	EXPECT_EQ(docsave_stored(s.con, 8), "<null>");
}

TEST(DocSave, NamesThatAreNoPlainNamesAndIdZeroStoreNothing)
{
	stored_docs s("content");
	ASSERT_NE(s.con, nullptr);
	const struct {
		int32 id;
		const char* table;
		const char* column;
	} cases[] = {{7, "docs set data = 'x' where 1 = 1; update docs", "data"}, {7, "docs", "data = 'x', data"},
		{0, "docs", "data"}};
	for (const auto& c : cases) {
		s.close(c.id, c.table, c.column);
		EXPECT_EQ(docsave_stored(s.con, 7), "<null>") << c.table << " / " << c.column;
	}
}

TEST(DocSave, WithoutIdOnlyClosesAndDeletesItsFileWhenAsked)
{
	testutil::Quiet quiet;
	testutil::temp_dir dir;
	const std::string path = dir.path() + "/gone.vezi";
	std::ofstream(path) << "x";
	cdocument* doc = new_docsave_document();
	auto* saver = new docsave(GetUIDRef(doc), cfile(cstring(path)), true);
	EXPECT_EQ(saver->closedoc(), 1);
	EXPECT_FALSE(gApplication.get_doclist()->DocumentIsOpen(doc));
	EXPECT_FALSE(std::ifstream(path).good());
	EXPECT_EQ(IDocumentList::action_list(kInternalDocSignalResponderService)->length(), 0);
	// A saver without document closes nothing and registers nothing.
	docsave idle(UIDRef::gNull, cfile(cstring(path)), false);
	EXPECT_EQ(idle.closedoc(), 1);
	EXPECT_EQ(IDocumentList::action_list(kInternalDocSignalResponderService)->length(), 0);
}

}  // namespace
