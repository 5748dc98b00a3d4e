/*
 * Turns the rows of a CSV file into import records. The constructor reads settings, file locations
 * and column mappings; open picks a file, starts a row reader on it and takes the header row if
 * there is one. Each fetch_row moves the reader on by one row and hands the templates to
 * fill_records, while process_value answers for one unit from the row the reader holds. That row
 * is shared state: its values last until the next row is read or the reader goes, so whatever must
 * outlive it is copied.
 */
#include "import/csvimport.h"

#include <cstdio>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/textconv.h"
#include "base/wordvalues.h"
#include "import/csvparser.h"
#include "import/definition.h"
#include "import/tmpobject.h"
#include "xml/xmlnode.h"

using namespace importxml;

// Sign extension matches the scanner, which widens the file's bytes the same way: byte 0xE9 is -23
// on both sides and so compares equal.
short csv_delimiter(const cstring& text)
{
	static constexpr word_row<short> kNamed[] = {{"CR", 13}, {"LF", 10}, {"CRLF", -13}};
	return word_value(text, kNamed, text.empty() ? 0 : static_cast<short>(static_cast<signed char>(text[0])));
}

// --- the file in memory ---

file_is* file_is::open(cxmltree2::definition* def, const cfile& fi)
{
	if (!fi.exists() || fi.is_folder())
		return nullptr;
	return new file_is(fi, def);
}

file_is::file_is(const cfile& theFile, cxmltree2::definition* theDef) : fi(theFile), def(theDef)
{
	std::string text;
	if (!read_csv_file(fi, text))
		return;
	std::vector<char> bytes(text.begin(), text.end());
	// Taken before the zero byte is added, so size is the file's length. An empty file still gets
	// a buffer of one zero byte, which the scanner reads as the end.
	size = static_cast<SInt32>(bytes.size());
	bytes.push_back('\0');
	buffer = std::move(bytes);
	if (def && def->loglevel(cxmltree2::kLogImportSummary))
		wlog("> Read %ld bytes from \"%s\"\n", static_cast<long>(size), fi.fullpath().c_str());
}

// --- the row reader ---

csvimportproc::csvreader::csvreader(cxmltree2::definition* theDef, csvimportproc* theProc, const cfile& fi)
	: fis(file_is::open(theDef, fi)), def(theDef), proc(theProc)
{
	buffer = fis ? fis->data() : nullptr;
}

csvimportproc::csvreader::~csvreader()
{
	if (currentRow)
		currentRow->clear(true);
}

cstring* csvimportproc::csvreader::next_value()
{
	csvoptions o;
	o.quote = proc->quote;
	o.fielddelimiter = proc->fielddelimiter;
	o.linedelimiter = proc->linedelimiter;
	o.trim = proc->trim;
	// Each value has a buffer of its own, so a value of any length arrives
	// whole.
	std::string raw;
	if (!csv_scan_value(buffer, started, o, raw))
		return nullptr;
	// An empty field is a value, not the end of the row, so it must not come back as null: a;;b
	// gives three values.
	if (raw.empty())
		return new cstring();
	if (proc->enc == kCFStringEncodingUTF8)
		return new cstring(raw);
	char* converted = proc->enc == kCFStringEncodingISOLatin1 ? WinStr2UTF8Str(raw.c_str()) : MacStr2UTF8Str(raw.c_str());
	auto* value = new cstring(converted ? converted : "");
	delete[] converted;
	return value;
}

// The scanner swallows blank lines, so a row without values means the end of the input and gives
// false.
bool csvimportproc::csvreader::next_row()
{
	if (!currentRow)
		currentRow = std::make_unique<StringList>();
	else
		currentRow->clear(true);
	rowSize = 0;
	while (cstring* v = next_value()) {
		currentRow->insert(v);
		// The array borrows pointers to the first 1024 values for direct access; the list has them
		// all. In a row of 1500 values, positions 1024 to 1499 go through the list.
		if (rowSize < kRowArraySize)
			currentRowArray[rowSize] = v;
		++rowSize;
	}
	if (def && def->loglevel(cxmltree2::kLogImport))
		wlog("> (CSV) Row #%ld / %ld columns\n", static_cast<long>(ln), static_cast<long>(rowSize));
	// Counts calls, including the header row and the call that finds the end: three rows read to
	// the end leave 4.
	++ln;
	return rowSize > 0;
}

cstring* csvimportproc::csvreader::value_at(SInt32 position)
{
	// The check against rowSize must come first: array entries past it can still point to deleted
	// values of a longer, earlier row.
	if (position < 0 || position >= rowSize || !currentRow)
		return nullptr;
	if (position < kRowArraySize)
		return currentRowArray[position];
	return currentRow->get_object(position);
}

// --- units ---

csvimportproc::csvunit::csvunit(cxmltree2::definition* def, XMLNode* defs, cxmltree2::element* elementRef)
	: unit(def, defs, elementRef)
{
	// A number in the command is a position from 0, so 2 takes the third value; a name is kept
	// until process_value looks it up in the header row.
	if (get_type() != kProcessed)
		return;
	cscanner sc(command, gImportKeymap, true, cscanner::cplus, true, false, true, false);
	const int tok = sc.yylex(true, true);
	if (tok == cscanner::integer_)
		columnIndex = sc.yylong;
	else if (tok == cscanner::string_)
		columnName = sc.yytext;
	else
		wlog("> Error! (CSV) Failed to determine column in command \"%s\"\n", command.c_str());
}

// --- the processor ---

csvimportproc::csvimportproc(cxmltree2::definition* d, XMLNode* defs) : row_processor(d, defs)
{
	if (XMLNode* h = child(defs, "header")) {
		cstring v;
		if (setting(h, "fielddelimiter", v))
			fielddelimiter = csv_delimiter(v);
		if (setting(h, "linedelimiter", v))
			linedelimiter = csv_delimiter(v);
		if (setting(h, "quote", v))
			quote = v.empty() ? 0 : static_cast<short>(static_cast<signed char>(v[0]));
		if (setting(h, "header", v))
			header = flag(v);
		if (setting(h, "trim", v))
			trim = flag(v);
		if (setting(h, "encoding", v))
			enc = (v == "iso-8859-1" || v == "latin1") ? kCFStringEncodingISOLatin1
				: (v == "utf-8" || v == "utf8")        ? kCFStringEncodingUTF8
													   : kCFStringEncodingMacRoman;
	}
	read_locations(defs, "CSV", [this](SInt32 id, XMLNode* p) { locations.insert(new IDValue(id, p->content)); });
	valid = read_mappings(defs, "CSV", templates, [d](XMLNode* n, cxmltree2::element* e) {
		return std::make_unique<csvunit>(d, n, e);
	});
}

csvimportproc::~csvimportproc()
{
	if (headers)
		headers->clear(true);
}

// Takes the first location in list order whose file exists at this moment; -1 accepts every source
// id. A later location with the same id thus stands in for a missing file.
IDValue* csvimportproc::find_location(SInt32 sourceId)
{
	clist_iterator<IDValue> it(&locations);
	for (IDValue* l = it.first(); l; l = it.next()) {
		if (sourceId != -1 && l->key != sourceId)
			continue;
		const cfile f(l->value);
		if (f.exists() && !f.is_folder())
			return l;
	}
	return nullptr;
}

bool csvimportproc::is_data_available(SInt32 sourceId) { return find_location(sourceId) != nullptr; }

datetime csvimportproc::get_data_mtime(SInt32 sourceId)
{
	IDValue* l = find_location(sourceId);
	return l ? cfile(l->value).get_date(cfile::modified) : datetime::now(shortDateTime);
}

bool csvimportproc::open(SInt32 sourceId, const cstring&, cstring& csvPath, bool& exists)
{
	close();
	ser = 0;
	IDValue* l = find_location(sourceId);
	exists = l != nullptr;
	if (!l)
		return false;
	csvPath = cfile(l->value).fullpath();
	currentSource = l->key;
	reader = std::make_unique<csvreader>(def, this, cfile(l->value));
	if (headers)
		headers->clear(true);
	headers.reset();
	if (header) {
		headers = std::make_unique<StringList>();
		// The names are copied because reading the next row deletes the reader's own values.
		if (reader->next_row()) {
			clist_iterator<cstring> it(reader->current());
			for (cstring* v = it.first(); v; v = it.next())
				headers->insert(new cstring(*v));
		}
	}
	return true;
}

void csvimportproc::close() { reader.reset(); }

SInt32 csvimportproc::row() { return reader ? reader->lines() : 0; }

bool csvimportproc::next_row() { return reader && reader->next_row(); }

bool csvimportproc::fetch_row(cxmltree2::ctmpobjects* result)
{
	if (!next_row())
		return false;
	fill_records(templates, ser, result);
	return true;
}

StringList* csvimportproc::get_env()
{
	return reader && reader->row_size() > 0 ? reader->current() : nullptr;
}

bool csvimportproc::process_value(cxmltree2::unit* u, cstring& result)
{
	auto* cu = dynamic_cast<csvunit*>(u);
	if (!cu)
		return false;
	// A name is resolved once and its position kept in the unit for later rows. With the header
	// id;name;price, "price" becomes 2; of two equal names the first wins.
	if (cu->columnIndex < 0) {
		if (cu->columnName.empty() || !header || !headers) {
			wlog("> (CSV) ERROR! Attempt to reference columns by name but no header row available (\"%s\")!\n",
				cu->columnName.c_str());
			return false;
		}
		SInt32 pos = 0;
		clist_iterator<cstring> it(headers.get());
		for (cstring* h = it.first(); h; h = it.next(), ++pos)
			if (*h == cu->columnName) {
				cu->columnIndex = pos;
				break;
			}
		if (cu->columnIndex < 0) {
			if (def->loglevel(cxmltree2::kLogSummary))
				wlog("> (CSV) WARNING! Cant resolve column name \"%s\"\n", cu->columnName.c_str());
			return false;
		}
	}
	if (!reader || reader->row_size() == 0)
		return false;
	cstring* v = reader->value_at(cu->columnIndex);
	if (!v)
		return false;
	result = *v;
	return true;
}

cstring csvimportproc::debug()
{
	return cstring(nullptr, "CSV import processor\nFielddelimiter: %d\nLine: %d\nQuote: %d\nHeader: %d\nTrim: %d",
		fielddelimiter, linedelimiter, quote, header ? 1 : 0, trim ? 1 : 0);
}
