// The small list types and accessors of the batch reports: lists of UID
// lists, the page order of frames with inline frames among them, the
// compacted id translation table and the read-only accessors.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "batch/grouplist.h"
#include "document/cdocument.h"
#include "facades/xmlfacades.h"
#include "facades/zorder.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"
#include "text/chyperlink.h"

namespace {

// Walks the list with its own cursor, which is why the parameter is not const. A list of 11 and 31
// gives "11 31".
std::string uids(UIDRefList& list)
{
	std::string out;
	for (UIDRef* r = list.first(); r; r = list.next())
		out += (out.empty() ? "" : " ") + std::to_string(r->fUID.uid);
	return out;
}

TEST(ReportTypes, ListOfUIDLists)
{
	itemtest::Doc doc;
	// Both are allocated with new because the list may delete what it holds.
	auto* a = new UIDList(doc.db(), UID(1));
	auto* b = new UIDList(doc.db(), UID(2));
	{
		server::UIDListList lists;
		// Position -1 appends and 0 inserts in front, so the order becomes b, a.
		lists.insert(a, -1);
		lists.insert(b, 0);
		EXPECT_EQ(b, lists.first());
		EXPECT_EQ(a, lists.next());
		EXPECT_EQ(a, lists.get_object(1, true));
		EXPECT_EQ(nullptr, lists.next());
		// With false the list is emptied but its entries live on, so a and b can be inserted again
		// below.
		lists.clear(false);
		EXPECT_EQ(nullptr, lists.first());
		lists.insert(a, -1);
		lists.insert(b, -1);
	}  // the destructor deletes both
}

TEST(ReportTypes, PageOrderKeepsInlinesAndTies)
{
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	cpage* third = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	doc.item(31, PMRect_(0, 0, 10, 10), third);
	doc.item(11, PMRect_(0, 0, 10, 10));
	doc.item(32, PMRect_(0, 0, 10, 10), third);
	cdocobject story(UIDRef(doc.db(), UID(50)), IID_ITEXTMODEL, false);
	// The story is no page item: the inline frame is deleted here.
	std::unique_ptr<chierarchy> inlined(doc.item(40, PMRect_(0, 0, 10, 10), &story));
	(void)second;
	UIDList in(doc.db());
	for (int32 u : {31, 11, 32, 40})
		in.Append(UID(u));
	UIDRefList list(in);
	// Page 1 comes first with 11. Items 31 and 32 share the third page and keep their input order.
	// Item 40 hangs on a story instead of a page and ends up last.
	EXPECT_EQ("11 31 32 40", uids(list.sortByPage()));
}

TEST(ReportTypes, CompactDropsThePairsOfDeletedItems)
{
	itemtest::Doc doc;
	doc.item(10);
	chierarchy* gone = doc.item(11);
	doc.item(12);
	uidtranstable& table = doc.d->fUIDTranstable;
	// Each pair is the persistent id followed by the id in the document.
	table = {{900, 10}, {901, 11}, {902, 12}};
	delete gone;
	table.compact(doc.d->fUIDRef);
	ASSERT_EQ(2u, table.size());
	EXPECT_EQ(10, table.get_document_uid(900));
	// An id without a pair comes back unchanged, in both directions, so 901 maps to itself once
	// its pair is dropped.
	EXPECT_EQ(901, table.get_document_uid(901));
	EXPECT_EQ(902, table.get_persistent_uid(12));
	EXPECT_EQ(11, table.get_persistent_uid(11));
	// Without a document no pair can be kept, and the table ends up empty.
	table.compact(UIDRef::gNull);
	EXPECT_TRUE(table.empty());
}

TEST(ReportTypes, Accessors)
{
	const PMRect_ zoom(1, 2, 3, 4);
	chyperlink link(UIDRef::gNull, "l", "d", "URL", "", 1, 1, 0, 0, UID(), 0, 2.5, zoom);
	link.fGotoZoomRect = zoom;
	link.fGotoZoomFactor = 2.5;
	// A null pointer is accepted and nothing is written.
	link.GetZoomBBox(nullptr);
	PMRect_ r;
	link.GetZoomBBox(&r);
	EXPECT_EQ(zoom, r);
	EXPECT_EQ(2.5, link.GetZoomPercent().fRealValue);
	EXPECT_EQ(chyperlink::String2ZoomType(link.fGotoZoom), link.GetZoomType());

	const ccolor cmyk("c", "cmyk", 0, 0, 0, 1, IID_IUNDEF);
	const ccolor rgb("r", "rgb", 0, 0, 0, 0, IID_IUNDEF);
	// The count follows the colour model, not the four values both constructors take.
	EXPECT_EQ(4, cmyk.GetNumComponents());
	EXPECT_EQ(3, rgb.GetNumComponents());

	itemtest::Doc doc;
	doc.d->fXMLTags.push_back({UID(70), UID(0), "a"});
	doc.d->fXMLTags.push_back({UID(71), UID(0), "b"});
	const IXMLTagList tags(doc.db());
	EXPECT_EQ(2, tags.GetNumberOfTags());
	EXPECT_EQ(UID(71), tags.GetNthTag(1));
	// An index past the end or below zero gives the empty UID.
	EXPECT_EQ(UID(), tags.GetNthTag(2));
	EXPECT_EQ(UID(), tags.GetNthTag(-1));
}

}  // namespace
