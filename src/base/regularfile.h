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
// The checked read: a file taken in whole (data-pool and configuration
// XML, documents, options files, the HTML head, images, recorded answers) is
// read only when it is a regular file whose size, taken from the opened
// descriptor, is within a bound (VOMRA_LIMIT_XML_BYTES of base/runlimits.h
// unless the caller names another); a larger file is refused before a byte
// is read. Only the size
// the file had when it was opened is read, so that a file that grows while
// it is read (or a device swapped in) cannot make the read endless.
//
// Threads: any.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/runlimits.h"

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

// Opens the regular file path for reading as open_read does, and takes its
// size from the opened descriptor: the descriptor with size set, or -1 with
// errno set as check() answers it, or EFBIG when the file holds more than
// most bytes (nothing is read then).
int open_sized(const std::string& path, int64_t most, size_t& size);

// Reads the size bytes of a descriptor of open_sized into data (room for
// size bytes) and closes it. got is the count read: less than size only when
// the file was cut while it was read. 0, or the error number of a failed
// read.
int read_sized(int fd, char* data, size_t size, size_t& got);

// The checked read: the whole regular file path in out (replacing what it
// held), when it holds at most most bytes (the run's limit xml_bytes when
// most is 0 or less). 0, or an error number: check()'s, EFBIG for a larger
// file, or that of a failed read; out is empty after an error.
int read_all(const std::string& path, std::string& out, int64_t most = 0);

// The same bounded by the run's limit which.
int read_all(const std::string& path, std::string& out, run_limit which);

// The reason of an error of check(), open_sized or read_all for a message:
// "it is a folder", "it is not a regular file", "it is larger than N bytes
// (VOMRA_LIMIT_...)" with the value and name of the limit which the read was
// bounded by, or the system's text of the error.
std::string reason(int error, run_limit which = run_limit::xml_bytes);

}  // namespace regular_file
