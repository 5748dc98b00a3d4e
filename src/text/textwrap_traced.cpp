// Text wraps around the traced outline of an image's content (its alpha
// channel or its edges): the kit traces the outline as the image's clipping
// path; here it is cut to the frame, made one-sided and offset like the
// outline of a frame's shape.

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/itemlimits.h"
#include "pdfkit/pdf_api.h"
#include "text/textwrap.h"

namespace textwrap {

namespace {

// Clipper works on whole numbers: page points in 1/64.
constexpr double kUnits = 64.0;
// How far a one-sided outline reaches out (points), as the shape outlines.
constexpr double kFarSide = 100000.0;

ClipperLib::cInt units(double v)
{
	if (!std::isfinite(v))
		return 0;
	return static_cast<ClipperLib::cInt>(std::llround(std::clamp(v, -kMaxItemValue, kMaxItemValue) * kUnits));
}

ClipperLib::Paths read_polygons(PDF* p, int path)
{
	ClipperLib::Paths out;
	const int n = static_cast<int>(PDF_info_path(p, path, "numpoints", ""));
	for (int k = 0; k < n; ++k) {
		const cstring opts(nullptr, "point=%d", k);
		const double x = PDF_info_path(p, path, "px", opts.c_str());
		const double y = PDF_info_path(p, path, "py", opts.c_str());
		const cstring type = PDF_get_string(p, static_cast<int>(PDF_info_path(p, path, "type", opts.c_str())), "");
		if (type == "move" || out.empty())
			out.emplace_back();
		out.back().push_back(ClipperLib::IntPoint(units(x), units(y)));
	}
	return out;
}

}  // namespace

cstring trace_options(const ctextwrap& tw, const clipinfo& clip)
{
	const char* what = nullptr;
	if (tw.fType == ctextwrap::kAlpha) {
		what = "alpha";
	} else if (tw.fType == ctextwrap::kEdgeDetection) {
		what = "edges";
	} else if (tw.fType == ctextwrap::kSameAsClip) {
		// The image's own clipping: a path wins over an alpha channel.
		const bool path = (!clip.pathname.empty() && clip.pathindex != -3) || clip.pathindex >= -1;
		const bool alpha = (!clip.alphaPath.empty() && clip.alphaIndex != -3) || clip.alphaIndex >= 0;
		if (!path && alpha)
			what = "alpha";
	}
	if (!what)
		return cstring();
	return cstring(nullptr, " tracecontour=%s tracethreshold=%d tracegrid=%ld traceholes=%s", what,
		static_cast<int>(std::clamp<int32>(tw.fThreshhold, 0, 255)), kMaxWrapTraceCells,
		tw.fAllowHoles ? "true" : "false");
}

int traced_outline(PDF* p, int traced, const PMRect_& clip, double distance, int32 lean)
{
	if (!p || traced == -1)
		return -1;
	ClipperLib::Paths shape = read_polygons(p, traced);
	ClipperLib::Path box;
	box.push_back(ClipperLib::IntPoint(units(ToDouble(clip.left)), units(ToDouble(clip.top))));
	box.push_back(ClipperLib::IntPoint(units(ToDouble(clip.right)), units(ToDouble(clip.top))));
	box.push_back(ClipperLib::IntPoint(units(ToDouble(clip.right)), units(ToDouble(clip.bottom))));
	box.push_back(ClipperLib::IntPoint(units(ToDouble(clip.left)), units(ToDouble(clip.bottom))));
	ClipperLib::Paths result;
	try {
		ClipperLib::Clipper cut;
		cut.AddPaths(shape, ClipperLib::ptSubject, true);
		cut.AddPath(box, ClipperLib::ptClip, true);
		cut.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
		if (lean == 1 || lean == 2) {
			// Every line of the shape reaches out to the far side: the shape
			// swept sideways, holes and bays included.
			ClipperLib::Path sweep;
			sweep.push_back(ClipperLib::IntPoint(0, 0));
			sweep.push_back(ClipperLib::IntPoint(units(lean == 1 ? kFarSide : -kFarSide), 0));
			ClipperLib::Paths swept;
			ClipperLib::MinkowskiSum(sweep, result, swept, true);
			ClipperLib::Clipper join;
			join.AddPaths(result, ClipperLib::ptSubject, true);
			join.AddPaths(swept, ClipperLib::ptClip, true);
			join.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
		}
		if (distance != 0.0 && !result.empty()) {
			// A round join takes at most kMaxArcStepsPerCircle steps a turn.
			const double arcTolerance =
				std::max(0.25, std::fabs(distance) * (1 - std::cos(M_PI / kMaxArcStepsPerCircle))) * kUnits;
			ClipperLib::ClipperOffset offset(2.0, arcTolerance);
			offset.AddPaths(result, lean == 0 ? ClipperLib::jtRound : ClipperLib::jtSquare,
				ClipperLib::etClosedPolygon);
			ClipperLib::Paths grown;
			offset.Execute(grown, distance * kUnits);
			result.swap(grown);
		}
	} catch (...) {
		// Clipper reports coordinates it cannot handle by throwing.
		result.clear();
	}
	int out = -1;
	for (const ClipperLib::Path& poly : result) {
		if (poly.size() < 3)
			continue;
		for (size_t i = 0; i < poly.size(); ++i)
			out = PDF_add_path_point(p, out, static_cast<double>(poly[i].X) / kUnits,
				static_cast<double>(poly[i].Y) / kUnits, i == 0 ? "move" : "line", i == 0 ? "close" : "");
	}
	return out;
}

}  // namespace textwrap
