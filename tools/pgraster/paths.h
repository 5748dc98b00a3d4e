// Page selections and the small path and text helpers of pgraster.
#pragma once

#include <string>
#include <vector>

namespace pgraster {

// Expands a page selection such as "1,3-5,8-" for a document of a given page
// count. Numbers above the page count become the page count and 0 becomes 1;
// reversed ranges add nothing.
class PageRangeList {
 public:
  // 1 on success; 0 on failure with ErrorText() set and no pages.
  int Parse(const std::string& text, int pageCount, bool keepDuplicates);
  int Count() const { return static_cast<int>(pages_.size()); }
  const std::vector<int>& Pages() const { return pages_; }
  const std::string& ErrorText() const { return error_; }

 private:
  std::vector<int> pages_;
  std::string error_;
};

void TrimBlanks(std::string& text);
// Relative paths are taken against the current folder.
std::string MakeAbsolute(const std::string& path);
// A regular file that can be opened for reading.
bool FileExists(const std::string& path);
// An existing folder (tested with stat; the current folder is not changed).
bool FolderExists(const std::string& path);
// Creates every folder named by the text before each "/"; the text after the
// last "/" is never created. Failures are ignored.
void CreateFolderChain(const std::string& path);
// The folder of the running program with "/" at its end, followed by name.
std::string ProgramFolderPath(const std::string& name);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);

}  // namespace pgraster
