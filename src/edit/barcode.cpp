// Barcode pages (barcode.h): checks, option text, drawing line, page file.

#include "edit/barcode.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/cfile.h"
#include "base/corestate.h"

namespace image {

namespace {

// Byte-mode data capacities of QR Code versions 1 to 40 at L, M, Q and H.
constexpr int16_t kQrCapacity[40][4] = {
	{17, 14, 11, 7}, {32, 26, 20, 14}, {53, 42, 32, 24}, {78, 62, 46, 34}, {106, 84, 60, 44},
	{134, 106, 74, 58}, {154, 122, 86, 64}, {192, 152, 108, 84}, {230, 180, 130, 98}, {271, 213, 151, 119},
	{321, 251, 177, 137}, {367, 287, 203, 155}, {425, 331, 241, 177}, {458, 362, 258, 194}, {520, 412, 292, 220},
	{586, 450, 322, 250}, {644, 504, 364, 280}, {718, 560, 394, 310}, {792, 624, 442, 338}, {858, 666, 482, 382},
	{929, 711, 509, 403}, {1003, 779, 565, 439}, {1091, 857, 611, 461}, {1171, 911, 661, 511},
	{1273, 997, 715, 535}, {1367, 1059, 751, 593}, {1465, 1125, 805, 625}, {1528, 1190, 868, 658},
	{1628, 1264, 908, 698}, {1732, 1370, 982, 742}, {1840, 1452, 1030, 790}, {1952, 1538, 1112, 842},
	{2068, 1628, 1168, 898}, {2188, 1722, 1228, 958}, {2303, 1809, 1283, 983}, {2431, 1911, 1351, 1051},
	{2563, 1989, 1423, 1093}, {2699, 2099, 1499, 1139}, {2809, 2213, 1579, 1219}, {2953, 2331, 1663, 1273}};

// Keys whose value is taken from the text slot and written unchanged as key=value. The text keys
// that need special output (options, "()", barcolor, color) are matched by name in option_kind
// instead.
const char* const kTextKeys[] = {"textcolor", "textxalign", "textyalign", "textfont", "alttext", "bordercolor",
	"backgroundcolor", "eclevel"};
const char* const kFloatKeys[] = {"textsize", "textxoffset", "textyoffset", "textgaps", "inkspread", "scalewidth",
	"scaleheight", "barratio", "spaceratio", "showborder", "borderleft", "borderright", "bordertop", "borderbottom",
	"borderwidth", "guardleftpos", "guardleftypos", "guardrightpos", "guardrightypos", "guardwidth", "guardheight",
	"width", "height"};

// Incremented before use, so the first page of a process is barcode_1.ps. It starts again with
// each process, and a page left by an earlier run is then replaced.
int64_t stBarcodeCounter = 0;

bool in(const std::string& key, const char* const* list, size_t n)
{
	for (size_t i = 0; i < n; i++)
		if (key == list[i])
			return true;
	return false;
}

// The word must not be empty: find would match forever without erasing anything. Matching is by
// substring, not by whole option, and the spaces around a removed word stay.
void remove_all(std::string& s, const std::string& word)
{
	for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at))
		s.erase(at, word.size());
}

// "%f" without the locale: six decimals.
std::string fixed6(double v)
{
	char buf[64];
	// A value too long for the buffer makes to_chars report an error, and the result becomes
	// "0.000000". The fixed format never writes an exponent.
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
	return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

}  // namespace

std::string_view barcode_library()
{
	// The result is a view into the embedded resource, not a copy. A missing marker, or an end
	// marker found before the banner, yields the empty view.
	const std::string_view file = barcode_resource_file();
	const size_t begin = file.find("% Barcode Writer in Pure PostScript");
	const std::string_view endLine = "% --END TEMPLATE--";
	const size_t end = file.find(endLine);
	if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
		return std::string_view();
	size_t stop = end + endLine.size();
	if (stop < file.size() && file[stop] == '\n')
		stop++;
	return file.substr(begin, stop - begin);
}

int64_t ean13_check_digit(const std::string& text)
{
	int64_t b = 0, c = 0;
	// Positions count from 0: even ones add to b with weight 1, odd ones to c with weight 3. For
	// 400638133393, b = 20 and c = 23, so 3 * 23 + 20 = 89 and the digit is 1. The outer % 10
	// turns a 10 into 0 when the sum is a multiple of ten.
	for (size_t i = 0; i < 12 && i < text.size(); i++)
		(i % 2 == 0 ? b : c) += static_cast<unsigned char>(text[i]) - 48;
	return (10 - (3 * c + b) % 10) % 10;
}

int64_t qr_capacity(char level, int version)
{
	if (version < 1 || version > 40)
		return 0;
	// Columns follow the table's order L, M, Q, H. Only capitals match, so a lower-case 'h' is
	// read as M.
	const int col = level == 'L' ? 0 : level == 'Q' ? 2 : level == 'H' ? 3 : 1;
	return kQrCapacity[version - 1][col];
}

std::string ps_escape(const std::string& text)
{
	std::string out;
	out.reserve(text.size() + 8);
	for (char ch : text) {
		// Escaping both parentheses keeps unbalanced ones from ending the string early: a(b
		// becomes a\(b.
		if (ch == '\\' || ch == '(' || ch == ')')
			out += '\\';
		out += ch;
	}
	return out;
}

bool is_encoder_name(const std::string& type)
{
	if (type.empty())
		return false;
	for (char ch : type) {
		const unsigned char u = static_cast<unsigned char>(ch);
		// isalnum follows the locale, so the u < 128 test keeps accented letters out. The cast to
		// unsigned char is needed because a negative argument is undefined.
		if (!(std::isalnum(u) && u < 128) && ch != '-')
			return false;
	}
	return true;
}

bool is_safe_option_value(const std::string& value)
{
	for (char ch : value) {
		const unsigned char u = static_cast<unsigned char>(ch);
		// strchr also matches the terminating zero, but a zero byte is already refused by u < 32.
		// Bytes from 128 up pass, so UTF-8 text is accepted.
		if (u < 32 || u == 127 || std::strchr("()\\/{}%", ch))
			return false;
	}
	return true;
}

int option_kind(const std::string& key)
{
	if (key == "options" || key == "()" || key == "barcolor" || key == "color" || in(key, kTextKeys, std::size(kTextKeys)))
		return 1;
	if (in(key, kFloatKeys, std::size(kFloatKeys)))
		return 2;
	if (key == "columns" || key == "rows" || key == "version")
		return 3;
	if (key == "guardwhitespace" || key == "includecheck")
		return 4;
	return 0;
}

int32 add_option(std::string& options, const std::string& key, const std::string& text, int64_t i, double f)
{
	std::string piece;
	switch (option_kind(key)) {
	case 1:
		// Only this kind copies caller text into the options; the others are built from numbers
		// and known key names. The key "()" itself fails the check, so the log shows it as "?".
		if (!is_safe_option_value(text)) {
			wlog("# image::barcode error : the value of option '%s' may not hold ( ) \\ / { } %% or control characters.\n",
				is_safe_option_value(key) ? key.c_str() : "?");
			return 1116;
		}
		// The text of "options" goes in as it stands and may hold several pairs. A colour is
		// written under both names: barcolor with FF0000 gives "barcolor=FF0000 color=FF0000".
		if (key == "options" || key == "()")
			piece = text;
		else if (key == "barcolor")
			piece = key + "=" + text + " color=" + text;
		else if (key == "color")
			piece = key + "=" + text + " barcolor=" + text;
		else
			piece = key + "=" + text;
		break;
	case 2:
		piece = key + "=" + fixed6(f);
		break;
	case 3:
		piece = key + "=" + std::to_string(i);
		break;
	case 4:
		// Zero takes back a flag set earlier, so the order of calls matters: a later non-zero
		// value adds it again. Returning here avoids appending a separator for nothing.
		if (i == 0) {
			remove_all(options, key);
			return 0;
		}
		piece = key;
		break;
	default:
		return 0;
	}
	if (!options.empty())
		options += ' ';
	options += piece;
	return 0;
}

int32 barcode_check(const std::string& text, const std::string& type)
{
	if (!is_encoder_name(type)) {
		wlog("# image::barcode error : '%s' is no barcode type (letters, digits and '-' only).\n",
			is_safe_option_value(type) ? type.c_str() : "?");
		return 1116;
	}
	if (type == "ean13") {
		// The length is tested first because text[12] is read below. Types other than ean13 get no
		// check of their text here.
		if (text.size() != 13) {
			wlog("# image::barcode error : ean13 code (%s) of wrong length %d.\n", text.c_str(), static_cast<int>(text.size()));
			return 303;
		}
		const int64_t digit = ean13_check_digit(text);
		if (text[12] != digit + 48) {
			wlog("# image::barcode error : ean13 code (%s) wrong, checknum must be %ld, but is %c.\n", text.c_str(),
				static_cast<long>(digit), text[12]);
			return 302;
		}
	}
	return 0;
}

// Call barcode_check first: the type is put into the line unescaped. The options come by value, so
// the removals below don't reach the caller's string.
int32 barcode_line(const std::string& text, const std::string& type, int64_t x, int64_t y, std::string options,
	std::string& line)
{
	line.clear();
	if (type == "qrcode") {
		// The data bytes, not their escapes.
		const int64_t n = static_cast<int64_t>(text.size());
		char level = 'M';
		const size_t ec = options.find("eclevel=");
		if (ec != std::string::npos && ec + 8 < options.size())
			level = options[ec + 8];
		// -1 means no version was given and 0 that it doesn't start with a digit; neither is
		// compared with the needed version. Three characters are enough for 40, and atoi stops at
		// a following space.
		int requested = -1;
		const size_t ver = options.find("version=");
		if (ver != std::string::npos) {
			const std::string digits = options.substr(ver + 8, 3);
			requested = std::isdigit(static_cast<unsigned char>(digits.empty() ? 'x' : digits[0])) ? std::atoi(digits.c_str()) : 0;
		}
		int needed = 0;
		// Capacity grows with the version, so the first fit is the smallest. At level M, 100 bytes
		// exceed version 5 (84) and fit version 6 (106), so a requested version 5 fails below.
		for (int v = 1; v <= 40 && !needed; v++)
			if (qr_capacity(level, v) >= n)
				needed = v;
		if (!needed) {
			wlog("# QRCode error : Cannot create QRCode, string too long. (String length is %d bytes, but max length for "
				 "error correction '%c' is %d bytes.)\n",
				static_cast<int>(n), level, static_cast<int>(qr_capacity(level, 40)));
			return -1;
		}
		if (requested > 0 && requested < needed) {
			wlog("# QRCode error : Cannot create QRCode, string too long for the given version %d. (String length is %d "
				 "bytes, but max length for error correction '%c' and version %d is %d bytes.)\n",
				requested, static_cast<int>(n), level, requested, static_cast<int>(qr_capacity(level, requested)));
			return -1;
		}
	}
	// suppresstext is consumed here and not passed on to the encoder; it overrides includetext
	// wherever either stands in the options.
	if (options.find("suppresstext") != std::string::npos) {
		remove_all(options, "suppresstext");
		remove_all(options, "includetext");
	}
	line = std::to_string(x) + " " + std::to_string(y) + " moveto (" + ps_escape(text) + ")";
	if (!options.empty())
		line += " (" + ps_escape(options) + ")";
	line += " /" + type + " /" + kBarcodeCategory + " findresource exec";
	wlog("\n%s\n", line.c_str());
	return 0;
}

// The library must come before the drawing line, which looks up the encoder that the library
// defines. An empty library is not reported here. Width and height set both the bounding box and
// the page size.
std::string barcode_program(int64_t width, int64_t height, const std::string& line)
{
	const std::string w = std::to_string(width), h = std::to_string(height);
	const std::string_view lib = barcode_library();
	std::string out;
	out.reserve(lib.size() + line.size() + 256);
	out += "%!PS-Adobe-2.0\n%%Creator: vomra_pdf barcode\n%%DocumentPaperSizes: a4\n";
	out += "%%BoundingBox: 0 0 " + w + " " + h + "\n%%EndComments\n\n%%Page: 1 1 \n";
	out += "<< /PageSize [" + w + " " + h + "] >> setpagedevice \n\n";
	out += lib;
	out += "\n" + line + "\n\nshowpage\n\n";
	return out;
}

int32 write_barcode_file(const std::string& program, std::string& path)
{
	// The number is used up even if writing fails, and path is set in either case, so go by the
	// return code.
	const int64_t n = ++stBarcodeCounter;
	const cstring folder = cfile(cstring("$CACHE/my_temp_files")).fullpath();
	cfile::make_path(folder);
	path = std::string(folder.c_str()) + "/barcode_" + std::to_string(n) + ".ps";
	// The temporary file lies in the same folder, so the rename stays within one file system and
	// readers never see a half-written page.
	const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
	std::FILE* f = std::fopen(temp.c_str(), "wb");
	bool ok = f != nullptr;
	if (f) {
		ok = std::fwrite(program.data(), 1, program.size(), f) == program.size();
		// Buffered data may only fail to reach the disk at fclose, so its result counts too. It
		// stands before "&& ok" so that the file is closed even after a short write.
		ok = std::fclose(f) == 0 && ok;
	}
	if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
		std::remove(temp.c_str());
		wlog("# image::barcode error : cannot write '%s'.\n", path.c_str());
		return -1;
	}
	return 0;
}

}  // namespace image
