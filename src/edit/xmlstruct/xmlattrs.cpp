// Attributes of structure elements and of the document (the root's
// attributes), as edit/xmlscript.h declares them.

#include "base/cscanner.h"
#include "document/cdocument.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "edit/xmlplus.h"
#include "edit/xmlscript.h"
#include "facades/xmlfacades.h"
#include "sdk/resultcodes.h"

namespace xmlscript {

namespace {

// The element's own attribute list.
IIDXMLElement own(XMLNode* element) { return IIDXMLElement(nullptr, element); }

XMLNode* root_of(const UIDRef& document)
{
	// Only the database of the reference matters here; its UID is not looked at.
	if (!document.fDB)
		return nullptr;
	IXMLUtils utils;
	return utils.QueryRootElement(document.fDB);
}

}  // namespace

long remove_attributes(XMLNode* element, const char* name, long index)
{
	if (!element)
		return -50;
	IXMLAttributeCommands commands;
	// A given name wins, and the index is then ignored.
	if (name && *name)
		return commands.DeleteAttribute(element, name);
	const long count = own(element).GetAttributeCount();
	if (index >= count)
		return -1;
	// The command deletes by name, so the position is turned into a name first.
	if (index >= 0)
		return commands.DeleteAttribute(element, own(element).GetAttributeNameAt(static_cast<int>(index)));
	long result = -1;
	for (long i = 0; i < count; ++i) {
		// Each removal moves the rest up, so position 0 is read again every time. With a, b, c,
		// stepping through i would remove a, then c, and leave b.
		result = commands.DeleteAttribute(element, own(element).GetAttributeNameAt(0));
		if (result != 0)
			break;
	}
	return result;
}

void set_document_attribute(const UIDRef& document, const cstring& name, const cstring& value)
{
	XMLNode* root = root_of(document);
	if (!root)
		return;
	IXMLAttributeCommands commands;
	// Spaces in the name stay here, while add_attribute turns them into "_".
	if (own(root).HasAttribute(name))
		commands.SetAttributeValue(root, name, value);
	else
		commands.CreateAttribute(root, name, value);
}

long get_document_attribute(const UIDRef& document, const cstring& name, cstring& value)
{
	if (!document)
		return 114;
	if (name.empty())
		return -1;
	XMLNode* root = root_of(document);
	if (!root)
		return 500;
	// Presence is tested apart from the value, so an attribute set to "" answers 0 and not 1238.
	// value is written only when the answer is 0.
	if (!own(root).HasAttribute(name))
		return 1238;
	value = own(root).GetAttributeValue(name);
	return 0;
}

cstring get_doc_xml_attribute(const UIDRef& document, const cstring& name)
{
	XMLNode* root = root_of(document);
	// A missing attribute and an empty one look the same to the caller; get_document_attribute
	// tells them apart.
	return root && own(root).HasAttribute(name) ? own(root).GetAttributeValue(name) : cstring();
}

}  // namespace xmlscript
