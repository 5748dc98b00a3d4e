/*
 * Turns a reference point into page coordinates by scaling a frame's bounding box with the point's
 * fractions and then adding the scaled offset.
 */
#include "items/refpoint.h"

#include "items/chierarchy.h"

namespace frame {

namespace {

PMRect_::ReferencePointPosition checked(int ppos)
{
	if (ppos < PMRect_::kTopLeftReferencePoint || ppos > PMRect_::kBottomRightReferencePoint)
		return PMRect_::kTopLeftReferencePoint;
	return static_cast<PMRect_::ReferencePointPosition>(ppos);
}

}  // namespace

refpoint_data::refpoint_data(int ppos) : pos(checked(ppos)) {}

refpoint_data::refpoint_data(PMRect_::ReferencePointPosition ppos) : pos(checked(ppos)) {}

refpoint_data::refpoint_data(int ppos, float x, float y) : pos(checked(ppos)), point(x, y) {}

PMPoint refpoint_data::fractions(PMRect_::ReferencePointPosition p)
{
	// Checked again because pos is public and can change after construction.
	const int i = checked(p);
	// Points count row by row, three to a row: 5 gives column 2, row 1, so (1.0, 0.5).
	return PMPoint((i % 3) * 0.5, (i / 3) * 0.5);
}

PMPoint refpoint_data::calculate(const UIDRef& frameRef, const PMReal& scaleX, const PMReal& scaleY) const
{
	auto* item = dynamic_cast<chierarchy*>(frameRef.get_data());
	if (!item)
		return PMPoint();
	const PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMPoint f = fractions(pos);
	PMPoint r(box.left + box.Width() * f.x, box.top + box.Height() * f.y);
	// One zero scale drops the offset on both axes, which avoids dividing by zero; an offset of 10
	// at scale 2 moves the point by 5.
	if (scaleX != PMReal(0.0) && scaleY != PMReal(0.0))
		r = PMPoint(r.x + point.x / scaleX, r.y + point.y / scaleY);
	return r;
}

}  // namespace frame
