// The product service's page and frame operations, the ignored layers and
// the frame orders of the building engine, on small in-memory documents.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/pagetemplates.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"
#include "placeholders/framelinkservice.h"
#include "products/importfocus.h"
#include "products/productsservice.h"
#include "styles/ccolor.h"

namespace {

using PS = IProductsServiceUtils;

// A document of pages 600 x 800 with layers given by name (visible unless
// the name starts with '-'), the front document while it lives.
struct layered_doc {
	bool16 oldShow = CAlert::GetShowAlerts();
	cdocument* d;
	cdocument* oldFront = GetFrontDocument();
	std::vector<clayer*> layers;
	explicit layered_doc(const std::vector<std::string>& names, int pages = 1, bool startRight = true)
		: d(new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, startRight))
	{
		CAlert::SetShowAlerts(false);
		d->append_pages(pages);
		int32 pos = 0;
		for (const std::string& n : names) {
			const bool visible = n[0] != '-';
			auto* l = new clayer(UIDRef(&d->fDB, d->fDB.get_next_uid()), cstring(visible ? n : n.substr(1)), visible,
				true, false, true, 0);
			d->add_layer(l, pos++);
			layers.push_back(l);
		}
		if (!layers.empty())
			d->fFrontLayer = layers[0]->get_uidref().fUID;
		SetFrontDocument(d);
	}
	~layered_doc()
	{
		SetFrontDocument(oldFront);
		delete d;
		CAlert::SetShowAlerts(oldShow);
	}
	UIDRef ref() const { return UIDRef(&d->fDB, d->fDB.GetRootUID()); }
	cpage* page(int n) const { return d->get_page(static_cast<uint32>(n - 1)); }
	UIDRef frame(int page_num, const PMRect_& r, int layer = 0)
	{
		auto* h = new chierarchy(UIDRef(&d->fDB, d->fDB.get_next_uid()), page(page_num), r);
		if (!layers.empty())
			h->fLayerUID = layers[static_cast<size_t>(layer)]->get_uidref().fUID;
		return h->get_uidref();
	}
	// The names of the layers in a list, joined by blanks.
	std::string names(const UIDList& list) const
	{
		std::string out;
		for (int32 i = 0; i < list.Length(); i++) {
			clayer* l = d->find_layer(list[i], nullptr);
			out += (out.empty() ? "" : " ") + std::string(l ? l->GetName().c_str() : "?");
		}
		return out;
	}
};

std::string prefixed(const char* word, const char* rest = "")
{
	return std::string(ImportFocus::kIgnorePrefix) + word + rest;
}

// Frames on page 1 with the rectangles given, sorted; order holds the input
// indexes in the expected order.
struct order_row {
	std::vector<PMRect_> frames;
	std::vector<int> order;
};

void check_order(const order_row& row, void (*sort)(UIDList&))
{
	layered_doc doc({ "A" });
	UIDList list(&doc.d->fDB);
	std::vector<UID> made;
	for (const PMRect_& r : row.frames) {
		made.push_back(doc.frame(1, r).fUID);
		list.Append(made.back());
	}
	sort(list);
	ASSERT_EQ(static_cast<int32>(row.order.size()), list.Length());
	for (size_t i = 0; i < row.order.size(); i++)
		EXPECT_EQ(made[static_cast<size_t>(row.order[i])], list[static_cast<int32>(i)]) << i;
}

}  // namespace

TEST(ImportFocusLayers, EntriesResolveToLayers)
{
	struct Row {
		std::vector<std::string> layers;
		std::vector<std::string> entries;
		bool excludeFront;
		std::string ignored;
	} rows[] = {
		{ { "Main", "A", "B" }, { prefixed("except", " Main ") }, false, "A B" },
		{ { "X", "A" }, { prefixed("except", "Main") }, false, "X A" },
		{ { "X", "A" }, { prefixed("behind", "Top") }, false, "" },
		{ { "X", "A", "Top" }, { prefixed("behind", " Top") }, false, "X A" },
		{ { "Only" }, { prefixed("background") }, true, "" },
		{ { "Back", "Front" }, { prefixed("background") }, false, "Back" },
		{ { "Layer 1", "B" }, { "'Layer 1'" }, false, "Layer 1" },
		{ { "Layer 1", "B" }, { "Layer 1" }, false, "Layer 1" },
		{ { "A", "-Hidden" }, {}, false, "Hidden" },
		{ { "-Hidden", "A" }, {}, true, "Hidden" },
		{ { "A", "Scrollable Content" }, {}, false, "Scrollable Content" },
	};
	for (const Row& row : rows) {
		layered_doc doc(row.layers);
		StringList entries;
		for (const std::string& e : row.entries)
			entries.insert(new cstring(e.c_str()), -1);
		UIDList out;
		StringList outList;
		EXPECT_EQ(0, ImportFocus::FixIgnoreLayers(doc.ref(), entries, row.excludeFront, false, out, outList,
						 UIDRef::gNull));
		EXPECT_EQ(row.ignored, doc.names(out)) << (row.entries.empty() ? "" : row.entries[0]);
		EXPECT_EQ(static_cast<SInt32>(row.entries.size()), outList.length());
		entries.clear(true);
		outList.clear(true);
	}
}

// A frame kept for building only (build usage 2) is passed over like a frame
// of an ignored layer; other usages and a frame without a tag are not.
TEST(ImportFocusLayers, BuildSupportFramesAreIgnored)
{
	layered_doc doc({ "A" });
	const UIDRef untagged = doc.frame(1, PMRect_(10, 10, 50, 50));
	EXPECT_FALSE(ImportFocus::OnIgnoreLayer(untagged, UIDList(&doc.d->fDB), UIDList(&doc.d->fDB)));
	for (const auto& [usage, ignored] : { std::pair{ 0, false }, { 1, false }, { 2, true }, { 3, false } }) {
		const UIDRef f = doc.frame(1, PMRect_(10, 10, 50, 50));
		dynamic_cast<chierarchy*>(f.get_data())->fTag->SetBuildUsage(usage);
		EXPECT_EQ(ImportFocus::OnIgnoreLayer(f, UIDList(&doc.d->fDB), UIDList(&doc.d->fDB)) != 0, ignored) << usage;
	}
}

TEST(ImportFocusLayers, TextFormTakesQuotedEntriesOnly)
{
	struct Row {
		const char* text;
		int entries;
	} rows[] = { { "'A' \"B\"", 2 }, { "A 'B'", 0 }, { "", 0 } };
	layered_doc doc({ "A", "B", "C" });
	for (const Row& row : rows) {
		UIDList out;
		StringList list;
		EXPECT_EQ(0, ImportFocus::FixIgnoreLayers(doc.ref(), cstring(row.text), false, false, out, &list, UIDRef::gNull));
		EXPECT_EQ(row.entries, list.length()) << row.text;
		EXPECT_EQ(row.entries == 2 ? "A B" : "", doc.names(out)) << row.text;
		list.clear(true);
	}
	UIDList out;
	StringList list;
	EXPECT_EQ(201, ImportFocus::FixIgnoreLayers(UIDRef::gNull, cstring("'A'"), false, false, out, &list, UIDRef::gNull));
	list.clear(true);
}

TEST(ImportFocusLayers, PageRangesAndPagesOutsideTheRebuild)
{
	layered_doc doc({ "A" }, 4);
	const UIDRef f3 = doc.frame(3, PMRect_(10, 10, 20, 20));
	const UIDRef f1 = doc.frame(1, PMRect_(10, 10, 20, 20));
	const UIDRef f2 = doc.frame(2, PMRect_(10, 10, 20, 20));
	const UIDRef f4 = doc.frame(4, PMRect_(10, 10, 20, 20));
	UIDList three(&doc.d->fDB);
	for (const UIDRef& f : { f3, f1, f2 })
		three.Append(f.fUID);
	int32 first = 0, last = 0;
	EXPECT_EQ(0, ImportFocus::GetPageRange(three, first, last));
	EXPECT_EQ(1, first);
	EXPECT_EQ(3, last);
	UIDList twoFour(&doc.d->fDB);
	twoFour.Append(f2.fUID);
	twoFour.Append(f4.fUID);
	EXPECT_TRUE(ImportFocus::OnIgnorePage(twoFour, 3, true));
	EXPECT_FALSE(ImportFocus::OnIgnorePage(twoFour, 3, false));
	EXPECT_EQ(-1, ImportFocus::GetPageRange(UIDList(), first, last));
}

TEST(ImportFocusOrder, SortByPosition)
{
	const order_row rows[] = {
		{ { PMRect_(50, 10, 60, 20), PMRect_(20, 10, 30, 20) }, { 1, 0 } },
		{ { PMRect_(50, 10 + 5e-9, 60, 20), PMRect_(20, 10, 30, 20) }, { 1, 0 } },
		{ { PMRect_(20, 10, 30, 20), PMRect_(20, 10, 40, 30) }, { 0, 1 } },
		{ { PMRect_(20, 10, 30, 20) }, { 0 } },
		{ { PMRect_(20, 90, 30, 99), PMRect_(80, 10, 90, 20), PMRect_(10, 10, 15, 20) }, { 2, 1, 0 } },
	};
	for (const order_row& row : rows)
		check_order(row, sort_by_pos);
}

// Stroked frames sort by their inner stroke bounds: a frame with a wide
// centred stroke whose path starts higher than its neighbour's but whose
// inner edge lies on the same line goes by its left edge; the frame's
// rectangle is the same inner box.
TEST(ImportFocusOrder, StrokedFramesSortByInnerBounds)
{
	struct Row {
		double weight;
		int align;            // 0 centred, 1 inside, 2 outside
		PMRect_ path;         // of the stroked frame; the other is (20, 15, 40, 35)
		PMRect_ inner;        // its rectangle
		std::vector<int> order;  // 0 the stroked frame, 1 the other
	} rows[] = {
		{ 10, 0, PMRect_(50, 10, 90, 40), PMRect_(55, 15, 85, 35), { 1, 0 } },
		{ 5, 1, PMRect_(50, 10, 90, 40), PMRect_(55, 15, 85, 35), { 1, 0 } },
		{ 10, 2, PMRect_(50, 15, 90, 40), PMRect_(50, 15, 90, 40), { 1, 0 } },
		{ 0, 0, PMRect_(50, 10, 90, 40), PMRect_(50, 10, 90, 40), { 0, 1 } },
	};
	for (const Row& row : rows) {
		layered_doc doc({ "A" });
		const UIDRef stroked = doc.frame(1, row.path);
		const UIDRef other = doc.frame(1, PMRect_(20, 15, 40, 35));
		chierarchy* item = dynamic_cast<chierarchy*>(stroked.get_data());
		ASSERT_NE(nullptr, item);
		item->add_property(new crealval(row.weight, IID_ISTROKEWIDTH));
		item->add_property(new cstringval("solid", IID_ISTROKETYPE));
		item->add_property(new cint32val(row.align, IID_ISTROKE_ALIGNMENT));
		EXPECT_EQ(row.inner, PS::get_frame_rect(stroked, false)) << row.weight << " " << row.align;
		UIDList list(&doc.d->fDB);
		list.Append(stroked.fUID);
		list.Append(other.fUID);
		sort_by_pos(list);
		const UID made[] = { stroked.fUID, other.fUID };
		ASSERT_EQ(2, list.Length());
		for (size_t i = 0; i < 2; i++)
			EXPECT_EQ(made[row.order[i]], list[static_cast<int32>(i)]) << row.weight << " " << row.align << " " << i;
	}
}

// color_frames gives page items an unnamed "rgb" fill (fourth component 0),
// changing a fill they have; it answers 0 only for an empty list.
TEST(ImportFocusDiagnostics, ColorFrames)
{
	layered_doc doc({ "A" });
	const UIDRef plain = doc.frame(1, PMRect_(10, 10, 20, 20));
	const UIDRef filled = doc.frame(1, PMRect_(30, 10, 40, 20));
	chierarchy* f = dynamic_cast<chierarchy*>(filled.get_data());
	ASSERT_NE(nullptr, f);
	f->add_property(new ccolor(cstring("Old"), "cmyk", 0.1, 0.2, 0.3, 0.4, IID_IFILLCOLOR));
	EXPECT_EQ(0, color_frames(UIDList(&doc.d->fDB), 0.5, 0.25, 1.0));
	UIDList list(&doc.d->fDB);
	list.Append(plain.fUID);
	list.Append(filled.fUID);
	list.Append(doc.page(1)->get_uidref().fUID);  // no page item: passed over
	EXPECT_EQ(-1, color_frames(list, 0.5, 0.25, 1.0));
	for (const UIDRef& r : { plain, filled }) {
		chierarchy* item = dynamic_cast<chierarchy*>(r.get_data());
		auto* c = dynamic_cast<ccolor*>(item->fProperties.find(IID_IFILLCOLOR));
		ASSERT_NE(nullptr, c) << r.fUID.uid;
		EXPECT_EQ("rgb", std::string(c->colspace)) << r.fUID.uid;
		EXPECT_EQ("", std::string(c->fName)) << r.fUID.uid;
		EXPECT_EQ(0.5, c->c1);
		EXPECT_EQ(0.25, c->c2);
		EXPECT_EQ(1.0, c->c3);
		EXPECT_EQ(0.0, c->c4);
	}
}

TEST(ImportFocusOrder, SortByElementWithoutTemplateIsByPosition)
{
	const order_row rows[] = {
		// Tops within 1 point: one row, the left one first.
		{ { PMRect_(50, 10.5, 60, 20), PMRect_(20, 10, 30, 20) }, { 1, 0 } },
		// The same place: the smaller area first.
		{ { PMRect_(20, 10, 80, 80), PMRect_(20.5, 10.5, 30, 20) }, { 1, 0 } },
		// A top 1 point or more higher goes first.
		{ { PMRect_(10, 30, 20, 40), PMRect_(90, 10, 99, 20) }, { 1, 0 } },
	};
	for (const order_row& row : rows)
		check_order(row, sort_by_element);
}

TEST(ProductsServicePages, PageSidesRectanglesAndLayers)
{
	PS* srv = PS::init();
	{
		layered_doc doc({ "A" }, 4, true);
		EXPECT_EQ(kRightPage, srv->get_pagetype(srv->get_page_ref(3, doc.ref())));
		EXPECT_EQ(kLeftPage, srv->get_pagetype(srv->get_page_ref(4, doc.ref())));
		EXPECT_EQ(kLeftPage, srv->get_pagetype(UIDRef::gNull));

		cpage* p = doc.page(1);
		p->fSize = PMPoint(595, 842);
		p->fMargins = PMRect_(36, 36, 36, 36);
		p->fBleed = PMRect_(9, 9, 9, 9);
		PMRect_ full;
		const PMRect_ m = srv->get_page_rect(p->get_uidref(), &full, true);
		EXPECT_EQ(PMRect_(36, 36, 559, 806), m);
		EXPECT_EQ(PMRect_(-9, -9, 604, 851), full);

		EXPECT_EQ(0, srv->select_layer(cstring("Fresh")));
		EXPECT_NE(0u, doc.d->find_layer(cstring("Fresh"), false).uid);
		EXPECT_EQ(doc.d->find_layer(cstring("Fresh"), false), doc.d->fFrontLayer);

		UIDList gone(&doc.d->fDB);
		const UIDRef f = doc.frame(1, PMRect_(1, 1, 9, 9));
		gone.Append(f.fUID);
		EXPECT_EQ(0, srv->delete_frames(gone));
		EXPECT_EQ(-1, srv->delete_frames(gone));
	}
	MainLog log;
	EXPECT_EQ(0, PS::preview_spread(UIDRef::gNull, cstring("insert_pageitem_MovedToLayoutArea")));
	EXPECT_EQ("", log.take());
	PS::observer_states fresh;
	const bool before = IFramePolicyUIServiceUtils::get_docobserver_state_for_geometry();
	srv->reset_observers(&fresh);
	EXPECT_EQ(before, IFramePolicyUIServiceUtils::get_docobserver_state_for_geometry());
	EXPECT_FALSE(fresh.get_inited());
}

TEST(ProductsServicePages, FrameOrderOfAPage)
{
	layered_doc doc({ "A" });
	PS* srv = PS::init();
	const UIDRef a = doc.frame(1, PMRect_(20, 50, 30, 60));
	const UIDRef b = doc.frame(1, PMRect_(20, 10, 30, 20));
	const UIDRef c = doc.frame(1, PMRect_(5, 50, 10, 60));
	UIDList rows, cols;
	ASSERT_EQ(0, srv->get_allpageframes(doc.page(1)->get_uidref(), rows, true, 1, false));
	ASSERT_EQ(0, srv->get_allpageframes(doc.page(1)->get_uidref(), cols, true, 2, false));
	ASSERT_EQ(3, rows.Length());
	EXPECT_EQ(b.fUID, rows[0]);
	EXPECT_EQ(c.fUID, rows[1]);
	EXPECT_EQ(a.fUID, rows[2]);
	EXPECT_EQ(c.fUID, cols[0]);
	EXPECT_EQ(b.fUID, cols[1]);
	EXPECT_EQ(a.fUID, cols[2]);
	UIDList none;
	EXPECT_EQ(1219, srv->get_allpageframes(UIDRef::gNull, none, false, 1, false));
	EXPECT_EQ(srv->get_frame_rect(a, false), srv->get_frame_rect(a, true));
}

// Groups: the owner of a group (tag slot 38 holding its own UID and the
// member list) stands for its members in the page's frame list and measures
// as the whole group; a member that does not own the group keeps its own
// rectangle.
TEST(ProductsServicePages, GroupsOfAPage)
{
	layered_doc doc({ "A" });
	// Numbered like a stored document: member lists name UIDs above 0.
	doc.d->fDB.fHasLastUID = true;
	doc.d->fDB.fLastUsedUID = UID(100);
	PS* srv = PS::init();
	const UIDRef owner = doc.frame(1, PMRect_(10, 10, 50, 50));
	const UIDRef m1 = doc.frame(1, PMRect_(60, 10, 100, 50));
	const UIDRef m2 = doc.frame(1, PMRect_(10, 60, 50, 120));
	const UIDRef loose = doc.frame(1, PMRect_(200, 200, 210, 210));
	// Joining a group enters the frame into its owner's member list.
	for (const UIDRef& f : { owner, m1, m2 }) {
		DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(f);
		ASSERT_NE(nullptr, tag);
		tag->SetGroupID(owner.fUID.uid, false);
	}
	struct Row {
		bool group;
		std::vector<UID> frames;
	} rows[] = {
		{ false, { owner.fUID, m1.fUID, m2.fUID, loose.fUID } },
		{ true, { owner.fUID, loose.fUID } },
	};
	for (const Row& row : rows) {
		UIDList got;
		ASSERT_EQ(0, srv->get_allpageframes(doc.page(1)->get_uidref(), got, false, 1, row.group));
		ASSERT_EQ(static_cast<int32>(row.frames.size()), got.Length()) << row.group;
		for (size_t i = 0; i < row.frames.size(); i++)
			EXPECT_EQ(row.frames[i], got[static_cast<int32>(i)]) << row.group << " " << i;
	}
	struct RectRow {
		UIDRef frame;
		bool group;
		PMRect_ rect;
	} rects[] = {
		{ m1, true, PMRect_(60, 10, 100, 50) },     // a member: its own rectangle
		{ owner, false, PMRect_(10, 10, 50, 50) },
		{ owner, true, PMRect_(10, 10, 100, 120) },  // the owner: the whole group
		{ UIDRef::gNull, true, PMRect_(0, 0, 0, 0) },
	};
	for (const RectRow& r : rects)
		EXPECT_EQ(r.rect, PS::get_frame_rect(r.frame, r.group)) << r.frame.fUID.uid << " " << r.group;
}

namespace {

// A reorganizing engine over the document with one product of page item 11
// whose own frames are given, an element at (50, 50, 250, 250) and the
// temporary layer of the reorganization.
struct reorganizing {
	PS::EstablishData edata;
	PageTemplatesTagData element;
	PS::product* p = new PS::product(idtype(1, 0, 0, ""), 11, 0, 0, 3);
	ImportFocus f;
	reorganizing(layered_doc& doc, const UIDList& own, const UIDRef& tmpLayer)
		: edata(tmpLayer),
		  f(doc.ref(), 1, "", 1, nullptr, 0, ImportFocus::kFlagCleaning, &edata, nullptr, false)
	{
		element.SetType(0);
		element.SetBBox(PMRect_(50, 50, 250, 250));
		p->inserted = new UIDList(own);
		p->freeInserted = true;
		f.fElement = &element;
		f.fProduct = p;
		f.fPageItem = 11;
	}
	~reorganizing() { delete p; }
};

}  // namespace

// A frame is hidden by another when its inner stroke bounds meet the other's
// outer stroke bounds: a wide stroke of the frame itself does not count, a
// wide stroke of the other frame does.
TEST(ImportFocusLayers, HideExistingMeasuresInnerAgainstOuterBounds)
{
	struct Row {
		const char* what;
		double ownWeight, otherWeight;
		PMRect_ other;
		bool hidden;
	} rows[] = {
		{ "apart", 0, 0, PMRect_(205, 100, 250, 150), false },
		{ "own wide stroke", 10, 0, PMRect_(203, 100, 250, 150), false },
		{ "the other's wide stroke", 0, 10, PMRect_(203, 100, 250, 150), true },
		{ "overlapping paths", 0, 0, PMRect_(190, 100, 250, 150), true },
	};
	for (const Row& row : rows) {
		layered_doc doc({ "A" });
		const UIDRef own = doc.frame(1, PMRect_(100, 100, 200, 200));
		const UIDRef other = doc.frame(1, row.other);
		for (const auto& [ref, weight] : { std::pair<UIDRef, double>{ own, row.ownWeight }, { other, row.otherWeight } }) {
			chierarchy* item = dynamic_cast<chierarchy*>(ref.get_data());
			ASSERT_NE(nullptr, item);
			item->add_property(new crealval(weight, IID_ISTROKEWIDTH));
			item->add_property(new cstringval("solid", IID_ISTROKETYPE));
		}
		ImportFocus f(doc.ref(), 1, "", 1, nullptr, 0, 0, nullptr, nullptr, false);
		EXPECT_EQ(row.hidden, f.HideExisting(own, UIDList()) != 0) << row.what;
	}
}

TEST(ImportFocusFaults, AFailedMoveOfReorganizedFramesIsReportedNotJustified)
{
	layered_doc doc({ "A", "Tmp" });
	const UIDRef frame = doc.frame(1, PMRect_(300, 300, 400, 340));
	reorganizing r(doc, UIDList(frame), doc.layers[1]->get_uidref());
	r.f.fPageNum = 9;  // no such page: the move to the page fails
	EXPECT_EQ(1219, r.f.ImportFrames(true));
}

TEST(ImportFocusFaults, ReorganizedFramesWithoutStoredLayerGoToTheCurrentLayer)
{
	layered_doc doc({ "A", "Current", "Tmp" });
	doc.d->fFrontLayer = doc.layers[1]->get_uidref().fUID;
	const UIDRef frame = doc.frame(1, PMRect_(300, 300, 400, 340), 2);
	reorganizing r(doc, UIDList(frame), doc.layers[2]->get_uidref());
	ASSERT_EQ(0, r.f.ImportFrames(true));
	auto* item = dynamic_cast<chierarchy*>(frame.get_data());
	ASSERT_NE(nullptr, item);
	EXPECT_EQ(doc.layers[1]->get_uidref().fUID, item->GetLayerUID());
	EXPECT_EQ(PMRect_(50, 50, 150, 90), PS::get_frame_rect(frame, false));
}

TEST(ImportFocusReorganize, LayersAreRestoredBackToFront)
{
	// The back frame has no stored layer and no current layer to fall
	// back on: its move fails. Walked back to front, it fails first and the
	// front frame stays where it was, whatever the order of the product's
	// frame list.
	struct Row {
		bool frontFirst;
	} rows[] = { { true }, { false } };
	for (const Row& row : rows) {
		layered_doc doc({ "Tmp" });
		// Numbered like a stored document: a stored layer UID is positive.
		doc.d->fDB.fHasLastUID = true;
		doc.d->fDB.fLastUsedUID = UID(100);
		auto* stored = new clayer(UIDRef(&doc.d->fDB, doc.d->fDB.get_next_uid()), cstring("A"), true, true, false,
			true, 0);
		doc.d->add_layer(stored, 1);
		const UIDRef back = doc.frame(1, PMRect_(300, 300, 400, 340));
		const UIDRef front = doc.frame(1, PMRect_(320, 320, 420, 360));
		UIDList one(front);
		IFrameLinkServiceUtils::change_tags(0, 60, static_cast<long>(stored->get_uidref().fUID.uid), "", &one);
		UIDList own(&doc.d->fDB);
		own.Append(row.frontFirst ? front.fUID : back.fUID);
		own.Append(row.frontFirst ? back.fUID : front.fUID);
		reorganizing r(doc, own, doc.layers[0]->get_uidref());
		doc.d->fFrontLayer = UID(0);
		EXPECT_NE(0, r.f.ImportFrames(true)) << row.frontFirst;
		for (const UIDRef& f : { back, front }) {
			auto* item = dynamic_cast<chierarchy*>(f.get_data());
			ASSERT_NE(nullptr, item);
			EXPECT_EQ(doc.layers[0]->get_uidref().fUID, item->GetLayerUID()) << row.frontFirst;
		}
	}
}

TEST(ImportFocusFaults, KeptTemplatesOfFollowingPagesKeepPageNumberAndPageMatching)
{
	layered_doc doc({ "A" }, 2);
	PS* srv = PS::init();
	IPageTemplatesModelServiceUtils::set_pageinfo(srv->get_page_ref(2, doc.ref()), kPageInfoID, idtype(5, 0, 0, ""),
		"", PMRect_(0, 0, 0, 0), 0);
	ImportFocus f(doc.ref(), 1, "", 4, nullptr, 0, ImportFocus::kFlagCleaning | ImportFocus::kFlagKeepPageTemplates,
		nullptr, nullptr, false);
	f.CreatePage("last element reached");
	EXPECT_EQ(5, f.fPageTemplate);
	EXPECT_EQ(2, f.fPageNum);
	EXPECT_EQ(srv->get_page_ref(2, doc.ref()), f.fPageRef);
	EXPECT_EQ(2, doc.d->count_pages());
	idtype id;
	cstring text;
	PMRect_ rc;
	PMReal real;
	IPageTemplatesModelServiceUtils::get_pageinfo(f.fPageRef, kPageInfoID, id, text, rc, real);
	EXPECT_EQ(5, id.l1);
}

TEST(ProductsServicePages, MovesLocksAndTemporaryLayers)
{
	layered_doc doc({ "A" }, 2);
	PS* srv = PS::init();
	const UIDRef f = doc.frame(1, PMRect_(10, 20, 110, 60));
	UIDList moved;
	ASSERT_EQ(0, srv->frame_moveto(f, PMPoint(200, 300), srv->get_page_ref(2, doc.ref()), false, false, &moved));
	EXPECT_EQ(1, moved.Length());
	EXPECT_EQ(srv->get_page_ref(2, doc.ref()), srv->get_page_ref(f, false));
	EXPECT_EQ(PMRect_(200, 300, 300, 340), PS::get_frame_rect(f, false));
	EXPECT_EQ(-1, srv->frame_moveto(UIDRef::gNull, PMPoint(0, 0), srv->get_page_ref(2, doc.ref()), false, false, &moved));

	EXPECT_EQ(0, PS::set_frame_lock(f, 1));
	EXPECT_TRUE(PS::is_frame_lock(f));
	EXPECT_EQ(0, PS::set_frame_lock(f, 0));
	EXPECT_FALSE(PS::is_frame_lock(f));
	EXPECT_EQ(1116, PS::set_frame_lock(UIDRef::gNull, 1));
	EXPECT_EQ(1200, PS::set_layer_lock(UIDRef::gNull, true));

	cstring name;
	const UIDRef tmp = PS::create_tmp_layer(doc.ref(), name);
	EXPECT_TRUE(static_cast<bool>(tmp));
	EXPECT_EQ(PS::get_layer_name(tmp), name);
	EXPECT_NE(tmp.fUID, doc.d->fFrontLayer);
}
