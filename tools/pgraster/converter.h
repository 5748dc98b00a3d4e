// The converter: one open PDF document whose pages render into image files,
// reached through integer handles, numeric option ids and integer results.
#pragma once

#include <cstdint>
#include <string>

namespace pgraster {

enum ConverterResult {
  CONV_OK = 1,
  CONV_ERR_NO_FILE = -2,
  CONV_ERR_DAMAGED = -3,
  CONV_ERR_ENCRYPTED = -4,
  CONV_ERR_PAGE = -5,
  CONV_ERR_CANCELLED = -6,
  CONV_ERR_WRITE = -7,  // the page rendered but its file could not be written
  CONV_ERR_TIME = -8,   // the page was not drawn within PageSecondsLimit()
  CONV_ERR_HANDLE = -10,
  CONV_ERR_OPTION = -11,
};

enum ConverterOption {
  CONV_OPT_OUTPUT_FOLDER = 1,
  CONV_OPT_OUTPUT_NAME = 2,
  CONV_OPT_ZOOM = 3,
  CONV_OPT_BACKGROUND = 4,
  CONV_OPT_FORMAT = 5,
  CONV_OPT_BITS_PER_PIXEL = 6,
  CONV_OPT_X_DPI = 7,
  CONV_OPT_Y_DPI = 8,
  CONV_OPT_QUALITY = 9,
  CONV_OPT_COMPRESSION = 10,
  CONV_OPT_MULTIPAGE = 11,
  CONV_OPT_GRAYSCALE = 12,
  CONV_OPT_WIDTH = 13,
  CONV_OPT_HEIGHT = 14,
  CONV_OPT_ROTATION = 15,
  CONV_OPT_DRAW_TEXT = 16,
  CONV_OPT_SIMPLE_TIFF = 20,    // flag, stored (the TIFF save is the same)
  CONV_OPT_RESERVED_PAIR = 40,  // two integers, stored when the first is not 0
  CONV_OPT_CANCEL_NOTIFY = 91,  // a CancelNotify, told 0 when a stop is honoured
  CONV_OPT_CANCEL_POLL = 92,    // a CancelPoll, asked after each written page: 2 stops
  CONV_OPT_WRITER_FLAG = 93,    // flag, stored
};

using CancelNotify = void (*)(int);
using CancelPoll = int (*)();

// The extension of an output format code, lower case, without its dot;
// codes outside 1..52 give "bmp".
const char* FormatExtension(int formatCode);

// The conversion library (MagickWand) that encodes the formats without a
// writer of their own: started once per run. Load answers 1 when it started
// it, 0 when it was already started; Free ends it. Pages of those formats
// fail while it is not started.
int LoadEngineLibrary();
void FreeEngineLibrary();

using ConverterHandle = long;

// A handle (> 0) or CONV_ERR_NO_FILE, CONV_ERR_DAMAGED, CONV_ERR_ENCRYPTED.
ConverterHandle ConverterOpen(const std::string& path, const std::string& ownerPassword,
                              const std::string& userPassword);
int ConverterPageCount(ConverterHandle handle);
// `value` carries a callback for ids 91 and 92 (ignored when null); `value2`
// is read by id 40 only.
int ConverterSetOption(ConverterHandle handle, int id, const std::string& text, intptr_t value, int value2 = 0);
// Renders page `page` (from 1); `name` empty names the file from the base name
// and the page number. With both cancel callbacks set, the poll is asked after
// the page is written: 2 answers CONV_ERR_CANCELLED and tells the notifier 0.
// CONV_ERR_TIME when the page's drawing passed its time limit (no file).
int ConverterRenderPage(ConverterHandle handle, int page, const std::string& name);
// Closes the document and finishes a multi-page file: CONV_OK, or
// CONV_ERR_WRITE when that file could not be completed.
int ConverterFree(ConverterHandle handle);

}  // namespace pgraster
