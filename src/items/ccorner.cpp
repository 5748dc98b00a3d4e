/*
 * Keeps the kind and radius of a frame's corners and turns them into PDFlib paths. A ccorner
 * allocates data of its own only when there is something to store; until then reads go to one
 * shared empty set. get_complexity tells the path builders whether corner shapes are needed at
 * all, get_real_radius limits each radius, and add_corner_to_path appends one corner between two
 * points. The builders go round the frame in one direction, so each piece must start where the one
 * before it ended.
 */
#include "items/ccorner.h"

#include <cmath>

#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"

namespace {

// Guards the five-slot arrays of ccorner_data: outside 0 to 4 the getters give an empty name or 0
// and the setters do nothing.
bool in_range(int32 corner) { return corner >= 0 && corner < 5; }

// The corner kinds that draw, in the order of their class numbers from
// kRoundedCornerBoss.
const char* const kCornerKinds[] = {"rounded", "inverse", "inset", "bevel", "fancy"};
constexpr int32 kCornerKindCount = sizeof(kCornerKinds) / sizeof(kCornerKinds[0]);

bool drawn_kind(const cstring& t) { return corner_class_of_name(t) != 0; }

// Corner kinds compare by their names, radii by the SDK tolerance.
bool same_corner(const ccorner_data& d, int32 a, int32 b)
{
	return d.fType[a] == d.fType[b] && d.fRadius[a] == d.fRadius[b];
}

int line_to(PDF* p, int path, double x, double y) { return PDF_add_path_point(p, path, x, y, "line", ""); }

}  // namespace

ClassID corner_class_of_name(const cstring& name)
{
	// The position in kCornerKinds is the offset of the class number, so inset gives
	// kRoundedCornerBoss + 2. Reordering the table would change both this mapping and its inverse.
	for (int32 i = 0; i < kCornerKindCount; ++i)
		if (name == kCornerKinds[i])
			return kRoundedCornerBoss + i;
	return 0;
}

cstring corner_name_of_class(ClassID cls)
{
	const int32 i = cls - kRoundedCornerBoss;
	return i >= 0 && i < kCornerKindCount ? cstring(kCornerKinds[i]) : cstring();
}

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

bool ccorner_data::is_empty() const
{
	for (int32 i = 0; i < 5; ++i) {
		const double r = ToDouble(fRadius[i]);
		// Negative zero compares equal to 0.0, so the sign bit is tested as well: a radius of -0.0
		// counts as content and is kept by the constructor.
		if (!fType[i].empty() || r != 0.0 || std::signbit(r))
			return false;
	}
	return true;
}

namespace {

const ccorner_data& shared_empty_corners()
{
	static const ccorner_data empty;
	return empty;
}

}  // namespace

ccorner::ccorner() : cproperty(IID_ICORNERS) {}

ccorner::ccorner(const ccorner_data& data)
	: cproperty(IID_ICORNERS), fOwn(data.is_empty() ? nullptr : new ccorner_data(data))
{
}

ccorner::~ccorner() { delete fOwn; }

// Never null. A pointer taken before get_value allocates goes on showing the shared empty values,
// so fetch it again after a change.
const ccorner_data* ccorner::data() const { return fOwn ? fOwn : &shared_empty_corners(); }

// Allocates on the first call, even if the caller then writes nothing. The ccorner keeps ownership
// of the result.
ccorner_data* ccorner::get_value()
{
	if (!fOwn)
		fOwn = new ccorner_data(shared_empty_corners());
	return fOwn;
}

cproperty* ccorner::duplicate(IDataBase*, IDataBase*) { return new ccorner(*data()); }

cstring ccorner::write(info_type tp) const
{
	if (tp == kName)
		return cstring("corners");
	if (get_complexity() == kNothing)
		return cstring();
	static const char* const kSuffix[5] = {"", "", "_tr", "_bl", "_br"};
	cstring out;
	// The corner numbers index kSuffix as well as the data, so the enumerators and the suffix
	// table must stay in step.
	for (int32 c = CornerEntries::kLiveTopLeftCorner; c <= CornerEntries::kLiveBottomRightCorner;
		 ++c) {
		if (!out.empty())
			out << " ";
		out << cstring(nullptr, "corner_type%s=\"%s\" corner_radius%s=\"%f\"", kSuffix[c], data()->fType[c].c_str(),
			kSuffix[c], ToDouble(data()->fRadius[c]));
	}
	return out;
}

ccorner::CornerComplexity ccorner::get_complexity() const
{
	const ccorner_data& d = *data();
	double largest = std::fabs(ToDouble(d.fRadius[CornerEntries::kLiveTopLeftCorner]));
	bool differs = false;
	for (int32 c : {CornerEntries::kLiveTopRightCorner, CornerEntries::kLiveBottomLeftCorner,
			 CornerEntries::kLiveBottomRightCorner}) {
		largest = std::max(largest, std::fabs(ToDouble(d.fRadius[c])));
		if (!same_corner(d, c, CornerEntries::kLiveTopLeftCorner)) {
			differs = true;
			break;
		}
	}
	if (largest == 0.0)
		return kNothing;
	// Kinds are not checked against the table here; a corner of an unknown kind is later drawn
	// square by add_corner_to_path.
	if (differs)
		return kHeavy;
	// With four like corners the kind decides: an empty or unknown name would only give square
	// corners, so the plain rectangle will do.
	return drawn_kind(d.fType[CornerEntries::kLiveTopLeftCorner]) ? kHeavy : kNothing;
}

cstring ccorner::get_type(CornerEntries::CornerType corner) const
{
	return data()->get_type(corner);
}

PMReal ccorner::get_real_radius(CornerEntries::CornerType corner, const PMReal& maxRadius,
	const PMReal& rdelta) const
{
	const cstring type = get_type(corner);
	if (type == "nothing")
		return 0.0;
	double r = ToDouble(data()->get_radius(corner));
	const double half = ToDouble(maxRadius) / 2;
	// The cap comes before the delta, so the result can exceed half of maxRadius. With radius 30,
	// maxRadius 40 and rdelta 2, a rounded corner gives 20 + 2 = 22 and a bevel about 21.17; the
	// other kinds stay at 20.
	if (r > half)
		r = half;
	const double delta = ToDouble(rdelta);
	if (type == "rounded")
		r += delta;
	else if (type == "bevel" && delta != 0.0)
		r += delta - 0.414213562373095 * delta;
	return r;
}

// --- corner shapes of page items ---

PMReal chierarchy::get_corner_limit(const PMReal& w, const PMReal& h, int) const { return w < h ? w : h; }

int chierarchy::get_rect_path(PDF* p, const PMRect_& bbox, ccorner* corners, double in_outset, int32 align,
	const cstring&, double)
{
	const ccorner::CornerComplexity cx =
		corners && corners->data() ? corners->get_complexity() : ccorner::kNothing;
	if (!p)
		return -1;
	const double l = ToDouble(bbox.left), t = ToDouble(bbox.top);
	const double r = ToDouble(bbox.right), b = ToDouble(bbox.bottom);
	const double w = r - l, h = b - t;
	if (cx != ccorner::kHeavy) {
		// Only three sides are added below; the close option supplies the fourth.
		int path = PDF_add_path_point(p, -1, l, t, "move", "close");
		line_to(p, path, r, t);
		line_to(p, path, r, b);
		line_to(p, path, l, b);
		return path;
	}
	// With in_outset 4, align 2 gives rdelta 2 and outset 4, align 1 gives -2 and -4, and align 0
	// gives 0 for both.
	const double rdelta = align == 2 ? in_outset / 2 : align == 1 ? -in_outset / 2 : 0.0;
	const double outset = align == 0 ? 0.0 : align == 1 ? -in_outset : in_outset;
	const PMReal limit = get_corner_limit(w, h);
	auto R = [&](CornerEntries::CornerType c) {
		return ToDouble(corners->get_real_radius(c, limit, rdelta));
	};
	auto kind = [&](CornerEntries::CornerType c) { return corners->get_type(c); };
	using G = CornerEntries;
	// Starting in the middle of the top edge keeps the start clear of the corners; the last line
	// returns here, as this path has no close option.
	int path = PDF_add_path_point(p, -1, l + w / 2, t, "move", "");
	const double rTR = R(G::kLiveTopRightCorner), rBR = R(G::kLiveBottomRightCorner);
	const double rBL = R(G::kLiveBottomLeftCorner), rTL = R(G::kLiveTopLeftCorner);
	line_to(p, path, r - rTR, t);
	// At radius 0 the line above has already reached the frame's corner, so there is nothing to
	// add.
	if (rTR > 0)
		add_corner_to_path(p, path, kind(G::kLiveTopRightCorner), PMPoint(r - rTR, t), PMPoint(r, t + rTR), outset,
			0, false);
	line_to(p, path, r, b - rBR);
	if (rBR > 0)
		add_corner_to_path(p, path, kind(G::kLiveBottomRightCorner), PMPoint(r, b - rBR), PMPoint(r - rBR, b),
			outset, 1, false);
	line_to(p, path, l + rBL, b);
	if (rBL > 0)
		add_corner_to_path(p, path, kind(G::kLiveBottomLeftCorner), PMPoint(l + rBL, b), PMPoint(l, b - rBL),
			outset, 2, false);
	line_to(p, path, l, t + rTL);
	if (rTL > 0)
		add_corner_to_path(p, path, kind(G::kLiveTopLeftCorner), PMPoint(l, t + rTL), PMPoint(l + rTL, t), outset,
			3, false);
	line_to(p, path, l + w / 2, t);
	return path;
}

// Expects the path to stand at ip1 and leaves it at ip2. Corners count from 0 at the top right,
// then bottom right, bottom left and top left, unlike the order of CornerType names in the data.
int chierarchy::add_corner_to_path(PDF* p, int path, const cstring& type, const PMPoint& ip1, const PMPoint& ip2,
	double outset, int corner, bool forTextWraps)
{
	if (!p)
		return path;
	const double x1 = ToDouble(ip1.x), y1 = ToDouble(ip1.y);
	const double x2 = ToDouble(ip2.x), y2 = ToDouble(ip2.y);
	// Tells which mixed point is the frame's corner: (x2, y1) for even numbers, (x1, y2) for odd
	// ones. The other mixed point lies inside the frame and makes the inset notch.
	const bool even = corner % 2 == 0;
	if (type == "inset") {
		if (even)
			line_to(p, path, x1, y2);
		else
			line_to(p, path, x2, y1);
		line_to(p, path, x2, y2);
	} else if (type == "bevel") {
		line_to(p, path, x2, y2);
	} else if (type == "fancy") {
		// Works in thirds of the corner box. For corner 0 from (0, 0) to (9, 9) the points are (0,
		// 6), (6, 6), (6, 3), (3, 3), (3, 9) and (9, 9).
		const double dx = (x2 - x1) / 3, dy = (y2 - y1) / 3;
		const double steps[2][6][2] = {
			{{0, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 3}, {3, 3}},  // even: (dx, dy) factors
			{{2, 0}, {2, 2}, {1, 2}, {1, 1}, {3, 1}, {3, 3}},  // odd
		};
		for (const auto& s : steps[even ? 0 : 1])
			line_to(p, path, x1 + s[0] * dx, y1 + s[1] * dy);
	} else if (type == "rounded" || type == "inverse") {
		double radius = std::fabs(std::trunc(x2 - x1));
		if (radius == 0.0)
			radius = std::fabs(std::trunc(y2 - y1));
		cstring kindName = type;
		// Callers that set this flag build the path towards negative y, which reverses the sense
		// of an arc. Swapping the two names keeps the intended shape.
		if (forTextWraps)
			kindName = type == "rounded" ? cstring("inverse") : cstring("rounded");
		// The arc is pulled in by half the outset and joined by short lines. For corner 0 from
		// (90, 0) to (100, 10) with outset 4: line to (90, 2), arc of radius 8 to (98, 10), line
		// to (100, 10). Outsets below 1 in size take the plain arc.
		if (kindName == "inverse" && std::trunc(outset) != 0.0) {
			const double hh = outset / 2;
			static const double d1[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
			static const double d2[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
			// Brings a negative corner number into the tables' range too: -1 becomes 3.
			const int c = ((corner % 4) + 4) % 4;
			line_to(p, path, x1 + d1[c][0] * hh, y1 + d1[c][1] * hh);
			const cstring opts = cstring(nullptr, "radius=%f ", radius - hh) + " clockwise=true";
			PDF_add_path_point(p, path, x2 + d2[c][0] * hh, y2 + d2[c][1] * hh, "elliptical", opts.c_str());
			line_to(p, path, x2, y2);
		} else {
			const cstring opts = cstring(nullptr, "radius=%f ", radius) +
				(kindName == "inverse" ? " clockwise=true" : " clockwise=false");
			PDF_add_path_point(p, path, x2, y2, "elliptical", opts.c_str());
		}
	} else if (even) {
		line_to(p, path, x2, y1);
		line_to(p, path, x2, y2);
	} else {
		line_to(p, path, x1, y2);
		line_to(p, path, x2, y2);
	}
	return path;
}

int chierarchy::get_corner_path(PDF* p)
{
	// A path of the item's own takes precedence over the corner settings.
	const int own = get_path(p, -1.0, nullptr);
	if (own != -1)
		return own;
	if (!p)
		return -1;
	auto* corners = interface_cast<ccorner>(QueryInterface(IID_ICORNERS));
	if (!corners || corners->get_complexity() == ccorner::kNothing)
		return -1;
	const PMRect_ box = get_bbox(kInnerPath, nullptr);
	const double w = ToDouble(box.Width()), h = ToDouble(box.Height());
	const PMReal limit = get_corner_limit(w, h);
	using G = CornerEntries;
	auto R = [&](G::CornerType c) { return ToDouble(corners->get_real_radius(c, limit, 0.0)); };
	const double r1 = R(G::kLiveTopLeftCorner), r2 = R(G::kLiveTopRightCorner);
	const double r3 = R(G::kLiveBottomLeftCorner), r4 = R(G::kLiveBottomRightCorner);
	// The top edge lies at y 0 and the bottom at -h, relative to the box. A 100 by 50 box with
	// radius 10 starts at (10, 0), runs to (90, 0) and turns to (100, -10). The top left corner
	// comes last and ends at the start.
	int path = PDF_add_path_point(p, -1, r1, 0, "move", "");
	line_to(p, path, w - r2, 0);
	if (r2 > 0)
		add_corner_to_path(p, path, corners->get_type(G::kLiveTopRightCorner), PMPoint(w - r2, 0),
			PMPoint(w, -r2), 0, 0, true);
	line_to(p, path, w, -h + r4);
	if (r4 > 0)
		add_corner_to_path(p, path, corners->get_type(G::kLiveBottomRightCorner), PMPoint(w, -h + r4),
			PMPoint(w - r4, -h), 0, 1, true);
	line_to(p, path, r3, -h);
	if (r3 > 0)
		add_corner_to_path(p, path, corners->get_type(G::kLiveBottomLeftCorner), PMPoint(r3, -h),
			PMPoint(0, -h + r3), 0, 2, true);
	line_to(p, path, 0, -r1);
	if (r1 > 0)
		add_corner_to_path(p, path, corners->get_type(G::kLiveTopLeftCorner), PMPoint(0, -r1), PMPoint(r1, 0), 0,
			3, true);
	return path;
}
