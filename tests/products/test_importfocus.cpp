// The building engine on small in-memory documents over pool B (the fixture
// pool T with page items 101 to 114 and 120 and the templates 6 to 8): grid
// rows, page turns, page sides, justification, spread templates; and the
// product service's page and frame operations, ignored layers, the frame
// orders, the mended faults of reorganizing and the hand-over of old
// content to the new frames of a reorganized product; the overset passes,
// continue frames and frame-list operations.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../common/cache_scope.h"
#include "../common/main_log.h"
#include "../common/product_pool.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "base/datetime.h"
#include "base/textcipher.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"

namespace fs = std::filesystem;

namespace {

using PS = IProductsServiceUtils;

std::string pageitem_row(int id, const char* name, int w, int h, const char* position = "", int left = 0,
	int middle = 0, int right = 0)
{
	char row[900];
	std::snprintf(row, sizeof(row),
		"\t<pageitem><id>%d</id><name>%s</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
		"<rightpos>%d</rightpos><bottompos>%d</bottompos><spread><position>%s</position><leftitem>%d</leftitem>"
		"<middleitem>%d</middleitem><rightitem>%d</rightitem><continue>0</continue></spread><domain><id>0</id>"
		"</domain><kind>frames</kind><memberships></memberships></pageitem>\n",
		id, name, w, h, position, left, middle, right);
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
		// Middle page items with their variants: 130 has a left variant,
		// 133 only a middle one, which is a middle page item itself. The
		// words are "UNISEX" and "MITTE" ("MIDDLE" names no side here).
		rows += pageitem_row(130, "Middle", 10, 10, "unisex", 131, 132, 0);
		rows += pageitem_row(131, "Middle left", 20, 20, "left");
		rows += pageitem_row(132, "Middle middle", 30, 30, "MITTE");
		rows += pageitem_row(133, "Middle only", 10, 10, "Mitte", 0, 132, 0);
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
		// A middle page item fits a unisex page only; a left page takes its
		// left variant, or the middle one when there is no left one, which
		// does not fit a left page either.
		{ 130, kUnisexPage, 0, 130, 10 },
		{ 130, kLeftPage, 0, 131, 20 },
		{ 130, kRightPage, -1, 132, 10 },
		{ 133, kLeftPage, -1, 132, 10 },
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

// The label order of a product's frames, which the layout rules of a new
// product follow: the spread of the page first, then the label.
TEST(ImportFocusOrder, SortByKennung)
{
	struct Row {
		std::vector<std::pair<int, const char*>> frames;  // page index and label
		std::vector<int> order;                           // input indexes in the expected order
	} rows[] = {
		{ { { 0, "b" }, { 0, "a" }, { 0, "c" } }, { 1, 0, 2 } },
		// An earlier spread wins over the label.
		{ { { 1, "a" }, { 0, "z" } }, { 1, 0 } },
		// Equal labels keep their order.
		{ { { 0, "x" }, { 0, "x" }, { 0, "" } }, { 2, 0, 1 } },
		// Two frames: swapped only when the second goes first.
		{ { { 0, "b" }, { 0, "a" } }, { 1, 0 } },
		{ { { 0, "a" }, { 0, "b" } }, { 0, 1 } },
		{ { { 0, "x" }, { 0, "x" } }, { 0, 1 } },
	};
	for (const Row& row : rows) {
		front_doc doc(2);
		UIDList list(&doc.d->fDB);
		std::vector<UID> made;
		for (const auto& [page, label] : row.frames) {
			auto* h = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), doc.d->get_page(page),
				PMRect_(10, 10, 50, 50));
			frame::smart_item_data sd(h->get_uidref(), true);
			sd.label = label;
			sd.write();
			made.push_back(h->get_uidref().fUID);
			list.Append(made.back());
		}
		sort_by_kennung(list);
		ASSERT_EQ(row.order.size(), static_cast<size_t>(list.Length()));
		for (size_t i = 0; i < row.order.size(); i++)
			EXPECT_EQ(made[static_cast<size_t>(row.order[i])], list[static_cast<int32>(i)]) << i;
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
		// The tag state and date come from the old frame of the same label
		// only; a repeated frame takes nothing.
		const bool tagTaken = !row.repetition && std::string(row.newLabel) == "Name";
		EXPECT_EQ(tagTaken ? 3 : stateBefore, r.newFrame->fTag->GetState()) << row.what;
		EXPECT_EQ(tagTaken, r.oldFrame->fTag->GetModified() == r.newFrame->fTag->GetModified()) << row.what;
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

// --- oversets and continue frames ---

namespace {

// An engine on a front document of one page for the overset operations,
// with frames made on its first page.
struct continuing {
	front_doc doc;
	MainLog log;
	product_list pl;
	ImportFocus f{ doc.ref(), 1, "", 1, &pl.list, 0, 0, nullptr, nullptr, false };
	chierarchy* make(const PMRect_& r, const char* label, int32 type, const char* text)
	{
		auto* h = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), doc.d->get_page(0), r);
		if (text) {
			h->convert_to_textframe();
			h->fTextData->insert_text(text, 0, false, nullptr, false, cstring(), 0);
		}
		frame::smart_item_data sd(h->get_uidref(), true);
		sd.label = label;
		sd.type = type;
		sd.write();
		return h;
	}
	// A group over r with the members first and second.
	chierarchy* group(const PMRect_& r, const PMRect_& first, const PMRect_& second, chierarchy*& m1, chierarchy*& m2)
	{
		chierarchy* g = make(r, "", 0, nullptr);
		g->fGroupData = new cgroup(GetNewUIDRef(g), g);
		m1 = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), nullptr, first);
		m2 = new chierarchy(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), nullptr, second);
		g->fGroupData->add_child(m1);
		g->fGroupData->add_child(m2);
		return g;
	}
	UIDList list(std::initializer_list<chierarchy*> items)
	{
		UIDList out(&doc.d->fDB);
		for (chierarchy* h : items)
			out.Append(h->get_uidref().fUID);
		return out;
	}
};

// The page-item list of the products service holds rows for one test.
struct pageitem_rows {
	pageitem_rows() { PS::stPageitems.clear(true); }
	~pageitem_rows()
	{
		PS::stPageitems.clear(true);
		PS::fPageitemsLoaded = false;
	}
	void add(int32 id, int32 spread, int32 left, int32 cont)
	{
		PS::stPageitems.insert(
			new PS::simple(id, cstring("pi"), cstring(), PMRect_(0, 0, 10, 10), spread, left, 0, 0, 0, 0, 3, cont, 0),
			-1);
	}
};

}  // namespace

TEST(ImportFocusLoadFrame, FlagsSkipTheTextOrFramePlaceholders)
{
	// A frame placeholder whose load script makes a second frame on the
	// page: bit 2 of the smart-item flags skips the frame placeholders, bit
	// 1 the text placeholders only.
	struct Row {
		int32 flags;
		bool framesLoaded;
	} rows[] = { { 0, true }, { 1, true }, { 2, false }, { 3, false } };
	for (const Row& row : rows) {
		pool_b pool;
		std::ofstream(pool.dir.file("actions.xml")) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions/>\n";
		ASSERT_EQ(0, textcipher::crypt_script("int main () { ItemRef n = item::alloc (); "
											  "frame::create (n, 0, 300.0, 300.0, 400.0, 350.0, 1); return 0; }",
						 1, "actions", "statement", datapool::current()));
		continuing c;
		chierarchy* h = c.make(PMRect_(50, 50, 150, 90), "A", 0, nullptr);
		frame::smart_item_data sd(h->get_uidref(), true);
		sd.flags = row.flags;
		sd.write();
		ASSERT_NE(nullptr, h->fTag);
		h->fTag->SetSelectID(1);
		h->fTag->SetPlaceholderID(5);
		h->fTag->SetClassID(-1);
		c.f.fContinueID = 4;
		UIDList frames = c.list({ h });
		EXPECT_EQ(0, c.f.LoadFrame(h->get_uidref(), frames)) << row.flags;
		const std::string text = c.log.take();
		EXPECT_EQ(row.framesLoaded, text.find("# ===== Loading frame") != std::string::npos) << row.flags << "\n"
																							 << text;
		// The frame the loading made joins the list with the current
		// continue id.
		ASSERT_EQ(row.framesLoaded ? 2 : 1, frames.Length()) << row.flags << text;
		EXPECT_EQ(h->get_uidref().fUID, frames[0]);
		if (row.framesLoaded) {
			long continueID = 0;
			cstring sv;
			IFrameLinkServiceUtils::get_tag_value(frames.GetRef(1), 57, continueID, sv, false);
			EXPECT_EQ(4, continueID) << row.flags;
		}
	}
}

TEST(ImportFocusOversets, ContinuePageItemLookup)
{
	struct Row {
		const char* what;
		int32 pageItem;
		bool selfContinues;
		int32 expected;
	} rows[] = {
		{ "own continue id", 150, true, 151 },
		{ "none", 160, true, 0 },
		{ "a continuation continues itself", 151, true, 151 },
		{ "not for the height reset", 151, false, 0 },
		{ "a right page item inherits from its left variant", 171, true, 181 },
		{ "a left page item does not look at leftID", 172, true, 0 },
		{ "a page item not listed", 999, true, 0 },
		{ "the first of two rows of one id", 190, true, 191 },
	};
	continuing c;
	pageitem_rows items;
	items.add(150, 0, 0, 151);
	items.add(151, 5, 0, 0);
	items.add(160, 0, 0, 0);
	items.add(170, 1, 0, 181);
	items.add(171, 3, 170, 0);
	items.add(172, 1, 170, 0);
	items.add(190, 0, 0, 191);
	items.add(190, 0, 0, 192);
	for (const Row& row : rows) {
		c.f.fPageItem = row.pageItem;
		EXPECT_EQ(row.expected, c.f.GetContinuePageItem(row.selfContinues)) << row.what;
	}
}

TEST(ImportFocusOversets, DoContinueThingsLinksOneChainPerLabel)
{
	struct Row {
		const char* what;
		int32 type;
		const char* contLabel;
		bool firstHasText;
		int linked;  // 0 none, 1 the first old frame, 2 the second
	} rows[] = {
		{ "two old frames of one label: the first only", 1, "A", true, 1 },
		{ "fixed frames link too", 3, "A", true, 1 },
		{ "another label links nothing", 1, "B", true, 0 },
		{ "an old frame without story is skipped", 1, "A", false, 2 },
	};
	for (const Row& row : rows) {
		continuing c;
		chierarchy* o1 = c.make(PMRect_(50, 50, 150, 90), "A", row.type, row.firstHasText ? "one two" : nullptr);
		chierarchy* o2 = c.make(PMRect_(50, 100, 150, 140), "A", row.type, "three four");
		chierarchy* d = c.make(PMRect_(300, 50, 400, 90), row.contLabel, row.type, "");
		UIDList conts = c.list({ d });
		EXPECT_EQ(0, c.f.DoContinueThings(c.list({ o1, o2 }), conts)) << row.what;
		EXPECT_EQ(1, c.f.fContinueID) << row.what;
		EXPECT_EQ(1, frame::get_continue(d->get_uidref())) << row.what;
		EXPECT_EQ(row.linked == 1, o1->fNext == d) << row.what;
		EXPECT_EQ(row.linked == 2, o2->fNext == d) << row.what;
		EXPECT_EQ(row.linked != 0, d->fPrev != nullptr) << row.what;
		EXPECT_EQ(1, conts.Length()) << row.what;
	}
	// Empty lists change nothing.
	continuing c;
	UIDList none(&c.doc.d->fDB);
	EXPECT_EQ(0, c.f.DoContinueThings(c.list({ c.make(PMRect_(0, 0, 10, 10), "A", 1, "x") }), none));
	EXPECT_EQ(0, c.f.fContinueID);
}

TEST(ImportFocusOversets, SetPageBreakDataQuotesTheIgnoredLayers)
{
	struct Row {
		std::vector<const char*> layers;
		const char* text;
	} rows[] = {
		{ {}, "" },
		{ { "Back" }, "\"Back\"" },
		{ { "Back", "He said \"hi\"" }, "\"Back\" \"He said \"\"hi\"\"\"" },
		{ { "", "a b" }, "\"\" \"a b\"" },
	};
	for (const Row& row : rows) {
		continuing c;
		chierarchy* h = c.make(PMRect_(50, 50, 150, 90), "A", 1, nullptr);
		for (const char* l : row.layers)
			c.f.fIgnoreLayersList.insert(new cstring(l), -1);
		c.f.fPageBreakID = 7;
		c.f.fPageBreakTemplateID = 8;
		c.f.fPageBreakType = 2;
		EXPECT_EQ(0, c.f.SetPageBreakData(c.list({ h })));
		int32 id = 0, tpl = 0, type = 0;
		cstring layers;
		h->fTag->GetPageBreakData(id, tpl, type, layers);
		EXPECT_EQ(7, id);
		EXPECT_EQ(8, tpl);
		EXPECT_EQ(2, type);
		EXPECT_EQ(cstring(row.text), layers);
		c.f.fIgnoreLayersList.clear(true);
	}
}

TEST(ImportFocusOversets, RemoveRemovedLogsEachVanishedFrame)
{
	struct Row {
		const char* message;
		const char* log;
	} rows[] = {
		{ "while loading placeholders", "# Frame removed while loading placeholders : %d\n# Frame removed while loading placeholders : %d\n" },
		{ "", "" },
	};
	for (const Row& row : rows) {
		continuing c;
		chierarchy* a = c.make(PMRect_(0, 0, 10, 10), "A", 0, nullptr);
		chierarchy* b = c.make(PMRect_(20, 0, 30, 10), "A", 0, nullptr);
		chierarchy* d = c.make(PMRect_(40, 0, 50, 10), "A", 0, nullptr);
		chierarchy* e = c.make(PMRect_(60, 0, 70, 10), "A", 0, nullptr);
		UIDList frames = c.list({ a, b, d, e });
		const int ub = static_cast<int>(b->get_uidref().fUID.uid), ue = static_cast<int>(e->get_uidref().fUID.uid);
		ASSERT_EQ(0, IProductsServiceUtils::init()->delete_frames(c.list({ b, e })));
		c.log.take();
		EXPECT_EQ(0, c.f.RemoveRemoved(frames, row.message));
		EXPECT_EQ(c.list({ a, d }), frames);
		char expected[256];
		std::snprintf(expected, sizeof expected, row.log, ue, ub);  // from the end to the start
		EXPECT_EQ(std::string(expected), c.log.take()) << row.message;
	}
}

TEST(ImportFocusOversets, LinkedFramesReachTheElementBottom)
{
	// Page item 150: a linked text frame of label A too small for its
	// text, continued by 151 (a continuation naming itself for every page
	// side); template 11: two elements side by side.
	struct Row {
		const char* what;
		int height;
	} rows[] = {
		// 110 points above the element bottom: shrunk by 110, grown by
		// 100 three times, shrunk by 80.
		{ "far above the bottom", 40 },
		// 30 points above: shrunk by 30, grown by 100, shrunk by 40.
		{ "near the bottom", 120 },
	};
	std::string words;
	for (int n = 1; n <= 60; n++)
		words += (n > 1 ? " w" : "w") + std::string(n < 10 ? "0" : "") + std::to_string(n);
	const std::string tag = "<brelk2 placeholder=\"reserved6s='&quot;A&quot; 0 0 1&quot;&quot; 0 0'\"/>\n   </properties>";
	for (const Row& row : rows) {
		pool_b pool;
		std::string items = read(pool.dir.file("pageitems.xml"));
		std::string first = pageitem_row(150, "Long", 100, row.height);
		replace_once(first, "<continue>0</continue>", "<continue>151</continue>");
		std::string second = pageitem_row(151, "More", 100, 40);
		replace_once(second, "<position></position>", "<position>continue</position>");
		replace_once(second, "<middleitem>0</middleitem>", "<middleitem>151</middleitem>");
		replace_once(items, "</pageitems>", first + second + "</pageitems>");
		std::ofstream(pool.dir.file("pageitems.xml")) << items;
		std::string doc150 = pageitem_doc(words, 100, row.height), doc151 = pageitem_doc("", 100, 40);
		replace_once(doc150, "   </properties>", tag);
		replace_once(doc151, "   </properties>", tag);
		std::ofstream(pool.dir.file("pageitems/data/150.vezi")) << doc150;
		std::ofstream(pool.dir.file("pageitems/data/151.vezi")) << doc151;
		std::string templates = read(pool.dir.file("pagetemplates.xml"));
		replace_once(templates, "</pagetemplates>",
			template_row(11, "Flow", 0, 11, 0,
				element("<HasMoreFrames>1</HasMoreFrames>", 50, 50, 250, 200) +
					element("<HasMoreFrames>1</HasMoreFrames>", 300, 50, 500, 200, 2)) +
				"</pagetemplates>");
		std::ofstream(pool.dir.file("pagetemplates.xml")) << templates;
		IPageTemplatesUIServiceUtils::release_pagetemplates();
		IPageItemsServiceUtils::release_pageitems();
		PS::release_pageitems();
		PS::fPageitemsLoaded = false;

		front_doc doc;
		MainLog log;
		product_list pl;
		pl.add_product(1, 150);
		ImportFocus f(doc.ref(), 1, "", 11, &pl.list, 0, 0, nullptr, nullptr, false);
		ASSERT_EQ(0, build(f, pl.list)) << row.what << log.take();
		EXPECT_EQ(1, doc.d->count_pages()) << row.what;
		std::map<int, PMRect_> boxes;
		const UIDList frames = doc.d->get_page(0)->get_pageframes();
		for (int32 k = 0; k < frames.Length(); k++) {
			const UIDRef fr(&doc.d->fDB, frames[k]);
			PMReal l, t, r, b;
			frame::bbox(fr, l, t, r, b, false, Geometry::kOuterStrokeBounds, false);
			boxes[frame::get_template(fr)] = PMRect_(l, t, r, b);
		}
		ASSERT_EQ(2u, boxes.size()) << row.what;
		// Linked on, the frame is fitted to the lines it shows.
		EXPECT_EQ(PMRect_(50, 50, 150, boxes[150].Bottom()), boxes[150]) << row.what;
		EXPECT_NEAR(200.0, ToDouble(boxes[150].Bottom()), 3.0) << row.what;
		EXPECT_EQ(50, ToDouble(boxes[151].Left() - 250)) << row.what;
		EXPECT_EQ(50, ToDouble(boxes[151].Top())) << row.what;
		EXPECT_LE(ToDouble(boxes[151].Bottom()), 200.0) << row.what;
	}
}

TEST(ImportFocusOversets, EmptyGroupsAndChains)
{
	continuing c;
	chierarchy* frame = c.make(PMRect_(0, 0, 10, 10), "A", 0, nullptr);
	chierarchy* empty = c.make(PMRect_(20, 0, 30, 10), "", 0, nullptr);
	empty->fGroupData = new cgroup(GetNewUIDRef(empty), empty);
	chierarchy* full = c.make(PMRect_(40, 0, 50, 10), "", 0, nullptr);
	full->fGroupData = new cgroup(GetNewUIDRef(full), full);
	auto* member = new chierarchy(UIDRef(&c.doc.d->fDB, c.doc.d->fDB.get_next_uid()), nullptr, PMRect_(40, 0, 45, 5));
	ASSERT_EQ(0, full->fGroupData->add_child(member));
	EXPECT_FALSE(is_empty_group(UIDRef::gNull));
	EXPECT_FALSE(is_empty_group(frame->get_uidref()));
	EXPECT_TRUE(is_empty_group(empty->get_uidref()));
	EXPECT_FALSE(is_empty_group(full->get_uidref()));

	EXPECT_TRUE(get_chain(nullptr).IsEmpty());
	chierarchy* a = c.make(PMRect_(0, 50, 100, 60), "A", 1, "one two three");
	chierarchy* b = c.make(PMRect_(0, 70, 100, 80), "A", 1, "");
	ASSERT_EQ(0, link_frames(a->get_uidref(), b->get_uidref()));
	EXPECT_EQ(c.list({ a, b }), get_chain(a->fTextData));
	EXPECT_EQ(a->get_uidref(), ImportFocus::overset_state::get_first_of_chain(b->get_uidref()));
	EXPECT_EQ(frame->get_uidref(), ImportFocus::overset_state::get_first_of_chain(frame->get_uidref()));
}

TEST(ImportFocusTextWraps, SwitchedOffOnThePageExceptTheProductsAndPutBack)
{
	// Plain frames before the wrapping ones (enough for a long page), a
	// wrapping frame, a group holding a wrapping and a plain member, the
	// product's own wrapping frame; or plain frames only.
	struct Row {
		int plain;
		bool wraps;
	} rows[] = { { 0, true }, { 40, true }, { 40, false }, { 1, false } };
	for (const Row& row : rows) {
		continuing c;
		for (int i = 0; i < row.plain; i++)
			c.make(PMRect_(i, 0, i + 1, 1), "", 0, nullptr);
		UIDList except(&c.doc.d->fDB);
		std::vector<chierarchy*> wrapped;
		std::vector<int32> modes;
		if (row.wraps) {
			chierarchy* a = c.make(PMRect_(0, 10, 50, 20), "", 0, nullptr);
			a->fTextWrap.edit().fMode = ctextwrap::kBoundingBox;
			a->fTextWrap.edit().fMargins = PMRect_(1, 2, 3, 4);
			chierarchy* g = c.make(PMRect_(0, 30, 50, 60), "", 0, nullptr);
			g->fGroupData = new cgroup(GetNewUIDRef(g), g);
			auto* inner = new chierarchy(UIDRef(&c.doc.d->fDB, c.doc.d->fDB.get_next_uid()), nullptr, PMRect_(0, 30, 20, 40));
			auto* plain = new chierarchy(UIDRef(&c.doc.d->fDB, c.doc.d->fDB.get_next_uid()), nullptr, PMRect_(0, 45, 20, 60));
			ASSERT_EQ(0, g->fGroupData->add_child(inner));
			ASSERT_EQ(0, g->fGroupData->add_child(plain));
			inner->fTextWrap.edit().fMode = ctextwrap::kAutoContour;
			chierarchy* own = c.make(PMRect_(0, 70, 50, 80), "", 0, nullptr);
			own->fTextWrap.edit().fMode = ctextwrap::kBoundingBox;
			except.Append(own->get_uidref().fUID);
			wrapped = { a, inner };
			modes = { ctextwrap::kBoundingBox, ctextwrap::kAutoContour };
		}
		c.f.fPageRef = c.doc.d->get_page(0)->get_uidref();
		c.f.fPageNum = 1;
		c.log.take();
		EXPECT_EQ(0, c.f.RemoveTextWraps(except));
		const std::string log = c.log.take();
		ASSERT_EQ(static_cast<int32>(wrapped.size()), c.f.fTextwraps.length()) << row.plain;
		for (size_t k = 0; k < wrapped.size(); k++) {
			EXPECT_EQ(wrapped[k]->get_uidref(), c.f.fTextwraps.get_object(static_cast<int32>(k))->frameRef);
			EXPECT_EQ(modes[k], c.f.fTextwraps.get_object(static_cast<int32>(k))->mode);
			EXPECT_EQ(0, wrapped[k]->fTextWrap->fMode);
		}
		if (row.wraps) {
			EXPECT_NE(std::string::npos, log.find("2 text wraps found")) << log;
			EXPECT_EQ(ctextwrap::kBoundingBox, c.doc.d->get_page(0)->get_nth(row.plain + 2)->fTextWrap->fMode);
		}
		else if (row.plain > 0)
			EXPECT_NE(std::string::npos, log.find("done. No text wraps found.")) << log;
		else
			EXPECT_EQ("", log);
		EXPECT_EQ(0, c.f.ResetTextWraps());
		for (size_t k = 0; k < wrapped.size(); k++)
			EXPECT_EQ(modes[k], wrapped[k]->fTextWrap->fMode);
		if (row.wraps) {
			EXPECT_EQ(1, ToDouble(wrapped[0]->fTextWrap->fMargins.Left()));
			EXPECT_EQ(4, ToDouble(wrapped[0]->fTextWrap->fMargins.Bottom()));
		}
	}
}

TEST(ImportFocusTextWraps, SubFramesOfALongListOnceEachInOrder)
{
	// 40 frames, a group of two in the middle, the list naming frame 3 and
	// the group twice: each leaf once, in the order first met.
	continuing c;
	std::vector<chierarchy*> frames;
	for (int i = 0; i < 40; i++)
		frames.push_back(c.make(PMRect_(i, 0, i + 1, 1), "", 0, nullptr));
	chierarchy* g = c.make(PMRect_(0, 30, 50, 60), "", 0, nullptr);
	g->fGroupData = new cgroup(GetNewUIDRef(g), g);
	auto* m1 = new chierarchy(UIDRef(&c.doc.d->fDB, c.doc.d->fDB.get_next_uid()), nullptr, PMRect_(0, 30, 20, 40));
	auto* m2 = new chierarchy(UIDRef(&c.doc.d->fDB, c.doc.d->fDB.get_next_uid()), nullptr, PMRect_(0, 45, 20, 60));
	ASSERT_EQ(0, g->fGroupData->add_child(m1));
	ASSERT_EQ(0, g->fGroupData->add_child(m2));
	UIDList in(&c.doc.d->fDB);
	UIDList expected(&c.doc.d->fDB);
	for (int i = 0; i < 40; i++) {
		in.Append(frames[static_cast<size_t>(i)]->get_uidref().fUID);
		expected.Append(frames[static_cast<size_t>(i)]->get_uidref().fUID);
		if (i == 20) {
			in.Append(g->get_uidref().fUID);
			expected.Append(m1->get_uidref().fUID);
			expected.Append(m2->get_uidref().fUID);
		}
	}
	in.Append(frames[3]->get_uidref().fUID);
	in.Append(g->get_uidref().fUID);
	UIDList* out = IFrameLinkServiceUtils::get_sub_frames(&in, false, false);
	ASSERT_NE(nullptr, out);
	EXPECT_EQ(expected, *out);
	delete out;
}

TEST(ImportFocusTextWraps, SlotWritesOverFramesAndTheirSubFrames)
{
	// A frame and a group of two: several writes in one call reach the frame
	// and the group's members, each write as its own call gives it (a later
	// write of a slot wins); the listed form writes the listed items only.
	continuing c;
	chierarchy* single = c.make(PMRect_(0, 0, 10, 10), "", 0, nullptr);
	chierarchy *m1 = nullptr, *m2 = nullptr;
	chierarchy* g = c.group(PMRect_(0, 30, 50, 60), PMRect_(0, 30, 20, 40), PMRect_(0, 45, 20, 60), m1, m2);
	ASSERT_EQ((std::vector<int32>{m1->get_uidref().fUID.uid, m2->get_uidref().fUID.uid}), g->GetChildren().fUIDs);
	const cstring none, text("abc");
	UIDList both = c.list({single, g});
	ASSERT_EQ(0, IFrameLinkServiceUtils::change_tags(0, {{57, 5, &none}, {39, 9, &none}, {54, 0, &text}, {39, 11, &none}},
					 &both));
	auto slot = [](chierarchy* h, int which) {
		long value = -1;
		cstring svalue;
		h->fTag.get()->GetValue(which, value, svalue);
		return std::make_pair(value, svalue);
	};
	for (chierarchy* h : {single, m1, m2}) {
		EXPECT_EQ(5, slot(h, 57).first);
		EXPECT_EQ(11, slot(h, 39).first);
		EXPECT_EQ("abc", slot(h, 54).second);
	}
	EXPECT_EQ(0, slot(g, 57).first);
	{
		testutil::Quiet quiet;
		EXPECT_EQ(-1, IFrameLinkServiceUtils::change_tags(0, {{57, 1, &none}}, nullptr));
	}

	UIDList listed = c.list({single, g});
	IFrameLinkServiceUtils::change_listed_tags(0, {{57, 7, &none}}, listed);
	EXPECT_EQ(7, slot(single, 57).first);
	EXPECT_EQ(7, slot(g, 57).first);
	EXPECT_EQ(5, slot(m1, 57).first);
	EXPECT_EQ(5, slot(m2, 57).first);
}
