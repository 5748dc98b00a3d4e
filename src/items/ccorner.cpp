#include "items/ccorner.h"

namespace {

bool in_range(int32 corner) { return corner >= 0 && corner < 5; }

}  // namespace

cstring ccorner_data::get_type(int32 corner) const { return in_range(corner) ? fType[corner] : cstring(); }

void ccorner_data::set_type(int32 corner, const cstring& type)
{
	if (in_range(corner))
		fType[corner] = type;
}

PMReal ccorner_data::get_radius(int32 corner) const { return in_range(corner) ? fRadius[corner] : PMReal(0.0); }

void ccorner_data::set_radius(int32 corner, const PMReal& radius)
{
	if (in_range(corner))
		fRadius[corner] = radius;
}

ccorner::ccorner() : cproperty(IID_ICORNERS), fData(new ccorner_data) {}

ccorner::ccorner(const ccorner_data& data) : cproperty(IID_ICORNERS), fData(new ccorner_data(data)) {}

ccorner::~ccorner() { delete fData; }

cproperty* ccorner::duplicate(IDataBase*, IDataBase*) { return new ccorner(*fData); }

ccorner::CornerComplexity ccorner::get_complexity() const
{
	for (int32 i = 0; i < 5; ++i) {
		const cstring& t = fData->fType[i];
		if (!t.empty() && t != "nothing" && ToDouble(fData->fRadius[i]) > 0.0)
			return kHeavy;
	}
	return kNothing;
}
