#pragma once
// Stand-ins for story operations that are being written elsewhere: the table
// reader of tagged text, the table removal of deleted text and the language
// in effect at a position. Each is the smallest working form.

#include "base/cstring.h"
#include "sdk/uid.h"

class ctextmodel;

namespace importstub {

// provisional: p2tables replaces this (ctextmodel::read_table). Steps over
// the table tags from byte pos (nested tables counted) and moves pos behind
// the closing "<TableEnd:>"; builds no table and answers the null
// reference. pos -1 when the table is not closed.
UIDRef read_table(ctextmodel* story, const cstring& txt, int& pos);

// provisional: p2props replaces this (ctextmodel::delete_tables_of_range).
// Drops the tables of the story whose anchors lie in the bytes [pos, end).
void delete_tables_of_range(ctextmodel* story, int32 pos, int32 end);

// provisional: p2props replaces this (get_property<cstringval> of
// cLanguage). The value of the last "cLanguage" start run at or before pos
// that no end run closes before pos; "" when none.
cstring language_at(ctextmodel* story, int32 pos);

}  // namespace importstub
