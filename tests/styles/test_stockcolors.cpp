/*
 * Checks which color name a layer index gives, with -1 falling back to the name at index 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "styles/stockcolors.h"

TEST(StockColors, RowsByLayerIndex)
{
	const struct {
		long index;
		const char* name;
	} rows[] = { { 0, "Light Blue" }, { 2, "Green" }, { 9, "Orange" }, { 36, "White" }, { 37, "Light Blue" },
		{ 40, "Light Blue" }, { -1, "Light Blue" } };
	for (const auto& r : rows)
		EXPECT_EQ(std::string(r.name), stock_color(r.index).name) << r.index;
	// The table holds one row beyond its count, named "0".
	EXPECT_EQ(std::string("0"), gStockColors[gNumStockColors].name);
}
