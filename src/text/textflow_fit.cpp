// Fitting a story's text flow into the columns of its frames.
//
// The fit box of a column is the frame's inner box less its insets, split
// into columns with their gutters and moved down by the story's vertical
// offset (bottom alignment, calc_height); centred stories ask the kit to
// centre. A frame with a shape of its own or with corner effects keeps the
// text inside that outline (a wrap of the fit box less the shape). The
// text wraps of the other frames on the page push the text aside. Tables
// met in the text are drawn at their marks. The flow is kept between frames
// (the kit continues where the last fit stopped) and deleted when it is
// used up or the chain's last column is done. Text left after
// the last column of the chain's last frame is overset.

#include <string>

#include "document/cdocument.h"
#include "items/chierarchy.h"
#include "items/item_effects.h"
#include "pdfkit/pdf_api.h"
#include "tables/tableflow.h"
#include "text/ctextmodel.h"
#include "text/textwrap.h"

ErrorCode ctextmodel::export_textflow_(PDF* p, chierarchy* frame, ExportState state, bool forFittingOnly)
{
	ErrorCode result = -1;
	const long columns = frame ? std::max(1L, frame->fColumns) : 1;
	if (frame)
		frame->fDrawingColumn = 0;
	for (long c = 0; c < columns; ++c) {
		result = export_textflow(p, frame, state, forFittingOnly);
		if (result != 0 || fTextflow == -1 || ex().fTextflowResult == "_stop" || ex().fTextflowResult == "FRAMEFULL")
			break;
	}
	if (frame && state == kExport && !fBlindMode)
		register_link(frame);
	return result;
}

ErrorCode ctextmodel::export_textflow(PDF* p, chierarchy* frame, ExportState state, bool forFittingOnly)
{
	ErrorCode result = 0;
	bool needRestore = false;
	int path = -1;
	auto cleanup = [&]() {
		if (path != -1)
			PDF_delete_path(p, path);
		if (needRestore)
			PDF_restore(p);
		if (frame)
			++frame->fDrawingColumn;
		return result;
	};
	if (forFittingOnly && fUsedWhiteSpace >= 0) {
		if (frame)
			frame->fTextUsed = fUsedWhiteSpace;
		return cleanup();
	}
	if (fTextflow == -1)
		return cleanup();
	if (!p || !frame) {
		result = -1;
		return cleanup();
	}
	const double used = PDF_info_textflow(p, fTextflow, "used");
	if (used < 0.0001)
		fMeasureIndentIndex = 0;
	if (ex().fRangeData.length() == 0) {
		ex().fRangeData.insert(new range_data(0, -1, frame->fUIDRef));
	} else if (range_data* last = ex().fRangeData.last()) {
		last->fEnd = static_cast<int32>(static_cast<double>(ex().fTextflowBytes) * used / 100.0);
		ex().fRangeData.insert(new range_data(last->fEnd + 1, -1, frame->fUIDRef));
	}

	frame->fTextUsed = 0;
	reset_textsize();
	reset_lastrow();
	const PMRect_ insets = frame->get_insets();
	const double il = ToDouble(insets.left), it = ToDouble(insets.top);
	const double ir = ToDouble(insets.right), ib = ToDouble(insets.bottom);

	// The text shape: the frame's own outline inset by the left inset, or
	// the box with its corner effects (-1 for a plain rectangle).
	bool ownOutline = false;
	path = textwrap::shape_path(p, frame, ownOutline);

	// Content opacity and blend mode.
	chierarchy::effects e;
	frame->get_effects(chierarchy::kContentEffects, false, e);
	if (e.has_gstate_prop()) {
		cstring g;
		if (e.has_opacity())
			g << cstring(nullptr, "opacityfill=%f opacitystroke=%f ", ToDouble(e.opacity), ToDouble(e.opacity));
		if (e.blendmode >= 0)
			g << blendmode_option(e.blendmode);
		const int gs = PDF_create_gstate(p, g.c_str());
		if (gs != -1) {
			PDF_save(p);
			needRestore = true;
			PDF_set_gstate(p, gs);
		}
	}

	cstring optlist = " linespreadlimit=120% firstlinedist=ascender";
	if (fBlindMode)
		optlist << " blind";
	if (fRewind)
		optlist << " rewind=1";
	fRewind = false;

	PMRect_ bbox = frame->get_bbox(chierarchy::kInnerPath, nullptr);
	const double bw = ToDouble(bbox.Width()), bh = ToDouble(bbox.Height());
	const double top = textwrap::text_top(frame);
	const double yoff = ToDouble(fYOffset);
	if (fVerticalJustification == Text::kVJCenter)
		optlist << " verticalalign=center";

	// The wraps of the other frames on the page (their kit paths live until
	// this fit is done).
	// A shaped frame keeps the text inside its shape as well.
	const textwrap::fit wraps(*this, p, frame, state == kExport && !forFittingOnly && !fBlindMode);
	optlist << (path == -1 ? wraps.option() : wraps.shape_option(path, ownOutline, top));

	double x0 = ToDouble(bbox.left) + il;
	const double y0 = top + it + yoff;
	double x2 = ToDouble(bbox.left) + bw - ir;
	const double y2 = top + bh - ib + yoff;
	if (frame->fColumns > 1) {
		const double colwidth = textwrap::column_width(frame, bw - il - ir);
		x0 += static_cast<double>(frame->fDrawingColumn) * (ToDouble(frame->fGutter) + colwidth);
		x2 = x0 + colwidth;
	}
	double y1 = y0;

	// A table begun in an earlier column goes on at the top of this one.
	bool columnDone = false;
	if (fTableflow && fTableflow->is_valid() && fTableflow->fTableModel) {
		PMRect_ tableOut;
		double bottomStroke = 0;
		const table_anchor* anchor = fTableflow->style ? &*fTableflow->style : nullptr;
		place_table(this, p, fTableflow->fTableModel->fUIDRef.fUID, anchor, PMRect_(x0, y1, x2, y2), y1, tableOut,
			bottomStroke, frame);
		columnDone = table_ends_column(ex().fTextflowResult);
		if (tableOut.bottom > tableOut.top) {
			// The placed text reaches down to the table's bottom.
			update_textsize(x0, y0, ToDouble(tableOut.right), ToDouble(tableOut.bottom));
			if (!columnDone)
				y1 = ToDouble(tableOut.bottom) + kTableDistBelow;
		}
	}

	// The fit, once per table met in the text.
	while (!columnDone) {
		table_marker* mark = ex().fTableMarkers.first();
		cstring returnat;
		if (mark)
			returnat << " returnatmark=" << std::to_string(static_cast<int>(mark->fUID.uid)).c_str();
		const double correction = !frame->fFitted && fVerticalJustification != Text::kVJCenter ? 0.3 : 0.0;
		ex().fTextflowResult =
			PDF_fit_textflow(p, fTextflow, x0, y1, x2, y2 + correction, (optlist + returnat).c_str());
		create_hyperlinks(p, state);
		frame->fTextUsed = PDF_info_textflow(p, fTextflow, "used");
		update_textsize(x0, y0, PDF_info_textflow(p, fTextflow, "x2"), PDF_info_textflow(p, fTextflow, "y2"));
		if (!mark || !(ex().fTextflowResult.rfind("_mark", 0) == 0 || ex().fTextflowResult == "_stop"))
			break;
		// The table at its mark; the text goes on below it.
		const bool textLeft = ex().fTextflowResult != "_stop";
		const double textEnd = PDF_info_textflow(p, fTextflow, "y2");
		const double top = std::max(y1, textEnd) + table_space(this, mark->fUID, true);
		PMRect_ tableOut;
		double bottomStroke = 0;
		place_table(this, p, mark->fUID, mark->anchor(), PMRect_(x0, y1, x2, y2), top, tableOut, bottomStroke, frame);
		if (tableOut.bottom > tableOut.top) {
			// The placed text reaches down to the table's bottom.
			update_textsize(x0, y0, ToDouble(tableOut.right), ToDouble(tableOut.bottom));
			y1 = ToDouble(tableOut.bottom) + table_space(this, mark->fUID, false);
		} else
			// A table that takes no room (or an anchor without its table):
			// the text goes on below the text before it.
			y1 = std::max(y1, textEnd);
		delete ex().fTableMarkers.remove(0);
		if (table_ends_column(ex().fTextflowResult)) {
			// Rows are left for the next column: no text before them.
			if (ex().fTextflowResult != "_boxempty")
				ex().fTextflowResult = "_boxfull";
			break;
		}
		if (!textLeft)
			break;
	}

	// The paragraph rules whose anchors this column holds.
	create_para_rules(p, frame, x0, x2, state);
	// The inline frames this fit placed.
	draw_inlines(p, frame, state, 0.0, PMPoint(0, 0));

	// Overset: text left behind the last column of the chain's last frame.
	// A shaped frame that takes no line ("_boxempty") is not taken as done:
	// the text goes on in the next column or frame.
	const bool lastColumn = frame->fDrawingColumn + 1 >= frame->fColumns;
	if (ex().fTextflowResult != "_stop" && lastColumn) {
		fHasOverset = !frame->fNext;
		// A story of one blank is overset only where the frame is lower
		// than the blank needs (the kit asks for a full line).
		const double wsHeight = fHasOverset ? get_height_of_whitespace(p, state) : -1.0;
		if (wsHeight > 0 && fParent)
			fHasOverset = !frame_holds(wsHeight);
	}
	if (ex().fTextflowResult == "_stop" || (!frame->fNext && lastColumn)) {
		if (!fBlindMode) {
			if (!fInFitFrame)
				drop_flow(p);
			else
				fRewind = true;
		}
	}
	return cleanup();
}

PMReal ctextmodel::calc_height(PDF* p)
{
	fYOffset = 0;
	if (!p || !fParent || fVerticalJustification != Text::kVJBottom || !can_export())
		return 0;
	// One blind fit of the whole story into the frame's first column: when
	// everything fits, the text moves down by the room left below it.
	// Built on the scratch measure of this document and deleted again.
	const bool blind = fBlindMode;
	fBlindMode = true;
	export_(p, kExportBlind, false, false, true, kStdWordSplitting);
	PMReal height = 0;
	if (fTextflow != -1) {
		const PMRect_ bbox = fParent->get_bbox(chierarchy::kInnerPath, nullptr);
		const PMRect_ insets = fParent->get_insets();
		const double w =
			textwrap::column_width(fParent, ToDouble(bbox.Width()) - ToDouble(insets.left) - ToDouble(insets.right));
		const double innerH = ToDouble(bbox.Height()) - ToDouble(insets.top) - ToDouble(insets.bottom);
		const cstring r = PDF_fit_textflow(p, fTextflow, 0, 0, w, innerH + 0.3,
			" linespreadlimit=120% firstlinedist=ascender blind");
		const double h = PDF_info_textflow(p, fTextflow, "textheight");
		if (r == "_stop" && h > 0) {
			height = h;
			// A shape or wraps need more room than the rectangle.
			fYOffset = textwrap::bottom_offset(*this, p, fParent, innerH - h);
		}
		drop_flow(p);
	}
	fBlindMode = blind;
	ex().fTextflowBytes = 0;
	ex().fTableMarkers.clear(true);
	return height;
}
