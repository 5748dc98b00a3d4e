// The memo of answers by text: every text keeps its own answer however the
// texts are asked for in turn, an answer is made once while it is kept, and
// the memo starts afresh when one more answer would not fit.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "xmldb/textmemo.h"

TEST(text_memo, AnswersByTextInAnyOrder)
{
	struct order_case {
		std::vector<std::string> asked;
		int made;  // answers made
	};
	const std::vector<order_case> cases = {
		{{"a", "b", "a", "b", "a"}, 2},
		{{"name", "text", "image", "qty", "amount", "id, z", "name", "text", "image", "qty", "amount", "id, z"}, 6},
		// More texts than are looked at first: the older ones by the hash.
		{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "1", "10", "5", "2"}, 10},
		// Texts of the same size and texts holding zero bytes.
		{{"ab", "ba", std::string("a\0b", 3), std::string("a\0c", 3), "ab", std::string("a\0c", 3)}, 4},
	};
	for (const order_case& c : cases) {
		text_memo<std::string, 16> memo;
		int made = 0;
		for (const std::string& t : c.asked) {
			const std::string& answer = memo.get(t, [&](const std::string& text) {
				++made;
				return "answer of " + text;
			});
			EXPECT_EQ(answer, "answer of " + t);
			ASSERT_NE(memo.find(t), nullptr);
			EXPECT_EQ(*memo.find(t), "answer of " + t);
		}
		EXPECT_EQ(made, c.made) << c.asked.front();
	}
}

TEST(text_memo, FullMemoStartsAfresh)
{
	text_memo<int, 3> memo;
	EXPECT_EQ(memo.find("x"), nullptr);
	memo.put("a", 1);
	memo.put("b", 2);
	memo.put("c", 3);
	EXPECT_EQ(*memo.find("a"), 1);
	// A fourth answer empties the memo first.
	memo.put("d", 4);
	EXPECT_EQ(memo.find("a"), nullptr);
	EXPECT_EQ(memo.find("b"), nullptr);
	EXPECT_EQ(memo.find("c"), nullptr);
	EXPECT_EQ(*memo.find("d"), 4);
	memo.clear();
	EXPECT_EQ(memo.find("d"), nullptr);
	EXPECT_EQ(memo.get("d", [](const std::string&) { return 7; }), 7);
}
