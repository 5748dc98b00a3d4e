// The run settings of pgraster and the reading of its command text.
#pragma once

#include <string>
#include <vector>

#include "converter.h"

namespace pgraster {

struct RunSettings {
  int formatCode = 3;  // JPG
  std::string outputFolder;
  std::string password1;  // tried as the owner password first
  std::string password2;  // tried as the user password first
  std::string pageSelection;
  int dpiX = 150, dpiY = 150;
  int zoom = 100;
  int quality = 75;
  int bitsPerPixel = 24;
  int compression = -1;  // automatic
  bool multiPage = false;
  int rotation = 0;
  int width = 0, height = 0;
  bool openFolderWhenDone = false;
  bool overwrite = false;
  bool recursive = false;
  bool mirrorFolders = false;
  bool logEnabled = true;
  std::string logPath;
  bool showMessages = true;
  bool showHelp = false;  // -? was given
  std::vector<std::string> inputArguments;
};

// The command text from argv: words joined by single blanks, a word holding a
// blank between double quotes.
std::string JoinArguments(int argc, char** argv);
// Reads the command text (already trimmed) into `settings`; 0 when the text
// is empty (nothing to convert), else 1.
int ParseCommandLine(const std::string& commandText, RunSettings& settings);
// Format code of a name (case-insensitive); 3 (JPG) for unknown names.
int FormatFromName(const std::string& name);
// ".jpg" and so on.
std::string ExtensionOfFormat(int formatCode);
// Sets the options of one open converter from the settings.
void ApplySettings(ConverterHandle handle, const RunSettings& settings);

}  // namespace pgraster
