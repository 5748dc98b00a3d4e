#pragma once
// Text positions and ranges of the script modules, and the script's own text
// context.
//
// Positions count characters (UTF-8 code points). A story's primary text holds
// positions 0 to L-1, L is its end; the primary span is L + 1 (0 for a story
// without text). The texts of the story's table cells follow in one numbering
// up to TotalLength(). Three special values: kEnd (-1) the end of the primary
// text, kSelection (-2) the selection (there is none here), kTotalEnd (-3) the
// end of all text, cells included.
//
// The script context: a script host (cscript) holds its story (fTextModel),
// its range (fStart, fLen), its placeholder tag (fCurrentTag) and its frame
// (fFrameUID). The functions of textmodel::scriptable read these fields at call
// time and keep no copy; a plain interpreter has no context.
//
// Failure: error codes, never thrown; outputs keep their values on failure.

#include <cstdint>

#include "base/basetypes.h"
#include "sdk/sdktypes.h"
#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"
#include "sdk/uid.h"

class ctextmodel;

namespace script {
class cscript;
}

namespace textmodel {

enum : int32 { kEnd = -1, kSelection = -2, kTotalEnd = -3 };

// Error codes of the text functions.
enum : int32 {
	kTableIndexErr = 12,
	kTableTextModelErr = 13,
	kSelectionOutOfRangeErr = 116,
	kTextModelErr = 200,
	kActionWithNoDestinationErr = 212,
	kNoTextModelErr = 300,
	kNoSelectionErr = 313,
	kNoScriptParserErr = 404,
	kParameterMissingErr = 1115,
	kFrameNotFoundErr = 1244,
};

// The characters of the primary text of the story thread at pos (without its
// end position); -1 without a story. minpos_out receives the thread's first
// position.
int32 get_story_length(ctextmodel* textModel, int32 pos, int32* minpos_out);

// The clamping form: a negative start or one behind the last position
// becomes the last position; a negative length, or one running past the last
// position, ends there. Either pointer may be null. 300 without a story.
int32 justify_index(ctextmodel* textModel, int32* start, int32* len);

// The resolving form: kEnd limits the range to the primary text, kTotalEnd
// as start is the end of all text, other negative starts 0, a negative length
// runs to the limit. 313 for kSelection, 200 without a story.
int32 justify_index(ctextmodel* textModel, int32 iStart, int32 iLen, int32& start, int32& len);

// Not provided: 0.0; the first call of a run shows an error alert.
double get_visible_area(ctextmodel* textModel, int32 startPos, int32 len, uint32_t flags);

// The story of a frame's chain (the first frame's story); null for a frame
// reference that names no frame or a chain without text. No story is made.
ctextmodel* story_of_frame(const UIDRef& frame);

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
