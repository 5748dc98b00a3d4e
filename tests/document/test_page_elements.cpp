// The page-element overlay of the page export (adornment "e"): what is
// drawn for a page built from a page template, the label size of small
// elements, and pages without template.

#include <gtest/gtest.h>

#include <string>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/pagetemplates.h"
#include "document/pdfsetup.h"
#include "export_test_util.h"
#include "settings/args.h"

namespace {

using exporttest::run;
using exporttest::TempDir;

const char* const kElements =
	"<templates>"
	"<template><Name>Big</Name><Active>1</Active><Sequ>1</Sequ><Type>0</Type><HasMoreFrames>1</HasMoreFrames>"
	"<ColorIndex>3</ColorIndex><BBox><Left>50</Left><Top>50</Top><Right>250</Right><Bottom>250</Bottom></BBox>"
	"</template>"
	"<template><Name>Tiny</Name><Active>1</Active><Sequ>2</Sequ><Type>0</Type>"
	"<BBox><Left>300</Left><Top>300</Top><Right>308</Right><Bottom>308</Bottom></BBox></template>"
	"</templates>";

PageTemplatesPageData* gTemplate = nullptr;

// The page-template hooks of one test; the earlier ones come back after it.
struct TemplateHooks {
	pagetemplates::hooks old = pagetemplates::get_hooks();
	TemplateHooks()
	{
		static PageTemplatesPageData t(idtype(9, 0, 0, ""), "Proof", "", 0, idtype(), idtype(), 0, 0, 1, 0, "",
			kElements);
		gTemplate = &t;
		pagetemplates::hooks h;
		h.find = [](long id) { return id == 9 ? gTemplate : nullptr; };
		h.get_page_info = [](long id, const cstring&, cstring& value) {
			value = "Proof";
			return id == 9;
		};
		pagetemplates::set_hooks(h);
	}
	~TemplateHooks() { pagetemplates::set_hooks(old); }
	TemplateHooks(const TemplateHooks&) = delete;
	TemplateHooks& operator=(const TemplateHooks&) = delete;
};

// The run settings (made when the program has none) with the adornments
// given; the earlier value comes back after the export.
struct Adornments {
	bool owned = false;
	UInt32 old = 0;
	explicit Adornments(UInt32 v)
	{
		if (!gArgs) {
			args::init(cstring("/opt/vomra-overlay-tests"));
			owned = true;
		}
		old = gArgs->adornments;
		gArgs->adornments = v;
		gArgs->desttype = "pdf";
		helpers::reset_pdf_prefs();
	}
	~Adornments()
	{
		gArgs->adornments = old;
		helpers::reset_pdf_prefs();
		if (owned)
			args::release();
	}
	Adornments(const Adornments&) = delete;
	Adornments& operator=(const Adornments&) = delete;
};

// The uncompressed PDF of a one-page document whose page names template
// templateID, exported with the adornments given.
std::string overlay_pdf(long templateID, UInt32 adornments)
{
	TempDir dir;
	cdocument doc(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false);
	doc.add_page(UIDRef::gNull, kNoPosition, -1, cstring("1"), kZeroPoint, kZeroRect, kZeroRect, UID());
	doc.get_page(0)->fPageData.GetData()->fID = idtype(templateID, 0, 0, "");
	Adornments a(adornments);
	testing::internal::CaptureStdout();
	const ErrorCode rc = doc.export_to_doc(cstring((dir / "out.pdf").c_str()), cstring(), nullptr);
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(rc, 0);
	return run("qpdf --qdf --object-streams=disable '" + (dir / "out.pdf") + "' - 2>/dev/null");
}

}  // namespace

TEST(PageElements, LabelSize)
{
	struct row {
		double w, h;
		int16 size;
	};
	const row rows[] = {
		{100, 100, 90}, {200, 50, 40}, {11, 50, 1}, {10.9, 50, 0}, {10, 10, 0}, {8, 8, 0}, {4, 300, 0},
		{1e6, 1e6, 32767},
	};
	for (const row& r : rows)
		EXPECT_EQ(cpage::element_label_size(r.w, r.h), r.size) << r.w << " x " << r.h;
}

TEST(PageElements, DrawnOnlyWithTheAdornmentAndATemplate)
{
	TemplateHooks hooks;
	struct row {
		long templateID;
		UInt32 adornments;
		bool drawn;
	};
	const row rows[] = {
		{9, 0x40, true},   // both elements, the tiny one without label
		{9, 0, false},     // adornment off
		{0, 0x40, false},  // a page not built from a template
		{12, 0x40, false}, // a template the list does not hold
	};
	for (const row& r : rows) {
		const std::string pdf = overlay_pdf(r.templateID, r.adornments);
		ASSERT_FALSE(pdf.empty());
		// The translucent fill (0.1) and the brackets (0.3) of the elements.
		EXPECT_EQ(pdf.find("/ca 0.1") != std::string::npos, r.drawn) << r.templateID << " " << r.adornments;
		EXPECT_EQ(pdf.find("/CA 0.3") != std::string::npos, r.drawn) << r.templateID << " " << r.adornments;
	}
}
