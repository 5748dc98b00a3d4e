#pragma once
// The XML form of script values: one document per value, whose root element
// (name chosen by the caller) carries the envelope attributes xsi:type (the
// type name, "cscript-" + the type word by default), xmlns:xsi and xmlns:xs,
// and holds one child per value of the collection, in order ("item" for list
// values, "keyvalue" for pairs, "recordid" for ids). Children carry no
// attributes. The text is one line: no declaration, no line breaks, an element
// without text or children self-closed, texts escaped by the XML writer.
//
// Text forms of the scalars: integers "%ld"; booleans "true"/"false" (read: 1
// for any case of "true", else 0); floats widened to double with "%lf"; texts
// as they are (UTF-8).
//
// Ownership: the node writers answer a new node the caller owns; write_root
// deletes the tree it is given. Reading never fails: text that is not XML, or
// without the expected children, reads as nothing (a parse failure is logged).

#include <functional>

#include "base/basetypes.h"
#include "base/cstring.h"

class XMLNode;
struct KeyValue;

namespace valuexml {

extern const char* const kXsiNamespace;  // xmlns:xsi
extern const char* const kXsNamespace;   // xmlns:xs

// Adds the three envelope attributes, in order.
void add_envelope(XMLNode* node, const cstring& typeName);
// A new element with UTF-8 texts; with the envelope unless suppressType.
XMLNode* new_element(const cstring& name, const cstring& typeName, bool suppressType);
// Appends to target an element name holding text; an empty text gives an
// element without content. Answers the new element.
XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& text);
XMLNode* add_element(XMLNode* target, const cstring& name, SInt64 value);

// Per-value writers: a node named name holding the value's text form, with
// the envelope of the scalar's own type ("xs:int", "xs:boolean", "xs:float",
// "xs:string", "cscript-keyvalue") unless suppressType.
XMLNode* int_to_node(SInt64 value, const cstring& name, bool suppressType);
XMLNode* int_to_boolean_node(SInt64 value, const cstring& name, bool suppressType);
XMLNode* float_to_node(float value, const cstring& name, bool suppressType);
// A string item always has a text child, so an empty string is written with
// an opening and a closing tag.
XMLNode* cstring_to_node(const cstring& value, const cstring& name, bool suppressType);
// A pair: children "key" and "value" (an empty one self-closed).
XMLNode* keyvalue_to_node(const KeyValue& pair, const cstring& name, bool suppressType);

// Per-value readers of one item node.
SInt64 int_from_node(XMLNode* node);
SInt64 int_from_boolean_node(XMLNode* node);
float float_from_node(XMLNode* node);
cstring cstring_from_node(XMLNode* node);
// The texts of the first "key" and "value" elements below the node (depth
// first); a missing one is empty.
KeyValue keyvalue_from_node(XMLNode* node);

// The first element named name below node, depth first in document order
// (attributes, texts and comments are passed over); null when none.
XMLNode* find_element(XMLNode* node, const cstring& name);

// The node's text: its own content and that of its text children.
cstring node_text(XMLNode* node);
// True for an element (not an attribute, text child, comment or processing
// instruction).
bool is_element(const XMLNode* node);

// Serialises the tree in the compact form and deletes it.
cstring write_root(XMLNode* root);

// A collection: root (with the envelope) holding one child per value, each
// made by make(i) for i from 0 to count - 1; the text of the whole.
cstring write_collection(const cstring& rootName, const cstring& typeName, long count,
	const std::function<XMLNode*(long)>& make);

// Parses xml and calls each(top) with the document's first element; false
// (nothing called) when the text is not XML or has no element.
bool read_document(const cstring& xml, const std::function<void(XMLNode*)>& each);
// Parses xml and calls each(child) for every direct child element of the
// document's first element named childName exactly.
void read_items(const cstring& xml, const char* childName, const std::function<void(XMLNode*)>& each);

}  // namespace valuexml
