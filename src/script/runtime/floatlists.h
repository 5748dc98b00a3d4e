#pragma once
// Float lists of scripts (floatlist::): a FloatList of owned floats with the
// clist cursor, registered with the run as kFloatList. Functions that answer
// a float and have nothing to answer give the missing-value float
// (3.402823466e+23, bits 0x66901D7C). XML form: "floats"/"cscript-floats",
// each value "%lf" (see valuexml.h).

#include "base/cstring.h"
#include "base/typedlists.h"
#include "script/interpreter/intrinsic.h"

class FloatListCl : public FloatList {
public:
	FloatListCl() = default;
	FloatListCl(const FloatListCl&) = delete;
	FloatListCl& operator=(const FloatListCl&) = delete;
	~FloatListCl() { clear(true); }
	// Stable sort, ascending for direction 0, else descending (a NaN compares
	// false); the cursor stays on its cell.
	void sort(int direction);
	void append(float v) { insert(new float(v), kNoPosition); }
};

namespace scfloatlist {

float missing_value();
cstring floatlist_to_xml(FloatListCl* li, const cstring& rootElementName, const cstring& typeName);
// Never null; the caller owns the list.
FloatListCl* floatlist_from_xml(const cstring& xml);

}  // namespace scfloatlist

namespace script {
extern const rowtable kFloatListRows;
}
