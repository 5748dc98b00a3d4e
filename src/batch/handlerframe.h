#pragma once
// The frame every batch handler runs around its one document operation: it
// names itself in the main log and the JavaScript trace, reads its named
// arguments one by one (logging and tracing each), and ends with the return
// step (" < Result: <r>" in the main log, the profiler stopped). The request
// functions and the word tables of the handlers are here too.
//
// Log lines: the handler's log name, then one line per argument when the API
// log switch is on (apilog.h); a missing argument appends
// "\n    * Failed * parsing <label>" and writes the line whatever the
// switch. Strings over 8192 bytes are logged as "[ String <n> bytes]"; the
// trace gets them whole.
//
// Ownership: the frame holds the handler's return value; fetchInt32List
// hands its array to the caller (delete[]).
//
// Threads: main thread only.

#include <vector>

#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "facades/layoutfacades.h"

class CmdContext;
class XMLNode;
class cdocument;

// Result codes of the handlers.
enum : long {
	kApiEvalFailed = 0x83800,
	kApiCannotOpen = 0x83804,
	kApiNoDocument = 0x83807,
	kApiNoPage = 0x8380A,
	kApiNoSpread = 0x8380C,
	kApiNoGroup = 0x8380D,
	kApiNoElement = 0x8380E,
	kApiBadDocOptions = 0x83812,
	kApiNoLists = 0x83814,
	kApiBadOptions = 0x83818,
	kApiUseFailed = 0x83821,
	kApiMissingArgument = 0x83832,
	kApiUnknownMethod = 306,
	kApiNotSupported = -1199,
	kApiCloseImmediate = 201,
};

// The text of the child element name of node ("" when there is none); 0,
// or -1 without such a child or node.
long GetPMString(XMLNode* node, const cstring& name, cstring& value);
// Scope code of a scope word ('iQPt', 'iQPD', 'iQPJ', 'iQPp', 'iQPd'); 0.
long ScopeNameToInt(const cstring& word);
// Reorganize value of a word ('iQRF', 'iQRN', 'iQRC', 'iQRS', 'iQRs'); 0.
long ModeNameToInt(const cstring& word);
// The display name of a scope code ("Document" ...); "" for 0 and others.
cstring ScopeDisplayName(long code);
// Log and trace names of a scope or reorganize code ("UNKOWN" and "XXX" for
// others).
const char* enum_log_name(long code);
const char* enum_trace_name(long code);
// A new[] array of the items' integers; count gets their number.
long* fetchInt32List(std::vector<ScriptData> items, long* count);
// A new string list (the caller deletes its strings: clear(true)).
StringList fetchStringList(std::vector<ScriptData> items);

class handler_frame {
public:
	// Starts the frame: the log line begins with logName, the profiler runs
	// under profilerName, the trace statement is jsName (none when empty).
	handler_frame(long eventID, IScriptRequestData* data, long* script, const cstring& logName,
		const cstring& profilerName, const cstring& jsName);
	handler_frame(const handler_frame&) = delete;
	handler_frame& operator=(const handler_frame&) = delete;

	// Each reads one argument: true when it is there; false after its
	// failure line (the result is then kApiMissingArgument).
	bool read_int(const char* element, const char* label, const char* failLabel, int32& value);
	bool read_string(const char* element, const char* label, const char* failLabel, cstring& value);
	bool read_bool(const char* element, const char* label, const char* failLabel, bool& value);
	bool read_double(const char* element, const char* label, const char* failLabel, double& value);
	bool read_strings(const char* element, const char* label, const char* failLabel, StringList& value);
	// A list of integers (one child element each): a new[] array the
	// caller deletes, its length in count; logged as the ids joined by ",".
	bool read_ints(const char* element, const char* label, const char* failLabel, long*& values, long& count);
	// A record id from its text form, logged with its three numbers and
	// its string, traced as "l1,l2,l3,\"s1\"".
	bool read_recordid(const char* element, const char* label, const char* failLabel, idtype& id);
	// The text of an argument, neither logged nor traced.
	bool read_raw(const char* element, const char* failLabel, cstring& value);
	// The document path: logged when not empty, traced as a document path,
	// then normalised (unless longer than 5 bytes and beginning with "<")
	// and logged as "path (internal)".
	bool read_path(const char* element, const char* failLabel, cstring& path);
	// A scope word read as plain text (never fails), logged and traced as an
	// enumerated value.
	long read_scope(const char* element, const char* label);
	// A reorganize word read the same way ('iQRF' ... 'iQRs', 0 for any
	// other text and a missing element).
	long read_level(const char* element, const char* label);
	// "resultPath": logged ("resultpath") and traced as written, then
	// normalised like a document path and logged as "result path"; with
	// keepEmpty an empty path is neither normalised nor logged again.
	bool read_result_path(cstring& resultPath, bool keepEmpty = false);
	// "options": the option text of the call.
	bool read_options(cstring& options);
	// "options", then "resultPath" as read_result_path reads it.
	bool read_options_result(cstring& options, cstring& resultPath);
	// The answer of a call with a boolean outcome: without a result path the
	// result is operationResult; with one the file gets "1" (operationResult
	// 0) or "0" and the result is 0, or -1 for a folder or a failed write
	// (the old file then stays). The return value is the boolean of the
	// result, none after -1 from the file.
	void answer_flag(long operationResult, const cstring& resultPath);
	// Adds a typed line to the log line (when the log is on).
	void log_line(const cstring& line);
	// Adds the string line of label and value (long values by length).
	void log_string(const char* label, const cstring& value);
	// All arguments read: writes the log line (log on) and ends the trace.
	void end_arguments();
	// Steps 3 to 5: ctx takes the option text and parses it; with
	// bindDocument the front document becomes its document (kApiNoDocument
	// without one) and the options are parsed again (secondParseError on
	// failure); then the frame's options ("documentId" for the registry
	// entry of path, the transparent session, "xml-attributes"). 0, or the
	// failing result (also in fResult).
	long bind_context(CmdContext& ctx, const cstring& options, const cstring& path, bool bindDocument,
		long secondParseError);
	// Step 8 for a report tree (deleted here): its text (indented with
	// "xmlindent") with every non-ASCII character as a character reference
	// becomes the return value and, for a tmpFile "!<path>", the content of
	// that file (with makeFolders its missing parent folders are made
	// first). The result: 0, or -1 for a result file that cannot be
	// written.
	long report(XMLNode* tree, const CmdContext& ctx, const cstring& tmpFile, bool makeFolders = false);
	// A report tree as the answer of a call: the context's error first (the
	// tree is then deleted), kApiNoLists without tree, else the result of
	// report.
	void answer_report(XMLNode* tree, const CmdContext& ctx, const cstring& tmpFile, bool makeFolders = false);
	// The return step: the return value appended, " < Result: <r>" logged,
	// the profiler stopped; answers fResult.
	long finish();

	// The front document bound by bind_context and its path.
	cdocument* fFront = nullptr;
	cstring fFrontPath;

	long fResult = -1;
	ScriptData fReturn;
	IScriptRequestData* fData;

private:
	bool failed(const char* failLabel);
	long read_enum(const char* element, const char* label, long (*code_of)(const cstring&));

	long fEventID;
	long* fScript;
	cstring fLine;
	cstring fProfilerName;
};

// A document path as the handlers use it: normalised as a file path
// (macros expanded, ".." resolved, a relative path stays relative) unless
// it is longer than 5 bytes and begins with "<".
cstring normalised_document_path(const cstring& path);

// An items argument (the items XML of build and matchItems): text longer
// than 5 bytes that begins with "<" stays as it is; anything else names a
// file, taken against the working folder, so that a short text beginning
// with "<" is read as a file too.
cstring items_argument(const cstring& items);

// Writes text as the whole content of the file path (through the safe
// writer: a failure keeps the old file); with makeFolders its missing
// parent folders are made first. 0, or -1 for a folder or a failed write.
long write_value_file(const cstring& path, const cstring& text, bool makeFolders);

// Writes an XML report text to the file named by a tmpFile argument of the
// form "!<path>" (through the safe writer: a failure keeps the old file);
// with makeFolders the file's missing parent folders are made first. 0 also
// for any other tmpFile value (no file); -1 for a folder or a failed write
// (also for a parent folder that cannot be made).
long write_result_file(const cstring& tmpFile, const cstring& text, bool makeFolders = false);
