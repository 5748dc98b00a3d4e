#pragma once
// The answers of functions this system does not implement: every row of
// such a function points at one of these answers. The name in their messages
// is the name under which the script called the function.
//
//   missing int    -1199   error alert "Missing cScript function '%s' called, returning -1199."
//   missing float  -11.99  error alert "... returning -11.99."
//   missing string  0      error alert "... returning 0."
//   missing ptr     0      error alert "... returning NULL ptr."
//   nop int/string  0      log "# Function '%s' has no effect in RED Ivazuvor, returning 0."
//   nop float       0.0    log "... returning 0.0."
//
// Failure: none; the script goes on with the answer. The alerts are shown on
// every call.

#include <cstdint>

#include "script/interpreter/intrinsic.h"

namespace script {

int64_t SI_missing_int_(cinterpreter& ip, callargs& args);
int64_t SI_missing_float_(cinterpreter& ip, callargs& args);
int64_t SI_missing_string_(cinterpreter& ip, callargs& args);
int64_t SI_missing_ptr_(cinterpreter& ip, callargs& args);
int64_t SI_nop_int_(cinterpreter& ip, callargs& args);
int64_t SI_nop_float_(cinterpreter& ip, callargs& args);
int64_t SI_nop_string_(cinterpreter& ip, callargs& args);

// The rows of the unsupported functions (unsupported_rows.cpp). They join the
// host's table before the modules that implement functions, so a module's
// row of the same name wins.
extern const rowtable kUnsupportedRows;

}  // namespace script
