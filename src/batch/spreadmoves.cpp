// Spread and page moves: see spreadmoves.h.

#include "batch/spreadmoves.h"

#include <vector>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"

namespace server {

namespace {

// The numbers are shared with other operations under other names: servercodes.h calls 538644
// kPageUnreadableErr and 538636 kStartPageUnreachableErr. A caller has to read them together with
// the operation it asked for.
constexpr ErrorCode kNoListErr = 538644;
constexpr ErrorCode kSpreadMoveErr = 538636;
constexpr ErrorCode kPageMoveErr = 538634;
constexpr ErrorCode kNoDocumentErr = 538628;

// The checks both moves share, with the words of their log lines; false
// after the refusal's line was written. A negative start and a target
// below -1 are refused as lying outside the document.
bool checks_pass(const char* call, const char* things, const char* thing, long n, long behind, long start, long count)
{
	// One past the last item of the run, so the last two numbers in the log lines form a half-open
	// range: start 2 and count 3 are logged as 2 .. 5.
	const long end = start + count;
	if (count <= 0)
		wlog("Error in %s: Cannot move ZERO %s\n", call, things);
	else if (n == 1)
		wlog("Error in %s: document contains only one %s\n", call, thing);
	else if (start < 0 || start >= n)
		wlog("Error in %s: document contains only %ld %s, cannot start with %s %ld\n", call, n, things, thing, start);
	else if (end > n)
		wlog("Error in %s: document contains only %ld %s, cannot move %s %ld .. %ld\n", call, n, things, thing, start,
			end);
	else if (behind < -1 || behind >= n)
		wlog("Error in %s: document contains only %ld %s, cannot move behind %s %ld\n", call, n, things, thing, behind);
	else if (behind >= start && behind < end)
		wlog("Error in %s: target %s %ld is within the %s to be moved  (%ld .. %ld)\n", call, thing, behind, things, start,
			end);
	else
		return true;
	return false;
}

ErrorCode move_spreads(cdocument* doc, int32 behind, int32 start, int32 count)
{
	if (!doc || !doc->fDocSpreads)
		return kNoListErr;
	cspreads& spreads = doc->fSpreads;
	if (!checks_pass("spreadMoveSpreads", "spreads", "spread", spreads.length(), behind, start, count))
		return kSpreadMoveErr;
	// An empty slot in the run or at the target is refused here, because once the first spread has
	// been taken out there is no way back.
	for (int32 i = start; i < start + count; ++i)
		if (!spreads.get_object(i))
			return kSpreadMoveErr;
	if (behind >= 0 && !spreads.get_object(behind))
		return kSpreadMoveErr;
	// Going towards the end, each removal closes the gap, so the next spread of the run is again
	// at start and the insert position stays at behind: in A B C D E, moving 1..2 behind 3 gives A
	// C D B E, then A D B C E. Going towards the front, both positions advance with k: moving 3..4
	// behind 0 gives A D B C E, then A D E B C.
	for (int32 k = 0; k < count; ++k) {
		const int32 from = behind > start ? start : start + k;
		const int32 to = behind > start ? behind : behind + k + 1;
		cspread* s = spreads.remove(from);
		if (!s)
			break;
		spreads.insert(s, to);
	}
	doc->pages_changed();
	doc->reshuffle_pages(false);
	return 0;
}

ErrorCode move_pages(cdocument* doc, int32 behind, int32 start, int32 count)
{
	if (!doc || !doc->fDocPages)
		return kNoListErr;
	const int32 n = doc->fDocPages->GetPageCount();
	if (!checks_pass("pageMovePages", "pages", "page", n, behind, start, count))
		return kPageMoveErr;
	cpage* target = behind >= 0 ? doc->get_page(static_cast<uint32>(behind)) : nullptr;
	if (!target || !target->get_spread())
		return kPageMoveErr;
	// The pages are collected before the first move, since each move can shift the indices of the
	// rest.
	std::vector<cpage*> run;
	for (int32 i = start; i < start + count; ++i)
		run.push_back(doc->get_page(static_cast<uint32>(i)));
	for (size_t k = 0; k < run.size(); ++k) {
		if (!run[k])
			continue;
		// Moving pages 1..2 behind 3 passes 4 both times; moving 3..4 behind 0 passes 1, then 2,
		// which keeps the run in order.
		const long to = behind > start ? behind + 1 : behind + 1 + static_cast<long>(k);
		if (const ErrorCode r = doc->move_page(run[k], to))
			return r;
	}
	return 0;
}

}  // namespace

ErrorCode move_spreads_or_pages(CmdContext& cmdContext, int32 behindPage, int32 startPage, int32 count)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (cmdContext.scope == CmdContext::kSpread)
		return move_spreads(doc, behindPage, startPage, count);
	if (cmdContext.scope == CmdContext::kPage) {
		// Tested here so that page scope answers 538628 for a missing document; in spread scope
		// move_spreads answers 538644 for it.
		if (!doc)
			return kNoDocumentErr;
		return move_pages(doc, behindPage, startPage, count);
	}
	return -1;
}

}  // namespace server
