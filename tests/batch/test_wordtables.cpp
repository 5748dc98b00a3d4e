// The word tables of the page-item report and the names of text-variable
// base types and formatters as the element list writes them.

#include <gtest/gtest.h>

#include <string>

#include "batch/wordtables.h"
#include "text/ctextvariable.h"

namespace {

// One row pairs a lookup with an id and the exact word it must give; the wrappers below give every
// lookup the one signature that the word pointer needs.
struct WordCase {
	cstring (*word)(long);
	long id;
	const char* expect;
};

cstring stroke(long id) { return strokeClass2String(id); }
cstring lineend(long id) { return lineendClass2String(id); }
cstring corner(long id) { return cornerclass2String(id); }
cstring join(long id) { return linejoin2String(id); }
cstring cap(long id) { return linecap2String(id); }
cstring base(long id) { return ctextvariable::base_type_key(id); }
cstring formatter(long id) { return ctextvariable::formatter_key(id); }

// Rows probe the edges of each table, where ids without a word differ: stroke and lineend give an
// empty string, corner "nothing", join "miter", cap "butt". For base and formatter the fallback is
// the id as four lowercase hex digits, so 130 gives 0082 and 45 gives 002d, yet formatter 0 and 47
// give an empty string.
const WordCase kWords[] = {
	{stroke, 0, ""},
	{stroke, 1, "solid"},
	{stroke, 12, "thinthin"},
	{stroke, 19, "tablestrip"},
	{stroke, 20, ""},
	{lineend, 0, ""},
	{lineend, 19, ""},
	{lineend, 20, "arrow"},
	{lineend, 30, "solid sqare"},
	{lineend, 31, "bar"},
	{lineend, 32, ""},
	{corner, 0, "nothing"},
	{corner, 32, "rounded"},
	{corner, 36, "fancy"},
	{corner, 37, "nothing"},
	{join, 0, "miter"},
	{join, 1, "round"},
	{join, 2, "bevel"},
	{join, -1, "miter"},
	{cap, 0, "butt"},
	{cap, 2, "projecting"},
	{cap, 3, "butt"},
	{base, 117, "xref_page_number"},
	{base, 129, "copied_range"},
	{base, 130, "0082"},
	{formatter, 0, ""},
	{formatter, 47, ""},
	{formatter, 37, "arabic"},
	{formatter, 44, "letters_lower"},
	{formatter, 45, "002d"},
	{formatter, 48, "strip_end_punct"},
	{formatter, 116, "headline"},
	{formatter, 117, "0075"},
};

TEST(WordTables, NumbersGiveTheirWords)
{
	// A mismatch does not stop the loop; the failure prints the id.
	for (const WordCase& w : kWords)
		EXPECT_EQ(w.expect, std::string(w.word(w.id))) << w.id;
}

}  // namespace
