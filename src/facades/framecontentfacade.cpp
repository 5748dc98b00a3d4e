/*
 * Keeps fitting options on frames and applies them to the images inside. SetFittingOptions writes
 * the options to every frame found in the list and, with reApply, hands the list to
 * ApplyFittingOptionsToContent, which repeats fit_once on each image until its scale settles. The
 * scaling is left to the function registered with set_content_fitter; for two of the modes the
 * code here then positions the image by the crops. That function has to be set before options are
 * applied, or the fit step does nothing.
 */
#include "facades/framecontentfacade.h"

#include <cmath>

#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/framehandles.h"

namespace Facade {

namespace {

IFrameContentFacade::ContentFitter stFitter = nullptr;

constexpr int kMaxRounds = 100;
constexpr double kScaleTolerance = 0.001;

bool fit(const UIDRef& ref, bool doFill, bool proportional, const PMRect_& crop)
{
	// False without a fitter; fit_once does not use the result and still positions the image.
	return stFitter && stFitter(ref, doFill, proportional, crop);
}

bool in(PMRect_::ReferencePointPosition p, PMRect_::ReferencePointPosition a, PMRect_::ReferencePointPosition b,
	PMRect_::ReferencePointPosition c)
{
	return p == a || p == b || p == c;
}

// The crop offset along one axis: the near side's (left, top) crop negated,
// scaled with the image when that is negative (a crop); else the far side's
// (right, bottom) crop, scaled when positive; else 0.
double side_offset(bool nearSide, bool farSide, const PMReal& nearCrop, const PMReal& farCrop, const PMReal& sc)
{
	if (nearSide) {
		// A crop of 10 at scale 0.5 makes d -10 and the result -5. A crop of -4 gives 4, unscaled.
		const double d = -ToDouble(nearCrop);
		return d < 0 ? d * ToDouble(sc) : d;
	}
	if (farSide) {
		// The sign is mirrored on this side: a crop of 10 at scale 0.5 gives 5, and -4 stays -4.
		const double d = ToDouble(farCrop);
		return d > 0 ? d * ToDouble(sc) : d;
	}
	return 0.0;
}

// The crop offset of a proportional fit at a reference point: the crops of
// the sides the point lies on.
PMPoint proportional_offset(PMRect_::ReferencePointPosition p, const PMRect_& crop, const PMPoint& sc)
{
	using R = PMRect_;
	const bool top = in(p, R::kTopLeftReferencePoint, R::kTopCenterReferencePoint, R::kTopRightReferencePoint);
	const bool bottom =
		in(p, R::kBottomLeftReferencePoint, R::kBottomCenterReferencePoint, R::kBottomRightReferencePoint);
	const bool left = in(p, R::kTopLeftReferencePoint, R::kLeftCenterReferencePoint, R::kBottomLeftReferencePoint);
	const bool right =
		in(p, R::kTopRightReferencePoint, R::kRightCenterReferencePoint, R::kBottomRightReferencePoint);
	// On a centre line both flags of the axis are false and its offset is 0: the left centre point
	// with a left crop of 10 at scale 0.5 gives (-5, 0).
	return PMPoint(side_offset(left, right, crop.left, crop.right, sc.x),
		side_offset(top, bottom, crop.top, crop.bottom, sc.y));
}

// One round of fitting an image frame by its options.
void fit_once(const UIDRef& ref, chierarchy& item, cimg& img)
{
	const PMRect_& crop = item.fFitting_cropAmounts;
	switch (item.fFitting_fitting) {
	case IFrameContentSuite::kFitContents: {
		fit(ref, true, false, crop);
		// Read after the fit, because the crop offsets must use the scale the image has now.
		const PMPoint sc = img.get_scale();
		img.set_pos(PMPoint(side_offset(true, false, crop.left, 0.0, sc.x),
			side_offset(true, false, crop.top, 0.0, sc.y)));
		break;
	}
	case IFrameContentSuite::kFitProportionally: {
		fit(ref, false, true, crop);
		const auto refPoint = static_cast<PMRect_::ReferencePointPosition>(item.fFitting_refPoint);
		item.align_image(refPoint, 0.0);
		const PMPoint d = proportional_offset(refPoint, crop, img.get_scale());
		// Read after align_image, so that the offset adds to the aligned position and not to the
		// earlier one.
		const PMPoint pos = img.get_pos();
		img.set_pos(PMPoint(ToDouble(pos.x) + ToDouble(d.x), ToDouble(pos.y) + ToDouble(d.y)));
		break;
	}
	case IFrameContentSuite::kFillProportionally:
		fit(ref, true, true, crop);
		break;
	default:
		break;
	}
}

bool crops(const PMRect_& c) { return c.left > 0.0 || c.top > 0.0 || c.right > 0.0 || c.bottom > 0.0; }

}  // namespace

void IFrameContentFacade::set_content_fitter(ContentFitter fn) { stFitter = fn; }

bool16 IFrameContentFacade::GetFittingOptions(UIDList& items, PMRect_::ReferencePointPosition* refPoint,
	PMRect_* cropAmounts, IFrameContentSuite::PersistentFitOptions* fitting, bool16* autoFit)
{
	bool16 found = false;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = frame_of(items.GetRef(i));
		if (!item)
			continue;
		found = true;
		// Each frame found overwrites the outputs, so the last one in the list wins; with none
		// they keep the caller's values.
		if (refPoint)
			*refPoint = static_cast<PMRect_::ReferencePointPosition>(item->fFitting_refPoint);
		if (cropAmounts)
			*cropAmounts = item->fFitting_cropAmounts;
		if (fitting)
			*fitting = static_cast<IFrameContentSuite::PersistentFitOptions>(item->fFitting_fitting);
		if (autoFit)
			*autoFit = item->fFitting_autoFit;
	}
	return found;
}

ErrorCode IFrameContentFacade::SetFittingOptions(UIDList& items, PMRect_::ReferencePointPosition refPoint,
	const PMRect_& cropAmounts, IFrameContentSuite::PersistentFitOptions fitting, bool16 autoFit, bool16 reApply)
{
	bool found = false;
	for (int32 i = 0; i < items.Length(); ++i) {
		chierarchy* item = frame_of(items.GetRef(i));
		if (!item)
			continue;
		found = true;
		item->fFitting_refPoint = refPoint;
		item->fFitting_cropAmounts = cropAmounts;
		item->fFitting_fitting = fitting;
		item->fFitting_autoFit = autoFit;
	}
	// With reApply the result is 0 even when the list holds no frame; -1 comes only without it.
	if (reApply)
		return ApplyFittingOptionsToContent(items);
	return found ? 0 : -1;
}

ErrorCode IFrameContentFacade::ApplyFittingOptionsToContent(UIDList& items)
{
	for (int32 i = 0; i < items.Length(); ++i) {
		const UIDRef ref = items.GetRef(i);
		chierarchy* item = frame_of(ref);
		if (!item || item->get_type() != chierarchy::kTypeImage || !item->fImageData)
			continue;
		cimg& img = *item->fImageData;
		for (int round = 0; round < kMaxRounds; ++round) {
			const PMPoint before = img.get_scale();
			fit_once(ref, *item, img);
			const PMPoint after = img.get_scale();
			// Without a positive crop a single round is enough. With one, rounds repeat until the
			// scale stands still on both axes: a change from 1.0 to 0.4 goes on, and a second
			// round that gives 0.4 again ends it. kMaxRounds stops a scale that never settles.
			if (!crops(item->fFitting_cropAmounts))
				break;
			if (std::fabs(ToDouble(before.x) - ToDouble(after.x)) < kScaleTolerance &&
				std::fabs(ToDouble(before.y) - ToDouble(after.y)) < kScaleTolerance)
				break;
		}
	}
	return 0;
}

}  // namespace Facade
