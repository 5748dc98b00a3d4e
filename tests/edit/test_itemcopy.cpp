// Copying the page items of a list onto a page: magnets between frames of
// the list lead to the copies, a magnet to a frame outside the list keeps its
// destination, and a frame without nails or magnets gets a copy without a
// policy record.

#include <gtest/gtest.h>

#include "../common/item_doc.h"
#include "edit/item/itemscript.h"
#include "facades/itemref.h"
#include "items/frametags.h"

TEST(DuplicateItems, MagnetsLeadToTheCopies)
{
	itemtest::Doc doc;
	chierarchy* a = doc.item(11, PMRect_(10, 20, 110, 70));
	chierarchy* b = doc.item(12, PMRect_(10, 100, 110, 150));
	doc.item(13, PMRect_(200, 20, 300, 70));
	doc.item(14, PMRect_(200, 100, 300, 150));
	a->fFramePolicyTag->GetParent(5, -1)->SetDestUID(UID(12));
	b->fFramePolicyTag->GetParent(6, -1)->SetDestUID(UID(13));

	UIDList frames(doc.db());
	for (const long uid : {11L, 12L, 14L})
		frames.Append(UID(uid));
	UIDList out;
	ASSERT_EQ(itemlist::duplicate(frames, doc.page->fUIDRef, "::::", PMPoint(-1000, -1000), out, nullptr), 0);
	ASSERT_EQ(out.Length(), 3);
	const auto tag = [&](int32 i) { return item_of(out.GetRef(i))->fFramePolicyTag.get(); };
	const FramePolicyTagData::Chain* toB = tag(0)->ReadParent(5, -1);
	EXPECT_EQ(toB->GetDestUID().uid, out.GetRef(1).fUID.uid);
	EXPECT_EQ(toB->GetDestFixed(), 1);
	const FramePolicyTagData::Chain* toC = tag(1)->ReadParent(6, -1);
	EXPECT_EQ(toC->GetDestUID().uid, UID(13).uid);
	EXPECT_EQ(toC->GetDestFixed(), 0);
	EXPECT_EQ(tag(2)->FindData(), nullptr);
	// The sources are as they were.
	EXPECT_EQ(a->fFramePolicyTag->ReadParent(5, -1)->GetDestUID().uid, UID(12).uid);
}
