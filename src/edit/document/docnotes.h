#pragma once
// Notes of documents (docnotes.cpp): export as notes XML, import from notes
// XML or the Text annotations of a PDF, the notes' PDF settings.
//
// Failure: 201 no document, -43 a missing input, -48 a folder as notes XML,
// -39 a PDF the kit cannot read, -1 notes XML that cannot be parsed or a
// failed write, -1301 a folder at the export path.

#include "base/cstring.h"
#include "sdk/uid.h"

// The notes' PDF settings (gPDFNotesFont ...) belong to the notes' PDF
// writer (document/vezi_annotation.h).

namespace document {

// The notes XML of the Text annotations of a PDF (a "notes" root, maybe
// without notes); -39 when the kit cannot open it.
ErrorCode get_notes_from_pdf(cstring& notes, const cstring& pdffile);
// Into *result when given, else into the file path (flags 4 or an empty
// path: the ".xml" file beside the document), replaced only when complete.
ErrorCode export_notes(const UIDRef& docRef, const cstring& path, cstring* result, int32 flags);
// From the XML text, else from a PDF (path "pdf": the one beside the
// document, or a path ending in ".pdf"), else from the notes XML file
// (flags 4 or empty path: beside the document). Flags bit 2 removes the
// document's notes first; imported notes are numbered after the others.
ErrorCode import_notes(const UIDRef& docRef, const cstring& path, const cstring& text, int32 flags);

// The rich text (XHTML) of a PDF note made ready for the HTML conversion:
// everything before the first paragraph cut, html and body tags removed,
// style attributes closed with ";", character references as tagged-text
// escapes, a leading paragraph followed by others dropped, doubled paragraph
// ends folded. Bounded by the input's length.
cstring prepare_html(const cstring& str);

}  // namespace document
