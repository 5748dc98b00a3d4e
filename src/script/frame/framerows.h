#pragma once
// Inside the frame module: the out-argument helper its bindings share and the
// bindings the row table (framerows.cpp) lists.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "script/interpreter/cinterpreter.h"
#include "sdk/pmreal.h"
#include "sdk/resultcodes.h"
#include "sdk/uid.h"

namespace framerows {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kFrameNotFound = 1244;

// Writes the values as floats into the variables arguments first, first + 1,
// ... name (each only when given and not 0).
void put_floats(const callargs& a, int first, std::initializer_list<PMReal> values);

// Calls f with the frame object of argument 0: 1217 when argument 0 is no
// frame object, else 1115 (parameter missing) with fewer than least
// arguments.
template <class F>
int64_t on_frame_object(const callargs& a, F f, int least = 0)
{
	const UIDRef* ref = a.object<UIDRef>(0, script::kUIDRef);
	if (!ref)
		return kInvalidObjectErr;
	if (a.count() < least)
		return kParameterMissingErr;
	return f(*ref);
}

// The bindings of the row table, written from the built-in description.
#include "builtin_handlers_framerows.inc"

}  // namespace framerows
