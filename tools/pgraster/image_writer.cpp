/*
 * Writes a rendered page as an image file in the requested format. BeginPage and the setters
 * collect the request, and SavePage then picks a depth, lets PreparedImage resize and reduce the
 * pixels, and passes that image to the format's own writer or to the conversion library. Writers
 * fetch the pixels row by row, packed, expanded or as indices. Output goes to a StagedFile beside
 * the target, which replaces the target only when everything has succeeded. TIFF branches off
 * before these steps and has its own save path.
 */
#include "image_writer.h"

#include "encoders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pgraster {
namespace {

// The weights add up to 1000, so white stays 255; the 500 rounds to the nearest value.
inline int Luminance(const unsigned char* p) { return (p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000; }

// Packs the top five bits of each channel into a number from 0 to 32767; pure red (255, 0, 0)
// falls into bin 31744.
inline int Bin(const unsigned char* p) { return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3); }

// Above this many bytes of 24-bit pixels a JPEG is written baseline and
// without optimised tables: both need a coefficient buffer of the whole image.
constexpr long long kJpegBufferedLimit = 32LL << 20;

void PutLe(unsigned char* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The mask can be read only by setting it, so it is briefly 0 and then restored. This happens
// once, and later changes of the process's mask are not noticed.
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  return mask;
}

}  // namespace

// Rounds to the nearest integer: 300 dpi gives 11811.
int PixelsPerMetre(int dpi) { return static_cast<int>(dpi * 39.37007874015748 + 0.5); }

bool FormatWritten(int formatCode) { return formatCode >= 1 && formatCode <= 52; }

// OutputDepth uses this group to keep the requested depth and grey setting as they are. It does
// not decide who writes the file; the switch in SavePage does that.
bool EngineFormat(int formatCode) {
  return formatCode == FORMAT_MNG || formatCode == FORMAT_DCX || (formatCode >= 21 && formatCode <= 52);
}

// The same number can mean different things per format: 7 is "Zip" for PS3 and EPS3 but "None" for
// PS2 and EPS2. Unlisted numbers give "JPEG" for PTIF, "RLE" for PICT and "None" for the
// PostScript formats.
const char* EngineCompression(int formatCode, int compression) {
  switch (formatCode) {
    case FORMAT_MNG: return compression == 2 ? "JPEG" : "ZIP";
    case FORMAT_PS3:
    case FORMAT_EPS3:
      if (compression == 7) return "Zip";
      // PS3 and EPS3 share the remaining names with PS2 and EPS2.
      [[fallthrough]];
    case FORMAT_PS2:
    case FORMAT_EPS2:
      return compression == 1 ? "LZW" : compression == 2 ? "JPEG" : compression == 5 ? "Fax"
             : compression == 6 ? "RLE" : "None";
    case FORMAT_PALM: return compression == 5 ? "Fax" : compression == 6 ? "RLE" : "None";
    case FORMAT_PTIF:
      switch (compression) {
        case 0: return "None";
        case 1: return "LZW";
        case 3:
        case 6: return "RLE";
        case 4: return "Group4";
        case 5: return "Fax";
        case 7: return "Zip";
        default: return "JPEG";
      }
    case FORMAT_PICT: return compression == 2 ? "JPEG" : "RLE";
    default: return "";
  }
}

// ---- preparing the page ----

void PreparedImage::Prepare(const PageBitmap& page, int bits, bool grey, int targetWidth, int targetHeight,
                            bool bilinear) {
  // Without a resize, Row reads through the page's own `rows` pointer, so those pixels must stay
  // valid as long as this object is used.
  src_ = page;
  resampled_.clear();
  if (targetWidth > 0 && targetHeight > 0 && (targetWidth != page.width || targetHeight != page.height)) {
    const size_t stride = static_cast<size_t>(targetWidth) * 3;
    resampled_.resize(stride * targetHeight);
    for (int y = 0; y < targetHeight; ++y) {
      unsigned char* out = &resampled_[y * stride];
      if (!bilinear) {
        // Takes the nearest source row: shrinking 100 rows to 40, row 3 reads source row 7. The
        // division has to come before the multiplication by the stride, or the address would fall
        // inside a row.
        const unsigned char* row = page.rows + static_cast<size_t>(y) * page.height / targetHeight * page.stride;
        for (int x = 0; x < targetWidth; ++x)
          std::memcpy(out + 3 * x, row + 3 * (static_cast<size_t>(x) * page.width / targetWidth), 3);
        continue;
      }
      // Maps pixel centres, not corners: halving 4 rows to 2 puts row 0 at 0.5, an even mix of
      // source rows 0 and 1. The clamp keeps the outer rows from reaching beyond the page.
      double fy = std::clamp((y + 0.5) * page.height / targetHeight - 0.5, 0.0, page.height - 1.0);
      // At the last row y1 equals y0, so the row is blended with itself and nothing past the end
      // is read.
      int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, page.height - 1);
      double wy = fy - y0;
      const unsigned char* r0 = page.rows + static_cast<size_t>(y0) * page.stride;
      const unsigned char* r1 = page.rows + static_cast<size_t>(y1) * page.stride;
      for (int x = 0; x < targetWidth; ++x) {
        double fx = std::clamp((x + 0.5) * page.width / targetWidth - 0.5, 0.0, page.width - 1.0);
        int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, page.width - 1);
        double wx = fx - x0;
        for (int c = 0; c < 3; ++c) {
          double top = r0[3 * x0 + c] * (1 - wx) + r0[3 * x1 + c] * wx;
          double bottom = r1[3 * x0 + c] * (1 - wx) + r1[3 * x1 + c] * wx;
          out[3 * x + c] = static_cast<unsigned char>(top * (1 - wy) + bottom * wy + 0.5);
        }
      }
    }
    // From here on src_ describes the resized copy, so the palette and Row work on the final
    // pixels.
    src_.width = targetWidth;
    src_.height = targetHeight;
    src_.stride = static_cast<int>(stride);
    src_.rows = resampled_.data();
  }
  palette_.clear();
  lookup_.clear();
  // One bit means black and white even without `grey`. Depths 4 and 8 become grey or palette
  // images, and any other depth gives 24-bit RGB whatever `grey` says.
  if (bits == 1 || ((bits == 4 || bits == 8) && grey)) {
    kind_ = GREY;
    bits_ = bits;
  } else if (bits == 4 || bits == 8) {
    kind_ = PALETTE;
    bits_ = bits;
    BuildPalette(1 << bits);
  } else {
    kind_ = RGB;
    bits_ = 24;
  }
}

// The most frequent colours (counted in bins of 5 bits per channel, each
// entry the mean of its bin); every bin maps to its nearest entry.
void PreparedImage::BuildPalette(int colours) {
  constexpr int kBins = 1 << 15;
  // The sums are 64-bit, as a large page of one colour could overflow 32 bits.
  std::vector<uint64_t> count(kBins), sum(3 * kBins);
  for (int y = 0; y < src_.height; ++y) {
    const unsigned char* p = src_.rows + static_cast<size_t>(y) * src_.stride;
    for (int x = 0; x < src_.width; ++x, p += 3) {
      int b = Bin(p);
      ++count[b];
      sum[3 * b] += p[0];
      sum[3 * b + 1] += p[1];
      sum[3 * b + 2] += p[2];
    }
  }
  std::vector<int> used;
  for (int b = 0; b < kBins; ++b)
    if (count[b]) used.push_back(b);
  size_t keep = std::min(used.size(), static_cast<size_t>(colours));
  // Equal counts are ordered by bin number, which gives the same page the same palette each time.
  // Only the entries that are kept need sorting.
  std::partial_sort(used.begin(), used.begin() + keep, used.end(),
                    [&](int a, int b) { return count[a] != count[b] ? count[a] > count[b] : a < b; });
  // The palette has its full size even for few colours: three used bins at 4 bits leave 13 black
  // entries, so writers can rely on 16.
  palette_.assign(3 * static_cast<size_t>(colours), 0);
  for (size_t i = 0; i < keep; ++i)
    for (int c = 0; c < 3; ++c)
      palette_[3 * i + c] = static_cast<unsigned char>(sum[3 * used[i] + c] / count[used[i]]);
  lookup_.assign(kBins, 0);
  for (int b = 0; b < kBins; ++b) {
    // Bins without pixels keep entry 0; Row never asks for them because it reads the same pixels
    // that were counted here.
    if (!count[b]) continue;
    // The middle of the bin stands for its colours: the five bits 31 become 252.
    int r = (b >> 10) << 3 | 4, g = ((b >> 5) & 31) << 3 | 4, bl = (b & 31) << 3 | 4;
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < keep; ++i) {
      long dr = r - palette_[3 * i], dg = g - palette_[3 * i + 1], db = bl - palette_[3 * i + 2];
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison lets the earlier, more frequent entry win a tie.
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = static_cast<int>(i);
      }
    }
    lookup_[b] = static_cast<unsigned char>(best);
  }
}

std::vector<unsigned char> PreparedImage::GreyRamp() const {
  int n = 1 << bits_;
  std::vector<unsigned char> ramp(3 * static_cast<size_t>(n));
  // Spreads the levels evenly over 0..255: at 4 bits the step is 17, so level 5 is 85.
  for (int i = 0; i < n; ++i) ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = static_cast<unsigned char>(i * 255 / (n - 1));
  return ramp;
}

// Writes one row in the image's own layout: RGB triples, one byte per pixel, or 4-bit and 1-bit
// pixels packed with the leftmost in the highest bits. `out` must hold RowBytes() bytes.
void PreparedImage::Row(int y, unsigned char* out) const {
  const unsigned char* p = src_.rows + static_cast<size_t>(y) * src_.stride;
  const int w = src_.width;
  if (kind_ == RGB) {
    std::memcpy(out, p, static_cast<size_t>(w) * 3);
    return;
  }
  if (bits_ == 8) {
    for (int x = 0; x < w; ++x, p += 3) out[x] = kind_ == GREY ? static_cast<unsigned char>(Luminance(p)) : lookup_[Bin(p)];
    return;
  }
  // The packed pixels are ORed in, so the old content must be cleared first.
  std::memset(out, 0, RowBytes());
  for (int x = 0; x < w; ++x, p += 3) {
    if (bits_ == 1) {
      // A set bit is a light pixel. Pixel 10 lands in byte 1 under the mask 0x20.
      if (Luminance(p) >= 128) out[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    } else {
      // Rounds the luminance to 16 levels: 128 gives 2047 / 255 = 8.
      int v = kind_ == GREY ? (Luminance(p) * 15 + 127) / 255 : lookup_[Bin(p)];
      out[x >> 1] |= static_cast<unsigned char>((x & 1) ? v : v << 4);
    }
  }
}

// Undoes the packing for encoders that need whole bytes per channel: grey images give one byte per
// pixel, the others three.
void PreparedImage::ExpandedRow(int y, std::vector<unsigned char>& out) const {
  const int w = src_.width;
  out.resize(static_cast<size_t>(w) * ExpandedChannels());
  if (kind_ == RGB || (kind_ == GREY && bits_ == 8)) {
    Row(y, out.data());
    return;
  }
  // packed_ is scratch space changed by a const method, so two threads must not fetch rows from
  // one image at the same time.
  packed_.resize(RowBytes());
  Row(y, packed_.data());
  for (int x = 0; x < w; ++x) {
    int v = bits_ == 8 ? packed_[x]
            : bits_ == 4 ? (packed_[x >> 1] >> ((x & 1) ? 0 : 4)) & 15
                         : (packed_[x >> 3] >> (7 - (x & 7))) & 1;
    // Both factors stretch the top level to 255 (1 * 255 and 15 * 17), matching GreyRamp.
    if (kind_ == GREY) out[x] = static_cast<unsigned char>(bits_ == 1 ? v * 255 : v * 17);
    else std::memcpy(&out[3 * static_cast<size_t>(x)], &palette_[3 * static_cast<size_t>(v)], 3);
  }
}

// One byte per pixel holding the palette index or grey level. It suits GREY and PALETTE images
// only, as an RGB image has no indices.
void PreparedImage::IndexRow(int y, std::vector<unsigned char>& out) const {
  const int w = src_.width;
  out.resize(static_cast<size_t>(w));
  if (bits_ == 8) {
    Row(y, out.data());
    return;
  }
  packed_.resize(RowBytes());
  Row(y, packed_.data());
  for (int x = 0; x < w; ++x)
    out[x] = static_cast<unsigned char>(bits_ == 4 ? (packed_[x >> 1] >> ((x & 1) ? 0 : 4)) & 15
                                                   : (packed_[x >> 3] >> (7 - (x & 7))) & 1);
}

// ---- staged files ----

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Create(const std::string& target, bool withStream) {
  Discard();
  target_ = target;
  // The temporary file lies in the target's folder, so the rename in Commit stays on one file
  // system and replaces the target in one step. mkstemp overwrites the X characters, after which
  // `name` is the real name.
  std::string name = target + ".XXXXXX";
  fd_ = mkstemp(name.data());
  if (fd_ < 0) return false;
  // Set only once the file exists, so Discard never unlinks a name that was not created here.
  temp_ = name;
  // mkstemp makes the file readable by its owner only; this gives it the usual rights, for example
  // 0644 under a mask of 022.
  fchmod(fd_, 0666 & ~CurrentUmask());
  // Without a stream the caller works with the descriptor or the name, and Commit closes the bare
  // descriptor.
  if (!withStream) return true;
  file_ = fdopen(fd_, "wb");
  if (!file_) {
    Discard();
    return false;
  }
  return true;
}

// Buffered data may fail only when it is flushed or closed, so both results are checked before the
// rename. On any failure the temporary file is removed and the old target stays untouched.
bool StagedFile::Commit() {
  bool ok = !temp_.empty();
  if (file_) {
    ok = !ferror(file_) && fflush(file_) == 0 && ok;
    // The call stands before `&& ok` so that the stream is closed even after an earlier error.
    ok = fclose(file_) == 0 && ok;
  } else if (fd_ >= 0) {
    ok = close(fd_) == 0 && ok;
  }
  // Cleared handles and an empty temp_ leave the destructor's Discard nothing to do after a
  // commit.
  file_ = nullptr;
  fd_ = -1;
  if (ok) ok = rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok && !temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  return ok;
}

void StagedFile::Discard() {
  // fclose also closes the descriptor beneath the stream, hence one or the other and never both.
  if (file_) fclose(file_);
  else if (fd_ >= 0) close(fd_);
  file_ = nullptr;
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

// ---- the writer ----


void PageImageWriter::BeginPage(const PageBitmap& page, int bitsPerPixel, int grayscale, int formatCode,
                                const std::string& path, int multiPage) {
  page_ = page;
  requestedBits_ = bitsPerPixel;
  grayscale_ = grayscale != 0;
  formatCode_ = formatCode >= 1 && formatCode <= 52 ? formatCode : FORMAT_BMP;
  path_ = path;
  // The multi-page wish is dropped for every format but TIFF.
  multiPage_ = multiPage != 0 && formatCode_ == FORMAT_TIF;
}

void PageImageWriter::SetTargetSize(int width, int height) {
  if (width > 0) targetWidth_ = width;
  if (height > 0) targetHeight_ = height;
}

// The depth the page is written with (1, 4, 8 or 24) and whether it is grey.
void PageImageWriter::OutputDepth(int& bits, bool& grey) const {
  const bool requested = requestedBits_ == 1 || requestedBits_ == 4 || requestedBits_ == 8;
  grey = grayscale_;
  if (EngineFormat(formatCode_)) {
    // A depth other than 1, 4 or 8 counts as 24 bits.
    bits = requested ? requestedBits_ : 24;
    return;
  }
  // GIF falls back to 8 bits, having no 24-bit form; the switch below then adjusts the formats
  // that allow fewer depths.
  int d = requested ? requestedBits_ : formatCode_ == FORMAT_GIF ? 8 : 24;
  switch (formatCode_) {
    case FORMAT_JPG:
    case FORMAT_JP2:
    case FORMAT_JPC:
    case FORMAT_PNM:
    case FORMAT_RAS: d = grey ? 8 : 24; break;
    case FORMAT_WBMP:
    case FORMAT_JBG: d = 1; break;
    case FORMAT_TGA: d = d == 8 ? 8 : 24; break;
    // A request for 1 bit becomes 4, and 24 becomes 8.
    case FORMAT_SKA: d = std::clamp(d, 4, 8); break;
    case FORMAT_PGX:
      d = 8;
      grey = true;
      break;
    case FORMAT_WMF:
    case FORMAT_EMF:
      d = 24;
      grey = false;
      break;
    default: break;
  }
  bits = d;
}

// Answers 1 on success and 0 on failure. A return before Commit lets the destructor of `out`
// remove the temporary file, so a failed save leaves an existing file at path_ as it was.
int PageImageWriter::SavePage() {
  if (!page_.rows || page_.width < 1 || page_.height < 1) return 0;
  if (formatCode_ == FORMAT_TIF) return SaveTiff();
  int bits;
  bool grey;
  OutputDepth(bits, grey);
  // The metafiles keep the page size; every other format takes the target size.
  const bool metafile = formatCode_ == FORMAT_WMF || formatCode_ == FORMAT_EMF;
  const bool resize = !metafile && targetWidth_ > 0 && targetHeight_ > 0;
  PreparedImage img;
  // Zero sizes turn resizing off, and the last argument picks the nearest pixel instead of
  // blending.
  img.Prepare(page_, bits, grey, resize ? targetWidth_ : 0, resize ? targetHeight_ : 0, false);
  StagedFile out;
  if (!out.Create(path_)) return 0;
  int ok = 0;
  switch (formatCode_) {
    case FORMAT_BMP: ok = SaveBmp(out.Stream(), img); break;
    case FORMAT_PNG: ok = SavePng(out.Stream(), img); break;
    case FORMAT_JPG: ok = SaveJpeg(out.Stream(), img); break;
    case FORMAT_GIF: ok = SaveGif(out.Stream(), img); break;
    case FORMAT_ICO: ok = SaveIco(out.Stream(), img); break;
    case FORMAT_SKA: ok = SaveSka(out.Stream(), img); break;
    case FORMAT_MAT: ok = SaveMat(out.Stream(), img); break;
    case FORMAT_PGX: ok = SavePgx(out.Stream(), img); break;
    case FORMAT_FITS: ok = SaveFits(out.Stream(), img); break;
    case FORMAT_RAS:
    case FORMAT_SUN: ok = SaveRas(out.Stream(), img); break;
    case FORMAT_WMF: ok = SaveWmf(out.Stream(), img); break;
    case FORMAT_EMF: ok = SaveEmf(out.Stream(), img); break;
    case FORMAT_PS:
    case FORMAT_EPS:
    case FORMAT_PS2:
    case FORMAT_EPS2:
    case FORMAT_PS3:
    case FORMAT_EPS3:
    case FORMAT_EPSF: ok = SavePostScript(out.Stream(), img); break;
    // The remaining formats are written by name, so this writer gets the temporary path instead of
    // the stream.
    default: ok = SaveThroughMagick(out.TempPath(), img); break;
  }
  if (!ok) return 0;
  return out.Commit() ? 1 : 0;
}

int PageImageWriter::SaveBmp(FILE* f, const PreparedImage& img) const {
  std::vector<unsigned char> palette;
  if (img.ImageKind() == PreparedImage::PALETTE) palette = img.Palette();
  else if (img.ImageKind() == PreparedImage::GREY) palette = img.GreyRamp();
  // BMP rows are padded to a multiple of 4 bytes: five RGB pixels take 15 bytes and are stored as
  // 16.
  const uint64_t stride = (img.RowBytes() + 3) / 4 * 4;
  const uint64_t paletteBytes = palette.size() / 3 * 4;
  const uint64_t imageBytes = stride * img.Height();
  // The header's size fields have 32 bits, so a larger image is refused before anything is
  // written.
  if (54 + paletteBytes + imageBytes > 0xFFFFFFFFu) return 0;
  unsigned char header[54] = {'B', 'M'};
  PutLe(header + 2, static_cast<uint32_t>(54 + paletteBytes + imageBytes), 4);
  PutLe(header + 10, static_cast<uint32_t>(54 + paletteBytes), 4);
  PutLe(header + 14, 40, 4);
  PutLe(header + 18, static_cast<uint32_t>(img.Width()), 4);
  // A positive height means that the bottom row comes first, which is why the loop below counts y
  // down.
  PutLe(header + 22, static_cast<uint32_t>(img.Height()), 4);
  PutLe(header + 26, 1, 2);
  PutLe(header + 28, static_cast<uint32_t>(img.Bits()), 2);
  PutLe(header + 34, static_cast<uint32_t>(imageBytes), 4);
  PutLe(header + 38, static_cast<uint32_t>(PixelsPerMetre(xDpi_)), 4);
  PutLe(header + 42, static_cast<uint32_t>(PixelsPerMetre(yDpi_)), 4);
  PutLe(header + 46, static_cast<uint32_t>(palette.size() / 3), 4);
  if (fwrite(header, 1, sizeof header, f) != sizeof header) return 0;
  for (size_t i = 0; i < palette.size(); i += 3) {
    // Palette entries are stored as blue, green, red and a zero byte.
    unsigned char entry[4] = {palette[i + 2], palette[i + 1], palette[i], 0};
    if (fwrite(entry, 1, 4, f) != 4) return 0;
  }
  // Row fills only RowBytes() bytes, so the padding keeps the zeros set here.
  std::vector<unsigned char> row(stride, 0);
  for (int y = img.Height() - 1; y >= 0; --y) {
    img.Row(y, row.data());
    if (img.ImageKind() == PreparedImage::RGB)
      for (int x = 0; x < img.Width(); ++x) std::swap(row[3 * x], row[3 * x + 2]);
    if (fwrite(row.data(), 1, stride, f) != stride) return 0;
  }
  return 1;
}

int PageImageWriter::SavePng(FILE* f, const PreparedImage& img) const {
  // Both vectors are built before setjmp, so a jump out of libpng does not skip their destructors.
  std::vector<unsigned char> row(img.RowBytes());
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < img.Palette().size(); i += 3)
    palette.push_back({img.Palette()[i], img.Palette()[i + 1], img.Palette()[i + 2]});
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, which frees its structures and ends the save with
  // 0.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_init_io(png, f);
  int type = img.ImageKind() == PreparedImage::RGB    ? PNG_COLOR_TYPE_RGB
             : img.ImageKind() == PreparedImage::GREY ? PNG_COLOR_TYPE_GRAY
                                                      : PNG_COLOR_TYPE_PALETTE;
  png_set_IHDR(png, info, static_cast<png_uint_32>(img.Width()), static_cast<png_uint_32>(img.Height()),
               img.ImageKind() == PreparedImage::RGB ? 8 : img.Bits(), type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, since PNG wants it ahead of the pixel data.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_pHYs(png, info, static_cast<png_uint_32>(PixelsPerMetre(xDpi_)),
               static_cast<png_uint_32>(PixelsPerMetre(yDpi_)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < img.Height(); ++y) {
    img.Row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 1;
}

namespace {

// `manager` must stay the first member: libjpeg knows only its address, and JpegFail casts that
// back to the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  jmp_buf jump;
};
// libjpeg's standard handler would end the process; this one returns to the setjmp in EncodeJpeg.
void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

// libjpeg's output into a byte sink.
struct JpegToSink {
  // First member for the same reason: info->dest points at it and is cast back to JpegToSink.
  jpeg_destination_mgr manager;
  ByteSink* out;
  bool ok;
  unsigned char buffer[16384];
};
void JpegInit(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToSink*>(info->dest);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = sizeof d->buffer;
}
// libjpeg calls this when the buffer is full and expects all of it to be written, whatever
// free_in_buffer says. TRUE lets encoding go on; a failed Put is only remembered in `ok`.
boolean JpegEmpty(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToSink*>(info->dest);
  d->ok = d->out->Put(d->buffer, sizeof d->buffer) && d->ok;
  JpegInit(info);
  return TRUE;
}
void JpegTerm(j_compress_ptr info) {
  auto* d = reinterpret_cast<JpegToSink*>(info->dest);
  // The last buffer is usually part full, so only the used bytes go out.
  d->ok = d->out->Put(d->buffer, sizeof d->buffer - d->manager.free_in_buffer) && d->ok;
}

}  // namespace

// Encodes the whole image into `out`. With `jfif` false the header with the density is left out
// and the JPEG stays baseline. A failed sink does not stop the encoding but makes the final result
// false.
bool EncodeJpeg(const PreparedImage& img, int quality, int xDpi, int yDpi, bool jfif, ByteSink& out) {
  JpegToSink dest{};
  dest.out = &out;
  dest.ok = true;
  dest.manager.init_destination = JpegInit;
  dest.manager.empty_output_buffer = JpegEmpty;
  dest.manager.term_destination = JpegTerm;
  std::vector<unsigned char> row;
  jpeg_compress_struct info;
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.emit_message = JpegQuiet;
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  info.dest = &dest.manager;
  info.image_width = static_cast<JDIMENSION>(img.Width());
  info.image_height = static_cast<JDIMENSION>(img.Height());
  // Grey images of 1 and 4 bits arrive here expanded to 8 bits, so one component covers them all.
  const bool grey = img.ExpandedChannels() == 1;
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space and overwrite other settings, so the colour space goes
  // before this call and quality, header and progression after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.write_JFIF_header = jfif ? TRUE : FALSE;
  if (jfif) {
    // Unit 1 means dots per inch; the density fields have 16 bits, hence the limit of 65535.
    info.density_unit = 1;
    info.X_density = static_cast<UINT16>(std::min(xDpi, 65535));
    info.Y_density = static_cast<UINT16>(std::min(yDpi, 65535));
    // A page of 2480 x 3508 pixels needs 26,099,520 bytes, stays below the limit of 33,554,432 and
    // is written progressively; at twice the resolution it is not.
    if (static_cast<long long>(img.Width()) * img.Height() * 3 <= kJpegBufferedLimit) {
      info.optimize_coding = TRUE;
      jpeg_simple_progression(&info);
    }
  }
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < img.Height(); ++y) {
    img.ExpandedRow(y, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return dest.ok;
}

int PageImageWriter::SaveJpeg(FILE* f, const PreparedImage& img) const {
  FileSink file(f);
  return EncodeJpeg(img, quality_, xDpi_, yDpi_, true, file) ? 1 : 0;
}

}  // namespace pgraster
