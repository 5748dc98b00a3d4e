/*
 * Builds, searches, copies and frees the element tree, and turns attribute and content text into
 * typed values. The attribute constructor does the classifying: attr_val reads its stored result
 * through find_attr, while the numeric and boolean forms of node_val classify a descendant's
 * content again on each call. An attribute can exist as a child node and as an entry in the list
 * behind fRare; attr_pending links the two, so code that changes one form has to keep the flag in
 * step. Pointers returned by the searches stay owned by the tree. Freeing works from an explicit
 * list, whereas find_subnode, find_errnode and clone recurse once per level.
 */
#include "xml/xmlnode.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "base/cscanner.h"
#include "xml/cxml.h"

// --- attribute ---

attribute::attribute(const cstring& key, const cstring& value) : key(key), String(value)
{
	// An empty value keeps the member defaults: kString with an empty String and zero numbers.
	if (value.empty())
		return;

	// "#FF0000" is read as the hexadecimal integer 0XFF0000; the "#" is
	// remembered so that getValueAsString can give it back.
	cstring work(value);
	bool hex = false;
	// A lone "#" has no digits to convert and stays a string.
	if (work.size() > 1 && work[0u] == '#') {
		work.replace(0, 1, "0X");
		hex = true;
	}

	// No keyword table: no word is ever a boolean, so kBool never results.
	cscanner scanner(work, nullptr, false, cscanner::cplus, true, false, true, false);
	int token = scanner.yylex(true, false);
	Type found = kString;
	SInt64 longValue = 0;
	double doubleValue = 0.0;
	if (token == cscanner::integer_) {
		found = kLong;
		longValue = scanner.yylong;
		// An integer fills Double as well, but the type stays kLong, and the typed getters go by
		// the type.
		doubleValue = static_cast<double>(scanner.yylong);
	} else if (token == cscanner::real_) {
		found = kDouble;
		doubleValue = scanner.yydouble;
	}
	// The number has to be the whole value: "12" reaches the end after one token and becomes
	// kLong, while "12 px" yields a second token and stays kString.
	if (found == kString || scanner.yylex(true, false) != cscanner::eof_)
		return;

	// Set only once the whole value is accepted, so a rejected one leaves no partial number
	// behind. "#FF0000" ends as kLong 16711680 with ishex set, and String still holds "#FF0000".
	type = found;
	Long = longValue;
	Double = doubleValue;
	ishex = (found == kLong) && hex;
}

cstring attribute::getValueAsString() const
{
	switch (type) {
	case kLong:
		if (ishex) {
			// A 64-bit value needs at most 16 hexadecimal digits; with "#" and the zero byte that
			// is 18 of the 32 bytes.
			char buf[32];
			snprintf(buf, sizeof buf, "#%llX", static_cast<unsigned long long>(Long));
			return cstring(buf);
		}
		return cstring(Long);
	case kDouble:
		return cstring(Double);
	case kString:
		return cxml::escape(String, true, true, false);
	default:
		return cstring();
	}
}

// --- XMLNodes ---

XMLNode* XMLNodes::find(void* key, node_compare_function cmp_fn)
{
	if (!cmp_fn)
		return nullptr;
	// As a binary search, this needs the list sorted in the order cmp_fn tests; cmp_fn gets the
	// key first and the node second.
	return static_cast<XMLNode*>(
		search([&](const void* element) { return cmp_fn(key, static_cast<const XMLNode*>(element)); }));
}

// --- XMLNode ---

// A document holds a node for every element and attribute: a node stays
// within the allocator's 96-byte size class.
static_assert(sizeof(XMLNode) <= 96);

XMLNode::XMLNode(const cstring& fName, Type type) : type(type), fName(fName) {}

XMLNode::XMLNode(cstring&& fName, Type type) : type(type), fName(std::move(fName)) {}

// Appended to the empty name: the append of a string costs less than an
// assignment, which has to allow for a text overlapping its target.
XMLNode::XMLNode(const char* fName, Type type) : type(type)
{
	if (fName)
		this->fName.append(fName);
}

XMLNode::~XMLNode() { delete_subtree(); }

void XMLNode::delete_children()
{
	// Typed attributes still to be made from the attribute children are made
	// before those go.
	clist_iterator<XMLNode> it(fChildren);
	// find_attr walks the list with an iterator of its own and only clears flags in it, so this
	// walk is not disturbed. Of two pending children with one name the first supplies the value,
	// since the second call finds the typed attribute already made.
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->attr_pending)
			find_attr(c->fName);
	}
	free_children();
}

void XMLNode::delete_subtree()
{
	// Not delete_children, which would first make typed attributes that are thrown away just
	// below.
	free_children();
	// The instruction target is no part of the subtree: it stays.
	if (fRare) {
		fRare->attribs.clear(true);
		if (fRare->pitarget.empty())
			fRare.reset();
	}
}

XMLNode::rare_parts& XMLNode::rare()
{
	// Allocates on demand, so code that only reads tests fRare itself instead of calling this.
	if (!fRare)
		fRare = std::make_unique<rare_parts>();
	return *fRare;
}

void XMLNode::take_children(std::vector<XMLNode*>& out)
{
	if (!fChildren)
		return;
	// Taken out of the list in one step (removing the last element by its
	// position walks the whole list each time).
	out.reserve(out.size() + static_cast<size_t>(fChildren->length()));
	clist_iterator<XMLNode> it(fChildren);
	for (SInt32 k = 0, n = fChildren->length(); k < n; ++k)
		out.push_back(k == 0 ? it.first() : it.next());
	// The nodes now belong to out; clear(false) empties the list without deleting them.
	fChildren->clear(false);
	delete fChildren;
	fChildren = nullptr;
}

void XMLNode::free_children()
{
	if (!fChildren)
		return;
	// A tree may nest deeper than the stack allows calls: the nodes below
	// are freed from a list of their own, each after its children were moved
	// to that list, so no node's destructor reaches further down. The last
	// child goes first, as each level always went.
	std::vector<XMLNode*> pending;
	take_children(pending);
	// With children A (holding a1, a2) and B, the nodes go in the order B, A, a2, a1. A parent is
	// freed before its children, so a destructor must not follow the parent pointer.
	while (!pending.empty()) {
		XMLNode* n = pending.back();
		pending.pop_back();
		// This leaves n without a child list, so the free_children call in its destructor returns
		// at once.
		n->take_children(pending);
		delete n;
	}
}

bool XMLNode::insert_child(XMLNode* child)
{
	if (!child)
		return false;
	if (!fChildren)
		fChildren = new XMLNodes;
	fChildren->append(child);
	// Only the child itself takes these values; nodes already below it keep their own. Set ucl and
	// encoding on a parent before attaching children to it.
	child->ucl = ucl;
	child->encoding = encoding;
	child->parent = this;
	return true;
}

void XMLNode::add_child(XMLNode* node, cxml* parser)
{
	if (!node)
		return;
	switch (node->type) {
	case kNormal:
		insert_child(node);
		break;
	case kContent:
	case kEntityReference:
	case kProcessingInstruction: {
		// The flag follows the latest piece of text and decides for that piece whether entities
		// are replaced.
		isCDATA = node->isCDATA;
		// Replacement works on a copy, so the name of the caller's node stays as it was.
		cstring text(node->fName);
		if (!isCDATA && parser)
			parser->replace_entities(text);
		content += text;
		if (node->type == kProcessingInstruction) {
			type = kProcessingInstruction;
			set_pitarget(node->pitarget());
		}
		break;
	}
	case kComment:
		break;
	}
}

void XMLNode::add_child(const cstring& ckey, const cstring& cvalue)
{
	XMLNode* child = new XMLNode(ckey, kNormal);
	child->content = cvalue;
	insert_child(child);
}

void XMLNode::add_cdata_child(const cstring& cdata)
{
	XMLNode* child = new XMLNode("[!CDATA", kNormal);
	child->write_as_cdata = true;
	child->content = cdata;
	insert_child(child);
}

void XMLNode::add_comment(const cstring& comment)
{
	// Attached through insert_child because add_child ignores kComment. The kind also keeps the
	// node out of first_element.
	XMLNode* child = new XMLNode("<!--", kComment);
	// The content is the finished markup with its line breaks, not the bare comment text.
	child->content = cstring("\n<!-- ") + comment + "-->\n";
	child->write_as_comment = true;
	insert_child(child);
}

void XMLNode::add_attr(const cstring& key, const cstring& value)
{
	// The old attribute is deleted before the new one is built, so key and value must not refer to
	// members of the attribute being replaced.
	remove_attr(key);
	rare().attribs.insert(new attribute(key, value));
}

void XMLNode::remove_attr(const cstring& key)
{
	clist_iterator<XMLNode> cit(fChildren);
	// Without clearing the flag, the next find_attr would make the removed attribute again from
	// its child.
	for (XMLNode* c = cit.first(); c; c = cit.next()) {
		if (c->attr_pending && c->fName == key)
			c->attr_pending = false;
	}
	if (!fRare)
		return;
	// Matches are collected first, so the list does not change under the iterator.
	std::vector<attribute*> same;
	clist_iterator<attribute> it(&fRare->attribs);
	for (attribute* a = it.first(); a; a = it.next()) {
		if (a->key == key)
			same.push_back(a);
	}
	for (attribute* a : same) {
		fRare->attribs.remove(static_cast<void*>(a));
		delete a;
	}
}

void XMLNode::add_attr_child(const cstring& ckey, const cstring& cvalue)
{
	// This also clears attr_pending on children of that name, so the child found or made below
	// needs no flag: its typed form exists already.
	add_attr(ckey, cvalue);
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->write_as_attribute && c->fName == ckey) {
			c->content = cvalue;
			return;
		}
	}
	XMLNode* child = new XMLNode(ckey, kNormal);
	child->content = cvalue;
	child->write_as_attribute = true;
	insert_child(child);
}

attribute* XMLNode::find_attr(const cstring& key)
{
	if (key.empty())
		return nullptr;
	// Typed attributes come first, so one set by add_attr wins over the text of a child with the
	// same name.
	clist_iterator<attribute> it(typed_attributes());
	for (attribute* a = it.first(); a; a = it.next()) {
		if (a->key == key)
			return a;
	}
	clist_iterator<XMLNode> cit(fChildren);
	for (XMLNode* c = cit.first(); c; c = cit.next()) {
		if (c->attr_pending && c->write_as_attribute && c->fName == key) {
			// Cleared so that the attribute is made once. A lookup can therefore change the node,
			// and the pointer it returns is good only until add_attr or remove_attr is called for
			// that key.
			c->attr_pending = false;
			attribute* a = new attribute(key, c->content);
			rare().attribs.insert(a);
			return a;
		}
	}
	return nullptr;
}

XMLNode* XMLNode::find_child(const cstring& nname)
{
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->fName == nname)
			return c;
	return nullptr;
}

XMLNode* XMLNode::first_element()
{
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->type == kNormal)
			return c;
	return nullptr;
}

XMLNode* XMLNode::find_subnode(const cstring& nname)
{
	if (nname.empty())
		return nullptr;
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->fName == nname)
			return c;
		// A child's whole subtree is searched before its next sibling: with children x (holding y)
		// and y, a search for "y" gives the one inside x.
		if (XMLNode* found = c->find_subnode(nname))
			return found;
	}
	return nullptr;
}

XMLNode* XMLNode::find_errnode()
{
	if (closed)
		return nullptr;
	if (!fChildren || fChildren->length() == 0)
		return this;
	// Follows the first child not closed at each level and ends at the deepest such node. When all
	// children are closed, this node is the answer.
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->closed)
			continue;
		if (XMLNode* found = c->find_errnode())
			return found;
	}
	return this;
}

cstring XMLNode::name(QNamePart part)
{
	// The first colon splits: "a:b:c" has the prefix "a" and the local name "b:c".
	const size_t colon = fName.find(':');
	switch (part) {
	case kQName:
		return fName;
	case kPrefix:
		return colon == std::string::npos ? cstring() : cstring(fName.substr(0, colon));
	case kName:
		return colon == std::string::npos ? fName : cstring(fName.substr(colon + 1));
	}
	return cstring();
}

const cstring& XMLNode::pitarget() const
{
	// Static, because the result is a reference and has to outlive the call.
	static const cstring none;
	return fRare ? fRare->pitarget : none;
}

void XMLNode::set_pitarget(const cstring& text)
{
	// An empty target on a node without rare parts allocates nothing; on one that has them it
	// overwrites the old target.
	if (fRare || !text.empty())
		rare().pitarget = text;
}

cstring XMLNode::atname() const
{
	return write_as_attribute ? cstring("@") + fName : fName;
}

cstring XMLNode::dollarname() const
{
	return write_as_attribute ? fName : cstring("$") + fName;
}

cstring XMLNode::path()
{
	std::vector<const cstring*> names;
	// Collected from the bottom up and joined in reverse. The topmost node has no parent and is
	// left out: for b in a below root the path is "a.b".
	for (XMLNode* n = this; n && n->parent; n = n->parent)
		names.push_back(&n->fName);
	cstring result;
	for (auto it = names.rbegin(); it != names.rend(); ++it) {
		if (!result.empty())
			result += '.';
		result += **it;
	}
	return result;
}

// --- typed values ---

namespace {

// The value of a when it is of the wanted type (true); else defaultVal
// (false), also for no attribute.
template <typename T, typename Member>
bool typed_value(const attribute* a, attribute::Type want, Member attribute::*member, T& val, const T& defaultVal)
{
	// Types have to match exactly, with no conversion: "5" is kLong, so asking for a double or a
	// string gives defaultVal and false.
	if (a && a->type == want) {
		val = static_cast<T>(a->*member);
		return true;
	}
	val = defaultVal;
	return false;
}

// The typed value of a node's content, classified as an attribute value;
// defaultVal (false) for no node or an empty content.
template <typename T, typename Member>
bool content_value(const XMLNode* n, attribute::Type want, Member attribute::*member, T& val, const T& defaultVal)
{
	if (!n || n->content.empty()) {
		val = defaultVal;
		return false;
	}
	// The key plays no part in the classification, so an empty one will do.
	const attribute a(cstring(), n->content);
	return typed_value(&a, want, member, val, defaultVal);
}

}  // namespace

bool XMLNode::attr_val(const cstring& aname, bool& val, bool defaultVal)
{
	return typed_value(find_attr(aname), attribute::kBool, &attribute::Bool, val, defaultVal);
}

bool XMLNode::attr_val(const cstring& aname, long& val, long defaultVal)
{
	return typed_value(find_attr(aname), attribute::kLong, &attribute::Long, val, defaultVal);
}

bool XMLNode::attr_val(const cstring& aname, double& val, double defaultVal)
{
	return typed_value(find_attr(aname), attribute::kDouble, &attribute::Double, val, defaultVal);
}

bool XMLNode::attr_val(const cstring& aname, cstring& val, const cstring& defaultVal)
{
	return typed_value(find_attr(aname), attribute::kString, &attribute::String, val, defaultVal);
}

bool XMLNode::node_val(const cstring& aname, bool& val, bool defaultVal)
{
	return content_value(find_subnode(aname), attribute::kBool, &attribute::Bool, val, defaultVal);
}

bool XMLNode::node_val(const cstring& aname, long& val, long defaultVal)
{
	return content_value(find_subnode(aname), attribute::kLong, &attribute::Long, val, defaultVal);
}

bool XMLNode::node_val(const cstring& aname, double& val, double defaultVal)
{
	return content_value(find_subnode(aname), attribute::kDouble, &attribute::Double, val, defaultVal);
}

bool XMLNode::node_val(const cstring& aname, cstring& val, const cstring& defaultVal)
{
	XMLNode* n = find_subnode(aname);
	// No classification here: a content of "12" is returned as text, where the string form of
	// attr_val would give the default.
	if (n) {
		val = n->content;
		return true;
	}
	val = defaultVal;
	return false;
}

// --- element-list form ---

long XMLNode::GetChildCount()
{
	long count = 0;
	clist_iterator<XMLNode> it(fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		// Other children, such as "attributes", are not counted, so this can be less than the
		// length of the list.
		if (c->fName == "elem")
			++count;
	}
	return count;
}

long XMLNode::GetAttributeCount()
{
	clist_iterator<XMLNode> it(fChildren);
	// Looks at direct children only, while the three accessors below take the first "attributes"
	// at any depth.
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->fName == "attributes")
			return c->fChildren ? c->fChildren->length() : 0;
	}
	return 0;
}

bool XMLNode::HasAttribute(const cstring& name)
{
	XMLNode* attrs = find_subnode("attributes");
	if (!attrs)
		return false;
	clist_iterator<XMLNode> it(attrs->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		XMLNode* n = c->find_subnode("name");
		if (n && n->content == name)
			return true;
	}
	return false;
}

cstring XMLNode::GetAttributeNameAt(int ix)
{
	XMLNode* attrs = find_subnode("attributes");
	if (!attrs || !attrs->fChildren)
		return cstring();
	XMLNode* child = attrs->fChildren->get_object(static_cast<SInt32>(ix), false);
	if (!child)
		return cstring();
	XMLNode* n = child->find_subnode("name");
	return n ? n->content : cstring();
}

cstring XMLNode::GetAttributeValue(const cstring& attrname)
{
	XMLNode* attrs = find_subnode("attributes");
	if (!attrs)
		return cstring();
	clist_iterator<XMLNode> it(attrs->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		XMLNode* n = c->find_subnode("name");
		if (n && n->content == attrname) {
			XMLNode* v = c->find_subnode("value");
			// An entry without "value" gives the same empty text as a missing attribute;
			// HasAttribute tells the two apart.
			return v ? v->content : cstring();
		}
	}
	return cstring();
}

// --- copying ---

XMLNode* XMLNode::clone()
{
	// writable and closed keep their defaults in the copy, whatever they are here.
	XMLNode* copy = new XMLNode(fName, type);
	copy->content = content;
	copy->ucl = ucl;
	copy->encoding = encoding;
	copy->write_as_attribute = write_as_attribute;
	copy->write_as_cdata = write_as_cdata;
	copy->write_as_comment = write_as_comment;
	copy->isCDATA = isCDATA;

	if (attributes* own = typed_attributes()) {
		clist_iterator<attribute> ait(own);
		// Copying the object keeps its classification without scanning the text again.
		for (attribute* a = ait.first(); a; a = ait.next())
			copy->rare().attribs.insert(new attribute(*a));
	}

	if (fChildren) {
		copy->fChildren = new XMLNodes;
		clist_iterator<XMLNode> it(fChildren);
		for (XMLNode* c = it.first(); c; c = it.next()) {
			// Appended directly: the copies keep their own ucl and encoding.
			XMLNode* cc = c->clone();
			// Set here and not in clone itself, because the flag concerns the parent: the top of a
			// copy has none whose find_attr could use it.
			cc->attr_pending = c->attr_pending;
			cc->parent = copy;
			copy->fChildren->insert(cc);
		}
	}
	return copy;
}
