#pragma once
// The page indexes of one spread, as the spread's page call answers them.
//
// Threads: main thread only.

#include <vector>

class cdocument;

// The 0-based document indexes of the pages of the spread at spreadIndex
// (0-based) into pages: 0; kApiNoSpread for an index outside the spreads,
// kApiNoLists for a spread before it that cannot be read.
long spread_page_indexes(const cdocument& doc, long spreadIndex, std::vector<long>& pages);
