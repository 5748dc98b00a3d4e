// PostScript and EPS of a page image. Level 1 sends the samples as
// hexadecimal text to image or colorimage; levels 2 and 3 send them through
// ASCII85 and, as the compression asks, RunLength, LZW, Flate (level 3), DCT
// or CCITT fax (1-bit pages) coding. The page size in points follows from the
// pixel size and the density: the resolution, or 72 dpi when a target size
// was given.
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "encoders.h"
#include "image_writer.h"

namespace pgraster {
namespace {

enum Coding { HEX, PLAIN, RUNLENGTH, LZW, FLATE, DCT, FAX };

const char* DecodeName(Coding c) {
  switch (c) {
    case RUNLENGTH: return "/RunLengthDecode";
    case LZW: return "/LZWDecode";
    case FLATE: return "/FlateDecode";
    case DCT: return "/DCTDecode";
    case FAX: return "/CCITTFaxDecode";
    default: return "";
  }
}

// zlib's deflate between a row source and a sink.
class FlateSink : public ByteSink {
 public:
  explicit FlateSink(ByteSink& out) : out_(out) { ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~FlateSink() override { deflateEnd(&z_); }
  bool Put(const unsigned char* data, size_t n) override { return Run(data, n, Z_NO_FLUSH); }
  using ByteSink::Put;
  bool Finish() { return Run(nullptr, 0, Z_FINISH); }

 private:
  bool Run(const unsigned char* data, size_t n, int flush) {
    if (!ok_) return false;
    z_.next_in = const_cast<unsigned char*>(data);
    z_.avail_in = static_cast<uInt>(n);
    int rc;
    do {
      unsigned char chunk[16384];
      z_.next_out = chunk;
      z_.avail_out = sizeof chunk;
      rc = deflate(&z_, flush);
      if (rc == Z_STREAM_ERROR) return ok_ = false;
      ok_ = out_.Put(chunk, sizeof chunk - z_.avail_out) && ok_;
    } while (ok_ && (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END)));
    return ok_;
  }
  ByteSink& out_;
  z_stream z_{};
  bool ok_ = false;
};

// ---- CCITT Group 4 through libtiff in memory ----

struct MemoryTiff {
  std::vector<unsigned char> data;
  toff_t position = 0;
};
tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<MemoryTiff*>(h);
  if (m->position >= m->data.size()) return 0;
  size_t count = std::min<size_t>(static_cast<size_t>(n), m->data.size() - m->position);
  std::memcpy(buf, m->data.data() + m->position, count);
  m->position += count;
  return static_cast<tsize_t>(count);
}
tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t n) {
  auto* m = static_cast<MemoryTiff*>(h);
  if (m->data.size() < m->position + static_cast<size_t>(n)) m->data.resize(m->position + static_cast<size_t>(n));
  std::memcpy(m->data.data() + m->position, buf, static_cast<size_t>(n));
  m->position += static_cast<toff_t>(n);
  return n;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<MemoryTiff*>(h);
  m->position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->position + offset : m->data.size() + offset;
  return m->position;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryTiff*>(h)->data.size(); }
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

// The Group 4 code of a 1-bit page (1 = white in the page, white runs in the code).
bool EncodeFax(const PreparedImage& img, ByteSink& out) {
  MemoryTiff memory;
  TIFF* tif = TIFFClientOpen("fax", "w", &memory, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(img.Width()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(img.Height()));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(img.Height()));
  std::vector<unsigned char> row(img.RowBytes());
  bool ok = true;
  for (int y = 0; ok && y < img.Height(); ++y) {
    img.Row(y, row.data());
    for (auto& b : row) b = static_cast<unsigned char>(~b);
    ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  ok = ok && TIFFWriteDirectory(tif);
  TIFFClose(tif);
  if (!ok) return false;
  memory.position = 0;
  tif = TIFFClientOpen("fax", "r", &memory, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
  if (!tif) return false;
  uint64_t* counts = nullptr;
  ok = TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts;
  std::vector<unsigned char> code;
  if (ok) {
    code.resize(counts[0]);
    ok = TIFFReadRawStrip(tif, 0, code.data(), static_cast<tmsize_t>(code.size())) == static_cast<tmsize_t>(code.size());
  }
  TIFFClose(tif);
  return ok && out.Put(code.data(), code.size());
}

std::string Format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
  char text[256];
  snprintf(text, sizeof text, pattern, a, b, c, d);
  return text;
}

}  // namespace

int PageImageWriter::SavePostScript(FILE* f, const PreparedImage& img) const {
  const int code = formatCode_;
  const bool eps = code == FORMAT_EPS || code == FORMAT_EPS2 || code == FORMAT_EPS3 || code == FORMAT_EPSF;
  const int level = code == FORMAT_PS2 || code == FORMAT_EPS2 ? 2 : code == FORMAT_PS3 || code == FORMAT_EPS3 ? 3 : 1;
  const std::string word = EngineCompression(code, compression_);
  Coding coding = level == 1 ? HEX
                  : word == "LZW"  ? LZW
                  : word == "JPEG" ? DCT
                  : word == "Fax"  ? FAX
                  : word == "RLE"  ? RUNLENGTH
                  : word == "Zip"  ? FLATE
                                   : PLAIN;
  const bool oneBit = img.ImageKind() == PreparedImage::GREY && img.Bits() == 1;
  if (coding == FAX && !oneBit) coding = RUNLENGTH;  // fax codes only black and white
  // What the samples are: packed as prepared, or 8-bit grey or RGB.
  const bool expanded = coding == DCT || (level == 1 && img.ImageKind() == PreparedImage::PALETTE);
  const bool indexed = !expanded && img.ImageKind() == PreparedImage::PALETTE;
  const int channels = expanded ? img.ExpandedChannels() : img.ImageKind() == PreparedImage::RGB ? 3 : 1;
  const int bitsPerComponent = expanded || img.ImageKind() == PreparedImage::RGB ? 8 : img.Bits();
  const bool sized = targetWidth_ > 0 && targetHeight_ > 0;
  const double dx = sized ? 72 : xDpi_, dy = sized ? 72 : yDpi_;
  const double widthPt = img.Width() * 72.0 / dx, heightPt = img.Height() * 72.0 / dy;
  const double w = img.Width(), h = img.Height();

  std::string head = eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n";
  head += "%%Creator: pgraster\n";
  head += Format("%%%%BoundingBox: 0 0 %.0f %.0f\n", std::ceil(widthPt - 1e-6), std::ceil(heightPt - 1e-6));
  head += Format("%%%%HiResBoundingBox: 0 0 %.3f %.3f\n", widthPt, heightPt);
  head += "%%LanguageLevel: " + std::to_string(level) + "\n%%Pages: 1\n%%EndComments\n";
  head += "%%Page: 1 1\n";
  if (!eps)
    head += Format("/setpagedevice where {pop << /PageSize [%.3f %.3f] >> setpagedevice} if\n", widthPt, heightPt);
  head += Format("gsave\n%.3f %.3f scale\n", widthPt, heightPt);
  const std::string matrix = Format("[%.0f 0 0 %.0f 0 %.0f]", w, -h, h);
  if (level == 1) {
    const double rowBytes = expanded ? w * channels : static_cast<double>(img.RowBytes());
    head += Format("/pgrow %.0f string def\n", rowBytes);
    head += Format("%.0f %.0f %.0f ", w, h, bitsPerComponent) + matrix + " {currentfile pgrow readhexstring pop}";
    head += channels == 3 ? " false 3 colorimage\n" : " image\n";
  } else {
    if (indexed) {
      const std::vector<unsigned char> table = img.ColourTable();
      head += Format("[/Indexed /DeviceRGB %.0f <", static_cast<double>(table.size() / 3 - 1));
      static const char kDigits[] = "0123456789abcdef";
      for (unsigned char b : table) {
        head += kDigits[b >> 4];
        head += kDigits[b & 15];
      }
      head += ">] setcolorspace\n";
    } else {
      head += channels == 3 ? "/DeviceRGB setcolorspace\n" : "/DeviceGray setcolorspace\n";
    }
    std::string decode = indexed ? Format("[0 %.0f]", (1 << bitsPerComponent) - 1.0)
                         : channels == 3 ? "[0 1 0 1 0 1]"
                                         : "[0 1]";
    std::string source = "/pgsource currentfile /ASCII85Decode filter def\n/pgdata pgsource";
    if (coding == FAX) source += Format(" << /K -1 /Columns %.0f /Rows %.0f >>", w, h);
    if (coding != PLAIN) source += std::string(" ") + DecodeName(coding) + " filter";
    head += source + " def\n";
    head += Format("{<< /ImageType 1 /Width %.0f /Height %.0f /BitsPerComponent %.0f", w, h, bitsPerComponent);
    head += " /Decode " + decode + " /ImageMatrix " + matrix + " /DataSource pgdata >> image pgsource flushfile} exec\n";
  }
  FileSink file(f);
  if (!file.Put(head)) return 0;

  bool ok = true;
  std::vector<unsigned char> row;
  auto eachRow = [&](ByteSink& sink) {
    for (int y = 0; ok && y < img.Height(); ++y) {
      if (expanded) {
        img.ExpandedRow(y, row);
      } else {
        row.resize(img.RowBytes());
        img.Row(y, row.data());
      }
      ok = sink.Put(row.data(), row.size());
    }
  };
  if (coding == HEX) {
    HexSink hex(file);
    eachRow(hex);
    ok = ok && hex.Finish();
  } else {
    Ascii85Sink a85(file);
    switch (coding) {
      case PLAIN: eachRow(a85); break;
      case RUNLENGTH: {
        RunLengthSink rle(a85);
        eachRow(rle);
        ok = ok && rle.Finish();
        break;
      }
      case LZW: {
        LzwEncoder lzw(a85, 8, true, 1, LzwEncoder::FULL);
        for (int y = 0; ok && y < img.Height(); ++y) {
          row.resize(img.RowBytes());
          img.Row(y, row.data());
          ok = lzw.Put(row.data(), row.size());
        }
        ok = ok && lzw.Finish();
        break;
      }
      case FLATE: {
        FlateSink flate(a85);
        eachRow(flate);
        ok = ok && flate.Finish();
        break;
      }
      case DCT: ok = EncodeJpeg(img, quality_, xDpi_, yDpi_, false, a85); break;
      case FAX: ok = EncodeFax(img, a85); break;
      default: break;
    }
    ok = ok && a85.Finish();
  }
  if (!ok) return 0;
  const std::string tail = "grestore\nshowpage\n%%Trailer\n%%EOF\n";
  return file.Put(tail) ? 1 : 0;
}

}  // namespace pgraster
