#include "facades/textwrapfacade.h"

#include "document/interfaceptr.h"
#include "facades/itemref.h"
#include "items/chierarchy.h"

namespace {

// Applies fn to the wrap of each item of the list in order; 1244 at the first
// entry without page item, the later items untouched.
template <class Fn>
ErrorCode for_each_wrap(const UIDList& items, Fn fn)
{
	for (int32 i = 0; i < items.Length(); i++) {
		chierarchy* item = item_of(items.GetRef(i));
		if (!item)
			return kTextWrapNoPageItem;
		fn(item->fTextWrap.edit());
	}
	return 0;
}

// Writes one setting of the page item's wrap, as read by get, into out when
// out is given; -1 without page item.
template <class T, class Get>
ErrorCode read_wrap(const UIDRef& ref, T* out, Get get)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return -1;
	if (out)
		*out = static_cast<T>(get(*item->fTextWrap));
	return 0;
}

}  // namespace

namespace Facade {

ErrorCode ITextWrapFacade::SetMode(const UIDList& items, IStandOff::mode mode, bool16)
{
	return for_each_wrap(items, [&](ctextwrap& w) { w.fMode = mode; });
}

IStandOff::mode ITextWrapFacade::GetMode(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	return item ? static_cast<IStandOff::mode>(item->fTextWrap->fMode) : IStandOff::kNone;
}

ErrorCode ITextWrapFacade::GetMargins(const UIDRef& ref, PMReal* top, PMReal* left, PMReal* bottom, PMReal* right,
	bool8* single)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return -1;
	const PMRect_& m = item->fTextWrap->fMargins;
	if (top)
		*top = m.top;
	if (left)
		*left = m.left;
	if (bottom)
		*bottom = m.bottom;
	if (right)
		*right = m.right;
	if (single)
		*single = m.top == m.left && m.top == m.bottom && m.top == m.right;
	return 0;
}

ErrorCode ITextWrapFacade::SetMargins(const UIDList& items, const PMReal& top, const PMReal& left,
	const PMReal& bottom, const PMReal& right)
{
	return for_each_wrap(items, [&](ctextwrap& w) { w.fMargins = PMRect_(left, top, right, bottom); });
}

ErrorCode ITextWrapFacade::SetIgnoreWrap(const UIDList& items, bool8 ignore)
{
	return for_each_wrap(items, [&](ctextwrap& w) { w.fIgnore = ignore; });
}

ErrorCode ITextWrapFacade::GetIgnoreWrap(const UIDRef& ref, bool8* ignore)
{
	return read_wrap(ref, ignore, [](const ctextwrap& w) { return w.fIgnore; });
}

ErrorCode ITextWrapFacade::SetInvert(const UIDList& items, bool8 invert)
{
	return for_each_wrap(items, [&](ctextwrap& w) { w.fInvert = invert; });
}

ErrorCode ITextWrapFacade::GetInvert(const UIDRef& ref, bool8* invert)
{
	return read_wrap(ref, invert, [](const ctextwrap& w) { return w.fInvert; });
}

ErrorCode ITextWrapFacade::GetZOrderBasedTextWrap(const UIDRef& ref, bool16* zOrderBased)
{
	return read_wrap(ref, zOrderBased, [](const ctextwrap& w) { return w.fZOrderBased; });
}

ErrorCode ITextWrapFacade::SetZOrderBasedTextWrap(const UIDRef& ref, bool16 zOrderBased)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return -1;
	item->fTextWrap.edit().fZOrderBased = zOrderBased;
	return 0;
}

ErrorCode ITextWrapFacade::SetSide(const UIDList& items, IStandOff::side side)
{
	return for_each_wrap(items, [&](ctextwrap& w) { w.fSide = side; });
}

ErrorCode ITextWrapFacade::GetSide(const UIDRef& ref, IStandOff::side* side)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return -1;
	if (side)
		*side = static_cast<IStandOff::side>(item->fTextWrap->fSide);
	return 0;
}

ErrorCode ITextWrapFacade::SetContourWrapSettings(const UIDList& items,
	IStandOffContourWrapSettings::ContourWrapType type, int16 pathIndex, int16 alphaIndex, const PMReal& tolerance,
	uint8 threshold, bool8 allowHoles)
{
	return for_each_wrap(items, [&](ctextwrap& w) {
		w.fType = type;
		w.fPathIndex = pathIndex;
		w.fPathName = cstring();
		w.fAlphaIndex = alphaIndex;
		w.fAlphaName = cstring();
		w.fTolerance = ToDouble(tolerance);
		w.fThreshhold = threshold;
		w.fAllowHoles = allowHoles;
	});
}

ErrorCode ITextWrapFacade::GetContourWrapSettings(const UIDRef& ref,
	IStandOffContourWrapSettings::ContourWrapType* type, int16* pathIndex, int16* alphaIndex, PMReal* tolerance,
	uint8* threshold, bool8* allowHoles)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return -1;
	const ctextwrap& w = *item->fTextWrap;
	if (type)
		*type = static_cast<IStandOffContourWrapSettings::ContourWrapType>(w.fType);
	if (pathIndex)
		*pathIndex = static_cast<int16>(w.fPathIndex);
	if (alphaIndex)
		*alphaIndex = static_cast<int16>(w.fAlphaIndex);
	if (tolerance)
		*tolerance = w.fTolerance;
	if (threshold)
		*threshold = static_cast<uint8>(w.fThreshhold);
	if (allowHoles)
		*allowHoles = static_cast<bool8>(w.fAllowHoles);
	return 0;
}

}  // namespace Facade
