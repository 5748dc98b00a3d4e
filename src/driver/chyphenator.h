#pragma once
// chyphenator: the registry of document languages and their hyphenation
// pattern files.
//
// register_ is called once at start-up with the hyphenation folder of the run
// settings (phyphens). It checks that the folder holds its language file,
// points the hyphenation library at the folder (LIBHYPHENATE_PATH) and reads
// the language keys of languages.xml into fLanguages.
//
// Failure: register_ answers 0, or -43 when the folder or its languages.xml
// is missing (the driver then ends the run with exit code 1).
// Threads: main thread, at start-up; read-only afterwards.

#include <map>

#include "base/cstring.h"
#include "sdk/sdktypes.h"

class chyphenator {
public:
	typedef std::map<cstring, cstring> Languages;

	// Language key to pattern-file code. A language with a sub-name is keyed
	// as "primary: sub" and as "primary\: sub".
	static Languages fLanguages;

	static ErrorCode register_(const cstring& path);
};
