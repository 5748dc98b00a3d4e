#pragma once
// kit_rule.h: the record of the last line PDF_stroke_line and PDF_stroke_rule
// wrote, by which a line of the same values is written at once (pdf_api.cpp).

#include "pdfkit/kit_canvas.h"
#include "pdfkit/pdf_api.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace pdfkit {

// What PDF_stroke_line writes behind a line's path; the restores it ends with.
inline constexpr std::string_view kLineEnd = "S\nQ\nQ\n", kRestores = "Q\nQ\n";

// The values of the last line PDF_stroke_line wrote through its steps, the
// look of the canvas it found (canvas::line_look) and what the steps wrote
// before the path. A line of the same values, line options that give line
// values only and a device colour, on a canvas of that look, writes the same
// with its own path: it is written so at once.
struct repeated_line {
	bool known = false;
	const PDF* p = nullptr;
	canvas::line_look look;
	int gstate = -1;
	std::string options, space;
	double values[5] = { 0, 0, 0, 0, 0 };  // the colour's, the width
	std::string before;
	// Where the canvas' content ended after the line (content only grows:
	// a line that finds it so finds nothing written after it) and the look
	// the line left: look when it was written at once, else after.
	size_t end = 0;
	bool leftLook = false;
	canvas::line_look after;

	// Whether text (ended by its NUL) is kept; read no further than the
	// first difference, and no text is measured first.
	static bool same_text(const char* text, const std::string& kept)
	{
		return std::strncmp(text, kept.c_str(), kept.size() + 1) == 0;
	}
	// Whether a line of these values is the line's, on a canvas without a
	// path: the numbers first, the texts last.
	bool same(const PDF* p_, const canvas& cv, int gstate_, const char* options_, const char* space_,
		const double (&values_)[5]) const
	{
		return known && p_ == p && gstate_ == gstate && space_ && std::equal(values_, values_ + 5, values) &&
			!cv.in_path() && same_text(options_, options) && same_text(space_, space);
	}
	bool repeats(const PDF* p_, const canvas& cv, int gstate_, const char* options_, const char* space_,
		const double (&values_)[5]) const
	{
		return same(p_, cv, gstate_, options_, space_, values_) && cv.has_look(look);
	}
	// Whether a line of these values can be stroked in the states of the
	// line before: nothing written after it and the canvas' look what the
	// line left.
	bool joins(const PDF* p_, const canvas& cv, int gstate_, const char* options_, const char* space_,
		const double (&values_)[5]) const
	{
		const std::string& ops = cv.ops();
		return known && ops.size() == end && end >= kLineEnd.size() &&
			std::memcmp(ops.data() + end - kLineEnd.size(), kLineEnd.data(), kLineEnd.size()) == 0 &&
			same(p_, cv, gstate_, options_, space_, values_) && cv.has_look(leftLook ? look : after);
	}
	// Whether the line from e[0], e[1] to e[2], e[3] of the values of the
	// line kept, right after it, joins it: it does when the line was kept
	// by the call before of these values.
	bool follows(const PDF* p_, const canvas* cv, const double* e) const
	{
		return cv && known && p_ == p && end == cv->ops().size() && !cv->in_path() && finite(e);
	}
	static bool finite(const double* e)
	{
		return std::isfinite(e[0]) && std::isfinite(e[1]) && std::isfinite(e[2]) && std::isfinite(e[3]);
	}
	// Strokes n lines (4 numbers a line: x1, y1, x2, y2) in the states of
	// the line before, before their restores.
	void join(canvas& cv, const double* ends, size_t n)
	{
		cv.ops().resize(cv.ops().size() - kRestores.size());
		cv.write_lines(ends, n, kLineEnd.substr(0, kLineEnd.size() - kRestores.size()), kRestores);
		end = cv.ops().size();
	}
};

}  // namespace pdfkit
