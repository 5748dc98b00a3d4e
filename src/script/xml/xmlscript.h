#pragma once
// The XML structure of a document as the script functions and the page
// item code reach it: the element linked to a page item and setting an
// element attribute.
//
// Failure: null for "no element"; add_attribute answers -50 for a missing
// element or name, else the attribute command's result.

#include "base/cstring.h"
#include "sdk/uid.h"
#include "xml/xmlnode.h"

namespace xmlscript {

// Sets the attribute name (spaces become "_") of the element to value (a
// null value is ""): the first attribute of that name changes, or a new one
// is appended.
long add_attribute(XMLNode* element, const char* name, const char* value);

// After the file of an image frame changed: the element linked to the frame
// gets "href" = "file://" + fullPath with every backslash as "/". Nothing
// when the frame has no element.
void set_image_href(const UIDRef& frame, const cstring& fullPath);

class scriptable {
public:
	// The element of the document's XML structure linked to the page item;
	// null for UID 0, no database, a database whose root is no document, no
	// structure or no link.
	static XMLNode* get_xmlelement(const UIDRef& frame);
};

}  // namespace xmlscript
