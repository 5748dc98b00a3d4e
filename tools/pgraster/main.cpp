// pgraster: renders the pages of PDF files into image files.
//
// Exit codes: 0 every file completed (or nothing asked), 1 some files failed,
// 2 every file failed, 3 invalid output folder (one that cannot be made or
// written into), 4 no PDF file found.
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "converter.h"
#include "page_source.h"
#include "paths.h"
#include "settings.h"

extern char** environ;

namespace pgraster {
namespace {

struct InputEntry {
  std::string path;
  std::string root;  // the listed folder with "/" at its end; empty for a named file
};

const char* const kUsage =
    "usage: pgraster -i FILE|FOLDER [-i ...] [options]\n"
    "  -o FOLDER    output folder (default: beside each PDF)\n"
    "  -t FORMAT    BMP, GIF, JPG, PNG, ICO, TIF, TGA, PCX, WBMP, WMF, JP2, JPC, PGX, PNM,\n"
    "               RAS, JBG, MNG, SKA, DCX, EMF, PSD, FITS, XPM, XBM, VIFF, PCL, PS, EPS,\n"
    "               PS2, EPS2, PS3, EPS3, PDB, ART, JNG, PALM, SGI, VICAR, SUN, PTIF, PPM,\n"
    "               PGM, PBM, PAM, PICT, PCD, EPSF, MAT, FAX, DPX, DIB, AVS (default JPG)\n"
    "  -x DPI -y DPI  resolution 72..600 (default 150)\n"
    "  -z PERCENT   zoom 50..200\n"
    "  -b BITS      1, 4, 8, 24; 3 and 7 give grey at 4 and 8 bits\n"
    "  -c NAME      compression (TIFF, GIF, MNG, PS2/3, PALM, PTIF, PICT):\n"
    "               none, lzw, jpeg, packbits, g4, g3, rle, zip\n"
    "  -q QUALITY   JPEG quality 1..100 (default 75)\n"
    "  -m           all pages of a PDF into one TIFF\n"
    "  -g DEGREES   turn by 90, 180 or 270\n"
    "  -w PX -h PX  output size 10..5000 (both needed)\n"
    "  -e PAGES     first, last, even, odd or a list such as 1,3-5,8-\n"
    "  -u PASSWORD -n PASSWORD  passwords of encrypted PDFs\n"
    "  -d           list folders with their sub-folders; -# mirrors them below -o\n"
    "  -f           overwrite existing images instead of numbering new names\n"
    "  -l FILE|off  log file (default: dated file beside the program)\n"
    "  -a           no closing message; -v opens the output folder; -? opens the help\n"
    "  --help       this text; --version the version\n";

bool IsPdfFile(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return EqualsIgnoringCase(path.substr(dot), ".pdf");
}

// The files of a folder (sorted by name), then, when `tree`, its sub-folders.
void ListFolder(const std::string& folder, const std::string& root, bool tree, std::vector<InputEntry>& inputs) {
  std::error_code ec;
  std::vector<std::string> files, folders;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code typeError;
    if (entry.is_directory(typeError)) folders.push_back(entry.path().filename().string());
    else files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& f : files)
    if (IsPdfFile(f)) inputs.push_back({folder + f, root});
  if (tree)
    for (const auto& f : folders) ListFolder(folder + f + "/", root, true, inputs);
}

void AddInputPath(const std::string& argument, const RunSettings& s, std::vector<InputEntry>& inputs) {
  std::string path = MakeAbsolute(argument);
  if (FileExists(path) && IsPdfFile(path)) inputs.push_back({path, ""});
  if (FolderExists(path)) {
    if (path.back() != '/') path += '/';
    ListFolder(path, path, s.recursive, inputs);
  }
}

// Starts a program that opens a document or folder; does not wait.
void OpenWithShell(const std::string& target) {
  if (target.empty()) return;
  pid_t pid;
  std::string program = "xdg-open";
  char* args[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  posix_spawnp(&pid, "xdg-open", nullptr, nullptr, args, environ);
}

std::string MakeUniqueName(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < slash + 1) dot = path.size();
  for (int n = 1;; ++n) {
    char number[16];
    snprintf(number, sizeof number, "_%03d", n);
    std::string candidate = path.substr(0, dot) + number + path.substr(dot);
    if (!FileExists(candidate)) return candidate;
  }
}

std::string ChooseOutputName(const std::string& candidate, bool overwrite) {
  return overwrite || !FileExists(candidate) ? candidate : MakeUniqueName(candidate);
}

// File name without folder and extension.
std::string Stem(const std::string& path) {
  std::string file = path.substr(path.rfind('/') + 1);
  size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::vector<int> SelectPages(const std::string& selection, int n) {
  std::vector<int> pages;
  if (selection.empty()) {
    for (int p = 1; p <= n; ++p) pages.push_back(p);
  } else if (EqualsIgnoringCase(selection, "first")) {
    pages.push_back(1);
  } else if (EqualsIgnoringCase(selection, "last")) {
    pages.push_back(n);
  } else if (EqualsIgnoringCase(selection, "even") || EqualsIgnoringCase(selection, "odd")) {
    for (int p = EqualsIgnoringCase(selection, "even") ? 2 : 1; p <= n; p += 2) pages.push_back(p);
  } else {
    PageRangeList ranges;
    if (ranges.Parse(selection, n, true)) pages = ranges.Pages();
  }
  return pages;
}

void WriteLogFile(const RunSettings& s, const std::string& text) {
  std::string path;
  if (s.logPath.empty()) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char name[32];
    snprintf(name, sizeof name, "%d_%02d_%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    path = ProgramFolderPath(name);
  } else {
    path = MakeAbsolute(s.logPath);
    CreateFolderChain(path);
  }
  FILE* f = fopen(path.c_str(), "ab");
  bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f) ok = fclose(f) == 0 && ok;
  if (!ok) fprintf(stderr, "pgraster: cannot write the log file %s\n", path.c_str());
}

int RunBatch(const RunSettings& s, const std::vector<InputEntry>& inputs, std::string& lastOutputFolder) {
  if (inputs.empty()) {
    fprintf(stderr, "No PDF file found.\n");
    return 4;
  }
  std::string outputFolder;
  if (!s.outputFolder.empty()) {
    outputFolder = MakeAbsolute(s.outputFolder);
    if (outputFolder.back() != '/') outputFolder += '/';
    CreateFolderChain(outputFolder);
    // A folder that is there but takes no files is as invalid as one that
    // cannot be made: no page of the run could be written into it.
    if (!FolderExists(outputFolder) || access(outputFolder.c_str(), W_OK | X_OK) != 0) {
      fprintf(stderr, "Invalid output path.\n");
      return 3;
    }
  }
  std::string log;
  auto line = [&log](const std::string& text) { log += text + "\r\n"; };
  line("[pgraster]");
  line("Count=" + std::to_string(inputs.size()));
  size_t failures = 0;
  for (size_t j = 0; j < inputs.size(); ++j) {
    const InputEntry& entry = inputs[j];
    ConverterHandle h = ConverterOpen(entry.path, s.password1, s.password2);
    if (h < 1) h = ConverterOpen(entry.path, s.password2, s.password1);
    char index[32];
    snprintf(index, sizeof index, "[%04zu]", j);
    line(index);
    line("Input=" + entry.path);
    int n = h < 1 ? 0 : ConverterPageCount(h);
    if (h < 1 || n < 1) {
      if (h >= 1) ConverterFree(h);
      line("Status=False, damaged or restricted.");
      ++failures;
      continue;
    }
    ApplySettings(h, s);
    std::vector<int> pages = SelectPages(s.pageSelection, n);
    if (pages.empty()) {
      line("Status=Completed.");
      ConverterFree(h);
      continue;
    }
    const std::string folder = entry.path.substr(0, entry.path.rfind('/') + 1);
    const std::string base = Stem(entry.path);
    std::string f = folder;
    if (!outputFolder.empty()) {
      f = outputFolder;
      if (s.recursive && s.mirrorFolders && !entry.root.empty() && folder.rfind(entry.root, 0) == 0) {
        f = outputFolder + folder.substr(entry.root.size());
        CreateFolderChain(f);
      }
      ConverterSetOption(h, CONV_OPT_OUTPUT_FOLDER, f, 0);
      lastOutputFolder = outputFolder;
    } else {
      lastOutputFolder = f;
    }
    bool failed = false;
    // A page that passes its drawing time is skipped, said on the console
    // and in the log; the other pages are written.
    auto render = [&](int page, const std::string& name) {
      const int rc = ConverterRenderPage(h, page, name);
      if (rc == CONV_ERR_TIME) {
        char text[512];
        snprintf(text, sizeof text, "Page %d of '%s' skipped: not drawn within %ld s (%s).", page, entry.path.c_str(),
                 PageSecondsLimit(), kPageSecondsVariable);
        fprintf(stderr, "%s\n", text);
        line(text);
      }
      return rc == CONV_OK;
    };
    if (s.formatCode == 6 && s.multiPage) {
      std::string t = ChooseOutputName(f + base + ".tif", s.overwrite);
      line("Output=" + t);
      ConverterSetOption(h, CONV_OPT_MULTIPAGE, "", 1);
      ConverterSetOption(h, CONV_OPT_OUTPUT_NAME, Stem(t), 0);
      for (int page : pages) failed |= !render(page, "");
    } else {
      const std::string e = ExtensionOfFormat(s.formatCode);
      char count[32];
      snprintf(count, sizeof count, "%04zu", pages.size());
      line(pages.size() == 1 ? "Output=" + f + base + "0001" + e
                             : "Output=" + f + base + "0001 - " + base + count + e);
      for (size_t i = 0; i < pages.size(); ++i) {
        char number[32];
        snprintf(number, sizeof number, "%04zu", i + 1);
        std::string p = ChooseOutputName(f + base + number + e, s.overwrite);
        failed |= !render(pages[i], Stem(p));
      }
    }
    failed |= ConverterFree(h) != CONV_OK;
    line(failed ? "Status=One or more pages false." : "Status=Completed.");
    if (failed) ++failures;
  }
  int code = failures == 0 ? 0 : failures == inputs.size() ? 2 : 1;
  if (s.showMessages) fprintf(stderr, "%s\n", code == 0 ? "Completed." : code == 2 ? "False." : "One or more files false.");
  if (s.logEnabled) WriteLogFile(s, log);
  return code;
}

}  // namespace
}  // namespace pgraster

int main(int argc, char** argv) {
  using namespace pgraster;
  // The two words every command-line tool answers. The command text's own
  // grammar would skip them as an unlisted option; an option value never
  // begins with "-", so either word, wherever it stands, is no value.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      printf("pgraster %s\n", PGRASTER_VERSION);
      return 0;
    }
  }
  LoadEngineLibrary();
  RunSettings settings;
  if (!ParseCommandLine(JoinArguments(argc, argv), settings)) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (settings.showHelp) {
    fputs(kUsage, stdout);
    std::string help = ProgramFolderPath("help.html");
    if (FileExists(help)) OpenWithShell(help);
    if (settings.inputArguments.empty()) return 0;
  }
  std::vector<InputEntry> inputs;
  for (const auto& argument : settings.inputArguments) AddInputPath(argument, settings, inputs);
  std::string lastOutputFolder;
  int code = RunBatch(settings, inputs, lastOutputFolder);
  FreeEngineLibrary();
  if (code <= 2 && settings.openFolderWhenDone) OpenWithShell(lastOutputFolder);
  return code;
}
