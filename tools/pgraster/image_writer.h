// The page image writer: prepares one rendered page (grey, colour depth,
// output size) and encodes it in one of the 52 output formats. BMP, PNG, JPEG,
// TIFF, GIF, ICO, SKA, MAT, PGX, FITS, Sun raster, the metafiles and
// PostScript have writers of their own; every other format is encoded by MagickWand from rows fed in memory.
// A TIFF writer in multi-page mode keeps its file open and appends one page
// per SavePage until Finish. Files appear under their name only when
// completely written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "page_source.h"

namespace pgraster {

enum FormatCode {
  FORMAT_BMP = 1, FORMAT_GIF = 2, FORMAT_JPG = 3, FORMAT_PNG = 4, FORMAT_ICO = 5, FORMAT_TIF = 6, FORMAT_TGA = 7,
  FORMAT_PCX = 8, FORMAT_WBMP = 9, FORMAT_WMF = 10, FORMAT_JP2 = 11, FORMAT_JPC = 12, FORMAT_PGX = 13,
  FORMAT_PNM = 14, FORMAT_RAS = 15, FORMAT_JBG = 16, FORMAT_MNG = 17, FORMAT_SKA = 18, FORMAT_DCX = 19,
  FORMAT_EMF = 20, FORMAT_FITS = 22, FORMAT_PS = 27, FORMAT_EPS = 28, FORMAT_PS2 = 29, FORMAT_EPS2 = 30, FORMAT_PS3 = 31,
  FORMAT_EPS3 = 32, FORMAT_PALM = 36, FORMAT_SUN = 39, FORMAT_PTIF = 40, FORMAT_PICT = 45, FORMAT_EPSF = 47, FORMAT_MAT = 48
};

// Output format codes that this program writes (all of 1..52).
bool FormatWritten(int formatCode);
// The converted formats (17, 19, 21..52): written at the requested depth and
// grey flag, with the format's own rules for nothing else.
bool EngineFormat(int formatCode);
// The compression word of a converted format for a compression code ("JPEG",
// "ZIP", "LZW", ...), or "" when the format takes none.
const char* EngineCompression(int formatCode, int compression);

class ByteSink;
class PreparedImage;
// A JPEG of the image (8-bit grey or RGB samples); jfif adds the JFIF header
// with the resolution and, below a size limit, progressive optimised coding.
bool EncodeJpeg(const PreparedImage& img, int quality, int xDpi, int yDpi, bool jfif, ByteSink& out);
// Dots per inch as pixels per metre, rounded.
int PixelsPerMetre(int dpi);

// The page as it is encoded: 24-bit RGB, grey of 1, 4 or 8 bits (1 bit is
// black and white), or a palette of 4 or 8 bits.
class PreparedImage {
 public:
  enum Kind { RGB, GREY, PALETTE };
  // Reduces `page` (resampled first when a target size is given) to `bits`
  // (24 keeps colour); `grey` asks for grey at 4 and 8 bits.
  void Prepare(const PageBitmap& page, int bits, bool grey, int targetWidth, int targetHeight, bool bilinear);
  int Width() const { return src_.width; }
  int Height() const { return src_.height; }
  int Bits() const { return bits_; }
  Kind ImageKind() const { return kind_; }
  // Palette entries as red, green, blue (PALETTE and, for BMP, GREY ramps).
  const std::vector<unsigned char>& Palette() const { return palette_; }
  std::vector<unsigned char> GreyRamp() const;
  // Bytes of one packed output row (pixels left to right, MSB first below 8 bits).
  size_t RowBytes() const { return (static_cast<size_t>(src_.width) * bits_ + 7) / 8; }
  void Row(int y, unsigned char* out) const;
  // Row y as 8-bit samples: grey for GREY (1 bit as 0 and 255), RGB otherwise.
  void ExpandedRow(int y, std::vector<unsigned char>& out) const;
  int ExpandedChannels() const { return kind_ == GREY ? 1 : 3; }
  // Row y of a GREY or PALETTE image as one index byte per pixel (grey 1 bit
  // gives 0 and 1, 4 bits 0..15).
  void IndexRow(int y, std::vector<unsigned char>& out) const;
  // The colour table of a GREY or PALETTE image, 2^Bits() entries of RGB.
  std::vector<unsigned char> ColourTable() const { return kind_ == PALETTE ? palette_ : GreyRamp(); }

 private:
  void BuildPalette(int colours);
  PageBitmap src_;
  std::vector<unsigned char> resampled_;
  Kind kind_ = RGB;
  int bits_ = 24;
  std::vector<unsigned char> palette_;
  std::vector<unsigned char> lookup_;  // 5-bit-per-channel colour -> palette index
  mutable std::vector<unsigned char> packed_;
};

// A file written under a temporary name in its folder and renamed into place.
class StagedFile {
 public:
  ~StagedFile();
  // withStream: also open a stdio stream over the descriptor.
  bool Create(const std::string& target, bool withStream = true);
  FILE* Stream() const { return file_; }
  const std::string& TempPath() const { return temp_; }
  int Descriptor() const { return fd_; }
  // Hand the descriptor over to a library that closes it itself.
  void ReleaseDescriptor() { fd_ = -1; file_ = nullptr; }
  bool Commit();  // closes (when still open) and renames; false leaves no file
  void Discard();

 private:
  std::string target_, temp_;
  int fd_ = -1;
  FILE* file_ = nullptr;
};

class PageImageWriter {
 public:
  PageImageWriter();
  ~PageImageWriter();
  PageImageWriter(const PageImageWriter&) = delete;
  PageImageWriter& operator=(const PageImageWriter&) = delete;

  void BeginPage(const PageBitmap& page, int bitsPerPixel, int grayscale, int formatCode, const std::string& path,
                 int multiPage);
  void SetCompression(int code) { compression_ = code; }
  void SetQuality(int quality) { quality_ = quality < 1 ? 1 : quality > 100 ? 100 : quality; }
  void SetXResolution(int dpi) { xDpi_ = dpi < 1 ? 1 : dpi; }
  void SetYResolution(int dpi) { yDpi_ = dpi < 1 ? 1 : dpi; }
  void SetTargetSize(int width, int height);
  // 1 written (or appended), 0 failed: no file, or no page appended.
  int SavePage();
  // Ends a multi-page TIFF: 1 when every page went in and the file is in
  // place, also when there is nothing to finish; 0 otherwise.
  int Finish();

  // TIFF compression tag value for a compression code at a depth.
  static int TiffCompression(int code, int bits);
  // The depth a TIFF page is written with, and whether it is grey.
  void TiffDepth(int& bits, bool& grey) const;

 private:
  // The depth a page of the current format is written with, and whether grey.
  void OutputDepth(int& bits, bool& grey) const;

  int SaveBmp(FILE* f, const PreparedImage& img) const;
  int SavePng(FILE* f, const PreparedImage& img) const;
  int SaveJpeg(FILE* f, const PreparedImage& img) const;
  int SaveGif(FILE* f, const PreparedImage& img) const;
  int SaveIco(FILE* f, const PreparedImage& img) const;
  int SaveSka(FILE* f, const PreparedImage& img) const;
  int SaveMat(FILE* f, const PreparedImage& img) const;
  int SavePgx(FILE* f, const PreparedImage& img) const;
  int SaveFits(FILE* f, const PreparedImage& img) const;
  int SaveRas(FILE* f, const PreparedImage& img) const;
  int SaveWmf(FILE* f, const PreparedImage& img) const;
  int SaveEmf(FILE* f, const PreparedImage& img) const;
  int SavePostScript(FILE* f, const PreparedImage& img) const;
  int SaveThroughMagick(const std::string& file, const PreparedImage& img) const;
  int SaveTiff();

  PageBitmap page_;
  std::string path_;
  int formatCode_ = FORMAT_TIF;
  int requestedBits_ = 24;
  bool grayscale_ = false;
  bool multiPage_ = false;
  int compression_ = 19999;
  int quality_ = 75;
  int xDpi_ = 120, yDpi_ = 120;
  int targetWidth_ = 0, targetHeight_ = 0;

  // The open multi-page TIFF.
  struct Tiff;
  std::unique_ptr<Tiff> tiff_;
};

}  // namespace pgraster
