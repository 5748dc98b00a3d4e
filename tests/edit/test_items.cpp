// Layers and item lists: the full-name layer sort, rename_all giving the
// old names back on a failure, the layer index without document, and the
// stable list sorts (equal UIDs and positions within the tolerance keep
// their order), the bounds of a list's items on its first or last page.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/clayer.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "items/cgroup.h"
#include "items/frametags.h"

#include "../common/item_doc.h"

namespace {

struct LayerDoc : itemtest::Doc {
	explicit LayerDoc(std::initializer_list<std::string> names)
	{
		long uid = 900;
		for (const std::string& n : names)
			d->add_layer(new clayer(UIDRef(&d->fDB, UID(uid++)), cstring(n), true, true, false, true, 0), kNoPosition);
	}
	UIDRef ref() { return UIDRef(&d->fDB, d->fDB.GetRootUID()); }
	std::string names()
	{
		std::string out;
		for (int32 i = 0; i < d->count_layer(); ++i)
			out += std::string(layer::name(UIDRef(&d->fDB, d->get_nth_layer(i)))) + "|";
		return out;
	}
};

TEST(ScriptLayers, SortOrdersTheMiddleByFullNames)
{
	const std::string longB(600, 'B'), longA = std::string(600, 'B') + "A";
	LayerDoc doc({"C", longB + "Z", longA, "A", "D"});
	EXPECT_EQ(layer::sort(doc.ref()), 0);
	// Names that share their first 511 bytes are told apart too.
	EXPECT_EQ(doc.names(), "C|A|" + longA + "|" + longB + "Z|D|");
}

TEST(ScriptLayers, RenameAllGivesTheOldNamesBackOnAFailure)
{
	LayerDoc doc({"C", "B", "A"});
	// The second pass meets the first layer's temporary name.
	EXPECT_EQ(layer::rename_all(doc.ref(), "lskdjfh_23_djhr_udef"), 1211);
	EXPECT_EQ(doc.names(), "C|B|A|");
	EXPECT_EQ(layer::rename_all(doc.ref(), "Bg"), 0);
	EXPECT_EQ(doc.names(), "Bg 1|Bg 2|Bg 3|");
	EXPECT_EQ(layer::rename(UIDRef(&doc.d->fDB, doc.d->get_nth_layer(0)), "Bg 2"), 1211);
}

TEST(ScriptLayers, IndexWithoutDocumentIsNoLayer)
{
	ASSERT_EQ(GetFrontDocument(), nullptr);
	EXPECT_EQ(layer::index(UIDRef(), ""), layer::kNoLayer);
	EXPECT_EQ(layer::index(UIDRef(), "A"), layer::kNoLayer);
	EXPECT_EQ(layer::index(UIDRef(), "--active--"), layer::kActiveLayerOnly);
	LayerDoc doc({"C", "B"});
	EXPECT_EQ(layer::index(doc.ref(), "B"), 1);
	EXPECT_EQ(layer::index(doc.ref(), "none"), layer::kNoLayer);
}

std::string uids(const UIDList& l)
{
	std::string out;
	for (int32 i = 0; i < l.Length(); ++i)
		out += std::to_string(l.At(i).uid) + " ";
	return out;
}

TEST(ItemListSort, StableAndTolerant)
{
	itemtest::Doc doc;
	doc.item(301, PMRect_(200, 100, 250, 150));
	doc.item(302, PMRect_(10, 100.000000001, 60, 150));
	doc.item(303, PMRect_(10, 100, 60, 150));
	doc.item(304, PMRect_(10, 20, 60, 50));
	UIDList l(doc.db());
	for (int32 u : {301, 302, 303, 304})
		l.Append(UID(u));
	UIDList byRow = l;
	EXPECT_EQ(itemlist::sort(byRow, 2), 0);
	// 302 and 303 stand at the same place within the tolerance: kept order.
	EXPECT_EQ(uids(byRow), "304 302 303 301 ");
	UIDList byUID(doc.db());
	for (int32 u : {5, 3, 5, 1})
		byUID.Append(UID(u));
	EXPECT_EQ(itemlist::sort(byUID, 4), 0);
	EXPECT_EQ(uids(byUID), "1 3 5 5 ");
	UIDList same = l;
	EXPECT_EQ(itemlist::sort(same, 7), -1);
	EXPECT_EQ(itemlist::sort(same, -1), -1);
	EXPECT_EQ(uids(same), uids(l));
}

TEST(ItemListCopy, FilterAndCreationDate)
{
	itemtest::Doc doc;
	chierarchy* a = doc.item(301);
	chierarchy* group = doc.item(302);
	group->fGroupData = new cgroup(GetNewUIDRef(group), group);
	chierarchy* member = doc.item(303);
	group->fGroupData->add_child(member);
	doc.item(304);
	// A member of G before G and after it goes both times; plain frames stay.
	UIDList l(doc.db());
	for (int32 u : {303, 302, 304, 303, 301})
		l.Append(UID(u));
	EXPECT_EQ(itemlist::filter_items(l), 0);
	EXPECT_EQ(uids(l), "302 304 301 ");

	auto* tag = a->fTag.get();
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(tag->fCreated_Lo, 0);
	EXPECT_EQ(tag->fCreated_Hi, 0);
	UIDList one(doc.db());
	one.Append(UID(301));
	one.Append(UID(999));
	EXPECT_EQ(itemlist::set_creationdate(one), 0);
	EXPECT_GT(static_cast<uint32_t>(tag->fCreated_Lo), 1700000000u);
}

}  // namespace

// The bounds of a list are the union of the path bounds of its items on the
// first page (or the last) any of them stands on, for short and long lists.
TEST(ItemListBounds, UnionOfTheItemsOfTheFirstOrLastPage)
{
	struct row {
		std::vector<int> pages;  // each item's page, 1 to 3
	};
	const row rows[] = {
		{{1}},
		{{2, 1, 2}},
		{{3, 2, 3, 2}},
		{{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 1}},
		{{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3}},
	};
	for (const row& r : rows) {
		itemtest::Doc doc;
		cpage* pages[3] = {doc.page, nullptr, nullptr};
		for (int p = 1; p < 3; ++p)
			pages[p] = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect,
				UID());
		UIDList list(doc.db());
		for (size_t i = 0; i < r.pages.size(); ++i) {
			const double x = 10 + 7 * static_cast<double>(i), y = 20 + 3 * static_cast<double>(i % 5);
			const PMRect_ box(x, y, x + 40 + static_cast<double>(i), y + 30);
			chierarchy* item = doc.item(static_cast<long>(700 + i), box, pages[r.pages[i] - 1]);
			list.Append(item->get_uidref().fUID);
		}
		for (const bool lastPage : {false, true}) {
			int chosen = r.pages.front();
			for (const int p : r.pages)
				chosen = lastPage ? std::max(chosen, p) : std::min(chosen, p);
			bool any = false;
			double L = 0, T = 0, R = 0, B = 0;
			for (size_t i = 0; i < r.pages.size(); ++i) {
				if (r.pages[i] != chosen)
					continue;
				PMReal l, t, rr, b;
				const UIDRef ref = list.GetRef(static_cast<int32>(i));
				ASSERT_EQ(frame::bbox(ref, l, t, rr, b, false, Geometry::kPathBounds, false), 0);
				L = any ? std::min(L, ToDouble(l)) : ToDouble(l);
				T = any ? std::min(T, ToDouble(t)) : ToDouble(t);
				R = any ? std::max(R, ToDouble(rr)) : ToDouble(rr);
				B = any ? std::max(B, ToDouble(b)) : ToDouble(b);
				any = true;
			}
			PMReal l, t, rr, b;
			ASSERT_EQ(itemlist::bbox(&list, l, t, rr, b, false, lastPage), 0) << r.pages.size();
			EXPECT_EQ(ToDouble(l), L) << r.pages.size() << (lastPage ? " last" : " first");
			EXPECT_EQ(ToDouble(t), T) << r.pages.size() << (lastPage ? " last" : " first");
			EXPECT_EQ(ToDouble(rr), R) << r.pages.size() << (lastPage ? " last" : " first");
			EXPECT_EQ(ToDouble(b), B) << r.pages.size() << (lastPage ? " last" : " first");
		}
	}
	// Nothing on a page: no bounds.
	itemtest::Doc doc;
	UIDList none(doc.db());
	none.Append(UID(999));
	PMReal l, t, rr, b;
	EXPECT_EQ(itemlist::bbox(&none, l, t, rr, b, false, false), -1);
}
