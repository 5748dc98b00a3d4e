#pragma once
// Diagnostic listings of story text and style runs (the dumps switched on by
// the letters of the run setting "verbose"). Every line goes to the main log
// and, where said, to standard output. Nothing here changes a story.

#include "base/cstring.h"
#include "settings/args.h"
#include "text/ctext.h"

// Whether a dump of letter flag is printed: "verbose" holds flag or "*", or
// flag is "*".
bool dump_enabled(const char* flag);
// Whether dump_enabled may hold for a letter other than "*": only with
// "verbose" letters set. Tested in place before the dumps of the common
// edits, which then cost no call in the usual run.
inline bool dumps_wanted()
{
	return gArgs && !gArgs->verbose.empty();
}
// Lists trail (when not empty), txt made visible, the byte listing (verbose
// "t"), the runs of in_styles (may be null) with up to four placeholder
// attribute values, and an empty line; to standard output too when doprintf.
void print_content(const cstring& txt, ctext::styles* in_styles, const cstring& trail, const cstring& info1,
	const cstring& info2, const cstring& info3, const cstring& info4, bool doprintf);
// One run to standard output when "verbose" holds "x" (null: end of runs).
void print_style(const cstring& trail, ctext::style* st);
// "<info=value>" for a placeholder start run, "" otherwise.
cstring get_info_value(ctext::style* st, const cstring& info);
// LF, CR, tab, 0x06 and U+200C as "<NL>", "<RET>", "<TAB>", "<snl:>" and
// "<ZEROSPACE:>", in place.
void convert_nls(cstring& txt);
