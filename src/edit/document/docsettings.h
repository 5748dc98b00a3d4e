#pragma once
// Document-wide settings: the transparency blending space and the sorted
// style names (docsettings.cpp, with the rows that answer fixed codes).

#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

namespace document {

// 1 rgb, 2 cmyk, 0 anything else; -1 without document.
int32 get_blendingspace(const UIDRef& docRef);
// 1 rgb, 2 cmyk, any other value clears the space. 0; -1 without document.
ErrorCode set_blendingspace(const UIDRef& docRef, int32 space);
// The order of style names: case ignored, "[" and "]" count as blanks; "-"
// and the "Empty" text (and null) are neither less nor greater.
bool sortByAlpha(const cstring* a, const cstring* b);
// Empties li (deleting its strings) and fills it with the sorted names of
// the style list listName ("parastyles", "charstyles", "objstyles",
// "tablestyles", "cellstyles", any case); other names leave it empty.
void get_styles(const UIDRef& docRef, const cstring& listName, StringList* li);
// Freezes the layout for an exchange of the black film: every row of every
// table of the document's frame stories (ordered by their lowest frame UID)
// gets its current height as height, minimum and maximum, then
// every page item outside groups is locked. 0; the first error of a row
// resize or a lock ends the work with that error; 114 without document.
ErrorCode schwarzfilmtausch(const UIDRef& docRef);
// Copies the document's registered RGB and CMYK profiles into
// folder/rgb/NAME.icc and folder/cmyk/NAME.icc (":" and "/" of the name as
// "_"; through a temporary file renamed at the end) and, with xmlFile,
// registers each there (made from the empty registry when missing) with its
// type, ICC version (3 before version 4, 4 for version 4 or a profile that
// cannot be read, -1 for a copy that cannot be opened) and new path.
// 0 after a copy or the XML file made, -1 nothing done, 201 no document,
// -108 the XML file cannot be read, else the file error of making the XML file
// or of the copy (which ends the work).
ErrorCode export_color_profiles(const UIDRef& docRef, const cstring& folder, const cstring& xmlFile);

}  // namespace document
