// Fuzz target of the insertion options of page items and of the
// memberships text of the page-item list. Any text ends without a crash,
// leak or hang; the options mark themselves read exactly when the text is
// not empty, and the positions of a series stay finite; the memberships come
// out sorted.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "products/pageitemlist.h"
#include "placeholders/pageitems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	pageitem_data options;
	options.init(text);
	if (options.inited != !text.empty()) {
		std::fprintf(stderr, "inited %d for a text of %zu bytes\n", options.inited ? 1 : 0, size);
		abort();
	}
	options.init(PMRect_(0, 0, 100, 100));
	for (int i = 0; i < 4; ++i) {
		const PMPoint p = options.next_lefttop();
		if (!std::isfinite(ToDouble(p.x)) || !std::isfinite(ToDouble(p.y))) {
			std::fprintf(stderr, "a position that is not finite\n");
			abort();
		}
		options.update_frame(PMRect_(p.x, p.y, p.x + 10, p.y + 10));
	}

	StringList groups;
	IPageItemsServiceUtils::read_memberships(text, groups);
	const cstring* before = nullptr;
	for (cstring* g = groups.first(); g; g = groups.next()) {
		if (before && std::strcmp(before->c_str(), g->c_str()) > 0) {
			std::fprintf(stderr, "memberships out of order\n");
			abort();
		}
		before = g;
	}
	groups.clear(true);
	return 0;
}
