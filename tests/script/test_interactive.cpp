// The code tables of interactive objects, both ends and one past.

#include <gtest/gtest.h>

#include "script/interactive/interactive.h"

namespace {

// Checks the conversions between codes, indexes and names at the ends of their ranges and just
// outside. Behaviors count from 1, so 0 marks a miss: 10010 gives 1, 10031 gives 22, 10032 gives
// 0. Events count from 0, so a miss is -1 as an index and 10054 as a code.
TEST(InteractiveCodes, TablesAndTheirOutsideValues)
{
	struct num_case {
		long got, want;
	} const nums[] = {
		{interactive::type2classid(0), 10008},
		{interactive::type2classid(3), 10002},
		{interactive::type2classid(7), 10007},
		{interactive::type2classid(8), 0},
		{interactive::type2classid(-1), 0},
		{interactive::behavior2int(10010), 1},
		{interactive::behavior2int(10031), 22},
		{interactive::behavior2int(10032), 0},
		{interactive::int2behavior(22), 10031},
		{interactive::int2behavior(0), 0},
		{interactive::behavior2factoryClass(10031), 10053},
		{interactive::behavior2factoryClass(10009), 0},
		{interactive::str2behavior("JavaScript"), 22},
		{interactive::str2behavior("javascript"), 0},
		{interactive::event2int(10055), 0},
		{interactive::event2int(10070), 15},
		{interactive::event2int(10054), -1},
		{interactive::int2event(15), 10070},
		{interactive::int2event(16), 10054},
		{interactive::int2event(-1), 10054},
		{interactive::str2event("MouseUp"), 1},
		{interactive::str2event("mouseup"), -1},
	};
	// The conversions already ran while the table was initialised; a mismatch reports the two
	// values, not which call gave them, and the loop goes on.
	for (const num_case& c : nums)
		EXPECT_EQ(c.got, c.want);
	// 0 and 23 lie just outside the behavior indexes 1 to 22.
	EXPECT_EQ(interactive::behavior2str(0), "");
	EXPECT_EQ(interactive::behavior2str(23), "");
	EXPECT_EQ(interactive::behavior2str(6), "GoToURL");
	// Unlike behavior 0, event 0 is a valid index and has a name.
	EXPECT_EQ(interactive::event2str(0), "any");
	EXPECT_EQ(interactive::event2str(16), "");
	EXPECT_EQ(interactive::event2str(15), "ValidateEvt");
}

}  // namespace
