#pragma once
// Corner settings of a page item: the record ccorner_data (five corner kind
// names and five radii, indexed by CornerEntries::CornerType, which the
// graphic attribute facade IGraphicAttributeUtils inherits: 0 all corners,
// 1 top left, 2 top right, 3 bottom left, 4 bottom right) and the property
// ccorner (IID_ICORNERS) that holds one record; the corner kind names and
// their class numbers.
//
// Most items carry corners without effect (five empty names, zero radii):
// every such ccorner reads one shared record and makes a record of its own
// only when asked for one to change (get_value, set_value). Threads: the
// shared record is never written.
//
// Corner numbers outside 0..4 are refused: get_type gives the empty name,
// get_radius 0, and the setters change nothing.
//
// The drawing of corner shapes (chierarchy::get_rect_path, add_corner_to_path,
// get_corner_limit, get_corner_path) lives in ccorner.cpp beside the
// property; its contract is stated in chierarchy.h.

#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "styles/cproperty.h"

// The corner numbers of the corner records.
struct CornerEntries {
	enum CornerType : int32 {
		kSimpleCorner = 0,
		kLiveTopLeftCorner = 1,
		kLiveTopRightCorner = 2,
		kLiveBottomLeftCorner = 3,
		kLiveBottomRightCorner = 4
	};
};

// The class numbers of the corner kinds that draw.
constexpr ClassID kRoundedCornerBoss = 32;
constexpr ClassID kInverseRoundedCornerBoss = 33;
constexpr ClassID kInsetCornerBoss = 34;
constexpr ClassID kBevelCornerBoss = 35;
constexpr ClassID kFancyCornerBoss = 36;

// The class of a corner kind name, compared exactly: "rounded"
// kRoundedCornerBoss, "inverse", "inset", "bevel", "fancy" the classes after
// it; 0 for any other name, the empty one included.
ClassID corner_class_of_name(const cstring& name);
// The name of a corner class; the empty name for any other number.
cstring corner_name_of_class(ClassID cls);

class ccorner_data {
public:
	cstring fType[5];
	PMReal fRadius[5];

	// Five empty names and radii of exactly +0.
	bool is_empty() const;
	cstring get_type(int32 corner) const;
	void set_type(int32 corner, const cstring& type);
	PMReal get_radius(int32 corner) const;
	void set_radius(int32 corner, const PMReal& radius);
};

class ccorner final : public cproperty {
public:
	enum CornerComplexity { kNothing = 0, kSimple = 1, kHeavy = 2 };

	// Five empty names and zero radii.
	ccorner();
	// A copy of data.
	explicit ccorner(const ccorner_data& data);
	ccorner(const ccorner&) = delete;
	ccorner& operator=(const ccorner&) = delete;
	~ccorner() override;

	// The record to read; never null.
	const ccorner_data* data() const;
	// The record to change (made the property's own first); never null.
	ccorner_data* get_value();
	void set_value(const ccorner_data& data) { *get_value() = data; }
	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: "corners". Otherwise the attribute list the document reader
	// reads corners from: empty for corners without effect, else
	// corner_type="..." corner_radius="..." and the same with the suffixes
	// _tr, _bl and _br, radii with six decimals.
	cstring write(info_type tp) const override;
	// Compares the corners top right, bottom left and bottom right with the
	// top left one, stopping at the first that differs in kind or radius;
	// kNothing when the largest absolute radius met so far is 0; else kHeavy
	// for a difference, or for a common kind that draws ("rounded",
	// "inverse", "inset", "bevel", "fancy"); kNothing otherwise. kSimple is
	// never answered.
	virtual CornerComplexity get_complexity() const;
	// The kind name of one corner; "nothing" without corner data.
	virtual cstring get_type(CornerEntries::CornerType corner) const;
	// The drawn radius of one corner: 0 for "nothing"; else the stored radius,
	// at most maxRadius / 2; "rounded" adds rdelta, "bevel" adds
	// rdelta * (1 - tan 22.5 deg) when rdelta is not 0.
	virtual PMReal get_real_radius(CornerEntries::CornerType corner, const PMReal& maxRadius,
		const PMReal& rdelta) const;

private:
	// The property's own record; null while it reads the shared empty one.
	ccorner_data* fOwn = nullptr;
};
