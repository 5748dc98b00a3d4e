/*
 * Converts vertical justifications to names and back through one table indexed by the enum's
 * value.
 */
#include "text/vjustnames.h"

namespace {

// By value: kVJTop, kVJCenter, kVJBottom, kVJJustify.
const char* const kNames[] = {"top", "center", "bottom", "justify"};
// Bounds both the name search and the index check, so it must count every entry.
constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);

}  // namespace

Text::VerticalJustification vjust_of_name(const cstring& name)
{
	for (int i = 0; i < kCount; ++i)
		if (name == kNames[i])
			return static_cast<Text::VerticalJustification>(i);
	return Text::kVJTop;
}

cstring vjust_name(Text::VerticalJustification vj)
{
	const int i = static_cast<int>(vj);
	return cstring(i >= 0 && i < kCount ? kNames[i] : kNames[0]);
}
