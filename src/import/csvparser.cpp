/*
 * Splits delimited text into values, one per call. csv_scan_value moves the caller's cursor
 * through zero-terminated bytes, and next_row calls it until it reports the end of the line. The
 * cursor and the started flag carry the position between calls, so both belong to one input.
 */
#include "import/csvparser.h"

#include <cstdio>
#include <string>

#include "base/clogfile.h"
#include "base/regularfile.h"

const csvoptions csvoptions::defaultoptions;

namespace {

bool is_line_break(char c, short linedelimiter)
{
	if (linedelimiter == -13)
		return c == '\r' || c == '\n';
	return static_cast<short>(static_cast<signed char>(c)) == linedelimiter;
}

bool is_trim_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool same_byte(char c, short setting)
{
	return setting != 0 && static_cast<short>(static_cast<signed char>(c)) == setting;
}

}  // namespace

bool csv_scan_value(const char*& buffer, bool& started, const csvoptions& o, std::string& out)
{
	out.clear();
	if (!buffer)
		return false;
	const char* p = buffer;
	if (!started) {
		started = true;
		while (*p && is_line_break(*p, o.linedelimiter))
			++p;
		buffer = p;
	}
	if (!*p)
		return false;
	const char* s = p;
	bool atField = false;
	for (;;) {
		const char c = *s;
		if (!c)
			break;
		if (is_line_break(c, o.linedelimiter)) {
			// A break where a value would start ends the row, and the whole run of breaks goes
			// with it, so CR LF counts once and blank lines vanish. A break after a value is left
			// in place for the next call to find here.
			if (s == p) {
				while (*p && is_line_break(*p, o.linedelimiter))
					++p;
				buffer = p;
				return false;
			}
			break;
		}
		if (same_byte(c, o.quote)) {
			++s;
			// Delimiters and breaks up to the closing quote are skipped; an unclosed quote runs to
			// the end of the input.
			while (*s && !same_byte(*s, o.quote))
				++s;
			if (*s)
				++s;
			continue;
		}
		if (same_byte(c, o.fielddelimiter)) {
			atField = true;
			break;
		}
		++s;
	}
	const char* end = s;
	// The length test keeps a lone quote from counting as both ends. Quotes come off before
	// trimming, so with trim set a quoted " x " becomes x, while spaces outside the quotes leave
	// the quotes in the value.
	if (end - p >= 2 && same_byte(*p, o.quote) && same_byte(end[-1], o.quote)) {
		++p;
		--end;
	}
	if (o.trim) {
		while (p < end && is_trim_space(*p))
			++p;
		while (end > p && is_trim_space(end[-1]))
			--end;
	}
	if (p < end)
		out.assign(p, static_cast<size_t>(end - p));
	buffer = s + (atField ? 1 : 0);
	return true;
}

// --- the file in memory ---

csvinput* csvinput::open(const cfile& fi)
{
	if (!fi.exists() || fi.is_folder())
		return nullptr;
	return new csvinput(fi);
}

bool read_csv_file(const cfile& fi, std::string& bytes)
{
	const int e = regular_file::read_all(std::string(fi.fullpath().c_str()), bytes);
	if (e == 0)
		return true;
	clogfile::write(cstring(nullptr, "# Cannot read CSV file '%s': %s\n", fi.fullpath().c_str(),
		regular_file::reason(e).c_str()));
	return false;
}

csvinput::csvinput(const cfile& theFile) : fi(theFile)
{
	std::string bytes;
	if (!read_csv_file(fi, bytes))
		return;
	size = static_cast<SInt32>(bytes.size());
	buffer = std::make_unique<char[]>(bytes.size() + 1);
	bytes.copy(buffer.get(), bytes.size());
	buffer[bytes.size()] = '\0';
}

// --- the parser ---

csvparser::csvparser(const cfile& fi, const csvoptions& theOptions) : fis(csvinput::open(fi)), options(theOptions)
{
	buffer = fis ? fis->buffer.get() : nullptr;
}

csvparser::csvparser(const std::string& bytes, const csvoptions& theOptions) : fBytes(bytes), options(theOptions)
{
	// The cursor points into the parser's own copy, so it stays valid after the caller's string is
	// gone.
	buffer = fBytes.c_str();
}

csvparser::~csvparser()
{
	if (currentRow)
		currentRow->clear(true);
}

cstring* csvparser::next_value()
{
	std::string v;
	if (!csv_scan_value(buffer, started, options, v))
		return nullptr;
	return new cstring(v);
}

bool csvparser::next_row()
{
	if (!currentRow)
		currentRow = std::make_unique<StringList>();
	else
		currentRow->clear(true);
	while (cstring* v = next_value())
		currentRow->insert(v);
	return currentRow->length() > 0;
}
