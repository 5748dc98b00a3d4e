#include "settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "paths.h"

namespace pgraster {
namespace {

const char* const kFormatNames[52] = {
    "BMP",  "GIF",  "JPG", "PNG", "ICO",  "TIF",  "TGA",  "PCX",  "WBMP", "WMF",  "JP2", "JPC", "PGX",
    "PNM",  "RAS",  "JBG", "MNG", "SKA",  "DCX",  "EMF",  "PSD",  "fits", "xpm",  "xbm", "viff", "pcl",
    "ps",   "eps",  "ps2", "eps2", "ps3", "eps3", "pdb",  "art",  "jng",  "palm", "sgi", "VICAR", "sun",
    "ptif", "ppm",  "pgm", "pbm", "pam",  "pict", "pcd",  "epsf", "mat",  "fax",  "dpx", "dib",  "avs"};

int Number(const std::string& text) {
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
}

// Drops the first word of w (up to its first blank).
void DropWord(std::string& w) {
  size_t blank = w.find(' ');
  w = blank == std::string::npos ? std::string() : w.substr(blank);
  TrimBlanks(w);
}

// w begins with the option letter. True when the flag counts.
bool TakeFlag(std::string& w) {
  if (w.size() == 1 || w[1] == ' ') {
    w.erase(0, 1);
    TrimBlanks(w);
    return true;
  }
  DropWord(w);
  return false;
}

// w begins with the option letter. True with `value` set when a value follows.
bool TakeValue(std::string& w, std::string& value) {
  if (w.size() > 1 && w[1] != ' ') {
    DropWord(w);
    return false;
  }
  if (w.size() == 1) {
    w.clear();
    return false;
  }
  w.erase(0, 1);
  TrimBlanks(w);
  bool quoted = !w.empty() && w[0] == '"';
  if (quoted) w.erase(0, 1);
  if (w.empty() || w[0] == '-') return false;
  size_t end = w.find(quoted ? '"' : ' ');
  if (end == std::string::npos) {
    value = w;
    w.clear();
  } else {
    value = w.substr(0, end);
    w = w.substr(end);
    TrimBlanks(w);
  }
  return !value.empty();
}

}  // namespace

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word.find(' ') != std::string::npos) word = "\"" + word + "\"";
    if (!text.empty()) text += ' ';
    text += word;
  }
  TrimBlanks(text);
  return text;
}

int FormatFromName(const std::string& name) {
  if (EqualsIgnoringCase(name, "JPEG")) return 3;
  if (EqualsIgnoringCase(name, "TIFF")) return 6;
  for (int i = 0; i < 52; ++i)
    if (EqualsIgnoringCase(name, kFormatNames[i])) return i + 1;
  return 3;
}

std::string ExtensionOfFormat(int formatCode) { return std::string(".") + FormatExtension(formatCode); }

int ParseCommandLine(const std::string& commandText, RunSettings& s) {
  std::string w = commandText;
  TrimBlanks(w);
  if (w.empty()) return 0;
  while (!w.empty()) {
    if (w == "-") break;
    if (w[0] != '-') {
      DropWord(w);
      continue;
    }
    w.erase(0, 1);
    const char letter = w[0];
    std::string v;
    switch (letter) {
      case '#': if (TakeFlag(w)) s.mirrorFolders = true; break;
      case '?': if (TakeFlag(w)) s.showHelp = true; break;
      case 'a': if (TakeFlag(w)) s.showMessages = false; break;
      case 'd': if (TakeFlag(w)) s.recursive = true; break;
      case 'f': if (TakeFlag(w)) s.overwrite = true; break;
      case 'm': if (TakeFlag(w)) s.multiPage = true; break;
      case 'v': if (TakeFlag(w)) s.openFolderWhenDone = true; break;
      case 'b':
        if (TakeValue(w, v)) {
          int b = Number(v);
          s.bitsPerPixel = (b == 1 || b == 3 || b == 4 || b == 7 || b == 8) ? b : 24;
        }
        break;
      case 'c':
        if (TakeValue(w, v)) {
          static const char* const names[] = {"NONE", "LZW", "JPG", "JPEG", "PACKBITS", "G4", "G3", "RLE", "zip"};
          static const int codes[] = {0, 1, 2, 2, 3, 4, 5, 6, 7};
          s.compression = 2;
          for (int i = 0; i < 9; ++i)
            if (EqualsIgnoringCase(v, names[i])) s.compression = codes[i];
        }
        break;
      case 'e': if (TakeValue(w, v)) s.pageSelection = v; break;
      case 'g':
        if (TakeValue(w, v)) {
          int g = Number(v);
          s.rotation = (g == 90 || g == 180 || g == 270) ? g : 0;
        }
        break;
      case 'h': if (TakeValue(w, v)) s.height = std::clamp(Number(v), 10, 5000); break;
      case 'i': if (TakeValue(w, v)) s.inputArguments.push_back(v); break;
      case 'l':
        if (!TakeValue(w, v)) s.logPath.clear();
        else if (EqualsIgnoringCase(v, "off")) s.logEnabled = false;
        else s.logPath = v;
        break;
      case 'n': if (TakeValue(w, v)) s.password2 = v; break;
      case 'o': if (TakeValue(w, v)) s.outputFolder = v; break;
      case 'q': if (TakeValue(w, v)) s.quality = std::clamp(Number(v), 1, 100); break;
      case 't': if (TakeValue(w, v)) { TrimBlanks(v); s.formatCode = FormatFromName(v); } break;
      case 'u': if (TakeValue(w, v)) s.password1 = v; break;
      case 'w': if (TakeValue(w, v)) s.width = std::clamp(Number(v), 10, 5000); break;
      case 'x': if (TakeValue(w, v)) s.dpiX = std::clamp(Number(v), 72, 600); break;
      case 'y': if (TakeValue(w, v)) s.dpiY = std::clamp(Number(v), 72, 600); break;
      case 'z': if (TakeValue(w, v)) s.zoom = std::clamp(Number(v), 50, 200); break;
      default:
        // An unlisted option: its word and the words up to the next option go.
        DropWord(w);
        while (!w.empty() && w[0] != '-') DropWord(w);
        break;
    }
    TrimBlanks(w);
  }
  return 1;
}

void ApplySettings(ConverterHandle h, const RunSettings& s) {
  if (s.width > 0 && s.height > 0) {
    ConverterSetOption(h, CONV_OPT_WIDTH, "", s.width);
    ConverterSetOption(h, CONV_OPT_HEIGHT, "", s.height);
  }
  if (s.rotation > 0) ConverterSetOption(h, CONV_OPT_ROTATION, "", s.rotation);
  if (s.zoom != 100) ConverterSetOption(h, CONV_OPT_ZOOM, "", s.zoom);
  ConverterSetOption(h, CONV_OPT_X_DPI, "", s.dpiX);
  ConverterSetOption(h, CONV_OPT_Y_DPI, "", s.dpiY);
  int bits = s.bitsPerPixel;
  if (bits == 3 || bits == 7) {
    ConverterSetOption(h, CONV_OPT_GRAYSCALE, "", 1);
    bits = bits == 3 ? 4 : 8;
  }
  ConverterSetOption(h, CONV_OPT_BITS_PER_PIXEL, "", bits);
  int compression = s.compression;
  if (compression == -1) compression = bits == 1 ? 4 : bits == 24 ? 2 : 1;
  ConverterSetOption(h, CONV_OPT_COMPRESSION, "", compression);
  ConverterSetOption(h, CONV_OPT_FORMAT, "", s.formatCode);
  ConverterSetOption(h, CONV_OPT_QUALITY, "", s.quality);
}

}  // namespace pgraster
