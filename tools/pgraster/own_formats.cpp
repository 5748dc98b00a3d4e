// The small formats pgraster encodes itself: GIF (with its three codings),
// ICO (a PNG inside), SKA, MAT 5, PGX, FITS, Sun raster and the two Windows
// metafiles, which draw a white page and stretch the page bitmap over it.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "encoders.h"
#include "image_writer.h"

namespace pgraster {
namespace {

// GIF image data in sub-blocks of at most 255 bytes.
class GifBlockSink : public ByteSink {
 public:
  explicit GifBlockSink(ByteSink& out) : out_(out) {}
  bool Put(const unsigned char* data, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      block_.push_back(data[i]);
      if (block_.size() == 256 && !Flush()) return false;
    }
    return true;
  }
  using ByteSink::Put;
  bool Flush() {
    if (block_.size() <= 1) return true;
    block_[0] = static_cast<unsigned char>(block_.size() - 1);
    bool ok = out_.Put(block_.data(), block_.size());
    block_.assign(1, 0);
    return ok;
  }

 private:
  ByteSink& out_;
  std::vector<unsigned char> block_ = std::vector<unsigned char>(1, 0);
};

bool Write(FILE* f, const std::vector<unsigned char>& bytes) {
  return bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

// A 24-bit device-independent bitmap: its info header and bottom-up BGR rows.
std::vector<unsigned char> DibHeader(const PreparedImage& img, int xDpi, int yDpi) {
  std::vector<unsigned char> h;
  const uint64_t stride = (static_cast<uint64_t>(img.Width()) * 3 + 3) / 4 * 4;
  AppendLe(h, 40, 4);
  AppendLe(h, static_cast<uint32_t>(img.Width()), 4);
  AppendLe(h, static_cast<uint32_t>(img.Height()), 4);
  AppendLe(h, 1, 2);
  AppendLe(h, 24, 2);
  AppendLe(h, 0, 4);
  AppendLe(h, stride * static_cast<uint64_t>(img.Height()), 4);
  AppendLe(h, static_cast<uint32_t>(PixelsPerMetre(xDpi)), 4);
  AppendLe(h, static_cast<uint32_t>(PixelsPerMetre(yDpi)), 4);
  AppendLe(h, 0, 4);
  AppendLe(h, 0, 4);
  return h;
}

uint64_t DibBitsSize(const PreparedImage& img) {
  return (static_cast<uint64_t>(img.Width()) * 3 + 3) / 4 * 4 * static_cast<uint64_t>(img.Height());
}

bool WriteDibBits(FILE* f, const PreparedImage& img) {
  std::vector<unsigned char> row;
  std::vector<unsigned char> out((static_cast<size_t>(img.Width()) * 3 + 3) / 4 * 4, 0);
  for (int y = img.Height() - 1; y >= 0; --y) {
    img.ExpandedRow(y, row);
    for (int x = 0; x < img.Width(); ++x)
      for (int c = 0; c < 3; ++c) out[3 * static_cast<size_t>(x) + c] = row[3 * static_cast<size_t>(x) + 2 - c];
    if (fwrite(out.data(), 1, out.size(), f) != out.size()) return false;
  }
  return true;
}

}  // namespace

int PageImageWriter::SaveGif(FILE* f, const PreparedImage& img) const {
  if (img.ImageKind() == PreparedImage::RGB || img.Width() > 65535 || img.Height() > 65535) return 0;
  const int bits = img.Bits();
  std::vector<unsigned char> head = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLe(head, static_cast<uint32_t>(img.Width()), 2);
  AppendLe(head, static_cast<uint32_t>(img.Height()), 2);
  head.push_back(static_cast<unsigned char>(0x80 | (bits - 1) << 4 | (bits - 1)));
  head.push_back(0);
  head.push_back(0);
  std::vector<unsigned char> table = img.ColourTable();
  table.resize(3 * (size_t{1} << bits), 0);
  head.insert(head.end(), table.begin(), table.end());
  head.push_back(0x2C);
  AppendLe(head, 0, 4);
  AppendLe(head, static_cast<uint32_t>(img.Width()), 2);
  AppendLe(head, static_cast<uint32_t>(img.Height()), 2);
  head.push_back(0);
  const int codeBits = std::max(2, bits);
  head.push_back(static_cast<unsigned char>(codeBits));
  if (!Write(f, head)) return 0;
  // Compression 0 writes every pixel as its own code, 6 codes runs, any
  // other value is full LZW.
  const LzwEncoder::Mode mode = compression_ == 0   ? LzwEncoder::LITERALS
                                : compression_ == 6 ? LzwEncoder::RUNS
                                                    : LzwEncoder::FULL;
  FileSink file(f);
  GifBlockSink blocks(file);
  LzwEncoder lzw(blocks, codeBits, false, 0, mode);
  std::vector<unsigned char> row;
  for (int y = 0; y < img.Height(); ++y) {
    img.IndexRow(y, row);
    if (!lzw.Put(row.data(), row.size())) return 0;
  }
  if (!lzw.Finish() || !blocks.Flush()) return 0;
  const unsigned char tail[] = {0, 0x3B};
  return fwrite(tail, 1, 2, f) == 2 ? 1 : 0;
}

// An icon directory of one entry whose image is a PNG of the page (entries
// of 256 pixels and more give 0 as their width or height).
int PageImageWriter::SaveIco(FILE* f, const PreparedImage& img) const {
  std::vector<unsigned char> head;
  AppendLe(head, 0, 2);
  AppendLe(head, 1, 2);
  AppendLe(head, 1, 2);
  head.push_back(static_cast<unsigned char>(img.Width() >= 256 ? 0 : img.Width()));
  head.push_back(static_cast<unsigned char>(img.Height() >= 256 ? 0 : img.Height()));
  head.push_back(0);
  head.push_back(0);
  AppendLe(head, 1, 2);
  AppendLe(head, static_cast<uint32_t>(img.Bits()), 2);
  AppendLe(head, 0, 4);  // the PNG's size, filled in below
  AppendLe(head, 22, 4);
  if (!Write(f, head) || !SavePng(f, img)) return 0;
  long end = ftell(f);
  if (end < 22 || end - 22 > 0xFFFFFFFFL) return 0;
  std::vector<unsigned char> size;
  AppendLe(size, static_cast<uint64_t>(end - 22), 4);
  return fseek(f, 14, SEEK_SET) == 0 && Write(f, size) && fseek(f, 0, SEEK_END) == 0 ? 1 : 0;
}

// SKA: width and height (big-endian, at most 32767), the depth exponent 3, a
// fixed word, 256 palette entries of RGB and one index byte per pixel, rows
// top down. A 4-bit page uses the first 16 entries.
int PageImageWriter::SaveSka(FILE* f, const PreparedImage& img) const {
  if (img.ImageKind() == PreparedImage::RGB || img.Width() > 0x7FFF || img.Height() > 0x7FFF) return 0;
  std::vector<unsigned char> head = {static_cast<unsigned char>(img.Width() >> 8),
                                     static_cast<unsigned char>(img.Width()),
                                     static_cast<unsigned char>(img.Height() >> 8),
                                     static_cast<unsigned char>(img.Height()),
                                     3, 1, 0, 0, 0};
  std::vector<unsigned char> table = img.ColourTable();
  table.resize(3 * 256, 0);
  head.insert(head.end(), table.begin(), table.end());
  if (!Write(f, head)) return 0;
  std::vector<unsigned char> row;
  for (int y = 0; y < img.Height(); ++y) {
    img.IndexRow(y, row);
    if (!Write(f, row)) return 0;
  }
  return 1;
}

// MAT 5: one uint8 array named "page", height x width (x 3 for colour),
// stored column by column and plane by plane.
int PageImageWriter::SaveMat(FILE* f, const PreparedImage& img) const {
  const int channels = img.ExpandedChannels();
  const uint64_t h = static_cast<uint64_t>(img.Height()), w = static_cast<uint64_t>(img.Width());
  const uint64_t plane = h * w, data = plane * static_cast<uint64_t>(channels);
  const uint64_t padded = (data + 7) / 8 * 8;
  const uint64_t dims = channels == 3 ? 16 : 8;
  const uint64_t matrix = 16 + 8 + dims + 16 + 8 + padded;
  if (matrix > 0xFFFFFFFFu) return 0;
  std::vector<unsigned char> head(128, ' ');
  char text[117];
  time_t now = time(nullptr);
  struct tm utc;
  gmtime_r(&now, &utc);
  char date[32];
  strftime(date, sizeof date, "%a %b %d %H:%M:%S %Y", &utc);
  int n = snprintf(text, sizeof text, "MATLAB 5.0 MAT-file, Platform: GLNXA64, Created on: %s", date);
  std::memcpy(head.data(), text, static_cast<size_t>(std::clamp(n, 0, 116)));
  std::fill(head.begin() + 116, head.begin() + 124, 0);
  head[124] = 0x00;
  head[125] = 0x01;
  head[126] = 'I';
  head[127] = 'M';
  AppendLe(head, 14, 4);  // miMATRIX
  AppendLe(head, matrix, 4);
  AppendLe(head, 6, 4);  // array flags: miUINT32, class uint8
  AppendLe(head, 8, 4);
  AppendLe(head, 9, 4);
  AppendLe(head, 0, 4);
  AppendLe(head, 5, 4);  // dimensions: miINT32
  AppendLe(head, channels == 3 ? 12 : 8, 4);
  AppendLe(head, h, 4);
  AppendLe(head, w, 4);
  if (channels == 3) {
    AppendLe(head, 3, 4);
    AppendLe(head, 0, 4);
  }
  AppendLe(head, 1, 4);  // name: miINT8
  AppendLe(head, 4, 4);
  for (char c : {'p', 'a', 'g', 'e'}) head.push_back(static_cast<unsigned char>(c));
  AppendLe(head, 0, 4);
  AppendLe(head, 2, 4);  // real part: miUINT8
  AppendLe(head, data, 4);
  if (!Write(f, head)) return 0;
  // One plane at a time, turned into column order.
  std::vector<unsigned char> column(plane), row;
  for (int c = 0; c < channels; ++c) {
    for (uint64_t y = 0; y < h; ++y) {
      img.ExpandedRow(static_cast<int>(y), row);
      for (uint64_t x = 0; x < w; ++x) column[x * h + y] = row[x * channels + c];
    }
    if (!Write(f, column)) return 0;
  }
  const std::vector<unsigned char> pad(padded - data, 0);
  return Write(f, pad) ? 1 : 0;
}

// PGX, the JPEG 2000 test image format: the header line "PG ML + 8 W H" and
// one grey byte a pixel, rows top down, with no padding between them.
int PageImageWriter::SavePgx(FILE* f, const PreparedImage& img) const {
  if (img.ImageKind() != PreparedImage::GREY || img.Bits() != 8) return 0;
  char head[64];
  int n = snprintf(head, sizeof head, "PG ML + 8 %d %d\n", img.Width(), img.Height());
  if (n <= 0 || fwrite(head, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) return 0;
  std::vector<unsigned char> row;
  for (int y = 0; y < img.Height(); ++y) {
    img.ExpandedRow(y, row);
    if (!Write(f, row)) return 0;
  }
  return 1;
}

namespace {

constexpr size_t kFitsBlock = 2880;
constexpr size_t kFitsCard = 80;

// One header card: the keyword in columns 1-8, "= " and the value right
// aligned in columns 11-30 (the fixed format every FITS reader takes).
void AppendFitsCard(std::vector<unsigned char>& head, const char* keyword, const char* value) {
  char card[kFitsCard + 1];
  if (value) snprintf(card, sizeof card, "%-8.8s= %20.20s%-50s", keyword, value, "");
  else snprintf(card, sizeof card, "%-80.80s", keyword);
  head.insert(head.end(), card, card + kFitsCard);
}

}  // namespace

// FITS: one primary HDU of 8-bit samples, NAXIS1 the width, NAXIS2 the
// height and, for colour, NAXIS3 the three planes red, green and blue. FITS
// counts rows from the bottom of the picture, so rows go bottom up; header
// and data are each padded to whole blocks of 2880 bytes (spaces, zeros).
int PageImageWriter::SaveFits(FILE* f, const PreparedImage& img) const {
  const int channels = img.ExpandedChannels();
  std::vector<unsigned char> head;
  auto number = [](long long v) { return std::to_string(v); };
  AppendFitsCard(head, "SIMPLE", "T");
  AppendFitsCard(head, "BITPIX", "8");
  AppendFitsCard(head, "NAXIS", channels == 3 ? "3" : "2");
  AppendFitsCard(head, "NAXIS1", number(img.Width()).c_str());
  AppendFitsCard(head, "NAXIS2", number(img.Height()).c_str());
  if (channels == 3) AppendFitsCard(head, "NAXIS3", "3");
  AppendFitsCard(head, "END", nullptr);
  head.resize((head.size() + kFitsBlock - 1) / kFitsBlock * kFitsBlock, ' ');
  if (!Write(f, head)) return 0;
  const size_t w = static_cast<size_t>(img.Width());
  std::vector<unsigned char> row, plane(w);
  for (int c = 0; c < channels; ++c) {
    for (int y = img.Height() - 1; y >= 0; --y) {
      img.ExpandedRow(y, row);
      for (size_t x = 0; x < w; ++x) plane[x] = row[x * channels + c];
      if (!Write(f, plane)) return 0;
    }
  }
  const uint64_t data = static_cast<uint64_t>(w) * img.Height() * channels;
  const std::vector<unsigned char> pad((kFitsBlock - data % kFitsBlock) % kFitsBlock, 0);
  return Write(f, pad) ? 1 : 0;
}

// Sun raster: eight big-endian words (magic, width, height, depth, data
// length, type 1 with BGR pixels, colour map type and length), the colour map
// (all reds, then greens, then blues) of a grey or palette page, then the
// rows, each padded to 16 bits. A 1-bit page has no map: a set bit is black. The data length counts that padding:
// readers that take it as the amount to read get every row.
int PageImageWriter::SaveRas(FILE* f, const PreparedImage& img) const {
  const bool rgb = img.ImageKind() == PreparedImage::RGB;
  const int depth = rgb ? 24 : img.Bits() == 1 ? 1 : 8;
  const size_t rowBytes = depth == 1 ? img.RowBytes() : static_cast<size_t>(img.Width()) * (depth / 8);
  const size_t stride = (rowBytes + 1) / 2 * 2;
  const uint64_t length = static_cast<uint64_t>(stride) * static_cast<uint64_t>(img.Height());
  std::vector<unsigned char> map;
  if (!rgb && depth != 1) {
    const std::vector<unsigned char> table = img.ColourTable();
    const size_t colours = table.size() / 3;
    map.resize(table.size());
    for (size_t i = 0; i < colours; ++i)
      for (size_t c = 0; c < 3; ++c) map[c * colours + i] = table[3 * i + c];
  }
  if (length > 0xFFFFFFFFu) return 0;
  std::vector<unsigned char> head;
  for (uint64_t word : {uint64_t{0x59A66A95}, static_cast<uint64_t>(img.Width()), static_cast<uint64_t>(img.Height()),
                        static_cast<uint64_t>(depth), length, uint64_t{1}, uint64_t{map.empty() ? 0u : 1u},
                        static_cast<uint64_t>(map.size())})
    for (int shift = 24; shift >= 0; shift -= 8) head.push_back(static_cast<unsigned char>(word >> shift));
  head.insert(head.end(), map.begin(), map.end());
  if (!Write(f, head)) return 0;
  std::vector<unsigned char> row, out(stride, 0);
  for (int y = 0; y < img.Height(); ++y) {
    if (depth == 1) {
      img.Row(y, out.data());
      for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<unsigned char>(~out[i]);
    } else if (rgb) {
      img.ExpandedRow(y, row);
      for (size_t x = 0; x < static_cast<size_t>(img.Width()); ++x)
        for (size_t c = 0; c < 3; ++c) out[3 * x + c] = row[3 * x + 2 - c];
    } else {
      img.IndexRow(y, row);
      std::copy(row.begin(), row.end(), out.begin());
    }
    if (!Write(f, out)) return 0;
  }
  return 1;
}

// A placeable Windows metafile: logical units are pixels, the inch has the
// horizontal resolution's units; a white rectangle, then the page bitmap.
int PageImageWriter::SaveWmf(FILE* f, const PreparedImage& img) const {
  const int w = img.Width(), h = img.Height();
  if (w > 0x7FFF || h > 0x7FFF || xDpi_ > 0xFFFF) return 0;
  const uint64_t dibBytes = 40 + DibBitsSize(img);
  const uint64_t stretchWords = (3 * 2 + 4 + 2 + 8 * 2 + dibBytes) / 2;
  // header (9) + window origin, extent (5 each) + pen (8) + brush (7) + two selects (4 each)
  // + rectangle (7) + stretch + two deletes (4 each) + end (3)
  const uint64_t totalWords = 9 + 5 + 5 + 8 + 7 + 4 + 4 + 7 + stretchWords + 4 + 4 + 3;
  if (totalWords > 0xFFFFFFFFu) return 0;
  std::vector<unsigned char> m;
  AppendLe(m, 0x9AC6CDD7u, 4);
  AppendLe(m, 0, 2);
  AppendLe(m, 0, 2);
  AppendLe(m, 0, 2);
  AppendLe(m, static_cast<uint32_t>(w), 2);
  AppendLe(m, static_cast<uint32_t>(h), 2);
  AppendLe(m, static_cast<uint32_t>(xDpi_), 2);
  AppendLe(m, 0, 4);
  uint16_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= static_cast<uint16_t>(m[i] | m[i + 1] << 8);
  AppendLe(m, sum, 2);
  AppendLe(m, 1, 2);  // the metafile header: on disk, 9 words, version 3
  AppendLe(m, 9, 2);
  AppendLe(m, 0x0300, 2);
  AppendLe(m, totalWords, 4);
  AppendLe(m, 2, 2);
  AppendLe(m, stretchWords, 4);
  AppendLe(m, 0, 2);
  auto record = [&m](uint32_t words, uint16_t function, std::initializer_list<uint32_t> shorts) {
    AppendLe(m, words, 4);
    AppendLe(m, function, 2);
    for (uint32_t s : shorts) AppendLe(m, s, 2);
  };
  record(5, 0x020B, {0, 0});                                      // window origin
  record(5, 0x020C, {static_cast<uint32_t>(h), static_cast<uint32_t>(w)});  // window extent
  record(8, 0x02FA, {0, 1, 0, 0xFFFF, 0x00FF});                   // white pen, width 1
  record(7, 0x02FC, {0, 0xFFFF, 0x00FF, 0});                      // white solid brush
  record(4, 0x012D, {0});
  record(4, 0x012D, {1});
  record(7, 0x041B, {static_cast<uint32_t>(h), static_cast<uint32_t>(w), 0, 0});  // rectangle
  AppendLe(m, stretchWords, 4);
  AppendLe(m, 0x0F43, 2);
  AppendLe(m, 0x00CC0020u, 4);  // SRCCOPY
  AppendLe(m, 0, 2);            // RGB colours
  for (int v : {h, w, 0, 0, h, w, 0, 0}) AppendLe(m, static_cast<uint32_t>(v), 2);
  std::vector<unsigned char> dib = DibHeader(img, xDpi_, yDpi_);
  m.insert(m.end(), dib.begin(), dib.end());
  if (!Write(f, m) || !WriteDibBits(f, img)) return 0;
  m.clear();
  record(4, 0x01F0, {0});
  record(4, 0x01F0, {1});
  record(3, 0x0000, {});
  return Write(f, m) ? 1 : 0;
}

// An enhanced metafile whose reference device is the page itself: its frame
// is the page size in hundredths of a millimetre at the output resolution.
int PageImageWriter::SaveEmf(FILE* f, const PreparedImage& img) const {
  const int64_t w = img.Width(), h = img.Height();
  const uint64_t bits = DibBitsSize(img);
  const uint64_t stretch = 80 + 40 + bits;
  const uint64_t headerSize = 88 + 12;  // with the description "www"
  const uint64_t total = headerSize + 28 + 24 + 12 + 12 + 24 + 12 + 12 + 12 + 12 + stretch + 20;
  if (total > 0xFFFFFFFFu) return 0;
  const int64_t frameW = static_cast<int64_t>(w * 2540.0 / xDpi_), frameH = static_cast<int64_t>(h * 2540.0 / yDpi_);
  std::vector<unsigned char> e;
  auto put = [&e](std::initializer_list<int64_t> values) {
    for (int64_t v : values) AppendLe(e, static_cast<uint64_t>(v), 4);
  };
  put({1, static_cast<int64_t>(headerSize), 0, 0, w - 1, h - 1, 0, 0, frameW, frameH, 0x464D4520, 0x10000,
       static_cast<int64_t>(total), 12});
  AppendLe(e, 3, 2);  // handles: the table's slot 0, the pen and the brush
  AppendLe(e, 0, 2);
  put({6, 88, 0, w, h, std::max<int64_t>(1, (frameW + 50) / 100), std::max<int64_t>(1, (frameH + 50) / 100)});
  for (char c : {'w', 'w', 'w', '\0', '\0', '\0'}) AppendLe(e, static_cast<unsigned char>(c), 2);
  put({38, 28, 1, 0, 1, 0, 0x00FFFFFF});         // pen 1: solid white, width 1
  put({39, 24, 2, 0, 0x00FFFFFF, 0});            // brush 2: solid white
  put({37, 12, 1});                              // select them
  put({37, 12, 2});
  put({43, 24, 0, 0, w, h});                     // the white page
  put({37, 12, static_cast<int64_t>(0x80000007)});  // back to the stock black pen
  put({37, 12, static_cast<int64_t>(0x80000000)});  // and the stock white brush
  put({40, 12, 1});
  put({40, 12, 2});
  put({81, static_cast<int64_t>(stretch), 0, 0, w - 1, h - 1, 0, 0, 0, 0, w, h, 80, 40, 120,
       static_cast<int64_t>(bits), 0, 0x00CC0020, w, h});
  std::vector<unsigned char> dib = DibHeader(img, xDpi_, yDpi_);
  e.insert(e.end(), dib.begin(), dib.end());
  if (!Write(f, e) || !WriteDibBits(f, img)) return 0;
  e.clear();
  put({14, 20, 0, 16, 20});
  return Write(f, e) ? 1 : 0;
}

}  // namespace pgraster
