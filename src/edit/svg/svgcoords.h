#pragma once
// The SVG geometry of page items: a collector (svgcoords) takes, for each
// page item, its box, centre, rotation, skew, kind and outline points, works
// out the final geometry once, and gives two lists of SVG shape nodes: the
// bounding boxes ("rect", two per item) and the areas ("circle", "ellipse",
// "rect" or "polygon", one per item), each with presentation attributes from
// the collector's option lists merged over the defaults.
//
// Numbers are written as "%.4f" in the C locale whatever the process locale.
// A skew of an odd multiple of 90 degrees (a degenerate shear) moves and
// shears nothing; only its transform text names it.
//
// Ownership: a collector owns its frames; the option lists it is given are
// borrowed (may be null: the defaults alone). The node lists it answers
// belong to the caller. Main thread only (the default lists are filled on
// first use without a lock).
//
// Failure: nothing fails; a frame reference that names no page item keeps
// the box worked out from the given inner box.

#include <memory>
#include <vector>

#include "base/cstring.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class XMLNode;

enum svg_frametype {
	kSVGTextFrame = 0,
	kSVGGraphicFrame = 1,
	kSVGRect = 2,
	kSVGOval = 3,
	kSVGPolygon = 4,
	kSVGSpline = 5,
	kSVGFrameList = 6
};

struct svgoption {
	cstring name;
	cstring value;
};

class svgoptions {
public:
	std::vector<svgoption> items;

	void insert(const cstring& name, const cstring& value) { items.push_back({name, value}); }

	// The default lists, filled once by init_options: bounding boxes fill
	// #ccffcc, stroke #669966, stroke-width 0.2, opacity 0.5; areas fill
	// #99cc99, stroke #336633, stroke-width 0.2.
	static svgoptions bboxOptions;
	static svgoptions areaOptions;
	static bool initialized;
	static void init_options();
	// Fill the defaults (once), then merge them with source into dest.
	static void mergeBboxOptions(const svgoptions* source, svgoptions* dest);
	static void mergeAreaOptions(const svgoptions* source, svgoptions* dest);
	// Appends to dest every option of source2 (the caller's), then every
	// option of source1 (the defaults) whose name dest does not hold yet.
	// Nothing when dest is null.
	static void merge(const svgoptions* source1, const svgoptions* source2, svgoptions* dest);
	static bool exists(const cstring& name, const svgoptions* options);
};

class svgframe {
public:
	std::vector<PMPoint> points;
	PMRect_ bbox;   // the inner box given; after calculate the first box
	PMRect_ bbox2;  // empty; after calculate the second box
	PMReal skew;
	PMReal rotation;
	PMPoint center;
	UIDRef frameRef;
	bool calculated = false;
	svg_frametype type;

	svgframe(const UIDRef& theFrameRef, const PMRect_& theInnerbox, const PMPoint& theCenter, const PMReal& theSkew,
		const PMReal& theRotation, svg_frametype theType);

	// Works out the final geometry; only the first call does anything.
	void calculate();
	PMRect_ get_bbox();
	std::vector<PMPoint> get_points();
	// "rotate(r,cx,cy)", a blank, "skewX(s)" as far as they are not 0; empty
	// when both are 0.
	cstring get_transformstr();
};

// A list of produced nodes; the caller owns them.
typedef std::vector<std::unique_ptr<XMLNode>> svgnodes;

class svgcoords {
public:
	std::vector<std::unique_ptr<svgframe>> frames;
	svgframe* currentFrame = nullptr;
	const svgoptions* bboxOptions = nullptr;
	const svgoptions* areaOptions = nullptr;
	UIDRef textModelRef;

	svgcoords() = default;
	svgcoords(const svgcoords&) = delete;
	svgcoords& operator=(const svgcoords&) = delete;

	svgcoords* reset();
	// Borrowed, not copied.
	svgcoords* set_options(const svgoptions* bboxOpts, const svgoptions* areaOpts);
	void add_frame(const UIDRef& frameRef, const PMRect_& innerbox, const PMPoint& center, const PMReal& skew,
		const PMReal& rotation, svg_frametype type);
	// To the frame added last; nothing before the first add_frame.
	void add_point(const PMPoint& p);
	// The left-top and right-bottom corner of one text line.
	void add_line(const PMPoint& p, const PMReal& width, const PMReal& height);
	// Moves the final geometry of every frame by (xoff, yoff).
	void add_offsets(double xoff, double yoff);
	svgnodes get_bboxes();
	svgnodes get_areas();
	// The nodes as XML text below a node named "-".
	cstring debug_bbox();
	cstring debug_area();
	// Both texts to the main log.
	void debug();

	// Collectors of text models, owned by the list.
	static std::vector<std::unique_ptr<svgcoords>> textparents;
	static svgcoords* get_parent(const UIDRef& textModelRef);
	static void clear_parents();
};

// "%.4f" in the C locale.
cstring svg_number(double v);
