#pragma once
// kit_common.h: what every part of the PDF kit shares inside the kit: the
// failure type its inner code throws (turned into a recorded error by the one
// trap in pdf_api.cpp), the error numbers, and number and string output for
// PDF content in the C locale.
//
// Inner code reports failures only by throwing kit_failure (or letting
// std::bad_alloc and library exceptions pass); it never records errors itself.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace pdfkit {

// What tells one version of a file from another by its stat answer, for
// what the kit keeps from a file's bytes (embedded images, imported PDF
// files): the file (device and inode), its size, and its modification and
// status change times (a file written over in place and given its old
// modification time back still has a new status change time).
struct file_stamp {
	uint64_t device = 0, inode = 0;
	int64_t size = 0, seconds = 0, nanoseconds = 0, changeSeconds = 0, changeNanoseconds = 0;

	static file_stamp of(const struct stat& st)
	{
		return { static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size, st.st_mtim.tv_sec,
			st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec };
	}
	auto fields() const
	{
		return std::tie(device, inode, size, seconds, nanoseconds, changeSeconds, changeNanoseconds);
	}
	bool operator<(const file_stamp& o) const { return fields() < o.fields(); }
	bool operator==(const file_stamp& o) const { return fields() == o.fields(); }
};

// Error numbers. Grouped by cause; the message says what exactly failed.
enum errnum : int {
	kErrMemory = 1001,          // out of memory
	kErrScope = 2001,           // call not allowed in the current scope
	kErrParameter = 2002,       // bad argument
	kErrHandle = 2003,          // handle of the wrong kind, unknown or closed
	kErrOptionSyntax = 2101,    // option list cannot be parsed
	kErrOptionValue = 2102,     // option value of the wrong type or out of range
	kErrFileOpen = 2501,        // file cannot be opened for reading or writing
	kErrFileWrite = 2502,       // output cannot be written
	kErrFontNotFound = 2601,    // no font of that name or file
	kErrFontFormat = 2602,      // font file cannot be used
	kErrFontSubset = 2603,      // subset could not be made
	kErrColor = 2701,           // bad colour space or colour value
	kErrIccProfile = 2702,      // ICC profile missing or unusable
	kErrPath = 2801,            // path object fault
	kErrGraphics = 2802,        // graphics state fault (unbalanced restore …)
	kErrImage = 2901,           // image file cannot be loaded
	kErrLimit = 2902,           // input beyond a work limit (PDF_ERR_LIMIT)
	kErrInternal = 2999         // a library failed unexpectedly
};

// The failure of an inner operation. Thrown only inside the kit.
struct kit_failure {
	int errnum;
	std::string message;
};

[[noreturn]] void fail(int errnum, const std::string& message);

// A number for PDF content: at most `decimals` decimals, trailing zeros and a
// lone point dropped, "-0" printed as "0". Locale-independent. Huge values are
// clamped to ±32767 * 1024 so the output stays a valid PDF number.
std::string num(double value, int decimals = 4);
void append_num(std::string& out, double value, int decimals = 4);
// The same written at out, which has room for kNumChars; answers the end of
// the number.
constexpr size_t kNumChars = 64;
char* write_num(char* out, double value, int decimals = 4);

// Appends text to out with each byte that is not plain(byte) written as
// marker and two upper-case hexadecimal digits.
template <typename Plain>
void append_escaped(std::string& out, std::string_view text, char marker, Plain plain)
{
	static const char kHex[] = "0123456789ABCDEF";
	for (unsigned char c : text) {
		if (plain(c)) {
			out += static_cast<char>(c);
		} else {
			out += marker;
			out += kHex[c >> 4];
			out += kHex[c & 15];
		}
	}
}

// A PDF name object from arbitrary bytes ("/" + escaped bytes).
std::string pdf_name(std::string_view text);

// Parses a number in the C locale; false when text is not entirely a number.
bool parse_number(std::string_view text, double& value);

// UTF-8 to UTF-16BE code units (invalid bytes become U+FFFD).
std::u16string utf8_to_utf16(std::string_view text);
// UTF-8 to code points (invalid bytes read as Windows-1252 characters, so a
// byte string that is not UTF-8 still reads sensibly).
std::u32string utf8_to_utf32(std::string_view text);
std::string utf32_to_utf8(std::u32string_view text);
// Code points as UTF-16BE code units in upper-case hex, four digits a unit
// (characters above U+FFFF as surrogate pairs), no byte order mark.
std::string utf16be_hex(std::u32string_view text);
// Windows-1252 bytes to code points.
std::u32string cp1252_to_utf32(std::string_view text);

}  // namespace pdfkit
