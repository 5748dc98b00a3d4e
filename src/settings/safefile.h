#pragma once
// Writing the driver's small output files (start and done markers, the PDF
// preset listing): whole or not at all, as base/safewrite.h replaces files (a
// link at the path is written through to the file it names; a failed write
// leaves the old file and no temporary file).
//
// Failure: 0 or the system's error number (EISDIR when a folder stands at the
// target).
// Threads: any.

#include <string>

#include "base/cstring.h"

// Creates every missing folder above the file path (path macros expanded).
// 0 or the error number of the folder creation.
int make_parent_folders(const cstring& path);

// Replaces the file at path (path macros expanded) by one holding content.
// The folder must exist (see make_parent_folders).
int write_file_replacing(const cstring& path, const std::string& content);
