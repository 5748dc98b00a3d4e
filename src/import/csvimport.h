#pragma once
// The CSV import processor (csvimportproc): its settings, locations (the
// CSV files, each with a source id) and type mappings read from a "csv"
// service; its row reader (csvreader over a file_is) splits a file into rows
// of values with the CSV grammar (quotes protect delimiters and line breaks,
// blank lines are skipped, optional trimming) and converts each value to
// UTF-8 from the processor's encoding.
//
// A value may be of any length: each is built in a buffer of its own.
// Blank lines before the first row are skipped like those between rows.
// With header set, open reads the first row of the source as the column
// names; it is not a record.

#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/cstring.h"
#include "import/processor.h"
#include "xml/xmlnode.h"

// The text encodings of CSV settings (kCFStringEncodingUTF8 comes with the
// XML nodes).
typedef CFStringEncoding CFStringBuiltInEncodings;
constexpr CFStringBuiltInEncodings kCFStringEncodingMacRoman = 0;
constexpr CFStringBuiltInEncodings kCFStringEncodingISOLatin1 = 0x201;

// A file read whole into memory, followed by a zero byte.
class file_is {
public:
	SInt32 size = 0;
	std::vector<char> buffer;  // empty when the file could not be read
	cfile fi;
	cxmltree2::definition* def;

	// Null when fi does not exist or is a folder.
	static file_is* open(cxmltree2::definition* def, const cfile& fi);
	file_is(const cfile& theFile, cxmltree2::definition* theDef);
	const char* data() const { return buffer.empty() ? nullptr : buffer.data(); }
};

class csvimportproc : public cxmltree2::row_processor {
public:
	class csvunit;
	class csvreader;
	static constexpr int kRowArraySize = 1024;

	csvimportproc(cxmltree2::definition* def, XMLNode* defs);
	~csvimportproc() override;

	bool is_data_available(SInt32 sourceId) override;
	bool open(SInt32 sourceId, const cstring& destPath, cstring& csvPath, bool& exists) override;
	bool fetch_row(cxmltree2::ctmpobjects* result) override;
	void close() override;
	SInt32 row() override;
	bool process_value(cxmltree2::unit* u, cstring& result) override;
	StringList* get_env() override;
	datetime get_data_mtime(SInt32 sourceId) override;
	cstring debug() override;
	virtual bool next_row();

	// Settings, as the row reader reads them.
	bool header = false;
	bool trim = false;
	CFStringBuiltInEncodings enc = kCFStringEncodingMacRoman;
	short linedelimiter = -13;
	short fielddelimiter = 59;
	short quote = 34;

	StringList* get_headers() { return headers.get(); }
	csvreader* get_reader() { return reader.get(); }

private:
	std::unique_ptr<StringList> headers;
	std::unique_ptr<csvreader> reader;

	// The file of the first location that counts for sourceId; null for none.
	IDValue* find_location(SInt32 sourceId);
};

class csvimportproc::csvunit : public cxmltree2::unit {
public:
	SInt32 columnIndex = -1;
	cstring columnName;
	csvunit(cxmltree2::definition* def, XMLNode* defs, cxmltree2::element* elementRef);
};

class csvimportproc::csvreader {
public:
	csvreader(cxmltree2::definition* def, csvimportproc* proc, const cfile& fi);
	~csvreader();
	csvreader(const csvreader&) = delete;
	csvreader& operator=(const csvreader&) = delete;

	bool next_row();
	// The next value of the current line (converted), or null at its end.
	cstring* next_value();
	StringList* current() { return currentRow.get(); }
	// The value at a column position of the current row; null outside it.
	cstring* value_at(SInt32 position);
	SInt32 row_size() const { return rowSize; }
	SInt32 lines() const { return ln; }
	bool has_input() const { return fis != nullptr; }

private:
	std::unique_ptr<file_is> fis;
	cxmltree2::definition* def;
	csvimportproc* proc;
	std::unique_ptr<StringList> currentRow;
	cstring* currentRowArray[kRowArraySize] = {};
	SInt32 rowSize = 0;
	const char* buffer = nullptr;
	SInt32 ln = 0;
	bool started = false;
};

// The value of a CSV setting text: "CR" 13, "LF" 10, "CRLF" -13, else its
// first byte sign-extended (0 for an empty text).
short csv_delimiter(const cstring& text);
