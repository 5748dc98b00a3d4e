#pragma once
// Document export from scripts and from other modules: PDF export with a
// preset, a notes mode and a page selection (pdf_export), the format front
// end that exports only "pdf" (export_), the template file format answers
// and the unsupported bookmark function.
//
// Writing: the PDF goes to a temporary file beside its destination and is
// renamed over it only when the whole export succeeded (cdocument::
// export_to_doc), so a failed export keeps an older file at the path.
//
// Run settings: the PDF preset and the annotations switch are changed only
// for the length of one export and restored afterwards, also on failure.
//
// Failure: integer codes (0 success; -1 empty destination, -1301 a folder
// at the destination, -48 a kept destination, 201 no document, 213 an
// unsupported format, or the export's own code).

#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

class cdocument;

namespace document {

// The failures of an export: a format other than "pdf", a destination that
// is a folder, a file in the way (kept with fileflag 0).
constexpr ErrorCode kFormatNotSupported = 213;
constexpr ErrorCode kDestIsFolder = -1301;
constexpr ErrorCode kDestInTheWay = -48;

// UI flags of an export; the renderer has no user interface and ignores them.
enum ui_flags : int32 { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };

// The preset setting a preset argument stands for: "[name]" is
// <program folder>/settings/pdfprofiles/name, a complete path stays, any
// other name is <program folder>/name; the extension ".joboptions" is added
// when missing. An empty preset answers the current one (current).
cstring preset_setting(const cstring& preset, const cstring& current);

// The default destination of a document: its folder, its name without
// extension and ext (".pdf", or "" for a package).
cstring default_destination(const cdocument& doc, const char* ext);

// Exports the document into the PDF file path (1-based pages of indexes;
// empty: every page). scope and uiflags are accepted and not used.
ErrorCode pdf_export(const UIDRef& docRef, int scope, LongintList& indexes, const cstring& path,
	const cstring& pdfProfile, int32 uiflags, int32 exportNotes);
// The format front end: checks the destination (-1301 folder, -48 kept
// with fileflag 0), makes its folders and exports "pdf"; other formats 213.
ErrorCode export_(const UIDRef* docRef, const cstring& destPath, const cstring& format, const cstring& profile,
	int32 uiflags, int32 fileflag, uint32 export_flags, int32 exportNotes);

// The template file format: "indd", creator "InDn", product 0.
void get_format_ext(int32& formatID, cstring& ext, uint32& type, uint32& creator, int16& productID);
// Format 1, product 0 for every name.
void get_format_from_ext(const cstring& name, int32& formatID, int16& productID);
// Not supported: an alert; -1.
ErrorCode bookmark();

}  // namespace document
