// Fuzz target of the in-text tag scanner. Goal: any attribute text, read by
// each of the tag grammars, ends without crash, leak or hang; a scanned tag
// is not read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "edit/text/mytag.h"
#include "sdk/calert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	if (size == 0)
		return 0;
	// The first byte picks the grammar, the rest is the attribute text.
	static const char* const kNames[] = {"in", "qz", "qzcross", "floating", "placeholder", "graphiccell"};
	const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
	const cstring value(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
	mytag tag(name, value, -1, -1);
	tag.scan();
	if (tag.is_scanned() && tag.scan() != 0)
		std::abort();
	return 0;
}
