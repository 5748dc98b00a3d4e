#pragma once
// dbkey, dbkeys_internal and dbkeys: the two small name-to-text tables every
// connection reads from its data source at login (reached as database::dbkey
// and database::dbkeys).
//
// The keyword table (a connection's `keys`) maps words that differ between
// databases to the text this database uses; its names are stored in upper
// case and it starts with twelve built-in keywords. The entity table (a
// connection's `entities`) maps names that stand in stored texts for other
// texts; fetched text columns pass through database::replace_entities.
//
// Ownership: the entries are owned by the owning connection, which deletes
// them with clear(true) at logout and in its destructor; the table's own
// destructor only forgets them. The connection pointer is not owned.
//
// Failure: load never fails (a missing table leaves the built-ins, or nothing);
// lookups answer null or an empty text.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"

class database;

// One entry: a name and its text.
class dbkey {
public:
	cstring key;
	cstring value;

	dbkey(const cstring& key, const cstring& value) : key(key), value(value) {}
};

// The typed list of entries; clear(true) deletes them.
class dbkeys_internal : public typedlist<dbkey> {
};

class dbkeys : public dbkeys_internal {
public:
	// connection: the owning connection (not owned), may be null.
	explicit dbkeys(database* connection);
	dbkeys(const dbkeys&) = delete;
	dbkeys& operator=(const dbkeys&) = delete;
	// Forgets the entries; the owning connection deletes them.
	virtual ~dbkeys();

	// Fills the table from the database table named `table` (only a plain or
	// schema-qualified identifier is accepted as a name; anything else loads
	// nothing from the database). The keyword table first receives the
	// built-in keywords. Always true.
	virtual bool load(const cstring& table);
	// The keyword entry whose name equals key in upper case; null without a
	// connection or when there is none. Always searches the connection's
	// keyword table, also when called on the entity table.
	virtual dbkey* get(const cstring& key);
	// trailer followed by the value of get(key) when that is not empty;
	// otherwise empty.
	virtual cstring get_value(const cstring& key, const cstring& trailer);

	// True for an identifier (letters, digits and "_", not starting with a
	// digit), optionally preceded by a schema identifier and a dot.
	static bool is_identifier_name(const cstring& name);

	database* connection;  // not owned
	SInt32 ttt;            // instance number

	static SInt32 ttts;    // the next instance number
};
