#pragma once
// How a script row finds the frame it works on: the frame argument it is
// given, else the frame of the run (the frame showing the run's text
// position, or the frame the run is for). One rule for the rows of every
// script folder; the frame rows reach it through edit/frame/frameref.h.

#include <cstdint>

#include "edit/textpositions.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ctextmodel;

namespace script {
class cinterpreter;
class callargs;
}  // namespace script

namespace frame {
namespace scriptable {

// What query_frame answers when argument cp names no frame.
enum class frame_default {
	// The frame showing the run's text position (text_query_frame of the
	// run's story at its start), else the frame the run is for.
	text_position,
	// A given argument that is not 0 and names no frame: the null reference;
	// a missing or 0 argument: the frame the run is for.
	run_frame_strict,
};

// The frame of a binding: the live reference argument cp names when it is
// not the null reference, else the fall-back, else the null reference.
UIDRef query_frame(script::cinterpreter& ip, const script::callargs& args, int cp,
	frame_default fallback = frame_default::text_position);

// The frame a row works on, named by its first argument (query_frame of
// argument 0): 0 with ref set to it; kParameterMissingErr for a call
// without arguments and notFound when no frame is found (ref null in both).
int64_t required_frame(script::cinterpreter& ip, const script::callargs& args, int64_t notFound, UIDRef& ref);

}  // namespace scriptable
}  // namespace frame
