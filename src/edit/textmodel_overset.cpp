// Overset text: measuring a story's chain on the scratch canvas and adding
// continuation frames (and pages) until the text fits.
//
// The measure builds the story's text flow blind on the scratch canvas and
// fits it into every column of every frame of the chain in turn, as the
// export would; nothing is drawn and the flow is dropped afterwards.

#include <algorithm>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/textmodel.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "pdfkit/pdf_api.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"
#include "text/textwrap.h"

namespace textmodel {

namespace {

struct chain_fit {
	bool measured = false;
	bool overset = false;
	UIDRef lastWithText;  // the chain's last frame that took text
	int32 leftover = 0;   // characters the chain could not take, about
};

chain_fit measure_chain(ctextmodel* story)
{
	chain_fit out;
	if (!story || !story->can_export())
		return out;
	PDF* p = open_canvas();
	if (!p)
		return out;
	const UIDList frames = story->QueryFrameList();
	if (frames.Length() == 0)
		return out;
	const bool blind = story->fBlindMode;
	story->fBlindMode = true;
	story->export_(p, cdocobject::kExportBlind, false, false, true, ctextmodel::kStdWordSplitting);
	out.measured = true;
	const int tf = story->fTextflow;
	if (tf == -1) {
		// Nothing to place: no overset.
		story->export_(p, cdocobject::kExportPrepare, false);
		story->fBlindMode = blind;
		return out;
	}
	cstring result;
	double used = 0.0;
	for (int32 i = 0; i < frames.Length() && result != "_stop"; ++i) {
		chierarchy* frame = frame_of(frames.GetRef(i));
		if (!frame)
			continue;
		const PMRect_ box = frame->get_bbox(chierarchy::kInnerPath, nullptr);
		const PMRect_ insets = frame->get_insets();
		const double innerW = ToDouble(box.Width()) - ToDouble(insets.left) - ToDouble(insets.right);
		const double innerH = ToDouble(box.Height()) - ToDouble(insets.top) - ToDouble(insets.bottom);
		const double w = textwrap::column_width(frame, innerW);
		const long columns = std::max(1L, frame->fColumns);
		for (long c = 0; c < columns && result != "_stop"; ++c) {
			if (w <= 0 || innerH <= 0)
				break;
			result = PDF_fit_textflow(
				p, tf, 0, 0, w, innerH + 0.3, " linespreadlimit=120% firstlinedist=ascender blind rewind=0");
			const double now = PDF_info_textflow(p, tf, "used");
			if (now > used) {
				used = now;
				out.lastWithText = frames.GetRef(i);
			}
		}
	}
	out.overset = result != "_stop";
	if (out.overset) {
		const double length = PDF_info_textflow(p, tf, "length");
		out.leftover = std::max<int32>(1, static_cast<int32>(length * (100.0 - used) / 100.0 + 0.5));
	}
	story->export_(p, cdocobject::kExportPrepare, false);
	story->fBlindMode = blind;
	return out;
}

// The first frame's page and document; null when there is none.
cpage* page_of(chierarchy* frame) { return frame ? frame->get_page() : nullptr; }

}  // namespace

int32 textframe_is_overset(const UIDRef& frameRef, UIDRef* lastWithText)
{
	if (lastWithText)
		*lastWithText = UIDRef::gNull;
	chierarchy* frame = frame_of(frameRef);
	if (!frame)
		return 0;
	ctextmodel* story = story_of_frame(frameRef);
	const chain_fit fit = measure_chain(story);
	if (!fit.measured)
		return 0;
	if (lastWithText)
		*lastWithText = fit.lastWithText;
	return fit.overset ? 1 : 0;
}

int32 overset_length(ctextmodel* story)
{
	const chain_fit fit = measure_chain(story);
	return fit.measured ? fit.leftover : 0;
}

int32 overset(ctextmodel* story, int32)
{
	if (!story)
		return 0;
	const UIDList frames = story->QueryFrameList();
	if (frames.Length() == 0)
		return 0;
	return textframe_is_overset(frames.GetRef(frames.Length() - 1), nullptr);
}

ErrorCode delete_all_text(const UIDRef& frameRef)
{
	if (frameRef == UIDRef::gNull)
		return -1;
	ctextmodel* story = story_of_frame(frameRef);
	if (!story || story->GetPrimaryStoryThreadSpan() == 0)
		return 0;
	return story->delete_text(0, story->GetPrimaryStoryThreadSpan());
}

ErrorCode solve_overset(ctextmodel* story, int method)
{
	if (!story)
		return kNoTextModelErr;
	if (overset(story) == 0)
		return 0;
	const UIDRef first = text_query_frame(story, story->TotalLength() + 10);
	if (first == UIDRef::gNull)
		return kNoEndFrameErr;
	chierarchy* frame = frame_of(first);
	if (!frame)
		return kNoPageItemErr;
	cpage* page = page_of(frame);
	cdocument* doc = page ? page->get_document() : nullptr;
	if (!page || !doc)
		return kNoPageErr;
	int32 pageNum = doc->get_page_num(page);
	const bool atEnd = pageNum == doc->count_pages();
	// Method 2 needs the page template a page was built from; pages here
	// record none, so it works as the copy method.
	const bool margins = method == 0;

	ErrorCode result = -1;
	for (bool firstRun = true;; firstRun = false) {
		if (!firstRun) {
			const UIDList chain = story->QueryFrameList();
			chierarchy* last = frame_of(chain.GetRef(chain.Length() - 1));
			if (!last)
				return -1;
			auto* copy = new chierarchy(last, page, nullptr);
			delete_all_text(copy->fUIDRef);
			if (margins) {
				const PMRect_& m = page->fMargins;
				copy->set_bbox(PMRect_(m.left, m.top, page->fSize.X() - m.right, page->fSize.Y() - m.bottom));
			}
			result = link_frames(last->fUIDRef, copy->fUIDRef);
			if (result != 0) {
				delete copy;
				return result;
			}
			const chain_fit fit = measure_chain(story);
			if (!fit.overset)
				return result;
			// A frame that takes nothing (a word wider than the frame, a
			// frame without room) would add pages without end: it goes
			// again, with the page made for it, and solving stops.
			if (fit.lastWithText != copy->fUIDRef) {
				wlog("# solve_overset : the new frame on page %ld takes no text, giving up\n",
					static_cast<long>(pageNum));
				delete copy;
				if (page->fChildren.length() == 0)
					doc->rmv_page(page);
				return -1;
			}
		}
		cpage* next = doc->add_page(UIDRef::gNull, atEnd ? static_cast<long>(kNoPosition) : static_cast<long>(pageNum),
			-1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
		if (!next)
			return kPageCreateErr;
		page = next;
		++pageNum;
	}
}

}  // namespace textmodel
