#pragma once
// Facade::ITextWrapFacade: reads and changes the text-wrap settings
// (chierarchy::fTextWrap) of page items, together with the enumerations of
// wrap modes, sides and contour sources.
//
// Page items are reached through an InterfacePtr<chierarchy> on their
// reference with the default interface. Setters over a UIDList walk it in
// order and stop at the first entry that names no page item with 1244: the
// items before it are changed, the rest stay as they were; an empty list
// gives 0. Single-item operations give 0, or -1 (outputs untouched) for a
// null reference or one that names no page item; GetMode gives kNone then.

#include "base/order.h"
#include "items/chierarchy.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class chierarchy;

// A list entry that names no page item.
constexpr ErrorCode kTextWrapNoPageItem = 1244;

// The wrap settings' numbers are those of the page item's record.
class IStandOff {
public:
	using mode = ctextwrap::mode;
	using side = ctextwrap::side;
	using enum ctextwrap::mode;
	using enum ctextwrap::side;
};

class IStandOffContourWrapSettings {
public:
	using ContourWrapType = ctextwrap::ContourWrapType;
	using enum ctextwrap::ContourWrapType;
};

namespace Facade {

class ITextWrapFacade : public service {
public:
	virtual ~ITextWrapFacade() = default;

	// fMode of each item; the flag is not used.
	virtual ErrorCode SetMode(const UIDList& items, IStandOff::mode mode, bool16 = false);
	virtual IStandOff::mode GetMode(const UIDRef& item);
	// The four distances; single receives whether all four are equal.
	virtual ErrorCode GetMargins(const UIDRef& item, PMReal* top, PMReal* left, PMReal* bottom, PMReal* right,
		bool8* single);
	// fMargins = (left, top, right, bottom) on each item.
	virtual ErrorCode SetMargins(const UIDList& items, const PMReal& top, const PMReal& left, const PMReal& bottom,
		const PMReal& right);
	virtual ErrorCode SetIgnoreWrap(const UIDList& items, bool8 ignore);
	virtual ErrorCode GetIgnoreWrap(const UIDRef& item, bool8* ignore);
	virtual ErrorCode SetInvert(const UIDList& items, bool8 invert);
	virtual ErrorCode GetInvert(const UIDRef& item, bool8* invert);
	virtual ErrorCode GetZOrderBasedTextWrap(const UIDRef& item, bool16* zOrderBased);
	virtual ErrorCode SetZOrderBasedTextWrap(const UIDRef& item, bool16 zOrderBased);
	virtual ErrorCode SetSide(const UIDList& items, IStandOff::side side);
	virtual ErrorCode GetSide(const UIDRef& item, IStandOff::side* side);
	// Sets the contour fields of each item and empties its path and alpha
	// names.
	virtual ErrorCode SetContourWrapSettings(const UIDList& items, IStandOffContourWrapSettings::ContourWrapType type,
		int16 pathIndex, int16 alphaIndex, const PMReal& tolerance, uint8 threshold, bool8 allowHoles);
	// Each non-null output receives its field (indexes narrowed to 16 bits,
	// the threshold to 8 bits).
	virtual ErrorCode GetContourWrapSettings(const UIDRef& item, IStandOffContourWrapSettings::ContourWrapType* type,
		int16* pathIndex, int16* alphaIndex, PMReal* tolerance, uint8* threshold, bool8* allowHoles);
};

}  // namespace Facade
