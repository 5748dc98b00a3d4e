#pragma once
// The result codes the script functions answer for missing or unusable
// arguments (never errors of a run: a script goes on after them).

#include "sdk/sdktypes.h"

constexpr ErrorCode kParameterMissingErr = 1115;  // too few arguments
constexpr ErrorCode kItemEmptyErr = 1116;         // no frame or item
constexpr ErrorCode kNoDataFoundErr = 406;        // a missing object
constexpr ErrorCode kInvalidObjectErr = 1217;     // an object of the wrong kind or none
constexpr ErrorCode kLengthErr = 303;             // a position outside the text
