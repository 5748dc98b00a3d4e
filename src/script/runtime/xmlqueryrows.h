#pragma once
// XML statements for scripts: the xmlquery:: rows over the statement engine
// (xmldb/cxmltree) on files of the XML data folder, any XML file or a text.

#include "script/interpreter/cinterpreter.h"

namespace script {

extern const rowtable kXMLQueryRows;

}  // namespace script
