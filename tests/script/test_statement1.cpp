// statement1: the keywords of a bound text range, of a bound frame, "random",
// the plain statement's translations first, and unknown keywords.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../common/item_doc.h"
#include "script/runtime/statement1.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace {

// The document is declared before the story, so it already exists when the constructor takes a new
// UID from it. The destructor body deletes the story while the document is still alive, because
// members go only after that body has run.
struct bound_story {
	itemtest::Doc doc;
	ctextmodel* story;
	explicit bound_story(const char* text) : story(new ctextmodel(GetNewUIDRef(doc.d), nullptr))
	{
		story->fDB = doc.db();
		story->get_ctext()->fText = text;
	}
	~bound_story() { delete story; }
	bound_story(const bound_story&) = delete;
	bound_story& operator=(const bound_story&) = delete;
};

// The value of tag, or "false:" and the value when replace answers false.
std::string value_of(statement1& stmt, const char* tag)
{
	cstring value;
	const bool known = stmt.replace(cstring(tag), value);
	return (known ? std::string() : std::string("false:")) + std::string(value.c_str());
}

}  // namespace

TEST(Statement1, KeywordsOfATextRange)
{
	bound_story s("Say It's here");
	statement1 stmt{cstring("select <text>")};
	// Start 4 and length 4 pick "It's" out of "Say It's here". The apostrophe is in the range on
	// purpose: the quoted forms double it, while textlen still counts 4.
	stmt.Init(s.story, 4, 4);
	const struct {
		const char* tag;
		std::string value;
	} rows[] = {
		{"textlen", "4"},
		{"text", "'It''s'"},
		{"Unquoted_text", "It''s"},
		{"Content_text", "It's"},
		{"text upper", "'IT''S'"},
		{"Content_text reverse", "s'tI"},
		{"Unquoted_textlen", "4"},
		{"textplus", "''"},  // a form the story does not produce
		{"TEXT", "false:TEXT"},
		{"page", "false:page"},
		{"nosuchkey", "false:nosuchkey"},
	};
	for (const auto& r : rows)
		EXPECT_EQ(value_of(stmt, r.tag), r.value) << r.tag;
	EXPECT_EQ(value_of(stmt, "taggedtext").front(), '\'');
}

TEST(Statement1, TranslationsComeFirst)
{
	bound_story s("abc");
	statement1 stmt{cstring()};
	stmt.Init(s.story, 0, 3);
	// The bound range has three characters, so an answer of 99 can only come from the translation.
	stmt.add_trans("textlen", static_cast<SInt32>(99));
	EXPECT_EQ(value_of(stmt, "textlen"), "99");
}

TEST(Statement1, FramePageAndRandom)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(42);
	statement1 stmt{cstring()};
	stmt.Init(frame->fUIDRef);
	EXPECT_EQ(value_of(stmt, "page"), "1");
	EXPECT_EQ(value_of(stmt, "text"), "false:text");
	EXPECT_EQ(statement1::page_number(UIDRef(doc.db(), UID(4242))), -1);
	// The value is random, so many draws are checked against the range. Comparing with to_string
	// also rejects an empty text, which atoi would read as 0, and trailing characters.
	for (int i = 0; i < 50; ++i) {
		const std::string r = value_of(stmt, "random");
		const int n = std::atoi(r.c_str());
		EXPECT_TRUE(n >= 0 && n <= 254 && std::to_string(n) == r) << r;
	}
	// The page keyword answered 1 before this call. Afterwards the frame is gone and the same
	// keyword counts as unknown.
	stmt.reset_locals();
	EXPECT_EQ(value_of(stmt, "page"), "false:page");
	EXPECT_EQ(stmt.fRef, UIDRef::gNull);
}
