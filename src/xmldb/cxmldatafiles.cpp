// The description files of an XML data folder as the statement engine reads
// them: the data-file list (datafiles.xml) and the entity definitions
// (xentities.xml). The index definitions are in cxmlindex.cpp.

#include "xmldb/cxmldatafiles.h"

#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmltree.h"

// Turns the data-file list and the entity definitions into list objects by running select
// statements on a cxmltree. Each select goes through a helper that fills the caller's variables
// and then calls back once per row, so the callbacks take no arguments. File names found in
// entities are resolved against the data-file list, which is read on demand when the pool has
// none. Both loaders clear the target list before reading, so a failure part way leaves it empty
// or partly filled.
cxmldatafile::cxmldatafile(SInt32 iid, SInt32 ienabled, const cstring& ipath, const cstring& ialias,
	const cstring& idescription, const cstring& iserviceDescFile, SInt32 iserviceId, SInt32 isourceId)
	: id(iid), path(ipath), alias(ialias), description(idescription), enabled(ienabled > 0),
	  serviceDescFile(iserviceDescFile), serviceId(iserviceId), sourceId(isourceId), mtime(datetime::zero())
{
}

namespace {

// Runs the statement on engine with its result columns bound to outs, and
// calls row for every row fetched; false when it does not execute.
template <typename Row, typename... Out>
bool each_row(cxmltree& engine, const char* statement, Row row, Out&... outs)
{
	// Columns bind by position: outs must stand in the order of the select list.
	engine.send(statement);
	(engine >> ... >> outs);
	if (!engine.execute(true))
		return false;
	while (engine.fetch())
		row();
	// A statement that runs but yields no rows also ends here, with true.
	return true;
}

}  // namespace

int cxmldatafile::load_all(datapool pool, cxmldatafiles* dfs)
{
	if (!dfs)
		return 1;
	dfs->clear(true);
	// No data-file list is handed to this engine, unlike in load_entities, since that list is what
	// is being built.
	cxmltree engine("datafiles.xml", pool, false, nullptr, nullptr, nullptr, nullptr, cxml::kParserDefault);
	SInt32 fid = 0;
	cstring fpath;
	cstring falias;
	// The where clause has already dropped rows with enabled 0, so the constructor gets a fixed 1;
	// a row holding -1 therefore counts as enabled too.
	const bool executed = each_row(
		engine, "select id, path, alias node datafiles.datafile where id > 0 and enabled != 0",
		[&] { dfs->insert(new cxmldatafile(fid, 1, fpath, falias, cstring(), cstring(), -1, -1)); }, fid, fpath,
		falias);
	return executed ? 0 : 1;
}

cstring cxmldatafile::query_path(cxmldatafiles* datafiles, const cstring& basePath, const cstring& name,
	cxmltree* target, bool* isAlias)
{
	if (cfile::is_complete(name))
		return name;
	cstring taken = name;
	bool aliased = false;
	if (datafiles && name.FirstChar() == '$') {
		const std::string rest = static_cast<const std::string&>(name).substr(1);
		clist_iterator<cxmldatafile> it(datafiles);
		for (cxmldatafile* e = it.first(); e; e = it.next()) {
			// The alias must equal everything after the '$': "$main" finds the entry main,
			// "$main/a.xml" does not. A name without a match keeps its '$' and is joined to
			// basePath as it stands.
			if (!e->enabled || static_cast<const std::string&>(e->alias) != rest)
				continue;
			taken = e->path;
			aliased = true;
			if (target)
				target->onOpen = e->onOpen;
			// Only ever set to true, so the caller has to initialise it to false.
			if (isAlias)
				*isAlias = true;
			// With duplicate aliases the first enabled entry wins.
			break;
		}
	}
	// The name itself was found not complete above.
	if (aliased && cfile::is_complete(taken))
		return cfile(taken).fullpath();
	if (!basePath.empty())
		return datapool::joined_path(basePath, taken);
	return taken;
}

// --- entity definitions ---

namespace {

// The file an entity applies to, worked out from the file name as written.
class entity_paths {
public:
	explicit entity_paths(const datapool& pool) : fPool(pool) {}
	~entity_paths() { fOwn.clear(true); }

	cstring calcpath(const cstring& alias)
	{
		if (alias.empty() || !fPool.xmled())
			return alias;
		cxmldatafiles* list = fPool.datafiles();
		if (!list) {
			// The pool has no list of its own: one is read once for this load.
			if (!fLoaded) {
				// fLoaded is set whatever load_all returns, so a failed read is not repeated for
				// each further entity.
				cxmldatafile::load_all(fPool, &fOwn);
				fLoaded = true;
			}
			list = &fOwn;
		}
		cstring path = cxmldatafile::query_path(list, fPool.xml(), alias, nullptr, nullptr);
		if (path != alias)
			clogfile::write("Entity '%s' points to '%s'\n", alias.c_str(), path.c_str());
		return path;
	}

private:
	datapool fPool;
	cxmldatafiles fOwn;
	bool fLoaded = false;
};

// The result is the word's position counted from 1, so "tick" gives 4 and an unknown word -1.
// Reordering the words changes the numbers, and a new word needs the loop bound raised.
SInt32 dummy_type_of(const cstring& word)
{
	static const char* const kWords[] = {"lineno", "nodecounter", "dummycounter", "tick", "now"};
	for (SInt32 i = 0; i < 5; ++i) {
		if (static_cast<const std::string&>(word) == kWords[i])
			return i + 1;
	}
	return -1;
}

}  // namespace

void calc_entity_path(cxmlentity& entity, const datapool& pool)
{
	// The helper lives for this one call, so a pool without its own list has datafiles.xml read
	// again each time; load_entities shares one helper across all its entities.
	if (!entity.alias.empty())
		entity.set_path(entity_paths(pool).calcpath(entity.alias));
}

bool load_entities(cxmlentities& list, datapool pool, const cstring& name)
{
	// Refused before the clear, so the caller's list is still intact in this case. A pool without
	// a connection passes; one with a connection must be soaped.
	if (!pool.defined() || (pool.dbc() && !pool.soaped()))
		return false;
	list.clear(true);
	clogfile::write("# reading entities file '%s%c%s'\n", pool.xml().c_str(), cfile::delimiter, name.c_str());

	cxmltree engine(name, pool, false, nullptr, nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	if (!engine.execute(true) || !engine.root)
		return false;
	XMLNode* top = engine.root;
	entity_paths paths(pool);

	// Replacements, prepared replacements and column types share one form.
	struct simple_kind {
		const char* node;
		const char* statement;
		cxmlentity::type kind;
	};
	static const simple_kind kSimple[] = {
		{"entity", "select search, replace, file node entities.entity", cxmlentity::replacer},
		{"prereplace", "select search, replace, file node entities.prereplace", cxmlentity::prereplacer},
		{"typedef", "select attr, type, file node entities.typedef", cxmlentity::coltype},
	};
	for (const simple_kind& k : kSimple) {
		// A kind that is absent from the file is skipped and does not fail the load.
		if (!top->find_subnode(k.node))
			continue;
		cstring a;
		cstring b;
		cstring file;
		const auto add = [&] {
			cxmlentity* e = new cxmlentity(k.kind, a, b, file);
			e->set_path(paths.calcpath(file));
			list.insert(e);
		};
		if (!each_row(engine, k.statement, add, a, b, file))
			return false;
	}

	if (top->find_subnode("placeholderrel")) {
		SInt32 plid = 0;
		cstring search;
		cstring replace;
		const auto add = [&] { list.insert(new cxmlentity(cxmlentity::placeholderreltype, plid, search, replace)); };
		if (!each_row(engine, "select plid, search, replace node entities.placeholderrel where enabled>0", add, plid,
				search, replace))
			return false;
	}

	if (top->find_subnode("dummy")) {
		cstring file;
		cstring attr;
		cstring dname;
		cstring word;
		SInt32 writable = 0;
		const auto add = [&] {
			// An unknown word is still inserted, with type -1 and its text kept.
			cxmlentity* e = new cxmlentity(cxmlentity::dummy, dummy_type_of(word), file, attr, dname, word,
				static_cast<int>(writable));
			e->set_path(paths.calcpath(file));
			list.insert(e);
		};
		if (!each_row(engine, "select file, attr, name, type, writable node entities.dummy", add, file, attr, dname,
				word, writable))
			return false;
	}

	if (top->find_subnode("classmap")) {
		SInt32 cid = 0;
		std::vector<SInt32> ids;
		// The ids are collected first because the loop below sends another statement on the same
		// engine, so this select has to be fetched to its end before that. An id that occurs twice
		// yields two entities.
		if (!each_row(engine, "select id node entities.classmap", [&] { ids.push_back(cid); }, cid))
			return false;
		for (SInt32 classId : ids) {
			cxmlentity* e = new cxmlentity(classId, cxmlentity::classmap);
			engine.send("select id node entities.classmap where id = ? node map");
			engine << classId;
			SInt32 mapped = 0;
			engine >> mapped;
			if (!engine.execute(true)) {
				// Not yet in the list, so the entity has to be freed here.
				delete e;
				return false;
			}
			while (engine.fetch())
				e->insert_classid(mapped);
			list.insert(e);
		}
	}
	return true;
}
