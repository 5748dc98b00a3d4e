#pragma once
// The tag names of tagged text that the renderer reads, and the filter that
// strips every other tag from a tagged text before it goes into an XML
// report or a saved document.
//
// The list holds 272 names in a fixed order, the empty name among them (a
// tag with an empty name counts as supported); names are compared byte for
// byte, with case.
//
// The filter has two forms. The report form keeps exactly the tags of the
// list. The form of saved documents keeps, beside them, every tag the text
// model reads (its tag-name table, text/ctext.h): the list lacks some of
// those ("cStrikethruTint", "numShouldRestart" ...), and dropping them would
// lose formatting on every save.
//
// Ownership: the list belongs to this file and lives until the program ends.
// Failure: none. Threads: main thread only (the first call fills the list).

#include <vector>

#include "base/cstring.h"

// The supported tag names; filled on the first call, never changed
// afterwards. Not owned by the caller.
const std::vector<cstring>* get_supported_tags();

namespace server {

// Removes, in place, every tag whose name (the text between "<" and the
// first ":") is not supported; character escapes ("<0x...>") always stay.
// Until the first paragraph-style tag ("pStyle", "ParaStyle") a removed tag
// takes the line breaks (CR, LF) that follow it along. forVEZI: the form of
// saved documents (see above).
void remove_unsupported_tags(cstring& text, bool forVEZI = false);

}  // namespace server
