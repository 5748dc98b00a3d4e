// The statement engine object: construction, statement text and placeholders,
// the statement kind, loading and releasing the tree, reset and the error
// state. Running statements lives in cxmltree_exec.cpp.

#include "xmldb/cxmltree.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/datetime.h"
#include "db/database.h"
#include "db/datapool.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmls.h"

order cxmltree::show_error_handler;

namespace {

// Numbers the temporary files of engines built from text (1 at start).
std::atomic<long> stTextCounter{1};

// A folder name made from a caller's text: separators and the parent step
// would lead the file out of the cache folder, so they are replaced.
cstring confined_name(const cstring& name)
{
	std::string s = name;
	for (char& c : s) {
		if (c == '/' || c == '\\')
			c = '_';
	}
	if (s.empty() || s == "." || s == "..")
		s = "_" + s;
	return cstring(s);
}

// Empties a list, deleting its elements with del; an empty list is left
// as it is (statements clear lists that are mostly empty by then).
template <class List>
void clear_filled(List& list, bool del)
{
	if (list.length() > 0)
		list.clear(del);
}

}  // namespace

// --- construction ---

void cxmltree::init_members()
{
	fInitFetch = true;
	fAutoupdateIndex = true;
}

cxmltree::cxmltree(const cstring& in_path, datapool pool, bool autocommit, cxmls* treebuffer, cxmlindex* ilist,
	cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType)
{
	init_members();
	open(in_path, pool, autocommit, treebuffer, ilist, entities, datafiles, parseType);
}

void cxmltree::open(const cstring& in_path, const datapool& pool, bool autocommit, cxmls* treebuffer,
	cxmlindex* ilist, cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType)
{
	dbc = pool.soap();
	fAutoCommit = autocommit;
	fTreeBuffer = treebuffer;
	indexlist = ilist;
	fEntities = entities;
	fParseType = parseType;

	// Only an alias ("$name") is looked up in the data files: any other name
	// comes back from there as it is.
	if (datafiles && in_path.FirstChar() == '$') {
		bool isAlias = false;
		const cstring name = cxmldatafile::query_path(datafiles, cstring(), in_path, this, &isAlias);
		// A file named by alias is always read from disk, even in a SOAP pool.
		if (isAlias)
			dbc = nullptr;
		xml_path = pool.path(name);
		fPathMade = false;
	} else if (!fPathMade || fPathFolder != pool.fXMLPath || fPathName != in_path) {
		// The path is made of the name and the folder's text alone, which a
		// shared folder text keeps.
		if (!pool.gives_path(in_path, xml_path))
			xml_path = pool.path(in_path);
		fPathName = in_path;
		fPathFolder = pool.fXMLPath;
		fPathMade = true;
	}
	if (!fTreeBuffer) {
		parser = new cxml(fEntities, fQuiet);
		fOwnsParser = true;
	}
}

cxmltree::cxmltree(const cstring& xml, datapool, const cstring& cachePath, const cstring& yourUniqueMaker,
	const parse_type& parseType)
{
	init_members();
	fromString = true;
	fAutoupdateIndex = false;
	fParseType = parseType;

	// The file goes into <cache>/XML/<maker>/ (the temporary folder when no
	// cache is set), named by process and number and created exclusively:
	// engines of other processes sharing the cache never meet one file.
	std::string base = cachePath.empty() ? std::string() : std::string(cfile(cachePath).fullpath());
	if (base.empty()) {
		std::error_code tec;
		base = std::filesystem::temp_directory_path(tec).string();
		if (tec)
			base = "/tmp";
	}
	const std::filesystem::path folder =
		std::filesystem::path(base) / "XML" / static_cast<const std::string&>(confined_name(yourUniqueMaker));
	std::error_code ec;
	std::filesystem::create_directories(folder, ec);
	int fd = -1;
	std::string file;
	for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
		file = (folder / (std::to_string(getpid()) + "_" + std::to_string(stTextCounter++) + ".xml")).string();
		fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
		if (fd < 0 && errno != EEXIST)
			break;
	}
	xml_path = cstring(file.c_str());
	bool written = fd >= 0;
	if (written) {
		fTempFile = xml_path;
		for (size_t done = 0; written && done < xml.size();) {
			const ssize_t n = ::write(fd, xml.data() + done, xml.size() - done);
			if (n < 0 && errno == EINTR)
				continue;
			written = n > 0;
			if (written)
				done += static_cast<size_t>(n);
		}
		written = ::close(fd) == 0 && written;
	}
	if (!written && !fQuiet)
		clogfile::write("# Cannot write the XML text to '%s'\n", xml_path.c_str());
	parser = new cxml(nullptr, fQuiet);
	fOwnsParser = true;
}

cxmltree::cxmltree(const cstring& path, const parse_type& parseType)
{
	init_members();
	fAutoupdateIndex = false;
	fParseType = parseType;
	xml_path = path;
	parser = new cxml(nullptr, fQuiet);
	fOwnsParser = true;
}

cxmltree::cxmltree(XMLNode* rootNode)
{
	init_members();
	root = rootNode;
	fromNode = true;
}

cxmltree::~cxmltree()
{
	close();
	for (define* d : fSpareBindings)
		delete d;
	for (xmlQueryRow* row : fSpareRows)
		delete row;
}

void cxmltree::close()
{
	delete_tree();
	if (fOwnsParser)
		delete parser;
	parser = nullptr;
	fOwnsParser = false;
	if (fromString && !fTempFile.empty()) {
		std::error_code ec;
		std::filesystem::remove(static_cast<const std::string&>(fTempFile), ec);
	}
	fTempFile.clear();
	reset();
	clear_filled(fColumns, true);
	clear_filled(fCellStore, true);
}

bool cxmltree::reopen(const cstring& in_path, const datapool& pool, bool autocommit, cxmls* treebuffer,
	cxmlindex* ilist, cxmlentities* entities, cxmldatafiles* datafiles, const parse_type& parseType)
{
	if (!treebuffer || fromString || fromNode)
		return false;
	close();
	// Every member back to its value in a new engine (close left the
	// statement, results, bindings and tree as a new engine has them); the
	// memo of plain column lists answers by its own text and stays, and so
	// do the spare bindings and rows, which are renewed when taken, and the
	// name and folder xml_path was made of, which open asks.
	dbc = nullptr;
	root = nullptr;
	pugiDoc = nullptr;
	onOpen = nullptr;
	fQuiet = false;
	fChangedRows = 0;
	fRetCols.clear();
	fPlainColsKnown = false;
	fUploadDestination = nullptr;
	fQueryError.clear();
	fExecErrorString.clear();
	fExecError = 0;
	fErrnum = 0;
	fChanged = false;
	init_members();
	open(in_path, pool, autocommit, treebuffer, ilist, entities, datafiles, parseType);
	return true;
}

// --- statement text ---

void cxmltree::append_command(const cstring& s)
{
	command_to_append() += s;
}

cstring& cxmltree::command_to_append()
{
	if (fResetCommand)
		reset();
	return fCommand;
}

void cxmltree::send(char ch, bool quotas)
{
	cstring s(ch);
	if (quotas)
		s = cstring("'") + s + "'";
	append_command(s);
}

void cxmltree::send(const char* s, bool quotas)
{
	send(cstring(s), quotas);
}

void cxmltree::send(const cstring& s, bool quotas)
{
	if (!quotas) {
		append_command(s);
		return;
	}
	cstring doubled(s);
	doubled.replace_all("'", "''");
	append_command("'");
	append_command(doubled);
	append_command("'");
}

void cxmltree::send(short n)
{
	append_command(cstring(nullptr, "%d", static_cast<int>(n)));
}

void cxmltree::send(SInt32 n)
{
	append_command(cstring(nullptr, "%ld", n));
}

void cxmltree::send(float f, short precision, bool fixed)
{
	send(static_cast<double>(f), precision, fixed);
}

void cxmltree::send(double d, short precision, bool fixed)
{
	cstring s;
	if (precision >= 1) {
		s = fixed ? cstring(nullptr, "%.*f", static_cast<int>(precision), d)
				  : cstring(nullptr, "%.*g", static_cast<int>(precision), d);
	} else if (precision == 0) {
		// Truncated towards zero; values beyond the integer range stop at its ends.
		double t = std::trunc(d);
		SInt32 v = 0;
		if (t >= 9.2e18)
			v = 0x7FFFFFFFFFFFFFFFL;
		else if (t <= -9.2e18)
			v = -0x7FFFFFFFFFFFFFFFL - 1;
		else if (t == t)
			v = static_cast<SInt32>(t);
		s = cstring(nullptr, "%ld", v);
	} else {
		s = fixed ? cstring(nullptr, "%lf", d) : cstring(nullptr, "%lg", d);
	}
	append_command(s);
}

cstring cxmltree::get_command()
{
	return fCommand;
}

// --- placeholders ---

bool cxmltree::substitute(const cstring& value, bool asString)
{
	const std::string& s = fCommand;
	const size_t n = s.size();
	const char* const p = s.data();
	size_t i = 0;
	while (i < n) {
		// Only quotes, slashes and "?" stop the walk: the bytes between them
		// are passed over at once (a zero byte inside the text stops strcspn,
		// which then goes on behind it).
		i += std::strcspn(p + i, "'\"/?");
		if (i >= n)
			break;
		const char c = s[i];
		if (c == '\0') {
			++i;
			continue;
		}
		if (c == '\'' || c == '"') {
			// Quoted text runs to the next same quote; a doubled quote stands
			// for itself. An unclosed one runs to the end.
			size_t j = i + 1;
			while (j < n) {
				const void* q = std::memchr(p + j, c, n - j);
				if (!q) {
					j = n;
					break;
				}
				j = static_cast<size_t>(static_cast<const char*>(q) - p);
				if (j + 1 < n && s[j + 1] == c) {
					j += 2;
					continue;
				}
				break;
			}
			i = j + 1;
			continue;
		}
		if (c == '/') {
			if (i + 1 < n && s[i + 1] == '*') {
				i += 2;
				while (i < n && s[i] != '*' && !(i + 1 < n && s[i + 1] == '/'))
					++i;
				i += 2;
				continue;
			}
			i += 2;
			continue;
		}
		if (c == '?') {
			cstring filled = asString ? cstring("\"") + value + "\"" : value;
			fCommand.replace(i, 1, filled);
			return true;
		}
		++i;
	}
	return false;
}

cxmltree& cxmltree::operator<<(char& c)
{
	substitute(cstring(c), true);
	return *this;
}

cxmltree& cxmltree::operator<<(const cstring& s)
{
	cstring v(s);
	v.replace_all("\"", "\"\"");
	substitute(v, true);
	return *this;
}

cxmltree& cxmltree::operator<<(short n)
{
	substitute(cstring(nullptr, "%d", static_cast<int>(n)), false);
	return *this;
}

cxmltree& cxmltree::operator<<(SInt32 n)
{
	substitute(cstring(nullptr, "%ld", n), false);
	return *this;
}

cxmltree& cxmltree::operator<<(double d)
{
	substitute(cstring(nullptr, "%lf", d), false);
	return *this;
}

cxmltree& cxmltree::operator<<(const datetime& dt)
{
	substitute(dt.write(xmldatetime), true);
	return *this;
}

// --- statement kind ---

namespace {

constexpr std::string_view kQueryWords[] = {"xmlget", "select", "xmlset", "update", "xmlinsert", "insert",
	"xmldelete", "delete", "xmlcommit", "commit"};

// word is one of the query words, in any case.
bool is_query_word(std::string_view word)
{
	for (const std::string_view w : kQueryWords) {
		if (ascii_iequals(word, w))
			return true;
	}
	return false;
}

// text starts with a query word, in any case, followed by white space or
// the end: its letters at the start are that word.
bool leads_with_query_word(std::string_view text)
{
	for (const std::string_view w : kQueryWords) {
		if (!ascii_istarts_with(text, w))
			continue;
		const size_t n = w.size();
		if (n == text.size() || text[n] == ' ' || text[n] == '\t' || text[n] == '\n' || text[n] == '\r')
			return true;
	}
	return false;
}

}  // namespace

cxmltree::StatementType cxmltree::get_statement_type() { return statement_type_of(fCommand); }

cxmltree::StatementType cxmltree::statement_type_of(const cstring& command)
{
	if (command.empty())
		return kStatementXMLQuery;
	// A query word in letters at the start, followed by white space or the
	// end, is the first token the scanner would read.
	if (leads_with_query_word(command))
		return kStatementXMLQuery;
	return scanned_statement_type(command);
}

cxmltree::StatementType cxmltree::scanned_statement_type(const cstring& command)
{
	if (command.empty())
		return kStatementXMLQuery;
	cscanner sc(command, nullptr, true, cscanner::cplus, true, false, true, false);
	if (sc.yylex(true, false) != cscanner::ident_)
		return kStatementXPATH;
	if (is_query_word(sc.yytext))
		return kStatementXMLQuery;
	int second = sc.yylex(true, false);
	if (second == '-' || second == '(')
		return kStatementXEVAL;
	return kStatementXPATH;
}

// --- loading and releasing the tree ---

SInt32 cxmltree::xml_entered(void*, void*)
{
	return 0;
}

SInt32 cxmltree::xml_left(void*, void*)
{
	return 0;
}

bool cxmltree::load_through_cache(cstring& errString)
{
	parser = nullptr;
	fFailureKnown = false;
	SInt32 r = 0;
	if (onOpen)
		r = onOpen->execute(this, nullptr);
	if (r == 0 && !parser) {
		parser = fTreeBuffer->find_or_insert(xml_path, dbc, order(this, &cxmltree::xml_entered),
			order(this, &cxmltree::xml_left), fEntities, errString, fParseType, &fFailureKnown);
	}
	return parser != nullptr;
}

XMLNode* cxmltree::parse(cstring& errString)
{
	if (fromNode)
		return root;
	delete_tree();
	errString.clear();

	bool ok = false;
	if (fTreeBuffer) {
		ok = load_through_cache(errString);
	} else {
		if (fParseType == cxml::kParserPugi && !parser) {
			parser = new cxml(nullptr, fQuiet);
			fOwnsParser = true;
		}
		if (parser) {
			ok = parser->parse(xml_path, dbc, order(this, &cxmltree::xml_entered), order(this, &cxmltree::xml_left),
				fParseType);
			errString = parser->err;
		} else {
			errString = "Internal error. No xml parser found.";
		}
	}
	if (!ok || !parser) {
		root = nullptr;
		pugiDoc = nullptr;
		return nullptr;
	}
	root = parser->root;
	pugiDoc = parser->pugiDoc;
	return root;
}

bool cxmltree::parsetime(datetime& result)
{
	if (fTreeBuffer) {
		cstring errString;
		load_through_cache(errString);
	}
	if (!parser)
		return false;
	result = parser->fParsetime;
	return true;
}

void cxmltree::delete_tree()
{
	if (fromNode)
		return;
	if (root && fAutoCommit && fChanged)
		write(fUploadDestination, cstring());
	if (!fTreeBuffer && parser)
		parser->clean(true);
	// With a cache the document stays there for the next engine; the next
	// load takes it again (or a fresh parse when the file changed).
	root = nullptr;
	pugiDoc = nullptr;
}

// --- reset and results ---

void cxmltree::reset()
{
	fResetCommand = false;
	fCommand.clear();
	fInitFetch = true;
	clear_error();
	drop_bindings();
	clear_filled(fUpdateValues, true);
	clear_results(&fResults);
}

void cxmltree::drop_bindings()
{
	if (fResultRows.length() == 0) {
		fExternResultRows = false;
		return;
	}
	if (!fExternResultRows) {
		// Kept from the last: the first binding of the run ends on top,
		// where the next run of the statement asks first.
		for (define* d = fResultRows.last(); d; d = fResultRows.prev()) {
			// A binding with a delete order gets it now, as a deleted one.
			if (fSpareBindings.size() < kSpareKept && !d->delete_order.defined())
				fSpareBindings.push_back(d);
			else
				delete d;
		}
	}
	fResultRows.clear(false);
	fExternResultRows = false;
}

xmlQueryRow* cxmltree::new_row()
{
	if (fSpareRows.empty())
		return new xmlQueryRow;
	xmlQueryRow* row = fSpareRows.back();
	fSpareRows.pop_back();
	return row;
}

void cxmltree::drop_row(xmlQueryRow* row)
{
	row->clear(false);
	if (fSpareRows.size() < kSpareKept)
		fSpareRows.push_back(row);
	else
		delete row;
}

void cxmltree::clear_results(xmlQueryResultSet* set)
{
	if (!set)
		return;
	if (set->length() > 0) {
		for (xmlQueryRow* row = set->first(); row; row = set->next())
			drop_row(row);
		set->clear(false);
	}
	clear_filled(fColumns, true);
	clear_filled(fUpdateValues, true);
	fChangedRows = 0;
	if (set == &fResults)
		clear_filled(fCellStore, true);
}

void cxmltree::set_extern_result_rows(defines* defs)
{
	drop_bindings();
	if (!defs || defs->length() == 0)
		return;
	fResultRows = *defs;
	fExternResultRows = true;
}

// --- errors ---

cstring cxmltree::get_error()
{
	return fQueryError;
}

cstring cxmltree::get_errnum()
{
	return cstring(nullptr, "%ld", fErrnum);
}

SInt32 cxmltree::get_exec_error(cstring& msg)
{
	msg = fExecErrorString;
	return fExecError;
}

void cxmltree::error(SInt32 errnum, const cstring& text)
{
	fErrnum = errnum;
	if (text.empty()) {
		fQueryError.clear();
	} else if (fQueryError.find(text) == std::string::npos) {
		if (!fQueryError.empty())
			fQueryError += "\n";
		fQueryError += text;
	}
	if (errnum != 0 && !text.empty())
		set_exec_error(errnum, text);
}

void cxmltree::set_exec_error(SInt32 errnum, const cstring& text)
{
	fExecError = errnum;
	if (!fExecErrorString.empty() && !text.empty())
		fExecErrorString += "\n";
	fExecErrorString += text;
}

SInt32 cxmltree::default_error_handler(void*, void*)
{
	return 1;
}

void cxmltree::change_error_hdl(const order& hdl)
{
	show_error_handler = hdl;
}

bool cxmltree::has_alternative(XMLNode*, const cstring&, cstring*)
{
	return true;
}
