#pragma once
// Script handles on the nodes of a document's XML structure, and the small
// element helpers they use. Paths are resolved by xmlplus
// (edit/xmlplus.h).

#include <vector>

#include <cstdint>

#include "base/cstring.h"
#include "facades/xmlfacades.h"
#include "script/interpreter/intrinsic.h"
#include "sdk/uid.h"
#include "xml/xmlnode.h"

namespace xmlstruct {

// The element children ("elem") of node, in document order.
std::vector<XMLNode*> element_children(XMLNode* node);
// The element's tag (its "name" attribute); "" when it has none.
cstring tag_of(XMLNode* element);

// A script's handle on a node of a document's XML structure (XMLElement
// and XMLNode values, kind kXMLReference). It names its node by the
// document's database and the child positions from the structure root, and
// keeps the node's address only to compare: a node is used only when the
// path, or a search of the document's structure, finds that address alive
// in an open document. So a handle whose node went (deleted, its document
// closed) reads as "no node" and never reaches freed memory.
struct node_ref : XMLReference {
	IDataBase* fDB = nullptr;
	std::vector<uint32_t> fPath;
};
// The node while it is a node of its document's open structure, else null
// (and the handle is cleared for good).
XMLNode* checked(node_ref* r);
// A new handle on node, registered with the run; its script value. A node
// of no open document's structure gives a cleared handle.
int64_t new_handle(script::cinterpreter& ip, XMLNode* node);
// Clears every live handle on node or a node below it (before the subtree
// is deleted), except keep.
void forget_subtree(XMLNode* node, const node_ref* keep);

// The node of the XMLElement (or XMLNode) argument i; null for none or a
// cleared one.
XMLNode* node_arg(const script::callargs& a, int i);
// The element a path gives in the context of the running script: from the
// element of the script's frame, else from the structure root of the front
// document (the empty path: the frame's element only).
XMLNode* context_element(script::cinterpreter& ip, const cstring& path, bool create);

}  // namespace xmlstruct
