#pragma once
// Font-face requests in inserted text: a cTypeface value beginning with "@"
// asks for the face of the font in force that has a weight ("Weight" and a
// number), an italic style ("Italic") and a stretch ("Stretch" and a
// number); "@" alone asks for the outer face (the insertion point's face, or
// the latest plain cTypeface value met on the walk). After an insertion the
// story is walked once and every request becomes a real face name through
// the font database.
//
// A request whose family the font database does not know gets the fallback
// face (the outer face, or "Regular"), a warning alert and, when the run has
// an end, marks around its text by gMarkMissingStyle: 0 none, 1 a colour
// tint, 2 tint and an RGB colour, 3 an underline. A request without a usable
// font stays as it is.

#include "base/cstring.h"

class ctextmodel;

namespace text {

// The marking settings (system::fontdb_mark_missing sets them): mode 0..3,
// tint (default 50) and the colour's components 0..255.
extern int gMarkMissingStyle;
extern double gMarkMissingStyleTint;
extern int gMarkMissingStyleRed;
extern int gMarkMissingStyleGreen;
extern int gMarkMissingStyleBlue;

// Resolves every face request of story; outerFace is the face at the
// insertion point ("" for none).
void resolve_face_requests(ctextmodel* story, const cstring& outerFace);

// A request's weight (100..900, 1000 when not given), italic bit and stretch
// (-4..4, 5 when not given).
void parse_face_request(const cstring& request, int& weight, int& italic, int& stretch);

}  // namespace text
