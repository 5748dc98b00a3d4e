#pragma once
// Helpers of the publishing-server connection shared by its file transfers
// and its document operations (defined in csoap_files.cpp).

#include <string>

#include "base/cstring.h"

class csoap;

namespace csoap_files_impl {

// The call result of an answer without its result record.
constexpr long kDefaultNoResult = 1001;

// Checks the answer of a call: a failed call and a missing result record
// (the connection's result then set to noResult) are reported with message,
// a lost session (result code 2, the first time) asks the caller for one
// reconnect, any other result code is reported with it. True for a good
// answer. A report releases the call's records.
bool answer_ok(csoap& con, bool hasResult, long code, const cstring& message, long noResult = kDefaultNoResult);
// The date and time of log lines (day, month, year, hours, minutes, seconds).
std::string now_text();
bool is_plain_file(const std::string& path);
bool is_dir(const std::string& path);

}  // namespace csoap_files_impl
