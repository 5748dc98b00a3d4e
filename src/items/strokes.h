#pragma once
// Stroke types of page items, paragraph rules and table cells: the
// normalised type name, the widths of the parallel lines of the composed
// types, and the filled circle that dotted strokes are made of. The segment
// drawing itself is chierarchy::draw_stroke_line (strokes.cpp).

#include "base/cstring.h"

typedef struct PDF_s PDF;
class ccolor;

// How a stroke is drawn: weight and type (unknown type names draw solid),
// colour and tint, the gap colour and tint of the types with gaps (none
// without a gap colour), and the line ends and joins: empty names and a
// miter limit below 1 leave the kit's setting as it is.
struct stroke_style {
	stroke_style() = default;
	stroke_style(double w, const cstring& strokeType, ccolor* col, double colTint, ccolor* gap = nullptr,
		double gapColTint = -1)
		: weight(w), type(strokeType), color(col), tint(colTint), gapColor(gap), gapTint(gapColTint)
	{
	}
	// Sets the line ends, joins and miter limit.
	stroke_style& ends(const cstring& capName, const cstring& joinName, double miterLimit)
	{
		cap = capName;
		join = joinName;
		miter = miterLimit;
		return *this;
	}

	double weight = 0;
	cstring type;
	ccolor* color = nullptr;
	double tint = -1;
	ccolor* gapColor = nullptr;
	double gapTint = -1;
	cstring cap;
	cstring join;
	double miter = -1;
};

// The stroke type name as the segment drawing compares it: lower case, a
// leading "canned" removed.
cstring normalize_stroke_type(const cstring& name);

// The widths of the lines of a stroke type of weight w, from the first side
// over the centre to the second side. lines says which are drawn: bit 1 the
// first outer line, bit 2 the centre line, bit 4 the second outer line.
// rotation (degrees) chooses the sides of "thickthin" and "thinthick". One
// centre line of width w for every type that is not composed of lines.
struct stroke_lines {
	unsigned lines = 2;
	double t1 = 0, t2 = 0, t3 = 0;
};
stroke_lines get_stroke_lines(const cstring& normalizedType, double w, double rotation);

// True for the dashed types ("dashed", "dash4x4", "dash3x2", "dash_long").
bool is_dashed_stroke(const cstring& normalizedType);
// True for the dotted types ("dot", "japanesedots").
bool is_dotted_stroke(const cstring& normalizedType);

// Fills a circle of radius centred on (x, y) with the current fill colour,
// as a kit path object. Nothing for a null p.
void draw_circle(PDF* p, double x, double y, double radius);
