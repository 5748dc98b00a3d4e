#pragma once
// The linklist:: rows that run placeholder actions over a list
// (linklistactions.cpp) and report table-of-contents entries
// (tocentries.cpp); their table is sclinklists::kListRows (sclinklist.h).
//
// Threads: main thread only.

#include <cstdint>

#include "script/interpreter/intrinsic.h"

namespace sclinklists {

int64_t SI_load(script::cinterpreter& ip, script::callargs& a);
int64_t SI_store(script::cinterpreter& ip, script::callargs& a);
int64_t SI_apply(script::cinterpreter& ip, script::callargs& a);
int64_t SI_insert_toc_entry(script::cinterpreter& ip, script::callargs& a);
int64_t SI_delete_toc_entry(script::cinterpreter& ip, script::callargs& a);

}  // namespace sclinklists
