#pragma once
// Limits of the waits and sizes of one run: how long the program waits for
// a peer or a converter, and how much it accepts from one. A server renderer
// runs unattended, so every wait and every size that outside input or an
// outside peer decides is bounded here, next to the drawing limits of one
// page item (items/itemlimits.h).
//
// Each limit is a named setting with a sound default. The environment
// variable "VOMRA_LIMIT_<NAME>" (the name in capitals: a whole positive
// number) sets it for the run, so that a test can lower it; any other text
// leaves the default. The values are read once, at the first use.
//
// Network transfers (URL images, the asset store, SOAP exchanges):
//   connect_seconds        30          to connect to a peer
//   transfer_seconds       120         for a whole transfer or login, from
//                                      the connect on (not reset by bytes)
//   login_seconds          120         for all transfers of an asset-store
//                                      login together (its access check and
//                                      the pool files it loads)
//   answer_bytes           64 MiB      of an answer of the asset store
//                                      (kept in memory); a longer one fails
//   download_bytes         256 MiB     of one URL image written to the link
//                                      folder, or of one SOAP answer with
//                                      its attachments (and of a server
//                                      file of the cache read back to be
//                                      scrambled); a longer one fails
//   document_url_seconds   170         for all URL transfers (heads and
//                                      downloads) of one document together,
//                                      so that a run with them ends within
//                                      180 s
// A transfer that passes its time or size fails as a failed transfer does,
// and leaves nothing of itself on disk.
//
// Files read whole (data-pool and configuration XML, documents, options
// files, the HTML head), through the checked read of base/regularfile.h:
//   xml_bytes              1 GiB       of one such file; a larger one is
//                                      refused unread, with its name and
//                                      the setting's name
//   preset_bytes           4 MiB       of a PDF preset (-z, an options file of
//                                      a few kilobytes); a larger one is
//                                      refused unread in the same way
//   image_bytes            1 GiB       of one image file taken into memory
//                                      whole (an image's bytes, a blurred
//                                      branding image); a larger one is
//                                      refused unread in the same way
//
// External conversions (EPS and other converters of config/imgconv):
//   conversion_seconds     60          for one conversion
//   run_conversion_seconds 150         for all conversions of one run
//   preview_page_seconds   20          for the rasterisation of one preview
//                                      (a page or spread of --metadata or a
//                                      batch preview); a preview that takes
//                                      longer is skipped with a message
//                                      naming its page and this setting
//
// Documents:
//   call_file_pages        2000        pages the addSpreadOrPage calls of one
//                                      call file add together; the rest is
//                                      reported and not added
//   document_marks         20000       dot shapes of dotted strokes over a
//                                      whole PDF document
//   document_repeats       2000000     dash and dot pattern repeats over a
//                                      whole PDF document
//   document_warnings      100         export problems of one kind printed
//                                      for a document; the rest are counted
//                                      in one line
//   tidy_nesting           256         open tags html::tidy nests before the
//                                      deeper ones are dropped
//
// Threads: any (the values are read once, under a static initialiser).

#include <cstdint>

enum class run_limit {
	connect_seconds,
	transfer_seconds,
	login_seconds,
	answer_bytes,
	download_bytes,
	xml_bytes,
	preset_bytes,
	image_bytes,
	document_url_seconds,
	conversion_seconds,
	run_conversion_seconds,
	preview_page_seconds,
	call_file_pages,
	document_marks,
	document_repeats,
	document_warnings,
	tidy_nesting,
};

// The value of a limit for this run.
int64_t limit_of(run_limit which);

// The setting's name as the environment names it ("VOMRA_LIMIT_...").
const char* limit_variable(run_limit which);
