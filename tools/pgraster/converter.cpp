/*
 * Turns pages of an open PDF into image files and hands the work out through integer handles.
 * ConverterOpen puts a RasterConverter into a process-wide map, and the other handle functions
 * look it up there and forward to it. Options only change fields that RenderPage reads on its next
 * call, so they must be set before the page they are meant for. A page passes from source_
 * (parameters, resolution, drawing, bitmap) to a PageImageWriter, which writes the file.
 * Multi-page TIFF output keeps one writer across the calls, and ConverterFree finishes it.
 */
#include "converter.h"

#include <algorithm>
#include <map>
#include <memory>

#include "image_writer.h"
#include "page_source.h"
#include "paths.h"

namespace pgraster {
namespace {

// An exclusive bound on width * height * 3: 9459 x 9459 pixels (268,418,043 bytes) still fit below
// 268,435,456.
constexpr long long kBitmapLimit = 0x10000000;  // bytes of 24-bit pixels of one page

// Indexed by format code minus 1, so the order matters: code 1 is "bmp", code 6 is "tif". An entry
// inserted in the middle would shift the extension of each later code.
const char* const kExtensions[52] = {
    "bmp",  "gif",  "jpg",  "png",  "ico",  "tif", "tga", "pcx", "wbmp", "wmf", "jp2",  "jpc", "pgx",
    "pnm",  "ras",  "jbg",  "mng",  "ska",  "dcx", "emf", "psd", "fits", "xpm", "xbm",  "viff", "pcl",
    "ps",   "eps",  "ps2",  "eps2", "ps3",  "eps3", "pdb", "art", "jng",  "palm", "sgi", "vicar", "sun",
    "ptif", "ppm",  "pgm",  "pbm",  "pam",  "pict", "pcd", "epsf", "mat", "fax",  "dpx", "dib",  "avs"};

class RasterConverter {
 public:
  // The document's own folder and name become the output defaults: /a/b/report.v2.pdf gives folder
  // "/a/b/" and base name "report.v2", because only the last dot cuts.
  int Open(const std::string& path, const std::string& owner, const std::string& user) {
    if (path.empty()) return CONV_ERR_NO_FILE;
    std::string absolute = MakeAbsolute(path);
    if (!FileExists(absolute)) return CONV_ERR_NO_FILE;
    size_t slash = absolute.rfind('/');
    folder_ = absolute.substr(0, slash + 1);
    std::string file = absolute.substr(slash + 1);
    size_t dot = file.rfind('.');
    baseName_ = dot == std::string::npos ? file : file.substr(0, dot);
    int rc = source_.Open(absolute, &owner, &user);
    return rc == 1 ? CONV_OK : rc == -2 ? CONV_ERR_ENCRYPTED : CONV_ERR_DAMAGED;
  }

  int PageCount() const { return source_.GetPageCount(); }

  // `wide` is pointer-sized because two ids pass a callback through it; the numeric options use
  // its value cut to int. Numbers out of range are clamped, replaced or ignored and still answer
  // CONV_OK; only an unknown id is an error.
  int SetOption(int id, const std::string& text, intptr_t wide, int value2) {
    const int value = static_cast<int>(wide);
    switch (id) {
      case CONV_OPT_OUTPUT_FOLDER:
        if (!text.empty()) {
          folder_ = MakeAbsolute(text);
          // RenderPage joins folder and name without a separator, so the slash must be part of
          // folder_.
          if (folder_.back() != '/') folder_ += '/';
        }
        break;
      case CONV_OPT_OUTPUT_NAME:
        if (!text.empty()) baseName_ = text;
        break;
      case CONV_OPT_ZOOM: zoom_ = std::clamp(value, 10, 200); break;
      case CONV_OPT_BACKGROUND: break;
      case CONV_OPT_FORMAT: format_ = value >= 1 && value <= 52 ? value : 1; break;
      case CONV_OPT_BITS_PER_PIXEL: bits_ = value; break;
      case CONV_OPT_X_DPI: dpiX_ = std::clamp(value, 72, 1200); break;
      case CONV_OPT_Y_DPI: dpiY_ = std::clamp(value, 72, 1200); break;
      case CONV_OPT_QUALITY: quality_ = value; break;
      case CONV_OPT_COMPRESSION: compression_ = value; break;
      case CONV_OPT_MULTIPAGE: multiPage_ = value != 0; break;
      case CONV_OPT_GRAYSCALE: grey_ = value != 0; break;
      // Zero and negative sizes leave the earlier value in place, and RenderPage applies a size
      // only when both width and height are set.
      case CONV_OPT_WIDTH: if (value > 0) width_ = value; break;
      case CONV_OPT_HEIGHT: if (value > 0) height_ = value; break;
      case CONV_OPT_ROTATION: rotation_ = NormaliseRotation(value); break;
      case CONV_OPT_DRAW_TEXT: drawText_ = value; break;
      case CONV_OPT_SIMPLE_TIFF: simpleTiff_ = value != 0; break;
      case CONV_OPT_RESERVED_PAIR:
        if (value != 0) reservedPair_[0] = value, reservedPair_[1] = value2;
        break;
      case CONV_OPT_CANCEL_NOTIFY:
        // Null is ignored, so a callback can be replaced through this option but not removed.
        if (wide) notify_ = reinterpret_cast<CancelNotify>(wide);
        break;
      case CONV_OPT_CANCEL_POLL:
        if (wide) poll_ = reinterpret_cast<CancelPoll>(wide);
        break;
      case CONV_OPT_WRITER_FLAG: writerFlag_ = value != 0; break;
      default: return CONV_ERR_OPTION;
    }
    return CONV_OK;
  }

  int RenderPage(int page, const std::string& name) {
    if (page < 1 || page > PageCount()) return CONV_ERR_PAGE;
    // SetOption stores any angle, so the test belongs here: 450 was normalised to 90 and passes,
    // 45 ends with CONV_ERR_PAGE.
    if (rotation_ % 90 != 0) return CONV_ERR_PAGE;  // free angles are not drawn
    source_.SetParam(PARAM_ZOOM, zoom_, 0);
    source_.SetParam(PARAM_DRAW_TEXT, drawText_, 0);
    source_.SetParam(PARAM_ROTATION, rotation_, 0);
    // Memory guard: lower the working resolution in steps of 10 until the
    // page's 24-bit pixels fit; the file still states the requested one.
    int dpiX = dpiX_, dpiY = dpiY_;
    for (;;) {
      // Stops the lowering when no usable resolution is left: from 72 the steps run 62, 52 and so
      // on to 2, and then -8 fails here.
      if (dpiX < 1 || dpiY < 1) return CONV_ERR_PAGE;
      source_.SetParam(PARAM_RESOLUTION, dpiX, dpiY);
      // Held in long long because the product can exceed 32 bits: 40000 x 40000 x 3 is 4.8
      // billion.
      long long w = source_.GetPixelWidth(page), h = source_.GetPixelHeight(page);
      if (w * h * 3 < kBitmapLimit) break;
      dpiX -= 10;
      dpiY -= 10;
    }
    if (!source_.Render(page)) return source_.TimedOut() ? CONV_ERR_TIME : CONV_ERR_PAGE;
    PageBitmap bitmap;
    if (!source_.GetBitmap(bitmap)) return CONV_ERR_PAGE;
    // Folders are created only after the page has been drawn, so a page that fails to draw leaves
    // no new folder behind.
    if (!FolderExists(folder_)) CreateFolderChain(folder_);
    const std::string ext = FormatExtension(format_);
    const bool multi = format_ == FORMAT_TIF && multiPage_;
    std::string path;
    if (multi) {
      // Every page of a multi-page file gets this same path; `name` and the page number play no
      // part.
      path = folder_ + baseName_ + "." + ext;
    } else if (!name.empty()) {
      size_t slash = name.rfind('/');
      size_t dot = name.rfind('.');
      // A dot counts only behind the last slash, so "v1.2/scan" has no extension. For PNG output
      // "scan.png" stays as it is, while "scan.tif" becomes "scan.tif.png".
      bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
      path = folder_ + name + (hasExt && EqualsIgnoringCase(name.substr(dot + 1), ext) ? "" : "." + ext);
    } else {
      char number[16];
      // Page 7 of "report" becomes "report00007"; longer numbers are not cut, and 16 characters
      // hold any positive int.
      snprintf(number, sizeof number, "%05d", page);
      path = folder_ + baseName_ + number + "." + ext;
    }
    std::unique_ptr<PageImageWriter> fresh;
    // A single page gets its own writer, owned by `fresh` until the call returns; multi-page
    // output must reuse the member so that its state lasts from page to page.
    PageImageWriter* writer = multi ? &multiWriter_ : (fresh = std::make_unique<PageImageWriter>()).get();
    writer->BeginPage(bitmap, bits_, grey_, format_, path, multi);
    writer->SetCompression(compression_);
    writer->SetQuality(quality_);
    writer->SetXResolution(dpiX_);
    writer->SetYResolution(dpiY_);
    if (width_ > 0 && height_ > 0) writer->SetTargetSize(width_, height_);
    if (!writer->SavePage()) return CONV_ERR_WRITE;
    // The poll comes after the save, so a cancelled call still leaves the file of its page on
    // disk.
    if (notify_ && poll_ && poll_() == 2) {
      notify_(0);
      return CONV_ERR_CANCELLED;
    }
    return CONV_OK;
  }

  int Finish() { return multiWriter_.Finish() ? CONV_OK : CONV_ERR_WRITE; }

 private:
  // Maps any angle to 0..359: -90 gives 270, 450 gives 90 and -360 gives 0.
  static int NormaliseRotation(int degrees) {
    long m = degrees < 0 ? -static_cast<long>(degrees) : degrees;
    m %= 360;
    if (degrees < 0 && m) m = 360 - m;
    return static_cast<int>(m);
  }

  PdfPageSource source_;
  PageImageWriter multiWriter_;
  std::string folder_, baseName_;
  int zoom_ = 100, format_ = FORMAT_TIF, quality_ = 75, dpiX_ = 120, dpiY_ = 120, bits_ = 24;
  int compression_ = 19999, rotation_ = 0, width_ = 0, height_ = 0, drawText_ = 1;
  bool grey_ = false, multiPage_ = false;
  // Stored without effect on the output.
  bool simpleTiff_ = false, writerFlag_ = false;
  int reservedPair_[2] = {0, -1};
  CancelNotify notify_ = nullptr;
  CancelPoll poll_ = nullptr;
};

std::map<ConverterHandle, std::unique_ptr<RasterConverter>>& Handles() {
  static std::map<ConverterHandle, std::unique_ptr<RasterConverter>> handles;
  return handles;
}

RasterConverter* Find(ConverterHandle handle) {
  auto it = Handles().find(handle);
  return it == Handles().end() ? nullptr : it->second.get();
}

}  // namespace

const char* FormatExtension(int formatCode) {
  return kExtensions[formatCode >= 1 && formatCode <= 52 ? formatCode - 1 : 0];
}

ConverterHandle ConverterOpen(const std::string& path, const std::string& ownerPassword,
                              const std::string& userPassword) {
  // The counter moves only on success and numbers are not reused, so a freed handle cannot reach a
  // later document. Error codes are negative and handles start at 1, which lets both share one
  // return type.
  static ConverterHandle next = 0;
  auto converter = std::make_unique<RasterConverter>();
  int rc = converter->Open(path, ownerPassword, userPassword);
  if (rc != CONV_OK) return rc;
  Handles()[++next] = std::move(converter);
  return next;
}

int ConverterPageCount(ConverterHandle handle) {
  RasterConverter* c = Find(handle);
  return c ? c->PageCount() : CONV_ERR_HANDLE;
}

int ConverterSetOption(ConverterHandle handle, int id, const std::string& text, intptr_t value, int value2) {
  RasterConverter* c = Find(handle);
  return c ? c->SetOption(id, text, value, value2) : CONV_ERR_HANDLE;
}

int ConverterRenderPage(ConverterHandle handle, int page, const std::string& name) {
  RasterConverter* c = Find(handle);
  return c ? c->RenderPage(page, name) : CONV_ERR_HANDLE;
}

int ConverterFree(ConverterHandle handle) {
  auto it = Handles().find(handle);
  if (it == Handles().end()) return CONV_ERR_HANDLE;
  // Finish needs the live object, so it runs before the erase. The entry goes even when Finish
  // fails, and a second call with the handle answers CONV_ERR_HANDLE.
  int rc = it->second->Finish();
  Handles().erase(it);
  return rc;
}

}  // namespace pgraster
