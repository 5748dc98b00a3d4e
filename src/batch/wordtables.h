#pragma once
// The words with which the page-item report names stroke types, line ends,
// line joins, line caps and corner shapes by their class ids or numbers.
// Numbers outside a table give its fallback word: the empty text for stroke
// types and line ends, "miter", "butt" and "nothing" for the others.
//
// Failure: none. Threads: any (the tables are constant).

#include "base/cstring.h"
#include "sdk/sdktypes.h"

// 1 "solid" .. 19 "tablestrip".
cstring strokeClass2String(ClassID id);
// 20 "arrow" .. 31 "bar".
cstring lineendClass2String(ClassID id);
// 32 "rounded" .. 36 "fancy".
cstring cornerclass2String(ClassID id);
// 1 "round", 2 "bevel", else "miter".
cstring linejoin2String(int32 join);
// 1 "round", 2 "projecting", else "butt".
cstring linecap2String(int32 cap);
