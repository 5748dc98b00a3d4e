#pragma once
// kit_table.h: tables of the PDF kit (PDF_add_table_cell, PDF_fit_table,
// PDF_info_table, PDF_delete_table).
//
// A `kittable` is a grid of cells, each holding a text flow (its own, made
// from the cell's text, or one handed in with "textflow"). Rows are as high
// as their "rowheight" and, unless "continuetextflow" fixes them, as their
// cells' text needs. Each fit places the header rows, as many body rows as
// fit (rows of one "rowjoingroup" and rows spanned by one cell stay
// together) and the footer rows right below the last body row placed; the
// next fit goes on with the next body row ("rewind=1" starts again with the
// first body row, "rewind=-1" repeats the last fit). With "releasetextflows"
// a fit first deletes the flows of the body rows earlier fits placed. A cell's "return" word
// ends the fit after its row.
//
// Split rows: a row of one grid row whose text cells all have
// "continuetextflow" is split when it does not fit the rest of the box and
// one of its texts stops there while some text is placed: the row fills the
// rest of the box and goes on at the top of the next box with the rest of
// its texts (the row is then both the last body row of one fit and the first
// of the next). A row that is the first in its box is split whenever any of
// it can be placed. Other rows stay whole.
//
// Ruling: the fit's "stroke" option lists lines to draw,
// {line=NAME linewidth=.. strokecolor=.. dasharray=.. dashphase=.. linecap=..
// linejoin=..}, with NAME one of frame, vert<N> (vertical grid line N, 0 the
// left edge), hor<N> (the top line of row N from 0, as "yhorline<N>"),
// header (below the header rows), footer (above the footer rows),
// vertother, horother and other. A line takes the most specific entry:
// vert<N>/hor<N>, then frame for the outer lines, header and footer, then
// vertother/horother, then other; an entry with linewidth 0 keeps its lines
// undrawn. Lines do not cross cells that span them. Without "stroke" the kit
// draws no ruling.
//
// Ownership: the kit object owns its tables (flowstore); deleting a table
// deletes the cells' text flows unless "keeptextflows". Failure: kit_failure;
// a box that cannot hold the header, the footer and the first body rows that
// belong together (or, for a split row, one line of its text) fails with
// kErrTableTooSmall, whose message begins with "Calculated table height".

#include "pdfkit/kit_textflow.h"
#include "pdfkit/optlist.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PDF_s;

namespace pdfkit {

class canvas;

// The error of a table box too small for one body row.
const int kErrTableTooSmall = 3425;

class kittable {
public:
	// Adds (or replaces) the cell at column col, row row (both from 1).
	void add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts);
	// The same for the list optlist::parse_apart(optText, "textflow") reads,
	// opts; notes optText for the cells that repeat it.
	void add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts, std::string_view optText);
	// Whether optText reads as the options of the cell added last but for
	// its flow handle, which it gives (flow): add_repeated_cell adds such a
	// cell as add_cell would, its options not read again.
	bool repeats_last(std::string_view optText, long& flow) const;
	void add_repeated_cell(PDF_s& p, int col, int row, const std::string& text, long flow);
	// The text height the flow of the cell at (col, row) needs from its
	// start when laid out at width: the fits take it in place of measuring
	// the flow there (the caller fitted it blind so, aligned at the top, and
	// all of it fitted; the flow is not changed afterwards). Failure:
	// kErrParameter without a cell there.
	void set_measure(int col, int row, double width, double textheight);
	// Gives next, a table without cells, what this table, as it goes, leaves
	// for the table made after it (this one keeps none of it and no cell):
	// the options of the cell added last as repeats_last and add_cell take
	// them again, the tables a renderer makes one after the other giving
	// their cells the same options, read once for them all (nothing for a
	// cell with a matchbox, whose colours are read in the document of the
	// moment); and the storage of its cells when it holds at most
	// kHandedCells.
	void hand_on(kittable& next);
	static constexpr size_t kHandedCells = 64;
	// Places the next rows into the box; answers "_stop", "_boxfull" or a
	// cell's return word. Draws unless "blind".
	const std::string& fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts);
	// Info keys of the last fit; throws kErrParameter for an unknown key.
	double info(std::string_view key) const;
	// Deletes the cells' text flows (not those of keep).
	void release(PDF_s& p, bool keepFlows);

private:
	// A row begun in an earlier box whose cells' text goes on in the next.
	struct split_state {
		int row = -1;      // model row, -1 when none
		double done = 0;   // height of the row placed in earlier boxes
		std::vector<std::pair<size_t, textflow::place>> places;  // cell index, where its text goes on
		const textflow::place* find(size_t cellIndex) const;
	};
	// One row (or piece of a split row) placed in a box.
	struct placed_row {
		int row = 0;
		double top = 0, height = 0;  // down from the box top
	};
	// A cell's "fittextflow" options as the fits of its flow read them:
	// blind (measuring) or drawn, from the start or going on; each parsed
	// when first asked for. Cells of equal options share one.
	class fit_lists {
	public:
		explicit fit_lists(std::string text) : fText(std::move(text)) {}
		const std::string& text() const { return fText; }
		const optlist& get(bool blind, bool goingOn);

	private:
		std::string fText;
		optlist fLists[4];
		bool fParsed[4] = { false, false, false, false };
	};
	struct cell {
		int col = 1, row = 1, colspan = 1, rowspan = 1;
		bool hasColwidth = false, colwidthPct = false;
		double colwidth = 0;
		double rowheight = 0;
		double margin[4] = { 0, 0, 0, 0 };  // left, top, right, bottom
		int flow = -1;
		bool ownFlow = false;
		// A text height known for the flow from its start at layout width
		// measuredWidth (set_measure); none while the width is below 0.
		double measuredWidth = -1, measuredHeight = 0;
		std::shared_ptr<fit_lists> fitOptions;  // null: none given
		bool turned = false;  // "orientate" other than north
		bool continueFlow = false;
		std::shared_ptr<const matchbox_spec> box;  // null: none (most cells)
		std::string joinGroup;
		std::string returnWord;
	};

	void layout(PDF_s& p, double boxWidth);
	// fRowCells, fRowFirst and fBlocks of the cells laid out.
	void index_rows();
	double span_width(const cell& c) const;
	// The height the cell needs for its text from `from` on (null: from the
	// start), margins included.
	double cell_height(PDF_s& p, const cell& c, double width, const textflow::place* from = nullptr);
	bool splittable(int row) const;
	// The height the rest of a split row needs.
	double rest_height(PDF_s& p, const split_state& st);
	// Tries to place the part of row that fits into height avail (blind);
	// fills out with where its texts stop. first: the row opens the box.
	bool try_split(PDF_s& p, int row, double avail, const split_state* from, bool first, split_state& out);
	void draw_rules(PDF_s& p, const optlist& opts, const std::vector<placed_row>& placed, int header, int bodyEnd,
			bool draw);

	// The steps of fit. The rows that stand together (a join group, the rows
	// a cell spans) and the return word of each row, body rows up to bodyEnd.
	struct row_blocks {
		std::vector<std::string> group, returnOf;
		std::vector<int> spanEnd;
		int bodyEnd = 0;
		// The end of the block that begins at body row r.
		int block_end(int r) const;
	};
	// The fitbox: distances go down from its top in user space.
	struct fit_box {
		double x0 = 0, y0 = 0, y1 = 0;
		bool topdown = false;
		double user_y(double d) const { return topdown ? y0 + d : y1 - d; }
	};
	double rows_height(int a, int b) const;
	// The blocks of the laid-out cells for body rows up to bodyEnd; also
	// releases the flows of body rows placed by earlier fits.
	const row_blocks& collect_blocks(PDF_s& p, int header, int bodyEnd, bool release);
	// The cells that begin in row r (from 0), in the order they were added.
	struct row_range {
		const size_t *first, *last;
		const size_t* begin() const { return first; }
		const size_t* end() const { return last; }
	};
	row_range cells_of_row(int r) const;
	// Header, the body rows that fit into height H (a split row last) and
	// footer; sets the answer, the body row numbers and where the next fit
	// goes on.
	void place_rows(PDF_s& p, const row_blocks& blocks, int header, double H, std::vector<placed_row>& placed);
	// Values by row, in the order of the rows, a row once: the few rows of a
	// fit are kept in a list, not a tree.
	template <class V>
	using by_row = std::vector<std::pair<int, V>>;
	// The lines and corners of the placed rows; the placed row of each row.
	const by_row<const placed_row*>& set_geometry(const std::vector<placed_row>& placed, const fit_box& box);
	void draw_cells(PDF_s& p, canvas& cv, const by_row<const placed_row*>& placedOf, const fit_box& box);
	void draw_cell_box(PDF_s& p, canvas& cv, const cell& c, double xa, double xb, double ya, double yb);

	// The options of a cell without its flow handle into c; a cell's own
	// text is not made into a flow here.
	void read_cell_options(PDF_s& p, const optlist& opts, cell& c);
	// The options a fit of the cell's flow reads (fit_lists::get).
	const optlist& fit_options_of(const cell& c, bool blind, bool goingOn);

	// The cells by place: a cell's key is its row in the high half, its
	// column in the low half. Cells come row by row as a rule: those whose
	// key is above every key before are appended to fCellOrder (ascending
	// keys, found by a binary search), the others go to fCellAt.
	struct placed_cell {
		uint64_t key;
		size_t index;  // in fCells
	};
	static uint64_t place_key(int col, int row);
	// The index in fCells of the cell at the key's place; null for none.
	size_t* find_cell(uint64_t key);

	std::vector<cell> fCells;
	std::vector<placed_cell> fCellOrder;
	std::map<uint64_t, size_t> fCellAt;
	// The options of the cell added last and what they gave but for its
	// place and flow: the cells of a table mostly repeat their options.
	optlist fLastOpts;
	cell fLastCell;
	bool fHasLast = false;
	// The option text of a cell of fLastOpts around its flow handle: up to
	// the handle's key and after its digits, each read apart and holding no
	// other "textflow". fLastSplit false when no such text is known.
	std::string fLastFront, fLastBack;
	bool fLastSplit = false;
	// Places cell c (its flow, when hasFlow, that of handle flow); opts the
	// cell's options (for a cell's own text).
	void place_cell(PDF_s& p, int col, int row, const std::string& text, cell c, bool hasFlow, long flow,
			const optlist& opts);
	fit_lists fNoFitOptions { std::string() };
	// Made by layout, so that a fit reads the cells of the rows it places
	// and not every cell of the table: the indices in fCells row by row
	// (those of row r from fRowFirst[r] to fRowFirst[r + 1]), the blocks of
	// the rows, and the rows below which the released flows were looked
	// for (with the header and body end of that look).
	std::vector<size_t> fRowCells, fRowFirst;
	int fMaxRowspan = 1;  // the most rows a cell spans
	row_blocks fBlocks;
	int fReleasedTo = 0, fReleasedHeader = -1, fReleasedEnd = -1;
	int fRows = 0, fCols = 0;
	bool fLaidOut = false;
	double fLaidWidth = -1;
	std::vector<double> fColWidth, fRowHeight;
	std::vector<bool> fRowFixed;  // the row's height comes from "rowheight" alone
	int fNextBody = -1;  // model row index of the next body row
	int fStartBody = -1; // where the last fit began
	split_state fSplit;      // the row the next fit goes on with
	split_state fStartSplit; // the split row the last fit began with

	// Results of the last fit.
	std::string fAnswer;
	int fFirstBody = 0, fLastBody = 0;  // kit row numbers (from 1), 0 when none
	std::vector<double> fXLine;
	by_row<double> fYLine;
	// A fit's rows as placed, the placed row of each row and the cells it
	// shows, kept for their storage (a table deleted hands them on).
	std::vector<placed_row> fPlaced;
	by_row<const placed_row*> fPlacedOf;
	std::vector<std::pair<size_t, const placed_row*>> fShown;
	double fX[4] = { 0, 0, 0, 0 }, fY[4] = { 0, 0, 0, 0 };
	double fWidth = 0, fHeight = 0;
};

}  // namespace pdfkit
