// Tables in text flows: ctextmodel::draw_table places a table's kit table in
// a column of a frame, draws its cell edges, the tables nested in its cells
// and the page items of its graphic cells, and keeps the progress for the
// next column or frame.
#include "tables/tableflow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/local_style.h"
#include "tables/cellstroke.h"
#include "tables/ctablemodel.h"
#include "tables/rowheights.h"
#include "tables/tablegrid.h"
#include "tables/tablerecord.h"
#include "text/ctextmodel.h"

namespace {

constexpr UInt32 kAdornCellEdges = 0x100;
// The kit's error when not even one body row fits the box.
constexpr int kErrNoBodyRowFits = 3425;

double undefined_real() { return 2.2250738585072014e-308; }

// The kit's answer to the table key of a numbered line (key followed by n,
// as "xvertline3"), the key written into a buffer of its own: a fit asks
// for every line it shows.
double line_info(PDF* p, int table, std::string_view key, int32 n)
{
	char text[48];
	std::memcpy(text, key.data(), key.size());
	const auto end = std::to_chars(text + key.size(), text + sizeof text - 1, static_cast<long>(n)).ptr;
	*end = '\0';
	return PDF_info_table(p, table, text);
}

double number_of(cproperty* p, double dflt)
{
	table_number(p, dflt);
	return dflt;
}

// The part of the error alert that names a frame too small for a row.
cstring too_small_text(double boxHeight, chierarchy* frame)
{
	const int uid = frame ? static_cast<int>(frame->fUIDRef.fUID.uid) : 0;
	return cstring(nullptr,
		"# Box height : %f\n#\n# In most cases this error occurs because the frame is too small\n"
		"# to show at least one body row. Please try to enlarge frame %d.\n"
		"# Layout rule fitframe (or a script call to frame::fit_better) may fix the problem. \n",
		boxHeight, uid);
}

// The table tableUID among story's tables and those nested in them: the
// table in progress, then the story's own tables, then the nested ones (the
// last walks every cell story, so it is asked last).
ctablemodel* find_table(ctextmodel* story, const UID& tableUID)
{
	if (!story || tableUID.uid == 0)
		return nullptr;
	if (ctablemodel* t = story->fTableflow ? story->fTableflow->fTableModel : nullptr; t && t->fUIDRef.fUID == tableUID)
		return t;
	clist_iterator<ctablemodel> own(&story->fTableModels.fTables);
	for (ctablemodel* t = own.first(); t; t = own.next())
		if (t->fUIDRef.fUID == tableUID)
			return t;
	return story->fTableModels.QueryModelByUID(tableUID);
}

}  // namespace

ctextmodel::table_marker::table_marker(const UID& uid, local_style* style, bool trailingNL)
	: fUID(uid), fTrailingNL(trailingNL)
{
	if (style)
		fStyle = table_anchor::of(*style);
}

table_anchor table_anchor::of(local_style& sty)
{
	table_anchor a;
	// Read, not handed out for a change: the state stays known as equal to
	// the states it was copied from.
	if (const auto* align = sty.find_property_upto<cstringval>(IID_IALIGNMENT, local_style::kDefaults)) {
		a.alignment = align->get_value().tolower();
		a.alignment.replace_all("_", "");
	}
	a.leftIndent = sty.get_left_indent();
	a.rightIndent = sty.get_right_indent();
	return a;
}

namespace {

// The left edge of the fit box: half of the widest left edge inside bbox,
// moved by the table's alignment in the frame and by the paragraph indents.
double table_left(const table_anchor* sty, const PMRect_& frameBBox, const PMRect_& bbox, double tw,
	const ctextmodel::table_data& rec)
{
	double left = ToDouble(bbox.left) + rec.maxLeftStrokeW / 2;
	static const cstring none;
	const cstring& align = sty ? sty->alignment : none;
	const double w = ToDouble(frameBBox.Width());
	if (align == "center")
		left += (w - tw) / 2;
	else if (align == "right")
		left += w - tw - rec.maxRightStrokeW / 2;
	if (align != "right") {
		const double undef = undefined_real();
		const double indentL = sty ? sty->leftIndent : undef;
		const double indentR = sty ? sty->rightIndent : undef;
		const double d = align == "center" ? 2 : 1;
		if (indentL != undef)
			left += indentL / d;
		else if (indentR != undef && align == "center")
			left -= indentR / 2;
	}
	return left;
}

// One fit of a placed table in a fit box, after the kit placed its rows:
// the lines the kit laid out, the rows shown, and the drawing of what the
// kit does not draw itself (cell edges, nested tables, graphic cells,
// inline frames and links of the cell texts).
class table_fit {
public:
	table_fit(ctextmodel* story, PDF* p, ctablemodel* table, ctextmodel::table_data& rec, chierarchy* frame,
		int32 firstBodyRow, int32 lastBodyRow)
		: story(story), p(p), table(table), rec(rec), frame(frame), rows(table->fRowNum), cols(table->fColNum),
		  header(table->fHeaderRows), footer(table->fFooterRows), firstBodyRow(firstBodyRow),
		  lastBodyRow(lastBodyRow), y1(PDF_info_table(p, rec.fTable, "y1"))
	{
		show_rows();
	}

	// The table's box; half is half the widest bottom edge.
	PMRect_ box(double half)
	{
		// The kit numbers its horizontal lines by model row: the table's top
		// is the top of the first row it placed (a continued table without
		// header rows begins with a later body row).
		const int32 topRow = header > 0 || firstBodyRow < 1 ? 0 : firstBodyRow - 1;
		left = X(0);
		const double top = Y(topRow);
		right = X(cols);
		return PMRect_(left, top, right + rec.maxRightStrokeW / 2, y1 + half);
	}
	void place_rows();
	void draw_edges(int levels, double order);
	void draw_graphic_cells();
	void draw_cell_inlines(const PMRect_& tableBBox);

private:
	double X(int32 n) { return line_info(p, rec.fTable, "xvertline", n); }
	double Y(int32 n);
	void show_rows();
	std::vector<GridArea> areas_of(const std::vector<int32>& rowsShown);
	void draw_nested_tables(ctextmodel* cellStory);

	ctextmodel* story;
	PDF* p;
	ctablemodel* table;
	ctextmodel::table_data& rec;
	chierarchy* frame;
	const int32 rows, cols, header, footer, firstBodyRow, lastBodyRow;
	const double y1;
	// The outer vertical lines, as box asked for them (place_rows follows).
	double left = 0, right = 0;
	// Each horizontal line is asked for once: a row's bottom is the next
	// row's top. Kept by line number for the lines of the rows shown alone
	// (a room for every line up to the last shown would make each fit box
	// cost the rows before it).
	std::unordered_map<int32, double> ys;
	// The rows shown in this fit box: the body rows placed, the header and
	// footer rows, and all of them in table order. Only they are visited,
	// so a fit box costs what it shows, not what the table holds.
	std::vector<int32> bodyShown, frameShown, shown;
};

double table_fit::Y(int32 n)
{
	if (n < 0)
		return line_info(p, rec.fTable, "yhorline", n);
	if (const auto at = ys.find(n); at != ys.end())
		return at->second;
	const double y = line_info(p, rec.fTable, "yhorline", n);
	ys.emplace(n, y);
	return y;
}

void table_fit::show_rows()
{
	const int32 firstFooter = rows - footer;
	for (int32 i = std::max(header, firstBodyRow - 1); i <= lastBodyRow - 1 && i < firstFooter; ++i)
		bodyShown.push_back(i);
	for (int32 i = 0; i < header && i < rows; ++i)
		frameShown.push_back(i);
	for (int32 i = std::max(firstFooter, header); i < rows; ++i)
		frameShown.push_back(i);
	shown = frameShown;
	shown.insert(shown.begin() + std::min<int32>(header, rows), bodyShown.begin(), bodyShown.end());
}

// The coordinates of every side of the shown cells and, while exported,
// the tables nested in their texts.
void table_fit::place_rows()
{
	std::vector<double> xs(static_cast<size_t>(cols) + 1);
	xs.front() = left;
	for (int32 j = 1; j < cols; ++j)
		xs[static_cast<size_t>(j)] = X(j);
	xs.back() = right;
	for (const int32 i : shown) {
		// The kit answers the lines of every row it placed: the last body
		// row's bottom and the footer rows' lines are those it laid out
		// (rows that grow are as high as their text, not as their stored
		// height).
		const double rowTop = Y(i);
		double rowBottom = 0;
		if (i == lastBodyRow - 1 && footer == 0)
			rowBottom = y1;
		else if (i == header - 1 && firstBodyRow >= 1)
			rowBottom = Y(firstBodyRow - 1);
		else
			rowBottom = Y(i + 1);
		for (int32 j = 0; j < cols; ++j) {
			stroke_data* s = rec.sdata + rec.idx(i, j);
			for (int side = 0; side < 4; ++side) {
				stroke_data& sd = s[side];
				sd.coords_inited = true;
				sd.l = xs[static_cast<size_t>(j)];
				sd.r = xs[static_cast<size_t>(j) + 1];
				sd.t = rowTop;
				sd.b = rowBottom;
			}
			if (story->fState != cdocobject::kExport)
				continue;
			ccell* cell = cell_at(table, i, j);
			if (ctextmodel* cellStory = cell ? cell->get_textmodel() : nullptr)
				draw_nested_tables(cellStory);
		}
	}
}

// The tables nested in a cell text, each at its matchbox.
void table_fit::draw_nested_tables(ctextmodel* cellStory)
{
	const int32 nested = cellStory->fTableModels.GetModelCount(false);
	for (int32 n = 0; n < nested; ++n) {
		const UID inner = cellStory->fTableModels.GetNthModelUID(n);
		cstring name(nullptr, "table_%d", static_cast<int>(inner.uid));
		name.replace_all("-", "_");
		if (PDF_info_matchbox(p, name.c_str(), 0, 1, "exists") == 0)
			continue;
		const double x = PDF_info_matchbox(p, name.c_str(), 0, 1, "x4");
		const double y = PDF_info_matchbox(p, name.c_str(), 0, 1, "y4") + 2.0;
		const PMRect_ box(x, y, x + 100000, y + 100000);
		PMRect_ innerBox = box;
		double innerStroke = 0;
		local_style fresh(story->fDB, 0);
		const table_anchor anchor = table_anchor::of(fresh);
		cellStory->draw_table(p, inner, &anchor, box, box, innerBox, innerStroke, frame, false);
	}
}

// The area of the cell at each position of the rows, row by row.
std::vector<GridArea> table_fit::areas_of(const std::vector<int32>& rowsShown)
{
	std::vector<GridArea> out;
	out.reserve(rowsShown.size() * static_cast<size_t>(std::max<int32>(cols, 0)));
	for (const int32 i : rowsShown)
		for (int32 j = 0; j < cols; ++j) {
			ccell* cell = cell_at(table, i, j);
			out.push_back(cell && cell->IsAnchor()
					? GridArea(GridAddress(i, j), cell->GetSpan())
					: table->GetCellArea(table->FindCellAnchor(GridAddress(i, j), -1)));
		}
	return out;
}

// The cell edges in levels passes (a second one for the edge adornments):
// alternating ones first, then the others on top; in each, one direction
// after the other by the stroke order; body rows before header and footer
// rows.
void table_fit::draw_edges(int levels, double order)
{
	// A table none of whose sides draws anything on its own asks none of
	// them at the first level (each would answer at once, drawing nothing):
	// the highlighted sides of a second level are drawn all the same. The
	// records were looked at once, as the table was built: a fit box costs
	// what it shows.
	const int first = levels > 0 && rec.noSideDraws ? 1 : 0;
	if (levels <= first)
		return;
	const std::vector<GridArea> bodyAreas = areas_of(bodyShown), frameAreas = areas_of(frameShown);
	edge_pen pen;
	// A side drawn in the other mode's turn draws nothing: it is not asked.
	auto draw = [&](stroke_data& side, stroke_data::DrawAlt mode, int level) {
		if (side.isAlt == (mode == stroke_data::kYes))
			side.draw_line(p, table, true, mode, frame, level == 1, nullptr, nullptr, &pen);
	};
	for (int level = first; level < levels; ++level)
		for (stroke_data::DrawAlt mode : { stroke_data::kYes, stroke_data::kNo }) {
			// Without alternating sides the turn of those draws none.
			if (mode == stroke_data::kYes && !rec.altSides)
				continue;
			for (int run = 0; run < 2; ++run) {
				const bool horizontalRun = (order == 2) == (run == 0);
				for (int pass = 0; pass < 2; ++pass) {
					const std::vector<GridArea>& areas = pass == 0 ? bodyAreas : frameAreas;
					size_t k = 0;
					for (const int32 i : pass == 0 ? bodyShown : frameShown) {
						for (int32 j = 0; j < cols; ++j) {
							const GridArea& area = areas[k++];
							stroke_data* s = rec.sdata + rec.idx(i, j);
							if (horizontalRun) {
								if (area.topRow == i && !(pass == 0 && header > 0 && i == firstBodyRow - 1))
									draw(s[stroke_data::kTop], mode, level);
								if (area.bottomRow - 1 == i && !(pass == 0 && footer > 0 && i == lastBodyRow - 1))
									draw(s[stroke_data::kBottom], mode, level);
							} else {
								if (area.leftCol == j)
									draw(s[stroke_data::kLeft], mode, level);
								if (area.rightCol - 1 == j)
									draw(s[stroke_data::kRight], mode, level);
							}
						}
					}
				}
			}
		}
	pen.flush();
}

// Graphic cells: their page items fitted into the cell, drawn once, in the
// first fit box that shows the whole cell.
void table_fit::draw_graphic_cells()
{
	for (const int32 i : shown)
		for (int32 j = 0; j < cols; ++j) {
			ccell* cell = cell_at(table, i, j);
			if (!cell || !cell->IsAnchor() || !cell->get_frameref().fUID.uid)
				continue;
			InterfacePtr<chierarchy> item(cell->get_frameref(), IID_IHIERARCHY);
			if (!item)
				continue;
			const GridSpan span = cell->GetSpan();
			stroke_data& L = rec.sdata[rec.idx(i, j) + stroke_data::kLeft];
			stroke_data& T = rec.sdata[rec.idx(i, j) + stroke_data::kTop];
			stroke_data& Rt = rec.sdata[rec.idx(i + span.height - 1, j + span.width - 1) + stroke_data::kRight];
			stroke_data& B = rec.sdata[rec.idx(i + span.height - 1, j + span.width - 1) + stroke_data::kBottom];
			if (!L.is_valid() || !T.is_valid() || !Rt.is_valid() || !B.is_valid() || L.frameDrawn)
				continue;
			auto inset = [&](PMIID iid) { return number_of(table->GetProperty(i, j, iid, false, true, nullptr), 0); };
			const double iL = inset(IID_ICELL_LEFTINSET), iT = inset(IID_ICELL_TOPINSET);
			const double iR = inset(IID_ICELL_RIGHTINSET), iB = inset(IID_ICELL_BOTTOMINSET);
			const double cw = Rt.r - L.l - L.width / 2 - Rt.width / 2 - iL - iR;
			const double ch = B.b - T.t - T.width / 2 - B.width / 2 - iT - iB;
			PMPoint size, pos;
			bool unique = false;
			item->calc_inner_rect(PMRect_(0, 0, cw, ch), item->GetRotationAngle(), size, pos, unique, 0);
			item->resize(size, PMRect_::kTopLeftReferencePoint);
			item->MoveTo(PMPoint(ToDouble(pos.x) + L.l + L.width / 2 + iL, ToDouble(pos.y) + T.t + T.width / 2 + iT));
			item->set_drawing_page(frame ? frame->get_page() : nullptr);
			item->export_(p, story->fState, true);
			item->set_drawing_page(nullptr);
			L.frameDrawn = true;
		}
}

// Inline frames and links of the cell texts shown. Header and footer rows
// repeated in a later fit box stand shifted against where their text was
// first placed.
void table_fit::draw_cell_inlines(const PMRect_& tableBBox)
{
	const RowRange body = table->GetBodyRows();
	for (const int32 i : shown)
		for (int32 j = 0; j < cols; ++j) {
			ccell* cell = cell_at(table, i, j);
			if (!cell || cell->get_frameref().fUID.uid)
				continue;
			ctextmodel* cellStory = cell->get_textmodel();
			if (!cellStory)
				continue;
			const double rotation = number_of(cell->fProperties.find(IID_ICELL_ROTATION), 0);
			PMPoint offset(0, 0);
			if (!body.Contains(i))
				offset = PMPoint(ToDouble(tableBBox.left) - ToDouble(rec.leftTop.x),
					ToDouble(tableBBox.top) - ToDouble(rec.leftTop.y));
			cellStory->draw_inlines(p, frame, story->fState, -rotation, offset);
			cellStory->ex().fHyperlinks.create(p, cellStory);
		}
}

}  // namespace

ErrorCode ctextmodel::draw_table(PDF* p, const UID& tableUID, const table_anchor* sty, const PMRect_& frameBBox,
	const PMRect_& bbox, PMRect_& tableBBox, double& maxBottomStroke, chierarchy* frame, bool blind)
{
	tableBBox = PMRect_(0, 0, 0, 0);
	maxBottomStroke = 0;
	ErrorCode result = -1;
	ctablemodel* table = find_table(this, tableUID);
	auto final_step = [&]() {
		if (table) {
			table->fFirstPartialBodyRow = -1;
			table->fLastPartialBodyRow = -1;
		}
		return result;
	};
	if (!p || !table || !table->fUIDRef.fDB)
		return final_step();

	// The kit table, built once for the whole table.
	if (!fTableflow)
		fTableflow = std::make_unique<table_data>();
	if (!fTableflow->is_valid()) {
		result = fTableflow->init(p, this, table, sty, ToDouble(bbox.top), ToDouble(frameBBox.bottom));
		if (result != 0)
			return final_step();
		if (!fTableflow->is_valid())
			return final_step();
	}
	result = 0;
	table_data& rec = *fTableflow;
	if (!rec.fGrid || rec.fGrid->fTable != table)
		rec.fGrid = std::make_shared<table_grid>(table);
	// Held here too: the end of the table clears the record while the
	// scope lives.
	const std::shared_ptr<table_grid> grid = rec.fGrid;
	const grid_scope scope(grid.get());

	// The fit box: half of the widest outer edges inside it.
	const double tw = ToDouble(table->GetColWidth(-1));
	const double left = table_left(sty, frameBBox, bbox, tw, rec);
	const double top = ToDouble(bbox.top) + rec.maxTopStrokeW / 2;
	const double bottom = ToDouble(bbox.bottom);
	// No ruling of the kit's (the cell sides are drawn on their own): a fit
	// without "stroke" draws none.
	char options[96];
	char* at = options;
	auto put = [&at](std::string_view v) { at = std::copy(v.begin(), v.end(), at); };
	put("header=");
	at = std::to_chars(at, at + 12, static_cast<int>(table->fHeaderRows)).ptr;
	put(" footer=");
	at = std::to_chars(at, at + 12, static_cast<int>(table->fFooterRows)).ptr;
	if (blind)
		put(" blind");
	// Rows placed in earlier frames come back only in a fitting pass, which
	// rebuilds the table; the export lets their cell texts go.
	if (!is_in_fit() && !blind)
		put(" releasetextflows=true");
	*at = '\0';
	try {
		ex().fTextflowResult = PDF_fit_table(p, rec.fTable, left, top, left + tw, bottom, options);
	} catch (const pdfkit::error& e) {
		const int num = PDF_get_errnum(p);
		cstring msg(nullptr, "PDFlib exception occurred in ctextmodel::draw_table : [%d]\n# %s\n# %s\n", num,
			PDF_get_apiname(p), PDF_get_errmsg(p));
		if (num == kErrNoBodyRowFits || e.errnum() == kErrNoBodyRowFits) {
			msg << too_small_text(bottom - top, frame);
			CAlert::ErrorAlert(msg);
			throw;
		}
		CAlert::ErrorAlert(msg);
		ex().fTextflowResult = "_error";
		return final_step();
	}
	if (ex().fTextflowResult == "_error") {
		ex().fTextflowResult = "_boxempty";
		return final_step();
	}

	// Progress.
	const int32 firstBodyRow = static_cast<int32>(PDF_info_table(p, rec.fTable, "firstbodyrow"));
	const int32 lastBodyRow = static_cast<int32>(PDF_info_table(p, rec.fTable, "lastbodyrow"));
	rec.nextRow = rec.lastNextRow = lastBodyRow;
	rec.rowCount = rec.lastRowCount = table->GetBodyRows().count;
	table->fFirstPartialBodyRow = firstBodyRow;
	table->fLastPartialBodyRow = lastBodyRow;
	update_lastrow(lastBodyRow);
	const double order = number_of(table->GetProperty(IID_ITABLE_STROKEORDER, nullptr), 0);

	// The widest bottom edge of the last body row placed.
	double maxStroke = 0;
	if (lastBodyRow >= 1 && lastBodyRow <= table->fRowNum)
		for (int32 c = 0; c < table->fColNum; ++c)
			maxStroke = std::max(maxStroke, rec.sdata[rec.idx(lastBodyRow - 1, c) + stroke_data::kBottom].width);
	maxBottomStroke = maxStroke;

	table_fit fit(this, p, table, rec, frame, firstBodyRow, lastBodyRow);
	tableBBox = fit.box(maxStroke > 0 ? maxStroke / 2 : 0.3);
	rec.set_lefttop(PMPoint(tableBBox.left, tableBBox.top));
	fit.place_rows();
	// A blind fit (a nested table measured on the scratch canvas) draws
	// nothing: no edges and no graphic cells either.
	fit.draw_edges(blind ? 0 : gArgs && (gArgs->adornments & kAdornCellEdges) ? 2 : 1, order);
	if (!blind)
		fit.draw_graphic_cells();
	if (!blind && fState == kExport)
		fit.draw_cell_inlines(tableBBox);

	// The end of the table: all rows placed, or the chain's last column.
	const bool lastColumn = frame && !frame->fNext && frame->fDrawingColumn + 1 >= std::max(1L, frame->fColumns);
	if (ex().fTextflowResult == "_stop" || lastColumn) {
		if (is_in_fit()) {
			rec.fTableModel = nullptr;
			rec.fTable = -1;
		} else {
			rec.clear(p);
		}
	}
	result = 0;
	return final_step();
}

bool table_ends_column(const cstring& result)
{
	return result == "_boxfull" || result == "_boxempty" || result.rfind("eStartNextFrame_", 0) == 0;
}

double table_space(ctextmodel* story, const UID& tableUID, bool before)
{
	// An anchor whose table the story does not have (a text that only reads
	// like one) keeps the default space.
	ctablemodel* table = find_table(story, tableUID);
	cproperty* p = table ? table->GetProperty(before ? IID_ITABLE_SPACE_BEFORE : IID_ITABLE_SPACE_AFTER, nullptr)
						 : nullptr;
	return number_of(p, before ? ctextmodel::kTableDistBefore : ctextmodel::kTableDistBelow);
}

int place_table(ctextmodel* story, PDF* p, const UID& tableUID, const table_anchor* style, const PMRect_& frameBox,
	double top, PMRect_& tableBox, double& bottomStroke, chierarchy* frame)
{
	const PMRect_ bbox(frameBox.left, top, 100000, frameBox.bottom);
	try {
		const int r = story->draw_table(p, tableUID, style, frameBox, bbox, tableBox, bottomStroke, frame, false);
		if (story->ex().fTextflowResult == "_error")
			story->ex().fTextflowResult = "_boxempty";
		return r;
	} catch (const pdfkit::error& e) {
		if (e.errnum() != kErrNoBodyRowFits)
			throw;
		// Not even one body row fits this frame: its overset is reported
		// and the export goes on.
		const int uid = frame ? static_cast<int>(frame->fUIDRef.fUID.uid) : 0;
		cdocument::add_export_error(story->fUIDRef, cdocument::kOverset, CAlert::kWarningAlert,
			cstring(nullptr, "Overset in table of frame %d: no body row fits. Please try to enlarge frame %d", uid, uid));
		story->ex().fTextflowResult = "_boxfull";
		story->fHasOverset = true;
		if (ctablemodel* t = find_table(story, tableUID)) {
			t->fFirstPartialBodyRow = -1;
			t->fLastPartialBodyRow = -1;
		}
		// The table cannot go on behind the chain's last column.
		if (frame && !frame->fNext && frame->fDrawingColumn + 1 >= std::max(1L, frame->fColumns) && story->fTableflow)
			story->fTableflow->clear(p);
		tableBox = PMRect_(0, 0, 0, 0);
		bottomStroke = 0;
		return 0;
	}
}
