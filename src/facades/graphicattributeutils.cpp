/*
 * Reads stroke and corner attributes of a page item by fetching one property object for the
 * question asked, and changes corners through one shared routine. The property readers go through
 * property_of, which turns a missing item or property into null, so they need only one fallback.
 * Both corner commands hand change_corners a small function that edits one record, and the edits
 * are finished before the command object is returned. The name conversions pass straight on to
 * tables kept elsewhere.
 */
#include "facades/graphicattributeutils.h"

#include <functional>

#include "facades/cmdutils.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/item_effects.h"
#include "sdk/uid.h"
#include "styles/cproperty.h"
#include "text/vjustnames.h"

namespace {

template <class P>
P* property_of(const InterfacePtr<chierarchy>& item, PMIID iid)
{
	// A dynamic_cast of null gives null, so an absent property and one of an unexpected class look
	// the same to the callers.
	return item ? dynamic_cast<P*>(item->QueryInterface(iid)) : nullptr;
}

// The index of a name in names (1-based); 0 when it is none of them.
int32 name_number(const InterfacePtr<chierarchy>& item, PMIID iid, std::initializer_list<const char*> names)
{
	cstringval* v = property_of<cstringval>(item, iid);
	if (!v)
		return 0;
	// The position in the list is the result: with "round", "bevel" a stored "bevel" misses at 1
	// and returns 2. Reordering a caller's list therefore changes the numbers it reports.
	int32 n = 1;
	for (const char* name : names) {
		if (v->fValue == name)
			return n;
		++n;
	}
	return 0;
}

ClassID line_end_class(const InterfacePtr<chierarchy>& item, PMIID iid)
{
	cint32val* v = property_of<cint32val>(item, iid);
	// Relies on the line-end classes being consecutive: 1 gives 21 - 1 + 1 = 21 and 11 gives 31,
	// while 0 or 12 gives 0.
	return v && v->fValue >= 1 && v->fValue <= 11 ? kSimpleArrowHeadBoss - 1 + v->fValue : 0;
}

bool valid_corner(int32 corner)
{
	return corner >= CornerEntries::kSimpleCorner && corner <= CornerEntries::kLiveBottomRightCorner;
}

// The corner record of an item, or null without one or for a corner number
// outside it.
const ccorner_data* corners_of(const InterfacePtr<chierarchy>& item, int32 corner)
{
	// The number is checked before the property is fetched, so callers that get a record may use
	// the same corner on it without a check of their own.
	ccorner* c = valid_corner(corner) ? property_of<ccorner>(item, IID_ICORNERS) : nullptr;
	return c ? c->data() : nullptr;
}

// Changes the corner records of the page items of items (each item without
// one gets an empty corner property first) and deletes the list. The visit
// stops at a corner property without record; a corner number outside the
// record changes nothing.
ICommand* change_corners(const UIDList* items, int32 corner, const std::function<void(ccorner_data&)>& change)
{
	if (!items)
		return nullptr;
	// A bad corner number skips the loop instead of returning early, so the list is still deleted
	// and the caller still gets a command.
	for (int32 i = 0; valid_corner(corner) && i < items->Length(); ++i) {
		chierarchy* item = frame_of(items->GetRef(i));
		if (!item)
			continue;
		auto* c = dynamic_cast<ccorner*>(item->QueryInterface(IID_ICORNERS));
		if (!c) {
			c = new ccorner();
			item->add_property(c);
		}
		// Items visited before this point keep their change; the remaining ones stay untouched.
		if (!c->get_value())
			break;
		change(*c->get_value());
	}
	// The list must come from new, and the caller must not use it after the call.
	delete items;
	return new ICommand(true);
}

}  // namespace

void IGraphicAttributeUtils::GetJoinType(int32& join, const InterfacePtr<chierarchy>& item)
{
	join = name_number(item, IID_ISTROKEJOIN, {"round", "bevel"});
}

void IGraphicAttributeUtils::GetLineCap(int32& cap, const InterfacePtr<chierarchy>& item)
{
	cap = name_number(item, IID_ISTROKECAP, {"round", "projecting"});
}

void IGraphicAttributeUtils::GetStrokeAlignment(int32& alignment, const InterfacePtr<chierarchy>& item)
{
	cint32val* v = property_of<cint32val>(item, IID_ISTROKE_ALIGNMENT);
	alignment = v ? v->fValue : 0;
}

void IGraphicAttributeUtils::GetStrokeWeight(PMReal& weight, const InterfacePtr<chierarchy>& item)
{
	weight = item ? item->get_strokewidth() : PMReal(0.0);
}

void IGraphicAttributeUtils::GetLineEndStartImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item)
{
	cls = line_end_class(item, IID_ISTROKELINESTART);
}

void IGraphicAttributeUtils::GetLineEndEndImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item)
{
	cls = line_end_class(item, IID_ISTROKELINEEND);
}

ErrorCode IGraphicAttributeUtils::GetCornerImplementation(ClassID& cls, const InterfacePtr<chierarchy>& item,
	CornerType corner)
{
	const ccorner_data* d = corners_of(item, corner);
	// The record keeps the corner's kind as a name, so the class has to be looked up in the name
	// table.
	cls = d ? CornerType2ClassID(d->get_type(corner)) : 0;
	return d ? 0 : -1;
}

ErrorCode IGraphicAttributeUtils::GetCornerRadius(PMReal& radius, const InterfacePtr<chierarchy>& item,
	CornerType corner)
{
	const ccorner_data* d = corners_of(item, corner);
	radius = d ? d->get_radius(corner) : PMReal(0.0);
	return d ? 0 : -1;
}

ICommand* IGraphicAttributeUtils::CreateCornerImplementationCommand(ClassID cls, const UIDList* items, bool16,
	bool16, CornerType corner)
{
	// Converted once for the whole list. The lambda may capture by reference because it runs only
	// during the call below.
	const cstring name = CornerClassID2Type(cls);
	return change_corners(items, corner, [&](ccorner_data& d) { d.set_type(corner, name); });
}

ICommand* IGraphicAttributeUtils::CreateCornerRadiusCommand(PMReal radius, const UIDList* items, bool16, bool16,
	CornerType corner)
{
	return change_corners(items, corner, [&](ccorner_data& d) { d.set_radius(corner, radius); });
}

ClassID IGraphicAttributeUtils::CornerType2ClassID(const cstring& name) { return corner_class_of_name(name); }

cstring IGraphicAttributeUtils::CornerClassID2Type(const ClassID& cls) { return corner_name_of_class(cls); }

Text::VerticalJustification IGraphicAttributeUtils::AttributeName2VerticalJustification(const cstring& name)
{
	return vjust_of_name(name);
}

cstring IGraphicAttributeUtils::VerticalJustification2AttributeName(Text::VerticalJustification vj)
{
	return vjust_name(vj);
}

cstring IGraphicAttributeUtils::Blendmode2OptionString(int32 mode) { return blendmode_option(mode); }

cstring IGraphicAttributeUtils::Blendmode2HTMLString(int32 mode) { return blendmode_css_name(mode); }
