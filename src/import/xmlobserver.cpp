/*
 * Decides, just before an engine parses an XML file, whether a cached document, the file on disk
 * or a fresh import supplies its content. onOpen tries them in that order and holds the first two
 * against three times: source data, description and data file. The engine's tree buffer is the
 * cache for all of this, and without one the engine stays unchanged.
 */
#include "import/xmlobserver.h"

#include <memory>
#include <vector>

#include "base/cfile.h"
#include "import/definition.h"
#include "xml/cxml.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace {

// The list owns its observers, so each must be created with new and not deleted by its maker.
std::vector<std::unique_ptr<xml_observer>>& observers()
{
	static std::vector<std::unique_ptr<xml_observer>> stObservers;
	return stObservers;
}

}  // namespace

xml_observer::xml_observer(cxmldatafile* theDf) : df(theDf) { observers().emplace_back(this); }

size_t xml_observer::count() { return observers().size(); }

SInt32 xml_observer::onOpen(void* dest, void*)
{
	auto* engine = static_cast<cxmltree*>(dest);
	// Without a tree cache the engine owns its parser: it is left alone.
	cxmls* cache = engine ? engine->fTreeBuffer : nullptr;
	if (!cache || !df)
		return 1;
	engine->parser = nullptr;
	const datapool pool = datapool::current();
	cxmltree2::definition* def =
		cxmltree2::load_definition(df->serviceDescFile, pool, cache, engine->indexlist, engine->fEntities);
	if (!def)
		return 1;
	const cstring full = cfile(engine->xml_path).fullpath();
	cxml* cached = nullptr;
	for (cxml* doc = cache->first(); doc; doc = cache->next())
		if (cfile(doc->fPath).fullpath() == full) {
			cached = doc;
			break;
		}
	SInt32 result = 1;
	// Without available data no age check runs, and a cached document is used however old it is.
	if (def->is_data_available(df->serviceId, df->sourceId)) {
		const datetime dataTime = def->get_data_mtime(df->serviceId, df->sourceId), descTime = def->get_mtime();
		auto current = [&](const datetime& t) { return t >= dataTime && t >= descTime && t >= df->mtime; };
		if (!(cached && cached->root && current(cached->fParsetime))) {
			// The outdated document has to leave the cache before an import inserts a new one for
			// the same path.
			if (cached)
				cache->remove_tree(full, nullptr);
			cached = nullptr;
			const cfile file(engine->xml_path);
			if (file.exists() && !file.is_folder() && current(file.get_date(cfile::modified)))
				result = 0;
			else if (cxml* doc = cxmltree2::import(engine->xml_path, pool, cache, engine->indexlist,
						 engine->fEntities, df->serviceDescFile, df->serviceId, df->sourceId)) {
				cache->insert(doc);
				cached = doc;
			}
		}
	}
	if (cached) {
		engine->parser = cached;
		result = 0;
	}
	return result;
}
