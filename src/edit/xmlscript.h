#pragma once
// The XML structure of a document as the script functions and the page
// item code reach it: the element linked to a page item and setting an
// element attribute.
//
// Failure: null for "no element"; add_attribute answers -50 for a missing
// element or name, else the attribute command's result.

#include <string>

#include "base/cstring.h"
#include "sdk/uid.h"
#include "xml/xmlnode.h"

namespace xmlscript {

// Sets the attribute name (spaces become "_") of the element to value (a
// null value is ""): the first attribute of that name changes, or a new one
// is appended.
long add_attribute(XMLNode* element, const char* name, const char* value);

// Removes the first attribute name (non-empty; spaces kept), else the one
// at index (from 0), else for a negative index all of them (the result of
// the last removal). -50 for no element, -1 when nothing is there to remove.
long remove_attributes(XMLNode* element, const char* name, long index);

// Document attributes: those of the structure root of the reference's
// document. set changes the first of that name or appends one (nothing
// without database or structure); get answers 114 for an undefined
// reference, -1 for an empty name, 500 without structure, 1238 when the
// root has no such attribute, else 0 with value set.
void set_document_attribute(const UIDRef& document, const cstring& name, const cstring& value);
long get_document_attribute(const UIDRef& document, const cstring& name, cstring& value);
cstring get_doc_xml_attribute(const UIDRef& document, const cstring& name);

// The text xml::exec runs: gDocumentID defined as documentId (every byte
// kept), the start pragma, then script.
std::string exec_text(const std::string& documentId, const std::string& script);

// After the file of an image frame changed: the element linked to the frame
// gets "href" = "file://" + fullPath with every backslash as "/". Nothing
// when the frame has no element.
void set_image_href(const UIDRef& frame, const cstring& fullPath);

// Links the page item frame to an element named tag (blanks become "_")
// under parent at index (below 0 or past the element children: the end):
// an element the item already has is renamed (unless noRename) and moved
// there (unless noMove; the move fails when parent already is its parent);
// else a new element is made. The element, or null when the frame is not a
// defined reference, parent or tag is missing, or renaming, moving or
// making fails.
XMLNode* link(const UIDRef& frame, XMLNode* parent, const cstring& tag, long index, bool noRename, bool noMove);

class scriptable {
public:
	// The element of the document's XML structure linked to the page item;
	// null for UID 0, no database, a database whose root is no document, no
	// structure or no link.
	static XMLNode* get_xmlelement(const UIDRef& frame);
};

}  // namespace xmlscript
