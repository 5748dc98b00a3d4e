// Moving runs of spreads and pages: the orders they give, and the refusals
// that log their line and change nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "batch/cmdcontext.h"
#include "batch/spreadmoves.h"
#include "document/cpage.h"
#include "document/cspread.h"

namespace {

using C = CmdContext;

// Five pages of one page a spread; the pages' positions before the move
// name them.
struct FiveDoc {
	itemtest::Doc doc;
	FiveDoc()
	{
		// The document made by itemtest::Doc already has one page, so four more make the five that
		// the naming loop and the test's count of spreads expect.
		for (int i = 1; i < 5; ++i)
			doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
		for (int i = 0; i < 5; ++i)
			names[doc.d->get_page(static_cast<uint32>(i))] = i;
	}
	// Keyed by the page object and filled once before a move, so a page keeps its old number
	// wherever it goes.
	std::map<cpage*, int> names;
	// The pages in document order by their old positions.
	std::string order()
	{
		std::string out;
		for (int32 i = 0; i < doc.d->count_pages(); ++i)
			out += (i ? " " : "") + std::to_string(names[doc.d->get_page(static_cast<uint32>(i))]);
		return out;
	}
};

struct MoveCase {
	C::Scope scope;
	// Zero-based positions before the move. The run is put behind the spread or page given by
	// behind, and -1 puts spreads in front. With behind 3, start 1 and count 2, spreads 1 and 2
	// leave 0 1 2 3 4 and follow 3: 0 3 1 2 4.
	int32 behind, start, count;
	ErrorCode result;
	const char* order;
	const char* line;  // the log line, or ""
};

// The second number of a logged range is start + count, one past the run: start 1 with count 3
// moves 1, 2 and 3 and reads "1 .. 4".
const MoveCase kMoves[] = {
	{C::kSpread, 3, 1, 2, 0, "0 3 1 2 4", ""},
	{C::kSpread, -1, 3, 2, 0, "3 4 0 1 2", ""},
	{C::kPage, 4, 1, 2, 0, "0 3 4 1 2", ""},
	{C::kPage, 0, 3, 2, 0, "0 3 4 1 2", ""},
	{C::kPage, 2, 1, 3, 538634, "0 1 2 3 4",
		"Error in pageMovePages: target page 2 is within the pages to be moved  (1 .. 4)\n"},
	{C::kSpread, 2, 1, 3, 538636, "0 1 2 3 4",
		"Error in spreadMoveSpreads: target spread 2 is within the spreads to be moved  (1 .. 4)\n"},
	{C::kSpread, 3, 1, 0, 538636, "0 1 2 3 4", "Error in spreadMoveSpreads: Cannot move ZERO spreads\n"},
	{C::kSpread, 3, 5, 1, 538636, "0 1 2 3 4",
		"Error in spreadMoveSpreads: document contains only 5 spreads, cannot start with spread 5\n"},
	{C::kSpread, 0, 3, 3, 538636, "0 1 2 3 4",
		"Error in spreadMoveSpreads: document contains only 5 spreads, cannot move spread 3 .. 6\n"},
	{C::kPage, 5, 1, 1, 538634, "0 1 2 3 4",
		"Error in pageMovePages: document contains only 5 pages, cannot move behind page 5\n"},
	// Outside the lists: refused before anything is read.
	{C::kSpread, 3, -1, 2, 538636, "0 1 2 3 4",
		"Error in spreadMoveSpreads: document contains only 5 spreads, cannot start with spread -1\n"},
	{C::kPage, 3, -2, 1, 538634, "0 1 2 3 4",
		"Error in pageMovePages: document contains only 5 pages, cannot start with page -2\n"},
	{C::kSpread, -2, 1, 1, 538636, "0 1 2 3 4",
		"Error in spreadMoveSpreads: document contains only 5 spreads, cannot move behind spread -2\n"},
	{C::kPage, -1, 1, 1, 538634, "0 1 2 3 4", ""},
	{C::kDocument, 3, 1, 1, -1, "0 1 2 3 4", ""},
};

TEST(SpreadMoves, OrdersAndRefusals)
{
	MainLog log;
	for (const MoveCase& m : kMoves) {
		// A new document for each row, so that the order left by one move is not the start of the
		// next.
		FiveDoc five;
		ASSERT_EQ(5, five.doc.d->count_spreads());
		C c(five.doc.d->fUIDRef, 0, m.scope);
		// Empties the log, so that the later take holds just this row's line; a successful move
		// must leave it empty.
		log.take();
		EXPECT_EQ(m.result, server::move_spreads_or_pages(c, m.behind, m.start, m.count)) << m.line;
		EXPECT_EQ(m.order, five.order()) << m.behind << " " << m.start << " " << m.count;
		EXPECT_EQ(m.line, log.take()) << m.behind << " " << m.start << " " << m.count;
	}
}

TEST(SpreadMoves, ASingleSpread)
{
	MainLog log;
	itemtest::Doc doc;
	C c(doc.d->fUIDRef, 0, C::kSpread);
	// Target 0 also lies within the run 0 .. 1, so the logged text shows that the check for a
	// single spread comes first.
	EXPECT_EQ(538636, server::move_spreads_or_pages(c, 0, 0, 1));
	EXPECT_EQ("Error in spreadMoveSpreads: document contains only one spread\n", log.take());
	C none(UIDRef::gNull, 0, C::kSpread);
	EXPECT_EQ(538644, server::move_spreads_or_pages(none, 0, 0, 1));
	C nonePage(UIDRef::gNull, 0, C::kPage);
	EXPECT_EQ(538628, server::move_spreads_or_pages(nonePage, 0, 0, 1));
}

}  // namespace
