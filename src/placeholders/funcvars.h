#pragma once
// Function variables of placeholder actions: named parameters an action
// declares in its "#pragma var" lines (name//display name, then the allowed
// values as actual//display texts, "##id" for values made by a script
// action), whose chosen values a placeholder tag stores as one text
// (funcVarsToString: name, value and action number, each in double quotes).
// getResultFuncVars gives the variables an action runs with: the declared
// ones with the tag's stored values laid over them, macros expanded.
//
// PlaceholderDefinitions: the filter of a load, store or collect (which
// placeholders, and which stored variable values they must have).
//
// Stored texts: a double quote inside a value is doubled, and so is a
// backslash (the reader takes a backslash as an escape, so a value written
// raw would change on its way back).
//
// Ownership: values by copy; the definition lists own their entries.
// Failure: a missing tag, statement or failed script gives an empty list.
// Threads: main thread only.

#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

class IDataLinkDataTagTextAttr;
class ctextmodel;
class statement1;
class LongintList;

class PlaceHolderFunctionVariable {
public:
	enum ActionType { kInvalidAction = 0, kLoadAction = 1, kWriteAction = 2, kSyncAction = 3, kBuildAction = 4 };
	enum Type { kDelimiter = 0, kFunctionVariable = 1 };
	enum Status { kUnknown = 1, kSynced = 2, kFromAction = 4, kFromPlaceHolder = 8 };

	struct AvailableValue {
		cstring fDisplayValue;
		cstring fActualValue;
		bool operator==(const AvailableValue& o) const
		{
			return fDisplayValue == o.fDisplayValue && fActualValue == o.fActualValue;
		}
	};

	cstring fName;
	cstring fDisplayName;
	AvailableValue fValue;
	std::vector<AvailableValue> fAvailableValues;
	ActionType fDefinedBy = kInvalidAction;
	Type fType = kFunctionVariable;
	Status fStatus = kUnknown;

	PlaceHolderFunctionVariable() = default;
	PlaceHolderFunctionVariable(const cstring& name, const cstring& displayName, const AvailableValue& value,
		ActionType definedBy, const std::vector<AvailableValue>& availableValues)
		: fName(name), fDisplayName(displayName), fValue(value), fAvailableValues(availableValues), fDefinedBy(definedBy)
	{
	}
	// A delimiter of that action.
	explicit PlaceHolderFunctionVariable(ActionType definedBy) : fDefinedBy(definedBy), fType(kDelimiter) {}

	// The stored entry: "name" "value" "action"; empty for a delimiter.
	cstring asString(bool escapeQuotes, bool includeDisplayName) const;
};

typedef std::vector<PlaceHolderFunctionVariable> FuncVars;

// One entry of a load filter: a placeholder id, the stored variable values
// it must have (name, actual value) and their action.
class PlaceholderDefinition {
public:
	long id = 0;
	KeyValues values;  // owned
	PlaceHolderFunctionVariable::ActionType actionType = PlaceHolderFunctionVariable::kInvalidAction;
	explicit PlaceholderDefinition(long id) : id(id) {}
	PlaceholderDefinition(const PlaceholderDefinition&) = delete;
	PlaceholderDefinition& operator=(const PlaceholderDefinition&) = delete;
	~PlaceholderDefinition() { values.clear(true); }
};

class PlaceholderDefinitions_ : public typedlist<PlaceholderDefinition> {
public:
	PlaceholderDefinition* get_object(int32 pos, bool set_cpos = false)
	{
		return static_cast<PlaceholderDefinition*>(clist::get_object(pos, set_cpos));
	}
};

// One definition per id of ids, up to the first 0; owns them.
class PlaceholderDefinitions : public PlaceholderDefinitions_ {
public:
	PlaceholderDefinitions() = default;
	explicit PlaceholderDefinitions(LongintList* ids);
	PlaceholderDefinitions(const PlaceholderDefinitions&) = delete;
	PlaceholderDefinitions& operator=(const PlaceholderDefinitions&) = delete;
	~PlaceholderDefinitions() { clear(true); }
};

class PlaceHolderFunctionVariableUtils {
public:
	typedef PlaceHolderFunctionVariable::ActionType ActionType;
	typedef PlaceHolderFunctionVariable::AvailableValue AvailableValue;

	static cstring funcVarsToString(const FuncVars& input, bool escapeQuotes);
	static FuncVars stringToFuncVars(const cstring& input);
	// actual//display; a backslash takes the next character as it is.
	static AvailableValue splitToken(const cstring& token);
	// "##" and an action id (id -1 otherwise).
	static bool isActionCall(const cstring& input, int32& actionID);
	static FuncVars getFuncVarsFromPlaceHolder(IDataLinkDataTagTextAttr* tag, ActionType actionType);
	static FuncVars getFuncVarsFromAction(int32 actionID, ActionType actionType, IDataLinkDataTagTextAttr* tag,
		bool reloadActionScript);
	// One var line: its name and value texts.
	static FuncVars argumentToFuncVars(const cstring& name, const std::vector<cstring>& values, ActionType actionType,
		int32 actionID, IDataLinkDataTagTextAttr* tag, bool reloadActionScript);
	static std::vector<AvailableValue> getAvailableValues(bool reloadActionScript, const cstring& variableKey,
		int32 actionID, int32 calledByActionID, IDataLinkDataTagTextAttr* tag, ActionType actionType);
	static FuncVars getDynamicDefinition(bool reloadActionScript, int32 actionID, int32 calledByActionID,
		IDataLinkDataTagTextAttr* tag, ActionType actionType);
	static FuncVars getResultFuncVars(IDataLinkDataTagTextAttr* tag, int32 actionID, ActionType actionType,
		bool reloadActionScript, bool autoReplaceTags, ctextmodel* textModel, int32 start, int32 slen,
		const UIDRef& frameRef);
	static bool matches(IDataLinkDataTagTextAttr* tag, const cstring& funcVarName, const cstring& funcVarValue,
		ActionType actionType);
	static bool matches(IDataLinkDataTagTextAttr* tag, int placeholderId, PlaceholderDefinitions_* placeholders);
	// The action's statement from the load, store or sync cache; null for
	// other action types.
	static statement1* getAction(int32 actionID, ActionType actionType);
	static int actionTypeToAttrSlot(ActionType actionType);
};
