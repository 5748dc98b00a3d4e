#pragma once
// The text rows of frames: inserting,
// appending, replacing and reading its text, its length, and whether the
// frame shows the end of its story.
//
// The insert family runs the text functions of the textmodel:: rows with the
// script's text context (story, range, placeholder tag, frame) pointed at
// the frame's story for exactly one call; the context is restored
// afterwards, also when the call fails, and the script's own range grows by
// what the call added to the stretch it measured.
//
// Failure: 1115 missing arguments, 1217 no frame, 200 a frame without story
// that cannot be made a text frame, 300 no story where none is made; the
// text functions' own codes otherwise.

#include "edit/frame/frametext.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;

namespace script {
class cscript;
}

namespace frame {
namespace scriptable {

// The script's text context moved to a story for one call: restored when
// the object ends (fTextModel, fStart, fLen, fFrameUID, fCurrentTag).
class moved_context {
public:
	moved_context(script::cinterpreter& ip, ctextmodel* story, int32 start, int32 len);
	~moved_context();
	moved_context(const moved_context&) = delete;
	moved_context& operator=(const moved_context&) = delete;
	script::cscript* host() const { return fHost; }
	// The noted context (what the destructor restores).
	ctextmodel* saved_story() const { return fStory; }
	int32 saved_len() const { return fLen; }
	// Restore fTextModel, fStart and fLen only when the noted story differs
	// from story (the anchoring functions keep a range of their own story).
	void keep_range_of(ctextmodel* story) { fKeepRangeOf = story; }
	// Add to the restored fLen (when it was greater than 0).
	void grow_len_by(int32 n) { fGrow = n; }

private:
	script::cscript* fHost = nullptr;
	ctextmodel* fStory = nullptr;
	int32 fStart = 0;
	int fLen = 0;
	IDataLinkDataTagTextAttr* fTag = nullptr;
	UIDRef fFrame;
	ctextmodel* fKeepRangeOf = nullptr;
	int32 fGrow = 0;
};

// Runs fn with the arguments from first on (the caller's arguments
// shifted).
int64_t call_shifted(script::cinterpreter& ip, const script::callargs& a, int first, script::builtin_fn fn);

}  // namespace scriptable
}  // namespace frame
