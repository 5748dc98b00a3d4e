/*
 * Carries a batch request from its named arguments to its logged result. A handler builds the
 * frame, reads its arguments in order, calls end_arguments, binds the context where it needs one,
 * sets the answer and calls finish last. The readers gather their text in fLine, which
 * end_arguments or a failed read writes to the log. fResult starts at -1 and is set by whichever
 * step decides the outcome, while fReturn holds the value handed back to the script. The tables at
 * the top turn scope and reorganize words into codes, and codes into log and trace names.
 */
#include "batch/handlerframe.h"

#include <memory>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/profiler.h"
#include "base/safewrite.h"
#include "base/textconv.h"
#include "batch/apilog.h"
#include "batch/cmdcontext.h"
#include "batch/eventid.h"
#include "db/database.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/xmlscript.h"
#include "script/runtime/files.h"
#include "script/runtime/stringlists.h"
#include "services/coreservices.h"
#include "services/docregistry.h"
#include "xml/xmlnode.h"

namespace {

// Longer strings are logged by their length only.
constexpr size_t kLoggedStringLimit = 8192;

// One row serves both directions: ScopeNameToInt goes from word to code, ScopeDisplayName from
// code to display name.
struct scope_word {
	const char* word;
	long code;
	const char* display;
};
const scope_word kScopeWords[] = {
	{"DOCUMENT", event_id("iQPt"), "Document"},
	{"SPREAD", event_id("iQPD"), "Spread"},
	{"PAGE", event_id("iQPJ"), "Page"},
	{"VOMRAGROUP", event_id("iQPp"), "VomraGroup"},
	{"ELEMENT", event_id("iQPd"), "Element"},
};

struct mode_word {
	const char* word;
	long code;
};
// The codes for SUBSEQUENT and SPREAD differ only in the case of the last letter, so they must be
// copied exactly.
const mode_word kModeWords[] = {
	{"FULL", event_id("iQRF")},
	{"NONE", event_id("iQRN")},
	{"PAGE", event_id("iQRC")},
	{"SUBSEQUENT", event_id("iQRS")},
	{"SPREAD", event_id("iQRs")},
};

struct enum_name {
	long code;
	const char* log;
	const char* trace;
};
// The rows 'iQPm' and 'iQRL' carry the bare enumeration names; neither word table yields these
// codes.
const enum_name kEnumNames[] = {
	{event_id("iQPD"), "Scope::Spread", "Scope.SPREAD"},
	{event_id("iQPJ"), "Scope::Page", "Scope.PAGE"},
	{event_id("iQPd"), "Scope::Element", "Scope.UNKNOWN"},
	{event_id("iQPm"), "Scope", "Scope"},
	{event_id("iQPp"), "Scope::VomraGroup", "Scope.VOMRAGROUP"},
	{event_id("iQPt"), "Scope::Document", "Scope.DOCUMENT"},
	{event_id("iQRC"), "Reorg::Page", "ReorganizeLevel.PAGE"},
	{event_id("iQRF"), "Reorg::FULL", "ReorganizeLevel.FULL"},
	{event_id("iQRL"), "ReorganizeLevel", "ReorganizeLevel"},
	{event_id("iQRN"), "Reorg::None", "ReorganizeLevel.NONE"},
	{event_id("iQRS"), "Reorg::Subsequent", "ReorganizeLevel.SUBSEQUENT"},
};

const enum_name* find_enum(long code)
{
	for (const enum_name& e : kEnumNames)
		if (e.code == code)
			return &e;
	return nullptr;
}

cstring string_for_log(const cstring& value)
{
	// A string of exactly 8192 bytes is still logged whole; one of 8193 becomes "[ String 8193
	// bytes]".
	if (value.size() > kLoggedStringLimit)
		return cstring(nullptr, "[ String %ld bytes]", static_cast<long>(value.size()));
	return value;
}

}  // namespace

long GetPMString(XMLNode* node, const cstring& name, cstring& value)
{
	// Cleared before any return, because read_enum ignores the result code and relies on "" for a
	// missing element.
	value = cstring();
	if (!node)
		return -1;
	XMLNode* child = node->find_child(name);
	// A child marked to be written as an attribute counts as absent, so only real child elements
	// are arguments.
	if (!child || child->write_as_attribute)
		return -1;
	value = child->content;
	return 0;
}

long ScopeNameToInt(const cstring& word)
{
	for (const scope_word& s : kScopeWords)
		if (word == s.word)
			return s.code;
	// An unknown or empty word is no error, which is why read_enum has no failure path.
	return 0;
}

long ModeNameToInt(const cstring& word)
{
	for (const mode_word& m : kModeWords)
		if (word == m.word)
			return m.code;
	return 0;
}

cstring ScopeDisplayName(long code)
{
	for (const scope_word& s : kScopeWords)
		if (s.code == code)
			return s.display;
	return cstring();
}

const char* enum_log_name(long code)
{
	const enum_name* e = find_enum(code);
	// Code 0, the answer for an unknown word, has no row in the table and takes this fallback.
	return e ? e->log : "UNKOWN";
}

const char* enum_trace_name(long code)
{
	const enum_name* e = find_enum(code);
	return e ? e->trace : "XXX";
}

long* fetchInt32List(std::vector<ScriptData> items, long* count)
{
	// An empty list still gives a non-null array, which the caller must delete[] as well.
	long* values = new long[items.size()];
	for (size_t i = 0; i < items.size(); ++i)
		values[i] = static_cast<long>(items[i].fInt32);
	if (count)
		*count = static_cast<long>(items.size());
	return values;
}

StringList fetchStringList(std::vector<ScriptData> items)
{
	StringList list;
	for (const ScriptData& item : items)
		list.insert(new cstring(item.fPMString), -1);
	return list;
}

handler_frame::handler_frame(long eventID, IScriptRequestData* data, long* script, const cstring& logName,
	const cstring& profilerName, const cstring& jsName)
	: fData(data), fEventID(eventID), fScript(script), fLine(logName), fProfilerName(profilerName)
{
	// The name is kept in a member because finish must stop the profiler under the name used here.
	// The data and script pointers are kept as well and must stay valid until finish.
	profiler::start(fProfilerName.c_str(), profiler::kPlugIn);
	// Handlers of unsupported methods trace nothing (no name).
	if (!jsName.empty())
		server::jsx_startmethod(jsName);
}

void handler_frame::log_line(const cstring& line)
{
	// With the switch off fLine keeps just the log name, so a failed read then writes that name
	// and its failure line.
	if (server::logEnabled())
		fLine += line;
}

void handler_frame::log_string(const char* label, const cstring& value)
{
	log_line(cstring(nullptr, "\n      (string) %16s  %s", label, string_for_log(value).c_str()));
}

cstring normalised_document_path(const cstring& path)
{
	// "<doc/>" has 6 bytes and stays as it is, while "<a/>" has 4 and is treated as a file path.
	// The size is tested first, so an empty path never reaches path[0].
	if (path.size() > 5 && path[0] == '<')
		return path;
	return cfile(path).fullpath();
}

cstring items_argument(const cstring& items)
{
	if (items.size() > 5 && items[0] == '<')
		return items;
	return script::script_file(items).fullpath();
}

bool handler_frame::failed(const char* failLabel)
{
	// Appended directly and not through log_line, which would drop the text while the log is off.
	// The fixed answer false lets a reader return this call's result.
	fLine += cstring(nullptr, "\n    * Failed * parsing %s", failLabel);
	wlog("%s\n", fLine.c_str());
	fResult = kApiMissingArgument;
	return false;
}

bool handler_frame::read_int(const char* element, const char* label, const char* failLabel, int32& value)
{
	ScriptData d;
	d.SetType(ScriptData::s_longint);
	// The caller's variable is written after a successful extraction, so a missing argument leaves
	// its earlier value in place.
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	value = d.fInt32;
	log_line(cstring(nullptr, "\n        (int32) %16s  %ld", label, static_cast<long>(value)));
	server::jsx_addparam(static_cast<long>(value));
	return true;
}

bool handler_frame::read_raw(const char* element, const char* failLabel, cstring& value)
{
	ScriptData d;
	d.SetType(ScriptData::s_string);
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	value = d.fPMString;
	return true;
}

bool handler_frame::read_string(const char* element, const char* label, const char* failLabel, cstring& value)
{
	// The failure line is already written by read_raw, so there is nothing more to report here.
	if (!read_raw(element, failLabel, value))
		return false;
	log_string(label, value);
	server::jsx_addparam(value);
	return true;
}

bool handler_frame::read_bool(const char* element, const char* label, const char* failLabel, bool& value)
{
	ScriptData d;
	d.SetType(ScriptData::s_boolean);
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	value = d.fBool;
	log_line(cstring(nullptr, "\n     (boolean) %16s  %d", label, value ? 1 : 0));
	server::jsx_addparam(value);
	return true;
}

bool handler_frame::read_double(const char* element, const char* label, const char* failLabel, double& value)
{
	ScriptData d;
	d.SetType(ScriptData::s_double);
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	value = d.fPMReal.fRealValue;
	// The log rounds to four decimals, 12.34567 becoming 12.3457, while the trace gets the value
	// itself.
	log_line(cstring(nullptr, "\n      (double) %16s  %.4f", label, value));
	server::jsx_addparam(value);
	return true;
}

bool handler_frame::read_strings(const char* element, const char* label, const char* failLabel, StringList& value)
{
	ScriptData d;
	d.SetType(ScriptData::s_list);
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	value = fetchStringList(*d.GetList());
	cstring line(nullptr, "\n        (int32) %16s  ", label);
	clist_iterator<cstring> it(&value);
	for (cstring* item = it.first(); item; item = it.next())
		line += cstring(nullptr, "\n                              %s", item->c_str());
	log_line(line);
	server::jsx_addparam(&value);
	return true;
}

bool handler_frame::read_ints(const char* element, const char* label, const char* failLabel, long*& values,
	long& count)
{
	ScriptData d;
	d.SetType(ScriptData::s_list);
	if (fData->ExtractRequestData(element, d) != 0)
		return failed(failLabel);
	// The array is allocated on success alone. A caller that starts with a null pointer can
	// therefore delete[] it after a failed read too.
	values = fetchInt32List(*d.GetList(), &count);
	cstring line(nullptr, "\n        (int32) %16s  ", label);
	// Only the first id goes without a comma: 4 and 9 are logged as "4,9".
	for (long i = 0; i < count; ++i)
		line += cstring(nullptr, i ? ",%ld" : "%ld", values[i]);
	log_line(line);
	server::jsx_addparam(values, static_cast<unsigned long>(count));
	return true;
}

bool handler_frame::read_recordid(const char* element, const char* label, const char* failLabel, idtype& id)
{
	cstring text;
	if (!read_raw(element, failLabel, text))
		return false;
	id = idtype(text);
	log_line(cstring(nullptr, "\n    (recordid) %16s  [ %ld,%ld,%ld,%s ]", label, static_cast<long>(id.l1),
		static_cast<long>(id.l2), static_cast<long>(id.l3), id.s1.c_str()));
	// The trace puts s1 in quotes, the log does not: numbers 4, 0, 1 with string x give 4,0,1,"x"
	// here and [ 4,0,1,x ] in the log.
	server::jsx_addparam(cstring(nullptr, "%ld,%ld,%ld,\"%s\"", static_cast<long>(id.l1), static_cast<long>(id.l2),
		static_cast<long>(id.l3), id.s1.c_str()));
	return true;
}

bool handler_frame::read_path(const char* element, const char* failLabel, cstring& path)
{
	if (!read_raw(element, failLabel, path))
		return false;
	if (!path.empty())
		log_string(element, path);
	// Traced before the normalisation below, so the trace is made from the path as the request
	// gave it.
	server::jsx_addplainparam(server::jsx_documentpath(path));
	// The same test as in normalised_document_path, repeated so that "path (internal)" is logged
	// just for a path that was normalised.
	if (!(path.size() > 5 && path[0] == '<')) {
		path = normalised_document_path(path);
		log_string("path (internal)", path);
	}
	return true;
}

long handler_frame::read_enum(const char* element, const char* label, long (*code_of)(const cstring&))
{
	cstring word;
	// Read from the request node itself and not through ExtractRequestData; the ignored result
	// means a missing element becomes "" and so code 0.
	GetPMString(fData->GetData(), element, word);
	const long code = code_of(word);
	log_line(cstring(nullptr, "\n        (enum) %16s  %s", label, enum_log_name(code)));
	server::jsx_addplainparam(enum_trace_name(code));
	return code;
}

long handler_frame::read_scope(const char* element, const char* label)
{
	return read_enum(element, label, ScopeNameToInt);
}

long handler_frame::read_level(const char* element, const char* label)
{
	return read_enum(element, label, ModeNameToInt);
}

bool handler_frame::read_result_path(cstring& resultPath, bool keepEmpty)
{
	if (!read_string("resultPath", "resultpath", "p_ResultPath", resultPath))
		return false;
	// Leaves the empty path untouched, so that answer_flag can still tell that no result file was
	// asked for.
	if (keepEmpty && resultPath.empty())
		return true;
	resultPath = normalised_document_path(resultPath);
	log_string("result path", resultPath);
	return true;
}

bool handler_frame::read_options(cstring& options)
{
	return read_string("options", "options", "p_VomraOptions", options);
}

bool handler_frame::read_options_result(cstring& options, cstring& resultPath)
{
	// Stops at missing options, so a request lacking both arguments logs one failure, not two.
	return read_options(options) && read_result_path(resultPath);
}

void handler_frame::answer_flag(long operationResult, const cstring& resultPath)
{
	fResult = operationResult;
	// From here fResult tells whether the file was written, and the operation's outcome is in the
	// file. An operationResult of 5 with a good write puts "0" in the file, sets fResult to 0 and
	// returns true.
	if (!resultPath.empty())
		fResult = write_value_file(resultPath, cstring(operationResult == 0 ? "1" : "0"), true);
	// An operationResult of -1 without a path still returns false; the value is left unset just
	// when the file could not be written.
	if (fResult != -1 || resultPath.empty())
		fReturn.SetBoolean(fResult == 0);
}

void handler_frame::end_arguments()
{
	// Must follow the last read: lines added to fLine later are not written by finish.
	if (server::logEnabled())
		wlog("%s\n", fLine.c_str());
	server::jsx_endmethod();
}

long handler_frame::bind_context(CmdContext& ctx, const cstring& options, const cstring& path, bool bindDocument,
	long secondParseError)
{
	ctx.validateRequest(options);
	// This first parse runs before a document is bound, so bad options are refused without
	// touching the front document.
	if (ctx.parseOptions() != 0)
		return fResult = kApiBadOptions;
	if (bindDocument) {
		fFront = GetFrontDocument();
		if (!fFront)
			return fResult = kApiNoDocument;
		ctx.docRef = GetUIDRef(fFront);
		fFrontPath = fFront->fPath;
		// Parsed again now that docRef is set. The caller chooses the error code, so a failure
		// here can be told from one in the first parse.
		if (ctx.parseOptions() != 0) {
			DataPanelFrontAPI::getInstance()->popIf(ctx.docRef);
			return fResult = secondParseError;
		}
	}
	const cstring documentID = ctx.getOptionStringValue(CmdContext::kDocumentID, cstring());
	// Needs both a path and an id; a path without a registry entry is passed over without an
	// error.
	if (!path.empty() && !documentID.empty())
		if (DocumentInfo* info = DocumentInfo::get_info(path))
			info->set_document_id(documentID);
	if (ctx.getOptionBooleanValue(CmdContext::kTransparentSession, false)) {
		const datapool pool = ICoreServiceUtils::get_datapool(false, true);
		database* soap = pool.soaped() ? pool.soap() : nullptr;
		// Without such a connection the option has no effect and the call goes on.
		if (soap) {
			soap->set_api_session_id(ctx.getOptionStringValue(CmdContext::kSessionID, cstring()));
			soap->set_use_transparent_session(true);
		}
	}
	const cstring attributes = ctx.getOptionStringValue(CmdContext::kXmlAttributes, cstring());
	if (ctx.docRef && !attributes.empty()) {
		KeyValues* pairs = scstringlist::keyvalues_from_xml(attributes);
		clist_iterator<KeyValue> it(pairs);
		for (KeyValue* kv = it.first(); kv; kv = it.next())
			xmlscript::set_document_attribute(ctx.docRef, kv->key, kv->value);
		// The pairs belong to this method and are freed once the attributes are set.
		scstringlist::delete_keyvalues(pairs);
	}
	// Success leaves fResult as it was, so the handler must still set it through an answer step.
	return 0;
}

long handler_frame::report(XMLNode* tree, const CmdContext& ctx, const cstring& tmpFile, bool makeFolders)
{
	// Takes the tree over at once, so it is freed on every way out.
	std::unique_ptr<XMLNode> owned(tree);
	cstring text;
	// The last argument is the reverse of the option: without "xmlindent" it is true.
	owned->write(text, 0, true, !ctx.getOptionBooleanValue(CmdContext::kXMLIndent, false));
	owned.reset();
	// The converter answers the shared character buffer: copied, not freed.
	const char* ascii = s_UTF8Str2XMLEntities(text.c_str());
	const cstring converted(ascii ? ascii : "");
	// Set before the file is written, so the script gets the text even when the result is -1 for
	// the file.
	fReturn.SetPMString(converted);
	return write_result_file(tmpFile, converted, makeFolders);
}

void handler_frame::answer_report(XMLNode* tree, const CmdContext& ctx, const cstring& tmpFile, bool makeFolders)
{
	// The context's error outranks a tree that was built, and deleting a null tree does nothing.
	if (ctx.error != 0) {
		delete tree;
		fResult = ctx.error;
	} else if (!tree) {
		fResult = kApiNoLists;
	} else {
		fResult = report(tree, ctx, tmpFile, makeFolders);
	}
}

long handler_frame::finish()
{
	// Needed after a failed read as well: the constructor started the profiler, and this is where
	// it stops.
	fData->AppendReturnData(fScript, fEventID, fReturn);
	wlog(" < Result: %ld\n", fResult);
	profiler::stop(fProfilerName.c_str(), profiler::kPlugIn);
	return fResult;
}

long write_result_file(const cstring& tmpFile, const cstring& text, bool makeFolders)
{
	// "!out/r.xml" writes out/r.xml; a lone "!" or a text without it writes nothing and counts as
	// success.
	if (!(tmpFile.size() > 1 && tmpFile[0] == '!'))
		return 0;
	return write_value_file(cfile(cstring(tmpFile.substr(1).c_str())).fullpath(), text, makeFolders);
}

long write_value_file(const cstring& path, const cstring& text, bool makeFolders)
{
	const cfile file(path);
	// Tested before any folder is made, so a path naming a folder changes nothing on disk.
	if (file.is_folder())
		return -1;
	if (makeFolders) {
		const cstring folder = file.path('/');
		// A bare file name has no folder part and needs none made. The answer of make_path is not
		// looked at, since a folder that could not be made lets the write below fail.
		if (!folder.empty())
			cfile::make_path(folder);
	}
	// Any failure code of the writer becomes -1, the value answer_flag tests for.
	return safe_write_file(std::string(file.fullpath()), std::string(text)) == 0 ? 0 : -1;
}
