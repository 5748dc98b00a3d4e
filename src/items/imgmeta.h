#pragma once
// Language texts for the image metadata readers (cimg::get_exif_*): the word
// for "unknown" and the locale name of a language. They belong to the
// language registry of a higher layer, which hands them down at start-up
// (items::hooks, items/itemhooks.h); without it the word is "unknown" and the locale the C library's own.

#include "base/cstring.h"

namespace imgmeta {

// "<" + the language's word for unknown + ">".
cstring unknown_text(const cstring& language);
// The locale name of the language; "" without a registry.
cstring locale_name(const cstring& language);
// The C library's "%x" date form of a calendar date in the locale named
// localeName (when the system has it, also with ".UTF-8" added; else the
// current one), as UTF-8; empty for a date that is not a valid calendar
// date. The locale of the process is the same afterwards.
cstring format_date(int year, int month, int day, const cstring& localeName);

}  // namespace imgmeta
