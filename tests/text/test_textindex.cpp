// The character index of a story's text: every answer equals the count of
// cstring from the text's start, on well-formed and malformed UTF-8, before
// and after edits through splice, and on texts long enough to carry marks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cstring.h"
#include "text/ctext.h"
#include "text/storytext.h"
#include "text/textindex.h"
#include "text/utf8words.h"

namespace {

// Every question of the index on text, compared with cstring's answers.
void expect_same(text_index& index, const std::string& text, const std::string& what)
{
	const cstring ref(text);
	const int32 n = ref.utf8_length();
	ASSERT_EQ(index.chars(text), n) << what;
	// Whole: the steps over the lead bytes from the start end at the end.
	size_t step = 0;
	while (step < text.size()) {
		const unsigned char b = static_cast<unsigned char>(text[step]);
		step += b < 0x80 ? 1 : b <= 0xDF ? 2 : b <= 0xEF ? 3 : 4;
	}
	ASSERT_EQ(index.aligned(text), step == text.size()) << what;
	ASSERT_EQ(index.first_nul(text), text.find('\0')) << what;
	for (int32 pos = -1; pos <= n + 2; ++pos)
		ASSERT_EQ(index.byte_of(text, pos), static_cast<size_t>(ref.get_realindex(static_cast<UInt32>(pos < 0 ? 0 : pos))))
			<< what << " char " << pos;
	for (size_t at = 0; at <= text.size() + 2; ++at)
		ASSERT_EQ(index.char_of(text, at), ref.get_utf8charpos(static_cast<UInt32>(at))) << what << " byte " << at;
}

// A text of count pieces, each piece one of ASCII, two, three and four byte
// characters in turn.
std::string long_text(int count)
{
	static const char* const kPieces[] = {"a", "\xC3\xA4", "\xE2\x80\x8B", "\xF0\x9F\x98\x80", "b "};
	std::string s;
	for (int i = 0; i < count; ++i)
		s += kPieces[i % 5];
	return s;
}

// A text of count characters, mostly ASCII: every step-th one takes two
// bytes, so that runs of plain bytes of every length meet the marks.
std::string ascii_text(int count, int step)
{
	std::string s;
	for (int i = 0; i < count; ++i)
		s += i % step == step - 1 ? "\xC3\xA4" : std::string(1, static_cast<char>('a' + i % 26));
	return s;
}

}  // namespace

TEST(TextIndex, AnswersAsCstringCounts)
{
	const struct {
		const char* name;
		std::string text;
	} cases[] = {
		{"empty", ""},
		{"ascii", "hello world"},
		{"multibyte", "a\xC3\xA4\xE2\x80\x8B\xF0\x9F\x98\x80z"},
		{"cut at the end", "ab\xE2\x80"},
		{"lone continuation bytes", "\x80\x80x\xBF"},
		{"lead byte at the end", "xyz\xF0"},
		{"long, with marks", long_text(1000)},
		{"long plain runs", ascii_text(1500, 37)},
		{"plain but one", ascii_text(700, 300)},
		{"all plain", std::string(1029, 'q')},
		{"plain with a NUL", std::string("ab\0cd\n", 6)},
		{"plain but the last byte", std::string(300, 'n') + "\xC3"},
	};
	for (const auto& c : cases) {
		text_index index;
		expect_same(index, c.text, c.name);
	}
}

TEST(TextIndex, SpliceKeepsTheAnswers)
{
	// Each edit: byte offset (from the front, or -1 for the end), bytes
	// removed, text inserted.
	struct edit {
		long from;
		size_t len;
		std::string with;
	};
	const struct {
		const char* name;
		std::string text;
		std::vector<edit> edits;
	} cases[] = {
		{"append to empty", "", {{-1, 0, "abc"}, {-1, 0, "\xC3\xA4"}}},
		{"replace in the middle", long_text(600), {{300, 3, "value"}, {10, 0, "\xE2\x80\x8B"}, {0, 1, ""}}},
		{"remove across marks", long_text(900), {{40, 700, ""}, {-1, 0, long_text(500)}}},
		{"insert a long text", "ab", {{1, 0, long_text(1200)}, {700, 20, "x"}}},
		{"cut through a character", "a\xE2\x80\x8B" + long_text(400), {{2, 1, "y"}, {1, 0, "\xC3"}}},
		{"malformed text inserted", long_text(400), {{100, 0, "\xF0z"}, {50, 2, "\x80"}}},
		{"append behind a cut end", "ab\xE2", {{-1, 0, "\x80\x8B" "c"}, {-1, 0, "d"}}},
		{"from and length clamped", "abc", {{10, 5, "x"}, {2, 99, "yz"}}},
		{"plain runs inserted", ascii_text(300, 41), {{5, 0, ascii_text(1100, 23)}, {-1, 0, ascii_text(640, 129)}}},
		{"plain runs into plain text", std::string(900, 'p'), {{131, 4, ascii_text(515, 9)}, {0, 0, std::string(256, 'r')}}},
		{"plain runs removed", ascii_text(1000, 57), {{250, 300, "q"}, {700, 0, "\xC3\xA4"}, {77, 9, ""}, {3, 600, "st"}}},
		{"inserts about a step long", std::string(300, 'm'),
			{{7, 0, std::string(128, 'a')}, {9, 0, std::string(129, 'b')}, {11, 0, std::string(257, 'c')},
				{0, 0, ascii_text(256, 200)}, {3, 0, ascii_text(130, 3)}}},
		{"cut behind plain bytes", ascii_text(400, 20), {{20, 30, "z"}, {150, 41, "w"}, {9, 200, ""}}},
		{"plain, then not, then plain again", std::string(300, 'k'),
			{{100, 0, "\xC3\xA4"}, {100, 2, ""}, {-1, 0, "\xE2\x80"}, {300, 2, "ab"}, {0, 0, "\xF0\x9F\x98\x80"}, {0, 4, "x"}}},
		{"appends", long_text(130),
			{{-1, 0, "a"}, {-1, 0, long_text(300)}, {-1, 0, "\xE2\x80"}, {-1, 0, "\x8B" "x"}, {-1, 0, ascii_text(200, 50)},
				{-1, 0, ""}, {-1, 0, std::string(128, 'e')}, {-1, 0, "\xF0"}, {-1, 0, "y"}}},
	};
	// Asked between the edits or only at the end (the edits then meet an
	// index that has not stepped over the whole text).
	for (const bool askBetween : {true, false}) {
		for (const auto& c : cases) {
			text_index index;
			std::string text = c.text;
			std::string ref = c.text;
			// Asked first, so that marks stand where the edits go.
			expect_same(index, text, std::string(c.name) + " before");
			int step = 0;
			for (const edit& e : c.edits) {
				const size_t from = e.from < 0 ? text.size() : std::min(static_cast<size_t>(e.from), text.size());
				index.splice(text, from, e.len, e.with);
				ref.replace(from, std::min(e.len, ref.size() - from), e.with);
				ASSERT_EQ(text, ref) << c.name;
				++step;
				if (askBetween)
					expect_same(index, text, std::string(c.name) + " after edit " + std::to_string(step));
			}
			expect_same(index, text, std::string(c.name) + " after the edits");
		}
	}
}

TEST(TextIndex, ManyEditsWalkingBackwards)
{
	// A walk from the end to the front replacing each "b " by a longer
	// value, as a placeholder load does, with questions in between.
	std::string text = long_text(2000);
	text_index index;
	ASSERT_EQ(index.chars(text), cstring(text).utf8_length());
	for (size_t at = text.rfind("b "); at != std::string::npos && at > 0; at = text.rfind("b ", at - 1)) {
		index.splice(text, at, 1, "\xC3\xA4value");
		const cstring ref(text);
		ASSERT_EQ(index.chars(text), ref.utf8_length());
		const int32 c = ref.get_utf8charpos(static_cast<UInt32>(at));
		ASSERT_EQ(index.char_of(text, at), c);
		ASSERT_EQ(index.byte_of(text, c + 3), static_cast<size_t>(ref.get_realindex(static_cast<UInt32>(c + 3))));
	}
	expect_same(index, text, "after the walk");
}

TEST(TextIndex, FirstTextIntoAnEmptyOneNeverAsked)
{
	// The index of an empty text, never asked, takes a first text (plain
	// ones shorter and longer than a mark step, others), then an edit.
	const std::string cases[] = {"h0", "9999", std::string(127, 'a'), std::string(128, 'b'), std::string(129, 'c'),
		ascii_text(100, 7), "\xC3\xA4x", "ab\xE2\x80", std::string("a\0b", 3), long_text(300), ""};
	for (const std::string& first : cases) {
		for (const bool appendThen : {true, false}) {
			text_index index;
			std::string text;
			index.splice(text, 0, 0, first);
			ASSERT_EQ(text, first);
			expect_same(index, text, "first " + first);
			const size_t at = appendThen ? text.size() : text.size() / 2;
			index.splice(text, at, 0, "z\xC3\xA4");
			expect_same(index, text, "then " + first);
		}
	}
}

TEST(TextIndex, AnotherTextOfOtherLengthIsCountedAgain)
{
	text_index index;
	std::string text = long_text(500);
	ASSERT_EQ(index.chars(text), cstring(text).utf8_length());
	text = "\xC3\xA4\xC3\xA4";
	expect_same(index, text, "changed outside");
	std::string same = "abcd";  // as many bytes: reset tells the index
	index.reset();
	expect_same(index, same, "after reset");
}

TEST(TextIndex, FirstNulKeptThroughEdits)
{
	// Each row: an edit (from, len, with) of the text before it.
	using namespace std::string_literals;
	const struct {
		size_t from, len;
		std::string with;
	} edits[] = {
		{5, 0, "xyz"},          // none brought in
		{2, 1, "a\0b"s},        // the first one
		{8, 2, "\0"s},          // behind it: it stays the first
		{0, 1, "q"},            // in front of it: looked for again
		{1, 4, ""},             // the first one removed
		{0, 0, "\0\0"s},        // in front of all
		{0, 30, "plain"},       // none left
	};
	std::string text = "0123456789abcdef";
	text_index index;
	expect_same(index, text, "start");
	for (const auto& e : edits) {
		index.splice(text, e.from, e.len, e.with);
		expect_same(index, text, "edit at " + std::to_string(e.from));
	}
}

// The bytes of eight that continue a sequence (10xxxxxx), counted a word at
// a time, are those a byte at a time counts, for every byte at every place.
TEST(TextIndex, ContinuingBytesCountedByWord)
{
	const unsigned char kBytes[] = {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xBF, 0xC0, 0xC3, 0xE2, 0xF0, 0xFF};
	auto by_byte = [](const char* p) {
		int n = 0;
		for (int i = 0; i < 8; ++i)
			n += (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80 ? 1 : 0;
		return n;
	};
	for (const unsigned char fill : kBytes)
		for (const unsigned char b : kBytes)
			for (int at = 0; at < 8; ++at) {
				char w[8];
				for (char& c : w)
					c = static_cast<char>(fill);
				w[at] = static_cast<char>(b);
				ASSERT_EQ(utf8words::continuing8(w), by_byte(w)) << int(fill) << " " << int(b) << " at " << at;
			}
	const std::string text = long_text(40);
	for (size_t i = 0; i + 8 <= text.size(); ++i)
		ASSERT_EQ(utf8words::continuing8(text.data() + i), by_byte(text.data() + i)) << i;
}

// A story's line feed test answers as the character cut from its text does,
// at every position, in texts of every width of character, broken ones and
// NULs included.
TEST(TextIndex, LineFeedAtAnswersAsTheCharacterCut)
{
	const std::string texts[] = {"", "\n", "a\nb\n", "\n\n\n", std::string("a\n\0\nb", 5), std::string("\0\n", 2),
		"\xC3\xA4\n\xE2\x80\x8B\n\xF0\x9F\x98\x80\n", "\xC3\n\n", "\xE2\x82\n", "\x80\n\x80\n", "\xF0\n\x9F\n",
		"ab\n\xC3", "\n" + long_text(37) + "\n", ascii_text(50, 7) + "\n"};
	ctext text(nullptr);
	for (const std::string& s : texts) {
		text.fText = s;
		text.text_reset();
		for (int32 at = -2; at <= text.length() + 2; ++at)
			ASSERT_EQ(storytext::is_lf_at(text, at), storytext::chars(text, at, at + 1) == "\n")
				<< testing::PrintToString(s) << " at " << at;
	}
}

namespace {

// chars(text, at, to) not empty and of line feeds only.
bool cut_is_line_feeds(const ctext& text, int32 at, int32 to)
{
	const std::string cut = storytext::chars(text, at, to);
	return !cut.empty() && cut.find_first_not_of('\n') == std::string::npos;
}

}  // namespace

// The line feed range test answers as the characters cut from the text do,
// for every range, in texts of every width of character, broken ones and
// NULs included, and in texts edited after the index counted them.
TEST(TextIndex, LineFeedRangeAnswersAsTheCharactersCut)
{
	struct Case {
		std::string text;
		// An edit after a first question: bytes at..at + len replaced (none
		// when all are 0 and with is empty).
		size_t at, len;
		std::string with;
	};
	const std::string nul("\n\n\0\n", 4);
	const std::vector<Case> cases = {{"", 0, 0, ""}, {"\n", 0, 0, ""}, {"\n\n\n", 0, 0, ""}, {"a\n\nb\n", 0, 0, ""},
		{std::string("a\n\0\nb", 5), 0, 0, ""}, {std::string("\0\n", 2), 0, 0, ""},
		{"\xC3\xA4\n\n\xE2\x80\x8B\n\xF0\x9F\x98\x80\n\n", 0, 0, ""}, {"\xC3\n\n", 0, 0, ""}, {"\xE2\x82\n\n", 0, 0, ""},
		{"\x80\n\x80\n\n", 0, 0, ""}, {"\xF0\n\n\x9F\n", 0, 0, ""}, {"ab\n\n\xC3", 0, 0, ""},
		{"\n\n" + long_text(37) + "\n\n", 0, 0, ""}, {ascii_text(50, 7) + "\n\n\n", 0, 0, ""},
		{std::string(300, '\n') + "x", 0, 0, ""}, {"ab\ncd", 2, 1, "\n\n\n"}, {"ab\n\ncd", 3, 0, "x"},
		{"ab\n\ncd", 1, 2, nul}, {"\n\n\xC3\xA4\n\n", 2, 2, "\n"}, {"\n" + long_text(200) + "\n\n", 5, 3, "\n\n"},
		{std::string(300, '\n'), 150, 1, "\xC3\xA4"}};
	ctext text(nullptr);
	for (const Case& c : cases) {
		text.fText = c.text;
		text.text_reset();
		if (c.at > 0 || c.len > 0 || !c.with.empty()) {
			(void)text.byte_of(text.length());
			(void)text.first_nul();
			text.splice(c.at, c.len, c.with);
		}
		const int32 n = text.length();
		for (int32 at = -2; at <= n + 2; ++at)
			for (int32 to = at - 1; to <= n + 2; ++to)
				ASSERT_EQ(storytext::only_lf_between(text, at, to), cut_is_line_feeds(text, at, to))
					<< testing::PrintToString(text.fText) << " " << at << ".." << to;
	}
}
