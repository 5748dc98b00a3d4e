#pragma once
// sideanswers: the spread row of a page item in "pageitems.xml" (its spread
// position and the items for left, middle and right pages), asked through a
// statement engine of the data folder and kept by file and item id, so that a
// build placing the same item for every product asks the file once.
//
// A kept answer holds while no tree of the run changed (cxmls::generation)
// and the file keeps the version (base/fileversion.h) it had before the
// answer was read; otherwise the file is asked again. Only an
// engine reading through the tree cache, without a database or an on-open
// order, keeps its answers; an answer whose execute recorded an error is not
// kept. At most kSideAnswers answers are kept; the list starts again when it
// is full.
//
// Threads: main thread only; nothing is locked.

#include <cstddef>

#include "base/basetypes.h"
#include "base/cstring.h"

class cxmltree;

namespace sideanswers {

constexpr std::size_t kSideAnswers = 256;

struct side_row {
	bool fetched = false; // a row of the item was found (the last one wins)
	cstring position;
	SInt32 left = 0, middle = 0, right = 0;
};

// Asks t (made on "pageitems.xml", nothing sent yet) for the spread row of
// page item id, or answers from a kept row (writing the statement to the log
// as execute does). False when execute fails.
bool spread_row(cxmltree& t, SInt32 id, bool autoShowErrors, side_row& row);

} // namespace sideanswers
