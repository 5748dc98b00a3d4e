#pragma once
// The XML structure of a document as SDK-style code reaches it: the element
// wrapper IIDXMLElement, the node reference XMLReference, the attribute
// commands IXMLAttributeCommands, the tag list IXMLTagList and the structure
// utilities IXMLUtils.
//
// A structure element is an XMLNode named "elem" with the attributes name,
// uid, type and frameuid, the children positions and grid, and a child
// attributes holding one attribute node per element attribute (each with a
// name and a value node). Nodes are found with XMLNode::find_subnode, so
// name and value may be written either as XML attributes or as children.
//
// Ownership: every class here only points at nodes and databases it does not
// own. Nodes deleted by DeleteAttribute and DeleteElement are destroyed with
// their subtrees. The tag list is a view of the document's own tag table
// (cdocument::fXMLTags), so any number of them may exist for one document.
//
// Failure: 0 for success, -1 for a null or unresolvable argument; getters
// give "", 0, false or null. Nothing is logged.

#include "base/order.h"
#include "document/cdocobject.h"
#include "document/interfaceptr.h"
#include "sdk/pmstring.h"
#include "styles/stockcolors.h"
#include "xml/xmlnode.h"

class cdocument;

// The colour UID of the first stock UI colour.
constexpr int32 kFirstStockColorUID = 26;

class IIDXMLElement {
public:
	IDataBase* fDataBase = nullptr;  // not owned
	XMLNode* fNode = nullptr;        // not owned

	// The flag is not used.
	IIDXMLElement(IDataBase* db, XMLNode* node, bool = false) : fDataBase(db), fNode(node) {}

	// Whether the attributes child has an entry whose name text equals name
	// (exact, case-sensitive).
	bool16 HasAttribute(const cstring& name) const;
	// The number of direct children of the attributes child; 0 without one.
	int32 GetAttributeCount() const;
	// The name text of the index-th entry (from 0); "" when there is none.
	cstring GetAttributeNameAt(int32 index) const;
	// The value text of the first entry named name; "" when there is none or
	// the entry has no value node.
	cstring GetAttributeValue(const cstring& name) const;
};

class XMLReference {
public:
	XMLNode* fNode = nullptr;  // not owned

	XMLReference() = default;
	explicit XMLReference(XMLNode* node) : fNode(node) {}
	XMLNode* Instantiate() const { return fNode; }
	explicit operator bool() const { return fNode != nullptr; }
};

// The reference to no node.
extern const XMLReference kInvalidXMLReference;

class IXMLAttributeCommands : public service {
public:
	// Sets the value text of the first entry named name (an entry without a
	// value node stays as it is, still 0); -1 for a null node or no entry of
	// that name.
	ErrorCode SetAttributeValue(XMLNode* node, const cstring& name, const cstring& value);
	// Appends a new entry (name and value as child elements), creating the
	// attributes child when missing. Entries of the same name are not looked
	// for: duplicates are possible. -1 only for a null node.
	ErrorCode CreateAttribute(XMLNode* node, const cstring& name, const cstring& value);
	// Removes and destroys the first entry named name; -1 for a null node, no
	// attributes child or no such entry.
	ErrorCode DeleteAttribute(XMLNode* node, const cstring& name);
};

// The XML tag list of one document, bound to its object database. Built
// with the null reference and an interface ID of its own; not registered.
class IXMLTagList : public cdocobject {
public:
	IDataBase* fOwner = nullptr;  // not owned

	explicit IXMLTagList(IDataBase* owner, bool autoDelete = false);

	// The document of the owner database; null.
	cdocument* get_document() const override;
	// The number of tags; 0 without a document.
	int32 GetTagCount() const;
	int32 GetNumberOfTags() const { return GetTagCount(); }
	// The UID of the i-th tag (from 0); UID 0 outside the list.
	UID GetNthTag(int32 i) const;
	// Empties the document's tag table.
	void Clear();
	// Appends the tag (uid, colour, name) without looking for duplicates.
	void AddTag(const cstring& name, UID colour, UID uid);
	// The tag named name: its UID and colour UID through the non-null
	// outputs; false when there is none.
	bool16 FindTag(const cstring& name, UID* uid, UID* colour) const;
	// -1 without owner database or document. Otherwise makes sure a tag of
	// that name exists (a new one gets a new UID of the owner database and
	// the colour UID 26 + (n mod 37), n the tags before it) and gives 0. The
	// characters of the name are not checked.
	ErrorCode ValidateName(const cstring& name);
};

class IXMLUtils : public service {
public:
	// The topmost ancestor of element (element itself without parent); null.
	XMLNode* QueryRootElement(XMLNode* element);
	// The document's structure root; null for a null document or none.
	XMLNode* QueryRootElement(cdocument* document);
	// The structure root of db's document; null.
	XMLNode* QueryRootElement(IDataBase* db);
	// A tag list of db's document, owned by the returned handle (the
	// document keeps its tags, the list object is only a view of them); an
	// empty handle for a null db or one without document.
	InterfacePtr<IXMLTagList> QueryXMLTagList(IDataBase* db);
	// Validates newName with the document's tag list and, when that gives 0,
	// sets the element's name attribute. -1 for a null element or db or a db
	// without document; otherwise the validation result.
	ErrorCode SetElement(IDataBase* db, XMLNode* element, const PMString& newName);
	// Appends element to newParent, then moves it to index when index is
	// below the new child count. -1 for a null db, element or newParent, an
	// element without parent, or newParent already the parent. The last
	// argument is not used.
	ErrorCode MoveElement(IDataBase* db, XMLNode* element, XMLNode* newParent, int32 index, int32 = 0);
	// A new "elem" appended as the last child of parent, with the attributes
	// name, uid (new), type and frameuid and the children positions and
	// grid; the index is not used (see the source). -1 without database in
	// frameRef, without parent or document; the validation result when that
	// is not 0; else 0 and the node through result (when not null).
	ErrorCode CreateElement(const PMString& tagName, const UIDRef& frameRef, XMLNode* parent, int32 index,
		XMLNode** result);
	// Removes the node from its parent and destroys it with its subtree; -1
	// for an empty reference or a node without parent. The flag is not used.
	ErrorCode DeleteElement(XMLReference element, bool = false);
};
