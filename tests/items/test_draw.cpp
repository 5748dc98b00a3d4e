// Page items drawn into a kit page: transformations (pixel probes inside and
// outside), transparency groups and effect graphics states, process and spot
// colours with tints, line items, groups, the export gates, and one table over
// the stroke types of straight segments (marks counted in the content).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../pdfkit/kit_test_util.h"
#include "draw_test_util.h"
#include "document/cdocument.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/item_effects.h"
#include "items/strokes.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "styles/ccolor.h"

namespace {

// The drawing tests use a page of 300 x 300 points.
struct Doc : itemtest::Doc {
	Doc() : itemtest::Doc(300, 300) {}
};

// Makes a colour without a name, so no swatch is involved and the three values count as given. The
// fourth value has no meaning in RGB and stays 0.
ccolor* rgb(double r, double g, double b, PMIID iid) { return new ccolor(cstring(), "rgb", r, g, b, 0, iid); }

// An RGB rendering at 72 dpi (one pixel per point).
struct pixmap {
	int width = 0, height = 0;
	// Three bytes per pixel, red, green, blue, row by row from the top, without padding.
	std::vector<unsigned char> px;
	// The point must lie inside the picture. In a picture 300 wide, pixel 20, 100 starts at byte
	// (100 * 300 + 20) * 3 = 90060.
	const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * width + x) * 3]; }
	// Dark means an average below 128. A pure red, green or blue also counts as dark, since its
	// sum is 255 against the limit of 384; tests that tell colours apart read the channels through
	// at.
	bool dark(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2] < 3 * 128; }
	int gray(int x, int y) const { return (at(x, y)[0] + at(x, y)[1] + at(x, y)[2]) / 3; }
};

// Has pdftoppm turn page 1 into a binary PPM, which it names after the prefix with -1.ppm added,
// and reads that file back. The prefix must differ between renderings that are to be kept.
pixmap render(const std::string& pdf, const std::string& prefix)
{
	kittest::run_ok({ "pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf, prefix });
	pixmap m;
	std::ifstream in(prefix + "-1.ppm", std::ios::binary);
	std::string magic;
	int maxval = 0;
	in >> magic >> m.width >> m.height >> maxval;
	// One whitespace byte separates the header from the pixels. Left unread, it would shift the
	// whole picture by a byte and mix up the channels.
	in.get();
	EXPECT_EQ(magic, "P6");
	m.px.resize(static_cast<size_t>(m.width) * m.height * 3);
	in.read(reinterpret_cast<char*>(m.px.data()), static_cast<std::streamsize>(m.px.size()));
	return m;
}

using drawtest::count;
using drawtest::draw_page;
using drawtest::slurp;

}  // namespace

// Draws one black box per row and probes the rendering on both sides of the expected edges.
// Rotation, skew and mirroring work from the left top corner of the box, except that a negative y
// scale leaves the box in place.
TEST(DrawItem, TransformedFillsLandWhereTheirTransformsSay)
{
	struct Row {
		const char* name;
		PMRect_ box;
		double rotation, skew, sx, sy;
		// Pixels of the rendered page, y downward. For the skewed row, the depth 45 at y 95 moves
		// the row left by 45 * tan(30) = 26, so it covers x 24 to 124: 30 is inside and 140
		// outside.
		std::vector<std::pair<int, int>> inside, outside;
	};
	const std::vector<Row> rows = {
		{ "plain", PMRect_(20, 30, 120, 80), 0, 0, 1, 1, { { 70, 55 }, { 22, 32 }, { 118, 78 } },
			{ { 10, 10 }, { 130, 55 }, { 70, 90 } } },
		// 90 degrees counter-clockwise about the left top corner: x' = left + dy,
		// y' = top - dx.
		{ "rotated", PMRect_(150, 130, 250, 180), 90, 0, 1, 1, { { 175, 80 }, { 195, 35 } },
			{ { 200, 155 }, { 125, 180 }, { 175, 140 } } },
		// Skew(0, -30): rows move left by tan(30) times their depth.
		{ "skewed", PMRect_(50, 50, 150, 100), 0, 30, 1, 1, { { 30, 95 }, { 140, 52 } },
			{ { 140, 95 }, { 48, 52 } } },
		// Mirrored about its left edge.
		{ "flipped-x", PMRect_(150, 50, 250, 100), 0, 0, -1, 1, { { 100, 75 }, { 52, 75 } },
			{ { 200, 75 }, { 160, 75 } } },
		// Mirrored about its top edge and dropped by nothing: it stays in its
		// own box.
		{ "flipped-y", PMRect_(50, 150, 150, 200), 0, 0, 1, -1, { { 100, 175 }, { 100, 152 } },
			{ { 100, 125 }, { 100, 205 } } },
	};
	kittest::tempdir dir;
	for (const Row& r : rows) {
		// A new document per row keeps the items of earlier rows out of the result.
		Doc doc;
		chierarchy* it = doc.item(100, r.box);
		it->fRotation = r.rotation;
		it->fSkew = r.skew;
		it->fScaling = PMPoint(r.sx, r.sy);
		it->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
		std::string pdf = draw_page(dir, std::string(r.name) + ".pdf",
			[&](PDF* p) { EXPECT_EQ(it->export_(p, cdocobject::kExport, true), 0); });
		// The mark set for the time of an export has to be gone afterwards, also on a transformed
		// item.
		EXPECT_FALSE(it->fIsInExport);
		pixmap m = render(pdf, dir.file(r.name));
		for (auto [x, y] : r.inside)
			EXPECT_TRUE(m.dark(x, y)) << r.name << " inside " << x << "," << y;
		for (auto [x, y] : r.outside)
			EXPECT_FALSE(m.dark(x, y)) << r.name << " outside " << x << "," << y;
	}
}

// Checks the order of the matrices in the page content, because the same matrices in another order
// would put the item elsewhere.
TEST(DrawItem, TransformOperatorsInOrder)
{
	Doc doc;
	chierarchy* it = doc.item(100, PMRect_(10, 20, 110, 70));
	// At 90 and 45 degrees the sine and the tangent are 1, so the matrices come out as short
	// numbers that can be searched for as text.
	it->fRotation = 90;
	it->fSkew = 45;
	it->fShapeType = "Poly";
	it->fScaling = PMPoint(2, 0.5);
	it->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
	kittest::tempdir dir;
	std::string body = slurp(draw_page(dir, "order.pdf", [&](PDF* p) { it->export_(p, cdocobject::kExport, true); }));
	// translate, rotate, skew(0, -45), scale, translate back.
	size_t a = body.find("1 0 0 1 10 20 cm");
	size_t b = body.find("0 -1 1 0 0 0 cm");  // counter-clockwise on the page
	size_t c = body.find("1 0 -1 1 0 0 cm");
	size_t d = body.find("2 0 0 0.5 0 0 cm");
	size_t e = body.find("1 0 0 1 -10 -20 cm");
	// A failed search gives npos, the largest size_t. With a found, the rising chain below and the
	// last check on e together prove that all five matrices are present.
	ASSERT_NE(a, std::string::npos);
	EXPECT_LT(a, b);
	EXPECT_LT(b, c);
	EXPECT_LT(c, d);
	EXPECT_LT(d, e);
	EXPECT_NE(e, std::string::npos);

	// A "Poly" item with the stored scale (0, 1) counts as unscaled.
	Doc doc2;
	chierarchy* poly = doc2.item(100, PMRect_(10, 20, 110, 70));
	poly->fShapeType = "Poly";
	// Taken literally, an x scale of 0 would squeeze the item to no width. The missing first
	// translation shows that no transformation is written at all.
	poly->fScaling = PMPoint(0, 1);
	poly->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
	body = slurp(draw_page(dir, "poly.pdf", [&](PDF* p) { poly->export_(p, cdocobject::kExport, true); }));
	EXPECT_EQ(body.find("1 0 0 1 10 20 cm"), std::string::npos);
}

// Looks at the result from two sides: the content text shows the graphics state and the group
// flags, and the rendered grey shows that they take effect on the page.
TEST(DrawItem, OpacityBlendAndKnockoutMakeTransparencyGroups)
{
	struct Row {
		const char* name;
		std::vector<std::pair<PMIID, double>> props;
		// Parts of the text that must or must not occur. The short "/ca 0" rules out any fill
		// opacity below 1, such as 0.5, while the longer form rules out just that value.
		std::vector<std::string> present, absent;
		int gray;  // expected gray of a black fill, -1 unchecked
	};
	const std::vector<Row> rows = {
		{ "half", { { IID_IFRAMEOPACITY, 0.5 } }, { "/ca 0.5", "/CA 0.5", "/S /Transparency", "/I true", "/K false" },
			{}, 127 },
		{ "multiply-knockout", { { IID_IBLENDMODE, 1 }, { IID_IKNOCKOUT, 1 } },
			{ "/BM /Multiply", "/K true", "/I false" }, { "/ca 0.5" }, 0 },
		{ "isolated", { { IID_IISOLATION, 1 } }, { "/I true", "/K false" }, { "/ca 0" }, 0 },
		{ "plain", {}, {}, { "/Group", "/BM /Multiply" }, 0 },
	};
	kittest::tempdir dir;
	for (const Row& r : rows) {
		Doc doc;
		chierarchy* it = doc.item(100, PMRect_(20, 20, 120, 120));
		it->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
		for (auto [iid, v] : r.props) {
			// The opacity is stored as a real property and the other effects as integers, so the
			// kind of object depends on the id.
			if (iid == IID_IFRAMEOPACITY)
				it->add_property(new crealval(v, iid));
			else
				it->add_property(new cint32val(static_cast<long>(v), iid));
		}
		std::string pdf = draw_page(dir, std::string(r.name) + ".pdf",
			[&](PDF* p) { EXPECT_EQ(it->export_(p, cdocobject::kExport, true), 0); });
		std::string body = slurp(pdf);
		for (const std::string& s : r.present)
			EXPECT_NE(body.find(s), std::string::npos) << r.name << ": " << s;
		for (const std::string& s : r.absent)
			EXPECT_EQ(body.find(s), std::string::npos) << r.name << ": " << s;
		pixmap m = render(pdf, dir.file(r.name));
		// Black at opacity 0.5 over white paper gives about 127. Multiplying black with white
		// stays at 0, so that row checks just that the blend mode does no harm.
		EXPECT_NEAR(m.gray(70, 70), r.gray, 3) << r.name;
		// A point outside the box has to stay paper white, so the group paints nothing beyond its
		// item.
		EXPECT_GT(m.gray(150, 150), 250) << r.name;
	}
}

// Puts a tinted spot fill and a tinted CMYK fill on one page and checks that neither is converted:
// first in the content text, then by the inks and separations that Ghostscript finds.
TEST(DrawItem, ProcessAndSpotColoursKeepTheirSpaces)
{
	kittest::tempdir dir;
	Doc doc;
	// A spot swatch of the document and a fill colour bound to it.
	doc.d->fColors.insert(new ccolor(UIDRef(doc.db(), UID(900)), "Brand Orange", "cmyk", false, 0, 0.5, 1, 0, IID_ICOLOR));
	chierarchy* spot = doc.item(100, PMRect_(10, 10, 110, 110));
	// The values of this colour are all 0, so the orange can come just from the swatch that
	// fSwatchUID names.
	auto* fill = new ccolor(cstring("Brand Orange"), "cmyk", 0, 0, 0, 0, IID_IFILLCOLOR);
	fill->fSwatchUID = UID(900);
	spot->add_property(fill);
	spot->add_property(new crealval(0.4, IID_ICOLORTINT));
	chierarchy* cmyk = doc.item(101, PMRect_(150, 10, 250, 110));
	cmyk->add_property(new ccolor(cstring(), "cmyk", 0, 1, 0, 0, IID_IFILLCOLOR));
	// Read as 50 percent, it turns magenta 1 into 0.5, which gives the "0 0.5 0 0 k" expected
	// below.
	cmyk->add_property(new crealval(50, IID_ICOLORTINT));  // above 1: a percentage
	std::string pdf = draw_page(dir, "colours.pdf", [&](PDF* p) {
		EXPECT_EQ(spot->export_(p, cdocobject::kExport, true), 0);
		EXPECT_EQ(cmyk->export_(p, cdocobject::kExport, true), 0);
	});
	std::string body = slurp(pdf);
	// In a PDF name a space is written as #20.
	EXPECT_NE(body.find("/Separation /Brand#20Orange /DeviceCMYK"), std::string::npos);
	EXPECT_NE(body.find("0.4 scn"), std::string::npos);
	EXPECT_NE(body.find("0 0.5 0 0 k"), std::string::npos);
	// The operator rg sets an RGB fill, so its absence shows that neither fill went through RGB.
	EXPECT_EQ(body.find(" rg\n"), std::string::npos);

	std::string ink = kittest::run_ok({ "gs", "-q", "-o", "-", "-sDEVICE=inkcov", pdf });
	std::istringstream is(ink);
	double c = -1, m = -1, y = -1, k = -1;
	is >> c >> m >> y >> k;
	EXPECT_NEAR(c, 0, 1e-4);
	EXPECT_GT(m, 0.01);
	EXPECT_NEAR(k, 0, 1e-4);

	// The tiffsep device writes a file of its own for each spot colour, with the name in brackets.
	// Had the spot been turned into CMYK, that file would not exist.
	std::string sep = dir.file("sep.tif");
	kittest::run_ok({ "gs", "-q", "-o", sep, "-sDEVICE=tiffsep", pdf });
	EXPECT_TRUE(std::filesystem::exists(dir.file("sep(Brand Orange).tif")));
}

// The failing calls come first and the painting ones after them, all on one page, so that both the
// return values and the colours that reach the content can be checked.
TEST(DrawItem, SetColorResults)
{
	kittest::tempdir dir;
	Doc doc;
	doc.d->fColors.insert(new ccolor(UIDRef(doc.db(), UID(900)), "Swatch", "rgb", true, 0, 0, 1, 0, IID_ICOLOR));
	// The name decides, not the values: this colour holds red, yet set_color sets white and still
	// answers -1.
	ccolor none(cstring("None"), "rgb", 1, 0, 0, 0, IID_IFILLCOLOR);
	ccolor bound(cstring("Swatch"), "rgb", 1, 0, 0, 0, IID_IFILLCOLOR);
	// The link to the swatch outweighs the colour's own red, so the stroke comes out as the
	// swatch's blue, 0 0 1.
	bound.fSwatchUID = UID(900);
	// A component of 2 lies outside the range 0 to 1 and makes the colour unusable.
	ccolor invalid(cstring(), "rgb", 2, 0, 0, 0, IID_IFILLCOLOR);
	ccolor gray(cstring(), "rgb", 0.5, 0.5, 0.5, 0, IID_IFILLCOLOR);
	std::string body = slurp(draw_page(dir, "set.pdf", [&](PDF* p) {
		EXPECT_EQ(chierarchy::set_color(nullptr, doc.db(), &gray, -1, "fill"), -1);
		EXPECT_EQ(chierarchy::set_color(p, doc.db(), nullptr, -1, "fill"), -1);
		EXPECT_EQ(chierarchy::set_color(p, doc.db(), &invalid, -1, "fill"), -1);
		EXPECT_EQ(chierarchy::set_color(p, nullptr, &gray, -1, "fill"), -1);
		EXPECT_EQ(chierarchy::set_color(p, doc.db(), &none, -1, "fill"), -1);
		PDF_rect(p, 0, 10, 10, 10);
		PDF_fill(p);
		EXPECT_EQ(chierarchy::set_color(p, doc.db(), &bound, -1, "stroke"), 0);
		PDF_moveto(p, 0, 0);
		PDF_lineto(p, 10, 10);
		PDF_stroke(p);
		// The tint mixes towards white: 1 - (1 - 0.5) * 0.5 = 0.75 for each component. The calls
		// with -1 use no tint.
		EXPECT_EQ(chierarchy::set_color(p, doc.db(), &gray, 0.5, "fill"), 0);
		PDF_rect(p, 20, 10, 10, 10);
		PDF_fill(p);
	}));
	EXPECT_NE(body.find("1 g\n"), std::string::npos);            // "None" sets white
	EXPECT_NE(body.find("0 0 1 RG\n"), std::string::npos);       // the swatch's values
	EXPECT_NE(body.find("0.75 0.75 0.75 rg\n"), std::string::npos);  // tint towards paper
}

// Two steps are tested apart: get_effects collects the values that count for one kind of drawing,
// and the option functions turn such a set into text.
TEST(DrawItem, EffectsPerTypeAndTheirOptions)
{
	Doc doc;
	struct Row {
		std::vector<std::pair<PMIID, double>> props;
		chierarchy::EffectType type;
		// With true, a value missing for the kind of drawing is taken from the whole item: a
		// stroke without its own opacity gets the frame's 0.5. With false it stays -1. A value of
		// the kind's own wins in both cases.
		bool combine;
		double opacity;
		// Here -1 means not set, which differs from 0: overprint 0 would be a value, and blend
		// mode 0 is Normal.
		long blend, overprint, knockout;
	};
	const std::vector<Row> rows = {
		{ { { IID_IFRAMEOPACITY, 0.5 }, { IID_ISTROKEOPACITY, 0.8 } }, chierarchy::kStrokeEffects, false, 0.8, -1,
			-1, -1 },
		{ { { IID_IFRAMEOPACITY, 0.5 }, { IID_ISTROKEOPACITY, 0.8 } }, chierarchy::kStrokeEffects, true, 0.8, -1, -1,
			-1 },
		{ { { IID_ISTROKEOPACITY, 0.8 }, { IID_IFRAMEOPACITY, 0.5 } }, chierarchy::kStrokeEffects, true, 0.8, -1, -1,
			-1 },
		{ { { IID_IFRAMEOPACITY, 0.5 } }, chierarchy::kStrokeEffects, true, 0.5, -1, -1, -1 },
		{ { { IID_IFRAMEOPACITY, 0.5 } }, chierarchy::kStrokeEffects, false, -1, -1, -1, -1 },
		{ { { IID_IBLENDMODE, 3 }, { IID_IBLENDMODE_FACE, 1 }, { IID_IOVERPRINT_FILL, 1 } }, chierarchy::kFillEffects,
			false, -1, 1, 1, -1 },
		{ { { IID_IBLENDMODE, 3 }, { IID_IKNOCKOUT, 1 }, { IID_IOVERPRINT_FILL, 1 } }, chierarchy::kObjectEffects,
			true, -1, 3, -1, 1 },
		{ { { IID_ITEXTOPACITY, 0.2 }, { IID_IBLENDMODE_TEXT, 2 } }, chierarchy::kContentEffects, false, 0.2, 2, -1,
			-1 },
		// The values of the other kinds of drawing do not count.
		{ { { IID_ISTROKEOPACITY, 0.8 }, { IID_IBLENDMODE_TEXT, 2 }, { IID_IOVERPRINT_STROKE, 1 } },
			chierarchy::kFillEffects, true, -1, -1, -1, -1 },
		{ { { IID_IOVERPRINT_TEXT, 1 }, { IID_IOVERPRINT_STROKE, 0 } }, chierarchy::kContentEffects, false, -1, -1, 1,
			-1 },
	};
	long uid = 100;
	for (const Row& r : rows) {
		chierarchy* it = doc.item(uid++, PMRect_(0, 0, 10, 10));
		for (auto [iid, v] : r.props) {
			if (iid == IID_IFRAMEOPACITY || iid == IID_ISTROKEOPACITY || iid == IID_ITEXTOPACITY)
				it->fProperties.insert(new crealval(v, iid), kNoPosition, true);
			else
				it->fProperties.insert(new cint32val(static_cast<long>(v), iid), kNoPosition, true);
		}
		// Made anew for each row, so that a value found for one item cannot pass for a result of
		// the next.
		chierarchy::effects e;
		EXPECT_EQ(it->get_effects(r.type, r.combine, e), 0);
		EXPECT_NEAR(ToDouble(e.opacity), r.opacity, 1e-9) << uid;
		EXPECT_EQ(e.blendmode, r.blend) << uid;
		EXPECT_EQ(e.overprint, r.overprint) << uid;
		EXPECT_EQ(e.knockout, r.knockout) << uid;
	}

	chierarchy::effects e;
	// Knockout and isolation come out as opposites when a group is written: knockout 1 gives
	// isolated=false, while opacity 0.3 without knockout gives isolated=true further down.
	e.knockout = 1;
	EXPECT_EQ(std::string(template_effects_options(e)), "topdown=true transparencygroup={ knockout=true isolated=false}");
	EXPECT_EQ(std::string(template_effects_options(chierarchy::effects())), "topdown=true");
	// Without this the knockout set above would still show in the options of the next case.
	e.clear();
	e.opacity = 0.3;
	e.blendmode = 0;
	EXPECT_EQ(std::string(stroke_effects_options(e)), "opacityfill=0.300000 opacitystroke=0.300000 blendmode=Normal");
	EXPECT_EQ(std::string(fill_effects_options(e)), "opacityfill=0.300000 blendmode=Normal");
	EXPECT_EQ(std::string(template_effects_options(e)), "topdown=true transparencygroup={ knockout=false isolated=true}");
	e.clear();
	// The spaces at both ends belong to the expected text. The stroke options begin with the fill
	// options and add their own part, which is where the two spaces in a row come from.
	e.overprint = 1;
	EXPECT_EQ(std::string(fill_effects_options(e)), " overprintmode=1 overprintfill=true ");
	EXPECT_EQ(std::string(stroke_effects_options(e)), " overprintmode=1 overprintfill=true  overprintstroke=true ");
	EXPECT_EQ(std::string(placement_effects_options(chierarchy::effects())), "");
	e.clear();
	e.blendmode = 0;
	EXPECT_EQ(std::string(fill_effects_options(e)), "");  // mode 0 alone asks for no state

	// Numbers outside the known modes, here 16 and -3, fall back to Normal instead of failing.
	const std::vector<std::pair<long, const char*>> blends = { { 0, "Normal" }, { 1, "Multiply" }, { 4, "SoftLight" },
		{ 5, "HardLight" }, { 8, "Darken" }, { 15, "Luminosity" }, { 16, "Normal" }, { -3, "Normal" } };
	for (auto [mode, name] : blends)
		EXPECT_EQ(std::string(blendmode_option(mode)), std::string("blendmode=") + name) << mode;
}

// Checks the dash and gap lengths without drawing. The lengths are adjusted so that the pattern
// fits the segment, which is why they depend on its length as well as on the weight.
TEST(DrawItem, DashArithmetic)
{
	struct Row {
		const char* type;
		double w, len;
		// True means the segment ends on a dash, false that it ends on a gap. A length of 100 is
		// cut into 7 equal parts in the first case, 4 dashes and 3 gaps, and into 8 parts of 12.5
		// in the second.
		bool full;
		double dash1, dash2;
	};
	const std::vector<Row> rows = {
		{ "dashed", 1, 100, true, 100.0 / 7, 100.0 / 7 },
		{ "dashed", 1, 100, false, 12.5, 12.5 },
		{ "solid", 3, 100, true, 1, 1 },
		{ "dotted-unknown", 3, 100, true, 1, 1 },
		// dash_long: 2 and 2 stretched to whole pairs.
		{ "dash_long", 1, 10, true, 2, 2 },
		// Too short for a pair without a closing dash: the pattern stays.
		{ "dash_long", 1, 3, false, 2, 2 },
	};
	for (const Row& r : rows) {
		// Solid and unknown types answer 1 and 1, so these zeros also show that the call always
		// fills in both lengths.
		double d1 = 0, d2 = 0;
		chierarchy::get_dashes(d1, d2, r.type, r.w, r.len, r.full);
		EXPECT_NEAR(d1, r.dash1, 1e-9) << r.type << " " << r.len;
		EXPECT_NEAR(d2, r.dash2, 1e-9) << r.type << " " << r.len;
		EXPECT_GE(d1, 0);
		EXPECT_GE(d2, 0);
	}
	// dash3x2 with weight 23.5: n = trunc(1000 / 2.6 / 23.5) = 16, minus 2 =
	// 14, made odd: 15 dashes of 1.2 d and gaps of 0.8 d before stretching.
	double d1 = 0, d2 = 0;
	chierarchy::get_dashes(d1, d2, "dash3x2", 23.5, 1000, true);
	// The 15 parts give d = 66.67, so a dash starts at 80 and a gap at 53.33.
	const double d = 1000.0 / 15;
	// After the closing dash of 80, 920 is left for pairs of 133.33: 6 whole ones fit.
	const double k = std::floor((1000 - 1.2 * d) / (2 * d));
	// The 120 left over is shared by 7 dashes and 6 gaps, 9.23 each. The dash becomes 89.23 and
	// the gap 62.56, and 6 pairs and one dash fill 1000 exactly.
	const double r = (1000 - k * 2 * d - 1.2 * d) / (2 * k + 1);
	EXPECT_NEAR(d1, 1.2 * d + r, 1e-9);
	EXPECT_NEAR(d2, 0.8 * d + r, 1e-9);
	// Every segment ends on a dash when full: k pairs and one dash fill it.
	for (const char* t : { "dashed", "dash4x4", "dash3x2", "dash_long" }) {
		for (double len : { 37.0, 100.0, 523.0 }) {
			chierarchy::get_dashes(d1, d2, t, 2, len, true);
			// Take the closing dash away and the rest must be whole pairs. In the first row of the
			// table above, (100 - 14.2857) / 28.5714 = 3.
			const double pairs = (len - d1) / (d1 + d2);
			EXPECT_NEAR(pairs, std::round(pairs), 1e-6) << t << " " << len;
		}
	}
}

// Draws the same segment with each type and counts what reaches the content. Letter case and the
// prefix CANNED do not matter for the dashed type, and an unknown name is drawn as a solid line.
TEST(DrawItem, StrokeTypesTable)
{
	struct Row {
		const char* type;
		double w;
		bool gap;
		// Lines and dashes are stroked, one S per parallel line, while dots are filled shapes, one
		// f per dot. The counts thus tell the two ways of drawing apart.
		size_t strokes, fills;
		std::vector<std::string> present;
	};
	// A horizontal 100 pt segment at y 100 from x 20.
	const std::vector<Row> rows = {
		{ "solid", 4, false, 1, 0, { "4 w\n" } },
		{ "Dashed", 1, false, 1, 0, { "[14.2857 14.2857] 0 d" } },
		{ "CANNEDdashed", 1, false, 1, 0, { "[14.2857 14.2857] 0 d" } },
		{ "dash4x4", 2, false, 1, 0, { "] 0 d" } },
		{ "dash3x2", 2, false, 1, 0, { "] 0 d" } },
		{ "dash_long", 2, false, 1, 0, { "] 0 d" } },
		// L = 104, m = 26: 9 dots of which the inner 7 are drawn.
		{ "dot", 4, false, 0, 7, {} },
		// s = 2: 13 dots, the inner 11 drawn.
		{ "japanesedots", 4, false, 0, 11, {} },
		{ "thinthin", 6, false, 2, 0, { "20 97.5 m\n", "20 102.5 m\n" } },
		{ "triple", 6, false, 3, 0, { "20 100 m\n" } },
		{ "thinthickthin", 9, false, 3, 0, { "2.5714 w\n" } },
		{ "thickthinthick", 7, false, 3, 0, { "2 w\n" } },
		{ "thickthick", 6, false, 2, 0, { "2 w\n", "20 98 m\n" } },
		// Rotation 0: the thick line (W/2) on the first (upper) side.
		{ "thickthin", 6, false, 2, 0, { "3 w\n", "20 98.5 m\n", "20 102.5 m\n" } },
		{ "thinthick", 6, false, 2, 0, { "20 97.5 m\n", "20 101.5 m\n" } },
		{ "no-such-type", 3, false, 1, 0, { "3 w\n" } },
		// A gap colour lies under patterns, never under solid strokes.
		{ "dashed", 2, true, 2, 0, { "1 0 0 RG\n" } },
		{ "solid", 2, true, 1, 0, {} },
	};
	kittest::tempdir dir;
	Doc doc;
	// The stroke style is given the addresses of these colours, so they have to live until the
	// drawing is done.
	ccolor black(cstring(), "rgb", 0, 0, 0, 0, IID_ISTROKECOLOR);
	ccolor red(cstring(), "rgb", 1, 0, 0, 0, IID_ISTROKEGAPCOLOR);
	int n = 0;
	for (const Row& r : rows) {
		std::string body = slurp(draw_page(dir, "s" + std::to_string(n++) + ".pdf", [&](PDF* p) {
			EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(20, 100), PMPoint(120, 100), 1, 0, doc.db(),
				stroke_style(r.w, r.type, &black, -1, r.gap ? &red : nullptr), true, true),
				0);
		}));
		// The line breaks on both sides keep the letters from matching inside other operators or
		// names.
		EXPECT_EQ(count(body, "\nS\n"), r.strokes) << r.type;
		EXPECT_EQ(count(body, "\nf\n"), r.fills) << r.type;
		for (const std::string& s : r.present)
			EXPECT_NE(body.find(s), std::string::npos) << r.type << ": " << s;
		// Red belongs to the gap colour alone, so a row without a gap must not set it. For the
		// solid row with a gap, the count of one stroke shows that nothing lies under the line.
		if (!r.gap) {
			EXPECT_EQ(body.find("1 0 0 RG"), std::string::npos) << r.type;
		}
	}
}

// Covers segments that have little or nothing to draw. Having nothing to draw is a success and
// answers 0; a missing PDF is an error and answers -1.
TEST(DrawItem, StrokeSegmentEdges)
{
	kittest::tempdir dir;
	Doc doc;
	ccolor black(cstring(), "rgb", 0, 0, 0, 0, IID_ISTROKECOLOR);
	// The name is matched without regard to case, and the red values stay unused.
	ccolor none(cstring("NONE"), "rgb", 1, 0, 0, 0, IID_ISTROKECOLOR);
	ccolor red(cstring(), "rgb", 1, 0, 0, 0, IID_ISTROKEGAPCOLOR);
	EXPECT_EQ(chierarchy::draw_stroke_line(nullptr, PMPoint(0, 0), PMPoint(10, 0), 1, 0, doc.db(),
		stroke_style(1, "solid", &black, -1), true, true),
		-1);
	std::string body = slurp(draw_page(dir, "edges.pdf", [&](PDF* p) {
		// Zero weight and zero length draw nothing.
		EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(0, 0), PMPoint(10, 0), 1, 0, doc.db(),
			stroke_style(0, "solid", &black, -1), true, true),
			0);
		EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(5, 5), PMPoint(5, 5), 1, 0, doc.db(),
			stroke_style(2, "solid", &black, -1), true, true),
			0);
		// A "none" colour draws only the gap.
		EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(0, 50), PMPoint(100, 50), 1, 0, doc.db(),
			stroke_style(2, "dashed", &none, -1, &red), true, true),
			0);
		// A dot segment of 1.5 W: one dot at each end.
		EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(200, 200), PMPoint(206, 200), 1, 0, doc.db(),
			stroke_style(4, "dot", &black, -1).ends("round", "bevel", -1), true, true),
			0);
		// Unknown cap and join names are left out instead of failing.
		EXPECT_EQ(chierarchy::draw_stroke_line(p, PMPoint(0, 150), PMPoint(100, 150), 1, 0, doc.db(),
			stroke_style(2, "solid", &black, -1).ends("kRoundCap", "odd", 4), true, true),
			0);
	}));
	// All the calls above share one page, so the counts are sums: the gap under the "none" colour
	// and the solid line make two strokes, and the dots at the two ends make two fills. Zero
	// weight and zero length add nothing.
	EXPECT_EQ(count(body, "\nS\n"), 2u);
	EXPECT_EQ(count(body, "\nf\n"), 2u);
	EXPECT_NE(body.find("1 0 0 RG\n"), std::string::npos);
	EXPECT_NE(body.find("4 M\n"), std::string::npos);
	// The unknown cap name must not end up as a round cap, which would be written as 1 J after the
	// stroke colour.
	EXPECT_EQ(body.find("0 0 0 RG\n1 J"), std::string::npos);

	// Dots of a right-to-left segment lie between its ends, from the first.
	pixmap m = render(draw_page(dir, "dots.pdf", [&](PDF* p) {
		chierarchy::draw_stroke_line(p, PMPoint(220, 100), PMPoint(20, 100), 1, 0, doc.db(),
			stroke_style(6, "dot", &black, -1), true, false);
	}), dir.file("dots"));
	// The last argument is false in this call, and the dots on both end points are expected. The
	// light probes lie past the ends, where dots would land if they ran in the wrong direction.
	EXPECT_TRUE(m.dark(220, 100));
	EXPECT_TRUE(m.dark(20, 100));
	EXPECT_FALSE(m.dark(240, 100));
	EXPECT_FALSE(m.dark(10, 100));
}

TEST(DrawItem, LineItemsAndTheirEndPoints)
{
	struct Row {
		// The first letter is l or r and the second t or b. Together they name the box corner
		// where the line starts; it ends at the opposite corner.
		const char* origin;
		// A negative value swaps left and right for both ends: "lt" with -1 runs from 120 30 to 20
		// 80, the same as "rt" with 1.
		double sx;
		const char* from;
		const char* to;
	};
	// Box (20, 30) to (120, 80); a negative x scale flips the product.
	const std::vector<Row> rows = {
		{ "lt", 1, "20 30 m\n", "120 80 l\n" },
		{ "lt", -1, "120 30 m\n", "20 80 l\n" },
		{ "lb", 1, "20 80 m\n", "120 30 l\n" },
		{ "rt", 1, "120 30 m\n", "20 80 l\n" },
		{ "rb", 1, "120 80 m\n", "20 30 l\n" },
		{ "rb", -1, "20 80 m\n", "120 30 l\n" },
	};
	kittest::tempdir dir;
	int n = 0;
	for (const Row& r : rows) {
		Doc doc;
		chierarchy* it = doc.item(100, PMRect_(20, 30, 120, 80));
		it->fShapeType = "Line";
		it->fOrigin = r.origin;
		it->fScaling = PMPoint(r.sx, 1);
		// Both the type and the weight have to be present for the item to be drawn as a line; the
		// last part of this test leaves them out.
		it->add_property(new cstringval("solid", IID_ISTROKETYPE));
		it->add_property(new crealval(2, IID_ISTROKEWIDTH));
		it->add_property(rgb(0, 0, 0, IID_ISTROKECOLOR));
		it->add_property(rgb(1, 0, 0, IID_IFILLCOLOR));  // a line draws no fill
		std::string body = slurp(draw_page(dir, "l" + std::to_string(n++) + ".pdf",
			[&](PDF* p) { EXPECT_EQ(it->export_(p, cdocobject::kExport, true), 0); }));
		size_t a = body.find(r.from);
		EXPECT_NE(a, std::string::npos) << r.origin << r.sx;
		// The end point has to follow directly after the start, so the two belong to one segment
		// and not to different paths.
		EXPECT_EQ(body.find(r.to), a + std::string(r.from).size()) << r.origin << r.sx;
		EXPECT_EQ(count(body, "\nf\n"), 0u) << r.origin;
		EXPECT_EQ(count(body, "\nS\n"), 1u) << r.origin;
	}

	// Without a weight or a type the line is no line: its fill fills the box.
	Doc doc;
	chierarchy* it = doc.item(100, PMRect_(20, 30, 120, 80));
	it->fShapeType = "Line";
	it->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
	std::string body = slurp(draw_page(dir, "noline.pdf", [&](PDF* p) { it->export_(p, cdocobject::kExport, true); }));
	EXPECT_EQ(count(body, "\nS\n"), 0u);
	EXPECT_EQ(count(body, "\nf\n"), 1u);
}

// Exports a group with two overlapping members, then items that must draw nothing, all on one
// page, and checks what is left in the content and in the rendering.
TEST(DrawItem, GroupsGatesAndPasses)
{
	kittest::tempdir dir;
	Doc doc;
	chierarchy* group = doc.item(100, PMRect_(0, 0, 300, 300));
	group->fGroupData = new cgroup(UIDRef(doc.db(), UID(101)), group);
	group->add_property(rgb(0, 0, 1, IID_IFILLCOLOR));  // a group draws no fill
	chierarchy* a = doc.item(102, PMRect_(10, 10, 60, 60));
	a->add_property(rgb(1, 0, 0, IID_IFILLCOLOR));
	chierarchy* b = doc.item(103, PMRect_(40, 40, 90, 90));
	b->add_property(rgb(0, 1, 0, IID_IFILLCOLOR));
	// The order of adding is the order of drawing, so the later member lies on top where the two
	// overlap, from 40 to 60.
	group->fGroupData->add_child(a);
	group->fGroupData->add_child(b);
	chierarchy* hidden = doc.item(104, PMRect_(200, 200, 250, 250));
	hidden->add_property(rgb(0, 0, 0, IID_IFILLCOLOR));
	hidden->add_property(new cint32val(0, IID_IVISIBLE));

	std::string pdf = draw_page(dir, "group.pdf", [&](PDF* p) {
		EXPECT_EQ(group->export_(p, cdocobject::kExport, true), 0);
		EXPECT_EQ(hidden->export_(p, cdocobject::kExport, true), 0);
		// Neither the blind pass nor the one after the export may paint. Both answer 0, so just
		// the fill count below would show a second copy of this item.
		EXPECT_EQ(a->export_(p, cdocobject::kExportBlind, true), 0);
		EXPECT_EQ(a->export_(p, cdocobject::kExportDone, true), 0);
	});
	EXPECT_EQ(a->export_(nullptr, cdocobject::kExport, true), -1);
	EXPECT_FALSE(group->fIsInExport);
	std::string body = slurp(pdf);
	// One fill for each member. The group's own blue, the hidden item and the two extra passes of
	// the first member add none.
	EXPECT_EQ(count(body, "\nf\n"), 2u);
	EXPECT_EQ(body.find("0 0 1 rg"), std::string::npos);
	pixmap m = render(pdf, dir.file("group"));
	EXPECT_GT(m.at(20, 20)[0], 200);  // red member
	EXPECT_LT(m.at(20, 20)[1], 50);
	// This point lies in both members, so green with no red proves that the second one covers the
	// first.
	EXPECT_GT(m.at(50, 50)[1], 200);  // green member drawn over it
	EXPECT_LT(m.at(50, 50)[0], 50);
	EXPECT_GT(m.gray(225, 225), 250);  // the hidden item

	// An item without a parent draws nothing and answers -1.
	chierarchy* orphan = new chierarchy(UIDRef(doc.db(), UID(200)), nullptr, PMRect_(0, 0, 10, 10));
	draw_page(dir, "orphan.pdf", [&](PDF* p) { EXPECT_EQ(orphan->export_(p, cdocobject::kExport, true), -1); });
	// The item was made without a parent that could hold it, so the test frees it itself.
	delete orphan;
}
