// Frames in and around text: images into frames, frames anchored in a story
// (inline, above the line, anchored objects) and read back, text insets, and
// the frame that shows a text position.

#include <algorithm>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "edit/edithooks.h"
#include "edit/textmodel.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/framehandles.h"
#include "sdk/calert.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace textmodel {

namespace {

// The inline of the first inline run at or behind index, with its
// position; null.
cinline* next_inline(ctextmodel* story, int32 index, int32& at)
{
	// The story must not be null here, since it is dereferenced at once; both callers test it
	// first. Without text or a matching run, at stays -1 beside the null result.
	at = -1;
	if (!story->fText)
		return nullptr;
	clist_iterator<ctext::style> it(&story->fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		// Runs before index are ruled out before the cast, and the cast gives null for a run with
		// another property or none. The first hit in list order wins, so it is the nearest one
		// only while fStyles is sorted by position.
		auto* in = r->get_pos() >= index ? dynamic_cast<cinline*>(r->fProperty) : nullptr;
		if (in) {
			at = r->get_pos();
			return in;
		}
	}
	return nullptr;
}

// The settings text of an anchored frame, read back by the tag scanner.
cstring anchor_value(int32 type, bool spine, int32 refpoint_obj, int32 refpoint_pt, int32 xrel, double xoff,
	int32 yrel, double yoff, bool keepWithin, int32 halign, bool spine2, double above, double after, double yoff2)
{
	cstring v("10.0, 10.0");
	// Each type writes just the settings it uses, and an unknown type leaves the bare prefix.
	// kAboveLine with halign 1, spine2 true, above 2 and after 3 gives "10.0, 10.0, type
	// above_line, align 1, spine 1, above 2.000000, below 3.000000". The spine key comes from
	// spine2 there, but from spine for an anchored object.
	switch (type) {
	case kStandardInline:
		v += ", type inline";
		v += cstring(nullptr, ", yoffset %f", yoff2);
		break;
	case kAboveLine:
		v += ", type above_line";
		v += cstring(nullptr, ", align %d, spine %d, above %f, below %f", static_cast<int>(halign), spine2 ? 1 : 0,
			above, after);
		break;
	case kAnchoredObject:
		v += ", type anchored";
		v += cstring(nullptr, ", spine %d, object_reference %d, anchor_reference %d", spine ? 1 : 0,
			static_cast<int>(refpoint_obj), static_cast<int>(refpoint_pt));
		v += cstring(nullptr, ", anchor_relative_x %d, anchor_offset_x %f", static_cast<int>(xrel), xoff);
		v += cstring(nullptr, ", anchor_relative_y %d, anchor_offset_y %f", static_cast<int>(yrel), yoff);
		v += cstring(nullptr, ", keep %d", keepWithin ? 1 : 0);
		break;
	default:
		break;
	}
	return v;
}

}  // namespace

ErrorCode image(const UIDRef& frameRef, const cstring& path, int32 ialign, float size,
	const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32 pdfPage, int32 pdfCropto, int32 flags)
{
	if (frameRef == UIDRef::gNull)
		return kNullFrameErr;
	int32 align = ialign;
	// The flag is tested on the absolute value because a small negative number has its high bits
	// set: -10 & 0x400000 is not zero, so a plain -10 would seem to carry the flag. With the flag,
	// -(0x400000 + 10) becomes -10.
	if (std::abs(align) & kPlaceRemoveIfNoExist) {
		// The flag goes, the sign stays.
		align = align < 0 ? -((-align) & ~kPlaceRemoveIfNoExist) : (align & ~kPlaceRemoveIfNoExist);
		const cfile f(path);
		if (path.empty() || !f.exists() || f.is_folder()) {
			// The pointer is cleared after the delete so that the frame doesn't keep an address of
			// freed memory.
			if (chierarchy* frame = frame_of(frameRef)) {
				delete frame->fImageData;
				frame->fImageData = nullptr;
			}
			return kFileMissingErr;
		}
	}
	if (path.empty())
		return 0;
	const cstring full = cfile(path).fullpath();
	if (cfile::is_url(path)) {
		// URL images come through the download service; without it the
		// file stays missing.
		const auto linker = edit::get_hooks().url_linker;
		if (!linker)
			return kFileMissingErr;
		if (const ErrorCode r = linker(frameRef, path, align, size); r != 0)
			return r;
		// With kPlaceLikeExisting the position is left as the linker set it; otherwise the image
		// goes to the frame's origin.
		if (align == 10 || !(std::abs(align) & kPlaceLikeExisting)) {
			set_imagepos(frameRef, PMPoint(0, 0), true);
		}
		return 0;
	}
	// An importer takes over completely, including the handling of a reference without a frame.
	// The fallback below passes on neither align, size nor flags.
	if (const auto importer = edit::get_hooks().image_importer)
		return importer(frameRef, full, align, size, defaultFrameForTableCells, clip, pdfPage, pdfCropto, flags);
	chierarchy* frame = frame_of(frameRef);
	if (!frame)
		return kNoPageItemErr;
	return frame->set_image(full, PMPoint(0, 0), clip, pdfPage, pdfCropto);
}

ErrorCode image(ctextmodel*, const cstring&, int32, float, clipinfo*, int32) { return kNotSupportedErr; }

ErrorCode anchor(ctextmodel* story, UIDRef& frameRef, int32 type, int32 index, int32 flag, bool spine,
	int32 refpoint_obj, int32 refpoint_pt, int32 xrel, const PMReal& xoff, int32 yrel, const PMReal& yoff,
	bool keepWithin, bool /*locked*/, int32 halign, bool spine2, const PMReal& above, const PMReal& after,
	const PMReal& yoff2)
{
	if (!story)
		return kTextModelErr;
	const cstring value = anchor_value(type, spine, refpoint_obj, refpoint_pt, xrel, ToDouble(xoff), yrel,
		ToDouble(yoff), keepWithin, halign, spine2, ToDouble(above), ToDouble(after), ToDouble(yoff2));
	int32 at = -1;
	cinline* existing = next_inline(story, index, at);
	if (existing && existing->get_frame()) {
		// The flag counts only when an inline with a frame was found. Otherwise even 2 or an
		// unknown flag goes on to insert a new inline.
		switch (flag) {
		case 0:
			break;
		case 1:
			story->rmv_inline(existing->get_frame(), true);
			break;
		case 2:
			existing->mytag.fName = "in";
			existing->mytag.value = value;
			existing->mytag.content = cstring();
			// The tag may still hold settings scanned from the old value; the reset makes the next
			// scan read the new one.
			existing->mytag.set_scanned(false);
			return 0;
		default:
			return -1;
		}
	}
	chierarchy* frame = frame_of(frameRef);
	if (!frame)
		return -1;
	auto* in = new cinline;
	in->mytag.fName = "in";
	in->mytag.value = value;
	// The frame goes with the inline from here on.
	in->set_frame(frame, true);
	// The inlines standing at index stay with their anchor characters, which
	// the new character moves one position to the right.
	std::vector<ctext::style*> standing;
	// Collected before the insertion, while position index still identifies these runs.
	if (story->fText) {
		clist_iterator<ctext::style> it(&story->fText->fStyles);
		for (ctext::style* run = it.first(); run; run = it.next())
			if (run->get_pos() == index && dynamic_cast<cinline*>(run->fProperty))
				standing.push_back(run);
	}
	ErrorCode r = story->insert_text(cstring(kInlinePlaceholder), index, true, nullptr, false, cstring(),
		ctextmodel::kRight);
	// A run that the insertion has already moved no longer stands at index and is not moved twice.
	// With index 5, an old inline still at 5 goes to 6, next to its own character, and leaves 5 to
	// the new one.
	for (ctext::style* run : standing)
		if (r == 0 && run->get_pos() == index)
			run->set_pos(run->get_pos() + 1);
	if (r == 0)
		r = story->insert_in(in, index);
	if (r != 0) {
		// The frame is detached first, so deleting the inline leaves the caller's frame alone.
		in->set_frame(nullptr, false);
		delete in;
	}
	return r;
}

ErrorCode get_anchor(ctextmodel* story, UIDRef& frameRef, int32& index, int32 len, cinline::anchor_v& a)
{
	// Cleared before the first test, so a caller sees gNull after an error and also for an inline
	// without a frame.
	frameRef = UIDRef::gNull;
	if (!story)
		return kTextModelErr;
	const int32 lastPos = story->TotalLength() - 1;
	// The end is inclusive: index 5 and len 3 in a story of TotalLength 20 give min(8, 19) = 8,
	// and an inline at 8 still counts. With len 0 only index itself is searched.
	const int32 last = len < 0 ? lastPos : std::min(index + len, lastPos);
	if (last < index)
		return kRangeErr;
	int32 at = -1;
	cinline* in = next_inline(story, index, at);
	if (!in || at > last)
		return -1;
	if (!in->get_frame()) {
		index = -1;
		return 0;
	}
	frameRef = in->get_frame()->fUIDRef;
	// Forces a fresh scan, so that vanchor matches the current value text.
	in->mytag.set_scanned(false);
	in->mytag.scan();
	a = in->mytag.vanchor;
	return 0;
}

ErrorCode set_insets(const UIDRef& frameRef, const PMReal&, const PMRect_& insetRect)
{
	if (frameRef == UIDRef::gNull)
		return kFrameNotFoundErr;
	chierarchy* frame = frame_of(frameRef);
	if (!frame)
		return kNoPageItemErr;
	frame->set_insets(insetRect);
	return 0;
}

UIDRef frame_containing(ctextmodel* story, int32 pos)
{
	if (!story)
		return UIDRef::gNull;
	if (const UIDRef laid = story->GetFrameContaining(pos))
		return laid;
	// Here pos no longer matters: the first frame of the list stands for the whole chain.
	const UIDList frames = story->QueryFrameList();
	return frames.Length() > 0 ? frames.GetRef(0) : UIDRef::gNull;
}


}  // namespace textmodel
