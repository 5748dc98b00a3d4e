#pragma once
// The list texts of the data-driven table module: group lists, ident
// mappings and shape-action lists are each kept as one text inside an
// attribute slot and read with one scanner set-up, the list scanner.
//
// A list written here puts every name between double quotes, doubles the
// double quotes and backslashes inside it and separates the names by one
// blank. The list scanner reads a quoted token with a doubled quote as one
// quote and its backslash escapes decoded, so a written name reads back as
// it was. Texts of other makers (unquoted words, single quotes, escapes) are
// read by the same rules.
//
// Failure: none; an unreadable rest of a text (an unterminated quote) ends
// the list there.

#include <vector>

#include "base/cscanner.h"
#include "base/cstring.h"

namespace tablelists {

// The list scanner over text (which must outlive it): no keyword table,
// case-sensitive keys, cplus identifiers, signs belong to numbers, no
// operators, comments on, no minus inside identifiers. Read it with
// yylex(true, true).
cscanner scanner(const cstring& text);

// The text of every token of the list, in order.
std::vector<cstring> names(const cstring& list);
// Whether one token of the list reads as name (byte for byte).
bool member(const cstring& list, const cstring& name);

// name between double quotes, its double quotes and backslashes doubled.
cstring quoted(const cstring& name);
// Appends the quoted name to list, behind one blank when list is not empty.
void append(cstring& list, const cstring& name);
// The list text of names.
cstring list_of(const std::vector<cstring>& names);

// text with every backslash doubled: the form in which the attribute and
// list writers store texts that the list scanner reads back.
cstring escaped(const cstring& text);

// text cut to at most maxBytes bytes, never inside a UTF-8 character.
cstring cut_utf8(const cstring& text, size_t maxBytes);

}  // namespace tablelists
