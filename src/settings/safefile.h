#pragma once
// Writing the driver's small output files (start and done markers, the PDF
// preset listing) so that a link or a half-written file can do no harm.
//
// The content goes into a new temporary file beside the target, created with
// O_CREAT | O_EXCL | O_NOFOLLOW (never through an existing name or a link),
// and is renamed over the target once every byte is written. The rename
// replaces a link standing at the target instead of writing through it, and a
// failed write leaves the old file as it was.
//
// Failure: 0 or the system's error number (EISDIR when a folder stands at the
// target); the temporary file never stays behind.
// Threads: any; no shared state besides a counter for temporary names.

#include <string>

#include "base/cstring.h"

// Creates every missing folder above the file path (path macros expanded).
// 0 or the error number of the folder creation.
int make_parent_folders(const cstring& path);

// Replaces the file at path (path macros expanded) by one holding content.
// The folder must exist (see make_parent_folders).
int write_file_replacing(const cstring& path, const std::string& content);
