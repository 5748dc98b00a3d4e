// Fuzz target of the checked read of files taken in whole (base/regularfile.h)
// and of the XML file reading behind it (cxml::parse of a path). Goal: any
// file ends, at worst, in a refused read or a failed parse with an error
// text; nothing crashes, leaks or hangs. The first byte of the input picks
// the size bound and the parser; the rest is the file. A file within the
// bound reads back as it was written, a larger one is refused with EFBIG and
// nothing read.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/regularfile.h"
#include "base/safewrite.h"
#include "scratch_dir.h"
#include "sdk/calert.h"
#include "xml/cxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static scratch_dir stDir;
	static const std::string stFile = stDir.file("input.xml");
	if (size == 0 || stFile.empty())
		return 0;
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const int64_t most = (data[0] & 0x7F) * 8 + 1;
	const bool pugi = (data[0] & 0x80) != 0;
	const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
	if (safe_write_file(stFile, bytes) != 0)
		return 0;

	std::string read;
	const int e = regular_file::read_all(stFile, read, most);
	const bool fits = static_cast<int64_t>(bytes.size()) <= most;
	if (fits ? e != 0 || read != bytes : e != EFBIG || !read.empty()) {
		std::fprintf(stderr, "checked read of %zu bytes with a bound of %lld: error %d, %zu bytes\n", bytes.size(),
			static_cast<long long>(most), e, read.size());
		std::abort();
	}

	cxml tree(nullptr, true);
	tree.parse(cstring(stFile), nullptr, order(), order(), pugi ? cxml::kParserPugi : cxml::kParserOld);
	tree.clean(true);
	return 0;
}
