#pragma once
// Path points and the lists that make up paths.
//
// A kL point is a plain corner: drawing code ignores its direction points and
// uses the anchor in their place. kCS and kCK points carry direction points
// that act as Bezier control points (left: arriving segment, right: leaving
// segment).
//
// Ownership: the lists hold pointers and never delete them on destruction;
// only clear(true) deletes. PMPathPointLists::clear(true) deletes the inner
// lists, whose destructors do not delete their points, so an owner of a whole
// path clears every inner list with true first, then the outer list.

#include "base/clist.h"
#include "sdk/pmreal.h"

enum PMPathPointType : int32 { kCS = 0, kCK = 1, kL = 2 };

class PMPathPoint {
public:
	PMPathPointType fAnchorType = kL;
	PMPoint fLeftDirPt;
	PMPoint fAnchorPt;
	PMPoint fRightDirPt;

	PMPathPoint() = default;
	// A corner at p without direction handles.
	explicit PMPathPoint(const PMPoint& p) : fLeftDirPt(p), fAnchorPt(p), fRightDirPt(p) {}
	PMPathPoint(PMPathPointType type, const PMPoint& leftDir, const PMPoint& anchor, const PMPoint& rightDir)
		: fAnchorType(type), fLeftDirPt(leftDir), fAnchorPt(anchor), fRightDirPt(rightDir)
	{
	}
	PMPathPoint(const PMPathPoint&) = default;
	PMPathPoint& operator=(const PMPathPoint&) = default;

	PMPathPointType GetAnchorType() const { return fAnchorType; }
	const PMPoint& GetLeftDirPoint() const { return fLeftDirPt; }
	const PMPoint& GetAnchorPoint() const { return fAnchorPt; }
	const PMPoint& GetRightDirPoint() const { return fRightDirPt; }
	void SetLeftDirPoint(const PMPoint& p) { fLeftDirPt = p; }
	void SetRightDirPoint(const PMPoint& p) { fRightDirPt = p; }
};

// One sub-path; clear(true) deletes the points.
class PMPathPointList : public typedlist<PMPathPoint> {
};

// A path of several sub-paths; clear(true) deletes the inner lists (not
// their points).
class PMPathPointLists : public typedlist<PMPathPointList> {
};

// Reals; clear(true) deletes them.
class PMReals : public typedlist<PMReal> {
};
