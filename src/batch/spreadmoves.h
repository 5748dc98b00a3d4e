#pragma once
// Moving a run of spreads or pages of a document behind another one.
//
// Ownership: nothing is kept.
//
// Failure: every check comes before the first move, so a refused move
// leaves the document untouched; each refusal writes its line to the log.
// Spreads: 538644 without spread list, 538636 for a refused move. Pages:
// 538644 without page list, 538634 for a refused move, 538628 without
// document, else the answer of the first page move that fails (the pages
// moved before it stay where they are).
//
// Threads: main thread only.

#include "batch/cmdcontext.h"

namespace server {

// Moves the run startPage .. startPage + count - 1 (indices from 0) behind
// behindPage (-1: to the front): spreads in spread scope, pages in page
// scope; -1 for any other scope.
ErrorCode move_spreads_or_pages(CmdContext& cmdContext, int32 behindPage, int32 startPage, int32 count);

}  // namespace server
