// The document functions of scripts: the front rule behind the name rows,
// String and buffer results, validity of references, the run's document as
// gDocument's entry, the sequence rows and the stored page-item operations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/iapplication.h"
#include "document/vezi_reader.h"
#include "edit/document/docframes.h"
#include "edit/document/docnotes.h"
#include "edit/document/docpages.h"
#include "edit/document/docsave.h"
#include "edit/document/docscript.h"
#include "facades/itemref.h"
#include "items/chierarchy.h"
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

// Freezing the layout of no document: nothing to freeze.
TEST(DocumentScript, LayoutFreezeWithoutDocument)
{
	EXPECT_EQ(run_for(nullptr, "printf (\"%d %d\", document::schwarzfilmtausch (), document::schwarzfilmtausch (0));"),
		"114 114");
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

// The start page rearranges the spreads; page 1 keeps its master (its
// overrides gone) and takes the master page's size.
TEST(DocumentScript, StartPageKeepsTheFirstMaster)
{
	doc_fixture d;
	cdocument* doc = d.doc;
	doc->append_pages(2);
	doc->fSections->InsertSection(new csection(UIDRef(&doc->fDB, doc->fDB.get_next_uid())), -1);
	auto* master = new cmasterspread(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), "A", "Base", PMPoint(300, 400), 1,
		UID(0));
	cpage* first = doc->get_page(0);
	ASSERT_NE(first, nullptr);
	first->set_masterspread(master, false, 0);
	first->fMasterOverrideList.fOverrides.push_back({UID(1), UID(2)});
	cdocument* oldFront = GetFrontDocument();
	SetFrontDocument(doc);
	EXPECT_EQ(document::set_startpage(&d.ref, 2, 0), 0);
	EXPECT_FALSE(doc->fStartWithRightPage);
	first = doc->get_page(0);
	EXPECT_EQ(first->get_masterspread(), master);
	EXPECT_EQ(first->fMasterOverrideList.OverrideCount(), 0);
	// Masters of one page each: the document may start on either side.
	EXPECT_TRUE(document::can_set_firstpagetype(doc));
	document::set_firstpagetype(2, doc);
	EXPECT_TRUE(doc->fStartWithRightPage);
	std::vector<idtype> masters;
	document::get_masterpages(doc, masters);
	ASSERT_EQ(masters.size(), 1u);
	EXPECT_EQ(masters[0].l2, 1);
	EXPECT_EQ(std::string(masters[0].s1), "A-Base");
	SetFrontDocument(oldFront);
}

// The frames of the brochure: page 1 holds 201 and 202, page 2 the group 210
// (211 and 212) and the text frame 213, page 3 220 and the text frame 221.
TEST(DocumentScript, FrameListsByKindAndPage)
{
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 2, true);
	cfile file{cstring((std::string(VOMRA_SOURCE_DIR) + "/examples/brochure.vezi").c_str())};
	ASSERT_EQ(vezi_reader::read_file(*doc, file, false), 0);
	const UIDRef ref = GetUIDRef(doc);
	auto uids = [&](int32 kind, int32 page) {
		UIDList l(ref.fDB);
		const ErrorCode e = document::get_frames(ref, l, kind, page);
		std::string out = std::to_string(e) + ":";
		for (int32 i = 0; i < l.Length(); ++i)
			out += " " + std::to_string(l.At(i).Get());
		return out;
	};
	// A group stands for its members.
	EXPECT_EQ(uids(0, -2), "0: 201 202 211 212 213 220 221");
	EXPECT_EQ(uids(0, 1), "0: 201 202");
	EXPECT_EQ(uids(0, 2), "0: 211 212 213");
	EXPECT_EQ(uids(1, -2), "0: 202 213 221");
	EXPECT_EQ(uids(1, 3), "0: 221");
	EXPECT_EQ(uids(0, 4), "0:");
	EXPECT_EQ(uids(0, 0), "0:");
	// 201 moved wholly beside page 1, onto the pasteboard.
	chierarchy* item = item_of(UIDRef(ref.fDB, UID(201)));
	ASSERT_NE(item, nullptr);
	item->fBBox = PMRect_(-300, 10, -200, 60);
	EXPECT_EQ(uids(0, -2), "0: 201 202 211 212 213 220 221");
	EXPECT_EQ(uids(0, 1), "0: 202");
	std::unique_ptr<LongintList> groups(document::get_vomragroups(ref));
	ASSERT_NE(groups, nullptr);
	EXPECT_EQ(groups->length(), 0);
	delete doc;
	UIDList l;
	EXPECT_EQ(document::get_frames(ref, l, 0, -2), -1);
	EXPECT_EQ(document::get_vomragroups(ref), nullptr);
}

TEST(DocumentScript, RichTextOfPdfNotes)
{
	const struct {
		const char* in;
		const char* out;
	} rows[] = {
		{"", ""},
		{"<?xml version=\"1.0\"?><body><p dir=\"ltr\"><span style=\"font-size:12pt\">Hall&#228;</span></p></body>",
			"<p dir=\"ltr\"><span style=\"font-size:12pt;\">Hall<?IDTT \\<0x00E4\\> ?></span></p>"},
		{"<html><body><p>a</p><p style=\"x:1;\">b&#xe4;</p></p><br/></body></html>",
			"<p style=\"x:1;\">b<?IDTT \\<0xe4\\> ?></p>"},
		// Broken references stay as they are.
		{"<p>&#; &#12 &#x;</p>", "<p>&#; &#12 &#x;</p>"},
		{"no paragraph", "no paragraph"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(std::string(document::prepare_html(r.in)), r.out) << r.in;
}

}  // namespace

// Storing, updating, exporting and importing page items are not carried out:
// each answers -1, the store and export forms with their error alert, and
// nothing is written.
TEST(DocumentScript, StoredPageItemOperationsAnswerFixed)
{
	struct Row {
		const char* alert;  // "" for none
		std::function<ErrorCode()> call;
	};
	const datapool pool;
	cfile indd, gif;
	PMRect_ bbox(1, 2, 3, 4);
	int32 type = 7, magnets = 8;
	const Row rows[] = {
		{"Do NOT use store_macro in vomra_pdf.",
			[&] {
				return document::store_items(pool, "select data from pageitems", 3, 100, indd, gif, bbox, type,
					nullptr, magnets, UIDRef(), 1, false);
			}},
		{"Do NOT use store_macro in vomra_pdf.",
			[&] { return document::store_macro(nullptr, "stmt", 3, 100, type, nullptr, UIDRef(), 1, false); }},
		{"", [&] { return document::update_pageitem(pool, "data", "pageitems", 3); }},
		{"Do NOT use document::export_pageitem in vomra_pdf.",
			[&] { return document::export_pageitem(pool, "data", "pageitems", 3, 1, "/nonexistent/out"); }},
		{"", [&] { return document::import_pageitems(pool, "data", "pageitems", "/nonexistent/in"); }},
	};
	const bool16 show = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	for (const Row& row : rows) {
		testing::internal::CaptureStdout();
		EXPECT_EQ(-1, row.call()) << row.alert;
		const std::string out = testing::internal::GetCapturedStdout();
		if (*row.alert)
			EXPECT_NE(std::string::npos, out.find(row.alert)) << out;
		else
			EXPECT_EQ(std::string::npos, out.find("Do NOT use")) << out;
	}
	CAlert::SetShowAlerts(show);
	EXPECT_EQ(7, type);
	EXPECT_EQ(8, magnets);
	EXPECT_EQ(ToDouble(bbox.right), 3);
	EXPECT_FALSE(cfile(cstring("/nonexistent/out")).exists());
}

// Page and spread references: pages count from 1, spreads from 0; -1 for a
// part the document does not have, the object argument left as it was.
TEST(DocumentScript, PageAndSpreadReferences)
{
	doc_fixture d;
	d.doc->append_pages(2);
	const int spreads = d.doc->count_spreads();
	ASSERT_GE(spreads, 1);
	const std::string last = std::to_string(spreads - 1), past = std::to_string(spreads);
	EXPECT_EQ(run_for(&d.ref,
				  "ItemRef r = item::alloc (); ItemRef s = item::alloc (); "
				  "printf (\"%d %d %d \", document::get_pageref (r, 0, 3), document::get_pageref (r, 0, 0), item::getint (r)); "
				  "printf (\"%d %d \", document::get_pageref (r, 0, 2), item::getint (r) != 0); "
				  "printf (\"%d %d \", document::get_spreadref (s, 0, " + past + "), document::get_spreadref (s, 0, -1)); "
				  "printf (\"%d %d\", document::get_spreadref (s, 0, " + last + "), item::getint (s) != 0);"),
		"-1 -1 0 0 1 -1 -1 0 1");
	EXPECT_EQ(run_for(nullptr, "ItemRef r = item::alloc (); printf (\"%d %d\", document::get_pageref (r, 0, 1), "
							   "document::get_spreadref (r, 0, 0));"),
		"114 114");
}
