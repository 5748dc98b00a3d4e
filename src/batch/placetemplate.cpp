// Placing templates in batch calls: see placetemplate.h.

#include "batch/placetemplate.h"

#include <cmath>
#include <memory>

#include "batch/batchreorganize.h"
#include "batch/docsetup.h"
#include "batch/framescope.h"
#include "batch/groupchanges.h"
#include "batch/itemsreport.h"
#include "batch/pagetemplatecalls.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pagetemplates.h"
#include "edit/document/docscript.h"
#include "edit/document/foskhelper.h"
#include "edit/item/itemscript.h"
#include "facades/layoutfacades.h"
#include "facades/zorder.h"
#include "placeholders/framelinkservice.h"
#include "products/build_request.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "script/document/docplace.h"
#include "services/coreservices.h"

namespace server {

namespace {

using PS = IProductsServiceUtils;

// The code that placement_result translates; the inserter, the engine and the re-flow can all
// answer it.
constexpr ErrorCode kServiceSaysTooBig = 118;

// The 1-based number of the page in the document's page list (1 for the
// null reference, 0 for a page not in it); -1 without page list.
int32 placement_page_number(const CmdContext& cmdContext, const UIDRef& pageRef)
{
	// The page list counts from 0, so index 2 becomes page 3 and an index of -1 becomes 0. Callers
	// refuse only negative numbers, which means that 0 for an unlisted page goes on to the
	// placement.
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc || !doc->fDocPages)
		return -1;
	if (!pageRef)
		return 1;
	return doc->get_page_index(pageRef.GetUID()) + 1;
}

// The page is laid out again after a placement: the batch reorganization at
// the level (a four-character code) with no behind frame.
ErrorCode reflow_after_placement(CmdContext& cmdContext, const UIDRef& pageRef, long reorg, bool dosave)
{
	return server::reorganize(cmdContext, pageRef, UIDRef(), static_cast<server::ReorganizeLevel>(reorg), false, dosave);
}

// Every other code, 0 included, passes unchanged.
ErrorCode placement_result(ErrorCode e)
{
	return e == kServiceSaysTooBig ? kPlacementFailedErr : e;
}

// The frames a new group is read from: the frames inside a lone page-item
// group, else the frames themselves.
UIDList placed_group_frames(const UIDList& frames)
{
	// Only a list of exactly one frame is opened. The copy is needed because get_sub_frames takes
	// a pointer to a list that is not const, and when it answers null the group itself is used.
	if (frames.Length() == 1 && IPageItemTypeUtils().IsGroup(frames.GetRef(0))) {
		UIDList one(frames);
		std::unique_ptr<UIDList> subs(IFrameLinkServiceUtils::get_sub_frames(&one, false, false));
		if (subs)
			return *subs;
	}
	return frames;
}

// Cuts the document to the placed frames (the options "width" and "height"
// win over the frames' box).
void crop_to_placement(CmdContext& cmdContext, const UIDList& frames)
{
	// The computed sizes are written into the context as options, which is how they reach
	// document_setup. A box 200 pt wide with margins of 10 and 15 gives a width of 225; width and
	// height are decided independently, so a call may fix just one of them.
	const PMRect_ box = utils::bbox2(frames, false);
	if (!cmdContext.isOptionSet(CmdContext::kDocumentWidth)) {
		const double w = ToDouble(box.Width()) + cmdContext.getOptionDoubleValue(CmdContext::kDocumentMarginInsideLeft, 0) +
			cmdContext.getOptionDoubleValue(CmdContext::kDocumentMarginOutsideRight, 0);
		cmdContext.setValue(CmdContext::kDocumentWidth, CmdContext::kDouble, cstring(nullptr, "%f", w));
	}
	if (!cmdContext.isOptionSet(CmdContext::kDocumentHeight)) {
		const double h = ToDouble(box.Height()) + cmdContext.getOptionDoubleValue(CmdContext::kDocumentMarginTop, 0) +
			cmdContext.getOptionDoubleValue(CmdContext::kDocumentMarginBottom, 0);
		cmdContext.setValue(CmdContext::kDocumentHeight, CmdContext::kDouble, cstring(nullptr, "%f", h));
	}
	document_setup(cmdContext, false);
}

// All four parts must agree, the same four that the engine form of place_template writes into its
// product.
bool placed_record(void* product, const idtype& recordID)
{
	return PS::productvalue_number(product, PS::id) == recordID.l1 &&
		PS::productvalue_number(product, PS::id2) == recordID.l2 &&
		PS::productvalue_number(product, PS::id3) == recordID.l3 &&
		PS::productvalue_text(product, PS::stringid) == recordID.s1;
}

// The group id of the newest placement of the record from page pageNum on;
// 0 when none is found.
int32 newest_placed_group(const CmdContext& cmdContext, int32 pageNum, const idtype& recordID)
{
	clist* products = PS::get_products_of_document(cmdContext.docRef, pageNum, UIDRef(), true);
	if (!products)
		return 0;
	UIDList newest(cmdContext.docRef.GetDataBase());
	for (SInt32 i = 0; i < products->length(); ++i) {
		void* product = products->get_object(i);
		if (!placed_record(product, recordID))
			continue;
		UIDList frames(cmdContext.docRef.GetDataBase());
		int32 number = 0;
		cstring text;
		PS::get_productvalue(product, PS::originals, number, text, nullptr, &frames);
		// UIDs are handed out in ascending order within a database, so the list whose first frame
		// has the highest UID is taken as the newest. Of two placements starting with UID 310 and
		// 475 the second wins. Products without frames are passed over.
		if (!frames.IsEmpty() && (newest.IsEmpty() || newest[0] < frames[0]))
			newest = frames;
	}
	// The list can go now because newest holds its own copy of the UIDs.
	PS::release_productlist(products, true);
	return newest.IsEmpty() ? 0 : itemlist::get_vomragroup(placed_group_frames(newest));
}

}  // namespace

int32 find_element_sequence(long pageTemplateID, double x_in, double y_in, const UIDRef& pageRef, bool queryNearest)
{
	const PMReal x(x_in), y(y_in), one(1);
	int32 found = 0;
	double nearest = 0;
	// Sequence numbers start at 1 and the walk stops at the first number without an element, so
	// elements behind a gap are not reached.
	for (long sequ = 1;; ++sequ) {
		PageTemplatesTagData* element = IPageTemplatesUIServiceUtils::get_element_by_sequ(pageTemplateID, sequ);
		if (!element)
			break;
		const PMRect_ box = element->GetBBox(pageRef);
		// The tolerance is strict: with a left edge at 100, x = 99.5 counts as inside and x = 99
		// does not. With queryNearest too, only elements that pass this test compete.
		if (!(box.Top() - y < one && y - box.Bottom() < one && box.Left() - x < one && x - box.Right() < one))
			continue;
		if (!queryNearest)
			return static_cast<int32>(sequ);
		const double dx = x_in - ToDouble(box.Left()), dy = y_in - ToDouble(box.Top());
		const double distance = std::sqrt(dx * dx + dy * dy);
		// The test for 0 lets the first hit in whatever its distance, since nearest starts at 0
		// without meaning. The strict comparison keeps the earlier element on a tie: for a point
		// at (100, 100), a corner at (97, 96) is 5 away, and a later corner also 5 away does not
		// replace it.
		if (found == 0 || distance < nearest) {
			found = static_cast<int32>(sequ);
			nearest = distance;
		}
	}
	return found;
}

ErrorCode place_template(CmdContext& cmdContext, const UIDRef& pageRef, long templateID, const idtype& recordID,
	double x, double y, long reorg, bool dosave)
{
	// The page template is read from the context's scope, not from pageRef. Setting the id just
	// read runs the side check and, as the options ask, the master and the following pages before
	// anything is placed; its answer is not used. The extra argument then selects the overload
	// that goes through the engine.
	if (cmdContext.getOptionBooleanValue(CmdContext::kSnapToTemplate, false) && templateID > 0) {
		const int32 pageTemplate = get_template_id(cmdContext);
		set_template_id(cmdContext, pageTemplate);
		return place_template(cmdContext, pageRef, templateID, recordID, x, y, pageTemplate, reorg, dosave);
	}
	const int32 pageNum = placement_page_number(cmdContext, pageRef);
	if (pageNum < 0)
		return -1;
	PMPoint size;
	if (utils::get_pagesize(pageRef, size) != 0)
		return kPageUnreadableErr;
	// Only the right and bottom edges are tested, and a position exactly on them passes. A
	// negative position passes as well, which insert_template can produce for a group at the very
	// top of a page.
	if (y > ToDouble(size.Y()) || x > ToDouble(size.X()))
		return kOffPageErr;
	UIDList* inserted = nullptr;
	ErrorCode result = document::insert_macro(inserted, ICoreServiceUtils::get_datapool(false, true), "data",
		"pageitems", static_cast<int32>(templateID), recordID, PMPoint(x, y), pageNum, cmdContext.getActiveLayerName(),
		pageRef, cmdContext.getOptionBooleanValue(CmdContext::kCheckPageType, true), true,
		cmdContext.getOptionBooleanValue(CmdContext::kAutoLoad, true), 0,
		static_cast<uint32>(get_build_flags(cmdContext)) | document::kPlaceRunRules, 0);
	// The list is taken over before the result is tested, so it is freed on the failing path too.
	std::unique_ptr<UIDList> frames(inserted);
	if (result != 0)
		return placement_result(result);
	if (frames && !frames->IsEmpty()) {
		// The group id is read from the frames inside a lone group, while cropping uses the list
		// as inserted. If no frames came back, targetID keeps its old value.
		const UIDList searched = placed_group_frames(*frames);
		cmdContext.targetID = itemlist::get_vomragroup(searched);
		if (cmdContext.getOptionBooleanValue(CmdContext::kCrop, false))
			crop_to_placement(cmdContext, *frames);
	}
	// The template is already on the page at this point, so an error from here means that the
	// re-flow failed, not the insertion.
	return placement_result(reflow_after_placement(cmdContext, pageRef, reorg, dosave));
}

// The build flags come from the same get_build_flags as for a direct placement, here translated
// into the engine's options. The request only points to the list, so the caller must keep the list
// until the engine has returned.
build_request call_build_request(const CmdContext& cmdContext, clist* list, int32 pageNum, int32 pageTemplate)
{
	build_request request;
	// The lists of the calls are made by PS::create_productlist: products.
	request.list = static_cast<IProductsServiceUtils::products*>(list);
	request.document = document_or_front(cmdContext.docRef);
	request.startPage = pageNum;
	request.layer = cmdContext.getActiveLayerName();
	request.pageTemplate = pageTemplate;
	request.defaultPageItem = cmdContext.getOptionLongValue(CmdContext::kPageItem, 0);
	request.options = build_options(get_build_flags(cmdContext));
	request.preScript = cmdContext.getOptionLongValue(CmdContext::kPreScriptID, 0);
	return request;
}

// The engine takes products rather than positions, so a list with one product is made that carries
// the record, the template and, if one was found, the element under (x, y). The engine answers
// only a code and a message; the new group therefore has to be searched for in the document
// afterwards.
ErrorCode place_template(CmdContext& cmdContext, const UIDRef& pageRef, long templateID, const idtype& recordID,
	double x, double y, long pageTemplateID, long reorg, bool dosave)
{
	const int32 pageNum = placement_page_number(cmdContext, pageRef);
	if (pageNum < 0)
		return -1;
	clist* list = PS::create_productlist();
	void* product = PS::create_product(nullptr);
	PS::set_productvalue(product, PS::id, recordID.l1, cstring(), nullptr, nullptr);
	PS::set_productvalue(product, PS::id2, recordID.l2, cstring(), nullptr, nullptr);
	PS::set_productvalue(product, PS::id3, recordID.l3, cstring(), nullptr, nullptr);
	PS::set_productvalue(product, PS::stringid, 0, recordID.s1, nullptr, nullptr);
	PS::set_productvalue(product, PS::pageitemid, static_cast<int32>(templateID), cstring(), nullptr, nullptr);
	// When no element holds the position, the product carries no element number, and (x, y) has no
	// further influence on the placement.
	const int32 sequ = find_element_sequence(pageTemplateID, x, y, pageRef, true);
	if (sequ > 0)
		PS::set_productvalue(product, PS::elementid, sequ, cstring(), nullptr, nullptr);
	PS::insertinto_productlist(list, product, -1, true);
	cstring errmess;
	const ErrorCode result = PS::establish_products(
		call_build_request(cmdContext, list, pageNum, static_cast<int32>(pageTemplateID)), errmess);
	// This releases the product along with its list, so neither may be used below; the search that
	// follows builds a list of its own.
	PS::release_productlist(list, true);
	// The search runs before the result is tested, so targetID can change even when the engine
	// reports an error. When nothing is found it keeps its old value.
	if (const int32 group = newest_placed_group(cmdContext, pageNum, recordID))
		cmdContext.targetID = group;
	if (result != 0)
		return placement_result(result);
	return placement_result(reflow_after_placement(cmdContext, pageRef, reorg, dosave));
}

namespace utils {

// With two pages 595 pt wide, x = 700 passes the first (595 is not above 700) and stops at the
// second with an offset of 595; x = 595 already belongs to the second page. A null or empty spread
// answers 0 with a null page, so callers must test the page as well. After an error the outputs
// may still describe an earlier page.
ErrorCode page_at_spread_position(cspread* spread, double x, double y, UIDRef& page, double& leftOffset)
{
	page = UIDRef();
	leftOffset = 0;
	const int32 count = spread ? spread->count_pages() : 0;
	for (int32 i = 0; i < count; ++i) {
		cpage* p = spread->get_page(static_cast<uint32>(i));
		PMPoint size;
		if (!p || get_pagesize(p->fUIDRef, size) != 0)
			return kPageUnreadableErr;
		// The height is tested for each page walked, before x is compared, so a shorter page
		// further left refuses the position even if x lies on a taller one.
		if (y > ToDouble(size.Y()))
			return kOffPageErr;
		page = p->fUIDRef;
		leftOffset += ToDouble(size.X());
		if (leftOffset > x) {
			leftOffset -= ToDouble(size.X());
			return 0;
		}
	}
	return 0;
}

}  // namespace utils

ErrorCode spread_place_template(CmdContext& cmdContext, long templateID, const idtype& recordID, double x, double y,
	long reorg)
{
	auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
	if (!spread)
		return kStartPageUnreachableErr;
	UIDRef page;
	double offset = 0;
	if (const ErrorCode e = utils::page_at_spread_position(spread, x, y, page, offset))
		return e;
	if (!page)
		return kOffPageErr;
	// Subtracting the offset turns the spread position into a page position: x = 700 with an
	// offset of 595 becomes 105.
	return place_template(cmdContext, page, templateID, recordID, x - offset, y, reorg, true);
}

ErrorCode insert_template(CmdContext& cmdContext, long groupID, long templateID, const idtype& recordID, long reorg,
	bool before)
{
	UIDList members(cmdContext.docRef.GetDataBase());
	UIDRef firstPage;
	if (const ErrorCode e =
			utils::find_groupmembers(cmdContext, static_cast<int32>(groupID), members, firstPage, false, UIDRef(), false))
		return e;
	// A group without a first page counts as nothing to do: 0 is answered and no template is
	// placed.
	if (!firstPage)
		return 0;
	// Both variants measure from the top edge of the group's box: a top of 120 gives 119 for
	// before and 121 for after. The bottom edge plays no part.
	const PMRect_ box = utils::bbox2(members, false);
	return utils::place_at_page_position(cmdContext, firstPage, ToDouble(box.Left()),
		ToDouble(box.Top()) + (before ? -1.0 : 1.0), templateID, recordID, reorg);
}

}  // namespace server
