#pragma once
// Page item paths: the free shape of a page item as a kit path
// (chierarchy::get_path), offset outlines of it for text wraps and insets
// (chierarchy::outline_path), and the factors that fit a kit path to the
// item's box (chierarchy::get_path_scale). The members are declared in
// chierarchy.h; this header holds the flattening helpers they share.
//
// Segment rule: between consecutive points a and b the segment is straight
// when both are kL points, otherwise a cubic Bezier from a's anchor over a's
// right and b's left direction points to b's anchor. Every sub path is
// closed by the same rule from its last point back to its first.
//
// Offsets are computed by Clipper on whole points (coordinates truncated
// toward zero), with miter limit 2.0, arc tolerance 0.25 (larger for
// distances that would need more than kMaxArcStepsPerCircle steps a turn,
// itemlimits.h), round joins for plain outlines and square joins for
// one-sided ones.

#include "items/chierarchy.h"

// Interior points per curved segment of a sub path with this many points:
// 40 up to 8 points (and for no list), falling to 6 from 21 points on.
int32 get_number_of_basepoints(PMPathPointList* ppl);

// Appends steps interior points of the cubic Bezier anchor1, control1,
// control2, anchor2 (at t = k / (steps + 1), k = 1..steps) to points as kL
// points; neither end point is appended. Nothing for a null list or
// steps < 1. The caller owns the appended points (clear(true)).
void curve4(PMPathPointList* points, int32 steps, const PMPoint& anchor1, const PMPoint& control1,
	const PMPoint& control2, const PMPoint& anchor2);

// Draws a kit path placed by its bounds, as the text flow places shapes:
// scaled by (sx, sy), the path's bounding box starts at (left, top) of the
// current top-down user space. The points of an item's free shape run down
// the page as the page does, and their position counts for nothing, only
// their extent: whatever offset the document stored with the shape, the
// path lands on the box it is placed on (callers scale it to that box with
// get_path_scale). A path that runs upward (corner paths, outlines written
// with y scale -1) is turned over by a negative sy. No save level of its
// own, so a "clip" option stays in force. Nothing for a null p or path -1.
void draw_path_on_box(PDF* p, int path, double left, double top, double sx, double sy, const cstring& optlist);

// Draws the kit path as page items place their paths: the path's y axis
// grows upward from (x, y) of the current user space (the path is mirrored
// about its placement point), so a caller that has flipped a top-down space
// with PDF_scale(1, -1) sees the path's coordinates as top-down page
// coordinates from (x, -y). Drawing happens inside its own save level, so a
// "clip" option would not outlive the call. Nothing for a null p or path -1.
void draw_path_upright(PDF* p, int path, double x, double y, const cstring& optlist);
