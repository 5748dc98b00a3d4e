// Geometry of page items: boxes per path kind, replacing, moving and
// resizing the box, and the transformation attributes (scale, rotation,
// skew) that the drawing applies.

#include <cmath>
#include <string_view>

#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/refpoint.h"
#include "sdk/pmmatrix.h"

namespace {

// The group page item that holds item as a member, or null.
chierarchy* parent_group(const chierarchy* item)
{
	chierarchy* p = item->QueryParent();
	return p && p->get_type() == chierarchy::kTypeGroup ? p : nullptr;
}

// R_phi(p) as PMMatrix::Rotate maps it.
PMPoint rotated(const PMPoint& p, const PMReal& deg)
{
	PMMatrix m;
	m.Rotate(deg);
	PMPoint q = p;
	m.Transform(&q);
	return q;
}

}  // namespace

int32 chierarchy::stroke_alignment() const
{
	auto* a = dynamic_cast<cint32val*>(const_cast<cproperties&>(fProperties).find(IID_ISTROKE_ALIGNMENT));
	return a ? a->fValue : 0;
}

PMRect_ chierarchy::get_bbox(PathType pathType, int32* contourAlign) const
{
	PMRect_ r = fBBox;
	if (fGroupData) {
		PMRect_ u = kZeroRect;
		clist_iterator<chierarchy> it(fGroupData->fChildren);
		for (chierarchy* c = it.first(); c; c = it.next())
			u = Union(u, c->get_bbox(pathType, contourAlign));
		return u;
	}
	// The kind is told by its length first: the text compare of a
	// std::string with a literal measures the literal and calls out for it.
	if (pathType == kStrokePath || std::string_view(fShapeType) == "Line")
		return r;
	const double w = ToDouble(get_strokewidth());
	if (w <= 0.0)
		return r;
	const int32 align = stroke_alignment();
	if (!contourAlign) {
		// Grown to the outer edge of the stroke; the inner box lies one
		// weight further in.
		if (align == 2)
			r.Inset(-w, -w);
		else if (align == 0)
			r.Inset(-w / 2, -w / 2);
		if (pathType == kInnerPath)
			r.Inset(w, w);
		return r;
	}
	*contourAlign = align;
	const double f = pathType == kOuterPath || pathType == kOuterBBOx ? -1.0 : 1.0;
	if (align == 2)
		r.Inset(f * w, f * w);
	else if (align == 0)
		r.Inset(f * w / 2, f * w / 2);
	return r;
}

void chierarchy::set_bbox(const PMRect_& r)
{
	fBBox = r;
	fFitted = false;
	fConstantWidth = true;
	if (chierarchy* g = parent_group(this))
		g->fGroupData->recalc_bbox();
}

void chierarchy::MoveTo(const PMPoint& lt)
{
	MoveRel(PMPoint(lt.x - fBBox.left, lt.y - fBBox.top));
}

void chierarchy::MoveRel(const PMPoint& d)
{
	fBBox.MoveRel(d.x, d.y);
	if (fGroupData) {
		clist_iterator<chierarchy> it(fGroupData->fChildren);
		for (chierarchy* c = it.first(); c; c = it.next())
			c->MoveRel(d);
	} else if (chierarchy* g = parent_group(this)) {
		g->fGroupData->recalc_bbox();
	}
}

ErrorCode chierarchy::resize(const PMPoint& isz, PMRect_::ReferencePointPosition irefPoint)
{
	const double w = ToDouble(fBBox.Width());
	const double h = ToDouble(fBBox.Height());
	const double angle = std::trunc(ToDouble(fRotation));
	const double sx = ToDouble(isz.x), sy = ToDouble(isz.y);
	if (sx >= 0.0)
		fBBox.SetWidth(sx);
	if (sy >= 0.0)
		fBBox.SetHeight(sy);
	const double gx = sx >= 0.0 ? sx - w : 0.0;
	const double gy = sy >= 0.0 ? sy - h : 0.0;
	// The box grows away from the reference point, which stays where it was
	// (any other position keeps the top left corner).
	const PMPoint f = frame::refpoint_data::fractions(irefPoint);
	const double fx = ToDouble(f.x), fy = ToDouble(f.y);
	const double dx = fx > 0 ? gx * fx : 0.0, dy = fy > 0 ? gy * fy : 0.0;
	const PMPoint d = rotated(PMPoint(dx, dy), angle);
	fBBox.MoveRel(-d.x, -d.y);
	return 0;
}

ErrorCode chierarchy::scale(const PMReal& sx, const PMReal& sy, bool recalcImagePos)
{
	const double x = ToDouble(sx);
	const double y = ToDouble(sy) == 0.0 ? x : ToDouble(sy);
	fScaling = PMPoint(ToDouble(fScaling.x) * x, ToDouble(fScaling.y) * y);
	if (recalcImagePos && fImageData) {
		const PMPoint p = fImageData->get_pos();
		fImageData->set_pos(PMPoint(ToDouble(p.x) * x, ToDouble(p.y) * y));
	}
	return 0;
}

PMPoint chierarchy::get_scale(bool internal) const
{
	if (!internal || std::string_view(fShapeType) == "Poly")
		return fScaling;
	return PMPoint(ToDouble(fScaling.x) < 0 ? -1.0 : 1.0, ToDouble(fScaling.y) < 0 ? -1.0 : 1.0);
}

ErrorCode chierarchy::rotate(const PMReal& angle, const PMPoint& refPoint, bool recalcImagePos, bool)
{
	if (ToDouble(refPoint.x) != 0.0 || ToDouble(refPoint.y) != 0.0) {
		const PMPoint o = rotated(refPoint, fRotation);
		const PMPoint n = rotated(refPoint, angle);
		fBBox.MoveRel(o.x - n.x, o.y - n.y);
	}
	if (recalcImagePos && fImageData) {
		// The image keeps its place relative to the frame: its position is
		// taken back through the old transformation and out through the new.
		const PMRect_ box = get_bbox(kStrokePath, nullptr);
		const double W = ToDouble(box.Width()), H = ToDouble(box.Height());
		const PMPoint s = get_scale(true);
		auto matrix = [&](const PMReal& a) {
			PMMatrix m;
			m.Scale(s.x, s.y);
			m.Rotate(a);
			m.SkewHorizontal(fSkew);
			return m;
		};
		auto minimum = [&](const PMMatrix& m) {
			const PMPoint corners[4] = {PMPoint(0, 0), PMPoint(W, 0), PMPoint(W, H), PMPoint(0, H)};
			double mx = 0, my = 0;
			for (int i = 0; i < 4; ++i) {
				PMPoint q = corners[i];
				m.Transform(&q);
				if (i == 0 || ToDouble(q.x) < mx)
					mx = ToDouble(q.x);
				if (i == 0 || ToDouble(q.y) < my)
					my = ToDouble(q.y);
			}
			return PMPoint(mx, my);
		};
		const PMMatrix oldM = matrix(fRotation);
		PMPoint q = fImageData->get_pos() + minimum(oldM);
		oldM.Inverse().Transform(&q);
		fRotation = angle;
		const PMPoint mn = minimum(matrix(angle));
		const double ax = std::fabs(ToDouble(mn.x)), ay = std::fabs(ToDouble(mn.y));
		const double phi = -ToDouble(angle) * M_PI / 180.0;
		const double qx = ToDouble(q.x), qy = ToDouble(q.y);
		fImageData->set_pos(PMPoint(ax + qx * std::cos(phi) - qy * std::sin(phi),
			ay + qy * std::cos(phi) + qx * std::sin(phi)));
		return 0;
	}
	fRotation = angle;
	return 0;
}

ErrorCode chierarchy::skew(const PMReal& angle, bool)
{
	fSkew = angle;
	return 0;
}
