// Text chains, frame kinds, columns, parents and deletion (framethread.h).

#include "edit/frame/framethread.h"

#include "document/interfaceptr.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametext.h"
#include "edit/rowcodes.h"
#include "edit/svg/svgcoords.h"
#include "edit/textmodel.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "sdk/iids.h"
#include "sdk/pmpathpoint.h"
#include "sdk/resultcodes.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"


namespace frame {

namespace {

constexpr ErrorCode kParentFrameNotFoundErr = 1121;
constexpr double kThreadDefaultGutter = 12.0;

// The parent of a page item can be a story or a group, so the interface id is tested before the
// cast. Null for no item, no parent or a parent of another kind.
ctextmodel* parent_story(const chierarchy* item)
{
	if (!item || !item->fParent || item->fParent->fInterfaceID != IID_ITEXTMODEL)
		return nullptr;
	return static_cast<ctextmodel*>(item->fParent);
}

}  // namespace

ErrorCode get_link(const UIDRef& frameRef, UIDRef& toRef, long& fromPos, long& toPos)
{
	// The outputs are set before the first return, so a caller finds the null reference and -1 in
	// them on failure too.
	toRef = UIDRef::gNull;
	fromPos = toPos = -1;
	if (!frameRef)
		return -1;
	chierarchy* item = page_item(frameRef);
	if (item && item->fNext)
		toRef = item->fNext->fUIDRef;
	const ErrorCode result = toRef ? 1 : 0;
	if (ctextmodel* story = scriptable::get_textmodel(frameRef, false)) {
		// The frame list belongs to the story of the whole chain, so both positions count in the
		// same list.
		const UIDList chain = story->QueryFrameList();
		fromPos = chain.Location(frameRef.fUID);
		if (toRef)
			toPos = chain.Location(toRef.fUID);
	}
	return result;
}

ErrorCode link(const UIDRef& from, const UIDRef& to)
{
	UIDRef next;
	long a = 0, b = 0;
	const ErrorCode r = get_link(from, next, a, b);
	// A frame that has a next frame leaves here with 1, so an existing chain is not cut by a
	// second link. This comes before the test of the target: a null target gives 1, not 0, when a
	// next frame exists.
	if (r != 0)
		return r;
	if (!to)
		return 0;
	return link_frames(from, to);
}

bool is_inline(const UIDRef& frameRef) { return parent_story(page_item(frameRef)) != nullptr; }

bool is_graphicframe(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	return item && item->fImageData;
}

bool is_textframe(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return false;
	const chierarchy::Type t = item->get_type();
	return t == chierarchy::kTypeText || t == chierarchy::kTypeLink;
}

bool is_empty_graphicframe(const UIDRef& frameRef)
{
	if (!frameRef)
		return false;
	chierarchy* item = page_item(frameRef);
	// A reference that is set but names no page item counts as empty too, so a true answer does
	// not prove that the frame exists.
	return !(item && item->fImageData && item->fImageData->has_image());
}

ErrorCode create_columns(const UIDRef& frameRef, int32 numCols, const PMReal& gutter)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	// Both tests come before the first assignment, so a refused call leaves count and gutter as
	// they were.
	if (numCols < 0)
		return kInvalidObjectErr;
	item->fColumns = numCols;
	// Just a negative gutter is replaced: -1 stores 12, while 0 is kept as columns without a gap.
	item->fGutter = gutter < PMReal(0.0) ? PMReal(kThreadDefaultGutter) : gutter;
	return 0;
}

int32 count_columns(const UIDRef& frameRef, PMReal& gutter)
{
	gutter = 0;
	chierarchy* item = page_item(frameRef);
	if (!item)
		return 0;
	gutter = item->fGutter;
	return static_cast<int32>(item->fColumns);
}

ErrorCode delete_textframe(const UIDRef& frameRef)
{
	if (!frameRef)
		return -1;
	// Folds every other answer of remove into -1, so the exact code is lost to the caller.
	return remove(frameRef) == 0 ? 0 : -1;
}

ErrorCode parent(const UIDRef& inRef, UIDRef& outRef, int32& textPos, bool)
{
	outRef = UIDRef::gNull;
	textPos = -1;
	if (!inRef)
		return kItemEmptyErr;
	chierarchy* item = page_item(inRef);
	if (!item)
		return rowcodes::kHierarchyNotFound;
	if (item->fParent && item->fParent->fInterfaceID == IID_ITEXTMODEL) {
		ctextmodel* story = parent_story(item);
		if (!story)
			return rowcodes::kTextModelErr;
		// The position is stored before the frame is looked up, so textPos can be set although
		// 1121 comes back when no frame shows the anchor. Callers should go by the return code.
		textPos = story->get_inline_pos(inRef);
		if (textPos < 0)
			return kParentFrameNotFoundErr;
		outRef = textmodel::frame_containing(story, textPos);
		return outRef ? 0 : kParentFrameNotFoundErr;
	}
	if (!item->fParent)
		return kParentFrameNotFoundErr;
	// textPos stays -1 for a group, which tells this success apart from that of an anchored frame.
	if (chierarchy* group = item->QueryParent()) {
		outRef = group->fUIDRef;
		return 0;
	}
	return kParentFrameNotFoundErr;
}

ErrorCode get_svgcoords(const UIDRef& frameRef, svgcoords* result, double xoff, double yoff, bool isinline)
{
	chierarchy* item = page_item(frameRef);
	if (item && result) {
		svg_frametype type = kSVGGraphicFrame;
		switch (IPathUtils().WhichKindOfPageItem(InterfacePtr<chierarchy>(frameRef, IID_IHIERARCHY))) {
		case kIsCircle:
		case kIsOval:
			type = kSVGOval;
			break;
		case kIsRectangle:
		case kIsSquare:
			type = kSVGRect;
			break;
		default:
			break;
		}
		PMReal l, t, r, b;
		bbox(frameRef, l, t, r, b, false, Geometry::kOuterStrokeBounds, false);
		// The centre is taken from the page box: left 10, top 20, right 110 and bottom 70 give
		// (60, 45).
		const PMPoint center(l + (r - l) / 2.0, t + (b - t) / 2.0);
		// The inner space of the item: its outline taken relative to the
		// top left corner of its stroke box, the box itself at the origin.
		// The shape's points are page coordinates like the box; an item
		// without shape spans its box from the origin.
		const PMRect_ stroke = item->GetStrokeBoundingBox();
		const PMRect_ inner(0.0, 0.0, stroke.right - stroke.left, stroke.bottom - stroke.top);
		// add_point names no frame, so the record has to be added before its points.
		result->add_frame(frameRef, inner, center, PMReal(0.0), item->GetRotationAngle(), type);
		if (item->fShape) {
			clist_iterator<PMPathPointList> paths(&item->fShape->fPaths);
			for (PMPathPointList* path = paths.first(); path; path = paths.next()) {
				clist_iterator<PMPathPoint> points(path);
				// Just the anchor points are passed on. The direction handles of curves are
				// dropped, and the points of several paths follow each other without a mark
				// between them.
				for (PMPathPoint* p = points.first(); p; p = points.next()) {
					PMPoint at = p->GetAnchorPoint();
					// With the stroke box at (10, 20) the page point (30, 40) becomes (20, 20).
					// For an inline frame with l = 100 and t = 50 it then becomes (120, 70).
					at.x -= stroke.left;
					at.y -= stroke.top;
					if (isinline) {
						at.x += l;
						at.y += t;
					}
					result->add_point(at);
				}
			}
		}
	}
	// Runs even when no item was found, and also moves records of earlier calls: two calls with
	// xoff 5 on one collector leave the first record moved by 10.
	if (result && (xoff != 0.0 || yoff != 0.0))
		result->add_offsets(xoff, yoff);
	return 0;
}

ErrorCode get_svgcoords(const UIDRef& frameRef, XMLNode* bboxParent, XMLNode* areaParent,
	const svgoptions* bboxOptions, const svgoptions* areaOptions, double xoff, double yoff, bool isinline)
{
	svgcoords coords;
	coords.set_options(bboxOptions, areaOptions);
	const ErrorCode r = get_svgcoords(frameRef, &coords, xoff, yoff, isinline);
	if (r != 0)
		return r;
	// Nodes without a parent end here.
	for (auto& n : coords.get_bboxes())
		if (bboxParent)
			bboxParent->insert_child(n.release());
	// release() gives up the collector's ownership as the parent takes the node, so each node has
	// one owner. Without a parent the nodes stay with coords and go when it does.
	for (auto& n : coords.get_areas())
		if (areaParent)
			areaParent->insert_child(n.release());
	return r;
}

bool release_inline(const UIDRef& frameRef, ErrorCode& result)
{
	chierarchy* item = page_item(frameRef);
	if (!item || !item->fParent || item->fParent->fInterfaceID != IID_ITEXTMODEL)
		return false;
	// result is written on this path alone, so it must not be read after false. True says that a
	// story was asked, not that the removal worked.
	result = static_cast<ctextmodel*>(item->fParent)->rmv_inline(item, false);
	return true;
}

}  // namespace frame
