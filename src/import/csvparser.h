#pragma once
// The CSV tokenizer: a delimited text file read whole into memory
// (csvinput) and scanned row by row into lists of values (csvparser) with
// the settings of csvoptions. Quotes protect delimiters and line breaks
// anywhere in a value; a value that begins and ends with the quote loses
// both; blank lines are skipped, also those before the first row; a
// delimiter right before a line break gives no empty last value. Values are
// the file's bytes as they stand (no decoding, no header handling: the
// header and enc settings are carried for the caller).
//
// A value may be of any length: each is built in a buffer of its own.
//
// Ownership: the parser owns its input and its current row; the row's values
// are deleted when the next row is read or the parser ends.
// Threads: one parser per thread at a time; parsers share nothing.

#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "import/csvimport.h"

class csvoptions {
public:
	short linedelimiter = -13;  // -13: carriage return or line feed
	short fielddelimiter = 44;
	short quote = 34;  // 0: no quoting
	bool trim = false;
	bool header = false;
	CFStringBuiltInEncodings enc = kCFStringEncodingMacRoman;

	static const csvoptions defaultoptions;
};

// The whole of fi in bytes through the checked read (base/regularfile.h):
// false (a line in the log naming the file and why) when fi is no regular
// file (a FIFO, a device) or is larger than VOMRA_LIMIT_XML_BYTES; nothing
// is read then. Shared by every reader of CSV files.
bool read_csv_file(const cfile& fi, std::string& bytes);

// A file read completely into a zero-terminated buffer.
class csvinput {
public:
	std::unique_ptr<char[]> buffer;  // null when the file could not be read
	cfile fi;
	SInt32 size = 0;

	// Null when fi does not exist or is a folder.
	static csvinput* open(const cfile& fi);
	explicit csvinput(const cfile& theFile);
};

class csvparser {
public:
	csvparser(const cfile& fi, const csvoptions& theOptions);
	// Over bytes in memory (they are copied).
	csvparser(const std::string& bytes, const csvoptions& theOptions);
	~csvparser();
	csvparser(const csvparser&) = delete;
	csvparser& operator=(const csvparser&) = delete;

	// Reads the next row: true when it holds at least one value.
	bool next_row();
	// The current row; null before the first next_row.
	StringList* current() { return currentRow.get(); }
	// The next value of the current line (the caller owns it), null at the
	// end of the row.
	cstring* next_value();

private:
	std::unique_ptr<StringList> currentRow;
	std::unique_ptr<csvinput> fis;
	std::string fBytes;  // the input of the memory form
	csvoptions options;
	const char* buffer = nullptr;
	bool started = false;
};

// The scanner that the parser and the CSV import processor's row reader
// share: the next value at buffer into out (true), or the end of the row
// (false), buffer moving on as the grammar says. started is set on the
// first call, which skips the blank lines at the start.
bool csv_scan_value(const char*& buffer, bool& started, const csvoptions& o, std::string& out);
