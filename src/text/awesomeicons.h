#pragma once
// The icons of the icon font: the built-in table (awesomeicons.cpp: name and
// code point of every icon) and the working list of a run (awesomelist.cpp):
// the built-in icons and the names of the user's icon file (run setting
// "awesome"), ordered for the replacement of names by their icons or, with
// the catalogue setting "awesometest", by code point.
//
// The user's file holds <awesome key="name" value="code"/> elements (code
// decimal) under the root <awesomes>; it is read with the XML statement
// "select key, value node awesomes.awesome".
//
// Ownership: the working list is process-wide, built on first use and kept
// to the end of the run. Threads: main thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "base/cstring.h"

struct awesome_icon {
	const char* name;
	int code;
};
extern const awesome_icon kAwesomeIcons[];
extern const size_t kAwesomeIconCount;

struct awesome_entry {
	cstring name;
	cstring upper;      // the name in upper case
	cstring character;  // the icon's character in UTF-8
	int code = 0;
	bool builtin = true;
};

// Whether a text option list sets the icon font: a font name whose last
// path element begins with "FontAwesom".
bool is_awesome_font(const std::string& options);
// The rows of a user icon file appended to out (not built-in); 0, or -1
// when the file cannot be read (out unchanged).
int read_awesome_file(const cstring& path, std::vector<awesome_entry>& out);
// Orders icons: byCode puts lower code points first; otherwise longer names
// first and, among names of one length, the greater name first. Stable.
void sort_awesomes(std::vector<awesome_entry>& icons, bool byCode);
// The working list of the run (see above). A user file that cannot be read
// is reported once and adds nothing.
const std::vector<awesome_entry>& awesome_list();
// text with every icon name of the list, and its upper-case form, replaced
// by the icon, longest names first.
cstring replace_awesome_names(const cstring& text);
// One piece of the catalogue: its text and the options that follow the
// chunk's own.
struct awesome_piece {
	cstring text;
	cstring options;
};
// The catalogue of the list set in fontName: per icon its character, a tab
// and its code "0x%04X", a blank, its name and a line end; the user's icons
// in #FF4488. fontLoads false: the characters keep the text's own font (a
// warning, once a run).
std::vector<awesome_piece> awesome_catalogue(const cstring& fontName, bool fontLoads);
