#pragma once
// The script globals of the command line (-g): every pair of the run
// settings' globals (name text, value text; in byte order of the name) is
// made a persistent script global, so every script of the run sees it.
//
// The name text may start with a type word: "int" or "float" and the name,
// or "char", an asterisk and the name; without one the trimmed text is the
// name. An existing global keeps its own kind (it is changed); a new one is
// added with the kind of the type word (a string without one). Each defined
// global is printed to standard output after the information
// "(Re)defining globals": "  int\t%s = %lld;", "  float\t%s = %f;" or
// "  char*\t%s = \"%s\";" (double quotes of the value escaped).
//
// Failure: a pair that cannot be set shows the error "\tError while setting
// %s;" and the others are still set; the result is then -1, else 0.

#include "base/cstring.h"
#include "sdk/sdktypes.h"
#include "settings/args.h"

ErrorCode set_cmdline_globals(const StringMap& globals);
