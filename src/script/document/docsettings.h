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

}  // namespace document
