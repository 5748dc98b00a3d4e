// The document functions of scripts: the front rule behind the name rows,
// String and buffer results, validity of references, the run's document as
// gDocument's entry, and the sequence rows.

#include <gtest/gtest.h>

#include <string>

#include "document/cdocument.h"
#include "script/document/docscript.h"
#include "script/interpreter/cscript.h"
#include "sdk/calert.h"

using namespace script;

namespace {

// A script run for the document reference docRef (gDocument declared as
// the driver's preamble does); its printed output.
std::string run_for(UIDRef* docRef, const std::string& body)
{
	CAlert::SetShowAlerts(false);
	cscript s(docRef, UIDRef::gNull, 1 << 16, "", -2000);
	testing::internal::CaptureStdout();
	const bool ok = s.run("int gDocument; int main () { " + body + " return 0; }", false);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(ok) << cinterpreter::stErrDescr;
	return out;
}

struct doc_fixture {
	cdocument* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	UIDRef ref = GetUIDRef(doc);
	doc_fixture() { doc->fPath = "/data/jobs/2026/cat.vezi"; }
	~doc_fixture() { delete doc; }
};

TEST(DocumentScript, NamesFollowTheRunsDocument)
{
	doc_fixture d;
	EXPECT_EQ(run_for(&d.ref,
				  "char b[64]; String s = string::alloc (); printf (\"[%s] \", document::name (b)); "
				  "printf (\"[%s] \", document::folder (b)); printf (\"[%s] \", document::pathX (b)); "
				  "printf (\"[%s] [%d]\", document::name (s), document::name ());"),
		"[cat.vezi] [/data/jobs/2026] [/data/jobs/2026/cat.vezi] [cat.vezi] [0]");
	EXPECT_EQ(document::folderX(&d.ref), "/data/jobs/2026");
	EXPECT_EQ(document::name(nullptr), "");
}

TEST(DocumentScript, ReferencesAndTheRunsEntry)
{
	doc_fixture d;
	EXPECT_EQ(run_for(&d.ref,
				  "ItemRef n = item::alloc (); printf (\"%d %d %d %d %d %d\", document::current () == gDocument, "
				  "document::current () != 0, document::is_valid (gDocument), document::is_valid (n), "
				  "document::is_valid (4711), document::is_valid (0));"),
		"1 1 1 0 0 1");
	// A reference whose document is gone: no longer valid.
	UIDRef dead = d.ref;
	delete d.doc;
	d.doc = nullptr;
	EXPECT_EQ(run_for(&dead, "printf (\"%d %d\", document::is_valid (gDocument), document::current ());"), "0 0");
}

TEST(DocumentScript, SequencesAcceptEverything)
{
	EXPECT_EQ(run_for(nullptr,
				  "printf (\"%d %d %d %d %d %d %d\", document::begin_sequence (\"a\"), document::end_sequence (1), "
				  "document::open_sequence (), document::purge_sequence (), document::close_sequence (), "
				  "document::close_sequence (0, 1), document::close_sequence (3));"),
		"0 0 0 0 1115 514 0");
	EXPECT_EQ(run_for(nullptr, "printf (\"%d %d\", document::set_display_name (0), document::set_display_name (0, \"\"));"),
		"1115 1115");
}

TEST(DocumentScript, TheRegistryFindsByFullPath)
{
	doc_fixture d;
	document::open_doc rec;
	rec.docRef = d.ref;
	rec.path = "/data/jobs/2026/cat.vezi";
	document::docrefs().insert(&rec);
	EXPECT_EQ(document::find_open("/data/jobs/2026/other.vezi"), UIDRef::gNull);
	EXPECT_EQ(document::find_open(""), UIDRef::gNull);
	EXPECT_EQ(document::find_open("/data/jobs/2026/cat.vezi"), d.ref);
	EXPECT_EQ(rec.counter, 2);
	document::docrefs().clear(false);
}

}  // namespace
