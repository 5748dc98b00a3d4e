#pragma once
// XML statements for scripts: the xmlquery:: rows over the statement engine
// (xmldb/cxmltree) on files of the XML data folder, any XML file or a text.

#include <cstdint>
#include "base/cstring.h"
#include "base/datetime.h"
#include "script/interpreter/intrinsic.h"

class cxml;
class cxmlentities;
class cxmlindex;
class cxmls;
class cxmltree;
class datapool;

namespace script {

extern const rowtable kXMLQueryRows;

// The statement engine of the XMLTree argument i; null for none.
cxmltree* xmltree_arg(const callargs& args, int i);

// An import definition as the data import framework hands it to
// xmlquery::process: whether a service (any for serviceId < 0) has source
// data (any source for sourceId -1), and how new the description file and
// that data are (local times; the current time when no service has data).
class import_definition {
public:
	virtual ~import_definition() = default;
	virtual bool is_data_available(int64_t serviceId, int64_t sourceId) = 0;
	virtual datetime mtime() = 0;
	virtual datetime data_mtime(int64_t serviceId, int64_t sourceId) = 0;
};

// The data import framework, installed by it at start-up. Unset: no
// description loads (xmlquery::process answers 0). The definition belongs to
// the framework and stays valid during the call; the tree buffer, index and
// entities are those of the XML folder (any may be null). import makes a new
// result for a data file when there is no current one (null: none, the
// answer is 0); a result goes into the tree buffer, which owns it.
struct import_services {
	import_definition* (*load_definition)(const cstring& path, const datapool& pool, cxmls* treeBuffer,
		cxmlindex* indexlist, cxmlentities* entities) = nullptr;
	cxml* (*import)(const cstring& destPath, const datapool& pool, cxmls* treeBuffer, cxmlindex* indexlist,
		cxmlentities* entities, const cstring& descPath, int64_t serviceId, int64_t sourceId) = nullptr;
};
void set_import_services(const import_services& s);
const import_services& get_import_services();

}  // namespace script
