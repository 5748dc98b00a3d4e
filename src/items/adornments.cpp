#include "items/adornments.h"

#include <algorithm>

#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/item_paths.h"
#include "items/itemhooks.h"
#include "items/urllink_tags.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/stockcolors.h"
#include "text/ctextmodel.h"

namespace {

UInt32 adornments() { return gArgs ? gArgs->adornments : 0; }

// The stock colour of the item's layer (row 0 without layer or for an index
// outside the table).
const StockColor& layer_color(chierarchy* item)
{
	long index = 0;
	if (cdocument* doc = item->get_document())
		if (clayer* layer = doc->find_layer(item->fLayerUID, nullptr))
			index = layer->GetColorIndex();
	return stock_color(index);
}

void set_rgb(PDF* p, const char* key, double r, double g, double b) { PDF_setcolor(p, key, "rgb", r, g, b, 0); }

void set_gstate(PDF* p, const char* options) { PDF_set_gstate(p, PDF_create_gstate(p, options)); }

void draw_frame_edge(chierarchy* item, PDF* p, bool group)
{
	const StockColor& c = layer_color(item);
	ccolor stroke(c.name, "rgb", c.r, c.g, c.b, 0, IID_ISTROKECOLOR);
	ccolor gap(c.name, "rgb", 1, 1, 1, 0, IID_ISTROKECOLOR);
	auto* corners = dynamic_cast<ccorner*>(item->fProperties.find(IID_ICORNERS));
	const stroke_style edge =
		stroke_style(0.2, group ? "dash_long" : "solid", &stroke, 1, &gap, group ? 0 : 1).ends("butt", "miter", 0);
	item->draw_stroke(p, corners, edge, true, -1);
	draw_insets(item, p);
}

// The page height of the document's page number k (from 1); 0 without one.
double page_height(cdocument* doc, int32 k)
{
	cpage* page = k >= 1 ? doc->get_page(static_cast<uint32>(k - 1)) : nullptr;
	return page ? ToDouble(page->fSize.y) : 0.0;
}

int32 page_num(cdocument* doc, chierarchy* item)
{
	cpage* page = item->get_page();
	return page ? doc->get_page_num(page) : -1;
}

// A line from the bottom right of the earlier frame to the top left of the
// later one; frames on other pages are placed above or below by the heights
// of the pages between.
void draw_connector(chierarchy* item, PDF* p, chierarchy* from, chierarchy* to, chierarchy* other)
{
	cdocument* doc = item->get_document();
	if (!doc || !from || !to)
		return;
	PMRect_ start = from->get_bbox(chierarchy::kOuterPath, nullptr);
	PMRect_ end = to->get_bbox(chierarchy::kOuterPath, nullptr);
	const int32 own = page_num(doc, item), oth = page_num(doc, other);
	if (own != oth) {
		for (int32 k = std::min(own, oth); k < std::max(own, oth); ++k) {
			const double y = page_height(doc, k);
			if (own < oth)
				end.MoveRel(0.0, y);
			else
				start.MoveRel(0.0, -y);
		}
	}
	const StockColor& c = layer_color(item);
	set_rgb(p, "stroke", c.r, c.g, c.b);
	PDF_setlinewidth(p, 2);
	PDF_moveto(p, ToDouble(start.right), ToDouble(start.bottom) - 10);
	PDF_lineto(p, ToDouble(end.left), ToDouble(end.top) + 10);
	PDF_stroke(p);
}

void draw_overset(chierarchy* item, PDF* p)
{
	chierarchy* first = chain_first(item);
	ctextmodel* story = first ? first->fTextData : nullptr;
	if (!story || !story->fHasOverset)
		return;
	const PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const double cx = ToDouble(box.right), cy = ToDouble(box.bottom) - 10, s = 9, i = 2;
	set_gstate(p, "opacitystroke=0.8");
	set_rgb(p, "fill", 1, 1, 1);
	PDF_rect(p, cx - s / 2, cy + s / 2, s, s);
	PDF_fill(p);
	set_rgb(p, "stroke", 1, 0, 0);
	PDF_setlinewidth(p, 0.75);
	PDF_rect(p, cx - s / 2, cy + s / 2, s, s);
	PDF_stroke(p);
	PDF_moveto(p, cx - s / 2 + i, cy);
	PDF_lineto(p, cx + s / 2 - i, cy);
	PDF_stroke(p);
	PDF_moveto(p, cx, cy + s / 2 - i);
	PDF_lineto(p, cx, cy - s / 2 + i);
	PDF_stroke(p);
}

// The label text options with the font size, or "" (with one warning) when
// the label font cannot be named in an option list or loaded; what names the
// adornment in the warning.
cstring label_options(chierarchy* item, PDF* p, double size = 10, const char* what = "UID labels (-a u, U)")
{
	const cstring& font = ctextmodel::stDefaultFont;
	const cstring quoted = quoted_value(font);
	cstring why;
	if (quoted.empty())
		why = "its name cannot be written in an option list";
	else if (PDF_load_font(p, font.c_str(), 0, "unicode", "embedding errorpolicy=return") == -1)
		why = cstring(nullptr, "it cannot be loaded (%s)", PDF_get_errmsg(p));
	if (!why.empty()) {
		const cstring message = cstring(what) + " not drawn: font '" + font + "': " + why;
		if (cdocument* doc = item->get_document())
			doc->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, message);
		else
			CAlert::WarningAlert(message);
		return cstring();
	}
	return "encoding=unicode embedding textformat=utf8 fontname=" + quoted +
		cstring(nullptr, " fontsize=%s fillcolor={rgb 0.8706 0.9333 0.8039}", size == 10 ? "10" : cstring(nullptr, "%f", size).c_str());
}

// The URL badge of a URL-linked image: a bar over the frame's top edge,
// orange when the image needs an update, red when its link is in error,
// green otherwise, with the link's URL (stored form) in the largest size
// from 10 down that fits.
void draw_url_badge(chierarchy* item, PDF* p)
{
	const UIDRef ref = item->fUIDRef;
	if (URLLink::getLinkType(ref) != URLLink::kLink)
		return;
	int s = 1;
	if (const auto& state = items::get_hooks().url_state)
		s = state(ref);
	const PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const double x = ToDouble(box.left), y = ToDouble(box.top), w = ToDouble(box.right - box.left), H = 14;
	if (s > 0)
		set_rgb(p, "fill", 1, 128 / 255.0, 0);
	else if (s < 0)
		set_rgb(p, "fill", 1, 0, 0);
	else
		set_rgb(p, "fill", 0, 1, 0);
	set_gstate(p, "opacityfill=0.9");
	PDF_rect(p, x, y + H, w, H);
	PDF_fill(p);
	set_gstate(p, "opacityfill=1.0");
	set_rgb(p, "stroke", 0, 0, 0);
	set_rgb(p, "fill", 0, 0, 0);
	const cstring url = URLLink::linkTagFromFrame(ref).fURL;
	if (label_options(item, p, 10, "URL badges (-a h)").empty())
		return;
	for (double size = 10; size > 2; size -= 0.2) {
		const cstring options = label_options(item, p, size);
		const double width = PDF_info_textline(p, url.c_str(), 0, "width", options.c_str());
		const double height = PDF_info_textline(p, url.c_str(), 0, "height", options.c_str());
		if (width <= w - 4) {
			PDF_fit_textline(p, url.c_str(), 0, x + 2, y + H - (H - height) / 2, options.c_str());
			break;
		}
	}
}

void draw_uid_label(chierarchy* item, PDF* p)
{
	const cstring options = label_options(item, p);
	if (options.empty())
		return;
	const cstring text(nullptr, "UID %d", static_cast<int>(item->fUIDRef.fUID.uid));
	const PMRect_ frame = item->get_bbox(chierarchy::kStrokePath, nullptr);
	const double left = ToDouble(frame.left) + 3, top = ToDouble(frame.bottom) - 15;
	double w = 10000, h = 16;
	const double r = 16 / 2;
	int tf = PDF_add_textflow(p, -1, text.c_str(), 0, options.c_str());
	if (tf == -1)
		return;
	PDF_fit_textflow(p, tf, left, top, left + w, top + h, "blind");
	w = PDF_info_textflow(p, tf, "textwidth") + 16;
	h = PDF_info_textflow(p, tf, "textheight") + 4;
	PDF_delete_textflow(p, tf);

	const double x = left, y = top + h - 2;
	PDF_setlinewidth(p, 0.5);
	set_gstate(p, "opacityfill=0.5");
	set_rgb(p, "fill", 137 / 255.0, 19 / 255.0, 110 / 255.0);
	set_rgb(p, "stroke", 155 / 255.0, 69 / 255.0, 131 / 255.0);
	for (int pass = 0; pass < 2; ++pass) {
		PDF_arc(p, x + r, y - r, r, 90, 270);
		PDF_lineto(p, x + w - 2 * r, y);
		PDF_arc(p, x + w - r, y - r, r, 270, 90);
		PDF_lineto(p, x + r, y - 2 * r);
		if (pass == 0)
			PDF_fill(p);
		else
			PDF_stroke(p);
	}
	set_gstate(p, "opacityfill=1.0");
	tf = PDF_add_textflow(p, -1, text.c_str(), 0, options.c_str());
	if (tf == -1)
		return;
	PDF_fit_textflow(p, tf, x + 8.5, y - h - 0.5, x + w, y, "");
	PDF_delete_textflow(p, tf);
}

}  // namespace

ErrorCode draw_adornments(chierarchy* item, PDF* p)
{
	const UInt32 a = adornments();
	if (!item || !p || (a & kAdornItemLetters) == 0)
		return 0;
	const bool group = item->get_type() == chierarchy::kTypeGroup;
	// Each adornment in its own save level: dashes, opacities and colours
	// of one do not reach the next.
	auto drawn = [p](auto&& draw) {
		PDF_save(p);
		draw();
		PDF_restore(p);
	};
	if ((a & kAdornFrames) || ((a & kAdornFramesNoGroups) && !group))
		drawn([&] { draw_frame_edge(item, p, group); });
	if ((a & kAdornChains) && !group) {
		drawn([&] { draw_connector(item, p, item->fPrev, item, item->fPrev); });
		drawn([&] { draw_connector(item, p, item, item->fNext, item->fNext); });
	}
	if ((a & kAdornOverset) && !group && !item->fNext)
		drawn([&] { draw_overset(item, p); });
	if ((a & kAdornUIDs) || ((a & kAdornUIDsNoGroups) && !group))
		drawn([&] { draw_uid_label(item, p); });
	if (a & kAdornURLBadge)
		drawn([&] { draw_url_badge(item, p); });
	return 0;
}

ErrorCode draw_insets(chierarchy* item, PDF* p)
{
	if (!item || !p || !(adornments() & (kAdornFrames | kAdornFramesNoGroups)))
		return 0;
	if (item->get_type() != chierarchy::kTypeText && !item->fPrev)
		return 0;
	PMRect_ box = item->get_bbox(chierarchy::kInnerPath, nullptr);
	const PMRect_ plain = box;
	const PMPoint scale = item->get_scale(true);
	if (item->fRotation == 0.0 && ToDouble(scale.y) < 0)
		box.MoveRel(0.0, box.Height() * scale.y);
	const PMRect_ in = item->get_insets();
	const double l = ToDouble(in.left), t = ToDouble(in.top), r = ToDouble(in.right), b = ToDouble(in.bottom);
	const double bw = ToDouble(box.Width()), bh = ToDouble(box.Height());
	const double iw = bw - l - r, ih = bh - t - b;
	// Nothing is left inside the insets: no frame, no columns to divide.
	if (!(bw > 0) || !(bh > 0) || !(iw > 0) || !(ih > 0))
		return 0;

	// The inset shape: the frame's own outline shrunk by the left inset, or
	// the corner path of the inner box.
	int path = item->outline_path(p, -in.left, 0, -1, nullptr);
	const bool fromOutline = path != -1;
	if (!fromOutline)
		path = item->get_corner_path(p);
	const long columns = std::max(1L, item->fColumns);
	const double gutter = ToDouble(item->fGutter);
	const double columnWidth = (iw - gutter * (columns - 1)) / columns;

	const StockColor& c = layer_color(item);
	set_rgb(p, "stroke", c.r, c.g, c.b);
	bool clipped = false;
	if (path == -1) {
		if (l != 0 || t != 0 || r != 0 || b != 0) {
			PDF_setlinewidth(p, 0.1);
			PDF_rect(p, ToDouble(box.left) + l, ToDouble(box.bottom) - b, iw, ih);
			PDF_stroke(p);
		}
	} else {
		// Both paths run upwards in y (turned over by a negative y scale)
		// and are placed by their bounds: the
		// outline is at its size already, its top left corner at the stroke
		// box's less the inset; the corner path spans the inner box and
		// shrinks to the box less the insets.
		double fx = 1, fy = 1, left = ToDouble(box.left) + l, top = ToDouble(box.top) + t;
		if (fromOutline) {
			const PMRect_ stroke = item->get_bbox(chierarchy::kStrokePath, nullptr);
			left = ToDouble(stroke.left) + l;
			top = ToDouble(box.top) + ToDouble(stroke.top) - ToDouble(plain.top) + l;
		} else {
			PMReal sx(1.0), sy(1.0);
			item->get_path_scale(p, path, sx, sy, chierarchy::kInnerPath);
			fx = ToDouble(sx) * iw / ToDouble(plain.Width());
			fy = ToDouble(sy) * ih / ToDouble(plain.Height());
		}
		draw_path_on_box(p, path, left, top, fx, -fy, "stroke linewidth=0.1");
		if (columns > 1) {
			// The column lines are clipped to the inset shape.
			PDF_save(p);
			draw_path_on_box(p, path, left, top, fx, -fy, "clip linewidth=0.1");
			clipped = true;
		}
	}
	PDF_setlinewidth(p, 0.1);
	const double top = ToDouble(box.top) + t, bottom = ToDouble(box.bottom) - b;
	for (long k = 1; k < columns; ++k) {
		const double x = ToDouble(box.left) + l + k * columnWidth + (k - 1) * gutter;
		for (const double at : { x, x + gutter }) {
			PDF_moveto(p, at, bottom);
			PDF_lineto(p, at, top);
			PDF_stroke(p);
		}
	}
	if (clipped)
		PDF_restore(p);
	if (path != -1)
		PDF_delete_path(p, path);
	return 0;
}
