/*
 * Holds the catalogues of cell actions, shape actions and cell function variables in static lists,
 * and applies or deletes the settings of the current cell. Loading a catalogue clears its list,
 * adds any fixed entries, fetches rows from the database or from XML, and then loads the label
 * texts and script of the entries. The lists keep their own position for first() and next(), so
 * two such walks over one list must not be nested. Table actions stored in a document are read by
 * getting the document as a file, opening it and taking the attributes of its first table.
 */
#include "tablemodule/datapanel.h"

#include <memory>

#include <cctype>
#include <filesystem>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/database.h"
#include "db/define.h"
#include "db/query.h"
#include "edit/document/docframes.h"
#include "edit/frame/frametext.h"
#include "edit/table/tableattrs.h"
#include "messages/messagelist.h"
#include "script/host/execscript.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "services/exportservice.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

DataPanel::actions DataPanel::stActions;
// cellinfo::execute_shape() looks up its scripts here by id, so a scripted shape action does
// nothing until LoadShapeActions() has filled the list.
DataPanel::actions DataPanel::stShapeActions;
DataPanel::actions DataPanel::stCellFuncVarValueActions;
DataPanel::actions DataPanel::stCellFuncVarDynamicDefinitionActions;
DataPanel::table_shapes_list DataPanel::stTableShapes;
cellinfo DataPanel::stCellinfo;
UIDRef DataPanel::stDocRef;
bool DataPanel::stInited = false;
bool DataPanel::canSetShapeMethodeData = true;

namespace {

short gAskForFastSelections = 1;
short gFastSelections = 0;

// Compared with typeid in the database and with the type attribute in the XML.
constexpr int32 kCellActionType = 23;
constexpr int32 kShapeActionType = 24;
// The database keeps these two in classid, while the XML has them in the same type attribute as
// the kinds above.
constexpr int32 kValueActionClass = 56;
constexpr int32 kDefinitionActionClass = 58;

cstring translated(const char* key) { return MessageList::translate(cstring(key), false); }

void append(DataPanel::actions& list, int32 id, const cstring& name)
{
	list.insert(new DataPanel::action(id, name, cstring(), cstring()));
}

// One fetched catalogue row.
struct row {
	SInt32 id = 0;
	cstring name;
	SInt32 sequence = 0;
	cstring in;
	cstring out;
	SInt32 cls = 0;
};

// Runs the catalogue statement for the rows of one kind and hands each
// fetched row to take. SQL: "typeid = kind", or with classes "classid = a or
// classid = b"; XML: the same over "actions.xml". False when the query
// cannot be made or fails.
template <class F>
bool fetch_rows(datapool pool, int32 kind, bool classes, F take)
{
	// The query writes into this one row, so each fetch overwrites the last: take must copy what
	// it wants to keep. It is declared ahead of the query so that it outlives it.
	row r;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		if (classes) {
			q->send("select id, name, sequencenr, inputdocumentation, outputdocumentation, classid from actions "
					"where id > ? and classid = ? or classid = ?",
				false);
			q->send(" order by SequenceNr, name", false);
			*q << static_cast<SInt32>(0) << static_cast<SInt32>(kValueActionClass)
			   << static_cast<SInt32>(kDefinitionActionClass);
		} else {
			q->send("select id, name, sequencenr, inputdocumentation, outputdocumentation from actions where id > ? "
					"and typeid = ?",
				false);
			q->send(" order by SequenceNr, name", false);
			*q << static_cast<SInt32>(0) << static_cast<SInt32>(kind);
		}
		*q >> r.id >> r.name >> r.sequence >> r.in >> r.out;
		// Bound last because classid is the last column of the select, and present only in the
		// variant with classes.
		if (classes)
			*q >> r.cls;
		if (!q->execute(0, true))
			return false;
		while (q->fetch())
			take(r);
		return true;
	}
	// A pool that is neither a database nor XML has no catalogue to read, which counts as a
	// failure.
	if (!pool.xmlbased())
		return false;
	cxmltree tree("actions.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	if (classes) {
		tree.send("xmlget id, name, sequencenr, inputdocumentation, outputdocumentation, type");
		tree.send(" node actions.action");
		tree.send(" where id > 0 and type = ");
		tree.send(static_cast<SInt32>(kValueActionClass));
		tree.send(" or type = ");
		tree.send(static_cast<SInt32>(kDefinitionActionClass));
	} else {
		tree.send("xmlget id, name, sequencenr, inputdocumentation, outputdocumentation");
		tree.send(" node actions.action");
		tree.send(" where id > 0 and type = ");
		tree.send(static_cast<SInt32>(kind));
	}
	tree.send(" orderby sequencenr, name");
	if (!tree.execute(true))
		return false;
	// The targets are bound after execute here, whereas the database branch binds them before it.
	tree >> r.id >> r.name >> r.sequence >> r.in >> r.out;
	if (classes)
		tree >> r.cls;
	while (tree.fetch())
		take(r);
	return true;
}

// The rows of one kind behind the fixed entries, a separator before the
// first; then every entry loaded.
void load_kind(DataPanel::actions& list, datapool pool, int32 kind)
{
	// Remembers whether a row has arrived yet: a catalogue without rows gets no separator.
	bool first = true;
	const bool done = fetch_rows(pool, kind, false, [&](const row& r) {
		if (first)
			append(list, -1, cstring("-"));
		first = false;
		list.insert(new DataPanel::action(r.id, r.name, r.in, r.out));
	});
	// After a failed query the fixed entries stay in the list, but nothing is loaded.
	if (!done)
		return;
	// Covers the fixed entries too, which is how the built-in shape functions get their parameter
	// counts.
	for (DataPanel::action* a = list.first(); a; a = list.next())
		a->load();
}

}  // namespace

// Splits each text at "##" into at most four labels: 0 to 3 from the input text, 4 to 7 from the
// output text. "Width##Height" gives label 0 "Width", restarts at position 7, gives label 1
// "Height" and stops; a fifth part is ignored.
void DataPanel::action::scan()
{
	const cstring* texts[2] = {&inputdocu, &outputdocu};
	for (int part = 0; part < 2; ++part) {
		const std::string& t = *texts[part];
		size_t pos = 0;
		for (int n = 0; n < 4; ++n) {
			const size_t at = t.find("##", pos);
			const size_t end = at == std::string::npos ? t.size() : at;
			labels[part * 4 + n] = cstring(t.substr(pos, end - pos));
			if (at == std::string::npos)
				break;
			pos = at + 2;
		}
	}
}

void DataPanel::action::load()
{
	// scan() leaves labels without a matching part untouched, so old ones have to be cleared
	// first.
	for (cstring& l : labels)
		l.clear();
	// Runs before the counts below are written into inputdocu, which keeps those numbers out of
	// the labels.
	scan();
	if (id > 0) {
		// Without a defined pool the statement stays as it was; a shape action with an empty one
		// is skipped when it is run.
		datapool pool = datapool::current();
		if (pool.defined())
			statement = cstring(script::load_script(static_cast<int32_t>(id), pool));
	} else if (id >= cellinfo::kUnmergeCell && id <= cellinfo::kMergeSimRows) {
		// The number of parameters each built-in function shows.
		inputdocu = id == cellinfo::kUnmergeCell ? "6"
			: id == cellinfo::kMergeEqualCells || id == cellinfo::kMergeSimCols || id == cellinfo::kMergeSimRows
			? "7"
			: "5";
	}
}

// Ids are not unique, since separators also carry -1, and the first match wins: in stActions, -1
// finds "Unknown action". Returns null when nothing matches, and moves the list's own position.
DataPanel::action* DataPanel::find(actions& list, int32 id)
{
	for (action* a = list.first(); a; a = list.next())
		if (a->id == id)
			return a;
	return nullptr;
}

void DataPanel::ClearCellActions(bool redraw)
{
	stActions.clear(true);
	append(stActions, 0, translated("No action"));
	append(stActions, -1, translated("Unknown action"));
	// The load functions pass false here, so that the panel is built once, after the rows are in.
	if (redraw)
		BuildCellActions();
}

void DataPanel::ClearShapeActions(bool redraw)
{
	stShapeActions.clear(true);
	append(stShapeActions, -1, translated("Unknown shape action"));
	append(stShapeActions, -1, cstring("-"));
	// The ids of these functions are negative, which makes execute_shape() call built-in code
	// instead of looking for a script.
	append(stShapeActions, cellinfo::kMergeSimRows, translated("Merge similar rows"));
	append(stShapeActions, cellinfo::kMergeSimCols, translated("Merge similar cols"));
	append(stShapeActions, cellinfo::kBroadenToFrame, translated("Broaden table to frame"));
	append(stShapeActions, cellinfo::kEqualCols, translated("Equal column width"));
	append(stShapeActions, cellinfo::kFitCols, translated("Fit column"));
	append(stShapeActions, cellinfo::kMergeEqualCells, translated("Merge equal cells"));
	append(stShapeActions, cellinfo::kUnmergeCell, translated("Unmerge cell"));
	if (redraw)
		BuildShapeActions(-1);
}

void DataPanel::ClearCellFuncVarActions()
{
	stCellFuncVarDynamicDefinitionActions.clear(true);
	stCellFuncVarValueActions.clear(true);
}

void DataPanel::LoadCellActions(bool redraw)
{
	ClearCellActions(false);
	datapool pool = datapool::current();
	// Checked after the clearing, so an undefined pool still leaves the two fixed entries in the
	// list.
	if (!pool.defined())
		return;
	load_kind(stActions, pool, kCellActionType);
	if (redraw)
		BuildCellActions();
}

void DataPanel::LoadShapeActions(long selectID, bool redraw)
{
	ClearShapeActions(false);
	// The pool is not asked whether it is defined: a folder path that names
	// no folder tries the statement on the missing file.
	load_kind(stShapeActions, datapool::current(), kShapeActionType);
	// Comes last because the entry to select may be one of the rows just fetched.
	if (redraw)
		BuildShapeActions(selectID);
}

void DataPanel::LoadCellFuncVarActions()
{
	ClearCellFuncVarActions();
	datapool pool = datapool::current();
	if (!pool.defined())
		return;
	// One query serves both lists, and the class of a row decides where it goes. The kind is
	// passed as 0 because it is not read when classes are asked for.
	const bool done = fetch_rows(pool, 0, true, [](const row& r) {
		actions* list = r.cls == kValueActionClass ? &stCellFuncVarValueActions
			: r.cls == kDefinitionActionClass      ? &stCellFuncVarDynamicDefinitionActions
												   : nullptr;
		if (!list)
			return;
		if (list->length() == 2)
			append(*list, -1, cstring("-"));
		list->insert(new action(r.id, r.name, r.in, r.out));
	});
	if (!done)
		return;
	for (actions* list : {&stCellFuncVarValueActions, &stCellFuncVarDynamicDefinitionActions})
		for (action* a = list->first(); a; a = list->next())
			a->load();
}

namespace {

// A table or column name that can stand in a statement and in a path as it
// is: letters, digits and "_".
bool plain_name(const std::string& name)
{
	// Statement parameters cannot stand for table or column names, so the names are checked by
	// character instead: "data" passes, "a.b" and an empty name do not.
	if (name.empty())
		return false;
	for (char c : name)
		if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
			return false;
	return true;
}

// Streams the column of the record ID into file; 0, 403 or 406.
int32 export_column(datapool& pool, const cstring& table, const cstring& column, long ID, const cfile& file)
{
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return 403;
	export_service out(file, 1231963246, 1229218867);
	// The exporter takes a pointer to the id, so this copy has to stay alive until the fetching is
	// over.
	long id = ID;
	define_exporter exporter(out.as_order(), &id, 32000, cstring(file.fullpath()));
	// Table and column go in as text, which relies on the caller having passed them through
	// plain_name(); the id is bound as a parameter.
	q->send("select " + column + " from " + table + " where ID = ? ", false);
	*q << static_cast<SInt32>(ID);
	*q >> exporter;
	if (!q->execute(0, true))
		return 403;
	// A query that succeeds without a row still means there is no such record, and gives 406.
	bool found = false;
	while (q->fetch())
		found = true;
	// Closed before returning, because the caller goes on to open the same file as a document.
	out.close();
	return found ? 0 : 406;
}

// Reads the table actions of the first table of the document file path.
int32 read_document_shapes(const cstring& path, DataPanel::table_shapes* shapes)
{
	const UIDRef doc = DataPanelDocumentServices::openfile(path);
	// Nothing was opened, so there is nothing to close. Failures after this point set result
	// instead of returning, so that closefile() is still reached.
	if (!doc.fDB)
		return 117;
	int32 result = 0;
	UIDList frames;
	if (document::get_frames(doc, frames, 0, -2) != 0 || frames.Length() == 0) {
		result = 210;
	} else if (!frames.GetRef(0).fDB || !frames.GetRef(0).fUID.Get()) {
		result = 1244;
	} else if (ctextmodel* story = frame::scriptable::get_textmodel(frames.GetRef(0), false); !story) {
		// A story without tables is no error: the result stays 0 and shapes is left unchanged.
		result = 300;
	} else if (story->fTableModels.GetModelCount(false) > 0) {
		const UIDRef table(frames.GetRef(0).fDB, story->fTableModels.GetNthModelUID(0));
		int32 v = 0;
		idtype id;
		// Just the texts are wanted; v and id receive the other outputs and are not used.
		tableattrs::get_tableattr(table, kTablePreprocess, v, shapes->preactions, id);
		tableattrs::get_tableattr(table, kTablePostprocess, v, shapes->postactions, id);
	}
	DataPanelDocumentServices::closefile(doc, false);
	return result;
}

}  // namespace

int32 DataPanel::retreive_shapeactions(table_shapes* shapes, datapool pool, const char* attr, const char* itable,
	long ID)
{
	// A missing table name means pageitems, whose column is fixed to data whatever attr says. For
	// other tables a null attr gives an empty column, which plain_name() rejects with 403.
	const cstring table = itable && *itable ? cstring(itable).tolower() : cstring("pageitems");
	const cstring column = table == "pageitems" ? cstring("data") : attr ? cstring(attr) : cstring();
	wlog("# Retreiving shape actions of table %d\n", static_cast<int>(ID));
	if (!pool.defined())
		return 400;
	int32 result = -1;
	cfile file;
	bool temporary = false;
	// The names go into a statement and a path as they are.
	if (!shapes || !plain_name(table) || !plain_name(column)) {
		result = 403;
	} else if (pool.dbased()) {
		const cstring folder = corestate::cache_path().empty() ? cstring(std::filesystem::temp_directory_path().string())
															   : corestate::cache_path();
		// The record is exported to a file named after its id; temporary marks it for removal at
		// the end.
		file = cfile(folder + cstring(nullptr, "/tabl_%ld.indd", ID));
		temporary = true;
		result = export_column(pool, table, column, ID, file);
		if (result == 0 && (!file.exists() || file.is_folder()))
			result = 406;
	} else {
		// Table "products", column "layout" and id 12 give products/layout/12.indd, taken through
		// the cached file for a soap pool or below the XML folder otherwise.
		const cstring rel = table + "/" + column + cstring(nullptr, "/%ld.indd", ID);
		file = pool.soaped() ? ICoreServiceUtils::cached_file(pool.soap(), rel, order())
							 : cfile(cstring(pool.xml()) + "/" + rel);
		result = file.exists() && !file.is_folder() ? 0 : -43;
	}
	if (result == 0)
		result = read_document_shapes(cstring(file.fullpath()), shapes);
	// Runs after read_document_shapes() has closed the document, and also after a failed export
	// that left a file behind. Files from the XML folder or the cache are kept.
	if (temporary && file.exists() && file.is_file())
		std::filesystem::remove(std::string(file.fullpath()));
	if (result == 0)
		wlog("# Retreiving shape actions of table %d successfully finished.\n", static_cast<int>(ID));
	else
		wlog("# Retreiving shape actions of table %d failes with error %d.\n", static_cast<int>(ID),
			static_cast<int>(result));
	return result;
}

cstring DataPanel::grid_mess(const GridArea& ga)
{
	if (ga.leftCol >= ga.rightCol || ga.topRow >= ga.bottomRow)
		return cstring();
	// Turns the zero-based area with excluded ends into counted-from-1 ranges with included ends.
	// Columns 1 to 3 and rows 2 to 3 become c1 = 2, c2 = 3, r1 = r2 = 3, shown as [2-3, 3], column
	// first.
	const long c1 = ga.leftCol + 1, c2 = ga.rightCol, r1 = ga.topRow + 1, r2 = ga.bottomRow;
	const bool oneCol = c1 == c2, oneRow = r1 == r2;
	if (oneCol && oneRow)
		return " " + translated("table cell") + cstring(nullptr, " [%ld, %ld]", c1, r1);
	if (oneCol)
		return " " + translated("table cells") + cstring(nullptr, " [%ld, %ld-%ld]", c1, r1, r2);
	if (oneRow)
		return " " + translated("table cells") + cstring(nullptr, " [%ld-%ld, %ld]", c1, c2, r1);
	return " " + translated("table cell") + cstring(nullptr, " [%ld-%ld, %ld-%ld]", c1, c2, r1, r2);
}

short DataPanel::fast_cell_selection()
{
	// The body runs once: it clears the flag that keeps the loop going, so later calls return the
	// stored value without logging again.
	while (gAskForFastSelections) {
		gFastSelections = 1;
		gAskForFastSelections = 0;
		wlog("# Fast cell selections %s.\n", gFastSelections ? "supported (experimental only)" : "suppressed");
	}
	return gFastSelections;
}

shape_action* DataPanel::ResolveGlobalShapeActionID(long id)
{
	// Zero means that no global id is set, so it must not match an action that has none.
	if (id == 0)
		return nullptr;
	shape_actions* list = stCellinfo.GetDirectShapeActions();
	// Goes by index and so leaves the list's first() and next() position alone. The match is on
	// globalID, not on the catalogue id, and the returned action still belongs to the list.
	for (SInt32 i = 0; i < list->length(); ++i) {
		shape_action* a = static_cast<shape_action*>(list->get_object(i));
		if (a && a->globalID == id)
			return a;
	}
	return nullptr;
}

long DataPanel::ApplyCellSettings(bool completeTable)
{
	const UIDRef tableRef = stCellinfo.get_tableref();
	if (tableRef == UIDRef::gNull)
		return 0;
	// Row and column -1 together address the complete table instead of the current cell.
	cellinfo::apply(tableRef, completeTable ? -1 : stCellinfo.get_row(), completeTable ? -1 : stCellinfo.get_col());
	return 0;
}

long DataPanel::ResetCellSettings()
{
	// The panel shows nothing here, so there is nothing to reset.
	return 0;
}

long DataPanel::DeleteCells(cellinfo::slot_type what, bool cleanAll)
{
	if (stCellinfo.get_tableref() == UIDRef::gNull)
		return 0;
	if (!cleanAll)
		return stCellinfo.delete_my_cells(what);
	// With cleanAll the slot type is ignored. The groups are cleaned only after the table was
	// cleaned without error; otherwise that first error is returned.
	const int32 e = stCellinfo.clean_table();
	return e != 0 ? e : stCellinfo.clean_moregroups();
}
