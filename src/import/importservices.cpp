/*
 * Hands the script layer a table of two functions, one that loads a description and wraps it for
 * queries and one that runs an import, both forwarding to cxmltree2.
 */
#include "import/importservices.h"

#include "import/cxmltree2.h"
#include "import/definition.h"
#include "script/runtime/xmlqueryrows.h"

namespace importservices {

namespace {

// A cached definition as the script layer asks it; valid while the
// definition is (during one call of the script function).
class script_definition : public script::import_definition {
public:
	// Set by load before the object is handed out; the queries below use it without a null test.
	cxmltree2::definition* fDef = nullptr;
	bool is_data_available(int64_t serviceId, int64_t sourceId) override
	{
		return fDef->is_data_available(serviceId, sourceId);
	}
	datetime mtime() override { return fDef->get_mtime(); }
	datetime data_mtime(int64_t serviceId, int64_t sourceId) override
	{
		return fDef->get_data_mtime(serviceId, sourceId);
	}
};

script::import_definition* load(const cstring& path, const datapool& pool, cxmls* treeBuffer,
	cxmlindex* indexlist, cxmlentities* entities)
{
	// One object serves all calls: a later load points it at another definition, so a pointer kept
	// from an earlier call would then answer for the new one.
	static script_definition stDefinition;
	stDefinition.fDef = cxmltree2::load_definition(path, pool, treeBuffer, indexlist, entities);
	return stDefinition.fDef ? &stDefinition : nullptr;
}

cxml* run_import(const cstring& destPath, const datapool& pool, cxmls* treeBuffer, cxmlindex* indexlist,
	cxmlentities* entities, const cstring& descPath, int64_t serviceId, int64_t sourceId)
{
	return cxmltree2::import(destPath, pool, treeBuffer, indexlist, entities, descPath, serviceId, sourceId);
}

}  // namespace

void install()
{
	// Must run before scripts can reach the import functions.
	script::import_services s;
	s.load_definition = &load;
	s.import = &run_import;
	script::set_import_services(s);
}

}  // namespace importservices
