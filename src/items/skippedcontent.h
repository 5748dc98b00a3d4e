#pragma once
// Content of page items that this build does not draw yet: line ends (arrowheads);
// and the adornments the run asks for (-a). The drawing of every
// item notes what of it is left out (note_skipped_content); the end of an
// export records one warning a kind with the count and the first item
// (report_skipped_content), so a run that leaves something out does not
// pass as complete. The tally is process-wide and serves one export at a
// time (main thread).

class chierarchy;
class cdocument;

// Empties the tally (the start of an export).
void reset_skipped_content();
// Counts what the drawn item leaves out.
void note_skipped_content(const chierarchy* item);
// Records one export warning per kind met on doc (shown when the export
// problems are reported; written at once without a document), then empties
// the tally.
void report_skipped_content(cdocument* doc);
