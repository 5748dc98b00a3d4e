// The story walkers on free-standing stories: which tags they visit, in which
// order, what the change-tag, set-record-id and collect walkers do with them;
// the designations, the tag names and the text form of ScanTagtext; the
// placeholder service's answers for the special ids.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/table/tablescript.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "placeholders/datalinkutils.h"
#include "placeholders/loadwalker.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/storewalker.h"
#include "placeholders/taglinkservice.h"
#include "placeholders/tagwalkers.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"

namespace {

const char* const kTag = "<qz: 7, %d, 0, 0, '', definition %d 1 11 0 0 0 0 0 0 0>";

// A story of tagged text; tags are written with kTag (record id, class).
struct story {
	ctextmodel m{UIDRef(), nullptr, nullptr};
	explicit story(const std::string& tagged)
	{
		m.insert_text(cstring("%!TT" + tagged), -1, false, nullptr, false, cstring(), 1);
	}
};

std::string tag(int id, int cls) { return std::string(cstring(nullptr, kTag, id, cls)); }

// A walker noting the start of every tag it is handed.
class noting : public DataLinkStoryCallback {
public:
	static inline const cstring kName{"noting"};
	std::vector<int32> starts;
	noting() : DataLinkStoryCallback(kName, kCollectCallback) {}
	bool16 IsProcessableTag(IDataLinkDataTagTextAttr* t, ctextmodel*) override { return t != nullptr; }
	ErrorCode ProcessTag(ctextmodel*) override
	{
		starts.push_back(fBeginTagPos);
		return 0;
	}
};

}  // namespace

TEST(StoryWalk, VisitsEveryTagBackwards)
{
	story s(tag(1, 3) + "ab<qz:>" + tag(2, 3) + "c<qz:>, " + tag(3, 3) + "d<qz:>.");
	noting w;
	EXPECT_EQ(w.Callback(&s.m, -1, -1), 0);
	EXPECT_EQ(w.starts, (std::vector<int32>{5, 2, 0}));
	// A range walks only the tags inside it.
	noting part;
	EXPECT_EQ(part.Callback(&s.m, 0, 3), 0);
	EXPECT_EQ(part.starts, (std::vector<int32>{2, 0}));
}

TEST(StoryWalk, StoryWithoutTagsEndsAtOnce)
{
	std::string text;
	for (int i = 0; i < 2000; ++i)
		text += "x<cColor:Red>y<cColor:> ";
	story s(text);
	noting w;
	EXPECT_EQ(w.Callback(&s.m, -1, -1), 0);
	EXPECT_TRUE(w.starts.empty());
	ctextmodel empty(UIDRef(), nullptr, nullptr);
	EXPECT_EQ(w.Callback(&empty, -1, -1), 200);
}

// The load of inserted text passes the walk over only where the walk would
// be handed no tag but the one left out: checked against the walk itself.
TEST(StoryWalk, MeetsOnlyTheLeftOutTagAsTheWalkDoes)
{
	const std::string one = tag(1, 3) + "ab<qz:>";
	const std::string two = tag(2, 3) + "c<qz:>";
	struct row {
		std::string text;
		int32 pos, len;
		int record;  // the left-out tag's record
		bool only;
	};
	const row rows[] = {
		{one, 0, 2, 1, true},
		{one, 0, 9, 1, true},  // the range's end kept inside the text
		{one, 0, 2, 2, false},  // another tag than the left-out one
		{one + " " + two, 0, 2, 1, true},
		{one + " " + two, 0, 5, 1, false},  // a second tag in the range
		{one + " " + two, 0, 4, 1, false},
		{two + " " + one, 0, 5, 1, false},  // the left-out tag after another
		{two + " " + one, 2, 2, 1, true},
		{"x" + one, 0, 3, 1, false},  // the tag starts inside the range
		{"x" + one, 1, 2, 1, true},
		{one, 1, 1, 1, true},  // the range starts inside the tag
		{"xyz", 0, 3, 1, false},
		{one, 2, 0, 1, false},
	};
	const int before = set_logstate(0);
	for (const row& r : rows) {
		story s(r.text);
		story other(tag(r.record, 3) + "q<qz:>");
		int32 at = 0, len = 0;
		IDataLinkDataTagTextAttr* left = other.m.find_placeholder(at, at, len, ctextmodel::kForward).fData;
		ASSERT_NE(left, nullptr);
		const bool only = DataLinkTagUtils::walk_meets_only(&s.m, r.pos, r.len, left);
		EXPECT_EQ(only, r.only) << r.text << " " << r.pos << "+" << r.len;
		if (!only)
			continue;
		noting w;
		std::vector<IDataLinkDataTagTextAttr*> met;
		EXPECT_EQ(w.Callback(&s.m, r.pos, r.len), 0);
		for (int32 start : w.starts) {
			int32 p = start, l = 0;
			met.push_back(s.m.find_placeholder(p, p, l, ctextmodel::kForward).fData);
		}
		ASSERT_FALSE(met.empty()) << r.text;
		for (IDataLinkDataTagTextAttr* t : met)
			EXPECT_TRUE(IDataLinkDataTagTextAttr::tag_equal(left, t)) << r.text << " " << r.pos << "+" << r.len;
	}
	// An inline frame's run in the range makes the walk, in a story whose
	// runs stand in position order and in one whose runs do not.
	for (const bool ordered : {true, false})
		for (int32 p = 0; p <= 4; ++p) {
			story s(one + "xy");
			auto* run = new ctext::style(p);
			run->fProperty = new cinline;
			run->fIsNew = false;
			// In position order behind the tag's start, or behind its end.
			s.m.fText->fStyles.insert(run, ordered && p <= 1 ? 1 : 2);
			story other(tag(1, 3) + "q<qz:>");
			int32 at = 0, len = 0;
			IDataLinkDataTagTextAttr* left = other.m.find_placeholder(at, at, len, ctextmodel::kForward).fData;
			ASSERT_NE(left, nullptr);
			EXPECT_EQ(DataLinkTagUtils::walk_meets_only(&s.m, 0, 2, left), p > 2) << p << (ordered ? "" : " unordered");
		}
	// With the main log on the walk writes its pass over: it is walked.
	set_logstate(1);
	story s(one);
	int32 at = 0, len = 0;
	IDataLinkDataTagTextAttr* own = s.m.find_placeholder(at, at, len, ctextmodel::kForward).fData;
	EXPECT_FALSE(DataLinkTagUtils::walk_meets_only(&s.m, 0, 2, own));
	set_logstate(before);
}

// The walk of a range visits the inline frames whose runs lie in it, the
// last one first; the frame of a run of another name is left.
TEST(StoryWalk, InlineFramesOfTheRange)
{
	class framing : public noting {
	public:
		std::vector<uint32> frames;
		ErrorCode ProcessInline(const UIDRef& frame) override
		{
			frames.push_back(frame.fUID.uid);
			return 0;
		}
	};
	struct row {
		int32 pos, len;
		std::vector<uint32> frames;
	};
	const row rows[] = {
		{-1, -1, {902, 901}},
		{0, 2, {901}},
		{0, 0, {}},
		{1, 0, {901}},
		{2, 1, {902}},
		{2, 0, {}},
		{4, 3, {}},  // the run at 6 is no inline frame's
		{0, 7, {902, 901}},
	};
	const struct {
		int32 pos;
		const char* name;
		long uid;
	} runs[] = {{1, "in", 901}, {3, "in", 902}, {6, "floating", 903}};
	const int before = set_logstate(0);
	for (const row& r : rows) {
		itemtest::Doc doc;
		story s("abcdefgh");
		for (const auto& k : runs) {
			auto* run = new ctext::style(k.pos);
			auto* in = new cinline;
			in->mytag.fName = k.name;
			in->fFrame = doc.item(k.uid);
			run->fProperty = in;
			run->fIsNew = false;
			s.m.fText->fStyles.insert(run);
		}
		framing w;
		EXPECT_EQ(w.Callback(&s.m, r.pos, r.len), 0);
		EXPECT_EQ(w.frames, r.frames) << r.pos << "+" << r.len;
		// The frames stay the document's.
		for (ctext::style* run : s.m.runs_between(0, 8))
			if (auto* in = exact_property<cinline>(run->fProperty))
				in->fFrame = nullptr;
	}
	set_logstate(before);
}

// A story holding a table: the walk of a range visits the table's cells
// where the table is anchored in the range, and the pass over is taken only
// where the walk visits no cell.
TEST(StoryWalk, MeetsOnlyTheLeftOutTagBesideTables)
{
	// A walker noting the stories it walks besides the tags.
	class visiting : public noting {
	public:
		std::vector<ctextmodel*> stories;
		ErrorCode Callback(ctextmodel* m, int32 pos, int32 len) override
		{
			stories.push_back(m);
			return noting::Callback(m, pos, len);
		}
	};
	const std::string one = tag(1, 3) + "ab<qz:>";
	struct row {
		bool lead;  // a table in front of the text
		const char* before;  // the text in front of the other tables
		int tables;
		int32 len;  // the range's, from the tag's start
		bool only;
	};
	// "x " + one + before, the tables behind.
	const row rows[] = {
		{false, "", 1, 2, true},
		{false, "", 1, 3, false},  // up to the anchor
		{false, "", 1, 12, false},
		{false, "", 2, 2, true},
		{false, "", 0, 2, true},
		{false, "ab ", 1, 2, true},
		{false, "ab ", 1, 6, false},
		{true, "", 0, 2, true},  // behind the anchor's length
		{true, "", 1, 2, true},
	};
	const int before = set_logstate(0);
	for (const row& r : rows) {
		itemtest::Doc doc;
		ctextmodel story(UIDRef(doc.db(), UID(700)), doc.db(), nullptr);
		const auto add_table = [&] {
			const UIDRef t = table::create(&story, -1, 1, 2, PMReal(20.0), PMReal(40.0), 0, 0);
			table::set_text(t, 0, 0, cstring("%!TT" + tag(5, 3) + "c<qz:>"), 0, -1);
			return bool(t);
		};
		if (r.lead) {
			ASSERT_TRUE(add_table());
			story.insert_text(cstring(std::string(12, 'w')), -1, false, nullptr, false, cstring(), 1);
		}
		story.insert_text(cstring("%!TTx " + one + r.before), -1, false, nullptr, false, cstring(), 1);
		for (int i = 0; i < r.tables; ++i) {
			ASSERT_TRUE(add_table());
			story.insert_text(cstring(" y"), -1, false, nullptr, false, cstring(), 1);
		}
		int32 at = -1, len = 0;
		IDataLinkDataTagTextAttr* own = nullptr;
		for (int32 q = 0; !own && q < story.GetPrimaryStoryThreadSpan(); ++q)
			own = story.find_placeholder(q, at, len, ctextmodel::kForward).fData;
		ASSERT_NE(own, nullptr);
		const std::string name =
			std::to_string(r.lead) + " " + r.before + " " + std::to_string(r.tables) + " +" + std::to_string(r.len);
		const bool only = DataLinkTagUtils::walk_meets_only(&story, at, r.len, own);
		EXPECT_EQ(only, r.only) << name;
		visiting w;
		EXPECT_EQ(w.Callback(&story, at, r.len), 0) << name;
		if (only) {
			EXPECT_EQ(w.stories.size(), 1u) << name;
			EXPECT_EQ(w.starts, (std::vector<int32>{at})) << name;
		} else {
			EXPECT_GT(w.stories.size(), 1u) << name;
		}
	}
	set_logstate(before);
}

// A range in the text index of a story's tables (behind its primary thread)
// is walked in the cell it starts in: the cell's tags from the range's place
// in the cell, none of the story's own text.
TEST(StoryWalk, RangeBehindThePrimaryThreadWalksItsCell)
{
	itemtest::Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(700)), doc.db(), nullptr);
	story.insert_text(cstring("%!TTx " + tag(1, 3) + "ab<qz:>"), -1, false, nullptr, false, cstring(), 1);
	const UIDRef t = table::create(&story, -1, 2, 2, PMReal(20.0), PMReal(40.0), 0, 0);
	ASSERT_TRUE(t);
	story.insert_text(cstring("%!TT " + tag(2, 3) + "cd<qz:>"), -1, false, nullptr, false, cstring(), 1);
	table::set_text(t, 0, 0, cstring("%!TT" + tag(5, 3) + "e<qz:>"), 0, -1);
	table::set_text(t, 1, 0, cstring("%!TTf " + tag(6, 3) + "g<qz:> " + tag(7, 3) + "h<qz:>"), 0, -1);
	table::set_text(t, 1, 1, cstring("%!TT" + tag(8, 3) + "i<qz:>"), 0, -1);
	const int32 span = story.GetPrimaryStoryThreadSpan();
	const int32 total = story.TotalLength();
	for (int32 pos = span; pos < total; ++pos) {
		for (const int32 len : {-1, 0, 1, 3, 40}) {
			const std::string name = std::to_string(pos) + "+" + std::to_string(len);
			ctextmodel* cell = nullptr;
			const int32 at = story.id_index_2_pdf_index(pos, cell, nullptr);
			noting walk, inCell;
			const ErrorCode r = walk.Callback(&story, pos, len);
			EXPECT_EQ(r, cell ? inCell.Callback(cell, at, len) : 0) << name;
			EXPECT_EQ(walk.starts, inCell.starts) << name;
		}
	}
	// The record ids go to the tags of the cell, not to the story's own.
	long start = 0, length = 0;
	ctextmodel* owner = nullptr;
	ASSERT_EQ(table::get_text_model(t, 1, 0, owner, start, length), 0);
	ASSERT_EQ(owner, &story);
	EXPECT_EQ(DataLinkTagUtils::SetRecordID(&story, 0, idtype(9, 0, 0, cstring()), static_cast<int32>(start),
				  static_cast<int32>(length), nullptr, false),
		0);
	ctextmodel* cell = nullptr;
	const int32 at = story.id_index_2_pdf_index(static_cast<int32>(start), cell, nullptr);
	ASSERT_NE(cell, nullptr);
	for (int32 p : {at + 2, at + 4}) {
		int32 b = p, l = 0;
		IDataLinkDataTagTextAttr* inner = cell->find_placeholder(p, b, l, ctextmodel::kForward).fData;
		ASSERT_NE(inner, nullptr) << p;
		EXPECT_EQ(inner->GetID(), idtype(9, 0, 0, cstring())) << p;
	}
	for (int32 p : {int32(2), span - 3}) {
		int32 b = p, l = 0;
		IDataLinkDataTagTextAttr* own = story.find_placeholder(p, b, l, ctextmodel::kForward).fData;
		ASSERT_NE(own, nullptr) << p;
		EXPECT_NE(own->GetID(), idtype(9, 0, 0, cstring())) << p;
	}
}

// A loaded value whose plain text is empty gets a zero-width space: the
// test by the value's first byte answers as the plain text does.
TEST(LoadWalker, PlainTextEmptyAsThePlainText)
{
	const char* const values[] = {"", "a", "abc def", "%", "%!", "%!T", "%!TT", "%!tt", "%!TTx",
		"%!TT<cColor:Red><cColor:>", "%!TT<cColor:Red>x<cColor:>", "%!TT<nl:>", "%!XT", "%!XTy", "%!CC", "%!P+",
		"%!T+", "%!QQ", "%!QQ<b>", "<", "<b>", "<0x200B>", "<ASCII-WIN>", "<ascii-mac><b>", "<ASCII-WIN>x",
		"<ASCII-WIN><cColor:Red><cColor:>", "x<b>", " %!TT", "\\<"};
	for (const char* v : values)
		EXPECT_EQ(plain_text_empty(cstring(v)), cstring(v).TaggedTextToPlainText(false).empty()) << v;
}

TEST(TagWalkers, ChangeSetAndCollect)
{
	story s(tag(1, 3) + "a<qz:> " + tag(2, 4) + "b<qz:>");
	DataLinkChangeTagStoryCallback change(3, 28, 0, "seen", false);
	EXPECT_NE(std::string(change.command_name()).find(" (slot 28)"), std::string::npos);
	EXPECT_EQ(change.Callback(&s.m, -1, -1), 0);
	int32 at = 0, len = 0;
	EXPECT_EQ(std::string(s.m.find_placeholder(at, at, len, ctextmodel::kForward).fData->GetInfos1()), "seen");
	at = 2;
	EXPECT_EQ(std::string(s.m.find_placeholder(at, at, len, ctextmodel::kForward).fData->GetInfos1()), "");

	// A static link changes only when allowed.
	at = 2;
	s.m.find_placeholder(at, at, len, ctextmodel::kForward).fData->SetStaticLink(1);
	DataLinkSetRecordIDStoryCallback keep(idtype(9, 0, 0, cstring()), 0, nullptr, false);
	keep.Callback(&s.m, -1, -1);
	// The name names the record, written when asked for after the walk.
	EXPECT_EQ(std::string(keep.command_name()), "Connecting DataLinks to database records All types [9, 0, 0]");
	idlist all, none;
	DataLinkCollectStoryCallback every(&all, static_cast<int32>(4294967295u));
	every.Callback(&s.m, -1, -1);
	EXPECT_TRUE(all.contains(idtype(9, 0, 0, cstring())));
	EXPECT_TRUE(all.contains(idtype(2, 0, 0, cstring())));
	DataLinkCollectStoryCallback classZero(&none, 0);
	classZero.Callback(&s.m, -1, -1);
	EXPECT_EQ(none.length(), 0);
	all.clear(true);
}

// A walker's name is its command, then each SetName and append_name in the
// order they were made, however often and whenever it is asked for.
TEST(TagWalkers, NameInTheOrderOfItsParts)
{
	const std::string command = "Connecting DataLinks to database records";
	DataLinkSetRecordIDStoryCallback asked(idtype(9, 0, 0, cstring()), 3, nullptr, false);
	EXPECT_EQ(std::string(asked.command_name()), command + " Product [9, 0, 0]");
	asked.SetName(0, idtype(-1, 2, 3, cstring()));
	asked.append_name(" done");
	EXPECT_EQ(std::string(asked.command_name()), command + " Product [9, 0, 0] 'All types' done");

	DataLinkSetRecordIDStoryCallback late(idtype(1, 2, 3, cstring()), 0, nullptr, false);
	late.SetName(3, idtype(4, 5, 6, cstring()));
	late.SetName(0, idtype(7, 8, 9, cstring()));
	EXPECT_EQ(std::string(late.command_name()), command + " All types [1, 2, 3] Product [4, 5, 6] All types [7, 8, 9]");
	EXPECT_EQ(std::string(late.command_name()), command + " All types [1, 2, 3] Product [4, 5, 6] All types [7, 8, 9]");
}

// The walkers made for a class name their command and the class alone;
// a name with ids given after it follows it.
TEST(TagWalkers, NameOfAClassAlone)
{
	idlist ids;
	DataLinkLoadStoryCallback load(nullptr, nullptr, 3, nullptr, 0, false, nullptr, nullptr, nullptr);
	DataLinkStoreStoryCallback store(nullptr, nullptr, 0, nullptr);
	DataLinkCollectStoryCallback collect(&ids, 1);
	const struct {
		DataLinkStoryCallback* walker;
		std::string name;
	} cases[] = {{&load, "Loading place holders 'Product'"}, {&store, "Writing DataLink values to database 'All types'"},
		{&collect, "Collecting DataLinks 'Flower'"}};
	for (const auto& c : cases) {
		EXPECT_EQ(std::string(c.walker->command_name()), c.name);
		EXPECT_EQ(std::string(c.walker->command_name()), c.name);
	}
	DataLinkLoadStoryCallback later(nullptr, nullptr, 0, nullptr, 0, false, nullptr, nullptr, nullptr);
	later.SetName(1, idtype(4, 5, 6, cstring()));
	EXPECT_EQ(std::string(later.command_name()), "Loading place holders 'All types' Flower [4, 5, 6]");
}

TEST(Designate, PageNumbers)
{
	const std::pair<int32, int32> cases[] = {{-2, -7}, {-1, -6}, {0, 0}, {2, 0}, {3, -1}, {4, -1}, {5, 0}, {6, 1},
		{7, 2}};
	for (const auto& [st, pg] : cases)
		EXPECT_EQ(IDesignate::to_pagenum(static_cast<IDesignate::State>(st)), pg) << st;
	EXPECT_EQ(IDesignate::to_state(-1), IDesignate::kAllPages);
	EXPECT_EQ(IDesignate::to_state(2), 7);
}

TEST(TagNames, WriteableAndDates)
{
	DataLinkTagUtils::set_tags_writeable(false);
	EXPECT_EQ(std::string(DataLinkTagUtils::fDataTag), "dps");
	EXPECT_EQ(std::string(DataLinkTagUtils::fDataTagInline), "qzinline");
	DataLinkTagUtils::set_tags_writeable(true);
	EXPECT_EQ(std::string(DataLinkTagUtils::fDataTag), "qz");
	EXPECT_EQ(std::string(DataLinkTagUtils::fDataTagXL), "outqz");
	EXPECT_TRUE(DataLinkTagUtils::set_tags_writeable_dates(false));
	EXPECT_FALSE(DataLinkTagUtils::set_tags_writeable_dates(false));
	DataLinkTagUtils::set_tags_writeable_dates(true);
}

TEST(TagNames, ScanTagtext)
{
	const std::pair<const char*, ErrorCode> cases[] = {{"no tag here", 807}, {"<qz 1, 2, 3, 4, 5, 6, 7, 8>", 0},
		{"<qz 1, 2, 3>", 802}};
	for (const auto& [text, code] : cases) {
		DataLinkDataTagTextAttr t(nullptr);
		int32 p1 = 0, p2 = 0, p3 = 0;
		EXPECT_EQ(DataLinkTagUtils::ScanTagtext(&t, cstring(text), p1, p2, p3), code) << text;
		if (code == 0) {
			EXPECT_EQ(t.GetSelectID(), 1);
			EXPECT_EQ(t.GetID(), idtype(4, 7, 8, cstring()));
			EXPECT_EQ(t.GetFormat(), 6);
		}
	}
}

TEST(PlaceholderService, SpecialIds)
{
	EXPECT_EQ(std::string(IPlaceHolderServiceUtils::get_name(0)), "[Empty Placeholder]");
	EXPECT_EQ(std::string(IPlaceHolderServiceUtils::get_name(-2)), "[No Placeholder]");
	EXPECT_EQ(std::string(IPlaceHolderServiceUtils::get_name(-1)), "[Unknown Placeholder]");
	EXPECT_EQ(IPlaceHolderServiceUtils::get_relatedto(0), -1);
	EXPECT_EQ(IPlaceHolderServiceUtils::get_actionID(-2, 1), -1);
	DataLinkDataTagTextAttr t(nullptr);
	t.SetPlaceholderID(5);
	EXPECT_EQ(IPlaceHolderServiceUtils::define_tag(&t, nullptr, 0, -2, idtype(3, 0, 0, cstring()), 1), 0);
	EXPECT_EQ(t.GetPlaceholderID(), 0);
	EXPECT_EQ(t.GetID(), idtype(3, 0, 0, cstring()));
	EXPECT_EQ(IPlaceHolderServiceUtils::define_tag(nullptr, nullptr, 0, 7, idtype(), 1), 802);
}

TEST(PageTypes, WithoutDocument)
{
	// Without a document: a right first page, no page type to set, no id.
	EXPECT_EQ(ITagLinkServiceUtils::get_firstpagetype(UIDRef()) == ITagLinkServiceUtils::kRightPage,
		GetFrontDocument() == nullptr || GetFrontDocument()->fStartWithRightPage);
	EXPECT_EQ(ITagLinkServiceUtils::set_docid(UIDRef(), idtype(1, 2, 3, cstring())), 1116);
	EXPECT_EQ(ITagLinkServiceUtils::get_docid(UIDRef()), idtype());
	EXPECT_EQ(ITagLinkServiceUtils::getpagetype(UIDRef(), UIDRef()), ITagLinkServiceUtils::kLeftPage);
}

TEST(LayoutRulePolicy, RestoresTheMask)
{
	const uint32 before = ITagLinkServiceUtils::activate_layout_rules(0xFFFFFFFFu, false);
	{
		layout_rule_policy guard(4294967287u, true, 0, 7);
		EXPECT_EQ(ITagLinkServiceUtils::activate_layout_rules(0xFFFFFFFFu, true) & 8u, 0u);
	}
	EXPECT_EQ(ITagLinkServiceUtils::activate_layout_rules(before, false), 0xFFFFFFFFu);
}
