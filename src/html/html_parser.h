#pragma once
// HTML::Parser: reads a string of HTML (UTF-8) into a tree of HTML::Node. A
// small, forgiving reader that works on the written form alone and knows no
// content model:
// - the lines are normalised first (blank lines and indentation go, LF ends
//   every line);
// - comments are skipped; each tag is read whole from "<" to ">" (quotes are
//   not regarded), gets its kind from its name and its scope (opening,
//   closing, standalone) from the way it is written;
// - an opening tag becomes a child of the innermost open element and is
//   pushed; a standalone tag becomes a child only; a closing tag closes the
//   nearest open element of its kind, closing those above it implicitly with
//   a warning; a closing tag without an open element fails the parse;
// - each run of text between tags becomes a text node with its white space
//   collapsed; a ">" outside a tag is text;
// - the style attribute of every tag is parsed into CSS attributes.
//
// Every scan is anchored at the position and bounded by what it accepts, so
// parsing is linear in the input. Input that is not valid UTF-8 fails the
// parse before anything is read (one message names the offset).
//
// Messages go to one process-wide receiver (setLogCallBack); none while it is
// null. After a failure the tree keeps what was placed before it.

#include <vector>

#include "base/cstring.h"
#include "html/html_node.h"

namespace HTML {

class Parser {
public:
	typedef void (*LogCallBack)(const cstring&);
	enum ParseError { kParseErrorSuccess = 0, kParseErrorFailure = 1 };
	enum NodeScope { kNodeTypeInvalid = -1, kClosing = 0, kOpening = 1, kOpeningClosing = 2 };

	explicit Parser(const cstring& input) : fSourceString(input) {}
	~Parser();
	Parser(const Parser&) = delete;
	Parser& operator=(const Parser&) = delete;

	// Builds the tree; called once.
	ParseError parse();
	// The root (owned by the parser); null before parse.
	Node* getResult() const { return fRootNode; }

	static void setLogCallBack(LogCallBack callBack) { stLogCallBack = callBack; }
	static Node::NodeType nodeToType(const cstring& nodeText);
	static NodeScope getNodeScope(const Node* node);
	static NodeScope getNodeScope(const cstring& nodeText);
	// Every run of Unicode white space becomes one blank; nothing is trimmed.
	static cstring truncateWhiteSpace(const cstring& input);
	static bool isMetaNode(const Node::NodeType& type);
	static cstring preprocess(const cstring& input);

private:
	using It = const char*;
	bool parseNode(It& it, It end, Node** oNode) const;
	bool parseComment(It& it, It end, cstring& oOutput) const;
	static bool parseString(It& it, It end, const char* string);
	static void parseInlineCSS(Node* node);
	ParseError writeNode(Node* node);

	static LogCallBack stLogCallBack;
	cstring fSourceString;
	Node* fRootNode = nullptr;     // owned
	std::vector<Node*> fOpenNodes;  // not owned; the root at the bottom
	// Where the last "-->" of the text begins: a comment opened behind it
	// cannot end, which is known without searching again.
	const char* fLastCommentEnd = nullptr;
};

}  // namespace HTML
