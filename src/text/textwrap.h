#pragma once
// Text wraps: the frames of a page that push the text of a text frame aside,
// turned into the kit's wrap option of a text-flow fit. The members that do
// it are ctextmodel::get_textwraps and ctextmodel::create_textwraps
// (textwrap.cpp); the geometry rules below have no state and are shared with
// the tests.
//
// Coordinates are page coordinates, y growing downwards; a rectangle is
// (left, top, right, bottom). Wrap offsets are a frame's wrap margins in a
// PMRect_: left, top, right and bottom offset.

#include <vector>

#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmrect.h"

class chierarchy;
class cpage;
class clipinfo;
class ctextmodel;
class ctextwrap;
typedef struct PDF_s PDF;

namespace textwrap {

// The side a wrap lets text flow on, with the binding sides made concrete
// by the type of the wrap frame's page (0 left page, 2 right page; any
// other value, also -1 for no page, gives both sides). "Largest line"
// flows on both sides (the caller warns). Sides as ctextwrap::side.
int32 concrete_side(int32 side, int32 pageType);

// The one-sidedness of a contour for a concrete side: 1 (the contour
// reaches to the right) for the left side, 2 for the right side, else 0.
int32 lean_of(int32 side);
// Whether a stored wrap mode pushes text away: the modes 1 to 8; none and
// values outside the modes (scripts store a mode without a range test) do
// not.
bool wraps(int32 mode);

// The rectangle text keeps out of for a box wrap of mode (ctextwrap::mode):
// outer is the wrap frame's outer box, text the text frame's box. The top
// and bottom offsets count one point less. A band (jump object) spans the
// text box's width and reaches one point below the frame; jump to next
// frame (column) reaches to the text box's bottom; a box wrap on one side
// reaches to the text box's edge on the other side.
PMRect_ box(int32 mode, int32 side, const PMRect_& outer, const PMRect_& text, const PMRect_& offsets);

// The distance of a contour from the frame's shape: half the difference of
// the outer and the stroke box widths (the stroke's outer half) plus the
// top offset.
double contour_distance(const PMRect_& outer, const PMRect_& stroke, double topOffset);

// The kit's load options that trace the outline of the content of the
// image of a wrap frame with wrap settings tw and the image's own clipping
// settings clip: its alpha channel for wrap type alpha (and for "same as
// clipping" when the image is clipped by an alpha channel), its edges for
// edge detection; empty for the other types. The threshold and the holes
// flag of the wrap settings go along.
cstring trace_options(const ctextwrap& tw, const clipinfo& clip);

// The wrap outline of a traced content outline: traced is a kit path in
// page coordinates (its sub paths start at "move" points), cut to the box
// clip (the frame's visible part), reaching out to the far side for lean 1
// (right) or 2 (left), and offset by distance. A new kit path in page
// coordinates, -1 when nothing is left (traced itself is not deleted).
int traced_outline(PDF* p, int traced, const PMRect_& clip, double distance, int32 lean);

// " wrap={ boxes={...} paths={...} fillrule=winding}" from the entries
// (each with its leading blank); empty when there are none.
cstring option(const cstring& boxes, const cstring& paths);

// The text shape of frame: its own outline inset by its left inset
// (ownOutline set), else the rectangle with its corner effects; -1 for a
// plain rectangle. The caller deletes the path.
int shape_path(PDF* p, chierarchy* frame, bool& ownOutline);

// The top of frame's inner box as its text sees it: a mirrored frame's box
// moves up by its height.
double text_top(chierarchy* frame);

// The width of one of frame's columns when the text has inner points across
// its insets (all of inner for a frame of one column).
double column_width(const chierarchy* frame, double inner);

// Bottom alignment in a shaped frame or around wraps: the largest offset,
// up to most (what a rectangular measure leaves below the text), by which
// the fit box of frame's first column can move down with all of story's
// flow still placed inside the shape and around the wraps (to a quarter
// point). most itself for a plain rectangle without wraps; 0 when even the
// top position does not hold all text. Blind fits of the flow (from its
// start) on p.
double bottom_offset(ctextmodel& story, PDF* p, chierarchy* frame, double most);

// The wraps of one column fit of a text frame (create_textwraps), held
// until the fit is done: the kit paths made for them are deleted with it.
// With report set (the drawing pass, not a measure) a wrap frame that is
// turned or skewed is filed as an export problem of the document (once per
// text frame), and so are partly overlapping wraps of a shaped frame.
class fit {
public:
	fit(ctextmodel& story, PDF* p, chierarchy* frame, bool report);
	~fit();
	fit(const fit&) = delete;
	fit& operator=(const fit&) = delete;
	// The wrap option of a rectangular fit box; empty without wraps.
	const cstring& option() const { return fOption; }
	// The wrap option of a frame with the text shape path (shape_path) for
	// a fit box whose top is top: text inside the shape and outside the
	// wraps that lie wholly inside the text frame.
	cstring shape_option(int path, bool ownOutline, double top) const;

private:
	PDF* fP;
	chierarchy* fFrame;
	bool fReport;
	LongintList fPaths;
	cstring fOption, fContainedBoxes, fContainedPaths;
	bool fPartial = false, fRotated = false;
};

// While a page draws its items (cpage::export_), the frames of a page that
// push text aside (a wrap mode that wraps, also when inverted) are collected
// once per page, in page order with the members of a group after it, at the
// first text frame that asks; ctextmodel::get_textwraps then looks only at
// them (none when no frame of the page wraps), instead of at every frame of
// the page for every text frame. Without a scope every call walks the page.
// The items of a page must not be added, removed or given another wrap mode
// while a scope is open. Scopes nest; the collections go with the outermost.
class page_scope {
public:
	page_scope();
	~page_scope();
	page_scope(const page_scope&) = delete;
	page_scope& operator=(const page_scope&) = delete;
};

// The frames of page that push text aside, as page_scope collects them: the
// kept collection within a scope, else a new walk of the page.
std::vector<chierarchy*> wrapping_frames(cpage* page);

}  // namespace textwrap
