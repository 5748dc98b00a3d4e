// Story dumps: the listing format, the gate of the verbosity letters, cut
// and padded run tags, and the dumps without a run container.

#include <gtest/gtest.h>

#include <string>

#include "../common/main_log.h"
#include "settings/args.h"
#include "story_util.h"
#include "text/storydump.h"

namespace {

using storytest::Story;

// Settings with the given verbosity letters for the lifetime of the object.
struct Verbose {
	// True only when the constructor had to create gArgs itself. The destructor then releases it,
	// while settings that were already there stay and only get their letters back.
	bool fOwned = false;
	cstring fOld;
	explicit Verbose(const char* letters)
	{
		if (!gArgs) {
			args::init(cstring("/opt/vomra-text-tests"));
			fOwned = true;
		}
		fOld = gArgs->verbose;
		gArgs->verbose = letters;
	}
	~Verbose()
	{
		// The letters are put back while gArgs still exists, so the release has to come last.
		gArgs->verbose = fOld;
		if (fOwned)
			args::release();
	}
};

// What f prints to standard output.
template <class F>
std::string printed(F f)
{
	testing::internal::CaptureStdout();
	f();
	return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(StoryDump, ListingFormat)
{
	Verbose v("i");
	MainLog log;
	Story st("ab\ncd");
	st.para(0, "Body");
	st.tv(1, "cColor", "Red");
	st.tv(2, "cColor", "");
	st.para(3, "Head")->set_outshining("qz");
	// Index 3 counts from zero and is the Head run, which the listing shows as \xC2\xB6Para_qz
	// instead of ParaStyle.
	st.m.fText->fStyles.get_object(3)->fOutshiningDirection = 2;
	// Each row shows the text from its run's position up to the next run, and the last row runs to
	// the end of the text, hence 'cd' at 3. Tags are padded to 30 bytes, not characters:
	// <ParaStyle:Body> has 16 bytes and gets 14 spaces, and so does the Head tag, whose paragraph
	// sign takes two bytes.
	const std::string expected =
		"-------------- stage 1 --------------\n"
		"ab<NL>cd\n"
		"Style runes\n"
		"\t     0 : <ParaStyle:Body>              \t'a'\n"
		"\t     1 : <cColor:Red>                  \t'b'\n"
		"\t     2 : <cColor:>                     \t'<NL>'\n"
		"\t     3 : <\xC2\xB6Para_qz:Head>              \t'cd'\n"
		"\n";
	EXPECT_EQ(printed([&] { st.m.dump("i", "stage %d", 1); }), expected);
	EXPECT_EQ(log.take(), expected);
}

TEST(StoryDump, ByteListingUnderT)
{
	Verbose v("*t");
	ctextmodel bare(UIDRef::gNull, nullptr, nullptr);
	// The leading number counts bytes and utf8pos counts characters, so the two bytes of \xC3\xA4
	// stand at 1 and 2 but share utf8pos 1.
	EXPECT_EQ(printed([&] { bare.dump_str_only(cstring("\x07\xC3\xA4"), "i", "b"); }),
		"-------------- b --------------\n\x07\xC3\xA4\n"
		"0\tBELL\t[07], utf8pos : 0\n 1\t\xC3\t[c3], utf8pos : 1\n 2\t\xA4\t[a4], utf8pos : 1\n \n\n");
}

TEST(StoryDump, GateByLetter)
{
	Story st("a");
	{
		Verbose v("i");
		EXPECT_EQ(printed([&] { st.m.dump("r", "x"); }), "");
		EXPECT_NE(printed([&] { st.m.dump("i", "x"); }), "");
		// The star works from both sides: as the dump's own letter it passes verbosity "i", and as
		// the verbosity it passes letter "r" below.
		EXPECT_NE(printed([&] { st.m.dump("*", "x"); }), "");
	}
	{
		Verbose v("*");
		EXPECT_NE(printed([&] { st.m.dump("r", "x"); }), "");
	}
	{
		Verbose v("");
		EXPECT_EQ(printed([&] { st.m.dump("i", "x"); }), "");
		// The log-only dump has no gate and prints nothing to standard output.
		MainLog log;
		EXPECT_EQ(printed([&] { st.m.dump_with_infos("i", "", "", "", "", "x"); }), "");
		EXPECT_NE(log.take().find("Style runes"), std::string::npos);
	}
}

TEST(StoryDump, TagsCutAndPaddedRunsAtOnePosition)
{
	Verbose v("q");
	Story st("xy");
	st.tv(0, "cColor", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");  // a tag of 40 bytes
	st.tv(0, "cSize", "9");
	st.qz(1, " 7, 8");
	st.qz(2);
	const std::string out = printed([&] { st.m.dump_with_infos("q", "ID", "placeholder", "", "", "%s", "t"); });
	EXPECT_EQ(out, "");
	MainLog log;
	st.m.dump_with_infos("q", "ID", "placeholder", "", "", "%s", "t");
	const std::string listing = log.take();
	// The cut tag fills the same 30 bytes as a padded one: 8 for "<cColor:", 19 letters, two dots
	// and the bracket. Its text column is empty because the next run starts at the same position,
	// so 'x' is listed with cSize.
	EXPECT_NE(listing.find("\t     0 : <cColor:ABCDEFGHIJKLMNOPQRS..>\t\n"), std::string::npos) << listing;
	EXPECT_NE(listing.find("\t     0 : <cSize:9>                     \t'x'\n"), std::string::npos) << listing;
	// Of the run value " 7, 8" the first number is listed under the placeholder label and the
	// second under the ID label.
	EXPECT_NE(listing.find("\t'y' <ID=8> <placeholder=7>\n"), std::string::npos) << listing;
}

TEST(StoryDump, WithoutRunContainer)
{
	Verbose v("*");
	ctextmodel bare(UIDRef::gNull, nullptr, nullptr);
	// Without fText the story has nothing to list, not even a heading, whereas the dumps below are
	// handed their text and print it.
	EXPECT_EQ(printed([&] { bare.dump("i", "x"); }), "");
	EXPECT_EQ(printed([&] { bare.dump_str(cstring("a\tb\x06\xE2\x80\x8C"), "i", "t"); }),
		"-------------- t --------------\na<TAB>b<snl:><ZEROSPACE:>\n\n");
	Story st("a");
	// An empty title still leaves both blanks of the heading.
	EXPECT_EQ(printed([&] { st.m.dump_str_only(cstring("z"), "i", "%s", ""); }),
		"--------------  --------------\nz\n\n");
}

TEST(StoryDump, PrintStyleUnderX)
{
	Story st("a");
	ctext::style* run = st.tv(0, "cColor", "Red");
	ctext::style* q = st.qz(0, " 1, 2");
	{
		Verbose v("x");
		EXPECT_EQ(printed([&] { print_style(cstring("> "), run); }), "\t> 0 : <cColor:Red>\n");
		// A placeholder run prints nothing even under "x", while a null run prints the end line.
		EXPECT_EQ(printed([&] { print_style(cstring("> "), q); }), "");
		EXPECT_EQ(printed([&] { print_style(cstring("> "), nullptr); }), "\t>  : End of styles reached.\n");
	}
	Verbose v("i");
	EXPECT_EQ(printed([&] { print_style(cstring("> "), run); }), "");
}

// The edits list their stages under their letters ("r" replace and delete,
// "i" and "m" insert, "*" all) and nothing without them.
TEST(StoryDump, EditsListUnderTheirLetters)
{
	struct Case {
		const char* letters;
		bool replaceListed;
		bool insertListed;
	};
	const Case cases[] = {{"", false, false}, {"r", true, false}, {"i", false, true}, {"m", false, true},
		{"*", true, true}, {"x", false, false}};
	for (const Case& c : cases) {
		Verbose v(c.letters);
		Story st("abc\ndef");
		const std::string out = printed([&] {
			st.m.replace_text(cstring("XY"), 1, 1, false, cstring(), 0);
			// Position 5 counts in the text already changed: "aXYc\ndef" has its d there. The
			// leading %!TT does not reach the text, so d becomes "uv".
			st.m.replace_text(cstring("%!TTuv"), 5, 1, false, cstring(), 0);
		});
		EXPECT_EQ(out.find("Replace text before") != std::string::npos, c.replaceListed) << c.letters;
		EXPECT_EQ(out.find("Insert text") != std::string::npos, c.insertListed) << c.letters;
		// The text must come out the same for every letter, listed or not.
		EXPECT_EQ(std::string(st.m.fText->fText), "aXYc\nuvef") << c.letters;
	}
}
