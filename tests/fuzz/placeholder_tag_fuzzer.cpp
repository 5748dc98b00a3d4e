// Fuzz target of the placeholder tag's readers: any text read as a key=value
// line (as the tag of a frame and of a text placeholder) and as
// reorganization data. Nothing crashes, leaks or hangs, and a line the tag
// wrote of a line it wrote reads back into a tag that writes the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "items/placeholdertag.h"

namespace {

// The line of tag with fixed dates (an unset date is written as now).
std::string line_of(DataLinkDataTagTextAttr& tag)
{
	const datetime fixed(cstring("20190323122707"), yyyymmddhhmmss);
	tag.SetCreated(fixed);
	tag.SetModified(fixed);
	return std::string(tag.WriteToString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	for (bool textPlaceholder : {false, true}) {
		DataLinkDataTagTextAttr tag(nullptr);
		tag.ReadFromString(text, textPlaceholder);
		// A watch flag read after the layout rules is written before them,
		// where the rules decide it: the line written of a written line stays.
		DataLinkDataTagTextAttr once(nullptr);
		once.ReadFromString(cstring(line_of(tag)), false);
		const std::string written = line_of(once);
		DataLinkDataTagTextAttr back(nullptr);
		back.ReadFromString(cstring(written), false);
		if (const std::string again = line_of(back); again != written) {
			std::fprintf(stderr, "written:\n%s\nread and written again:\n%s\n", written.c_str(), again.c_str());
			abort();
		}
	}

	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetReorganizationData(text);
	const cstring packed = tag.GetReorganizationData();
	DataLinkDataTagTextAttr back(nullptr);
	back.SetReorganizationData(packed);
	if (std::string(back.GetReorganizationData()) != std::string(packed)) {
		std::fprintf(stderr, "packed:\n%s\nread and packed again:\n%s\n", packed.c_str(),
			back.GetReorganizationData().c_str());
		abort();
	}
	return 0;
}
