// Page and frame geometry of the frame-policy engine: pages and their
// frames, page sizes, the pasteboard, frame moves and resizes, the image in
// a frame and the distances of frame sides (see framepolicyutils.h).

#include <cfloat>
#include <vector>

#include "base/corestate.h"
#include "base/mergesort.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/frame/framerules.h"
#include "edit/frame/framescript.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "layoutrules/fp_internal.h"
#include "layoutrules/framepolicyutils.h"

using namespace framepolicy;

namespace {

PMPoint point_of(const PMRect_& r, int32 side) { return framepolicy_side_point(r, side); }

// Signed distance from ra to rb. sideA alone picks the axis: sides 4 and 6 (right, left) measure
// in x, all others in y. With ra's right edge at 100 and rb's left edge at 120, sides 4 and 6 give
// 20; an rb starting at 95 gives -5.
PMReal distance_of(const PMRect_& ra, const PMRect_& rb, int32 sideA, int32 sideB)
{
	const PMPoint pa = point_of(ra, sideA), pb = point_of(rb, sideB);
	return sideA == 4 || sideA == 6 ? pb.x - pa.x : pb.y - pa.y;
}

// The image rectangle moved by r's left-top corner.
PMRect_ image_on(const PMRect_& r, const PMRect_& img)
{
	// img is relative to the frame's corner, so its left and top may be negative. A frame at left
	// 100 with an image at left -10 and width 50 gives 90 to 140.
	return PMRect_(r.left + img.left, r.top + img.top, r.left + img.left + img.Width(), r.top + img.top + img.Height());
}
}  // namespace

UIDRef FramePolicyUtils::InitPageGlobals(const UIDRef& frameRef)
{
	if (!frameRef)
		return UIDRef();
	int32 num = 0;
	const UIDRef page = Get()->GetPageRef(frameRef, &num);
	// Stored before the page test, so a frame without a page leaves 0 here and not the number from
	// an earlier call.
	fData.fCurrentPage = num;
	if (!page)
		return UIDRef();
	fData.fCurrentPage -= 1;
	if (Get()->GetPageSize(page, fData.fOldPageSize) != 0)
		return UIDRef();
	// Starting both sizes equal makes the new/old factor that pick_parent applies to percent
	// magnets 1 until a different new size is set.
	fData.fNewPageSize = fData.fOldPageSize;
	fData.fLastResize = PMPoint(0.0, 0.0);
	return page;
}

int32 FramePolicyUtils::GetPageCount(const UIDRef& docRef)
{
	cdocument* doc = document_of(docRef);
	return doc ? doc->count_pages() : 0;
}

UIDRef FramePolicyUtils::GetPageRef(const UIDRef& docRef, int32 pg)
{
	cdocument* doc = document_of(docRef);
	// Page indexes start at 0. Negative ones must be turned away before the cast, which would make
	// -1 a huge unsigned index.
	if (!doc || pg < 0)
		return UIDRef();
	cpage* page = doc->get_page(static_cast<uint32>(pg));
	return page ? page->fUIDRef : UIDRef();
}

UIDRef FramePolicyUtils::GetPageRef(const UIDRef& frameRef, int32* pgNum)
{
	// Cleared first so that the early returns leave a defined number. The returned reference, not
	// the number, tells whether a page was found.
	if (pgNum)
		*pgNum = 0;
	chierarchy* item = frame::page_item(frameRef);
	if (!item || frame::is_inline(frameRef))
		return UIDRef();
	cpage* page = item->get_page();
	cdocument* doc = document_of(frameRef);
	if (!page || !doc)
		return UIDRef();
	if (pgNum)
		*pgNum = doc->get_page_num(page);
	return page->fUIDRef;
}

ErrorCode FramePolicyUtils::GetFramesOfPage(const UIDRef&, const UIDRef& pageRef, UIDList& frames, bool doSort,
	short gridType, bool, bool16)
{
	// Emptied before any check, so a caller never sees frames of an earlier page after an error.
	frames.Clear();
	if (!pageRef)
		return kPageNotFoundErr;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	if (!page)
		return -1;
	frames = page->get_pageframes();
	// Runs backwards because Remove shifts the later entries down; a forward loop would skip the
	// frame after each removed one.
	for (int32 i = frames.Length() - 1; i >= 0; --i) {
		const PMRect_ r = Get()->GetFrameRect(frames.GetRef(i), pageRef);
		if (r.Width() <= 0.0 || r.Height() <= 0.0)
			frames.Remove(i);
	}
	if (doSort && !frames.IsEmpty()) {
		// Pairs each UID with its rectangle so that the comparisons don't measure the frames
		// again.
		std::vector<std::pair<UID, PMRect_>> sorted;
		for (int32 i = 0; i < frames.Length(); ++i)
			sorted.emplace_back(frames[i], Get()->GetFrameRect(frames.GetRef(i), pageRef));
		const bool columns = gridType == 2;
		// Grid type 2 orders by left, then top; the others by top, then left. For frames at left
		// 10, top 200 and left 50, top 100, type 2 puts the first one in front, the others the
		// second.
		stable_merge_sort(sorted, [columns](const auto& a, const auto& b) {
			const PMRect_ &ra = a.second, &rb = b.second;
			if (columns)
				return ra.left < rb.left || (ra.left == rb.left && ra.top < rb.top);
			return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
		});
		frames.Clear();
		for (const auto& e : sorted)
			frames.Append(e.first);
	}
	return 0;
}

// The page argument has no influence on the result. A null frame gives an empty rectangle, not an
// error.
PMRect_ FramePolicyUtils::GetFrameRect(const UIDRef& frameRef, const UIDRef&)
{
	if (!frameRef)
		return PMRect_(0.0, 0.0, 0.0, 0.0);
	return frame::get_bbox(frameRef, 2);
}

PMRect_ FramePolicyUtils::GetFramesRect(const UIDList& frames, const UIDRef&)
{
	if (frames.IsEmpty())
		return PMRect_(0.0, 0.0, 0.0, 0.0);
	// Starts from a real box: a zero rectangle as the seed could pull the origin into the union.
	PMRect_ all = frame::get_bbox(frames.GetRef(0), 2);
	for (int32 i = 1; i < frames.Length(); ++i)
		all.Union(frame::get_bbox(frames.GetRef(i), 2));
	return all;
}

PMReal FramePolicyUtils::GetFrameRotation(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item ? item->get_rotate() : PMReal(0.0);
}

ErrorCode FramePolicyUtils::GetPageSize(const UIDRef& pageRef, PMPoint& newSz)
{
	return document::GetPageSize(pageRef, newSz);
}

ErrorCode FramePolicyUtils::GetPageSize(const UIDRef& docRef, PMPoint& newSz, PageSizeHolder)
{
	// The cast selects the overload that takes an index, since a bare 0 could also convert to the
	// int32 pointer of the other one.
	const UIDRef first = Get()->GetPageRef(docRef, static_cast<int32>(0));
	if (!first) {
		wlog("# PageAdapter Error : Page 1 not found.\n");
		return kPageNotFoundErr;
	}
	return Get()->GetPageSize(first, newSz);
}

ErrorCode FramePolicyUtils::SetPageSize(const UIDRef& docRef, const PMReal& newWidth, const PMReal& newHeight)
{
	FramePolicyUtils* fpu = Get();
	stPageOberverArmed = false;
	// The destructor arms the observer again on every way out, including the early error returns.
	// It sets true whatever the flag was before the call.
	struct rearm {
		~rearm() { stPageOberverArmed = true; }
	} rearmAtEnd;
	BBoxes boxes;
	// The old size must be read before the pages are overwritten below. It is that of the first
	// page and stands for the whole document, even when page sizes differ.
	PMPoint old;
	if (const ErrorCode r = fpu->GetPageSize(docRef, old, kPageSizeFromDoc))
		return r;
	if (const ErrorCode r = fpu->get_bboxes(&boxes, docRef))
		return r;
	cdocument* doc = document_of(docRef);
	if (!doc)
		return -1;
	doc->fPageSize = PMPoint(newWidth, newHeight);
	const int32 n = doc->count_pages();
	for (int32 i = 0; i < n; ++i) {
		if (cpage* page = doc->get_page(static_cast<uint32>(i)))
			page->fSize = PMPoint(newWidth, newHeight);
	}
	// The difference is old minus new, so it is positive when the page shrinks: from 595 to 500
	// wide passes 95.
	return fpu->RepositionFrames(docRef, PMPoint(old.x - newWidth, old.y - newHeight));
}

ErrorCode get_pasteboard_size(const UIDRef&, PMRect_& pb)
{
	pb = PMRect_(DBL_MIN, DBL_MIN, DBL_MAX, DBL_MAX);
	return 0;
}

ErrorCode get_pasteboard_gutter(const UIDRef&, PMPoint& pt)
{
	pt = PMPoint(595.0, 72.0);
	return 0;
}

ErrorCode set_pasteboard_gutter(const UIDRef&, const PMPoint&) { return 0; }

ErrorCode resize_pasteboard_gutter(const UIDRef&, const PMPoint&) { return 0; }

// Returns the growth needed per side, not a size. Each overshoot gets 10 extra, and the larger of
// two opposite sides counts because both grow alike. For a pasteboard from 0 to 1000 and a box
// from -20 to 1005, left needs 30 and right 15, so x is 30 and the logged width 1060. A box inside
// or just touching the edge needs 0.
PMPoint required_pb_size(const PMRect_& pb, const PMRect_& nbox, const cstring& mess)
{
	const PMReal rl = nbox.left < pb.left ? pb.left - nbox.left + 10.0 : PMReal(0.0);
	const PMReal rt = nbox.top < pb.top ? pb.top - nbox.top + 10.0 : PMReal(0.0);
	const PMReal rr = pb.right < nbox.right ? nbox.right - pb.right + 10.0 : PMReal(0.0);
	const PMReal rb = pb.bottom < nbox.bottom ? nbox.bottom - pb.bottom + 10.0 : PMReal(0.0);
	const PMReal rx = rl > rr ? rl : rr;
	const PMReal ry = rt > rb ? rt : rb;
	if (!mess.empty()) {
		wlog("# %s\n", mess.c_str());
		wlog("#\tFrame bbox\t\t\t");
		wlog(nbox);
		wlog("\n");
		wlog("#\tOld paste board bbox\t");
		wlog(pb);
		wlog("\n");
		wlog("#\tNew paste board size\t");
		wlog(PMPoint(pb.Width() + 2.0 * rx, pb.Height() + 2.0 * ry));
		wlog("\n");
	}
	return PMPoint(rx, ry);
}

// --- moves and resizes ---

ErrorCode FramePolicyUtils::FrameMoveTo(const UIDRef& frameRef, const UIDRef&, const PMPoint& pt)
{
	if (!frameRef)
		return -1;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return kItemEmptyErr;
	// A named local, so it lasts until the method returns and covers the move; an unnamed
	// temporary would end at once.
	const frame::lock_saver unlocked(frameRef);
	const PMRect_ stroke = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMRect_ outer = item->get_bbox(chierarchy::kOuterPath, nullptr);
	// pt names the corner of the outer path, so the offset between outer and stroke path is taken
	// off. With outer left 98, stroke left 100 and pt.x 50, MoveTo gets 52.
	item->MoveTo(PMPoint(pt.x - (outer.left - stroke.left), pt.y - (outer.top - stroke.top)));
	return 0;
}

ErrorCode FramePolicyUtils::FrameMoveToPage(const UIDRef& frameRef, const UIDRef& pageRef)
{
	if (!frameRef || !pageRef)
		return -1;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	cdocument* doc = document_of(pageRef);
	if (!page || !doc)
		return -1;
	const int32 num = doc->get_page_num(page);
	if (num < 0)
		return -1;
	const frame::lock_saver unlocked(frameRef);
	return itemlist::move_items_to(UIDList(frameRef), DBL_MIN, DBL_MIN, num);
}

ErrorCode FramePolicyUtils::FrameResize(const UIDRef& frameRef, const UIDRef& pageRef, const PMPoint& size,
	PMRect_::ReferencePointPosition refPoint, int32 space)
{
	FramePolicyUtils* fpu = Get();
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	const PMReal rotation = fpu->GetFrameRotation(frameRef);
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	const int uid = static_cast<int>(frameRef.fUID.uid);
	// A missing tag goes first and is returned as an error. A bad size is only recorded with
	// AddError and answered with 0, so a chain walk carries on with its other frames.
	if (size.x <= 0.0 || size.y <= 0.0 || !tag) {
		if (!tag)
			return kTagAttributesErr;
		wlog("# Wrong size for frame %d : %f x %f\n", uid, ToDouble(size.x), ToDouble(size.y));
		wlog("# ");
		wlog(fpu->GetFrameRect(frameRef, pageRef));
		wlog("\n");
		fpu->AddError(frameRef, kSizeErr);
		return 0;
	}
	// Rotated frames pass only with kInnerSpace, the value resize_held_child hands over for them.
	// Otherwise the error is recorded and 0 returned, as for a bad size.
	if (rotation != 0.0 && space != kInnerSpace) {
		wlog("# Cannot resize rotated frame %d.\n", uid);
		wlog("# ");
		wlog(fpu->GetFrameRect(frameRef, pageRef));
		wlog("\n");
		fpu->AddError(frameRef, kRotateFrameCmdErr);
		return 0;
	}
	// Folds the rotation so that only angles above 180 come out positive, apart from 180 itself:
	// 270 becomes 90, 90 becomes -90, 180 stays.
	double a = ToDouble(item->get_rotate());
	if (a > 180.0)
		a = 360.0 - a;
	else if (a > 0.0 && a < 180.0)
		a = -a;
	using R = PMRect_;
	R::ReferencePointPosition rp = refPoint;
	// Steps clockwise through the corners and wraps, so bottom left plus one is top left.
	// Reference points that are not corners come back unchanged.
	const auto turn = [](R::ReferencePointPosition p, int steps) {
		const R::ReferencePointPosition ring[4] = {R::kTopLeftReferencePoint, R::kTopRightReferencePoint,
			R::kBottomRightReferencePoint, R::kBottomLeftReferencePoint};
		for (int i = 0; i < 4; ++i) {
			if (ring[i] == p)
				return ring[(i + steps) % 4];
		}
		return p;
	};
	// Holds for rotations above 180 up to 270, which shift the fixed corner by one; 180 shifts it
	// by two. At 300 the folded angle is 60 and the corner stays.
	if (a >= 90.0 && a < 180.0)
		rp = turn(rp, 1);
	else if (a == 180.0)
		rp = turn(rp, 2);
	const frame::lock_saver unlocked(frameRef);
	// Read before the resize so that the image can be put back at its old position afterwards.
	const PMRect_ img = fpu->GetImageRect(frameRef);
	ErrorCode r = item->resize(size, rp);
	// The content test matters: SetImagePos answers -1 for a frame without an image, which would
	// turn a good resize into a failure.
	if (r == 0 && fpu->GetGraphicContent(frameRef))
		r = fpu->SetImagePos(frameRef, img.LeftTop());
	return r;
}

// --- the image in a frame ---

UIDRef FramePolicyUtils::GetGraphicContent(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item && item->fImageData ? item->fImageData->fUIDRef : UIDRef();
}

PMRect_ FramePolicyUtils::GetImageRect(const UIDRef& frameRef) { return framepolicy_image_rect(frameRef); }

PMPoint FramePolicyUtils::GetImagePos(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item && item->fImageData ? item->fImageData->get_pos() : PMPoint(0.0, 0.0);
}

PMPoint FramePolicyUtils::GetImageScale(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	// Without an image the scale is 1, the neutral factor, not 0.
	return item && item->fImageData ? item->fImageData->get_scale() : PMPoint(1.0, 1.0);
}

ErrorCode FramePolicyUtils::SetImagePos(const UIDRef& frameRef, const PMPoint& pt)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item || !item->fImageData)
		return -1;
	item->fImageData->set_pos(pt);
	return 0;
}

// --- distances ---

ErrorCode FramePolicyUtils::GetDistance(const UIDRef& a, const UIDRef& b, const UIDRef& pageRef, int32 sideA,
	int32 sideB, PMReal& dist, bool white, OffscreenData* off_data)
{
	FramePolicyUtils* fpu = Get();
	if (!a || !b)
		return kFrameNotFoundErr;
	if (sideA < 0 || sideA > 8 || sideB < 0 || sideB > 8)
		return -1;
	// With off_data the boxes come from there instead of the document, and one without width means
	// the frame is not known there.
	PMRect_ ra = off_data ? off_data->GetBBox(a) : fpu->GetFrameRect(a, pageRef);
	if (off_data && ra.Width() <= 0.0)
		return kFrameNotFoundErr;
	// Only the first frame is replaced by its image; b is measured by its frame box. The image
	// rectangle is read from the document even when off_data supplies the boxes.
	if (white && fpu->GetGraphicContent(a))
		ra = image_on(ra, fpu->GetImageRect(a));
	PMRect_ rb = off_data ? off_data->GetBBox(b) : fpu->GetFrameRect(b, pageRef);
	if (off_data && rb.Width() <= 0.0)
		return kFrameNotFoundErr;
	// The reference points come from the measured boxes; the edges of a
	// plain chain from the boxes as they stand.
	PMPoint pa = point_of(ra, sideA), pb = point_of(rb, sideB);
	if (!white && !off_data) {
		ra = frame::get_bbox(a, 2);
		rb = frame::get_bbox(b, 2);
	}
	// Only the edge sides 4 to 7 are taken again; the other sides keep the points computed above.
	if (sideA >= 4 && sideA <= 7)
		pa = point_of(ra, sideA);
	if (sideB >= 4 && sideB <= 7)
		pb = point_of(rb, sideB);
	dist = sideA == 4 || sideA == 6 ? pb.x - pa.x : pb.y - pa.y;
	return 0;
}

ErrorCode FramePolicyUtils::GetDistance(const UIDRef& a, const UIDRef& b, BBoxes* boxes, int32 sideA, int32 sideB,
	PMReal& dist, bool white)
{
	if (!a || !b || !boxes)
		return kFrameNotFoundErr;
	if (sideA < 0 || sideA > 8 || sideB < 0 || sideB > 8)
		return -1;
	PMRect_ ra, rb;
	if (const ErrorCode r = boxes->GetBBox(a, ra))
		return r;
	// Whether there is an image is asked of the document, but its rectangle comes from the stored
	// boxes, like both frame boxes.
	if (white && Get()->GetGraphicContent(a)) {
		PMRect_ img;
		if (const ErrorCode r = boxes->GetImageBox(a, img))
			return r;
		ra = image_on(ra, img);
	}
	if (const ErrorCode r = boxes->GetBBox(b, rb))
		return r;
	dist = distance_of(ra, rb, sideA, sideB);
	return 0;
}

// Tells whether the side across from the moved one is held, so that moving alone would break that
// hold. A child moved by its left side (6) with a pin or main parent on its right (4) must change
// its width too.
bool FramePolicyUtils::FrameNeedsResize(const UIDRef& frameRef, int32 side)
{
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag)
		return false;
	int32 opposite = -1;
	switch (side) {
	case 6: opposite = 4; break;
	case 7: opposite = 5; break;
	case 4: opposite = 6; break;
	case 5: opposite = 7; break;
	default: return false;
	}
	if (tag->GetPin(opposite))
		return true;
	// Slot -1 is the main parent; a side held by alternates alone does not count here.
	const FramePolicyTagData::Chain* parent = tag->ReadParent(opposite, -1);
	return parent && parent->dest_uid.uid != 0;
}

bool FramePolicyUtils::FrameIsIndependent(const UIDRef& frameRef, const UIDList* frames)
{
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag)
		return false;
	for (int32 side : {6, 7, 4, 5}) {
		const FramePolicyTagData::Chain* parent = tag->ReadParent(side, -1);
		// With a list given, only parents inside it bind the frame: one whose sole parent is
		// elsewhere is independent. Pins are not looked at, and a frame without a tag has already
		// been answered with false.
		if (parent && parent->dest_uid.uid != 0 && (!frames || frames->Location(parent->dest_uid) != -1))
			return false;
	}
	return true;
}
