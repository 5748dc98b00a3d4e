// Hyphenation and language registry: soft hyphens at the points of the
// system's pattern files (cross-checked with pyphen, which reads the same
// files), texts left alone, the fall-back language and its warning, pattern
// files of the hyphenation folder in 8-bit charsets, the old country-code
// aliases and the locale table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/chyphenator.h"
#include "driver_test_util.h"

using namespace driver_test;

namespace {

// The UTF-8 bytes of U+00AD, the same character the Python script below inserts, so strings from
// both sides can be compared byte for byte.
const char* const kSoft = "\xC2\xAD";

// A hyphenation folder with its languages.xml; removed with the object.
struct HyphenFolder {
	fs::path path;
	// The argument goes between the languages tags as it stands, so an empty string still gives a
	// well-formed file, one that adds or changes no language.
	explicit HyphenFolder(const std::string& languages)
	{
		// mkdtemp writes the chosen name over the six X characters, so the template has to be a
		// writable array and not a pointer to a literal.
		char templ[] = "/tmp/vomra_hyphen_XXXXXX";
		path = ::mkdtemp(templ);
		spit(path / "languages.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<languages>" + languages +
				"</languages>\n");
	}
	~HyphenFolder()
	{
		// The error_code overload reports a failed removal instead of throwing, since an exception
		// leaving a destructor would end the test program.
		std::error_code ec;
		fs::remove_all(path, ec);
	}
};

// pyphen's hyphenation of each word with the file's own hyphen minima.
std::vector<std::string> pyphen(const std::string& dic, const std::vector<std::string>& words)
{
	// Words, script and output share one temporary folder, so a single remove_all at the end
	// clears them all.
	char templ[] = "/tmp/vomra_pyphen_XXXXXX";
	const fs::path dir = ::mkdtemp(templ);
	std::string list;
	for (const std::string& w : words)
		list += w + "\n";
	spit(dir / "words.txt", list);
	// The script passes the minima to pyphen explicitly: 2 and 2, unless one of the first 20 lines
	// of the pattern file sets LEFTHYPHENMIN or RIGHTHYPHENMIN. Those lines are decoded as latin-1
	// because that accepts every byte, whatever charset the file declares.
	spit(dir / "run.py",
		"import sys, pyphen\n"
		"left, right = 2, 2\n"
		"for line in open(sys.argv[1], 'rb').read().splitlines()[:20]:\n"
		"    t = line.decode('latin-1').split()\n"
		"    if len(t) == 2 and t[0] == 'LEFTHYPHENMIN': left = int(t[1])\n"
		"    if len(t) == 2 and t[0] == 'RIGHTHYPHENMIN': right = int(t[1])\n"
		"d = pyphen.Pyphen(filename=sys.argv[1], left=left, right=right)\n"
		"for w in open(sys.argv[2], encoding='utf-8').read().split('\\n'):\n"
		"    if w: print(d.inserted(w, hyphen='\\u00ad'))\n");
	const std::string cmd = "/usr/bin/python3 " + (dir / "run.py").string() + " " + dic + " " +
		(dir / "words.txt").string() + " > " + (dir / "out.txt").string();
	// EXPECT and not ASSERT, because the ASSERT macros return without a value and do not compile
	// in a function that returns one. After a failed run the result is short or empty, which the
	// caller catches by comparing sizes.
	EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
	std::vector<std::string> out;
	std::string text = slurp(dir / "out.txt");
	// Takes only what a newline ends: "a\nb\n" gives "a" and "b" without an empty third entry. The
	// script prints one line per non-empty word, so result i belongs to word i.
	for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
		out.push_back(text.substr(start, nl - start));
	fs::remove_all(dir);
	return out;
}

// Makes a new chyphenator for each call. What carries over from one call to the next, such as the
// registered folder, is therefore held outside the object, and a test has to call register_ before
// it relies on this helper.
std::string hyphenate(const char* language, const std::string& text)
{
	chyphenator h;
	return std::string(h.hyphenate(cstring(language), cstring(text)).c_str());
}

}  // namespace

TEST(Hyphenator, RegisterNeedsFolderWithLanguages)
{
	HyphenFolder folder("");
	EXPECT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
	// Registration publishes the folder in the process environment in canonical form. The expected
	// value is canonicalised too, so a symbolic link in the path of the temporary folder does not
	// make the comparison fail.
	EXPECT_EQ(std::string(std::getenv("LIBHYPHENATE_PATH")), fs::canonical(folder.path).string());
	EXPECT_EQ(chyphenator::register_(cstring((folder.path / "nothing").string())), -43);
	// From here on the folder itself exists and only its languages.xml is at fault: first it is
	// gone, then a directory bears its name. Both give the same -43 as a folder that does not
	// exist.
	fs::remove(folder.path / "languages.xml");
	EXPECT_EQ(chyphenator::register_(cstring(folder.path.string())), -43);
	fs::create_directory(folder.path / "languages.xml");
	EXPECT_EQ(chyphenator::register_(cstring(folder.path.string())), -43);
}

TEST(Hyphenator, WordsLikePyphen)
{
	if (!fs::exists("/usr/share/hyphen/hyph_de_DE.dic") || !fs::exists("/usr/share/hyphen/hyph_en_US.dic"))
		GTEST_SKIP() << "hyphen-de and hyphen-en-us are not installed";
	// The folder holds no patterns of its own, so the words are broken by the system's files. It
	// has to stay in scope for the whole test, because its destructor deletes the registered
	// folder.
	HyphenFolder folder("");
	ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
	struct set {
		const char* language;
		const char* dic;
		std::vector<std::string> words;
	};
	const std::vector<set> sets = {
		{ "German: Reformed", "/usr/share/hyphen/hyph_de_DE.dic",
			{ "Silbentrennung", "Donaudampfschifffahrt", "Größenordnung", "Häuser", "Straße", "Kindergarten",
				"Übersetzung", "Rechtschreibung", "ÜBERSETZUNG", "Bundesverfassungsgericht",
				"Fußgängerüberweg" } },
		{ "English: USA", "/usr/share/hyphen/hyph_en_US.dic",
			{ "hyphenation", "computer", "dictionary", "international", "example", "typography", "encyclopedia",
				"Programming", "responsibility", "characteristically" } },
	};
	for (const set& s : sets) {
		// One Python run serves all words of a set. The size check after it has to stop the test,
		// as the loop below indexes expected by the position in words.
		const std::vector<std::string> expected = pyphen(s.dic, s.words);
		ASSERT_EQ(expected.size(), s.words.size());
		std::string text, textExpected;
		for (size_t i = 0; i < s.words.size(); ++i) {
			EXPECT_EQ(hyphenate(s.language, s.words[i]), expected[i]) << s.language << " " << s.words[i];
			EXPECT_NE(expected[i], s.words[i]) << "a word without break points proves nothing";
			// Builds the running text beside the single words: "hyphenation", "computer" becomes
			// "hyphenation, computer", and textExpected gets the same separators around the
			// hyphenated forms.
			text += (i ? ", " : "") + s.words[i];
			textExpected += (i ? ", " : "") + expected[i];
		}
		// A text of several words: every word is treated, the rest stays.
		EXPECT_EQ(hyphenate(s.language, text + " 2024."), textExpected + " 2024.");
	}
	// pyphen drops the compound minima of the file's second level here
	// ("Zu-sam-me-n-a-r-beit"); the library keeps them.
	EXPECT_EQ(hyphenate("German: Reformed", "Zusammenarbeit"),
		std::string("Zu") + kSoft + "sam" + kSoft + "men" + kSoft + "ar" + kSoft + "beit");
	// The escaped colon of tagged text finds the same language.
	EXPECT_EQ(hyphenate("German\\: Reformed", "Silbentrennung"), hyphenate("German: Reformed", "Silbentrennung"));
}

TEST(Hyphenator, TextsLeftAlone)
{
	HyphenFolder folder("");
	ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
	// Very short words, digits with and without punctuation, an empty language, an empty text, and
	// a text that already has a soft hyphen and ends in two bytes that are not valid UTF-8.
	const std::vector<std::pair<const char*, std::string>> rows = {
		{ "German: Reformed", "ab" },
		{ "German: Reformed", "abc" },
		{ "German: Reformed", "12345678901234" },
		{ "German: Reformed", "2024-12-31 / 17:45" },
		{ "", "Silbentrennung" },
		{ "English: USA", "" },
		{ "English: USA", std::string("hy") + kSoft + "phenation" + "\xFF\xFE" },
	};
	// The capture spans all rows, so the row with the empty language also proves that no language
	// at all is not reported as an unknown one.
	testing::internal::CaptureStdout();
	for (const auto& r : rows) {
		const std::string out = hyphenate(r.first, r.second);
		// Rows without a soft hyphen must come back unchanged. For the row that has one, only the
		// last two bytes are checked, so breaks in the rest of that text are left open.
		if (r.second.find(kSoft) == std::string::npos)
			EXPECT_EQ(out, r.second) << r.first << " " << r.second;
		else
			EXPECT_EQ(out.substr(out.size() - 2), "\xFF\xFE") << "invalid bytes survive";
	}
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Hyphenator, FallBackLanguage)
{
	if (!fs::exists("/usr/share/hyphen/hyph_en_US.dic"))
		GTEST_SKIP() << "hyphen-en-us is not installed";
	{
		// Each block has its own folder, so the first one is deleted before the second is
		// registered.
		HyphenFolder folder("");
		ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
		testing::internal::CaptureStdout();
		const std::string first = hyphenate("Klingon", "hyphenation");
		// The second word has to be hyphenated as well although its warning is no longer shown.
		// Each call uses another chyphenator, so the note that a name was reported has to outlive
		// the object.
		const std::string second = hyphenate("Klingon", "dictionary");
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(first, hyphenate("English", "hyphenation"));
		EXPECT_NE(second, "dictionary");
		const std::string warning = "No hyphenation file found for 'Klingon', using fall back file 'en'.";
		EXPECT_NE(out.find(warning), std::string::npos) << out;
		// First and last position agree only if the text occurs once. They would also agree at
		// npos if it were absent, which is why the check before this one is needed.
		EXPECT_EQ(out.find(warning), out.rfind(warning)) << "shown once: " << out;
	}
	{
		// languages.xml takes the fall-back away.
		HyphenFolder folder("<language primary=\"\" sub=\"\" hyphens=\"\"/>");
		ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
		testing::internal::CaptureStdout();
		// A name not used before in this test, so its warning cannot have been used up by the
		// first block.
		EXPECT_EQ(hyphenate("Vulcan", "hyphenation"), "hyphenation");
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("No hyphenation file found for 'Vulcan', no fall back found, suppressing hyphenation."),
			std::string::npos)
			<< out;
		// Languages with their own code are not affected.
		EXPECT_NE(hyphenate("English: UK", "hyphenation"), "hyphenation");
	}
}

TEST(Hyphenator, FolderPatternsCharsetsAndAliases)
{
	// Own pattern files in the hyphenation folder: Danish in ISO-8859-1 and
	// Estonian in UTF-8, each breaking before every "æ" or "õ". The old
	// codes "dk" and "ee" of languages.xml reach the same files.
	HyphenFolder folder("<language primary=\"Dansk\" sub=\"\" hyphens=\"dk\"/>"
						"<language><primary>Eesti</primary><sub>Keel</sub><hyphens>ee</hyphens></language>");
	// The first line names the charset, and the byte E6 is "æ" in it. An odd digit in a pattern
	// allows a break at its place, so "1æ" breaks before the letter. The minima of 1 are needed
	// because "bæbæ" breaks into b, æb and æ: with 2 on either side, the outer breaks would be
	// lost.
	spit(folder.path / "hyph_da.dic", "ISO8859-1\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1\xE6\n");
	spit(folder.path / "hyph_et.dic", "UTF-8\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n1õ\n");
	ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
	const std::string soft(kSoft);
	// "Danish" and "Estonian" are not in this folder's languages.xml, "Dansk" and "Eesti" are. An
	// entry with an empty sub is found by its primary name alone, one with a sub as "primary:
	// sub", with the colon escaped or not.
	const std::vector<std::pair<const char*, std::string>> rows = {
		{ "Danish", "bæbæ" },
		{ "Dansk", "bæbæ" },
		{ "Estonian", "kõrõ" },
		{ "Eesti: Keel", "kõrõ" },
		{ "Eesti\\: Keel", "kõrõ" },
	};
	// Runs in step with rows; a row added there needs its result at the same place here.
	const std::vector<std::string> expected = {
		"b" + soft + "æb" + soft + "æ",
		"b" + soft + "æb" + soft + "æ",
		"k" + soft + "õr" + soft + "õ",
		"k" + soft + "õr" + soft + "õ",
		"k" + soft + "õr" + soft + "õ",
	};
	for (size_t i = 0; i < rows.size(); ++i)
		EXPECT_EQ(hyphenate(rows[i].first, rows[i].second), expected[i]) << rows[i].first;
	// Upper case letters find the lower-case patterns; the text keeps its case.
	EXPECT_EQ(hyphenate("Danish", "BÆBÆ"), "B" + soft + "ÆB" + soft + "Æ");
	// A letter outside the file's charset leaves its word alone.
	EXPECT_EQ(hyphenate("Danish", "bæbæł bæbæ"), "bæbæł b" + soft + "æb" + soft + "æ");
}

TEST(Hyphenator, LocaleTable)
{
	HyphenFolder folder("");
	ASSERT_EQ(chyphenator::register_(cstring(folder.path.string())), 0);
	testing::internal::CaptureStdout();
	EXPECT_EQ(std::string(chyphenator::get_locale("").c_str()), "en_US");
	const std::string quiet = testing::internal::GetCapturedStdout();
	EXPECT_EQ(quiet, "");
	testing::internal::CaptureStdout();
	// An unknown name gets the same locale as the empty one above, but is reported, and the
	// message is compared whole, including its newline.
	EXPECT_EQ(std::string(chyphenator::get_locale("Elvish").c_str()), "en_US");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "LOCALE not found for 'Elvish'\n");

	struct row {
		const char* language;
		const char* locale;
		const char* am;
		const char* pm;
		const char* unknown;
		const char* noImage;
		const char* multiple;
		// In the order double start, double end, single start, single end. A value such as
		// "<0x201E>" is compared as that literal text, not as the character it denotes.
		const char* quotes[4];
	};
	// The last two rows pin the defaults for an unknown and an empty language. They share the
	// locale and words of "English: USA" but have straight quotes, so falling back is not the same
	// as looking up that language.
	const std::vector<row> rows = {
		{ "German: Reformed", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder",
			{ "<0x201E>", "<0x201C>", "<0x201A>", "<0x2018>" } },
		{ "German\\: Traditional", "de_DE", "vorm.", "nachm.", "unbekannt", "kein Bild", "mehrere Bilder",
			{ "<0x201E>", "<0x201C>", "<0x201A>", "<0x2018>" } },
		{ "English: USA", "en_US", "AM", "PM", "unknown", "no image", "multiple images",
			{ "<0x201C>", "<0x201D>", "<0x2018>", "<0x2019>" } },
		{ "French", "fr_FR", "AM", "PM", "inconnu", "pas d'image", "plusieurs photos",
			{ "<0x00AB>", "<0x00BB>", "<0x2018>", "<0x2019>" } },
		{ "Greek", "el_GR", "π.μ.", "μ.μ.", "άγνωστος", "δεν υπάρχει εικόνα", "πολλαπλών εικόνων",
			{ "<0x00AB>", "<0x00BB>", "<0x2018>", "<0x2019>" } },
		{ "Italian", "it_IT", "m.", "p.", "sconosciuto", "nessuna immagine", "diversi incroci",
			{ "<0x201C>", "<0x201D>", "<0x2018>", "<0x2019>" } },
		{ "Latvian", "lv_LV", "AM", "PM", "nezināms", "nav attēla", "vairāki krustojumi",
			{ "<0x201C>", "<0x201D>", "<0x2018>", "<0x2019>" } },
		{ "Slovenian", "sl_SI", "AM", "PM", "neznan", "brez slike", "več križišča",
			{ "<0x00BB>", "<0x00AB>", "'", "'" } },
		{ "Japanese", "jaJP", "AM", "PM", "不明", "画像なし", "その他の画像", { "\"", "\"", "'", "'" } },
		{ "Norwegian: Nynorsk", "no_NO.ISO8859-15", "formiddag", "ettermiddag", "ukjent", "ikke noe bilde",
			"I flere kryss", { "<0x201D>", "<0x201D>", "<0x2019>", "<0x2019>" } },
		{ "Klingon", "en_US", "AM", "PM", "unknown", "no image", "multiple images", { "\"", "\"", "'", "'" } },
		{ "", "en_US", "AM", "PM", "unknown", "no image", "multiple images", { "\"", "\"", "'", "'" } },
	};
	testing::internal::CaptureStdout();
	for (const row& r : rows) {
		// An unknown language gives a default entry and not a null pointer; the "Klingon" row
		// depends on this.
		chyphenator::MyLocale* l = chyphenator::get_my_locale(r.language);
		ASSERT_NE(l, nullptr);
		EXPECT_STREQ(l->locale, r.locale) << r.language;
		// get_locale prints a message for an unknown name, as shown above, which would break the
		// check for empty output after the loop. The other getters have to stay quiet for
		// "Klingon" too.
		if (std::string(r.language) != "Klingon") {
			EXPECT_EQ(std::string(chyphenator::get_locale(r.language).c_str()), r.locale) << r.language;
		}
		// The hours 11 and 12 sit on either side of the change at noon: 11 is the last that gives
		// the morning text, 12 the first that gives the afternoon one.
		EXPECT_EQ(std::string(chyphenator::get_am_pm(r.language, 11).c_str()), r.am) << r.language;
		EXPECT_EQ(std::string(chyphenator::get_am_pm(r.language, 12).c_str()), r.pm) << r.language;
		EXPECT_EQ(std::string(chyphenator::get_unknown(r.language).c_str()), r.unknown) << r.language;
		EXPECT_EQ(std::string(chyphenator::get_no_intersections(r.language).c_str()), r.noImage) << r.language;
		EXPECT_EQ(std::string(chyphenator::get_multiple_intersections(r.language).c_str()), r.multiple)
			<< r.language;
		EXPECT_STREQ(l->double_quota_start, r.quotes[0]) << r.language;
		EXPECT_STREQ(l->double_quota_end, r.quotes[1]) << r.language;
		EXPECT_STREQ(l->single_quota_start, r.quotes[2]) << r.language;
		EXPECT_STREQ(l->single_quota_end, r.quotes[3]) << r.language;
	}
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	// languages.xml does not change the locale table.
	EXPECT_EQ(std::string(chyphenator::get_unknown("Dansk").c_str()), "unknown");
}

TEST(Hyphenator, ShippedLanguages)
{
	if (!fs::exists("/usr/share/hyphen/hyph_en_US.dic") || !fs::exists("/usr/share/hyphen/hyph_de_DE.dic"))
		GTEST_SKIP() << "hyphen-de and hyphen-en-us are not installed";
	// Registers the source tree's own folder and not a HyphenFolder, so nothing is deleted
	// afterwards.
	ASSERT_EQ(chyphenator::register_(cstring(VOMRA_SOURCE_DIR "/config/hyphenations")), 0);
	testing::internal::CaptureStdout();
	// One German and one English word for each language: a break in either is enough, and the
	// exact points are not compared. The empty output checked below shows that none of these names
	// had to be reported as lacking a file.
	for (const char* language : { "English: USA", "English: UK", "English", "German: Swiss", "German: Traditional" })
		EXPECT_NE(hyphenate(language, "Silbentrennung hyphenation"), "Silbentrennung hyphenation") << language;
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
