#pragma once
// regularfile: opening files named from outside (documents, scripts, command
// lines) for reading without being stopped by what they are. A FIFO blocks
// an open until a writer comes, a device may never end, a folder cannot be
// read as a file: every reader of such a path checks it here first, before
// anything opens it.
//
// Links are followed (a link to a regular file is a regular file). The check
// is done twice: by stat before the open, so that nothing else is ever
// opened, and by fstat on the opened descriptor (opened with O_NONBLOCK, so
// that a FIFO swapped in between cannot block), so that what is read is what
// was checked.
//
// Threads: any.

#include <cstdio>
#include <string>

namespace regular_file {

// 0 when path names a regular file; otherwise an error number: that of
// stat (ENOENT, EACCES, …), EISDIR for a folder, EINVAL for a FIFO, device
// or socket. Opens nothing. The look is watched_stat's (base/watchedstat.h).
int check(const std::string& path);

// Opens the regular file path for reading (close-on-exec, blocking reads).
// The descriptor, or -1 with errno set as check() answers it.
int open_read(const std::string& path);

// The same as a stdio stream in binary mode; null with errno set.
std::FILE* fopen_read(const std::string& path);

// The reason of an error of check() for a message: "it is a folder",
// "it is not a regular file" or the system's text of the error.
std::string reason(int error);

}  // namespace regular_file
