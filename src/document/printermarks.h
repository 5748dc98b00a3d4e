#pragma once
// printer_marks: the prepress marks a PDF preset asks for around a trimmed
// PDF page: crop marks, bleed marks, registration marks, two colour bars and
// a page-information line. Every page owns one (cpage::fPrinterMarks); the
// page export initialises it from the preset for the first page of each PDF
// page, grows the media box by its margins and lets it draw once per PDF page
// after the page content (a spread-wide PDF page is marked once, round the
// whole spread).
//
// Drawing space: points, origin at the trimmed PDF page's top-left corner, y
// growing downwards. Crop, bleed and registration marks are painted in the
// colourant "All" (every separation), first in tint 0 with a line 1 point
// wider, then in tint 1.
//
// The margins are the room the marks need outside the bleed, per side. A side
// without bleed gets no bleed mark and no bleed-mark margin (the spine side
// of a page of a multi-page spread). The colour bars stand wholly above the
// trimmed page, their margin holds them.
//
// Failure: a preset that cannot be read switches every mark off; a page-
// information font that cannot be loaded leaves the line out with one export
// warning. Nothing here fails the export.

#include "sdk/pmrect.h"

typedef struct PDF_s PDF;
class cpage;
class cstring;

class printer_marks {
public:
	bool fCropMarks = false;
	bool fBleedMarks = false;
	bool fRegMarks = false;
	bool fColorBars = false;
	bool fPageInfo = false;
	double fOffset = 6.0;   // distance of the marks from the trim edge
	double fWeight = 0.25;  // mark line width
	PMRect_ fMargins;       // room outside the bleed, per side
	PMRect_ fCurrentBleed;  // the bleed each side of the PDF page has
	cpage* fOwner;          // not owned

	explicit printer_marks(cpage* owner) : fOwner(owner) {}

	// Reads the mark settings of the preset at presetPath (the run's -z
	// value; nothing is read for an empty path) and computes the margins
	// for bleed (left, top, right and bottom bleed of the PDF page, 0 or
	// more). Offsets and weights that are not finite or out of range fall
	// back to their defaults. Always 0.
	int init(const cstring& presetPath, const PMRect_& bleed);
	PMRect_ get_margins() const { return fMargins; }
	bool any() const { return fCropMarks || fBleedMarks || fRegMarks || fColorBars || fPageInfo; }

	// Draws the enabled marks round the trimmed rectangle (0, 0, W, H) inside
	// a saved graphics state. Nothing without a kit handle, an owner or a
	// mark.
	void draw(PDF* pdf, double W, double H);

	// The margin each mark needs outside the trim edge (exposed for tests).
	static constexpr double kBleedMarkRoom = 17.5;
	double crop_room() const { return fOffset + 15.0; }
	double reg_room() const { return fOffset + 13.0; }
	double bar_room() const { return fOffset + 15.0; }
	double info_room() const { return fOffset + 14.0; }

private:
	void draw_marks(PDF* pdf, double offset, double left, double top, double right, double bottom,
		const bool sides[4]);
	void draw_regs(PDF* pdf, double W, double H);
	void draw_reg_mark(PDF* pdf, double x, double y);
	void draw_color_bars(PDF* pdf, double W);
	void draw_color(PDF* pdf, double x, double y, const char* colour);
	void draw_infos(PDF* pdf, double W, double H);
};
