#pragma once
// XML statements for scripts: the xmlquery:: rows over the statement engine
// (xmldb/cxmltree) on files of the XML data folder, any XML file or a text.

#include <cstdint>
#include <ctime>

#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"

class datapool;

namespace script {

extern const rowtable kXMLQueryRows;

// An import definition as the data import framework hands it to
// xmlquery::process: whether a service (any for serviceId < 0) has source
// data (any source for sourceId -1), and how new the description file and
// that data are (seconds since the epoch).
class import_definition {
public:
	virtual ~import_definition() = default;
	virtual bool is_data_available(int64_t serviceId, int64_t sourceId) = 0;
	virtual time_t mtime() = 0;
	virtual time_t data_mtime(int64_t serviceId, int64_t sourceId) = 0;
};

// The data import framework, installed by it at start-up. Unset: no
// description loads (xmlquery::process answers 0). The definition belongs to
// the framework and stays valid during the call. An import run that makes a
// new result is not part of this program: without a current result on disk
// the answer is 0.
struct import_services {
	import_definition* (*load_definition)(const cstring& path, const datapool& pool) = nullptr;
};
void set_import_services(const import_services& s);

}  // namespace script
