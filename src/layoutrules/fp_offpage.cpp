// Off-page placement: frames stacked in columns on trial rectangles inside
// a target, with the magnets evaluated on those rectangles and never on
// the document (see framepolicyutils.h).

#include "layoutrules/framepolicyservices.h"
#include "layoutrules/framepolicyutils.h"

namespace {

bool intersects(const PMRect_& a, const PMRect_& b)
{
	// Both sides of the cut must be above zero, so frames that merely share an edge do not
	// intersect. With a distance of 0, frames can therefore stand flush against one another.
	const PMRect_ cut = Intersection(a, b);
	return cut.Width() > 0.0 && cut.Height() > 0.0;
}

// The copy of a list, so that walking it leaves the caller's cursor alone.
template <typename Fn>
void each(OffFrames* offs, Fn fn)
{
	// The copy has a cursor of its own but leads to the same OffFrame objects. fn may therefore
	// change the frames, and may start another walk of offs, as place_frames does when it calls
	// is_bottom_most inside a walk.
	OffFrames copy(*offs);
	for (OffFrame* o = copy.first(); o; o = copy.next())
		fn(o);
}

// Whether no other placed frame of the foreground lies beyond off:
// beyond(other's rectangle, off's rectangle).
template <typename Beyond>
bool none_beyond(OffFrame* off, OffFrames* offs, Beyond beyond)
{
	bool none = true;
	each(offs, [&](OffFrame* o) {
		if (o != off && o->placed() && !o->isBackground && beyond(o->r, off->r))
			none = false;
	});
	return none;
}

}  // namespace

// bbox is the trial size that gets scaled during a search, and bbox1 is the size reset_off_frames
// goes back to. Without needClosure neither the closure nor the headline flag is taken from the
// document.
OffFrame::OffFrame(const UIDRef& ref, const PMRect_& iobox, const PMRect_& ibbox, bool irotated, bool needClosure,
	bool iscaled)
	: frameRef(ref), obox(iobox), bbox(ibbox), bbox1(ibbox), rotated(irotated), scaled(iscaled)
{
	if (ref && needClosure) {
		UIDList one(ref);
		closure = IFramePolicyModelServiceUtils::get_closure(&one, true);
		if (IFramePolicyTag* tag = framepolicy_tag(ref))
			isHeadline = tag->IsHeadline() != 0;
	}
}

// get_closure hands its list over to the caller, so the frame that asked for it frees it.
OffFrame::~OffFrame() { delete closure; }

FramePolicyUtils::OffscreenData::~OffscreenData()
{
	// deleteData is set when AddData made the list itself. fix_parent_chains passes false because
	// it lends the list of its caller, which must outlive this object.
	if (data && deleteData) {
		data->clear(true);
		delete data;
	}
	data = nullptr;
}

void FramePolicyUtils::OffscreenData::AddData(const UIDRef& frameRef, const UIDRef& pageRef, bool rotated,
	bool needClosure)
{
	if (!data) {
		data = new OffFrames();
		deleteData = true;
	}
	const PMRect_ box = Get()->GetFrameRect(frameRef, pageRef);
	auto* off = new OffFrame(frameRef, box, box, rotated, needClosure, false);
	// The frame starts at its present place on the page; GetBBox, Moveto and Resize pass over a
	// frame that is not placed().
	off->r = box;
	data->insert(off);
}

bool FramePolicyUtils::OffscreenData::CanChain(const UIDRef& src, const UIDRef& dest) const
{
	return src && dest && framepolicy_tag(src) && framepolicy_tag(dest);
}

OffFrame* FramePolicyUtils::OffscreenData::find(const UIDRef& frameRef) const
{
	if (!data)
		return nullptr;
	OffFrames copy(*data);
	for (OffFrame* o = copy.first(); o; o = copy.next()) {
		if (o->frameRef == frameRef)
			return o;
	}
	return nullptr;
}

PMRect_ FramePolicyUtils::OffscreenData::GetBBox(const UIDRef& frameRef) const
{
	const OffFrame* o = find(frameRef);
	return o && o->placed() ? o->r : PMRect_(0.0, 0.0, 0.0, 0.0);
}

ErrorCode FramePolicyUtils::OffscreenData::Moveto(const UIDRef& frameRef, const PMPoint& pt)
{
	OffFrame* o = find(frameRef);
	if (o && o->placed())
		o->r.MoveTo(pt);
	return 0;
}

ErrorCode FramePolicyUtils::OffscreenData::Resize(const UIDRef& frameRef, const PMPoint& size,
	PMRect_::ReferencePointPosition refPoint)
{
	OffFrame* o = find(frameRef);
	if (!o || !o->placed())
		return 0;
	const PMRect_ old = o->r;
	// The size is first changed with the top left corner held, then the result is shifted so that
	// the reference point returns to its old place. Example: a frame from 0 to 100 narrowed to 60
	// has dw = 40; for a point in the right column it moves to 40..100 and its right edge stays at
	// 100.
	o->r.right = o->r.left + size.x;
	o->r.bottom = o->r.top + size.y;
	const PMRect_ now = o->r;
	const PMReal dh = old.GetHCenter() - now.GetHCenter(), dv = old.GetVCenter() - now.GetVCenter();
	const PMReal dw = old.Width() - now.Width(), dhh = old.Height() - now.Height();
	// The reference points run left to right in rows from the top: the
	// column says whether the left edge, the centre or the right edge stays
	// where it was, the row the same for the top, the middle and the bottom.
	PMReal dx = 0.0, dy = 0.0;
	if (refPoint >= PMRect_::kFirstPosition && refPoint <= PMRect_::kLastPosition) {
		const PMReal across[3] = {0.0, dh, dw};
		const PMReal down[3] = {0.0, dv, dhh};
		dx = across[refPoint % 3];
		dy = down[refPoint / 3];
	}
	o->r.MoveRel(dx, dy);
	return 0;
}

void reset_off_frames(OffFrames* offs, int32 what, const PMReal& minScale)
{
	if (!offs)
		return;
	each(offs, [what, &minScale](OffFrame* o) {
		if (what == 1) {
			o->r = PMRect_(0.0, 0.0, 0.0, 0.0);
		} else if (what == 2) {
			// Scaling restarts from bbox1, so trying one minScale after another does not compound:
			// 200 x 100 at 0.5 gives 100 x 50 however often it is called. Backgrounds keep their
			// full size.
			o->bbox = o->bbox1;
			if (!o->isBackground && minScale > 0.0)
				o->bbox.SetDimensions(o->bbox.Width() * minScale, o->bbox.Height() * minScale);
			o->done = false;
		}
	});
}

PMRect_ bounding_box(OffFrames* offs)
{
	PMRect_ all(0.0, 0.0, 0.0, 0.0);
	bool any = false;
	each(offs, [&](OffFrame* o) {
		if (!o->placed() || o->isBackground)
			return;
		// The first rectangle is taken as it is; a union with the initial zero rectangle would
		// stretch the box to the origin.
		if (any)
			all.Union(o->r);
		else
			all = o->r;
		any = true;
	});
	return all;
}

bool has_intersection1(OffFrames* offs, const PMRect_& r)
{
	bool hit = false;
	each(offs, [&](OffFrame* o) {
		if (hit || !o->placed() || o->isBackground)
			return;
		// A headline claims the whole strip to its right, so a rectangle at its height counts as a
		// hit even far beyond its real right edge. The change is made on a copy and leaves o->r
		// alone.
		PMRect_ other = o->r;
		if (o->isHeadline)
			other.right = 7777777.7;
		hit = intersects(r, other);
	});
	return hit;
}

bool is_bottom_most(OffFrame* off, OffFrames* offs)
{
	return none_beyond(off, offs, [](const PMRect_& o, const PMRect_& r) {
		// Touching sides count as the same column, while the bottoms are compared strictly.
		// Example: a frame at 0..100 ending at 50 is not bottom-most if one at 100..200 ends at
		// 80, but two frames ending at the same height both are.
		return !(o.left > r.right) && !(o.right < r.left) && o.bottom > r.bottom;
	});
}

bool is_right_most(OffFrame* off, OffFrames* offs)
{
	return none_beyond(off, offs, [](const PMRect_& o, const PMRect_& r) {
		return !(o.top > r.bottom) && !(o.bottom < r.top) && o.right > r.right;
	});
}

OffFrame* get_background(OffFrame* off, OffFrames* offs, bool last, bool hasRect)
{
	if (!off || !off->bkRef)
		return nullptr;
	OffFrame* found = nullptr;
	each(offs, [&](OffFrame* o) {
		if (!found && o->frameRef == off->bkRef && (!hasRect || o->placed()))
			found = o;
	});
	// With last set, the walk goes outward from background to background. If the outer one is not
	// in the list, or lacks a needed rectangle, the nearest one found stands.
	if (found && last && found->bkRef && found != off) {
		if (OffFrame* outer = get_background(found, offs, true, hasRect))
			return outer;
	}
	return found;
}

void scale_to_page(OffFrame* off, const PMPoint& oldPage, const PMPoint& newPage, bool forRotate)
{
	if (!off || off->scaled || !off->frameRef || newPage.x == 0.0 || newPage.y == 0.0)
		return;
	// These are old over new, so dividing by them enlarges for a larger page: from width 200 to
	// 400, sx is 0.5 and a left edge at 10 goes to 20.
	PMReal sx = oldPage.x / newPage.x, sy = oldPage.y / newPage.y;
	IFramePolicyTag* tag = framepolicy_tag(off->frameRef);
	// One ratio for both directions keeps the proportions. The smaller ratio is the stronger
	// enlargement: 0.5 and 0.8 give 0.5, so both sides double.
	if (!forRotate && tag && tag->GetFitFrame() == 1)
		sx = sy = sx < sy ? sx : sy;
	if (sx == 0.0 || sy == 0.0)
		return;
	const PMRect_ b = off->bbox;
	off->bbox = PMRect_(b.left / sx, b.top / sy, b.left / sx + b.Width() / sx, b.top / sy + b.Height() / sy);
	// The page-scaled box becomes the new base for reset_off_frames, and the flag keeps a second
	// call from scaling again.
	off->bbox1 = off->bbox;
	off->scaled = true;
}

void scale_off_frame(OffFrame* o1, OffFrames* offs, const PMReal& scale)
{
	if (!o1 || o1->isBackground || !offs)
		return;
	const PMReal w = o1->bbox1.Width(), h = o1->bbox1.Height();
	// Frames that began with the same size are scaled together, so equal frames stay equal. This
	// walks offs with its own cursor, so a caller must not be in the middle of a walk of the same
	// list.
	for (OffFrame* o = offs->first(); o; o = offs->next()) {
		if (o == o1 || (o->bbox1.Width() == w && o->bbox1.Height() == h)) {
			o->bbox.SetDimensions(o->bbox.Width() * scale, o->bbox.Height() * scale);
			o->done = true;
		}
	}
}

void justify_row(OffFrames* offs, const PMRect_& pr)
{
	if (!offs || offs->length() <= 1)
		return;
	const PMRect_ box = bounding_box(offs);
	if (box.Height() <= 0.0)
		return;
	// The free height is shared among the gaps. With 500 available, a box of 440 and four frames,
	// d is 20 and the frames move by 0, 20, 40 and 60. Skipped entries still count in pos and in
	// the length.
	const PMReal d = (pr.Height() - box.Height()) / static_cast<double>(offs->length() - 1);
	int pos = 0;
	each(offs, [&](OffFrame* o) {
		if (pos++ == 0 || !o->placed() || o->isBackground)
			return;
		o->r.MoveRel(0.0, d * static_cast<double>(pos - 1));
	});
}

ErrorCode fix_parent_chains(OffFrame* off, OffFrames* offs, const UIDRef& pageRef, PMRect_& nr)
{
	if (!off || !off->frameRef || !framepolicy_tag(off->frameRef))
		return -1;
	FramePolicyUtils* fpu = FramePolicyUtils::Get();
	FramePolicyUtils::OffscreenData data(offs, false);
	const PMRect_ kept = off->r;
	ErrorCode result = 0;
	if (off->closure && off->closure->Length() > 1) {
		// The trial rectangle stands in off->r while the chains run, because they work on the
		// frames of the list through data.
		off->r = nr;
		FramePolicyTagData::Chains done;
		for (int32 i = 0; i < off->closure->Length() && result == 0; ++i) {
			const UIDRef f = off->closure->GetRef(i);
			if (f == off->frameRef || !fpu->FrameIsIndependent(f, off->closure))
				continue;
			result = fpu->ApplyChains(f, pageRef, &done, 1, false, false, &data);
		}
		done.clear(false);
	}
	nr = off->r;
	// The trial is undone here; a frame becomes placed when place_frames accepts the rectangle and
	// stores it.
	off->r = kept;
	return result;
}

bool place_frames(OffFrames* offs, const PMRect_& pr, const PMPoint& dist, bool isMaster, const UIDRef& pageRef)
{
	if (!offs || offs->length() == 0)
		return true;
	// Rectangles of an earlier trial would otherwise act as obstacles and as columns to stack
	// under.
	reset_off_frames(offs, 1, 0.0);
	OffFrames list(*offs);
	OffFrame* start = nullptr;
	for (OffFrame* o = list.first(); o && !start; o = list.next()) {
		if (!o->bkRef)
			start = o;
	}
	if (!start)
		return true;
	start->r = start->bbox;
	if (!start->isBackground || isMaster) {
		start->r.MoveTo(pr.left, pr.top);
	} else {
		// A background at the start keeps its own position unless isMaster is set, and the frame
		// after it in the list takes the top left corner of pr instead.
		OffFrame* next = nullptr;
		bool after = false;
		for (OffFrame* o = list.first(); o && !next; o = list.next()) {
			if (after)
				next = o;
			after = after || o == start;
		}
		if (!next)
			return true;
		start = next;
		start->r = start->bbox;
		start->r.MoveTo(pr.left, pr.top);
	}
	bool result = true;
	bool after = false;
	for (OffFrame* rec = list.first(); rec && result; rec = list.next()) {
		if (!after) {
			after = rec == start;
			continue;
		}
		// Frames lying on a background are passed over without affecting the result.
		if (rec->bkRef)
			continue;
		// Below a column.
		bool placedBelow = false;
		each(offs, [&](OffFrame* o) {
			if (placedBelow || o->frameRef == rec->frameRef || !o->placed() || o->isBackground ||
				!is_bottom_most(o, offs) || !is_right_most(o, offs))
				return;
			PMRect_ trial = rec->bbox;
			// Example: under a frame ending at 100 with dist.y = 10 the trial starts at 110. The
			// first column that takes the frame wins.
			trial.MoveTo(o->r.left, o->r.bottom + dist.y);
			fix_parent_chains(rec, offs, pageRef, trial);
			if (pr.RectIn(trial) && !has_intersection1(offs, trial)) {
				rec->r = trial;
				placedBelow = true;
			}
		});
		if (placedBelow)
			continue;
		// In a new column.
		PMRect_ cand(0.0, 0.0, 0.0, 0.0);
		each(offs, [&](OffFrame* o) {
			if (o->frameRef == rec->frameRef || !o->placed() || o->isHeadline || o->isBackground || !is_right_most(o, offs))
				return;
			PMRect_ trial = rec->bbox;
			trial.MoveTo(o->r.right + dist.x, o->r.top);
			fix_parent_chains(rec, offs, pageRef, trial);
			if (pr.RectIn(trial) && !has_intersection1(offs, trial)) {
				// A zero width means that there is no candidate yet. Among several, the leftmost
				// position is kept.
				if (cand.Width() == 0.0)
					cand = trial;
				else if (trial.left < cand.left)
					cand.MoveTo(trial.left, trial.top);
				if (cand.left - o->r.right < dist.x)
					cand.MoveTo(o->r.right + dist.x, trial.top);
			}
		});
		if (cand.Width() != 0.0) {
			bool gone = false;
			// The candidate was checked against single columns, so it may still be too close to
			// another frame reaching below its top. Example: with cand.left = 210, a right edge at
			// 205 and dist.x = 10, it moves to 215. Once pushed out of pr it is dropped.
			each(offs, [&](OffFrame* o) {
				if (gone || o->frameRef == rec->frameRef || !o->placed() || o->isHeadline || o->isBackground ||
					!(o->r.bottom > cand.top) || !is_right_most(o, offs) || !(cand.left - o->r.right < dist.x))
					return;
				cand.MoveTo(o->r.right + dist.x, cand.top);
				fix_parent_chains(rec, offs, pageRef, cand);
				if (!pr.RectIn(cand)) {
					cand = PMRect_(0.0, 0.0, 0.0, 0.0);
					gone = true;
				}
			});
		}
		if (cand.Width() != 0.0)
			rec->r = cand;
		// One frame without a place ends the search, since the trial rectangle has then failed as
		// a whole.
		if (!rec->placed())
			result = false;
	}
	return result;
}
