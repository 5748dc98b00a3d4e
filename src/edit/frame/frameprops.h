#pragma once
// The property lookups the frame operations and the frame rows share: a
// page item's property of an interface id, the property ids of the four
// effect parts (whole frame, stroke, fill, text) and the text-wrap facade.

#include "facades/textwrapfacade.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"

namespace frame {

// The page item's property of that id as a T; null when it has none or
// one of another kind.
template <class T>
T* prop(chierarchy* item, PMIID iid)
{
	return dynamic_cast<T*>(item->fProperties.find(iid));
}

// Opacity, blend mode and overprint of an effect part: 0 the whole frame,
// 1 stroke, 2 fill, 3 text.
struct effect_ids {
	PMIID opacity, blend, overprint;
};
inline constexpr effect_ids kEffects[4] = {
	{IID_IFRAMEOPACITY, IID_IBLENDMODE, IID_IOVERPRINT},
	{IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IOVERPRINT_STROKE},
	{IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IOVERPRINT_FILL},
	{IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IOVERPRINT_TEXT},
};

// The text-wrap facade of the frame functions.
Facade::ITextWrapFacade& wraps();

}  // namespace frame
