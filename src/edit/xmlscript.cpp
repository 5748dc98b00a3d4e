/*
 * Connects page items with elements of the XML structure. get_xmlelement finds a frame's element
 * by way of the database's root document. link and set_image_href build on it, the first to
 * rename, move or create, the second to write one attribute through add_attribute. exec_text
 * stands apart and only builds script text.
 */
#include "edit/xmlscript.h"

#include "base/texthelpers.h"
#include "document/cdocument.h"
#include "facades/xmlfacades.h"

namespace xmlscript {

long add_attribute(XMLNode* element, const char* name, const char* value)
{
	if (!element || !name || !*name)
		return -50;
	cstring key(name);
	for (char& c : key)
		if (c == ' ')
			c = '_';
	const cstring val(value ? value : "");
	IXMLAttributeCommands commands;
	// The element's own list (XMLNode's accessors would also search the
	// lists of its child elements).
	const IIDXMLElement own(nullptr, element);
	const long count = own.GetAttributeCount();
	for (long i = 0; i < count; ++i) {
		// The comparison uses the key after its spaces are replaced, so "my name" finds an
		// existing "my_name".
		if (own.GetAttributeNameAt(static_cast<int>(i)) == key)
			return commands.SetAttributeValue(element, key, val);
	}
	return commands.CreateAttribute(element, key, val);
}

std::string exec_text(const std::string& documentId, const std::string& script)
{
	// The id lands between quotes, so without the escape a quote in it would end the literal
	// early; the script is appended as it is.
	return "\nchar\t\tgDocumentID[]   = \"" + literal_escape(documentId) + "\";\n#pragma _start_\n" + script;
}

void set_image_href(const UIDRef& frame, const cstring& fullPath)
{
	XMLNode* element = scriptable::get_xmlelement(frame);
	if (!element)
		return;
	cstring url = fullPath;
	for (char& c : url)
		if (c == '\\')
			c = '/';
	add_attribute(element, "href", ("file://" + url).c_str());
}

XMLNode* link(const UIDRef& frame, XMLNode* parent, const cstring& tag, long index, bool noRename, bool noMove)
{
	cstring name = tag;
	for (char& c : name)
		if (c == ' ')
			c = '_';
	if (!frame || !parent || name.empty())
		return nullptr;
	long count = parent->GetChildCount();
	if (index < 0 || index > count)
		index = count;
	IXMLUtils utils;
	XMLNode* element = scriptable::get_xmlelement(frame);
	if (element) {
		// Renaming comes before the move, so a failed move returns null with the new name already
		// set.
		if (!noRename && utils.SetElement(frame.fDB, element, PMString(name)) != 0)
			return nullptr;
		if (noMove)
			return element;
		return utils.MoveElement(frame.fDB, element, parent, static_cast<int32>(index), -1) == 0 ? element : nullptr;
	}
	return utils.CreateElement(PMString(name), frame, parent, static_cast<int32>(index), &element) == 0 ? element
																										 : nullptr;
}

XMLNode* scriptable::get_xmlelement(const UIDRef& frame)
{
	IDataBase* db = frame.fDB;
	if (frame.fUID.uid == 0 || !db)
		return nullptr;
	cdocobject* root = db->get_object(db->GetRootUID());
	// The cast below is valid only for a document, so the interface id is checked first.
	if (!root || root->fInterfaceID != IID_IDOCUMENT)
		return nullptr;
	return static_cast<cdocument*>(root)->xml_element_of_frame(frame.fUID);
}

}  // namespace xmlscript
