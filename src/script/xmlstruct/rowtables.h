#pragma once
// The built-in tables of the folder script/xmlstruct (the document's XML
// structure, its attributes and nodes), each defined in the file of its rows;
// the host joins them into its table (script/host/rows.h).

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kXMLStructureRows;
extern const rowtable kXMLAttributeRows;
extern const rowtable kXMLNodeRows;

}  // namespace script
