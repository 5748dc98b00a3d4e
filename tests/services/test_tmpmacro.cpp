// Temporary macro documents: database items of an SQLite "pageitems" table
// (page-side variants, streaming into the cache, reuse of an open file) and
// XML items of a data folder (variants, missing files); page items
// inserted for a record from the current XML data folder.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../common/cache_scope.h"
#include "../common/edit_in_place.h"
#include "../common/main_log.h"
#include "../common/rect_text.h"
#include "../common/services.h"
#include "../pdfkit/kit_test_util.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/frameref.h"
#include "items/frametags.h"
#include "layoutrules/areabuild.h"
#include "placeholders/pageitems.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/vomragroups.h"
#include "sqlite_source.h"
#include "xmldb/cxmltree.h"

namespace fs = std::filesystem;

namespace {

std::string fixture_item()
{
	std::ifstream in(VOMRA_FIXTURES "/xmldata_pageitems/pageitems/data/12.vezi", std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string quoted(std::string s)
{
	for (size_t at = s.find('\''); at != std::string::npos; at = s.find('\'', at + 2))
		s.insert(at, 1, '\'');
	return "'" + s + "'";
}

// A front document of three facing pages (1 right, 2 left, 3 right), the
// vezi reader installed and the cache in a folder of the test.
struct Target {
	testutil::Quiet quiet;
	kittest::tempdir dir;
	cache_scope cache{ dir.file("cache") };
	cdocument* d = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 2, true);
	cdocument* oldFront = GetFrontDocument();
	testutil::services_scope services;
	Target()
	{
		d->append_pages(3);
		SetFrontDocument(d);
	}
	~Target()
	{
		SetFrontDocument(oldFront);
		delete d;
		cdocument::set_reader(nullptr);
	}
};

struct Opened {
	ErrorCode result = -999;
	cfile tmp;
	bool hasTmp = false, mustclose = true, wasSnippet = true;
	UIDRef doc;
	Opened(const datapool& pool, int32 id, int32 page, bool checkPageType = true, bool execScript = false)
	{
		result = IDataPanelServiceUtils::open_tmp_macro(pool, "data", "pageitems", id, idtype(3), page,
			UIDRef::gNull, checkPageType, execScript, tmp, hasTmp, doc, mustclose, wasSnippet);
	}
	~Opened() { IDataPanelServiceUtils::close_tmp_macro(tmp, hasTmp, doc, false); }
	Opened(const Opened&) = delete;
	Opened& operator=(const Opened&) = delete;
	// The left edge of the first frame of the document's first page; -1.
	double first_left() const
	{
		cdocument* m = doc.fDB ? doc.fDB->get_document() : nullptr;
		cpage* p = m ? m->get_page(0) : nullptr;
		chierarchy* f = p ? p->get_nth(0) : nullptr;
		return f ? ToDouble(f->fBBox.left) : -1;
	}
};

}  // namespace

TEST(TmpMacro, DatabaseItems)
{
	Target t;
	sqlite_source src;
	const std::string item = quoted(fixture_item());
	std::string other = fixture_item();
	other.replace(other.find("x=\"40\""), 6, "x=\"70\"");
	src.exec("create table pageitems(id integer, spreadID integer, leftid integer, middleid integer, "
			 "rightid integer, data text);\n"
			 "insert into pageitems values(3, 3, 4, 7, 0, '');\n"
			 "insert into pageitems values(5, 3, 0, 7, 0, '');\n"
			 "insert into pageitems values(4, 0, 0, 0, 0, " + item + ");\n"
			 "insert into pageitems values(7, 0, 0, 0, 0, " + quoted(other) + ");\n"
			 "insert into pageitems values(9, 2, 0, 0, 0, '')");
	database* c = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecordingOff,
		cstring());
	ASSERT_NE(nullptr, c);
	const datapool pool(c, cstring(), datetime(), ICoreServiceUtils::cache_path(), nullptr);

	{
		Opened o(pool, 3, 2);
		ASSERT_EQ(0, o.result);
		EXPECT_EQ(40, o.first_left());
		EXPECT_TRUE(o.hasTmp);
		EXPECT_FALSE(o.mustclose || o.wasSnippet);
		EXPECT_EQ(std::string(o.tmp.fullpath()), t.dir.file("cache") + "/tmp/_davivod_pit4.vezi");
		// Opened again while the first is open: the file is reused, the pool
		// not read (the row changed meanwhile).
		src.exec("update pageitems set data = " + quoted(other) + " where id = 4");
		Opened again(pool, 4, 1);
		ASSERT_EQ(0, again.result);
		EXPECT_FALSE(again.hasTmp);
		EXPECT_EQ(40, again.first_left());
		EXPECT_NE(o.doc, again.doc);
	}
	{
		Opened o(pool, 5, 2);
		ASSERT_EQ(0, o.result);
		EXPECT_EQ(70, o.first_left());
	}
	{
		Opened o(pool, 4, 2, false);  // no page-side check; the row now holds the other item
		ASSERT_EQ(0, o.result);
		EXPECT_EQ(70, o.first_left());
	}
	EXPECT_EQ(401, Opened(pool, 8, 1).result);
	EXPECT_EQ(1219, Opened(pool, 4, 0).result);
	EXPECT_EQ(1247, Opened(pool, 0, 1).result);
	EXPECT_EQ(400, Opened(datapool(), 4, 1).result);
	EXPECT_EQ(0, IDataPanelServiceUtils::close_tmp_macro(cfile(), false, UIDRef::gNull, false));
	EXPECT_TRUE(sync_service::GetWatchState());
	delete c;
}

// The page-item script may point to another item (logged with the script
// id); a failing script or one that leaves no item gives 1247. Scripts run
// only when asked and when the data pool has them.
TEST(TmpMacro, PageitemScriptsChooseTheItem)
{
	Target t;
	MainLog log;
	datapool pool(nullptr, cstring(VOMRA_FIXTURES "/xmldata_pageitems"), datetime(), ICoreServiceUtils::cache_path(),
		nullptr);
	pool.fInfos.hasPageitemScript = true;
	int calls = 0;
	IDataPanelServiceUtils::set_pageitem_script_runner(
		[&calls, &t](datapool, int32& ID, const idtype& objID, const UIDRef& pageRef, const cstring&, const PMPoint&,
			int32& scriptID, PMPoint&) -> ErrorCode {
			++calls;
			EXPECT_EQ(3, objID.l1);
			EXPECT_TRUE(pageRef == t.d->get_page(0)->fUIDRef);
			if (ID == 21)
				return -1;
			ID = ID == 20 ? 12 : 0;
			scriptID = 5;
			return 0;
		});
	{
		Opened o(pool, 20, 1, false, true);
		ASSERT_EQ(0, o.result);
		EXPECT_EQ(40, o.first_left());
		EXPECT_NE(log.take().find("# --> points to page item 12 by script 5\n"), std::string::npos);
	}
	EXPECT_EQ(1247, Opened(pool, 21, 1, false, true).result);
	EXPECT_EQ(1247, Opened(pool, 22, 1, false, true).result);
	EXPECT_EQ(3, calls);
	EXPECT_EQ(-43, Opened(pool, 20, 1, false, false).result);  // not asked: item 20 itself
	pool.fInfos.hasPageitemScript = false;
	EXPECT_EQ(-43, Opened(pool, 20, 1, false, true).result);
	EXPECT_EQ(3, calls);
	IDataPanelServiceUtils::set_pageitem_script_runner(nullptr);
}

TEST(TmpMacro, XmlItems)
{
	Target t;
	const datapool pool(nullptr, cstring(VOMRA_FIXTURES "/xmldata_pageitems"), datetime(),
		ICoreServiceUtils::cache_path(), nullptr);
	{
		Opened o(pool, 13, 2);  // right item on a left page: 12
		ASSERT_EQ(0, o.result);
		EXPECT_FALSE(o.hasTmp);
		EXPECT_EQ(std::string(o.tmp.fullpath()), VOMRA_FIXTURES "/xmldata_pageitems/pageitems/data/12.vezi");
		EXPECT_EQ(40, o.first_left());
	}
	{
		Opened o(pool, 14, 1);
		EXPECT_EQ(-43, o.result);
		EXPECT_FALSE(o.doc);
	}
	EXPECT_EQ(-43, Opened(pool, 13, 1).result);  // right page: 13 itself, which has no file
}

TEST(TmpMacro, XmlFolderNamesAreLowerCase)
{
	// The table and column name the item's folders in lower case; a name
	// with the extension "indd" (in any case) keeps its own.
	Target t;
	const std::string folder = t.dir.file("pool");
	fs::copy(VOMRA_FIXTURES "/xmldata_pageitems", folder, fs::copy_options::recursive);
	fs::create_directory(folder + "/pageitems/Notes.InDd");
	fs::copy_file(folder + "/pageitems/data/12.vezi", folder + "/pageitems/Notes.InDd/12.vezi");
	const datapool pool(nullptr, cstring(folder), datetime(), ICoreServiceUtils::cache_path(), nullptr);
	const struct {
		const char* attr;
		const char* table;
		ErrorCode result;
		const char* file;
	} cases[] = {
		{"DATA", "PageItems", 0, "/pageitems/data/12.vezi"},
		{"Notes.InDd", "PAGEITEMS", 0, "/pageitems/Notes.InDd/12.vezi"},
		{"notes.indd", "pageitems", -43, ""},
		{"Notes.INDX", "pageitems", -43, ""},
	};
	for (const auto& c : cases) {
		cfile tmp;
		bool hasTmp = true, mustclose = true, wasSnippet = true;
		UIDRef doc;
		EXPECT_EQ(c.result, IDataPanelServiceUtils::open_tmp_macro(pool, c.attr, c.table, 12, idtype(3), 1,
								UIDRef::gNull, false, false, tmp, hasTmp, doc, mustclose, wasSnippet))
			<< c.attr;
		if (c.result == 0) {
			EXPECT_EQ(std::string(tmp.fullpath()), folder + c.file) << c.attr;
		}
		IDataPanelServiceUtils::close_tmp_macro(tmp, hasTmp, doc, false);
	}
}

TEST(TmpMacro, XmlSidesFollowTheFile)
{
	// The page side of an item is asked once while the file stays as it is;
	// an edit on disk (same size, same second) and a change of the parsed
	// tree in memory are both seen by the next opening.
	Target t;
	const std::string folder = t.dir.file("pool");
	fs::copy(VOMRA_FIXTURES "/xmldata_pageitems", folder, fs::copy_options::recursive);
	const datapool pool(nullptr, cstring(folder), datetime(), ICoreServiceUtils::cache_path(), nullptr);
	const auto left_item = [&]() {
		Opened o(pool, 13, 2);
		return o.result == 0 ? fs::path(std::string(o.tmp.fullpath())).filename().string() : std::string();
	};
	EXPECT_EQ(left_item(), "12.vezi");
	EXPECT_EQ(left_item(), "12.vezi");

	ASSERT_TRUE(testutil::edit_in_place(folder + "/pageitems.xml", "<leftitem>12</leftitem>", "<leftitem>15</leftitem>"));
	EXPECT_EQ(left_item(), "15.vezi");

	cxmltree e("pageitems.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	e.fQuiet = true;
	e.send("xmlset spread.leftitem = 12 node pageitems.pageitem where id = 13");
	ASSERT_TRUE(e.execute(false));
	EXPECT_EQ(e.fChangedRows, 1);
	EXPECT_EQ(left_item(), "12.vezi");
}

namespace {

// The current XML data folder for one test.
struct XmlFolder {
	XmlFolder() { ICoreServiceUtils::set_xmlpath(cstring(VOMRA_FIXTURES "/xmldata_pageitems")); }
	~XmlFolder()
	{
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
};

std::string show(const PMRect_& r) { return rect_text(r); }

}  // namespace

TEST(PageItems, InsertForARecord)
{
	Target t;
	const idtype record(5, 0, 0, "");
	{
		pageitem_data data;
		data.pageNum = 1;
		EXPECT_EQ(400, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 12, data));
	}
	XmlFolder folder;
	cpage* page1 = t.d->get_page(0);
	UIDList inserted(&t.d->fDB);
	pageitem_data data;
	data.pageNum = 1;
	data.inserted = &inserted;
	ASSERT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 12, data));
	ASSERT_EQ(1, inserted.Length());
	ASSERT_EQ(1, page1->count_children());
	EXPECT_EQ("40 60 140 110", show(page1->get_nth(0)->get_bbox(chierarchy::kOuterPath, nullptr)));

	pageitem_data none;
	EXPECT_EQ(1219, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 12, none));

	// 0.5 pt left of the page is accepted, 1.5 pt refused.
	struct Row {
		double x;
		ErrorCode result;
		int frames;
	} rows[] = { { -0.5, 0, 2 }, { -1.5, 1113, 2 } };
	for (const Row& row : rows) {
		pageitem_data d;
		d.pageNum = 1;
		d.pageSizeCheck = true;
		d.init(PMRect_(row.x, 300, row.x, 300));
		EXPECT_EQ(row.result, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 12, d)) << row.x;
		EXPECT_EQ(row.frames, page1->count_children()) << row.x;
	}
	EXPECT_EQ("-0.5 300 99.5 350", show(page1->get_nth(1)->get_bbox(chierarchy::kOuterPath, nullptr)));

	// A frame that shows the record already (class 3): reused, nothing placed.
	page1->get_nth(0)->fTag->SetPlaceholderID(3);
	page1->get_nth(0)->fTag->SetID(record);
	pageitem_data reuse;
	reuse.pageNum = 1;
	reuse.checker = 1;
	reuse.type = pageitem_data::row;  // a row's frame follows the items placed
	EXPECT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 3, 12, reuse));
	EXPECT_EQ(2, page1->count_children());
	EXPECT_EQ("40 60 140 110", show(reuse.getframe()));
	// Another record gets a new frame.
	EXPECT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, idtype(6, 0, 0, ""), 3, 12, reuse));
	EXPECT_EQ(3, page1->count_children());

	// Scaling and rotating the new frames: one alert each per run, the frames
	// stay as placed (the linked classes and the promise find no placeholder
	// of theirs on the frame).
	{
		MainLog log;
		CAlert::SetLogAlerts(true);
		CAlert::SetShowAlerts(true);
		testing::internal::CaptureStdout();
		for (int i = 0; i < 2; ++i) {
			pageitem_data d;
			d.pageNum = 1;
			d.init(PMRect_(200, 400 + 60 * i, 200, 400 + 60 * i));
			d.type = pageitem_data::row;
			d.scale = PMPoint(2, 2);
			d.scale_pin = pageitem_data::cc;
			d.rotate = 30;
			d.post = 2;
			d.link_classes = { 4, 5 };
			d.promises = { "logo" };
			ASSERT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 12, d)) << i;
			EXPECT_EQ(show(PMRect_(200, 400 + 60 * i, 300, 450 + 60 * i)), show(d.getframe())) << i;
		}
		testing::internal::GetCapturedStdout();
		CAlert::SetShowAlerts(false);
		CAlert::SetLogAlerts(false);
		const std::string text = log.take();
		for (const char* what : { "itemlist::scale not implemented", "itemlist::rotate not implemented" }) {
			const size_t at = text.find(what);
			EXPECT_NE(std::string::npos, at) << what;
			EXPECT_EQ(std::string::npos, text.find(what, at + 1)) << what;
		}
		EXPECT_EQ(5, page1->count_children());
		EXPECT_EQ(PMRect_::kCenterReferencePoint, pageitem_data::pin_to_referencepoint(pageitem_data::cc));
		EXPECT_EQ(PMRect_::kTopLeftReferencePoint, pageitem_data::pin_to_referencepoint(pageitem_data::Pin(9)));
	}

	// The PDF shows the placed frames' magenta fills (the page is 600 x 800).
	const std::string out = t.dir.file("items.pdf");
	testing::internal::CaptureStdout();
	const ErrorCode r = t.d->export_to_doc(cstring(out.c_str()), cstring(), nullptr);
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(0, r);
	const std::string qdf = t.dir.file("items-qdf.pdf");
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, qdf });
	std::ifstream in(qdf, std::ios::binary);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// Each fill: moved to the frame's bottom left (top-down page space), then
	// its 100 x 50 rectangle.
	EXPECT_NE(std::string::npos, text.find("1 0 0 1 40 110 cm\n0 1 0 0 k\n0 -50 100 50 re\nf")) << text;
	EXPECT_NE(std::string::npos, text.find("1 0 0 1 -0.5 350 cm\n0 1 0 0 k\n0 -50 100 50 re\nf"));
}

namespace {

std::string box_of(cpage* page, int32 i)
{
	chierarchy* f = page->get_nth(i);
	return f ? show(f->get_bbox(chierarchy::kOuterPath, nullptr)) : "none";
}

}  // namespace

// Elements of 100 x 50 inserted with "type=area;" into a layout frame of
// 300 x 200 with gaps of 10: rows of two, three rows; the seventh finds no
// place and is removed, or goes to the next frame of the chain; the last
// strip centred by the alignments.
TEST(PageItems, AreaBuilding)
{
	const struct {
		const char* what;
		bool chained;
		bool centreLast;
		ErrorCode seventh;
		const char* expected;  // the boxes of the frames after the layout frames
	} cases[] = {
		{"one frame", false, false, 1113,
			"0 0 100 50|110 0 210 50|0 60 100 110|110 60 210 110|0 120 100 170|110 120 210 170|"},
		{"a chain", true, false, 0,
			"0 0 100 50|110 0 210 50|0 60 100 110|110 60 210 110|0 120 100 170|110 120 210 170|400 0 500 50|"},
		{"last strip centred", false, true, 1113,
			"0 0 100 50|110 0 210 50|0 60 100 110|110 60 210 110|45 120 145 170|155 120 255 170|"},
	};
	for (const auto& c : cases) {
		Target t;
		XmlFolder folder;
		cpage* page = t.d->get_page(0);
		auto* layout = new chierarchy(UIDRef(&t.d->fDB, UID(900)), page, PMRect_(0, 0, 300, 200));
		const UIDRef layoutRef = layout->get_uidref();
		int32 layouts = 1;
		IFrameRulesServiceUtils::set_area_build_x_offset(layoutRef, 10);
		IFrameRulesServiceUtils::set_area_build_y_offset(layoutRef, 10);
		if (c.centreLast)
			IFrameRulesServiceUtils::set_area_build_last_strip_alignment(layoutRef, AreaData::kCenter);
		if (c.chained) {
			auto* next = new chierarchy(UIDRef(&t.d->fDB, UID(901)), page, PMRect_(400, 0, 700, 200));
			layout->fTag->SetRelatedToID(6);
			UIDList group(&t.d->fDB);
			group.Append(UID(900));
			group.Append(UID(901));
			DataPanelGroupServices::create_vomragroup(group, false, false, 900);
			ASSERT_EQ(IFrameRulesServiceUtils::add_to_area_build_chain(layoutRef, next->get_uidref()), 0);
			layouts = 2;
		}
		pageitem_data data;
		data.init("type=area;");
		data.parent = layoutRef;
		data.init_area(layoutRef);
		for (int i = 0; i < 6; ++i)
			ASSERT_EQ(DataPanelPageitemServices::insert_pageitem(layoutRef, idtype(i + 1), 0, 12, data), 0) << c.what << i;
		EXPECT_EQ(DataPanelPageitemServices::insert_pageitem(layoutRef, idtype(7), 0, 12, data), c.seventh) << c.what;
		data.fAreaData.doAlignments();
		std::string got;
		for (int32 i = layouts; i < page->count_children(); ++i)
			got += box_of(page, i) + "|";
		EXPECT_EQ(got, c.expected) << c.what;
	}

	// An element wider than the only layout frame finds no place at the
	// frame's start corner either: it is removed at once, logged with the
	// record it was placed for.
	Target t;
	XmlFolder folder;
	cpage* page = t.d->get_page(0);
	auto* narrow = new chierarchy(UIDRef(&t.d->fDB, UID(900)), page, PMRect_(0, 0, 80, 200));
	pageitem_data data;
	data.init("type=area;");
	data.parent = narrow->get_uidref();
	data.init_area(data.parent);
	UIDList inserted(&t.d->fDB);
	data.inserted = &inserted;
	MainLog log;
	EXPECT_EQ(DataPanelPageitemServices::insert_pageitem(data.parent, idtype(1, 2, 3, "s"), 0, 12, data), 1113);
	EXPECT_EQ(page->count_children(), 1);
	EXPECT_TRUE(inserted.IsEmpty());
	EXPECT_EQ(show(data.get_frame_needed()), "0 0 100 50");
	EXPECT_NE(std::string::npos,
		log.take().find("# No more layout space available for Pageitem 12 linked to ID 1 2 3 s. Deleting...\n"));
}

// The new frames of page item 15 come sorted by sequence number; each is
// linked with the record for the classes of link_classes; a frame whose label
// is promised loads only what its smart-item flags leave, one log line each.
TEST(PageItems, SortsLinksAndKeepsPromises)
{
	Target t;
	XmlFolder folder;
	MainLog log;
	const idtype record(5, 6, 7, "r5");
	UIDList inserted(&t.d->fDB);
	pageitem_data data;
	data.pageNum = 1;
	data.inserted = &inserted;
	data.link_classes = { 4 };
	data.post = 2;
	data.add_promise("logo");
	data.add_promise("price");
	ASSERT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 15, data));
	ASSERT_EQ(3, inserted.Length());
	const char* const labels[] = { "price", "", "logo" };
	for (int32 i = 0; i < 3; ++i)
		EXPECT_EQ(std::string(labels[i]), std::string(IDataPanelServiceUtils::frame_get_label(inserted.GetRef(i))))
			<< i;
	for (int32 i : { 0, 2 }) {
		chierarchy* f = frame::page_item(inserted.GetRef(i));
		ASSERT_TRUE(f && f->fTag) << i;
		EXPECT_TRUE(f->fTag->GetID() == record) << i;
	}
	const std::string text = log.take();
	const std::string price(cstring(nullptr,
		"# Suppress loading frame placeholder of frame %d, got a promise by label 'price'.\n",
		static_cast<int>(inserted.GetRef(0).fUID.uid)).c_str());
	const std::string logo(cstring(nullptr, "# Suppress loading frame %d, got a promise by label 'logo'.\n",
		static_cast<int>(inserted.GetRef(2).fUID.uid)).c_str());
	for (const std::string& line : { price, logo }) {
		const size_t at = text.find(line);
		EXPECT_NE(std::string::npos, at) << line << text;
		EXPECT_EQ(std::string::npos, text.find(line, at + 1)) << line;
	}
	EXPECT_EQ(std::string::npos, text.find("Suppress loading text placeholders")) << text;

	// Without promises nothing is suppressed.
	pageitem_data plain;
	plain.pageNum = 1;
	plain.post = 2;
	plain.init(PMRect_(40, 200, 40, 200));
	ASSERT_EQ(0, DataPanelPageitemServices::insert_pageitem(UIDRef::gNull, record, 0, 15, plain));
	EXPECT_EQ(std::string::npos, log.take().find("Suppress loading"));
}
