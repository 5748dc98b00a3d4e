// The product-building job: the layout layers of a leading page-template
// entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/typedlists.h"
#include "driver/productsjob.h"

TEST(ProductsJob, LayoutLayers)
{
	struct row {
		const char* text;
		std::vector<std::string> names;
	};
	const row rows[] = {
		{"Background, 'Layer 2'", {"Background", "Layer 2"}},
		{"\"Back ground\"", {"Back ground"}},
		{"A /* note */ , B // rest", {"A", "B"}},
		{"A B", {"A"}},       // the first token other than a comma ends the list
		{"A, 12, B", {"A"}},  // a number is no layer
		{"", {}},
		{", A", {}},
	};
	for (const row& r : rows) {
		StringList names;
		read_layout_layers(cstring(r.text), names);
		std::vector<std::string> got;
		for (long i = 0; i < names.length(); ++i)
			got.push_back(names.get_object(i)->c_str());
		EXPECT_EQ(got, r.names) << r.text;
		names.clear(true);
	}
}
