#pragma once
// PDF output set-up: the one place that makes kit objects, and the reading of
// the PDF preset (a ".joboptions" file) that the run settings name.
//
// A preset is a PostScript-style dictionary of "/Key value" pairs. It is read
// as bytes, without decoding; a key is found by a plain byte search for its
// text (leading slash included) and its value is what follows the first
// occurrence. Presets are referred to by path: gArgs->pdfsettings holds either
// a path or, for a name given in square brackets, the program folder +
// "/settings/pdfprofiles/" + name + ".joboptions". An empty path and "[]" mean
// no preset.
//
// The last preset read is cached (one entry, also for a failed read, so a
// failure is not retried while the same path is asked for). Each preset
// problem (missing, empty, unreadable) is shown once per run as an error
// alert. Preset problems never stop an export: the preset then contributes
// nothing and every key lookup answers false.
//
// Threads: main thread only; the cache is unguarded process-wide state.

#include "base/cstring.h"

typedef struct PDF_s PDF;

namespace helpers {

// A new kit object with no option set, owned by the caller (PDF_delete); null
// when the kit cannot make one. Reports nothing.
PDF* pdf_new();

// The identification text every PDF of the program carries as its Creator.
cstring creator_text();

// The preset text of path, or "" when there is no preset or it cannot be read
// (the problem is reported once). Repeated calls for one path are cheap.
cstring get_pdf_prefs(const cstring& path);

// True when the key text option occurs in settings. When value is not null the
// value after the key is parsed into it; value must point to the key's kind:
//   bool     "/IncludeBookmarks" "/IncludeHyperlinks" "/IncludeInteractive"
//            "/IncludeLayers" "/IncludeProfiles" "/UseDocumentBleed"
//            "/AddCropMarks" "/AddBleedMarks" "/AddRegMarks" "/AddColorBars"
//            "/AddPageInfo" (set only when the first token is a word: true
//            exactly for "true")
//   PMRect_  "/BleedOffset" ([top left bottom right], written only when all
//            four numbers and both brackets are there)
//   double   "/MarksOffset" "/MarksWeight" (only when a number follows)
//   int32    "/ConvertColors" "/UntaggedCMYKHandling" "/UntaggedRGBHandling"
//            (0, then the number of "/Word" when the word is a colour choice)
//   cstring  "/DestinationProfileName" (the PostScript string up to the line
//            end, without its parentheses; "" when no line end follows)
// Other keys are only tested for presence.
bool get_pdf_pref(const cstring& settings, const cstring& option, void* value);

// Whether the kit (version 9.2.0 by its interface) is at least the given
// version.
bool is_at_least_pdf_version(long major, long minor, long revision);

// Forgets the cached preset and the problems already reported (for tests).
void reset_pdf_prefs();

}  // namespace helpers
