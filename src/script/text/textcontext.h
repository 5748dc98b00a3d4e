#pragma once
// The script's own text context: a script host (cscript) holds its story
// (fTextModel), its range (fStart, fLen), its placeholder tag (fCurrentTag)
// and its frame (fFrameUID). The functions of textmodel::scriptable read these
// fields at call time and keep no copy; a plain interpreter has no context.
// Positions and ranges as edit/textpositions.h counts them.
//
// Failure: error codes, never thrown; outputs keep their values on failure.

#include <cstdint>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "edit/textpositions.h"
#include "script/interpreter/intrinsic.h"

class ctextmodel;

namespace script {
class cscript;
}

namespace textmodel {

namespace scriptable {

// The script host behind cip; null for a plain interpreter or null.
script::cscript* host_of(script::cinterpreter* cip);

// The script's story. With pos_in_primary: the outermost story holding the
// script's text (climbing out of table cells), *pos_in_primary the position
// of the cell there.
ctextmodel* query_textmodel(script::cinterpreter* cip, int32* pos_in_primary);
// kSelection means the empty range at the end of the primary text: index
// kEnd, len 0. 200 for kSelection without a script story.
int32 check_selection(script::cinterpreter* cip, int32& index, int32& len);
// A script range to a range of the script's story, in place: a placeholder
// run addresses only its own text (relative to fStart, -1 its end), then the
// story clamps.
void justify_index(script::cinterpreter* cip, int32& pos, int32& len);
// The pair callers wrap around a change of the script's story: 0 when cis
// and textModel are given, else -1; nothing is changed.
int32 prepare_script_tag(cstring& outTmpID, script::cscript* cis, ctextmodel* textModel);
int32 update_script_tag(const cstring& tmpID, script::cscript* cis, ctextmodel* textModel);

// The story a row names by its first argument (a frame reference handle, 0
// for the script's own story); the script's story when the argument names
// no frame.
ctextmodel* story_arg(script::callargs& args, int i);

}  // namespace scriptable
}  // namespace textmodel

namespace script {
// textmodel::available, start, length, fulllength, force_redraw.
extern const rowtable kTextContextRows;
}  // namespace script
