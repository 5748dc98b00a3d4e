#pragma once
// The built-ins that are not string manipulation: arithmetic and rounding,
// numbers and text, bit operations, buffers, checks on script variables,
// item::new, and the answers to functions of the layout application this
// system does not offer (JavaScript, AppleScript, dialogs, key-value mapping).
//
// Floats are the language's single floats; a float argument given as an int
// is taken as that int's value. Missing arguments give the neutral answers
// of each row (0, 0.0, the empty text).
//
// Failure: built-ins never end a run. round with a precision outside 0..5
// logs "#round error : ..." and answers the value unchanged, as does a value
// too large for the integer range (a float that large is already whole);
// memset and run_applescript answer 1115 without their arguments; new
// answers 0 (with its alert) when the buffer cannot be had; every write
// stays inside the script buffer it names (a cut is logged).

#include <cstdint>
#include <string>

#include "script/interpreter/intrinsic.h"

namespace script {

// The rows of this module.
extern const rowtable kNumericRows;

// f rounded to d decimals (0..5) by the text algorithm of round: exact
// halves of the scaled value to the even neighbour with method 0, away from
// zero otherwise; single precision throughout. f itself when the scaled
// value leaves the 64-bit integer range or is not finite.
float Round(float f, int d, int method);

// run_javascript's answer: its error alert the first time in the process,
// then 1 on every call. Document operations that would run JavaScript call
// it too.
int run_javascript();

}  // namespace script
