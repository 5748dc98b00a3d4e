// Fuzz target of the layout-rule reader of placeholder tags: any text reads
// into some entries (or none), the list's text form reads back into the same
// entries, and the block navigation answers a position in the list or -1 for
// every position. Nothing crashes, leaks or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/cscanner.h"
#include "items/tagrules.h"

namespace {

void read_all(tag_rules& list, const cstring& text)
{
	cscanner scanner(text, nullptr, true, cscanner::cplus, true, false, true, false);
	while (tag_rule* r = tag_rule::read(&scanner))
		list.insert(r);
}

void check_position(SInt32 got, SInt32 length)
{
	if (got < -1 || got >= length)
		abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	tag_rules list;
	read_all(list, text);

	// The text form reads back as the same entries.
	const cstring written = list.write(PMString(""));
	tag_rules back;
	read_all(back, written);
	if (back.length() != list.length() || std::string(back.write(PMString(""))) != std::string(written))
		abort();

	// Each navigation walk is linear; a bounded number of starting positions
	// keeps a long list from turning the run quadratic.
	const SInt32 n = list.length();
	const SInt32 step = n > 64 ? n / 64 : 1;
	for (SInt32 pos = -1; pos <= n; pos += step) {
		bool isElse = false;
		check_position(list.find_if(pos), n);
		check_position(list.find_else_end(pos, isElse), n);
		check_position(list.find_end(pos), n);
		list.get_nesting_level(pos);
	}
	return 0;
}
