#pragma once
// Publication records and publication lists for scripts: the records a
// listing of the asset store fills, and the rows that read them
// (publication::publicationlist:: alloc, release, length, get;
// publication::gets and publication::release).
//
// Ownership: a list owns its records (heldlist); a record a script holds by
// handle stays valid until its handle ends, also after the list let it go.

#include <array>
#include <string>

#include "script/interpreter/cinterpreter.h"
#include "script/runtime/valueargs.h"

namespace script {

extern const rowtable kPublicationRows;

// A publication record: its text fields by selector (1 to 26).
struct publication {
	enum selector { kName = 6, kType = 8, kPath = 13, kLast = 26 };
	std::array<std::string, kLast + 1> texts;
};
typedef scvalues::heldlist<publication> publicationlist;

// The publication list argument i names; null for none.
publicationlist* publicationlist_arg(const callargs& args, int i);

}  // namespace script
