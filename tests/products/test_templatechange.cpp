// Changing the page item of a built product group (fixture pool T with the
// page items 201 "Card" and 202 "Card left", variants of each other, and
// 203 "Other", each one text frame labelled A), the info text of a product,
// the product-list report, page-item names, frames of build scripts for the
// running engine and the row itemlist::convert_to_trailer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/cache_scope.h"
#include "../common/main_log.h"
#include "../common/product_pool.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/framehandles.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/pageitems.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "products/templatechange.h"
#include "script/interpreter/cscript.h"
#include "services/coreservices.h"
#include "services/vomragroups.h"
#include "text/ctextmodel.h"

namespace fs = std::filesystem;

namespace {

using PS = IProductsServiceUtils;

// The placeholder-tag text of a frame whose smart-item label is A.
std::string labelled_tag()
{
	// A throwaway document supplies a real frame, so the tag text comes from the same code that
	// writes smart-item data and stays in step with its format.
	cdocument d(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	d.append_pages(1);
	auto* h = new chierarchy(UIDRef(&d.fDB, d.fDB.get_next_uid()), d.get_page(0), PMRect_(0, 0, 100, 40));
	frame::smart_item_data sd(h->get_uidref(), true);
	sd.label = "A";
	// The label only reaches the frame's tag through write(), so this must come before the tag is
	// read from h->fTag.
	sd.write();
	std::string s = h->fTag->WriteToString().c_str();
	std::string out;
	// The tag text becomes the content of an XML element, so the markup characters are replaced.
	// One pass over the source means that the ampersand of an entity just appended is not escaped
	// again.
	for (char c : s)
		out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
	return out;
}

// The numbers left, middle and right are page-item ids, with 0 where there is no such variant. The
// position of 100 by 40 agrees with the size given to the page item's own file in card_pool.
std::string card_row(int id, const char* name, const char* side, int left, int middle, int right)
{
	return "\t<pageitem><id>" + std::to_string(id) + "</id><name>" + name +
		"</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos><rightpos>100</rightpos>"
		"<bottompos>40</bottompos><spread><position>" +
		side + "</position><leftitem>" + std::to_string(left) + "</leftitem><middleitem>" + std::to_string(middle) + "</middleitem><rightitem>" +
		std::to_string(right) +
		"</rightitem><continue>0</continue></spread><domain><id>0</id></domain><kind>frames</kind>"
		"<memberships></memberships></pageitem>\n";
}

// Pool T with the three cards, the current data pool for the test, and a
// front document of one page.
struct card_pool {
	// Members are destroyed in reverse order after the destructor body has run. The document and
	// the pool are therefore released while services, cache and both directories still exist, and
	// this directory goes last.
	testutil::temp_dir dir{ "vomra-templatechange" };
	testutil::services_scope services;
	testutil::Quiet quiet;
	testutil::temp_dir cacheDir{ "vomra-templatechange-cache" };
	cache_scope cache{ cacheDir.file("cache") };
	cdocument* d = nullptr;
	// Read before the constructor body installs the test document, so the destructor can put the
	// earlier front document back.
	cdocument* oldFront = GetFrontDocument();
	card_pool()
	{
		testutil::release_product_pool();  // what earlier tests left loaded
		const fs::path from = fs::path(VOMRA_FIXTURES) / "pool_t";
		// The rows are added to a copy, so the fixture directory stays unchanged for other tests.
		fs::copy(from, dir.path(), fs::copy_options::recursive);
		std::ifstream in(from / "pageitems.xml");
		std::string items((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		const std::string tag = labelled_tag();
		// 201 names 202 as its left item and 202 names 201 as its right item, each with itself in
		// the middle. 203 refers to nothing, which makes it the unrelated page item of the tests
		// below.
		const struct {
			int id;
			const char* name;
			const char* side;
			int left, middle, right;
		} cards[] = { { 201, "Card", "right", 202, 201, 0 }, { 202, "Card left", "left", 0, 202, 201 },
			{ 203, "Other", "", 0, 0, 0 } };
		std::string rows;
		for (const auto& c : cards) {
			rows += card_row(c.id, c.name, c.side, c.left, c.middle, c.right);
			// The stream is a temporary and closes at the end of the statement, so each file is
			// complete before the pool is read. Its name is the id, such as 201.vezi, and its text
			// "Text of " plus the name tells later which page item a frame came from.
			std::ofstream(dir.file("pageitems/data/" + std::to_string(c.id) + ".vezi"))
				<< testutil::pageitem_vezi(std::string("Text of ") + c.name, 100, 40,
				       "    <brelk2><placeholder>" + tag + "</placeholder></brelk2>\n");
		}
		// The rows go directly before the last closing tag and so stay inside the list. Should
		// that tag be missing, rfind gives npos and insert throws.
		items.insert(items.rfind("</pageitems>"), rows);
		std::ofstream(dir.file("pageitems.xml")) << items;
		// Set only after all files are written, so that nothing can load a half-finished pool.
		ICoreServiceUtils::set_xmlpath(cstring(dir.path().c_str()));

		d = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
		d->append_pages(1);
		d->find_layer("Layer 1", true);
		SetFrontDocument(d);
	}
	~card_pool()
	{
		// The front document is switched back before the deletion; otherwise it would point to a
		// deleted document.
		SetFrontDocument(oldFront);
		delete d;
		testutil::release_product_pool();
	}
	UIDRef ref() const { return UIDRef(&d->fDB, d->fDB.GetRootUID()); }

	// Builds product 10 with page item 201 on page 1 (template 1); the
	// frames of its group.
	UIDList build_card()
	{
		PS::products list;
		list.insert(new PS::product(idtype(10, 0, 0, ""), 201, 0, 0, 3), -1);
		{
			// The engine holds a pointer to list, so its scope has to end before the list is
			// cleared.
			ImportFocus f(ref(), 1, "", 1, &list, 0, 0, nullptr, nullptr, false);
			EXPECT_EQ(0, f.GetState());
			for (PS::product* p : list_items(list))
				EXPECT_EQ(0, f.Import(p, true, false, UIDList(), UIDList()));
		}
		list.clear(true);
		// A failed import only records an expectation and still gets here, so callers must check
		// the number of frames before they use the first one.
		return d->get_page(0)->get_pageframes();
	}
	UIDList frames() const { return d->get_page(0)->get_pageframes(); }
};

chierarchy* item(const UIDList& frames, int32 i)
{
	return frame_of(frames.GetRef(i));
}

std::string story_text(chierarchy* h)
{
	// A missing item or a frame without story gives an empty string, so a comparison fails instead
	// of crashing the test.
	return h && h->fTextData ? std::string(h->fTextData->get_text(0, -1, ctextmodel::kPlain).c_str()) : "";
}

}  // namespace

TEST(TemplateChange, ReplacesTheGroupAndCarriesTheStoryOverToVariants)
{
	struct Row {
		const char* what;
		int32 pid;
		long recordID;  // written into slot 51 of the old frame before the change
		ErrorCode result;
		// Also true for the missing page item: there the old frame itself remains, and with it its
		// story.
		bool oldStoryMoves;      // the new frame holds the old story
		const char* newText;     // text of the frame afterwards
	} rows[] = {
		{ "variant page item", 202, 10, 0, true, "Text of Card" },
		{ "unrelated page item", 203, 10, 0, false, "Text of Other" },
		{ "record id 0", 202, 0, 0, false, "Text of Card left" },
		{ "missing page item", 99, 10, -1, true, "Text of Card" },
	};
	for (const Row& row : rows) {
		// Each row needs a fresh pool and document, because the change replaces the frame and the
		// record id is written into the old one.
		card_pool pool;
		MainLog log;
		const UIDList built = pool.build_card();
		ASSERT_EQ(1, built.Length()) << row.what;
		chierarchy* old = item(built, 0);
		ASSERT_NE(nullptr, old);
		ASSERT_EQ("A", std::string(frame::smart_item_data(built.GetRef(0), true).label.c_str()));
		ASSERT_EQ("Text of Card", story_text(old)) << row.what;
		// Kept for comparing addresses only. Where the story is not handed over it may be gone
		// after the change, so it must not be dereferenced then.
		ctextmodel* oldStory = old->fTextData;
		const int32 group = DataPanelGroupServices::get_vomragroup(built.GetRef(0));
		ASSERT_NE(0, group) << row.what;
		UIDList one(built.GetRef(0));
		// A change to a variant is not enough to keep the story: with 10 in this slot page item
		// 202 takes over "Text of Card", with 0 it shows its own "Text of Card left".
		IFrameLinkServiceUtils::change_tags(0, 51, row.recordID, cstring(), &one);
		const PMRect_ before = PS::get_frame_rect(built.GetRef(0), false);

		EXPECT_EQ(row.result, PS::change_template(pool.ref(), group, row.pid)) << row.what;

		const UIDList now = pool.frames();
		ASSERT_EQ(1, now.Length()) << row.what;
		// A successful change must bring a frame with a new UID, a failed one must leave the old
		// UID in place.
		EXPECT_EQ(row.result != 0, now[0] == built[0]) << row.what;
		EXPECT_EQ(row.newText, story_text(item(now, 0))) << row.what;
		EXPECT_EQ(row.oldStoryMoves, item(now, 0)->fTextData == oldStory) << row.what;
		EXPECT_EQ(before.Left(), PS::get_frame_rect(now.GetRef(0), false).Left()) << row.what;
		EXPECT_EQ(before.Top(), PS::get_frame_rect(now.GetRef(0), false).Top()) << row.what;
		// A failed change leaves no half-done state: the frame keeps its group and still reports
		// page item 201.
		if (row.result != 0) {
			EXPECT_EQ(group, DataPanelGroupServices::get_vomragroup(now.GetRef(0))) << row.what;
			EXPECT_EQ(201, frame::get_template(now.GetRef(0))) << row.what;
		}
	}
}

TEST(TemplateChange, AGroupOffAnyPageIsLoggedAndKept)
{
	card_pool pool;
	MainLog log;
	// The empty list has no frame from which a page could be found. The group number 77 is passed
	// in separately and so can still appear in the message.
	EXPECT_EQ(-1, PS::init()->change_template_internal(UIDList(&pool.d->fDB), 202, 77, false, idtype(), 0, 0));
	EXPECT_NE(std::string::npos, log.take().find("# Multilink 1 : Cannot find page for frame 0 of Vomra group 77.\n"));
}

TEST(TemplateChange, PromisesNeedCloseFriendsAndALabel)
{
	card_pool pool;
	const UIDList built = pool.build_card();
	ASSERT_EQ(1, built.Length());
	struct Row {
		int32 oldpid, pid;
		size_t promises;
	} rows[] = { { 201, 202, 1 }, { 201, 201, 1 }, { 201, 203, 0 }, { 0, 202, 0 } };
	// The built frame has label A in every row, so the page-item ids alone decide. A page item
	// counts as a close friend of itself, while an old id of 0 has none. The data object is new
	// for each row, so promises do not add up.
	for (const Row& row : rows) {
		pageitem_data data(false);
		PS::init()->add_promises(&data, built, row.oldpid, row.pid);
		ASSERT_EQ(row.promises, data.promises.size()) << row.oldpid << " " << row.pid;
		if (row.promises) {
			EXPECT_TRUE(data.has_promise("A"));
		}
	}
	// Null data must be accepted; the call passes by returning.
	PS::init()->add_promises(nullptr, built, 201, 202);
}

TEST(TemplateChange, InfoString)
{
	PS::product p(idtype(12, 0, 0, "A"), 7, 0, 0, 3);
	EXPECT_EQ("[12, 0, 0, A]\n\tType: 0\n\tPageitem: 7\n\tOriginal Pageitem: 0\n\tClass: 3\n\tOriginals: 0\n",
		std::string(PS::init()->info_string(&p, true).c_str()));
	UIDList three;
	three.fUIDs = { 1, 2, 3 };
	p.inserted = &three;
	const std::string s = PS::init()->info_string(&p, false).c_str();
	// The text shows the list's address as a decimal number, so the expected value has to be
	// computed at run time.
	const std::string address = std::to_string(reinterpret_cast<intptr_t>(&three));
	EXPECT_NE(std::string::npos, s.find("\n\tOriginals: " + address + " (3 items)\n")) << s;
	EXPECT_EQ(s.size() - 1, s.rfind('\n'));
	// three is declared after p and therefore destroyed first; without this line p would be left
	// with a dangling pointer.
	p.inserted = nullptr;
}

TEST(TemplateChange, LogListAndTemplateNames)
{
	card_pool pool;
	MainLog log;
	// Page items and page info are requested up front, so that messages from loading them do not
	// end up in the report compared below.
	PS::load_pageitems();
	cstring name;
	IPageTemplatesUIServiceUtils::get_page_info(1, "name", name);
	log.take();  // the loading of the lists
	PS::products list;
	auto* t = new PS::product(idtype(1, 0, 0, ""), 0, 0, 0, 3);
	t->fType = PS::product::kPageTemplate;
	list.insert(t, -1);
	list.insert(new PS::product(idtype(10, 0, 0, "x"), 0, 0, 0, 3), -1);
	auto* gone = new PS::product(idtype(11, 0, 0, ""), 203, 0, 0, 3);
	gone->toDelete = true;
	list.insert(gone, -1);
	// The default page item 201 fills in only where a product has none: product 10 has 0 and shows
	// "Card", product 11 keeps its own 203 and shows "Other". The page template takes part in the
	// numbering, so the products start at 2.
	PS::log_list(&list, 201, 0, "Title");
	EXPECT_EQ("Title\n"
			  "    1.     ===== Pagetemplate 1 : 'Catalogue' =====\n"
			  "    2)\t[10, 0, 0, \"x\"]\t/-- Card --/ \n"
			  "    3)\t[11, 0, 0, \"\"]\t/-- Other --/  - set 'to delete' by data pool, ignored by establishing "
			  "products\n",
		log.take());
	// Bit 0x1000: every product takes the default page item.
	PS::log_list(&list, 202, 0x1000, "");
	// Product 11 still has page item 203, yet its line names the default 202.
	EXPECT_NE(std::string::npos, log.take().find("    3)\t[11, 0, 0, \"\"]\t/-- Card left --/ "));
	PS::log_list(nullptr, 0, 0, "");
	EXPECT_EQ("### Empty list of products! ###\n", log.take());
	list.clear(true);

	// An id of 0 and an id the pool lacks give different texts, and both contain the number.
	const struct {
		int32 id;
		const char* name;
	} names[] = { { 0, "Invalid pageitem 0" }, { 99, "Missing pageitem 99" }, { 201, "Card" }, { 203, "Other" } };
	for (const auto& n : names)
		EXPECT_EQ(n.name, std::string(PS::get_template_name(n.id).c_str())) << n.id;
}

TEST(TemplateChange, AddToGridFrames)
{
	card_pool pool;
	PageTemplatesTagData grid;
	grid.SetType(0);
	grid.SetHasMoreObjects(true);
	grid.SetMinDistanceX(5);
	grid.SetMinDistanceY(7);
	grid.SetBBox(PMRect_(50, 50, 550, 750));
	const UIDList built = pool.build_card();
	ASSERT_EQ(1, built.Length());
	UIDRef wide = built.GetRef(0);
	// Width 40, height 20 and the distances 5 and 7 all differ, so a mix-up of axes would show in
	// the sums below.
	ASSERT_EQ(0, IProductsServiceUtils::init()->frame_resize(wide, PMPoint(40, 20), 0));

	// No engine, or a number that is no running engine's.
	EXPECT_EQ(-1, PS::add_to_gridframes(0, built));
	// The number stands for the address of an engine. It has to be compared with the running
	// engines before use, since 12345 cast to a pointer could not be read.
	EXPECT_EQ(-1, PS::add_to_gridframes(12345, built));

	ImportFocus f(pool.ref(), 1, "", 1, nullptr, 0, 0, nullptr, nullptr, false);
	const SInt64 adr = reinterpret_cast<SInt64>(&f);
	f.fElement = &grid;
	// An empty list counts as success and leaves the position where it was.
	EXPECT_EQ(0, PS::add_to_gridframes(adr, UIDList(&pool.d->fDB)));
	EXPECT_EQ(PMPoint(0, 0), f.GetGridPosition());
	EXPECT_EQ(0, PS::add_to_gridframes(adr, built));
	// Direction 0 advances x by width plus distance, 40 + 5 = 45, and leaves y alone.
	EXPECT_EQ(PMPoint(45, 0), f.GetGridPosition());
	grid.SetBuildDirection(1);
	EXPECT_EQ(0, PS::add_to_gridframes(adr, built));
	// Direction 1 advances y by height plus distance, 20 + 7 = 27, and x keeps its 45.
	EXPECT_EQ(PMPoint(45, 27), f.GetGridPosition());
	// Frames without width leave the position.
	grid.SetBuildDirection(0);
	ASSERT_EQ(0, IProductsServiceUtils::init()->frame_resize(wide, PMPoint(0, 20), 0));
	EXPECT_EQ(0, PS::add_to_gridframes(adr, built));
	// Adding the distance alone would have moved x from 45 to 50.
	EXPECT_EQ(PMPoint(45, 27), f.GetGridPosition());
	// Another kind of element: the engine moves on to the next element.
	PageTemplatesTagData single;
	// The type is the same as that of grid, but neither the flag for more objects nor distances
	// are set, so there is no grid position to advance.
	single.SetType(0);
	single.SetBBox(PMRect_(50, 400, 250, 600));
	f.fElement = &single;
	EXPECT_EQ(0, PS::add_to_gridframes(adr, built));
	EXPECT_NE(&single, f.fElement);
}

TEST(TemplateChange, ConvertToTrailerWithoutRunningEngine)
{
	card_pool pool;
	const UIDList built = pool.build_card();
	ASSERT_EQ(1, built.Length());
	const int32 group = DataPanelGroupServices::get_vomragroup(built.GetRef(0));
	UIDRef docRef = pool.ref();
	for (const char* importer : { "0", "12345" }) {
		script::cscript s(&docRef, built.GetRef(0), 1 << 16, "", -2000);
		// The script's printf writes to standard output. Google Test allows one capture at a time,
		// so each pass must fetch its output before the next begins.
		testing::internal::CaptureStdout();
		// The script itself runs to its end and run gives true; the refusal is visible only in the
		// value it prints.
		EXPECT_TRUE(s.run(std::string("int main () { ItemList l = itemlist::allframes (); printf (\"%d\", "
								  "itemlist::convert_to_trailer (") +
				importer + ", l)); return 0; }",
			false));
		EXPECT_EQ("-1", testing::internal::GetCapturedStdout()) << importer;
	}
	// Nothing changed: the frame keeps its group and is not volatile.
	EXPECT_EQ(group, DataPanelGroupServices::get_vomragroup(built.GetRef(0)));
	EXPECT_FALSE(frame::get_volatile(built.GetRef(0)));
}

namespace {

// The frame goes on the first page. Without text it is given no story here, which leaves it free
// to hold an image.
chierarchy* labelled_frame(cdocument* d, const PMRect_& r, const char* label, bool text)
{
	auto* h = new chierarchy(UIDRef(&d->fDB, d->fDB.get_next_uid()), d->get_page(0), r);
	frame::smart_item_data sd(h->get_uidref(), true);
	sd.label = label;
	sd.write();
	if (text)
		h->convert_to_textframe();
	return h;
}

}  // namespace

TEST(TemplateChange, SeveralOldFramesOfOneLabel)
{
	card_pool pool;
	cdocument* d = pool.d;
	// This has to precede the frames, because they draw their UIDs from this database.
	d->fDB.fHasLastUID = true;
	d->fDB.fLastUsedUID = UID(100);
	chierarchy* first = labelled_frame(d, PMRect_(0, 0, 10, 10), "A", true);
	chierarchy* second = labelled_frame(d, PMRect_(0, 20, 10, 30), "A", true);
	chierarchy* other = labelled_frame(d, PMRect_(0, 40, 10, 50), "B", true);
	chierarchy* fresh = labelled_frame(d, PMRect_(50, 0, 60, 10), "A", true);
	// Three different states show where the new frame's state came from: 3 or 4 from a frame
	// labelled A, 7 would mean that label B had been mixed in.
	first->fTag->SetState(3, first->get_uidref(), false);
	second->fTag->SetState(4, second->get_uidref(), false);
	other->fTag->SetState(7, other->get_uidref(), false);
	ctextmodel* s1 = first->fTextData;
	ctextmodel* s2 = second->fTextData;
	ctextmodel* s3 = other->fTextData;
	ctextmodel* sn = fresh->fTextData;
	UIDList old(&d->fDB);
	// The order of this list decides which old frame counts as the first and which as the last.
	for (chierarchy* h : { first, second, other })
		old.Append(h->get_uidref().fUID);

	// Page items that are no close friends hand nothing over.
	EXPECT_EQ(0, PS::init()->fulfill_promises(UIDList(fresh->get_uidref()), old, 201, 203, idtype(10, 0, 0, "")));
	// The refused call comes first and must leave fresh untouched, as the next call starts from
	// the same frames.
	EXPECT_EQ(sn, fresh->fTextData);

	// Both first and second match label A, but only one exchange may happen: fresh gets s1 and
	// first gets sn. Exchanging again with second would leave s2 in fresh and s1 in second.
	EXPECT_EQ(0, PS::init()->fulfill_promises(UIDList(fresh->get_uidref()), old, 201, 202, idtype(10, 0, 0, "")));
	// The new frame keeps the story of the first old frame of its label;
	// each story has one frame.
	EXPECT_EQ(s1, fresh->fTextData);
	EXPECT_EQ(fresh, s1->fParent);
	EXPECT_EQ(sn, first->fTextData);
	EXPECT_EQ(first, sn->fParent);
	EXPECT_EQ(s2, second->fTextData);
	EXPECT_EQ(s3, other->fTextData);
	// State from the old frames of the same label only (the last of them).
	EXPECT_EQ(4, fresh->fTag->GetState());
}

TEST(TemplateChange, SeveralOldImagesOfOneLabelTheLastStays)
{
	card_pool pool;
	cdocument* d = pool.d;
	d->fDB.fHasLastUID = true;
	d->fDB.fLastUsedUID = UID(100);
	UIDList old(&d->fDB);
	for (const char* path : { "/first.png", "/second.png" }) {
		chierarchy* h = labelled_frame(d, PMRect_(0, 0, 10, 10), "A", false);
		h->fImageData = new cimg(GetNewUIDRef(h), h, clipinfo());
		h->fImageData->fPath = path;
		old.Append(h->get_uidref().fUID);
	}
	// The new frame's story goes with the first copy; the second copy then
	// meets a frame without story.
	chierarchy* fresh = labelled_frame(d, PMRect_(50, 0, 60, 10), "A", true);
	EXPECT_EQ(0, PS::init()->fulfill_promises(UIDList(fresh->get_uidref()), old, 201, 202, idtype(10, 0, 0, "")));
	ASSERT_NE(nullptr, fresh->fImageData);
	// For images the last old frame wins, unlike stories, where the first one does.
	EXPECT_EQ(cstring("/second.png"), fresh->fImageData->fPath);
	EXPECT_EQ(nullptr, fresh->fTextData);

	// An old story after an image copy: the new frame has no story left to
	// exchange, so the old frame keeps its own and the copy of its (missing)
	// image fails.
	chierarchy* text = labelled_frame(d, PMRect_(0, 20, 10, 30), "A", true);
	ctextmodel* kept = text->fTextData;
	chierarchy* next = labelled_frame(d, PMRect_(50, 20, 60, 30), "A", true);
	UIDList mixed(&d->fDB);
	// The image frame is used a second time, which works because the earlier call copied its image
	// and did not take it away. It must stand before the text frame, so that next has already lost
	// its story when that one's turn comes.
	mixed.Append(old[0]);
	mixed.Append(text->get_uidref().fUID);
	EXPECT_EQ(-1, PS::init()->fulfill_promises(UIDList(next->get_uidref()), mixed, 201, 202, idtype(10, 0, 0, "")));
	EXPECT_EQ(kept, text->fTextData);
	EXPECT_EQ(text, kept->fParent);
	EXPECT_EQ(nullptr, next->fTextData);
}
