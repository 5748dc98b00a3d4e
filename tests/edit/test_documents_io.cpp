// Documents from scripts: the preset an export uses, the file an open reads
// and a save-as writes, the order of style names, the first section's start
// number and numbering style, and the boxes of left pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/corestate.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/iapplication.h"
#include "edit/document/docexport.h"
#include "edit/document/docopen.h"
#include "edit/document/docpages.h"
#include "edit/document/docsave.h"
#include "edit/document/docscript.h"
#include "edit/document/docsettings.h"
#include "edit/document/foskhelper.h"

#include "../common/services.h"
#include "../common/temp_dir.h"
#include "../db/memdb_util.h"

namespace {

TEST(DocumentsIO, PresetSettings)
{
	const cstring app = corestate::get_apppath(1, cstring());
	const struct {
		const char* preset;
		std::string want;
	} cases[] = {
		{"[Press]", std::string(app) + "/settings/pdfprofiles/Press.joboptions"},
		{"/p/x.JOBOPTIONS", "/p/x.JOBOPTIONS"},
		{"/p/x", "/p/x.joboptions"},
		{"/p.d/x", "/p.d/x.joboptions"},
		{"mine.joboptions", std::string(app) + "/mine.joboptions"},
		{"", "/run/now.joboptions"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(document::preset_setting(c.preset, "/run/now.joboptions"), c.want) << c.preset;
	EXPECT_EQ(document::preset_setting("", ""), "");
}

TEST(DocumentsIO, OpenAndSaveTargets)
{
	EXPECT_EQ(document::open_path("/x/a.b.indd"), "/x/a.b.vezi");
	EXPECT_EQ(document::open_path("/x/a.INDD"), "/x/a.vezi");
	EXPECT_EQ(document::open_path("/x/a.vezi"), "/x/a.vezi");
	EXPECT_EQ(document::saveas_target("/out/a.indd"), "/out/a.vezi");
	EXPECT_EQ(document::saveas_target("/out/a.pdf"), "/out/a.vezi");
	EXPECT_EQ(document::saveas_target("/out/a"), "/out/a.vezi");
	EXPECT_EQ(document::open(UIDRef::gNull, 1), 1116);
	// Storing in the data pool is not carried out.
	EXPECT_EQ(store_vezi(datapool(), UIDRef::gNull, 5), 0);
}

TEST(DocumentsIO, StyleNameOrder)
{
	const cstring a = "[a]", b = "b", C = "C", dash = "-", empty = "Empty";
	EXPECT_TRUE(document::sortByAlpha(&a, &b));
	EXPECT_TRUE(document::sortByAlpha(&b, &C));
	EXPECT_FALSE(document::sortByAlpha(&C, &b));
	for (const cstring* x : {&dash, &empty}) {
		EXPECT_FALSE(document::sortByAlpha(x, &a));
		EXPECT_FALSE(document::sortByAlpha(&a, x));
	}
	EXPECT_FALSE(document::sortByAlpha(nullptr, &a));
}

struct doc3 {
	cdocument* doc = new cdocument(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 2, true);
	UIDRef ref = GetUIDRef(doc);
	cdocument* oldFront = GetFrontDocument();
	doc3()
	{
		doc->append_pages(3);
		SetFrontDocument(doc);
	}
	~doc3()
	{
		SetFrontDocument(oldFront);
		delete doc;
	}
};

TEST(DocumentsIO, StartPageSetsTheFirstSection)
{
	doc3 d;
	auto* section = new csection(UIDRef(&d.doc->fDB, d.doc->fDB.get_next_uid()));
	section->fType = csection::kRomanUpperPageNumbering;
	d.doc->fSections->InsertSection(section, -1);
	EXPECT_EQ(document::set_startpage(&d.ref, 2, 0), 0);
	EXPECT_EQ(section->GetStartPageNumber(), 2);
	EXPECT_EQ(section->fType, csection::kArabicPageNumbering);
	EXPECT_FALSE(d.doc->fStartWithRightPage);
	EXPECT_EQ(document::set_startpage(&d.ref, 3, -1), 0);
	EXPECT_EQ(section->fType, csection::kArabicPageNumbering);
	EXPECT_TRUE(d.doc->fStartWithRightPage);
	EXPECT_EQ(document::set_startpage(&d.ref, 1, 8), 0);
	EXPECT_EQ(section->fType, csection::kArabicPageNumbering);
	EXPECT_EQ(document::set_startpage(&d.ref, 1, 1), 0);
	EXPECT_EQ(section->fType, csection::kRomanUpperPageNumbering);
}

TEST(DocumentsIO, BoxesOfLeftPages)
{
	doc3 d;
	d.doc->fBleed = PMRect_(3, 0, 5, 0);
	ASSERT_EQ(d.doc->get_page(1)->get_pagetype(), kLeftPage);
	PMRect_ b;
	bool16 uni = true;
	EXPECT_EQ(document::get_bleed(d.ref, 2, b, uni), 0);
	EXPECT_FALSE(uni);
	EXPECT_EQ(b.left, 5.0);
	EXPECT_EQ(b.right, 3.0);
	EXPECT_EQ(document::get_bleed(d.ref, -2, b, uni), 0);
	EXPECT_EQ(b.left, 3.0);
	EXPECT_EQ(document::set_slug(d.ref, PMRect_(2, 2, 2, 2), true), 0);
	EXPECT_EQ(document::get_slug(d.ref, 2, b, uni), 0);
	EXPECT_TRUE(uni);
	EXPECT_EQ(document::get_bleed(UIDRef::gNull, 1, b, uni), 201);
}

// A document stored in a table column: written into the path (or a
// temporary file) and opened as the front document; names that are not plain
// never reach a statement.
TEST(DocumentsIO, LoadFromATableColumn)
{
	const testutil::services_scope services;
	std::ifstream in(std::string(VOMRA_SOURCE_DIR) + "/examples/one-page.vezi");
	std::stringstream text;
	text << in.rdbuf();
	dbtest::memdb db;
	db.tables["select content from docs where id = 7"] = {{text.str()}};
	const testutil::temp_dir scratch("vomra_load");
	const std::string dir = scratch.path();
	const cstring savedCache = corestate::cache_path();
	corestate::set_cache_path(cstring((dir + "/cache").c_str()));
	cdocument* oldFront = GetFrontDocument();
	const UIDRef ref = document::load(&db, "content", "docs", 7, cstring((dir + "/sub/d.vezi").c_str()));
	ASSERT_TRUE(ref);
	EXPECT_EQ(GetFrontDocument(), document::doc_of(ref));
	EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/sub/d.vezi"));
	// The temporary file of the cache folder; a later load never answers the
	// document of an earlier one still open on that file.
	db.tables["select content from docs where id = 9"] = {{text.str()}};
	const UIDRef first = document::load(&db, "content", "docs", 7, cstring());
	const UIDRef second = document::load(&db, "content", "docs", 9, cstring());
	ASSERT_TRUE(first);
	ASSERT_TRUE(second);
	EXPECT_NE(document::doc_of(first), document::doc_of(second));
	EXPECT_EQ(GetFrontDocument(), document::doc_of(second));
	for (const UIDRef& r : {first, second})
		EXPECT_EQ(std::string(document::path(&r)), dir + "/cache/tmp/_davivod_.indd");
	EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/cache/tmp/_davivod_.indd"));
	// No record, no connection, names that are not plain.
	EXPECT_FALSE(document::load(&db, "content", "docs", 8, cstring()));
	EXPECT_FALSE(document::load(nullptr, "content", "docs", 7, cstring()));
	const size_t ran = db.executed.size();
	EXPECT_FALSE(document::load(&db, "content", "docs; drop table docs", 7, cstring()));
	EXPECT_FALSE(document::load(&db, "a,b", "docs", 7, cstring()));
	EXPECT_EQ(db.executed.size(), ran);
	// The loaded documents close, so that no later test meets them open.
	FoskHelper helper;
	for (const UIDRef& r : {ref, first, second})
		EXPECT_EQ(helper.close_document(r), 0);
	SetFrontDocument(oldFront);
	corestate::set_cache_path(savedCache);
	std::filesystem::remove_all(dir);
}

}  // namespace
