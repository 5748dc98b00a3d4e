#pragma once
// DataPanel: the process-wide catalogue of the actions a data-driven table
// names by id: cell actions (row, column, omit and content actions), shape
// actions (behind the seven built-in shape functions) and the actions of
// cell function variables, each entry with its statement or script text.
// The lists are filled after a data-pool login and restored to their fixed
// entries after the logout (driver/autoload.cpp); lookups walk a list from
// its start and take the first entry of the id.
//
// Data-pool rows: the SQL table actions (typeid 23 cell actions, 24 shape
// actions; classid 56 and 58 the function-variable actions) or the file
// "actions.xml" of an XML data folder, whose statements are the enciphered
// files actions/<id>.crpt.
//
// Ownership: the lists own their entries. Threads: main thread only.
// Failure: loading reports nothing; a pool without actions, a failed query
// or a missing file leave a list with its fixed entries.

#include "base/clist.h"
#include "base/cstring.h"
#include "db/datapool.h"
#include "sdk/gridtypes.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tablemodule/cellinfo.h"

class DataPanel {
public:
	struct action {
		int32 id = 0;
		cstring name;
		cstring inputdocu;
		cstring outputdocu;
		cstring labels[8];
		cstring statement;

		action(int32 iid, const cstring& iname, const cstring& in, const cstring& out)
			: id(iid), name(iname), inputdocu(in), outputdocu(out)
		{
		}
		// Labels cut, then the statement read from the current pool (ids
		// above 0) or the parameter count of a built-in shape function.
		void load();
		// Labels 0 to 3 from inputdocu, 4 to 7 from outputdocu, cut at "##".
		void scan();
	};
	// An owning list of entries.
	class actions : public typedlist<action> {
	public:
		actions() = default;
		actions(const actions&) = delete;
		actions& operator=(const actions&) = delete;
		~actions() { clear(true); }
	};
	struct table_shapes {
		int32 placeholderID = 0;
		int32 pageitemID = 0;
		cstring preactions;
		cstring postactions;
	};
	class table_shapes_list : public typedlist<table_shapes> {
	public:
		table_shapes_list() = default;
		table_shapes_list(const table_shapes_list&) = delete;
		table_shapes_list& operator=(const table_shapes_list&) = delete;
		~table_shapes_list() { clear(true); }
	};

	static actions stActions;
	static actions stShapeActions;
	static actions stCellFuncVarValueActions;
	static actions stCellFuncVarDynamicDefinitionActions;
	static table_shapes_list stTableShapes;
	static cellinfo stCellinfo;
	static UIDRef stDocRef;
	static bool stInited;
	static bool canSetShapeMethodeData;

	static void LoadCellActions(bool redraw);
	static void LoadShapeActions(long selectID, bool redraw);
	static void LoadCellFuncVarActions();
	static void ClearCellActions(bool redraw);
	static void ClearShapeActions(bool redraw);
	static void ClearCellFuncVarActions();
	// Redraw and update hooks: nothing to redraw in this system.
	static void BuildCellActions() {}
	static void BuildShapeActions(long) {}
	static void UpdatePanel2(short) {}
	static void UpdateGroups(bool) {}

	// Operations on the panel's current cell stCellinfo; while it has no
	// table they find nothing and change nothing.
	// The first shape action of its combined list with that global id; null
	// for 0 or none. Not owned by the caller.
	static shape_action* ResolveGlobalShapeActionID(long id);
	// Builds its table: the whole table with completeTable, else what the
	// cell expands. The build's result is not passed on.
	static long ApplyCellSettings(bool completeTable);
	// Changes nothing.
	static long ResetCellSettings();
	// With cleanAll the table's generated lines and then its additional
	// groups (the first failing code ends it), else the lines the cell made
	// in the direction what. 0 without a table.
	static long DeleteCells(cellinfo::slot_type what, bool cleanAll);

	// The first entry of the id; null for none.
	static action* find(actions& list, int32 id);

	// Reads the pre and post shape actions of the first table of the stored
	// page item ID (the column attr of the table itable, by default the
	// column "data" of "pageitems") into shapes. 0 success, 400 no data pool,
	// 403 a table or column name of other characters than letters, digits
	// and "_" or a failed query, 406 no row or no file written, -43 a missing
	// file in the data folder, 117 no document, 210 no frames, 1244 a null
	// first frame, 300 no story. shapes keeps its texts when no table is
	// read.
	static int32 retreive_shapeactions(table_shapes* shapes, datapool pool, const char* attr, const char* itable,
		long ID);
	// The area as its message text, 1-based, column first.
	static cstring grid_mess(const GridArea& gridArea);
	static short fast_cell_selection();
	static short get_fast_cell_selection() { return 0; }
	static void set_fast_cell_selection(short) {}
};
