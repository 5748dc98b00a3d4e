#pragma once
// Fortune cookie databases: a file, or a folder of files, in the classic
// format (cookies separated by lines holding "%"), found as "$VOMRA/<name>"
// or else "$VOMRADATA/<name>". A database loads on first use and stays for
// the run; each call gives one cookie chosen with the C library's random
// generator, reseeded when a new seed is given (-1: the time, on first use).
//
// Format: a cookie ends right before a line feed followed by "%"; the next
// starts three bytes behind that line feed. Text after the last separator is
// no cookie. Reading never goes past the end of the file.
//
// Names are confined to the two folders: an absolute name or one with a ".."
// part finds nothing. Files and folders whose names begin with "." are
// skipped.
//
// Failure: a database found in neither place gives the message text
// kDataPanelFortuneFileNotFoundStringKey as the cookie (nothing is kept, the
// next call looks again); a database without cookies gives the empty text.

#include <cstdint>
#include <string>
#include <vector>

#include "base/cstring.h"

namespace text {

// One cookie of the database dbname.
cstring fortune(const cstring& dbname, int32_t seed = -1, bool useStatistics = false);

// Splits the bytes of one fortune file into its cookies (appended to out).
void split_cookies(const std::string& bytes, std::vector<std::string>& out);

// Forgets every loaded database (tests).
void reset_fortunes();

}  // namespace text
