#pragma once
// What the text variables ask of pages and page items: the last page of a
// section, the frames of a page in reading order, the frames lying over a
// frame, and the text of a story in a paragraph or character style.
// Lists hold page items of the document (not owned).

#include <vector>

#include "base/cstring.h"
#include "sdk/sdktypes.h"

class cdocument;
class cpage;
class chierarchy;
class ctextmodel;

namespace textvariables_items {

// The 0-based position of the last page of the section of the page at
// index: the pages behind it are counted while they belong to the same
// section. Looked up once per section start and numbering stamp.
int32 last_page_of_section(cdocument* doc, int32 index);
// The page's items, the members of groups in place of the groups, by
// position: top to bottom, then left to right (inner boxes; tops closer
// than 1e-8 are one line; equal places keep their order). reversed: the
// other way round. Empty for a null page.
std::vector<chierarchy*> frames_by_position(cpage* page, bool reversed);
// The frame first, then every item of the pages of its spread (the members
// of groups in place of the groups) whose outer box meets or touches the
// frame's outer box, front first. Empty for a null frame or a frame on no
// page.
std::vector<chierarchy*> intersections(chierarchy* frame);
// The text of the first (first) or last paragraph of the story in the
// paragraph style styleName, without its paragraph end; "".
cstring para_match(ctextmodel* story, const cstring& styleName, bool first);
// The text of the first (first) or last range of the story in the
// character style styleName; "".
cstring char_match(ctextmodel* story, const cstring& styleName, bool first);

}  // namespace textvariables_items
