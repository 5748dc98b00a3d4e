// Colours: the PDF kit colour texts of gray, RGB, CMYK, Lab and spot colours
// at tints on the three scales, "none", tagged-text colour definitions read
// and written back, CSS texts, binding to swatches (tint swatches included),
// copying into another document, and one page through the kit whose spot ink
// keeps its real name (checked with qpdf and ghostscript).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/item_doc.h"
#include "../pdfkit/kit_test_util.h"
#include "base/optquote.h"
#include "pdfkit/pdf_api.h"
#include "styles/ccolor.h"

namespace {

using itemtest::Doc;

// A kit document open on a page, deleted (unfinished) at the end.
struct KitDoc {
	kittest::tempdir dir;
	PDF* p = PDF_new();
	KitDoc()
	{
		PDF_begin_document(p, dir.file("c.pdf").c_str(), 0, "");
		PDF_begin_page_ext(p, 100, 100, "topdown=true");
	}
	~KitDoc() { PDF_delete(p); }
};

// The values of a free colour: name, space, process flag, components, own tint.
struct Spec {
	const char* name;
	const char* space;
	bool process;
	double a, b, c, d;
	double own = -1;
};

std::unique_ptr<ccolor> make(const Spec& s)
{
	auto col = std::make_unique<ccolor>(s.name, s.space, s.a, s.b, s.c, s.d, IID_IFILLCOLOR);
	col->isProcess = s.process;
	col->mytint = s.own;
	return col;
}

Spec free_color(const char* name, const char* space, bool process, double a, double b, double c, double d,
	double own = -1)
{
	return Spec{name, space, process, a, b, c, d, own};
}

}  // namespace

TEST(Colors, KitDefinitionsAtTintsOnThreeScales)
{
	const double kUndef = ccolor::kUndefTint;
	struct Case {
		Spec col;
		double tint;
		const char* want;
	} cases[] = {
		// gray: invalid colours, "##gray##" and "Black" print as gray by the tint
		{free_color("", "", true, 0, 0, 0, 0), -1, "gray 0.000000"},
		{free_color("", "", true, 0, 0, 0, 0), kUndef, "gray 0.000000"},
		{free_color("##undef##", "cmyk", true, 0, 0, 0, 1), 0.25, "gray 0.750000"},
		{free_color("##gray##", "", true, 0, 0, 0, 0), 40, "gray 0.600000"},
		{free_color("Black", "cmyk", false, 0, 0, 0, 1), 0.3, "gray 0.700000"},
		{free_color("Black", "cmyk", false, 0, 0, 0, 1), 150, "gray 0.000000"},
		// rgb: towards white
		{free_color("", "rgb", true, 0.2, 0.4, 1, 0), -1, "rgb 0.200000 0.400000 1.000000"},
		{free_color("", "rgb", true, 0.2, 0.4, 1, 0), 0.5, "rgb 0.600000 0.700000 1.000000"},
		{free_color("", "rgb", true, 0.2, 0.4, 1, 0), 50, "rgb 0.600000 0.700000 1.000000"},
		{free_color("", "rgb", true, 0.2, 0.4, 1, 0), kUndef, "rgb 0.200000 0.400000 1.000000"},
		// cmyk: scaled; the colour's own tint wins over the caller's
		{free_color("Red", "cmyk", true, 0, 1, 1, 0), 1, "cmyk 0.000000 1.000000 1.000000 0.000000"},
		{free_color("Red", "cmyk", true, 0, 1, 1, 0), 0.5, "cmyk 0.000000 0.500000 0.500000 0.000000"},
		{free_color("Red", "cmyk", true, 0, 1, 1, 0), 50, "cmyk 0.000000 0.500000 0.500000 0.000000"},
		{free_color("Red", "cmyk", true, 0, 1, 1, 0, 0.25), 1, "cmyk 0.000000 0.250000 0.250000 0.000000"},
		// lab: L towards 100, a and b towards 0
		{free_color("", "lab", true, 50, -20, 30, 0), 0.5, "lab 75.000000 -10.000000 15.000000"},
		{free_color("", "lab", true, 50, -20, 30, 0), -1, "lab 50.000000 -20.000000 30.000000"},
		// spot colours keep their ink names; the tint goes to the kit as is
		{free_color("Pantone 485 C/x#", "cmyk", false, 0, 0.95, 1, 0), 50, "spotname {Pantone 485 C/x#} 0.500000"},
		{free_color("Pantone 485 C/x#", "cmyk", false, 0, 0.95, 1, 0), 0.5, "spotname {Pantone 485 C/x#} 0.500000"},
		{free_color("Grün <0x00C4> 50%", "rgb", false, 0, 1, 0, 0), -1, "spotname {Grün Ä 50%} 1.000000"},
		{free_color("Gold", "lab", false, 80, 5, 70, 0, 0.3), 1, "spotname {Gold} 0.300000"},
		// "none" in any case
		{free_color("NONE", "cmyk", false, 0, 0, 0, 1), 1, "none"},
		{free_color("none", "rgb", true, 0, 0, 0, 0), 0.5, "none"},
	};
	KitDoc kit;
	for (const Case& c : cases)
		EXPECT_EQ(std::string(make(c.col)->get_definition(kit.p, c.tint, nullptr)), c.want)
			<< c.col.name << " " << c.col.space << " at " << c.tint;

	// Without a kit document a spot colour prints in its process values.
	EXPECT_EQ(std::string(make(cases[16].col)->get_definition(nullptr, 50, nullptr)),
		"cmyk 0.000000 0.475000 0.500000 0.000000");
	// An ink name that would unbalance the braces of the colour value goes
	// by the kit's handle.
	auto odd = make(free_color("Ink }{", "cmyk", false, 0, 0, 1, 0));
	const int handle = PDF_makespotcolor(kit.p, "Ink }{", 0);
	EXPECT_EQ(std::string(odd->get_definition(kit.p, 0.5, nullptr)), "spot " + std::to_string(handle) + " 0.500000");
	// Every text but "none" (which callers turn into no fill) is a colour
	// the kit takes.
	for (const Case& c : cases)
		if (std::string(c.want) != "none")
			PDF_set_graphics_option(kit.p, ("fillcolor=" + quoted_value(make(c.col)->get_definition(kit.p, c.tint, nullptr))).c_str());
	PDF_set_graphics_option(kit.p, ("fillcolor={" + odd->get_definition(kit.p, 1, nullptr) + "}").c_str());
}

TEST(Colors, OutputProfilesMakeIccBasedColours)
{
	Doc doc;
	doc.d->fIccHandleRGB = 0;
	auto rgb = make(free_color("", "rgb", true, 1, 0, 0, 0));
	auto cmyk = make(free_color("", "cmyk", true, 0, 1, 0, 0));
	EXPECT_EQ(std::string(rgb->get_definition(nullptr, 1, doc.db())), "iccbasedrgb 1.000000 0.000000 0.000000");
	EXPECT_EQ(std::string(cmyk->get_definition(nullptr, 1, doc.db())), "cmyk 0.000000 1.000000 0.000000 0.000000");
	doc.d->fIccHandleCMYK = 1;
	EXPECT_EQ(std::string(cmyk->get_definition(nullptr, 1, doc.db())),
		"iccbasedcmyk 0.000000 1.000000 0.000000 0.000000");
	cstring space, spot;
	double v[4];
	rgb->get_tinted_values(nullptr, doc.db(), 1, space, spot, v[0], v[1], v[2], v[3]);
	EXPECT_EQ(std::string(space), "iccbasedrgb");
}

TEST(Colors, TaggedTextDefinitionsReadAndWrittenBack)
{
	struct Case {
		const char* in;
		const char* space;
		bool process;
		const char* name;
		double c[4];
		const char* written;
	} cases[] = {
		{"COLOR\\:CMYK\\:Process\\:0\\,0\\,0\\,1", "cmyk", true, "", {0, 0, 0, 1},
			"COLOR\\:CMYK\\:Process\\:0.0000\\,0.0000\\,0.0000\\,1.0000"},
		{"COLOR:CMYK:Process:0,0.5,1,0", "cmyk", true, "", {0, 0.5, 1, 0},
			"COLOR\\:CMYK\\:Process\\:0.0000\\,0.5000\\,1.0000\\,0.0000"},
		{"COLOR:RGB:Process:1,0,0", "rgb", true, "", {1, 0, 0, 0},
			"COLOR\\:RGB\\:Process\\:1.0000\\,0.0000\\,0.0000\\,0.0000"},
		{"COLOR:LAB:Process:50,-20,30", "lab", true, "", {50, -20, 30, 0},
			"COLOR\\:LAB\\:Process\\:50.0000\\,-20.0000\\,30.0000\\,0.0000"},
		{"COLOR:RGB:Spot:1,0,0", "rgb", false, "COLOR:RGB:Spot:1,0,0", {1, 0, 0, 0}, "COLOR:RGB:Spot:1,0,0"},
		{"COLOR\\:CMYK\\:Spot\\:0\\,0.2\\,0\\,0", "cmyk", false, "COLOR:CMYK:Spot:0,0.2,0,0", {0, 0.2, 0, 0},
			"COLOR:CMYK:Spot:0,0.2,0,0"},
		{"Brand Blue", "", false, "Brand Blue", {0, 0, 0, 0}, "Brand Blue"},
	};
	for (const Case& c : cases) {
		ccolor col(nullptr, c.in, IID_IFONTCOLOR);
		EXPECT_EQ(std::string(col.colspace), c.space) << c.in;
		EXPECT_EQ(col.isProcess, c.process) << c.in;
		EXPECT_EQ(std::string(col.fName), c.name) << c.in;
		EXPECT_EQ(col.c1, c.c[0]) << c.in;
		EXPECT_EQ(col.c2, c.c[1]) << c.in;
		EXPECT_EQ(col.c3, c.c[2]) << c.in;
		EXPECT_EQ(col.c4, c.c[3]) << c.in;
		const cstring out = col.write(cproperty::kContent);
		EXPECT_EQ(std::string(out), c.written) << c.in;
		ccolor back(nullptr, out, IID_IFONTCOLOR);
		EXPECT_TRUE(back == col) << c.in;
		EXPECT_EQ(back.isProcess, col.isProcess) << c.in;
	}
	// A "Spot" definition makes a spot colour, a "Process" one does not.
	KitDoc kit;
	EXPECT_EQ(std::string(ccolor(nullptr, "COLOR:RGB:Spot:1,0,0", IID_IFONTCOLOR).get_definition(kit.p, 1, nullptr)),
		"spotname {COLOR:RGB:Spot:1,0,0} 1.000000");
	EXPECT_EQ(std::string(ccolor(nullptr, "COLOR:RGB:Process:1,0,0", IID_IFONTCOLOR).get_definition(kit.p, 1, nullptr)),
		"rgb 1.000000 0.000000 0.000000");
	// An unnamed colour has no ink: it is written (and read back) as process.
	auto unnamed = make(free_color("", "cmyk", false, 0, 1, 0, 0));
	EXPECT_EQ(std::string(unnamed->write(cproperty::kContent)), "COLOR\\:CMYK\\:Process\\:0.0000\\,1.0000\\,0.0000\\,0.0000");
	// "##undef##" makes any colour undefined.
	auto undef = make(free_color("Red", "cmyk", true, 0, 1, 1, 0, 0.5));
	undef->set_value("##undef##", UIDRef::gNull, -1);
	EXPECT_FALSE(undef->is_valid_color());
	EXPECT_EQ(undef->mytint, -1);
	EXPECT_EQ(std::string(undef->get_definition(nullptr, -1, nullptr)), "gray 0.000000");
}

TEST(Colors, TintsKeepTheirValueThroughTextAndSwatches)
{
	for (double f : {0.0, 0.004, 0.01, 0.015, 0.02, 0.333333, 0.5, 1.0}) {
		const double written = ccolor::tint_to_write(f);
		EXPECT_NEAR(ccolor::tint_fraction(std::stod(std::string(cstring(nullptr, "%f", written)))), f, 1e-6) << f;
	}
	EXPECT_EQ(ccolor::tint_to_write(0.5), 50);
	EXPECT_EQ(ccolor::tint_to_write(-1), -1);
	EXPECT_EQ(ccolor::tint_fraction(-1), 1);

	Doc doc;
	doc.d->fColors.insert(new ccolor(UIDRef(doc.db(), UID(900)), "Red", "cmyk", true, 0, 1, 1, 0, IID_ICOLOR));
	struct Case {
		const char* in;
		const char* name;
		double tint;
	} cases[] = {
		{"TINT:Red;50", "Red__TINT:50.000000", 0.5},
		{"TINT:Red", "Red__TINT:100.000000", 1.0},
		{"TINT:Red;33.333333", "Red__TINT:33.333333", 0.33333333},
		{"Red__TINT:50.000000", "Red__TINT:50.000000", 0.5},
	};
	for (const Case& c : cases) {
		ccolor col(doc.db(), c.in, IID_IFILLCOLOR);
		EXPECT_EQ(std::string(col.fName), c.name) << c.in;
		EXPECT_NEAR(col.mytint, c.tint, 1e-9) << c.in;
		ccolor* swatch = doc.d->find_swatch(c.name, "", 0, 0, 0, 0, false, true);
		ASSERT_NE(swatch, nullptr) << c.in;
		EXPECT_EQ(col.fSwatchUID, swatch->fUIDRef.fUID) << c.in;
		// the tint swatch has the values and the process flag of Red
		EXPECT_EQ(std::string(swatch->colspace), "cmyk") << c.in;
		EXPECT_EQ(swatch->c2, 1) << c.in;
		EXPECT_TRUE(swatch->isProcess) << c.in;
		// written as its name, read back with the same tint
		ccolor back(doc.db(), col.write(cproperty::kContent), IID_IFILLCOLOR);
		EXPECT_NEAR(back.mytint, col.mytint, 1e-9) << c.in;
	}
	ccolor half(doc.db(), "TINT:Red;50", IID_IFILLCOLOR);
	EXPECT_EQ(std::string(half.get_definition(nullptr, 1, doc.db())), "cmyk 0.000000 0.500000 0.500000 0.000000");
	// a missing swatch is created with the colour's values and process flag
	ccolor fresh(doc.db(), "Fresh", "rgb", true, 0, 0, 1, 0, IID_IFILLCOLOR);
	ccolor* made = doc.d->find_swatch("Fresh", "", 0, 0, 0, 0, false, true);
	ASSERT_NE(made, nullptr);
	EXPECT_TRUE(made->isProcess);
	EXPECT_EQ(made->c3, 1);
	EXPECT_EQ(fresh.fSwatchUID, made->fUIDRef.fUID);
}

TEST(Colors, CssTexts)
{
	Doc doc;
	auto* blue = new ccolor(UIDRef(doc.db(), UID(910)), "Blue", "rgb", true, 0, 0, 1, 0, IID_ICOLOR);
	doc.d->fColors.insert(blue);
	ccolor bound(UIDRef(doc.db(), UID(910)), IID_IFILLCOLOR);
	struct Case {
		Spec col;  // an empty space: the colour bound to the swatch Blue
		double tint;
		bool useVariable, rgba;
		const char* want;
	} cases[] = {
		{free_color("", "rgb", true, 1, 0, 0, 0), 100, false, false, "rgb(255, 0, 0)"},
		{free_color("", "rgb", true, 1, 0, 0, 0), 50, false, true, "rgba(255, 127, 127, 1.0000)"},
		{free_color("", "cmyk", true, 0, 1, 1, 0), 1, false, false, "rgb(255, 0, 0)"},
		{free_color("", "cmyk", true, 0, 0, 0, 1), 0.5, false, false, "rgb(127, 127, 127)"},
		{free_color("Black", "cmyk", true, 0, 0, 0, 1), 100, false, false, "rgb(0, 0, 0)"},
		{free_color("Spot", "cmyk", false, 0, 1, 0, 0), 100, false, false, "rgb(255, 0, 255)"},
		{free_color("", "lab", true, 100, 0, 0, 0), 100, false, false, "rgb(255, 255, 255)"},
		{free_color("NONE", "rgb", true, 0, 0, 0, 0), 100, false, false, "transparent"},
		{{}, 100, true, false, "var(--swatch-910)"},
		{{}, -1, true, false, "var(--swatch-910)"},
		{{}, 50, true, false, "rgba(127, 127, 255, 1.0000)"},
		{{}, 100, false, false, "rgb(0, 0, 255)"},
	};
	for (const Case& c : cases) {
		std::unique_ptr<ccolor> own = c.col.space ? make(c.col) : nullptr;
		const ccolor& col = own ? *own : bound;
		EXPECT_EQ(std::string(col.get_definition(c.tint, doc.db(), c.useVariable, c.rgba)), c.want)
			<< col.fName << " " << col.colspace << " at " << c.tint;
	}
}

TEST(Colors, CopiedIntoAnotherDocument)
{
	// target swatches before the copy -> the swatch the copy binds to
	struct Case {
		std::vector<std::pair<const char*, double>> target;  // name, blue component
		const char* want;
		size_t swatches;  // in the target afterwards
	} cases[] = {
		{{}, "Blue", 1},                                   // created
		{{{"Blue", 1.0}}, "Blue", 1},                      // the same swatch: bound
		{{{"Blue", 0.5}}, "Blue 1", 2},                    // a different Blue
		{{{"Blue", 0.5}, {"Blue 3", 0.2}}, "Blue 4", 3},   // past the highest number
	};
	for (const Case& c : cases) {
		Doc from, into;
		from.d->fColors.insert(new ccolor(UIDRef(from.db(), UID(920)), "Blue", "rgb", false, 0, 0, 1, 0, IID_ICOLOR));
		long uid = 930;
		for (const auto& [name, b] : c.target)
			into.d->fColors.insert(new ccolor(UIDRef(into.db(), UID(uid++)), name, "rgb", true, 0, 0, b, 0, IID_ICOLOR));
		ccolor attr(from.db(), "Blue", "rgb", false, 0, 0, 1, 0, IID_IFILLCOLOR);
		attr.mytint = 0.4;
		std::unique_ptr<ccolor> copy(static_cast<ccolor*>(attr.duplicate(from.db(), into.db())));
		ASSERT_NE(copy, nullptr) << c.want;
		EXPECT_EQ(std::string(copy->fName), c.want);
		EXPECT_EQ(copy->mytint, 0.4) << c.want;
		EXPECT_EQ(copy->c3, 1) << c.want;
		EXPECT_EQ(into.d->fColors.length(), static_cast<int32>(c.swatches)) << c.want;
		ccolor* swatch = into.d->find_swatch(c.want, "", 0, 0, 0, 0, false, true);
		ASSERT_NE(swatch, nullptr) << c.want;
		EXPECT_EQ(copy->fSwatchUID, swatch->fUIDRef.fUID) << c.want;
		EXPECT_EQ(swatch->c3, 1) << c.want;
	}
	// A swatch object is copied as a swatch of the target document.
	Doc from, into;
	ccolor swatch(UIDRef(from.db(), UID(940)), "Ink", "cmyk", false, 0, 0.5, 0, 0, IID_ICOLOR);
	std::unique_ptr<ccolor> copy(static_cast<ccolor*>(swatch.duplicate(from.db(), into.db())));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->fUIDRef.fDB, into.db());
	EXPECT_FALSE(copy->isProcess);
	// Without a target it is a free colour.
	std::unique_ptr<ccolor> loose(static_cast<ccolor*>(swatch.duplicate(from.db(), nullptr)));
	EXPECT_FALSE(loose->fUIDRef);
	EXPECT_EQ(std::string(loose->fName), "Ink");
}

TEST(Colors, VisibleAndSpotColours)
{
	struct Case {
		Spec col;
		bool visible, spot;
	} cases[] = {
		{free_color("", "rgb", true, 1, 1, 1, 0), false, false},
		{free_color("", "cmyk", true, 0.01, 0, 0, 0), false, false},
		{free_color("", "", true, 0, 0, 0, 0), false, false},
		{free_color("", "cmyk", true, 0, 0.5, 0, 0), true, false},
		{free_color("", "lab", true, 50, 0, 0, 0), true, false},
		{free_color("", "cmyk", false, 0, 1, 0, 0), true, false},  // no ink name
		{free_color("Ink", "cmyk", false, 0, 1, 0, 0), true, true},
		{free_color("Ink", "gray", false, 0.5, 0, 0, 0), true, true},
		{free_color("Ink", "cmyk", true, 0, 1, 0, 0), true, false},  // process
		{free_color("Ink", "", false, 0, 0, 0, 0), true, false},     // no space
		{free_color("Black", "cmyk", false, 0, 0, 0, 1), true, false},  // reserved names
		{free_color("##gray##", "cmyk", false, 0, 0, 0, 1), true, false},
		{free_color("None", "cmyk", false, 0, 1, 0, 0), false, false},
		{free_color("undef", "cmyk", false, 0, 0, 0, 1), false, false},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(make(c.col)->is_visible(), c.visible) << c.col.name << " " << c.col.space;
		EXPECT_EQ(make(c.col)->is_spot(), c.spot) << c.col.name << " " << c.col.space;
	}
}

// A page filled in a spot colour at 50 % through the kit: the file passes
// qpdf's check, and ghostscript separates the ink under its real name.
TEST(Colors, SpotInkKeepsItsNameInThePdf)
{
	struct Case {
		const char* name;
		const char* plate;  // ghostscript's file name of the separation
	} cases[] = {
		{"Pantone 485 C/x#", "sep(Pantone 485 C%2Fx#).tif"},
		{"Grün-Ö {1}", "sep(Gr%C3%BCn-%C3%96 {1}).tif"},
	};
	for (const Case& c : cases) {
		kittest::tempdir dir;
		const std::string pdf = dir.file("spot.pdf");
		PDF* p = PDF_new();
		PDF_begin_document(p, pdf.c_str(), 0, "");
		// made in document scope, as option lists may be built before a page
		const cstring def = make(free_color(c.name, "cmyk", false, 0, 0.95, 1, 0))->get_definition(p, 50, nullptr);
		PDF_begin_page_ext(p, 100, 100, "");
		PDF_set_graphics_option(p, ("fillcolor={" + def + "}").c_str());
		PDF_rect(p, 0, 0, 50, 50);
		PDF_fill(p);
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		PDF_delete(p);

		kittest::run_ok({"qpdf", "--check", pdf});
		kittest::run_ok({"gs", "-q", "-o", dir.file("sep.tif"), "-sDEVICE=tiffsep", pdf});
		// (copied to a plain name: ImageMagick reads '%' and braces in names)
		auto mean = [&](const std::string& plate) {
			std::filesystem::copy_file(dir.file(plate), dir.file("plate.tif"),
				std::filesystem::copy_options::overwrite_existing);
			return std::stod(kittest::run_ok({"convert", dir.file("plate.tif"), "-format", "%[fx:mean]", "info:"}));
		};
		ASSERT_TRUE(std::filesystem::exists(dir.file(c.plate))) << c.name;
		// a quarter of the page at half strength; nothing on the process plates
		EXPECT_NEAR(mean(c.plate), 1 - 0.25 * 0.5, 0.01) << c.name;
		EXPECT_NEAR(mean("sep(Magenta).tif"), 1, 1e-6) << c.name;
	}
}
