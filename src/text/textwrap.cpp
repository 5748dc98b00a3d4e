// Text wraps for flowing text: the frames on a text frame's page that carry
// a wrap push its text aside. Box wraps become rectangles of the kit's wrap
// option, contour wraps kit paths in page coordinates: the offset outline
// of the frame's shape, of the clipping path of its image, or of the
// outline traced from the image's alpha channel or edges.
//
// Every frame of the page but the text frame itself (and a group holding
// it) is a candidate, also the page's first one and the members of groups. The page's frames are walked once per fit; a frame
// is compared with the text frame's box only.

#include "text/textwrap.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "base/typedlists.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "items/cgroup.h"
#include "items/cimg.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/stockcolors.h"
#include "text/ctextmodel.h"

namespace textwrap {

namespace {

// The open page scopes and, while one is open, each page's wrapping frames.
int stPageScopes = 0;
std::unordered_map<const cpage*, std::vector<chierarchy*>> stPageWraps;

// The frames of page whose wrap mode wraps, in page order with the members
// of a group after it, each group member with its own wrap.
std::vector<chierarchy*> collect_wrapping(cpage* page)
{
	std::vector<chierarchy*> out;
	auto visit = [&](auto&& self, chierarchy* w) -> void {
		if (textwrap::wraps(w->fTextWrap->fMode))
			out.push_back(w);
		if (chierarchies* members = w->fGroupData ? w->fGroupData->get_children_list() : nullptr) {
			clist_iterator<chierarchy> it(members);
			for (chierarchy* m = it.first(); m; m = it.next())
				self(self, m);
		}
	};
	const UIDList frames = page->get_pageframes();
	for (int32 i = 0; i < frames.Length(); ++i) {
		InterfacePtr<chierarchy> w(frames.GetRef(i), IID_IHIERARCHY);
		if (w)
			visit(visit, w);
	}
	return out;
}

}  // namespace

page_scope::page_scope() { ++stPageScopes; }

page_scope::~page_scope()
{
	if (--stPageScopes == 0)
		stPageWraps.clear();
}

std::vector<chierarchy*> wrapping_frames(cpage* page)
{
	if (stPageScopes == 0)
		return collect_wrapping(page);
	auto it = stPageWraps.find(page);
	if (it == stPageWraps.end())
		it = stPageWraps.emplace(page, collect_wrapping(page)).first;
	return it->second;
}

int32 concrete_side(int32 side, int32 pageType)
{
	if (side == ctextwrap::kToBinding || side == ctextwrap::kAwayBinding) {
		const bool away = side == ctextwrap::kAwayBinding;
		if (pageType == kLeftPage)
			return away ? ctextwrap::kLeft : ctextwrap::kRight;
		if (pageType == kRightPage)
			return away ? ctextwrap::kRight : ctextwrap::kLeft;
		return ctextwrap::kBoth;
	}
	if (side == ctextwrap::kLargest)
		return ctextwrap::kBoth;
	return side;
}

bool wraps(int32 mode) { return mode > ctextwrap::kNone && mode <= ctextwrap::kRightContour; }

int32 lean_of(int32 side)
{
	return side == ctextwrap::kLeft ? 1 : side == ctextwrap::kRight ? 2 : 0;
}

PMRect_ box(int32 mode, int32 side, const PMRect_& outer, const PMRect_& text, const PMRect_& offsets)
{
	double l = ToDouble(outer.left), t = ToDouble(outer.top), r = ToDouble(outer.right), b = ToDouble(outer.bottom);
	double lo = ToDouble(offsets.left), to = ToDouble(offsets.top) - 1.0, ro = ToDouble(offsets.right),
		   bo = ToDouble(offsets.bottom) - 1.0;
	if (mode == ctextwrap::kBand || mode == ctextwrap::kNextFrame) {
		l = ToDouble(text.left);
		r = ToDouble(text.right);
		b += 1.0;
		lo = ro = bo = 0.0;
		if (mode == ctextwrap::kNextFrame)
			b = ToDouble(text.bottom);
	}
	if (mode == ctextwrap::kBoundingBox || mode == ctextwrap::kManualContour) {
		if (side == ctextwrap::kLeft) {
			r = ToDouble(text.right);
			ro = 0.0;
		} else if (side == ctextwrap::kRight) {
			l = ToDouble(text.left);
			lo = 0.0;
		}
	}
	return PMRect_(l - lo, t - to, r + ro, b + bo);
}

double contour_distance(const PMRect_& outer, const PMRect_& stroke, double topOffset)
{
	return (ToDouble(outer.Width()) - ToDouble(stroke.Width())) / 2.0 + topOffset;
}

cstring option(const cstring& boxes, const cstring& paths)
{
	if (boxes.empty() && paths.empty())
		return cstring();
	cstring out = " wrap={";
	if (!boxes.empty())
		out << " boxes={" << boxes << "}";
	if (!paths.empty())
		out << " paths={" << paths << "}";
	out << " fillrule=winding}";
	return out;
}

fit::fit(ctextmodel& story, PDF* p, chierarchy* frame, bool report) : fP(p), fFrame(frame), fReport(report)
{
	fOption = story.create_textwraps(p, frame, &fPaths, fContainedBoxes, fContainedPaths, fPartial, fRotated);
	if (fRotated && fReport)
		cdocument::add_export_error(frame->fUIDRef, cdocument::kRotatedTextwrap, CAlert::kWarningAlert,
			cstring(nullptr, "Frame %d has text wraps with unsupported rotations and/or skews.",
				static_cast<int>(frame->fUIDRef.fUID.uid)));
}

fit::~fit()
{
	// By position: handle 0 is a path too.
	for (SInt32 i = 0; i < fPaths.length(); ++i)
		PDF_delete_path(fP, static_cast<int>(fPaths.get_object(i)));
}

// Text inside the shape: the fit box less the shape, even-odd. Both kinds
// of shape path run upwards in y, the page downwards: the vertical scale
// turns them over, and the path is placed by its bounds. The outline is
// already inset and at its size; its box is the shape's box less the inset.
// The corner path spans the inner box and shrinks to the box less the
// insets.
cstring fit::shape_option(int path, bool ownOutline, double top) const
{
	if (fPartial && fReport)
		cdocument::add_export_error(fFrame->fUIDRef, cdocument::kPartialIntersection, CAlert::kWarningAlert,
			cstring(nullptr, "Non rectangular frame %d has text wraps with unsupported partial intersections.",
				static_cast<int>(fFrame->fUIDRef.fUID.uid)));
	const PMRect_ bbox = fFrame->get_bbox(chierarchy::kInnerPath, nullptr);
	const PMRect_ insets = fFrame->get_insets();
	const double il = ToDouble(insets.left), it = ToDouble(insets.top);
	const double bw = ToDouble(bbox.Width()), bh = ToDouble(bbox.Height());
	double scalex = 1.0, scaley = 1.0, left = ToDouble(bbox.left) + il, upper = top + it;
	if (ownOutline) {
		const PMRect_ bbs = fFrame->get_bbox(chierarchy::kStrokePath, nullptr);
		left = ToDouble(bbs.left) + il;
		upper = top + ToDouble(bbs.top) - ToDouble(bbox.top) + il;
	} else {
		PMReal sx = 1.0, sy = 1.0;
		fFrame->get_path_scale(fP, path, sx, sy, chierarchy::kInnerPath);
		scalex = ToDouble(sx);
		scaley = ToDouble(sy);
		if (bw > 0)
			scalex *= (bw - il - ToDouble(insets.right)) / bw;
		if (bh > 0)
			scaley *= (bh - it - ToDouble(insets.bottom)) / bh;
	}
	const double refx = left - PDF_info_path(fP, path, "x1", "") * scalex;
	const double refy = upper + PDF_info_path(fP, path, "y3", "") * scaley;
	const cstring boxes = fContainedBoxes.empty() ? cstring() : cstring(" boxes={") + fContainedBoxes + "}";
	return cstring(nullptr, " wrap={addfitbox fillrule=evenodd paths={{path=%d refpoint={%f %f} scale={%f %f}}%s}%s}",
		path, refx, refy, scalex, -scaley, fContainedPaths.c_str(), boxes.c_str());
}

int shape_path(PDF* p, chierarchy* frame, bool& ownOutline)
{
	const PMRect_ insets = frame->get_insets();
	int path = frame->outline_path(p, PMReal(-ToDouble(insets.left)), 0, -1.0, nullptr);
	ownOutline = path != -1;
	if (!ownOutline)
		path = frame->get_corner_path(p);
	return path;
}

double text_top(chierarchy* frame)
{
	const PMRect_ bbox = frame->get_bbox(chierarchy::kInnerPath, nullptr);
	const double sy = ToDouble(frame->get_scale(true).y);
	double top = ToDouble(bbox.top);
	if (frame->fRotation == 0.0 && sy < 0)
		top += sy * ToDouble(bbox.Height());
	return top;
}

double column_width(const chierarchy* frame, double inner)
{
	if (frame->fColumns <= 1)
		return inner;
	const double cols = static_cast<double>(frame->fColumns);
	return (inner - (cols - 1) * ToDouble(frame->fGutter)) / cols;
}

double bottom_offset(ctextmodel& story, PDF* p, chierarchy* frame, double most)
{
	if (!p || !frame || story.fTextflow == -1 || most <= 0)
		return most;
	bool ownOutline = false;
	const int path = shape_path(p, frame, ownOutline);
	double result = most;
	{
		const fit wraps(story, p, frame, false);
		if (path != -1 || !wraps.option().empty()) {
			// The first column's box, as the fit of the drawing pass takes it.
			const PMRect_ bbox = frame->get_bbox(chierarchy::kInnerPath, nullptr);
			const PMRect_ in = frame->get_insets();
			const double top = text_top(frame);
			const double inner = ToDouble(bbox.Width()) - ToDouble(in.left) - ToDouble(in.right);
			const double x0 = ToDouble(bbox.left) + ToDouble(in.left);
			const double x2 = x0 + column_width(frame, inner);
			const double y0 = top + ToDouble(in.top);
			const double y2 = top + ToDouble(bbox.Height()) - ToDouble(in.bottom) + (frame->fFitted ? 0.0 : 0.3);
			const cstring opts = cstring(" linespreadlimit=120% firstlinedist=ascender blind rewind=1") +
				(path != -1 ? wraps.shape_option(path, ownOutline, top) : wraps.option());
			auto fits = [&](double off) {
				// The text holds in the frame: the box's bottom stays (the
				// drawing fit's box moves along, but the text ends above).
				return cstring(PDF_fit_textflow(p, story.fTextflow, x0, y0 + off, x2, y2, opts.c_str())) == "_stop";
			};
			double lo = 0.0, hi = most;
			if (!fits(0.0))
				hi = 0.0;
			else if (fits(most))
				lo = most;
			while (hi - lo > 0.25) {
				const double mid = (lo + hi) / 2.0;
				(fits(mid) ? lo : hi) = mid;
			}
			result = lo;
		}
	}
	if (path != -1)
		PDF_delete_path(p, path);
	return result;
}

}  // namespace textwrap

namespace {

bool rotated_or_skewed(const chierarchy* f)
{
	return ToDouble(f->get_rotate()) != 0.0 || ToDouble(f->get_skew()) != 0.0;
}

// The debug colour of the wraps of frame (its layer's colour), when the
// run asks for frame adornments ("f" or "F") and the first column is drawn
// (the caller leaves measures out).
const StockColor* debug_colour(chierarchy* frame)
{
	if (!gArgs || frame->fDrawingColumn != 0 ||
		!(gArgs->adornments & (adornment_bit('f') | adornment_bit('F'))))
		return nullptr;
	cdocument* doc = frame->get_document();
	clayer* layer = doc && frame->fLayerUID.uid != 0 ? doc->find_layer(frame->fLayerUID, nullptr) : nullptr;
	return &stock_color(layer ? layer->GetColorIndex() : 0);
}

void begin_debug(PDF* p, const StockColor& c)
{
	PDF_save(p);
	PDF_setcolor(p, "stroke", "rgb", c.r, c.g, c.b, 0);
	PDF_set_graphics_option(p, "dasharray={1.0 1.0}");
}

// A copy of the kit path src with every point (x, y) moved to
// (x0 + x * kx, y0 - y * ky): a path of the image's pixel space (y up)
// into page coordinates. -1 when src has no points.
int page_path(PDF* p, int src, double x0, double y0, double kx, double ky)
{
	const int n = static_cast<int>(PDF_info_path(p, src, "numpoints", ""));
	int out = -1;
	for (int k = 0; k < n; ++k) {
		const cstring opts(nullptr, "point=%d", k);
		const double x = PDF_info_path(p, src, "px", opts.c_str());
		const double y = PDF_info_path(p, src, "py", opts.c_str());
		const cstring type = PDF_get_string(p, static_cast<int>(PDF_info_path(p, src, "type", opts.c_str())), "");
		out = PDF_add_path_point(p, out, x0 + x * kx, y0 - y * ky, type.c_str(), type == "move" ? "close" : "");
	}
	return out;
}

// The clipping path of the image of wrap frame w in page coordinates, for a
// contour of wrap type kEmbeddedPath, kAlpha, kSameAsClip or
// kEdgeDetection; -1 when there is none (no image or a missing one, another
// wrap type, an image that does not load or has no clipping path, a turned
// or mirrored placement). traced tells an outline traced from the image's
// alpha channel or edges (textwrap::trace_options).
int image_contour(PDF* p, chierarchy* w, bool& traced)
{
	traced = false;
	cimg* img = w->fImageData;
	const ctextwrap& tw = *w->fTextWrap;
	// A file found nowhere is not asked for again (it would be counted as
	// missing once more).
	if (!img || w->get_type() != chierarchy::kTypeImage || !img->has_image())
		return -1;
	if (tw.fType != ctextwrap::kEmbeddedPath && tw.fType != ctextwrap::kAlpha && tw.fType != ctextwrap::kSameAsClip &&
		tw.fType != ctextwrap::kEdgeDetection)
		return -1;
	if (ToDouble(img->fRotation) != 0.0 || !w->get_scale(true).IsDefaultScale() || ToDouble(w->get_scale(true).x) <= 0 ||
		ToDouble(w->get_scale(true).y) <= 0)
		return -1;
	// The wrap names the path (or channel) to follow; the image's own
	// settings come back in every case.
	const cstring savedPath = img->fClipinfo.pathname, savedAlpha = img->fClipinfo.alphaPath;
	if (tw.fType == ctextwrap::kEmbeddedPath) {
		img->fClipinfo.pathname = tw.fPathName;
		img->fClipinfo.alphaPath = cstring();
	} else if (tw.fType == ctextwrap::kAlpha) {
		img->fClipinfo.pathname = cstring();
		img->fClipinfo.alphaPath = tw.fAlphaName;
	}
	img->fTraceOpts = textwrap::trace_options(tw, img->fClipinfo);
	traced = !img->fTraceOpts.empty();
	int image = -1;
	PMPoint pos;
	const int32 loaded = img->export_(p, cdocobject::kExport, false, &image, &pos);
	img->fTraceOpts = cstring();
	img->fClipinfo.pathname = savedPath;
	img->fClipinfo.alphaPath = savedAlpha;
	if (image == -1)
		return -1;
	int out = -1;
	const int clip = loaded == 0 ? static_cast<int>(PDF_info_image(p, image, "clippingpath", "")) : -1;
	const double wpx = PDF_info_image(p, image, "width", ""), hpx = PDF_info_image(p, image, "height", "");
	if (clip >= 0 && wpx > 0 && hpx > 0) {
		// The load answers the image's lower left corner relative to the
		// frame's stroke box; the placed size maps pixels to points.
		const PMPoint cur = img->get_size(cimg::kCurrentSize);
		const PMRect_ sb = w->get_bbox(chierarchy::kStrokePath, nullptr);
		out = page_path(p, clip, ToDouble(sb.left) + ToDouble(pos.x), ToDouble(sb.top) + ToDouble(pos.y),
			std::fabs(ToDouble(cur.x)) / wpx, std::fabs(ToDouble(cur.y)) / hpx);
	}
	PDF_close_image(p, image);
	return out;
}

}  // namespace

UIDList ctextmodel::get_textwraps(chierarchy* frame, UIDList& contains)
{
	IDataBase* db = frame ? frame->fUIDRef.fDB : nullptr;
	contains = UIDList(db);
	UIDList result(db);
	if (!frame || fOwner || frame->fTextWrap->fIgnore)
		return result;
	cpage* page = frame->get_page();
	if (!page)
		return result;
	// The text frame and the groups that hold it push nothing aside (the
	// other members of such a group do).
	std::vector<int32> own;
	for (cdocobject* o = frame; o && o != page; o = o->get_parent()) {
		if (o->fInterfaceID == IID_IHIERARCHY)
			own.push_back(o->fUIDRef.fUID.uid);
	}
	const PMRect_ fbox = frame->get_bbox(chierarchy::kStrokePath, nullptr);
	const bool tell = frame->fDrawingColumn == 0 && !fBlindMode;
	for (chierarchy* w : textwrap::wrapping_frames(page)) {
		const UID uid = w->fUIDRef.fUID;
		if (std::find(own.begin(), own.end(), uid.uid) != own.end())
			continue;
		const PMRect_ wbox = w->get_bbox(chierarchy::kStrokePath, nullptr);
		if (w->fTextWrap->fInvert) {
			if (tell)
				CAlert::WarningAlert(cstring(nullptr, "Inverse text wrap of frame %d ignored for text frame %d.",
					static_cast<int>(uid.uid), static_cast<int>(frame->fUIDRef.fUID.uid)));
		} else if (Intersect(wbox, fbox)) {
			result.Append(uid);
			if (fbox.ContainsRect(wbox))
				contains.Append(uid);
		}
	}
	return result;
}

cstring ctextmodel::create_textwraps(PDF* p, chierarchy* frame, LongintList* pathsToDelete, cstring& contained_boxes,
	cstring& contained_paths, bool& hasIntersections, bool& hasRotated)
{
	hasRotated = false;
	hasIntersections = false;
	UIDList contains;
	const UIDList wraps = get_textwraps(frame, contains);
	if (!p || !frame || !pathsToDelete)
		return cstring();

	// The wraps in page order with their containment (contains is the part
	// of wraps inside the text frame, in the same order). Turned or skewed
	// frames are left out.
	struct wrap {
		chierarchy* frame;
		bool contained;
	};
	std::vector<wrap> list;
	int32 nContained = 0;
	for (int32 i = 0, c = 0; i < wraps.Length(); ++i) {
		const bool inside = c < contains.Length() && contains.At(c) == wraps.At(i);
		if (inside)
			++c;
		InterfacePtr<chierarchy> w(wraps.GetRef(i), IID_IHIERARCHY);
		if (!w)
			continue;
		if (rotated_or_skewed(w)) {
			hasRotated = true;
			continue;
		}
		list.push_back({w, inside});
		nContained += inside ? 1 : 0;
	}
	hasIntersections = nContained < static_cast<int32>(list.size());

	const PMRect_ fbox = frame->get_bbox(chierarchy::kStrokePath, nullptr);
	const StockColor* debug = fBlindMode ? nullptr : debug_colour(frame);
	cstring boxes, paths;
	auto add_path = [&](int path, bool contained) {
		const cstring entry(nullptr, " {path=%d refpoint={%f %f} scale={%f %f}}", path, 0.0, 0.0, 1.0, 1.0);
		paths << entry;
		if (contained)
			contained_paths << entry;
		pathsToDelete->insert(path);
		if (debug) {
			begin_debug(p, *debug);
			PDF_draw_path(p, path, 0, 0, "stroke linewidth=0.1");
			PDF_restore(p);
		}
	};
	for (const wrap& wr : list) {
		chierarchy* w = wr.frame;
		const ctextwrap& tw = *w->fTextWrap;
		const int32 mode = tw.fMode;
		const PMRect_& offsets = tw.fMargins;
		if (tw.fSide == ctextwrap::kLargest && frame->fDrawingColumn == 0 && !fBlindMode)
			CAlert::WarningAlert(cstring(nullptr, "Warning : Wrap side 'largest line' not supported by vomra_pdf (frame %d).",
				static_cast<int>(w->fUIDRef.fUID.uid)));
		cpage* wpage = w->get_page();
		const int32 side = textwrap::concrete_side(tw.fSide, wpage ? static_cast<int32>(wpage->get_pagetype()) : -1);
		const int32 lean = textwrap::lean_of(side);
		const bool contour = mode >= ctextwrap::kWithinHoles;
		const PMRect_ outer = w->get_bbox(chierarchy::kOuterPath, nullptr);
		const PMRect_ stroke = w->get_bbox(chierarchy::kStrokePath, nullptr);
		const double distance = textwrap::contour_distance(outer, stroke, ToDouble(offsets.top));

		// A contour around the clipping path of the frame's image.
		if (contour) {
			bool traced = false;
			const int clip = image_contour(p, w, traced);
			if (clip != -1) {
				int path = clip;
				if (traced) {
					path = textwrap::traced_outline(p, clip, stroke, distance, lean);
					PDF_delete_path(p, clip);
				} else if (distance > 0 || lean != 0) {
					path = w->outline_path(p, clip, PMReal(distance), lean, 1.0, nullptr);
					PDF_delete_path(p, clip);
				}
				if (path != -1) {
					add_path(path, wr.contained);
					continue;
				}
			}
		}
		// A contour around the frame's own shape, placed by its bounds: the
		// outline lies the distance outside the stroke box (on the far side
		// of a one-sided contour it reaches out of the page).
		if (contour && w->GetNumPaths() > 0) {
			const int outline = w->outline_path(p, PMReal(distance), lean, 1.0, nullptr);
			if (outline != -1) {
				const double x1 = PDF_info_path(p, outline, "x1", ""), x3 = PDF_info_path(p, outline, "x3", "");
				const double y1 = PDF_info_path(p, outline, "y1", "");
				const double rx = lean == 2 ? ToDouble(stroke.right) + distance - x3 : ToDouble(stroke.left) - distance - x1;
				const double ry = ToDouble(stroke.top) - distance - y1;
				const cstring entry(nullptr, " {path=%d refpoint={%f %f} scale={%f %f}}", outline, rx, ry, 1.0, 1.0);
				paths << entry;
				if (wr.contained)
					contained_paths << entry;
				pathsToDelete->insert(outline);
				if (debug) {
					begin_debug(p, *debug);
					PDF_draw_path(p, outline, rx, ry, "stroke linewidth=0.1");
					PDF_restore(p);
				}
				continue;
			}
		}
		// A box: bounding box, jump object, jump to the next column, and
		// contours of frames without a shape of their own.
		const PMRect_ r = textwrap::box(mode, side, outer, fbox, offsets);
		const cstring entry(nullptr, " {%f %f %f %f}", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
			ToDouble(r.bottom));
		boxes << entry;
		if (wr.contained)
			contained_boxes << entry;
		if (debug) {
			begin_debug(p, *debug);
			PDF_setlinewidth(p, 0.1);
			PDF_rect(p, ToDouble(r.left), ToDouble(r.bottom), ToDouble(r.Width()), ToDouble(r.Height()));
			PDF_stroke(p);
			PDF_restore(p);
		}
	}
	return textwrap::option(boxes, paths);
}
