// Frame creation, duplication and shapes (framecreate.h).

#include "edit/frame/framecreate.h"

#include <algorithm>
#include <vector>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"


namespace frame {

namespace {

constexpr ErrorCode kCreatePageItemDataErr = 1213;
constexpr double kDefaultGutter = 12.0;

bool stFrameOvalWarn = false;
bool stFramePolygonWarn = false;
bool stFrameSplineWarn = false;

// The flag is passed by reference, so each shape function alerts once on its own account. The
// result is 0 whether or not the alert was shown.
ErrorCode not_available(bool& flag, const char* message)
{
	if (!flag) {
		flag = true;
		CAlert::ErrorAlert(message);
	}
	return 0;
}

}  // namespace

ErrorCode create(UIDRef& out, cdocument* doc, int32 pageNum, const cstring& layerName, const PMReal& left,
	const PMReal& top, const PMReal& right, const PMReal& bottom, bool marginRelative, int32 numCols,
	const PMReal& gutter, const UIDRef& scriptFrame)
{
	// Set before any check, so a caller who ignores the code does not go on with an old frame.
	out = UIDRef::gNull;
	if (!doc)
		doc = GetFrontDocument();
	if (!doc || pageNum < 1)
		return -1;
	const UIDRef pageRef = page::get(doc, pageNum);
	if (!pageRef)
		return -1;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	if (!page)
		return rowcodes::kPageNotFound;
	PMRect_ box(left, top, right, bottom);
	// With a left margin of 36, a left of 10 ends up at 46 on the page. MoveRel shifts the whole
	// box, so its size stays the same.
	if (!marginRelative)
		box.MoveRel(page->fMargins.Left(), page->fMargins.Top());
	IDataBase* db = pageRef.fDB;
	auto* item = new chierarchy(UIDRef(db, db->get_next_uid()), page, box);
	if (!item->fUIDRef)
		return kCreatePageItemDataErr;
	if (!layerName.empty())
		move_to_layer(item->fUIDRef, layerName, false);
	if (numCols > 0)
		item->convert_to_textframe();
	item->fColumns = numCols;
	// The small tolerance lets a rounding error just below zero count as a gutter of 0, while a
	// clearly negative value such as -1 gives the default of 12.
	item->fGutter = gutter < PMReal(-1e-8) ? PMReal(kDefaultGutter) : gutter;
	out = item->fUIDRef;
	itemlist::set_creationdate(UIDList(out));
	// A frame made by a script for a placed frame belongs to the same page
	// item.
	if (page_item(scriptFrame)) {
		// A script frame without a positive template id still tags the new frame, with 0. When
		// scriptFrame is no page item, the tag is not written at all.
		const int32 id = get_template(scriptFrame);
		change_tag(out, kSlotPageitemID, id > 0 ? id : 0, "");
	}
	return 0;
}

ErrorCode duplicate(UIDRef& newRef, const UIDRef& src, cdocument* destDoc, int32 destPage, const cstring& destLayer,
	const PMPoint& destPos)
{
	newRef = UIDRef::gNull;
	chierarchy* item = page_item(src);
	if (!item)
		return -1;
	// A source whose database has no document fails here unless destDoc was given.
	cdocument* into = destDoc ? destDoc : src.fDB->get_document();
	if (!into)
		return rowcodes::kDocNotFound;
	UIDRef pageRef;
	// Page numbers start at 1, so 0 or a number past the last page selects the source's own page
	// instead of failing.
	if (destPage >= 1 && destPage <= into->count_pages())
		pageRef = page::get(into, destPage);
	else if (cpage* own = item->get_page())
		pageRef = own->fUIDRef;
	if (!pageRef)
		return rowcodes::kPageNotFound;
	UIDList copies;
	// The list version does the copying. It gets one source here, so the first entry of copies is
	// the new frame.
	const ErrorCode r = itemlist::duplicate(UIDList(src), pageRef, destLayer, destPos, copies, nullptr);
	if (r != 0)
		return r;
	// A success code with an empty list is turned into a failure, because GetRef(0) below needs an
	// entry.
	if (copies.IsEmpty())
		return -1;
	itemlist::set_creationdate(copies);
	newRef = copies.GetRef(0);
	return 0;
}

ErrorCode rectangle(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	// The item owns its shape. The pointer is cleared right after the delete, so a second call
	// deletes null, which does nothing, and again returns 0.
	delete item->fShape;
	item->fShape = nullptr;
	item->fShapeType = "";
	return 0;
}

// Returns 0 although the frame keeps its present shape; the alert is the only sign of that.
ErrorCode oval(const UIDRef&)
{
	return not_available(stFrameOvalWarn, "frame::oval not available in vomra_pdf.");
}

ErrorCode polygon(const UIDRef&, int32, int32)
{
	return not_available(stFramePolygonWarn, "frame::polygon not available in vomra_pdf.");
}

ErrorCode spline(const UIDRef&)
{
	return not_available(stFrameSplineWarn, "frame::spline not available in vomra_pdf.");
}

}  // namespace frame
