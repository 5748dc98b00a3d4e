// Layers and item lists: the full-name layer sort, rename_all giving the
// old names back on a failure, the layer index without document, and the
// stable list sorts (equal UIDs and positions within the tolerance keep
// their order).

#include <gtest/gtest.h>

#include <string>

#include "document/clayer.h"
#include "document/iapplication.h"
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
