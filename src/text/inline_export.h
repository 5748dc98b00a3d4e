#pragma once
// Where an inline frame is drawn: the arithmetic of placing the frame from
// the place its box took in the fitted text flow and from its anchor
// settings. Pure; the kit and the page items are read by the caller
// (ctextmodel::draw_inlines, inline_export.cpp).
//
// Coordinates are the page's, top down (y grows downwards); rectangles have
// bottom >= top.

#include "sdk/pmrect.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"

struct inline_geometry {
	// Corner 1 of the inline's box in the flow (left, on the baseline).
	double x = 0.0;
	double y = 0.0;
	cinline::anchor_v anchor;
	// The text frame: its box (inner path), that box less the insets, and
	// its outer box.
	PMRect_ frameBox;
	PMRect_ innerBox;
	PMRect_ frameOuter;
	// The page of the text frame: size, margins (left, top, right, bottom)
	// and side (kLeftPage 0, kUnisexPage 1, kRightPage 2); pageType -1 when
	// the frame is on no page.
	int32 pageType = -1;
	PMPoint pageSize;
	PMRect_ margins;
	// The inline frame's outer and stroke boxes.
	PMRect_ objOuter;
	PMRect_ objStroke;
	// The line height the text output noted for the frame (-1: none) and
	// the metrics of the font at the anchor (fontLoaded false: none).
	double lineHeight = -1.0;
	bool fontLoaded = false;
	double xheight = 0.0;
	double capheight = 0.0;
	double ascender = 0.0;
	PMPoint offset;
};

// The point the frame is drawn from: the left end of the bottom edge of its
// stroke box. The frame is drawn with its stroke box from (x, y - height)
// to (x + width, y).
PMPoint inline_origin(const inline_geometry& g);

// The point before the last corrections (offset, outer box against stroke
// box): what the anchor settings give.
PMPoint inline_anchor_point(const inline_geometry& g);

// Calls fn with the story of every anchor cell of table that has one made,
// row by row, until fn answers true; answers whether it did. A cell that
// only keeps its text (ccell::set_text_kept) holds no inline frames and no
// fit result, so it is passed over rather than given a story; so are the
// cells of a table that keeps its rows as text (ctablemodel::rows_kept).
template <class Fn>
bool any_cell_story(ctablemodel* table, Fn fn)
{
	if (table && table->rows_kept())
		return false;
	for (int32 row = 0; table && row < table->GetTotalRows().count; ++row)
		for (int32 col = 0; col < table->GetTotalCols().count; ++col)
			if (ccell* cell = table->GetCell(row, col); cell && cell->IsAnchor() && cell->made_textmodel() &&
				fn(cell->made_textmodel()))
				return true;
	return false;
}
