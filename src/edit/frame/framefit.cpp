// Text-frame fitting on the scratch canvas (framefit.h).

#include "edit/frame/framefit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/corestate.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametext.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "tables/ctablemodel.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"


namespace frame {

namespace {

// Finds the size a frame needs by laying its story out on a shared canvas, or tells how much of
// the story the frame shows. fit() runs frame_fit() for one pass, which chooses between
// resize_frame() and direct_fit(); on_kit_error() turns a kit exception into a code that may make
// fit() run further passes. The passes talk through fields of the story and the item: a flow
// leaves its stop reason, placed size and table rows there, and they are read before the next
// flow. A layout opened by start_layout() has to be closed by end_layout() before the frame is
// resized for another one in the step search.
constexpr double kPreGrowHeight = 5000000.0;
// Floor in points. resize_frame() holds the whole path height against it, direct_fit() and
// frame_fit() the size that is left without the insets.
constexpr double kMinContent = 3.0;
// The growth loops end at the latest here (each step is a full flow).
constexpr int kMaxSteps = 4000;
// fit() picks these two codes out of all results: the positive one leads to a resize to the
// reported height, the negative one to another pass over the same frame.
constexpr ErrorCode kTableTooSmall = 3425;
constexpr ErrorCode kKeptRowsReleased = -3425;

const char* const kZWNJ = "\xE2\x80\x8C";
const char* const kZWSP = "\xE2\x80\x8B";

double width_of(const PMRect_& r) { return ToDouble(r.Width()); }
double height_of(const PMRect_& r) { return ToDouble(r.Height()); }

ErrorCode resize_to(const UIDRef& ref, double w, double h, int refpoint)
{
	return frame::resize(ref, PMPoint(w, h), refpoint);
}

// The story's layout on the canvas: prepared (reset) and built without
// fitting it anywhere.
void start_layout(ctextmodel* story, PDF* canvas, bool innerTables)
{
	// The prepare call resets what an earlier layout left, so the order of the two calls matters.
	story->export_(canvas, cdocobject::kExportPrepare, true, false, false, ctextmodel::kStdWordSplitting);
	story->export_(canvas, cdocobject::kExport, false, innerTables, true, ctextmodel::kStdWordSplitting);
}

void end_layout(ctextmodel* story, PDF* canvas)
{
	// frame_fit() calls this once more after resize_frame() has closed its own layout, so a
	// repeated call has to be harmless.
	story->export_(canvas, cdocobject::kExportDone, true);
}

// Holds the result of the latest flow only; resize_frame() reads it before end_layout() for that
// reason.
cstring reason_of(ctextmodel* story) { return story->ex().fTextflowResult; }

// Flows the story through its chain up to and including target; true when
// it ended in an earlier frame.
bool flow_up_to(ctextmodel* story, PDF* canvas, const UIDList& chain, chierarchy* target)
{
	// Flowing starts at the head of the chain since what reaches a frame depends on what the
	// frames before it took. A frame without a page item is skipped here, whereas direct_fit()
	// gives up on one.
	for (int32 i = 0; i < chain.Length(); ++i) {
		chierarchy* f = page_item(chain.GetRef(i));
		if (!f)
			continue;
		story->export_textflow_(canvas, f, cdocobject::kExport, true);
		// Tested before the stop reason: a story that ends in the target itself answers false.
		// With the chain A, B, C and target B, "_stop" in A gives true, "_stop" in B gives false.
		if (f == target)
			return false;
		if (reason_of(story) == "_stop")
			return true;
	}
	return false;
}

// The step-wise search for frames with a shape or several columns.
ErrorCode resize_frame(PDF* canvas, const UIDRef& frameRef, int refpoint, double step)
{
	chierarchy* item = page_item(frameRef);
	ctextmodel* story = item ? scriptable::get_textmodel(frameRef, false) : nullptr;
	if (!canvas || !item || !story)
		return -1;
	// A frame with a successor need not grow, as its surplus text runs on into the next frame.
	if (step > 0 && item->fNext)
		return 0;
	const UIDList chain = story->QueryFrameList();
	start_layout(story, canvas, true);
	const bool empty = flow_up_to(story, canvas, chain, item);
	ErrorCode result = 0;
	// The story ended before this frame, so there is no text to fit and the size stays.
	if (empty) {
		end_layout(story, canvas);
		return 0;
	}
	// With a successor there is no search: the frame takes the placed height plus its top and
	// bottom insets in one resize. Of step only the sign matters then.
	if (item->fNext) {
		const PMRect_ path = get_bbox(frameRef, 4);
		const PMRect_ in = item->get_insets();
		const double h = ToDouble(story->fTextSize.y) + ToDouble(in.top) + ToDouble(in.bottom);
		end_layout(story, canvas);
		return resize_to(frameRef, width_of(path), h, refpoint);
	}
	// Baseline of the shrinking search: the text used and the last body row before anything is
	// resized.
	const double oldUsed = item->fTextUsed;
	const int32 oldRow = story->fLastBodyRow;
	// A turn judges the layout made before it, closes that layout, resizes and flows again. The
	// three values are copied before end_layout(). A text needing 143 pt in a 100 pt frame grows
	// to 200, shrinks by tens to 140, where less text fits, and grows by twos to 144.
	for (int n = 0; n < kMaxSteps; ++n) {
		const cstring reason = reason_of(story);
		const double used = item->fTextUsed;
		const int32 row = story->fLastBodyRow;
		end_layout(story, canvas);
		if (step > 0 && reason != "_boxfull")
			return result;
		// Shrinking ends one step too late on purpose of the search: the frame is now slightly too
		// small, and the following call with a small positive step makes up for it.
		if (step < 0 && (used != oldUsed || (oldRow >= 0 && row < oldRow)))
			return result;
		const PMRect_ path = get_bbox(frameRef, 4);
		double s = step;
		const double h = height_of(path);
		if (h <= kMinContent && s < 0)
			return 0;
		// Shortens the last step so that it lands on the floor: a height of 8 with a step of -10
		// gives s = -5 and a new height of 3. The next shrinking turn then ends at the test above.
		if (h + s <= kMinContent)
			s = kMinContent - h;
		result = resize_to(frameRef, width_of(path), h + s, refpoint);
		start_layout(story, canvas, true);
		flow_up_to(story, canvas, chain, item);
	}
	// Reached when the steps run out. Only then is a layout still open; the returns inside the
	// loop come after end_layout().
	end_layout(story, canvas);
	return result;
}

// A table taller than the frame: the first number behind the marker.
double table_height_of(const cstring& message)
{
	const char* const marker = "# Calculated table height";
	const size_t at = message.find(marker);
	if (at == std::string::npos)
		return 0;
	const char* s = message.c_str() + at + std::strlen(marker);
	// Skips whatever stands between the marker and the number, so " : 62.5 pt" yields 62.5.
	while (*s && !(std::isdigit(static_cast<unsigned char>(*s)) || *s == '.' || *s == '-'))
		++s;
	double v = 0;
	// 0 stands for "no height found"; fit() resizes only for a value above 0.
	if (std::sscanf(s, "%lf", &v) != 1)
		return 0;
	return v;
}

// Releases the keep-with-next of the first run of kept rows; whether
// there was one, with its first and last row.
bool release_kept_rows(ctablemodel* table, int32& first, int32& last)
{
	first = last = -1;
	if (!table)
		return false;
	const int32 rows = table->fRowNum;
	for (int32 r = 0; r < rows; ++r) {
		crow* row = table->GetRow(r);
		if (!row)
			continue;
		// The flag is cleared while the run is being measured. With rows 2 to 4 kept, first
		// becomes 2 and row 5 sets last to 4. The break leaves later runs untouched, to be
		// released by a later pass if the table still does not fit.
		if (row->GetKeepWithNext()) {
			row->SetKeepWithNext(false);
			if (first < 0)
				first = r;
		} else if (first >= 0) {
			last = r - 1;
			break;
		}
	}
	// The run reached the end of the table, so no unkept row has closed it.
	if (first >= 0 && last < 0)
		last = rows - 1;
	return first >= 0;
}

// A kit failure in a fitting pass: logged; a table that cannot fit the
// frame answers 3425 (minHeight set) or -3425 (kept rows released).
ErrorCode on_kit_error(PDF* canvas, const UIDRef& frameRef, ctextmodel* story, ErrorCode result, double& minHeight)
{
	const int uid = static_cast<int>(frameRef.fUID.uid);
	// The text is put together from the canvas's error state, so the canvas must still be open
	// here. The same text is searched for the table marker below.
	cstring msg(nullptr, "PDFlib exception occurred in frame::fit of frame %d : ", uid);
	msg << cstring(nullptr, "error [%d]\n", PDF_get_errnum(canvas));
	msg << cstring(nullptr, "# in function %s\n", PDF_get_apiname(canvas));
	msg << cstring(nullptr, "# %s", PDF_get_errmsg(canvas));
	wlog(msg);
	wlog("\n");
	// Failures that have nothing to do with a table height return the code that was handed in.
	if (!story || !story->fParent || msg.find("# Calculated table height") == std::string::npos)
		return result;
	ctablemodel* table = story->fTableflow ? story->fTableflow->fTableModel : nullptr;
	const int tableID = table ? static_cast<int>(table->fUIDRef.fUID.uid) : -1;
	const int frameID = static_cast<int>(story->fParent->fUIDRef.fUID.uid);
	int32 first = -1, last = -1;
	const bool kept = release_kept_rows(table, first, last);
	// The alert-log state is global. It is off while the alerts below repeat what wlog() has
	// written, and is put back before the final return; a new return in between would leave it
	// off.
	const bool16 logAlerts = CAlert::gAlertLogState;
	CAlert::gAlertLogState = false;
	// Kept rows come first: the frame is declared too small only in a pass that finds none left to
	// release, or no table. Only then is minHeight read from the message.
	if (!kept) {
		minHeight = table_height_of(msg);
		wlog("\n# PROBLEM\t: Frame %d is too small to show at least one body row of table %d.\n", frameID, tableID);
		wlog("# SUUGEST\t: Resizing the height of frame %d to at least %f pts will solve the problem.\n", frameID,
			minHeight);
		CAlert::ErrorAlert(cstring("\n") + msg);
		CAlert::WarningAlert(cstring(nullptr,
			"# PROBLEM\t: Frame %d is too small to show at least one body row of table %d.", frameID, tableID));
		CAlert::InformationAlert(cstring(nullptr,
			"# SUUGEST\t: Resizing the height of frame %d to at least %f pts will solve the problem.", frameID,
			minHeight));
		result = kTableTooSmall;
	} else {
		wlog("\n# PROBLEM\t: Frame %d is too small to keep rows [%d - %d] of table %d together.", frameID,
			static_cast<int>(first), static_cast<int>(last), tableID);
		wlog("# SOLUTION\t: Release the 'keepNext' of these rows (like InDesign would do that).\n");
		CAlert::ErrorAlert(cstring("\n") + msg);
		CAlert::ErrorAlert(cstring(nullptr, "# PROBLEM\t: Frame %d is too small to keep rows [%d - %d] of table %d together",
			frameID, static_cast<int>(first), static_cast<int>(last), tableID));
		CAlert::WarningAlert("# SOLUTION\t: Release the 'keepNext' of these rows (like InDesign would do that)");
		result = kKeptRowsReleased;
	}
	CAlert::gAlertLogState = logAlerts;
	return result;
}

// Options and optional outputs of one call, passed unchanged to its passes. The pointers belong to
// the caller and may be null.
struct fit_request {
	int refpoint;
	bool constantWidth;
	// Also the switch between the two modes: null fits the frame, non-null measures it.
	long* overset;
	UIDRef* lastFrameWithText;
	cstring* textflowResult;
};

// The direct way: one flow into the pre-grown frame (or the chain up to it).
ErrorCode direct_fit(PDF* canvas, const UIDRef& frameRef, chierarchy* item, ctextmodel* story,
	const UIDList& chain, PMReal& width, PMReal& height, const fit_request& rq)
{
	ErrorCode result = 0;
	int32 pos = 0;
	chierarchy* cur = page_item(chain.GetRef(pos++));
	const PMRect_ in = item->get_insets();
	// A turn flows one frame. Frames before the fitted one advance cur; the fitted one ends the
	// loop or is flowed again.
	for (int n = 0; cur && n < kMaxSteps; ++n) {
		const bool fitted = cur == item;
		const UIDRef curRef = cur->fUIDRef;
		// Box types 4 and 5 ignore rotation, so a turned frame is measured by its own width and
		// height.
		const PMRect_ path = get_bbox(curRef, 4);
		const PMRect_ inner = get_bbox(curRef, 5);
		width = path.Width();
		height = path.Height();
		// Only the last frame of a chain is pre-grown; growing one with a successor would pull in
		// text that belongs further on. path was read before this and keeps the old size for the
		// undo below.
		if (fitted && !rq.overset && !cur->fNext)
			resize_to(curRef, width_of(path), kPreGrowHeight, rq.refpoint);
		story->export_textflow_(canvas, cur, cdocobject::kExport, true);
		cstring reason = reason_of(story);
		if (reason.empty())
			reason = "_boxempty";
		const PMPoint placed = story->fTextSize;
		// Less than 0.01 pt in either direction counts as nothing placed, even when the flow
		// reported "_stop".
		if (ToDouble(placed.x) < 0.01 || ToDouble(placed.y) < 0.01)
			reason = "_boxempty";
		// More rows counted than placed means the table goes on. In the fitted frame this ends the
		// loop as "_stoppp"; in an earlier frame "_no_stop" keeps the walk going, where "_stop"
		// would have ended it. The counters are cleared so that the next flow does not see these
		// rows again.
		if (story->fTableflow && story->fTableflow->lastRowCount > story->fTableflow->lastNextRow) {
			if (fitted) {
				if (rq.overset)
					*rq.overset = 1;
				reason = "_stoppp";
			} else {
				reason = "_no_stop";
			}
			story->fTableflow->lastRowCount = 0;
			story->fTableflow->lastNextRow = 0;
		}
		if (rq.textflowResult)
			*rq.textflowResult = reason;
		// Ends the walk when the story ends, or at the fitted frame if a successor takes the rest.
		// If an earlier frame ended it, width and height stay those of that frame's path box.
		if (reason == "_stop" || (fitted && cur->fNext)) {
			if (fitted) {
				if (!rq.overset) {
					// Placed height, insets, and the amount by which the path box is wider than
					// the inner box. With 40 placed, insets of 2 and 2, and widths of 100 and 98,
					// this gives 40 + 4 + 2 = 46.
					height = ToDouble(placed.y) + ToDouble(in.top) + ToDouble(in.bottom) + (width_of(path) - width_of(inner));
					const double lines = story->fTextflow != -1 ? PDF_info_textflow(canvas, story->fTextflow, "boxlinecount") : 0;
					if (static_cast<long>(lines) == 1 && !rq.constantWidth)
						width = ToDouble(placed.x) + ToDouble(in.left) + ToDouble(in.right) + 0.2;
					resize_to(curRef, ToDouble(width), ToDouble(height), rq.refpoint);
				} else {
					// Measuring reports the bare text size, without insets, and resizes nothing.
					width = placed.x;
					height = placed.y;
				}
			}
			if (rq.lastFrameWithText)
				*rq.lastFrameWithText = curRef;
			break;
		}
		if (reason == "_boxempty" && fitted) {
			// Undo the pre-grow.
			resize_to(curRef, width_of(path), height_of(path), rq.refpoint);
			if (!rq.overset)
				break;
		} else if (reason == "_stoppp" && fitted) {
			break;
		}
		if (fitted && !rq.overset) {
			const PMRect_ again = get_bbox(curRef, 5);
			resize_to(curRef, width_of(again), height_of(again) + 1000, rq.refpoint);
			continue;
		}
		if (fitted) {
			double used = story->get_used_whitespaces();
			// A negative answer switches to the kit's own percentage, or to 0 when the story has
			// no textflow.
			if (used < 0)
				used = story->fTextflow != -1 ? PDF_info_textflow(canvas, story->fTextflow, "used") : 0;
			if (*rq.overset == 0) {
				const long span = story->GetPrimaryStoryThreadSpan();
				*rq.overset = used == 0 ? span : static_cast<long>(static_cast<double>(span) * used / 100.0 + 0.5);
			}
			width = placed.x;
			height = placed.y;
			break;
		}
		// frame_fit() has checked that the chain contains the fitted frame, and that frame never
		// gets here, so the walk stops before the end of the chain is passed.
		cur = page_item(chain.GetRef(pos++));
		if (!cur)
			return rowcodes::kHierarchyNotFound;
	}
	// The content box never gets smaller than 3 pt either way.
	const PMRect_ path = get_bbox(frameRef, 4);
	const PMRect_ ins = item->get_insets();
	const double lr = ToDouble(ins.left) + ToDouble(ins.right), tb = ToDouble(ins.top) + ToDouble(ins.bottom);
	const double pw = width_of(path), ph = height_of(path);
	// Applies to measuring too. A path width of 5 with side insets of 4 in total leaves 1, so the
	// width becomes 7.
	if (pw - lr < kMinContent || ph - tb < kMinContent)
		resize_to(frameRef, pw > kMinContent + lr ? pw : kMinContent + lr, ph > kMinContent + tb ? ph : kMinContent + tb,
			rq.refpoint);
	if (result == 0)
		item->fFitted = true;
	return result;
}

void log_size(const char* format, const UIDRef& frameRef)
{
	// The format goes straight to wlog() and must take one %d and two %f, in that order.
	const PMRect_ inner = get_bbox(frameRef, 5);
	wlog(format, static_cast<int>(frameRef.fUID.uid), width_of(inner), height_of(inner));
}

// One fitting pass.
ErrorCode frame_fit(const UIDRef& frameRef, PMReal& width, PMReal& height, const fit_request& rq, double& minHeight)
{
	ErrorCode result = -1;
	// The outputs are reset at the start of a pass, so a repeated pass does not report values of
	// the one before.
	minHeight = 0;
	if (rq.overset)
		*rq.overset = 0;
	if (rq.lastFrameWithText)
		*rq.lastFrameWithText = UIDRef::gNull;
	if (rq.textflowResult)
		*rq.textflowResult = "undef";
	chierarchy* item = page_item(frameRef);
	const int uid = static_cast<int>(frameRef.fUID.uid);
	if (!item) {
		wlog("# Fit frame %d failed with error %d\n", uid, static_cast<int>(result));
		return result;
	}
	log_size("# Fit frame %d, current size %f x %f\n", frameRef);
	// If the image fit fails, the pass goes on and tries the frame as a text frame.
	if (item->fImageData) {
		if (item->fitframe() == 0) {
			log_size("# Fit frame %d done, new size %f x %f\n", frameRef);
			return 0;
		}
	}
	// Nothing is measured for this output: the frame is only marked as fitted, and width and
	// height keep the caller's values.
	if (gArgs && gArgs->desttype == "html") {
		item->fConstantWidth = rq.constantWidth;
		item->fFitted = true;
		return 0;
	}
	ctextmodel* story = scriptable::get_textmodel(frameRef, false);
	const bool canFit = story && story->fText && !story->fText->fText.empty() && story->fParent;
	PDF* canvas = nullptr;
	bool closeCanvas = false, addedZWSP = false;
	// What the frame looked like before the pass: a failed measurement
	// gives it back.
	const PMRect_ before = get_bbox(frameRef, 4);
	if (canFit) {
		// Switched off again near the end of this function; a return added in between would leave
		// the story in blind mode.
		story->fBlindMode = true;
		item->fFitted = true;
		const UIDList chain = story->QueryFrameList();
		if (chain.Contains(frameRef.fUID) && page_item(chain.GetRef(0))) {
			canvas = open_canvas();
			if (canvas) {
				try {
					if (!rq.overset && (item->is_pop() || item->fColumns > 1)) {
						// Coarse growth, shrinking, then fine growth, each only if the one before
						// succeeded. A frame with a successor goes through the middle call alone,
						// where -1 merely marks the direction.
						result = item->fNext ? 0 : resize_frame(canvas, frameRef, rq.refpoint, 100);
						if (result == 0)
							result = resize_frame(canvas, frameRef, rq.refpoint, item->fNext ? -1 : -10);
						if (result == 0 && !item->fNext)
							result = resize_frame(canvas, frameRef, rq.refpoint, 2);
					} else {
						result = 0;
						// A story made up of this single character gets a second one for the flow.
						// delete_text(1, 1) below takes it out again, also after a kit failure.
						if (story->get_text(0, -1, ctextmodel::kPlain) == kZWNJ) {
							story->insert_text(kZWSP, -1, false, nullptr, false, cstring(), 0);
							addedZWSP = true;
						}
						start_layout(story, canvas, false);
						result = direct_fit(canvas, frameRef, item, story, chain, width, height, rq);
					}
				} catch (const pdfkit::error&) {
					// The canvas is only marked here: on_kit_error() still reads the error from it
					// and end_layout() still uses it. It is closed at the very end.
					closeCanvas = true;
					result = on_kit_error(canvas, frameRef, story, result, minHeight);
					if (result != kTableTooSmall && result != kKeptRowsReleased)
						resize_to(frameRef, width_of(before), height_of(before), rq.refpoint);
				}
			} else {
				// No canvas: nothing measured, the content box keeps its
				// least size.
				const PMRect_ ins = item->get_insets();
				const double lr = ToDouble(ins.left) + ToDouble(ins.right), tb = ToDouble(ins.top) + ToDouble(ins.bottom);
				const double pw = width_of(before), ph = height_of(before);
				if (pw - lr < kMinContent || ph - tb < kMinContent)
					resize_to(frameRef, std::max(pw, kMinContent + lr), std::max(ph, kMinContent + tb), rq.refpoint);
			}
		}
	}
	if (story && canvas) {
		// Closing the layout can throw as well. That leaves result as it is, but the canvas is not
		// kept for the next user.
		try {
			end_layout(story, canvas);
		} catch (const pdfkit::error&) {
			closeCanvas = true;
		}
	}
	if (story)
		story->fBlindMode = false;
	if (addedZWSP)
		story->delete_text(1, 1);
	if (result != 0)
		wlog("# Fit frame %d failed with error %d\n", uid, static_cast<int>(result));
	else
		log_size("# Fit frame %d done, new size %f x %f\n", frameRef);
	if (closeCanvas)
		close_canvas();
	return result;
}

}  // namespace

ErrorCode fit(const UIDRef& frameRef, int refpoint, PMReal& width, PMReal& height, bool constantWidth, long* overset,
	UIDRef* lastFrameWithText, cstring* textflowResult)
{
	const fit_request rq{refpoint, constantWidth, overset, lastFrameWithText, textflowResult};
	double minHeight = 0;
	ErrorCode result = frame_fit(frameRef, width, height, rq, minHeight);
	// Success and ordinary errors end here; only the two table codes lead to more passes.
	if (result != kTableTooSmall && result != kKeptRowsReleased)
		return result;
	// Each -3425 released the keep-with-next of one run of rows.
	for (int n = 0; result == kKeptRowsReleased && n < kMaxSteps; ++n)
		result = frame_fit(frameRef, width, height, rq, minHeight);
	if (result == kTableTooSmall && minHeight > 0) {
		const PMRect_ path = get_bbox(frameRef, 1);
		CAlert::WarningAlert(cstring(nullptr, "# SOLUTION\t: Self resizing frame %d to %f.",
			static_cast<int>(frameRef.fUID.uid), minHeight + 1));
		// minHeight is used up before the next pass sets it back to 0. A reported 62.5 makes the
		// frame 62.51 high, just above the limit. The pass that follows is the last one, whatever
		// it returns.
		resize_to(frameRef, width_of(path), minHeight + 0.01, refpoint);
		result = frame_fit(frameRef, width, height, rq, minHeight);
	}
	return result;
}

}  // namespace frame
