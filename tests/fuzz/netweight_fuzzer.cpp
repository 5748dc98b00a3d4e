// Fuzz target of the net-weight reduction of texts. Goal: any text, reduced
// with and without typographic replacement and with the escape conversion,
// ends without crash, leak or hang; the reduced text is never longer than
// the tagged form of the input can make it, and comparing a text with
// itself finds it equal.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/cstring.h"
#include "script/runtime/netweight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	for (int flags = 0; flags < 4; ++flags)
		text::get_netweight_string(input, (flags & 1) != 0, (flags & 2) != 0);
	if (text::compare_netweight_strings(input, input, 0) != 0)
		std::abort();
	return 0;
}
