#pragma once
// kit_resources.h: the kit's font resources: the fonts found in the folders of
// the search path (PDF_set_option "enumeratefonts") and the resource file
// that lists them ("saveresources={filename={path}}"), in the Unix PostScript
// Resource (UPR) form:
//
//   PS-Resources-1.0
//   FontAFM                       the sections that follow, one a line
//   FontOutline
//   .
//   FontAFM
//   NimbusSans-Regular=/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm
//   .
//   FontOutline
//   DejaVuSans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
//   .
//
// FontOutline lists outline files (TrueType, OpenType, Type 1 PFA/PFB; a
// collection once per face), FontAFM and FontPFM the metrics files of Type 1
// fonts; a section without entries is left out. Each line is the font's
// PostScript name (as FreeType reads it from an outline file; the FontName of
// an AFM file; the PostScript name of a PFM file's driver information), "="
// and the file's full path. A backslash or "=" in a name, and a backslash in
// a path, is written with a backslash in front; a name or path that cannot
// stand on one line (control characters, a name with blanks) leaves its font
// out.
//
// Work bounds: only the folders given are read, not the folders below them
// (the caller lists those); a folder named twice is read once. At most
// kMaxResourceFiles files are examined (more fail with kErrLimit), and of a
// metrics file at most kMaxMetricsBytes are read.
//
// Failure: a folder that cannot be read, a file that is no font or a metrics
// file without a name is passed over. The resource file is written as the
// PDF is (kit_output.h): to a temporary file beside it, renamed into place;
// kErrFileOpen or kErrFileWrite name the file, and the old file stays.

#include <cstddef>
#include <string>
#include <vector>

namespace pdfkit {

constexpr size_t kMaxResourceFiles = 200000;
constexpr size_t kMaxMetricsBytes = 1 << 20;

struct font_resource {
	enum kind { kAFM, kPFM, kOutline };
	kind category;
	std::string name;  // the PostScript name
	std::string path;  // the file's full path
};

class font_resources {
public:
	// Adds the fonts of the files in folders, in the order of the folders and
	// of the file names in each. Throws kErrLimit.
	void enumerate(const std::vector<std::string>& folders);
	// The resource file's text.
	std::string text() const;
	// Writes text() to path. Throws kErrFileOpen, kErrFileWrite.
	void save(const std::string& path) const;
	const std::vector<font_resource>& entries() const { return fEntries; }

private:
	std::vector<font_resource> fEntries;
};

// The PostScript name of a metrics file's font ("" when there is none):
// the FontName line of an AFM text, the name at the driver-information
// offset of a PFM file.
std::string afm_font_name(const std::string& data);
std::string pfm_font_name(const std::string& data);

}  // namespace pdfkit
