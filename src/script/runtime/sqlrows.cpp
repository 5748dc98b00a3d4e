#include "script/runtime/sqlrows.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/textcipher.h"
#include "base/typedlists.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/define.h"
#include "edit/rowcodes.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/queryrows.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"

namespace script {

database* connection_arg(const callargs& args, int i) { return static_cast<database*>(args.object(i, kDatabase)); }

int64_t connection_handle(cinterpreter& ip, database* dbc)
{
	if (!dbc)
		return 0;
	if (const int64_t h = ip.handle_of(kDatabase, dbc))
		return h;
	return ip.alloc(kDatabase, dbc, [](void*) {});
}

namespace {

constexpr int64_t kNoConnection = 1214;
constexpr int64_t kPoolConnection = -50;

void close_connection(void* p)
{
	auto* dbc = static_cast<database*>(p);
	dbc->logout(true);
	delete dbc;
}

unicode_level unicode_of(int64_t v)
{
	switch (v) {
	case 1:
		return unicode_16bit;
	case 2:
		return unicode_32bit;
	case 3:
		return unicode_utf8;
	default:
		return no_unicode;
	}
}

int64_t SQL_connection(cinterpreter& ip, callargs&)
{
	database* dbc = current_pool().dbc();
	return dbc && dbc->get_type() != SOAP ? connection_handle(ip, dbc) : 0;
}

int64_t SQL_query(cinterpreter& ip, callargs& args)
{
	return new_script_query(ip, connection_arg(args, 0));
}

// A connection text into the result buffer (argument 1).
template <cstring database::*Field>
int64_t SQL_text(cinterpreter& ip, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	if (!dbc || !args.value(1))
		return 0;
	return put_text(ip, args, 1, std::string(dbc->*Field));
}

int64_t SQL_language(cinterpreter& ip, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	if (!dbc || !args.value(1))
		return 0;
	return put_text(ip, args, 1, std::string(dbc->get_language()));
}

int64_t SQL_userid(cinterpreter&, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	return dbc ? dbc->get_user_id() : 0;
}

int64_t SQL_language_id(cinterpreter&, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	return dbc ? dbc->get_language_id() : -1;
}

int64_t SQL_charset(cinterpreter&, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	return dbc ? static_cast<int64_t>(dbc->get_unicode_level()) : -1;
}

// A further connection of that type, owned by the run.
int64_t open_connection(cinterpreter& ip, callargs& args, database_type type, unicode_level ucl)
{
	std::string t[5];
	bool have[5];
	for (int i = 0; i < 5; ++i)
		have[i] = args.text(i, t[i]);
	auto arg = [&](int i) { return have[i] ? t[i].c_str() : nullptr; };
	const data_services& ds = dataservices();
	database* dbc = ds.login ? ds.login(type, arg(0), arg(1), arg(2), arg(3), arg(4), false, ucl) : nullptr;
	if (!dbc)
		return 0;
	if (dbc == current_pool().dbc())
		return connection_handle(ip, dbc);
	return ip.alloc(kDatabase, dbc, close_connection);
}

int64_t SQL_login(cinterpreter& ip, callargs& args)
{
	return open_connection(ip, args, ODBC, unicode_of(args.integer(5, 0)));
}

// Closes a connection the run opened; the data pool's own stays.
int64_t close_script_connection(cinterpreter& ip, callargs& args, bool serverOnly)
{
	database* dbc = connection_arg(args, 0);
	if (!dbc || (serverOnly && dbc->get_type() != SOAP))
		return kNoConnection;
	if (dbc == current_pool().dbc())
		return kPoolConnection;
	close_queries_of(ip, dbc);
	ip.release(kDatabase, dbc, true, false);
	return 0;
}

int64_t SQL_logout(cinterpreter& ip, callargs& args) { return close_script_connection(ip, args, false); }

// Stored procedures. Every parameter goes to the procedure through a slot
// owned here (a 64-bit integer, a double or a text of at most kProcText
// bytes); after a successful call the slots are copied into the script's
// variables (texts bounded by the room of the script buffer), so the
// procedure never writes into script memory itself.
constexpr int kProcText = 4096;

struct callslot {
	int number = 0;             // the parameter's number (from 1)
	param_type kind = param_in;
	int type = 0;               // bind_type_str, bind_type_long or bind_type_double
	int arg = 0;                // the argument holding the value or naming the variable
	// An integer goes to the database as its integer type (a long, 64 bits
	// here, bound with the SQL integer type), or as a big integer where the
	// parameter is described so: a function declared with integer
	// parameters is not found with big integer arguments.
	bool big = false;
	long i = 0;
	long long wide = 0;
	double d = 0;
	cstring text;
};
using callslots = std::vector<std::unique_ptr<callslot>>;

// Appends the slot of parameter number, which argument arg holds.
void add_slot(callslots& slots, param_type kind, int type, int number, int arg, bool big)
{
	auto c = std::make_unique<callslot>();
	c->kind = kind;
	c->type = type;
	c->number = number;
	c->arg = arg;
	c->big = big;
	slots.push_back(std::move(c));
}

// Binds one parameter; other value types are not bound.
void bind_slot(cinterpreter& ip, callargs& args, database::procedure& proc, callslot& c)
{
	const bool ret = c.kind == param_return;
	const int64_t var = args.value(c.arg);
	switch (c.type) {
	case bind_type_str:
		if (c.kind == param_in) {
			proc.parameter(cstring(args.str(c.arg).c_str()), c.number);
			return;
		}
		if (c.kind == param_inout)
			c.text = cstring(args.str(c.arg).c_str());
		if (ret)
			proc.retval(&c.text, kProcText);
		else
			proc.parameter(&c.text, c.kind, c.number, kProcText);
		return;
	case bind_type_long:
		if (c.kind == param_in) {
			if (c.big)
				proc.parameter(static_cast<long long>(var), c.number);
			else
				proc.parameter(static_cast<long>(var), c.number);
			return;
		}
		if (c.kind == param_inout) {
			int64_t v = 0;
			load_int(ip, var, v);
			c.i = v;
			c.wide = v;
		}
		if (c.big && ret)
			proc.retval(&c.wide);
		else if (c.big)
			proc.parameter(&c.wide, c.kind, c.number);
		else if (ret)
			proc.retval(&c.i);
		else
			proc.parameter(&c.i, c.kind, c.number);
		return;
	case bind_type_double:
		if (c.kind == param_in) {
			proc.parameter(static_cast<double>(args.number(c.arg)), c.number);
			return;
		}
		if (c.kind == param_inout)
			c.d = load_float(ip, var);
		if (ret)
			proc.retval(&c.d);
		else
			proc.parameter(&c.d, c.kind, c.number);
		return;
	default:
		return;
	}
}

// After a successful call: every output into its script variable.
void deliver_slots(cinterpreter& ip, callargs& args, const callslots& slots)
{
	for (const auto& c : slots) {
		if (c->kind == param_in)
			continue;
		const int64_t var = args.value(c->arg);
		switch (c->type) {
		case bind_type_str:
			args.write_text(c->arg, std::string(c->text));
			break;
		case bind_type_long:
			store_int(ip, var, c->big ? c->wide : c->i);
			break;
		case bind_type_double:
			store_float(ip, var, static_cast<float>(c->d));
			break;
		default:
			break;
		}
	}
}

// The connection and the procedure name of sql::call and sql::calln: 0, or
// 1 no connection, 2 no name.
int64_t procedure_target(callargs& args, database*& dbc, std::string& name)
{
	dbc = connection_arg(args, 0);
	if (!dbc)
		return 1;
	if (!args.text(1, name) || name.empty())
		return 2;
	return 0;
}

int64_t run_procedure(cinterpreter& ip, callargs& args, database::procedure& proc, callslots& slots, bool autoIndex)
{
	for (auto& c : slots)
		bind_slot(ip, args, proc, *c);
	if (!proc.execute(autoIndex))
		return 5;
	deliver_slots(ip, args, slots);
	return 0;
}

// Parameters as the database describes them; parameter p is argument p + 2.
int64_t SQL_call(cinterpreter& ip, callargs& args)
{
	database* dbc = nullptr;
	std::string name;
	if (const int64_t rc = procedure_target(args, dbc, name))
		return rc;
	std::unique_ptr<database::procedure> proc(dbc->new_procedure(cstring(name.c_str())));
	std::unique_ptr<database::columns> cols(dbc->new_columns());
	if (!proc || !cols)
		return -108;
	if (!cols->scan(cstring(name.c_str()), cstring()))
		return 3;
	callslots slots;
	clist_iterator<column_desc> it(&cols->descs);
	for (column_desc* d = it.first(); d; d = it.next()) {
		if (d->col_type != param_in && d->col_type != param_out && d->col_type != param_inout &&
			d->col_type != param_return)
			continue;
		const auto kind = static_cast<param_type>(d->col_type);
		if (kind == param_return && args.value(2) == 0)
			return 4;
		// A number the arguments cannot hold reads as a missing argument.
		const int arg = kind == param_return ? 2
			: d->position > 0 && d->position < 1000000 ? static_cast<int>(d->position) + 2
													   : -1;
		add_slot(slots, kind, d->data_type, static_cast<int>(d->position), arg, d->is_bigint());
	}
	return run_procedure(ip, args, *proc, slots, false);
}

// The value type of a script type code (1 int, 2 float, 3 text); 0 unknown.
int type_of(int64_t code)
{
	switch (code) {
	case 1:
		return bind_type_long;
	case 2:
		return bind_type_double;
	case 3:
		return bind_type_str;
	default:
		return 0;
	}
}

// Parameters as the script describes them: return type, count n, then n
// groups (value, kind, type).
int64_t SQL_calln(cinterpreter& ip, callargs& args)
{
	database* dbc = nullptr;
	std::string name;
	if (const int64_t rc = procedure_target(args, dbc, name))
		return rc;
	const int64_t n = args.integer(4, 0);
	// The count the script announces must be backed by its arguments.
	if (args.count() < 5 || n < 0 || args.count() < 5 + 3 * n)
		return kParameterMissingErr;
	std::unique_ptr<database::procedure> proc(dbc->new_procedure(cstring(name.c_str())));
	if (!proc)
		return -108;
	callslots slots;
	int number = 1;
	if (args.value(2) != 0) {
		const int type = type_of(args.integer(3, 0));
		if (!type)
			return 6;
		add_slot(slots, param_return, type, number++, 2, false);
	}
	for (int64_t k = 0; k < n; ++k) {
		const int first = static_cast<int>(5 + 3 * k);
		const int64_t kind = args.integer(first + 1);
		if (kind < 1 || kind > 3)
			return 7;
		const int type = type_of(args.integer(first + 2));
		if (!type)
			return 6;
		// Undescribed integer inputs go as the integer type while they fit it.
		const bool big = kind == param_in && type == bind_type_long &&
			(args.integer(first) < INT32_MIN || args.integer(first) > INT32_MAX);
		add_slot(slots, static_cast<param_type>(kind), type, number++, first, big);
	}
	return run_procedure(ip, args, *proc, slots, true);
}

// --- publishing server ---

database* server_arg(const callargs& args)
{
	database* dbc = connection_arg(args, 0);
	return dbc && dbc->get_type() == SOAP ? dbc : nullptr;
}

// The message text fetched last (empty until a server answers one).
std::string& last_message()
{
	static std::string stMessage;
	return stMessage;
}

int64_t SOAP_connection(cinterpreter& ip, callargs&)
{
	database* dbc = current_pool().dbc();
	return dbc && dbc->get_type() == SOAP ? connection_handle(ip, dbc) : 0;
}

int64_t SOAP_login(cinterpreter& ip, callargs& args) { return open_connection(ip, args, SOAP, no_unicode); }
int64_t SOAP_logout(cinterpreter& ip, callargs& args) { return close_script_connection(ip, args, true); }

// A query whose command starts with prefix + method + " ".
int64_t server_query(cinterpreter& ip, callargs& args, const char* prefix)
{
	database* dbc = server_arg(args);
	std::string method;
	if (!dbc || !args.text(1, method) || method.empty())
		return 0;
	const int64_t h = new_script_query(ip, dbc);
	if (auto* s = static_cast<scquery*>(ip.space().tracked(h, kQuery))) {
		s->q->send((std::string(prefix) + method + " ").c_str(), false);
		if (std::string(prefix) == "call ")
			s->q->soap_method = cstring(method.c_str());
	}
	return h;
}

int64_t SOAP_call(cinterpreter& ip, callargs& args) { return server_query(ip, args, "call "); }
int64_t SOAP_getlist(cinterpreter& ip, callargs& args) { return server_query(ip, args, "getlist "); }

int64_t SOAP_setlanguage(cinterpreter&, callargs& args)
{
	database* dbc = server_arg(args);
	std::string lang;
	if (!dbc || !args.text(1, lang))
		return -1;
	database::query* q = dbc->new_query();
	if (!q)
		return -1;
	long long answer = -1;
	q->send(("setLanguage " + lang).c_str(), false);
	*q >> answer;
	const bool ok = q->execute(0, true) && q->fetch();
	delete q;
	return ok ? answer : -1;
}

int64_t SOAP_getmessage(cinterpreter& ip, callargs& args)
{
	if (database* dbc = server_arg(args)) {
		database::query* q = dbc->new_query();
		cstring text;
		if (q) {
			q->send(("getMessage " + std::to_string(args.integer(1, 0))).c_str(), false);
			*q >> text;
			if (q->execute(0, true) && q->fetch())
				last_message() = std::string(text);
			delete q;
		}
	}
	return ip.own_result(args, last_message());
}

int64_t SOAP_upload(cinterpreter& ip, callargs& args)
{
	database* dbc = server_arg(args);
	if (!dbc)
		return rowcodes::kNoDatabase;
	int64_t length = args.integer(2);
	const std::string id = args.str(3);
	const std::string given = args.str(5);
	const cstring mimetype(given.empty() ? (length < 0 ? "" : "text/plain") : given.c_str());
	const cstring description(args.str(6).c_str());
	if (args.value(1) && length < 0) {
		cfile fi(cstring(args.str(1).c_str()));
		return dbc->upload(fi, cstring(id.c_str()), mimetype, description, order()) ? 0 : 1;
	}
	const std::string name = args.str(4);
	if (name.empty())
		return kParameterMissingErr;
	// The bytes come from the script's memory as far as they reach; a text
	// object gives its text.
	std::string bytes;
	if (args.value(1)) {
		if (length == 0) {
			args.text(1, bytes);
		} else if (length > 0) {
			const int64_t room = ip.space().room(args.value(1));
			if (room > 0) {
				const size_t n = static_cast<size_t>(length < room ? length : room);
				const unsigned char* p = ip.space().resolve(args.value(1), n);
				bytes.assign(reinterpret_cast<const char*>(p), n);
			} else {
				args.text(1, bytes);
				if (bytes.size() > static_cast<size_t>(length))
					bytes.resize(static_cast<size_t>(length));
			}
		}
	}
	return dbc->upload(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<UInt32>(bytes.size()),
		cstring(id.c_str()), cstring(name.c_str()), mimetype, description, order()) ? 0 : 1;
}

// --- folder uploads ---

constexpr int64_t kNotAFolder = -120;

// The progress target of folder uploads: it knows the entry on its way and
// lets every transfer go on.
class upload_service : public service {
public:
	cstring fn;
	SInt32 progress(void*, void*) { return 0; }
};

// The entries of a folder, as it lists them (full paths).
std::vector<cfile> entries_of(const cfile& folder)
{
	StringList list;
	folder.directory_contents(list);
	std::vector<cfile> entries;
	for (cstring* e = list.first(); e; e = list.next())
		entries.emplace_back(*e);
	list.clear(true);
	return entries;
}

// The common frame of the folder walks: nothing once result is set; entries
// whose name begins with "." are passed over; each other entry goes to visit
// with the walk's progress target, and a false answer (a failed upload) sets
// result to -1 and ends the walk of this folder.
template <class Visit>
void walk_entries(const cfile& folder, int64_t& result, Visit visit)
{
	if (result != 0)
		return;
	upload_service target;
	for (cfile& entry : entries_of(folder)) {
		const cstring name = entry.name();
		if (name.compare(0, 1, ".") == 0)
			continue;
		if (!visit(entry, name, target)) {
			result = -1;
			return;
		}
	}
}

// The metadata walk: files are uploaded under prefix + name; the folder
// "actions" holds stored scripts, which the server keeps in plain text.
void upload_metadata_folder(database* dbc, const cfile& folder, const cstring& prefix, int64_t& result,
	bool decipher)
{
	walk_entries(folder, result, [&](cfile& entry, const cstring& name, upload_service& target) {
		target.fn = name;
		if (entry.is_folder()) {
			if (name == "actions")
				upload_metadata_folder(dbc, entry, prefix + "actions/", result, true);
			return true;
		}
		if (name == "pageitems.xml")
			return true;
		const order progress(&target, &upload_service::progress);
		if (!decipher)
			return dbc->upload(entry, prefix + name, cstring(), cstring(), progress);
		cstring text;
		textcipher::decrypt_script(text, entry.fullpath(), nullptr);
		return dbc->upload(reinterpret_cast<unsigned char*>(text.data()), static_cast<UInt32>(text.size()),
			prefix + name, entry.shortname('.'), cstring("text/plain"), cstring(), progress);
	});
}

// The tree walk: every file below folder under prefix + its relative path.
void upload_tree(database* dbc, const cfile& folder, const cstring& prefix, int64_t& result)
{
	walk_entries(folder, result, [&](cfile& entry, const cstring& name, upload_service& target) {
		if (entry.is_folder()) {
			upload_tree(dbc, entry, prefix + name + "/", result);
			return true;
		}
		target.fn = name;
		return dbc->upload(entry, prefix + name, cstring(), cstring(), order(&target, &upload_service::progress));
	});
}

// 0 when folder is a folder, else its code.
int64_t folder_state(const cfile& folder)
{
	if (!folder.exists())
		return kFileNotFound;
	return folder.is_folder() ? 0 : kNotAFolder;
}

// The frame of the three rows: the connection and the folder checked, then
// walk with them. 400 without a server connection, 1115 without a folder.
template <class Walk>
int64_t folder_upload(callargs& args, Walk walk)
{
	database* dbc = server_arg(args);
	if (!dbc)
		return rowcodes::kNoDatabase;
	const std::string path = args.str(1);
	if (path.empty())
		return kParameterMissingErr;
	return walk(dbc, cfile(cstring(path.c_str())));
}

int64_t SOAP_upload_metadata(cinterpreter&, callargs& args)
{
	return folder_upload(args, [](database* dbc, const cfile& folder) {
		int64_t result = folder_state(folder);
		if (result == 0)
			upload_metadata_folder(dbc, folder, cstring(), result, false);
		return result;
	});
}

int64_t SOAP_upload_pageitems(cinterpreter&, callargs& args)
{
	return folder_upload(args, [](database* dbc, const cfile& folder) -> int64_t {
		cfile list(folder.fullpath() + cfile::delimiter + "pageitems.xml");
		if (!dbc->upload(list, cstring("pageitems.xml"), cstring(), cstring(), order()))
			return -1;
		const cfile items(folder.fullpath() + cfile::delimiter + "pageitems");
		int64_t result = folder_state(items);
		if (result == 0)
			upload_tree(dbc, items, cstring("pageitems/"), result);
		return result;
	});
}

int64_t SOAP_upload_folder(cinterpreter&, callargs& args)
{
	// The prefix is the third argument when one is given, even an empty one.
	const bool given = args.count() > 2;
	const cstring named(args.str(2).c_str());
	return folder_upload(args, [&](database* dbc, const cfile& folder) {
		int64_t result = folder_state(folder);
		if (result == 0)
			upload_tree(dbc, folder, (given ? named : folder.name()) + "/", result);
		return result;
	});
}

// The downloaded data is a memory entry of the run of exactly its length
// (text keeps its terminator), so reads stop at its end; free releases it,
// else the end of the run.
int64_t SOAP_download(cinterpreter& ip, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	const std::string id = args.str(1);
	if (args.count() < 4 || !dbc || id.empty())
		return 0;
	char* data = nullptr;
	SInt32 len = 0;
	bool isString = false;
	if (!dbc->download(cstring(id.c_str()), data, len, isString, order())) {
		delete[] data;
		return 0;
	}
	const size_t size = static_cast<size_t>(len) + (isString || len == 0 ? 1 : 0);
	const int64_t h = ip.space().alloc(size);
	if (h && len > 0)
		std::memcpy(ip.space().resolve(h, static_cast<size_t>(len)), data, static_cast<size_t>(len));
	delete[] data;
	if (!h)
		return 0;
	ip.alloc(kDeleteArrayData, reinterpret_cast<void*>(static_cast<uintptr_t>(h)), nullptr);
	if (args.value(2))
		args.put_int(2, len);
	if (args.value(3))
		args.put_int(3, isString ? 1 : 0);
	return h;
}

// A four-character code, the first character in the highest byte.
SInt32 four_char_code(const std::string& text)
{
	uint32_t code = 0;
	for (size_t i = 0; i < 4; ++i)
		code |= static_cast<uint32_t>(i < text.size() ? static_cast<unsigned char>(text[i]) : 0) << (24 - 8 * i);
	return static_cast<SInt32>(code);
}

int64_t SOAP_download_tofile(cinterpreter&, callargs& args)
{
	database* dbc = connection_arg(args, 0);
	const std::string id = args.str(1);
	const std::string folder = args.str(2);
	if (!dbc || id.empty() || folder.empty())
		return kParameterMissingErr;
	cfile fi{cstring(folder.c_str())};
	const std::string name = args.str(3);
	const cstring newName(name.empty() ? "" : ("*vuh73_rexgihh" + name).c_str());
	return dbc->download(cstring(id.c_str()), fi, newName, four_char_code(args.str(4)), four_char_code(args.str(5)),
		order()) ? 0 : 1;
}

}  // namespace

#include "builtin_table_sqlrows.inc"
#include "builtin_table_sqlrows_server.inc"

}  // namespace script
