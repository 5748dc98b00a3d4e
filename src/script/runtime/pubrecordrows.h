#pragma once
// The record and list rows of the publishing server's records for scripts:
// publications (alloc, copy, get, set, sets), workflow states, publication
// types, parameters and plannings (alloc, copy, release, get, gets, and the
// planning's getfloat and getlist), their lists (alloc, release, length,
// get, add_all) and the publication list's add_all.
//
// Ownership: as publications.h. add_all copies the records it appends, so
// each list owns its own records and every record is deleted once; with
// "remove from source" the records move instead, as they are.

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kPublicationRecordRows;

}  // namespace script
