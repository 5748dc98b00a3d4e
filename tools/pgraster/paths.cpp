/*
 * Turns a page selection such as "1-3,8-" into a list of page numbers, and offers small helpers
 * for paths and strings. Parsing goes in two passes: each comma-separated token becomes a
 * first/last pair, and only when all tokens are valid are the pairs expanded into pages. The path
 * helpers keep no state and ask the file system afresh on each call.
 */
#include "paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace pgraster {
namespace {

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Reads a page number, limited to 1..pageCount (long runs of digits saturate).
int PageNumber(const std::string& s, int pageCount) {
  long long v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    // Stopping just above INT_MAX keeps v far from overflowing long long. With 12 pages,
    // "99999999999" becomes 12 and "0" becomes 1.
    if (v > INT_MAX) break;
  }
  if (v > pageCount) v = pageCount;
  if (v < 1) v = 1;
  return static_cast<int>(v);
}

}  // namespace

int PageRangeList::Parse(const std::string& text, int pageCount, bool keepDuplicates) {
  pages_.clear();
  error_.clear();
  if (text.empty()) {
    error_ = "Invalid custom pages range!";
    return 0;
  }
  std::vector<std::pair<int, int>> items;
  size_t start = 0;
  bool anyToken = false;
  // The <= lets an empty text after a final comma be looked at and skipped, so "1,,2," is
  // accepted. A token of blanks only is not skipped: it is trimmed to nothing and refused.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string token = text.substr(start, comma - start);
    start = comma + 1;
    if (token.empty()) continue;
    anyToken = true;
    TrimBlanks(token);
    // Only the first dash splits, so "1-2-3" fails because "2-3" is not a number, and a lone "-"
    // fails every form.
    size_t dash = token.find('-');
    int first = 0, last = 0;
    bool valid = true;
    if (IsNumber(token)) {
      first = last = PageNumber(token, pageCount);
    } else if (dash == 0 && IsNumber(token.substr(1))) {
      first = 1;
      last = PageNumber(token.substr(1), pageCount);
    } else if (!token.empty() && dash == token.size() - 1 && IsNumber(token.substr(0, dash))) {
      first = PageNumber(token.substr(0, dash), pageCount);
      last = pageCount;
    } else if (dash != std::string::npos && dash > 0 && dash + 1 < token.size() &&
               IsNumber(token.substr(0, dash)) && IsNumber(token.substr(dash + 1))) {
      first = PageNumber(token.substr(0, dash), pageCount);
      last = PageNumber(token.substr(dash + 1), pageCount);
    } else {
      valid = false;
    }
    if (!valid) {
      error_ = "Analysis syntax error,near by '" + token + "'";
      return 0;
    }
    items.emplace_back(first, last);
  }
  if (!anyToken) {
    error_ = "Analysis syntax error,near by '" + text + "'";
    return 0;
  }
  for (auto [first, last] : items)
    for (int p = first; p <= last; ++p) pages_.push_back(p);
  if (!keepDuplicates) {
    std::vector<int> unique;
    // One extra slot because pages count from 1. The first occurrence keeps its place: "3,1-4"
    // gives 3, 1, 2, 4.
    std::vector<bool> seen(static_cast<size_t>(std::max(pageCount, 0)) + 1, false);
    for (int p : pages_)
      if (!seen[p]) {
        seen[p] = true;
        unique.push_back(p);
      }
    pages_.swap(unique);
  }
  return 1;
}

void TrimBlanks(std::string& text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) {
    text.clear();
    return;
  }
  size_t e = text.find_last_not_of(' ');
  text = text.substr(b, e - b + 1);
}

std::string MakeAbsolute(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  auto abs = std::filesystem::absolute(path, ec);
  if (ec) return path;
  // Resolves "." and ".." in the text alone, without following symbolic links.
  return abs.lexically_normal().string();
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return access(path.c_str(), R_OK) == 0;
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void CreateFolderChain(const std::string& path) {
  // Only the parts before a slash are created: "/a/b/c.png" makes /a and /a/b. Results of mkdir
  // are ignored, as it also fails for folders that exist.
  for (size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
}

std::string ProgramFolderPath(const std::string& name) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Falls back to the current folder when the link to the running program cannot be read.
  std::string folder = ec ? std::string("./") : exe.parent_path().string() + "/";
  return folder + name;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  // The size test must come first, since std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace pgraster
