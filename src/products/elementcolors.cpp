/*
 * Turns an index into one of 50 fixed colours and into a name to show for it. Two parallel tables
 * share the row index: one holds the colour values with a plain name, the other points to the
 * caption constants. The colour lookup wraps around and accepts any index, while the caption
 * lookup covers real rows alone and otherwise falls back to the plain name. A change to the order
 * or number of rows must be made in both tables.
 */
#include "products/elementcolors.h"

#include <cstdint>

#include "settings/stringkeys.h"

namespace {

// Sizes both tables and is the divisor of the lookup. A surplus row does not compile, but a
// missing one does: it is filled with zeros, which means an empty colour name or a null caption
// pointer that GetMyColorName would dereference.
constexpr long kColorCount = 50;

// The position of a row is its index for callers, so a row put in the middle shifts the ones after
// it and needs its caption pointer at the same place.
const MyColorType myColors[kColorCount] = {
	{"aquamarine", 127.0f, 255.0f, 212.0f},
	{"burlywood", 222.0f, 184.0f, 135.0f},
	{"cadetblue", 95.0f, 158.0f, 160.0f},
	{"chartreuse", 127.0f, 255.0f, 0.0f},
	{"chocolate", 210.0f, 105.0f, 30.0f},
	{"coral", 255.0f, 127.0f, 80.0f},
	{"cornflowerblue", 100.0f, 149.0f, 237.0f},
	{"deepskyblue", 0.0f, 191.0f, 255.0f},
	{"slateblue", 132.0f, 112.0f, 255.0f},
	{"fuchsia", 255.0f, 0.0f, 255.0f},
	{"gainsboro", 220.0f, 220.0f, 220.0f},
	{"gold", 255.0f, 215.0f, 0.0f},
	{"goldenrod", 218.0f, 165.0f, 32.0f},
	{"greenyellow", 173.0f, 255.0f, 47.0f},
	{"hotpink", 255.0f, 105.0f, 180.0f},
	{"khaki", 240.0f, 230.0f, 140.0f},
	{"lavender", 230.0f, 230.0f, 250.0f},
	{"lawngreen", 124.0f, 252.0f, 0.0f},
	{"lightblue", 173.0f, 216.0f, 230.0f},
	{"lightcoral", 240.0f, 128.0f, 128.0f},
	{"lightgreen", 144.0f, 238.0f, 144.0f},
	{"lightgrey", 211.0f, 211.0f, 211.0f},
	{"lightpink", 255.0f, 182.0f, 193.0f},
	{"lightsalmon", 255.0f, 160.0f, 122.0f},
	{"lightskyblue", 135.0f, 206.0f, 250.0f},
	{"lightsteelblue", 176.0f, 196.0f, 222.0f},
	{"lime", 0.0f, 255.0f, 0.0f},
	{"navajowhite", 255.0f, 222.0f, 173.0f},
	{"orange", 255.0f, 165.0f, 0.0f},
	{"orangered", 255.0f, 69.0f, 0.0f},
	{"orchid", 218.0f, 112.0f, 214.0f},
	{"palegoldenrod", 238.0f, 232.0f, 170.0f},
	{"palegreen", 152.0f, 251.0f, 152.0f},
	{"paleturquoise", 175.0f, 238.0f, 238.0f},
	{"palevioletred", 219.0f, 112.0f, 147.0f},
	{"peru", 205.0f, 133.0f, 63.0f},
	{"pink", 255.0f, 192.0f, 203.0f},
	{"plum", 221.0f, 160.0f, 221.0f},
	{"powderblue", 176.0f, 224.0f, 230.0f},
	{"salmon", 250.0f, 128.0f, 114.0f},
	{"sandybrown", 244.0f, 164.0f, 96.0f},
	{"silver", 192.0f, 192.0f, 192.0f},
	{"skyblue", 135.0f, 206.0f, 235.0f},
	{"springgreen", 0.0f, 255.0f, 127.0f},
	{"tan", 210.0f, 180.0f, 140.0f},
	{"thistle", 216.0f, 191.0f, 216.0f},
	{"tomato", 255.0f, 99.0f, 71.0f},
	{"turquoise", 64.0f, 224.0f, 208.0f},
	{"violet", 238.0f, 130.0f, 238.0f},
	{"yellow", 255.0f, 255.0f, 0.0f},
};

// The caption constants of the rows, in row order.
const cstring* const kCaptions[kColorCount] = {
	&kPageTemplatesModelElementColor3StringKey,
	&kPageTemplatesModelElementColor8StringKey,
	&kPageTemplatesModelElementColor9StringKey,
	&kPageTemplatesModelElementColor10StringKey,
	&kPageTemplatesModelElementColor11StringKey,
	&kPageTemplatesModelElementColor12StringKey,
	&kPageTemplatesModelElementColor13StringKey,
	&kPageTemplatesModelElementColor15StringKey,
	&kPageTemplatesModelElementColor16StringKey,
	&kPageTemplatesModelElementColor18StringKey,
	&kPageTemplatesModelElementColor19StringKey1,
	&kPageTemplatesModelElementColor21StringKey,
	&kPageTemplatesModelElementColor22StringKey,
	&kPageTemplatesModelElementColor23StringKey,
	&kPageTemplatesModelElementColor25StringKey,
	&kPageTemplatesModelElementColor27StringKey,
	&kPageTemplatesModelElementColor28StringKey,
	&kPageTemplatesModelElementColor30StringKey,
	&kPageTemplatesModelElementColor32StringKey,
	&kPageTemplatesModelElementColor33StringKey,
	&kPageTemplatesModelElementColor36StringKey,
	&kPageTemplatesModelElementColor37StringKey,
	&kPageTemplatesModelElementColor38StringKey,
	&kPageTemplatesModelElementColor39StringKey,
	&kPageTemplatesModelElementColor40StringKey,
	&kPageTemplatesModelElementColor41StringKey,
	&kPageTemplatesModelElementColor43StringKey,
	&kPageTemplatesModelElementColor48StringKey,
	&kPageTemplatesModelElementColor50StringKey,
	&kPageTemplatesModelElementColor51StringKey,
	&kPageTemplatesModelElementColor52StringKey,
	&kPageTemplatesModelElementColor53StringKey,
	&kPageTemplatesModelElementColor54StringKey,
	&kPageTemplatesModelElementColor55StringKey,
	&kPageTemplatesModelElementColor56StringKey,
	&kPageTemplatesModelElementColor59StringKey,
	&kPageTemplatesModelElementColor60StringKey,
	&kPageTemplatesModelElementColor61StringKey,
	&kPageTemplatesModelElementColor62StringKey,
	&kPageTemplatesModelElementColor63StringKey,
	&kPageTemplatesModelElementColor64StringKey,
	&kPageTemplatesModelElementColor66StringKey,
	&kPageTemplatesModelElementColor67StringKey,
	&kPageTemplatesModelElementColor69StringKey,
	&kPageTemplatesModelElementColor70StringKey,
	&kPageTemplatesModelElementColor71StringKey,
	&kPageTemplatesModelElementColor72StringKey,
	&kPageTemplatesModelElementColor73StringKey,
	&kPageTemplatesModelElementColor74StringKey,
	&kPageTemplatesModelElementColor77StringKey,
};

}  // namespace

const MyColorType* GetMyColor(long i)
{
	// The cast to unsigned keeps the remainder within 0 to 49. Index 53 gives row 3, chartreuse;
	// -1 becomes 18446744073709551615 and gives row 15, khaki, where a signed remainder would be
	// -1 and point in front of the table.
	return &myColors[static_cast<uint64_t>(i) % static_cast<uint64_t>(kColorCount)];
}

long CountMyColors() { return kColorCount; }

cstring GetMyColorName(long i)
{
	const MyColorType* row = GetMyColor(i);
	// The range test is needed because this table is not indexed modulo 50. Index 53 gets an empty
	// caption here and ends up with the name of row 3. The caption is a copy, since Translate
	// works in place and the shared constant must keep its key.
	cstring caption = i >= 0 && i < kColorCount ? *kCaptions[i] : cstring();
	// Taken before Translate, as the comparison with it is the one sign that a translation was
	// found. A translation equal to its key counts as none, and the row's name is returned.
	const cstring kept = caption;
	caption.Translate();
	if (caption != kept)
		return caption;
	return cstring(row->name);
}
