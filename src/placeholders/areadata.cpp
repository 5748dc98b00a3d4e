// Area building of the insertion record: elements laid out in strips inside
// a chain of layout frames, then aligned and distributed (see
// pageitem_data::AreaData in pageitems.h). Every rectangle is the common
// bounding box of a frame list (page-relative) and every move places the
// left-top of such a box on a point of its page.

#include "placeholders/pageitems.h"

#include <cmath>

#include "edit/item/itemscript.h"
#include "layoutrules/areabuild.h"

using AD = pageitem_data::AreaData;
using U = IFrameRulesServiceUtils;

namespace {

// Left, top, right, bottom and the sizes of a box, as doubles.
struct box {
	double l = 0, t = 0, r = 0, b = 0;
	double w() const { return r - l; }
	double h() const { return b - t; }
	PMRect_ rect() const { return PMRect_(l, t, r, b); }
};

// An empty list or a nonzero result of the box query gives the all-zero box, so emptiness is
// tested on the frame lists and not on the box.
box bounds(const UIDList& frames)
{
	PMReal l = 0, t = 0, r = 0, b = 0;
	if (frames.fUIDs.empty() || itemlist::bbox(&frames, l, t, r, b, false, false) != 0)
		return box();
	return box{ToDouble(l), ToDouble(t), ToDouble(r), ToDouble(b)};
}

box bounds(const UIDRef& frame) { return bounds(UIDList(frame)); }

void move_to(const UIDList& frames, double x, double y)
{
	if (!frames.fUIDs.empty())
		itemlist::move_items_to(frames, x, y, -1);
}

// Without an owner the database is null, so a strip can still gather its frames into a list.
IDataBase* db_of(const pageitem_data* owner) { return owner ? owner->parent.fDB : nullptr; }

// The settings of a layout frame that its layout reads.
struct frame_settings {
	AreaData::Mode mode;
	AreaData::HDirection h;
	AreaData::VDirection v;
	double dx, dy;
	explicit frame_settings(const UIDRef& f)
		: mode(U::get_area_build_mode(f)), h(U::get_area_build_hdirection(f)), v(U::get_area_build_vdirection(f)),
		  dx(U::get_area_build_x_offset(f)), dy(U::get_area_build_y_offset(f))
	{
	}
	// Every direction other than kRightToLeft counts as left to right; ttb() treats kBottomToTop
	// the same way.
	bool ltr() const { return h != AreaData::kRightToLeft; }
	bool ttb() const { return v != AreaData::kBottomToTop; }
};

bool fits(const box& target, const box& incoming)
{
	bool hfit = false, vfit = false;
	AD::fitsInto(target.rect(), incoming.rect(), hfit, vfit);
	return hfit && vfit;
}

// Only computes where the box would lie with its left-top at x, y; no frame is touched, which lets
// a place be tested before it is taken.
box moved(const box& b, double x, double y) { return box{x, y, x + b.w(), y + b.h()}; }

}  // namespace

AD::AreaData(const UIDRef& origin, pageitem_data* owner)
	: fOriginFrame(origin), fFrameChain(origin), fCurrentFrameIndex(0), fCurrentStripIndex(0), fParentData(owner)
{
	// The chain begins with the origin itself, followed by its layout frames. The query is made
	// for a single origin, so only the first entry of the result is read.
	const auto chains = U::get_area_build_layout_frames(UIDList(origin));
	if (!chains.empty())
		fFrameChain.Append(chains.begin()->second);
	// Keeps index 0 valid: the current frame is the origin from the start.
	fData.emplace_back(origin, owner);
}

AD::FrameData* AD::getCurrentFrame()
{
	// As an unsigned value a negative index becomes huge, so the one comparison covers both ends.
	// The pointer leads into fData, which grows when the layout moves on, so it is fetched again
	// after each append.
	const auto i = static_cast<uint64_t>(fCurrentFrameIndex);
	return i < fData.size() ? &fData[i] : nullptr;
}

AD::StripData* AD::getCurrentStrip()
{
	FrameData* f = getCurrentFrame();
	if (!f)
		return nullptr;
	// The first strip of a frame is made on demand in the mode of that frame. This is why moving
	// to a new frame only has to reset the strip index to 0.
	if (f->fStrips.empty())
		f->fStrips.emplace_back(fParentData, U::get_area_build_mode(f->fFrameRef));
	const auto i = static_cast<uint64_t>(fCurrentStripIndex);
	return i < f->fStrips.size() ? &f->fStrips[i] : nullptr;
}

UIDList AD::StripData::getAllFrames() const
{
	UIDList all(db_of(fParentData));
	for (const BuiltElement& e : fInserted)
		all.Append(e.fFrames);
	return all;
}

UIDList AD::FrameData::getAllFrames() const
{
	UIDList all(fFrameRef.fDB);
	for (const StripData& s : fStrips)
		all.Append(s.getAllFrames());
	return all;
}

// Frames with a known pair of record ID and page item ID join the existing element and are later
// aligned as one block. Other frames form a new element at the end; spread_strip relies on this
// order of insertion.
void AD::StripData::insert(const idtype& id, int32 pageItemID, const UIDList& frames)
{
	for (BuiltElement& e : fInserted)
		if (e.fID == id && e.fPageItemID == pageItemID) {
			e.fFrames.Append(frames);
			return;
		}
	fInserted.emplace_back(fParentData ? fParentData->parent : UIDRef(), id, pageItemID, frames, -1);
}

// The axes are reported apart so that the caller can tell whether the strip ran out along its
// length or across it. Touching edges fit, and so does an overhang below the tolerance: with a
// target left of 10, an incoming left of 9.9995 fits and 9.998 does not.
void AD::fitsInto(const PMRect_& target, const PMRect_& incoming, bool& fitsHorizontally, bool& fitsVertically)
{
	const double tl = ToDouble(target.left), tt = ToDouble(target.top), tr = ToDouble(target.right),
				 tb = ToDouble(target.bottom);
	const double il = ToDouble(incoming.left), it = ToDouble(incoming.top), ir = ToDouble(incoming.right),
				 ib = ToDouble(incoming.bottom);
	constexpr double kTolerance = 0.001;
	const bool left = il > tl || std::fabs(il - tl) < kTolerance;
	const bool top = it > tt || std::fabs(it - tt) < kTolerance;
	const bool right = tr > ir || std::fabs(tr - ir) < kTolerance;
	const bool bottom = tb > ib || std::fabs(tb - ib) < kTolerance;
	fitsHorizontally = left && right;
	fitsVertically = top && bottom;
}

// Finds the place only; it neither moves nor registers the frames. The next place is measured from
// the real boxes of the inserted frames, so an element must be moved and inserted into the current
// strip before the next call. On -1 the position is (0, 0).
ErrorCode pageitem_data::get_next_area_lefttop(const UIDList* frames, PMPoint& position)
{
	position = PMPoint(0, 0);
	AD& a = fAreaData;
	if (!frames || !a.getCurrentFrame())
		return -1;
	const box element = bounds(*frames);
	const double w = element.w(), h = element.h();
	for (;;) {
		AD::FrameData* f = a.getCurrentFrame();
		const frame_settings s(f->fFrameRef);
		const box fb = bounds(f->fFrameRef);
		// Measured once per frame: the inner loop adds nothing but empty strips, so this box stays
		// valid until the frame is left.
		const UIDList placedFrames = f->getAllFrames();
		const bool newFrame = placedFrames.fUIDs.empty();
		const box placed = bounds(placedFrames);
		bool nextFrame = false;
		while (!nextFrame) {
			AD::StripData* strip = a.getCurrentStrip();
			const UIDList stripFrames = strip ? strip->getAllFrames() : UIDList();
			const bool newStrip = stripFrames.fUIDs.empty();
			double x = 0, y = 0;
			if (newFrame) {
				// Against the direction the size is subtracted, so that the far edge touches the
				// frame: in a frame from 0 to 100 an element 30 wide starts at 70.
				x = s.ltr() ? fb.l : fb.r - w;
				y = s.ttb() ? fb.t : fb.b - h;
			} else if (newStrip && s.mode == AreaData::kColumn) {
				// A new column starts beside everything placed in the frame, not just beside the
				// last column, so a wider earlier column is cleared too. With placed.r at 40 and
				// dx at 5 it starts at 45.
				x = s.ltr() ? placed.r + s.dx : placed.l - w - s.dx;
				y = s.ttb() ? fb.t : fb.b - h;
			} else if (newStrip) {
				x = s.ltr() ? fb.l : fb.r - w;
				y = s.ttb() ? placed.b + s.dy : placed.t - h - s.dy;
			} else {
				const box sb = bounds(stripFrames);
				if (s.mode == AreaData::kColumn) {
					x = s.ltr() ? sb.l : sb.r - w;
					y = s.ttb() ? sb.b + s.dy : sb.t - h - s.dy;
				} else {
					x = s.ltr() ? sb.r + s.dx : sb.l - w - s.dx;
					y = s.ttb() ? sb.t : sb.b - h;
				}
			}
			bool hfit = false, vfit = false;
			AD::fitsInto(fb.rect(), moved(element, x, y).rect(), hfit, vfit);
			if (hfit && vfit) {
				position = PMPoint(x, y);
				return 0;
			}
			// A new strip helps only if the element overflowed along the strip. Example for a row
			// in a frame 100 wide: the strip ends at 80, dx is 5 and the element is 30 wide, so 85
			// to 115 overflows while the height fits; the start of the next row is then probed. If
			// the element overflows across the strip, a further strip would lie even farther out.
			bool openStrip = false;
			if (s.mode == AreaData::kColumn) {
				if (hfit)
					openStrip = fits(fb, moved(element, s.ltr() ? placed.r + s.dx : placed.l - w - s.dx, placed.t));
			} else if (vfit) {
				openStrip = fits(fb, moved(element, s.ltr() ? fb.l : fb.r - w, s.ttb() ? placed.b + s.dy : placed.t - h - s.dy));
			}
			// A strip opened before anything was placed would be tested at the
			// same start corner again: the element cannot fit this frame.
			if (openStrip && !newFrame) {
				f->fStrips.emplace_back(this, s.mode);
				++a.fCurrentStripIndex;
			} else {
				nextFrame = true;
			}
		}
		// The successor is found by looking up the current frame's UID in the chain. Without a
		// successor the element has no place and the call fails.
		int32 at = -1;
		for (size_t i = 0; i < a.fFrameChain.fUIDs.size(); ++i)
			if (a.fFrameChain.fUIDs[i] == f->fFrameRef.fUID.uid) {
				at = static_cast<int32>(i);
				break;
			}
		if (at < 0 || static_cast<size_t>(at) + 1 >= a.fFrameChain.fUIDs.size())
			return -1;
		a.fData.emplace_back(UIDRef(f->fFrameRef.fDB, UID(a.fFrameChain.fUIDs[static_cast<size_t>(at) + 1])), this);
		++a.fCurrentFrameIndex;
		a.fCurrentStripIndex = 0;
	}
}

// Aligns across the strip only: vertically in a row, horizontally in a column; alignments of the
// other axis do nothing. The strip box is taken before the first move, so all elements refer to
// the same edges. Centring an element 20 high in a row from 10 to 50 gives 10 + 20 - 10 = 20.
void AD::StripData::doAlignment(Alignment alignment)
{
	const box sb = bounds(getAllFrames());
	for (const BuiltElement& e : fInserted) {
		const box eb = bounds(e.fFrames);
		if (fMode == kRow) {
			if (alignment == kTop)
				move_to(e.fFrames, eb.l, sb.t);
			else if (alignment == kCenter)
				move_to(e.fFrames, eb.l, sb.t + sb.h() / 2 - eb.h() / 2);
			else if (alignment == kBottom)
				move_to(e.fFrames, eb.l, sb.b - eb.h());
		} else if (fMode == kColumn) {
			if (alignment == kLeft)
				move_to(e.fFrames, sb.l, eb.t);
			else if (alignment == kCenter)
				move_to(e.fFrames, sb.l + sb.w() / 2 - eb.w() / 2, eb.t);
			else if (alignment == kRight)
				move_to(e.fFrames, sb.r - eb.w(), eb.t);
		}
	}
}

namespace {

// Spreads the elements of a strip over the frame along the strip (justify):
// horizontal in a row, vertical in a column.
void spread_strip(const AD::StripData& strip, const box& fb, const frame_settings& s, bool horizontal)
{
	const size_t n = strip.fInserted.size();
	const box sb = bounds(strip.getAllFrames());
	// The gap comes on top of the normal step. Three elements of 20 with a step of 5 make a strip
	// of 70; in a frame of 100 the gap is 30 / 2 = 15, the places are 0, 40 and 80, and the last
	// element ends at 100. A single element has no gap, which also avoids dividing by zero.
	const double gap = n > 1 ? std::fabs((horizontal ? sb.w() - fb.w() : sb.h() - fb.h())) / static_cast<double>(n - 1) : 0;
	const bool forward = horizontal ? s.ltr() : s.ttb();
	const double step = horizontal ? s.dx : s.dy;
	// Between passes pos is the edge that faces the next element: the far edge of the last one
	// going forward, its left or top going backward.
	double pos = horizontal ? (forward ? fb.l : fb.r) : (forward ? fb.t : fb.b);
	for (size_t i = 0; i < n; ++i) {
		const BuiltElement& e = strip.fInserted[i];
		const box eb = bounds(e.fFrames);
		const double size = horizontal ? eb.w() : eb.h();
		if (i == 0) {
			if (!forward)
				pos -= size;
		} else {
			pos = forward ? pos + step + gap : pos - step - size - gap;
		}
		if (horizontal)
			move_to(e.fFrames, pos, eb.t);
		else
			move_to(e.fFrames, eb.l, pos);
		if (forward)
			pos += size;
	}
}

}  // namespace

// The order matters: aligning inside a strip can change its box, so the strip is measured again
// before it is placed as a whole, and the distribution over the frame works on the boxes that
// result.
void AD::FrameData::doAlignment()
{
	const UIDRef& f = fFrameRef;
	const frame_settings s(f);
	const Alignment internal[] = {U::get_area_build_first_strip_internal_alignment(f),
		U::get_area_build_inbetween_strips_internal_alignment(f), U::get_area_build_last_strip_internal_alignment(f)};
	const Alignment whole[] = {U::get_area_build_first_strip_alignment(f), U::get_area_build_inbetween_strips_alignment(f),
		U::get_area_build_last_strip_alignment(f)};
	const Alignment distribution = U::get_area_build_strip_distribution(f);
	const box fb = bounds(f);
	const size_t n = fStrips.size();
	if (n == 0)
		return;
	for (size_t i = 0; i < n; ++i) {
		StripData& strip = fStrips[i];
		if (strip.getAllFrames().fUIDs.empty())
			continue;
		// A single strip counts as first, never as last; two strips are first and last; only from
		// three on is there one in between.
		const int k = i == 0 ? 0 : i + 1 < n ? 1 : 2;
		strip.doAlignment(internal[k]);
		const UIDList frames = strip.getAllFrames();
		const box sb = bounds(frames);
		const Alignment al = whole[k];
		if (s.mode == kRow) {
			if (al == kLeft)
				move_to(frames, fb.l, sb.t);
			else if (al == kRight)
				move_to(frames, fb.r - sb.w(), sb.t);
			else if (al == kCenter)
				move_to(frames, fb.l + fb.w() / 2 - sb.w() / 2, sb.t);
			else if (al == kJustify)
				spread_strip(strip, fb, s, true);
		} else if (s.mode == kColumn) {
			if (al == kTop)
				move_to(frames, sb.l, fb.t);
			else if (al == kBottom)
				move_to(frames, sb.l, fb.b - sb.h());
			else if (al == kCenter)
				move_to(frames, sb.l, fb.t + fb.h() / 2 - sb.h() / 2);
			else if (al == kJustify)
				spread_strip(strip, fb, s, false);
		}
	}
	const UIDList allFrames = getAllFrames();
	const box all = bounds(allFrames);
	if (distribution == kJustify) {
		const box first = bounds(fStrips[0].getAllFrames());
		const bool rows = s.mode == kRow;
		const double spare = rows ? std::fabs(fb.h() - all.h()) : std::fabs(fb.w() - all.w());
		double x = 0, y = 0;
		if (rows)
			y = s.ttb() ? fb.t : fb.b - first.h();
		else
			x = s.ltr() ? fb.l : fb.r - first.w();
		// Example with rows from the top: two rows of 40 with dy 10 take up 90 of a frame 200
		// high, so extra is 110 / 1. The first row lies at 0 to 40, the second at 40 + 10 + 110 =
		// 160 to 200.
		const double extra = n > 1 ? spare / static_cast<double>(n - 1) : 0;
		for (size_t j = 0; j < n; ++j) {
			const UIDList frames = fStrips[j].getAllFrames();
			if (frames.fUIDs.empty())
				continue;
			const box sb = bounds(frames);
			if (rows) {
				x = sb.l;
				// Going backward, y is the lower limit of the next row, so its height comes off
				// first. For the first strip the start value already contains this.
				if (j > 0 && !s.ttb())
					y -= sb.h();
			} else {
				y = sb.t;
				if (j > 0 && !s.ltr())
					x -= sb.w();
			}
			move_to(frames, x, y);
			const box nb = bounds(frames);
			if (rows)
				y = s.ttb() ? nb.b + s.dy + extra : nb.t - s.dy - extra;
			else
				x = s.ltr() ? nb.r + s.dx + extra : nb.l - s.dx - extra;
		}
	} else if (s.mode == kRow) {
		// kLeft and kRight name no vertical place: the strips stay.
		if (distribution == kTop)
			move_to(allFrames, all.l, fb.t);
		else if (distribution == kBottom)
			move_to(allFrames, all.l, fb.b - all.h());
		else if (distribution == kCenter)
			move_to(allFrames, all.l, fb.t + fb.h() / 2 - all.h() / 2);
	} else if (s.mode == kColumn) {
		if (distribution == kLeft)
			move_to(allFrames, fb.l, all.t);
		else if (distribution == kRight)
			move_to(allFrames, fb.r - all.w(), all.t);
		else if (distribution == kCenter)
			move_to(allFrames, fb.l + fb.w() / 2 - all.w() / 2, all.t);
	}
}

// This moves the very frames that get_next_area_lefttop measures, so aligning between two
// insertions would shift the places of later elements.
void AD::doAlignments()
{
	for (FrameData& f : fData)
		f.doAlignment();
}
