// Batch operations on single page items: see elementops.h.

#include "batch/elementops.h"

#include <array>
#include <cstring>

#include "batch/docsetup.h"
#include "batch/itemsreport.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/textmodel.h"
#include "facades/layoutfacades.h"
#include "items/cimg.h"
#include "items/refpoint.h"

namespace server {

namespace {

// Carries out batch commands on one page item: moving, deleting and transforming it, or setting
// its image. Each of these checks the item against the context's scope first, turns option words
// into numbers or codes, and hands the work to the frame and text-model functions. The word tables
// in utils supply the reference point of a transform and the placement code of an image. Where a
// change goes through report_change, it does so only after an answer of 0. The three flags are the
// only changing state kept here between calls, one for each operation that is answered by
// not_implemented.
bool st_setvalue_warned = false;
bool st_insertpara_warned = false;
bool st_deletepara_warned = false;

// The page an absolute move aims at: the target page, the first page of a
// target spread; null otherwise.
cpage* move_target_page(const CmdContext& cmdContext)
{
	// A null target passes through both casts as null, which page_number then turns into 0.
	cdocobject* target = cmdContext.targetRef.get_data();
	if (auto* spread = dynamic_cast<cspread*>(target))
		return spread->fPages.first();
	return dynamic_cast<cpage*>(target);
}

// The 1-based number of the page in its document; 0 for none.
int32 page_number(cdocument* doc, cpage* page) { return doc && page ? doc->get_page_num(page) : 0; }

// The spread of a page item is reported changed and the document saved.
ErrorCode report_change(const CmdContext& cmdContext, const UIDRef& itemRef)
{
	utils::spread_changed(itemRef);
	return utils::save_document(cmdContext.docRef, false);
}

// Scales the item by (sx, sy) keeping the point refpoint of its box in
// place (refpoint -1: the page item's own scaling).
ErrorCode scale_about(const UIDRef& ref, double sx, double sy, int32 refpoint)
{
	// The box is measured the same way before and after scaling, and the item is moved back by the
	// drift of the chosen point. With a fraction of 0.5, a box from 100 to 200 that grows to 100
	// to 300 has its point at 150 before and 200 after, so the item moves by -50.
	const PMRect_ before = frame::get_bbox(ref, 2);
	const ErrorCode e = frame::scale(ref, static_cast<float>(sx), static_cast<float>(sy), true);
	// Outside 0 to 8 there is no point to hold, so the result of the plain scaling stands.
	if (e != 0 || refpoint < 0 || refpoint > 8)
		return e;
	chierarchy* item = frame::page_item(ref);
	const PMRect_ after = frame::get_bbox(ref, 2);
	const PMPoint f = frame::refpoint_data::fractions(static_cast<PMRect_::ReferencePointPosition>(refpoint));
	const auto at = [&f](const PMRect_& r) {
		return PMPoint(r.left + r.Width() * f.x, r.top + r.Height() * f.y);
	};
	const PMPoint was = at(before), is = at(after);
	if (item)
		item->MoveRel(PMPoint(was.x - is.x, was.y - is.y));
	return 0;
}

}  // namespace

ErrorCode element_move(CmdContext& cmdContext, int32 elementID, double x, double y)
{
	const UIDRef element(cmdContext.docRef.GetDataBase(), UID(elementID));
	if (!cmdContext.isItemInScope(element, true) || !element.ExistsInDB())
		return kElementNotInScope;
	chierarchy* item = frame::page_item(element);
	// The relative move ends here with 0; only the absolute move below goes on to the page lookup,
	// report_change and get_api_error.
	if (str_bool_value(cmdContext.getOptionStringValue(CmdContext::kMoveRelative, "1"))) {
		if (!item)
			return kElementNotInScope;
		item->MoveRel(PMPoint(x, y));
		return 0;
	}
	ErrorCode result = -1;
	if (item) {
		// A target that is neither spread nor page gives 0, which leaves the page choice to
		// moveto.
		const int32 number = page_number(document::doc_of(cmdContext.docRef), move_target_page(cmdContext));
		result = frame::moveto(element, PMPoint(x, y), number > 0 ? number : 0);
		if (result == 0)
			result = report_change(cmdContext, element);
	}
	return get_api_error(result, result);
}

ErrorCode element_delete(CmdContext& cmdContext)
{
	const UIDRef element = cmdContext.targetRef;
	if (!cmdContext.isItemInScope(element, true))
		return kElementNotInScope;
	if (!frame::page_item(element))
		return -1;
	// The owner page must be read before the removal, because afterwards the element can no longer
	// be asked; the change is then reported on that page.
	const UIDRef owner(element.GetDataBase(), ILayoutUtils().GetOwnerPageUID(element));
	ErrorCode result = frame::remove(element);
	if (result == 0)
		result = report_change(cmdContext, owner);
	return get_api_error(result, result);
}

ErrorCode element_transform(CmdContext& cmdContext)
{
	const UIDRef element = cmdContext.targetRef;
	if (!cmdContext.isItemInScope(element, true))
		return kElementNotInScope;
	const cstring word = cmdContext.getOptionStringValue(CmdContext::kReferencePoint, cstring());
	// An empty word yields top left here, which is what resize uses. Scaling and rotation test the
	// word itself for emptiness, because their defaults differ: the item's own scaling, and the
	// centre.
	const int32 refpoint = utils::reference_point(word);
	// This answer remains when no step below runs, for example when both scale factors are 1 and
	// nothing else is set.
	ErrorCode result = kNoTransformOption;
	if (cmdContext.isOptionSet(CmdContext::kDocumentWidth) || cmdContext.isOptionSet(CmdContext::kDocumentHeight)) {
		const double w = cmdContext.getOptionDoubleValue(CmdContext::kDocumentWidth, -1);
		const double h = cmdContext.getOptionDoubleValue(CmdContext::kDocumentHeight, -1);
		// One positive size is enough; the missing one is passed on as -1.
		if (w > 0 || h > 0)
			result = frame::resize(element, PMPoint(w, h), refpoint);
	}
	if (cmdContext.isOptionSet(CmdContext::kScaleX) || cmdContext.isOptionSet(CmdContext::kScaleY)) {
		const double sx = cmdContext.getOptionDoubleValue(CmdContext::kScaleX, 1);
		const double sy = cmdContext.getOptionDoubleValue(CmdContext::kScaleY, 1);
		if (sx != 1 || sy != 1)
			result = scale_about(element, sx, sy, word.empty() ? -1 : refpoint);
	}
	if (cmdContext.isOptionSet(CmdContext::kRotateAngle)) {
		const double angle = cmdContext.getOptionDoubleValue(CmdContext::kRotateAngle, 0);
		result = frame::rotate(element, static_cast<float>(-angle), true,
			word.empty() ? static_cast<int32>(PMRect_::kCenterReferencePoint) : refpoint);
	}
	// Both coordinates are needed, x alone does nothing. The move comes last, so it acts on the
	// item as already resized, scaled and rotated.
	if (cmdContext.isOptionSet(CmdContext::kCoordinateX) && cmdContext.isOptionSet(CmdContext::kCoordinateY)) {
		const PMPoint to(cmdContext.getOptionDoubleValue(CmdContext::kCoordinateX, 0),
			cmdContext.getOptionDoubleValue(CmdContext::kCoordinateY, 0));
		const int32 page = cmdContext.getOptionLongValue(CmdContext::kPageNum, -1);
		result = frame::moveto(element, to, page > 0 ? page : 0);
	}
	if (result == 0)
		result = report_change(cmdContext, element);
	return result;
}

ErrorCode element_setimage(CmdContext& cmdContext, const cstring& path)
{
	UIDRef frameRef = cmdContext.targetRef;
	if (!cmdContext.isItemInScope(frameRef, true))
		return kElementNotInScope;
	const int32 code = utils::image_code(cmdContext);
	// For an inline frame the reference is switched to its first child, so the image call and the
	// change report both name the child. Without a child the frame itself is kept.
	if (IPageItemTypeUtils().IsInline(frameRef)) {
		chierarchy* item = frame::page_item(frameRef);
		if (item && item->GetChildCount() > 0)
			if (chierarchy* child = item->QueryChild(0))
				frameRef = child->fUIDRef;
	}
	ErrorCode result = 0;
	if (path.empty()) {
		result = utils::remove_image(frameRef);
	} else {
		// The clip record lives on the stack and is lent to the call by pointer.
		clipinfo clip;
		clip.flags = textmodel::kPlaceLikeExisting;
		result = textmodel::image(frameRef, path, code, 0.0f, PMRect_(0, 0, 0, 0), &clip, 1, 0, 1);
	}
	if (result == 0)
		result = report_change(cmdContext, frameRef);
	return result;
}

ErrorCode element_setvalue(CmdContext&, const cstring&)
{
	// Each unsupported operation passes its own flag, so an alert for one does not silence the
	// others.
	return utils::not_implemented(st_setvalue_warned, "elementSetValue");
}

ErrorCode element_insertpara(CmdContext&, const cstring&, bool)
{
	return utils::not_implemented(st_insertpara_warned, "elementInsertPara");
}

ErrorCode element_deletepara(CmdContext&)
{
	return utils::not_implemented(st_deletepara_warned, "deleteParagraph");
}

namespace utils {

ErrorCode remove_image(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// Removal is an ordinary set_image with an empty path.
	return item->set_image(cstring(), PMPoint(0, 0), nullptr, 1, 0);
}

int32 reference_point(const cstring& word)
{
	struct Row {
		const char* words[3];
		PMRect_::ReferencePointPosition point;
	};
	// The centre row has only two words; its null entry is skipped by the test in the loop.
	static const Row kRows[] = {
		{{"lefttop", "lt", "tl"}, PMRect_::kTopLeftReferencePoint},
		{{"centertop", "ct", "tc"}, PMRect_::kTopCenterReferencePoint},
		{{"righttop", "rt", "tr"}, PMRect_::kTopRightReferencePoint},
		{{"leftcenter", "lc", "cl"}, PMRect_::kLeftCenterReferencePoint},
		{{"center", "c", nullptr}, PMRect_::kCenterReferencePoint},
		{{"rightcenter", "rc", "cr"}, PMRect_::kRightCenterReferencePoint},
		{{"leftbottom", "lb", "bl"}, PMRect_::kBottomLeftReferencePoint},
		{{"centerbottom", "cb", "bc"}, PMRect_::kBottomCenterReferencePoint},
		{{"rightbottom", "rb", "br"}, PMRect_::kBottomRightReferencePoint},
	};
	// Only the lower-case copy is compared, so "BR" finds the bottom right row.
	const cstring lower = word.tolower();
	for (const Row& row : kRows)
		for (const char* w : row.words)
			if (w && lower == w)
				return row.point;
	return PMRect_::kTopLeftReferencePoint;
}

int32 image_code(const CmdContext& cmdContext)
{
	struct Row {
		std::array<const char*, 4> words;
		int32 code;
	};
	// Positions run row by row in steps of 0x2000, which leaves the low digits free for the
	// fitting numbers added below. Unused places in a word array are null.
	static const Row kPositions[] = {
		{{"topleft", "top-left"}, 0x2000},
		{{"topcenter", "topcentered", "top-centered", "top-center"}, 0x4000},
		{{"topright", "top-right"}, 0x6000},
		{{"middleleft", "middle-left"}, 0x8000},
		{{"middle", "center", "centered"}, 0xA000},
		{{"middleright", "middle-right"}, 0xC000},
		{{"bottomleft", "bottom-left"}, 0xE000},
		{{"bottomcenter", "bottom-center", "bottomcentered", "bottom-centered"}, 0x10000},
		{{"bottomright", "bottom-right"}, 0x12000},
	};
	const cstring pos = cmdContext.getOptionStringValue(CmdContext::kImagePos, "centered");
	// An unknown position word matches no row and keeps this value, the same as "centered".
	int32 code = 0xA000;
	for (const Row& row : kPositions)
		for (const char* w : row.words)
			if (w && pos == w)
				code = row.code;
	const cstring fit = cmdContext.getOptionStringValue(CmdContext::kImageScale, "none");
	// With both defaults the result is 0xA000 + 10, that is 40970.
	if (fit == "none")
		return code + 10;
	// Looks for either spelling anywhere in the option text, so one text may hold several fitting
	// words and the steps below build on each other. The search is case-sensitive: "fitframewidth"
	// does not match "fitFrame", so a centred image gets 40960 + 13 = 40973 with its sign
	// unchanged.
	const auto has = [&fit](const char* a, const char* b) {
		return std::strstr(fit.c_str(), a) || std::strstr(fit.c_str(), b);
	};
	// The sign carries the frame fitting while the position stays readable: centred gives -40960.
	if (has("fitFrame", "fit-Frame"))
		code = -code;
	// This assigns instead of adding, so the position is dropped: "fitContent" alone gives 11 for
	// every "image-pos".
	if (has("fitContent", "fit-Content"))
		code = 11;
	if (has("fitcontentwidth", "fit-content-width"))
		code += 19;
	if (has("fitcontentheight", "fit-content-height"))
		code += 20;
	if (has("fitframewidth", "fit-frame-width"))
		code += 13;
	if (has("fitframeheight", "fit-frame-height"))
		code += 12;
	if (has("best", "best"))
		code += 17;
	if (has("bestcentered", "best-centered"))
		code += 18;
	return code;
}

}  // namespace utils

}  // namespace server
