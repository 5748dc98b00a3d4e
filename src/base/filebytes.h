#pragma once
// Reading a whole file into memory: the one reader for files taken in as
// they are (archives, recorded answers, side files, copied images).
//
// Threads: any.

#include <fstream>
#include <iterator>
#include <string>

// The bytes of the file at path in out (a std::string or a byte vector),
// replacing what it held; false when the file cannot be opened or a read
// fails (out then holds what was read).
template <typename Bytes>
bool read_file_bytes(const std::string& path, Bytes& out)
{
	std::ifstream in(path, std::ios::binary);
	if (!in) {
		out.clear();
		return false;
	}
	out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}
