// Fuzz target of the `vezi` document reader. Goal: any input ends, at worst,
// in a refused file or an error code with messages; nothing crashes, leaks or
// hangs, and the document that received the file is destroyed cleanly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "document/cdocument.h"
#include "document/vezi_reader.h"
#include "sdk/calert.h"
#include "xml/cxml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cstring input(std::string(reinterpret_cast<const char*>(data), size));
	cxml tree(nullptr, true);
	if (!tree.parse_text(input, "fuzz.vezi", cxml::kParserOld))
		tree.clean(true);
	auto* doc = new cdocument(cstring(), PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36), kZeroRect, 2, true);
	doc->fPath = "/fuzz/doc/fuzz.vezi";
	cstring errmess;
	vezi_reader::read(*doc, &tree, errmess, true);
	delete doc;
	return 0;
}
