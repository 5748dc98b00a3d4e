// Every call into the PDF engine (poppler's private API and its Splash
// rasteriser) lives in this file: that API is not stable between releases.
#include "page_source.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace pgraster {
namespace {

// Counts the living PdfPageSource objects, because poppler's globalParams is one object for the
// whole process. It is a plain int without a lock, so sources must be created and destroyed on one
// thread.
int g_livingSources = 0;

// Engine messages about damaged files would only repeat what the result codes
// say; the program reports outcomes itself.
void QuietEngine(ErrorCategory, Goffset, const char*) {}

// The raster device with a switch that leaves text characters out.
class TextSwitchDevice : public SplashOutputDev {
 public:
  // A row pad of 1 leaves no filler bytes, so a row is exactly 3 * width bytes; the last argument
  // asks for top-down rows, which PageBitmap promises.
  TextSwitchDevice(SplashColorPtr paper) : SplashOutputDev(splashModeRGB8, 1, false, paper, true) {}
  int drawText = 1;

  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                CharCode code, int nBytes, const Unicode* u, int uLen) override {
    if (drawText) SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
  }
  bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                      const Unicode* u, int uLen) override {
    if (!drawText) return false;
    return SplashOutputDev::beginType3Char(state, x, y, dx, dy, code, u, uLen);
  }
  // The base class ends a glyph on the state its own beginType3Char set up, so both calls must
  // follow the same switch.
  void endType3Char(GfxState* state) override {
    if (drawText) SplashOutputDev::endType3Char(state);
  }
};

// The end of a page's drawing time; poppler asks about every tenth operator,
// also inside forms, and a form drawn after the answer "stop" stops at once.
struct PageDeadline {
  std::chrono::steady_clock::time_point end;
  bool passed = false;
};

// The answer latches: once passed is true it stays true, and Render reads it after displayPage
// returns to tell an abandoned page from a finished one. The steady clock keeps changes of the
// system time out of the limit.
bool PastDeadline(void* data) {
  auto* deadline = static_cast<PageDeadline*>(data);
  if (!deadline->passed && std::chrono::steady_clock::now() >= deadline->end) deadline->passed = true;
  return deadline->passed;
}

}  // namespace

const char* const kPageSecondsVariable = "PGRASTER_LIMIT_PAGE_SECONDS";

long PageSecondsLimit() {
  // The variable is read once, at the first call; later changes to the environment have no effect.
  // "90" gives 90, while "90s", "0", "-5" and "86401" all give 60.
  static const long seconds = [] {
    constexpr long kDefault = 60;
    const char* text = std::getenv(kPageSecondsVariable);
    if (!text || !*text) return kDefault;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 && value <= 86400 ? value : kDefault;
  }();
  return seconds;
}

// Members are destroyed in reverse order, so the device goes before the document it was given in
// startDoc. Keep doc declared first.
struct PdfPageSource::Engine {
  std::unique_ptr<PDFDoc> doc;
  std::unique_ptr<TextSwitchDevice> device;
  bool rendered = false;
};

PdfPageSource::PdfPageSource() {
  if (g_livingSources++ == 0) {
    globalParams = std::make_unique<GlobalParams>();
    setErrorCallback(QuietEngine);
  }
}

PdfPageSource::~PdfPageSource() {
  // The document and device must go while globalParams still exists. Left to the member
  // destructor, engine_ would be released only after this body, too late for the last source.
  Close();
  if (--g_livingSources == 0) globalParams.reset();
}

int PdfPageSource::Open(const std::string& path, const std::string* ownerPassword,
                        const std::string* userPassword) {
  // Closing first means a failed Open leaves no document at all, not the previous one. Zoom,
  // resolution and rotation carry over to the next document, but the text switch lives in the
  // device and starts at 1 again.
  Close();
  std::optional<GooString> owner, user;
  if (ownerPassword) owner.emplace(ownerPassword->c_str());
  if (userPassword) user.emplace(userPassword->c_str());
  auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path.c_str()), owner, user);
  if (!doc->isOk()) return doc->getErrorCode() == errEncrypted ? -2 : -1;
  auto engine = std::make_unique<Engine>();
  SplashColor paper;
  paper[0] = paper[1] = paper[2] = 255;
  engine->device = std::make_unique<TextSwitchDevice>(paper);
  engine->device->startDoc(doc.get());
  engine->doc = std::move(doc);
  engine_ = std::move(engine);
  return 1;
}

int PdfPageSource::GetPageCount() const { return engine_ ? engine_->doc->getNumPages() : 0; }

bool PdfPageSource::IsOpen() const { return engine_ != nullptr; }

int PdfPageSource::Close() {
  engine_.reset();
  return 1;
}

void PdfPageSource::Rescale() {
  // Pixels per PDF point: zoom 150 at 144 dpi gives 1.5 * 2 = 3.
  scaleX_ = zoom_ * 0.01 * (dpiX_ * (1.0 / 72.0));
  scaleY_ = zoom_ * 0.01 * (dpiY_ * (1.0 / 72.0));
}

int PdfPageSource::SetParam(int kind, int first, int second) {
  if (!engine_) return 0;
  switch (kind) {
    case PARAM_ZOOM:
      if (first <= 0) return 0;
      zoom_ = first;
      Rescale();
      return 1;
    case PARAM_RESOLUTION:
      if (first <= 0 || second <= 0) return 0;
      dpiX_ = first;
      dpiY_ = second;
      Rescale();
      return 1;
    case PARAM_DRAW_TEXT:
      engine_->device->drawText = first;
      return 1;
    case PARAM_ROTATION:
      if (first != 0 && first != 90 && first != 180 && first != 270) return 0;
      rotation_ = first;
      return 1;
    default:
      return 0;
  }
}

double PdfPageSource::PageLength(int page, bool horizontal) const {
  if (!engine_ || page < 1 || page > GetPageCount()) return 0;
  Page* p = engine_->doc->getPage(page);
  if (!p) return 0;
  return horizontal ? p->getCropWidth() : p->getCropHeight();
}

// Adding 0.5 before the cast rounds to the nearest pixel: 595 points at 150 dpi and zoom 100 are
// 1239.58, so 1240.
int PdfPageSource::GetPixelWidth(int page) const { return static_cast<int>(PageLength(page, true) * scaleX_ + 0.5); }

int PdfPageSource::GetPixelHeight(int page) const {
  return static_cast<int>(PageLength(page, false) * scaleY_ + 0.5);
}

int PdfPageSource::Render(int page) {
  if (!engine_ || page < 1 || page > GetPageCount()) return 0;
  if (PageLength(page, true) <= 0 || PageLength(page, false) <= 0) return 0;
  // At zoom 100 the whole dpi goes through untouched, since multiplying by 1/72 and then by 72 can
  // miss it by a rounding error. Otherwise zoom 50 at 300 dpi gives 150.
  double hdpi = zoom_ == 100 ? dpiX_ : scaleX_ * 72;
  double vdpi = zoom_ == 100 ? dpiY_ : scaleY_ * 72;
  // Cleared before drawing starts, so GetBitmap cannot hand out a partly drawn page when the
  // checks below fail.
  engine_->rendered = false;
  timedOut_ = false;
  PageDeadline deadline{std::chrono::steady_clock::now() + std::chrono::seconds(PageSecondsLimit())};
  engine_->doc->displayPage(engine_->device.get(), page, hdpi, vdpi, rotation_, false, true, true, &PastDeadline,
                            &deadline);
  if (deadline.passed) {
    timedOut_ = true;
    return 0;
  }
  SplashBitmap* bitmap = engine_->device->getBitmap();
  if (!bitmap || bitmap->getWidth() < 1 || bitmap->getHeight() < 1 || !bitmap->getDataPtr()) return 0;
  engine_->rendered = true;
  return 1;
}

bool PdfPageSource::GetBitmap(PageBitmap& out) const {
  if (!engine_ || !engine_->rendered) return false;
  SplashBitmap* bitmap = engine_->device->getBitmap();
  out.width = bitmap->getWidth();
  out.height = bitmap->getHeight();
  out.stride = bitmap->getRowSize();
  // Borrowed from the device's bitmap, not copied; the caller must not free it.
  out.rows = bitmap->getDataPtr();
  return true;
}

}  // namespace pgraster
