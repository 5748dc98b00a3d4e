// Cell function variables: the stored text and its reader, value pairs and
// var lines, the merge of declared and stored variables, value and
// definition actions run as scripts (their nesting bounded), the function
// variables in a prepared action text; and the panel operations on the
// panel's current cell.

#include <gtest/gtest.h>

#include <string>

#include "../common/main_log.h"
#include "table_doc.h"
#include "tablemodule/cellfuncvars.h"
#include "tablemodule/datapanel.h"

namespace {

// Pins down, mostly by exact strings, how a cell's variables travel from stored text and action
// declarations into the text of a prepared action. The tests fill DataPanel's static action lists
// through the catalogue helper, store cell attributes in a small table, and then call the
// utilities with action ids that are looked up in those lists. Because the lists and
// DataPanel::stCellinfo are static, they outlive a test and have to be emptied or put back before
// the next one. Results are compared as one flat string of names, values and status numbers, so
// order and status are checked along with the values.
typedef CellFunctionVariable CFV;
typedef CellFunctionVariableUtils U;

// Entries of the catalogue for one test, removed again at its end.
class catalogue {
public:
	// Doing this in the destructor also covers a test left early by a failing ASSERT; otherwise
	// its ids would still be found by later tests.
	~catalogue()
	{
		for (DataPanel::actions* l :
			{&DataPanel::stActions, &DataPanel::stCellFuncVarValueActions, &DataPanel::stCellFuncVarDynamicDefinitionActions})
			l->clear(true);
	}
	// The same id may stand in different lists, so the caller picks the list that matches how the
	// action is called. The new action is handed over as a raw pointer and stays in the list until
	// the destructor clears it.
	void add(DataPanel::actions& list, int32 id, const char* statement)
	{
		DataPanel::action* a = new DataPanel::action(id, cstring("a"), cstring(), cstring());
		a->statement = cstring(statement);
		list.insert(a);
	}
};

// The one value serves as both the current value and the only available one, and its display part
// stays empty.
CFV variable(const char* name, const char* actual, CFV::ActionType kind)
{
	CFV::AvailableValue v;
	v.fActualValue = cstring(actual);
	return CFV(cstring(name), cstring(), v, kind, {v});
}

// "name=actual/status" of every variable, each followed by "|".
std::string listed(const CellFuncVars& vars)
{
	// Status is printed as its number, so a changed enum value breaks the expected strings.
	// Display values and the defining kind are left out and need checks of their own.
	std::string out;
	for (const CFV& v : vars)
		out += std::string(v.fName) + "=" + std::string(v.fValue.fActualValue) + "/" + std::to_string(v.fStatus) + "|";
	return out;
}

}  // namespace

TEST(CellFuncVars, StoredText)
{
	const CellFuncVars list = {CFV(CFV::kContentAction), variable("Color", "red", CFV::kContentAction)};
	// A variable without a name has no text, which is why the list below, starting with such a
	// variable, yields the three tokens of Color alone.
	EXPECT_EQ(std::string(CFV(CFV::kRowAction).asString(true, true)), "");
	EXPECT_EQ(std::string(U::cellFuncVarsToString(list, true)), "\"Color\" \"red\" \"5\"");

	CFV withDisplay = variable("Size", "s", CFV::kRowAction);
	withDisplay.fValue.fDisplayValue = cstring("Small");
	// The second argument decides whether the display part is written: true gives s//Small, false
	// only s.
	EXPECT_EQ(std::string(withDisplay.asString(false, true)), "\"Size\" \"s//Small\" \"1\"");
	EXPECT_EQ(std::string(withDisplay.asString(false, false)), "\"Size\" \"s\" \"1\"");

	// Quotes and backslashes of names and values read back as written.
	const CellFuncVars odd = {variable("a\"b", "x\"y", CFV::kRowAction), variable("n\\m", "C:\\x\\", CFV::kColumnAction)};
	const cstring text = U::cellFuncVarsToString(odd, true);
	EXPECT_EQ(std::string(text), "\"a\"\"b\" \"x\"\"y\" \"1\" \"n\\\\m\" \"C:\\\\\\\\x\\\\\\\\\" \"3\"");
	const CellFuncVars back = U::stringToCellFuncVars(text);
	ASSERT_EQ(back.size(), 2u);
	EXPECT_EQ(std::string(back[0].fName), "a\"b");
	EXPECT_EQ(std::string(back[0].fValue.fActualValue), "x\"y");
	EXPECT_EQ(std::string(back[1].fName), "n\\m");
	EXPECT_EQ(std::string(back[1].fValue.fActualValue), "C:\\x\\");
	EXPECT_EQ(back[1].fDefinedBy, CFV::kColumnAction);
	// The three stored tokens are name, value and kind; none holds a status, so a variable that
	// was read back starts as unknown.
	EXPECT_EQ(back[1].fStatus, CFV::kUnknown);

	// A fourth token is dropped; an empty text is no variable.
	EXPECT_EQ(U::stringToCellFuncVars(cstring("\"a\" \"1\" \"1\" \"b\"")).size(), 1u);
	EXPECT_TRUE(U::stringToCellFuncVars(cstring()).empty());
}

TEST(CellFuncVars, ValuePairsAndCalls)
{
	// With more than one separator the last two parts win: a//b//c gives b and c. Escaped slashes
	// do not separate and lose their backslashes, and a lone backslash at the end is kept.
	struct {
		const char* in;
		const char* actual;
		const char* display;
	} cases[] = {
		{"red//Rot", "red", "Rot"},
		{"a/b", "a/b", ""},
		{"a//b//c", "b", "c"},
		{"x\\/\\/y", "x//y", ""},
		{"tail\\", "tail\\", ""},
	};
	for (const auto& c : cases) {
		const CFV::AvailableValue v = U::splitToken(cstring(c.in));
		EXPECT_EQ(std::string(v.fActualValue), c.actual) << c.in;
		EXPECT_EQ(std::string(v.fDisplayValue), c.display) << c.in;
	}
	int32 id = 0;
	// Without digits the text is no call, and the id is still overwritten, here from 0 to -1.
	EXPECT_FALSE(U::isActionCall(cstring("##"), id));
	EXPECT_EQ(id, -1);
	EXPECT_TRUE(U::isActionCall(cstring("##12"), id));
	EXPECT_EQ(id, 12);

	// A var line's value token switches sides at every "//".
	const CellFuncVars line = U::argumentToCellFuncVars(cstring("Cat//Category"),
		{cstring("a//b//c"), cstring("end\\")}, UIDRef(), 0, 0, 4, CFV::kRowAction);
	ASSERT_EQ(line.size(), 1u);
	EXPECT_EQ(std::string(line[0].fName), "Cat");
	EXPECT_EQ(std::string(line[0].fDisplayName), "Category");
	ASSERT_EQ(line[0].fAvailableValues.size(), 2u);
	EXPECT_EQ(std::string(line[0].fValue.fActualValue), "c");
	EXPECT_EQ(std::string(line[0].fValue.fDisplayValue), "b");
	EXPECT_EQ(std::string(line[0].fAvailableValues[1].fActualValue), "end\\");
	EXPECT_EQ(line[0].fStatus, CFV::kFromAction);
}

TEST(CellFuncVars, KindMappings)
{
	// The mappings are not inverses of each other. kAllIDMaps answers kInvalidAction, but kGroups
	// answers kContentAction, so that answer does not prove the slot was kContentTypeEntry.
	EXPECT_EQ(U::cellInfoSlotTypeToActionType(cellinfo::kRow), CFV::kRowAction);
	EXPECT_EQ(U::cellInfoSlotTypeToActionType(cellinfo::kColsToOmit), CFV::kColumnOmitAction);
	EXPECT_EQ(U::cellInfoSlotTypeToActionType(cellinfo::kLoadCell), CFV::kContentAction);
	EXPECT_EQ(U::cellInfoSlotTypeToActionType(cellinfo::kAllIDMaps), CFV::kInvalidAction);
	EXPECT_EQ(U::actionTypeToCellAttrSlot(CFV::kRowOmitAction), kRowOmitActionID);
	EXPECT_EQ(U::actionTypeToCellAttrSlot(CFV::kContentAction), kContentTypeEntry);
	EXPECT_EQ(U::cellAttrSlotToActionType(kColActionID), CFV::kColumnAction);
	EXPECT_EQ(U::cellAttrSlotToActionType(kGroups), CFV::kContentAction);
}

TEST(CellFuncVars, MergeOfDeclaredAndStored)
{
	tmtest::TableDoc doc(2, 2);
	catalogue cat;
	cat.add(DataPanel::stActions, 41, "#pragma var \"Color\" \"red\" \"green\"\n#pragma var \"Size//Größe\" \"m\"\nselect 1");
	doc.set(1, 0, kCellFunctionVariables, "\"Color\" \"blue\" \"1\" \"Depth\" \"3\" \"1\" \"Other\" \"x\" \"5\"");
	// Declared variables come first, in their order. Color takes the stored blue although only red
	// and green are declared (status 2), Size keeps its declared m (4), and Depth, stored only, is
	// appended (8). Other is stored with kind 5, not the row kind 1, and drops out.
	EXPECT_EQ(listed(U::getResultCellFuncVars(doc.t, 1, 0, 41, CFV::kRowAction)), "Color=blue/2|Size=m/4|Depth=3/8|");
	// kInvalidAction switches the filter by kind off, so Other is listed too.
	EXPECT_EQ(listed(U::getCellFuncVarsFromCell(doc.t, 1, 0, CFV::kInvalidAction)), "Color=blue/8|Depth=3/8|Other=x/8|");
	EXPECT_EQ(listed(U::getCellFuncVarsFromAction(doc.t, 1, 0, 99, CFV::kRowAction)), "");
	// A text without var lines declares nothing, a key of one included.
	cat.add(DataPanel::stActions, 42, "select 1 where a = <Color>");
	EXPECT_EQ(listed(U::getCellFuncVarsFromAction(doc.t, 1, 0, 42, CFV::kRowAction)), "");
	const CellFuncVars declared = U::getCellFuncVarsFromAction(doc.t, 1, 0, 41, CFV::kRowAction);
	ASSERT_EQ(declared.size(), 2u);
	EXPECT_EQ(std::string(declared[1].fDisplayName), "Größe");
	EXPECT_EQ(declared[0].fAvailableValues.size(), 2u);

	// The prepared text has the quoted keys of the variables replaced and
	// no var lines left.
	cellinfo ci(doc.t, 1, 0, false);
	// Size is declared by action 41 and not by the text prepared below, so its key can only be
	// filled through this assignment. Other stays a key because its stored kind is not that of a
	// row action.
	ci.set_action(cellinfo::kRow, 41);
	statement_kind kind = statement::kUndef;
	EXPECT_EQ(std::string(ci.prepare_action(cellinfo::kRow, cstring("#pragma var \"Color\" \"red\"\n"
																	   "<Color> <Unquoted_Size> <Content_Depth> <Other>"),
				  kind)),
		"'blue' m 3 <Other>");
}

// The ids an action text takes through the cell's ident mappings are those
// of the time before its variables are made, also when making them runs a
// definition action that gives the table another record; an action without
// var lines runs none and takes the record as it is.
TEST(CellFuncVars, IdsOfMappingsBeforeVariables)
{
	catalogue cat;
	MainLog log;
	// In gFuncVars the first number groups the entries of one variable, and the second tells its
	// name (0) from a value (1): here Unit with the value mm.
	cat.add(DataPanel::stCellFuncVarDynamicDefinitionActions, 23,
		"int main () { table::set_cellinfo (gTable, 0, 0, \"rootTableRecordID\", 5, 0, 0, \"five\"); "
		"idtypelist::append (gFuncVars, 2, 0, 0, \"Unit\"); idtypelist::append (gFuncVars, 2, 1, 0, \"mm\"); return 0; }");
	cat.add(DataPanel::stActions, 43, "#pragma var \"##23\"\nselect 1");
	cat.add(DataPanel::stActions, 44, "select 1");
	struct {
		const char* name;
		int32 action;
		const char* mappings;
		const char* text;
		const char* want;
		const char* record;  // the table's record after the preparation
	} cases[] = {
		{"a definition action changes the record", 43, "5 Root 15 Row", "<Root> <Row> <Unit>", "'one' 'r' 'mm'", "five"},
		{"the record named before the variables", 43, "", "<RootTableRecordStringID> <Unit>", "'one' 'mm'", "five"},
		{"the record read after the variables", 43, "", "<Unit>", "'mm'", "five"},
		{"no var lines", 44, "5 Root 15 Row", "<Root> <Row> <Unit>", "'one' 'r' <Unit>", "one"},
		{"no var lines, no mappings", 44, "", "<Row>-<Root>", "<Row>-<Root>", "one"},
		{"no action", 0, "15 Row 10 Col", "<Col>/<Row>/<RowRecordID>", "'c'/'r'/2", "one"},
	};
	for (const auto& c : cases) {
		// Each case needs a table of its own, since action 23 changes the table's record and the
		// next case expects to start from one.
		tmtest::TableDoc doc(2, 2);
		cellinfo(doc.t, 0, 0, false).set_tableid(idtype(1L, 0L, 0L, cstring("one")), cstring());
		cellinfo ci(doc.t, 1, 0, false);
		ci.set_id(cellinfo::kRow, idtype(2L, 0L, 0L, cstring("r")));
		ci.set_id(cellinfo::kCol, idtype(3L, 0L, 0L, cstring("c")));
		ci.set_action(cellinfo::kRow, c.action);
		doc.set(1, 0, kIdentMappings, c.mappings);
		EXPECT_EQ(tmtest::prepared(ci, c.text), c.want) << c.name;
		cstring name;
		EXPECT_EQ(std::string(ci.get_tableid(name).s1), c.record) << c.name;
	}
	// Action 44 has no var lines and 45 is not in the catalogue; both answer false.
	EXPECT_FALSE(U::actionMayDefineVars(44));
	EXPECT_FALSE(U::actionMayDefineVars(45));
	EXPECT_TRUE(U::actionMayDefineVars(43));
}

TEST(CellFuncVars, ValueAndDefinitionActions)
{
	tmtest::TableDoc doc(2, 2);
	catalogue cat;
	MainLog log;
	// The third value is itself a call, so action 9 runs in its place and its results join the
	// list. Action 9 sees 7 as its caller, not the outer 4, hence 1 0 7 for row, column and
	// caller.
	cat.add(DataPanel::stCellFuncVarValueActions, 7,
		"int main () { stringlist::append (gAvailableValues, gVariableName); "
		"stringlist::append (gAvailableValues, \"b//Bee\"); stringlist::append (gAvailableValues, \"##9\"); return 0; }");
	cat.add(DataPanel::stCellFuncVarValueActions, 9,
		"int main () { char s[64]; sprintf (s, \"%d %d %d//%s\", gRow, gColumn, gCallingActionID, gVariableDisplayName); "
		"stringlist::append (gAvailableValues, s); return 0; }");
	cat.add(DataPanel::stCellFuncVarValueActions, 8, "int main () { stringlist::append (gAvailableValues, \"##8\"); return 0; }");
	cat.add(DataPanel::stCellFuncVarValueActions, 10, "select 1");
	// Variables come out by group number and not in order of appending: Lang (1) precedes Unit
	// (2), though mm was appended first, even before its name. Group 3 has a value but no name and
	// is dropped.
	cat.add(DataPanel::stCellFuncVarDynamicDefinitionActions, 20,
		"int main () { idtypelist::append (gFuncVars, 2, 1, 0, \"mm\"); idtypelist::append (gFuncVars, 2, 0, 0, \"Unit\"); "
		"idtypelist::append (gFuncVars, 1, 0, 0, \"Lang//Language\"); idtypelist::append (gFuncVars, 1, 1, 0, \"de//Deutsch\"); "
		"idtypelist::append (gFuncVars, 3, 1, 0, \"nameless\"); return 0; }");
	cat.add(DataPanel::stCellFuncVarDynamicDefinitionActions, 21, "int main () { return 1; }");

	const std::vector<CFV::AvailableValue> values =
		U::getAvailableValues(doc.t, 1, 0, cstring("Key//Shown"), 7, 4, CFV::kRowAction);
	ASSERT_EQ(values.size(), 3u);
	EXPECT_EQ(std::string(values[0].fActualValue), "Key");
	EXPECT_EQ(std::string(values[1].fDisplayValue), "Bee");
	EXPECT_EQ(std::string(values[2].fActualValue), "1 0 7");
	EXPECT_EQ(std::string(values[2].fDisplayValue), "Shown");

	// A value action calling itself stops at the depth limit, with a line.
	log.take();
	EXPECT_TRUE(U::getAvailableValues(doc.t, 1, 0, cstring("K"), 8, 4, CFV::kRowAction).empty());
	EXPECT_NE(log.take().find("nests more than 32 actions deep"), std::string::npos);
	EXPECT_TRUE(U::getAvailableValues(doc.t, 1, 0, cstring("K"), 10, 4, CFV::kRowAction).empty());
	EXPECT_NE(log.take().find("# Error: Action 10! is not a cScript."), std::string::npos);
	// A value action missing from the catalogue gives no values and no log line, unlike the
	// missing definition action 22 below, which logs a warning naming its caller.
	EXPECT_TRUE(U::getAvailableValues(doc.t, 1, 0, cstring("K"), 11, 4, CFV::kRowAction).empty());
	EXPECT_EQ(log.take(), "");

	EXPECT_EQ(listed(U::getDynamicDefinition(doc.t, 1, 0, 20, 4, CFV::kColumnAction)), "Lang=de/4|Unit=mm/4|");
	EXPECT_TRUE(U::getDynamicDefinition(doc.t, 1, 0, 21, 4, CFV::kColumnAction).empty());
	EXPECT_TRUE(U::getDynamicDefinition(doc.t, 1, 0, 22, 4, CFV::kColumnAction).empty());
	EXPECT_NE(log.take().find("## Warning: Action 4 requested dynamic cell function variable definition by action ##22."),
		std::string::npos);
	// A var line whose name is a definition call.
	EXPECT_EQ(listed(U::argumentToCellFuncVars(cstring("##20"), {}, doc.t, 1, 0, 4, CFV::kRowAction)),
		"Lang=de/4|Unit=mm/4|");
}

TEST(PanelOperations, WithoutAndWithTable)
{
	// The panel's current cell is shared by all tests, so it is copied here and put back in the
	// last line. An ASSERT added in between could return early and skip that.
	const cellinfo kept = DataPanel::stCellinfo;
	EXPECT_EQ(DataPanel::DeleteCells(cellinfo::kRow, true), 0);
	EXPECT_EQ(DataPanel::ResolveGlobalShapeActionID(5), nullptr);
	EXPECT_EQ(DataPanel::ApplyCellSettings(true), 0);
	EXPECT_EQ(DataPanel::ResetCellSettings(), 0);

	tmtest::TableDoc doc(2, 2);
	DataPanel::stCellinfo = cellinfo(doc.t, 1, 0, false);
	shape_actions* list = DataPanel::stCellinfo.GetDirectShapeActions();
	list->insert(new shape_action());
	list->insert(new shape_action());
	// Only the second entry gets the id, so the lookup below has to pass over the first one to
	// find it.
	static_cast<shape_action*>(list->get_object(1))->globalID = 5;
	EXPECT_EQ(DataPanel::ResolveGlobalShapeActionID(5), list->get_object(1));
	EXPECT_EQ(DataPanel::ResolveGlobalShapeActionID(0), nullptr);
	EXPECT_EQ(DataPanel::DeleteCells(cellinfo::kRow, false), 0);
	EXPECT_EQ(DataPanel::DeleteCells(cellinfo::kRow, true), 0);
	EXPECT_GT(cellinfo(doc.t, 1, 0, false).get_cellid().l1, 0);
	// A failing clean ends it with its code.
	DataPanel::stCellinfo.fTableRef = UIDRef(doc.t.fDB, UID(99999));
	EXPECT_EQ(DataPanel::DeleteCells(cellinfo::kRow, true), 11);
	// The list was fetched from stCellinfo, so it is emptied before the assignment below replaces
	// that object's contents.
	list->clear(true);
	DataPanel::stCellinfo = kept;
}
