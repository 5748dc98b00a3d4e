// The margins printer marks ask for, per side, from the preset's mark keys
// and the bleed each side has: one table.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/cdocument.h"
#include "document/pdfsetup.h"
#include "document/printermarks.h"
#include "export_test_util.h"
#include "sdk/calert.h"

namespace {

// All four sides go into one text, in the order left, top, right, bottom, so a row compares them
// at once. The %g format drops trailing zeros: 21.0 prints as "21" and 17.5 stays "17.5".
std::string margins(const printer_marks& m)
{
	const PMRect_ r = m.get_margins();
	char buf[128];
	snprintf(buf, sizeof buf, "%g %g %g %g", ToDouble(r.left), ToDouble(r.top), ToDouble(r.right),
		ToDouble(r.bottom));
	return buf;
}

}  // namespace

TEST(PrinterMarks, MarginsPerSide)
{
	exporttest::TempDir tmp;
	// The old state comes back on the last line. The checks in between are EXPECTs, which do not
	// leave the test early, so that line is reached after a failed row too.
	const bool oldShow = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(false);
	struct Row {
		const char* name;
		const char* keys;
		PMRect_ bleed;  // left, top, right, bottom
		const char* margins;
	};
	const PMRect_ none(0.0, 0.0, 0.0, 0.0);
	// An offset of nan or 100000 gives the same 21 as no offset at all, so a bad value counts as
	// not given.
	const Row rows[] = {
		{ "crop marks alone", "/AddCropMarks true", none, "21 21 21 21" },
		{ "crop marks, offset 10", "/AddCropMarks true /MarksOffset 10", none, "25 25 25 25" },
		{ "crop marks inside a bleed of 30", "/AddCropMarks true", PMRect_(30.0, 30.0, 30.0, 30.0), "0 0 0 0" },
		{ "registration marks alone", "/AddRegMarks true", none, "19 19 19 19" },
		{ "bleed marks, bleed 9", "/AddBleedMarks true", PMRect_(9.0, 9.0, 9.0, 9.0), "17.5 17.5 17.5 17.5" },
		{ "bleed marks, no bleed at the spine", "/AddBleedMarks true", PMRect_(9.0, 9.0, 0.0, 9.0),
			"17.5 17.5 0 17.5" },
		{ "bleed marks, no bleed", "/AddBleedMarks true", none, "0 0 0 0" },
		{ "bleed and crop marks, no bleed at the spine", "/AddBleedMarks true /AddCropMarks true",
			PMRect_(9.0, 9.0, 0.0, 9.0), "21 21 21 21" },
		{ "colour bars hold their patches", "/AddColorBars true", none, "0 21 0 0" },
		{ "page information", "/AddPageInfo true", none, "0 0 0 20" },
		{ "offset not a number", "/AddCropMarks true /MarksOffset nan", none, "21 21 21 21" },
		{ "offset out of range", "/AddCropMarks true /MarksOffset 100000", none, "21 21 21 21" },
		{ "no marks", "/AddCropMarks false", none, "0 0 0 0" },
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		helpers::reset_pdf_prefs();
		const std::string path = tmp / "marks.joboptions";
		// The unnamed stream is closed at the end of this statement, so the text is on disk before
		// init reads it.
		std::ofstream(path) << "<<\n " << row.keys << "\n>> setdistillerparams\n";
		printer_marks m(nullptr);
		EXPECT_EQ(m.init(cstring(path.c_str()), row.bleed), 0);
		EXPECT_EQ(margins(m), row.margins);
	}
	// A preset that cannot be read switches the marks off.
	helpers::reset_pdf_prefs();
	printer_marks m(nullptr);
	// Set by hand so that any() can only be false if init cleared it.
	m.fCropMarks = true;
	m.init(cstring((tmp / "missing.joboptions").c_str()), none);
	EXPECT_FALSE(m.any());
	EXPECT_EQ(margins(m), "0 0 0 0");
	helpers::reset_pdf_prefs();
	CAlert::SetShowAlerts(oldShow);
}
