// Fill and stroke colours of frames and the swatch lookup of the front
// document (cscolor::get), as framescript.h declares them.

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/frame/framescript.h"
#include "facades/itemref.h"
#include "sdk/iids.h"
#include "styles/ccolor.h"


namespace cscolor {

UID get(const cstring& name, long red, long green, long blue)
{
	cdocument* doc = GetFrontDocument();
	if (!doc)
		return UID();
	// Channels of 0 to 255 are scaled to 0 to 1 for the lookup, so 51 becomes 0.2. The double
	// divisor matters: whole-number division would turn everything below 255 into 0.
	ccolor* c = doc->find_swatch(name, "rgb", red / 255.0, green / 255.0, blue / 255.0, 0, false, false);
	return c ? c->fSwatchUID : UID();
}

// The four parts go to the lookup unscaled, unlike the red, green and blue values above.
UID get(const cstring& name, float c, float m, float y, float k)
{
	cdocument* doc = GetFrontDocument();
	ccolor* col = doc ? doc->find_swatch(name, "cmyk", c, m, y, k, false, false) : nullptr;
	return col ? col->fSwatchUID : UID();
}

}  // namespace cscolor

namespace frame {

namespace {
// Sets a colour property from the swatch colorUID of the item's document.
void set_colour(chierarchy* item, PMIID iid, UID colorUID)
{
	// The null UID means "keep the present colour". stroke_colours and color rely on this when one
	// of their colours is not given.
	if (colorUID.uid == 0)
		return;
	// An existing colour object is pointed at the new swatch, so no second property is inserted
	// under the same id.
	auto* c = dynamic_cast<ccolor*>(item->fProperties.find(iid));
	if (c)
		c->set_value(UIDRef(item->fUIDRef.fDB, colorUID));
	else
		item->fProperties.insert(new ccolor(UIDRef(item->fUIDRef.fDB, colorUID), iid));
}
// The reading of a colour property and its tint; otherSpace for a colour
// of no known space or none.
colour_reading reading(const ccolor* c, const crealval* tint, int64_t otherSpace)
{
	colour_reading r;
	r.space = otherSpace;
	if (c) {
		// Space codes are 5 for rgb, 6 for cmyk and 7 for lab.
		r.space = c->colspace == "cmyk" ? 6 : c->colspace == "lab" ? 7 : c->colspace == "rgb" ? 5 : otherSpace;
		// Only rgb parts are scaled back to 0 to 255, the reverse of the swatch lookup: a stored
		// 0.2 reads as 51. Other spaces keep their stored numbers.
		const double k = r.space == 5 ? 255 : 1;
		r.name = c->fName;
		r.components[0] = c->c1 * k;
		r.components[1] = c->c2 * k;
		r.components[2] = c->c3 * k;
		r.components[3] = c->c4 * k;
	}
	// Tints are stored as fractions, so 0.5 reads as 50; no stored tint reads as 100.
	r.tintPercent = tint ? tint->fValue * 100.0 : 100.0;
	return r;
}

}  // namespace

ErrorCode get_fill_colour(const UIDRef& frameRef, colour_reading& out)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	auto* c = dynamic_cast<ccolor*>(item->fProperties.find(IID_IFILLCOLOR));
	// Without a fill colour, out keeps what the caller had in it. get_stroke_colour differs: it
	// fills out with space 0 and returns 0.
	if (!c)
		return 100;
	out = reading(c, dynamic_cast<crealval*>(item->fProperties.find(IID_ICOLORTINT)), 5);
	return 0;
}

ErrorCode get_stroke_colour(const UIDRef& frameRef, bool gap, colour_reading& out)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return 115;
	auto* c = dynamic_cast<ccolor*>(item->fProperties.find(gap ? IID_ISTROKEGAPCOLOR : IID_ISTROKECOLOR));
	auto* t = dynamic_cast<crealval*>(item->fProperties.find(gap ? IID_ISTROKEGAPTINT : IID_ISTROKETINT));
	out = reading(c, t, 0);
	return 0;
}

ErrorCode color(const UIDRef& frameRef, UID colorUID, int32 joinType, int32 capType, const PMReal& tint)
{
	if (frameRef.fUID.uid == 0)
		return 115;
	// This comes before the item lookup, so a call that asks for no change gives 0 even if the
	// item does not exist.
	if (colorUID.uid == 0 && joinType == -1 && capType == -1 && tint < 0)
		return 0;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return 115;
	if (!frameRef.fDB->get_document())
		return 0;
	set_colour(item, IID_IFILLCOLOR, colorUID);
	// Stored unchanged, so it has to be a fraction for get_fill_colour to report the right
	// percentage.
	if (tint >= 0)
		item->fProperties.set_property<crealval>(IID_ICOLORTINT, ToDouble(tint));
	if (joinType >= 0)
		item->fProperties.set_property<cstringval>(IID_ISTROKEJOIN, joinType_str(joinType));
	if (capType >= 0)
		item->fProperties.set_property<cstringval>(IID_ISTROKECAP, capType_str(capType));
	return 0;
}

void stroke_colours(const UIDRef& frameRef, UID colorUID, UID gapUID)
{
	if (chierarchy* item = frame::page_item(frameRef)) {
		set_colour(item, IID_ISTROKECOLOR, colorUID);
		set_colour(item, IID_ISTROKEGAPCOLOR, gapUID);
	}
}

ErrorCode stroke(const UIDRef& frameRef, UID colorUID, double weight, double tint, int32 overprint, int32 lineType,
	UID gapUID, double gapTint, int32 gapOverprint, int32 align, double miter)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return 115;
	cproperties& p = item->fProperties;
	// A negative number means "not given" and leaves the stored property alone; 0 is a real value
	// and is written. The same holds for whole.
	auto real = [&](double v, PMIID iid) {
		if (v >= 0)
			p.set_property<crealval>(iid, v);
	};
	auto whole = [&](int32 v, PMIID iid) {
		if (v >= 0)
			p.set_property<cint32val>(iid, static_cast<long>(v));
	};
	real(weight, IID_ISTROKEWIDTH);
	// The null gap UID limits this call to the stroke colour; the gap colour has its own call
	// below.
	stroke_colours(frameRef, colorUID, UID());
	real(tint, IID_ISTROKETINT);
	whole(overprint, IID_STROKEOVERPRINT);
	// The type is kept as a name and not as a number: 4 is stored as "dot", which get_stroke turns
	// back into 4.
	if (lineType >= 0)
		p.set_property<cstringval>(IID_ISTROKETYPE, linestyle_str(lineType));
	stroke_colours(frameRef, UID(), gapUID);
	real(gapTint, IID_ISTROKEGAPTINT);
	whole(gapOverprint, IID_STROKEGAPOVERPRINT);
	whole(align, IID_ISTROKE_ALIGNMENT);
	real(miter, IID_ISTROKEMITER);
	return 0;
}

}  // namespace frame
