// The PDF page source: opens one PDF file and rasterises its pages into a
// 24-bit RGB bitmap. This is the only part of pgraster that talks to the PDF
// engine; everything above it sees page numbers, integers and pixel rows.
#pragma once

#include <memory>
#include <string>

namespace pgraster {

// One rendered page: top-down rows of 3 bytes per pixel (red, green, blue),
// `stride` bytes apart. Owned by the page source, valid until the next
// rendering or Close.
struct PageBitmap {
  int width = 0;
  int height = 0;
  int stride = 0;
  const unsigned char* rows = nullptr;
};

enum PageParam {
  PARAM_ZOOM = 1,        // first value: percent
  PARAM_RESOLUTION = 2,  // horizontal and vertical dots per inch
  PARAM_DRAW_TEXT = 4,   // 1 draws text, 0 leaves the characters out
  PARAM_ROTATION = 5,    // extra clockwise turn: 0, 90, 180 or 270
};

// The time one page may take to draw: the environment variable named by
// kPageSecondsVariable (a whole positive number of seconds) or 60. A page
// whose drawing passes it is given up: Render answers 0 and TimedOut() is
// true, so that a PDF whose forms draw each other without end costs one
// limit a page, not the run.
extern const char* const kPageSecondsVariable;
long PageSecondsLimit();

class PdfPageSource {
 public:
  PdfPageSource();
  ~PdfPageSource();
  PdfPageSource(const PdfPageSource&) = delete;
  PdfPageSource& operator=(const PdfPageSource&) = delete;

  // 1 opened, -2 encrypted and the passwords do not open it, -1 any other
  // failure. A null password is absent.
  int Open(const std::string& path, const std::string* ownerPassword, const std::string* userPassword);
  int GetPageCount() const;
  // 1 applied, 0 refused (no document, non-positive value, unknown kind).
  int SetParam(int kind, int first, int second);
  // Predicted bitmap size of a page at the current zoom and resolution,
  // before any turn; 0 without a document or for a page out of range.
  int GetPixelWidth(int page) const;
  int GetPixelHeight(int page) const;
  // 1 rendered, 0 not (no document, page out of range, empty crop box, or
  // the drawing passed PageSecondsLimit()).
  int Render(int page);
  // The last Render gave up at the time limit.
  bool TimedOut() const { return timedOut_; }
  // The last rendered page; false when there is none.
  bool GetBitmap(PageBitmap& out) const;
  bool IsOpen() const;
  int Close();

 private:
  double PageLength(int page, bool horizontal) const;
  void Rescale();

  struct Engine;
  std::unique_ptr<Engine> engine_;
  int zoom_ = 100;
  int dpiX_ = 72;
  int dpiY_ = 72;
  int rotation_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool timedOut_ = false;
};

}  // namespace pgraster
