// Page selections, the command text and the TIFF compression rules of pgraster.
#include <gtest/gtest.h>

#include "converter.h"
#include "image_writer.h"
#include "paths.h"
#include "settings.h"

using namespace pgraster;

// Pages come out in the order written. An open start means page 1 and an open end the last page,
// so "5,-3" gives 5, 1, 2, 3. Numbers outside the document move to its nearest page: "0" gives 1,
// "12-15" gives 10.
TEST(PageRanges, SelectionsOfATenPageDocument) {
  struct Case {
    const char* text;
    // True keeps repeated pages; false keeps just the first of each, so "3,1,3" becomes 3, 1.
    bool keep;
    std::vector<int> pages;
  } cases[] = {
      {"1,3-5,8-", true, {1, 3, 4, 5, 8, 9, 10}},
      {"8-", true, {8, 9, 10}},
      {"12", true, {10}},
      {"0", true, {1}},
      {"0-0", true, {1}},
      {"5,-3", true, {5, 1, 2, 3}},
      {"3,1,3", true, {3, 1, 3}},
      {"3,1,3", false, {3, 1}},
      {"2,2,2", false, {2}},
      {"1 , 2", true, {1, 2}},
      {"5-3", true, {}},
      {"9-15", true, {9, 10}},
      {"12-15", true, {10}},
      {",,4,,", true, {4}},
  };
  for (const auto& c : cases) {
    PageRangeList list;
    // Success does not promise pages: the reversed "5-3" parses with 1 and selects nothing.
    EXPECT_EQ(list.Parse(c.text, 10, c.keep), 1) << c.text;
    EXPECT_EQ(list.Pages(), c.pages) << c.text;
  }
}

// One bad part voids the whole selection: "2,x" drops the valid 2 as well, and the message quotes
// only 'x'. Blanks may stand around a comma but not inside a range. Commas alone fail, although
// empty parts beside a number do not.
TEST(PageRanges, FailuresGiveNoPagesAndTheirText) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "Invalid custom pages range!"},
      {"2,x", "Analysis syntax error,near by 'x'"},
      {"2-4-6", "Analysis syntax error,near by '2-4-6'"},
      {"3 - 5", "Analysis syntax error,near by '3 - 5'"},
      {"+3", "Analysis syntax error,near by '+3'"},
      {"-", "Analysis syntax error,near by '-'"},
      {",,,", "Analysis syntax error,near by ',,,'"},
  };
  for (const auto& c : cases) {
    PageRangeList list;
    EXPECT_EQ(list.Parse(c.text, 10, true), 0) << c.text;
    EXPECT_EQ(list.Count(), 0) << c.text;
    EXPECT_EQ(list.ErrorText(), c.error) << c.text;
  }
}

TEST(CommandText, DefaultsClampsAndMalformedWords) {
  RunSettings s;
  // Empty text answers 0, while a lone "-x" already answers 1 and leaves the default.
  EXPECT_EQ(ParseCommandLine("", s), 0);
  struct Case {
    const char* text;
    int dpiX, dpiY, quality, bits, rotation, zoom, width;
  } cases[] = {
      {"-x", 150, 150, 75, 24, 0, 100, 0},
      {"-x -y 120", 150, 120, 75, 24, 0, 100, 0},
      {"-x300", 150, 150, 75, 24, 0, 100, 0},
      {"-q 0", 150, 150, 1, 24, 0, 100, 0},
      {"-q 500", 150, 150, 100, 24, 0, 100, 0},
      {"-q abc", 150, 150, 1, 24, 0, 100, 0},
      {"-w 0", 150, 150, 75, 24, 0, 100, 10},
      {"-z 20 -b 16 -g 45", 150, 150, 75, 24, 0, 50, 0},
      {"-g -90", 150, 150, 75, 24, 0, 100, 0},
      {"-j 5 -x 700", 600, 150, 75, 24, 0, 100, 0},
      {"-b 7 -g 270", 150, 150, 75, 7, 270, 100, 0},
  };
  // Values past a limit are clamped (zoom 20 to 50, width 0 to 10, resolution 700 to 600) and a
  // word that is no number counts as 0, so "-q abc" ends at 1. Rotation 45 or -90 falls back to 0.
  // "-x300" is ignored, as the value must be a word of its own.
  for (const auto& c : cases) {
    RunSettings r;
    EXPECT_EQ(ParseCommandLine(c.text, r), 1) << c.text;
    EXPECT_EQ(r.dpiX, c.dpiX) << c.text;
    EXPECT_EQ(r.dpiY, c.dpiY) << c.text;
    EXPECT_EQ(r.quality, c.quality) << c.text;
    EXPECT_EQ(r.bitsPerPixel, c.bits) << c.text;
    EXPECT_EQ(r.rotation, c.rotation) << c.text;
    EXPECT_EQ(r.zoom, c.zoom) << c.text;
    EXPECT_EQ(r.width, c.width) << c.text;
  }
}

TEST(CommandText, FlagsNamesQuotesAndLog) {
  RunSettings s;
  // A repeated -i adds an input. The x after the closing quote is dropped from the folder name.
  // "-l off" turns the log off, and the later -l stores its path without turning it on again.
  ParseCommandLine("-ab -A -t tiff -t Tif -c zip -i a.pdf -o \"my out\"x -i b.pdf -l off -l later.log -u p1 -n p2",
                   s);
  EXPECT_TRUE(s.showMessages);
  EXPECT_EQ(s.formatCode, 6);
  EXPECT_EQ(s.compression, 7);
  EXPECT_EQ(s.outputFolder, "my out");
  EXPECT_EQ(s.inputArguments, (std::vector<std::string>{"a.pdf", "b.pdf"}));
  EXPECT_FALSE(s.logEnabled);
  EXPECT_EQ(s.logPath, "later.log");
  EXPECT_EQ(s.password1, "p1");
  EXPECT_EQ(s.password2, "p2");
  RunSettings r;
  ParseCommandLine("-t jpeg -c Deflate -a - -f", r);
  EXPECT_EQ(r.formatCode, 3);
  EXPECT_EQ(r.compression, 2);
  EXPECT_FALSE(r.showMessages);
  EXPECT_TRUE(r.overwrite);
  // An unknown name gets the same code as "jpeg" above.
  EXPECT_EQ(FormatFromName("nosuch"), 3);
  EXPECT_EQ(ExtensionOfFormat(38), ".vicar");
  // Codes on either side of the valid range give BMP; this function returns the extension without
  // the dot that ExtensionOfFormat includes.
  EXPECT_STREQ(FormatExtension(0), "bmp");
  EXPECT_STREQ(FormatExtension(53), "bmp");
}

TEST(CommandText, ArgumentsWithBlanksAreQuoted) {
  char a0[] = "pgraster", a1[] = "-o", a2[] = "a b", a3[] = "-u", a4[] = "pass word";
  char* argv[] = {a0, a1, a2, a3, a4};
  RunSettings s;
  ParseCommandLine(JoinArguments(5, argv), s);
  // The blanks survive the way through one joined text only if the join puts quotes around such
  // arguments.
  EXPECT_EQ(s.outputFolder, "a b");
  EXPECT_EQ(s.password1, "pass word");
}

TEST(Tiff, CompressionByDepth) {
  // rows: compression code; columns: depth 1, 4, 8, 24
  const int table[][5] = {
      {0, 1, 1, 1, 1},         {1, 5, 5, 5, 5},         {2, 4, 5, 19999, 19999}, {3, 4, 32773, 32773, 32773},
      {4, 4, 5, 5, 19999},     {5, 3, 5, 5, 19999},     {6, 2, 5, 5, 19999},     {7, 4, 5, 5, 19999},
      {19999, 4, 5, 5, 19999},
  };
  const int depths[] = {1, 4, 8, 24};
  // The first column is the code asked for, so depth i is found in column i + 1: code 2 gives 4 at
  // 1 bit and 5 at 4 bits.
  for (const auto& row : table)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(PageImageWriter::TiffCompression(row[0], depths[i]), row[i + 1]) << row[0] << " at " << depths[i];
}

TEST(Paths, TrimAndFolders) {
  std::string t = "   ";
  TrimBlanks(t);
  EXPECT_EQ(t, "");
  // Only spaces are trimmed: the tab at the end stays.
  t = " a\t";
  TrimBlanks(t);
  EXPECT_EQ(t, "a\t");
  EXPECT_FALSE(FileExists("/"));
  EXPECT_TRUE(FolderExists("/"));
  EXPECT_FALSE(FolderExists(""));
  // Rounded to the nearest: 72 / 0.0254 is 2834.6, which truncation would turn into 2834.
  EXPECT_EQ(PixelsPerMetre(72), 2835);
  EXPECT_EQ(PixelsPerMetre(150), 5906);
  EXPECT_EQ(PixelsPerMetre(600), 23622);
}
