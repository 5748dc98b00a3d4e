/*
 * Turns the raw geometry of page items into SVG nodes. add_frame starts an item and add_point or
 * add_line fills it; get_bboxes, get_areas and add_offsets then calculate each frame once and work
 * on the result. All points must therefore be added before the first of these calls, as later ones
 * change neither the boxes nor the text outline. The default option lists and the list of text
 * parents are shared by the whole process.
 */
#include "edit/svg/svgcoords.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/color.h"
#include "base/corestate.h"
#include "edit/frame/framescript.h"
#include "sdk/logalerts.h"
#include "sdk/pmmatrix.h"
#include "xml/xmlnode.h"

namespace {

constexpr double kPi = 3.14159265358979;

double radians(const PMReal& deg) { return ToDouble(deg) * kPi / 180.0; }

// A skew of 90 degrees, or of any odd multiple of it, is a degenerate shear
// whose tangent is huge (about 1e16 where the angle is not exactly 90).
bool degenerate_skew(const PMReal& deg)
{
	// The sign is dropped and whole half turns are folded away, so -90, 270 and 450 all leave 90.
	const double r = std::fmod(std::fabs(ToDouble(deg)), 180.0);
	return std::fabs(r - 90.0) < 1e-8;
}

PMRect_ moved(const PMRect_& r, const PMReal& dx, const PMReal& dy)
{
	return PMRect_(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// Algorithm of the text outline: the moved points read as pairs (left-top
// and right-bottom corner of each line), gone round along the right edges
// downwards and the left edges upwards.
std::vector<PMPoint> outline(const std::vector<PMPoint>& p)
{
	// Needs at least two points. Lines (0,0)-(10,5) and (0,5)-(6,10) give (0,0) (10,0) (10,5)
	// (6,5) (6,10) (0,10): a step appears where the right edges differ, none where the left edges
	// agree.
	const size_t n = p.size();
	std::vector<PMPoint> out;
	out.push_back(p[0]);
	out.emplace_back(p[1].x, p[0].y);
	for (size_t i = 1; i < n; i += 2) {
		if (i + 2 < n) {
			if (p[i].x != p[i + 2].x) {
				out.push_back(p[i]);
				out.emplace_back(p[i + 2].x, p[i + 1].y);
			}
		} else {
			out.push_back(p[i]);
		}
	}
	out.emplace_back(p[n - 2].x, p[n - 1].y);
	// Walks back up over the left-top corners, which have the even indexes. It stops before index
	// 0, since that point opened the outline.
	for (size_t j = n - 2; j > 1; j -= 2) {
		if (p[j].x != p[j - 2].x) {
			out.push_back(p[j]);
			out.emplace_back(p[j - 2].x, p[j - 1].y);
		}
	}
	return out;
}

void add_box_attributes(XMLNode* node, const PMRect_& r)
{
	node->add_attr_child("x", svg_number(ToDouble(r.left)));
	node->add_attr_child("y", svg_number(ToDouble(r.top)));
	node->add_attr_child("width", svg_number(ToDouble(r.right - r.left)));
	node->add_attr_child("height", svg_number(ToDouble(r.bottom - r.top)));
}

void add_options(XMLNode* node, const svgoptions& options)
{
	for (const svgoption& o : options.items)
		node->add_attr_child(o.name, o.value);
}

// Takes the list by value because every node is released into the top node, which leaves the list
// with null pointers.
cstring debug_text(svgnodes nodes)
{
	XMLNode top("-", XMLNode::kNormal);
	for (auto& n : nodes)
		top.insert_child(n.release());
	cstring out;
	top.write(out);
	return out;
}

}  // namespace

cstring svg_number(double v)
{
	// The longest fixed result, a sign, 309 digits, the point and 4 decimals, is 315 characters
	// and fits. to_chars ignores the locale, so the decimal sign stays a point; 0.2 gives
	// "0.2000".
	char buf[320];
	const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
	return cstring(std::string(buf, r.ec == std::errc() ? r.ptr : buf));
}

// --- options ---

svgoptions svgoptions::bboxOptions;
svgoptions svgoptions::areaOptions;
bool svgoptions::initialized = false;

void svgoptions::init_options()
{
	// insert appends without looking for the name, so a second run would double every default.
	if (initialized)
		return;
	initialized = true;
	const color base(0, 204, 255, 204, cstring());
	bboxOptions.insert("fill", base.hexstr());
	bboxOptions.insert("stroke", base.darken(40).hexstr());
	bboxOptions.insert("stroke-width", "0.2");
	bboxOptions.insert("opacity", "0.5");
	areaOptions.insert("fill", base.darken(20).hexstr());
	areaOptions.insert("stroke", base.darken(60).hexstr());
	areaOptions.insert("stroke-width", "0.2");
}

void svgoptions::mergeBboxOptions(const svgoptions* source, svgoptions* dest)
{
	init_options();
	merge(&bboxOptions, source, dest);
}

void svgoptions::mergeAreaOptions(const svgoptions* source, svgoptions* dest)
{
	init_options();
	merge(&areaOptions, source, dest);
}

void svgoptions::merge(const svgoptions* source1, const svgoptions* source2, svgoptions* dest)
{
	if (!dest)
		return;
	// The caller's options go in first, so that the name check below then holds back the defaults
	// they replace. A caller's "fill" gives that fill, followed by the default stroke,
	// stroke-width and opacity.
	if (source2)
		for (const svgoption& o : source2->items)
			dest->items.push_back(o);
	if (source1)
		for (const svgoption& o : source1->items)
			if (!exists(o.name, dest))
				dest->items.push_back(o);
}

bool svgoptions::exists(const cstring& name, const svgoptions* options)
{
	if (!options)
		return false;
	return std::any_of(options->items.begin(), options->items.end(), [&](const svgoption& o) { return o.name == name; });
}

// --- one frame ---

svgframe::svgframe(const UIDRef& theFrameRef, const PMRect_& theInnerbox, const PMPoint& theCenter,
	const PMReal& theSkew, const PMReal& theRotation, svg_frametype theType)
	: bbox(theInnerbox), skew(theSkew), rotation(theRotation), center(theCenter), frameRef(theFrameRef), type(theType)
{
}

// Replaces the given box and, for text frames, the given points with the final ones. Input and
// result share the same fields, so the flag is what keeps a second call from shifting everything
// again.
void svgframe::calculate()
{
	if (calculated)
		return;
	calculated = true;

	PMReal leftmost = bbox.left, topmost = bbox.top, rightmost = bbox.right, bottommost = bbox.bottom;
	// With points, their extent sets the size of the box; without any, the inner box is its own
	// extent.
	if (!points.empty()) {
		leftmost = rightmost = points[0].x;
		topmost = bottommost = points[0].y;
		for (const PMPoint& p : points) {
			leftmost = std::min(leftmost, p.x);
			rightmost = std::max(rightmost, p.x);
			topmost = std::min(topmost, p.y);
			bottommost = std::max(bottommost, p.y);
		}
	}
	// The inner box's size W, H places the corner around the centre, while the extent w, h gives
	// the new size. An inner box of 100 by 50 centred at (200,100) puts the corner at (150,75);
	// points spanning (10,5) to (60,25) then give the box (150,75)-(200,95), and the second box
	// (160,80)-(210,100).
	const PMReal W = bbox.right - bbox.left, H = bbox.bottom - bbox.top;
	const PMReal w = rightmost - leftmost, h = bottommost - topmost;
	bbox.left = center.x - W / 2.0;
	bbox.top = center.y - H / 2.0;
	bbox.right = bbox.left + w;
	bbox.bottom = bbox.top + h;
	// Copied before the skew correction, so the second box keeps its unsheared left edge.
	bbox2 = moved(bbox, leftmost, topmost);
	if (skew != 0.0 && !degenerate_skew(skew))
		bbox.left -= (bbox.top + h / 2.0) * std::tan(radians(skew));

	if (type == kSVGTextFrame) {
		// Text points are measured from the corner of the inner box; adding the box's corner
		// brings them to the coordinates of the centre.
		for (PMPoint& p : points) {
			p.x += bbox.left;
			p.y += bbox.top;
		}
		// From here on the points are polygon corners and no longer pairs, so their extent had to
		// be taken earlier.
		if (points.size() >= 2)
			points = outline(points);
		PMMatrix m;
		m.RotateAbout(center, rotation);
		if (!degenerate_skew(skew))
			m.SkewHorizontal(skew);
		PMRect_ r = bbox;
		m.Transform(&r);
		// The points' offset from the corner has to turn with the frame: at 90 degrees an offset
		// of (10,5) becomes (-5,10).
		const double s = std::sin(radians(rotation)), c = std::cos(radians(rotation));
		const PMReal dx = leftmost * c - topmost * s, dy = topmost * c + leftmost * s;
		bbox = moved(r, dx, dy);
		bbox2 = moved(bbox2, dx, dy);
		return;
	}
	// Other kinds: the page item's bounds with the outer stroke (kept as
	// worked out above when the reference names no page item), in page
	// coordinates like the centre: the caller's offsets place the page in
	// its spread.
	PMReal l, t, r, b;
	// Only bbox takes these bounds; bbox2 keeps the box built around the centre, and the points
	// stay as given.
	if (frame::bbox(frameRef, l, t, r, b, false, Geometry::kOuterStrokeBounds, false) == 0)
		bbox = PMRect_(l, t, r, b);
}

PMRect_ svgframe::get_bbox()
{
	calculate();
	return bbox;
}

std::vector<PMPoint> svgframe::get_points()
{
	calculate();
	return points;
}

cstring svgframe::get_transformstr()
{
	// SVG applies the rightmost transform first, so a shape is skewed and then rotated. A rotation
	// of 30 and a skew of 10 about (100,50) give "rotate(30.0000,100.0000,50.0000)
	// skewX(10.0000)".
	calculate();
	cstring out;
	if (rotation != 0.0)
		out = "rotate(" + svg_number(ToDouble(rotation)) + "," + svg_number(ToDouble(center.x)) + "," +
			  svg_number(ToDouble(center.y)) + ")";
	if (rotation != 0.0 && skew != 0.0)
		out += " ";
	if (skew != 0.0)
		out += "skewX(" + svg_number(ToDouble(skew)) + ")";
	return out;
}

// --- the collector ---

std::vector<std::unique_ptr<svgcoords>> svgcoords::textparents;

svgcoords* svgcoords::reset()
{
	frames.clear();
	// The pointer refers into the frames just destroyed. Options and text model reference survive
	// a reset.
	currentFrame = nullptr;
	return this;
}

svgcoords* svgcoords::set_options(const svgoptions* bboxOpts, const svgoptions* areaOpts)
{
	// The lists are read when the nodes are built, so they must outlive the last get_bboxes or
	// get_areas call.
	bboxOptions = bboxOpts;
	areaOptions = areaOpts;
	return this;
}

void svgcoords::add_frame(const UIDRef& frameRef, const PMRect_& innerbox, const PMPoint& center, const PMReal& skew,
	const PMReal& rotation, svg_frametype type)
{
	frames.push_back(std::make_unique<svgframe>(frameRef, innerbox, center, skew, rotation, type));
	// The frame lives on the heap, so this pointer stays valid when the vector grows.
	currentFrame = frames.back().get();
}

void svgcoords::add_point(const PMPoint& p)
{
	if (currentFrame)
		currentFrame->points.push_back(p);
}

void svgcoords::add_line(const PMPoint& p, const PMReal& width, const PMReal& height)
{
	// Adds the corners in the order outline reads them: (0,5) with width 6 and height 5 adds (0,5)
	// and (6,10).
	add_point(p);
	add_point(PMPoint(p.x + width, p.y + height));
}

void svgcoords::add_offsets(double xoff, double yoff)
{
	for (auto& f : frames) {
		// Must come before the move, because calculate derives the boxes from the centre and would
		// overwrite moved ones. Repeated calls add up.
		f->calculate();
		f->bbox = moved(f->bbox, xoff, yoff);
		f->bbox2 = moved(f->bbox2, xoff, yoff);
		for (PMPoint& p : f->points) {
			p.x += xoff;
			p.y += yoff;
		}
		// The centre moves too, so that the rotate text turns the shape about its new place.
		f->center.x += xoff;
		f->center.y += yoff;
	}
}

namespace {
// The nodes of every frame, each frame calculated first: node_of(frame, out)
// appends them with the options that merge gives of options.
template <class NodesOf>
svgnodes frame_nodes(std::vector<std::unique_ptr<svgframe>>& frames, const svgoptions* options,
	void (*merge)(const svgoptions*, svgoptions*), NodesOf nodes_of)
{
	// Merged once, since all frames of a call share the same attributes.
	svgoptions merged;
	merge(options, &merged);
	svgnodes out;
	for (auto& f : frames) {
		f->calculate();
		nodes_of(*f, merged, out);
	}
	return out;
}
}  // namespace

svgnodes svgcoords::get_bboxes()
{
	return frame_nodes(frames, bboxOptions, &svgoptions::mergeBboxOptions,
		[](svgframe& f, const svgoptions& merged, svgnodes& out) {
			// For a text frame the first box has already been through the rotation, so the
			// transform goes on the second alone.
			for (int k = 0; k < 2; ++k) {
				auto node = std::make_unique<XMLNode>("rect", XMLNode::kNormal);
				add_box_attributes(node.get(), k == 0 ? f.bbox : f.bbox2);
				add_options(node.get(), merged);
				if (const cstring tr = f.get_transformstr(); k == 1 && !tr.empty())
					node->add_attr_child("transform", tr);
				out.push_back(std::move(node));
			}
		});
}

svgnodes svgcoords::get_areas()
{
	return frame_nodes(frames, areaOptions, &svgoptions::mergeAreaOptions,
		[](svgframe& f, const svgoptions& merged, svgnodes& out) {
			const PMRect_& b = f.bbox;
			std::unique_ptr<XMLNode> node;
			// An oval with equal radii becomes a circle: the box (10,20)-(50,60) gives r 20 at cx
			// 30, cy 40. Every kind other than oval and rect, text included, is drawn as a polygon
			// from its points.
			if (f.type == kSVGOval) {
				const PMReal rx = (b.right - b.left) / 2.0, ry = (b.bottom - b.top) / 2.0;
				if (rx == ry) {
					node = std::make_unique<XMLNode>("circle", XMLNode::kNormal);
					node->add_attr_child("r", svg_number(ToDouble(ry)));
				} else {
					node = std::make_unique<XMLNode>("ellipse", XMLNode::kNormal);
					node->add_attr_child("rx", svg_number(ToDouble(rx)));
					node->add_attr_child("ry", svg_number(ToDouble(ry)));
				}
				node->add_attr_child("cx", svg_number(ToDouble(b.left + rx)));
				node->add_attr_child("cy", svg_number(ToDouble(b.top + ry)));
			} else if (f.type == kSVGRect) {
				node = std::make_unique<XMLNode>("rect", XMLNode::kNormal);
				add_box_attributes(node.get(), b);
			} else {
				node = std::make_unique<XMLNode>("polygon", XMLNode::kNormal);
				cstring pts;
				for (const PMPoint& p : f.points) {
					if (!pts.empty())
						pts += " ";
					pts += svg_number(ToDouble(p.x)) + "," + svg_number(ToDouble(p.y));
				}
				node->add_attr_child("points", pts);
			}
			if (const cstring tr = f.get_transformstr(); !tr.empty())
				node->add_attr_child("transform", tr);
			add_options(node.get(), merged);
			out.push_back(std::move(node));
		});
}

cstring svgcoords::debug_bbox() { return debug_text(get_bboxes()); }
cstring svgcoords::debug_area() { return debug_text(get_areas()); }

// Building the texts calculates the frames, so logging too early fixes the geometry before later
// points arrive.
void svgcoords::debug()
{
	wlog(debug_bbox());
	wlog(debug_area());
}

// Answers the first collector with this reference, or null. The list keeps ownership, so the
// pointer is good until clear_parents.
svgcoords* svgcoords::get_parent(const UIDRef& textModelRef)
{
	for (auto& c : textparents)
		if (c->textModelRef == textModelRef)
			return c.get();
	return nullptr;
}

void svgcoords::clear_parents() { textparents.clear(); }
