// Putting stored frame infos back onto frames (FrameInfoHandler::
// restoreFrameInfo and applyFrameInfo): script tags, layer, skew, size,
// rotation, page, absolute or group-relative position, object style, and the
// image's scale, rotation, offset and skew, in that order, each as the
// property flags ask and each with its log line. The results of the single
// frame operations are not examined: a step that fails leaves its property
// as it was and the next step runs.
//
// The frame is skewed by 360 minus the stored skew angle: the record holds
// the page item's own angle, which the skew function takes with the
// opposite sign. The rotation is set to the stored angle itself: the rotate
// function takes the page item's own angle, so 360 minus it would turn the
// frame the other way (a frame stored at 30 degrees would come back at
// 330). The group corner is the top-left
// corner of the group's members that are no continuation frames, measured
// when the first frame of the group is reached; it is needed only for
// relative positions, so a frame outside any group skips those (with a log
// line) and gets everything else.

#include <cmath>
#include <map>

#include "base/corestate.h"
#include "base/typedlists.h"
#include "edit/frame/framelayers.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/frameimage.h"
#include "items/placeholdertag.h"
#include "items/refpoint.h"
#include "services/frameinfohandler.h"
#include "services/vomragroups.h"

namespace {

using FI = FrameInfos;

// The placeholder-tag slot of the continuation flag.
constexpr int32 kContinueSlot = 57;

// The top-left corner of the group's members that are no continuation
// frames ((0, 0) when all are); false when the members or their box cannot
// be determined (no group among them).
bool group_corner(int32 groupID, IDataBase* db, PMPoint& corner)
{
	UIDList members(db);
	LongintList dones;
	if (groupID == 0 || itemlist::get_vomragroup_members(groupID, members, true, dones) != 0)
		return false;
	UIDList kept(db);
	for (int32 i = 0; i < members.Length(); ++i) {
		int64_t continued = 0;
		cstring text;
		frame::get_tag_value(members.GetRef(i), kContinueSlot, continued, text);
		if (continued == 0)
			kept.Append(members.GetRef(i).fUID);
	}
	PMReal l, t, r, b;
	if (itemlist::bbox(&kept, l, t, r, b, false, false) != 0)
		return false;
	corner = PMPoint(l, t);
	return true;
}

PMRect_ box_of(const UIDRef& ref) { return frame::get_bbox(ref, 2); }

double d(float v) { return static_cast<double>(v); }

void apply_one(const UIDRef& ref, const FrameInfos& r, int32 flags, std::map<int32, PMPoint>& corners)
{
	const long uid = static_cast<long>(ref.fUID.uid);
	wlog("\n# applyFrameInfo Frame %ld: Begin applying frame infos\n", uid);
	if (flags & FI::kApplyScriptTags) {
		wlog("# applyFrameInfo Frame %ld: Applying script tags\n", uid);
		for (const auto& [key, value] : r.scriptTags) {
			wlog("# applyFrameInfo Frame %ld: Applying script tag '%s' with value '%s'\n", uid, key.c_str(),
				value.c_str());
			frame::set_script_tag(ref, value, key);
		}
	}
	if (flags & FI::kApplyLayer) {
		wlog("# applyFrameInfo Frame %ld: Applying layer '%s'\n", uid, r.layer.c_str());
		frame::move_to_layer(ref, r.layer, false);
	}
	const bool xRel = (flags & FI::kApplyXPosRel) && !(flags & FI::kApplyXPosAbs);
	const bool yRel = (flags & FI::kApplyYPosRel) && !(flags & FI::kApplyYPosAbs);
	PMPoint corner;
	bool hasCorner = false;
	if (xRel || yRel) {
		const int32 group = DataPanelGroupServices::get_vomragroup(ref, true);
		const auto known = corners.find(group);
		if (known != corners.end()) {
			corner = known->second;
			hasCorner = true;
		} else if (group_corner(group, ref.fDB, corner)) {
			corners[group] = corner;
			hasCorner = true;
		} else {
			wlog("# applyFrameInfo Frame %ld: No Vomra group found, relative positions are skipped\n", uid);
		}
	}
	const PMRect_ first = box_of(ref);

	if (flags & FI::kApplyFrameSkew) {
		const double applied = 360.0 - d(r.frameSkew);
		wlog("# applyFrameInfo Frame %ld: Applying skew, got %2f from database, applying %2f\n", uid, d(r.frameSkew),
			applied);
		// Reduced to one turn (the same skew), so that the frame reads back
		// the angle it was stored with.
		frame::skew(ref, static_cast<float>(std::remainder(applied, 360.0)), false);
	}
	if (flags & FI::kApplyWidth) {
		const PMRect_ now = box_of(ref);
		const double h = ToDouble(now.Bottom() - now.Top());
		wlog("# applyFrameInfo Frame %ld: Applying width, resizing to Width: %2f, Height: %2f\n", uid, d(r.width), h);
		frame::resize(ref, PMPoint(r.width, h), 0);
	}
	if (flags & FI::kApplyHeight) {
		const PMRect_ now = box_of(ref);
		const double w = ToDouble(now.Right() - now.Left());
		wlog("# applyFrameInfo Frame %ld: Applying height, resizing to Width: %2f, Height: %2f\n", uid, w, d(r.height));
		frame::resize(ref, PMPoint(w, r.height), 0);
	}
	if (flags & FI::kApplyFrameRotate) {
		wlog("# applyFrameInfo Frame %ld: Applying frame rotation, got %2f from database, applying %2f\n", uid,
			d(r.frameRotation), d(r.frameRotation));
		frame::rotate(ref, r.frameRotation, false, -1);
	}
	if (flags & FI::kApplyPage) {
		wlog("# applyFrameInfo Frame %ld: Applying page %ld\n", uid, r.page);
		frame::moveto(ref, PMPoint(first.Left(), first.Top()), r.page);
	}
	if (flags & FI::kApplyXPosAbs) {
		if (flags & FI::kApplyXPosRel)
			wlog("# applyFrameInfo Error: kApplyXPosAbs and kApplyXPosRel are mutually exclusive - using kApplyXPosAbs\n");
		const PMRect_ now = box_of(ref);
		wlog("# applyFrameInfo Frame %ld: Applying frame X position absolute, moving to X: %2f, Y: %2f\n", uid,
			d(r.xPositionAbsolute), ToDouble(now.Top()));
		frame::moveto(ref, PMPoint(r.xPositionAbsolute, now.Top()), 0);
	}
	if (flags & FI::kApplyYPosAbs) {
		if (flags & FI::kApplyYPosRel)
			wlog("# applyFrameInfo Error: kApplyYPosAbs and kApplyYPosRel are mutually exclusive - using kApplyYPosAbs\n");
		const PMRect_ now = box_of(ref);
		frame::moveto(ref, PMPoint(now.Left(), r.yPositionAbsolute), 0);
	}
	if ((xRel || yRel) && hasCorner) {
		const PMRect_ now = box_of(ref);
		PMPoint target(now.Left(), now.Top());
		if (xRel) {
			target.x = corner.x + PMReal(r.xPositionRelative);
			wlog("# applyFrameInfo Frame %ld: Applying frame X position relative. Vomra Group top left is at X: %2f, "
				 "Y: %2f. Moving to X: %2f, Y: %2f\n",
				uid, ToDouble(corner.x), ToDouble(corner.y), ToDouble(target.x), ToDouble(target.y));
		}
		if (yRel)
			target.y = corner.y + PMReal(r.yPositionRelative);
		frame::moveto(ref, target, 0);
	}
	if (flags & FI::kApplyObjectStyle) {
		wlog("# applyFrameInfo Frame %ld: Applying object style '%s'\n", uid, r.objectStyle.c_str());
		frame::set_objectstyle(ref, r.objectStyle, false, false);
	}
	if (flags & (FI::kApplyImageXScale | FI::kApplyImageYScale)) {
		float x = 0.0f, y = 0.0f;
		frame::image_getscale(ref, &x, &y);
		if (flags & FI::kApplyImageXScale) {
			wlog("# applyFrameInfo Frame %ld: Applying image scale X, scaling to %2f\n", uid, d(r.imageXScale));
			frame::image_scale(ref, r.imageXScale, y, frame::refpoint_data(), false);
		}
		if (flags & FI::kApplyImageYScale) {
			frame::image_getscale(ref, &x, &y);
			wlog("# applyFrameInfo Frame %ld: Applying image scale Y, scaling to %2f\n", uid, d(r.imageYScale));
			frame::image_scale(ref, x, r.imageYScale, frame::refpoint_data(), false);
		}
	}
	if (flags & FI::kApplyImageRotate) {
		wlog("# applyFrameInfo Frame %ld: Applying image rotation, rotating to %2f\n", uid, d(r.imageRotation));
		frame::image_rotate(ref, r.imageRotation, PMPoint(0, 0), Transform::CoordinateSpace(0));
	}
	if (flags & (FI::kApplyImageXOffset | FI::kApplyImageYOffset)) {
		float x = 0.0f, y = 0.0f;
		frame::image_getpos(ref, &x, &y, false, Geometry::OuterStrokeBounds(), false);
		if (flags & FI::kApplyImageXOffset) {
			wlog("# applyFrameInfo Frame %ld: Applying image X offset, offsetting to %2f\n", uid, d(r.imageXOffset));
			frame::image_pos(ref, r.imageXOffset, y);
		}
		if (flags & FI::kApplyImageYOffset) {
			frame::image_getpos(ref, &x, &y, false, Geometry::OuterStrokeBounds(), false);
			wlog("# applyFrameInfo Frame %ld: Applying image Y offset, offsetting to %2f\n", uid, d(r.imageYOffset));
			frame::image_pos(ref, x, r.imageYOffset);
		}
	}
	if (flags & FI::kApplyImageSkew) {
		wlog("# applyFrameInfo Frame %ld: Applying image skew, skewing to %2f\n", uid, d(r.imageSkew));
		frame::image_skew(ref, r.imageSkew, PMPoint(0, 0), 0.0f);
	}
}

}  // namespace

ErrorCode FrameInfoHandler::applyFrameInfo(const UIDRef&, const UIDList& frames, std::vector<FrameInfos>& infoList,
	int32 propertyFlags)
{
	if (static_cast<size_t>(frames.Length()) != infoList.size())
		return -1;
	std::map<int32, PMPoint> corners;
	for (int32 k = 0; k < frames.Length(); ++k) {
		const UIDRef ref = frames.GetRef(k);
		const FrameInfos& r = infoList[static_cast<size_t>(k)];
		if (!r.valid) {
			wlog("# applyFrameInfo Error: Invalid frame infos provided for frame with UID %ld\n",
				static_cast<long>(ref.fUID.uid));
			continue;
		}
		chierarchy* item = frame::page_item(ref);
		if (!item || !item->fTag)
			break;
		apply_one(ref, r, propertyFlags, corners);
	}
	return 0;
}

ErrorCode FrameInfoHandler::restoreFrameInfo(const UIDRef& docRef, const UIDList& frames, uint32 propertyFlags,
	uint32 frameSearchFlags, uint32 documentType, uint32 conflictBehavior)
{
	std::vector<FrameInfos> list;
	if (loadFrameInfo(docRef, frames, list, frameSearchFlags, documentType, conflictBehavior) != 0 || list.empty())
		return -1;
	return applyFrameInfo(docRef, frames, list, static_cast<int32>(propertyFlags));
}
