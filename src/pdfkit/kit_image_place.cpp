// Loading, measuring and placing raster images for the entry points, and
// their clipping paths as kit path objects.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_fit.h"
#include "pdfkit/kit_image.h"
#include "pdfkit/kit_path.h"
#include "pdfkit/optlist.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace pdfkit {

namespace {

// A path object of the clipping path, in pixel space; answers its handle.
int make_path_object(PDF_s& p, const image_path& path)
{
	auto po = std::make_unique<pathobj>();
	for (size_t i = 0; i < path.segs.size(); ++i) {
		const image_path::segment& s = path.segs[i];
		if (s.op == 'm') {
			bool closed = false;
			for (size_t j = i + 1; j < path.segs.size() && path.segs[j].op != 'm'; ++j)
				closed = closed || path.segs[j].op == 'h';
			po->add(s.p[0], s.p[1], pathobj::kMove, optlist::parse(closed ? "close" : ""));
		} else if (s.op == 'l') {
			po->add(s.p[0], s.p[1], pathobj::kLine, optlist());
		} else if (s.op == 'c') {
			po->add(s.p[0], s.p[1], pathobj::kControl, optlist());
			po->add(s.p[2], s.p[3], pathobj::kControl, optlist());
			po->add(s.p[4], s.p[5], pathobj::kCurve, optlist());
		}
	}
	if (po->points().empty())
		return -1;
	for (size_t i = 0; i < p.fPaths.size(); ++i) {
		if (!p.fPaths[i]) {
			p.fPaths[i] = std::move(po);
			return static_cast<int>(i);
		}
	}
	p.fPaths.push_back(std::move(po));
	return static_cast<int>(p.fPaths.size() - 1);
}

// A relative name is looked up in the search path folders.
std::string find_file(const PDF_s& p, const std::string& name)
{
	if (name.empty() || name[0] == '/')
		return name;
	for (auto& folder : p.fOptions.searchPath) {
		std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
		if (FILE* f = fopen(candidate.c_str(), "rb")) {
			fclose(f);
			return candidate;
		}
	}
	return name;
}

// The placement of a fit, a function of the size and the list alone: kept
// for the lists placed last, as a renderer places images of a few sizes
// with a few option texts again and again. A list made otherwise than by a
// parse (no serial) and a fit that fails are not kept.
placement placement_of(double w, double h, const optlist& opts)
{
	if (opts.serial() == 0)
		return fit_object(w, h, opts, true);
	struct fit_key {
		uint64_t serial = 0, w = 0, h = 0;
		bool operator==(const fit_key& o) const { return serial == o.serial && w == o.w && h == o.h; }
	};
	thread_local recent_answers<fit_key, placement, 16> kept;
	fit_key key{ opts.serial(), 0, 0 };
	std::memcpy(&key.w, &w, sizeof w);
	std::memcpy(&key.h, &h, sizeof h);
	if (const placement* known = kept.find(key))
		return *known;
	return kept.keep(key, fit_object(w, h, opts, true));
}

}  // namespace

int load_image(PDF_s& p, const std::string& type, const std::string& name, const optlist& opts)
{
	document& d = p.doc();
	std::string path = find_file(p, name);
	auto h = std::make_shared<image_handle>();
	h->r = load_raster(d.pdf(), d.spaces(), d.images(), type, path, opts, p.fOptions.compress);
	const raster& r = *h->r;
	h->honorClip = true;
	opts.get_bool("honorclippingpath", h->honorClip);
	std::string pathName;
	if (opts.has("tracecontour")) {
		// The traced outline stands for the clipping path (the image is
		// not placed: such a load builds no image).
		h->clipPath = r.traceIndex;
		h->honorClip = false;
	} else if (opts.get_string("clippingpathname", pathName)) {
		for (size_t i = 0; i < r.paths.size() && h->clipPath < 0; ++i)
			if (r.paths[i].name == pathName)
				h->clipPath = static_cast<int>(i);
		if (h->clipPath < 0)
			fail(kErrImage, "Cannot load image file '" + path + "': it has no clipping path named '" + pathName + "'");
		h->honorClip = true;
	} else {
		h->clipPath = r.clipIndex;
	}
	if (h->clipPath >= 0)
		h->pathHandle = make_path_object(p, r.paths[h->clipPath]);
	return d.add_raster(std::move(h));
}

void fit_image(PDF_s& p, int handle, const image_handle& im, double x, double y, const optlist& opts)
{
	const raster& r = *im.r;
	if (!r.xobject.isInitialized())
		fail(kErrScope, "Image " + std::to_string(handle) + " was loaded with infomode and cannot be placed");
	canvas& cv = p.drawing(false);
	double w = 0, h = 0;
	image_size(r, opts, w, h);
	int orient = 0;
	opts.get_keyword("orientate", { "north", "west", "south", "east" }, orient);
	bool across = orient == 1 || orient == 3;
	placement pl = placement_of(across ? h : w, across ? w : h, opts);
	std::string name = "Im" + std::to_string(r.xobject.getObjectID());
	cv.use("XObject", name, r.xobject);
	enter_placement(cv, pl, x, y);
	// From the image's own space (w x h points, y up) into the oriented one.
	static const int kTurn[4][4] = { { 1, 0, 0, 1 }, { 0, 1, -1, 0 }, { -1, 0, 0, -1 }, { 0, -1, 1, 0 } };
	const int* t = kTurn[orient];
	double ex = orient == 1 ? h : orient == 2 ? w : 0;
	double fy = orient == 2 ? h : orient == 3 ? w : 0;
	if (orient != 0)
		cv.concat({ double(t[0]), double(t[1]), double(t[2]), double(t[3]), ex, fy });
	if (im.honorClip && im.clipPath >= 0) {
		cv.concat(matrix::scale(w / r.width, h / r.height));
		std::string& ops = cv.ops();
		for (const image_path::segment& s : r.paths[im.clipPath].segs) {
			int n = s.op == 'm' || s.op == 'l' ? 2 : s.op == 'c' ? 6 : 0;
			for (int i = 0; i < n; ++i) {
				append_num(ops, s.p[i]);
				ops += ' ';
			}
			ops += s.op == 'm' ? "m\n" : s.op == 'l' ? "l\n" : s.op == 'c' ? "c\n" : "h\n";
		}
		ops += "W* n\n";
		cv.concat(matrix::scale(r.width, r.height));
	} else {
		cv.concat(matrix::scale(w, h));
	}
	cv.ops() += '/' + name + " Do\n";
	cv.restore();
}

double info_image(const image_handle& im, const std::string& key, const optlist& opts, bool& known)
{
	const raster& r = *im.r;
	known = true;
	double w = 0, h = 0;
	image_size(r, opts, w, h);
	if (key == "width")
		return r.width;
	if (key == "height")
		return r.height;
	if (key == "imagewidth")
		return w;
	if (key == "imageheight")
		return h;
	if (key == "resx")
		return r.resx;
	if (key == "resy")
		return r.resy;
	if (key == "orientation")
		return r.orientation;
	// A path whose bounding box is that of the clipping path: the path itself.
	if (key == "clippingpath" || key == "boundingbox")
		return im.pathHandle;
	if (key == "iccprofile")
		return r.iccHandle;
	if (key == "components")
		return r.components;
	if (key == "bpc")
		return r.bpc;
	if (key == "fittedwidth" || key == "fittedheight") {
		placement pl = fit_object(w, h, opts, true);
		return key == "fittedwidth" ? pl.width() : pl.height();
	}
	known = false;
	return 0;
}

void close_image(PDF_s& p, int handle)
{
	document& d = p.doc();
	int path = d.get_image(handle).raster->pathHandle;
	d.close_raster(handle);
	if (path >= 0 && path < static_cast<int>(p.fPaths.size()))
		p.fPaths[path].reset();
}

}  // namespace pdfkit
