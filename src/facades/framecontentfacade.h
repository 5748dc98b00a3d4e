#pragma once
// Facade::IFrameContentFacade of the layout SDK: the persistent fitting
// options of frames (stored in the page items: fFitting_refPoint,
// fFitting_cropAmounts, fFitting_fitting, fFitting_autoFit) and the fitting
// of images by them. Stateless; reached through
// Utils<Facade::IFrameContentFacade>.
//
// Fitting an image into its frame is a function of the script frame module
// (frame::fit_content), a layer above this one: it is handed down at
// start-up with set_content_fitter. Without it the fitting methods fit
// nothing (the crop offsets of kFitContents and kFitProportionally are
// still applied).
//
// Crop amounts: left, top, right, bottom in points; a positive amount crops
// the image on that side, a negative one leaves space.
//
// Failure: nothing is reported; UIDs that name no page item (for applying:
// no image frame) are skipped.

#include "base/order.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

struct IFrameContentSuite {
	enum PersistentFitOptions : int32 {
		kMixedFitting = -1,
		kNoFitting = 0,
		kFitContents = 1,
		kFitProportionally = 2,
		kFillProportionally = 3
	};
};

namespace Facade {

class IFrameContentFacade : public service {
public:
	// Fits the image of a frame into it: filling the frame (doFill) or
	// fitting into it, proportionally or not, the frame grown by the crop
	// amounts. The answer is not used.
	typedef bool (*ContentFitter)(const UIDRef& frameRef, bool doFill, bool proportional, const PMRect_& crop);
	static void set_content_fitter(ContentFitter fn);

	virtual ~IFrameContentFacade() = default;

	// Every page item of items, in order, writes its options into the
	// outputs that are not null (so they end with the last one's);
	// kMixedFitting is never given. True when the list holds a page item.
	virtual bool16 GetFittingOptions(UIDList& items, PMRect_::ReferencePointPosition* refPoint, PMRect_* crops,
		IFrameContentSuite::PersistentFitOptions* fitting, bool16* autoFit);
	// Stores the four options in every page item of items: 0 when the list
	// holds a page item, -1 otherwise; with reApply the answer of
	// ApplyFittingOptionsToContent instead.
	virtual ErrorCode SetFittingOptions(UIDList& items, PMRect_::ReferencePointPosition refPoint,
		const PMRect_& cropAmounts, IFrameContentSuite::PersistentFitOptions fitting, bool16 autoFit,
		bool16 reApply);
	// Fits the image of every image frame of items by its stored options,
	// in rounds (at most 100) until no crop amount is positive or the
	// image's scale stays within 0.001. Always 0.
	virtual ErrorCode ApplyFittingOptionsToContent(UIDList& items);
};

}  // namespace Facade
