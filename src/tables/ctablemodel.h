#pragma once
// Tables anchored in story text: ctablemodel (a grid of rows of cells with
// spans, header and footer rows, column widths and a table style name), crow
// (with its height settings), ccell (with its lazily created cell story) and
// ctablemodellist (the tables anchored in one story's text). The table tags
// of tagged text are read and written in tables/tabletags.*.
//
// A table stands in its story's text as the anchor "TTT" followed by its UID
// in eight digits (build_anchor); new tables take their UIDs from
// new_table_ref so that the anchor reads back the same UID. Only the top-left cell of a merged span is
// an anchor cell; covered cells have the span (0, 0) and take no text room.
//
// Ownership: a story owns its table list, the list its tables, a table its
// rows, a row its cells, a cell its story and its property overrides. The
// lists' destructors only empty them; owners clear with deletion first.
//
// Failure: lookups outside the grid answer null; nothing throws.
//
// Cost: rows and cells are lists; the table keeps an index of its rows
// (rebuilt after the row list changes), so GetCell walks one row only.
// A table read from tagged text whose cells hold plain text only keeps the
// text of its rows instead of rows and cells (keep_rows_text): every access
// to the rows makes them again, with the cells' kept texts and the UIDs
// their stories were given when the table was read. Made while the table is
// exported, they go again when its export ends (release_export_rows), and
// so do those made while a ctables_read_as_export reads the table (as
// saving reads a story's text and tables, and read_tagged_text); made
// otherwise, they stay and the text goes.
// Property resolution and the table face are in tables/ctableface.*,
// structure editing in tables/tableedit.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clist.h"
#include "document/cdocobject.h"
#include "sdk/gridtypes.h"
#include "sdk/pmreal.h"
#include "styles/cproperty.h"

class cdocument;

namespace Tables {
enum EHeaderFootersBreakValues { eStartEachTextColumn = 0, eStartEachTextFrame = 1, eStartEachPage = 2 };
enum ERowStartAtValue {
	eStartAnywhere = 0,
	eStartNextColumn = 2,
	eStartNextFrame = 3,
	eStartNextPage = 4,
	eStartNextOddPage = 5,
	eStartNextEvenPage = 6
};
enum ERelativePosition { eBefore = 0, eAfter = 1 };
enum ESelectionSides {
	eNoSides = 0,
	eLeftSide = 1,
	eRightSide = 2,
	eTopSide = 4,
	eBottomSide = 8,
	eInteriorRows = 16,
	eInteriorCols = 32,
	eAllSides = 63,
	eCell = 128
};
// Who supplied a table or cell value; a smaller number is a stronger owner.
enum ECellPropertyOwner {
	eDirect = 1,              // the cell's own properties
	eCellStyle = 2,           // the cell's own cell style
	eCellStyleFromTable = 3,  // the cell style the table gives the cell's region
	eFromTable = 4,           // the table's own properties
	eTableStyle = 5,          // the table's table style
	eUnknown = 61439          // nobody
};
}

class ctextmodel;
class ctablemodel;
class ctableface;
class cstyle;
class IDataBase;
class UIDList;
typedef struct PDF_s PDF;

// One cell. Not registered (nil reference).
class ccell : public cdocobject {
public:
	IDataBase* fDB = nullptr;       // not owned
	ctablemodel* fTable = nullptr;  // not owned
	cstring fStyle;
	cstyle* fStylePtr = nullptr;    // not owned; the cell style found for fStyle
	cproperties fProperties;        // owned
	GridSpan fSpan;                 // (1, 1); (0, 0) for a covered cell
	int32 fStylePrio = 0;

	ccell(IDataBase* db, ctablemodel* table);
	// Deletes the cell story and the property overrides.
	~ccell() override;

	// IID_ITEXTMODEL: the cell story, created on first request when the cell
	// has a database (null without). Other IDs: the first own property of
	// that kind; null.
	cdocobject* QueryInterface(PMIID iid) override;
	// Row and column of this cell in its table; (-1, -1) when not found.
	// Moves the table's row cursor.
	virtual GridAddress GetAddress();
	virtual void delete_textmodel();
	// Sets the cell style by name: -1 (nothing changed) when the cell has a
	// database and the name is not empty but names no cell style of an open
	// document. With removeOverrides the own properties are deleted. 0.
	virtual ErrorCode SetStyle(const cstring& styleName, bool removeOverrides);
	// Makes this cell a copy of org for the database db: style, priority,
	// properties (duplicated), unless propOnly the span and a fresh story
	// (org's story copied with copyContent). leanOn names the side of org on
	// which this cell stands (eLeftSide .. eBottomSide): org's edge strokes
	// toward this cell are then copied to both of its edges along that
	// direction and org's far edge is dropped. Nothing for a null org.
	virtual void assign(ccell* org, IDataBase* db, bool copyContent, Tables::ESelectionSides leanOn, bool propOnly);

	// The cell story: made from the kept text (set_text_kept) when there is
	// one; null when the cell has neither. Asked for while the cell's table
	// is exported (ctablemodel::fExporting), the text stays kept and the
	// story is let go again at the end of the table's export
	// (release_export_story), unless someone asks for it in another way
	// meanwhile; asked for otherwise, the story is the cell's content from
	// then on and the kept text goes.
	ctextmodel* get_textmodel() const;
	// The story as it stands: never made here.
	ctextmodel* made_textmodel() const { return fTextModel; }
	// Keeps the cell's text (tagged text as a table's tagged text holds it,
	// without tables or hyperlinks) instead of making the cell story, and
	// takes the UID that story will have now, so a document read whole
	// carries no cell stories. A cell with a story or without database
	// takes the text into its story at once.
	// With uid the story takes that UID instead of a new one.
	void set_text_kept(const cstring& taggedText, const UID* uid = nullptr);
	bool has_kept_text() const { return fHasKept; }
	// The kept text holds no tag: its story is plain text, whose making
	// reports nothing.
	bool kept_text_plain() const { return fHasKept && fKeptText.find('<') == std::string::npos; }
	UID kept_uid() const { return fKeptUID; }
	// Deletes a story made for its table's export and not asked for in
	// another way since; the kept text remains.
	void release_export_story();
	// Gives the cell story up for its text kept (as set_text_kept keeps a
	// table's tagged text read whole, with the story's UID): the story is
	// made again from that text when asked for. Only a story that text
	// carries whole: plain text and style runs (no tables, hyperlinks or
	// inline frames, no overset, no export state, the settings of a new cell
	// story); false, the story left as it is, for any other.
	bool keep_story_as_text();
	GridSpan GetSpan() const { return fSpan; }
	void SetSpan(const GridSpan& span) { fSpan = span; }
	// Both span extents are non-zero: the top-left cell of its span.
	bool IsAnchor() const { return fSpan.height != 0 && fSpan.width != 0; }
	UIDRef get_frameref() const { return fFrame ? fFrame->fRef : UIDRef::gNull; }
	void set_frameref(const UIDRef& ref);
	// Places the page item frame in the cell: the cell owns it from now on
	// (an older owned frame is deleted) and get_frameref names it.
	void adopt_frame(cdocobject* frame);

private:
	// Makes the story from the kept text; with forExport the text stays kept.
	ctextmodel* make_from_kept(bool forExport) const;

	// The frame placed in the cell: few cells have one, so it is held apart.
	struct frame_slot {
		UIDRef fRef;
		cdocobject* fObject = nullptr;  // owned: the frame adopted (adopt_frame)
	};

	// The small fields first, next to fStylePrio, so a cell takes little room:
	// a long table holds thousands.
	mutable UID fKeptUID;                      // the UID of the story to make from the kept text
	mutable bool fHasKept = false;             // fKeptText and fKeptUID hold the cell's text
	mutable bool fStoryForExport = false;      // fTextModel was made from the kept text for an export
	std::unique_ptr<frame_slot> fFrame;        // made when a frame is named
	mutable ctextmodel* fTextModel = nullptr;  // owned; made on first request
	mutable std::string fKeptText;             // the cell's text while it has no story
};

class ccells : public typedlist<ccell> {
};

// One row: its cells left to right (owned) and its height settings (points).
class crow {
public:
	ccells cells;
	PMReal fHeight = 3.0;
	PMReal fMinHeight = 3.0;
	bool fMinHeightSet = false;  // a minimum was given explicitly
	PMReal fMaxHeight = 600.0;
	PMReal fCurrentHeight = 0.0;
	bool fAutoGrow = true;
	bool fKeepWithNext = false;
	Tables::ERowStartAtValue fStartAt = Tables::eStartAnywhere;
	ctablemodel* fTable = nullptr;  // not owned

	crow(IDataBase* db, int32 cols, ctablemodel* table);
	crow(const crow&) = delete;
	crow& operator=(const crow&) = delete;
	~crow() { cells.clear(true); }

	// Heights take only values above 0.
	void SetHeight(const PMReal& h);
	void SetMaxHeight(const PMReal& h);
	// Takes h when above 0; then setSet 0 or 1 clears or sets the mark that
	// a minimum is set, 2 and more leave it.
	void SetMinHeight(const PMReal& h, int setSet);
	PMReal GetHeight() const { return fHeight; }
	PMReal GetMaxHeight() const { return fMaxHeight; }
	// With checkIfSet and no minimum set: the height.
	PMReal GetMinHeight(bool checkIfSet) const { return checkIfSet && !fMinHeightSet ? fHeight : fMinHeight; }
	bool GetMinRowSet() const { return fMinHeightSet; }
	void SetAutoGrow(bool on) { fAutoGrow = on; }
	bool GetAutoGrow() const { return fAutoGrow; }
	void SetKeepWithNext(bool on) { fKeepWithNext = on; }
	bool GetKeepWithNext() const { return fKeepWithNext; }
	void SetStartAt(Tables::ERowStartAtValue v) { fStartAt = v; }
	Tables::ERowStartAtValue GetStartAt() const { return fStartAt; }
	// The largest height measured during the current layout.
	void SetCurrentHeight(const PMReal& h)
	{
		if (h.fRealValue > fCurrentHeight.fRealValue)
			fCurrentHeight = h;
	}
	PMReal GetCurrentHeight() const { return fCurrentHeight; }
	void ResetCurrentHeight() { fCurrentHeight = PMReal(0.0); }
};

class crows : public typedlist<crow> {
};

// Walks the positions of an area row by row, left to right; past the last
// one it stands at (-1, -1).
class celliterator {
public:
	GridAddress fGridAddress;
	GridArea fGridArea;
	const ctablemodel* fStructure = nullptr;  // not owned

	celliterator(const ctablemodel* table, const GridArea& area, const GridAddress& at)
		: fGridAddress(at), fGridArea(area), fStructure(table)
	{
	}
	const GridAddress& operator*() const { return fGridAddress; }
	celliterator& operator++()
	{
		if (++fGridAddress.col >= fGridArea.rightCol) {
			fGridAddress.col = fGridArea.leftCol;
			if (++fGridAddress.row >= fGridArea.bottomRow)
				fGridAddress = GridAddress();
		}
		return *this;
	}
	bool operator==(const celliterator& o) const { return fGridAddress == o.fGridAddress && fStructure == o.fStructure; }
	bool operator!=(const celliterator& o) const { return !(*this == o); }
};

class ctablemodel : public cdocobject {
public:
	using const_iterator = celliterator;

	static const cstring stTableMark;     // "TTT"
	static const cstring stTableMarkRex;  // "TTT[0-9]{8}"
	static constexpr double stMinColWidth = 0.00001;
	// The UIDs an anchor carries in its eight digits and reads back
	// unchanged: 1 to 10000000 and -1 to -89999999.
	static constexpr int32 kMaxAnchorUID = 10000000;
	static constexpr int32 kMinAnchorUID = -89999999;
	// The characters of such an anchor: its mark and the eight digits.
	static constexpr int32 kAnchorChars = 11;
	// At most this many cells in one table, and tables nested at most this
	// deep in cell stories (both when read from tagged text and written).
	// A table being drawn keeps about 4.7 KB a cell however little its cells
	// hold (each cell's text flow in the kit, its four side records, its
	// story), so that a table at the cell limit stays near 1.4 GB, within
	// the 2 GB a run may take; a table declaring more is refused with a
	// warning naming the limit.
	static constexpr int32 kMaxTableCells = 300000;
	static constexpr int kMaxTableNesting = 20;
	// A region cell style value: the region's cells use the body cell style.
	static const cstring kLikeBodyCells;  // "__like_body_cells__"
	// A style value that stands for no style.
	static const cstring kNoStyle;        // "[None]"

	// The rows as kept by keep_rows_text: the row tags and cell contents of
	// the table's tagged text (from the first "<RowStart:" to the table's
	// end) and the UIDs the stories of the cells with text take, in order:
	// first, first + step, ... The table holds the text deflated (packed,
	// size bytes unpacked): the deflated form of its pieces (rowsform, of
	// formSize bytes), cut where cuts (offsets into the text, the cells'
	// starts) say, given up once packed.
	struct kept_rows {
		std::string text;
		UID first;
		int32 step = 1;
		bool packed = false;
		size_t size = 0;
		size_t formSize = 0;
		std::vector<uint32_t> cuts;
		// Where the text stands when it is not held yet: keep_rows_text
		// packs it from there (or takes it in).
		std::string_view source;
		// The text unpacked; empty when it does not unpack.
		std::string unpacked() const;
	};

	cproperties fProperties;  // owned
	int32 fFirstPartialBodyRow = -1;
	int32 fLastPartialBodyRow = -1;
	ctextmodel* fParent = nullptr;  // not owned
	cstring fStyle;
	int32 fRowNum = 0;
	int32 fHeaderRows = 0;
	int32 fFooterRows = 0;
	int32 fColNum = 0;
	// Set while the table's PDF record exists (ctable_data init to clear):
	// cell stories asked for through ccell::get_textmodel then are made for
	// the export only.
	bool fExporting = false;
	std::vector<PMReal> fColWidths;  // one per column, stMinColWidth at first

	// Registered under uidref; rows x cols default cells on uidref's
	// database. Negative counts make no rows or cells. With a style name
	// and fromDB, the table style and the region cell styles it names are
	// copied from fromDB's document into uidref's (when that is open). With
	// rowsLater the default cells are made when the rows are first asked
	// for (a reading that may keep the rows as text makes none it throws
	// away).
	ctablemodel(const UIDRef& uidref, ctextmodel* parent, int32 rows, int32 cols, int32 header, int32 footer,
		const cstring& style, IDataBase* fromDB, bool rowsLater = false);
	// Deletes rows, cells, cell stories and property overrides.
	~ctablemodel() override;

	cdocobject* QueryInterface(PMIID iid) override;

	Tables::EHeaderFootersBreakValues fStartHeadersOn = Tables::eStartEachTextColumn;
	Tables::EHeaderFootersBreakValues fFootersHeadersOn = Tables::eStartEachTextColumn;  // the footer setting
	bool fSkipFirstHeader = false;
	bool fSkipLastFooter = false;

	// Grid queries; areas and ranges as the grid types define them.
	virtual RowRange GetHeaderRows() const { return RowRange(0, fHeaderRows); }
	virtual GridArea GetHeaderArea() const { return GridArea(0, 0, fHeaderRows, fColNum); }
	virtual RowRange GetBodyRows() const { return RowRange(fHeaderRows, fRowNum - fHeaderRows - fFooterRows); }
	virtual GridArea GetBodyArea() const { return GridArea(fHeaderRows, 0, fRowNum - fFooterRows, fColNum); }
	virtual RowRange GetFooterRows() const { return RowRange(fRowNum - fFooterRows, fFooterRows); }
	virtual GridArea GetFooterArea() const { return GridArea(fRowNum - fFooterRows, 0, fRowNum, fColNum); }
	virtual RowRange GetTotalRows() const { return RowRange(0, fRowNum); }
	virtual ColRange GetTotalCols() const { return ColRange(0, fColNum); }
	virtual GridArea GetTotalArea() const { return GridArea(0, 0, fRowNum, fColNum); }
	// A valid address whose cell is the anchor of its span.
	virtual bool IsAnchor(const GridAddress& element);
	// The span stored at a valid address ((0, 0) for covered cells and
	// outside the grid).
	virtual GridSpan GetCellSpan(const GridAddress& element) const;
	// The area of the span stored at a valid address (empty at a covered
	// cell); (0, 0, 0, 0) outside the grid.
	virtual GridArea GetCellArea(const GridAddress& element) const;
	// The area grown (one pass) to the merged cells its positions lie in.
	virtual GridArea GetAreaSpan(const GridArea& area) const;
	// The anchor of the merged cell covering element; element itself when
	// it is an anchor, outside the grid or covered by nothing. A span
	// holding ignoreColumn (>= 0) reaches one column further (a column just
	// inserted whose spans are not yet widened).
	virtual GridAddress FindCellAnchor(const GridAddress& element, int32 ignoreColumn) const;
	virtual bool IsValid(const GridAddress& a) const { return GetTotalArea().Contains(a); }
	virtual bool IsValidRow(int32 r) const { return r >= 0 && r < fRowNum; }
	virtual bool IsValidColumn(int32 c) const { return c >= 0 && c < fColNum; }
	virtual bool ContainsCompleteCells(const GridArea&) const { return false; }
	virtual bool IsFirstBodyAfterHeader(int32 r) const { return fHeaderRows > 0 && r == fHeaderRows; }
	virtual bool IsLastBodyBeforeFooter(int32 r) const { return fFooterRows > 0 && r == fRowNum - fFooterRows - 1; }
	// The cell at (r, c); null outside the grid. Moves no cursor.
	virtual ccell* GetCell(int32 r, int32 c) const;
	// The same for r < fRowNum and c < fColNum.
	virtual ccell* get_cell(int32 r, int32 c) const;
	// The cell story's whole text in the format fmt; empty without story.
	virtual cstring GetCellText(int32 r, int32 c, int fmt) const;
	crows* GetRows() { return &rows(); }
	// The rows, made from the kept text first when the table holds none.
	crows& rows() const;
	// Drops rows and cells (with their cell stories) and keeps kept instead.
	// Only for a table whose rows read back from kept.text as they stand.
	void keep_rows_text(kept_rows&& kept);
	// The table holds its rows as text (keep_rows_text) right now.
	bool rows_kept() const { return fRowsOut; }
	// Gives up the stories of its cells that can go for their kept text
	// (ccell::keep_story_as_text); none while the table
	// is exported or holds its rows as text. The number given up.
	int32 keep_cell_texts();
	// Ends the export's use of rows made while the table was exported: they
	// go again (the kept text remains) unless a cell kept its story.
	void release_export_rows();
	// The tagged text (get_tagged_text) of a table that keeps its rows as
	// text, read as an export reads it (ctables_read_as_export): the rows
	// and cell stories made for the reading go again and the table keeps
	// its text. Other tables answer get_tagged_text as it is.
	cstring read_tagged_text();
	// For debugging: mess, then per row the spans "|  h w\t" of its cells
	// and "|", then an empty line, on standard output.
	void PrintSpans(const char* mess) const;
	// The positions of the whole table, from (0, 0); end() at (-1, -1).
	virtual const_iterator begin() const
	{
		return GetTotalArea().IsEmpty() ? end() : const_iterator(this, GetTotalArea(), GridAddress(0, 0));
	}
	virtual const_iterator end() const { return const_iterator(this, GetTotalArea(), GridAddress()); }
	// The frame of the anchor cell at a valid address; nil otherwise.
	virtual UIDRef GetCellGraphicContent(const GridAddress& a) const;
	// The UIDs of the graphic contents of the area's positions, row by row.
	virtual UIDList GetCellsGraphicContentList(const GridArea& area) const;

	Tables::EHeaderFootersBreakValues GetStartHeadersOn() const { return fStartHeadersOn; }
	void SetStartHeadersOn(Tables::EHeaderFootersBreakValues v) { fStartHeadersOn = v; }
	Tables::EHeaderFootersBreakValues GetStartFootersOn() const { return fFootersHeadersOn; }
	void SetStartFootersOn(Tables::EHeaderFootersBreakValues v) { fFootersHeadersOn = v; }
	bool GetSkipFirstHeader() const { return fSkipFirstHeader; }
	void SetSkipFirstHeader(bool b) { fSkipFirstHeader = b; }
	bool GetSkipLastFooter() const { return fSkipLastFooter; }
	void SetSkipLastFooter(bool b) { fSkipLastFooter = b; }

	// --- properties (tables/ctableface.cpp) ---
	// The table's own value of iid, else its table style's; null. owner
	// (when given) is set only when something is found: eFromTable or
	// eTableStyle.
	virtual cproperty* GetProperty(PMIID iid, Tables::ECellPropertyOwner* owner);
	// The value of iid for the cell (r, c) (with searchAnchor: the anchor
	// covering it): the cell's own, its cell style's (lookInStyles), the
	// region cell style's the table gives (header, footer, left column,
	// right column, body), then the table level. owner (when given) becomes
	// eUnknown first, then the supplier.
	virtual cproperty* GetProperty(int32 r, int32 c, PMIID iid, bool searchAnchor, bool lookInStyles,
		Tables::ECellPropertyOwner* owner);
	// What GetProperty (lookInStyles) answers for a cell of region that
	// holds no value of iid and has no usable cell style of its own: the
	// region's cell style, then the table level. owner as GetProperty sets it.
	cproperty* GetInheritedProperty(PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner);
	// The cell style of region that GetInheritedProperty reads first (null:
	// none, also without a document): two regions of one style inherit the
	// same answers, owners included.
	cstyle* GetInheritedStyle(PMIID region);
	// What GetInheritedProperty answers for a region whose cell style is
	// style (GetInheritedStyle's answer for it; null: none): its value of
	// iid, else the table level's. owner as GetInheritedProperty sets it.
	cproperty* InheritedFromStyle(cstyle* style, PMIID iid, Tables::ECellPropertyOwner* owner);
	// The kit colour definition of the fill of cell (r, c) (its own fill
	// or the alternating fill of the table face); empty for none. in_tface
	// is reused when given.
	virtual cstring get_cell_color(PDF* p, int32 r, int32 c, ctableface* in_tface);
	// The paragraph style name standing for "__like_body_cells__": the
	// body cell style's paragraph style, else the paragraph style at the
	// table's anchor, else the frame's text style; empty.
	virtual cstring get_surrounding_parastyle(bool cellHasText);

	// --- structure editing (tables/tableedit.cpp) ---
	// All answer 0, -1 for a missing row, cell, anchor or style, -108 when
	// a row cannot be made, 13 for a merge across header, body or footer.
	// Inserts rhs.count rows before or after row rhs.start, each in_height
	// high (not above 0: the reference row's height, else 15.28). A table
	// grows to kMaxTableCells cells at most (-108 for a row past that, -1
	// for a column).
	virtual ErrorCode InsertRows(const RowRange& rhs, Tables::ERelativePosition pos, const PMReal& in_height);
	// Deletes rhs.count rows from rhs.start on; the only body row stays.
	virtual ErrorCode DeleteRows(const RowRange& rhs);
	virtual ErrorCode InsertColumns(const ColRange& rhs, Tables::ERelativePosition pos, const PMReal& in_width);
	// Deletes rhs.count columns from rhs.start on; the last column stays.
	virtual ErrorCode DeleteColumns(const ColRange& rhs);
	// Splits the merged cell anchored at ga; -1 when ga is no anchor.
	virtual ErrorCode Unmerge(const GridAddress& ga);
	// The area holds every merged cell it touches.
	virtual bool CanMergeCells(const GridArea& area, GridArea scratch) const;
	// Sets the table style (-1 when the document has no such table style);
	// with removeOverrides the table's overrides of the style's values and
	// the cell overrides of regions the table gives a cell style go.
	virtual ErrorCode SetStyle(const cstring& styleName, bool removeOverrides);
	// Clears cell style and own properties of every cell of the area.
	virtual ErrorCode RemoveCellOverrides(const GridArea& ga);
	// False when a row of the range has auto grow off.
	virtual bool GetAutoGrow(int32 startRow, int32 numRows);
	// The current story of the cell at (r, c); null. Creates none.
	virtual ctextmodel* GetCellTextModel(int32 r, int32 c) const;
	// Text positions the table stands for: per anchor cell the larger of 1
	// and its story's TotalLength (1 without story).
	virtual int32 GetTextLength() const;
	// Copies the settings, rows, cells (spans, styles, properties, stories),
	// the cell styles used, column widths and table properties of src into
	// this table of the same size.
	virtual void assign_cells(ctablemodel* src);
	ctextmodel* GetParent() const { return fParent; }
	cstring GetStyle() const { return fStyle; }
	// Every row's measured height back to 0 (before the table is built again).
	void ResetCurrentHeights()
	{
		if (rows_kept())
			return;
		for (crow* row = fRowList.first(); row; row = fRowList.next())
			row->ResetCurrentHeight();
	}
	crow* FirstRow() { return rows().first(); }
	crow* NextRow() { return fRowList.next(); }
	// The row r; null outside. With setpos the row list's cursor moves to it.
	crow* GetRow(int32 r, bool setpos = false);
	// -1 for a missing row or a height not above 0; else sets it, 0.
	virtual ErrorCode SetRowHeight(int32 r, const PMReal& newHeight);
	// -1 for a column outside the table; else stores the width, 0.
	virtual ErrorCode SetColWidth(int32 col, const PMReal& newWidth);
	// The stored width; stMinColWidth at or behind the last column; below 0
	// the sum of all widths.
	virtual PMReal GetColWidth(int32 col) const;
	// Makes the area (clipped to the grid) one merged cell anchored at its
	// top-left cell; the texts of the covered cells are appended to the
	// anchor's story. 13 when the area crosses the header/body or the
	// body/footer boundary, -1 when its top-left cell is covered or the area
	// cuts a merged cell; 0 otherwise. Nothing changes unless 0.
	virtual ErrorCode Merge(const GridArea& area);
	// The table as tagged text in the nested (written) form; tables nested
	// deeper than kMaxTableNesting are left out.
	virtual cstring get_tagged_text();

	// "TTT" and the UID in eight digits; a negative UID as 10000000 plus its
	// absolute value.
	static cstring build_anchor(const UIDRef& tref);
	// The UID of an anchor (values above 10000000 read back negative); 0
	// when the text does not begin with "TTT".
	static UID get_uid_from_anchor(const cstring& anchor);
	// A fresh reference for a new table of db whose UID its anchor carries:
	// db's next UID when it lies in [kMinAnchorUID, kMaxAnchorUID]; past
	// that the next free negative UID below the lowest registered one; the
	// null reference (after a log line) when none is left or db is null.
	static UIDRef new_table_ref(IDataBase* db);

private:
	friend class ctables_read_as_export;
	mutable crows fRowList;  // owned
	// The rows' text while the table has no rows of its own (or has them
	// for its export only); null once the rows are the table's content.
	mutable std::unique_ptr<kept_rows> fKept;
	mutable bool fRowsOut = false;        // fRowList is empty, fKept holds the rows
	mutable bool fRowsForExport = false;  // fRowList was made from fKept while exporting
	mutable bool fRowsLater = false;      // fRowList is empty, the default rows not made yet
	// Appends the rows x columns default rows and cells to fRowList.
	void add_default_rows() const;
	// Makes the rows from fKept (rows x columns default cells, then the
	// kept tags and texts).
	void make_kept_rows(const kept_rows& kept) const;
	// What a cell of region inherits for iid when neither it nor its own
	// cell style holds a value: the region's cell style (doc may be null:
	// none), then the table level. owner as GetProperty sets it.
	cproperty* inherited_property(cdocument* doc, PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner);
	// inherited_property through the open scope's kept answers, when a
	// scope of this table is open.
	cproperty* scoped_inherited_property(cdocument* doc, PMIID region, PMIID iid, Tables::ECellPropertyOwner* owner);
	// The value of iid of a region's cell style (null: none), else the
	// table level's; owner set where one is found.
	cproperty* value_of_style(cstyle* style, PMIID iid, Tables::ECellPropertyOwner* owner);
	// The rows by index, rebuilt when the row list changed since: a cell
	// lookup costs a walk along one row, not along the rows.
	mutable std::vector<crow*> fRowIndex;
	mutable UInt32 fRowIndexChanges = 0;
	mutable bool fRowIndexBuilt = false;
	// The row at r of the index; the index stands while the rows are there
	// as they were when it was made (rows() would change nothing then).
	crow* row_at(int32 r) const
	{
		if (!fRowIndexBuilt || fRowsLater || fRowsOut || fKept || fRowIndexChanges != fRowList.changes())
			return indexed_row(r);
		return r >= 0 && static_cast<size_t>(r) < fRowIndex.size() ? fRowIndex[static_cast<size_t>(r)] : nullptr;
	}
	// row_at once the rows are made (rows()) and the index is made again
	// from them when they changed.
	crow* indexed_row(int32 r) const;
};

class ctables : public typedlist<ctablemodel> {
};

// The tables anchored in one story's own text, in insertion order. Not
// registered (nil reference).
class ctablemodellist : public cdocobject {
public:
	ctextmodel* parent = nullptr;  // not owned
	ctables fTables;               // owned

	ctablemodellist(const UIDRef& ref, ctextmodel* story);
	~ctablemodellist() override;

	// Deletes all own tables.
	virtual void Clear();
	// Own tables; with diveInto all tables reachable (CollectAllTables).
	virtual int32 GetModelCount(bool diveInto);
	// Own tables first, then the nested ones in collection order; null for a
	// negative or too large index.
	virtual ctablemodel* QueryNthModel(int32 n);
	virtual UID GetNthModelUID(int32 n);
	// Among all reachable tables; null.
	virtual ctablemodel* QueryModelByUID(const UID& uid);
	// Appends a non-null table; the list owns it.
	virtual void AddModel(ctablemodel* table);
	// Takes an own table out of the list and deletes it. A nested table
	// (found among the reachable ones) is left alone: the cell story that
	// anchors it still holds it.
	virtual void RemoveModel(const UID& uid);
	// Appends the own tables, then depth first the tables in their cell
	// stories; each table once. Nothing for null.
	virtual void CollectAllTables(ctables* li);
};

// Reads tables as an export reads them, for as long as it lives (saving
// reads a story's text, its length and its tables' cells so): a table that
// keeps its rows as text makes rows and cell stories for the reading only,
// they go again at the end and the table keeps its text. Tables already
// exported or holding their rows are left as they are.
class ctables_read_as_export {
public:
	// The own tables of one story.
	explicit ctables_read_as_export(ctablemodellist& tables);
	explicit ctables_read_as_export(ctablemodel* table);
	~ctables_read_as_export();
	ctables_read_as_export(const ctables_read_as_export&) = delete;
	ctables_read_as_export& operator=(const ctables_read_as_export&) = delete;

private:
	void take(ctablemodel* table);
	std::vector<ctablemodel*> fTables;  // not owned; the ones this reading marked
};
