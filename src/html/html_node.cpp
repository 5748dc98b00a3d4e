/*
 * Keeps the document tree and answers questions about it, with fParent leading up and the owned
 * fChildren leading down. Upward lookups (depth, nearest ancestor, inherited CSS) follow the
 * parent links, while the downward search uses its own stack instead of recursion. addChild sets
 * both links together, which the lookups and the destructor depend on. Returned node and attribute
 * pointers still belong to the tree and die with it.
 */
#include "html/html_node.h"

#include <algorithm>

#include "html/html_parser.h"

namespace HTML {

Node::Node() = default;

Node::Node(const cstring& nodeText) : fType(Parser::nodeToType(nodeText)), fNodeText(nodeText) {}

Node::~Node()
{
	// Children are taken over level by level, so deleting them never recurses
	// deeper than one level whatever the depth of the tree.
	std::vector<Node*> pending;
	pending.swap(fChildren);
	while (!pending.empty()) {
		Node* n = pending.back();
		pending.pop_back();
		pending.insert(pending.end(), n->fChildren.begin(), n->fChildren.end());
		// Emptying the list before the delete leaves the nested destructor no children to free;
		// they are already in pending and would otherwise be freed twice.
		n->fChildren.clear();
		delete n;
	}
	for (CSS::IAttribute* a : fCSSAttributes)
		delete a;
}

SInt32 Node::getDepth() const
{
	SInt32 depth = 0;
	for (const Node* p = fParent; p; p = p->fParent)
		++depth;
	return depth;
}

// The child is not taken out of an earlier parent, so it must not be attached anywhere yet, or two
// nodes would own it.
void Node::addChild(Node* child)
{
	if (!child)
		return;
	fChildren.push_back(child);
	child->fParent = this;
}

std::vector<Node*> Node::getChildrenOfType(NodeType type, SInt32 maxDepth) const
{
	std::vector<Node*> result;
	struct Level {
		const Node* node;
		size_t next;
		SInt32 depth;  // the depth still allowed below node's children
	};
	std::vector<Level> stack{{this, 0, maxDepth}};
	while (!stack.empty()) {
		Level& top = stack.back();
		if (top.next >= top.node->fChildren.size()) {
			stack.pop_back();
			continue;
		}
		Node* child = top.node->fChildren[top.next++];
		if (child->fType == type)
			result.push_back(child);
		// With maxDepth 2 a child is stacked with depth 1, so its own children are tested but not
		// entered; 1 or less tests the direct children alone. push_back may move the stack, so top
		// must not be used after it.
		if (top.depth > 1)
			stack.push_back({child, 0, top.depth - 1});
	}
	return result;
}

std::vector<Node*> Node::getSiblings(bool includeSelf) const
{
	if (!fParent)
		return {};
	std::vector<Node*> result = fParent->fChildren;
	if (!includeSelf) {
		auto it = std::find(result.begin(), result.end(), this);
		if (it != result.end())
			result.erase(it);
	}
	return result;
}

Node* Node::findParent(const std::vector<NodeType>& types) const
{
	for (Node* p = fParent; p; p = p->fParent)
		if (std::find(types.begin(), types.end(), p->fType) != types.end())
			return p;
	return nullptr;
}

Node* Node::findParent(NodeType type) const { return findParent(std::vector<NodeType>{type}); }

cstring Node::getAttribute(const cstring& attribute) const
{
	const std::string& text = fNodeText;
	const char* const end = text.data() + text.size();
	if (attribute.empty())
		return cstring();
	size_t from = 0;
	while ((from = text.find(attribute, from)) != std::string::npos) {
		const char* p = text.data() + from + attribute.size();
		// A name without "=" behind it is passed over, and the search goes on one byte further.
		++from;
		while (size_t n = html::white_space_length(p, end))
			p += n;
		if (p >= end || *p != '=')
			continue;
		++p;
		while (size_t n = html::white_space_length(p, end))
			p += n;
		if (p >= end || (*p != '"' && *p != '\''))
			return cstring();
		const char quote = *p++;
		const char* close = std::find(p, end, quote);
		return cstring(std::string(p, close));
	}
	return cstring();
}

const CSS::IAttribute* Node::ownCSSAttribute(CSS::IAttribute::Type type) const
{
	for (const CSS::IAttribute* a : fCSSAttributes)
		if (a->getType() == type)
			return a;
	return nullptr;
}

const CSS::IAttribute* Node::getCSSAttribute(const CSS::IAttribute::Type& type) const
{
	for (const Node* n = this; n; n = n->fParent)
		if (const CSS::IAttribute* a = n->ownCSSAttribute(type))
			return a;
	return nullptr;
}

cstring Node::dumpPath() const
{
	std::vector<const Node*> chain;
	const Node* n = this;
	for (; n && static_cast<int>(chain.size()) < kDumpPathNodes; n = n->fParent)
		chain.push_back(n);
	// At depth 15 the 16 nodes just fit and n ends null; at depth 16 the root is left over, n
	// stays set and the path starts with "...".
	std::string path = n ? "..." : "";
	for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
		const std::string& t = (*it)->fNodeText;
		if (t.size() > kDumpPathText)
			path.append(t, 0, kDumpPathText).append("...");
		else
			path += t;
	}
	return cstring(path);
}

}  // namespace HTML
