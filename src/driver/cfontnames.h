#pragma once
// cfontnames: the registry that turns the font names of documents (family and
// style, "Minion Pro Bold") into names the PDF kit can load.
//
// register_ is called once at start-up. It reads the display-name mappings
// and the substitute font from fontnames_default.xml beside the program and
// then from the optional extra file of -P, each overriding what came before
// (a "linux" value wins over a "ps" value of the same file).
//
// Failure: register_ answers 0, or -43 when the extra file is given but is not
// an existing regular file (the driver then ends the run with exit code 2); a
// missing fontnames_default.xml is tolerated.
// Threads: main thread, at start-up; read-only afterwards.

#include <map>

#include "base/cstring.h"
#include "sdk/sdktypes.h"

class cfontnames {
public:
	typedef std::map<cstring, cstring> Fontmappings;

	// Display name to kit name.
	static Fontmappings fMappings;
	// The substitute for a font the kit cannot load; "undef_" switches
	// substitution off.
	static cstring fMissingFont;
	// The kit colour of text set in the substitute font; "" for none.
	static cstring fMissingFontColor;

	static ErrorCode register_(const cstring& path);
};
