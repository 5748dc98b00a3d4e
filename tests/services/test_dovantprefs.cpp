// The preference keys of the publishing-server flags word: each key read
// from and written into a word, choices of three and switches, keys and
// values outside the table.

#include <gtest/gtest.h>

#include "services/dovantprefs.h"

namespace {

TEST(DovantPrefs, ReadFromTheDefaultWord)
{
	// 57: automatic download, local backup, progress, limited offline use.
	const int64_t expected[] = {0, 0, 1, 1, 0, 0, 0};
	for (int64_t key = 0; key <= 6; ++key)
		EXPECT_EQ(publication::pref_of(57, key), expected[key]) << key;
	EXPECT_EQ(publication::pref_of(0x6, 1), 1) << "the lowest set bit wins";
	EXPECT_EQ(publication::pref_of(0x80, 4), 2);
	EXPECT_EQ(publication::pref_of(0x100, 5), 1);
}

TEST(DovantPrefs, Written)
{
	struct row {
		int64_t flags, key, value, expected;
	};
	const row kRows[] = {
		{57, 1, 1, 58},         // 0x1 -> 0x2
		{57, 1, 2, 60},         // 0x1 -> 0x4
		{57, 1, 3, 56},         // no choice: the three bits cleared
		{57, 2, 0, 49},         // backup off
		{49, 2, 7, 57},         // any other value: on
		{57, 3, 0, 41},         // progress off
		{57, 4, 2, 0x80 | 25},  // 0x20 -> 0x80
		{57, 4, -1, 25},
		{57, 5, 5, 57 | 0x100},
		{57 | 0x100, 5, 0, 57},
		{57, 7, 1, 57},  // other keys: unchanged
		{57, 0, 1, 57},
		{57, -1, 1, 57},
	};
	for (const row& r : kRows)
		EXPECT_EQ(publication::with_pref(r.flags, r.key, r.value), r.expected) << r.key << "=" << r.value;
}

}  // namespace
