// A page filled by many products: template 1 of pool T (a grid element of
// 320 x 250 at (50, 50) with gaps of 10 and 20, then a single element at
// (50, 400)) with the products 1 to 14 (frames of 100 x 40). Every product
// takes the next free place that no other frame of the page meets; frames
// that do not count for the fit (no net area) do not stop it.

#include <gtest/gtest.h>

#include <vector>

#include "built_pool.h"
#include "products/productsservice.h"

namespace {

using PS = IProductsServiceUtils;

struct place {
	int32 page;
	double left, top;
};

// The places of products from the grid of page gridPage on: twelve grid
// cells row by row, then the single element of that page, then the grid of
// the next page; first the single element of page 1 when firstSingle.
std::vector<place> places(int32 gridPage, bool firstSingle)
{
	std::vector<place> out;
	if (firstSingle)
		out.push_back({ 1, 50, 400 });
	for (int row = 0; row < 4; ++row)
		for (int col = 0; col < 3; ++col)
			out.push_back({ gridPage, 50.0 + 110.0 * col, 50.0 + 60.0 * row });
	out.push_back({ gridPage, 50, 400 });
	out.push_back({ gridPage + 1, 50, 50 });
	out.resize(14);
	return out;
}

void expect_places(const testutil::built_document& built, const std::vector<place>& want, const char* label)
{
	PS* srv = PS::init();
	for (size_t i = 0; i < want.size(); ++i) {
		const UIDRef f = testutil::frame_of(built.docRef, static_cast<int32>(i + 1));
		ASSERT_TRUE(f) << label << " product " << i + 1;
		const PMPoint lt = testutil::left_top(f);
		EXPECT_EQ(srv->get_page_num(srv->get_page_ref(f, false)), want[i].page) << label << " product " << i + 1;
		EXPECT_DOUBLE_EQ(ToDouble(lt.X()), want[i].left) << label << " product " << i + 1;
		EXPECT_DOUBLE_EQ(ToDouble(lt.Y()), want[i].top) << label << " product " << i + 1;
	}
}

}  // namespace

TEST(GridFill, ManyProductsOnePage)
{
	using B = testutil::built_document::blocker;
	struct row {
		const char* label;
		std::vector<B> blockers;
		std::vector<place> want;
	} rows[] = {
		{ "empty page", {}, places(1, false) },
		// Frames outside the elements do not take a place.
		{ "frames aside", { B{ PMRect_(400, 50, 500, 90) }, B{ PMRect_(300, 650, 550, 750) } }, places(1, false) },
		// A frame in the grid: the products take the single element, then
		// the next page.
		{ "frame in the grid", { B{ PMRect_(170, 120, 250, 140) } }, places(2, true) },
		// The same frame without net area does not count.
		{ "frame without area", { B{ PMRect_(170, 120, 250, 140), 3 } }, places(1, false) },
		// Nor does it on a layer the build ignores.
		{ "frame on an ignored layer", { B{ PMRect_(170, 120, 250, 140), 0, "Scrollable Content" } },
			places(1, false) },
	};
	for (const row& r : rows) {
		testutil::build_env env;
		testutil::built_document built(14, r.blockers);
		ASSERT_EQ(built.built, 0) << r.label << ": " << built.errmess.c_str();
		expect_places(built, r.want, r.label);
	}
}

// The UID lookups of long frame lists answer as a search of the list does,
// short or long, before and after the list grows.
TEST(GridFill, UidLookupOfLongLists)
{
	for (const int count : { 5, 31, 32, 33, 200 }) {
		UIDList list;
		uid_lookup seen(list);
		std::vector<int32> want;
		// Every UID of 1 .. count twice, the second time in reverse order.
		for (int32 u = 1; u <= count; ++u) {
			EXPECT_TRUE(seen.add(UID(u))) << count << " " << u;
			want.push_back(u);
		}
		for (int32 u = count; u >= 1; --u)
			EXPECT_FALSE(seen.add(UID(u))) << count << " " << u;
		EXPECT_EQ(list.fUIDs, want) << count;
		for (const int32 u : { 0, 1, count, count + 1, -count })
			EXPECT_EQ(seen.contains(UID(u)), list.Contains(UID(u))) << count << " " << u;
		const uid_lookup fixed(list);
		for (int32 u = -2; u <= count + 2; ++u)
			EXPECT_EQ(fixed.contains(UID(u)), list.Contains(UID(u))) << count << " " << u;
	}
}
