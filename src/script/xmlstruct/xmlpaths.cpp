#include "script/xmlstruct/xmlpaths.h"

#include <cstdlib>
#include <unordered_set>

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"

namespace xmlstruct {

std::vector<XMLNode*> element_children(XMLNode* node)
{
	std::vector<XMLNode*> out;
	if (node && node->fChildren)
		for (XMLNode* c = node->fChildren->first(); c; c = node->fChildren->next())
			if (c->fName == "elem")
				out.push_back(c);
	return out;
}

cstring tag_of(XMLNode* element)
{
	if (!element)
		return cstring();
	if (attribute* a = element->find_attr("name"))
		return a->getValueAsString();
	return cstring();
}

namespace {

// The live handles (main thread only).
std::unordered_set<node_ref*>& live()
{
	static std::unordered_set<node_ref*> refs;
	return refs;
}

void free_ref(void* p)
{
	auto* r = static_cast<node_ref*>(p);
	live().erase(r);
	delete r;
}

cdocument* document_of(IDataBase* db)
{
	return db && gApp && gApp->get_doclist() ? gApp->get_doclist()->FindDocByDataBase(db) : nullptr;
}

// The child positions from the top of node's tree down to node.
std::vector<uint32_t> path_of(XMLNode* node)
{
	std::vector<uint32_t> path;
	for (; node->parent; node = node->parent)
		path.push_back(static_cast<uint32_t>(node->parent->fChildren->get_pos(node)));
	return std::vector<uint32_t>(path.rbegin(), path.rend());
}

XMLNode* follow(XMLNode* root, const std::vector<uint32_t>& path)
{
	XMLNode* at = root;
	for (uint32_t i : path) {
		if (!at->fChildren || i >= static_cast<uint32_t>(at->fChildren->length()))
			return nullptr;
		at = static_cast<XMLNode*>(at->fChildren->get_object(static_cast<SInt32>(i)));
	}
	return at;
}

// Whether want (an address, never followed) is a node of the tree below
// top; depth first without recursion.
bool holds(XMLNode* top, const XMLNode* want)
{
	std::vector<XMLNode*> todo{top};
	while (!todo.empty()) {
		XMLNode* n = todo.back();
		todo.pop_back();
		if (n == want)
			return true;
		if (n->fChildren) {
			clist_iterator<XMLNode> it(n->fChildren);
			for (XMLNode* c = it.first(); c; c = it.next())
				todo.push_back(c);
		}
	}
	return false;
}

}  // namespace

XMLNode* checked(node_ref* r)
{
	if (!r || !r->fNode)
		return nullptr;
	cdocument* doc = document_of(r->fDB);
	XMLNode* root = doc ? doc->fXMLStructure : nullptr;
	if (root && follow(root, r->fPath) == r->fNode)
		return r->fNode;
	// Moved by changes around it: found again by a search of the structure.
	if (root && holds(root, r->fNode)) {
		r->fPath = path_of(r->fNode);
		return r->fNode;
	}
	r->fNode = nullptr;
	return nullptr;
}

int64_t new_handle(script::cinterpreter& ip, XMLNode* node)
{
	auto* r = new node_ref;
	XMLNode* top = node;
	while (top && top->parent)
		top = top->parent;
	if (gApp && gApp->get_doclist() && top) {
		IDocumentList* docs = gApp->get_doclist();
		for (int32 i = 0; i < docs->GetDocCount(); ++i) {
			cdocument* doc = docs->GetNthDoc(i);
			if (doc && doc->fXMLStructure == top) {
				r->fNode = node;
				r->fDB = &doc->fDB;
				r->fPath = path_of(node);
				break;
			}
		}
	}
	live().insert(r);
	return ip.alloc(script::kXMLReference, r, free_ref);
}

void forget_subtree(XMLNode* node, const node_ref* keep)
{
	for (node_ref* r : live()) {
		if (r == keep || !r->fNode)
			continue;
		// Walking up is safe: checked leaves only live nodes set.
		for (XMLNode* n = checked(r); n; n = n->parent)
			if (n == node) {
				r->fNode = nullptr;
				break;
			}
	}
}

}  // namespace xmlstruct
