#pragma once
// cellinfo: the table module's handle on one cell of one document table (the
// table reference, the row and the column). Every setting a table and its
// cells carry is read and written through it, slot by slot, with the
// attribute accessors of script/table/tableattrs.h; table-level values are
// addressed through the cellinfo of cell [0, 0].
//
// A cellinfo keeps no copy of the stored values except three working sets
// its callers load and store explicitly: the shape-action lists
// (cellinfo_lists.cpp), the table's group lists (cellinfo_groups.cpp) and the
// cell's ident mappings. Every other accessor goes to the document on each
// call. The shape actions run in cellinfo_shapes.cpp, the cell merging in
// cellinfo_merge.cpp.
//
// Lifetime: built on the stack for the cell a caller works on; only
// DataPanel::stCellinfo lives for the run. A loop over cells whose steps use
// only slots and lists each step reloads may move one cellinfo along
// (fRow, fCol).
// Failure: error codes, 0 success and -1 when the table, its table model or
// the cell is missing; getters answer their defaults. Nothing is logged
// here; the shape actions log their steps to the main log.

#include <memory>
#include <optional>

#include "base/cstring.h"
#include "base/idtype.h"
#include "base/order.h"
#include "base/typedlists.h"
#include "sdk/gridtypes.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "tablemodule/shape_action.h"
#include "db/statement.h"
#include "tables/cellattrslot.h"

using statement_kind = statement::statement_type;

class ccell;
class ctablemodel;
class ctextmodel;
class IDataLinkTableAttr;

class cellinfo : public service {
public:
	// The codes of a table build besides those of the data pool, the
	// scripts and the table functions.
	enum build_code : int32 {
		kNoTable = 11,           // no table reference, or no table model
		kNoStory = 13,           // the table lies in no story, or a cell's story cannot be made
		kNoMemory = -108,        // the data pool cannot make a query
		kStatementFailed = 401,  // the data pool cannot run the statement of an action
		kScriptFailed = 403,     // the script of an action failed
		kNoDataPool = 405,       // there is no data pool to load records from
		kNoCell = 515,           // a cell to copy from or to is missing
	};
	// The apply order of a cell whose row action runs before its column
	// action; any other value runs the column action first.
	static constexpr int32 kRowActionFirst = 26112008;
	enum slot_type : long {
		kRow = 1,
		kCopy = 1,
		kCol = 2,
		kEntry = 2,
		kLoadCell = 3,
		kID1 = 3,
		kID2 = 4,
		kID3 = 5,
		kStringID = 6,
		kAllIDMaps = 7,
		kRowsToOmit = 8,
		kColsToOmit = 9,
	};
	enum shape_type : long {
		PreAction = 0,
		PostAction = 1,
		FirstCol = 2,
		InnerCol = 3,
		LastCol = 4,
		FirstRow = 5,
		InnerRow = 6,
		LastRow = 7,
		PreActionTable = 8,
		PostActionTable = 9,
		SingleColumn = 10,
	};
	enum shape_std_function : long {
		kMergeSimRows = -100,
		kMergeSimCols = -101,
		kBroadenToFrame = -102,
		kEqualCols = -103,
		kFitCols = -104,
		kMergeEqualCells = -105,
		kUnmergeCell = -106,
	};
	enum shape_reset_type : long {
		kResetAll = 0,
		kResetAreaShapes = 1,
		kResetFirstCellShapes = 2,
		kResetAtParentChange = 3,
	};
	// The value of get_autoremove's switch as stored.
	static constexpr int32 kAutoRemoveOn = 14011702;
	// The save-method argument of every cell write (no effect).
	static const bool fSaveMethod;

	cellinfo();
	cellinfo(const UIDRef& tableRef, int32 row, int32 col, bool queryTable);
	cellinfo(ctablemodel* tableModel, int32 row, int32 col, bool queryTable);
	cellinfo(const cellinfo& org);
	cellinfo& operator=(const cellinfo& org);
	~cellinfo();

	void set(ctablemodel* tableModel, int32 row, int32 col, bool queryTable);
	virtual void reset();
	bool operator==(const cellinfo& other) const;

	// Bound: a table reference whose table model exists.
	bool bound() const;
	bool isanchor() const;
	UIDRef get_tableref() const { return fTableRef; }
	int32 get_row() const { return fRow; }
	int32 get_col() const { return fCol; }
	int32 GetRow() const { return fRow; }
	int32 GetColumn() const { return fCol; }
	idlist& GetIdentMappings() { return fIdentMappings; }
	const idlist& GetIdentMappings() const { return fIdentMappings; }

	// --- stored values of the cell (kRow selects the row slot) ---
	cstring get_group(slot_type tp) const;
	int32 set_group(slot_type tp, const cstring& str);
	cstring get_group_prefix1(slot_type tp) const;
	int32 set_group_prefix1(slot_type tp, const cstring& str);
	cstring get_group_prefixN(slot_type tp) const;
	int32 set_group_prefixN(slot_type tp, const cstring& str);
	int32 get_many(slot_type tp) const;
	int32 set_many(slot_type tp, int32 value);
	int32 get_blocksize(slot_type tp) const;
	int32 set_blocksize(slot_type tp, int32 value);
	int32 get_action(slot_type tp) const;
	int32 set_action(slot_type tp, int32 value);
	int32 get_firstlast(slot_type tp) const;
	int32 set_firstlast(slot_type tp, int32 value);
	idtype get_id(slot_type type) const;
	int32 set_id(slot_type type, const idtype& id, bool direct = false);
	idtype get_parent_id(slot_type slot) const;
	int32 set_parent_id(slot_type slot, const idtype& id);
	// The cell's own id, its first two numbers.
	idtype get_cellid() const;
	int32 set_cellid(const idtype& id);
	// Gives the cell an id that is unique in the run: the second the run
	// started and a counter, both above 0.
	int32 init_cellid();
	int32 init();
	idtype get_contentid() const;
	int32 set_contentid(const idtype& id);
	int32 get_repeat_content() const;
	int32 set_repeat_content(int32 value);
	int32 get_apply_order() const;
	int32 set_apply_order(int32 state);
	bool get_autoremove() const;
	int32 set_autoremove(int32 state);
	int32 get_use_group_as_style() const;
	int32 set_use_group_as_style(int32 state);
	cstring get_plaingroups() const;
	int32 set_plaingroups(const cstring& str);
	void get_id_sources(int32& contentType, int32& entry, int32& forid, int32& forid2, int32& forid3,
		int32& forstringid) const;
	bool set_id_sources(int32 newfor, slot_type slot);

	// Whether str is a name of groupList (when given) or of the cell's groups.
	bool group_member(const cstring& str, const cstring* groupList) const;
	// The cell that generated this cell's row (kRow) or column (kCol).
	void get_parent(slot_type slot, int32& row, int32& col) const;
	int32 get_parent(slot_type slot) const;

	virtual int32 read_identmappings();
	virtual int32 write_identmappings();

	// The cell with the columns and rows produced from it.
	GridArea get_childarea() const;
	// 0 when the table and its table model exist, 11 otherwise.
	int32 clear_tags2() const;

	// --- shape-action lists (cellinfo_lists.cpp) ---
	cstring get_preactions();
	cstring get_postactions();
	cstring get_tablepreactions();
	cstring get_tablepostactions();
	int32 set_preactions();
	int32 set_postactions();
	int32 set_tablepreactions();
	int32 set_tablepostactions();
	int32 clear_preactions(slot_type typ, shape_reset_type what);
	int32 clear_postactions(slot_type typ, shape_reset_type what);
	shape_actions* get_shapeactions(bool includeTableActions);
	shape_actions* GetShapeActions() { return &actions().shapes; }
	shape_actions* GetDirectShapeActions() { return &actions().shapes; }
	shape_actions* register_visible_shapeactions() { return &actions().visible; }
	StringList* get_shapes();
	int32 shapeactions_changed(bool includeTableActions, int32& newPos, const shape_action* ofThis);

	// --- groups (cellinfo_groups.cpp) ---
	virtual void query_table_for_groups();
	virtual int32 write_tablegroups();
	virtual int32 showgroups(int32 idx);
	virtual int32 hidegroups();
	virtual int32 markgroup(int32 idx, const cstring& name);
	virtual int32 hidegroup();
	bool add_group(const cstring& newname, bool isMoreGroup, bool addToCell, bool canApplyAsStyle);
	bool add_group(const cstring& oldname, const cstring& newname, bool autoAdd, bool canApplyAsStyle);
	bool remove_group(const cstring& oldname);
	bool rename_group(const cstring& newname);
	bool delete_group(int32 theIndex);
	int32 count_groups() const;
	cstring nth_group(int32 idx) const;
	int32 clear_groups();
	int32 group_clicked(int32 idx, int32 state);
	StringList& groups() { return fGroups; }
	StringList& moregroups() { return fMoreGroups; }
	bool groups_read() const { return fGroupsRead; }

	// --- shape actions (cellinfo_shapes.cpp) ---
	int32 execute_shapes(shape_type type);
	// Whether the list text of slot (kPreprocess or kPostprocess) of the
	// cell (row, col) of the table t is set: a cell without one runs no
	// actions of that list.
	static bool holds_shapes(ctablemodel* t, int32 row, int32 col, CellAttrSlot slot);
	// The same for that cell already found in t.
	static bool holds_shapes(ctablemodel* t, ccell* cell, CellAttrSlot slot);
	// The same for a list of the table t (kTablePreprocess or
	// kTablePostprocess).
	static bool table_holds_shapes(ctablemodel* t, CellAttrSlot slot);
	bool can_exec_shape(shape_type type, const shape_action* shp, int32 irow, int32 icol) const;
	static int32 execute_shape(const UIDRef& tableRef, const GridArea& ga, const shape_action* shp);
	int32 unmerge(const shape_action* shp, const GridArea& iga);
	int32 broaden_to_table(const shape_action* shp);
	int32 equal_cols(const shape_action* shp);
	int32 fit_cols(const shape_action* shp);

	// table::expand: mode 0 the pre and 1 the post actions of cell (row,
	// col), 8 the table's pre and 9 its post actions, any other mode the
	// build (apply); 11 for a null reference.
	static long expand_shapes(const UIDRef& tableRef, long row, long col, long mode);

	// --- action preparation and the build (cellinfo_prepare.cpp, cellinfo_load.cpp,
	// cellinfo_expand.cpp, cellinfo_clean.cpp, cellinfo_link.cpp, cellinfo_build.cpp) ---
	// The placeholder services the build calls on a cell's text range: give
	// its placeholders a record id, load them.
	// Handed in by the placeholder layer; while one is null that step is
	// left out (0).
	struct placeholder_hooks {
		int32 (*set_recordID)(ctextmodel* story, const idtype& id, long start, long len) = nullptr;
		int32 (*load)(ctextmodel* story, long start, long len) = nullptr;
	};
	static placeholder_hooks stPlaceholderHooks;
	// The cell's action of slot with the table macros replaced; empty when
	// the cell has none or the catalogue does not hold it. type gets the
	// statement kind, kUndef when it is not decided.
	cstring prepare_action(slot_type slot, statement_kind& type);
	cstring prepare_action(slot_type slot, const cstring& text, statement_kind& type);
	// False only for a text that holds no statement tag: "<", a letter, "_"
	// or "#", one or more characters other than ">", and ">".
	static bool may_hold_tag(const cstring& text);
	// False only for a story in whose text table::count finds no table
	// anchor: a story with a primary thread and no "TTT" in its text.
	static bool may_hold_tables(ctextmodel* story);
	// The record id of the cell's content, composed from its id sources.
	idtype current_id() const;
	// The same from the table's, the column's and the row's ids read before.
	idtype current_id(const idtype& root, const idtype& col, const idtype& row) const;
	idtype get_tableid(cstring& objectName) const;
	// The table's record id alone.
	idtype table_id() const;
	int32 set_tableid(const idtype& id, const cstring& objectName);
	// Repeats the cell's row (kRow) or column (kCol) once per record of its
	// action; the lines made and the records found.
	int32 apply(slot_type typ, long& countCreated, long& countResults);
	// The whole build of the table (irow or icol negative) or of what one
	// cell expands.
	static int32 apply(const UIDRef& tableRef, int32 irow, int32 icol);
	// table::reduce: a row below 0 cleans the whole table, else removes what
	// the cell (row, col) made.
	static long reduce(const UIDRef& tableRef, long row, long col);
	int32 insert(slot_type type, int32 from, int32 to, int32 cnt);
	int32 set_parent(slot_type typ, int32 offset, const idtype& parID, bool resetActions, bool resetPreActions);
	int32 set_ids(slot_type typ, int32 offset, const idtype& id, bool direct);
	int32 set_groups(slot_type typ, int32 offset, int32 blockCount);
	int32 set_moregroups(slot_type typ, int32 offset, StringList* moreGroups, int32 index);
	// The names of one group text added to the cells of the line at offset.
	int32 add_moregroups(slot_type typ, int32 offset, const cstring& entry);
	int32 merge_cells(slot_type typ, int32 offset);
	int32 delete_my_cells(slot_type what);
	int32 clean_table();
	int32 clean_moregroups();
	// Runs the cell's content action and stores its first record as the
	// cell's content id.
	int32 load_contentid();
	int32 load_cell_content(bool suppressLoad);
	int32 copy_cell_content(long fromRow, long fromCol, long clearRedundant);
	// The same on the table's model, both cells inside the table.
	int32 copy_cell_from(ctablemodel* model, int32 fromRow, int32 fromCol);
	// table::cell::copy_content: copy_cell_content of cell (toRow, toCol).
	static long copy_content(const UIDRef& tableRef, long fromRow, long fromCol, long toRow, long toCol);

	// --- merging (cellinfo_merge.cpp) ---
	int32 merge_similar(slot_type typ);
	int32 merge_equal(const shape_action* shp, const GridArea& iga);
	bool cell_inlines_equal(int32 row1, int32 col1, int32 rowk, int32 colk) const;
	GridArea get_fullarea(const GridArea& ga) const;
	int32 clear_content(const GridArea& ga);

	// The shape destinations by their index in a destination choice.
	static shape_dest_type ShapeDestOfIndex(int32 index);
	static int32 IndexOfShapeDest(shape_dest_type destType);

private:
	int32 get_cell(CellAttrSlot slot, int32& ival, cstring& sval, idtype& id) const;
	int32 put_cell(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const;
	int32 get_table(CellAttrSlot slot, int32& ival, cstring& sval, idtype& id) const;
	int32 put_table(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const;
	// All three values of a cell slot (id starting as preset).
	struct cell_value {
		int32 number = 0;
		cstring text;
		idtype id;
	};
	cell_value read_cell(CellAttrSlot slot, const idtype& preset = idtype()) const;
	// A run of reads of the cell's slots (no write between them) with one
	// lookup of the table and of the cell's record; each value as read_cell
	// gives it.
	class slot_reader {
	public:
		explicit slot_reader(const cellinfo& cell);
		// The same for the cell (row, col) of the table t (unbound for none).
		slot_reader(ctablemodel* t, int32 row, int32 col);
		// The same for that cell already found in t (null for none).
		slot_reader(ctablemodel* t, ccell* cell);
		bool bound() const { return fBound; }
		cell_value read(CellAttrSlot slot, const idtype& preset = idtype()) const;
		// The number and the id of read, without the other values.
		int32 number(CellAttrSlot slot) const;
		idtype id(CellAttrSlot slot, const idtype& preset) const;
		// Whether the action list text of slot (kPreprocess or kPostprocess)
		// is set, read's text not empty.
		bool holds_list(CellAttrSlot slot) const;
		// The number and the id of a slot whose value is one attribute of
		// the record, read through its getter get: what number and id read
		// of the slot, without the slot read.
		int32 number(int32 (IDataLinkTableAttr::*get)() const) const;
		idtype id(idtype (IDataLinkTableAttr::*get)() const, const idtype& preset) const;
		// The same for the text of such a slot: read's text.
		cstring text(cstring (IDataLinkTableAttr::*get)() const) const;

	private:
		bool fBound = false;
		IDataLinkTableAttr* fRecord = nullptr;
	};
	// A run of writes and reads of the cell's slots with one lookup of the
	// table and of the cell's record (made for an existing cell, as the first
	// write makes it); each access as put_cell's and read_cell's.
	class slot_writer {
	public:
		explicit slot_writer(const cellinfo& cell);
		// The same for the cell (row, col) of the table t (unbound for none).
		slot_writer(ctablemodel* t, int32 row, int32 col);
		int32 put(CellAttrSlot slot, int32 ival, const cstring& sval, const idtype& id) const;
		// The same for a slot whose value is one attribute of the record,
		// through its setter set: what put writes of the slot.
		int32 put(void (IDataLinkTableAttr::*set)(int32), int32 value) const;
		int32 put(void (IDataLinkTableAttr::*set)(const idtype&), const idtype& id) const;
		idtype id(CellAttrSlot slot, const idtype& preset) const;
		cstring text(CellAttrSlot slot) const;
		// The owner number of the rows (rows) or of the columns set to value,
		// the other one kept: a read and a write of the owner slot.
		int32 set_owner(bool rows, int32 value) const;
		// Whether the cell's record was found or made (a put succeeds).
		bool writable() const { return fBound && fRecord; }

	private:
		bool fBound = false;
		IDataLinkTableAttr* fRecord = nullptr;
	};
	// The next cell id of the run (init_cellid's).
	static idtype next_cellid();
	void id_sources(const slot_reader& cell, int32& contentType, int32& entry, int32& forid, int32& forid2,
		int32& forid3, int32& forstringid) const;
	int32 cell_int(CellAttrSlot slot) const;
	// The action of a direction read through the cell's record.
	static int32 get_action(const slot_reader& cell, slot_type tp);
	// current_id on the table's model t already looked up.
	idtype current_id(ctablemodel* t) const;
	// The same for a cell whose content type (read through cell, its record)
	// is 0: the id the content map's codes compose.
	// root, when given, holds the table's id once read (read into it when
	// empty).
	idtype mapped_id(const slot_reader& cell, std::optional<idtype>* root = nullptr) const;
	// load_cell_content on model, the table's model looked up by the caller
	// with nothing run since, and cell, the cell (fRow, fCol) found in it
	// (null for none), with the table's id kept in root (as mapped_id's)
	// from cell to cell; emptied after a step that may run a script (the
	// content action, an inner table's build, the load), and model looked
	// up again after it: a caller moving from cell to cell keeps both.
	int32 link_cell(ctablemodel*& model, ccell* cell, bool suppressLoad, std::optional<idtype>& root);
	// The number of a slot that a direction may lack (kResetCell): 0 to
	// read, -1 to write without one.
	int32 slot_int(CellAttrSlot slot) const;
	int32 put_slot_int(CellAttrSlot slot, int32 value) const;
	// The same through the cell's record.
	static int32 put_slot_int(const slot_writer& cell, CellAttrSlot slot, int32 value);
	// The record id the id-source codes of a cell take from the three ids.
	static idtype composed_id(int32 f1, int32 f2, int32 f3, int32 fs, const idtype& root, const idtype& col,
		const idtype& row);
	static void widen_to_merged(ctablemodel* t, int32& top, int32& left, int32& bottom, int32& right);
	int32 run_script(slot_type typ, int32 actionID, const cstring& stmt, idlist& ids, StringList& moreGroups);
	// prepare_action with the action of slot read before (no slot written
	// since): of the catalogue's statement, or of text.
	cstring prepare_action(slot_type slot, int32 actionID, statement_kind& type);
	cstring prepared_text(slot_type slot, int32 actionID, const cstring& text, statement_kind& type);
	// The parent macros of text (<RowParent.ColParent.CellRecordID> ...)
	// replaced by the ids of the cells they reach; "0" for none.
	void replace_parent_macros(slot_type slot, cstring& text);
	int32 load_ids(slot_type typ, int32 actionID, idlist& ids, StringList& moreGroups, idtype& parID);
	// The steps of the build apply(tableRef, irow, icol) (cellinfo_build.cpp),
	// each 0 or its failure, logged. The expansion of the cells' actions
	// from (irow, icol) on (the whole table for negative ones), rows the
	// table's rows before; the records the row and the column actions found
	// added to rResults and cResults.
	static int32 expand_cells(const UIDRef& tableRef, int32 irow, int32 icol, long rows, long& rResults,
		long& cResults);
	// The linking and loading of every cell of the table, then its
	// post-actions.
	static int32 link_table(const UIDRef& tableRef, int uid);
	// The steps of apply(typ, ...) (cellinfo_expand.cpp), on what it read
	// before it edits the table; each 0 or its failure, logged.
	struct expansion;
	// The lines of all records after the first of a one-line expansion, made
	// at once after the cell's line (countCreated lines made before), with
	// new cell ids and the contents of the cell's line.
	int32 insert_copies(const expansion& x, long countCreated);
	// One record of a one-line expansion: its line (made with the second
	// record) merged and marked with the parent, then its ids.
	int32 expand_line(const expansion& x, const idtype& id, bool first, bool& created, long& countCreated);
	// Record ix of a block expansion: a block of lines inserted, filled with
	// the contents of the cell's block and marked (not for the first
	// record), then its ids.
	int32 expand_block(const expansion& x, const idtype& id, long ix, bool first, long& countCreated);
	// After ix records: the merge of the line before a grown block, the
	// groups and the additional groups of the new lines.
	int32 finish_expansion(const expansion& x, ctablemodel* model, long ix, long countCreated,
		StringList& moreGroups);
	cstring cell_text(CellAttrSlot slot) const;
	idtype cell_id(CellAttrSlot slot, const idtype& preset) const;
	cstring load_list(shape_actions& list, CellAttrSlot slot, int32 when, bool forTable);
	int32 store_list(shape_actions& list, CellAttrSlot slot);
	int32 prune_list(shape_actions& list, CellAttrSlot slot, slot_type typ, shape_reset_type what);
	// The same through the cell's record: the entries a new parent resets
	// taken out of the list.
	int32 prune_list(shape_actions& list, const slot_writer& cell, CellAttrSlot slot, slot_type typ);
	// set_firstlast through the cell's record.
	static int32 set_firstlast(const slot_writer& cell, slot_type tp, int32 value);
	// The slots of one cell that set_parent writes, through its record.
	int32 reset_for_parent(const slot_writer& cell, slot_type typ, const idtype& parID, bool resetAction,
		bool resetOther, bool prune);
	void read_group_list(CellAttrSlot slot, StringList& into);
	// set_parent, set_ids and set_groups on t, the table's model looked up
	// by the caller with nothing run since but edits of t (null: 11).
	int32 set_parent(ctablemodel* t, slot_type typ, int32 offset, const idtype& parID, bool resetActions,
		bool resetPreActions);
	int32 set_ids(ctablemodel* t, slot_type typ, int32 offset, const idtype& id);
	int32 set_groups(ctablemodel* t, slot_type typ, int32 offset, int32 blockCount);

public:
	// The shape-action lists: the table's and the cell's before and after
	// the cell's load, all of them together, and the visible ones.
	struct action_lists {
		shape_actions tablePre;
		shape_actions tablePost;
		shape_actions pre;
		shape_actions post;
		shape_actions shapes;
		shape_actions visible;
	};
	// The lists, made at the first call (most cellinfos of a build read and
	// write slots only and never need them).
	action_lists& actions()
	{
		if (!fActions)
			fActions = std::make_unique<action_lists>();
		return *fActions;
	}
	std::unique_ptr<action_lists> fActions;
	StringList fShapesIndexes;
	UIDRef fTableRef;
	int32 fRow = -1;
	int32 fCol = -1;
	StringList fGroups;
	StringList fMoreGroups;
	bool fGroupsRead = false;
	idlist fIdentMappings;
};
