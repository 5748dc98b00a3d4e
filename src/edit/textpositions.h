#pragma once
// Text positions and ranges of stories, the ones every text operation
// counts in.
//
// Positions count characters (UTF-8 code points). A story's primary text holds
// positions 0 to L-1, L is its end; the primary span is L + 1 (0 for a story
// without text). The texts of the story's table cells follow in one numbering
// up to TotalLength(). Three special values: kEnd (-1) the end of the primary
// text, kSelection (-2) the selection (there is none here), kTotalEnd (-3) the
// end of all text, cells included.
//
// Failure: error codes, never thrown; outputs keep their values on failure.

#include <cstdint>

#include "base/basetypes.h"
#include "sdk/sdktypes.h"
#include "base/cstring.h"
#include "sdk/uid.h"

class ctextmodel;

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

// The frame showing pos of story: its only frame, else the story's first
// frame (the frame holding a cell's table for a cell story).
UIDRef text_query_frame(ctextmodel* story, int32 pos);

}  // namespace textmodel
