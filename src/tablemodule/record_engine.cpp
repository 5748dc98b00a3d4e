#include "tablemodule/record_engine.h"

#include "db/datapool.h"
#include "services/coreservices.h"

namespace {

// The thread's engine of the table build's record queries.
thread_local kept_engine::slot stKept;

}  // namespace

struct record_engine::lists {
	cxmldatafiles* files;
	cxmlentities* entities;
	cxmlindex* index;
	cxmls* cache;
};

// The lists load at their first ask, the data files first.
record_engine::record_engine(const cstring& path, const datapool& pool)
	: record_engine(path, pool,
		  lists{ ICoreServiceUtils::get_xmldatafiles(), ICoreServiceUtils::get_xmlentities(),
			  ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_treebuffer() })
{
}

record_engine::record_engine(const cstring& path, const datapool& pool, const lists& core)
	: kept_engine(stKept, path, pool, core.cache, core.index, core.entities, core.files)
{
}
