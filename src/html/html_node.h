#pragma once
// HTML::Node: one node of an imported HTML document — a tag exactly as it was
// written, a run of text between tags, or the root that holds everything.
// Besides the tree links a node carries its kind, its text and the CSS
// attributes parsed from its style attribute.
//
// Ownership: a node owns its children and its CSS attributes; destroying a
// node destroys its whole subtree (without recursion, so a tree of any depth
// can be freed). The tree belongs to the parser that built it.

#include <vector>

#include "base/cstring.h"
#include "html/css_attributes.h"

namespace HTML {

class Node {
public:
	enum NodeType {
		kNodeTypeInvalid = -1, kNodeTypeRawText = 0, kNodeTypeSpan, kNodeTypeP, kNodeTypeB, kNodeTypeI,
		kNodeTypeEm, kNodeTypeStrong, kNodeTypeU, kNodeTypeBr, kNodeTypeDiv, kNodeTypeSup, kNodeTypeSub,
		kNodeTypeOl, kNodeTypeUl, kNodeTypeLi, kNodeTypeTable, kNodeTypeTHead, kNodeTypeTBody, kNodeTypeTFoot,
		kNodeTypeTr, kNodeTypeTd, kNodeTypeS, kNodeTypeDel, kNodeTypeStrike, kNodeTypeH, kNodeTypeArticle,
		kNodeTypeMain, kNodeTypeFooter, kNodeTypeImg, kNodeTypeHr, kNodeTypeCData, kNodeTypeComment,
		kNodeTypeDocType, kNodeTypeHTML, kNodeTypeHead, kNodeTypeMeta, kNodeTypeTitle, kNodeTypeStyle,
		kNodeTypeBody, kNodeTypeACE, kNodeTypeIDTT
	};

	// The root: no kind, no text.
	Node();
	// A node for a tag's text; its kind is Parser::nodeToType of the text.
	explicit Node(const cstring& nodeText);
	~Node();
	Node(const Node&) = delete;
	Node& operator=(const Node&) = delete;

	// The number of ancestors (0 for the root).
	SInt32 getDepth() const;
	// Appends child (null is ignored) and makes this node its parent.
	void addChild(Node* child);
	// Matching children in document order; with maxDepth above 1 the matching
	// descendants down to that depth, each group right behind the child under
	// which it stands.
	std::vector<Node*> getChildrenOfType(NodeType type, SInt32 maxDepth) const;
	std::vector<Node*> getSiblings(bool includeSelf) const;
	// The nearest ancestor of one of the kinds (not the node itself), or null.
	Node* findParent(const std::vector<NodeType>& types) const;
	Node* findParent(NodeType type) const;
	// The quoted value of the attribute in the tag text: the first place where
	// the name, optional white space, "=" and optional white space stand, then
	// a single or double quote and the value up to the same quote (or the end
	// of the tag text). Unquoted values and absent attributes give "".
	cstring getAttribute(const cstring& attribute) const;
	// The first CSS attribute of the type on this node or the nearest ancestor
	// that has one; owned by the tree.
	const CSS::IAttribute* getCSSAttribute(const CSS::IAttribute::Type& type) const;
	// The first CSS attribute of the type on this node alone.
	const CSS::IAttribute* ownCSSAttribute(CSS::IAttribute::Type type) const;
	// The texts of the nodes from the root down to this one, for messages.
	// Bounded: at most the innermost kDumpPathNodes nodes ("..." stands for
	// the rest), each text cut to kDumpPathText bytes.
	cstring dumpPath() const;
	static constexpr int kDumpPathNodes = 16;
	static constexpr size_t kDumpPathText = 64;

	NodeType fType = kNodeTypeInvalid;
	cstring fNodeText;
	Node* fParent = nullptr;                        // not owned
	std::vector<Node*> fChildren;                   // owned
	std::vector<CSS::IAttribute*> fCSSAttributes;   // owned
};

}  // namespace HTML
