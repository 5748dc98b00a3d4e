// Text chains, frame kinds, columns, parents and deletion (framethread.h)
// and their script rows.

#include "script/frame/framethread.h"

#include "document/interfaceptr.h"
#include "edit/rowcodes.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/frame/frametext.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/svg/svgcoords.h"
#include "script/text/textmodel_rows.h"
#include "sdk/iids.h"
#include "sdk/pmpathpoint.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

using namespace script;

namespace frame {

namespace {

constexpr ErrorCode kParentFrameNotFoundErr = 1121;
constexpr double kThreadDefaultGutter = 12.0;

ctextmodel* parent_story(const chierarchy* item)
{
	if (!item || !item->fParent || item->fParent->fInterfaceID != IID_ITEXTMODEL)
		return nullptr;
	return static_cast<ctextmodel*>(item->fParent);
}

}  // namespace

ErrorCode get_link(const UIDRef& frameRef, UIDRef& toRef, long& fromPos, long& toPos)
{
	toRef = UIDRef::gNull;
	fromPos = toPos = -1;
	if (!frameRef)
		return -1;
	chierarchy* item = page_item(frameRef);
	if (item && item->fNext)
		toRef = item->fNext->fUIDRef;
	const ErrorCode result = toRef ? 1 : 0;
	if (ctextmodel* story = scriptable::get_textmodel(frameRef, false)) {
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
	return !(item && item->fImageData && item->fImageData->has_image());
}

ErrorCode create_columns(const UIDRef& frameRef, int32 numCols, const PMReal& gutter)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	if (numCols < 0)
		return kInvalidObjectErr;
	item->fColumns = numCols;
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
		textPos = story->get_inline_pos(inRef);
		if (textPos < 0)
			return kParentFrameNotFoundErr;
		outRef = textmodel::frame_containing(story, textPos);
		return outRef ? 0 : kParentFrameNotFoundErr;
	}
	if (!item->fParent)
		return kParentFrameNotFoundErr;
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
		const PMPoint center(l + (r - l) / 2.0, t + (b - t) / 2.0);
		// The inner space of the item: its outline taken relative to the
		// top left corner of its stroke box, the box itself at the origin.
		// The shape's points are page coordinates like the box; an item
		// without shape spans its box from the origin.
		const PMRect_ stroke = item->GetStrokeBoundingBox();
		const PMRect_ inner(0.0, 0.0, stroke.right - stroke.left, stroke.bottom - stroke.top);
		result->add_frame(frameRef, inner, center, PMReal(0.0), item->GetRotationAngle(), type);
		if (item->fShape) {
			clist_iterator<PMPathPointList> paths(&item->fShape->fPaths);
			for (PMPathPointList* path = paths.first(); path; path = paths.next()) {
				clist_iterator<PMPathPoint> points(path);
				for (PMPathPoint* p = points.first(); p; p = points.next()) {
					PMPoint at = p->GetAnchorPoint();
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
	for (auto& n : coords.get_areas())
		if (areaParent)
			areaParent->insert_child(n.release());
	return r;
}

}  // namespace frame

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

UIDRef given(const callargs& a, int i)
{
	const UIDRef* r = a.object<UIDRef>(i, kUIDRef);
	return r ? *r : UIDRef::gNull;
}

int64_t SI_link(cinterpreter& ip, callargs& a)
{
	const UIDRef from = query_frame(ip, a, 0);
	const UIDRef to = given(a, 1);
	if (!from || !to)
		return kInvalidObjectErr;
	return frame::link(from, to);
}

int64_t SI_get_link(cinterpreter& ip, callargs& a)
{
	const UIDRef from = query_frame(ip, a, 0);
	if (!from)
		return kInvalidObjectErr;
	UIDRef to;
	long p1 = 0, p2 = 0;
	const ErrorCode r = frame::get_link(from, to, p1, p2);
	if (UIDRef* out = a.object<UIDRef>(1, kUIDRef))
		*out = to;
	return r;
}

int64_t SI_is_inline(cinterpreter&, callargs& a) { return frame::is_inline(given(a, 0)) ? 1 : 0; }

int64_t SI_inlinepos(cinterpreter&, callargs& a)
{
	const UIDRef ref = given(a, 0);
	if (!ref || !frame::is_inline(ref))
		return -1;
	UIDRef out;
	int32 pos = -1;
	if (frame::parent(ref, out, pos, true) != 0)
		return -1;
	return pos;
}

int64_t SI_is_graphicframe(cinterpreter&, callargs& a) { return frame::is_graphicframe(given(a, 0)) ? 1 : 0; }
int64_t SI_is_empty_graphicframe(cinterpreter&, callargs& a)
{
	return frame::is_empty_graphicframe(given(a, 0)) ? 1 : 0;
}
int64_t SI_is_textframe(cinterpreter&, callargs& a) { return frame::is_textframe(given(a, 0)) ? 1 : 0; }

int64_t SI_release_inline(cinterpreter&, callargs& a)
{
	const UIDRef ref = given(a, 0);
	if (!ref || !frame::is_inline(ref))
		return kInvalidObjectErr;
	const float left = a.number(1, -1000.0f), top = a.number(2, -1000.0f);
	chierarchy* item = frame::page_item(ref);
	if (!item || !item->fParent || item->fParent->fInterfaceID != IID_ITEXTMODEL)
		return -1;
	const ErrorCode r = static_cast<ctextmodel*>(item->fParent)->rmv_inline(item, false);
	if (a.count() >= 3)
		frame::moveto(ref, PMPoint(left, top), -1);
	return r;
}

// inline_, inline_above, anchor, get_anchor: the text function on the text
// frame's story with the script context moved there for the call. The
// anchoring functions leave the script a range of its own story as they
// set it; get_anchor always restores.
int64_t anchoring(cinterpreter& ip, callargs& a, builtin_fn fn, bool restoreAlways)
{
	if (a.count() == 0)
		return 0;
	const UIDRef ref = given(a, 0);
	if (!ref)
		return kInvalidObjectErr;
	ctextmodel* story = frame::scriptable::get_textmodel(ref, false);
	if (!story)
		return 200;
	frame::scriptable::moved_context moved(ip, story, 0, story->GetPrimaryStoryThreadSpan() - 1);
	if (!restoreAlways)
		moved.keep_range_of(story);
	return frame::scriptable::call_shifted(ip, a, 1, fn);
}

int64_t SI_inline(cinterpreter& ip, callargs& a) { return anchoring(ip, a, textmodel::scriptable::inline_, false); }
int64_t SI_inline_above(cinterpreter& ip, callargs& a)
{
	return anchoring(ip, a, textmodel::scriptable::inline_above, false);
}
int64_t SI_anchor(cinterpreter& ip, callargs& a) { return anchoring(ip, a, textmodel::scriptable::anchor, false); }
int64_t SI_get_anchor(cinterpreter& ip, callargs& a)
{
	return anchoring(ip, a, textmodel::scriptable::get_anchor, true);
}

int64_t SI_create_columns(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return kParameterMissingErr;
	return frame::create_columns(*ref, static_cast<int32>(a.integer(1)), a.number(2, -1.0f));
}

int64_t SI_count_columns(cinterpreter& ip, callargs& a)
{
	PMReal gutter;
	const int32 n = frame::count_columns(query_frame(ip, a, 0), gutter);
	put_floats(a, 1, {gutter});
	return n;
}

// delete_textframe and remove: the running script's passengers that name
// the deleted frame become UID 0.
int64_t SI_delete_textframe(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kFrameNotFound, ref))
		return e;
	const ErrorCode r = frame::delete_textframe(ref);
	cscript* host = dynamic_cast<cscript*>(&ip);
	if (r == 0 && host && host->fPassengers) {
		UIDList& list = *host->fPassengers;
		for (int32 i = 0; i < list.Length(); ++i)
			if (list.GetDataBase() == ref.fDB && list[i] == ref.fUID)
				list.Replace(i, UID());
	}
	return r;
}

int64_t SI_parent(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!ref || !out || !*ref)
		return kItemEmptyErr;
	int32 pos = -1;
	return frame::parent(*ref, *out, pos, false);
}

int64_t SI_textframe(cinterpreter& ip, callargs& a)
{
	UIDRef* out = a.object<UIDRef>(1, kUIDRef);
	if (!out)
		return kItemEmptyErr;
	if (const UIDRef* ref = a.object<UIDRef>(0, kUIDRef); ref && *ref) {
		int32 pos = -1;
		return frame::parent(*ref, *out, pos, true);
	}
	const UIDRef own = query_frame(ip, a, -1);
	if (!own)
		return kItemEmptyErr;
	*out = own;
	return 0;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_framethread.inc"
