#pragma once
// Cell function variables: named parameters of a table cell's actions (row,
// row omit, column, column omit and content action). An action declares them
// in "#pragma var" lines (name//display name, then the values as
// actual//display texts; "##id" names a value action that makes a list of
// values, and as the name a definition action that makes whole variables);
// a cell stores the values chosen for it in its slot kCellFunctionVariables
// as one text: per variable its name, value and action kind, each in double
// quotes, one blank between entries.
//
// getResultCellFuncVars gives the variables an action runs with: the
// declared ones in line order with the cell's stored values laid over them,
// then those only the cell stores.
//
// Stored texts: a backslash of a name or a value and, with escapeQuotes, a
// double quote are written so that the reader gives them back (the scanner
// of the stored text takes a backslash as an escape, and splitToken takes it
// once more in a value).
//
// Value and definition actions are scripts of the action catalogue; their
// results may name further actions. Those calls nest up to
// kMaxActionDepth deep; a deeper call is logged and adds nothing.
//
// Ownership: values by copy. Failure: an empty list (or no values) and, for
// the failures of the value and definition scripts, one log line.
// Threads: main thread only; nothing is cached.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "placeholders/funcvars.h"
#include "sdk/uid.h"
#include "tables/cellattrslot.h"
#include "tablemodule/cellinfo.h"
#include "tablemodule/datapanel.h"

namespace tablemodule {
struct funcvar_kinds {
	enum ActionType {
		kInvalidAction = 0,
		kRowAction = 1,
		kRowOmitAction = 2,
		kColumnAction = 3,
		kColumnOmitAction = 4,
		kContentAction = 5
	};
};
}  // namespace tablemodule

typedef funcvar_text::variable<tablemodule::funcvar_kinds> CellFunctionVariable;
typedef std::vector<CellFunctionVariable> CellFuncVars;

class CellFunctionVariableUtils {
public:
	typedef CellFunctionVariable::ActionType ActionType;
	typedef CellFunctionVariable::AvailableValue AvailableValue;

	// How deep value and definition actions may call further actions.
	static constexpr int kMaxActionDepth = 32;

	static cstring cellFuncVarsToString(const CellFuncVars& input, bool escapeQuotes);
	static CellFuncVars stringToCellFuncVars(const cstring& input);
	// actual//display (the piece before the last "//" is the actual value);
	// a backslash takes the next character as it is, a last one stays.
	static AvailableValue splitToken(const cstring& token);

	static CellFuncVars getCellFuncVarsFromCell(const UIDRef& tableRef, int32 row, int32 column,
		ActionType actionType);
	static CellFuncVars getCellFuncVarsFromAction(const UIDRef& tableRef, int32 row, int32 column, int32 actionID,
		ActionType actionType);
	// Whether the action's text may hold var lines (the only source of
	// variables that runs actions): without them getResultCellFuncVars reads
	// the cell's variables only and changes nothing.
	static bool actionMayDefineVars(int32 actionID);
	static CellFuncVars getResultCellFuncVars(const UIDRef& tableRef, int32 row, int32 column, int32 actionID,
		ActionType actionType);
	// One var line: its name token and value tokens.
	static CellFuncVars argumentToCellFuncVars(const cstring& name, const std::vector<cstring>& values,
		const UIDRef& tableRef, int32 row, int32 column, int32 actionID, ActionType actionType);
	static std::vector<AvailableValue> getAvailableValues(const UIDRef& tableRef, int32 row, int32 column,
		const cstring& variableKey, int32 actionID, int32 calledByActionID, ActionType actionType);
	static CellFuncVars getDynamicDefinition(const UIDRef& tableRef, int32 row, int32 column, int32 actionID,
		int32 calledByActionID, ActionType actionType);

	// "##" and an action id (id -1 otherwise).
	static bool isActionCall(const cstring& input, int32& actionID);
	// The cell action of that id; null for none.
	static DataPanel::action* getAction(int32 actionID);

	static CellAttrSlot actionTypeToCellAttrSlot(ActionType actionType);
	static ActionType cellAttrSlotToActionType(CellAttrSlot slot);
	static ActionType cellInfoSlotTypeToActionType(cellinfo::slot_type slot);
};
