/*
 * Turns HTML text into a tree of nodes in one forward pass. The text is first cleaned line by line
 * and checked as UTF-8; then each round of the main loop skips comments and line breaks, reads one
 * tag and collects the text run behind it. The stack fOpenNodes holds the path from the root to
 * the innermost open tag, and new nodes go under its last entry. Inline CSS is parsed as soon as a
 * tag is read, before the tag is placed in the tree. Problems are reported through the static log
 * callback if one is set.
 */
#include "html/html_parser.h"

#include "html/html_utils.h"

#include <cstring>
#include <string_view>

namespace HTML {

Parser::LogCallBack Parser::stLogCallBack = nullptr;

namespace {

const char stCommentStart[] = "<!--";
const char stCommentEnd[] = "-->";

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

size_t skip_white(std::string_view s, size_t i)
{
	while (size_t n = html::white_space_length(s.data() + i, s.data() + s.size()))
		i += n;
	return i;
}

// "\?ACE\s+[0-9A-Fa-f]+\s*\?" at the start of s.
bool ace_at_start(std::string_view s)
{
	if (!starts_with(s, "?ACE"))
		return false;
	size_t i = skip_white(s, 4);
	// White space after "?ACE" is required: "?ACE 1F?" matches, "?ACE1F?" does not.
	if (i == 4)
		return false;
	const size_t digits = i;
	while (i < s.size() && is_hex(s[i]))
		++i;
	if (i == digits)
		return false;
	i = skip_white(s, i);
	return i < s.size() && s[i] == '?';
}

}  // namespace

Parser::~Parser() { delete fRootNode; }

bool Parser::isMetaNode(const Node::NodeType& type) { return HTML::isMetaNode(type); }

// One slash at either end is dropped first, so "<p>", "</p>" and "<p/>" all give the same kind;
// writeNode needs this to pair a closing tag with its opening one. Names are compared with case,
// so "<P>" is kNodeTypeInvalid.
Node::NodeType Parser::nodeToType(const cstring& nodeText)
{
	const std::string_view text(nodeText);
	if (text.size() <= 2 || text.front() != '<' || text.back() != '>')
		return Node::kNodeTypeInvalid;
	std::string_view content = text.substr(1, text.size() - 2);
	if (!content.empty() && content.front() == '/')
		content.remove_prefix(1);
	if (!content.empty() && content.back() == '/')
		content.remove_suffix(1);
	if (content.empty())
		return Node::kNodeTypeInvalid;
	if (content.size() > 3 && ace_at_start(content))
		return Node::kNodeTypeACE;
	if (content.size() > 5 && starts_with(content, "?IDTT"))
		return Node::kNodeTypeIDTT;
	// The minimum of five bytes keeps the opening "!--" and the closing "--" from sharing a dash:
	// "!----" counts, "!---" does not.
	if (content.size() > 4 && starts_with(content, "!--") && content.substr(content.size() - 2) == "--")
		return Node::kNodeTypeComment;
	if (content.size() > 8 && starts_with(content, "![CDATA["))
		return Node::kNodeTypeCData;
	// The name: the first piece between runs of white space.
	const size_t from = skip_white(content, 0);
	size_t to = from;
	while (to < content.size() && !html::white_space_length(content.data() + to, content.data() + content.size()))
		++to;
	const std::string_view name = from < content.size() ? content.substr(from, to - from) : content;
	static const struct {
		const char* name;
		Node::NodeType type;
	} names[] = {{"b", Node::kNodeTypeB}, {"i", Node::kNodeTypeI}, {"div", Node::kNodeTypeDiv},
		{"span", Node::kNodeTypeSpan}, {"p", Node::kNodeTypeP}, {"br", Node::kNodeTypeBr}, {"ol", Node::kNodeTypeOl},
		{"ul", Node::kNodeTypeUl}, {"li", Node::kNodeTypeLi}, {"table", Node::kNodeTypeTable},
		{"thead", Node::kNodeTypeTHead}, {"img", Node::kNodeTypeImg}, {"tfoot", Node::kNodeTypeTFoot},
		{"tbody", Node::kNodeTypeTBody}, {"tr", Node::kNodeTypeTr}, {"td", Node::kNodeTypeTd},
		{"!DOCTYPE", Node::kNodeTypeDocType}, {"html", Node::kNodeTypeHTML}, {"head", Node::kNodeTypeHead},
		{"meta", Node::kNodeTypeMeta}, {"title", Node::kNodeTypeTitle}, {"style", Node::kNodeTypeStyle},
		{"body", Node::kNodeTypeBody}, {"hr", Node::kNodeTypeHr}, {"sup", Node::kNodeTypeSup},
		{"sub", Node::kNodeTypeSub}, {"u", Node::kNodeTypeU}, {"s", Node::kNodeTypeS}, {"del", Node::kNodeTypeDel},
		{"strike", Node::kNodeTypeStrike}, {"em", Node::kNodeTypeEm}, {"strong", Node::kNodeTypeStrong},
		{"article", Node::kNodeTypeArticle}, {"main", Node::kNodeTypeMain}, {"footer", Node::kNodeTypeFooter}};
	for (const auto& n : names)
		if (name == n.name)
			return n.type;
	if (name.size() >= 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
		return Node::kNodeTypeH;
	return Node::kNodeTypeInvalid;
}

Parser::NodeScope Parser::getNodeScope(const Node* node)
{
	return node ? getNodeScope(node->fNodeText) : kNodeTypeInvalid;
}

Parser::NodeScope Parser::getNodeScope(const cstring& nodeText)
{
	const std::string_view text(nodeText);
	if (text.size() <= 2)
		return kNodeTypeInvalid;
	// These forms have no closing tag. Without this test "<!DOCTYPE html>" would count as opening,
	// and the rest of the document would be placed under it.
	for (const char* p : {"<?IDTT", "<?ACE", "<!DOCTYPE", "<![CDATA[", "<!--"})
		if (starts_with(text, p))
			return kOpeningClosing;
	if (text[1] == '/')
		return kClosing;
	if (text[text.size() - 2] == '/')
		return kOpeningClosing;
	return kOpening;
}

cstring Parser::truncateWhiteSpace(const cstring& input)
{
	std::string out;
	out.reserve(input.size());
	const char* p = input.data();
	const char* const end = p + input.size();
	while (p < end) {
		size_t n = html::white_space_length(p, end);
		if (!n) {
			out += *p++;
			continue;
		}
		while (n) {
			p += n;
			n = html::white_space_length(p, end);
		}
		out += ' ';
	}
	return cstring(out);
}

// Cuts the input at line breaks, drops blank lines and leading white space and ends each kept line
// with "\n": "a\r\n\r\n  b" becomes "a\nb\n". Input made of line breaks alone comes back
// unchanged, and empty input becomes "\n".
cstring Parser::preprocess(const cstring& input)
{
	const std::string_view in(input);
	std::vector<std::string_view> pieces;
	size_t start = 0;
	for (size_t i = 0; i <= in.size(); ++i) {
		if (i < in.size() && in[i] != '\r' && in[i] != '\n')
			continue;
		if (i > start)
			pieces.push_back(in.substr(start, i - start));
		if (i + 1 < in.size() && in[i] == '\r' && in[i + 1] == '\n')
			++i;
		start = i + 1;
	}
	if (in.empty())
		pieces.push_back(in);
	if (pieces.empty())
		return input;
	std::string out;
	out.reserve(in.size() + 1);
	for (std::string_view piece : pieces) {
		const size_t lead = skip_white(piece, 0);
		if (lead > 0 && lead == piece.size())
			continue;  // white space only
		out.append(piece.substr(lead));
		out += '\n';
	}
	return cstring(out);
}

// Moves it only on a match, so callers can try one string after another from the same place.
bool Parser::parseString(It& it, It end, const char* string)
{
	const size_t n = std::strlen(string);
	if (static_cast<size_t>(end - it) < n || std::memcmp(it, string, n) != 0)
		return false;
	it += n;
	return true;
}

bool Parser::parseComment(It& it, It end, cstring& oOutput) const
{
	oOutput.clear();
	const It start = it;
	if (it >= end || !parseString(it, end, stCommentStart))
		return false;
	// A comment opened behind the last "-->" cannot end.
	if (!fLastCommentEnd || fLastCommentEnd < it) {
		it = start;
		return false;
	}
	const std::string_view rest(it, static_cast<size_t>(end - it));
	// The check above proves that a "-->" lies at or behind it, so the result needs no test for
	// npos.
	const size_t close = rest.find(stCommentEnd);
	it += close + std::strlen(stCommentEnd);
	oOutput = cstring(std::string(start, it));
	return true;
}

bool Parser::parseNode(It& it, It end, Node** oNode) const
{
	*oNode = nullptr;
	const It start = it;
	if (it >= end || *it != '<')
		return false;
	std::string text(1, '<');
	++it;
	const char* endMark = ">";
	if (it < end && *it == '?') {
		text += '?';
		++it;
		endMark = "?>";
	}
	cstring comment;
	while (true) {
		// A comment inside a tag is left out of its text, and a ">" within that comment does not
		// end the tag.
		if (it < end && *it == '<' && parseComment(it, end, comment))
			continue;
		if (it >= end) {
			it = start;
			return false;
		}
		if (parseString(it, end, endMark)) {
			text += endMark;
			break;
		}
		text += *it++;
	}
	*oNode = new Node(cstring(text));
	return true;
}

void Parser::parseInlineCSS(Node* node)
{
	const cstring style = node->getAttribute("style");
	if (style.empty())
		return;
	CSS::Parser parser(style);
	node->fCSSAttributes = parser.parseInline();
}

// On success the node belongs to the tree, or has been deleted if it was a closing tag, so the
// caller must not use it again. On failure it is in neither place and the caller must delete it.
Parser::ParseError Parser::writeNode(Node* node)
{
	if (!node)
		return kParseErrorFailure;
	switch (getNodeScope(node)) {
	case kOpening:
		fOpenNodes.back()->addChild(node);
		fOpenNodes.push_back(node);
		return kParseErrorSuccess;
	case kOpeningClosing:
		fOpenNodes.back()->addChild(node);
		return kParseErrorSuccess;
	case kClosing: {
		size_t found = 0;
		// The search runs from the innermost open tag outwards and stops before index 0, so the
		// root is never closed and found == 0 can mean "no match".
		for (size_t i = fOpenNodes.size() - 1; i >= 1; --i) {
			if (fOpenNodes[i]->fType == node->fType) {
				found = i;
				break;
			}
		}
		if (!found) {
			if (stLogCallBack)
				stLogCallBack(cstring("# HTML to Tagged Text Error: Critical failure! No opening tag exists for tag ") +
					node->fNodeText + cstring(".\n"));
			return kParseErrorFailure;
		}
		// For "<b><i></b>" the stack is root, b, i and found is 1: i is popped with a warning,
		// then b is popped below as the tag really being closed.
		while (fOpenNodes.size() - 1 > found) {
			if (stLogCallBack)
				stLogCallBack(cstring("HTML to Tagged Text Warning: Node ") + fOpenNodes.back()->fNodeText +
					cstring(" was never closed. Implicitly closing...\n"));
			fOpenNodes.pop_back();
		}
		fOpenNodes.pop_back();
		delete node;
		return kParseErrorSuccess;
	}
	default: return kParseErrorFailure;
	}
}

Parser::ParseError Parser::parse()
{
	const cstring text = preprocess(fSourceString);
	fRootNode = new Node();
	fOpenNodes.assign(1, fRootNode);
	It it = text.data();
	const It end = it + text.size();
	const size_t valid = html::valid_utf8_length(it, end);
	if (valid < text.size()) {
		if (stLogCallBack)
			stLogCallBack(cstring(nullptr, "# HTML to Tagged Text Error: Input is not valid UTF-8 at byte %lu.\n",
				static_cast<unsigned long>(valid)));
		return kParseErrorFailure;
	}
	const size_t lastEnd = std::string_view(text).rfind(stCommentEnd);
	// Points into the local text, so parseComment may rely on it only while this call runs. One
	// search here spares a scan to the end for each unclosed "<!--".
	fLastCommentEnd = lastEnd == std::string_view::npos ? nullptr : it + lastEnd;
	cstring comment;
	while (it < end) {
		const It noted = it;
		parseComment(it, end, comment);
		while (it < end && (*it == '\r' || *it == '\n'))
			++it;
		parseComment(it, end, comment);
		Node* node = nullptr;
		if (parseNode(it, end, &node)) {
			// Must come before writeNode, which may delete the node.
			parseInlineCSS(node);
			if (writeNode(node) != kParseErrorSuccess) {
				delete node;
				return kParseErrorFailure;
			}
		}
		// A text run: everything up to the next "<" or line break. A ">"
		// outside a tag is text.
		const It run = it;
		while (it < end && *it != '<' && *it != '\r' && *it != '\n')
			++it;
		if (it > run) {
			// No line break can be in the run, so text spread over several lines becomes one node
			// per line.
			auto* textNode = new Node(truncateWhiteSpace(cstring(std::string(run, it))));
			textNode->fType = Node::kNodeTypeRawText;
			fOpenNodes.back()->addChild(textNode);
		}
		// Tags still open at the end of the text are accepted without a warning.
		if (it >= end)
			return kParseErrorSuccess;
		// A round that consumed nothing would repeat forever. This happens at a "<" with no end
		// mark behind it, as in "a < b": parseNode goes back to the "<" and the text run stops
		// there at once.
		if (it == noted)
			return kParseErrorFailure;
	}
	// Reached only when the cleaned text is empty, as for input of blanks alone; the tree is then
	// just the root.
	return kParseErrorSuccess;
}

}  // namespace HTML
