// TIFF output of the page image writer: one page per file, or every page of a
// document appended to one multi-page file, directory by directory.
#include <tiffio.h>

#include <vector>

#include "image_writer.h"

namespace pgraster {

namespace {

constexpr int kJpegRequest = 19999;

bool WriteTiffPage(TIFF* tif, const PreparedImage& img, int compression, int quality, int xDpi, int yDpi) {
  const bool rgb = img.ImageKind() == PreparedImage::RGB;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(img.Width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(img.Height()));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, rgb ? 3 : 1);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, rgb ? 8 : img.Bits());
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xDpi));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yDpi));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  int photometric = rgb ? PHOTOMETRIC_RGB
                    : img.ImageKind() == PreparedImage::GREY ? PHOTOMETRIC_MINISBLACK
                                                             : PHOTOMETRIC_PALETTE;
  std::vector<uint16_t> map;
  if (photometric == PHOTOMETRIC_PALETTE) {
    const size_t n = size_t{1} << img.Bits();
    map.assign(3 * n, 0);
    for (size_t i = 0; i < n && 3 * i + 2 < img.Palette().size(); ++i)
      for (size_t c = 0; c < 3; ++c) map[c * n + i] = static_cast<uint16_t>(img.Palette()[3 * i + c] * 257);
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  switch (compression) {
    case kJpegRequest:
      TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
      TIFFSetField(tif, TIFFTAG_JPEGQUALITY, quality);
      if (rgb) {
        photometric = PHOTOMETRIC_YCBCR;
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      }
      break;
    case 2: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE); break;
    case 3: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3); break;
    case 4: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4); break;
    case 5: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW); break;
    case 32773: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS); break;
    default: TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE); break;
  }
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  std::vector<unsigned char> row(img.RowBytes());
  for (int y = 0; y < img.Height(); ++y) {
    img.Row(y, row.data());
    if (TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) < 0) return false;
  }
  return true;
}

}  // namespace

struct PageImageWriter::Tiff {
  StagedFile file;
  TIFF* tif = nullptr;
  bool failed = false;
};

PageImageWriter::PageImageWriter() = default;

PageImageWriter::~PageImageWriter() { Finish(); }

int PageImageWriter::TiffCompression(int code, int bits) {
  if (code == 0) return 1;
  const int d = (bits == 1 || bits == 4 || bits == 8) ? bits : 24;
  switch (code) {
    case 1: return 5;
    case 2: return d == 1 ? 4 : d == 4 ? 5 : kJpegRequest;
    case 3: return d == 1 ? 4 : 32773;
    case 5: if (d == 1) return 3; break;
    case 6: if (d == 1) return 2; break;
    default: break;
  }
  return d == 1 ? 4 : d == 24 ? kJpegRequest : 5;
}

void PageImageWriter::TiffDepth(int& bits, bool& grey) const {
  bits = (requestedBits_ == 1 || requestedBits_ == 4 || requestedBits_ == 8) ? requestedBits_ : 24;
  grey = grayscale_ || (bits == 8 && compression_ == 2);
}

int PageImageWriter::SaveTiff() {
  int bits;
  bool grey;
  TiffDepth(bits, grey);
  const bool resize = targetWidth_ > 0 && targetHeight_ > 0;
  PreparedImage img;
  img.Prepare(page_, bits, grey, resize ? targetWidth_ : 0, resize ? targetHeight_ : 0, true);
  const int compression = TiffCompression(compression_, img.Bits());
  if (multiPage_) {
    if (!tiff_) {
      auto tiff = std::make_unique<Tiff>();
      if (!tiff->file.Create(path_, false)) return 0;
      tiff->tif = TIFFFdOpen(tiff->file.Descriptor(), path_.c_str(), "w");
      if (!tiff->tif) return 0;
      tiff_ = std::move(tiff);
    }
    if (tiff_->failed) return 0;
    if (!WriteTiffPage(tiff_->tif, img, compression, quality_, xDpi_, yDpi_) || !TIFFWriteDirectory(tiff_->tif)) {
      tiff_->failed = true;
      return 0;
    }
    return 1;
  }
  StagedFile out;
  if (!out.Create(path_, false)) return 0;
  TIFF* tif = TIFFFdOpen(out.Descriptor(), path_.c_str(), "w");
  if (!tif) return 0;
  bool ok = WriteTiffPage(tif, img, compression, quality_, xDpi_, yDpi_) && TIFFFlush(tif);
  TIFFClose(tif);
  out.ReleaseDescriptor();
  return ok && out.Commit() ? 1 : 0;
}

int PageImageWriter::Finish() {
  if (!tiff_) return 1;
  bool ok = !tiff_->failed && TIFFFlush(tiff_->tif);
  TIFFClose(tiff_->tif);
  tiff_->file.ReleaseDescriptor();
  if (ok) ok = tiff_->file.Commit();
  else tiff_->file.Discard();
  tiff_.reset();
  return ok ? 1 : 0;
}

}  // namespace pgraster
