#pragma once
// Preview images of document parts for the batch previews: the chosen
// pages go into a partial PDF in the cache folder (as helpers::make_image
// makes it), which is offered to the user script pdf2image first and is
// otherwise rasterised by poppler's pdftocairo (started from an argument
// list, never through a shell). pdftocairo writes PNG, JPEG and TIFF; any
// other format goes to helpers::make_image's standard tool.
//
// The image reaches outfile through the safe-write helper: a failed
// rasterisation keeps an earlier file of that name.
//
// Failure: -1 without document; the non-zero result of create_partial_pdf;
// otherwise 0 or the status of the tool (the error number when the image
// cannot be written). Nothing is reported, except a preview whose
// rasterisation passes preview_page_seconds (base/runlimits.h): it is
// skipped with the error "The preview of page %ld of '%s' was not drawn
// within %lld s (VOMRA_LIMIT_PREVIEW_PAGE_SECONDS): skipped.". A later
// preview of the same pages of the same exported PDF in the run is skipped
// at once (a log line says so) with kPreviewTimedOut.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/pmrect.h"

class cdocument;

namespace helpers {

// The result of a preview skipped for its time: the wait status of a
// conversion ended by its time limit (timeout's exit code 124).
constexpr long kPreviewTimedOut = 124 << 8;

long make_preview_image(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha);

// pdftocairo's switch of a format ("-png", "-jpeg", "-tiff"; jpg and tif
// are their short names, any letter case); empty for any other format.
std::string poppler_format_switch(const cstring& format);

}  // namespace helpers
