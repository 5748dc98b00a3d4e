#include "placeholders/placeholderaction.h"

#include <memory>

#include "base/clogfile.h"
#include "base/textcipher.h"
#include "base/wordvalues.h"
#include "db/query.h"
#include "messages/messagelist.h"
#include "settings/stringkeys.h"

namespace {

bool has_word(const cstring& text, const char* word)
{
	return text.find(word) != std::string::npos;
}

// The context words of a shortcut text in the order they are checked; the
// last one found decides.
struct context_word {
	const char* word;
	const char* context;
};

const context_word kContextWords[] = {
	{"Dialog", "DialogContext"},
	{"Default", "DefaultContext"},
	{"Ever", "DefaultContext"},
	{"Table", "TableContext"},
	{"XML", "KBSCContext_XMLStructureContext"},
	{"Text", "TextContext"},
};

}  // namespace

namespace {

// The word of each action; its column in the placeholder table is the word
// and "ID".
const word_row<PlaceHolderAction::ActionType> kActionWords[] = {
	{"load", PlaceHolderAction::kLoad},
	{"store", PlaceHolderAction::kStore},
	{"lov", PlaceHolderAction::kLOV},
	{"sync", PlaceHolderAction::kSync},
};

cstring unknown_type(PlaceHolderAction::ActionType type)
{
	return cstring(nullptr, "unknown_type_%d", static_cast<int>(type));
}

}  // namespace

cstring PlaceHolderAction::column_of(ActionType type)
{
	const char* word = value_word<ActionType>(type, kActionWords, nullptr);
	return word ? cstring(word) + "ID" : unknown_type(type);
}

cstring PlaceHolderAction::word_of(ActionType type)
{
	const char* word = value_word<ActionType>(type, kActionWords, nullptr);
	return word ? cstring(word) : unknown_type(type);
}

PlaceHolderAction::PlaceHolderAction(int32 id, ActionType type, database::query* q, bool needStatement)
	: type(type)
{
	if (!q || id <= 0)
		return;
	const bool readStatement = type != kUntyped || needStatement;
	if (type != kUntyped) {
		q->send("select a.ID, a.name, a.statement, a.inputdocumentation, a.outputdocumentation "
				"from actions a, placeholder p where p.ID = ? and p.");
		q->send(column_of(type));
		q->send("= a.ID");
	} else if (needStatement) {
		q->send("select a.ID, a.name, a.statement, a.inputdocumentation, a.outputdocumentation "
				"from actions a where a.ID = ?");
	} else {
		q->send("select a.ID, a.name, a.inputdocumentation, a.outputdocumentation from actions a where a.ID = ?");
	}
	*q << static_cast<SInt32>(id);
	*q >> ID >> name;
	if (readStatement)
		*q >> statement;
	*q >> docuIn >> docuOut;
	if (!q->execute(0, true))
		return;
	bool found = false;
	while (q->fetch())
		found = true;
	if (!found && type == kUntyped)
		name = kPlaceholderUndefinedActionStringKey + cstring(nullptr, "%ld", static_cast<long>(id));
	read_and_translate_name();
	if (!found && type != kUntyped)
		report_missing(id, q);
}

PlaceHolderAction::PlaceHolderAction(int32 actionID, ActionType type, const cstring& name, const cstring& docuIn,
	const cstring& docuOut, datapool pool, bool needStatement)
	: ID(actionID), name(name), type(type), docuIn(docuIn), docuOut(docuOut)
{
	read_and_translate_name();
	if (actionID > 0 && needStatement) {
		// XML data folders (and publishing-server pools through their
		// cache) hold the statement as a script file; other pools give none.
		if (textcipher::decrypt_script(statement, actionID, "actions", "statement", pool, false) != 0)
			statement.clear();
	}
}

void PlaceHolderAction::report_missing(int32 placeholderID, database::query* q)
{
	SInt32 value = -1;
	q->send("select ");
	q->send(column_of(type));
	q->send(" from placeholder where ID = ?");
	*q << static_cast<SInt32>(placeholderID);
	*q >> value;
	if (!q->execute(0, true))
		return;
	while (q->fetch()) {
	}
	if (value == -1 && type == kSync) {
		ID = -1;
		return;
	}
	if (value == 0)
		return;
	cstring line(" # ");
	line += word_of(type);
	line += cstring(nullptr, " action %ld of placeholder %ld is not defined in action and therfor set to 0\n",
		static_cast<long>(value), static_cast<long>(placeholderID));
	clogfile::write("%s", line.c_str());
}

void PlaceHolderAction::read_name()
{
	const size_t at = name.rfind(",,");
	if (at == std::string::npos)
		return;
	shortcut = cstring(name.substr(at + 2));
	name = cstring(name.substr(0, at));
	needsPanel = has_word(shortcut, "Panel");
	needsDocument = has_word(shortcut, "Document");
	needsLogin = has_word(shortcut, "Login");
	for (const char* w : {"Panel", "Document", "Login"})
		shortcut.replace_all(w, "");
	context = "DefaultContext";
	for (const context_word& c : kContextWords) {
		if (has_word(shortcut, c.word))
			context = c.context;
	}
	for (const context_word& c : kContextWords)
		shortcut.replace_all(c.word, "");
	name = name.trim();
	context = context.trim();
	shortcut = shortcut.trim();
}

void PlaceHolderAction::read_and_translate_name()
{
	read_name();
	name = MessageList::translate(name, false);
}
