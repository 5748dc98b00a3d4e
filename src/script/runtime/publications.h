#pragma once
// Publication records and publication lists for scripts: the records the
// publishing server's queries and a listing of the asset store fill (the
// documents service's Publication, script/runtime/pubrecords.h), and the rows
// that read them (publication::publicationlist:: alloc, release, length, get;
// publication::gets and publication::release).
//
// Ownership: a list owns its records (heldlist); a record a script holds by
// handle stays valid until its handle ends, also after the list let it go.

#include "script/interpreter/intrinsic.h"
#include "script/runtime/pubrecords.h"
#include "script/runtime/valueargs.h"

namespace script {

extern const rowtable kPublicationRows;

typedef documents_records::Publication publication;
typedef scvalues::heldlist<publication> publicationlist;

// The publication list argument i names; null for none.
publicationlist* publicationlist_arg(const callargs& args, int i);

}  // namespace script
