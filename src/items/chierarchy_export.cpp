// chierarchy::export_: one page item drawn into the PDF output document.
//
// Order of work in the drawing pass: the item's transformation about the
// left top corner of its outer box, the transparency group of object
// effects, a line item's stroke, the fill, the content, the frame stroke and
// the placement of the transparency group. Every graphics-state change that
// is not undone by a restore is followed by its reset string. An item whose
// numbers cannot be drawn (check_item_values) is left out and recorded as an
// export problem; content this build does not draw is counted for the
// report at the end of the export (skippedcontent.h).

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "items/adornments.h"
#include "items/ccorner.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/formfield.h"
#include "items/interactivekind.h"
#include "items/cimg.h"
#include "items/item_effects.h"
#include "items/item_paths.h"
#include "items/itemvisibility.h"
#include "items/itemlimits.h"
#include "items/skippedcontent.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

#include <string_view>
#include <utility>

namespace {

// The drawing attributes of an item; the last property of an interface ID
// wins.
struct draw_attributes {
	cstring strokeType;
	double strokeW = 0;
	double strokemiter = 0;
	cstring strokecap;
	cstring strokejoin;
	ccorner* corners = nullptr;
	ccolor* fillColor = nullptr;
	double fillTint = -1;
	ccolor* strokeColor = nullptr;
	ccolor* strokeGapColor = nullptr;
	double strokeTint = -1;
	double strokeGapTint = -1;

	stroke_style stroke() const
	{
		return stroke_style(strokeW, strokeType, strokeColor, strokeTint, strokeGapColor, strokeGapTint)
			.ends(strokecap, strokejoin, strokemiter);
	}
};

draw_attributes collect_attributes(cproperties& props)
{
	draw_attributes a;
	clist_iterator<cproperty> it(&props);
	for (cproperty* prop = it.first(); prop; prop = it.next()) {
		// The property's value where it is of the kind the interface wants
		// (each property is tested for that kind alone).
		auto text = [prop](cstring& to) {
			if (auto* s = exact_property<cstringval>(prop))
				to = s->fValue;
		};
		auto real = [prop](double& to) {
			if (auto* r = exact_property<crealval>(prop))
				to = r->fValue;
		};
		auto color = [prop](ccolor*& to) {
			if (auto* c = exact_property<ccolor>(prop))
				to = c;
		};
		switch (prop->get_interfaceID()) {
		case IID_ISTROKETYPE:
			text(a.strokeType);
			break;
		case IID_ISTROKEWIDTH:
			real(a.strokeW);
			break;
		case IID_ISTROKEMITER:
			real(a.strokemiter);
			break;
		case IID_ISTROKECAP:
			text(a.strokecap);
			break;
		case IID_ISTROKEJOIN:
			text(a.strokejoin);
			break;
		case IID_ICORNERS:
			if (auto* k = exact_property<ccorner>(prop))
				a.corners = k;
			break;
		case IID_IFILLCOLOR:
			color(a.fillColor);
			break;
		case IID_ICOLORTINT:
			real(a.fillTint);
			break;
		case IID_ISTROKECOLOR:
			color(a.strokeColor);
			break;
		case IID_ISTROKEGAPCOLOR:
			color(a.strokeGapColor);
			break;
		case IID_ISTROKETINT:
			real(a.strokeTint);
			break;
		case IID_ISTROKEGAPTINT:
			real(a.strokeGapTint);
			break;
		default:
			break;
		}
	}
	return a;
}

bool is_inline(const chierarchy* item)
{
	return item->fParent && item->fParent->get_interfaceID() == IID_ITEXTMODEL;
}

PMRect_ moved(const PMRect_& r, double dy)
{
	PMRect_ out = r;
	out.MoveTo(r.left, ToDouble(r.top) + dy);
	return out;
}

// Clears the export flag on every way out, exceptions of the kit included.
struct export_flag {
	bool& fFlag;
	explicit export_flag(bool& f) : fFlag(f) { fFlag = true; }
	~export_flag() { fFlag = false; }
};

// The story of a frame linked behind the frame that holds it; null for
// every other frame.
ctextmodel* linked_story(chierarchy* frame)
{
	if (frame->fTextData || !frame->fPrev || frame->fImageData || frame->fGroupData)
		return nullptr;
	return ctextmodel::story_of_link(frame);
}

// The text of one frame of a chain: the first frame builds the flow (bottom
// alignment measured first) and fills its columns, a linked frame fills its
// columns with what is left. Behind the chain's last frame text left over is
// reported. A story that cannot be composed leaves the page drawing going.
ErrorCode export_story_frame(PDF* p, chierarchy* frame, ctextmodel* story, cdocobject::ExportState state)
{
	if (frame->fTextData == story) {
		story->calc_height(p);
		story->export_(p, state, true, false, false, ctextmodel::kStdWordSplitting);
	} else {
		story->export_textflow_(p, frame, state, false);
		story->draw_inlines(p, frame, state, 0.0, PMPoint(0, 0));
	}
	story->draw_para_rules(p, frame);
	if (!frame->fNext)
		story->clean_para_rules();
	if (!frame->fNext && p != get_canvas())
		story->get_critical_inlines();
	return 0;
}

// The item's rotation, skew and scale about the left top corner of its
// outer box bbox. A positive angle turns the item counter-clockwise on the
// page, as the model's rotation matrix (PMMatrix::Rotate) and the bounds
// computed with it do; in the kit's top-down space that is the negative
// angle.
void apply_transformation(chierarchy* item, PDF* p, const PMRect_& bbox)
{
	const PMPoint sc = item->get_scale(true);
	if (item->fRotation != 0.0 || item->fSkew != 0.0 || !sc.IsDefaultScale()) {
		const double left = ToDouble(bbox.left), top = ToDouble(bbox.top);
		PDF_translate(p, left, top);
		if (item->fRotation != 0.0)
			PDF_rotate(p, -ToDouble(item->fRotation));
		if (item->fSkew != 0.0)
			PDF_skew(p, 0, -ToDouble(item->fSkew));
		if (!sc.IsDefaultScale()) {
			// A zero factor counts as unscaled (the kit refuses it).
			const double sx = ToDouble(sc.x) == 0 ? 1 : ToDouble(sc.x);
			const double sy = ToDouble(sc.y) == 0 ? 1 : ToDouble(sc.y);
			PDF_scale(p, sx, sy);
		}
		PDF_translate(p, -left, -top);
	}
}

}  // namespace

bool visible_everywhere(chierarchy* item)
{
	if (auto* v = interface_cast<cint32val>(item->fProperties.find(IID_IVISIBLE)); v && v->fValue == 0)
		return false;
	cdocument* doc = item->get_document();
	if (doc && item->fLayerUID.uid != 0) {
		int32 index = -1;
		if (clayer* layer = doc->find_layer(item->fLayerUID, &index); layer && !layer->IsVisible())
			return false;
	}
	return true;
}

namespace {

// Whether the item is drawn at all; when it is not, result receives what the
// export answers for it. A form element is written as a text field here.
bool item_is_drawn(chierarchy* item, PDF* p, chierarchy::ExportState state, ErrorCode& result)
{
	if (!visible_everywhere(item)) {
		result = 0;
		return false;
	}
	if (!(gArgs && (gArgs->interactive & 1)) && interactivekind::is_interactive(item->fUIType)) {
		if (cdocument* doc = item->get_document(); doc && !doc->fIncludeInteractive) {
			result = 0;
			return false;
		}
	}
	if (!p)
		return false;
	if (state != chierarchy::kExport) {
		result = 0;
		return false;
	}
	if (!item->get_parent())
		return false;
	// Numbers the kit cannot draw leave the item out as an export problem;
	// the rest of the page is drawn.
	if (cstring why; check_item_values(item, why) != 0) {
		cdocument::add_export_error(item->fUIDRef, cdocument::kUndef, CAlert::kErrorAlert,
			cstring(nullptr, "%s not drawn: %s", item_label(item).c_str(), why.c_str()));
		result = 0;
		return false;
	}
	// A form element becomes a PDF text field instead of being drawn; a
	// multi-state object is no form field and is drawn.
	if (interactivekind::is_formfield(item->fUIType) && gArgs && (gArgs->interactive & 1)) {
		PDF_save(p);
		apply_transformation(item, p, item->get_bbox(chierarchy::kOuterPath, nullptr));
		const draw_attributes a = collect_attributes(item->fProperties);
		result = export_form_field(item, p, a.fillColor, a.fillTint, a.strokeColor, a.strokeTint, a.strokeW);
		PDF_restore(p);
		return false;
	}
	return true;
}

// The transformed space of one drawn item: the scale, the rotation and how far
// a box drops when the item is not mirrored vertically.
struct item_space {
	PMPoint scale;
	double rotation = 0;
	bool unrotatedFlip = false;

	double drop_of(const PMRect_& r) const { return unrotatedFlip ? 0.0 : ToDouble(r.Height()); }
};

// Opens the transparency group of the object effects; -1 without one.
int begin_effects_group(chierarchy* item, PDF* p, const chierarchy::effects& objectEffects)
{
	if (!objectEffects.has_template_prop())
		return -1;
	double w = 2400, h = 3400;
	if (cpage* page = item->get_page()) {
		w = 4 * ToDouble(page->fSize.x);
		h = 4 * ToDouble(page->fSize.y);
	}
	return PDF_begin_template_ext(p, w, h, template_effects_options(objectEffects).c_str());
}

// The end points of a line item: the origin corner and its opposite, swapped
// across when the item is mirrored.
std::pair<PMPoint, PMPoint> line_ends(const cstring& origin, const PMRect_& bbox, double mir)
{
	const PMPoint lt(bbox.left, bbox.top), rt(bbox.right, bbox.top);
	const PMPoint lb(bbox.left, bbox.bottom), rb(bbox.right, bbox.bottom);
	if (origin == "lb")
		return mir > 0 ? std::pair{lb, rt} : std::pair{rb, lt};
	if (origin == "rt")
		return mir > 0 ? std::pair{rt, lb} : std::pair{lt, rb};
	if (origin == "rb")
		return mir > 0 ? std::pair{rb, lt} : std::pair{lb, rt};
	return mir > 0 ? std::pair{lt, rb} : std::pair{rt, lb};
}

// Draws a line item as one stroked line from its origin corner.
void draw_as_line(chierarchy* item, PDF* p, PMRect_ bbox, const item_space& space, const draw_attributes& a)
{
	bbox = moved(bbox, -space.drop_of(bbox));
	const double mir = ToDouble(space.scale.x) * ToDouble(space.scale.y);
	const auto [first, second] = line_ends(item->fOrigin, bbox, mir);
	chierarchy::effects e;
	item->get_effects(chierarchy::kStrokeEffects, false, e);
	if (cstring opts = stroke_effects_options(e); !opts.empty())
		apply_gstate_options(p, opts);
	chierarchy::draw_stroke_line(p, first, second, mir, space.rotation, item->fUIDRef.fDB, a.stroke(), true, true);
	apply_gstate_options(p, " overprintmode=0 overprintfill=false overprintstroke=false");
}

// Fills the item's stroke box: a rectangle, its rounded form, or the shape
// scaled onto the box.
void draw_fill(chierarchy* item, PDF* p, const item_space& space, const draw_attributes& a)
{
	PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	box = moved(box, space.drop_of(box));
	const double w = ToDouble(box.Width()), h = ToDouble(box.Height());
	chierarchy::effects e;
	item->get_effects(chierarchy::kFillEffects, false, e);
	if (cstring opts = fill_effects_options(e); !opts.empty())
		apply_gstate_options(p, opts);
	if (!item->fShape) {
		PDF_save(p);
		PDF_translate(p, static_cast<float>(ToDouble(box.left)), static_cast<float>(ToDouble(box.top)));
		if (!a.corners || a.corners->get_complexity() == ccorner::kNothing) {
			PDF_rect(p, 0, 0, w, h);
			PDF_fill(p);
		} else {
			const int path = item->get_rect_path(p, PMRect_(0, 0, w, h), a.corners, 0, 0, cstring(), 0);
			if (path != -1) {
				draw_path_upright(p, path, 0, 0, "fill ");
				PDF_delete_path(p, path);
			}
		}
		PDF_restore(p);
	} else {
		const int path = item->get_path(p, 1.0, nullptr);
		if (path != -1) {
			// The shape fills the box the rectangle would fill.
			PMReal sx(1.0), sy(1.0);
			item->get_path_scale(p, path, sx, sy, chierarchy::kStrokePath);
			draw_path_on_box(p, path, ToDouble(box.left), ToDouble(box.top) - h, ToDouble(sx), ToDouble(sy),
				"fill " + chierarchy::get_corner_opts(a.corners));
			PDF_delete_path(p, path);
		}
	}
	apply_gstate_options(p, " overprintmode=0 overprintfill=false");
}

// The content: stories and images draw through their own exports; a group
// draws its members in order and stops at the first failure.
ErrorCode export_content(chierarchy* item, PDF* p, chierarchy::ExportState state, bool doDraw)
{
	ErrorCode result = 0;
	if (item->get_type() == chierarchy::kTypeGroup) {
		for (int32 i = 0; i < item->GetChildCount(); ++i) {
			chierarchy* child = item->QueryChild(i);
			if (!child)
				continue;
			result = child->export_(p, state, doDraw);
			if (result != 0)
				break;
		}
	} else if (item->fImageData && !item->fImageData->fPath.empty()) {
		result = item->fImageData->export_(p, state, doDraw, nullptr, nullptr);
	} else if (ctextmodel* story = item->get_type() == chierarchy::kTypeText ? item->fTextData : linked_story(item)) {
		result = export_story_frame(p, item, story, state);
	}
	return result;
}

// Strokes the item's frame.
void draw_frame_stroke(chierarchy* item, PDF* p, const draw_attributes& a)
{
	PDF_save(p);
	chierarchy::effects e;
	item->get_effects(chierarchy::kStrokeEffects, false, e);
	if (cstring opts = stroke_effects_options(e); !opts.empty())
		apply_gstate_options(p, opts);
	item->draw_stroke(p, a.corners, a.stroke(), false, -1);
	PDF_restore(p);
	apply_gstate_options(p, " overprintmode=0 overprintfill=false overprintstroke=false");
}

// Closes the transparency group and places it with the object effects.
void place_effects_group(chierarchy* item, PDF* p, int tpl, const chierarchy::effects& objectEffects, const PMRect_& bbox)
{
	PDF_end_template_ext(p, 0, 0);
	PDF_info_image(p, tpl, "imagewidth", "");
	const double th = PDF_info_image(p, tpl, "imageheight", "");
	const bool inlineFrame = is_inline(item);
	const double bh = ToDouble(bbox.Height());
	PDF_save(p);
	apply_gstate_options(p, placement_effects_options(objectEffects));
	PDF_fit_image(p, tpl, 0, inlineFrame ? th - 2 * bh : th, "");
	PDF_close_image(p, tpl);
	PDF_restore(p);
	if (inlineFrame)
		PDF_translate(p, 0, -2 * bh);
}

}  // namespace

ErrorCode chierarchy::export_(PDF* p, ExportState state, bool doDraw)
{
	export_flag inExport(fIsInExport);
	ErrorCode result = -1;

	if (item_is_drawn(this, p, state, result)) {
		item_limit_scope limits(this);
		note_skipped_content(this);
		PMRect_ bbox = get_bbox(kOuterPath, nullptr);
		PDF_save(p);

		item_space space;
		space.rotation = ToDouble(fRotation);
		space.scale = get_scale(true);
		space.unrotatedFlip = ToDouble(space.scale.y) < 0 && fRotation == 0.0;
		apply_transformation(this, p, bbox);
		bbox = moved(bbox, space.drop_of(bbox));

		draw_attributes a = collect_attributes(fProperties);

		effects objectEffects;
		get_effects(kObjectEffects, true, objectEffects);
		const int tpl = begin_effects_group(this, p, objectEffects);

		const bool drawnAsLine =
			get_type() != kTypeGroup && std::string_view(fShapeType) == "Line" && a.strokeW > 0 && !a.strokeType.empty();
		if (drawnAsLine)
			draw_as_line(this, p, bbox, space, a);

		if (set_color(p, fUIDRef.fDB, a.fillColor, a.fillTint, "fill") == 0 && get_type() != kTypeGroup && !drawnAsLine)
			draw_fill(this, p, space, a);

		apply_gstate_options(p, "blendmode=Normal opacitystroke=1.0 opacityfill=1.0");
		result = export_content(this, p, state, doDraw);

		if (!drawnAsLine && a.strokeW > 0 && !a.strokeType.empty())
			draw_frame_stroke(this, p, a);
		if (tpl != -1)
			place_effects_group(this, p, tpl, objectEffects, bbox);

		// The item's own hyperlink, over what was drawn.
		if (auto* link = interface_cast<chyperlink>(fProperties.find(IID_IHYPERLINK_START)); link && p != get_canvas())
			link->create(p, nullptr, fUIDRef);
		// The run's adornments (-a), in the item's transformed space.
		draw_adornments(this, p);

		PDF_restore(p);
	}

	if (p && state == kExportDone) {
		if (fTextData && get_type() == kTypeText)
			fTextData->export_(p, kExportDone, false);
		result = 0;
	}
	return result;
}
