#pragma once
// Element paths in a document's XML structure: steps from a start element
// to an element, optionally creating the missing ones.
//
// provisional: the xmlplus path grammar of the publication utilities
// replaces this (it knows the full step grammar; this form knows tags with
// an optional 1-based position "Tag[n]", "self", "." and "..").

#include <vector>

#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"
#include "sdk/uid.h"
#include "xml/xmlnode.h"

namespace xmlstruct {

// The element children ("elem") of node, in document order.
std::vector<XMLNode*> element_children(XMLNode* node);
// The element's tag (its "name" attribute); "" when it has none.
cstring tag_of(XMLNode* element);

// The element the path leads to from start; a path beginning with "/" starts
// at root (its first step may name the root itself). Empty, "self" and "."
// give start. With create, missing elements along the way are made (in db's
// document); with createLast the last step makes a new element even when one
// of its tag exists, unless it asks for a position of 2 or more. Null when
// the path leads nowhere.
XMLNode* resolve(XMLNode* start, XMLNode* root, IDataBase* db, const cstring& path, bool create, bool createLast);

// The node of the XMLElement argument i; null for none or a cleared one.
XMLNode* node_arg(const script::callargs& a, int i);
// The element a path gives in the context of the running script: from the
// element of the script's frame, else from the structure root of the front
// document (the empty path: the frame's element only).
XMLNode* context_element(script::cinterpreter& ip, const cstring& path, bool create);

}  // namespace xmlstruct
