#pragma once
// Page items by reference: free functions that look the page item of a
// UIDRef up and read or forward one thing, and the walks along text chains.
//
// Failure: the reading functions never fail, they answer the empty value
// (null reference, "", the identity matrix). with_frame answers
// itemEmptyErr for the null reference and frameNotFoundErr when no page item
// answers to it. Chain walks stop where the links run in a ring.

#include <functional>

#include "items/chierarchy.h"
#include "sdk/pmmatrix.h"

// Error codes of frame references.
enum : ErrorCode { itemEmptyErr = 1116, frameNotFoundErr = 1244 };

// The page item of ref; null for the null reference or another object.
chierarchy* frame_of(const UIDRef& ref);
// op on the page item of frameRef, its answer unchanged; itemEmptyErr or
// frameNotFoundErr without one.
ErrorCode with_frame(const UIDRef& frameRef, const std::function<ErrorCode(chierarchy&)>& op);

// The image operations of the page item of frameRef, their answers
// unchanged; itemEmptyErr or frameNotFoundErr without page item.
ErrorCode cliptoimage(const UIDRef& frameRef);
ErrorCode fitframe(const UIDRef& frameRef);
ErrorCode fitcontent(const UIDRef& frameRef, bool proportional, const PMReal& inset);
ErrorCode align_image(const UIDRef& frameRef, PMRect_::ReferencePointPosition refPoint, const PMReal& inset);
ErrorCode set_imagepos(const UIDRef& frameRef, const PMPoint& pos, bool isAbsolutePos);
ErrorCode set_imagesize(const UIDRef& frameRef, const PMPoint& sz);
// The page item's image rectangle; all sides 0 without page item.
PMRect_ get_imagerect(const UIDRef& frameRef);

// The name of the page item's layer; "" without page item or layer.
cstring get_layer(const UIDRef& frameRef);
// The next frame of the text chain; the null reference without one.
UIDRef get_link(const UIDRef& frameRef);
// Without getAnchor the previous frame of the chain (or the null
// reference); with it the first frame of the chain (the frame itself when
// it has no previous one, also when the links before it run in a ring).
UIDRef get_link_in(const UIDRef& frameRef, bool getAnchor);
// The identity matrix, whatever the frame.
PMMatrix InnerToPasteboardMatrix(chierarchy* hier);

// The first frame of item's chain, following fPrev; null when the links
// before item run in a ring.
chierarchy* chain_first(const chierarchy* item);

// A walk along a chain's links one way (link: &chierarchy::fPrev or
// &chierarchy::fNext) from a frame, that finds links running in a ring by
// Brent's method (within twice the ring's length, without remembering the
// frames passed).
struct chain_walk {
	chierarchy* chierarchy::*link;
	const chierarchy* at;
	const chierarchy* mark = at;
	size_t power = 1, since = 0;
	bool ring = false;

	// One link on; false at the chain's end (at is then its last frame that
	// way) or once the walk came round (ring; it has then passed every frame
	// of the ring).
	bool step()
	{
		const chierarchy* next = at->*link;
		if (!next)
			return false;
		at = next;
		if (at == mark) {
			ring = true;
			return false;
		}
		if (++since == power) {
			mark = at;
			power *= 2;
			since = 0;
		}
		return true;
	}
};
