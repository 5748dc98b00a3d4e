/*
 * Fetches stored statement texts from the server, and takes apart or fills in such texts. The
 * ps_get_ functions build a "call statement load:" command and leave the sending to
 * fetch_statement, which answers 0 or a linkcodes value. For reading,
 * PSContext::create_from_statement cuts out the bracketed parameter list and get_nth_parameter
 * walks it with skip_parameter. A value that is a key in angle brackets stays unresolved in the
 * context until it is asked for with a frame. quote_value and apply_pairs work on text alone and
 * need no connection.
 */
#include "placeholders/pscontext.h"

#include <memory>

#include "db/database.h"
#include "db/query.h"
#include "placeholders/linkcodes.h"
#include "services/syncservice.h"

namespace placeholder {

// Has its special meaning only as the key of the first pair, where statement_of tests for it;
// apply_pairs treats it like any other key.
const cstring stDirectStatement("direct");

namespace {


// Sends command on connection and keeps the text of the last row in out.
long fetch_statement(database* connection, const cstring& command, cstring& out)
{
	if (!connection || connection->get_subtype() <= 3)
		return linkcodes::kNoDatabaseErr;
	std::unique_ptr<database::query> q(connection->new_query());
	if (!q)
		return linkcodes::kOutOfMemErr;
	// Bound to the query before execute; each fetch refills it, so after the loop it holds the
	// last row.
	cstring row;
	q->send(command);
	*q >> row;
	if (!q->execute())
		return linkcodes::kSqlExecErr;
	bool any = false;
	while (q->fetch())
		any = true;
	if (!any)
		return linkcodes::kNoDataFoundErr;
	// The only write to out: on a failure the caller's text stays as it was.
	out = row;
	return 0;
}

// A char buffer and a string list ask for the same word. kString has none, so its request ends in
// "#get#" with nothing behind it.
const char* result_kind_word(script::alloc_type type)
{
	switch (type) {
	case script::kDeleteArrayData:
	case script::kCLStringList:
		return "stringlist";
	case script::kProductList:
		return "productlist";
	case script::kIdTypeList:
		return "recordidlist";
	default:
		return "";
	}
}

}  // namespace

// Commas inside the opening quote or bracket do not count. For "'a,b',c" from 0 the quote at 4
// clears closing and the comma at 5 is the answer. Once closed, a later quote in the same
// parameter opens nothing again.
long skip_parameter(const cstring& in, long from)
{
	const long n = static_cast<long>(in.size());
	char closing = 0;
	long i = from;
	if (from >= 0 && from < n) {
		if (in[static_cast<size_t>(from)] == '\'')
			closing = '\'';
		else if (in[static_cast<size_t>(from)] == '<')
			closing = '>';
		if (closing)
			++i;
	}
	bool escaped = false;
	for (; i < n; ++i) {
		const char c = in[static_cast<size_t>(i)];
		if (c == '\\') {
			escaped = true;
			continue;
		}
		if (!escaped) {
			if (c == ',' && !closing)
				return i;
			if (closing && c == closing)
				closing = 0;
		}
		escaped = false;
	}
	return n;
}

// Each round steps over one parameter and its comma: in "a,b" parameter 1 starts at 2 and stops at
// 3. Past the last parameter start stays at the size, so start equals stop and the answer is
// empty.
cstring get_nth_parameter(const cstring& s, long n)
{
	const long size = static_cast<long>(s.size());
	long start = 0;
	for (long k = 0; k < n; ++k) {
		start = skip_parameter(s, start);
		if (start < size)
			++start;
	}
	const long stop = skip_parameter(s, start);
	if (start >= stop)
		return cstring();
	cstring p(s.substr(static_cast<size_t>(start), static_cast<size_t>(stop - start)));
	if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'')
		p = cstring(p.substr(1, p.size() - 2));
	return p;
}

PSContext* PSContext::create_from_statement(const cstring& statement)
{
	const size_t colon = statement.rfind(':');
	const size_t decl = colon == std::string::npos ? std::string::npos : colon + 1;
	bool isLoad = false;
	long id = 0;
	if (decl != std::string::npos && decl > 0) {
		const cstring declaration(statement.substr(decl));
		if (declaration.get_token(0, '#') == "placeholder" && declaration.get_token(2, '#') == "get") {
			isLoad = true;
			id = static_cast<long>(static_cast<SInt64>(declaration.get_token(1, '#')));
		}
	}
	cstring params;
	const size_t open = statement.find('[');
	// The length leaves out the "]:" before the declaration. In "x[1,2]:placeholder#7#get" open is
	// 1 and decl is 7, so 3 characters from 2 give "1,2". The test decl >= open + 3 keeps the
	// unsigned length from wrapping below zero.
	if (open != std::string::npos && decl != std::string::npos && decl >= open + 3)
		params = cstring(statement.substr(open + 1, decl - 2 - (open + 1)));
	if (!isLoad)
		return new PSContext(0, cstring(), cstring(), cstring(), cstring());
	// The constructor takes language, country, assortment and well, which stand at 10, 9, 8 and
	// 11, counted from 0. A parameter the list lacks becomes an empty value.
	return new PSContext(id, get_nth_parameter(params, 10), get_nth_parameter(params, 9),
		get_nth_parameter(params, 8), get_nth_parameter(params, 11));
}

cstring PSContext::debug() const
{
	return cstring("id=[") + cstring(static_cast<SInt64>(scriptId)) + "],assortment=[" + assortment + "],country=[" +
		country + "],language=[" + language + "],well=[" + well + "]";
}

cstring process_for_frame(const cstring& value, const UIDRef& frameRef)
{
	// The size test comes first because front and back need a character to look at.
	if (value.size() < 2 || value.front() != '<' || value.back() != '>')
		return value;
	cstring resolved;
	bind_data_type typ;
	sync_service::get_key_value(nullptr, -1, -1, frameRef, cstring(value.substr(1, value.size() - 2)), resolved, typ);
	return resolved;
}

cstring PSContext::processAssortmentForFrame(const UIDRef& f) const { return process_for_frame(assortment, f); }
cstring PSContext::processCountryForFrame(const UIDRef& f) const { return process_for_frame(country, f); }
cstring PSContext::processLanguageForFrame(const UIDRef& f) const { return process_for_frame(language, f); }
cstring PSContext::processWellForFrame(const UIDRef& f) const { return process_for_frame(well, f); }

PSContext* PSContextList::find(long scriptId)
{
	// Contexts of statements that load no placeholder have id 0, so a search for 0 finds the first
	// of those.
	clist_iterator<PSContext> it(this);
	for (PSContext* c = it.first(); c; c = it.next())
		if (c->getScriptId() == scriptId)
			return c;
	return nullptr;
}

// Example: a'b\c becomes 'a\'b\\c'. An empty value becomes two quotes, so the statement still has
// a parameter in that place.
cstring quote_value(const cstring& value)
{
	std::string out = "'";
	for (char c : value) {
		if (c == '\\' || c == '\'')
			out += '\\';
		out += c;
	}
	out += '\'';
	return cstring(out);
}

void apply_pairs(cstring& statement, StringPairList* keyValues)
{
	if (!keyValues)
		return;
	clist_iterator<StringPair> it(keyValues);
	for (StringPair* p = it.first(); p; p = it.next())
		statement.replace_all(cstring("<") + p->getKey() + ">", quote_value(p->getValue()));
}

long ps_get_placeholder_statement(database* connection, long placeholderId, cstring& result, const cstring& purpose)
{
	// Tested before the id, so a missing connection is reported as such even when the id is 0 or
	// below.
	if (!connection || connection->get_subtype() <= 3)
		return linkcodes::kNoDatabaseErr;
	if (placeholderId <= 0)
		return -1;
	return fetch_statement(connection,
		cstring("call statement load:placeholder#") + cstring(static_cast<SInt64>(placeholderId)) + "#" + purpose,
		result);
}

long ps_get_placeholder_id_byname(database* connection, const cstring& placeholderName, long& result)
{
	result = -1;
	cstring text;
	const long r =
		fetch_statement(connection, cstring("call statement load:placeholder_id#") + placeholderName + "#get", text);
	// A failed request leaves result at -1, which no caller can take for a placeholder id above 0.
	if (r == 0)
		result = static_cast<long>(static_cast<SInt64>(text));
	return r;
}

long ps_get_table_loadstatement(database* connection, long tableInsertScriptId, cstring& result)
{
	return fetch_statement(connection,
		cstring("call statement load:table#") + cstring(static_cast<SInt64>(tableInsertScriptId)) + "#get", result);
}

long ps_get_dataprovider_loadstatement(database* connection, const cstring& dataproviderId, script::alloc_type type,
	cstring& result)
{
	return fetch_statement(connection,
		cstring("call statement load:dataprovider#") + dataproviderId + "#get#" + result_kind_word(type), result);
}

}  // namespace placeholder

