#include "tablemodule/record_engine.h"

#include "db/datapool.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

namespace {

// The thread's engine and whether a query holds it.
thread_local std::unique_ptr<cxmltree> stEngine;
thread_local bool stEngineHeld = false;

}  // namespace

record_engine::record_engine(const cstring& path, const datapool& pool)
{
	// The lists load at their first ask, the data files first.
	cxmldatafiles* const files = ICoreServiceUtils::get_xmldatafiles();
	cxmlentities* const entities = ICoreServiceUtils::get_xmlentities();
	cxmlindex* const index = ICoreServiceUtils::get_xmlindex();
	cxmls* const cache = ICoreServiceUtils::get_treebuffer();
	const bool reuse = cache && !stEngineHeld;
	if (reuse && stEngine && stEngine->reopen(path, pool, false, cache, index, entities, files, cxml::kParserDefault))
		fTree = stEngine.get();
	else {
		auto made = std::make_unique<cxmltree>(path, pool, false, cache, index, entities, files, cxml::kParserDefault);
		if (reuse)
			stEngine = std::move(made);
		else
			fOwn = std::move(made);
		fTree = reuse ? stEngine.get() : fOwn.get();
	}
	stEngineHeld = stEngineHeld || !fOwn;
}

record_engine::~record_engine()
{
	if (!fOwn)
		stEngineHeld = false;
}
