/*
 * Loads an XML folder's index definitions through a select statement and resolves each one's file
 * name to a full path as its entry is built.
 */
#include "xmldb/cxmlindex.h"

#include "base/cfile.h"
#include "base/clogfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmltree.h"

cxmlindex::entry::entry(const datapool& pool, const cstring& ialias, const cstring& inodePath, bool iunique)
	: alias(ialias), nodePath(inodePath), unique(iunique)
{
	calcpath(pool);
}

void cxmlindex::entry::calcpath(const datapool& pool)
{
	filePath = alias;
	if (alias.empty() || !pool.xmled())
		return;
	// With folder "/data", "a.xml" becomes "/data/a.xml"; the null target means an alias's onOpen
	// order is not handed on.
	filePath = cxmldatafile::query_path(pool.datafiles(), pool.xml(), alias, nullptr, nullptr);
	if (filePath != alias)
		clogfile::write("Index '%s' points to '%s'\n", alias.c_str(), filePath.c_str());
}

bool cxmlindex::load(datapool pool, const cstring& name)
{
	// Cleared before any return, so a skipped or failed load leaves no entries of an earlier
	// folder.
	clear();
	if (!pool.defined() || (pool.dbc() && !pool.soaped()))
		return true;
	clogfile::write("# reading index file '%s%c%s'\n", pool.xml().c_str(), cfile::delimiter, name.c_str());
	// Without a cache the engine parses the file itself and frees the tree on return.
	cxmltree engine(name, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	engine.send("select file, nodepath, unique node indicees.index where enabled = \"yes\"");
	cstring file;
	cstring nodepath;
	cstring unique;
	engine >> file >> nodepath >> unique;
	if (!engine.execute(true))
		return false;
	while (engine.fetch())
		fEntries.insert(new entry(pool, file, nodepath, unique == "yes"));
	return true;
}
