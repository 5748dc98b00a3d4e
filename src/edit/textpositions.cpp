/*
 * Brings caller-supplied positions and lengths into a story's range, and finds the story behind a
 * frame or the frame that shows a story. The limits are read from the story's current lengths at
 * each call, so a result holds only until the text changes. The lookups follow links: back along a
 * frame chain to the text kept at its first frame, or outwards from a table cell through the story
 * around its table.
 */
#include "edit/textpositions.h"

#include <iterator>

#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace {
bool stVisibleAreaWarned = false;
}

int32 get_story_length(ctextmodel* textModel, int32, int32* minpos_out)
{
	if (!textModel)
		return -1;
	// One thread per story: it starts at 0 and spans the primary text.
	const int32 lower = 0;
	const int32 upper = lower + textModel->GetPrimaryStoryThreadSpan() - 1;
	if (minpos_out)
		*minpos_out = lower;
	return upper - lower;
}

int32 justify_index(ctextmodel* textModel, int32* start, int32* len)
{
	if (!textModel)
		return kNoTextModelErr;
	const int32 last = textModel->TotalLength() - 1;
	if (start && (*start < 0 || *start > last))
		*start = last;
	if (len) {
		if (start) {
			if (*len < 0 || *start + *len > last)
				*len = last - *start;
		} else if (*len < 0 || *len > last) {
			*len = last;
		}
	}
	return 0;
}

int32 justify_index(ctextmodel* textModel, int32 iStart, int32 iLen, int32& start, int32& len)
{
	if (iStart == kSelection)
		return kNoSelectionErr;
	if (!textModel)
		return kTextModelErr;
	int32 maxlen = textModel->TotalLength() - 1;
	// A length of -1 is kEnd as well, so it too stops at the primary text. With a primary span of
	// 6 and a total of 11, start 2 and length -1 give length 3, while length -3 gives 8.
	if (iStart == kEnd || iLen == kEnd)
		maxlen = textModel->GetPrimaryStoryThreadSpan() - 1;
	int32 s = iStart, l = iLen;
	if (s == kEnd || s == kTotalEnd)
		s = maxlen;
	else if (s < 0)
		s = 0;
	else if (s > maxlen)
		s = maxlen;
	if (l < 0)
		l = maxlen;
	if (s + l > maxlen)
		l = maxlen - s;
	start = s;
	len = l;
	return 0;
}

double get_visible_area(ctextmodel*, int32, int32, uint32_t)
{
	if (!stVisibleAreaWarned) {
		stVisibleAreaWarned = true;
		CAlert::ErrorAlert("textmodel::get_visible_area not implemented for now.");
	}
	return 0.0;
}

ctextmodel* story_of_frame(const UIDRef& frameRef)
{
	if (frameRef == UIDRef::gNull)
		return nullptr;
	InterfacePtr<chierarchy> frame(frameRef, IID_IHIERARCHY);
	chierarchy* first = frame.get();
	while (first && first->fPrev)
		first = first->fPrev;
	return first ? first->fTextData : nullptr;
}

namespace {
bool stQueryFrameWarned = false;
}  // namespace

UIDRef text_query_frame(ctextmodel* story, int32 pos)
{
	if (!story)
		return UIDRef::gNull;
	if (pos > 0) {
		const UIDList frames = story->QueryFrameList();
		if (frames.Length() == 1)
			return frames.GetRef(0);
		if (frames.Length() > 1 && !stQueryFrameWarned) {
			stQueryFrameWarned = true;
			CAlert::ErrorAlert("IDataPanelServiceUtils::text_query_frame called with a text index > 0 not "
							   "supported, using first text frame.");
		}
	}
	if (story->fParent)
		return story->fParent->fUIDRef;
	// Position 0 skips the frame-list branch, so the recursion raises no alert; nested tables
	// climb one story per call.
	if (story->fOwner && story->fOwner->fTable)
		if (ctextmodel* outer = story->fOwner->fTable->GetParent(); outer && outer != story)
			return text_query_frame(outer, 0);
	return UIDRef::gNull;
}

}  // namespace textmodel
