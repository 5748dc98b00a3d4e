#pragma once
// The page indexes of one spread, as the spread's page call answers them,
// and the page of a document index as the page calls look it up.
//
// Threads: main thread only.

#include <vector>

#include "sdk/uid.h"

class cdocument;

// The page with the 0-based document index of docRef (pages of all spreads
// in spread order, masters not counted) into pageRef: 0; kApiNoLists
// without document or page list, kApiNoPage for an index that names no
// page (pageRef then stays as it was).
long page_at_index(const UIDRef& docRef, long index, UIDRef& pageRef);

// The 0-based document indexes of the pages of the spread at spreadIndex
// (0-based) into pages: 0; kApiNoSpread for an index outside the spreads,
// kApiNoLists for a spread before it that cannot be read.
long spread_page_indexes(const cdocument& doc, long spreadIndex, std::vector<long>& pages);
