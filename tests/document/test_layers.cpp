// Layers: the front layer, adding, finding, renaming, moving and removing
// layers, the layer-list object with its unsupported calls, and the drawing
// order of a page's items (by layer, then along text chains, also chains
// through earlier pages).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "items/cgroup.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

namespace {

// Lists the layer names by index, with index 0 first. The tests compare this list to check names
// and order in one step.
std::vector<std::string> names(cdocument* d)
{
	std::vector<std::string> out;
	for (int32 i = 0; i < d->count_layer(); ++i)
		out.push_back(std::string(d->find_layer(d->get_nth_layer(i), nullptr)->fName));
	return out;
}

// Owns a document that starts without layers. The destructor frees it even when an ASSERT leaves
// the test early.
struct Doc {
	cdocument* d = new cdocument(cstring(), PMPoint(100, 100), kZeroRect, kZeroRect, 1, false);
	~Doc() { delete d; }
};

// Runs f and returns what it wrote to stdout. Captures must not be nested, so f must not call
// console itself.
std::string console(const std::function<void()>& f)
{
	testing::internal::CaptureStdout();
	f();
	return testing::internal::GetCapturedStdout();
}

// The drawing order (item ids) sort_items_by_z gives a page's items.
std::vector<long> drawing_order(cpage* page, cdocument* d)
{
	// The items are collected in the page's list order, which is the starting order for the sort.
	// They stay in use by the page, so the collection is emptied with clear(false) before it goes
	// out of scope.
	chierarchies items;
	for (int32 k = 0; k < page->count_children(); ++k)
		items.insert(page->get_nth(k));
	sort_items_by_z(items, d);
	std::vector<long> got;
	for (int32 k = 0; k < items.length(); ++k)
		got.push_back(items.get_object(k)->fUIDRef.fUID.uid);
	items.clear(false);
	return got;
}

}  // namespace

TEST(Layers, FrontLayerAndLookup)
{
	Doc doc;
	cdocument* d = doc.d;
	// An empty name asks for the front layer. Without permission to create, a document with no
	// layers answers UID 0; with it, "Layer 1" is made, becomes fFrontLayer and is returned again
	// by the next call.
	EXPECT_EQ(d->find_layer(cstring(), false), UID(0));
	const UID first = d->find_layer(cstring(), true);
	EXPECT_NE(first, UID(0));
	EXPECT_EQ(names(d), std::vector<std::string>{"Layer 1"});
	EXPECT_EQ(d->fFrontLayer, first);
	EXPECT_EQ(d->find_layer(cstring(), true), first);
	clayer* l1 = d->find_layer(first, nullptr);
	ASSERT_NE(l1, nullptr);
	EXPECT_FALSE(l1->IsUILayer());
	EXPECT_TRUE(l1->IsVisible() && l1->IsPrintable());
	EXPECT_FALSE(l1->IsLocked());
	EXPECT_EQ(l1->GetColorIndex(), 0);
	EXPECT_EQ(d->fDB.get_object(first), l1);

	const UID text = d->find_layer("Text", true);
	EXPECT_EQ(d->find_layer("Text", false), text);
	EXPECT_EQ(d->find_layer("Nope", false), UID(0));
	EXPECT_EQ(d->FindByName("Text"), text);
	// The start value 7 is neither of the expected results, so the checks prove that index is
	// written both on success (1, as "Text" was added after "Layer 1") and on failure (-1).
	int32 index = 7;
	EXPECT_EQ(d->find_layer(text, &index)->fName, cstring("Text"));
	EXPECT_EQ(index, 1);
	EXPECT_EQ(d->find_layer(UID(12345), &index), nullptr);
	EXPECT_EQ(index, -1);
	EXPECT_EQ(d->get_nth_layer(2), UID(0));
	EXPECT_EQ(d->get_nth_layer(-1), UID(0));
	EXPECT_EQ(d->GetCount(), 2);

	// A locked first layer is passed over when the front layer is chosen.
	Doc other;
	// "Locked" is at index 0 and "Open" at index 1. The lookup with an empty name must return the
	// second, although the first would be the plain choice by position.
	other.d->find_layer("Locked", true);
	other.d->find_layer(other.d->get_nth_layer(0), nullptr)->SetLock(true);
	const UID open = other.d->find_layer("Open", true);
	EXPECT_EQ(other.d->find_layer(cstring(), true), open);
}

TEST(Layers, AddRenameMoveRemove)
{
	Doc doc;
	cdocument* d = doc.d;
	// With a null reference the new layer goes to index 0, so adding A, B, C gives C, B, A. These
	// layers are UI layers, unlike the "Layer 1" made by find_layer.
	EXPECT_EQ(d->add_layer("A", UIDRef::gNull), 0);
	EXPECT_EQ(d->find_layer(d->get_nth_layer(0), nullptr)->GetColorIndex(), 1);
	EXPECT_TRUE(d->find_layer(d->get_nth_layer(0), nullptr)->IsUILayer());
	d->add_layer("B", UIDRef::gNull);
	d->add_layer("C", UIDRef::gNull);
	EXPECT_EQ(names(d), (std::vector<std::string>{"C", "B", "A"}));
	EXPECT_EQ(d->find_layer(d->get_nth_layer(0), nullptr)->GetColorIndex(), 1);
	const UIDRef aRef = d->find_layer(d->FindByName("A"), nullptr)->fUIDRef;
	// Given a reference to an existing layer, the new one goes directly before it: D lands at
	// index 2, between B and A. Its colour index is 2, while the layers added at the front have 1.
	d->add_layer("D", aRef);
	EXPECT_EQ(names(d), (std::vector<std::string>{"C", "B", "D", "A"}));
	EXPECT_EQ(d->find_layer(d->FindByName("D"), nullptr)->GetColorIndex(), 2);

	// The UIDs are taken once here, because the rows below rename the layers and a later lookup by
	// name would miss them.
	const UID a = d->FindByName("A"), b = d->FindByName("B"), c = d->FindByName("C");
	struct Row {
		const char* what;
		std::function<ErrorCode()> op;
		ErrorCode want;
		std::vector<std::string> after;
	};
	// The rows run in order and each starts from the list the one before it left. A taken name
	// gets a number, and a layer's own name counts as taken: "C" becomes "C 2". move_layer puts
	// the first layer right after the second: in Top, B, D, "B 2", moving c behind a ("B 2") gives
	// B, D, "B 2", Top. Failed calls return -1 and leave the list as it was.
	const std::vector<Row> rows = {
		{"rename to another layer's name", [&] { return d->rename_layer(a, "B"); }, 0, {"C", "B", "D", "B 2"}},
		{"rename to its own name", [&] { return d->rename_layer(c, "C"); }, 0, {"C 2", "B", "D", "B 2"}},
		{"rename missing", [&] { return d->rename_layer(UID(999), "X"); }, -1, {"C 2", "B", "D", "B 2"}},
		{"rename to a free name", [&] { return d->rename_layer(c, "Top"); }, 0, {"Top", "B", "D", "B 2"}},
		{"move behind another", [&] { return d->move_layer(c, a); }, 0, {"B", "D", "B 2", "Top"}},
		{"move onto itself", [&] { return d->move_layer(a, a); }, -1, {"B", "D", "B 2", "Top"}},
		{"move behind UID 0", [&] { return d->move_layer(a, UID()); }, 0, {"B", "D", "B 2", "Top"}},
		{"move missing", [&] { return d->move_layer(UID(999), a); }, -1, {"B", "D", "B 2", "Top"}},
		{"move behind missing", [&] { return d->move_layer(a, UID(999)); }, -1, {"B", "D", "B 2", "Top"}},
		{"move to the front part", [&] { return d->move_layer(c, b); }, 0, {"B", "Top", "D", "B 2"}},
		{"remove", [&] { return d->remove_layer(b); }, 0, {"Top", "D", "B 2"}},
		{"remove missing", [&] { return d->remove_layer(UID(999)); }, -1, {"Top", "D", "B 2"}},
	};
	for (const Row& r : rows) {
		SCOPED_TRACE(r.what);
		EXPECT_EQ(r.op(), r.want);
		EXPECT_EQ(names(d), r.after);
	}

	// Removing the front layer makes the first remaining one the front layer.
	d->fFrontLayer = c;
	// The list goes from Top, D, "B 2" to D, "B 2", so D takes over as front layer. Once D is
	// removed as well, "B 2" is the last layer, and the last one cannot be removed.
	EXPECT_EQ(d->remove_layer(c), 0);
	EXPECT_EQ(d->fFrontLayer, d->get_nth_layer(0));
	EXPECT_EQ(d->remove_layer(d->get_nth_layer(0)), 0);
	ASSERT_EQ(d->count_layer(), 1);
	EXPECT_EQ(d->remove_layer(d->get_nth_layer(0)), -1);
	EXPECT_EQ(d->count_layer(), 1);

	// add_layer with an object: inserted once.
	auto* extra = new clayer(UIDRef(&d->fDB, d->fDB.get_next_uid()), "Extra", true, false, true, false, 5);
	EXPECT_EQ(d->add_layer(extra, -1), 0);
	// Adding the same object again succeeds but neither duplicates it nor moves it to index 0: the
	// list stays "B 2", "Extra". A null layer is accepted too and adds nothing.
	EXPECT_EQ(d->add_layer(extra, 0), 0);
	EXPECT_EQ(d->add_layer(static_cast<clayer*>(nullptr), 0), 0);
	EXPECT_EQ(names(d), (std::vector<std::string>{"B 2", "Extra"}));
	EXPECT_FALSE(extra->IsPrintable());
	EXPECT_TRUE(extra->IsLocked());
}

// Removing a layer destroys the top-level items lying on it, on the pages
// and the master pages: a group goes with all its members, a group of
// another layer keeps its members, a story moves on to the next frame of its
// chain, and the pages' overrides of destroyed master items are dropped.
TEST(Layers, RemovingALayerDestroysItsItems)
{
	itemtest::Doc doc;
	cdocument* d = doc.d;
	const UID a = d->find_layer("A", true), b = d->find_layer("B", true);
	// Makes an item on the given layer. Items made without a parent end up on the document's page.
	auto on = [&](long uid, UID layer, cdocobject* parent = nullptr) {
		chierarchy* f = doc.item(uid, PMRect_(10, 20, 110, 70), parent);
		f->fLayerUID = layer;
		return f;
	};
	// The group's data takes the UID after the group's own, so members must be numbered from uid +
	// 2 on. That is why 121 is among the destroyed objects below although no item was made with
	// it.
	auto group_of = [&](long uid, UID layer, std::vector<chierarchy*> members) {
		chierarchy* g = on(uid, layer);
		g->fGroupData = new cgroup(UIDRef(doc.db(), UID(uid + 1)), g);
		for (chierarchy* m : members)
			g->fGroupData->add_child(m);
		return g;
	};
	on(101, b);
	chierarchy* head = on(102, b);
	chierarchy* tail = on(103, a);
	head->convert_to_textframe();
	tail->convert_to_textframe();
	// The frames are linked before the text goes in, so head holds the story and tail, on the
	// layer that stays, is the next frame of its chain.
	ASSERT_EQ(link_frames(head->fUIDRef, tail->fUIDRef), 0);
	head->fTextData->insert_text("abc", -1, false, nullptr, false, cstring(), 1);
	// Both groups mix layers on purpose. The layer of the group decides, not that of a member: 112
	// lies on the removed layer but survives in group 110, while 122 lies on the kept layer and
	// goes with group 120.
	chierarchy* keptGroup = group_of(110, a, {on(112, b), on(113, a)});
	group_of(120, b, {on(122, a)});
	auto* master = new cmasterspread(UIDRef(doc.db(), UID(130)), "A", "Master", PMPoint(500, 700), 1, UID());
	cpage* masterPage = master->get_page(0);
	ASSERT_NE(masterPage, nullptr);
	on(135, b, masterPage);
	on(136, a, masterPage);
	chierarchy* local = on(137, a);
	// Two overrides, one for a master item on each layer. Removing b destroys 135, so the pair
	// 135/137 must go, while 137 itself lies on layer a and stays on the page. The pair 136/138
	// must remain.
	doc.page->fMasterOverrideList.AddOverride(UID(135), UID(137));
	doc.page->fMasterOverrideList.AddOverride(UID(136), UID(138));

	ASSERT_EQ(d->remove_layer(b), 0);
	EXPECT_EQ(d->count_layer(), 1);
	for (long gone : {101, 102, 120, 121, 122, 135})
		EXPECT_EQ(d->fDB.get_object(UID(gone)), nullptr) << gone;
	const UIDList left = doc.page->get_pageframes();
	// 112 and 113 are not in this list, because they belong to group 110 and are not top-level
	// items of the page.
	ASSERT_EQ(left.Length(), 3);
	EXPECT_EQ(left[0].uid, 103);
	EXPECT_EQ(left[1].uid, 110);
	EXPECT_EQ(left[2].uid, 137);
	EXPECT_EQ(local->fParent, doc.page);
	// Tail is now the first frame of its chain. The story object must name it as its new parent
	// and still hold the whole text.
	EXPECT_EQ(tail->fPrev, nullptr);
	ASSERT_NE(tail->fTextData, nullptr);
	EXPECT_EQ(tail->fTextData->fParent, tail);
	EXPECT_EQ(std::string(tail->fTextData->get_text(0, -1, ctextmodel::kPlain)), "abc");
	ASSERT_EQ(keptGroup->fGroupData->count_children(), 2);
	EXPECT_EQ(keptGroup->fGroupData->get_nth(0)->fUIDRef.fUID.uid, 112);
	ASSERT_EQ(masterPage->count_children(), 1);
	EXPECT_EQ(masterPage->get_nth(0)->fUIDRef.fUID.uid, 136);
	ASSERT_EQ(doc.page->fMasterOverrideList.OverrideCount(), 1);
	UID m, p;
	doc.page->fMasterOverrideList.GetOverridePair(0, &m, &p);
	EXPECT_EQ(m.uid, 136);
}

TEST(Layers, LayerListObject)
{
	Doc doc;
	cdocument* d = doc.d;
	InterfacePtr<cdoclayers> layers(d->fUIDRef, IID_ILAYERLIST);
	ASSERT_TRUE(layers);
	PMString name;
	layers->GenerateNewLayerName(&name, false);
	EXPECT_STREQ(name.GrabCString(), "Layer 1");
	// A null name is accepted and must not crash.
	layers->GenerateNewLayerName(nullptr, false);
	d->find_layer("Layer 1", true);
	d->find_layer("Layer 1", false);
	// This layer has the same name as the first, which Add allows. A lookup by name then gives the
	// one with the lower index. The second Add of the same object changes nothing, so the count
	// stays 2.
	auto* second = new clayer(UIDRef(&d->fDB, d->fDB.get_next_uid()), "Layer 1", true, true, false, true, 1);
	layers->Add(second, -1);
	layers->Add(second, 0);
	EXPECT_EQ(layers->GetCount(), 2);
	EXPECT_EQ(layers->FindByName("Layer 1"), d->get_nth_layer(0));
	EXPECT_EQ(layers->FindByName("layer 1"), UID(0));
	EXPECT_EQ(layers->QueryLayer(1), second);
	EXPECT_EQ(layers->QueryLayer(-1), nullptr);
	EXPECT_EQ(layers->QueryLayer(2), nullptr);
	EXPECT_TRUE(layers->GetLayerUIDRef(2) == UIDRef::gNull);
	EXPECT_TRUE(layers->GetLayerUIDRef(1) == second->fUIDRef);
	EXPECT_EQ(layers->GetLayerIndex(second), 1);
	EXPECT_EQ(layers->GetLayerIndex(UID(0)), -1);
	EXPECT_EQ(layers->GetLayerIndex(second->fUIDRef.fUID), 1);
	Doc other;
	other.d->find_layer("Foreign", true);
	// A layer is looked for in this document's own list, so a layer of another document gives -1,
	// just like null.
	EXPECT_EQ(layers->GetLayerIndex(other.d->find_layer(other.d->get_nth_layer(0), nullptr)), -1);
	EXPECT_EQ(layers->GetLayerIndex(static_cast<const clayer*>(nullptr)), -1);

	// The unsupported calls print a coloured notice to the console. The comparison includes the
	// escape codes and the line end, so a change to the notice's format fails here.
	std::string out = console([&] { layers->Move(0, 1); });
	EXPECT_EQ(out, "\033[0;94mcdoclayers::Move not implemented\033[0m\n");
	out = console([&] {
		// Besides printing their notice, these calls return empty values that a caller can test
		// for.
		EXPECT_TRUE(layers->GetNextActiveLayer(int32(0)) == UIDRef::gNull);
		EXPECT_TRUE(layers->GetNextActiveLayer(second) == UIDRef::gNull);
		EXPECT_EQ(layers->GetLeastUsedLayerColor(), UID(0));
	});
	EXPECT_NE(out.find("cdoclayers::GetNextActiveLayer not implemented"), std::string::npos);
	EXPECT_NE(out.find("cdoclayers::GetLeastUsedLayerColor not implemented"), std::string::npos);

	layers->Remove(second);
	EXPECT_EQ(layers->GetCount(), 1);
	// The last layer stays here too, as with remove_layer. Its name "Layer 1" is therefore still
	// taken, and the next generated name is "Layer 2".
	layers->Remove(layers->QueryLayer(0));
	EXPECT_EQ(layers->GetCount(), 1);
	layers->GenerateNewLayerName(&name, true);
	EXPECT_STREQ(name.GrabCString(), "Layer 2");

	// A layer list without a document behaves as an empty one: lookups find nothing and adding
	// null has no effect.
	cdoclayers loose(UIDRef::gNull);
	EXPECT_EQ(loose.GetCount(), 0);
	EXPECT_EQ(loose.get_layers(), nullptr);
	EXPECT_EQ(loose.FindByName("Layer 1"), UID(0));
	loose.Add(nullptr, 0);
}

TEST(Layers, DrawingOrderOfItems)
{
	itemtest::Doc doc;
	cdocument* d = doc.d;
	const UID a = d->find_layer("A", true), b = d->find_layer("B", true);
	// The second page holds just frame 202, so that a chain leaves the sorted page and comes back
	// to it.
	cpage* other = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	auto frame = [&](long uid, UID layer, bool text, cdocobject* parent = nullptr) {
		chierarchy* f = doc.item(uid, PMRect_(10, 20, 110, 70), parent);
		f->fLayerUID = layer;
		if (text)
			f->convert_to_textframe();
		return f;
	};
	// A chain 204 > 202 (on the other page) > 209 > 203, two frames whose
	// links run in a ring (206, 207), a chain of two on different layers
	// (210 > 211), and plain items.
	chierarchy* f203 = frame(203, a, true);
	// The frames are created out of layer and chain order, so the page's list order differs from
	// the result and the sort has work to do.
	frame(201, b, false);
	frame(205, a, false);
	chierarchy* f202 = frame(202, a, true, other);
	chierarchy* f207 = frame(207, b, true);
	chierarchy* f204 = frame(204, a, true);
	chierarchy* f206 = frame(206, b, true);
	chierarchy* f211 = frame(211, a, true);
	chierarchy* f209 = frame(209, a, true);
	chierarchy* f210 = frame(210, b, true);
	frame(208, a, false);
	ASSERT_EQ(link_frames(f204->fUIDRef, f202->fUIDRef), 0);
	ASSERT_EQ(link_frames(f202->fUIDRef, f209->fUIDRef), 0);
	ASSERT_EQ(link_frames(f209->fUIDRef, f203->fUIDRef), 0);
	ASSERT_EQ(link_frames(f210->fUIDRef, f211->fUIDRef), 0);
	// The ring is built by setting the links by hand, in both directions. It is opened again at
	// the end of the test, before the document is destroyed.
	f206->fNext = f207;
	f207->fPrev = f206;
	f207->fNext = f206;
	f206->fPrev = f207;

	// The order each pair asks for, found afresh for every question.
	auto layer = [&](chierarchy* x) {
		int32 at = -1;
		return d->find_layer(x->fLayerUID, &at) ? at : -1;
	};
	// This is not a strict order. 211 comes before 210 by layer, and 210 comes before 211 along
	// the chain, so both questions answer true; the ring frames contradict each other in the same
	// way. The result thus depends on which pairs are compared, and std::sort must not be used
	// with it.
	auto before = [&](chierarchy* x, chierarchy* y) {
		if (layer(x) < layer(y))
			return true;
		const UIDList chain = x->get_chain();
		const int32 yAt = chain.Location(y->fUIDRef.fUID), xAt = chain.Location(x->fUIDRef.fUID);
		return yAt >= 0 && xAt >= 0 && xAt < yAt;
	};
	std::vector<chierarchy*> expected;
	for (int32 k = 0; k < doc.page->count_children(); ++k)
		expected.push_back(doc.page->get_nth(k));
	// As the relation can contradict itself, the expected order is defined by this particular
	// merge sort. sort_items_by_z must give the same result, also for the contradicting pairs.
	stable_merge_sort(expected, before);

	chierarchies items;
	for (int32 k = 0; k < doc.page->count_children(); ++k)
		items.insert(doc.page->get_nth(k));
	sort_items_by_z(items, d);
	std::vector<long> got, want;
	for (int32 k = 0; k < items.length(); ++k) {
		got.push_back(items.get_object(k)->fUIDRef.fUID.uid);
		want.push_back(expected[static_cast<size_t>(k)]->fUIDRef.fUID.uid);
	}
	items.clear(false);
	EXPECT_EQ(got, want);
	// All ten items of the first page must come back; 202 lies on the other page and is not
	// counted.
	EXPECT_EQ(got.size(), 10u);

	f206->fNext = f207->fNext = nullptr;
	f206->fPrev = f207->fPrev = nullptr;
}

// The drawing order of the last page's items when chains run through the
// pages before it: the page sorted on its own, and sorted after the pages
// before it in one run (which remembers where the earlier pages' frames
// stand in their chains). Items of one chain follow the chain; in a ring
// every other frame of the ring follows a frame; items of different chains
// are not ordered by their places in their chains.
TEST(Layers, DrawingOrderAlongChainsThroughPages)
{
	struct order_case {
		const char* what;
		std::vector<std::vector<long>> chains;  // each chain's frames in link order
		bool ring;                              // the first chain's last frame links to its first
		std::vector<std::vector<long>> pages;   // each page's items in list order
		std::vector<long> want;                 // the last page's drawing order
	};
	// In the first case the page lists 306, 309, 305. The chain puts 305 before 306, and 309,
	// which is in no chain, stays behind 306. The ring and the open chain use the same pages: the
	// open chain leaves 302, 309, 303 alone, while the ring puts 303 first. In the last case 316
	// and 303 belong to different chains, so their places 6 and 3 are not compared.
	const order_case cases[] = {
		{ "a chain from the first page", { { 301, 302, 303, 304, 305, 306 } }, false,
			{ { 301, 302 }, { 304, 303 }, { 306, 309, 305 } }, { 305, 306, 309 } },
		{ "a ring", { { 301, 302, 303 } }, true, { { 301 }, { 302, 309, 303 } }, { 303, 302, 309 } },
		{ "the same frames not in a ring", { { 301, 302, 303 } }, false, { { 301 }, { 302, 309, 303 } },
			{ 302, 309, 303 } },
		{ "two chains interleaved", { { 301, 302, 303 }, { 311, 312, 313, 314, 315, 316 } }, false,
			{ { 301, 311, 312, 313, 314 }, { 316, 303, 315, 302 } }, { 315, 316, 302, 303 } },
	};
	for (const order_case& c : cases) {
		SCOPED_TRACE(c.what);
		itemtest::Doc doc;
		cdocument* d = doc.d;
		const UID layer = d->find_layer("A", true);
		// The document already has its first page, so pages are added only from the second on.
		std::vector<cpage*> pages{ doc.page };
		std::map<long, chierarchy*> frames;
		for (size_t p = 0; p < c.pages.size(); ++p) {
			if (p > 0)
				pages.push_back(
					d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID()));
			for (long uid : c.pages[p]) {
				chierarchy* f = doc.item(uid, PMRect_(10, 20, 110, 70), pages[p]);
				f->fLayerUID = layer;
				f->convert_to_textframe();
				// Frames are kept by UID because a chain can run over several pages. Linking has
				// to wait until the frames of all pages exist.
				frames[uid] = f;
			}
		}
		for (const std::vector<long>& chain : c.chains)
			for (size_t k = 1; k < chain.size(); ++k)
				ASSERT_EQ(link_frames(frames[chain[k - 1]]->fUIDRef, frames[chain[k]]->fUIDRef), 0);
		chierarchy* first = frames[c.chains[0].front()];
		chierarchy* last = frames[c.chains[0].back()];
		if (c.ring) {
			last->fNext = first;
			first->fPrev = last;
		}
		auto sorted = [d](cpage* page) { return drawing_order(page, d); };
		// First without a run, so nothing from an earlier page can help: the order must come from
		// the links alone.
		EXPECT_EQ(sorted(pages.back()), c.want);
		{
			// The run lasts as long as this object, so the block ends it before the ring is opened
			// below. The last page is sorted twice to show that places remembered from its own
			// first sort do not change the result.
			const z_order_run run;
			for (cpage* page : pages)
				if (page != pages.back())
					sorted(page);
			EXPECT_EQ(sorted(pages.back()), c.want);
			EXPECT_EQ(sorted(pages.back()), c.want);
		}
		if (c.ring)
			last->fNext = first->fPrev = nullptr;
	}
}

// Chain places remembered by a run are not used once links changed: two
// chains joined between two sorts of a page are then one chain.
TEST(Layers, DrawingOrderAfterChainsJoined)
{
	itemtest::Doc doc;
	cdocument* d = doc.d;
	cpage* second = d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	auto frame = [&](long uid, cpage* page) {
		chierarchy* f = doc.item(uid, PMRect_(10, 20, 110, 70), page);
		f->convert_to_textframe();
		return f;
	};
	// On the second page 312 is created before 302, so the list order is the reverse of the order
	// wanted after the chains are joined.
	chierarchy* x1 = frame(301, doc.page);
	chierarchy* y1 = frame(311, doc.page);
	chierarchy* y2 = frame(312, second);
	chierarchy* x2 = frame(302, second);
	ASSERT_EQ(link_frames(x1->fUIDRef, x2->fUIDRef), 0);
	ASSERT_EQ(link_frames(y1->fUIDRef, y2->fUIDRef), 0);
	auto sorted = [d, second] { return drawing_order(second, d); };
	const z_order_run run;
	// 312 and 302 are still in different chains, so they keep their list order. This sort also
	// gives the run chain places that the next link makes out of date.
	EXPECT_EQ(sorted(), (std::vector<long>{ 312, 302 }));
	// The joined chain is 301, 302, 311, 312. Now 302 comes before 312, which the same run must
	// notice.
	ASSERT_EQ(link_frames(x2->fUIDRef, y1->fUIDRef), 0);
	EXPECT_EQ(sorted(), (std::vector<long>{ 302, 312 }));
}
