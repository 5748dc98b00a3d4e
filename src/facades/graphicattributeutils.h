#pragma once
// IGraphicAttributeUtils of the layout SDK: the stroke and corner attributes
// of a page item, changes of its corner settings, and the conversions
// between the numbers of corner kinds, vertical justifications and blend
// modes and their names. Stateless; reached through Utils<IGraphicAttributeUtils>.
//
// The name tables live where the document model uses them: the corner kinds
// in items/ccorner.h, the justifications in text/vjustnames.h, the blend
// modes in items/item_effects.h; this facade answers with them.
//
// Failure: the readers first set their output to 0 and leave it so for a
// missing item or property; the two corner readers then answer -1. A corner
// number outside CornerType is treated as a missing corner setting: nothing
// outside the corner record is read or written.

#include "base/order.h"
#include "document/interfaceptr.h"
#include "items/ccorner.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "text/ctextmodel.h"

class chierarchy;
class ICommand;
class UIDList;

// The line-end classes: line-end number n (1 to 11) is class 20 + n.
constexpr ClassID kSimpleArrowHeadBoss = 21;
constexpr ClassID kSimpleWideArrowHeadBoss = 22;
constexpr ClassID kBarbedArrowHeadBoss = 23;
constexpr ClassID kCurvedArrowHeadBoss = 24;
constexpr ClassID kTriangleArrowHeadBoss = 25;
constexpr ClassID kTriangleWideArrowHeadBoss = 26;
constexpr ClassID kCircleArrowHeadBoss = 27;
constexpr ClassID kCircleSolidArrowHeadBoss = 28;
constexpr ClassID kSquareArrowHeadBoss = 29;
constexpr ClassID kSquareSolidArrowHeadBoss = 30;
constexpr ClassID kBarArrowHeadBoss = 31;

class IGraphicAttributeUtils : public service, public CornerEntries {
public:
	virtual ~IGraphicAttributeUtils() = default;

	// 1 for the join name "round", 2 for "bevel", 0 otherwise.
	virtual void GetJoinType(int32& join, const InterfacePtr<chierarchy>& item);
	// 1 for the cap name "round", 2 for "projecting", 0 otherwise.
	virtual void GetLineCap(int32& cap, const InterfacePtr<chierarchy>& item);
	// The stored stroke alignment number.
	virtual void GetStrokeAlignment(int32& alignment, const InterfacePtr<chierarchy>& item);
	// The item's stroke width (chierarchy::get_strokewidth).
	virtual void GetStrokeWeight(PMReal& weight, const InterfacePtr<chierarchy>& item);
	// The line-end class at the path's start and end: 20 + the stored
	// number for 1 to 11, else 0.
	virtual void GetLineEndStartImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item);
	virtual void GetLineEndEndImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item);
	// The class of a corner's kind name; -1 without corner settings.
	virtual ErrorCode GetCornerImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item, CornerType corner);
	// A corner's radius; -1 without corner settings.
	virtual ErrorCode GetCornerRadius(PMReal& radius, const InterfacePtr<chierarchy>& item, CornerType corner);

	// The corner changes are made at once on the page items of items (other
	// UIDs are passed over; an item without corner settings gets an empty
	// corner property first). The list is deleted. The answer is a new
	// auto-delete command that carries nothing more; null only for a null
	// list. The two flags have no effect.
	virtual ICommand* CreateCornerImplementationCommand(ClassID cls, const UIDList* items, bool16 doPrePost,
		bool16 notify, CornerType corner);
	virtual ICommand* CreateCornerRadiusCommand(PMReal radius, const UIDList* items, bool16 doPrePost,
		bool16 notify, CornerType corner);

	// The name tables.
	virtual ClassID CornerType2ClassID(const cstring& name);
	virtual cstring CornerClassID2Type(const ClassID& cls);
	virtual Text::VerticalJustification AttributeName2VerticalJustification(const cstring& name);
	virtual cstring VerticalJustification2AttributeName(Text::VerticalJustification vj);
	// "blendmode=Normal" ... "blendmode=Luminosity"; Normal for numbers
	// outside 1 to 15.
	virtual cstring Blendmode2OptionString(int32 mode);
	// The CSS mix-blend-mode keyword; "normal" outside 1 to 15.
	virtual cstring Blendmode2HTMLString(int32 mode);
};
