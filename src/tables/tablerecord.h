#pragma once
// ctable_data (ctextmodel::table_data): what the PDF output of one table
// needs between its building and its placing: the kit table handle, the
// resolved stroke of every cell side (one array, see cellstroke.h), the
// widest outer strokes and the progress of placing the table frame after
// frame. A story owns one record for the table being placed in its text flow
// (fTableflow, made when it places its first table) and, while it is
// exported, a list of records (fTableflows).
//
// init (tablebuild.cpp) builds the stroke records and, with a kit document,
// the kit table: one kit cell per anchor cell, its text as a text flow, its
// margins from insets and stroke widths, its fill as a matchbox. The fitting
// (tableflow.cpp) places the valid record frame after frame and ends it
// with clear(p).
//
// Copying takes over every field: copies share the kit table and the stroke
// records; exactly one holder releases them with clear, the others forget
// them with clear_light.
//
// Failure: init answers -1 without a story or table, or when the kit
// answers -1 for the last cell; kit exceptions while cells are added are
// shown as an error alert and passed on.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/cstring.h"
#include "sdk/gridtypes.h"
#include "sdk/pmrect.h"

typedef struct PDF_s PDF;
class ctablemodel;
class ctextmodel;
class local_style;
class stroke_data;
class table_grid;

// What placing a table reads of the text state at its anchor: the
// alignment (lower case, without underscores; "" where none is set) and
// the paragraph's left and right indents. Taken from the state when the
// anchor is met, so later runs of the walk do not change it.
struct table_anchor {
	cstring alignment;
	double leftIndent = 0;
	double rightIndent = 0;
	static table_anchor of(local_style& sty);
};

class ctable_data {
public:
	int fTable = -1;                      // kit table handle, -1 for none
	ctablemodel* fTableModel = nullptr;   // not owned
	stroke_data* sdata = nullptr;         // owned (shared by copies)
	// No record of sdata draws anything on its own (stroke_data::none_draws
	// of them all, found once the records are built).
	bool noSideDraws = false;
	// Some record of sdata is an alternating stroke of the table's face
	// (its isAlt set as the records are built).
	bool altSides = false;
	// While init builds the kit cells: every record of sdata holds the same
	// width (bit for bit), so that each side's winning width is its own.
	bool oneWidth = false;
	int64_t nextRow = 0;                  // kit number of the last body row placed
	int64_t rowCount = 0;                 // body rows
	int64_t lastNextRow = 0;              // copies kept for the frame fitting of scripts
	int64_t lastRowCount = 0;
	double maxLeftStrokeW = 0;
	double maxTopStrokeW = 0;
	double maxRightStrokeW = 0;
	double maxBottomStrokeW = 0;
	PMPoint leftTop;
	bool leftTopInited = false;
	std::optional<table_anchor> style;    // the state at the anchor; none without one
	// The index of the table's rows and cells while the record is built
	// (tablegrid.h), so a fit box costs what it shows.
	std::shared_ptr<table_grid> fGrid;

	ctable_data() = default;
	ctable_data(const ctable_data&) = default;
	ctable_data& operator=(const ctable_data&) = default;
	// clear without a kit document.
	virtual ~ctable_data();

	// Builds the record from table (see the file comment); top and bottom
	// are not read. 0 when built; -1 when it failed.
	virtual int init(PDF* p, ctextmodel* textModel, ctablemodel* table, const table_anchor* in_style, double top,
		double bottom);
	// Deletes the kit table (with p), ends the export of every cell story,
	// frees the stroke records and resets the record;
	// lastNextRow and lastRowCount stay.
	virtual void clear(PDF* p);
	// Forgets the kit table, model, stroke records and anchor state.
	virtual void clear_light();
	// The widest effective stroke along side of the area ga.
	virtual double get_max_stroke(const GridArea& ga, int32 side, ctablemodel* table);

	bool is_valid() const { return fTableModel && fTable != -1 && sdata; }
	// The index of the first stroke record of grid position (r, c).
	int64_t idx(int32 r, int32 c) const;
	void set_lefttop(const PMPoint& pt)
	{
		if (!leftTopInited) {
			leftTop = pt;
			leftTopInited = true;
		}
	}
	// The effective width of record index of sdata; 0 without sdata.
	static double get_stroke_width(stroke_data* sdata, int64_t index, ctablemodel* table);
};

// Whether str holds no space and no character from U+2000 to U+200F (true
// for the empty string).
bool no_whitespaces(const char* str);
