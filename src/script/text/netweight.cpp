/*
 * Turns a string into plain text by way of tagged text, so that tags and escapes can be resolved
 * on the way. Paragraph style tags are first swapped for a marker word that outlives the removal
 * of the tags, and the markers become "\r" at the end. The order matters: the markers must be set
 * before TaggedTextToPlainText runs, and the escape tables apply to its result.
 */
#include "script/text/netweight.h"

#include <cstdio>
#include <iterator>

#include "base/cregex.h"
#include "base/textconv.h"
#include "script/text/typografics.h"

namespace text {

namespace {

const char* const kZeroWidthSpace = "\xE2\x80\x8C";
const char* const kParaMarker = "___PARA_BLOP___";
const char* const kBreakMarker = "___PARA_BLUBB___";

// Built at the first call and shared by later ones.
const cregex& para_exp()
{
	static const cregex exp("<ParaStyle:(<0x[0-9A-F]{4,4}>|\\\\>|\\\\<|[^<>])*>");
	return exp;
}

const cregex& para_exp_x()
{
	static const cregex exp("(\\r)?(\\n)?___PARA_BLOP___");
	return exp;
}

// Every escape "<0x" code ">" of the table by its plain text, one pass a
// row, in table order.
struct escape_row {
	unsigned code;
	const char* with;
};

void replace_rows(cstring& s, const escape_row* rows, size_t n)
{
	char form[16];
	for (size_t i = 0; i < n; ++i) {
		// Pads the code to four digits, so 0x2003 searches for "<0x2003>".
		std::snprintf(form, sizeof form, "<0x%.4X>", rows[i].code);
		s.replace_all(form, rows[i].with);
	}
}

const escape_row kWhitespaces[] = {
	{0x2000, " "}, {0x2001, " "}, {0x2002, " "}, {0x2003, " "}, {0x2004, " "}, {0x2005, " "}, {0x2006, " "},
	{0x2007, " "}, {0x2008, " "}, {0x2009, " "}, {0x200A, " "}, {0x200B, " "}, {0x200C, " "}, {0x200D, " "},
	{0x200E, " "}, {0x200F, " "},
};
const escape_row kHyphens[] = {
	{0x2010, "-"}, {0x2011, "-"}, {0x2012, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2015, "-"}, {0x2016, "-"},
};

// Replaces every match of exp, each search from the offset of the previous
// match, by with.
void replace_matches(cstring& s, const cregex& exp, int from, const char* with)
{
	int len = 0;
	// The len test ends the loop at an empty match, which would otherwise be found at the same
	// offset forever. The search resumes at the start of the inserted text, so that text must not
	// match exp itself.
	for (int at = exp.search(s, len, from); at >= 0 && len > 0; at = exp.search(s, len, at))
		static_cast<std::string&>(s).replace(static_cast<size_t>(at), static_cast<size_t>(len), with);
}

}  // namespace

cstring get_netweight_string(const cstring& str, bool doConvertUnitgas, bool replace_typos)
{
	const cstring start = str.empty() ? cstring(kZeroWidthSpace) : str;
	const char* tagged = s_UTF8Str2TaggedText(start.c_str());
	cstring s = tagged ? cstring(tagged) : cstring();
	int len = 0;
	const int first = para_exp().search(s, len, 0);
	// A style tag at offset 4 is removed without a marker, so it yields no break; later ones are
	// marked.
	if (first == 4)
		static_cast<std::string&>(s).erase(4, static_cast<size_t>(len));
	if (first >= 0)
		replace_matches(s, para_exp(), first, kParaMarker);
	s = s.TaggedTextToPlainText(doConvertUnitgas);
	if (replace_typos) {
		s.replace_all("<0x000A>", "\n");
		s.replace_all("<0x000D>", "\r");
		s.replace_all("<000A>", "\n");
		s.replace_all("<000D>", "\r");
		s.replace_all("\\00D", "\n");
		s.replace_all("\\00A", "\r");
		replace_typografic_escapes(s);
		replace_rows(s, kWhitespaces, std::size(kWhitespaces));
		replace_rows(s, kHyphens, std::size(kHyphens));
	}
	// Writing "\r" directly would let the next search take it as the optional "\r" before an
	// adjacent marker, merging two breaks into one. The second marker word prevents that.
	replace_matches(s, para_exp_x(), 0, kBreakMarker);
	s.replace_all(kBreakMarker, "\r");
	return s;
}

}  // namespace text
