#pragma once
// mytag: one in-text tag of tagged text ("in", "floating", "graphiccell",
// "qz", "qzcross") with everything its attribute text says, read into typed
// groups by scan; insert places the objects it stands for (a new inline frame
// of the tag's size, or the frames of the page template it names), apply
// gives them what the attributes ask for (placeholder or template record,
// content, image, frame attributes, image steps).
//
// The story's inline run (text/cinline.h) keeps the tag's name, attribute
// text and content; read_and_create turns such an inline into its frame.
//
// Ownership: the record owns its strings and path points; placed_items only
// names frames of the document (never deleted here).
//
// Failure: error codes: 802 for malformed mandatory parts, -1 for kinds that
// place nothing; every other malformed part ends the scan with 0.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "items/cimg.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ctextmodel;
class cinline;

class mytag {
public:
	struct definitions_v {
		bool active = false;
		int32 classid = 0, relatedto = 0, load = 0, store = 0, sync = 0, lov = 0, charStyle = 0, colorid = 0,
			  syncstate = 0, loadConstraint = 0;
	};
	struct columns_v {
		bool active = false;
		int cols = 0;
		double gutter = 0;
	};
	struct path_point {
		int kind = 0;  // 0 line point, 1 kCS curve point, 2 kCK curve point
		float lx = 0, ly = 0, x = 0, y = 0, rx = 0, ry = 0;
	};
	struct shape_v {
		int32 type = 0;
		int32 sides = 4;
		int32 star_inset = 0;
		std::vector<path_point> points;
	};
	struct color_v {
		bool active = false;
		cstring name;
		int32 red = 0, green = 0, blue = 0;
	};
	struct stroke_v {
		bool active = false;
		int type = 0;
		cstring name;
		double tint = 100;
		int32 red = 0, green = 0, blue = 0;
		double width = 1;
		bool hasGapColor = false;
		cstring gapname;
		int32 gapred = 0, gapgreen = 0, gapblue = 0;
		double gaptint = 100;
		int32 align = -1;
		double miter = -1;
	};
	struct opacity_v {
		bool active = false;
		double val = 0;
		int32 mode = 0;
	};
	struct shadow_v {
		bool active = false;
		cstring name;
		int32 red = 0, green = 0, blue = 0;
		double opac = 0;
		int32 mode = 0;
		double dx = 0, dy = 0, blur = 0;
	};
	struct vignette_v {
		bool active = false;
		int32 corner = 0;
		double width = 0;
		int32 mode = 0;
		double out_opacity = 0, in_opacity = 0;
	};
	struct floating_v {
		cstring anchor;
		int32 anchorLen = 0, lefthanded = 0, basement = 0;
		double xoffset = 0, yoffset = 0;
	};
	struct master_v {
		cstring table, attribute;
		int32 ID = 0, classID = 0;
	};
	struct vjust_v {
		bool active = false;
		int32 value = 15;
	};
	struct wrap_v {
		bool active = false;
		int32 ignore = 0, mode = 0, invert = 0;
		double l = 0, t = 0, r = 0, b = 0;
	};
	struct hyperlink_v {
		cstring name;
		int32 classid = 0;
		int32 id_l1 = 0, id_l2 = 0, id_l3 = 0;
		cstring id_s1;
		int32 len = 0;
		bool borderVisible = false;
		int32 borderWidth = 1, borderHilite = 3, borderStyle = 1;
		double borderCol1 = -1, borderCol2 = -1, borderCol3 = -1, borderCol4 = -1;
		int32 delBefore = 1;
	};
	struct anchor_v {
		int32 type = 0;
		double yoff2 = 0;
		int32 halign = 3;
		bool spine2 = false;
		double above = 0, below = 0;
		bool spine = false;
		int32 refpoint_obj = 0, refpoint_pt = 3, xrel = 4;
		double xoff = 0;
		int32 yrel = 4;
		double yoff = 0;
		bool keepWithin = true;
		int32 zorder = 1;
		bool locked = false;
	};
	struct fitting_v {
		bool active = false;
		int32 refpoint = 0, fitting = 0;
		double cl = 0, ct = 0, cr = 0, cb = 0;
		int32 do_auto = 0, do_apply = 0;
	};
	// One image step: active bits, prio, two values, reference point and
	// reference coordinates.
	struct image_step {
		int32 active = 0, prio = 0;
		double a = 0, b = 0;
		int32 refpoint = 0;
		double refx = 0, refy = 0;
	};
	struct image_v {
		image_step pos, size, scale, rotate, skew;  // rotate and skew use a only
		bool i_final_align_active = false;
		int32 i_final_align_method = 5;
		int32 i_final_align = 0;
	};

	cstring fName;
	cstring value;
	cstring content;
	int32 startPos = -1, endPos = -1;
	clipinfo clip;
	int32 tableIndex = -1;
	int32 placeHolderID = -1;
	int32 recordID = -1, recordID2 = 0, recordID3 = 0;
	cstring recordSID;
	double width = 0, height = 0;
	cstring path;
	UIDList placed_items;
	int32 image_pos = 5;
	double image_size = 0;
	bool has_image_pos = false, has_image_size = false;
	cstring info1, info2, funcvars, prefix, postfix, prefix_empty, postfix_empty, rules, valuehashes;
	bool hasInfo1 = false, hasInfo2 = false, has_funcvars = false, has_prefix = false, has_postfix = false,
		 has_prefix_empty = false, has_postfix_empty = false, has_rules = false, has_valuehashes = false;
	int32 applyInfos = 0, rmvOverrides = 0, embedImage = 0;
	definitions_v definitions;
	bool fit_frame = false, fit_frame_hw = false;
	cstring object_style;
	bool clear_tag = false;
	columns_v columns;
	shape_v shape;
	color_v color;
	stroke_v stroke;
	opacity_v opacity;
	shadow_v shadow;
	vignette_v vignette;
	floating_v floating;
	master_v master;
	vjust_v vjust;
	wrap_v vwrap;
	hyperlink_v vhyperlink;
	anchor_v vanchor;
	fitting_v vfitting;
	image_v vimage;

	mytag(const cstring& name, const cstring& value, int32 startPos, int32 tableIndex);

	// Reads value by the grammar of fName: 0 (also when a later part was
	// malformed), 802, -1 for an unknown name. A scanned record is not read
	// again until set_scanned(false).
	ErrorCode scan();
	bool is_scanned() const { return scanned; }
	void set_scanned(bool s) { scanned = s; }

	// Places the objects of the tag at pos of story (an "in" tag: a new
	// frame of width x height, or the frames of the page template it names,
	// placed on the page of the text and moved into the story). -1 for the
	// kinds that place nothing and for a template without data pool, frame
	// or page; the placement's error.
	ErrorCode insert(ctextmodel* story, int32 pos, int len);
	// Gives the placed frames the attributes (scan first). 0.
	ErrorCode apply(bool autoLoadTaggedText, const PMRect_& defaultFrameForTableCells);

	bool use_master() const
	{
		return fName != "graphiccell" && !master.table.empty() && !master.attribute.empty() && master.ID > 0;
	}
	// 1 for a "floating" tag that scans and has no anchor length; else 0.
	int32 insert_len();
	void placed(const UIDList& items) { placed_items = items; }
	UIDList get_placeditems() const { return placed_items; }

private:
	bool scanned = false;
	ErrorCode scan_qz();
	ErrorCode scan_in();
	ErrorCode scan_qzcross();
	// The placeholder branch of a placed frame: the tag's definition, its
	// texts, then the load of the frame (ref the null reference when its
	// load removed it).
	ErrorCode apply_placeholder(UIDRef& ref);
	// The page template of the tag placed on the page of the text at
	// textPos and its frames moved into story (placed_items then lists them).
	ErrorCode insert_template(ctextmodel* story, int32 textPos);
	// The template branch of a placed frame: the info texts and the record
	// id of the tag written to the frame and its sub-frames.
	ErrorCode apply_template(const UIDRef& ref);
	ErrorCode apply_in(bool autoLoadTaggedText);
	void reset_frame_grammar();
};

namespace textmodel {
// Turns the inline in (anchored at pos of story) into its frame: its tag is
// scanned, its frame made and given its attributes; the frame becomes the
// inline's own. The last step's result; 0 for an inline without settings.
ErrorCode read_and_create(ctextmodel* story, cinline* in, int32 pos);
// Every inline of [pos, pos + len) of story without a frame, read and created.
void create_inlines(ctextmodel* story, int32 pos, int32 len);
// The tag's frame attributes given to frame in their order: columns,
// shape, fill colour, stroke, opacity, shadow, vertical justification, text
// wrap, fitting options (mytag_fill.cpp).
void apply_frame_attributes(const mytag& tag, const UIDRef& frame);
}  // namespace textmodel
