/*
 * Works out the variables an action runs with: what it declares, with the tag's stored values laid
 * over. getResultFuncVars is the full path: getFuncVarsFromAction reads the statement's var lines,
 * argumentToFuncVars turns each into variables, and a "##id" runs another script action through
 * getDynamicDefinition or getAvailableValues, which can recurse. The text rules sit in
 * funcvar_text at the end; the placeholder side passes keepLastBackslash as false. The statement
 * caches of ITagLinkServiceUtils are shared state: a reload deletes the cached statement, so a
 * pointer taken earlier must not be used afterwards.
 */
#include "placeholders/funcvars.h"

#include <map>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "db/statement.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/prologs.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/runtime/statement1.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"

namespace {

typedef PlaceHolderFunctionVariable FV;

// The statement cache of an action type; null for other types.
statements1* cache_of(FV::ActionType t)
{
	switch (t) {
	case FV::kLoadAction: return ITagLinkServiceUtils::get_selects();
	case FV::kWriteAction: return ITagLinkServiceUtils::get_updates();
	case FV::kSyncAction: return ITagLinkServiceUtils::get_syncs();
	case FV::kBuildAction: return ITagLinkServiceUtils::get_builds();
	default: return nullptr;
	}
}

// The statement of actionID from cache, made anew with reload.
statement1* action_statement(statements1* cache, int32 actionID, bool reload)
{
	// cache_of gives null for a type without a cache, so such a type ends here as "no statement".
	if (!cache)
		return nullptr;
	if (reload)
		if (statement* old = cache->search(actionID)) {
			// Removed before it is deleted, so that the cache is not left with a dangling pointer
			// and the lookup below cannot return the old statement.
			cache->remove_object(old);
			delete old;
		}
	return ITagLinkServiceUtils::get_statement(cache, actionID);
}

// Runs a function-variable script (prolog + statement); true on success.
bool run_funcvar_script(const std::string& prolog, statement1* stmt, IDataLinkDataTagTextAttr* tag)
{
	const UIDRef frame = placeholders::owner_frame(tag);
	// The document is passed as the root of the frame's database. A tag without an owner frame has
	// no database, and the script then gets a null document.
	UIDRef doc = frame.fDB ? UIDRef(frame.fDB, frame.fDB->GetRootUID()) : UIDRef();
	// Not read after the run: the results come back through the objects the prolog refers to.
	script::script_outdata out;
	return script::exec_script_frame(prolog + std::string(stmt->fCommand), -2, std::string(), 0, nullptr,
		frame.fDB ? &doc : nullptr, frame, &out);
}

// Replaces key in its three forms (quoted, Unquoted_, Content_).
void replace_key(cstring& v, const char* key, const cstring& value) { v.replace_qu(cstring("<&") + key + ">", value); }

}  // namespace

PlaceholderDefinition::PlaceholderDefinition(long id, KeyValues& source,
	PlaceHolderFunctionVariable::ActionType actionType)
	: id(id), actionType(actionType)
{
	// Copies are needed because the destructor deletes the entries of values; the source list
	// keeps its own.
	clist_iterator<KeyValue> it(&source);
	for (const KeyValue* p = it.first(); p; p = it.next())
		values.insert(new KeyValue(*p), -1);
}

PlaceholderDefinitions::PlaceholderDefinitions(LongintList* ids)
{
	if (!ids)
		return;
	// A 0 ends the walk, so ids 5, 0, 7 give one definition, for 5. These definitions have no
	// values and match on the id alone.
	for (SInt64 id = ids->first(); id != 0; id = ids->next())
		insert(new PlaceholderDefinition(static_cast<long>(id)));
}

cstring PlaceHolderFunctionVariableUtils::funcVarsToString(const FuncVars& input, bool escapeQuotes)
{
	cstring out;
	for (size_t i = 0; i < input.size(); ++i) {
		if (i > 0)
			out += " ";
		// Display names are left out. Two load variables become "color" "red" "1" "size" "L" "1",
		// the flat run of tokens that read_stored takes apart in threes.
		out += input[i].asString(escapeQuotes, false);
	}
	return out;
}

FuncVars PlaceHolderFunctionVariableUtils::stringToFuncVars(const cstring& input)
{
	FuncVars out;
	for (const funcvar_text::stored_entry& e : funcvar_text::read_stored(input, false)) {
		FV v;
		v.fName = e.name;
		v.fValue = e.value;
		// The stored number is cast without a range check. The status stays kUnknown here;
		// getFuncVarsFromPlaceHolder sets it.
		v.fDefinedBy = static_cast<FV::ActionType>(e.definedBy);
		out.push_back(v);
	}
	return out;
}

PlaceHolderFunctionVariableUtils::AvailableValue PlaceHolderFunctionVariableUtils::splitToken(const cstring& token)
{
	return funcvar_text::split(token, false);
}

bool PlaceHolderFunctionVariableUtils::isActionCall(const cstring& input, int32& actionID)
{
	return funcvar_text::is_action_call(input, actionID);
}

FuncVars PlaceHolderFunctionVariableUtils::getFuncVarsFromPlaceHolder(IDataLinkDataTagTextAttr* tag,
	ActionType actionType)
{
	FuncVars out;
	if (!tag)
		return out;
	// Most placeholders hold no variables of their own.
	const cstring stored = tag->GetFunctionVariables();
	if (stored.empty())
		return out;
	for (FV& v : stringToFuncVars(stored)) {
		v.fStatus = FV::kFromOwner;
		// kInvalidAction works as a wildcard: it lets the variables of every action type through.
		if (actionType == FV::kInvalidAction || v.fDefinedBy == actionType)
			out.push_back(v);
	}
	return out;
}

FuncVars PlaceHolderFunctionVariableUtils::getFuncVarsFromAction(int32 actionID, ActionType actionType,
	IDataLinkDataTagTextAttr* tag, bool reloadActionScript, statement1* actionStatement)
{
	FuncVars out;
	// The caller's statement is used only without a reload, since a reload deletes the cached
	// object that this pointer may refer to.
	statement1* stmt = actionStatement && !reloadActionScript
						   ? actionStatement
						   : action_statement(cache_of(actionType), actionID, reloadActionScript);
	if (!stmt)
		return out;
	// Each var line can give no, one or several variables, because a dynamic definition may stand
	// in its place. Line order is kept.
	for (const auto& [name, values] : funcvar_text::var_lines(stmt->fCommand, stmt->fStmtType == statement::kScript))
		for (const FV& v : argumentToFuncVars(name, values, actionType, actionID, tag, reloadActionScript))
			out.push_back(v);
	return out;
}

FuncVars PlaceHolderFunctionVariableUtils::argumentToFuncVars(const cstring& name, const std::vector<cstring>& values,
	ActionType actionType, int32 actionID, IDataLinkDataTagTextAttr* tag, bool reloadActionScript)
{
	int32 callID = -1;
	// A line named "##12" is replaced as a whole by what action 12 defines; its own values are not
	// looked at.
	if (isActionCall(name, callID))
		return getDynamicDefinition(reloadActionScript, callID, actionID, tag, actionType);
	std::vector<AvailableValue> available;
	for (const cstring& text : values) {
		bool call = false;
		cstring callID;
		const AvailableValue v = funcvar_text::read_value(text, false, call, callID);
		if (!call) {
			available.push_back(v);
			continue;
		}
		// The values of the called action go in where the call stands, so the order of the line
		// holds. That order matters: the first value becomes the default.
		for (const AvailableValue& a : getAvailableValues(reloadActionScript, name, static_cast<SInt32>(callID),
				 actionID, tag, actionType))
			available.push_back(a);
	}
	const AvailableValue n = splitToken(name);
	// The first available value is the default: red//Red followed by blue gives the value red.
	// With no values the default is an empty pair.
	FV v(n.fActualValue, n.fDisplayValue, available.empty() ? AvailableValue() : available.front(), actionType,
		available);
	v.fStatus = FV::kFromAction;
	return FuncVars{v};
}

std::vector<PlaceHolderFunctionVariableUtils::AvailableValue> PlaceHolderFunctionVariableUtils::getAvailableValues(
	bool reloadActionScript, const cstring& variableKey, int32 actionID, int32 calledByActionID,
	IDataLinkDataTagTextAttr* tag, ActionType actionType)
{
	std::vector<AvailableValue> out;
	statement1* stmt =
		action_statement(ITagLinkServiceUtils::get_placeholder_funcvar_values(), actionID, reloadActionScript);
	if (!stmt)
		return out;
	// The prolog is put in front of the command and run as a script, so a statement of another
	// type is logged and gives no values.
	if (stmt->fStmtType != statement::kScript) {
		wlog("# Error: Action %ld is not a cScript. Available function variable values actions need to be "
			 "cScripts.\n",
			static_cast<long>(actionID));
		return out;
	}
	const AvailableValue key = splitToken(variableKey);
	placeholders::prolog_objects cells;
	// The list is made before the prolog, which passes its handle to the script. cells has to live
	// until the strings are read below.
	const int64_t list = cells.strings({});
	const std::string prolog = placeholders::funcvar_values_prolog(list, tag ? tag->GetPlaceholderID() : 0,
		calledByActionID, key.fActualValue, key.fDisplayValue);
	if (!run_funcvar_script(prolog, stmt, tag))
		return out;
	StringListCl* li = cells.string_list(list);
	if (!li)
		return out;
	std::vector<cstring> texts;
	for (cstring* s = li->first(); s; s = li->next())
		texts.push_back(*s);
	// A result such as "##8" runs action 8 for the same variable, with this action as its caller,
	// and its values take the place of that text.
	return funcvar_text::values_of(texts, false, [&](int32 id) {
		return getAvailableValues(reloadActionScript, variableKey, id, actionID, tag, actionType);
	});
}

FuncVars PlaceHolderFunctionVariableUtils::getDynamicDefinition(bool reloadActionScript, int32 actionID,
	int32 calledByActionID, IDataLinkDataTagTextAttr* tag, ActionType actionType)
{
	FuncVars out;
	statement1* stmt = action_statement(ITagLinkServiceUtils::get_placeholder_funcvar_dynamic_definitions(), actionID,
		reloadActionScript);
	if (!stmt)
		return out;
	if (stmt->fStmtType != statement::kScript) {
		wlog("# Error: Action %ld is not a cScript. Available function variables actions need to be cScripts.\n",
			static_cast<long>(actionID));
		return out;
	}
	placeholders::prolog_objects cells;
	const int64_t list = cells.ids();
	const std::string prolog =
		placeholders::funcvar_definition_prolog(list, tag ? tag->GetPlaceholderID() : 0, calledByActionID);
	if (!run_funcvar_script(prolog, stmt, tag)) {
		wlog("# Error while executing placeholder function variable dynamic definition action %ld called by action "
			 "%ld.\n",
			static_cast<long>(actionID), static_cast<long>(calledByActionID));
		return out;
	}
	// Entries are grouped by number: l1 1 with l2 0 "color//Colour", l2 1 "red" and l2 2 "blue"
	// give one variable color, shown as Colour, with the default red.
	for (auto& [number, g] : funcvar_text::definitions(cells.id_values(list), false)) {
		(void)number;
		int32 call = -1;
		// A name can itself be an action call; its definitions are added in its place and the
		// values of this group are dropped. A group without a name gives nothing.
		if (isActionCall(g.name.fActualValue, call)) {
			for (const FV& v : getDynamicDefinition(reloadActionScript, call, actionID, tag, actionType))
				out.push_back(v);
		} else if (!g.name.fActualValue.empty()) {
			FV v(g.name.fActualValue, g.name.fDisplayValue, g.values.empty() ? AvailableValue() : g.values.front(),
				actionType, g.values);
			v.fStatus = FV::kFromAction;
			out.push_back(v);
		}
	}
	return out;
}

FuncVars PlaceHolderFunctionVariableUtils::getResultFuncVars(IDataLinkDataTagTextAttr* tag, int32 actionID,
	ActionType actionType, bool reloadActionScript, bool autoReplaceTags, ctextmodel* textModel, int32 start,
	int32 slen, const UIDRef& frameRef, statement1* actionStatement)
{
	FuncVars result = getFuncVarsFromAction(actionID, actionType, tag, reloadActionScript, actionStatement);
	auto expand = [&](cstring v) {
		const size_t lt = v.find('<');
		// The macro work is done only when a '<' has a '>' somewhere after it. replace_tags below
		// runs for every value, with or without a tag.
		if (tag && lt != std::string::npos && v.find('>', lt) != std::string::npos) {
			const idtype r = tag->GetID();
			// The closing bracket is part of each key, so replacing <ID> leaves <ID2> and <ID3>
			// alone.
			v.replace_all("<ID>", cstring(static_cast<long>(r.l1)));
			v.replace_all("<ID2>", cstring(static_cast<long>(r.l2)));
			v.replace_all("<ID3>", cstring(static_cast<long>(r.l3)));
			cstring t1, t2, t3;
			r.s1.get_stringid_tokens(t1, t2, t3);
			replace_key(v, "STRINGID", r.s1);
			replace_key(v, "STRINGID1", t1);
			replace_key(v, "STRINGID2", t2);
			replace_key(v, "STRINGID3", t3);
			tag->ReplaceValues(v);
			cstring p[8];
			r.s1.get_pubid_tokens(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
			// The order must follow the tokens of get_pubid_tokens, as p[i] replaces kKeys[i].
			static const char* const kKeys[8] = {"Record.Id", "Record.GroupId", "Entity.Id", "Entity.Class",
				"Record.ParentId", "Record.ParentGroupId", "Entity.ParentId", "Entity.ParentClass"};
			for (int i = 0; i < 8; ++i)
				replace_key(v, kKeys[i], p[i]);
		}
		cstring out;
		ITagLinkServiceUtils::replace_tags(v, out, textModel, start, slen, frameRef);
		return out;
	};
	// lay_over calls back after it has copied the stored value in, so the text expanded is the
	// stored one. Declared defaults without a stored match, and stored variables without a
	// declaration, keep their text unexpanded.
	funcvar_text::lay_over(result, getFuncVarsFromPlaceHolder(tag, actionType), actionType, [&](FV& declared) {
		if (autoReplaceTags)
			declared.fValue.fActualValue = expand(declared.fValue.fActualValue);
	});
	return result;
}

bool PlaceHolderFunctionVariableUtils::matches(IDataLinkDataTagTextAttr* tag, const cstring& funcVarName,
	const cstring& funcVarValue, ActionType actionType)
{
	for (const FV& v : getFuncVarsFromPlaceHolder(tag, actionType))
		if (v.fName == funcVarName && v.fValue.fActualValue == funcVarValue)
			return true;
	return false;
}

bool PlaceHolderFunctionVariableUtils::matches(IDataLinkDataTagTextAttr* tag, int placeholderId,
	PlaceholderDefinitions_* placeholders)
{
	if (!tag || !placeholders)
		return false;
	for (int32 i = 0; i < placeholders->length(); ++i) {
		PlaceholderDefinition* d = placeholders->get_object(i);
		if (!d)
			continue;
		// Id 0 with values stands for any placeholder that stores them. Id 0 without values is no
		// wildcard and matches only a placeholder whose id is 0.
		const bool anyPlaceholder = d->id == 0 && d->values.length() > 0;
		if (!anyPlaceholder && d->id != placeholderId)
			continue;
		// Within one definition all pairs must match, and one matching definition is enough. A
		// definition with the right id and no pairs matches at once; a null pair makes its
		// definition fail.
		bool all = true;
		for (int32 k = 0; k < d->values.length() && all; ++k) {
			KeyValue* kv = d->values.get_object(k);
			all = kv && matches(tag, kv->key, kv->value, d->actionType);
		}
		if (all)
			return true;
	}
	return false;
}

statement1* PlaceHolderFunctionVariableUtils::getAction(int32 actionID, ActionType actionType)
{
	// Build actions are refused here although cache_of has a cache for them.
	if (actionType != FV::kLoadAction && actionType != FV::kWriteAction && actionType != FV::kSyncAction)
		return nullptr;
	return action_statement(cache_of(actionType), actionID, false);
}

int PlaceHolderFunctionVariableUtils::actionTypeToAttrSlot(ActionType actionType)
{
	switch (actionType) {
	case FV::kWriteAction: return IDataLinkDataTagTextAttr::kUpdate;
	case FV::kSyncAction: return IDataLinkDataTagTextAttr::kSync;
	// Load shares the select slot with build and invalid types, so the result does not tell them
	// apart.
	default: return IDataLinkDataTagTextAttr::kSelect;
	}
}

UIDRef placeholders::owner_frame(IDataLinkDataTagTextAttr* tag)
{
	// A null tag, or a parent that is not a chierarchy, gives the null reference.
	auto* item = tag ? dynamic_cast<chierarchy*>(tag->get_parent()) : nullptr;
	return item ? item->get_uidref() : UIDRef();
}

namespace funcvar_text {

AvailableValue split(const cstring& token, bool keepLastBackslash)
{
	AvailableValue v;
	std::string buffer, actual;
	bool split = false;
	for (size_t i = 0; i < token.size(); ++i) {
		const char c = token[i];
		// Escapes are tested before the separator, so a\//b is one actual value a//b without a
		// display value.
		if (c == '\\' && i + 1 < token.size()) {
			buffer += token[++i];
		} else if (c == '\\') {
			if (keepLastBackslash)
				buffer += c;
		} else if (c == '/' && i + 1 < token.size() && token[i + 1] == '/') {
			// Each "//" overwrites actual, so only the last two pieces survive: a//b//c gives
			// actual b and display c.
			actual = buffer;
			buffer.clear();
			split = true;
			++i;
		} else {
			buffer += c;
		}
	}
	if (split) {
		v.fActualValue = cstring(actual);
		v.fDisplayValue = cstring(buffer);
	} else {
		v.fActualValue = cstring(buffer);
	}
	return v;
}

bool is_action_call(const cstring& input, int32& actionID)
{
	actionID = -1;
	// A bare "##" is too short to be a call; "##12" gives 12.
	if (input.size() <= 2 || input.compare(0, 2, "##") != 0)
		return false;
	actionID = static_cast<SInt32>(cstring(input.substr(2)));
	return true;
}

AvailableValue read_value(const cstring& text, bool keepLastBackslash, bool& call, cstring& callID)
{
	AvailableValue v;
	std::string buffer;
	bool display = false;
	call = false;
	for (size_t i = 0; i < text.size(); ++i) {
		const char c = text[i];
		if (c == '\\' && i + 1 < text.size()) {
			buffer += text[++i];
		} else if (c == '\\') {
			if (keepLastBackslash)
				buffer += c;
		} else if (i == 0 && c == '#' && text.size() > 1 && text[1] == '#') {
			call = true;
			++i;
		} else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
			(display ? v.fDisplayValue : v.fActualValue) = cstring(buffer);
			buffer.clear();
			// The side flips at each "//", unlike in split: red//Red//blue ends with actual blue
			// and display Red, as the third piece overwrites the first.
			display = !display;
			++i;
		} else {
			buffer += c;
		}
	}
	// callID is written only for a call; otherwise the caller's text stays untouched.
	if (call)
		callID = cstring(buffer);
	else
		(display ? v.fDisplayValue : v.fActualValue) = cstring(buffer);
	return v;
}

std::vector<std::pair<cstring, std::vector<cstring>>> var_lines(const cstring& text, bool isScript)
{
	std::vector<std::pair<cstring, std::vector<cstring>>> lines;
	if (isScript) {
		std::vector<std::pair<std::string, std::vector<std::string>>> vars;
		script::get_script_pragmavars(std::string(text), vars);
		for (auto& [name, values] : vars)
			lines.emplace_back(cstring(name), std::vector<cstring>(values.begin(), values.end()));
	} else if (text.find("#pragma") != std::string::npos) {
		// Only a text with a pragma line holds variables (most statements
		// have none): the others need no cleaned copy.
		cstring copy = text;
		statement::pragma_vars vars;
		statement::clean_pragmavars(copy, &vars);
		for (statement::pragma_var* v = vars.first(); v; v = vars.next())
			lines.emplace_back(v->name, v->values);
	}
	return lines;
}

std::map<SInt32, definition> definitions(const std::vector<idtype>& entries, bool keepLastBackslash)
{
	std::map<SInt32, definition> groups;
	for (const idtype& id : entries) {
		// The name entry may come before or after its values, as the group is made by whichever
		// comes first. Values keep the order of entries; l2 is only tested against 0.
		definition& g = groups[id.l1];
		if (id.l2 == 0)
			g.name = split(id.s1, keepLastBackslash);
		else
			g.values.push_back(split(id.s1, keepLastBackslash));
	}
	return groups;
}

cstring stored_field(cstring text, int levels, bool escapeQuotes)
{
	// This level is written first because it is read last. For the value a//b it gives a\//b, and
	// the scanner's level then makes that a\\//b; reading undoes the two in reverse.
	if (levels > 1) {
		// The pair reader's level: a backslash escaped, and a slash that
		// would make a "//" with the next one (or with a separator after the
		// field) taken as it is.
		std::string pair;
		for (size_t i = 0; i < text.size(); ++i) {
			const char c = text[i];
			if (c == '\\')
				pair += "\\\\";
			else if (c == '/' && (i + 1 == text.size() || text[i + 1] == '/'))
				pair += "\\/";
			else
				pair += c;
		}
		text = cstring(pair);
	}
	// The scanner's level.
	text.replace_all("\\", "\\\\");
	if (escapeQuotes)
		text.replace_all("\"", "\"\"");
	return text;
}

std::vector<stored_entry> read_stored(const cstring& input, bool keepLastBackslash)
{
	std::vector<stored_entry> out;
	if (input.empty())
		return out;
	cscanner sc(input, nullptr, true, cscanner::cplus, true, false, true, false);
	stored_entry e;
	int n = 0;
	// Tokens fill name, value and action in turn, and an entry is added only at its third token,
	// so five tokens give one entry.
	while (sc.yylex(true, true) != cscanner::eof_) {
		switch (n++ % 3) {
		case 0: e.name = sc.yytext; break;
		case 1: e.value = split(sc.yytext, keepLastBackslash); break;
		default:
			e.definedBy = static_cast<SInt32>(sc.yytext);
			out.push_back(e);
		}
	}
	return out;
}

}  // namespace funcvar_text
