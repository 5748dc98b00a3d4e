#pragma once
// PlaceHolderAction: one named statement or script of the data pool that a
// placeholder runs to load its value (kLoad), to store it back (kStore), to
// offer a list of values (kLOV) or to synchronise (kSync); untyped actions
// (kUntyped) are found by their own id, typed ones through the placeholder's
// action column. PlaceHolderActions: an owning list of actions.
//
// Stored form: the table "actions" (ID, name, statement,
// inputdocumentation, outputdocumentation) of a database data pool, and the
// columns loadID, storeID, lovID and syncID of "placeholder"; in an XML data
// folder the statement of action <id> is the enciphered file
// "actions/<id>.crpt", read only through the text cipher.
//
// A stored name may carry a shortcut text behind its last ",,": the words
// Panel, Document and Login there set the three needs flags, and Dialog,
// Default, Ever, Table, XML and Text choose the context (the last one found
// wins); what remains is the shortcut.
//
// Failure: nothing is reported to the caller. A failed statement keeps the
// defaults (ID 0); a definition naming a missing action writes one log line.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/clist.h"
#include "db/database.h"
#include "db/datapool.h"
#include "sdk/sdktypes.h"

class PlaceHolderAction {
public:
	enum ActionType { kUntyped = 0, kLoad = 1, kStore = 2, kLOV = 3, kSync = 4 };

	int32 ID = 0;                   // 0 no action; -1 a missing sync action or a folder entry
	cstring name;                   // display name, translated
	cstring path;                   // menu path ("^" separated), set by the placeholder service
	cstring shortcut;               // what is left behind the last ",," of the stored name
	cstring context;                // context name derived from the shortcut text
	bool needsPanel = false;
	bool needsDocument = false;
	bool needsLogin = false;
	ActionType type = kUntyped;
	cstring statement;              // statement or script text
	cstring docuIn;                 // input documentation
	cstring docuOut;                // output documentation
	int32 defaultSituation = 7;
	int32 allowedSituations = -1;   // all bits
	int32 frontRowImageID = 0;
	cstring shortName;
	cstring tip;

	// Reads the action through q (a query of the current data pool's
	// database, or null). id: the placeholder's id for a typed action, the
	// action's own id for kUntyped. needStatement: untyped actions read their
	// statement too (typed ones always do).
	PlaceHolderAction(int32 id, ActionType type, database::query* q, bool needStatement);
	// An action from values read elsewhere (XML data folders, folder
	// entries); with needStatement and an id above 0 its statement is the
	// deciphered script of the data pool.
	PlaceHolderAction(int32 actionID, ActionType type, const cstring& name, const cstring& docuIn,
		const cstring& docuOut, datapool pool, bool needStatement);

	// The action column of the placeholder table for a type ("loadID" ...),
	// "unknown_type_<n>" for any other value.
	static cstring column_of(ActionType type);
	// The word of a type in log lines ("load" ...), "unknown_type_<n>" else.
	static cstring word_of(ActionType type);

private:
	// Splits the shortcut text off name and derives the flags and the
	// context from it.
	void read_name();
	// read_name, then name becomes its translation.
	void read_and_translate_name();
	// The log line of a typed action whose row is missing.
	void report_missing(int32 placeholderID, database::query* q);
};

// Actions in list order; the list owns them.
class PlaceHolderActions : public typedlist<PlaceHolderAction> {
public:
	PlaceHolderActions() = default;
	PlaceHolderActions(const PlaceHolderActions&) = delete;
	PlaceHolderActions& operator=(const PlaceHolderActions&) = delete;
	~PlaceHolderActions() { clear(true); }
};
