#pragma once
// The fixed texts of an exported HTML file: the head template with its
// metadata placeholders, basic styles and positioning scripts; the capture
// block; the border classes with the fix_border hook; the start of the body
// and the end of the file. Built once, never changed.
//
// Placeholders: "$TITLE$", "$DESCR$", "$AUTHOR$", "$KEYS$", "$GENERATOR$",
// "$COPYRIGHT$", "$REVISED$", "$DESIGNER$", "$JQUERY$" (the address of the
// script library) and "$HTML2CANVAS" in the head; "$WIDTH" in the capture
// block; "$CUSTOMERDATA" in the body start.
//
// Script contract (the calls the writers emit): place_frame, adjust_frame,
// adjust_frame_bottom, adjust_frame_left, adjust_frame_lefttop, fit_parent,
// enlarge_parent and fix_border; arguments are element ids and points.

#include <string>

namespace html {

extern const char* const kHtmlOpen;
extern const char* const kHtml2Canvas;
// The border classes (built on first use from the table of line types) and
// the fix_border hook.
const std::string& border_definitions();
extern const char* const kHtmlBodyStart;
extern const char* const kHtmlClose;

}  // namespace html
