/*
 * Runs stored or direct statements for scripts and hands the rows back as text or lists. A script
 * call enters through a row of kServerRows; the loading handlers gather their arguments into
 * pairs, and for placeholders the surroundings into script_context, then call the matching ps_
 * function. Loading and saving a placeholder share one path: find_tag, statement_of, preprocess,
 * run_statement, so pairs are replaced before tag values. Table ids and data providers fetch their
 * statement by id and run their own query. The cell action and the interpreter's stErr and
 * stErrDescr outlive a call.
 */
#include "placeholders/psload.h"

#include <iterator>
#include <memory>
#include <string>

#include "base/corestate.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "edit/frame/frameref.h"
#include "items/placeholdertag.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/linkcodes.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/statement1.h"
#include "script/runtime/stringlists.h"
#include "script/text/textcontext.h"
#include "sdk/resultcodes.h"
#include "services/coreservices.h"

namespace placeholder {

namespace {

// While this is null, ps_load_table_ids goes on with the fetched statement and its replaced pairs.
// Each set_cell_action call displaces the action before it, and null switches the step off.
cell_action stCellAction = nullptr;

using script::callargs;
using script::cinterpreter;

// The four tag values a statement uses.
struct tag_values {
	long placeholderId = 0;
	idtype id{0, 0, 0, cstring()};
	cstring created, modified;
	// Tells a missing tag from a tag whose values happen to be zero; preprocess depends on it when
	// bindAlways is false.
	bool found = false;
};

tag_values read_tag(IDataLinkDataTagTextAttr* tag)
{
	tag_values v;
	if (!tag)
		return v;
	v.found = true;
	v.placeholderId = tag->GetPlaceholderID();
	v.id = tag->GetID();
	v.created = cstring(tag->GetCreated(), 104);
	v.modified = cstring(tag->GetModified(), 104);
	return v;
}

// The tag of the call, else (logged) the tag of the frame.
tag_values find_tag(IDataLinkDataTagTextAttr* tag, const UIDRef& frameRef, const char* lookupLine)
{
	if (tag)
		return read_tag(tag);
	// lookupLine is itself the log format, so it must hold exactly one %d, which takes the uid of
	// the frame.
	wlog(lookupLine, static_cast<int>(frameRef.fUID.uid));
	IDataLinkDataTagTextAttr* frameTag = IFrameLinkServiceUtils::tag_of(frameRef);
	wlog(frameTag ? "\tsuccess.\n" : "\tno tag found.\n");
	// frameTag may be null here; read_tag then answers zeros, empty dates and found false.
	return read_tag(frameTag);
}

// The translations of the record id, the placeholder, its dates and the
// function variables.
void add_translations(statement1& s, const tag_values& t, StringList* names, StringList* values)
{
	cstring tokens[8];
	// The eight tokens come out of the string part of the record id. keys below is matched to them
	// by index, so the two orders must change together.
	t.id.s1.get_pubid_tokens(tokens[0], tokens[1], tokens[2], tokens[3], tokens[4], tokens[5], tokens[6], tokens[7]);
	const char* const keys[8] = {"&Record.Id", "&Record.GroupId", "&Entity.Id", "&Entity.Class", "&Record.ParentId",
		"&Record.ParentGroupId", "&Entity.ParentId", "&Entity.ParentClass"};
	for (int i = 0; i < 8; ++i)
		s.add_trans(keys[i], tokens[i], true);
	// Added even without a tag; the placeholder id is then 0.
	s.add_trans("placeholderID", static_cast<SInt32>(t.placeholderId));
	s.add_trans("&created", t.created, true);
	s.add_trans("&modified", t.modified, true);
	// Names and values belong together by position. Lists of different length are left out whole,
	// so 3 names with 2 values add nothing and no name gets the value of another.
	if (names && values && names->length() == values->length()) {
		clist_iterator<cstring> n(names), v(values);
		for (cstring *a = n.first(), *b = v.first(); a && b; a = n.next(), b = v.next())
			s.add_trans(*a, *b, true);
	}
}

// The statement with the tag values of the text range or frame replaced.
cstring preprocess(const cstring& text, const tag_values& t, const UIDRef& frameRef, ctextmodel* textModel,
	long startPos, long length, const char* caller, StringList* names, StringList* values, bool bindAlways)
{
	statement1 s(cstring(""));
	// Text goes before the frame when both are given. A null caller only silences the log lines;
	// the replacements are the same.
	if (textModel) {
		if (caller)
			wlog("# server::%s: initialize statement replacements using text from position %ld (length: %ld)\n", caller,
				startPos, length);
		s.Init(textModel, static_cast<SInt32>(startPos), static_cast<SInt32>(length));
	} else if (frameRef) {
		if (caller)
			wlog("# server::%s: initialize statement replacements using frame %d\n", caller,
				static_cast<int>(frameRef.fUID.uid));
		s.Init(frameRef);
	} else if (caller) {
		wlog("# server::%s: WARNING! Neither text nor frame available to initialize statement replacements!\n", caller);
	}
	// Saving passes bindAlways false: without a tag the statement goes back as it came, function
	// variables included. Loading passes true, so without a tag it still binds, with a zero record
	// id and empty dates.
	if (!bindAlways && !t.found)
		return text;
	// Must stay ahead of add_translations, whose entries it would otherwise wipe out.
	s.clear_trans();
	s.record_id = t.id;
	add_translations(s, t, names, values);
	s.fCommand = text;
	cstring out;
	s.replace_tags(out);
	s.reset_locals();
	return out;
}

// The statement text of the pairs: a "direct" first pair, else the stored
// statement of the placeholder the pairs (or the tag) name, with the pairs
// replaced.
cstring statement_of(database* dbc, StringPairList* keyValues, long tagPlaceholder, const char* purpose,
	const char* caller)
{
	// Only the first pair is looked at. Its value is returned as it stands: no request goes to the
	// server, and the remaining pairs are not replaced in it.
	StringPair* first = keyValues ? keyValues->first() : nullptr;
	if (first && first->getKey() == stDirectStatement)
		return first->getValue();
	// -1 stands for "no placeholder named by the pairs" and lets the tag's placeholder step in
	// below.
	long id = -1;
	if (keyValues) {
		clist_iterator<StringPair> it(keyValues);
		for (StringPair* p = it.first(); p; p = it.next()) {
			// An id settles the matter and ends the search, also over a name seen earlier: a name
			// that gave 12 followed by Placeholder.Id 7 loads 7.
			if (p->getKey() == "Placeholder.Id") {
				id = static_cast<long>(static_cast<SInt64>(p->getValue()));
				break;
			}
			if (p->getKey() == "Placeholder.Name") {
				long found = -1;
				// A name the server cannot resolve ends the search too, and with id at -1 the tag
				// decides.
				if (ps_get_placeholder_id_byname(dbc, p->getValue(), found) != 0) {
					id = -1;
					break;
				}
				// No break here, so a later id or name can still replace this one.
				id = found;
			}
		}
	}
	// An explicit id of 0 is not -1 and therefore does not fall back to the tag; the statement
	// then stays empty.
	if (id == -1 && tagPlaceholder != 0)
		id = tagPlaceholder;
	cstring statement;
	if (id > 0) {
		ps_get_placeholder_statement(dbc, id, statement, purpose);
		if (caller)
			wlog("# server::%s statement received from server: '%s'\n", caller, statement.c_str());
	}
	// Comes after the fetch because the stored text holds the "<key>" places. The pairs that chose
	// the placeholder are replaced in it like the others.
	apply_pairs(statement, keyValues);
	return statement;
}

// Sends statement through the current data pool with one text column; the
// first row into first (when given), the others read and dropped.
long run_statement(const cstring& statement, cstring* first, bool& gotRow)
{
	gotRow = false;
	// Declared before q, so the query is destroyed first, while the pool that lent the connection
	// still exists.
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined() || !pool.dbc())
		return linkcodes::kNoDatabaseErr;
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return linkcodes::kSqlExecErr;
	// One text column is bound. Each fetch overwrites row, so the first row has to be copied out
	// inside the loop.
	cstring row;
	q->send(statement);
	*q >> row;
	if (!q->execute())
		return linkcodes::kSqlExecErr;
	// The loop runs to the end even after the first row, so the result is read out completely. No
	// row at all is no error: the answer is 0 with gotRow false.
	while (q->fetch()) {
		if (!gotRow && first)
			*first = row;
		gotRow = true;
	}
	return 0;
}

}  // namespace

// resultStr changes only when the statement succeeds and gives a row. A return of 0 alone
// therefore does not tell whether text was found; a caller that must know presets resultStr.
long ps_load_placeholder(cstring& resultStr, IDataLinkDataTagTextAttr* in_currentTag, UIDRef& frameRef,
	ctextmodel* textModel, long startPos, long length, StringPairList* keyValues, const cstring& caller,
	StringList* funcVarNames, StringList* funcVarValues)
{
	// Becomes the log format of find_tag: caller is put in now, and the %d is filled there with
	// the frame's uid.
	const std::string lookup =
		"# Info: server::" + std::string(caller) + ", not a text placeholder, trying to get tag from frame %d...";
	const tag_values t = find_tag(in_currentTag, frameRef, lookup.c_str());
	wlog("# server::%s loading placeholder %ld with ID [%ld %ld %ld '%s']\n", caller.c_str(), t.placeholderId,
		static_cast<long>(t.id.l1), static_cast<long>(t.id.l2), static_cast<long>(t.id.l3), t.id.s1.c_str());
	// Kept in a local so that the connection handed to statement_of stays valid during its
	// requests. run_statement gets the pool again for itself.
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const cstring statement = statement_of(pool.defined() ? pool.dbc() : nullptr, keyValues, t.placeholderId, "get",
		caller.c_str());
	const cstring prepared = preprocess(statement, t, frameRef, textModel, startPos, length, caller.c_str(),
		funcVarNames, funcVarValues, true);
	wlog("# Preprocessed statement: '%s'\n", prepared.c_str());
	cstring first;
	bool gotRow = false;
	const long r = run_statement(prepared, &first, gotRow);
	if (r == 0 && gotRow) {
		resultStr = first;
		wlog("# server::%s resultStr length %ld, '%s ...'\n", caller.c_str(), static_cast<long>(first.size()),
			first.substr(0, 5).c_str());
	}
	return r;
}

// Follows the load path with purpose "set" and without a caller name, which keeps statement_of and
// preprocess quiet. The first parameter is not used.
long ps_save_placeholder(const char*, IDataLinkDataTagTextAttr* currentTag, UIDRef& frameRef, ctextmodel* textModel,
	long startPos, long length, StringPairList* keyValues, StringList* funcVarNames, StringList* funcVarValues)
{
	const tag_values t = find_tag(currentTag, frameRef,
		"# Info: server::store_placeholder, not a text placeholder, trying to get tag from frame %d...");
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	const cstring statement =
		statement_of(pool.defined() ? pool.dbc() : nullptr, keyValues, t.placeholderId, "set", nullptr);
	const cstring prepared = preprocess(statement, t, frameRef, textModel, startPos, length, nullptr, funcVarNames,
		funcVarValues, false);
	bool gotRow = false;
	// With null for the first row, rows the statement may give are read and dropped; only the code
	// reaches the caller.
	return run_statement(prepared, nullptr, gotRow);
}

void set_cell_action(cell_action action) { stCellAction = action; }

long ps_load_table_ids(const UIDRef& tableRef, long column, long row, long type, long tableInsertScriptId,
	idlist* resultList, StringList* moreGroups, StringPairList* keyValues, StringList* funcVarNames,
	StringList* funcVarValues)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	cstring statement;
	if (const long r = ps_get_table_loadstatement(pool.defined() ? pool.dbc() : nullptr, tableInsertScriptId,
			statement);
		r != 0)
		return r;
	wlog("# Table insert statement received from server:\n\t'%s'\n", statement.c_str());
	// The pairs go in before the cell action, so the action sees the statement with their values
	// already quoted in place.
	apply_pairs(statement, keyValues);
	statement::statement_type kind = statement::kUndef;
	// The action takes row before column, while this function receives column before row; keep the
	// swap when changing either list. What it returns replaces the statement.
	if (stCellAction)
		statement = stCellAction(tableRef, static_cast<int32>(row), static_cast<int32>(column), static_cast<int32>(type),
			statement, kind);
	statement1 s(cstring(""));
	// No tag is looked up for a table: the record id, placeholder id and dates are bound as zero
	// or empty, and only the function variables bring real values.
	tag_values none;
	add_translations(s, none, funcVarNames, funcVarValues);
	s.fCommand = statement;
	cstring prepared;
	s.replace_tags(prepared);
	wlog("# Preprocessed table insert statement:\n\t'%s'\n", prepared.c_str());
	s.reset_locals();
	if (!pool.defined() || !pool.dbc())
		return linkcodes::kNoDatabaseErr;
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return linkcodes::kSqlExecErr;
	SInt32 id1 = 0, id2 = 0, id3 = 0;
	cstring sid, group;
	q->send(prepared);
	*q >> id1 >> id2 >> id3 >> sid >> group;
	if (!q->execute())
		return linkcodes::kSqlExecErr;
	bool first = true;
	while (q->fetch()) {
		// Only the first row counts; the others are fetched and dropped. Each list thus grows by
		// at most one entry per call, and when both are given the id and its group are added
		// together.
		if (!first)
			continue;
		first = false;
		if (resultList)
			resultList->insert(new idtype(id1, id2, id3, sid), -1);
		if (moreGroups)
			moreGroups->insert(new cstring(group), -1);
		wlog("# Append [ %ld, %ld, %ld, '%s', '%s' ] to list of ids for cell [ %ld, %ld ]\n", static_cast<long>(id1),
			static_cast<long>(id2), static_cast<long>(id3), sid.c_str(), group.c_str(), column, row);
	}
	return 0;
}

// Unlike the placeholder functions this one replaces no tag values or function variables, only the
// pairs and the two fixed keys. Text kinds take the first row, list kinds gain one entry per row,
// and without rows the argument stays untouched and the answer is 0.
long ps_dataprovider_load(const callargs& a, int resultArg, const cstring& dataproviderId,
	const cstring& resultEntityId, const cstring& search, script::alloc_type type, StringPairList* keyValues)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	cstring statement;
	if (const long r = ps_get_dataprovider_loadstatement(pool.defined() ? pool.dbc() : nullptr, dataproviderId, type,
			statement);
		r != 0)
		return r;
	wlog("# DataProvider statement received from server: '%s'\n", statement.c_str());
	apply_pairs(statement, keyValues);
	// These two come after the pairs, so a pair with the key Entity.ResultId or Record.SearchStr
	// wins over the argument: its place is already filled.
	statement.replace_all("<Entity.ResultId>", quote_value(resultEntityId));
	statement.replace_all("<Record.SearchStr>", quote_value(search));
	wlog("# Preprocessed data provider statement:\n\t'%s'\n", statement.c_str());
	if (!pool.defined() || !pool.dbc())
		return linkcodes::kNoDatabaseErr;
	std::unique_ptr<database::query> q(pool.dbc()->new_query());
	if (!q)
		return linkcodes::kSqlExecErr;
	cstring text, sid, group;
	SInt32 id1 = 0, id2 = 0, id3 = 0;
	q->send(statement);
	// The bound columns depend on the result kind: five for an id list, one text for the others.
	// The statement must deliver columns to match.
	if (type == script::kIdTypeList)
		*q >> id1 >> id2 >> id3 >> sid >> group;
	else
		*q >> text;
	if (!q->execute())
		return linkcodes::kSqlExecErr;
	bool single = false;
	while (q->fetch()) {
		// Set once a text result has been written; the remaining rows are still fetched but cannot
		// overwrite it.
		if (single)
			continue;
		switch (type) {
		case script::kString:
		case script::kDeleteArrayData:
			wlog("# DataProvider query: single result '%s'\n", text.c_str());
			a.write_text(resultArg, text);
			single = true;
			break;
		case script::kCLStringList:
			wlog("# DataProvider query: append  string '%s' to result list\n", text.c_str());
			// The list is looked up anew for each row, and a row is skipped when there is no list
			// of that kind behind the argument.
			if (auto* l = a.object<StringListCl>(resultArg, script::kCLStringList))
				l->insert(new cstring(text), -1);
			break;
		case script::kIdTypeList:
			// The list stores the id inside a holder object of its own. The group has no place in
			// it and goes to the log only.
			if (auto* l = a.object<scidlist_t>(resultArg, script::kIdTypeList))
				l->put(new scvalues::held<idtype>(idtype(id1, id2, id3, sid)));
			wlog("# DataProvider query: append idtype[ %ld, %ld, %ld, '%s', '%s' ] to result list\n",
				static_cast<long>(id1), static_cast<long>(id2), static_cast<long>(id3), sid.c_str(), group.c_str());
			break;
		default:
			break;
		}
	}
	return 0;
}

namespace {

// The key/value pairs of the arguments from i on (i, i + 1), the first a
// "direct" statement when only one argument is left at i; owned.
struct pairs {
	StringPairList list;
	pairs(const callargs& a, int i, bool directWhenOne)
	{
		// Exactly one argument left makes it a statement. With i = 2 a call of 3 arguments is
		// direct, and one of 6 gives the pairs (2, 3) and (4, 5).
		if (directWhenOne && a.count() == i + 1) {
			list.insert(new StringPair(stDirectStatement, cstring(a.str(i))), -1);
			return;
		}
		// Stopping at count - 1 keeps i + 1 in range. A last argument without a partner is
		// ignored: 5 arguments from i = 2 give only the pair (2, 3).
		for (; i < a.count() - 1; i += 2)
			list.insert(new StringPair(cstring(a.str(i)), cstring(a.str(i + 1))), -1);
	}
	// The list does not delete its pairs by itself, hence clear(true). Copying is ruled out below
	// because two copies would delete the same pairs.
	~pairs() { list.clear(true); }
	pairs(const pairs&) = delete;
	pairs& operator=(const pairs&) = delete;
};

// The script's context: its story and range, its frame, its tag and the
// function variables of its globals.
struct script_context {
	ctextmodel* text = nullptr;
	long start = 0, length = 0;
	UIDRef frame;
	IDataLinkDataTagTextAttr* tag = nullptr;
	StringList* names = nullptr;
	StringList* values = nullptr;
	script_context(cinterpreter& ip, const callargs& a)
	{
		text = textmodel::scriptable::query_textmodel(&ip, nullptr);
		frame = frame::scriptable::query_frame(ip, a, -1);
		// Without a host script the range stays 0 and the tag null, and find_tag then turns to the
		// frame.
		if (script::cscript* host = textmodel::scriptable::host_of(&ip)) {
			start = host->fStart;
			length = host->fLen;
			tag = host->fCurrentTag;
		}
		// Both lists are null when the globals are not defined, as in a script run without a
		// prolog that names them; add_translations then adds no function variables.
		names = global_list(ip, "gFuncVarNames");
		values = global_list(ip, "gFuncVarValues");
	}
	static StringList* global_list(cinterpreter& ip, const char* name)
	{
		long type = 0;
		long long value = 0;
		if (ip.value_of_global(name, type, value) != 0)
			return nullptr;
		// The global holds a handle, not a pointer. Asking the script space for it with the
		// expected kind guards against a value that is no string list. The list stays the property
		// of the space.
		return static_cast<StringListCl*>(ip.space().tracked(value, script::kCLStringList));
	}
};

int64_t SI_load_placeholder(cinterpreter& ip, callargs& a)
{
	wlog("# WARNING : DEPRECATED function server::load_placeholder called!\n");
	wlog("# Use server::load_placeholder_str instead. See offline docu cscript/server.html#load_placeholder_str for "
		 "more informations.\n");
	// Cleared before anything can fail, so a size from an earlier call is not taken for this
	// one's.
	cinterpreter::stErr = 0;
	cinterpreter::stErrDescr.clear();
	// -1 stands for no limit given; 0 and below are treated alike.
	const int64_t maxLen = a.integer(1, -1);
	pairs p(a, 2, true);
	script_context c(ip, a);
	cstring result;
	const long r = ps_load_placeholder(result, c.tag, c.frame, c.text, c.start, c.length, &p.list,
		"load_placeholder", c.names, c.values);
	// On a failure the buffer is untouched and stErr stays 0.
	if (r != 0)
		return r;
	const int64_t needed = static_cast<int64_t>(result.size()) + 1;
	// stErr carries the needed size even on success. A script can thus pass 0 as the buffer, read
	// the size through serror, allocate and call again: a text of 3 characters reports 4.
	cinterpreter::stErr = static_cast<int>(needed);
	if (!a.value(0))
		return r;
	// The terminator needs a byte too, hence >=. For "abc" a maxLen of 4 fits, while 3 writes "ab"
	// and answers 1288.
	if (maxLen > 0 && static_cast<int64_t>(result.size()) >= maxLen) {
		// Cut to maxLen - 1 characters and the terminator.
		a.write_text(0, result.substr(0, static_cast<size_t>(maxLen - 1)));
		const std::string msg = "#server::load_placeholder : maxLen too small. " + std::to_string(maxLen) +
			" bytes given, " + std::to_string(needed) + " bytes needed.";
		cinterpreter::stErrDescr = msg;
		wlog("%s\n", msg.c_str());
		wlog("#server::load_placeholder : Ask for needed bytes by calls to serror (0, &neededBytes);\n");
		return 1288;
	}
	// Without maxLen the buffer takes what fits (cut and logged).
	a.write_text(0, result);
	return r;
}

int64_t SI_load_placeholder_str(cinterpreter& ip, callargs& a)
{
	// The target must be a live string object; a char buffer is turned away with 106 before any
	// statement runs.
	if (a.type(0) != script::cstring_ || !ip.string_object(a.value(0)))
		return 106;
	// Emptied first, so after a failed load or one without rows the script does not find its old
	// text.
	a.write_text(0, std::string());
	pairs p(a, 1, true);
	script_context c(ip, a);
	cstring result;
	const long r = ps_load_placeholder(result, c.tag, c.frame, c.text, c.start, c.length, &p.list,
		"load_placeholder_str", c.names, c.values);
	a.write_text(0, result);
	return r;
}

int64_t SI_dataprovider_load(cinterpreter& ip, callargs& a)
{
	// The result kind follows from what the script passed. A string object counts as kString
	// whatever the space says of it, and memory without a kind but with room counts as a char
	// buffer.
	script::alloc_type kind = ip.alloc_type_of(a.value(0));
	if (a.type(0) == script::cstring_ && ip.string_object(a.value(0)))
		kind = script::kString;
	else if (kind == script::kNoType && ip.space().room(a.value(0)) > 0)
		kind = script::kDeleteArrayData;
	if (kind == script::kNoType) {
		wlog("# Error! The first parameter of server::dataprovider_load must be a list\n# (e.g. StringList, "
			 "ProductList) allocated within the script.\n# See Plug-Ins / cscript documentation for more "
			 "information\n");
		return kParameterMissingErr;
	}
	// These are the kinds the switch in ps_dataprovider_load can fill. A new kind needs a case
	// there as well as a place in this test.
	if (kind != script::kString && kind != script::kDeleteArrayData && kind != script::kCLStringList &&
		kind != script::kIdTypeList) {
		wlog("# Error! At the time server::dataprovider_load only supports the following result types:\n#\tString, "
			 "char*, StringList, ProductList, IdTypeList.\n# See Plug-Ins / cscript documentation for more "
			 "information\n");
		return 2000;
	}
	// Pairs start behind the result, provider id, entity id and search text. The statement comes
	// from the provider id, so a single argument left over is no direct statement and is ignored.
	pairs p(a, 4, false);
	ps_dataprovider_load(a, 0, cstring(a.str(1)), cstring(a.str(2)), cstring(a.str(3)), kind, &p.list);
	return 0;
}

int64_t SI_eleven(cinterpreter&, callargs&) { return 11; }
int64_t SI_minus_one(cinterpreter&, callargs&) { return -1; }

// Each function is listed under two names, with and without "ps_", on the same handler, so a
// change to a handler reaches both spellings.
const script::INTRINSIC kStatementRows[] = {
	{"server::load_placeholder", SI_load_placeholder, script::int_, 1, kParameterMissingErr},
	{"server::ps_load_placeholder", SI_load_placeholder, script::int_, 1, kParameterMissingErr},
	{"server::load_placeholder_str", SI_load_placeholder_str, script::int_, 1, kParameterMissingErr},
	{"server::ps_load_placeholder_str", SI_load_placeholder_str, script::int_, 1, kParameterMissingErr},
	{"server::dataprovider_load", SI_dataprovider_load, script::int_, 2, kParameterMissingErr},
	{"server::ps_dataprovider_load", SI_dataprovider_load, script::int_, 2, kParameterMissingErr},
	{"server::load_table_ids", SI_eleven, script::int_},
	{"server::ps_load_table_ids", SI_eleven, script::int_},
	{"server::dataprovider_save", SI_minus_one, script::int_},
	{"server::ps_dataprovider_save", SI_minus_one, script::int_},
};

}  // namespace

// Points into kStatementRows, which lives as long as the program. std::size keeps the count right
// when rows are added.
const script::rowtable kServerRows = {kStatementRows, std::size(kStatementRows)};

}  // namespace placeholder
