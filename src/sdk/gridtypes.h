#pragma once
// Table grid coordinates of the layout SDK: an address (row, col), a span
// (height, width), an area (topRow, leftCol, bottomRow, rightCol) whose bottom
// row and right column are one past its last row and column, and row and
// column ranges (start, count). Plain values; nothing fails.

#include "sdk/sdktypes.h"

typedef int32 GridCoord;

class GridAddress {
public:
	GridCoord row = -1;
	GridCoord col = -1;

	GridAddress() = default;
	GridAddress(GridCoord r, GridCoord c) : row(r), col(c) {}
	GridCoord GetRow() const { return row; }
	GridCoord GetCol() const { return col; }
	bool operator==(const GridAddress& o) const { return row == o.row && col == o.col; }
	bool operator!=(const GridAddress& o) const { return !(*this == o); }
};

class GridSpan {
public:
	int32 height = 1;
	int32 width = 1;

	GridSpan() = default;
	GridSpan(int32 h, int32 w) : height(h), width(w) {}
	bool operator==(const GridSpan& o) const { return height == o.height && width == o.width; }
};

class GridArea {
public:
	GridCoord topRow = 0;
	GridCoord leftCol = 0;
	GridCoord bottomRow = 0;
	GridCoord rightCol = 0;

	GridArea() = default;
	// Note the argument order: top, left, bottom, right.
	GridArea(GridCoord top, GridCoord left, GridCoord bottom, GridCoord right)
		: topRow(top), leftCol(left), bottomRow(bottom), rightCol(right)
	{
	}
	GridArea(const GridAddress& tl, const GridSpan& span)
		: topRow(tl.row), leftCol(tl.col), bottomRow(tl.row + span.height), rightCol(tl.col + span.width)
	{
	}

	bool IsEmpty() const { return !(leftCol < rightCol && topRow < bottomRow); }
	bool Contains(const GridAddress& a) const
	{
		return topRow <= a.row && a.row < bottomRow && leftCol <= a.col && a.col < rightCol;
	}
	// An empty b inside the bounds counts as contained.
	bool Contains(const GridArea& b) const
	{
		return b.topRow >= topRow && b.bottomRow <= bottomRow && b.leftCol >= leftCol && b.rightCol <= rightCol;
	}
	GridAddress GetTopLeft() const { return GridAddress(topRow, leftCol); }
	GridAddress GetTopLeftElem() const { return GetTopLeft(); }
	GridAddress GetBottomRightElem() const { return GridAddress(bottomRow - 1, rightCol - 1); }
	GridSpan GetSpan() const { return GridSpan(bottomRow - topRow, rightCol - leftCol); }
	int32 Width() const { return rightCol - leftCol; }
	int32 Height() const { return bottomRow - topRow; }
	// The bounding area; empty areas are not skipped.
	GridArea& operator|=(const GridArea& o);
	bool operator==(const GridArea& o) const
	{
		return topRow == o.topRow && leftCol == o.leftCol && bottomRow == o.bottomRow && rightCol == o.rightCol;
	}
	bool operator!=(const GridArea& o) const { return !(*this == o); }
};

GridArea operator|(const GridArea& a, const GridArea& b);

class RowRange {
public:
	int32 start = 0;
	int32 count = 0;

	RowRange() = default;
	RowRange(int32 s, int32 n) : start(s), count(n) {}
	bool Contains(int32 r) const { return start <= r && r < start + count; }
	bool IsEmpty() const { return count == 0; }
};

class ColRange {
public:
	int32 start = 0;
	int32 count = 0;

	ColRange() = default;
	ColRange(int32 s, int32 n) : start(s), count(n) {}
	int32 End() const { return start + count; }
	bool Contains(int32 c) const { return start <= c && c < End(); }
};
