/*
 * Turns wrap numbers into names by indexing a table, and names back by searching the same table,
 * so an entry's position is its number and must not shift. One shared lookup checks the range and
 * supplies the default.
 */
#include "items/wrapnames.h"

#include <cstddef>

namespace frame {

namespace {

const char* const kWrapModes[] = {"none", "band", "nextframe", "boundingbox", "none", "none", "shape", "none", "none"};
const char* const kWrapSides[] = {"both", "left", "right", "to_binding", "away_binding", "largest"};
const char* const kWrapTypes[] = {"graphic", "edge_detection", "alpha", "embedded", "frame", "clip"};

template <size_t N>
const char* entry(const char* const (&table)[N], int32 v, const char* def)
{
	return v >= 0 && static_cast<size_t>(v) < N ? table[v] : def;
}

}  // namespace

cstring wrapmode2string(int32 mode) { return entry(kWrapModes, mode, "none"); }
cstring wrapside2string(int32 side) { return entry(kWrapSides, side, "both"); }
cstring wraptype2string(int32 type) { return entry(kWrapTypes, type, ""); }

int32 wrapmode2int(const cstring& name)
{
	// "none" stands for several modes; only the names written for one mode
	// read back.
	static const int32 kRead[] = {1, 2, 3, 6};
	for (int32 m : kRead)
		if (name == kWrapModes[m])
			return m;
	return 0;
}

int32 wrapside2int(const cstring& name)
{
	if (name == "away_bindiing")
		return 4;
	// Starts at 1 because "both" reads as 0 through the last return anyway.
	for (int32 i = 1; i < 6; ++i)
		if (name == kWrapSides[i])
			return i;
	return 0;
}

int32 wraptype2int(const cstring& name)
{
	for (int32 i = 0; i < 6; ++i)
		if (name == kWrapTypes[i])
			return i;
	// 0 would mean "graphic", so a name not found needs a value of its own.
	return -1;
}

}  // namespace frame
