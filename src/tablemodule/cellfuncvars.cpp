/*
 * Collects the function variables of a table cell from two sources, the text stored in the cell
 * and the var lines of its action, and merges them. Var lines can name value and definition
 * actions, which run as scripts: each gets a generated preamble with handles to lists in this
 * process, fills those lists, and has them read back after the run. Results can name further
 * actions, so getAvailableValues and getDynamicDefinition call themselves and share one depth
 * counter. The remaining functions convert between the stored text and the variable list, and
 * between action kinds and cell slots.
 */
#include "tablemodule/cellfuncvars.h"

#include <string>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "db/statement.h"
#include "document/idatabase.h"
#include "edit/table/tableattrs.h"
#include "script/host/execscript.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"
#include "tablemodule/script_handle.h"

namespace {

typedef CellFunctionVariable CFV;
typedef CellFunctionVariableUtils::AvailableValue AvailableValue;

// The value and definition actions nesting at the moment.
int stActionDepth = 0;

// Counts one level of nested value or definition actions while it lives;
// entered() is false beyond the limit, which is logged once per refused call.
class action_depth {
public:
	// The test comes before the count: at depth 31 a call still enters and makes it 32, the next
	// one is refused.
	action_depth(int32 actionID, int32 calledByActionID) : fEntered(stActionDepth < CellFunctionVariableUtils::kMaxActionDepth)
	{
		if (fEntered)
			++stActionDepth;
		else
			wlog("# Error: Function variable action %d called by action %d nests more than %d actions deep; "
				 "its values are left out.\n",
				static_cast<int>(actionID), static_cast<int>(calledByActionID),
				CellFunctionVariableUtils::kMaxActionDepth);
	}
	~action_depth()
	{
		// A refused level was not counted and so must not be taken off again.
		if (fEntered)
			--stActionDepth;
	}
	// A copy would take the same level off twice.
	action_depth(const action_depth&) = delete;
	action_depth& operator=(const action_depth&) = delete;
	bool entered() const { return fEntered; }

private:
	bool fEntered;
};

bool is_script(const cstring& text)
{
	return statement::text_kind(text, ICoreServiceUtils::get_datapool(false, true)) == statement::kScript;
}

// The first lines of the value and definition preambles: the table, the
// cell, the values list and the calling action.
std::string preamble_head(int64_t table, int32 row, int32 column, int64_t values, int32 calledByActionID)
{
	// Handles go into the script text as plain integers, so the text is valid only while the
	// handles it names exist. Row 2 and column 5 give gColumn = 5 and gRow = 2.
	std::string text;
	text += "Table gTable = " + std::to_string(table) + ";\n";
	text += "int\tgColumn\t= " + std::to_string(column) + ";\n";
	text += "int\tgRow = " + std::to_string(row) + ";\n";
	text += "StringList gAvailableValues = " + std::to_string(values) + ";\n";
	text += "int gCallingActionID = " + std::to_string(calledByActionID) + ";\n";
	return text;
}

// Runs the text of a value or definition action for the table's document.
bool run_action_script(const UIDRef& tableRef, const std::string& text)
{
	// The document is the root of the table's database; without a database a null pointer is
	// passed instead of a null reference.
	UIDRef doc = tableRef.fDB ? UIDRef(tableRef.fDB, tableRef.fDB->GetRootUID()) : UIDRef::gNull;
	script::script_outdata out(UIDRef::gNull, nullptr);
	return script::exec_script_frame(text, -2, std::string(), 0, nullptr, tableRef.fDB ? &doc : nullptr,
		UIDRef::gNull, &out);
}

// The action of id in list, with a statement; null otherwise.
DataPanel::action* with_statement(DataPanel::actions& list, int32 id)
{
	DataPanel::action* a = DataPanel::find(list, id);
	// An empty statement counts as no action at all, so callers report or skip both cases alike.
	return a && !a->statement.empty() ? a : nullptr;
}

}  // namespace

cstring CellFunctionVariableUtils::cellFuncVarsToString(const CellFuncVars& input, bool escapeQuotes)
{
	cstring out;
	for (const CFV& v : input) {
		// Entries of any other type are not written and are therefore lost when the text is read
		// back.
		if (v.fType != CFV::kFunctionVariable)
			continue;
		// Tests the text rather than the position, so that a skipped first entry leaves no leading
		// blank.
		if (!out.empty())
			out += " ";
		out += v.asString(escapeQuotes, false);
	}
	return out;
}

CellFuncVars CellFunctionVariableUtils::stringToCellFuncVars(const cstring& input)
{
	CellFuncVars out;
	for (const funcvar_text::stored_entry& e : funcvar_text::read_stored(input, true)) {
		CFV v;
		v.fName = e.name;
		v.fValue = e.value;
		// The number is cast without a mapping, so the values of ActionType must stay in step with
		// the numbers read_stored gives.
		v.fDefinedBy = static_cast<ActionType>(e.definedBy);
		out.push_back(v);
	}
	return out;
}

AvailableValue CellFunctionVariableUtils::splitToken(const cstring& token) { return funcvar_text::split(token, true); }

bool CellFunctionVariableUtils::isActionCall(const cstring& input, int32& actionID)
{
	return funcvar_text::is_action_call(input, actionID);
}

DataPanel::action* CellFunctionVariableUtils::getAction(int32 actionID)
{
	// Unlike with_statement, this also returns an action whose statement is empty.
	return DataPanel::find(DataPanel::stActions, actionID);
}

CellFuncVars CellFunctionVariableUtils::getCellFuncVarsFromCell(const UIDRef& tableRef, int32 row, int32 column,
	ActionType actionType)
{
	int32 ival = 0;
	cstring text;
	idtype id;
	CellFuncVars out;
	if (tableattrs::get_cellattr(tableRef, row, column, kCellFunctionVariables, ival, text, id) != 0)
		return out;
	for (CFV& v : stringToCellFuncVars(text)) {
		v.fStatus = CFV::kFromOwner;
		// kInvalidAction works as a wildcard here and takes the variables of every action kind.
		if (actionType == CFV::kInvalidAction || v.fDefinedBy == actionType)
			out.push_back(v);
	}
	return out;
}

namespace {

// Var lines are directives, in a script or a statement: an action text
// without a '#' has none, whatever its kind.
bool may_define_vars(const DataPanel::action* a) { return a && a->statement.find('#') != std::string::npos; }

}  // namespace

bool CellFunctionVariableUtils::actionMayDefineVars(int32 actionID)
{
	return may_define_vars(with_statement(DataPanel::stActions, actionID));
}

CellFuncVars CellFunctionVariableUtils::getCellFuncVarsFromAction(const UIDRef& tableRef, int32 row, int32 column,
	int32 actionID, ActionType actionType)
{
	CellFuncVars out;
	DataPanel::action* a = with_statement(DataPanel::stActions, actionID);
	// Covers a missing action as well as a text without var lines, so the statement can be
	// dereferenced below.
	if (!may_define_vars(a))
		return out;
	for (const auto& [name, values] : funcvar_text::var_lines(a->statement, is_script(a->statement)))
		for (const CFV& v : argumentToCellFuncVars(name, values, tableRef, row, column, actionID, actionType))
			out.push_back(v);
	return out;
}

CellFuncVars CellFunctionVariableUtils::argumentToCellFuncVars(const cstring& name, const std::vector<cstring>& values,
	const UIDRef& tableRef, int32 row, int32 column, int32 actionID, ActionType actionType)
{
	int32 callID = -1;
	// A call in the name position replaces the whole line: with the name "##12" definition action
	// 12 supplies the variables and the line's own values are not looked at.
	if (isActionCall(name, callID))
		return getDynamicDefinition(tableRef, row, column, callID, actionID, actionType);
	std::vector<AvailableValue> available;
	for (const cstring& text : values) {
		bool call = false;
		cstring callID;
		const AvailableValue v = funcvar_text::read_value(text, true, call, callID);
		if (!call) {
			available.push_back(v);
			continue;
		}
		// The values of a called action take the place of the call, which keeps the line's order:
		// "a", "##7", "b" gives a, then what action 7 yields, then b.
		for (const AvailableValue& a :
			getAvailableValues(tableRef, row, column, name, static_cast<SInt32>(callID), actionID, actionType))
			available.push_back(a);
	}
	const AvailableValue n = splitToken(name);
	// The first available value becomes the current one until a stored value is laid over it; with
	// no values it is empty.
	CFV v(n.fActualValue, n.fDisplayValue, available.empty() ? AvailableValue() : available.front(), actionType,
		available);
	v.fStatus = CFV::kFromAction;
	return CellFuncVars{v};
}

CellFuncVars CellFunctionVariableUtils::getResultCellFuncVars(const UIDRef& tableRef, int32 row, int32 column,
	int32 actionID, ActionType actionType)
{
	CellFuncVars result = getCellFuncVarsFromAction(tableRef, row, column, actionID, actionType);
	// The declared variables are the base and the cell's are laid over them; swapping the two
	// would change which value wins. An action without a statement leaves the base empty.
	funcvar_text::lay_over(result, getCellFuncVarsFromCell(tableRef, row, column, actionType), actionType, [](CFV&) {});
	return result;
}

std::vector<AvailableValue> CellFunctionVariableUtils::getAvailableValues(const UIDRef& tableRef, int32 row,
	int32 column, const cstring& variableKey, int32 actionID, int32 calledByActionID, ActionType actionType)
{
	std::vector<AvailableValue> out;
	DataPanel::action* a = with_statement(DataPanel::stCellFuncVarValueActions, actionID);
	if (!a)
		return out;
	if (!is_script(a->statement)) {
		wlog("# Error: Action %d! is not a cScript. Available function variable values actions need to be "
			 "cScripts.\n",
			static_cast<int>(actionID));
		return out;
	}
	// Lives to the end of the function, not just of the script run, because the nested calls
	// happen while the results are read in the return statement. An action that names itself thus
	// ends at the limit.
	const action_depth depth(actionID, calledByActionID);
	if (!depth.entered())
		return out;
	const AvailableValue key = splitToken(variableKey);
	// The handles point at these locals, which are declared outside the block so that they outlive
	// them.
	UIDRef live = tableRef;
	StringListCl values(0, 0);
	{
		const script_handle hTable(script::kTable, &live), hValues(script::kCLStringList, &values);
		std::string text = preamble_head(hTable.handle(), row, column, hValues.handle(), calledByActionID);
		// Name and display name are escaped because they land inside a quoted literal of the
		// script.
		text += "char gVariableName[] = \"" + script::literal_escape(key.fActualValue) + "\";\n";
		text += "char gVariableDisplayName[] = \"" + script::literal_escape(key.fDisplayValue) + "\";\n";
		text += a->statement;
		if (!run_action_script(tableRef, text)) {
			wlog("# Error while executing placeholder cell function variable dynamic definition action %d called by "
				 "action %d.\n",
				static_cast<int>(actionID), static_cast<int>(calledByActionID));
			return out;
		}
	}
	std::vector<cstring> texts;
	for (cstring* s = values.first(); s; s = values.next())
		texts.push_back(*s);
	return funcvar_text::values_of(texts, true, [&](int32 id) {
		// The called id becomes the running action and this action its caller; the variable key
		// stays the same through all levels.
		return getAvailableValues(tableRef, row, column, variableKey, id, actionID, actionType);
	});
}

CellFuncVars CellFunctionVariableUtils::getDynamicDefinition(const UIDRef& tableRef, int32 row, int32 column,
	int32 actionID, int32 calledByActionID, ActionType actionType)
{
	CellFuncVars out;
	DataPanel::action* a = with_statement(DataPanel::stCellFuncVarDynamicDefinitionActions, actionID);
	if (!a) {
		wlog("## Warning: Action %d requested dynamic cell function variable definition by action ##%d. This action "
			 "was not found. Is the class ID of the action right?",
			static_cast<int>(calledByActionID), static_cast<int>(actionID));
		return out;
	}
	if (!is_script(a->statement)) {
		wlog("# Error: Action %d! is not a cScript. Available function variables actions need to be cScripts.\n",
			static_cast<int>(actionID));
		return out;
	}
	const action_depth depth(actionID, calledByActionID);
	if (!depth.entered())
		return out;
	UIDRef live = tableRef;
	// Gives the script its gAvailableValues; the definitions below are read from vars alone.
	StringListCl values(0, 0);
	scidlist_t vars;
	{
		const script_handle hTable(script::kTable, &live), hValues(script::kCLStringList, &values);
		const script_handle hVars(script::kIdTypeList, &vars);
		std::string text = preamble_head(hTable.handle(), row, column, hValues.handle(), calledByActionID);
		text += "IDTypeList gFuncVars = " + std::to_string(hVars.handle()) + ";\n";
		text += "\n#pragma _start_\n";
		text += a->statement;
		run_action_script(tableRef, text);
	}
	std::vector<idtype> entries;
	for (scid_t* id = vars.first(); id; id = vars.next())
		entries.push_back(*id);
	for (auto& [number, g] : funcvar_text::definitions(entries, true)) {
		(void)number;
		int32 call = -1;
		// A name that is itself a call is expanded in place, so the variables keep the order of
		// the definitions. An entry with an empty name adds nothing.
		if (isActionCall(g.name.fActualValue, call)) {
			for (const CFV& v : getDynamicDefinition(tableRef, row, column, call, actionID, actionType))
				out.push_back(v);
		} else if (!g.name.fActualValue.empty()) {
			CFV v(g.name.fActualValue, g.name.fDisplayValue, g.values.empty() ? AvailableValue() : g.values.front(),
				actionType, g.values);
			v.fStatus = CFV::kFromAction;
			out.push_back(v);
		}
	}
	return out;
}

CellAttrSlot CellFunctionVariableUtils::actionTypeToCellAttrSlot(ActionType actionType)
{
	switch (actionType) {
	case CFV::kRowAction: return kRowActionID;
	case CFV::kRowOmitAction: return kRowOmitActionID;
	case CFV::kColumnAction: return kColActionID;
	case CFV::kColumnOmitAction: return kColOmitActionID;
	// kInvalidAction ends up here together with kContentAction, so converting it to a slot and
	// back gives kContentAction.
	default: return kContentTypeEntry;
	}
}

CellFunctionVariable::ActionType CellFunctionVariableUtils::cellAttrSlotToActionType(CellAttrSlot slot)
{
	switch (slot) {
	case kRowActionID: return CFV::kRowAction;
	case kRowOmitActionID: return CFV::kRowOmitAction;
	case kColActionID: return CFV::kColumnAction;
	case kColOmitActionID: return CFV::kColumnOmitAction;
	// Any slot that is not one of the four row and column slots counts as content.
	default: return CFV::kContentAction;
	}
}

CellFunctionVariable::ActionType CellFunctionVariableUtils::cellInfoSlotTypeToActionType(cellinfo::slot_type slot)
{
	switch (slot) {
	case cellinfo::kRow: return CFV::kRowAction;
	case cellinfo::kRowsToOmit: return CFV::kRowOmitAction;
	case cellinfo::kCol: return CFV::kColumnAction;
	case cellinfo::kColsToOmit: return CFV::kColumnOmitAction;
	case cellinfo::kLoadCell: return CFV::kContentAction;
	// Differs from cellAttrSlotToActionType, which falls back to content. Passed on to
	// getCellFuncVarsFromCell, this result selects all stored variables, not none.
	default: return CFV::kInvalidAction;
	}
}
