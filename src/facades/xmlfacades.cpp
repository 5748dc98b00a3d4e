#include "facades/xmlfacades.h"

#include "document/cdocument.h"

const XMLReference kInvalidXMLReference;

namespace {

// The direct children of node; null when it has none.
XMLNodes* kids(XMLNode* node)
{
	return node ? node->fChildren : nullptr;
}

// The text of the node named name inside entry; "" when there is none.
cstring entry_text(XMLNode* entry, const char* name)
{
	XMLNode* n = entry ? entry->find_subnode(name) : nullptr;
	return n ? n->content : cstring();
}

// The first entry of the attributes node whose name text equals name.
XMLNode* find_entry(XMLNode* attrs, const cstring& name)
{
	clist_iterator<XMLNode> it(kids(attrs));
	for (XMLNode* e = it.first(); e; e = it.next()) {
		XMLNode* n = e->find_subnode("name");
		if (n && n->content == name)
			return e;
	}
	return nullptr;
}

// The element's own attribute list (a direct child; those of its child
// elements are theirs).
XMLNode* attributes_of(XMLNode* node)
{
	return node ? node->find_child("attributes") : nullptr;
}

// The document of db; null for a null db.
cdocument* document_of(IDataBase* db)
{
	if (!db)
		return nullptr;
	cdocobject* root = db->get_object(db->GetRootUID());
	if (root && root->fInterfaceID == IID_IDOCUMENT)
		return static_cast<cdocument*>(root);
	return db->get_document();
}

// Takes node out of its parent's child list; false when it is in none.
bool detach(XMLNode* node)
{
	if (!node || !node->parent || !node->parent->fChildren)
		return false;
	XMLNodes* list = node->parent->fChildren;
	if (list->get_pos(node) == kNoPosition)
		return false;
	list->remove(static_cast<void*>(node));
	node->parent = nullptr;
	return true;
}

}  // namespace

// --- IIDXMLElement ---

bool16 IIDXMLElement::HasAttribute(const cstring& name) const
{
	return find_entry(attributes_of(fNode), name) != nullptr;
}

int32 IIDXMLElement::GetAttributeCount() const
{
	XMLNodes* list = kids(attributes_of(fNode));
	return list ? list->length() : 0;
}

cstring IIDXMLElement::GetAttributeNameAt(int32 index) const
{
	XMLNodes* list = kids(attributes_of(fNode));
	if (!list || index < 0 || index >= list->length())
		return cstring();
	return entry_text(list->get_object(index), "name");
}

cstring IIDXMLElement::GetAttributeValue(const cstring& name) const
{
	return entry_text(find_entry(attributes_of(fNode), name), "value");
}

// --- IXMLAttributeCommands ---

ErrorCode IXMLAttributeCommands::SetAttributeValue(XMLNode* node, const cstring& name, const cstring& value)
{
	XMLNode* entry = find_entry(attributes_of(node), name);
	if (!entry)
		return -1;
	if (XMLNode* v = entry->find_subnode("value")) {
		// Only the text changes: a typed attribute still to be made from it
		// is made first, with the value it had.
		if (v->attr_pending && v->parent)
			v->parent->find_attr(v->fName);
		v->content = value;
	}
	return 0;
}

ErrorCode IXMLAttributeCommands::CreateAttribute(XMLNode* node, const cstring& name, const cstring& value)
{
	if (!node)
		return -1;
	XMLNode* attrs = attributes_of(node);
	if (!attrs) {
		attrs = new XMLNode("attributes", XMLNode::kNormal);
		node->insert_child(attrs);
	}
	auto* entry = new XMLNode("attribute", XMLNode::kNormal);
	entry->add_child("name", name);
	entry->add_child("value", value);
	attrs->insert_child(entry);
	return 0;
}

ErrorCode IXMLAttributeCommands::DeleteAttribute(XMLNode* node, const cstring& name)
{
	XMLNode* entry = find_entry(attributes_of(node), name);
	if (!entry || !detach(entry))
		return -1;
	delete entry;
	return 0;
}

// --- IXMLTagList ---

IXMLTagList::IXMLTagList(IDataBase* owner, bool autoDelete)
	: cdocobject(UIDRef(), IID_IXMLTAGLIST, autoDelete), fOwner(owner)
{
}

cdocument* IXMLTagList::get_document() const
{
	return document_of(fOwner);
}

int32 IXMLTagList::GetTagCount() const
{
	cdocument* doc = get_document();
	return doc ? static_cast<int32>(doc->fXMLTags.size()) : 0;
}

UID IXMLTagList::GetNthTag(int32 i) const
{
	cdocument* doc = get_document();
	if (!doc || i < 0 || i >= static_cast<int32>(doc->fXMLTags.size()))
		return UID();
	return doc->fXMLTags[static_cast<size_t>(i)].fUID;
}

void IXMLTagList::Clear()
{
	if (cdocument* doc = get_document())
		doc->fXMLTags.clear();
}

void IXMLTagList::AddTag(const cstring& name, UID colour, UID uid)
{
	if (cdocument* doc = get_document())
		doc->fXMLTags.push_back({uid, colour, name});
}

bool16 IXMLTagList::FindTag(const cstring& name, UID* uid, UID* colour) const
{
	cdocument* doc = get_document();
	if (!doc)
		return false;
	for (const auto& tag : doc->fXMLTags) {
		if (tag.fName == name) {
			if (uid)
				*uid = tag.fUID;
			if (colour)
				*colour = tag.fColor;
			return true;
		}
	}
	return false;
}

ErrorCode IXMLTagList::ValidateName(const cstring& name)
{
	cdocument* doc = get_document();
	if (!fOwner || !doc)
		return -1;
	if (FindTag(name, nullptr, nullptr))
		return 0;
	int32 n = static_cast<int32>(doc->fXMLTags.size());
	AddTag(name, UID(kFirstStockColorUID + n % gNumStockColors), fOwner->get_next_uid());
	return 0;
}

// --- IXMLUtils ---

XMLNode* IXMLUtils::QueryRootElement(XMLNode* element)
{
	XMLNode* n = element;
	while (n && n->parent)
		n = n->parent;
	return n;
}

XMLNode* IXMLUtils::QueryRootElement(cdocument* document)
{
	return document ? document->fXMLStructure : nullptr;
}

XMLNode* IXMLUtils::QueryRootElement(IDataBase* db)
{
	return QueryRootElement(document_of(db));
}

InterfacePtr<IXMLTagList> IXMLUtils::QueryXMLTagList(IDataBase* db)
{
	if (!document_of(db))
		return InterfacePtr<IXMLTagList>(static_cast<cdocobject*>(nullptr), IID_IXMLTAGLIST);
	return InterfacePtr<IXMLTagList>(new IXMLTagList(db, true), IID_IXMLTAGLIST);
}

ErrorCode IXMLUtils::SetElement(IDataBase* db, XMLNode* element, const PMString& newName)
{
	if (!element || !document_of(db))
		return -1;
	IXMLTagList tags(db);
	ErrorCode result = tags.ValidateName(newName);
	if (result == 0)
		element->add_attr_child("name", newName);
	return result;
}

ErrorCode IXMLUtils::MoveElement(IDataBase* db, XMLNode* element, XMLNode* newParent, int32 index, int32)
{
	if (!db || !element || !element->parent || !newParent || newParent == element->parent)
		return -1;
	if (!detach(element))
		return -1;
	newParent->insert_child(element);
	XMLNodes* list = newParent->fChildren;
	if (list && index >= 0 && index < list->length()) {
		list->remove(static_cast<void*>(element));
		list->insert(element, static_cast<SInt32>(index));
	}
	cdocument::xml_structure_changed();
	return 0;
}

ErrorCode IXMLUtils::CreateElement(const PMString& tagName, const UIDRef& frameRef, XMLNode* parent, int32,
	XMLNode** result)
{
	// The position index is not used: the new element always goes last, as
	// the callers of this emulation expect.
	IDataBase* db = frameRef.fDB;
	if (!db || !parent || !document_of(db))
		return -1;
	IXMLTagList tags(db);
	ErrorCode valid = tags.ValidateName(tagName);
	if (valid != 0)
		return valid;
	auto* elem = new XMLNode("elem", XMLNode::kNormal);
	parent->insert_child(elem);
	elem->add_attr_child("name", tagName);
	elem->add_attr_child("uid", cstring(db->get_next_uid().uid));
	elem->add_attr_child("type", frameRef.fUID.uid == 0 ? "text" : "pageitem");
	elem->add_attr_child("frameuid", cstring(frameRef.fUID.uid));
	auto* positions = new XMLNode("positions", XMLNode::kNormal);
	positions->add_child("startmarker", "0");
	positions->add_child("endmarker", "-1");
	positions->add_child("startpos", "0");
	positions->add_child("endpos", "-1");
	elem->insert_child(positions);
	auto* grid = new XMLNode("grid", XMLNode::kNormal);
	for (const char* edge : {"left", "top", "right", "bottom"})
		grid->add_child(edge, "-1");
	elem->insert_child(grid);
	cdocument::xml_structure_changed();
	if (result)
		*result = elem;
	return 0;
}

ErrorCode IXMLUtils::DeleteElement(XMLReference element, bool)
{
	XMLNode* node = element.Instantiate();
	if (!detach(node))
		return -1;
	delete node;
	cdocument::xml_structure_changed();
	return 0;
}
