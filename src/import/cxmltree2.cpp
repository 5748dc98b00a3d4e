#include "import/cxmltree2.h"

#include "base/cfile.h"
#include "import/definition.h"
#include "xml/cxml.h"
#include "xmldb/cxmls.h"

namespace {

// The cache of read descriptions, in the order they were made; it owns them.
std::vector<std::unique_ptr<cxmltree2::definition>>& definitions()
{
	static std::vector<std::unique_ptr<cxmltree2::definition>> stDefinitions;
	return stDefinitions;
}

// load_definition and find_definition: the cached definition whose key
// (path or data path) is given and whose description is the file that key
// names in pool (a relative one names a file of each data folder),
// revalidated, else a new one.
cxmltree2::definition* cached(const cstring& key, bool byDest, const datapool& pool, cxmls* treeBuffer,
	cxmlindex* indexlist, cxmlentities* entities)
{
	auto& defs = definitions();
	cxmltree2::definition* result = nullptr;
	for (auto it = defs.begin(); it != defs.end(); ++it) {
		cxmltree2::definition* d = it->get();
		if ((byDest ? d->get_dest() : d->get_path()) != key ||
			cfile(pool.path(d->desc_file())).fullpath() != d->read_file())
			continue;
		if (d->revalidate())
			result = d;
		else {
			if (treeBuffer)
				treeBuffer->remove_tree(d->read_file(), nullptr);
			defs.erase(it);
		}
		break;
	}
	if (!result) {
		defs.emplace_back(cxmltree2::definition::factory(key, pool, treeBuffer, indexlist, entities,
			byDest ? cxmltree2::definition::kOld : cxmltree2::definition::kNew));
		result = defs.back().get();
	}
	return result->is_valid() ? result : nullptr;
}

}  // namespace

void repaint() {}

cxmltree2::definition* cxmltree2::load_definition(const cstring& path, const datapool& pool, cxmls* treeBuffer,
	cxmlindex* indexlist, cxmlentities* entities)
{
	return cached(path, false, pool, treeBuffer, indexlist, entities);
}

cxmltree2::definition* cxmltree2::find_definition(const cstring& path, const datapool& pool, cxmls* treeBuffer,
	cxmlindex* indexlist, cxmlentities* entities)
{
	return cached(path, true, pool, treeBuffer, indexlist, entities);
}

cxml* cxmltree2::import(const cstring&, const datapool&, cxmls*, cxmlindex*, cxmlentities*, const cstring&, SInt32,
	SInt32)
{
	return nullptr;
}

bool cxmltree2::is_data_available(const cstring& path, const datapool& pool, cxmls* treeBuffer,
	cxmlindex* indexlist, cxmlentities* entities)
{
	definition* d = find_definition(path, pool, treeBuffer, indexlist, entities);
	return d && d->is_data_available(-1, -1);
}

void cxmltree2::clear_cache() { definitions().clear(); }

size_t cxmltree2::cache_size() { return definitions().size(); }

// --- the tree of a data file ---

cxmltree2::cxmltree2(const cstring& path, const datapool& pool, bool autocommit, cxmls* treebuffer,
	cxmlindex* theIndexlist, cxmlentities* entities)
	: cxmltree(path, pool, autocommit, treebuffer, theIndexlist, entities, nullptr, cxml::kParserDefault), fPool(pool)
{
}

cxmltree2::definition* cxmltree2::find_def()
{
	return find_definition(xml_path, fPool, fTreeBuffer, indexlist, fEntities);
}

bool cxmltree2::is_data_available()
{
	definition* d = find_def();
	return d && d->is_data_available(-1, -1);
}

datetime cxmltree2::get_data_mtime()
{
	definition* d = find_def();
	return d ? d->get_data_mtime(-1, -1) : datetime::now(shortDateTime);
}

datetime cxmltree2::get_definition_mtime()
{
	definition* d = find_def();
	return d ? d->get_mtime() : datetime::now(shortDateTime);
}

cxml* cxmltree2::import() { return import(xml_path, fPool, fTreeBuffer, indexlist, fEntities, xml_path, -1, -1); }

XMLNode* cxmltree2::parse(cstring& errString)
{
	if (!is_data_available())
		return cxmltree::parse(errString);
	const datetime dataTime = get_data_mtime(), descTime = get_definition_mtime();
	const cfile file(xml_path);
	// A parsed document of the file that is not older than both times.
	if (fTreeBuffer) {
		for (cxml* doc = fTreeBuffer->first(); doc; doc = fTreeBuffer->next())
			if (cfile(doc->fPath).fullpath() == file.fullpath()) {
				if (doc->root && doc->fParsetime >= dataTime && doc->fParsetime >= descTime)
					return cxmltree::parse(errString);
				fTreeBuffer->remove_tree(file.fullpath(), nullptr);
				break;
			}
	}
	if (file.exists() && !file.is_folder()) {
		const datetime m = file.get_date(cfile::modified);
		if (m >= dataTime && m >= descTime) {
			cstring fresh;
			return cxmltree::parse(fresh);
		}
	}
	if (cxml* doc = import()) {
		// No import of this program makes a document; one would be kept by
		// the tree cache.
		if (fTreeBuffer) {
			fTreeBuffer->remove_tree(file.fullpath(), nullptr);
			fTreeBuffer->insert(doc);
		} else
			delete doc;
	}
	return cxmltree::parse(errString);
}
