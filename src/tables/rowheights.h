#pragma once
// Row heights and column widths of a table: setting and reading the sizes,
// the height a growing row needs for its cell texts (measured on the scratch
// canvas), the inner size of a cell and the text flow of a cell's text.
//
// The measurement leaves nothing behind unless asked to keep the flows: each
// cell flow built on the canvas is deleted at once and the cell story's flow
// handle is reset to -1.
// Failure: missing rows, cells, stories or fonts leave the value at its
// default (the stored height, 0 or the minimum column width), silently.

#include <vector>

#include "sdk/iids.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "text/ctext.h"

typedef struct PDF_s PDF;
class ccell;
class cproperty;
class crow;
class ctablemodel;
class ctextmodel;

// The paragraph-style changes made to one cell story for one layout (the
// text flow of the cell, its HTML): fix_parastyles makes them and
// reset_parastyles takes them back; never left in place.
struct style_change_data {
	explicit style_change_data(ccell* cell) : owner(cell) {}
	style_change_data(const style_change_data&) = delete;
	style_change_data& operator=(const style_change_data&) = delete;
	// Empties the list without deleting its runs; a created run must have
	// been taken back by reset_parastyles.
	~style_change_data() = default;

	ccell* owner;                              // not owned
	ctext::style* styleCreated = nullptr;      // owned until reset_parastyles
	std::vector<ctext::style*> stylesChanged;  // not owned
	crow* row = nullptr;                       // the cell's row; not owned
	ctextmodel* story = nullptr;               // the cell story changed; not owned
};

// Gives the owner cell's story the cell's paragraph style (IID_ICELL_PARASTYLE
// of (r, c), or of the cell's own address when either is below 0): paragraph
// runs without a style or with "NormalParagraphStyle" take it (a cell of
// none leaves them as they are), and a story without a paragraph run at its
// start gets one there, of no style where the cell has none (the HTML
// writes the text a paragraph of the default style then). -1 without record, owner, table or row at that address
// (nothing changed); else 0.
// paraStyle: that property (null: none) when the caller read it at (r, c)
// already, both at least 0; null: looked up.
// unstyledRun false leaves out the run of no style: a text flow reads the
// default style without it as with it, and a story of no runs keeps the
// quick ways of one.
ErrorCode fix_parastyles(style_change_data* change_data, int32 r, int32 c, cproperty* const* paraStyle = nullptr,
	bool unstyledRun = true);
// Takes back what fix_parastyles changed; nothing for a null record.
void reset_parastyles(style_change_data* change_data);

// The places in kCellLookIDs and cell_insets::look.
enum { kCellLookVJust, kCellLookRotation, kCellLookFillColor, kCellLookParaStyle, kCellLooks };

// The four insets of a cell (left, top, right, bottom: IID_ICELL_LEFTINSET
// and on), each 0 where the cell has none as a number, and whether it has
// each.
struct cell_insets {
	double value[4] = {};
	bool has[4] = {};
	bool read = false;  // filled by read_cell_insets
	// The winning stroke width of each side in the same order (as
	// stroke_data::get_value answers them for the table record being
	// built), where a growing row's measure read them too (strokesRead).
	double strokeWidth[4] = {};
	bool strokesRead = false;
	// With withLook: the cell's vertical alignment, rotation, fill colour and
	// paragraph style (kCellLookIDs) as read_cell_properties finds them, read
	// in the same walk (null: none).
	cproperty* look[kCellLooks] = {};
	bool lookRead = false;
};
inline constexpr PMIID kCellLookIDs[kCellLooks] = { IID_ICELL_VJUST, IID_ICELL_ROTATION, IID_ICELL_FILLCOLOR,
	IID_ICELL_PARASTYLE };
cell_insets read_cell_insets(ctablemodel* t, int32 r, int32 c, bool withLook = false);
// The properties ids[0 .. n - 1] of the cell at (r, c) into found, each as
// GetProperty(r, c, id, false, true, nullptr) finds it (null: none): for a
// cell without a style of its own, its own ones in one walk of its
// properties and the others from its region.
void read_cell_properties(ctablemodel* t, int32 r, int32 c, const PMIID* ids, int n, cproperty** found);

// Sets height, limits and auto-grow together; -1 for a height not above 0
// or a missing row (kIgnoreValue, -2, leaves a limit unchanged).
ErrorCode SetRowHeight(ctablemodel* t, int32 r, const PMReal& newHeight, const PMReal& minHeight,
	const PMReal& maxHeight, bool autogrow);
// The stored height of row r, grown (with p) to the text flows its cells
// hold in p. Below 0: the sum over as many rows as the table has body rows.
PMReal GetRowHeight(ctablemodel* t, int32 r, PDF* p);
// The stored heights of rows startRow .. startRow + rows - 1.
PMReal GetRowHeights(ctablemodel* t, int32 startRow, int32 rows);
// The widths of columns startCol .. startCol + cols - 1.
PMReal GetColWidths(ctablemodel* t, int32 startCol, int32 cols);
// The height row r needs (at least 1): strokeData is the table record being
// built (ctable_data), owner the story holding the table. With kept, the
// flows of the measured cells that have no frame of their own are built in p
// instead of the canvas and left there for the caller to place (one fit
// each, started again with rewind=1): kept[c] is the flow of column c, -1
// for none; the caller places or deletes each. With insets, insets[c] is
// what the measure read of column c's cell, its stroke widths included (not
// read: a cell it skipped).
PMReal CalculateRowHeight(ctablemodel* t, int32 r, PDF* p, void* strokeData, ctextmodel* owner,
	std::vector<int>* kept = nullptr, std::vector<cell_insets>* insets = nullptr);
// The cell's text as a kit text flow in p (table cells nested in it are
// measured and kept as boxes); the handle, or -1. row: the cell's row r
// when the caller holds it (null: looked up); read: what the caller read of
// the cell at (r, c) with its look (read_cell_insets), for its paragraph
// style (null: looked up).
int create_textflow(ccell* cell, PDF* p, int32 r, int32 c, crow* row = nullptr, const cell_insets* read = nullptr);
// Width and height of the text area of the cell at (r, c): its area less
// insets and strokes, swapped for a rotation of 90 or 270; (0, 0) without
// a cell.
PMPoint get_cell_innersize(ctablemodel* t, int32 r, int32 c);
