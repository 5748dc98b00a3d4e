/*
 * Builds, combines, inverts and applies affine matrices. The appending operations multiply the
 * current matrix by a small elementary one, so the product operator defines their order, and the
 * composites about a point chain them between two translations. Comparisons go through PMReal and
 * are therefore tolerant, which also decides what counts as singular.
 */
#include "sdk/pmmatrix.h"

#include <cmath>

// The shortened pi shows in results: the cosine for 90 degrees is about 2.7e-8, more than the
// PMReal tolerance, so it does not compare equal to 0.
double pm_degrees_to_radians(double deg) { return deg * 3.1415926 / 180.0; }

namespace {

// With y growing downward a positive angle turns counterclockwise on screen: 90 degrees takes (1,
// 0) to about (0, -1).
PMMatrix rotation(const PMReal& deg)
{
	const double t = pm_degrees_to_radians(ToDouble(deg));
	return PMMatrix(std::cos(t), -std::sin(t), std::sin(t), std::cos(t), 0.0, 0.0);
}

}  // namespace

PMReal PMMatrix::operator[](int32 i) const
{
	switch (i) {
	case 0:
		return a;
	case 1:
		return b;
	case 2:
		return c;
	case 3:
		return d;
	case 4:
		return e;
	case 5:
		return f;
	default:
		return PMReal(0.0);
	}
}

PMReal PMMatrix::operator()(int32 row, int32 col) const
{
	if (row < 0 || row > 2 || col < 0 || col > 2)
		return PMReal(0.0);
	if (col == 2)
		return PMReal(row == 2 ? 1.0 : 0.0);
	// Columns 0 and 1 are stored row by row: row 2, column 1 gives index 5, which is f.
	return (*this)[row * 2 + col];
}

bool PMMatrix::IsIdentity() const { return *this == PMMatrix(); }

PMReal PMMatrix::Determinant() const { return a * d - b * c; }

// Tolerant: scaling both axes by 0.00005 has determinant 2.5e-9 and already counts as singular.
bool PMMatrix::IsSingular() const { return Determinant() == 0.0; }

void PMMatrix::Invert()
{
	if (IsSingular())
		return;
	// The copy keeps the old coefficients readable while the fields are overwritten. For a = d = 2
	// and e = 10, det is 4 and the new e is -20 / 4 = -5.
	const PMMatrix o = *this;
	const PMReal det = o.Determinant();
	a = o.d / det;
	b = -o.b / det;
	c = -o.c / det;
	d = o.a / det;
	e = (o.c * o.f - o.d * o.e) / det;
	f = (o.b * o.e - o.a * o.f) / det;
}

PMMatrix PMMatrix::Inverse() const
{
	PMMatrix m = *this;
	m.Invert();
	return m;
}

void PMMatrix::Transform(PMReal* x, PMReal* y) const
{
	if (!x || !y)
		return;
	// Both old coordinates are saved first, since the new y still needs the old x.
	const PMReal ox = *x;
	const PMReal oy = *y;
	*x = ox * a + oy * c + e;
	*y = ox * b + oy * d + f;
}

void PMMatrix::Transform(PMPoint* p) const
{
	if (p)
		Transform(&p->x, &p->y);
}

void PMMatrix::Transform(PMRect_* r) const
{
	if (!r)
		return;
	// Under rotation this is no bounding box: (0, 0) to (10, 20) turned by 90 degrees ends near
	// (20, -10), with bottom above top.
	PMPoint lt = r->LeftTop();
	PMPoint rb = r->RightBottom();
	Transform(&lt);
	Transform(&rb);
	*r = PMRect_(lt, rb);
}

void PMMatrix::Translate(const PMReal& tx, const PMReal& ty) { *this = *this * PMMatrix(1.0, 0.0, 0.0, 1.0, tx, ty); }

void PMMatrix::Scale(const PMReal& sx, const PMReal& sy) { *this = *this * PMMatrix(sx, 0.0, 0.0, sy, 0.0, 0.0); }

void PMMatrix::Rotate(const PMReal& deg) { *this = *this * rotation(deg); }

void PMMatrix::PreRotate(const PMReal& deg) { *this = rotation(deg) * *this; }

void PMMatrix::SkewHorizontal(const PMReal& deg)
{
	const double t = pm_degrees_to_radians(ToDouble(deg));
	*this = *this * PMMatrix(1.0, 0.0, std::tan(t), 1.0, 0.0, 0.0);
}

void PMMatrix::SkewVertical(const PMReal& deg)
{
	const double t = pm_degrees_to_radians(ToDouble(deg));
	*this = *this * PMMatrix(1.0, std::tan(t), 0.0, 1.0, 0.0, 0.0);
}

PMMatrix& PMMatrix::ScaleFrom(const PMPoint& p, const PMReal& sx, const PMReal& sy)
{
	// Moves p to the origin and back, so p stays fixed: with p.x = 10 and sx = 2, x = 15 becomes
	// 5, 10, then 20.
	Translate(-p.x, -p.y);
	Scale(sx, sy);
	Translate(p.x, p.y);
	return *this;
}

PMMatrix& PMMatrix::RotateAbout(const PMPoint& p, const PMReal& deg)
{
	Translate(-p.x, -p.y);
	Rotate(deg);
	Translate(p.x, p.y);
	return *this;
}

void PMMatrix::SkewFrom(const PMPoint& p, const PMReal& skewDeg, const PMReal& noSkewDirectionDeg)
{
	// Turns the direction that must not skew onto the horizontal axis, which SkewHorizontal leaves
	// in place, then undoes the turn and the move in reverse order.
	Translate(-p.x, -p.y);
	Rotate(-noSkewDirectionDeg);
	SkewHorizontal(skewDeg);
	Rotate(noSkewDirectionDeg);
	Translate(p.x, p.y);
}

bool operator==(const PMMatrix& m1, const PMMatrix& m2)
{
	return m1.a == m2.a && m1.b == m2.b && m1.c == m2.c && m1.d == m2.d && m1.e == m2.e && m1.f == m2.f;
}

PMMatrix operator*(const PMMatrix& m1, const PMMatrix& m2)
{
	// The translation of m1 passes through m2: moving by 5 and then scaling by 2 gives e = 10, the
	// other order gives e = 5.
	return PMMatrix(m1.a * m2.a + m1.b * m2.c, m1.a * m2.b + m1.b * m2.d, m1.c * m2.a + m1.d * m2.c,
		m1.c * m2.b + m1.d * m2.d, m1.e * m2.a + m1.f * m2.c + m2.e, m1.e * m2.b + m1.f * m2.d + m2.f);
}
