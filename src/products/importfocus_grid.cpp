// The building engine: grid places (strips of an n-to-1 grid and the grid
// position), the justification of placed frames and grids, the reset of
// linked frames to their template heights and the text-flow steps.

#include "base/corestate.h"
#include "document/pagetemplates.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametemplate.h"
#include "items/placeholdertag.h"
#include "layoutrules/framepolicyservices.h"
#include "placeholders/framelinkservice.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace {

// These flags live as long as the program, not per ImportFocus: alert_once clears a flag at its
// first use, so a long run with many text flow elements shows one alert per kind of step.
bool gCreateTextFrameNA = true;
bool gApplyMinGapNA = true;
bool gDoTextJustificationNA = true;

void alert_once(bool& flag, const char* text)
{
	if (flag)
		CAlert::ErrorAlert(text);
	flag = false;
}

PMRect_ grid_rect_of(const UIDList& frames)
{
	return IProductsServiceUtils::get_frames_rect(frames, false, true, false);
}

// Types 1 and 3 count as linked. Both height resets below act on such frames alone, so a frame of
// any other type keeps the height it has.
bool linked(const UIDRef& f)
{
	const int32 t = ImportFocus::smart_link_type(f);
	return t == 1 || t == 3;
}

constexpr double kTol = 1e-08;

}  // namespace

// Books placed frames twice: in fGridFrames, whose bounds give OpenNextStrip the next position,
// and in the last strip, which DoFrameJustification moves. The two lists have to change together,
// as in RemoveFromGridFrames. Outside an n-to-1 grid nothing happens, so the import code calls it
// without asking first.
void ImportFocus::AddToGridFrames(const UIDList& frames)
{
	if (!IsNTo1Grid() || frames.IsEmpty())
		return;
	ImportedObject* strip = fGroups.length() > 0 ? fGroups.last() : nullptr;
	if (!strip) {
		strip = new ImportedObject(UIDList(frames.fDB), fLineNr++);
		fGroups.insert(strip, -1);
	}
	// An empty list is made anew so that it holds the database of the frames about to be appended.
	if (fGridFrames.IsEmpty())
		fGridFrames = UIDList(frames.fDB);
	if (strip->fFrames.IsEmpty())
		strip->fFrames = UIDList(frames.fDB);
	AppendUIDList(fGridFrames, frames);
	AppendUIDList(strip->fFrames, frames);
}

void ImportFocus::RemoveFromGridFrames(const UIDList& frames)
{
	if (frames.IsEmpty())
		return;
	if (!fGridFrames.IsEmpty())
		RemoveUIDList(fGridFrames, frames);
	for (ImportedObject* g : list_items(fGroups))
		if (!g->fFrames.IsEmpty())
			RemoveUIDList(g->fFrames, frames);
	// Runs backwards because remove_pos shifts the strips behind position i; going forwards would
	// skip the one after a removed strip. The strip leaves the list before it is deleted, so
	// fGroups keeps no dangling pointer.
	for (int32 i = fGroups.length() - 1; i >= 0; i--) {
		ImportedObject* g = fGroups.get_object(i);
		if (g->fFrames.IsEmpty()) {
			fGroups.remove_pos(i);
			delete g;
		}
	}
	// The remaining frames may take less room, so the position is worked out again from them;
	// false keeps this from adding a strip. With no frames left it returns to (0, 0).
	OpenNextStrip(false, "RemoveFromGridFrames");
}

// Of r only the size counts, not where it lies: it is tried at the left top of GetElementBBox,
// which already includes the grid position. In an element 200 wide with a grid position of 150, 50
// is left, so a frame 60 wide does not fit. kTol absorbs the rounding of the sums when a frame
// fills the place exactly.
bool ImportFocus::CheckGridPlace(const PMRect_& r)
{
	const PMRect_ g = GetElementBBox();
	return ToDouble(g.Left() + r.Width()) <= ToDouble(g.Right()) + kTol &&
		ToDouble(g.Top() + r.Height()) <= ToDouble(g.Bottom()) + kTol;
}

void ImportFocus::SetGridPosition(const PMPoint& p, const cstring&)
{
	fGridPosition = p;
}

void ImportFocus::ChangeGridPosition(const PMPoint& p, const cstring&)
{
	fGridPosition = PMPoint(fGridPosition.X() + p.X(), fGridPosition.Y() + p.Y());
}

// The position is an offset from the element's left top, taken from the bounds of all grid frames,
// not of the last strip. With build direction 0 the strips are stacked downwards: frames 80 high
// and a distance of 5 put the next strip at (0, 85). Any other direction sets them side by side.
void ImportFocus::OpenNextStrip(bool createNewGroup, const cstring& calledFrom)
{
	if (!IsNTo1Grid())
		return;
	if (fGroups.length() > 0 && !fGridFrames.IsEmpty()) {
		const PMRect_ r = grid_rect_of(fGridFrames);
		// The trail is the caller's name (no text is made for a position
		// change that keeps none).
		if (fElement->GetBuildDirection() == 0)
			SetGridPosition(PMPoint(0, r.Height() + fElement->GetMinDistanceY()), calledFrom);
		else
			SetGridPosition(PMPoint(r.Width() + fElement->GetMinDistanceX(), 0), calledFrom);
	}
	else
		SetGridPosition(PMPoint(0, 0), calledFrom);
	// The new strip starts empty and is filled by the next AddToGridFrames. It may stay empty,
	// which is why the justification tests the frames of each strip.
	if (createNewGroup)
		fGroups.insert(new ImportedObject(UIDList(fDocRef.fDB), fLineNr++), -1);
}

// Turns the frames of a strip into cells, one per vomra group, so that distribute moves grouped
// frames together. In a cell fLineNr holds the group id, not a line number, and shows which groups
// are already taken. The cells are created here and left to the caller's list.
void ImportFocus::GetCells(const UIDList& frames, ImportedObjects* cells, PMPoint& sz)
{
	sz = PMPoint(0, 0);
	if (frames.IsEmpty() || !cells)
		return;
	for (int32 i = 0; i < frames.Length(); i++) {
		const UIDRef f = frames.GetRef(i);
		const int32 gid = GetVomraGroupID(f, nullptr);
		bool known = false;
		for (ImportedObject* c : list_items(*cells))
			known = known || c->fLineNr == gid;
		if (known)
			continue;
		ImportedObject* cell = new ImportedObject(UIDList(f.fDB), gid);
		cells->insert(cell, -1);
		// If the lookup fails or gives no members, the cell consists of the frame itself, so no
		// cell goes without frames.
		if (GetVomraGroupMembers(gid, cell->fFrames) != 0 || cell->fFrames.IsEmpty())
			cell->fFrames.Append(f.fUID);
	}
	if (cells->length() > 0) {
		UIDList all(frames.fDB);
		for (ImportedObject* c : list_items(*cells))
			AppendUIDList(all, c->fFrames);
		const PMRect_ r = grid_rect_of(all);
		sz = PMPoint(r.Width(), r.Height());
	}
}

void ImportFocus::ResetGridData(bool doAll)
{
	if (doAll) {
		fNextGridPoint = PMPoint(0, 0);
		fLineNr = 0;
		fGroups.clear(true);
		fGridFrames.Clear();
	}
	SetGridPosition(PMPoint(0, 0), "resetgriddata");
}

// Moves fInserted as a block by an offset, so the block has to sit at the element's left top
// beforehand; a second call would add the offset again. Value 1 centres and 2 aligns to the far
// side: a block 60 wide in an element 100 wide moves by 20 or by 40. The n-to-1 grids are left to
// DoFrameJustification, which needs all their strips.
ErrorCode ImportFocus::DoJustification(bool removeToTop)
{
	if (!fElement)
		return -1;
	if (IsTextframe() || IsNTo1Grid() || fInserted.IsEmpty())
		return 0;
	preview_page(fPageRef, "DoJustification_Start");
	const int32 jx = fElement->GetJustificationX(), jy = fElement->GetJustificationY();
	if (jx == 0 && jy == 0)
		return 0;
	const PMRect_ b = GetItemsBounds(fInserted, false, PMPoint(0, 0));
	const PMRect_ e = fElement->GetBBox(fPageRef);
	PMReal x = 0, y = 0;
	if (jx == 1)
		x = (e.Width() - b.Width()) / 2;
	else if (jx == 2)
		x = e.Width() - b.Width();
	if (jy == 1)
		y = (e.Height() - b.Height()) / 2;
	else if (jy == 2)
		y = e.Height() - b.Height();
	if (removeToTop) {
		const ErrorCode r = MoveFramesTo(fInserted, PMPoint(e.Left(), e.Top()));
		preview_page(fPageRef, "DoJustification_FramesMoved");
		return r;
	}
	if (x == 0 && y == 0)
		return 0;
	const ErrorCode r = MoveFramesBy(fInserted, PMPoint(x, y));
	if (r != 0) {
		WriteErr(83, r, kDoJustification, { ToDouble(x), ToDouble(y), fSeq, fPageTemplate });
		return r;
	}
	preview_page(fPageRef, "DoJustification_MovedBy");
	preview_page(fPageRef, "DoJustification_Done");
	return 0;
}

// Spreads the items of one direction over the element: the first stays,
// item k moves by (k + 1) * (gap - minDist).
static void distribute(ImportFocus& f, ImportFocus::ImportedObjects& items, const PMReal& elementSize,
	const PMReal& total, const PMReal& minDist, bool horizontal)
{
	const int32 n = items.length();
	if (n < 2)
		return;
	// The total contains the minimum distances, so they are taken out before the free space is
	// shared. Three items 20 wide with distance 5 have a total of 70; in an element of 100 the gap
	// is (100 - 60) / 2 = 20. They move by 0, 15 and 30, from 0, 25, 50 to 0, 40, 80.
	const PMReal gap = (elementSize - (total - minDist * (n - 1))) / (n - 1);
	if (gap == 0)
		return;
	int32 k = 0;
	bool first = true;
	for (ImportFocus::ImportedObject* o : list_items(items)) {
		if (o->fFrames.IsEmpty())
			continue;
		if (first) {
			first = false;
			continue;
		}
		const PMReal d = (gap - minDist) * (k + 1);
		f.MoveFramesBy(o->fFrames, horizontal ? PMPoint(d, 0) : PMPoint(0, d));
		k++;
	}
}

bool ImportFocus::JustifiesFrames() const
{
	return IsNTo1Grid() && fElement && fElement->GetJustificationEnabled();
}

// Has to run after the last frame of the grid is placed: it needs the bounds of all strips and
// forgets them at the end, so a second call moves nothing. Values 1 and 2 centre or align, 4
// spreads, and others leave that axis alone.
ErrorCode ImportFocus::DoFrameJustification()
{
	if (IsNTo1Grid() && fElement->GetJustificationEnabled() && fGroups.length() > 0) {
		preview_page(fPageRef, "DoFrameJustification_Start");
		const int32 jx = fElement->GetJustificationX(), jy = fElement->GetJustificationY();
		if (jx != 0 || jy != 0) {
			const PMRect_ e = fElement->GetBBox(fPageRef);
			const PMRect_ grid = IProductsServiceUtils::get_frames_rect(fGridFrames, true, true, false);
			const bool rows = fElement->GetBuildDirection() == 0;
			int32 n = 0;
			// Sizes are measured once, before any move. They still hold for the vertical part,
			// because horizontal moves change no heights.
			for (ImportedObject* g : list_items(fGroups))
				if (!g->fFrames.IsEmpty()) {
					g->fBBox = grid_rect_of(g->fFrames);
					n++;
				}
			if (jx == 1 || jx == 2) {
				const int32 div = jx == 1 ? 2 : 1;
				for (ImportedObject* g : list_items(fGroups))
					if (!g->fFrames.IsEmpty()) {
						// A row is justified by its own width, while columns share the width of
						// the whole grid. In an element 200 wide, rows of 120 and 160 are centred
						// by 40 and 20; columns that take 160 together all move by 20.
						const PMReal w = rows ? g->fBBox.Width() : grid.Width();
						MoveFramesBy(g->fFrames, PMPoint((e.Width() - w) / div, 0));
					}
				preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_1");
			}
			else if (jx == 4 && n > 0) {
				if (!rows) {
					distribute(*this, fGroups, e.Width(), grid.Width(), fElement->GetMinDistanceX(), true);
					preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_2");
				}
				else {
					// Along a row the cells are spread, strip by strip; columns are spread as
					// whole strips. The vertical part below swaps these roles.
					for (ImportedObject* g : list_items(fGroups)) {
						ImportedObjects cells;
						PMPoint sz;
						GetCells(g->fFrames, &cells, sz);
						distribute(*this, cells, e.Width(), sz.X(), fElement->GetMinDistanceX(), true);
						cells.clear(true);
					}
					preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_3");
				}
			}
			if (jy == 1 || jy == 2) {
				const int32 div = jy == 1 ? 2 : 1;
				for (ImportedObject* g : list_items(fGroups))
					if (!g->fFrames.IsEmpty()) {
						const PMReal h = rows ? grid.Height() : g->fBBox.Height();
						MoveFramesBy(g->fFrames, PMPoint(0, (e.Height() - h) / div));
					}
				preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_4");
			}
			else if (jy == 4 && n > 0) {
				if (rows) {
					distribute(*this, fGroups, e.Height(), grid.Height(), fElement->GetMinDistanceY(), false);
					preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_Case5");
				}
				else {
					for (ImportedObject* g : list_items(fGroups)) {
						ImportedObjects cells;
						PMPoint sz;
						GetCells(g->fFrames, &cells, sz);
						distribute(*this, cells, e.Height(), sz.Y(), fElement->GetMinDistanceY(), false);
						cells.clear(true);
					}
					preview_page(fPageRef, "DoFrameJustification_MovedFramesBy_Case6");
				}
			}
		}
	}
	ResetGridData(true);
	return 0;
}

ErrorCode ImportFocus::ResetToOriginalHeight()
{
	if (fInserted.IsEmpty() || fPageItem == 0)
		return 0;
	if (GetContinuePageItem(false) <= 0)
		return 0;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	bool resized = false;
	for (int32 i = 0; i < fInserted.Length(); i++) {
		const UIDRef f = fInserted.GetRef(i);
		if (!linked(f))
			continue;
		DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(f);
		if (!tag)
			break;
		const PMRect_ held = tag->GetOldFrame2();
		if (held.Width() < 0 || held.Height() < 0)
			continue;
		const PMRect_ r = IProductsServiceUtils::get_frame_rect(f, false);
		preview_page(fPageRef, "ResetToOriginalHeight_Frame_%d_Before", static_cast<int>(f.fUID.uid));
		// Mode 1 takes the change in size, not the new size: a frame now 72 high with 50 held is
		// resized by -22.
		srv->frame_resize(f, PMPoint(0, held.Height() - r.Height()), 1);
		preview_page(fPageRef, "ResetToOriginalHeight_Frame_%d_After", static_cast<int>(f.fUID.uid));
		resized = true;
	}
	// Magnets are applied once, after the last resize, so that they meet the final heights of all
	// frames.
	if (resized) {
		UIDList copy = fInserted;
		IFramePolicyUIServiceUtils::apply(&copy, false, true, 4);
		preview_page(fPageRef, "ResetToOriginalHeight_MagnetsApplied");
	}
	return 0;
}

// Variant for a single frame, used while promises are fulfilled and old frames are placed again. A
// held height under 4.0 is not used, an unchanged height returns at once, and the magnets are left
// to the caller.
ErrorCode ImportFocus::ResetToOriginalHeight(const UIDRef& frameRef)
{
	if (!frameRef)
		return 0;
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(frameRef);
	if (!tag)
		return 0;
	const PMRect_ held = tag->GetOldFrame2();
	if (held.Height() < 4.0 || !linked(frameRef))
		return 0;
	const PMRect_ r = IProductsServiceUtils::get_frame_rect(frameRef, false);
	if (r.Height() == held.Height())
		return 0;
	const frame::smart_item_data sd(frameRef, true);
	wlog("# Height of frame %d (label %s) was changed by a reorganization layout rule.\n",
		static_cast<int>(frameRef.fUID.uid), sd.label.c_str());
	wlog("# \tReseting height to its height defined in the template. (%f --> %f)\n", ToDouble(r.Height()),
		ToDouble(held.Height()));
	wlog("# Hint :\tThe property 'Continue frame on overflow' means that the product building process takes the \n");
	wlog("# \townership of the frame height policy while building or reorganizing products.\n");
	wlog("# \tFor perfromance reasons you should remove the height changing rules or statements from the rules.\n");
	preview_page(fPageRef, "ResetToOriginalHeight2_Frame_%d_Before", static_cast<int>(frameRef.fUID.uid));
	const ErrorCode res =
		IProductsServiceUtils::init()->frame_resize(frameRef, PMPoint(0, held.Height() - r.Height()), 1);
	preview_page(fPageRef, "ResetToOriginalHeight2_Frame_%d_After", static_cast<int>(frameRef.fUID.uid));
	return res;
}

ErrorCode ImportFocus::DoAutoLink()
{
	int32 ov = -1, lastOv = -1, counter = 0;
	ErrorCode result = 0;
	IProductsServiceUtils* srv = IProductsServiceUtils::init();
	while (HasTextOverset(fTextFrame, &ov)) {
		const int uid = static_cast<int>(fTextFrame.fUID.uid);
		wlog("# DoAutoLink (1)\t: Frame %d, overset %d (last ov %d, counter %d)\n", uid, static_cast<int>(ov),
			static_cast<int>(lastOv), static_cast<int>(counter));
		// Counts the rounds in a row that leave the same overset, a sign that linking takes up no
		// text. An overset above 10 is given up at counter 19, the 20th equal reading, a smaller
		// one at the 300th; any change starts again at 0.
		counter = lastOv > 0 && lastOv == ov ? counter + 1 : 0;
		lastOv = ov;
		wlog("# DoAutoLink (2)\t: Frame %d, overset %d (last ov %d, counter %d)\n", uid, static_cast<int>(ov),
			static_cast<int>(lastOv), static_cast<int>(counter));
		if (counter >= (ov > 10 ? 19 : 299)) {
			wlog("# DoAutoLink (3)\t: Frame %d, overset %d (last ov %d, counter %d)\n", uid, static_cast<int>(ov),
				static_cast<int>(lastOv), static_cast<int>(counter));
			wlog("# DoAutoLink_RED_Frames\n");
			break;
		}
		if (!fElement)
			break;
		if (!fElement->GetLinkToNext()) {
			result = 0;
			break;
		}
		// The steps below replace fTextFrame and fElement, so the old pair is kept for the link
		// and for the justification of the frame just filled.
		const UIDRef remembered = fTextFrame;
		PageTemplatesTagData* element = fElement;
		bool canCreate = true, created = false, failed = false;
		// Passes over elements that are not text flows. Once a creation is reported, canCreate
		// stays off for the rest of this search, so a template without a further text flow element
		// cannot make it create without end.
		do {
			const ErrorCode err = NextPageElement(false, canCreate, created);
			if (created)
				canCreate = false;
			if (err != 0) {
				WriteErr(84, err, kDoAutoLink);
				failed = true;
				break;
			}
		} while (fElement && !fElement->IsTextframe());
		if (failed || !fElement)
			break;
		ErrorCode err = CreateTextFrame();
		preview_page(fPageRef, "DoAutoLink_Textframe_Crated");
		if (err != 0) {
			WriteErr(85, err, kDoAutoLink, { fSeq, fPageTemplate });
			break;
		}
		err = srv->frame_link(remembered, fTextFrame);
		preview_page(fPageRef, "DoAutoLink_Frames_Linked");
		if (err != 0) {
			WriteErr(86, err, kDoAutoLink,
				{ static_cast<int32>(fTextFrame.fUID.uid), static_cast<int32>(remembered.fUID.uid) });
			break;
		}
		result = DoTextJustification(remembered, element);
		preview_page(fPageRef, "DoAutoLink_Text_Justified");
	}
	// Running out of page elements leaves fElement null and gives -1.
	return fElement ? result : -1;
}

// Returns 0 although fTextFrame is null afterwards, so the result does not tell whether there is a
// frame. The previous reference is lost here.
ErrorCode ImportFocus::CreateTextFrame()
{
	alert_once(gCreateTextFrameNA,
		"Page elements of type 'text flow' not supported by vomra_pdf, cannot create text frame.");
	fTextFrame = UIDRef::gNull;
	return 0;
}

ErrorCode ImportFocus::ApplyMinGap()
{
	alert_once(gApplyMinGapNA, "Page elements of type 'text flow' not supported by vomra_pdf, cannot apply minimum gap.");
	return 0;
}

ErrorCode ImportFocus::DoTextJustification(const UIDRef&, PageTemplatesTagData*)
{
	alert_once(gDoTextJustificationNA,
		"Page elements of type 'text flow' not supported by vomra_pdf, cannot apply text justification.");
	return 0;
}

ErrorCode color_frames(const UIDList& frames, double red, double green, double blue)
{
	if (frames.IsEmpty())
		return 0;
	const ccolor wanted(cstring(), "rgb", red, green, blue, 0.0, IID_IFILLCOLOR);
	for (int32 i = 0; i < frames.Length(); i++) {
		chierarchy* item = frame::page_item(frames.GetRef(i));
		if (!item)
			continue;
		// An existing fill is overwritten in place and a new one is added just where none is
		// found, so a frame does not end up with two.
		if (auto* fill = dynamic_cast<ccolor*>(item->fProperties.find(IID_IFILLCOLOR))) {
			// An unnamed colour of its own now, no longer a swatch's.
			fill->copy_values(wanted);
			fill->fName = cstring();
			fill->fSwatchUID = UID();
		} else
			item->add_property(new ccolor(cstring(), "rgb", red, green, blue, 0.0, IID_IFILLCOLOR));
	}
	return -1;
}
