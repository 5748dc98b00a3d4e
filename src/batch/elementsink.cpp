// The text and tree forms of the element-list writer's output: see
// elementsink.h.

#include "batch/elementsink.h"

#include "base/cstring.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace batch {

namespace {

// The size of the pieces the text sink hands on.
constexpr size_t kPieceSize = 64 * 1024;

// Turns a stream of open, text and close calls into either markup text, handed to a receiver in
// pieces, or a tree of XMLNode objects; emit_node replays an existing tree into either sink. Both
// sinks keep a stack of open elements, so calls must be properly nested. The text sink holds back
// the end of a start tag until it knows whether content follows, and its last piece leaves only
// with a final flush. The tree sink owns a root it made itself until release hands it over.
std::string escaped(const std::string& value) { return cxml::escape(cstring(value), true, true, true); }


// Attributes are stored as children too, so they are skipped; any other child counts, including
// comments and CDATA.
bool has_child_elements(const XMLNode* node)
{
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (!c->write_as_attribute)
			return true;
	return false;
}

}  // namespace

void element_sink::text_element(const char* name, const std::string& value)
{
	open(name, attrs());
	text(value);
	close();
}

// --- text form ---

void text_element_sink::put(const std::string& piece)
{
	// After the first receiver error all further output is dropped.
	if (fError)
		return;
	// A piece is never split, so the buffer handed on may be larger than kPieceSize.
	fBuffer += piece;
	if (fBuffer.size() >= kPieceSize)
		flush();
}

int text_element_sink::flush()
{
	// The first error is kept and returned by every later flush; the buffer is emptied even then.
	if (!fError && !fBuffer.empty())
		fError = fReceiver(fBuffer);
	fBuffer.clear();
	return fError;
}

void text_element_sink::finish_tag()
{
	if (fTagPending) {
		fTagPending = false;
		put(">");
	}
}

void text_element_sink::open(const char* name, const attrs& attributes)
{
	finish_tag();
	std::string tag = std::string("<") + name;
	for (const attr& a : attributes) {
		tag += ' ';
		tag += a.name;
		tag += "=\"";
		tag += escaped(a.value);
		tag += '"';
	}
	put(tag);
	fOpen.emplace_back(name);
	fTagPending = true;
}

void text_element_sink::close()
{
	if (fOpen.empty())
		return;
	// A tag still pending means nothing was written inside, so the element takes the short empty
	// form and needs no end tag.
	if (fTagPending) {
		fTagPending = false;
		put("/>");
	} else {
		put("</" + fOpen.back() + ">");
	}
	fOpen.pop_back();
}

void text_element_sink::text(const std::string& value)
{
	// Returning before finish_tag lets an element with empty text still close in the short form.
	if (value.empty())
		return;
	finish_tag();
	put(escaped(value));
}

void text_element_sink::cdata(const std::string& value)
{
	finish_tag();
	put(cxml::cdata_section(cstring(value)));
}

void text_element_sink::comment(const std::string& markup)
{
	finish_tag();
	put(markup);
}

void text_element_sink::instruction(const char* name, const std::string& target)
{
	finish_tag();
	put(std::string("<?") + name + " " + target + "?>");
}

// --- tree form ---

tree_element_sink::tree_element_sink(XMLNode* parent) : fParent(parent) {}

tree_element_sink::~tree_element_sink() { delete fRoot; }

XMLNode* tree_element_sink::release()
{
	// Clearing fRoot keeps the destructor from deleting what the caller now owns. With a given
	// parent the nodes hang there and this returns null.
	XMLNode* root = fRoot;
	fRoot = nullptr;
	fOpen.clear();
	return root;
}

XMLNode* tree_element_sink::current() const { return fOpen.empty() ? fParent : fOpen.back(); }

void tree_element_sink::attach(XMLNode* node)
{
	XMLNode* parent = current();
	if (parent)
		parent->insert_child(node);
	else if (!fRoot)
		fRoot = node;
	else
		delete node;  // a second root has no place
}

void tree_element_sink::open(const char* name, const attrs& attributes)
{
	auto* node = new XMLNode(name, XMLNode::kNormal);
	node->ucl = unicode_utf8;
	attach(node);
	// Attributes become flagged child nodes, which emit_node gathers again when it opens the
	// element.
	for (const attr& a : attributes) {
		auto* child = new XMLNode(a.name, XMLNode::kNormal);
		child->content = a.value;
		child->write_as_attribute = true;
		child->attr_pending = true;
		node->insert_child(child);
	}
	fOpen.push_back(node);
}

void tree_element_sink::close()
{
	if (!fOpen.empty())
		fOpen.pop_back();
}

void tree_element_sink::text(const std::string& value)
{
	XMLNode* node = current();
	if (!node || value.empty())
		return;
	// The node's own content stands before its children. Once a child exists, later text must
	// become a child itself to keep its place: "a", an element, then "c" leaves "a" in content and
	// puts "c" after the element.
	if (!node->isCDATA && !has_child_elements(node))
		node->content += value;
	else
		node->add_cdata_child(value);
}

void tree_element_sink::cdata(const std::string& value)
{
	XMLNode* node = current();
	if (!node)
		return;
	// The first CDATA of an empty element is stored in the node itself; after text, children or
	// another CDATA it needs a child of its own.
	if (!node->isCDATA && node->content.empty() && !has_child_elements(node)) {
		node->isCDATA = true;
		node->content = value;
		return;
	}
	auto* child = new XMLNode("[!CDATA", XMLNode::kNormal);
	child->write_as_cdata = true;
	child->isCDATA = true;
	child->content = value;
	node->insert_child(child);
}

void tree_element_sink::comment(const std::string& markup)
{
	XMLNode* node = current();
	if (!node)
		return;
	auto* child = new XMLNode("<!--", XMLNode::kComment);
	child->content = markup;
	child->write_as_comment = true;
	node->insert_child(child);
}

void tree_element_sink::instruction(const char* name, const std::string& target)
{
	XMLNode* node = current();
	if (!node)
		return;
	auto* child = new XMLNode(name, XMLNode::kProcessingInstruction);
	child->set_pitarget(target);
	node->insert_child(child);
}

// --- replay ---

void emit_node(const XMLNode* node, element_sink& sink)
{
	// Attributes were already passed on with their parent's open call; a node that is not writable
	// drops its whole subtree.
	if (!node || !node->writable || node->write_as_attribute)
		return;
	// Such a child is a real CDATA section or a plain text run, and isCDATA decides which.
	if (node->write_as_cdata) {
		if (node->isCDATA)
			sink.cdata(node->content);
		else
			sink.text(node->content);
		return;
	}
	if (node->write_as_comment) {
		sink.comment(node->content);
		return;
	}
	if (node->type == XMLNode::kProcessingInstruction) {
		sink.instruction(node->fName.c_str(), node->pitarget());
		return;
	}
	// The document node of a parsed file stands for its children.
	const bool documentNode = node->fName == "-";
	if (!documentNode) {
		// Attributes are collected before the children are walked, because open takes them all at
		// once.
		element_sink::attrs attributes;
		clist_iterator<XMLNode> ait(node->fChildren);
		for (XMLNode* c = ait.first(); c; c = ait.next())
			if (c->write_as_attribute && c->writable)
				attributes.push_back({c->fName, c->content});
		sink.open(node->fName.c_str(), attributes);
		if (node->isCDATA)
			sink.cdata(node->content);
		else
			sink.text(node->content);
	}
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		emit_node(c, sink);
	if (!documentNode)
		sink.close();
}

}  // namespace batch
