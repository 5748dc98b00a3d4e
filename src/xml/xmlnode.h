#pragma once
// XMLNode: the system's XML element tree, with its typed attribute `attribute`
// and the two lists `XMLNodes` and `attributes`.
//
// Two decisions shape every reader of the tree:
//  - An attribute is held twice: as a typed `attribute` in the node's attribute
//    list, and as a child node flagged `write_as_attribute` whose content is the
//    attribute's text. Child searches therefore find attributes too, and the
//    writers emit attributes from the flagged children. The reader makes the
//    typed attribute only when its text differs from the child's; otherwise the
//    child is flagged `attr_pending` and find_attr makes the typed attribute
//    from the child's content on first use (a document holds many attributes
//    and the program asks for the typed form of few).
//  - The text of an element is held in the element itself (`content`). An
//    element whose only content is text is a single node of type kContent.
//    Text that stands between child elements (mixed content) is held in text
//    children ("[!CDATA", `write_as_cdata`) in document order.
//
// Ownership: a node owns its attribute objects and its children; each child
// owns its subtree. A node belongs to its parent from the moment it is
// attached; a detached node belongs to whoever created it. Attaching never
// copies, and the same node must not be attached twice. Removing a child with
// the list operations of fChildren hands it back to the caller.
//
// Failure: no operation reports an error. Null node arguments are ignored,
// lookups that find nothing give null or the caller's default with false, and
// the typed getters never fail on text that is not a number.
//
// Threads: a tree belongs to one thread at a time.

#include <memory>
#include <vector>

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"

class cfile;
class cxml;
class XMLNode;

// The text mode of a node.

// Encoding identifiers carried by the nodes (the document's declared encoding).
typedef UInt32 CFStringEncoding;
constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100;    // 256
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;   // 134217984

// A typed attribute. The value is classified once, at construction:
// "#" followed by hexadecimal digits and plain or "0x" integers are kLong,
// numbers with a decimal point are kDouble, everything else (words such as
// "true" included) is kString. String keeps the value exactly as given.
class attribute {
public:
	enum Type { kUnfed = 0, kBool = 1, kLong = 2, kDouble = 3, kString = 4 };

	cstring key;
	Type type = kString;
	bool ishex = false;   // the integer was written with a leading "#"
	int bool_type = 0;    // the keyword token a boolean was read from; 0 otherwise
	bool Bool = false;
	SInt64 Long = 0;
	double Double = 0.0;
	cstring String;       // the value exactly as passed to the constructor

	attribute(const cstring& key, const cstring& value);
	attribute(const attribute& other) = default;
	attribute& operator=(const attribute& other) = default;

	// kLong: "#" and upper-case hexadecimal when ishex, else the decimal value;
	// kDouble: the cstring text of the double; kString: String escaped for XML
	// (every escape on, text not UTF-8); anything else: empty.
	cstring getValueAsString() const;
};

// Typed attributes in insertion order; clear(true) deletes them.
class attributes : public typedlist<attribute> {
};

// Nodes; clear(true) deletes each node (and so its subtree).
class XMLNodes : public typedlist<XMLNode> {
public:
	typedef int (*node_compare_function)(const void* key, const XMLNode* node);

	using typedlist<XMLNode>::find;
	// The binary search of clist::find with a comparison on nodes.
	XMLNode* find(void* key, node_compare_function cmp_fn);
	void insert(XMLNode* ptr, SInt32 pos = kNoPosition) { typedlist<XMLNode>::insert(ptr, pos); }
	void insert(XMLNode* ptr, int pos) { typedlist<XMLNode>::insert(ptr, pos); }
	void insert(void* behind, void* ptr) { typedlist<XMLNode>::insert(behind, ptr); }
	// insert(ptr) at the end, without the look at positions.
	void append(XMLNode* ptr)
	{
		++fChanges;
		fItems.push_back(ptr);
	}
	XMLNode* remove(void* ptr) { return typedlist<XMLNode>::remove(ptr); }
	XMLNode* remove(long pos) { return typedlist<XMLNode>::remove(static_cast<SInt32>(pos)); }
	XMLNode* remove(int pos) { return typedlist<XMLNode>::remove(static_cast<SInt32>(pos)); }
};

class XMLNode {
public:
	enum Type : UInt8 { kNormal = 0, kContent = 1, kEntityReference = 2, kProcessingInstruction = 3, kComment = 4 };
	enum QNamePart { kQName = 0, kPrefix = 1, kName = 2 };

	// The members are ordered so that a node takes little room: a document
	// holds one node for every element and every attribute. For the same
	// reason the flags are bit-fields and the class has no virtual functions.
	CFStringEncoding encoding : 32 = 0;  // the identifiers all fit in 32 bits
	Type type;
	bool isCDATA : 1 = false;  // written as one CDATA section, no entity replacement
	bool write_as_attribute : 1 = false;
	bool write_as_cdata : 1 = false;
	bool write_as_comment : 1 = false;
	bool writable : 1 = true;  // writers skip the node and its subtree when false
	bool closed : 1 = false;   // set on generated dummy nodes
	// An attribute child whose parent has no typed attribute of its name yet:
	// find_attr on the parent makes it from this node's content.
	bool attr_pending : 1 = false;
	unicode_level ucl : 2 = no_unicode;
	cstring content;          // element text, attribute value, comment markup, text-child text
	XMLNode* parent = nullptr;      // not owned
	XMLNodes* fChildren = nullptr;  // owned with its nodes; null while there are no children
	cstring fName;

	XMLNode(const cstring& fName, Type type);
	XMLNode(cstring&& fName, Type type);
	// The name made in place from a text ending in a zero byte (a null
	// text gives an empty name).
	XMLNode(const char* fName, Type type);
	XMLNode(const XMLNode&) = delete;
	XMLNode& operator=(const XMLNode&) = delete;
	// Deletes the children, then the attribute objects.
	~XMLNode();

	// The typed attributes in insertion order (owned by the node); null while
	// there is none.
	attributes* typed_attributes() const
	{
		return fRare && fRare->attribs.length() > 0 ? &fRare->attribs : nullptr;
	}

	// Names from the topmost ancestor that still has a parent down to this
	// node, joined by "."; empty for a node without a parent.
	cstring path();

	// find_attr(aname); when found and of the requested type, val receives the
	// typed value and the result is true; otherwise val = defaultVal, false.
	bool attr_val(const cstring& aname, bool& val, bool defaultVal);
	bool attr_val(const cstring& aname, long& val, long defaultVal);
	bool attr_val(const cstring& aname, double& val, double defaultVal);
	bool attr_val(const cstring& aname, cstring& val, const cstring& defaultVal);
	// find_subnode(aname); a non-empty content classified like an attribute
	// value. The string form gives any content (also empty) of the node found,
	// so it reads attributes as well as child elements.
	bool node_val(const cstring& aname, bool& val, bool defaultVal);
	bool node_val(const cstring& aname, long& val, long defaultVal);
	bool node_val(const cstring& aname, double& val, double defaultVal);
	bool node_val(const cstring& aname, cstring& val, const cstring& defaultVal);

	// Writes the node and its subtree to an open file (file form) or appends
	// it to target (string form); see xmlwriter.cpp. Both return 0.
	OSStatus_ write(cfile* fi, int indent = 0, bool escapeAll = true, bool compactFormat = false);
	OSStatus_ write(cstring& target, int indent = 0, bool escapeAll = true, bool compactFormat = false);

	// Element-list form accessors (children "elem", attributes below a child
	// "attributes" holding children with "name" and "value").
	long GetChildCount();
	long GetAttributeCount();
	XMLNode* GetXMLReference() { return this; }
	bool HasAttribute(const cstring& name);
	cstring GetAttributeNameAt(int ix);
	cstring GetAttributeValue(const cstring& attrname);

	// Removes the children from the last to the first, deleting each; the
	// child list goes too (fChildren becomes null). The typed attributes stay.
	void delete_children();
	// Deletes everything below the node: the children with the child list,
	// and the typed attributes (made or still pending, none is made now).
	// The node keeps its name, type, content and place in its parent.
	void delete_subtree();

	// Appends child (the child takes this node's ucl and encoding and this node
	// as parent). False for a null child.
	bool insert_child(XMLNode* child);
	// Attaches by kind: kNormal is appended; kContent, kEntityReference and
	// kProcessingInstruction are not attached (they stay the caller's): their
	// name is appended to this node's content (after the document's entity
	// replacement when parser is given and this node is not CDATA), and a
	// processing instruction turns this node into one; kComment does nothing.
	void add_child(XMLNode* node, cxml* parser);
	void add_child(const cstring& ckey, const cstring& cvalue);
	void add_cdata_child(const cstring& cdata);
	void add_comment(const cstring& comment);
	// Typed attribute only: an attribute of the same key is replaced (the new
	// one goes to the end of the list); attribute children of that name no
	// longer stand for it.
	void add_attr(const cstring& key, const cstring& value);
	// Drops the typed attribute of that key (made or still pending); the
	// attribute children stay.
	void remove_attr(const cstring& key);
	// Typed attribute and attribute child: the first attribute child of that
	// name gets the value in place, or a new one is appended.
	void add_attr_child(const cstring& ckey, const cstring& cvalue);

	// The typed attribute of that key; a pending one is made from the first
	// attribute child of that name and kept with the typed attributes.
	attribute* find_attr(const cstring& key);
	// The first descendant named nname, depth-first in document order; every
	// kind of child takes part. This node itself is not tested.
	XMLNode* find_subnode(const cstring& nname);
	// The first direct child named nname; null.
	XMLNode* find_child(const cstring& nname);
	// The first direct child of kind kNormal (an element); null.
	XMLNode* first_element();
	XMLNode* find_errnode();

	cstring name() const { return fName; }
	// The whole name, the prefix before its first ':' (empty without one) or
	// the local name after it.
	cstring name(QNamePart part);
	cstring atname() const;
	cstring dollarname() const;
	cstring get_cdata() const { return content; }
	unicode_level get_unicode_level() const { return ucl; }
	void set_unicode_level(unicode_level level) { ucl = level; }
	CFStringEncoding get_encoding() const { return encoding; }
	// Processing instruction: everything after the target (empty otherwise).
	const cstring& pitarget() const;
	void set_pitarget(const cstring& text);

	// A deep copy without parent and pitarget; writable and not closed.
	XMLNode* clone();

private:
	void free_children();
	// Moves the children to the end of out and drops the child list.
	void take_children(std::vector<XMLNode*>& out);

	// Held apart, made on the first typed attribute or instruction target:
	// few nodes carry either, and one pointer for both keeps a node within
	// the allocator's 96-byte size class.
	struct rare_parts {
		attributes attribs;  // owned with its attributes
		cstring pitarget;
		rare_parts() = default;
		rare_parts(const rare_parts&) = delete;
		rare_parts& operator=(const rare_parts&) = delete;
		~rare_parts() { attribs.clear(true); }
	};
	rare_parts& rare();
	std::unique_ptr<rare_parts> fRare;
};

// Hands the children of node that are written as elements (not as a comment
// or a CDATA section) to visit, in document order; nothing for a null node
// or one without children.
template <typename Visit>
void for_each_written_child(XMLNode* node, Visit visit)
{
	if (!node || !node->fChildren)
		return;
	for (SInt32 i = 0; i < node->fChildren->length(); ++i) {
		XMLNode* child = node->fChildren->get_object(i);
		if (child && !child->write_as_comment && !child->write_as_cdata)
			visit(child);
	}
}
