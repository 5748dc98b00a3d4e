// Fuzz target of the built-in EXIF reader. Goal: any bytes end in a decoded
// record or an error text; nothing reads outside its buffers, leaks or
// loops. The input is read as a file from its first byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "items/exifreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	std::vector<uint8_t> copy(data, data + size);
	copy.push_back(0);  // fmemopen refuses an empty buffer
	FILE* f = fmemopen(copy.data(), size ? size : 1, "rb");
	if (!f)
		return 0;
	EXIFINFO info;
	std::memset(&info, 0, sizeof info);
	Cexif reader(&info);
	reader.DecodeExif(f);
	std::fclose(f);
	return 0;
}
