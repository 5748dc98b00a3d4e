#pragma once
// chyphenator: the registry of document languages. It maps the language names
// documents carry ("German: Reformed", "English: USA") to hyphenation pattern
// codes, inserts soft hyphens into text for a language, and answers the
// language-dependent words of the built-in locale table (locale code, AM and
// PM, "unknown", "no image", "multiple images", quote marks).
//
// register_ is called once at start-up with the hyphenation folder of the run
// settings (phyphens). It checks that the folder holds languages.xml, makes
// the folder the first place where pattern files are sought
// (LIBHYPHENATE_PATH), enters the built-in language and locale tables and
// then the entries of languages.xml (later entries win).
//
// Pattern files: a code such as "de-DE-1901" is tried as it stands and then
// without its last subtags ("de-DE", "de"), each as "hyph_<code>.dic" (with
// "_" for "-") or "<code>.dic", in the hyphenation folder first and then in
// the system's dictionary folder /usr/share/hyphen. A file's first line names
// its character set; words are converted to it and the break points mapped
// back to the UTF-8 text. The country codes "dk" and "ee", once used for
// Danish and Estonian, are read as "da" and "et".
//
// Ownership: all state is static and lives for the run; get_my_locale
// answers a row of the static table. Dictionaries are loaded on first use
// and kept until the end of the run.
// Failure: register_ answers 0, or -43 when the folder or its languages.xml
// is missing (the driver then ends the run with exit code 1). hyphenate never
// fails: without patterns the text comes back unchanged.
// Threads: main thread only.

#include <map>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"

class chyphenator {
public:
	typedef std::map<cstring, cstring> Languages;

	// One row of the built-in locale table. The quote fields hold a tagged
	// escape "<0xNNNN>" or a plain ASCII character.
	struct MyLocale {
		char language[512];
		char locale[512];
		char am[256];
		char pm[256];
		char unknown[512];
		char no_intersections[512];
		char multiple_intersections[512];
		char double_quota_start[256];
		char double_quota_end[256];
		char single_quota_start[256];
		char single_quota_end[256];
	};

	// U+00AD in UTF-8 (C2 AD).
	static const cstring kSoftHyphen;
	// Language key to pattern code. A language with a sub-name is keyed as
	// "primary: sub" and as "primary\: sub"; the empty key is the fall-back.
	static Languages fLanguages;
	// Language name to locale code.
	static Languages fLocales;

	chyphenator() = default;
	virtual ~chyphenator() = default;

	static ErrorCode register_(const cstring& path);

	// str with a soft hyphen at every break point the language's patterns
	// allow, or str unchanged (empty language, fewer than 4 bytes, no letter,
	// no patterns). A language without a code uses the fall-back code and
	// is reported (as an export problem of the open document, else once per
	// text as a warning).
	static cstring hyphenate_text(const cstring& ilanguage, const cstring& str);
	virtual cstring hyphenate(const cstring& ilanguage, const cstring& str)
	{
		return hyphenate_text(ilanguage, str);
	}

	// The locale code registered for a language; "DEFAULT"'s for an empty
	// name, and (with a line on standard output) for an unknown one.
	static cstring get_locale(const cstring& lang);
	// The built-in row of the language, or the "DEFAULT" row; never null.
	static MyLocale* get_my_locale(const cstring& lang);
	// The pm text when h > 11, else the am text.
	static cstring get_am_pm(const cstring& lang, int32 h);
	static cstring get_unknown(const cstring& lang);
	static cstring get_no_intersections(const cstring& lang);
	static cstring get_multiple_intersections(const cstring& lang);
};
