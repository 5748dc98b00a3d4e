#pragma once
// Barcodes as PostScript pages: a page header, the embedded encoder library
// (Debian's libpostscriptbarcode resource file) and one drawing line that
// looks an encoder up by name and runs it. The page is written to the cache
// folder and placed as the frame's image; the image loader converts it to
// PDF (Ghostscript) when the page is written, so the bars stay vector art.
//
// Safety: the text is written as an escaped PostScript string; the encoder
// name must be letters, digits and '-', and option values may not hold
// parentheses, backslashes, slashes, braces, percent signs or control bytes
// (1116 and one log line), so nothing of a script's data runs as PostScript.
//
// Failure: integer codes (0 success): 1244 no frame, 1116 a missing, empty
// or unsafe text, type or option, 303 an EAN-13 text of the wrong length,
// 302 a wrong EAN-13 check digit, -1 a QR text too long, a missing library
// or an unwritable page file; otherwise the placing's code.
//
// Threads: main thread only; the file counter is unguarded.

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/sdktypes.h"

namespace image {

// The resource category the library's encoders are registered under.
constexpr const char* kBarcodeCategory = "uk.co.terryburton.bwipp";

// The installed resource file as embedded (empty without library).
std::string_view barcode_resource_file();
// The library part of it: from its banner comment line to its closing
// "% --END TEMPLATE--" line (with the line break); empty when not found.
std::string_view barcode_library();

// The EAN-13 check digit of the first twelve characters (character code -
// 48 each, not tested for digits; may be negative for other characters).
int64_t ean13_check_digit(const std::string& text);
// The data bytes a QR Code of version 1..40 holds in byte mode at level L,
// M, Q or H (other letters: M); 0 outside 1..40.
int64_t qr_capacity(char level, int version);
// The text for a PostScript string: backslash and parentheses escaped.
std::string ps_escape(const std::string& text);
// Letters, digits and '-' only, not empty.
bool is_encoder_name(const std::string& type);
// No parentheses, backslash, slash, braces, percent sign or control byte.
bool is_safe_option_value(const std::string& value);

// How a key's value is read: 0 the pair is skipped, 1 text, 2 float, 3
// integer, 4 integer flag (the key itself, or removed for 0).
int option_kind(const std::string& key);
// Appends one key/value pair to the option text (its value in the slot of
// its kind). 0, or 1116 (logged) for an unsafe text value.
int32 add_option(std::string& options, const std::string& key, const std::string& text, int64_t i, double f);

// The checks of type and text: 1116 for an unsafe type, 303 or 302 for a
// bad EAN-13 text; each failure logged.
int32 barcode_check(const std::string& text, const std::string& type);
// The drawing line (logged) of a checked type and text: 0 with line set, -1
// for a QR text that no (or not the requested) version holds (logged).
int32 barcode_line(const std::string& text, const std::string& type, int64_t x, int64_t y, std::string options,
	std::string& line);
// The whole PostScript page of a drawing line.
std::string barcode_program(int64_t width, int64_t height, const std::string& line);
// Writes the page as the next "$CACHE/my_temp_files/barcode_<n>.ps"
// (through a temporary file renamed into place); its full path in path. 0,
// -1 when it cannot be written (logged).
int32 write_barcode_file(const std::string& program, std::string& path);

}  // namespace image
