#pragma once
// Test helper: the compact text of an XML tree as the report writers give it.

#include <string>

#include "xml/xmlnode.h"

namespace batchtest {

inline std::string text(XMLNode* n)
{
	cstring out;
	n->write(out, 0, true, true);
	return out;
}

}  // namespace batchtest
