// Fuzz target of the frame-policy tag string reader: any text read into a
// record. Nothing crashes, leaks or hangs, and once a written text has been
// read and written again, the records keep what they hold: the texts of
// their actions and their tag strings (compared with the action texts left
// out, as their enciphered form differs from one write to the next).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "items/framepolicytagdata.h"

namespace {

const UIDRef kFrame(nullptr, UID(11));

// The tag string with the action texts emptied.
std::string plain_line(FramePolicyTagData d)
{
	for (int32 i = 0; i < FramePolicyTagData::kActions; ++i)
		d.SetActionText(i, cstring());
	return std::string(d.WriteToString(kFrame));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	FramePolicyTagData gen[4];
	gen[0].ReadFromString(text, kFrame);
	for (int g = 1; g < 4; ++g)
		gen[g].ReadFromString(gen[g - 1].WriteToString(kFrame), kFrame);
	const std::string a = plain_line(gen[2]), b = plain_line(gen[3]);
	if (a != b) {
		std::fprintf(stderr, "written:\n%s\nread and written again:\n%s\n", a.c_str(), b.c_str());
		abort();
	}
	for (int32 i = 0; i < FramePolicyTagData::kActions; ++i) {
		if (std::string(gen[2].GetActionText(i)) != std::string(gen[3].GetActionText(i))) {
			std::fprintf(stderr, "action %d: the script text changed\n", static_cast<int>(i));
			abort();
		}
	}
	return 0;
}
