#pragma once
// URL hyperlinks on text ranges for scripts, and the readers of a hyperlink's
// name, destination, visibility and border look.
//
// A hyperlink is a pair of "Hyperlink" runs in a story (chyperlink start and
// end marks); its reference is the start mark's UID in the story's database.
// The start mark is also the hyperlink's destination here: there are no
// separate destination objects. A reference that names no start mark (the
// mark went with its text, the document was closed) reads as "no hyperlink".
//
// Failure: integer codes, never thrown; 1115 missing arguments or hyperlink,
// 200 no text model, 302 a range outside the text, 304 a null text
// reference, 1116 no database, 201 no document, -1 a hyperlink already covers
// the range or nothing was found.

#include <cstddef>

#include "base/cstring.h"
#include "sdk/uid.h"

class chyperlink;
class ctextmodel;

namespace hyperlink {

// The hyperlink ref names (its start mark); null for none.
chyperlink* query(const UIDRef& ref);

// Creates a URL hyperlink over [start, end) of textModel (start and end
// clamped to the text, see the .cpp); created gets the start mark's
// reference, or the null reference on failure. An empty name takes the
// range's first 32 characters (line breaks as blanks); a name is cut to
// 32 bytes at a character boundary. frame is only used to look for a
// hyperlink already covering the range.
long to_url(UIDRef& created, const cstring& name, const UIDRef& frame, ctextmodel* textModel, long start, long end,
	const cstring& url);
// Creates nothing: created becomes the null reference; 201 for a null
// document, else 0.
long create_urldest(UIDRef& created, const UIDRef& document);

cstring name(const UIDRef& ref);
// The hyperlink itself (its start mark serves as destination), or the null
// reference.
UIDRef destination(const UIDRef& ref);
bool visible(const UIDRef& ref);
// Width number 1 thin, 2 medium, 3 thick; style 1 dashed, else 0. -1 for
// no hyperlink (style untouched).
long borderwidth(const UIDRef& ref, long& style);
// Highlight number 0 to 3; -1 for no hyperlink.
long hilight(const UIDRef& ref);
// Sets the look: visible >= 0 the visibility, width >= 0 the width,
// hilight (clamped to 0..3) always, colour (a swatch UID, 0 unchanged),
// style >= 0 the line style. 1115 for a null reference, -1 for no
// hyperlink, else 0.
long appearance(const UIDRef& ref, long width, long hilight, UID color, long visible, long style);

// The hyperlink covering part of [start, end) of the story: the first start
// mark before end whose range reaches behind start; start and end then get
// its range. The null reference (positions unchanged) when there is none.
UIDRef get_source(ctextmodel* textModel, long& start, long& end);
// The same for the story of a frame (positions behind the primary text
// translated into its table cells); with start below 0, or a frame without
// text, the frame's own hyperlink.
UIDRef get_source(const UIDRef& frame, long& start, long& end);

// Width and style names to numbers: "Medium" 2, "Thick" 3, else 1;
// "Dashed" 1, else 0.
long width_number(const cstring& w);
long style_number(const cstring& s);

// s cut to at most n bytes without splitting a UTF-8 sequence.
cstring cut_utf8(const cstring& s, size_t n);

}  // namespace hyperlink
