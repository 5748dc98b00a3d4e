// Tables of the HTML export: column widths, rows with their heights, one td
// per anchor cell with its cell style class, spans, fill, the four borders,
// vertical alignment, padding, rotation and the cell text.

#include <algorithm>

#include "document/clayer.h"
#include "document/cdocument.h"
#include "html/htmlcontent.h"
#include "html/htmlout.h"
#include "html/htmlstyles.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "settings/args.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "styles/stockcolors.h"
#include "tables/ctablemodel.h"
#include "tables/cellstroke.h"
#include "tables/rowheights.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"

namespace html {

namespace {

constexpr UInt32 kAdornCellEdges = 0x100;  // -a c

// The value GetProperty resolves for the cell, or dflt when there is none or it is not a crealval;
// the cast of a null pointer is null too, so one test covers both.
double real_prop(ctablemodel& t, int32 r, int32 c, PMIID iid, double dflt)
{
	auto* v = dynamic_cast<crealval*>(t.GetProperty(r, c, iid, true, true, nullptr));
	return v ? v->fValue : dflt;
}

}  // namespace

// Called by write_piece when it meets a table marker in a story. The cell texts go back through
// export_story, so a table inside a cell recurses into this function. The result is 0 on every
// path, which write_piece counts as one letter, so a paragraph holding just a table gets no blank
// filler. A null frame is allowed and turns the cell edges off.
ErrorCode export_table(htmlout& out, ctablemodel& t, ctextmodel& story, chierarchy* frame, long indention)
{
	// Puts both partial row fields back to -1 on any way out, an exception included, so the range
	// set below does not outlive this export.
	struct partial_rows {
		ctablemodel& t;
		~partial_rows() { t.fFirstPartialBodyRow = t.fLastPartialBodyRow = -1; }
	} reset{ t };
	const cstring N(std::string(static_cast<size_t>(std::max(0L, indention)), '\t'));
	const cstring L = cstring("\n") + N + "\t\t\t";
	IDataBase* db = t.fUIDRef.fDB;
	out << "\n";
	// With two header rows and five body rows this sets 3 and 7.
	t.fFirstPartialBodyRow = t.GetHeaderRows().count + 1;
	t.fLastPartialBodyRow = t.GetHeaderRows().count + t.GetBodyRows().count;

	// The frame is part of the condition because the branch below dereferences it to reach the
	// document and layer.
	const bool edges = gArgs && (gArgs->adornments & kAdornCellEdges) && frame;
	cstring edgeColor;
	if (edges) {
		int32 index = 0;
		if (cdocument* doc = frame->get_document()) {
			int32 pos = -1;
			if (clayer* l = doc->find_layer(frame->fLayerUID, &pos))
				index = l->GetColorIndex();
		}
		// Keeps the lookup inside gStockColors; a frame without a document or found layer also
		// ends at entry 0.
		if (index < 0 || index >= gNumStockColors)
			index = 0;
		const StockColor& s = gStockColors[index];
		ccolor col(cstring(s.name), "rgb", s.r, s.g, s.b, 0.0, IID_ISTROKECOLOR);
		edgeColor = col.get_definition(100.0, db, true, false);
		out << N << "<table bordercolor='" << edgeColor << "' cellspacing='0'>\n";
	} else {
		out << N << "<table cellspacing='0'>\n";
	}
	// The strokes as the table's stroke model resolves them (neighbouring
	// cells, cell and table styles), without a kit document.
	ctable_data strokes;
	// If this fails, the table is still written, with every border transparent and 0 wide.
	const bool haveStrokes = strokes.init(nullptr, &story, &t, nullptr, 0, 0) == 0 && strokes.sdata;
	const int32 rows = t.GetTotalRows().count, cols = t.GetTotalCols().count;
	// A width attribute has no unit and counts in pixels, so 72 points become 95.9976; the CSS
	// lengths below carry pt and stay unscaled.
	for (int32 c = 0; c < cols; ++c)
		out << N << cstring(nullptr, "\t<col width='%.4lf'>\n", ToDouble(t.GetColWidth(c)) * 1.3333);
	for (int32 r = 0; r < rows; ++r) {
		const double rowHeight = ToDouble(GetRowHeight(&t, r, nullptr));
		out << N << "\t<tr";
		// A row that may grow gets no height attribute, which leaves its height to the content.
		if (!t.GetAutoGrow(r, 1)) {
			double top = 0, bottom = 0, lw = 0, bw = 0;
			for (int32 c = 0; c < cols; ++c) {
				top = std::max(top, real_prop(t, r, c, IID_ICELL_TOPINSET, 0));
				bottom = std::max(bottom, real_prop(t, r, c, IID_ICELL_BOTTOMINSET, 0));
				lw = std::max(lw, real_prop(t, r, c, IID_ICELL_LEFTSTROKE_WIDTH, 0));
				bw = std::max(bw, real_prop(t, r, c, IID_ICELL_BOTTOMSTROKE_WIDTH, 0));
			}
			out << cstring(nullptr, " height='%.4lf'", (rowHeight + bottom + bw + top / 2 + lw / 2) * 1.3333);
		}
		out << ">\n";
		for (int32 c = 0; c < cols; ++c) {
			// Cells covered by a span get no td: colspan and rowspan of the anchor already take
			// their place, and an extra td would push the rest of the row to the right.
			ccell* cell = t.GetCell(r, c);
			if (!cell || !cell->IsAnchor())
				continue;
			// Just the cell's own properties are read here. What is absent is not written inline,
			// so the rule of the cell style's class stays in force.
			cproperties& own = cell->fProperties;
			ccolor* fill = last_property<ccolor>(own, IID_ICELL_FILLCOLOR);
			crealval* fillTint = last_property<crealval>(own, IID_ICELL_FILLTINT);
			double insets[4];
			for (int i = 0; i < 4; ++i) {
				crealval* v = last_property<crealval>(own, kCellSides[i].inset);
				// -1 marks an inset that is not set; an explicit 0 is still written and overrides
				// the padding of the class.
				insets[i] = v ? v->fValue : -1;
			}
			cint32val* vj = last_property<cint32val>(own, IID_ICELL_VJUST);
			cint32val* rot = last_property<cint32val>(own, IID_ICELL_ROTATION);
			const GridSpan span = cell->GetSpan();
			out << N << "\t\t<td class='" << escape_text(class_name(cell->fStyle)) << "'";
			if (span.width > 1)
				out << cstring(nullptr, " colspan='%ld'", static_cast<long>(span.width));
			if (span.height > 1)
				out << cstring(nullptr, " rowspan='%ld'", static_cast<long>(span.height));
			out << " style='";
			if (fill)
				out << L << "background-color : "
					<< fill->get_definition(fillTint ? fillTint->fValue : 1.0, db, true, true) << ";";
			for (int i = 0; i < 4; ++i) {
				// Right and bottom come from the last row and column of the
				// span.
				const int32 rr = i >= 2 ? r + std::max<int32>(1, span.height) - 1 : r;
				// An anchor at row 1, column 2 spanning two rows and three columns takes left and
				// top from cell (1, 2), right and bottom from cell (2, 4). The max keeps a span of
				// 0 on the anchor.
				const int32 cc = i >= 2 ? c + std::max<int32>(1, span.width) - 1 : c;
				stroke_data result;
				if (haveStrokes)
					strokes.sdata[strokes.idx(rr, cc) + i].draw_line(nullptr, &t, true, stroke_data::kAlways, frame,
						edges, &result, nullptr);
				// With the cell edges the resolved colour is the layer's stock
				// colour, which draw_line holds only while it runs: its CSS
				// text is edgeColor, and result.col is not read.
				ccolor* col = haveStrokes && !edges ? result.col : nullptr;
				const double w = haveStrokes ? result.width : 0.0;
				// Tints arrive as fractions or percentages: 0.5 stays, 50 becomes 0.5, exactly 1
				// is full colour and a negative value counts as full. A tint of 0 leads to the
				// transparent border below.
				double tint = result.tint;
				if (tint < 0)
					tint = 1;
				else if (tint > 1)
					tint /= 100;
				const cstring css = edges ? edgeColor
					: col                 ? col->get_definition(tint, db, true, false)
										  : cstring("transparent");
				// Both branches write colour and width, so an inline value replaces any border
				// colour and width of the cell style's class, even where no line is drawn.
				if ((col || edges) && w > 0 && tint > 0 && css != "transparent")
					out << L << "border-" << kCellSides[i].name << "-color : " << css << ";" << L
						<< cstring(nullptr, "border-%s-width : %.4lfpt;", kCellSides[i].name, w);
				else
					out << L << "border-" << kCellSides[i].name << "-color : transparent;" << L
						<< cstring(nullptr, "border-%s-width : %.4lfpt;", kCellSides[i].name, 0.0);
			}
			// 1 is middle, 2 is bottom, and 0 or a larger value is top; a negative or missing
			// value writes nothing.
			if (vj && vj->fValue >= 0)
				out << L << "vertical-align : "
					<< (vj->fValue == 1 ? "middle" : vj->fValue == 2 ? "bottom" : "top") << ";\n";
			for (int i = 0; i < 4; ++i)
				if (insets[i] >= 0)
					out << L << cstring(nullptr, "padding-%s : %.4lfpt;", kCellSides[i].name, insets[i]);
			out << "'";
			if (!edgeColor.empty())
				out << " style='border:0.2pt solid " << edgeColor << ";'";
			// These attributes only place the content; the turning itself is CSS that export_story
			// puts on each paragraph. A vertical-align in the style above wins over valign.
			const int32 rotation = rot ? rot->fValue : 0;
			if (rotation == 90)
				out << L << cstring(nullptr, "height = '%.4lfpt'", rowHeight) << L << "align = 'right'" << L
					<< "valign = 'top'";
			else if (rotation == 270)
				out << L << cstring(nullptr, "height = '%.4lfpt'", rowHeight) << L << "valign = 'bottom'";
			else if (rotation == 180)
				out << L << "valign = 'bottom'";
			out << ">\n";
			// Row and column are passed on so that export_story can fix the paragraph styles and
			// find the rotation for this cell. A story that fails there has written nothing, and
			// the td is closed all the same.
			if (ctextmodel* story = cell->get_textmodel())
				export_story(out, *story, indention - 1, r, c);
			out << N << "\t\t</td>\n";
		}
		out << N << "\t</tr>\n";
	}
	out << N << "</table>\n";
	// One stroke model serves all cells, so it is cleared only after the last row.
	strokes.clear(nullptr);
	return 0;
}

}  // namespace html
