#pragma once
// Running sums over an array of differences diff[1..n] kept in a Fenwick
// tree sum (sum[i] holds diff[i - lowbit(i) + 1 .. i]), so that a change of
// one difference and the sum of the first i take O(log n). Slot 0 of both
// vectors is unused; their size is a power of two plus one, and reserve
// makes room for more slots by building the tree again from diff.

#include <algorithm>
#include <vector>

#include "base/basetypes.h"
#include "sdk/sdktypes.h"

namespace fenwick {

inline SInt32 lowest_bit(SInt32 i) { return i & -i; }

// The number of slots there is room for.
inline SInt32 room(const std::vector<int32>& sum) { return sum.empty() ? 0 : static_cast<SInt32>(sum.size()) - 1; }

// Room for slots 1..n at least. The room starts small (most stories hold a
// few runs: a placed product's name or price cell) and doubles.
inline void reserve(std::vector<int32>& diff, std::vector<int32>& sum, SInt32 n)
{
	if (n <= room(sum))
		return;
	SInt32 grown = 8;
	while (grown < n)
		grown *= 2;
	diff.resize(static_cast<size_t>(grown) + 1, 0);
	sum.assign(static_cast<size_t>(grown) + 1, 0);
	for (SInt32 i = 1; i <= grown; ++i) {
		sum[static_cast<size_t>(i)] += diff[static_cast<size_t>(i)];
		const SInt32 up = i + lowest_bit(i);
		if (up <= grown)
			sum[static_cast<size_t>(up)] += sum[static_cast<size_t>(i)];
	}
}

// diff[i] += by (1 <= i, room made).
inline void add(std::vector<int32>& diff, std::vector<int32>& sum, SInt32 i, int32 by)
{
	reserve(diff, sum, i);
	diff[static_cast<size_t>(i)] += by;
	for (const SInt32 n = room(sum); i <= n; i += lowest_bit(i))
		sum[static_cast<size_t>(i)] += by;
}

// diff[1] + .. + diff[i] (slots beyond the room count as 0).
inline int32 prefix(const std::vector<int32>& sum, SInt32 i)
{
	int32 total = 0;
	for (i = std::min(i, room(sum)); i > 0; i -= lowest_bit(i))
		total += sum[static_cast<size_t>(i)];
	return total;
}

// All differences 0 again (the room kept).
inline void clear(std::vector<int32>& diff, std::vector<int32>& sum)
{
	std::fill(diff.begin(), diff.end(), 0);
	std::fill(sum.begin(), sum.end(), 0);
}

}  // namespace fenwick
