// The page-template adornment of a page (the placement elements drawn over
// the exported page) and the removal of invisible items from its visible
// rectangle.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/pagekinds.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/ccolor.h"

namespace {

// The bit of gArgs->adornments that switches the element drawing on; without it draw_page_elments
// returns 0 and draws nothing.
constexpr UInt32 kAdornPageElements = 0x40;  // -a e

void set_rgb(PDF* pdf, const char* what, double r, double g, double b)
{
	PDF_setcolor(pdf, what, "rgb", r, g, b, 0.0);
}

// A negative fill leaves opacityfill out of the option list, so the fill opacity already in force
// stays.
void set_opacity(PDF* pdf, double stroke, double fill)
{
	const std::string opts = fill < 0
		? "blendmode=Normal opacitystroke=" + std::to_string(stroke)
		: "blendmode=Normal opacitystroke=" + std::to_string(stroke) + " opacityfill=" + std::to_string(fill);
	PDF_set_gstate(pdf, PDF_create_gstate(pdf, opts.c_str()));
}

void stroke_bracket(PDF* pdf, double x1, double y1, double x2, double y2, double x3, double y3)
{
	PDF_moveto(pdf, x1, y1);
	PDF_lineto(pdf, x2, y2);
	PDF_lineto(pdf, x3, y3);
	PDF_stroke(pdf);
}

// Darkens one colour component but never below 0.1, so a very dark one comes out lighter: 0.5 by
// 0.2 gives 0.3, while 0 gives 0.1.
double reduced(double c, double by)
{
	return std::max(c - by, 0.1);
}

// font is shared by all elements of a page: -2 means not tried yet, and a failed load leaves a
// negative handle other than -2, so it is not tried again.
void draw_element(PDF* pdf, PageTemplatesTagData* e, int& font)
{
	const PMRect_ box = e->GetBBox();
	const double x = ToDouble(box.Left()), y = ToDouble(box.Top());
	const double w = ToDouble(box.Width()), h = ToDouble(box.Height());
	const MyColorType* c = GetMyColor(e->GetColorIndex());
	const double r = c->r / 255.0, g = c->g / 255.0, b = c->b / 255.0;

	PDF_save(pdf);
	PDF_translate(pdf, x, y);
	// From here to the label, the box's top edge is y 0 and its bottom edge is y -h.
	PDF_scale(pdf, 1, -1);
	set_opacity(pdf, 0.1, 0.1);
	set_rgb(pdf, "fill", r, g, b);
	set_rgb(pdf, "stroke", r, g, b);
	PDF_rect(pdf, 0, 0, w, h);
	PDF_fill(pdf);

	PDF_setlinewidth(pdf, 6);
	set_opacity(pdf, 0.3, -1);
	// The 6 wide line runs 3 outside the box, so its inner edge just touches the box. Each leg is
	// 21 long, from 3 outside the corner to 18 along the side.
	stroke_bracket(pdf, -3, -18, -3, 3, 18, 3);
	stroke_bracket(pdf, w + 3, -18, w + 3, 3, w - 18, 3);
	stroke_bracket(pdf, w - 18, -h - 3, w + 3, -h - 3, w + 3, 18 - h);
	stroke_bracket(pdf, -3, 18 - h, -3, -h - 3, 18, -h - 3);

	set_opacity(pdf, 0.05, 0.05);
	if (!e->IsTextframe()) {
		PDF_moveto(pdf, w, 0);
		PDF_lineto(pdf, w, -h);
		PDF_lineto(pdf, 0, -h);
		PDF_closepath(pdf);
		PDF_fill(pdf);
	} else {
		for (double yy = 0; yy < h; yy += 48) {
			// Stripes of 24 with gaps of 24, the last cut off at the bottom edge: h = 100 gives
			// 0-24, 48-72 and 96-100.
			const double y2 = std::min(yy + 24, h);
			PDF_moveto(pdf, 0, -yy);
			PDF_lineto(pdf, w, -yy);
			PDF_lineto(pdf, w, -y2);
			PDF_lineto(pdf, 0, -y2);
			PDF_closepath(pdf);
			PDF_fill(pdf);
		}
	}

	// The frame is inset by 2 on each side, so a box of 4 or less would leave it no size.
	if (!e->IsTextframe() && !e->GetHasMoreObjects() && e->GetHasMoreFrames() && w > 4 && h > 4) {
		set_rgb(pdf, "stroke", reduced(r, 0.2), reduced(g, 0.2), reduced(b, 0.2));
		PDF_setlinewidth(pdf, 4);
		PDF_rect(pdf, 2, -2, w - 4, h - 4);
		PDF_stroke(pdf);
		PDF_setlinewidth(pdf, 0.4);
	}

	// The sequence number. An element too small for a label of at least one
	// point gets none; the element itself is drawn.
	const int16 size = cpage::element_label_size(w, h);
	if (size > 0) {
		if (font == -2)
			font = PDF_load_font(pdf, "Verdana-Bold", 0, "host", "errorpolicy=return");
		if (font >= 0) {
			set_rgb(pdf, "fill", reduced(r, 0.1), reduced(g, 0.1), reduced(b, 0.1));
			set_opacity(pdf, 0.1, 0.1);
			PDF_setfont(pdf, font, size);
			// Undoes the flip, which would mirror the digits; y grows downwards again, so h - 5
			// lies just above the bottom edge.
			PDF_scale(pdf, 1, -1);
			PDF_set_text_pos(pdf, 2, h - 5);
			PDF_show(pdf, std::to_string(e->GetSequence()).c_str());
		}
	}
	PDF_restore(pdf);
}

// Whether a leaf frame shows anything of its own.
bool shows_something(chierarchy* item)
{
	for (PMIID iid : {IID_IFILLCOLOR, IID_ISTROKECOLOR, IID_ISTROKEGAPCOLOR})
		if (auto* c = dynamic_cast<ccolor*>(item->QueryInterface(iid)); c && c->is_visible())
			return true;
	const chierarchy::Type t = item->get_type();
	if (t == chierarchy::kTypeUndef || t == chierarchy::kTypeLink)
		return true;
	if (t == chierarchy::kTypeText && item->get_chain().fUIDs.size() > 1)
		return true;
	return item->fImageData && !item->fImageData->fPath.empty();
}

// The leaf frames under item, groups replaced by their members.
void collect_leaves(chierarchy* item, std::vector<chierarchy*>& out)
{
	// A group without children is not expanded but kept as a leaf itself.
	if (item->get_type() == chierarchy::kTypeGroup && item->GetChildCount() > 0) {
		for (int32 i = 0; i < item->GetChildCount(); ++i)
			if (chierarchy* child = item->QueryChild(i))
				collect_leaves(child, out);
		return;
	}
	out.push_back(item);
}

}  // namespace

int16 cpage::element_label_size(double w, double h)
{
	// The shorter side less 10, cut to a whole number: 30 by 22.7 gives 12, 200 by 10.5 gives 0.
	// Clamping comes first because converting a double outside the int16 range is undefined.
	const auto size = static_cast<int16>(std::clamp(std::min(w - 10, h - 10), -32768.0, 32767.0));
	return size > 0 ? size : 0;
}

// export_ ignores the result, so a page whose template is not found is still exported, just
// without the elements.
int32 cpage::draw_page_elments(PDF* pdf)
{
	if (!gArgs || !(gArgs->adornments & kAdornPageElements))
		return 0;
	if (!pdf)
		return -1;
	const long id = fPageData.data().GetID().l1;
	const auto& h = pagetemplates::get_hooks();
	if (id <= 0 || !h.find || !h.get_page_info)
		return -1;
	cstring name;
	if (!h.get_page_info(id, "name", name))
		return -1;
	PageTemplatesPageData* t = h.find(id);
	if (!t || t->GetID().l1 != id)
		return -1;
	int font = -2;
	const int32 count = t->CountElements();
	// Sequence numbers start at 1; a number with no element is skipped.
	for (int32 s = 1; s <= count; ++s)
		if (PageTemplatesTagData* e = t->GetElementBySequ(s))
			draw_element(pdf, e, font);
	return 0;
}

PMRect_ cpage::visible_items_rect(const PMRect_& itemsBox)
{
	std::vector<chierarchy*> leaves;
	clist_iterator<chierarchy> it(&fChildren);
	for (chierarchy* item = it.first(); item; item = it.next())
		collect_leaves(item, leaves);
	std::erase_if(leaves, [](chierarchy* leaf) { return !shows_something(leaf); });
	// With nothing visible the caller keeps the box of all items instead of an empty one.
	if (leaves.empty())
		return itemsBox;
	PMRect_ box = leaves.front()->get_bbox(chierarchy::kOuterBBOx, nullptr);
	for (chierarchy* leaf : leaves)
		box.Union(leaf->get_bbox(chierarchy::kOuterBBOx, nullptr));
	return box;
}
