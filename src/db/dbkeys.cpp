#include "db/dbkeys.h"

#include "base/clogfile.h"
#include "db/database.h"
#include "db/query.h"

SInt32 dbkeys::ttts = 0;

dbkeys::dbkeys(database* connection) : connection(connection), ttt(ttts++) {}

dbkeys::~dbkeys()
{
	clear(false);
}

bool dbkeys::is_identifier_name(const cstring& name)
{
	size_t partStart = 0;
	int parts = 1;
	for (size_t i = 0; i < name.size(); i++) {
		char c = name[i];
		if (c == '.') {
			if (i == partStart || ++parts > 2)
				return false;
			partStart = i + 1;
			continue;
		}
		bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
		bool digit = c >= '0' && c <= '9';
		if (!alpha && !(digit && i > partStart))
			return false;
	}
	return partStart < name.size();
}

bool dbkeys::load(const cstring& table)
{
	if (!connection)
		return true;
	const bool isKeywords = this == &connection->keys;
	if (isKeywords) {
		static const char* const builtins[][2] = {
			{"ROWNUM", "and rownum < ?"},
			{"ROWNUM1", "and rownum = 1"},
			{"LIMIT", ""},
			{"LIMIT1", ""},
			{"TV_NOW", "TV_NOW"},
			{"CREATE_PAGEITEM", ""},
			{"CREATE_PLACEHOLDER", ""},
			{"LABEL", "label"},
			{"LATIN1", ""},
			{"TOP", ""},
			{"KEY", "key"},
			{"USER", "user"},
		};
		for (const auto& b : builtins)
			insert(new dbkey(b[0], b[1]));
	}
	// The table name becomes part of the statement text, so it must be a
	// plain name and nothing else.
	if (!is_identifier_name(table))
		return true;

	int mode = 0;
	connection->set_error_mode(false, mode);
	database::query* q = connection->new_query();
	if (q) {
		cstring k, v;
		q->append_command("select keyword, value from ");
		q->append_command(table);
		q->append_command(" where id > 0");
		if (q->execute(0, true)) {
			*q >> k >> v;
			while (q->fetch()) {
				dbkey* found = get(k);
				if (found) {
					clogfile::write("Key set : %s -> %s\n", k.c_str(), v.c_str());
					found->value = v;
				} else if (isKeywords) {
					cstring up = k.toupper();
					clogfile::write("Key found : %s -> %s\n", up.c_str(), v.c_str());
					insert(new dbkey(up, v));
				} else {
					clogfile::write("Entity found : %s -> %s\n", k.c_str(), v.c_str());
					insert(new dbkey(k, v));
				}
			}
		}
		delete q;
	}
	connection->set_error_mode(true, mode);
	return true;
}

dbkey* dbkeys::get(const cstring& key)
{
	if (!connection)
		return nullptr;
	cstring up = key.toupper();
	clist_iterator<dbkey> it(&connection->keys);
	for (dbkey* e = it.first(); e; e = it.next())
		if (e->key == up)
			return e;
	return nullptr;
}

cstring dbkeys::get_value(const cstring& key, const cstring& trailer)
{
	dbkey* e = get(key);
	if (e && !e->value.empty())
		return trailer + e->value;
	return cstring();
}
