// Vomra groups (page-and-position order of new groups, the outermost group,
// dissolving, the id translation table) and the document registry of the
// batch calls.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/quiet_alerts.h"
#include "document/cpage.h"
#include "facades/itemref.h"
#include "items/frametags.h"
#include "services/datapanelservice.h"
#include "services/docregistry.h"

namespace {

// Three pages of 500 x 700 in one document.
struct Pages : itemtest::Doc {
	Pages() { d->append_pages(2); }
	// Tests count pages from 1, get_page from 0. An n of 0 would become the largest uint32 in the
	// cast, so pass 1 to 3.
	cpage* page(int n) { return d->get_page(static_cast<uint32>(n - 1)); }
	// Makes a 40 x 40 square under a UID the test picks, so expected group ids can be written as
	// plain numbers. Frames made without top share one row, and then only page and left edge
	// decide their order.
	chierarchy* frame(long uid, int pageNum, double left, double top = 100)
	{
		return new chierarchy(UIDRef(&d->fDB, UID(uid)), page(pageNum), PMRect_(left, top, left + 40, top + 40));
	}
	// Keeps the given order and does not check that a frame exists; the tests use 99 for a frame
	// that was never made.
	UIDList list(std::initializer_list<long> uids)
	{
		UIDList l(&d->fDB);
		for (long u : uids)
			l.Append(UID(u));
		return l;
	}
};

}  // namespace

TEST(VomraGroups, NewGroupsTakeTheFirstFrameByPageAndPosition)
{
	Pages doc;
	// The frame with the smallest left edge is listed first but lies on page 2, so page 1 wins.
	// There 12 at 50 comes before 11 at 100, and its UID becomes the group id.
	doc.frame(10, 2, 20);
	doc.frame(11, 1, 100);
	doc.frame(12, 1, 50);
	EXPECT_EQ(12, IDataPanelServiceUtils::create_vomragroup(doc.list({ 10, 11, 12 })));
	for (long u : { 10, 11, 12 })
		EXPECT_EQ(12, IDataPanelServiceUtils::get_vomragroup(UIDRef(&doc.d->fDB, UID(u))));
	// The answer is the id of the group the listed frames share, even though frame 12 itself is
	// not in the list.
	EXPECT_EQ(12, IDataPanelServiceUtils::get_vomragroup(doc.list({ 10, 11 })));
	UIDList members(&doc.d->fDB);
	ASSERT_EQ(0, IDataPanelServiceUtils::get_vomragroup_members(12, members));
	EXPECT_EQ(3, members.Length());

	// Same left edge: the upper frame first; pages 0 or less keep the order.
	doc.frame(20, 3, 60, 300);
	doc.frame(21, 3, 60, 100);
	EXPECT_EQ(21, IDataPanelServiceUtils::create_vomragroup(doc.list({ 20, 21 })));
	// A sort predicate must answer false for an element compared with itself. The next two checks
	// want false both ways for the missing frame 99, so neither side claims to come first.
	EXPECT_FALSE(IDataPanelServiceUtils::sortByXY(UIDRef(&doc.d->fDB, UID(21)), UIDRef(&doc.d->fDB, UID(21))));
	EXPECT_FALSE(IDataPanelServiceUtils::sortByXY(UIDRef(&doc.d->fDB, UID(99)), UIDRef(&doc.d->fDB, UID(21))));
	EXPECT_FALSE(IDataPanelServiceUtils::sortByXY(UIDRef(&doc.d->fDB, UID(21)), UIDRef(&doc.d->fDB, UID(99))));
	// With no existing frame in the list no group comes about, and the id returned is 0.
	EXPECT_EQ(0, IDataPanelServiceUtils::create_vomragroup(doc.list({ 99 })));
}

TEST(VomraGroups, TopGroupsAndDissolving)
{
	Pages doc;
	chierarchy* a = doc.frame(10, 1, 10);
	doc.frame(11, 1, 60);
	chierarchy* p = doc.frame(20, 1, 200);
	ASSERT_EQ(10, IDataPanelServiceUtils::create_vomragroup(doc.list({ 10, 11 })));
	ASSERT_EQ(20, IDataPanelServiceUtils::create_vomragroup(doc.list({ 20 })));
	// The parent is set on the tag of frame 10, the frame that gave its group the id.
	a->fTag->SetParentGroupID(20);  // group 10 lies in group 20

	struct Row {
		// Group ids already in the list when the call starts; checkedAfter holds what the call
		// leaves there, in order of visit.
		std::vector<long> checkedBefore;
		long answer;
		std::vector<long> checkedAfter;
	} rows[] = {
		{ {}, 20, { 10, 20 } },
		{ { 10 }, 10, { 10 } },  // a visited group ends the walk
	};
	for (const Row& row : rows) {
		LongintList checked;
		for (long v : row.checkedBefore)
			checked.insert(static_cast<SInt64>(v));
		// Frame 11 is in group 10, whose parent is 20, which has no parent yet: the first row
		// answers 20 and records both. In the second row 10 is recorded beforehand, so the walk
		// stops there and 20 never enters the list.
		EXPECT_EQ(row.answer, IDataPanelServiceUtils::get_top_vomragroup(UIDRef(&doc.d->fDB, UID(11)), checked));
		std::vector<long> after;
		for (SInt32 i = 0; i < checked.length(); ++i)
			after.push_back(static_cast<long>(checked.get_object(i)));
		EXPECT_EQ(row.checkedAfter, after);
	}
	// A cycle of parents ends at the first repeated group.
	p->fTag->SetParentGroupID(10);
	LongintList checked;
	// The walk goes from 10 to its parent 20, whose parent is now 10 again. As 10 is in the list
	// by then, it is the answer; without that list the walk would have no end.
	EXPECT_EQ(10, IDataPanelServiceUtils::get_top_vomragroup(doc.list({ 10, 11 }), checked));

	EXPECT_EQ(-1, IDataPanelServiceUtils::resolve_vomragroup(UIDList(&doc.d->fDB)));
	// One call dissolves both groups, although each names the other as its parent. An empty list,
	// just above, gives -1 instead of 0.
	EXPECT_EQ(0, IDataPanelServiceUtils::resolve_vomragroup(doc.list({ 10, 11, 20 })));
	for (long u : { 10, 11, 20 })
		EXPECT_EQ(0, IDataPanelServiceUtils::get_vomragroup(UIDRef(&doc.d->fDB, UID(u))));
}

// Regrouping (as the product build does after each step of placing) leaves
// every frame as dissolving the frames' groups and grouping them anew
// leaves it: group id, member list, whether the frame has a tag. Each row
// prepares two equal documents, regroups in one and dissolves and groups in
// the other.
TEST(VomraGroups, RegroupingLeavesWhatDissolvingAndGroupingLeave)
{
	using Step = std::function<void(Pages&)>;
	// Like Pages::list, but for a vector, because the rows hold their UIDs as data.
	const auto list = [](Pages& doc, const std::vector<long>& uids) {
		UIDList l(&doc.d->fDB);
		for (long u : uids)
			l.Append(UID(u));
		return l;
	};
	const auto group = [list](std::initializer_list<long> init) {
		// The UIDs are copied into a vector because the step runs later, when the array behind the
		// initializer_list is gone.
		return [list, uids = std::vector<long>(init)](Pages& doc) {
			IDataPanelServiceUtils::create_vomragroup(list(doc, uids));
		};
	};
	// Top and bottom stay at the 100 and 140 that frame() gives by default, so only the order from
	// left to right changes. Nothing is regrouped here: the group keeps its old id and member list
	// until the call under test. The frame must exist.
	const auto move = [](long uid, double left) {
		return [uid, left](Pages& doc) {
			chierarchy* item = item_of(UIDRef(&doc.d->fDB, UID(uid)));
			item->set_bbox(PMRect_(left, 100, left + 40, 140));
		};
	};
	// With 12 moved to 30, the order is 10, 12, 11: the head stays, the order of members differs.
	// With 10 moved to 300, frame 11 at 60 comes first, so the group id changes to 11.
	struct Row {
		const char* what;
		std::vector<Step> before;
		std::vector<long> frames;
		std::vector<long> resolvedFirst;  // empty: none
	} rows[] = {
		{ "the frames form the group", { group({ 10, 11, 12 }) }, { 10, 11, 12 }, {} },
		{ "the same, listed in another order", { group({ 10, 11, 12 }) }, { 12, 10, 11 }, {} },
		{ "members moved: the list is written anew", { group({ 10, 11, 12 }), move(12, 30) }, { 10, 11, 12 }, {} },
		{ "another frame heads now", { group({ 10, 11, 12 }), move(10, 300) }, { 10, 11, 12 }, {} },
		{ "the group has one more member", { group({ 10, 11, 12, 13 }) }, { 10, 11, 12 }, {} },
		{ "one frame is of another group", { group({ 10, 11 }), group({ 12, 13 }) }, { 10, 11, 12 }, {} },
		{ "a member heads a group of its own", { group({ 11, 13 }), group({ 10, 11, 12 }) }, { 10, 11, 12 }, {} },
		{ "no group yet", {}, { 10, 11, 12 }, {} },
		{ "a frame twice", { group({ 10, 11 }) }, { 10, 11, 10 }, {} },
		{ "a frame that is gone", { group({ 10, 11 }) }, { 10, 11, 99 }, { 10, 11 } },
		{ "the same frames dissolved first", { group({ 10, 11, 12 }) }, { 10, 11, 12 }, { 10, 11, 12 } },
	};
	// Frame 13 is in no row's list of frames but is printed too, so a change to members left out
	// of the regrouping shows up. A frame without a tag prints "-", which keeps it apart from one
	// that has a tag with group 0.
	const auto state = [](Pages& doc) {
		std::string out;
		for (long u : { 10, 11, 12, 13 }) {
			chierarchy* item = item_of(UIDRef(&doc.d->fDB, UID(u)));
			const DataLinkDataTagTextAttr* tag = item ? item->fTag.find() : nullptr;
			out += std::to_string(u) + (tag ? ":" + std::to_string(tag->GetGroupID()) + "[" +
						std::string(tag->GetGroupMembers()) + "] "
											: ":- ");
		}
		return out;
	};
	for (const Row& row : rows) {
		// Both documents use the same UIDs, so ids and member lists can be compared directly as
		// text.
		Pages a, b;
		for (Pages* doc : { &a, &b }) {
			doc->frame(10, 1, 10);
			doc->frame(11, 1, 60);
			doc->frame(12, 1, 110);
			doc->frame(13, 1, 160);
			for (const Step& step : row.before)
				step(*doc);
		}
		const UIDList first = list(a, row.resolvedFirst);
		// Document a is not dissolved beforehand; the frames of resolvedFirst are only handed
		// over, as a null pointer when the row has none. Document b below really goes through the
		// separate steps.
		const int32 id = IDataPanelServiceUtils::regroup_vomragroup(
			list(a, row.frames), row.resolvedFirst.empty() ? nullptr : &first);
		if (!row.resolvedFirst.empty())
			IDataPanelServiceUtils::resolve_vomragroup(list(b, row.resolvedFirst));
		IDataPanelServiceUtils::resolve_vomragroup(list(b, row.frames));
		// This call also builds the group in b, so it has to run before the states are compared.
		EXPECT_EQ(IDataPanelServiceUtils::create_vomragroup(list(b, row.frames)), id) << row.what;
		EXPECT_EQ(state(b), state(a)) << row.what;
	}
}

TEST(VomraGroups, TranslationTable)
{
	testutil::Quiet quiet;
	Pages doc;
	const UIDRef ref = GetUIDRef(doc.d);
	// A reference, so the checks below see what the calls change. Each pair holds the persistent
	// id first and the UID in the document second.
	auto& table = doc.d->fUIDTranstable;
	// Without a document an unchanged id still counts as success, while a changed one cannot be
	// recorded and gives -1.
	EXPECT_EQ(0, IDataPanelServiceUtils::vomragroup_recreated(UIDRef::gNull, 5, 5));
	EXPECT_EQ(-1, IDataPanelServiceUtils::vomragroup_recreated(UIDRef::gNull, 5, 6));
	table = { { 100, 7 } };
	ASSERT_EQ(0, IDataPanelServiceUtils::vomragroup_recreated(ref, 7, 9));  // persistent 100 now stands for 9
	ASSERT_EQ(0, IDataPanelServiceUtils::vomragroup_recreated(ref, 30, 31));  // unknown: 30 -> 31
	EXPECT_EQ((std::vector<std::pair<int32, int32>>{ { 100, 9 }, { 30, 31 } }), table);
	// 55 matches neither half of a pair: the call succeeds and both entries stay.
	EXPECT_EQ(0, IDataPanelServiceUtils::vomragroup_deleted(ref, 55));
	EXPECT_EQ(2u, table.size());
	EXPECT_EQ(0, IDataPanelServiceUtils::vomragroup_deleted(ref, 9));   // by document UID
	EXPECT_EQ(0, IDataPanelServiceUtils::vomragroup_deleted(ref, 30));  // by persistent id
	EXPECT_TRUE(table.empty());
	EXPECT_EQ(-1, IDataPanelServiceUtils::vomragroup_deleted(UIDRef::gNull, 9));
	EXPECT_EQ(0.0, ToDouble(IDataPanelServiceUtils::get_intersection(UIDList(), UIDList())));
	EXPECT_EQ(std::string(IDataPanelServiceUtils::get_shape(UIDRef::gNull, PMPoint())), "");
}

// The registry cases in order, one step per row: what the step does, the
// entry paths left on the list (with their ids; "*" marks an open entry).
TEST(DocumentRegistry, Cases)
{
	Pages doc;
	const UIDRef ref = GetUIDRef(doc.d);
	// The list is reached through static calls and is not tied to this test's document, so it has
	// to be emptied before the first row.
	DocumentInfo::reset();
	// Prints the file name without its folder. A "c" inside the brackets marks an entry that is
	// not an original; it never shows for a.vezi, though a later add passes false, because the
	// first entry's flag is kept.
	auto state = [] {
		std::string out;
		DocumentInfo::DocInfos* l = DocumentInfo::get_list();
		for (SInt32 i = 0; i < l->length(); ++i) {
			DocumentInfo* e = l->get_object(i);
			out += std::string(cfile(e->path).name()) + "(" + std::string(e->documentId) + (e->docRef ? "*" : "") +
				(e->isOriginal ? "" : "c") + ") ";
		}
		return out;
	};
	// Each row works on the list the row before it left, so rows cannot be reordered or dropped
	// alone. Putting x at the front gives remove_not_opened entries to delete on both sides of the
	// open one, with two neighbours, b and c, at the end.
	struct Row {
		const char* what;
		std::function<void()> step;
		const char* list;
	} rows[] = {
		{ "by id", [] { DocumentInfo::add("a.vezi", "A1"); }, "a.vezi(A1) " },
		{ "second id ignored", [] { DocumentInfo::add("a.vezi", "A2"); }, "a.vezi(A1) " },
		{ "opened later: id and isOriginal kept", [&] { DocumentInfo::add("a.vezi", ref, false); },
			"a.vezi(A1*) " },
		{ "b, c not open", [] { DocumentInfo::add("b.vezi", ""), DocumentInfo::add("c.vezi", "C"); },
			"a.vezi(A1*) b.vezi() c.vezi(C) " },
		{ "remove_ifnot_opened of an open entry", [] { DocumentInfo::remove_ifnot_opened("a.vezi"); },
			"a.vezi(A1*) b.vezi() c.vezi(C) " },
		{ "x first, then a (open) and b, c", [] { DocumentInfo::get_list()->insert(new DocumentInfo("/x", UIDRef::gNull, true), 0); },
			"x() a.vezi(A1*) b.vezi() c.vezi(C) " },
		{ "remove_not_opened", [] { DocumentInfo::remove_not_opened(); }, "a.vezi(A1*) " },
		{ "closed: the entry stays", [&] { DocumentInfo::remove(ref); }, "a.vezi(A1) " },
		{ "by path", [] { DocumentInfo::remove("a.vezi"); }, "" },
	};
	for (const Row& row : rows) {
		row.step();
		EXPECT_EQ(row.list, state()) << row.what;
	}
	// Entries hold full paths (macros expanded); lookups by the macro form
	// find them.
	DocumentInfo::add("$DESKTOP/../d.vezi", "D");
	DocumentInfo::add("e.vezi", "");
	DocumentInfo* d = DocumentInfo::get_info_by_documentid("D");
	ASSERT_NE(nullptr, d);
	EXPECT_EQ(std::string(d->path), std::string(cfile(cstring("$DESKTOP/../d.vezi")).fullpath()));
	EXPECT_EQ(std::string(d->path).find('$'), std::string::npos);
	EXPECT_EQ(d, DocumentInfo::get_info("$DESKTOP/../d.vezi"));
	EXPECT_EQ(DocumentInfo::get_info("e.vezi"), DocumentInfo::get_info_by_documentid(""));
	// Both entries were added by path and id alone, so a search by document finds neither.
	EXPECT_EQ(nullptr, DocumentInfo::get_info(ref));

	// Layer states: recorded for a document, empty for the null reference.
	doc.d->find_layer("Hidden", true);
	doc.d->find_layer("Locked", true);
	// Sets one flag on each of the two layers, so the counts below show that hidden and locked
	// layers are recorded separately. The flags must be set before the DocumentInfo is built.
	for (clayer* l = doc.d->fLayers.first(); l; l = doc.d->fLayers.next()) {
		if (l->fName == "Hidden")
			l->fVisible = false;
		if (l->fName == "Locked")
			l->fLocked = true;
	}
	DocumentInfo open("/f.vezi", ref, true);
	EXPECT_EQ(1, open.hiddenLayers.Length());
	EXPECT_EQ(1, open.lockedLayers.Length());
	DocumentInfo none("/g.vezi", UIDRef::gNull, true);
	EXPECT_TRUE(none.hiddenLayers.IsEmpty() && none.lockedLayers.IsEmpty());
	// The entry was built without a document but still takes an active layer and gives back its
	// name; the null reference clears it again.
	none.set_active_layer(UIDRef(&doc.d->fDB, doc.d->find_layer("Locked", false)));
	EXPECT_EQ(std::string(none.get_active_layername()), "Locked");
	none.set_active_layer(UIDRef::gNull);
	EXPECT_EQ(std::string(none.get_active_layername()), "");

	// A document registered under three paths: closing it leaves one entry,
	// without document.
	DocumentInfo::reset();
	for (const char* p : {"a.vezi", "b.vezi", "c.vezi"})
		DocumentInfo::add(p, ref, true);
	// The first entry, a.vezi, survives without its document, while b.vezi and c.vezi are dropped.
	DocumentInfo::remove(ref);
	EXPECT_EQ("a.vezi() ", state());
	EXPECT_EQ(nullptr, DocumentInfo::get_info(ref));
	DocumentInfo::reset();

	// What is added must come off again by the same reference; the count of 0 also requires that
	// the shared instance held no documents before.
	DataPanelFrontAPI::getInstance()->addDocumentRef(ref);
	DataPanelFrontAPI::getInstance()->popIf(ref);
	EXPECT_EQ(0, DataPanelFrontAPI::getInstance()->documents.length());
	// Leaves no entries behind for later tests, as the document goes away with this one.
	DocumentInfo::reset();
}
