#pragma once
// Helpers of the geometry, path, corner and frame-stroke tests: a document
// with one page, page items with strokes, kit paths read back point by point,
// and gray renderings of kit pages by pdftoppm (72 dpi: one pixel per point),
// started with a fixed argv, never through a shell.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../pdfkit/kit_test_util.h"
#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace geomtest {

using itemtest::Doc;

inline void stroke(chierarchy* it, double w, int align, const char* type = "solid")
{
	it->add_property(new crealval(w, IID_ISTROKEWIDTH));
	it->add_property(new cstringval(type, IID_ISTROKETYPE));
	it->add_property(new cint32val(static_cast<long>(align), IID_ISTROKE_ALIGNMENT));
}

// A free shape of one sub path per call.
inline void add_subpath(chierarchy* it, const std::vector<PMPathPoint>& pts)
{
	if (!it->fShape)
		it->fShape = new chierarchy::shape(nullptr);
	auto* l = new PMPathPointList;
	for (const PMPathPoint& p : pts)
		l->insert(new PMPathPoint(p));
	it->fShape->fPaths.insert(l);
}

inline PMPathPoint corner(double x, double y) { return PMPathPoint(PMPoint(x, y)); }

// A circle of four smooth points (kappa handles).
inline std::vector<PMPathPoint> circle(double cx, double cy, double r)
{
	const double k = 0.5522847498 * r;
	return {
		PMPathPoint(kCS, PMPoint(cx - k, cy - r), PMPoint(cx, cy - r), PMPoint(cx + k, cy - r)),
		PMPathPoint(kCS, PMPoint(cx + r, cy - k), PMPoint(cx + r, cy), PMPoint(cx + r, cy + k)),
		PMPathPoint(kCS, PMPoint(cx + k, cy + r), PMPoint(cx, cy + r), PMPoint(cx - k, cy + r)),
		PMPathPoint(kCS, PMPoint(cx - r, cy + k), PMPoint(cx - r, cy), PMPoint(cx - r, cy - k)),
	};
}

struct kitpoint {
	std::string type;
	double x, y;
};

inline std::vector<kitpoint> read_path(PDF* p, int path)
{
	std::vector<kitpoint> out;
	const int n = static_cast<int>(PDF_info_path(p, path, "numpoints", ""));
	for (int k = 0; k < n; ++k) {
		const std::string opt = "point=" + std::to_string(k);
		kitpoint q;
		q.type = PDF_get_string(p, static_cast<int>(PDF_info_path(p, path, "type", opt.c_str())), "");
		q.x = PDF_info_path(p, path, "px", opt.c_str());
		q.y = PDF_info_path(p, path, "py", opt.c_str());
		out.push_back(q);
	}
	return out;
}

// "type x y" per point, numbers with up to three decimals.
inline std::string describe(const std::vector<kitpoint>& pts)
{
	std::string s;
	for (const kitpoint& q : pts) {
		char buf[96];
		snprintf(buf, sizeof(buf), "%s %g %g; ", q.type.c_str(), std::round(q.x * 1000) / 1000 + 0.0,
			std::round(q.y * 1000) / 1000 + 0.0);
		s += buf;
	}
	return s;
}

using kittest::tempdir;

// Runs argv[0] (looked up in PATH) and answers its exit status; its output
// is dropped.
inline int run(const std::vector<std::string>& args)
{
	std::string output;
	return kittest::run(args, output);
}

// A colour rendering (pdftoppm, 72 dpi) of page 1.
struct pixmap {
	int width = 0, height = 0;
	std::vector<unsigned char> rgb;
	bool dark(int x, int y) const { return gray(x, y) < 128; }
	int gray(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= width || y >= height)
			return 255;
		const size_t i = (static_cast<size_t>(y) * width + x) * 3;
		return (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3;
	}
	// Reddish: much more red than green and blue.
	bool red(int x, int y) const
	{
		if (x < 0 || y < 0 || x >= width || y >= height)
			return false;
		const size_t i = (static_cast<size_t>(y) * width + x) * 3;
		return rgb[i] > 160 && rgb[i + 1] < 100 && rgb[i + 2] < 100;
	}
};

inline pixmap render(const std::string& pdf, const std::string& prefix)
{
	pixmap m;
	EXPECT_EQ(run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, prefix}), 0);
	std::ifstream in(prefix + ".ppm", std::ios::binary);
	std::string magic;
	int maxval = 0;
	in >> magic >> m.width >> m.height >> maxval;
	in.get();
	EXPECT_EQ(magic, "P6");
	m.rgb.resize(static_cast<size_t>(m.width) * m.height * 3);
	in.read(reinterpret_cast<char*>(m.rgb.data()), static_cast<std::streamsize>(m.rgb.size()));
	return m;
}

// A kit document with one top-down page of w x h points, ended and deleted
// by finish().
struct kitpage {
	PDF* p = nullptr;
	std::string path;
	kitpage(const std::string& file, double w, double h) : path(file)
	{
		p = PDF_new();
		PDF_set_option(p, "topdown=true");
		PDF_begin_document(p, path.c_str(), 0, "");
		PDF_begin_page_ext(p, w, h, "");
	}
	void finish()
	{
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);
		p = nullptr;
	}
	~kitpage() { PDF_delete(p); }
	kitpage(const kitpage&) = delete;
	kitpage& operator=(const kitpage&) = delete;
};

struct probe {
	int x, y;
	bool dark;
};

}  // namespace geomtest
