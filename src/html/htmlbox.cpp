// Item boxes of the HTML export: the item's element, its placement script,
// its content, its stroke overlay and its end.

#include "html/htmlbox.h"

#include <vector>

#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/interfaceptr.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "facades/cmdutils.h"
#include "facades/graphicattributeutils.h"
#include "facades/itemref.h"
#include "html/htmlcontent.h"
#include "html/htmlout.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/itemlimits.h"
#include "items/placeholdertag.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "services/repeating.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/stockcolors.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace html {

namespace {

constexpr UInt32 kAdornFrames = 0x4;          // F
constexpr UInt32 kAdornFramesNoGroups = 0x8;  // f
constexpr UInt32 kAdornUIDs = 0x10;           // U
constexpr UInt32 kAdornUIDsNoGroups = 0x20;   // u

// The stroke and fill attributes of an item; the last property of an
// interface ID wins.
struct box_attributes {
	cstring strokeType;
	double strokeW = 0;
	// Not owned: the pointers refer to properties of the item and hold only as long as those do.
	const ccorner_data* corners = nullptr;
	ccolor* fillColor = nullptr;
	// A tint of -1 means that the item carries no tint property; it is handed to get_definition as
	// it is.
	double fillTint = -1;
	ccolor* strokeColor = nullptr;
	double strokeTint = -1;
	ccolor* gapColor = nullptr;
	double gapTint = -1;
	// 0 is centred on the path, 1 inside it, 2 outside; paddings and radii follow from this.
	int32 align = 0;

	// A stroke that is drawn at all: type, weight and colour.
	bool has_stroke() const { return !strokeType.empty() && strokeW > 0 && strokeColor; }
};

box_attributes collect(chierarchy& item)
{
	box_attributes a;
	clist_iterator<cproperty> it(&item.fProperties);
	for (cproperty* prop = it.first(); prop; prop = it.next()) {
		// A value is taken only if the property's class fits its ID, so an ID with an unexpected
		// class changes nothing.
		auto* s = dynamic_cast<cstringval*>(prop);
		auto* r = dynamic_cast<crealval*>(prop);
		auto* i = dynamic_cast<cint32val*>(prop);
		auto* c = dynamic_cast<ccolor*>(prop);
		switch (prop->get_interfaceID()) {
		case IID_ISTROKETYPE: if (s) a.strokeType = s->fValue; break;
		case IID_ISTROKEWIDTH: if (r) a.strokeW = r->fValue; break;
		case IID_ICORNERS:
			if (auto* k = dynamic_cast<ccorner*>(prop))
				a.corners = k->data();
			break;
		case IID_IFILLCOLOR: if (c) a.fillColor = c; break;
		case IID_ICOLORTINT: if (r) a.fillTint = r->fValue; break;
		case IID_ISTROKECOLOR: if (c) a.strokeColor = c; break;
		case IID_ISTROKETINT: if (r) a.strokeTint = r->fValue; break;
		case IID_ISTROKEGAPCOLOR: if (c) a.gapColor = c; break;
		case IID_ISTROKEGAPTINT: if (r) a.gapTint = r->fValue; break;
		case IID_ISTROKE_ALIGNMENT:
			if (i)
				a.align = i->fValue;
			else if (r)
				a.align = static_cast<int32>(r->fValue);
			break;
		default: break;
		}
	}
	// Hairlines are raised to 0.75 points, which is one CSS pixel: 0.25 becomes 0.75, while 0
	// stays 0 and still counts as no stroke.
	if (a.strokeW > 0 && a.strokeW < 0.75)
		a.strokeW = 0.75;
	return a;
}

IDataBase* db_of(chierarchy& item) { return item.fUIDRef.fDB; }

long uid_of(const chierarchy& item) { return static_cast<long>(item.fUIDRef.fUID.uid); }

// A negative count gives no tabs; cast to size_t it would be a huge length.
cstring tabs(long n) { return cstring(std::string(n > 0 ? static_cast<size_t>(n) : 0, '\t')); }

bool has_text(chierarchy& item)
{
	return item.fTextData && item.fTextData->fText && !item.fTextData->fText->fText.empty();
}

// The radius of a corner kind, 0 for none.
double radius_of(const ccorner_data* c, int kind)
{
	if (!c || kind < 1 || kind > 4 || c->fType[kind] == "nothing" || c->fType[kind].empty())
		return 0.0;
	const double r = ToDouble(c->fRadius[kind]);
	return r > 0 ? r : 0.0;
}

cstring blend_name(int32 mode)
{
	Utils<IGraphicAttributeUtils> attributes;
	return attributes->Blendmode2HTMLString(mode);
}

// The blend mode of kind, or of the object effects when kind's is normal.
int32 blend_of(chierarchy& item, chierarchy::EffectType kind)
{
	chierarchy::effects e;
	item.get_effects(kind, false, e);
	if (e.blendmode == 0) {
		e.clear();
		item.get_effects(chierarchy::kObjectEffects, false, e);
	}
	return e.blendmode;
}

// The stock colour of the item's layer (the first one without layer or for
// an index out of range) as CSS text.
cstring layer_color(chierarchy& item)
{
	int32 index = 0;
	if (cdocument* doc = item.get_document()) {
		int32 pos = -1;
		if (clayer* l = doc->find_layer(item.fLayerUID, &pos))
			index = l->GetColorIndex();
	}
	if (index < 0 || index >= gNumStockColors)
		index = 0;
	const StockColor& s = gStockColors[index];
	ccolor col(cstring(s.name), "rgb", s.r, s.g, s.b, 0.0, IID_ISTROKECOLOR);
	return col.get_definition(100.0, db_of(item), true, false);
}

// One corner radius of the overlay, less the part of the stroke inside.
cstring w_radius(const ccorner_data* c, int kind, double strokeW, int32 align)
{
	// Items without live corners carry empty corner types: no corner.
	if (!c || c->fType[kind] == "nothing" || c->fType[kind].empty())
		return "0";
	// A radius of 10 with a stroke of 4 becomes 8 when the stroke is centred, 6 when it is inside
	// and stays 10 when it is outside; below 0 it is cut to 0.
	double r = ToDouble(c->fRadius[kind]);
	r -= align == 0 ? strokeW / 2.0 : align == 1 ? strokeW : 0.0;
	return cstring(nullptr, "%.4lfpt", r < 0 ? 0.0 : r);
}

// The frame a repeated item is placed against: of the repeated frame and
// the frames its area build lists (the repeated frame in front), the first
// whose box overlaps the item's box; the repeated frame when none does, null
// when that cannot be opened either.
chierarchy* repetition_target(chierarchy& item, const UIDRef& parent, const PMRect_& box)
{
	// The order decides: the repeated frame stands first, so it wins whenever it overlaps at all.
	std::vector<UIDRef> candidates{ parent };
	for (const auto& chain : repeating::area_build_layout_frames(UIDList(parent)))
		for (int32 i = 0; i < chain.second.Length(); ++i)
			candidates.push_back(chain.second.GetRef(i));
	for (const UIDRef& ref : candidates) {
		chierarchy* c = item_of(ref);
		if (!c || c == &item)
			continue;
		// Boxes that only touch give a width or height of 0 and do not count.
		const PMRect_ in = Intersection(box, c->get_bbox(chierarchy::kStrokePath, nullptr));
		if (in.Width() > 0 && in.Height() > 0)
			return c;
	}
	return item_of(parent);
}

// The placement script of a box in a group: below or bottom-aligned with
// the frame it hangs on by a magnet, at its place in the group, or beside
// the frame it repeats.
void write_placement(htmlout& out, chierarchy& item, long gid, const PMRect_& box, const PMRect_& groupBBox)
{
	long side = -1;
	// get_incoming_magnet fills side before the test. Only sides 5 and 7 lead to a magnet
	// placement; with another value the box is placed as if it had no magnet.
	if (const UIDRef magnet = item.get_incoming_magnet(side); side == 5 || side == 7) {
		double x = 0, y = 0;
		if (chierarchy* p = item_of(magnet)) {
			const PMRect_ pb = p->get_bbox(chierarchy::kStrokePath, nullptr);
			x = ToDouble(box.Left() - pb.Left());
			// For side 5, y is how far the box's bottom lies above that of the frame, for side 7
			// the gap below the frame: a frame bottom of 200 and a box top of 210 give 10. If the
			// frame cannot be opened, both offsets stay 0.
			y = side == 5 ? ToDouble(pb.Bottom() - box.Bottom()) : ToDouble(box.Top() - pb.Bottom());
		}
		out.printf("<script>%s ('%ld', '%ld', %.1f, %.1f);</script>\n",
			side == 5 ? "adjust_frame_bottom" : "adjust_frame_left", uid_of(item),
			static_cast<long>(magnet.fUID.uid), x, y);
		return;
	}
	// The default is the offset from the group's top left corner, addressed to the element named
	// group_ plus the group's ID.
	const char* fn = "place_frame";
	cstring prefix = "group_";
	long target = gid;
	double x = ToDouble(box.Left() - groupBBox.Left());
	double y = ToDouble(box.Top() - groupBBox.Top());
	const int32 parent = item.fTag ? item.fTag->GetRepetitionParent() : 0;
	if (parent > 0) {
		// The target is now an item, whose element ID is the bare UID, so the prefix is dropped.
		// If no frame can be opened, the placement in the group stands.
		if (chierarchy* p = repetition_target(item, UIDRef(db_of(item), UID(parent)), box)) {
			const PMRect_ pb = p->get_bbox(chierarchy::kStrokePath, nullptr);
			fn = "adjust_frame_lefttop";
			prefix = "";
			target = uid_of(*p);
			x = ToDouble(box.Left() - pb.Left());
			y = ToDouble(box.Top() - pb.Top());
		}
	}
	out.printf("<script>%s ('%ld', '%s%ld', %.1f, %.1f);</script>\n", fn, uid_of(item), prefix.c_str(), target, x,
		y);
}

// Empty floats that keep the story away from overlapping text wraps.
void write_wrap_room(htmlout& out, chierarchy& item, const PMRect_& a, const cstring& x)
{
	// The list belongs to this function and is deleted at its end.
	UIDList* others = itemlist::intersections(item.fUIDRef, false);
	if (!others)
		return;
	for (int32 i = 0; i < others->Length(); ++i) {
		chierarchy* o = item_of(others->GetRef(i));
		if (!o || o == &item || o->fTextWrap->fMode == 0)
			continue;
		const PMRect_ b = o->get_bbox(chierarchy::kStrokePath, nullptr);
		const PMRect_ in = Intersection(a, b);
		if (in.Width() <= 0 || in.Height() <= 0)
			continue;
		// dl and dr measure how far the overlap's top corners lie from the top left and top right
		// corners of the box; the nearer side gets the float. In a box from 0 to 300, an overlap
		// from 0 to 80 at the top has dl 0 and dr 220, so it floats left, 80 wide plus the margin.
		// Equal distances go right.
		const double dl = std::hypot(ToDouble(in.Left() - a.Left()), ToDouble(in.Top() - a.Top()));
		const double dr = std::hypot(ToDouble(a.Right() - in.Right()), ToDouble(in.Top() - a.Top()));
		const PMRect_& m = o->fTextWrap->fMargins;
		// The height counts from the top of the box, not of the overlap, so text above the
		// neighbour is kept away too.
		const double h = ToDouble(in.Bottom() - a.Top() + m.Bottom());
		if (dr > dl)
			out << x << "\t\t\t\t"
				<< cstring(nullptr, "<div style = 'width : %.4lfpt; height : %.4lfpt; float : left;'></div>\n",
					   ToDouble(in.Right() - a.Left() + m.Right()), h);
		else
			out << x << "\t\t\t\t"
				<< cstring(nullptr, "<div style = 'width : %.4lfpt; height : %.4lfpt; float : right;'></div>\n",
					   ToDouble(a.Right() - in.Left() + m.Left()), h);
	}
	delete others;
}

}  // namespace

// Writes the start of a box in one of two forms. With a group ID it opens a division, closes its
// tag and adds the placement script; with 0 it only adds a style attribute to a tag that the
// caller has opened and must close.
ErrorCode html_start(htmlout& out, chierarchy& item, long gid, long, const PMRect_& groupBBox, bool zeroPadding,
	long moreIndents)
{
	const cstring x = tabs(moreIndents);
	if (gid == 0)
		out << " style='\n";
	else
		out << "\n" << x << "\t\t\t" << cstring(nullptr, "<div id='%ld'\n", uid_of(item)) << x << "\t\t\t\tstyle='\n";
	const cstring L = x + "\t\t\t\t\t";
	const chierarchy::Type type = item.get_type();
	const PMRect_ box = item.get_bbox(chierarchy::kStrokePath, nullptr);

	// -1 leaves the height out, so a frame with text can grow with its content on the page; the
	// script tag set to "1" keeps the fixed height.
	double height = -1;
	if (type != chierarchy::kTypeText || !has_text(item) ||
		frame::get_script_tag(item.fUIDRef, "dovant_kHTMLFixHeight") == "1")
		height = ToDouble(box.Height());

	// Scale, rotation and skew are combined in this order; another order would in general give
	// another matrix.
	PMMatrix m;
	const PMPoint sc = item.get_scale(true);
	m.Scale(sc.x, sc.y);
	m.Rotate(item.fRotation);
	m.SkewHorizontal(item.get_skew());
	out << L
		<< cstring(nullptr, "transform : matrix(%.4lf, %.4lf, %.4lf, %.4lf, %.4lf, %.4lf);\n", ToDouble(m[0]),
			   ToDouble(m[1]), ToDouble(m[2]), ToDouble(m[3]), ToDouble(m[4]), ToDouble(m[5]))
		<< L << "transform-origin : top left;\n";

	const box_attributes a = collect(item);
	out << L << "box-sizing : border-box;\n";
	double pad[4] = { 0, 0, 0, 0 };  // top, right, bottom, left
	if (type == chierarchy::kTypeText) {
		pad[0] = ToDouble(item.fInsets.Top());
		pad[1] = ToDouble(item.fInsets.Right());
		pad[2] = ToDouble(item.fInsets.Bottom());
		pad[3] = ToDouble(item.fInsets.Left());
	}
	// The stroke is drawn by a separate overlay, so the padding is raised to the part of it that
	// lies inside the box. A centred stroke of 4 needs 2: an inset of 1 becomes 2, one of 5 stays.
	if (a.has_stroke() && a.strokeColor->get_definition(100.0, db_of(item), true, false) != "transparent") {
		const double room = a.align == 0 ? a.strokeW / 2.0 : a.align == 1 ? a.strokeW : 0.0;
		for (double& p : pad)
			if (p < room)
				p = room;
	}
	if (zeroPadding)
		pad[0] = pad[1] = pad[2] = pad[3] = 0;

	// A line has no height; with the other three borders set to 0, only the top one is left to
	// show it.
	if (item.fShapeType == "Line") {
		out << L << cstring(nullptr, "width : %.4lfpt;\n", ToDouble(box.Width())) << L << "height : 0.0000pt;\n"
			<< L << "border-left : 0;\n" << L << "border-right : 0;\n" << L << "border-bottom : 0;\n";
	} else {
		out << L << cstring(nullptr, "width : %.4lfpt;\n", ToDouble(box.Width()));
		if (height > 0)
			out << L << cstring(nullptr, "height : %.4lfpt;\n", height);
		out << L
			<< cstring(nullptr, "padding : %.4lfpt %.4lfpt %.4lfpt %.4lfpt;\n", pad[0], pad[1], pad[2], pad[3]);
	}
	if (type == chierarchy::kTypeImage && item.fImageData && ToDouble(item.fImageData->fRotation) != 0.0)
		out << L << "overflow : hidden;\n";
	if (a.fillColor)
		out << L << "background-color : " << a.fillColor->get_definition(a.fillTint, db_of(item), true, false)
			<< ";\n";
	// CSS takes the corners as top left, top right, bottom right, bottom left, hence the kinds in
	// the order 1, 2, 4, 3.
	out << L
		<< cstring(nullptr, "border-radius : %.4lfpt %.4lfpt %.4lfpt %.4lfpt;\n", radius_of(a.corners, 1),
			   radius_of(a.corners, 2), radius_of(a.corners, 4), radius_of(a.corners, 3));
	const UInt32 adorn = gArgs ? gArgs->adornments : 0;
	const bool isGroup = type == chierarchy::kTypeGroup;
	if ((adorn & kAdornFrames) || ((adorn & kAdornFramesNoGroups) && !isGroup))
		out << L << "border-width : 0.1pt;\n"
			<< L << "border-color : " << layer_color(item) << ";\n"
			<< L << "border-style : " << (isGroup ? "dashed" : "solid") << ";\n";
	out << L << "mix-blend-mode : " << blend_name(blend_of(item, chierarchy::kFillEffects)) << ";";
	// The inline form ends with the style's closing quote and leaves the tag open, so that
	// export_item can add further attributes; there is no group to place it in.
	if (gid == 0) {
		out << "'";
		return 0;
	}
	out << "'>\n" << x << "\t\t\t\t";
	write_placement(out, item, gid, box, groupBBox);
	if (type == chierarchy::kTypeText)
		write_wrap_room(out, item, box, x);
	return 0;
}

// Draws the stroke as an overlay division of its own. Its values go out twice, as custom
// properties for CSS and as arguments of the fix_border script, so a change has to keep both in
// step.
ErrorCode html_draw_stroke(htmlout& out, chierarchy& item)
{
	const box_attributes a = collect(item);
	if (!a.has_stroke())
		return 0;
	IDataBase* db = db_of(item);
	const int32 blendMode = blend_of(item, chierarchy::kStrokeEffects);
	chierarchy::effects e;
	item.get_effects(chierarchy::kStrokeEffects, false, e);
	// The same fallback as in blend_of, repeated because the opacity is needed too: mode and
	// opacity thus come from the same effects.
	if (e.blendmode == 0) {
		e.clear();
		item.get_effects(chierarchy::kObjectEffects, false, e);
	}
	const cstring fcol = a.fillColor ? a.fillColor->get_definition(a.fillTint, db, true, false) : "transparent";
	const cstring scol = a.strokeColor->get_definition(a.strokeTint, db, true, false);
	const cstring gcol = a.gapColor ? a.gapColor->get_definition(a.gapTint, db, true, false) : "transparent";
	const cstring stype = frame::linestyle_str_html(frame::linestyle(a.strokeType.toupper()));
	const cstring blend = blend_name(blendMode);
	if (scol == "transparent")
		return 0;
	const char* alignClass = a.align == 1 ? "inner-border" : a.align == 2 ? "outer-border" : "centered-border";
	double lt = 0, sz = 0;
	if (stype == "japanese-dots" || stype == "dot" || stype == "dashed" || stype == "dash4x4" || stype == "dash3x3") {
		// Dotted and dashed styles are told how the stroke splits at the path: lt is the part
		// outside, sz the part inside. A stroke of 4 gives 2 and 2 when centred, 0 and 4 inside, 4
		// and 0 outside.
		lt = a.align == 0 ? a.strokeW / 2 : a.align == 1 ? 0 : a.strokeW;
		sz = a.align == 0 ? a.strokeW / 2 : a.align == 1 ? a.strokeW : 0;
	}
	// A negative opacity counts as fully opaque.
	const double opac = ToDouble(e.opacity) < 0 ? 1.0 : ToDouble(e.opacity);
	const long uid = uid_of(item);
	const char* L6 = "\t\t\t\t\t\t";
	out << "\t\t\t\t" << cstring(nullptr, "<div id='border_%ld'\n", uid) << "\t\t\t\t\t"
		<< cstring(nullptr, "class='%s %s'\n", alignClass, stype.c_str()) << "\t\t\t\t\tstyle='\n"
		<< L6 << "background-color : transparent;\n";
	if (item.fShapeType == "Line")
		out << L6 << "border-left : 0;\n" << L6 << "border-right : 0;\n" << L6 << "border-bottom : 0;\n";
	// Moves the solid inner border in by the stroke width less 0.4 points and shrinks it to match:
	// at 2 points it starts at 1.6 and loses 3.2 in width, 1.6 on each side.
	if (a.align == 1 && stype == "solid")
		out << L6 << "left : calc(var(--bw) - 0.4pt);\n" << L6 << "top : calc(var(--bw) - 0.4pt);\n"
			<< L6 << "width : calc(100% - var(--bw) * 2.0 + 0.8pt);\n"
			<< L6 << "height : calc(100% - var(--bw) * 2.0 + 0.8pt);\n";
	out << L6 << cstring(nullptr, "--bw : %.4lfpt;\n", a.strokeW) << L6 << cstring(nullptr, "--lt : %.4lfpt;\n", lt)
		<< L6 << cstring(nullptr, "--sz : %.4lfpt;\n", sz) << L6 << "--fcol : " << fcol << ";\n"
		<< L6 << "--bcol : " << scol << ";\n" << L6 << "--bgapcol : " << gcol << ";\n";
	out << L6 << "--radius : " << w_radius(a.corners, 1, a.strokeW, a.align) << " "
		<< w_radius(a.corners, 2, a.strokeW, a.align) << " " << w_radius(a.corners, 4, a.strokeW, a.align) << " "
		<< w_radius(a.corners, 3, a.strokeW, a.align) << ";\n";
	out << L6 << cstring(nullptr, "--opacity : %.4lf;\n", opac);
	// A black stroke hands its blend mode to --bkblend, another colour to --mixblend, and the
	// other property is set to normal. The 13 characters compared match black with any alpha
	// value.
	const cstring direct = a.strokeColor->get_definition(a.strokeTint, db, false, true);
	if (direct == "rgb(0, 0, 0)" || direct.compare(0, 13, "rgba(0, 0, 0,") == 0)
		out << L6 << "--bkblend : " << blend << ";\n" << L6 << "--mixblend : normal;";
	else
		out << L6 << "--bkblend : normal;\n" << L6 << "--mixblend : " << blend << ";";
	out << "'>\n\t\t\t\t</div>\n";
	// The type as stored ("nothing" too); "none" only without corner data
	// (items without live corners carry empty types). It comes from the
	// document, so it is escaped for the script's string.
	auto ctype = [&](int k) -> cstring {
		return a.corners && !a.corners->fType[k].empty() ? script_text(a.corners->fType[k]) : cstring("none");
	};
	// These are the stored radii, unlike those in --radius, which are reduced by the inner part of
	// the stroke.
	auto crad = [&](int k) { return a.corners ? ToDouble(a.corners->fRadius[k]) : 0.0; };
	// Stands behind the closed division, so the element it names exists when the script runs.
	out << "\t\t\t\t<script>"
		<< cstring(nullptr,
			   "fix_border ('border_%ld', '%s', %ld, %.4lf, '%s', '%s', '%s', '%s', '%s', %.4lf, '%s', %.4lf, '%s', "
			   "%.4lf, '%s', %.4lf);",
			   uid, stype.c_str(), static_cast<long>(a.align), a.strokeW, fcol.c_str(), scol.c_str(), gcol.c_str(),
			   blend.c_str(), ctype(1).c_str(), crad(1), ctype(2).c_str(), crad(2), ctype(4).c_str(), crad(4),
			   ctype(3).c_str(), crad(3))
		<< "</script>\n";
	return 0;
}

ErrorCode html_end(htmlout& out, chierarchy& item, long gid, long moreIndents)
{
	const cstring x = tabs(moreIndents);
	// Written while the item's element is still open, so the overlay lies inside it and after the
	// content in document order.
	html_draw_stroke(out, item);
	if (gid != 0) {
		const long uid = uid_of(item);
		out << x << "\t\t\t</div>\n";
		const UInt32 adorn = gArgs ? gArgs->adornments : 0;
		if ((adorn & kAdornUIDs) || ((adorn & kAdornUIDsNoGroups) && item.get_type() != chierarchy::kTypeGroup))
			out << x << "\t\t\t" << cstring(nullptr, "<div id='UID-%ld' class='internal-uid'>\n", uid) << x
				<< "\t\t\t\t" << cstring(nullptr, "<p>%ld</p>\n", uid) << x << "\t\t\t\t"
				<< cstring(nullptr, "<script>adjust_frame_bottom ('UID-%ld', '%ld', %.4lf, %.4lf);</script>\n", uid,
					   uid, 4.0, -4.0)
				<< x << "\t\t\t</div>\n";
		// Stands after the closing tag, so the element's content is complete when the script runs.
		out << x << "\t\t\t" << cstring(nullptr, "<script>fit_parent ('%ld', 'group_%ld');</script>\n", uid, gid);
		return 0;
	}
	// The inline form: the end of the inner division; export_item closes
	// the srcDoc attribute.
	if (item.get_type() == chierarchy::kTypeText)
		out << x << "\t\t\t\t\t</div>\n";
	return 0;
}

bool is_shown(chierarchy& item)
{
	if (auto* v = dynamic_cast<cint32val*>(item.fProperties.find(IID_IVISIBLE)); v && v->fValue == 0)
		return false;
	// An item whose layer UID is 0 or is not found counts as visible.
	if (cdocument* doc = item.get_document(); doc && item.fLayerUID.uid != 0) {
		int32 index = -1;
		if (clayer* layer = doc->find_layer(item.fLayerUID, &index); layer && !layer->IsVisible())
			return false;
	}
	// Numbers that are not finite or out of range would reach the page as
	// "nan" and break its layout: the item is left out as an export
	// problem, as in the PDF.
	if (cstring why; check_item_values(&item, why) != 0) {
		// Each call for such an item adds another error entry, so this test belongs once in the
		// export of an item.
		cdocument::add_export_error(item.fUIDRef, cdocument::kUndef, CAlert::kErrorAlert,
			cstring(nullptr, "%s not drawn: %s", item_label(&item).c_str(), why.c_str()));
		return false;
	}
	return true;
}

ErrorCode export_item(htmlout& out, chierarchy& item, long gid, long lastUID, const PMRect_& groupBBox,
	long moreIndents)
{
	// Sets the mark for the whole export and takes it back on every way out, the early return for
	// hidden items included.
	struct in_export {
		chierarchy& i;
		explicit in_export(chierarchy& it) : i(it) { i.fIsInExport = true; }
		~in_export() { i.fIsInExport = false; }
	} guard(item);
	if (!is_shown(item))
		return 0;
	const chierarchy::Type type = item.get_type();
	long indents = moreIndents;
	// For inline text the outer element gets no padding, because the inner division below carries
	// it; otherwise the insets would count twice.
	html_start(out, item, gid, lastUID, groupBBox, type == chierarchy::kTypeText && gid == 0, moreIndents);
	if (gid == 0) {
		out << "\n";
		++indents;
		if (type == chierarchy::kTypeText)
			out << "\t\t\t\t\tclass='fosks-iframe'\n\t\t\t\t\t"
				<< cstring(nullptr, "height = '%.4lfpt;'\n",
					   ToDouble(item.get_bbox(chierarchy::kStrokePath, nullptr).Height()) * 1.3333);
		// The attribute must be opened before the capture starts, since what follows is held back
		// until end_capture.
		out << "\t\t\t\t\tscrolling = 'no'\n\t\t\t\t\tsrcDoc = \"\n";
		// The inline frame's page is the value of a double-quoted
		// attribute, while its text may hold quotes and ampersands: it is
		// written escaped as a whole.
		out.begin_capture();
	}
	if (type == chierarchy::kTypeText) {
		if (gid == 0) {
			indents += 3;
			out << "\t\t\t\t<div ";
			// The same style again for the inner division, this time with the insets. With a group
			// ID of 0 html_start leaves the tag open, so it is closed right after.
			html_start(out, item, gid, lastUID, groupBBox, false, moreIndents + 2);
			out << ">\n";
		}
		if (item.fTextData)
			export_story(out, *item.fTextData, indents);
	} else if (type == chierarchy::kTypeImage && item.fImageData) {
		export_image(out, *item.fImageData, indents);
	}
	html_end(out, item, gid, indents);
	// The capture has to end before the closing quote is written: the page, including the overlay
	// from html_end, goes out escaped, while the quote and bracket that end the attribute and its
	// tag go out plain.
	if (gid == 0)
		out << escape_text(out.end_capture()) << tabs(indents) << "\t\t\t\t\t \">\n";
	return 0;
}

}  // namespace html
