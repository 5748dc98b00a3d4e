#pragma once
// Corner settings of a page item: the record ccorner_data (five corner kind
// names and five radii, indexed by IGraphicAttributeUtils::CornerType:
// 0 all corners, 1 top left, 2 top right, 3 bottom left, 4 bottom right) and
// the property ccorner (IID_ICORNERS) that owns one record.
//
// Corner numbers outside 0..4 are refused: get_type gives the empty name,
// get_radius 0, and the setters change nothing.

#include "sdk/pmreal.h"
#include "styles/cproperty.h"

class ccorner_data {
public:
	cstring fType[5];
	PMReal fRadius[5];

	cstring get_type(int32 corner) const;
	void set_type(int32 corner, const cstring& type);
	PMReal get_radius(int32 corner) const;
	void set_radius(int32 corner, const PMReal& radius);
};

class ccorner : public cproperty {
public:
	enum CornerComplexity { kNothing = 0, kSimple = 1, kHeavy = 2 };

	// Owned; never null.
	ccorner_data* fData;

	// Five empty names and zero radii.
	ccorner();
	// A copy of data.
	explicit ccorner(const ccorner_data& data);
	~ccorner() override;

	ccorner_data* get_value() { return fData; }
	void set_value(const ccorner_data& data) { *fData = data; }
	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kNothing when no corner has a kind other than "" or "nothing" with a
	// radius above 0, else kHeavy.
	virtual CornerComplexity get_complexity() const;
};
