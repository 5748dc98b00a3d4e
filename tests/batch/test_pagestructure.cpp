// The page structure of batch operations: masters applied by name, spreads
// and pages added behind a position, spreads and pages deleted from the
// target on.

#include <gtest/gtest.h>

#include <memory>

#include "batch/cmdcontext.h"
#include "batch/pagestructure.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "sdk/calert.h"

namespace {

using C = CmdContext;

// Two pages a spread, `spreads` spreads, and the masters A-Master, B-Master
// and (no prefix) Master.
struct SpreadDoc {
	// Initialised before the constructor body switches the alerts off, so it holds the setting the
	// destructor has to bring back.
	bool16 oldShow = CAlert::GetShowAlerts();
	cdocument* d;
	cmasterspread* a;
	cmasterspread* b;
	cmasterspread* plain;
	// The default of 3 spreads gives 6 pages, P1 to P6.
	explicit SpreadDoc(int spreads = 3)
	{
		CAlert::SetShowAlerts(false);
		d = new cdocument(cstring(), PMPoint(400, 300), kZeroRect, kZeroRect, 2, true);
		a = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "Master", PMPoint(400, 300), 2, UID());
		b = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "B", "Master", PMPoint(500, 300), 2, UID());
		plain = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "", "Master", PMPoint(400, 300), 2, UID());
		d->append_pages(spreads * 2);
		d->reshuffle_pages(true);
		// The titles are set after the reshuffle, in document order. Pages a test adds later have
		// none, which is how titles() tells them apart.
		for (int32 i = 0; i < d->count_pages(); ++i)
			d->get_page(static_cast<uint32>(i))->fTitle = cstring(nullptr, "P%ld", static_cast<long>(i + 1));
	}
	~SpreadDoc()
	{
		// The document goes while alerts are still off; the old setting comes back after that.
		delete d;
		CAlert::SetShowAlerts(oldShow);
	}
	// A copy would delete the same document a second time.
	SpreadDoc(const SpreadDoc&) = delete;
	SpreadDoc& operator=(const SpreadDoc&) = delete;
	// Lists the page titles in document order, with "_" for a page without one. A single string
	// thus shows which pages are left and where new ones went: "P1 _ P2" is one page added behind
	// the first.
	std::string titles()
	{
		std::string out;
		for (int32 i = 0; i < d->count_pages(); ++i) {
			const std::string title(d->get_page(static_cast<uint32>(i))->fTitle);
			out += (out.empty() ? "" : " ") + (title.empty() ? std::string("_") : title);
		}
		return out;
	}
	// Both helpers count from 0, so spread(1) holds P3 and P4 and page(1) is P2.
	UIDRef spread(uint32 i) { return d->get_spread(i)->fUIDRef; }
	UIDRef page(uint32 i) { return d->get_page(i)->fUIDRef; }
};

// Builds a context with its options already parsed; without the parseOptions step the request text
// would only have been handed over.
std::unique_ptr<C> context(SpreadDoc& s, C::Scope scope, const UIDRef& target, const char* options = "")
{
	auto c = std::make_unique<C>(s.d->fUIDRef, target, scope);
	c->validateRequest(options);
	c->parseOptions();
	return c;
}

// A page that refuses every master.
class RefusingPage : public cpage {
public:
	using cpage::cpage;
	// Answers a nonzero code without storing the master. The 7 is easy to recognise when it comes
	// back from the call under test.
	ErrorCode set_masterspread(cmasterspread*, bool, int32) override { return 7; }
};

TEST(PageStructure, MastersByName)
{
	SpreadDoc s;
	// A master is looked up by prefix, hyphen and name; one with an empty prefix goes by its name
	// alone, without a hyphen. An unknown or empty name gives the null UID.
	EXPECT_EQ(s.b->fUIDRef.fUID, server::find_master(s.d, "B-Master"));
	EXPECT_EQ(s.a->fUIDRef.fUID, server::find_master(s.d, "A-Master"));
	EXPECT_EQ(s.plain->fUIDRef.fUID, server::find_master(s.d, "Master"));
	EXPECT_EQ(UID(), server::find_master(s.d, "X-None"));
	EXPECT_EQ(UID(), server::find_master(s.d, ""));

	struct Case {
		const char* name;
		const char* master;
		int target;	 // 0 page 1, 1 spread 1, -1 none
		ErrorCode result;
	};
	for (const Case& k : {Case{"page", "B-Master", 0, 0}, Case{"spread", "B-Master", 1, 0},
			 Case{"unknown", "X-None", 0, 1220}, Case{"no target", "B-Master", -1, -1}}) {
		// A new document for each case, so a master applied by one does not show up in the next.
		SpreadDoc t;
		const UIDRef target = k.target == 0 ? t.page(0) : k.target == 1 ? t.spread(0) : UIDRef::gNull;
		auto c = context(t, k.target == 1 ? C::kSpread : C::kPage, target);
		EXPECT_EQ(k.result, server::apply_masterpage(*c, k.master)) << k.name;
		const bool applied = k.result == 0;
		// The first page gets the master in both successful cases, the second just when the whole
		// spread is the target. The third page lies in the next spread and must stay without one,
		// as must all three after a failure.
		EXPECT_EQ(applied ? t.b : nullptr, t.d->get_page(0)->fMasterSpread) << k.name;
		EXPECT_EQ(applied && k.target == 1 ? t.b : nullptr, t.d->get_page(1)->fMasterSpread) << k.name;
		EXPECT_EQ(nullptr, t.d->get_page(2)->fMasterSpread) << k.name;
	}
}

TEST(PageStructure, ARefusingPageStopsTheSpread)
{
	SpreadDoc s;
	cspread* first = s.d->get_spread(0);
	// Put at position 1, the refusing page stands between P1 and P2, so there is one page before
	// it and one after it to look at.
	first->add_page(new RefusingPage(UIDRef(&s.d->fDB, s.d->fDB.get_next_uid()), 0, "R", PMPoint(400, 300), kZeroRect,
						kZeroRect),
		1);
	// The page went in through the spread, so the document has to be told that its pages changed.
	s.d->pages_changed();
	auto c = context(s, C::kSpread, first->fUIDRef);
	EXPECT_EQ(7, server::apply_masterpage(*c, "A-Master"));
	// What was applied before the refusal stays: the first page keeps A-Master, and the page
	// behind the refusing one is not reached.
	EXPECT_EQ(s.a, first->get_page(0)->fMasterSpread);
	EXPECT_EQ(nullptr, first->get_page(2)->fMasterSpread);
}

TEST(PageStructure, AddSpreadsAndPages)
{
	struct Case {
		const char* name;
		C::Scope scope;
		long count;
		// Index from 0 of the spread or page to add behind. One past the end appends, and -4 gives
		// the same result as 0.
		long parent;
		const char* options;
		ErrorCode result;
		const char* titles;	 // "_" for a new page
	};
	// Each document starts with two spreads, P1 to P4. Two new spreads of two pages give four "_"
	// behind P2; with pages-per-spread:3 a single spread brings three.
	for (const Case& k : {Case{"two spreads behind spread 0", C::kSpread, 2, 0, "", 0, "P1 P2 _ _ _ _ P3 P4"},
			 Case{"spread past the end", C::kSpread, 1, 9, "", 0, "P1 P2 P3 P4 _ _"},
			 Case{"pages per spread option", C::kSpread, 1, 0, "pages-per-spread:3", 0, "P1 P2 _ _ _ P3 P4"},
			 Case{"page behind page 0", C::kPage, 1, 0, "", 0, "P1 _ P2 P3 P4"},
			 Case{"negative parent", C::kPage, 1, -4, "", 0, "P1 _ P2 P3 P4"},
			 Case{"nothing", C::kPage, 0, 0, "", 0, "P1 P2 P3 P4"}}) {
		SpreadDoc s(2);
		// No target is needed here, since the position comes from the parent argument.
		auto c = context(s, k.scope, UIDRef::gNull, k.options);
		EXPECT_EQ(k.result, server::add_spread_or_page(*c, "B-Master", k.count, k.parent)) << k.name;
		EXPECT_EQ(k.titles, s.titles()) << k.name;
	}
	SpreadDoc s(1);
	auto c = context(s, C::kSpread, UIDRef::gNull);
	ASSERT_EQ(0, server::add_spread_or_page(*c, "B-Master", 2, 0));
	// 2 pages plus 2 spreads of 2 pages make 6. Index 2 is the first new page and has the master,
	// while the page that was there before is left as it was.
	EXPECT_EQ(6, s.d->count_pages());
	EXPECT_EQ(s.b, s.d->get_page(2)->fMasterSpread);
	EXPECT_EQ(nullptr, s.d->get_page(0)->fMasterSpread);
	// Without a document the call ends with 201.
	C none(UIDRef::gNull, UIDRef::gNull, C::kPage);
	EXPECT_EQ(201, server::add_spread_or_page(none, "", 1, 0));
}

TEST(PageStructure, DeleteSpreadsAndPages)
{
	struct Case {
		const char* name;
		C::Scope scope;
		int target;	 // index of the target spread or page; -1 none
		// Counts from the target on, the target included. -1 means up to the end, and a count
		// beyond the end is cut short.
		long count;
		ErrorCode result;
		const char* titles;
	};
	// The documents have four spreads, P1 to P8. Five spreads from index 1 on find just three, so
	// P3 to P8 go. A count of 0 succeeds even without a target, whereas a count of 1 then fails
	// with a different number for pages and for spreads. Document scope deletes nothing and
	// reports 0.
	for (const Case& k : {Case{"one page", C::kPage, 1, 1, 0, "P1 P3 P4 P5 P6 P7 P8"},
			 Case{"to the end", C::kPage, 5, -1, 0, "P1 P2 P3 P4 P5"},
			 Case{"count past the end", C::kPage, 6, 9, 0, "P1 P2 P3 P4 P5 P6"},
			 Case{"five spreads, three follow", C::kSpread, 1, 5, 0, "P1 P2"},
			 Case{"one spread", C::kSpread, 2, 1, 0, "P1 P2 P3 P4 P7 P8"},
			 Case{"count 0", C::kPage, -1, 0, 0, "P1 P2 P3 P4 P5 P6 P7 P8"},
			 Case{"no page", C::kPage, -1, 1, 538634, "P1 P2 P3 P4 P5 P6 P7 P8"},
			 Case{"no spread", C::kSpread, -1, 1, 538636, "P1 P2 P3 P4 P5 P6 P7 P8"},
			 Case{"document scope", C::kDocument, -1, 1, 0, "P1 P2 P3 P4 P5 P6 P7 P8"}}) {
		SpreadDoc s(4);
		// Stays null for a target of -1, which gives the cases without a page or spread.
		UIDRef target;
		if (k.target >= 0)
			target = k.scope == C::kSpread ? s.spread(static_cast<uint32>(k.target)) : s.page(static_cast<uint32>(k.target));
		auto c = context(s, k.scope, target);
		EXPECT_EQ(k.result, server::delete_spread_or_page(*c, k.count)) << k.name;
		EXPECT_EQ(k.titles, s.titles()) << k.name;
	}
	// A missing document has its own number here, different from the one for a missing target and
	// from the 201 of adding.
	C none(UIDRef::gNull, UIDRef::gNull, C::kPage);
	EXPECT_EQ(538628, server::delete_spread_or_page(none, 1));
}

}  // namespace
