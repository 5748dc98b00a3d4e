#include "services/datafilesservice.h"

#include <memory>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmldatafiles.h"
#include "xmldb/cxmlindex.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace {

bool stEnableShown = false;
bool stCreateShown = false;

// The pool's data-file list, entity and index paths worked out again after
// a data file moved; false for a pool that is not XML based.
bool change_coreservice_globales()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.xmlbased())
		return false;
	pool.set_datafiles(ICoreServiceUtils::get_xmldatafiles());
	if (cxmlentities* entities = ICoreServiceUtils::get_xmlentities()) {
		for (cxmlentity* e = entities->first(); e; e = entities->next())
			calc_entity_path(*e, pool);
	}
	if (cxmlindex* index = ICoreServiceUtils::get_xmlindex()) {
		for (cxmlindex::entry* e = index->fEntries.first(); e; e = index->fEntries.next())
			e->calcpath(pool);
	}
	return true;
}

}  // namespace

bool IDataFilesServiceUtils::change_datafile(const idtype& id, const cstring& alias, const cstring& path)
{
	if (id.l1 == 0 && alias.empty())
		return false;
	cxmldatafiles* list = ICoreServiceUtils::get_xmldatafiles();
	if (!list)
		return false;
	for (cxmldatafile* d = list->first(); d; d = list->next()) {
		if ((id.l1 != 0 && d->id.l1 == id.l1) || (!alias.empty() && d->alias == alias)) {
			remove_parsetree(d->path);
			d->path = path;
			break;
		}
	}

	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		if (id.l1 != 0) {
			q->send("update globals set path=? where id=?");
			*q << path << static_cast<SInt32>(id.l1);
		} else {
			q->send("update globals set path=? where alias=?");
			*q << path << alias;
		}
		if (!q->execute(0, false))
			return false;
	}
	if (pool.xmlbased()) {
		cxmltree t("datafiles.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
			ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		if (id.l1 != 0) {
			t.send("update path=? node datafiles.datafile where id=?");
			t << path << static_cast<SInt32>(id.l1);
		} else {
			t.send("update path=? node datafiles.datafile where alias=?");
			t << path << alias;
		}
		// A tree that could not be written back is no change made.
		if (!t.execute(false) || !t.commit(pool.soap(), cstring()))
			return false;
	}
	if (id.l1 >= 0)
		change_coreservice_globales();
	return true;
}

bool IDataFilesServiceUtils::enable_datafile(const idtype&, bool)
{
	if (!stEnableShown) {
		stEnableShown = true;
		CAlert::ErrorAlert("IDataFilesServiceUtils::enable_datafile not implemented now in vomra_pdf");
	}
	return false;
}

cxmldatafile* IDataFilesServiceUtils::find_or_create_datafile(const cstring&, const cstring&, bool)
{
	if (!stCreateShown) {
		stCreateShown = true;
		CAlert::ErrorAlert("IDataFilesServiceUtils::find_or_create_datafile not implemented now in vomra_pdf");
	}
	return nullptr;
}

ErrorCode IDataFilesServiceUtils::commit_global(const cstring&)
{
	return 0;
}

bool IDataFilesServiceUtils::remove_parsetree(const cstring& path)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.xmlbased())
		return false;
	if (cxmls* trees = ICoreServiceUtils::get_treebuffer())
		trees->remove_tree(pool.path(path), pool.soap());
	return true;
}
