#pragma once
// What a PDF export writes after the file on request (--metadata): page
// previews (flag 16) beside the document, or the metadata folder with its
// archive (flag 1; 2 adds the previews of the product groups, 4 zips the
// folder into the archive and removes the folder after, 8 puts both
// beside the document as "<name>.vezi.meta" instead of beside the PDF as
// "<pdf>.metadata"). The document's export calls it once the PDF file is
// closed.
//
// Messages: "Writing metadata '%s'." and "... done successfully." go to
// standard output; failures are error alerts. Nothing here changes the
// export's result.
//
// Failure: a failing group preview deletes the metadata folder and ends the
// step; a failing archive deletes the folder. Page previews that fail are
// left out silently.
//
// Threads: main thread only.

#include "sdk/sdktypes.h"

class cdocument;

namespace batch {

// The metadata step of doc's export (fPDFPath is the written PDF) for the
// --metadata flags.
void write_export_metadata(cdocument& doc, int32 flags);

}  // namespace batch
