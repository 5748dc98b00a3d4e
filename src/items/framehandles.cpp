/*
 * Turns a UIDRef into a page item through frame_of and then reads or forwards one thing. The image
 * operations go through with_frame, which tells an empty reference from one that finds no page
 * item, while the readers call frame_of directly and answer an empty value in both cases. The
 * chain functions share walk_back, which follows fPrev to the head; get_chain then goes forward
 * along fNext from there.
 */
#include "items/framehandles.h"

#include <unordered_set>

#include "document/clayer.h"
#include "document/interfaceptr.h"

namespace {

// The frame the walk back from item ends at, or null when the links run in
// a ring.
const chierarchy* walk_back(const chierarchy* item)
{
	// item must not be null, because step reads a link from it before testing anything;
	// chain_first makes that check.
	chain_walk back{&chierarchy::fPrev, item};
	while (back.step()) {
	}
	return back.ring ? nullptr : back.at;
}

}  // namespace

chierarchy* frame_of(const UIDRef& ref) { return interface_cast<chierarchy>(ref.get_data()); }

ErrorCode with_frame(const UIDRef& frameRef, const std::function<ErrorCode(chierarchy&)>& op)
{
	// Tested before the lookup, so a reference lacking its database or UID counts as empty too,
	// and frameNotFoundErr is left for a complete one that finds no page item.
	if (frameRef == UIDRef::gNull || !frameRef.fDB || frameRef.fUID == UID())
		return itemEmptyErr;
	chierarchy* item = frame_of(frameRef);
	return item ? op(*item) : frameNotFoundErr;
}

ErrorCode cliptoimage(const UIDRef& frameRef)
{
	return with_frame(frameRef, [](chierarchy& f) { return f.cliptoimage(); });
}

ErrorCode fitframe(const UIDRef& frameRef)
{
	return with_frame(frameRef, [](chierarchy& f) { return f.fitframe(); });
}

ErrorCode fitcontent(const UIDRef& frameRef, bool proportional, const PMReal& inset)
{
	return with_frame(frameRef, [&](chierarchy& f) { return f.fitcontent(proportional, inset); });
}

ErrorCode align_image(const UIDRef& frameRef, PMRect_::ReferencePointPosition refPoint, const PMReal& inset)
{
	return with_frame(frameRef, [&](chierarchy& f) { return f.align_image(refPoint, inset); });
}

ErrorCode set_imagepos(const UIDRef& frameRef, const PMPoint& pos, bool isAbsolutePos)
{
	return with_frame(frameRef, [&](chierarchy& f) { return f.set_imagepos(pos, isAbsolutePos); });
}

ErrorCode set_imagesize(const UIDRef& frameRef, const PMPoint& sz)
{
	return with_frame(frameRef, [&](chierarchy& f) { return f.set_imagesize(sz); });
}

PMRect_ get_imagerect(const UIDRef& frameRef)
{
	chierarchy* item = frame_of(frameRef);
	return item ? item->get_imagerect() : PMRect_();
}

cstring get_layer(const UIDRef& frameRef)
{
	chierarchy* item = frame_of(frameRef);
	if (!item)
		return cstring();
	// The item stores only the layer's UID, so the reference is completed with the item's own
	// database.
	auto* layer = interface_cast<clayer>(UIDRef(item->fUIDRef.fDB, item->fLayerUID).get_data());
	return layer ? layer->GetName() : cstring();
}

UIDRef get_link(const UIDRef& frameRef)
{
	chierarchy* item = frame_of(frameRef);
	return item && item->fNext ? item->fNext->fUIDRef : UIDRef::gNull;
}

UIDRef get_link_in(const UIDRef& frameRef, bool getAnchor)
{
	chierarchy* item = frame_of(frameRef);
	if (!item)
		return UIDRef::gNull;
	if (!getAnchor)
		return item->fPrev ? item->fPrev->fUIDRef : UIDRef::gNull;
	// As item is not null here, a null answer can only mean a ring; the frame then serves as its
	// own anchor.
	chierarchy* first = chain_first(item);
	return first ? first->fUIDRef : item->fUIDRef;
}

PMMatrix InnerToPasteboardMatrix(chierarchy*) { return PMMatrix(); }

chierarchy* chain_first(const chierarchy* item)
{
	return item ? const_cast<chierarchy*>(walk_back(item)) : nullptr;
}

UIDList chierarchy::get_chain() const
{
	UIDList out(fUIDRef.fDB);
	const chierarchy* first = chain_first(this);
	// Every frame once, also where the links run in a ring.
	std::unordered_set<const chierarchy*> seen;
	// A ring has no head, so the list starts at this frame: with A, B and C linked in a circle, a
	// call on B gives B, C, A, and the failed insert of B ends the loop.
	for (const chierarchy* f = first ? first : this; f && seen.insert(f).second; f = f->fNext)
		out.Append(f->fUIDRef.fUID);
	return out;
}
