// statement: running stored statements for one record on databases, XML
// pools and stored functions.

#include "db/statement.h"

#include <memory>
#include <optional>
#include <string_view>

#include "base/clogfile.h"
#include "base/cscanner.h"
#include "base/datetime.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmltree.h"
#include "xmldb/keptengine.h"

namespace {

// The one result buffer of a run, chosen by the statement's result type.
// Text types write into the caller's value directly. The buffer points into
// itself: it is neither copied nor moved.
struct result_buffer {
	char ch = 0;
	short sh = 0;
	SInt32 l = 0;
	double d = 0.0;
	std::optional<datetime> dt;  // made for a date result only
	define_type held = define_type_ignore;  // the kind of the buffer defined
	const void* slot = nullptr;             // that buffer; null for the text types

	result_buffer() = default;
	result_buffer(const result_buffer&) = delete;
	result_buffer& operator=(const result_buffer&) = delete;

	// Defines the buffer on target; false for a type without a buffer.
	template <class Target>
	bool define(Target& target, define_type type, cstring& value)
	{
		switch (type) {
		case define_type_char:
			target >> ch;
			return hold(type, &ch);
		case define_type_str:
		case define_type_cstr:
			target >> value;
			return true;
		case define_type_short:
			target >> sh;
			return hold(type, &sh);
		case define_type_long:
		case define_type_longlong:
			target >> l;
			return hold(define_type_long, &l);
		case define_type_double:
			target >> d;
			return hold(type, &d);
		case define_type_date:
			dt.emplace();
			target >> *dt;
			return hold(type, &*dt);
		default:
			return false;
		}
	}

	bool hold(define_type type, const void* buffer)
	{
		held = type;
		slot = buffer;
		return true;
	}

	// The text of the last fetched row; text types are already in value.
	void convert(cstring& value, const signed char* infos) const
	{
		typed_value_text(held, false, slot, 0, infos ? static_cast<short>(*infos) : static_cast<short>(shortDateTime),
			value);
	}
};

// A file name from a stored XML statement: a plain name in the data folder
// or a data-file alias ("$name"); nothing with separators or "..".
bool safe_xml_file(const cstring& name)
{
	// One pass over the bytes: this runs for every statement. "." alone is
	// refused here, ".." anywhere below.
	const std::string_view n(name);
	if (n.empty() || n == ".")
		return false;
	for (size_t i = 0; i < n.size(); ++i) {
		const char c = n[i];
		// Small letters and every byte above them are none of the four.
		if (static_cast<unsigned char>(c) > '\\')
			continue;
		if (c == '/' || c == '\\' || c == ':' || (c == '.' && i + 1 < n.size() && n[i + 1] == '.'))
			return false;
	}
	return true;
}

bool check_xml_file(const statement& stmt)
{
	if (safe_xml_file(stmt.fXMLPath))
		return true;
	clogfile::write("# Statement %ld refused: its XML file name may not name a path\n", stmt.fID);
	return false;
}

// The answer of an XML run that does not go ahead: true with no XML
// statement, false for an unusable statement, a missing file name or one
// that names a path; none when the run goes ahead.
std::optional<bool> xml_run_refusal(const statement& stmt)
{
	if (stmt.fXMLGet.empty())
		return true;
	if (!stmt.okay || stmt.fXMLPath.empty() || !check_xml_file(stmt))
		return false;
	return std::nullopt;
}

// The engine of an XML statement's load: the one kept for the loads of the
// thread (see xmldb/keptengine.h).
class load_engine : public kept_engine {
public:
	load_engine(const cstring& path, const datapool& pool, cxmls* buffer, cxmlindex* index, cxmlentities* entities)
		: kept_engine(stKept, path, pool, buffer, index, entities, pool.datafiles())
	{
	}

private:
	static thread_local inline slot stKept;
};

}  // namespace

// --- execute ---

bool statement::sql_replace1(cstring& text)
{
	fSqlText = true;
	bool ok = replace1(text);
	fSqlText = false;
	return ok;
}

bool statement::execute(
	const datapool& pool, cstring& value, const idtype& record, signed char* infos, bool transaction)
{
	record_id = record;
	bool result = false;
	if (load_command(pool)) {
		switch (fStmtType) {
		case kSoap:
			// A publishing-server command needs a publishing-server
			// connection; no other connection is sent one.
			if (!pool.soap()) {
				clogfile::write("# Statement %ld refused: a publishing-server command needs a "
								"publishing-server connection\n",
					fID);
				break;
			}
			result = load(pool.dbc(), value, infos, transaction);
			break;
		case kSelect:
		case kCall:
			result = load(pool.dbc(), value, infos, transaction);
			break;
		case kUpdate:
			result = store(pool.dbc(), value, transaction);
			break;
		case kXMLGet:
			switch (fStmtXMLType) {
			case kSelect:
				result = load(pool, value, infos, transaction);
				break;
			case kUpdate:
			case kInsert:
			case kDelete:
			case kCommit:
				result = store(pool, value, transaction);
				break;
			default:
				break;
			}
			break;
		default:
			break;
		}
	}
	reset_locals();
	return result;
}

bool statement::execute(const datapool& pool, SInt32& value, const idtype& record, signed char*, bool transaction)
{
	record_id = record;
	bool result = false;
	if (load_command(pool) && fStmtType == kFunction)
		result = exec(pool.dbc(), value, transaction);
	reset_locals();
	return result;
}

void statement::reset_locals()
{
}

// --- database runs ---

std::unique_ptr<database::query> statement::open_query(database* dbc, cstring& text)
{
	if (!dbc)
		return nullptr;
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return nullptr;
	fLastCommand = text;
	clean_pragmavars(text, nullptr);
	if (!sql_replace1(text) || !bind1(text, q.get()))
		return nullptr;
	q->send(text);
	return q;
}

bool statement::send_xml(const cstring& text, cxmltree& tree)
{
	fLastCommand = text;
	// The template of the text is filled in where the engine takes the text
	// sent, without a substituted copy first.
	if (fits_xml_template(text)) {
		append_xml_template(tree.command_to_append());
		return true;
	}
	cstring substituted(text);
	if (!substitute_xml(substituted, tree))
		return false;
	tree.send(substituted);
	return true;
}

bool statement::load(database* dbc, cstring& value, signed char* infos, bool)
{
	value.clear();
	counter = 0;
	cstring text = cmd();
	if (text.empty())
		return true;
	std::unique_ptr<database::query> q = open_query(dbc, text);
	if (!q)
		return false;
	result_buffer buf;
	if (!buf.define(*q, fType, value))
		return false;
	bool ok = q->execute(0, true);
	if (ok) {
		more_defines(q.get());
		while (q->fetch())
			counter++;
		if (counter > 0)
			buf.convert(value, infos);
	}
	return ok;
}

bool statement::store(database* dbc, const cstring& value, bool)
{
	if (fCommand.empty())
		return true;
	cstring text = fCommand;
	std::unique_ptr<database::query> q = open_query(dbc, text);
	if (!q)
		return false;
	// The value is bound after every tag value.
	switch (fType) {
	case define_type_char:
		*q << (value.empty() ? '\0' : value[0]);
		break;
	case define_type_str:
	case define_type_cstr:
		*q << value;
		break;
	case define_type_short:
		*q << static_cast<short>(value);
		break;
	case define_type_long:
		*q << static_cast<SInt32>(value);
		break;
	case define_type_longlong:
		*q << static_cast<long long>(static_cast<SInt64>(value));
		break;
	case define_type_double:
		*q << static_cast<double>(value);
		break;
	case define_type_date:
		*q << datetime(value, shortDateTime);
		break;
	default:
		return false;
	}
	return q->execute(0, true);
}

bool statement::exec(database* dbc, SInt32& value, bool)
{
	if (!dbc || fFunction.empty())
		return false;
	// The name reaches the driver's call syntax: identifiers only.
	if (!safe_sql_name(fFunction)) {
		clogfile::write("# Statement %ld refused: the function name is no identifier\n", fID);
		return false;
	}
	std::unique_ptr<database::procedure> proc(dbc->new_procedure(fFunction));
	if (!proc)
		return false;
	fLastCommand = fCommand;
	cstring text = fCommand;
	clean_pragmavars(text, nullptr);
	if (!param1(text))
		return false;

	// text outlives the scanner, which reads it in place.
	cscanner sc(text, sql_keys, false, cscanner::sql, true, false, true, false);
	if (sc.yylex(true, false) != 1005)  // exec, execute
		return false;
	if (sc.yylex(true, false) != cscanner::ident_)
		return false;
	if (sc.yylex(true, false) == '(') {
		for (;;) {
			int token = sc.yylex(true, false);
			if (token == cscanner::integer_)
				proc->parameter(sc.yylong, 0);
			else if (token == cscanner::real_)
				proc->parameter(sc.yydouble, 0);
			else if (token == cscanner::string_)
				proc->parameter(sc.yytext, 0);
			else
				break;
			if (sc.yylex(true, false) != ',')
				break;
		}
	}
	proc->retval(&value);
	return proc->execute(true);
}

// --- XML runs ---

bool statement::load(const datapool& pool, cstring& value, signed char* infos, bool)
{
	value.clear();
	counter = 0;
	if (const std::optional<bool> refused = xml_run_refusal(*this))
		return *refused;
	// The statement's own file name, but on a server that asks for the
	// file's path.
	database* server = pool.soap();
	const bool asked = server && server->get_subtype() == SOAP_AEM;
	const cstring askedPath =
		asked ? cxmldatafile::query_path(pool.datafiles(), pool.xml(), fXMLPath, nullptr, nullptr) : cstring();
	load_engine engine(asked ? askedPath : fXMLPath, pool, treebuffer, xmlindex, entities);
	cxmltree& tree = engine.tree();
	if (!send_xml(fXMLGet, tree))
		return false;
	bool ok = tree.execute(true);
	if (!ok)
		return false;
	result_buffer buf;
	if (!buf.define(tree, fType, value))
		return true;
	more_defines(&tree);
	while (tree.fetch())
		counter++;
	if (counter > 0)
		buf.convert(value, infos);
	return true;
}

bool statement::store(const datapool& pool, const cstring&, bool)
{
	if (const std::optional<bool> refused = xml_run_refusal(*this))
		return *refused;
	cxmltree tree(fXMLPath, pool, false, treebuffer, xmlindex, entities, pool.datafiles(), cxml::kParserDefault);
	if (!send_xml(fXMLGet, tree))
		return false;
	if (!tree.execute(true))
		return false;
	tree.send("commit");
	return tree.execute(true);
}

// --- callers' runs ---

bool statement::substituted_text(const idtype& record, bool sql, cstring& out)
{
	out = cmd();
	record_id = record;
	return !out.empty() && (sql ? sql_replace1(out) : replace1(out));
}

bool statement::prepare(const idtype& record, database::query* q, cstring& out)
{
	return substituted_text(record, true, out) && bind1(out, q);
}

bool statement::prepare(const idtype& record, cxmltree* tree, cstring& out)
{
	return substituted_text(record, false, out) && bind1(out, tree);
}

bool statement::more_defines(database::query* q)
{
	return more_defines_order.execute(this, q) == 0;
}

bool statement::more_defines(cxmltree* tree)
{
	return more_defines_order.execute(this, tree) == 0;
}
