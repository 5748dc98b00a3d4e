/*
 * Walks font folders, reads a PostScript name out of each usable font or metrics file, and formats
 * the collected names and paths as a sectioned resource text. enumerate appends to fEntries:
 * metrics files go through read_head and one of the two name parsers, and other files are handed
 * to FreeType through outline_reader. text groups the entries by category without changing them,
 * and save writes that text through an output_file. Names and paths are checked before an entry
 * stays in the list, because text adds backslashes but cannot keep a line break out of a line.
 */
#include "pdfkit/kit_resources.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_output.h"

#include <qpdf/Pipeline.hh>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace pdfkit {

namespace {

// The faces of a collection read at most; a file claiming more is a broken
// one.
constexpr long kMaxCollectionFaces = 1024;

// Indexed by font_resource::kind, so the order must stay that of kAFM, kPFM, kOutline.
const char* const kSectionNames[] = { "FontAFM", "FontPFM", "FontOutline" };

// Folds only the letters of name, so suffix must be given in lower case: "Arial.AFM" matches
// ".afm", but nothing with letters would match ".AFM".
bool has_suffix(const std::string& name, const char* suffix)
{
	const size_t n = std::strlen(suffix);
	if (name.size() < n)
		return false;
	for (size_t i = 0; i < n; ++i) {
		char c = name[name.size() - n + i];
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
		if (c != suffix[i])
			return false;
	}
	return true;
}

// A PostScript name is printable ASCII without blanks.
bool usable_name(const std::string& name)
{
	if (name.empty())
		return false;
	for (unsigned char c : name)
		if (c <= 0x20 || c >= 0x7F)
			return false;
	return true;
}

// A path stands on one line: no control characters.
bool usable_path(const std::string& path)
{
	for (unsigned char c : path)
		if (c < 0x20 || c == 0x7F)
			return false;
	return !path.empty();
}

// Up to kMaxMetricsBytes of the file; false when it cannot be read.
bool read_head(const std::string& path, std::string& out)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	out.assign(kMaxMetricsBytes, '\0');
	in.read(out.data(), static_cast<std::streamsize>(out.size()));
	// A file shorter than the buffer sets eofbit and failbit but not badbit, so it counts as read
	// and gcount gives its true length.
	out.resize(static_cast<size_t>(in.gcount()));
	return !in.bad();
}

// Reads the outline faces of the file with FreeType.
class outline_reader {
public:
	outline_reader()
	{
		if (FT_Init_FreeType(&fLib) != 0)
			fail(kErrInternal, "FreeType cannot be started");
	}
	~outline_reader() { FT_Done_FreeType(fLib); }
	outline_reader(const outline_reader&) = delete;
	outline_reader& operator=(const outline_reader&) = delete;

	// Adds an entry per usable face of the file; nothing for a file that is
	// no scalable font.
	void add(const std::string& path, std::vector<font_resource>& out)
	{
		FT_Face face = nullptr;
		// Face index -1 asks FreeType only whether it knows the format and how many faces the file
		// has; the faces themselves are opened one by one below.
		if (FT_New_Face(fLib, path.c_str(), -1, &face) != 0)
			return;
		const long faces = std::min<long>(face->num_faces, kMaxCollectionFaces);
		FT_Done_Face(face);
		for (long i = 0; i < faces; ++i) {
			if (FT_New_Face(fLib, path.c_str(), i, &face) != 0)
				continue;
			const char* format = FT_Get_Font_Format(face);
			const std::string fmt = format ? format : "";
			const char* ps = FT_Get_Postscript_Name(face);
			// Bitmap fonts and formats other than these three are passed over. ps points into the
			// face, so the entry copies it into its string before FT_Done_Face.
			if (FT_IS_SCALABLE(face) && ps && (fmt == "TrueType" || fmt == "CFF" || fmt == "Type 1"))
				out.push_back({ font_resource::kOutline, ps, path });
			FT_Done_Face(face);
		}
	}

private:
	FT_Library fLib = nullptr;
};

// With name set, "a=b\c" becomes "a\=b\\c". In a path the "=" stays bare, since the first
// unescaped "=" of the line has already ended the name.
void append_escaped_entry(std::string& out, const std::string& text, bool name)
{
	for (char c : text) {
		if (c == '\\' || (name && c == '='))
			out += '\\';
		out += c;
	}
}

// Reads four bytes, lowest first; the caller checks that at + 3 lies inside data. The step through
// unsigned char keeps bytes from 0x80 up from being sign-extended.
uint32_t le32(const std::string& data, size_t at)
{
	return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
		static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
		static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
		static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
}

}  // namespace

std::string afm_font_name(const std::string& data)
{
	size_t at = 0;
	while (at < data.size()) {
		// Either line-end character ends a line, so CR, LF and CR LF files all read; CR LF merely
		// yields an empty line in between.
		size_t end = data.find_first_of("\r\n", at);
		if (end == std::string::npos)
			end = data.size();
		const std::string line = data.substr(at, end - at);
		at = end + 1;
		// The blank after the keyword is required, so a longer keyword that begins with "FontName"
		// does not match. For "FontName Foo-Bold" from is 9 and to is 16, which gives the eight
		// characters "Foo-Bold".
		if (line.compare(0, 8, "FontName") != 0 || line.size() < 9 || (line[8] != ' ' && line[8] != '\t'))
			continue;
		const size_t from = line.find_first_not_of(" \t", 8);
		const size_t to = line.find_last_not_of(" \t");
		return from == std::string::npos ? std::string() : line.substr(from, to - from + 1);
	}
	return std::string();
}

std::string pfm_font_name(const std::string& data)
{
	// The PFM header (117 bytes) and its extension; dfDriverInfo, the offset
	// of the PostScript name, is the 32-bit value at byte 139.
	constexpr size_t kDriverInfo = 139;
	constexpr size_t kMaxName = 255;
	// The size check comes first, as both the two version bytes and the four offset bytes are read
	// without further checks.
	if (data.size() < kDriverInfo + 4 || data[0] != 0x00 || data[1] != 0x01)
		return std::string();
	const uint32_t offset = le32(data, kDriverInfo);
	if (offset >= data.size())
		return std::string();
	// The name must end with a NUL inside the bytes read; one that runs past them, or is longer
	// than kMaxName, counts as no name.
	const size_t end = data.find('\0', offset);
	if (end == std::string::npos || end - offset > kMaxName)
		return std::string();
	return data.substr(offset, end - offset);
}

void font_resources::enumerate(const std::vector<std::string>& folders)
{
	outline_reader outlines;
	std::set<std::string> seenFolders;
	size_t files = 0;
	for (const std::string& given : folders) {
		std::error_code ec;
		// The path is made absolute and normalized as text, so "/a/b/../c/" and "/a/c" are one
		// folder to seenFolders. Links are not resolved: two paths that reach a folder through
		// different links are both read.
		std::string folder = std::filesystem::absolute(given, ec).lexically_normal().string();
		if (ec)
			continue;
		while (folder.size() > 1 && folder.back() == '/')
			folder.pop_back();
		if (!seenFolders.insert(folder).second)
			continue;
		std::vector<std::string> names;
		for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
			std::error_code fileEc;
			// A link to a font file counts; a folder or device does not.
			if (!it->is_regular_file(fileEc))
				continue;
			// The count runs over all folders of the call and includes files that turn out to be
			// no fonts. Entries added before the failure stay in fEntries.
			if (++files > kMaxResourceFiles)
				fail(kErrLimit, "More than " + std::to_string(kMaxResourceFiles) +
						" files in the folders of the font search path");
			names.push_back(it->path().filename().string());
		}
		// A directory is listed in no defined order; sorting makes the result the same from run to
		// run.
		std::sort(names.begin(), names.end());
		for (const std::string& name : names) {
			const std::string path = folder == "/" ? "/" + name : folder + "/" + name;
			if (!usable_path(path))
				continue;
			const bool afm = has_suffix(name, ".afm");
			if (afm || has_suffix(name, ".pfm")) {
				std::string data;
				if (!read_head(path, data))
					continue;
				std::string ps = afm ? afm_font_name(data) : pfm_font_name(data);
				if (usable_name(ps))
					fEntries.push_back({ afm ? font_resource::kAFM : font_resource::kPFM, ps, path });
				continue;
			}
			const size_t before = fEntries.size();
			// add may append several entries for a collection. Only those from before on are
			// checked, since the earlier ones have passed already.
			outlines.add(path, fEntries);
			// A name with blanks cannot be written.
			fEntries.erase(std::remove_if(fEntries.begin() + static_cast<std::ptrdiff_t>(before), fEntries.end(),
							   [](const font_resource& r) { return !usable_name(r.name); }),
				fEntries.end());
		}
	}
}

std::string font_resources::text() const
{
	// The sections present are listed first and closed by a dot, then each follows with its own
	// entries and dot. Without entries the text is the first line and one dot.
	std::string out = "PS-Resources-1.0\n";
	bool present[3] = { false, false, false };
	for (const font_resource& r : fEntries)
		present[r.category] = true;
	for (int k = 0; k < 3; ++k)
		if (present[k])
			out += std::string(kSectionNames[k]) + "\n";
	out += ".\n";
	for (int k = 0; k < 3; ++k) {
		if (!present[k])
			continue;
		out += std::string(kSectionNames[k]) + "\n";
		for (const font_resource& r : fEntries) {
			if (r.category != k)
				continue;
			append_escaped_entry(out, r.name, true);
			out += '=';
			append_escaped_entry(out, r.path, false);
			out += '\n';
		}
		out += ".\n";
	}
	return out;
}

void font_resources::save(const std::string& path) const
{
	// The text is complete in memory before the output file is made, and commit comes last, after
	// the whole text has been written.
	const std::string data = text();
	output_file file(path, false, "font resource file");
	file.pipeline().write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
	file.commit();
}

}  // namespace pdfkit
