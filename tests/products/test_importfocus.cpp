// The building engine on small in-memory documents over pool B (the fixture
// pool T with page items 101 to 114 and 120 and the templates 6 to 8): grid
// rows, page turns, page sides, justification, spread templates; and the
// product service's page and frame operations, ignored layers, the frame
// orders, the mended faults of reorganizing and the hand-over of old
// content to the new frames of a reorganized product.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../common/cache_scope.h"
#include "../common/main_log.h"
#include "../common/product_pool.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "script/frame/framescript.h"
#include "script/frame/frametemplate.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"

namespace fs = std::filesystem;

namespace {

using PS = IProductsServiceUtils;

std::string pageitem_row(int id, const char* name, int w, int h)
{
	char row[900];
	std::snprintf(row, sizeof(row),
		"\t<pageitem><id>%d</id><name>%s</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
		"<rightpos>%d</rightpos><bottompos>%d</bottompos><spread><position></position><leftitem>0</leftitem>"
		"<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id>"
		"</domain><kind>frames</kind><memberships></memberships></pageitem>\n",
		id, name, w, h);
	return row;
}

std::string pageitem_doc(const std::string& text, int w, int h)
{
	return testutil::pageitem_vezi(text, w, h);
}

std::string id_tag(const char* tag, int id)
{
	return "<" + std::string(tag) + "><ID>" + std::to_string(id) +
		"</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></" + tag + ">";
}

std::string template_row(int id, const char* name, int pagetype, int successor, int oposite, const std::string& elements)
{
	return " <pagetemplate>\n  " + id_tag("ID", id) + "\n  <Name>" + name + "</Name><DocName></DocName><PageType>" +
		std::to_string(pagetype) + "</PageType>\n  " + id_tag("Successor", successor) + "\n  " +
		id_tag("Oposite", oposite) +
		"\n  <PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier>"
		"<Masterpages></Masterpages>\n  <templates>\n" +
		elements + "  </templates>\n </pagetemplate>\n";
}

std::string element(const char* extra, int l, int t, int r, int b, int seq = 1)
{
	char row[600];
	std::snprintf(row, sizeof(row),
		"   <template><Name>E</Name><Active>1</Active><Sequ>%d</Sequ><Type>0</Type>%s"
		"<BBox><Left>%d</Left><Top>%d</Top><Right>%d</Right><Bottom>%d</Bottom></BBox></template>\n",
		seq, extra, l, t, r, b);
	return row;
}

void replace_once(std::string& text, const std::string& what, const std::string& with)
{
	const size_t at = text.find(what);
	ASSERT_NE(std::string::npos, at) << what;
	text.replace(at, what.size(), with);
}

std::string read(const fs::path& p)
{
	std::ifstream in(p);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pool B in a temporary folder, the current data pool for the test.
struct pool_b {
	testutil::temp_dir dir{ "vomra-importfocus" };
	testutil::services_scope services;
	pool_b()
	{
		const fs::path from = fs::path(VOMRA_FIXTURES) / "pool_t";
		fs::copy(from, dir.path(), fs::copy_options::recursive);
		std::string items = read(from / "pageitems.xml");
		std::string rows;
		for (int n = 1; n <= 14; n++) {
			const std::string name = "P" + std::to_string(n);
			rows += pageitem_row(100 + n, name.c_str(), 100, 40);
			std::ofstream(dir.file("pageitems/data/" + std::to_string(100 + n) + ".vezi")) << pageitem_doc(name, 100, 40);
		}
		rows += pageitem_row(120, "Big", 400, 400);
		replace_once(items, "</pageitems>", rows + "</pageitems>");
		std::ofstream(dir.file("pageitems.xml")) << items;

		std::string templates = read(from / "pagetemplates.xml");
		const std::string small = element("<HasMoreFrames>1</HasMoreFrames>", 50, 50, 250, 250);
		// Templates 4 and 5 face each other and follow each other.
		replace_once(templates,
			"<Name>Right</Name><DocName></DocName><PageType>2</PageType>\n  <Successor><ID>0</ID>",
			"<Name>Right</Name><DocName></DocName><PageType>2</PageType>\n  <Successor><ID>5</ID>");
		replace_once(templates,
			"<Name>Left</Name><DocName></DocName><PageType>1</PageType>\n  <Successor><ID>0</ID>",
			"<Name>Left</Name><DocName></DocName><PageType>1</PageType>\n  <Successor><ID>4</ID>");
		for (int k = 0; k < 2; k++) {
			const size_t pos = templates.find("<Masterpages></Masterpages><templates/>",
				templates.find(k == 0 ? "<Name>Right</Name>" : "<Name>Left</Name>"));
			if (pos == std::string::npos) {
				ADD_FAILURE() << "template " << k;
				continue;
			}
			templates.replace(pos, std::string("<Masterpages></Masterpages><templates/>").size(),
				"<Masterpages></Masterpages><templates>" + small + "</templates>");
		}
		std::string more = template_row(6, "Center", 0, 6, 0,
			element("<HasMoreFrames>1</HasMoreFrames><JustificationX>1</JustificationX><JustificationY>1</JustificationY>",
				50, 50, 350, 150));
		more += template_row(7, "Centred grid", 0, 7, 0,
			element("<HasMoreObjects>1</HasMoreObjects><MinDistX>10</MinDistX><MinDistY>20</MinDistY>"
					"<JustificationEnabled>1</JustificationEnabled><JustificationX>1</JustificationX>",
				50, 50, 370, 300));
		more += template_row(8, "Spread", 3, 8, 0, small);
		// Element 1 below element 2; a column-built grid.
		more += template_row(9, "Upside down", 0, 9, 0,
			element("", 50, 400, 250, 600) + element("", 50, 50, 250, 250, 2));
		more += template_row(10, "Columns", 0, 10, 0,
			element("<HasMoreObjects>1</HasMoreObjects><BuildDirection>1</BuildDirection>", 50, 50, 550, 750));
		replace_once(templates, "</pagetemplates>", more + "</pagetemplates>");
		std::ofstream(dir.file("pagetemplates.xml")) << templates;
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));
	}
	~pool_b()
	{
		testutil::release_product_pool();
	}
};

// A front document of single pages (odd pages right) for one test.
struct front_doc {
	testutil::Quiet quiet;
	testutil::temp_dir cacheDir{ "vomra-importfocus-cache" };
	cache_scope cache{ cacheDir.file("cache") };
	cdocument* d;
	cdocument* oldFront = GetFrontDocument();
	explicit front_doc(int pages = 1, uint32 perSpread = 1)
		: d(new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, perSpread, true))
	{
		d->append_pages(pages);
		d->find_layer("Layer 1", true);
		SetFrontDocument(d);
	}
	~front_doc()
	{
		SetFrontDocument(oldFront);
		delete d;
	}
	UIDRef ref() const { return UIDRef(&d->fDB, d->fDB.GetRootUID()); }
};

// The products of a list: page-template entries (template id and side)
// and products 1 .. n with the page items 100 + n.
struct product_list {
	PS::products list;
	~product_list() { list.clear(true); }
	void add_template(int id, PageType side = kUnisexPage)
	{
		auto* p = new PS::product(idtype(id, 0, 0, ""), 0, 0, 0, 3);
		p->fType = PS::product::kPageTemplate;
		p->pageType = side;
		list.insert(p, -1);
	}
	void add_product(int n, int pageitem = 0)
	{
		list.insert(new PS::product(idtype(n, 0, 0, ""), pageitem ? pageitem : 100 + n, 0, 0, 3), -1);
	}
};

// The driving loop of an establish: each product, again while frames are
// left unplaced; the first error ends it. Then the grid justification.
ErrorCode build(ImportFocus& f, PS::products& list)
{
	ErrorCode err = f.GetState();
	if (err != 0)
		return err;
	for (PS::product* p : list_items(list)) {
		err = f.Import(p, true, false, UIDList(), UIDList());
		while (err == 0 && !f.fUnplaced.IsEmpty())
			err = f.Import(p, false, false, UIDList(), UIDList());
		if (err != 0)
			return err;
	}
	return f.DoFrameJustification();
}

// Page number -> "Pn@(x,y)" of its frames, in page order.
std::map<int, std::vector<std::string>> placed(cdocument* d)
{
	std::map<int, std::vector<std::string>> out;
	for (int32 i = 0; i < d->count_pages(); i++) {
		cpage* page = d->get_page(static_cast<uint32>(i));
		const UIDList frames = page->get_pageframes();
		for (int32 k = 0; k < frames.Length(); k++) {
			const UIDRef f(&d->fDB, frames[k]);
			PMReal l, t, r, b;
			frame::bbox(f, l, t, r, b, false, Geometry::kOuterStrokeBounds, false);
			const int pid = frame::get_template(f);
			char text[64];
			std::snprintf(text, sizeof(text), "P%d@(%g,%g)", pid - 100, ToDouble(l), ToDouble(t));
			out[i + 1].push_back(text);
		}
	}
	return out;
}

int32 page_template_of(cdocument* d, int32 num)
{
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	IPageTemplatesModelServiceUtils::get_pageinfo(UIDRef(&d->fDB, d->fDB.GetRootUID()), num, kPageInfoID, id, s, rc, r);
	return id.l1;
}

}  // namespace

TEST(ImportFocusBuild, GridRowsFillAndPagesTurn)
{
	pool_b pool;
	front_doc doc;
	MainLog log;
	product_list pl;
	for (int n = 1; n <= 14; n++)
		pl.add_product(n);
	ImportFocus f(doc.ref(), 1, "", 1, &pl.list, 0, 0, nullptr, nullptr, false);
	ASSERT_EQ(0, build(f, pl.list));
	ASSERT_EQ(2, doc.d->count_pages());
	const auto pages = placed(doc.d);
	const std::vector<std::string> page1 = { "P1@(50,50)", "P2@(160,50)", "P3@(270,50)", "P4@(50,110)",
		"P5@(160,110)", "P6@(270,110)", "P7@(50,170)", "P8@(160,170)", "P9@(270,170)", "P10@(50,230)",
		"P11@(160,230)", "P12@(270,230)", "P13@(50,400)" };
	EXPECT_EQ(page1, pages.at(1));
	EXPECT_EQ(std::vector<std::string>{ "P14@(50,50)" }, pages.at(2));
	const std::string text = log.take();
	EXPECT_NE(std::string::npos, text.find("#\tImporting 14. product, ID 14, 0, 0, ''")) << text;
	EXPECT_NE(std::string::npos,
		text.find("########### Page 2 created, using page template 1 to establish next products ############"));
}

TEST(ImportFocusBuild, OppositeAndSuccessorTemplatesFollowThePageSides)
{
	pool_b pool;
	front_doc doc;
	product_list pl;
	pl.add_product(1);
	pl.add_product(2);
	pl.add_template(4, kRightPage);
	pl.add_product(3);
	ImportFocus f(doc.ref(), 1, "", 5, &pl.list, 0, 0, nullptr, nullptr, false);
	ASSERT_EQ(0, build(f, pl.list));
	ASSERT_EQ(3, doc.d->count_pages());
	const int32 expected[] = { 4, 5, 4 };
	for (int32 n = 1; n <= 3; n++)
		EXPECT_EQ(expected[n - 1], page_template_of(doc.d, n)) << n;
	const auto pages = placed(doc.d);
	EXPECT_EQ(std::vector<std::string>{ "P1@(50,50)" }, pages.at(1));
	EXPECT_EQ(std::vector<std::string>{ "P2@(50,50)" }, pages.at(2));
	EXPECT_EQ(std::vector<std::string>{ "P3@(50,50)" }, pages.at(3));
}

TEST(ImportFocusBuild, Justification)
{
	struct Row {
		int32 pageTemplate;
		int products;
		std::string last;
	} rows[] = { { 6, 1, "P1@(150,80)" }, { 7, 4, "P4@(160,110)" } };
	for (const Row& row : rows) {
		pool_b pool;
		front_doc doc;
		product_list pl;
		for (int n = 1; n <= row.products; n++)
			pl.add_product(n);
		ImportFocus f(doc.ref(), 1, "", row.pageTemplate, &pl.list, 0, 0, nullptr, nullptr, false);
		ASSERT_EQ(0, build(f, pl.list)) << row.pageTemplate;
		EXPECT_EQ(row.last, placed(doc.d).at(1).back()) << row.pageTemplate;
	}
}

TEST(ImportFocusBuild, CreatePageOnASpreadTemplateMakesLeftAndRight)
{
	pool_b pool;
	front_doc doc(1, 2);
	ImportFocus f(doc.ref(), 1, "", 8, nullptr, 0, 0, nullptr, nullptr, false);
	ASSERT_EQ(0, f.GetState());
	ASSERT_EQ(kRightPage, f.fPageType);
	ASSERT_EQ(0, f.CreatePage("test"));
	EXPECT_EQ(3, doc.d->count_pages());
	EXPECT_EQ(2, f.fPageNum);
	EXPECT_EQ(kLeftPage, f.fPageType);
	EXPECT_EQ(f.fPageRef, PS::init()->get_page_ref(2, doc.ref()));
}

TEST(ProductsServicePageItems, VariantsForThePageSide)
{
	pool_b pool;
	PS::load_pageitems();
	struct Row {
		int32 id;
		PageType side;
		ErrorCode result;
		int32 used;
		double width;
	} rows[] = {
		{ 101, kLeftPage, 0, 101, 100 },
		{ 12, kLeftPage, 0, 13, 0 },    // the right page item's left variant
		{ 13, kRightPage, 0, 12, 0 },   // and back
		{ 12, kUnisexPage, 0, 12, 0 },  // every page item fits a unisex page
		{ 999, kRightPage, -1, 999, 10 },
	};
	for (const Row& row : rows) {
		PMRect_ r(0, 0, 10, 10);
		int32 used = -5;
		EXPECT_EQ(row.result, PS::init()->get_pageitem_size(r, row.id, row.side, used)) << row.id;
		EXPECT_EQ(row.used, used) << row.id;
		EXPECT_EQ(row.width, ToDouble(r.Width())) << row.id;
	}
}

TEST(ImportFocusOrder, SortByElement)
{
	struct Row {
		int32 pageTemplate;
		std::vector<PMRect_> frames;
		std::vector<int> order;  // input indexes in the expected order
	} rows[] = {
		// Element 1 first even when element 2 lies higher on the page.
		{ 9, { PMRect_(60, 60, 100, 100), PMRect_(60, 410, 100, 450) }, { 1, 0 } },
		// Half a point left of and above an element still belongs to it.
		{ 9, { PMRect_(60, 60, 100, 100), PMRect_(49.5, 399.5, 100, 450) }, { 1, 0 } },
		// A column-built grid: the bottom of column 1 before the top of column 2.
		{ 10, { PMRect_(200, 60, 300, 100), PMRect_(60, 500, 160, 540) }, { 1, 0 } },
		// Rows elsewhere: the higher one first.
		{ 1, { PMRect_(200, 60, 300, 100), PMRect_(60, 200, 160, 240) }, { 0, 1 } },
	};
	for (const Row& row : rows) {
		pool_b pool;
		front_doc doc;
		IPageTemplatesModelServiceUtils::set_pageinfo(doc.ref(), 1, kPageInfoID, idtype(row.pageTemplate, 0, 0, ""), "",
			PMRect_(0, 0, 0, 0), 0);
		UIDList list(&doc.d->fDB);
		std::vector<UID> made;
		for (const PMRect_& r : row.frames) {
			auto* h = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), doc.d->get_page(0), r);
			made.push_back(h->get_uidref().fUID);
			list.Append(made.back());
		}
		sort_by_element(list);
		for (size_t i = 0; i < row.order.size(); i++)
			EXPECT_EQ(made[static_cast<size_t>(row.order[i])], list[static_cast<int32>(i)])
				<< row.pageTemplate << " " << i;
	}
}

namespace {

// An old and a new frame of a reorganized product 1 (page item 101) on page
// 1: both with the label "Name"; the old one on layer "Background" (stored
// in slot 60), with a tag state and date; the new one on layer "Other".
struct reorganized {
	pool_b pool;
	front_doc doc;
	MainLog log;
	product_list pl;
	UIDList oldFrames;
	UID background;
	chierarchy* oldFrame;
	chierarchy* newFrame;
	ImportFocus f{ doc.ref(), 1, "", 1, &pl.list, 0, 0, nullptr, nullptr, false };
	reorganized() : oldFrames(&doc.d->fDB)
	{
		// Numbered like a stored document, whose UIDs are positive.
		doc.d->fDB.fHasLastUID = true;
		doc.d->fDB.fLastUsedUID = UID(100);
		background = doc.d->find_layer("Background", true);
		oldFrame = make(PMRect_(60, 60, 160, 100), "Name");
		newFrame = make(PMRect_(50, 50, 150, 90), "Name");
		newFrame->fLayerUID = doc.d->find_layer("Other", true);
		oldFrames.Append(oldFrame->get_uidref().fUID);
		UIDList one(oldFrame->get_uidref());
		IFrameLinkServiceUtils::change_tags(0, 60, static_cast<long>(background.uid), cstring(), &one);
		oldFrame->fTag->SetState(3, oldFrame->get_uidref(), false);
		oldFrame->fTag->SetModified(datetime(24, 12, 2025, 10, 30, 0));
		pl.add_product(1);
		PS::product* p = list_items(pl.list).front();
		p->inserted = &oldFrames;
		f.fProduct = p;
		f.fPageItem = 101;
		f.fFlags |= ImportFocus::kFlagCleaning;
		f.fInserted = UIDList(newFrame->get_uidref());
	}
	~reorganized()
	{
		for (PS::product* p : list_items(pl.list))
			p->inserted = nullptr;
	}
	chierarchy* make(const PMRect_& r, const char* label)
	{
		auto* h = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), doc.d->get_page(0), r);
		frame::smart_item_data sd(h->get_uidref(), true);
		sd.label = label;
		sd.write();
		return h;
	}
};

}  // namespace

TEST(ImportFocusPromises, NewFramesTakeTheOldContentLayerAndTagState)
{
	struct Row {
		const char* what;
		bool oldText, newText;
		int32 newFlags;
		bool repetition;
		const char* newLabel;
		ErrorCode result;
		bool exchanged;
		bool moved;
		const char* logLine;
		long storedLayer = 1;  // 1: the old frame's layer "Background"
	} rows[] = {
		{ "text", true, true, 0, false, "Name", 0, true, true, "Fullfill promise : Inserting text of frame" },
		{ "text kept", true, true, 2, false, "Name", 0, false, true, nullptr },
		{ "other label", true, true, 0, false, "Other", 0, false, false, nullptr },
		{ "repetition", true, true, 0, true, "Name", 0, false, false, "it's a 'sub element' frame." },
		// Without story and image the old frame gives nothing to copy.
		// The height reset after it gives the answer.
		{ "no image", false, false, 0, false, "Name", 0, false, true,
			"Error while copying image from old frame" },
		{ "image kept", false, false, 1, false, "Name", 0, false, true, nullptr },
		// A stored layer that is gone, or none: the current layer.
		{ "layer gone", true, true, 0, false, "Name", 0, true, false, nullptr, 999 },
		{ "no layer", true, true, 0, false, "Name", 0, true, false, nullptr, 0 },
	};
	for (const Row& row : rows) {
		reorganized r;
		if (row.oldText)
			r.oldFrame->convert_to_textframe();
		if (row.newText)
			r.newFrame->convert_to_textframe();
		ctextmodel* oldStory = r.oldFrame->fTextData;
		ctextmodel* newStory = r.newFrame->fTextData;
		frame::smart_item_data sd(r.newFrame->get_uidref(), true);
		sd.flags = row.newFlags;
		sd.label = row.newLabel;
		sd.write();
		if (row.repetition)
			r.newFrame->fTag->SetRepetitionParent(7);
		const int32 stateBefore = r.newFrame->fTag->GetState();
		if (row.storedLayer != 1) {
			UIDList one(r.oldFrame->get_uidref());
			IFrameLinkServiceUtils::change_tags(0, 60, row.storedLayer, cstring(), &one);
		}

		EXPECT_EQ(row.result, r.f.FulfillPromises()) << row.what;
		EXPECT_EQ(row.exchanged ? oldStory : newStory, r.newFrame->fTextData) << row.what;
		EXPECT_EQ(row.exchanged ? newStory : oldStory, r.oldFrame->fTextData) << row.what;
		if (row.exchanged) {
			EXPECT_EQ(r.newFrame, oldStory->fParent) << row.what;
			EXPECT_EQ(r.oldFrame, newStory->fParent) << row.what;
		}
		const bool handed = row.moved || row.storedLayer != 1;
		EXPECT_EQ(cstring(row.moved ? "Background" : handed ? "Layer 1" : "Other"), get_layer(r.newFrame->get_uidref()))
			<< row.what;
		// The tag state and date come whatever the label; a repeated frame
		// takes nothing.
		EXPECT_EQ(row.repetition ? stateBefore : 3, r.newFrame->fTag->GetState()) << row.what;
		if (!row.repetition) {
			EXPECT_EQ(r.oldFrame->fTag->GetModified(), r.newFrame->fTag->GetModified()) << row.what;
		}
		const std::string text = r.log.take();
		if (row.logLine) {
			EXPECT_NE(std::string::npos, text.find(row.logLine)) << row.what << "\n" << text;
		}
		// One mapping entry per old frame handed over.
		const auto maps = list_items(r.f.fUIDMappings);
		ASSERT_EQ(handed ? 1u : 0u, maps.size()) << row.what;
		if (handed) {
			EXPECT_EQ(static_cast<SInt32>(r.oldFrame->get_uidref().fUID.uid), maps[0]->l1);
			EXPECT_EQ(static_cast<SInt32>(r.newFrame->get_uidref().fUID.uid), maps[0]->l2);
			EXPECT_EQ(0, maps[0]->l3);
			EXPECT_EQ(cstring("Name 60.000000 60.000000 160.000000 100.000000"), maps[0]->s1) << row.what;
		}
	}
}

TEST(ImportFocusPromises, AnOldFrameIsMappedOnce)
{
	reorganized r;
	ASSERT_EQ(0, r.f.FulfillPromises());
	ASSERT_EQ(0, r.f.FulfillPromises());
	EXPECT_EQ(1u, list_items(r.f.fUIDMappings).size());
}
