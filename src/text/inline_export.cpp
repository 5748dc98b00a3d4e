// Inline frames on the page: after a flow was fitted into a frame, every
// inline frame whose box ("inline_<UID>") the fit placed is drawn there,
// moved as its anchor settings say (inline in the line, above the line, or
// anchored to the column, frame, margins or page), through its own export.
// On a real page each inline is drawn once per page of an export (its
// drawn mark is what the report of undrawn inlines reads); the measuring
// canvas draws without marking.

#include "text/inline_export.h"

#include <cstdlib>
#include <cstring>

#include "document/cpage.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

namespace {

// The inline of a start run with a tag value and a frame; null otherwise.
cinline* drawable_inline(ctext::style* r)
{
	// Every fit walks all runs of its story: the interface id (which every
	// inline property carries) sorts out the other runs before the type
	// test, and the name and content, texts made on each call, come last.
	if (!r || !r->fProperty || r->fProperty->fInterfaceID != IID_IINLINE_FRAME)
		return nullptr;
	auto* in = dynamic_cast<cinline*>(r->fProperty);
	if (!in || !in->get_frame() || !r->named("in") || r->get_content().empty())
		return nullptr;
	return in;
}

// The kit's name of the frame's box in the flow.
cstring box_name(const chierarchy* item)
{
	cstring name(nullptr, "inline_%ld", static_cast<long>(item->fUIDRef.fUID.uid));
	name.replace_all("-", "_");
	return name;
}

// Reference points mirrored at the vertical middle (right-hand pages).
int32 mirrored(int32 point)
{
	switch (point) {
	case 0: return 2;
	case 2: return 0;
	case 3: return 5;
	case 5: return 3;
	case 6: return 8;
	case 8: return 6;
	default: return point;
	}
}

PMPoint point_of(const PMRect_& r, int32 index) { return r.GetPoint(PMRect_::IndexToPointIndex(index)); }

// The edges of the anchor rectangle along one axis, low and high side: the
// inner box, the frame, the page margins or the page.
struct axis_edges {
	PMReal innerLow, innerHigh, frameLow, frameHigh, marginLow, marginHigh, pageSize;
};

// The edges that the references 0 (inner box), 1 (frame), 2 (page margins)
// and 3 (page) give along one axis; the two page references only on a page.
// Other references leave low and high as they are.
void box_edges(int32 rel, bool onPage, const axis_edges& e, double& low, double& high)
{
	switch (rel) {
	case 0:
		low = ToDouble(e.innerLow);
		high = ToDouble(e.innerHigh);
		break;
	case 1:
		low = ToDouble(e.frameLow);
		high = ToDouble(e.frameHigh);
		break;
	case 2:
		if (onPage) {
			low = ToDouble(e.marginLow);
			high = ToDouble(e.pageSize) - ToDouble(e.marginHigh);
		}
		break;
	case 3:
		if (onPage) {
			low = 0.0;
			high = ToDouble(e.pageSize);
		}
		break;
	default:
		break;
	}
}

// Anchored objects: the anchor rectangle from the references, the anchor
// point on it, the offsets, the object's reference point on that point,
// kept inside the frame when asked. The answer is the left end of the
// object's bottom edge.
PMPoint anchored_point(const inline_geometry& g)
{
	const cinline::anchor_v& a = g.anchor;
	const bool onPage = g.pageType >= 0;
	const bool mirror = a.spine && g.pageType == kRightPage;
	double l = g.x, r = g.x, t = g.y, b = g.y;
	if (a.xrel == 4)
		l = r = g.x + (a.refpoint_pt == 3 ? -1.0 : 0.5);
	else
		box_edges(a.xrel, onPage,
			{g.innerBox.left, g.innerBox.right, g.frameBox.left, g.frameBox.right, g.margins.left, g.margins.right,
				g.pageSize.x},
			l, r);
	box_edges(a.yrel, onPage,
		{g.innerBox.top, g.innerBox.bottom, g.frameBox.top, g.frameBox.bottom, g.margins.top, g.margins.bottom,
			g.pageSize.y},
		t, b);
	auto font_line = [&](double v) { return g.fontLoaded ? g.y - v : g.y; };
	switch (a.yrel) {
	case 5:
	case 9:
		t = b = font_line(g.xheight);
		break;
	case 6:
		t = b = font_line(g.capheight);
		break;
	case 7:
		t = b = font_line(g.ascender);
		break;
	case 8:
		t = b = g.y - g.lineHeight;
		break;
	case 10:
		t = b = font_line(g.xheight / 2.0);
		break;
	default:  // 4 baseline and 11 em box bottom: the anchor's line
		break;
	}

	int32 anchorIndex = a.xrel == 4 && a.refpoint_pt == 4 ? 5 : a.refpoint_pt;
	int32 objectIndex = a.refpoint_obj;
	if (mirror) {
		anchorIndex = mirrored(anchorIndex);
		objectIndex = mirrored(objectIndex);
	}
	PMPoint pt = point_of(PMRect_(l, t, r, b), anchorIndex);
	const double xoff = a.xrel == 4 && a.refpoint_pt != 3 ? -a.xoff : a.xoff;
	const double px = ToDouble(pt.x) + (mirror ? xoff : -xoff);
	const double py = ToDouble(pt.y) + a.yoff;

	const PMRect_& box = g.objOuter;
	const double h = ToDouble(box.Height());
	const PMPoint objPoint = point_of(box, objectIndex);
	const double x = px + ToDouble(box.left) - ToDouble(objPoint.x);
	double y = py + ToDouble(box.top) - ToDouble(objPoint.y);
	if (a.keepWithin && a.yrel > 3) {
		const double top = ToDouble(g.frameOuter.top), bottom = ToDouble(g.frameOuter.bottom);
		if (y < top && y + h > bottom)
			y = objectIndex < 6 ? bottom - h : top;
		else if (y < top)
			y = top;
		else if (y + h > bottom)
			y = bottom - h;
	}
	if (a.xrel == 4)
		y -= 0.5;
	return PMPoint(x, y + h);
}

}  // namespace

PMPoint inline_anchor_point(const inline_geometry& g)
{
	const cinline::anchor_v& a = g.anchor;
	double x = g.x, y = g.y;
	switch (a.type) {
	case 0:
		y -= a.yoff2;
		break;
	case 2: {
		// Right (0), centred (1) or left (2) in the column; towards or away
		// from the spine by the side of the page, centred on a single page.
		int32 align = a.halign == 0 ? 0 : a.halign == 1 ? 1 : 2;
		if (a.spine2) {
			if (g.pageType == kLeftPage)
				align = a.halign == 0 ? 0 : 2;
			else if (g.pageType == kRightPage)
				align = a.halign == 0 ? 2 : 0;
			else
				align = 1;
		}
		const double w = ToDouble(g.objOuter.Width());
		if (align == 1)
			x = ToDouble(g.innerBox.GetHCenter()) - w / 2.0;
		else if (align == 0)
			x = ToDouble(g.innerBox.right) - w;
		else
			x = ToDouble(g.innerBox.left);
		if (g.lineHeight >= 0.0)
			y -= g.lineHeight;
		y -= a.below;
		break;
	}
	case 1:
		return anchored_point(g);
	default:
		break;
	}
	return PMPoint(x, y);
}

PMPoint inline_origin(const inline_geometry& g)
{
	const PMPoint at = inline_anchor_point(g);
	const double x = ToDouble(at.x) + ToDouble(g.offset.x) +
		(ToDouble(g.objOuter.Width()) - ToDouble(g.objStroke.Width())) / 2.0;
	const double y = ToDouble(at.y) + ToDouble(g.offset.y) -
		(ToDouble(g.objOuter.Height()) - ToDouble(g.objStroke.Height())) / 2.0;
	return PMPoint(x, y);
}

namespace {

// What the placement of item needs: its box in the flow (read from p),
// the text frame with its page, the item's boxes and the font metrics of
// its anchor. False when the fit did not place the box.
bool read_geometry(PDF* p, chierarchy* frame, chierarchy* item, cinline* in, const PMPoint& offset, inline_geometry& g)
{
	const cstring name = box_name(item);
	if (PDF_info_matchbox(p, name.c_str(), 0, 1, "exists") == 0)
		return false;
	g.x = PDF_info_matchbox(p, name.c_str(), 0, 1, "x1");
	g.y = PDF_info_matchbox(p, name.c_str(), 0, 1, "y1");
	if (in->mytag.fName.empty())
		in->mytag.fName = "in";
	in->mytag.scan();
	g.anchor = in->mytag.vanchor;
	g.frameBox = frame->get_bbox(chierarchy::kInnerPath, nullptr);
	const PMRect_ insets = frame->get_insets();
	g.innerBox = PMRect_(g.frameBox.left + insets.left, g.frameBox.top + insets.top,
		g.frameBox.right - insets.right, g.frameBox.bottom - insets.bottom);
	g.frameOuter = frame->get_bbox(chierarchy::kOuterPath, nullptr);
	cpage* page = frame->get_drawing_page();
	if (!page)
		page = frame->get_page();
	if (page) {
		g.pageType = page->get_pagetype();
		g.pageSize = page->fSize;
		g.margins = page->fMargins;
	}
	g.objOuter = item->get_bbox(chierarchy::kOuterPath, nullptr);
	g.objStroke = item->get_bbox(chierarchy::kStrokePath, nullptr);
	g.lineHeight = item->fInlineInfos->fLineHeight;
	g.offset = offset;
	// The font at the anchor, for references to its x-height, cap height
	// or ascender; a font that cannot be loaded leaves them at the line.
	if (g.anchor.type == 1 && g.anchor.yrel >= 5 && g.anchor.yrel <= 10 && !item->fInlineInfos->fFontname.empty()) {
		const int font = PDF_load_font(p, item->fInlineInfos->fFontname.c_str(), 0, "auto", "errorpolicy=return");
		if (font != -1) {
			const cstring size(nullptr, "fontsize=%f", item->fInlineInfos->fFontsize);
			g.fontLoaded = true;
			g.xheight = PDF_info_font(p, font, "xheight", size.c_str());
			g.capheight = PDF_info_font(p, font, "capheight", size.c_str());
			g.ascender = PDF_info_font(p, font, "ascender", size.c_str());
		}
	}
	return true;
}

}  // namespace

ErrorCode ctextmodel::draw_inlines(PDF* p, chierarchy* frame, ExportState state, double rotation,
	const PMPoint& offset)
{
	if (!p || !frame)
		return -1;
	// Only the drawing pass draws page items: a mark set in another pass
	// would keep the frame from being drawn at all. A blind fit places no
	// boxes; boxes found then are those of an earlier fit.
	if (!fText || state != kExport || fBlindMode)
		return 0;
	// A long story fitted into many frames is walked once while it holds
	// no inline frame (and its runs stay as they were).
	const ctext::styles* runs = &fText->fStyles;
	if (has_export_state() && ex().fNoInlinesIn == runs && ex().fNoInlinesAt == runs->changes())
		return 0;
	const bool onCanvas = p == get_canvas();
	// The page being drawn: a frame of a master is drawn on each page that
	// uses the master, and its inline frames with it.
	const cpage* page = frame->get_drawing_page() ? frame->get_drawing_page() : frame->get_page();
	clist_iterator<ctext::style> it(&fText->fStyles);
	bool anyInline = false;
	for (ctext::style* r = it.first(); r; r = it.next()) {
		anyInline = anyInline || (r->fProperty && r->fProperty->fInterfaceID == IID_IINLINE_FRAME);
		cinline* in = drawable_inline(r);
		if (!in)
			continue;
		chierarchy* item = in->get_frame();
		inline_geometry g;
		if ((!onCanvas && in->drawn_on(p, page)) || !read_geometry(p, frame, item, in, offset, g))
			continue;
		if (!onCanvas)
			in->set_drawn_on(p, page);
		const PMPoint at = inline_origin(g);
		if (item->fInlineInfos->fLineHeight != -1.0)
			item->fInlineInfos.edit().reset();
		PDF_save(p);
		PDF_translate(p, ToDouble(at.x), ToDouble(at.y));
		PDF_rotate(p, rotation);
		chierarchy::effects e;
		item->get_effects(chierarchy::kObjectEffects, true, e);
		const double h = ToDouble(g.objStroke.Height());
		item->MoveTo(PMPoint(0.0, e.has_template_prop() ? h : -h));
		item->export_(p, state, true);
		PDF_restore(p);
	}
	if (!anyInline) {
		ex().fNoInlinesIn = runs;
		ex().fNoInlinesAt = runs->changes();
	}
	return 0;
}

bool ctextmodel::get_inline_landing(PDF* p, chierarchy* frame, chierarchy* item, const PMPoint& offset,
	PMRect_& landing)
{
	if (!p || !frame || !item || !fText)
		return false;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		cinline* in = drawable_inline(r);
		if (!in || in->get_frame() != item)
			continue;
		inline_geometry g;
		if (!read_geometry(p, frame, item, in, offset, g))
			return false;
		const PMPoint at = inline_origin(g);
		const double x = ToDouble(at.x), y = ToDouble(at.y);
		landing = PMRect_(x, y - ToDouble(g.objStroke.Height()), x + ToDouble(g.objStroke.Width()), y);
		return true;
	}
	return false;
}

bool ctextmodel::has_special_inlines()
{
	if (!fText || fText->fText.empty())
		return false;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		cinline* in = drawable_inline(r);
		if (!in)
			continue;
		cinline::tag& t = in->mytag;
		if (t.fName.empty())
			t.fName = "in";
		if (t.scan() != 0)
			continue;
		const cinline::anchor_v& a = t.vanchor;
		if (t.vwrap.active || (a.type == 0 && a.yoff2 < 0) || (a.type == 2 && (a.above < 0 || a.below < 0)))
			return true;
	}
	for (int32 i = 0; i < fTableModels.GetModelCount(false); ++i)
		if (any_cell_story(fTableModels.QueryNthModel(i), [](ctextmodel* story) { return story->has_special_inlines(); }))
			return true;
	return false;
}

bool ctextmodel::has_inlines()
{
	if (!fText)
		return false;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (r->named("in"))
			return true;
	return false;
}

bool ctextmodel::export_inline_box(PDF* p, const cstring& chunk, const cstring& options, cstring& rest,
	cstring& restOptions)
{
	// (Most chunks differ from the anchor in their first byte.)
	if (chunk.empty() || chunk[0] != kInlineAnchor[0])
		return false;
	const size_t anchorLen = std::strlen(kInlineAnchor);
	if (chunk.compare(0, anchorLen, kInlineAnchor) != 0)
		return false;
	// The options without any box, the inline's box, and the other boxes
	// of the chunk (a paragraph rule's mark may start here too).
	const std::string key = " matchbox={";
	std::string plain, inlineBox, otherBoxes;
	for (size_t from = 0;;) {
		const size_t at = options.find(key, from);
		plain += options.substr(from, at == std::string::npos ? std::string::npos : at - from);
		if (at == std::string::npos)
			break;
		// The braced box options nest braces.
		size_t end = at + key.size();
		for (int depth = 1; end < options.size() && depth > 0; ++end)
			depth += options[end] == '{' ? 1 : options[end] == '}' ? -1 : 0;
		const std::string box = options.substr(at, end - at);
		(box.find(" name=inline_") != std::string::npos ? inlineBox : otherBoxes) = box;
		from = end;
	}
	if (inlineBox.empty())
		return false;
	// A box of no width (an object above the line) still needs its height
	// in the line: the kit reserves only boxes of some width, so it gets a
	// width too small to see.
	if (const size_t w = inlineBox.find("boxwidth="); w != std::string::npos) {
		const size_t from = w + 9;
		const size_t to = inlineBox.find_first_of(" }", from);
		if (to != std::string::npos && std::strtod(inlineBox.c_str() + from, nullptr) <= 0.0)
			inlineBox.replace(from, to - from, "0.001");
	}
	// Another box starts at the anchor: it marks the place and ends where
	// the inline's box begins.
	if (!otherBoxes.empty())
		add_text(p, cstring(), plain + otherBoxes);
	// An empty text with a box width holds the room of the box in the line.
	add_text(p, cstring(), plain + inlineBox);
	add_text(p, cstring(), "matchbox=end");
	rest = chunk.substr(anchorLen);
	restOptions = plain;
	return true;
}
