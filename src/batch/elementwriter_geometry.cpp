// The element-list writer's geometry (see elementwriter.h): sizes, SVG
// geometry, colours, opacities, text wrap, corners, paths and strokes.

#include "batch/elementwriter.h"
#include "batch/grouplist.h"
#include "batch/reportutils.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/framethread.h"
#include "edit/textpositions.h"
#include "items/cgroup.h"
#include "items/wrapnames.h"
#include "styles/ccolor.h"
#include "xml/cxml.h"

namespace batch::elementwriter {

// Leaves the element untouched unless kCalcSizes is set. A single measurement yields both areas:
// the visible one is the return value, the total one comes back through the pointer.
void writer::sizes(chierarchy* item, tag& e)
{
	if (!fContext.getOptionBooleanValue(CmdContext::kCalcSizes, false))
		return;
	double total = 0.0;
	const double visible = frame::get_visible_area(item->fUIDRef,
		static_cast<uint32>(server::utils::get_size_flags(fContext)), &total);
	size_attributes(item, visible, total, e);
}

// Unlike sizes, this tests for an active report itself, because element calls it for the saved
// form too, where the text content must stay without size attributes.
void writer::text_sizes(chierarchy* item, ctextmodel* story, tag& content)
{
	if (!fReport.active || !fContext.getOptionBooleanValue(CmdContext::kCalcSizes, false))
		return;
	const auto flags = static_cast<uint32_t>(server::utils::get_size_flags(fContext));
	const double visible = textmodel::get_visible_area(story, 0, 0, flags);
	// The story is measured a second time with bit 0x10 added to the same flags; that bit is the
	// whole difference between the total and the visible figure.
	const double total = textmodel::get_visible_area(story, 0, 0, flags | 0x10);
	size_attributes(item, visible, total, content);
}

// The relative and the absolute pair depend on separate options, so an element can end up with
// both pairs, one of them or none.
void writer::size_attributes(chierarchy* item, double visible, double total, tag& e)
{
	if (fContext.getOptionBooleanValue(CmdContext::kCalcSizesRelative, false)) {
		const bool margins = fContext.getOptionBooleanValue(CmdContext::kSizeCheckMargins, false);
		// Every scope other than kPage asks for the share of the spread instead of the page.
		const bool spread = fContext.scope != CmdContext::kPage;
		e.a("visible-size-relative",
			cstring(nullptr, "%.2f%%", get_relative_size(item->fUIDRef, visible, margins, spread)));
		e.a("size-relative", cstring(nullptr, "%.2f%%", get_relative_size(item->fUIDRef, total, margins, spread)));
	}
	if (fContext.getOptionBooleanValue(CmdContext::kCalcSizesAbsolute, false))
		e.a("visible-size-absolute", real_or_empty(visible)).a("size-absolute", real_or_empty(total));
}

void writer::svg_geometry(chierarchy* item, bool isinline)
{
	// Either bit of 0x30 brings the bounding box, but the area needs 0x10: flags of 0x20 give bbox
	// alone, 0x10 gives bbox and area.
	if (!(fSvgFlags & 0x30))
		return;
	chierarchy* graphic = item;
	// An inline group is measured through its first child. A group with an empty list falls back
	// to the group itself, so there is a frame to measure in either case.
	if (isinline && item->fGroupData && item->fGroupData->get_children_list()) {
		clist_iterator<chierarchy> it(item->fGroupData->get_children_list());
		if (chierarchy* first = it.first())
			graphic = first;
	}
	XMLNode bbox("bbox", XMLNode::kNormal);
	XMLNode area("area", XMLNode::kNormal);
	frame::get_svgcoords(graphic->fUIDRef, &bbox, &area, nullptr, nullptr, fXOffset, fYOffset, isinline);
	node(&bbox);
	if (fSvgFlags & 0x10)
		node(&area);
}

tag writer::color_tag(const char* name, ccolor* c, double tint)
{
	// A missing colour still writes the full set of attributes, with -1 for each component and a
	// tint of 100, so the element has the same shape with or without a colour.
	if (!c)
		return tag(name)
			.a("name", "")
			.a("type", "")
			.a("c1", real(-1))
			.a("c2", real(-1))
			.a("c3", real(-1))
			.a("c4", real(-1))
			.a("tint", real(100));
	// RGB components are scaled by 255, so a stored 0.5 goes out as 127.5. Components of other
	// colour spaces go out as stored.
	const bool rgb = c->colspace == "rgb";
	const double k = rgb ? 255.0 : 1.0;
	return tag(name)
		.a("name", c->fName)
		.a("type", c->colspace)
		.a("c1", real(c->c1 * k))
		.a("c2", real(c->c2 * k))
		.a("c3", real(c->c3 * k))
		.a("c4", real(c->c4 * k))
		.a("tint", real(tint >= 0 ? tint * 100.0 : 100.0));
}

// Turns a stored fraction into a percentage, 0.4 into 40. An absent property gives -1, which
// callers must test for or pass on to color_tag, since 0 is a valid value.
double writer::percent(chierarchy* item, PMIID iid)
{
	crealval* v = prop<crealval>(item, iid);
	return v ? v->fValue * 100.0 : -1.0;
}

// Gives the part of the stroke that lies inside the frame, which image adds to the picture's
// position. Alignment 0, also assumed when none is stored, counts half the width, 2 the whole
// width and other values nothing. An unrotated stroke of width 4 with alignment 0 gives 2.
double writer::stroke_inside(chierarchy* item)
{
	crealval* w = prop<crealval>(item, IID_ISTROKEWIDTH);
	if (!w || !(w->fValue > 0.0))
		return 0.0;
	cint32val* align = prop<cint32val>(item, IID_ISTROKE_ALIGNMENT);
	const int32 a = align ? align->fValue : 0;
	const double sw = a == 0 ? w->fValue / 2 : a == 2 ? w->fValue : 0.0;
	// The rotation is in degrees. Absolute values of sine and cosine keep the result from going
	// negative in any quadrant; at 45 degrees an inside part of 2 grows to about 2.83.
	const double rad = ToDouble(item->get_rotate()) * 3.1415926 / 180.0;
	return std::fabs(std::cos(rad)) * sw + std::fabs(std::sin(rad)) * sw;
}

std::string writer::int_prop(chierarchy* item, PMIID iid, long absent)
{
	cint32val* v = prop<cint32val>(item, iid);
	return num(v ? v->fValue : absent);
}

void writer::opacity(chierarchy* item)
{
	struct kind {
		const char* word;
		PMIID opacity, blend, knockout, isolation, overprint;
	};
	static const kind kKinds[] = {
		{"object", IID_IFRAMEOPACITY, IID_IBLENDMODE, IID_IKNOCKOUT, IID_IISOLATION, IID_IOVERPRINT},
		{"contour", IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IKNOCKOUT_STROKE, IID_IISOLATION_STROKE,
			IID_IOVERPRINT_STROKE},
		{"face", IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IKNOCKOUT_FACE, IID_IISOLATION_FACE,
			IID_IOVERPRINT_FILL},
		{"text", IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IKNOCKOUT_TEXT, IID_IISOLATION_TEXT,
			IID_IOVERPRINT_TEXT}};
	tag t("opacity");
	for (const kind& k : kKinds) {
		// The object row writes plain names such as "blendmode"; the other rows append their word,
		// as in "blendmode_contour". Without the suffix the four rows would write the same
		// attribute names into one tag.
		const std::string suffix = k.opacity == IID_IFRAMEOPACITY ? std::string() : std::string("_") + k.word;
		const double v = percent(item, k.opacity);
		// Only an absent opacity, reported as -1, becomes 100. A stored 0 stays 0, so a fully
		// transparent item is not mistaken for one without the property.
		t.a(k.word, real(v >= 0.0 ? v : 100.0));
		// An absent blend mode is written as -1, so it can be told from a stored mode 0; the three
		// settings after it fall back to 0.
		t.a(("blendmode" + suffix).c_str(), int_prop(item, k.blend, -1));
		t.a(("knockout" + suffix).c_str(), int_prop(item, k.knockout, 0));
		t.a(("isolation" + suffix).c_str(), int_prop(item, k.isolation, 0));
		t.a(("overprint" + suffix).c_str(), int_prop(item, k.overprint, 0));
	}
	put(t);
}

void writer::textwrap(const ctextwrap& w)
{
	put(tag("textwrap")
			.a("mode", frame::wrapmode2string(w.fMode))
			.a("ignore", num(w.fIgnore))
			.a("invert", num(w.fInvert))
			.a("left", real(ToDouble(w.fMargins.left)))
			.a("top", real(ToDouble(w.fMargins.top)))
			.a("right", real(ToDouble(w.fMargins.right)))
			.a("bottom", real(ToDouble(w.fMargins.bottom)))
			.a("side", frame::wrapside2string(w.fSide))
			.a("type", frame::wraptype2string(w.fType))
			.a("zorderbased", num(w.fZOrderBased))
			.a("pathindex", num(w.fPathIndex))
			.a("pathname", w.fPathName)
			.a("alphaindex", num(w.fAlphaIndex))
			.a("alphaname", w.fAlphaName)
			.a("tolerance", real(w.fTolerance))
			.a("threshhold", num(w.fThreshhold))
			.a("allowHoles", num(w.fAllowHoles)));
}

void writer::corners(chierarchy* item)
{
	// The position of a word is also the index passed to get_type and get_radius, so the order
	// here must follow that of the corner data.
	static const char* const kCorners[] = {"simple", "lefttop", "righttop", "leftbottom", "rightbottom"};
	auto* c = prop<ccorner>(item, IID_ICORNERS);
	// Guards the reads below. Without corner data all five entries are still written, as "nothing"
	// with radius 0.
	const bool any = c && c->data();
	open("corners");
	for (int32 i = 0; i < 5; ++i)
		put(tag(kCorners[i])
				.a("type", any && !c->data()->get_type(i).empty() ? std::string(c->data()->get_type(i))
																  : std::string("nothing"))
				.a("radius", real(any ? ToDouble(c->data()->get_radius(i)) : 0.0)));
	close();
}

void writer::paths(chierarchy* item)
{
	open("paths");
	// This entry with index -1 and no points leads every list. It is the only one for an item
	// without a shape or paths, and for the shape types "Point" and "Line".
	put(tag("path").a("index", "-1").a("points", ""));
	if (!item->fShape || item->fShape->fPaths.length() == 0 || item->fShapeType == "Point" ||
		item->fShapeType == "Line") {
		close();
		return;
	}
	long index = 0;
	clist_iterator<PMPathPointList> it(&item->fShape->fPaths);
	for (PMPathPointList* list = it.first(); list; list = it.next(), ++index) {
		std::string points;
		clist_iterator<PMPathPoint> pit(list);
		for (PMPathPoint* p = pit.first(); p; p = pit.next()) {
			// Each point becomes a type digit and six numbers: x and y of the left direction
			// point, the anchor and the right direction point. kCS gives 0, kCK gives 1 and other
			// types 2. A blank follows each point, the last one included.
			const PMPathPointType t = p->GetAnchorType();
			points += t == kCS ? "0" : t == kCK ? "1" : "2";
			for (const PMPoint* q : {&p->GetLeftDirPoint(), &p->GetAnchorPoint(), &p->GetRightDirPoint()})
				points += " " + real(ToDouble(q->x)) + " " + real(ToDouble(q->y));
			points += " ";
		}
		put(tag("path").a("index", num(index)).a("offsetx", real(-0.0)).a("offsety", real(-0.0)).a("points", points));
	}
	close();
}

void writer::stroke(chierarchy* item)
{
	static const char* const kEnds[] = {"none", "arrow", "wide arrow", "barbed arrow", "curved arrow", "triangle",
		"wide triangle", "circle", "solid circle", "square", "solid sqare", "bar"};
	crealval* w = prop<crealval>(item, IID_ISTROKEWIDTH);
	cstringval* t = prop<cstringval>(item, IID_ISTROKETYPE);
	crealval* miter = prop<crealval>(item, IID_ISTROKEMITER);
	cstringval* cap = prop<cstringval>(item, IID_ISTROKECAP);
	cstringval* join = prop<cstringval>(item, IID_ISTROKEJOIN);
	const double width = w ? w->fValue : 0.0;
	auto end_word = [item](PMIID iid) {
		cint32val* v = prop<cint32val>(item, iid);
		// An absent line end counts as 0, and a value outside 0 to 11 also yields "none", so the
		// table is not read past its end.
		const long k = v ? v->fValue : 0;
		return std::string(k >= 0 && k < 12 ? kEnds[k] : "none");
	};
	tag s("stroke");
	s.a("type", t ? std::string(t->fValue) : std::string())
		.a("width", real(width))
		.a("visible_width", real(width))
		.a("align", int_prop(item, IID_ISTROKE_ALIGNMENT, 0))
		.a("miter", real(miter ? miter->fValue : 0.0))
		.a("overprint", int_prop(item, IID_STROKEOVERPRINT, 0))
		.a("gapoverprint", int_prop(item, IID_STROKEGAPOVERPRINT, 0))
		.a("cap", cap ? std::string(cap->fValue) : std::string())
		.a("join", join ? std::string(join->fValue) : std::string())
		.a("start", end_word(IID_ISTROKELINESTART))
		.a("end", end_word(IID_ISTROKELINEEND));
	open(s);
	// color_tag expects the tint as a fraction, hence the division. An absent tint arrives as
	// -0.01, and color_tag turns any negative tint into 100.
	put(color_tag("color", prop<ccolor>(item, IID_ISTROKECOLOR), percent(item, IID_ISTROKETINT) / 100.0));
	put(color_tag("gapcolor", prop<ccolor>(item, IID_ISTROKEGAPCOLOR), percent(item, IID_ISTROKEGAPTINT) / 100.0));
	close();
}

}  // namespace batch::elementwriter
