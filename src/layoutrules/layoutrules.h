#pragma once
// The layout rules of frames: the interpreter that runs the rule list of a
// frame's placeholder tag for a trigger, the scripts of its entries (stored
// statements of the data pool and built-in templates) and the built-in
// conditions and actions.
//
// A rule list is read from the tag's LayoutRules text (items/tagrules.h).
// Conditions open blocks closed by an END, optionally split by an ELSE; a
// condition of another trigger counts as true. Every step is logged with
// wlog. Events: a call with a sender runs only the blocks of the matching
// 'Event Received' conditions of the receiver.
//
// Failure: apply_layout_rules answers -1 for a null frame or one without
// placeholder tag, else the code of the entry that stopped the walk (311 no
// statement cache, 908 no statement, 403 an action script that did not
// run), 0 when nothing failed.
//
// Threads: main thread only; the frames in progress and the statement
// caches are process-wide.

#include <string>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class tag_rule;
class tag_rules;
class statements1;

namespace layoutrules {

// Trigger bits.
enum trigger : int32 {
	kOnCreate = 0x1,
	kOnUpdate = 0x2,
	kOnReorganize = 0x4,
	kOnGeometryChanged = 0x8,
	kAfterInsertPageItem = 0x10,
	kOnBuild = 0x20,
};

constexpr ErrorCode kPanelNotFoundErr = 311;
constexpr ErrorCode kStmtNotFoundErr = 908;
constexpr ErrorCode kScriptExecErr = 403;

// The rule interpreter for one frame (see the header comment).
ErrorCode apply_layout_rules(const UIDRef& frameRef, int32 iwhat, bool needsOwnCmdSeq, bool holdFrame3,
	long* counter, const idtype& iobjID, const UIDRef& callerRef, const cstring& key, const cstring& callData1,
	const cstring& callData2, const UIDList& siblings, bool canDive, bool needsAutoUndo);

// The frame-list form: runs no rule; the counter (when given) becomes 0.
ErrorCode apply_layout_rules(const UIDList& frames, int32 what, bool needsOwnCmdSeq, long* counter,
	const idtype& iobjID);

// The names of the trigger bits joined by "|", lowest bit first.
cstring trigger_text(int32 what);
// "1st", "2nd", else "%d." of index + 1.
cstring position_text(int32 index);

// The statement caches of stored conditions and rules (made on first ask).
statements1* get_layout_conditions();
statements1* get_layout_rules();

// What the script of one entry sees besides its own text.
struct rule_globals {
	idtype recordID;
	int32 placeholderID = 0;
	cstring linkPath;
	cstring created, modified;
	PMRect_ origin, before;
	int64_t syncChanged = 0;
	int64_t params[4] = {0, 0, 0, 0};
	int32 when = 0;
	int64_t frames = 0;
	int64_t sender = 0;
	cstring key, data1, data2;
	bool inBuild = false;
	int32 pageTemplate = 0, sequence = 0;
};

// The block of script globals put in front of every rule script, ending in
// an empty line.
std::string globals_block(const rule_globals& g);

// The longest start of value of at most 5000 bytes that ends on a UTF-8
// character boundary; cut tells whether anything was dropped.
std::string fit_param(const std::string& value, bool& cut);

// The template of a built-in kind with its markers replaced for the entry
// (empty: the kind has no template). An error other than 0 (403) means a
// marker that stands as code got a value that is not a number.
std::string builtin_script(tag_rule& rule, bool isCondition, const UIDRef& frameRef, ErrorCode& error);

// The log name of a built-in kind ("'Fit image'"); empty for none.
cstring builtin_name(int32 id, bool isCondition);

}  // namespace layoutrules
