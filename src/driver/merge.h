#pragma once
// New PDF files made of the pages of existing ones, through the kit's page
// import: partial PDFs (a row of pages side by side, or a clipped part of one
// page) for preview images, and merge schedules (-m), an XML list of PDF files
// and page ranges composed into one output PDF at the end of a run.
//
// A merge schedule:
//   <parts>
//     <part path="SELF" pages="1-"/>
//     <part><path>$HOME/covers.pdf</path><pages>2</pages></part>
//   </parts>
// Each part names a file (path macros allowed) or SELF (the PDF this run
// wrote) and a page range (parse_page_range); a part that lacks either value
// is not part of the schedule. The pages go into the output in schedule
// order, each output page the size of its source page as a viewer shows it
// (turned by /Rotate), carrying the source's bleed, trim and art boxes.
//
// Output: the kit writes every PDF to a temporary file beside its target and
// renames it over the target only when the whole document is written, so a
// merge that fails leaves the file at the output path as it was: the run's
// own PDF (which the merged PDF replaces on success) survives any failure,
// and a schedule may name the output file itself as a source (its pages are
// read before the rename).
//
// Failure: result codes, never exceptions (the kit's are caught here).
// Threads: main thread only (reads gArgs; the partial-PDF counter is
// process-wide).

#include "base/cstring.h"
#include "sdk/pmrect.h"

class cdocument;

namespace helpers {

// The pages a page-range text takes from a file of pageCount pages:
//   "n"               page n
//   "a-b"             pages a to b; b less than a: page a alone
//   "a-", "a-0"       pages a to the last page
// Numbers read like the base library's string-to-number conversion: leading
// blanks, an optional sign, then digits; a value without a leading number
// counts as 0, and what follows the numbers is ignored. Page numbers outside
// 1 to pageCount are kept as they are (the merge reports them as pages not
// found), so "x" takes page 0, "-1" page -1, and "3-9" of five pages fails
// at page 6 rather than taking fewer pages than asked for.
struct page_range {
	long first = 0;
	long last = 0;
};
page_range parse_page_range(const cstring& pages, long pageCount);

// Writes the pages of doc's PDF to outfile: clipping equal to kZeroRect
// takes numPages pages from the 0-based page pageNum (only those that exist)
// side by side on one page as wide as all of them and as high as the
// highest; otherwise the part clipping (points, from the top left corner of
// page pageNum, y down) of that page becomes a page of the rectangle's size.
// The pages come from the PDF of the export whose metadata step asks
// (fPreviewPDF); otherwise the document as it stands is first exported to
// "$CACHE/tmp_previews/<pid>_<n>.pdf", which stays in the cache folder (its
// fPDFPath stays the PDF it was last exported to). firstPageSize receives the width and height
// of the written PDF's first page. 0, -1, or the export's non-zero result;
// reports nothing.
long create_partial_pdf(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	PMPoint& firstPageSize);

// Runs the merge schedule of gArgs->merge (nothing, 0, when it is empty).
// voutpath holds this run's PDF (possibly empty) on entry; the output is
// voutpath, else gArgs->outpath, and is stored back into voutpath as soon as
// it is known. 0 on success (with the message "'<name>' with <n> pages
// successfully created."); otherwise, after the failure's error messages:
// 1115 no output path, -37 output folder, 1238 schedule missing or not XML,
// 906 output file, -43 sub file missing, 907 sub file not readable as PDF
// (damaged, encrypted), 1219 page not found or unreadable, or the kit's error
// number.
long do_merge(cstring& voutpath);

}  // namespace helpers
