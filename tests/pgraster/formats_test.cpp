// The stream encoders of pgraster's own writers, the compression words of the
// converted formats, and page writers that fail without a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "converter.h"
#include "encoders.h"
#include "image_writer.h"

using namespace pgraster;
namespace fs = std::filesystem;

namespace {

class Collect : public ByteSink {
 public:
  bool Put(const unsigned char* data, size_t n) override {
    bytes.insert(bytes.end(), data, data + n);
    return true;
  }
  using ByteSink::Put;
  std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
  std::vector<unsigned char> bytes;
};

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(Encoders, Ascii85GroupsZerosAndTail) {
  Collect out;
  Ascii85Sink a85(out);
  a85.Put("Man sure");
  const unsigned char zeros[4] = {};
  a85.Put(zeros, 4);
  a85.Put(".");
  ASSERT_TRUE(a85.Finish());
  EXPECT_EQ(out.Text(), "9jqo^F*2M7z/c~>\n");
}

TEST(Encoders, RunLengthRunsLiteralsAndEnd) {
  Collect out;
  RunLengthSink rle(out);
  rle.Put("aaab");
  rle.Put("xyzzzz");
  ASSERT_TRUE(rle.Finish());
  EXPECT_EQ(out.bytes, (std::vector<unsigned char>{0xFE, 'a', 0x00, 'b', 0x01, 'x', 'y', 0xFD, 'z', 0x80}));
}

// The example of the PostScript manual: "-----A---B" with early change.
TEST(Encoders, LzwPostScriptExample) {
  Collect out;
  LzwEncoder lzw(out, 8, true, 1, LzwEncoder::FULL);
  std::vector<unsigned char> in = Bytes("-----A---B");
  lzw.Put(in.data(), in.size());
  ASSERT_TRUE(lzw.Finish());
  EXPECT_EQ(out.bytes, (std::vector<unsigned char>{0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01}));
}

// Every symbol as a code: 9-bit codes only, a clear before the width grows.
TEST(Encoders, LzwLiteralsKeepTheirWidth) {
  Collect out;
  LzwEncoder lzw(out, 8, false, 0, LzwEncoder::LITERALS);
  std::vector<unsigned char> in(1000, 7);
  lzw.Put(in.data(), in.size());
  ASSERT_TRUE(lzw.Finish());
  // Read back as 9-bit codes: clears, the 1000 symbols and the end code.
  std::vector<int> codes;
  for (size_t bit = 0; bit + 9 <= out.bytes.size() * 8; bit += 9) {
    int code = 0;
    for (int i = 0; i < 9; ++i) code |= ((out.bytes[(bit + i) / 8] >> ((bit + i) % 8)) & 1) << i;
    codes.push_back(code);
  }
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front(), 256);
  size_t symbols = 0, clears = 0, end = 0;
  for (int c : codes) symbols += c == 7, clears += c == 256, end = c == 257 ? end + 1 : end;
  EXPECT_EQ(symbols, 1000u);
  EXPECT_EQ(clears, 4u);  // the first, then one after every 254 codes
  EXPECT_EQ(end, 1u);
  EXPECT_EQ(symbols + clears + end, codes.size() - (codes.back() == 0));  // nothing else but padding
}

TEST(Formats, CompressionWordsOfConvertedFormats) {
  struct Row {
    int format, compression;
    const char* word;
  } rows[] = {
      {17, 2, "JPEG"}, {17, 1, "ZIP"},  {29, 1, "LZW"}, {29, 2, "JPEG"}, {30, 5, "Fax"},   {29, 6, "RLE"},
      {29, 7, "None"}, {31, 7, "Zip"},  {32, 7, "Zip"}, {32, 0, "None"}, {36, 5, "Fax"},   {36, 6, "RLE"},
      {36, 1, "None"}, {40, 0, "None"}, {40, 2, "JPEG"}, {40, 3, "RLE"}, {40, 4, "Group4"}, {40, 5, "Fax"},
      {40, 6, "RLE"},  {40, 7, "Zip"},  {40, 19999, "JPEG"}, {45, 2, "JPEG"}, {45, 0, "RLE"}, {21, 1, ""},
      {27, 1, ""},     {28, 7, ""},
  };
  for (const Row& r : rows) EXPECT_STREQ(EngineCompression(r.format, r.compression), r.word) << r.format << " " << r.compression;
  for (int code = 1; code <= 52; ++code) {
    EXPECT_TRUE(FormatWritten(code));
    EXPECT_EQ(EngineFormat(code), code == 17 || code == 19 || code >= 21) << code;
  }
}

// A target that cannot be created fails the page on every road and leaves nothing.
TEST(Formats, UnwritableTargetFailsEveryRoad) {
  const fs::path dir = fs::temp_directory_path() / ("pgraster_formats_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<unsigned char> pixels(20 * 10 * 3, 200);
  PageBitmap page;
  page.width = 20;
  page.height = 10;
  page.stride = 60;
  page.rows = pixels.data();
  LoadEngineLibrary();
  for (int format : {1, 2, 3, 4, 5, 6, 10, 13, 15, 18, 20, 21, 22, 27, 31, 39, 40, 48}) {
    PageImageWriter writer;
    writer.BeginPage(page, 24, 0, format, (dir / "missing" / "page").string(), 0);
    EXPECT_EQ(writer.SavePage(), 0) << format;
    PageImageWriter good;
    good.BeginPage(page, 24, 0, format, (dir / ("page" + std::to_string(format))).string(), 0);
    EXPECT_EQ(good.SavePage(), 1) << format;
  }
  FreeEngineLibrary();
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 18u);
  fs::remove_all(dir);
}

namespace {

// A page of 5 x 3 pixels (a width that is no multiple of 4) whose pixel
// (x, y) is red 10x + y, green 100 + y, blue 200 - x; the rows lie in a
// bitmap of 4-byte aligned rows, as the page source hands them over.
struct SmallPage {
  static constexpr int kWidth = 5, kHeight = 3, kStride = 16;
  SmallPage() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        unsigned char* p = &pixels[y * kStride + 3 * x];
        p[0] = static_cast<unsigned char>(10 * x + y);
        p[1] = static_cast<unsigned char>(100 + y);
        p[2] = static_cast<unsigned char>(200 - x);
      }
    page.width = kWidth;
    page.height = kHeight;
    page.stride = kStride;
    page.rows = pixels.data();
  }
  static int Grey(int x, int y) { return ((10 * x + y) * 299 + (100 + y) * 587 + (200 - x) * 114 + 500) / 1000; }
  std::vector<unsigned char> pixels = std::vector<unsigned char>(kStride * kHeight, 0xEE);
  PageBitmap page;
};

std::vector<unsigned char> WritePage(const PageBitmap& page, int bits, int grey, int format) {
  const fs::path file = fs::temp_directory_path() / ("pgraster_own_" + std::to_string(getpid()));
  PageImageWriter writer;
  writer.BeginPage(page, bits, grey, format, file.string(), 0);
  EXPECT_EQ(writer.SavePage(), 1) << format;
  std::vector<unsigned char> bytes;
  if (FILE* f = fopen(file.c_str(), "rb")) {
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    fclose(f);
  }
  fs::remove(file);
  return bytes;
}

std::string Card(const std::vector<unsigned char>& fits, size_t n) {
  return 80 * (n + 1) <= fits.size() ? std::string(fits.begin() + 80 * n, fits.begin() + 80 * (n + 1)) : "";
}

}  // namespace

// PGX: its header line, then exactly one grey byte a pixel, rows top down,
// whatever depth was asked.
TEST(Formats, PgxIsOneGreyByteAPixelWithoutRowPadding) {
  SmallPage small;
  for (int bits : {24, 1, 4, 8}) {
    std::vector<unsigned char> pgx = WritePage(small.page, bits, bits == 8, FORMAT_PGX);
    const std::string head = "PG ML + 8 5 3\n";
    ASSERT_EQ(pgx.size(), head.size() + 15) << bits;
    EXPECT_EQ(std::string(pgx.begin(), pgx.begin() + static_cast<long>(head.size())), head);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(pgx[head.size() + 5 * y + x], SmallPage::Grey(x, y)) << x << "," << y;
  }
}

// FITS: 80-character cards in one 2880-byte block, then the planes (red,
// green, blue; or one grey plane) with their rows bottom up, zero padded to a
// whole block.
TEST(Formats, FitsCardsPlanesAndPadding) {
  SmallPage small;
  struct Row {
    int bits, grey, naxis;
  } rows[] = {{24, 0, 3}, {8, 1, 2}};
  for (const Row& r : rows) {
    std::vector<unsigned char> fits = WritePage(small.page, r.bits, r.grey, FORMAT_FITS);
    ASSERT_EQ(fits.size(), 2u * 2880) << r.bits;
    std::vector<std::string> cards = {
        "SIMPLE  =                    T", "BITPIX  =                    8",
        "NAXIS   =                    " + std::to_string(r.naxis), "NAXIS1  =                    5",
        "NAXIS2  =                    3"};
    if (r.naxis == 3) cards.push_back("NAXIS3  =                    3");
    cards.push_back("END");
    for (size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(Card(fits, i), cards[i] + std::string(80 - cards[i].size(), ' '));
    EXPECT_EQ(std::count(fits.begin() + 80 * static_cast<long>(cards.size()), fits.begin() + 2880, ' '),
              2880 - 80 * static_cast<long>(cards.size()));
    const int planes = r.naxis == 3 ? 3 : 1;
    for (int c = 0; c < planes; ++c)
      for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x) {
          const int y = 2 - row;  // the first row of the data is the page's last
          const int want = planes == 1 ? SmallPage::Grey(x, y) : c == 0 ? 10 * x + y : c == 1 ? 100 + y : 200 - x;
          EXPECT_EQ(fits[2880 + 15 * c + 5 * row + x], want) << c << " " << x << "," << y;
        }
    EXPECT_EQ(std::count(fits.begin() + 2880 + 15 * planes, fits.end(), 0), 2880 - 15 * planes);
  }
}

namespace {

uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
  return at + 4 <= b.size() ? uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3] : 0;
}

}  // namespace

// Sun raster: the data length counts the rows' padding to 16 bits; 24 bits
// are blue, green, red; grey has a map of 256 greys; 1 bit has no map and
// a set bit is black.
TEST(Formats, SunRasterRowsPaddedToSixteenBitsAndCounted) {
  SmallPage small;
  struct Row {
    int format, bits, grey;
    uint32_t depth, stride, mapLength;
  } rows[] = {{15, 24, 0, 24, 16, 0}, {39, 24, 0, 24, 16, 0}, {15, 8, 1, 8, 6, 768}, {39, 1, 0, 1, 2, 0}};
  for (const Row& r : rows) {
    std::vector<unsigned char> ras = WritePage(small.page, r.bits, r.grey, r.format);
    const std::vector<uint32_t> head = {0x59A66A95u, 5, 3, r.depth, 3 * r.stride, 1, r.mapLength ? 1u : 0u,
                                        r.mapLength};
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(Be32(ras, 4 * i), head[i]) << r.format << " word " << i;
    ASSERT_EQ(ras.size(), 32 + r.mapLength + 3 * r.stride) << r.format;
    const size_t data = 32 + r.mapLength;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        const unsigned char* row = &ras[data + y * r.stride];
        if (r.depth == 24) {
          EXPECT_EQ(row[3 * x], 200 - x);
          EXPECT_EQ(row[3 * x + 1], 100 + y);
          EXPECT_EQ(row[3 * x + 2], 10 * x + y);
        } else if (r.depth == 8) {
          EXPECT_EQ(row[x], SmallPage::Grey(x, y));
        } else {
          const bool black = SmallPage::Grey(x, y) < 128;
          EXPECT_EQ((row[0] >> (7 - x)) & 1, black ? 1 : 0) << x << "," << y;
        }
      }
    if (r.mapLength) {
      EXPECT_EQ(ras[32 + 255], 255);  // the last red of the grey map
    }
  }
}
