#pragma once
// Export problems: what an export met that does not stop it (missing images,
// undefined colour profiles, overset text, ...). Producers record them on the
// document (cdocument::add_export_error, cdocument::missing_image); the
// export driver reports them in one block when the export ends. The members
// live on cdocument (cdocument.h); this header names the report texts so
// that producers and tests share them.

namespace exportproblems {

// Heads of the problem report.
extern const char* const kOneWarning;       // "Export warning"
extern const char* const kManyWarnings;     // "%d export warnings"
extern const char* const kOneMissingImage;  // "Missing image"
extern const char* const kManyMissingImages;  // "%d missing images"

}  // namespace exportproblems
