#pragma once
// The table operations: the table (a UIDRef of a table model, which scripts
// hold as their Table object, registered with the run as kTable), finding, counting,
// creating and removing tables in stories, rows and columns, merging, sizes
// and the overset test of cells, fills, insets, strokes, styles, cell
// content, column fitting, the data-driven attributes and calculations.
//
// Addresses: the column before the row (left, top; an area left, top,
// right, bottom with right and bottom exclusive). justify_cells normalises
// them: a negative row or column of a cell is the last one, a negative
// bottom or right edge reaches to the end.
//
// Three validity tests on a reference: the UID test (UID not 0), the
// reference test (database and UID) and the model test (a table model
// exists for it).
//
// Bounds: a script can grow a table to ctablemodel::kMaxTableCells cells at
// most; larger requests are refused whole (nothing inserted).
//
// Failure: integer codes (0 success); nothing throws. Texts reach script
// buffers only through callargs::write_text (bounded, a cut logged).

#include <vector>

#include "base/cstring.h"
#include "sdk/gridtypes.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"
#include "tables/ctablemodel.h"

class ccolor;
class ctextmodel;

namespace table {

enum row_type { kAllRows = 0, kHeaderRows = 1, kBodyRows = 2, kFooterRows = 3 };

enum : int32 {
	tableRefErr = 11,
	tableIndexErr = 12,
	tableTextModelErr = 13,
	noTablesErr = 14,
	tableNotFoundErr = 15,
	tableCreateCommandErr = 16,
	tableTextContainerErr = 17,
	noFrameGeometryErr = 115,
	textModelErr = 200,
	styleNotFoundErr = 310,
	noScriptParserErr = 404,
	geometryNotValidErr = 1113,
	parameterMissingErr = 1115,
	cannotRemoveOversetErr = 1277,
	maxWidthTooSmallErr = 1278,
	emergencyExitErr = 1279,
	cannotMergeCellsErr = 1303,
	fileNotFoundErr = -43,
	fillArgsErr = -50,
};

// The table model a reference names; null when the reference test fails or
// no model exists.
ctablemodel* model(const UIDRef& table);
bool uid_test(const UIDRef& table);
bool ref_test(const UIDRef& table);

// --- references, counting, creation (tableref.cpp) ---
long get_anchorpos(const UIDRef& table, long* len);
UIDRef get_nth(ctextmodel* text, long index, long textStart, long textLen);
long count(ctextmodel* text, long textStart, long textLen);
UIDRef create(ctextmodel* text, long insertion, long rows, long cols, const PMReal& height, const PMReal& width,
	int header, int footer);
long remove(const UIDRef& table);
long rows(const UIDRef& table, row_type type);
long columns(const UIDRef& table);
bool justify_cells(const UIDRef& table, RowRange& r);
bool justify_cells(const UIDRef& table, ColRange& r);
bool justify_cells(const UIDRef& table, GridAddress& a);
bool justify_cells(const UIDRef& table, GridArea& a);
// The table's model with the range normalised against it (justify_cells):
// 0 with t set; -1 without a table, tableIndexErr for a range outside it.
template <class Range>
long justified_model(const UIDRef& table, Range& range, ctablemodel*& t)
{
	t = model(table);
	if (!t)
		return -1;
	return justify_cells(table, range) ? 0 : static_cast<long>(tableIndexErr);
}

// --- rows, columns, merging, break settings (tablegrid.cpp) ---
long insert_rows(const UIDRef& table, long at, long n, Tables::ERelativePosition pos, const PMReal& height);
long insert_cols(const UIDRef& table, long at, long n, Tables::ERelativePosition pos, const PMReal& width);
long resize_rows(const UIDRef& table, long at, long n, const PMReal& height, const PMReal& minHeight,
	const PMReal& maxHeight);
long resize_cols(const UIDRef& table, long at, long n, const PMReal& width);
long remove_rows(const UIDRef& table, long at, long n);
long remove_cols(const UIDRef& table, long at, long n);
long convert_to_headerrows(const UIDRef& table, long n);
long convert_to_footerrows(const UIDRef& table, long n);
long convert_to_bodyrows(const UIDRef& table, long at, long n);
void span(ctablemodel* t, GridArea& cells);
void fix_area_for_merge(const UIDRef& table, GridArea& area);
long merge(const UIDRef& table, long left, long top, long right, long bottom, bool autoExtentArea);
long unmerge(const UIDRef& table, long left, long top);
// Checks the table and the area and changes nothing (vertical and
// horizontal have no effect): 12 for an area that cannot be adjusted to
// whole cells, -1 otherwise (also without a table model).
long justification(const UIDRef& table, long left, long top, long right, long bottom, int vertical, int horizontal);
// The break settings of row row: keep with next and the start (false and 0
// without table or for a row outside it); setting them answers 11 without
// table, 12 for a row outside it.
bool get_keep_with_next_row(const UIDRef& table, long row);
long get_row_start(const UIDRef& table, long row);
long set_keep_with_next_row(const UIDRef& table, long row, bool keep);
long set_row_start(const UIDRef& table, long row, long startAt);
// The break settings of the table (0 when reading without table; setting
// answers 11 without table): the start of the headers and footers
// (Tables::EHeaderFootersBreakValues) and the skips of the first header and
// the last footer (1 or 0).
enum table_setting { kHeadersStart = 0, kFootersStart = 1, kSkipFirstHeader = 2, kSkipLastFooter = 3 };
long get_table_setting(const UIDRef& table, table_setting which);
long set_table_setting(const UIDRef& table, table_setting which, long value);

// --- sizes and overset (tablesizes.cpp) ---
long get_cellsize(const UIDRef& table, long left, long top, bool insetRelative, PMRect_& bbox);
long cell_is_overset(const UIDRef& table, long left, long top, bool& isOverset, long* firstOversetIndex);
bool find_overset(const UIDRef& table, long& left, long& top);
PMReal get_row_height(const UIDRef& table, long startRow, long n, int which);
PMReal get_col_width(const UIDRef& table, long startCol, long n);
// The text position of the first overset character: the share used (clamped
// to 0..100) of length, plus 1.
long overset_position(long length, double usedPercent);

// --- column fitting (tablefit.cpp) ---
long fit_col(const UIDRef& table, long col, bool canShrink, bool keepLineHeights, const PMReal& precision,
	const PMReal& maxWidth, int emergencyExit);
long broaden_to_frame(const UIDRef& table, long col);
long equal_cols(const UIDRef& table, const std::vector<long>& cols);
long get_firstouter(const UIDRef& table);

// --- fills, insets, rotation, strokes (tablecolors.cpp) ---
long colorize(const UIDRef& table, long left, long top, long right, long bottom, UID colorID, const PMReal& tint);
long inset(const UIDRef& table, long left, long top, long right, long bottom, long sides, const PMReal& value);
long get_cellinsets(const UIDRef& table, long left, long top, PMRect_& bbox);
long rotate(const UIDRef& table, long left, long top, long right, long bottom, const PMReal& angle);
long get_rotate(const UIDRef& table, long left, long top, PMReal& angle);
long space_before_after(const UIDRef& table, const PMReal& space, bool before);

// The stroke attributes to set on edges: a negative value, an empty type
// and the UID 0 set nothing.
struct stroke_attrs {
	double weight = -1;
	cstring lineType;
	UID color;
	double tint = -1;
	UID gapColor;
	double gapTint = -1;
};
// The stroke (or, for the side eCell, the fill) of one edge as read back.
// The colour objects are borrowed from the property lists.
struct stroke_data {
	long sides = Tables::eNoSides;
	double weight = 0;
	UID color;
	ccolor* colorObj = nullptr;
	double tint = 100;
	bool overprint = false;
	UID gapColor;
	ccolor* gapColorObj = nullptr;
	double gapTint = 100;
	bool gapOverprint = false;
	long lineType = 0;
};
// The stored name of a line-type number ("solid" for numbers outside the
// table).
cstring stroke_type_name(long lineType);
// Sets the attributes on the chosen edges of the area and on the edges of
// the cells across them (sides compared whole: eAllSides, one side, or
// eInteriorCols for the inner lines).
long stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides, const stroke_attrs& s);
long reset_stroke(const UIDRef& table, long left, long top, long right, long bottom, long sides);
long get_cellstroke(const UIDRef& table, long row, long col, stroke_data& d);
long get_stroke(const UIDRef& table, long col, long row, long side, long& type, double& weight);

// --- styles (tablestyles.cpp) ---
// Styles by name in the document of the reference (the front document for
// the null reference); an empty name finds the root style of its kind.
UIDRef find_cellstyle(const cstring& name, const UIDRef& base);
UIDRef find_tablestyle(const cstring& name, const UIDRef& base);
// The table's and the cell's style; the null reference for none or a root
// style.
UIDRef get_tablestyle(const UIDRef& table);
UIDRef get_cellstyle(const UIDRef& table, const GridAddress& address);
cstring get_stylename(const UIDRef& style);
// Applies a cell style to an area: the cells of a merged cell keep one style
// (the anchor's when the anchor lies outside the area).
long apply_cellstyle(const UIDRef& style, const UIDRef& table, const GridArea& area, bool removeOverrides);
long apply_tablestyle(const UIDRef& style, const UIDRef& table, bool removeTableOverrides, bool removeCellStyle);

// --- cell content (tablecontent.cpp) ---
long get_text_model(const UIDRef& table, long left, long top, ctextmodel*& story, long& start, long& len);
long set_text(const UIDRef& table, long left, long top, const cstring& txt, long start, long len);
long get_text(const UIDRef& table, long left, long top, cstring& txt, int fmt);
long insert_taggedtext(const UIDRef& table, long left, long top, const cstring& txt, long start, long len);
long clear(const UIDRef& table, long left, long top, long right, long bottom);
// The in-text image tag of a cell image; -43 (and one log line) for a path
// the tag cannot carry.
long image_tag(const cstring& path, double width, double height, long align, double size, long clipindex,
	long clipflags, bool cliptoframe, double tolerance, double minpath, double clipinset, cstring& tag);
// Inserts the image file path into cell (left, top) at [start, start + len)
// of its text: the image tag of image_tag (a width or height below 0 takes
// the cell's inner size) and then, for the tags of the cell story that name
// the file and have no frame yet, a frame of that size showing the image (a
// failed placement is logged). 11 for a table failing the UID test, -43 for
// an empty path, a missing file or a folder, 115 when no size is known,
// else the answer of image_tag or insert_taggedtext.
long insert_image(const UIDRef& table, long left, long top, const cstring& path, double width, double height,
	long align, double size, long clipindex, long clipflags, bool cliptoframe, double tolerance, double minpath,
	double clipinset, long start, long len);

// --- data-driven attributes and calculations (tablecalc.cpp) ---
double sum(const UIDRef& table, const GridAddress& dest, const cstring& groups, long* pN, long row, long col);
double average(const UIDRef& table, const GridAddress& dest, const cstring& groups, long row, long col);
double std_deviation(const UIDRef& table, const GridAddress& dest, const cstring& groups, long* pN, long row,
	long col);
double std_avg_deviation(const UIDRef& table, const GridAddress& dest, const cstring& groups, long row, long col);

// --- the table module (tablecontent.cpp) ---
// The data-driven table module behind table::expand (mode 0 the pre actions
// of cell (row, col), 1 its post actions, 8 the table's pre actions, 9 its
// post actions, any other mode the build) and table::reduce (a row below 0
// cleans the whole table, else what cell (row, col) made); the module's
// result. The module hands both down at start-up (driver/startup.cpp);
// without them the functions answer as missing.
typedef long (*shape_runner)(const UIDRef& table, long row, long col, long mode);
void set_shape_runner(shape_runner runner);
shape_runner get_shape_runner();
typedef long (*reduce_runner)(const UIDRef& table, long row, long col);
void set_reduce_runner(reduce_runner runner);
reduce_runner get_reduce_runner();
// table::cell::copy_content: the content of cell (fromRow, fromCol) becomes
// that of cell (toRow, toCol), as the module copies cells.
typedef long (*copy_runner)(const UIDRef& table, long fromRow, long fromCol, long toRow, long toCol);
void set_copy_runner(copy_runner runner);
copy_runner get_copy_runner();

}  // namespace table
