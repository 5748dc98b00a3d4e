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

#include <map>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "sdk/uid.h"

class IDataLinkDataTagTextAttr;
class ctextmodel;
class statement1;
class LongintList;

namespace funcvar_text {

// A value of a function variable: fDisplayValue shown, fActualValue used.
struct AvailableValue {
	cstring fDisplayValue;
	cstring fActualValue;
	bool operator==(const AvailableValue& o) const
	{
		return fDisplayValue == o.fDisplayValue && fActualValue == o.fActualValue;
	}
};

// A function variable, of placeholders and table cells alike: Kinds gives
// the owner's kinds of declaring action (enum ActionType, 0: none).
template <class Kinds>
struct variable : Kinds {
	typedef typename Kinds::ActionType ActionType;
	typedef funcvar_text::AvailableValue AvailableValue;
	enum Type { kDelimiter = 0, kFunctionVariable = 1 };
	// kFromOwner: the value the placeholder or cell stores.
	enum Status { kUnknown = 1, kSynced = 2, kFromAction = 4, kFromOwner = 8 };

	cstring fName;
	cstring fDisplayName;
	AvailableValue fValue;
	std::vector<AvailableValue> fAvailableValues;
	ActionType fDefinedBy = ActionType();
	Type fType = kFunctionVariable;
	Status fStatus = kUnknown;

	variable() = default;
	variable(const cstring& name, const cstring& displayName, const AvailableValue& value, ActionType definedBy,
		const std::vector<AvailableValue>& availableValues)
		: fName(name), fDisplayName(displayName), fValue(value), fAvailableValues(availableValues), fDefinedBy(definedBy)
	{
	}
	// A delimiter of that action.
	explicit variable(ActionType definedBy) : fDefinedBy(definedBy), fType(kDelimiter) {}

	// The stored entry: "name" "value" "action" (the action's number); the
	// value is actual//display with includeDisplayName and a display value;
	// empty for a delimiter.
	cstring asString(bool escapeQuotes, bool includeDisplayName) const;
};

}  // namespace funcvar_text

namespace placeholders {
struct funcvar_kinds {
	enum ActionType { kInvalidAction = 0, kLoadAction = 1, kWriteAction = 2, kSyncAction = 3, kBuildAction = 4 };
};
}  // namespace placeholders

typedef funcvar_text::variable<placeholders::funcvar_kinds> PlaceHolderFunctionVariable;

typedef std::vector<PlaceHolderFunctionVariable> FuncVars;

// One entry of a load filter: a placeholder id, the stored variable values
// it must have (name, actual value) and their action.
class PlaceholderDefinition {
public:
	long id = 0;
	KeyValues values;  // owned
	PlaceHolderFunctionVariable::ActionType actionType = PlaceHolderFunctionVariable::kInvalidAction;
	explicit PlaceholderDefinition(long id) : id(id) {}
	// With copies of every pair of values, in order.
	PlaceholderDefinition(long id, KeyValues& values, PlaceHolderFunctionVariable::ActionType actionType);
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
		bool reloadActionScript, statement1* actionStatement = nullptr);
	// One var line: its name and value texts.
	static FuncVars argumentToFuncVars(const cstring& name, const std::vector<cstring>& values, ActionType actionType,
		int32 actionID, IDataLinkDataTagTextAttr* tag, bool reloadActionScript);
	static std::vector<AvailableValue> getAvailableValues(bool reloadActionScript, const cstring& variableKey,
		int32 actionID, int32 calledByActionID, IDataLinkDataTagTextAttr* tag, ActionType actionType);
	static FuncVars getDynamicDefinition(bool reloadActionScript, int32 actionID, int32 calledByActionID,
		IDataLinkDataTagTextAttr* tag, ActionType actionType);
	// actionStatement: the action's statement as the caller has just taken
	// it from the cache of actionType (not read again unless reloading).
	static FuncVars getResultFuncVars(IDataLinkDataTagTextAttr* tag, int32 actionID, ActionType actionType,
		bool reloadActionScript, bool autoReplaceTags, ctextmodel* textModel, int32 start, int32 slen,
		const UIDRef& frameRef, statement1* actionStatement = nullptr);
	static bool matches(IDataLinkDataTagTextAttr* tag, const cstring& funcVarName, const cstring& funcVarValue,
		ActionType actionType);
	static bool matches(IDataLinkDataTagTextAttr* tag, int placeholderId, PlaceholderDefinitions_* placeholders);
	// The action's statement from the load, store or sync cache; null for
	// other action types.
	static statement1* getAction(int32 actionID, ActionType actionType);
	static int actionTypeToAttrSlot(ActionType actionType);
};

// The texts of function variables as placeholders and table cells both read
// them: value pairs, action calls, var lines, the stored list and the
// entries of a dynamic definition. keepLastBackslash: a backslash as the
// last character of a token stays itself (table cells) or is dropped
// (placeholders).
namespace funcvar_text {

// actual//display: the piece before the last "//" is the actual value; a
// backslash takes the next character as it is.
AvailableValue split(const cstring& token, bool keepLastBackslash);
// "##" and an action id (id -1 otherwise).
bool is_action_call(const cstring& input, int32& actionID);
// One value token of a var line: actual//display//actual... (each "//"
// switches the side), or with call set a value action "##id" whose id text
// is callID.
AvailableValue read_value(const cstring& text, bool keepLastBackslash, bool& call, cstring& callID);
// The var lines of an action text (a script's through the interpreter), each
// its name token and value tokens, in line order.
std::vector<std::pair<cstring, std::vector<cstring>>> var_lines(const cstring& text, bool isScript);

// The variables of a dynamic definition by their number, ascending: entries
// of l2 0 give the name (s1 split), the others a value.
struct definition {
	AvailableValue name;
	std::vector<AvailableValue> values;
};
std::map<SInt32, definition> definitions(const std::vector<idtype>& entries, bool keepLastBackslash);

// A field of the stored list as written: escaped for each of its levels of
// reading (the name one: the scanner; a value two: the actual//display
// reader, then the scanner): a backslash escaped at each level, at the
// second a slash that would form a "//" escaped too; a double quote doubled
// with escapeQuotes.
cstring stored_field(cstring text, int levels, bool escapeQuotes);

template <class Kinds>
cstring variable<Kinds>::asString(bool escapeQuotes, bool includeDisplayName) const
{
	if (fType == kDelimiter)
		return cstring();
	cstring value = stored_field(fValue.fActualValue, 2, escapeQuotes);
	if (includeDisplayName && !fValue.fDisplayValue.empty())
		value += cstring("//") + stored_field(fValue.fDisplayValue, 2, escapeQuotes);
	return cstring(nullptr, "\"%s\" \"%s\" \"%ld\"", stored_field(fName, 1, escapeQuotes).c_str(), value.c_str(),
		static_cast<long>(fDefinedBy));
}

// The stored list: name, value pair and action kind per variable, three
// tokens each; tokens left over at the end are dropped.
struct stored_entry {
	cstring name;
	AvailableValue value;
	SInt32 definedBy = 0;
};
std::vector<stored_entry> read_stored(const cstring& input, bool keepLastBackslash);

// Lays the stored variables of actionType over the declared ones (same kind
// and name): each match takes the stored value, the status synced and then
// onMatch; a stored one without match is appended.
template <class FV, class OnMatch>
void lay_over(std::vector<FV>& declared, const std::vector<FV>& stored, typename FV::ActionType actionType,
	OnMatch onMatch)
{
	for (const FV& s : stored) {
		if (s.fType != FV::kFunctionVariable || s.fDefinedBy != actionType)
			continue;
		bool matched = false;
		for (FV& d : declared) {
			if (d.fDefinedBy != actionType || d.fName != s.fName)
				continue;
			d.fValue = s.fValue;
			d.fStatus = FV::kSynced;
			onMatch(d);
			matched = true;
		}
		if (!matched)
			declared.push_back(s);
	}
}

// The values of a value action's result texts: an action call gives what
// recurse(id) gives, any other text its pair.
template <class Recurse>
std::vector<AvailableValue> values_of(const std::vector<cstring>& texts, bool keepLastBackslash, Recurse recurse)
{
	std::vector<AvailableValue> out;
	for (const cstring& s : texts) {
		int32 id = -1;
		if (is_action_call(s, id)) {
			for (const AvailableValue& a : recurse(id))
				out.push_back(a);
		} else {
			out.push_back(split(s, keepLastBackslash));
		}
	}
	return out;
}

}  // namespace funcvar_text

namespace placeholders {

// The frame that owns tag; the null reference for a tag of a text range.
UIDRef owner_frame(IDataLinkDataTagTextAttr* tag);

}  // namespace placeholders
