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
// first body row, "rewind=-1" repeats the last fit). A cell's "return" word ends the
// fit after its row. The kit draws no ruling unless the fit's "stroke" option
// asks for lines with a width.
//
// Ownership: the kit object owns its tables (flowstore); deleting a table
// deletes the cells' text flows unless "keeptextflows". Failure: kit_failure;
// a box that cannot hold the header, the footer and the first body rows that
// belong together fails with kErrTableTooSmall, whose message begins with
// "Calculated table height".

#include "pdfkit/kit_textflow.h"

#include <map>
#include <string>
#include <vector>

struct PDF_s;

namespace pdfkit {

class optlist;

// The error of a table box too small for one body row.
const int kErrTableTooSmall = 3425;

class kittable {
public:
	// Adds (or replaces) the cell at column col, row row (both from 1).
	void add_cell(PDF_s& p, int col, int row, const std::string& text, const optlist& opts);
	// Places the next rows into the box; answers "_stop", "_boxfull" or a
	// cell's return word. Draws unless "blind".
	const std::string& fit(PDF_s& p, double llx, double lly, double urx, double ury, const optlist& opts);
	// Info keys of the last fit; throws kErrParameter for an unknown key.
	double info(const std::string& key) const;
	// Deletes the cells' text flows (not those of keep).
	void release(PDF_s& p, bool keepFlows);

private:
	struct cell {
		int col = 1, row = 1, colspan = 1, rowspan = 1;
		bool hasColwidth = false, colwidthPct = false;
		double colwidth = 0;
		double rowheight = 0;
		double margin[4] = { 0, 0, 0, 0 };  // left, top, right, bottom
		int flow = -1;
		bool ownFlow = false;
		std::string fitOptions;
		bool continueFlow = false;
		bool hasBox = false;
		matchbox_spec box;
		std::string joinGroup;
		std::string returnWord;
	};
	struct line_style {
		double width = 0;
		color stroke;
	};

	void layout(PDF_s& p, double boxWidth);
	double cell_height(PDF_s& p, const cell& c, double width);

	std::vector<cell> fCells;
	int fRows = 0, fCols = 0;
	bool fLaidOut = false;
	double fLaidWidth = -1;
	std::vector<double> fColWidth, fRowHeight;
	int fNextBody = -1;  // model row index of the next body row
	int fStartBody = -1; // where the last fit began

	// Results of the last fit.
	std::string fAnswer;
	int fFirstBody = 0, fLastBody = 0;  // kit row numbers (from 1), 0 when none
	std::vector<double> fXLine;
	std::map<int, double> fYLine;
	double fX[4] = { 0, 0, 0, 0 }, fY[4] = { 0, 0, 0, 0 };
	double fWidth = 0, fHeight = 0;
};

}  // namespace pdfkit
