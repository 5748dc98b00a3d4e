// The frame-policy engine: the singleton, its working data, the three
// policy applications, the nails, the distances of a magnet, overlaps and
// policy errors (see framepolicyutils.h).

#include "layoutrules/fp_internal.h"
#include "layoutrules/framepolicyutils.h"

#include <cmath>

#include "base/corestate.h"
#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"

namespace framepolicy {
bool gMyDocObserverStateForGeometry = true;
}  // namespace framepolicy

using framepolicy::geometry_guard;
using namespace framepolicy;
using Chain = FramePolicyTagData::Chain;

namespace {

// get(tag) of the frame's frame-policy tag into out: 0, or -1 (out as it
// was) when the frame has no tag.
template <typename T, typename Get>
ErrorCode tag_value(const UIDRef& frame, T& out, Get get)
{
	IFramePolicyTag* tag = framepolicy_tag(frame);
	if (!tag)
		return -1;
	out = get(*tag);
	return 0;
}

}  // namespace

FramePolicyUtils* FramePolicyUtils::framePolicyUtils = nullptr;
FramePolicyUtils::scripts FramePolicyUtils::stScripts;
bool FramePolicyUtils::stPageOberverArmed = true;
bool FramePolicyUtils::stKeepDistances = false;

FramePolicyUtils* FramePolicyUtils::Get()
{
	if (!framePolicyUtils)
		framePolicyUtils = new FramePolicyUtils();
	return framePolicyUtils;
}

void FramePolicyUtils::Release()
{
	// The next Get() builds a new engine, so pointers to the old one must not be kept across this
	// call.
	delete framePolicyUtils;
	framePolicyUtils = nullptr;
}

FramePolicyUtils::FramePolicyUtils() = default;

FramePolicyUtils::~FramePolicyUtils()
{
	// The scripts are static and would outlive the engine if they were not cleared here.
	stScripts.clear(true);
	// clear() does nothing while the data is locked, so the lock has to go first.
	fData.fLocked = false;
	fData.clear();
}

// --- working data ---

void FramePolicyUtils::Data::clear()
{
	// The policy applications call clear() on their way out; the lock lets the page sizes and
	// document survive that.
	if (fLocked)
		return;
	fNewDoc = UIDRef();
	fOldPageSize = PMPoint(0.0, 0.0);
	fNewPageSize = PMPoint(0.0, 0.0);
	fLastResize = PMPoint(0.0, 0.0);
	fCurrentPage = 0;
	fHasFacingPages = true;
	fPasteboard = PMRect_(0.0, 0.0, 0.0, 0.0);
}

void FramePolicyUtils::Data::set_newdocref(const UIDRef& docRef)
{
	fNewDoc = docRef;
	// The flag follows the document's pages per spread; if no document is found, the earlier value
	// stays.
	if (docRef && docRef.fDB && docRef.fDB->get_document())
		fHasFacingPages = docRef.fDB->get_document()->fPagesPerSpread > 1;
}

ErrorCode FramePolicyUtils::BBoxes::GetBBox(const UIDRef& frame, PMRect_& r) const
{
	// The before values are kept in the tag of each frame, so the getters of BBoxes read them
	// there. A frame without a tag gives -1.
	return tag_value(frame, r, [](IFramePolicyTag& t) { return t.GetBBoxBefore(); });
}

ErrorCode FramePolicyUtils::BBoxes::GetImageBox(const UIDRef& frame, PMRect_& r) const
{
	return tag_value(frame, r, [](IFramePolicyTag& t) { return t.GetImageBoxBefore(); });
}

ErrorCode FramePolicyUtils::BBoxes::GetImageScale(const UIDRef& frame, PMPoint& p) const
{
	return tag_value(frame, p, [](IFramePolicyTag& t) { return t.GetImageScaleBefore(); });
}

ErrorCode FramePolicyUtils::BBoxes::GetPage(const UIDRef& frame, int32& page) const
{
	return tag_value(frame, page, [](IFramePolicyTag& t) { return t.GetPageBefore(); });
}

bool FramePolicyUtils::BBoxes::GetLocked(const UIDRef& frame) const
{
	IFramePolicyTag* tag = framepolicy_tag(frame);
	// A frame without a tag counts as not locked.
	return tag && tag->GetLockedBefore() != 0;
}

// --- small helpers of the module ---

int32 sgn(const PMReal& v) { return v > 0.0 ? 1 : v < 0.0 ? -1 : 0; }

bool OnInvisibleLayer(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	// A frame without a layer, or with one the document does not know, is treated as visible, so
	// it still takes part in the overlap checks.
	if (!item || item->GetLayerUID().uid == 0)
		return false;
	cdocument* doc = frameRef.fDB->get_document();
	const clayer* layer = doc ? doc->find_layer(item->GetLayerUID(), nullptr) : nullptr;
	return layer && !layer->IsVisible();
}

// --- anchors ---

int32 FramePolicyUtils::GetAnchorIndex(const PMPoint& inPoint, const PMRect_& bounds, InterfacePtr<chierarchy> pageItem)
{
	const PMReal w = bounds.Width() / 3.0, h = bounds.Height() / 3.0;
	// The bounds are cut into a grid of nine cells, and the outer eight are tried in pin order:
	// corners 0 to 3, then sides 4 to 7. Example: in bounds of 90 x 90 at the origin, the point
	// (80, 45) lies in the cell 60..90 by 30..60, which is index 4, the right side. The middle
	// cell has no entry and gives -1, unless a handle is hit.
	const PMPoint offsets[8] = {PMPoint(0.0, 2.0 * h), PMPoint(2.0 * w, 2.0 * h), PMPoint(2.0 * w, 0.0),
		PMPoint(0.0, 0.0), PMPoint(2.0 * w, h), PMPoint(w, 2.0 * h), PMPoint(0.0, h), PMPoint(w, 0.0)};
	for (int32 i = 0; i < 8; ++i) {
		const PMReal l = bounds.left + offsets[i].x, t = bounds.top + offsets[i].y;
		if (PMRect_(l, t, l + w, t + h).PointIn(inPoint))
			return i;
		if (Get()->HitTestOneHandle(inPoint, bounds.GetPoint(PMRect_::IndexToPointIndex(i)), pageItem))
			return i;
	}
	return -1;
}

// --- policy for a list of frames ---

ErrorCode FramePolicyUtils::ApplyPolicy(UIDList* frames, bool doActions, bool doActionsWhileBuilding)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	fpu->fData.clear();
	// Every exit from here on goes through done, so the document and sizes of this call do not
	// leak into the next one.
	const auto done = [fpu](ErrorCode r) {
		fpu->fData.clear();
		return r;
	};
	if (!frames || !frames->GetDataBase())
		return done(kNoFrameListErr);
	if (frames->IsEmpty())
		return done(0);
	IDataBase* db = frames->GetDataBase();
	fpu->fData.set_newdocref(UIDRef(db, db->GetRootUID()));
	// Taken before any action or magnet runs, because the original distances are measured on the
	// boxes as they were.
	if (const ErrorCode r = fpu->get_bboxes(&fpu->fData.fBBoxes, frames, UIDRef(), -1, true))
		return done(r);
	const int32 n = frames->Length();
	if (doActions) {
		// The tags of all frames are checked in a pass of their own, so a missing tag ends the
		// call before any action has changed a frame.
		for (int32 i = 0; i < n; ++i) {
			const UIDRef f = frames->GetRef(i);
			if (!framepolicy_tag(f))
				return done(kTagAttributesErr);
			fpu->ClearErrors(f);
		}
		for (int32 i = 0; i < n; ++i) {
			const UIDRef f = frames->GetRef(i);
			// The page is set up anew for each frame, since the list may span several pages; a
			// frame without a page is skipped.
			if (fpu->InitPageGlobals(f)) {
				if (const ErrorCode r = fpu->ApplyActions(f, kActionBefore, -1))
					return done(r);
			}
		}
	}
	fpu->repair_chains(frames);
	ErrorCode result = 0;
	for (int32 i = 0; i < n && result == 0; ++i) {
		const UIDRef f = frames->GetRef(i);
		const UIDRef page = fpu->InitPageGlobals(f);
		// Chains are started at independent frames only, judged within this list.
		if (page && fpu->FrameIsIndependent(f, frames)) {
			FramePolicyTagData::Chains chains;
			result = fpu->ApplyChains(f, page, &chains, 1, true, false, nullptr);
			chains.clear(false);
		}
	}
	if (result == 0 && (doActions || doActionsWhileBuilding)) {
		for (int32 i = 0; i < n && result == 0; ++i) {
			const UIDRef f = frames->GetRef(i);
			if (!fpu->InitPageGlobals(f))
				continue;
			if (doActions)
				result = fpu->ApplyActions(f, kActionAfter, -1);
			if (result == 0 && doActionsWhileBuilding)
				result = fpu->ApplyActions(f, kActionWhileBuild, -1);
		}
	}
	// Actions may succeed and still leave errors in a tag, which turns the result into -1. This is
	// asked only with doActions, because only then were old errors cleared at the start.
	if (result == 0 && doActions) {
		for (int32 i = 0; i < n; ++i) {
			IFramePolicyTag* tag = framepolicy_tag(frames->GetRef(i));
			if (tag && tag->CountErrors() > 0) {
				result = -1;
				break;
			}
		}
	}
	return done(result);
}

// --- policy for one page ---

void FramePolicyUtils::collect_overlaps(const UIDRef& docRef, const UIDRef& pageRef, idlist& out)
{
	UIDList all(docRef.fDB);
	if (Get()->GetFramesOfPage(docRef, pageRef, all, false, 1, true, 1) != 0)
		return;
	for (int32 i = 0; i < all.Length(); ++i) {
		const UIDRef a = all.GetRef(i);
		if (OnInvisibleLayer(a))
			continue;
		const PMRect_ ra = frame::get_bbox(a, 2);
		for (int32 j = 0; j < all.Length(); ++j) {
			const UIDRef b = all.GetRef(j);
			if (i == j || OnInvisibleLayer(b))
				continue;
			const PMRect_ cut = Intersection(ra, frame::get_bbox(b, 2));
			// Each overlap is entered in both directions, as (a, b) and (b, a), so two lists can
			// be compared without regard to the order of the frames. Touching edges do not count.
			if (cut.Width() > 0.0 && cut.Height() > 0.0)
				out.insert(new idtype(a.fUID.uid, b.fUID.uid, 0, ""));
		}
	}
}

ErrorCode FramePolicyUtils::ApplyPolicy(const UIDRef& docRef, int32 pg, UIDList* pageFrames)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	if (!docRef) {
		wlog("# Document not found\n");
		return kDocNotFoundErr;
	}
	const UIDRef page = fpu->GetPageRef(docRef, pg);
	if (!page) {
		wlog("# Page not found : %d\n", static_cast<int>(pg));
		return kPageNotFoundErr;
	}
	UIDList frames(docRef.fDB);
	// A given list limits which frames are processed; the overlap check still looks at the page as
	// a whole.
	if (pageFrames) {
		frames = *pageFrames;
	} else if (const ErrorCode r = fpu->GetFramesOfPage(docRef, page, frames, false, 1, false, 0)) {
		wlog("Cannot get frames of page %d\n", static_cast<int>(pg));
		return r;
	}
	const int32 n = frames.Length();
	for (int32 i = 0; i < n; ++i) {
		if (framepolicy_tag(frames.GetRef(i)))
			fpu->ClearErrors(frames.GetRef(i));
	}
	idlist before, after;
	const bool overlaps = fpu->GetCheckOverlaps(docRef);
	// The overlaps have to be recorded before the first action moves anything, as the final check
	// compares against them.
	if (overlaps)
		collect_overlaps(docRef, page, before);
	ErrorCode result = 0;
	// Runs one step over the frames and stops at the first failure, logging the frame. The result
	// is shared, so a failure also keeps the later phases from starting.
	const auto phase = [&](const char* message, const auto& step) {
		for (int32 i = 0; i < n && result == 0; ++i) {
			const UIDRef f = frames.GetRef(i);
			result = step(f);
			if (result != 0)
				wlog(message, uid_of(f));
		}
	};
	phase("# Error while executing before-actions of frame %d\n",
		[&](const UIDRef& f) { return fpu->ApplyActions(f, kActionBefore, -1); });
	// Nails are finished for the whole list before the first magnet runs, so the chains start from
	// frames that already stand in their nailed places.
	if (result == 0)
		phase("# Error while applying nails of frame %d\n", [&](const UIDRef& f) { return fpu->ApplyPins(f, page); });
	if (result == 0) {
		fpu->repair_chains(&frames);
		phase("# Error while applying magnet of frame %d\n", [&](const UIDRef& f) -> ErrorCode {
			if (!fpu->FrameIsIndependent(f, nullptr))
				return 0;
			FramePolicyTagData::Chains chains;
			const ErrorCode r = fpu->ApplyChains(f, page, &chains, 1, false, true, nullptr);
			chains.clear(false);
			return r;
		});
	}
	if (result == 0)
		phase("# Error while executing after-actions of frame %d\n",
			[&](const UIDRef& f) { return fpu->ApplyActions(f, kActionAfter, -1); });
	if (result == 0 && overlaps) {
		collect_overlaps(docRef, page, after);
		// Reports the pairs of one list that the other lacks. Called both ways, it marks overlaps
		// that appeared as well as those that vanished: with 1-2 before and 1-3 after, frames 1, 2
		// and 3 all get kOverlapErr. The errors go to the tags and leave the result at 0. The
		// inner walk restarts the cursor of other, so the two lists must be different objects.
		const auto report = [fpu, &docRef](idlist& from, idlist& other) {
			for (idtype* p = from.first(); p; p = from.next()) {
				bool found = false;
				for (idtype* q = other.first(); q && !found; q = other.next())
					found = *p == *q;
				if (!found) {
					fpu->AddError(UIDRef(docRef.fDB, UID(p->l1)), kOverlapErr);
					fpu->AddError(UIDRef(docRef.fDB, UID(p->l2)), kOverlapErr);
				}
			}
		};
		report(after, before);
		report(before, after);
	}
	before.clear(true);
	after.clear(true);
	return result;
}

// --- policy for a new page size ---

ErrorCode FramePolicyUtils::ApplyPolicy(const UIDRef& srcDocRef, const cstring& destPath, const PMReal& pageWidth,
	const PMReal& pageHeight, bool resetData, bool adaptSelf, bool)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	// Without resetData the old page size and the boxes of an earlier call stay in use, and
	// nothing is cleared at the end either.
	if (resetData)
		fpu->fData.clear();
	const auto done = [fpu, resetData](ErrorCode r) {
		if (resetData)
			fpu->fData.clear();
		return r;
	};
	UIDRef source = srcDocRef;
	if (!source) {
		if (cdocument* front = GetFrontDocument())
			source = front->fUIDRef;
	}
	if (!source) {
		wlog("# No front document found\n");
		return done(kDocNotFoundErr);
	}
	// Set after the clear above, which would have reset it to zero.
	fpu->fData.fNewPageSize = PMPoint(pageWidth, pageHeight);
	if (resetData) {
		// The old size and the boxes have to be read before SetPageSize changes the document.
		if (fpu->GetPageSize(source, fpu->fData.fOldPageSize, kPageSizeFromDoc) != 0) {
			wlog("# Cannot get old page size\n");
			return done(-1);
		}
		if (fpu->get_bboxes(&fpu->fData.fBBoxes, source) != 0) {
			wlog("# Cannot get current frame bounding boxes.\n");
			return done(-1);
		}
	}
	UIDRef target = source;
	if (adaptSelf) {
		fpu->fData.set_newdocref(target);
	} else if (fpu->DuplicateDocument(source, destPath) != 0) {
		wlog("# Error while creating dest file.\n");
		return done(-1);
	}
	if (fpu->SetPageSize(target, pageWidth, pageHeight) != 0) {
		wlog("# Cannot set new page size.\n");
		return done(-1);
	}
	// No command sequences in this system: the step runs without one.
	timer_data* td = new timer_data{&FramePolicyUtils::DocumentPageSizeChanged, target, fpu->fData.fOldPageSize,
		nullptr, false};
	// The step is called directly, so it has finished before done() clears the working data.
	td->func_ptr(td);
	delete td;
	return done(0);
}

// --- nails ---

ErrorCode FramePolicyUtils::ApplyPins(const UIDRef& frameRef, const UIDRef& pageRef)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	if (!frameRef) {
		wlog("# Frame %d not found.\n", uid_of(frameRef));
		return kFrameNotFoundErr;
	}
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag) {
		wlog("# Adapter data of frame %d not found .\n", uid_of(frameRef));
		return kTagAttributesErr;
	}
	PMRect_ B;
	// B is the frame's box before the change, from which the nails derive their targets. C, read
	// anew in each step, is where the frame stands after the nails already applied.
	if (const ErrorCode r = fpu->fData.fBBoxes.GetBBox(frameRef, B)) {
		wlog("# Bounding box of frame %d not found\n", uid_of(frameRef));
		return r;
	}
	const PMReal W = fpu->fData.fOldPageSize.x, H = fpu->fData.fOldPageSize.y;
	const PMReal W2 = fpu->fData.fNewPageSize.x, H2 = fpu->fData.fNewPageSize.y;
	const PMRect_ R0 = fpu->GetFrameRect(frameRef, pageRef);
	bool moved = false, resized = false;
	const auto pin = [tag](int32 i) { return tag->GetPin(i) != 0; };
	const auto percent = [tag](int32 i) { return tag->GetPinType(i) == FramePolicyTagData::kPercentNail; };

	// The spread test.
	bool spread = false;
	{
		// The frame is tried at its old position: if it reached past the right edge of the old
		// page in a document with facing pages, and a page exists at the index asked for, the
		// frame is taken to span the spread.
		PMRect_ moved0 = R0;
		moved0.MoveTo(B.left, B.top);
		if (moved0.right > W && fpu->fData.get_hasfacingpages()) {
			int32 n = 0;
			fpu->GetPageRef(frameRef, &n);
			const cpage* p = dynamic_cast<const cpage*>(pageRef.get_data());
			const bool right = p && p->get_pagetype() == kRightPage;
			spread = static_cast<bool>(fpu->GetPageRef(UIDRef(frameRef.fDB, frameRef.fDB->GetRootUID()), right ? n - 2 : n));
		}
	}
	if (pin(6)) {
		PMReal x = B.left;
		// A frame starting at or beyond the old page width moves along with the growth of the
		// page: from 200 to 250, a left edge at 210 goes to 260. A percent nail scales instead, so
		// 40 goes to 50.
		if (B.left >= W)
			x = x + (W2 - W);
		if (percent(6))
			x = B.left * W2 / W;
		const PMRect_ C = fpu->GetFrameRect(frameRef, pageRef);
		if (const ErrorCode r = fpu->FrameMoveTo(frameRef, pageRef, PMPoint(x, C.top))) {
			wlog("# Left nail failed for fraame %d.\n", uid_of(frameRef));
			return r;
		}
		moved = true;
	}
	if (pin(7)) {
		const PMReal y = percent(7) ? B.top * H2 / H : B.top;
		const PMRect_ C = fpu->GetFrameRect(frameRef, pageRef);
		if (const ErrorCode r = fpu->FrameMoveTo(frameRef, pageRef, PMPoint(C.left, y))) {
			wlog("# Top nail failed for frame %d.\n", uid_of(frameRef));
			return r;
		}
		moved = true;
	}
	// The unrotated size of the frame (real-size bounds); false without
	// page-item geometry.
	const auto real_size = [&](PMReal& w, PMReal& h, ErrorCode& err) {
		if (!frame::page_item(frameRef))
			return false;
		PMReal l, t, r, b;
		err = frame::bbox(frameRef, l, t, r, b, false, Geometry::kRealSizeBounds, false);
		w = r - l;
		h = b - t;
		return true;
	};
	// Side nails 4 (right, horizontal) and 5 (bottom, vertical).
	const auto side_nail = [&](bool horizontal) -> ErrorCode {
		const int32 p = horizontal ? 4 : 5, anchorPin = horizontal ? 6 : 7;
		const PMRect_ C = fpu->GetFrameRect(frameRef, pageRef);
		const PMReal a = fpu->GetFrameRotation(frameRef);
		PMReal w, h;
		ErrorCode err = 0;
		if (!real_size(w, h, err))
			return 1;  // no geometry: ends the call with 0
		if (err)
			return err;
		const PMReal old = horizontal ? W : H, now = horizontal ? W2 : H2;
		// The distance from the frame to the page edge, which a plain nail keeps and a percent
		// nail scales. Example: from width 200 to 300 with the right edge at 180, d is 20 and the
		// edge ends at 280; as a percent nail d2 is 30 and it ends at 270.
		const PMReal d = horizontal ? W - B.right : H - B.bottom;
		const PMReal d2 = percent(p) ? d * now / old : d;
		// A frame across the spread has two growing pages to its left edge's right, so the growth
		// is added once more. From 200 to 250 with a right edge at 380, d is -180 and the edge
		// goes to 250 + 180 + 50 = 480, again 20 short of the end of the spread.
		const PMReal extra = horizontal && !percent(p) && spread ? now - old : PMReal(0.0);
		const char* message = horizontal ? "# Right nail failed for frame %d.\n" : "# Bottom nail failed for frame %d.\n";
		ErrorCode r = 0;
		// With no nail on the opposite side the frame moves and keeps its size; with one, that
		// side is already in place and the frame is stretched or shrunk.
		if (!pin(anchorPin)) {
			const PMPoint to = horizontal ? PMPoint(now - d2 - C.Width() + extra, C.top)
										  : PMPoint(C.left, now - d2 - C.Height());
			r = fpu->FrameMoveTo(frameRef, pageRef, to);
		} else {
			const bool crossBoth = horizontal ? pin(7) && pin(5) : pin(6) && pin(4);
			PMPoint size;
			int32 space = 0;
			// For a rotated frame the size is that of the unrotated frame, passed with space 2;
			// sizes of the page rectangle go with 0. Nails on both sides of the other direction
			// lead to the page rectangle as well.
			if (a != 0.0 && !crossBoth) {
				space = 2;
				if (percent(p)) {
					PMMatrix m;
					m.Rotate(a);
					PMRect_ rr(0.0, 0.0, w, h);
					m.Transform(&rr);
					// e is half of what the rotation adds to the bounds. Example: a real width of
					// 100 with rotated bounds of 140 gives e = 20, so a box from 10 to 150 holds
					// the frame from 30 to 130. On a page 1.5 times as wide the new width is 130 *
					// 1.5 - 30 = 165.
					const PMReal e = ((horizontal ? rr.Width() : rr.Height()) - (horizontal ? w : h)) / 2.0;
					const PMReal lo = (horizontal ? B.left : B.top) + e, hi = (horizontal ? B.right : B.bottom) - e;
					size = horizontal ? PMPoint(hi * now / old - lo, h) : PMPoint(w, hi * now / old - lo);
				} else {
					size = horizontal ? PMPoint(w + now - old + extra, h) : PMPoint(w, h + now - old);
				}
			} else {
				// C.left and C.top are final here, because the left and top nails ran first.
				size = horizontal ? PMPoint(now - d2 - C.left + extra, C.Height()) : PMPoint(C.Width(), now - d2 - C.top);
			}
			r = fpu->FrameResize(frameRef, pageRef, size, PMRect_::kTopLeftReferencePoint, space);
		}
		if (r != 0) {
			wlog(message, uid_of(frameRef));
			return r;
		}
		(pin(anchorPin) ? resized : moved) = true;
		return 0;
	};
	for (const bool horizontal : {true, false}) {
		if (!pin(horizontal ? 4 : 5))
			continue;
		const ErrorCode r = side_nail(horizontal);
		// The value 1 is a signal between side_nail and this loop and does not reach the caller.
		if (r == 1)
			return 0;
		if (r)
			return r;
	}
	if (pin(3) || pin(2) || pin(1) || pin(0)) {
		const PMReal a = fpu->GetFrameRotation(frameRef);
		PMRect_ R = fpu->GetFrameRect(frameRef, pageRef);
		PMReal w, h;
		ErrorCode err = 0;
		if (!real_size(w, h, err))
			return 0;
		if (err)
			return err;
		if (a != 0.0)
			R = PMRect_(0.0, 0.0, w, h);
		PMReal gw, gh, pw, ph;
		if (percent(0) || percent(1) || percent(2) || percent(3)) {
			// With a percent corner the frame grows in proportion to the page, otherwise by the
			// full page growth. From width 200 to 300, a frame of 80 grows by 40 or by 100.
			gw = W2 * R.Width() / W - R.Width();
			gh = H2 * R.Height() / H - R.Height();
			pw = W2 - W;
			ph = H2 - H;
		} else {
			gw = pw = W2 - W;
			gh = ph = H2 - H;
		}
		// When both directions shrink, the signs are turned so that the comparison below is about
		// the amount of change.
		if (pw < 0.0 && ph < 0.0) {
			pw = -pw;
			ph = -ph;
		}
		// Chooses the direction that sets the scale; both sides then use it, so the proportions
		// stay. Example with plain corners: the page grows by 100 in width and 30 in height, the
		// frame is 100 x 50. With prefer-max the width decides, the scale is 2 and the result 200
		// x 100. Without it the height decides, giving 80 / 50 = 1.6 and 160 x 80. Equal changes
		// use the height.
		const bool widthForm = tag->GetEdgeNailPerferMax() ? pw > ph : pw < ph;
		const PMReal scale = widthForm ? (R.Width() + gw) / R.Width() : (R.Height() + gh) / R.Height();
		if (const ErrorCode r = fpu->FrameResize(frameRef, pageRef, PMPoint(R.Width() * scale, R.Height() * scale),
				PMRect_::kTopLeftReferencePoint, a == 0.0 ? 0 : 2)) {
			wlog(" # Edge resizing failed for frame %d.\n", uid_of(frameRef));
			return r;
		}
		resized = true;
	}
	if (moved || resized) {
		// The rectangle from before the nails has to be in place when the action runs. One action
		// type runs per call, and a resize outranks a move.
		fpu->fData.fLastRect = R0;
		if (const ErrorCode r = fpu->ApplyActions(frameRef, resized ? kActionAfterResize : kActionAfterMove, -1)) {
			wlog("# After resize action failed for frame %d.\n", uid_of(frameRef));
			return r;
		}
	}
	return 0;
}

// --- distances of a magnet ---

ErrorCode FramePolicyUtils::GetDistances(PMReal& org_dist, PMReal& cur_dist, const UIDRef& frameRef,
	const UIDRef& childRef, const UIDRef& pageRef, Chain* chain, bool useStoredDist, OffscreenData* off_data)
{
	FramePolicyUtils* fpu = Get();
	org_dist = 0.0;
	cur_dist = 0.0;
	if (!chain)
		return -1;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag) {
		wlog("# Adapterdata of frame %d not found.\n", uid_of(frameRef));
		return kTagAttributesErr;
	}
	// The original distance is either the one stored in the chain's tag or measured on the before
	// boxes; the current one is measured on the page or, with off_data, on the trial rectangles.
	if (useStoredDist) {
		org_dist = tag->GetDistance(chain);
	} else if (const ErrorCode r = fpu->GetDistance(frameRef, childRef, &fpu->fData.fBBoxes, chain->src_side,
				   chain->dest_side, org_dist, chain->IsWhite())) {
		wlog("# Old frame distance from %d to %d not found.\n", uid_of(frameRef), uid_of(childRef));
		return r;
	}
	if (const ErrorCode r = fpu->GetDistance(frameRef, childRef, pageRef, chain->src_side, chain->dest_side, cur_dist,
			chain->IsWhite(), off_data)) {
		// A distance missing among trial rectangles is returned without a log entry.
		if (!off_data)
			wlog("# New frame distance from %d to %d not found.\n", uid_of(frameRef), uid_of(childRef));
		return r;
	}
	const bool horizontal = chain->src_side == 6 || chain->src_side == 4;
	// The distance of a white magnet follows the scale of the image: from 0.5 to 0.75, a distance
	// of 20 becomes 30. Without the earlier scale or image box it stays as it was. White is tested
	// first, so such a chain is not scaled by the page too.
	if (chain->IsWhite()) {
		PMPoint before;
		PMRect_ ibox;
		if (fpu->fData.fBBoxes.GetImageScale(frameRef, before) == 0 && fpu->fData.fBBoxes.GetImageBox(frameRef, ibox) == 0) {
			const PMPoint now = fpu->GetImageScale(frameRef);
			const PMReal b = horizontal ? before.x : before.y;
			if (b != 0.0)
				org_dist = org_dist * (horizontal ? now.x : now.y) / b;
		}
	} else if (chain->fType == FramePolicyTagData::kPercentMagnet) {
		const PMReal old = horizontal ? fpu->fData.fOldPageSize.x : fpu->fData.fOldPageSize.y;
		// Example: a percent magnet of 20 on a page growing from 200 to 300 becomes 30. An old
		// size of zero leaves the distance unscaled.
		if (old != 0.0)
			org_dist = org_dist * (horizontal ? fpu->fData.fNewPageSize.x : fpu->fData.fNewPageSize.y) / old;
	}
	return 0;
}

// --- errors and overlaps ---

ErrorCode FramePolicyUtils::AddError(const UIDRef& frameRef, ErrorCode code)
{
	if (!frameRef)
		return -1;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	// A null frame and a frame without a tag are told apart by their codes.
	if (!tag)
		return kTagAttributesErr;
	tag->AddError(code);
	return 0;
}

ErrorCode FramePolicyUtils::ClearErrors(const UIDRef& frameRef)
{
	if (!frameRef)
		return -1;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag)
		return kTagAttributesErr;
	tag->ClearErrors();
	return 0;
}

ErrorCode FramePolicyUtils::ResetErrors(const UIDRef& docRef)
{
	FramePolicyUtils* fpu = Get();
	UIDRef doc = docRef;
	if (!doc) {
		if (cdocument* front = GetFrontDocument())
			doc = front->fUIDRef;
	}
	if (!doc)
		return -1;
	// A page whose frames cannot be listed does not stop the others. The value returned is that of
	// the last page found, or -1 if there was none.
	ErrorCode result = -1;
	const int32 n = fpu->GetPageCount(doc);
	for (int32 i = 0; i < n; ++i) {
		const UIDRef page = fpu->GetPageRef(doc, i);
		if (!page)
			continue;
		UIDList frames(doc.fDB);
		result = fpu->GetFramesOfPage(doc, page, frames, false, 1, false, 0);
		if (result != 0)
			continue;
		for (int32 k = 0; k < frames.Length(); ++k) {
			if (framepolicy_tag(frames.GetRef(k)))
				fpu->ClearErrors(frames.GetRef(k));
		}
	}
	return result;
}

ErrorCode FramePolicyUtils::FindOverlaps(const UIDRef& pageRef, const UIDRef& frameRef, const UIDList& frames,
	UIDList& overlapping)
{
	if (OnInvisibleLayer(frameRef))
		return 0;
	// Compares the frames where they stand now. Hits are appended, so entries already in
	// overlapping stay.
	const PMRect_ r = Get()->GetFrameRect(frameRef, pageRef);
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef other = frames.GetRef(i);
		if (other.fUID == frameRef.fUID || OnInvisibleLayer(other))
			continue;
		const PMRect_ cut = Intersection(r, Get()->GetFrameRect(other, pageRef));
		if (cut.Width() > 0.0 && cut.Height() > 0.0)
			overlapping.Append(other.fUID);
	}
	return 0;
}

ErrorCode FramePolicyUtils::FindOverlaps(int32 page, const UIDRef& frameRef, BBoxes* boxes, UIDList& overlapping)
{
	FramePolicyUtils* fpu = Get();
	if (OnInvisibleLayer(frameRef))
		return 0;
	if (!boxes || !frameRef)
		return -1;
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag)
		return -1;
	// Unlike the other form, this one compares the boxes stored before the change, so frames
	// without a tag cannot take part. boxes itself is tested for null and not read.
	const PMRect_ box = tag->GetBBoxBefore();
	const UIDRef doc(frameRef.fDB, frameRef.fDB->GetRootUID());
	const UIDRef pageRef = fpu->GetPageRef(doc, page);
	if (!pageRef)
		return -1;
	UIDList frames(frameRef.fDB);
	if (const ErrorCode r = fpu->GetFramesOfPage(doc, pageRef, frames, false, 1, false, 0))
		return r;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef other = frames.GetRef(i);
		IFramePolicyTag* otherTag = framepolicy_tag(other);
		if (!otherTag || other.fUID == frameRef.fUID || OnInvisibleLayer(other))
			continue;
		const PMRect_ cut = Intersection(box, otherTag->GetBBoxBefore());
		if (cut.Width() > 0.0 && cut.Height() > 0.0)
			overlapping.Append(other.fUID);
	}
	return 0;
}

ErrorCode FramePolicyUtils::no_margins(int32 kind)
{
	IFramePolicyTag* tag = framepolicy_tag(fShownFrameRef);
	if (!tag)
		return -1;
	// Kind 1 means the minimum margins; any other value resets the maximum margins.
	if (kind == 1)
		tag->SetMinMargins(PMRect_(0.0, 0.0, 0.0, 0.0));
	else
		tag->SetMaxMargins(PMRect_(0.0, 0.0, 0.0, 0.0));
	redraw_image(true);
	return 0;
}

ErrorCode FramePolicyUtils::std_margins()
{
	IFramePolicyTag* tag = framepolicy_tag(fShownFrameRef);
	if (!tag)
		return -1;
	PMRect_ m = tag->GetMinMargins();
	const PMRect_ img = GetImageRect(fShownFrameRef);
	const PMRect_ f = GetFrameRect(fShownFrameRef, GetPageRef(fData.fNewDoc, fData.fCurrentPage));
	if (img.Width() == 0.0 || img.Height() == 0.0)
		return -1;
	// The margins are how far the image sticks out of the frame on each side. Example: an image
	// starting at -10 with width 150 in a frame 120 wide gives 10 on the left and -10 + 150 - 120
	// = 20 on the right.
	m.left = -img.left;
	m.top = -img.top;
	m.right = img.left + img.Width() - f.Width();
	m.bottom = img.top + img.Height() - f.Height();
	for (PMReal* v : {&m.left, &m.top, &m.right, &m.bottom}) {
		// An image edge inside the frame would give a negative margin, which becomes 0.
		if (*v < 0.0)
			*v = 0.0;
	}
	tag->SetMinMargins(m);
	redraw_image(true);
	return 0;
}

void FramePolicyUtils::change_refpoint(int32 rp)
{
	if (IFramePolicyTag* tag = framepolicy_tag(fShownFrameRef))
		tag->SetRefPoint(rp);
}

// --- data-pool callbacks ---

ErrorCode FramePolicyUtils::login_action(database*, void*)
{
	load_scripts();
	return 0;
}

ErrorCode FramePolicyUtils::logout_action(database*, void*)
{
	wlog("# Logout action %s\n", "dovant:adjust");
	stScripts.clear(true);
	// The menus and the message are refreshed after the scripts are gone, so that they do not go
	// on showing the old state.
	Get()->update_popup_menus(-1, -1);
	Get()->update_message(cstring());
	return 0;
}

ErrorCode FramePolicyUtils::xmlpath_changed(cstring* newPath, void*)
{
	// A null or empty path counts as a logout; any other path loads the scripts as a login does.
	if (newPath && !newPath->empty())
		return login_action(nullptr, nullptr);
	return logout_action(nullptr, nullptr);
}
