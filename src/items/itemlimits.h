#pragma once
// Work limits of the drawing of one page item, and the checks that keep
// values a document gives out of the PDF kit when they cannot be drawn.
//
// A page item costs a bounded number of path operations whatever its values
// say: a dotted line draws at most kMaxMarksPerLine dots as shapes of their
// own, beyond that the dots become a dash pattern of round caps, and a
// pattern that would repeat more than kMaxPatternRepeatsPerLine times on one
// line (dots or dashes) is drawn as a solid line. Offset outlines flatten a
// round join into at most kMaxArcStepsPerCircle steps per full turn. Every
// simplification says so once per item (item_limit_scope, note_simplified).
//
// A page has budgets of its own over all its items, so that many strokes
// cost no more than a few long ones: beyond kMaxMarksPerPage dot shapes the
// further dotted strokes of the page become dash patterns, and beyond
// kMaxPatternRepeatsPerPage pattern repeats the further dashed and dotted
// strokes are drawn solid. The budgets start afresh with every PDF page
// (page_limits_reset); a page says once that it ran out
// (note_page_simplified). A PDF document has the same two budgets over all
// its pages (document_marks, document_repeats of base/runlimits.h; they
// start afresh with document_limits_reset), so that a thousand dotted
// strokes cost about as much spread over many pages as on one; a document
// says once that it ran out.
//
// Values: a page item whose numbers (box, transformation, path points,
// stroke weight, miter, tints, corner radii, colour values, insets) are not
// finite or lie beyond kMaxItemValue is refused: check_item_values names
// the first such value, and the export skips the item with an export
// problem instead of handing the value to the kit.

#include "base/cstring.h"

class chierarchy;

// Dots drawn as separate filled circles on one straight stroke.
constexpr long kMaxMarksPerLine = 2000;
// Repeats of a dash or dot pattern on one straight stroke or outline before
// it is drawn solid.
constexpr double kMaxPatternRepeatsPerLine = 100000;
// Dots drawn as separate filled circles on one page, over all its items.
constexpr long kMaxMarksPerPage = 20000;
// Repeats of dash and dot patterns on one page, over all its items.
constexpr double kMaxPatternRepeatsPerPage = 2000000;
// Steps of a round join of an offset outline per full turn.
constexpr double kMaxArcStepsPerCircle = 720;
// Cells along the longer side of the grid on which the outline of an
// image's content is traced for a text wrap (alpha channel or edge
// detection): the outline follows the content to within a cell, and its
// cost stays bounded by the grid, not by the image's pixels.
constexpr long kMaxWrapTraceCells = 128;
// The largest magnitude of any number of a page item (points, degrees,
// factors): a billion points lie far outside every page a PDF can have.
constexpr double kMaxItemValue = 1.0e9;

// The item's name in messages: "frame <uid>" and " '<name>'" when it has one.
cstring item_label(const chierarchy* item);

// Marks the item whose drawing runs while the scope lives (scopes nest for
// group members); note_simplified reports to the item of the innermost one.
class item_limit_scope {
public:
	explicit item_limit_scope(const chierarchy* item);
	~item_limit_scope();
	item_limit_scope(const item_limit_scope&) = delete;
	item_limit_scope& operator=(const item_limit_scope&) = delete;

private:
	const chierarchy* fPrevItem;
	bool fPrevReported;
};

// One warning line per item and drawing: "<item>: <what>" (what says what
// was simplified and how). Later calls for the same item say nothing; with
// no scope open the line names no item.
void note_simplified(const cstring& what);

// A new PDF page begins: its budgets are full and it has said nothing.
void page_limits_reset();
// A new PDF document begins: its budgets are full and it has said nothing.
void document_limits_reset();
// Takes n dot shapes (n pattern repeats) from the page's and the document's
// budgets: true when they fit both, false (nothing taken) when they do not.
bool take_page_marks(long n);
bool take_page_repeats(double n);
// take_page_repeats; when they do not fit, the page says once that its
// further patterns are drawn solid.
bool take_page_pattern(double repeats);
// Whether the budget that last ran out was the document's, and where it
// lies for messages: "in the document" or "on the page".
bool document_budget_out();
const char* budget_scope();
// One warning line per page and kind: "<item>: <what>" naming the item
// that first ran out of a page budget; later calls on the same page with
// the same what say nothing (per document when the document's budget ran
// out).
void note_page_simplified(const cstring& what);

// 0 when every number of the item is finite and within kMaxItemValue;
// otherwise -1 and why names the first value that is not ("stroke weight is
// not a number", "box left is out of range (1e+300)", ...). Group members
// are checked when they are drawn.
int check_item_values(chierarchy* item, cstring& why);
