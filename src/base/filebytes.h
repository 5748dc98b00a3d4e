#pragma once
// Reading a whole file into memory: the one reader for files taken in as
// they are (archives, recorded answers, side files, copied images). It reads
// through the checked read (base/regularfile.h): a FIFO, a device or a
// folder is not opened, a file over VOMRA_LIMIT_XML_BYTES is not read.
//
// Threads: any.

#include <string>
#include <type_traits>

#include "base/regularfile.h"

// The bytes of the regular file at path in out (a std::string or a byte
// vector), replacing what it held; false when the file is missing, is no
// regular file, is larger than the run's limit xml_bytes or cannot be read
// (out is then empty).
template <typename Bytes>
bool read_file_bytes(const std::string& path, Bytes& out)
{
	if constexpr (std::is_same_v<Bytes, std::string>) {
		return regular_file::read_all(path, out) == 0;
	} else {
		std::string bytes;
		const bool read = regular_file::read_all(path, bytes) == 0;
		out.assign(bytes.begin(), bytes.end());
		return read;
	}
}
