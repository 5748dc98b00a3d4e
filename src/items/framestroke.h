#pragma once
// Frame strokes: the outline of a page item stroked in every stroke type
// (chierarchy::draw_stroke, draw_stroke_path, draw_round_rect,
// get_corner_opts; declared in chierarchy.h). Rectangles honour the stroke
// alignment; free shapes are always stroked centred (an inside or outside
// alignment is drawn centred in red after three error alerts). Multi-line
// types are a full-width stroke overlaid by the gap colour and an inner
// line; dashed and dotted rectangles are drawn side by side with corner
// squares under a clip; "thickthin" and "thinthick" rectangles are two
// nested rectangles.

#include "items/chierarchy.h"

// Widths of the gap line and the inner line of a multi-line stroke type of
// weight w drawn on an outline: "triple", "thinthin", "thinthickthin",
// "thickthick", "thickthinthick". False for any other type; inner is 0 when
// the type has no inner line.
bool frame_stroke_widths(const cstring& strokeType, double w, double& gap, double& inner);

// True for the types that frame strokes draw side by side: "dashed",
// "dash4x4", "dash3x2", "dash_long" (dashed) and "dot", "japanesedots"
// (dotted).
bool frame_stroke_is_dashed(const cstring& strokeType);
bool frame_stroke_is_dotted(const cstring& strokeType);
