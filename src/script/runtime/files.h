#pragma once
// The file:: built-ins: files through handles (open, read, write, close),
// tests and waiting, path parts, copying, moving, renaming and removing,
// folder listings, zip archives, file dates, MD5 digests and PDF page counts.
//
// Paths: every path text is read as a cfile (a path macro at its start
// expanded, backslashes turned into "/", ".." folded); a relative path is
// taken against the working folder, so that folders can be made for it and a
// file beside it is beside it.
//
// Handles: file::open registers the open file with the run as an entry of the
// kind kTypedAlloc; read, write, read_str and close take it back only when
// the argument names such an entry of this module, so a number, a stale
// handle or another object reads as missing (0). A file a script leaves open
// is closed when its run ends. Writing with "w" goes to a temporary file
// beside the target that takes its place when the handle is closed: a failed
// write leaves the old file.
//
// Bounds: file::read writes at most the bytes the script's buffer holds,
// file::write at most the bytes of the text.
//
// Archives run the zip and unzip programs with an argument list (never a
// shell) through cfile::zip and cfile::unzip. The PDF page count searches the
// file's bytes as they are, so binary streams do not hide the page tree.
//
// Failure: no row ends the script; the result codes are those of each row
// (0, -1, -2, -37, -38, -43, -48, -50, -108, 1115, 1116, system error
// numbers, the tools' wait statuses).
//
// Threads: main thread only.

#include <string>

#include "base/cfile.h"
#include "base/cstring.h"
#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kFileRows;

// A script path as a cfile: macros expanded, a relative path taken against
// the working folder.
cfile script_file(const std::string& path);

// The page count of a PDF file, or -1 (empty), -2 (no count found), -37 (the
// name does not end in ".pdf", any case), -38 (cannot be read), -43 (missing),
// -48 (a folder), -108 (no memory for the content).
long pdf_count_pages(const cstring& path);

// The MD5 digest of a file's bytes as 32 lower-case hex digits; empty for a
// missing path or a file that cannot be read.
std::string file_md5(const cstring& path);

}  // namespace script
