#include "script/xmlstruct/xmlpaths.h"

#include <cstdlib>
#include <unordered_set>

#include "document/cdocument.h"
#include "document/iapplication.h"
#include "script/interpreter/alloctypes.h"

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

// Splits "Tag[n]" into the tag and the position (0: none).
void split_step(const cstring& step, cstring& tag, long& pos)
{
	tag = step;
	pos = 0;
	const size_t open = step.find('[');
	if (open == std::string::npos || step.back() != ']')
		return;
	tag = cstring(step.substr(0, open));
	pos = std::strtol(step.c_str() + open + 1, nullptr, 10);
}

XMLNode* make(XMLNode* parent, IDataBase* db, const cstring& tag)
{
	XMLNode* made = nullptr;
	IXMLUtils utils;
	if (utils.CreateElement(PMString(tag), UIDRef(db, UID()), parent, -1, &made) != 0)
		return nullptr;
	return made;
}

}  // namespace

XMLNode* resolve(XMLNode* start, XMLNode* root, IDataBase* db, const cstring& path, bool create, bool createLast)
{
	XMLNode* at = start;
	std::vector<cstring> steps;
	size_t from = 0;
	if (!path.empty() && path[0] == '/') {
		at = root;
		from = 1;
	}
	while (from <= path.size()) {
		size_t slash = path.find('/', from);
		if (slash == std::string::npos)
			slash = path.size();
		if (slash > from)
			steps.emplace_back(path.substr(from, slash - from));
		from = slash + 1;
	}
	if (!at)
		return nullptr;
	// An absolute path may name the root as its first step.
	size_t first = 0;
	if (at == root && !path.empty() && path[0] == '/' && !steps.empty() && steps[0] == tag_of(root)) {
		bool rootChild = false;
		for (XMLNode* c : element_children(root))
			rootChild = rootChild || tag_of(c) == steps[0];
		if (!rootChild)
			first = 1;
	}
	for (size_t i = first; i < steps.size() && at; ++i) {
		const cstring& step = steps[i];
		if (step == "self" || step == ".")
			continue;
		if (step == "..") {
			at = at->parent && at->parent->fName == "elem" ? at->parent : nullptr;
			continue;
		}
		cstring tag;
		long pos = 0;
		split_step(step, tag, pos);
		if (tag.empty())
			return nullptr;
		const bool last = i + 1 == steps.size();
		std::vector<XMLNode*> same;
		for (XMLNode* c : element_children(at))
			if (tag_of(c) == tag)
				same.push_back(c);
		const size_t want = pos > 0 ? static_cast<size_t>(pos) : 1;
		if (create && last && createLast && pos < 2) {
			at = make(at, db, tag);
			continue;
		}
		if (same.size() >= want) {
			at = same[want - 1];
			continue;
		}
		if (!create)
			return nullptr;
		XMLNode* parent = at;
		for (size_t k = same.size(); k < want && at; ++k)
			at = make(parent, db, tag);
	}
	return at;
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
