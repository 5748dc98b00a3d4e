#pragma once
// PMMatrix: the 2-D affine matrix of the layout SDK, in the PDF convention:
// (x, y) maps to (a*x + c*y + e, b*x + d*y + f); as a 3 x 3 matrix acting on
// row vectors it is [[a, b, 0], [c, d, 0], [e, f, 1]]. The product m1 * m2
// applies m1 first. Angles are in degrees, converted with pi taken as
// 3.1415926 (not to full precision: stored transformations rely on it).
//
// The appending operations (Translate, Scale, Rotate, the skews and the
// composites built from them) make the matrix matrix * M; PreRotate makes it
// M * matrix. Plain value; nothing fails: a singular matrix is left as it is
// by Invert, null pointers are ignored by Transform, out-of-range indexes
// read 0.

#include "sdk/pmrect.h"

class PMMatrix {
public:
	PMReal a = 1.0;
	PMReal b = 0.0;
	PMReal c = 0.0;
	PMReal d = 1.0;
	PMReal e = 0.0;
	PMReal f = 0.0;

	constexpr PMMatrix() = default;
	constexpr PMMatrix(const PMReal& av, const PMReal& bv, const PMReal& cv, const PMReal& dv, const PMReal& ev,
		const PMReal& fv)
		: a(av), b(bv), c(cv), d(dv), e(ev), f(fv)
	{
	}
	constexpr PMMatrix(const PMMatrix&) = default;
	constexpr PMMatrix& operator=(const PMMatrix&) = default;

	// Coefficient 0..5 (a..f); 0 for any other index.
	PMReal operator[](int32 i) const;
	// Entry of the 3 x 3 form; 0 outside rows and columns 0..2.
	PMReal operator()(int32 row, int32 col) const;

	bool IsIdentity() const;
	void ResetToIdentity() { *this = PMMatrix(); }
	PMReal Determinant() const;
	bool IsSingular() const;
	void Invert();
	PMMatrix Inverse() const;

	// Transform in place; a null pointer (either one for the pair) does
	// nothing. A rectangle is rebuilt from its transformed left-top and
	// right-bottom corners, without normalizing.
	void Transform(PMReal* x, PMReal* y) const;
	void Transform(PMPoint* p) const;
	void Transform(PMRect_* r) const;

	void Translate(const PMReal& tx, const PMReal& ty);
	void Translate(const PMPoint& p) { Translate(p.x, p.y); }
	void Scale(const PMReal& sx, const PMReal& sy);
	void Rotate(const PMReal& deg);
	void PreRotate(const PMReal& deg);
	void SkewHorizontal(const PMReal& deg);
	void SkewVertical(const PMReal& deg);
	PMMatrix& ScaleFrom(const PMPoint& p, const PMReal& sx, const PMReal& sy);
	PMMatrix& RotateAbout(const PMPoint& p, const PMReal& deg);
	void SkewFrom(const PMPoint& p, const PMReal& skewDeg, const PMReal& noSkewDirectionDeg);
};

// All six coefficients equal (tolerant), a first.
bool operator==(const PMMatrix& m1, const PMMatrix& m2);
inline bool operator!=(const PMMatrix& m1, const PMMatrix& m2) { return !(m1 == m2); }
// m1 applied first, then m2.
PMMatrix operator*(const PMMatrix& m1, const PMMatrix& m2);

// Degrees to radians with the system's pi of 3.1415926.
double pm_degrees_to_radians(double deg);
