#include "placeholders/prologs.h"

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "document/idatabase.h"
#include "items/placeholdertag.h"
#include "items/placeholdertag_memo.h"
#include "script/interpreter/alloctypes.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/stringlists.h"
#include "services/documentservice.h"

namespace placeholders {

namespace {

using script::process_space;
using script::scriptspace;

// Makes entries of the process, not of a run that happens to be current: the
// caller releases them when its action has run.
class process_owner {
public:
	process_owner() : fOld(process_space().set_owner(scriptspace::kProcess)) {}
	~process_owner() { process_space().set_owner(fOld); }
	process_owner(const process_owner&) = delete;
	process_owner& operator=(const process_owner&) = delete;

private:
	uint32_t fOld;
};

std::string num(int64_t v) { return std::to_string(v); }

// The decimal text of v (as num writes it), held in place.
class decimal {
public:
	explicit decimal(int64_t v) : fEnd(std::to_chars(fText, fText + sizeof fText, v).ptr) {}
	operator std::string_view() const { return std::string_view(fText, static_cast<size_t>(fEnd - fText)); }

private:
	char fText[24];
	char* fEnd;
};
std::string lit(const cstring& v) { return script::literal_escape(v); }

// Appends the pieces of one line to s (no temporary for the line).
void add(std::string& s, std::initializer_list<std::string_view> pieces)
{
	for (std::string_view p : pieces)
		s.append(p);
}

// Appends the pieces of head, the escaped literal of value and the end of
// its line to s.
void add_literal_line(std::string& s, std::initializer_list<std::string_view> head, const cstring& value)
{
	add(s, head);
	script::literal_escape(s, value);
	s += "\";\n";
}

// Letters, digits and underscores, not starting with a digit.
bool is_identifier(const cstring& name)
{
	if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
		return false;
	for (char c : name)
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
			return false;
	return true;
}

struct record_parts {
	cstring l1, l2, l3, sid, t1, t2, t3;
	cstring pub[8];
	cstring placeholder, created, modified;
};

record_parts parts_of(IDataLinkDataTagTextAttr* tag)
{
	record_parts p;
	const idtype id = tag ? tag->GetID() : idtype();
	// Written as cstring(long) writes them ("%ld").
	p.l1 = cstring(num(id.l1));
	p.l2 = cstring(num(id.l2));
	p.l3 = cstring(num(id.l3));
	p.sid = id.s1;
	id.s1.get_stringid_tokens(p.t1, p.t2, p.t3);
	id.s1.get_pubid_tokens(p.pub[0], p.pub[1], p.pub[2], p.pub[3], p.pub[4], p.pub[5], p.pub[6], p.pub[7]);
	p.placeholder = cstring(num(tag ? tag->GetPlaceholderID() : 0));
	if (tag) {
		// The fourteen digits follow from the date alone: the tags of a
		// template carry the same few dates.
		thread_local kept_answers<datetime, cstring, kKeptDates> kept;
		const auto digits = [](const datetime& dt) { return dt.write(yyyymmddhhmmss); };
		p.created = kept.get(tag->GetCreated(), digits);
		p.modified = kept.get(tag->GetModified(), digits);
	}
	return p;
}

// Appends the publication lines to out.
void publication_block(std::string& out, const record_parts& p)
{
	static constexpr std::string_view kHeads[8] = {"char\t\tgPSRecordId[] = \"", "char\t\tgPSGroupId[] = \"",
		"char\t\tgPSEntityId[] = \"", "char\t\tgPSEntityClass[] = \"", "char\t\tgPSParentRecordId[] = \"",
		"char\t\tgPSParentGroupId[] = \"", "char\t\tgPSParentEntityId[] = \"", "char\t\tgPSParentEntityClass[] = \""};
	for (int i = 0; i < 8; ++i)
		add_literal_line(out, {kHeads[i]}, p.pub[i]);
}

// Appends to out one line per function variable whose name is an
// identifier, then (with lists) the names and values lines.
void funcvar_block(std::string& out, const prolog_values& v, const char* format, bool lists = true)
{
	// format holds two "%s": the name, then the escaped value.
	const std::string_view f(format);
	const size_t name = f.find("%s"), value = f.find("%s", name + 2);
	for (const PlaceHolderFunctionVariable& var : v.vars) {
		if (var.fType != PlaceHolderFunctionVariable::kFunctionVariable || !funcvar_is_global(var.fName, v.actionID))
			continue;
		add(out, {f.substr(0, name), var.fName, f.substr(name + 2, value - name - 2)});
		script::literal_escape(out, var.fValue.fActualValue);
		out += f.substr(value + 2);
	}
	if (!lists)
		return;
	add(out, {"StringList gFuncVarNames = ", decimal(v.names), ";\n"});
	add(out, {"StringList gFuncVarValues = ", decimal(v.values), ";\n"});
}

// Lines 4 to 7 of the store-kind prologs.
std::string string_id_lines(const record_parts& p)
{
	std::string s;
	add(s, {"char \tgRecordStringID[] \t= \"", lit(p.sid), "\";\n"});
	add(s, {"char \tgRecordStringID1[] \t= \"", lit(p.t1), "\";\n"});
	add(s, {"char \tgRecordStringID2[] \t= \"", lit(p.t2), "\";\n"});
	add(s, {"char \tgRecordStringID3[] \t= \"", lit(p.t3), "\";\n"});
	return s;
}

// Appends lines 1 to 7 of the text load action to s.
void text_record_lines(std::string& s, const record_parts& p)
{
	add(s, {"int \tgRecordID = ", p.l1, ";\nint \tgRecordID2 = ", p.l2, ";\nint \tgRecordID3 = ", p.l3, ";\n"});
	add_literal_line(s, {"char \tgRecordStringID[] = \""}, p.sid);
	add_literal_line(s, {"char \tgRecordStringID1[] = \""}, p.t1);
	add_literal_line(s, {"char \tgRecordStringID2[] = \""}, p.t2);
	add_literal_line(s, {"char \tgRecordStringID3[] = \""}, p.t3);
}

// Lines 1 to 15 of the store-like prologs: the three record lines with
// their kind's spacing, the string ids with their tokens, the publication
// block.
std::string store_record_lines(const record_parts& p, const char* id1, const char* id2, const char* id3)
{
	std::string s;
	s += id1 + std::string(p.l1) + ";\n";
	s += id2 + std::string(p.l2) + ";\n";
	s += id3 + std::string(p.l3) + ";\n";
	s += string_id_lines(p);
	publication_block(s, p);
	return s;
}

// Room for a text load prolog of a few function variables.
constexpr size_t kTextLoadPrologBytes = 2048;

}  // namespace

bool funcvar_is_global(const cstring& name, int32 actionID)
{
	if (is_identifier(name))
		return true;
	wlog("# Function variable '%s' of action %ld is no identifier: only in gFuncVarNames and gFuncVarValues.\n",
		name.c_str(), static_cast<long>(actionID));
	return false;
}

prolog_objects::~prolog_objects()
{
	for (int64_t h : fHandles)
		process_space().release(h);
}

int64_t prolog_objects::cell(int64_t v)
{
	process_owner po;
	const int64_t h = process_space().pin(8);
	if (unsigned char* at = h ? process_space().resolve(h, 8) : nullptr)
		std::memcpy(at, &v, 8);
	if (h)
		fHandles.push_back(h);
	return h;
}

int64_t prolog_objects::read(int64_t handle, int64_t fallback) const
{
	const unsigned char* at = handle ? process_space().resolve(handle, 8) : nullptr;
	if (!at)
		return fallback;
	int64_t v = 0;
	std::memcpy(&v, at, 8);
	return v;
}

int64_t prolog_objects::buffer(size_t size)
{
	process_owner po;
	const int64_t h = process_space().pin(size);
	if (h)
		fHandles.push_back(h);
	return h;
}

std::string prolog_objects::text(int64_t handle) const
{
	std::string out;
	if (handle)
		process_space().read_text(handle, out);
	return out;
}

int64_t prolog_objects::strings(const std::vector<cstring>& items)
{
	process_owner po;
	auto* li = new StringListCl(0, 0);
	for (const cstring& s : items)
		li->insert(new cstring(s));
	const int64_t h = process_space().track(script::kCLStringList, li, [](void* p) {
		delete static_cast<StringListCl*>(p);
	});
	if (h)
		fHandles.push_back(h);
	else
		delete li;
	return h;
}

int64_t prolog_objects::lend(int kind, void* object)
{
	process_owner po;
	const int64_t h = process_space().track(kind, object, [](void*) {});
	if (h)
		fHandles.push_back(h);
	return h;
}

StringListCl* prolog_objects::string_list(int64_t handle) const
{
	return static_cast<StringListCl*>(process_space().tracked(handle, script::kCLStringList));
}

int64_t prolog_objects::ids()
{
	process_owner po;
	auto* li = new scidlist_t;
	const int64_t h = process_space().track(script::kIdTypeList, li, [](void* p) {
		delete static_cast<scidlist_t*>(p);
	});
	if (h)
		fHandles.push_back(h);
	else
		delete li;
	return h;
}

std::vector<idtype> prolog_objects::id_values(int64_t handle) const
{
	std::vector<idtype> out;
	auto* li = static_cast<scidlist_t*>(process_space().tracked(handle, script::kIdTypeList));
	if (!li)
		return out;
	for (scvalues::held<idtype>* o = li->first(); o; o = li->next())
		out.push_back(*o);
	return out;
}

void funcvar_texts(const FuncVars& vars, std::vector<cstring>& names, std::vector<cstring>& values)
{
	for (const PlaceHolderFunctionVariable& f : vars) {
		if (f.fType != PlaceHolderFunctionVariable::kFunctionVariable)
			continue;
		names.push_back(f.fName);
		values.push_back(f.fValue.fActualValue);
	}
}

std::string text_load_prolog(const prolog_values& v, int64_t tableID, int64_t buildTable, int64_t syncChanged,
	int64_t exportValue, bool repagination)
{
	const record_parts p = parts_of(v.tag);
	std::string s;
	s.reserve(kTextLoadPrologBytes);
	text_record_lines(s, p);
	publication_block(s, p);
	add(s, {"int \tgPlaceholderID = ", p.placeholder,
			   ";\nchar \tgLink [] = \"\";\nchar \tgLinkName [] = \"\";\nchar \tgLinkFolder [] = \"\";\n"});
	add_literal_line(s, {"char\tgCreated [] = \""}, p.created);
	add_literal_line(s, {"char\tgModified [] = \""}, p.modified);
	add(s, {"int*\tgTableID = ", decimal(tableID), ";\nint*\tgBuildTable = ", decimal(buildTable),
			   ";\nint*\tgSyncChanged = ", decimal(syncChanged),
			   ";\nchar*\tgNewValue = 0;\nchar*\tgOldValue = 0;\nchar*\tgExportValue = ", decimal(exportValue),
			   repagination ? ";\nint\t\tgRepagination = 1;\nint\t\tgTimestamp = 0;\n"
							: ";\nint\t\tgRepagination = 0;\nint\t\tgTimestamp = 0;\n"});
	funcvar_block(s, v, "char\t\t%s[] = \"%s\";\n");
	s += "\n";
	add_literal_line(s, {"\nchar\tgDocumentID[]   = \""}, v.documentID);
	return s;
}

// Lines 17 to 21 of the store-kind prologs.
std::string link_and_date_lines(const record_parts& p)
{
	std::string s;
	s += "char \tgLink [] \t\t\t= \"\";\n";
	s += "char \tgLinkName [] \t\t= \"\";\n";
	s += "char \tgLinkFolder [] \t\t= \"\";\n";
	s += "char\tgCreated []\t\t\t= \"" + lit(p.created) + "\";\n";
	s += "char\tgModified []\t\t= \"" + lit(p.modified) + "\";\n";
	return s;
}

std::string xl_script_prolog(const prolog_values& v)
{
	const record_parts p = parts_of(v.tag);
	std::string s = store_record_lines(p, "int \tgRecordID \t\t\t= ", "int \tgRecordID2 \t\t\t= ", "int \tgRecordID3 \t\t\t= ");
	s += "int \tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += link_and_date_lines(p);
	s += "int*\tgTableID\t\t\t= 0;\n";
	s += "int*\tgBuildTable\t\t\t= 0;\n";
	s += "int*\tgSyncChanged\t\t= 0;\n";
	s += "char*\tgNewValue\t\t\t= 0;\n";
	s += "char*\tgOldValue\t\t\t= 0;\n";
	s += "char*\tgExportValue\t\t= 0;\n";
	s += "int\t\tgRepagination\t\t= 0;\n";
	s += "int\tgTimestamp \t\t\t= 0;\n\n";
	s += "\nchar\t\t\tgDocumentID[]   = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string text_store_prolog(const prolog_values& v)
{
	const record_parts p = parts_of(v.tag);
	std::string s = store_record_lines(p, "int \tgRecordID \t\t\t= ", "int \tgRecordID2 \t\t= ", "int \tgRecordID3 \t\t= ");
	s += "int \tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += link_and_date_lines(p);
	s += "int\tgRepagination\t\t= 0;\n";
	s += "int\tgTimestamp \t\t= 0;\n";
	funcvar_block(s, v, "char\t\t%s[]\t\t=\t\t\"%s\";\n");
	s += "\n";
	s += "\nchar\t\tgDocumentID[]   = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string funcvar_values_prolog(int64_t availableValues, int32 placeholderID, int32 callingActionID,
	const cstring& name, const cstring& displayName)
{
	std::string s;
	s += "StringList gAvailableValues = " + num(availableValues) + ";\n";
	s += "int gPlaceholderID = " + num(placeholderID) + ";\n";
	s += "int gCallingActionID = " + num(callingActionID) + ";\n";
	s += "char gVariableName[] = \"" + lit(name) + "\";\n";
	s += "char gVariableDisplayName[] = \"" + lit(displayName) + "\";\n";
	return s;
}

std::string funcvar_definition_prolog(int64_t funcVars, int32 placeholderID, int32 callingActionID)
{
	std::string s;
	s += "IDTypeList gFuncVars = " + num(funcVars) + ";\n";
	s += "int gPlaceholderID = " + num(placeholderID) + ";\n";
	s += "int gCallingActionID = " + num(callingActionID) + ";\n";
	return s;
}

cstring document_id_of(const UIDRef& ref)
{
	cstring id;
	DataPanelDocumentServices::get_api_document_id(id, ref.fDB ? UIDRef(ref.fDB, ref.fDB->GetRootUID()) : UIDRef());
	return id;
}

// --- the prologs of the serial text, frame, build and comparison actions ---

namespace {

struct link_parts {
	cstring link, name, folder;
};

link_parts link_parts_of(const cstring& link)
{
	const cfile f(link);
	return {link, link.empty() ? cstring() : f.name(), link.empty() ? cstring() : f.path()};
}

// Lines 1 to 3 of the frame load action.
std::string frame_record_lines(const record_parts& p)
{
	std::string s;
	s += "int \t\tgRecordID \t\t\t= " + p.l1 + ";\n";
	s += "int \t\tgRecordID2 \t\t\t= " + p.l2 + ";\n";
	s += "int \t\tgRecordID3 \t\t\t= " + p.l3 + ";\n";
	return s;
}

// Lines 17 to 21 of the frame load action.
std::string frame_link_lines(const record_parts& p, const link_parts& l)
{
	std::string s;
	s += "char \t\tgLink [] \t\t\t= \"" + lit(l.link) + "\";\n";
	s += "char \t\tgLinkName [] \t\t= \"" + lit(l.name) + "\";\n";
	s += "char \t\tgLinkFolder [] \t\t= \"" + lit(l.folder) + "\";\n";
	s += "char\t\tgCreated []\t\t\t= \"" + lit(p.created) + "\";\n";
	s += "char\t\tgModified []\t\t= \"" + lit(p.modified) + "\";\n";
	return s;
}

}  // namespace

std::string serial_text_prolog(const prolog_values& v, int64_t syncChanged, int64_t data)
{
	const record_parts p = parts_of(v.tag);
	std::string s;
	text_record_lines(s, p);
	s += "int \tgPlaceholderID = " + p.placeholder + ";\n";
	publication_block(s, p);
	s += "char\tgCreated [] = \"" + lit(p.created) + "\";\n";
	s += "char\tgModified [] = \"" + lit(p.modified) + "\";\n";
	s += "int*\tgSyncChanged = " + num(syncChanged) + ";\n";
	s += "char*\tgNewValue = 0;\n";
	s += "char*\tgOldValue = 0;\n";
	s += "char*\tgExportValue = 0;\n";
	s += "int\t\tgTimestamp = 0;\n";
	s += "XMLNode gData = " + num(data) + ";\n";
	funcvar_block(s, v, "char\t\t%s[] = \"%s\";\n");
	s += "\n";
	s += "\nchar\t\tgDocumentID[] = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string frame_load_prolog(const prolog_values& v, const cstring& link, int64_t syncChanged, int64_t exportValue,
	int64_t data)
{
	const record_parts p = parts_of(v.tag);
	std::string s = frame_record_lines(p);
	s += "char \t\tgRecordStringID[] \t= \"" + lit(p.sid) + "\";\n";
	s += "char \t\tgRecordStringID1[] \t= \"" + lit(p.t1) + "\";\n";
	s += "char \t\tgRecordStringID2[] \t= \"" + lit(p.t2) + "\";\n";
	s += "char \t\tgRecordStringID3[] \t= \"" + lit(p.t3) + "\";\n";
	publication_block(s, p);
	s += "int \t\tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += frame_link_lines(p, link_parts_of(link));
	s += "int\t*\tgSyncChanged\t\t= " + num(syncChanged) + ";\n";
	s += "char\t*\tgNewValue\t\t\t= 0;\n";
	s += "char\t*\tgOldValue\t\t\t= 0;\n";
	s += "char\t*\tgExportValue\t\t= " + num(exportValue) + ";\n";
	s += "XMLNode\tgData\t\t\t\t= " + num(data) + ";\n";
	s += "int\t\tgTimestamp \t\t\t= 0;\n";
	funcvar_block(s, v, "char\t%s[] =\t\"%s\";\n");
	s += "\n";
	s += "\nchar\t\tgDocumentID[]   = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string frame_store_prolog(const prolog_values& v, const cstring& link)
{
	const record_parts p = parts_of(v.tag);
	const link_parts l = link_parts_of(link);
	std::string s = store_record_lines(p, "int \t\tgRecordID \t\t\t= ", "int \t\tgRecordID2 \t\t= ", "int \t\tgRecordID3 \t\t= ");
	s += "int \t\tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += "char \tgLink [] \t\t\t= \"" + lit(l.link) + "\";\n";
	s += "char \tgLinkName [] \t\t= \"" + lit(l.name) + "\";\n";
	s += "char \tgLinkFolder [] \t\t= \"" + lit(l.folder) + "\";\n";
	s += "char\tgCreated []\t\t\t= \"" + lit(p.created) + "\";\n";
	s += "char\t\tgModified []\t\t= \"" + lit(p.modified) + "\";\n";
	s += "int\t\tgTimestamp \t\t= 0;\n\n";
	funcvar_block(s, v, "char\t\t%s[]\t\t=\t\t\"%s\";\n");
	s += "\n";
	s += "\nchar\t\tgDocumentID[]   = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string build_post_prolog(const prolog_values& v, int64_t frames)
{
	const record_parts p = parts_of(v.tag);
	std::string s = store_record_lines(p, "int \t\tgRecordID \t\t= ", "int \t\tgRecordID2 \t\t= ", "int \t\tgRecordID3 \t\t= ");
	s += "int \t\tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += "int\t\tgTimestamp \t\t\t= 0;\n\n";
	s += "ItemList \tgFrames \t\t\t= " + num(frames) + ";\n";
	s += "\nchar\t\tgDocumentID[]   = \"" + lit(v.documentID) + "\";\n";
	return s;
}

std::string element_data_prolog(const prolog_values& v, const cstring& link, const element_data_cells& c)
{
	const record_parts p = parts_of(v.tag);
	const link_parts l = link_parts_of(link);
	std::string s = frame_record_lines(p);
	s += "char\t\tgRecordStringID[] \t= \"" + lit(p.sid) + "\";\n";
	s += "char\t\tgRecordStringID1[] \t= \"" + lit(p.t1) + "\";\n";
	s += "char \t\tgRecordStringID2[] \t= \"" + lit(p.t2) + "\";\n";
	s += "char \t\tgRecordStringID3[] \t= \"" + lit(p.t3) + "\";\n";
	s += "int \t\tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	publication_block(s, p);
	s += "\nchar\t\tgDocumentID[]\t\t = \"" + lit(v.documentID) + "\";\n";
	s += "char\t\tgCreated []\t\t\t= \"" + lit(p.created) + "\";\n";
	s += "char\t\tgModified []\t\t= \"" + lit(p.modified) + "\";\n";
	s += "int\t\t\tgTimestamp\t\t\t= 0;\n";
	s += "char \t\tgLink [] \t\t\t= \"" + lit(l.link) + "\";\n";
	s += "char\t\tgLinkName [] \t\t= \"" + lit(l.name) + "\";\n";
	s += "char \t\tgLinkFolder [] \t\t= \"" + lit(l.folder) + "\";\n";
	s += "IDTypeList\tgProductIDs\t\t\t= " + num(c.productIDs) + ";\n";
	s += "int*\t\t\tgClassID\t\t\t= " + num(c.classID) + ";\n";
	s += "List\t\tgPageItemIDs\t\t= " + num(c.pageItemIDs) + ";\n";
	s += "String\t\tgFormat\t\t\t\t= " + num(c.format) + ";\n";
	s += "String\t\tgOldValue\t\t\t= " + num(c.oldValue) + ";\n";
	s += "String\t\tgNewValue\t\t\t= " + num(c.newValue) + ";\n";
	s += "int\t\t*\tgState\t\t\t\t= " + num(c.state) + ";\n";
	s += "int\t\t*\tgSyncChanged\t\t= " + num(c.syncChanged) + ";\n";
	s += "int\t\t*\tgPrivateSync\t\t= " + num(c.privateSync) + ";\n";
	funcvar_block(s, v, "char\t\t%s[]\t\t=\t\t\"%s\";\n");
	s += "\n";
	return s;
}

std::string db_content_prolog(const prolog_values& v, const cstring& link, int64_t syncChanged, int64_t newValue,
	int64_t oldValue)
{
	const record_parts p = parts_of(v.tag);
	std::string s = store_record_lines(p, "int \tgRecordID \t\t\t= ", "int \tgRecordID2 \t\t\t= ", "int \tgRecordID3 \t\t\t= ");
	s += "int \t\tgPlaceholderID \t\t= " + p.placeholder + ";\n";
	s += frame_link_lines(p, link_parts_of(link));
	s += "int\t*\tgSyncChanged\t\t= " + num(syncChanged) + ";\n";
	s += "char\t*\tgNewValue\t\t\t= " + num(newValue) + ";\n";
	s += "char\t*\tgOldValue\t\t\t= " + num(oldValue) + ";\n";
	s += "int\t\tgTimestamp \t\t= 0;\n";
	funcvar_block(s, v, "char\t\t%s[]\t\t=\t\t\"%s\";\n", false);
	s += "\n";
	return s;
}

}  // namespace placeholders
