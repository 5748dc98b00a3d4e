/*
 * Joins grid areas edge by edge, so a default area (0, 0, 0, 0) joined with (2, 3, 4, 5) gives (0,
 * 0, 4, 5).
 */
#include "sdk/gridtypes.h"

#include <algorithm>

GridArea& GridArea::operator|=(const GridArea& o)
{
	topRow = std::min(topRow, o.topRow);
	leftCol = std::min(leftCol, o.leftCol);
	bottomRow = std::max(bottomRow, o.bottomRow);
	rightCol = std::max(rightCol, o.rightCol);
	return *this;
}

GridArea operator|(const GridArea& a, const GridArea& b)
{
	GridArea r = a;
	r |= b;
	return r;
}
