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

#include <vector>

#include "base/clist.h"
#include "document/cdocobject.h"
#include "sdk/gridtypes.h"
#include "sdk/pmreal.h"
#include "styles/cproperty.h"

namespace Tables {
enum ERowStartAtValue {
	eStartAnywhere = 0,
	eStartNextColumn = 2,
	eStartNextFrame = 3,
	eStartNextPage = 4,
	eStartNextOddPage = 5,
	eStartNextEvenPage = 6
};
}

class ctextmodel;
class ctablemodel;
class IDataBase;

// One cell. Not registered (nil reference).
class ccell : public cdocobject {
public:
	IDataBase* fDB = nullptr;       // not owned
	ctablemodel* fTable = nullptr;  // not owned
	cstring fStyle;
	int32 fStylePrio = 0;
	cproperties fProperties;        // owned
	GridSpan fSpan;                 // (1, 1); (0, 0) for a covered cell
	ctextmodel* fTextModel = nullptr;  // owned; made on first request
	UIDRef fFrameRef;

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

	ctextmodel* get_textmodel() const { return fTextModel; }
	GridSpan GetSpan() const { return fSpan; }
	void SetSpan(const GridSpan& span) { fSpan = span; }
	// Both span extents are non-zero: the top-left cell of its span.
	bool IsAnchor() const { return fSpan.height != 0 && fSpan.width != 0; }
	UIDRef get_frameref() const { return fFrameRef; }
	void set_frameref(const UIDRef& ref) { fFrameRef = ref; }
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
};

class crows : public typedlist<crow> {
};

class ctablemodel : public cdocobject {
public:
	static const cstring stTableMark;     // "TTT"
	static const cstring stTableMarkRex;  // "TTT[0-9]{8}"
	static constexpr double stMinColWidth = 0.00001;
	// The UIDs an anchor carries in its eight digits and reads back
	// unchanged: 1 to 10000000 and -1 to -89999999.
	static constexpr int32 kMaxAnchorUID = 10000000;
	static constexpr int32 kMinAnchorUID = -89999999;
	// At most this many cells in one table, and tables nested at most this
	// deep in cell stories (both when read from tagged text and written).
	static constexpr int32 kMaxTableCells = 1000000;
	static constexpr int kMaxTableNesting = 20;

	cproperties fProperties;  // owned
	int32 fFirstPartialBodyRow = -1;
	int32 fLastPartialBodyRow = -1;
	ctextmodel* fParent = nullptr;  // not owned
	cstring fStyle;
	int32 fRowNum = 0;
	int32 fHeaderRows = 0;
	int32 fFooterRows = 0;
	int32 fColNum = 0;
	crows fRows;  // owned
	std::vector<PMReal> fColWidths;  // one per column, stMinColWidth at first

	// Registered under uidref; rows x cols default cells on uidref's
	// database. Negative counts make no rows or cells. Copying the table
	// style from fromDB is left to the table styling code.
	ctablemodel(const UIDRef& uidref, ctextmodel* parent, int32 rows, int32 cols, int32 header, int32 footer,
		const cstring& style, IDataBase* fromDB);
	// Deletes rows, cells, cell stories and property overrides.
	~ctablemodel() override;

	cdocobject* QueryInterface(PMIID iid) override;

	RowRange GetHeaderRows() const { return RowRange(0, fHeaderRows); }
	RowRange GetFooterRows() const { return RowRange(fRowNum - fFooterRows, fFooterRows); }
	RowRange GetTotalRows() const { return RowRange(0, fRowNum); }
	ColRange GetTotalCols() const { return ColRange(0, fColNum); }
	// A valid address whose cell is the anchor of its span.
	virtual bool IsAnchor(const GridAddress& element);
	// The cell at (r, c); null outside the grid. Moves no cursor.
	virtual ccell* GetCell(int32 r, int32 c) const;
	// The current story of the cell at (r, c); null. Creates none.
	virtual ctextmodel* GetCellTextModel(int32 r, int32 c) const;
	// Text positions the table stands for: per anchor cell the larger of 1
	// and its story's TotalLength (1 without story).
	virtual int32 GetTextLength() const;
	// Copies the cells of src (spans, style names, property overrides and
	// cell stories) into the cells of the same grid positions.
	virtual void assign_cells(ctablemodel* src);
	ctextmodel* GetParent() const { return fParent; }
	cstring GetStyle() const { return fStyle; }
	crow* FirstRow() { return fRows.first(); }
	crow* NextRow() { return fRows.next(); }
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
	// Takes the table out of the list that holds it and deletes it.
	virtual void RemoveModel(const UID& uid);
	// Appends the own tables, then depth first the tables in their cell
	// stories; each table once. Nothing for null.
	virtual void CollectAllTables(ctables* li);
};
