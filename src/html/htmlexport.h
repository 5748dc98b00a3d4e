#pragma once
// The HTML export of a document: one HTML file with CSS and positioning
// scripts, written instead of a PDF when the run's destination type is
// "html". cdocument::export_to_doc reaches export_to_file through the writer
// installed at start-up (cdocument::set_html_writer).
//
// Order of the file: the filled head (htmlhead.h), the border classes, the
// swatch variables, the style sheet (htmlstyles.h), the body start with the
// --htmlhead material, one block per page with its product groups and item
// boxes, the closing text.
//
// All writers append to the open htmlout, return 0 on success and log
// nothing of their own; lengths are points with four decimals, and points
// become pixels by the factor 1.3333 where pixels are written.
//
// Failure: the file is written beside the target and renamed at the end, so
// a failed export keeps the old file; the create or write error is answered.
//
// Threads: main thread only (the export counters and the reading-order sort
// are process-wide).

#include <vector>

#include "base/basetypes.h"
#include "sdk/pmrect.h"

class cdocument;
class cfile;
class cpage;
class chierarchy;
class LongintList;
class UIDList;

namespace html {

class htmlout;

// The whole HTML file; pages the 1-based page numbers to write (null: all).
ErrorCode export_to_file(cdocument& doc, const cfile& file, LongintList* pages);

// The ":root" block of swatch variables "--swatch-<uid>".
ErrorCode export_swatches(htmlout& out, cdocument& doc);

// One page block: its groups and the element of its frames without group.
// -1 when the page's document cannot be reached.
ErrorCode export_page(htmlout& out, cpage& page);

// One group element with its items and its placement script.
ErrorCode export_vomragroup(htmlout& out, cpage& page, const std::vector<chierarchy*>& items, bool isFirst,
	long lastGroup, const PMRect_& lastBBox);

// Sorts items in reading order: left first (a frame right of another's right
// edge comes after it) or top first; stable.
void sort_for_html(cdocument* doc, std::vector<chierarchy*>& items, bool leftFirst);

}  // namespace html
