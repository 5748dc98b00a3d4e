// Fuzz target of the option texts of batch calls (CmdContext::parseOptions):
// any text ends without a crash, leak or hang; every value it stores has the
// element type of a table row (text, real or integer), and parsing the same
// text a second time leaves the same values.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "batch/cmdcontext.h"

namespace {

std::string dump(const CmdContext& c)
{
	std::string out;
	for (int i = 0; i < CmdContext::kOptionCount; ++i) {
		const auto id = static_cast<CmdContext::OptionID>(i);
		if (!c.isOptionSet(id))
			continue;
		const CmdContext::OptionType type = c.optionTypes[i];
		if (type != CmdContext::kString && type != CmdContext::kDouble && type != CmdContext::kLong) {
			std::fprintf(stderr, "id %d stored with type %d\n", i, static_cast<int>(type));
			abort();
		}
		out += std::to_string(i) + "=" + std::string(c.getOptionStringValue(id, "")) + "\n";
	}
	return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CmdContext c(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	c.validateRequest(cstring(std::string(reinterpret_cast<const char*>(data), size)));
	if (c.parseOptions() != 0)
		abort();
	const std::string first = dump(c);
	c.parseOptions();
	if (dump(c) != first) {
		std::fprintf(stderr, "a second parse changed the values\n");
		abort();
	}
	c.setVisibilityFlag(CmdContext::kAllItems);
	(void)get_build_flags(c);
	return 0;
}
