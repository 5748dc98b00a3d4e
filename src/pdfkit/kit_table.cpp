/*
 * Collects table cells, computes column widths and row heights from them, and places the rows box
 * by box over repeated fits. layout measures the cells' textflows blind and builds the index by
 * row; fit then lets place_rows choose the rows, set_geometry fix their lines, and draw_cells and
 * draw_rules paint them. fNextBody and fSplit carry the position from one fit to the next, so the
 * order of fits matters. Adding a cell clears fLaidOut, which makes the next fit lay the table out
 * again. Text lives in the kit's flow table (PDF_s::fFlows); cells hold integer handles to it.
 */
#include "pdfkit/kit_table.h"

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/optlist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <strings.h>

namespace pdfkit {

namespace {

double margin_value(const optlist& opts, const char* key, double fallback)
{
	double v = fallback;
	// The test is written as !(v >= 0) so that a NaN fails too; without the option v keeps the
	// fallback.
	if (opts.get_number(key, v) && (!(v >= 0) || !std::isfinite(v)))
		fail(kErrOptionValue, std::string("Option '") + key + "' must not be negative");
	return v;
}

// Whether a and b hold the same entries, those of key skipped.
bool same_but(const optlist& a, const optlist& b, std::string_view key)
{
	const auto& x = a.entries();
	const auto& y = b.entries();
	size_t i = 0, j = 0;
	// Walks both lists in step, so the remaining entries must come in the same order: "textflow=3
	// colspan=2" equals "colspan=2 textflow=4" when "textflow" is skipped.
	for (;;) {
		while (i < x.size() && x[i].key == key)
			++i;
		while (j < y.size() && y[j].key == key)
			++j;
		if (i == x.size() || j == y.size())
			return i == x.size() && j == y.size();
		if (!(x[i] == y[j]))
			return false;
		++i;
		++j;
	}
}

}  // namespace

const optlist& kittable::fit_lists::get(bool blind, bool goingOn)
{
	// The four variants are parsed on first use and kept; cells copied from one another share them
	// through fitOptions. A blind fit that goes on is variant 3, " blind rewind=0". The tail
	// stands behind the cell's own text so that it overrides a "rewind" given there.
	const int k = (blind ? 2 : 0) + (goingOn ? 1 : 0);
	if (!fParsed[k]) {
		static const char* kTails[4] = { " rewind=1", " rewind=0", " blind rewind=1", " blind rewind=0" };
		fLists[k] = optlist::parse(fText + kTails[k]);
		fParsed[k] = true;
	}
	return fLists[k];
}

// Cells without "fittextflow" share the one set of lists in fNoFitOptions.
const optlist& kittable::fit_options_of(const cell& c, bool blind, bool goingOn)
{
	return (c.fitOptions ? *c.fitOptions : fNoFitOptions).get(blind, goingOn);
}

// Fills the parts of a cell that do not depend on its place or its text. add_cell keeps the result
// as a pattern for later cells, so nothing that belongs to one cell alone may be stored here.
void kittable::read_cell_options(PDF_s& p, const optlist& opts, cell& c)
{
	long n = 0;
	if (opts.get_int("colspan", n)) {
		if (n < 1 || n > 10000)
			fail(kErrOptionValue, "Option 'colspan' must be at least 1");
		c.colspan = static_cast<int>(n);
	}
	if (opts.get_int("rowspan", n)) {
		if (n < 1 || n > 100000)
			fail(kErrOptionValue, "Option 'rowspan' must be at least 1");
		c.rowspan = static_cast<int>(n);
	}
	double v = 0;
	if (opts.get_number("colwidth", v, &c.colwidthPct)) {
		if (!(v >= 0) || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'colwidth' must not be negative");
		c.colwidth = v;
		c.hasColwidth = true;
	}
	if (opts.get_number("rowheight", v)) {
		if (!(v >= 0) || !std::isfinite(v))
			fail(kErrOptionValue, "Option 'rowheight' must not be negative");
		c.rowheight = v;
	}
	// "margin" is the fallback of the four sides: "margin=4 marginleft=2" gives 2 on the left and
	// 4 elsewhere. The order is left, top, right, bottom, and the other methods index it so.
	double all = margin_value(opts, "margin", 0);
	static const char* kMargins[4] = { "marginleft", "margintop", "marginright", "marginbottom" };
	for (int i = 0; i < 4; ++i)
		c.margin[i] = margin_value(opts, kMargins[i], all);
	// The handle is only looked up here; place_cell stores it, because the cell being read may
	// serve as the pattern for cells with other flows.
	if (opts.get_int("textflow", n))
		p.fFlows->flow(static_cast<int>(n));
	// The list is parsed here only to learn the orientation. The text itself is kept, as
	// fit_lists::get has to add its tails to it.
	if (const optlist::entry* e = opts.find("fittextflow")) {
		optlist fit = optlist::parse(e->value);
		c.fitOptions = std::make_shared<fit_lists>(e->value);
		int orient = 0;
		fit.get_keyword("orientate", { "north", "west", "south", "east" }, orient);
		c.turned = orient != 0;
	}
	opts.get_bool("continuetextflow", c.continueFlow);
	optlist box;
	if (opts.get_list("matchbox", box)) {
		auto spec = std::make_shared<matchbox_spec>();
		parse_matchbox(p, box, *spec);
		c.box = std::move(spec);
	}
	opts.get_string("rowjoingroup", c.joinGroup);
	opts.get_string("return", c.returnWord);
}

void kittable::add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts)
{
	fLastSplit = false;
	if (col < 1 || row < 1)
		fail(kErrParameter, "Table cell column and row count from 1");
	cell c;
	// Options equal to the last cell's but for the flow handle are not read again; the parsed cell
	// is copied and place_cell puts in the flow.
	if (fHasLast && same_but(opts, fLastOpts, "textflow")) {
		c = fLastCell;
	} else {
		read_cell_options(p, opts, c);
		// The pattern is replaced only after the options were read without failure, so fLastOpts
		// and fLastCell stay a matching pair.
		fLastOpts = opts;
		fLastCell = c;
		fHasLast = true;
	}
	long n = 0;
	const bool hasFlow = opts.get_int("textflow", n);
	place_cell(p, col, row, text, std::move(c), hasFlow, n, opts);
}

void kittable::add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts,
	std::string_view optText)
{
	// Clears fLastSplit first, so each early return below leaves repeats_last answering false and
	// the next cell goes the full way.
	add_cell(p, col, row, text, opts);
	size_t end = 0;
	const size_t at = optlist::apart_at(optText, "textflow", end);
	if (at == std::string_view::npos)
		return;
	const std::string_view front = optText.substr(0, at), back = optText.substr(end);
	// The list was read from the two parts (each reads on its own) with the
	// handle between them, the only "textflow" of the list.
	try {
		// A second "textflow" in either part could decide the handle instead of the one cut out,
		// so such a text is not taken as a pattern.
		if (optlist::parse(front).has("textflow") || optlist::parse(back).has("textflow"))
			return;
	} catch (const kit_failure&) {
		return;
	}
	fLastFront.assign(front);
	fLastBack.assign(back);
	fLastSplit = true;
}

// Recognizes, without parsing, an option text that differs from the last one only in the flow
// number. With the front "colspan=2 " and the back " margin=3", the text "colspan=2 textflow=12
// margin=3" sets flow to 12. The size check demands at least one character for the number and
// keeps front and back from overlapping.
bool kittable::repeats_last(std::string_view optText, long& flow) const
{
	constexpr std::string_view kKey = "textflow=";
	if (!fLastSplit || optText.size() <= fLastFront.size() + fLastBack.size() + kKey.size() ||
			optText.substr(0, fLastFront.size()) != fLastFront ||
			optText.substr(optText.size() - fLastBack.size()) != fLastBack)
		return false;
	const std::string_view digits =
		optText.substr(fLastFront.size(), optText.size() - fLastFront.size() - fLastBack.size());
	if (digits.substr(0, kKey.size()) != kKey)
		return false;
	const std::string_view number = digits.substr(kKey.size());
	// At most nine digits: an integer as the list reads it.
	if (number.size() > 9)
		return false;
	long n = 0;
	for (char ch : number) {
		if (ch < '0' || ch > '9')
			return false;
		n = n * 10 + (ch - '0');
	}
	flow = n;
	return true;
}

// To be called after repeats_last gave true, as it copies fLastCell unchecked. The empty option
// list is enough: place_cell reads options only for a cell whose text has to become a flow, and
// here a flow is given.
void kittable::add_repeated_cell(PDF_s& p, int col, int row, const std::string& text, long flow)
{
	if (col < 1 || row < 1)
		fail(kErrParameter, "Table cell column and row count from 1");
	place_cell(p, col, row, text, fLastCell, true, flow, optlist());
}

// Records a text height known beforehand. cell_height uses it when the width inside the margins
// equals this width exactly, so width is meant without margins. A table already laid out at its
// width is not laid out again for it.
void kittable::set_measure(int col, int row, double width, double textheight)
{
	size_t* at = col >= 1 && row >= 1 ? find_cell(place_key(col, row)) : nullptr;
	if (!at)
		fail(kErrParameter, "Table has no cell in column " + std::to_string(col) + ", row " + std::to_string(row));
	if (!(width >= 0) || !std::isfinite(width) || !(textheight >= 0) || !std::isfinite(textheight))
		fail(kErrParameter, "A cell's measured width and text height must be numbers from 0 on");
	cell& c = fCells[*at];
	c.measuredWidth = width;
	c.measuredHeight = textheight;
}

// Passes emptied vectors on for their storage and the last cell's parsed options for reuse. next
// should be a new table, since its own vectors are swapped away. No flow is deleted here, so
// release has to run first where flows are to go.
void kittable::hand_on(kittable& next)
{
	fCells.clear();
	fRowCells.clear();
	fRowFirst.clear();
	fLaidOut = false;
	fCellOrder.clear();
	// Storage above kHandedCells stays behind, so one very large table does not hold its memory
	// through all the tables after it.
	if (fCells.capacity() <= kHandedCells && fCellOrder.capacity() <= kHandedCells) {
		next.fCells.swap(fCells);
		next.fCellOrder.swap(fCellOrder);
	}
	// The storage of a fit's rows, their lines and the cells it showed.
	fPlaced.clear();
	fPlacedOf.clear();
	fShown.clear();
	fYLine.clear();
	if (fPlaced.capacity() <= kHandedCells && fPlacedOf.capacity() <= kHandedCells && fYLine.capacity() <= kHandedCells &&
		fShown.capacity() <= kHandedCells) {
		next.fPlaced.swap(fPlaced);
		next.fPlacedOf.swap(fPlacedOf);
		next.fShown.swap(fShown);
		next.fYLine.swap(fYLine);
	}
	// A pattern cell with a matchbox is not handed on; the next table reads such options anew.
	if (!fHasLast || fLastCell.box)
		return;
	next.fLastOpts = std::move(fLastOpts);
	next.fLastCell = std::move(fLastCell);
	next.fHasLast = true;
	next.fLastFront = std::move(fLastFront);
	next.fLastBack = std::move(fLastBack);
	next.fLastSplit = fLastSplit;
	// The pattern was moved out, so both flags must fall, or a later cell here would copy the
	// emptied one.
	fHasLast = fLastSplit = false;
}

// Takes over the finished cell, gives it its flow, and either replaces the cell at that place or
// appends it. The flow is settled before fCells changes, so a failure there leaves the table as it
// was.
void kittable::place_cell(PDF_s& p, int col, int row, const std::string& text, cell c, bool hasFlow, long flow,
	const optlist& opts)
{
	c.col = col;
	c.row = row;
	if (hasFlow) {
		p.fFlows->flow(static_cast<int>(flow));
		c.flow = static_cast<int>(flow);
	}
	// A given flow wins over text. Only a flow made here is marked ownFlow, which lets it be
	// deleted when the cell is replaced, or in release even with keepFlows.
	if (!text.empty() && c.flow < 0) {
		// A cell's own text becomes a flow of the options of "fittextline".
		optlist line;
		opts.get_list("fittextline", line);
		int h = p.fFlows->new_flow();
		try {
			p.fFlows->flow(h).add(p, text.c_str(), static_cast<int>(text.size()), line);
		} catch (...) {
			// No cell refers to the new flow yet, so it must be deleted here or nothing would
			// delete it.
			p.fFlows->delete_flow(h);
			throw;
		}
		c.flow = h;
		c.ownFlow = true;
	}
	// The cells by place, so that adding a table's cells takes time in
	// proportion to their number.
	const uint64_t key = place_key(col, row);
	// A key above every ordered one is at no place yet (the others are all
	// below the last ordered key).
	const bool beyond = fCellOrder.empty() || fCellOrder.back().key < key;
	if (size_t* at = beyond ? nullptr : find_cell(key)) {
		cell& old = fCells[*at];
		if (old.ownFlow && p.fFlows->valid_flow(old.flow))
			p.fFlows->delete_flow(old.flow);
		old = std::move(c);
		fLaidOut = false;
		return;
	}
	// fCellOrder stays sorted because only keys above its last are appended, which the binary
	// search in find_cell needs. After columns 1 and 2 of row 1 and column 1 of row 2, a late
	// column 3 of row 1 goes to fCellAt. Both hold indexes, which survive a reallocation of
	// fCells.
	if (beyond)
		fCellOrder.push_back({ key, fCells.size() });
	else
		fCellAt.emplace(key, fCells.size());
	fCells.push_back(std::move(c));
	fLaidOut = false;
}

uint64_t kittable::place_key(int col, int row)
{
	// The row fills the high half, so keys sort by row and then by column. Column 3 of row 2 gives
	// 2 * 2^32 + 3 = 8589934595.
	return static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32 | static_cast<uint32_t>(col);
}

size_t* kittable::find_cell(uint64_t key)
{
	// The cell added last, as its measure asks for it, first.
	if (!fCellOrder.empty() && fCellOrder.back().key == key)
		return &fCellOrder.back().index;
	const auto at = std::lower_bound(fCellOrder.begin(), fCellOrder.end(), key,
		[](const placed_cell& e, uint64_t k) { return e.key < k; });
	if (at != fCellOrder.end() && at->key == key)
		return &at->index;
	// Cells added out of order are in fCellAt alone, so both containers have to be asked before a
	// place counts as free.
	const auto other = fCellAt.find(key);
	return other != fCellAt.end() ? &other->second : nullptr;
}

// Gives where a cell's text stopped when its row was split, or null for a cell without a stored
// place, whose text then starts at its beginning. The list holds the cells of one row, so it is
// searched straight through.
const textflow::place* kittable::split_state::find(size_t cellIndex) const
{
	for (auto& pl : places)
		if (pl.first == cellIndex)
			return &pl.second;
	return nullptr;
}

double kittable::span_width(const cell& c) const
{
	double w = 0;
	for (int k = c.col - 1; k < c.col - 1 + c.colspan && k < fCols; ++k)
		w += fColWidth[static_cast<size_t>(k)];
	return w;
}

// Measures by fitting the text blind into a box 1e7 high and asking for the text height; from,
// when not null, measures only the rest from that place. Cells without a valid flow, turned cells
// and cells whose margins use up the width count with their margins alone.
double kittable::cell_height(PDF_s& p, const cell& c, double width, const textflow::place* from)
{
	double margins = c.margin[1] + c.margin[3];
	if (c.flow < 0 || !p.fFlows->valid_flow(c.flow))
		return margins;
	double inner = width - c.margin[0] - c.margin[2];
	if (c.turned || inner <= 0)
		return margins;
	// The width must match to the bit, as another width could break the lines differently. The
	// recorded height is that of the whole text, so it does not serve a rest.
	if (!from && inner == c.measuredWidth)
		return c.measuredHeight + margins;
	textflow& f = p.fFlows->flow(c.flow);
	// The cell's own fit options may carry "rewind"; the last value wins.
	if (from)
		f.seek(*from);
	f.fit(p, 0, 0, inner, 1e7, fit_options_of(c, true, from != nullptr));
	double h = f.info(p, "textheight");
	// Leaves the flow at its start again, so measuring does not shift what a later fit shows.
	f.rewind();
	return h + margins;
}

// Sets the widths first, then the heights, as text heights depend on widths. The cells are left
// unchanged, so it can run again for another box width.
void kittable::layout(PDF_s& p, double boxWidth)
{
	fRows = fCols = 0;
	for (auto& c : fCells) {
		fRows = std::max(fRows, c.row + c.rowspan - 1);
		fCols = std::max(fCols, c.col + c.colspan - 1);
	}
	// -1 marks a column without a width; 0 is a width that was set. A spanning cell's "colwidth"
	// goes to its first column, and of several cells naming a column the one added last wins.
	fColWidth.assign(static_cast<size_t>(fCols), -1);
	for (auto& c : fCells)
		if (c.hasColwidth)
			fColWidth[static_cast<size_t>(c.col - 1)] = c.colwidthPct ? c.colwidth / 100.0 * boxWidth : c.colwidth;
	double set = 0;
	int unset = 0;
	for (double w : fColWidth) {
		if (w >= 0)
			set += w;
		else
			++unset;
	}
	// The unset columns share the rest equally: in a box 500 wide with columns of 100 and 25
	// percent (125) and two unset ones, each of those gets (500 - 225) / 2 = 137.5. Where the set
	// widths already fill the box they get 0.
	for (double& w : fColWidth)
		if (w < 0)
			w = std::max(0.0, boxWidth - set) / unset;
	fRowHeight.assign(static_cast<size_t>(fRows), 0);
	fRowFixed.assign(static_cast<size_t>(fRows), true);
	for (auto& c : fCells) {
		if (c.rowspan != 1)
			continue;
		size_t r = static_cast<size_t>(c.row - 1);
		double& h = fRowHeight[r];
		h = std::max(h, c.rowheight);
		// A continuing cell with its own row height is not measured: its text may run on into the
		// next box. A row of such cells alone stays fixed, and rest_height then goes by the height
		// instead of the text.
		if (!c.continueFlow || c.rowheight <= 0) {
			h = std::max(h, cell_height(p, c, span_width(c)));
			fRowFixed[r] = false;
		}
	}
	// Spanning cells come after the single-row ones, since they need finished row heights. What is
	// missing goes to the last row spanned: over rows of 20 and 20, a need of 55 raises the second
	// to 35.
	for (auto& c : fCells) {
		if (c.rowspan == 1)
			continue;
		double need = c.rowheight;
		if (!c.continueFlow || c.rowheight <= 0)
			need = std::max(need, cell_height(p, c, span_width(c)));
		double sum = 0;
		for (int r = c.row - 1; r < c.row - 1 + c.rowspan; ++r)
			sum += fRowHeight[static_cast<size_t>(r)];
		if (need > sum)
			fRowHeight[static_cast<size_t>(c.row - 1 + c.rowspan - 1)] += need - sum;
	}
	index_rows();
	fLaidOut = true;
	fLaidWidth = boxWidth;
}

// Sorts the cell indexes by first row with a counting sort, so the cells of a row are found
// without walking the table, and collects what keeps rows together. It needs fRows and must run
// again whenever the cells change.
void kittable::index_rows()
{
	const size_t rows = static_cast<size_t>(fRows);
	fRowFirst.assign(rows + 1, 0);
	fMaxRowspan = 1;
	for (auto& c : fCells) {
		// c.row counts from 1, so each count lands one place up, and the running sum turns it into
		// start positions. Rows with 2, 0 and 1 cells give 0 2 0 1 and then 0 2 2 3.
		++fRowFirst[static_cast<size_t>(c.row)];
		fMaxRowspan = std::max(fMaxRowspan, c.rowspan);
	}
	for (size_t r = 0; r < rows; ++r)
		fRowFirst[r + 1] += fRowFirst[r];
	fRowCells.resize(fCells.size());
	std::vector<size_t> next(fRowFirst.begin(), fRowFirst.end() - 1);
	// Going through the cells in order keeps those of one row in the order they were added.
	for (size_t ci = 0; ci < fCells.size(); ++ci)
		fRowCells[next[static_cast<size_t>(fCells[ci].row - 1)]++] = ci;
	row_blocks& b = fBlocks;
	b.group.assign(rows, std::string());
	b.returnOf.assign(rows, std::string());
	b.spanEnd.resize(rows);
	for (size_t r = 0; r < rows; ++r)
		b.spanEnd[r] = static_cast<int>(r) + 1;
	// For the join group and the return word, the first cell of a row that names one decides.
	// spanEnd is the row after the furthest one that a cell beginning in r reaches.
	for (auto& c : fCells) {
		size_t r = static_cast<size_t>(c.row - 1);
		if (b.group[r].empty())
			b.group[r] = c.joinGroup;
		b.spanEnd[r] = std::max(b.spanEnd[r], c.row - 1 + c.rowspan);
		if (b.returnOf[r].empty())
			b.returnOf[r] = c.returnWord;
	}
	fReleasedTo = 0;
	fReleasedHeader = fReleasedEnd = -1;
}

kittable::row_range kittable::cells_of_row(int r) const
{
	// A row outside the table, or a missing index, gives an empty range, so callers may loop
	// without a check. The pointers hold until fRowCells changes.
	if (r < 0 || r >= fRows || fRowFirst.size() != static_cast<size_t>(fRows) + 1)
		return { nullptr, nullptr };
	const size_t* at = fRowCells.data();
	return { at + fRowFirst[static_cast<size_t>(r)], at + fRowFirst[static_cast<size_t>(r) + 1] };
}

// A row may be parted between two boxes when at least one cell has a flow, every cell with a flow
// continues and is not turned, and no cell of several rows touches it. With a longest span of 3,
// row 5 asks rows 3 and 4 for cells that reach into it.
bool kittable::splittable(int row) const
{
	// A cell that spans rows covers rows after its first: the rows up to the
	// longest span before this one are asked besides the cells of the row.
	for (int r = std::max(0, row - fMaxRowspan + 1); r < row; ++r)
		for (size_t ci : cells_of_row(r))
			if (fCells[ci].row - 1 + fCells[ci].rowspan > row)
				return false;
	bool any = false;
	for (size_t ci : cells_of_row(row)) {
		const cell& c = fCells[ci];
		if (c.rowspan != 1)
			return false;
		if (c.flow < 0)
			continue;
		if (!c.continueFlow || c.turned)
			return false;
		any = true;
	}
	return any;
}

double kittable::rest_height(PDF_s& p, const split_state& st)
{
	size_t r = static_cast<size_t>(st.row);
	// Of a row 100 high with 60 already shown, 40 are left. In a row that is not fixed the
	// remaining text is measured from its stored places and may ask for more.
	double need = fRowHeight[r] - st.done;
	for (size_t ci : cells_of_row(st.row)) {
		const cell& c = fCells[ci];
		double m = c.margin[1] + c.margin[3];
		need = std::max(need, m);
		if (!fRowFixed[r] && c.flow >= 0 && p.fFlows->valid_flow(c.flow))
			need = std::max(need, cell_height(p, c, span_width(c), st.find(ci)));
	}
	return need;
}

// Tries blind how much of each cell's text fits into avail and stores in out where each stops. It
// gives true when some text was placed and either text remains or this is the first body row of
// the box. Otherwise the row is better moved whole to the next box.
bool kittable::try_split(PDF_s& p, int row, double avail, const split_state* from, bool first, split_state& out)
{
	bool progress = false, unfinished = false;
	out = split_state();
	for (size_t ci : cells_of_row(row)) {
		const cell& c = fCells[ci];
		if (c.flow < 0 || !p.fFlows->valid_flow(c.flow))
			continue;
		textflow& f = p.fFlows->flow(c.flow);
		const textflow::place* pl = from ? from->find(ci) : nullptr;
		if (pl)
			f.seek(*pl);
		else
			f.rewind();
		double w = span_width(c) - c.margin[0] - c.margin[2];
		double h = avail - c.margin[1] - c.margin[3];
		if (w > 0 && h > 0) {
			// The fit goes on from where the seek or rewind above put the flow, hence the "going
			// on" options even for a row that is just beginning.
			std::string answer = f.fit(p, 0, 0, w, h, fit_options_of(c, true, true));
			if (answer != "_boxempty")
				progress = true;
		}
		if (!f.finished())
			unfinished = true;
		// The place must be taken before the rewind, which puts the flow back to its start for the
		// real drawing.
		out.places.emplace_back(ci, f.tell());
		f.rewind();
	}
	out.row = row;
	out.done = (from ? from->done : 0) + avail;
	return progress && (unfinished || first);
}

double kittable::rows_height(int a, int b) const
{
	double s = 0;
	for (int r = a; r < b; ++r)
		s += fRowHeight[static_cast<size_t>(r)];
	return s;
}

// Gives the row after the last one that must share a box with r. Take five body rows where a cell
// spans rows 0 and 1, and rows 1 and 2 share a join group: the span takes in row 1, the group row
// 2, and the answer is 3. Since reach grows with each row taken in, chains of spans and groups are
// followed too.
int kittable::row_blocks::block_end(int r) const
{
	int e = r + 1;
	int reach = spanEnd[static_cast<size_t>(r)];
	for (;;) {
		bool more = e < bodyEnd && ((!group[static_cast<size_t>(e - 1)].empty() &&
				group[static_cast<size_t>(e)] == group[static_cast<size_t>(e - 1)]) || e < reach);
		if (!more)
			break;
		reach = std::max(reach, spanEnd[static_cast<size_t>(e)]);
		++e;
	}
	return std::max(e, std::min(reach, bodyEnd));
}

const kittable::row_blocks& kittable::collect_blocks(PDF_s& p, int header, int bodyEnd, bool release)
{
	fBlocks.bodyEnd = bodyEnd;
	if (!release)
		return fBlocks;
	// Body rows placed by earlier fits are not placed again: their flows go,
	// so a long table holds only the text still to come. The cells that end
	// below fReleasedTo went in an earlier fit of the same header and body
	// end: the cells looked at begin at most the longest span before it.
	auto release_cell = [&](cell& c) {
		const int last = c.row - 1 + c.rowspan - 1;
		// Header and footer rows are shown again in later boxes, so their flows stay. A body cell
		// goes once its last row lies before fNextBody, whether its flow was made here or given by
		// the caller; the -1 keeps later fits from using the handle.
		if (c.flow >= 0 && c.row - 1 >= header && last < fNextBody && last < bodyEnd) {
			if (p.fFlows->valid_flow(c.flow))
				p.fFlows->delete_flow(c.flow);
			c.flow = -1;
		}
	};
	if (header != fReleasedHeader || bodyEnd != fReleasedEnd) {
		fReleasedTo = 0;
		fReleasedHeader = header;
		fReleasedEnd = bodyEnd;
	}
	// This runs before place_rows, so fNextBody still marks where the current fit begins: the rows
	// it is about to place are released by a later fit at the earliest.
	const int to = std::min(std::max(fNextBody, 0), std::min(bodyEnd, fRows));
	for (int r = std::max(fReleasedTo - fMaxRowspan + 1, header); r < to; ++r)
		for (size_t ci : cells_of_row(r))
			release_cell(fCells[ci]);
	fReleasedTo = std::max(fReleasedTo, to);
	return fBlocks;
}

// Fills placed with the header rows, as many body rows as fit above the space kept for the footer,
// and the footer rows; tops are measured down from the box's upper edge. fAnswer becomes "_stop"
// when the body is done, "_boxfull" when more is to come, or the word of a "return" option.
void kittable::place_rows(PDF_s& p, const row_blocks& blocks, int h, double H, std::vector<placed_row>& placed)
{
	const int bodyEnd = blocks.bodyEnd;
	double headerH = rows_height(0, h), footerH = rows_height(bodyEnd, fRows);
	split_state next;
	fAnswer = "_stop";
	// Once the body is used up a further fit places nothing, not even the header. A table without
	// body rows is placed at each fit.
	if (fNextBody < bodyEnd || bodyEnd == h) {
		for (int r = 0; r < h; ++r)
			placed.push_back({ r, rows_height(0, r), fRowHeight[static_cast<size_t>(r)] });
		double y = headerH;
		int r = fNextBody;
		while (r < bodyEnd) {
			bool cont = fSplit.row == r;
			// The rest of a split row stands alone; otherwise the whole block that must stay
			// together is measured.
			int e = cont ? r + 1 : blocks.block_end(r);
			double bh = cont ? rest_height(p, fSplit) : rows_height(r, e);
			double avail = H - y - footerH;
			// In a box 300 high with y at 250, a footer of 20 and a block of 40, 310 exceeds 300
			// and avail is 30. The 1e-6 lets rounding pass when rows fill the box exactly.
			if (y + bh + footerH > H + 1e-6) {
				bool first = r == fNextBody;
				split_state out;
				if (e == r + 1 && avail > 1e-6 && splittable(r) &&
						try_split(p, r, avail, cont ? &fSplit : nullptr, first, out)) {
					// r does not move on, so fNextBody will name this same row and match the row
					// stored in next, from which the following fit takes up the rest.
					placed.push_back({ r, y, avail });
					y += avail;
					next = out;
					fAnswer = "_boxfull";
					break;
				}
				// A box that cannot take even its first block would make a caller's loop over
				// boxes run on without progress, so this fails instead of answering "_boxfull".
				if (first)
					fail(kErrTableTooSmall, "Calculated table height " + num(headerH + bh + footerH, 2) +
							" is larger than fitbox height " + num(H, 2) +
							" (in most cases the fitbox is too small for the header, the footer and one body row)");
				fAnswer = "_boxfull";
				break;
			}
			std::string word;
			for (int k = r; k < e; ++k) {
				double rh = cont ? bh : fRowHeight[static_cast<size_t>(k)];
				placed.push_back({ k, y, rh });
				y += rh;
				if (word.empty())
					word = blocks.returnOf[static_cast<size_t>(k)];
			}
			r = e;
			// The rows carrying the word are placed before the fit ends. On the last body row the
			// word is dropped and "_stop" stands.
			if (!word.empty() && r < bodyEnd) {
				fAnswer = word;
				break;
			}
		}
		// These numbers count from 1, with 0 meaning that no body row was placed.
		fFirstBody = fLastBody = 0;
		for (auto& pr : placed) {
			if (pr.row >= h && pr.row < bodyEnd) {
				if (!fFirstBody)
					fFirstBody = pr.row + 1;
				fLastBody = pr.row + 1;
			}
		}
		fNextBody = r;
		for (int k = bodyEnd; k < fRows; ++k) {
			placed.push_back({ k, y, fRowHeight[static_cast<size_t>(k)] });
			y += fRowHeight[static_cast<size_t>(k)];
		}
	} else {
		fFirstBody = fLastBody = 0;
	}
	// Without a new split, next is still empty and so ends the split taken up by this fit.
	fSplit = next;
}

namespace {

// The value of row in a list by rows, or null.
template <class V>
const V* row_value(const std::vector<std::pair<int, V>>& rows, int row)
{
	// Needs the list sorted by row, which set_row_value keeps.
	auto it = std::lower_bound(rows.begin(), rows.end(), row, [](const auto& e, int r) { return e.first < r; });
	return it != rows.end() && it->first == row ? &it->second : nullptr;
}

// Sets the value of row (rows come mostly in their order: appended).
template <class V>
void set_row_value(std::vector<std::pair<int, V>>& rows, int row, V value)
{
	if (rows.empty() || rows.back().first < row) {
		rows.emplace_back(row, value);
		return;
	}
	auto it = std::lower_bound(rows.begin(), rows.end(), row, [](const auto& e, int r) { return e.first < r; });
	if (it != rows.end() && it->first == row)
		it->second = value;
	else
		rows.insert(it, { row, value });
}

}  // namespace

// Computes the line positions and corners that info reports and the drawing uses. The returned
// list points into placed, so that vector must not change until the drawing is done.
const kittable::by_row<const kittable::placed_row*>& kittable::set_geometry(const std::vector<placed_row>& placed,
		const fit_box& box)
{
	const double x0 = box.x0;
	fXLine.assign(static_cast<size_t>(fCols) + 1, x0);
	for (int k = 0; k < fCols; ++k)
		fXLine[static_cast<size_t>(k) + 1] = fXLine[static_cast<size_t>(k)] + fColWidth[static_cast<size_t>(k)];
	fYLine.clear();
	by_row<const placed_row*>& placedOf = fPlacedOf;
	placedOf.clear();
	double bottom = 0;
	for (auto& pr : placed) {
		set_row_value(placedOf, pr.row, &pr);
		set_row_value(fYLine, pr.row, box.user_y(pr.top));
		bottom = std::max(bottom, pr.top + pr.height);
	}
	for (auto& pr : placed)
		if (!row_value(fYLine, pr.row + 1))
			set_row_value(fYLine, pr.row + 1, box.user_y(pr.top + pr.height));
	fWidth = placed.empty() ? 0 : fXLine.back() - x0;
	fHeight = bottom;
	// The corners run lower left, lower right, upper right, upper left; draw_rules relies on the
	// last as the top edge.
	double cx[4] = { x0, x0 + fWidth, x0 + fWidth, x0 }, cd[4] = { bottom, bottom, 0, 0 };
	for (int i = 0; i < 4; ++i) {
		fX[i] = cx[i];
		fY[i] = box.user_y(cd[i]);
	}
	return placedOf;
}

void kittable::draw_cell_box(PDF_s& p, canvas& cv, const cell& c, double xa, double xb, double ya, double yb)
{
	auto draw = [&] {
		cv.save();
		if (c.box->fill)
			cv.state().fill = c.box->fillcolor;
		if (c.box->stroke) {
			cv.state().stroke = c.box->strokecolor;
			cv.state().line.width = c.box->borderwidth;
		}
		cv.moveto(xa, ya);
		cv.lineto(xb, ya);
		cv.lineto(xb, yb);
		cv.lineto(xa, yb);
		cv.closepath();
		// "B" fills and strokes, "f" fills, "S" strokes, and "n" ends the path without painting
		// when the box asks for neither.
		cv.paint(c.box->fill && c.box->stroke ? "B" : c.box->fill ? "f" : c.box->stroke ? "S" : "n");
		cv.restore();
	};
	if (c.box->gstate >= 0) {
		document& d = p.doc();
		d.get_gstate(c.box->gstate);  // a handle not made fails before the save
		// This outer save confines the graphics state to the box, so the cell's text and the later
		// cells are drawn without it.
		cv.save();
		d.apply_gstate(cv, c.box->gstate);
		draw();
		cv.restore();
	} else {
		draw();
	}
	// A named box is recorded even when nothing was painted, with its corners in the same order as
	// the table's.
	if (!c.box->name.empty()) {
		matchbox_rect r;
		double rx[4] = { xa, xb, xb, xa }, ry[4] = { yb, yb, ya, ya };
		for (int i = 0; i < 4; ++i) {
			r.x[i] = rx[i];
			r.y[i] = ry[i];
		}
		p.fFlows->boxes().add(c.box->name, r);
	}
}

void kittable::draw_cells(PDF_s& p, canvas& cv, const by_row<const placed_row*>& placedOf, const fit_box& box)
{
	p.fFlows->boxes().begin_fit();
	// The cells that begin in a placed row, with it, in the order they were
	// added.
	std::vector<std::pair<size_t, const placed_row*>>& shown = fShown;
	shown.clear();
	for (const auto& [row, pr] : placedOf)
		for (size_t ci : cells_of_row(row))
			shown.emplace_back(ci, pr);
	// Sorting by cell index restores the order of adding, so where cells overlap the one added
	// later lies on top. A cell whose first row was not placed in this box is not among them.
	std::sort(shown.begin(), shown.end());
	for (const auto& [ci, first] : shown) {
		const cell& c = fCells[ci];
		double top = first->top;
		double height = 0;
		// Adds up only the spanned rows that were placed; for a split row that is the height of
		// the part shown here.
		for (int r = c.row - 1; r < c.row - 1 + c.rowspan && r < fRows; ++r) {
			if (const placed_row* const* pr = row_value(placedOf, r))
				height += (*pr)->height;
		}
		double xa = fXLine[static_cast<size_t>(c.col - 1)];
		double xb = fXLine[static_cast<size_t>(std::min(c.col - 1 + c.colspan, fCols))];
		double ya = box.user_y(top), yb = box.user_y(top + height);
		if (c.box)
			draw_cell_box(p, cv, c, xa, xb, ya, yb);
		if (c.flow >= 0 && p.fFlows->valid_flow(c.flow)) {
			double ia = xa + c.margin[0], ib = xb - c.margin[2];
			double ta = box.user_y(top + c.margin[1]), tb = box.user_y(top + height - c.margin[3]);
			// Skips the text when the margins leave no room. In a top-down system y grows
			// downwards, so there the lower edge must have the larger value.
			if (ib > ia && std::fabs(tb - ta) > 0 && (box.topdown ? tb > ta : ta > tb)) {
				textflow& f = p.fFlows->flow(c.flow);
				// fStartSplit is the split this fit began with; fSplit already holds the one for
				// the next box, as place_rows has run.
				const textflow::place* from = c.row - 1 == fStartSplit.row ? fStartSplit.find(ci) : nullptr;
				if (from)
					f.seek(*from);
				const optlist& fo = fit_options_of(c, false, from != nullptr);
				// Laid out at the width cell_height and try_split measured.
				const double inner = span_width(c) - c.margin[0] - c.margin[2];
				f.fit(p, ia, ta, ib, tb, fo, false, c.turned ? -1 : inner);
			}
		}
	}
}

namespace {

// The options of a table's fit. A value of "releasetextflows" that does not
// read is told where the fit reads it (after the rows are checked).
struct table_fit_options {
	long header = 0, footer = 0, rewind = 0;
	bool blind = false;
	bool release = false;
	bool releaseRead = true;
};

table_fit_options read_table_fit_options(const optlist& opts)
{
	table_fit_options to;
	opts.get_int("header", to.header);
	opts.get_int("footer", to.footer);
	opts.get_int("rewind", to.rewind);
	opts.get_bool("blind", to.blind);
	try {
		opts.get_bool("releasetextflows", to.release);
	} catch (const kit_failure&) {
		to.releaseRead = false;
	}
	return to;
}

// The options of the table fit lists read last, by the lists' serials (lists
// of one serial hold equal entries): a renderer fits each of its tables with
// one of a few lists. A list that fails to read is not kept (it throws again).
// Gives the kept options (valid until the next call in this thread), or own
// holding those of a list without a serial.
const table_fit_options& table_fit_options_of(const optlist& opts, table_fit_options& own)
{
	const uint64_t serial = opts.serial();
	if (serial == 0)
		return own = read_table_fit_options(opts);
	thread_local recent_answers<uint64_t, table_fit_options, 4> recent;
	if (const table_fit_options* kept = recent.find(serial))
		return *kept;
	return recent.keep(serial, read_table_fit_options(opts));
}

}  // namespace

// Checks the box and options, lays out if needed, settles the starting row, places rows and then
// draws. The position is kept in the table, so repeated calls with "rewind" 0 walk through the
// body. The answer refers to fAnswer and changes with the next fit.
const std::string& kittable::fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts)
{
	for (double v : { llx, lly, urx, ury })
		if (!std::isfinite(v))
			fail(kErrParameter, "Fitbox coordinate is not a number");
	if (fCells.empty())
		fail(kErrParameter, "Table has no cells");
	table_fit_options own;
	const table_fit_options& to = table_fit_options_of(opts, own);
	const long header = to.header, footer = to.footer, rewind = to.rewind;
	const bool blind = to.blind, releaseRead = to.releaseRead;
	bool release = to.release;
	// A blind fit asks for no canvas, so the direction of y comes from the kit's options instead.
	canvas* cv = blind ? nullptr : &p.drawing(false);
	fit_box box;
	box.topdown = cv ? cv->topdown() : p.fOptions.topdown;
	box.x0 = std::min(llx, urx);
	double x1 = std::max(llx, urx);
	box.y0 = std::min(lly, ury);
	box.y1 = std::max(lly, ury);
	double W = x1 - box.x0, H = box.y1 - box.y0;
	// Only a change of width matters to the layout; boxes of differing heights use the same one.
	if (!fLaidOut || std::fabs(fLaidWidth - W) > 1e-9)
		layout(p, W);
	// Can be checked only after the layout, which sets fRows. With 10 rows, one header and one
	// footer row, the body is rows 1 to 8 counted from 0, and bodyEnd is 9.
	if (header < 0 || footer < 0 || header + footer > fRows)
		fail(kErrOptionValue, "Options 'header' and 'footer' name more rows than the table has");
	int h = static_cast<int>(header), bodyEnd = fRows - static_cast<int>(footer);
	if (rewind != 0 && rewind != 1 && rewind != -1)
		fail(kErrOptionValue, "Option 'rewind' must be -1, 0 or 1");
	// 1 starts over behind the header, as does the first fit of a table; -1 goes back to where the
	// previous fit began, including its split row, which allows a blind trial and then the real
	// fit.
	if (rewind == 1 || fNextBody < 0) {
		fNextBody = h;
		fSplit = split_state();
	} else if (rewind == -1 && fStartBody >= 0) {
		fNextBody = fStartBody;
		fSplit = fStartSplit;
	}
	if (fSplit.row >= 0 && fSplit.row != fNextBody)
		fSplit = split_state();
	// Recorded after the rewind is applied and before place_rows moves on, so a later "rewind" of
	// -1 finds this fit's start.
	fStartBody = fNextBody;
	fStartSplit = fSplit;
	// Reads the option a second time so that its failure, held back earlier, is raised at this
	// point.
	if (!releaseRead)
		opts.get_bool("releasetextflows", release);
	// Rows that must stand together: a join group, and the rows a cell spans.
	const row_blocks& blocks = collect_blocks(p, h, bodyEnd, release);
	std::vector<placed_row>& placed = fPlaced;
	placed.clear();
	place_rows(p, blocks, h, H, placed);

	// Geometry of the last fit.
	const by_row<const placed_row*>& placedOf = set_geometry(placed, box);
	if (blind || placed.empty()) {
		// With draw false the "stroke" entries are still read and checked, so a wrong one fails in
		// a blind fit too.
		draw_rules(p, opts, placed, h, bodyEnd, false);
		return fAnswer;
	}

	// Cells: fills and matchboxes, then their text. The text of a row that
	// was split in the last box goes on where it stopped there.
	draw_cells(p, *cv, placedOf, box);
	draw_rules(p, opts, placed, h, bodyEnd, true);
	return fAnswer;
}

// Reads the "stroke" entries into named rules, collects line segments with the most specific rule
// for each, and paints them rule by rule. It depends on fXLine and fY, so set_geometry must have
// run.
void kittable::draw_rules(PDF_s& p, const optlist& opts, const std::vector<placed_row>& placed, int header,
		int bodyEnd, bool draw)
{
	std::vector<std::string> items;
	if (!opts.get_items("stroke", items))
		return;
	// The entries by name; a later entry of the same name wins.
	struct rule {
		linestyle line;
		color stroke;
		bool visible = false;
	};
	std::map<std::string, rule, std::less<>> rules;
	for (auto& item : items) {
		optlist ls = optlist::parse(item);
		std::string which;
		if (!ls.get_string("line", which))
			fail(kErrOptionValue, "Option 'stroke' needs a 'line' in each entry");
		for (auto& ch : which)
			ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
		bool known = which == "frame" || which == "other" || which == "vertother" || which == "horother" ||
				which == "header" || which == "footer";
		for (const char* prefix : { "vert", "hor" }) {
			size_t n = strlen(prefix);
			// Accepts a prefix with one to nine digits, such as "vert2" or "hor10".
			if (which.size() > n && which.size() <= n + 9 && which.compare(0, n, prefix) == 0 &&
					which.find_first_not_of("0123456789", n) == std::string::npos)
				known = true;
		}
		if (!known)
			fail(kErrOptionValue, "Option 'stroke' has bad line name '" + which + "'");
		rule r;
		parse_line_options(ls, r.line);
		// An invisible rule stays in the map: an entry for "vert1" with width 0 is still picked
		// before "other" and so hides that one line.
		r.visible = r.line.width > 0;
		if (ls.has("strokecolor") && !parse_flow_color(p, ls, "strokecolor", r.stroke))
			r.visible = false;
		rules[which] = r;
	}
	// Without a visible line there is nothing to draw (and no need to look
	// for the cells that span the lines).
	bool anyVisible = false;
	for (auto& r : rules)
		anyVisible = anyVisible || r.second.visible;
	if (!draw || placed.empty() || !anyVisible)
		return;

	auto pick = [&](std::initializer_list<std::string_view> names) -> const rule* {
		for (std::string_view n : names) {
			auto it = rules.find(n);
			if (it != rules.end())
				return &it->second;
		}
		return nullptr;
	};
	canvas& cv = p.drawing(false);
	bool topdown = cv.topdown();
	double top0 = fY[3];
	auto user_y = [&](double d) { return topdown ? top0 + d : top0 - d; };
	// Whether a cell covers both sides of vertical line j in row r, or both
	// sides of the line between rows r - 1 and r in column col.
	// Only a cell of more than one row or column covers a line: those that
	// meet the placed rows are asked, not every cell of the table at every
	// line.
	// (The rows up to the longest span before each placed row: a header or
	// footer row is not joined to the body rows by the rows between them.)
	std::vector<size_t> spanning;
	int walked = -1;
	// walked keeps a row from being listed twice. With a longest span of 3 and rows 0, 5 and 6
	// placed, row 0 looks at itself, row 5 at rows 3 to 5, and row 6 at itself alone.
	for (const placed_row& pr : placed) {
		for (int r = std::max(walked + 1, pr.row - fMaxRowspan + 1); r <= pr.row && r < fRows; ++r)
			for (size_t ci : cells_of_row(r)) {
				const cell& c = fCells[ci];
				if ((c.rowspan > 1 || c.colspan > 1) && c.row - 1 + c.rowspan > pr.row)
					spanning.push_back(ci);
			}
		walked = std::max(walked, pr.row);
	}
	auto spans_vert = [&](int r, int j) {
		for (size_t i : spanning) {
			const cell& c = fCells[i];
			if (r >= c.row - 1 && r < c.row - 1 + c.rowspan && j > c.col - 1 && j < c.col - 1 + c.colspan)
				return true;
		}
		return false;
	};
	auto spans_hor = [&](int r, int col) {
		for (size_t i : spanning) {
			const cell& c = fCells[i];
			if (r > c.row - 1 && r < c.row - 1 + c.rowspan && col >= c.col - 1 && col < c.col - 1 + c.colspan)
				return true;
		}
		return false;
	};
	struct segment {
		const rule* r;
		double xa, ya, xb, yb;
	};
	std::vector<segment> segs;
	auto add = [&](const rule* r, double xa, double ya, double xb, double yb) {
		if (!r || !r->visible)
			return;
		// Joins a segment that goes on straight from the one before.
		if (!segs.empty()) {
			segment& last = segs.back();
			// Joining needs the same rule, touching ends and the same direction. It sees only the
			// segment added last, so the loops below must go along a line piece by piece.
			if (last.r == r && std::fabs(last.xb - xa) < 1e-9 && std::fabs(last.yb - ya) < 1e-9 &&
					((xa == xb && last.xa == last.xb) || (ya == yb && last.ya == last.yb))) {
				last.xb = xb;
				last.yb = yb;
				return;
			}
		}
		segs.push_back({ r, xa, ya, xb, yb });
	};
	size_t P = placed.size();
	// Vertical lines, row piece by row piece.
	for (int j = 0; j <= fCols; ++j) {
		bool outer = j == 0 || j == fCols;
		const std::string vert = "vert" + std::to_string(j);
		// The names run from the most specific to the most general, and the first that has an
		// entry decides; "frame" counts at the two outer lines only.
		const rule* r = outer ? pick({ vert, "frame", "vertother", "other" }) : pick({ vert, "vertother", "other" });
		double x = fXLine[static_cast<size_t>(j)];
		for (size_t k = 0; k < P; ++k) {
			if (!outer && spans_vert(placed[k].row, j))
				continue;
			add(r, x, user_y(placed[k].top), x, user_y(placed[k].top + placed[k].height));
		}
	}
	// Horizontal lines: the top of each piece and the bottom of the last.
	for (size_t k = 0; k <= P; ++k) {
		// A line is named after the row below it, and the last one after the row that would
		// follow. Between a header and body row 7 the line is therefore "hor7".
		int key = k < P ? placed[k].row : placed[P - 1].row + 1;
		double d = k < P ? placed[k].top : placed[P - 1].top + placed[P - 1].height;
		bool outer = k == 0 || k == P;
		std::vector<std::string> names { "hor" + std::to_string(key) };
		if (outer)
			names.push_back("frame");
		if (header > 0 && k > 0 && k < P && placed[k - 1].row == header - 1)
			names.push_back("header");
		if (bodyEnd < fRows && k > 0 && k < P && placed[k].row == bodyEnd)
			names.push_back("footer");
		names.push_back("horother");
		names.push_back("other");
		const rule* r = nullptr;
		for (auto& n : names)
			if ((r = pick({ n })))
				break;
		// A line inside one row spanned from above is not drawn over the cell.
		bool adjacent = k > 0 && k < P && placed[k - 1].row + 1 == placed[k].row;
		for (int col = 0; col < fCols; ++col) {
			if (adjacent && spans_hor(placed[k].row, col))
				continue;
			add(r, fXLine[static_cast<size_t>(col)], user_y(d), fXLine[static_cast<size_t>(col) + 1], user_y(d));
		}
	}
	// One path per rule, in the order the entries came.
	std::vector<const rule*> order;
	for (auto& s : segs)
		if (std::find(order.begin(), order.end(), s.r) == order.end())
			order.push_back(s.r);
	for (const rule* r : order) {
		// The save and restore confine the rule's colour and line style to its own path.
		cv.save();
		cv.state().stroke = r->stroke;
		cv.state().line = r->line;
		for (auto& s : segs) {
			if (s.r != r)
				continue;
			cv.moveto(s.xa, s.ya);
			cv.lineto(s.xb, s.yb);
		}
		cv.paint("S");
		cv.restore();
	}
}

// Answers from the values left by the last layout and fit; cells added since do not show until the
// next fit.
double kittable::info(std::string_view key) const
{
	if (key == "firstbodyrow")
		return fFirstBody;
	if (key == "lastbodyrow")
		return fLastBody;
	if (key == "width")
		return fWidth;
	if (key == "height")
		return fHeight;
	if (key == "rowcount")
		return fRows;
	if (key == "colcount")
		return fCols;
	// "x1" to "y4" name the corners from the lower left round to the upper left, so "y3" is the
	// upper right corner's y.
	if (key.size() == 2 && (key[0] == 'x' || key[0] == 'y') && key[1] >= '1' && key[1] <= '4')
		return key[0] == 'x' ? fX[key[1] - '1'] : fY[key[1] - '1'];
	auto index = [&](std::string_view prefix, long& n) {
		const size_t len = prefix.size();
		// At most nine digits are taken, which keeps the number within a 32-bit int.
		if (key.size() <= len || key.size() > len + 9 || key.substr(0, len) != prefix)
			return false;
		n = 0;
		for (size_t i = len; i < key.size(); ++i) {
			if (key[i] < '0' || key[i] > '9')
				return false;
			n = n * 10 + (key[i] - '0');
		}
		return true;
	};
	long n = 0;
	if (index("xvertline", n)) {
		if (n > fCols || fXLine.empty())
			fail(kErrParameter, "Table has no vertical line " + std::to_string(n));
		return fXLine[static_cast<size_t>(n)];
	}
	// Lines of rows that were not in the last box have no position and fail, even when the table
	// has such a row.
	if (index("yhorline", n)) {
		const double* y = row_value(fYLine, static_cast<int>(n));
		if (!y)
			fail(kErrParameter, "Horizontal line " + std::to_string(n) + " was not placed in the last fit");
		return *y;
	}
	fail(kErrParameter, "Unknown keyword '" + std::string(key) + "' for table information");
}

// Deletes the cells' flows and empties the table. With keepFlows the flows given by the caller
// stay, while those made from cell text go in either case.
void kittable::release(PDF_s& p, bool keepFlows)
{
	// Flow handles are the places of the kit's flow table: one flag each,
	// made at once for the highest handle (not grown cell by cell).
	int highest = -1;
	for (const auto& c : fCells)
		highest = std::max(highest, c.flow);
	std::vector<bool> done(static_cast<size_t>(highest + 1));
	for (auto& c : fCells) {
		if (c.flow < 0 || (keepFlows && !c.ownFlow))
			continue;
		const size_t f = static_cast<size_t>(c.flow);
		// Several cells may hold the same handle; the flag makes the deletion happen once.
		if (done[f])
			continue;
		done[f] = true;
		if (p.fFlows->valid_flow(c.flow))
			p.fFlows->delete_flow(c.flow);
	}
	fCells.clear();
	fCellOrder.clear();
	fCellAt.clear();
	fRowCells.clear();
	fRowFirst.clear();
	fLaidOut = false;
}

}  // namespace pdfkit
